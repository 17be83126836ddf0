// Moving the selection with the mouse: wires to the rest of the circuit
// stretch, the selection keeps to the grid and loose pins are pulled onto
// vertices within reach; the release records one "Move".
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "document/CktDoc.h"
#include "document/ElementHold.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "editor/WiringIndex.h"
#include "editor/WiringNets.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"

namespace {

bool TextLinked(const CLetter* letter) {
    return letter->GetPart() != nullptr || letter->GetPin() != nullptr;
}

template <class F>
void ForEachPinMoveSelection(CPart* part, int groups, F&& f) {
    CExtPins* pins = part->GetExtPins();
    if (pins == nullptr) return;
    for (int g = 0; g < groups; ++g)
        for (CElementInList* e : pins->Group(g))
            if (e != nullptr) f(static_cast<CExtPin*>(e));
}

// The selected parts, looked up by address: a large selection asks once
// per pin.
class SelectedPartsMoveSelection {
public:
    explicit SelectedPartsMoveSelection(CCktDoc* doc) {
        for (CElementInList* e : doc->GetSelectedParts())
            if (e != nullptr) m_parts.insert(e);
    }
    bool Has(const CPartBase* part) const {
        return part != nullptr && m_parts.count(static_cast<const CElementInList*>(part)) != 0;
    }

private:
    std::unordered_set<const CElementInList*> m_parts;
};

}  // namespace

void CCktView::MoveSelectedVertices(int32_t dx, int32_t dy, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || (dx == 0 && dy == 0)) return;
    for (CElementInList* e : doc->GetSelectedVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr) continue;
        v->Offset(dx, dy);
        if (record && doc->GetUndoGroup() != nullptr) {
            auto a = std::make_unique<CMoveVertexAction>(doc);
            a->x = v->x;
            a->y = v->y;
            a->dx = dx;
            a->dy = dy;
            a->vertexIndex = v->GetIndex();
            doc->GetUndoGroup()->Append(std::move(a));
        }
    }
}

void CCktView::MoveSelectedParts(int32_t dx, int32_t dy, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || (dx == 0 && dy == 0)) return;
    for (CElementInList* e : doc->GetSelectedParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        const CPoint at = part->GetPosition();
        part->SetPosition(at.x + dx, at.y + dy);
        if (record && doc->GetUndoGroup() != nullptr) {
            auto a = std::make_unique<CMovePartAction>(doc);
            a->name = part->GetInstanceName();
            a->dx = dx;
            a->dy = dy;
            a->partIndex = part->GetIndex();
            doc->GetUndoGroup()->Append(std::move(a));
        }
    }
}

void CCktView::MoveSelectedText(int32_t dx, int32_t dy, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || (dx == 0 && dy == 0)) return;
    for (CElementInList* e : doc->GetSelectedTexts()) {
        auto* letter = static_cast<CLetter*>(e);
        if (letter == nullptr) continue;
        const CPoint before(letter->rect.left, letter->rect.top);
        letter->OffsetRect(dx, dy);
        if (record && !TextLinked(letter) && doc->GetUndoGroup() != nullptr) {
            auto a = std::make_unique<CMoveTextAction>(doc);
            a->text = letter->text;
            a->textIndex = letter->GetIndex();
            a->left = before.x;
            a->top = before.y;
            a->dx = dx;
            a->dy = dy;
            doc->GetUndoGroup()->Append(std::move(a));
        }
    }
}

void CCktView::MoveSelectionBy(int32_t dx, int32_t dy, bool record) {
    MoveSelectedVertices(dx, dy, record);
    MoveSelectedParts(dx, dy, record);
    MoveSelectedText(dx, dy, record);
}

