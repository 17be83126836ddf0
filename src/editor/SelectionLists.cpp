// The selection lists of the circuit document, the selection's bounds and
// invalidation in the view, and the end of every edit.
#include <algorithm>
#include <climits>
#include <vector>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PartBase.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/TextField.h"

// ---- document operations ------------------------------------------------------------

void CCktDoc::SelectVertex(CVertex* vertex) {
    // Null is ignored here, as in SelectPart and SelectText, so callers need no check of their
    // own.
    if (vertex == nullptr) return;
    int slot = 0;
    m_selectedVertices.AddElement(vertex, slot);
    vertex->SetSelected(true);
    // The list entry holds one reference to the vertex. DeselectVertex, ReleaseSelectionList and
    // DeselectWiring give it back, so new code that drops an entry has to call Release as well.
    vertex->AddRef();
}

// Parts are listed without taking a reference. DeselectParts therefore releases none, and
// ReleaseSelectionList, which calls Release on its entries, does not fit this list.
void CCktDoc::SelectPart(CElementInList* part) {
    if (part == nullptr) return;
    int slot = 0;
    m_selectedParts.AddElement(part, slot);
    if (auto* p = dynamic_cast<CPart*>(part)) {
        p->SetSelected(true);
    } else {
        part->SetSelected(true);
    }
}

// As with parts, no reference is taken. DeselectWiring, which empties this list too, drops none.
void CCktDoc::SelectText(CLetter* letter) {
    if (letter == nullptr) return;
    int slot = 0;
    m_selectedTexts.AddElement(letter, slot);
    letter->SetSelected(true);
}

// Selects the nets the wire's pins hang on, going depth first through segments and vertices from
// the vertex behind each pin. The selected flag doubles as the visited mark: loops end, and two
// pins on one net cost one walk. It also means that a vertex selected beforehand is not entered,
// so nothing is reached through it.
void CCktDoc::SelectWireNets(CWire* wire) {
    if (wire == nullptr) return;
    // The walk keeps its own stack: a net may hold hundreds of thousands of
    // segments. Visiting order is that of the recursive walk.
    struct Frame {
        CVertex* vertex;
        size_t next;
    };
    std::vector<Frame> stack;
    // The vertex is marked before it is pushed, so it gets on the stack at most once.
    auto enter = [&](CVertex* v) {
        if (v == nullptr || v->IsSelected()) return;
        SelectVertex(v);
        stack.push_back({v, 0});
    };
    for (int i = 0; i < wire->GetPinCount(); ++i) {
        CIntPin* pin = wire->GetPin(i);
        if (pin == nullptr || pin->GetPart() == nullptr) continue;
        CExtPin* ext = pin->GetPart()->GetExtPin(pin->extPinIndex);
        if (ext == nullptr || ext->GetVertex() == nullptr) continue;
        enter(ext->GetVertex());
        // For a net A-B-C entered at A: A-B is selected and B pushed, B skips the segment it came
        // by and goes on to C, C finds nothing new and is popped, then B and A follow.
        while (!stack.empty()) {
            Frame& top = stack.back();
            const auto& segments = top.vertex->GetSegments();
            if (top.next >= segments.size()) {
                stack.pop_back();
                continue;
            }
            // The position moves on before the walk descends, so coming back to this vertex
            // resumes at its following segment.
            CSegment* segment = segments.at(top.next++);
            if (segment == nullptr || segment->IsSelected()) continue;
            SelectSegment(segment);
            // The far end is worked out before enter is called, because enter may push and move
            // the stack's storage. The reference top must not be used after that call.
            CVertex* far =
                segment->GetEnd(0) == top.vertex ? segment->GetEnd(1) : segment->GetEnd(0);
            enter(far);
        }
    }
}

// Texts are left out of the question, and a circuit without segments, vertices and parts counts as
// fully selected.
bool CCktDoc::IsEverythingSelected() const {
    for (const CMyObArray* list : {&m_segments, &m_vertices, &m_parts}) {
        for (CElementInList* e : *list)
            if (e != nullptr && !e->IsSelected()) return false;
    }
    return true;
}

