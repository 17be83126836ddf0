// Making part instances for placement, the placement drag and the drop.
#include <algorithm>
#include <cmath>
#include <memory>

#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/PlacedPartTraces.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "partsdb/PartTemplate.h"
#include "platform/DialogRegistry.h"
#include "symbols/Symbol.h"

namespace {

// With no undo group open the new device is simply not recorded.
void RecordNewPackage(CCktDoc& doc, CPartPackage& package) {
    if (doc.GetUndoGroup() == nullptr) return;
    auto action = std::make_unique<CPartPackageAction>(&doc);
    action->packageName = package.GetName();
    action->packageIndex = package.GetIndex();
    doc.GetUndoGroup()->Append(std::move(action));
}

// Puts a new device instance into the document's list under a name of its
// own, recorded for undo.
void AdoptPackage(CCktDoc& doc, CPartPackage& package, bool keepName) {
    package.SetDocument(&doc);
    package.AddToList(doc.GetPartPackages());
    package.AddRef();
    // A wanted name is kept only when it is not empty and no other device has it; in the other
    // cases a new one is made.
    if (!keepName || package.GetName().empty() ||
        !doc.IsPackageNameUnique(package.GetName(), &package))
        package.MakeNameUnique(&doc);
    // Recorded last, because the action copies the name and the list index, and both are settled
    // only by the steps above.
    RecordNewPackage(doc, package);
}

// States 1 and 4 are not drags. BeginPlacement sets 5 and DropPlacedParts sets 4, so a new
// placement is refused between the two and accepted after the drop.
bool IsDragging(int state) {
    return state == 0 || state == 2 || state == 3 || state == 5 || state == 6 || state == 7;
}

// Visits both pin groups and skips empty slots. The group and slot numbers go along with the pin
// because the drop needs them for the vertex's pin reference.
template <class F>
void ForEachPinOf(CPart* part, F&& f) {
    CExtPins* pins = part->GetExtPins();
    if (pins == nullptr) return;
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < pins->Group(g).GetSize(); ++k)
            if (auto* pin = static_cast<CExtPin*>(pins->Group(g).GetAt(k))) f(pin, g, k);
}

// The section numbers of a device instance, group by group.
std::vector<int> SectionNumbers(const CPartPackage& package) {
    std::vector<int> numbers;
    // Each group is a run of consecutive numbers. Starts 0 and 4 with counts 4 and 2 give 0, 1, 2,
    // 3, 4, 5.
    for (int g = 0; g < package.GetGroupCount(); ++g)
        for (int s = package.m_sectionStart[g];
             s < package.m_sectionStart[g] + package.m_sectionCount[g]; ++s)
            numbers.push_back(s);
    return numbers;
}

// The division drops the remainder: 250 on a grid of 96 gives 2. A small body can give 0, which
// the layout raises to 1.
int GridUnits(int32_t logical, int grid) { return grid > 0 ? logical / grid : 0; }

}  // namespace

// ---- making the instance --------------------------------------------------------------

void CCktDoc::BeginPlaceAction() { BeginUndoGroup("Place"); }

// Clones the prototype and seeks a free section for the clone, first in devices already in the
// document, then in a new one from packageTemplate. Without either, the part is placed with
// section -1 and no device. The document's placement part is set on each of these ways out.
CPart* CCktDoc::CreatePartFromPart(CPart* prototype, CPartTemplate* packageTemplate) {
    if (prototype == nullptr) return nullptr;
    auto* made = static_cast<CPart*>(prototype->Clone());
    // The clone must not carry over the prototype's count, since its holders have no claim on the
    // copy.
    made->SetRefCount(0);
    made->SetDocument(this);
    // The undo group has to be open before AdoptPackage runs, or the new device would go
    // unrecorded.
    BeginPlaceAction();
    std::vector<CPartPackage*> found;
    CollectPackagesWithFreeSection(made->m_deviceName, made->m_deviceName, found, nullptr);
    CPartPackage* package = nullptr;
    if (found.empty()) {
        if (packageTemplate == nullptr) {
            made->m_section = -1;
            made->SetPartPackage(nullptr);
            SetPlacementPart(made, nullptr, -1);
            return made;
        }
        package = packageTemplate->CreatePackage(this);
        if (package == nullptr) {
            made->m_section = -1;
            SetPlacementPart(made, nullptr, -1);
            return made;
        }
        package->RemoveAllParts();
        // The document now lists the device and gives it a name of its own; keepName is false, so
        // the template's name is not kept.
        AdoptPackage(*this, *package, false);
    } else {
        package = found.front();
    }
    // The clone's link to a device is cleared here. The chosen device travels as the document's
    // placement device, and DropPlacedParts attaches the part to it with AddPart.
    made->SetPartPackage(nullptr);
    // The section is sought by the part's own device name first and with an empty name only when
    // that finds none. The result may still be negative.
    int section = package->FindFreeSection(made->m_deviceName);
    if (section < 0) section = package->FindFreeSection(std::string());
    made->m_section = section;
    SetPlacementPart(made, package, section);
    return made;
}

