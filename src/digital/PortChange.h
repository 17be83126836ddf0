#pragma once
// One recorded value of a digital trace, and the reference-counted,
// time-ordered history list that traces, their copies and the graphs
// showing them share.
//
// A long run records millions of changes, so the history does not keep
// them as objects: each is packed into 16 bytes (its time, its level, its
// strength and flags, and which trace it belongs to) in blocks of
// contiguous storage. A change that does not fit (a level beyond 32 bits,
// an odd strength or flag) keeps its full fields in a side table. Readers
// see `CPortChange` values: an iterator holds the change it points at, so
// what `*it` gives lives as long as the iterator and until it moves.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/Archive.h"

class TDigitalSignal;

class CPortChange : public Persistent {
    Z9_DECLARE_SERIAL(CPortChange)
public:
    CPortChange() = default;
    CPortChange(const CPortChange& other) = default;
    CPortChange& operator=(const CPortChange&) = default;

    // Clears `drives`; the caller sets it afterwards.
    void Set(int64_t time, TDigitalSignal* trace, int64_t value, int32_t inverted,
             int32_t strength);
    // The low 32 bits of time, the strength, the low 32 bits of value; read
    // back sign-extended.
    void Serialize(Archive& ar) override;
    // A history keeps a change's fields, not the object read: the load holds
    // it, so that letting it go makes any later reference to it an error.
    bool HoldForLoad() override { return true; }

    int32_t inverted = 0;
    int32_t drives = 0;
    int32_t strength = 0;
    TDigitalSignal* trace = nullptr;
    int64_t time = -1;
    int64_t value = -1;
};

class CPortChangeList {
public:
    // A change as an entry of the list hands it out: `->` and `*` reach it,
    // `get()` gives its address, which lives as long as this holder.
    class Entry {
    public:
        Entry() = default;
        explicit Entry(const CPortChange& change) : m_change(change) {}
        const CPortChange* operator->() const { return &m_change; }
        const CPortChange& operator*() const { return m_change; }
        const CPortChange* get() const { return &m_change; }

    private:
        friend class CPortChangeList;
        CPortChange m_change;
    };

    // The list's changes, first to last, as a range. An iterator past the
    // last change stays there when changes are appended, as one of a linked
    // list does; an iterator on a change moves on to appended ones.
    class Entries {
    public:
        class const_iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;

            const_iterator() = default;
            const_iterator(const const_iterator& other)
                : m_list(other.m_list), m_index(other.m_index) {}
            const_iterator& operator=(const const_iterator& other) {
                m_list = other.m_list;
                m_index = other.m_index;
                m_loaded = kNone;
                return *this;
            }

            reference operator*() const;
            pointer operator->() const { return &**this; }
            Entry operator[](difference_type n) const { return *(*this + n); }

            const_iterator& operator++() { return *this += 1; }
            const_iterator operator++(int) {
                const_iterator was(*this);
                ++*this;
                return was;
            }
            const_iterator& operator--() { return *this -= 1; }
            const_iterator operator--(int) {
                const_iterator was(*this);
                --*this;
                return was;
            }
            const_iterator& operator+=(difference_type n);
            const_iterator& operator-=(difference_type n) { return *this += -n; }
            friend const_iterator operator+(const_iterator it, difference_type n) {
                return it += n;
            }
            friend const_iterator operator+(difference_type n, const_iterator it) {
                return it += n;
            }
            friend const_iterator operator-(const_iterator it, difference_type n) {
                return it -= n;
            }
            friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
                return static_cast<difference_type>(a.Position()) -
                       static_cast<difference_type>(b.Position());
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) {
                return a.m_list == b.m_list && a.m_index == b.m_index;
            }
            friend bool operator<(const const_iterator& a, const const_iterator& b) {
                return a.Position() < b.Position();
            }
            friend bool operator>(const const_iterator& a, const const_iterator& b) {
                return b < a;
            }
            friend bool operator<=(const const_iterator& a, const const_iterator& b) {
                return !(b < a);
            }
            friend bool operator>=(const const_iterator& a, const const_iterator& b) {
                return !(a < b);
            }

            // The change's place in the list; the list's count past the end.
            size_t Position() const;

        private:
            friend class Entries;
            static constexpr size_t kEnd = SIZE_MAX;
            static constexpr size_t kNone = SIZE_MAX;
            const_iterator(const CPortChangeList* list, size_t index)
                : m_list(list), m_index(index) {}

