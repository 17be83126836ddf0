#pragma once
// What the whole-road tests share: the program's services, a fixture with
// the starter database and the engine program, and the hands of a user on
// the main window, the Devices tab and the schematic.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Patience.h"
#include "QtTestArgs.h"
#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "app/AppTestSupport.h"
#include "app/ChoosePartDlg.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/ui/AllDialogs.h"
#include "app/ui/ChoosePartDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/Workbench.h"
#include "app/ui/qt_services_support.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/CktDoc.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "editor/CktView.h"
#include "editor/ui/CktViewWidget.h"
#include "editor/ui/EditTextFieldDialog.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/ui/GraphWidget.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/ui/PartsBars.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/Application.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtPipeWatch.h"
#include "platform/ui/QtTimers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/ui/EditSignalDialog.h"

namespace road {

inline QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

// The item of the menu bar the active window shows, found as a user finds
// it: each menu opened on the way; null when the bar has none.
inline QAction* MenuBarItem(CMainFrame& frame, int id) {
    for (QAction* top : frame.menuBar()->actions()) {
        std::vector<QMenu*> menus{top->menu()};
        while (!menus.empty()) {
            QMenu* menu = menus.back();
            menus.pop_back();
            if (menu == nullptr) continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (action->menu() != nullptr)
                    menus.push_back(action->menu());
                else if (!action->isSeparator() && action->data().toInt() == id)
                    return action;
        }
    }
    return nullptr;
}

// The Window menu's list of windows, as the menu shows it when it opens.
inline std::vector<std::string> WindowMenuEntries(CMainFrame& frame) {
    std::vector<std::string> entries;
    for (QAction* top : frame.menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->data().toInt() >= kFirstMdiChildCommand && action->isVisible())
                entries.push_back(action->text().toStdString());
    }
    return entries;
}

template <class W>
std::vector<W*> Windows(CMainFrame& frame) {
    std::vector<W*> found;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<W*>(window->widget())) found.push_back(widget);
    return found;
}

// The item at the end of the path, each category opened on the way as a
// user opens it.
inline QTreeWidgetItem* OpenPath(QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* at = nullptr;
    for (const QString& name : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = at == nullptr ? tree->topLevelItemCount() : at->childCount();
        QStringList seen;
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* item = at == nullptr ? tree->topLevelItem(i) : at->child(i);
            seen << item->text(0);
            if (item->text(0) == name) next = item;
        }
        if (next == nullptr) {
            ADD_FAILURE() << name.toStdString() << " not among " << seen.join(',').toStdString();
            return nullptr;
        }
        next->setExpanded(true);
        QApplication::processEvents();
        at = next;
    }
    return at;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const QPointF local(at), global(widget->mapToGlobal(at));
    QMouseEvent event(type, local, global, button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void DoubleClick(QWidget* widget, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// The windows of a kind opened since it was made. A run may close the
// earlier run's windows, so waiting for their count to grow is no sign of
// the new run's windows.
template <class W>
class NewWindows {
public:
    explicit NewWindows(CMainFrame& frame) : m_frame(frame) {
        for (W* window : Windows<W>(frame)) m_before.emplace_back(window);
    }
    // Guarded: a closed window's address may come back for a new one.
    bool IsNew(const W* window) const {
        return std::find(m_before.begin(), m_before.end(), window) == m_before.end();
    }
    std::vector<W*> Found() const {
        std::vector<W*> found;
        for (W* window : Windows<W>(m_frame))
            if (IsNew(window)) found.push_back(window);
        return found;
    }
    size_t Count() const { return Found().size(); }

private:
    CMainFrame& m_frame;
    std::vector<QPointer<W>> m_before;
};

// The frame's sub-window holding `widget`, if any.
inline QMdiSubWindow* WindowOf(CMainFrame& frame, QWidget* widget) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window->widget() == widget) return window;
    return nullptr;
}

// The circuit window of the file at `path`, if one is open.
inline CktViewWidget* CircuitWindowOf(CMainFrame& frame, const std::string& path) {
    CktViewWidget* found = nullptr;
    for (CktViewWidget* open : Windows<CktViewWidget>(frame))
        if (open->View().GetDocument()->GetPathName() == path) found = open;
    return found;
}

