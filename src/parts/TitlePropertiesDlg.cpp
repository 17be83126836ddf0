/*
 * Edits a list of named values through one shared edit box, keeping the list lines, the selection
 * and the values in step. currentIndex says which line the edit's text belongs to, and a selection
 * change stores that text before loading the next value. Lines are rebuilt from the definitions
 * and values after each store. OnOK stores the last edit and then copies the matching values into
 * the five named texts.
 */
#include "parts/TitlePropertiesDlg.h"

#include <optional>

#include "model/TextUtil.h"
#include "platform/Ui.h"

namespace {

// A line without a tab is returned whole, as find then gives npos.
std::string LineName(const std::string& line) { return line.substr(0, line.find('\t')); }

}  // namespace

// The first definition of that name decides: if its index lies outside the values, the result is
// null and no later definition is tried. The pointer refers into the vector and holds only until
// values is resized.
CValue* CTitlePropertiesDlg::FindValue(const std::string& name) {
    for (const CParmDefn& defn : definitions) {
        if (defn.m_name != name) continue;
        const int index = defn.m_arrayIndex;
        if (index < 0 || index >= static_cast<int>(values.size())) return nullptr;
        return &values[static_cast<size_t>(index)];
    }
    return nullptr;
}

void CTitlePropertiesDlg::FillList() {
    lines.clear();
    for (const CParmDefn& defn : definitions) {
        const CValue* value = FindValue(defn.m_name);
        // A definition without a value still gets its line, so line positions match definition
        // positions.
        lines.push_back(defn.m_name + "\t" + (value != nullptr ? value->GetText() : std::string()));
    }
}

void CTitlePropertiesDlg::OnInitDialog() {
    FillList();
    selection = currentIndex;
    // Cleared first, or the selection change would store the edit's initial text over the value of
    // the line being opened.
    currentIndex = -1;
    OnSelectionChange(selection);
}

void CTitlePropertiesDlg::OnSelectionChange(int newSelection) {
    const int count = static_cast<int>(lines.size());
    // The store has to come before the load below, which overwrites the edit.
    if (currentIndex >= 0 && currentIndex < count) {
        if (CValue* value = FindValue(LineName(lines[static_cast<size_t>(currentIndex)]))) {
            value->ParseCString(edit);
            value->SetSpecified(true);
        }
    }
    selection = newSelection;
    if (newSelection >= 0 && newSelection < count) {
        const std::string name = LineName(lines[static_cast<size_t>(newSelection)]);
        if (const CValue* value = FindValue(name)) {
            edit = value->GetText();
            paramName = name;
            // Moves only when a value was loaded; otherwise the edit keeps belonging to the
            // previous line.
            currentIndex = newSelection;
        }
    }
    FillList();
}

void CTitlePropertiesDlg::OnAccept() {
    const int count = static_cast<int>(lines.size());
    if (selection >= 0 && selection < count) {
        const std::string name = LineName(lines[static_cast<size_t>(selection)]);
        if (CValue* value = FindValue(name)) {
            value->ParseCString(edit);
            value->SetSpecified(true);
            paramName = name;
        }
    }
    FillList();
    // With three lines, selection 0 goes to 1 and selection 2 wraps to 0; with no selection (-1)
    // the first line is taken.
    if (count > 0) selection = selection + 1 < count ? selection + 1 : 0;
    // The edit is already stored, so the selection change must only load.
    currentIndex = -1;
    OnSelectionChange(selection);
}

bool CTitlePropertiesDlg::OnTitleBoxFont() {
    const std::optional<FontChoice> chosen = Ui::Get().ChooseFont({font, color});
    if (!chosen) return false;
    font = chosen->font;
    color = chosen->color;
    return true;
}

void CTitlePropertiesDlg::OnOK() {
    // Typing a value and pressing OK at once must not lose it.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(lines.size()))
        if (CValue* value = FindValue(LineName(lines[static_cast<size_t>(currentIndex)]))) {
            value->ParseCString(edit);
            value->SetSpecified(true);
        }
    FillList();
    const std::pair<const char*, std::string*> named[] = {{"title", &title},
                                                          {"description", &description},
                                                          {"date", &date},
                                                          {"designer", &designer},
                                                          {"ID", &id}};
    for (const auto& [name, text] : named) {
        for (const CParmDefn& defn : definitions)
            if (EqualsNoCase(defn.m_name, name)) {
                // Names match here in any case, but FindValue is exact, so it gets the
                // definition's own spelling. A text without a matching definition keeps what the
                // caller set.
                if (const CValue* value = FindValue(defn.m_name)) *text = value->GetText();
                break;
            }
    }
}
