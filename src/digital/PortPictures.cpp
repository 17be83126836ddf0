// The built-in pictures of the port parts: what a port of the fixed layout
// (or one whose symbol is not used in full) draws instead of its symbol,
// with the value, the up and down arrows and the direction arrow.
#include <algorithm>
#include <cstdio>

#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/LogicRoutines.h"
#include "model/PinList.h"
#include "model/RezerNumber.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

// Base length for the pictures: boxes are whole multiples of it and the up and down arrows use
// fractions of it. 96 divides evenly by 2, 3 and 6, so those arrow fractions lose nothing in
// integer division.
constexpr int32_t kUPortPictures = 96;

CRect Moved(CRect r, CPoint by) {
    r.OffsetRect(by.x, by.y);
    return r;
}

// Gives null when the part has no pin list or its group 0 is empty, so callers test the result
// before using it.
CExtPin* FirstExtPin(const CPart& part) {
    CExtPins* ext = part.GetExtPins();
    if (ext == nullptr || ext->Group(0).GetSize() == 0) return nullptr;
    return ext->Group(0).GetElementAs(0);
}

// Selects a font for the scope of a drawing step.
class FontScope {
public:
    // SelectFont hands back the font that was selected before, and the destructor puts it back.
    // Scopes may therefore nest, as long as they close in reverse order, which block scope
    // ensures.
    FontScope(DrawContext& dc, const LogFont& font) : m_dc(dc), m_old(dc.SelectFont(font)) {}
    ~FontScope() { m_dc.SelectFont(m_old); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    DrawContext& m_dc;
    LogFont m_old;
};

// One arrow outline of eight points from the box's top-left corner; `up`
// points it up, otherwise it is the mirror image pointing down.
std::vector<CPoint> UpDownArrow(CPoint at, bool up) {
    const int32_t u = kUPortPictures;
    // Down is the same outline reflected within one unit: the tip at 16 becomes 96 - 16 = 80. In x
    // the outline runs from 64 to 128, centred in a box two units wide. The last point repeats the
    // first because a polyline does not close itself.
    const auto y = [&](int32_t v) { return at.y + (up ? v : u - v); };
    return {{at.x + u, y(u / 6)},         {at.x + 4 * u / 3, y(u / 2)},
            {at.x + u + u / 6, y(u / 2)}, {at.x + u + u / 6, y(5 * u / 6)},
            {at.x + u - u / 6, y(5 * u / 6)}, {at.x + u - u / 6, y(u / 2)},
            {at.x + 2 * u / 3, y(u / 2)}, {at.x + u, y(u / 6)}};
}

// The direction arrow from the box's top-left corner: right for a port
// that drives, left for one that watches.
std::vector<CPoint> DirectionArrow(CPoint at, int32_t g, bool right) {
    // Left is the reflection of right within g. For g = 96 the tail lies at x 16 and the tip at x
    // 80. The shape is centred g below the corner, from y 64 to 128, so it sits midway down a body
    // two units high.
    const auto x = [&](int32_t v) { return at.x + (right ? v : g - v); };
    const int32_t mid = g / 2;
    return {{x(mid - g / 3), at.y + g - g / 6}, {x(mid), at.y + g - g / 6},
            {x(mid), at.y + g - g / 3},         {x(mid + g / 3), at.y + g},
            {x(mid), at.y + g + g / 3},         {x(mid), at.y + g + g / 6},
            {x(mid - g / 3), at.y + g + g / 6}, {x(mid - g / 3), at.y + g - g / 6}};
}

// The value box's right edge of an output port for its bits.
int32_t WatchedValueRight(int bits) {
    // The box grows in steps with the bit count: 12 bits give 288, 13 give 384, 25 give 480 and 45
    // or more give 576.
    if (bits < 13) return 3 * kUPortPictures;
    if (bits < 25) return 4 * kUPortPictures;
    if (bits < 45) return 5 * kUPortPictures;
    return 6 * kUPortPictures;
}

}  // namespace

// ---- shared parts of the pictures ------------------------------------------------------------

