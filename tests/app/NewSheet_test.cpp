/*
 * Drives the New sheet through real commands with a scripted user interface in place of dialogs,
 * then checks which projects, documents and tree items result. The fixture starts an application
 * in a temporary data folder and joins a workspace tree to it, so a test can follow one choice
 * from the sheet to the workspace and on to the tree. Tests go through helpers that fill one page,
 * report that page as deactivated and answer OK. The scripted interface also records message
 * texts, and tests compare that record exactly, so it has to be cleared before each new
 * expectation.
 */
#include "app/NewSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrameCommands.h"
#include "app/FrontEndApp.h"
#include "app/TreeFind.h"
#include "app/WorkspaceTreeBridge.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

class NewSheetTest : public ::testing::Test {
protected:
    // Members are constructed in the order written, and the next line calls temp.Dir() in its
    // initializer, so the folder must stay declared ahead of it. Both environment settings are in
    // place before SetUp creates the application.
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    std::unique_ptr<Z9FrontEndApp> app;
    std::unique_ptr<FrameCommands> frame;
    std::unique_ptr<WorkspaceTreeBridge> bridge;
    std::unique_ptr<WorkspaceTree> tree;

    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        // The cancelled file answer has to be queued before InitInstance, which is the call that
        // uses it up.
        ui.CancelFile();  // no parts database
        ASSERT_TRUE(app->InitInstance());
        frame = std::make_unique<FrameCommands>(*app);
        // The bridge gets a function instead of a pointer, so the workspace is looked up in the
        // application at each call.
        bridge = std::make_unique<WorkspaceTreeBridge>([this] { return app->m_pWorkspace.get(); });
        tree = std::make_unique<WorkspaceTree>(*bridge, *app);
        bridge->SetTree(tree.get());
        tree->Rebuild();
        // Drops whatever startup recorded, so that a test's ui.Texts() holds only messages caused
        // by the test itself.
        ui.Clear();
    }
    void TearDown() override {
        // The bridge is given a null tree before anything goes away, so changes during shutdown
        // are not passed on to the tree. The tree was built from references to the bridge and the
        // application, so it is destroyed before the bridge, while the application object itself
        // lives until the fixture is destroyed.
        bridge->SetTree(nullptr);
        frame.reset();
        app->ExitInstance();
        tree.reset();
        bridge.reset();
    }

    // The frame's New with the sheet filled by `fill`; Cancel when it says
    // false. Answers the pages the sheet offered.
    std::vector<CNewSheet::Page> RunNew(const std::function<bool(CNewSheet&)>& fill,
                                        int command = ID_FILE_NEW_SHEET) {
        std::vector<CNewSheet::Page> offered;
        // The handler takes the place of the dialog only while this object is in scope. It
        // captures `offered` and `fill` by reference, which is sound because the command runs to
        // its end inside this function. If no sheet is shown, `offered` comes back empty.
        ScopedDialogHandler<CNewSheet> handler([&](CNewSheet& sheet) {
            offered = sheet.pages;
            return fill(sheet) ? DialogResult::Ok : DialogResult::Cancel;
        });
        // The two commands enter at different places: File New is handled by the frame, any other
        // command is routed by the application.
        if (command == ID_FILE_NEW_SHEET) {
            EXPECT_TRUE(frame->OnCommand(command));
        } else {
            EXPECT_TRUE(app->RouteCommand(command));
        }
        return offered;
    }
    // A Files page OK.
    void NewFile(const std::string& kind, const std::string& name, int addToProject = 0,
                 const std::string& project = {}) {
        RunNew([&](CNewSheet& sheet) {
            sheet.files.kind = kind;
            sheet.files.fileName = name;
            sheet.files.addToProject = addToProject;
            sheet.files.projectTitle = project;
            // With no real dialog to switch pages, the deactivation is reported by hand, and only
            // after the fields are filled. The page passed here decides which page's choice is
            // acted on.
            sheet.OnPageDeactivated(CNewSheet::kFilesPage);
            return true;
        });
    }
    // Works like NewFile but for the Projects page. The command can be changed because the same
    // page is also reached through Add New Project.
    void NewProject(const std::string& kind, const std::string& name,
                    int command = ID_FILE_NEW_SHEET) {
        RunNew(
            [&](CNewSheet& sheet) {
                sheet.projects.kind = kind;
                sheet.projects.projectName = name;
                sheet.OnPageDeactivated(CNewSheet::kProjectsPage);
                return true;
            },
            command);
    }
    size_t ProjectCount() const { return app->m_pWorkspace->GetProjects().size(); }
    // Counts the documents of the whole application, so tests compare it with a value taken
    // beforehand instead of a fixed number.
    size_t DocumentCount() const { return app->GetDocManager()->GetDocuments().size(); }
};

