// Stopping a long run, from each kind of window that offers Stop and by
// each way a user gives it: the session ends (the engine process is gone,
// none left behind as a zombie, the session window closed), and the next
// run of the circuit starts at once, without asking about another run, and
// draws its graph. A run started anyway while the stopped engine still
// sends takes its place without touching what that engine delivered to.
// A run that went on for a while logs millions of lines: the workbench
// answers while they come and when the run ends, and the log window holds
// every one of them. A log that passes its size limit is cut with a note at
// its end while the run goes on and stops as any run. An engine killed
// mid-run ends its session as Stop does.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "ChildProcesses.h"
#include "RoadSupport.h"
#include "analysis/NetlistDoc.h"
#include "analysis/ui/NetlistView.h"
#include "app/LogText.h"
#include "app/ui/LogView.h"
#include "engine/EnginePipes.h"
#include "engine/IPCSrvDoc.h"
#include "engine/ui/SessionForm.h"
#include "platform/Process.h"
#include "results/ChangingString.h"

using namespace road;

namespace {

constexpr const char* kAnotherRun = "There may be another run in session.";

// The RC low-pass's sheet where no part stands.
const CPoint kEmptySpot{960, 768};

bool Exists(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

enum class Place { Graph, Circuit, Log, Session };
enum class Means { Menu, Key, Toolbar };

struct StopCase {
    const char* name;
    Place place;
    Means means;
};

const StopCase kStopCases[] = {
    {"GraphMenu", Place::Graph, Means::Menu},       {"GraphKey", Place::Graph, Means::Key},
    {"GraphToolbar", Place::Graph, Means::Toolbar}, {"CircuitMenu", Place::Circuit, Means::Menu},
    {"CircuitKey", Place::Circuit, Means::Key},     {"LogToolbar", Place::Log, Means::Toolbar},
    {"SessionKey", Place::Session, Means::Key},
};

// Counts the turns of the event loop (a zero-time timer's firings) at
// which something had moved on since the turn before: the workbench
// answering while that went on, not in one piece at its end.
class LoopTurns {
public:
    explicit LoopTurns(std::function<long long()> progress) : m_progress(std::move(progress)) {
        m_last = m_progress();
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const long long now = m_progress();
            if (now != m_last) ++m_moved;
            m_last = now;
        });
        m_timer.start();
    }
    int Moved() const { return m_moved; }

private:
    std::function<long long()> m_progress;
    QTimer m_timer;
    long long m_last = 0;
    int m_moved = 0;
};

class StopRoad : public WorkbenchRoad {
protected:
    // The widget's window made the active one, and the widget given the
    // focus when it is a window of its own.
    void Activate(QWidget* widget) {
        if (QMdiSubWindow* window = WindowOf(*frame, widget)) {
            frame->activateWindow();
            frame->MdiArea()->setActiveSubWindow(window);
        } else {
            ASSERT_NE(widget->window(), frame) << DescribeWindows(*frame);
            widget->window()->activateWindow();
            widget->setFocus();
        }
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
    }

    // The transient, alone among the analyses, until `stop` in steps no
    // longer than `ceiling`.
    void SetTransient(UserHands& hands, const QString& stop, const QString& ceiling) {
        hands.SetUpAnalyses(ui, kEmptySpot, {{2194, 2296, {{"2271", stop}, {"2735", ceiling}}}},
                            true);
    }

    // The Run button pressed on a transient that would take hours; true
    // once its graph shows the first points with the engine still at work.
    bool StartLongRun(UserHands& hands) {
        SetTransient(hands, "10", "1n");
        frame->RefreshCommandUI();
        QAction* run = hands.RunButton();
        if (run == nullptr || !run->isEnabled()) return false;
        run->trigger();
        return PumpUntil([&] {
            CIPCSrvDoc* session = EngineRun.currentSession;
            CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
            return result != nullptr && result->GetKind() == kAnalysisTran &&
                   result->GetPointCount() > 20 && TransientGraph() != nullptr;
        });
    }

    pid_t EnginePid() const {
        CIPCSrvDoc* session = EngineRun.currentSession;
        if (session == nullptr || session->GetPipes() == nullptr) return -1;
        return session->GetPipes()->GetProcess().GetPid();
    }

