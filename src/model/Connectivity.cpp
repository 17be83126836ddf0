// The connectivity update: every net is rebuilt from the drawing, flooding
// from the part pins over the segments, across buses and between
// same-named markers.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "model/ConnectivityState.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "platform/Ui.h"

// Rebuilds the nets of a circuit: UpdateWires drops the old wires, resets pins and vertices, lets
// the width passes size buses and markers, then floods one wire at a time outward from part pins
// and names the result. Order matters: ground comes first, then marker nets, user-named nets and
// the rest, so a later net sees the names and numbers already taken. The steps share one flood
// record, one name index and one table of part kinds, reached through thread-local pointers set
// while the update runs. Once the nets stand, model pins are linked, subcircuits settled and
// changes detected.
SegmentBitKey MakeSegmentBitKey(const CSegment& segment, int bit) {
    CPoint a = segment.GetEndPosition(0);
    CPoint b = segment.GetEndPosition(1);
    // The ends are put in order by x, then y, so the drawing direction does not matter: a segment
    // from (30,10) to (10,10) gets the key 10,10,30,10, the same as one drawn the other way.
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    return {a.x, a.y, b.x, b.y, bit};
}

namespace {

template <class Set>
void EmptySet(Set& set) {
    // An empty set returns at once and keeps its buckets, so emptying it again and again between
    // small nets costs nothing.
    if (set.empty()) return;
    // clear() empties every bucket: a set grown once for a large net would
    // cost that much again for each small net after it.
    if (set.bucket_count() > 64) {
        set = Set();
    } else {
        set.clear();
    }
}

}  // namespace

// Sizes the tables but numbers nothing: each slot starts at -1 and Find gives out the numbers as
// segments are met. The list is kept by pointer, so it must outlive these tables.
void SegmentIds::Build(const CMyObArray& segments) {
    m_list = &segments;
    const auto size = static_cast<size_t>(segments.GetSize());
    m_bySlot.assign(size, -1);
    m_ends.clear();
    m_ends.reserve(size);
    // The capacity is a power of two so that a hash can be cut down with a mask, and at least
    // twice the segment count so that probe runs stay short. For 100 segments it goes 64, 128, 256
    // and stops there, as 256 is not below 200.
    size_t capacity = 64;
    while (capacity < 2 * size) capacity <<= 1;
    m_table.assign(capacity, -1);
}

// Rebuilds the table from m_ends at double size. A number is a position in m_ends and does not
// change here, so the numbers saved in m_bySlot and the marks kept under them in NetFloodState
// stay valid.
void SegmentIds::Grow() {
    m_table.assign(m_table.size() * 2, -1);
    const size_t mask = m_table.size() - 1;
    for (size_t id = 0; id < m_ends.size(); ++id) {
        size_t h = SegmentBitKeyHash{}(m_ends[id]) & mask;
        while (m_table[h] >= 0) h = (h + 1) & mask;
        m_table[h] = static_cast<int32_t>(id);
    }
}

// Returns the number of these ends, giving out the next one if they are new. Collisions step to
// the following place, wrapping round by the mask, until the same ends or a -1 is found.
int SegmentIds::Number(const SegmentBitKey& ends, bool& isNew) {
    // Growing first keeps at least half the places at -1, which is what ends the probe loop below.
    // With 64 places and 32 numbers given out, 2 * 33 is above 64, so the table doubles to 128. It
    // must come before the mask is taken, since the mask depends on the size.
    if (2 * (m_ends.size() + 1) > m_table.size()) Grow();
    const size_t mask = m_table.size() - 1;
    size_t h = SegmentBitKeyHash{}(ends)&mask;
    isNew = false;
    for (; m_table[h] >= 0; h = (h + 1) & mask) {
        if (m_ends[static_cast<size_t>(m_table[h])] == ends) return m_table[h];
    }
    isNew = true;
    m_table[h] = static_cast<int32_t>(m_ends.size());
    m_ends.push_back(ends);
    return m_table[h];
}

// Gives a segment its number, worked out once per slot and then read back from m_bySlot. The key
// is made with bit 0 whatever bit is being walked, so the number stands for the drawn position
// alone, and segments lying over each other share it.
int SegmentIds::Find(const CSegment& segment) {
    // Without a built table there is nothing to probe; -1 makes Visit fall back on its set of full
    // keys.
    if (m_list == nullptr) return -1;
    const int slot = segment.GetIndex();
    bool isNew = false;
    // A segment that does not stand in the list at its own index cannot use the slot cache. It is
    // numbered by its ends each time, and the overlap flag is raised, because nothing shows that
    // its ends belong to it alone.
    if (slot < 0 || static_cast<size_t>(slot) >= m_bySlot.size() ||
        m_list->GetElement(slot) != &segment) {
        m_overlap = true;
        return Number(MakeSegmentBitKey(segment, 0), isNew);
    }
    int32_t& id = m_bySlot[static_cast<size_t>(slot)];
    if (id < 0) {
        id = Number(MakeSegmentBitKey(segment, 0), isNew);
        // This slot had no number yet, so ends that are already known must have come from another
        // segment at the same place. NoteSettled treats no net as settled once an overlap has been
        // seen.
        if (!isNew) m_overlap = true;
    }
    return id;
}

// True the first time a segment is met at a bit since the last Clear, false after that; this is
// what ends a flood on a closed loop. Bit 0 uses an array of round marks, other bits a set of
// packed keys, and segments without a number a set of full keys.
bool NetFloodState::Visit(const CSegment& segment, int bit) {
    const int id = segmentIds != nullptr ? segmentIds->Find(segment) : -1;
    if (id < 0) return m_unnumbered.insert(MakeSegmentBitKey(segment, bit)).second;
    if (bit != 0) {
        // The number goes in the upper 32 bits and the bit in the lower 32, so no two pairs
        // collide: number 3 at bit 2 gives 12884901890.
        const uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | static_cast<uint32_t>(bit);
        return m_otherBits.insert(key).second;
    }
    const auto count = static_cast<size_t>(segmentIds->Count());
    // Numbers are given out while floods run, so the array grows to follow them. New entries start
    // at 0, which stands for not visited.
    if (m_round.size() < count) m_round.resize(count, 0);
    uint32_t& mark = m_round[static_cast<size_t>(id)];
    if (mark == m_current) return false;
    mark = m_current;
    return true;
}

// Forgets all bit 0 visits by moving to the next round, without touching the array. When the
// counter wraps to 0, the old marks are wiped and it restarts at 1; otherwise marks left from long
// ago could match a new round.
void NetFloodState::Clear() {
    if (++m_current == 0) {
        std::fill(m_round.begin(), m_round.end(), 0);
        m_current = 1;
    }
    EmptySet(m_otherBits);
    EmptySet(m_unnumbered);
}

