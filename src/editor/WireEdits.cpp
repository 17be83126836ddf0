// Laying wires into the wiring graph: the working sets a wire consults, the
// split, absorb and join rules, and the reconnection at the end of an edit.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/CktDoc.h"
#include "document/ElementHold.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/WiringIndex.h"
#include "editor/WiringNets.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/PartBase.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/RecordingDrawContext.h"

namespace {

bool BoxContains(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

template <class T>
void Forget(std::vector<T*>& set, const T* element) {
    set.erase(std::remove(set.begin(), set.end(), element), set.end());
}

template <class T>
void Remember(std::vector<T*>& set, T* element) {
    if (std::find(set.begin(), set.end(), element) == set.end()) set.push_back(element);
}

// What is drawn at once is also painted again in its place: the picture
// then shows it as a whole repaint would, whatever it was drawn over.
void DrawOrInvalidate(CCktView& view, DrawContext& dc, CCktDoc* doc, CElementInList* e, bool draw) {
    if (e == nullptr) return;
    if (draw) e->Draw(&dc, doc, 0, 0);
    e->Invalidate(&view, &dc, 0, 0);
}

// The working sets of one relay of a moved or pasted selection. They hold
// what the plain sets would hold, in the same order (the order elements
// joined), but answer by position through the wiring index, so that each
// pin or wire looks only at what lies near it.
class RelaySets {
public:
    RelaySets(CCktDoc& doc, WiringIndex& index) : m_doc(doc), m_index(index) {
        for (CSegment* s : doc.GetSegmentWorkSet()) {
            Add(s);
            Reshaped(s);
        }
        for (CVertex* v : doc.GetVertexWorkSet()) Add(v);
        doc.GetSegmentWorkSet().clear();
        doc.GetVertexWorkSet().clear();
        Registry()[&doc] = this;
    }
    ~RelaySets() { Registry().erase(&m_doc); }
    RelaySets(const RelaySets&) = delete;
    RelaySets& operator=(const RelaySets&) = delete;

    static RelaySets* For(const CCktDoc* doc) {
        const auto it = Registry().find(doc);
        return it != Registry().end() ? it->second : nullptr;
    }

    // Appended if not held yet, as a new element or one remembered.
    void Add(CSegment* s) { m_segments.emplace(s, m_next++); }
    void Add(CVertex* v) { m_vertices.emplace(v, m_next++); }
    void Forget(const CSegment* s) { m_segments.erase(const_cast<CSegment*>(s)); }
    void Forget(const CVertex* v) { m_vertices.erase(const_cast<CVertex*>(v)); }
    // The segment was made or its ends changed: it may now have no length.
    void Reshaped(CSegment* s) { m_maybeZero.push_back(s); }

    // Held segments whose box grown by 4 touches the box.
    std::vector<CSegment*> SegmentsNear(const CRect& box) {
        std::vector<CSegment*> found;
        m_index.SegmentsTouching(box, 4, found);
        return Held(m_segments, found);
    }
    // Held vertices inside the box, edges included.
    std::vector<CVertex*> VerticesIn(const CRect& box) {
        std::vector<CVertex*> found;
        m_index.VerticesIn(CRect(box.left, box.top, box.right + 1, box.bottom + 1), found);
        return Held(m_vertices, found);
    }
    // Held segments whose ends lie on one point.
    std::vector<CSegment*> ZeroLength() {
        std::vector<CSegment*> found;
        for (CSegment* s : m_maybeZero) {
            // Only a held segment is alive to be looked at.
            if (m_segments.count(s) == 0) continue;
            if (s->GetEndPosition(0) == s->GetEndPosition(1)) found.push_back(s);
        }
        // A segment that has length keeps it until it is reshaped again.
        std::vector<CSegment*> ordered = Held(m_segments, found);
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
        m_maybeZero = ordered;
        return ordered;
    }

private:
    template <class T>
    static std::vector<T*> Held(const std::unordered_map<T*, uint64_t>& held,
                                const std::vector<T*>& found) {
        std::vector<std::pair<uint64_t, T*>> keyed;
        for (T* e : found) {
            const auto it = held.find(e);
            if (it != held.end()) keyed.emplace_back(it->second, e);
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T*> out;
        out.reserve(keyed.size());
        for (const auto& k : keyed) out.push_back(k.second);
        return out;
    }
    static std::map<const CCktDoc*, RelaySets*>& Registry() {
        static std::map<const CCktDoc*, RelaySets*> open;
        return open;
    }

    CCktDoc& m_doc;
    WiringIndex& m_index;
    uint64_t m_next = 0;
    std::unordered_map<CSegment*, uint64_t> m_segments;
    std::unordered_map<CVertex*, uint64_t> m_vertices;
    std::vector<CSegment*> m_maybeZero;
};

// The working sets as AddWire and ConnectAtPoint use them: the document's
// plain sets, or a relay's when one is open.
class WorkSets {
public:
    explicit WorkSets(CCktDoc& doc)
        : m_relay(RelaySets::For(&doc)),
          m_segments(doc.GetSegmentWorkSet()),
          m_vertices(doc.GetVertexWorkSet()) {}

    std::vector<CSegment*> SegmentsNear(const CRect& box) {
        if (m_relay != nullptr) return m_relay->SegmentsNear(box);
        std::vector<CSegment*> out;
        for (CSegment* s : m_segments)
            if (Touches(SegmentBox(s, 4), box)) out.push_back(s);
        return out;
    }
    std::vector<CVertex*> VerticesIn(const CRect& box) {
        if (m_relay != nullptr) return m_relay->VerticesIn(box);
        std::vector<CVertex*> out;
        for (CVertex* v : m_vertices)
            if (BoxContains(box, v->GetPosition())) out.push_back(v);
        return out;
    }
    std::vector<CSegment*> ZeroLength() {
        if (m_relay != nullptr) return m_relay->ZeroLength();
        std::vector<CSegment*> out;
        for (CSegment* s : m_segments)
            if (s->GetEndPosition(0) == s->GetEndPosition(1)) out.push_back(s);
        return out;
    }
    void Add(CSegment* s) {
        if (m_relay == nullptr) {
            m_segments.push_back(s);
            return;
        }
        m_relay->Add(s);
        m_relay->Reshaped(s);
    }
    void Add(CVertex* v) {
        if (m_relay != nullptr)
            m_relay->Add(v);
        else
            m_vertices.push_back(v);
    }
    void Remember(CVertex* v) {
        if (m_relay != nullptr)
            m_relay->Add(v);
        else
            ::Remember(m_vertices, v);
    }
    void Forget(CSegment* s) {
        if (m_relay != nullptr)
            m_relay->Forget(s);
        else
            ::Forget(m_segments, s);
    }
    void Forget(CVertex* v) {
        if (m_relay != nullptr)
            m_relay->Forget(v);
        else
            ::Forget(m_vertices, v);
    }
    void Reshaped(CSegment* s) {
        if (m_relay != nullptr) m_relay->Reshaped(s);
    }

private:
    RelaySets* m_relay;
    std::vector<CSegment*>& m_segments;
    std::vector<CVertex*>& m_vertices;
};

}  // namespace

// ---- working sets ---------------------------------------------------------------------

void CCktDoc::CollectSegmentsInRect(const CRect& rect) {
    m_segmentWorkSet.clear();
    if (WiringIndex* index = WiringIndex::For(this)) {
        index->SegmentsTouching(rect, 4, m_segmentWorkSet);
        return;
    }
    for (CElementInList* e : m_segments) {
        auto* s = static_cast<CSegment*>(e);
        if (s != nullptr && Touches(SegmentBox(s, 4), rect)) m_segmentWorkSet.push_back(s);
    }
}

void CCktDoc::CollectVerticesInRect(const CRect& rect) {
    m_vertexWorkSet.clear();
    NoteVertexWorkSetArea(*this, rect);
    if (WiringIndex* index = WiringIndex::For(this)) {
        index->VerticesIn(rect, m_vertexWorkSet);
        return;
    }
    for (CElementInList* e : m_vertices) {
        auto* v = static_cast<CVertex*>(e);
        if (v != nullptr && v->x >= rect.left && v->x < rect.right && v->y >= rect.top &&
            v->y < rect.bottom)
            m_vertexWorkSet.push_back(v);
    }
}

void CCktDoc::DeleteWorkingSets() {
    ForgetVertexWorkSetArea(*this);
    m_segmentWorkSet.clear();
    m_vertexWorkSet.clear();
}

CVertex* CCktDoc::FindVertexAt(CPoint p) const {
    if (const WiringIndex* index = WiringIndex::For(this)) return index->FirstVertexAt(p);
    for (CElementInList* e : m_vertices) {
        auto* v = static_cast<CVertex*>(e);
        if (v != nullptr && v->x == p.x && v->y == p.y) return v;
    }
    return nullptr;
}

// ---- laying a wire --------------------------------------------------------------------

namespace {

// The first vertex in list order at the point: from the working set where it
// is known to hold every vertex, else from the document.
CVertex* FirstVertexNear(CCktDoc& doc, CPoint p) {
    if (WiringIndex::For(&doc) == nullptr && VertexWorkSetCovers(doc, p)) {
        CVertex* first = nullptr;
        for (CVertex* v : doc.GetVertexWorkSet())
            if (v != nullptr && v->GetPosition() == p &&
                (first == nullptr || v->GetIndex() < first->GetIndex()))
                first = v;
        return first;
    }
    return doc.FindVertexAt(p);
}

}  // namespace

bool CCktView::NetNamesDiffer(CVertex* start) {
    if (start == nullptr) return false;
    std::map<std::string, CVertex*> seen;
    std::vector<CVertex*> stack{start};
    seen[std::to_string(start->GetIndex())] = start;
    std::vector<CVertex*> net;
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        net.push_back(v);
        for (CSegment* s : v->GetSegments()) {
            CVertex* far = SegmentOtherEnd(v, s);
            if (far == nullptr) continue;
            if (seen.emplace(std::to_string(far->GetIndex()), far).second) stack.push_back(far);
        }
    }
    struct Run {
        CPartBase* part;
        int first;
        int count;
    };
    std::vector<Run> runs;
    for (CVertex* v : net) {
        for (int i = 0; i < v->GetPinRefs().GetSize(); ++i) {
            CExtPin* pin = v->ResolvePinRef(v->GetPinRefs()[i]);
            if (pin == nullptr || pin->GetPart() == nullptr) continue;
            runs.push_back({pin->GetPart(), pin->firstIntPin, pin->width});
        }
    }
    if (runs.empty()) return false;
    for (const Run& r : runs)
        if (r.count != runs.front().count) return false;
    for (int k = 0; k < runs.front().count; ++k) {
        const std::string* name = nullptr;
        for (const Run& r : runs) {
            CIntPin* pin = r.part->GetIntPin(r.first + k);
            if (pin == nullptr || pin->nodeName.empty()) continue;
            if (name == nullptr)
                name = &pin->nodeName;
            else if (!EqualsNoCase(*name, pin->nodeName))
                return true;
        }
    }
    return false;
}

bool CCktView::AddWire(DrawContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draw) {
    return AddWire(dc, x1, y1, x2, y2, draw, nullptr);
}

bool CCktView::AddWire(DrawContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draw,
                       const OwnNet* own) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2 && y1 == y2) {
        ConnectAtPoint(dc, x1, y1);
        return false;
    }
    const CPoint p1(x1, y1), p2(x2, y2);
    WiringIndex* index = WiringIndex::For(doc);
    CRect box;
    SetNormalizedRect(x1, y1, x2, y2, box);
    box.InflateRect(4, 4);
    WorkSets sets(*doc);
    // What the wire may not join: wiring of another net, but where the
    // user dropped the wire's moving end.
    const auto otherNet = [own](const CVertex* v) {
        return own != nullptr && own->nets->Of(v) != own->net;
    };
    const auto foreign = [&](const CVertex* v, CPoint at) {
        return otherNet(v) && at != own->dropped;
    };

    std::vector<std::pair<CSegment*, int>> ends;
    std::vector<CSegment*> absorbed;
    std::vector<CVertex*> points;
    for (CSegment* s : sets.SegmentsNear(box)) {
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (SegmentsOnOneLine(a, b, p1, p2)) {
            if (otherNet(s->GetEnd(0))) continue;
            absorbed.push_back(s);
            for (int e = 0; e < 2; ++e) {
                CVertex* v = s->GetEnd(e);
                if (v != nullptr && !BoxContains(box, v->GetPosition())) Remember(points, v);
            }
        } else if (IsInsideSegment(p1, a, b)) {
            if (!foreign(s->GetEnd(0), p1)) ends.push_back({s, 1});
        } else if (IsInsideSegment(p2, a, b)) {
            if (!foreign(s->GetEnd(0), p2)) ends.push_back({s, 2});
        }
    }
    for (CVertex* v : sets.VerticesIn(box))
        if (IsOnSegment(v->GetPosition(), p1, p2) && !foreign(v, v->GetPosition()))
            Remember(points, v);

    CVertex* endVertex[2] = {nullptr, nullptr};
    for (int e = 0; e < 2; ++e) {
        const CPoint p = e == 0 ? p1 : p2;
        CVertex* v = FirstVertexNear(*doc, p);
        if (v != nullptr && foreign(v, p)) {
            for (CVertex* mine : sets.VerticesIn(CRect(p.x, p.y, p.x, p.y)))
                if (!foreign(mine, p)) {
                    v = mine;
                    break;
                }
        }
        if (v == nullptr) {
            doc->AddVertexAt(p.x, p.y, v, true, -1);
            if (index != nullptr) index->NoteVertex(v);
            sets.Add(v);
            Remember(points, v);
        }
        if (v->GetDocument() == nullptr) v->SetDocument(doc);
        endVertex[e] = v;
    }

    for (auto [s, code] : ends) {
        CVertex* v = endVertex[code - 1];
        CSegment* piece = nullptr;
        doc->CreateSegment(piece, s->GetEnd(1), v, true, -1);
        if (index != nullptr) index->NoteSegment(piece);
        sets.Add(piece);
        ReattachSegmentEnds(s, s->GetEnd(0), v);
        sets.Reshaped(s);
        DrawOrInvalidate(*this, dc, doc, v, draw);
    }

    std::stable_sort(points.begin(), points.end(), [](const CVertex* a, const CVertex* b) {
        return a->x != b->x ? a->x < b->x : a->y < b->y;
    });
    for (CSegment* s : absorbed) {
        ElementHold<CSegment> hold(s);
        s->Invalidate(this, &dc, 0, 0);
        doc->DetachSegment(s, true);
        doc->RemoveSegment(s, true);
        sets.Forget(s);
    }
    for (size_t i = 1; i + 1 < points.size();) {
        CVertex* v = points[i];
        if (v->GetPinRefs().IsEmpty() && v->GetSegmentCount() == 0) {
            sets.Forget(v);
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            doc->RemoveVertex(v, true);
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        CSegment* s = nullptr;
        doc->CreateSegment(s, points[i], points[i + 1], true, -1);
        if (index != nullptr) index->NoteSegment(s);
        if (draw) s->DrawWithEnds(&dc, doc, 0, 0);
        s->InvalidateWithEnds(this, &dc, 0, 0);
        sets.Add(s);
    }
    return !points.empty() && NetNamesDiffer(points.front());
}

