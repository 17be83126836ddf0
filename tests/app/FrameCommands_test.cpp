/*
 * Drives the frame's menu commands through FrameCommands and, for those the application answers
 * itself, through its RouteCommand and RouteUpdate. The fixture starts an application on a
 * temporary data folder; a test then queues the user's answers in the ScriptedUi, issues a
 * command, and checks the recorded questions, the flags left on the application and the projects
 * in its workspace. Answers have to be queued before the command that asks for them. Small fakes
 * and lambdas take the place of the netlist, the session, the file readers and the help opener, so
 * that their calls can be counted.
 */
#include "app/FrameCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "platform/FilePaths.h"
#include "platform/Pages.h"
#include "platform/Profile.h"
#include "platform/RecentFileList.h"
#include "platform/ScriptedUi.h"

namespace {

// Member order matters: temp is built first because dataHome needs its path, and since members are
// destroyed in reverse, the application goes before the ui, the environment settings and the
// folder.
class FrameCommandsTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    // Keeps what the application writes under XDG_DATA_HOME inside the temporary folder, away from
    // the user's own data.
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    // The data folder of the source tree; the help test expects its pages below it.
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    std::unique_ptr<Z9FrontEndApp> app;
    std::unique_ptr<FrameCommands> commands;

    // The cancelled chooser must be queued before InitInstance, which asks for the parts database.
    // The final Clear drops what the start recorded, so a test sees only its own questions and
    // messages.
    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();  // no parts database
        ASSERT_TRUE(app->InitInstance());
        commands = std::make_unique<FrameCommands>(*app);
        ui.Clear();
    }
    // The commands hold on to the application they were built with, so they go before it shuts
    // down.
    void TearDown() override {
        commands.reset();
        app->ExitInstance();
    }

    // Asks for the update state of a command the frame is expected to know, and hands it back for
    // the caller to check. An unknown id is reported with its number and the test goes on.
    CCmdUI Update(int id) {
        CCmdUI state(id);
        EXPECT_TRUE(commands->OnUpdateCommand(state)) << id;
        return state;
    }

    // An older circuit without parts: the version word, then empty sections.
    std::string OlderCircuit(const std::string& name) {
        const std::vector<int16_t> words = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::string bytes;
        // Each word is written low byte first, whatever the machine's own order: 3 becomes the
        // bytes 03 00, and the eleven words make 22 bytes.
        for (const int16_t w : words) {
            bytes.push_back(static_cast<char>(w & 0xff));
            bytes.push_back(static_cast<char>((w >> 8) & 0xff));
        }
        return temp.Write(name, bytes);
    }

    // A saved empty circuit of that name.
    std::string SavedCircuit(const std::string& name) {
        CCktDoc doc;
        const std::string path = temp.Path(name);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
};

