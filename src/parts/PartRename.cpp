// Renaming a placed part, with its undo step, and editing its model through
// the model's own dialog.
#include <memory>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "document/PartNameIndex.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Renames a placed part and edits its model, keeping undo, the name index and the model in step
// with the name. Renames end in AssignInstanceName, which records an undo action if asked; undo
// and redo come back to it through one helper, with the two names swapped and recording off.
// EditModel compares the model with a copy taken before its dialog opens, and may then put the old
// name back, install a replacement model and rebuild the pins.
CPart* FindRenamedPart(CCktDoc* doc, int index, const std::string& name) {
    if (doc == nullptr) return nullptr;
    // A part found at the index is taken without comparing names; the name search runs only if
    // that slot holds no CPart.
    if (auto* part = dynamic_cast<CPart*>(doc->GetParts().GetElement(index))) return part;
    return dynamic_cast<CPart*>(doc->FindPartByName(name));
}

void RenameAndSelect(CCktDoc* doc, int index, const std::string& from, const std::string& to) {
    CPart* part = FindRenamedPart(doc, index, from);
    if (part == nullptr) return;
    // Recording is off because replaying a step must not append another one.
    part->AssignInstanceName(to, false);
    part->SelectInDocument();
}

}  // namespace

void CRenamePartAction::DoRedo() { RenameAndSelect(GetDocument(), partIndex, oldName, newName); }

void CRenamePartAction::DoUndo() { RenameAndSelect(GetDocument(), partIndex, newName, oldName); }

void CPart::AssignInstanceName(const std::string& name, bool recordUndo) {
    if (recordUndo && m_pDoc != nullptr && m_pDoc->GetUndoGroup() != nullptr) {
        auto action = std::make_unique<CRenamePartAction>(m_pDoc);
        // The old name is read from the member, so the action is filled before the assignment
        // further down.
        action->oldName = m_instanceName;
        action->newName = name;
        action->partIndex = GetIndex();
        m_pDoc->GetUndoGroup()->Append(std::move(action));
    }
    // A meter's or source's results are named after the part.
    if (m_pDoc != nullptr && name != m_instanceName) m_pDoc->resultsStale = true;
    // The index needs both names and gets the old one from the member. Called after the
    // assignment, it would receive the new name twice.
    if (PartNameIndex* index = PartNameIndex::Of(m_pDoc))
        index->Renamed(*this, m_instanceName, name);
    m_instanceName = name;
    if (m_pBehavior != nullptr) m_pBehavior->SetPartName(name);
}

void CPart::SetTitleFromDialog(DrawContext* dc) {
    CPartNameDlgData data{m_instanceName};
    if (RunDialog(data) != DialogResult::Ok) return;
    AssignInstanceName(data.name, true);
    PrepareDisplay(dc, m_pDoc != nullptr);
}

// Changes text in place and also returns it. At most one quote goes from each end, independently:
// 'R1' and 'R1 without its closing quote both give R1. Blanks inside the quotes stay.
std::string TrimAndUnquote(std::string& text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '\'') text.erase(0, 1);
    // A lone quote is already gone at this point, so emptiness is tested again before back() is
    // called.
    if (!text.empty() && text.back() == '\'') text.pop_back();
    return text;
}

// ---- model editing ------------------------------------------------------------------

namespace {

bool IsGroundModel(const CPart& part, const CBehavior& model) {
    if (model.IsGround()) return true;
    const DevInfo* info = model.GetDevInfo();
    return part.GetModelGroup() == kGroupPrimitive && info != nullptr &&
           EqualsNoCase(info->name, "Ground");
}

// The marker and the descriptor-less primitive keep whatever name they have.
bool KeepsAnyName(const CPart& part, const CBehavior& model) {
    if (part.GetModelGroup() != kGroupPrimitive) return false;
    const DevInfo* info = model.GetDevInfo();
    return info == nullptr || std::string(info->name) == "MARKER";
}

std::vector<std::string> PinNamesOf(const CBehavior& model) {
    std::vector<std::string> names;
    // A null pin adds an empty name, so list positions still match pin positions.
    for (const CBehPin* pin : model.Pins()) names.push_back(pin != nullptr ? pin->GetName() : "");
    return names;
}

}  // namespace

