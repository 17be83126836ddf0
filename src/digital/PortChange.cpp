/*
 * Keeps a time-ordered history of recorded changes in packed form, along with marks that tell
 * which of them are edges. Adding goes through Pack, which may extend the trace or wide table, and
 * then PushRecord, which stores and marks the record; reading goes back through Record and Unpack
 * and hands out copies. Insertions, removals and overwrites alter records in place and must then
 * have the marks worked out again from the first place touched. Records refer to m_traces and
 * m_wide by index, so rows of those tables are not removed while records remain.
 */
#include "digital/PortChange.h"

#include <algorithm>
#include <bit>

Z9_IMPLEMENT_SERIAL(CPortChange, Persistent, 0x80000000u)

void CPortChange::Set(int64_t t, TDigitalSignal* owner, int64_t v, int32_t inv, int32_t s) {
    time = t;
    trace = owner;
    value = v;
    inverted = inv;
    strength = s;
    drives = 0;
}

// Trace, inverted and drives are not in the archive, so a read leaves those three fields as they
// were.
void CPortChange::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteLong(static_cast<int32_t>(time));
        ar.WriteLong(strength);
        ar.WriteLong(static_cast<int32_t>(value));
    } else {
        time = ar.ReadLong();
        strength = ar.ReadLong();
        value = ar.ReadLong();
    }
}

// ---- the range -------------------------------------------------------------------------

size_t CPortChangeList::Entries::const_iterator::Position() const {
    if (m_index != kEnd) return m_index;
    return m_list != nullptr ? m_list->m_count : 0;
}

CPortChangeList::Entries::const_iterator::reference
CPortChangeList::Entries::const_iterator::operator*() const {
    // The change is unpacked once per place. While the iterator stays there, an overwrite of that
    // change in the list does not show in the copy it holds.
    if (m_loaded != m_index) {
        m_entry.m_change = m_list->At(m_index);
        m_loaded = m_index;
    }
    return m_entry;
}

CPortChangeList::Entries::const_iterator& CPortChangeList::Entries::const_iterator::operator+=(
    difference_type n) {
    const auto at = static_cast<difference_type>(Position()) + n;
    const size_t count = m_list != nullptr ? m_list->m_count : 0;
    // Reaching or passing the count gives kEnd rather than the number, so the result equals end(),
    // which is compared by m_index. With 3 changes, 2 + 1 gives kEnd.
    m_index = at >= static_cast<difference_type>(count) ? kEnd : static_cast<size_t>(at);
    return *this;
}

CPortChangeList::Entries::const_iterator CPortChangeList::Entries::begin() const {
    return const_iterator(m_list, m_list->m_count == 0 ? const_iterator::kEnd : 0);
}

size_t CPortChangeList::Entries::size() const { return m_list->m_count; }

CPortChangeList::Entry CPortChangeList::Entries::front() const { return Entry(m_list->At(0)); }

CPortChangeList::Entry CPortChangeList::Entries::back() const {
    return Entry(m_list->At(m_list->m_count - 1));
}

// ---- packing ---------------------------------------------------------------------------

CPortChangeList::Packed CPortChangeList::Pack(const CPortChange& change) {
    Packed packed{change.time, 0, 0, 0, 0, 0};
    // The trace's slot; the last one is looked at first, as a history
    // nearly always records one trace.
    size_t slot = m_traces.size();
    if (!m_traces.empty() && m_traces.back() == change.trace) {
        slot = m_traces.size() - 1;
    } else {
        const auto found = std::find(m_traces.begin(), m_traces.end(), change.trace);
        slot = static_cast<size_t>(found - m_traces.begin());
        // The table stops at 255 traces, so slots 0 to 254 fit a byte. For a further trace the
        // slot equals the table's size, which fails the first test below and sends the change to
        // the wide table.
        if (found == m_traces.end() && m_traces.size() < 0xFF) m_traces.push_back(change.trace);
    }
    const bool fits = slot < m_traces.size() &&
                      change.value == static_cast<int32_t>(change.value) && change.strength >= 0 &&
                      change.strength <= 0xFF && (change.drives == 0 || change.drives == 1) &&
                      (change.inverted == 0 || change.inverted == 1);
    if (!fits) {
        packed.flags = kWide;
        // A wide record's value is the index of its row in m_wide, so rows must keep their places.
        // The time stays in the record, which lets TimeAt read both forms alike.
        packed.value = static_cast<int32_t>(m_wide.size());
        m_wide.push_back(
            {change.value, change.inverted, change.drives, change.strength, change.trace});
        return packed;
    }
    packed.value = static_cast<int32_t>(change.value);
    packed.strength = static_cast<uint8_t>(change.strength);
    packed.traceSlot = static_cast<uint8_t>(slot);
    if (change.drives != 0) packed.flags |= kDrives;
    if (change.inverted != 0) packed.flags |= kInverted;
    return packed;
}

