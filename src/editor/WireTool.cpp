// The wire tool: the rubber line that snaps to vertices and wires, the
// clicks that lay each leg, and the hit tests the clicks use.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "digitalmodels/PinDialogs.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/Ui.h"

// Turns mouse and key messages into edits of the schematic, choosing the action by the current
// tool on a press and by the document's editorState on a move or release. A wire runs from
// BeginWire, which sets state 2, through WireStep on moves and OnWireClick on further presses, to
// EndWire, which sets state 4. The view's press, last and current points and the document's cursor
// and anchor points carry the position from one message to the next. Rubber figures vanish when
// drawn a second time in the same place, so EraseRubberFigures has to run before the points they
// were drawn from change.
double CCktView::GravityDistance() const {
    const CCktDoc* doc = GetDocument();
    return (doc != nullptr ? doc->m_gravityPixels : 5) / GetScale();
}

// Dividing screen pixels by the scale gives sheet units, which keeps the reach constant on screen
// when zooming: 3 pixels at scale 2 are 1.5 units. WireStep uses this reach while the mouse moves;
// the hit tests use GravityDistance instead.
double CCktView::PickDistance() const {
    const CCktDoc* doc = GetDocument();
    return (doc != nullptr ? doc->pickSize : 3.0) / GetScale();
}

// Returns an index into GetVertices(), or -1. Distance is |dx| + |dy|, and the reach is strict:
// with a gravity of 5 units, a vertex off by (3, 1) sums to 4 and hits, while (3, 2) sums to 5 and
// misses. Of two equally near vertices the earlier in the list wins.
int CCktView::HitTestVertex(CPoint p) const {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr) return -1;
    int best = -1;
    long bestSum = 10000;
    const CMyObArray& list = const_cast<CCktDoc*>(doc)->GetVertices();
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* v = static_cast<CVertex*>(list.GetAt(i));
        if (v == nullptr) continue;
        if (v->x == p.x && v->y == p.y) return i;
        const long sum =
            std::labs(static_cast<long>(v->x) - p.x) + std::labs(static_cast<long>(v->y) - p.y);
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best >= 0 && GravityDistance() > static_cast<double>(bestSum) ? best : -1;
}

// The index returned refers to GetSegments() and holds only until that list changes.
int CCktView::HitTestSegment(CPoint p) const {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr) return -1;
    int best = -1;
    double bestDistance = 999;
    const CMyObArray& list = const_cast<CCktDoc*>(doc)->GetSegments();
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* s = static_cast<CSegment*>(list.GetAt(i));
        if (s == nullptr) continue;
        const double d = s->DistanceToPoint(p.x, p.y);
        // A wire this close counts as an exact hit, so the first one found ends the search without
        // comparing the rest.
        if (d < 0.001) return i;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best >= 0 && GravityDistance() > bestDistance ? best : -1;
}

// Draws a small box around a wire target. The offsets are divided by the scale to keep its size on
// screen, so erasing it by a second call needs the same point and the same scale as the first.
void CCktView::DrawTargetMarker(DrawContext& dc, int32_t x, int32_t y) {
    const double z = GetScale();
    const Pen old = dc.SelectPen({PenStyle::Solid, 1, RGB(255, 0, 0)});
    const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Null, 0, 0});
    // NotXorPen makes the second drawing restore the pixels; the null brush keeps the inside of
    // the box untouched.
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    dc.Rectangle(CRect(static_cast<int32_t>(x - 3 / z), static_cast<int32_t>(y - 3 / z),
                       static_cast<int32_t>(x + 4 / z), static_cast<int32_t>(y + 4 / z)));
    dc.SetROP2(rop);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(old);
}

namespace {

// Keeps the longer of the two offsets and flattens the other. From a press at (0, 0), (30, 10)
// becomes (30, 0); on a tie such as (10, 10) the leg turns vertical and ends at (0, 10).
CPoint Perpendicular(CPoint p, CPoint press) {
    if (std::abs(p.y - press.y) < std::abs(p.x - press.x))
        p.y = press.y;
    else
        p.x = press.x;
    return p;
}

}  // namespace

