#pragma once
// Working data of one connectivity update: the marker groups, the segments
// already flooded for a bit, the markers already reached by the width
// passes and the buses whose pin widths must be shared out again.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CBehavior;
class CMyObArray;
class CPart;
class CPartBase;
class CSegment;
class TBus;

// One group per distinct marker name: the marker behaviours of every marker
// part with that instance name, each with its part.
class CMarkerGroup {
public:
    std::string key;
    std::string name;
    std::vector<std::pair<CBehavior*, CPart*>> markers;
};

// A segment flooded for one bit, its ends ordered (smaller x first, on
// equal x smaller y).
struct SegmentBitKey {
    int32_t x1, y1, x2, y2, bit;
    friend bool operator==(const SegmentBitKey&, const SegmentBitKey&) = default;
};

struct SegmentBitKeyHash {
    size_t operator()(const SegmentBitKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : {k.x1, k.y1, k.x2, k.y2, k.bit}) {
            h ^= static_cast<uint32_t>(v);
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

SegmentBitKey MakeSegmentBitKey(const CSegment& segment, int bit);

// The part in each slot of the circuit's part list and what the floods ask
// of it at every pin they visit, worked out once per update: a large
// circuit's parts and models are then read once instead of at each visit.
// A part's kind does not change during an update.
class PartKindTable {
public:
    struct Entry {
        CPartBase* base = nullptr;
        CPart* part = nullptr;
        TBus* bus = nullptr;
        bool marker = false;
        bool isBus = false;
        bool ground = false;
    };
    void Build(const CMyObArray& parts);
    bool IsBuilt() const { return m_built; }
    // Null for a slot outside the list; an entry without a part for a hole.
    const Entry* Find(int slot) const {
        if (slot < 0 || static_cast<size_t>(slot) >= m_entries.size()) return nullptr;
        return &m_entries[static_cast<size_t>(slot)];
    }

private:
    std::vector<Entry> m_entries;
    bool m_built = false;
};

// The kinds of the part in a slot: from the table once it is built, else
// asked of the part.
PartKindTable::Entry KindsOfSlot(const PartKindTable* table, const CMyObArray& parts, int slot);

struct NetFloodState {
    const PartKindTable* kinds = nullptr;
    std::unordered_set<SegmentBitKey, SegmentBitKeyHash> segments;
    // False when the key was there already.
    bool Visit(const CSegment& segment, int bit) {
        return segments.insert(MakeSegmentBitKey(segment, bit)).second;
    }
    void Clear() { segments.clear(); }
};

struct BusWidthState {
    PartKindTable kinds;
    NetFloodState visited;
    std::unordered_set<int> visitedMarkers;
    // Each bus at most once, in the order met.
    std::vector<TBus*> busList;
    bool abort = false;
    void ClearVisited() {
        visited.Clear();
        visitedMarkers.clear();
    }
    void AddBus(TBus* bus);
    void ClearBusList() {
        busList.clear();
        m_listed.clear();
    }

private:
    // The buses on the list, so a circuit of many buses lists each one
    // without a search of the list.
    std::unordered_set<TBus*> m_listed;
};