// Empties a list whose entries hold references, such as the selected vertices. The flag is cleared
// first, since Release may give up the last reference and the element with it.
void CCktDoc::ReleaseSelectionList(CMyObArray& list) {
    for (CElementInList* e : list) {
        if (e == nullptr) continue;
        e->SetSelected(false);
        e->Release();
    }
    list.RemoveAll();
    list.ResetCounters();
}

void CCktDoc::DeselectVertex(CVertex* vertex) {
    const int slot = m_selectedVertices.FindElement(vertex);
    // A null vertex and one that is not in the list end in the same message, with no flag or
    // reference changed.
    if (vertex == nullptr || slot < 0) {
        Ui::Get().MessageBox("Can't delete vertex from selection");
        return;
    }
    vertex->SetSelected(false);
    // One slot is emptied instead of the list being closed up, which is why the loops over these
    // lists test for null. Release comes last because the vertex may not outlive it.
    m_selectedVertices.ClearSlot(slot);
    vertex->Release();
}

// Fills the segment and vertex lists again from the selected flags, in document order. The flags
// are the source here, so they must be right before the call. No reference is added or dropped,
// unlike in SelectVertex and ReleaseSelectionList, and the lists of parts and texts stay as they
// are.
void CCktDoc::RebuildSelectionLists() {
    m_selectedSegments.RemoveAll();
    m_selectedSegments.ResetCounters();
    m_selectedVertices.RemoveAll();
    m_selectedVertices.ResetCounters();
    int slot = 0;
    for (CElementInList* s : m_segments)
        if (s != nullptr && s->IsSelected()) m_selectedSegments.AddElement(s, slot);
    for (CElementInList* v : m_vertices)
        if (v != nullptr && v->IsSelected()) m_selectedVertices.AddElement(v, slot);
}

CElementInList* CCktDoc::FirstSelectedPart() const {
    for (CElementInList* p : m_selectedParts)
        if (p != nullptr) return p;
    return nullptr;
}

// Looks for a real entry in the four lists rather than at their sizes, since a list may hold empty
// slots.
bool CCktDoc::HasSelection() const {
    for (const CMyObArray* list :
         {&m_selectedSegments, &m_selectedVertices, &m_selectedTexts, &m_selectedParts})
        for (CElementInList* e : *list)
            if (e != nullptr) return true;
    return false;
}

// ---- view operations ----------------------------------------------------------------

namespace {

// Records the segment's ends as a run that starts at end 0, or at end 1 when reversed.
CSegmentSnapshot RunOf(CSegment* s, bool reversed) {
    const CPoint a = s->GetEndPosition(reversed ? 1 : 0), b = s->GetEndPosition(reversed ? 0 : 1);
    CSegmentSnapshot run;
    run.Set(a.x, a.y, b.x, b.y, s);
    return run;
}

void Extend(CRect& r, CPoint p) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
}

void Extend(CRect& r, const CRect& b) {
    Extend(r, b.TopLeft());
    Extend(r, b.BottomRight());
}

// A part's rectangle with its shown text labels, which are kept in 1/32
// grid units relative to the part.
void ExtendByPart(CRect& r, CPart& part, const CRect& full) {
    Extend(r, full);
    const CPoint at = part.GetPosition();
    for (const auto& item : part.GetAttached()) {
        auto* text = dynamic_cast<TTextField*>(item.get());
        // Attached objects other than text fields, and hidden text fields, do not widen the
        // rectangle.
        if (text == nullptr || !text->IsVisible()) continue;
        CRect b;
        text->GetBoundingRect(b);
        Extend(r, CRect(b.left / 32 + at.x, b.top / 32 + at.y, b.right / 32 + at.x,
                        b.bottom / 32 + at.y));
    }
}

void ExtendByPart(CRect& r, CElementInList* e) {
    if (auto* part = dynamic_cast<CPart*>(e)) ExtendByPart(r, *part, part->GetFullRect());
}

