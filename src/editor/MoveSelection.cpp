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

// Whether a stretched wire may turn its corner at `corner`: neither leg may
// pass over, end on or run along wiring of another net, which laying it
// would join. What lies where the user dropped the moving end, or at the
// fixed end, was not chosen by the bend.
bool BendIsClear(WiringIndex& near, const WiringNets& nets, int net, const CSegment* stretch,
                 CPoint moved, CPoint corner, CPoint fixed) {
    std::vector<CVertex*> vertices;
    std::vector<CSegment*> segments;
    for (const auto& [a, b] : {std::pair{moved, corner}, std::pair{corner, fixed}}) {
        if (a == b) continue;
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
            if (corner != moved && corner != fixed && IsInsideSegment(corner, e0, e1)) return false;
        }
    }
    return true;
}

}  // namespace

void CCktView::SquareStretchedWires(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    const std::vector<CSegment*> stretches = std::move(m_stretches);
    m_stretches.clear();
    if (doc == nullptr || !SchematicSettings::Get().usePerpLines) return;
    const bool record = doc->GetUndoGroup() != nullptr;
    std::optional<WiringIndex> near;
    WiringNets nets;
    for (CSegment* s : stretches) {
        if (doc->GetSegments().FindElement(s) < 0) continue;
        CVertex* a = s->GetEnd(0);
        CVertex* b = s->GetEnd(1);
        if (a == nullptr || b == nullptr || a->x == b->x || a->y == b->y) continue;
        const int fixedEnd = a->IsSelected() ? 1 : 0;
        CVertex* fixed = s->GetEnd(fixedEnd);
        CVertex* moved = s->GetEnd(1 - fixedEnd);
        // The leg at the fixed end runs on in the direction of the wire
        // already there (horizontal unless that wire is vertical); where
        // that bend would meet another net the wire takes the other one,
        // and where both would it stays slanted.
        bool vertical = false;
        for (int i = 0; i < fixed->GetSegmentCount(); ++i) {
            const CSegment* other = fixed->GetSegment(i);
            if (other == nullptr || other == s) continue;
            vertical |= other->GetEndPosition(0).x == other->GetEndPosition(1).x;
        }
        const CPoint down(fixed->x, moved->y), across(moved->x, fixed->y);
        if (!near) near.emplace(*doc);
        const int net = nets.Label(fixed);
        std::optional<CPoint> at;
        for (const CPoint corner : {vertical ? down : across, vertical ? across : down}) {
            if (BendIsClear(*near, nets, net, s, moved->GetPosition(), corner,
                            fixed->GetPosition())) {
                at = corner;
                break;
            }
        }
        if (!at) continue;
        CVertex* corner = nullptr;
        doc->AddVertexAt(at->x, at->y, corner, record, -1);
        if (corner == nullptr) continue;
        nets.Join(corner, net);
        fixed->RemoveSegment(s, record);
        s->SetEnd(fixedEnd, corner, record);
        corner->AddSegment(s, record);
        CSegment* leg = nullptr;
        doc->CreateSegment(leg, corner, fixed, record, -1);
        near->NoteVertex(corner);
        near->NoteSegment(s);
        near->NoteSegment(leg);
        CRect box(std::min(moved->x, fixed->x), std::min(moved->y, fixed->y),
                  std::max(moved->x, fixed->x) + 1, std::max(moved->y, fixed->y) + 1);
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
