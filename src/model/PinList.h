#pragma once
// The two pin holders of a part: internal pins and external pins, each in
// two groups. Every pin in current use is in group 0; group 1 serves older
// files.
#include "model/MyObArray.h"
#include "platform/RecycledBlocks.h"

class CIntPin;
class CExtPin;

using CIntPinArray = CTypedObArray<CIntPin>;
using CExtPinArray = CTypedObArray<CExtPin>;

class CIntPins : public Persistent {
    Z9_DECLARE_SERIAL(CIntPins)
public:
    Z9_RECYCLED_ALLOCATION(CIntPins)
    CIntPins();
    CIntPins(const CIntPins&) = delete;
    CIntPins& operator=(const CIntPins&) = delete;
    ~CIntPins() override;

    // Group 0 then group 1, each as an element-array record.
    void Serialize(Archive& ar) override;
    // A new holder with clones of every pin at the same slots, the same
    // counters and the same holes.
    CIntPins* Clone() const;
    void ReleaseAll();

    CIntPinArray& Group(int g) { return g == 0 ? m_groups[0] : m_groups[1]; }
    const CIntPinArray& Group(int g) const { return g == 0 ? m_groups[0] : m_groups[1]; }
    // The group-0 pin at index + base, or at index when offsetFlag is clear.
    CIntPin* GetBusPin(bool offsetFlag, int index, int base) const;

private:
    CIntPinArray m_groups[2];
};

class CExtPins : public Persistent {
    Z9_DECLARE_SERIAL(CExtPins)
public:
    Z9_RECYCLED_ALLOCATION(CExtPins)
    CExtPins();
    CExtPins(const CExtPins&) = delete;
    CExtPins& operator=(const CExtPins&) = delete;
    ~CExtPins() override;

    void Serialize(Archive& ar) override;
    CExtPins* Clone() const;

    CExtPinArray& Group(int g) { return g == 0 ? m_groups[0] : m_groups[1]; }
    const CExtPinArray& Group(int g) const { return g == 0 ? m_groups[0] : m_groups[1]; }
    // The group-0 pin at index + offset (offset 1 for side, else the last
    // index), or at index when useOffset is clear.
    CExtPin* GetBusEndPin(bool side, bool useOffset, int index) const;

private:
    CExtPinArray m_groups[2];
};
