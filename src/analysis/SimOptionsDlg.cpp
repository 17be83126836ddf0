/*
 * Lets the user edit copies of an engine interface's option values and replaces the engine's
 * values with them on OK. A list position leads to a table row through SettableRow, and the row's
 * number leads to a value through FirstCopy. SelectionStep carries a copy out to the control
 * fields; the focus-loss handlers carry a box's text back through Commit, which also rebuilds the
 * list line. The handlers work on the line in m_listCurSel, so OnInitDialog has to run first to
 * build the lines and select one.
 */
#include "analysis/SimOptionsDlg.h"

#include "engine/SimIF.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Value.h"

CSimOptionsDlg::CSimOptionsDlg(CSimIF& owner, const OptionTableInfo& table)
    : m_owner(owner), m_table(table) {
    // Null entries are copied as null, so that index i means the same option here and in the
    // owner's vector; OnOK writes back by index.
    for (const CValue* value : owner.GetOptionValues())
        m_copies.push_back(value != nullptr ? new CValue(*value) : nullptr);
}

CSimOptionsDlg::~CSimOptionsDlg() {
    for (CValue* copy : m_copies) delete copy;
}

// Positions count settable rows only. If rows 0 and 2 are settable and row 1 is not, position 1 is
// row 2.
int CSimOptionsDlg::SettableRow(int position) const {
    return SettableOptionRow(m_table.rows, m_table.rowCount, position);
}

// When several copies carry one number, the first is the one shown and edited; the later ones
// still go back unchanged in OnOK.
CValue* CSimOptionsDlg::FirstCopy(int number) const {
    for (CValue* copy : m_copies)
        if (copy != nullptr && copy->GetParamNumber() == number) return copy;
    return nullptr;
}

std::string CSimOptionsDlg::ListLine(int number) const {
    const OptionRow* row = nullptr;
    for (int r = 0; r < m_table.rowCount && row == nullptr; ++r)
        if (m_table.rows[r].number == number) row = &m_table.rows[r];
    if (row == nullptr) return {};
    std::string description = row->description;
    // 42 characters stay whole; from 43 on, the text is cut to 40 plus three dots.
    if (description.size() > 42) description = description.substr(0, 40) + "...";
    const CValue* copy = FirstCopy(number);
    const bool given = copy != nullptr && copy->IsSpecified();
    return std::string(row->name) + "\t" + description + "\t" + (given ? copy->GetText() : "x");
}

void CSimOptionsDlg::OnInitDialog() {
    m_lines.clear();
    m_selection = -1;
    m_commitSuppressed = false;
    // Lines are added in row order for settable rows only, which is what makes a line's index a
    // valid position for SettableRow.
    for (int r = 0; r < m_table.rowCount; ++r)
        if (IsSettableOption(m_table.rows[r])) m_lines.push_back(ListLine(m_table.rows[r].number));
    // SelectionStep sets m_current only when it finds a copy, so an earlier pointer has to be
    // cleared here.
    m_current = nullptr;
    m_listCurSel = 0;
    m_listIndex = 0;
    SelectionStep();
}

void CSimOptionsDlg::OnSelChangeList() { SelectionStep(); }

void CSimOptionsDlg::SelectionStep() {
    m_selection = m_listCurSel;
    const int row = SettableRow(m_selection);
    CValue* copy = row >= 0 ? FirstCopy(m_table.rows[row].number) : nullptr;
    if (copy == nullptr) {
        m_description.clear();
        m_name.clear();
        m_valueText.clear();
        m_units.clear();
        m_default.clear();
        m_given = 0;
    } else {
        m_current = copy;
        m_description = m_table.rows[row].description;
        m_name = m_table.rows[row].name;
        m_units = m_table.texts[row].units;
        m_default = m_table.texts[row].defaultText;
        const bool specified = copy->IsSpecified();
        if (copy->GetKind() != kValueBool || specified) m_valueText = copy->GetRawText();
        switch (copy->GetKind()) {
            case kValueBool: {
                m_focus = Focus::TrueFalseBox;
                m_trueFalseText = copy->GetRawText();
                const char c = m_trueFalseText.empty() ? '\0' : m_trueFalseText[0];
                // Lower-case "x" stands for a value that is not given, while "X" is a given text
                // that starts with that letter. A given "true" shows "T"; a given "yes" shows "?".
                if (m_trueFalseText.empty() || !specified)
                    m_actualValue = "x";
                else if (c == 'F' || c == 'f')
                    m_actualValue = "F";
                else if (c == 'T' || c == 't')
                    m_actualValue = "T";
                else if (c == 'X' || c == 'x')
                    m_actualValue = "X";
                else
                    m_actualValue = "?";
                break;
            }
            case kValueString:
                m_focus = Focus::ValueBox;
                m_actualValue = specified ? copy->GetRawText() : "x";
                break;
            default:
                m_focus = Focus::ValueBox;
                m_actualValue = specified ? Canonical(copy->GetRawText()) : "x";
                break;
        }
        m_given = specified ? 1 : 0;
    }
    m_listIndex = m_selection;
}