void CCktView::DetachSelection() {
    m_stretches.clear();
    m_stretched.clear();
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->IsEverythingSelected()) return;
    std::vector<CSegment*> segments;
    for (CElementInList* e : doc->GetSelectedSegments())
        if (e != nullptr) segments.push_back(static_cast<CSegment*>(e));
    for (CSegment* s : segments) {
        for (int end = 0; end < 2; ++end) {
            CVertex* v = s->GetEnd(end);
            if (v == nullptr || v->IsSelected()) continue;
            CVertex* n = nullptr;
            doc->AddVertexAt(v->x, v->y, n, true, -1);
            v->RemoveSegment(s, true);
            CSegment* stretch = nullptr;
            doc->CreateSegment(stretch, n, v, true, -1);
            s->SetEnd(end, n, true);
            n->AddSegment(s, true);
            doc->SelectVertex(n);
        }
    }
    std::vector<CVertex*> vertices;
    for (CElementInList* e : doc->GetSelectedVertices())
        if (e != nullptr) vertices.push_back(static_cast<CVertex*>(e));
    const SelectedPartsMoveSelection selected(doc);
    for (CVertex* v : vertices) {
        std::vector<CExtPin*> fixed;
        for (int i = 0; i < v->GetPinRefs().GetSize(); ++i) {
            CExtPin* pin = v->ResolvePinRef(v->GetPinRefs()[i]);
            if (pin != nullptr && !selected.Has(pin->GetPart())) fixed.push_back(pin);
        }
        if (fixed.empty()) continue;
        CVertex* n = nullptr;
        doc->AddVertexAt(v->x, v->y, n, true, -1);
        for (CExtPin* pin : fixed) pin->AttachToVertex(n, true);
        CSegment* stretch = nullptr;
        doc->CreateSegment(stretch, n, v, true, -1);
    }
    std::vector<CPart*> parts;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) parts.push_back(p);
    for (CPart* part : parts) {
        ForEachPinMoveSelection(part, 2, [&](CExtPin* pin) {
            CVertex* v = pin->GetVertex();
            if (v == nullptr || v->IsSelected()) return;
            CVertex* n = nullptr;
            doc->AddVertexAt(v->x, v->y, n, true, -1);
            CSegment* stretch = nullptr;
            doc->CreateSegment(stretch, n, v, true, -1);
            pin->AttachToVertex(n, true);
            doc->SelectVertex(n);
        });
    }
    // The wires that will stretch: one end moves, the other stays. Those
    // that run straight now are kept straight at the end of the drag.
    for (CElementInList* e : doc->GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr || s->IsSelected()) continue;
        const CVertex* a = s->GetEnd(0);
        const CVertex* b = s->GetEnd(1);
        if (a == nullptr || b == nullptr || a->IsSelected() == b->IsSelected()) continue;
        m_stretched.push_back(s);
        if (a->x == b->x || a->y == b->y) m_stretches.push_back(s);
    }
}

namespace {

template <class T>
void AllOf(const CMyObArray& list, std::vector<T*>& out) {
    out.clear();
    for (CElementInList* e : list) out.push_back(static_cast<T*>(e));
}

// Beyond this many moving points each step looks only near each of them
// through a position index made for the step, rather than comparing every
// moving point with the whole circuit; the answers are the same.
constexpr int kScanLimit = 16;

}  // namespace

void CCktView::HighlightConnectionPoints(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    std::optional<WiringIndex> near;
    if (doc->GetSelectedVertices().GetSize() > kScanLimit) near.emplace(*doc);
    std::vector<CVertex*> vertices;
    std::vector<CSegment*> segments;
    for (CElementInList* e : doc->GetSelectedVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr) continue;
        if (near)
            near->VerticesIn(CRect(v->x, v->y, v->x + 1, v->y + 1), vertices);
        else
            AllOf(doc->GetVertices(), vertices);
        for (CVertex* w : vertices) {
            if (w == nullptr || w->IsSelected() || w->highlight != 0) continue;
            if (w->GetPosition() != v->GetPosition()) continue;
            w->DrawHighlight(&dc, doc);
            w->highlight = 1;
        }
        if (v->highlight != 0) continue;
        if (near)
            near->SegmentsTouching(CRect(v->x, v->y, v->x, v->y), 0, segments);
        else
            AllOf(doc->GetSegments(), segments);
        for (CSegment* s : segments) {
            if (s == nullptr || s->IsSelected()) continue;
            if (v->GetPosition() == s->GetEndPosition(0) ||
                v->GetPosition() == s->GetEndPosition(1))
                continue;
            if (!s->ContainsPoint(v->x, v->y)) continue;
            v->DrawHighlight(&dc, doc);
            v->highlight = 1;
            break;
        }
    }
    dc.SetROP2(rop);
}

void CCktView::ClearHighlights(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const RasterOp rop = dc.SetROP2(RasterOp::NotXorPen);
    for (CElementInList* e : doc->GetVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr || v->highlight == 0) continue;
        v->DrawHighlight(&dc, doc);
        v->highlight = 0;
    }
    dc.SetROP2(rop);
}

void CCktView::PrepareMoveOutline(DrawContext& dc) {
    std::vector<CSegmentSnapshot> runs;
    CollectWireRuns(runs);
    const int grow = static_cast<int>(3 / GetScale());
    CRect box = SelectionBounds(runs);
    box.InflateRect(grow, grow);
    m_moveBox = box;
    m_dragSwept = box;
    m_dragScroll = m_scrollPos;
    CRect device = dc.LPtoDP(box);
    device.left -= 3;
    device.top -= 3;
    device.right += 4;
    device.bottom += 4;
    InvalidateDeviceRect(device, true);
}