CPortChange CPortChangeList::Unpack(const Packed& packed) const {
    CPortChange change;
    change.time = packed.time;
    if ((packed.flags & kWide) != 0) {
        const Wide& wide = m_wide[static_cast<size_t>(packed.value)];
        change.value = wide.value;
        change.inverted = wide.inverted;
        change.drives = wide.drives;
        change.strength = wide.strength;
        change.trace = wide.trace;
        return change;
    }
    change.value = packed.value;
    change.strength = packed.strength;
    change.drives = (packed.flags & kDrives) != 0 ? 1 : 0;
    change.inverted = (packed.flags & kInverted) != 0 ? 1 : 0;
    change.trace = m_traces[packed.traceSlot];
    return change;
}

// ---- storage ---------------------------------------------------------------------------

void CPortChangeList::PushRecord(const Packed& packed) {
    // A new block is begun only when the last one is full, so all blocks but the last hold 4096
    // records. Record relies on this: index 5000 is block 1, place 904.
    if (m_blocks.empty() || m_blocks.back().size() == kBlockSize) {
        m_blocks.emplace_back();
        // Later blocks are made whole at once; the first grows with its
        // trace, so a trace of a few changes stays small.
        if (m_blocks.size() > 1) m_blocks.back().reserve(kBlockSize);
    }
    m_blocks.back().push_back(packed);
    ++m_count;
    MarkEdges(m_count - 1, m_count);
}

CPortChange CPortChangeList::At(size_t index) const { return Unpack(Record(index)); }

const CPortChange* CPortChangeList::GetHead() const {
    if (m_count == 0) return nullptr;
    m_head = std::make_unique<CPortChange>(At(0));
    return m_head.get();
}

const CPortChange* CPortChangeList::GetTail() const {
    if (m_count == 0) return nullptr;
    m_tail = std::make_unique<CPortChange>(At(m_count - 1));
    return m_tail.get();
}

void CPortChangeList::AddTail(CPortChange* change) {
    const std::unique_ptr<CPortChange> owned(change);
    PushRecord(Pack(*change));
}

void CPortChangeList::Append(int64_t time, TDigitalSignal* trace, int64_t value, int32_t inverted,
                             int32_t strength, int32_t drives) {
    CPortChange change;
    change.Set(time, trace, value, inverted, strength);
    change.drives = drives;
    PushRecord(Pack(change));
}

void CPortChangeList::DeleteAll() {
    m_blocks.clear();
    m_count = 0;
    m_wide.clear();
    m_traces.clear();
    m_nonEdges.clear();
    m_nonEdgesInBlock.clear();
}

// ---- edges ---------------------------------------------------------------------------------

int CPortChangeList::StrongLevelAt(size_t index) const {
    const Packed& packed = Record(index);
    int64_t value = packed.value;
    int strength = packed.strength;
    if ((packed.flags & kWide) != 0) {
        const Wide& wide = m_wide[static_cast<size_t>(packed.value)];
        value = wide.value;
        strength = wide.strength;
    }
    if (value < 0 || strength != 3) return 0;
    return value == 0 ? 1 : 2;
}

void CPortChangeList::MarkNonEdge(size_t index, bool nonEdge) {
    const size_t word = index >> 6;
    if (word >= m_nonEdges.size()) m_nonEdges.resize(word + 1, 0);
    const size_t block = index >> kBlockBits;
    if (block >= m_nonEdgesInBlock.size()) m_nonEdgesInBlock.resize(block + 1, 0);
    const uint64_t bit = uint64_t{1} << (index & 63);
    // A bit that already has the wanted value is left alone; otherwise marking a change twice
    // would count it twice in its block.
    if (((m_nonEdges[word] & bit) != 0) == nonEdge) return;
    m_nonEdges[word] ^= bit;
    if (nonEdge)
        ++m_nonEdgesInBlock[block];
    else
        --m_nonEdgesInBlock[block];
}

void CPortChangeList::MarkEdges(size_t from, size_t to) {
    // The first change has none before it, so before is 0 and it is never an edge. Full-strength
    // levels 0, 1, 1, 0 are marked non-edge, edge, non-edge, edge.
    int before = from > 0 && from <= m_count ? StrongLevelAt(from - 1) : 0;
    for (size_t i = from; i < to; ++i) {
        const int level = StrongLevelAt(i);
        MarkNonEdge(i, level == 0 || before == 0 || level == before);
        before = level;
    }
}

