// What each circuit undo action does when it is undone and redone. Undo
// puts elements back exactly where they stood (list slots, the place of a
// segment entry or pin reference in a vertex), and a slot an undo empties
// at the end of its list is cut off, so undone edits leave the lists, and
// with them the circuit file and net names, as they were.
#include <algorithm>
#include <vector>

#include "document/CktDoc.h"
#include "document/TitleBlock.h"
#include "editor/PlacedPartTraces.h"
#include "editor/UndoAction.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/PartBase.h"
#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/TitleBox.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Puts the element in that slot (grown as needed) when it is free, else
// where the list places it.
void PutInSlot(CMyObArray& list, int slot, CElementInList* element) {
    // With no recorded slot, or with another element standing in it, the list chooses the place,
    // so the element's index can differ from the one the action recorded.
    if (slot < 0 || (slot < list.GetSize() && list.GetAt(slot) != nullptr)) {
        element->AddToList(list);
        return;
    }
    // A slot past the end makes the list longer first: slot 7 in a list of 5 gives a size of 8.
    if (slot >= list.GetSize()) list.SetSize(slot + 1);
    list.SetAt(slot, element);
    // SetAt only stores the pointer. The live count, the size mark and the element's own index are
    // brought up to date by hand, or lookups by index would miss it.
    list.SetLiveCount(list.GetLiveCount() + 1);
    list.SetSizeMark(list.GetSize());
    element->SetIndex(slot);
}

// Empty slots at the end of the list go, down to `slot`.
void CutBack(CMyObArray& list, int slot) {
    int size = list.GetSize();
    // Only a slot that is last in the list is cut. Emptying slot 5 of 6 leaves a size of 5, while
    // emptying slot 3 of 6 leaves a hole, so the elements behind it keep their numbers. A last
    // slot that is still occupied stops the loop at once.
    if (slot < 0 || slot != size - 1) return;
    while (size > slot && list.GetAt(size - 1) == nullptr) --size;
    list.SetSize(size);
    list.SetSizeMark(size);
}

// The index wins: the position is used only when that slot holds no vertex. Passing kNoPoint turns
// the fallback off, for callers that have a better one of their own.
CVertex* FindVertex(CCktDoc* doc, int index, CPoint at) {
    if (doc == nullptr) return nullptr;
    if (auto* v = dynamic_cast<CVertex*>(doc->GetVertices().GetElement(index))) return v;
    if (at == kNoPoint) return nullptr;
    return doc->FindNearestVertex(at.x, at.y);
}

// The fallback needs both end points, so a segment recorded with a missing end is found by its
// index or not at all.
CSegment* FindSegment(CCktDoc* doc, int index, CPoint a, CPoint b) {
    if (doc == nullptr) return nullptr;
    if (auto* s = dynamic_cast<CSegment*>(doc->GetSegments().GetElement(index))) return s;
    if (a == kNoPoint || b == kNoPoint) return nullptr;
    return doc->FindSegment(a.x, a.y, b.x, b.y);
}

// The name counts only when the slot holds no part. A null document gives null, which lets callers
// test just the result before they use the document.
CPart* FindPart(CCktDoc* doc, int index, const std::string& name) {
    if (doc == nullptr) return nullptr;
    if (auto* p = dynamic_cast<CPart*>(doc->GetParts().GetElement(index))) return p;
    return dynamic_cast<CPart*>(doc->FindPartByName(name));
}

// Undo and redo leave the part they changed selected. The check keeps a part from entering the
// selection list twice when several actions of a group touch it.
void SelectPartOnce(CCktDoc* doc, CPart* part) {
    if (doc->GetSelectedParts().FindElement(part) < 0) doc->SelectPart(part);
}

