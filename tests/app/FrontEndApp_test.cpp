/*
 * Runs the whole front-end application without a window: start and exit, settings, new circuits,
 * opening files by path, menu or command line, saving and reopening a workspace, recovery of
 * autosaved circuits, older file forms and desktop registration. Most tests begin with Start,
 * which cancels the parts database chooser, and end with ExitInstance before the application is
 * destroyed. The start's own message stays in the ui, so tests that compare later messages clear
 * it first. Settings and files that the start should find have to be written before it, and
 * globals such as EngineRun and the file versions are shared between tests.
 */
#include "app/FrontEndApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "analysis/TransientAnalyses.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/DocTemplates.h"
#include "app/TextDoc.h"
#include "document/CircuitFile.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "platform/FileVersion.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/compound_writer_support.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// Compared word for word, double space included, with the message the start shows when no database
// is chosen.
constexpr const char* kNoDatabase =
    "The program can't open the database.  You might need to log on with better permissions to "
    "use this program.";

// Holds no application of its own: a test gets one from Start and owns it, and can therefore run
// two in a row. The folder comes first because the data setting needs its path, and it is removed
// last.
class FrontEndAppTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;

    // A start without a parts database: the chooser is cancelled.
    std::unique_ptr<Z9FrontEndApp> Start(const std::string& commandLine = {}) {
        auto app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(app->InitInstance(commandLine));
        return app;
    }
};

TEST_F(FrontEndAppTest, HeadlessStartWithoutADatabaseAndACleanExit) {
    auto app = Start();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoDatabase});
    EXPECT_EQ(app->m_templates.size(), 15u);
    ASSERT_NE(app->m_pWorkspace, nullptr);
    EXPECT_EQ(app->m_pWorkspace->GetTitle(), "Workspace");
    // No database: no new circuit either.
    EXPECT_EQ(app->GetDocManager()->GetOpenDocumentCount(), 0);
    // The help file name is 12 characters long, so this compares the end of the path and leaves
    // the folder before it open.
    EXPECT_EQ(app->m_strProgramDir.substr(app->m_strProgramDir.size() - 12), "Z9Irure4.hlp");
    const std::vector<CDocTemplate*>& order = app->GetDocManager()->GetTemplates();
    // Compared by position, so a template added or moved in the registration order shows up here.
    const int ids[] = {708, 707, 716, 686, 704, 706, 696, 590, 702, 741, 700, 688, 681, 739, 611};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(order[i]->GetResourceId(), ids[i]);

    // Shutting down asks nothing, even with a run marked as going on.
    EngineRun.running = 1;
    ui.Clear();
    EXPECT_EQ(app->ExitInstance(), 0);
    // EngineRun is global and outlives this application, so the mark is taken back for the tests
    // that follow.
    EngineRun.running = 0;
    EXPECT_TRUE(ui.Texts().empty());
    // Read after the exit, from the stored settings and not from the application.
    EXPECT_EQ(Profile::Application().GetProfileString("Z9Irure4", "Show Grid"), "1");
}

TEST_F(FrontEndAppTest, TheEngineFindsItsProgramAndDataFolderInTheSettings) {
    // Has to be stored before Start, which reads the path and passes it to the engine interface.
    Profile::Application().WriteProfileString("Z9Irure4", "RezerPath", "/opt/engine/xrezer");
    {
        // Kept in a block of its own so that the application is destroyed before the last check,
        // which looks at the engine interface without one.
        auto app = Start();
        EngineEnvironment& engine = EngineEnvironment::Get();
        EXPECT_EQ(engine.EnginePath(), "/opt/engine/xrezer");
        EXPECT_EQ(engine.DataFolder(), app->SimData);
        EXPECT_TRUE(engine.IsXRezerEngine());
        // A located engine is kept at once; a data folder the run mends
        // stays with the settings.
        engine.SetEnginePath("/usr/local/bin/xrezer", true);
        EXPECT_EQ(app->RezerPath, "/usr/local/bin/xrezer");
        EXPECT_EQ(Profile::Application().GetProfileString("Z9Irure4", "RezerPath"),
                  "/usr/local/bin/xrezer");
        // Changes the application's own SimData member; unlike the engine path above, the stored
        // setting is not checked here.
        engine.SetDataFolder("/tmp/sim/");
        EXPECT_EQ(app->SimData, "/tmp/sim/");
        engine.WriteIPCDebug("0");
        EXPECT_EQ(GetPrivateProfileString("Debug", "IPCDebug"), "0");
        app->ExitInstance();
    }
    // The application gone, the engine interface has its own stand-in back.
    EXPECT_EQ(EngineEnvironment::Get().EnginePath(), "");
}

