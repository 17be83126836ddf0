// The engine interface's results in a running (headless) application: the
// result's windows opened from the document templates, graph copies kept
// for the next run, the latest results and their meta-plot definitions,
// signals made while rows arrive, and closing or dropping runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

// Drives a circuit's CSimIF directly, with no engine process: each test puts results and signals
// in by hand and checks what the run list, the latest results, the graph copies and the results
// documents then hold. The fixture starts the application and gives the circuit one run, number 0,
// in which the tests begin results. A begun result belongs to a run and has a results document,
// which in turn holds the graphs opened for it. The tests share no state, since application,
// circuit and data folder are made afresh for each.
TSignal* FindSignalInResult(const CSimulationResult* result, const std::string& name);

namespace {

class ResultWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();
        ASSERT_TRUE(app->InitInstance({}));
        // Messages from the start-up are dropped here, because a test may compare the whole list
        // of texts.
        ui.Clear();
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        // Begin names its run by the place in this list, so place 0 must be filled before a result
        // is begun.
        simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
    }
    void TearDown() override {
        // The circuit has to go while the application still runs; left to the fixture's destructor
        // it would outlive ExitInstance.
        circuit.reset();
        app->ExitInstance();
    }
    // A result of the kind begun in run 0 with its graphs.
    CSimulationResult* Begin(int32_t kind) {
        CSimulationResult* r = simIF->BeginResult(kind, 0, true);
        // Opening the graphs is a second step: a test that calls BeginResult alone gets a result
        // and its document without asking for graphs.
        simIF->OpenResultGraphs(r, kind, 0, 1);
        return r;
    }

    // The order of these members matters: the folder must exist before dataHome takes its path,
    // and as members are destroyed in reverse, it outlasts everything that may write into it.
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    std::unique_ptr<Z9FrontEndApp> app;
    std::unique_ptr<CCktDoc> circuit;
    CSimIF* simIF = nullptr;
};

TEST_F(ResultWindowsTest, ABegunResultHasItsDocumentAndItsGraph) {
    CSimulationResult* r = Begin(kAnalysisTran);
    ASSERT_NE(r->GetDocument(), nullptr);
    EXPECT_EQ(r->GetDocument()->GetResult(), r);
    EXPECT_EQ(r->GetDocument()->GetCircuitDoc(), circuit.get());
    // The run finds its result by analysis kind, here the same object that the document points to.
    EXPECT_EQ(simIF->GetRunList()[0]->FindResult(kAnalysisTran), r);
    ASSERT_EQ(r->GetDocument()->GetGraphs().size(), 1u);
    CGraphDoc* graph = r->GetDocument()->GetGraphs()[0];
    EXPECT_EQ(graph->GetSimulationResult(), r);
    EXPECT_EQ(graph->m_graphKind, kGraphCartesian);
    EXPECT_EQ(graph->m_analysisKind, kAnalysisTran);
    EXPECT_EQ(graph->m_xAxisLabel, "Time");
}

TEST_F(ResultWindowsTest, AGoRunClearsTheTableChoiceAndAStateDisplayRunOpensNothing) {
    CSimulation* op = simIF->GetAnalysis(kAnalysisDcOp);
    op->m_enabled = 1;
    op->m_showTable = 1;
    simIF->m_goRun = 1;
    CSimulationResult* r = Begin(kAnalysisDcOp);
    EXPECT_EQ(op->m_showTable, 0);
    for (CGraphDoc* graph : r->GetDocument()->GetGraphs())
        EXPECT_NE(graph->m_graphKind, kGraphTable);

    // The go flag is taken back so that only the state display flag decides what follows.
    simIF->m_goRun = 0;
    simIF->m_stateDisplayRun = 1;
    CSimulationResult* quiet = Begin(kAnalysisTran);
    EXPECT_TRUE(quiet->GetDocument()->GetGraphs().empty());
    // Asking for one graph by its kind is refused as well, so callers must expect null during such
    // a run.
    EXPECT_EQ(simIF->OpenResultGraph(quiet, kAnalysisTran, 0, 0, kGraphCartesian), nullptr);
}