// Takes the element out of a selection list, giving up the list's
// reference when the list holds one. The element stays in its document
// list: a count the selection would leave at nothing is kept for the
// document list, whose removal lets go of the element (releasing it here
// would free it under the list).
void DropFromSelection(CMyObArray& list, CElementInList* element, bool counted) {
    const int slot = list.FindElement(element);
    // An element that is not in this list keeps its selected mark and its count.
    if (slot < 0) return;
    element->SetSelected(false);
    list.ClearSlot(slot);
    if (counted && element->GetRefCount() > 1) element->Release();
}

}  // namespace

// ---- wiring ---------------------------------------------------------------------------

void CVertexSegmentAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    CSegment* segment = FindSegment(doc, segmentIndex, end0, end1);
    if (segment == nullptr) return;
    // Looked up by index alone, so that the segment's own ends are tried before the nearest vertex
    // on the sheet.
    CVertex* vertex = FindVertex(doc, vertexIndex, kNoPoint);
    if (vertex == nullptr) {
        // An end counts only if its recorded point is the vertex's point and the segment has a
        // vertex there. With ends (10,10) and (50,10) and the vertex at (50,10), end 1 is taken;
        // if both match, end 1 wins too.
        const bool at0 = end0 == CPoint(x, y) && segment->GetEnd(0) != nullptr;
        const bool at1 = end1 == CPoint(x, y) && segment->GetEnd(1) != nullptr;
        vertex = at1 ? segment->GetEnd(1) : at0 ? segment->GetEnd(0) : nullptr;
    }
    if (vertex == nullptr && doc != nullptr) vertex = doc->FindNearestVertex(x, y);
    if (vertex == nullptr) return;
    vertex->InsertSegmentAt(listPosition, segment);
    // A wire more may show a junction dot.
    vertex->Invalidate(nullptr, nullptr, 1, 0);
}

void CVertexSegmentAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    CSegment* segment = FindSegment(doc, segmentIndex, end0, end1);
    if (segment == nullptr) return;
    CVertex* vertex = FindVertex(doc, vertexIndex, kNoPoint);
    // The vertex in the recorded slot is accepted only if it lists the segment. Otherwise the one
    // at the recorded point is tried and tested the same way, so nothing is removed from a vertex
    // that never had the entry.
    if (vertex == nullptr || vertex->FindSegmentPosition(segment) < 0)
        vertex = doc->FindVertexAt(x, y);
    if (vertex == nullptr || vertex->FindSegmentPosition(segment) < 0) return;
    segment->Invalidate(nullptr, nullptr, 0, 0);
    vertex->RemoveSegment(segment, false);
    // A wire less may take its junction dot away.
    vertex->Invalidate(nullptr, nullptr, 1, 0);
}

void CSegmentEndAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    CSegment* segment = FindSegment(doc, segmentIndex, end0, end1);
    CVertex* vertex = FindVertex(doc, vertexIndex, CPoint(x, y));
    if (segment == nullptr || vertex == nullptr || endIndex < 0) return;
    // Invalidated before and after the attachment, because the end may move and both the old and
    // the new line must be repainted.
    segment->Invalidate(nullptr, nullptr, 0, 0);
    segment->SetEnd(endIndex, vertex, false);
    segment->Invalidate(nullptr, nullptr, 0, 0);
}

void CSegmentEndAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    CSegment* segment = FindSegment(doc, segmentIndex, end0, end1);
    CVertex* vertex = FindVertex(doc, vertexIndex, CPoint(x, y));
    if (segment == nullptr || vertex == nullptr || endIndex < 0) return;
    // The segment's ends may have changed places since recording. If end 0 was recorded but the
    // vertex is at end 1, the index becomes 1 and stays so for the next redo; if neither end is at
    // the vertex, nothing is detached.
    if (segment->GetEnd(endIndex) != vertex) endIndex ^= 1;
    if (segment->GetEnd(endIndex) != vertex) return;
    segment->Invalidate(nullptr, nullptr, 0, 0);
    segment->ClearEnd(endIndex, false);
}

