// The engine interface's option values and its ".OPTIONS" line.
#include <memory>

#include "analysis/NetlistDoc.h"
#include "analysis/SimOptions.h"
#include "analysis/SimOptionsDlg.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "results/ExpressionEvaluator.h"

namespace {

// The caller owns the new value; here it goes into m_optionValues, and DeleteOptionValues frees
// it. The row's number is stored with it, which is how UpdateOptionValues recognizes it later.
CValue* NewOptionValue(const OptionRow& row, const char* text) {
    auto* value =
        new CValue(static_cast<short>(row.flags & kOptTypeMask), static_cast<short>(row.number));
    value->Parse(text);
    return value;
}

}  // namespace

void CSimIF::InitOptionValues() {
    // The old values must be freed before the list is cleared, or their pointers would be lost.
    DeleteOptionValues();
    m_optionValues.clear();
    m_optionsInfo = &FullOptionTable;
    m_optionRowCount = FullOptionTable.rowCount;
    m_optionRows = FullOptionTable.rows;
    // Only settable rows get a value, in table order, so a value's index is its settable position,
    // not its row. If the middle one of three rows is not settable, the third row's value has
    // index 1. The lookups by name and BuildOptionsLine rely on this.
    for (int row = 0; row < m_optionRowCount; ++row)
        if (IsSettableOption(m_optionRows[row]))
            m_optionValues.push_back(
                NewOptionValue(m_optionRows[row], FullOptionTable.texts[row].initial));
}

// Keeps the existing values and adds one for each settable row whose number none of them has. The
// added text "x" is one that BuildOptionsLine leaves out for a numeric option.
void CSimIF::UpdateOptionValues() {
    m_optionsInfo = &FullOptionTable;
    m_optionRowCount = FullOptionTable.rowCount;
    m_optionRows = FullOptionTable.rows;
    for (int row = 0; row < m_optionRowCount; ++row) {
        const OptionRow& option = m_optionRows[row];
        if (!IsSettableOption(option)) continue;
        bool present = false;
        for (const CValue* value : m_optionValues)
            if (value != nullptr && value->GetParamNumber() == option.number) present = true;
        if (!present) m_optionValues.push_back(NewOptionValue(option, "x"));
    }
}

void CSimIF::DeleteOptionValues() {
    // The slots stay in the list as nulls, so a second call does no harm, and the other loops test
    // for null.
    for (CValue*& value : m_optionValues) {
        delete value;
        value = nullptr;
    }
}

void CSimIF::ClearOptionsGiven() {
    // BuildOptionsLine skips values without this mark, so afterwards it writes no option until one
    // is specified again.
    for (CValue* value : m_optionValues)
        if (value != nullptr) value->SetSpecified(false);
}

namespace {

// The settable position of the first settable row with the name; -1 when
// none has it. The row comes back through `row`.
int SettablePosition(const OptionRow* rows, int rowCount, const std::string& name, int& row) {
    // Two counts run side by side: row counts every row, position only the settable ones. If the
    // first of three rows is not settable, a match on the third gives position 1 and row 2. A null
    // table gives -1.
    int position = 0;
    for (row = 0; rows != nullptr && row < rowCount; ++row) {
        if (!IsSettableOption(rows[row])) continue;
        if (EqualsNoCase(rows[row].name, name)) return position;
        ++position;
    }
    return -1;
}

}  // namespace

CValue* CSimIF::FindOptionValue(const std::string& name) const {
    int row = 0;
    const int position = SettablePosition(m_optionRows, m_optionRowCount, name, row);
    // The list can be shorter than the table's settable rows, so the position is checked before
    // use. The pointer returned still belongs to this object.
    if (position < 0 || static_cast<size_t>(position) >= m_optionValues.size()) return nullptr;
    return m_optionValues[position];
}

bool CSimIF::IsFlagOption(const std::string& name) const {
    int row = 0;
    if (SettablePosition(m_optionRows, m_optionRowCount, name, row) < 0) return false;
    return (m_optionRows[row].flags & kOptBool) != 0;
}

