/*
 * Handles a symbol's pin as a single connection point with a name: its archive form, transforms,
 * hit tests, drawing and labels. Transforms move the connection point and can record an undo step.
 * The label code has two font paths: CalcLabelRect and DrawLabel take a font from the caller,
 * while the schematic label methods build theirs with PinLabelFont from the part or the display
 * settings. Methods that select a font put the previous one back before they return.
 */
#include "symbols/Pin.h"

#include <cmath>

#include "model/RectHelpers.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"
#include "symbols/SymbolPart.h"

Z9_IMPLEMENT_SERIAL(CPin, TGraphicObject, 0x80000000u)

namespace {
using Kind = GraphicUndoAction::Kind;

// A zero font width means 0.8 of the height.
LogFont LabelFont(const LogFont& given) {
    LogFont font;
    CopyLogFont(font, given);
    // The cast drops the fraction and the sign is kept: a height of 12 gives a width of 9, and -12
    // gives -9.
    if (font.width == 0) font.width = static_cast<int32_t>(0.8 * font.height);
    return font;
}
}  // namespace

// The members are listed by hand, so a field added to the class must be added here or clones will
// lose it. The database id is copied too, and StoreForUpdate uses it to look for a row.
CPin::CPin(const CPin& other)
    : TGraphicObject(other),
      m_connection(other.m_connection),
      m_name(other.m_name),
      m_databaseId(other.m_databaseId),
      m_importPosition(other.m_importPosition) {
    m_filled = other.m_filled;
}

std::unique_ptr<CPin> CPin::CPinAt(int32_t x, int32_t y) {
    auto pin = std::make_unique<CPin>();
    pin->m_connection = {x, y};
    return pin;
}

void CPin::Serialize(Archive& ar) {
    TGraphicObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading branch must take the values in this same order. The database id and the
        // import position are not archived.
        ar << m_connection.x << m_connection.y;
        ar.WriteString(m_name);
    } else {
        m_connection = ReadPoint(ar);
        m_name = ar.ReadString();
    }
}

std::unique_ptr<TGraphicObject> CPin::Clone() const { return std::make_unique<CPin>(*this); }

void CPin::Scale(double f) {
    // Scales about the origin and truncates toward zero: with f = 0.5, 15 becomes 7 and -15
    // becomes -7.
    m_connection = {static_cast<int32_t>(m_connection.x * f),
                    static_cast<int32_t>(m_connection.y * f)};
}

void CPin::ImportTransform(int32_t dx, int32_t dy) {
    // An x of -1 marks a pin without an import position. It is left alone entirely, the base
    // class's transform included.
    if (m_importPosition.x == -1) return;
    TGraphicObject::ImportTransform(dx, dy);
    // Computed from the import position and not from the current connection point, so earlier
    // moves of the pin do not enter into it.
    m_connection = ImportPoint(m_importPosition, dx, dy);
}

bool CPin::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    const double ddx = x - m_connection.x, ddy = y - m_connection.y;
    // A circle with its edge included: a click 3 across and 4 down is at distance 5 and hits with
    // a tolerance of 5.
    return std::sqrt(ddx * ddx + ddy * ddy) <= tolerance;
}

void CPin::MoveBy(int32_t dx, int32_t dy, bool undo) {
    m_connection.Offset(dx, dy);
    if (undo) RecordUndo(static_cast<int>(Kind::MoveBy), dx, dy);
}

void CPin::FlipVertical(int32_t a, int32_t b, bool undo) {
    m_connection.y = 2 * b - m_connection.y;
    if (undo) RecordUndo(static_cast<int>(Kind::FlipVertical), a, b);
}

void CPin::FlipHorizontal(int32_t a, int32_t b, bool undo) {
    m_connection.x = 2 * a - m_connection.x;
    if (undo) RecordUndo(static_cast<int>(Kind::FlipHorizontal), a, b);
}

void CPin::Rotate90(int32_t a, int32_t b, bool undo) {
    // The same quarter turn as a rotating TLine makes: about (10, 10), the point (30, 10) becomes
    // (10, 30). A point has no direction, so there is no separate case for fixed graphics.
    m_connection = {a - (m_connection.y - b), b + (m_connection.x - a)};
    if (undo) RecordUndo(static_cast<int>(Kind::Rotate90), a, b);
}

bool CPin::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    // Needs an exact match with the connection point, unlike HitTest, which accepts a distance.
    if (x != m_connection.x || y != m_connection.y) return false;
    cursor = kCursorMove;
    return true;
}

void CPin::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    if (kind == 3 || mode == 3 || mode == 5) return;
    // This path selects no pen or brush, so the outline takes whatever the caller has set in dc. A
    // selected pin of another kind gets the dotted pen below.
    if (m_selected && kind == 0) {
        DrawSelectedOutline(dc, factor, ox, oy);
        return;
    }
    dc.SelectPen(Pen{m_selected ? PenStyle::Dot : PenStyle::Solid, 0, RGB(0, 0, 0)});
    dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
    const CPoint s = ScalePoint(m_connection, factor, ox, oy);
    dc.Rectangle(CRect(s.x - 1, s.y - 1, s.x + 2, s.y + 2));
}

void CPin::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    const CPoint s = ScalePoint(m_connection, factor, ox, oy);
    dc.Rectangle(CRect(s.x - 1, s.y - 1, s.x + 2, s.y + 2));
}

void CPin::DrawInEditor(int flag, DrawContext& dc) {
    if (m_selected && flag == 0) {
        DrawHandles(dc);
        return;
    }
    dc.SelectPen(Pen{m_selected ? PenStyle::Dot : PenStyle::Solid, 0, RGB(1, 0, 0)});
    const CPoint& c = m_connection;
    dc.Rectangle(CRect(c.x - 3, c.y - 3, c.x + 2, c.y + 2));
}

