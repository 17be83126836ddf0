// A Go of 1 ms of the counter example (a 74X161 counting a 100 ns clock)
// from a command file, through the whole workbench offscreen, with the
// schematic and its timing window tiled in sight: first with the timing
// table closed, then with View > Show Timing Table open beside them.
// Reported: the seconds from the command to the Go's end with the table
// closed and open (the faster of the iterations), and their ratio; the same
// for the processor seconds, which a machine busy with other work disturbs
// less. Goal: open within 1.2 times closed.
//   taskset -c 4-7 z9uibench --benchmark_filter=GoWithTheTimingTable
//
// Then the table opened on a long run: the counter's Go to 300 ms and to
// 2 s of circuit time (and to 1 ms, for what opening the window costs)
// with the table closed, then View > Show Timing Table.
// Reported: the seconds until the command returns (the window answers), the
// heap it keeps (MB), the seconds until its last line is counted and the
// longest the window's thread was held meanwhile. Goal: the command within
// 0.1 s and a few MB whatever the run's length (a fill of every line took
// 1.2-1.4 s and 135 MB at 300 ms).
//   z9uibench --benchmark_filter=OpenTheTimingTable
//
// And a Go past 2^26 table lines (2.24 s of circuit time) with the table
// open: the longest the window's thread was held. Goal: a fraction of a
// second (growing a store of every line's time held it 5 s there).
//   z9uibench --benchmark_filter=GoPastTwoToThe26Lines
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QElapsedTimer>
#include <QTimer>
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

// The program offscreen with a copy of the counter example open; a
// benchmark whose counter did not open is skipped.
class OffscreenCounter {
    static int& Argc() {
        static int argc = 1;
        return argc;
    }
    static char** Argv() {
        static char name[] = "z9uibench";
        static char* argv[] = {name, nullptr};
        return argv;
    }

    // Set before the application object reads it.
    bool m_offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication m_app{Argc(), Argv()};

public:
    benchhands::OpenWorkbench open;

    explicit OffscreenCounter(benchmark::State& state) {
        m_opened = open.Start("counter.ckt");
        if (!m_opened) state.SkipWithError("the counter did not open");
    }
    bool Opened() const { return m_opened; }

private:
    bool m_opened = false;
};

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
    OffscreenCounter counter(state);
    if (!counter.Opened()) return;
    benchhands::OpenWorkbench& open = counter.open;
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

double HeapInUseMB() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
}

// The longest the window's thread went without serving its event loop: a
// zero timer fires at every turn of the loop.
class LoopGaps {
public:
    LoopGaps() {
        m_clock.start();
        QObject::connect(&m_turn, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed());
            m_clock.restart();
        });
        m_turn.start(0);
    }
    double LongestSeconds() const { return static_cast<double>(m_longest) * 1e-9; }

private:
    QTimer m_turn;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The counter run to `ns` of circuit time from a command file, with its
// schematic active; false when the Go did not get there.
bool GoTo(benchhands::OpenWorkbench& open, int64_t ns) {
    CCktDoc* doc = open.Sheet().View().GetDocument();
    const std::string commands = (std::filesystem::current_path() / "long.txt").string();
    std::ofstream(commands, std::ios::binary)
        << "Reset\nSet IN1 0\nSet IN1 1 120\nGo " << ns << "\n";
    open.Frame().MdiArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(open.Sheet().parentWidget()));
    open.Ui().AnswerFile(commands);
    if (!TriggerCommand(open.Frame(), ID_DO_COMMAND_FILE)) return false;
    while (doc->HasSlicedGo()) QApplication::processEvents(QEventLoop::AllEvents);
    return doc->digitalTime == ns * 10;
}

void BM_OpenTheTimingTable(benchmark::State& state) {
    OffscreenCounter counter(state);
    if (!counter.Opened()) return;
    benchhands::OpenWorkbench& open = counter.open;
    CMainFrame& frame = open.Frame();
    if (!GoTo(open, state.range(0) * 1'000'000)) {
        state.SkipWithError("the Go did not end where it should");
        return;
    }
    Pump(200);
    double command = 0, heldMB = 0, counted = 0, longest = 0;
    for (auto _ : state) {
        open.Frame().MdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(open.Sheet().parentWidget()));
        malloc_trim(0);
        const double heapBefore = HeapInUseMB();
        const Clock::time_point start = Clock::now();
        if (!TriggerCommand(frame, ID_VIEW_SHOW_TIMING_TABLE)) {
            state.SkipWithError("Show Timing Table did not run");
            break;
        }
        command = std::chrono::duration<double>(Clock::now() - start).count();
        auto* table = FirstWindow<TableWidget>(frame);
        if (table == nullptr) {
            state.SkipWithError("the timing table did not open");
            break;
        }
        {
            LoopGaps gaps;
            while (table->View().CountingLines())
                QApplication::processEvents(QEventLoop::AllEvents);
            longest = gaps.LongestSeconds();
        }
        counted = std::chrono::duration<double>(Clock::now() - start).count();
        heldMB = HeapInUseMB() - heapBefore;
        state.counters["lines"] = table->View().Grid().GetNumberRows();
        qobject_cast<QMdiSubWindow*>(table->parentWidget())->close();
        PumpUntil([&] { return FirstWindow<TableWidget>(frame) == nullptr; }, 10000);
    }
    state.counters["command_seconds"] = command;
    state.counters["held_MB"] = heldMB;
    state.counters["counted_seconds"] = counted;
    state.counters["longest_hold_seconds"] = longest;
}
BENCHMARK(BM_OpenTheTimingTable)
    ->Arg(1)
    ->Arg(300)
    ->Arg(2000)
    ->ArgName("circuit_ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_GoPastTwoToThe26Lines(benchmark::State& state) {
    OffscreenCounter counter(state);
    if (!counter.Opened()) return;
    benchhands::OpenWorkbench& open = counter.open;
    CMainFrame& frame = open.Frame();
    // A short run gives the table its traces.
    if (!GoTo(open, 1000) || !TriggerCommand(frame, ID_VIEW_SHOW_TIMING_TABLE) ||
        !PumpUntil([&] { return FirstWindow<TableWidget>(frame) != nullptr; }, 10000)) {
        state.SkipWithError("the timing table did not open");
        return;
    }
    TableWidget* table = FirstWindow<TableWidget>(frame);
    double longest = 0;
    for (auto _ : state) {
        LoopGaps gaps;
        if (!GoTo(open, 2'300'000'000)) {
            state.SkipWithError("the Go did not reach 2.3 s");
            break;
        }
        longest = gaps.LongestSeconds();
    }
    state.counters["lines"] = table->View().Grid().GetNumberRows();
    state.counters["longest_hold_seconds"] = longest;
}
BENCHMARK(BM_GoPastTwoToThe26Lines)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