void CCktView::InvalidateMoveBox(DrawContext& dc, CPoint offset) {
    CRect box = m_moveBox;
    box.OffsetRect(offset.x, offset.y);
    m_dragSwept.UnionRect(m_dragSwept, box);
    InvalidateDragArea(dc, box);
}

void CCktView::InvalidateDragArea(DrawContext& dc, const CRect& logical) {
    CRect device = dc.LPtoDP(logical);
    device.NormalizeRect();
    device.InflateRect(4, 4);
    InvalidateDeviceRect(device, true);
}

std::vector<std::pair<CRect, int32_t>> CCktView::StretchAreas() const {
    std::vector<std::pair<CRect, int32_t>> areas;
    areas.reserve(m_stretched.size());
    for (const CSegment* s : m_stretched)
        if (s->GetEnd(0) != nullptr && s->GetEnd(1) != nullptr)
            areas.emplace_back(s->DrawnBounds(), s->DrawnPenWidth());
    return areas;
}

void CCktView::InvalidateStretchAreas(const std::vector<std::pair<CRect, int32_t>>& areas) {
    for (const auto& [bounds, pen] : areas) {
        InvalidateDrawn(bounds, pen, true);
        m_dragSwept.UnionRect(m_dragSwept, bounds);
    }
}

void CCktView::BeginMove(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    dc.SetBkMode(BkMode::Transparent);
    m_bMoveStarted = false;
    m_bMoveGroupBegun = false;
    m_bRubberShown = 0;
    m_currentPoint = doc->GetAnchorPoint();
    m_pressPoint = m_lastPoint = m_currentPoint;
    m_dragOffset = CPoint(0, 0);
    m_pendingAlignment = CPoint(0, 0);
    doc->editorState = 3;
    m_bPointerEntered = m_bPasting == 0;
    if (m_window != nullptr) m_window->SetCapture(true);

    // Pinned vertices keep the selection on the grid: align their corner
    // before the first step.
    std::vector<CVertex*> pinned, all;
    for (CElementInList* e : doc->GetSelectedVertices()) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr) continue;
        all.push_back(v);
        if (!v->GetPinRefs().IsEmpty()) pinned.push_back(v);
    }
    const std::vector<CVertex*>& corner = pinned.empty() ? all : pinned;
    bool foreign = false;
    const SelectedPartsMoveSelection selected(doc);
    for (CVertex* v : corner)
        for (int i = 0; i < v->GetPinRefs().GetSize(); ++i) {
            CExtPin* pin = v->ResolvePinRef(v->GetPinRefs()[i]);
            if (pin != nullptr && !selected.Has(pin->GetPart())) foreign = true;
        }
    const bool onlyText =
        doc->GetSelectedParts().IsEmpty() && all.empty() && !doc->GetSelectedTexts().IsEmpty();
    if (!foreign && !corner.empty() && doc->m_snapToGrid != 0 && !onlyText) {
        CPoint c(INT_MAX, INT_MAX);
        for (CVertex* v : corner) {
            c.x = std::min(c.x, v->x);
            c.y = std::min(c.y, v->y);
        }
        const CPoint snapped = SnapToGrid(c.x, c.y);
        if (snapped != c && m_bHeldStill && m_bPasting == 0) {
            // A click that does not drag must change nothing: the press
            // only notes the alignment.
            m_pendingAlignment = CPoint(snapped.x - c.x, snapped.y - c.y);
        } else if (snapped != c) {
            // The alignment belongs to this move: undoing it must put an
            // off-grid selection back where it was.
            // A pasted group aligns inside its "Paste" step.
            if (m_bPasting == 0) doc->BeginUndoGroup("Move");
            m_bMoveGroupBegun = true;
            MoveSelectionBy(snapped.x - c.x, snapped.y - c.y, true);
        }
    }
    m_magnetOffset = CPoint(0, 0);
}

