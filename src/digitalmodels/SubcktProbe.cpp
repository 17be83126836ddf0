// A subcircuit part's own circuit opened from the part: for editing, or for
// probing, where the opened document shows the inner nets and inner models
// of the running outer circuit in place of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "behaviors/SubcktDoc.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kDoesNotMatch =
    "The subcircuit's document does not match its current contents.  You may want to update it "
    "from the document file in order to be able to probe it.";
constexpr const char* kMissingWire = "The circuit file is missing a wire for a pin.";

// A name split at its first ":".
std::string PrefixOf(const std::string& name) {
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}
std::string RestOf(const std::string& name) {
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

int IntPinCount(const CPart& part) {
    CIntPins* pins = part.GetIntPins();
    return pins != nullptr ? pins->Group(0).GetSize() : 0;
}

// The inner model a part of the opened file stands for: its instance name
// is the rest of the model's name, whose prefix, when any, names the
// probed part.
CDigitalModel* CounterpartOf(TSubcktModel& model, const CPart& part, const std::string& owner) {
    for (int i = 0; i < model.GetInstanceCount(); ++i) {
        CDigitalModel* instance = model.GetInstance(i);
        if (instance == nullptr) continue;
        const std::string name = instance->GetRefName();
        const std::string prefix = PrefixOf(name);
        if (EqualsNoCase(part.GetInstanceName(), RestOf(name)) &&
            (prefix.empty() || EqualsNoCase(prefix, owner)))
            return instance;
    }
    return nullptr;
}

// The net a pin of an inner model is on: its wire, else its inner net.
CWire* NetOfPin(const TSubcktModel& model, CDigitalModel& instance, int k) {
    TModelPin* pin = instance.GetModelPin(k);
    if (pin == nullptr) return nullptr;
    if (CWire* wire = pin->GetFirstWire()) return wire;
    return model.InnerNetOf(*pin);
}

// The documents open for probing and matched, whatever circuit they show.
std::vector<CSubcktDoc*>& ProbingDocuments() {
    static std::vector<CSubcktDoc*> documents;
    return documents;
}

bool HasAnyPin(const CWire& wire) { return wire.GetModelPinCount() > 0 || wire.GetPinCount() > 0; }

// What matching decided, applied only once the whole file matched.
struct Match {
    std::vector<CWire*> slots;  // the wire list to show, by position
    struct Borrow {
        CPart* part;
        CDigitalModel* model;
        std::vector<std::pair<CIntPin*, CWire*>> pins;  // pin -> probed net
    };
    std::vector<Borrow> borrows;
    // A pin of an interface port part and the outer wire it reads; `slot`
    // is where its own wire stands in the file's list.
    struct PortLink {
        TModelPin* pin;
        CWire* outer;
        int slot;
    };
    std::vector<PortLink> portLinks;
    // Pins of interface port parts paired with an interface pin.
    std::vector<TModelPin*> portPins;
};

void Place(Match& match, int slot, CWire* wire) {
    if (slot < 0 || slot >= static_cast<int>(match.slots.size()) || wire == nullptr) return;
    match.slots[static_cast<size_t>(slot)] = wire;
}

// An input, output or clock port part of the file that stands for pins of
// the subcircuit's interface.
CDigitalModel* InterfacePortModel(const CPart& part) {
    auto* model = dynamic_cast<CDigitalModel*>(part.GetBehavior());
    return model != nullptr && model->IsInterfacePort() ? model : nullptr;
}

// The interface pin a port part's first pin stands for: the first whose
// name, up to a ":", is the part's name; -1 when none is.
int FirstInterfacePinOf(const TSubcktModel& model, const CPart& port) {
    for (int i = 0; i < model.GetModelPinCount(); ++i) {
        const TModelPin* pin = model.GetModelPin(i);
        if (pin == nullptr) continue;
        const std::string name = pin->GetName();
        if (EqualsNoCase(port.GetInstanceName(), name.substr(0, name.find(':')))) return i;
    }
    return -1;
}

// Pairs the port part's pins with the interface pins from its first one
// on: each reads the outer wire of its interface pin. False, after the
// message, when a pin has no wire in the file or no interface pin matches.
bool MatchInterfacePort(const TSubcktModel& model, CDigitalModel& port, CPart& part,
                        CMyObArray& wires, Match& match) {
    const int first = FirstInterfacePinOf(model, part);
    if (first < 0) {
        ShowMessage(part.GetInstanceName() + " does not have a match");
        return false;
    }
    for (int k = 0; k < port.GetModelPinCount() && first + k < model.GetModelPinCount(); ++k) {
        TModelPin* pin = port.GetModelPin(k);
        TModelPin* outside = model.GetModelPin(first + k);
        if (pin == nullptr || outside == nullptr) continue;
        CWire* own = pin->GetFirstWire();
        if (own == nullptr) {
            CIntPin* partPin = part.GetIntPin(k);
            own = partPin != nullptr ? partPin->GetWire() : nullptr;
        }
        if (own == nullptr) {
            ShowMessage(kMissingWire);
            return false;
        }
        match.portPins.push_back(pin);
        if (CWire* outer = outside->GetFirstWire())
            match.portLinks.push_back({pin, outer, wires.FindElement(own)});
    }
    return true;
}

// The port pin reads the outer wire and drives nothing: the outer circuit
// alone decides the wire's state. The wire does not list the pin, so the
// outer circuit's updates never meet the window's pins.
void LinkPortPin(CSubcktDoc& doc, const Match::PortLink& link) {
    TModelPin& pin = *link.pin;
    doc.m_portPinFiles.push_back(
        {&pin, pin.GetWires(), pin.GetCurrentWire(), pin.nodeName, pin.nodeIndex, pin.GetKind()});
    for (CWire* own : pin.GetWires()) pin.RemoveWire(own);
    pin.AddWire(link.outer);
    pin.SetCurrentWire(link.outer);
    pin.nodeName = link.outer->name;
    pin.nodeIndex = link.slot;
}

void SetNoDrive(TModelPin& pin) {
    pin.SetKind(kDirectionBidirectional);
    pin.inputLevel = pin.driveLevel = pin.scheduledLevel = pin.newLevel = kLevelUndriven;
    pin.inputStrength = pin.driveStrength = pin.scheduledStrength = pin.newStrength = kStrengthNone;
}

// Hands the file's own wires back to the document's list and its part pins.
void ShowFileWiring(CSubcktDoc& doc) {
    CMyObArray& wires = doc.GetWires();
    for (size_t i = 0; i < doc.m_fileWires.size(); ++i) {
        const int slot = static_cast<int>(i);
        if (slot < wires.GetSize()) {
            if (CElementInList* shown = wires.GetElement(slot)) shown->Release();
            wires.SetAt(slot, doc.m_fileWires[i]);
        } else {
            wires.SetAtGrow(slot, doc.m_fileWires[i]);
        }
    }
    doc.m_fileWires.clear();
    for (const auto& [pin, wire] : doc.m_pinFileWires) pin->SetWire(wire);
    doc.m_pinFileWires.clear();
    for (const CSubcktDoc::PortPinFile& file : doc.m_portPinFiles) {
        TModelPin& pin = *file.pin;
        for (CWire* outer : pin.GetWires()) pin.RemoveWire(outer);
        for (CWire* own : file.wires) pin.AddWire(own);
        pin.SetCurrentWire(file.current);
        pin.nodeName = file.nodeName;
        pin.nodeIndex = file.nodeIndex;
        pin.SetKind(file.kind);
    }
    doc.m_portPinFiles.clear();
    doc.m_matched = false;
}

}  // namespace

