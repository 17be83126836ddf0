/*
 * Keeps a polygon as an ordered list of vertices it owns, and archives, transforms, hit-tests and
 * draws it from that list. The closing edge is implied: DrawClosedOutline adds it at drawing time.
 * Turns and flips rewrite the vertices in place and then, if asked, record an undo step with the
 * centre used. The drawing methods select pen and brush first and then hand a plain copy of the
 * points to DrawClosedOutline and FillRegion, which paint with whatever is selected.
 */
#include "symbols/Polygon.h"

#include <climits>

#include "symbols/RegionGeometry.h"
#include "symbols/SymbolEditDocument.h"

Z9_IMPLEMENT_SERIAL(TPoint, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TPolygon, TGraphicObject, 0x80000003u)

namespace {
using Kind = GraphicUndoAction::Kind;
}

// The read order must match the write order field by field, including the spare value, or
// everything later in the archive shifts. Only the two coordinates go through
// ReadSymbolCoordinate; the id and the spare value are read raw.
void TPoint::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << x << y << polygonId << spare;
    } else {
        x = ReadSymbolCoordinate(ar, "polygon vertex");
        y = ReadSymbolCoordinate(ar, "polygon vertex");
        ar >> polygonId >> spare;
    }
}

TPolygon::TPolygon(std::vector<std::unique_ptr<TPoint>> vertices)
    : m_vertices(std::move(vertices)) {}

// Each vertex is allocated anew, because the list holds unique pointers and a clone must be
// movable without disturbing its source.
TPolygon::TPolygon(const TPolygon& other) : TGraphicObject(other) {
    m_filled = other.m_filled;
    m_vertices.reserve(other.m_vertices.size());
    for (const auto& v : other.m_vertices) m_vertices.push_back(std::make_unique<TPoint>(*v));
}

void TPolygon::Serialize(Archive& ar) {
    TGraphicObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_vertices.size()));
        for (const auto& v : m_vertices) ar.WriteObject(v.get());
        ar.WriteDWord(m_fillColor);
        return;
    }
    // Reading replaces the contents, so vertices already in the object are dropped first instead
    // of being mixed with the archived ones.
    m_vertices.clear();
    ReadOwnedObjects(ar, Z9_CLASS(TPoint), "polygon vertices",
                     [this](std::unique_ptr<Persistent> obj) {
                         // Ownership passes from the archive's pointer to the list. The cast
                         // relies on the TPoint class given to ReadOwnedObjects above.
                         m_vertices.emplace_back(static_cast<TPoint*>(obj.release()));
                     });
    m_fillColor = ar.ReadDWord();
}

std::unique_ptr<TGraphicObject> TPolygon::Clone() const {
    return std::make_unique<TPolygon>(*this);
}

void TPolygon::SetFill(COLORREF fillColor, bool filled) {
    m_fillColor = fillColor;
    m_filled = filled;
}

void TPolygon::AddPoint(int32_t x, int32_t y) {
    // Only the last vertex is compared. Adding (0,0), (5,0), (5,0) keeps two vertices, but a later
    // (0,0) is kept although it equals the first.
    if (!m_vertices.empty() && m_vertices.back()->x == x && m_vertices.back()->y == y) return;
    m_vertices.push_back(std::make_unique<TPoint>(x, y));
}

std::vector<CPoint> TPolygon::GetPoints() const {
    std::vector<CPoint> points;
    points.reserve(m_vertices.size());
    for (const auto& v : m_vertices) points.push_back(v->Get());
    return points;
}

std::vector<CPoint> TPolygon::ScaledPoints(double factor, int32_t ox, int32_t oy) const {
    std::vector<CPoint> points;
    points.reserve(m_vertices.size());
    for (const auto& v : m_vertices) points.push_back(ScalePoint(v->Get(), factor, ox, oy));
    return points;
}

// Scales about the origin, so the polygon's position changes along with its size. The cast drops
// the fraction toward zero: with a factor of 0.5, 7 becomes 3 and -7 becomes -3.
void TPolygon::Scale(double f) {
    for (auto& v : m_vertices) {
        v->x = static_cast<int32_t>(v->x * f);
        v->y = static_cast<int32_t>(v->y * f);
    }
}

void TPolygon::GetBoundingRect(CRect& rect) const {
    // The box starts inside out, so the first vertex replaces all four edges. Vertices (2,8) and
    // (6,3) give left 2, top 3, right 6, bottom 8. With no vertices the inverted limits are
    // returned as they are, so callers must rule out an empty polygon.
    rect = CRect(INT_MAX, INT_MAX, -INT_MAX, -INT_MAX);
    for (const auto& v : m_vertices) {
        rect.left = std::min(rect.left, v->x);
        rect.top = std::min(rect.top, v->y);
        rect.right = std::max(rect.right, v->x);
        rect.bottom = std::max(rect.bottom, v->y);
    }
}

void TPolygon::ImportTransform(int32_t dx, int32_t dy) {
    TGraphicObject::ImportTransform(dx, dy);
    for (auto& v : m_vertices) {
        const CPoint p = ImportPoint(v->Get(), dx, dy);
        v->x = p.x;
        v->y = p.y;
    }
}

// Fewer than two vertices never count as a hit, here and in HitTest, which matches the drawing
// methods that skip such a polygon.
bool TPolygon::IntersectsRect(const CRect& rect) const {
    return m_vertices.size() >= 2 && PolygonMeetsRect(GetPoints(), rect);
}

bool TPolygon::HitTest(int32_t x, int32_t y, int32_t tolerance) {
    return m_vertices.size() >= 2 && PointInPolygon(GetPoints(), {x, y});
}

