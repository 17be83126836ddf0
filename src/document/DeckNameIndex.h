#pragma once
// While a deck is written every part asks whether its deck name is taken
// by another part; scanning the parts for each would make the deck
// quadratic in the parts. For that time the circuit keeps its parts' deck
// names counted, lower-cased, and a part that renames itself tells it.
#include "document/CaseBlindNameIndex.h"

class DeckNameIndex : public CaseBlindNameIndex<DeckNameIndex> {
public:
    explicit DeckNameIndex(CCktDoc& doc);
    // Called only for a listed part.
    void Renamed(const std::string& from, const std::string& to) { Recount(from, to); }
};