// Works like CreatePartFromPart, but the part comes from the template, and the same template
// supplies a new device when no listed one has a free section. If it has no device, or making one
// fails, the part goes on alone with section -1.
CPart* CCktDoc::CreatePartForTemplate(CPartTemplate& partTemplate) {
    CPart* made = partTemplate.CreatePart(this);
    if (made == nullptr) return nullptr;
    made->SetDocument(this);
    BeginPlaceAction();
    std::vector<CPartPackage*> found;
    CollectPackagesWithFreeSection(partTemplate.m_deviceName, std::string(), found, nullptr);
    CPartPackage* package = nullptr;
    if (!found.empty()) {
        package = found.front();
    } else if (partTemplate.GetPackage() != nullptr) {
        package = partTemplate.CreatePackage(this);
        if (package != nullptr) {
            package->RemoveAllParts();
            // Nothing is adopted when CreatePackage gave null; the check below then takes the road
            // without a device.
            AdoptPackage(*this, *package, false);
        }
    }
    if (package == nullptr) {
        made->m_section = -1;
        SetPlacementPart(made, nullptr, -1);
        return made;
    }
    int section = package->FindFreeSection(made->m_deviceName);
    if (section < 0) section = package->FindFreeSection(std::string());
    made->m_section = section;
    SetPlacementPart(made, package, section);
    return made;
}

namespace {

// One part of the device for section `number`, from the template's entry
// for its letters.
CPart* MakeSectionPart(CCktDoc& doc, CPartTemplate& t, CPartPackage& package, int number) {
    // The letters choose the template's entry for this section. If there is no such entry, the
    // whole template serves as the source.
    const std::string letters = PinGroupLetters(number);
    CPartTemplate* entry = t.FindSection(letters);
    if (entry == nullptr) entry = &t;
    CPart* part = entry->CreatePart(&doc);
    if (part == nullptr) return nullptr;
    part->SetDocument(&doc);
    // The device name comes from the template as a whole, even when the part was made from a
    // section entry.
    part->m_packageName = t.m_packageName;
    part->m_section = number;
    part->m_sectionSuffix = letters;
    (void)package;
    return part;
}

}  // namespace

// A null result has several meanings: the dialog was cancelled, no part could be made, or the user
// asked for all sections. In the last case the parts are left selected, and the caller goes on
// with PlaceSelectedSections.
CPart* CCktDoc::CreatePartFromTemplate(CPartTemplate& partTemplate) {
    if (!partTemplate.HasSeveralSections()) return CreatePartForTemplate(partTemplate);

    CDeviceSectionDlg dlg;
    dlg.placingTemplate = true;
    CollectPackagesWithFreeSection(partTemplate.m_deviceName, std::string(), dlg.candidates,
                                   nullptr);
    // With no free section in the document, a new device is prepared for the dialog to offer. It
    // is not yet in the document's list; that happens only after the user accepts it.
    if (dlg.candidates.empty()) {
        CPartPackage* prepared = partTemplate.CreatePackage(this);
        if (prepared == nullptr) return CreatePartForTemplate(partTemplate);
        prepared->RemoveAllParts();
        prepared->m_packageName = partTemplate.m_packageName;
        prepared->MakeNameUnique(this);
        dlg.AdoptMadeInstance(prepared);
    }
    dlg.current = dlg.candidates.front();
    dlg.index = 0;
    if (RunDialog(dlg) != DialogResult::Ok || dlg.current == nullptr) {
        CktDocHooks::Get().EndEditUpdate(*this);
        return nullptr;
    }
    BeginPlaceAction();
    CPartPackage* package = dlg.current;
    // A device that was already in the document must not be adopted a second time, so only the one
    // prepared for this dialog goes through these steps.
    const bool fresh = package == dlg.GetMadeInstance();
    if (fresh) {
        ResolvePackageConflict(package);
        AdoptPackage(*this, *package, !dlg.addAll);
    }
    if (dlg.addAll) {
        // The sections lie in columns from the origin; the group follows the
        // mouse from there.
        const int grid = m_gridSpacing > 0 ? m_gridSpacing : 96;
        const int pinCount = partTemplate.CountPartPins();
        int column = 0, row = 0, columnHeight = -1, last = -1;
        // Sections fill a column downwards, with two free grid units between parts, and three
        // between columns.
        for (int number : SectionNumbers(*package)) {
            CPart* part = MakeSectionPart(*this, partTemplate, *package, number);
            if (part == nullptr) continue;
            const CRect body = part->GetSymbolRect();
            const int w = std::max(1, GridUnits(body.Width(), grid));
            const int h = std::max(1, GridUnits(body.Height(), grid));
            // The height is fixed once, from the first part made. With 16 pins and a body 4 wide
            // and 2 high it is 4 * 4 / 2 = 8: each part advances the row by 4, so two fit, and the
            // next column starts at 4 + 3 = 7.
            if (columnHeight < 0)
                columnHeight = static_cast<int>(std::sqrt(static_cast<double>(pinCount)) * w / h);
            part->SetPosition(column * grid, row * grid);
            row += h + 2;
            if (row >= columnHeight) {
                row = 0;
                column += w + 3;
            }
            // The selection is what carries these parts to PlaceSelectedSections, which puts them
            // into the document's part list.
            SelectPart(part);
            last = number;
        }
        // No single part stands for the group, so the placement part is null; the device is kept
        // for the drop to attach the sections to.
        SetPlacementPart(nullptr, package, last);
        return nullptr;
    }
    // A negative slot from the dialog is taken as section 0.
    const int number = dlg.slot >= 0 ? dlg.slot : 0;
    CPart* part = MakeSectionPart(*this, partTemplate, *package, number);
    if (part == nullptr) return nullptr;
    SetPlacementPart(part, package, number);
    return part;
}