namespace {

bool IsOutputPortPart(CPart& part) { return part.IsDigital() && part.IsOutputPort() != 0; }

// Works out the kinds of one element through casts and virtual calls. A null element, or one that
// is no CPartBase, comes back with a null base, which callers test before using the rest.
PartKindTable::Entry KindsOfPart(CElementInList* element) {
    PartKindTable::Entry entry;
    entry.element = element;
    entry.base = dynamic_cast<CPartBase*>(element);
    if (entry.base == nullptr) return entry;
    CPart* part = dynamic_cast<CPart*>(entry.base);
    entry.part = part;
    entry.bus = dynamic_cast<TBus*>(entry.base);
    entry.marker = entry.base->IsMarker();
    entry.isBus = entry.base->IsBus();
    entry.ground = part != nullptr && part->IsGround();
    entry.outputPort = part != nullptr && IsOutputPortPart(*part);
    // Parts that take their width from the net: ResetNets strips their pins, and DidNetsChange
    // leaves them out of its comparison.
    entry.followsWidth = entry.isBus || entry.marker ||
                         (part != nullptr && (part->IsDigitalProbe() || entry.outputPort));
    // This is not the opposite of followsWidth. A part that reports an output port but is not
    // digital neither follows the width of its net nor fixes it, while a bus can have both flags
    // and is passed over by SettleNetWidths through isBus.
    entry.fixesWidth = !entry.marker &&
                       (part == nullptr || (part->IsOutputPort() == 0 && !part->IsDigitalProbe()));
    entry.digitalSubckt = part != nullptr && part->IsDigitalSubckt();
    if (part != nullptr) {
        const CBehavior* model = part->GetBehavior();
        // LinkPartsAfterUpdate skips a part without this flag before looking at anything else, so
        // a new case handled there has to be added to this condition as well.
        entry.linkedAfterUpdate =
            entry.marker || entry.isBus || entry.outputPort || part->IsPort() != 0 ||
            (model != nullptr &&
             (model->IsDigitalProbe() || (model->IsDigitalSource() && model->UsesXRezer())));
    }
    return entry;
}

}  // namespace

// Looks a part up by its own index and accepts the entry only if it describes that very part. A
// part from elsewhere that has the same index gives null, and FollowsNetWidth then works its kinds
// out directly.
const PartKindTable::Entry* PartKindTable::FindPart(const CPartBase* part) const {
    if (part == nullptr) return nullptr;
    const Entry* entry = Find(part->GetIndex());
    return entry != nullptr && entry->base == part ? entry : nullptr;
}

void PartKindTable::Build(const CMyObArray& parts) {
    m_parts = &parts;
    // The entries are left unfilled here; Find fills each one when its slot is first asked for.
    m_entries.assign(static_cast<size_t>(parts.GetSize()), Entry{});
}

const PartKindTable::Entry* PartKindTable::Find(int slot) const {
    if (m_parts == nullptr || slot < 0 || static_cast<size_t>(slot) >= m_entries.size())
        return nullptr;
    Entry& entry = m_entries[static_cast<size_t>(slot)];
    // The first answer is kept for as long as the table lives, so a part must not change its kinds
    // during an update. KindsOfSlot notices a replaced element by comparing pointers, but not a
    // changed kind.
    if (!entry.known) {
        entry = KindsOfPart(m_parts->GetElement(slot));
        entry.known = true;
    }
    return &entry;
}

namespace {

class NetIndex;

// The tables of the update running on this thread, for the floods the
// update starts; null outside an update.
struct UpdateTables {
    const PartKindTable* kinds = nullptr;
    SegmentIds* segments = nullptr;
    NetFloodState* netFlood = nullptr;
    NetIndex* names = nullptr;
    // Per part slot, whether a pin may be named by the user: the only pins
    // that start nets of their own name.
    std::vector<uint8_t>* namedParts = nullptr;
};
// A pointer set that lets ResetNets, the ground steps and the naming steps use the tables
// UpdateWires holds as locals, without passing them through each call.
thread_local UpdateTables updateTables;

// Installs the tables and puts the former ones back on every way out, early returns included. An
// update started inside another one therefore hands the outer tables back when it ends.
class UpdateTablesScope {
public:
    explicit UpdateTablesScope(const UpdateTables& tables) : m_saved(updateTables) {
        updateTables = tables;
    }
    ~UpdateTablesScope() { updateTables = m_saved; }
    UpdateTablesScope(const UpdateTablesScope&) = delete;
    UpdateTablesScope& operator=(const UpdateTablesScope&) = delete;

private:
    UpdateTables m_saved;
};

// The update's flood record, emptied, or else the one given, which is
// then told the update's tables.
NetFloodState& FloodStateOfUpdate(NetFloodState& own) {
    if (updateTables.netFlood != nullptr) {
        // The record is shared by all the steps of the update, so what an earlier step visited has
        // to be dropped before this one relies on it.
        updateTables.netFlood->Clear();
        return *updateTables.netFlood;
    }
    own.kinds = updateTables.kinds;
    own.segmentIds = updateTables.segments;
    return own;
}

}  // namespace

PartKindTable::Entry KindsOfSlot(const PartKindTable* table, const CMyObArray& parts, int slot) {
    CElementInList* element = parts.GetElement(slot);
    if (table != nullptr && table->IsBuilt()) {
        const PartKindTable::Entry* entry = table->Find(slot);
        // If the slot now holds another element than when its entry was filled, the entry is
        // passed over and the kinds are worked out afresh.
        if (entry != nullptr && entry->element == element) return *entry;
    }
    return KindsOfPart(element);
}

void BusWidthState::AddBus(TBus* bus) {
    // The set keeps a bus from being listed twice, while the vector holds the order of first
    // listing. SettleBusWidths makes another round as long as this list is not empty.
    if (m_listed.insert(bus).second) busList.push_back(bus);
}

namespace {

std::string Upper(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

CPart* AsPart(CElementInList* element) { return dynamic_cast<CPart*>(element); }

bool FollowsNetWidth(CPartBase& part, const PartKindTable* table) {
    const PartKindTable::Entry* entry = table != nullptr ? table->FindPart(&part) : nullptr;
    return entry != nullptr ? entry->followsWidth : KindsOfPart(&part).followsWidth;
}

// Clears both sides of the link: the wire drops the pin from its list first, then the pin forgets
// the wire. A pin without a wire passes through unharmed.
void LeaveWire(CIntPin* pin) {
    if (CWire* wire = pin->GetWire(); wire != nullptr && wire->HasPin(pin)) wire->RemovePin(pin);
    pin->SetWire(nullptr);
}

// Width-following parts lose every pin; the width passes make them anew.
void ResetWidthFollowingPart(CPartBase& base) {
    for (int g = 0; g < 2; ++g) {
        CIntPinArray& ints = base.GetIntPins()->Group(g);
        for (CElementInList* e : ints) {
            if (e != nullptr) LeaveWire(static_cast<CIntPin*>(e));
        }
        // The pins have left their wires in the loop above, so no wire is left listing a pin that
        // is released here.
        ints.ReleaseAll();
        ints.ResetCounters();
        for (CElementInList* e : base.GetExtPins()->Group(g)) {
            auto* ext = static_cast<CExtPin*>(e);
            if (ext == nullptr) continue;
            // Zero width with no pins is the state the width passes start from;
            // SettleMarkerWidths, for one, adds pins from bit 0 up to the number of slots on the
            // vertex.
            ext->width = 0;
            ext->firstIntPin = 0;
            ext->widthFixing = 0;
        }
    }
    CPart* part = dynamic_cast<CPart*>(&base);
    if (part == nullptr) return;
    if (CBehavior* model = part->GetBehavior()) {
        // Model pins are unhooked from both directions before ReleasePins: the wires drop the pin,
        // then the pin drops its wires. In the other order a wire could still list a pin that has
        // been released.
        for (CBehPin* pin : model->Pins()) {
            if (pin == nullptr) continue;
            for (CWire* wire : pin->GetWires()) {
                if (wire->HasModelPin(pin)) wire->RemoveModelPin(pin);
            }
            if (CWire* current = pin->GetCurrentWire(); current && current->HasModelPin(pin)) {
                current->RemoveModelPin(pin);
            }
            pin->DetachAllWires();
            pin->SetCurrentWire(nullptr);
        }
        model->ReleasePins();
    }
    part->ClearMiniPins();
}

// Whether a pin of the part is named by the user.
bool ResetOrdinaryPart(CPartBase& base) {
    bool named = false;
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : base.GetIntPins()->Group(g)) {
            auto* pin = static_cast<CIntPin*>(e);
            if (pin == nullptr) continue;
            LeaveWire(pin);
            // The old name is saved before it may be cleared. ChooseNetName counts these names to
            // give an unnamed net its former name back, and DidNetsChange compares them with the
            // new ones.
            pin->previousNodeName = pin->nodeName;
            if (pin->userNamed == 0) {
                pin->nodeName.clear();
            } else {
                named = true;
            }
        }
    }
    return named;
}