void CCktView::ConnectAtPoint(DrawContext& dc, int32_t x, int32_t y) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const CPoint p(x, y);
    WiringIndex* index = WiringIndex::For(doc);
    WorkSets sets(*doc);
    const CRect at(p.x, p.y, p.x, p.y);
    std::vector<CSegment*> across;
    for (CSegment* s : sets.SegmentsNear(at))
        if (IsInsideSegment(p, s->GetEndPosition(0), s->GetEndPosition(1))) across.push_back(s);
    // A zero-length segment elsewhere that is all that joins a pin's vertex
    // (or a wire) to the wiring on the same spot stays: taking it away
    // would part them, and nothing here joins that spot again.
    const auto holds = [](const CVertex* v) {
        return v != nullptr && (!v->GetPinRefs().IsEmpty() || v->GetSegmentCount() > 1);
    };
    std::vector<CSegment*> zero = sets.ZeroLength();
    zero.erase(std::remove_if(zero.begin(), zero.end(),
                              [&](const CSegment* s) {
                                  return s->GetEndPosition(0) != p &&
                                         s->GetEnd(0) != s->GetEnd(1) && holds(s->GetEnd(0)) &&
                                         holds(s->GetEnd(1));
                              }),
               zero.end());
    const std::vector<CVertex*> here = sets.VerticesIn(at);

    CVertex* m = nullptr;
    if (!here.empty()) {
        m = here.front();
        if (m->GetDocument() == nullptr) m->SetDocument(doc);
        for (CSegment* s : zero) {
            ElementHold<CSegment> hold(s);
            doc->DetachSegment(s, true);
            doc->RemoveSegment(s, true);
            sets.Forget(s);
        }
        for (size_t i = 1; i < here.size(); ++i) {
            CVertex* other = here[i];
            ElementHold<CVertex> hold(other);
            for (int k = other->GetSegmentCount() - 1; k >= 0; --k) {
                CSegment* s = other->GetSegment(k);
                CVertex* e0 = s->GetEnd(0) == other ? m : s->GetEnd(0);
                CVertex* e1 = s->GetEnd(1) == other ? m : s->GetEnd(1);
                ReattachSegmentEnds(s, e0, e1);
                if (index != nullptr) index->NoteSegment(s);
                sets.Reshaped(s);
            }
            for (int k = other->GetPinRefs().GetSize() - 1; k >= 0; --k) {
                const PinRef ref = other->GetPinRefs()[k];
                CExtPin* pin = other->ResolvePinRef(ref);
                m->AddPinRef(ref.partIndex, ref.group, ref.pinIndex, true);
                if (pin != nullptr) pin->AttachToVertex(m, true);
            }
        }
        if (here.size() == 1 && !m->GetPinRefs().IsEmpty()) {
            if (CExtPin* pin = m->ResolvePinRef(m->GetPinRefs()[0]))
                if (pin->GetVertex() != m) pin->AttachToVertex(m, true);
        }
        for (size_t i = 1; i < here.size(); ++i) {
            CVertex* other = here[i];
            sets.Forget(other);
            ElementHold<CVertex> hold(other);
            while (!other->GetPinRefs().IsEmpty()) other->RemovePinRefAt(0, true);
            doc->RemoveVertex(other, true);
        }
        // The vertices on the spot are one now, which may show a junction
        // dot where none of them did.
        if (here.size() > 1) m->Invalidate(this, &dc, 0, 0);
    } else {
        doc->AddVertexAt(x, y, m, true, -1);
        if (index != nullptr) index->NoteVertex(m);
        sets.Add(m);
    }

    for (CSegment* s : across) {
        CSegment* piece = nullptr;
        doc->CreateSegment(piece, s->GetEnd(1), m, true, -1);
        if (index != nullptr) index->NoteSegment(piece);
        sets.Add(piece);
        ReattachSegmentEnds(s, s->GetEnd(0), m);
        sets.Reshaped(s);
        m->Invalidate(this, &dc, 0, 0);
    }

    const LifeWatch alive = m->GetLifeToken().Watch();
    if (m->GetSegmentCount() == 2 && m->GetPinRefs().IsEmpty()) {
        CSegment* first = m->GetSegment(0);
        CSegment* second = m->GetSegment(1);
        CVertex* f0 = SegmentOtherEnd(m, first);
        CVertex* f1 = SegmentOtherEnd(m, second);
        if (f0 != nullptr && f1 != nullptr &&
            IsInsideSegment(p, f0->GetPosition(), f1->GetPosition())) {
            sets.Forget(second);
            sets.Remember(f0);
            sets.Remember(f1);
            // The far end stays in the set: a later join there must find it,
            // or a second vertex would be made on top of it.
            sets.Forget(m);
            first->Invalidate(this, &dc, 0, 0);
            second->Invalidate(this, &dc, 0, 0);
            doc->MergeSegments(first, second, m);
            if (index != nullptr) index->NoteSegment(first);
            sets.Reshaped(first);
        }
    }
    if (!alive.expired() && m->GetPinRefs().IsEmpty() && m->GetSegmentCount() == 0 &&
        doc->GetVertices().GetElement(m->GetIndex()) == m) {
        sets.Forget(m);
        doc->RemoveVertex(m, true);
    }
}