// OnFileNew takes the kind of circuit from SimulationMode. The row with mode 7 has no title and
// stands for a mode without a circuit: no project may be added.
TEST_F(FrontEndAppTest, FileNewMakesACircuitOfTheModeInANewActiveProject) {
    auto app = Start();
    const struct {
        int mode;
        const char* title;
    } cases[] = {{2, "Schematic1"}, {0, "DigCircuit1"}, {1, "Circuit1"}, {7, nullptr}};
    for (const auto& c : cases) {
        const size_t before = app->m_pWorkspace->GetProjects().size();
        app->circuit.SimulationMode = c.mode;
        app->OnFileNew();
        if (c.title == nullptr) {
            EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), before);
            continue;
        }
        CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
        ASSERT_NE(project, nullptr);
        ASSERT_NE(project->m_pCircuit, nullptr);
        EXPECT_EQ(project->GetTitle(), c.title);
        EXPECT_EQ(project->m_pCircuit->GetTitle(), c.title);
        // The link has to go both ways: the project holds the circuit and the circuit knows its
        // project.
        EXPECT_EQ(project->m_pCircuit->m_pProject, project);
        // The circuit has its template's mode.
        EXPECT_EQ(project->m_pCircuit->GetCircuitMode(), c.mode);
    }
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, ACircuitSaveLeavesTheLoadModeOfItsFileKind) {
    auto app = Start();
    const struct {
        int16_t fileKind;
        int32_t mode;
    } cases[] = {{1, 0x4000}, {0, 0x8000}, {2, 0x8000}};
    // Set once before the loop and not in it, because the last row depends on what the row before
    // it left behind.
    app->m_nLoadMode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileKind);
        // A new document for each row, saved over the same file, so that the file kind is what
        // differs.
        CCktDoc doc;
        doc.m_fileKind = c.fileKind;
        ASSERT_TRUE(doc.OnSaveDocument(temp.Path("kind.ckt")));
        // Kind 2 leaves what the kind-0 save before it set.
        EXPECT_EQ(app->m_nLoadMode, c.mode);
    }
    app->ExitInstance();
}

