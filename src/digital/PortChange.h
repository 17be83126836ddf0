#pragma once
// One recorded value of a digital trace, and the reference-counted,
// time-ordered history list that traces, their copies and the graphs
// showing them share.
#include <cstdint>
#include <list>
#include <memory>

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

    int32_t inverted = 0;
    int32_t drives = 0;
    int32_t strength = 0;
    TDigitalSignal* trace = nullptr;
    int64_t time = -1;
    int64_t value = -1;
};

class CPortChangeList {
public:
    using Entries = std::list<std::unique_ptr<CPortChange>>;

    CPortChangeList() = default;
    CPortChangeList(const CPortChangeList&) = delete;
    CPortChangeList& operator=(const CPortChangeList&) = delete;
    ~CPortChangeList() = default;

    // A creator calls AddRef once; the last Release destroys the list with
    // its changes.
    void AddRef() { ++m_refCount; }
    void Release();
    int16_t GetRefCount() const { return m_refCount; }

    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const Entries& GetEntries() const { return m_entries; }
    CPortChange* GetHead() const { return m_entries.empty() ? nullptr : m_entries.front().get(); }
    CPortChange* GetTail() const { return m_entries.empty() ? nullptr : m_entries.back().get(); }
    // For a change known to be the newest.
    void AddTail(CPortChange* change) { m_entries.emplace_back(change); }
    void DeleteAll() { m_entries.clear(); }

    // Appends a copy of every entry to the target, first to last.
    void CopyEntriesTo(CPortChangeList& target) const;
    // Time-ordered insertion; every entry of the same trace at the change's
    // time or later takes its value and strength. Takes ownership.
    void InsertChange(CPortChange* change);
    // Time-ordered insertion that merges with the latest change of the same
    // trace at the same or a later time (and drops that trace's other later
    // entries); the change is deleted when merged. Takes ownership.
    void MergeChange(CPortChange* change);

private:
    Entries m_entries;
    int16_t m_refCount = 0;
};