int CCktView::MoveStep(DrawContext& dc, CPoint p, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return 0;
    m_currentPoint = p;
    CRect extent = SelectionExtent(false);
    const bool onlyText = doc->GetSelectedParts().IsEmpty() &&
                          doc->GetSelectedVertices().IsEmpty() &&
                          !doc->GetSelectedTexts().IsEmpty();
    if (!m_bMoveStarted && m_currentPoint != m_pressPoint) {
        if (record && !m_bMoveGroupBegun) {
            doc->BeginUndoGroup("Move");
            m_bMoveGroupBegun = true;
        }
        if (m_pendingAlignment != CPoint(0, 0)) {
            MoveSelectionBy(m_pendingAlignment.x, m_pendingAlignment.y, record);
            m_pendingAlignment = CPoint(0, 0);
            extent = SelectionExtent(false);
        }
        m_bMoveStarted = true;
        m_bRubberShown = 0;
        CPoint d(m_currentPoint.x - m_pressPoint.x, m_currentPoint.y - m_pressPoint.y);
        if (extent.left + d.x < 0) m_currentPoint.x -= extent.left + d.x;
        if (extent.top + d.y < 0) m_currentPoint.y = m_pressPoint.y;
        m_lastPoint = m_pressPoint;
        DetachSelection();
        PrepareMoveOutline(dc);
        if (m_magnetOffset != CPoint(0, 0)) {
            MoveSelectionBy(-m_magnetOffset.x, -m_magnetOffset.y, false);
            m_magnetOffset = CPoint(0, 0);
        }
    }
    if (!m_bMoveStarted) return 0;
    const CPoint offsetBefore = m_dragOffset;
    const std::vector<std::pair<CRect, int32_t>> stretchedBefore = StretchAreas();
    if (m_bRubberShown != 0) {
        ClearHighlights(dc);
        m_bRubberShown = 0;
    }
    const CPoint raw = doc->GetCursorPoint();
    const CRect client = ClientLogicalRect(dc);
    const bool outside =
        raw.x < client.left || raw.x > client.right || raw.y < client.top || raw.y > client.bottom;
    if (!outside) m_bPointerEntered = true;
    if (outside && m_bPointerEntered)
        AutoScrollNearEdge(raw.x, raw.y, client.left, client.top, client.right, client.bottom);

    CPoint d(m_currentPoint.x - m_lastPoint.x, m_currentPoint.y - m_lastPoint.y);
    if (extent.left + d.x < 0) {
        d.x = 0;
        m_currentPoint.x = m_lastPoint.x;
    }
    if (extent.top + d.y < 0) {
        d.y = 0;
        m_currentPoint.y = m_lastPoint.y;
    }
    if (doc->m_snapToGrid != 0 && !onlyText) {
        const CPoint a =
            SnapToGrid(m_currentPoint.x - m_pressPoint.x, m_currentPoint.y - m_pressPoint.y);
        const CPoint b = SnapToGrid(m_lastPoint.x - m_pressPoint.x, m_lastPoint.y - m_pressPoint.y);
        d = CPoint(a.x - b.x, a.y - b.y);
    }
    if (m_magnetOffset != CPoint(0, 0)) {
        MoveSelectionBy(-m_magnetOffset.x, -m_magnetOffset.y, false);
        m_dragOffset = CPoint(m_dragOffset.x - m_magnetOffset.x, m_dragOffset.y - m_magnetOffset.y);
    }
    // The nearest vertex within the pick distance of a moving vertex or a
    // loose pin pulls the selection onto it.
    const double pick = PickDistance();
    long best = -1;
    CPoint magnet(0, 0);
    std::optional<WiringIndex> near;
    if (doc->GetSelectedVertices().GetSize() + doc->GetSelectedParts().GetSize() > kScanLimit)
        near.emplace(*doc);
    std::vector<CVertex*> candidates;
    // Only vertices within the pick distance on both axes count.
    const int32_t reach = pick < 0 ? -1 : static_cast<int32_t>(std::floor(pick));
    auto consider = [&](CPoint source, const CVertex* self) {
        const CPoint to(source.x + d.x, source.y + d.y);
        if (near)
            near->VerticesIn(CRect(to.x - reach, to.y - reach, to.x + reach + 1, to.y + reach + 1),
                             candidates);
        else
            AllOf(doc->GetVertices(), candidates);
        for (CVertex* w : candidates) {
            if (w == nullptr || w == self) continue;
            const long ax = std::labs(static_cast<long>(w->x) - (source.x + d.x));
            const long ay = std::labs(static_cast<long>(w->y) - (source.y + d.y));
            if (ax > pick || ay > pick) continue;
            if (best < 0 || ax + ay < best) {
                best = ax + ay;
                magnet = CPoint(w->x - (source.x + d.x), w->y - (source.y + d.y));
            }
        }
    };
    for (CElementInList* e : doc->GetSelectedVertices())
        if (auto* v = static_cast<CVertex*>(e)) consider(v->GetPosition(), v);
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* part = dynamic_cast<CPart*>(e))
            ForEachPinMoveSelection(part, 1, [&](CExtPin* pin) {
                if (pin->GetVertex() == nullptr)
                    consider(CPoint(part->GetPosition().x + pin->x, part->GetPosition().y + pin->y),
                             nullptr);
            });
    near.reset();
    m_magnetOffset = best < 1 ? CPoint(0, 0) : magnet;
    if (d != CPoint(0, 0)) {
        MoveSelectionBy(d.x, d.y, false);
        m_lastPoint = m_currentPoint;
        m_dragOffset = CPoint(m_dragOffset.x + d.x, m_dragOffset.y + d.y);
    }
    if (m_magnetOffset != CPoint(0, 0)) {
        MoveSelectionBy(m_magnetOffset.x, m_magnetOffset.y, false);
        m_dragOffset = CPoint(m_dragOffset.x + m_magnetOffset.x, m_dragOffset.y + m_magnetOffset.y);
    }
    // The picture is painted again from the document: where the selection
    // was and where it is now, so what moves follows the pointer.
    // So are the wires stretched from it to the rest of the circuit, which
    // mostly lie outside its box.
    if (m_dragOffset != offsetBefore) {
        InvalidateMoveBox(dc, offsetBefore);
        InvalidateMoveBox(dc, m_dragOffset);
        InvalidateStretchAreas(stretchedBefore);
        InvalidateStretchAreas(StretchAreas());
    }
    HighlightConnectionPoints(dc);
    m_bRubberShown = 1;
    return outside && m_bPointerEntered ? 1 : 0;
}

