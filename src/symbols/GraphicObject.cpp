/*
 * Gives symbol graphics their shared behaviour: version-dependent loading and storing, edits that
 * can be undone, and the choice of pens and brushes. On the schematic, BeginSchematicDraw settles
 * the condition, ComputeSchematicColors applies the colour rules, and a conditional graphic goes
 * on through EvaluateCondition and FindConditionValue to the pin levels of its part. Part, symbol
 * and undo document are reached through m_owner, so without an owner there are no levels and no
 * undo. Edits change the fields first and record the undo action afterwards. The archive helpers
 * at the end bound what a file can put into these fields.
 */
#include "symbols/GraphicObject.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/FileVersion.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"
#include "symbols/SymbolPart.h"

Z9_IMPLEMENT_SERIAL(TGraphicObject, Persistent, 0x80000003u)

namespace {

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

TGraphicObject::TGraphicObject() = default;

TGraphicObject::TGraphicObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    : m_point1(x1, y1), m_point2(x2, y2) {}

TGraphicObject::TGraphicObject(const TGraphicObject& other)
    : Persistent(other),
      m_selected(other.m_selected),
      m_point1(other.m_point1),
      m_point2(other.m_point2),
      m_group(other.m_group),
      m_id(other.m_id),
      m_color(other.m_color),
      m_thickness(other.m_thickness),
      m_scale(other.m_scale),
      m_owner(other.m_owner),
      m_rotation(other.m_rotation),
      m_rotatesWithSymbol(other.m_rotatesWithSymbol),
      m_pinName(other.m_pinName),
      m_operation(other.m_operation),
      m_condition(other.m_condition),
      m_operationValue(other.m_operationValue),
      m_conditionValue(other.m_conditionValue),
      m_trueFillColor(other.m_trueFillColor),
      m_falseFillColor(other.m_falseFillColor),
      m_trueBorderColor(other.m_trueBorderColor),
      m_falseBorderColor(other.m_falseBorderColor),
      m_visibleWhenTrue(other.m_visibleWhenTrue),
      m_visibleWhenFalse(other.m_visibleWhenFalse),
      m_fillColor(other.m_fillColor),
      m_drawOrder(other.m_drawOrder) {}

TGraphicObject::~TGraphicObject() = default;

// The two branches mirror each other field by field, so a new field needs the same place and the
// same version test in both. m_rotation is not part of this record; it travels through LoadExtra
// and StoreExtra. m_scale and m_owner are not stored here at all.
void TGraphicObject::Serialize(Archive& ar) {
    Persistent::Serialize(ar);
    if (ar.IsStoring()) {
        const uint16_t version = FileVersionWritten;
        ar.WriteByte(m_selected ? 1 : 0);
        WritePoint(ar, m_point1);
        WritePoint(ar, m_point2);
        ar << m_thickness << m_id << m_group;
        ar.WriteDWord(m_color);
        ar.WriteLong(m_filled ? 1 : 0);
        ar.WriteLong(m_drawOrder);
        if (version > 13) ar.WriteDWord(m_fillColor);
        if (version > 97) ar.WriteByte(m_rotatesWithSymbol ? 1 : 0);
        // Version 98 has the rotates flag written above but none of the conditional fields, hence
        // two separate tests.
        if (version >= 99) {
            ar.WriteString(m_pinName);
            ar << m_operation << m_condition << m_operationValue << m_conditionValue;
            ar.WriteDWord(m_trueFillColor);
            ar.WriteDWord(m_falseFillColor);
            ar.WriteDWord(m_trueBorderColor);
            ar.WriteDWord(m_falseBorderColor);
            ar.WriteLong(m_visibleWhenTrue ? 1 : 0);
            ar.WriteLong(m_visibleWhenFalse ? 1 : 0);
        }
        return;
    }
    const uint16_t version = FileVersionRead;
    m_selected = ar.ReadByte() != 0;
    m_point1 = ReadPoint(ar);
    m_point2 = ReadPoint(ar);
    ar >> m_thickness >> m_id >> m_group;
    m_color = ar.ReadDWord();
    m_filled = ar.ReadLong() != 0;
    m_drawOrder = ar.ReadLong();
    // Files up to version 13 hold no fill colour, so the line colour read just above stands in;
    // m_color must therefore be read first.
    m_fillColor = version > 13 ? ar.ReadDWord() : m_color;
    // For older files the member keeps the value it had, which is true in a newly built graphic.
    if (version > 97) m_rotatesWithSymbol = ar.ReadByte() != 0;
    if (version >= 99) {
        m_pinName = ar.ReadString();
        ar >> m_operation >> m_condition >> m_operationValue >> m_conditionValue;
        m_trueFillColor = ar.ReadDWord();
        m_falseFillColor = ar.ReadDWord();
        m_trueBorderColor = ar.ReadDWord();
        m_falseBorderColor = ar.ReadDWord();
        m_visibleWhenTrue = ar.ReadLong() != 0;
        m_visibleWhenFalse = ar.ReadLong() != 0;
    }
}

void TGraphicObject::LoadExtra(Archive& ar) {
    // An angle in tenths of a degree: turns beyond the first mean nothing
    // more, and turning on from near the 32-bit limit would overflow.
    if (FileVersionRead > 129) m_rotation = ar.ReadLong() % 3600;
}

void TGraphicObject::StoreExtra(Archive& ar) {
    if (FileVersionWritten > 129) ar.WriteLong(m_rotation);
}

// Products are truncated toward zero, not rounded: at factor 0.5 a coordinate of 5 becomes 2 and
// -5 becomes -2. Repeated scaling can therefore drift, and scaling back need not restore the old
// points.
void TGraphicObject::Scale(double factor) {
    m_point1 = {static_cast<int32_t>(m_point1.x * factor),
                static_cast<int32_t>(m_point1.y * factor)};
    m_point2 = {static_cast<int32_t>(m_point2.x * factor),
                static_cast<int32_t>(m_point2.y * factor)};
}

void TGraphicObject::SetId(int16_t id, bool undo) {
    const int16_t old = m_id;
    m_id = id;
    // m_id already holds the new id here, so RecordUndo files the action under the new id, with
    // the old one in a and the new one in b.
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::SetId), old, id);
}