// Two import commands, each once cancelled and once answered with a real file, so the clean-up is
// checked on both ways out.
TEST_F(FrameCommandsTest, ImportsSetTheirFlagOnlyWhileTheyRun) {
    const std::string circuit = OlderCircuit("old.ckt");
    struct Case {
        int id;
        bool choose;
        bool logic;
    } cases[] = {{ID_OPEN_VERSION11_CIRCUIT, false, false},
                 {ID_OPEN_OLD_LOGIC_CIRCUIT, false, true},
                 {ID_OPEN_VERSION11_CIRCUIT, true, false},
                 {ID_OPEN_OLD_LOGIC_CIRCUIT, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A marker value: a cancelled import must leave it standing, an answered one replaces it
        // with the chosen path.
        app->m_strImportPath = "before";
        bool flagSeen = false;
        if (c.choose) {
            ui.AnswerFile(circuit);
            // The open sees the flag and the path of the import.
            app->m_nLoadMode = 0;
        } else {
            ui.CancelFile();
        }
        EXPECT_TRUE(commands->OnCommand(c.id));
        // In the answered cases the mode was set to 0 just before, so 0x8000 here was written
        // while the command ran.
        flagSeen = app->m_nLoadMode == 0x8000;
        EXPECT_TRUE(flagSeen);
        EXPECT_FALSE(app->m_bImportV11);
        EXPECT_FALSE(app->m_bImportOldLogic);
        EXPECT_EQ(app->m_strImportPath, c.choose ? circuit : "before");
        // Records pile up over the cases because nothing clears them here, so the chooser of this
        // case is the last one.
        const ScriptedUi::Record& asked = ui.Records().back();
        EXPECT_EQ(asked.file.defaultExt, "ckt");
        EXPECT_EQ(asked.file.flags, unsigned(kOfnHideReadOnly | kOfnOverwritePrompt));
        // An old logic circuit has to arrive as a digital one, mode 0, the same mode that the New
        // digital circuit command gives.
        if (c.choose && c.logic) {
            auto* doc = dynamic_cast<CCktDoc*>(app->m_pWorkspace->GetActiveProject()->m_pCircuit);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->GetCircuitMode(), 0);
        }
    }
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(FrameCommandsTest, CreatingACircuitFromADesignFile) {
    // The program's design-file reader is set from the start.
    EXPECT_TRUE(Update(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE).IsEnabled());
    // Without the design-file reader the command is greyed and does nothing.
    app->m_loadFromDesignFile = nullptr;
    EXPECT_FALSE(Update(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE).IsEnabled());
    commands->OnCommand(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE);
    // An empty record shows that the command stopped before it even asked for a file.
    EXPECT_TRUE(ui.Records().empty());

    std::vector<std::string> built;
    // Captured by reference, so the loop can make the installed reader throw for one row without
    // installing another.
    bool fail = false;
    app->m_loadFromDesignFile = [&](CCktDoc& doc, const std::string& text) {
        if (fail) throw std::runtime_error("bad");
        // Title and text are joined in one entry, so a single comparison shows which document the
        // reader was given, with which file contents, and how often it was called.
        built.push_back(doc.GetTitle() + ":" + text);
    };
    EXPECT_TRUE(Update(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE).IsEnabled());
    const std::string good = temp.Write("board.zdf", "(design x)");
    const std::string plain = temp.Write("plain.zdf", "no brackets here");
    const std::string missing = temp.Path("gone.zdf");
    // The rows get one step further each time: no file chosen, file not there, text without
    // brackets, reader throws, reader succeeds. A project is made before the reader runs, so the
    // throwing row reports a message and still counts one new project.
    const struct {
        std::optional<std::string> chosen;
        bool throws;
        std::vector<std::string> messages;
        bool made;
    } cases[] = {
        {std::nullopt, false, {}, false},
        {missing, false, {"can't open " + missing}, false},
        {plain, false, {kNotAZdfFile}, false},
        {good, true, {kCouldntProcessCommands}, true},
        {good, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("cancelled"));
        ui.Clear();
        built.clear();
        fail = c.throws;
        c.chosen ? ui.AnswerFile(*c.chosen) : ui.CancelFile();
        // Set to 0 so that the 1 checked after a good read can only come from the command.
        app->circuit.SimulationMode = 0;
        // Counted afresh for each row, because the project made by the throwing row is still there
        // when the last row starts.
        const size_t projects = app->m_pWorkspace->GetProjects().size();
        commands->OnCommand(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE);
        EXPECT_EQ(ui.Texts(), c.messages);
        EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), projects + (c.made ? 1 : 0));
        // The chooser comes before any message, so it is the first record even in rows that report
        // a problem.
        EXPECT_EQ(ui.Records().front().file.filter,
                  "z9 design file (*.zdf)|*.zdf|All Files (*.*)|*.*||");
        // The throwing row is left out: its reader throws before it adds to built, and the mode is
        // not checked there.
        if (c.made && !c.throws) {
            CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
            ASSERT_NE(project, nullptr);
            ASSERT_NE(project->m_pCircuit, nullptr);
            EXPECT_EQ(project->GetTitle(), project->m_pCircuit->GetTitle());
            EXPECT_EQ(built,
                      std::vector<std::string>{project->m_pCircuit->GetTitle() + ":(design x)"});
            EXPECT_EQ(app->circuit.SimulationMode, 1);
        }
    }
}

