#pragma once
// Menu bars and accelerator tables as plain records, one per resource id,
// so which texts, ids and keys a window kind shows is checked without
// windows. The frame builds its menu bar from the record of the active
// window's kind; window kinds with menus of their own register them.
#include <string>
#include <string_view>
#include <vector>

// One entry of a menu.
struct MenuItem {
    enum class Kind {
        Command,
        Separator,
        Popup,
        // Where the recent files go; shows its own text, disabled, while
        // the list is empty.
        RecentFiles,
        // Where the numbered windows go.
        WindowList,
        // Where the application puts the items it makes at start-up (the
        // circuit menus' categories, manufacturers and digital libraries);
        // not shown itself.
        InsertionPoint,
    };
    Kind kind = Kind::Command;
    // "&Open Circuit...\tCtrl+O": the key after the tab is only shown; the
    // accelerator table makes it work.
    std::string text;
    int id = 0;
    std::vector<MenuItem> items;  // of a popup

    static MenuItem Command(int id, std::string text);
    static MenuItem Separator();
    static MenuItem Popup(std::string text, std::vector<MenuItem> items);
    static MenuItem RecentFiles();
    static MenuItem WindowList();
    static MenuItem InsertionPoint(int id, std::string text);
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// A key and the command it sends. Keys are written as "Ctrl+N",
// "Shift+F5", "Alt+Backspace", "Ctrl+Shift+C", "Delete", "Insert", "Esc",
// "Space".
struct Accelerator {
    std::string key;
    int id = 0;
    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// A menu bar (its popups in order) and the accelerator table of the same
// resource id.
struct MenuResource {
    int id = 0;
    std::vector<MenuItem> popups;
    std::vector<Accelerator> accelerators;
};

// An item the application adds to a menu at start-up, before the item
// `beforeId`.
struct MenuInsertion {
    int beforeId;
    std::string text;
    int commandId;
    friend bool operator==(const MenuInsertion&, const MenuInsertion&) = default;
};

namespace Menus {

// The frame's menu, shown while no document window is open.
inline constexpr int kFrameMenu = 680;
// The log window's menu.
inline constexpr int kLogMenu = 590;
// Text windows: the frame's menu with the window's own file commands.
inline constexpr int kTextMenu = 739;
// The circuit windows' menus, one per circuit mode.
inline constexpr int kMixedCircuitMenu = 708;
inline constexpr int kDigitalCircuitMenu = 707;
inline constexpr int kSchematicCircuitMenu = 716;
// The cartesian graph window's menu and the netlist window's.
inline constexpr int kGraphMenu = 686;
inline constexpr int kNetlistMenu = 700;

// The menu of a circuit of that mode (0 digital, 1 mixed, 2 schematic
// only); 0 for any other mode.
int CircuitMenuId(int circuitMode);
// The menu of a circuit window of that resource id as the resources give
// it, before the application adds its items; an empty record for any
// other id.
MenuResource MakeCircuitMenu(int id);
// The menu with each item put before the first item of its `beforeId`
// (in order, so items for one place keep theirs); an item whose place
// the menu lacks is left out.
MenuResource WithInsertions(MenuResource menu, const std::vector<MenuInsertion>& insertions);

// The record of that resource id, or null.
const MenuResource* Find(int id);
// Adds or replaces the record of `menu.id`.
void Register(MenuResource menu);
// The record the frame shows for the active window: none active gives the
// frame's menu; a window kind without a menu of its own gets the text
// windows' one.
const MenuResource& ForWindow(bool hasWindow, int templateId);

// The blocks every window kind's menu shares.
// `withSheet` puts the New... sheet first; a window whose Ctrl+N is its
// own command (a graph's New Plot...) shows no key on the new circuit.
MenuItem FileNewPopup(bool withSheet = true, bool ctrlNIsNewCircuit = true);
MenuItem FileOpenPopup();
// "Print Setup...", the recent files and "Exit", with their separators.
std::vector<MenuItem> FilePrintSetupToExit();
MenuItem ViewMenuOfFrame();
// "Status Bar", the framework's toggle every View menu holds.
MenuItem StatusBarToggle();
MenuItem WindowMenu();
MenuItem HelpMenu();
std::vector<Accelerator> FrameAccelerators();

// The first item with that command id anywhere in the menu, or null.
const MenuItem* FindItem(const MenuResource& menu, int id);
const MenuItem* FindItem(const std::vector<MenuItem>& items, int id);
// The text without its '&' marks and without the shown key.
std::string PlainText(std::string_view text);
// The key shown after the tab, or empty.
std::string ShownKey(std::string_view text);

// The text of the recent file at `index` (from 0) as the File menu shows
// it: "&1 name"; past the ninth the number has no mark.
std::string RecentFileText(size_t index, const std::string& path);
// The text of the window at `index` (from 0) in the Window menu.
std::string WindowListText(size_t index, const std::string& title);
// At most this many recent files have ids (57616 to 57631).
inline constexpr size_t kMaxRecentFiles = 16;

}  // namespace Menus