TEST_F(NewSheetTest, PagesListTheirKindsSortedAndTheProjects) {
    // The projects are added as beta, then Alpha, so the expected order Alpha, beta can't come
    // from the order of insertion.
    auto* b = new CCircuitProject();
    b->SetTitle("beta");
    app->m_pWorkspace->AddProject(b);
    auto* a = new CCircuitProject();
    a->SetTitle("Alpha");
    app->m_pWorkspace->AddProject(a);
    CNewSheet sheet;
    // Fills the lists directly from the workspace without running any command. The two pages spell
    // their kinds differently, "Mixed Mode" for files and "Mixed-Mode" for projects, and the
    // helpers' callers must use the spelling of the right page.
    sheet.OnInitDialog(app->m_pWorkspace.get());
    EXPECT_EQ(sheet.caption, "New...");
    EXPECT_EQ(sheet.chosenPage, CNewSheet::kNoPage);
    EXPECT_EQ(sheet.files.kinds,
              (std::vector<std::string>{"Analog or Mixed Mode Circuit", "Digital Graph", "Graph",
                                        "Netlist", "Polar Graph", "Pure Digital Circuit",
                                        "Schematic-Only Circuit (No Simulations)", "Smith Graph",
                                        "Table", "Text File"}));
    EXPECT_EQ(sheet.projects.kinds,
              (std::vector<std::string>{"Analog or Mixed-Mode Circuit Project", "Netlist Project",
                                        "Pure Digital Circuit Project",
                                        "Schematic-Only Circuit Project"}));
    EXPECT_EQ(sheet.files.projectTitles, (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(sheet.projects.projectTitles, sheet.files.projectTitles);
    EXPECT_EQ(sheet.projects.workspaceChoice, -1);
}

// The page is filled in and deactivated just as for an accepted sheet, and only the answer
// differs. This pins down that nothing is created before OK.
TEST_F(NewSheetTest, CancelMakesNothing) {
    const size_t documents = DocumentCount();
    const std::vector<CNewSheet::Page> offered = RunNew([](CNewSheet& sheet) {
        sheet.files.kind = "Graph";
        sheet.files.fileName = "g";
        sheet.OnPageDeactivated(CNewSheet::kFilesPage);
        return false;
    });
    EXPECT_EQ(offered,
              (std::vector<CNewSheet::Page>{CNewSheet::kFilesPage, CNewSheet::kProjectsPage,
                                            CNewSheet::kWorkspacePage}));
    EXPECT_EQ(ProjectCount(), 0u);
    EXPECT_EQ(DocumentCount(), documents);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(NewSheetTest, NamesAreCheckedOnTheirPages) {
    const struct {
        CNewSheet::Page page;
        int command;
        std::string message;
    } cases[] = {
        {CNewSheet::kFilesPage, ID_FILE_NEW_SHEET, "Can't create file without a name"},
        {CNewSheet::kProjectsPage, ID_FILE_NEW_SHEET,
         "Can't create project without a project name"},
        {CNewSheet::kWorkspacePage, ID_FILE_NEW_SHEET,
         "Can't create benchtop without a workspace name"},
        {CNewSheet::kProjectsPage, ID_ADD_NEW_PROJECT,
         "Can't create project without a project name"},
    };
    for (const auto& c : cases) {
        ui.Clear();
        RunNew(
            [&](CNewSheet& sheet) {
                // Kinds are set on both pages and every name is left empty, so the missing name is
                // the only thing to complain about and the message shows which page was acted on.
                sheet.files.kind = "Graph";
                sheet.projects.kind = "Netlist Project";
                sheet.OnPageDeactivated(c.page);
                return true;
            },
            c.command);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(ProjectCount(), 0u);
    // Add New Project asks for a kind first, before making anything.
    ui.Clear();
    NewProject("", "Amp", ID_ADD_NEW_PROJECT);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"invalid selection"});
    EXPECT_EQ(ProjectCount(), 0u);
    // The frame's New makes the project anyway, without a source.
    ui.Clear();
    NewProject("Something Else", "Amp");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"invalid selection"});
    ASSERT_EQ(ProjectCount(), 1u);
    EXPECT_EQ(app->m_pWorkspace->GetProjects()[0]->m_pCircuit, nullptr);
}

