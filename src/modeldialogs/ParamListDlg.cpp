/*
 * Runs the parameter list of a model dialog on top of a ParamSource, which supplies the rows,
 * values and model commands. Fill builds the lines together with a parallel list of source
 * positions, and Select loads one row into the public members and picks the control that edits it.
 * Edits mark the value as given and refresh the preview, while the typed text reaches the value
 * only in Commit, which then rebuilds the row's line. Init must come before the other operations,
 * and Select must set m_current before an edit can take effect. Closing commands commit first and
 * then leave a request flag for the opener.
 */
#include "modeldialogs/ParamListDlg.h"

#include <cctype>

#include "editor/EditTextFieldDlg.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/ToleranceDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

std::string TrimRight(std::string text) {
    // A text of blanks alone gives npos and is erased whole; "12 \t" becomes "12".
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string BooleanLetter(const CValue& value) {
    const std::string& text = value.GetRawText();
    // Lower-case "x" stands for a value not given, while a given value starting with x shows as
    // "X". Only the first letter counts: "true" gives "T", "1" gives "?".
    if (!value.IsSpecified() || text.empty()) return "x";
    switch (text[0]) {
        case 'F':
        case 'f':
            return "F";
        case 'T':
        case 't':
            return "T";
        case 'X':
        case 'x':
            return "X";
        default:
            return "?";
    }
}

bool IsTableKind(uint16_t kind) {
    return kind == kValueArray || kind == kValueDualArray || kind == kValueTextFile;
}

}  // namespace

ParamListDlg::ParamListDlg(std::unique_ptr<ParamSource> source) : m_source(std::move(source)) {}

int ParamListDlg::CurrentPosition() const {
    // An empty list fails here too, even with currentRow at 0, so callers need only test for a
    // negative position.
    if (currentRow < 0 || currentRow >= static_cast<int>(m_positions.size())) return -1;
    return m_positions[static_cast<size_t>(currentRow)];
}

void ParamListDlg::Init(const std::string& title) {
    makeUniqueRequested = false;
    selectModelRequested = false;
    partTitle = title;
    modelTitle = m_source->ModelTitle();
    Fill();
    sharedShown = m_source->ShareCount() >= 2;
}

void ParamListDlg::Fill() {
    lines.clear();
    m_positions.clear();
    if (m_source->HasList()) {
        // Row i stands for m_positions[i], and the two differ once the source leaves a position
        // out: with positions 0, 2, 3, row 1 is position 2.
        m_positions = m_source->ListedPositions();
        for (int n : m_positions) lines.push_back(m_source->Line(n));
    }
    // Also called for an empty list, where it clears the texts and m_current so that no pointer to
    // an earlier value remains.
    Select(0);
}

void ParamListDlg::ClearRowTexts() {
    description.clear();
    paramName.clear();
    units.clear();
    valueText.clear();
}

void ParamListDlg::Select(int row) {
    // Set first, because CurrentPosition reads it.
    currentRow = row;
    const int n = CurrentPosition();
    ParamDefnTexts texts;
    if (n < 0 || !m_source->Definition(n, texts)) {
        ClearRowTexts();
        m_current = nullptr;
        return;
    }
    CValue* value = m_source->ValueAt(n);
    if (value == nullptr) {
        // With m_current null, Commit, ToggleGiven and SetTolerance do nothing for this row.
        m_current = nullptr;
        return;
    }
    // Points to the source's own value, not a copy, so later edits act on it directly.
    m_current = value;
    description = texts.description;
    paramName = texts.name;
    units = texts.units;
    defaultValue = texts.defaultValue;
    given = value->IsSpecified();
    const uint16_t kind = value->GetKind();
    if (!(kind == kValueBool && !given)) valueText = value->GetRawText();
    if (showsTolerance) {
        tolerance = value->GetDevValue();
        distribution = value->GetDevDistribution();
    }
    // Brings the editors back after a table row has hidden them.
    if (kind == kValueBool || kind == kValueInteger || kind == kValueReal || kind == kValueString) {
        tableButtonsShown = false;
        valueEditorsShown = true;
    }
    switch (kind) {
        case kValueBool:
            editShown = false;
            comboShown = true;
            comboText = value->GetRawText();
            actualValue = BooleanLetter(*value);
            valueControl = ValueControl::Combo;
            break;
        case kValueInteger:
        case kValueReal:
            comboShown = false;
            editShown = true;
            actualValue = given ? ScaledNumberPreview(value->GetRawText()) : "x";
            valueControl = ValueControl::Edit;
            break;
        case kValueString:
            comboShown = false;
            editShown = true;
            actualValue = given ? value->GetRawText() : "x";
            valueControl = ValueControl::Edit;
            break;
        default:
            if (IsTableKind(kind) && m_source->OffersTables()) {
                editShown = false;
                comboShown = false;
                valueEditorsShown = false;
                tableButtonsShown = true;
                actualValue = given ? value->GetRawText() : "x";
                // With no control, Commit skips parsing and the table text stays as it is.
                valueControl = ValueControl::None;
            }
            break;
    }
}

