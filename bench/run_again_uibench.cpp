// F5 again in a circuit whose last run was long, against F5 in a fresh
// copy of it: from the Run command to the engine started (its first point
// received, as the toolbar's count shows it; the process started alone
// beside it, *_spawn_ms), after a transient of 20 million points in the
// same circuit (its results, its graph, its log shown in the log window).
// Goal: again_ms within 1.2 times fresh_ms (ratio). Beside it, the longest
// the window did not answer, from the Run command until two seconds after
// the engine started (longest_stall_ms): the earlier run's memory must not
// be let go of in one piece on the window's thread either. Medians of three
// rounds; each round's fresh copy runs first, with the engine warm.
//
// The earlier run is real up to 300 thousand points and then grown to 20
// million as the session grows it (its log by copies of its own rows, its
// vectors value by value), since 20 million real points take minutes.
// Z9_RUN_AGAIN_REAL=1 runs the engine until the points are real, and
// Z9_RUN_AGAIN_POINTS sets their number:
//   taskset -c 4-7 z9uibench --benchmark_filter='RunAgain'
//   Z9_RUN_AGAIN_REAL=1 taskset -c 4-7 z9uibench --benchmark_filter='RunAgain'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "analysis/AnalysisKind.h"
#include "app/CircuitProject.h"
#include "app/LogWindow.h"
#include "app/CommandIds.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "results/ChangingString.h"
#include "results/DoubleArray.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"
// clang-format on

namespace {

using namespace benchhands;
using Clock = std::chrono::steady_clock;

// The earlier run's points: 20 million unless Z9_RUN_AGAIN_POINTS says.
int32_t EarlierPoints() {
    const char* text = std::getenv("Z9_RUN_AGAIN_POINTS");
    const long points = text != nullptr ? std::atol(text) : 0;
    return points >= 1000 ? int32_t(points) : 20000000;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool RealEarlierRun() {
    const char* real = std::getenv("Z9_RUN_AGAIN_REAL");
    return real != nullptr && std::atoi(real) != 0;
}

CIPCSrvDoc* SessionOf(CktViewWidget& sheet) {
    CIPCSrvDoc* session = EngineRun.currentSession;
    return session != nullptr && session->m_circuitDoc == sheet.View().GetDocument() ? session
                                                                                     : nullptr;
}

bool Exists(pid_t pid) {
    return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid));
}

// The session stopped from the toolbar, and gone with its engine.
bool StopAndWait(CMainFrame& frame) {
    const pid_t engine = EnginePid();
    frame.RefreshCommandUI();
    QAction* stop = SimToolBarAction(frame, ID_STOP_40247);
    if (stop == nullptr || !stop->isEnabled()) return false;
    stop->trigger();
    return PumpUntil([&] { return EngineRun.currentSession == nullptr && !Exists(engine); },
                     120000);
}

// The earlier run grown to `points` as the session grows it: its log by
// copies of its last rows, each vector of its transient value by value.
bool GrowRun(SimRun& run, int32_t points) {
    CSimulationResult* result = run.FindResult(kAnalysisTran);
    if (result == nullptr) return false;
    const int32_t real = result->GetPointCount();
    if (real < 1000) return false;
    std::set<CDoubleArray*> arrays;
    for (TSignal* signal : result->GetSignals()) {
        auto* vector =
            signal != nullptr ? dynamic_cast<CComplexVector*>(signal->GetData()) : nullptr;
        if (vector == nullptr) continue;
        for (CDoubleArray* array : {vector->GetRealArray(), vector->GetImagArray()})
            if (array != nullptr && array->GetSize() == real) arrays.insert(array);
    }
    for (CDoubleArray* array : arrays)
        for (int32_t i = real; i < points; ++i) array->SetAtGrow(i, array->GetAt(i % real));

    CChangingString& log = run.GetLog();
    const std::string_view text = log.View();
    // The last thousand rows, each after its CR LF.
    size_t from = text.size();
    for (int rows = 0; rows < 1000 && from != std::string_view::npos && from > 0; ++rows)
        from = text.rfind("\r\n", from - 1);
    if (from == std::string_view::npos) return false;
    const std::string rows(text.substr(from));
    for (int32_t n = real; n < points && !log.IsCut(); n += 1000) log.Append(rows);
    return result->GetPointCount() >= points;
}

struct Started {
    double spawnMs = -1;      // from the Run command to the engine process started
    double ms = -1;           // from the Run command to the engine's first point received
    double longestStall = 0;  // the longest the event loop did not turn
};

bool FirstPointIn() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    return session != nullptr && session->m_currentResult != nullptr &&
           session->m_currentResult->GetPointCount() > 0;
}