// The wire names and node numbers in use, so the naming steps find a free
// name or number without walking every wire for every net. The wire being
// flooded is left out while its name may still change.
class NetIndex {
public:
    void Reserve(size_t wires) { m_names.reserve(wires); }
    // Keeps the storage, for the next naming step of the update.
    void Clear() {
        m_names.clear();
        // Zeroing the counters instead of dropping them keeps the array at the length reached by
        // earlier steps.
        std::fill(m_numbers.begin(), m_numbers.end(), 0);
    }
    // Enters a wire under its name, ignoring case, and its node number. Both must be final by
    // then, since Remove finds the wire by the values it holds at that moment. Wires 4, 2 and 7 of
    // one name leave 2 as lowest and 4 and 7 in the others.
    void Add(CWire* wire) {
        const int index = wire->GetIndex();
        Holders& holders = m_names[Upper(wire->name)];
        if (holders.lowest < 0) {
            holders.lowest = index;
        } else if (index < holders.lowest) {
            holders.others.push_back(holders.lowest);
            holders.lowest = index;
        } else if (index != holders.lowest &&
                   std::find(holders.others.begin(), holders.others.end(), index) ==
                       holders.others.end()) {
            holders.others.push_back(index);
        }
        const size_t slot = Slot(wire->nodeNumber);
        if (slot >= m_numbers.size()) m_numbers.resize(slot + 1, 0);
        ++m_numbers[slot];
    }
    // Must be called before the name or number of the wire changes, or the old entries stay behind
    // and count as taken. A wire whose name is not listed leaves the names as they are.
    void Remove(CWire* wire) {
        auto it = m_names.find(Upper(wire->name));
        if (it != m_names.end()) {
            Holders& holders = it->second;
            const int index = wire->GetIndex();
            if (index == holders.lowest) {
                if (holders.others.empty()) {
                    m_names.erase(it);
                } else {
                    // The next lowest index moves up, so FindByName keeps giving the wire a walk
                    // from the start would meet first: taking 2 away from 2, 4 and 7 leaves 4 in
                    // front and 7 behind.
                    auto low = std::min_element(holders.others.begin(), holders.others.end());
                    holders.lowest = *low;
                    holders.others.erase(low);
                }
            } else {
                auto at = std::find(holders.others.begin(), holders.others.end(), index);
                if (at != holders.others.end()) holders.others.erase(at);
            }
        }
        const size_t slot = Slot(wire->nodeNumber);
        if (slot < m_numbers.size() && m_numbers[slot] > 0) --m_numbers[slot];
    }
    bool IsNameUsed(const std::string& name) const { return m_names.count(Upper(name)) != 0; }
    // The lowest-indexed wire of that name (ignoring case), or -1.
    int FindByName(const std::string& name) const {
        auto it = m_names.find(Upper(name));
        return it == m_names.end() ? -1 : it->second.lowest;
    }
    // Counts up from start past each number held by an indexed wire, and past the number the
    // current wire already has. With 5 and 6 in use, a start of 5 gives 7. The comparison is made
    // in 16 bits because that is how the caller stores the result.
    int NextFreeNumber(int start, const CWire* current) const {
        int n = start;
        while (IsNumberUsed(static_cast<int16_t>(n)) ||
               (current != nullptr && current->nodeNumber == static_cast<int16_t>(n)))
            ++n;
        return n;
    }

private:
    // The wires of one name: nearly always one, so no list is made for it.
    struct Holders {
        int lowest = -1;
        std::vector<int> others;
    };
    // Going through the unsigned type turns a negative number into a valid index: -1 lands in slot
    // 65535.
    static size_t Slot(int16_t number) { return static_cast<uint16_t>(number); }
    bool IsNumberUsed(int16_t number) const {
        const size_t slot = Slot(number);
        return slot < m_numbers.size() && m_numbers[slot] != 0;
    }
    std::unordered_map<std::string, Holders> m_names;
    // How many wires hold each node number.
    std::vector<int> m_numbers;
};

}  // namespace

// ---- reset and markers ----------------------------------------------------------------

void CCktDoc::ResetNets() {
    ClearCOSList();
    netNameMap.clear();
    for (CElementInList* e : m_vertices) {
        auto* vertex = static_cast<CVertex*>(e);
        if (vertex == nullptr) continue;
        // Slots and the fixed mark are both dropped, so the width passes and floods begin with
        // vertices that carry no bit of any net.
        vertex->wireSlots.clear();
        vertex->widthFixed = 0;
    }
    std::vector<uint8_t>* named = updateTables.namedParts;
    if (named != nullptr) named->assign(static_cast<size_t>(m_parts.GetSize()), 0);
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPartBase* base = kinds.base;
        if (base == nullptr || base->GetIntPins() == nullptr || base->GetExtPins() == nullptr)
            continue;
        if (kinds.digitalSubckt) {
            ResetSubcktPart(kinds.part);
            if (kinds.part != nullptr) ResetDigitalSubcktPart(*this, *kinds.part);
        }
        bool mayBeNamed = true;  // pins made again by the update are not known yet
        if (kinds.followsWidth) {
            ResetWidthFollowingPart(*base);
        } else {
            // The reset stands on the left of the or so that it runs for every ordinary part; on
            // the right it would be skipped for digital subcircuits. Those are marked as possibly
            // named in either case.
            mayBeNamed = ResetOrdinaryPart(*base) || kinds.digitalSubckt;
        }
        if (named != nullptr && mayBeNamed) (*named)[static_cast<size_t>(p)] = 1;
    }
}

// Sorts the markers into groups by name, ignoring case; the floods jump between the members of a
// group. A marker without a behavior joins no group, and the result is 1 in every case.
int CCktDoc::CollectMarkers(MarkerMap& markers) {
    markers.clear();
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPart* part = kinds.part;
        if (part == nullptr || !kinds.marker || part->GetBehavior() == nullptr) continue;
        CBehavior* model = part->GetBehavior();
        const std::string& name = part->m_instanceName;
        if (std::string* text = model->MarkerNameText()) *text = name;
        if (std::string* text = model->MarkerSecondNameText()) *text = name;
        if (CExtPin* ext = part->GetExtPin(0)) {
            // ResetNets has just set the width of the markers to 0 when UpdateWires comes here, so
            // this loop matters when pins are already present.
            for (int i = 0; i < ext->width; ++i) {
                CIntPin* pin = part->GetIntPin(i);
                if (pin == nullptr) continue;
                // A single pin takes the plain name, several take the bit as suffix: marker A of
                // width 1 gives A, of width 2 gives A_0 and A_1.
                pin->nodeName = ext->width == 1 ? name : name + "_" + std::to_string(i);
            }
        }
        auto& group = markers[Upper(name)];
        if (!group) {
            group = std::make_unique<CMarkerGroup>();
            // The key is in upper case for lookup, while the name keeps the spelling of the first
            // marker met.
            group->key = Upper(name);
            group->name = name;
        }
        group->markers.emplace_back(model, part);
    }
    return 1;
}