void ParamListDlg::OnValueEdited(const std::string& text) {
    valueText = text;
    // The flag is set before the preview below, which for a text looks at the value's own flag and
    // for a number at `given`.
    if (m_current != nullptr && !m_current->IsSpecified()) {
        m_current->SetSpecified(true);
        given = true;
    }
    actualValue = m_source->Preview(CurrentPosition(), valueText, given, comboText);
}

void ParamListDlg::OnComboEdited(const std::string& text) {
    comboText = text;
    if (!given && m_current != nullptr) {
        m_current->SetSpecified(true);
        given = true;
    }
    actualValue = m_source->Preview(CurrentPosition(), valueText, given, comboText);
}

void ParamListDlg::OnComboChosen(const std::string& item) { OnComboEdited(item); }

void ParamListDlg::Commit() {
    // Swallows a single commit. AcceptValue sets the flag while it changes rows, so that a commit
    // arriving then does not store the entry a second time or in the next row.
    if (skipNextCommit) {
        skipNextCommit = false;
        return;
    }
    const int n = CurrentPosition();
    if (n < 0 || m_current == nullptr) return;
    // Only trailing blanks go; leading ones reach Parse.
    const std::string entry =
        TrimRight(valueControl == ValueControl::Combo ? comboText : valueText);
    if (valueControl != ValueControl::None) {
        m_current->Parse(entry.c_str());
        // Comes after Parse so that `given` has the last word on the flag.
        m_current->SetSpecified(given);
    }
    if (showsTolerance) {
        m_current->SetDevValue(tolerance);
        m_current->SetDevDistribution(distribution);
    }
    lines[static_cast<size_t>(currentRow)] = m_source->Line(n);
}

void ParamListDlg::AcceptValue() {
    // A skip left over from earlier would otherwise swallow this commit.
    skipNextCommit = false;
    Commit();
    skipNextCommit = true;
    const int count = static_cast<int>(lines.size());
    // Wraps around: with 3 rows, row 1 leads to 2 and row 2 to (2 + 1) % 3 = 0. The count test
    // avoids a division by zero on an empty list.
    Select(count > 0 ? (currentRow + 1) % count : 0);
    skipNextCommit = false;
}

void ParamListDlg::ToggleGiven() {
    if (m_current == nullptr) return;
    // The value's flag is what gets toggled, and `given` follows it, so the two agree afterwards.
    m_current->SetSpecified(!m_current->IsSpecified());
    given = m_current->IsSpecified();
    if (!given) actualValue = "x";
    const int n = CurrentPosition();
    if (n >= 0) lines[static_cast<size_t>(currentRow)] = m_source->Line(n);
    if (givenCommits) {
        // The commit stores the typed text together with the new flag, and must not be skipped.
        skipNextCommit = false;
        Commit();
    }
}

void ParamListDlg::SetTolerance() {
    if (m_current == nullptr) return;
    EditValueTolerance(*m_current);
    // The tolerance was changed in the value itself; without reading it back, the next Commit
    // would overwrite it with the old members.
    if (showsTolerance) {
        tolerance = m_current->GetDevValue();
        distribution = m_current->GetDevDistribution();
    }
}

bool ParamListDlg::MakeModelUnique() {
    if (m_source->AlreadyUnique()) {
        ShowMessage("This model is already unique.");
        return false;
    }
    if (ShowMessage("This dialog must close itself before it can make the model unique.  OK?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    // The current entry is stored only after the user agrees, so a refusal leaves the dialog open
    // with nothing committed.
    OnOk();
    makeUniqueRequested = true;
    return true;
}

bool ParamListDlg::SelectModel() {
    if (ShowMessage("This dialog must close itself before it allows you to select a new "
                    "model.  OK?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    OnOk();
    selectModelRequested = true;
    return true;
}

void ParamListDlg::RenameModel() {
    m_source->Rename();
    modelTitle = m_source->ModelTitle();
}

int ParamListDlg::TableTargetPosition() const {
    // With no row chosen yet, the table commands act on the first listed position.
    if (currentRow >= 0) return CurrentPosition();
    return m_positions.empty() ? -1 : m_positions.front();
}

void ParamListDlg::EditTable() {
    const int n = TableTargetPosition();
    CValue* value = n >= 0 ? m_source->ValueAt(n) : nullptr;
    if (value == nullptr) return;
    CEditTextFieldDlg dlg;
    dlg.text = value->GetRawText();
    if (RunDialog(dlg) != DialogResult::Ok) return;
    value->SetText(dlg.text);
    value->SetSpecified(true);
    // Fill goes back to row 0, so the row is remembered and selected again. Row 0 needs no second
    // Select.
    const int row = currentRow;
    Fill();
    if (row > 0 && row < static_cast<int>(lines.size())) Select(row);
}

void ParamListDlg::LoadFromFile() {
    const int n = TableTargetPosition();
    CValue* value = n >= 0 ? m_source->ValueAt(n) : nullptr;
    if (value == nullptr) return;
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return;
    std::string text;
    // The text is read completely before the value is touched, so a failed read keeps the old
    // table.
    if (!ReadTextFileToString(*path, text)) {
        ShowMessage("The file " + *path + " could not be read.", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    value->SetText(text);
    value->SetSpecified(true);
}

void ParamListDlg::OnOk() {
    // The last entry must be stored even if a skip is still pending.
    skipNextCommit = false;
    Commit();
}