// The part-name dialog of Create Part From Circuit or From File, answered
// with `name` and OK once it opens; `named` tells that it did.
inline void AnswerPartName(const QString& name, bool& named) {
    QTimer::singleShot(0, [&named, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* line = dialog != nullptr ? dialog->findChild<QLineEdit*>("name") : nullptr;
        if (line == nullptr) return;
        named = true;
        line->setText(name);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

inline std::string DescribeWindows(CMainFrame& frame) {
    std::string text;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        text += "[" + window->windowTitle().toStdString() + " " +
                window->widget()->metaObject()->className() + "]";
    return text;
}

// Runs `steps` on the modal dialog of type D once it is up (the next
// modal loop); a dialog of another type fails the test and is closed.
template <class D>
void WhenUp(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        steps(*dialog);
    });
}

// The dialog's push button of that text; null (and a failure) when none.
inline QPushButton* ButtonTexted(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// A picture of the screen for a person to look at, under xvfb-run with
// Z9_SCREENSHOT_DIR set.
inline void ScreenshotWindow(QWidget& window, const std::string& name) {
    const char* folder = std::getenv("Z9_SCREENSHOT_DIR");
    if (folder == nullptr) return;
    window.show();
    window.raise();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QString file = QString::fromStdString(std::string(folder) + "/" + name + ".png");
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), file}) != 0)
        ADD_FAILURE() << "no screenshot " << file.toStdString();
}

// Events are handled until the condition holds or the patience ran out.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
    return WaitUntil(
        done,
        [] {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        },
        limitMs);
}

// The program's own event loop, idle passes and all (a pump of events runs
// none), until `done` or the limit. The check rides on a widget's timer,
// which the idle hook takes for no activity: the passes are the program's
// own.
inline bool RunLoopUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
    class Check : public QWidget {
    public:
        Check(const std::function<bool()>& done, QEventLoop& loop) : m_done(done), m_loop(loop) {
            startTimer(10);
        }

    protected:
        void timerEvent(QTimerEvent*) override {
            if (m_done()) m_loop.quit();
        }

    private:
        const std::function<bool()>& m_done;
        QEventLoop& m_loop;
    };
    if (done()) return true;
    QEventLoop loop;
    Check check(done, loop);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// No engine run going and none that the program is about to start: the
// runs of the series (and a network analysis's port runs) are all made.
inline bool EngineDone() {
    return EngineRun.running == 0 && EngineRun.currentSession == nullptr &&
           EngineRun.runIndex >= EngineRun.runTotal && EngineRun.network.seriesActive == 0 &&
           EngineRun.network.pending == 0;
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
        qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_SOURCE_DIR "/data"));
        // A copy: a road that stores a part must not change the built starter
        // database that every other test opens.
        const QString partsDb = config.filePath(QStringLiteral("parts.db"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(Z9_BINARY_DIR "/bin/parts.db"), partsDb));
        QFile::setPermissions(partsDb, QFile::ReadOwner | QFile::WriteOwner);
        Profile::Application().WriteProfileString(
            PartsDatabase::kProfileSection, PartsDatabase::kProfileKey, partsDb.toStdString());
        Profile::Application().WriteProfileString("Z9Irure4", "RezerPath", Z9_XREZER_PATH);
        RegisterAllDialogs();
    }
    void TearDown() override {
        qunsetenv("Z9_CONFIG_DIR");
        qunsetenv("Z9_DATA_DIR");
    }

    // Events are handled until the condition holds or the patience ran out.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return road::PumpUntil(done, limitMs);
    }

    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    // Autosaved circuits land in the working folder: a fresh one.
    TempFolderForTest work;
    QtServices services;
    ScriptedUi ui;
};

// Events are handled for that long, and at least once however busy the
// machine.
inline void PumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