// Gives the box around the runs, the selected vertices and parts and, if asked, the selected
// texts, widened by 4 on each side. A lone vertex at (100, 50) gives (96, 46, 104, 54).
CRect Bounds(CCktDoc& doc, const std::vector<CSegmentSnapshot>& runs, bool withText) {
    // Starts inside out, with left and top large and right and bottom at -1, so that the first
    // point pulls the edges to itself.
    CRect r(1000000, 1000000, -1, -1);
    bool any = false;
    for (const CSegmentSnapshot& run : runs) {
        Extend(r, CPoint(run.x1, run.y1));
        Extend(r, CPoint(run.x2, run.y2));
        any = true;
    }
    for (CElementInList* v : doc.GetSelectedVertices()) {
        if (v == nullptr) continue;
        Extend(r, static_cast<CVertex*>(v)->GetPosition());
        any = true;
    }
    for (CElementInList* p : doc.GetSelectedParts()) {
        if (p == nullptr) continue;
        ExtendByPart(r, p);
        any = true;
    }
    if (withText) {
        for (CElementInList* t : doc.GetSelectedTexts()) {
            if (t == nullptr) continue;
            Extend(r, static_cast<CLetter*>(t)->rect);
            any = true;
        }
    }
    // With nothing to enclose, the starting values must not get out. The zero rectangle becomes
    // (-4, -4, 4, 4), the same answer SelectionBounds gives without a document.
    if (!any) r = CRect(0, 0, 0, 0);
    r.InflateRect(4, 4);
    return r;
}

}  // namespace

// Appends the selected segments and then the unselected ones that hang on a selected vertex, which
// are the wires an edit of the selection affects. Selected segments are skipped in the second
// pass, so they are not added twice. The vector is not emptied first.
void CCktView::CollectWireRuns(std::vector<CSegmentSnapshot>& runs) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CollectSelectedSegments(runs);
    for (CElementInList* e : doc->GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr || s->IsSelected()) continue;
        CVertex* a = s->GetEnd(0);
        CVertex* b = s->GetEnd(1);
        // A missing end counts as not selected.
        const bool as = a != nullptr && a->IsSelected(), bs = b != nullptr && b->IsSelected();
        if (!as && !bs) continue;
        // From the selected end; of two selected ends, the later vertex.
        bool fromSecond = bs && (!as || b->GetIndex() > a->GetIndex());
        // With both ends selected, index 3 at end 0 and index 7 at end 1, the run starts at end 1.
        // With just end 0 selected it starts at end 0, whatever the indices are.
        runs.push_back(RunOf(s, fromSecond));
    }
}

void CCktView::CollectSelectedSegments(std::vector<CSegmentSnapshot>& runs) const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    for (CElementInList* e : doc->GetSelectedSegments())
        if (e != nullptr) runs.push_back(RunOf(static_cast<CSegment*>(e), false));
}

// The caller supplies the runs, usually from one of the two collecting methods above, so the
// bounds can cover the attached wires or just the selected segments.
CRect CCktView::SelectionBounds(const std::vector<CSegmentSnapshot>& runs) const {
    CCktDoc* doc = GetDocument();
    return doc != nullptr ? Bounds(*doc, runs, true) : CRect(-4, -4, 4, 4);
}

// Leaves out the selected text objects only. The visible labels of selected parts still count,
// since they come in with the part.
CRect CCktView::SelectionBoundsWithoutText(const std::vector<CSegmentSnapshot>& runs) const {
    CCktDoc* doc = GetDocument();
    return doc != nullptr ? Bounds(*doc, runs, false) : CRect(-4, -4, 4, 4);
}

namespace {

// Encloses either the whole circuit or the selection, without the margin that Bounds adds.
// Segments are not visited; the wiring counts through its vertices. An empty partRect means the
// part's full rectangle, and a part's visible labels are added in both cases.
CRect Extent(CCktDoc* doc, bool wholeCircuit, const std::function<CRect(CPart&)>& partRect) {
    CRect r(INT_MAX, INT_MAX, -1, -1);
    if (doc == nullptr) return CRect(0, 0, 1, 1);
    auto vertices = wholeCircuit ? &doc->GetVertices() : &doc->GetSelectedVertices();
    auto parts = wholeCircuit ? &doc->GetParts() : &doc->GetSelectedParts();
    auto texts = wholeCircuit ? &doc->GetLetters() : &doc->GetSelectedTexts();
    for (CElementInList* v : *vertices)
        if (v != nullptr) Extend(r, static_cast<CVertex*>(v)->GetPosition());
    for (CElementInList* p : *parts) {
        if (auto* part = dynamic_cast<CPart*>(p))
            ExtendByPart(r, *part, partRect ? partRect(*part) : part->GetFullRect());
    }
    for (CElementInList* t : *texts)
        if (t != nullptr) Extend(r, static_cast<CLetter*>(t)->rect);
    // Right still left of left means that nothing was found. The answer is then a rectangle of
    // size one rather than an empty or inverted one.
    if (r.right < r.left) return CRect(0, 0, 1, 1);
    return r;
}

}  // namespace

