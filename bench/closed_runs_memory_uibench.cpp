// What a closed circuit's runs leave in memory, through the whole workbench
// (the real engine, the real windows offscreen):
// - HeapAfterOpenRunCloseCycles: a copy of the RC low-pass opened with File
//   Open, run with the Run button (its own analyses) and closed with its
//   project, 20 times over; the heap's bytes in use (malloc's own count)
//   after the 20th cycle against after the first (heap_growth_MB, and
//   heap_growth_per_cycle_kB). Goal: under 1 MB.
// - ResidentAfterClosingLargeRuns: the RC low-pass run as a Monte Carlo AC
//   series of 200 runs, then as an AC sweep of 4.5 M points, then closed
//   with its project, nothing saved. Resident memory once what it held is
//   given back (within 50 MB of the start, waiting up to 20 s) and two
//   seconds more, against before its first run (resident_growth_MB), with
//   the runs' peak beside it (runs_peak_MB), the time from the close to the
//   memory given back (given_back_s), the close command's own time
//   (close_ms) and the longest the window did not answer after it
//   (longest_stall_ms). Goal: within 50 MB, the window answering all along.
//   taskset -c 4-7 z9uibench --benchmark_filter='AfterOpenRunClose|AfterClosingLargeRuns'
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "app/CommandIds.h"
#include "engine/EngineRunState.h"
#include "platform/BlockRelease.h"
// clang-format on

namespace {

using namespace benchhands;
using Clock = std::chrono::steady_clock;

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double HeapInUseMB() {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Run from the toolbar, until the engine is done with the last of its
// analyses.
bool RunToTheEnd(CMainFrame& frame) {
    if (!TriggerRun(frame)) return false;
    PumpUntil([] { return EngineRun.currentSession != nullptr; }, 5000);
    return PumpUntil(
        [] {
            return EngineRun.running == 0 && EngineRun.currentSession == nullptr &&
                   EngineRun.runIndex >= EngineRun.runTotal;
        },
        900000);
}

// File > Close on the circuit, its changes not saved and its whole project
// closed with it (its graphs, results and log window).
void CloseWithProject(OpenWorkbench& open, CktViewWidget& sheet) {
    ActivateSheet(open.Frame(), sheet, 50);
    open.Ui().Clear();
    if (sheet.View().GetDocument()->IsModified()) open.Ui().Answer(MsgAnswer::No);  // not saved
    open.Ui().Answer(MsgAnswer::Yes);  // the entire project
    CommandAction(open.Frame(), ID_FILE_CLOSE)->trigger();
}

// No window left, once the windows' deferred deletions are done (the
// benchmark's pumping runs no event loop that would do them).
bool NoWindows(CMainFrame& frame) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return frame.MdiArea()->subWindowList().empty();
}

// The circuit the program starts with closed, so that the example's copy
// is the only one.
void CloseTheFirstCircuit(OpenWorkbench& open) {
    CMainFrame& frame = open.Frame();
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window->widget() != &open.Sheet()) {
            frame.MdiArea()->setActiveSubWindow(window);
            Pump(50);
            CommandAction(frame, ID_FILE_CLOSE)->trigger();
        }
    PumpUntil([&] { return frame.MdiArea()->subWindowList().size() == 1; }, 10000);
}

void BM_HeapAfterOpenRunCloseCycles(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt")) {
        state.SkipWithError("the workbench did not open the example");
        return;
    }
    CMainFrame& frame = open.Frame();
    CloseTheFirstCircuit(open);
    CloseWithProject(open, open.Sheet());
    PumpUntil([&] { return NoWindows(frame); }, 10000);
    open.Ui().Clear();
    constexpr int kCycles = 20;
    double afterFirst = 0, afterLast = 0;
    int copies = 0;
    for (auto _ : state) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            CktViewWidget* sheet =
                open.OpenCopy("rc-lowpass.ckt", "cycle" + std::to_string(++copies) + ".ckt");
            if (sheet == nullptr || !RunToTheEnd(frame)) {
                state.SkipWithError("the copy did not open and run");
                return;
            }
            CloseWithProject(open, *sheet);
            if (!PumpUntil([&] { return NoWindows(frame) && BytesAwaitingRelease() == 0; },
                           60000)) {
                state.SkipWithError("the project's windows did not close");
                return;
            }
            Pump(300);
            (cycle == 0 ? afterFirst : afterLast) = HeapInUseMB();
        }
    }
    state.counters["heap_after_first_MB"] = afterFirst;
    state.counters["heap_growth_MB"] = afterLast - afterFirst;
    state.counters["heap_growth_per_cycle_kB"] = (afterLast - afterFirst) * 1e3 / (kCycles - 1);
}
BENCHMARK(BM_HeapAfterOpenRunCloseCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kAcBox = 2142;
constexpr int kAcSetUp = 2293;
constexpr int kMonteCarloAcBox = 2167;
constexpr int kMonteCarloAcSetUp = 2368;

void BM_ResidentAfterClosingLargeRuns(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt")) {
        state.SkipWithError("the workbench did not open the example");
        return;
    }
    CMainFrame& frame = open.Frame();
    CktViewWidget& sheet = open.Sheet();
    CloseTheFirstCircuit(open);
    Pump(500);
    const double before = ResidentMB();
    double peak = 0, after = 0, givenBackS = 0, closeMs = 0, longestStall = 0;
    for (auto _ : state) {
        // 200 runs of 16 thousand points, then one of 4.5 million.
        if (!SetOnlyAnalysis(open.Ui(), sheet, kMonteCarloAcBox, kMonteCarloAcSetUp,
                             {{"2781", "200"},
                              {"2752", "1"},
                              {"2751", "100Meg"},
                              {"2749", "2000"},
                              {"2747", "Dec"}}) ||
            !RunToTheEnd(frame)) {
            state.SkipWithError("the series did not come");
            return;
        }
        ActivateSheet(frame, sheet, 50);
        if (!SetOnlyAnalysis(
                open.Ui(), sheet, kAcBox, kAcSetUp,
                {{"2752", "1"}, {"2751", "1G"}, {"2749", "500000"}, {"2747", "Dec"}}) ||
            !RunToTheEnd(frame)) {
            state.SkipWithError("the long AC sweep did not come");
            return;
        }
        Pump(500);
        peak = ResidentMB();

        const auto closed = Clock::now();
        CloseWithProject(open, sheet);
        closeMs = Ms(Clock::now() - closed);
        // Given back: resident memory within 50 MB of the start, or 20 s.
        while (Clock::now() - closed < std::chrono::seconds(20)) {
            const auto turn = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            const bool closedAll = NoWindows(frame);
            longestStall = std::max(longestStall, Ms(Clock::now() - turn));
            if (closedAll && ResidentMB() < before + 50) break;
            QThread::msleep(1);
        }
        givenBackS = Ms(Clock::now() - closed) / 1e3;
        // What is still to go goes meanwhile.
        const auto back = Clock::now();
        while (Clock::now() - back < std::chrono::seconds(2)) {
            const auto turn = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            longestStall = std::max(longestStall, Ms(Clock::now() - turn));
            QThread::msleep(1);
        }
        after = ResidentMB();
    }
    state.counters["resident_before_MB"] = before;
    state.counters["runs_peak_MB"] = peak;
    state.counters["resident_after_MB"] = after;
    state.counters["resident_growth_MB"] = after - before;
    state.counters["given_back_s"] = givenBackS;
    state.counters["close_ms"] = closeMs;
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_ResidentAfterClosingLargeRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
