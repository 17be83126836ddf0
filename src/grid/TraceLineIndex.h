#pragma once
// The point lines of a table of traces: line 0 at time 0, then one line at
// each distinct time a trace changes, rising. A long run has tens of
// millions of them, so their times are not kept: the index keeps, every
// `kLinesPerMark` lines, the line's time and where each history stands
// there, and finds any line's time by walking the histories on from the
// mark before it. It is extended as the histories grow, a slice at a time,
// so a table opened on a long run answers while its lines are counted.
#include <cstddef>
#include <cstdint>
#include <vector>

class CPortChangeList;

class TraceLineIndex {
public:
    static constexpr size_t kLinesPerMark = 4096;

    TraceLineIndex() = default;
    TraceLineIndex(const TraceLineIndex&) = delete;
    TraceLineIndex& operator=(const TraceLineIndex&) = delete;
    ~TraceLineIndex() { Clear(); }

    // Starts again over these histories (null ones are left out), with no
    // line counted. The index holds a count on each while it walks it, so a
    // trace let go meanwhile leaves nothing it reads behind.
    void Start(const std::vector<CPortChangeList*>& histories);
    void Clear() { Start({}); }
    // Whether it walks exactly these histories, in this order.
    bool Walks(const std::vector<CPortChangeList*>& histories) const;

    // Counts at most `budget` more lines from the changes recorded so far;
    // true when the histories hold changes past the last line counted.
    bool Extend(size_t budget);
    // Whether a history lost changes since it was counted (a run started
    // over): the lines counted no longer describe it.
    bool Shrunk() const;

    size_t Lines() const { return m_lines; }
    // The time of a counted line, in ticks of 0.1 ns.
    int64_t TicksOf(size_t line) const;
    int64_t LastTicks() const { return m_front.ticks; }
    // The heap bytes the index holds.
    size_t StorageBytes() const;

private:
    // Where the walk stands: a line's time and, for each history, the first
    // change after it (or a change at or before it, which the next step
    // passes over).
    struct Place {
        size_t line = 0;
        int64_t ticks = 0;
        std::vector<size_t> next;
    };
    // Moves a place on to the next line's time; false when no change lies
    // past it.
    bool Step(Place& place) const;
    // Passes over the changes at or before the place's time.
    void PassTaken(Place& place) const;

    std::vector<CPortChangeList*> m_histories;
    size_t m_lines = 0;
    Place m_front;
    // Mark k: the place of line k * kLinesPerMark, its positions at
    // [k * histories, (k + 1) * histories) of `m_markNext`.
    std::vector<int64_t> m_markTicks;
    std::vector<size_t> m_markNext;
    // The place last asked for: painting reads line after line.
    mutable Place m_cursor;
    mutable bool m_cursorSet = false;
    // The times of lines read lately, so every column of a painted line
    // finds its time at once.
    struct Recent {
        size_t line = SIZE_MAX;
        int64_t ticks = 0;
    };
    static constexpr size_t kRecent = 256;
    mutable std::vector<Recent> m_recent;
};
