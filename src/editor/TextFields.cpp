// Free text fields placed with the text tool, and Find Part.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/EditTextFieldDlg.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/Letter.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

// Both commands here run a modal dialog first and leave the document's elements alone when it is
// cancelled. Creating a text field measures the typed text with the sheet font, puts the new
// letter in the document's letter list and, while an undo group is open, appends an action with
// its own copy of the letter. Finding a part looks the typed name up as a part, then as a package
// whose first part stands for it, selects the hit and scrolls it to the middle of the window.
bool CCktDoc::CreateTextField(CLetter*& letter, DrawContext* dc, int32_t x, int32_t y,
                              bool record) {
    letter = nullptr;
    // Begun before the dialog: the redo list goes even when nothing is
    // placed.
    BeginUndoGroup("Create Text Field");
    CEditTextFieldDlg dlg;
    if (RunDialog(dlg) != DialogResult::Ok || dlg.text.empty()) return false;
    auto* made = new CLetter(this);
    made->text = dlg.text;
    made->SetSelected(false);
    // The width, 20 grid steps, is where the text wraps; measuring then fits the height to the
    // wrapped lines. Without a draw context the height of 1000 stays.
    made->rect = CRect(0, 0, 20 * m_gridSpacing, 1000);
    // Measured with the font it is drawn with, so that its box is what the
    // sheet shows.
    LogFont previous;
    if (dc != nullptr) {
        previous = dc->SelectFont(made->SheetFont(this));
        CRect fit = made->rect;
        dc->DrawText(made->text, fit, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        made->rect = fit;
    }
    made->rect.OffsetRect(x, y);
    // A list that has grown shows that the letter got a new slot at the end, not a free one. Undo
    // cuts the list back only in the first case.
    const int sizeBefore = m_letters.GetSize();
    made->AddToList(m_letters);
    if (dc != nullptr) {
        made->Draw(dc, this, 4, 0);
        made->Invalidate(nullptr, dc, 1, 0);
    }
    SetModifiedFlag(true);
    if (record && m_undoGroup != nullptr) {
        auto action = std::make_unique<CAddTextAction>(this);
        action->copy = new CLetter(*made);
        action->textIndex = made->GetIndex();
        action->appended = m_letters.GetSize() > sizeBefore;
        m_undoGroup->Append(std::move(action));
    }
    if (dc != nullptr) dc->SelectFont(previous);
    letter = made;
    return true;
}

void CCktView::OnFindPart() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CFindPartDlgData dlg;
    if (RunDialog(dlg) != DialogResult::Ok) return;
    auto* part = dynamic_cast<CPart*>(doc->FindPartByName(dlg.name));
    if (part == nullptr) {
        CPartPackage* package = doc->FindPartPackageByName(dlg.name);
        if (package != nullptr && !package->m_parts.empty()) part = package->m_parts.front();
    }
    if (part == nullptr) {
        ShowMessage("Part " + dlg.name + " not found");
        return;
    }
    ClearSelection();
    SelectPartPinVertices(part);
    if (m_window != nullptr) {
        const CPoint centre = part->GetBodyRect().CenterPoint();
        const CSize client = m_window->GetClientSize();
        const double scale = GetScale();
        // Half the window in sheet units: a client 800 wide at scale 2 shows 400, so a centre at
        // 1000 puts the left edge at 800.
        const int32_t left = centre.x - static_cast<int32_t>(client.cx / scale / 2);
        const int32_t top = centre.y - static_cast<int32_t>(client.cy / scale / 2);
        ScrollToPosition(static_cast<int32_t>(std::max(0, left) / kScrollFactor),
                         static_cast<int32_t>(std::max(0, top) / kScrollFactor));
    }
    InvalidateAll();
}