RasterOp TPort::PictureRop(bool selected, int type, int kind, bool& details) {
    // Details are decided before the early returns, so `details` is set on every path. A selected
    // part of type 3 or 5 loses them even with kind 1, where the operation itself is still
    // CopyPen.
    const bool inverting = (type == 3 || type == 5) && selected;
    details = kind != 3 && !inverting;
    if (kind == 6) {
        // The view paints selections over a finished picture; documents
        // keep no alternate mode of drawing them.
        const bool alternate = false;
        // For kind 6 a selected part gets Nop. The picture methods return on it before they select
        // or change anything.
        if (selected) return alternate ? RasterOp::NotXorPen : RasterOp::Nop;
        return RasterOp::CopyPen;
    }
    if (kind == 1) return RasterOp::CopyPen;
    // NotXorPen undoes itself when the same lines are drawn twice, which suits an outline that has
    // to be erased again. That needs the second pass to draw exactly the same shapes.
    if (kind == 3 || inverting) return RasterOp::NotXorPen;
    if (kind == 5) return RasterOp::NotCopyPen;
    return RasterOp::CopyPen;
}

int32_t TPort::PictureGridStep() {
    const int step = SymbolDisplaySettings::Get().currentGridSize;
    // A step of zero or less falls back to 96, so the arrows and leads built from it keep a
    // positive size.
    return step > 0 ? step : kUPortPictures;
}

LogFont TPort::ScaledPartFont(const CCktDoc* doc, double factor) {
    // Works on a copy, so the document's font keeps its size. The results are cut toward zero: a
    // height of 10 with factor 0.75 becomes 60, and a width of 0 stays 0.
    LogFont font = doc != nullptr ? doc->m_partStaticFont : DefaultTextFont();
    font.height = static_cast<int32_t>(font.height * 8.0 * factor);
    font.width = static_cast<int32_t>(font.width * 8.0 * factor);
    return font;
}

double TPort::CountFontFactor(int bits) {
    if (bits < 5) return 1.0;
    if (bits < 13) return 0.9;
    return 0.8;
}

std::string TPort::ValueText(int64_t value, int strength) const {
    // The default strength of -1 passes both tests, so callers that have no strength to show get
    // the plain number. A strength of 3 does the same.
    if (strength == 1) return "Z";
    if (strength == 0) return "?";
    std::string text;
    return FormatBusValue(value, BitCount(), LevelLettersOn(), assertLow != 0, text);
}

Pen TPort::PicturePen(int kind) const {
    // Kinds 1 and 2 keep the black pen even for a selected part.
    if (IsSelected() && kind != 1 && kind != 2) return {PenStyle::Solid, 1, RGB(255, 0, 0)};
    return {PenStyle::Solid, 1, RGB(0, 0, 0)};
}

namespace {

// Whether the fixed layout's body stands for the part: a body under a grid
// unit high is the unscaled layout of a part made now (a clock, a probe),
// whose symbol gives its rectangles.
bool BodyIsLaidOut(const CRect& body) { return body.Height() >= kUPortPictures; }

}  // namespace

CRect TPort::GetFullRect() const {
    // A body two units high, as the driving picture lays it out, passes the height test and is
    // used here. m_oldRect is relative to the part, so it has to be moved to the position before
    // it is returned.
    if (symbolLayout != 0 || !BodyIsLaidOut(m_oldRect)) return CPart::GetFullRect();
    return Moved(m_oldRect, GetPosition());
}

CRect TPort::GetSymbolRect() const {
    if (symbolLayout != 0 || !BodyIsLaidOut(m_oldRect)) return CPart::GetSymbolRect();
    return Moved(m_oldRect, GetPosition());
}

void TPort::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    CPart::Draw(dc, doc, type, kind);
    if (symbolLayout == 0) DrawBusWidth(dc, type, kind);
}