// ---- the placement drag ---------------------------------------------------------------

void CCktView::BeginPlacement(DrawContext& dc, CPart* part, bool record) {
    CCktDoc* doc = GetDocument();
    // The part is handed over: what is refused goes.
    std::unique_ptr<CPart, void (*)(CPart*)> held(part, [](CPart* p) { p->Release(); });
    if (doc == nullptr || part == nullptr || part->GetSymbol() == nullptr) return;
    if (record) doc->BeginPlaceAction();
    // Returning here releases the part through the holder. Callers find out by looking for the
    // pointer in the document's part list.
    if (IsDragging(doc->editorState)) return;
    NotePlacingGroup();
    if (m_window != nullptr) m_window->SetCapture(true);
    // EndEditUpdate would otherwise part the placement from its undo group, so the group is
    // remembered and put back for the drop to append to.
    if (doc->selectionKind != 4) {
        CUndoGroup* group = doc->GetUndoGroup();
        EndEditUpdate(false);
        doc->SetUndoGroup(group);
    }
    ClearSelection();
    doc->selectionKind = 6;
    doc->editorState = 5;
    m_bMoveStarted = false;
    m_bMoveGroupBegun = false;
    m_bRubberShown = 0;
    m_bDragMoved = true;
    m_bPointerEntered = false;
    m_dragOffset = CPoint(0, 0);
    CPoint at = doc->GetAnchorPoint();
    if (doc->m_snapToGrid != 0) at = SnapToGrid(at.x, at.y);
    // The drag starts with press, last and current point equal, at the anchor and on the grid when
    // snapping is on, so that there is no movement yet to apply.
    m_pressPoint = m_lastPoint = m_currentPoint = at;
    part->SetPosition(at.x, at.y);
    if (CSymbol* symbol = part->GetSymbol()) symbol->SetTextRotationFlags(false);
    part->SetDocument(doc);
    // Taken before the part joins the list. At the drop an index at or above this size marks the
    // part as appended in its undo action, a lower one does not.
    m_placedFrom = doc->GetParts().GetSize();
    part->AddToList(doc->GetParts());
    part->AddRef();
    // The part now has its listed reference, so the holder lets go without releasing. Before this
    // line an early return must still release the part.
    held.release();
    doc->SelectPart(part);
    part->Draw(&dc, doc, 3, 3);
    // Measured after the part is positioned and selected, since the box is taken from the
    // selection.
    m_moveBox = SelectionExtent(false);
    m_magnetOffset = CPoint(0, 0);
}

// Starts the drag for parts that CreatePartFromTemplate laid out and selected. They are listed in
// the document here, and move as one group.
void CCktView::PlaceSelectedSections(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    m_placedFrom = doc->GetParts().GetSize();
    bool any = false;
    for (CElementInList* e : doc->GetSelectedParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        if (CSymbol* symbol = part->GetSymbol()) symbol->SetTextRotationFlags(false);
        part->AddToList(doc->GetParts());
        part->AddRef();
        part->SetSelected(true);
        any = true;
    }
    // With no part selected no drag is started and the editor state stays as it was.
    if (!any) return;
    NotePlacingGroup();
    // The sections were laid out from the origin, so the group is held by that point.
    doc->SetAnchorPoint(0, 0);
    BeginMove(dc);
    m_bDragMoved = true;
    m_bPointerEntered = false;
    // Set after BeginMove, so that these values, and not those of an ordinary move, are in force
    // during the drag.
    doc->selectionKind = 6;
    doc->editorState = 5;
}