// A text file opened, filed under a new project, both saved with the
// workspace; a fresh application opens the workspace and finds them.
TEST_F(FrontEndAppTest, WholeRoadThroughAProjectAndAWorkspace) {
    // Two lines and an empty one with plain line feeds, to show what reading makes of them.
    const std::string notes = temp.Write("notes.txt", "a\nb\n\n");
    {
        auto app = Start();
        auto* text = dynamic_cast<CTextDoc*>(app->OpenDocumentFile(notes));
        ASSERT_NE(text, nullptr);
        // Line ends become carriage return and line feed, and the empty last line is dropped: a, b
        // and nothing turn into a and b.
        EXPECT_EQ(text->m_text, "a\r\nb\r\n");
        CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
        ASSERT_NE(project, nullptr);
        // The project made for the file takes its name without the extension, while the text
        // window keeps the full notes.txt.
        EXPECT_EQ(project->GetTitle(), "notes");
        EXPECT_EQ(project->FindTextWindowByTitle("notes.txt"), text);
        EXPECT_EQ(project->m_location, notes);

        ui.Clear();
        // Answers are queued in the order of the questions, first the message, then the chooser.
        // That makes the chooser record 1 in the check below, since the ui was just cleared.
        ui.Answer(MsgAnswer::Ok).AnswerFile(temp.Path("notes.z9p"));
        ASSERT_TRUE(project->DoSave({}, true));
        // The offered name is the project title, notes, with the project extension added.
        EXPECT_EQ(ui.Records()[1].file.fileName, "notes.z9p");
        EXPECT_EQ(project->GetTitle(), "notes.z9p");
        ui.Answer(MsgAnswer::Ok).AnswerFile(temp.Path("bench.z9w"));
        app->OnSaveWorkspace();
        EXPECT_TRUE(ui.Problems().empty()) << ui.Problems().front();
        // The first application shuts down before the second starts, so whatever the second finds
        // came from the saved files.
        app->ExitInstance();
    }
    auto app = Start();
    ASSERT_NE(app->OpenDocumentFile(temp.Path("bench.z9w")), nullptr);
    // Found by its title without the extension the save gave it.
    CCircuitProject* project = app->m_pWorkspace->FindProjectByTitle("notes");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject(), project);
    ASSERT_EQ(project->m_texts.size(), 1u);
    auto* text = dynamic_cast<CTextDoc*>(project->m_texts.docs[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPathName(), notes);
    // Reading the workspace has to restore the link from the text back to its project, not just
    // the list of texts.
    EXPECT_EQ(text->m_pProject, project);
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, AProjectOnTheCommandLineIsOpenedAndNoCircuitMade) {
    const std::string notes = temp.Write("n.txt", "x");
    {
        // The project file is written without an application; the block ends before the one under
        // test starts.
        CCircuitProject p;
        p.SetTitle("Cmd");
        CTextDoc doc;
        doc.SetPathName(notes, false);
        p.AddTextWindow(&doc);
        // The name is in capitals on purpose: the extension has to be recognised whatever its
        // case.
        ASSERT_TRUE(p.OnSaveDocument(temp.Path("CMD.Z9P")));
        // doc is declared after p and so destroyed before it; without this the project would
        // briefly point to a dead document.
        p.RemoveTextWindow(&doc);
    }
    auto app = Start(temp.Path("CMD.Z9P"));
    // One project, the one named, shows that the start added no new circuit beside it.
    ASSERT_EQ(app->m_pWorkspace->GetProjects().size(), 1u);
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject()->GetPathName(), temp.Path("CMD.Z9P"));
    EXPECT_EQ(app->GetDocManager()->GetOpenDocumentCount(), 1);  // the text window
    app->ExitInstance();
}