// The two points may lie in any order, so each axis is compared on its own: (10, 2) and (4, 8)
// give (4, 2) here and (10, 8) from GetBottomRight.
CPoint TGraphicObject::GetTopLeft() const {
    return {std::min(m_point1.x, m_point2.x), std::min(m_point1.y, m_point2.y)};
}

CPoint TGraphicObject::GetBottomRight() const {
    return {std::max(m_point1.x, m_point2.x), std::max(m_point1.y, m_point2.y)};
}

void TGraphicObject::GetInvalidRect(CRect& rect) const {
    GetBoundingRect(rect);
    // The 64-bit type makes the additions and subtractions below run in 64 bits, so they cannot
    // wrap before clamp brings them back into range.
    const int64_t grow = static_cast<int64_t>(2 + m_thickness * LineWidthScale);
    // An empty polygon's bounds sit at the integer limits: saturate there.
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    rect = CRect(clamp(rect.left - grow), clamp(rect.top - grow), clamp(rect.right + grow),
                 clamp(rect.bottom + grow));
}

// Makes a plain TGraphicObject, so a derived shape has to override this to keep its own type. The
// copy carries the same m_owner pointer as the source until SetOwner changes it.
std::unique_ptr<TGraphicObject> TGraphicObject::Clone() const {
    return std::make_unique<TGraphicObject>(*this);
}

void TGraphicObject::ImportTransform(int32_t dx, int32_t dy) {
    // Both points are converted before either is set, so a setter override that touches the other
    // point cannot disturb the input. Going through the virtual accessors lets shapes with their
    // own geometry take part.
    const CPoint p1 = ImportPoint(GetPoint1(), dx, dy);
    const CPoint p2 = ImportPoint(GetPoint2(), dx, dy);
    SetPoint1(p1.x, p1.y);
    SetPoint2(p2.x, p2.y);
}

void TGraphicObject::MoveBy(int32_t dx, int32_t dy, bool undo) {
    m_point1.Offset(dx, dy);
    m_point2.Offset(dx, dy);
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::MoveBy), dx, dy);
}

// Handle 1 moves the first point and every other number moves the second. The undo action holds
// the handle in a and the offsets in b and c, unlike MoveBy, which keeps the offsets in a and b.
void TGraphicObject::MoveHandle(int32_t dx, int32_t dy, int handle, bool undo) {
    if (handle == 1) {
        m_point1.Offset(dx, dy);
    } else {
        m_point2.Offset(dx, dy);
    }
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::MoveHandle), handle, dx, dy);
}

