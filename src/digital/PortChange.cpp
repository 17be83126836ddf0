#include "digital/PortChange.h"

Z9_IMPLEMENT_SERIAL(CPortChange, Persistent, 0x80000000u)

void CPortChange::Set(int64_t t, TDigitalSignal* owner, int64_t v, int32_t inv, int32_t s) {
    time = t;
    trace = owner;
    value = v;
    inverted = inv;
    strength = s;
    drives = 0;
}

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

void CPortChangeList::Release() {
    if (m_refCount > 1) {
        --m_refCount;
        return;
    }
    delete this;
}

void CPortChangeList::CopyEntriesTo(CPortChangeList& target) const {
    for (const auto& entry : m_entries)
        target.m_entries.push_back(std::make_unique<CPortChange>(*entry));
}

void CPortChangeList::InsertChange(CPortChange* change) {
    std::unique_ptr<CPortChange> owned(change);
    auto it = m_entries.end();
    while (it != m_entries.begin()) {
        CPortChange& queued = **std::prev(it);
        if (change->time > queued.time) break;
        if (queued.trace == change->trace) {
            queued.value = change->value;
            queued.strength = change->strength;
        }
        --it;
    }
    m_entries.insert(it, std::move(owned));
}

void CPortChangeList::MergeChange(CPortChange* change) {
    std::unique_ptr<CPortChange> owned(change);
    bool merged = false;
    auto it = m_entries.end();
    while (it != m_entries.begin()) {
        auto queued = std::prev(it);
        if (change->time > (*queued)->time) break;
        if ((*queued)->trace == change->trace) {
            if (!merged) {
                (*queued)->value = change->value;
                (*queued)->strength = change->strength;
                merged = true;
            } else {
                // `it` stays valid: it does not point at the erased entry.
                m_entries.erase(queued);
                continue;
            }
        }
        it = queued;
    }
    if (!merged) m_entries.insert(it, std::move(owned));
}