// Starts a wire at a point the caller has already snapped. State 2 is what WireStep and
// OnWireToolClick test to know that a wire is under way.
void CCktView::BeginWire(int32_t x, int32_t y) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    doc->BeginUndoGroup("Draw");
    if (m_window != nullptr) m_window->SetCapture(true);
    if (doc->selectionKind != 4) EndEditUpdate(false);
    doc->selectionKind = 4;
    doc->editorState = 2;
    // Nothing is on screen yet, so the flags and marks are reset without drawing; a stale flag
    // would make the first erase paint a line instead of removing one.
    m_bRubberShown = 0;
    m_currentPoint = m_lastPoint = m_pressPoint = CPoint(x, y);
    doc->SetSecondPoint(x, y);
    doc->SetLastPoint(x, y);
    m_dragOffset = CPoint(0, 0);
    m_markedVertices.clear();
    m_bTargetShown = false;
}

// Moves the rubber line to a new pointer position. Returns 1 when the pointer was outside the
// window and the view was asked to scroll, and 0 otherwise.
int CCktView::WireStep(DrawContext& dc, CPoint p) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->editorState != 2) return 0;
    const CPoint raw = doc->GetCursorPoint();
    const CRect client = ClientLogicalRect(dc);
    const bool outside =
        raw.x < client.left || raw.x > client.right || raw.y < client.top || raw.y > client.bottom;
    m_currentPoint = p;
    if (doc->m_snapToGrid != 0) m_currentPoint = SnapToPage(p.x, p.y);
    // An unmoved end needs no redraw, but a pointer held outside the window must still get through
    // to the scrolling below.
    if (m_currentPoint == m_lastPoint && !outside) return 0;
    if (SchematicSettings::Get().usePerpLines)
        m_currentPoint = Perpendicular(m_currentPoint, m_pressPoint);
    // The old figures go first, while m_lastPoint still holds the point the line was drawn to.
    EraseRubberFigures(dc);
    if (outside) {
        AutoScrollNearEdge(raw.x, raw.y, client.left, client.top, client.right, client.bottom);
        return 1;
    }
    m_lastPoint = m_currentPoint;
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    const double pick = PickDistance();
    bool taken = false;
    // The first vertex in list order within reach of the raw cursor takes the end of the line; it
    // need not be the nearest. Until one is found, vertices lying along the leg are highlighted
    // too.
    for (CElementInList* e : doc->GetVertices()) {
        auto* v = static_cast<CVertex*>(e);
        // The vertex under the start is skipped, otherwise a short move would snap the line back
        // onto its own beginning.
        if (v == nullptr || v->GetPosition() == m_pressPoint) continue;
        const double sum = std::abs(v->x - raw.x) + std::abs(v->y - raw.y);
        if (sum <= pick && !taken) {
            taken = true;
            v->DrawHighlight(&dc, doc);
            v->highlight = 1;
            // Positions are kept rather than pointers; EraseRubberFigures looks each vertex up
            // again and passes over one that is no longer there.
            m_markedVertices.push_back(v->GetPosition());
            m_currentPoint = v->GetPosition();
        } else if (!taken && IsInsideSegment(v->GetPosition(), m_pressPoint, m_currentPoint)) {
            v->DrawHighlight(&dc, doc);
            v->highlight = 1;
            m_markedVertices.push_back(v->GetPosition());
        }
    }
    for (CElementInList* e : doc->GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        // Wires are considered only when no vertex took the end, and the first suitable wire ends
        // the search.
        if (s == nullptr || taken) continue;
        const double d = s->DistanceToPoint(m_currentPoint.x, m_currentPoint.y);
        if (d > pick) continue;
        if (m_currentPoint == s->GetEndPosition(0) || m_currentPoint == s->GetEndPosition(1))
            continue;
        // With grid snapping on, the end may join a wire only if it already lies exactly on it;
        // projecting it could pull it off the grid.
        if (doc->m_snapToGrid != 0 && d != 0.0) continue;
        const CPoint q = s->ProjectPoint(m_currentPoint.x, m_currentPoint.y);
        // The projection is accepted only if it falls on the wire itself, not beyond its ends.
        if (!IsOnSegment(q, s->GetEndPosition(0), s->GetEndPosition(1))) continue;
        taken = true;
        m_currentPoint = q;
        m_targetPoint = q;
        m_bTargetShown = true;
        DrawTargetMarker(dc, q.x, q.y);
    }
    dc.SetROP2(rop);
    if (m_bRubberShown == 0) {
        // OnMouseMove put the plain pointer position in the anchor; this replaces it with the
        // snapped end, which a double-click later reads.
        doc->SetAnchorPoint(m_currentPoint.x, m_currentPoint.y);
        DrawRubberWire(dc, m_currentPoint.x, m_currentPoint.y);
        m_bRubberShown = 1;
    }
    // Must equal the point just passed to DrawRubberWire, since the next erase draws the line
    // again to m_lastPoint.
    m_lastPoint = m_currentPoint;
    doc->SetLastPoint(m_lastPoint.x, m_lastPoint.y);
    return 0;
}

