/*
 * Exercises how a document template picks, opens, numbers, saves and closes documents, using a
 * one-line note document in place of a real one. The fixture registers one template with an
 * application and points its files and configuration at a temporary folder, so a test opens
 * through the application or straight through the template. A scripted UI stands in for message
 * boxes and file choosers: a test queues an answer first, makes the call, then compares the
 * recorded texts or requests. Tests that need windows install a frame maker or build fake frames,
 * which write their calls to a log owned by the test.
 */
#include "platform/DocTemplate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/DocManager.h"
#include "platform/Document.h"
#include "platform/ScriptedUi.h"
#include "platform/View.h"

namespace fs = std::filesystem;

// A document holding one line of text, stored as an archive string. A
// line ending in "..." stands for a file read only in part.
class CNoteDoc : public CDocument {
    Z9_DECLARE_SERIAL(CNoteDoc)

public:
    std::string text;
    int contentsDeleted = 0;
    // One method serves both directions, so what is written and what is read must stay the same
    // single string. Reading assigns the flag on each load, so a complete file also resets it.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteString(text);
        } else {
            text = ar.ReadString();
            m_bReadInPart = text.ends_with("...");
        }
    }
    void DeleteContents() override {
        ++contentsDeleted;
        text.clear();
    }
};
// The class is registered under its name, which is how a template given the string "CNoteDoc" can
// create one; a name without a record makes the open fail, as a later test shows.
Z9_IMPLEMENT_SERIAL(CNoteDoc, CDocument, ClassRecord::kVersionable | 1)

namespace {

class FakeView : public CView {
public:
    const char* ClassName() const override { return "CNoteView"; }
    void OnInitialUpdate() override { ++initialUpdates; }
    int initialUpdates = 0;
};

// A frame with one view; DestroyFrame deletes both, as the UI's would.
class FakeFrame : public CFrameWnd {
public:
    // The frame keeps a reference to the log, so the log must outlive it. The view learns its
    // frame here, which lets a test walk from document to view to frame.
    explicit FakeFrame(CDocument& doc, std::vector<std::string>& log) : m_log(log) {
        view = std::make_unique<FakeView>();
        view->SetParentFrame(this);
        view->AttachDocument(&doc);
    }
    void ActivateFrame(int show) override { m_log.push_back("activate " + std::to_string(show)); }
    CView* GetActiveView() const override { return view.get(); }
    void PostClose() override { m_log.push_back("post close"); }
    bool SendClose() override { return true; }
    // The log entry comes before the delete because m_log is a member and is gone afterwards. The
    // frame has to be allocated with new, and callers must not touch it or its view once this
    // returns.
    void DestroyFrame() override {
        m_log.push_back("destroy");
        delete this;
    }
    std::unique_ptr<FakeView> view;

private:
    std::vector<std::string>& m_log;
};

// Fields are separated by newlines and found by position. The leading newline makes the first one,
// the window title, empty; seven fields follow from the six newlines, so a later index finds
// nothing.
const char* kNoteString =
    "\nNote\nNote\nNotes (*.nte;*.txt)\n.nte;.txt\nNote.Document\nNote Document";

class DocTemplateTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. The
    // application is a member and so already constructed here; the variable is set before the
    // profile settings are loaded.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("z9_doctmpl_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        setenv("Z9_CONFIG_DIR", dir.c_str(), 1);
        app.LoadStdProfileSettings(4);
        app.GetDocManager()->AddDocTemplate(
            notes = new CDocTemplate(1, kNoteString, "CNoteDoc", "CNoteView"));
    }
    // Documents are closed while the folder still exists, and the folder is removed because the
    // next test in this process uses the same name.
    void TearDown() override {
        app.GetDocManager()->CloseAllDocuments();
        fs::remove_all(dir);
        unsetenv("Z9_CONFIG_DIR");
    }
    // Writes through the same archive call that CNoteDoc reads with, so the result is a valid
    // note. An existing file of that name is replaced, which lets a loop start each round from
    // known contents.
    std::string Write(const std::string& name, const std::string& text) {
        Archive ar;
        ar.WriteString(text);
        const std::string path = (dir / name).string();
        ar.WriteFile(path);
        return path;
    }
    fs::path dir;
    // Declared before the application, so it is constructed first and destroyed last.
    ScriptedUi ui;
    CApplication app;
    CDocTemplate* notes = nullptr;
};