// Whether a circuit of the main window runs a command file (or a test
// vector file) or a Go still.
// Opens Print Preview by `open` and lets `look` see the dialog and its
// pages once they are shown; then closes it as the user would.
inline void WatchPrintPreview(
    const std::function<void()>& open,
    const std::function<void(QPrintPreviewDialog&, QPrintPreviewWidget&)>& look) {
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* pages = dialog->findChild<QPrintPreviewWidget*>();
        if (pages == nullptr || pages->pageCount() == 0) return;
        look(*dialog, *pages);
        dialog->reject();
    });
    poll.start();
    open();
    PumpFor(100);
}

inline bool RunsCommands(CMainFrame& frame) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<CktViewWidget*>(window->widget())) {
            CCktDoc* doc = widget->View().GetDocument();
            CDigitalSimResDoc* results = doc->GetDigitalResults();
            if (doc->HasSlicedGo() || (results != nullptr && results->IsRunningCommands()))
                return true;
        }
    return false;
}

// A digital run as a user makes it in that main window: Digital Simulation
// > Do Command File with the file chosen (it resets, sets the inputs and
// goes), then Show Trace; false when no new timing diagram opened.
inline bool RunDigital(CMainFrame& frame, ScriptedUi& ui, const std::string& commandFile) {
    frame.RefreshCommandUI();
    QAction* run = CommandAction(frame, ID_DO_COMMAND_FILE);
    if (run == nullptr || !run->isEnabled()) {
        ADD_FAILURE() << "no Do Command File";
        return false;
    }
    ui.AnswerFile(commandFile);
    run->trigger();
    // A Go of the file runs on in slices; the rest of the file after it.
    if (!PumpUntil([&] { return !RunsCommands(frame); })) {
        ADD_FAILURE() << "the command file still runs";
        return false;
    }
    frame.RefreshCommandUI();
    QAction* show = CommandAction(frame, ID_SHOW_TRACE);
    if (show == nullptr || !show->isEnabled()) {
        ADD_FAILURE() << "Show Trace is not there";
        return false;
    }
    const NewWindows<DigitalGraphWidget> timing(frame);
    show->trigger();
    PumpFor(200);
    return timing.Count() > 0;
}

// A digital trace's changes as (time, value), times in ticks of 0.1 ns.
using Changes = std::vector<std::pair<int64_t, int64_t>>;

// The changes of the circuit's trace of that name, each a new value.
inline Changes ChangesOf(CCktDoc& doc, const std::string& name) {
    Changes changes;
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    TDigitalSignal* trace = results != nullptr ? results->FindSignal(name) : nullptr;
    if (trace == nullptr) {
        ADD_FAILURE() << "no trace " << name;
        return changes;
    }
    for (const auto& change : trace->History().GetEntries())
        if (changes.empty() || changes.back().second != change->value)
            changes.emplace_back(change->time, change->value);
    return changes;
}

// The value a trace holds at a time: its last change at or before it.
inline int64_t ValueAt(const Changes& changes, int64_t tick) {
    int64_t value = -1;
    for (const auto& [time, v] : changes)
        if (time <= tick) value = v;
    return value;
}

// A road through the program's own main window, shown at a size to work in,
// with example circuits opened as the README says: a copy of one through
// File > Open.
class UserHands;

class WorkbenchRoad : public RoadTest {
protected:
    void Start() {
        ASSERT_TRUE(workbench.Start({}));
        frame = workbench.Frame();
        frame->resize(1280, 900);
        frame->show();
        QApplication::processEvents();
    }

    // The copy's schematic window (the copy named as the example unless a
    // name is given); null when it did not open.
    CktViewWidget* OpenExample(const std::string& example, const std::string& name = {}) {
        return OpenCopyOf(Z9_SOURCE_DIR "/data/examples/" + example, name.empty() ? example : name);
    }

    // A copy named `name` of the circuit file at `source`, opened with File >
    // Open: its schematic window; null when it did not open.
    CktViewWidget* OpenCopyOf(const std::string& source, const std::string& name) {
        const std::string path = work.Path(name);
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        PumpUntil([] { return false; }, 200);
        for (CktViewWidget* widget : Windows<CktViewWidget>(*frame))
            if (widget->View().GetDocument()->GetPathName() == path) return widget;
        return nullptr;
    }