// Stands in for the current netlist document. It counts runs and set-ups, and accept is the answer
// its set-up dialog gives.
struct FakeNetlist : NetlistControl {
    int runs = 0;
    bool accept = true;
    int setups = 0;
    void RunSimulations() override { ++runs; }
    bool EditAnalysisSetup() override {
        ++setups;
        return accept;
    }
};

// Stands in for the session view: the test chooses the state it reports, and stops counts the
// requests to stop.
struct FakeSession : SessionControl {
    int state = 1;
    int stops = 0;
    int SessionState() const override { return state; }
    void Stop() override { ++stops; }
};

// In these rows Run needs the absence of a session, Set Up needs a netlist, and Stop needs a
// session in state 1 outside batch mode. A session in state 2 cannot be stopped but still keeps
// Run grey.
TEST_F(FrameCommandsTest, SimulationCommandsFollowTheNetlistAndTheSession) {
    FakeNetlist netlist;
    FakeSession session;
    const struct {
        bool hasNetlist;
        bool hasSession;
        int sessionState;
        bool batch;
        bool run, setUp, stop;
    } cases[] = {
        {false, false, 1, false, true, false, false}, {true, false, 1, false, true, true, false},
        {true, true, 1, false, false, true, true},    {false, true, 2, false, false, false, false},
        {false, true, 1, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.hasNetlist << c.hasSession << c.sessionState << c.batch);
        // The application borrows pointers to the two local fakes, and a null pointer means that
        // there is no netlist or no session.
        app->m_pCurrentNetlistDoc = c.hasNetlist ? &netlist : nullptr;
        app->m_pSessionView = c.hasSession ? &session : nullptr;
        session.state = c.sessionState;
        app->m_bBatchMode = c.batch;
        EXPECT_EQ(Update(ID_RUN).IsEnabled(), c.run);
        EXPECT_EQ(Update(ID_SET_UP_SIMULATIONS_40229).IsEnabled(), c.setUp);
        EXPECT_EQ(Update(ID_STOP_40247).IsEnabled(), c.stop);
    }
    app->m_bBatchMode = false;
    app->m_pCurrentNetlistDoc = &netlist;
    app->m_pSessionView = &session;
    // Run is sent once, Set Up twice, accepted and then turned down, and Stop once. Two runs are
    // expected, one from Run and one from the accepted set-up; the refused one counts as a set-up
    // but starts nothing.
    commands->OnCommand(ID_RUN);
    commands->OnCommand(ID_SET_UP_SIMULATIONS_40229);
    netlist.accept = false;
    commands->OnCommand(ID_SET_UP_SIMULATIONS_40229);
    commands->OnCommand(ID_STOP_40247);
    EXPECT_EQ(netlist.runs, 2);
    EXPECT_EQ(netlist.setups, 2);
    EXPECT_EQ(session.stops, 1);
    // The fakes die with this test body while the application lives on until TearDown, so its
    // pointers to them have to be cleared first.
    app->m_pCurrentNetlistDoc = nullptr;
    app->m_pSessionView = nullptr;
}

