/*
 * Lays out, draws and operates the switch parts and draws the seven-segment display. A click
 * during simulation enters TSwitchPort::OnSimulationClick, which tests it against the class's
 * ControlArea and hands a hit to the class's Press. Press writes drive levels and setValue into
 * the port model, and Draw later reads the picture's state back from there, so the parts keep no
 * switch position of their own. The keypad with a hold pin also puts a timed pulse on the
 * document's event queue. Static initialisation at the end registers the classes with the part
 * factory.
 */
#include "digitalmodels/SwitchParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "digital/PinEvent.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TKeypadPort, TPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TKeypadPortNew, TKeypadPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TToggle, TPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDIP8, TPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSevenSeg, CPart, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSevenSegNew, TPort, 0x80000000u)

namespace {

// Layout unit: boxes, click areas and moved pins are given in multiples of it, so Units(0, 0, 4,
// 5) is {0, 0, 384, 480}. Drawing and KeyAt step by PictureGridStep() instead, and the two have to
// agree for keys and levers to lie under their click area.
constexpr int32_t kU = 96;
constexpr int32_t kStrongSwitchParts = 3;

// Reads a global, so the layout a part gets depends on the value at the moment its constructor
// runs.
bool OpeningOldLayoutFile() { return FileVersionRead >= 10 && FileVersionRead <= 99; }

CRect Units(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * kU, t * kU, r * kU, b * kU}; }

// The input port's boxes, which the keypads keep but do not use.
void TakeInputPortBoxes(TPort& port) {
    port.valueBox = Units(1, 0, 3, 2);
    port.upBox = Units(3, 0, 5, 1);
    port.downBox = Units(3, 1, 5, 2);
    port.nameBox = Units(0, 0, 1, 2);
}

// `extents` is one unit wider than `body` in the calls here: that last column holds the pin stubs,
// while the outline is drawn from `body`. The keypads pass false for mayUseSymbol, and
// TKeypadPortNew then sets symbolLayout itself.
void LayOutSwitch(TPort& port, int16_t type, CRect extents, CRect body, bool mayUseSymbol) {
    port.m_modelClass = type;
    port.m_rect = extents;
    port.m_oldRect = body;
    port.isInput = 1;
    if (mayUseSymbol && !OpeningOldLayoutFile()) port.symbolLayout = 1;
}

// Works on a copy, so the part's own rectangle stays relative to its position.
CRect Moved(CRect r, CPoint by) {
    r.OffsetRect(by.x, by.y);
    return r;
}

}  // namespace

// ---- the switch frame -------------------------------------------------------------------------

void TSwitchPort::ScheduleDriveLevels() {
    // Called at the start of a press, so that a drive level changed afterwards differs from
    // scheduledLevel and the model's Evaluate can tell which pins moved.
    if (TPortModel* model = GetPortModel()) {
        for (TModelPin* pin : model->AllPins()) pin->scheduledLevel = pin->driveLevel;
    }
}

// Reads the pins as a binary number with pin 0 lowest: levels 1, 0, 1 give 5. The result is -1
// without a model or as soon as one pin is at a level other than 0 or 1. Pins from the 32nd on are
// still checked but add nothing, which keeps the value within a positive 32-bit integer.
int64_t TSwitchPort::ScheduledValue() const {
    const TPortModel* model = GetPortModel();
    if (model == nullptr) return -1;
    int64_t value = 0;
    int bit = 0;
    for (const TModelPin* pin : model->AllPins()) {
        if (pin->scheduledLevel != 0 && pin->scheduledLevel != 1) return -1;
        if (bit < 31 && pin->scheduledLevel == 1) value |= int64_t{1} << bit;
        ++bit;
    }
    return value;
}

