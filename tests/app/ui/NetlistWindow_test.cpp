// The netlist window on the real workbench: New Netlist, a deck typed in,
// F5 runs it through the engine program, a set-up changed in the dialog
// rewrites the control lines, and a circuit's netlist is named after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Patience.h"
#include "QtTestArgs.h"
#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "analysis/ui/NetlistView.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Workbench.h"
#include "document/CktDoc.h"
#include "editor/RunCommands.h"
#include "editor/ui/ViewDialogs.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/DocManager.h"
#include "platform/DocTemplate.h"
#include "platform/ScriptedUi.h"
#include "platform/ui/QtPipeWatch.h"
#include "platform/ui/QtTimers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Plays a user at the netlist window: key events go straight to a widget, and a fixture starts a
// whole workbench on temporary folders with the engine program set by path. A test gets its
// document from a menu command or from the application, then compares the view's text, the
// document's state and the messages the scripted interface caught. Engine output, timers and
// posted calls arrive through the Qt event loop, so events must be pumped before a run's result is
// read. Dialogs are answered by a handler or timer set up before the command that opens them.
void Key(QWidget* view, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
}

// Sends one press and release per character with key code 0, so the view has only the event's text
// to go by. Keys that act by their code, such as Return and F5, go through Key instead.
void Type(QWidget* view, const QString& text) {
    for (QChar c : text) Key(view, 0, QString(c));
}

