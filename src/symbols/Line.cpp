/*
 * Draws, edits and hit-tests a straight segment held as two end points. Transforms change the
 * points in place and, when asked, record the operation with its centre for undo. Hit, rectangle
 * and cursor tests share a pair of band polygons laid around the segment, with selected end
 * handles checked first where handles matter. Editor drawing works in the symbol's own
 * coordinates, while schematic drawing sends each point through ScalePoint.
 */
#include "symbols/Line.h"

#include "symbols/RegionGeometry.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"

Z9_IMPLEMENT_SERIAL(TLine, TGraphicObject, 0x80000003u)

namespace {

constexpr int kTranspose = static_cast<int>(GraphicUndoAction::Kind::Transpose);
constexpr int kRotate = static_cast<int>(GraphicUndoAction::Kind::Rotate90);
constexpr int kFlipV = static_cast<int>(GraphicUndoAction::Kind::FlipVertical);
constexpr int kFlipH = static_cast<int>(GraphicUndoAction::Kind::FlipHorizontal);

// The corners run round the outline without crossing. For (0, 0) to (100, 20) with d = 3 they are
// (0, -3), (0, 3), (100, 23) and (100, 17).
std::vector<CPoint> HorizontalBand(CPoint a, CPoint b, int32_t d) {
    return {{a.x, a.y - d}, {a.x, a.y + d}, {b.x, b.y + d}, {b.x, b.y - d}};
}

std::vector<CPoint> VerticalBand(CPoint a, CPoint b, int32_t d) {
    return {{a.x - d, a.y}, {a.x + d, a.y}, {b.x + d, b.y}, {b.x - d, b.y}};
}

}  // namespace

std::unique_ptr<TLine> TLine::TLineAt(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    auto line = std::make_unique<TLine>();
    line->m_point1 = {x1, y1};
    line->m_point2 = {x2, y2};
    return line;
}

void TLine::Serialize(Archive& ar) { TGraphicObject::Serialize(ar); }

std::unique_ptr<TGraphicObject> TLine::Clone() const { return std::make_unique<TLine>(*this); }

// The end points may be in any order, so the rectangle is normalized; the line itself is not
// changed.
void TLine::GetBoundingRect(CRect& rect) const {
    rect = CRect(m_point1, m_point2);
    rect.NormalizeRect();
}

void TLine::Transpose(int32_t a, int32_t b, bool undo) {
    // Mirrors each point on the diagonal through (a, b): about (10, 10), the point (30, 15)
    // becomes (15, 30). The new point is built whole before it is assigned, so both halves use the
    // old coordinates. A second call restores the line.
    for (CPoint* p : {&m_point1, &m_point2}) *p = {a + (p->y - b), b + (p->x - a)};
    if (undo) RecordUndo(kTranspose, a, b);
}

void TLine::Rotate90(int32_t a, int32_t b, bool undo) {
    if (m_rotatesWithSymbol) {
        // A quarter turn taking the +x direction to +y: about (0, 0), the point (10, 0) becomes
        // (0, 10).
        for (CPoint* p : {&m_point1, &m_point2}) *p = {a - (p->y - b), b + (p->x - a)};
    } else {
        // A fixed line keeps its direction; only its middle turns.
        const int32_t f = ((m_point1.x - a) + (m_point2.x - a)) / 2;
        const int32_t g = ((m_point1.y - b) + (m_point2.y - b)) / 2;
        // Here f and g are the middle's offset from the centre. Both ends shift by (-f - g, f -
        // g), which takes the middle from (f, g) to (-g, f). About (0, 0), the line (10, 0) to
        // (30, 0) has f = 20 and g = 0 and becomes (-10, 20) to (10, 20).
        for (CPoint* p : {&m_point1, &m_point2}) {
            *p = {a + (p->x - a) - f - g, b + (p->y - b) + f - g};
        }
    }
    if (undo) RecordUndo(kRotate, a, b);
}

void TLine::FlipVertical(int32_t a, int32_t b, bool undo) {
    // Mirrors on the horizontal line y = b: with b = 10, a y of 4 becomes 16. The value a plays no
    // part in the geometry and is just recorded for undo.
    m_point1.y = 2 * b - m_point1.y;
    m_point2.y = 2 * b - m_point2.y;
    if (undo) RecordUndo(kFlipV, a, b);
}

void TLine::FlipHorizontal(int32_t a, int32_t b, bool undo) {
    m_point1.x = 2 * a - m_point1.x;
    m_point2.x = 2 * a - m_point2.x;
    if (undo) RecordUndo(kFlipH, a, b);
}