TEST_F(ResultWindowsTest, LatestResultsKeepOnePerKind) {
    auto* first = new CSimulationResult(kAnalysisTran, nullptr, 0, nullptr, simIF);
    auto* second = new CSimulationResult(kAnalysisTran, nullptr, 0, nullptr, simIF);
    // These two references are the test's own and keep the first result alive after it is
    // replaced. With the list's one they make 3, and 2 once the second result has taken its place.
    first->AddRef();
    first->AddRef();
    second->AddRef();
    simIF->StoreResult(first);
    EXPECT_EQ(first->GetRefCount(), 3);
    simIF->StoreResult(second);
    EXPECT_EQ(simIF->FindResult(kAnalysisTran), second);
    EXPECT_EQ(first->GetRefCount(), 2) << "the first lost the list's reference";
    // The test gives back exactly what it took; the second result is then still held by the list.
    first->Release();
    first->Release();
    second->Release();
}

TEST_F(ResultWindowsTest, GraphCopiesOnePerKindAndGraphKind) {
    CGraphDoc table;
    table.m_analysisKind = kAnalysisTran;
    table.m_graphKind = kGraphTable;
    CGraphDoc* c1 = simIF->StoreGraphCopy(&table);
    // Storing the same analysis kind and graph kind again replaces the earlier copy, so c1 is only
    // compared as an address from here on and must not be followed.
    CGraphDoc* c2 = simIF->StoreGraphCopy(&table);
    EXPECT_EQ(simIF->GetGraphCopies().size(), 1u);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(simIF->FindGraph(kAnalysisTran, kGraphTable), c2);
    EXPECT_EQ(table.m_storedCopy, 1);
    CGraphDoc graph;
    // The graph kind stays at its default, which differs from the table's, so this copy is added
    // beside c2 instead of replacing it.
    graph.m_analysisKind = kAnalysisTran;
    simIF->StoreGraphCopy(&graph);
    EXPECT_EQ(simIF->GetGraphCopies().size(), 2u);
    // Two copies now share the analysis kind, and the search by that kind alone gives the one
    // stored earlier.
    EXPECT_EQ(simIF->FindGraphByKind(kAnalysisTran), c2);
    EXPECT_EQ(simIF->StoreGraphCopy(nullptr), nullptr);
}

TEST_F(ResultWindowsTest, RestoredResultsKeepTheMetaPlotsOfTheirOwnKind) {
    CSimulationResult* tran = Begin(kAnalysisTran);
    tran->m_metaVectors = {"v(out)"};
    CSimulationResult* ac = Begin(kAnalysisAc);
    ac->m_metaVectors = {"db(v(out))"};
    simIF->RestoreResults(simIF->GetRunList()[0]);
    ASSERT_NE(simIF->FindResult(kAnalysisTran), nullptr);
    ASSERT_NE(simIF->FindResult(kAnalysisAc), nullptr);
    // The AC definitions were set last, so a restore that handed one list to every kind would show
    // up here as db(v(out)).
    EXPECT_EQ(simIF->FindResult(kAnalysisTran)->m_metaVectors, tran->m_metaVectors);
    EXPECT_EQ(simIF->FindResult(kAnalysisAc)->m_metaVectors, ac->m_metaVectors);
    EXPECT_EQ(simIF->FindResult(kAnalysisDcOp), nullptr);
    // Each graph left a copy for the next run of its kind, which the next
    // result of the kind starts from.
    EXPECT_NE(simIF->FindGraph(kAnalysisTran, kGraphCartesian), nullptr);
    CSimulationResult* next = simIF->BeginResult(kAnalysisTran, 0, true);
    EXPECT_EQ(next->m_metaVectors, tran->m_metaVectors);
}