namespace {

// How far beside a blocked straight wire, in grid steps, a detour is looked
// for on either side.
constexpr int kDetourSteps = 8;

// The parts' bodies, which a wire laid beside others must not cross.
std::vector<CRect> PartBodies(CCktDoc& doc) {
    std::vector<CRect> bodies;
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        CRect body = part->GetBodyRect();
        body.NormalizeRect();
        if (!body.IsRectEmpty()) bodies.push_back(body);
    }
    return bodies;
}

// Whether the horizontal or vertical leg a-b passes through a body. A leg
// may end at a pin on a body's outline and run along it there; one that
// ends at neither end of the wire keeps off the outline as well, so that a
// detour runs clear beside the part rather than over its edge.
bool CrossesBody(const std::vector<CRect>& bodies, CPoint a, CPoint b, bool outline) {
    if (a == b) return false;
    const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int32_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    for (const CRect& r : bodies) {
        if (outline) {
            if (x0 <= r.right && x1 >= r.left && y0 <= r.bottom && y1 >= r.top) return true;
        } else if (y0 == y1) {
            if (r.top < y0 && y0 < r.bottom && std::max(x0, r.left) < std::min(x1, r.right))
                return true;
        } else if (x0 == x1) {
            if (r.left < x0 && x0 < r.right && std::max(y0, r.top) < std::min(y1, r.bottom))
                return true;
        }
    }
    return false;
}

// What the route of one stretched wire may not meet: it may not pass over,
// end on or run along wiring of another net, which laying it would join.
// What lies where the user dropped the moving end, or at the fixed end, was
// not chosen by the route.
struct RouteCheck {
    WiringIndex& near;
    const WiringNets& nets;
    int net;
    const CSegment* stretch;
    CPoint moved, fixed;

    bool LegIsClear(CPoint a, CPoint b) const {
        if (a == b) return true;
        std::vector<CVertex*> vertices;
        std::vector<CSegment*> segments;
        CRect leg;
        SetNormalizedRect(a.x, a.y, b.x, b.y, leg);
        near.VerticesIn(CRect(leg.left, leg.top, leg.right + 1, leg.bottom + 1), vertices);
        for (const CVertex* v : vertices) {
            const CPoint p = v->GetPosition();
            if (p == moved || p == fixed || nets.Of(v) == net) continue;
            if (IsOnSegment(p, a, b)) return false;
        }
        near.SegmentsTouching(leg, 4, segments);
        for (const CSegment* s : segments) {
            if (s == stretch || nets.Of(s->GetEnd(0)) == net) continue;
            const CPoint e0 = s->GetEndPosition(0), e1 = s->GetEndPosition(1);
            if (SegmentsOnOneLine(e0, e1, a, b)) return false;
            for (const CPoint end : {a, b})
                if (end != moved && end != fixed && IsInsideSegment(end, e0, e1)) return false;
        }
        return true;
    }

    // The route runs from the moved end to the fixed end.
    bool RouteIsClear(const std::vector<CPoint>& route) const {
        for (size_t i = 0; i + 1 < route.size(); ++i)
            if (!LegIsClear(route[i], route[i + 1])) return false;
        return true;
    }
};

// Where a route's last leg, from `from` to the fixed end, first meets the
// fixed end's own wiring that it would otherwise lie over on its way: the
// route ends there, so that no piece of that wiring is drawn twice. Found by
// walking from the fixed end along the wiring that runs towards `from`: a
// vertex on the way, or `from` itself inside a segment of it. The fixed end
// when no wiring runs that way.
struct Meeting {
    CVertex* vertex = nullptr;   // the vertex the route ends on
    CSegment* inside = nullptr;  // or the segment it ends inside, at `at`
    CPoint at;
};