    // The dialog the command opens, closed with OK as it stands; false when
    // none came.
    bool OkDialogOf(int command) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            answered = true;
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        CommandAction(*frame, command)->trigger();
        PumpUntil([] { return false; }, 200);
        return answered;
    }

    // File > Create Part From Circuit on the active circuit, the part named
    // `name`. A circuit without a file is first saved as `saveAs` when one
    // is given, else not saved.
    void CreatePartFromCircuit(const QString& name, bool hasFile, const std::string& saveAs = {}) {
        bool named = false;
        AnswerPartName(name, named);
        ui.Clear();
        if (!hasFile && saveAs.empty()) ui.Answer(MsgAnswer::No);
        if (!hasFile && !saveAs.empty()) ui.Answer(MsgAnswer::Yes).AnswerFile(saveAs);
        ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Ok);
        CommandAction(*frame, ID_CREATE_PART_FROM_CIRCUIT)->trigger();
        PumpUntil([] { return false; }, 200);
        ASSERT_TRUE(named) << "no part-name dialog";
        ASSERT_FALSE(ui.Texts().empty());
        EXPECT_EQ(ui.Texts().back(), "Successfully Created Part " + name.toStdString())
            << ::testing::PrintToString(ui.Texts());
        ui.Clear();
    }

    // The digital run above, in this road's main window.
    bool RunDigital(const std::string& commandFile) {
        return road::RunDigital(*frame, ui, commandFile);
    }

    // Every window closed, each that asks to save its changes answered No.
    void CloseEverything() {
        for (int i = 0; i < 8; ++i) ui.Answer(MsgAnswer::No);
        frame->MdiArea()->closeAllSubWindows();
        PumpUntil([&] { return frame->MdiArea()->subWindowList().isEmpty(); });
        PumpUntil([] { return false; }, 200);
        ui.Clear();
    }

    // File > Save of the circuit (named `path` when it has no name yet),
    // every window closed, and File > Open of it again: its schematic
    // window; null when it did not come back.
    CktViewWidget* SaveAndReopen(CktViewWidget& widget, std::string path = {}) {
        const std::string named = widget.View().GetDocument()->GetPathName();
        if (path.empty()) path = named;
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, &widget));
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
        if (named.empty()) ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_SAVE)->trigger();
        PumpUntil([] { return false; }, 200);
        if (widget.View().GetDocument()->GetPathName() != path) {
            ADD_FAILURE() << "not saved as " << path << ::testing::PrintToString(ui.Texts());
            return nullptr;
        }
        CloseEverything();
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        PumpUntil([] { return false; }, 500);
        for (CktViewWidget* w : Windows<CktViewWidget>(*frame))
            if (w->View().GetDocument()->GetPathName() == path) return w;
        ADD_FAILURE() << "not reopened " << DescribeWindows(*frame);
        return nullptr;
    }

    // The main window's command, enabled as its menus would show it,
    // triggered.
    void Command(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }

    // The widget's window brought forward, the focus in it.
    void Activate(QWidget* widget) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
        QApplication::processEvents();
        widget->setFocus();
        QApplication::processEvents();
    }

    // Runs the active circuit until the engine is done and that many
    // windows of the kind (graph windows unless told) more are open; those
    // windows, when asked for.
    template <class W = GraphWidget>
    bool Run(UserHands& hands, size_t windows, std::vector<W*>* opened = nullptr);

    Workbench workbench;
    CMainFrame* frame = nullptr;
};

// The schematic widget of the active circuit, at its device points.
class Schematic {
public:
    explicit Schematic(CktViewWidget& widget) : m_widget(widget) {}
    CCktView& View() { return m_widget.View(); }
    CktViewWidget* Widget() { return &m_widget; }
    CCktDoc& Doc() { return *m_widget.View().GetDocument(); }
    // The part of the circuit by its instance name.
    CPart* PartNamed(const std::string& name) {
        for (CElementInList* e : Doc().GetParts())
            if (auto* part = dynamic_cast<CPart*>(e);
                part != nullptr && part->GetInstanceName() == name)
                return part;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    QPoint Device(CPoint logical) {
        const CPoint p = View().GetDrawContext()->LPtoDP(logical);
        return {p.x, p.y};
    }
    void Send(QEvent::Type type, CPoint logical, Qt::MouseButton button = Qt::LeftButton) {
        SendMouse(m_widget.viewport(), type, Device(logical),
                  type == QEvent::MouseMove ? Qt::NoButton : button);
    }
    void Move(CPoint p) { Send(QEvent::MouseMove, p); }
    void Click(CPoint p, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonPress, p, button);
        Send(QEvent::MouseButtonRelease, p, button);
    }
    void DoubleClickAt(CPoint p) {
        Click(p);
        Send(QEvent::MouseButtonDblClick, p);
        Send(QEvent::MouseButtonRelease, p);
    }

private:
    CktViewWidget& m_widget;
};

