/*
 * Implements a box-shaped figure and the ellipse built on it. The shape is held twice: m_rect
 * serves drawing, bounds and hit tests, while the two corner points are what a handle drag moves.
 * MoveHandle rebuilds the rectangle from the points, and turns and flips go through SetCorners,
 * which sets both. The drawing methods select pen and brush and then call the virtual DrawFigure,
 * so the ellipse reuses most of them and replaces mainly the figure and the body test.
 */
#include "symbols/Rectangle.h"

#include "platform/FileVersion.h"
#include "symbols/RegionGeometry.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"

Z9_IMPLEMENT_SERIAL(TRectangle, TGraphicObject, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TEllipse, TRectangle, 0x80000003u)

namespace {
using Kind = GraphicUndoAction::Kind;
}  // namespace

TRectangle::TRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    : TGraphicObject(x1, y1, x2, y2), m_rect(x1, y1, x2, y2) {}

TRectangle::TRectangle(const TRectangle& other) : TGraphicObject(other), m_rect(other.m_rect) {
    m_filled = other.m_filled;
}

// The rectangle follows the base record in both directions; the two branches must stay in step or
// later objects are read from the wrong place.
void TRectangle::Serialize(Archive& ar) {
    TGraphicObject::Serialize(ar);
    if (ar.IsStoring()) {
        WriteRect(ar, m_rect);
    } else {
        m_rect = ReadRect(ar);
    }
}

std::unique_ptr<TGraphicObject> TRectangle::Clone() const {
    return std::make_unique<TRectangle>(*this);
}

void TRectangle::SetFill(COLORREF fillColor, bool filled) {
    m_fillColor = fillColor;
    m_filled = filled;
}

// The top-left corner stays put and only width and height are scaled, with fractions cut off: a
// width of 7 at a factor of 1.5 becomes 10.
void TRectangle::Scale(double factor) {
    m_rect.right = m_rect.left + static_cast<int32_t>((m_rect.right - m_rect.left) * factor);
    m_rect.bottom = m_rect.top + static_cast<int32_t>((m_rect.bottom - m_rect.top) * factor);
}

void TRectangle::ImportTransform(int32_t dx, int32_t dy) {
    TGraphicObject::ImportTransform(dx, dy);
    const CPoint a = ImportPoint(m_rect.TopLeft(), dx, dy);
    const CPoint b = ImportPoint(m_rect.BottomRight(), dx, dy);
    m_rect = CRect(a, b);
}

// Accepts one unit beyond each edge, so a box from 10 to 20 answers from 9 to 21 and a box without
// width can still be picked. The edges are compared as stored, so a reversed rectangle can miss
// points inside it.
bool TRectangle::BodyContains(int32_t x, int32_t y) const {
    return x >= m_rect.left - 1 && x <= m_rect.right + 1 && y >= m_rect.top - 1 &&
           y <= m_rect.bottom + 1;
}

bool TRectangle::IntersectsRect(const CRect& rect) const {
    // A copy is normalised, since this method is const and the stored corners may be in reverse
    // order.
    CRect body = m_rect, overlap;
    body.NormalizeRect();
    return overlap.IntersectRect(body, rect);
}

bool TRectangle::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    // Handles come first because their squares can reach outside the body. An unselected rectangle
    // has none to hit, as HitHandle then returns 0.
    if (HitHandle(x, y) != 0) return true;
    return BodyContains(x, y);
}

// Numbers 1 to 4 are the corners, 5 and 6 the top and bottom middles, 7 and 8 the left and right
// ones. Where squares overlap on a small box the earlier entry wins, so corners beat edges.
// Middles use whole-number division: edges 10 and 15 give 12.
std::vector<TRectangle::Handle> TRectangle::Handles() const {
    const CRect& r = m_rect;
    const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    return {{1, {r.left, r.top}},     {2, {r.right, r.top}}, {3, {r.left, r.bottom}},
            {4, {r.right, r.bottom}}, {5, {mx, r.top}},      {8, {r.right, my}},
            {6, {mx, r.bottom}},      {7, {r.left, my}}};
}

int TRectangle::HitHandle(int32_t x, int32_t y) const {
    if (!m_selected) return 0;
    for (const Handle& h : Handles()) {
        if (InHandleSquare(h.at, x, y)) return h.number;
    }
    return 0;
}

void TRectangle::MoveBy(int32_t dx, int32_t dy, bool undo) {
    m_rect.OffsetRect(dx, dy);
    TGraphicObject::MoveBy(dx, dy, undo);
}

