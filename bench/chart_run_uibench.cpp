// An AC sweep of the RC low-pass from 1 Hz to 1 GHz at 500000 points per
// decade (about 4.5 M points), run through the whole workbench (the real
// engine, the real windows offscreen) from the Run button to the end of the
// engine session, with the rectangular graph in front (Arg 0), with the
// polar view of the same result opened over it as the first points arrive
// (Arg 1), and with the Smith view so (Arg 2), the node's voltage added to
// its plots. Goal: the polar and the Smith runs within 1.2 times the
// rectangular one; each reports its own time (run_s) and the points it
// received.
//   taskset -c 4-7 z9uibench --benchmark_filter='ChartViewsDuringARun'
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "analysis/AnalysisKind.h"
#include "app/CommandIds.h"
#include "app/ui/SimToolBar.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "results/RefCounted.h"
#include "results/SimResParent.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

#include <QAction>
// clang-format on

namespace {

constexpr int kAcBox = 2142;
constexpr int kAcSetUp = 2293;

// The AC sweep alone among the analyses.
bool SetAcSweep(benchhands::OpenWorkbench& open) {
    return benchhands::SetOnlyAnalysis(
        open.Ui(), open.Sheet(), kAcBox, kAcSetUp,
        {{"2752", "1"}, {"2751", "1G"}, {"2749", "500000"}, {"2747", "Dec"}});
}

CSimulationResult* Received() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    return session != nullptr ? session->m_currentResult : nullptr;
}

// The graph Run opened for the result, once it has complex points to show.
CGraphDoc* ShownGraph() {
    CSimulationResult* result = Received();
    if (result == nullptr || result->GetDocument() == nullptr || result->GetPointCount() < 2)
        return nullptr;
    for (CGraphDoc* graph : result->GetDocument()->GetGraphs())
        if (graph != nullptr && graph->HasComplexData()) return graph;
    return nullptr;
}

void BM_ChartViewsDuringARun(benchmark::State& state) {
    using namespace benchhands;
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt") || !SetAcSweep(open)) {
        state.SkipWithError("the workbench did not take the AC sweep");
        return;
    }
    CMainFrame& frame = open.Frame();
    const int chart = static_cast<int>(state.range(0));
    double points = 0;
    for (auto _ : state) {
        frame.RefreshCommandUI();
        QAction* run = CommandAction(frame, ID_RUN);
        if (run == nullptr || !run->isEnabled()) {
            state.SkipWithError("Run is not offered");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        run->trigger();
        if (!PumpUntil([] { return ShownGraph() != nullptr; }, 60000)) {
            state.SkipWithError("the run shows no graph");
            return;
        }
        CGraphDoc* graph = ShownGraph();
        CSimulationResult* result = Received();
        if (chart != 0) graph->OnCommand(chart == 1 ? ID_POLAR_GRAPH_VIEW : ID_SMITH_GRAPH_VIEW);
        // The Smith chart takes the graph's decibels; the node's voltage
        // itself is what it draws as a curve, as Edit Plots adds it.
        CView* smith = chart == 2 ? graph->FindSmithView() : nullptr;
        if (auto* doc = smith != nullptr ? dynamic_cast<CGraphDoc*>(smith->GetDocument()) : nullptr)
            if (TSignal* added = doc->AddSignal(result->FindSignal("v(n1)"), true, false, false))
                added->SetShown(1);
        if (chart == 2 && smith == nullptr) {
            state.SkipWithError("no Smith chart of the node's voltage");
            return;
        }
        Ref<CSimulationResult> held(result);
        if (!PumpUntil([] { return EngineRun.currentSession == nullptr; }, 900000)) {
            state.SkipWithError("the run did not end");
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        points = held ? held->GetPointCount() : 0;
        state.SetIterationTime(seconds);
        state.counters["run_s"] = seconds;
    }
    state.counters["points"] = points;
    if (points < 4.4e6) state.SkipWithError("the result lacks points");
}
BENCHMARK(BM_ChartViewsDuringARun)
    ->ArgName("chart")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
