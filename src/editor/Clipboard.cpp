// Copy, Cut, Paste, Delete, Select All and the picture of the schematic
// for other programs.
#include "editor/Clipboard.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/Settings.h"
#include "behaviors/Behavior.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/PartNameIndex.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/PlacedPartTraces.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "editor/WiringIndex.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/SvgDrawContext.h"
#include "platform/Ui.h"

// ---- the buffers ---------------------------------------------------------------------

SchematicClipboard& SchematicClipboard::Get() {
    // Made once and never destroyed: parts still buffered at exit are
    // reachable, and no static of another file is touched after its end.
    static auto* clipboard = new SchematicClipboard;
    return *clipboard;
}

// The list is swapped out before the first Release, so a part that goes away here finds the buffer
// already empty and nothing walks a list that is changing. Entries without a part are simply
// dropped.
void SchematicClipboard::ClearParts() {
    std::vector<BufferedPart> gone;
    gone.swap(parts);
    for (BufferedPart& p : gone)
        if (p.part != nullptr) p.part->Release();
}

// The buffer takes a reference of its own, so the caller keeps whatever it held. A null part still
// makes an entry, and readers of the list must skip it. The watch on the source's life token goes
// along with the raw pointer, because the circuit may be closed before the paste.
void SchematicClipboard::AddPart(CPart* part, CCktDoc* source) {
    BufferedPart entry;
    entry.part = part;
    if (part != nullptr) part->AddRef();
    entry.source = source;
    if (source != nullptr) entry.sourceLife = source->GetLifeToken().Watch();
    parts.push_back(std::move(entry));
}

// Searches from the newest entry back, so of two buffered parts with the same name the later one
// is found; case does not matter. The pointer is lent: the buffer's reference keeps the part
// alive, and ClearParts gives that reference up.
CPart* FindClipboardPartByName(const std::string& name) {
    const auto& parts = SchematicClipboard::Get().parts;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (it->part != nullptr && EqualsNoCase(it->part->GetInstanceName(), name)) return it->part;
    return nullptr;
}

namespace {

// A text is free when it belongs to no part, no pin and no node pin. Null answers false, so
// callers can pass the result of a dynamic_cast unchecked.
bool IsFreeText(const CLetter* letter) {
    return letter != nullptr && letter->GetPart() == nullptr && letter->GetPin() == nullptr &&
           letter->GetNodePin() == nullptr;
}

// Calls f with each pin and its place: group g (0 or 1) and position k. Empty places are skipped
// but still counted, so with pins at 0 and 2 the second call gets k = 2, the index a vertex's pin
// reference needs.
template <class F>
void ForEachPinIndexed(CPart* part, F&& f) {
    CExtPins* pins = part->GetExtPins();
    if (pins == nullptr) return;
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < pins->Group(g).GetSize(); ++k)
            if (auto* pin = static_cast<CExtPin*>(pins->Group(g).GetAt(k))) f(pin, g, k);
}

// Returns a list of its own, so callers can work on the parts without depending on the document's
// selection list staying unchanged meanwhile.
std::vector<CPart*> SelectedParts(CCktDoc& doc) {
    std::vector<CPart*> out;
    for (CElementInList* e : doc.GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) out.push_back(p);
    return out;
}

}  // namespace

// ---- the picture ----------------------------------------------------------------------

