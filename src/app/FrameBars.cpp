/*
 * Decides which toolbars, tab pages and simulation texts the main window shows, and asks the user
 * before the frame closes. A view's kind is looked up in a table of wanted and recorded bars;
 * activation shows a bar when both the table and the stored user wish agree, and deactivation
 * writes the visible state back into those wishes. The View menu handlers change the same wishes,
 * so both paths share the m_bShow flags and m_bDevicesTabWasActive. A view's deactivation should
 * arrive before the next one's activation, or the new view's bars would be recorded as the old
 * one's. Apart from these, free functions compute the status texts, follow links to a schematic or
 * netlist, and run the close.
 */
#include "app/FrameBars.h"

#include "platform/Ui.h"

namespace {

constexpr FrameBar kToolBarOrder[] = {FrameBar::PlotControl, FrameBar::SymbolEditor, FrameBar::Main,
                                      FrameBar::Simulation};

bool Named(const BarWishes& wishes, FrameBar bar) {
    switch (bar) {
        case FrameBar::PlotControl:
            return wishes.plotControl;
        case FrameBar::SymbolEditor:
            return wishes.symbolEditor;
        case FrameBar::Main:
            return wishes.mainToolBar;
        case FrameBar::Simulation:
            return wishes.simToolBar;
    }
    return false;
}

// Integer division drops the fraction of a nanosecond: 25 tenths give "2ns".
std::string DigitalTimeText(int64_t tenthsOfNs) {
    // The whole count: a run longer than 2.1 s must not wrap to a negative
    // time.
    return std::to_string(tenthsOfNs / 10) + "ns";
}

}  // namespace

// Matching is exact and case sensitive. Several classes may share one kind, as the three graph
// views do, so the kind cannot be turned back into a class.
std::optional<ViewKind> ViewKindOfClass(std::string_view className) {
    static const std::pair<std::string_view, ViewKind> kClasses[] = {
        {"CCktView", ViewKind::Schematic},      {"CGraphView", ViewKind::Graph},
        {"CPolarGraphView", ViewKind::Graph},   {"CSmithGraphView", ViewKind::Graph},
        {"CTableView", ViewKind::Table},        {"CDigitalGraphView", ViewKind::DigitalTiming},
        {"CIPCSrvView", ViewKind::Session},     {"CLogView", ViewKind::Log},
        {"CNetlistView", ViewKind::Netlist},    {"CTextView", ViewKind::Text},
        {"CSymedView", ViewKind::SymbolEditor},
    };
    for (const auto& [name, kind] : kClasses)
        if (name == className) return kind;
    return std::nullopt;
}

// The wanted set decides what is shown, the recorded set whose visibility is stored as the user's
// wish on leaving. A bar that is forced off must stay out of the recorded set, or its absence
// would be taken for the user's choice.
ViewKindBars BarsForViewKind(ViewKind kind) {
    // plot-control, symbol editor, main, simulation, parts list, workspace
    const BarWishes graphLike{true, false, true, true, false, true};
    switch (kind) {
        case ViewKind::Schematic:
            // The schematic is the one kind that wants the parts list, so activating another kind
            // takes the Devices page out.
            return {{true, false, true, true, true, true}, {true, false, true, true, false, true}};
        case ViewKind::Graph:
        case ViewKind::Table:
        case ViewKind::DigitalTiming:
            return {graphLike, graphLike};
        case ViewKind::Session:
        case ViewKind::Log:
        case ViewKind::Netlist:
        case ViewKind::Text:
            // Plot control is shown for these kinds but not recorded, so hiding it while leaving
            // such a view does not by itself change the stored wish.
            return {graphLike, {false, false, true, true, false, true}};
        case ViewKind::SymbolEditor:
            // The main, simulation and workspace bars are hidden here and left unrecorded, so
            // deactivation keeps their earlier wishes and the next graph or schematic can bring
            // them back.
            return {{false, true, false, false, false, false},
                    {false, true, false, false, false, false}};
    }
    return {};
}