    GraphWidget* TransientGraph() {
        GraphWidget* found = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame))
            if (graph->View().GetGraphDoc() != nullptr &&
                graph->View().GetGraphDoc()->m_analysisKind == kAnalysisTran)
                found = graph;
        return found;
    }

    QWidget* WindowAt(Place place, CktViewWidget& circuit) {
        switch (place) {
            case Place::Graph:
                return TransientGraph();
            case Place::Circuit:
                return &circuit;
            case Place::Log:
                return LogWindow();
            case Place::Session:
                // The Simulation Progress window, its Stop button in focus.
                for (QWidget* child : frame->findChildren<QWidget*>())
                    if (auto* form = dynamic_cast<SessionForm*>(child); form && form->isVisible())
                        return form->StopButton();
                return nullptr;
        }
        return nullptr;
    }

    CLogView* LogWindow() {
        const std::vector<CLogView*> logs = Windows<CLogView>(*frame);
        return logs.empty() ? nullptr : logs.back();
    }

    // The engine's worker: the process the engine started to simulate in.
    pid_t EngineWorker() const {
        const pid_t engine = EnginePid();
        const std::vector<pid_t> workers =
            engine > 0 ? ChildProcesses(engine) : std::vector<pid_t>{};
        return workers.size() == 1 ? workers.front() : -1;
    }

    QWidget* FrontWidget() {
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window != nullptr ? window->widget() : frame;
    }

    QAction* MenuItem(int id) { return MenuBarItem(*frame, id); }

    // Stop given in the frame's front window as the case says; false when
    // the way to give it was not offered.
    bool GiveStop(Means means) {
        frame->RefreshCommandUI();
        switch (means) {
            case Means::Menu: {
                QAction* item = MenuItem(ID_STOP_40247);
                if (item == nullptr || !item->isEnabled()) return false;
                item->trigger();
                return true;
            }
            case Means::Key:
                PressKey(*frame, FrontWidget(), Qt::Key_F5, Qt::ShiftModifier);
                return true;
            case Means::Toolbar:
                for (QAction* action : frame->SimToolBar()->actions()) {
                    if (action->data().toInt() != ID_STOP_40247) continue;
                    auto* button = qobject_cast<QAbstractButton*>(
                        frame->SimToolBar()->widgetForAction(action));
                    if (button == nullptr || !button->isEnabled()) return false;
                    button->click();
                    return true;
                }
                return false;
        }
        return false;
    }

    // The session over, all of it: no session document, no session window
    // for the other windows to stop, the circuit no longer running and its
    // engine collected.
    bool SessionGone(CSimIF& simIF, pid_t engine) {
        Z9FrontEndApp& app = workbench.App();
        return EngineRun.currentSession == nullptr && app.m_pSessionView == nullptr &&
               simIF.m_simRunning == 0 && !Exists(engine) && ChildProcesses().empty();
    }

    std::string Describe(CSimIF& simIF, pid_t engine) {
        std::ostringstream out;
        out << "session " << (EngineRun.currentSession != nullptr) << ", session view "
            << (workbench.App().m_pSessionView != nullptr) << ", running "
            << int(simIF.m_simRunning) << ", engine " << engine << " exists " << Exists(engine)
            << ", children " << ChildProcesses().size() << ", questions "
            << ::testing::PrintToString(ui.Texts());
        return out.str();
    }

    // A short transient of the same circuit: runs to its end with no
    // question and draws its graph.
    void ShortRunDrawsItsGraph(CktViewWidget& circuit, UserHands& hands) {
        Activate(&circuit);
        SetTransient(hands, "1m", "1u");
        ui.Clear();
        std::vector<GraphWidget*> graphs;
        ASSERT_TRUE(Run(hands, 1, &graphs)) << DescribeWindows(*frame);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ASSERT_FALSE(graphs.empty());
        CGraphDoc* doc = graphs.back()->View().GetGraphDoc();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->GetSimulationResult(), nullptr);
        EXPECT_GT(doc->GetSimulationResult()->GetPointCount(), 10);
        EXPECT_GE(doc->CountVisiblePlots(), 1);
    }
};

