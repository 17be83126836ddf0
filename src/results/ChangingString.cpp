#include "results/ChangingString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/BlockRelease.h"

Z9_IMPLEMENT_SERIAL(CChangingString, Persistent, 0x80000003u)

namespace {
constexpr int32_t kFreshSize = 100;
// Every buffer's revisions come from one count, so no two texts share one.
uint64_t g_revisions = 0;

constexpr int32_t kDefaultLimit = std::numeric_limits<int32_t>::max() / 2;
int32_t g_limit = kDefaultLimit;

// Kept free at a log's end for its last line, whatever its count of lines.
constexpr int32_t kNoteRoom = 128;

// Lines as a log window counts them: a line ends at CR LF, LF or a lone CR,
// and what follows the last line end is one more line.
size_t CountLines(std::string_view text) {
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
        } else if (text[i] == '\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return lines;
}

}  // namespace

int32_t CChangingString::LengthLimit() { return g_limit; }

void CChangingString::SetLengthLimit(int32_t limit) {
    g_limit = limit > kNoteRoom && limit < kDefaultLimit ? limit : kDefaultLimit;
}

CChangingString::CChangingString() { Fresh(); }

CChangingString::CChangingString(Overflow overflow) : m_overflow(overflow) { Fresh(); }

CChangingString::CChangingString(const CChangingString& other)
    : Persistent(other), m_overflow(other.m_overflow) {
    // Starts without a buffer; the append takes a fresh one.
    CopyText(other.View(), other.m_cut);
}

CChangingString& CChangingString::operator=(const CChangingString& other) {
    if (this != &other) {
        const std::string copy = other.ToString();
        m_overflow = other.m_overflow;
        Clear();
        CopyText(copy, other.m_cut);
    }
    return *this;
}

void CChangingString::CopyText(std::string_view text, bool cut) {
    if (!cut) {
        Append(text);
        return;
    }
    // A cut log's copy is the same log, its note included, and cut as well.
    if (!m_buffer) Fresh();
    Put(text.data(), text.size());
    m_cut = true;
}

CChangingString::~CChangingString() { ReleaseBlock(m_buffer.release(), size_t(m_capacity)); }

void CChangingString::Swap(CChangingString& other) noexcept {
    std::swap(m_overflow, other.m_overflow);
    std::swap(m_cut, other.m_cut);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_step, other.m_step);
    std::swap(m_revision, other.m_revision);
    m_buffer.swap(other.m_buffer);
}

void CChangingString::FreeChars::operator()(char* p) const { std::free(p); }

void CChangingString::Fresh() {
    auto* fresh = static_cast<char*>(std::calloc(kFreshSize, 1));  // zeroed
    if (fresh == nullptr) throw std::bad_alloc();
    ReleaseBlock(m_buffer.release(), size_t(m_capacity));
    m_buffer.reset(fresh);
    m_revision = ++g_revisions;
    m_length = 1;
    m_capacity = kFreshSize;
    m_step = kFreshSize;
    m_cut = false;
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
    if (m_cut) return;
    const int64_t needed = static_cast<int64_t>(m_length) + static_cast<int64_t>(size);
    if (m_overflow == Overflow::CutLog) {
        const int64_t room = static_cast<int64_t>(g_limit) - kNoteRoom - m_length;
        if (static_cast<int64_t>(size) > room) {
            // The whole lines of the text that still fit stay in the log.
            const std::string_view fits(data, static_cast<size_t>(std::max<int64_t>(room, 0)));
            size_t end = fits.find_last_of("\r\n");
            // Cut before the whole line end: a CR LF is not split.
            if (end != std::string_view::npos && end > 0 && fits[end] == '\n' &&
                fits[end - 1] == '\r')
                --end;
            if (end != std::string_view::npos) Put(data, end);
            CutHere();
            return;
        }
    } else if (needed > g_limit) {
        throw std::length_error("text buffer too long");
    }
    Put(data, size);
}

void CChangingString::Put(const char* data, size_t size) {
    const int64_t needed = static_cast<int64_t>(m_length) + static_cast<int64_t>(size);
    if (m_capacity < needed) {
        Reserve(static_cast<int32_t>(needed), m_step);
        // The step doubles after every growth, up to what the length can hold.
        m_step = m_step > std::numeric_limits<int32_t>::max() / 4 ? m_step : m_step * 2;
    }
    if (size > 0) std::memcpy(m_buffer.get() + m_length - 1, data, size);
    m_length = static_cast<int32_t>(needed);
    m_buffer[static_cast<size_t>(m_length - 1)] = '\0';
}

void CChangingString::CutHere() {
    // The note takes a line of its own: the empty line after a line end the
    // log ends with, else a new one.
    const std::string_view text = View();
    const bool atLineStart = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    const size_t lines = CountLines(text) - (atLineStart ? 1 : 0);
    const std::string note = std::string(atLineStart ? "" : "\r\n") +
                             "The log of this run is cut here: it holds the first " +
                             std::to_string(lines) + " lines.";
    Put(note.data(), note.size());
    m_cut = true;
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
    if (needed > g_limit - (m_overflow == Overflow::CutLog ? kNoteRoom : 0)) {
        if (m_overflow == Overflow::Throw) throw std::length_error("text buffer too long");
        // A log keeps the lines that fit and is cut there.
        Append(copy);
        return;
    }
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
