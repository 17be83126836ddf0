// Stopping a long run, from each kind of window that offers Stop and by
// each way a user gives it: the session ends (the engine process is gone,
// none left behind as a zombie, the session window closed), and the next
// run of the circuit starts at once, without asking about another run, and
// draws its graph. A run started anyway while the stopped engine still
// sends takes its place without touching what that engine delivered to.
#include <dirent.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "RoadSupport.h"
#include "analysis/NetlistDoc.h"
#include "analysis/ui/NetlistView.h"
#include "app/ui/LogView.h"
#include "engine/EnginePipes.h"
#include "engine/IPCSrvDoc.h"
#include "platform/Process.h"

using namespace road;

namespace {

constexpr const char* kAnotherRun = "There may be another run in session.";

// The RC low-pass's sheet where no part stands.
const CPoint kEmptySpot{960, 768};

// The processes this one started that are not yet collected, zombies among
// them.
std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    const pid_t self = getpid();
    while (dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold blanks: the fields after it are
        // the state and the parent.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self) children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    closedir(proc);
    return children;
}

bool Exists(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

enum class Place { Graph, Circuit, Log };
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
};

class StopRoad : public WorkbenchRoad {
protected:
    void Activate(QWidget* widget) {
        QMdiSubWindow* window = WindowOf(*frame, widget);
        ASSERT_NE(window, nullptr) << DescribeWindows(*frame);
        frame->MdiArea()->setActiveSubWindow(window);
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
        return PumpUntil(
            [&] {
                CIPCSrvDoc* session = EngineRun.currentSession;
                CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
                return result != nullptr && result->GetKind() == kAnalysisTran &&
                       result->GetPointCount() > 20 && TransientGraph() != nullptr;
            },
            30000);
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
            case Place::Log: {
                const std::vector<CLogView*> logs = Windows<CLogView>(*frame);
                return logs.empty() ? nullptr : logs.back();
            }
        }
        return nullptr;
    }

    QWidget* FrontWidget() {
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window != nullptr ? window->widget() : frame;
    }

    // The item of the menu bar, found as a user finds it: each menu opened.
    QAction* MenuItem(int id) {
        for (QAction* top : frame->menuBar()->actions()) {
            std::vector<QMenu*> menus{top->menu()};
            while (!menus.empty()) {
                QMenu* menu = menus.back();
                menus.pop_back();
                if (menu == nullptr) continue;
                emit menu->aboutToShow();
                for (QAction* action : menu->actions())
                    if (action->menu() != nullptr)
                        menus.push_back(action->menu());
                    else if (action->data().toInt() == id)
                        return action;
            }
        }
        return nullptr;
    }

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
    ASSERT_TRUE(GiveStop(c.means));
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); }, 10000))
        << Describe(simIF, engine);
    ScreenshotWindow(*frame, std::string("stopped-") + c.name);

    ShortRunDrawsItsGraph(*circuit, hands);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(EachWindow, StopFromWindow, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
        ASSERT_TRUE(PumpUntil(
            [&] {
                CIPCSrvDoc* session = EngineRun.currentSession;
                CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
                return result != nullptr && result->GetPointCount() > 20 &&
                       TransientGraph() != nullptr;
            },
            30000))
            << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
        const pid_t engine = EnginePid();
        ASSERT_GT(engine, 0);
        Activate(TransientGraph());
        ASSERT_TRUE(GiveStop(means));
        EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, engine); }, 10000))
            << Describe(simIF, engine);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }

    const NewWindows<GraphWidget> fresh(*frame);
    runDeck(".tran 1u 1m");
    ASSERT_TRUE(PumpUntil(
        [&] {
            return fresh.Count() >= 1 && EngineRun.currentSession == nullptr &&
                   EngineRun.running == 0;
        },
        30000))
        << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CGraphDoc* graph = fresh.Found().back()->View().GetGraphDoc();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->GetSimulationResult(), nullptr);
    EXPECT_GT(graph->GetSimulationResult()->GetPointCount(), 10);
    EXPECT_TRUE(PumpUntil([&] { return ChildProcesses().empty(); }, 5000));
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

    EXPECT_TRUE(PumpUntil(
        [&] {
            return fresh.Count() >= 1 && EngineRun.currentSession == nullptr &&
                   EngineRun.running == 0;
        },
        30000))
        << Describe(simIF, first) << DescribeWindows(*frame);
    EXPECT_TRUE(PumpUntil([&] { return SessionGone(simIF, first); }, 10000))
        << Describe(simIF, first);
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
