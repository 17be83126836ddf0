// The rectangular view's own commands: the display switches kept in the
// graph document, the border, deleting selected text fields, the layout
// toggles, and the right-button menu that offers them.
#include <array>

#include "app/CommandIds.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/Application.h"
#include "platform/Ui.h"
#include "results/Signal.h"

// Flips the graph's display switches and offers them in the right-button menu. Most switches are
// integer flags in the graph document, while the border and the cursor shape are kept in the view.
// AddDisplayCommands binds each command to its handler and, for most of them, to an update
// function. The menu asks those update functions along the command route what to gray, then sends
// the chosen command down the same route. A handler flips its flag, recomputes the ranges and
// scales that depend on it, and asks for a repaint last, so the repaint sees finished values.
const std::vector<PopupMenuItem>& CGraphView::ContextMenuItems() {
    // Built once, on the first call, and shared by later calls; a caller that wants to change an
    // item has to copy the list first.
    static const std::vector<PopupMenuItem> items = {
        {ID_FILE_CLOSE, "&Close"},
        {ID_SAVE_40147, "&Save"},
        {ID_SAVE_AS_40148, "Save &As..."},
        {ID_FILE_PRINT, "&Print..."},
        {ID_NEW_PLOT, "New Plot...\tCtrl+N"},
        {ID_EDIT_GRAPH_SETTINGS, "Edit &Graph Settings..."},
        {ID_EDIT_PLOTS, "Edit Plots..."},
        {ID_EDIT_DIGITAL_TRACES, "Edit Digital Traces..."},
        {ID_EDIT_COPY, "&Copy Graph Picture"},
        {ID_TOGGLE_LOG_X, "Toggle Log X"},
        {ID_TOGGLE_LOG_Y, "Toggle Log Y"},
        {ID_SHOW_HIDE_BORDER, "Show/Hide Border"},
        {ID_SHOW_HIDE_PLOT_MARKS, "Show/Hide Plot Marks"},
        {ID_SHOW_NEXT_MAXIMUM_40502, "Show next maximum"},
        {ID_SHOW_NEXT_MINIMUM, "Show next minimum"},
        {ID_SHOW_ZERO_CROSSING, "Show zero-crossing"},
        {ID_SCALE_ALL_TO_FIT_SIZE, "Scale to &Fit Size"},
        {ID_STRETCH_HORIZONTALLY, "&Stretch Horizontally"},
        {ID_SQUEEZE_HORIZONTALLY, "Squee&ze Horizontally"},
        {ID_STRETCH_VERTICALLY, "S&tretch Vertically"},
        {ID_SQUEEZE_VERTICALLY, "Sq&ueeze Vertically"},
        {ID_GROUP_PLOTS_INTO_FAMILIES, "Group Plots Into Families"},
        {ID_SEPARATE_Y_AXES, "Separate Y Axes"},
        {ID_OVERLAP_PLOTS, "Overlap plots"},
        {ID_USE_VERTICAL_FONT, "Use Vertical Font"},
    };
    return items;
}

void CGraphView::OnContextMenu(CPoint screenPoint) {
    // The menu's file commands are the window's own (its Close lives in the
    // view's frame): they go as the same items of its menu bar go.
    const std::array<CCmdTarget*, 5> route = ViewCommandRoute(*this);
    // A copy, because graying depends on the state at this moment and must not stay behind in the
    // shared list.
    std::vector<PopupMenuItem> items = ContextMenuItems();
    for (PopupMenuItem& item : items) {
        CCmdUI ui(item.id);
        // The update function answers into ui. Just the enabled state is carried over to the item,
        // so check marks do not appear in this menu.
        RouteUpdate(route, ui);
        item.grayed = !ui.IsEnabled();
    }
    // A command of 0 means that nothing was picked, and then nothing is routed.
    const PopupMenuAnswer answer = Ui::Get().TrackPopupMenu(items, screenPoint);
    if (answer.command != 0) RouteCommand(route, answer.command);
}

// ---- display switches -----------------------------------------------------------------

void CGraphView::RedrawAll() {
    if (m_window != nullptr) m_window->Invalidate(true);
}

