#include "results/DoubleArray.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/BlockRelease.h"

Z9_IMPLEMENT_SERIAL(CDoubleArray, Persistent, 0x80000000u)

CDoubleArray::~CDoubleArray() {
    ReleaseBlock(m_data.release(), static_cast<size_t>(m_capacity) * sizeof(double));
}

double CDoubleArray::GetAt(int32_t index) const {
    if (index < 0 || index >= m_size) return 0.0;
    return m_data.get()[index];
}

void CDoubleArray::SetAt(int32_t index, double value) {
    if (index < 0 || index >= m_size) return;
    m_data.get()[index] = value;
}

void CDoubleArray::SetAtGrow(int32_t index, double value) {
    if (index < 0) index = 0;
    if (index == std::numeric_limits<int32_t>::max())
        throw std::length_error("double array index too large");
    if (index >= m_size) {
        // The element written is not zeroed first: only those skipped are.
        if (index >= m_capacity) Reallocate(GrownCapacity(index + 1));
        std::fill(m_data.get() + m_size, m_data.get() + index, 0.0);
        m_size = index + 1;
    }
    m_data.get()[index] = value;
}

int32_t CDoubleArray::GrownCapacity(int32_t count) const {
    // The first allocation is exact.
    if (!m_data) return count;
    int64_t step = m_growBy;
    if (step <= 0) step = std::clamp<int64_t>(m_size / 8, 4, 1024);
    // A fixed step makes a long vector grown one point at a time copy itself
    // over and over: the capacity grows by an eighth at least, and a long
    // array's doubles, so that its elements are carried twice at most on
    // average. The capacity not yet used is never written, so its pages take
    // no memory.
    step = std::max<int64_t>(step, m_capacity >= kDoublingCapacity ? m_capacity : m_capacity / 8);
    int64_t capacity = static_cast<int64_t>(m_capacity) + step;
    if (capacity < count) capacity = count;
    return static_cast<int32_t>(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max()));
}

void CDoubleArray::Reallocate(int32_t capacity) {
    // realloc keeps the elements; for a long array the C library moves its
    // pages rather than copying them.
    void* grown = std::realloc(m_data.get(), static_cast<size_t>(capacity) * sizeof(double));
    if (grown == nullptr) throw std::bad_alloc();
    (void)m_data.release();
    m_data.reset(static_cast<double*>(grown));
    m_capacity = capacity;
}

void CDoubleArray::SetSize(int32_t count, int32_t growBy) {
    if (growBy != -1) m_growBy = growBy;
    if (count <= 0) {
        ReleaseBlock(m_data.release(), static_cast<size_t>(m_capacity) * sizeof(double));
        m_capacity = 0;
        m_size = 0;
        return;
    }
    if (count > m_capacity) Reallocate(GrownCapacity(count));
    // Elements added by growing read 0.0, also those that a shrink left
    // behind in the kept capacity.
    if (count > m_size) std::fill(m_data.get() + m_size, m_data.get() + count, 0.0);
    m_size = count;
}

void CDoubleArray::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_size));
        const double* data = m_data.get();
        for (int32_t i = 0; i < m_size; ++i) ar.WriteDouble(data[i]);
        return;
    }
    const uint32_t count = ar.ReadCount();
    // A damaged count must not reserve memory that the file cannot fill.
    const size_t left = ar.Bytes().size() - ar.Position();
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        static_cast<uint64_t>(count) * sizeof(double) > left)
        ar.Fail("truncated archive reading DOUBLEARRAY");
    SetSize(static_cast<int32_t>(count), -1);
    double* data = m_data.get();
    for (uint32_t i = 0; i < count; ++i) data[i] = ar.ReadDouble();
}