TEST_F(ResultWindowsTest, SignalsFoundOrMadeAndEvaluatedAtAPoint) {
    CSimulationResult* r = Begin(kAnalysisTran);
    EXPECT_EQ(simIF->FindOrCreateSignal(kAnalysisTran, "v(a)", 3), nullptr) << "no such run";
    EXPECT_EQ(simIF->FindOrCreateSignal(kAnalysisAc, "v(a)", 0), nullptr) << "no such result";
    // Names are matched without regard to case and the new signal is named in lower case, so V(A),
    // v(A) and V(a) all lead to one signal.
    TSignal* made = simIF->FindOrCreateSignal(kAnalysisTran, "V(A)", 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "v(a)");
    EXPECT_EQ(simIF->FindOrCreateSignal(kAnalysisTran, "v(A)", 0), made);
    // This search only looks: unlike FindOrCreateSignal it returns null for an unknown name and
    // adds nothing.
    EXPECT_EQ(FindSignalInResult(r, "v(nothing)"), nullptr);
    EXPECT_EQ(FindSignalInResult(r, "V(a)"), made);

    // Three rows as an engine would send them: time 0, 1, 2 and v(a) 0, 2, 4.
    for (int i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("time", i * 1.0, i);
        r->SetSignalValue("v(a)", i * 2.0, i, 0);
    }
    std::string text = "v(a)*3";
    CVirtualExpression* e = r->CompileExpression(text, false);
    ASSERT_NE(e, nullptr);
    TSignal* triple = r->CreateSignal(nullptr, "triple", "v(a)*3", 1, 0, 0, e);
    triple->SetValueAt(0.0, 0);
    // At point 2 v(a) is 4, so the expression gives 4 * 3 = 12.
    simIF->EvaluateSignalsAtPoint(kAnalysisTran, 0, 2);
    EXPECT_DOUBLE_EQ(triple->GetReal(2), 12.0);
    simIF->EvaluateSignalsAtPoint(kAnalysisTran, 0, 0);
    EXPECT_DOUBLE_EQ(triple->GetReal(0), 0.0) << "point 0 is left alone";
}

TEST_F(ResultWindowsTest, DetachedRunsLeaveEmptyPlaces) {
    CSimulationResult* r = Begin(kAnalysisTran);
    // The document is fetched beforehand because the run that leads to it is gone from the list
    // after detaching. Result and document live on, with their links to the circuit cut.
    CSimResParent* document = r->GetDocument();
    simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
    simIF->DetachRuns();
    ASSERT_EQ(simIF->GetRunList().size(), 2u);
    EXPECT_EQ(simIF->GetRunList()[0], nullptr);
    EXPECT_EQ(simIF->GetRunList()[1], nullptr);
    EXPECT_EQ(document->GetCircuitDoc(), nullptr);
    EXPECT_EQ(document->m_simIF, nullptr);
    EXPECT_EQ(r->GetSimIF(), nullptr);
    // A new run goes behind the empty places, at index 2, so code walking the list must allow for
    // null entries.
    simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
    EXPECT_EQ(simIF->GetRunList().size(), 3u);
}

TEST_F(ResultWindowsTest, QuietRunsAreDroppedAndClosingDropsEveryRun) {
    simIF->GetRunList()[0]->m_quiet = 1;
    Begin(kAnalysisDcOp);
    simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
    // Here the entry itself is removed, not emptied: the unflagged run moves from place 1 to place
    // 0, which is why the next result can be begun in run 0.
    simIF->DeleteRunsWithFlag();
    ASSERT_EQ(simIF->GetRunList().size(), 1u);
    EXPECT_TRUE(simIF->GetResultsDocuments().empty());
    CSimulationResult* r = simIF->BeginResult(kAnalysisTran, 0, true);
    EXPECT_EQ(simIF->GetResultsDocuments().size(), 1u);
    EXPECT_NE(r->GetDocument(), nullptr);
    simIF->CloseResults(1);
    // Each closed run leaves its place empty, so later runs keep their numbers.
    for (SimRun* run : simIF->GetRunList()) EXPECT_EQ(run, nullptr);
    EXPECT_TRUE(simIF->GetResultsDocuments().empty());
}

