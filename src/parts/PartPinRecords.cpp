// The model-pin and part-pin records of a placed part: building one list
// from the other, the electrical pin types, detaching the pins from their
// nets, and growing a digital part's pins from its wiring.
#include <cstdio>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/ModelPinFactory.h"
#include "parts/Part.h"
#include "parts/PinGroups.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (EqualsNoCase(name, candidate)) return true;
    }
    return false;
}

// "VCC", "VDD" or "GND" as the canonical text, else empty.
std::string SupplyPinType(const std::string& name) {
    for (const char* supply : {"VCC", "VDD", "GND"}) {
        if (EqualsNoCase(name, supply)) return supply;
    }
    return {};
}

// The domain of a model pin that joins a wire.
int16_t DomainOfWire(const CWire& wire) {
    if (wire.IsAllDigital()) return kDomainDigital;
    if (wire.IsAllAnalog()) return kDomainAnalog;
    return kDomainNotSet;
}

}  // namespace

void CPart::ClearMiniPins() { m_miniPins.ReleaseAll(); }

void CPart::ClearPartPins() { m_partPins.ReleaseAll(); }

void CPart::SetMiniPartPins(const CMyObArray& records) {
    // The part's own list goes first, so `records` must not be m_miniPins itself: it would be
    // emptied before it is read. A null entry is skipped, and each copy keeps the position of its
    // source.
    ClearMiniPins();
    m_miniPins.SetSize(records.GetSize());
    for (int i = 0; i < records.GetSize(); ++i) {
        const auto* given = static_cast<const CMiniPartPin*>(records.GetAt(i));
        if (given == nullptr) continue;
        auto* copy = new CMiniPartPin(*given);
        // The copy constructor hands the source to the base class as well, so the count is set
        // outright: zero plus one is this list's single hold, whatever the source had.
        copy->SetRefCount(0);
        copy->AddRef();
        m_miniPins.SetAt(i, copy);
    }
}

// The records of the first section and the common records; a template or
// an older file may call the common group "COMMON".
void CPart::AppendMiniPinsOfFirstSection(const CMyObArray& partPins, bool owned) {
    for (CElementInList* e : partPins) {
        const auto* partPin = static_cast<const CPartPin*>(e);
        if (partPin == nullptr) continue;
        std::string group = Trim(partPin->group);
        if (EqualsNoCase(group, "COMMON")) group = "COM";
        const bool common = EqualsNoCase(group, "COM");
        // A blank group counts as the first section. Of the groups "A", "B", "" and " common ",
        // only "B" is left out, so a device with several sections gives the pins of one section
        // and the shared ones.
        if (!(group.empty() || common || EqualsNoCase(group, "A"))) continue;
        if (partPin->modelPinName.empty()) continue;
        auto* record = new CMiniPartPin(*partPin);
        // Set again because the converting constructor tests the untrimmed group: " COM " gives 0
        // there but is common here.
        record->common = common ? 1 : 0;
        record->AddRef();
        if (owned) record->owner = this;
        record->SetIndex(m_miniPins.Add(record));
    }
}

void CPart::BuildMiniPinsFromTemplate(const CMyObArray& templatePins) {
    ClearMiniPins();
    AppendMiniPinsOfFirstSection(templatePins, false);
}

void CPart::BuildMiniPinsFromPartPins() {
    ClearMiniPins();
    AppendMiniPinsOfFirstSection(m_partPins, true);
}

void CPart::BuildPartPins() {
    ClearPartPins();
    // The corrected count is stored in the part, so a part with no section count still gets one
    // set of records.
    if (m_partsPerPackage == 0) m_partsPerPackage = 1;
    for (int section = 0; section < m_partsPerPackage; ++section) {
        for (CElementInList* e : m_miniPins) {
            const auto* record = static_cast<const CMiniPartPin*>(e);
            if (record == nullptr || record->symbolPinName.empty()) continue;
            auto* partPin = new CPartPin(*record);
            // Common records are written once for each section too. With two sections, three
            // section pins and one common pin give eight records, two of them in "COM".
            partPin->group = record->common != 0 ? "COM" : PinGroupLetters(section);
            // No AddRef is needed, since CPartPin::Release deletes the record without looking at a
            // count.
            partPin->SetIndex(m_partPins.Add(partPin));
        }
    }
}