// Removes the line, the vertex highlights and the target box by drawing each again. Every flag and
// mark is cleared as it goes, so a second call in a row draws nothing.
void CCktView::EraseRubberFigures(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (m_bRubberShown != 0) {
        DrawRubberWire(dc, m_lastPoint.x, m_lastPoint.y);
        m_bRubberShown = 0;
    }
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    for (CPoint p : m_markedVertices) {
        if (CVertex* v = doc->FindVertexAt(p)) {
            v->DrawHighlight(&dc, doc);
            v->highlight = 0;
        }
    }
    m_markedVertices.clear();
    dc.SetROP2(rop);
    if (m_bTargetShown) {
        DrawTargetMarker(dc, m_targetPoint.x, m_targetPoint.y);
        m_bTargetShown = false;
    }
}

// Leaves wire mode without laying a leg itself: a double-click lays the last one before calling
// this, while Esc comes here directly and drops the leg still following the mouse. Legs already
// clicked stay.
void CCktView::EndWire(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (m_window != nullptr) m_window->SetCapture(false);
    CPoint p = m_currentPoint;
    if (SchematicSettings::Get().usePerpLines) p = Perpendicular(p, m_pressPoint);
    const int hit = HitTestVertex(p);
    if (hit >= 0) {
        auto* v = static_cast<CVertex*>(doc->GetVertices().GetAt(hit));
        const CPoint at = v->GetPosition();
        // The gravity reach can exceed a grid unit when zoomed out, so the end moves to the vertex
        // only if it is within kGridUnit as well.
        if (std::abs(at.x - p.x) + std::abs(at.y - p.y) <= kGridUnit) p = at;
    }
    m_endPoint = p;
    EraseRubberFigures(dc);
    doc->editorState = 4;
    doc->wiringChanged = true;
    doc->connectPending = true;
    doc->SetModifiedFlag(true);
}

// Lays the leg from m_pressPoint to the clicked end. OnWireToolClick must have stored that end in
// the anchor point first.
void CCktView::OnWireClick(DrawContext& dc, CPoint raw) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Read before the erase, which clears m_bTargetShown.
    const bool marker = m_bTargetShown;
    EraseRubberFigures(dc);
    CPoint end = doc->GetAnchorPoint();
    if (SchematicSettings::Get().usePerpLines) end = Perpendicular(end, m_pressPoint);
    // The test uses the raw click, and a vertex found here overrides the perpendicular rule, so
    // such a leg may be slanted.
    const int hit = HitTestVertex(raw);
    if (hit >= 0) {
        end = static_cast<CVertex*>(doc->GetVertices().GetAt(hit))->GetPosition();
    } else if (marker) {
        // The box showed that the line was aimed at a wire, so the end is projected onto the first
        // wire within gravity that does not already end there.
        const double g = GravityDistance();
        for (CElementInList* e : doc->GetSegments()) {
            auto* s = static_cast<CSegment*>(e);
            if (s == nullptr || s->DistanceToPoint(end.x, end.y) > g) continue;
            if (end == s->GetEndPosition(0) || end == s->GetEndPosition(1)) continue;
            end = s->ProjectPoint(end.x, end.y);
            break;
        }
    }
    LayWireLeg(dc, m_pressPoint, end);
    // The next leg starts where this one ended.
    m_pressPoint = m_lastPoint = m_currentPoint = end;
    doc->SetAnchorPoint(end.x, end.y);
    doc->SetSecondPoint(end.x, end.y);
    doc->SetLastPoint(end.x, end.y);
}

