/*
 * Stores, copies and looks up the pins of a part in two holders that work alike. Serialize passes
 * group 0 and then group 1, so that order is part of the stored format. Clone sends each group
 * through CloneGroup and leaves the new holder to its caller, while the bus lookups use group 0
 * alone.
 */
#include "model/PinList.h"

#include "model/ExtPin.h"
#include "model/IntPin.h"

Z9_IMPLEMENT_SERIAL(CIntPins, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CExtPins, Persistent, 0x80000003u)

namespace {

// Copies counters and clones every pin into the same slot, each told its index.
void CloneGroup(const CMyObArray& from, CMyObArray& to) {
    // Sizing comes first so that slot i exists when SetAt fills it; a null source slot stays a
    // hole.
    to.SetSize(from.GetSize());
    to.SetSizeMark(from.GetSizeMark());
    to.SetLiveCount(from.GetLiveCount());
    for (int i = 0; i < from.GetSize(); ++i) {
        CElementInList* pin = from.GetAt(i);
        if (pin == nullptr) continue;
        CElementInList* copy = pin->Clone();
        // Index and slot agree in the copy, whatever index the source pin held.
        copy->SetIndex(i);
        to.SetAt(i, copy);
    }
}

}  // namespace

// The typed groups refuse a slot of another class while reading: it would
// be handed out as a pin later.
CIntPins::CIntPins() = default;

CIntPins::~CIntPins() { ReleaseAll(); }

void CIntPins::Serialize(Archive& ar) {
    m_groups[0].Serialize(ar);
    m_groups[1].Serialize(ar);
}

CIntPins* CIntPins::Clone() const {
    auto* copy = new CIntPins;
    for (int g = 0; g < 2; ++g) CloneGroup(m_groups[g], copy->m_groups[g]);
    return copy;
}

void CIntPins::ReleaseAll() {
    for (auto& group : m_groups) {
        group.ReleaseAll();
        group.ResetCounters();
    }
}

CIntPin* CIntPins::GetBusPin(bool offsetFlag, int index, int base) const {
    return m_groups[0].GetElementAs(offsetFlag ? index + base : index);
}

CExtPins::CExtPins() = default;

CExtPins::~CExtPins() = default;

void CExtPins::Serialize(Archive& ar) {
    m_groups[0].Serialize(ar);
    m_groups[1].Serialize(ar);
}

CExtPins* CExtPins::Clone() const {
    auto* copy = new CExtPins;
    for (int g = 0; g < 2; ++g) CloneGroup(m_groups[g], copy->m_groups[g]);
    return copy;
}

// In a group of 9 slots the offset is 1 with side set, else 8, so index 0 reaches slot 1 or slot
// 8.
CExtPin* CExtPins::GetBusEndPin(bool side, bool useOffset, int index) const {
    const int offset = side ? 1 : m_groups[0].GetSize() - 1;
    return m_groups[0].GetElementAs(useOffset ? index + offset : index);
}