// Returns 1 for the first end, 4 for the second and 0 for a miss. An unselected line has no
// handles to hit.
int TLine::HitHandle(int32_t x, int32_t y) const {
    if (!m_selected) return 0;
    if (InHandleSquare(m_point1, x, y)) return 1;
    if (InHandleSquare(m_point2, x, y)) return 4;
    return 0;
}

// Tries both bands because each gets thin in one direction: on a steep line the band around y is
// almost closed, and the one around x does the work. A band that would have no area is skipped.
// The points are copies, so the swaps do not reach the line.
bool TLine::InBands(CPoint p1, CPoint p2, int32_t x, int32_t y, int32_t d) {
    if (p1.x > p2.x) std::swap(p1, p2);
    if (p1.x != p2.x && PointInPolygon(HorizontalBand(p1, p2, d), {x, y})) return true;
    if (p1.y > p2.y) std::swap(p1, p2);
    return p1.y != p2.y && PointInPolygon(VerticalBand(p1, p2, d), {x, y});
}

bool TLine::BandsMeetRect(CPoint p1, CPoint p2, const CRect& rect, int32_t d) {
    if (p1.x > p2.x) std::swap(p1, p2);
    if (p1.x != p2.x && PolygonMeetsRect(HorizontalBand(p1, p2, d), rect)) return true;
    if (p1.y > p2.y) std::swap(p1, p2);
    return p1.y != p2.y && PolygonMeetsRect(VerticalBand(p1, p2, d), rect);
}

bool TLine::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    // Returning before the swap means a hit on a handle leaves the end points, and so the numbers
    // HitHandle gives them, as they were.
    if (m_selected && HitHandle(x, y) != 0) return true;
    if (m_point1.x > m_point2.x) std::swap(m_point1, m_point2);
    return InBands(m_point1, m_point2, x, y, tolerance);
}

bool TLine::IntersectsRect(const CRect& rect) const {
    return BandsMeetRect(m_point1, m_point2, rect, 3);
}

bool TLine::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    // The ends lie inside the bands too, so they must be tested first or the move cursor would
    // win. On a miss, cursor keeps the caller's value.
    if (m_selected && (InHandleSquare(m_point1, x, y) || InHandleSquare(m_point2, x, y))) {
        cursor = kCursorLineEnd;
        return true;
    }
    if (InBands(m_point1, m_point2, x, y, 3)) {
        cursor = kCursorMove;
        return true;
    }
    return false;
}

void TLine::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    SchematicColors colors;
    // A false result means nothing is to be drawn in this mode and kind.
    if (!BeginSchematicDraw(mode, kind, dc, factor, ox, oy, false, colors)) return;
    SelectSchematicColors(dc, colors);
    dc.MoveTo(ScalePoint(m_point1, factor, ox, oy));
    dc.LineTo(ScalePoint(m_point2, factor, ox, oy));
}

void TLine::DrawInEditor(int flag, DrawContext& dc) {
    if (m_selected && flag == 0) {
        DrawHandles(dc);
        return;
    }
    // This point is reached with a selected line only when flag is nonzero; it is then dotted at
    // width 1, whatever its thickness.
    dc.SelectPen(m_selected ? Pen{PenStyle::Dot, 1, m_color}
                            : Pen{PenStyle::Solid, m_thickness, m_color});
    dc.MoveTo(m_point1);
    dc.LineTo(m_point2);
}

void TLine::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    dc.SelectPen(Pen{PenStyle::DashDot, 1, RGB(0, 0, 0)});
    dc.MoveTo(ScalePoint(m_point1, factor, ox, oy));
    dc.LineTo(ScalePoint(m_point2, factor, ox, oy));
}

void TLine::DrawHandles(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, m_thickness, m_color});
    dc.MoveTo(m_point1);
    dc.LineTo(m_point2);
    SelectHandlePen(dc);
    DrawHandleSquare(dc, m_point1);
    DrawHandleSquare(dc, m_point2);
}

void TLine::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    CRect r;
    GetBoundingRect(r);
    // The pen's width at the schematic scale, with room for its round ends.
    const double w = m_thickness * LineWidthScale;
    CRect area(static_cast<int32_t>(r.left - 2 - w), static_cast<int32_t>(r.top - 2 - w),
               static_cast<int32_t>(r.right + 1 + w), static_cast<int32_t>(r.bottom + 1 + w));
    // The view's rectangle is in window coordinates, so the viewport origin is added. With an
    // origin of (-100, -40), an area starting at (150, 60) is invalidated from (50, 20).
    const CPoint org = dc.GetViewportOrg();
    area.OffsetRect(org.x, org.y);
    view.InvalidateRect(area, erase);
}
