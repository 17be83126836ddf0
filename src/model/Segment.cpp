/*
 * Ties a segment to its two end vertices and derives its geometry from them; it stores no end
 * coordinates of its own. SetEnd and ClearEnd keep the reference counts in step with the links
 * and, if asked, append an undo action to the document's current group. Tests of direction, order
 * and sameness use the vertices' draw positions, while length, projection and hit tests use their
 * plain positions. Newer files hold the end vertices as objects; older ones hold index numbers,
 * which go into oldEnd and set no link here.
 */
#include "model/Segment.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/DrawRoutines.h"
#include "model/GeometryRoutines.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "platform/DrawContext.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CSegment, CElementInList, 0x80000003u)

CSegment::CSegment(const CSegment& other) : CElementInList(other) {
    m_selected = other.m_selected;
    for (int i = 0; i < 2; ++i) {
        m_end[i] = other.m_end[i];
        // The copy shares the vertices, so it needs references of its own to match the ones its
        // destructor gives up.
        if (m_end[i] != nullptr) m_end[i]->AddRef();
        flags[i] = other.flags[i];
    }
    lastArrowColor = other.lastArrowColor;
    arrowSize = other.arrowSize;
    arrowAngle1 = other.arrowAngle1;
    arrowAngle2 = other.arrowAngle2;
    arrowMidX = other.arrowMidX;
    arrowMidY = other.arrowMidY;
}

CSegment::~CSegment() {
    for (CVertex*& end : m_end) {
        CVertex* vertex = end;
        if (vertex == nullptr) continue;
        // The link is emptied before the vertex is called: a ClearEnd reached from there finds no
        // vertex and returns, so the reference is given up once.
        end = nullptr;
        vertex->RemoveSegment(this, false);
        vertex->Release();
    }
}

CPoint CSegment::GetEndPosition(int i) const {
    const CVertex* v = m_end[i & 1];
    return v != nullptr ? v->GetPosition() : CPoint{-1, -1};
}

// Kind 0 records an end being set, 1 an end being cleared. The action holds positions and indexes,
// not pointers to the segment or vertex. It must run while the link is in place, so that end0 and
// end1 include the vertex concerned: SetEnd calls it after linking, ClearEnd before unlinking.
// Without a document or an undo group nothing is recorded.
void CSegment::RecordEndAction(int kind, int endIndex, CVertex* vertex) {
    if (m_pDoc == nullptr || m_pDoc->GetUndoGroup() == nullptr) return;
    auto action = std::make_unique<CSegmentEndAction>(m_pDoc);
    action->inverse = static_cast<uint8_t>(kind);
    action->x = vertex->x;
    action->y = vertex->y;
    action->vertexIndex = vertex->GetIndex();
    action->end0 = GetEndPosition(0);
    action->end1 = GetEndPosition(1);
    action->segmentIndex = GetIndex();
    action->endIndex = endIndex;
    m_pDoc->GetUndoGroup()->Append(std::move(action));
}

void CSegment::SetEnd(int endIndex, CVertex* vertex, bool recordUndo) {
    endIndex &= 1;
    if (m_end[endIndex] == vertex) return;
    // Replacing a vertex leaves two undo actions, the clearing of the old one and then the setting
    // of the new one. A null vertex stops after the clearing.
    if (m_end[endIndex] != nullptr) ClearEnd(endIndex, recordUndo);
    m_end[endIndex] = vertex;
    if (vertex == nullptr) return;
    vertex->AddRef();
    if (recordUndo) RecordEndAction(0, endIndex, vertex);
}

void CSegment::ClearEnd(int endIndex, bool recordUndo) {
    endIndex &= 1;
    CVertex* vertex = m_end[endIndex];
    if (vertex == nullptr) return;
    if (recordUndo) RecordEndAction(1, endIndex, vertex);
    m_end[endIndex] = nullptr;
    // Released last, because this may be the final reference and the undo record above still reads
    // the vertex.
    vertex->Release();
}