void TPort::DrawBusWidth(DrawContext* dc, int, int) {
    const CExtPin* pin = FirstExtPin(*this);
    // A single bit gets no width text. The buffer of 16 holds the longest 32-bit number with its
    // sign and terminator.
    if (dc == nullptr || pin == nullptr || pin->width <= 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", pin->width);
    FontScope font(*dc, ScaledPartFont(GetDocument(), 0.75));
    // Output ports have the text one logical unit further left than the others.
    const int32_t left = IsOutputPort() != 0 ? 1 : 0;
    dc->TextOut({m_x + pin->x - left, m_y + pin->y - 1}, text);
}

void TPort::DrawUpDownArrows(DrawContext* dc) const {
    // Just the top-left corner of each box is used: the arrows have a fixed size and do not
    // stretch with the box.
    dc->Polyline(UpDownArrow(AtPosition(upBox).TopLeft(), true));
    dc->Polyline(UpDownArrow(AtPosition(downBox).TopLeft(), false));
}

void TPort::ReadPinsAndRecord() {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    const int64_t value = TPortModel::ReadPinsValue(model->AllPins());
    const int32_t strength = model->GetMaxInputStrength();
    // Value and strength must both be unchanged to skip the rest. Painting calls this method
    // repeatedly, and this test keeps a second read of the same state from adding another trace
    // entry.
    if (value == model->currentValue && strength == model->portStrength) return;
    model->currentValue = value;
    model->portStrength = strength;
    CCktDoc* doc = GetDocument();
    // The model is already updated by now, so a port without a trace, or one in a subcircuit
    // document, still shows the new value and merely records nothing.
    if (trace != nullptr && doc != nullptr && !doc->IsSubcircuitDocument())
        doc->RecordPortValue(trace, value, assertLow, strength, 0);
}

void TPort::DrawCompactPicture(DrawContext* dc, bool leadOnRight) {
    const int32_t g = PictureGridStep();
    const CPoint at = GetPosition();
    FontScope font(*dc, ScaledPartFont(GetDocument(), 1.0));
    const std::string name = GetInstanceName();
    const CSize extent = dc->GetTextExtent(name);
    const int32_t y = at.y + kUPortPictures;
    // The name comes first and the lead starts where its text ends: a name 200 wide with g = 96
    // gives a lead from 200 to 296. On the other side the lead comes first and the name is shifted
    // right by g.
    if (leadOnRight) {
        dc->MoveTo({at.x + extent.cx, y});
        dc->LineTo({at.x + extent.cx + g, y});
        dc->TextOut(at, name);
    } else {
        dc->MoveTo({at.x, y});
        dc->LineTo({at.x + g, y});
        dc->TextOut({at.x + g, at.y}, name);
    }
}

// ---- input and bidirectional ports ------------------------------------------------------------

void TPort::DrawDrivingPicture(DrawContext* dc, CCktDoc* doc, int type, int kind,
                               bool withDirection) {
    bool details = true;
    const RasterOp rop = PictureRop(IsSelected(), type, kind, details);
    if (rop == RasterOp::Nop) return;
    const RasterOp oldRop = dc->SetROP2(rop);
    // Kept in the part as well as locally, because DrawValue can run apart from this method and
    // checks the field to decide whether to show text.
    showDetails = details ? 1 : 0;
    const Pen oldPen = dc->SelectPen(PicturePen(kind));
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Null, 0});
    TPortModel* model = GetPortModel();
    const int n = BitCount();
    if (model != nullptr && doc != nullptr && doc->IsSubcircuitDocument()) {
        // Inside a subcircuit the port shows what its outer wires carry and
        // drives nothing of its own.
        const std::vector<TModelPin*> pins = model->AllPins();
        // Value and strength are read before the calls that drive the pins, so what is shown comes
        // from the state found there and not from this port's own output.
        model->currentValue = TPortModel::ReadPinsValue(pins);
        model->portStrength = TPortModel::GetMaxPinStrength(pins);
        model->DrivePinsFromValue(model->currentValue);
        model->SetPinsDriveStrength(0, 0, n);
    }
    SetFirstPinActiveLow();
    const int32_t g = PictureGridStep();
    if (useFullPicture == 0) {
        DrawCompactPicture(dc, true);
    } else {
        const std::string name = GetInstanceName();
        int32_t nameWidth = 0;
        {
            // Measured with factor 1.0, the same as when the name is drawn below; a different
            // factor would make the name box too wide or too narrow.
            FontScope font(*dc, ScaledPartFont(doc, 1.0));
            nameWidth = dc->GetTextExtent(name).cx;
        }
        // More than 8 bits widen the value box by one unit. With 16 bits and a name 100 wide, b is
        // 292, the value box ends at 580, the arrows at 772 and the direction box at 868.
        const int32_t wide = n > 8 ? kUPortPictures : 0;
        const int32_t b = 2 * kUPortPictures + nameWidth;
        // Saved before valueBox is overwritten, for the shift of m_x below. If the right edge goes
        // from 484 to 534, m_x drops by 50 and the edge stays put on the sheet. Zero means no
        // earlier layout, so the first drawing shifts nothing.
        const int32_t oldValueRight = valueBox.right;
        nameBox = {0, 0, b, 2 * kUPortPictures};
        valueBox = {b, 0, b + 2 * kUPortPictures + wide, 2 * kUPortPictures};
        upBox = {valueBox.right, 0, valueBox.right + 2 * kUPortPictures, kUPortPictures};
        downBox = {valueBox.right, kUPortPictures, valueBox.right + 2 * kUPortPictures,
                   2 * kUPortPictures};
        int32_t bodyRight = upBox.right;
        if (withDirection) {
            directionBox = {upBox.right, 0, upBox.right + kUPortPictures, kUPortPictures};
            bodyRight = directionBox.right;
        }
        // m_oldRect is the body alone; m_rect adds one unit on the right for the lead, and the
        // first pin is placed at that outer edge.
        m_oldRect = {0, 0, bodyRight, 2 * kUPortPictures};
        m_rect = {0, 0, bodyRight + kUPortPictures, 2 * kUPortPictures};
        // The value box's right edge, and the pin beside the picture, stay
        // where they were when the name's width changes.
        if (oldValueRight != 0) m_x += oldValueRight - valueBox.right;
        if (CExtPin* first = FirstExtPin(*this)) first->SetPosition(m_rect.right, first->y);

        // Must follow the change to m_x, or the body would be drawn at the old place while the
        // boxes taken through AtPosition land at the new one.
        const CRect body = Moved(m_oldRect, GetPosition());
        dc->Rectangle(body);
        DrawPart(dc, type, kind);
        dc->MoveTo({body.right, body.top + kUPortPictures});
        dc->LineTo({body.right + g, body.top + kUPortPictures});
        // A bidirectional port shows the arrows in both directions; a port without a direction box
        // shows them just while it drives.
        if (details && (IsInput() != 0 || withDirection)) DrawUpDownArrows(dc);
        if (details && withDirection)
            dc->Polyline(DirectionArrow(AtPosition(directionBox).TopLeft(), g, IsInput() != 0));
        const CRect value = AtPosition(valueBox);
        dc->MoveTo({value.left, value.top});
        dc->LineTo({value.left, value.bottom});
        dc->MoveTo({value.right, value.top});
        dc->LineTo({value.right, value.bottom});
        if (details) {
            if (model != nullptr) {
                FontScope font(*dc, ScaledPartFont(doc, CountFontFactor(n)));
                const bool driving = IsInput() != 0;
                // While driving, the text is the value that was set. While watching, it is the
                // value read, and the strength is passed on just for the bidirectional picture, so
                // "Z" and "?" can appear there but not on an input port.
                const std::string text =
                    driving ? ValueText(model->setValue)
                            : ValueText(model->currentValue, withDirection ? model->portStrength : -1);
                dc->TextOut({value.left + g / 3, value.top + 1}, text);
            }
            FontScope font(*dc, ScaledPartFont(doc, 1.0));
            dc->TextOut(AtPosition(nameBox).TopLeft(), name);
        }
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    dc->SetROP2(oldRop);
}

