// A transient of the RC low-pass that would take hours (10 s in steps of at
// most 1 ns), run through the whole workbench (the real engine, the real
// windows offscreen) for half a minute, then stopped from the toolbar: what
// the workbench's memory grows by for each point the engine sends, measured
// from the 5th to the 25th second of the run, so that the windows' own
// memory is left out. Beside it, where a point's bytes are: the run's log
// (its row of text) and the result's vectors (their values); the rest is the
// graph, the allocator's slack and what is held twice. after_stop is the
// growth per point once the run is stopped and its log is in the log window.
// Goal: per point not much more than the log row and the values.
//   taskset -c 4-7 z9uibench --benchmark_filter='LongTransient'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "app/CommandIds.h"
#include "app/ui/SimToolBar.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "results/ChangingString.h"
#include "results/DoubleArray.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

#include <QTimer>
// clang-format on

namespace {

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

// The transient alone among the analyses, as a user sets it up from the
// circuit's right-button menu where no part is.
bool SetLongTransient(benchhands::OpenWorkbench& open) {
    using namespace benchhands;
    bool filled = false;
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        if (setup == nullptr) return;
        for (QCheckBox* box : setup->findChildren<QCheckBox*>())
            if (box->isChecked()) box->click();
        auto* transient = setup->findChild<QCheckBox*>(QStringLiteral("2194"));
        if (transient == nullptr) return;
        transient->click();
        QTimer::singleShot(0, [&, setup] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog == setup) return;
            Fill(dialog, {{"2271", "10"}, {"2735", "1n"}});
            Ok(dialog);
            filled = true;
        });
        setup->findChild<QPushButton*>(QStringLiteral("2296"))->click();
        Ok(setup);
    });
    open.Ui().AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
    Click(open.Sheet(), {960, 768}, Qt::RightButton);
    return filled;
}

QAction* SimToolBarAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.SimToolBar()->actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

CSimulationResult* Received() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    return session != nullptr ? session->m_currentResult : nullptr;
}

// The bytes the result's vectors hold (arrays two vectors share counted once).
double ValueBytes(CSimulationResult& result) {
    std::set<const CDoubleArray*> arrays;
    double bytes = 0;
    for (TSignal* signal : result.GetSignals()) {
        auto* vector =
            signal != nullptr ? dynamic_cast<CComplexVector*>(signal->GetData()) : nullptr;
        if (vector == nullptr) continue;
        for (const CDoubleArray* array : {vector->GetRealArray(), vector->GetImagArray()})
            if (array != nullptr && arrays.insert(array).second)
                bytes += double(array->GetCapacity()) * sizeof(double);
    }
    return bytes;
}

struct Sample {
    double resident = 0;
    double points = 0;
    double log = 0;
    double values = 0;
};

Sample Take(SimRun& run, CSimulationResult& result) {
    return {ResidentBytes(), double(result.GetPointCount()), double(run.GetLog().GetLength()),
            ValueBytes(result)};
}

void BM_LongTransientMemoryPerPoint(benchmark::State& state) {
    using namespace benchhands;
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt") || !SetLongTransient(open)) {
        state.SkipWithError("the workbench did not take the long transient");
        return;
    }
    CMainFrame& frame = open.Frame();
    for (auto _ : state) {
        frame.RefreshCommandUI();
        QAction* run = SimToolBarAction(frame, ID_RUN);
        if (run == nullptr || !run->isEnabled()) {
            state.SkipWithError("Run is not offered");
            return;
        }
        run->trigger();
        if (!PumpUntil([] { return Received() != nullptr && Received()->GetPointCount() > 20; },
                       30000)) {
            state.SkipWithError("the run shows no points");
            return;
        }
        SimRun& record = *EngineRun.currentSession->m_run;
        CSimulationResult& result = *Received();
        Pump(5000);
        const Sample first = Take(record, result);
        const auto start = std::chrono::steady_clock::now();
        Pump(20000);
        const Sample last = Take(record, result);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        frame.RefreshCommandUI();
        if (QAction* stop = SimToolBarAction(frame, ID_STOP_40247)) stop->trigger();
        PumpUntil([] { return EngineRun.currentSession == nullptr; }, 60000);
        Pump(500);
        const Sample stopped = Take(record, result);

        const double points = last.points - first.points;
        if (points <= 0) {
            state.SkipWithError("no points came in the measured 20 s");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["points_per_s"] = points / seconds;
        state.counters["mb_per_s"] = (last.resident - first.resident) / seconds / 1e6;
        state.counters["bytes_per_point"] = (last.resident - first.resident) / points;
        state.counters["log_per_point"] = (last.log - first.log) / points;
        state.counters["values_per_point"] = (last.values - first.values) / points;
        state.counters["after_stop"] =
            (stopped.resident - first.resident) / (stopped.points - first.points);
        state.counters["points"] = stopped.points;
        state.counters["resident_mb"] = stopped.resident / 1e6;
    }
}
BENCHMARK(BM_LongTransientMemoryPerPoint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