void CPart::FillEmptyPinNames() {
    for (CElementInList* e : m_miniPins) {
        auto* record = static_cast<CMiniPartPin*>(e);
        // PinTypeFor goes by pinName, and AssignPinTypes keeps a type once it is set, so a name
        // filled in after the types were assigned no longer affects them.
        if (record != nullptr && Trim(record->pinName).empty()) {
            record->pinName = record->symbolPinName;
        }
    }
}

// A supply name wins over the pin's direction in both model branches. An empty result means that
// the model pin was not found or has no known direction. A part outside both branches is typed by
// its pin name alone.
std::string CPart::PinTypeFor(const CMiniPartPin& record) const {
    const std::string& name = record.pinName;
    if (IsDigital()) {
        if (std::string supply = SupplyPinType(name); !supply.empty()) return supply;
        const CBehPin* pin = FindModelPin(record.modelPinName);
        if (pin == nullptr) return {};
        // The reversal swaps only "IN" and "OUT"; "IO", "TRI" and "OC" are reported the same
        // either way.
        const bool reversed = m_pBehavior->ReportsPinsReversed();
        switch (pin->m_direction) {
            case kDirectionInput:
                return reversed ? "OUT" : "IN";
            case kDirectionBidirectional:
                return "IO";
            case kDirectionOutput:
                // Tri-state is tested first, so an output that is both tri-state and open
                // collector becomes "TRI".
                if (pin->IsTriState()) return "TRI";
                if (pin->IsOpenCollector()) return "OC";
                return reversed ? "IN" : "OUT";
            default:
                return {};
        }
    }
    if (m_pBehavior != nullptr && m_pBehavior->IsXRezerKind2Only()) {
        if (std::string supply = SupplyPinType(name); !supply.empty()) return supply;
        const CBehPin* pin = FindModelPin(record.modelPinName);
        if (pin == nullptr) return {};
        switch (pin->m_direction) {
            case kDirectionInput:
                return "IN";
            case kDirectionBidirectional:
                return "IO";
            case kDirectionOutput:
                return "OUT";
            default:
                return {};
        }
    }
    if (IsOneOf(name, {"VS+", "+VS", "V+", "+V"})) return "PWR+";
    if (IsOneOf(name, {"VS-", "-VS", "V-", "-V"})) return "PWR-";
    if (EqualsNoCase(name, "GND")) return "GND";
    return "PAS";
}

void CPart::AssignPinTypes() {
    for (CElementInList* e : m_miniPins) {
        auto* record = static_cast<CMiniPartPin*>(e);
        // A type already present is kept. A record for which PinTypeFor found nothing stays empty
        // and is tried again on the next call.
        if (record != nullptr && record->electricalType.empty()) {
            record->electricalType = PinTypeFor(*record);
        }
    }
    RefreshPackagePinMap();
}

// Unlinks wires and pins from both sides but releases no pin. The result is the part's model, or
// null when it has none.
CBehavior* CPart::ClearPinNets() {
    if (m_intPins) {
        for (CElementInList* e : m_intPins->Group(0)) {
            auto* pin = static_cast<CIntPin*>(e);
            if (pin == nullptr) continue;
            if (CWire* wire = pin->GetWire(); wire != nullptr && wire->HasPin(pin)) {
                wire->RemovePin(pin);
            }
            pin->SetWire(nullptr);
        }
    }
    if (m_pBehavior == nullptr) return nullptr;
    for (CBehPin* pin : m_pBehavior->Pins()) {
        if (pin == nullptr) continue;
        for (CWire* wire : pin->GetWires()) {
            if (wire->HasModelPin(pin)) wire->RemoveModelPin(pin);
        }
        // The pin's own wire links go only after the loop, which needs them to find the wires that
        // list the pin.
        pin->DetachAllWires();
        pin->SetCurrentWire(nullptr);
    }
    return m_pBehavior;
}

void CPart::DetachPins() {
    // The nets must be cleared before any pin is released, or a wire could go on listing a pin
    // that no longer exists.
    ClearPinNets();
    if (m_intPins) m_intPins->Group(0).ReleaseAll();
    if (m_pBehavior != nullptr) {
        // A released pin another holder keeps alive must not stay on the
        // circuit's queue: its events would reach a model it left.
        for (CBehPin* pin : m_pBehavior->Pins()) {
            if (pin != nullptr && pin->IsDigitalModelPin())
                static_cast<TModelPin*>(pin)->ForgetQueuedEvents();
        }
        m_pBehavior->ReleasePins();
    }
    // These records name the model pins just released, so they go with them. The part-pin records
    // stay and can serve to build new ones.
    ClearMiniPins();
}

