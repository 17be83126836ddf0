/*
 * Drives the tree against a fake host that hands out a plain description of a workspace and
 * records the actions asked of it as lines of text. Rebuild and the refresh operations read that
 * description, while most single-item operations get a project description as an argument, so a
 * test can let the tree and the host differ on purpose. Results are read from the outline, the
 * recorded actions, the message texts and the selection object shared with the tree. Pointers to
 * items are looked up again after a step that replaces them.
 */
#include "app/WorkspaceTree.h"

#include <gtest/gtest.h>

#include "app/TreeFind.h"
#include "platform/ScriptedUi.h"

namespace {

// The tree as text: one line per item, indented by depth, with its picture
// and a * when bold.
void WriteOutline(const TreeItem& item, int depth, std::string& out) {
    out += std::string(depth * 2, ' ') + item.text + " [" + std::to_string(item.image) + "]" +
           (item.bold ? "*" : "") + "\n";
    for (const auto& child : item.children) WriteOutline(*child, depth + 1, out);
}

// Root() may be null, and the outline is then an empty string, so a comparison fails with readable
// text and not with a crash.
std::string TreeOutline(const WorkspaceTree& tree) {
    std::string out;
    if (tree.Root()) WriteOutline(*tree.Root(), 0, out);
    return out;
}

// Public fields steer the answers: opens, editAccepted and analysisShortName. The acts are kept in
// call order, so comparing the whole vector also shows that no other recorded action took place.
// DescribeWorkspace and FindAnalysis leave no line there.
class FakeHost : public WorkspaceTreeHost {
public:
    TreeWorkspace workspace;
    std::vector<std::string> acts;
    bool editAccepted = true;
    bool opens = true;
    std::string analysisShortName = "TRAN";

