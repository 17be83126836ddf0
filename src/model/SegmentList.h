#pragma once
// The segments ending at one vertex, in the order they came. Most vertices
// have one or two, kept inline; where thousands meet (a ground or supply
// point drawn to from every part), a table of their places lets a segment
// be found, added and taken out without a search of the list. A taken-out
// segment leaves a gap that readers never see: the list closes its gaps
// when a reader asks for it, and by itself once they are half of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "platform/InlineVector.h"

class CSegment;

class SegmentList {
public:
    using List = InlineVector<CSegment*, 2>;

    SegmentList() = default;
    SegmentList(const SegmentList& other) : m_items(other.Dense()) {}
    SegmentList& operator=(const SegmentList& other);

    size_t size() const { return m_items.size() - Gaps(); }
    bool empty() const { return size() == 0; }
    // The list without gaps.
    const List& Dense() const {
        if (Gaps() != 0) Compact();
        return m_items;
    }
    List::const_iterator begin() const { return Dense().begin(); }
    List::const_iterator end() const { return Dense().end(); }
    List::const_reverse_iterator rbegin() const { return Dense().rbegin(); }
    List::const_reverse_iterator rend() const { return Dense().rend(); }
    // The i-th segment; gaps only at the front (the first segments taken
    // out, as a vertex emptying itself does) cost nothing to step over.
    CSegment* at(size_t i) const;

    // Appends unless listed (a null segment is never listed); false when not added.
    bool Add(CSegment* segment);
    // Takes out the first occurrence; false when not listed.
    bool Remove(const CSegment* segment);
    // Appends without looking: a file's list as it stands (but no null).
    void push_back(CSegment* segment);
    void clear();

private:
    struct Places {
        std::unordered_map<const CSegment*, uint32_t> at;
        uint32_t gaps = 0;     // all gaps
        uint32_t leading = 0;  // gaps before the first segment
    };
    // Lists shorter than this are searched, which is faster there.
    static constexpr size_t kPlacesFrom = 16;

    size_t Gaps() const { return m_places ? m_places->gaps : 0; }
    // Makes the table for a long list; false for a short one, or one a file
    // gave twice the same segment (searched as before, the first found).
    bool HavePlaces();
    void Compact() const;

    mutable List m_items;
    mutable std::unique_ptr<Places> m_places;
    bool m_holdsTwice = false;
};