// A click has one of three outcomes. Outside the control area with requireHit set, it opens the
// properties; inside it on an unselected part, it presses the switch; otherwise passOn is set and
// the switch stays as it is. Press is called only with a model present, which is why the Press
// methods use the model pointer untested.
void TSwitchPort::OnSimulationClick(DrawContext* dc, CPoint point, int& passOn, int& changed,
                                    int requireHit, CCktView* view) {
    changed = 0;
    passOn = 0;
    TPortModel* model = GetPortModel();
    // Taken before the press so that the last step can tell whether the value moved.
    const int64_t remembered = model != nullptr ? model->setValue : -1;
    // Has to be up to date before Press, since the keypads pass it to DisplayedNumber.
    bitCount = BitCount();
    const bool inside = Moved(ControlArea(), GetPosition()).PtInRect(point);
    if (requireHit != 0 && !inside) {
        propertiesEnabled = 1;
        EditProperties(dc, GetDocument());
        if (view != nullptr) {
            if (dc != nullptr) view->EndMouseDrag(*dc);
            view->EndEditUpdate(true);
        }
    } else {
        propertiesEnabled = 0;
        if (!inside || IsSelected()) {
            passOn = 1;
        } else if (model != nullptr) {
            Press(point, changed);
        }
    }
    AfterClick();
    // The remembered value's low word, sign-extended, against the value.
    const auto low = static_cast<int64_t>(static_cast<int32_t>(remembered));
    // Only ever sets the flag: Press may have set it already for a press that leaves the value as
    // it was.
    if (model != nullptr && model->setValue != low) changed = 1;
}

// ---- keypads ---------------------------------------------------------------------------------

TKeypadPort::TKeypadPort() {
    holdTime.ParseRealCString("50n");
    TakeInputPortBoxes(*this);
    LayOutSwitch(*this, kTypeKeypad, Units(0, 0, 5, 5), Units(0, 0, 4, 5), false);
}

TKeypadPort::TKeypadPort(CPartTemplate& partTemplate, CCktDoc* doc) : TSwitchPort(partTemplate, doc) {
    holdTime.ParseRealCString("50n");
    TakeInputPortBoxes(*this);
    LayOutSwitch(*this, kTypeKeypad, Units(0, 0, 5, 5), Units(0, 0, 4, 5), false);
}

// Members not named here start at their defaults instead of being copied, so a field added to this
// class needs its own line.
TKeypadPort::TKeypadPort(const TKeypadPort& other) : TSwitchPort(other) {
    holdTime = other.holdTime;
}

// The four by four block of keys, below a strip one unit high that shows the instance name.
CRect TKeypadPort::ControlArea() const { return {0, kU, 4 * kU, 5 * kU}; }

// Numbers the keys row by row from 0. With a step of 96 and the part at (0, 0), the point (200,
// 300) is in column 200 / 96 = 2 and row (300 - 96) / 96 = 2, which is key 10, shown as A. There
// is no range check: the result lies in 0..15 because OnSimulationClick lets only points inside
// ControlArea through.
int TKeypadPort::KeyAt(CPoint point) const {
    const int32_t g = PictureGridStep();
    const CPoint at = GetPosition();
    const int column = (point.x - at.x) / g;
    const int row = (point.y - (at.y + kU)) / g;
    return column + 4 * row;
}

void TKeypadPort::Press(CPoint point, int&) {
    TPortModel* model = GetPortModel();
    // Must come before DrivePinsFromValue, or the old levels would be lost for the comparison.
    ScheduleDriveLevels();
    const int key = KeyAt(point);
    model->setValue = DisplayedNumber(key, bitCount, LevelLettersOn(), assertLow);
    model->DrivePinsFromValue(model->setValue, 0, 3);
    InvalidateInView(1);
}

TKeypadPortNew::TKeypadPortNew() {
    // The base constructor has already laid out the plain keypad; these boxes replace its own and
    // are two units taller, leaving room for the hold pin.
    m_rect = Units(0, 0, 5, 7);
    m_oldRect = Units(0, 0, 4, 7);
    if (!OpeningOldLayoutFile()) symbolLayout = 1;
}

TKeypadPortNew::TKeypadPortNew(CPartTemplate& partTemplate, CCktDoc* doc)
    : TKeypadPort(partTemplate, doc) {
    m_rect = Units(0, 0, 5, 7);
    m_oldRect = Units(0, 0, 4, 7);
    if (!OpeningOldLayoutFile()) {
        symbolLayout = 1;
    } else if (CExtPins* pins = GetExtPins()) {
        // In an old layout the pins' y is taken as a count of units: it moves down by one and is
        // scaled, so a y of 2 becomes 3 * 96 = 288.
        CExtPinArray& group = pins->Group(0);
        for (int i = 0; i < group.GetSize(); ++i)
            if (CExtPin* pin = group.GetElementAs(i)) pin->SetY((pin->y + 1) * kU);
    }
}

