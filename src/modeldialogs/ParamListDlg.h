#pragma once
// The parameter list every model dialog shares: one row per settable
// parameter of its source, a value editor (an edit for numbers and texts, a
// combo for booleans), the "Given" flag, the live "Actual Value", "Accept
// Value", "Set Tolerance...", the shared-model notice and the model
// commands. A form binds its controls to the public members: before an
// operation it writes what the user typed into them ("reads the controls"),
// afterwards it shows them again.
#include <memory>
#include <string>
#include <vector>

#include "modeldialogs/ParamSource.h"

class CValue;

enum class ValueControl { None, Edit, Combo };

class ParamListDlg {
public:
    explicit ParamListDlg(std::unique_ptr<ParamSource> source);
    ParamListDlg(ParamListDlg&&) = default;
    ParamListDlg& operator=(ParamListDlg&&) = default;

    ParamSource& Source() const { return *m_source; }

    // First showing: request flags cleared, titles set, list filled,
    // shared notice decided.
    void Init(const std::string& title);
    // Lines again from the source; row 0 current.
    void Fill();
    // A row chosen in the list (also after filling and Accept Value).
    void Select(int row);

    // Typing in the value edit: a value that was not given becomes given.
    void OnValueEdited(const std::string& text);
    // Typing in the combo's own edit field.
    void OnComboEdited(const std::string& text);
    // An item chosen from the combo.
    void OnComboChosen(const std::string& item);

    // The value control lost the focus: the entry goes into the value.
    void Commit();
    // The default button: commit, then the next row (0 after the last).
    void AcceptValue();
    void ToggleGiven();
    // "Set Tolerance..." on the current row's value.
    void SetTolerance();
    // "Make Model Unique" / "Select Model": true when the dialog is to
    // close with OK, the request flag set.
    bool MakeModelUnique();
    bool SelectModel();
    void RenameModel();
    // "Edit Table" and "Load From File..." of a table-valued row.
    void EditTable();
    void LoadFromFile();
    // OK: a last commit through the value control.
    void OnOk();

    // The value whose row is current, null when none.
    CValue* Current() const { return m_current; }
    // The settable position the current row stands for; -1 when none.
    int CurrentPosition() const;

    // --- members the form shows ---
    std::vector<std::string> lines;
    int currentRow = -1;
    std::string valueText;
    std::string comboText;
    bool given = false;
    std::string description;
    std::string paramName;
    std::string units;
    std::string defaultValue;
    std::string actualValue;
    std::string partTitle;
    std::string modelTitle;
    bool sharedShown = false;
    ValueControl valueControl = ValueControl::None;
    bool editShown = true;
    bool comboShown = false;
    // Table-valued rows hide the editor, "Given" and "Accept Value".
    bool tableButtonsShown = false;
    bool valueEditorsShown = true;
    // The instance tolerance of the current value, where the dialog shows it.
    bool showsTolerance = false;
    std::string tolerance;
    std::string distribution;

    // The items of the boolean combo.
    std::vector<std::string> comboItems{"Unspecified", "True", "False"};
    // "Given" also commits the typed text (the process model editor's way).
    bool givenCommits = false;

    bool skipNextCommit = false;
    bool makeUniqueRequested = false;
    bool selectModelRequested = false;

private:
    void ClearRowTexts();
    int TableTargetPosition() const;

    std::unique_ptr<ParamSource> m_source;
    std::vector<int> m_positions;
    CValue* m_current = nullptr;
};