// A new circuit made by the File > New `command`, its window maximized.
inline Schematic NewCircuitWindow(CMainFrame& frame, int command) {
    CommandAction(frame, command)->trigger();
    QApplication::processEvents();
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    window->showMaximized();
    QApplication::processEvents();
    return Schematic(*dynamic_cast<CktViewWidget*>(window->widget()));
}

// The part menu's Edit Simulation Model.
constexpr int kEditSimulationModel = 527;

// One analysis of the set-up: its box, its edit button and what is typed in
// its dialog.
struct AnalysisForm {
    int checkId = 0;
    int buttonId = 0;
    std::vector<std::pair<QString, QString>> fields;
};

// Fields by object name: a line gets the text, a list the first item that
// starts with it, a box is ticked for "1" and cleared for "0", a radio
// button is clicked for "1".
inline void FillFields(QWidget* dialog, const std::vector<std::pair<QString, QString>>& fields) {
    for (const auto& [name, text] : fields) {
        if (auto* radio = dialog->findChild<QRadioButton*>(name)) {
            if (text == QLatin1String("1")) radio->click();
        } else if (auto* line = dialog->findChild<QLineEdit*>(name)) {
            line->setText(text);
        } else if (auto* list = dialog->findChild<QComboBox*>(name)) {
            int found = -1;
            for (int i = 0; i < list->count() && found < 0; ++i)
                if (list->itemText(i).startsWith(text, Qt::CaseInsensitive)) found = i;
            EXPECT_GE(found, 0) << name.toStdString() << " has no " << text.toStdString();
            list->setCurrentIndex(found);
        } else if (auto* box = dialog->findChild<QCheckBox*>(name)) {
            box->setChecked(text == QLatin1String("1"));
        } else {
            ADD_FAILURE() << "no field " << name.toStdString() << " in "
                          << dialog->windowTitle().toStdString();
        }
    }
}

// The hands of a user on the workbench: parts from the Devices tab, wires
// with the wire tool, the set-up dialog and the Run button.
class UserHands {
public:
    UserHands(CMainFrame& frame, Schematic& sheet) : m_frame(frame), m_sheet(sheet) {}

    // The device at the end of the Devices tab's path, dropped with a click.
    CPart* Place(const QStringList& path, CPoint at) {
        QTreeWidget* tree = m_frame.TabViewBar()->CategoryTree();
        if (tree == nullptr) return nullptr;
        m_frame.TabViewBar()->SetActivePage(tree);
        QTreeWidgetItem* item = OpenPath(tree, path);
        if (item == nullptr) return nullptr;
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        QApplication::processEvents();
        DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
        CCktDoc& doc = m_sheet.Doc();
        // A deleted part's slot may take the new one.
        const std::vector<CElementInList*> before(doc.GetParts().begin(), doc.GetParts().end());
        m_sheet.Move({at.x - 40, at.y - 40});
        m_sheet.Move(at);
        m_sheet.Click(at);
        QApplication::processEvents();
        for (CElementInList* e : doc.GetParts())
            if (e != nullptr && std::find(before.begin(), before.end(), e) == before.end())
                return static_cast<CPart*>(e);
        ADD_FAILURE() << path.back().toStdString() << " not placed";
        return nullptr;
    }