// Writes the TPort form followed by the hold time. Loading reads in the same order, so a field
// added to one branch has to be added to the other at the same place.
void TKeypadPortNew::Serialize(Archive& ar) {
    TPort::Serialize(ar);
    if (ar.IsStoring()) {
        ar << holdTime;
    } else {
        ar >> holdTime;
    }
}

// Pins 0 to 3 carry the key's number and pin 4 gives a pulse lasting holdTime. The data pins are
// set as in the plain keypad, while the pulse goes out as two events, a rise now and a fall at
// `end`.
void TKeypadPortNew::Press(CPoint point, int& changed) {
    TPortModel* model = GetPortModel();
    CCktDoc* doc = GetDocument();
    for (int i = 0; i < 4; ++i) {
        if (TModelPin* pin = model->GetModelPin(i)) pin->scheduledLevel = pin->newLevel = pin->driveLevel;
    }
    TModelPin* hold = model->GetModelPin(4);
    const int64_t now = doc != nullptr ? doc->digitalTime : 0;
    // The pulse ends in 64-bit time, as every event time does.
    const double ticks = std::round(holdTime.GetReal() * 1e10);
    int64_t end = now;
    // The limit of 9.2e18 lies just below INT64_MAX, so the cast cannot overflow, and comparing
    // against INT64_MAX minus the ticks tests the sum without computing it. A hold time of 5e-8
    // gives 500 ticks. One that is zero or negative leaves `end` at `now`, and one too long ends
    // at INT64_MAX after the message.
    if (ticks > 0 && ticks < 9.2e18 && now <= INT64_MAX - static_cast<int64_t>(ticks)) {
        end = now + static_cast<int64_t>(ticks);
    } else if (ticks > 0) {
        ShowMessage("Maximum time exceeded.");
        end = INT64_MAX;
    }
    if (hold != nullptr) {
        // The pin is driven high at once, with its return to 0 noted for the end of the pulse. The
        // fall event below takes its level from this scheduledLevel, so the assignment has to come
        // first.
        hold->scheduledLevel = hold->newLevel = 0;
        hold->driveLevel = 1;
        hold->scheduledTime = end;
    }
    // Pressing the same key again leaves the value alone but still sends a new pulse, so the
    // change is reported here and not left to the comparison in OnSimulationClick.
    changed = 1;
    if (hold != nullptr && doc != nullptr) {
        auto* rise = new CPinEvent(hold, 1, kStrongSwitchParts, now);
        rise->portValue = 1;
        doc->eventQueue.ScheduleEvent(rise);
        auto* fall = new CPinEvent(hold, hold->scheduledLevel, kStrongSwitchParts, end);
        fall->portValue = 0;
        doc->eventQueue.ScheduleEvent(fall);
    }
    const int key = KeyAt(point);
    // One bit fewer than bitCount, because the hold pin is not part of the number.
    model->setValue = DisplayedNumber(key, bitCount - 1, LevelLettersOn(), assertLow);
    model->DrivePinsFromValue(model->setValue, 0, 3);
    model->SetPinsDriveStrength(kStrongSwitchParts, 0, 5);
    InvalidateInView(1);
}

