#pragma once
// The text of a log window, held once: the bytes as they were given, and
// the start of every line beside them. A run of a few minutes logs
// millions of lines; a window lays out only the ones it shows, so nothing
// here costs more per line than finding its start.
//
// The text of a run's log is read where the run keeps it (Borrow), not
// copied: a long run's log is a gigabyte, which the window would otherwise
// hold a second time. When the run goes, its log's buffer is taken over
// (Keep), again without a copy.
//
// A line ends at CR LF, LF or a lone CR (the engine writes CR LF, reports
// write LF); the line itself holds neither. The lines of an empty text are
// one empty line, and a text that ends with a line end has an empty last
// line, as a text editor shows them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BlockRelease.h"
#include "results/ChangingString.h"

// Asks for large pages in a buffer about to be filled.
void AdviseLargePages(void* memory, size_t bytes);

// Memory for a table that grows to millions of entries, in large pages.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) {}
    T* allocate(size_t n) {
        void* memory = std::malloc(n * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        AdviseLargePages(memory, n * sizeof(T));
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t n) { ReleaseBlock(memory, n * sizeof(T)); }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

// A place in the text: the line and the byte within it.
struct LogPos {
    size_t line = 0;
    size_t column = 0;
    friend bool operator==(const LogPos&, const LogPos&) = default;
    friend auto operator<=>(const LogPos&, const LogPos&) = default;
};

class LogText {
public:
    LogText();
    ~LogText();
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;

    void Assign(std::string_view text);
    // The text grows by `more`, as a log that went on does.
    void Append(std::string_view more);
    void Clear() { Assign({}); }
    // The text of the log as it stands, read in place. The log may only
    // grow while it is read so (BorrowMore takes what it grew by), and must
    // outlive it unless Keep or another text comes first.
    void Borrow(const CChangingString& log);
    void BorrowMore();
    // The borrowed log is about to go: the text takes its buffer over, and
    // `log` is left with an empty one.
    void Keep(CChangingString& log);
    // Reads a run's log in place, not a buffer of its own or one it took
    // over.
    bool Borrows() const { return m_source != nullptr && m_source != m_kept.get(); }

    size_t Size() const { return m_size; }
    std::string_view View() const { return {Bytes(), m_size}; }
    size_t LineCount() const { return m_starts.size(); }
    // The line without its line end; an empty view past the last line.
    std::string_view Line(size_t line) const;
    // Where the line's bytes begin in the text.
    size_t LineStart(size_t line) const { return line < m_starts.size() ? m_starts[line] : m_size; }
    // The line that holds the byte at `offset` of the text (its line end
    // counts to it).
    size_t LineAt(size_t offset) const;
    // The line with the most bytes (the first of them), a measure for the
    // widest a window needs to be.
    size_t LongestLine() const { return m_longest; }
    // A place moved onto the text: past the last line is the end of it,
    // past a line's end is that end.
    LogPos Clamp(LogPos pos) const;
    LogPos End() const;

    // The text from `from` to `to` with its lines joined by LF.
    std::string Slice(LogPos from, LogPos to) const;
    // Every line, joined by LF.
    std::string Joined() const { return Slice({}, End()); }
    // Writes the lines joined by LF; false when a write failed.
    bool WriteJoined(std::FILE* file) const;

    struct Match {
        LogPos from;
        LogPos to;
    };
    // The next match of `what` after `from` (at or after it going forward;
    // before it going backward); a match lies within one line. Case is
    // ignored unless told.
    std::optional<Match> Find(std::string_view what, LogPos from, bool backward = false,
                              bool matchCase = false) const;

    // What the text and its line table take, in bytes.
    size_t MemoryUse() const;

private:
    // Line starts for the bytes from `from` on (the text up to it is
    // indexed already).
    void IndexFrom(size_t from);
    void Reserve(size_t bytes);
    void ReserveLines(std::string_view more);
    size_t SeparatorBefore(size_t start) const;
    // Where the bytes are: the borrowed log's buffer moves as the log grows.
    const char* Bytes() const;
    // Takes the lines of the bytes from m_size on, up to `size`.
    void GrowTo(size_t size);
    // A text read from a log, borrowed or taken over, copied into a buffer
    // of its own before it is changed.
    void Own();
    // The log's text from now on is not m_source's.
    void LetGoOfSource();

    const CChangingString* m_source = nullptr;
    // The log taken over from a run that went; m_source then points at it.
    std::unique_ptr<CChangingString> m_kept;
    char* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // 32 bits a line: a log held in one text buffer stays below 4 GiB.
    using LineTable = std::vector<uint32_t, LargePageAllocator<uint32_t>>;
    LineTable m_starts;
    size_t m_longest = 0;
    size_t m_longestBytes = 0;
};
