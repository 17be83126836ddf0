// A Go of 1 ms of the counter example (a 74X161 counting a 100 ns clock)
// from a command file, through the whole workbench offscreen, with the
// schematic and its timing window tiled in sight: first with the timing
// table closed, then with View > Show Timing Table open beside them.
// Reported: the seconds from the command to the Go's end with the table
// closed and open (the faster of the iterations), and their ratio; the same
// for the processor seconds, which a machine busy with other work disturbs
// less. Goal: open within 1.2 times closed.
//   taskset -c 4-7 z9uibench --benchmark_filter=GoWithTheTimingTable
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "grid/ui/TableWidget.h"
// clang-format on

namespace {

using benchhands::CommandAction;
using benchhands::TriggerCommand;
using benchhands::ProcessSeconds;
using benchhands::Pump;
using benchhands::PumpUntil;
using Clock = std::chrono::steady_clock;

constexpr const char* kTableGoCommands =
    "Reset\n"
    "Set IN1 0\n"
    "Set IN1 1 120\n"
    "Go 1000000\n";
constexpr int64_t kTableGoEnd = 10'000'000;

template <class W>
W* FirstWindow(CMainFrame& frame) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<W*>(window->widget())) return widget;
    return nullptr;
}

void Tile(CMainFrame& frame) {
    frame.MdiArea()->tileSubWindows();
    Pump(200);
}

struct GoTimes {
    double seconds = -1;
    double cpuSeconds = -1;
};

// The seconds from Do Command File to the end of the Go, what its last
// slice left to paint painted; negative when the Go did not end where it
// should.
GoTimes TimeTheGo(benchhands::OpenWorkbench& open, const std::string& commands) {
    CCktDoc* doc = open.Sheet().View().GetDocument();
    open.Frame().MdiArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(open.Sheet().parentWidget()));
    open.Ui().AnswerFile(commands);
    const Clock::time_point start = Clock::now();
    const double cpuStart = ProcessSeconds();
    if (!TriggerCommand(open.Frame(), ID_DO_COMMAND_FILE)) return {};
    while (doc->HasSlicedGo()) QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
    if (doc->digitalTime != kTableGoEnd) return {};
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            ProcessSeconds() - cpuStart};
}

void BM_GoWithTheTimingTable(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchhands::OpenWorkbench open;
    if (!open.Start("counter.ckt")) {
        state.SkipWithError("the counter did not open");
        return;
    }
    CMainFrame& frame = open.Frame();
    CCktDoc* doc = open.Sheet().View().GetDocument();
    const std::string commands = (std::filesystem::current_path() / "go.txt").string();
    std::ofstream(commands, std::ios::binary) << kTableGoCommands;
    // A first run gives Show Trace its traces.
    open.Ui().AnswerFile(commands);
    TriggerCommand(frame, ID_DO_COMMAND_FILE);
    PumpUntil([&] { return !doc->HasSlicedGo(); }, 600000);
    if (!TriggerCommand(frame, ID_SHOW_TRACE) ||
        !PumpUntil([&] { return FirstWindow<DigitalGraphWidget>(frame) != nullptr; }, 10000)) {
        state.SkipWithError("the timing window did not open");
        return;
    }
    Tile(frame);

    constexpr double kNone = std::numeric_limits<double>::max();
    GoTimes closed{kNone, kNone}, opened{kNone, kNone};
    for (auto _ : state) {
        const GoTimes withoutTable = TimeTheGo(open, commands);
        open.Frame().MdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(open.Sheet().parentWidget()));
        if (!TriggerCommand(frame, ID_VIEW_SHOW_TIMING_TABLE) ||
            !PumpUntil([&] { return FirstWindow<TableWidget>(frame) != nullptr; }, 10000)) {
            state.SkipWithError("the timing table did not open");
            break;
        }
        Tile(frame);
        const GoTimes withTable = TimeTheGo(open, commands);
        if (withoutTable.seconds < 0 || withTable.seconds < 0) {
            state.SkipWithError("the Go did not reach 1 ms");
            break;
        }
        for (auto [best, now] : {std::pair{&closed, withoutTable}, std::pair{&opened, withTable}}) {
            best->seconds = std::min(best->seconds, now.seconds);
            best->cpuSeconds = std::min(best->cpuSeconds, now.cpuSeconds);
        }
        // Closed again for the next iteration's first Go.
        auto* table = FirstWindow<TableWidget>(frame);
        qobject_cast<QMdiSubWindow*>(table->parentWidget())->close();
        PumpUntil([&] { return FirstWindow<TableWidget>(frame) == nullptr; }, 10000);
        Tile(frame);
    }
    state.counters["closed_seconds"] = closed.seconds;
    state.counters["open_seconds"] = opened.seconds;
    state.counters["open_over_closed"] = opened.seconds / closed.seconds;
    state.counters["closed_cpu_seconds"] = closed.cpuSeconds;
    state.counters["open_cpu_seconds"] = opened.cpuSeconds;
    state.counters["cpu_open_over_closed"] = opened.cpuSeconds / closed.cpuSeconds;
}
BENCHMARK(BM_GoWithTheTimingTable)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