// Draws both keypads. The one with a hold pin is told apart by its class and gets a taller body, a
// line under the keys and a fifth pin stub.
void TKeypadPort::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (dc == nullptr) return;
    bool details = true;
    // PictureRop also fills in `details`, so it has to run before the flag is used.
    const RasterOp old = dc->SetROP2(PictureRop(IsSelected(), type, kind, details));
    showDetails = details ? 1 : 0;
    const Pen oldPen = dc->SelectPen(IsSelected() && kind != 1 && kind != 2
                                         ? Pen{PenStyle::Solid, 1, RGB(255, 0, 0)}
                                         : Pen{PenStyle::Solid, 1, 0});
    const int32_t g = PictureGridStep();
    const CPoint at = GetPosition();
    const CRect body = Moved(m_oldRect, at);
    const bool hold = dynamic_cast<TKeypadPortNew*>(this) != nullptr;
    dc->SelectBrush(Brush{BrushStyle::Null, 0, 0});
    dc->Rectangle({body.left, body.top, body.right + 1, body.bottom + 1});
    if (details) dc->TextOut(body.TopLeft(), GetInstanceName());
    const TPortModel* model = GetPortModel();
    for (int k = 0; k < 16; ++k) {
        // The inverse of KeyAt: key 6 goes to column 2 of the second key row, at left + 2g and top
        // + 2g. A change to one of the two needs the same change in the other.
        const CPoint cell{body.left + (k % 4) * g, body.top + (1 + k / 4) * g};
        char digit[4];
        std::snprintf(digit, sizeof digit, "%X", k);
        // The key whose number equals setValue is shown pressed, as a filled black cell. A value
        // outside 0..15, such as -1, marks no key.
        if (model != nullptr && model->setValue == k) {
            const Brush kept = dc->SelectBrush(Brush{BrushStyle::Solid, 0, 0});
            const Pen white = dc->SelectPen(Pen{PenStyle::Solid, 1, RGB(255, 255, 255)});
            dc->Rectangle({cell.x, cell.y, cell.x + g, cell.y + g});
            dc->SelectPen(white);
            dc->SelectBrush(kept);
            dc->TextOut({cell.x + 2, cell.y}, digit);
        } else {
            dc->TextOut(cell, digit);
        }
    }
    // The column lines end below the fourth key row in both variants: the taller body has two more
    // steps underneath, which stay free of them.
    const int32_t lineEnd = hold ? body.bottom - 2 * g : body.bottom;
    for (int i = 1; i <= 3; ++i) {
        dc->MoveTo({body.left + i * g, body.top + g});
        dc->LineTo({body.left + i * g, lineEnd});
    }
    // The fifth line closes the key block from below. The plain keypad does without it because its
    // outline runs there.
    for (int i = 1; i <= (hold ? 5 : 4); ++i) {
        dc->MoveTo({body.left, body.top + i * g});
        dc->LineTo({body.right, body.top + i * g});
    }
    // Stubs start at step 1 on the plain keypad and at step 2 on the other, whose five end at step
    // 6.
    for (int i = 0; i < (hold ? 5 : 4); ++i) {
        const int32_t y = body.top + (hold ? 2 + i : 1 + i) * g;
        dc->MoveTo({body.right, y});
        dc->LineTo({body.right + g, y});
    }
    dc->SelectPen(oldPen);
    dc->SetROP2(old);
    DrawPart(dc, type, kind);
}

// ---- toggle ------------------------------------------------------------------------------------

TToggle::TToggle() {
    upBox = Units(3, 0, 5, 1);
    downBox = Units(3, 1, 5, 2);
    LayOutSwitch(*this, kTypeToggle, Units(0, 0, 3, 3), Units(0, 0, 2, 3), true);
}

TToggle::TToggle(CPartTemplate& partTemplate, CCktDoc* doc) : TSwitchPort(partTemplate, doc) {
    upBox = Units(3, 0, 5, 1);
    downBox = Units(3, 1, 5, 2);
    LayOutSwitch(*this, kTypeToggle, Units(0, 0, 3, 3), Units(0, 0, 2, 3), true);
    // Puts the single pin at (288, 288), where the stub drawn by Draw ends, and ties it to
    // internal pin 0 alone.
    if (OpeningOldLayoutFile() && GetExtPins() != nullptr && GetExtPins()->Group(0).GetSize() > 0) {
        CExtPin* pin = GetExtPins()->Group(0).GetElementAs(0);
        pin->SetPosition(3 * kU, 3 * kU);
        pin->firstIntPin = 0;
        pin->width = 1;
    }
}

// Only the middle row, where the lever is drawn; the name above and the box below do not react.
CRect TToggle::ControlArea() const { return {0, kU, 2 * kU, 2 * kU}; }

