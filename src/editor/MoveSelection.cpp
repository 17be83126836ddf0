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
    CRect device = dc.LPtoDP(box);
    device.left -= 3;
    device.top -= 3;
    device.right += 4;
    device.bottom += 4;
    InvalidateDeviceRect(device, true);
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
        if (snapped != c) {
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
    const CRect extent = SelectionExtent(false);
    const bool onlyText = doc->GetSelectedParts().IsEmpty() &&
                          doc->GetSelectedVertices().IsEmpty() &&
                          !doc->GetSelectedTexts().IsEmpty();
    if (!m_bMoveStarted && m_currentPoint != m_pressPoint) {
        if (record && !m_bMoveGroupBegun) {
            doc->BeginUndoGroup("Move");
            m_bMoveGroupBegun = true;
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
    if (m_dragOffset != offsetBefore) {
        for (const CPoint offset : {offsetBefore, m_dragOffset}) {
            CRect box = m_moveBox;
            box.OffsetRect(offset.x, offset.y);
            CRect device = dc.LPtoDP(box);
            device.NormalizeRect();
            device.InflateRect(4, 4);
            InvalidateDeviceRect(device, true);
        }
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

// Where a straight stretched wire first leaves the wiring of its own net
// that it runs back over from its fixed end: the part before is laid over
// that wiring, so only the rest can meet anything. The moved end when it
// runs back over nothing else.
CPoint FirstFreePoint(const CSegment* stretch, CVertex* fixed, CPoint moved) {
    CVertex* at = fixed;
    const CVertex* from = nullptr;
    for (bool further = true; further && at->GetPosition() != moved;) {
        further = false;
        for (int i = 0; i < at->GetSegmentCount(); ++i) {
            const CSegment* s = at->GetSegment(i);
            CVertex* far = s != nullptr ? SegmentOtherEnd(at, s) : nullptr;
            if (s == stretch || far == nullptr || far == from) continue;
            const CPoint p = far->GetPosition();
            if (IsOnSegment(moved, at->GetPosition(), p)) return moved;
            if (!IsInsideSegment(p, at->GetPosition(), moved)) continue;
            from = at;
            at = far;
            further = true;
            break;
        }
    }
    return at->GetPosition();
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

}  // namespace

void CCktView::SquareStretchedWires(DrawContext& dc) {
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
    for (CSegment* s : stretches) {
        if (doc->GetSegments().FindElement(s) < 0) continue;
        CVertex* a = s->GetEnd(0);
        CVertex* b = s->GetEnd(1);
        if (a == nullptr || b == nullptr || a->GetPosition() == b->GetPosition()) continue;
        const bool straight = a->x == b->x || a->y == b->y;
        if (!straight && !square) continue;
        const int fixedEnd = a->IsSelected() ? 1 : 0;
        CVertex* fixed = s->GetEnd(fixedEnd);
        CVertex* moved = s->GetEnd(1 - fixedEnd);
        if (!near) near.emplace(*doc);
        const int net = nets.Label(fixed);
        const RouteCheck check{*near, nets, net, s, moved->GetPosition(), fixed->GetPosition()};
        std::vector<CPoint> route;
        if (straight) {
            // A straight wire stays straight unless it would run along
            // another net's wiring or through a part; then it is laid
            // beside them.
            if (!bodies) bodies = PartBodies(*doc);
            const CPoint free = FirstFreePoint(s, fixed, moved->GetPosition());
            if (check.LegIsClear(moved->GetPosition(), free) &&
                !CrossesBody(*bodies, moved->GetPosition(), free, false))
                continue;
            for (std::vector<CPoint>& detour :
                 Detours(moved->GetPosition(), fixed->GetPosition(), step)) {
                bool clear = check.RouteIsClear(detour);
                for (size_t i = 0; clear && i + 1 < detour.size(); ++i)
                    clear = !CrossesBody(*bodies, detour[i], detour[i + 1],
                                         i > 0 && i + 2 < detour.size());
                if (clear) {
                    route = std::move(detour);
                    break;
                }
            }
        } else {
            // The leg at the fixed end runs on in the direction of the
            // wire already there (horizontal unless that wire is
            // vertical); where that bend would meet another net the wire
            // takes the other one, and where both would it stays slanted.
            bool vertical = false;
            for (int i = 0; i < fixed->GetSegmentCount(); ++i) {
                const CSegment* other = fixed->GetSegment(i);
                if (other == nullptr || other == s) continue;
                vertical |= other->GetEndPosition(0).x == other->GetEndPosition(1).x;
            }
            const CPoint down(fixed->x, moved->y), across(moved->x, fixed->y);
            for (const CPoint corner : {vertical ? down : across, vertical ? across : down}) {
                std::vector<CPoint> bend{moved->GetPosition(), corner, fixed->GetPosition()};
                if (check.RouteIsClear(bend)) {
                    route = std::move(bend);
                    break;
                }
            }
        }
        if (route.size() < 3) continue;
        // The stretch keeps its moved end and ends at the first corner; each
        // further leg is a segment of its own.
        std::vector<CVertex*> corners;
        for (size_t i = 1; i + 1 < route.size(); ++i) {
            CVertex* corner = nullptr;
            doc->AddVertexAt(route[i].x, route[i].y, corner, record, -1);
            if (corner == nullptr) break;
            nets.Join(corner, net);
            near->NoteVertex(corner);
            corners.push_back(corner);
        }
        if (corners.size() + 2 != route.size()) continue;
        fixed->RemoveSegment(s, record);
        s->SetEnd(fixedEnd, corners.front(), record);
        corners.front()->AddSegment(s, record);
        near->NoteSegment(s);
        for (size_t i = 0; i + 1 < corners.size(); ++i) {
            CSegment* leg = nullptr;
            doc->CreateSegment(leg, corners[i], corners[i + 1], record, -1);
            near->NoteSegment(leg);
        }
        // A detour's last leg back along the fixed end's own wire would lie
        // over it without joining it: the detour joins that wire where it
        // meets it.
        CVertex* last = corners.back();
        CSegment* along = nullptr;
        for (int i = 0; corners.size() > 1 && i < fixed->GetSegmentCount() && along == nullptr;
             ++i) {
            CSegment* other = fixed->GetSegment(i);
            CVertex* far = other != nullptr ? SegmentOtherEnd(fixed, other) : nullptr;
            if (far != nullptr &&
                IsInsideSegment(last->GetPosition(), fixed->GetPosition(), far->GetPosition()))
                along = other;
        }
        CSegment* leg = nullptr;
        if (along == nullptr || !record) {
            doc->CreateSegment(leg, last, fixed, record, -1);
        } else if (fixed->GetPinRefs().IsEmpty() && fixed->GetSegmentCount() == 1) {
            // Nothing else holds the fixed end: the wire starts where the
            // detour meets it.
            ReattachSegmentEnds(along, along->GetEnd(0) == fixed ? last : along->GetEnd(0),
                                along->GetEnd(1) == fixed ? last : along->GetEnd(1));
            doc->RemoveVertex(fixed, record);
            near->NoteSegment(along);
        } else {
            CVertex* far = SegmentOtherEnd(fixed, along);
            doc->CreateSegment(leg, last, far, record, -1);
            ReattachSegmentEnds(along, along->GetEnd(0) == far ? last : along->GetEnd(0),
                                along->GetEnd(1) == far ? last : along->GetEnd(1));
            near->NoteSegment(along);
        }
        if (leg != nullptr) near->NoteSegment(leg);
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (const CPoint p : route) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x + 1);
            box.bottom = std::max(box.bottom, p.y + 1);
        }
        box.InflateRect(4, 4);
        InvalidateDeviceRect(dc.LPtoDP(box), true);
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
        SquareStretchedWires(dc);
        doc->connectPending = true;
    }
    m_stretches.clear();
    m_bRubberShown = 0;
    m_bMoveStarted = false;
    m_bMoveGroupBegun = false;
    m_bPasting = 0;
}
