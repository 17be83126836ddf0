// The subcircuit deck of a circuit and the "Save Subcircuit Netlist..."
// command.
#include "analysis/SubcktDeck.h"

#include <string>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kLineEndSubcktDeck = "\r\n";
constexpr const char* kStarsSubcktDeck = "************************";

enum class PortKind { None, Marker, DigitalProbe, DigitalSource };

// Sorts a port part by the first test that fits, so a marker is never looked at as a probe or a
// source. A digital source counts only when its behavior also uses XRezer. A part flagged as a
// port that passes none of the tests answers None, and CollectPortsSubcktDeck then skips it.
PortKind PortKindOf(CBehavior& behavior) {
    if (!behavior.IsSubcktPort()) return PortKind::None;
    if (behavior.IsMarker()) return PortKind::Marker;
    if (behavior.IsDigitalProbe()) return PortKind::DigitalProbe;
    if (behavior.UsesXRezer() && behavior.IsDigitalSource()) return PortKind::DigitalSource;
    return PortKind::None;
}

// The model pins on the net: the wire's own list once the models were
// linked to the nets, else the pins of the parts whose symbol pins are on
// it.
std::vector<const CBehPin*> ModelPinsOn(CCktDoc& doc, const CWire* wire) {
    std::vector<const CBehPin*> pins;
    if (wire == nullptr) return pins;
    for (int i = 0; i < wire->GetModelPinCount(); ++i)
        if (const auto* pin = dynamic_cast<const CBehPin*>(wire->GetModelPin(i)))
            pins.push_back(pin);
    // One linked model pin is enough to skip the search through the parts below; the two sources
    // are never mixed.
    if (!pins.empty()) return pins;
    CMyObArray& parts = doc.GetParts();
    for (int i = 0; i < parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(parts.GetAt(i));
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr) continue;
        // Index k pairs the model pin with the symbol pin of the same part. A part with two symbol
        // pins on this net adds both of its model pins.
        for (int k = 0; k < behavior->GetPinCount(); ++k) {
            CIntPin* symbolPin = part->GetIntPin(k);
            if (symbolPin != nullptr && symbolPin->GetWire() == wire &&
                behavior->GetPin(k) != nullptr)
                pins.push_back(behavior->GetPin(k));
        }
    }
    return pins;
}

// 2 when the net joins digital model pins only, 1 when it joins analog
// ones (alone or with digital ones), 0 when it joins none.
int16_t DomainOfNet(const std::vector<const CBehPin*>& pins) {
    bool analog = false;
    bool digital = false;
    for (const CBehPin* pin : pins) {
        if (pin->IsDigital()) digital = true;
        if (pin->IsAnalog()) analog = true;
    }
    if (digital && !analog) return kDomainDigital;
    if (analog) return kDomainAnalog;
    return 0;
}

// Tells whether another digital pin on the net can drive it; a bidirectional pin counts as a
// driver. `own` is compared by address, so it has to be the circuit's own pin and not the copy
// made for the port list, or the port would find itself as the driver.
bool HasDigitalDriver(const std::vector<const CBehPin*>& pins, const CBehPin* own) {
    for (const CBehPin* pin : pins) {
        if (pin == own || !pin->IsDigital()) continue;
        if (pin->m_direction == kDirectionOutput || pin->m_direction == kDirectionBidirectional)
            return true;
    }
    return false;
}

// One port as the deck text needs it. The header lines and the ".Subckt" line are both written
// from the same list, which keeps their order equal.
struct PortNode {
    std::string node;
    std::string name;
};

// The port parts' pins in list order, each with its node.
std::vector<PortNode> CollectPortsSubcktDeck(CCktDoc& doc, std::vector<std::string>& portNames,
                                             std::vector<CBehPin*>& portPins, int& portParts) {
    std::vector<PortNode> ports;
    portParts = 0;
    CMyObArray& parts = doc.GetParts();
    for (int i = 0; i < parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(parts.GetAt(i));
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr) continue;
        const PortKind kind = PortKindOf(*behavior);
        if (kind == PortKind::None) continue;
        // Counts parts, not pins, and does so before the pins are looked at. The caller uses it to
        // tell a circuit without port parts from one with them.
        ++portParts;
        for (int k = 0; k < behavior->GetPinCount(); ++k) {
            CBehPin* pin = behavior->GetPin(k);
            if (pin == nullptr) continue;
            // The first pin takes the plain instance name and later ones get their index: a part
            // named P1 with three pins gives P1, P1_1 and P1_2.
            std::string portName = part->GetInstanceName();
            if (k > 0) portName += "_" + std::to_string(k);
            CIntPin* symbolPin = part->GetIntPin(k);
            CWire* wire = symbolPin != nullptr ? symbolPin->GetWire() : nullptr;
            // A pin without a wire still becomes a port, with an empty node name.
            const std::string node = wire != nullptr ? wire->name : std::string();

            // The copy is renamed and given a new domain and direction below, so the pin in the
            // circuit keeps its own values.
            CBehPin* record = pin->Clone();
            record->m_name = node;
            record->m_alias = portName;
            record->m_busIndex = static_cast<int16_t>(k);
            // The model pin's own first wire is preferred for finding the neighbours; the symbol
            // pin's wire serves when the model pin has none. The node name above comes from the
            // symbol pin's wire in both cases.
            const std::vector<const CBehPin*> onNet =
                ModelPinsOn(doc, pin->GetWire(0) != nullptr ? pin->GetWire(0) : wire);
            record->m_domain = DomainOfNet(onNet);
            // Only a purely digital net gets a new direction. On an analog or mixed net the copy
            // keeps the direction of the pin it was cloned from.
            if (record->m_domain == kDomainDigital) {
                const bool driven = HasDigitalDriver(onNet, pin);
                if (kind == PortKind::DigitalSource) {
                    record->m_direction = driven ? kDirectionInput : kDirectionOutput;
                } else {
                    // For a marker or probe, a net driven from inside the circuit is an output of
                    // the subcircuit, and an undriven one is an input. With a gate output on the
                    // net the port becomes an output; with gate inputs alone it becomes an input.
                    // The digital source above takes the opposite choice.
                    record->m_direction = driven ? kDirectionOutput : kDirectionInput;
                }
            }
            // The wire list has no count here: the loop ends at the first index that answers null.
            for (int w = 0; CWire* attached = pin->GetWire(w); ++w) record->AddWire(attached);
            portPins.push_back(record);
            portNames.push_back(portName);
            ports.push_back({node, portName});
        }
    }
    return ports;
}

}  // namespace

