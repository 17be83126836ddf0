// The menu bar of the timing-diagram window: its commands under the menu
// texts the diagram gives them, beside the frame's own menus.
#include "app/CommandIds.h"
#include "app/Menus.h"
#include "digital/DigitalGraphView.h"

namespace {

using M = MenuItem;

constexpr int kTimingDiagramMenu = 702;

// Assembles the resource from the inside out: each popup's items first, then the popups in the
// order they stand on the bar, then the shortcut table. The result is a plain value, so each call
// gives a new menu.
MenuResource MakeTimingMenu() {
    MenuResource menu;
    menu.id = kTimingDiagramMenu;
    std::vector<MenuItem> file = {
        Menus::FileNewPopup(),
        Menus::FileOpenPopup(),
        M::Separator(),
        M::Command(ID_FILE_CLOSE, "&Close"),
        M::Command(ID_STORE_TRACE_TEXT, "Store to text file..."),
        M::Separator(),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
        M::Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    };
    // Appended in the order the call gives them, so they follow Print Preview and end the File
    // menu.
    for (MenuItem& item : Menus::FilePrintSetupToExit()) file.push_back(std::move(item));
    std::vector<MenuItem> edit = {
        M::Command(ID_EDIT_GRAPH_SETTINGS, "Edit Graph Settings..."),
        M::Command(ID_EDIT_PLOTS, "Edit Traces..."),
        M::Command(ID_SET_TRACE_INTERVAL, "Set Trace Interval..."),
        M::Separator(),
        M::Command(ID_SHOW_HIDE_PLOT_CROSSHAIR, "Show/Hide Tracking Cursor"),
        M::Command(ID_EDIT_COPY, "Copy Graph Picture\tCtrl+C"),
    };
    // The frame's View items come first; the separator and the three time-scale commands are added
    // to this local item after them.
    MenuItem view = Menus::ViewMenuOfFrame();
    view.items.push_back(M::Separator());
    view.items.push_back(M::Command(ID_STRETCH_HORIZONTALLY, "Stretch Horizontally"));
    view.items.push_back(M::Command(ID_SQUEEZE_HORIZONTALLY, "Squeeze Horizontally"));
    view.items.push_back(M::Command(ID_SCALE_ALL_TO_FIT_SIZE, "Scale to Fit Size"));
    // Two entries read "Stop" but send different command ids, ID_STOP_40247 and ID_STOP_40196.
    // Tell them apart by id, never by text.
    std::vector<MenuItem> simulation = {
        M::Command(ID_RUN, "Run"),
        M::Command(ID_STOP_40247, "Stop"),
        M::Separator(),
        M::Command(ID_RESET_SIMULATION, "Reset Simulation"),
        M::Command(ID_GO_FAST, "Go"),
        M::Command(ID_GO_SLOWLY, "Go Slowly"),
        M::Command(ID_STEP, "Step"),
        M::Command(ID_STOP_40196, "Stop"),
        M::Separator(),
        M::Command(ID_DO_COMMAND_FILE, "Do Command File..."),
        M::Command(ID_PROCESS_TEST_VECTOR_FILE, "Process Test Vector File..."),
        M::Command(ID_CREATE_COMMAND_FILE, "Create Command File..."),
        M::Command(ID_CREATE_TEST_VECTOR_FILE, "Create Test Vector File..."),
    };
    menu.popups = {M::Popup("&File", std::move(file)), M::Popup("&Edit", std::move(edit)),
                   std::move(view), M::Popup("&Simulation", std::move(simulation)),
                   Menus::WindowMenu()};
    // Looked up once, while the menu is built. If the frame's menu isn't found then, or has no
    // popups, the bar ends with the Window menu; otherwise the frame's last popup is added at the
    // far right.
    const MenuResource* frame = Menus::Find(Menus::kFrameMenu);
    if (frame != nullptr && !frame->popups.empty()) menu.popups.push_back(frame->popups.back());
    // The text after \t in an item names a key, while this table binds it, so Ctrl+P and Ctrl+C
    // must be changed in both places.
    menu.accelerators = {{"Ctrl+S", ID_FILE_SAVE},
                         {"Ctrl+P", ID_FILE_PRINT},
                         {"Ctrl+C", ID_EDIT_COPY},
                         {"Ctrl+N", ID_FILE_NEW},
                         {"Ctrl+O", ID_FILE_OPEN}};
    return menu;
}

}  // namespace

void CDigitalGraphView::RegisterMenus() { Menus::Register(MakeTimingMenu()); }