void TSubCkt::OpenForEditing() {
    openedForEditing = 1;
    TSubcktModel* model = GetSubcktModel();
    if (model != nullptr) SubcktOpenHooks::Get().OpenCircuitForEditing(model->filePath);
}

void TSubCkt::OpenForProbing() {
    if (probing != 0) {
        ShowMessage("The subcircuit is already open for probing");
        return;
    }
    CCktDoc* outer = GetDocument();
    // The model is read and linked by the outer circuit's update.
    if (outer != nullptr && outer->wiringOutOfDate) outer->UpdateWires(false, false, false);
    TSubcktModel* model = GetSubcktModel();
    probing = 1;
    CSubcktDoc* doc = nullptr;
    if (model != nullptr && !model->filePath.empty())
        doc = SubcktOpenHooks::Get().OpenSubcktDocument(model->filePath);
    if (doc == nullptr) {
        probing = 0;
        return;
    }
    doc->m_subcktPart = this;
    doc->m_outerDoc = outer;
    probingDocument = doc;
    if (!MatchProbeDocument(*doc)) {
        ShowMessage(kDoesNotMatch);
        // Closing the document clears the probing flag.
        SubcktOpenHooks::Get().CloseSubcktDocument(*doc);
        return;
    }
    ProbingDocuments().push_back(doc);
    doc->UpdateAllViews(nullptr);
}