// Adds one leg with the vertices and wires around it collected beforehand; the sets serve this leg
// alone and are dropped right after AddWire.
void CCktView::LayWireLeg(DrawContext& dc, CPoint from, CPoint to) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CRect r;
    SetNormalizedRect(from.x, from.y, to.x, to.y, r);
    // A straight leg has a rectangle of no height or width. From (80, 40) to (16, 40) it is 16 to
    // 80 by 40 to 40, and becomes 12 to 84 by 36 to 44.
    r.InflateRect(4, 4);
    doc->CollectVerticesInRect(r);
    doc->CollectSegmentsInRect(r);
    AddWire(dc, from.x, from.y, to.x, to.y, true);
    doc->DeleteWorkingSets();
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    doc->SetModifiedFlag(true);
}

// Returns true if something was withdrawn, which tells WithdrawMouseOperation to stop there. An
// ordinary drag, state 3 without pasting, is left alone.
bool CCktView::WithdrawFloating() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    // A device handed over from the parts trees that has not reached the
    // sheet yet is simply not placed.
    if (doc->editorState == 9) {
        m_placeName.clear();
        m_bDropPending = false;
        doc->editorState = 4;
        return true;
    }
    if (doc->editorState == 5 || (doc->editorState == 3 && m_bPasting != 0)) {
        CancelPlacement();
        return true;
    }
    return false;
}

// ---- mouse and keys ---------------------------------------------------------------------

void CCktView::OnWireTool() {
    // The tool numbers set by these three handlers are the cases of the switch in OnToolClick.
    m_tool = 1;
    UpdateToolCursor(0);
}

void CCktView::OnTextTool() {
    m_tool = 2;
    UpdateToolCursor(0);
}

void CCktView::OnSelectTool() {
    m_tool = 0;
    UpdateToolCursor(0);
}

void CCktView::OnLButtonDown(unsigned flags, CPoint device) {
    CCktDoc* doc = GetDocument();
    DrawContext* dc = GetDrawContext();
    if (doc == nullptr || dc == nullptr) return;
    const CPoint raw = dc->DPtoLP(device);
    doc->SetCursorPoint(raw.x, raw.y);
    doc->SetAnchorPoint(raw.x, raw.y);
    m_pressDevice = device;
    m_bHeldStill = true;
    // The press is snapped to the grid when that is on; moves and releases pass false here and
    // leave snapping to the steps they call.
    const CPoint working = ClampToClient(*dc, raw.x, raw.y, doc->m_snapToGrid != 0);
    // In state 5 parts are following the mouse, so the press does not reach the tool; OnLButtonUp
    // does the drop.
    if ((doc->selectionKind != 6 && doc->editorState != 5) || doc->editorState == 4)
        OnToolClick(*dc, raw, working, flags);
    m_bButtonDown = true;
}

// Runs the tool in force for this click. The cases leave by break, not return, so that the
// remembered tool is put back at the end and a modifier key's override lasts one click.
void CCktView::OnToolClick(DrawContext& dc, CPoint raw, CPoint working, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // With Shift and Ctrl held every tool acts as the selection arrow.
    const int remembered = Editor().currentTool;
    UpdateToolCursor(flags);
    const int tool = Editor().currentTool;
    doc->SetAnchorPoint(raw.x, raw.y);
    const bool subckt = doc->IsSubcircuitDocument();
    switch (tool) {
        case 0:
            OnSelectClick(dc, raw, flags);
            break;
        case 1:
            if (subckt) {
                ShowMessage("can't edit subcircuit");
                break;
            }
            OnWireToolClick(dc, raw, working);
            break;
        case 2: {
            if (subckt) {
                ShowMessage("can't edit subcircuit");
                break;
            }
            EndEditUpdate(false);
            if (const int t = HitTestLetter(working); t >= 0) {
                // The draw context is fetched again after EndEditUpdate, and dc serves only if
                // there is none.
                DrawContext* live = GetDrawContext();
                OnTextClick(live != nullptr ? *live : dc, t, working, flags);
                break;
            }
            CLetter* letter = nullptr;
            DrawContext* live = GetDrawContext();
            doc->CreateTextField(letter, live, working.x, working.y, true);
            break;
        }
        case 3:
            MagnifyAt(raw, flags);
            break;
        case 6:
            OnProbeClick(dc, raw);
            break;
        case 7:
            BeginSelectRect(doc->GetAnchorPoint().x, doc->GetAnchorPoint().y);
            break;
        default:
            break;
    }
    Editor().currentTool = remembered;
}

