// The "(net ...)" form of a wire in the bracketed text of a digital
// subcircuit: the model pins it joins, as port references.
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digital/DigitalModel.h"
#include "model/IntPin.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "model/Wire.h"

namespace {

// The pin's position among its model's pins, -1 when not found.
int PinIndexInModel(const CModelLink& model, const CModelPin* pin) {
    // A behaviour's own pin list is searched by address. Any other model is asked for the pins at
    // 0 up to its pins per group, so a pin past the first group gives -1.
    if (const auto* behavior = dynamic_cast<const CBehavior*>(&model)) {
        const auto& pins = behavior->Pins();
        for (size_t i = 0; i < pins.size(); ++i) {
            if (pins[i] == pin) return static_cast<int>(i);
        }
        return -1;
    }
    for (int i = 0; i < model.GetPinsPerGroup(); ++i) {
        if (model.GetPinAt(i) == pin) return i;
    }
    return -1;
}

}  // namespace

// Builds the text pin by pin, skipping null pins and pins without a model. It also changes state:
// the wire may gain a name and behaviours are given their part's name.
std::string CWire::WriteEdifNet(CModelLink* ownModel, const std::string& prefix) {
    const std::string end = "\r\n";
    // The index becomes the wire's lasting name: an unnamed wire of index 7 with prefix "A_" is
    // written as A_7 and stays named 7.
    if (name.empty()) name = std::to_string(GetIndex());
    std::string text = "(net " + prefix + name + end + "(joined" + end;
    for (int i = 0; i < GetModelPinCount(); ++i) {
        CModelPin* pin = GetModelPin(i);
        CModelLink* model = pin != nullptr ? pin->GetModel() : nullptr;
        if (model == nullptr) continue;
        auto* behavior = dynamic_cast<CBehavior*>(model);
        // An inner model of a subcircuit has no part of its own: the part
        // its parents lead to is the subcircuit's.
        CPartBase* owner = behavior != nullptr ? behavior->m_ownerPart : model->GetOwnerPart();
        if (owner != nullptr && behavior != nullptr)
            behavior->SetPartName(owner->GetInstanceName());
        const std::string inst = prefix + model->GetRefName();
        const std::string pinName = pin->GetName();
        const std::string instanceRef =
            "(portRef " + EdifQuoteName(pinName) + " (instanceRef " + EdifQuoteName(inst) + "))";
        if (model->IsDigitalSubcktModel()) {
            // A pin of the subcircuit being written is its outer port, so it is named without an
            // instance.
            if (model == ownModel) {
                text += "(portRef " + EdifQuoteName(pinName) + ")" + end;
                continue;
            }
            // A nested subcircuit's pin whose current and first wires are both others falls
            // through to the tests below.
            if (pin->GetCurrentWire() == this || pin->GetFirstWire() == this) {
                text += instanceRef + end;
                continue;
            }
        }
        auto* digital = dynamic_cast<CDigitalModel*>(model);
        if (model->IsMarker() && behavior != nullptr && behavior->IsSubcktPort()) {
            text += "(portRef " + EdifQuoteName(inst) + ")" + end;
        } else if (digital != nullptr && digital->IsPortModel() && digital->IsInterfacePort()) {
            // The choice of name below needs the part's pin count, so a port without a part is
            // left out.
            if (owner == nullptr) continue;
            const int index = PinIndexInModel(*model, pin);
            // A lone pin or the first one takes the bare instance name; with four pins, index 2
            // takes the indexed form.
            if (owner->GetIntPins()->Group(0).GetSize() == 1 || index == 0) {
                text += "(portRef " + EdifQuoteName(inst) + ")" + end;
            } else {
                text += "(portRef " + EdifQuoteIndexedName(inst, index) + ")" + end;
            }
        } else {
            text += instanceRef + end;
        }
    }
    // The two brackets close the joined list and the net.
    return text + "))" + end;
}