void TInPort::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    // This branch is reached with symbolLayout nonzero, so no bus width is due and the base
    // drawing is enough.
    if (!DrawsBuiltInPicture()) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    if (dc == nullptr) return;
    DrawDrivingPicture(dc, doc, type, kind, false);
    // Follows the picture because the full one moves the first pin, and the width text is placed
    // from that pin.
    if (symbolLayout == 0) DrawBusWidth(dc, type, kind);
}

void TBiDirect::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (!DrawsBuiltInPicture()) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    if (dc == nullptr) return;
    // A watching port refreshes its model first, so the picture below shows the present pin state
    // and any change reaches the trace. A driving port skips this, as its text comes from
    // setValue.
    if (IsInput() == 0) ReadPinsAndRecord();
    DrawDrivingPicture(dc, doc, type, kind, true);
}

void TBiDirect::DrawValue(DrawContext* dc) {
    const TPortModel* model = GetPortModel();
    if (dc == nullptr || model == nullptr || showDetails == 0) return;
    FontScope font(*dc, ScaledPartFont(GetDocument(), CountFontFactor(BitCount())));
    const CRect value = AtPosition(valueBox);
    // Shows setValue without a strength and reads no pins, unlike the output port's version.
    dc->TextOut({value.left + PictureGridStep() / 3, value.top + 1}, ValueText(model->setValue));
}

void TBiDirect::ResetPortFields() {
    // Runs first so that the name, assertion and direction set below are not overwritten by the
    // general reset.
    ResetFields();
    SetInstanceNameQuiet("Bi");
    assertLow = 0;
    isInput = 1;
}