// Takes over the part, which may be gone on return if BeginPlacement refuses it.
void CCktView::AttachMadePart(DrawContext& dc, CPart* part) {
    if (part == nullptr) return;
    part->PrepareDisplay(&dc, true);
    const MosBulkAnswer& mos = MosBulkQuestion();
    // The bulk check runs while the question has not been asked yet, or when it was answered with
    // yes. PlacingMayAsk tests the same symbol name to foresee the question.
    if (part->GetSymbol() != nullptr && EqualsNoCase(part->GetSymbol()->GetName(), "MOS nmos") &&
        (mos.correct || !mos.asked))
        part->CheckMosBulk();
    // No recording here: the functions that made the part have already opened the undo group.
    BeginPlacement(dc, part, false);
}

// Turns the dragged selection into placed parts: each one is recorded, joined to its device, made
// unique by name and tied to the vertices under its pins.
void CCktView::DropPlacedParts(DrawContext& dc, bool record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->FirstSelectedPart() == nullptr) return;
    m_endPoint = m_currentPoint;
    if (m_window != nullptr) {
        m_window->SetCapture(false);
        m_window->SetCursorShape(2);
    }
    if (m_bRubberShown != 0) ClearHighlights(dc);
    InvalidateSelectionBounds(dc);
    CUndoGroup* group = record ? doc->GetUndoGroup() : nullptr;
    CPartPackage* package = doc->GetPlacementPackage();
    // The parts are copied out first, because the loop below changes the selection and the same
    // parts are needed once more at the end.
    std::vector<CPart*> placed;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* part = dynamic_cast<CPart*>(e)) placed.push_back(part);
    for (CPart* part : placed) {
        // Done before recording, so that the undo action holds the ground's name.
        if (part->IsGround() && part->m_instanceName.empty()) part->m_instanceName = "gnd";
        if (group != nullptr) {
            auto action = std::make_unique<CAddPartAction>(doc);
            action->name = part->m_instanceName;
            action->partIndex = part->GetIndex();
            action->appended = part->GetIndex() >= m_placedFrom;
            group->Append(std::move(action));
        }
        // The section was chosen when the part was made; only here does the device get the part in
        // it.
        if (package != nullptr) package->AddPart(part, part->m_section, record);
        part->InvalidateInView(1);
        part->MakeNameAndPackageUnique(doc);
        part->MakeNameUnique(doc, false);
        if (CSymbol* symbol = part->GetSymbol()) symbol->SetTextRotationFlags(false);
        ForEachPinOf(part, [&](CExtPin* pin, int g, int k) {
            CVertex* v = nullptr;
            // A pin's coordinates are relative to its part. A part at (960, 480) with a pin at
            // (96, -48) gets a vertex at (1056, 432).
            doc->AddVertexAt(part->GetPosition().x + pin->x, part->GetPosition().y + pin->y, v,
                             record, -1);
            if (v == nullptr) return;
            doc->SelectVertex(v);
            // The link is made from both sides: the vertex notes part, group and slot, and the pin
            // notes the vertex.
            v->AddPinRefForPart(part, g, k, record);
            pin->AttachToVertex(v, record);
        });
        StartPlacedPartTrace(*doc, *part);
    }
    if (m_window != nullptr) m_window->SetCursorShape(0);
    doc->connectPending = true;
    doc->editorState = 4;
    m_bRubberShown = 0;
    m_bMoveStarted = false;
    m_bDragMoved = false;
    doc->SetModifiedFlag(true);
    doc->selectionKind = 6;
    // Marks the wires as out of date; SelectWireOrNode, for one, updates them first when it sees
    // this flag.
    doc->wiringChanged = true;
    // Marking has to come before releasing, which goes by the marks. The placed parts' models are
    // merged after that.
    doc->MarkModelsInUse(false, false);
    doc->ReleaseUnusedModels();
    for (CPart* part : placed) doc->MergePartModels(part);
}

// ---- the stand-in hooks of Choose Part ----------------------------------------------

CPart* ChoosePartHooks::CreatePartFromTemplate(CCktDoc& doc, CPartTemplate& partTemplate) {
    return doc.CreatePartFromTemplate(partTemplate);
}

void ChoosePartHooks::BeginPlacement(CCktDoc& doc, CPart& part) {
    CCktView* view = doc.GetCktView();
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    if (dc == nullptr) {
        // The part was handed over, so without a view to draw in it must be released here.
        part.Release();
        return;
    }
    view->AttachMadePart(*dc, &part);
}

// The way on from the dialog's choice of all sections: the parts are already selected, so none is
// passed.
void ChoosePartHooks::BeginMove(CCktDoc& doc) {
    CCktView* view = doc.GetCktView();
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    if (dc != nullptr) view->PlaceSelectedSections(*dc);
}