bool TSubCkt::MatchProbeDocument(CSubcktDoc& doc) {
    TSubcktModel* model = GetSubcktModel();
    if (model == nullptr) return false;
    if (doc.m_matched) ShowFileWiring(doc);
    CMyObArray& wires = doc.GetWires();
    Match match;
    match.slots.assign(static_cast<size_t>(wires.GetSize()), nullptr);

    // The file's wires by name.
    std::vector<std::pair<std::string, int>> named;
    for (int i = 0; i < wires.GetSize(); ++i) {
        if (auto* wire = dynamic_cast<CWire*>(wires.GetElement(i)))
            named.emplace_back(wire->name, i);
    }
    const auto slotNamed = [&](const std::string& name) {
        for (const auto& [wireName, slot] : named)
            if (EqualsNoCase(wireName, name)) return slot;
        return -1;
    };
    for (int n = 0; n < model->GetNetCount(); ++n) {
        CWire* net = model->GetNet(n);
        if (net == nullptr || !HasAnyPin(*net)) continue;
        const int slot = slotNamed(net->name);
        if (slot < 0) return false;
        Place(match, slot, net);
    }

    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr) continue;
        if (CDigitalModel* port = InterfacePortModel(*part)) {
            if (!MatchInterfacePort(*model, *port, *part, wires, match)) return false;
            continue;
        }
        CDigitalModel* instance = CounterpartOf(*model, *part, GetInstanceName());
        if (instance == nullptr) {
            if (part->IsBus() || part->IsDigitalSubckt() || part->IsMarker()) continue;
            ShowMessage(part->GetInstanceName() + " does not have a match");
            return false;
        }
        Match::Borrow borrow{part, instance, {}};
        CBehavior* own = part->GetBehavior();
        const int ownPins = own != nullptr ? own->GetPinCount() : instance->GetModelPinCount();
        const int count = std::min({IntPinCount(*part), ownPins, instance->GetModelPinCount()});
        for (int k = 0; k < count; ++k) {
            CIntPin* pin = part->GetIntPin(k);
            if (pin == nullptr) continue;
            CWire* shown = pin->GetWire();
            if (shown == nullptr) {
                ShowMessage(kMissingWire);
                continue;
            }
            CWire* net = NetOfPin(*model, *instance, k);
            if (net == nullptr) continue;
            Place(match, wires.FindElement(shown), net);
            borrow.pins.emplace_back(pin, net);
        }
        match.borrows.push_back(std::move(borrow));
    }
    for (const Match::PortLink& link : match.portLinks) Place(match, link.slot, link.outer);

    // The whole file matched: the document shows the model's own objects.
    doc.m_fileWires.assign(static_cast<size_t>(wires.GetSize()), nullptr);
    for (int i = 0; i < wires.GetSize(); ++i) {
        CWire* shown = match.slots[static_cast<size_t>(i)];
        CElementInList* own = wires.GetElement(i);
        doc.m_fileWires[static_cast<size_t>(i)] = static_cast<CWire*>(own);
        if (shown == nullptr) {
            // Kept as it is: the file's own reference now counts twice.
            if (own != nullptr) own->AddRef();
            continue;
        }
        shown->AddRef();
        wires.SetAt(i, shown);
    }
    for (Match::Borrow& borrow : match.borrows) {
        for (const auto& [pin, net] : borrow.pins) {
            // The pin shows the net; the net does not list the pin, so the
            // outer circuit's own updates never meet the document's pins.
            doc.m_pinFileWires.emplace_back(pin, pin->GetWire());
            pin->SetWire(net);
        }
        if (borrow.part->GetBehavior() != borrow.model) {
            borrow.part->SetBehavior(borrow.model);
            // The inner model stays without an owner part: the outer
            // circuit's updates must not take the window's pins for its own.
            borrow.model->SetOwnerPart(nullptr);
            borrow.model->m_parent = model;
            doc.m_borrowingParts.push_back(borrow.part);
        }
    }
    for (const Match::PortLink& link : match.portLinks) LinkPortPin(doc, link);
    for (TModelPin* pin : match.portPins) SetNoDrive(*pin);
    doc.m_shownLevels.clear();
    doc.m_matched = true;
    doc.wiringOutOfDate = false;
    return true;
}