void CCktView::CopyPicture(bool wholeCircuit) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const CRect extent = SelectionExtent(wholeCircuit);
    // The margin is wider to the right and below. An extent of 100 to 200 across becomes 92 to
    // 211, a width of 119.
    const CRect grown(extent.left - 8, extent.top - 8, extent.right + 11, extent.bottom + 11);
    const int32_t w = grown.Width();
    const int32_t h = grown.Height();
    const double zoom = GetScale() * 8.0;
    // The factors come to 160 times the view's scale: at scale 1 a width of 119 gives 19040. The
    // product is cut to a whole number, not rounded.
    m_pictureExtent =
        CSize(static_cast<int32_t>(w * 10 * (2 * zoom)), static_cast<int32_t>(h * 10 * (2 * zoom)));
    // The mode holds while the elements draw themselves and is put back to 0 at the end, also when
    // the clipboard refused the picture. An early return added in between would have to reset it
    // too.
    m_drawMode = 1;
    SvgDrawContext dc(CSize(w, h));
    // With the origin at the grown corner, elements draw at their circuit coordinates and still
    // land inside a picture that starts at 0, 0.
    dc.SetWindowOrg(CPoint(grown.left, grown.top));
    CreateDrawFonts(dc);
    auto draw = [&](CMyObArray& list) {
        for (CElementInList* e : list)
            if (e != nullptr) e->Draw(&dc, doc, 4, 1);
    };
    if (wholeCircuit) {
        // The document's list also holds texts tied to parts and pins; just the free ones are
        // drawn from it. Texts come first and vertices last, so later kinds lie on top of earlier
        // ones.
        for (CElementInList* e : doc->GetLetters())
            if (IsFreeText(dynamic_cast<CLetter*>(e))) e->Draw(&dc, doc, 4, 1);
        draw(doc->GetParts());
        draw(doc->GetSegments());
        draw(doc->GetVertices());
    } else {
        draw(doc->GetSelectedTexts());
        draw(doc->GetSelectedParts());
        draw(doc->GetSelectedSegments());
        draw(doc->GetSelectedVertices());
    }
    ReleaseDrawFonts(dc);
    // A small circuit at a low zoom could round down to nothing: 119 wide at scale 0.005 gives 0,
    // which is raised to 1.
    const CSize pixels(std::max(1, static_cast<int32_t>(w * GetScale())),
                       std::max(1, static_cast<int32_t>(h * GetScale())));
    m_lastPictureSize = CSize(w, h);
    if (!Ui::Get().SetClipboardPicture(dc.Document(), pixels)) {
        Ui::Get().Beep();
        ShowMessage("ERROR: Cannot access the Clipboard!", MsgButtons::Ok, MsgIcon::Warning);
    }
    m_drawMode = 0;
}

// ---- copy, cut, delete -------------------------------------------------------------------

void CCktView::CopyToClipboard() {
    // Wires, parts, texts and the picture are replaced in that order, and the abort flag is looked
    // at before each step after the wires. Once it is set, the remaining buffers keep what they
    // held before.
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    SchematicClipboard& clip = SchematicClipboard::Get();
    Editor().abortFlag = false;
    m_drawMode = 1;
    clip.ClearWires();
    CollectSelectedSegments(clip.wires);
    if (!Editor().abortFlag) {
        clip.ClearParts();
        for (CElementInList* e : doc->GetSelectedParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            CPart* copy = part != nullptr ? static_cast<CPart*>(part->Clone()) : nullptr;
            if (copy != nullptr) {
                // The count starts from zero so that AddPart's reference is the only one, and
                // ClearParts' Release is the last.
                copy->SetRefCount(0);
                copy->ClearPinWires();
                // The buffer outlives the circuit: the copy names none.
                copy->SetDocumentPointer(nullptr);
            }
            // An element that gave no copy is entered as null; pasting and the search by name pass
            // over it.
            clip.AddPart(copy, doc);
        }
    }
    if (!Editor().abortFlag) {
        clip.ClearTexts();
        for (CElementInList* e : doc->GetSelectedTexts()) {
            auto* letter = static_cast<CLetter*>(e);
            if (IsFreeText(letter)) clip.texts.push_back(std::make_unique<CLetter>(*letter));
        }
    }
    if (!Editor().abortFlag) CopyPicture(false);
    m_drawMode = 0;
}

// One part open for probing refuses the whole deletion, not just its own. Callers ask before they
// change the circuit, and they must have checked the document, which is used here without a test.
bool CCktView::RefuseProbedDelete() {
    CCktDoc* doc = GetDocument();
    for (CPart* part : SelectedParts(*doc))
        if (part->IsDigitalSubckt() && CktDocHooks::Get().IsOpenForProbing(*part)) {
            ShowMessage("Subcircuit is open for probing.  Can't delete.");
            return true;
        }
    return false;
}

