#pragma once
// Working data of one connectivity update: the marker groups, the segments
// already flooded for a bit, the markers already reached by the width
// passes and the buses whose pin widths must be shared out again.
#include <algorithm>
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

// A number for each segment the floods of one update cross; segments whose
// ends lie at the same two points share a number, as the floods take them
// for one. The floods then mark a number in an array instead of hashing the
// segment's ends into a set at every step. A segment is numbered when first
// crossed, while its ends are at hand.
class SegmentIds {
public:
    void Build(const CMyObArray& segments);
    int Find(const CSegment& segment);
    int Count() const { return static_cast<int>(m_ends.size()); }
    // Whether two segments found so far lie over each other (or a segment
    // outside the list was met): a flood may then reach different parts
    // of a net depending on where it starts.
    bool SawOverlap() const { return m_overlap; }

private:
    int Number(const SegmentBitKey& ends, bool& isNew);
    bool m_overlap = false;
    void Grow();
    const CMyObArray* m_list = nullptr;
    std::vector<int32_t> m_bySlot;
    // The ends of each number, and an open-addressing table of numbers.
    std::vector<SegmentBitKey> m_ends;
    std::vector<int32_t> m_table;
};

// The part in each slot of the circuit's part list and what the floods ask
// of it at every pin they visit, worked out once per update, when the slot
// is first asked about: a large circuit's parts and models are then read
// once instead of at each visit. A part's kind does not change during an
// update.
class PartKindTable {
public:
    struct Entry {
        const void* element = nullptr;  // the slot's element, for identity only
        CPartBase* base = nullptr;
        CPart* part = nullptr;
        TBus* bus = nullptr;
        bool known = false;
        bool marker = false;
        bool isBus = false;
        bool ground = false;
        // Marker, bus, probe or output port: its pins are made by the
        // width passes.
        bool followsWidth = false;
        // Its pins settle the width of the nets they are on.
        bool fixesWidth = false;
        bool outputPort = false;
        bool digitalSubckt = false;
        // Probe, output port, marker, port, bus or labelled source: the
        // steps after the floods have work for it.
        bool linkedAfterUpdate = false;
    };
    void Build(const CMyObArray& parts);
    bool IsBuilt() const { return m_parts != nullptr; }
    // The entry of a part in its own slot; null for a part not in the list
    // the table was made from.
    const Entry* FindPart(const CPartBase* part) const;
    // Null for a slot outside the list; an entry without a part for a hole.
    const Entry* Find(int slot) const;

private:
    const CMyObArray* m_parts = nullptr;
    mutable std::vector<Entry> m_entries;
};

// The kinds of the part in a slot: from the table once it is built and
// still holds that slot's part, else asked of the part.
PartKindTable::Entry KindsOfSlot(const PartKindTable* table, const CMyObArray& parts, int slot);

// The segments one flood has crossed, for each bit.
struct NetFloodState {
    const PartKindTable* kinds = nullptr;
    SegmentIds* segmentIds = nullptr;
    // False when the segment was crossed for that bit already.
    bool Visit(const CSegment& segment, int bit);
    void Clear();
    // Room for marks on that many segments.
    void Reserve(size_t segments) { m_round.reserve(segments); }

private:
    // Bit 0, by far the most common, marks the segment's number with the
    // current round; other bits go to a set, and so do the segments of a
    // flood outside an update, which has no numbers.
    std::vector<uint32_t> m_round;
    uint32_t m_current = 1;
    std::unordered_set<uint64_t> m_otherBits;
    std::unordered_set<SegmentBitKey, SegmentBitKeyHash> m_unnumbered;
};

struct BusWidthState {
    PartKindTable kinds;
    NetFloodState visited;
    std::unordered_set<int> visitedMarkers;
    // Each bus at most once, in the order met.
    std::vector<TBus*> busList;
    bool abort = false;
    // What the last width spread reached, and whether it met a marker's or
    // a bus's pin there.
    std::vector<CVertex*> reached;
    bool metMarker = false;
    bool metBus = false;
    // Vertex slots whose whole net is known settled in this pass of the net
    // widths: every vertex fixed with a slot for bit 0, no marker or bus pin
    // on it. Spreading bit 0 from a fixing pin there would change nothing.
    std::vector<uint32_t> settledRound;
    // Part slots whose every pin was found on a settled net in this round:
    // a later pass of the net widths passes them by without reading them.
    std::vector<uint32_t> partSettledRound;
    uint32_t round = 1;
    void NewRound() {
        if (++round != 0) return;
        std::fill(settledRound.begin(), settledRound.end(), 0);
        std::fill(partSettledRound.begin(), partSettledRound.end(), 0);
        round = 1;
    }
    void ClearVisited() {
        visited.Clear();
        visitedMarkers.clear();
    }
    void AddBus(TBus* bus);
    // The circuit's buses, found again by each pass of the bus widths.
    std::vector<TBus*> buses;
    // Room for that many buses, asked for once instead of as the lists grow.
    void ReserveBuses(size_t count) {
        buses.reserve(count);
        busList.reserve(count);
        m_listed.reserve(count);
    }
    void ClearBusList() {
        busList.clear();
        m_listed.clear();
    }

private:
    // The buses on the list, so a circuit of many buses lists each one
    // without a search of the list.
    std::unordered_set<TBus*> m_listed;
};