// Resets the wire each pin currently points to. Unlike DetachPins, it releases no pins and keeps
// the model-pin records.
void CPart::ClearPinWires() {
    if (m_intPins) {
        for (CElementInList* e : m_intPins->Group(0)) {
            if (e != nullptr) static_cast<CIntPin*>(e)->SetWireChecked(nullptr);
        }
    }
    if (m_pBehavior == nullptr) return;
    for (CBehPin* pin : m_pBehavior->Pins()) {
        if (pin != nullptr) pin->SetCurrentWire(nullptr);
    }
}

CMiniPartPin* CPart::GetMiniPinForIntPin(const CIntPin* pin) const {
    if (pin == nullptr || !m_intPins) return nullptr;
    const CIntPinArray& group = m_intPins->Group(0);
    int k = 0;
    for (int i = 0; i < group.GetSize(); ++i) {
        const CIntPin* other = group.GetElementAs(i);
        if (other == pin) return k < m_miniPins.GetSize() ? m_miniPins.GetElementAs(k) : nullptr;
        // Only pins bound to an external pin count, as the records are taken to follow the order
        // of those pins. With extPinIndex values 0, -1 and 1, the third pin gets record 1, not 2.
        if (other != nullptr && other->extPinIndex >= 0) ++k;
    }
    return nullptr;
}

CMiniPartPin* CPart::FindMiniPinForModelPin(const CBehPin* pin) const {
    if (pin == nullptr) return nullptr;
    // The whole list is searched by name before the alias is tried, so a record that matches the
    // name wins even when an earlier one matches the alias.
    for (const std::string* name : {static_cast<const std::string*>(&pin->m_name), &pin->m_alias}) {
        for (int i = 0; i < m_miniPins.GetSize(); ++i) {
            CMiniPartPin* record = m_miniPins.GetElementAs(i);
            if (record != nullptr && EqualsNoCase(record->modelPinName, *name)) {
                record->SetIndex(i);
                return record;
            }
        }
    }
    return nullptr;
}

CMiniPartPin* CPart::FindMiniPinForSymbolPin(const CPin* pin, int key) const {
    return pin != nullptr ? FindRecordByName(&CMiniPartPin::symbolPinName, pin->GetName(), key)
                          : nullptr;
}

CMiniPartPin* CPart::FindPartPinByNameAndGroup(const std::string& name, int key) const {
    return FindRecordByName(&CMiniPartPin::pinName, name, key);
}

CMiniPartPin* CPart::FindRecordByName(std::string CMiniPartPin::*field, const std::string& name,
                                      int key) const {
    for (int i = 0; i < m_miniPins.GetSize(); ++i) {
        CMiniPartPin* record = m_miniPins.GetElementAs(i);
        if (record == nullptr || !EqualsNoCase(record->*field, name)) continue;
        // A key of -1 takes the first record with the name. Any other key must equal the bit
        // number, which tells apart the records of several wires on one symbol pin: with bits 0, 1
        // and 2, key 2 finds the third.
        if (key != -1 && record->bitNumber != key) continue;
        // The position is stored afresh on each hit, so the caller can rely on the record's index
        // even if the list has changed since it was added.
        record->SetIndex(i);
        return record;
    }
    return nullptr;
}

// m_intPins must exist already. The pin learns its wire here, but the wire is not told of the pin;
// the caller does that with AddPin.
CIntPin* CPart::AppendBoundIntPin(int extPinIndex, CWire* wire) {
    auto* pin = new CIntPin;
    pin->Reset();
    pin->extPinIndex = static_cast<int16_t>(extPinIndex);
    pin->SetPart(this);
    pin->active = 1;
    if (wire != nullptr) {
        pin->SetWire(wire);
        pin->nodeNumber = wire->nodeNumber;
        pin->nodeName = wire->name;
    } else {
        pin->nodeNumber = -1;
        pin->nodeName.clear();
    }
    pin->SetIndex(m_intPins->Group(0).Add(pin));
    // This is the hold of the pin list, which DetachPins gives up again through ReleaseAll.
    pin->AddRef();
    return pin;
}