// The first matching case wins: no source gives "0" and "Idle", and a circuit in mode 0 reports
// its own digital clock. For example, mode 0 with time 1234 and run state 2 gives "123ns" and
// "Walking".
SimStatusTexts ComputeSimStatus(const SimStatusInput& input) {
    using Source = SimStatusInput::Source;
    if (input.source == Source::None) return {"0", "Idle"};
    if (input.source == Source::Circuit && input.circuitMode == 0) {
        const char* state = input.digitalRunState == 1   ? "Running"
                            : input.digitalRunState == 2 ? "Walking"
                                                         : "Idle";
        return {DigitalTimeText(input.digitalTime), state};
    }
    // Both texts stay unset for such a circuit, so UpdateSimStatus leaves the fields as they are.
    // A netlist source passes on whatever its circuitMode holds.
    if (input.source == Source::Circuit && input.circuitMode != 1) return {};
    // These defaults stand unless the interface belongs to the open session, and each is replaced
    // separately: a missing title keeps "Idle" even when a time text is present.
    SimStatusTexts texts{"0ns", "Idle"};
    if (input.interfaceIsSession) {
        if (input.currentResultTitle) texts.state = *input.currentResultTitle;
        if (input.sessionTimeText) texts.time = *input.sessionTimeText;
    }
    return texts;
}

// Returns a reference because callers assign through it; a new toolbar needs a case both here and
// in Named, otherwise it would share the main toolbar's wish.
bool& FrameBars::WishFor(FrameBar bar) {
    switch (bar) {
        case FrameBar::PlotControl:
            return m_bShowPlotControlBar;
        case FrameBar::SymbolEditor:
            return m_bShowSymbolToolBar;
        case FrameBar::Main:
            return m_bShowMainToolBar;
        case FrameBar::Simulation:
            return m_bShowSimToolBar;
    }
    return m_bShowMainToolBar;
}

// Expects at most one page beside the workspace. Workspace then Devices gives 1, Devices alone
// gives 0, and the workspace alone or an empty bar gives -1.
int FrameBars::FindDevicesPage() const {
    const int count = m_bars.PageCount();
    if (count >= 2 && m_bars.IsWorkspacePage(0)) return 1;
    if (count >= 1 && !m_bars.IsWorkspacePage(0)) return 0;
    return -1;
}

void FrameBars::RemoveDevicesPage(bool recordActive) {
    const int index = FindDevicesPage();
    if (index < 0) return;
    // The active page must be read before the removal, since taking a page out can change which
    // one is active.
    if (recordActive) m_bDevicesTabWasActive = !m_bars.IsWorkspacePageActive();
    m_bars.RemovePage(index);
}

void FrameBars::ShowBarsForView(bool plotControl, bool symbolEditor, bool mainToolBar,
                                bool simToolBar, bool partsList, bool workspace) {
    ShowBarsForView(
        BarWishes{plotControl, symbolEditor, mainToolBar, simToolBar, partsList, workspace});
}

void FrameBars::ShowBarsForView(const BarWishes& wanted) {
    // UpdateSimStatus at the end also runs under this guard, so a nested call returns without
    // touching the bars or the status fields.
    if (m_bInShowBars) return;
    m_bInShowBars = true;
    for (FrameBar bar : kToolBarOrder) {
        // Bars that aren't wanted are hidden explicitly, so nothing is left over from the previous
        // view. The wish itself is only read here.
        if (m_bars.BarExists(bar)) m_bars.ShowBar(bar, Named(wanted, bar) && WishFor(bar));
    }
    if (m_bars.TabBarExists()) {
        m_bars.ShowTabBar(wanted.workspace && m_bShowWorkspace);
        const bool partsWanted = wanted.partsList && m_bShowPartsList;
        // The page goes when either the view or the user does not want it. The removal records
        // whether it was the active tab, which the code below uses when the page returns.
        if (FindDevicesPage() >= 0 && !partsWanted) {
            RemoveDevicesPage(true);
            m_bars.RecalcTabBarLayout();
        }
        if (partsWanted && m_bars.PageCount() <= 1) {
            // Without an options bar there is no ordering and no page is added. An options bar
            // with nothing chosen gives an empty string, which falls back to "Category".
            if (std::optional<std::string> ordering = m_bars.ChosenOrdering()) {
                m_bars.AddCategoryDevicesPage();
                // Follows the page's creation, because the chosen tree is placed on the Devices
                // page that the line before has appended.
                m_bars.ShowPartsTree(ordering->empty() ? "Category" : *ordering);
                // The user comes back to the tab they left.
                if (m_bDevicesTabWasActive)
                    m_bars.ActivateDevicesPage(FindDevicesPage());
                else
                    m_bars.ActivateWorkspacePage();
                m_bars.RecalcTabBarLayout();
            }
        }
    }
    UpdateSimStatus();
    m_bInShowBars = false;
}

