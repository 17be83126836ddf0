// Where each save chooser of a circuit starts, as a new user meets them:
// Save As, Save Rezer Netlist..., the PCB exports, the Eagle schematic
// script and the bill of materials' Save As and Print to File. A new
// circuit and an example opened from the installed examples folder save
// into the user's home folder, or where the user last saved; a circuit of
// the user's saves beside itself. An example's autosave file stays out of
// the examples folder.
#include <QPrinterInfo>
#include <fstream>
#include <iterator>
#include <set>

#include "RoadSupport.h"
#include "app/SmallDialogs.h"
#include "platform/DialogRegistry.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

class SaveChooserFolders : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        // The examples as installed beside the program.
        qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_BINARY_DIR "/bin/data"));
        fs::create_directories(home);
        fs::create_directories(elsewhere);
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void Activate(QWidget* widget) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == widget) frame->MdiArea()->setActiveSubWindow(window);
        Settle();
    }
    CktViewWidget* ActiveCircuit() {
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window != nullptr ? dynamic_cast<CktViewWidget*>(window->widget()) : nullptr;
    }
    CktViewWidget* Open(const std::string& path) {
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        Settle();
        for (CktViewWidget* widget : Windows<CktViewWidget>(*frame))
            if (widget->View().GetDocument()->GetPathName() == path) return widget;
        return nullptr;
    }

    // The request of the save chooser the command shows, which the user
    // cancels.
    FileChooserRequest Asked(const std::function<void()>& command) {
        const size_t before = ui.Records().size();
        ui.CancelFile();
        command();
        Settle();
        for (size_t i = before; i < ui.Records().size(); ++i)
            if (ui.Records()[i].kind == ScriptedUi::Kind::SaveFile) return ui.Records()[i].file;
        ADD_FAILURE() << "no save chooser";
        return {};
    }

    struct Started {
        std::string command;
        std::string folder;
        std::string name;
    };

    // Each save chooser of the circuit in `widget`, with the folder it
    // starts in and the name it proposes.
    std::vector<Started> EverySaveChooser(CktViewWidget* widget) {
        std::vector<Started> started;
        const auto note = [&](const std::string& command, const FileChooserRequest& asked) {
            started.push_back({command, asked.folder, asked.fileName});
        };
        const std::vector<std::pair<std::string, int>> circuitCommands = {
            {"Save As", ID_FILE_SAVE_AS},
            {"Save Rezer Netlist", ID_SAVE_REZER_NETLIST},
            {"Export To PCB", 40190},
            {"Export to Eagle PCB", ID_FILE_EAGLE_EXPORT_TO_EAGLE_PCB},
            {"Export to Orcad", ID_FILE_EXPORT_TO_PCB_ORCAD},
            {"Export to PADS 2000", ID_FILE_EXPORT_TO_PCB_PADS},
            {"Export to SuperPCB", ID_FILE_EXPORT_TO_PCB_SUPERPCB},
            {"Export to Copperly", ID_FILE_EXPORT_TO_PCB_COPPERLY},
            {"Export to UltiBoard", ID_FILE_EXPORT_TO_PCB_ULTIBOARD},
            {"Export to Eagle Schematic", ID_EXPORT_TO_EAGLE_SCHEMATIC},
        };
        ScopedDialogHandler<CDeckFormatDlgData> deckFormat([](CDeckFormatDlgData& data) {
            data.format = 0;
            return DialogResult::Ok;
        });
        for (const auto& [command, id] : circuitCommands) {
            Activate(widget);
            note(command, Asked([&, id = id] { frame->RunCommand(id); }));
        }
        // The bill of materials, in its own window.
        Activate(widget);
        frame->RunCommand(ID_BILL_OF_MATERIALS);
        Settle();
        QMdiSubWindow* report = frame->MdiArea()->activeSubWindow();
        if (report == nullptr || report->windowTitle() != QStringLiteral("Bill Of Materials")) {
            ADD_FAILURE() << "no bill of materials window " << DescribeWindows(*frame);
            return started;
        }
        note("Bill of Materials Save As", Asked([&] { frame->RunCommand(ID_SAVE_AS_40150); }));
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            note("Bill of Materials Print to File",
                 Asked([&] { frame->RunCommand(ID_FILE_PRINT); }));
        report->close();
        Settle();
        return started;
    }

    // Every chooser starts in `folder`; Save As in `saveAsFolder`,
    // proposing the file `saveAsName` there.
    static void ExpectStarts(const std::vector<Started>& started, const std::string& folder,
                             const std::string& saveAsFolder, const std::string& saveAsName) {
        ASSERT_GE(started.size(), 11u);
        for (const Started& s : started) {
            SCOPED_TRACE(s.command);
            const bool saveAs = s.command == "Save As";
            EXPECT_EQ(s.folder, saveAs ? saveAsFolder : folder);
            if (saveAs) EXPECT_EQ(fs::path(s.name).filename(), saveAsName);
        }
    }

    const fs::path home = work.Dir() / "home";
    const fs::path elsewhere = work.Dir() / "elsewhere";
    ScopedEnv homeSet{"HOME", home.string()};
    const std::string examples = Z9_BINARY_DIR "/bin/data/examples";
};

}  // namespace

