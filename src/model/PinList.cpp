#include "model/PinList.h"

#include "model/ExtPin.h"
#include "model/IntPin.h"

Z9_IMPLEMENT_SERIAL(CIntPins, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CExtPins, Persistent, 0x80000003u)

namespace {

// Copies counters and clones every pin into the same slot, each told its index.
void CloneGroup(const CMyObArray& from, CMyObArray& to) {
    to.SetSize(from.GetSize());
    to.SetSizeMark(from.GetSizeMark());
    to.SetLiveCount(from.GetLiveCount());
    for (int i = 0; i < from.GetSize(); ++i) {
        CElementInList* pin = from.GetAt(i);
        if (pin == nullptr) continue;
        CElementInList* copy = pin->Clone();
        copy->SetIndex(i);
        to.SetAt(i, copy);
    }
}

}  // namespace

CIntPins::~CIntPins() { ReleaseAll(); }

// A slot of another class would be handed out as a pin later: refuse it here.
// After loading both groups: every slot must hold a pin of the holder's
// kind, and no pin may sit in both groups (it would be released twice).
static void CheckGroups(Archive& ar, CMyObArray* groups, const ClassRecord* expected) {
    for (int i = 0; i < groups[1].GetSize(); ++i) {
        CElementInList* e = groups[1].GetAt(i);
        if (e != nullptr && groups[0].FindElement(e) >= 0) {
            groups[1].SetAt(i, nullptr);
            ar.Fail("pin held by both pin groups");
        }
    }
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : groups[g]) {
            if (e != nullptr && !e->IsKindOf(expected)) {
                ar.Fail(std::string("pin group holds a ") + e->GetClassRecord()->name);
            }
        }
    }
}

void CIntPins::Serialize(Archive& ar) {
    m_groups[0].Serialize(ar);
    m_groups[1].Serialize(ar);
    if (ar.IsLoading()) {
        CheckGroups(ar, m_groups, Z9_CLASS(CIntPin));
    }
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

CExtPins::~CExtPins() = default;

void CExtPins::Serialize(Archive& ar) {
    m_groups[0].Serialize(ar);
    m_groups[1].Serialize(ar);
    if (ar.IsLoading()) {
        CheckGroups(ar, m_groups, Z9_CLASS(CExtPin));
    }
}

CExtPins* CExtPins::Clone() const {
    auto* copy = new CExtPins;
    for (int g = 0; g < 2; ++g) CloneGroup(m_groups[g], copy->m_groups[g]);
    return copy;
}

CExtPin* CExtPins::GetBusEndPin(bool side, bool useOffset, int index) const {
    const int offset = side ? 1 : m_groups[0].GetSize() - 1;
    return m_groups[0].GetElementAs(useOffset ? index + offset : index);
}