class StopFromWindow : public StopRoad, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopFromWindow, EndsTheSessionAndTheNextRunStartsAtOnce) {
    const StopCase& c = GetParam();
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", std::string(c.name) + ".ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CSimIF& simIF = *sheet.Doc().GetSimIF();
    ASSERT_TRUE(StartLongRun(hands)) << DescribeWindows(*frame);
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);

    QWidget* window = WindowAt(c.place, *circuit);
    ASSERT_NE(window, nullptr) << DescribeWindows(*frame);
    Activate(window);
    if (c.place == Place::Session) ASSERT_EQ(QApplication::focusWidget(), window);
    ASSERT_TRUE(GiveStop(c.means));
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); })) << Describe(simIF, engine);
    ScreenshotWindow(*frame, std::string("stopped-") + c.name);

    ShortRunDrawsItsGraph(*circuit, hands);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(EachWindow, StopFromWindow, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A transient of 10 s in steps of at most 1 ns, stopped once the engine
// outran the session and the session read on: the workbench answers all
// the while (the points coming turn by turn of its event loop), the engine
// is gone, and the log window holds every line the run logged, one a point:
// its last line is found, shown at the bottom of the window, and saved
// with all the others.
TEST_F(StopRoad, ALongRunStoppedLeavesTheWorkbenchAnsweringAndItsWholeLog) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "long-log.ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CSimIF& simIF = *sheet.Doc().GetSimIF();
    ASSERT_TRUE(StartLongRun(hands)) << DescribeWindows(*frame);
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    CSimulationResult* going = EngineRun.currentSession->m_currentResult;
    ASSERT_NE(going, nullptr);
    const LoopTurns streaming([going] { return going->GetPointCount(); });
    size_t mostQueued = 0;
    // What the engine sent faster than it was shown waited in its pipe, and
    // the session read on from there.
    int32_t pointsWhenHeld = -1;
    EXPECT_TRUE(PumpUntil([&] {
        if (CIPCSrvDoc* session = EngineRun.currentSession) {
            mostQueued = std::max(mostQueued, session->QueuedBytes());
            if (pointsWhenHeld < 0 && session->GetPipes() != nullptr &&
                session->GetPipes()->ReadingHeld())
                pointsWhenHeld = going->GetPointCount();
        }
        return pointsWhenHeld >= 0 && going->GetPointCount() > pointsWhenHeld + 10000;
    })) << "the engine never sent faster than the points were shown, or the session read no "
           "more: held at "
        << pointsWhenHeld << " points, " << going->GetPointCount() << " now";
    EXPECT_GT(streaming.Moved(), 10) << "the points came in one piece";
    EXPECT_LT(mostQueued, size_t(16) << 20);

    Activate(circuit);
    ASSERT_TRUE(GiveStop(Means::Toolbar));
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); })) << Describe(simIF, engine);
    // The run's log as the engine session kept it, line by line.
    ASSERT_FALSE(simIF.GetRunList().empty());
    SimRun* run = simIF.GetRunList().back();
    ASSERT_NE(run, nullptr);
    LogText logged;
    logged.Assign(run->GetLog().View());
    CSimulationResult* result = run->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    // A line a point, and the lines before them.
    EXPECT_GT(logged.LineCount(), size_t(result->GetPointCount()));
    // That the engine outran the session (above) is what makes the log long.
    EXPECT_GT(result->GetPointCount(), 0);

    // The log goes to its window as the session ends: the window has every
    // line up to the run's end; only the end line's echo follows it in the
    // run's log.
    EXPECT_TRUE(PumpUntil([&] {
        CLogView* log = LogWindow();
        return log != nullptr && log->Text().LineCount() + 1 >= logged.LineCount();
    })) << DescribeWindows(*frame);
    CLogView* log = LogWindow();
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    const LogText& shown = log->Text();
    ASSERT_LE(shown.LineCount(), logged.LineCount());
    EXPECT_LE(logged.LineCount() - shown.LineCount(), 1u);
    EXPECT_EQ(shown.View(), logged.View().substr(0, shown.Size()));
    const size_t last = shown.LineCount() - 1;
    const std::string lastLine(shown.Line(last));
    EXPECT_EQ(lastLine.rfind(">ABORTED", 0), 0u) << lastLine;
    // The last point's row: the last line before the run's end that is no
    // tag line.
    size_t lastRow = last;
    while (lastRow > 0 && (shown.Line(lastRow).empty() || shown.Line(lastRow)[0] == '>')) --lastRow;
    const std::string lastPoint(shown.Line(lastRow));
    EXPECT_GT(lastRow, size_t(result->GetPointCount())) << lastPoint;

    // Its last line at the bottom of the window, as Ctrl+End brings it.
    QWidget* logFrame = WindowOf(*frame, log);
    ASSERT_NE(logFrame, nullptr);
    logFrame->showNormal();
    logFrame->resize(900, 500);
    Activate(log);
    log->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), log);
    PressKey(*frame, log, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(log->FirstVisibleLine() + log->VisibleLineCount(), shown.LineCount());
    // The last point's row is found, from the top of the log.
    log->SetSelection({}, {});
    PressKey(*frame, log, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(log->FirstVisibleLine(), 0u);
    ASSERT_TRUE(log->Find(QString::fromLatin1(lastPoint)));
    EXPECT_EQ(log->SelectionStart().line, lastRow) << lastPoint;
    ScreenshotWindow(*frame, "long-log-end");

    // Saved, every line of it.
    const std::string saved = work.Path("long-run.log");
    ui.AnswerFile(saved);
    frame->RunCommand(ID_SAVE_AS_40150);
    std::ifstream in(saved, std::ios::binary);
    ASSERT_TRUE(in.good());
    size_t lines = 1;
    std::string savedLast;
    for (std::string line; std::getline(in, line);) {
        savedLast = line;
        if (!in.eof()) ++lines;
    }
    EXPECT_EQ(lines, shown.LineCount());
    EXPECT_EQ(savedLast, lastLine);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Logs cut at a small limit for a road (a run's log reaches the real one, a
// gigabyte, after minutes of run).
class SmallLogLimit {
public:
    explicit SmallLogLimit(int32_t bytes) { CChangingString::SetLengthLimit(bytes); }
    ~SmallLogLimit() { CChangingString::SetLengthLimit(0); }
};

constexpr const char* kCutNote = "The log of this run is cut here: it holds the first ";

// The log ends with the note, once, and the note counts the lines above it.
void ExpectCutOnceAtTheEnd(std::string_view log) {
    const size_t note = log.rfind(kCutNote);
    ASSERT_NE(note, std::string_view::npos)
        << log.substr(log.size() - std::min<size_t>(300, log.size()));
    EXPECT_EQ(log.find(kCutNote), note) << "cut twice";
    LogText above;
    above.Assign(log.substr(0, note >= 2 ? note - 2 : 0));
    EXPECT_EQ(std::string(log.substr(note)),
              kCutNote + std::to_string(above.LineCount()) + " lines.");
}

// A run whose log passes its limit goes on to its end: every point in its
// result and its graph, the log cut with a note at its end, in its window
// as well. A long run whose log was cut so stops on the toolbar's Stop as
// any run does, the status goes back to Idle, and the next run starts and
// draws its graph.
TEST_F(StopRoad, ALogPastItsLimitIsCutWhileTheRunGoesOn) {
    const SmallLogLimit small(256 * 1024);
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "cut-log.ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CSimIF& simIF = *sheet.Doc().GetSimIF();

    // 1 ms in steps of 20 ns at most: 50,000 points or more, some megabytes
    // of log.
    SetTransient(hands, "1m", "20n");
    ui.Clear();
    std::vector<GraphWidget*> graphs;
    ASSERT_TRUE(Run(hands, 1, &graphs)) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_FALSE(simIF.GetRunList().empty());
    SimRun* run = simIF.GetRunList().back();
    CSimulationResult* result = run->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    const int32_t points = result->GetPointCount();
    EXPECT_GE(points, 50000);
    TSignal* time = result->GetIndexVector();
    ASSERT_NE(time, nullptr);
    EXPECT_NEAR(time->GetReal(points - 1), 1e-3, 1e-9) << "the run's last point";
    ASSERT_FALSE(graphs.empty());
    CGraphDoc* graph = graphs.back()->View().GetGraphDoc();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetSimulationResult(), result);
    EXPECT_GE(graph->CountVisiblePlots(), 1);
    for (TSignal* plot : graph->GetSignals())
        if (plot != nullptr && plot->IsShown()) EXPECT_EQ(plot->GetCount(), points);
    EXPECT_TRUE(run->GetLog().IsCut());
    EXPECT_LE(run->GetLog().GetLength(), 256 * 1024);
    ExpectCutOnceAtTheEnd(run->GetLog().View());
    CLogView* log = LogWindow();
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    EXPECT_EQ(log->Text().View(), run->GetLog().View());

    // Cut while the long run goes on, and stopped then.
    Activate(circuit);
    ASSERT_TRUE(StartLongRun(hands)) << DescribeWindows(*frame);
    CIPCSrvDoc* session = EngineRun.currentSession;
    ASSERT_NE(session, nullptr);
    SimRun* longRun = session->m_run;
    ASSERT_NE(longRun, nullptr);
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(PumpUntil([&] { return longRun->GetLog().IsCut(); }));
    CSimulationResult* going = longRun->FindResult(kAnalysisTran);
    ASSERT_NE(going, nullptr);
    const int32_t atCut = going->GetPointCount();
    EXPECT_TRUE(PumpUntil([&] { return going->GetPointCount() > atCut + 5000; }))
        << "the points stopped at the cut, " << atCut;
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_TRUE(GiveStop(Means::Toolbar));
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); })) << Describe(simIF, engine);
    EXPECT_TRUE(PumpUntil([&] {
        frame->RefreshCommandUI();
        return frame->SimToolBar()->m_stateField->text() == QStringLiteral("Idle");
    })) << frame->SimToolBar()->m_stateField->text().toStdString();
    ExpectCutOnceAtTheEnd(longRun->GetLog().View());
    ScreenshotWindow(*frame, "cut-log-stopped");

    ui.Clear();
    ShortRunDrawsItsGraph(*circuit, hands);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }));
    PumpUntil([] { return false; }, 300);
}

