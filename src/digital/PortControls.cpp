// The targets of the controls drawn in digital parts' symbols: finding one
// by name, reading its value from the model pins' drive levels, and driving
// a new value onto the circuit.
#include "digital/PortControls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "digital/PinEvent.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

namespace {

constexpr int32_t kStrongPortControls = 3;

TModelPin* KernelPin(CBehPin* pin) { return CDigitalModel::KernelPinOf(pin); }

// The external pin of that name in the part's first group, or null.
CExtPin* NamedGroup(CPart& part, const std::string& name) {
    CExtPins* pins = part.GetExtPins();
    if (pins == nullptr) return nullptr;
    CExtPinArray& group = pins->Group(0);
    for (int i = 0; i < group.GetSize(); ++i) {
        CExtPin* pin = group.GetElementAs(i);
        if (pin != nullptr && pin->width > 0 && pin->firstIntPin >= 0 &&
            EqualsNoCase(pin->GetName(), name))
            return pin;
    }
    return nullptr;
}

// "name_k" of the bus "name": the bit number, or -1.
int BusBit(const std::string& pin, const std::string& bus) {
    // The + 2 asks for the underscore and at least one digit after the bus name: D_3 of D gives 3,
    // D_ gives -1.
    if (pin.size() < bus.size() + 2 || !EqualsNoCase(pin.substr(0, bus.size()), bus) ||
        pin[bus.size()] != '_')
        return -1;
    const std::string digits = pin.substr(bus.size() + 1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const long bit = std::strtol(digits.c_str(), nullptr, 10);
    // Bit 62 is the highest whose weight is still a positive long long. strtol stops at LONG_MAX
    // for longer numbers, so those give -1 too.
    return bit <= 62 ? static_cast<int>(bit) : -1;
}

// One negative level makes the whole value -1. Any other nonzero level counts as a plain 1, so
// levels 1, 0, 1 at bits 0 to 2 give 5.
long long ValueOfBits(const std::vector<ControlTarget::Bit>& bits) {
    long long value = 0;
    for (const ControlTarget::Bit& b : bits) {
        const int32_t level = b.pin->driveLevel;
        if (level < 0) return -1;
        if (level != 0) value += 1LL << b.bit;
    }
    return value;
}

void QueuePinWires(CCktDoc* doc, TModelPin* pin) {
    if (doc == nullptr || pin == nullptr) return;
    doc->AddToCOSList(pin->GetFirstWire());
    doc->AddToCOSList(pin->GetCurrentWire());
}

// A pin named "hold" goes high now and low again after the port's hold
// time (a part without one: the pin's own fall delay).
void PulseHoldPin(CCktDoc* doc, CPart& part, CDigitalModel& model) {
    TModelPin* hold = model.FindModelPin("hold");
    if (hold == nullptr || doc == nullptr) return;
    int64_t ticks = 0;
    if (TPort* port = PortPartOf(&part); port != nullptr && port->holdTime.GetReal() > 0) {
        // The hold time is scaled by 1e10, so 1e-6 becomes 10000 ticks. The limit below lies just
        // under INT64_MAX, because converting a larger double would be undefined.
        const double t = std::round(port->holdTime.GetReal() * 1e10);
        ticks = t < 9.2e18 ? static_cast<int64_t>(t) : INT64_MAX;
    } else {
        ticks = hold->GetTphlTicks();
    }
    const int64_t now = doc->digitalTime;
    // The sum is made only when it fits an int64_t; otherwise, or with no ticks, the release is
    // due at the present time.
    const int64_t end = ticks > 0 && now <= INT64_MAX - ticks ? now + ticks : now;
    hold->driveLevel = 1;
    hold->driveStrength = kStrongPortControls;
    QueuePinWires(doc, hold);
    auto* release = new CPinEvent(hold, 0, kStrongPortControls, end);
    release->portValue = 0;
    doc->eventQueue.ScheduleEvent(release);
}

}  // namespace

// Looks the name up in a fixed order and the first match wins: external pin group, single model
// pin, All, bus of name_k pins, [state]. The target is reset first, so on false it holds no kind
// and no bits. True does not mean a known value: it is -1 when a bit's level is negative.
bool ReadControlTarget(CPart& part, const std::string& name, ControlTarget& target) {
    target = ControlTarget{};
    CDigitalModel* model = part.GetDigitalModel();
    if (model == nullptr || name.empty()) return false;
    target.port = PortPartOf(&part);
    if (target.port != nullptr)
        target.reversed = target.port->assertLow != 0 && !target.port->LevelLettersOn();

    if (CExtPin* group = NamedGroup(part, name)) {
        for (int i = 0; i < group->width; ++i) {
            CIntPin* bit = part.GetIntPin(group->firstIntPin + i);
            TModelPin* pin = bit != nullptr ? KernelPin(part.NumberModelPins(bit)) : nullptr;
            // A bit without a kernel pin is left out, but the others keep their numbers and the
            // width stays that of the group.
            if (pin != nullptr) target.bits.push_back({pin, i});
        }
        if (!target.bits.empty()) {
            target.kind = ControlTarget::kGroup;
            target.width = group->width;
        }
    }
    if (target.kind == ControlTarget::kNone) {
        if (TModelPin* pin = KernelPin(part.FindModelPin(name))) {
            target.kind = ControlTarget::kPin;
            target.bits.push_back({pin, 0});
            target.width = 1;
        }
    }
    if (target.kind == ControlTarget::kNone && name == "All") {
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            if (TModelPin* pin = model->GetModelPin(i))
                target.bits.push_back({pin, static_cast<int>(target.bits.size())});
        if (!target.bits.empty()) {
            target.kind = ControlTarget::kAll;
            target.width = static_cast<int>(target.bits.size());
        }
    }
    if (target.kind == ControlTarget::kNone && name != "[state]") {
        int top = -1;
        for (int i = 0; i < model->GetModelPinCount(); ++i) {
            TModelPin* pin = model->GetModelPin(i);
            const int bit = pin != nullptr ? BusBit(pin->GetName(), name) : -1;
            if (bit < 0) continue;
            target.bits.push_back({pin, bit});
            // The width follows the highest bit, not the number of pins: D_0 and D_3 give 4.
            top = std::max(top, bit);
        }
        if (!target.bits.empty()) {
            target.kind = ControlTarget::kBus;
            target.width = top + 1;
        }
    }
    // The state has no bits, so its value comes from the port and the function returns before
    // ValueOfBits, which would give 0.
    if (target.kind == ControlTarget::kNone && name == "[state]" && target.port != nullptr) {
        target.kind = ControlTarget::kState;
        target.value = target.port->GetPortState();
        target.width = 1;
        return true;
    }
    if (target.kind == ControlTarget::kNone) return false;
    target.value = ValueOfBits(target.bits);
    return true;
}

// Takes a target filled by ReadControlTarget for the same part and uses its pin pointers as they
// are. The value is the driven number: target.reversed is not applied here.
void WriteControlTarget(CCktDoc* doc, CPart& part, const ControlTarget& target, long long value) {
    CDigitalModel* model = part.GetDigitalModel();
    if (model == nullptr || target.kind == ControlTarget::kNone) return;
    // What the pins drove until now is what the next evaluation compares
    // the new drive with.
    for (int i = 0; i < model->GetModelPinCount(); ++i)
        if (TModelPin* pin = model->GetModelPin(i)) pin->scheduledLevel = pin->driveLevel;

    auto* portModel = dynamic_cast<TPortModel*>(model);
    if (target.kind == ControlTarget::kState) {
        // SetDrivingState queues wires only when the port ends up driving, so the wires of all
        // pins are queued here as well.
        if (target.port != nullptr) target.port->SetDrivingState(value != 0);
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            QueuePinWires(doc, model->GetModelPin(i));
    } else {
        for (const ControlTarget::Bit& b : target.bits) {
            // An unknown value leaves every bit unknown, not low.
            const int32_t level = value < 0 ? -1 : static_cast<int32_t>((value >> b.bit) & 1);
            b.pin->driveLevel = level;
            b.pin->newLevel = level;
            QueuePinWires(doc, b.pin);
        }
        // A port's model keeps the number its pins now drive.
        if (portModel != nullptr) {
            // The control may cover only some of the pins, so the number is read back from all of
            // them: pins driving 3, with bit 2 then set, give 7. Above 62 pins the written value
            // is kept.
            std::vector<ControlTarget::Bit> all;
            for (int i = 0; i < model->GetModelPinCount(); ++i)
                if (TModelPin* pin = model->GetModelPin(i)) all.push_back({pin, i});
            portModel->setValue = all.size() <= 62 ? ValueOfBits(all) : value;
        }
    }
    if (doc != nullptr) {
        // A port records the number of all its pins under its own trace; another part records the
        // value just written under its model's trace.
        if (target.port != nullptr && portModel != nullptr) {
            doc->RecordPortValue(target.port->trace, portModel->setValue, target.port->assertLow,
                                 kStrongPortControls, target.port->IsInput());
        } else {
            doc->RecordPortValue(model->trace, value, 0, kStrongPortControls, 1);
        }
    }
    // Comes last so that, given a document, a hold pin that is also among the bits just written
    // still ends up high.
    PulseHoldPin(doc, part, *model);
}
