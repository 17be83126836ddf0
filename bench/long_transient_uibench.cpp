// A transient of the RC low-pass that would take hours (10 s in steps of at
// most 1 ns), run through the whole workbench (the real engine, the real
// windows offscreen, the graph shown as Run opens it), then stopped from the
// toolbar. Sampled each second:
// - pace: points received per second late in the run (late_points_per_s,
//   the run's last minute, at least its time from the 30th second on)
//   against the first half minute (points_per_s); goal: pace at least 0.9.
// - the workbench's processor time per point in the same two windows
//   (cpu_us_per_point, late_cpu_us_per_point, cpu_ratio); goal: flat.
// - how busy the engine's busiest thread (the simulator's worker) is in
//   each window (engine_busy, late_engine_busy: its processor time over the
//   wall time); goal: busy throughout, not waiting for the workbench.
// - memory: what the workbench's memory grows by for each point, from the
//   5th to the 25th second of the run (bytes_per_point), so that the
//   windows' own memory is left out, and over the late window
//   (late_bytes_per_point). Beside it, where a point's bytes are: the run's
//   log (its row of text) and the values in the result's vectors; the rest
//   is the graph, the allocator's slack and what is held twice. after_stop
//   is the growth per point once the run is stopped and its log is in the
//   log window. Goal: per point not much more than the log row and the
//   values.
// By default the run lasts 45 s. Z9_LONG_TRANSIENT_SECONDS=240 runs it four
// minutes (or until 40 M points), so that the late window is minute 3-4:
//   taskset -c 4-7 z9uibench --benchmark_filter='LongTransient'
//   Z9_LONG_TRANSIENT_SECONDS=240 taskset -c 4-7 z9uibench --benchmark_filter='LongT'
//
// TransientBesideNgspice: a transient of 5 M points (stop 5m, ceiling 1n)
// from Run to the end of the engine session, the graph shown, alternately
// with ngspice's batch program writing its raw file on the same deck;
// goal: ratio within 1.1.
//   taskset -c 4-7 z9uibench --benchmark_filter='TransientBesideNgspice'
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "NgspiceBatch.h"
#include "PeerComparison.h"
#include "WorkbenchHands.h"
#include "analysis/AnalysisKind.h"
#include "app/CommandIds.h"
#include "app/ui/SimToolBar.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "platform/Process.h"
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

