// The workspace tree's context menus and the application's commands behind
// them, on a real application and tree with a scripted Ui.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/TreeFind.h"
#include "app/WorkspaceMenus.h"
#include "app/WorkspaceTreeBridge.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "editor/SmallEditDialogs.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/DocTemplate.h"
#include "platform/ScriptedUi.h"
#include "engine/SimIF.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// Keeps only the labels, in order, so one comparison covers a menu's wording, its length and its
// sequence.
std::vector<std::string> TreeTexts(const std::vector<PopupMenuItem>& items) {
    std::vector<std::string> texts;
    for (const PopupMenuItem& item : items) texts.push_back(item.text);
    return texts;
}

// A results document that says when it goes.
class WatchedResults : public CSimResParent {
public:
    // The flag is held by reference and written by the destructor, so it must outlive the
    // document. Tests declare it before they create the document.
    WatchedResults(const std::string& title, bool& gone) : m_gone(gone) { SetTitle(title); }
    ~WatchedResults() override { m_gone = true; }

private:
    bool& m_gone;
};

// Members are destroyed in reverse order, so the documents in owned go last, after the application
// and its projects. Paths and environment are set up before the application is made, since it
// starts up under them.
class TreeCommandsTest : public ::testing::Test {
protected:
    // Documents a test makes without a template: they outlive the projects
    // that name them, as windows' documents do.
    std::vector<std::unique_ptr<CDocument>> owned;
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    std::unique_ptr<Z9FrontEndApp> app;
    std::unique_ptr<WorkspaceTreeBridge> bridge;
    std::unique_ptr<WorkspaceTree> tree;

    // The cancelled file choice is queued before InitInstance because that is where it gets used.
    // The tree takes the bridge by reference, so the bridge comes first and learns of the tree
    // afterwards. It asks for the workspace through a callback at the time of use instead of
    // keeping a pointer. Clearing the Ui at the end leaves each test with only its own records.
    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();  // no parts database
        ASSERT_TRUE(app->InitInstance());
        bridge = std::make_unique<WorkspaceTreeBridge>([this] { return app->m_pWorkspace.get(); });
        tree = std::make_unique<WorkspaceTree>(*bridge, *app);
        bridge->SetTree(tree.get());
        tree->Rebuild();
        ui.Clear();
    }
    // The bridge forgets the tree first, so nothing that happens during ExitInstance can reach the
    // tree through it. The tree goes before the bridge it refers to, and the application itself is
    // destroyed later with the fixture's members.
    void TearDown() override {
        bridge->SetTree(nullptr);
        app->ExitInstance();
        tree.reset();
        bridge.reset();
    }

    // The workspace takes the project over, so the returned pointer is good only until the project
    // is closed or destroyed. The tree is not rebuilt here; tests call Rebuild once their projects
    // are filled.
    CCircuitProject* AddProject(const std::string& title) {
        auto* project = new CCircuitProject();
        project->SetTitle(title);
        app->m_pWorkspace->AddProject(project);
        return project;
    }

    // A new mixed circuit titled `title` as the project's source.
    CCktDoc* AddCircuit(CCircuitProject& project, const std::string& title) {
        auto* doc = dynamic_cast<CCktDoc*>(app->Template(708)->OpenDocumentFile({}, true));
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one. A document of another class also ends up here, as the cast
        // then gives null.
        EXPECT_NE(doc, nullptr);
        doc->SetTitle(title);
        project.SetCircuit(doc, true);
        return doc;
    }

    // Right-clicks the item of that text and chooses `command` (0: none).
    const std::vector<PopupMenuItem>& RightClick(const std::string& text, int command = 0) {
        const TreeItem* item = Find(tree->Root(), text);
        EXPECT_NE(item, nullptr) << text;
        // The answer has to be queued first, since ShowContextMenu shows the menu and runs the
        // chosen command before it returns.
        ui.AnswerMenu(command);
        EXPECT_TRUE(tree->ShowContextMenu(item, {100, 100}));
        static const std::vector<PopupMenuItem> none;
        // Searches from the newest record back, because the command may have added messages after
        // its menu. The result refers into the Ui's records, so a caller that needs it past the
        // next click or Clear must copy it. The menu was recorded before the command ran and shows
        // the state from before it.
        for (auto it = ui.Records().rbegin(); it != ui.Records().rend(); ++it)
            if (it->kind == ScriptedUi::Kind::Menu) return it->menu;
        return none;
    }

    // For documents the project refers to but does not delete, such as graphs. The fixture keeps
    // them alive to the end, so the returned pointer stays valid for the whole test.
    template <class Doc>
    Doc* Make(const std::string& title) {
        auto doc = std::make_unique<Doc>();
        doc->SetTitle(title);
        Doc* made = doc.get();
        owned.push_back(std::move(doc));
        return made;
    }

    // A results document the project takes with it when it goes.
    template <class Doc>
    Doc* Results(const std::string& title) {
        auto* doc = new Doc();
        doc->SetTitle(title);
        return doc;
    }

    // Sets the selection the commands act on without going through the tree, so a test can also
    // name projects and items that do not exist.
    void Select(const std::string& project, const std::string& item, const std::string& graph = {},
                const std::string& results = {}) {
        app->m_strSelProject = project;
        app->m_strSelItem = item;
        app->m_strSelGraph = graph;
        app->m_strSelResults = results;
    }
};