void TToggle::Press(CPoint, int&) {
    TPortModel* model = GetPortModel();
    ScheduleDriveLevels();
    // Both levels get the flipped value because ScheduledValue on the next step reads
    // scheduledLevel: a pin at 0 goes to 1 and setValue becomes 1. A level other than 0 or 1 flips
    // to another such level, and setValue becomes -1.
    if (TModelPin* pin = model->GetModelPin(0)) pin->driveLevel = pin->scheduledLevel = 1 - pin->driveLevel;
    model->setValue = ScheduledValue();
    InvalidateInView(1);
}

void TToggle::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    // With the symbol layout and the full picture on, the base class draws the part and nothing
    // below runs.
    if (symbolLayout != 0 && useFullPicture != 0) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    if (dc == nullptr) return;
    bool details = true;
    const RasterOp old = dc->SetROP2(PictureRop(IsSelected(), type, kind, details));
    showDetails = details ? 1 : 0;
    const TPortModel* model = GetPortModel();
    // Drawing also writes to the model: the pin's inversion mark follows the part's assertLow at
    // each drawing that gets this far.
    if (model != nullptr && model->GetModelPin(0) != nullptr)
        model->GetModelPin(0)->isInverted = assertLow;
    const int32_t g = PictureGridStep();
    const CRect b = Moved(m_oldRect, GetPosition());
    if (details) dc->TextOut(b.TopLeft(), GetInstanceName());
    dc->SelectBrush(Brush{BrushStyle::Null, 0, 0});
    dc->Rectangle({b.left, b.top + 2 * g, b.right, b.bottom});
    dc->MoveTo({b.right, b.bottom});
    dc->LineTo({b.right + g, b.bottom});
    // The lever leans right for a value of 1 and left for anything else, -1 included. Its foot
    // spans 3g/4 to 5g/4, which is 72 to 120 at a step of 96, centred on a body two steps wide.
    const bool on = model != nullptr && model->setValue == 1;
    if (on) {
        dc->Polyline({{b.left + 5 * g / 4, b.top + 2 * g}, {b.right, b.top + g},
                      {b.right - g / 2, b.top + g}, {b.left + 3 * g / 4, b.top + 2 * g}});
    } else {
        dc->Polyline({{b.left + 5 * g / 4, b.top + 2 * g}, {b.left + g / 2, b.top + g},
                      {b.left, b.top + g}, {b.left + 3 * g / 4, b.top + 2 * g}});
    }
    dc->SetROP2(old);
    DrawPart(dc, type, kind);
}

// ---- DIP switch ---------------------------------------------------------------------------------

TDIP8::TDIP8() { LayOutSwitch(*this, kTypeDIP8, Units(0, 0, 5, 10), Units(0, 0, 4, 10), true); }

TDIP8::TDIP8(CPartTemplate& partTemplate, CCktDoc* doc) : TSwitchPort(partTemplate, doc) {
    LayOutSwitch(*this, kTypeDIP8, Units(0, 0, 5, 10), Units(0, 0, 4, 10), true);
    // Each pin moves to the outer end of its stub: internal pin 0 goes to y = 2 * 96 = 192,
    // matching the first stub, which Draw puts at step 2.
    if (OpeningOldLayoutFile() && GetExtPins() != nullptr) {
        CExtPinArray& group = GetExtPins()->Group(0);
        for (int i = 0; i < group.GetSize(); ++i)
            if (CExtPin* pin = group.GetElementAs(i))
                pin->SetPosition(5 * kU, (pin->firstIntPin + 2) * kU);
    }
}

CRect TDIP8::ControlArea() const { return {0, kU, 4 * kU, 10 * kU}; }

// Lever 0 is centred two steps below the top, so its band begins at one and a half steps, hence
// the g / 2. With a step of 96 and the part at y = 0, a click at 300 gives (300 - 48 - 96) / 96 =
// 1, the second lever. Clicks in the half steps above and below the levers count for the nearest
// one: 959 gives 8 and is clamped to 7.
int TDIP8::LeverAt(CPoint point) const {
    const int32_t g = PictureGridStep();
    const int lever = (point.y - g / 2 - (GetPosition().y + kU)) / g;
    return std::clamp(lever, 0, 7);
}

