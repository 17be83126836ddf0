#pragma once
// "Title Properties": the title block's parameters, one line each, with an
// edit for the selected one, the "Show Title Box" switch, the pages the
// block is drawn on and its font. The form binds its controls to this data
// and calls the steps; every rule lives here.
#include <cstdint>
#include <string>
#include <vector>

#include "behaviors/ParmDefn.h"
#include "model/Value.h"
#include "platform/DrawContext.h"

class CTitlePropertiesDlg {
public:
    static constexpr int kIdd = 3174;
    static constexpr const char* kCaption = "Title Properties";
    // Tab stops of the list, in dialog units.
    static constexpr int kTabStops[2] = {100, 200};

    // ---- set by the caller before the dialog runs, read back on OK ----
    std::string title;
    std::string description;
    std::string date;
    std::string designer;
    std::string id;
    // The block's symbol has text fields beyond the five named ones.
    bool moreFields = false;
    int32_t showTitleBox = 1;
    // 0 all pages, 1 the first page only, 2 the last page only.
    int32_t position = 0;
    LogFont font;
    COLORREF color = RGB(0, 0, 0);
    // The parameter definitions; each names its value by its array index.
    std::vector<CParmDefn> definitions;
    std::vector<CValue> values;

    // ---- the controls ----
    // One line per parameter: name, a tab, value text.
    std::vector<std::string> lines;
    int selection = -1;
    std::string edit;
    // The selected parameter's name, shown above the edit.
    std::string paramName;
    // The line whose value the edit holds; -1 when none.
    int currentIndex = -1;

    // Opening: fills the list and selects the line of the current index.
    void OnInitDialog();
    // A new line selected: the edit's text goes to the line it belonged to,
    // and the edit takes the new line's value.
    void OnSelectionChange(int newSelection);
    // "Accept": stores the edit into the selected parameter and moves to the
    // next line, from the last back to the first.
    void OnAccept();
    // "Title Box Font": false when the font dialog was cancelled.
    bool OnTitleBoxFont();
    // OK: an edit not yet accepted is kept, and the five named texts follow
    // the edited values.
    void OnOK();

    // The value of the parameter of that exact name; null when none.
    CValue* FindValue(const std::string& name);

private:
    void FillList();
};
