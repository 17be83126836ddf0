/*
 * Builds one menu bar for each of two chart kinds and binds the commands behind them. Both bars
 * come from a single builder whose smith flag picks the variant, and the binding methods take the
 * same flag, so an entry added for one kind needs its handler under the same condition. Handlers
 * look the document up when they run, not when they are bound, and toggles keep their state in the
 * document, from which the check marks are read back.
 */
#include "graphview/ChartMenus.h"

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/ChartGraphView.h"
#include "graphview/GraphView.h"
#include "graphview/GraphWindow.h"

namespace {

using M = MenuItem;

MenuResource MakeChartMenu(int id, bool smith) {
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
        // A chart opened on its own takes its plots from a plots file: the
        // view's own loading command.
        M::Command(ID_LOAD_PLOTS2, "Load Plots From File..."),
        M::Separator(),
        M::Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
    };
    if (smith) file.push_back(M::Command(ID_PRINT_TO_FIT_40024, "Print To Fit..."));
    file.push_back(M::Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"));
    // The entries are moved out of the temporary list, which the loop keeps alive until its end.
    // They come last so that the File menu closes with the same group, from print setup to exit,
    // as the frame's menu.
    for (MenuItem& item : Menus::FilePrintSetupToExit()) file.push_back(std::move(item));
    std::vector<MenuItem> edit = {M::Command(ID_EDIT_GRAPH_SETTINGS, "Edit Graph Settings...")};
    if (smith) {
        edit.push_back(M::Command(ID_NEW_PLOT, "New Plot..."));
        edit.push_back(M::Command(ID_EDIT_PLOTS, "Edit Plots..."));
    } else {
        edit.push_back(M::Command(ID_NEW_CALCULATED_PLOT, "New Calculated Plot..."));
        // The empty chart's text sends the user here.
        edit.push_back(M::Command(ID_EDIT_PLOTS, "Edit Plots..."));
    }
    edit.push_back(M::Separator());
    edit.push_back(M::Command(ID_SHOW_HIDE_PLOT_CROSSHAIR, "Show/Hide Tracking Cursor"));
    edit.push_back(M::Command(ID_SHOW_HIDE_PLOT_MARKS, "Show/Hide Plot Marks"));
    edit.push_back(M::Separator());
    edit.push_back(M::Command(ID_EDIT_COPY, "Copy Graph Picture"));
    edit.push_back(M::Command(ID_EDIT_CLEAR, "Delete selected text fields..."));
    MenuItem view = Menus::ViewMenuOfFrame();
    view.items.push_back(M::Separator());
    view.items.push_back(M::Command(ID_SMITH_GRAPH_VIEW, "Smith Graph View"));
    view.items.push_back(M::Command(ID_TABLE_VIEW, "Table View"));
    view.items.push_back(M::Command(ID_POLAR_GRAPH_VIEW, "Polar Graph View"));
    view.items.push_back(M::Command(ID_CARTESIAN_GRAPH_VIEW, "Cartesian Graph View"));
    // The frame's record is searched for here, so it has to be registered before the chart menus
    // are made. If it is not found, or has no popups, the chart bar ends with the Window menu.
    const MenuResource* frame = Menus::Find(Menus::kFrameMenu);
    menu.popups = {M::Popup("&File", std::move(file)), M::Popup("&Edit", std::move(edit)),
                   std::move(view), Menus::WindowMenu()};
    // Taken by position: whatever popup stands last in the frame's bar is copied to the end of
    // this one. Reordering the frame's popups therefore changes the chart bars too.
    if (frame != nullptr && !frame->popups.empty()) menu.popups.push_back(frame->popups.back());
    menu.accelerators = {{"Ctrl+S", ID_FILE_SAVE},
                         {"Ctrl+P", ID_FILE_PRINT},
                         {"Ctrl+C", ID_EDIT_COPY},
                         {"Ctrl+N", ID_FILE_NEW},
                         {"Ctrl+O", ID_FILE_OPEN}};
    return menu;
}

}  // namespace

void RegisterChartMenus() {
    Menus::Register(MakeChartMenu(704, false));
    Menus::Register(MakeChartMenu(706, true));
}

void CGraphView::AddChartCommands(bool smith) {
    CGraphView& view = *this;
    // The small helpers are copied into each handler below, because handlers outlive this call and
    // a reference to a local would dangle.
    auto doc = [this] { return GetGraphDoc(); };
    auto redraw = [this] {
        if (m_window != nullptr) m_window->Invalidate(true);
    };
    view.AddCommand(ID_EDIT_GRAPH_SETTINGS, [this](int) { EditSettings(); });
    // The two variants offer different entries, New Plot for Smith and New Calculated Plot
    // otherwise, but both lead to the document's NewPlot.
    for (int id : {ID_NEW_PLOT, ID_NEW_CALCULATED_PLOT})
        view.AddCommand(id, [doc](int) {
            if (CGraphDoc* d = doc()) d->NewPlot();
        });
    view.AddCommand(
        ID_SHOW_HIDE_PLOT_CROSSHAIR,
        [doc, redraw](int) {
            if (CGraphDoc* d = doc()) {
                // Any nonzero value counts as on, so a stored 5 turns to 0 and the next call gives
                // 1.
                d->m_showCrosshair = d->m_showCrosshair != 0 ? 0 : 1;
                redraw();
            }
        },
        [doc](CCmdUI& ui) { ui.SetCheck(doc() != nullptr && doc()->m_showCrosshair != 0); });
    view.AddCommand(
        ID_SHOW_HIDE_PLOT_MARKS,
        [doc, redraw](int) {
            if (CGraphDoc* d = doc()) {
                d->m_showPlotMarks = d->m_showPlotMarks != 0 ? 0 : 1;
                redraw();
            }
        },
        [doc](CCmdUI& ui) { ui.SetCheck(doc() != nullptr && doc()->m_showPlotMarks != 0); });
    // Bound under the same flag that puts Print To Fit into the File menu.
    if (smith) view.AddCommand(ID_PRINT_TO_FIT_40024, [this](int) { OnPrintToFit(); });
}

void CChartGraphView::AddExtremeCommands(bool smith) {
    // The chart's own searches; the right-button menu offers them as the
    // rectangular view's 40502 and 40012.
    auto enabled = [this](CCmdUI& ui) { ui.Enable(GetGraphDoc() != nullptr); };
    // The Smith chart answers a second maximum command besides the common one; both run the same
    // search, and all of these entries are enabled as soon as the view has a document.
    std::vector<int> maximum = {ID_SHOW_NEXT_MAXIMUM_40502};
    if (smith) maximum.push_back(ID_SHOW_NEXT_MAXIMUM_40005);
    for (int id : maximum) AddCommand(id, [this](int) { ShowNextExtreme(true); }, enabled);
    AddCommand(ID_SHOW_NEXT_MINIMUM, [this](int) { ShowNextExtreme(false); }, enabled);
    AddPlotsFileCommands();
}
