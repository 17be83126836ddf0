#pragma once
// The "Simulation Options" dialog as a headless controller: it edits copies
// of an engine interface's option values over one of the option tables and
// hands them back on OK. The form writes what the user did into the
// control fields below, calls the matching handler, then shows the fields.
#include <string>
#include <vector>

#include "analysis/SimOptions.h"

class CSimIF;
class CValue;

class CSimOptionsDlg {
public:
    enum class Focus { ValueBox, TrueFalseBox };

    CSimOptionsDlg(CSimIF& owner, const OptionTableInfo& table);
    ~CSimOptionsDlg();
    CSimOptionsDlg(const CSimOptionsDlg&) = delete;
    CSimOptionsDlg& operator=(const CSimOptionsDlg&) = delete;

    // Fills the list and selects its first line.
    void OnInitDialog();
    // The list's selection moved to m_listCurSel.
    void OnSelChangeList();
    // The value box or the true/false box lost the focus.
    void OnKillFocusValue();
    void OnKillFocusTrueFalse();
    // The text of a box changed (typed, or an item chosen).
    void OnChangeValue();
    void OnChangeTrueFalse();
    // The "Given" box was clicked; m_given holds its new state.
    void OnGiven();
    // "&Accept": commits the line and moves to the next one.
    void OnAccept();
    // "Set &Default": the option's initial text from this table.
    void OnSetDefault();
    // Hands every copy back to the owner, changed or not.
    void OnOK();

    const std::vector<std::string>& ListLines() const { return m_lines; }
    const std::vector<CValue*>& Copies() const { return m_copies; }
    Focus GetFocusControl() const { return m_focus; }
    bool IsTrueFalseBoxShown() const { return m_focus == Focus::TrueFalseBox; }

    // Control fields.
    std::string m_valueText;
    std::string m_trueFalseText;
    std::string m_description, m_name, m_units, m_default;
    std::string m_actualValue;
    int m_given = 0;
    int m_listCurSel = -1;  // the list's selected line
    int m_listIndex = -1;

private:
    int SettableRow(int position) const;
    CValue* FirstCopy(int number) const;
    std::string ListLine(int number) const;
    void SelectionStep();
    void Commit(const std::string& text);
    void RefreshActualValue();
    // A REZER number written back from its parts.
    static std::string Canonical(const std::string& text);

    CSimIF& m_owner;
    const OptionTableInfo& m_table;
    std::vector<CValue*> m_copies;
    std::vector<std::string> m_lines;
    CValue* m_current = nullptr;
    int m_selection = -1;
    bool m_commitSuppressed = false;
    Focus m_focus = Focus::ValueBox;
};
