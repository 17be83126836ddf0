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
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DocTemplate.h"
#include "platform/ScriptedUi.h"
#include "results/SimResParent.h"

namespace {

std::vector<std::string> Texts(const std::vector<PopupMenuItem>& items) {
    std::vector<std::string> texts;
    for (const PopupMenuItem& item : items) texts.push_back(item.text);
    return texts;
}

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
    void TearDown() override {
        bridge->SetTree(nullptr);
        app->ExitInstance();
        tree.reset();
        bridge.reset();
    }

    CCircuitProject* AddProject(const std::string& title) {
        auto* project = new CCircuitProject();
        project->SetTitle(title);
        app->m_pWorkspace->AddProject(project);
        return project;
    }

    // A new mixed circuit titled `title` as the project's source.
    CCktDoc* AddCircuit(CCircuitProject& project, const std::string& title) {
        auto* doc = dynamic_cast<CCktDoc*>(app->Template(708)->OpenDocumentFile({}, true));
        EXPECT_NE(doc, nullptr);
        doc->SetTitle(title);
        project.SetCircuit(doc, true);
        return doc;
    }

    // Right-clicks the item of that text and chooses `command` (0: none).
    const std::vector<PopupMenuItem>& RightClick(const std::string& text, int command = 0) {
        const TreeItem* item = Find(tree->Root(), text);
        EXPECT_NE(item, nullptr) << text;
        ui.AnswerMenu(command);
        EXPECT_TRUE(tree->ShowContextMenu(item, {100, 100}));
        static const std::vector<PopupMenuItem> none;
        for (auto it = ui.Records().rbegin(); it != ui.Records().rend(); ++it)
            if (it->kind == ScriptedUi::Kind::Menu) return it->menu;
        return none;
    }

    template <class Doc>
    Doc* Make(const std::string& title) {
        auto doc = std::make_unique<Doc>();
        doc->SetTitle(title);
        Doc* made = doc.get();
        owned.push_back(std::move(doc));
        return made;
    }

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
    amp->AddSimulationResults(Make<CSimResParent>("amp results"));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(Texts(RightClick(c.item)), c.texts);
    }
    // The menus the tree does not reach from these items, as data.
    EXPECT_EQ(Texts(WorkspaceMenus::Items(kMenuNetlist)),
              (std::vector<std::string>{"Open Netlist", "Save Netlist...", "Close Netlist",
                                        "Run Netlist Simulations"}));
    EXPECT_EQ(Texts(WorkspaceMenus::Items(kMenuLog)),
              (std::vector<std::string>{"Bring Log To Front", "Close Log"}));
    EXPECT_EQ(Texts(WorkspaceMenus::Items(kMenuSpecs)),
              (std::vector<std::string>{"Enable Simulation", "Disable Simulation",
                                        "Set Simulation Properties"}));
    EXPECT_EQ(Texts(WorkspaceMenus::Items(kMenuPlots)),
              (std::vector<std::string>{"Add Plot to front graph", "Edit Plot", "Remove Plot"}));
    EXPECT_EQ(Texts(WorkspaceMenus::Items(kMenuPlotsShort)),
              (std::vector<std::string>{"Remove Plot", "Edit Plot"}));
    EXPECT_EQ(WorkspaceMenus::Items(kMenuGraphTwin), WorkspaceMenus::Items(kMenuGraph));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(TreeCommandsTest, SetToActiveBoldsTheProject) {
    AddProject("Amp");
    AddProject("Filter");
    tree->Rebuild();
    EXPECT_FALSE(Find(tree->Root(), "Amp")->bold);
    RightClick("Amp", ID_SET_PROJECT_ACTIVE);
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject()->GetTitle(), "Amp");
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
    const std::string analysis = folder->children.front()->text;
    const int before = folder->children.front()->image;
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
    RightClick("amp.ckt (closed)", ID_CLOSE_CIRCUIT);
    EXPECT_NE(Find(tree->Root(), "amp.ckt (closed)"), nullptr);
    EXPECT_EQ(Find(tree->Root(), "amp.ckt (closed) (closed)"), nullptr);
}

TEST_F(TreeCommandsTest, MissingObjectsAreReportedWithTheirMessages) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    CCircuitProject* net = AddProject("Net");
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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
    auto* results = Make<CSimResParent>("amp results");
    amp->AddSimulationResults(results);
    tree->Rebuild();

    RightClick("amp.gra", ID_KEEP_THIS_GRAPH);
    EXPECT_EQ(graph->m_keep, 1);
    const std::vector<PopupMenuItem> menu = RightClick("amp.gra", ID_KEEP_THIS_GRAPH);
    EXPECT_TRUE(menu.back().checked);
    EXPECT_EQ(graph->m_keep, 0);
    EXPECT_FALSE(RightClick("amp.gra").back().checked);

    RightClick("amp results", ID_KEEP_THIS_RESULT);
    RightClick("amp results", ID_KEEP_THIS_RESULT);
    EXPECT_EQ(results->m_keep, 0);
}

TEST_F(TreeCommandsTest, ACancelledResultsSaveKeepsTheItemTitle) {
    CCircuitProject* amp = AddProject("Amp");
    amp->AddSimulationResults(Make<CSimResParent>("amp results"));
    tree->Rebuild();
    ui.CancelFile();
    RightClick("amp results", ID_SAVE_SIMULATION_RESULTS);
    EXPECT_NE(Find(tree->Root(), "amp results"), nullptr);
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
    EXPECT_EQ(Find(tree->Root(), "amp results"), nullptr);
    EXPECT_EQ(app->m_pWorkspace->FindProjectByTitle("Amp"), amp);
}

TEST_F(TreeCommandsTest, CloseProjectTakesItOutOfTheWorkspaceAndTree) {
    CCircuitProject* amp = AddProject("Amp");
    AddCircuit(*amp, "amp.ckt");
    AddProject("Filter");
    tree->Rebuild();
    RightClick("Amp", ID_CLOSE_PROJECT);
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
    ASSERT_EQ(amp->m_graphs.size(), 1u);
    ASSERT_EQ(amp->m_texts.size(), 1u);
    EXPECT_EQ(static_cast<CGraphDoc*>(amp->m_graphs.docs[0])->m_project, amp);
    EXPECT_NE(Find(tree->Root(), "Amp Graphs"), nullptr);
    EXPECT_NE(Find(tree->Root(), "Amp Text Windows"), nullptr);
}

}  // namespace