// Each handle shifts only the coordinates of the edges it touches: point 1 carries left and top,
// point 2 right and bottom. Handle 2, the top-right corner, therefore changes the y of point 1 and
// the x of point 2. An unknown number moves nothing.
void TRectangle::MoveHandle(int32_t dx, int32_t dy, int handle, bool undo) {
    switch (handle) {
        case 1:
            m_point1.Offset(dx, dy);
            break;
        case 2:
            m_point1.y += dy;
            m_point2.x += dx;
            break;
        case 3:
            m_point1.x += dx;
            m_point2.y += dy;
            break;
        case 4:
            m_point2.Offset(dx, dy);
            break;
        case 5:
            m_point1.y += dy;
            break;
        case 6:
            m_point2.y += dy;
            break;
        case 7:
            m_point1.x += dx;
            break;
        case 8:
            m_point2.x += dx;
            break;
        default:
            break;
    }
    // Only the rectangle is normalised; the points may cross. With points (0,0) and (10,10),
    // moving handle 7 by 15 puts point 1 at x = 15 and gives a box from 10 to 15, and further
    // moves of that handle still act on point 1.
    m_rect = CRect(m_point1, m_point2);
    m_rect.NormalizeRect();
    if (undo) RecordUndo(static_cast<int>(Kind::MoveHandle), handle, dx, dy);
}

void TRectangle::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    // Growing outward works only when left is below right and top below bottom, so the stored
    // rectangle is put in order first.
    m_rect.NormalizeRect();
    const double grow = 3 + m_thickness * LineWidthScale;
    const CRect area(
        static_cast<int32_t>(m_rect.left - grow), static_cast<int32_t>(m_rect.top - grow),
        static_cast<int32_t>(m_rect.right + grow), static_cast<int32_t>(m_rect.bottom + grow));
    InvalidateLogical(view, dc, area, erase);
}

// Accepts two opposite corners in either order: (5,9) and (2,1) give the box 2, 1, 5, 9, with
// point 1 at (2,1) and point 2 at (5,9).
void TRectangle::SetCorners(CPoint a, CPoint b) {
    m_rect = CRect(a, b);
    m_rect.NormalizeRect();
    // The corners stay top-left and bottom-right whatever the turn: a turn
    // and its inverse give the box back as it was, and the first handle
    // stays the top-left one.
    m_point1 = CPoint(m_rect.left, m_rect.top);
    m_point2 = CPoint(m_rect.right, m_rect.bottom);
}

void TRectangle::Transpose(int32_t a, int32_t b, bool undo) {
    // Both corners are computed from the old rectangle before SetCorners overwrites it. Two
    // opposite corners are enough, because the sides stay parallel to the axes.
    const CPoint c1{a + (m_rect.top - b), b + (m_rect.left - a)};
    const CPoint c2{a + (m_rect.bottom - b), b + (m_rect.right - a)};
    SetCorners(c1, c2);
    if (undo) RecordUndo(static_cast<int>(Kind::Transpose), a, b);
}

void TRectangle::Rotate90(int32_t a, int32_t b, bool undo) {
    // The angle grows by 900 for a quarter turn, so it counts tenths of a degree. The box itself
    // is turned through its corners: 0, 0, 4, 2 about the origin gives corners (0,0) and (-2,4),
    // which SetCorners orders to -2, 0, 0, 4.
    m_rotation += 900;
    const CPoint c1{a - (m_rect.top - b), b + (m_rect.left - a)};
    const CPoint c2{a - (m_rect.bottom - b), b + (m_rect.right - a)};
    SetCorners(c1, c2);
    if (undo) RecordUndo(static_cast<int>(Kind::Rotate90), a, b);
}

void TRectangle::FlipVertical(int32_t a, int32_t b, bool undo) {
    // Mirroring swaps top and bottom: with b = 10, edges 12 and 15 become 8 and 5, and SetCorners
    // stores them as 5 and 8.
    SetCorners({m_rect.left, 2 * b - m_rect.top}, {m_rect.right, 2 * b - m_rect.bottom});
    if (undo) RecordUndo(static_cast<int>(Kind::FlipVertical), a, b);
}

void TRectangle::FlipHorizontal(int32_t a, int32_t b, bool undo) {
    SetCorners({2 * a - m_rect.left, m_rect.top}, {2 * a - m_rect.right, m_rect.bottom});
    if (undo) RecordUndo(static_cast<int>(Kind::FlipHorizontal), a, b);
}