void CVertexPinRefAction::DoRedo() {
    CVertex* vertex = FindVertex(GetDocument(), vertexIndex, CPoint(x, y));
    // A reference the vertex already has is not entered a second time.
    if (vertex == nullptr || vertex->FindPinRef(partIndex, pinIndex) >= 0) return;
    PinRefArray& refs = vertex->GetPinRefs();
    std::vector<PinRef> order;
    for (int i = 0; i < refs.GetSize(); ++i) order.push_back(refs[i]);
    // A negative position, or one past the end, appends. Position 1 in a list A, B gives A, new,
    // B. The array is then emptied and filled again in that order.
    const size_t at =
        listPosition < 0 ? order.size() : std::min(order.size(), static_cast<size_t>(listPosition));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at),
                 PinRef(static_cast<int16_t>(partIndex), 0, static_cast<int16_t>(pinIndex)));
    refs.RemoveAll();
    for (const PinRef& ref : order) refs.Add(ref);
    // A pin more may show a junction dot.
    vertex->Invalidate(nullptr, nullptr, 1, 0);
}

void CVertexPinRefAction::DoUndo() {
    CVertex* vertex = FindVertex(GetDocument(), vertexIndex, CPoint(x, y));
    if (vertex == nullptr) return;
    // Found by part and pin number, not by listPosition, so it is still the right entry after
    // others were added or removed.
    const int i = vertex->FindPinRef(partIndex, pinIndex);
    if (i < 0) return;
    vertex->RemovePinRefAt(i, false);
    // A pin less may take its junction dot away.
    vertex->Invalidate(nullptr, nullptr, 1, 0);
}

void CPinVertexAction::DoRedo() {
    CPart* part = FindPart(GetDocument(), partIndex, partName);
    CVertex* vertex = FindVertex(GetDocument(), vertexIndex, CPoint(x, y));
    CExtPin* pin = part != nullptr ? part->GetExtPin(pinIndex) : nullptr;
    // Attaching needs both the pin and the vertex; if either can't be found, the redo does
    // nothing.
    if (pin != nullptr && vertex != nullptr) pin->AttachToVertex(vertex, false);
}

void CPinVertexAction::DoUndo() {
    CPart* part = FindPart(GetDocument(), partIndex, partName);
    CExtPin* pin = part != nullptr ? part->GetExtPin(pinIndex) : nullptr;
    // Detaching asks for the pin only, so it is done even when the vertex can't be found by its
    // index or position.
    if (pin != nullptr) pin->DetachFromVertex(false);
}

void CAddVertexAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CMyObArray& list = doc->GetVertices();
    // A vertex already in the slot is only selected, so running this twice does not make two.
    if (auto* v = dynamic_cast<CVertex*>(list.GetElement(vertexIndex))) {
        if (!v->IsSelected()) doc->SelectVertex(v);
        return;
    }
    auto* v = new CVertex(x, y);
    v->SetDocument(doc);
    PutInSlot(list, vertexIndex, v);
    // This reference is for the selection: it is the one DropFromSelection gives up when it is
    // called with `counted` set.
    v->AddRef();
    doc->SelectVertex(v);
}

void CAddVertexAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    CVertex* v = FindVertex(doc, vertexIndex, CPoint(x, y));
    if (v == nullptr) return;
    if (v->IsSelected()) DropFromSelection(doc->GetSelectedVertices(), v, true);
    // Read before RemoveVertex, which can free the vertex.
    const int slot = v->GetIndex();
    v->Invalidate(nullptr, nullptr, 1, 0);
    doc->RemoveVertex(v, false);
    // With `inverse` set, this code carries out a deletion, which leaves its slot empty so that
    // the undo can refill it. A vertex that had been put in a free slot leaves the hole it filled.
    if (inverse == 0 && appended) CutBack(doc->GetVertices(), slot);
}

void CAddSegmentAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const CPoint ends[2] = {end0, end1};
    const int indexes[2] = {end0Index, end1Index};
    for (int e = 0; e < 2; ++e) {
        // An end is made only when neither its index nor its position finds a vertex. An end
        // recorded as kNoPoint is left missing.
        if (FindVertex(doc, indexes[e], ends[e]) != nullptr || ends[e] == kNoPoint) continue;
        auto* v = new CVertex(ends[e].x, ends[e].y);
        v->SetDocument(doc);
        PutInSlot(doc->GetVertices(), indexes[e], v);
        v->AddRef();
        doc->SelectVertex(v);
    }
    // An occupied slot ends the redo here, but end vertices made above stay.
    if (doc->GetSegments().GetElement(segmentIndex) != nullptr) return;
    auto* segment = new CSegment(doc);
    // The segment has no ends yet. CSegmentEndAction attaches them and looks the segment up by
    // index, so it has to stand in its recorded slot.
    PutInSlot(doc->GetSegments(), segmentIndex, segment);
    segment->AddRef();
    doc->SelectSegment(segment);
}

void CAddSegmentAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    CSegment* segment = FindSegment(doc, segmentIndex, end0, end1);
    if (segment == nullptr) return;
    if (segment->IsSelected()) DropFromSelection(doc->GetSelectedSegments(), segment, true);
    // Taken before RemoveSegment, after which the segment may no longer exist; CutBack needs the
    // number.
    const int slot = segment->GetIndex();
    segment->Invalidate(nullptr, nullptr, 0, 0);
    doc->RemoveSegment(segment, false);
    if (inverse == 0 && appended) CutBack(doc->GetSegments(), slot);
}

// ---- parts ----------------------------------------------------------------------------

CAddPartAction::~CAddPartAction() {
    if (copy != nullptr) copy->Delete();
}

void CAddPartAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || copy == nullptr) return;
    // A clone goes into the document and the copy stays with the action, so undo and redo can be
    // repeated.
    auto* part = static_cast<CPart*>(copy->Clone());
    part->SetDocument(doc);
    PutInSlot(doc->GetParts(), partIndex, part);
    part->AddRef();
    doc->SelectPart(part);
    doc->MergePartModels(part);
    part->InvalidateInView(1);
}

void CAddPartAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    CPart* part = FindPart(doc, partIndex, name);
    if (part == nullptr) return;
    DropFromSelection(doc->GetSelectedParts(), part, false);
    // The part goes as a delete takes it: what its placement brought (its
    // trace, its model on the wires) goes with it, before the copy is kept,
    // so the copy carries no link to a trace that is gone.
    TakeOutPartTraces(*doc, *part);
    // Made at the first undo only. An action that already has a copy, as one recorded for a
    // deletion must to bring the part back, keeps it.
    if (copy == nullptr) copy = static_cast<CPart*>(part->Clone());
    const int slot = part->GetIndex();
    part->InvalidateInView(1);
    // The slot is emptied before the release, so that the list never points at a part that has
    // been freed.
    doc->GetParts().ClearSlot(slot);
    part->Release();
    if (inverse == 0 && appended) CutBack(doc->GetParts(), slot);
}

CPartPackageAction::~CPartPackageAction() {
    // Set only while the instance is out of the document. After a redo the pointer is null and the
    // list holds the reference.
    if (copy != nullptr) copy->Release();
}

void CPartPackageAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || copy == nullptr) return;
    // The instance itself goes back, not a clone, and its reference passes to the list. Without
    // clearing the pointer the destructor would release an instance the document still uses.
    CPartPackage* package = copy;
    copy = nullptr;
    package->SetDocument(doc);
    // Back in its place; the instances after it move up again.
    CMyObArray& list = doc->GetPartPackages();
    // An unset index appends, and one past the end is limited to the end: index 6 in a list of 4
    // inserts at 4.
    const int at = packageIndex < 0 ? list.GetSize() : std::min(packageIndex, list.GetSize());
    list.InsertAt(at, package);
    list.SetLiveCount(list.GetLiveCount() + 1);
    list.SetSizeMark(list.GetSize());
    // InsertAt has moved the entries behind, so each one's stored index must be set to its new
    // place.
    for (int i = at; i < list.GetSize(); ++i)
        if (CElementInList* e = list.GetAt(i)) e->SetIndex(i);
    packageIndex = at;
}

void CPartPackageAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Found by name, because removing an instance closes the list up and shifts the numbers of
    // those behind it.
    CPartPackage* package = doc->FindPartPackageByName(packageName);
    if (package == nullptr) return;
    // The list closes up behind it.
    CMyObArray& list = doc->GetPartPackages();
    const int slot = list.FindElement(package);
    if (slot < 0) return;
    list.RemoveAt(slot);
    list.SetLiveCount(list.GetLiveCount() - 1);
    list.SetSizeMark(list.GetSize());
    for (int i = slot; i < list.GetSize(); ++i)
        if (CElementInList* e = list.GetAt(i)) e->SetIndex(i);
    // The place it really had is kept for the redo. Taking C out of A, B, C, D records 2 and makes
    // D number 2; the redo inserts C at 2 and D is 3 again.
    packageIndex = slot;
    // The reference the list held passes to the action.
    if (copy != nullptr) copy->Release();
    copy = package;
}

void CPartSlotAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || oldSlot == newSlot) return;
    CPart* part = FindPart(doc, oldSlot, name);
    CMyObArray& list = doc->GetParts();
    // The part moves only into an existing, empty slot; it never replaces another part or
    // lengthens the list. One slot empties as another fills, so the live count stays.
    if (part == nullptr || newSlot < 0 || newSlot >= list.GetSize() ||
        list.GetAt(newSlot) != nullptr)
        return;
    // The part's own index is used, not oldSlot, since a part found by name may stand elsewhere.
    list.SetAt(part->GetIndex(), nullptr);
    list.SetAt(newSlot, part);
    part->SetIndex(newSlot);
}

void CPartSlotAction::DoUndo() {
    // Swapping the slots lets DoRedo do the reverse: a move from 2 to 5 runs as 5 to 2. The second
    // swap puts the record back for the next redo.
    std::swap(oldSlot, newSlot);
    DoRedo();
    std::swap(oldSlot, newSlot);
}

void CMoveVertexAction::MoveBy(int ox, int oy) {
    CCktDoc* doc = GetDocument();
    CVertex* v = FindVertex(doc, vertexIndex, CPoint(x, y));
    if (v == nullptr) return;
    v->Invalidate(nullptr, nullptr, 1, 0);
    for (CSegment* s : v->GetSegments()) s->Invalidate(nullptr, nullptr, 0, 0);
    // A wire is selected only once both its ends are. When two joined vertices are moved in turn,
    // the first leaves the wire alone and the second selects it.
    if (!v->IsSelected()) {
        doc->SelectVertex(v);
        for (CSegment* s : v->GetSegments()) {
            CVertex* far = s->GetEnd(0) == v ? s->GetEnd(1) : s->GetEnd(0);
            if (!s->IsSelected() && far != nullptr && far->IsSelected()) doc->SelectSegment(s);
        }
    }
    // The record moves first and the vertex is set to it. From x 100 an offset of 20 gives 120,
    // which is where the undo looks if the index fails, and the undo returns both to 100.
    x += ox;
    y += oy;
    v->x = x;
    v->y = y;
    v->Invalidate(nullptr, nullptr, 1, 0);
    for (CSegment* s : v->GetSegments()) s->Invalidate(nullptr, nullptr, 0, 0);
}

void CMovePartAction::MoveBy(int ox, int oy) {
    CCktDoc* doc = GetDocument();
    CPart* part = FindPart(doc, partIndex, name);
    if (part == nullptr) return;
    part->InvalidateInView(1);
    const CPoint at = part->GetPosition();
    // The offset is added to where the part stands now. The action keeps no position, as the part
    // is found by index or name.
    part->SetPosition(at.x + ox, at.y + oy);
    part->SyncPinsToVertices();
    SelectPartOnce(doc, part);
}