TEST_F(NewSheetTest, ProjectsOfEachKindGetTheirSource) {
    const struct {
        const char* kind;
        int mode;  // -1: a netlist
    } cases[] = {
        {"Analog or Mixed-Mode Circuit Project", 1},
        {"Pure Digital Circuit Project", 0},
        {"Schematic-Only Circuit Project", 2},
        {"netlist project", -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string name = "P" + std::to_string(n++);
        // n was already raised while the name was built, so P0 sees n = 1 and uses File New, P1
        // sees 2 and uses Add New Project, and so on in turn. Both commands are thereby covered
        // across the four kinds.
        NewProject(c.kind, name, n % 2 == 0 ? ID_ADD_NEW_PROJECT : ID_FILE_NEW_SHEET);
        CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->GetTitle(), name);
        if (c.mode >= 0) {
            ASSERT_NE(project->m_pCircuit, nullptr);
            EXPECT_EQ(project->m_pCircuit->GetCircuitMode(), c.mode);
            EXPECT_EQ(project->m_pCircuit->GetTitle(), name);
            EXPECT_EQ(project->m_circuitTitle, name);
        } else {
            // The cast gives null both for a missing netlist and for a document of another type,
            // so the one check below covers both. The kind was passed as "netlist project" in
            // lower case, so this also shows that case is ignored.
            auto* netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist);
            ASSERT_NE(netlist, nullptr);
            // Its three lines: a title, an empty line and the end.
            EXPECT_EQ(netlist->m_text.substr(0, 7), "Circuit");
            EXPECT_NE(netlist->m_text.find("\r\n.end\r\n"), std::string::npos);
            EXPECT_EQ(netlist->GetTitle(), name);
            EXPECT_FALSE(project->m_isCircuitProject);
        }
        // The tree is not rebuilt by the test, so the bold item shows that the new active project
        // reached it through the bridge.
        EXPECT_TRUE(Find(tree->Root(), name)->bold);
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
}

// Only an empty name is refused; three spaces pass as a title. Unlike names from the Files page, a
// repeated project name is kept as it is, leaving the titles "   ", "Amp", "Amp" at 0, 1 and 2.
TEST_F(NewSheetTest, BlankAndRepeatedProjectNamesAreTaken) {
    NewProject("Analog or Mixed-Mode Circuit Project", "   ");
    ASSERT_EQ(ProjectCount(), 1u);
    EXPECT_EQ(app->m_pWorkspace->GetProjects()[0]->GetTitle(), "   ");
    NewProject("Pure Digital Circuit Project", "Amp");
    NewProject("Analog or Mixed-Mode Circuit Project", "Amp");
    ASSERT_EQ(ProjectCount(), 3u);
    EXPECT_EQ(app->m_pWorkspace->GetProjects()[2]->GetTitle(), "Amp");
    // A lookup by title finds the first.
    EXPECT_EQ(app->m_pWorkspace->FindProjectByTitle("amp"), app->m_pWorkspace->GetProjects()[1]);
}

