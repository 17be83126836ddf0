// A circuit's autosave file as a user meets it: written beside the circuit
// while it is changed, gone with its entry once the circuit is saved or
// closed, kept with its entry through a save that did not happen, and
// offered at the next start only when the program never closed (a crash,
// a kill).
#include <fstream>

#include "RoadSupport.h"
#include "app/ui/Workbench.h"
#include "behaviors/PrimitiveBehavior.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

class AutosaveRoad : public RoadTest {
protected:
    // The schematic's autosave timer moves only when a road says so.
    ManualTimers timers;
    ScopedTimersInstall timersInstalled{timers};
    std::unique_ptr<Workbench> workbench;
    CMainFrame* frame = nullptr;

    // A road that stopped halfway still ends its program while the test's
    // settings folder is the one in use.
    void TearDown() override {
        frame = nullptr;
        workbench.reset();
        RoadTest::TearDown();
    }

    void Start() {
        workbench = std::make_unique<Workbench>();
        ASSERT_TRUE(workbench->Start({}));
        frame = workbench->Frame();
        frame->resize(1280, 900);
        frame->show();
        Settle();
    }
    // File > Exit, and the program ends as its main function ends it.
    void Exit() {
        CommandAction(*frame, ID_APP_EXIT)->trigger();
        Settle();
        frame = nullptr;
        workbench.reset();
    }
    // What a kill leaves: the program's state is gone without a close of
    // any window, and the files on disk stay as they were at that moment.
    void Kill(const std::vector<std::string>& files) {
        const fs::path profile = Profile::Application().Path();
        std::vector<std::pair<std::string, std::string>> disk;
        for (const std::string& file : files) disk.emplace_back(file, ReadBytes(file));
        disk.emplace_back(profile.string(), ReadBytes(profile.string()));
        ui.Answer(MsgAnswer::No);
        Exit();
        for (const auto& [file, bytes] : disk) std::ofstream(file, std::ios::binary) << bytes;
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void Activate(CktViewWidget* widget) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == widget) frame->MdiArea()->setActiveSubWindow(window);
        Settle();
    }
    void Command(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_TRUE(action != nullptr && action->isEnabled()) << id;
        action->trigger();
        Settle();
    }

    // A copy of the example opened with File > Open.
    CktViewWidget* Open(const std::string& example, const std::string& name) {
        const std::string path = work.Path(name);
        fs::copy_file(Z9_SOURCE_DIR "/data/examples/" + example, path,
                      fs::copy_options::overwrite_existing);
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        Settle();
        for (CktViewWidget* widget : Windows<CktViewWidget>(*frame))
            if (widget->View().GetDocument()->GetPathName() == path) return widget;
        ADD_FAILURE() << "not opened: " << path << DescribeWindows(*frame);
        return nullptr;
    }
    // The circuit's window closed with its close button: No to saving its
    // changes, when asked, and Yes to closing the rest of its project (the
    // example's graph windows; the circuit File New made at the start
    // stays). False when the window stayed.
    bool Close(CktViewWidget* widget) {
        const QPointer<CktViewWidget> window(widget);
        if (widget->View().GetDocument()->IsModified()) ui.Answer(MsgAnswer::No);
        ui.Answer(MsgAnswer::Yes);
        for (QMdiSubWindow* shown : frame->MdiArea()->subWindowList())
            if (shown->widget() == widget) shown->close();
        Settle();
        return window.isNull();
    }
    // R1 of the circuit in the window changed through its dialog.
    void Edit(CktViewWidget* widget, const QString& resistance) {
        Activate(widget);
        Schematic sheet(*widget);
        CPart* r1 = sheet.PartNamed("R1");
        ASSERT_NE(r1, nullptr);
        UserHands(*frame, sheet).SetResistance(*r1, ui, resistance);
        ASSERT_TRUE(sheet.Doc().IsModified());
    }
    // The autosave period passes with the circuit's window active, and the
    // idle pass that follows a timer (the program's own timers wake it; the
    // road's clock does not) starts the write of its copy, which the window
    // goes on while it runs; the road waits for the copy.
    std::string Autosave(CktViewWidget* widget) {
        Activate(widget);
        CCktDoc& doc = *widget->View().GetDocument();
        timers.Advance(600000);
        EXPECT_TRUE(doc.m_autosaveDue);
        Idle::RunOnce(0);
        Settle();
        EXPECT_TRUE(PumpUntil([&] { return !doc.IsAutosaveWriting(); }));
        doc.FinishAutosave();
        EXPECT_TRUE(fs::exists(doc.m_autosavePath)) << doc.m_autosavePath;
        return doc.m_autosavePath;
    }

    static std::vector<std::string> Listed() {
        return Profile::Application().GetProfileEntries("Autosave");
    }
    // Every autosave copy in the working folder.
    std::vector<std::string> Copies() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(work.Dir() / "work"))
            if (entry.path().string().back() == '~') found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