// Works from the selection, so it has to run before DeleteSelection empties the circuit of these
// parts.
void CCktView::TakeOutTraces() {
    CCktDoc* doc = GetDocument();
    for (CPart* part : SelectedParts(*doc)) TakeOutPartTraces(*doc, *part);
}

void CCktView::CutToClipboard() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The picture needs the elements still in place and selected, so it comes first. A refused cut
    // has therefore replaced the picture already, while the buffers of parts, wires and texts stay
    // as they were.
    CopyPicture(false);
    if (RefuseProbedDelete()) return;
    TakeOutTraces();
    SchematicClipboard& clip = SchematicClipboard::Get();
    clip.ClearWires();
    // Wires are kept as end coordinates, taken before their segments are deleted. The same list
    // later tells HealWireEnds where to look.
    CollectSelectedSegments(clip.wires);
    clip.ClearParts();
    clip.ClearTexts();
    CMyObArray removedParts, removedTexts;
    DeleteSelection(&removedParts, &removedTexts);
    // The list's reference of each removed part passes to the clipboard.
    for (CElementInList* e : removedParts) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        // The clipboard's reference is taken before the list's is given up. In the other order a
        // part held once would drop to zero and be gone.
        clip.AddPart(part, doc);
        part->Release();
    }
    // Removed texts are not copied: the clipboard's smart pointer becomes the owner of the very
    // object taken out of the circuit.
    for (CElementInList* e : removedTexts)
        if (auto* letter = dynamic_cast<CLetter*>(e)) clip.texts.emplace_back(letter);
    removedParts.RemoveAll();
    removedTexts.RemoveAll();
    HealWireEnds(clip.wires);
    doc->connectPending = true;
    doc->wiringChanged = true;
    doc->selectionKind = 0;
}

// The same order as for a cut, but the clipboard is left alone: the wire runs go into a local
// list, and null lists tell DeleteSelection that nobody takes over what it removes.
void CCktView::EraseSelection() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || RefuseProbedDelete()) return;
    TakeOutTraces();
    std::vector<CSegmentSnapshot> runs;
    CollectSelectedSegments(runs);
    DeleteSelection(nullptr, nullptr);
    HealWireEnds(runs);
    doc->selectionKind = 10;
    doc->connectPending = true;
    doc->wiringChanged = true;
}

// Visits both ends of each removed run and joins again what still meets there. The working sets
// are filled from a box of 4 units each way, so an end at (100, 50) looks from 96 to 104 across
// and 46 to 54 down. They are dropped after each end, so that one end's finds do not mix with the
// next.
void CCktView::HealWireEnds(const std::vector<CSegmentSnapshot>& runs) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    WiringIndexScope indexed(*doc);
    for (const CSegmentSnapshot& run : runs)
        for (const CPoint p : {CPoint(run.x1, run.y1), CPoint(run.x2, run.y2)}) {
            // The surface is fetched afresh for each end instead of being held across the joining.
            // Without one, the remaining ends are left as they are.
            DrawContext* dc = GetDrawContext();
            if (dc == nullptr) return;
            const CRect box(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
            doc->CollectSegmentsInRect(box);
            doc->CollectVerticesInRect(box);
            ConnectAtPoint(*dc, p.x, p.y);
            doc->DeleteWorkingSets();
        }
}

// ---- paste -------------------------------------------------------------------------------