bool CPart::HasModelDialog() const {
    return m_pBehavior != nullptr && m_pBehavior->HasPropertiesDialog() &&
           !IsGroundModel(*this, *m_pBehavior);
}

void CPart::EditModel(DrawContext* dc, uint8_t keepRunMode) {
    if (m_pBehavior == nullptr) return;
    if (IsGroundModel(*this, *m_pBehavior)) {
        ShowMessage("No model properties for ground");
        return;
    }
    // The copy remembers the pins the model had before the edit.
    auto* before = static_cast<CBehavior*>(m_pBehavior->Clone());
    // Whatever count the clone starts with, it ends up with exactly one reference, owned by this
    // method and given back by Release below.
    before->SetRefCount(0);
    before->AddRef();
    const std::string savedName = m_instanceName;

    const int savedMode = m_pDoc != nullptr ? m_pDoc->digitalRunMode : 0;
    // The digital run mode is zero while the dialog is open. The saved mode is resumed only if it
    // is still zero afterwards and keepRunMode is zero.
    if (m_pDoc != nullptr) m_pDoc->digitalRunMode = 0;

    const bool pinLabels = GetDisplaySwitch(kShowPinNames) || GetDisplaySwitch(kShowPadNames);
    // Taken before the edit, since the texts may change size; this old area is what gets
    // invalidated later.
    const CRect shown =
        pinLabels && m_pDoc != nullptr ? GetTextRect(dc, m_pDoc->textFont) : GetFullRect();

    CBehavior* replacement = nullptr;
    // Whether this edit changed the model: a cancelled dialog leaves the
    // part's name alone too.
    const int32_t editedBefore = m_pBehavior->m_edited;
    m_pBehavior->m_edited = 0;
    m_pBehavior->EditProperties(m_pDoc, this, &replacement);
    const bool changed = m_pBehavior->m_edited != 0 || replacement != nullptr;
    // Clearing the flag isolates this edit, and the OR brings back earlier ones: with 1 before and
    // a cancelled dialog, changed is false but the flag ends as 1.
    m_pBehavior->m_edited = editedBefore | m_pBehavior->m_edited;
    if (m_pBehavior->m_edited != 0 && m_pDoc != nullptr) m_pDoc->SetModifiedFlag(true);

    if (m_pDoc != nullptr && m_pDoc->digitalRunMode == 0 && keepRunMode == 0) {
        ResumeDigitalRun(m_pDoc, savedMode);
    }

    if (changed && !KeepsAnyName(*this, *m_pBehavior) &&
        SetInstanceName(m_instanceName, true) == 0) {
        AssignInstanceName(savedName, true);
    }
    // The model replaced may be shared with other parts: it is released,
    // never dropped with its reference still counted.
    if (replacement != nullptr) SetBehavior(replacement);

    if (dc != nullptr) {
        UpdateTextFields(m_pDoc != nullptr);
        if (m_pDoc != nullptr) m_pDoc->InvalidateInView(shown, true);
        UpdateTextFields(m_pDoc != nullptr);
        InvalidateInView(0);
    }
    // The dialog can edit the model in place, so the old pin names survive only in the copy.
    // SetBehavior has already run, so a replacement is what gets compared.
    if (GetModelGroup() == kGroupSubckt && !m_pBehavior->PinNamesMatch(PinNamesOf(*before))) {
        RebuildMiniPartPins();
    }
    before->ClearPinWires();
    before->Release();
    // Drawn a second time because the pins may have been rebuilt since the first update.
    if (dc != nullptr) {
        UpdateTextFields(m_pDoc != nullptr);
        InvalidateInView(1);
    }
}