int CSegment::GetLength() const {
    const CPoint a = GetEndPosition(0), b = GetEndPosition(1);
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Squared as doubles, so long segments don't overflow an int; the fraction is cut off, so ends
    // at (0,0) and (10,10) give 14.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

namespace {

CPoint DrawPos(const CVertex* v) { return v != nullptr ? v->GetDrawPosition() : CPoint{-1, -1}; }

}  // namespace

// A segment whose ends coincide is both horizontal and vertical.
bool CSegment::IsHorizontal() const { return DrawPos(m_end[0]).y == DrawPos(m_end[1]).y; }
bool CSegment::IsVertical() const { return DrawPos(m_end[0]).x == DrawPos(m_end[1]).x; }

bool CSegment::IsSameAs(const CSegment& other) const {
    // Puts the end with the smaller x first, or the smaller y when x is equal, so the direction of
    // drawing doesn't matter: (10,0)-(0,0) is the same as (0,0)-(10,0).
    auto ordered = [](const CSegment& s, CPoint& first, CPoint& second) {
        first = DrawPos(s.m_end[0]);
        second = DrawPos(s.m_end[1]);
        if (second.x < first.x || (second.x == first.x && second.y < first.y))
            std::swap(first, second);
    };
    CPoint a1, a2, b1, b2;
    ordered(*this, a1, a2);
    ordered(other, b1, b2);
    return a1 == b1 && a2 == b2;
}

bool CSegment::IsAfter(const CSegment& other) const {
    const CPoint a0 = DrawPos(m_end[0]), a1 = DrawPos(m_end[1]);
    const CPoint b0 = DrawPos(other.m_end[0]), b1 = DrawPos(other.m_end[1]);
    // Compares the line first, then the lower end, then the upper end. On one row, 0 to 9 comes
    // after 0 to 5 because 5 < 9. Equal extents give false both ways, as does a pair that shares
    // no direction.
    if (IsHorizontal() && other.IsHorizontal()) {
        if (a0.y != b0.y) return b0.y < a0.y;
        const int aLeft = std::min(a0.x, a1.x), bLeft = std::min(b0.x, b1.x);
        if (aLeft != bLeft) return bLeft < aLeft;
        return std::max(b0.x, b1.x) < std::max(a0.x, a1.x);
    }
    if (IsVertical() && other.IsVertical()) {
        if (a0.x != b0.x) return b0.x < a0.x;
        const int aLow = std::min(a0.y, a1.y), bLow = std::min(b0.y, b1.y);
        if (aLow != bLow) return bLow < aLow;
        return std::max(b0.y, b1.y) < std::max(a0.y, a1.y);
    }
    return false;
}

bool CSegment::IsOnSameLine(const CSegment& other) const {
    const CPoint a0 = DrawPos(m_end[0]), b0 = DrawPos(other.m_end[0]);
    if (IsHorizontal()) return b0.y == a0.y;
    if (IsVertical()) return b0.x == a0.x;
    return false;
}

bool CSegment::ContainsPoint(int32_t px, int32_t py) const {
    return IsOnSegment(CPoint{px, py}, GetEndPosition(0), GetEndPosition(1));
}

// Lays the distance from the point to end 1 along the segment, measured from end 1 towards end 0;
// this is not the foot of a perpendicular. With ends (0,0) and (10,0), the point (7,4) is 5 away
// from end 1 and gives (5,0).
CPoint CSegment::ProjectPoint(int32_t px, int32_t py) const {
    const CPoint p0 = GetEndPosition(0), p1 = GetEndPosition(1);
    const double ex = p1.x - p0.x, ey = p1.y - p0.y;
    const double theta = std::atan2(ey, ex);
    const double r = std::hypot(static_cast<double>(px) - p1.x, static_cast<double>(py) - p1.y);
    double u = r * std::cos(theta);
    double v = r * std::sin(theta);
    if ((u < 0 && ex > 0) || (u > 0 && ex < 0)) u = 0;
    if ((v < 0 && ey > 0) || (v > 0 && ey < 0)) v = 0;
    // A distance longer than the segment stops at end 0. It also zeroes the tiny cosine that
    // rounding leaves for a vertical segment, where ex is 0.
    if (std::fabs(u) > std::fabs(ex)) u = std::copysign(std::fabs(ex), u);
    if (std::fabs(v) > std::fabs(ey)) v = std::copysign(std::fabs(ey), v);
    return {static_cast<int32_t>(std::lround(p1.x - u)),
            static_cast<int32_t>(std::lround(p1.y - v))};
}

double CSegment::DistanceToPoint(int32_t px, int32_t py) const {
    int tolerance = 3;
    // The pick size is divided by the zoom to give logical units: a size of 6 at zoom 2 allows 3.
    if (m_pDoc != nullptr) tolerance = static_cast<int>(m_pDoc->pickSize / SchematicZoom());
    const CPoint a = GetEndPosition(0), b = GetEndPosition(1);
    if ((px < a.x - tolerance && px < b.x - tolerance) ||
        (px > a.x + tolerance && px > b.x + tolerance) ||
        (py < a.y - tolerance && py < b.y - tolerance) ||
        (py > a.y + tolerance && py > b.y + tolerance)) {
        // Stands for "too far" when the point is outside the ends' box grown by the tolerance.
        return 10000.0;
    }
    if (a.y == b.y) return std::abs(py - a.y);
    if (a.x == b.x) return std::abs(px - a.x);
    const CPoint q = ProjectPoint(px, py);
    // Slanted segments use the sum of the x and y offsets, not the straight-line distance.
    return std::abs(q.x - px) + std::abs(q.y - py);
}

void CSegment::DrawWithEnds(DrawContext* dc, CCktDoc* doc, int mode, int kind) {
    // With NotXorPen, drawing the same figure a second time restores what was there. The raster
    // operation stays set on the context afterwards.
    if (dc != nullptr) dc->SetROP2(mode == 3 ? RasterOp::NotXorPen : RasterOp::CopyPen);
    Draw(dc, doc, mode, kind);
    for (CVertex* end : m_end) {
        if (end != nullptr) end->Draw(dc, doc, mode, kind);
    }
}

void CSegment::InvalidateWithEnds(CCktView* view, DrawContext* dc, int arg1, int arg2) {
    Invalidate(view, dc, arg1, arg2);
    for (CVertex* end : m_end) {
        if (end != nullptr) end->Invalidate(view, dc, arg1, arg2);
    }
}

// ---- archive ----------------------------------------------------------------

void CSegment::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        if (FileVersionWritten > 96) {
            ar.WriteObject(m_end[0]);
            ar.WriteObject(m_end[1]);
            ar.WriteWord(flags[0] != 0 ? 1 : 0);
            ar.WriteWord(flags[1] != 0 ? 1 : 0);
        } else {
            for (int i = 0; i < 2; ++i) {
                // Vertex indexes are written as 16-bit numbers, with -1 for a missing end.
                oldEnd[i] = static_cast<int16_t>(m_end[i] != nullptr ? m_end[i]->GetIndex() : -1);
                ar.WriteShort(oldEnd[i]);
            }
        }
        return;
    }
    if (FileVersionRead > 96) {
        // Reading takes a reference through SetEnd but records no undo. The order of reads must
        // match the order of writes above.
        SetEnd(0, ar.ReadObjectAs<CVertex>(), false);
        SetEnd(1, ar.ReadObjectAs<CVertex>(), false);
        flags[0] = ar.ReadWord() != 0 ? 1 : 0;
        flags[1] = ar.ReadWord() != 0 ? 1 : 0;
    } else {
        oldEnd[0] = ar.ReadShort();
        oldEnd[1] = ar.ReadShort();
    }
}

void CSegment::ReadOld(Archive& ar) {
    oldEnd[0] = ar.ReadShort();
    oldEnd[1] = ar.ReadShort();
}

void CSegment::ReadOldText() {
    int a = -1, b = -1;
    if (OldTextFile == nullptr) return;
    // A number that can't be read leaves its oldEnd entry unchanged.
    if (std::fscanf(OldTextFile, "%d\n", &a) == 1) oldEnd[0] = static_cast<int16_t>(a);
    if (std::fscanf(OldTextFile, "%d\n", &b) == 1) oldEnd[1] = static_cast<int16_t>(b);
}

void CSegment::WriteOld(Archive& ar) {
    CElementInList::WriteOld(ar);
    // A segment without an index writes no end numbers.
    if (m_index < 0) return;
    for (CVertex* end : m_end)
        ar.WriteShort(static_cast<int16_t>(end != nullptr ? end->GetIndex() : -1));
}