// A field past the end of the string reads as empty, as does any field of an empty string. The
// lettered string checks the position of the last index: "I" is its ninth field.
TEST_F(DocTemplateTest, DocumentStringFields) {
    const struct {
        const char* docString;
        CDocTemplate::DocStringIndex index;
        const char* expected;
    } cases[] = {
        {kNoteString, CDocTemplate::windowTitle, ""},
        {kNoteString, CDocTemplate::docName, "Note"},
        {kNoteString, CDocTemplate::filterName, "Notes (*.nte;*.txt)"},
        {kNoteString, CDocTemplate::filterExt, ".nte;.txt"},
        {kNoteString, CDocTemplate::regFileTypeName, "Note Document"},
        {kNoteString, CDocTemplate::fileTypeCode, ""},
        {"A\nB\nC\nD\nE\nF\nG\nH\nI", CDocTemplate::fileTypeDescription, "I"},
        {"", CDocTemplate::docName, ""},
    };
    for (const auto& c : cases) {
        CDocTemplate t(1, c.docString, "CNoteDoc", "");
        EXPECT_EQ(t.GetDocString(c.index), c.expected) << c.docString << " field " << c.index;
    }
    // Each extension gains a star, so ".nte;.txt" becomes "*.nte;*.txt"; with an empty extension
    // field there is no pattern at all. Splitting drops the empty pieces between and after
    // semicolons.
    EXPECT_EQ(notes->GetFilterPatterns(), "*.nte;*.txt");
    CDocTemplate noFilter(2, "\nLog\nLog\n\n\nX.Document", "CNoteDoc", "");
    EXPECT_EQ(noFilter.GetFilterPatterns(), "");
    EXPECT_EQ(SplitExtensions(".a;;.b;"), (std::vector<std::string>{".a", ".b"}));
}

TEST_F(DocTemplateTest, MatchingRanksOpenAboveNativeAboveForeign) {
    const std::string path = Write("one.nte", "x");
    CDocument* doc = app.OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // The folder "sub" does not exist, so paths have to compare equal without it. File names
    // differ by letter case but extensions do not: "two.TXT" still fits ".txt". A file called just
    // "nte" has no extension and ranks as foreign.
    const struct {
        std::string path;
        CDocTemplate::Confidence expected;
    } cases[] = {
        {path, CDocTemplate::yesAlreadyOpen},
        {(dir / "sub" / ".." / "one.nte").string(), CDocTemplate::yesAlreadyOpen},
        // Letter case makes another file here.
        {(dir / "ONE.nte").string(), CDocTemplate::yesAttemptNative},
        {(dir / "two.TXT").string(), CDocTemplate::yesAttemptNative},
        {(dir / "two.ckt").string(), CDocTemplate::yesAttemptForeign},
        {(dir / "nte").string(), CDocTemplate::yesAttemptForeign},
    };
    for (const auto& c : cases) {
        CDocument* match = nullptr;
        EXPECT_EQ(notes->MatchDocType(c.path, match), c.expected) << c.path;
        EXPECT_EQ(match, c.expected == CDocTemplate::yesAlreadyOpen ? doc : nullptr);
    }
    // This template has no extensions and did not open the document, so the same path that is
    // already open in the other template ranks as foreign here.
    CDocTemplate empty(3, "\nX\nX\nX\n", "CNoteDoc", "");
    CDocument* match = nullptr;
    EXPECT_EQ(empty.MatchDocType(path, match), CDocTemplate::yesAttemptForeign);
}

TEST_F(DocTemplateTest, OpenReadsTitlesAndReusesTheOpenDocument) {
    const std::string path = Write("memo.nte", "hello");
    auto* doc = dynamic_cast<CNoteDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->text, "hello");
    EXPECT_EQ(doc->GetTitle(), "memo.nte");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(doc->IsModified());
    // A different spelling of the same path must return the same object, not a second document
    // reading the file again.
    EXPECT_EQ(app.OpenDocumentFile((dir / "." / "memo.nte").string()), doc);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    EXPECT_TRUE(ui.Texts().empty());
}