    TreeWorkspace DescribeWorkspace() const override { return workspace; }
    // Besides recording the call it changes the description, so a following UpdateActiveProject
    // reads the new name and moves the bold mark.
    void SetActiveProject(const std::string& p) override {
        acts.push_back("active " + p);
        workspace.activeProject = p;
    }
    void BringNetlistForward(const std::string& p) override { acts.push_back("netlist " + p); }
    bool OpenNetlist(const std::string& p, const std::string& path) override {
        acts.push_back("open netlist " + p + " " + path);
        return opens;
    }
    void BringCircuitForward(const std::string& p) override { acts.push_back("circuit " + p); }
    bool OpenCircuit(const std::string& p, const std::string& path) override {
        acts.push_back("open circuit " + p + " " + path);
        return opens;
    }
    // The answer is the same for each title. A test picks the branch through analysisShortName
    // alone: with "NA" the tree treats the double-clicked item as a network analysis.
    AnalysisLookup FindAnalysis(const std::string& p, const std::string& title) override {
        return {true, analysisShortName};
    }
    void DeselectNetworkAnalysis(const std::string& p) override { acts.push_back("deselect NA"); }
    bool EditAnalysis(const std::string& p, const std::string& title) override {
        acts.push_back("edit " + title);
        return editAccepted;
    }
    void UpdateNetlistAnalysisLines(const std::string& p) override {
        acts.push_back("netlist lines " + p);
    }
    void ShowLogWindow(const std::string& p) override { acts.push_back("log " + p); }
    // Fills only the first pointer, while FindGraphSignal fills only the second. A drag test can
    // tell from the selection which of the two was asked and that the other pointer was reset.
    DragObjects FindResultsSignal(const std::string& p, const std::string& r,
                                  const std::string& name) override {
        acts.push_back("drag results " + p + "/" + r + "/" + name);
        return {&signal, nullptr};
    }
    DragObjects FindGraphSignal(const std::string& p, const std::string& g,
                                const std::string& name) override {
        acts.push_back("drag graph " + p + "/" + g + "/" + name);
        return {nullptr, &trace};
    }
    void ShowContextMenu(int menuId, CPoint at) override {
        acts.push_back("menu " + std::to_string(menuId) + " at " + std::to_string(at.x) + "," +
                       std::to_string(at.y));
    }
    // Only the addresses of these two matter, as recognisable drag objects; their values are not
    // read.
    int signal = 0, trace = 0;
};

// Built to hit the filters of the tree: its eight analyses give four items, because the second
// transfer curve merges with the first and Fourier, sensitivity and linearized results give none.
// The Monte Carlo entry gets its title from its class.
TreeProject AmpProject() {
    TreeProject amp;
    amp.title = "Amp";
    amp.circuitOpen = true;
    amp.circuitTitle = "amp";
    amp.circuitPath = "/work/amp.ckt";
    amp.circuitAnalyses = std::vector<TreeAnalysis>{
        {"Transient analysis", "CTranSweep", true},
        {"A.C. Small-signal analysis", "CACsweep", false},
        {"D.C. Transfer Curve analysis", "CDCsweep", true},
        {"D.C. Transfer Curve analysis", "CDCsweep", false},
        {"Fourier analysis", "CFourier", true},
        {"Monte Carlo Results", "CMonteCarlo_tran", false},
        {"D.C. Sensitivity", "CDCsens", true},
        {"Linearized Transient Results", "CLinearize", true},
    };
    // V(gone) differs from the other plots in its first flag and gets no item, so the open graph
    // has three children, not four. Of the two closed graphs, a rebuild lists the one with a path
    // and leaves out the one without.
    amp.graphs = {
        {true,
         "amp-Transient-1",
         "/work/amp1.gra",
         {{"V(out)", false, true}, {"V(in)", false, false}, {"V(gone)", true, true}},
         {{"CLK", false, true}}},
        {false, "old graph", "/work/old.gra", {}, {}},
        {false, "never saved", "", {}, {}},
    };
    // The first document has both signals and digital traces, which end up together under one
    // item. The second has digital traces only; a rebuild lists it as "dig" without children.
    amp.results = {
        {"amp-Transient-1", true, {"V(out)", "V(in)", "I(R1)"}, true, "amp digital", {"clk"}},
        {"dig", false, {}, true, "dig digital", {"Q"}},
    };
    amp.textWindows = {"notes", "deck"};
    amp.logTitle = "amp-Log";
    return amp;
}

// The counterpart to the other project: its specs come from the netlist analyses, and it has no
// graphs, results, text windows or log. Tests that need to see a folder or log item appear for the
// first time start from here.
TreeProject FilterProject() {
    TreeProject filter;
    filter.title = "Filter";
    filter.circuitTitle = "filter";
    filter.circuitPath = "/work/filter.ckt";
    filter.netlistOpen = true;
    filter.netlistTitle = "filter.cir";
    filter.netlistPath = "/work/filter.cir";
    filter.netlistAnalyses = std::vector<TreeAnalysis>{
        {"Operating Point", "COpAnal", true},
        {"Fourier analysis", "CFourier", true},
    };
    return filter;
}

struct TreeFixture {
    FakeHost host;
    WorkspaceTreeSelection selection;
    WorkspaceTree tree{host, selection};
    int changes = 0;
    TreeFixture() {
        host.workspace.title = "Bench";
        tree.SetChangedHandler([this] { ++changes; });
    }
    // The empty slot in the middle checks that gaps in the project list are passed over. Slots are
    // positions in this list, so Filter is 0 and Amp is 2. Amp is active, which makes it the bold
    // one.
    void TwoProjects() {
        host.workspace.projects = {FilterProject(), std::nullopt, AmpProject()};
        host.workspace.activeProject = "Amp";
        tree.Rebuild();
    }
    // Slot 1 holds no project and must not be asked for. The result refers into the host's own
    // list, so tests that want to edit a project take a copy and store it back when the host
    // should know.
    const TreeProject& Project(int slot) const { return *host.workspace.projects[slot]; }
};

// Amp comes before Filter although it is stored after it, and the analyses are in title order
// whatever their order in the description. Text windows keep the order given, notes before deck.
// The transfer curve has picture 7, taken from the first of its two entries.
TEST(WorkspaceTree, RebuildOfTwoProjects) {
    TreeFixture f;
    f.TwoProjects();
    EXPECT_EQ(TreeOutline(f.tree),
              "Bench [4]*\n"
              "  Amp [1]*\n"
              "    amp [8]\n"
              "    Amp Graphs [14]\n"
              "      amp-Transient-1 [15]\n"
              "        CLK [6]*\n"
              "        V(in) [6]\n"
              "        V(out) [6]*\n"
              "      old graph [15]\n"
              "    Amp Simulation Results [11]\n"
              "      amp-Transient-1 [12]\n"
              "        clk [6]\n"
              "        I(R1) [6]\n"
              "        V(in) [6]\n"
              "        V(out) [6]\n"
              "      dig [12]\n"
              "    Amp Simulation Specs [10]\n"
              "      A.C. Small-signal analysis [9]\n"
              "      D.C. Transfer Curve analysis [7]\n"
              "      Monte Carlo Transient [9]\n"
              "      Transient analysis [7]\n"
              "    Amp Text Windows [16]\n"
              "      notes [17]\n"
              "      deck [17]\n"
              "    amp-Log [17]\n"
              "  Filter [1]\n"
              "    filter [8]\n"
              "    Filter Simulation Specs [10]\n"
              "      Operating Point [7]\n"
              "    filter.cir [5]\n");
    // A rebuild is told as a single change, however many items it creates.
    EXPECT_EQ(f.changes, 1);
}

TEST(WorkspaceTree, EmptyWorkspaceShowsOnlyItsBoldRoot) {
    TreeFixture f;
    f.tree.Rebuild();
    EXPECT_EQ(TreeOutline(f.tree), "Bench [4]*\n");
    // Single-item operations do nothing while there is no project.
    f.tree.AddProjectItem(AmpProject());
    // Even the root keeps its text here. With projects in the tree the same call does rename it,
    // as a later test shows.
    f.tree.SetWorkspaceTitle("Other");
    f.tree.AddLogItem(AmpProject(), "amp-Log");
    EXPECT_EQ(TreeOutline(f.tree), "Bench [4]*\n");
}

// The function is pure: analyses in, pairs of title and picture out, in the order given, since
// sorting happens later. Picture 7 stands for a set flag and 9 for a cleared one, and the first of
// merged entries decides. Noise set, Noise cleared, Transient set, Noise cleared thus gives 7, 7,
// 9. Transfer curves merge even when apart, other titles only when adjacent. A Fourier entry gives
// no item, yet the Noise entries on either side of it are both listed.
TEST(WorkspaceTree, AnalysisItems) {
    using Items = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        std::vector<TreeAnalysis> analyses;
        Items items;
    };
    const Case cases[] = {
        {"two transfer curves give one",
         {{"D.C. Transfer Curve analysis", "CDCsweep", true},
          {"D.C. Transfer Curve analysis", "CDCsweep", true}},
         {{"D.C. Transfer Curve analysis", 7}}},
        {"transfer curves apart still one",
         {{"D.C. Transfer Curve analysis", "CDCsweep", false},
          {"Transient analysis", "CTranSweep", true},
          {"D.C. Transfer Curve analysis", "CDCsweep", true}},
         {{"D.C. Transfer Curve analysis", 9}, {"Transient analysis", 7}}},
        {"sensitivity and parameter sweep give none",
         {{"D.C. Sensitivity", "CDCsens", true},
          {"A.C. Sensitivity", "CACsens", true},
          {"Parameter Sweep", "CDCparamSweep", true}},
         {}},
        {"Fourier and linearized give none",
         {{"Fourier analysis", "CFourier", true},
          {"Linearized Transient Results", "CLinearize", true}},
         {}},
        {"consecutive repeats listed once, later again",
         {{"Noise analysis", "CACnoise", true},
          {"Noise analysis", "CACnoise", false},
          {"Transient analysis", "CTranSweep", true},
          {"Noise analysis", "CACnoise", false}},
         {{"Noise analysis", 7}, {"Transient analysis", 7}, {"Noise analysis", 9}}},
        {"a skipped title does not end a run of repeats",
         {{"Noise analysis", "CACnoise", true},
          {"Fourier analysis", "CFourier", true},
          {"Noise analysis", "CACnoise", true}},
         {{"Noise analysis", 7}, {"Noise analysis", 7}}},
        {"Monte Carlo titles by class",
         {{"Monte Carlo Results", "CMonteCarlo_op", true},
          {"Monte Carlo Results", "CMonteCarlo_ac", true},
          {"Monte Carlo Results", "CMonteCarlo_dc", false},
          {"Monte Carlo Results", "CMonteCarlo_tran", true}},
         {{"Monte Carlo Operating Point", 7},
          {"Monte Carlo A.C.", 7},
          {"Monte Carlo D.C.", 9},
          {"Monte Carlo Transient", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WorkspaceTree::AnalysisItems(c.analyses), c.items);
    }
}

TEST(WorkspaceTree, PureDigitalCircuitHasNoSpecsFolder) {
    TreeFixture f;
    TreeProject digital = AmpProject();
    // The flag alone suppresses the folder; the analyses of the circuit are still in the
    // description and would otherwise fill it.
    digital.circuitPureDigital = true;
    f.host.workspace.projects = {digital};
    f.tree.Rebuild();
    EXPECT_EQ(Find(f.tree.Root(), "Amp Simulation Specs"), nullptr);
    EXPECT_FALSE(f.tree.HasSimulationSpecs(digital));
    // Added as a new project it is left out too; a closed circuit is not.
    f.tree.RemoveProjectItem(digital);
    // Adding one project is a separate route from rebuilding, so the rule is checked on both. The
    // project is removed first, which makes the last check look at the item just added.
    f.tree.AddProjectItem(digital);
    EXPECT_FALSE(f.tree.HasSimulationSpecs(digital));
}

TEST(WorkspaceTree, AddedProjectIsBoldWithClosedMembersCrossedOut) {
    TreeFixture f;
    // One project has to be there beforehand, because adding a single item to a tree without
    // projects does nothing.
    f.host.workspace.projects = {AmpProject()};
    f.tree.Rebuild();
    TreeProject filter = FilterProject();
    filter.netlistOpen = false;
    filter.circuitAnalyses = std::vector<TreeAnalysis>{{"Operating Point", "COpAnal", false}};
    filter.circuitOpen = false;
    filter.logTitle = "filter-Log";
    // The new project turns bold although the test names no active project in the host. The closed
    // circuit and netlist get picture 9, where a rebuild shows the closed circuit of the same
    // project with 8. The analyses and the log title in the description lead to no item on this
    // route.
    f.tree.AddProjectItem(filter);
    // The text from "  Filter" to the end is just this project, because its item is the last one
    // under the root.
    EXPECT_EQ(TreeOutline(f.tree).substr(TreeOutline(f.tree).find("  Filter")),
              "  Filter [1]*\n"
              "    filter [9]\n"
              "    filter.cir [9]\n");
}

TEST(WorkspaceTree, RemovingTheLastGraphRemovesItsFolder) {
    TreeFixture f;
    f.TwoProjects();
    // The host's description keeps listing both graphs all through this test, so the results below
    // come from the items in the tree and not from the description.
    const TreeProject& amp = f.Project(2);
    EXPECT_TRUE(f.tree.RemoveGraphItem(amp, "amp-Transient-1"));
    ASSERT_NE(Find(f.tree.Root(), "Amp Graphs"), nullptr);
    // The title is matched without regard to case. This was the last graph, so the folder goes
    // with it, and the next call finds nothing to remove and returns false.
    EXPECT_TRUE(f.tree.RemoveGraphItem(amp, "OLD GRAPH"));
    EXPECT_EQ(Find(f.tree.Root(), "Amp Graphs"), nullptr);
    EXPECT_FALSE(f.tree.RemoveGraphItem(amp, "old graph"));
    // A graph added later brings a folder of its own, last.
    f.tree.AddGraphItem(amp, amp.graphs[0]);
    const TreeItem* project = Find(f.tree.Root(), "Amp");
    // The folder is appended, not sorted in; a rebuild would place it right after the circuit. Its
    // graph has three plots, CLK, V(in) and V(out), as V(gone) is left out here too.
    EXPECT_EQ(project->children.back()->text, "Amp Graphs");
    EXPECT_EQ(project->children.back()->Child(0)->children.size(), 3u);
}

TEST(WorkspaceTree, GraphRenameRefreshAndPlots) {
    TreeFixture f;
    f.TwoProjects();
    // A copy, so the edits below stay unknown to the host until it is stored back.
    TreeProject amp = f.Project(2);
    // Neither title is a graph of the project: nothing changes.
    const std::string before = TreeOutline(f.tree);
    f.tree.RenameGraphItem("no such graph", "renamed", amp);
    EXPECT_EQ(TreeOutline(f.tree), before);

    // The description passed to a rename is that of the project after the change, so the new title
    // has to be in it before the call.
    amp.graphs[0].title = "a first graph";
    f.tree.RenameGraphItem("amp-Transient-1", "a first graph", amp);
    const TreeItem* folder = Find(f.tree.Root(), "Amp Graphs");
    // Still two graphs: the rename leaves no second item under the old title, and the plots are
    // there afterwards.
    ASSERT_EQ(folder->children.size(), 2u);
    EXPECT_EQ(folder->Child(0)->text, "a first graph");
    EXPECT_EQ(folder->Child(0)->children.size(), 3u);

    f.tree.AddPlotItem(amp, "a first graph", "V(mid)", true);
    EXPECT_TRUE(Find(folder->Child(0), "V(mid)")->bold);
    f.tree.RemovePlotItem(amp, "a first graph", "V(in)");
    EXPECT_EQ(Find(folder->Child(0), "V(in)"), nullptr);

    // A refresh finds the item at its graph's place and rebuilds its plots.
    amp.graphs[0].resultSignals[1].shown = true;
    // RefreshGraphItem gets nothing but a title and takes the rest from the host, so the changed
    // project must be stored first. V(in) turns bold because it is now shown, and V(mid) vanishes
    // because it was added to the tree alone.
    f.host.workspace.projects[2] = amp;
    f.tree.RefreshGraphItem("a first graph");
    EXPECT_TRUE(Find(folder->Child(0), "V(in)")->bold);
    EXPECT_EQ(Find(folder->Child(0), "V(mid)"), nullptr);

    // Stricter than a full rebuild, which does list a closed graph that has a path.
    f.tree.RebuildGraphs(amp);
    EXPECT_EQ(Find(f.tree.Root(), "old graph"), nullptr);  // closed graphs are left out
}

TEST(WorkspaceTree, ResultsOperations) {
    TreeFixture f;
    f.TwoProjects();
    TreeProject amp = f.Project(2);
    const TreeItem* folder = Find(f.tree.Root(), "Amp Simulation Results");
    // After the rebuild this item has no children, as its trace was not listed, so adding Q makes
    // one and removing it makes none.
    f.tree.AddResultSignalItem(amp, "dig", "Q");
    EXPECT_EQ(Find(folder, "dig")->children.size(), 1u);
    f.tree.RemoveResultSignalItem(amp, "dig", "Q");
    EXPECT_TRUE(Find(folder, "dig")->children.empty());

    TreeResults ac{"amp-AC-2", true, {"V(out)"}, false, "", {}};
    amp.results.push_back(ac);
    // A new document goes to the end of the folder. Sorting happens only with the rename further
    // down, which brings "AC run" from behind the others to the front.
    f.tree.AddResultsItem(amp, ac);
    EXPECT_EQ(folder->children.back()->text, "amp-AC-2");
    // Without signals of its own the document is listed under its digital title, and its traces
    // come out sorted, Q0 before Q1. It is not put into amp.results, which matters for the last
    // count of this test.
    TreeResults digitalOnly{"d2", false, {}, true, "d2 digital", {"Q1", "Q0"}};
    f.tree.AddResultsItem(amp, digitalOnly);
    EXPECT_EQ(folder->children.back()->text, "d2 digital");
    EXPECT_EQ(folder->children.back()->Child(0)->text, "Q0");

    f.tree.RenameResultsItem("amp-AC-2", "AC run", amp);
    EXPECT_EQ(Find(folder, "amp-AC-2"), nullptr);
    EXPECT_EQ(folder->Child(0)->text, "AC run");  // sorted
    EXPECT_EQ(folder->Child(0)->children.size(), 1u);

    // The titles are those shown in the tree at this point, so the digital document goes by "d2
    // digital". With the fourth removal the folder is empty and disappears, and the pointer folder
    // must not be used any more.
    for (const char* title : {"AC run", "amp-Transient-1", "dig", "d2 digital"})
        f.tree.RemoveResultsItem(amp, title);
    EXPECT_EQ(Find(f.tree.Root(), "Amp Simulation Results"), nullptr);

    // Without a folder the first results document brings one, with its
    // digital traces too.
    f.tree.AddResultsItem(amp, amp.results[0]);
    // Three signals and the trace clk make four.
    EXPECT_EQ(Find(f.tree.Root(), "Amp Simulation Results")->Child(0)->children.size(), 4u);

    f.tree.RebuildResults(amp);
    const TreeItem* rebuilt = Find(f.tree.Root(), "Amp Simulation Results");
    // The rebuild follows amp.results, which holds the two original documents and amp-AC-2. The
    // rename and the digital document existed only in the tree and are gone.
    EXPECT_EQ(rebuilt->children.size(), 3u);
}

// A signal of a results document or a plot of a graph is told as the one
// item added, where a window has asked for that; otherwise as a change.
TEST(WorkspaceTree, AnAddedSignalOrPlotIsToldAsThatItemAlone) {
    TreeFixture f;
    f.TwoProjects();
    const TreeProject& amp = f.Project(2);
    std::vector<const TreeItem*> added;
    f.tree.SetItemAddedHandler([&](const TreeItem& item) { added.push_back(&item); });
    // Counted from here because the rebuild has already been told as a change. While the item
    // handler is set, the counter must stand still.
    const int changes = f.changes;
    f.tree.AddResultSignalItem(amp, "amp-Transient-1", "V(mid)");
    f.tree.AddPlotItem(amp, "amp-Transient-1", "V(mid)", true);
    // Under no item of that title nothing is added, nor told.
    f.tree.AddResultSignalItem(amp, "no such results", "V(mid)");
    EXPECT_EQ(f.changes, changes);
    ASSERT_EQ(added.size(), 2u);
    // The graph and the results document have the same title, so each search starts in its own
    // folder.
    const TreeItem* results =
        Find(Find(f.tree.Root(), "Amp Simulation Results"), "amp-Transient-1");
    EXPECT_EQ(added[0]->parent, results);
    EXPECT_EQ(added[0]->text, "V(mid)");
    // Sorted among its siblings (the trace clk, then the signals).
    ASSERT_EQ(results->children.size(), 5u);
    // The order is clk, I(R1), V(in), V(mid), V(out), which puts the new signal at index 3.
    EXPECT_EQ(added[0], results->Child(3));
    const TreeItem* graph = Find(Find(f.tree.Root(), "Amp Graphs"), "amp-Transient-1");
    EXPECT_EQ(added[1]->parent, graph);
    EXPECT_TRUE(added[1]->bold);

    // Clearing the handler brings back the general notice: the next signal raises the change count
    // by one and leaves the list of added items at two.
    f.tree.SetItemAddedHandler(nullptr);
    f.tree.AddResultSignalItem(amp, "amp-Transient-1", "V(top)");
    EXPECT_EQ(f.changes, changes + 1);
    EXPECT_EQ(added.size(), 2u);
}

TEST(WorkspaceTree, TextWindowsAndLog) {
    TreeFixture f;
    f.TwoProjects();
    TreeProject filter = f.Project(0);
    // The project had no text windows, so the first one creates the folder as well. The item
    // starts with the picture for a new window and gets the ordinary one when it is renamed.
    f.tree.AddTextWindowItem(filter, "report");
    const TreeItem* folder = Find(f.tree.Root(), "Filter Text Windows");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Child(0)->image, kTreeNewTextWindow);

    f.tree.RenameTextWindowItem("report", "summary", filter);  // not a window of the project
    EXPECT_EQ(folder->Child(0)->text, "report");
    // The rename is accepted only once the new title is among the windows of the description
    // passed in, which is why the same call did nothing before.
    filter.textWindows = {"summary"};
    f.tree.RenameTextWindowItem("report", "summary", filter);
    EXPECT_EQ(folder->Child(0)->text, "summary");
    EXPECT_EQ(folder->Child(0)->image, kTreeTextWindow);
    EXPECT_TRUE(f.tree.RemoveTextWindowItem(filter, "summary"));
    EXPECT_FALSE(f.tree.RemoveTextWindowItem(filter, "summary"));

    f.tree.AddLogItem(filter, "filter.cir-Log");
    EXPECT_EQ(Find(f.tree.Root(), "Filter")->children.back()->text, "filter.cir-Log");
    // No title is passed, and the description was never given the one just added; the tree finds
    // the log item of the project by itself. The second removal returns false.
    EXPECT_TRUE(f.tree.RemoveLogItem(filter));
    EXPECT_EQ(Find(f.tree.Root(), "filter.cir-Log"), nullptr);
    EXPECT_FALSE(f.tree.RemoveLogItem(filter));
}

TEST(WorkspaceTree, ProjectTitlesCircuitsAndTheActiveProject) {
    TreeFixture f;
    f.TwoProjects();
    TreeProject filter = f.Project(0);
    // Replaces the circuit item: the old one goes and the new one is appended as last child. Find
    // tells upper from lower case, otherwise the project item "Filter" would answer the search for
    // "filter".
    f.tree.SetCircuitItem("filter2", filter);
    EXPECT_EQ(Find(f.tree.Root(), "filter"), nullptr);
    EXPECT_EQ(Find(f.tree.Root(), "Filter")->children.back()->text, "filter2");
    f.tree.UpdateCircuitTitle("filter3", filter);
    f.tree.UpdateNetlistTitle("filter3.cir", filter);
    // Setting the netlist replaces the item that was retitled one step earlier, so "filter3.cir"
    // is gone again and only "net" remains.
    f.tree.SetNetlistItem("net", filter);
    EXPECT_NE(Find(f.tree.Root(), "filter3"), nullptr);
    EXPECT_EQ(Find(f.tree.Root(), "filter3.cir"), nullptr);
    EXPECT_NE(Find(f.tree.Root(), "net"), nullptr);

    f.tree.SetWorkspaceTitle("Desk");
    EXPECT_EQ(f.tree.Root()->text, "Desk");

    // The active name may carry an extension; the part from the dot on does not count when it is
    // matched with a project title.
    f.host.workspace.activeProject = "Filter.z9p";
    f.tree.UpdateActiveProject();
    EXPECT_TRUE(Find(f.tree.Root(), "Filter")->bold);
    EXPECT_FALSE(Find(f.tree.Root(), "Amp")->bold);

    TreeProject renamed = f.Project(2);
    renamed.title = "Preamp";
    f.host.workspace.projects[2] = renamed;
    // The old title finds the item and the description supplies the new one. Folder titles begin
    // with the project title, so they have to change too, or later operations that look up "Preamp
    // Graphs" would miss their folder.
    f.tree.UpdateProjectItem("Amp", renamed);
    const TreeItem* project = Find(f.tree.Root(), "Preamp");
    ASSERT_NE(project, nullptr);
    EXPECT_NE(Find(project, "Preamp Graphs"), nullptr);
    EXPECT_NE(Find(project, "Preamp Simulation Results"), nullptr);
    EXPECT_NE(Find(project, "Preamp Simulation Specs"), nullptr);
    EXPECT_EQ(Find(project, "Amp Graphs"), nullptr);
    EXPECT_TRUE(f.tree.HasSimulationSpecs(renamed));
    f.tree.RemoveSimulationSpecs(renamed);
    EXPECT_FALSE(f.tree.HasSimulationSpecs(renamed));
    f.tree.AddSimulationSpecs(renamed);
    EXPECT_TRUE(f.tree.HasSimulationSpecs(renamed));
    EXPECT_TRUE(f.tree.RemoveProjectItem(renamed));
    EXPECT_FALSE(f.tree.RemoveProjectItem(renamed));
}

// The menu opens 40 to the right of and 15 below the point passed in, so 100,200 becomes 140,215.
// An analysis gets the same menu whether its picture is 7 or 9. Signals and plots share menu 736,
// and the selection tells them apart: I(R1) fills the results title, CLK the graph title.
TEST(WorkspaceTree, ContextMenuByItemKind) {
    struct Case {
        const char* item;
        std::string act;  // empty: no menu
        std::string project, graph, results;
    };
    const Case cases[] = {
        {"Bench", "menu 734 at 140,215", "", "", ""},
        {"Amp", "menu 727 at 140,215", "Amp", "", ""},
        {"amp", "menu 729 at 140,215", "Amp", "", ""},
        {"filter.cir", "menu 732 at 140,215", "Filter", "", ""},
        {"Transient analysis", "menu 726 at 140,215", "Amp", "", ""},
        {"A.C. Small-signal analysis", "menu 726 at 140,215", "Amp", "", ""},
        {"dig", "menu 656 at 140,215", "Amp", "", "dig"},
        {"old graph", "menu 654 at 140,215", "Amp", "old graph", ""},
        {"amp-Log", "menu 672 at 140,215", "Amp", "", ""},
        {"notes", "menu 672 at 140,215", "Amp Text Windows", "", ""},
        {"I(R1)", "menu 736 at 140,215", "Amp", "", "amp-Transient-1"},
        {"CLK", "menu 736 at 140,215", "Amp", "amp-Transient-1", ""},
        {"Amp Graphs", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ScriptedUi ui;
        TreeFixture f;
        f.TwoProjects();
        const TreeItem* item = Find(f.tree.Root(), c.item);
        ASSERT_NE(item, nullptr);
        // A folder has no menu, yet the call returns true and the selection is filled in as for
        // the other items.
        EXPECT_TRUE(f.tree.ShowContextMenu(item, {100, 200}));
        EXPECT_EQ(f.host.acts,
                  c.act.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.act});
        EXPECT_EQ(f.selection.m_hSelItem, item);
        EXPECT_EQ(f.selection.m_strSelItem, c.item);
        EXPECT_EQ(f.selection.m_strSelProject, c.project);
        EXPECT_EQ(f.selection.m_strSelGraph, c.graph);
        EXPECT_EQ(f.selection.m_strSelResults, c.results);
        EXPECT_TRUE(ui.Texts().empty());
    }
}

TEST(WorkspaceTree, ContextMenuOnEmptySpaceOrAMisplacedProject) {
    ScriptedUi ui;
    TreeFixture f;
    f.TwoProjects();
    EXPECT_FALSE(f.tree.ShowContextMenu(nullptr, {0, 0}));
    EXPECT_TRUE(f.host.acts.empty());
    // A project item added under a folder by hand sits where no project can.
    TreeItem misplaced{
        "Lost", kTreeProject, false, const_cast<TreeItem*>(Find(f.tree.Root(), "Amp Graphs")), {}};
    // The picture says project but the parent is a folder, not the root, so a message appears and
    // no menu. The call still returns true. The item only points to its parent and is not among
    // its children, so the tree never owns this local object.
    EXPECT_TRUE(f.tree.ShowContextMenu(&misplaced, {0, 0}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not the workspace menu"});
    EXPECT_TRUE(f.host.acts.empty());
}

TEST(WorkspaceTree, DoubleClickOpensOneItemPerIdleTime) {
    ScriptedUi ui;
    TreeFixture f;
    f.TwoProjects();
    const TreeItem* filter = Find(f.tree.Root(), "Filter");
    EXPECT_EQ(f.tree.OnDblClk(filter), 1);
    EXPECT_EQ(f.host.acts, std::vector<std::string>{"active Filter"});
    // The double click only informs the host; the bold mark moves when the tree is asked to read
    // the active project again. The item is changed in place, so the pointer taken before stays
    // good.
    f.tree.UpdateActiveProject();
    EXPECT_TRUE(filter->bold);
    // A second double click before the application went idle only expands.
    EXPECT_EQ(f.tree.OnDblClk(Find(f.tree.Root(), "Amp")), 0);
    EXPECT_EQ(f.host.acts.size(), 1u);
    f.selection.m_nTreeOpenGuard = 0;  // idle time
    EXPECT_EQ(f.tree.OnDblClk(Find(f.tree.Root(), "Amp")), 1);
    EXPECT_EQ(f.host.acts.back(), "active Amp");
}

// A network analysis is refused for a netlist project, with a deselect and a message, but is
// edited like any other for a circuit. The netlist lines are updated only after an accepted edit
// of a netlist's analysis, so a cancelled one leaves just the edit.
TEST(WorkspaceTree, DoubleClickByItemKind) {
    struct Case {
        const char* what;
        const char* item;
        std::function<void(FakeHost&)> setUp;
        std::vector<std::string> acts;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"open circuit", "amp", nullptr, {"circuit Amp"}, {}},
        {"closed circuit", "filter", nullptr, {"open circuit Filter /work/filter.ckt"}, {}},
        {"closed circuit without a path",
         "filter",
         [](FakeHost& h) { h.workspace.projects[0]->circuitPath.clear(); },
         {},
         {std::string(kCircuitPathEmpty)}},
        {"open netlist", "filter.cir", nullptr, {"netlist Filter"}, {}},
        {"closed netlist without a path",
         "filter.cir",
         [](FakeHost& h) {
             h.workspace.projects[0]->netlistOpen = false;
             h.workspace.projects[0]->netlistPath.clear();
         },
         {},
         {std::string(kNetlistPathEmpty)}},
        {"closed netlist",
         "filter.cir",
         [](FakeHost& h) { h.workspace.projects[0]->netlistOpen = false; },
         {"open netlist Filter /work/filter.cir"},
         {}},
        {"analysis of a circuit", "Transient analysis", nullptr, {"edit Transient analysis"}, {}},
        {"analysis of a netlist",
         "Operating Point",
         nullptr,
         {"edit Operating Point", "netlist lines Filter"},
         {}},
        {"analysis set-up cancelled",
         "Operating Point",
         [](FakeHost& h) { h.editAccepted = false; },
         {"edit Operating Point"},
         {}},
        {"network analysis in netlist mode",
         "Operating Point",
         [](FakeHost& h) { h.analysisShortName = "NA"; },
         {"deselect NA"},
         {std::string(kNoNetworkAnalysisInNetlist)}},
        {"network analysis of a circuit",
         "Transient analysis",
         [](FakeHost& h) { h.analysisShortName = "NA"; },
         {"edit Transient analysis"},
         {}},
        {"log", "amp-Log", nullptr, {"log Amp"}, {}},
        {"folder", "Amp Graphs", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        TreeFixture f;
        f.TwoProjects();
        // Runs after the rebuild, so the tree still shows the earlier state. The expected actions
        // follow the changed description, which means that a double click asks the host afresh and
        // does not rely on the picture.
        if (c.setUp) c.setUp(f.host);
        // The result is 1 and the guard is set even when the item is a folder or ends in a
        // message, so these too use up the one double click per idle time.
        EXPECT_EQ(f.tree.OnDblClk(Find(f.tree.Root(), c.item)), 1);
        EXPECT_EQ(f.host.acts, c.acts);
        EXPECT_EQ(ui.Texts(), c.messages);
        EXPECT_EQ(f.selection.m_strSelItem, c.item);
        EXPECT_EQ(f.selection.m_nTreeOpenGuard, 1);
    }
}

TEST(WorkspaceTree, BeginDragOfASignalOrPlot) {
    TreeFixture f;
    f.TwoProjects();
    // V(out) exists both as a plot and as a signal, so the search is limited to the results
    // folder.
    f.tree.OnBeginDrag(Find(Find(f.tree.Root(), "Amp Simulation Results"), "V(out)"));
    EXPECT_TRUE(f.selection.m_bTreeDragging);
    EXPECT_EQ(f.selection.m_strSelProject, "Amp");
    EXPECT_EQ(f.selection.m_strSelResults, "amp-Transient-1");
    EXPECT_EQ(f.selection.m_strSelGraph, "");
    EXPECT_EQ(f.selection.m_pDragSignal, &f.host.signal);
    EXPECT_EQ(f.selection.m_pDragTrace, nullptr);

    // The second drag follows on the same selection without a reset in between, which shows that
    // the fields of the first one are cleared and not left mixed with the new ones.
    f.tree.OnBeginDrag(Find(Find(f.tree.Root(), "Amp Graphs"), "CLK"));
    EXPECT_EQ(f.selection.m_strSelGraph, "amp-Transient-1");
    EXPECT_EQ(f.selection.m_strSelResults, "");
    EXPECT_EQ(f.selection.m_pDragSignal, nullptr);
    EXPECT_EQ(f.selection.m_pDragTrace, &f.host.trace);
    EXPECT_EQ(f.host.acts, (std::vector<std::string>{"drag results Amp/amp-Transient-1/V(out)",
                                                     "drag graph Amp/amp-Transient-1/CLK"}));

    // Anything else is no drag.
    TreeFixture other;
    other.TwoProjects();
    // The item is still recorded as selected; only the dragging flag stays off.
    other.tree.OnBeginDrag(Find(other.tree.Root(), "old graph"));
    EXPECT_FALSE(other.selection.m_bTreeDragging);
    EXPECT_EQ(other.selection.m_strSelItem, "old graph");
}

// The selection holds a plain pointer to a tree item, and a rebuild replaces the items. The
// pointer must be cleared, or a later command would use a destroyed item. Rebuilding one folder
// counts as well as rebuilding the whole tree.
TEST(WorkspaceTree, ARebuildForgetsTheSelectedItem) {
    TreeFixture f;
    f.TwoProjects();
    f.tree.ShowContextMenu(Find(f.tree.Root(), "dig"), {0, 0});
    ASSERT_NE(f.selection.m_hSelItem, nullptr);
    f.tree.RebuildResults(f.Project(2));
    EXPECT_EQ(f.selection.m_hSelItem, nullptr);
    f.tree.ShowContextMenu(Find(f.tree.Root(), "Amp"), {0, 0});
    f.tree.Rebuild();
    EXPECT_EQ(f.selection.m_hSelItem, nullptr);
}

}  // namespace