// A results file on the command line, its name in capitals, opens through
// the results reader (not as a circuit) in a project of its own.
TEST_F(FrontEndAppTest, AResultsFileOnTheCommandLineOpensInAProjectOfItsOwn) {
    const std::string path = temp.Path("RUN.ZSR");
    {
        auto* tran = new CTranSweep;
        tran->CreateDefaultValues();
        Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, tran, nullptr));
        // Four samples, one per millisecond from 0 to 3 ms, with v(out) at 0, 0.5, 1 and 1.5.
        for (int32_t i = 0; i < 4; ++i) {
            r->SetIndexSignalValue("time", i * 1e-3, i);
            r->SetSignalValue("v(out)", 0.5 * i, i, 0);
        }
        r->AttachIndexVector();
        // This test hands the document no result directly. PendingResult, set before the document
        // is built, is what links r to the file saved below, so r has to live until then.
        PendingResult = LiveLink<CSimulationResult>(r.Get());
        CSimResParent doc;
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    auto app = Start(path);
    // Just the message of the start: reading the results file reported no problem.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoDatabase});
    CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetTitle(), "RUN");
    ASSERT_EQ(project->m_results.size(), 1u);
    auto* results = dynamic_cast<CSimResParent*>(project->m_results.docs[0]);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetPathName(), path);
    ASSERT_NE(results->GetResult(), nullptr);
    TSignal* out = results->GetResult()->FindSignal("v(out)");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 4);
    // The last sample, 0.5 times 3. The value is exact in binary, so a plain comparison is enough.
    EXPECT_EQ(out->GetReal(3), 1.5);
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, AutosavedCircuitsAreOfferedAndRecovered) {
    // Two dots in the name, to check where the extension is cut when the circuit gets its name
    // back.
    const std::string autosave = temp.Path("my.amp.ck~");
    {
        CCktDoc doc;
        Archive ar;
        doc.Serialize(ar);
        ar.WriteFile(autosave);
    }
    Profile p = Profile::Application();
    // In the Autosave section the path is the key, so each autosaved circuit has an entry of its
    // own.
    p.WriteProfileString("Autosave", autosave, "1");
    // An entry whose file is never written.
    p.WriteProfileString("Autosave", temp.Path("gone.ck~"), "1");
    // Started by hand instead of through Start because this run asks one question more: the
    // chooser is cancelled, then the restore is answered with yes.
    auto app = std::make_unique<Z9FrontEndApp>();
    ui.CancelFile();
    ui.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(app->InitInstance());
    // One question: the entry whose file is gone is skipped.
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[1],
              "V9 Ivova was terminated abnormally last time.  The following circuit, " + autosave +
                  ", was automatically saved during your last session.  Would you like to restore "
                  "it?");
    const std::vector<CDocument*> docs = app->GetDocManager()->GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* circuit = dynamic_cast<CCktDoc*>(docs[0]);
    ASSERT_NE(circuit, nullptr);
    // The dot of the name's extension, not the first dot, is where it is cut.
    EXPECT_EQ(circuit->GetPathName(), temp.Path("my.amp.ckt"));
    EXPECT_EQ(circuit->GetTitle(), "my.amp.ckt (recovered)");
    // Recovered work is not in its own file yet, so the circuit has to count as changed.
    EXPECT_TRUE(circuit->IsModified());
    // The copy and its entry stay until the circuit is saved or closed.
    EXPECT_TRUE(std::filesystem::exists(autosave));
    // The entry of the missing file is gone as well, which leaves the recovered one alone in the
    // section.
    EXPECT_EQ(p.GetProfileEntries("Autosave"), std::vector<std::string>{autosave});
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, CircuitSaveDialogOffersTheOlderVersions) {
    auto app = Start();
    // The prompt changes the two global file versions. The scope object holds them for this test,
    // so the last row's choice does not reach the tests after it.
    FileVersionScope keep(kFileVersionCurrent, kFileVersionCurrent);
    // The chosen filter decides the version: for template 708, filter 1 keeps 156, filter 2 gives
    // 128 and filter 3 gives 80. Template 707 does not offer the two older forms.
    const struct {
        int tmpl;
        int filter;
        uint16_t version;
        bool olderOffered;
    } cases[] = {
        {708, 2, 128, true}, {708, 3, 80, true}, {708, 1, 156, true}, {707, 1, 156, false}};
    for (const auto& c : cases) {
        // Both are set back for each row, since the row before may have left an older version in
        // them.
        FileVersionWritten = FileVersionRead = kFileVersionCurrent;
        ui.Clear();
        ui.AnswerFile(temp.Path("x.ckt"), c.filter);
        // The offered name is cut at the semicolon, so amp;x is proposed as amp.
        std::string name = "amp;x";
        ASSERT_TRUE(
            app->GetDocManager()->DoPromptFileName(name, {}, 0, false, app->Template(c.tmpl)));
        EXPECT_EQ(FileVersionWritten, c.version);
        EXPECT_EQ(FileVersionRead, c.version);
        const FileChooserRequest& asked = ui.Records()[0].file;
        EXPECT_EQ(asked.fileName, "amp");
        // Compares found with expected, so the row for 707 checks that the older entries are
        // absent.
        EXPECT_EQ(
            asked.filter.find("Z9 Circuit v4.0 (*.ckt)|*.ckt|Z9 Circuit v2000 (*.ckt)|*.ckt|") !=
                std::string::npos,
            c.olderOffered);
    }
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, OpeningByPath) {
    auto app = Start();
    // Two files whose names differ in case alone, which needs a file system that tells them apart.
    const std::string text = temp.Write("Amp.txt", "x");
    temp.Write("amp.txt", "y");
    // The quotes around the path, as a shell or a command line may leave them, are not part of the
    // name.
    CDocument* first = app->OpenDocumentFile("\"" + text + "\"");
    ASSERT_NE(first, nullptr);
    // 739 is the template that text files open with, here picked by the .txt extension.
    EXPECT_EQ(first->GetDocTemplate()->GetResourceId(), 739);
    // The same file again activates the open one; another case is another file.
    EXPECT_EQ(app->OpenDocumentFile(text), first);
    CDocument* other = app->OpenDocumentFile(temp.Path("amp.txt"));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // Project titles ignore case: the second gets a unique one.
    EXPECT_EQ(app->m_pWorkspace->GetActiveProject()->GetTitle(), "amp_1");
    EXPECT_NE(app->m_pWorkspace->FindProjectByTitle("Amp"), nullptr);
    app->ExitInstance();
}