// What was read of a file read only in part is no copy of the file: it
// opens untitled, as a new document, the file stays off the recent list,
// and the next open of the file reads it again.
TEST_F(DocTemplateTest, AFileReadInPartOpensUntitled) {
    const std::string path = Write("cut.nte", "the start...");
    auto* first = dynamic_cast<CNoteDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "the start...");
    EXPECT_EQ(first->GetTitle(), "Note1");
    EXPECT_EQ(first->GetPathName(), "");
    // The flag is cleared once the open has dealt with it, so the document goes on as an ordinary
    // untitled one.
    EXPECT_FALSE(first->m_bReadInPart);
    auto* second = dynamic_cast<CNoteDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetTitle(), "Note2");
    EXPECT_TRUE(app.GetRecentFileList()->GetFiles().empty());
    // Numbered on with the new documents.
    CDocument* fresh = notes->OpenDocumentFile({});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetTitle(), "Note3");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DocTemplateTest, FailuresAreReportedAndLeaveNoDocument) {
    // The temporary stream closes at the end of the statement, so the byte is on disk before the
    // open. The file exists but does not hold a readable note, unlike the missing one.
    std::ofstream(dir / "bad.nte") << "\xff";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {(dir / "gone.nte").string(), (dir / "gone.nte").string() + " was not found."},
        {(dir / "bad.nte").string(), "Unexpected file format."},
    };
    for (const auto& c : cases) {
        ui.Clear();
        EXPECT_EQ(app.OpenDocumentFile(c.path), nullptr);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 0);

    // This application is given no template, so the open ends with the general message although
    // the file is missing too.
    CApplication bare;
    ui.Clear();
    EXPECT_EQ(bare.OpenDocumentFile(cases[0].path), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Failed to open document."});
}

TEST_F(DocTemplateTest, UnknownClassOrFailedFrameCannotCreate) {
    CDocTemplate unknown(4, kNoteString, "CNoSuchDoc", "");
    EXPECT_EQ(unknown.OpenDocumentFile({}), nullptr);
    // The maker receives a document that already exists, so a null frame must also undo that
    // document; the empty list below checks this.
    notes->SetFrameMaker([](CDocTemplate&, CDocument&) { return nullptr; });
    EXPECT_EQ(notes->OpenDocumentFile({}), nullptr);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Failed to create empty document.",
                                                    "Failed to create empty document."}));
    EXPECT_TRUE(notes->GetDocuments().empty());
}

TEST_F(DocTemplateTest, NewDocumentsAreNumberedAndShownInTheirFrames) {
    std::vector<std::string> log;
    // The log is gone by the time TearDown runs, so both frames are destroyed within the test
    // body.
    notes->SetFrameMaker([&](CDocTemplate&, CDocument& doc) { return new FakeFrame(doc, log); });
    CDocument* first = notes->OpenDocumentFile({});
    // Passing false makes the document embedded and activates its frame with 0 instead of -1; it
    // still takes the next number.
    CDocument* second = notes->OpenDocumentFile({}, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), "Note1");
    EXPECT_EQ(second->GetTitle(), "Note2");
    EXPECT_FALSE(first->m_bEmbedded);
    EXPECT_TRUE(second->m_bEmbedded);
    EXPECT_EQ(static_cast<FakeView*>(first->GetFirstView())->initialUpdates, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"activate -1", "activate 0"}));

    // Closing the document takes its frame; the document itself is gone.
    log.clear();
    first->OnCloseDocument();
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});
    EXPECT_EQ(notes->GetDocuments(), std::vector<CDocument*>{second});

    // The window closed by the user ends its document too.
    second->GetFirstView()->GetParentFrame()->DestroyFrame();
    EXPECT_TRUE(notes->GetDocuments().empty());
}

