/*
 * Holds a fixed table that maps a tree menu id to the commands and captions of its popup. Items
 * looks an id up and hands back a reference into that table, so nothing is copied. One extra id
 * shares the entry of the graph menu, and an unknown id yields an empty list rather than an error.
 */
#include "app/WorkspaceMenus.h"

#include <map>

#include "app/CommandIds.h"
#include "app/WorkspaceTree.h"

namespace WorkspaceMenus {

namespace {

using Menu = std::vector<PopupMenuItem>;

// The table is built on the first call and kept for the life of the program. It is const, so the
// references that Items returns stay valid and no caller can alter a menu for the others. The
// order within an entry is the order a popup receives, so moving a line moves the item.
const std::map<int, Menu>& AllMenus() {
    static const std::map<int, Menu> menus = {
        {kMenuProject,
         {
             {ID_SET_PROJECT_ACTIVE, "Set To Active"},
             {ID_ADD_NEW_GRAPH_TO_PROJECT, "Add New Graph to Project..."},
             {ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT, "Add New Text Window to Project..."},
             {ID_INSERT_GRAPH_INTO_PROJECT, "Insert Graph into Project..."},
             {ID_INSERT_TEXT_WINDOW_INTO_PROJECT, "Insert Text Window into Project..."},
             {ID_SAVE_PROJECT, "Save Project..."},
             {ID_CLOSE_PROJECT, "Close Project"},
             {ID_PROJECT_RUN_SIMULATIONS, "Run Simulations"},
             {ID_CLOSE_SIMULATION_RELATED_WINDOWS, "Close simulation-related windows"},
         }},
        {kMenuCircuit,
         {
             {ID_OPEN_CIRCUIT_IN_PROJECT, "Open Circuit..."},
             {ID_SAVE_CIRCUIT, "Save Circuit..."},
             {ID_CLOSE_CIRCUIT, "Close Circuit"},
             {ID_CIRCUIT_RUN_SIMULATIONS, "Run Simulations"},
             {ID_BRING_CIRCUIT_TO_FRONT, "Bring To Front"},
         }},
        {kMenuNetlist,
         {
             {ID_OPEN_NETLIST_IN_PROJECT, "Open Netlist"},
             {ID_SAVE_NETLIST, "Save Netlist..."},
             {ID_CLOSE_NETLIST, "Close Netlist"},
             {ID_RUN_NETLIST_SIMULATIONS, "Run Netlist Simulations"},
         }},
        {kMenuLog,
         {
             {ID_BRING_LOG_TO_FRONT, "Bring Log To Front"},
             {ID_CLOSE_LOG, "Close Log"},
         }},
        {kMenuSpecs,
         {
             {ID_ENABLE_SIMULATION, "Enable Simulation"},
             {ID_DISABLE_SIMULATION, "Disable Simulation"},
             {ID_SET_SIMULATION_PROPERTIES, "Set Simulation Properties"},
         }},
        {kMenuGraph,
         {
             {ID_BRING_GRAPH_TO_FRONT, "Bring Graph To Front"},
             {ID_CLOSE_GRAPH_VIEW, "Close Graph View"},
             {ID_SAVE_GRAPH, "Save Graph"},
             {ID_SAVE_GRAPH_AS, "Save Graph As..."},
             {ID_KEEP_THIS_GRAPH, "Keep this graph"},
         }},
        {kMenuResults,
         {
             {ID_REMOVE_RESULTS_FROM_PROJECT, "Remove From Project"},
             {ID_KEEP_THIS_RESULT, "Keep this result"},
             {ID_SAVE_SIMULATION_RESULTS, "Save Simulation Results"},
         }},
        {kMenuPlots,
         {
             {ID_ADD_PLOT_TO_FRONT_GRAPH, "Add Plot to front graph"},
             {ID_EDIT_PLOT, "Edit Plot"},
             {ID_REMOVE_PLOT, "Remove Plot"},
         }},
        {kMenuPlotsShort,
         {
             {ID_REMOVE_PLOT, "Remove Plot"},
             {ID_EDIT_PLOT, "Edit Plot"},
         }},
        // The workspace item's commands, the workspace commands in the order
        // the File menu and the New sheet know them.
        {kMenuWorkspace,
         {
             {ID_ADD_NEW_PROJECT, "Add New Project to Workspace..."},
             {ID_INSERT_PROJECT_INTO_WORKSPACE, "Insert Project into Workspace..."},
             {ID_SAVE_WORKSPACE, "Save Workspace..."},
             {ID_CLEAR_ALL_PROJECTS, "Clear All Projects"},
             {ID_REFRESH_WORKSPACE_TREE, "Refresh Workspace Tree"},
         }},
    };
    return menus;
}

}  // namespace

// Returns a reference, so a caller may keep it without copying but must not expect a list of its
// own.
const std::vector<PopupMenuItem>& Items(int menuId) {
    // An unknown id needs a list that outlives the call; a temporary would leave the returned
    // reference dangling.
    static const Menu none;
    const auto& menus = AllMenus();
    // Uses find because the table is const, and a miss must not add an entry. The twin id has no
    // entry of its own: it misses here and the function calls itself once with kMenuGraph, which
    // is found. An id added to the tree without an entry here gives an empty menu.
    const auto it = menus.find(menuId);
    // The second graph menu is the first one's twin.
    if (it == menus.end() && menuId == kMenuGraphTwin) return Items(kMenuGraph);
    return it != menus.end() ? it->second : none;
}

}  // namespace WorkspaceMenus