void FrameBars::SaveBarStates(bool plotControl, bool symbolEditor, bool mainToolBar,
                              bool simToolBar, bool workspace) {
    SaveBarStates(BarWishes{plotControl, symbolEditor, mainToolBar, simToolBar, false, workspace});
}

// Reads the real visibility, so a bar hidden by other means than the menu is remembered too. Bars
// that are unnamed or don't exist keep their old wish.
void FrameBars::SaveBarStates(const BarWishes& recorded) {
    for (FrameBar bar : kToolBarOrder) {
        if (Named(recorded, bar) && m_bars.BarExists(bar)) WishFor(bar) = m_bars.IsBarVisible(bar);
    }
    if (recorded.workspace && m_bars.TabBarExists()) m_bShowWorkspace = m_bars.IsTabBarVisible();
}

void FrameBars::OnViewActivation(const void* view, ViewKind kind, bool activate) {
    const ViewKindBars bars = BarsForViewKind(kind);
    if (!activate) {
        // Ownership is dropped only if this view still holds it, so a late deactivation cannot
        // take it from another view. Once it is dropped, reactivating the same view sets the bars
        // again.
        if (m_pBarOwnerView == view) m_pBarOwnerView = nullptr;
        m_pLastDeactivatedView = view;
        SaveBarStates(bars.recorded);
        return;
    }
    if (kind == ViewKind::Schematic) m_pLastCircuitView = view;
    if (kind == ViewKind::Netlist) m_pLastNetlistView = view;
    // A repeated activation of the owner changes no bars, which keeps whatever the user has
    // toggled since. The last circuit and netlist records above are updated even then.
    if (m_pBarOwnerView == view) return;
    ShowBarsForView(bars.wanted);
    // Assigned after the bars are set: an activation nested inside that call may have named
    // another view as owner, and this view must win because the bars shown are its own.
    m_pBarOwnerView = view;
}

void FrameBars::OnEndPrintPreview(const void* view, ViewKind kind) {
    // With the owner still set, the activation below would return early and leave the bars as the
    // preview had them.
    m_pBarOwnerView = nullptr;
    OnViewActivation(view, kind, true);
}

void FrameBars::ForgetView(const void* view) {
    // Records are compared by address alone. A stale one could match a new view created at the
    // same address, which would then be taken for the owner and get no bars.
    for (const void** member :
         {&m_pBarOwnerView, &m_pLastDeactivatedView, &m_pLastCircuitView, &m_pLastNetlistView}) {
        if (*member == view) *member = nullptr;
    }
}

void FrameBars::ToggleToolBar(FrameBar bar) {
    if (!m_bars.BarExists(bar)) return;
    // The new wish is the opposite of what is on screen, not of the stored flag, so one click
    // always has a visible effect even when the two differ.
    const bool wish = !m_bars.IsBarVisible(bar);
    WishFor(bar) = wish;
    m_bars.ShowBar(bar, wish);
}

// This query also writes: each menu or toolbar update copies the bar's current visibility into the
// wish.
CommandState FrameBars::ToolBarState(FrameBar bar) {
    if (!m_bars.BarExists(bar)) return {true, false};
    WishFor(bar) = m_bars.IsBarVisible(bar);
    return {true, WishFor(bar)};
}