// Ignored while the plots are scaled against the Y axis, so the flag keeps its value until that
// mode ends.
void CGraphView::OnToggleSharedYScale() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_scaleAgainstYAxis != 0) return;
    doc->m_sharedYScale = doc->m_sharedYScale != 0 ? 0 : 1;
    RedrawAll();
}

void CGraphView::OnToggleCrosshair() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_showCrosshair = doc->m_showCrosshair != 0 ? 0 : 1;
    RedrawAll();
}

// The data extremes are computed again before the repaint because they depend on whether X is
// logarithmic.
void CGraphView::OnToggleLogX() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_logX = doc->m_logX != 0 ? 0 : 1;
    ComputeDataExtremes();
    RedrawAll();
}

// Log Y reaches further than log X: after the extremes come the Y axis range and then the vertical
// fit. Keep this order, which goes from the data to the axis to the scale, and repaint last.
void CGraphView::OnToggleLogY() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_logY = doc->m_logY != 0 ? 0 : 1;
    ComputeDataExtremes();
    ComputeYAxisRange();
    ScaleAllToFitVertically();
    RedrawAll();
}

// Besides answering for the check mark, this brings the stored flag to 0 or 1: a negative value
// becomes 0 and any other nonzero value 1, so -1 gives 0 and 5 gives 1. Asking for the menu state
// can therefore write to the document.
bool CGraphView::OnUpdateToggleLogY() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return false;
    doc->m_logY = doc->m_logY < 0 ? 0 : (doc->m_logY != 0 ? 1 : 0);
    return doc->m_logY != 0;
}

// Needs no document, since the border flag belongs to the view. The new value is also passed on as
// the default border.
void CGraphView::OnToggleBorder() {
    m_showBorder = m_showBorder != 0 ? 0 : 1;
    SetDefaultBorder(m_showBorder);
    RedrawAll();
}

void CGraphView::OnTogglePlotMarks() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_showPlotMarks = doc->m_showPlotMarks != 0 ? 0 : 1;
    RedrawAll();
}

// ---- layout toggles -------------------------------------------------------------------

void CGraphView::OnFullCrosshair() {
    m_arrowCursor = m_arrowCursor != 0 ? 0 : 1;
    // Both cursors were drawn in the old shape; the repaint draws the new.
    RedrawAll();
}

// Does nothing when the document has no plot families; the update function grays the command on
// the same condition.
void CGraphView::OnGroupFamilies() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || !doc->HasPlotFamilies()) return;
    doc->m_groupFamilies = doc->m_groupFamilies != 0 ? 0 : 1;
    RedrawAll();
}

// Separate axes need the plots overlapped, so overlapping is forced on in both directions, and the
// shared scale is set to the opposite of the new flag. Switching on gives separate 1, overlap 1,
// shared 0; switching off gives 0, 1, 1.
void CGraphView::OnSeparateYAxes() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_separateYAxes = doc->m_separateYAxes != 0 ? 0 : 1;
    doc->m_overlapPlots = 1;
    if (doc->m_separateYAxes != 0) {
        // The shared flag is settled before the range and fit calls, so that they meet the new
        // layout.
        doc->m_sharedYScale = 0;
        ComputeYAxisRange();
        FitYScale(-1);
    } else {
        doc->m_sharedYScale = 1;
        ComputeYAxisRange();
        ApplyCommonYRange();
    }
    ScaleAllToFit();
    RedrawAll();
}

// Clears separate axes whichever way it switches, which together with OnSeparateYAxes keeps
// separate axes from being on while the plots are not overlapped. The shared scale follows the
// overlap flag.
void CGraphView::OnOverlapPlots() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_overlapPlots = doc->m_overlapPlots != 0 ? 0 : 1;
    if (m_window != nullptr) m_window->SetScrollBar(false, 0, 0, 0, false);
    doc->m_separateYAxes = 0;
    if (doc->m_overlapPlots == 0) {
        doc->m_sharedYScale = 0;
        FitYScale(-1);
        // The two zoom tools are given up for the crosshair when the plots stop overlapping.
        if (m_tool == kToolMagnify || m_tool == kToolZoomRect) OnToolCrosshair();
    } else {
        doc->m_sharedYScale = 1;
        ScaleAllToFitVertically();
    }
    RedrawAll();
}