// pinName and electricalType stay empty, so FillEmptyPinNames and AssignPinTypes can supply them
// later.
CMiniPartPin* CPart::AppendWireRecord(const std::string& symbolPinName, const CBehPin& modelPin,
                                      int bit) {
    auto* record = new CMiniPartPin;
    record->symbolPinName = symbolPinName;
    record->modelPinName = modelPin.m_name;
    record->active = modelPin.m_active;
    record->modelPinPosition = modelPin.m_position;
    record->bitNumber = bit;
    record->AddRef();
    record->SetIndex(m_miniPins.Add(record));
    return record;
}

void CPart::AddPinForExtPin(CExtPin* pin, int n) {
    // The pin grows only when `n` is exactly its present width. With width 2, a call with 2 adds
    // bit 2 and makes the width 3; repeating that call then does nothing.
    if (pin == nullptr || pin->width != n || !m_pSymbol || m_pSymbol->GetPin(0) == nullptr) return;
    if (m_pBehavior == nullptr) return;
    const std::string name = m_pSymbol->GetPin(0)->GetName();
    AppendBoundIntPin(pin->GetIndex(), nullptr);
    pin->width = static_cast<int16_t>(pin->width + 1);
    // There is no wire yet to take a domain from, so a model that is not digital gets a pin with
    // the domain unset.
    CBehPin* modelPin =
        MakePartModelPin(name, n, m_pBehavior->IsDigitalModel() ? kDomainDigital : kDomainNotSet);
    m_pBehavior->AdoptPin(modelPin);
    AppendWireRecord(name, *modelPin, n);
}

void CPart::BuildPinsFromWires(CCktDoc* doc) {
    if (!m_pSymbol || m_pSymbol->GetPin(0) == nullptr) return;
    const std::string name = m_pSymbol->GetPin(0)->GetName();
    // The old pins, links and records all go first, so the new ones start at position 0 and no
    // wire is joined twice.
    DetachPins();
    CExtPin* ext = GetExtPin(0);
    CVertex* vertex = ext != nullptr ? ext->GetVertex() : nullptr;
    if (vertex != nullptr && doc != nullptr) {
        // The slots are copied, so the loop does not depend on the vertex's list staying unchanged
        // while wires are joined.
        const auto slots = vertex->wireSlots;
        for (size_t i = 0; i < slots.size(); ++i) {
            auto* wire = dynamic_cast<CWire*>(doc->GetWires().GetElement(slots[i]));
            // A skipped slot still uses up its number: slots 4, -1 and 7 give bits 0 and 2, so a
            // bit always names the position in the vertex's slot list.
            if (slots[i] < 0 || wire == nullptr) continue;
            CIntPin* intPin = AppendBoundIntPin(0, wire);
            wire->AddPin(intPin);
            if (m_pBehavior == nullptr) continue;
            std::string pinName = name;
            // The suffix keeps model pin names distinct: two slots on a pin "IN" give "IN:0" and
            // "IN:1", while a single slot keeps plain "IN". The symbol pin name in the record has
            // no suffix in either case.
            if (slots.size() > 1) {
                char suffix[16];
                std::snprintf(suffix, sizeof suffix, ":%d", static_cast<int>(i));
                pinName += suffix;
            }
            const int bit = static_cast<int>(i);
            // A digital model's pin is a kernel pin whatever else the wire
            // holds yet: a plain pin there is never resolved or driven.
            const int16_t domain =
                m_pBehavior->IsDigitalModel() ? kDomainDigital : DomainOfWire(*wire);
            CBehPin* modelPin = MakePartModelPin(pinName, bit, domain);
            m_pBehavior->AdoptPin(modelPin);
            // The link is made on both sides, the pin's and the wire's, to match what ClearPinNets
            // later takes apart.
            modelPin->ConnectWire(wire);
            wire->AddModelPin(modelPin);
            AppendWireRecord(name, *modelPin, bit);
        }
    }
    if (ext != nullptr) {
        // This also runs when there was no vertex or document; the external pin then ends with
        // width 0.
        ext->firstIntPin = 0;
        ext->width = static_cast<int16_t>(m_intPins->Group(0).GetSize());
        ext->SetPart(this);
    }
}