void FrameBars::OnViewMainToolBar() { ToggleToolBar(FrameBar::Main); }
CommandState FrameBars::OnUpdateViewMainToolBar() { return ToolBarState(FrameBar::Main); }
void FrameBars::OnViewPlotControlBar() { ToggleToolBar(FrameBar::PlotControl); }
CommandState FrameBars::OnUpdateViewPlotControlBar() { return ToolBarState(FrameBar::PlotControl); }
void FrameBars::OnViewSimulationBar() { ToggleToolBar(FrameBar::Simulation); }

void FrameBars::OnViewWorkspace() {
    if (!m_bars.TabBarExists()) return;
    // From the Devices tab the command brings the workspace forward instead
    // of hiding the bar.
    m_bShowWorkspace = m_bars.IsWorkspacePageActive() ? !m_bShowWorkspace : true;
    m_bars.ShowTabBar(m_bShowWorkspace);
    if (!m_bShowPartsList) {
        RemoveDevicesPage(true);
    } else if (m_bars.PageCount() >= 2) {
        m_bDevicesTabWasActive = !m_bars.IsWorkspacePageActive();
        if (m_bDevicesTabWasActive) m_bars.ActivateWorkspacePage();
    } else {
        m_bars.AddCategoryDevicesPage();
        // The flag still holds what was recorded earlier, so the newly added Devices page stays in
        // front only if that tab was active before.
        if (!m_bDevicesTabWasActive) m_bars.ActivateWorkspacePage();
    }
    m_bars.RecalcTabBarLayout();
}

CommandState FrameBars::OnUpdateViewWorkspace() {
    if (!m_bars.TabBarExists()) return {true, false};
    m_bShowWorkspace = m_bars.IsTabBarVisible();
    // The Devices flag is not refreshed here; it is whatever the last command, bar change or
    // OnUpdateViewPartsList left in it.
    return {true, m_bShowWorkspace && !m_bDevicesTabWasActive};
}

// With the Devices tab active, this toggles the whole bar and keeps both wishes equal; with the
// workspace active, it asks for the parts list and brings the category tree forward. Hiding also
// removes the page, so a later call has to add it again.
void FrameBars::OnViewPartsList() {
    if (!m_bars.TabBarExists()) return;
    m_bDevicesTabWasActive = !m_bars.IsWorkspacePageActive();
    if (m_bDevicesTabWasActive) {
        // A bar showing the Devices tab is hidden; a hidden one is shown.
        const bool show = !m_bars.IsTabBarVisible();
        m_bShowWorkspace = show;
        m_bShowPartsList = show;
    } else {
        m_bShowPartsList = true;
    }
    m_bars.ShowTabBar(m_bShowPartsList);
    if (!m_bShowPartsList) {
        RemoveDevicesPage(true);
    } else if (m_bars.PageCount() <= 1) {
        m_bars.AddCategoryDevicesPage();
        if (!m_bDevicesTabWasActive) m_bars.ActivateCategoryTree();
    } else {
        m_bDevicesTabWasActive = !m_bars.IsWorkspacePageActive();
        if (!m_bDevicesTabWasActive) m_bars.ActivateCategoryTree();
    }
    m_bars.RecalcTabBarLayout();
}

CommandState FrameBars::OnUpdateViewPartsList() {
    if (!m_bars.TabBarExists()) return {true, false};
    m_bDevicesTabWasActive = !m_bars.IsWorkspacePageActive();
    return {true, m_bars.IsTabBarVisible() && m_bDevicesTabWasActive};
}

void FrameBars::UpdateSimStatus() {
    const SimStatusTexts texts =
        ComputeSimStatus(m_simStatusSource ? m_simStatusSource() : SimStatusInput{});
    if (texts.time) m_bars.SetSimTimeText(*texts.time);
    if (texts.state) m_bars.SetSimStateText(*texts.state);
}