TEST_F(ResultWindowsTest, MonteCarloMeasuresOverTheRuns) {
    CSimulationResult* r = Begin(kAnalysisMcTran);
    r->GetAnalysis()->m_metaGraph = 1;
    for (int i = 0; i < 4; ++i) r->SetIndexSignalValue("time", i, i);
    TSignal* time = r->GetIndexVector();
    // Run k gets the values 0, k, 2k, k at times 0 to 3, so its maximum is 2k: 2, 4 and 6.
    for (int run = 1; run <= 3; ++run) {
        TSignal* v = r->FindOrAddSignalForRun("v(out)", "v(out)", 1, 0, run);
        const double values[] = {0.0, 1.0 * run, 2.0 * run, 1.0 * run};
        for (int i = 0; i < 4; ++i) v->SetValueAt(values[i], i);
        v->SetIndexSignal(time);
    }
    // The lists are read side by side, one measure per position: max of v(out), rise of v(out)
    // through 2.5, and mean of a vector that no run has.
    r->m_metaMeasures = {"max", "rise", "mean"};
    r->m_metaVectors = {"v(out)", "v(out)", "v(none)"};
    r->m_metaParameters = {"", "2.5", ""};
    r->m_metaShown = {1, 1, 1};
    r->GetDocument()->ComputeMonteCarloMeasures();
    CGraphDoc* meta = nullptr;
    for (CGraphDoc* graph : r->GetDocument()->GetGraphs())
        if (graph->m_graphKind == kGraphMeta) meta = graph;
    ASSERT_NE(meta, nullptr);
    TSignal* max = meta->FindSignal("max(v(out))");
    ASSERT_NE(max, nullptr);
    // Points are numbered by run, so runs 1 to 3 need four points, with point 0 unused by these
    // runs.
    ASSERT_EQ(max->GetCount(), 4);
    for (int run = 1; run <= 3; ++run) EXPECT_DOUBLE_EQ(max->GetReal(run), 2.0 * run);
    TSignal* index = meta->FindSignal("meta_index");
    ASSERT_NE(index, nullptr);
    for (int run = 1; run <= 3; ++run) EXPECT_DOUBLE_EQ(index->GetReal(run), run);
    // A parameter becomes part of the signal's name; where it is empty, as for max, the name has
    // the vector alone.
    TSignal* rise = meta->FindSignal("rise(v(out), 2.5)");
    ASSERT_NE(rise, nullptr);
    EXPECT_DOUBLE_EQ(rise->GetReal(1), -1.0) << "run 1 never reaches 2.5";
    // Run 2 has 2 at time 1 and 4 at time 2, so it passes 2.5 between those times.
    EXPECT_GT(rise->GetReal(2), 1.0);
    EXPECT_LE(rise->GetReal(2), 2.0);
    TSignal* none = meta->FindSignal("mean(v(none))");
    ASSERT_NE(none, nullptr);
    // A measure whose vector is missing still gets its signal, but with no points.
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(index->GetCount(), 4) << "the index grew with the runs only";

    // Each call opens a further meta graph; "Max" is no measure.
    r->m_metaMeasures = {"Max"};
    r->m_metaVectors = {"v(out)"};
    r->m_metaParameters = {""};
    r->GetDocument()->ComputeMonteCarloMeasures();
    CGraphDoc* second = nullptr;
    // The first meta graph is still in the list, so it has to be passed over to find the new one.
    for (CGraphDoc* graph : r->GetDocument()->GetGraphs())
        if (graph->m_graphKind == kGraphMeta && graph != meta) second = graph;
    ASSERT_NE(second, nullptr);
    TSignal* capital = second->FindSignal("Max(v(out))");
    ASSERT_NE(capital, nullptr);
    // Measure names are matched with their case, and the signal keeps the capital, unlike the
    // lowered name of v(a) above.
    EXPECT_EQ(capital->GetName(), "Max(v(out))");
    EXPECT_EQ(capital->GetCount(), 0);
}

TEST_F(ResultWindowsTest, PresetPlotsIsNotThereYet) {
    simIF->PresetPlots(kAnalysisAc);
    // Comparing the whole list also makes sure the message appears just once.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not implemented."});
}

}  // namespace