TEST_F(TreeCommandsTest, EachItemKindShowsItsMenu) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    auto* graph = Make<CGraphDoc>("amp.gra");
    amp->AddGraph(graph);
    amp->AddSimulationResults(Results<CSimResParent>("amp results"));
    tree->Rebuild();

    const struct {
        const char* item;
        std::vector<std::string> texts;
    } cases[] = {
        {"Amp",
         {"Set To Active", "Add New Graph to Project...", "Add New Text Window to Project...",
          "Insert Graph into Project...", "Insert Text Window into Project...", "Save Project...",
          "Close Project", "Run Simulations", "Close simulation-related windows"}},
        {"amp.ckt",
         {"Open Circuit...", "Save Circuit...", "Close Circuit", "Run Simulations",
          "Bring To Front"}},
        {"amp.gra",
         {"Bring Graph To Front", "Close Graph View", "Save Graph", "Save Graph As...",
          "Keep this graph"}},
        {"amp results", {"Remove From Project", "Keep this result", "Save Simulation Results"}},
    };
    // No command is chosen here, so showing one menu does not change the state the next case sees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(TreeTexts(RightClick(c.item)), c.texts);
    }
    // The menus the tree does not reach from these items, as data.
    EXPECT_EQ(TreeTexts(WorkspaceMenus::Items(kMenuNetlist)),
              (std::vector<std::string>{"Open Netlist", "Save Netlist...", "Close Netlist",
                                        "Run Netlist Simulations"}));
    EXPECT_EQ(TreeTexts(WorkspaceMenus::Items(kMenuLog)),
              (std::vector<std::string>{"Bring Log To Front", "Close Log"}));
    EXPECT_EQ(TreeTexts(WorkspaceMenus::Items(kMenuSpecs)),
              (std::vector<std::string>{"Enable Simulation", "Disable Simulation",
                                        "Set Simulation Properties"}));
    EXPECT_EQ(TreeTexts(WorkspaceMenus::Items(kMenuPlots)),
              (std::vector<std::string>{"Add Plot to front graph", "Edit Plot", "Remove Plot"}));
    EXPECT_EQ(TreeTexts(WorkspaceMenus::Items(kMenuPlotsShort)),
              (std::vector<std::string>{"Remove Plot", "Edit Plot"}));
    // Compares the complete items and not just their labels, so commands and states have to agree
    // too.
    EXPECT_EQ(WorkspaceMenus::Items(kMenuGraphTwin), WorkspaceMenus::Items(kMenuGraph));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(TreeCommandsTest, SetToActiveBoldsTheProject) {
    AddProject("Amp");
    AddProject("Filter");
    tree->Rebuild();
    // Filter was added after Amp, and Amp is not bold at this point, so the bold seen later must
    // come from the command.
    EXPECT_FALSE(Find(tree->Root(), "Amp")->bold);
    RightClick("Amp", ID_SET_PROJECT_ACTIVE);
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject()->GetTitle(), "Amp");
    // The item is looked up again instead of being kept in a variable, since a command may rebuild
    // the tree and leave an old pointer behind.
    EXPECT_TRUE(Find(tree->Root(), "Amp")->bold);
    EXPECT_FALSE(Find(tree->Root(), "Filter")->bold);
}