// ---- the flood --------------------------------------------------------------------------
//
// A drawn net may have any number of segments, so the flood keeps its own
// stack of calls instead of recursing once per segment; each frame resumes
// where the recursive form would have returned, so pins join the wire and
// names are taken in the same order.

namespace {

// One suspended call of the flood. A vertex frame walks the pins and then the segments at a point;
// a cross-bus frame walks from one bus pin to the pins tied to it on the other side.
struct FloodFrame {
    enum Kind { kVertex, kCrossBus } kind = kVertex;
    CCktDoc::MarkerMap* markers = nullptr;
    CIntPin* fromPin = nullptr;
    CSegment* fromSegment = nullptr;
    // In a vertex frame, the bit carried by the net at that vertex. In a cross-bus frame, first
    // the index of the bus pin reached, then, from phase 1 on, the row of m_bitConnections it
    // belongs to.
    int bit = 0;
    CVertex* vertex = nullptr;
    int phase = 0;  // vertex: 0 enter, 1 pin references, 2 segments
    int ref = 0;
    int member = -1;  // marker group member, -1 before the group
    int segment = 0;
    // Cross-bus frames.
    TBus* bus = nullptr;
    PinRef pinRef;
    // The next entry to follow in that row of m_bitConnections.
    size_t tapBit = 0;
};

// The stack of the last flood on this thread, kept for the next: an update
// floods once per net, and most nets are small. A flood started while
// another runs finds none and makes its own.
thread_local std::vector<FloodFrame> spareFloodStack;

// Spreads one wire over everything joined to the starting point, depth first: each step works on
// the top frame, and the frame below resumes when its child is popped.
class NetFlood {
public:
    NetFlood(CCktDoc& doc, NetFloodState& visited, CWire* wire)
        : m_doc(doc), m_visited(visited), m_wire(wire), m_stack(std::move(spareFloodStack)) {
        m_stack.clear();
    }
    ~NetFlood() {
        m_stack.clear();
        spareFloodStack = std::move(m_stack);
    }
    NetFlood(const NetFlood&) = delete;
    NetFlood& operator=(const NetFlood&) = delete;

    void Run(FloodFrame first) {
        m_stack.push_back(first);
        while (!m_stack.empty()) Step();
    }

private:
    void Push(CCktDoc::MarkerMap* markers, CIntPin* fromPin, CSegment* fromSegment, int bit,
              CVertex* vertex) {
        // A pin that is not drawn onto any vertex ends its branch here.
        if (vertex == nullptr) return;
        FloodFrame frame;
        frame.markers = markers;
        frame.fromPin = fromPin;
        frame.fromSegment = fromSegment;
        frame.bit = bit;
        frame.vertex = vertex;
        // This can move the stack in memory and leave references to its frames dangling. The steps
        // therefore advance their cursors before they push and return straight afterwards.
        m_stack.push_back(frame);
    }

    void Step() {
        const size_t top = m_stack.size() - 1;
        if (m_stack[top].kind == FloodFrame::kCrossBus) {
            StepCrossBus(top);
        } else {
            StepVertex(top);
        }
    }

    void StepVertex(size_t top) {
        FloodFrame& f = m_stack[top];
        if (f.phase == 0) {
            const int index = m_wire->GetIndex();
            if (f.bit < 0) return m_stack.pop_back();
            auto& slots = f.vertex->wireSlots;
            // The vertex already carries this wire at this bit, so it has been entered before.
            // This ends rings that run through buses or markers, which the record of visited
            // segments does not cover.
            if (static_cast<size_t>(f.bit) < slots.size() && slots[f.bit] == index)
                return m_stack.pop_back();
            // Bits below a newly reached one are filled with -1: reaching bit 3 on a vertex with
            // one slot makes four slots, of which 1 and 2 hold -1.
            if (slots.size() < static_cast<size_t>(f.bit) + 1) slots.resize(f.bit + 1, -1);
            slots[f.bit] = index;
            f.phase = 1;
            return;
        }
        if (f.phase == 1) {
            if (f.ref >= f.vertex->GetPinRefs().GetSize()) {
                f.phase = 2;
                return;
            }
            StepPinRef(top);
            return;
        }
        const auto& segments = f.vertex->GetSegments();
        while (static_cast<size_t>(f.segment) < segments.size()) {
            CSegment* segment = segments[f.segment++];
            if (segment == nullptr || segment == f.fromSegment) continue;
            CVertex* far = segment->GetEnd(0) == f.vertex ? segment->GetEnd(1) : segment->GetEnd(0);
            // The segment is marked as it is tested, so the far end is entered once per bit even
            // when the drawing forms a loop. The null test comes first, so a segment without a far
            // end is not marked.
            if (far == nullptr || !m_visited.Visit(*segment, f.bit)) continue;
            CCktDoc::MarkerMap* markers = f.markers;
            CIntPin* fromPin = f.fromPin;
            const int bit = f.bit;
            Push(markers, fromPin, segment, bit, far);
            return;
        }
        m_stack.pop_back();
    }

    // One pin reference of the vertex; advances the frame's cursor, or
    // pushes the call the reference leads to first.
    void StepPinRef(size_t top) {
        FloodFrame& f = m_stack[top];
        const PinRef ref = f.vertex->GetPinRefs()[f.ref];
        const PartKindTable::Entry kinds =
            KindsOfSlot(m_visited.kinds, m_doc.GetParts(), ref.partIndex);
        CPartBase* base = kinds.base;
        CExtPin* ext = base != nullptr ? base->GetExtPin(ref.pinIndex) : nullptr;
        if (ext == nullptr || base->GetIntPins() == nullptr) {
            NextRef(f);
            return;
        }
        CPart* part = kinds.part;
        if (kinds.marker && part != nullptr) {
            StepMarker(top, *part, *ext, ref);
            return;
        }
        const CIntPinArray& ints = base->GetIntPins()->Group(0);
        const int candidate = ext->firstIntPin + f.bit;
        CIntPin* c = ext->firstIntPin >= 0 && candidate < ints.GetSize()
                         ? ints.GetElementAs(candidate)
                         : nullptr;
        NextRef(f);
        // The pin the flood came from is passed over, since it is on the wire already.
        if (c == nullptr || c == f.fromPin) return;
        CExtPin* own = base->GetExtPin(c->extPinIndex);
        if (own == nullptr) return;
        // When the bit exceeds the width of the referenced pin, the candidate belongs to a
        // neighbour, so the index is taken again from the pin's real owner. With single-bit pins
        // starting at 0 and 1, bit 1 at the first finds pin 1, whose owner gives 1 + 1 = 2,
        // outside its run, and nothing is joined.
        const int u = own->firstIntPin + f.bit;
        if (own->firstIntPin < 0 || u >= own->firstIntPin + own->width || u >= ints.GetSize())
            return;
        CIntPin* v = ints.GetElementAs(u);
        // A pin that already has a wire is left alone, so the flood neither takes it over nor
        // crosses its bus a second time.
        if (v == nullptr || v->GetWire() != nullptr) return;
        JoinWithNameCheck(v);
        if (!kinds.isBus) return;
        TBus* bus = kinds.bus;
        if (bus == nullptr) return;
        if (bus->m_plainMode != 0) {
            CrossPlainBus(*bus, ref, u, f.markers);
        } else {
            FloodFrame cross;
            cross.kind = FloodFrame::kCrossBus;
            cross.bus = bus;
            cross.pinRef = ref;
            // The cross-bus frame starts from the pin's index within the bus, not from the bit of
            // the net.
            cross.bit = u;
            m_stack.push_back(cross);
        }
    }

    static void NextRef(FloodFrame& f) {
        ++f.ref;
        f.member = -1;
    }