// The steps build on one another: the first makes project "amp", the graph then takes "amp_1" and
// the last netlist "amp_2". Reordering or removing a step changes the names expected later.
TEST_F(NewSheetTest, FilesOfEachKind) {
    NewFile("Analog or Mixed Mode Circuit", "amp");
    CCircuitProject* amp = app->m_pWorkspace->FindProjectByTitle("amp");
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(amp->m_pCircuit, nullptr);
    EXPECT_EQ(amp->m_pCircuit->GetTitle(), "amp");

    // A graph named like a project: its new project and the graph take
    // the name made unique.
    NewFile("Graph", "amp");
    CCircuitProject* graphProject = app->m_pWorkspace->FindProjectByTitle("amp_1");
    ASSERT_NE(graphProject, nullptr);
    ASSERT_EQ(graphProject->m_graphs.size(), 1u);
    auto* graph = dynamic_cast<CGraphDoc*>(graphProject->m_graphs.docs[0]);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetTitle(), "amp_1");
    EXPECT_EQ(graph->m_keep, 1);
    EXPECT_EQ(graph->m_project, graphProject);

    // Polar and Smith graphs are of their kind; into an existing project.
    NewFile("Polar Graph", "p", 1, "amp");
    NewFile("Smith Graph", "s", 1, "amp");
    // Stops the test unless both graphs arrived, since the next lines index the list and cast
    // without checking the type.
    ASSERT_EQ(amp->m_graphs.size(), 2u);
    EXPECT_EQ(static_cast<CGraphDoc*>(amp->m_graphs.docs[0])->m_graphKind, kGraphPolar);
    EXPECT_EQ(static_cast<CGraphDoc*>(amp->m_graphs.docs[1])->m_graphKind, kGraphSmith);

    // A text file joins the named project; no project is made for it.
    const size_t projects = ProjectCount();
    // Add To Project is 0 here, yet the text still goes to the project named.
    NewFile("Text File", "notes", 0, "amp");
    EXPECT_EQ(ProjectCount(), projects);
    EXPECT_EQ(amp->m_texts.titles, std::vector<std::string>{"notes"});

    // Add To Project without a project: the circuit is made, no project.
    const size_t documents = DocumentCount();
    NewFile("Pure Digital Circuit", "lonely", 1, "");
    EXPECT_EQ(ProjectCount(), projects);
    EXPECT_EQ(DocumentCount(), documents + 1);

    // A netlist's name is made unique among the projects.
    NewFile("Netlist", "amp");
    CCircuitProject* netProject = app->m_pWorkspace->GetActiveProject();
    ASSERT_NE(netProject, nullptr);
    EXPECT_EQ(netProject->GetTitle(), "amp_2");
    ASSERT_NE(netProject->m_pNetlist, nullptr);
    EXPECT_EQ(netProject->m_pNetlist->GetTitle(), "amp_2");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(NewSheetTest, TheWorkspacePageClosesEveryProjectAndRenamesTheRoot) {
    // Two projects are made first so that the later zero count and the childless root prove that
    // they were closed.
    NewProject("Analog or Mixed-Mode Circuit Project", "Amp");
    NewProject("Netlist Project", "Net");
    ASSERT_EQ(ProjectCount(), 2u);
    RunNew([](CNewSheet& sheet) {
        sheet.workspace.workspaceName = "Bench";
        sheet.OnPageDeactivated(CNewSheet::kWorkspacePage);
        return true;
    });
    EXPECT_EQ(ProjectCount(), 0u);
    EXPECT_EQ(app->m_pWorkspace->GetTitle(), "Bench");
    ASSERT_NE(tree->Root(), nullptr);
    EXPECT_EQ(tree->Root()->text, "Bench");
    EXPECT_TRUE(tree->Root()->children.empty());
}

TEST_F(NewSheetTest, AddNewProjectShowsTheProjectsPageAlone) {
    const std::vector<CNewSheet::Page> offered = RunNew(
        [](CNewSheet& sheet) {
            sheet.projects.kind = "Pure Digital Circuit Project";
            sheet.projects.projectName = "Logic";
            sheet.OnPageDeactivated(CNewSheet::kProjectsPage);
            return true;
        },
        ID_ADD_NEW_PROJECT);
    // File New offers three pages, as the cancel test shows, while this command offers just one.
    EXPECT_EQ(offered, std::vector<CNewSheet::Page>{CNewSheet::kProjectsPage});
    ASSERT_NE(app->m_pWorkspace->FindProjectByTitle("Logic"), nullptr);
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject()->GetTitle(), "Logic");
}

}  // namespace
