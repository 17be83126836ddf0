// The first ten minutes of a new user, through the real main window: a new
// circuit, parts from the Devices tab placed and wired with the mouse, an
// analysis set up in its dialog, a run on the engine program and the curve
// in the graph window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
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

#include "QtTestArgs.h"
#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "app/AppTestSupport.h"
#include "app/ChoosePartDlg.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/ui/ChoosePartDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/Workbench.h"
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

namespace {

QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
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
QTreeWidgetItem* OpenPath(QTreeWidget* tree, const QStringList& path) {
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

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const QPointF local(at), global(widget->mapToGlobal(at));
    QMouseEvent event(type, local, global, button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void DoubleClick(QWidget* widget, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

std::string DescribeWindows(CMainFrame& frame) {
    std::string text;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        text += "[" + window->windowTitle().toStdString() + " " +
                window->widget()->metaObject()->className() + "]";
    return text;
}

// A picture of the screen for a person to look at, under xvfb-run with
// Z9_SCREENSHOT_DIR set.
void Screenshot(QWidget& window, const std::string& name) {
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

// The program's platform services, as its start installs them.
struct QtServices {
    QtTimers timers;
    ScopedTimersInstall timersInstalled{timers};
    QtIdle idle;
    QtPipeWatch pipeWatch;
    ScopedPipeWatchInstall pipeWatchInstalled{pipeWatch};
    QtPostedCalls postedCalls;
    ScopedPostedCallsInstall postedCallsInstalled{postedCalls};
    QtMessagePump messagePump;
    ScopedMessagePumpInstall messagePumpInstalled{messagePump};
};

class FirstRoad : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
        qputenv("Z9_DATA_DIR", QByteArrayLiteral(Z9_SOURCE_DIR "/data"));
        Profile::Application().WriteProfileString(PartsDatabase::kProfileSection,
                                                  PartsDatabase::kProfileKey,
                                                  Z9_BINARY_DIR "/bin/parts.db");
        Profile::Application().WriteProfileString("Z9Irure4", "RezerPath", Z9_XREZER_PATH);
        RegisterPartDialogs();
        RegisterEditorDialogs();
        RegisterDocumentDialogs();
        RegisterAppDialogs();
        RegisterAnalysisDialogs();
        RegisterResultDialogs();
        RegisterPartsDbDialogs();
        RegisterChoosePartDialog();
    }
    void TearDown() override {
        qunsetenv("Z9_CONFIG_DIR");
        qunsetenv("Z9_DATA_DIR");
    }

    // Events are handled until the condition holds or a minute has gone.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = 60000) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }

    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    // Autosaved circuits land in the working folder: a fresh one.
    TempFolderForTest work;
    QtServices services;
    ScriptedUi ui;
};

// The schematic widget of the active circuit, at its device points.
class Schematic {
public:
    explicit Schematic(CktViewWidget& widget) : m_widget(widget) {}
    CCktView& View() { return m_widget.View(); }
    CCktDoc& Doc() { return *m_widget.View().GetDocument(); }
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

// Where the placed part's pin stands, by pin order.
CPoint PinAt(CPart& part, int index) {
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

}  // namespace

TEST_F(FirstRoad, NewCircuitPartsWiresSetUpRunAndGraph) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1280, 900);
    frame.show();
    QApplication::processEvents();
    ASSERT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // File/New/New Mixed circuit.
    CommandAction(frame, ID_NEW_MIXED_CIRCUIT)->trigger();
    QApplication::processEvents();
    // The start's own empty circuit stays behind the new one.
    QMdiSubWindow* circuitWindow = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(circuitWindow, nullptr);
    auto* schematic = dynamic_cast<CktViewWidget*>(circuitWindow->widget());
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(Windows<CktViewWidget>(frame).size(), 2u);
    circuitWindow->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*schematic);
    CCktDoc& doc = sheet.Doc();

    // Four parts from the Devices tab, each dropped with a click.
    QTreeWidget* tree = frame.TabViewBar()->CategoryTree();
    ASSERT_NE(tree, nullptr);
    frame.TabViewBar()->SetActivePage(tree);
    const QString analog = QStringLiteral("Analog");
    const std::vector<std::pair<QStringList, CPoint>> drops = {
        {{analog, "Sources", "Voltage Sources", "VPULSE"}, {160, 320}},
        {{analog, "Passive", "Resistors", "1K"}, {416, 192}},
        {{analog, "Passive", "Capacitors", "100N"}, {608, 320}},
        {{analog, "Meters and Markers", "GROUND"}, {384, 512}},
        // What a graph shows of a run: its markers and meters.
        {{analog, "Meters and Markers", "MARKER"}, {768, 160}}};
    std::vector<CPart*> parts;
    for (const auto& [path, at] : drops) {
        const QString name = path.back();
        QTreeWidgetItem* item = OpenPath(tree, path);
        ASSERT_NE(item, nullptr) << name.toStdString();
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        QApplication::processEvents();
        DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
        const int before = doc.GetParts().GetSize();
        sheet.Move({at.x - 40, at.y - 40});
        sheet.Move(at);
        sheet.Click(at);
        QApplication::processEvents();
        ASSERT_EQ(doc.GetParts().GetSize(), before + 1) << name.toStdString();
        parts.push_back(static_cast<CPart*>(doc.GetParts().GetAt(before)));
        EXPECT_EQ(doc.editorState, 4) << name.toStdString();
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CPart& source = *parts[0];
    CPart& resistor = *parts[1];
    CPart& capacitor = *parts[2];
    CPart& ground = *parts[3];
    CPart& marker = *parts[4];

    // The wires, each with the wire tool: press on a pin, move, click at the
    // corner, and a double click on the other pin ends it.
    const std::vector<std::pair<CPoint, CPoint>> wires = {{PinAt(source, 0), PinAt(resistor, 0)},
                                                          {PinAt(resistor, 1), PinAt(capacitor, 0)},
                                                          {PinAt(capacitor, 1), PinAt(ground, 0)},
                                                          {PinAt(source, 1), PinAt(ground, 0)},
                                                          {PinAt(marker, 0), PinAt(capacitor, 0)}};
    for (const auto& [from, to] : wires) {
        CommandAction(frame, ID_EDIT_WIRE_DRAWING_TOOL)->trigger();
        const CPoint corner(from.x, to.y);
        sheet.Click(from);
        EXPECT_EQ(doc.editorState, 2);
        sheet.Move({corner.x, (from.y + corner.y) / 2});
        sheet.Move(corner);
        sheet.Click(corner);
        sheet.Move({(corner.x + to.x) / 2, to.y});
        sheet.Move(to);
        sheet.DoubleClickAt(to);
        EXPECT_EQ(doc.editorState, 4);
    }
    CommandAction(frame, ID_EDIT_SELECTION_ARROW)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // Analysis Set Up: a transient of five time constants (1k, 100n).
    bool transientSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->windowTitle(), QStringLiteral("Analysis Set Up"));
        setup->findChild<QCheckBox*>(QStringLiteral("2194"))->click();
        QTimer::singleShot(0, [&] {
            QWidget* transient = QApplication::activeModalWidget();
            ASSERT_NE(transient, nullptr);
            transientSeen = true;
            transient->findChild<QLineEdit*>(QStringLiteral("2271"))->setText("500u");
            transient->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        setup->findChild<QPushButton*>(QStringLiteral("2296"))->click();
        setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // The circuit's right-button menu, where no part is, offers the set-up.
    ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
    sheet.Click({900, 640}, Qt::RightButton);
    EXPECT_TRUE(transientSeen);
    ASSERT_TRUE(doc.GetSimIF()->IsTranSelected());

    // Run: the engine program runs the transient and a graph window opens.
    QAction* run = nullptr;
    for (QAction* action : frame.SimToolBar()->actions())
        if (action->data().toInt() == ID_RUN) run = action;
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(frame.SimToolBar()->isVisible());
    frame.RefreshCommandUI();
    EXPECT_TRUE(run->isEnabled());

    EXPECT_EQ(frame.GetActiveView(), &sheet.View());
    run->trigger();

    ASSERT_TRUE(PumpUntil(
        [&] {
            return EngineRun.running == 0 && EngineRun.currentSession == nullptr &&
                   !Windows<GraphWidget>(frame).empty();
        },
        20000))
        << ::testing::PrintToString(ui.Texts()) << " running " << EngineRun.running << " session "
        << (EngineRun.currentSession != nullptr) << " " << DescribeWindows(frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    GraphWidget* graph = Windows<GraphWidget>(frame).front();
    CGraphDoc* plotted = graph->View().GetGraphDoc();
    ASSERT_NE(plotted, nullptr);
    // The run's result holds the capacitor's node.
    // Vectors carry the node's name in lower case (a marker names it "N1").
    std::string node = static_cast<CIntPin*>(capacitor.GetIntPins()->Group(0).GetAt(0))->nodeName;
    std::transform(node.begin(), node.end(), node.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    CSimulationResult* result = doc.GetSimIF()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    TSignal* time = result->GetIndexVector();
    TSignal* vc = result->FindSignal("v(" + node + ")");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(vc, nullptr) << node << "\n" << doc.BuildEngineDeck(0, 0);
    ASSERT_GT(vc->GetCount(), 10);
    // The marker asks to see it, and the graph window plots it against time.
    EXPECT_TRUE(vc->IsShown());
    TSignal* curve = plotted->FindSignal("v(" + node + ")");
    ASSERT_NE(curve, nullptr) << "the graph shows the marker's node";
    EXPECT_TRUE(curve->IsShown());
    EXPECT_EQ(curve->GetCount(), vc->GetCount());
    ASSERT_NE(curve->GetIndexSignal(), nullptr);
    EXPECT_EQ(curve->GetIndexSignal(), plotted->GetIndexSignal());
    EXPECT_EQ(curve->GetIndexSignal()->GetCount(), time->GetCount());
    EXPECT_DOUBLE_EQ(curve->GetReal(vc->GetCount() - 1), vc->GetReal(vc->GetCount() - 1));
    // The session's last posted calls end before the windows go.
    PumpUntil([] { return false; }, 300);
    Screenshot(frame, "first-road");

    const std::string deck = doc.BuildEngineDeck(0, 0);
    ASSERT_NE(deck.find("PULSE"), std::string::npos) << deck;
    const double rc = 1e3 * 100e-9;
    int checked = 0;
    for (int k = 1; k <= 10; ++k) {
        const double t = k * 0.5 * rc;
        for (int32_t p = 1; p < time->GetCount(); ++p) {
            if (time->GetReal(p) < t) continue;
            const double t0 = time->GetReal(p - 1), t1 = time->GetReal(p);
            const double v =
                vc->GetReal(p - 1) + (vc->GetReal(p) - vc->GetReal(p - 1)) * (t - t0) / (t1 - t0);
            EXPECT_NEAR(v, 1.0 - std::exp(-t / rc), 0.01) << "t=" << t;
            ++checked;
            break;
        }
    }
    EXPECT_EQ(checked, 10);
}