TEST_F(TreeCommandsTest, DisableThenEnableGivesTheSelectedPictureBack) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    tree->Rebuild();
    const TreeItem* folder = Find(tree->Root(), "Amp Simulation Specs");
    ASSERT_NE(folder, nullptr);
    ASSERT_FALSE(folder->children.empty());
    // Copied as text because the item is found again by name after each command.
    const std::string analysis = folder->children.front()->text;
    const int before = folder->children.front()->image;
    // The test does not assume how the first analysis starts out. It reads the picture and picks
    // the command that leaves that state, and the opposite one to return to it.
    const int disable =
        before == kTreeAnalysisSelected ? ID_DISABLE_SIMULATION : ID_ENABLE_SIMULATION;
    const int enable =
        before == kTreeAnalysisSelected ? ID_ENABLE_SIMULATION : ID_DISABLE_SIMULATION;

    // Only the toggle that leaves the present state can be chosen.
    const std::vector<PopupMenuItem> menu = RightClick(analysis, disable);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].grayed, before == kTreeAnalysisSelected);
    EXPECT_EQ(menu[1].grayed, before != kTreeAnalysisSelected);
    EXPECT_NE(Find(tree->Root(), analysis)->image, before);
    RightClick(analysis, enable);
    EXPECT_EQ(Find(tree->Root(), analysis)->image, before);

    // From a disabled analysis, Enable gives picture 7.
    if (before == kTreeAnalysisSelected) {
        RightClick(analysis, ID_DISABLE_SIMULATION);
        EXPECT_EQ(Find(tree->Root(), analysis)->image, kTreeNotSelected);
        RightClick(analysis, ID_ENABLE_SIMULATION);
        EXPECT_EQ(Find(tree->Root(), analysis)->image, kTreeAnalysisSelected);
    }
}

TEST_F(TreeCommandsTest, CloseCircuitTwiceMarksTheItemOnce) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    tree->Rebuild();
    RightClick("amp.ckt", ID_CLOSE_CIRCUIT);
    ASSERT_NE(Find(tree->Root(), "amp.ckt (closed)"), nullptr);
    // The second close acts on the item that already carries the mark, and the mark must not be
    // added again.
    RightClick("amp.ckt (closed)", ID_CLOSE_CIRCUIT);
    EXPECT_NE(Find(tree->Root(), "amp.ckt (closed)"), nullptr);
    EXPECT_EQ(Find(tree->Root(), "amp.ckt (closed) (closed)"), nullptr);
}

TEST_F(TreeCommandsTest, MissingObjectsAreReportedWithTheirMessages) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    CCircuitProject* net = AddProject("Net");
    // Turned into a netlist project by setting its members directly, which is enough for the save
    // command to look for a netlist title.
    net->m_isCircuitProject = false;
    net->m_netlistTitle = "net.net";
    const struct {
        const char* what;
        const char* project;
        const char* item;
        const char* graph;
        int command;
        std::vector<std::string> texts;
    } cases[] = {
        {"open, item renamed",
         "Amp",
         "old.ckt",
         "",
         ID_OPEN_CIRCUIT_IN_PROJECT,
         {"problem finding circuit"}},
        {"save, item renamed", "Amp", "old.ckt", "", ID_SAVE_CIRCUIT, {"problem finding circuit"}},
        {"save netlist, item renamed",
         "Net",
         "old.net",
         "",
         ID_SAVE_NETLIST,
         {"problem finding netlist"}},
        {"run, project gone",
         "Gone",
         "amp.ckt",
         "",
         ID_CIRCUIT_RUN_SIMULATIONS,
         {"Couldn't find project."}},
        {"graph gone", "Amp", "", "nope.gra", ID_BRING_GRAPH_TO_FRONT, {"Graph not found."}},
        {"no window in front",
         "Amp",
         "v(out)",
         "",
         ID_ADD_PLOT_TO_FRONT_GRAPH,
         {"The front window is not a graph."}},
        {"a project gone says nothing", "Gone", "amp.ckt", "", ID_SAVE_CIRCUIT, {}},
    };
    // The selections are stale in different ways: an item title that no longer matches, a project
    // or graph that is gone, or no graph window in front. RouteCommand still returns true, as the
    // command was handled even though its target was missing. A missing project is reported when
    // running simulations but passed over in silence when saving a circuit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, messages from earlier cases would still be in Texts() and spoil the exact
        // comparison.
        ui.Clear();
        Select(c.project, c.item, c.graph);
        EXPECT_TRUE(app->RouteCommand(c.command));
        EXPECT_EQ(ui.Texts(), c.texts);
    }
}

