// A whole interactive run through the engine session: the engine interface
// prepares and launches the engine program, the session feeds it the deck
// over a pipe, cuts the output into units, queues them and dispatches every
// line and record to result hooks that only count. Beside it, ngspice's
// batch program on the same deck writing a raw file: the session's road
// should stay within 1.15 times of it.
//   z9bench --benchmark_filter='EngineSession|SessionReference'

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "NgspiceBatch.h"
#include "platform/Process.h"
#include "platform/Timers.h"

namespace {

const char* kRcTransient =
    "RC low-pass, 100k points\n"
    "V1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\n"
    "R1 in out 1k\n"
    "C1 out 0 100n\n"
    ".tran 20n 2m 0 20n\n";

class CountingHooks : public EngineSessionHooks {
public:
    void BeginPoint(CIPCSrvDoc&, std::string_view, bool) override { ++points; }
    void StoreValue(CIPCSrvDoc&, const ValueRecord&) override { ++values; }
    std::string BuildRunDeck(CSimIF&, int16_t) override {
        return std::string(">NETLIST\n") + kRcTransient + ".end\n>ENDNET\n";
    }
    size_t points = 0;
    size_t values = 0;
};

void EngineSession(benchmark::State& state) {
    Folder folder;
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    CountingHooks hooks;
    ScopedEngineSessionHooks hooksInstalled(hooks);
    EngineEnvironment environment;
    environment.SetEnginePath(Z9_XREZER_PATH, false);
    environment.SetDataFolder(folder.path.string());
    ScopedEngineEnvironment environmentInstalled(environment);
    for (auto _ : state) {
        hooks.points = hooks.values = 0;
        EngineRun = EngineRunState{};
        CSimIF simIF;
        simIF.RunInteractive(0);
        if (EngineRun.currentSession == nullptr) {
            state.SkipWithError("the engine did not start");
            return;
        }
        while (EngineRun.currentSession != nullptr)
            if (calls.RunPending() == 0) watch.Step(50);
        calls.RunPending();
    }
    state.counters["points"] = static_cast<double>(hooks.points);
    state.counters["values"] = static_cast<double>(hooks.values);
}

void SessionReference(benchmark::State& state) {
    Folder folder;
    { std::ofstream(folder.path / "deck.cir") << kRcTransient << ".end\n"; }
    for (auto _ : state) {
        if (!RunNgspiceBatch(folder.path)) {
            state.SkipWithError("cannot start ngspice");
            return;
        }
    }
}

BENCHMARK(EngineSession)
    ->Name("EngineSession/rc_tran_100k")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(5);
BENCHMARK(SessionReference)
    ->Name("SessionReference/ngspice_raw/rc_tran_100k")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(5);

}  // namespace