// Handles take precedence over the body, so a resize cursor shows where the two overlap. Opposite
// handles share a cursor, and the default case serves 7 and 8. When nothing is under the point,
// the caller's cursor value is left unchanged.
bool TRectangle::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    if (m_selected) {
        for (const Handle& h : Handles()) {
            if (!InHandleSquare(h.at, x, y)) continue;
            switch (h.number) {
                case 1:
                case 4:
                    cursor = kCursorSizeNWSE;
                    break;
                case 2:
                case 3:
                    cursor = kCursorSizeNESW;
                    break;
                case 5:
                case 6:
                    cursor = kCursorSizeNS;
                    break;
                default:
                    cursor = kCursorSizeWE;
                    break;
            }
            return true;
        }
    }
    if (BodyContains(x, y)) {
        cursor = kCursorMove;
        return true;
    }
    return false;
}

void TRectangle::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    SchematicColors colors;
    if (!BeginSchematicDraw(mode, kind, dc, factor, ox, oy, true, colors)) return;
    SelectSchematicColors(dc, colors);
    DrawFigure(dc, ScaleRect(m_rect, factor, ox, oy));
}

void TRectangle::DrawInEditor(int flag, DrawContext& dc) {
    // DrawHandles paints the figure as well as the squares, so nothing more is needed for a
    // selected rectangle.
    if (m_selected && flag == 0) {
        DrawHandles(dc);
        return;
    }
    SelectEditorPenAndBrush(dc, true);
    DrawFigure(dc, m_rect);
}

void TRectangle::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    SelectOutlinePenAndBrush(dc, true);
    DrawFigure(dc, ScaleRect(m_rect, factor, ox, oy));
}

void TRectangle::DrawHandles(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, m_thickness, m_color});
    dc.SelectBrush(m_filled ? Brush{BrushStyle::Solid, m_fillColor, 0}
                            : Brush{BrushStyle::Null, 0, 0});
    DrawFigure(dc, m_rect);
    // Selected only after the figure is drawn, which needs the object's own pen.
    SelectHandlePen(dc);
    for (const Handle& h : Handles()) DrawHandleSquare(dc, h.at);
}

// ---- ellipse -----------------------------------------------------------------

void TEllipse::Serialize(Archive& ar) {
    TRectangle::Serialize(ar);
    if (ar.IsStoring()) {
        // The base call has already written this rectangle once. The second copy is part of the
        // record, so both branches must handle it to keep the archive aligned.
        WriteRect(ar, m_rect);
    } else {
        m_rect = ReadRect(ar);
    }
}

std::unique_ptr<TGraphicObject> TEllipse::Clone() const {
    return std::make_unique<TEllipse>(*this);
}

// Tests the curve instead of the box, so the empty corners of the bounding rectangle do not count
// as body. The inherited UpdateCursor picks this up through the virtual call.
bool TEllipse::BodyContains(int32_t x, int32_t y) const { return PointInEllipse(m_rect, {x, y}); }

bool TEllipse::IntersectsRect(const CRect& rect) const { return EllipseMeetsRect(m_rect, rect); }

// Unlike the rectangle's test, this one looks at the body alone; handles are answered by the
// inherited HitHandle.
bool TEllipse::HitTest(int32_t x, int32_t y, int32_t tolerance) { return BodyContains(x, y); }

void TEllipse::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    // An ellipse counts as being dragged when kind is 3, or when it is selected and mode is 3 or
    // 5. It is then skipped unless the display setting asks for it; all other drawing goes to the
    // rectangle's Draw.
    const bool dragging = kind == 3 || (m_selected && (mode == 3 || mode == 5));
    if (dragging && !SymbolDisplaySettings::Get().drawEllipsesWhileMoving) return;
    TRectangle::Draw(mode, kind, dc, factor, ox, oy);
}

void TEllipse::DrawHandles(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, m_thickness, m_color});
    dc.SelectBrush(m_filled ? Brush{BrushStyle::Solid, m_fillColor, 0}
                            : Brush{BrushStyle::Null, 0, 0});
    DrawFigure(dc, m_rect);
    SelectHandlePen(dc);
    for (const Handle& h : Handles()) {
        // Only the four corner squares are drawn, although Handles() also lists the edge middles.
        if (h.number <= 4) DrawHandleSquare(dc, h.at);
    }
}
