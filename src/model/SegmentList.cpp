/*
 * Keeps segments in order of arrival and switches between a plain searched list and one backed by
 * a table of places. Null gaps exist only while the table does, so the table is dropped only after
 * Compact has closed them or when the list is replaced or cleared. A segment listed twice rules
 * the table out until the list is cleared or assigned.
 */
#include "model/SegmentList.h"

#include <algorithm>

SegmentList& SegmentList::operator=(const SegmentList& other) {
    if (this != &other) {
        // The table is not copied; a later Add or Remove builds it again if the list is long
        // enough.
        m_items = other.Dense();
        m_places.reset();
        m_holdsTwice = false;
    }
    return *this;
}

CSegment* SegmentList::at(size_t i) const {
    if (m_places && m_places->gaps != 0) {
        // All gaps are in front, so an offset is enough: in null, null, A, B, index 0 reads slot
        // 2.
        if (m_places->gaps == m_places->leading) {
            if (i >= size()) throw std::out_of_range("SegmentList::at");
            return m_items[m_places->leading + i];
        }
        Compact();
    }
    return m_items.at(i);
}

bool SegmentList::HavePlaces() {
    if (m_places) return true;
    if (m_holdsTwice || m_items.size() < kPlacesFrom) return false;
    auto places = std::make_unique<Places>();
    places->at.reserve(m_items.size() * 2);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The table has one place per segment, so a repeat means this list must be searched
        // instead.
        if (!places->at.emplace(m_items[i], static_cast<uint32_t>(i)).second) {
            m_holdsTwice = true;
            return false;
        }
    }
    m_places = std::move(places);
    return true;
}

bool SegmentList::Add(CSegment* segment) {
    if (segment == nullptr) return false;
    // HavePlaces wants 16 entries already held, so the table appears as the 17th is added.
    if (m_items.size() + 1 >= kPlacesFrom) HavePlaces();
    if (m_places) {
        if (!m_places->at.emplace(segment, static_cast<uint32_t>(m_items.size())).second)
            return false;
        m_items.push_back(segment);
        return true;
    }
    if (std::find(m_items.begin(), m_items.end(), segment) != m_items.end()) return false;
    m_items.push_back(segment);
    return true;
}

bool SegmentList::Remove(const CSegment* segment) {
    if (segment == nullptr) return false;
    if (!HavePlaces()) {
        const auto it = std::find(m_items.begin(), m_items.end(), segment);
        if (it == m_items.end()) return false;
        m_items.erase(it);
        return true;
    }
    Places& places = *m_places;
    const auto found = places.at.find(segment);
    if (found == places.at.end()) return false;
    const size_t place = found->second;
    places.at.erase(found);
    if (place + 1 == m_items.size()) {
        m_items.pop_back();
        // Gaps now at the end go too, so the last slot is never a gap.
        while (!m_items.empty() && m_items.back() == nullptr) {
            m_items.pop_back();
            --places.gaps;
        }
        places.leading = std::min(places.leading, static_cast<uint32_t>(m_items.size()));
    } else {
        m_items[place] = nullptr;
        ++places.gaps;
        if (place == places.leading) {
            while (places.leading < m_items.size() && m_items[places.leading] == nullptr)
                ++places.leading;
        }
    }
    // With 16 slots the ninth gap triggers this. Compact may free the table, so `places` must not
    // be used afterwards.
    if (size_t{places.gaps} * 2 > m_items.size()) Compact();
    return true;
}

void SegmentList::push_back(CSegment* segment) {
    if (segment == nullptr) return;
    if (m_places && m_places->at.count(segment) != 0) {
        // Gaps must be closed while the table still counts them.
        Compact();
        m_places.reset();
        m_holdsTwice = true;
    }
    if (m_places) m_places->at.emplace(segment, static_cast<uint32_t>(m_items.size()));
    m_items.push_back(segment);
}

void SegmentList::clear() {
    m_items.clear();
    m_places.reset();
    m_holdsTwice = false;
}

void SegmentList::Compact() const {
    if (!m_places) return;
    const auto kept = std::remove(m_items.begin(), m_items.end(), nullptr);
    m_items.resize(static_cast<size_t>(kept - m_items.begin()));
    // Dropping the table at under 8, not under 16, avoids rebuilding it repeatedly around one
    // size.
    if (m_items.size() < kPlacesFrom / 2) {
        m_places.reset();
        return;
    }
    // Remove has erased the keys of taken-out segments, so this just renumbers existing entries.
    for (size_t i = 0; i < m_items.size(); ++i) m_places->at[m_items[i]] = static_cast<uint32_t>(i);
    m_places->gaps = 0;
    m_places->leading = 0;
}