// Graph, table and log views take two steps, through their project, while session and timing views
// have a direct link. Netlist, text and symbol editor views lead to no circuit.
const void* GetActiveCircuitView(const void* view, ViewKind kind, const ViewLinks& links) {
    if (!view) return nullptr;
    switch (kind) {
        case ViewKind::Schematic:
            return view;
        case ViewKind::Graph:
        case ViewKind::Table:
        case ViewKind::Log: {
            const void* project = links.ProjectOfView(view, kind);
            return project ? links.CircuitViewOfProject(project) : nullptr;
        }
        case ViewKind::Session:
        case ViewKind::DigitalTiming:
            return links.CircuitViewOfView(view, kind);
        default:
            return nullptr;
    }
}

const void* GetActiveNetlistView(const void* view, ViewKind kind, const ViewLinks& links) {
    if (!view) return nullptr;
    switch (kind) {
        case ViewKind::Netlist:
            return view;
        case ViewKind::Graph:
        case ViewKind::Table:
        case ViewKind::Log: {
            const void* project = links.ProjectOfView(view, kind);
            return project ? links.NetlistViewOfProject(project) : nullptr;
        }
        case ViewKind::DigitalTiming:
            return links.NetlistViewOfView(view, kind);
        // Unlike the circuit lookup, an engine-session view has no netlist link and ends here with
        // null.
        default:
            return nullptr;
    }
}

namespace {

// Puts back what an abandoned close changed, so the next attempt asks
// again.
class CloseAttempt {
public:
    explicit CloseAttempt(CloseRequest& request) : m_request(request) {}
    // Returns false so that each refusal in RunFrameClose can undo and leave in one statement.
    bool Abandon() {
        for (ClosingDocument* doc : m_cleared) doc->setModified(true);
        if (m_request.appClosing) *m_request.appClosing = false;
        return false;
    }
    void ClearModified(ClosingDocument& doc) {
        if (!doc.isModified || !doc.setModified || !doc.isModified()) return;
        doc.setModified(false);
        // Only documents that were modified are kept, so Abandon does not mark an unmodified one.
        // The pointers refer into request.documents, which must not grow or shrink during the
        // attempt.
        m_cleared.push_back(&doc);
    }

private:
    CloseRequest& m_request;
    std::vector<ClosingDocument*> m_cleared;
};

}  // namespace

// The questions run from the preview through the documents to the framework's own close, and the
// first refusal ends the attempt. Hooks that aren't set count as consent. On success appClosing
// stays true and the cleared flags stay cleared.
bool RunFrameClose(CloseRequest& request) {
    if (request.appClosing) *request.appClosing = true;
    if (request.saveLayouts) request.saveLayouts();
    CloseAttempt attempt(request);
    if (request.previewAllowsClose && !request.previewAllowsClose()) return attempt.Abandon();
    bool sessionAsked = false;
    for (ClosingDocument& doc : request.documents) {
        if (doc.kind == ClosingDocument::Kind::Circuit) {
            if (doc.canCloseFrame && !doc.canCloseFrame()) return attempt.Abandon();
            // The circuit has already had its chance to save, so clearing its flag keeps the
            // framework's close from asking about it a second time.
            attempt.ClearModified(doc);
        } else if (doc.kind == ClosingDocument::Kind::Session) {
            sessionAsked = true;
            if (ShowMessage(std::string(kForcedShutdownQuestion), MsgButtons::YesNo,
                            MsgIcon::Question) != MsgAnswer::Yes)
                return attempt.Abandon();
        }
    }
    // Skipped when a session document already asked, so the user answers one question about a
    // running simulation, not two.
    if (request.simulationRunning && !sessionAsked &&
        ShowMessage(std::string(kSimulationInProgressQuestion), MsgButtons::YesNo,
                    MsgIcon::Question) != MsgAnswer::Yes)
        return attempt.Abandon();
    if (request.frameworkClose && !request.frameworkClose()) return attempt.Abandon();
    return true;
}