void CCktView::PasteElements() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    SchematicClipboard& clip = SchematicClipboard::Get();
    // Everything pasted is selected as it is added, and PasteFromClipboard then measures and moves
    // the selection. Anything still selected from before would be dragged along.
    ClearSelection();
    AppSettings* settings = ChoosePartHooks::Get().GetSettings();
    const bool unique = settings != nullptr && settings->UniqueModels;
    CUndoGroup* group = doc->GetUndoGroup();
    PartNameIndex names(*doc);
    for (const SchematicClipboard::BufferedPart& buffered : clip.parts) {
        CPart* source = buffered.part;
        if (source == nullptr) continue;
        if (source->GetDigitalModel() != nullptr) doc->circuitChangedSinceRun = true;
        // The buffered part is cloned once more and stays in the clipboard, so the same contents
        // can be pasted again.
        auto* copy = static_cast<CPart*>(source->Clone());
        copy->SetRefCount(0);
        copy->SetDocument(doc);
        if (copy->GetBehavior() != nullptr) {
            // A part of a closed circuit counts as one from elsewhere: its
            // old document is never asked.
            if (buffered.LiveSource() != doc) {
                // Parts from elsewhere bring models this circuit does not know. They are made
                // private first, unused models are marked and released, and only then are the
                // part's models merged in.
                copy->MakeModelsPrivate(doc);
                doc->MarkModelsInUse(false, false);
                doc->ReleaseUnusedModels();
                doc->MergePartModels(copy);
            } else if (unique || copy->GetBehavior()->NeedsOwnProcessModel() ||
                       copy->IsResistor() || copy->IsCapacitor() || copy->IsInductor()) {
                // Within the same circuit a part gets a model of its own only if the setting asks
                // for it, its model needs it, or it is a resistor, capacitor or inductor. Other
                // parts skip this step.
                copy->MakeModelsPrivate(doc);
                doc->MergePartModels(copy);
            }
        }
        // Adding to the list need not lengthen it. If it grows from 12 to 13 the part was
        // appended; if it stays at 12 it took an existing place, and the undo entry records which.
        const int sizeBefore = doc->GetParts().GetSize();
        copy->AddToList(doc->GetParts());
        names.Listed(*copy);
        if (group != nullptr) {
            auto action = std::make_unique<CAddPartAction>(doc);
            action->name = copy->GetInstanceName();
            action->partIndex = copy->GetIndex();
            action->appended = doc->GetParts().GetSize() > sizeBefore;
            group->Append(std::move(action));
        }
        copy->AddRef();
        JoinPastedPackage(copy);
        // A part without a prefix of its own takes its model's letter
        // rather than a bare number.
        copy->GetNamePrefix();
        copy->MakeNameAndPackageUnique(doc);
        copy->MakeNameUnique(doc, false);
        PreparePastedPartForTrace(*doc, *copy, GetDrawContext());
        StartPlacedPartTrace(*doc, *copy);
        doc->SelectPart(copy);
        // Pin offsets are relative to the part: at (200, 100) a pin at (10, -20) gets its vertex
        // at (210, 80). The link is made both ways, vertex to pin and pin to vertex. The part must
        // already be listed, as the vertex refers to it by index.
        ForEachPinIndexed(copy, [&](CExtPin* pin, int g, int k) {
            CVertex* v = nullptr;
            doc->AddVertexAt(copy->GetPosition().x + pin->x, copy->GetPosition().y + pin->y, v,
                             true, -1);
            if (v == nullptr) return;
            doc->SelectVertex(v);
            v->AddPinRef(copy->GetIndex(), g, k, true);
            pin->AttachToVertex(v, true);
        });
    }
    // Wires are rebuilt from coordinates alone: a vertex for each end, then the segment between
    // them. The ends are selected even if no segment came of it, so they move with the rest.
    for (const CSegmentSnapshot& run : clip.wires) {
        CVertex* a = nullptr;
        CVertex* b = nullptr;
        doc->AddVertexAt(run.x1, run.y1, a, true, -1);
        doc->AddVertexAt(run.x2, run.y2, b, true, -1);
        CSegment* s = nullptr;
        doc->CreateSegment(s, a, b, true, -1);
        if (s != nullptr) doc->SelectSegment(s);
        doc->SelectVertex(a);
        doc->SelectVertex(b);
    }
    for (const auto& text : clip.texts) {
        if (!IsFreeText(text.get())) continue;
        // Three separate texts result: the clipboard's stays for the next paste, the new one
        // belongs to the circuit, and the undo entry gets another copy.
        auto* letter = new CLetter(*text);
        letter->SetDocument(doc);
        const int sizeBefore = doc->GetLetters().GetSize();
        letter->AddToList(doc->GetLetters());
        doc->SelectText(letter);
        if (group != nullptr) {
            auto action = std::make_unique<CAddTextAction>(doc);
            action->copy = new CLetter(*letter);
            action->textIndex = letter->GetIndex();
            action->appended = doc->GetLetters().GetSize() > sizeBefore;
            group->Append(std::move(action));
        }
    }
    doc->pasteMark = true;
}