    // Puts the pin on the wire, and the name of the wire wins: a pin named OUT met by a wire named
    // IN becomes IN and is no longer user-named. The user is told, except when the wire is ground,
    // which takes pins over silently.
    void JoinWithNameCheck(CIntPin* v) {
        v->SetWire(m_wire);
        if (!v->nodeName.empty() && !m_wire->name.empty() &&
            !EqualsNoCase(v->nodeName, m_wire->name)) {
            if (m_wire->name != "0") {
                ShowMessage(
                    "Wiring conflict at nodes " + v->nodeName + " and " + m_wire->name + ".",
                    MsgButtons::Ok, MsgIcon::Warning);
            }
            v->userNamed = 0;
            v->nodeName = m_wire->name;
        }
        v->nodeNumber = m_wire->nodeNumber;
        m_wire->AppendNewPin(v);
    }

    // A plain bus ties each main pin to the one a main width further on. With a main width of 8,
    // pin 5 leads to pin 13 and pin 13 back to pin 5; if the tap there starts at pin 12, the flood
    // goes on at bit 1 of its vertex.
    void CrossPlainBus(TBus& bus, const PinRef& ref, int u, CCktDoc::MarkerMap* markers) {
        CExtPin* main = bus.GetExtPin(0);
        const int width = main != nullptr ? main->width : 0;
        const int partner = ref.pinIndex == 0 ? u + width : u - width;
        CIntPin* d = bus.GetIntPin(partner);
        // A partner already on a wire stops the crossing, which keeps the flood from bouncing back
        // and forth over the bus.
        if (d == nullptr || d->GetWire() != nullptr) return;
        m_wire->AppendNewPin(d);
        if (d->extPinIndex < 0) return;
        CExtPin* x = bus.GetExtPin(d->extPinIndex);
        if (x == nullptr) return;
        Push(markers, d, nullptr, partner - x->firstIntPin, x->GetVertex());
    }

    // Works in two stages kept in the frame's member cursor: the first call puts this marker's own
    // pin on the wire, the following ones visit the group's members one at a time until the list
    // is used up.
    void StepMarker(size_t top, CPart& part, CExtPin& ext, const PinRef& ref) {
        FloodFrame& f = m_stack[top];
        const int o = ext.firstIntPin + f.bit;
        const bool inRun = o >= ext.firstIntPin && o < ext.firstIntPin + ext.width;
        if (f.member < 0) {
            CIntPinArray& ints = part.GetIntPins()->Group(0);
            if (ext.firstIntPin < 0 || o >= ints.GetSize()) {
                part.AddPinForExtPin(&ext, o);
                // Tested again because the pin must really be there before it is read; if adding
                // it did not help, the reference is skipped.
                if (ext.firstIntPin < 0 || o >= ints.GetSize()) {
                    NextRef(f);
                    return;
                }
            }
            CIntPin* t = inRun ? ints.GetElementAs(o) : nullptr;
            if (t == nullptr) {
                NextRef(f);
                return;
            }
            // Unlike an ordinary pin, which takes the name of the wire, a marker gives the wire
            // its own.
            if (!t->nodeName.empty() && !EqualsNoCase(t->nodeName, m_wire->name))
                m_wire->name = t->nodeName;
            t->SetWireChecked(m_wire);
            t->nodeNumber = m_wire->nodeNumber;
            m_wire->AddPin(t);
            f.member = 0;
        }
        CMarkerGroup* group = FindGroup(f.markers, part.m_instanceName);
        if (group == nullptr || static_cast<size_t>(f.member) >= group->markers.size()) {
            NextRef(f);
            return;
        }
        auto [model, other] = group->markers[f.member++];
        const int before = other->GetIntPins()->Group(0).GetSize();
        // The other marker is widened if it has no pin at this position yet, so that a wide marker
        // can reach a narrower one of the same name.
        if (before < o + 1) other->AddPinForExtPin(other->GetExtPin(ref.pinIndex), o);
        CIntPin* h = other->GetIntPin(o);
        if (h == nullptr) return;
        // The pin count from before the widening decides the name: a marker A that had four pins
        // gives A_2 at bit 2, one that had a single pin gives plain A.
        if (before > 1) {
            h->nodeName = other->m_instanceName + "_" + std::to_string(f.bit);
        } else {
            if (std::string* text = model->MarkerNameText()) *text = other->m_instanceName;
            h->nodeName = other->m_instanceName;
        }
        m_wire->name = h->nodeName;
        CExtPin* first = other->GetExtPin(0);
        // The flood goes on from the other marker only if its pin has no wire yet. The group also
        // holds the marker the flood came from, whose pin has been dealt with already.
        if (h->GetWire() == nullptr && h->extPinIndex >= 0 && first != nullptr &&
            first->GetVertex() != nullptr) {
            CCktDoc::MarkerMap* markers = f.markers;
            Push(markers, h, nullptr, o, first->GetVertex());
        }
    }

    static CMarkerGroup* FindGroup(CCktDoc::MarkerMap* markers, const std::string& name) {
        if (markers == nullptr) return nullptr;
        auto it = markers->find(Upper(name));
        return it != markers->end() ? it->second.get() : nullptr;
    }

    // The first step turns the pin reached into its row and floods from the main side; each later
    // step follows one entry of that row, until none is left.
    void StepCrossBus(size_t top) {
        FloodFrame& f = m_stack[top];
        TBus& bus = *f.bus;
        if (f.phase == 0) {
            f.phase = 1;
            int bit = f.bit;
            if (f.pinRef.pinIndex > 0) {
                // A tap pin's position among the tap bits, counted from the
                // first pin after the main end's.
                const int position = bit - bus.m_mainBitCount;
                // With 8 main bits, pin 10 is position 2 among the tap bits. A position outside
                // the map becomes -1, which the range check below then turns away and ends the
                // frame.
                if (position < 0 || position >= static_cast<int>(bus.m_connectionMap.size())) {
                    ShowMessage("The bus doesn't have enough pins specified");
                    bit = -1;
                } else {
                    bit = bus.m_connectionMap[position];
                }
            }
            if (bit < 0 || bit >= static_cast<int>(bus.m_bitConnections.size())) {
                ShowMessage("Error in CrossBus");
                return m_stack.pop_back();
            }
            f.bit = bit;
            CIntPin* q = bus.GetIntPins()->GetBusPin(bus.m_sideFlag == 0, bit, bus.m_mainBitCount);
            // The frame stays on the stack with its phase already at 1, so the next step goes on
            // to the taps even without a main pin.
            if (q == nullptr) return;
            // When the flood came in at the main end, this can be the pin StepPinRef has just
            // joined, so it goes through AddPin rather than AppendNewPin.
            m_wire->AddPin(q);
            CExtPin* x = bus.GetExtPin(q->extPinIndex);
            if (x != nullptr) Push(&m_noMarkers, q, nullptr, bit, x->GetVertex());
            return;
        }
        const auto& taps = bus.m_bitConnections[f.bit];
        if (f.tapBit >= taps.size()) return m_stack.pop_back();
        const int b = taps[f.tapBit++];
        CIntPin* s = bus.GetIntPins()->GetBusPin(bus.m_sideFlag != 0, b, bus.m_mainBitCount);
        if (s == nullptr) return;
        // A tap pin that is already wired is not added again, yet the flood still goes on to its
        // vertex, where the slot test ends it if this wire was there before.
        if (s->GetWire() == nullptr) m_wire->AppendNewPin(s);
        CExtPin* x = bus.GetExtPin(s->extPinIndex);
        if (x == nullptr) return;
        const int bit =
            bus.GetBitOfPin(bus.m_sideFlag != 0, b + bus.m_mainBitCount, s->extPinIndex);
        Push(&m_noMarkers, s, nullptr, bit, x->GetVertex());
    }

