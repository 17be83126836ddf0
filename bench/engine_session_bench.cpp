// A whole interactive run through the engine session: the engine interface
// prepares and launches the engine program, the session feeds it the deck
// over a pipe, cuts the output into units, queues them and dispatches every
// line and record to result hooks that only count. ngspice's batch program
// on the same deck writing a raw file runs alternately with it (peer_ms,
// ratio): the session's road should stay within 1.3 times of it.
//   taskset -c 4-7 z9bench --benchmark_filter='EngineSession'

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchInputs.h"
#include "NgspiceBatch.h"
#include "PeerComparison.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Timers.h"

namespace {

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

// One session from the Run command until the session ended (every line and
// record dispatched). False when the engine did not start.
bool RunSession(CountingHooks& hooks, ScopedManualPipeWatch& watch,
                ScopedManualPostedCalls& calls) {
    hooks.points = hooks.values = 0;
    EngineRun = EngineRunState{};
    CSimIF simIF;
    simIF.RunInteractive(0);
    if (EngineRun.currentSession == nullptr) return false;
    while (EngineRun.currentSession != nullptr)
        if (calls.RunPending() == 0) watch.Step(50);
    calls.RunPending();
    return true;
}

void EngineSession(benchmark::State& state) {
    Folder folder, reference;
    { std::ofstream(reference.path / "deck.cir") << kRcTransient << ".end\n"; }
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    CountingHooks hooks;
    ScopedEngineSessionHooks hooksInstalled(hooks);
    EngineEnvironment environment;
    environment.SetEnginePath(Z9_XREZER_PATH, false);
    environment.SetDataFolder(folder.path.string());
    ScopedEngineEnvironment environmentInstalled(environment);
    CompareWithPeer(
        state, [&] { return RunSession(hooks, watch, calls); },
        [&] { return RunNgspiceBatch(reference.path); });
    state.counters["points"] = static_cast<double>(hooks.points);
    state.counters["values"] = static_cast<double>(hooks.values);
}

BENCHMARK(EngineSession)
    ->Name("EngineSession/rc_tran_100k")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