void CRotatePartAction::Turn(int quarters) {
    CCktDoc* doc = GetDocument();
    CPart* part = FindPart(doc, partIndex, name);
    if (part == nullptr) return;
    part->InvalidateInView(1);
    SelectPartOnce(doc, part);
    // Rotation counts quarter turns from 0 to 3, and undoing one quarter adds three: 1 + 3 = 4
    // gives 0. The symbol and the part are then turned by the same amount, before the pins are
    // matched.
    part->m_rotation = static_cast<int16_t>((part->m_rotation + quarters) % 4);
    if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(quarters, false, false);
    part->Transform(quarters, 0);
    part->SyncPinsToVertices();
    part->InvalidateInView(1);
}

// Kind 1 mirrors horizontally and kind 2 vertically. Running it twice restores the part: rotation
// 1 becomes 3 and then 1 again, and the flag flips back. Rotation 0 is left out because 4 - 0
// would be outside the range 0 to 3.
void CFlipPartHAction::Flip(int kind) {
    CCktDoc* doc = GetDocument();
    CPart* part = FindPart(doc, partIndex, name);
    if (part == nullptr) return;
    part->InvalidateInView(1);
    SelectPartOnce(doc, part);
    // A mirror turns the rotation the other way round, as the flip did.
    if (part->m_rotation != 0) part->m_rotation = static_cast<int16_t>(4 - part->m_rotation);
    if (kind == 1) part->m_flipHorizontal = static_cast<int16_t>(part->m_flipHorizontal == 0);
    if (kind == 2) part->m_flipVertical = static_cast<int16_t>(part->m_flipVertical == 0);
    if (CSymbol* symbol = part->GetSymbol()) symbol->Orient(0, kind == 1, kind == 2);
    part->Transform(0, kind);
    part->SyncPinsToVertices();
    part->InvalidateInView(1);
}

CChangeSymbolAction::~CChangeSymbolAction() {
    // Apply hands out clones only, so both symbols still belong to the action and are deleted
    // here.
    delete oldSymbol;
    delete newSymbol;
}

void CChangeSymbolAction::Apply(const CSymbol* symbol) {
    CCktDoc* doc = GetDocument();
    // Index -1 names the circuit's title block, which is in no list: it is
    // neither selected nor wired, and its parameters follow its text fields.
    if (partIndex < 0 && doc != nullptr) {
        // If the document has no title box, the search goes on below by name.
        if (CTitleBox* box = GetTitleBox(*doc)) {
            if (symbol == nullptr) return;
            box->SetSymbol(std::unique_ptr<CSymbol>(static_cast<CSymbol*>(symbol->Clone())));
            box->RebuildParameters();
            if (SchematicViewLink* link = doc->GetViewLink()) link->InvalidateAll();
            return;
        }
    }
    // Here the name comes before the index, the reverse of the other part actions; the index is
    // used only when no part has that name.
    CPart* part = doc != nullptr ? dynamic_cast<CPart*>(doc->FindPartByName(name)) : nullptr;
    if (part == nullptr) part = FindPart(doc, partIndex, name);
    if (part == nullptr || symbol == nullptr) return;
    part->InvalidateInView(1);
    SelectPartOnce(doc, part);
    part->SetSymbol(std::unique_ptr<CSymbol>(static_cast<CSymbol*>(symbol->Clone())));
    // A different symbol can have other pins, so they are made again from it before they are
    // matched to the vertices.
    part->RebuildPins();
    part->SyncPinsToVertices();
    part->InvalidateInView(1);
    doc->wiringChanged = true;
}

void CScaleSymbolAction::Apply(double f) {
    CCktDoc* doc = GetDocument();
    CPart* part = FindPart(doc, partIndex, name);
    if (part == nullptr || part->GetSymbol() == nullptr) return;
    part->InvalidateInView(1);
    part->GetSymbol()->Scale(f);
    // The pins stay the part's own, on their vertices: only their places
    // follow the scaled symbol.
    part->SyncPinsToVertices();
    part->InvalidateInView(1);
    doc->wiringChanged = true;
}