void CCktView::ConnectSelection(DrawContext&, std::vector<CSegmentSnapshot>& runs, int kind) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Deselecting and deleting invalidate through surfaces of their own,
    // which ends the one handed in; each step takes a fresh one.
    std::unique_ptr<RecordingDrawContext> spare;
    auto fresh = [&]() -> DrawContext& {
        if (DrawContext* live = GetDrawContext()) return *live;
        const CSize client = GetWindow() != nullptr ? GetWindow()->GetClientSize() : CSize(1, 1);
        spare = std::make_unique<RecordingDrawContext>(CSize(client.cx, client.cy));
        OnPrepareDC(*spare);
        return *spare;
    };
    const CRect r = SelectionBounds(runs);
    // Where the selection's wiring drew before it is laid again; what is
    // laid asks for its own pixels.
    const CRect drawn = SelectedWiringDrawn(runs);
    // A wire the drag stretched (one end moved, the other stayed) is laid
    // for the user: it keeps to the net it was on.
    WiringNets nets;
    std::vector<std::optional<OwnNet>> owners(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        CSegment* s = runs[i].segment;
        if (s == nullptr || s->IsSelected() || s->GetEnd(0) == nullptr || s->GetEnd(1) == nullptr ||
            s->GetEnd(0)->IsSelected() == s->GetEnd(1)->IsSelected())
            continue;
        owners[i] = OwnNet{&nets, nets.Label(s->GetEnd(0)), CPoint(runs[i].x1, runs[i].y1)};
    }
    DeselectWiring();
    if (kind == 2 || kind == 6) {
        for (CSegmentSnapshot& run : runs) {
            if (run.segment != nullptr) doc->DeleteSegment(0, run.segment, true);
            run.segment = nullptr;
        }
    }
    DrawContext* dcp = &fresh();
    // Every wire below is laid through the index, and every pin and wire
    // asks the working sets by position: the relay costs what the
    // selection touches, not what lies under its bounds once per pin.
    WiringIndexScope indexed(*doc);
    doc->CollectVerticesInRect(r);
    doc->CollectSegmentsInRect(r);
    std::optional<RelaySets> relay;
    WiringIndex* index = WiringIndex::For(doc);
    if (index != nullptr && RelaySets::For(doc) == nullptr) relay.emplace(*doc, *index);
    InvalidateDeviceRect(drawn, true);
    for (CElementInList* e : doc->GetSelectedParts()) {
        auto* part = dynamic_cast<CPartBase*>(e);
        if (part == nullptr) continue;
        std::vector<CPoint> loose;
        CExtPins* pins = part->GetExtPins();
        for (int group = 0; group < 2 && pins != nullptr; ++group) {
            for (CElementInList* pe : pins->Group(group)) {
                auto* pin = static_cast<CExtPin*>(pe);
                CVertex* v = pin != nullptr ? pin->GetVertex() : nullptr;
                if (v != nullptr && !v->GetPinRefs().IsEmpty() && v->GetSegmentCount() == 0)
                    loose.push_back(v->GetPosition());
            }
        }
        for (CPoint p : loose) ConnectAtPoint(*dcp, p.x, p.y);
    }
    DeselectParts();
    dcp = &fresh();
    for (size_t i = 0; i < runs.size(); ++i)
        AddWire(*dcp, runs[i].x1, runs[i].y1, runs[i].x2, runs[i].y2, false,
                owners[i] ? &*owners[i] : nullptr);
    relay.reset();
    doc->DeleteWorkingSets();
    // The nets are built again from the wiring as it now lies.
    doc->wiringOutOfDate = true;
}