            const CPortChangeList* m_list = nullptr;
            size_t m_index = kEnd;
            // The change last read, and where from.
            mutable Entry m_entry;
            mutable size_t m_loaded = kNone;
        };
        using iterator = const_iterator;

        explicit Entries(const CPortChangeList& list) : m_list(&list) {}
        const_iterator begin() const;
        const_iterator end() const { return const_iterator(m_list, const_iterator::kEnd); }
        size_t size() const;
        bool empty() const { return size() == 0; }
        Entry front() const;
        Entry back() const;

    private:
        const CPortChangeList* m_list;
    };

    CPortChangeList() = default;
    CPortChangeList(const CPortChangeList&) = delete;
    CPortChangeList& operator=(const CPortChangeList&) = delete;
    ~CPortChangeList() = default;

    // A creator calls AddRef once; the last Release destroys the list with
    // its changes.
    void AddRef() { ++m_refCount; }
    void Release();
    int16_t GetRefCount() const { return m_refCount; }

    bool IsEmpty() const { return m_count == 0; }
    int GetCount() const { return static_cast<int>(m_count); }
    size_t Size() const { return m_count; }
    Entries GetEntries() const { return Entries(*this); }
    // The change at a place (below the count).
    CPortChange At(size_t index) const;
    int64_t TimeAt(size_t index) const { return Record(index).time; }
    // Whether the change at a place is an edge: it and the change before it
    // are known levels at full strength, one of them 0 and the other not.
    // A single-bit trace's run of edges draws the same two transitions
    // over and over, so a picture of millions of them reads only where
    // runs of edges end.
    bool IsEdgeAt(size_t index) const {
        return (m_nonEdges[index >> 6] & (uint64_t{1} << (index & 63))) == 0;
    }
    // The first change in [from, to) that is not an edge; `to` when there is
    // none. Runs of edges are passed over a block at a time.
    size_t NextNonEdge(size_t from, size_t to) const;
    // The first and the last change, null when there is none; each stays as
    // it was read until the next call of the same kind.
    const CPortChange* GetHead() const;
    const CPortChange* GetTail() const;
    // For a change known to be the newest. Takes ownership.
    void AddTail(CPortChange* change);
    // The same without a change object.
    void Append(int64_t time, TDigitalSignal* trace, int64_t value, int32_t inverted,
                int32_t strength, int32_t drives);
    void DeleteAll();

    // Appends a copy of every entry to the target, first to last.
    void CopyEntriesTo(CPortChangeList& target) const;
    // Time-ordered insertion; every entry of the same trace at the change's
    // time or later takes its value and strength. Takes ownership.
    void InsertChange(CPortChange* change);
    // Time-ordered insertion that merges with the latest change of the same
    // trace at the same or a later time (and drops that trace's other later
    // entries); the change is deleted when merged. Takes ownership.
    void MergeChange(CPortChange* change);

    // The heap bytes the list holds for its changes.
    size_t StorageBytes() const;

private:
    // 16 bytes: the time in full, the level when it fits 32 bits (else the
    // index of the change's full fields), the strength, the flags and the
    // trace's place in the list's table of traces.
    struct Packed {
        int64_t time;
        int32_t value;
        uint8_t strength;
        uint8_t flags;
        uint8_t traceSlot;
        uint8_t spare;
    };
    static_assert(sizeof(Packed) == 16);
    struct Wide {
        int64_t value;
        int32_t inverted;
        int32_t drives;
        int32_t strength;
        TDigitalSignal* trace;
    };
    static constexpr uint8_t kDrives = 0x01;
    static constexpr uint8_t kInverted = 0x02;
    static constexpr uint8_t kWide = 0x04;
    // Blocks of 4096 changes (64 KiB); the first grows to that size.
    static constexpr size_t kBlockBits = 12;
    static constexpr size_t kBlockSize = size_t{1} << kBlockBits;

    Packed& Record(size_t index) { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    const Packed& Record(size_t index) const {
        return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)];
    }
    Packed Pack(const CPortChange& change);
    CPortChange Unpack(const Packed& packed) const;
    void PushRecord(const Packed& packed);
    void InsertAt(size_t index, const CPortChange& change);
    void EraseAt(size_t index);
    void Overwrite(size_t index, int64_t value, int32_t strength);
    // A known level at full strength: the level's sign (1 for 0, 2 for
    // another), else 0.
    int StrongLevelAt(size_t index) const;
    // The edge marks of the changes in [from, to) worked out again.
    void MarkEdges(size_t from, size_t to);
    void MarkNonEdge(size_t index, bool nonEdge);

    std::vector<std::vector<Packed>> m_blocks;
    size_t m_count = 0;
    std::vector<Wide> m_wide;
    std::vector<TDigitalSignal*> m_traces;
    // One bit a change, set for a change that is not an edge, and how many
    // are set in each block.
    std::vector<uint64_t> m_nonEdges;
    std::vector<uint32_t> m_nonEdgesInBlock;
    mutable std::unique_ptr<CPortChange> m_head;
    mutable std::unique_ptr<CPortChange> m_tail;
    int16_t m_refCount = 0;
};