TEST_F(SaveChooserFolders, EachSaveChooserStartsWhereTheUserCanSave) {
    Start();
    CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
    Settle();
    CktViewWidget* fresh = ActiveCircuit();
    ASSERT_NE(fresh, nullptr);
    const std::string freshName = fresh->View().GetDocument()->GetTitle() + ".ckt";
    CktViewWidget* example = Open(examples + "/rc-lowpass.ckt");
    ASSERT_NE(example, nullptr) << DescribeWindows(*frame);
    fs::copy_file(examples + "/rc-lowpass.ckt", work.Path("mine.ckt"));
    CktViewWidget* mine = Open(work.Path("mine.ckt"));
    ASSERT_NE(mine, nullptr) << DescribeWindows(*frame);
    ui.Clear();
    const std::string beside = (work.Dir() / "work").string();

    {
        SCOPED_TRACE("nothing saved yet");
        ExpectStarts(EverySaveChooser(fresh), home.string(), home.string(), freshName);
        ExpectStarts(EverySaveChooser(example), home.string(), home.string(), "rc-lowpass.ckt");
        ExpectStarts(EverySaveChooser(mine), home.string(), beside, "mine.ckt");
    }

    // The new circuit saved into a folder of the user's.
    const std::string saved = (elsewhere / "first.ckt").string();
    Activate(fresh);
    ui.AnswerFile(saved);
    frame->RunCommand(ID_FILE_SAVE_AS);
    Settle();
    ASSERT_TRUE(fs::exists(saved)) << ::testing::PrintToString(ui.Texts());
    {
        SCOPED_TRACE("after a save elsewhere");
        ExpectStarts(EverySaveChooser(fresh), elsewhere.string(), elsewhere.string(), "first.ckt");
        ExpectStarts(EverySaveChooser(example), elsewhere.string(), elsewhere.string(),
                     "rc-lowpass.ckt");
        ExpectStarts(EverySaveChooser(mine), elsewhere.string(), beside, "mine.ckt");
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

// The example changed: its autosave file goes where the user saves, and the
// examples folder is left as installed.
TEST_F(SaveChooserFolders, AnExampleIsAutosavedWhereTheUserCanWrite) {
    Start();
    const auto tildeFiles = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(examples))
            if (entry.path().string().back() == '~') found.push_back(entry.path().string());
        return found;
    };
    ASSERT_TRUE(tildeFiles().empty());
    struct Case {
        const char* name;
        std::string savedBefore;  // where the user saved before; empty: nowhere
        fs::path folder;
    };
    const std::vector<Case> cases = {
        {"nothing saved yet", "", home},
        {"after a save elsewhere", (elsewhere / "first.ckt").string(), elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.savedBefore.empty()) {
            CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
            Settle();
            ui.AnswerFile(c.savedBefore);
            frame->RunCommand(ID_FILE_SAVE_AS);
            Settle();
            ASSERT_TRUE(fs::exists(c.savedBefore));
        }
        CktViewWidget* example = Open(examples + "/rc-lowpass.ckt");
        ASSERT_NE(example, nullptr) << DescribeWindows(*frame);
        CCktDoc& doc = *example->View().GetDocument();
        doc.SetModifiedFlag(true);
        doc.StartAutosave();
        doc.FinishAutosave();
        const std::string autosave = (c.folder / "rc-lowpass.ck~").string();
        EXPECT_EQ(doc.m_autosavePath, autosave);
        EXPECT_TRUE(fs::exists(autosave));
        const std::vector<std::string> strays = tildeFiles();
        for (const std::string& stray : strays) fs::remove(stray);
        EXPECT_TRUE(strays.empty()) << ::testing::PrintToString(strays);
        // Closed without saving: the backup goes with the window.
        ui.Answer(MsgAnswer::No);
        Activate(example);
        frame->MdiArea()->activeSubWindow()->close();
        Settle();
        ui.Clear();
    }
}

