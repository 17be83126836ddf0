// Deleting the selection and taking a part's pins off the wiring; every
// removal is recorded so one undo brings the parts, devices and wires back.
#include <memory>
#include <vector>

#include "document/CktDoc.h"
#include "document/ElementHold.h"
#include "editor/CktView.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

// Calls f for the pins of group 0, then of group 1, skipping empty slots. A part without a pin
// list gets no call at all.
template <class F>
void ForEachPin(CPart* part, F&& f) {
    CExtPins* pins = part->GetExtPins();
    if (pins == nullptr) return;
    for (int g = 0; g < 2; ++g) {
        // The walk may detach pins; it works on a copy of the group.
        std::vector<CExtPin*> group;
        for (CElementInList* e : pins->Group(g))
            if (e != nullptr) group.push_back(static_cast<CExtPin*>(e));
        for (CExtPin* pin : group) f(pin);
    }
}

// Takes the reference of this pin out of its vertex and detaches the pin.
void DropPinRef(CVertex* v, CPart* part, CExtPin* pin) {
    // A vertex names its pins by the pair of part index and pin index, so both must match: for pin
    // 2 of part 3 the reference {3, 1} stays and {3, 2} goes. The loop stops after one removal,
    // because the positions behind it may have changed.
    const int partIndex = part->GetIndex();
    const int pinIndex = pin->GetPinIndex();
    for (int i = 0; i < v->GetPinRefs().GetSize(); ++i) {
        const PinRef ref = v->GetPinRefs()[i];
        if (ref.partIndex == partIndex && ref.pinIndex == pinIndex) {
            v->RemovePinRefAt(i, true);
            break;
        }
    }
    // The pin lets go of the vertex even when no matching reference was found.
    pin->DetachFromVertex(true);
}

}  // namespace

// Unlinks the package from the parts that use it, closes its gap in the list and hands the list's
// reference on: to the undo action when recording into an open group, else it is released.
void CCktDoc::RemovePartPackage(CPartPackage* package, bool record) {
    if (package == nullptr) return;
    const int slot = m_partPackages.FindElement(package);
    for (CElementInList* e : m_parts)
        if (auto* part = dynamic_cast<CPart*>(e); part != nullptr && part->GetPartPackage() == package)
            part->SetPartPackage(nullptr);
    if (slot >= 0) {
        m_partPackages.RemoveAt(slot);
        m_partPackages.SetLiveCount(m_partPackages.GetLiveCount() - 1);
        m_partPackages.SetSizeMark(m_partPackages.GetSize());
        // Elements behind the gap have moved down by one and must learn their new index. With slot
        // 1 of four removed, the former elements 2 and 3 become 1 and 2.
        for (int i = slot; i < m_partPackages.GetSize(); ++i)
            if (CElementInList* e = m_partPackages.GetAt(i)) e->SetIndex(i);
    }
    if (record && m_undoGroup != nullptr) {
        // The emptied package itself stands for its copy: its section
        // table keeps its size, and the list's reference passes to it.
        auto action = std::make_unique<CPartPackageAction>(this);
        action->inverse = 1;
        action->packageName = package->GetName();
        action->packageIndex = slot;
        action->copy = package;
        m_undoGroup->Append(std::move(action));
    } else {
        package->Release();
    }
}

// Deletes the selected segments first and the parts after them, so that the segment counts tested
// at each pin no longer include the deleted wires. Both loops walk copies of the selection. The
// selection lists themselves are emptied by DeleteSelection.
void CCktDoc::DeleteSelectionContents(DrawContext* dc, CMyObArray* partTarget, bool record) {
    (void)dc;
    std::vector<CSegment*> segments;
    for (CElementInList* e : m_selectedSegments)
        if (e != nullptr) segments.push_back(static_cast<CSegment*>(e));
    for (CSegment* s : segments) {
        // A segment that no longer sits in its own slot has already left the circuit and is not
        // deleted a second time.
        if (m_segments.GetElement(s->GetIndex()) != s) continue;
        DeleteSegment(0, s, true);
    }
    std::vector<CPart*> parts;
    for (CElementInList* e : m_selectedParts)
        if (auto* p = dynamic_cast<CPart*>(e)) parts.push_back(p);
    for (CPart* part : parts) {
        ForEachPin(part, [&](CExtPin* pin) {
            CVertex* v = pin->GetVertex();
            if (v == nullptr) return;
            // The vertex is still used after its pin is dropped and after the selection's
            // reference is released, so it is held until the callback ends.
            ElementHold<CVertex> hold(v);
            DropPinRef(v, part, pin);
            if (v->GetSegmentCount() == 0 && v->GetPinRefs().IsEmpty()) {
                // With neither wire nor pin left the vertex goes. Its selection entry is cleared
                // and that reference released first, so the selection does not keep a vertex the
                // circuit has dropped.
                const int at = m_selectedVertices.FindElement(v);
                if (at >= 0) {
                    m_selectedVertices.ClearSlot(at);
                    v->SetSelected(false);
                    v->Release();
                }
                RemoveVertex(v, true);
            } else if (v->GetSegmentCount() == 2 && v->GetPinRefs().IsEmpty()) {
                // A bare vertex between two wires in line is no longer needed. For example, wires
                // from (0,0) to (40,0) and on to (90,0) are merged into one run. Wires at an
                // angle, or with one of them selected, keep their vertex.
                CSegment* a = v->GetSegment(0);
                CSegment* b = v->GetSegment(1);
                if (!a->IsSelected() && !b->IsSelected() && SegmentsParallel(*a, *b))
                    MergeSegments(a, b, v);
            }
        });
        part->ClearPinNets();
        if (CPartPackage* package = part->GetPartPackage()) {
            package->RemovePart(part, true);
            // The part is still in m_parts at this point, so it is left out of the search by hand.
            // The package goes only when no other part refers to it.
            bool used = false;
            for (CElementInList* e : m_parts)
                if (auto* other = dynamic_cast<CPart*>(e); other != nullptr && other != part)
                    used |= other->GetPartPackage() == package;
            if (!used) RemovePartPackage(package, true);
        }
        const int slot = part->GetIndex();
        if (record && m_undoGroup != nullptr) {
            // The undo action gets a clone, made after the pins and the package have been taken
            // off and while the slot number is still known. The part itself goes to the target or
            // is released below.
            auto action = std::make_unique<CAddPartAction>(this);
            action->inverse = 1;
            action->copy = static_cast<CPart*>(part->Clone());
            action->name = part->GetInstanceName();
            action->partIndex = slot;
            m_undoGroup->Append(std::move(action));
        }
        // The slot is emptied, not removed: pin references name parts by index, so the parts
        // behind it must keep their numbers.
        if (m_parts.GetElement(slot) == part) m_parts.ClearSlot(slot);
        part->SetSelected(false);
        if (partTarget != nullptr) {
            int at = 0;
            partTarget->AddElement(part, at);
        } else {
            part->Release();
        }
    }
}