TEST_F(FrameCommandsTest, HelpShowsTheInstalledPages) {
    const struct {
        int id;
        const char* page;
    } cases[] = {{ID_HELP_INDEX, "contents.html"},
                 {ID_HELP_FINDER, "index.html"},
                 {ID_HELP_USING, "using-help.html"}};
    std::vector<std::string> pages;
    // Replaces the opener that shows pages, so that paths are collected and no browser starts.
    // Returning true reports the page as shown, and the opener that was there before is kept to be
    // put back.
    const Pages::Opener previous = Pages::Install([&](const std::string& path) {
        pages.push_back(path);
        return true;
    });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_TRUE(commands->OnCommand(c.id));
        expected.push_back(std::string(Z9_SOURCE_DIR) + "/data/help/" + c.page);
        // Also checks that the page is really there in the source tree, so a renamed help file is
        // noticed here.
        EXPECT_TRUE(std::filesystem::exists(expected.back())) << expected.back();
    }
    EXPECT_EQ(pages, expected);
    // A context request shows the contents.
    app->WinHelp(0, kHelpContext);
    EXPECT_EQ(pages.back(), expected.front());
    EXPECT_TRUE(ui.Texts().empty());

    // A page that is not installed says so.
    ScopedEnv elsewhere("Z9_DATA_DIR", temp.Path("nothing"));
    app->WinHelp(0, kHelpContents);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("contents.html"), std::string::npos);
    // The installed lambda refers to the local pages vector, so it must be taken out before this
    // test returns.
    Pages::Install(previous);
}

// Each command sets the mode and makes a circuit in a new active project. All three titles end in
// 1 although they are made in one run, so the numbers are counted per kind of name.
TEST_F(FrameCommandsTest, NewCircuitCommandsMakeACircuitOfTheirMode) {
    const struct {
        int id;
        int mode;
        const char* title;
    } cases[] = {{ID_NEW_DIGITAL_CIRCUIT, 0, "DigCircuit1"},
                 {ID_NEW_SCHEMATIC_CIRCUIT, 2, "Schematic1"},
                 {ID_NEW_MIXED_CIRCUIT, 1, "Circuit1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(app->RouteCommand(c.id));
        EXPECT_EQ(app->circuit.SimulationMode, c.mode);
        CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
        ASSERT_NE(project, nullptr);
        ASSERT_NE(project->m_pCircuit, nullptr);
        EXPECT_EQ(project->m_pCircuit->GetTitle(), c.title);
        EXPECT_EQ(project->GetTitle(), c.title);
        EXPECT_EQ(project->m_pCircuit->GetCircuitMode(), c.mode);
    }
    // The mode is kept: File New after a restart makes a digital circuit.
    app->RouteCommand(ID_NEW_DIGITAL_CIRCUIT);
    // Saving and reading back stands in for the restart. The loop ended on mode 1, the digital
    // command just sent made it 0, and that 0 has to survive the round trip.
    app->SaveSettings();
    Z9FrontEndApp::Get()->LoadSettings();
    EXPECT_EQ(app->circuit.SimulationMode, 0);
}

TEST_F(FrameCommandsTest, RecentFilesOpenNewestFirstAndAFailedOneLeaves) {
    const std::string amp = SavedCircuit("amp.ckt");
    const std::string filter = SavedCircuit("filter.ckt");
    ASSERT_NE(app->OpenDocumentFile(amp), nullptr);
    ASSERT_NE(app->OpenDocumentFile(filter), nullptr);
    const CRecentFileList* list = app->GetRecentFileList();
    ASSERT_NE(list, nullptr);
    // Checked with ASSERT because the next lines index the first two entries.
    ASSERT_GE(list->GetFiles().size(), 2u);
    EXPECT_TRUE(SameFile(list->GetFiles()[0], filter));
    EXPECT_TRUE(SameFile(list->GetFiles()[1], amp));

    // Menu ids follow the list from ID_FILE_MRU_FILE1 on: plus 1 is the second entry, amp, and
    // plus 5 would be a sixth, which two opened files do not fill.
    CCmdUI second(ID_FILE_MRU_FILE1 + 1);
    app->RouteUpdate(second);
    EXPECT_TRUE(second.IsEnabled());
    CCmdUI beyond(ID_FILE_MRU_FILE1 + 5);
    app->RouteUpdate(beyond);
    EXPECT_FALSE(beyond.IsEnabled());

    // Reopening the older one after closing it puts it first.
    app->GetDocManager()->CloseAllDocuments();
    // The list was filter, amp; opening index 1 moves amp to the front and pushes filter to index
    // 1.
    EXPECT_NE(app->OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1), nullptr);
    EXPECT_TRUE(SameFile(list->GetFiles()[0], amp));
    EXPECT_TRUE(SameFile(list->GetFiles()[1], filter));

    // A file deleted since leaves the list when chosen.
    std::filesystem::remove(filter);
    ui.Clear();
    // After the reopening, index 1 is filter, the file just removed. The open returns null, tells
    // the user, drops the entry and leaves amp first.
    EXPECT_EQ(app->OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1), nullptr);
    EXPECT_FALSE(ui.Texts().empty());
    for (const std::string& path : list->GetFiles()) EXPECT_FALSE(SameFile(path, filter));
    EXPECT_TRUE(SameFile(list->GetFiles()[0], amp));
}