bool CSimIF::SetOptionByName(const std::string& name, const std::string& text) {
    int row = 0;
    const int position = SettablePosition(m_optionRows, m_optionRowCount, name, row);
    if (position < 0) return false;
    CValue* value =
        static_cast<size_t>(position) < m_optionValues.size() ? m_optionValues[position] : nullptr;
    // The answer tells whether the name is known, not whether a value was there to take the text.
    if (value == nullptr) return true;
    // A flag is off only for a text beginning with "f" or "F"; an empty text turns it on.
    if ((m_optionRows[row].flags & kOptTypeMask) == kOptBool)
        value->SetBool(!text.empty() && (text[0] == 'f' || text[0] == 'F') ? 0 : 1);
    else
        value->ParseCString(text);
    return true;
}

std::string CSimIF::BuildOptionsLine() const {
    std::string line = ".OPTIONS ";
    int k = 1;
    int written = 0;
    const OptionTableInfo* table = m_optionsInfo != nullptr ? m_optionsInfo : &FullOptionTable;
    for (size_t j = 0; j < m_optionValues.size(); ++j) {
        const CValue* value = m_optionValues[j];
        // k counts from 1 and grows only with written items, so the first line holds four items
        // and later ones up to five: twelve items without skipped values fall into 4, 5 and 3.
        if (value == nullptr || !value->IsSpecified()) continue;
        // The break comes before the row is looked at, so values that add
        // no item can leave empty continuation lines.
        if (k % 5 == 0) line += "\r\n+ ";
        // Turns the value's index back into a table row, the reverse of SettablePosition.
        const int row = SettableOptionRow(table->rows, table->rowCount, static_cast<int>(j));
        if (row < 0) continue;
        const std::string name = table->rows[row].name;
        // The converter levels reach the deck through the bridge models.
        if (name.find("qk_") != std::string::npos) continue;

        std::string item;
        const std::string& text = value->GetText();
        switch (value->GetKind()) {
            case kValueBool:
                // A flag is written only when true; one specified as false adds nothing.
                if (EqualsNoCase(text, "True")) item = " " + name + " = true";
                break;
            case kValueString:
                item = " " + name + " = " + text;
                break;
            default: {
                std::string number = Trim(text);
                // A plain number goes out as typed. Any other text except "x" is evaluated with
                // the parameters, and if that yields nothing the text itself is written.
                if (!IsRezerNumber(number)) {
                    // This break leaves the switch with the item still empty, so the option is
                    // neither written nor counted.
                    if (EqualsNoCase(number, "x")) break;
                    auto evaluator =
                        CExpressionEvaluator::ForParameterTable(m_paramDefs, m_paramValues);
                    const std::string result =
                        evaluator != nullptr ? evaluator->EvaluateToText(number) : std::string();
                    if (!result.empty()) number = result;
                }
                item = " " + name + " = " + number + " ";
                break;
            }
        }
        line += item;
        if (!item.empty()) {
            ++written;
            ++k;
        }
    }
    line += "\r\n";
    // With nothing written the whole line is dropped, including any continuation breaks already
    // added, and a bare line break is returned.
    return written == 0 ? std::string("\r\n") : line;
}

// --- the options dialogs ---------------------------------------------------------

void CSimIF::RunOptionsDialog(const OptionTableInfo& table) {
    CSimOptionsDlg dialog(*this, table);
    dialog.OnInitDialog();
    // Cancel returns before OnOK and before either document is marked modified.
    if (RunDialog(dialog) != DialogResult::Ok) return;
    dialog.OnOK();
    // Either document may be absent, so each is tested by itself.
    if (m_circuitDoc != nullptr) m_circuitDoc->SetModifiedFlag(true);
    if (m_netlistDoc != nullptr) m_netlistDoc->SetModifiedFlag(true);
}

// The four commands differ only in the table that decides which options the dialog works on.
void CSimIF::EditOptionsDialog() { RunOptionsDialog(FullOptionTable); }
void CSimIF::EditMiscOptionsDialog() { RunOptionsDialog(MiscOptionTable); }
void CSimIF::EditConvergenceOptionsDialog() { RunOptionsDialog(ConvergenceOptionTable); }
void CSimIF::EditMixedModeOptionsDialog() { RunOptionsDialog(MixedModeOptionTable); }