Meeting MeetOwnWire(const CSegment* stretch, CVertex* fixed, CPoint from) {
    CVertex* at = fixed;
    const CVertex* before = nullptr;
    for (bool further = true; further;) {
        further = false;
        for (int i = 0; i < at->GetSegmentCount(); ++i) {
            CSegment* s = at->GetSegment(i);
            CVertex* far = s != nullptr ? SegmentOtherEnd(at, s) : nullptr;
            // What moves with the selection is not where the route can end.
            if (s == stretch || far == nullptr || far == before || far->IsSelected()) continue;
            const CPoint p = far->GetPosition();
            if (p == from) return {far, nullptr, p};
            if (IsInsideSegment(from, at->GetPosition(), p)) return {nullptr, s, from};
            if (!IsInsideSegment(p, at->GetPosition(), from)) continue;
            before = at;
            at = far;
            further = true;
            break;
        }
    }
    return {at, nullptr, at->GetPosition()};
}

// A route from the moved end, ending where it meets the fixed end's own
// wiring (Meeting), or at the fixed end.
struct Route {
    std::vector<CPoint> points;
    Meeting end;
};

Route EndAtOwnWire(std::vector<CPoint> points, const CSegment* stretch, CVertex* fixed) {
    Route route{std::move(points), {}};
    route.end = MeetOwnWire(stretch, fixed, route.points[route.points.size() - 2]);
    route.points.back() = route.end.at;
    // A meeting at the last corner itself ends the route there.
    if (route.points[route.points.size() - 2] == route.end.at) route.points.pop_back();
    return route;
}

// Only a leg that ends at the moved end, the fixed end or a pin may run
// along a part's outline.
bool RouteCrossesBody(const std::vector<CRect>& bodies, const Route& route, const CVertex* fixed) {
    const std::vector<CPoint>& points = route.points;
    const CVertex* end = route.end.vertex;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const bool atEnd = i == 0 || (i + 2 == points.size() && end != nullptr &&
                                      (end == fixed || !end->GetPinRefs().IsEmpty()));
        if (CrossesBody(bodies, points[i], points[i + 1], !atEnd)) return true;
    }
    return false;
}

// The routes beside a straight wire from `moved` to `fixed`: out sideways
// at the moved end, along, and back in at the fixed end, nearest first and
// on the left or upper side before the other.
std::vector<std::vector<CPoint>> Detours(CPoint moved, CPoint fixed, int32_t step) {
    std::vector<std::vector<CPoint>> routes;
    const bool vertical = moved.x == fixed.x;
    for (int j = 1; j <= kDetourSteps; ++j)
        for (const int side : {-1, 1}) {
            const int32_t off = side * j * step;
            if (vertical)
                routes.push_back(
                    {moved, {moved.x + off, moved.y}, {fixed.x + off, fixed.y}, fixed});
            else
                routes.push_back(
                    {moved, {moved.x, moved.y + off}, {fixed.x, fixed.y + off}, fixed});
        }
    return routes;
}