// Processor time of this process (all its threads), in seconds.
double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The fields of a /proc stat line after the command name (which may hold
// blanks), numbered from 3 (the state) as proc(5) numbers them.
std::vector<std::string> StatFields(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> fields{"", "", ""};
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(line.substr(close + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

// The processes whose parent is pid.
std::vector<pid_t> Children(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::vector<std::string> fields = StatFields(entry.path() / "stat");
        if (fields.size() > 4 && std::atol(fields[4].c_str()) == pid)
            children.push_back(pid_t(std::atol(name.c_str())));
    }
    return children;
}

// Processor time of each thread of a process and of its descendants (the
// engine program runs the simulator in a child of its own), in seconds, by
// thread id.
std::map<long, double> ThreadCpuSeconds(pid_t pid) {
    std::map<long, double> threads;
    if (pid <= 0) return threads;
    const double tick = double(sysconf(_SC_CLK_TCK));
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        const std::vector<std::string> fields = StatFields(entry.path() / "stat");
        if (fields.size() <= 15) continue;
        threads[std::atol(entry.path().filename().c_str())] =
            (std::atof(fields[14].c_str()) + std::atof(fields[15].c_str())) / tick;
    }
    for (const pid_t child : Children(pid)) threads.merge(ThreadCpuSeconds(child));
    return threads;
}

CSimulationResult* Received() {
    CIPCSrvDoc* session = EngineRun.currentSession;
    return session != nullptr ? session->m_currentResult : nullptr;
}

// The bytes of the values the result's vectors hold (arrays two vectors
// share counted once).
double ValueBytes(CSimulationResult& result) {
    std::set<const CDoubleArray*> arrays;
    double bytes = 0;
    for (TSignal* signal : result.GetSignals()) {
        auto* vector =
            signal != nullptr ? dynamic_cast<CComplexVector*>(signal->GetData()) : nullptr;
        if (vector == nullptr) continue;
        for (const CDoubleArray* array : {vector->GetRealArray(), vector->GetImagArray()})
            if (array != nullptr && arrays.insert(array).second)
                bytes += double(array->GetSize()) * sizeof(double);
    }
    return bytes;
}

struct Sample {
    double at = 0;  // seconds since the run's first points
    double resident = 0;
    double points = 0;
    double log = 0;
    double values = 0;
    double cpu = 0;
    std::map<long, double> engine;  // processor seconds by engine thread
};

Sample Take(double at, SimRun& run, CSimulationResult& result, pid_t engine) {
    return {at,
            ResidentBytes(),
            double(result.GetPointCount()),
            double(run.GetLog().GetLength()),
            ValueBytes(result),
            OwnCpuSeconds(),
            ThreadCpuSeconds(engine)};
}

// The first sample at or after a time.
const Sample& At(const std::vector<Sample>& samples, double at) {
    for (const Sample& s : samples)
        if (s.at >= at) return s;
    return samples.back();
}

// What a window of the run shows between two samples.
struct Window {
    double pointsPerSecond = 0;
    double cpuPerPoint = 0;  // microseconds
    double engineBusy = 0;   // the busiest engine thread's share of the wall time
    double bytesPerPoint = 0;
};

Window Between(const Sample& a, const Sample& b) {
    Window w;
    const double seconds = b.at - a.at, points = b.points - a.points;
    if (seconds <= 0 || points <= 0) return w;
    w.pointsPerSecond = points / seconds;
    w.cpuPerPoint = (b.cpu - a.cpu) / points * 1e6;
    w.bytesPerPoint = (b.resident - a.resident) / points;
    for (const auto& [thread, cpu] : b.engine) {
        const auto before = a.engine.find(thread);
        const double from = before != a.engine.end() ? before->second : 0.0;
        w.engineBusy = std::max(w.engineBusy, (cpu - from) / seconds);
    }
    return w;
}

// How long the long run goes: 45 s unless Z9_LONG_TRANSIENT_SECONDS says.
double RunSeconds() {
    const char* text = std::getenv("Z9_LONG_TRANSIENT_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds >= 45 ? seconds : 45;
}

constexpr double kEnoughPoints = 40e6;

void BM_LongTransientMemoryPerPoint(benchmark::State& state) {
    using namespace benchhands;
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt") || !SetTransient(open.Ui(), open.Sheet(), "10", "1n")) {
        state.SkipWithError("the workbench did not take the long transient");
        return;
    }
    CMainFrame& frame = open.Frame();
    const double runSeconds = RunSeconds();
    for (auto _ : state) {
        if (!TriggerRun(frame)) {
            state.SkipWithError("Run is not offered");
            return;
        }
        if (!PumpUntil([] { return Received() != nullptr && Received()->GetPointCount() > 20; },
                       30000)) {
            state.SkipWithError("the run shows no points");
            return;
        }
        SimRun& record = *EngineRun.currentSession->m_run;
        CSimulationResult& result = *Received();
        const pid_t engine = EnginePid();
        const auto start = std::chrono::steady_clock::now();
        auto since = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::vector<Sample> samples{Take(0, record, result, engine)};
        while (samples.back().at < runSeconds && samples.back().points < kEnoughPoints &&
               EngineRun.currentSession != nullptr) {
            const double next = samples.back().at + 1.0;
            PumpUntil([&] { return since() >= next; }, 2000);
            samples.push_back(Take(since(), record, result, engine));
        }
        const Sample& last = samples.back();

        frame.RefreshCommandUI();
        if (QAction* stop = SimToolBarAction(frame, ID_STOP_40247)) stop->trigger();
        PumpUntil([] { return EngineRun.currentSession == nullptr; }, 60000);
        Pump(500);
        const Sample stopped = Take(since(), record, result, -1);

        const double lateFrom = std::max(30.0, last.at - 60.0);
        if (last.at <= lateFrom) {
            state.SkipWithError("the run ended before its late window");
            return;
        }
        const Sample& memoryFrom = At(samples, 5);
        const Sample& memoryTo = At(samples, 25);
        const Window early = Between(samples.front(), At(samples, 30));
        const Window late = Between(At(samples, lateFrom), last);
        const Window memory = Between(memoryFrom, memoryTo);
        const double points = memoryTo.points - memoryFrom.points;
        if (points <= 0 || early.pointsPerSecond <= 0) {
            state.SkipWithError("no points came in the measured windows");
            return;
        }
        state.SetIterationTime(last.at);
        state.counters["points_per_s"] = early.pointsPerSecond;
        state.counters["late_points_per_s"] = late.pointsPerSecond;
        state.counters["pace"] = late.pointsPerSecond / early.pointsPerSecond;
        state.counters["late_from_s"] = At(samples, lateFrom).at;
        state.counters["cpu_us_per_point"] = early.cpuPerPoint;
        state.counters["late_cpu_us_per_point"] = late.cpuPerPoint;
        state.counters["cpu_ratio"] =
            early.cpuPerPoint > 0 ? late.cpuPerPoint / early.cpuPerPoint : 0.0;
        state.counters["engine_busy"] = early.engineBusy;
        state.counters["late_engine_busy"] = late.engineBusy;
        state.counters["mb_per_s"] =
            (memoryTo.resident - memoryFrom.resident) / (memoryTo.at - memoryFrom.at) / 1e6;
        state.counters["bytes_per_point"] = memory.bytesPerPoint;
        state.counters["late_bytes_per_point"] = late.bytesPerPoint;
        state.counters["log_per_point"] = (memoryTo.log - memoryFrom.log) / points;
        state.counters["values_per_point"] = (memoryTo.values - memoryFrom.values) / points;
        state.counters["after_stop"] =
            (stopped.resident - memoryFrom.resident) / (stopped.points - memoryFrom.points);
        state.counters["points"] = stopped.points;
        state.counters["resident_mb"] = stopped.resident / 1e6;
    }
}
BENCHMARK(BM_LongTransientMemoryPerPoint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The netlist of the deck a Run sends the engine, as a deck of its own for
// ngspice's batch program: the lines between the netlist tags.
std::string PeerDeck(const std::string& engineDeck) {
    std::istringstream in(engineDeck);
    std::string line, deck;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(">NETLIST", 0) == 0) {
            inside = true;
            continue;
        }
        if (line.rfind(">ENDNET", 0) == 0) break;
        if (inside) deck += line + "\n";
    }
    if (deck.find(".end\n") == std::string::npos) deck += ".end\n";
    return deck;
}

void BM_TransientBesideNgspice(benchmark::State& state) {
    using namespace benchhands;
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OpenWorkbench open;
    if (!open.Start("rc-lowpass.ckt") || !SetTransient(open.Ui(), open.Sheet(), "5m", "1n")) {
        state.SkipWithError("the workbench did not take the 5 M-point transient");
        return;
    }
    CMainFrame& frame = open.Frame();
    Folder reference;
    const std::string deck = PeerDeck(open.Sheet().View().GetDocument()->BuildEngineDeck(0, 0));
    { std::ofstream(reference.path / "deck.cir") << deck; }
    CSimIF& simIF = *open.Sheet().View().GetDocument()->GetSimIF();
    double points = 0;
    CompareWithPeer(
        state,
        [&] {
            if (!TriggerRun(frame)) return false;
            if (!PumpUntil([] { return EngineRun.currentSession != nullptr; }, 30000)) return false;
            if (!PumpUntil([] { return EngineRun.currentSession == nullptr; }, 600000))
                return false;
            const std::vector<SimRun*>& runs = simIF.GetRunList();
            CSimulationResult* result =
                runs.empty() ? nullptr : runs.back()->FindResult(kAnalysisTran);
            points = result != nullptr ? result->GetPointCount() : 0;
            return true;
        },
        [&] { return RunNgspiceBatch(reference.path); }, [] { benchhands::Pump(300); }, 3);
    state.counters["points"] = points;
    if (points < 4.9e6) state.SkipWithError("the result lacks points");
}
BENCHMARK(BM_TransientBesideNgspice)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
