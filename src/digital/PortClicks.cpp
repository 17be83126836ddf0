// What a press on a port of the fixed layout does during a run: the up and
// down boxes raise and lower an input's value within its bits, the
// direction box swaps a bidirectional port between driving and watching.
// Also the answers a port's symbol reads (its value, direction and active
// level).
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

constexpr int32_t kU = 96;

// 4 bits give 15. From 63 bits on the largest int64_t is returned, as the shift would pass its
// range.
int64_t MaxOfBits(int bits) {
    if (bits <= 0) return 0;
    if (bits >= 63) return INT64_MAX;
    return (int64_t{1} << bits) - 1;
}

}  // namespace

// An active-low port shows the complement within its bits: with 4 bits, 3 shows as 12. The same
// call turns 12 back into 3, which OnSimulationClick uses to store the stepped number.
int64_t TPort::DisplayedNumber(int64_t value, int bits, bool levelLetters, int32_t assertLow) {
    if (assertLow == 0 || levelLetters) return value;
    return MaxOfBits(bits) - value;
}

bool TPort::LevelLettersOn() const {
    const CCktDoc* doc = GetDocument();
    const CDigitalSimResDoc* results = doc != nullptr ? doc->GetDigitalResults() : nullptr;
    return results != nullptr && results->levelLetters != 0;
}

CRect TPort::AtPosition(const CRect& box) const {
    CRect moved = box;
    const CPoint at = GetPosition();
    moved.OffsetRect(at.x, at.y);
    return moved;
}

// Makes the pins follow the direction. As an input the port drives at strength 3 and its wires are
// queued with the document; otherwise the pins only watch, with strength 0 and the undriven level
// -2.
void TPort::SetPinsForDirection() {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    CCktDoc* doc = GetDocument();
    for (TModelPin* pin : model->AllPins()) {
        if (IsInput() != 0) {
            pin->SetKind(kDirectionNone);
            pin->driveStrength = 3;
            if (doc != nullptr) {
                if (CWire* wire = pin->GetFirstWire()) doc->AddToCOSList(wire);
            }
        } else {
            pin->SetKind(kDirectionInput);
            pin->driveStrength = 0;
            pin->driveLevel = -2;
            model->currentValue = -2;
        }
    }
}

void TPort::OnSimulationClick(DrawContext* dc, CPoint point, int& passOn, int& changed,
                              int requireHit, CCktView* view) {
    changed = 0;
    passOn = 0;
    TPortModel* model = GetPortModel();
    if (model == nullptr) {
        passOn = 1;
        return;
    }
    const int64_t remembered = model->setValue;
    const CRect up = AtPosition(upBox), down = AtPosition(downBox), dir = AtPosition(directionBox);
    const int n = BitCount();
    bitCount = n;
    const int64_t max = MaxOfBits(n);
    const bool inUp = up.PtInRect(point), inDown = down.PtInRect(point);
    const bool inDirection = dir.PtInRect(point);
    // With requireHit, a press outside the three boxes opens the properties instead, and both
    // results stay 0.
    if (requireHit != 0 && !inUp && !inDown && !inDirection) {
        EditProperties(dc, GetDocument());
        if (view != nullptr) {
            if (dc != nullptr) view->EndMouseDrag(*dc);
            view->EndEditUpdate(true);
        }
        return;
    }
    // The up and down boxes count only while the port is an input, the direction box in either
    // state. A selected port or a clock passes the press on.
    if (!(((inUp || inDown) && IsInput() != 0) || inDirection) || IsSelected() || IsClock()) {
        passOn = 1;
    } else {
        // The old drive level is kept in scheduledLevel before DrivePinsFromValue gives the pins a
        // new one.
        for (TModelPin* pin : model->AllPins()) {
            pin->scheduledStrength = 3;
            pin->scheduledLevel = pin->driveLevel;
        }
        const bool letters = LevelLettersOn();
        // The step is made on the number as shown, stopping at 0 and max. Active-low with 4 bits,
        // setValue 3 shows 12; up makes it 13, stored as 2.
        int64_t u = DisplayedNumber(model->setValue, n, letters, assertLow);
        if (inUp && IsInput() != 0 && u < max) ++u;
        if (inDown && IsInput() != 0 && u > 0) --u;
        model->setValue = DisplayedNumber(u, n, letters, assertLow);
        model->DrivePinsFromValue(model->setValue, 0, n - 1);
        if (inDirection) SwapDirection(*model);
        InvalidateInView(1);
    }
    if (model->setValue != remembered) changed = 1;
}

// Called with the state the port already has, it only sets the pins up again: setValue is kept and
// the circuit is not flagged as changed.
void TPort::SetDrivingState(bool driving) {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    if ((IsInput() != 0) != driving) {
        SwapDirection(*model);
        InvalidateInView(1);
        return;
    }
    SetPinsForDirection();
}

// Needs isInput to be 0 or 1. Turning into an input starts again from setValue 0, whatever the
// port drove before.
void TPort::SwapDirection(TPortModel& model) {
    isInput = 1 - isInput;
    CCktDoc* doc = GetDocument();
    if (doc != nullptr) doc->circuitChangedSinceRun = true;
    if (isInput == 0) {
        model.portStrength = 0;
    } else {
        model.setValue = 0;
        if (model.GetModelPinCount() == 0) {
            // A port without pins gets one to drive, named after the
            // symbol's first pin.
            const CPin* first = GetSymbol() != nullptr ? GetSymbol()->GetPin(0) : nullptr;
            model.AddModelPin(first != nullptr ? first->GetName() : "out", kDirectionNone);
        }
        model.DrivePinsFromValue(0);
        model.portStrength = 3;
    }
    // Comes last because it works from the new direction and must also reach a pin added just
    // above.
    SetPinsForDirection();
}

void TPort::EditSymbol(CCktDoc* doc) {
    if (symbolLayout != 0) {
        CPart::EditSymbol(doc);
        return;
    }
    ShowMessage("can't edit custom symbol for digital port");
}

void TPort::LayoutLegacyPins() {
    if (symbolLayout != 0 || GetExtPins() == nullptr) return;
    CExtPinArray& pins = GetExtPins()->Group(0);
    for (int i = 0; i < pins.GetSize(); ++i) {
        // Pins are spaced by their firstIntPin: 0 gives y 96, 2 gives 288.
        if (CExtPin* pin = pins.GetElementAs(i)) pin->SetY((pin->firstIntPin + 1) * kU);
    }
}

int64_t TPort::ReadPortPinsValue() const {
    const TPortModel* model = GetPortModel();
    if (model == nullptr) return -1;
    return TPortModel::ReadPinsValue(model->AllPins());
}
