// A Go of 5 ms of the counter example (a 74X161 counting a 100 ns clock)
// from a command file, through the whole workbench offscreen, with the
// timing window closed and with it open beside the schematic. Reported for
// each: the seconds from the command to the Go's end, and the longest the
// event loop was kept away (the longest slice with what it paints), in
// milliseconds. Goals: open within 1.2 times closed, no wait over 50 ms.
//   taskset -c 4-7 z9uibench --benchmark_filter=GoOfTheCounter
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "digital/ui/DigitalGraphWidget.h"
// clang-format on

namespace {

using benchhands::CommandAction;
using benchhands::TriggerCommand;
using benchhands::ProcessSeconds;
using benchhands::Pump;
using benchhands::PumpUntil;
using Clock = std::chrono::steady_clock;

constexpr const char* kGoCommands =
    "Reset\n"
    "Set IN1 0\n"
    "Set IN1 1 120\n"
    "Go 5000000\n";
constexpr int64_t kGoEnd = 50'000'000;

void BM_GoOfTheCounter(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool timingOpen = state.range(0) != 0;
    benchhands::OpenWorkbench open;
    if (!open.Start("counter.ckt")) {
        state.SkipWithError("the counter did not open");
        return;
    }
    CMainFrame& frame = open.Frame();
    CCktDoc* doc = open.Sheet().View().GetDocument();
    const std::string commands = (std::filesystem::current_path() / "go.txt").string();
    std::ofstream(commands, std::ios::binary) << kGoCommands;
    if (timingOpen) {
        // A first run gives Show Trace its traces.
        open.Ui().AnswerFile(commands);
        TriggerCommand(frame, ID_DO_COMMAND_FILE);
        PumpUntil([&] { return !doc->HasSlicedGo(); }, 600000);
        if (!TriggerCommand(frame, ID_SHOW_TRACE) ||
            !PumpUntil([&] { return !frame.findChildren<DigitalGraphWidget*>().isEmpty(); },
                       10000)) {
            state.SkipWithError("the timing window did not open");
            return;
        }
        Pump(200);
    }
    double seconds = 0, cpuSeconds = 0, longestMs = 0;
    for (auto _ : state) {
        open.Sheet().setFocus();
        open.Ui().AnswerFile(commands);
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessSeconds();
        if (!TriggerCommand(frame, ID_DO_COMMAND_FILE)) {
            state.SkipWithError("Do Command File is not there");
            break;
        }
        double longest = std::chrono::duration<double>(Clock::now() - start).count();
        while (doc->HasSlicedGo()) {
            const Clock::time_point before = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents);
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - before).count());
        }
        // What the last slice left to paint.
        const Clock::time_point before = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - before).count());
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds = ProcessSeconds() - cpuStart;
        longestMs = longest * 1000.0;
        if (doc->digitalTime != kGoEnd) {
            state.SkipWithError("the Go did not reach 5 ms");
            break;
        }
    }
    state.counters["seconds"] = seconds;
    state.counters["cpu_seconds"] = cpuSeconds;
    state.counters["longest_wait_ms"] = longestMs;
}
BENCHMARK(BM_GoOfTheCounter)
    ->ArgName("timing_open")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
