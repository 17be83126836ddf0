/*
 * Keeps a part's internal and external pin holders and its link to a label. Construction makes
 * empty holders, copying clones them, and destruction detaches the pins before freeing them and
 * then unlinks the label. Pin lookups use group 0 and give null once the holders are gone.
 */
#include "model/PartBase.h"

#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"

Z9_IMPLEMENT_DYNAMIC(CPartBase, CElementInList)

CPartBase::CPartBase() { CreatePinHolders(); }

// The label is not copied, so the new part starts without one.
CPartBase::CPartBase(const CPartBase& other)
    : CElementInList(other),
      m_intPins(other.m_intPins ? other.m_intPins->Clone() : new CIntPins),
      m_extPins(other.m_extPins ? other.m_extPins->Clone() : new CExtPins),
      m_group1Offset(other.m_group1Offset) {
    // Cloned pins must name this part, not the source; holes keep their slots and are skipped.
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : m_intPins->Group(g)) {
            if (e != nullptr) static_cast<CIntPin*>(e)->SetPart(this);
        }
        for (CElementInList* e : m_extPins->Group(g)) {
            if (e != nullptr) static_cast<CExtPin*>(e)->SetPart(this);
        }
    }
}

CPartBase::~CPartBase() {
    ReleasePinHolders();
    UnlinkLabel();
}

// A second call does nothing, as both holders are null by then.
void CPartBase::ReleasePinHolders() {
    // Pins leave their vertices while this part can still name them.
    if (m_extPins) {
        for (int g = 0; g < 2; ++g) {
            for (CElementInList* element : m_extPins->Group(g)) {
                if (element != nullptr) static_cast<CExtPin*>(element)->DetachFromVertex(false);
            }
        }
    }
    m_extPins.reset();
    m_intPins.reset();
}

void CPartBase::UnlinkLabel() {
    // A label that meanwhile belongs to another part keeps that link; only this part's own is
    // undone, with its text kept.
    if (CLetter* label = GetLabel(); label != nullptr && label->GetPart() == this) {
        label->LinkToPart(0, label->GetText(), nullptr);
    }
    m_label = nullptr;
}

void CPartBase::CreatePinHolders() {
    m_intPins = std::make_unique<CIntPins>();
    m_extPins = std::make_unique<CExtPins>();
}

CExtPin* CPartBase::GetExtPin(int index) const {
    return m_extPins ? m_extPins->Group(0).GetElementAs(index) : nullptr;
}

CIntPin* CPartBase::GetIntPin(int index) const {
    return m_intPins ? m_intPins->Group(0).GetElementAs(index) : nullptr;
}

void CPartBase::SetLabel(CLetter* letter) { m_label = letter; }