// The engine's worker killed during a long run: the session ends (both
// engine processes gone, none a zombie), the log says that
// the engine failed before the run ended, and the next run starts.
TEST_F(StopRoad, AKilledEngineEndsItsSessionAndTheNextRunStarts) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "killed.ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CSimIF& simIF = *sheet.Doc().GetSimIF();
    ASSERT_TRUE(StartLongRun(hands)) << DescribeWindows(*frame);
    const pid_t engine = EnginePid();
    ASSERT_TRUE(PumpUntil([&] { return EngineWorker() > 0; })) << "engine " << engine;
    const pid_t worker = EngineWorker();

    ASSERT_EQ(::kill(worker, SIGKILL), 0);
    ASSERT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); })) << Describe(simIF, engine);

    // The log's end: the engine says the library failed in the run's
    // analysis (the analysis is lost; a deck with nothing after it ends
    // there), or the session ends aborted after an error line.
    CLogView* log = LogWindow();
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    const LogText& text = log->Text();
    std::vector<std::string> tail;
    for (size_t line = text.LineCount(); line-- > 0 && tail.size() < 4;)
        if (!text.Line(line).empty()) tail.insert(tail.begin(), std::string(text.Line(line)));
    ASSERT_FALSE(tail.empty());
    const auto failed = [](const std::string& line) {
        return line.rfind(">ERR", 0) == 0 || line.rfind("#ERR", 0) == 0;
    };
    EXPECT_TRUE(tail.back().rfind(">ABORTED", 0) == 0 ||
                (failed(tail.back()) && tail.back().find("failed") != std::string::npos))
        << ::testing::PrintToString(tail);
    EXPECT_TRUE(std::ranges::any_of(tail, failed)) << ::testing::PrintToString(tail);

    ui.Clear();
    ShortRunDrawsItsGraph(*circuit, hands);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }));
    PumpUntil([] { return false; }, 300);
}