// Takes the selected texts out of the circuit, working on a copy of the selection. Each text is
// copied for undo, with its index, before its slot is cleared; the slot stays as a gap so that the
// others keep their numbers.
void CCktView::DeleteSelectedText(CMyObArray* target, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    std::vector<CLetter*> letters;
    for (CElementInList* e : doc->GetSelectedTexts())
        if (e != nullptr) letters.push_back(static_cast<CLetter*>(e));
    for (CLetter* letter : letters) {
        if (record && doc->GetUndoGroup() != nullptr) {
            auto action = std::make_unique<CAddTextAction>(doc);
            action->inverse = 1;
            action->copy = new CLetter(*letter);
            action->textIndex = letter->GetIndex();
            doc->GetUndoGroup()->Append(std::move(action));
        }
        letter->SetSelected(false);
        const int slot = letter->GetIndex();
        if (doc->GetLetters().GetElement(slot) == letter) doc->GetLetters().ClearSlot(slot);
        if (target != nullptr) {
            int at = 0;
            target->AddElement(letter, at);
        } else {
            letter->Release();
        }
    }
    doc->GetSelectedTexts().RemoveAll();
    doc->GetSelectedTexts().ResetCounters();
}

// Needs a selected part, segment or text; selected vertices alone delete nothing. Removed parts
// and texts go to the targets, and a null target means that they are released.
void CCktView::DeleteSelection(CMyObArray* partTarget, CMyObArray* textTarget) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const bool parts = !doc->GetSelectedParts().IsEmpty();
    const bool segments = !doc->GetSelectedSegments().IsEmpty();
    if (!parts && !segments && doc->GetSelectedTexts().IsEmpty()) return;
    // Deleting text alone does not touch the electrical circuit, so these flags are left as they
    // are in that case.
    if ((parts || segments) && !doc->circuitChangedSinceRun) {
        doc->circuitChangedSinceRun = true;
        doc->modelsChangedSinceRun = true;
        doc->wiringChanged = true;
        if (parts) doc->partChanged = true;
    }
    DrawContext* dc = GetDrawContext();
    // The area to redraw is taken from the selection, so this must come before the lists are
    // emptied.
    if (dc != nullptr) InvalidateSelectionBounds(*dc);
    // Vertices leave the selection before the contents go, because removing wires and pins may
    // remove them too. The segment list is released only afterwards, since DeleteSelectionContents
    // still reads it.
    doc->ReleaseSelectionList(doc->GetSelectedVertices());
    doc->DeleteSelectionContents(GetDrawContext(), partTarget, true);
    doc->GetSelectedParts().RemoveAll();
    doc->GetSelectedParts().ResetCounters();
    doc->ReleaseSelectionList(doc->GetSelectedSegments());
    if (textTarget != nullptr) {
        textTarget->RemoveAll();
        textTarget->ResetCounters();
    }
    DeleteSelectedText(textTarget, true);
    doc->wiringOutOfDate = true;
    doc->SetModifiedFlag(true);
}

// Takes the part's pins off the wiring while the part stays in the circuit. Unlike deletion, it
// joins no wires where a pin was.
void CCktView::DetachPartPins(DrawContext& dc, CPart* part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || part == nullptr) return;
    ForEachPin(part, [&](CExtPin* pin) {
        if (pin->GetPart() == nullptr) pin->SetPart(part);
        CVertex* v = pin->GetVertex();
        if (v == nullptr) return;
        ElementHold<CVertex> hold(v);
        v->Invalidate(this, &dc, 1, 0);
        // Must be worked out before the pin's reference is dropped. One reference and no segment
        // means that this pin alone kept the vertex, which then goes too; with one wire attached
        // it stays as that wire's end.
        const bool alone = v->GetPinRefs().GetSize() == 1 && v->GetSegmentCount() == 0;
        DropPinRef(v, part, pin);
        if (!alone) return;
        const int at = doc->GetSelectedVertices().FindElement(v);
        if (at >= 0) {
            doc->GetSelectedVertices().ClearSlot(at);
            v->SetSelected(false);
            v->Release();
        }
        doc->RemoveVertex(v, true);
    });
}