// Polar and Smith views derive from this class and inherit its commands, so the test is on the
// object's real type.
bool CGraphView::OnUpdateCartesianOnly() const {
    return dynamic_cast<const CPolarGraphView*>(this) == nullptr &&
           dynamic_cast<const CSmithGraphView*>(this) == nullptr;
}

void CGraphView::AddDisplayCommands() {
    // The document is looked up at each call, not once at registration, so the update functions
    // never hold on to an old pointer.
    auto doc = [this] { return GetGraphDoc(); };
    // Takes the state by value; it has to be called inside an update function, as below, or the
    // check mark would freeze at its value during registration.
    auto checked = [](bool on) { return [on](CCmdUI& ui) { ui.SetCheck(on ? 1 : 0); }; };
    // Makes an update function for one document flag, named by a pointer to member. Without a
    // document the item is unchecked.
    auto on = [doc](int32_t CGraphDoc::*flag) {
        return [doc, flag](CCmdUI& ui) {
            CGraphDoc* d = doc();
            ui.SetCheck(d != nullptr && d->*flag != 0 ? 1 : 0);
        };
    };
    AddCommand(
        ID_SCALE_ALL_PLOTS_TOGETHER, [this](int) { OnToggleSharedYScale(); },
        on(&CGraphDoc::m_sharedYScale));
    AddCommand(
        ID_SHOW_HIDE_PLOT_CROSSHAIR, [this](int) { OnToggleCrosshair(); },
        on(&CGraphDoc::m_showCrosshair));
    AddCommand(
        ID_TOGGLE_LOG_X, [this](int) { OnToggleLogX(); }, on(&CGraphDoc::m_logX));
    AddCommand(
        ID_TOGGLE_LOG_Y, [this](int) { OnToggleLogY(); },
        [this](CCmdUI& ui) { ui.SetCheck(OnUpdateToggleLogY() ? 1 : 0); });
    AddCommand(
        ID_SHOW_HIDE_BORDER, [this](int) { OnToggleBorder(); },
        [this, checked](CCmdUI& ui) { checked(m_showBorder != 0)(ui); });
    AddCommand(
        ID_SHOW_HIDE_PLOT_MARKS, [this](int) { OnTogglePlotMarks(); },
        on(&CGraphDoc::m_showPlotMarks));
    // The check is reversed against the flag: a nonzero m_arrowCursor means the arrow, so the full
    // crosshair is checked at 0.
    AddCommand(
        ID_USE_FULL_CROSSHAIR, [this](int) { OnFullCrosshair(); },
        [this, checked](CCmdUI& ui) { checked(m_arrowCursor == 0)(ui); });
    AddCommand(
        ID_GROUP_PLOTS_INTO_FAMILIES, [this](int) { OnGroupFamilies(); },
        [doc](CCmdUI& ui) {
            CGraphDoc* d = doc();
            ui.Enable(d != nullptr && d->HasPlotFamilies());
            ui.SetCheck(d != nullptr && d->m_groupFamilies != 0 ? 1 : 0);
        });
    AddCommand(
        ID_SEPARATE_Y_AXES, [this](int) { OnSeparateYAxes(); }, on(&CGraphDoc::m_separateYAxes));
    AddCommand(
        ID_OVERLAP_PLOTS, [this](int) { OnOverlapPlots(); }, on(&CGraphDoc::m_overlapPlots));
    auto cartesian = [this](CCmdUI& ui) { ui.Enable(OnUpdateCartesianOnly()); };
    AddCommand(
        ID_SHOW_NEXT_MAXIMUM_40502, [this](int) { OnShowNextMaximum(); }, cartesian);
    AddCommand(
        ID_SHOW_NEXT_MINIMUM, [this](int) { OnShowNextMinimum(); }, cartesian);
    AddCommand(
        ID_SHOW_ZERO_CROSSING, [this](int) { OnShowZeroCrossing(); }, cartesian);
    AddCommand(ID_EDIT_CLEAR, [this](int) { OnDeleteTextFields(); });
}