CRect CCktView::SelectionExtent(bool wholeCircuit) const {
    return Extent(GetDocument(), wholeCircuit, nullptr);
}

CRect CCktView::CircuitExtent(const std::function<CRect(CPart&)>& partRect) const {
    return Extent(GetDocument(), true, partRect);
}

// Joins the device rectangles of what the runs and the selected vertices cover on screen. A run's
// pen width is taken from its segment, or is 0 when it has none.
CRect CCktView::SelectedWiringDrawn(const std::vector<CSegmentSnapshot>& runs) {
    CRect device;
    for (const CSegmentSnapshot& run : runs) {
        CRect bounds;
        // Runs may go right to left or upwards, as CollectWireRuns turns them round, so the
        // corners have to be put in order first.
        SetNormalizedRect(run.x1, run.y1, run.x2, run.y2, bounds);
        const int32_t pen = run.segment != nullptr ? run.segment->DrawnPenWidth() : 0;
        device.UnionRect(device, DrawnDeviceRect(bounds, pen));
    }
    if (CCktDoc* doc = GetDocument())
        for (CElementInList* e : doc->GetSelectedVertices())
            if (auto* v = static_cast<CVertex*>(e))
                device.UnionRect(device, DrawnDeviceRect(v->DrawnBounds(), 0));
    return device;
}

// Marks the area of the selection and its attached wires for repainting. It reads the selection
// lists, so it has to run before they are emptied, as ClearSelection does.
void CCktView::InvalidateSelectionBounds(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    std::vector<CSegmentSnapshot> runs;
    CollectWireRuns(runs);
    if (runs.empty() && !doc->HasSelection()) return;
    InvalidateDeviceRect(SelectedWiringDrawn(runs), true);
    // Text first: a part asks the window for a surface of its own, which
    // may end the one `dc` stands for.
    for (CElementInList* t : doc->GetSelectedTexts())
        if (t != nullptr) t->Invalidate(this, &dc, 0, 0);
    for (CElementInList* p : doc->GetSelectedParts())
        if (auto* part = dynamic_cast<CPart*>(p)) part->InvalidateInView(0);
}

void CCktView::DrawSelection(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Sets plain copying explicitly, so the drawing does not depend on the mode the context was
    // left in.
    dc.SetROP2(RasterOp::CopyPen);
    const int mark = m_bRubberShown != 0 ? 3 : 0;
    // The order is also the stacking order: parts are drawn over wiring, and texts over both.
    for (CMyObArray* list : {&doc->GetSelectedSegments(), &doc->GetSelectedVertices(),
                             &doc->GetSelectedParts(), &doc->GetSelectedTexts()})
        for (CElementInList* e : *list)
            if (e != nullptr) e->Draw(&dc, doc, doc->editorState, mark);
}

// Empties the lists of segments, vertices and also texts; the selected parts are left to
// DeselectParts.
void CCktView::DeselectWiring() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    DrawContext* dc = GetDrawContext();
    for (CMyObArray* list : {&doc->GetSelectedSegments(), &doc->GetSelectedVertices()}) {
        for (CElementInList* e : *list) {
            if (e == nullptr) continue;
            // The element is invalidated while still flagged as selected and before Release, after
            // which it may be gone.
            e->Invalidate(this, dc, 0, 0);
            e->SetSelected(false);
            e->Release();
        }
        list->RemoveAll();
        list->ResetCounters();
    }
    for (CElementInList* t : doc->GetSelectedTexts()) {
        if (t == nullptr) continue;
        t->Invalidate(this, dc, 1, 0);
        // No Release here, because SelectText took no reference.
        t->SetSelected(false);
    }
    doc->GetSelectedTexts().RemoveAll();
    doc->GetSelectedTexts().ResetCounters();
}