    // A wire with the wire tool: press on a pin, a click at the corner, a
    // double click on the other pin. The corner stands below or above the
    // start (first leg vertical) unless told otherwise.
    void Wire(CPoint from, CPoint to, bool verticalFirst = true) {
        CommandAction(m_frame, ID_EDIT_WIRE_DRAWING_TOOL)->trigger();
        const CPoint corner = verticalFirst ? CPoint(from.x, to.y) : CPoint(to.x, from.y);
        m_sheet.Click(from);
        if (corner != from && corner != to) {
            m_sheet.Move({(from.x + corner.x) / 2, (from.y + corner.y) / 2});
            m_sheet.Move(corner);
            m_sheet.Click(corner);
        }
        m_sheet.Move({(corner.x + to.x) / 2, (corner.y + to.y) / 2});
        m_sheet.Move(to);
        m_sheet.DoubleClickAt(to);
    }

    // The circuit's window brought forward, then its Zoom... with the factor
    // typed in the dialog and Enter.
    void Zoom(const QString& factor) {
        for (QMdiSubWindow* window : m_frame.MdiArea()->subWindowList())
            if (window->widget() == m_sheet.Widget()) m_frame.MdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* line = dialog != nullptr ? dialog->findChild<QLineEdit*>() : nullptr;
            if (line == nullptr) return;
            seen = true;
            line->setText(factor);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(line, &press);
            QApplication::sendEvent(line, &release);
        });
        CommandAction(m_frame, ID_ZOOM)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "Zoom... opened no dialog";
    }

    // The selection arrow again.
    void Arrow() {
        CommandAction(m_frame, ID_EDIT_SELECTION_ARROW)->trigger();
        QApplication::processEvents();
    }

    // The part's device dialog (or another of its right-button menu);
    // `fill` works the dialog as a user would and closes it.
    void EditPart(CPart& part, ScriptedUi& ui, const std::function<void(QWidget*)>& fill,
                  int command = kEditSimulationModel) {
        const CRect box = part.GetSymbolRect();
        const CPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            seen = true;
            fill(dialog);
        });
        m_sheet.Click(centre);
        ui.AnswerMenu(command);
        m_sheet.Click(centre, Qt::RightButton);
        EXPECT_TRUE(seen) << part.GetInstanceName() << " opened no dialog";
    }

    // A resistance typed in the resistor's own dialog.
    void SetResistance(CPart& resistor, ScriptedUi& ui, const QString& value) {
        EditPart(resistor, ui, [&](QWidget* dialog) {
            FillFields(dialog, {{"2025", value}});
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // Analysis Set Up from the circuit's right-button menu where no part is:
    // each analysis checked (alone: every other one cleared first), its
    // dialog filled and closed with OK.
    void SetUpAnalyses(ScriptedUi& ui, CPoint empty, const std::vector<AnalysisForm>& forms,
                       bool alone = false) {
        int filled = 0;
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            if (setup == nullptr) return;
            EXPECT_EQ(setup->windowTitle(), QStringLiteral("Analysis Set Up"));
            if (alone)
                for (QCheckBox* box : setup->findChildren<QCheckBox*>())
                    if (box->isChecked()) box->click();
            for (const AnalysisForm& form : forms) {
                auto* box = setup->findChild<QCheckBox*>(QString::number(form.checkId));
                if (box == nullptr) {
                    ADD_FAILURE() << "no analysis " << form.checkId;
                    continue;
                }
                if (!box->isChecked()) box->click();
                if (form.buttonId == 0) continue;
                QTimer::singleShot(0, [&] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    if (dialog == nullptr || dialog == setup) return;
                    FillFields(dialog, form.fields);
                    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                    ++filled;
                });
                setup->findChild<QPushButton*>(QString::number(form.buttonId))->click();
            }
            setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
        m_sheet.Click(empty, Qt::RightButton);
        int wanted = 0;
        for (const AnalysisForm& form : forms) wanted += form.buttonId != 0 ? 1 : 0;
        EXPECT_EQ(filled, wanted);
    }

    QAction* RunButton() {
        for (QAction* action : m_frame.SimToolBar()->actions())
            if (action->data().toInt() == ID_RUN) return action;
        return nullptr;
    }

private:
    CMainFrame& m_frame;
    Schematic& m_sheet;
};

// Runs the active circuit as the Run button does, until the engine is done
// with every analysis and that many new windows of the kind are open (a run
// may close the earlier run's windows, so their count need not grow).
template <class W>
bool WorkbenchRoad::Run(UserHands& hands, size_t windows, std::vector<W*>* opened) {
    frame->RefreshCommandUI();
    QAction* run = hands.RunButton();
    if (run == nullptr || !run->isEnabled()) return false;
    const NewWindows<W> fresh(*frame);
    run->trigger();
    // The session's last posted calls end before the windows go; they may
    // start the next run of the circuit's analyses, so the road goes on once
    // no run is going and the program has none left to start.
    const bool done = PumpUntil([&] { return EngineDone() && fresh.Count() >= windows; });
    // The closed session goes in a call posted at its close.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (opened != nullptr) *opened = fresh.Found();
    return done;
}

// A key as the platform delivers it: the focused window may claim it
// first; else an enabled action of the main window with that shortcut
// runs, when the focus is in the main window (a window of its own has its
// own keys); else the focused window gets the press, and its parents up to
// its window what it leaves.
inline void PressKey(CMainFrame& frame, QWidget* focused, int key,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) focus = focused;
    QKeyEvent claim(QEvent::ShortcutOverride, key, mods);
    claim.ignore();
    QApplication::sendEvent(focus, &claim);
    if (!claim.isAccepted() && focus->window() == frame.window()) {
        const QKeySequence sequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
        for (QAction* action : frame.findChildren<QAction*>())
            if (action->shortcut() == sequence && action->isEnabled() &&
                action->shortcutContext() != Qt::WidgetShortcut) {
                action->trigger();
                QApplication::processEvents();
                return;
            }
    }
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(focus, &release);
    QApplication::processEvents();
}

