#include "behaviors/ConverterBehaviors.h"

#include "behaviors/BehPin.h"
#include "behaviors/ModelCardText.h"
#include "model/Wire.h"
#include "platform/Ui.h"

namespace {

// The net of each pin in order; a pin without a wire is reported and takes
// the net of the pin before it, so the two vectors keep their lengths.
std::vector<std::string> PinNets(const std::vector<CBehPin*>& pins, const char* message) {
    std::vector<std::string> nets;
    std::string previous;
    for (CBehPin* pin : pins) {
        CWire* wire = pin != nullptr ? pin->GetFirstWire() : nullptr;
        if (wire == nullptr) {
            ShowMessage(message);
            // A pin joined to a wrong net must not reach the engine.
            GlobalErrorFlag = 1;
        } else {
            previous = wire->name;
        }
        nets.push_back(previous);
    }
    return nets;
}

// Each pin of the domain with the blank before (A/D) or after (D/A) its name.
std::string NetList(const std::vector<CBehPin*>& pins, const std::vector<std::string>& nets,
                    int16_t domain, bool blankBefore) {
    std::string text;
    for (size_t i = 0; i < pins.size(); ++i) {
        if (pins[i] == nullptr || pins[i]->m_domain != domain) continue;
        text += blankBefore ? " " + nets[i] : nets[i] + " ";
    }
    return text;
}

}  // namespace

void CConverterBehavior::Delete() {
    ReleasePins();
    delete this;
}

bool CConverterBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    out.clear();
    return true;
}

std::string CConverterBehavior::WriteADConverterLine() {
    SetModelName("A_ADconverterAuto");
    const char* message = "No wire attached to pin of A to D converter.";
    // Each vector walks the pins on its own, as each reports its own gaps.
    const std::vector<std::string> analogNets = PinNets(m_pins, message);
    std::string text = m_modelName + " [";
    text += NetList(m_pins, analogNets, kDomainAnalog, true);
    text += "] [";
    const std::vector<std::string> digitalNets = PinNets(m_pins, message);
    text += NetList(m_pins, digitalNets, kDomainDigital, true);
    return text + "] adConverter";
}

std::string CConverterBehavior::WriteDAConverterLine() {
    SetModelName("A_DAconverterAuto");
    const char* message = "No wire attached to pin of D to A converter.";
    const std::vector<std::string> digitalNets = PinNets(m_pins, message);
    std::string text = m_modelName + " [";
    text += NetList(m_pins, digitalNets, kDomainDigital, false);
    text += "] [";
    const std::vector<std::string> analogNets = PinNets(m_pins, message);
    text += NetList(m_pins, analogNets, kDomainAnalog, false);
    return text + "] daConverter";
}