// A vertex in reach wins over everything else. Wires are tried only with grid snapping off,
// because a projected point would generally miss the grid.
void CCktView::OnWireToolClick(DrawContext& dc, CPoint raw, CPoint working) {
    CCktDoc* doc = GetDocument();
    CPoint p = doc->m_snapToGrid != 0 ? working : raw;
    const int v = HitTestVertex(p);
    if (v >= 0) {
        p = static_cast<CVertex*>(doc->GetVertices().GetAt(v))->GetPosition();
    } else if (doc->m_snapToGrid == 0) {
        const int s = HitTestSegment(p);
        if (s >= 0) {
            auto* seg = static_cast<CSegment*>(doc->GetSegments().GetAt(s));
            const CPoint q = seg->ProjectPoint(p.x, p.y);
            if (IsOnSegment(q, seg->GetEndPosition(0), seg->GetEndPosition(1))) p = q;
        }
    }
    // OnWireClick takes the end of its leg from the anchor, so this has to come before it.
    doc->SetAnchorPoint(p.x, p.y);
    if (doc->editorState == 2) {
        OnWireClick(dc, raw);
    } else {
        ClearSelection();
        BeginWire(p.x, p.y);
    }
}

// Passes the move to the step that belongs to the current editorState. The state is read afresh at
// each test, so a part placed from state 9 can start following the mouse within the same message.
void CCktView::OnMouseMove(unsigned flags, CPoint device) {
    CCktDoc* doc = GetDocument();
    DrawContext* dc = GetDrawContext();
    if (doc == nullptr || dc == nullptr) return;
    const CPoint raw = dc->DPtoLP(device);
    doc->SetCursorPoint(raw.x, raw.y);
    const CPoint working = ClampToClient(*dc, raw.x, raw.y, false);
    doc->SetAnchorPoint(working.x, working.y);
    // Once the pointer has gone far enough the drag is real, and coming back does not undo that;
    // only the next press sets the flag again.
    if (m_bHeldStill && (!m_bButtonDown || PointerLeftPress(device))) m_bHeldStill = false;
    // A hand that shakes a little while it clicks moves nothing.
    const bool still = m_bHeldStill && m_bPasting == 0;
    if (doc->editorState == 2) WireStep(*dc, working);
    if (doc->editorState == 6) SelectRectStep(*dc, working);
    if (doc->editorState == 7) TextBoxStep(*dc, working);
    if (doc->editorState == 10 && !still) PartTextDragStep(*dc, working, true);
    if (doc->editorState == 9 && m_bDropPending) {
        // Dropped here during a drag: it goes where it was let go.
        PlaceDroppedPart();
        return;
    }
    if (doc->editorState == 9) {
        // A device dragged in from the parts trees is placed on its first
        // move over the view and follows the mouse from there.
        int loaded = 0;
        const std::string name = m_placeName;
        // The name and the state are used up before the part is placed, so a later move does not
        // place the same device again.
        m_placeName.clear();
        doc->editorState = 4;
        PlacePartByName(name, loaded, true);
        // The context is fetched again after the placement, and MoveStep below uses the new one.
        dc = GetDrawContext();
        if (dc == nullptr) return;
    }
    // A part being placed records nothing while it follows the mouse: its
    // "Place" group takes the drop.
    if ((doc->editorState == 3 && !still) || doc->editorState == 5)
        MoveStep(*dc, working, m_bPasting == 0 && doc->editorState == 3);
    UpdateToolCursor(flags);
    // Positions are shown in steps of 8 units with the fraction cut off: 100 / 8.0 is 12.5 and
    // shows as 12.
    ShowStatusText("Current position is " + std::to_string(static_cast<int>(working.x / 8.0)) +
                   ", " + std::to_string(static_cast<int>(working.y / 8.0)) + ".");
}