TEST_F(DocTemplateTest, SaveQuestionAnswers) {
    const struct {
        MsgAnswer answer;
        bool result;
        bool saved;
    } cases[] = {
        {MsgAnswer::Yes, true, true},
        {MsgAnswer::No, true, false},
        {MsgAnswer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        // The first round leaves "new" in the file, so it is rewritten each time. Closing at the
        // end of the round makes the next open read the file rather than find the open document.
        const std::string path = Write("q.nte", "old");
        auto* doc = static_cast<CNoteDoc*>(app.OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        doc->text = "new";
        doc->SetModifiedFlag();
        ui.Clear();
        ui.Answer(c.answer);
        EXPECT_EQ(doc->SaveModified(), c.result);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save changes to " + path + "?"});
        // Reads the file afresh, since the document holds "new" whatever the answer was.
        Archive ar(Archive::ReadFile(path));
        EXPECT_EQ(ar.ReadString(), c.saved ? "new" : "old");
        doc->OnCloseDocument();
    }
}

// A prompt that proposes nothing starts where the user last chose a file;
// one that proposes a name keeps it.
TEST_F(DocTemplateTest, AnEmptyPromptStartsInTheFolderOfTheLastChoice) {
    CDocManager& manager = *app.GetDocManager();
    std::string chosen;
    ui.CancelFile();
    EXPECT_FALSE(manager.DoPromptFileName(chosen, {}, 0, true, notes));
    EXPECT_EQ(ui.Records().back().file.fileName, "") << "nothing chosen yet";
    const std::string target = (dir / "kept" / "a.nte").string();
    ui.AnswerFile(target);
    ASSERT_TRUE(manager.DoPromptFileName(chosen, {}, 0, true, notes));
    EXPECT_EQ(chosen, target);
    // The string is both the proposal and the result, so the earlier choice must be cleared or it
    // would be proposed again.
    chosen.clear();
    ui.CancelFile();
    EXPECT_FALSE(manager.DoPromptFileName(chosen, {}, 0, true, notes));
    EXPECT_EQ(ui.Records().back().file.fileName, (dir / "kept").string() + "/");
    chosen = "b.nte";
    ui.CancelFile();
    EXPECT_FALSE(manager.DoPromptFileName(chosen, {}, 0, false, notes));
    EXPECT_EQ(ui.Records().back().file.fileName, "b.nte");
}

TEST_F(DocTemplateTest, SaveAsPromptsWithTheTemplateFilterAndTakesThePath) {
    CDocument* doc = notes->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    const std::string target = (dir / "saved.nte").string();
    ui.AnswerFile(target);
    EXPECT_TRUE(doc->DoFileSave());
    ASSERT_EQ(ui.Records().size(), 1u);
    // The proposed name is the title plus the first extension, "Note1" and ".nte", while the
    // default extension goes without its dot.
    const FileChooserRequest& asked = ui.Records()[0].file;
    EXPECT_EQ(asked.fileName, "Note1.nte");
    EXPECT_EQ(asked.filter, "Notes (*.nte;*.txt)|*.nte;*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExt, "nte");
    EXPECT_EQ(doc->GetPathName(), target);
    EXPECT_EQ(doc->GetTitle(), "saved.nte");
    EXPECT_EQ(app.GetRecentFileList()->GetFiles(), std::vector<std::string>{target});
}

TEST_F(DocTemplateTest, AFailedSaveKeepsTheEarlierFile) {
    const std::string path = Write("keep.nte", "kept");
    auto* doc = static_cast<CNoteDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    // A save into a folder that does not exist fails, and says where and
    // why.
    const std::string missing = (dir / "missing" / "x.nte").string();
    ui.AnswerFile(missing);
    // An empty name makes the save ask for one even though the document has a path. It stays
    // modified after the failure, so the change still counts as unsaved.
    EXPECT_FALSE(doc->DoSave({}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Failed to save document.\n" + missing +
                                                   ": No such file or directory"});
}

// A command given in a view's own window (its right-button menu) goes
// through that view's frame, whichever document window is active; the
// application's route goes through the active one.
TEST_F(DocTemplateTest, AViewsOwnRouteGoesThroughItsOwnFrame) {
    class MainFrame : public CFrameWnd {
    public:
        void ActivateFrame(int) override {}
        // Dereferences the active frame, so that must be set before the main window is asked for
        // its view.
        CView* GetActiveView() const override { return active->GetActiveView(); }
        CFrameWnd* GetActiveFrame() override { return active; }
        void PostClose() override {}
        bool SendClose() override { return true; }
        void DestroyFrame() override {}
        CFrameWnd* active = nullptr;
    };
    std::vector<std::string> log;
    CNoteDoc first, second;
    FakeFrame* firstFrame = new FakeFrame(first, log);
    FakeFrame* secondFrame = new FakeFrame(second, log);
    MainFrame main;
    // The first frame is active while the route is asked for the second's view, so a route through
    // the active frame would fail the comparison.
    main.active = firstFrame;
    app.SetMainWnd(&main);
    const std::array<CCmdTarget*, 5> own = ViewCommandRoute(*secondFrame->view);
    EXPECT_EQ(own, (std::array<CCmdTarget*, 5>{secondFrame->view.get(), &second, secondFrame, &main,
                                               &app}));
    // A view shown in the main window itself has no frame of its own.
    FakeView inMain;
    // No document is attached, hence the null second slot; the frame slot is null too, so the main
    // window appears once.
    inMain.SetParentFrame(&main);
    EXPECT_EQ(ViewCommandRoute(inMain),
              (std::array<CCmdTarget*, 5>{&inMain, nullptr, nullptr, &main, &app}));
    // The application outlives this local window, so the pointer is taken back first. The frames
    // then go while their documents and log still exist.
    app.SetMainWnd(nullptr);
    firstFrame->DestroyFrame();
    secondFrame->DestroyFrame();
}

}  // namespace