    CCktDoc& m_doc;
    NetFloodState& m_visited;
    CWire* m_wire;
    std::vector<FloodFrame> m_stack;
    // An empty map handed to everything flooded from a cross-bus frame: a marker met there still
    // joins the wire, but finds no group and leads to no other marker.
    CCktDoc::MarkerMap m_noMarkers;
};

}  // namespace

// Floods one wire from a vertex at the given bit. The record of visited segments is not emptied
// here, so the caller clears it before each new net; a null vertex or wire does nothing.
void CCktDoc::PropagateNet(MarkerMap& markers, CIntPin* fromPin, CSegment* fromSegment,
                           NetFloodState& visited, int bit, CVertex* vertex, CWire* wire) {
    if (vertex == nullptr || wire == nullptr) return;
    FloodFrame first;
    first.markers = &markers;
    first.fromPin = fromPin;
    first.fromSegment = fromSegment;
    first.bit = bit;
    first.vertex = vertex;
    NetFlood(*this, visited, wire).Run(first);
}

// The same flood started from a bus pin instead of a vertex; here bit is the index of the pin
// within the bus.
void CCktDoc::CrossBus(TBus* bus, const PinRef& ref, int bit, CWire* wire, NetFloodState& visited) {
    if (bus == nullptr || wire == nullptr) return;
    FloodFrame first;
    first.kind = FloodFrame::kCrossBus;
    first.bus = bus;
    first.pinRef = ref;
    first.bit = bit;
    NetFlood(*this, visited, wire).Run(first);
}

// ---- naming ---------------------------------------------------------------------------

std::string CWire::ChooseNetName(CWire* wire) {
    // The flag is set again below only for a wire that comes in without a name and has a
    // user-named pin. A wire already named by its first pin or by a marker returns with the flag
    // at 0.
    wire->userNamed = 0;
    if (wire->name.empty()) {
        for (int i = 0; i < wire->GetPinCount(); ++i) {
            CIntPin* pin = wire->GetPin(i);
            if (pin == nullptr || pin->userNamed == 0) continue;
            if (wire->name.empty()) {
                wire->name = pin->nodeName;
            } else {
                auto* modelPin =
                    pin->GetPart() != nullptr
                        ? dynamic_cast<CBehPin*>(pin->GetPart()->GetModelPinFor(pin->GetIndex()))
                        : nullptr;
                // The first user-named pin gives the name, and a later one replaces it only if its
                // model pin is analog: A followed by an analog B ends as B, by any other B stays
                // A.
                if (modelPin != nullptr && modelPin->IsAnalog()) wire->name = pin->nodeName;
            }
            wire->userNamed = 1;
        }
    }
    if (!wire->name.empty()) return wire->name;
    // The previous name most pins shared; on a tie the one met first. The
    // pins keep their previous names meanwhile, so the counts point at them;
    // a net joined from many named ones looks its names up by hash instead
    // of along the list.
    thread_local std::vector<std::pair<const std::string*, int>> counts;
    thread_local std::unordered_map<std::string_view, size_t> where;
    constexpr size_t kListLimit = 16;
    // Both tables outlive the call and refer to strings held by pins, which may be gone by the
    // next one. They are emptied before anything in them is read.
    counts.clear();
    EmptySet(where);
    for (int i = 0; i < wire->GetPinCount(); ++i) {
        CIntPin* pin = wire->GetPin(i);
        if (pin == nullptr || pin->previousNodeName.empty()) continue;
        const std::string& name = pin->previousNodeName;
        // A position equal to the list's length means the name has not been met yet.
        size_t at = counts.size();
        if (counts.size() <= kListLimit) {
            for (size_t c = 0; c < counts.size(); ++c) {
                if (*counts[c].first == name) {
                    at = c;
                    break;
                }
            }
        } else if (auto it = where.find(name); it != where.end()) {
            at = it->second;
        }
        if (at < counts.size()) {
            ++counts[at].second;
            continue;
        }
        counts.emplace_back(&name, 1);
        // Up to 16 names are searched along the list. Adding the 17th enters all 17 into the hash,
        // and from then on lookups use the hash and each further name is entered as it comes.
        if (counts.size() == kListLimit + 1) {
            for (size_t c = 0; c < counts.size(); ++c) where.emplace(*counts[c].first, c);
        } else if (counts.size() > kListLimit + 1) {
            where.emplace(name, counts.size() - 1);
        }
    }
    const std::pair<const std::string*, int>* best = nullptr;
    for (const auto& c : counts) {
        // Only a strictly higher count takes over, so on a tie the earlier name stays: previous
        // names A, B, B, A give A.
        if (best == nullptr || c.second > best->second) best = &c;
    }
    return best != nullptr ? *best->first : std::string();
}

// ---- the update -------------------------------------------------------------------------

namespace {

enum StartKind { kMarkerNets, kUserNamedNets, kRemainingNets };

// Buses do not start nets; they are joined by floods that reach them. Markers have a pass of their
// own, and ground parts are left out because ConnectGroundParts has dealt with them.
bool StartsNetsOfKind(const PartKindTable::Entry& kinds, StartKind kind) {
    if (kind == kMarkerNets) return kinds.marker;
    if (kinds.isBus || kinds.marker) return false;
    return kinds.part == nullptr || !kinds.ground;
}

}  // namespace

// Floods one shared wire, numbered 0 and named 0, from each ground part. A ground part without a
// pin gives false, and UpdateWires stops there.
bool CCktDoc::ConnectGroundParts(MarkerMap& markers) {
    NetFloodState own;
    NetFloodState& visited = FloodStateOfUpdate(own);
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPart* part = kinds.part;
        if (part == nullptr || !kinds.ground) continue;
        CIntPin* pin = part->GetIntPin(0);
        if (pin == nullptr) {
            ShowMessage("Error: ground has no intPins");
            return false;
        }
        // The wire is made while the list is still empty, so the first ground part creates it and
        // the following ones reuse it.
        if (m_wires.GetSize() == 0) {
            CWire* wire = nullptr;
            NewWire(wire);
            m_groundWire = wire;
        }
        CWire* ground = m_groundWire.Get();
        if (ground == nullptr) continue;
        ground->nodeNumber = 0;
        pin->nodeNumber = 0;
        // The flood from an earlier ground part may have put this pin on the wire already.
        if (pin->GetWire() == nullptr) ground->AppendNewPin(pin);
        CExtPin* ext = part->GetExtPin(0);
        if (ext != nullptr && ext->GetVertex() != nullptr) {
            visited.Clear();
            PropagateNet(markers, pin, nullptr, visited, 0, ext->GetVertex(), ground);
            // Named after the flood, because a marker met on the way gives the wire its own name,
            // which 0 must replace.
            ground->SetName("0", false);
        }
    }
    return true;
}

void CCktDoc::ConnectGroundMarkers(MarkerMap& markers) {
    auto it = markers.find("0");
    if (it == markers.end()) return;
    // The flood may add members to no group, but copy the list all the same:
    // it must not move under the loop.
    const auto members = it->second->markers;
    NetFloodState own;
    NetFloodState& visited = FloodStateOfUpdate(own);
    for (auto [model, part] : members) {
        CIntPin* pin = part->GetIntPin(0);
        if (pin != nullptr) {
            // The pin may already be on a wire from the flood of the ground parts. It is taken off
            // and its name cleared, so that it joins afresh and does not rename the ground wire.
            LeaveWire(pin);
            pin->nodeNumber = 0;
            pin->nodeName.clear();
        }
        if (std::string* text = model->MarkerSecondNameText()) *text = "0";
        visited.Clear();
        CExtPin* ext = part->GetExtPin(0);
        CWire* ground = m_groundWire.Get();
        // With no ground wire nothing is flooded here, and the pins stay free for the marker pass
        // of StartNetsFromPins.
        if (pin != nullptr && ground != nullptr && ext != nullptr && ext->GetVertex() != nullptr)
            PropagateNet(markers, pin, nullptr, visited, 0, ext->GetVertex(), ground);
    }
}

