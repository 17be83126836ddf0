/*
 * Writes a circuit as one nested bracketed text: a subckt record holding the names, the interface
 * ports, the digital instances and the nets. The wires are rebuilt first, because the port pins
 * and the net records are read from the result. The ports are then collected into the caller's two
 * lists, and the interface is written from the name list. A single CRLF constant ends the lines
 * written here.
 */
#include "analysis/DigitalSubcktText.h"

#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kLineEndDigitalSubcktText = "\r\n";

bool IsPortMarker(const CBehavior& behavior) {
    return behavior.IsMarker() && behavior.IsSubcktPort();
}

// An input, output or bidirectional port part whose model stands for a pin
// of the subcircuit: its nets name it as one (and it writes no instance).
bool IsInterfacePort(CBehavior& behavior) {
    // The cast fails for a behavior that is not a port model, which then simply does not count as
    // an interface port.
    auto* port = dynamic_cast<TPortModel*>(&behavior);
    return port != nullptr && port->subcircuitPort != 0;
}

// The port parts' pins in part-list order; answers how many parts are
// ports.
int CollectPorts(CCktDoc& doc, std::vector<std::string>& portNames,
                 std::vector<CBehPin*>& portPins) {
    int portParts = 0;
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr || !(IsPortMarker(*behavior) || IsInterfacePort(*behavior)))
            continue;
        // Parts are counted, not pins, so a port part with two pins adds one here but two entries
        // to each list.
        ++portParts;
        for (int k = 0; k < behavior->GetPinCount(); ++k) {
            CBehPin* pin = behavior->GetPin(k);
            if (pin == nullptr) continue;
            std::string portName = part->GetInstanceName();
            // The first pin takes the bare instance name and later ones add their index: a two-pin
            // part P1 gives P1 and P1_1.
            if (k > 0) portName += "_" + std::to_string(k);
            // The caller's record is a clone, so the index, direction and alias set below do not
            // alter the part's own pin.
            CBehPin* record = pin->Clone();
            record->m_busIndex = static_cast<int16_t>(k);
            record->m_direction = kDirectionBidirectional;
            record->m_name = portName;
            record->m_alias = part->GetInstanceName();
            // A port part's own pin keeps its name: its part finds it by it.
            if (behavior->IsMarker()) pin->m_name = portName;
            // Both lists grow together, so when they come in empty, entry n of one belongs to
            // entry n of the other.
            portPins.push_back(record);
            portNames.push_back(portName);
        }
    }
    return portParts;
}

}  // namespace

std::string GenerateDigitalSubcktText(CCktDoc& doc, std::vector<std::string>& portNames,
                                      std::vector<CBehPin*>& portPins, const std::string& name) {
    const bool rebuilt = doc.UpdateWires(true, true, true);
    // Set before the result is tested, so the wires are marked stale on the failing path as well.
    doc.wiringOutOfDate = true;
    if (!rebuilt) {
        ShowMessage("Cannot save Digital Subcircuit deck.  Problem with netlist.");
        return {};
    }
    // Having no ports only brings up a message. The text is still written, with an interface that
    // lists no port from this circuit.
    if (CollectPorts(doc, portNames, portPins) == 0) {
        ShowMessage(
            "You don't have any ports specified for this subcircuit.To specify a port, attach a "
            "marker to the node that is the port connection,and set the subcircuit port "
            "property of the marker.");
    }

    // The replacement works on a copy, since the dbname record below needs the name as it was
    // given.
    std::string header = name;
    ReplaceSpacesWithUnderscores(header);
    std::string text = "(subckt " + header + kLineEndDigitalSubcktText;
    if (!name.empty()) text += "(dbname " + EdifQuoteName(name) + ")" + kLineEndDigitalSubcktText;
    if (!doc.GetPathName().empty())
        text += "(pathName " + EdifQuoteName(doc.GetPathName()) + ")" + kLineEndDigitalSubcktText;
    text += std::string("(Interface ") + kLineEndDigitalSubcktText;
    for (const std::string& port : portNames)
        text += "(port " + EdifQuoteName(port) + ")" + kLineEndDigitalSubcktText;
    // The first bracket closes the Interface record; the second line end leaves an empty line
    // before the instances.
    text += std::string(")") + kLineEndDigitalSubcktText + kLineEndDigitalSubcktText;

    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr) continue;
        // The name is set before the record is written, so the behavior carries its part's present
        // instance name by then.
        behavior->SetPartName(part->GetInstanceName());
        // Analog behaviors and markers have no record of their own.
        if (auto* model = dynamic_cast<CDigitalModel*>(behavior))
            text += model->WriteEdifInstance("");
    }
    for (CElementInList* element : doc.GetWires()) {
        // The cast is unchecked because the list holds wires; the test only passes over empty
        // slots.
        if (auto* wire = static_cast<CWire*>(element)) text += wire->WriteEdifNet(nullptr, "");
    }
    // This bracket closes the subckt record opened at the top, so instances and nets lie inside
    // it.
    return text + ")" + kLineEndDigitalSubcktText;
}
