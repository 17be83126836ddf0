#pragma once
// While many parts are named one after another (a paste), each looks for
// the first free number after its prefix and asks for every candidate
// whether another part holds it; scanning the parts for each would make a
// paste of n parts cost about n cubed. For that time the circuit keeps its
// listed parts' instance names counted, lower-cased, and remembers per
// prefix how far the numbers are known to be taken. A listed part that
// renames itself tells it; a part that joins the list is told by whoever
// lists it.
#include <functional>

#include "document/CaseBlindNameIndex.h"

class PartNameIndex : public CaseBlindNameIndex<PartNameIndex> {
public:
    explicit PartNameIndex(CCktDoc& doc);

    // The smallest n from 1 up for which nameOf(n) is unique for `part`.
    // nameOf must be the same numbering for the same prefix every time.
    int FirstUniqueNumber(const std::string& prefix, const CPartBase* part,
                          const std::function<std::string(int)>& nameOf);
    // A part that has just joined the circuit's list.
    void Listed(const CPart& part);
    // A part renames itself; only a listed part counts.
    void Renamed(const CPart& part, const std::string& from, const std::string& to);

private:
    // Per lower-cased prefix: every number below it gives a held name.
    std::unordered_map<std::string, int> m_takenBelow;
};
