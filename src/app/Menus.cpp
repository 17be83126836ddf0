/*
 * Builds the menu bars and key tables of the window kinds as records, keeps them in one registry
 * by menu id, and searches and edits them. The registry fills itself on first use; from then on
 * Register adds or replaces a record, Find points into it and ForWindow picks one for the active
 * window. Menus are put together from shared blocks returned by value, so a menu can add to its
 * block without touching another's. WithInsertions edits a copy, which lookups see only once it is
 * registered. The text functions at the end handle the '&' marks and the tab inside item texts.
 */
#include "app/Menus.h"

#include <map>
#include <mutex>

#include "app/CommandIds.h"

MenuItem MenuItem::Command(int id, std::string text) {
    return {Kind::Command, std::move(text), id, {}};
}
// Separators carry id 0, as popups do; the searches below never compare the id of either kind, so
// a 0 here cannot be taken for a command.
MenuItem MenuItem::Separator() { return {Kind::Separator, {}, 0, {}}; }
MenuItem MenuItem::Popup(std::string text, std::vector<MenuItem> items) {
    return {Kind::Popup, std::move(text), 0, std::move(items)};
}
// The entry is a placeholder that already carries the first recent-file id, so FindItem finds it
// by that id like a command.
MenuItem MenuItem::RecentFiles() {
    return {Kind::RecentFiles, "Recent File", ID_FILE_MRU_FILE1, {}};
}
MenuItem MenuItem::WindowList() { return {Kind::WindowList, {}, kFirstMdiChildCommand, {}}; }
// The id is what a MenuInsertion names as its beforeId, so the application's items land ahead of
// this entry, and the entry stays for later ones.
MenuItem MenuItem::InsertionPoint(int id, std::string text) {
    return {Kind::InsertionPoint, std::move(text), id, {}};
}

