/*
 * Keeps an elliptic arc as two box corners, a start and an end point, and edits, stores and draws
 * it. The same rectangle is held twice: the editor draws in m_arcRect, while schematic drawing,
 * hit tests and repaint areas use the box corners through GetBox. A change to one therefore has to
 * reach the other; rotation and the flips work on the corners and then call NormaliseBox to bring
 * both into line. The undo flag of a transform decides whether it is recorded with its centre.
 */
#include "symbols/Arc.h"

#include "symbols/SymbolEditDocument.h"

#include "symbols/Polygon.h"
#include "symbols/SymbolEditView.h"

Z9_IMPLEMENT_SERIAL(TArc, TGraphicObject, 0x80000000u)

namespace {

// Quarter turn of p about (a, b): the x offset becomes the y offset, and the negated y offset
// becomes the x offset. About (10, 10), the point (14, 10) goes to (10, 14). Four turns give back
// the starting point exactly, as only integers are involved.
CPoint Turn(CPoint p, int32_t a, int32_t b) { return {a - (p.y - b), b + (p.x - a)}; }

}  // namespace

TArc::TArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
           int32_t endX, int32_t endY)
    : m_boxTopLeft(left, top),
      m_boxBottomRight(right, bottom),
      m_start(startX, startY),
      m_end(endX, endY),
      m_arcRect(left, top, right, bottom) {}

TArc::TArc(std::vector<std::unique_ptr<TPoint>>& points) {
    // The first two points may be any pair of opposite corners, so they are sorted by min and max.
    // With fewer than four points the arc keeps its default geometry.
    if (points.size() >= 4) {
        const CPoint a = points[0]->Get(), b = points[1]->Get();
        m_boxTopLeft = {std::min(a.x, b.x), std::min(a.y, b.y)};
        m_boxBottomRight = {std::max(a.x, b.x), std::max(a.y, b.y)};
        m_start = points[2]->Get();
        m_end = points[3]->Get();
        m_arcRect = CRect(m_boxTopLeft, m_boxBottomRight);
    }
    // Clearing the list destroys the points, also when there were too few to use.
    points.clear();
}

void TArc::Serialize(Archive& ar) {
    TGraphicObject::Serialize(ar);
    if (ar.IsStoring()) {
        // Reading must follow this order exactly, since the fields carry no tags here. Rectangle
        // and corners are both stored, so neither is rebuilt on loading.
        WriteRect(ar, m_arcRect);
        WritePoint(ar, m_boxTopLeft);
        WritePoint(ar, m_boxBottomRight);
        WritePoint(ar, m_start);
        WritePoint(ar, m_end);
        ar.WriteLong(m_filled ? 1 : 0);
        ar.WriteDWord(m_fillColor);
    } else {
        m_arcRect = ReadRect(ar);
        m_boxTopLeft = ReadPoint(ar);
        m_boxBottomRight = ReadPoint(ar);
        m_start = ReadPoint(ar);
        m_end = ReadPoint(ar);
        m_filled = ar.ReadLong() != 0;
        m_fillColor = ar.ReadDWord();
    }
}

std::unique_ptr<TGraphicObject> TArc::Clone() const { return std::make_unique<TArc>(*this); }

void TArc::Scale(double f) {
    // The casts cut towards zero: at f = 0.5 both 5 and 4 become 2, so scaling back up need not
    // restore a point.
    for (CPoint* p : {&m_boxTopLeft, &m_boxBottomRight, &m_start, &m_end}) {
        *p = {static_cast<int32_t>(p->x * f), static_cast<int32_t>(p->y * f)};
    }
    m_arcRect.right = m_arcRect.left + static_cast<int32_t>(m_arcRect.Width() * f);
    m_arcRect.bottom = m_arcRect.top + static_cast<int32_t>(m_arcRect.Height() * f);
}

// Turning or mirroring can leave the first corner right of or below the second. Box (0, 0)-(4, 2)
// turned about the origin gives corners (0, 0) and (-2, 4), sorted here to (-2, 0)-(0, 4).
void TArc::NormaliseBox() {
    m_arcRect = CRect(m_boxTopLeft, m_boxBottomRight);
    m_arcRect.NormalizeRect();
    m_boxTopLeft = m_arcRect.TopLeft();
    m_boxBottomRight = m_arcRect.BottomRight();
}

void TArc::ImportTransform(int32_t dx, int32_t dy) {
    m_point1 = ImportPoint(m_point1, dx, dy);
    m_point2 = ImportPoint(m_point2, dx, dy);
    for (CPoint* p : {&m_boxTopLeft, &m_boxBottomRight, &m_start, &m_end}) {
        *p = ImportPoint(*p, dx, dy);
    }
    m_arcRect = CRect(ImportPoint(m_arcRect.TopLeft(), dx, dy),
                      ImportPoint(m_arcRect.BottomRight(), dx, dy));
}