size_t CPortChangeList::NextNonEdge(size_t from, size_t to) const {
    to = std::min(to, m_count);
    size_t i = from;
    while (i < to) {
        const size_t block = i >> kBlockBits;
        // A count of 0 lets the whole block be passed without reading its bits: from 5000 in block
        // 1 the search goes on at 8192.
        if (m_nonEdgesInBlock[block] == 0) {
            i = (block + 1) << kBlockBits;
            continue;
        }
        const size_t word = i >> 6;
        // Bits below i are masked off. The lowest one left may still lie at or beyond to, hence
        // the min.
        const uint64_t bits = m_nonEdges[word] & (~uint64_t{0} << (i & 63));
        if (bits != 0)
            return std::min(to, (word << 6) + static_cast<size_t>(std::countr_zero(bits)));
        i = (word + 1) << 6;
    }
    return to;
}

size_t CPortChangeList::StorageBytes() const {
    size_t bytes = m_blocks.capacity() * sizeof(std::vector<Packed>);
    for (const auto& block : m_blocks) bytes += block.capacity() * sizeof(Packed);
    return bytes + m_wide.capacity() * sizeof(Wide) +
           m_traces.capacity() * sizeof(TDigitalSignal*) +
           m_nonEdges.capacity() * sizeof(uint64_t) +
           m_nonEdgesInBlock.capacity() * sizeof(uint32_t);
}

void CPortChangeList::InsertAt(size_t index, const CPortChange& change) {
    const Packed packed = Pack(change);
    if (index == m_count) {
        PushRecord(packed);
        return;
    }
    // The last record is stored a second time to make room, then the others move up from the back,
    // so none is overwritten before it has moved.
    const Packed last = Record(m_count - 1);
    PushRecord(last);
    for (size_t i = m_count - 2; i > index; --i) Record(i) = Record(i - 1);
    Record(index) = packed;
    MarkEdges(index, m_count);
}

void CPortChangeList::EraseAt(size_t index) {
    for (size_t i = index; i + 1 < m_count; ++i) Record(i) = Record(i + 1);
    // The last place is about to fall away, so its mark is cleared first; otherwise the block's
    // count would include a change that is gone.
    MarkNonEdge(m_count - 1, false);
    m_blocks.back().pop_back();
    if (m_blocks.back().empty()) m_blocks.pop_back();
    --m_count;
    MarkEdges(index, m_count);
}

void CPortChangeList::Overwrite(size_t index, int64_t value, int32_t strength) {
    CPortChange change = At(index);
    change.value = value;
    change.strength = strength;
    Packed& packed = Record(index);
    if ((packed.flags & kWide) != 0) {
        // Its full fields stay where they are.
        Wide& wide = m_wide[static_cast<size_t>(packed.value)];
        wide.value = value;
        wide.strength = strength;
    } else {
        packed = Pack(change);
    }
    // The change after it is marked again too, because its mark compares it with this one.
    MarkEdges(index, std::min(m_count, index + 2));
}

// ---- the list's operations -----------------------------------------------------------------

void CPortChangeList::Release() {
    if (m_refCount > 1) {
        --m_refCount;
        return;
    }
    delete this;
}

void CPortChangeList::CopyEntriesTo(CPortChangeList& target) const {
    // Records cannot be copied as they are: slots and rows are indices into this list's own
    // tables, so each change is unpacked and packed anew for the target.
    for (size_t i = 0; i < m_count; ++i) target.PushRecord(target.Pack(At(i)));
}

// Walks back from the newest change to one earlier than the new time, so among equal times the new
// change goes in front. With times 10, 20, 30 a change at 20 lands at index 1, before the old 20.
void CPortChangeList::InsertChange(CPortChange* change) {
    const std::unique_ptr<CPortChange> owned(change);
    size_t at = m_count;
    while (at > 0) {
        const CPortChange queued = At(at - 1);
        if (change->time > queued.time) break;
        if (queued.trace == change->trace) Overwrite(at - 1, change->value, change->strength);
        --at;
    }
    InsertAt(at, *change);
}

// Walks back like InsertChange, but the first entry of the trace met, the latest one, takes the
// value and strength and keeps its own time. Times 10, 20, 30 of one trace merged with a change at
// 15 leave 10 and 30, the 20 being erased.
void CPortChangeList::MergeChange(CPortChange* change) {
    const std::unique_ptr<CPortChange> owned(change);
    bool merged = false;
    size_t at = m_count;
    while (at > 0) {
        const size_t queuedAt = at - 1;
        const CPortChange queued = At(queuedAt);
        if (change->time > queued.time) break;
        if (queued.trace == change->trace) {
            if (!merged) {
                Overwrite(queuedAt, change->value, change->strength);
                merged = true;
            } else {
                // The entries after it move down by one: the one that
                // followed it now has its place.
                EraseAt(queuedAt);
                at = queuedAt;
                continue;
            }
        }
        at = queuedAt;
    }
    if (!merged) InsertAt(at, *change);
}