namespace Menus {

namespace {

using M = MenuItem;

// MakeTextMenu starts from this record and counts on two things: File is the first popup, and its
// first four entries are New..., the New popup, the Open popup and a separator. A change to that
// opening block needs a change there.
MenuResource MakeFrameMenu() {
    MenuResource menu;
    menu.id = kFrameMenu;
    // The New... sheet stands directly in the File menu here, so the New popup is asked for
    // without it.
    std::vector<MenuItem> file = {
        M::Command(ID_FILE_NEW_SHEET, "New..."),
        FileNewPopup(false),
        FileOpenPopup(),
        M::Separator(),
        M::Command(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE, "Create Circuit from Eagle file"),
        M::Separator(),
        M::Command(ID_SET_PATHS, "Set Paths..."),
        M::Command(ID_SELECT_DATABASE, "Select Database..."),
    };
    for (MenuItem& item : FilePrintSetupToExit()) {
        // The id is read before the item is moved away. The printer info command can then follow
        // Print Setup directly, ahead of the separator that comes next in the shared block.
        const bool printSetup = item.id == ID_FILE_PRINT_SETUP;
        file.push_back(std::move(item));
        if (printSetup) file.push_back(M::Command(ID_GET_PRINTER_INFO, "Get Printer Info..."));
    }
    menu.popups = {
        M::Popup("&File", std::move(file)),
        M::Popup("&Simulation", {M::Command(ID_STOP_40247, "Stop\tShift+F5")}),
        ViewMenuOfFrame(),
        WindowMenu(),
        HelpMenu(),
    };
    menu.accelerators = FrameAccelerators();
    return menu;
}

// The File items of the log and netlist windows: they differ only in the
// save command each document answers.
std::vector<MenuItem> TextDocumentFileItems(MenuItem save) {
    std::vector<MenuItem> file = {
        FileNewPopup(),
        FileOpenPopup(),
        M::Separator(),
        M::Command(ID_FILE_CLOSE, "&Close"),
        std::move(save),
        M::Command(ID_SAVE_AS_40150, "Save &As..."),
        M::Separator(),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
        M::Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    };
    // The shared block opens with its own separator, so none is added after Print Preview.
    for (MenuItem& item : FilePrintSetupToExit()) file.push_back(std::move(item));
    return file;
}

MenuResource MakeLogMenu() {
    MenuResource menu;
    menu.id = kLogMenu;
    // The menu item sends ID_SAVE_40149, while Ctrl+S in the table below sends ID_FILE_SAVE. The
    // key in the text is for show only and does not tie the two ids together.
    std::vector<MenuItem> file = TextDocumentFileItems(M::Command(ID_SAVE_40149, "Save\tCtrl+S"));
    menu.popups = {
        M::Popup("&File", std::move(file)),
        M::Popup("&Edit",
                 {
                     M::Command(ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
                     M::Separator(),
                     M::Command(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
                     M::Command(ID_EDIT_COPY, "&Copy\tCtrl+C"),
                     M::Command(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
                     M::Command(ID_EDIT_CLEAR, "&Delete"),
                     M::Command(ID_EDIT_SELECT_ALL, "Select &All"),
                     M::Separator(),
                     M::Command(ID_CHOOSE_FONT_40135, "Choose &Font..."),
                 }),
        M::Popup("&View",
                 {
                     M::Command(ID_VIEW_WORKSPACE, "&Workspace\tAlt+2"),
                     M::Command(ID_VIEW_TOOLBAR, "&Toolbar"),
                     M::Command(ID_VIEW_STATUS_BAR, "&Status Bar"),
                 }),
        WindowMenu(),
        HelpMenu(),
    };
    // The table reaches beyond the menu above: F5 sends ID_RUN although this bar has no Simulation
    // popup. Different keys may share a command, as Alt+M and F7 do.
    menu.accelerators = {
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+W", ID_FILE_CLOSE},
        {"Ctrl+P", ID_FILE_PRINT},
        {"F5", ID_RUN},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"Ctrl+A", ID_SELECT_ALL_40047},
        {"Ctrl+Shift+C", ID_CHOOSE_PART},
        {"Ctrl+F", ID_EDIT_FIND_PART_IN_CIRCUIT},
        {"Alt+M", 527},
        {"F7", 527},
        {"Alt+P", 40107},
        {"Ctrl+R", ID_ROTATE_CLOCKWISE},
        {"Ctrl+Shift+R", ID_ROTATE_COUNTERCLOCKWISE},
        {"Ctrl+Alt+S", ID_EDIT_SYMBOL},
        {"F8", ID_EDIT_SYMBOL},
        {"Backspace", ID_DELETE},
        {"Delete", ID_DELETE},
        {"Delete", 40395},
        {"Esc", 32768},
        {"F9", ID_EDIT_PART_PROPERTIES},
        {"Home", ID_FIT_CIRCUIT_IN_VIEW},
        {"Space", ID_REPEAT_PLACE_DEVICE},
        {"Ctrl+Y", ID_EDIT_REDO},
    };
    return menu;
}

// The frame's accelerators are kept as they are, so a key added to FrameAccelerators works in text
// windows as well. Only the id and the File popup change.
MenuResource MakeTextMenu() {
    MenuResource menu = MakeFrameMenu();
    menu.id = kTextMenu;
    // This must be a reference: the insertion below has to change the record that is returned, not
    // a copy of its items.
    std::vector<MenuItem>& file = menu.popups[0].items;
    // The window's own file commands go after the opening block.
    const std::vector<MenuItem> own = {
        M::Command(ID_FILE_CLOSE, "&Close"),
        M::Command(ID_FILE_SAVE, "&Save\tCtrl+S"),
        M::Command(ID_FILE_SAVE_AS, "Save &As..."),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
        M::Separator(),
    };
    // Index 4 is the place right after the first separator. File then reads New..., New, Open,
    // separator, Close, Save, Save As, Print, separator, Create Circuit. The frame's File popup
    // must hold at least four entries for this position to exist.
    file.insert(file.begin() + 4, own.begin(), own.end());
    return menu;
}

MenuResource MakeGraphMenu() {
    MenuResource menu;
    menu.id = kGraphMenu;
    // Ctrl+N makes a new plot in this window, so the second argument keeps that key off the new
    // circuit's text.
    std::vector<MenuItem> file = {
        FileNewPopup(true, false),
        FileOpenPopup(),
        M::Separator(),
        M::Command(ID_FILE_CLOSE, "&Close"),
        M::Command(ID_GRAPH_SAVE, "&Save"),
        M::Command(ID_GRAPH_SAVE_AS, "Save &As..."),
        M::Command(ID_SAVE_AS_TEXT, "Save As &Text..."),
        M::Command(ID_LOAD_PLOTS_FILE, "Load Plots From File..."),
        M::Separator(),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
        M::Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    };
    for (MenuItem& item : FilePrintSetupToExit()) file.push_back(std::move(item));
    std::vector<MenuItem> edit = {
        M::Command(ID_NEW_PLOT, "New Plot...\tCtrl+N"),
        M::Command(ID_EDIT_PLOTS, "Edit Plots..."),
        M::Command(ID_EDIT_GRAPH_SETTINGS, "Edit &Graph Settings..."),
        M::Command(ID_EDIT_DIGITAL_TRACES, "Edit Digital Traces..."),
        M::Command(ID_NEW_META_GRAPH, "New Meta Graph..."),
        M::Separator(),
        M::Command(ID_EDIT_COPY, "&Copy Graph Picture\tCtrl+C"),
        M::Command(ID_EDIT_CLEAR, "Delete selected text fields..."),
        M::Separator(),
        M::Command(ID_SCALE_ALL_PLOTS_TOGETHER, "Scale All Plots Together"),
        M::Command(ID_SCALE_ACTIVE_PLOT_TO_FIT_VIEW, "Scale Active Plot to Fit View"),
        M::Command(ID_TOGGLE_LOG_X, "Toggle Log X"),
        M::Command(ID_TOGGLE_LOG_Y, "Toggle Log Y"),
        M::Command(ID_SHOW_HIDE_PLOT_CROSSHAIR, "Show/Hide Plot Crosshair"),
        M::Command(ID_SHOW_HIDE_BORDER, "Show/Hide Border"),
        M::Command(ID_SHOW_HIDE_PLOT_MARKS, "Show/Hide Plot Marks"),
        M::Separator(),
        M::Command(ID_SHOW_NEXT_MAXIMUM_40502, "Show next maximum"),
        M::Command(ID_SHOW_NEXT_MINIMUM, "Show next minimum"),
        M::Command(ID_SHOW_ZERO_CROSSING, "Show zero-crossing"),
        M::Separator(),
        M::Command(ID_GROUP_PLOTS_INTO_FAMILIES, "Group Plots Into Families"),
        M::Command(ID_SEPARATE_Y_AXES, "Separate Y Axes"),
        M::Command(ID_OVERLAP_PLOTS, "Overlap plots"),
        M::Command(ID_USE_VERTICAL_FONT, "Use Vertical Font"),
    };
    // The View block is a fresh value, so the entries added here do not show up in the frame's or
    // the netlist window's View menu.
    MenuItem view = ViewMenuOfFrame();
    view.items.push_back(M::Command(ID_VIEW_TOOLBAR, "&Toolbar"));
    view.items.push_back(M::Command(ID_PLOT_CONTROL_TOOLBAR_40100, "Plot Control Toolbar"));
    view.items.push_back(M::Separator());
    view.items.push_back(M::Command(ID_TABLE_VIEW, "Table View"));
    view.items.push_back(M::Command(ID_POLAR_GRAPH_VIEW, "Polar Graph View"));
    view.items.push_back(M::Command(ID_SMITH_GRAPH_VIEW, "Smith Graph View"));
    view.items.push_back(M::Command(ID_TIMING_DIAGRAM_VIEW, "Timing Diagram View"));
    menu.popups = {
        M::Popup("&File", std::move(file)),
        M::Popup("&Edit", std::move(edit)),
        std::move(view),
        M::Popup("&Simulation",
                 {
                     M::Command(ID_RUN, "&Run Simulation...\tF5"),
                     M::Command(ID_STOP_40247, "Stop\tShift+F5"),
                     M::Separator(),
                     M::Command(ID_CLOSE_CIRCUIT_WINDOWS, "Close All Windows for this Circuit"),
                 }),
        WindowMenu(),
        HelpMenu(),
    };
    // Ctrl+N here must agree with the key shown by New Plot... in the Edit popup and with the flag
    // given to FileNewPopup; nothing in the code links the three.
    menu.accelerators = {
        {"Ctrl+N", ID_NEW_PLOT},     {"Ctrl+O", ID_FILE_OPEN}, {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},   {"Ctrl+C", ID_EDIT_COPY}, {"F5", ID_RUN},
        {"Shift+F5", ID_STOP_40247}, {"F6", ID_NEXT_PANE},     {"Shift+F6", ID_PREV_PANE},
    };
    return menu;
}

MenuResource MakeNetlistMenu() {
    MenuResource menu;
    menu.id = kNetlistMenu;
    // Unlike in the log menu, the Save item and Ctrl+S send the same id here.
    std::vector<MenuItem> file = TextDocumentFileItems(M::Command(ID_FILE_SAVE, "&Save\tCtrl+S"));
    MenuItem view = ViewMenuOfFrame();
    view.items.push_back(M::Command(ID_VIEW_TOOLBAR, "&Toolbar"));
    view.items.push_back(M::Command(ID_VIEW_SIMULATION_TOOLBAR, "Simulation Toolbar"));
    menu.popups = {
        M::Popup("&File", std::move(file)),
        M::Popup("&Edit", {M::Command(ID_CHOOSE_FONT_40135, "Choose &Font...")}),
        std::move(view),
        M::Popup("&Simulation",
                 {
                     M::Command(ID_RUN, "&Run Simulation...\tF5"),
                     M::Command(ID_SET_UP_SIMULATIONS_40229, "Set &Up Simulations..."),
                     M::Command(ID_SET_SIMULATION_OPTIONS, "Set Simulation &Options..."),
                     M::Command(ID_SET_MORE_SIMULATION_OPTIONS, "Set &More Simulation Options..."),
                     M::Separator(),
                     M::Command(ID_STOP_40247, "Stop\tShift+F5"),
                     M::Separator(),
                     M::Command(ID_CLOSE_CIRCUIT_WINDOWS, "Close All Windows for this Circuit"),
                 }),
        WindowMenu(),
        HelpMenu(),
    };
    menu.accelerators = {
        {"Ctrl+S", ID_FILE_SAVE}, {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN}, {"Ctrl+P", ID_FILE_PRINT},
        {"F5", ID_RUN},           {"Shift+F5", ID_STOP_40247},
        {"F6", ID_NEXT_PANE},     {"Shift+F6", ID_PREV_PANE},
    };
    return menu;
}

// One record per menu id. The type is local to this file and nothing erases from the map, so an id
// once present stays present; ForWindow relies on that.
struct Registry {
    std::mutex lock;
    std::map<int, MenuResource> menus;
    // Runs while TheRegistry is still building its static object, so no maker called here may use
    // Find, Register or ForWindow: entering TheRegistry again at that point is undefined
    // behaviour. A new built-in menu has to be added to this list to be found.
    Registry() {
        // Each record is taken by value because the elements of a braced list are const; the
        // loop's own copy can then be moved into the map.
        for (MenuResource made :
             {MakeFrameMenu(), MakeLogMenu(), MakeTextMenu(), MakeGraphMenu(), MakeNetlistMenu(),
              MakeCircuitMenu(kMixedCircuitMenu), MakeCircuitMenu(kDigitalCircuitMenu),
              MakeCircuitMenu(kSchematicCircuitMenu)})
            menus[made.id] = std::move(made);
    }
};

// Being a local static, the registry is built at the first call, by one thread while others wait.
// Code that registers menus during static initialisation of another source file therefore finds it
// ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

MenuItem FileNewPopup(bool withSheet, bool ctrlNIsNewCircuit) {
    std::vector<MenuItem> items;
    // Every kind the sheet makes (graphs, tables, charts, text files,
    // projects) is one step from any window.
    if (withSheet) items.push_back(M::Command(ID_FILE_NEW_SHEET, "New..."));
    // The flag changes only the shown text. Which command Ctrl+N sends is settled by each menu's
    // accelerator table.
    items.push_back(M::Command(ID_NEW_MIXED_CIRCUIT, ctrlNIsNewCircuit
                                                         ? "New Mixed (XRezer) Circuit\tCtrl+N"
                                                         : "New Mixed (XRezer) Circuit"));
    items.push_back(M::Command(ID_NEW_DIGITAL_CIRCUIT, "New Digital Circuit"));
    items.push_back(M::Command(ID_NEW_SCHEMATIC_CIRCUIT, "New Schematic Only Circuit"));
    items.push_back(M::Command(ID_NEW_NETLIST, "New Netlist"));
    return M::Popup("New", std::move(items));
}

// Of these entries only Open Circuit... shows a key. It carries ID_FILE_OPEN, the id the tables in
// this file give to Ctrl+O, so key and item do the same.
MenuItem FileOpenPopup() {
    return M::Popup(
        "Open", {
                    M::Command(ID_FILE_OPEN, "Open Circuit...\tCtrl+O"),
                    M::Command(ID_INSERT_PROJECT_INTO_WORKSPACE, "Open Project..."),
                    M::Command(ID_OPEN_WORKSPACE, "Open Workspace..."),
                    M::Command(ID_OPEN_NETLIST, "Open Netlist..."),
                    M::Command(ID_OPEN_GRAPH, "Open Graph..."),
                    M::Command(ID_OPEN_TABLE, "Open Table..."),
                    M::Command(ID_OPEN_POLAR_GRAPH, "Open Polar Graph..."),
                    M::Command(ID_OPEN_SMITH_GRAPH, "Open Smith Graph..."),
                    M::Command(ID_OPEN_DIGITAL_TABLE, "Open Digital Table..."),
                    M::Command(ID_OPEN_DIGITAL_TIMING_DIAGRAM, "Open Digital Timing Diagram..."),
                    M::Command(ID_OPEN_SIMULATION_OUTPUT, "Open Simulation Output..."),
                    M::Command(ID_OPEN_TEXT_FILE, "Open Text File..."),
                    M::Command(ID_OPEN_VERSION11_CIRCUIT, "Open V9 Ivova 1.1 circuit..."),
                    M::Command(ID_OPEN_OLD_LOGIC_CIRCUIT, "Open Older Logic Circuit..."),
                });
}

// Begins with a separator and ends with Exit, so a caller appends it straight after its last own
// command and adds nothing behind it.
std::vector<MenuItem> FilePrintSetupToExit() {
    return {
        M::Separator(), M::Command(ID_FILE_PRINT_SETUP, "Print Setup..."),
        M::Separator(), M::RecentFiles(),
        M::Separator(), M::Command(ID_APP_EXIT, "E&xit"),
    };
}

MenuItem StatusBarToggle() { return M::Command(ID_VIEW_STATUS_BAR, "Status Bar"); }

// Returned by value for callers to extend: the graph and netlist menus append their toolbars and
// views to it.
MenuItem ViewMenuOfFrame() {
    return M::Popup("&View", {
                                 StatusBarToggle(),
                                 M::Command(ID_VIEW_WORKSPACE, "Workspace\tAlt+2"),
                             });
}

// The window list is a placeholder at the end, so the numbered windows come after the arranging
// commands.
MenuItem WindowMenu() {
    return M::Popup("&Window", {
                                   M::Command(ID_WINDOW_CASCADE, "&Cascade"),
                                   M::Command(ID_WINDOW_TILE_HORZ, "&Tile"),
                                   M::Command(ID_WINDOW_ARRANGE, "&Arrange Icons"),
                                   M::WindowList(),
                               });
}

MenuItem HelpMenu() {
    return M::Popup("&Help", {
                                 M::Command(ID_HELP_INDEX, "Contents"),
                                 M::Command(ID_HELP_FINDER, "Index"),
                                 M::Command(ID_HELP_USING, "Using Help"),
                                 M::Separator(),
                                 M::Command(ID_APP_ABOUT, "About Benchtop..."),
                             });
}

// The editing commands have two keys each: copy is Ctrl+C and Ctrl+Insert, cut Ctrl+X and
// Shift+Delete, paste Ctrl+V and Shift+Insert, undo Ctrl+Z and Alt+Backspace. A changed id has to
// be changed for both.
std::vector<Accelerator> FrameAccelerators() {
    return {
        {"Ctrl+A", ID_EDIT_SELECT_ALL},  {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+N", ID_FILE_NEW},         {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},       {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+V", ID_EDIT_PASTE},       {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Delete", ID_EDIT_CUT},   {"F5", ID_RUN},
        {"Shift+F5", ID_STOP_40247},     {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},      {"Ctrl+Insert", ID_EDIT_COPY},
        {"Shift+Insert", ID_EDIT_PASTE}, {"Ctrl+X", ID_EDIT_CUT},
        {"Ctrl+Z", ID_EDIT_UNDO},
    };
}

// The lock covers the lookup only; the caller reads the record after it is released. Map entries
// keep their address when others are added, so the pointer stays good, but a Register of the same
// id overwrites the record behind it and ends the life of item pointers taken from it.
const MenuResource* Find(int id) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto it = registry.menus.find(id);
    return it == registry.menus.end() ? nullptr : &it->second;
}

void Register(MenuResource menu) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // The id is copied out first, so the key does not depend on a record that is being moved from.
    const int id = menu.id;
    registry.menus[id] = std::move(menu);
}

// The results for the frame and text menus are dereferenced unchecked, which holds because the
// registry's constructor puts both in and nothing takes them out. Dropping either from that list
// would make this a null dereference.
const MenuResource& ForWindow(bool hasWindow, int templateId) {
    if (!hasWindow) return *Find(kFrameMenu);
    if (const MenuResource* own = Find(templateId)) return *own;
    return *Find(kTextMenu);
}

// Searches depth first in menu order, so an item inside an earlier popup is found before a later
// item of the outer level. The result points into the given items and lasts only as long as they
// do and stay unchanged; a temporary menu must not be passed.
const MenuItem* FindItem(const std::vector<MenuItem>& items, int id) {
    for (const MenuItem& item : items) {
        // A popup is only entered, never returned, even if its id were the one asked for.
        if (item.kind == MenuItem::Kind::Popup) {
            if (const MenuItem* found = FindItem(item.items, id)) return found;
        } else if (item.kind != MenuItem::Kind::Separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// The bar itself is a list of popup items, so the same search serves for it.
const MenuItem* FindItem(const MenuResource& menu, int id) { return FindItem(menu.popups, id); }

namespace {
// Follows the same order as FindItem. A true result passes up through the outer popups and stops
// their loops, so an insertion is made once, at the first match.
bool InsertBefore(std::vector<MenuItem>& items, const MenuInsertion& insertion) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->kind == MenuItem::Kind::Popup) {
            if (InsertBefore(it->items, insertion)) return true;
        } else if (it->kind != MenuItem::Kind::Separator && it->id == insertion.beforeId) {
            // Inserting invalidates the iterator, so the function has to return at once instead of
            // going on with the loop.
            items.insert(it, MenuItem::Command(insertion.commandId, insertion.text));
            return true;
        }
    }
    return false;
}
}  // namespace

// Takes the menu by value, so a registered record passed in stays as it was.
MenuResource WithInsertions(MenuResource menu, const std::vector<MenuInsertion>& insertions) {
    // Each insertion searches the menu as the earlier ones left it. A and then B, both before X,
    // give A, B, X; an item just inserted can also be the place for a later one.
    for (const MenuInsertion& insertion : insertions) InsertBefore(menu.popups, insertion);
    return menu;
}

// For example "&Open Circuit...\tCtrl+O" becomes "Open Circuit...", and "E&xit" becomes "Exit".
std::string PlainText(std::string_view text) {
    // The key is cut off first, so the loop below sees only the label.
    const size_t tab = text.find('\t');
    if (tab != std::string_view::npos) text = text.substr(0, tab);
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // "&&" stands for one '&'.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        // Of a pair the second '&' is the one kept: "R&&D" gives "R&D".
        if (text[i] == '&') ++i;
        plain += text[i];
    }
    return plain;
}

// "Stop\tShift+F5" gives "Shift+F5". This is the displayed key, which need not be in the
// accelerator table.
std::string ShownKey(std::string_view text) {
    const size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string() : std::string(text.substr(tab + 1));
}

namespace {
std::string NumberedText(size_t index, const std::string& text) {
    const size_t number = index + 1;
    std::string mark;
    // Marks stay single digits: index 0 gives "&1", index 8 gives "&9", index 9 gives "1&0" with
    // the 0 as its mark, and index 10 gives a plain "11".
    if (number < 10)
        mark = "&" + std::to_string(number);
    else if (number == 10)
        mark = "1&0";
    else
        mark = std::to_string(number);
    std::string escaped;
    // "R&D" is written as "R&&D". PlainText undoes this: "&1 R&&D" comes back as "1 R&D".
    for (char c : text) {
        escaped += c;
        // A '&' of the name is shown, not taken for a mark.
        if (c == '&') escaped += '&';
    }
    return mark + " " + escaped;
}
}  // namespace

// Recent files and windows share one numbering, so a change in NumberedText shows in both lists.
std::string RecentFileText(size_t index, const std::string& path) {
    return NumberedText(index, path);
}

std::string WindowListText(size_t index, const std::string& title) {
    return NumberedText(index, title);
}

}  // namespace Menus