// Measured in device pixels, so zoom has no influence. With a start distance of 4, a move of (2,
// 1) stays a click and (2, 2) becomes a drag; the minimum of 1 keeps an unmoved pointer from
// counting when the setting is 0.
bool CCktView::PointerLeftPress(CPoint device) const {
    const int distance =
        std::abs(device.x - m_pressDevice.x) + std::abs(device.y - m_pressDevice.y);
    return distance >= std::max(1, m_startDragDistance);
}

// Finishes whatever drag is under way. Both press flags are cleared before the early returns so
// that none of them leaves a press behind.
void CCktView::OnLButtonUp(unsigned flags, CPoint device) {
    (void)flags;
    const bool pressed = m_bButtonDown;
    m_bButtonDown = false;
    // Released within the drag distance of the press, without having left
    // it: a click, which moves nothing.
    const bool still = m_bHeldStill && m_bPasting == 0 && !PointerLeftPress(device);
    m_bHeldStill = false;
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (doc->editorState == 8 ||
        (m_tool == 6 && doc->editorState != 3 && doc->editorState != 5 && doc->editorState != 6 &&
         doc->editorState != 7 && doc->editorState != 10)) {
        if (doc->editorState == 8 || m_tool == 6) EraseProbeLabel();
        return;
    }
    const int state = doc->editorState;
    // Other states have nothing to finish on release; a wire in state 2 goes on from click to
    // click.
    if (state != 3 && state != 5 && state != 6 && state != 7 && state != 10) return;
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) return;
    const CPoint raw = dc->DPtoLP(device);
    doc->SetCursorPoint(raw.x, raw.y);
    const CPoint working = ClampToClient(*dc, raw.x, raw.y, false);
    doc->SetAnchorPoint(working.x, working.y);
    if (state == 10) {
        // A click puts the cursor point back on the press point, discarding the small shake just
        // recorded.
        if (still)
            doc->SetCursorPoint(m_pressPoint.x, m_pressPoint.y);
        else
            PartTextDragStep(*dc, working, true);
        if (DrawContext* live = GetDrawContext()) EndPartTextDrag(*live);
        return;
    }
    if (state == 7) {
        TextBoxStep(*dc, working);
        if (DrawContext* live = GetDrawContext()) EndTextBox(*live);
        return;
    }
    if (state == 6) {
        m_currentPoint = working;
        EndSelectRect(*dc);
        return;
    }
    if (doc->editorState == 5) {
        MoveStep(*dc, working, false);
        // Parts are dropped only if the press came to this view and they have moved; otherwise
        // they go on following the mouse.
        if (pressed && m_bDragMoved)
            if (DrawContext* live = GetDrawContext()) DropPlacedParts(*live, true);
        return;
    }
    // A pasted group's move belongs to its "Paste" step.
    if (!still) MoveStep(*dc, working, m_bPasting == 0);
    EndMouseDrag(*dc);
}

// Searches from the end of the list, so where parts overlap the later one is hit.
int CCktView::HitTestPart(CPoint p) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return -1;
    for (int i = doc->GetParts().GetSize() - 1; i >= 0; --i) {
        auto* part = dynamic_cast<CPart*>(doc->GetParts().GetAt(i));
        if (part != nullptr && part->HitTest(p.x, p.y)) return i;
    }
    return -1;
}