// ---- text -----------------------------------------------------------------------------

namespace {

// Like the other lookups, the slot comes first; the text and the box's top left corner serve only
// when it holds no letter.
CLetter* FindText(CCktDoc* doc, int index, const std::string& text, int left, int top) {
    if (doc == nullptr) return nullptr;
    if (auto* t = dynamic_cast<CLetter*>(doc->GetLetters().GetElement(index))) return t;
    return doc->FindLetter(text, left, top);
}

}  // namespace

void CMoveTextAction::MoveBy(int ox, int oy) {
    CCktDoc* doc = GetDocument();
    CLetter* letter = FindText(doc, textIndex, text, left, top);
    if (letter == nullptr) return;
    letter->Invalidate(nullptr, nullptr, 1, 0);
    letter->OffsetRect(ox, oy);
    // The recorded corner follows the letter, so the opposite run can still find it by text and
    // position.
    left = letter->rect.left;
    top = letter->rect.top;
    if (doc->GetSelectedTexts().FindElement(letter) < 0) doc->SelectText(letter);
    letter->Invalidate(nullptr, nullptr, 1, 0);
}

CAddTextAction::~CAddTextAction() { delete copy; }

void CAddTextAction::DoRedo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || copy == nullptr) return;
    // Checked before the copy is made, since PutInSlot would put a second letter elsewhere in the
    // list.
    if (doc->GetLetters().GetElement(textIndex) != nullptr) return;
    auto* letter = new CLetter(*copy);
    letter->SetDocument(doc);
    PutInSlot(doc->GetLetters(), textIndex, letter);
    doc->SelectText(letter);
    letter->Invalidate(nullptr, nullptr, 1, 0);
}

void CAddTextAction::DoUndo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CLetter* letter = copy != nullptr
                          ? FindText(doc, textIndex, copy->text, copy->rect.left, copy->rect.top)
                          : dynamic_cast<CLetter*>(doc->GetLetters().GetElement(textIndex));
    if (letter == nullptr) return;
    DropFromSelection(doc->GetSelectedTexts(), letter, false);
    letter->Invalidate(nullptr, nullptr, 1, 0);
    // Copied while the letter still exists: the Release below may free it. Later redos build their
    // letters from this copy.
    if (copy == nullptr) copy = new CLetter(*letter);
    const int slot = letter->GetIndex();
    doc->GetLetters().ClearSlot(slot);
    letter->Release();
    if (inverse == 0 && appended) CutBack(doc->GetLetters(), slot);
}

void CSizeTextAction::Apply(const CRect& from, const CRect& to) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The letter is sought at the corner of the box it should have now: a redo looks for `before`,
    // an undo for `after`.
    CLetter* letter = FindText(doc, textIndex, text, from.left, from.top);
    if (letter == nullptr) return;
    letter->Invalidate(nullptr, nullptr, 1, 0);
    // The whole box is assigned, so a size change made from any side is restored exactly.
    letter->rect = to;
    letter->Invalidate(nullptr, nullptr, 1, 0);
}

void CMovePartTextAction::MoveBy(int ox, int oy) {
    CPart* part = FindPart(GetDocument(), partIndex, partName);
    if (part == nullptr || part->GetSymbol() == nullptr) return;
    CSymbol* symbol = part->GetSymbol();
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        auto* field = dynamic_cast<TTextField*>(symbol->GetDrawingEntry(i));
        // The stored rectangle: the shown one is measured again by every
        // paint, at the zoom of the moment.
        if (field == nullptr || field->GetText() != text || field->GetRect() != rect) continue;
        part->InvalidateInView(1);
        field->MoveBy(ox, oy, false);
        // The record takes the field's new rectangle, without which the opposite run would no
        // longer match the field.
        rect = field->GetRect();
        part->InvalidateInView(1);
    }
}
