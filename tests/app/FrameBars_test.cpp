/*
 * Drives the main window's bar logic against an in-memory set of bars, then checks the status
 * texts, the lookup of related views and the questions asked on closing. FrameBars keeps wishes:
 * activating a view shows the bars that its kind allows and the wishes ask for, and deactivating
 * it writes the real visibility into the wishes that kind records. Tests change FakeBars directly
 * to act behind the frame's back, or call the OnView commands to act as the user. The closing
 * tests build a request of callbacks and scripted answers, then look at what was asked and what
 * was undone.
 */
#include "app/FrameBars.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ScriptedUi.h"

namespace {

// The main window's bars as they stand right after it was created: only the
// main toolbar shows, the Workspace/Devices bar holds the category tree
// before the workspace tree and shows the category tree.
class FakeBars : public FrameBarSet {
public:
    std::map<FrameBar, bool> exists{{FrameBar::PlotControl, true},
                                    {FrameBar::SymbolEditor, true},
                                    {FrameBar::Main, true},
                                    {FrameBar::Simulation, true}};
    std::map<FrameBar, bool> visible{{FrameBar::PlotControl, false},
                                     {FrameBar::SymbolEditor, false},
                                     {FrameBar::Main, true},
                                     {FrameBar::Simulation, false}};
    bool tabBar = true;
    bool tabBarVisible = true;
    std::vector<std::string> pages{"Devices:Category", "Workspace"};
    int active = 0;
    // There are two kinds of nothing here: an empty text means no ordering is chosen and the
    // category tree is used, while no value at all means there is no options bar and the Devices
    // page is not brought back.
    std::optional<std::string> ordering = std::string();
    std::string time = "unset", state = "unset";
    std::vector<std::string> treesShown;
    std::function<void()> onShow;  // runs inside every show or hide

    bool BarExists(FrameBar bar) const override { return exists.at(bar); }
    bool IsBarVisible(FrameBar bar) const override { return visible.at(bar); }
    void ShowBar(FrameBar bar, bool show) override {
        visible[bar] = show;
        if (onShow) onShow();
    }
    bool TabBarExists() const override { return tabBar; }
    bool IsTabBarVisible() const override { return tabBarVisible; }
    // Does not run onShow, so calls counted there come from the toolbars alone.
    void ShowTabBar(bool show) override { tabBarVisible = show; }
    int PageCount() const override { return int(pages.size()); }
    bool IsWorkspacePage(int index) const override { return pages.at(index) == "Workspace"; }
    bool IsWorkspacePageActive() const override {
        return active >= 0 && active < PageCount() && IsWorkspacePage(active);
    }
    // Removal shifts the indexes, so the active page is remembered by name. With Devices:Category
    // and Workspace, active at 1, removing page 0 leaves Workspace, which is found again at 0. If
    // the active page itself goes, Reselect falls back to the first page, or to -1 when none is
    // left.
    void RemovePage(int index) override {
        const std::string current = active >= 0 ? pages.at(active) : "";
        pages.erase(pages.begin() + index);
        Reselect(current);
    }
    // The new page goes to the end and comes forward only if no page was active, so a restored
    // Devices page sits behind Workspace.
    void AddCategoryDevicesPage() override {
        pages.push_back("Devices:Category");
        if (active < 0) active = 0;
    }
    void ActivateWorkspacePage() override { Select("Workspace"); }
    void ActivateDevicesPage(int index) override { active = index; }
    // Needs the exact name: with a page called Devices:Manufacturer nothing is found and the
    // active page stays.
    void ActivateCategoryTree() override { Select("Devices:Category"); }
    // Renames the Devices page in place, so its position and the active index do not change.
    // Calling rfind with start 0 tests for the prefix.
    void ShowPartsTree(const std::string& name) override {
        treesShown.push_back(name);
        for (std::string& page : pages)
            if (page.rfind("Devices:", 0) == 0) page = "Devices:" + name;
    }
    std::optional<std::string> ChosenOrdering() const override { return ordering; }
    void RecalcTabBarLayout() override {}
    void SetSimTimeText(const std::string& text) override { time = text; }
    void SetSimStateText(const std::string& text) override { state = text; }

