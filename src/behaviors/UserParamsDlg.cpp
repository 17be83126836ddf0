/*
 * Steps of an editor for a list of named, typed values, with the edit fields as the working copy
 * of one entry. Definitions, values and display lines are parallel vectors, so one index means the
 * same entry in all three, and adding or removing an entry changes all three. LoadSelection
 * carries an entry to the fields and StoreFieldsInto carries them back and rebuilds its line.
 * OnInitDialog has to run first, since it builds the lines that the other steps index by
 * selection.
 */
#include "behaviors/UserParamsDlg.h"

#include "platform/Ui.h"

namespace {

// The type list position of a definition's flags.
int TypeIndexOf(const CParmDefn& definition) {
    // Real is tested before string, and flags with neither bit count as kFlag, so every definition
    // gets a list position.
    if ((definition.m_flags & kValueReal) != 0) return CUserParamsDlg::kNumber;
    if ((definition.m_flags & kValueString) != 0) return CUserParamsDlg::kString;
    return CUserParamsDlg::kFlag;
}

bool HasPeriod(const std::string& name) { return name.find('.') != std::string::npos; }

}  // namespace

std::string CUserParamsDlg::FormatParamLine(const CParmDefn& definition, const CValue& value) {
    return definition.m_name + "\t" + definition.m_description + "\t" + value.GetText();
}

uint32_t CUserParamsDlg::TypeFlagsFromFields() const {
    // Number is the fallback: a typeIndex of -1 gives a real type here and takes the default
    // branch of ValueFromFields, so definition and value agree.
    uint32_t type = kValueReal;
    if (typeIndex == kFlag) type = kValueBool;
    if (typeIndex == kString) type = kValueString;
    return type | CParmDefn::kSettable;
}

CValue CUserParamsDlg::ValueFromFields() const {
    switch (typeIndex) {
        case kFlag: {
            CValue value(kValueBool, -1);
            value.ParseBool(flagText.c_str());
            return value;
        }
        case kString: {
            CValue value(kValueString, -1);
            value.AssignString(valueText);
            return value;
        }
        default: {
            CValue value(kValueReal, -1);
            value.Parse(valueText.c_str());
            return value;
        }
    }
}

// Needs an index valid in all three vectors; nothing is checked here. The line comes last because
// it is formatted from the definition and value just stored.
void CUserParamsDlg::StoreFieldsInto(size_t at) {
    CParmDefn& definition = m_data.definitions[at];
    definition.m_name = name;
    definition.m_description = description;
    definition.m_isInput = 1;
    definition.m_flags = TypeFlagsFromFields();
    m_data.values[at] = ValueFromFields();
    lines[at] = FormatParamLine(definition, m_data.values[at]);
}

void CUserParamsDlg::ShowTypeLayout(int type) { flagComboShown = type == kFlag; }

void CUserParamsDlg::LoadSelection() {
    // With nothing selected the fields keep their contents, so OnAcceptParameter can still make an
    // entry from them when the list is empty.
    if (selection < 0 || selection >= static_cast<int>(m_data.definitions.size())) return;
    const size_t at = static_cast<size_t>(selection);
    const CParmDefn& definition = m_data.definitions[at];
    description = definition.m_description;
    name = definition.m_name;
    typeIndex = TypeIndexOf(definition);
    ShowTypeLayout(typeIndex);
    const std::string text = at < m_data.values.size() ? m_data.values[at].GetText() : "";
    if (typeIndex == kFlag) {
        flagText = text;
    } else {
        valueText = text;
    }
}

void CUserParamsDlg::OnInitDialog() {
    lines.clear();
    for (size_t k = 0; k < m_data.definitions.size(); ++k) {
        // A definition without its value (a damaged file) gets an empty one,
        // so every line keeps its pair.
        if (k >= m_data.values.size()) m_data.values.emplace_back(kValueReal, -1);
        lines.push_back(FormatParamLine(m_data.definitions[k], m_data.values[k]));
    }
    selection = lines.empty() ? -1 : 0;
    // Stays only for an empty list; otherwise LoadSelection sets the layout of the first entry's
    // type.
    ShowTypeLayout(kNumber);
    LoadSelection();
}

void CUserParamsDlg::OnSelChangeParamList(int newSelection) {
    const int previous = selection;
    selection = newSelection;
    // With no previous entry, as when selection was -1, there is nothing to check or store. A
    // refusal puts selection back and leaves the fields as typed.
    const bool hadPrevious = previous >= 0 && previous < static_cast<int>(lines.size());
    if (hadPrevious && name.empty()) {
        ShowMessage("Can't accept a parameter with an empty name");
        selection = previous;
        return;
    }
    if (hadPrevious && HasPeriod(name)) {
        ShowMessage("Parameter name can't include period character.  Please rename it.");
        selection = previous;
        return;
    }
    // Must come before LoadSelection, which overwrites the fields with the new entry.
    if (hadPrevious) StoreFieldsInto(static_cast<size_t>(previous));
    LoadSelection();
}

void CUserParamsDlg::OnAcceptParameter() {
    // An empty list has no entry to store into, so one is appended to all three vectors and
    // selected.
    if (m_data.definitions.empty()) {
        CParmDefn definition;
        definition.m_name = name;
        definition.m_description = description;
        definition.m_isInput = 1;
        definition.m_flags = TypeFlagsFromFields();
        definition.m_defaultValue = "0";
        m_data.definitions.push_back(definition);
        m_data.values.push_back(ValueFromFields());
        lines.push_back(FormatParamLine(m_data.definitions.back(), m_data.values.back()));
        selection = static_cast<int>(lines.size()) - 1;
    }
    // The test for no lines also keeps the modulo below from dividing by zero.
    if (selection < 0 || lines.empty()) return;
    if (HasPeriod(name)) {
        ShowMessage("Parameter name can't include period.  Please rename it.");
        return;
    }
    StoreFieldsInto(static_cast<size_t>(selection));
    // Moves on to the next entry and wraps at the end: with three lines, index 2 gives (2 + 1) % 3
    // = 0.
    selection = (selection + 1) % static_cast<int>(lines.size());
    LoadSelection();
}

void CUserParamsDlg::OnNewParameter() {
    CParmDefn definition;
    definition.m_name = "NewParam";
    definition.m_flags = kValueReal;
    definition.m_defaultValue = "0";
    m_data.definitions.push_back(definition);
    m_data.values.emplace_back(kValueReal, -1);
    lines.push_back(FormatParamLine(m_data.definitions.back(), m_data.values.back()));
    selection = static_cast<int>(lines.size()) - 1;
    LoadSelection();
}

void CUserParamsDlg::OnDeleteParameter() {
    if (selection < 0 || selection >= static_cast<int>(lines.size())) return;
    const auto at = static_cast<size_t>(selection);
    m_data.definitions.erase(m_data.definitions.begin() + static_cast<std::ptrdiff_t>(at));
    m_data.values.erase(m_data.values.begin() + static_cast<std::ptrdiff_t>(at));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    // The entry that moved up into the gap is selected. Deleting index 2 of three lines leaves
    // selection 1; deleting the only line leaves -1.
    if (selection >= static_cast<int>(lines.size())) selection = static_cast<int>(lines.size()) - 1;
    LoadSelection();
}

// Only the shown control changes; the definition keeps its type until the fields are stored.
void CUserParamsDlg::OnKillFocusDataType() { ShowTypeLayout(typeIndex); }

void CUserParamsDlg::OnOK() { OnAcceptParameter(); }