void CPin::DrawHandles(DrawContext& dc) {
    const CPoint& c = m_connection;
    dc.Rectangle(CRect(c.x - 3, c.y - 3, c.x + 4, c.y + 4));
}

void CPin::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    const CPoint& c = m_connection;
    // Large enough for both squares drawn in the editor: -3 to +2 in DrawInEditor and -3 to +4 in
    // DrawHandles.
    InvalidateLogical(view, dc, CRect(c.x - 4, c.y - 4, c.x + 4, c.y + 4), erase);
}

void CPin::EditProperties(SymbolEditView& view, DrawContext& dc) {
    // No value back means the name stays and the document is not marked. Any returned name marks
    // it, even an unchanged one. The repaint happens either way.
    if (const auto name = view.AskPinName(m_name)) {
        if (SymbolEditDocument* doc = view.GetSymbolDocument()) doc->SetModifiedFlag();
        m_name = *name;
    }
    Invalidate(view, dc, true);
}

CRect CPin::CalcLabelRect(DrawContext& dc, const LogFont& font) const {
    const CPoint& c = m_connection;
    CRect rect(c.x - 8, c.y - 8, c.x + 40, c.y + 15);
    // A pin of a symbol, or of a part (which always has one), is measured.
    const bool hasSymbol = GetSymbol() != nullptr || GetPart() != nullptr;
    // With neither symbol nor part, the fixed 48 by 23 box is the answer and dc is not touched.
    if (!hasSymbol) return rect;
    // Must be the font DrawLabel selects, width rule included, or the measured box would not match
    // the drawn text.
    const LogFont old = dc.SelectFont(LabelFont(font));
    const CSize extent = dc.GetTextExtent(m_name);
    dc.SelectFont(old);
    rect.right = rect.left + extent.cx;
    rect.bottom = rect.top + extent.cy;
    return rect;
}

void CPin::DrawLabel(int mode, DrawContext& dc, const LogFont& font) {
    if (m_selected && (mode == 3 || mode == 5)) return;
    const CRect rect = CalcLabelRect(dc, font);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(m_color);
    const LogFont old = dc.SelectFont(LabelFont(font));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(rect.TopLeft(), m_name);
    dc.SelectFont(old);
}

LogFont CPin::PinLabelFont(bool screenSize, int32_t symbolRotation) const {
    const SymbolPart* part = GetPart();
    const CSymbol* symbol = GetSymbol();
    LogFont font;
    // Font escapement counts tenths of a degree. Each rotation loses its whole half turns
    // separately: a symbol at 900 with a pin at 1800 gives -900 - 0 = -900. A pin that does not
    // turn with its symbol gets 0.
    const int32_t escapement =
        m_rotatesWithSymbol ? -(symbolRotation % 1800) - (m_rotation % 1800) : 0;
    if (part != nullptr) {
        CopyLogFont(font, part->GetPinFont());
        font.height *= -8;
        font.width *= -8;
        font.escapement = escapement;
        const int grid = part->GetViewGridSize();
        // screenSize matters only for a pin with a part. The factor is cut to a whole number, so a
        // grid of 8 gives 4 and a grid of 12 gives 2. Testing for a positive grid also avoids
        // dividing by zero.
        if (screenSize && grid > 0) {
            const int32_t k = static_cast<int32_t>(32.0 / grid);
            font.height *= k;
            font.width *= k;
        }
        return font;
    }
    CopyLogFont(font, SymbolDisplaySettings::Get().defaultPinFont);
    // Without a symbol the default font keeps the escapement it came with.
    if (symbol != nullptr) font.escapement = escapement;
    const int grid = SymbolDisplaySettings::Get().appGridSize;
    const int32_t k = grid > 0 ? static_cast<int32_t>(32.0 / grid) : 1;
    font.height *= k;
    font.width *= k;
    return font;
}

void CPin::DrawNameOnSchematic(int mode, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    if (m_selected && (mode == 3 || mode == 5)) return;
    const LogFont old = dc.SelectFont(PinLabelFont(false, 0));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(m_color);
    const CPoint s = ScalePoint(m_connection, factor, ox, oy);
    CRect box(s.x - 8, s.y - 8, s.x + 40, s.y + 15);
    // DT_NOPREFIX makes an ampersand in a pin name appear as itself instead of underlining the
    // next letter.
    dc.DrawText(m_name, box, DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc.SelectFont(old);
}

void CPin::DrawLabelText(int mode, DrawContext& dc, double factor, int32_t ox, int32_t oy,
                         const std::string& text) {
    if (m_selected && (mode == 3 || mode == 5)) return;
    const LogFont old = dc.SelectFont(PinLabelFont(false, 0));
    dc.SetBkMode(BkMode::Opaque);
    dc.SetTextColor(m_color);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int32_t g = SymbolDisplaySettings::Get().gridPitch;
    const CPoint s = ScalePoint(m_connection, factor, ox, oy);
    CPoint at;
    // Places the text by where the pin lies relative to (ox, oy); the x test comes first, so it
    // wins when both match. With a pitch of 16 and the pin drawn at (100, 100), the three cases
    // start the text at (84, 84), (92, 88) and (102, 84).
    if (m_connection.x == ox) {
        at = {s.x - g, s.y - g};
    } else if (m_connection.y == oy) {
        at = {s.x - g / 2, s.y - 3 * g / 4};
    } else {
        at = {s.x + g / 8, s.y - g};
    }
    dc.TextOut(at, text);
    dc.SelectFont(old);
}
