// Go Fast on the counter example (a 74X161 counting a 100 ns clock) through
// the whole workbench, offscreen, with the schematic and the timing diagram
// shown as Show Trace places them. The program's own event loop runs for a
// few seconds while the schematic's step timer asks for a step every
// millisecond; reported is steps_per_s, the steps of the step interval the
// circuit time moved by in each second of wall time.
// - GoFastOfTheCounter/0: a short history (a microsecond of the counter).
// - GoFastOfTheCounter/N: after a Go of N ms (run with the diagram closed),
//   the diagram scaled to fit that history (View > Scale to Fit); N is 50,
//   400 and 2000.
// Goal: at least 600 steps a second, each long history within 0.8 of the
// short. Run from a release build, on idle cores:
//   taskset -c 4-7 z9uibench --benchmark_filter=GoFast
// Z9_GO_FAST_SECONDS sets the seconds of Go Fast (3 by default). Under an X
// server (Xvfb and a window manager):
//   QT_QPA_PLATFORM=xcb DISPLAY=:99 z9uibench --benchmark_filter=GoFast
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "WorkbenchHands.h"
#include "app/CommandIds.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"

#include <QEventLoop>
#include <QTimer>
// clang-format on

namespace {

using namespace benchhands;

constexpr const char* kPreamble = "Reset\nSet IN1 0\nSet IN1 1 120\n";

int GoFastSeconds() {
    const char* text = std::getenv("Z9_GO_FAST_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 3;
}

// The program's own event loop for a while: timers, idle passes and paints
// as a user's session has them.
void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Activate(CMainFrame& frame, QWidget* widget) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window->widget() == widget) frame.MdiArea()->setActiveSubWindow(window);
    Pump(50);
}

DigitalGraphWidget* TimingWindow(CMainFrame& frame) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* timing = dynamic_cast<DigitalGraphWidget*>(window->widget())) return timing;
    return nullptr;
}

// The command file run to its end.
bool RunCommandFile(OpenWorkbench& open, CCktDoc& doc, const std::string& name,
                    const std::string& text) {
    const std::string path = (std::filesystem::current_path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    Activate(open.Frame(), &open.Sheet());
    open.Ui().AnswerFile(path);
    if (!TriggerCommand(open.Frame(), ID_DO_COMMAND_FILE)) return false;
    return PumpUntil([&] { return !doc.HasSlicedGo(); }, 600000);
}

void GoFastOfTheCounter(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    // Offscreen unless a display is asked for: under an X server the idle
    // pass's questions to it count too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int64_t historyMs = state.range(0);
    const bool longHistory = historyMs != 0;
    const int seconds = GoFastSeconds();
    double stepsPerSecond = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenWorkbench open;
        if (!open.Start("counter.ckt")) {
            state.SkipWithError("the counter did not open");
            return;
        }
        CCktDoc& doc = *open.Sheet().View().GetDocument();
        const std::string go =
            longHistory ? "Go " + std::to_string(historyMs * 1000000) + "\n" : "Go 1000\n";
        if (!RunCommandFile(open, doc, "history.txt", kPreamble + go)) {
            state.SkipWithError("the command file did not run");
            return;
        }
        if (!TriggerCommand(open.Frame(), ID_SHOW_TRACE) ||
            !PumpUntil([&] { return TimingWindow(open.Frame()) != nullptr; }, 30000)) {
            state.SkipWithError("no timing diagram");
            return;
        }
        DigitalGraphWidget* timing = TimingWindow(open.Frame());
        if (longHistory) {
            Activate(open.Frame(), timing);
            if (!TriggerCommand(open.Frame(), ID_SCALE_ALL_TO_FIT_SIZE)) {
                state.SkipWithError("no Scale to Fit");
                return;
            }
        }
        Activate(open.Frame(), &open.Sheet());
        Pump(200);
        const int64_t stepTicks = doc.stepInterval.GetInteger();
        const int64_t from = doc.digitalTime;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        if (!TriggerCommand(open.Frame(), ID_GO_FAST)) {
            state.SkipWithError("Go Fast is not enabled");
            return;
        }
        RunEventLoop(seconds * 1000);
        const int64_t to = doc.digitalTime;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        TriggerCommand(open.Frame(), ID_STOP_40247);
        Pump(100);
        stepsPerSecond = static_cast<double>(to - from) / static_cast<double>(stepTicks) / wall;
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] = stepsPerSecond;
}
BENCHMARK(GoFastOfTheCounter)
    ->Arg(0)
    ->Arg(50)
    ->Arg(400)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