// Flips one lever as the toggle does, then reads the whole value from all pins, so a single pin at
// an undefined level makes setValue -1.
void TDIP8::Press(CPoint point, int&) {
    TPortModel* model = GetPortModel();
    ScheduleDriveLevels();
    if (TModelPin* pin = model->GetModelPin(LeverAt(point)))
        pin->driveLevel = pin->scheduledLevel = 1 - pin->driveLevel;
    model->setValue = ScheduledValue();
    InvalidateInView(1);
}

void TDIP8::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (symbolLayout != 0 && useFullPicture != 0) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    if (dc == nullptr) return;
    bool details = true;
    const RasterOp old = dc->SetROP2(PictureRop(IsSelected(), type, kind, details));
    showDetails = details ? 1 : 0;
    const TPortModel* model = GetPortModel();
    // Without a model there are no levers or stubs, only the name and the outline.
    const int n = model != nullptr ? model->GetModelPinCount() : 0;
    if (n > 0 && model->GetModelPin(0) != nullptr) model->GetModelPin(0)->isInverted = assertLow;
    const int32_t g = PictureGridStep();
    const CRect b = Moved(m_oldRect, GetPosition());
    if (details) dc->TextOut(b.TopLeft(), GetInstanceName());
    // Here k is the row and k - 1 the pin. The black slot is drawn first and the white knob over
    // it, in the left half when the pin's drive level is not 0 and in the right half otherwise;
    // assertLow plays no part in this.
    for (int k = 1; k <= n; ++k) {
        const TModelPin* pin = model->GetModelPin(k - 1);
        dc->SelectPen(Pen{PenStyle::Solid, 1, RGB(255, 255, 255)});
        dc->SelectBrush(Brush{BrushStyle::Solid, 0, 0});
        dc->Rectangle({b.left, b.top + k * g + 5 * g / 8, b.right, b.top + (k + 1) * g + 3 * g / 8});
        dc->SelectBrush(Brush{BrushStyle::Solid, RGB(255, 255, 255), 0});
        const bool on = pin != nullptr && pin->driveLevel != 0;
        const int32_t top = b.top + k * g + 3 * g / 4, bottom = b.top + (k + 1) * g + g / 4;
        dc->Rectangle(on ? CRect{b.left, top, b.right - 2 * g, bottom}
                         : CRect{b.left + 2 * g, top, b.right, bottom});
    }
    // The loop leaves a white pen selected, which would make the stubs and the outline white.
    dc->SelectPen(Pen{PenStyle::Solid, 1, 0});
    for (int k = 2; k <= n + 1; ++k) {
        dc->MoveTo({b.right, b.top + k * g});
        dc->LineTo({b.right + g, b.top + k * g});
    }
    // An unfilled brush keeps the outline from painting over the levers.
    dc->SelectBrush(Brush{BrushStyle::Null, 0, 0});
    dc->Rectangle(b);
    dc->SetROP2(old);
    DrawPart(dc, type, kind);
}

// ---- seven-segment display ---------------------------------------------------------------------

namespace {

struct Segment {
    CPoint from, to;
};

// Indexed by model pin and relative to the part's position: top, upper right, lower right, bottom,
// lower left, upper left, middle. The offsets of 1 push the outer strokes slightly outward from
// the middle one.
constexpr Segment kSegmentsSwitchParts[7] = {
    {{2 * kU, 2 * kU - 1}, {3 * kU, 2 * kU - 1}}, {{3 * kU + 1, 2 * kU}, {3 * kU + 1, 3 * kU}},
    {{3 * kU + 1, 3 * kU}, {3 * kU + 1, 4 * kU}}, {{2 * kU, 4 * kU + 1}, {3 * kU, 4 * kU + 1}},
    {{2 * kU - 1, 3 * kU}, {2 * kU - 1, 4 * kU}}, {{2 * kU - 1, 2 * kU}, {2 * kU - 1, 3 * kU}},
    {{2 * kU, 3 * kU}, {3 * kU, 3 * kU}},
};

}  // namespace

TSevenSeg::TSevenSeg() { symbolLayout = OpeningOldLayoutFile() ? 0 : 1; }