void TPolygon::MoveBy(int32_t dx, int32_t dy, bool undo) {
    for (auto& v : m_vertices) {
        v->x += dx;
        v->y += dy;
    }
    TGraphicObject::MoveBy(dx, dy, undo);
}

void TPolygon::Transpose(int32_t a, int32_t b, bool undo) {
    for (auto& v : m_vertices) {
        // Both new coordinates depend on both old ones, so they are worked out together before
        // either is stored. About (10,10), (13,10) becomes (10,13), and a second transpose brings
        // it back.
        const CPoint p{a + (v->y - b), b + (v->x - a)};
        v->x = p.x;
        v->y = p.y;
    }
    if (undo) RecordUndo(static_cast<int>(Kind::Transpose), a, b);
}

void TPolygon::Rotate90(int32_t a, int32_t b, bool undo) {
    for (auto& v : m_vertices) {
        // A quarter turn about (a,b): around (10,10), (13,10) goes to (10,13) and then to (7,10).
        // Four turns restore every vertex exactly, since only whole numbers are added and
        // subtracted.
        const CPoint p{a - (v->y - b), b + (v->x - a)};
        v->x = p.x;
        v->y = p.y;
    }
    if (undo) RecordUndo(static_cast<int>(Kind::Rotate90), a, b);
}

void TPolygon::FlipVertical(int32_t a, int32_t b, bool undo) {
    // Mirrors across the horizontal line y = b; with b = 10, a y of 13 becomes 7. The value a does
    // not affect the result and only goes into the undo record.
    for (auto& v : m_vertices) v->y = 2 * b - v->y;
    if (undo) RecordUndo(static_cast<int>(Kind::FlipVertical), a, b);
}

void TPolygon::FlipHorizontal(int32_t a, int32_t b, bool undo) {
    for (auto& v : m_vertices) v->x = 2 * a - v->x;
    if (undo) RecordUndo(static_cast<int>(Kind::FlipHorizontal), a, b);
}

bool TPolygon::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    CRect r;
    GetInvalidRect(r);
    r.InflateRect(1, 1);
    if (!r.PtInRect({x, y})) return false;
    cursor = kCursorMove;
    return true;
}

void TPolygon::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    // An empty polygon has nothing on screen, and its bounds sit at the
    // integer limits.
    if (m_vertices.empty()) return;
    CRect r;
    GetInvalidRect(r);
    InvalidateLogical(view, dc, r, erase);
}

// The points come by value so that the first can be appended without touching the caller's list,
// which FillRegion may still need: three vertices are drawn as a path of four points.
void TPolygon::DrawClosedOutline(DrawContext& dc, std::vector<CPoint> points) {
    if (points.empty()) return;
    points.push_back(points.front());
    dc.Polyline(points);
}

void TPolygon::FillRegion(DrawContext& dc, const std::vector<CPoint>& points) {
    // Polygon would otherwise trace its border with the current pen, over the outline already
    // drawn. Winding mode also fills areas where the edges overlap in the same direction. Pen and
    // mode are both put back for the caller.
    const Pen old = dc.SelectPen(Pen{PenStyle::Null, 0, 0});
    const PolyFillMode oldMode = dc.SetPolyFillMode(PolyFillMode::Winding);
    dc.Polygon(points);
    dc.SetPolyFillMode(oldMode);
    dc.SelectPen(old);
}

void TPolygon::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    if (m_vertices.size() < 2) return;
    SchematicColors colors;
    if (!BeginSchematicDraw(mode, kind, dc, factor, ox, oy, true, colors)) return;
    // A filled polygon outlines in its fill colour, a conditional one in its
    // border colour, both one device pixel wide.
    if (colors.rule == 4) {
        colors.pen = m_fillColor;
        colors.width = 0;
    } else if (colors.rule == 5) {
        colors.width = 0;
    }
    SelectSchematicColors(dc, colors);
    const std::vector<CPoint> points = ScaledPoints(factor, ox, oy);
    DrawClosedOutline(dc, points);
    if (colors.wantsFill) FillRegion(dc, points);
}

void TPolygon::DrawInEditor(int flag, DrawContext& dc) {
    if (m_vertices.size() < 2) return;
    // A selected polygon is drawn entirely by DrawHandles, body included. A non-zero flag draws it
    // as if it were not selected.
    if (m_selected && flag == 0) {
        DrawHandles(dc);
        return;
    }
    SelectEditorPenAndBrush(dc, true);
    const std::vector<CPoint> points = GetPoints();
    DrawClosedOutline(dc, points);
    if (points.size() >= 3 && m_filled) FillRegion(dc, points);
}

void TPolygon::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    SelectOutlinePenAndBrush(dc, true);
    const std::vector<CPoint> points = ScaledPoints(factor, ox, oy);
    DrawClosedOutline(dc, points);
    if (m_filled) FillRegion(dc, points);
}

void TPolygon::DrawHandles(DrawContext& dc) {
    dc.SelectPen(Pen{PenStyle::Dot, 1, m_color});
    // The brush must be chosen before FillRegion, which replaces only the pen.
    dc.SelectBrush(m_filled ? Brush{BrushStyle::Solid, m_fillColor, 0}
                            : Brush{BrushStyle::Null, 0, 0});
    const std::vector<CPoint> points = GetPoints();
    DrawClosedOutline(dc, points);
    if (points.size() >= 3 && m_filled) FillRegion(dc, points);
    CRect r;
    GetBoundingRect(r);
    // The handle pen is selected after the body is drawn, so that the outline keeps its dotted
    // pen. The squares sit on the corners of the bounding box, not on the vertices.
    SelectHandlePen(dc);
    for (CPoint p :
         {r.TopLeft(), CPoint(r.right, r.top), CPoint(r.left, r.bottom), r.BottomRight()}) {
        DrawHandleSquare(dc, p);
    }
}
