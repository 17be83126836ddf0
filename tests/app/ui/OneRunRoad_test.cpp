// One engine run at a time: while a circuit's long run goes, Run from a
// second circuit, from that circuit's project in the workspace tree, from a
// netlist and from the running circuit's graph window says that a run goes
// (or, where Run is not offered, does nothing), and nothing else happens:
// the first engine goes on. A run started anyway once Stop was given ends
// the stopped session as the stop would have: its log, closed by the abort
// line, in its window.
#include "LongRunRoad.h"
#include "analysis/NetlistDoc.h"
#include "analysis/ui/NetlistView.h"
#include "editor/RunCommands.h"

using namespace road;

namespace {

class OneRunRoad : public LongRunRoad {
protected:
    GraphWidget* TransientGraphOf(CCktDoc& circuit) {
        GraphWidget* found = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc != nullptr && doc->m_analysisKind == kAnalysisTran &&
                doc->GetSimulationResult() != nullptr &&
                doc->GetSimulationResult()->GetCircuitDoc() == &circuit)
                found = graph;
        }
        return found;
    }
};

struct Attempt {
    const char* name;
    // Run is not offered there while the run goes: nothing at all happens.
    bool mayBeSilent;
    std::function<void()> give;
};

TEST_F(OneRunRoad, EveryRunWhileAnEngineRunGoesSaysSoAndChangesNothing) {
    Start();
    CktViewWidget* first = OpenExample("rc-lowpass.ckt", "first.ckt");
    CktViewWidget* second = OpenExample("rc-lowpass.ckt", "second.ckt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Schematic firstSheet(*first);
    Schematic secondSheet(*second);
    UserHands firstHands(*frame, firstSheet);
    UserHands secondHands(*frame, secondSheet);
    CCktDoc& a = *first->View().GetDocument();
    CCktDoc& b = *second->View().GetDocument();
    // The second circuit would run at once: a short transient.
    Activate(second);
    SetTransient(secondHands, "1m", "1u");
    CommandAction(*frame, ID_NEW_NETLIST)->trigger();
    PumpFor(100);
    std::vector<CNetlistView*> netlists = Windows<CNetlistView>(*frame);
    ASSERT_EQ(netlists.size(), 1u) << DescribeWindows(*frame);
    CNetlistView& netlist = *netlists.front();
    netlist.setPlainText(
        QStringLiteral("rc\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 100n\n.tran 1u 1m\n.end\n"));
    ASSERT_NE(b.m_pProject, nullptr);
    const QString secondProject = QString::fromStdString(b.m_pProject->GetTitle());

    ASSERT_TRUE(StartLongRun(*first, firstHands)) << DescribeWindows(*frame);
    CIPCSrvDoc* session = EngineRun.currentSession;
    const pid_t engine = EnginePid();
    ASSERT_GT(engine, 0);
    CSimulationResult* going = session->m_currentResult;
    GraphWidget* graph = TransientGraphOf(a);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    const size_t secondRuns = b.GetSimIF()->GetRunList().size();
    const size_t netlistRuns = netlist.GetNetlistDocument()->GetSimIF()->GetRunList().size();

    const Attempt attempts[] = {
        {"F5 in the second circuit", false,
         [&] {
             Activate(second);
             PressKey(*frame, second, Qt::Key_F5);
         }},
        {"Run Simulations of the second circuit's project", false,
         [&] {
             ASSERT_TRUE(TreeItemMenu(secondProject, ID_PROJECT_RUN_SIMULATIONS))
                 << secondProject.toStdString();
         }},
        {"F5 in a netlist", false,
         [&] {
             Activate(&netlist);
             PressKey(*frame, &netlist, Qt::Key_F5);
         }},
        {"F5 in the running circuit's graph", true,
         [&] {
             Activate(graph);
             PressKey(*frame, graph, Qt::Key_F5);
         }},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        ui.Clear();
        attempt.give();
        PumpFor(500);
        const std::vector<std::string> texts = ui.Texts();
        if (!(attempt.mayBeSilent && texts.empty()))
            EXPECT_EQ(texts, std::vector<std::string>{kAlreadyRunning});
        EXPECT_EQ(EngineRun.currentSession, session);
        EXPECT_EQ(EnginePid(), engine);
        EXPECT_TRUE(Exists(engine)) << "the first engine is gone";
        EXPECT_EQ(EngineRun.running, 1);
        EXPECT_EQ(b.GetSimIF()->GetRunList().size(), secondRuns);
        EXPECT_EQ(netlist.GetNetlistDocument()->GetSimIF()->GetRunList().size(), netlistRuns);
        if (EngineRun.currentSession != session) break;
        const int32_t points = going->GetPointCount();
        EXPECT_TRUE(PumpUntil([&] { return going->GetPointCount() > points + 20; }))
            << "the first run stopped at " << points;
    }
    ui.Clear();
    ASSERT_TRUE(StopAndWait());
    netlist.GetNetlistDocument()->SetModifiedFlag(false);
    PumpFor(300);
}

// Stop given and F5 in the circuit at once, before the engine answered: the
// question comes, and Yes ends the stopped session as the stop would have
// (its log, closed by the abort line, in its window, the run over) before
// the new run takes its place.
TEST_F(OneRunRoad, ARunStartedAnywayEndsTheStoppedSessionAsStopped) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "anyway.ckt");
    ASSERT_NE(circuit, nullptr);
    Schematic sheet(*circuit);
    UserHands hands(*frame, sheet);
    CCktDoc& doc = *circuit->View().GetDocument();
    ASSERT_TRUE(StartLongRun(*circuit, hands)) << DescribeWindows(*frame);
    // The next run is set up short before the long one is stopped.
    Activate(circuit);
    SetTransient(hands, "1m", "1u");
    CIPCSrvDoc* session = SessionOf(doc);
    ASSERT_NE(session, nullptr);
    CSimulationResult* result = session->m_currentResult;
    ASSERT_NE(result, nullptr);
    // A line a point at least.
    const int32_t lines = result->GetPointCount();
    CLogView* log = LogWindowOf(doc);
    ASSERT_NE(log, nullptr);

    session->GetView()->Stop();
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, circuit));
    frame->RefreshCommandUI();
    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    PressKey(*frame, circuit, Qt::Key_F5);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind("There may be another run in session.", 0), 0u);

    // The new run let go of the earlier runs: what is left of the stopped
    // one is in its window.
    EXPECT_EQ(LastLine(*log), ">ABORTED 0.0000");
    EXPECT_GT(log->Text().LineCount(), size_t(lines));

    EXPECT_TRUE(
        PumpUntil([&] { return EngineRun.currentSession == nullptr && EngineRun.running == 0; }));
    EXPECT_EQ(doc.GetSimIF()->m_simRunning, 0);
    PumpFor(300);
}

}  // namespace