// A netlist typed in and run with F5: Stop given in its graph window, by
// its key and by its menu, ends the session as a circuit's graph does, and
// the next run of the netlist starts at once and draws its graph.
TEST_F(StopRoad, StopInANetlistsGraphEndsItsSession) {
    Start();
    CommandAction(*frame, ID_NEW_NETLIST)->trigger();
    QApplication::processEvents();
    std::vector<CNetlistView*> netlists = Windows<CNetlistView>(*frame);
    ASSERT_EQ(netlists.size(), 1u) << DescribeWindows(*frame);
    CNetlistView& view = *netlists.front();
    CNetlistDoc* doc = view.GetNetlistDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetSimIF(), nullptr);
    CSimIF& simIF = *doc->GetSimIF();
    const auto runDeck = [&](const char* tran) {
        view.setPlainText(QStringLiteral("long rc\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 100n\n") +
                          QString::fromLatin1(tran) + QStringLiteral("\n.print tran v(2)\n.end\n"));
        Activate(&view);
        ui.Clear();
        PressKey(*frame, &view, Qt::Key_F5);
    };
    for (Means means : {Means::Key, Means::Menu}) {
        SCOPED_TRACE(means == Means::Key ? "Shift+F5" : "Simulation > Stop");
        runDeck(".tran 1n 10 0 1n");
        ASSERT_TRUE(PumpUntil([&] {
            CIPCSrvDoc* session = EngineRun.currentSession;
            CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
            return result != nullptr && result->GetPointCount() > 20 && TransientGraph() != nullptr;
        })) << DescribeWindows(*frame)
            << ::testing::PrintToString(ui.Texts());
        const pid_t engine = EnginePid();
        ASSERT_GT(engine, 0);
        Activate(TransientGraph());
        ASSERT_TRUE(GiveStop(means));
        EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); }))
            << Describe(simIF, engine);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }

    const NewWindows<GraphWidget> fresh(*frame);
    runDeck(".tran 1u 1m");
    ASSERT_TRUE(PumpUntil([&] {
        return fresh.Count() >= 1 && EngineRun.currentSession == nullptr && EngineRun.running == 0;
    })) << DescribeWindows(*frame)
        << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CGraphDoc* graph = fresh.Found().back()->View().GetGraphDoc();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->GetSimulationResult(), nullptr);
    EXPECT_GT(graph->GetSimulationResult()->GetPointCount(), 10);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }));
    doc->SetModifiedFlag(false);
    // The closed sessions go in calls posted at their close.
    PumpUntil([] { return false; }, 300);
}

