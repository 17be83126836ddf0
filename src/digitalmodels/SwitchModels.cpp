/*
 * Makes clicks on switch parts take effect in the simulation and has switches and displays
 * redrawn. A part's click handler changes drive levels in its model; Evaluate then finds the pins
 * that moved, queues their wires and invalidates the part, which reads the model when drawn.
 * ResetState either evaluates like that or puts the pins back to their inactive level through
 * ResetPins. The display models do no more than invalidate.
 */
#include "digitalmodels/SwitchModels.h"

#include <algorithm>

#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/PinList.h"
#include "parts/Part.h"

Z9_IMPLEMENT_SERIAL(TKeypadModel, TPortModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TToggleModel, TKeypadModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDIP8Model, TKeypadModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSevenSegModel, CDigitalModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSevenSegModelNew, TPortModel, 0x80000000u)

namespace {

constexpr int32_t kStrongSwitchModels = 3;

}  // namespace

void InvalidateModelPart(const CDigitalModel& model) {
    if (auto* part = dynamic_cast<CPart*>(model.GetOwnerPart())) part->InvalidateInView(1);
}

// ---- switches --------------------------------------------------------------------------------

// A new switch is a subcircuit port until the user says otherwise.
TKeypadModel::TKeypadModel() {
    // The derived constructors run after this one and put their own type id in place of 126, but
    // keep subcircuitPort.
    SetTypeId(126);
    subcircuitPort = 1;
}

void TKeypadModel::EditProperties(CCktDoc*, CPartBase* part, CBehavior**) {
    CPartBase* owner = part != nullptr ? part : GetOwnerPart();
    if (auto* placed = dynamic_cast<CPart*>(owner)) placed->EditModel(nullptr, 0);
}

bool TKeypadModel::RedrawInOwnDocument(CCktDoc* doc) {
    const CPartBase* part = GetOwnerPart();
    if (part == nullptr || part->GetDocument() == doc) return false;
    InvalidateModelPart(*this);
    return true;
}

void TKeypadModel::QueueMovedPins(CCktDoc* doc, int count) {
    for (int i = 0; i < count; ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        // The input level is compared too because the toggle and DIP switch write driveLevel and
        // scheduledLevel together: after a click from 0 to 1 both are 1, and only an inputLevel
        // still at 0 shows the move.
        if (pin->driveLevel == pin->scheduledLevel && pin->driveLevel == pin->inputLevel) continue;
        QueuePinWires(*pin, doc);
        pin->scheduledLevel = pin->driveLevel;
        pin->driveStrength = kStrongSwitchModels;
    }
}

void TKeypadModel::Evaluate(CCktDoc* doc, DrawContext*) {
    if (RedrawInOwnDocument(doc)) return;
    QueueMovedPins(doc, GetModelPinCount());
    InvalidateModelPart(*this);
}

void TKeypadModel::ResetPins(CCktDoc* doc, bool setInputs) {
    setValue = 0;
    currentValue = 0;
    portStrength = kStrongSwitchModels;
    const TPort* part = GetPortPart();
    // The inactive level is 1 for an active-low part and 0 otherwise, also when there is no part.
    const int level = part != nullptr && part->assertLow != 0 ? 1 : 0;
    for (TModelPin* pin : AllPins()) {
        pin->SetKind(kDirectionOutput);
        pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
        pin->driveStrength = pin->scheduledStrength = pin->newStrength = kStrongSwitchModels;
        if (setInputs) {
            pin->inputLevel = level;
            pin->inputStrength = kStrongSwitchModels;
        }
        QueuePinWires(*pin, doc);
    }
}

void TKeypadModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    if (doNotQueue) {
        Evaluate(doc, dc);
        return;
    }
    ResetPins(doc, false);
}

void TToggleModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    if (doNotQueue) {
        Evaluate(doc, dc);
        return;
    }
    // Setting the inputs too leaves drive, scheduled and input levels equal, so an Evaluate right
    // after this skips the pins; ResetPins has already queued their wires.
    ResetPins(doc, true);
}

void TDIP8Model::Evaluate(CCktDoc* doc, DrawContext*) {
    if (RedrawInOwnDocument(doc)) return;
    int count = GetModelPinCount();
    // With 8 model pins and 6 internal pins on the part, 6 are walked.
    if (const CPartBase* part = GetOwnerPart()) {
        // A part without pins of its own (made in code) walks the model's.
        if (const CIntPins* pins = part->GetIntPins(); pins != nullptr && pins->Group(0).GetSize() > 0)
            count = std::min(count, pins->Group(0).GetSize());
    }
    QueueMovedPins(doc, count);
    InvalidateModelPart(*this);
}

// ---- displays --------------------------------------------------------------------------------

void TSevenSegModel::Evaluate(CCktDoc*, DrawContext*) { InvalidateModelPart(*this); }

void TSevenSegModelNew::Evaluate(CCktDoc*, DrawContext*) { InvalidateModelPart(*this); }