TEST_F(FrontEndAppTest, OlderAndCompoundCircuitFilesGetTheirSecondRead) {
    // Writes a file that holds a circuit header of the given version and nothing after it.
    const auto header = [&](const std::string& name, uint16_t version) {
        Archive ar;
        WriteCircuitHeader(ar, version);
        ar.WriteFile(temp.Path(name));
        return temp.Path(name);
    };
    // Eight lead bytes and 504 zeros make 512 bytes: enough to be taken for a compound file, but
    // with no circuit to read. The explicit length 8 fixes how many lead bytes are copied.
    const std::string compound = temp.Write(
        "stored.ckt", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
    const std::string garbage = temp.Write("garbage.ckt", "not a circuit at all");
    const std::string old = header("old.ckt", 12);
    // A version-16 circuit in the document stream of a compound file.
    const std::string stored = temp.Path("stored16.ckt");
    {
        CCktDoc circuit;
        // Both versions are 16 while the circuit is serialized, so the bytes stored in the stream
        // are in that older form.
        FileVersionScope versions(16, 16);
        Archive ar;
        ASSERT_TRUE(circuit.SerializeCircuit(ar));
        ASSERT_TRUE(WriteCompoundFile(stored, {{"Contents", ar.Bytes()}}));
    }
    // what labels a failed check. The flag and member columns choose how the file is opened, and
    // the messages are listed in the order they must appear.
    const struct {
        const char* what;
        std::string path;
        bool importFlag;
        bool member;
        std::vector<std::string> messages;
        bool opened;
    } cases[] = {
        // The first read stops at the header; the second needs structured
        // storage.
        {"version 12", old, false, false, {"Failed to open document."}, false},
        {"version 12 as a member", old, false, true, {"Failed to open document."}, false},
        // An import command reads the older form itself: no second read.
        {"version 12 imported", old, true, false, {}, true},
        {"compound file",
         compound,
         false,
         false,
         {"Problem opening circuit.\n" + compound, "Failed to open document."},
         false},
        {"version 16 in a compound file", stored, false, false, {}, true},
        // Any other unreadable file is told about once.
        {"unreadable", garbage, false, false, {"Problem opening circuit.\n" + garbage}, false},
        {"unreadable member",
         garbage,
         false,
         true,
         {"Problem opening circuit.\n" + garbage},
         false},
    };
    // A fresh application for each row, so the counts of documents and projects at the end start
    // from zero.
    for (const auto& c : cases) {
        auto app = Start();
        ui.Clear();
        // Global, and reading an older file may have changed it in the row before.
        FileVersionRead = kFileVersionCurrent;
        app->m_bImportV11 = c.importFlag;
        CDocument* doc = c.member ? app->OpenMemberDocument(c.path) : app->OpenDocumentFile(c.path);
        EXPECT_EQ(doc != nullptr, c.opened) << c.what;
        EXPECT_EQ(ui.Texts(), c.messages) << c.what;
        // The second read of a compound file turns this flag on for itself; it must be off again
        // whether that read worked or not.
        EXPECT_FALSE(app->m_bCompoundFileOpen) << c.what;
        EXPECT_EQ(app->GetDocManager()->GetOpenDocumentCount(), c.opened ? 1 : 0) << c.what;
        // A failed open must leave no empty project behind.
        EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), c.opened ? 1u : 0u) << c.what;
        app->ExitInstance();
    }
}