bool TArc::IntersectsRect(const CRect& rect) const {
    CRect overlap;
    return overlap.IntersectRect(GetBox(), rect);
}

bool TArc::HitTest(int32_t x, int32_t y, int32_t tolerance) { return GetBox().PtInRect({x, y}); }

void TArc::MoveBy(int32_t dx, int32_t dy, bool undo) {
    for (CPoint* p : {&m_boxTopLeft, &m_boxBottomRight, &m_start, &m_end}) p->Offset(dx, dy);
    m_arcRect.OffsetRect(dx, dy);
    // The base class receives the undo flag, so nothing is recorded here, unlike in the other
    // transforms.
    TGraphicObject::MoveBy(dx, dy, undo);
}

void TArc::Transpose(int32_t a, int32_t b, bool undo) {
    m_boxTopLeft = {a + (m_arcRect.top - b), b + (m_arcRect.left - a)};
    m_boxBottomRight = {a + (m_arcRect.bottom - b), b + (m_arcRect.right - a)};
    m_arcRect = CRect(m_boxTopLeft, m_boxBottomRight);
    m_arcRect.NormalizeRect();
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::Transpose), a, b);
}

void TArc::Rotate90(int32_t a, int32_t b, bool undo) {
    m_boxTopLeft = Turn(m_boxTopLeft, a, b);
    m_boxBottomRight = Turn(m_boxBottomRight, a, b);
    m_start = Turn(m_start, a, b);
    m_end = Turn(m_end, a, b);
    NormaliseBox();
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::Rotate90), a, b);
}

void TArc::FlipHorizontal(int32_t a, int32_t b, bool undo) {
    m_boxTopLeft.x = 2 * a - m_boxTopLeft.x;
    m_boxBottomRight.x = 2 * a - m_boxBottomRight.x;
    // Mirroring reverses the turning sense: start and end change places.
    const CPoint start{2 * a - m_end.x, m_end.y};
    // Both new points are built before either member is assigned, as each depends on the other's
    // old value. With a = 10, start x 12 and end x 5 become start x 15 and end x 8.
    const CPoint end{2 * a - m_start.x, m_start.y};
    m_start = start;
    m_end = end;
    NormaliseBox();
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::FlipHorizontal), a, b);
}

void TArc::FlipVertical(int32_t a, int32_t b, bool undo) {
    m_boxTopLeft.y = 2 * b - m_boxTopLeft.y;
    m_boxBottomRight.y = 2 * b - m_boxBottomRight.y;
    const CPoint start{m_end.x, 2 * b - m_end.y};
    const CPoint end{m_start.x, 2 * b - m_start.y};
    m_start = start;
    m_end = end;
    NormaliseBox();
    if (undo) RecordUndo(static_cast<int>(GraphicUndoAction::Kind::FlipVertical), a, b);
}

bool TArc::UpdateCursor(int32_t x, int32_t y, int& cursor) const {
    CRect box = GetBox();
    // The one-unit margin gives even a flat arc some area to point at. On a miss, cursor stays as
    // the caller set it.
    box.InflateRect(1, 1);
    if (!box.PtInRect({x, y})) return false;
    cursor = kCursorMove;
    return true;
}

void TArc::Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {
    // The plain thickness: the editor draws arcs in symbol units.
    CRect area = GetBox();
    // The margin covers the pen width outside the box: thickness 2 adds 5 units on each side.
    area.InflateRect(m_thickness + 3, m_thickness + 3);
    InvalidateLogical(view, dc, area, erase);
}

void TArc::Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    SchematicColors colors;
    if (!BeginSchematicDraw(mode, kind, dc, factor, ox, oy, false, colors)) return;
    SelectSchematicColors(dc, colors);
    dc.Arc(ScaleRect(GetBox(), factor, ox, oy), ScalePoint(m_start, factor, ox, oy),
           ScalePoint(m_end, factor, ox, oy));
}

void TArc::DrawInEditor(int flag, DrawContext& dc) {
    // A selected arc gets a dotted pen of width 1 whatever its own thickness, but keeps its
    // colour.
    dc.SelectPen(m_selected ? Pen{PenStyle::Dot, 1, m_color}
                            : Pen{PenStyle::Solid, m_thickness, m_color});
    dc.Arc(m_arcRect, m_start, m_end);
}

void TArc::DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {
    dc.SelectPen(Pen{PenStyle::DashDot, 1, RGB(0, 0, 0)});
    dc.Arc(ScaleRect(GetBox(), factor, ox, oy), ScalePoint(m_start, factor, ox, oy),
           ScalePoint(m_end, factor, ox, oy));
}
