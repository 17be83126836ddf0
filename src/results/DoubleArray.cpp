#include "results/DoubleArray.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

Z9_IMPLEMENT_SERIAL(CDoubleArray, Persistent, 0x80000000u)

double CDoubleArray::GetAt(int32_t index) const {
    if (index < 0 || index >= m_size) return 0.0;
    return m_data[static_cast<size_t>(index)];
}

void CDoubleArray::SetAt(int32_t index, double value) {
    if (index < 0 || index >= m_size) return;
    m_data[static_cast<size_t>(index)] = value;
}

void CDoubleArray::SetAtGrow(int32_t index, double value) {
    if (index < 0) index = 0;
    if (index == std::numeric_limits<int32_t>::max())
        throw std::length_error("double array index too large");
    if (index >= m_size) SetSize(index + 1, -1);
    m_data[static_cast<size_t>(index)] = value;
}

void CDoubleArray::SetSize(int32_t count, int32_t growBy) {
    if (growBy != -1) m_growBy = growBy;
    if (count <= 0) {
        m_data.reset();
        m_capacity = 0;
        m_size = 0;
        return;
    }
    if (!m_data) {
        m_data = std::make_unique<double[]>(static_cast<size_t>(count));  // zeroed
        m_capacity = count;
    } else if (count > m_capacity) {
        int64_t step = m_growBy;
        if (step <= 0) step = std::clamp<int64_t>(m_size / 8, 4, 1024);
        // A fixed step makes a long vector grown one point at a time copy
        // itself over and over (a million points took seconds): past a few
        // thousand elements the capacity grows by an eighth at least.
        step = std::max<int64_t>(step, m_capacity / 8);
        int64_t capacity = static_cast<int64_t>(m_capacity) + step;
        if (capacity < count) capacity = count;
        capacity = std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max());
        auto grown = std::make_unique<double[]>(static_cast<size_t>(capacity));  // zeroed
        std::copy_n(m_data.get(), m_size, grown.get());
        m_data = std::move(grown);
        m_capacity = static_cast<int32_t>(capacity);
    } else if (count > m_size) {
        std::fill(m_data.get() + m_size, m_data.get() + count, 0.0);
    }
    m_size = count;
}

void CDoubleArray::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_size));
        for (int32_t i = 0; i < m_size; ++i) ar.WriteDouble(m_data[static_cast<size_t>(i)]);
        return;
    }
    const uint32_t count = ar.ReadCount();
    // A damaged count must not reserve memory that the file cannot fill.
    const size_t left = ar.Bytes().size() - ar.Position();
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        static_cast<uint64_t>(count) * sizeof(double) > left)
        ar.Fail("truncated archive reading DOUBLEARRAY");
    SetSize(static_cast<int32_t>(count), -1);
    for (uint32_t i = 0; i < count; ++i) m_data[i] = ar.ReadDouble();
}