// Gives each pin that is still without a wire a net, one kind of net per call. The first such pin
// floods the whole net, so the net's other pins are found wired and passed over.
void CCktDoc::StartNetsFromPins(MarkerMap& markers, int kindValue) {
    const auto kind = static_cast<StartKind>(kindValue);
    NetFloodState own;
    NetFloodState& visited = FloodStateOfUpdate(own);
    NetIndex ownNames;
    NetIndex& index = updateTables.names != nullptr ? *updateTables.names : ownNames;
    // Filled anew on each call, since the ground steps and the earlier passes have made wires
    // since.
    index.Clear();
    for (CElementInList* e : m_wires) {
        if (auto* wire = static_cast<CWire*>(e)) index.Add(wire);
    }
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        // Parts without a user-named pin are skipped before their kinds are even looked up.
        // Without the update's table every part is examined.
        if (kind == kUserNamedNets && updateTables.namedParts != nullptr &&
            static_cast<size_t>(p) < updateTables.namedParts->size() &&
            (*updateTables.namedParts)[static_cast<size_t>(p)] == 0)
            continue;
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPartBase* base = kinds.base;
        if (base == nullptr || !StartsNetsOfKind(kinds, kind) || base->GetIntPins() == nullptr)
            continue;
        for (int g = 0; g < 2; ++g) {
            const CExtPinArray& exts = base->GetExtPins()->Group(g);
            for (int x = 0; x < exts.GetSize(); ++x) {
                CExtPin* ext = exts.GetElementAs(x);
                if (ext == nullptr || ext->firstIntPin < 0) continue;
                for (int k = ext->firstIntPin; k < ext->firstIntPin + ext->width; ++k) {
                    CIntPin* pin = base->GetIntPins()->Group(g).GetElement(k) != nullptr
                                       ? base->GetIntPins()->Group(g).GetElementAs(k)
                                       : nullptr;
                    if (pin == nullptr || pin->GetWire() != nullptr || ext->GetVertex() == nullptr)
                        continue;
                    if (kind == kUserNamedNets && pin->userNamed == 0) continue;
                    if (kind == kRemainingNets && pin->userNamed != 0) continue;
                    CWire* wire = nullptr;
                    if (kind == kUserNamedNets) {
                        // Separate drawn nets whose pins carry the same user name, ignoring case,
                        // end up on one wire this way.
                        wire = static_cast<CWire*>(
                            m_wires.GetElement(index.FindByName(pin->nodeName)));
                    }
                    if (wire != nullptr) {
                        // Taken out of the index while the flood may still change its name and
                        // number. Left in, its own name would count as used further down and the
                        // net would be renamed to a number.
                        index.Remove(wire);
                    } else {
                        NewWire(wire);
                        // The user's name holds from the start, so a second
                        // name met on the net is reported as a conflict.
                        if (kind == kUserNamedNets) wire->name = pin->nodeName;
                    }
                    wire->AppendNewPin(pin);
                    // The search starts at the wire's index and treats its present number as
                    // taken, so the wire at index 5 gets 6 if 5 is in use and 6 is free.
                    wire->nodeNumber =
                        static_cast<int16_t>(index.NextFreeNumber(wire->GetIndex(), wire));
                    visited.Clear();
                    PropagateNet(markers, pin, nullptr, visited, k - ext->firstIntPin,
                                 ext->GetVertex(), wire);
                    std::string name = CWire::ChooseNetName(wire);
                    // A net of unnamed pins that was ground before its ground
                    // was deleted must not keep "0" from their previous
                    // names, or the deck would still tie it to the reference
                    // node. A pin the user named "0" still grounds its net.
                    bool keep = !name.empty() && !index.IsNameUsed(name) &&
                                !(kind == kRemainingNets && name == "0");
                    // On a net the user has named, the name is kept even if another wire has it;
                    // the marker pass does not make this exception.
                    if (kind != kMarkerNets && wire->userNamed != 0 && !name.empty()) keep = true;
                    if (!keep) {
                        // The wire's own name counts as taken here, as in
                        // the plain search over every wire.
                        int n = wire->GetIndex();
                        // The first free number from the wire's index on becomes the name: index 3
                        // with a net 3 already there gives 4.
                        for (;; ++n) {
                            const std::string text = std::to_string(n);
                            if (text != "0" && !index.IsNameUsed(text) &&
                                !EqualsNoCase(wire->name, text))
                                break;
                        }
                        name = std::to_string(n);
                    }
                    wire->SetName(name, false);
                    // Entered only now that name and number are final, which Remove depends on
                    // later.
                    index.Add(wire);
                }
            }
        }
    }
}

void CCktDoc::FillNetNameMap() {
    for (CElementInList* e : m_wires) {
        // Keyed in upper case so that lookup ignores case, with the spelling of the wire as the
        // value; among wires of one name the last one stays.
        if (auto* wire = static_cast<CWire*>(e)) netNameMap[Upper(wire->name)] = wire->name;
    }
}

// Compares the pins' present names with those saved at the reset, so it has to run after the
// naming passes. A different number of wires settles the question at once.
bool CCktDoc::DidNetsChange(int wiresBefore) const {
    if (m_wires.GetSize() != wiresBefore) return true;
    // The pins on wires, part by part rather than wire by wire: the node
    // numbering that follows reads the same pins in the same order, while
    // they are still at hand. Pins of width-following parts are made anew
    // by every update and do not count.
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPartBase* base = kinds.base;
        if (base == nullptr || kinds.followsWidth || base->GetIntPins() == nullptr) continue;
        for (int g = 0; g < 2; ++g) {
            for (CElementInList* e : base->GetIntPins()->Group(g)) {
                auto* pin = static_cast<CIntPin*>(e);
                if (pin == nullptr || pin->GetWire() == nullptr ||
                    pin->nodeName == pin->previousNodeName)
                    continue;
                CPartBase* owner = pin->GetPart();
                if (owner == nullptr) continue;
                if (owner == base || !FollowsNetWidth(*owner, updateTables.kinds)) return true;
            }
        }
    }
    return false;
}