void TBiDirect::ResetDriveForDirection(int keep) {
    TPortModel* model = GetPortModel();
    if (keep != 0 || model == nullptr) return;
    const bool driving = IsInput() != 0;
    model->setValue = 0;
    // Driving starts from 0 at strength 3; watching starts from -1, unknown, at strength 0. The
    // next read of the pins then replaces the unknown value.
    model->currentValue = driving ? 0 : -1;
    model->portStrength = driving ? 3 : 0;
    // One level serves all pins, since each bit of the reset value is alike. A driving port
    // asserted low puts out the complement of 0.
    const int level = assertLow != 0 ? LogicNot(static_cast<int>(model->currentValue))
                                     : static_cast<int>(model->currentValue);
    const int strength = driving ? 3 : 0;
    CCktDoc* doc = GetDocument();
    for (TModelPin* pin : model->AllPins()) {
        // Present, scheduled and new states are set alike, so no change left over from the former
        // direction remains on the pin.
        pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
        pin->driveStrength = pin->scheduledStrength = pin->newStrength = strength;
        if (doc != nullptr) {
            // A pin without a wire has nothing to pass on and is skipped.
            if (CWire* wire = pin->GetFirstWire()) doc->AddToCOSList(wire);
        }
    }
}

// ---- output port and probe --------------------------------------------------------------------

void TPort::DrawWatchingPicture(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    bool details = true;
    const RasterOp rop = PictureRop(IsSelected(), type, kind, details);
    if (rop == RasterOp::Nop) return;
    const RasterOp oldRop = dc->SetROP2(rop);
    // Has to be set before DrawValue is called below, which returns without text when the field is
    // 0.
    showDetails = details ? 1 : 0;
    const Pen oldPen = dc->SelectPen(PicturePen(kind));
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Null, 0});
    // Done for the compact picture too, and with the details off, so the trace keeps recording as
    // long as the picture is not skipped by Nop.
    ReadPinsAndRecord();
    if (symbolLayout == 0) DrawBusWidth(dc, type, kind);
    const int32_t g = PictureGridStep();
    if (useFullPicture == 0) {
        DrawCompactPicture(dc, false);
    } else {
        const int n = BitCount();
        // Just the right edge follows the bit count; the other edges keep their stored values.
        valueBox.right = WatchedValueRight(n);
        SetFirstPinActiveLow();
        const CRect value = AtPosition(valueBox);
        dc->Rectangle(value);
        DrawValue(dc);
        int32_t nameWidth = 0;
        const std::string name = GetInstanceName();
        {
            FontScope font(*dc, ScaledPartFont(doc, 1.0));
            nameWidth = dc->GetTextExtent(name).cx;
            // Rounds the width up to whole units: a name 100 wide takes (100 + 95) / 96 = 2 units,
            // or 192. An empty name takes none.
            const int32_t units = (nameWidth + kUPortPictures - 1) / kUPortPictures;
            nameBox = {valueBox.right, valueBox.top, valueBox.right + units * kUPortPictures,
                       std::max(valueBox.bottom, 2 * kUPortPictures)};
            // The box is laid out even when the text is left out, so the rectangles below do not
            // depend on the drawing mode.
            if (details) dc->TextOut(AtPosition(nameBox).TopLeft(), name);
        }
        // Both rectangles can grow here but not shrink: a shorter name leaves them at their former
        // width.
        m_rect.right = std::max(m_rect.right, nameBox.right);
        m_oldRect.right = std::max(m_oldRect.right, nameBox.right);
        // A value box without height puts the lead one unit below its top instead of on the top
        // edge.
        const int32_t mid =
            value.top + (valueBox.Height() > 0 ? valueBox.Height() / 2 : kUPortPictures);
        dc->MoveTo({value.left, mid});
        dc->LineTo({value.left - g, mid});
        DrawPart(dc, type, kind);
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    dc->SetROP2(oldRop);
}

void TOutPort::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    if (!DrawsBuiltInPicture()) {
        CPart::Draw(dc, doc, type, kind);
        return;
    }
    if (dc == nullptr) return;
    DrawWatchingPicture(dc, doc, type, kind);
}

void TOutPort::DrawValue(DrawContext* dc) {
    // Reads before the checks, so the model and the trace are brought up to date even when no text
    // can be drawn. Within DrawWatchingPicture the pins were read a moment earlier, and this call
    // then normally finds nothing changed.
    ReadPinsAndRecord();
    const TPortModel* model = GetPortModel();
    if (dc == nullptr || model == nullptr || showDetails == 0) return;
    const int32_t g = PictureGridStep();
    FontScope font(*dc, ScaledPartFont(GetDocument(), CountFontFactor(BitCount())));
    const CRect value = AtPosition(valueBox);
    // The strength goes along, so 1 prints "Z" and 0 prints "?" in place of the number. The text
    // is inset by a quarter of the grid step: 24 for a step of 96.
    dc->TextOut({value.left + g / 4, value.top + g / 4},
                ValueText(model->currentValue, model->portStrength));
}
