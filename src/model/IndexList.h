#pragma once
// Two small lists of 32-bit entries with a signed 16-bit count, archived by
// class name inside older records.
#include <cstdint>
#include <vector>

#include "platform/Archive.h"

class TIndexList : public Persistent {
    Z9_DECLARE_SERIAL(TIndexList)
public:
    TIndexList() { InitStorage(); }
    void InitStorage();
    void Serialize(Archive& ar) override;

    int16_t GetCount() const { return m_count; }
    int32_t GetAt(int i) const { return m_entries.at(static_cast<size_t>(i)); }
    void Add(int32_t entry);

protected:
    std::vector<int32_t> m_entries;
    int16_t m_count = 0;
};

class CPinIDList : public TIndexList {
    Z9_DECLARE_SERIAL(CPinIDList)
public:
    void Clear() { InitStorage(); }
    // The list carries nothing in the archive.
    void Serialize(Archive& ar) override {}
};