// Places a pasted part in a package of its device. Ground, parts without a package name and
// devices with no package in this circuit yet are left as they are.
void CCktView::JoinPastedPackage(CPart* part) {
    CCktDoc* doc = GetDocument();
    if (part->IsGround() || part->m_packageName.empty()) return;
    CPartPackage* found = nullptr;
    // The loop does not stop at the first match, so the last package of that device serves as the
    // pattern.
    for (CElementInList* e : doc->GetPartPackages())
        if (auto* p = dynamic_cast<CPartPackage*>(e);
            p != nullptr && EqualsNoCase(p->m_deviceName, part->m_deviceName))
            found = p;
    if (found == nullptr) return;
    std::vector<CPartPackage*> free;
    doc->CollectPackagesWithFreeSection(part->m_deviceName, part->m_deviceName, free, nullptr);
    if (free.empty()) {
        // All sections are taken, so a package is copied from the pattern and emptied: a pattern
        // with four slots gives four zeros and no parts. Without that the copy would claim the
        // sections and parts of the original.
        auto* fresh = new CPartPackage(*found);
        fresh->m_slotUsed.assign(found->m_slotUsed.size(), 0);
        fresh->RemoveAllParts();
        fresh->SetDocument(doc);
        fresh->AddToList(doc->GetPartPackages());
        fresh->AddRef();
        fresh->MakeNameUnique(doc);
        if (CUndoGroup* group = doc->GetUndoGroup()) {
            auto action = std::make_unique<CPartPackageAction>(doc);
            action->packageName = fresh->GetName();
            action->packageIndex = fresh->GetIndex();
            group->Append(std::move(action));
        }
        fresh->AddPart(part, -1, true);
        return;
    }
    CPartPackage* into = free.front();
    // A negative slot means that no free section was found for the device name; the second lookup
    // then asks without naming a device.
    int slot = into->FindFreeSection(part->m_deviceName);
    if (slot < 0) slot = into->FindFreeSection(std::string());
    into->AddPart(part, slot, true);
}

// Pastes at the copied coordinates, shifts the whole selection to the top left of the window and
// starts a move with it. The undo group must be open before PasteElements, which appends its
// entries to the current group.
void CCktView::PasteFromClipboard() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || !SchematicClipboard::Get().HasContents()) return;
    EndEditUpdate(false);
    doc->BeginUndoGroup("Paste");
    NotePlacingGroup();
    m_bPasting = 1;
    PasteElements();
    // A running minimum over parts, vertices and texts; it starts high so that the first element
    // below it takes over.
    CPoint corner(30000, 30000);
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* part = dynamic_cast<CPart*>(e)) {
            part->SetDocument(doc);
            corner.x = std::min(corner.x, part->GetPosition().x);
            corner.y = std::min(corner.y, part->GetPosition().y);
        }
    for (CElementInList* e : doc->GetSelectedVertices())
        if (auto* v = static_cast<CVertex*>(e)) {
            corner.x = std::min(corner.x, v->x);
            corner.y = std::min(corner.y, v->y);
        }
    for (CElementInList* e : doc->GetSelectedTexts())
        if (auto* t = static_cast<CLetter*>(e)) {
            corner.x = std::min(corner.x, t->rect.left);
            corner.y = std::min(corner.y, t->rect.top);
        }
    DrawContext* dc = GetDrawContext();
    // Without a surface the elements stay at their copied coordinates and no move starts.
    if (dc == nullptr) return;
    const CPoint topLeft = dc->DPtoLP(CPoint(0, 0));
    doc->SetAnchorPoint(topLeft.x, topLeft.y);
    // The shift is reckoned from the anchor as the document returns it, not from the raw corner.
    // With the anchor at (40, 60) and the selection's corner at (340, 260) it is (-300, -200), and
    // a part at (400, 300) lands on (100, 100).
    const CPoint t = doc->GetAnchorPoint();
    const int32_t dx = t.x - corner.x;
    const int32_t dy = t.y - corner.y;
    MoveSelectedParts(dx, dy, true);
    MoveSelectedVertices(dx, dy, true);
    MoveSelectedText(dx, dy, true);
    // The surface is asked for again, since the one from before the three moves may no longer be
    // valid.
    if (DrawContext* live = GetDrawContext()) BeginMove(*live);
    doc->selectionKind = 6;
    doc->connectPending = true;
}