void TGraphicObject::Transpose(int32_t x, int32_t y, bool undo) {
    m_rotation += 900;
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::Transpose), x, y);
}

// The base only adds 90 degrees, in tenths, to the angle; the centre (x, y) goes into the undo
// action and the two points stay put. The sum is not reduced to one turn here.
void TGraphicObject::Rotate90(int32_t x, int32_t y, bool undo) {
    m_rotation += 900;
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::Rotate90), x, y);
}

void TGraphicObject::SetConditionColors(COLORREF trueFill, COLORREF falseFill, COLORREF trueBorder,
                                        COLORREF falseBorder) {
    m_trueFillColor = trueFill;
    m_falseFillColor = falseFill;
    m_trueBorderColor = trueBorder;
    m_falseBorderColor = falseBorder;
}

CSymbol* TGraphicObject::GetSymbol() const { return dynamic_cast<CSymbol*>(m_owner); }

// A symbol's answer is final even when it is null; the owner is tried as a part only when it is
// not a symbol. A null owner gives null, since dynamic_cast passes null through.
SymbolPart* TGraphicObject::GetPart() const {
    if (CSymbol* symbol = GetSymbol()) return symbol->GetPart();
    return dynamic_cast<SymbolPart*>(m_owner);
}

void TGraphicObject::RecordUndo(const GraphicUndoAction& action) const {
    CSymbol* symbol = GetSymbol();
    // A graphic attached straight to a part, or one whose symbol is not being edited, drops the
    // action silently; the edit itself has already been made.
    if (symbol == nullptr || symbol->GetEditingDocument() == nullptr) return;
    symbol->GetEditingDocument()->AddGraphicUndoAction(action);
}

// The kind travels as an int because the header only forward-declares GraphicUndoAction and cannot
// name its nested enum.
void TGraphicObject::RecordUndo(int kind, int32_t a, int32_t b, int32_t c) const {
    GraphicUndoAction action;
    action.kind = static_cast<GraphicUndoAction::Kind>(kind);
    action.id = m_id;
    action.a = a;
    action.b = b;
    action.c = c;
    RecordUndo(action);
}

// ---- conditional display ----------------------------------------------------

bool TGraphicObject::FindConditionValue(int64_t& value) const {
    value = -1;
    const SymbolPart* part = GetPart();
    if (part == nullptr) return true;
    const std::string& name = m_pinName;

    if (auto level = part->FindModelPinLevel(name)) {
        value = *level;
        return true;
    }
    int modelIndex = -1;
    const bool partPinExists = part->FindPartPinModelIndex(name, modelIndex);
    // The mapped index is checked against the model's pin count because the part may name a pin
    // the current model does not have; such a pin falls through to the schematic lookup.
    if (partPinExists && modelIndex >= 0 && modelIndex < part->GetModelPinCount()) {
        value = part->GetModelPinLevel(modelIndex);
        return true;
    }
    const bool inverted = Contains(name, "inverted") || Contains(name, "negative");
    // With false returned, EvaluateCondition leaves its outputs alone and the graphic keeps its
    // normal colours. The match is case-sensitive: "all" here does not catch the "All" tested
    // below.
    if (!partPinExists && inverted && Contains(name, "all")) return false;

    int schematicPin = part->FindPartPinSchematicIndex(name);
    // An index past the last pin is treated like a pin that was not found, so the wire lookup is
    // never made with it.
    if (schematicPin >= part->GetSchematicPinCount()) schematicPin = -1;

    if (Contains(name, "All")) {
        value = part->ReadPortPinsValue();
    } else if (schematicPin >= 0) {
        const auto level = part->GetSchematicPinWireLevel(schematicPin);
        value = level ? *level : -1;
    } else if (inverted) {
        // "[inverted]" and "[negative]" contain the plain words.
        if (part->IsDigitalPortPart() &&
            (m_condition == kConditionHigh || m_condition == kConditionLow)) {
            // Turns the question "is the port inverted" into a level that fits the chosen
            // condition. An inverted port gives 1 for High and 0 for Low, so either condition
            // holds; a port that is not inverted gives 0 for High and 1 for Low, so neither does.
            // For other conditions the value stays -1.
            const bool high = part->IsPortInverted() == (m_condition == kConditionHigh);
            value = high ? 1 : 0;
        }
    } else if (Contains(name, "state") || Contains(name, "isinput")) {
        if (part->IsDigitalPortPart()) value = part->GetPortState();
    } else {
        // A bus: the behaviour's pins name_0, name_1, ... weighted by bit.
        // One unknown bit makes the whole number unknown: adding the later
        // bits to -1 would show a value the bus does not have.
        bool matched = false;
        int64_t sum = 0;
        const int count = part->GetModelPinCount();
        for (int i = 0; i < count; ++i) {
            long bit = 0;
            if (!IsBusBit(part->GetModelPinName(i), name, bit)) continue;
            matched = true;
            // The level is checked before the bit number, so an unknown pin spoils the sum even
            // when its bit is out of range.
            const int32_t level = part->GetModelPinLevel(i);
            if (level < 0) {
                sum = -1;
                continue;
            }
            // A sum of -1 stays -1 for the rest of the loop. Bits above 62 are left out because
            // bit 63 would not fit a signed 64-bit number. With levels name_0 = 1, name_1 = 0 and
            // name_2 = 1 the sum is 1 + 4 = 5.
            if (sum < 0 || bit < 0 || bit > 62) continue;
            sum += (int64_t{1} << bit) * level;
        }
        value = matched ? sum : -1;
    }
    return true;
}

