/*
 * Merges the change times of several histories into one rising list of line times without storing
 * a time for each line. Start fixes the histories, Extend moves the front place on and saves a
 * mark at regular intervals, and TicksOf walks a second place, the cursor, from a mark to the line
 * asked for. Both places move through Step, so lookup finds lines by the same rule as counting.
 * TicksOf is const but updates the cursor and the recent times.
 */
#include "grid/TraceLineIndex.h"

#include "digital/PortChange.h"

void TraceLineIndex::Start(const std::vector<CPortChangeList*>& histories) {
    std::vector<CPortChangeList*> kept;
    for (CPortChangeList* history : histories) {
        if (history == nullptr) continue;
        history->AddRef();
        kept.push_back(history);
    }
    // The old counts are released only after the new ones are taken, so a history in both sets
    // never drops to zero between.
    for (CPortChangeList* history : m_histories) history->Release();
    m_histories = std::move(kept);
    m_lines = 0;
    m_front = Place{0, 0, std::vector<size_t>(m_histories.size(), 0)};
    m_markTicks = std::vector<int64_t>();
    m_markNext = std::vector<size_t>();
    m_cursor = Place{};
    m_cursorSet = false;
    m_recent = std::vector<Recent>(m_histories.empty() ? 0 : kRecent);
}

bool TraceLineIndex::Walks(const std::vector<CPortChangeList*>& histories) const {
    size_t i = 0;
    for (const CPortChangeList* history : histories) {
        if (history == nullptr) continue;
        if (i >= m_histories.size() || m_histories[i] != history) return false;
        ++i;
    }
    return i == m_histories.size();
}

// A position equal to the size is normal: it means every change there was taken.
bool TraceLineIndex::Shrunk() const {
    for (size_t i = 0; i < m_histories.size(); ++i)
        if (m_front.next[i] > m_histories[i]->Size()) return true;
    return false;
}

// With changes at 0, 5, 9 and at 5, 7, a place at 0 moves to 5, then 7, then 9. On false the line
// and time stay as they were, so the walk resumes once a history grows.
bool TraceLineIndex::Step(Place& place) const {
    bool found = false;
    int64_t least = 0;
    for (size_t i = 0; i < m_histories.size(); ++i) {
        const CPortChangeList& history = *m_histories[i];
        const size_t count = history.Size();
        size_t& at = place.next[i];
        // Changes at the place's time belong to its line; several changes
        // of one time make one line.
        while (at < count) {
            const int64_t ticks = history.TimeAt(at);
            if (ticks > place.ticks) {
                if (!found || ticks < least) least = ticks;
                found = true;
                break;
            }
            ++at;
        }
    }
    if (!found) return false;
    place.ticks = least;
    ++place.line;
    return true;
}

bool TraceLineIndex::Extend(size_t budget) {
    if (m_lines == 0) {
        // Line 0 stands at time 0 once any history holds a change; the
        // changes up to it are its own.
        bool any = false;
        for (const CPortChangeList* history : m_histories) any = any || !history->IsEmpty();
        if (!any || budget == 0) return any;
        m_lines = 1;
        m_markTicks.push_back(m_front.ticks);
        m_markNext.insert(m_markNext.end(), m_front.next.begin(), m_front.next.end());
        --budget;
    }
    for (; budget > 0; --budget) {
        if (!Step(m_front)) return false;
        m_lines = m_front.line + 1;
        if (m_front.line % kLinesPerMark == 0) {
            m_markTicks.push_back(m_front.ticks);
            m_markNext.insert(m_markNext.end(), m_front.next.begin(), m_front.next.end());
        }
    }
    return true;
}

int64_t TraceLineIndex::TicksOf(size_t line) const {
    if (line >= m_lines) return m_front.ticks;
    if (line == m_front.line) return m_front.ticks;
    Recent& recent = m_recent[line % kRecent];
    if (recent.line == line) return recent.ticks;
    const size_t mark = line / kLinesPerMark;
    const size_t marked = mark * kLinesPerMark;
    // On from the place last asked for when it lies between the mark and
    // the line, else from the mark.
    if (!m_cursorSet || m_cursor.line > line || m_cursor.line < marked) {
        const size_t n = m_histories.size();
        m_cursor.line = marked;
        m_cursor.ticks = m_markTicks[mark];
        m_cursor.next.assign(m_markNext.begin() + static_cast<std::ptrdiff_t>(mark * n),
                             m_markNext.begin() + static_cast<std::ptrdiff_t>((mark + 1) * n));
        m_cursorSet = true;
    }
    while (m_cursor.line < line && Step(m_cursor)) {
    }
    recent = Recent{line, m_cursor.ticks};
    return m_cursor.ticks;
}

size_t TraceLineIndex::StorageBytes() const {
    return m_histories.capacity() * sizeof(CPortChangeList*) +
           (m_front.next.capacity() + m_cursor.next.capacity() + m_markNext.capacity()) *
               sizeof(size_t) +
           m_markTicks.capacity() * sizeof(int64_t) + m_recent.capacity() * sizeof(Recent);
}