// The routes of a slanted wire with two corners, for when neither single
// corner will do: a middle leg across at a height, or down at a place, in
// whole grid steps from either end, shortest first.
std::vector<std::vector<CPoint>> Doglegs(CPoint moved, CPoint fixed, int32_t step) {
    std::vector<std::pair<int64_t, std::vector<CPoint>>> routes;
    const auto length = [](const std::vector<CPoint>& r) {
        int64_t sum = 0;
        for (size_t i = 0; i + 1 < r.size(); ++i)
            sum += std::llabs(static_cast<int64_t>(r[i + 1].x) - r[i].x) +
                   std::llabs(static_cast<int64_t>(r[i + 1].y) - r[i].y);
        return sum;
    };
    std::vector<int32_t> heights, places;
    for (int j = -kDetourSteps; j <= kDetourSteps; ++j)
        for (const CPoint from : {moved, fixed}) {
            heights.push_back(from.y + j * step);
            places.push_back(from.x + j * step);
        }
    for (std::vector<int32_t>* list : {&heights, &places}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    for (const int32_t y : heights)
        if (y != moved.y && y != fixed.y) {
            std::vector<CPoint> r{moved, {moved.x, y}, {fixed.x, y}, fixed};
            routes.push_back({length(r), std::move(r)});
        }
    for (const int32_t x : places)
        if (x != moved.x && x != fixed.x) {
            std::vector<CPoint> r{moved, {x, moved.y}, {x, fixed.y}, fixed};
            routes.push_back({length(r), std::move(r)});
        }
    std::stable_sort(routes.begin(), routes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::vector<CPoint>> out;
    for (auto& r : routes) out.push_back(std::move(r.second));
    return out;
}

}  // namespace

void CCktView::SquareStretchedWires() {
    CCktDoc* doc = GetDocument();
    const std::vector<CSegment*> stretches = std::move(m_stretches);
    m_stretches.clear();
    if (doc == nullptr) return;
    const bool square = SchematicSettings::Get().usePerpLines;
    const bool record = doc->GetUndoGroup() != nullptr;
    const int32_t step = doc->m_gridSpacing > 0 ? doc->m_gridSpacing : 96;
    std::optional<WiringIndex> near;
    std::optional<std::vector<CRect>> bodies;
    WiringNets nets;
    // Laying one may take away wiring that another was.
    std::vector<LifeWatch> alive;
    for (CSegment* s : stretches) alive.push_back(s->GetLifeToken().Watch());
    for (size_t k = 0; k < stretches.size(); ++k) {
        CSegment* s = stretches[k];
        if (alive[k].expired() || doc->GetSegments().FindElement(s) < 0) continue;
        CVertex* a = s->GetEnd(0);
        CVertex* b = s->GetEnd(1);
        if (a == nullptr || b == nullptr || a->GetPosition() == b->GetPosition()) continue;
        const bool straight = a->x == b->x || a->y == b->y;
        if (!straight && !square) continue;
        const int fixedEnd = a->IsSelected() ? 1 : 0;
        CVertex* fixed = s->GetEnd(fixedEnd);
        CVertex* moved = s->GetEnd(1 - fixedEnd);
        const CPoint from = moved->GetPosition(), to = fixed->GetPosition();
        if (!near) near.emplace(*doc);
        if (!bodies) bodies = PartBodies(*doc);
        const int net = nets.Label(fixed);
        // A straight wire stays straight unless it would run along another
        // net's wiring or through a part; then it is laid beside them. A
        // slanted one turns one corner where it can: the leg at the fixed
        // end runs on in the direction of the wire already there
        // (horizontal unless that wire is vertical), else the other way;
        // two corners where neither will do. Every route keeps to its own
        // net and off the parts, and none found leaves the wire as the drag
        // stretched it.
        std::vector<std::vector<CPoint>> tries;
        if (straight) {
            tries.push_back({from, to});
            for (std::vector<CPoint>& detour : Detours(from, to, step))
                tries.push_back(std::move(detour));
        } else {
            bool vertical = false;
            for (int i = 0; i < fixed->GetSegmentCount(); ++i) {
                const CSegment* other = fixed->GetSegment(i);
                if (other == nullptr || other == s) continue;
                vertical |= other->GetEndPosition(0).x == other->GetEndPosition(1).x;
            }
            const CPoint down(to.x, from.y), across(from.x, to.y);
            tries.push_back({from, vertical ? down : across, to});
            tries.push_back({from, vertical ? across : down, to});
            for (std::vector<CPoint>& dogleg : Doglegs(from, to, step))
                tries.push_back(std::move(dogleg));
        }
        std::optional<Route> chosen;
        for (size_t t = 0; t < tries.size(); ++t) {
            // Wiring stays on the sheet.
            if (std::any_of(tries[t].begin(), tries[t].end(),
                            [](CPoint p) { return p.x < 0 || p.y < 0; }))
                continue;
            Route route = EndAtOwnWire(std::move(tries[t]), s, fixed);
            if (route.points.size() < 2 || route.points.back() == from) {
                // A straight wire over its own wiring all the way is joined
                // to it by the reconnection.
                if (t == 0 && straight) break;
                continue;
            }
            const RouteCheck check{*near, nets, net, s, from, route.points.back()};
            if (check.RouteIsClear(route.points) && !RouteCrossesBody(*bodies, route, fixed)) {
                chosen = std::move(route);
                break;
            }
        }
        // The straight wire as it lies is laid by the reconnection.
        if (!chosen || (chosen->points.size() == 2 && chosen->end.vertex == fixed)) continue;
        LayStretchedRoute(s, fixed, chosen->points, chosen->end.vertex, chosen->end.inside, net,
                          nets, *near, record);
    }
}

void CCktView::LayStretchedRoute(CSegment* stretch, CVertex* fixed,
                                 const std::vector<CPoint>& route, CVertex* end, CSegment* inside,
                                 int net, WiringNets& nets, WiringIndex& near, bool record) {
    CCktDoc* doc = GetDocument();
    // Each piece of wiring the route changes asks for the pixels it drew:
    // the stretch where it ran, a dot that may go or appear, what is laid
    // and what is taken away.
    const auto shown = [this](CElementInList* e) { e->Invalidate(this, nullptr, 0, 0); };
    shown(stretch);
    shown(fixed);
    // A route that ends inside its own wire splits it there.
    if (end == nullptr && inside != nullptr) {
        doc->AddVertexAt(route.back().x, route.back().y, end, record, -1);
        if (end == nullptr) return;
        nets.Join(end, net);
        near.NoteVertex(end);
        CSegment* piece = nullptr;
        doc->CreateSegment(piece, inside->GetEnd(1), end, record, -1);
        ReattachSegmentEnds(inside, inside->GetEnd(0), end);
        near.NoteSegment(piece);
        near.NoteSegment(inside);
    }
    if (end == nullptr) return;
    // The stretch keeps its moved end and ends at the first corner; each
    // further leg is a segment of its own.
    std::vector<CVertex*> corners;
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        CVertex* corner = nullptr;
        doc->AddVertexAt(route[i].x, route[i].y, corner, record, -1);
        if (corner == nullptr) return;
        nets.Join(corner, net);
        near.NoteVertex(corner);
        corners.push_back(corner);
    }
    corners.push_back(end);
    const int fixedEnd = stretch->GetEnd(0) == fixed ? 0 : 1;
    {
        ElementHold<CVertex> hold(fixed);
        fixed->RemoveSegment(stretch, record);
        stretch->SetEnd(fixedEnd, corners.front(), record);
        corners.front()->AddSegment(stretch, record);
    }
    near.NoteSegment(stretch);
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        CSegment* leg = nullptr;
        doc->CreateSegment(leg, corners[i], corners[i + 1], record, -1);
        near.NoteSegment(leg);
    }
    // What the route no longer runs to, the wiring from the fixed end to
    // where the route met it, goes when nothing else holds it.
    CVertex* at = fixed;
    while (at != end && !at->IsSelected() && at->GetPinRefs().IsEmpty() &&
           at->GetSegmentCount() <= 1) {
        CSegment* last = at->GetSegmentCount() == 1 ? at->GetSegment(0) : nullptr;
        CVertex* far = last != nullptr ? SegmentOtherEnd(at, last) : nullptr;
        if (last != nullptr) {
            ElementHold<CSegment> hold(last);
            shown(last);
            doc->DetachSegment(last, record);
            doc->RemoveSegment(last, record);
        }
        doc->RemoveVertex(at, record);
        if (far == nullptr) break;
        shown(far);
        at = far;
    }
    shown(stretch);
    for (CVertex* corner : corners) {
        shown(corner);
        for (CSegment* leg : corner->GetSegments()) shown(leg);
    }
}

