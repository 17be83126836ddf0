/*
 * Builds the menu bar and accelerators of a table window as one record and registers it under two
 * ids. MakeTableMenu gathers the File and Edit entries in local lists, takes the shared popups
 * from Menus and returns everything by value. The id passed in is the only thing in which the two
 * records differ, so a change to the layout reaches both.
 */
#include "grid/TableMenus.h"

#include "app/CommandIds.h"
#include "grid/TableView.h"

MenuResource MakeTableMenu(int id) {
    using M = MenuItem;
    MenuResource menu;
    menu.id = id;
    std::vector<MenuItem> file = {
        Menus::FileNewPopup(),
        Menus::FileOpenPopup(),
        M::Separator(),
        M::Command(ID_FILE_CLOSE, "&Close"),
        M::Command(ID_FILE_SAVE, "&Save\tCtrl+S"),
        M::Command(ID_FILE_SAVE_AS, "Save &As..."),
        M::Command(ID_SAVE_AS_TEXT, "&Save As Text..."),
        M::Separator(),
        M::Command(CTableView::kCloseCircuitWindows, "Close All Windows for this Circuit"),
        M::Separator(),
        M::Command(CTableView::kPrint, "Print..."),
        M::Command(CTableView::kPrintPreview, "Print Preview"),
    };
    // Appended one by one, so that the shared closing entries follow the table's own print
    // commands.
    for (MenuItem& item : Menus::FilePrintSetupToExit()) file.push_back(std::move(item));
    std::vector<MenuItem> edit = {
        M::Command(CTableView::kTableSettings, "Edit &Table Settings..."),
        M::Command(CTableView::kChooseFont, "Choose Font..."),
        M::Command(CTableView::kTransposeTable, "Transpose Table"),
        M::Separator(),
        M::Command(CTableView::kCopy, "Copy"),
        M::Separator(),
        M::Command(CTableView::kEditPlots, "Edit Plots..."),
        M::Command(CTableView::kNewPlot, "New Plot..."),
    };
    // A local copy of the frame's popup: the group added below shows up in the table menus only.
    MenuItem view = Menus::ViewMenuOfFrame();
    view.items.push_back(M::Separator());
    view.items.push_back(M::Command(CTableView::kSimulationToolbar, "Simulation Toolbar"));
    menu.popups = {M::Popup("&File", std::move(file)), M::Popup("&Edit", std::move(edit)),
                   std::move(view), Menus::WindowMenu(), Menus::HelpMenu()};
    menu.accelerators = {{"Ctrl+S", ID_FILE_SAVE},
                         {"Ctrl+P", CTableView::kPrint},
                         {"Ctrl+C", CTableView::kCopy},
                         {"Ctrl+N", ID_FILE_NEW},
                         {"Ctrl+O", ID_FILE_OPEN}};
    return menu;
}

void RegisterTableMenus() {
    Menus::Register(MakeTableMenu(696));
    Menus::Register(MakeTableMenu(741));
}