TEST_F(TreeCommandsTest, KeepTwiceLeavesTheFlagAndTheMenuShowsIt) {
    CCircuitProject* amp = AddProject("Amp");
    auto* graph = Make<CGraphDoc>("amp.gra");
    amp->AddGraph(graph);
    auto* results = Results<CSimResParent>("amp results");
    amp->AddSimulationResults(results);
    tree->Rebuild();

    RightClick("amp.gra", ID_KEEP_THIS_GRAPH);
    EXPECT_EQ(graph->m_keep, 1);
    // The command toggles, so the flag goes from 0 to 1 and back to 0. The returned menu was
    // recorded before the second toggle, which is why its entry is checked although the flag is 0
    // by the next line.
    const std::vector<PopupMenuItem> menu = RightClick("amp.gra", ID_KEEP_THIS_GRAPH);
    EXPECT_TRUE(menu.back().checked);
    EXPECT_EQ(graph->m_keep, 0);
    // A third menu with nothing chosen shows the state after the second toggle. The keep entry is
    // the last one in a graph's menu, hence back().
    EXPECT_FALSE(RightClick("amp.gra").back().checked);

    RightClick("amp results", ID_KEEP_THIS_RESULT);
    RightClick("amp results", ID_KEEP_THIS_RESULT);
    // In the results menu the keep entry is not the last, so only the document's flag is looked at
    // here.
    EXPECT_EQ(results->m_keep, 0);
}

TEST_F(TreeCommandsTest, ACancelledResultsSaveKeepsTheItemTitle) {
    CCircuitProject* amp = AddProject("Amp");
    amp->AddSimulationResults(Results<CSimResParent>("amp results"));
    tree->Rebuild();
    // Queued ahead of the click so that the save's file choice is cancelled.
    ui.CancelFile();
    RightClick("amp results", ID_SAVE_SIMULATION_RESULTS);
    EXPECT_NE(Find(tree->Root(), "amp results"), nullptr);
    // The project keeps its own list of titles beside the tree, and a cancelled save must leave
    // both as they were.
    EXPECT_EQ(amp->m_results.titles, std::vector<std::string>{"amp results"});
}

TEST_F(TreeCommandsTest, RemovedResultsLeaveNothingBehind) {
    CCircuitProject* amp = AddProject("Amp");
    // The command deletes it.
    auto* results = new CSimResParent();
    results->SetTitle("amp results");
    amp->AddSimulationResults(results);
    tree->Rebuild();
    RightClick("amp results", ID_REMOVE_RESULTS_FROM_PROJECT);
    EXPECT_EQ(amp->m_results.size(), 0u);
    // There is no Rebuild between the command and this check, so the command has to bring the tree
    // up to date itself.
    EXPECT_EQ(Find(tree->Root(), "amp results"), nullptr);
    EXPECT_EQ(app->m_pWorkspace->FindProjectByTitle("Amp"), amp);
}

