#pragma once
// While a deck is written every part asks whether its deck name is taken
// by another part; scanning the parts for each would make the deck
// quadratic in the parts. For that time the circuit keeps its parts' deck
// names counted, lower-cased, and a part that renames itself tells it.
#include <string>
#include <unordered_map>

class CCktDoc;
class CPartBase;

class DeckNameIndex {
public:
    explicit DeckNameIndex(CCktDoc& doc);
    ~DeckNameIndex();
    DeckNameIndex(const DeckNameIndex&) = delete;
    DeckNameIndex& operator=(const DeckNameIndex&) = delete;

    // The index of the circuit's deck being written, null otherwise.
    static DeckNameIndex* Of(const CCktDoc* doc);
    // No part but `part` (and the part at its list index) holds the name.
    bool IsUnique(const std::string& name, const CPartBase* part) const;
    void Renamed(const std::string& from, const std::string& to);

private:
    CCktDoc& m_doc;
    DeckNameIndex* m_outer;
    std::unordered_map<std::string, int> m_names;
};
