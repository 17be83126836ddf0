#pragma once
// "Edit user-defined parameters" (3176) as the dialog's own steps over the
// copies the command hands it: the list lines, the fields of the selected
// parameter, and what selecting, accepting, New, Delete, leaving the type
// list and OK do to them. A form writes what the user typed into the
// fields before each step and shows the fields, lines and selection after.
#include <string>
#include <vector>

#include "document/UserParameters.h"

class CUserParamsDlg {
public:
    // Type list positions.
    enum TypeIndex { kNumber = 0, kFlag = 1, kString = 2 };

    explicit CUserParamsDlg(CUserParamsDlgData& data) : m_data(data) {}

    // Lines, the first one selected and loaded, the Number layout first.
    void OnInitDialog();
    // The list's selection became `selection` (-1: none).
    void OnSelChangeParamList(int selection);
    void OnAcceptParameter();
    void OnNewParameter();
    void OnDeleteParameter();
    // The type list lost the focus: the value control of its type shows.
    void OnKillFocusDataType();
    // Accept, then close with OK.
    void OnOK();

    // Name, tab, description, tab, value text (empty while not given).
    static std::string FormatParamLine(const CParmDefn& definition, const CValue& value);

    CUserParamsDlgData& Data() const { return m_data; }

    // --- what the form shows and the user types ---
    std::vector<std::string> lines;
    int selection = -1;
    std::string name;
    std::string description;
    int typeIndex = -1;
    std::string valueText;
    std::string flagText;
    // The value edit for Number and String, the True/False combo for Flag.
    bool flagComboShown = false;

private:
    void ShowTypeLayout(int type);
    void LoadSelection();
    void StoreFieldsInto(size_t at);
    CValue ValueFromFields() const;
    uint32_t TypeFlagsFromFields() const;

    CUserParamsDlgData& m_data;
};