// ---- select all --------------------------------------------------------------------------

void CCktView::SelectElements(const std::function<bool(const CLetter&)>& takesText) {
    // Adds to the selection without clearing it; elements already selected are passed over so that
    // they are not selected twice. The caller's test decides which texts are taken.
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    for (CElementInList* e : doc->GetVertices())
        if (auto* v = static_cast<CVertex*>(e); v != nullptr && !v->IsSelected())
            doc->SelectVertex(v);
    for (CElementInList* e : doc->GetSegments())
        if (auto* s = static_cast<CSegment*>(e); s != nullptr && !s->IsSelected())
            doc->SelectSegment(s);
    for (CElementInList* e : doc->GetParts())
        if (e != nullptr && !e->IsSelected()) doc->SelectPart(e);
    for (CElementInList* e : doc->GetLetters())
        if (auto* t = dynamic_cast<CLetter*>(e); t != nullptr && takesText(*t) && !t->IsSelected())
            doc->SelectText(t);
}

void CCktView::SelectAll() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    SelectElements([](const CLetter& text) { return IsFreeText(&text); });
    InvalidateClientArea();
    doc->selectionKind = 12;
}

// ---- the commands ------------------------------------------------------------------------

void CCktView::RegisterClipboardCommands() {
    // The update handlers below capture these two tests by copy, because the locals are gone by
    // the time a menu asks.
    auto notSubckt = [this] {
        const CCktDoc* doc = GetDocument();
        return doc != nullptr && !doc->IsSubcircuitDocument();
    };
    auto anySelected = [this] {
        const CCktDoc* doc = GetDocument();
        return doc != nullptr && doc->HasSelection();
    };
    AddCommand(
        57634, [this](int) { CopyToClipboard(); },
        [=](CCmdUI& ui) { ui.Enable(anySelected() && notSubckt()); });
    AddCommand(
        57635,
        [this](int) {
            if (CCktDoc* doc = GetDocument()) {
                // Cut and Delete open their undo group here, as the methods they call do not;
                // pasting opens its own.
                doc->BeginUndoGroup("Cut");
                CutToClipboard();
            }
        },
        [=](CCmdUI& ui) { ui.Enable(anySelected() && notSubckt()); });
    AddCommand(
        57637, [this](int) { PasteFromClipboard(); },
        [=](CCmdUI& ui) { ui.Enable(SchematicClipboard::Get().HasContents() && notSubckt()); });
    AddCommand(
        40045,
        [this](int) {
            CCktDoc* doc = GetDocument();
            if (doc == nullptr) return;
            // In this state the command ends the wire instead of deleting, and no undo group is
            // opened.
            if (doc->editorState == 2) {
                if (DrawContext* dc = GetDrawContext()) EndWire(*dc);
                return;
            }
            doc->BeginUndoGroup("Delete");
            EraseSelection();
        },
        [=](CCmdUI& ui) { ui.Enable(anySelected() && notSubckt()); });
    AddCommand(
        40047, [this](int) { SelectAll(); }, [=](CCmdUI& ui) { ui.Enable(notSubckt()); });
    AddCommand(40035, [this](int) { CopyPicture(true); });
    AddCommand(40396, [this](int) { OnFindPart(); });
}