// What the circuit holds: its parts with their names and places, its
// device instances and its wiring.
inline std::string Contents(CCktDoc& doc) {
    std::string text;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e))
            text += part->GetInstanceName() + "@" + std::to_string(part->GetPosition().x) + "," +
                    std::to_string(part->GetPosition().y) + " ";
    for (CElementInList* e : doc.GetPartPackages())
        if (auto* package = dynamic_cast<CPartPackage*>(e)) text += package->GetName() + " ";
    text += std::to_string(doc.GetVertices().GetLiveCount()) + " vertices " +
            std::to_string(doc.GetSegments().GetLiveCount()) + " segments";
    return text;
}

// Where the placed part's pin stands, by pin order.
inline CPoint PinAt(CPart& part, int index) {
    CExtPins* pins = part.GetExtPins();
    int n = 0;
    for (CElementInList* e : pins->Group(0)) {
        auto* pin = static_cast<CExtPin*>(e);
        if (pin == nullptr) continue;
        if (n++ == index && pin->GetVertex() != nullptr) return pin->GetVertex()->GetPosition();
    }
    ADD_FAILURE() << "no pin " << index << " on " << part.GetInstanceName();
    return {0, 0};
}

// The placed part's pin of that name.
inline CPoint PinNamed(CPart& part, const std::string& name) {
    for (CElementInList* e : part.GetExtPins()->Group(0)) {
        auto* pin = static_cast<CExtPin*>(e);
        if (pin != nullptr && pin->GetName() == name && pin->GetVertex() != nullptr)
            return pin->GetVertex()->GetPosition();
    }
    ADD_FAILURE() << "no pin " << name << " on " << part.GetInstanceName();
    return {0, 0};
}

// The curve's values at every half time constant up to five, read between
// the run's points.
inline std::vector<double> ValuesAtTimeConstants(TSignal& time, TSignal& v, double rc) {
    std::vector<double> values;
    for (int k = 1; k <= 10; ++k) {
        const double t = k * 0.5 * rc;
        for (int32_t p = 1; p < time.GetCount(); ++p) {
            if (time.GetReal(p) < t) continue;
            const double t0 = time.GetReal(p - 1), t1 = time.GetReal(p);
            values.push_back(v.GetReal(p - 1) +
                             (v.GetReal(p) - v.GetReal(p - 1)) * (t - t0) / (t1 - t0));
            break;
        }
    }
    return values;
}

}  // namespace road
