/*
 * Keeps a growing list of integers with a 16-bit count and archives it as that count followed by
 * one 16-bit word per entry.
 */
#include "model/IndexList.h"

#include <string>

Z9_IMPLEMENT_SERIAL(TIndexList, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPinIDList, TIndexList, 0x80000003u)

void TIndexList::InitStorage() {
    m_entries.clear();
    m_count = 0;
}

void TIndexList::Add(int32_t entry) {
    m_entries.push_back(entry);
    m_count = static_cast<int16_t>(m_entries.size());
}

void TIndexList::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteShort(m_count);
        for (int i = 0; i < m_count; ++i) {
            ar.WriteWord(static_cast<uint16_t>(m_entries[static_cast<size_t>(i)]));
        }
        return;
    }
    const int16_t count = ar.ReadShort();
    // A negative count cannot come from a list we wrote: the file is damaged.
    if (count < 0) ar.Fail("TIndexList count " + std::to_string(count));
    // The entries gather in a local vector, so a read that throws leaves the old list and count
    // untouched. Words come back sign-extended: -1 is written as 0xFFFF and read as -1.
    std::vector<int32_t> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) entries.push_back(ar.ReadShort());
    m_entries = std::move(entries);
    m_count = count;
}