// The size test guarantees at least one character after the underscore and makes the index below
// valid. The underscore must follow the bus name directly, so for bus "D" the pin "D_3" gives bit
// 3 while "D1_3" is refused.
bool TGraphicObject::IsBusBit(std::string_view pin, std::string_view bus, long& bit) {
    if (pin.size() < bus.size() + 2 || pin.substr(0, bus.size()) != bus || pin[bus.size()] != '_') {
        return false;
    }
    // strtol needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string digits(pin.substr(bus.size() + 1));
    bit = std::strtol(digits.c_str(), nullptr, 10);
    return true;
}

bool TGraphicObject::EvaluateCondition(COLORREF& fill, COLORREF& border, bool& visible) const {
    int64_t value = -1;
    if (!FindConditionValue(value)) return false;
    const int64_t c = m_conditionValue;
    bool isTrue = false;
    // An unknown value of -1 is compared like any other number: it is neither High nor Low, but it
    // is less than a condition value of 0. High and Low ignore m_conditionValue.
    switch (m_condition) {
        case kConditionEqual:
            isTrue = value == c;
            break;
        case kConditionGreater:
            isTrue = value > c;
            break;
        case kConditionLess:
            isTrue = value < c;
            break;
        case kConditionHigh:
            isTrue = value == 1;
            break;
        case kConditionLow:
            isTrue = value == 0;
            break;
        default:
            break;
    }
    fill = isTrue ? m_trueFillColor : m_falseFillColor;
    border = isTrue ? m_trueBorderColor : m_falseBorderColor;
    visible = isTrue ? m_visibleWhenTrue : m_visibleWhenFalse;
    return true;
}

// ---- drawing helpers --------------------------------------------------------

CPoint TGraphicObject::ScalePoint(CPoint p, double factor, int32_t ox, int32_t oy) {
    return {static_cast<int32_t>((p.x - ox) * factor + ox),
            static_cast<int32_t>((p.y - oy) * factor + oy)};
}

CRect TGraphicObject::ScaleRect(const CRect& r, double factor, int32_t ox, int32_t oy) {
    return CRect(ScalePoint(r.TopLeft(), factor, ox, oy),
                 ScalePoint(r.BottomRight(), factor, ox, oy));
}

// Converts to 1/96 inch, subtracts the offset in that unit, then divides by the size of a symbol
// unit; the grid pitch must not be 0. The y axis is turned over by subtracting p.y from the
// origin. For x 25500 units from the origin, dx = 16 and a pitch of 16, that is (96.38 - 16) /
// 0.5, truncated to 160.
CPoint TGraphicObject::ImportPoint(CPoint p, int32_t dx, int32_t dy) {
    const double unit = SymbolDisplaySettings::Get().gridPitch / 32.0;
    return {static_cast<int32_t>(((p.x - s_importOrigin.x) * kImportUnits - dx) / unit),
            static_cast<int32_t>(((s_importOrigin.y - p.y) * kImportUnits - dy) / unit)};
}

int TGraphicObject::ScaledPenWidth() const {
    return static_cast<int>(m_thickness * LineWidthScale);
}