void CCktView::EndMouseDrag(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    m_endPoint = m_currentPoint;
    const CPoint o = m_dragOffset;
    if (m_window != nullptr) m_window->SetCapture(false);
    doc->editorState = 4;
    if (m_bRubberShown != 0) ClearHighlights(dc);
    if (m_bMoveStarted) {
        if (doc->selectionKind == 3) doc->selectionKind = 2;
        // A paint while the drag ran drew the wiring under it inverting:
        // all it swept over, from where the selection was to where it is,
        // is drawn again as the sheet now stands, the whole window when the
        // drag scrolled it.
        if (m_scrollPos != m_dragScroll)
            InvalidateAll();
        else
            InvalidateDragArea(dc, m_dragSwept);
        if (o != CPoint(0, 0) && doc->GetUndoGroup() != nullptr) {
            CUndoGroup* group = doc->GetUndoGroup();
            for (CElementInList* e : doc->GetSelectedTexts()) {
                auto* letter = static_cast<CLetter*>(e);
                if (letter == nullptr || TextLinked(letter)) continue;
                auto a = std::make_unique<CMoveTextAction>(doc);
                a->text = letter->text;
                a->textIndex = letter->GetIndex();
                a->left = letter->rect.left;
                a->top = letter->rect.top;
                a->dx = o.x;
                a->dy = o.y;
                group->Append(std::move(a));
            }
            for (CElementInList* e : doc->GetSelectedParts()) {
                auto* part = dynamic_cast<CPart*>(e);
                if (part == nullptr) continue;
                auto a = std::make_unique<CMovePartAction>(doc);
                a->name = part->GetInstanceName();
                a->dx = o.x;
                a->dy = o.y;
                a->partIndex = part->GetIndex();
                group->Append(std::move(a));
            }
            for (CElementInList* e : doc->GetSelectedVertices()) {
                auto* v = static_cast<CVertex*>(e);
                if (v == nullptr) continue;
                auto a = std::make_unique<CMoveVertexAction>(doc);
                a->x = v->x;
                a->y = v->y;
                a->dx = o.x;
                a->dy = o.y;
                a->vertexIndex = v->GetIndex();
                group->Append(std::move(a));
            }
        }
        SquareStretchedWires();
        doc->connectPending = true;
    }
    m_stretches.clear();
    m_stretched.clear();
    m_pendingAlignment = CPoint(0, 0);
    m_bRubberShown = 0;
    m_bMoveStarted = false;
    m_bMoveGroupBegun = false;
    m_bPasting = 0;
    // A click that moved nothing still changed what is selected: its
    // marks show at once. The work above may have ended the context the
    // caller lent.
    if (DrawContext* live = GetDrawContext()) InvalidateSelectionBounds(*live);
}
