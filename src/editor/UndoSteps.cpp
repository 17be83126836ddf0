// The document's undo history and the view's undo and redo steps.
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/PlacedPartTraces.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/DrawRoutines.h"
#include "parts/Part.h"

CUndoGroup* CCktDoc::BeginUndoGroup(const std::string& label) {
    m_redoList.clear();
    m_undoList.push_back(std::make_unique<CUndoGroup>(label, this));
    m_undoGroup = m_undoList.back().get();
    return m_undoGroup;
}

void CCktDoc::DeleteUndoHistory() {
    m_undoGroup = nullptr;
    // Newest first: a later action may hold what an earlier one names.
    while (!m_redoList.empty()) m_redoList.pop_back();
    while (!m_undoList.empty()) m_undoList.pop_back();
}

void CCktDoc::NoteSavedUndoPosition() {
    m_savedUndoSerial = m_undoList.empty() ? 0 : m_undoList.back()->GetSerial();
}

bool CCktDoc::IsAtSavedUndoPosition() const {
    const uint64_t now = m_undoList.empty() ? 0 : m_undoList.back()->GetSerial();
    return now == m_savedUndoSerial;
}

namespace {

// The parts a step put back (a placement or paste redone, a deletion
// undone) take up their traces again, as they left them when they went. A
// part has its final name only once the whole step is back (earlier it
// would still carry the name of the part it was copied from), so this
// runs after the step.
void StartTracesOfPartsBack(CCktDoc& doc, CUndoGroup& group, bool undone) {
    for (int i = 0; i < group.GetCount(); ++i) {
        auto* added = dynamic_cast<CAddPartAction*>(group.GetAt(i));
        if (added == nullptr || (added->inverse != 0) != undone) continue;
        if (auto* part = dynamic_cast<CPart*>(doc.GetParts().GetElement(added->partIndex)))
            StartPlacedPartTrace(doc, *part);
    }
}

}  // namespace

void CCktView::FinishDragForUndo() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // A drag in progress ends as a release would end it, so its steps are
    // in the group the undo takes back.
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) return;
    switch (doc->editorState) {
        case 3:
            MoveStep(*dc, m_currentPoint, true);
            EndMouseDrag(*dc);
            break;
        case 5:
            MoveStep(*dc, m_currentPoint, false);
            if (DrawContext* live = GetDrawContext()) DropPlacedParts(*live, true);
            break;
        case 7:
            TextBoxStep(*dc, m_currentPoint);
            if (DrawContext* live = GetDrawContext()) EndTextBox(*live);
            break;
        case 10:
            PartTextDragStep(*dc, m_currentPoint, true);
            if (DrawContext* live = GetDrawContext()) EndPartTextDrag(*live);
            break;
        case 2:
            EndWire(*dc);
            break;
        default:
            break;
    }
}

void CCktView::CancelPlacement() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The placement's own group ("Place" or "Paste") holds everything the
    // part brought; it is dropped where it floats and that group taken
    // back, so the sheet is exactly as before the command.
    CUndoGroup* placing = doc->GetUndoGroup();
    // A placement begun inside an earlier edit's group gets a group of its
    // own now: taking that earlier group back would undo the edit too.
    if (placing == nullptr || placing->GetSerial() != m_placingSerial)
        placing = doc->BeginUndoGroup("Place");
    FinishDragForUndo();
    auto& undo = doc->GetUndoList();
    if (placing == nullptr || undo.empty() || undo.back().get() != placing) return;
    UndoStep();
    // The new ports' traces in the digital results are held by no undo
    // step: they go with the parts.
    DropTracesSince(*doc, m_placingTraces);
    auto& redo = doc->GetRedoList();
    if (!redo.empty() && redo.back().get() == placing) redo.pop_back();
}

void CCktView::NotePlacingGroup() {
    const CCktDoc* doc = GetDocument();
    const CUndoGroup* group = doc != nullptr ? doc->GetUndoGroup() : nullptr;
    m_placingSerial = group != nullptr ? group->GetSerial() : 0;
    m_placingTraces = doc != nullptr ? PlacedTraceMark(*doc) : -1;
}

void CCktView::UndoStep() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    FinishDragForUndo();
    auto& undo = doc->GetUndoList();
    if (undo.empty()) return;
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
    // This completion must not run the wiring update.
    int32_t* switches[3] = {&doc->m_showVoltageText, &doc->m_showCurrents, &doc->m_showPower};
    int32_t saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = *switches[i];
        *switches[i] = 0;
    }
    EndEditUpdate(true);
    for (int i = 0; i < 3; ++i) *switches[i] = saved[i];

    doc->SetUndoGroup(nullptr);
    std::unique_ptr<CUndoGroup> group = std::move(undo.back());
    undo.pop_back();
    group->Undo();
    StartTracesOfPartsBack(*doc, *group, true);
    doc->GetRedoList().push_back(std::move(group));
    doc->SetUndoGroup(undo.empty() ? nullptr : undo.back().get());
    ClearSelection();
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    // Back at the saved state the document is unmodified again; anywhere
    // else it differs from the file, even when it was saved after the edit.
    doc->SetModifiedFlag(!doc->IsAtSavedUndoPosition());
}

void CCktView::RedoStep() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    auto& redo = doc->GetRedoList();
    if (redo.empty()) return;
    doc->SetUndoGroup(nullptr);
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
    ClearSelection();
    std::unique_ptr<CUndoGroup> group = std::move(redo.back());
    redo.pop_back();
    group->Redo();
    StartTracesOfPartsBack(*doc, *group, false);
    CUndoGroup* current = group.get();
    doc->GetUndoList().push_back(std::move(group));
    doc->SetUndoGroup(current);
    ClearSelection();
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    doc->SetModifiedFlag(!doc->IsAtSavedUndoPosition());
}