// Selects the part together with the vertices its pins sit on. Each is tested first, as pins may
// share a vertex or it may be selected already; pins without a vertex are passed over.
void CCktView::SelectPartPinVertices(CPart* part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || part == nullptr) return;
    if (!part->IsSelected()) doc->SelectPart(part);
    if (CExtPins* pins = part->GetExtPins())
        for (int g = 0; g < 2; ++g)
            for (CElementInList* e : pins->Group(g)) {
                auto* pin = static_cast<CExtPin*>(e);
                CVertex* v = pin != nullptr ? pin->GetVertex() : nullptr;
                if (v != nullptr && !v->IsSelected()) doc->SelectVertex(v);
            }
}

// Tries vertex, wire, part label, control, text and part in that order, so small targets are not
// hidden by the part beneath them. A click on empty sheet starts a selection rectangle.
void CCktView::OnSelectClick(DrawContext& dc, CPoint raw, unsigned flags) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const bool subckt = doc->IsSubcircuitDocument();
    // Returns true, after telling the user, when the document is a subcircuit and the click must
    // go no further.
    auto refuse = [&]() {
        if (subckt) ShowMessage("can't edit subcircuit");
        return subckt;
    };
    if (const int v = HitTestVertex(raw); v >= 0) {
        auto* vertex = static_cast<CVertex*>(doc->GetVertices().GetAt(v));
        doc->SetAnchorPoint(vertex->x, vertex->y);
        if (!refuse()) OnVertexClick(dc, v, vertex->GetPosition(), flags);
    } else if (const int s = HitTestSegment(raw); s >= 0) {
        auto* seg = static_cast<CSegment*>(doc->GetSegments().GetAt(s));
        if (seg->GetDocument() == nullptr) seg->SetDocument(doc);
        const CPoint q = seg->ProjectPoint(raw.x, raw.y);
        doc->SetAnchorPoint(q.x, q.y);
        if (!refuse()) OnSegmentClick(dc, seg, q, flags);
    } else if (const PartField label = HitTestPartLabel(raw); label.field != nullptr) {
        if (!refuse()) OnPartLabelClick(dc, label, flags);
    } else if (const PartControl control = HitTestControl(raw); control.object != nullptr) {
        if (!refuse()) OnControlClick(control);
    } else if (const int t = HitTestLetter(raw); t >= 0) {
        if (!refuse()) OnTextClick(dc, t, raw, flags);
    } else if (const int pi = HitTestPart(raw); pi >= 0) {
        auto* part = dynamic_cast<CPart*>(doc->GetParts().GetAt(pi));
        // In a subcircuit document only parts that are subcircuits themselves still take clicks.
        if (subckt && (part == nullptr || !part->IsSubcircuitPart())) {
            refuse();
            return;
        }
        OnPartClick(dc, pi, raw, flags);
    } else if (!subckt) {
        if (doc->editorState == 3) {
            EndSelectRect(dc);
        } else {
            BeginSelectRect(raw.x, raw.y);
        }
    }
}