TEST_F(FrameCommandsTest, ALongRecentListSizeStopsAtSixteen) {
    // The size setting is read at the start, so the fixture's application is shut down and
    // destroyed here and a second one is started after the setting is written.
    TearDown();
    app.reset();
    Profile::Application().WriteProfileInt("Z9Irure4", "MRU list size", 40);
    // Fills app and commands again, so the TearDown that the test framework runs afterwards has a
    // live application to shut down.
    SetUp();
    // The setting itself keeps the 40 it was given; just the list made from it is cut to 16
    // entries.
    EXPECT_EQ(app->MRUListSize, 40);
    ASSERT_NE(app->GetRecentFileList(), nullptr);
    EXPECT_EQ(app->GetRecentFileList()->GetSize(), 16);
}

TEST_F(FrameCommandsTest, CommandsOfOtherWindowsStayGreyUntilTheyLand) {
    // The New sheet is the frame's, not the application's.
    EXPECT_TRUE(Update(ID_FILE_NEW_SHEET).IsEnabled());
    // The same id asked of the application instead of the frame: nothing there enables it.
    CCmdUI newSheet(ID_FILE_NEW_SHEET);
    app->RouteUpdate(newSheet);
    EXPECT_FALSE(newSheet.IsEnabled());
    // The application answers these itself, so they are enabled and handled although no circuit is
    // open.
    for (int id :
         {ID_LIBRARY_40073, ID_LIBRARY_40076, ID_OPEN_OLD_VERSION_CIRCUIT, ID_LOAD_MODEL_LIBRARY}) {
        CCmdUI state(id);
        app->RouteUpdate(state);
        EXPECT_TRUE(state.IsEnabled()) << id;
        EXPECT_TRUE(app->RouteCommand(id));
    }
    // With no circuit active the library load reads for use, not as a
    // document, even when the chooser is cancelled.
    ui.Clear();
    // Starts from the other value, so that 0x4000 afterwards shows that the command changed the
    // mode before the chooser was cancelled.
    app->m_nLoadMode = 0x8000;
    ui.CancelFile();
    EXPECT_TRUE(app->RouteCommand(ID_LOAD_MODEL_LIBRARY));
    EXPECT_EQ(app->m_nLoadMode, 0x4000);
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].file.filter, "textfile (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(ui.Records()[0].file.defaultExt, "txt");
    CCmdUI colors(ID_SET_DEFAULT_PLOT_COLORS);
    app->RouteUpdate(colors);
    EXPECT_TRUE(colors.IsEnabled());
}