using Strings = std::vector<std::string>;

// Each way a changed and autosaved circuit can leave its changes: a save
// that writes the circuit takes the copy and its entry with it; a save
// that wrote nothing keeps both. Closing the window, answering No to
// saving the changes, then takes both as well.
TEST_F(AutosaveRoad, ASaveTakesTheCopyWithItsEntryAndANoSaveKeepsBoth) {
    Start();
    const std::string copy = work.Path("rc-lowpass.ck~");
    struct Way {
        const char* name;
        std::function<void(CktViewWidget*)> act;
        bool saved;
    };
    const std::vector<Way> ways = {
        {"File > Save", [&](CktViewWidget*) { Command(ID_FILE_SAVE); }, true},
        {"Save As a new name",
         [&](CktViewWidget*) {
             ui.AnswerFile(work.Path("renamed.ckt"));
             Command(ID_FILE_SAVE_AS);
             EXPECT_TRUE(fs::exists(work.Path("renamed.ckt")));
         },
         true},
        {"Save As onto the copy's own name: the user's file now",
         [&](CktViewWidget* widget) {
             ui.AnswerFile(copy);
             Command(ID_FILE_SAVE_AS);
             EXPECT_EQ(widget->View().GetDocument()->GetPathName(), copy);
         },
         true},
        {"Save As cancelled",
         [&](CktViewWidget*) {
             ui.CancelFile();
             Command(ID_FILE_SAVE_AS);
         },
         false},
        {"Save As into a folder that is not there",
         [&](CktViewWidget*) {
             ui.AnswerFile(work.Path("no-such-folder") + "/rc-lowpass.ckt");
             ui.Answer(MsgAnswer::Ok);
             Command(ID_FILE_SAVE_AS);
         },
         false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CktViewWidget* widget = Open("rc-lowpass.ckt", "rc-lowpass.ckt");
        ASSERT_NE(widget, nullptr);
        CCktDoc& doc = *widget->View().GetDocument();
        Edit(widget, "2.2k");
        ASSERT_EQ(Autosave(widget), copy);
        ASSERT_EQ(Listed(), Strings{copy});

        way.act(widget);
        EXPECT_EQ(doc.IsModified(), !way.saved);
        if (way.saved && doc.GetPathName() == copy) {
            // The circuit saved there is the user's: it stays, unlisted.
            EXPECT_TRUE(Listed().empty());
            EXPECT_EQ(Copies(), Strings{copy});
            CCktDoc reopened;
            EXPECT_TRUE(reopened.OnOpenDocument(copy));
        } else {
            EXPECT_EQ(Copies(), way.saved ? Strings{} : Strings{copy});
            EXPECT_EQ(Listed(), way.saved ? Strings{} : Strings{copy});
        }
        if (way.saved) EXPECT_TRUE(doc.m_autosavePath.empty());
        if (way.saved && doc.GetPathName() != copy) {
            // Changed again, the circuit is autosaved beside its new name.
            Edit(widget, "3.3k");
            const std::string again = Autosave(widget);
            const fs::path saved = doc.GetPathName();
            EXPECT_EQ(fs::path(again), saved.parent_path() / (saved.stem().string() + ".ck~"));
            EXPECT_EQ(Listed(), Strings{again});
        }

        // Closed, No to saving the changes: nothing is left to offer.
        const bool userFile = doc.GetPathName() == copy;
        EXPECT_TRUE(Close(widget));
        EXPECT_TRUE(Listed().empty());
        EXPECT_EQ(Copies(), userFile ? Strings{copy} : Strings{});
        fs::remove(copy);
        fs::remove(work.Path("renamed.ckt"));
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        ui.Clear();
    }
    Exit();
}

// Changes autosaved and then undone (everything deleted, then Undo) leave the circuit as its file
// has it: closed without a question, it leaves no copy behind.
TEST_F(AutosaveRoad, AnUnmodifiedAutosavedCircuitClosedLeavesNoCopy) {
    Start();
    CktViewWidget* widget = Open("rc-lowpass.ckt", "rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Activate(widget);
    CCktDoc& doc = *widget->View().GetDocument();
    Command(ID_SELECT_ALL_40047);
    Command(ID_DELETE);
    ASSERT_TRUE(doc.IsModified());
    const std::string copy = Autosave(widget);
    ASSERT_EQ(Copies(), Strings{copy});
    Command(ID_EDIT_UNDO);
    ASSERT_FALSE(widget->View().GetDocument()->IsModified());
    ui.Clear();
    EXPECT_TRUE(Close(widget));
    EXPECT_EQ(ui.Texts().size(), 1u)
        << "no save question: " << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Copies().empty()) << ::testing::PrintToString(Copies());
    Exit();
}

// Two circuits changed and autosaved, one saved under a new name, then
// File > Exit with No to saving the other: no copy is left beside either,
// and the next start offers nothing.
TEST_F(AutosaveRoad, ExitWithSeveralCircuitsOpenLeavesNoCopies) {
    Start();
    CktViewWidget* filter = Open("rc-lowpass.ckt", "rc-lowpass.ckt");
    CktViewWidget* amp = Open("common-emitter.ckt", "amp.ckt");
    ASSERT_TRUE(filter != nullptr && amp != nullptr);
    Edit(filter, "2.2k");
    Edit(amp, "47k");
    Autosave(amp);
    Autosave(filter);
    EXPECT_EQ(Copies(), (Strings{work.Path("amp.ck~"), work.Path("rc-lowpass.ck~")}));
    ui.AnswerFile(work.Path("filter.ckt"));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(Copies(), Strings{work.Path("amp.ck~")});
    ui.Answer(MsgAnswer::No);
    Exit();
    EXPECT_TRUE(Copies().empty()) << ::testing::PrintToString(Copies());
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

    ui.Clear();
    Start();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    Exit();
}

// The program killed with an autosaved circuit open: the next start offers
// the copy. Restored, the circuit opens with its changes and keeps its copy
// until it is saved; declined, the list is emptied and the copy is left on
// disk where it was.
TEST_F(AutosaveRoad, AKilledRunsCopyIsOfferedAtTheNextStart) {
    const std::string copy = work.Path("rc-lowpass.ck~");
    const std::string circuit = work.Path("rc-lowpass.ckt");
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "restored" : "declined");
        Start();
        CktViewWidget* widget = Open("rc-lowpass.ckt", "rc-lowpass.ckt");
        ASSERT_NE(widget, nullptr);
        Edit(widget, "2.2k");
        ASSERT_EQ(Autosave(widget), copy);
        Kill({copy});
        ASSERT_EQ(Copies(), Strings{copy});
        ASSERT_EQ(Listed(), Strings{copy});
        ui.Clear();

        ui.Answer(answer);
        Start();
        ASSERT_FALSE(ui.Texts().empty());
        EXPECT_EQ(ui.Texts().front(),
                  "V9 Ivova was terminated abnormally last time.  The following circuit, " + copy +
                      ", was automatically saved during your last session.  Would you like to "
                      "restore it?");
        std::vector<CktViewWidget*> restored;
        for (CktViewWidget* shown : Windows<CktViewWidget>(*frame))
            if (shown->View().GetDocument()->GetPathName() == circuit) restored.push_back(shown);
        if (answer == MsgAnswer::No) {
            EXPECT_TRUE(restored.empty());
            EXPECT_TRUE(Listed().empty());
            EXPECT_EQ(Copies(), Strings{copy});
            Exit();
            EXPECT_EQ(Copies(), Strings{copy});
            fs::remove(copy);
            continue;
        }
        ASSERT_EQ(restored.size(), 1u);
        CCktDoc& doc = *restored[0]->View().GetDocument();
        EXPECT_EQ(doc.GetTitle(), "rc-lowpass.ckt (recovered)");
        EXPECT_TRUE(doc.IsModified());
        Schematic sheet(*restored[0]);
        ASSERT_NE(sheet.PartNamed("R1"), nullptr);
        // Until it is saved a second crash still finds it.
        EXPECT_EQ(Listed(), Strings{copy});
        EXPECT_EQ(Copies(), Strings{copy});
        Activate(restored[0]);
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(Listed().empty());
        EXPECT_TRUE(Copies().empty()) << ::testing::PrintToString(Copies());
        Exit();
        EXPECT_TRUE(Copies().empty());
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        ui.Clear();
        // The saved circuit holds the change the copy kept.
        CCktDoc saved;
        ASSERT_TRUE(saved.OnOpenDocument(circuit));
        const CPart* r1 = nullptr;
        for (CElementInList* e : saved.GetParts())
            if (auto* part = dynamic_cast<CPart*>(e); part && part->GetInstanceName() == "R1")
                r1 = part;
        ASSERT_NE(r1, nullptr);
        const auto* behavior = dynamic_cast<const CPrimitiveBehavior*>(r1->GetBehavior());
        ASSERT_NE(behavior, nullptr);
        EXPECT_EQ(behavior->GetParamText(1), "2.2k");
    }
}

}  // namespace
