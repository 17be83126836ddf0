#pragma once
// The schematic view's keys and right-button menus as records, so which key
// sends which command and what each menu holds is checked without windows.
#include <string>
#include <vector>

#include "app/Menus.h"
#include "platform/Ui.h"

namespace CktViewMenus {

// The right-button menus by resource id.
inline constexpr int kPartMenu = 568;
inline constexpr int kTextMenu = 720;
inline constexpr int kWireMenu = 722;
inline constexpr int kAnalogCircuitMenu = 632;
inline constexpr int kDigitalCircuitMenu = 718;

struct ContextMenu {
    int id = 0;
    std::string title;
    std::vector<PopupMenuItem> items;
};

// The menu of that id; an empty one for any other id.
const ContextMenu& Find(int id);

// The keys of a circuit window of that mode (0 digital, 1 mixed, 2
// schematic only); the one-grid-step moves belong to mixed-mode circuits.
const std::vector<Accelerator>& Keys(int circuitMode);
// The command a key sends in that mode, 0 when none.
int CommandForKey(int circuitMode, const std::string& key);

}  // namespace CktViewMenus

// Undo and redo entries name the step they take.
std::string UndoMenuText(const std::string& label);
std::string RedoMenuText(const std::string& label);

// "Edit Wire Name" (3214) and "Edit Node Name" (678): one name each.
struct CEditWireNameDlg {
    std::string name;
};
struct CEditNodeNameDlg {
    std::string name;
};
inline constexpr const char* kEditWireNameNote =
    "Changing a wire name will only change the name of the selected segment.  Use RENAME NODE...  "
    "to change this wire name and all identically named wires throughout the circuit.";
inline constexpr const char* kEditNodeNameNote =
    "Changing a node name will change the selected wire name as well as any other similarly named "
    "wires throughout the circuit.  Use RENAME WIRE... to change only the selected wire name.";

class CCktDoc;

// "Set Free Text Field Font" (3152): four rows of font, colour and a
// use-default flag in the order reference name, values, static text, free
// text; only the free-text row is offered.
struct CFreeTextFontDlg {
    enum Row { kRefName, kValues, kStaticText, kFreeText, kRows };
    CCktDoc* doc = nullptr;
    LogFont fonts[kRows];
    COLORREF colors[kRows] = {0, 0, 0, 0};
    int16_t useDefault[kRows] = {1, 1, 1, 1};
    // What the circuit had selected when the dialog opened: the rows are
    // offered only for what is selected.
    bool textSelected = false;
    bool partSelected = false;
};

// Where the symbol editor puts an edited symbol back: the corner of the
// pins of the part whose symbol it edits.
CPoint& SymbolAnchor();