TEST_F(FrontEndAppTest, OpenTextFileJoinsTheSelectedProject) {
    auto app = Start();
    auto* first = dynamic_cast<CTextDoc*>(app->OpenDocumentFile(temp.Write("bench.txt", "a")));
    ASSERT_NE(first, nullptr);
    CCircuitProject* bench = first->m_pProject;
    ASSERT_NE(bench, nullptr);
    const std::string second = temp.Write("second.txt", "b");
    // The tree's selection decides: the selected project takes the text, a name that matches no
    // project leaves the text without one, and a cancelled chooser opens nothing.
    const struct {
        const char* selected;
        bool cancel;
        bool joins;
    } cases[] = {{"bench", false, true}, {"elsewhere", false, false}, {"bench", true, false}};
    for (const auto& c : cases) {
        ui.Clear();
        app->m_strSelProject = c.selected;
        if (c.cancel)
            ui.CancelFile();
        else
            ui.AnswerFile(second);
        // Counted before each command, because the windows opened by earlier rows stay open.
        const int before = app->GetDocManager()->GetOpenDocumentCount();
        const size_t members = bench->m_texts.size();
        app->RouteCommand(ID_OPEN_TEXT_FILE);
        ASSERT_EQ(ui.Records().size(), 1u) << c.selected;
        EXPECT_EQ(ui.Records()[0].file.filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*||");
        EXPECT_EQ(app->GetDocManager()->GetOpenDocumentCount(), before + (c.cancel ? 0 : 1));
        EXPECT_EQ(bench->m_texts.size(), members + (c.joins ? 1 : 0)) << c.selected;
    }
    // A file that is open already gets a second window of its own.
    EXPECT_EQ(app->GetDocManager()->GetOpenDocumentCount(), 3);
    // The text opened under the unknown name got no project of its own, so bench is still the only
    // one.
    EXPECT_EQ(app->m_pWorkspace->GetProjects().size(), 1u);
    app->ExitInstance();
}

// The start registers the program's file types and its desktop entry under XDG_DATA_HOME, here the
// share folder of the test.
TEST_F(FrontEndAppTest, DesktopRegistration) {
    auto app = Start();
    const std::filesystem::path share = temp.Dir() / "share";
    const std::string mime = ReadBytes((share / "mime/packages/z9workbench.xml").string());
    EXPECT_NE(mime.find("<glob pattern=\"*.ckt\"/>"), std::string::npos);
    // Plain text files are not claimed, so they stay with the user's own editor.
    EXPECT_EQ(mime.find("*.txt"), std::string::npos);
    const std::string desktop = (share / "applications/z9workbench.desktop").string();
    // In a desktop entry %f is replaced by the path of the file to open; without it a double click
    // would start the program with no file.
    EXPECT_NE(ReadBytes(desktop).find("%f"), std::string::npos);
    // The shell finds out whether the tool is installed; without it globs2 is not built and the
    // checks are skipped.
    if (std::system("command -v update-mime-database >/dev/null 2>&1") == 0) {
        // The tool builds globs2 from the package file. Its lines are weight, type and pattern
        // with colons between, so the search text leaves the weight out.
        const std::string globs = ReadBytes((share / "mime/globs2").string());
        EXPECT_NE(globs.find("application/x-benchtop-document:*.ckt"), std::string::npos);
        EXPECT_EQ(globs.find("*.txt"), std::string::npos);
    }
    // Also run only where the tool exists; an exit status of 0 means the entry follows the format.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("desktop-file-validate '" + desktop + "'").c_str()), 0);
    app->ExitInstance();
}

}  // namespace