// Member order matters here. The application object comes first because the Qt members need it,
// and each Scoped install follows the object it installs, so it is undone before that object is
// destroyed.
class NetlistWindowTest : public ::testing::Test {
protected:
    NetlistWindowTest() : qapp(g_argc, g_argv) {
        // Both variables must be set before the workbench is made, so that its start already sees
        // the temporary folder instead of the user's own settings.
        qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (config.path() + "/share").toLocal8Bit());
        ui.CancelFile();
        workbench = std::make_unique<Workbench>();
        EXPECT_TRUE(workbench->Start({}));
        workbench->Frame()->show();
        // Drops whatever the start reported, so a test can compare the texts with an empty list
        // and see only its own messages.
        ui.Clear();
        // EngineRun is shared by the whole process, so it is reset here and again in the
        // destructor to keep one test's session out of the next.
        EngineRun = EngineRunState{};
        EngineEnvironment::Get().SetEnginePath(Z9_XREZER_PATH, false);
        // QTemporaryDir gives its path without a closing slash, so one is added.
        EngineEnvironment::Get().SetDataFolder(data.path().toStdString() + "/");
    }
    ~NetlistWindowTest() override {
        // The workbench goes first, while the timers, pipe watch and posted calls it may use are
        // still installed and the variables still set.
        workbench.reset();
        EngineRun = EngineRunState{};
        qunsetenv("Z9_CONFIG_DIR");
        qunsetenv("XDG_DATA_HOME");
    }
    CNetlistView* ActiveNetlistView() {
        QMdiSubWindow* window = workbench->Frame()->MdiArea()->activeSubWindow();
        // Null both when no window is active and when the active one holds another kind of view.
        return window != nullptr ? dynamic_cast<CNetlistView*>(window->widget()) : nullptr;
    }
    void Pump(const std::function<bool()>& done) {
        // Between looks at the condition this handles events for up to 20 ms and sleeps 5 ms.
        // Sleeping alone would never deliver the engine's output, which needs the event loop.
        WaitUntil(done, [] {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

    QApplication qapp;
    // The engine's pipes, the refresh timers and posted calls run on the
    // event loop, as in the program.
    QtTimers timers;
    ScopedTimersInstall timersInstalled{timers};
    QtPipeWatch pipeWatch;
    ScopedPipeWatchInstall pipeWatchInstalled{pipeWatch};
    QtPostedCalls postedCalls;
    ScopedPostedCallsInstall postedCallsInstalled{postedCalls};
    QTemporaryDir config;
    QTemporaryDir data;
    ScriptedUi ui;
    std::unique_ptr<Workbench> workbench;
};

TEST_F(NetlistWindowTest, NewNetlistTypedDeckRunsAndSetUpRewritesIt) {
    CMainFrame& frame = *workbench->Frame();
    frame.RunCommand(ID_NEW_NETLIST);
    QApplication::processEvents();
    CNetlistView* view = ActiveNetlistView();
    ASSERT_NE(view, nullptr);
    auto* doc = view->GetNetlistDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(view->toPlainText(), "Circuit\n\n.end\n");
    EXPECT_TRUE(doc->IsModified()) << "a new netlist is not saved yet";
    EXPECT_EQ(ViewKindOf(view), ViewKind::Netlist);
    ASSERT_NE(doc->m_project, nullptr);

    // The user types a deck over it.
    view->selectAll();
    view->setFocus();
    // The first character replaces the selected starting text. Return follows every line, the last
    // included, so the typed deck ends in a line break after .end.
    for (const char* line : {"divider", "V1 1 0 DC 2", "R1 1 2 1k", "R2 2 0 1k", ".op", ".end"}) {
        Type(view, line);
        Key(view, Qt::Key_Return, "\r");
    }
    // Typing has left undo steps, which gives the later check that the run removed them its
    // meaning.
    EXPECT_TRUE(view->document()->isUndoAvailable());
    Key(view, Qt::Key_F5);
    // Without the accelerator table the menu command does the same.
    if (EngineRun.currentSession == nullptr && doc->GetRunList().empty()) frame.RunCommand(ID_RUN);
    // First wait for the session to end, then for its result to reach the document's run list.
    Pump([] { return EngineRun.currentSession == nullptr && EngineRun.running == 0; });
    Pump([&] {
        return !doc->GetRunList().empty() && doc->GetRunList().back() != nullptr &&
               doc->GetRunList().back()->FindResult(kAnalysisDcOp) != nullptr;
    });
    // The ended session's document goes on a posted call.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(view->document()->isUndoAvailable()) << "reading the text for a run ends undo";
    // Only the control line differs from what was typed: .op comes back as .OP, while the title
    // and parts stay as they were.
    EXPECT_EQ(view->toPlainText(), "divider\nV1 1 0 DC 2\nR1 1 2 1k\nR2 2 0 1k\n.OP\n.end\n");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    ASSERT_FALSE(doc->GetRunList().empty());
    CSimulationResult* op = doc->GetRunList().back()->FindResult(kAnalysisDcOp);
    ASSERT_NE(op, nullptr);
    TSignal* middle = op->FindSignal("v(2)");
    ASSERT_NE(middle, nullptr);
    // Two equal resistors halve the 2 V source: 2 * 1k / (1k + 1k) = 1 V at node 2.
    EXPECT_NEAR(middle->GetReal(0), 1.0, 1e-6);
    if (const char* folder = std::getenv("Z9_SCREENSHOT_DIR")) {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Runs the external import tool on the root window, so the picture holds the whole screen.
        // This happens only when the folder variable is set.
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           QString::fromStdString(std::string(folder) + "/netlist-window.png")});
    }

    // A transient chosen in the set-up dialog replaces the operating point.
    doc->GetSimIF()->ClearOptionsGiven();
    // Stands in for the dialog: it edits the dialog's fields as a user would and returns Ok. It
    // must be in place before the command runs.
    ScopedDialogHandler<CAnalysisSetupDlg> answer([](CAnalysisSetupDlg& d) {
        d.m_opChecked = 0;
        d.m_tranChecked = 1;
        return DialogResult::Ok;
    });
    frame.RunCommand(ID_SET_UP_SIMULATIONS_40229);
    // The expected card is read back from the document, so the test doesn't depend on the
    // transient's default times. The .OP line is gone, and the new card stands before .end with a
    // blank line between.
    const std::string tran = Trim(doc->GetSimIF()->GetAnalysis(kAnalysisTran)->GetCardText());
    EXPECT_EQ(view->toPlainText().toStdString(),
              "divider\nV1 1 0 DC 2\nR1 1 2 1k\nR2 2 0 1k\n" + tran + "\n\n.end\n");
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);
}