// Stop from the graph, and F5 in the circuit at once, while the engine
// still sends: the question comes, and Yes starts the new run in place of
// the old session, whose engine goes and whose output reaches nothing.
TEST_F(StopRoad, RunningAnywayReplacesTheStoppedSession) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "anyway.ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CSimIF& simIF = *sheet.Doc().GetSimIF();
    ASSERT_TRUE(StartLongRun(hands)) << DescribeWindows(*frame);
    const pid_t first = EnginePid();
    ASSERT_GT(first, 0);
    // The next run is set up short before the long one is stopped.
    Activate(circuit);
    SetTransient(hands, "1m", "1u");

    Activate(TransientGraph());
    ASSERT_TRUE(GiveStop(Means::Key));
    // Straight on to the circuit, before the engine could answer the stop.
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, circuit));
    frame->RefreshCommandUI();
    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    const NewWindows<GraphWidget> fresh(*frame);
    PressKey(*frame, circuit, Qt::Key_F5);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind(kAnotherRun, 0), 0u) << ui.Texts()[0];
    EXPECT_FALSE(Exists(first) && EngineRun.currentSession != nullptr && EnginePid() == first)
        << "the first engine still holds the session";

    EXPECT_TRUE(PumpUntil([&] {
        return fresh.Count() >= 1 && EngineRun.currentSession == nullptr && EngineRun.running == 0;
    })) << Describe(simIF, first)
        << DescribeWindows(*frame);
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, first); })) << Describe(simIF, first);
    ASSERT_GE(fresh.Count(), 1u);
    CGraphDoc* doc = fresh.Found().back()->View().GetGraphDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetSimulationResult(), nullptr);
    EXPECT_GT(doc->GetSimulationResult()->GetPointCount(), 10);
    EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    // The closed sessions go in calls posted at their close.
    PumpUntil([] { return false; }, 300);
}

}  // namespace