std::string GenerateSubcktDeck(CCktDoc& doc, std::vector<std::string>& portNames,
                               std::vector<CBehPin*>& portPins, int format) {
    // The nets must be up to date before the ports are collected, because the node names are read
    // from the wires. On failure both output lists are left as they came in.
    if (doc.wiringOutOfDate && !doc.UpdateWires(false, true, false)) {
        ShowMessage("Cannot save Subcircuit deck.  Problem with netlist.");
        return {};
    }
    std::string deck = std::string(kStarsSubcktDeck) + kLineEndSubcktDeck +
                       "* V9 Ivova Subcircuit" + kLineEndSubcktDeck + kStarsSubcktDeck +
                       kLineEndSubcktDeck + "* Pin #\t\tPin Name" + kLineEndSubcktDeck;
    int portParts = 0;
    const std::vector<PortNode> ports = CollectPortsSubcktDeck(doc, portNames, portPins, portParts);
    for (const PortNode& port : ports)
        deck += "* " + port.node + "\t\t" + port.name + kLineEndSubcktDeck;
    // The message does not stop the work: the deck is still made, with a ".Subckt" line that names
    // no nodes.
    if (portParts == 0) {
        ShowMessage(
            "You don't have any ports specified for this subcircuit.To specify a port, attach a "
            "marker to the node that is the port connection,and set the subcircuit port "
            "property of the marker.");
    }
    // A name typed into the dialog is kept in the document by AskSubcktName, while the fallback
    // name is used for this deck only.
    std::string name = doc.m_subcktHeader;
    if (name.empty()) name = AskSubcktName(doc);
    if (name.empty()) name = "NEW_SUBCIRCUIT";
    // Nodes follow the name on the same line, separated by spaces, so a space inside the name
    // would turn its second word into a node. Only the local copy changes; the document keeps the
    // name as typed.
    ReplaceSpacesWithUnderscores(name);
    deck += ".Subckt " + name + " ";
    // The order is part of the subcircuit's interface, since a call matches its nodes to these by
    // position.
    for (const PortNode& port : ports) deck += port.node + " ";
    deck += kLineEndSubcktDeck;
    deck += doc.GenerateDeckBody(false, format, false, true);
    deck += ".ends";
    return deck;
}

std::string AskSubcktName(CCktDoc& doc) {
    CPartNameDlgData data;
    data.name = doc.m_subcktHeader;
    // Cancel answers the name held before, which may be empty. OK with an empty field clears the
    // stored name.
    if (RunDialog(data) == DialogResult::Ok) doc.m_subcktHeader = data.name;
    return doc.m_subcktHeader;
}

// Asks nothing and changes nothing. Spaces in the name stay, unlike in the ".Subckt" line.
std::string GetDeckName(const CCktDoc& doc) {
    if (!doc.m_subcktHeader.empty()) return doc.m_subcktHeader;
    if (!doc.GetTitle().empty()) return doc.GetTitle();
    return doc.m_defaultTitle;
}

void ReleasePortPins(std::vector<CBehPin*>& portPins) {
    for (CBehPin* pin : portPins) {
        // The pins arrive with a count of 0, so the count is raised to 1 first and Release then
        // takes it back to 0.
        pin->AddRef();
        pin->Release();
    }
    portPins.clear();
}

void SaveSubcktDeckFile(CCktDoc& doc) {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "netList (*.net)|*.net|Text file (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    // The file is chosen before the deck is made, so a cancelled choice brings up neither the name
    // dialog nor a port message.
    if (!path) return;
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    const std::string deck = GenerateSubcktDeck(doc, names, pins, 0);
    // Only the text goes into the file, so the port pins are given back at once, ahead of the
    // early returns.
    ReleasePortPins(pins);
    // A deck that could not be made leaves the file the user had.
    if (deck.empty()) return;
    if (!WriteTextReplacing(*path, deck)) return;
}