    std::string ActivePage() const { return active >= 0 ? pages.at(active) : ""; }
    // Which bars show, as one short text: P plot control, S symbol editor,
    // M main, R simulation (run), W the Workspace/Devices bar.
    std::string Showing() const {
        std::string text;
        if (visible.at(FrameBar::PlotControl)) text += 'P';
        if (visible.at(FrameBar::SymbolEditor)) text += 'S';
        if (visible.at(FrameBar::Main)) text += 'M';
        if (visible.at(FrameBar::Simulation)) text += 'R';
        if (tabBarVisible) text += 'W';
        return text;
    }

private:
    // A name that no page has leaves active as it was, which is why Reselect sets its fallback
    // first.
    void Select(const std::string& page) {
        for (int i = 0; i < PageCount(); ++i)
            if (pages[i] == page) active = i;
    }
    void Reselect(const std::string& page) {
        active = pages.empty() ? -1 : 0;
        Select(page);
    }
};

// Stands for a window: its address is its identity, and FrameBars is handed the kind separately.
struct View {
    ViewKind kind;
};

// Moves the activation from one view to the next the way the framework
// does: the old one hears of it first.
struct Activation {
    FrameBars& frame;
    const View* current = nullptr;
    void To(const View& view) {
        // Nothing is active before the first call, so the first view arrives without a
        // deactivation. After that the order matters: the old view's bars must be recorded before
        // the new view changes them.
        if (current) frame.OnViewActivation(current, current->kind, false);
        frame.OnViewActivation(&view, view.kind, true);
        current = &view;
    }
};

TEST(FrameBars, EachViewKindShowsItsBars) {
    struct Case {
        ViewKind kind;
        const char* showing;
        bool devicesPage;
    };
    // The fake starts with only the main toolbar and the Workspace/Devices bar showing, so PMRW
    // means that activation also showed the plot control and simulation bars. Only a schematic
    // keeps the Devices page, and the symbol editor hides everything but its own bar.
    const Case cases[] = {
        {ViewKind::Schematic, "PMRW", true},  {ViewKind::Graph, "PMRW", false},
        {ViewKind::Table, "PMRW", false},     {ViewKind::DigitalTiming, "PMRW", false},
        {ViewKind::Session, "PMRW", false},   {ViewKind::Log, "PMRW", false},
        {ViewKind::Netlist, "PMRW", false},   {ViewKind::Text, "PMRW", false},
        {ViewKind::SymbolEditor, "S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        FakeBars bars;
        FrameBars frame(bars);
        View view{c.kind};
        frame.OnViewActivation(&view, c.kind, true);
        EXPECT_EQ(bars.Showing(), c.showing);
        EXPECT_EQ(frame.FindDevicesPage() >= 0, c.devicesPage);
        EXPECT_EQ(frame.m_pBarOwnerView, &view);
        EXPECT_FALSE(frame.m_bInShowBars);
    }
}

TEST(FrameBars, EachViewKindRecordsItsBarsOnDeactivation) {
    // Every bar hidden behind the view's back; a wish changes only where the
    // kind records that bar.
    struct Case {
        ViewKind kind;
        BarWishes recorded;
    };
    // True marks a wish that follows the hidden bar. A session, for one, shows the plot control
    // bar but does not record it, so that wish survives the bar being hidden.
    const Case cases[] = {
        {ViewKind::Schematic, {true, false, true, true, false, true}},
        {ViewKind::Graph, {true, false, true, true, false, true}},
        {ViewKind::Table, {true, false, true, true, false, true}},
        {ViewKind::DigitalTiming, {true, false, true, true, false, true}},
        {ViewKind::Session, {false, false, true, true, false, true}},
        {ViewKind::Log, {false, false, true, true, false, true}},
        {ViewKind::Netlist, {false, false, true, true, false, true}},
        {ViewKind::Text, {false, false, true, true, false, true}},
        {ViewKind::SymbolEditor, {false, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        FakeBars bars;
        FrameBars frame(bars);
        View view{c.kind};
        frame.OnViewActivation(&view, c.kind, true);
        for (auto& [bar, shown] : bars.visible) shown = false;
        bars.tabBarVisible = false;
        frame.OnViewActivation(&view, c.kind, false);
        // The wishes start as true and every bar was hidden, so a recorded wish comes out false
        // and the others stay true.
        EXPECT_EQ(frame.m_bShowPlotControlBar, !c.recorded.plotControl);
        EXPECT_EQ(frame.m_bShowSymbolToolBar, !c.recorded.symbolEditor);
        EXPECT_EQ(frame.m_bShowMainToolBar, !c.recorded.mainToolBar);
        EXPECT_EQ(frame.m_bShowSimToolBar, !c.recorded.simToolBar);
        EXPECT_EQ(frame.m_bShowWorkspace, !c.recorded.workspace);
        EXPECT_TRUE(frame.m_bShowPartsList);
        EXPECT_EQ(frame.m_pBarOwnerView, nullptr);
        EXPECT_EQ(frame.m_pLastDeactivatedView, &view);
    }
}

TEST(FrameBars, SymbolEditorAndBackRestoresTheSameBars) {
    FakeBars bars;
    FrameBars frame(bars);
    Activation activate{frame};
    View schematic{ViewKind::Schematic}, symbols{ViewKind::SymbolEditor};
    activate.To(schematic);
    // The command changes the wish as well as the bar. The symbol editor also hides the main
    // toolbar but does not record that, so the way back depends on the user's choice alone and
    // gives PRW again.
    frame.OnViewMainToolBar();  // the user hides the main toolbar
    EXPECT_EQ(bars.Showing(), "PRW");
    activate.To(symbols);
    EXPECT_EQ(bars.Showing(), "S");
    activate.To(schematic);
    EXPECT_EQ(bars.Showing(), "PRW");
    EXPECT_EQ(frame.m_pLastCircuitView, &schematic);
}

TEST(FrameBars, AViewThatOwnsTheBarsChangesNothingWhenActivatedAgain) {
    FakeBars bars;
    FrameBars frame(bars);
    View text{ViewKind::Text};
    frame.OnViewActivation(&text, ViewKind::Text, true);
    bars.visible[FrameBar::Main] = false;
    // The text view already owns the bars, so this call does not apply the wishes and the toolbar
    // stays hidden. The end of print preview applies them even for the owner, and the wish for the
    // main toolbar is still true.
    frame.OnViewActivation(&text, ViewKind::Text, true);
    EXPECT_FALSE(bars.visible[FrameBar::Main]);
    frame.OnEndPrintPreview(&text, ViewKind::Text);
    EXPECT_TRUE(bars.visible[FrameBar::Main]);
}

// The wish belongs to the frame and not to one window, so hiding the toolbar in the text window
// carries over to the schematic and back.
TEST(FrameBars, MainToolBarHiddenInATextWindowStaysHidden) {
    FakeBars bars;
    FrameBars frame(bars);
    Activation activate{frame};
    View text{ViewKind::Text}, schematic{ViewKind::Schematic};
    activate.To(text);
    frame.OnViewMainToolBar();
    activate.To(schematic);
    EXPECT_EQ(bars.Showing(), "PRW");
    activate.To(text);
    EXPECT_EQ(bars.Showing(), "PRW");
    EXPECT_EQ(frame.OnUpdateViewMainToolBar(), (CommandState{true, false}));
}

TEST(FrameBars, ALogWindowDoesNotRecordThePlotControlBar) {
    FakeBars bars;
    FrameBars frame(bars);
    Activation activate{frame};
    View log{ViewKind::Log}, graph{ViewKind::Graph};
    activate.To(log);
    bars.visible[FrameBar::PlotControl] = false;  // closed behind the frame's back
    // The log left the wish true, so the graph shows the bar again. A graph does record it: hidden
    // there, the bar stays hidden when the log returns.
    activate.To(graph);
    EXPECT_TRUE(frame.m_bShowPlotControlBar);
    EXPECT_EQ(bars.Showing(), "PMRW");
    bars.visible[FrameBar::PlotControl] = false;
    activate.To(log);
    EXPECT_FALSE(frame.m_bShowPlotControlBar);  // the graph recorded it
    EXPECT_EQ(bars.Showing(), "MRW");
}

TEST(FrameBars, DevicesTabRemovedAndRestoredActive) {
    FakeBars bars;
    bars.ordering = "Manufacturer";
    FrameBars frame(bars);
    Activation activate{frame};
    View schematic{ViewKind::Schematic}, text{ViewKind::Text};
    activate.To(schematic);
    EXPECT_EQ(bars.ActivePage(), "Devices:Category");
    activate.To(text);
    EXPECT_EQ(bars.pages, std::vector<std::string>{"Workspace"});
    EXPECT_TRUE(frame.m_bDevicesTabWasActive);
    activate.To(schematic);
    // The page was added at the end as Devices:Category and then renamed by ShowPartsTree to the
    // chosen ordering.
    EXPECT_EQ(bars.pages, (std::vector<std::string>{"Workspace", "Devices:Manufacturer"}));
    EXPECT_EQ(bars.ActivePage(), "Devices:Manufacturer");
    EXPECT_EQ(bars.treesShown, std::vector<std::string>{"Manufacturer"});

    // Left from the workspace tab, the tab comes back behind the workspace.
    bars.active = 0;
    // Index 0 is Workspace now, since the Devices page came back behind it.
    activate.To(text);
    EXPECT_FALSE(frame.m_bDevicesTabWasActive);
    activate.To(schematic);
    EXPECT_EQ(bars.ActivePage(), "Workspace");
}

TEST(FrameBars, DevicesTabComesBackAsCategoryWhenNothingIsChosenAndNeverWithoutOptionsBar) {
    FakeBars bars;
    FrameBars frame(bars);
    Activation activate{frame};
    View schematic{ViewKind::Schematic}, text{ViewKind::Text};
    activate.To(text);
    activate.To(schematic);
    EXPECT_EQ(bars.treesShown, std::vector<std::string>{"Category"});

    // From here on there is no options bar to name an ordering: leaving the schematic removes the
    // page, and coming back does not add it.
    bars.ordering.reset();
    activate.To(text);
    activate.To(schematic);
    EXPECT_EQ(bars.pages, std::vector<std::string>{"Workspace"});
}

TEST(FrameBars, PartsListTwiceHidesThenShowsTheDevicesTab) {
    FakeBars bars;
    FrameBars frame(bars);
    View schematic{ViewKind::Schematic};
    frame.OnViewActivation(&schematic, ViewKind::Schematic, true);
    ASSERT_EQ(bars.ActivePage(), "Devices:Category");
    EXPECT_EQ(frame.OnUpdateViewPartsList(), (CommandState{true, true}));

    // The bar shows with the Devices page in front, so the command hides the bar, drops the page
    // and turns both wishes off.
    frame.OnViewPartsList();
    EXPECT_FALSE(bars.tabBarVisible);
    EXPECT_EQ(bars.pages, std::vector<std::string>{"Workspace"});
    EXPECT_FALSE(frame.m_bShowPartsList);
    EXPECT_FALSE(frame.m_bShowWorkspace);
    EXPECT_EQ(frame.OnUpdateViewPartsList(), (CommandState{true, false}));

    frame.OnViewPartsList();
    EXPECT_TRUE(bars.tabBarVisible);
    EXPECT_EQ(bars.ActivePage(), "Devices:Category");
    EXPECT_TRUE(frame.m_bShowPartsList);
    EXPECT_EQ(frame.OnUpdateViewPartsList(), (CommandState{true, true}));
    // The workspace wish follows the shown bar at the View menu's next look.
    EXPECT_FALSE(frame.m_bShowWorkspace);
    frame.OnUpdateViewWorkspace();
    EXPECT_TRUE(frame.m_bShowWorkspace);
}

TEST(FrameBars, PartsListFromTheWorkspaceTabBringsTheDevicesTabForward) {
    FakeBars bars;
    bars.active = 1;
    FrameBars frame(bars);
    // The bar shows but Workspace is in front, so the command brings the Devices page forward
    // instead of hiding the bar.
    frame.OnViewPartsList();
    EXPECT_TRUE(bars.tabBarVisible);
    EXPECT_EQ(bars.ActivePage(), "Devices:Category");
    // Another ordering on the Devices page is left alone.
    bars.pages[0] = "Devices:Manufacturer";
    bars.active = 1;
    // Only a page showing the category tree is brought forward, so Workspace stays in front.
    frame.OnViewPartsList();
    EXPECT_EQ(bars.ActivePage(), "Workspace");
}

TEST(FrameBars, WorkspaceToggle) {
    FakeBars bars;
    FrameBars frame(bars);
    // From the Devices tab: the bar stays and the workspace comes forward.
    frame.OnViewWorkspace();
    EXPECT_TRUE(bars.tabBarVisible);
    EXPECT_EQ(bars.ActivePage(), "Workspace");
    EXPECT_TRUE(frame.m_bDevicesTabWasActive);
    // The second value is false here and true further down, though the bar shows with Workspace in
    // front both times. What differs is m_bDevicesTabWasActive, which is set when Workspace is
    // brought in front of the Devices page and cleared when the command is used from Workspace
    // itself.
    EXPECT_EQ(frame.OnUpdateViewWorkspace(), (CommandState{true, false}));
    // From the workspace tab it toggles.
    frame.OnViewWorkspace();
    EXPECT_FALSE(bars.tabBarVisible);
    EXPECT_FALSE(frame.m_bDevicesTabWasActive);
    frame.OnViewWorkspace();
    EXPECT_TRUE(bars.tabBarVisible);
    EXPECT_EQ(frame.OnUpdateViewWorkspace(), (CommandState{true, true}));
    // With the parts list unwanted the Devices page goes.
    frame.m_bShowPartsList = false;
    frame.OnViewWorkspace();
    EXPECT_EQ(bars.pages, std::vector<std::string>{"Workspace"});
    // Wanted again, a missing one is added behind the workspace.
    frame.m_bShowPartsList = true;
    frame.OnViewWorkspace();
    EXPECT_EQ(bars.pages, (std::vector<std::string>{"Workspace", "Devices:Category"}));
    EXPECT_EQ(bars.ActivePage(), "Workspace");
}

TEST(FrameBars, ToolBarTogglesAndUpdates) {
    FakeBars bars;
    FrameBars frame(bars);
    frame.OnViewPlotControlBar();
    EXPECT_TRUE(bars.visible[FrameBar::PlotControl]);
    EXPECT_TRUE(frame.m_bShowPlotControlBar);
    // The update handler does more than report: it also copies the bar's real visibility into the
    // wish.
    bars.visible[FrameBar::PlotControl] = false;
    EXPECT_EQ(frame.OnUpdateViewPlotControlBar(), (CommandState{true, false}));
    EXPECT_FALSE(frame.m_bShowPlotControlBar);
    frame.OnViewMainToolBar();
    EXPECT_FALSE(bars.visible[FrameBar::Main]);
    EXPECT_FALSE(frame.m_bShowMainToolBar);
}

TEST(FrameBars, BarsThatFailedToBeCreatedAreNeverTouched) {
    FakeBars bars;
    bars.exists[FrameBar::Simulation] = false;
    bars.exists[FrameBar::SymbolEditor] = false;
    bars.tabBar = false;
    FrameBars frame(bars);
    View schematic{ViewKind::Schematic}, symbols{ViewKind::SymbolEditor};
    frame.OnViewActivation(&schematic, ViewKind::Schematic, true);
    // The fake's simulation bar was never shown, so recording its visibility here would turn the
    // wish false. A bar that does not exist is skipped on recording as well as on showing, and its
    // wish stays true.
    frame.OnViewActivation(&schematic, ViewKind::Schematic, false);
    frame.OnViewActivation(&symbols, ViewKind::SymbolEditor, true);
    frame.OnViewActivation(&symbols, ViewKind::SymbolEditor, false);
    frame.OnViewWorkspace();
    frame.OnViewPartsList();
    EXPECT_TRUE(frame.m_bShowSimToolBar);
    EXPECT_TRUE(frame.m_bShowSymbolToolBar);
    EXPECT_TRUE(frame.m_bShowWorkspace);
    EXPECT_EQ(bars.pages.size(), 2u);
}

TEST(FrameBars, ActivationCausedWhileShowingBarsIsIgnored) {
    FakeBars bars;
    FrameBars frame(bars);
    View schematic{ViewKind::Schematic}, symbols{ViewKind::SymbolEditor};
    int nested = 0;
    // Acts like a bar whose showing sets off another activation: each time it asks for the symbol
    // editor's bar alone. The frame ignores the request while it is busy; if it did not, the
    // request would call ShowBar, and through it this callback, without end.
    bars.onShow = [&] {
        ++nested;
        frame.ShowBarsForView(false, true, false, false, false, false);
    };
    frame.OnViewActivation(&schematic, ViewKind::Schematic, true);
    // One call for each of the four toolbars, as the symbol editor's bar is hidden through the
    // same function that shows the others.
    EXPECT_EQ(nested, 4);
    EXPECT_EQ(bars.Showing(), "PMRW");
    bars.onShow = nullptr;
    frame.OnViewActivation(&symbols, ViewKind::SymbolEditor, true);
    EXPECT_EQ(bars.Showing(), "S");
}

TEST(FrameBars, ForgottenViewsAreNamedNowhere) {
    FakeBars bars;
    FrameBars frame(bars);
    View schematic{ViewKind::Schematic}, netlist{ViewKind::Netlist};
    frame.OnViewActivation(&schematic, ViewKind::Schematic, true);
    // The schematic is now both the last circuit view and the last deactivated view, and the
    // netlist below becomes the last netlist view and the owner, so the two ForgetView calls cover
    // all four pointers. Views are known by address alone, and an address kept after its view has
    // gone would dangle.
    frame.OnViewActivation(&schematic, ViewKind::Schematic, false);
    frame.OnViewActivation(&netlist, ViewKind::Netlist, true);
    EXPECT_EQ(frame.m_pLastNetlistView, &netlist);
    frame.ForgetView(&schematic);
    frame.ForgetView(&netlist);
    EXPECT_EQ(frame.m_pLastCircuitView, nullptr);
    EXPECT_EQ(frame.m_pLastNetlistView, nullptr);
    EXPECT_EQ(frame.m_pLastDeactivatedView, nullptr);
    EXPECT_EQ(frame.m_pBarOwnerView, nullptr);
}

// Mode 0 is digital, 1 mixed and 2 schematic only. Time counts tenths of a nanosecond, and run
// state 0 is idle, 1 running and 2 walking.
SimStatusInput CircuitStatus(int mode, int64_t time = 0, int runState = 0) {
    SimStatusInput input;
    input.source = SimStatusInput::Source::Circuit;
    input.circuitMode = mode;
    input.digitalTime = time;
    input.digitalRunState = runState;
    return input;
}

// Only the kind is filled in; it is what makes RunFrameClose ask about a forced shutdown.
ClosingDocument SessionDocument() {
    ClosingDocument session;
    session.kind = ClosingDocument::Kind::Session;
    return session;
}

TEST(FrameBars, SimulationFields) {
    using Source = SimStatusInput::Source;
    struct Case {
        const char* what;
        SimStatusInput input;
        SimStatusTexts texts;
    };
    // 12345 tenths are 1234.5 ns, and the half is dropped to give 1234ns.
    SimStatusInput digital = CircuitStatus(0, 12345, 0);
    SimStatusInput running = digital;
    running.digitalRunState = 1;
    SimStatusInput walking = digital;
    walking.digitalRunState = 2;
    // 25,000,000,000 tenths are 2,500,000,000 ns, more than the 2,147,483,647 a signed 32-bit
    // number holds, so the time must stay 64 bits wide up to its text.
    SimStatusInput longRun = CircuitStatus(0, 25'000'000'000LL, 1);
    SimStatusInput mixed = CircuitStatus(1);
    SimStatusInput mixedOther = mixed;
    // A result title alone is not enough: while interfaceIsSession is false the session is another
    // interface's, and the state stays Idle.
    mixedOther.currentResultTitle = "Other-Transient-1";
    SimStatusInput inSession = mixedOther;
    inSession.interfaceIsSession = true;
    inSession.sessionTimeText = "1.5ms";
    SimStatusInput sessionStarting = mixed;
    sessionStarting.interfaceIsSession = true;
    SimStatusInput netlist;
    netlist.source = Source::Netlist;
    netlist.interfaceIsSession = true;
    netlist.currentResultTitle = "amp-AC-2";
    const Case cases[] = {
        {"no active window", {}, {"0", "Idle"}},
        {"digital at 12345 tenths", digital, {"1234ns", "Idle"}},
        {"digital running", running, {"1234ns", "Running"}},
        {"digital walking", walking, {"1234ns", "Walking"}},
        {"digital past 2.1 s", longRun, {"2500000000ns", "Running"}},
        {"mixed without session", mixed, {"0ns", "Idle"}},
        {"mixed, another interface's session", mixedOther, {"0ns", "Idle"}},
        {"mixed in session", inSession, {"1.5ms", "Other-Transient-1"}},
        {"mixed, session without view or result", sessionStarting, {"0ns", "Idle"}},
        {"schematic only", CircuitStatus(2), {}},
        {"netlist in session", netlist, {"0ns", "amp-AC-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeSimStatus(c.input), c.texts);
    }
}

TEST(FrameBars, ShowingBarsRefreshesTheSimulationFields) {
    FakeBars bars;
    FrameBars frame(bars);
    SimStatusInput input = CircuitStatus(2);
    frame.SetSimStatusSource([&] { return input; });
    View schematic{ViewKind::Schematic};
    frame.OnViewActivation(&schematic, ViewKind::Schematic, true);
    EXPECT_EQ(bars.time, "unset");  // schematic only: left as they are
    input = CircuitStatus(0, 100, 2);
    frame.UpdateSimStatus();
    EXPECT_EQ(bars.time, "10ns");
    EXPECT_EQ(bars.state, "Walking");
}

// A graph, a table and a log of a project with a circuit and a netlist, a
// session and a timing window of that circuit, a project without either.
struct Links : ViewLinks {
    // The numbers are never read: each member's address stands for a project or a view.
    int project = 0, bareProject = 0, circuitView = 0, netlistView = 0;
    int graph = 0, table = 0, log = 0, orphanLog = 0, session = 0, timing = 0;
    const void* ProjectOfView(const void* view, ViewKind) const override {
        if (view == &graph || view == &table || view == &log) return &project;
        // The bare project is found like the other one, but the two project lookups below give
        // null for it.
        if (view == &orphanLog) return &bareProject;
        return nullptr;
    }
    const void* CircuitViewOfProject(const void* p) const override {
        return p == &project ? &circuitView : nullptr;
    }
    const void* NetlistViewOfProject(const void* p) const override {
        return p == &project ? &netlistView : nullptr;
    }
    // Sessions and timing windows lead to their circuit directly, as ProjectOfView gives null for
    // them.
    const void* CircuitViewOfView(const void* view, ViewKind) const override {
        return view == &session || view == &timing ? &circuitView : nullptr;
    }
    const void* NetlistViewOfView(const void* view, ViewKind) const override {
        return view == &timing ? &netlistView : nullptr;
    }
};

TEST(FrameBars, ActiveSchematicAndNetlist) {
    Links l;
    struct Case {
        const char* what;
        const void* view;
        ViewKind kind;
        const void* circuit;
        const void* netlist;
    };
    int text = 0, symbols = 0;
    // There are three ways to an answer: a schematic or netlist view is its own, a graph, table or
    // log goes through its project, and a session or timing window is looked up directly. A
    // session leads to a circuit but to no netlist.
    const Case cases[] = {
        {"no window", nullptr, ViewKind::Schematic, nullptr, nullptr},
        {"schematic", &l.circuitView, ViewKind::Schematic, &l.circuitView, nullptr},
        {"netlist", &l.netlistView, ViewKind::Netlist, nullptr, &l.netlistView},
        {"graph", &l.graph, ViewKind::Graph, &l.circuitView, &l.netlistView},
        {"table", &l.table, ViewKind::Table, &l.circuitView, &l.netlistView},
        {"log", &l.log, ViewKind::Log, &l.circuitView, &l.netlistView},
        {"log of a bare project", &l.orphanLog, ViewKind::Log, nullptr, nullptr},
        {"session", &l.session, ViewKind::Session, &l.circuitView, nullptr},
        {"timing", &l.timing, ViewKind::DigitalTiming, &l.circuitView, &l.netlistView},
        {"text", &text, ViewKind::Text, nullptr, nullptr},
        {"symbol editor", &symbols, ViewKind::SymbolEditor, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetActiveCircuitView(c.view, c.kind, l), c.circuit);
        EXPECT_EQ(GetActiveNetlistView(c.view, c.kind, l), c.netlist);
    }
}

// One circuit with its answers to the frame's question.
struct Circuit {
    bool modified = true;
    bool refuses = false;
    int asked = 0;
    // The callbacks keep a pointer to this circuit, so it must outlive the request and stay where
    // it is.
    ClosingDocument Closing() {
        return {ClosingDocument::Kind::Circuit,
                [this] {
                    ++asked;
                    return !refuses;
                },
                [this] { return modified; }, [this](bool m) { modified = m; }};
    }
};

TEST(FrameClose, ACancelledSaveKeepsTheProgramOpenAndTheCircuitModified) {
    ScriptedUi ui;
    Circuit first, cancelled, last;
    cancelled.refuses = true;
    bool closing = false;
    int layoutsSaved = 0;
    // The second circuit refuses, so the third is not asked, and the question about the running
    // simulation does not appear although its flag is set. The layout is saved even though the
    // close is abandoned.
    CloseRequest request{&closing,
                         true,
                         [&] { ++layoutsSaved; },
                         nullptr,
                         {first.Closing(), cancelled.Closing(), last.Closing()},
                         nullptr};
    EXPECT_FALSE(RunFrameClose(request));
    // The first circuit had already agreed; it must still count as modified once the close is
    // given up.
    EXPECT_TRUE(first.modified);
    EXPECT_TRUE(cancelled.modified);
    EXPECT_EQ(last.asked, 0);
    EXPECT_TRUE(ui.Texts().empty());  // no engine question
    EXPECT_FALSE(closing);
    EXPECT_EQ(layoutsSaved, 1);
}

TEST(FrameClose, Questions) {
    struct Case {
        const char* what;
        bool session;
        bool simulationRunning;
        std::vector<MsgAnswer> answers;
        std::vector<std::string_view> asked;
        bool closes;
    };
    // No to either question abandons the close. A session outranks the running flag: with both
    // set, only the forced shutdown question is asked.
    const Case cases[] = {
        {"nothing running", false, false, {}, {}, true},
        {"session, Yes", true, false, {MsgAnswer::Yes}, {kForcedShutdownQuestion}, true},
        {"session, No", true, false, {MsgAnswer::No}, {kForcedShutdownQuestion}, false},
        {"session and running flag asks once",
         true,
         true,
         {MsgAnswer::Yes},
         {kForcedShutdownQuestion},
         true},
        {"running flag, Yes", false, true, {MsgAnswer::Yes}, {kSimulationInProgressQuestion}, true},
        {"running flag, No", false, true, {MsgAnswer::No}, {kSimulationInProgressQuestion}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        for (MsgAnswer answer : c.answers) ui.Answer(answer);
        Circuit circuit;
        bool closing = false;
        CloseRequest request{&closing, c.simulationRunning, nullptr,
                             nullptr,  {circuit.Closing()}, nullptr};
        if (c.session) request.documents.push_back(SessionDocument());
        EXPECT_EQ(RunFrameClose(request), c.closes);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>(c.asked.begin(), c.asked.end()));
        EXPECT_TRUE(ui.Problems().empty());
        // Asked once during this attempt: modified only while it lasts.
        EXPECT_EQ(circuit.modified, !c.closes);
        EXPECT_EQ(closing, c.closes);
        EXPECT_EQ(circuit.asked, 1);
    }
}

TEST(FrameClose, ACancelledSaveOfAnotherDocumentAbandonsTheCloseToo) {
    ScriptedUi ui;
    Circuit circuit;
    bool closing = false;
    int frameworkCloses = 0;
    // The last callback stands for the framework's own close. Its false gives up the attempt just
    // as a refusing circuit does: the modified mark is back afterwards and the closing flag is
    // false.
    CloseRequest request{&closing, false, nullptr, nullptr, {circuit.Closing()}, [&] {
                             ++frameworkCloses;
                             return false;
                         }};
    EXPECT_FALSE(RunFrameClose(request));
    EXPECT_EQ(frameworkCloses, 1);
    EXPECT_TRUE(circuit.modified);
    EXPECT_FALSE(closing);
}

TEST(FrameClose, PrintPreviewRefusalStopsBeforeAnyDocumentIsAsked) {
    ScriptedUi ui;
    Circuit circuit;
    bool closing = false;
    // The running flag is set too, so an empty list of questions shows that the refusal came
    // first.
    CloseRequest request{&closing, true, nullptr, [] { return false; }, {circuit.Closing()},
                         nullptr};
    EXPECT_FALSE(RunFrameClose(request));
    EXPECT_EQ(circuit.asked, 0);
    EXPECT_TRUE(circuit.modified);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(FrameClose, ACircuitSavedOnTheWayIsNotMarkedModifiedAgain) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::No);
    Circuit saved;
    ClosingDocument closing = saved.Closing();
    // This circuit saves itself when asked, so it is already unmodified when No to the shutdown
    // question abandons the close. Giving up must put the mark back only on circuits that still
    // had unsaved changes; setting it on all of them would show a saved circuit as changed.
    closing.canCloseFrame = [&] {
        saved.modified = false;
        return true;
    };
    bool appClosing = false;
    CloseRequest request{&appClosing, false, nullptr, nullptr, {closing, SessionDocument()},
                         nullptr};
    EXPECT_FALSE(RunFrameClose(request));
    EXPECT_FALSE(saved.modified);
}

}  // namespace