bool CCktDoc::UpdateWires(bool warnNoGround, bool buildConverters, bool skipSubcktSettle) {
    if (IsSimulationRunActive()) {
        ShowMessage("Can't update wires during a simulation run for this circuit.");
        return false;
    }
    SchematicAbortFlag = false;
    netsChanged = false;
    const int wiresBefore = m_wires.GetSize();
    // The update's tables are made before the old wires go: their few large
    // blocks are then not asked for among the many small ones the update
    // frees and makes again, which the allocator would have to sort first.
    BusWidthState widths;
    widths.kinds.Build(m_parts);
    SegmentIds segmentIds;
    segmentIds.Build(m_segments);
    widths.visited.segmentIds = &segmentIds;
    widths.visited.Reserve(static_cast<size_t>(m_segments.GetSize()));
    widths.ReserveBuses(static_cast<size_t>(m_parts.GetSize()));
    widths.settledRound.assign(static_cast<size_t>(m_vertices.GetSize()), 0);
    NetFloodState netFlood;
    netFlood.kinds = &widths.kinds;
    netFlood.segmentIds = &segmentIds;
    netFlood.Reserve(static_cast<size_t>(m_segments.GetSize()));
    NetIndex names;
    names.Reserve(static_cast<size_t>(std::max(wiresBefore, m_parts.GetSize())));
    std::vector<uint8_t> namedParts;
    namedParts.reserve(static_cast<size_t>(m_parts.GetSize()));
    // Declared after the tables it points to and so destroyed before them; the thread-local
    // pointers do not outlive the locals, even on the early return.
    const UpdateTablesScope tablesScope(
        {&widths.kinds, &segmentIds, &netFlood, &names, &namedParts});
    m_wires.ReleaseAll();
    m_groundWire = nullptr;
    // Has to follow the scope above, because it fills namedParts through it.
    ResetNets();

    MarkerMap markers;
    CollectMarkers(markers);
    // Widths come before any flood: the floods find a pin by its first index plus the bit, and
    // buses and markers have no pins until these passes make them.
    SettleNetWidths(markers, widths);

    if (!SchematicAbortFlag && !ConnectGroundParts(markers)) return false;
    if (m_wires.GetSize() == 0 && IsPureAnalog() && !IsPureXRezerKind2()) {
        if (warnNoGround && !suppressNoGroundWarning)
            ShowMessage("Warning- No ground in circuit.", MsgButtons::Ok, MsgIcon::Warning);
        // Made whether or not the warning is shown: the wire without pins holds node number 0 so
        // that the naming passes count it as taken.
        CWire* wire = nullptr;
        NewWire(wire);
        wire->nodeNumber = 0;
    }
    ConnectGroundMarkers(markers);
    // Markers go first and user names second, so the unnamed nets, which pick an old name or a
    // free number, cannot take a name one of those needs.
    StartNetsFromPins(markers, kMarkerNets);
    StartNetsFromPins(markers, kUserNamedNets);
    StartNetsFromPins(markers, kRemainingNets);

    ClearCOSList();
    // Lowered once the nets stand; if a later step raises it again, the update returns false.
    wiringOutOfDate = false;
    RedrawWiringAfterUpdate();
    FillNetNameMap();
    LinkPartsAfterUpdate();
    CheckDevicePins();
    if (!skipSubcktSettle) {
        SettleSubcktConnections();
        RelinkProbingDocuments(*this);
    }
    if (buildConverters) BuildMixedSignalConverters();
    RedrawSubcktDisplays();
    netsChanged = DidNetsChange(wiresBefore);
    NumberNodes();
    if (stateDisplayOn) RebuildStateLabels();
    if (netsChanged) resultsStale = true;
    return !wiringOutOfDate;
}

// Goes after FillNetNameMap, because the labels written here replace the wire's own name wherever
// the keys are equal.
void CCktDoc::LinkPartsAfterUpdate() {
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPart* part = kinds.part;
        if (part == nullptr || !kinds.linkedAfterUpdate) continue;
        CBehavior* model = part->GetBehavior();
        const bool probe = model != nullptr && model->IsDigitalProbe();
        if (model != nullptr && (IsOutputPortPart(*part) || probe)) {
            part->BuildPinsFromWires(this);
            if (probe) {
                // Done after the pins have been built from the wires, since the reset released the
                // earlier ones along with their domain.
                for (CBehPin* pin : part->GetBehavior()->Pins()) {
                    if (pin != nullptr) pin->m_domain = kDomainDigital;
                }
            }
        }
        // Asked for again because BuildPinsFromWires has run since the first time.
        model = part->GetBehavior();
        const bool labelled =
            part->IsMarker() ||
            (model != nullptr &&
             (model->IsDigitalProbe() || (model->IsDigitalSource() && model->UsesXRezer())));
        if (labelled) {
            const CIntPinArray& ints = part->GetIntPins()->Group(0);
            for (int i = 0; i < ints.GetSize(); ++i) {
                CIntPin* pin = ints.GetElementAs(i);
                if (pin == nullptr || pin->GetWire() == nullptr) continue;
                // Points the net's name at the label of the part: P for a single pin, P_0 and P_1
                // for two.
                netNameMap[pin->nodeName] = ints.GetSize() > 1
                                                ? part->m_instanceName + "_" + std::to_string(i)
                                                : part->m_instanceName;
            }
        }
        if (part->IsPort() != 0) RefreshPortTraces(part);
        if (part->IsBus() || IsOutputPortPart(*part)) InvalidatePartAfterUpdate(part);
    }
}

// Ties each active pin's model pin to its wire in both directions. An active pin beyond the
// model's pin count ends the whole check with a message, so the parts after it are not linked.
void CCktDoc::CheckDevicePins() {
    for (int p = 0; p < m_parts.GetSize(); ++p) {
        const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
        CPart* part = kinds.part;
        if (part == nullptr || part->GetBehavior() == nullptr || kinds.isBus || kinds.outputPort)
            continue;
        CBehavior* model = part->GetBehavior();
        const CIntPinArray& ints = part->GetIntPins()->Group(0);
        for (int j = 0; j < ints.GetSize(); ++j) {
            CIntPin* pin = ints.GetElementAs(j);
            if (pin == nullptr || pin->active == 0) continue;
            if (j >= model->GetPinCount()) {
                ShowMessage("Error with device's pins");
                return;
            }
            CBehPin* modelPin = model->GetPin(j);
            if (modelPin == nullptr) continue;
            // A marker's model pins are mapped one to one, so the index is then set for each of
            // its pins; other parts keep the mapping they have.
            if (kinds.marker) modelPin->m_mapIndex = j;
            if (modelPin->m_mapIndex == j) pin->SetIndex(j);
            if (CWire* wire = pin->GetWire()) {
                modelPin->AddWire(wire);
                // The pin now lists the wire: asking again would read its
                // links once more for every pin of the circuit.
                wire->AddModelPinOneWay(modelPin);
            }
        }
    }
}

// Goes round all digital subcircuits until a full pass changes nothing, since settling one can
// affect another. There is no limit on the passes, so both calls must report false once they have
// nothing left to do.
void CCktDoc::SettleSubcktConnections() {
    for (bool changed = true; changed;) {
        changed = false;
        for (int p = 0; p < m_parts.GetSize(); ++p) {
            const PartKindTable::Entry kinds = KindsOfSlot(updateTables.kinds, m_parts, p);
            if (kinds.part == nullptr || !kinds.digitalSubckt) continue;
            if (SettleSubcktPart(kinds.part)) changed = true;
            // A separate test rather than an or with the one above, which would skip this call
            // whenever the first reports a change.
            if (SettleDigitalSubcktPart(*this, *kinds.part)) changed = true;
        }
    }
}

// A part that is both analog and digital does not rule the circuit out and counts as analog. With
// no analog part, as in an empty circuit, the answer is false.
bool CCktDoc::IsPureAnalog() const {
    bool analog = false;
    for (CElementInList* e : m_parts) {
        CPart* part = AsPart(e);
        if (part == nullptr || part->GetBehavior() == nullptr) continue;
        if (part->IsDigital() && !part->IsAnalog()) return false;
        if (part->IsAnalog()) analog = true;
    }
    return analog;
}

// One part of kind 1 only is enough for false, and so is having no part of kind 2 only; parts that
// are neither do not count.
bool CCktDoc::IsPureXRezerKind2() const {
    bool kind2 = false;
    for (CElementInList* e : m_parts) {
        CPart* part = AsPart(e);
        if (part == nullptr) continue;
        if (part->IsXRezerKind1Only()) return false;
        if (part->IsXRezerKind2Only()) kind2 = true;
    }
    return kind2;
}