TEST_F(TreeCommandsTest, CloseProjectTakesItOutOfTheWorkspaceAndTree) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    AddProject("Filter");
    tree->Rebuild();
    RightClick("Amp", ID_CLOSE_PROJECT);
    // From here the project is looked up by title only; amp may point to a deleted object once the
    // command has run.
    EXPECT_EQ(app->m_pWorkspace->FindProjectByTitle("Amp"), nullptr);
    EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), 1u);
    tree->Rebuild();
    EXPECT_EQ(Find(tree->Root(), "Amp"), nullptr);
}

TEST_F(TreeCommandsTest, AddNewGraphAndTextWindowJoinTheProject) {
    CCircuitProject* amp = AddProject("Amp");
    tree->Rebuild();
    RightClick("Amp", ID_ADD_NEW_GRAPH_TO_PROJECT);
    RightClick("Amp", ID_ADD_NEW_TEXT_WINDOW_TO_PROJECT);
    // An ASSERT, because docs[0] is used below.
    ASSERT_EQ(amp->m_graphs.size(), 1u);
    ASSERT_EQ(amp->m_texts.size(), 1u);
    // The list holds the documents under a general type, so the cast is needed to see that the new
    // graph points back to its project.
    EXPECT_EQ(static_cast<CGraphDoc*>(amp->m_graphs.docs[0])->m_project, amp);
    EXPECT_NE(Find(tree->Root(), "Amp Graphs"), nullptr);
    EXPECT_NE(Find(tree->Root(), "Amp Text Windows"), nullptr);
}