TEST_F(FrameCommandsTest, TheOpenSubmenuAsksOnTheTemplateOfEachKind) {
    const struct {
        int id;
        const char* pattern;
    } cases[] = {{ID_OPEN_GRAPH, "*.gra"},         {ID_OPEN_TABLE, "*.tbl"},
                 {ID_OPEN_POLAR_GRAPH, "*.pol"},   {ID_OPEN_SMITH_GRAPH, "*.smi"},
                 {ID_OPEN_DIGITAL_TABLE, "*.zdt"}, {ID_OPEN_DIGITAL_TIMING_DIAGRAM, "*.z9t"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ui.Clear();
        // The flags are set wrong on purpose before each command, to show that an open resets them
        // even when the user then cancels.
        app->m_bImportV11 = true;
        app->m_bCompoundFileOpen = true;
        app->m_nLoadMode = 0;
        ui.CancelFile();
        EXPECT_TRUE(commands->OnCommand(c.id));
        // Every open starts from the plain load state.
        EXPECT_FALSE(app->m_bImportV11);
        EXPECT_FALSE(app->m_bCompoundFileOpen);
        EXPECT_EQ(app->m_nLoadMode, 0x8000);
        ASSERT_EQ(ui.Records().size(), 1u);
        // Looks for the file pattern alone, so the wording of the filter is free to change.
        EXPECT_NE(ui.Records()[0].file.filter.find(c.pattern), std::string::npos)
            << ui.Records()[0].file.filter;
    }
    // Results files are read by the application's own reader; the command
    // greys when there is none.
    EXPECT_TRUE(Update(ID_OPEN_SIMULATION_OUTPUT).IsEnabled());
    app->m_loadSimulationOutput = nullptr;
    EXPECT_FALSE(Update(ID_OPEN_SIMULATION_OUTPUT).IsEnabled());
    std::vector<std::string> read;
    // Stays null, which is how the reader below says that it read nothing.
    CDocument* results = nullptr;
    app->m_loadSimulationOutput = [&](const std::string& path) {
        read.push_back(path);
        return results;
    };
    EXPECT_TRUE(Update(ID_OPEN_SIMULATION_OUTPUT).IsEnabled());
    ui.Clear();
    ui.AnswerFile(temp.Path("run.zsr"));
    const size_t projects = app->m_pWorkspace->GetProjects().size();
    commands->OnCommand(ID_OPEN_SIMULATION_OUTPUT);
    EXPECT_EQ(read, std::vector<std::string>{temp.Path("run.zsr")});
    // Nothing read: no project.
    EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), projects);
}

// A graph that counts its saves.
class CountingGraph : public CDocument {
public:
    int saves = 0;
    // Writes no file: it counts the call, clears the modified flag as a finished save would, and
    // reports success.
    bool DoFileSave() override {
        ++saves;
        SetModifiedFlag(false);
        return true;
    }
};

TEST_F(FrameCommandsTest, SaveGraphActsOnTheGraphTheTreeNamed) {
    // Lives on the stack, so the project may refer to it only until this test ends.
    CountingGraph graph;
    graph.SetTitle("amp.gra");
    // Handed to the workspace and not deleted here, unlike the graph, which the test keeps.
    auto* project = new CCircuitProject();
    project->SetTitle("Amp");
    app->m_pWorkspace->AddProject(project);
    project->AddGraph(&graph);

    // A project or graph the tree names that does not exist: nothing.
    int savedAs = 0;
    app->m_saveGraphAsInProjectFolder = [&](CDocument& doc) {
        EXPECT_EQ(&doc, &graph);
        ++savedAs;
    };
    // The last two columns are running totals over the rows, not counts per row: the final row
    // expects savedAs 1 from the row before it and saves 1 of its own.
    const struct {
        const char* project;
        const char* graph;
        int id;
        int saves;
        int savedAs;
    } cases[] = {{"Gone", "amp.gra", ID_GRAPH_SAVE, 0, 0},
                 {"Amp", "gone.gra", ID_GRAPH_SAVE_AS, 0, 0},
                 {"Amp", "amp.gra", ID_GRAPH_SAVE_AS, 0, 1},
                 {"Amp", "amp.gra", ID_GRAPH_SAVE, 1, 1}};
    for (const auto& c : cases) {
        app->m_strSelProject = c.project;
        app->m_strSelGraph = c.graph;
        // The command counts as handled even when the names lead to no graph; just the totals show
        // that nothing was saved.
        EXPECT_TRUE(commands->OnCommand(c.id));
        EXPECT_EQ(graph.saves, c.saves);
        EXPECT_EQ(savedAs, c.savedAs);
    }
    // Takes the graph out before it goes out of scope; the workspace still has the project, which
    // would otherwise point to a destroyed document.
    project->RemoveGraph(&graph);
}

}  // namespace
