#include "results/ChangingString.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

Z9_IMPLEMENT_SERIAL(CChangingString, Persistent, 0x80000003u)

namespace {
constexpr int32_t kFreshSize = 100;
// Every buffer's revisions come from one count, so no two texts share one.
uint64_t g_revisions = 0;
}  // namespace

CChangingString::CChangingString() { Fresh(); }

CChangingString::CChangingString(const CChangingString& other) : Persistent(other) {
    // Starts without a buffer; the append takes a fresh one.
    Append(other.View());
}

CChangingString& CChangingString::operator=(const CChangingString& other) {
    if (this != &other) {
        const std::string copy = other.ToString();
        Clear();
        Append(copy);
    }
    return *this;
}

CChangingString::~CChangingString() = default;

void CChangingString::FreeChars::operator()(char* p) const { std::free(p); }

void CChangingString::Fresh() {
    auto* fresh = static_cast<char*>(std::calloc(kFreshSize, 1));  // zeroed
    if (fresh == nullptr) throw std::bad_alloc();
    m_buffer.reset(fresh);
    m_revision = ++g_revisions;
    m_length = 1;
    m_capacity = kFreshSize;
    m_step = kFreshSize;
}

void CChangingString::Clear() { Fresh(); }

std::string_view CChangingString::View() const {
    if (!m_buffer) return {};
    return std::string_view(m_buffer.get(), static_cast<size_t>(m_length - 1));
}

void CChangingString::Reserve(int32_t needed, int32_t step) {
    if (m_capacity < needed) {
        const int64_t size = static_cast<int64_t>(needed) + step;
        if (size > std::numeric_limits<int32_t>::max() || size <= 0) {
            throw std::length_error("text buffer too long");
        }
        // Only the text is read back, never the room after it: a long log
        // need not be cleared as it grows.
        auto* grown = static_cast<char*>(std::realloc(m_buffer.get(), static_cast<size_t>(size)));
        if (grown == nullptr) throw std::bad_alloc();  // the old buffer is still held
        static_cast<void>(m_buffer.release());
        m_buffer.reset(grown);
        m_capacity = static_cast<int32_t>(size);
    }
    m_step = step;
}

void CChangingString::AppendBytes(const char* data, size_t size) {
    if (!m_buffer) Fresh();
    const int64_t needed = static_cast<int64_t>(m_length) + static_cast<int64_t>(size);
    if (needed > std::numeric_limits<int32_t>::max() / 2)
        throw std::length_error("text buffer too long");
    if (m_capacity < needed) {
        Reserve(static_cast<int32_t>(needed), m_step);
        // The step doubles after every growth, up to what the length can hold.
        m_step = m_step > std::numeric_limits<int32_t>::max() / 4 ? m_step : m_step * 2;
    }
    if (size > 0) std::memcpy(m_buffer.get() + m_length - 1, data, size);
    m_length = static_cast<int32_t>(needed);
    m_buffer[static_cast<size_t>(m_length - 1)] = '\0';
}

void CChangingString::Append(std::string_view text) {
    // Text taken from this very buffer would be freed by a growth.
    if (m_buffer && text.data() >= m_buffer.get() && text.data() < m_buffer.get() + m_capacity) {
        const std::string copy(text);
        AppendBytes(copy.data(), copy.size());
        return;
    }
    AppendBytes(text.data(), text.size());
}

void CChangingString::AppendChar(char c) { AppendBytes(&c, 1); }

void CChangingString::Assign(std::string_view text) {
    // Copied first: the text may point into this buffer.
    const std::string copy(text);
    Clear();
    const int64_t needed = static_cast<int64_t>(copy.size()) + 1;
    if (needed > std::numeric_limits<int32_t>::max() / 2)
        throw std::length_error("text buffer too long");
    if (m_capacity < needed) {
        Reserve(static_cast<int32_t>(needed), kFreshSize);
        m_step = 2 * kFreshSize;
    }
    std::memcpy(m_buffer.get(), copy.data(), copy.size());
    m_length = static_cast<int32_t>(needed);
    m_buffer[copy.size()] = '\0';
}

void CChangingString::SetAt(int32_t position, char c) {
    if (m_buffer && position >= 0 && position < m_capacity) {
        m_buffer[static_cast<size_t>(position)] = c;
        m_revision = ++g_revisions;
    }
}

void CChangingString::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(View());
    } else {
        Append(ar.ReadString());
    }
}