TSevenSeg::TSevenSeg(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {
    m_modelClass = kTypeSevenSeg;
    symbolLayout = OpeningOldLayoutFile() ? 0 : 1;
}

TSevenSeg::TSevenSeg(const TSevenSeg& other) : CPart(other), symbolLayout(other.symbolLayout) {}

// Black stands for level 1, the background colour for level 0, which makes the segment vanish, and
// grey for an undefined level or a strength other than 2 or 3. Inversion comes first: level 0 at
// strength 3 turns into 1 and is drawn black, while a negative level stays as it is and ends up
// grey.
COLORREF TSevenSeg::SegmentColor(int level, int strength, bool inverted, COLORREF background) {
    if (inverted) level = strength == 1 ? 0 : (level < 0 ? level : 1 - level);
    if (strength != 2 && strength != 3) return RGB(127, 127, 127);
    if (level == 1) return RGB(0, 0, 0);
    if (level == 0) return background;
    return RGB(127, 127, 127);
}

void TSevenSeg::DrawSegment(DrawContext* dc, int pinIndex) const {
    if (pinIndex < 0 || pinIndex >= 7) return;
    const CDigitalModel* model = GetDigitalModel();
    const TModelPin* pin = model != nullptr ? model->GetModelPin(pinIndex) : nullptr;
    if (pin == nullptr) return;
    // SetBkColor returns the colour it replaces, so setting white and putting the old one back is
    // a way to read the current background.
    const COLORREF background = dc->SetBkColor(RGB(255, 255, 255));
    dc->SetBkColor(background);
    const COLORREF color =
        SegmentColor(pin->inputLevel, pin->inputStrength, pin->isInverted != 0, background);
    const Pen previous = dc->SelectPen(Pen{PenStyle::Solid, 2, color});
    const CPoint at = GetPosition();
    dc->MoveTo(kSegmentsSwitchParts[pinIndex].from + at);
    dc->LineTo(kSegmentsSwitchParts[pinIndex].to + at);
    dc->SelectPen(previous);
}

// With the symbol layout the base class does all the drawing, and it also gets the call when there
// is no context. In the old layout the segments go on top of the base picture, and a selected part
// is shown without them.
void TSevenSeg::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (symbolLayout != 0 || dc == nullptr) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    bool details = true;
    const RasterOp old = dc->SetROP2(TPort::PictureRop(IsSelected(), type, kind, details));
    CPart::Draw(dc, doc, type, kind);
    if (!IsSelected() && GetDigitalModel() != nullptr) {
        for (int pin = 0; pin < 7; ++pin) DrawSegment(dc, pin);
    }
    dc->SetROP2(old);
}

// ---- factory ---------------------------------------------------------------------------------------

CPart* CreateSwitchPart(int templateType, CPartTemplate& partTemplate, CCktDoc* doc) {
    switch (templateType) {
        case kTypeKeypad:
            return new TKeypadPort(partTemplate, doc);
        case kTypeKeypadHold:
            return new TKeypadPortNew(partTemplate, doc);
        case kTypeToggle:
            return new TToggle(partTemplate, doc);
        case kTypeDIP8:
            return new TDIP8(partTemplate, doc);
        case kTypeSevenSeg:
            return new TSevenSeg(partTemplate, doc);
        default:
            return nullptr;
    }
}

namespace {

constexpr int kDigitalModelGroup = 4;

// Binds the type at compile time, because the registered function receives only the template and
// the document.
template <int Type>
CPart* MakeSwitch(CPartTemplate& partTemplate, CCktDoc* doc) {
    return CreateSwitchPart(Type, partTemplate, doc);
}

// The constant exists for its initialiser, which registers the creators while static objects are
// being set up, before main runs.
const bool kSwitchesRegistered = [] {
    RegisterPartClass(kDigitalModelGroup, kTypeKeypad, &MakeSwitch<kTypeKeypad>);
    RegisterPartClass(kDigitalModelGroup, kTypeKeypadHold, &MakeSwitch<kTypeKeypadHold>);
    RegisterPartClass(kDigitalModelGroup, kTypeToggle, &MakeSwitch<kTypeToggle>);
    RegisterPartClass(kDigitalModelGroup, kTypeDIP8, &MakeSwitch<kTypeDIP8>);
    RegisterPartClass(kDigitalModelGroup, kTypeSevenSeg, &MakeSwitch<kTypeSevenSeg>);
    return true;
}();

}  // namespace