// Parses a box's text into the selected line's copy. Nothing happens while commits are suppressed,
// without a selection, or when the option has no copy.
void CSimOptionsDlg::Commit(const std::string& text) {
    if (m_commitSuppressed || m_listCurSel < 0) return;
    const int row = SettableRow(m_listCurSel);
    CValue* copy = row >= 0 ? FirstCopy(m_table.rows[row].number) : nullptr;
    if (copy == nullptr) return;
    copy->Parse(text.c_str());
    // Set after the parse, so that the "Given" box has the last word on whether the value counts
    // as specified.
    copy->SetSpecified(m_given != 0);
    if (static_cast<size_t>(m_listCurSel) < m_lines.size())
        m_lines[m_listCurSel] = ListLine(m_table.rows[row].number);
}

void CSimOptionsDlg::OnKillFocusValue() { Commit(m_valueText); }

void CSimOptionsDlg::OnKillFocusTrueFalse() { Commit(m_trueFalseText); }

// Typing into the box marks the option as given. The copy's text stays as it was until the focus
// loss commits it.
void CSimOptionsDlg::OnChangeValue() {
    if (m_current == nullptr) return;
    if (!m_current->IsSpecified()) {
        m_current->SetSpecified(true);
        m_given = 1;
    }
    if (m_current->GetKind() == kValueString)
        m_actualValue = m_valueText;
    else if (m_current->GetKind() != kValueBool)
        m_actualValue = Canonical(m_valueText);
}

void CSimOptionsDlg::OnChangeTrueFalse() {
    if (m_current == nullptr) return;
    if (!m_current->IsSpecified()) {
        m_current->SetSpecified(true);
        m_given = 1;
    }
    // The flag has to be set before this call, which shows "x" for a boolean that is not
    // specified.
    RefreshActualValue();
}

void CSimOptionsDlg::RefreshActualValue() {
    m_selection = m_listCurSel;
    const int row = SettableRow(m_selection);
    if (row >= 0) {
        if (CValue* copy = FirstCopy(m_table.rows[row].number)) m_current = copy;
    }
    if (m_current == nullptr) return;
    const bool specified = m_current->IsSpecified();
    switch (m_current->GetKind()) {
        case kValueBool: {
            if (!specified) {
                m_actualValue = "x";
                break;
            }
            // Leading blanks are removed from the box field itself, so a later commit parses the
            // stripped text too. " true" becomes "true" and shows "True"; "yes" shows "x".
            const size_t first = m_trueFalseText.find_first_not_of(' ');
            m_trueFalseText =
                first == std::string::npos ? std::string() : m_trueFalseText.substr(first);
            const std::string lower = ToLower(m_trueFalseText);
            m_actualValue = lower.empty()     ? "x"
                            : lower[0] == 't' ? "True"
                            : lower[0] == 'f' ? "False"
                                              : "x";
            break;
        }
        case kValueString:
            m_actualValue = specified ? m_valueText : "x";
            break;
        default:
            m_actualValue = m_given != 0 ? Canonical(m_valueText) : "x";
            break;
    }
}

void CSimOptionsDlg::OnGiven() {
    // Only the copy's flag changes here; the list line follows at the next Commit.
    if (m_current != nullptr) m_current->SetSpecified(!m_current->IsSpecified());
}

void CSimOptionsDlg::OnAccept() {
    m_commitSuppressed = false;
    if (m_focus == Focus::ValueBox)
        OnKillFocusValue();
    else
        OnKillFocusTrueFalse();
    // From here until the new line is loaded, Commit returns at once, so a focus loss reported
    // during the move cannot write the old text into the new line.
    m_commitSuppressed = true;
    const int next = m_listCurSel + 1;
    m_selection = next < static_cast<int>(m_lines.size()) ? next : 0;
    m_listIndex = m_selection;
    m_listCurSel = m_selection;
    SelectionStep();
    m_commitSuppressed = false;
}

void CSimOptionsDlg::OnSetDefault() {
    const int row = SettableRow(m_listCurSel);
    CValue* copy = row >= 0 ? FirstCopy(m_table.rows[row].number) : nullptr;
    if (copy == nullptr) return;
    copy->Parse(m_table.texts[row].initial);
    m_valueText = copy->GetRawText();
    // Goes through Commit, so m_given still decides the flag: an option that was not given stays
    // so after its default is set.
    OnKillFocusValue();
}

// The owner gets fresh copies and the dialog keeps its own for the destructor to delete. The
// owner's old values are deleted, so pointers to them must not be used afterwards.
void CSimOptionsDlg::OnOK() {
    std::vector<CValue*>& values = m_owner.GetOptionValues();
    for (size_t i = 0; i < m_copies.size() && i < values.size(); ++i) {
        delete values[i];
        values[i] = m_copies[i] != nullptr ? new CValue(*m_copies[i]) : nullptr;
    }
}

// The result goes to m_actualValue only; Commit parses the box text itself, so this form is not
// what gets stored.
std::string CSimOptionsDlg::Canonical(const std::string& text) {
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[8] = {};
    ParseRezerNumber(text, error, mantissa, power, suffix);
    return ScaledNumberText(mantissa, power, suffix);
}
