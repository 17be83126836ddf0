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
class CPart;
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

struct NetFloodState {
    std::unordered_set<SegmentBitKey, SegmentBitKeyHash> segments;
    // False when the key was there already.
    bool Visit(const CSegment& segment, int bit) {
        return segments.insert(MakeSegmentBitKey(segment, bit)).second;
    }
    void Clear() { segments.clear(); }
};

struct BusWidthState {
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
};