// Each part is invalidated and unflagged but not released, matching SelectPart.
void CCktView::DeselectParts() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    for (CElementInList* e : doc->GetSelectedParts()) {
        if (e == nullptr) continue;
        if (auto* part = dynamic_cast<CPart*>(e)) {
            part->InvalidateInView(0);
            part->SetSelected(false);
        } else {
            e->SetSelected(false);
        }
    }
    doc->GetSelectedParts().RemoveAll();
    doc->GetSelectedParts().ResetCounters();
}

void CCktView::ClearSelection() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    bool any = false;
    for (CMyObArray* list : {&doc->GetSelectedSegments(), &doc->GetSelectedVertices(),
                             &doc->GetSelectedTexts(), &doc->GetSelectedParts()})
        any |= !list->IsEmpty();
    if (!any) return;
    // The attached wires are found through the selected vertices, so this must come before the two
    // calls that empty the lists.
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
    DeselectWiring();
    DeselectParts();
}

// Ends the current edit: withdraws what still floats, connects or clears the selection, drops the
// scratch objects and resets the editing state. The result is false only when refreshing the
// digital simulation fails; by then the rest has been done.
bool CCktView::EndEditUpdate(bool argument) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return true;
    // A part still following the mouse has neither its name nor its pins'
    // vertices, and a paste that floats is not yet joined where it lands:
    // whatever ends the edit here (a save, a run, another placement or
    // paste) withdraws them as Esc does rather than leave them half placed.
    // A device handed over from the trees (state 9) is not in the circuit
    // yet, and its own placement passes here.
    if (doc->editorState == 5 || (doc->editorState == 3 && m_bPasting != 0)) WithdrawFloating();
    DrawContext* dc = GetDrawContext();
    const bool wiringOrParts = !doc->GetSelectedVertices().IsEmpty() ||
                               !doc->GetSelectedSegments().IsEmpty() ||
                               !doc->GetSelectedParts().IsEmpty();
    if (wiringOrParts && doc->HasSelection()) {
        std::vector<CSegmentSnapshot> runs;
        CollectWireRuns(runs);
        if (doc->connectPending && dc != nullptr) {
            // The runs were collected while the selection was intact, and selectionKind is read
            // here before it is reset below.
            ConnectSelection(*dc, runs, doc->selectionKind);
            doc->SetModifiedFlag(true);
            doc->wiringChanged = true;
        } else if (doc->connectPending) {
            // Without a context nothing can be joined, but the edit did take place: the document
            // is still marked as modified and its wiring as changed.
            ClearSelection();
            doc->SetModifiedFlag(true);
            doc->wiringChanged = true;
        } else {
            ClearSelection();
        }
    } else {
        ClearSelection();
    }
    for (CMyObArray* list :
         {&doc->GetScratchTexts(), &doc->GetScratchObjects(0), &doc->GetScratchObjects(1)}) {
        list->ReleaseAll();
        list->RemoveAll();
        list->ResetCounters();
    }
    // These resets follow the branches above because those read connectPending and selectionKind.
    // wiringChanged is not reset here.
    doc->editorState = 4;
    doc->selectionKind = 4;
    doc->connectPending = false;
    doc->pasteMark = false;
    doc->netsChanged = false;
    const bool display =
        doc->m_showVoltageText != 0 || doc->m_showCurrents != 0 || doc->m_showPower != 0;
    // The refresh is needed just when the wiring changed and voltages, currents or power are on
    // display. The flag may have been set before this call, as ReplacePartSymbol does.
    if (doc->wiringChanged && display) {
        if (!doc->RefreshDigitalSim(argument, true)) return false;
    }
    return true;
}

bool CCktView::UpdateWires(bool warn) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return true;
    const bool result = doc->UpdateWires(warn, true, false);
    // Voltage text calls for a full repaint in whatever mode the circuit is; currents and power do
    // so in circuit mode 1. The result of the wire update is returned unchanged.
    if (doc->m_showVoltageText != 0 ||
        ((doc->m_showCurrents != 0 || doc->m_showPower != 0) && doc->GetCircuitMode() == 1))
        InvalidateAll();
    return result;
}