void TGraphicObject::ResetConditionWithoutPin() {
    // This changes the graphic itself, not just the drawing: a later store writes no condition,
    // and naming a pin afterwards does not bring it back.
    if (m_condition != kConditionNone && m_pinName.empty()) m_condition = kConditionNone;
}

TGraphicObject::SchematicColors TGraphicObject::ComputeSchematicColors(int kind,
                                                                       bool canFill) const {
    SchematicColors colors;
    colors.conditional = m_condition != kConditionNone;
    // A condition brings its own fill colours, so a fillable shape is filled even when m_filled is
    // off.
    colors.wantsFill = canFill && (m_filled || colors.conditional);
    colors.width = ScaledPenWidth();
    colors.pen = m_color;
    colors.brush = m_fillColor;
    const SymbolPart* part = GetPart();
    const CSymbol* symbol = GetSymbol();
    // Without a symbol the part is asked directly, and having no part at all counts as a missing
    // model.
    const bool missingModel = symbol != nullptr ? symbol->PartNeedsOtherModel()
                                                : (part == nullptr || part->NeedsOtherModel());
    // The order of these tests is the priority of the rules. Part colour and the red of a missing
    // model come before the condition, which is then not evaluated, so the graphic stays visible.
    if (kind == 7 && part != nullptr) {
        colors.rule = 2;
        colors.pen = colors.brush = part->GetPartColor();
    } else if (missingModel) {
        colors.rule = 3;
        colors.pen = colors.brush = RGB(255, 0, 0);
    } else if (colors.wantsFill && !colors.conditional) {
        colors.rule = 4;
    } else if (colors.conditional) {
        colors.rule = 5;
        // Preset to the normal colours, since EvaluateCondition writes nothing when it returns
        // false.
        COLORREF fill = m_fillColor, border = m_color;
        bool visible = true;
        EvaluateCondition(fill, border, visible);
        colors.pen = border;
        colors.brush = fill;
        colors.visible = visible;
    } else {
        colors.rule = 6;
    }
    return colors;
}

bool TGraphicObject::BeginSchematicDraw(int mode, int kind, DrawContext& dc, double factor,
                                        int32_t ox, int32_t oy, bool canFill,
                                        SchematicColors& colors) {
    // Has to run before the colours are computed, as ComputeSchematicColors decides by
    // m_condition.
    ResetConditionWithoutPin();
    if (m_selected && mode == 4) {
        DrawSelectedOutline(dc, factor, ox, oy);
        // `colors` is not filled on this path; after a false from the last line it is, with
        // visible off.
        return false;
    }
    colors = ComputeSchematicColors(kind, canFill);
    return colors.visible;
}

void TGraphicObject::SelectSchematicColors(DrawContext& dc, const SchematicColors& colors) {
    dc.SelectPen(Pen{PenStyle::Solid, colors.width, colors.pen});
    dc.SelectBrush(colors.wantsFill ? Brush{BrushStyle::Solid, colors.brush, 0}
                                    : Brush{BrushStyle::Null, 0, 0});
}

void TGraphicObject::SelectEditorPenAndBrush(DrawContext& dc, bool canFill) const {
    // A selected line is drawn one unit wide whatever its thickness; other shapes keep theirs.
    const int width = (m_selected && IsLine()) ? 1 : m_thickness;
    dc.SelectPen(Pen{m_selected ? PenStyle::Dot : PenStyle::Solid, width, m_color});
    dc.SelectBrush(canFill && m_filled ? Brush{BrushStyle::Solid, m_fillColor, 0}
                                       : Brush{BrushStyle::Null, 0, 0});
}

void TGraphicObject::SelectOutlinePenAndBrush(DrawContext& dc, bool canFill) const {
    dc.SelectPen(Pen{PenStyle::DashDot, 1, RGB(0, 0, 0)});
    dc.SelectBrush(canFill && m_filled ? Brush{BrushStyle::Solid, m_fillColor, 0}
                                       : Brush{BrushStyle::Null, 0, 0});
}

void TGraphicObject::DrawHandleSquare(DrawContext& dc, CPoint p) {
    dc.Rectangle(CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2));
}

void TGraphicObject::SelectHandlePen(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, 0, RGB(0, 0, 0)});
    dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
}

// Reaches one unit further than the drawn square, and the right and bottom edges are excluded: a
// handle at x = 10 is hit from 7 to 12.
bool TGraphicObject::InHandleSquare(CPoint handle, int32_t x, int32_t y) {
    return x >= handle.x - 3 && x < handle.x + 3 && y >= handle.y - 3 && y < handle.y + 3;
}

