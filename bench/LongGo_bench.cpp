// A long Go of a command file on the counter example: the circuit as the
// README opens it (a 74X161 counting a 100 ns clock), a command file that
// resets, clears the counter through IN1 and goes 10 ms of simulated time.
// Reported: the wall and processor time of the whole command file and the
// heap bytes the run leaves in the traces for each change they recorded. Run from a
// release build, on idle cores:
//   taskset -c 4-7 z9bench --benchmark_filter=LongGo
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

constexpr const char* kLongGoCommands =
    "Reset\n"
    "Set IN1 0\n"
    "Set IN1 1 120\n"
    "Go 10000000\n";

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process's resident bytes: what the run holds outside the heap too
// (pooled blocks of pins and events come from mapped regions of their own).
double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

int64_t CountTraceChanges(CCktDoc& doc) {
    int64_t changes = 0;
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    for (int i = 0; results != nullptr && i < results->GetTraceCount(); ++i)
        if (TDigitalSignal* trace = results->TraceAt(i)) changes += trace->History().GetCount();
    return changes;
}

void LongGoOfTheCounter(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("z9bench_longgo_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string circuitPath = (folder / "counter.ckt").string();
    const std::string commandPath = (folder / "long-go.txt").string();
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter.ckt", circuitPath,
                  fs::copy_options::overwrite_existing);
    std::ofstream(commandPath, std::ios::binary) << kLongGoCommands;

    ScriptedUi ui;
    ScopedManualTimers timers;
    double seconds = 0;
    double cpuSeconds = 0;
    double bytesPerChange = 0;
    double residentPerChange = 0;
    int64_t changes = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CCktDoc>();
        if (!doc->OnOpenDocument(circuitPath)) {
            state.SkipWithError("counter.ckt did not open");
            break;
        }
        // The reset's first records are in place before the count starts.
        doc->ResetDigitalSim(0);
        const size_t before = mallinfo2().uordblks;
        const double residentBefore = ResidentBytes();
        const int64_t changesBefore = CountTraceChanges(*doc);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        ui.AnswerFile(commandPath);
        doc->OnCommand(40212);
        cpuSeconds = ProcessSeconds() - cpuStart;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const size_t after = mallinfo2().uordblks;
        const double residentAfter = ResidentBytes();
        changes = CountTraceChanges(*doc) - changesBefore;
        if (doc->digitalTime != 100'000'000 || changes <= 0) {
            state.SkipWithError("the Go did not reach 10 ms");
            break;
        }
        bytesPerChange = static_cast<double>(after - before) / static_cast<double>(changes);
        residentPerChange = (residentAfter - residentBefore) / static_cast<double>(changes);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["seconds"] = seconds;
    state.counters["cpu_seconds"] = cpuSeconds;
    state.counters["trace_changes"] = static_cast<double>(changes);
    state.counters["bytes_per_change"] = bytesPerChange;
    state.counters["resident_bytes_per_change"] = residentPerChange;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(LongGoOfTheCounter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