void TSubCkt::RelinkProbeDocument() {
    CSubcktDoc* doc = probingDocument;
    if (doc == nullptr) return;
    if (!MatchProbeDocument(*doc)) {
        ShowMessage(kDoesNotMatch);
        SubcktOpenHooks::Get().CloseSubcktDocument(*doc);
        return;
    }
    doc->UpdateAllViews(nullptr);
}

void RelinkProbingDocuments(CCktDoc& doc) {
    for (int i = 0; i < doc.GetParts().GetSize(); ++i) {
        auto* part = dynamic_cast<TSubCkt*>(doc.GetParts().GetElement(i));
        if (part != nullptr && part->probing != 0 && part->probingDocument != nullptr)
            part->RelinkProbeDocument();
    }
}

void UnmatchProbeDocument(CSubcktDoc& doc) {
    if (doc.m_matched) ShowFileWiring(doc);
    // The inner models go back to their subcircuit without an owner part.
    for (CPart* part : doc.m_borrowingParts) {
        CBehavior* model = part->GetBehavior();
        auto* parent = model != nullptr ? model->m_parent : nullptr;
        part->SetBehavior(nullptr);
        if (model != nullptr) model->m_parent = parent;
    }
    doc.m_borrowingParts.clear();
}

void ForgetProbedSubckt(CSubcktDoc& doc) {
    std::erase(ProbingDocuments(), &doc);
    if (auto* part = dynamic_cast<TSubCkt*>(doc.m_subcktPart)) {
        if (part->probingDocument == &doc) {
            part->probingDocument = nullptr;
            part->probing = 0;
        }
    }
    doc.m_subcktPart = nullptr;
    UnmatchProbeDocument(doc);
}

namespace {

constexpr int32_t kNeverShown = -100;

void ShowMovedStates(CSubcktDoc& doc) {
    SchematicViewLink* view = doc.GetViewLink();
    if (view == nullptr || !doc.m_matched) return;
    const int count = doc.GetWires().GetSize();
    doc.m_shownLevels.resize(static_cast<size_t>(count), kNeverShown);
    std::vector<bool> moved(static_cast<size_t>(count), false);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const CWire* wire = doc.ProbedInnerWire(i);
        const int32_t level = wire != nullptr ? wire->level : kNeverShown;
        int32_t& shown = doc.m_shownLevels[static_cast<size_t>(i)];
        if (level == shown) continue;
        shown = level;
        moved[static_cast<size_t>(i)] = any = true;
    }
    if (!any) return;
    const auto hasMoved = [&](int slot) {
        return slot >= 0 && slot < count && moved[static_cast<size_t>(slot)];
    };
    for (CElementInList* element : doc.GetSegments()) {
        auto* segment = static_cast<CSegment*>(element);
        const CVertex* end = segment != nullptr ? segment->GetEnd(0) : nullptr;
        if (end != nullptr && end->wireSlots.size() == 1 && hasMoved(end->wireSlots[0]))
            InvalidateSegmentState(*view, &doc, *segment);
    }
    // A port part shows what its outer wires carry.
    CPartBase* last = nullptr;
    for (const CSubcktDoc::PortPinFile& file : doc.m_portPinFiles) {
        const CDigitalModel* port = file.pin->GetDigitalOwner();
        auto* part = port != nullptr ? dynamic_cast<CPart*>(port->GetOwnerPart()) : nullptr;
        if (part == nullptr || part == last || !hasMoved(file.pin->nodeIndex)) continue;
        part->InvalidateInView(1);
        last = part;
    }
}

}  // namespace

void ShowProbedStates(CCktDoc& doc) {
    for (CSubcktDoc* probing : ProbingDocuments())
        if (probing->m_outerDoc == &doc) ShowMovedStates(*probing);
}