void TGraphicObject::InvalidateLogical(SymbolEditView& view, DrawContext& dc, const CRect& r,
                                       bool erase) {
    CRect device(dc.LPtoDP(r.TopLeft()), dc.LPtoDP(r.BottomRight()));
    // The mapping to device units may turn an axis over, which would leave top below bottom and
    // the rectangle empty.
    device.NormalizeRect();
    view.InvalidateRect(device, erase);
}

CPoint TGraphicObject::BoundsTopLeft() const {
    CRect r;
    GetBoundingRect(r);
    return r.TopLeft();
}

CPoint TGraphicObject::BoundsBottomRight() const {
    CRect r;
    GetBoundingRect(r);
    return r.BottomRight();
}

// ---- archive helpers --------------------------------------------------------

void TGraphicObject::WritePoint(Archive& ar, CPoint p) { ar << p.x << p.y; }

int32_t ReadSymbolCoordinate(Archive& ar, const char* what) {
    const int32_t v = ar.ReadLong();
    // Both limits are allowed: 4194304 passes and 4194305 fails.
    if (v < -kMaxSymbolCoordinate || v > kMaxSymbolCoordinate)
        ar.Fail(std::string("symbol ") + what + " " + std::to_string(v) + " out of range");
    return v;
}

int32_t ReadSymbolFontSize(Archive& ar, const char* what) {
    const int32_t v = ar.ReadLong();
    if (v < -kMaxSymbolFontHeight || v > kMaxSymbolFontHeight)
        ar.Fail(std::string("symbol font ") + what + " " + std::to_string(v) + " out of range");
    return v;
}

// Reading x and y in separate statements fixes their order to that of WritePoint; as arguments of
// one call they could be evaluated either way round. ReadRect names its corners for the same
// reason.
CPoint TGraphicObject::ReadPoint(Archive& ar) {
    CPoint p;
    p.x = ReadSymbolCoordinate(ar, "coordinate");
    p.y = ReadSymbolCoordinate(ar, "coordinate");
    return p;
}

void TGraphicObject::WriteRect(Archive& ar, const CRect& r) {
    ar << r.left << r.top << r.right << r.bottom;
}

CRect TGraphicObject::ReadRect(Archive& ar) {
    const CPoint topLeft = ReadPoint(ar);
    const CPoint bottomRight = ReadPoint(ar);
    return CRect(topLeft, bottomRight);
}

// Looks at the bytes ahead without moving the archive, so ReadObject still finds the whole tag.
// The tag is stored low byte first: 01 80 is 0x8001 and means a new object, while 03 00 is a
// reference and 00 00 a null entry.
bool NextObjectIsNew(const Archive& ar) {
    const auto& bytes = ar.Bytes();
    const size_t pos = ar.Position();
    if (pos + 2 > bytes.size()) return true;  // ReadObject reports the truncation
    const uint16_t tag = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    if (tag == 0xFFFF) return true;
    // This marker is followed by a 32-bit tag whose top bit sits in byte pos + 5. It must be
    // tested before the last line, because its own top bit is clear and it would pass for a
    // reference.
    if (tag == 0x7FFF) {
        if (pos + 6 > bytes.size()) return true;
        return (bytes[pos + 5] & 0x80) != 0;
    }
    return (tag & 0x8000) != 0;
}

void ReadOwnedObjects(Archive& ar, const ClassRecord* expected, const char* what,
                      const std::function<void(std::unique_ptr<Persistent>)>& take) {
    const uint32_t count = ar.ReadCount();
    // Each entry takes at least a two-byte tag, so with 10 bytes left a count above 5 cannot be
    // true. The product is formed in 64 bits; in 32 bits a count of 0x80000000 would wrap to 0 and
    // pass.
    if (static_cast<uint64_t>(count) * 2 > ar.Bytes().size() - ar.Position()) {
        ar.Fail(std::string("count of ") + what + " larger than the data left");
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Checked before reading because each result goes into its own unique_ptr: a reference to
        // an earlier object would give that object two owners and delete it twice.
        if (!NextObjectIsNew(ar)) {
            ar.Fail(std::string("entry of ") + what + " is empty or refers to another object");
        }
        Persistent* obj = ar.ReadObject(expected);
        ar.Adopt(obj);
        take(std::unique_ptr<Persistent>(obj));
    }
}
