/*
 * Holds a log's bytes in one buffer with a table of the offsets where its lines begin, and answers
 * line, position, slice and search requests from the two. The bytes sit either in a buffer of its
 * own or in a CChangingString that is read in place, and Bytes() picks between them. New text,
 * appended or borrowed, goes through GrowTo, which sets the size and has IndexFrom extend the
 * table, so the bytes must be in place before it runs. Append first calls Own, because a borrowed
 * log must not be written to.
 */
#include "app/LogText.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

#include "results/ChangingString.h"

namespace {

// Case folded as the window's 8-bit text is shown: ASCII and the Latin-1
// letters.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // 0xC4 becomes 0xE4, while 0xD7, the multiplication sign, lies inside the range but is no
    // letter and stays as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

// The searcher needs characters that FoldedEqual calls equal to hash alike, so both go through
// Fold.
struct FoldedHash {
    size_t operator()(char c) const { return Fold(static_cast<unsigned char>(c)); }
};
struct FoldedEqual {
    bool operator()(char a, char b) const {
        return Fold(static_cast<unsigned char>(a)) == Fold(static_cast<unsigned char>(b));
    }
};

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// A long log is copied in pieces that stay in the cache while their lines
// are found.
constexpr size_t kPiece = size_t(256) << 10;

}  // namespace