// The RC low-pass opened from the examples folder File > Open starts in (a
// copy of the installed folder here), its resistor changed and File > Save
// (Ctrl+S): the save asks for a name, starting in the home folder, and the
// circuit goes where the user answers; the example stays byte for byte as
// installed, writable or not (a program run as root writes a read-only file
// all the same), and its autosave goes where the user saves.
TEST_F(SaveChooserFolders, SavingAChangedExampleAsksForANameAndLeavesItAsInstalled) {
    const fs::path data = work.Dir() / "installed" / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(Z9_BINARY_DIR "/bin/data"))
        if (entry.path().filename() != "examples")
            fs::create_directory_symlink(entry.path(), data / entry.path().filename());
    fs::copy(examples, data / "examples", fs::copy_options::recursive);
    qputenv("Z9_DATA_DIR", QByteArray::fromStdString(data.string()));
    const std::string example = (data / "examples" / "rc-lowpass.ckt").string();
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string installed = bytes(example);
    const auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(data / "examples"))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> asInstalled = listing();
    ASSERT_FALSE(installed.empty());
    Start();

    const struct {
        const char* name;
        fs::perms perms;
    } cases[] = {
        {"as installed", fs::perms::owner_read | fs::perms::owner_write},
        {"read-only", fs::perms::owner_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(example, c.perms);
        ui.Clear();
        CktViewWidget* widget = Open(example);
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        ASSERT_FALSE(ui.Records().empty());
        if (&c == &cases[0]) {
            EXPECT_EQ(ui.Records().front().kind, ScriptedUi::Kind::OpenFile);
            EXPECT_EQ(ui.Records().front().file.fileName, (data / "examples").string() + "/")
                << "the first File > Open starts among the examples";
        }
        Schematic sheet(*widget);
        CPart* r1 = sheet.PartNamed("R1");
        ASSERT_NE(r1, nullptr);
        UserHands(*frame, sheet).SetResistance(*r1, ui, "2.2k");
        CCktDoc& doc = sheet.Doc();
        ASSERT_TRUE(doc.IsModified());
        doc.StartAutosave();
        EXPECT_EQ(fs::path(doc.m_autosavePath).parent_path(), home);

        const std::string mine = (home / (std::string(c.name) + ".ckt")).string();
        const size_t before = ui.Records().size();
        ui.AnswerFile(mine);
        Activate(widget);
        // The key the main window takes Ctrl+S with, for the circuit's menus.
        QAction* save = nullptr;
        for (QAction* action : frame->findChildren<QAction*>())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S)) save = action;
        ASSERT_NE(save, nullptr);
        ASSERT_EQ(save->data().toInt(), ID_FILE_SAVE);
        save->trigger();
        Settle();
        const FileChooserRequest* asked = nullptr;
        for (size_t i = before; i < ui.Records().size(); ++i)
            if (ui.Records()[i].kind == ScriptedUi::Kind::SaveFile) asked = &ui.Records()[i].file;
        EXPECT_NE(asked, nullptr) << "the save asked for no name";
        if (asked != nullptr) {
            EXPECT_EQ(asked->folder, home.string());
            EXPECT_EQ(asked->fileName, "rc-lowpass.ckt");
        }
        EXPECT_TRUE(fs::exists(mine));
        EXPECT_EQ(doc.GetPathName(), mine);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(bytes(example) == installed) << "the example was written";
        EXPECT_EQ(listing(), asInstalled) << "a file was left among the examples";
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        WindowOf(*frame, widget)->close();
        Settle();
    }
}