namespace {

// A double-click with the selection arrow: a vertex offers the part pins on
// it to the digital pin editor and otherwise selects its whole wire, as a
// segment does; a part opens the dialog of its model, or its own.
void OpenWithArrow(CCktView& view, CCktDoc& doc, CPoint raw) {
    CVertex* vertex = nullptr;
    if (const int v = view.HitTestVertex(raw); v >= 0) {
        vertex = static_cast<CVertex*>(doc.GetVertices().GetAt(v));
        // A true result means the pin editor dealt with the double-click, so the wire is not
        // selected.
        if (vertex != nullptr && EditVertexPinProperties(doc, *vertex)) return;
    } else if (const int s = view.HitTestSegment(raw); s >= 0) {
        auto* seg = static_cast<CSegment*>(doc.GetSegments().GetAt(s));
        // One end is enough, since SelectWireOrNode works from the selected vertex.
        vertex = seg != nullptr ? seg->GetEnd(0) : nullptr;
    }
    if (vertex != nullptr) {
        view.ClearSelection();
        doc.SelectVertex(vertex);
        view.SelectWireOrNode(false);
        return;
    }
    if (const CCktView::PartField label = view.HitTestPartLabel(raw); label.part != nullptr) {
        // As Edit Device Properties does for the label's part.
        view.ClearSelection();
        view.SelectPartPinVertices(label.part);
        view.OnEditDeviceProperties();
        view.ClearSelection();
        view.SelectPartPinVertices(label.part);
        label.part->InvalidateInView(1);
        return;
    }
    if (view.HitTestControl(raw).object != nullptr) return;
    if (const int t = view.HitTestLetter(raw); t >= 0) {
        if (DrawContext* dc = view.GetDrawContext()) view.OnTextClick(*dc, t, raw, 0);
        return;
    }
    const int p = view.HitTestPart(raw);
    auto* part = p >= 0 ? dynamic_cast<CPart*>(doc.GetParts().GetAt(p)) : nullptr;
    if (part == nullptr) return;
    // A port's boxes take the second press as they took the first.
    bool changed = false;
    // A false result means the port used the press itself, so no dialog opens; a changed value is
    // spread either way.
    const bool passOn = view.OfferPortClick(view.GetDrawContext(), part, raw, changed);
    if (changed) view.SpreadPortValue(part);
    if (!passOn) return;
    if (part->IsDigitalSubckt() && CktDocHooks::Get().IsOpenForProbing(*part)) {
        ShowMessage("Can't edit subcircuit properties while it's being probed.");
        return;
    }
    view.ClearSelection();
    view.SelectPartPinVertices(part);
    if (part->HasModelDialog()) {
        DrawContext* dc = view.GetDrawContext();
        part->EditModel(dc, 1);
        // The draw context is requested again here, after the dialog has closed.
        part->PrepareDisplay(view.GetDrawContext(), true);
        part->InvalidateInView(1);
    } else {
        view.EditPartProperties(part);
    }
    view.InvalidateAll();
    view.ClearSelection();
}

}  // namespace

void CCktView::OnLButtonDblClk(unsigned flags, CPoint device) {
    (void)flags;
    CCktDoc* doc = GetDocument();
    DrawContext* dc = GetDrawContext();
    if (doc == nullptr || dc == nullptr) return;
    // The run mode is held at 0 while the double-click is handled and restored on both ways out
    // below.
    const int runMode = doc->digitalRunMode;
    doc->digitalRunMode = 0;
    const CPoint raw = dc->DPtoLP(device);
    doc->SetCursorPoint(raw.x, raw.y);
    // The wire ends where the click before this one left it.
    CPoint p = doc->GetAnchorPoint();
    if (doc->m_snapToGrid != 0) p = SnapToGrid(p.x, p.y);
    if (doc->editorState == 5) {
        MoveStep(*dc, CPoint(p.x, p.y), false);
        if (DrawContext* live = GetDrawContext()) DropPlacedParts(*live, true);
        Editor().doubleClick = false;
        doc->digitalRunMode = runMode;
        return;
    }
    Editor().doubleClick = true;
    if (Editor().currentTool == 0 && doc->editorState == 4 && !doc->IsSubcircuitDocument())
        OpenWithArrow(*this, *doc, raw);
    if (doc->editorState == 2 && Editor().currentTool == 1) {
        EraseRubberFigures(*dc);
        // The first click of the pair already laid its leg and moved m_pressPoint, so this leg
        // covers only what is left between there and p.
        LayWireLeg(*dc, m_pressPoint, p);
        // EndWire takes the end from m_currentPoint, which may still hold the last mouse move.
        m_currentPoint = p;
        EndWire(*dc);
    }
    Editor().doubleClick = false;
    doc->digitalRunMode = runMode;
}

void CCktView::OnChar(int ch) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || ch != 27) return;
    // With nothing of the editor's to end, Esc ends a command file's Go
    // where it stands.
    if (doc->editorState == 4 && doc->HasSlicedGo()) {
        doc->StopDigitalRun();
        return;
    }
    WithdrawMouseOperation();
}

// Floating parts are dealt with first; otherwise a wire under way is ended, and in other states
// nothing happens.
void CCktView::WithdrawMouseOperation() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || WithdrawFloating()) return;
    if (doc->editorState == 2 && Editor().currentTool == 1) {
        if (DrawContext* dc = GetDrawContext()) EndWire(*dc);
    }
}