void AdviseLargePages(void* memory, size_t bytes) {
    // Each page of a fresh buffer costs a fault as it is first written: a
    // long log in large pages is taken with a few hundred faults instead of
    // tens of thousands.
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const auto at = reinterpret_cast<uintptr_t>(memory);
    // Only whole 2 MiB pages inside the buffer are advised: the begin is rounded up and the end
    // down. A buffer from 3 MiB to 7 MiB gets advice for 4 to 6 MiB, and a small one usually gets
    // none. The call is only a hint, so its result is not looked at.
    const uintptr_t begin = (at + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (at + bytes) & ~(kLarge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// The table holds at least the start 0 from here on; LineAt, End and IndexFrom rely on it never
// being empty.
LogText::LogText() { m_starts.push_back(0); }

LogText::~LogText() { ReleaseBlock(m_bytes, m_capacity); }

void LogText::Reserve(size_t bytes) {
    if (bytes <= m_capacity) return;
    // Held with malloc's own functions: a large buffer grows by moving its
    // pages, where a new one would be filled byte by byte at twice the size.
    auto* grown = static_cast<char*>(std::realloc(m_bytes, bytes));
    // A failed realloc leaves the old block alone, and the members have not changed yet, so the
    // text survives the throw.
    if (grown == nullptr) throw std::bad_alloc();
    AdviseLargePages(grown + m_size, bytes - m_size);
    m_bytes = grown;
    m_capacity = bytes;
}

void LogText::ReserveLines(std::string_view more) {
    // Line ends counted first (a quick pass), so the table is made once.
    const size_t ends = static_cast<size_t>(std::count(more.begin(), more.end(), '\n'));
    // A lone CR is not counted, so a text with those may still grow the table while it is indexed.
    // Growing by at least half the capacity keeps many small appends from moving the table each
    // time.
    const size_t needed = m_starts.size() + ends + 1;
    if (needed > m_starts.capacity())
        m_starts.reserve(std::max(needed, m_starts.capacity() / 2 * 3));
}

const char* LogText::Bytes() const { return m_source != nullptr ? m_source->GetText() : m_bytes; }

void LogText::LetGoOfSource() {
    m_source = nullptr;
    m_kept.reset();
}

void LogText::Borrow(const CChangingString& log) {
    LetGoOfSource();
    ReleaseBlock(m_bytes, m_capacity);
    m_bytes = nullptr;
    m_capacity = 0;
    m_size = 0;
    // Swapping with an empty table gives its memory back, which clear() would not do.
    LineTable().swap(m_starts);
    m_starts.push_back(0);
    m_longest = 0;
    m_longestBytes = 0;
    m_source = &log;
    BorrowMore();
}

void LogText::BorrowMore() {
    if (m_source == nullptr) return;
    const std::string_view now = m_source->View();
    if (now.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("log text too long");
    if (now.size() <= m_size) return;
    ReserveLines(now.substr(m_size));
    GrowTo(now.size());
}

// Does nothing unless `log` is the one being read. The line table stays valid over the swap
// because it holds offsets, not pointers.
void LogText::Keep(CChangingString& log) {
    if (m_source != &log || m_kept.get() == &log) return;
    auto kept = std::make_unique<CChangingString>(CChangingString::Overflow::CutLog);
    kept->Swap(log);
    m_kept = std::move(kept);
    m_source = m_kept.get();
}

void LogText::Own() {
    if (m_source == nullptr) return;
    const size_t size = m_size;
    const char* bytes = m_source->GetText();
    // Reserve asks for large pages from m_size on, so the size is zero until the copy is made and
    // the whole new buffer is covered.
    m_size = 0;
    Reserve(size);
    if (size > 0) std::memcpy(m_bytes, bytes, size);
    m_size = size;
    LetGoOfSource();
}

// `size` must be greater than the old size, since the byte at the old end is read here.
void LogText::GrowTo(size_t size) {
    const char* bytes = Bytes();
    const size_t old = m_size;
    m_size = size;
    size_t from = old;
    // A CR that ended the text began a CR LF that the new bytes complete:
    // the last line starts after both.
    if (old > 0 && bytes[old - 1] == '\r' && bytes[old] == '\n' && m_starts.back() == old) {
        // With "ab\r" indexed the starts are 0 and 3; when "\ncd" follows, the 3 becomes 4 and
        // indexing goes on from there, so no empty line appears between CR and LF.
        m_starts.back() = static_cast<uint32_t>(old + 1);
        from = old + 1;
    }
    IndexFrom(from);
}

void LogText::Assign(std::string_view text) {
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("log text too long");
    // A borrowed log's bytes are read before it is let go.
    if (m_source != nullptr) {
        // `text` may be a view of the log that is let go here, hence the copy first.
        const std::string copy(text);
        LetGoOfSource();
        m_size = 0;
        Assign(copy);
        return;
    }
    // The text may be this one's own.
    if (m_bytes != nullptr && text.data() >= m_bytes && text.data() < m_bytes + m_capacity) {
        const std::string copy(text);
        Assign(copy);
        return;
    }
    m_size = 0;
    // The buffer is reused only when the text fits and fills at least half of it. With a capacity
    // of 1000, 600 bytes reuse it, while 400 or 1200 get a new one; releasing first spares realloc
    // from moving bytes no longer wanted.
    if (text.size() < m_capacity / 2 || text.size() > m_capacity) {
        ReleaseBlock(m_bytes, m_capacity);
        m_bytes = nullptr;
        m_capacity = 0;
        Reserve(text.size());
    }
    LineTable().swap(m_starts);
    m_starts.push_back(0);
    m_longest = 0;
    m_longestBytes = 0;
    Append(text);
}

void LogText::Append(std::string_view more) {
    if (more.empty()) return;
    Own();
    if (m_size + more.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("log text too long");
    // Text from this very buffer is copied first, as Reserve may move the buffer under it.
    if (m_bytes != nullptr && more.data() >= m_bytes && more.data() < m_bytes + m_capacity) {
        const std::string copy(more);
        Append(copy);
        return;
    }
    if (m_size + more.size() > m_capacity)
        Reserve(std::max(m_size + more.size(), m_capacity / 2 * 3));
    ReserveLines(more);
    // Each piece is indexed right after it is copied; a CR LF cut by a piece's end is joined again
    // in GrowTo.
    while (!more.empty()) {
        const std::string_view piece = more.substr(0, kPiece);
        more.remove_prefix(piece.size());
        std::memcpy(m_bytes + m_size, piece.data(), piece.size());
        GrowTo(m_size + piece.size());
    }
}

void LogText::IndexFrom(size_t from) {
    const char* bytes = Bytes();
    const size_t size = m_size;
    // The last line may have begun before `from`: after "ab", appending "cd\n" searches from 2 but
    // measures from 0, giving a line of 4 bytes.
    size_t start = m_starts.back();
    const auto measure = [&](size_t line, size_t length) {
        // Strictly greater, so the first of several equally long lines stays the longest.
        if (length > m_longestBytes) {
            m_longestBytes = length;
            m_longest = line;
        }
    };
    size_t at = from;
    while (at < size) {
        const void* lf = std::memchr(bytes + at, '\n', size - at);
        const size_t lfAt =
            lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - bytes) : size;
        // The search for a CR stops at the LF just found, so a text without CRs is not scanned to
        // its end for every line.
        const void* cr = std::memchr(bytes + at, '\r', lfAt - at);
        size_t end = 0;
        size_t next = 0;
        if (cr != nullptr) {
            end = static_cast<size_t>(static_cast<const char*>(cr) - bytes);
            next = end + 1 < size && bytes[end + 1] == '\n' ? end + 2 : end + 1;
        } else if (lf != nullptr) {
            end = lfAt;
            next = lfAt + 1;
        } else {
            break;
        }
        measure(m_starts.size() - 1, end - start);
        m_starts.push_back(static_cast<uint32_t>(next));
        start = next;
        at = next;
    }
    // The last line may grow with the next piece.
    measure(m_starts.size() - 1, size - start);
}

size_t LogText::SeparatorBefore(size_t start) const {
    if (start == 0) return 0;
    const char* bytes = Bytes();
    // The test of `start` keeps a text that begins with LF from being read before its first byte.
    if (bytes[start - 1] == '\n') return start >= 2 && bytes[start - 2] == '\r' ? 2 : 1;
    return 1;
}

std::string_view LogText::Line(size_t line) const {
    if (line >= m_starts.size()) return {};
    const size_t start = m_starts[line];
    // In "ab\r\ncd" the second line starts at 4 with 2 separator bytes before it, so the first
    // ends at 2.
    const size_t end = line + 1 < m_starts.size()
                           ? m_starts[line + 1] - SeparatorBefore(m_starts[line + 1])
                           : m_size;
    return {Bytes() + start, end - start};
}

size_t LogText::LineAt(size_t offset) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return static_cast<size_t>(after - m_starts.begin()) - 1;
}

LogPos LogText::End() const {
    const size_t last = m_starts.size() - 1;
    return {last, Line(last).size()};
}

LogPos LogText::Clamp(LogPos pos) const {
    if (pos.line >= m_starts.size()) return End();
    pos.column = std::min(pos.column, Line(pos.line).size());
    return pos;
}

std::string LogText::Slice(LogPos from, LogPos to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    std::string out;
    // An upper bound: a CR LF counts as two bytes here but is written as one.
    out.reserve(LineStart(to.line) + to.column - LineStart(from.line) - from.column);
    for (size_t line = from.line; line <= to.line; ++line) {
        std::string_view text = Line(line);
        const size_t begin = line == from.line ? from.column : 0;
        const size_t end = line == to.line ? to.column : text.size();
        if (line != from.line) out += '\n';
        out.append(text.substr(begin, end - begin));
    }
    return out;
}

bool LogText::WriteJoined(std::FILE* file) const {
    const size_t count = m_starts.size();
    for (size_t line = 0; line < count; ++line) {
        const std::string_view text = Line(line);
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
            return false;
        // No LF follows the last line, yet "a\r\n" still writes "a\n", since its last line is the
        // empty one after the line end.
        if (line + 1 < count && std::fputc('\n', file) == EOF) return false;
    }
    return true;
}

std::optional<LogText::Match> LogText::Find(std::string_view what, LogPos from, bool backward,
                                            bool matchCase) const {
    // A match lies within one line, so a line end never matches.
    if (what.empty() || HasLineEnd(what)) return std::nullopt;
    from = Clamp(from);
    const auto match = [&](size_t line, size_t column) {
        return Match{{line, column}, {line, column + what.size()}};
    };
    if (!backward) {
        // Going forward, the rest of the text is searched in one run across lines; the offset
        // found is turned back into a line and column afterwards.
        const std::string_view rest = View().substr(LineStart(from.line) + from.column);
        size_t found = std::string_view::npos;
        if (matchCase) {
            found = rest.find(what);
        } else {
            const std::boyer_moore_horspool_searcher searcher(what.begin(), what.end(),
                                                              FoldedHash{}, FoldedEqual{});
            const auto at = std::search(rest.begin(), rest.end(), searcher);
            if (at != rest.end()) found = static_cast<size_t>(at - rest.begin());
        }
        if (found == std::string_view::npos) return std::nullopt;
        const size_t offset = static_cast<size_t>(rest.data() - Bytes()) + found;
        const size_t line = LineAt(offset);
        return match(line, offset - m_starts[line]);
    }
    const auto equal = [matchCase](char a, char b) {
        return matchCase ? a == b : FoldedEqual{}(a, b);
    };
    // Lines are tried from the starting one up to the first, taking the last match in each. For
    // "ab" in "abab" from column 2, the text is cut to "aba", so the match at 0 is found and not
    // the one at 2.
    for (size_t line = from.line + 1; line-- > 0;) {
        std::string_view text = Line(line);
        // Going backward, a match starts before the place it goes from.
        if (line == from.line)
            text = text.substr(0, std::min(text.size(), from.column + what.size() - 1));
        const auto at = std::find_end(text.begin(), text.end(), what.begin(), what.end(), equal);
        if (at != text.end()) return match(line, static_cast<size_t>(at - text.begin()));
    }
    return std::nullopt;
}

size_t LogText::MemoryUse() const {
    // A log that is only borrowed is not counted, since its memory belongs to the run.
    const size_t kept = m_kept != nullptr ? size_t(m_kept->GetCapacity()) : 0;
    return m_capacity + kept + m_starts.capacity() * sizeof(uint32_t);
}