TEST_F(TreeCommandsTest, EditPlotOnATraceRunsItsSettingsDialog) {
    CCircuitProject* amp = AddProject("Amp");
    auto* graph = Make<CGraphDoc>("amp.gra");
    amp->AddGraph(graph);
    auto* digital = Results<CDigitalSimResDoc>("amp digital");
    amp->AddSimulationResults(digital);
    TDigitalSignal* q0 = digital->AddSignal("Q0", 1, -1, 1);
    TDigitalSignal* q1 = digital->AddSignal("Q1", 1, -1, 1);
    // The graph shows q0 from the digital results, and the cases below check q0 itself: renaming
    // the trace through the graph has to reach that signal.
    amp->AddTraceToGraph(graph, q0, digital);
    // The order matters, since each case starts from the name the previous one left. The first
    // renames Q0 to COUNT, so the second must select COUNT; Q1 and CARRY work the same way.
    // Filling in either the graph or the results column decides where the trace is looked up.
    const struct {
        const char* what;
        const char* item;
        const char* graph;
        const char* results;
        DialogResult answer;
        TDigitalSignal* trace;
        const char* name;
    } cases[] = {
        {"a graph's trace, OK", "Q0", "amp.gra", "", DialogResult::Ok, q0, "COUNT"},
        {"a graph's trace, Cancel", "COUNT", "amp.gra", "", DialogResult::Cancel, q0, "COUNT"},
        {"a results trace, OK", "Q1", "", "amp digital", DialogResult::Ok, q1, "CARRY"},
        {"a results trace, Cancel", "CARRY", "", "amp digital", DialogResult::Cancel, q1,
         "CARRY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        std::string shown;
        // Stands in for the dialog during one pass of the loop. It notes the title the dialog
        // opens with before replacing it, so the test can tell that the form was filled from the
        // selected trace.
        ScopedDialogHandler<CEditDigitalSignalDlg> form([&](CEditDigitalSignalDlg& d) {
            shown = d.title;
            d.title = c.name;
            return c.answer;
        });
        Select("Amp", c.item, c.graph, c.results);
        EXPECT_TRUE(app->RouteCommand(ID_EDIT_PLOT));
        EXPECT_EQ(shown, c.item);
        EXPECT_EQ(c.trace->GetName(), c.name);
        EXPECT_TRUE(ui.Problems().empty());
    }
    // An unknown name opens nothing.
    int opened = 0;
    ScopedDialogHandler<CEditDigitalSignalDlg> form([&](CEditDigitalSignalDlg&) {
        ++opened;
        return DialogResult::Cancel;
    });
    Select("Amp", "nothing", "", "amp digital");
    // The command still counts as handled; only the dialog stays closed.
    EXPECT_TRUE(app->RouteCommand(ID_EDIT_PLOT));
    EXPECT_EQ(opened, 0);
}

TEST_F(TreeCommandsTest, ResultsDocumentsGoWithTheProjectThroughTheirOwners) {
    CCircuitProject* amp = AddProject("Amp");
    // One deleted elsewhere leaves the project's list.
    bool elsewhereGone = false;
    auto* elsewhere = new WatchedResults("amp elsewhere", elsewhereGone);
    amp->AddSimulationResults(elsewhere);
    // Deleted behind the project's back, so the document's destruction has to take it off the
    // project's list. Otherwise the project would keep a pointer to freed memory.
    delete elsewhere;
    EXPECT_EQ(amp->m_results.size(), 0u);
    EXPECT_EQ(amp->FindResultsByTitle("amp elsewhere"), nullptr);

    // The project deletes one nobody owns; one its interface owns stays
    // with the interface, which deletes it at its end.
    bool plainGone = false, ownedGone = false;
    amp->AddSimulationResults(new WatchedResults("amp plain", plainGone));
    auto* simIF = new CSimIF();
    // The test's own reference. Releasing it below is what ends the interface.
    simIF->AddRef();
    auto* owned = new WatchedResults("amp owned", ownedGone);
    // Both steps are needed: the member tells others that the document has an owner, and the
    // adoption makes the interface the one to delete it.
    owned->m_simIF = simIF;
    simIF->AdoptResultsDocument(owned);
    auto* result = new CSimulationResult(3, nullptr, 0, nullptr, simIF);
    result->AddRef();
    owned->SetResult(result);
    result->SetResultsDocument(owned);
    amp->AddSimulationResults(owned);
    auto* graph = Make<CGraphDoc>("amp.gra");
    graph->AdoptResult(result);
    // One reference each for the test, the results document and the graph.
    EXPECT_EQ(result->GetRefCount(), 3);

    // Deletes the plain document but leaves the one with an interface alone; deleting that here
    // would make the interface delete it a second time.
    app->m_pWorkspace->DestroyProject(amp);
    EXPECT_TRUE(plainGone);
    EXPECT_FALSE(ownedGone);
    simIF->Release();
    EXPECT_TRUE(ownedGone);
    // The graph let go of the result with the document.
    EXPECT_EQ(graph->GetSimulationResult(), nullptr);
    // The document and the graph have given up their two references, 3 - 2 = 1, so the test's
    // Release below is the last one.
    EXPECT_EQ(result->GetRefCount(), 1);
    result->Release();
}

TEST_F(TreeCommandsTest, RemoveFromProjectLeavesAnInterfacesDocumentToIt) {
    CCircuitProject* amp = AddProject("Amp");
    auto* simIF = new CSimIF();
    simIF->AddRef();
    bool gone = false;
    auto* owned = new WatchedResults("amp results", gone);
    owned->m_simIF = simIF;
    simIF->AdoptResultsDocument(owned);
    amp->AddSimulationResults(owned);
    tree->Rebuild();
    // The same ownership rule as when a whole project is destroyed, reached through the tree's
    // command: the document leaves the project's list and the tree but is not deleted.
    RightClick("amp results", ID_REMOVE_RESULTS_FROM_PROJECT);
    EXPECT_EQ(amp->m_results.size(), 0u);
    EXPECT_EQ(Find(tree->Root(), "amp results"), nullptr);
    // Deleted once, by its interface.
    EXPECT_FALSE(gone);
    simIF->Release();
    EXPECT_TRUE(gone);
}

// A signal item dragged out of the tree carries what its item names: the
// analog signal of a results document, else its digital trace; a graph's
// plot, a graph's trace as a trace.
TEST_F(TreeCommandsTest, ADragCarriesTheSignalOrTraceItsItemNames) {
    CCircuitProject* amp = AddProject("Amp");
    auto* result = new CSimulationResult();
    result->AddRef();
    // Both signals become children of the results item, which is where the count of 2 further down
    // comes from.
    for (const char* name : {"time", "v(out)"}) {
        auto* signal = new TSignal(name, name);
        signal->AddRef();
        result->AddSignal(signal);
    }
    auto* results = Results<CSimResParent>("amp results");
    results->SetResult(result);
    amp->AddSimulationResults(results);
    auto* digital = Results<CDigitalSimResDoc>("amp digital");
    amp->AddSimulationResults(digital);
    TDigitalSignal* q0 = digital->AddSignal("Q0", 1, -1, 1);
    TDigitalSignal* q1 = digital->AddSignal("Q1", 1, -1, 1);
    auto* graph = Make<CGraphDoc>("amp.gra");
    amp->AddGraph(graph);
    graph->AdoptResult(result);
    // The graph returns a plot of its own for the signal, and that plot is what a drag from the
    // graph must carry, under the name the plot itself gives.
    TSignal* plot = graph->AddSignal(result->FindSignal("v(out)"), true, false, false);
    ASSERT_NE(plot, nullptr);
    // Only q1 joins the graph, so q0 can be found through the digital results document alone.
    amp->AddTraceToGraph(graph, q1, digital);
    tree->Rebuild();

    // The results item lists its result's signals, the digital one its traces.
    const TreeItem* resultsItem = Find(tree->Root(), "amp results");
    ASSERT_NE(resultsItem, nullptr);
    ASSERT_EQ(resultsItem->children.size(), 2u);
    const TreeItem* graphItem = Find(tree->Root(), "amp.gra");
    ASSERT_NE(graphItem, nullptr);

    // Kept in a variable because the table stores a bare pointer to its characters.
    const std::string plotName = plot->GetName();
    // The expected objects are untyped pointers so that signals and traces fit in one table. Each
    // row has exactly one of them set, since a drag carries either a signal or a trace.
    const struct {
        const char* what;
        const TreeItem* under;
        const char* item;
        const void* signal;
        const void* trace;
    } cases[] = {
        {"a result's signal", resultsItem, "v(out)", result->FindSignal("v(out)"), nullptr},
        {"a graph's plot", graphItem, plotName.c_str(), plot, nullptr},
        {"a graph's trace", graphItem, "Q1", nullptr, graph->FindDigitalSignal("Q1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so a true below must come from this drag and not from the one
        // before.
        app->m_bTreeDragging = false;
        // The search starts below the given item and not at the root, because the same signal name
        // can appear under both the results and the graph.
        const TreeItem* item = Find(c.under, c.item);
        ASSERT_NE(item, nullptr);
        tree->OnBeginDrag(item);
        EXPECT_TRUE(app->m_bTreeDragging);
        EXPECT_TRUE(tree->IsDragging());
        EXPECT_EQ(app->m_pDragSignal, c.signal);
        EXPECT_EQ(app->m_pDragTrace, c.trace);
        // Starting a drag also records the project the item belongs to.
        EXPECT_EQ(app->m_strSelProject, "Amp");
    }
    // The digital results' own trace, looked up by the bridge as the tree
    // asks for a results item.
    const WorkspaceTreeHost::DragObjects fromDigital =
        bridge->FindResultsSignal("Amp", "amp digital", "Q0");
    EXPECT_EQ(fromDigital.signal, nullptr);
    EXPECT_EQ(fromDigital.trace, static_cast<TSignal*>(q0));
    // Names nothing holds carry nothing.
    EXPECT_EQ(bridge->FindResultsSignal("Amp", "amp results", "v(in)").signal, nullptr);
    EXPECT_EQ(bridge->FindGraphSignal("Amp", "none.gra", "v(out)").signal, nullptr);
    EXPECT_EQ(bridge->FindGraphSignal("Nobody", "amp.gra", "v(out)").signal, nullptr);

    // A drag no window took ends with nothing carried.
    tree->CancelDrag();
    EXPECT_FALSE(app->m_bTreeDragging);
    EXPECT_EQ(app->m_pDragSignal, nullptr);
    EXPECT_EQ(app->m_pDragTrace, nullptr);
    // The graph lives on in owned until the fixture goes, so it is made to drop its reference
    // before the test gives up its own.
    graph->SetSimulationResult(nullptr);
    result->Release();
}

}  // namespace
