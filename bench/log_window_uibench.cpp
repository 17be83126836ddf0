// A long run's log of five million lines, one a point as the engine session
// writes it, given to a log window as the run ends, and the window scrolled
// to its last line and drawn there. Goal: under a second, and the memory
// the window takes of the order of the log's own size (reported beside the
// same log in a plain text file on disk, and the process's peak).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "app/LogWindow.h"
#include "platform/ScriptedUi.h"
#include "results/ChangingString.h"

#include <QApplication>
#include <QScrollBar>

#include "app/ui/LogView.h"
// clang-format on

namespace {

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The log of a transient of the RC low-pass: its heading, then a row a
// point (time, then the values), each after CR LF.
void BuildRunLog(CChangingString& log, int points) {
    log.Append("\r\nCircuit: rc-lowpass\r\n\r\nDoing analysis at TEMP = 27.000000");
    log.Append("\r\n              TIME\t              v(1)\t              v(2)");
    char row[96];
    for (int i = 0; i < points; ++i) {
        const int n = std::snprintf(row, sizeof row, "\r\n%+.6e\t%.2f\t%.2fm", i * 1e-9,
                                    (i % 1000) / 1000.0, (i % 777) / 7.77);
        log.Append(std::string_view(row, static_cast<size_t>(n)));
    }
}

void BM_LogWindowTakesAFiveMillionLineLog(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedUi ui;
    const int points = 5000000;
    CChangingString log;
    BuildRunLog(log, points);
    // The same log as a plain text file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "z9-long-run.log";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(log.GetText(), log.View().size());
    }
    const double onDisk = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    std::filesystem::remove(file);

    LogFont font = DefaultLogWindowFont();
    double windowMB = 0;
    size_t lines = 0;
    double takeMs = 0;
    double showMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CLogView>(font);
        view->resize(900, 600);
        view->show();
        QApplication::processEvents();
        const double before = ResidentMB();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        view->ShowLog(log);
        const auto taken = std::chrono::steady_clock::now();
        view->ScrollToEnd();
        view->viewport()->repaint();
        const auto shown = std::chrono::steady_clock::now();

        state.PauseTiming();
        takeMs += std::chrono::duration<double, std::milli>(taken - start).count();
        showMs += std::chrono::duration<double, std::milli>(shown - taken).count();
        windowMB = ResidentMB() - before;
        lines = view->Text().LineCount();
        if (view->FirstVisibleLine() + view->VisibleLineCount() != lines)
            state.SkipWithError("the last line is not shown");
        view.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    // Of each load: taking the log, then scrolling to its end and drawing.
    state.counters["take_ms"] = takeMs / double(state.iterations());
    state.counters["end_ms"] = showMs / double(state.iterations());
    state.counters["log_MB_on_disk"] = onDisk;
    state.counters["window_MB"] = windowMB;
    state.counters["peak_RSS_MB"] = PeakResidentMB();
}
BENCHMARK(BM_LogWindowTakesAFiveMillionLineLog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