TEST_F(NetlistWindowTest, AnOpenedNetFileShowsItsBuiltDeckUnmodifiedInAProject) {
    const std::string path = data.path().toStdString() + "/filter.net";
    // The file has trailing blanks after .op, an empty line and a closing NUL byte, none of which
    // may show in the view. The unnamed stream is closed at the end of this statement, so the file
    // is complete before it is opened.
    std::ofstream(path, std::ios::binary) << "filter\nR1 1 0 1k\n.op  \n.end\n\n" << '\0';
    auto* doc = dynamic_cast<CNetlistDoc*>(workbench->App().OpenDocumentFile(path));
    QApplication::processEvents();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CNetlistView*>(doc->GetNetlistView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "filter\nR1 1 0 1k\n.OP\n.end\n");
    // The shown text differs from the file's bytes, yet building it must not count as an edit.
    EXPECT_FALSE(doc->IsModified());
    ASSERT_NE(doc->m_project, nullptr);
    EXPECT_EQ(doc->m_project->GetTitle(), "filter");
    // The .op line read from the file has switched on the operating point in the simulation
    // settings.
    EXPECT_TRUE(doc->GetSimIF()->IsOpSelected());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST_F(NetlistWindowTest, ACircuitsNetlistIsNamedAfterIt) {
    CDocTemplate* circuitTemplate = workbench->App().Template(708);
    ASSERT_NE(circuitTemplate, nullptr);
    auto* circuit = dynamic_cast<CCktDoc*>(circuitTemplate->OpenDocumentFile({}, true));
    ASSERT_NE(circuit, nullptr);
    circuit->SetTitle("amp.ckt");
    // The empty path asks for a new netlist, and the circuit passed along supplies its name.
    CDocument* made = workbench->App().NewNetlistDocument({}, circuit);
    QApplication::processEvents();
    auto* doc = dynamic_cast<CNetlistDoc*>(made);
    ASSERT_NE(doc, nullptr);
    // The circuit's extension is dropped before the suffix is added: amp.ckt gives amp-Netlist.
    EXPECT_EQ(doc->GetTitle(), "amp-Netlist");
    QMdiSubWindow* window = workbench->Frame()->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "amp-Netlist");
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);
    circuit->SetModifiedFlag(false);
}

TEST_F(NetlistWindowTest, MoreSimulationOptionsFromTheNetlistWindow) {
    CMainFrame& frame = *workbench->Frame();
    frame.RunCommand(ID_NEW_NETLIST);
    QApplication::processEvents();
    CNetlistView* view = ActiveNetlistView();
    ASSERT_NE(view, nullptr);
    CNetlistDoc* doc = view->GetNetlistDocument();
    ASSERT_NE(doc, nullptr);
    // Both options start opposite to the values expected at the end, so one click on each box must
    // flip them: 0 to 1 and 1 to 0.
    doc->GetSimIF()->m_probeDeep = 0;
    doc->GetSimIF()->m_replaceResults = 1;
    // The program's form, as its start registers it.
    const DialogRegistry::Erased previous =
        DialogRegistry::Register<CCustomSimOptionsDlg>([](CCustomSimOptionsDlg& d) {
            CustomSimOptionsDialog form(d);
            // exec() turns its own event loop until the form closes. That loop is what fires the
            // timer set below, which presses the buttons.
            return form.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
        });
    bool seen = false;
    // The user ticks "deep results", clears "replace" and presses OK.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Custom Simulation Options"));
        for (QCheckBox* box : modal->findChildren<QCheckBox*>()) {
            if (box->text().startsWith(QStringLiteral("Generate deep results"))) box->click();
            if (box->text().startsWith(QStringLiteral("Replace old graphs"))) box->click();
        }
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
        // Set last, because a failed ASSERT leaves only this lambda; the flag then stays false and
        // the test notices.
        seen = true;
    });
    frame.RunCommand(ID_SET_MORE_SIMULATION_OPTIONS);
    // The registry outlives the test, so the earlier handler is put back before the results are
    // checked.
    DialogRegistry::Exchange(typeid(CCustomSimOptionsDlg), previous);
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc->GetSimIF()->m_probeDeep, 1);
    EXPECT_EQ(doc->GetSimIF()->m_replaceResults, 0);
    doc->SetModifiedFlag(false);
}

}  // namespace