// Run given in the active circuit; waits for the engine's first point, and two
// seconds more for what the run lets go of meanwhile.
Started RunUntilEngineStarts(CMainFrame& frame) {
    Started started;
    const auto t0 = Clock::now();
    if (!TriggerRun(frame)) return started;
    started.longestStall = Ms(Clock::now() - t0);
    const auto turn = [&] {
        const auto before = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        started.longestStall = std::max(started.longestStall, Ms(Clock::now() - before));
        QThread::msleep(1);
    };
    while (!Exists(EnginePid())) {
        if (Clock::now() - t0 > std::chrono::seconds(120)) return started;
        turn();
    }
    started.spawnMs = Ms(Clock::now() - t0);
    while (!FirstPointIn()) {
        if (Clock::now() - t0 > std::chrono::seconds(120)) return started;
        turn();
    }
    started.ms = Ms(Clock::now() - t0);
    const auto engineAt = Clock::now();
    while (Clock::now() - engineAt < std::chrono::seconds(2)) turn();
    return started;
}

void BM_RunAgainAfterALongRun(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt") ||
        !SetTransient(open.Ui(), open.Sheet(), QStringLiteral("10"), QStringLiteral("1n"))) {
        state.SkipWithError("the workbench did not take the long transient");
        return;
    }
    CMainFrame& frame = open.Frame();
    CktViewWidget& longSheet = open.Sheet();
    CSimIF& simIF = *longSheet.View().GetDocument()->GetSimIF();
    const bool real = RealEarlierRun();
    const int32_t earlierPoints = EarlierPoints();
    const int32_t realPoints = real ? earlierPoints : std::min(earlierPoints, 300000);
    std::vector<double> freshMs, againMs, freshSpawn, againSpawn, ratios, stalls, freshStalls;
    double points = 0, logMB = 0;
    int copies = 0;

    for (auto _ : state) {
        ActivateSheet(frame, longSheet, 100);
        if (!TriggerRun(frame)) {
            state.SkipWithError("Run is not offered");
            return;
        }
        if (!PumpUntil(
                [&] {
                    CIPCSrvDoc* session = SessionOf(longSheet);
                    return session != nullptr && session->m_currentResult != nullptr &&
                           session->m_currentResult->GetPointCount() >= realPoints;
                },
                1800000) ||
            !StopAndWait(frame)) {
            state.SkipWithError("the long run did not come");
            return;
        }
        // The first Run of a fresh copy, the engine warm, before the earlier
        // run is grown: what a Run costs without a long run to let go of.
        CktViewWidget* fresh =
            open.OpenCopy("rc-lowpass.ckt", "fresh" + std::to_string(++copies) + ".ckt");
        if (fresh == nullptr ||
            !SetTransient(open.Ui(), *fresh, QStringLiteral("10"), QStringLiteral("1n"))) {
            state.SkipWithError("the fresh circuit did not open");
            return;
        }
        ActivateSheet(frame, *fresh, 100);
        const Started first = RunUntilEngineStarts(frame);
        if (first.ms < 0 || !StopAndWait(frame)) {
            state.SkipWithError("the fresh circuit's engine did not start");
            return;
        }
        Pump(500);

        SimRun* earlier = simIF.GetRunList().empty() ? nullptr : simIF.GetRunList().back();
        if (earlier == nullptr || (!real && !GrowRun(*earlier, earlierPoints))) {
            state.SkipWithError("the earlier run could not be grown");
            return;
        }
        // The log window shows the whole log, as the session's last refresh
        // leaves it.
        CCircuitProject* project = longSheet.View().GetDocument()->m_pProject;
        RunLogView* logWindow = project != nullptr ? project->GetLogView() : nullptr;
        if (logWindow == nullptr) {
            state.SkipWithError("the long run has no log window");
            return;
        }
        if (!real) logWindow->ShowLog(earlier->GetLog());
        logMB = earlier->GetLog().View().size() / 1e6;
        points = earlier->FindResult(kAnalysisTran)->GetPointCount();
        Pump(1000);

        ActivateSheet(frame, longSheet, 100);
        const Started again = RunUntilEngineStarts(frame);
        if (again.ms < 0 || !StopAndWait(frame)) {
            state.SkipWithError("the engine did not start again");
            return;
        }
        state.SetIterationTime(again.ms / 1000);
        freshMs.push_back(first.ms);
        againMs.push_back(again.ms);
        freshSpawn.push_back(first.spawnMs);
        againSpawn.push_back(again.spawnMs);
        ratios.push_back(again.ms / first.ms);
        stalls.push_back(again.longestStall);
        freshStalls.push_back(first.longestStall);
    }
    // Medians of the iterations: a busy machine gives the odd slow start.
    state.counters["fresh_ms"] = Median(freshMs);
    state.counters["again_ms"] = Median(againMs);
    state.counters["fresh_spawn_ms"] = Median(freshSpawn);
    state.counters["again_spawn_ms"] = Median(againSpawn);
    state.counters["ratio"] = Median(ratios);
    state.counters["longest_stall_ms"] = Median(stalls);
    state.counters["fresh_stall_ms"] = Median(freshStalls);
    state.counters["earlier_points"] = points;
    state.counters["earlier_log_MB"] = logMB;
    state.counters["real_points"] = real ? points : realPoints;
}
BENCHMARK(BM_RunAgainAfterALongRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
