// Menu 688: the symbol editor window's menu bar and keys.
#include "symbols/SymedMenus.h"

#include "app/CommandIds.h"
#include "app/Menus.h"

namespace {

using M = MenuItem;

// Builds a new menu on each call; registration and key lookup below each hold their own, equal
// copy. A shortcut appears twice, as text after the tab in a label and as an entry in the
// accelerator table, and both have to be changed together.
MenuResource MakeSymbolEditorMenu() {
    MenuResource menu;
    menu.id = kSymbolEditorMenu;
    // Close must keep the number of CSymedDoc::kCloseId, under which the document registers its
    // handler.
    std::vector<MenuItem> file = {
        M::Command(40151, "&Close"),
        M::Command(40152, "&Store to Circuit\tCtrl+S"),
        M::Command(ID_FILE_SAVE_AS, "Save As..."),
        M::Command(ID_STORE_TO_DATABASE, "Store To Database"),
        M::Command(ID_SET_SYMBOL_TITLE, "Set Symbol Title"),
        M::Separator(),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
    };
    // These entries have no state of their own here; a command is tied to its handler by id alone.
    std::vector<MenuItem> edit = {
        M::Command(ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
        M::Command(ID_EDIT_REDO, "&Redo\tCtrl+Y"),
        M::Separator(),
        M::Command(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
        M::Command(ID_EDIT_COPY, "&Copy\tCtrl+C"),
        M::Command(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
        M::Command(ID_EDIT_CLEAR, "&Delete\tDel"),
        M::Command(ID_EDIT_SELECT_ALL, "&Select All\tCtrl+A"),
        M::Separator(),
        M::Command(ID_FIXED_ORIENTATION, "Fixed Orientation"),
        M::Command(ID_ROTATE_90, "&Rotate 90"),
        M::Command(ID_FLIP_HORIZONTAL, "Flip &Horizontal"),
        M::Command(ID_FLIP_VERTICAL, "Flip &Vertical"),
        M::Command(ID_BRING_TO_FRONT_40046, "Bring To &Front"),
        M::Command(ID_SEND_TO_BACK, "Send To &Back"),
        M::Separator(),
        M::Command(ID_SET_COLOR, "Set C&olor..."),
        M::Command(ID_SET_FILL_COLOR, "Set &Fill Color..."),
        M::Command(ID_SET_THICKNESS, "Set Thickness..."),
        M::Command(ID_CHOOSE_FONT_40042, "Choose Font..."),
        M::Command(ID_USE_CUSTOM_FONT, "Use Custom Font"),
        M::Separator(),
        M::Command(ID_SET_CONDITIONAL_PROPERTIES, "Set Conditional Properties..."),
        M::Command(ID_SET_OPERATION, "Set Operation..."),
    };
    std::vector<MenuItem> draw = {
        M::Command(40013, "&Selection Tool"),
        M::Command(ID_MAGNIFYING_GLASS_40030, "&Magnifying Glass"),
        M::Command(ID_LINE, "&Line"),
        M::Command(ID_RECTANGLE, "&Rectangle"),
        M::Command(ID_ELLIPSE, "&Ellipse"),
        M::Command(ID_TEXT, "&Text"),
        M::Command(ID_PIN, "&Pin"),
        M::Command(ID_POLYGON, "P&olygon"),
        M::Command(ID_ARC, "&Arc"),
    };
    std::vector<MenuItem> view = {
        M::Command(ID_VIEW_TOOLBAR, "&Toolbar"),
        M::Separator(),
        M::Command(ID_GRID_OPTIONS, "Grid Options..."),
        M::Command(ID_RESTRICT_LINE_DIRECTION, "Restrict Line Direction"),
        M::Command(ID_LINES_IN_ANY_DIRECTION, "Lines in any direction"),
        M::Command(ID_ZOOM, "Set Zoom..."),
        M::Command(ID_VIEW_PIN_LIST, "View Pin List"),
    };
    // The item lists are moved into the popups, so they must not be read after this.
    menu.popups = {M::Popup("&File", std::move(file)), M::Popup("&Edit", std::move(edit)),
                   M::Popup("&Draw", std::move(draw)), M::Popup("&View", std::move(view))};
    // Only this table drives the key lookup, not the label texts. Delete is spelled in full here
    // although its label shows "Del".
    menu.accelerators = {
        {"Ctrl+S", 40152},         {"Ctrl+Z", ID_EDIT_UNDO},       {"Ctrl+Y", ID_EDIT_REDO},
        {"Ctrl+X", ID_EDIT_CUT},   {"Ctrl+C", ID_EDIT_COPY},       {"Ctrl+V", ID_EDIT_PASTE},
        {"Delete", ID_EDIT_CLEAR}, {"Ctrl+A", ID_EDIT_SELECT_ALL}, {"Ctrl+P", ID_FILE_PRINT}};
    return menu;
}

}  // namespace

void RegisterSymbolEditorMenu() { Menus::Register(MakeSymbolEditorMenu()); }

// Returns the command id for a key, or 0 when the editor has none. The text must match exactly:
// "Ctrl+Z" gives ID_EDIT_UNDO, while "ctrl+z" and "Del" give 0.
int SymbolEditorCommandForKey(const std::string& key) {
    // Built on the first call and kept, so later key presses only search the table.
    static const MenuResource menu = MakeSymbolEditorMenu();
    for (const Accelerator& a : menu.accelerators) {
        if (a.key == key) return a.id;
    }
    return 0;
}
