// Selecting a whole wire or node from a selected vertex, and giving every
// pin of a net a new node name. Both walks keep their own stack: a net may
// hold more segments than the thread's stack has frames.
#include <set>
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"

namespace {

// Each inner pin of every part pin that sits on the vertex.
template <class Fn>
void ForEachInnerPin(CCktDoc& doc, CVertex& v, Fn fn) {
    // GetPinRefs is read afresh on each turn and the reference copied, so fn may be called while
    // the vertex's list is still being walked. A reference whose part, pin list or pin cannot be
    // found is skipped.
    for (int r = 0; r < v.GetPinRefs().GetSize(); ++r) {
        const PinRef ref = v.GetPinRefs()[r];
        auto* part = dynamic_cast<CPartBase*>(doc.GetParts().GetElement(ref.partIndex));
        CExtPins* pins = part != nullptr ? part->GetExtPins() : nullptr;
        if (pins == nullptr) continue;
        auto* pin = static_cast<CExtPin*>(pins->Group(0).GetElement(ref.pinIndex));
        if (pin == nullptr) continue;
        // A part pin may stand for a run of inner pins. With firstIntPin 8 and width 4, fn gets
        // inner pins 8 to 11; a width of 0 counts as one pin.
        for (int i = 0; i < std::max<int>(pin->width, 1); ++i)
            if (CIntPin* inner = part->GetIntPin(pin->firstIntPin + i)) fn(*inner);
    }
}

// A segment with both ends on v gives v itself. A vertex that is neither end gives end 0, so
// callers pass a real end.
CVertex* FarEnd(CSegment* s, CVertex* v) { return s->GetEnd(0) == v ? s->GetEnd(1) : s->GetEnd(0); }

}  // namespace

void CCktView::SelectNetFromVertex(CVertex* start) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || start == nullptr) return;
    struct Frame {
        CVertex* vertex;
        // Index of the next segment to follow, so that a vertex is resumed where it was left when
        // the walk comes back to it.
        size_t next;
    };
    std::vector<Frame> stack;
    if (!start->IsSelected()) doc->SelectVertex(start);
    stack.push_back({start, 0});
    while (!stack.empty()) {
        // This reference points into the vector. The push_back below may move the frames, so it
        // has to stay the last use of top in the turn.
        Frame& top = stack.back();
        const auto& segments = top.vertex->GetSegments();
        if (top.next >= segments.size()) {
            stack.pop_back();
            continue;
        }
        CSegment* s = segments.at(top.next++);
        // The selection itself is the visited mark. It ends the walk on a closed loop, and also
        // stops it at segments that were selected before the call.
        if (s == nullptr || s->IsSelected()) continue;
        doc->SelectSegment(s);
        CVertex* far = FarEnd(s, top.vertex);
        if (far == nullptr) continue;
        if (!far->IsSelected()) doc->SelectVertex(far);
        stack.push_back({far, 0});
    }
}

void CCktView::SelectWireOrNode(bool node) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (doc->wiringChanged) UpdateWires(false);
    CVertex* first = nullptr;
    for (CElementInList* e : doc->GetSelectedVertices())
        if (e != nullptr) {
            first = static_cast<CVertex*>(e);
            break;
        }
    if (first == nullptr) return;
    // The position is copied before EndEditUpdate and the vertex found again by hit test, so
    // nothing after that call relies on the old pointer.
    const CPoint at = first->GetPosition();
    EndEditUpdate(true);
    const int hit = HitTestVertex(at);
    if (hit < 0) return;
    auto* v = static_cast<CVertex*>(doc->GetVertices().GetAt(hit));
    SelectNetFromVertex(v);
    // For a node the selection also takes in the wires in the vertex's slots and those reached
    // through inner pins sitting on it.
    if (node) {
        for (int32_t w : v->wireSlots)
            if (auto* wire = dynamic_cast<CWire*>(doc->GetWires().GetElement(w)))
                doc->SelectWireNets(wire);
        ForEachInnerPin(*doc, *v, [doc](CIntPin& inner) {
            if (inner.GetWire() != nullptr) doc->SelectWireNets(inner.GetWire());
        });
    }
    doc->selectionKind = 3;
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
}

// The name comes by value: the walk overwrites nodeName on the pins, and a reference to one of
// those strings could change on the way.
void CCktView::RenameNet(CVertex* vertex, std::string name) {
    // Positions seen: two vertices at one point are one place of the net.
    std::set<std::pair<int32_t, int32_t>> visited;
    RenameNetFrom(visited, vertex, name);
}

void CCktView::RenameNetFrom(std::set<std::pair<int32_t, int32_t>>& visited, CVertex* start,
                             const std::string& name) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || start == nullptr) return;
    struct Frame {
        CVertex* vertex;
        size_t next;
    };
    std::vector<Frame> stack;
    // The point is marked on entry, before its segments are followed. In a square A-B-C-D the
    // segment from D back to A then finds A visited and the walk ends.
    auto enter = [&](CVertex* v) {
        visited.insert({v->x, v->y});
        ForEachInnerPin(*doc, *v, [&name](CIntPin& inner) {
            inner.nodeName = name;
            inner.userNamed = 1;
        });
        stack.push_back({v, 0});
    };
    enter(start);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto& segments = top.vertex->GetSegments();
        if (top.next >= segments.size()) {
            stack.pop_back();
            continue;
        }
        CSegment* s = segments.at(top.next++);
        CVertex* far = s != nullptr ? FarEnd(s, top.vertex) : nullptr;
        if (far == nullptr || visited.count({far->x, far->y}) != 0) continue;
        enter(far);
    }
}
