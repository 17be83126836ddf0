// An RC transient of 100k points from the workbench's run call to the last
// point in the circuit's result (engine launch, deck over the pipe, every
// value record stored in the result's vectors, the analysis completed),
// alternately with ngspice's batch program on the same deck writing its raw
// file (peer_ms, ratio). The workbench's road should stay within 1.3 times
// of it.
//   taskset -c 4-7 z9bench --benchmark_filter='EngineResults'

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "NgspiceBatch.h"
#include "PeerComparison.h"
#include "analysis/AnalysisKind.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

const char* kRcTransientNumbered =
    "RC low-pass, 100k points\n"
    "V1 1 0 PULSE(0 1 0 1u 1u 0.5m 1m)\n"
    "R1 1 2 1k\n"
    "C1 2 0 100n\n"
    ".tran 20n 2m 0 20n\n";

// Only the deck comes from here: the results go the workbench's own way.
class DeckOnly : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF&, int16_t) override {
        return std::string(">NETLIST\n") + kRcTransientNumbered + ".end\n>ENDNET\n";
    }
};

// One run from the run call to the completed result in circuit; the number
// of points in its transient result, or -1 when the engine did not start.
int32_t RunToResult(std::unique_ptr<CCktDoc>& circuit, ScopedManualPipeWatch& watch,
                    ScopedManualPostedCalls& calls) {
    EngineRun = EngineRunState{};
    circuit = std::make_unique<CCktDoc>();
    CSimIF* simIF = circuit->GetSimIF();
    simIF->RunInteractive(0);
    if (EngineRun.currentSession == nullptr) return -1;
    while (EngineRun.currentSession != nullptr)
        if (calls.RunPending() == 0) watch.Step(50);
    calls.RunPending();
    CSimulationResult* result = simIF->GetRunList().back()->FindResult(kAnalysisTran);
    return result != nullptr ? result->GetPointCount() : 0;
}

void EngineResults(benchmark::State& state) {
    Folder folder, reference;
    { std::ofstream(reference.path / "deck.cir") << kRcTransientNumbered << ".end\n"; }
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    DeckOnly hooks;
    ScopedEngineSessionHooks hooksInstalled(hooks);
    EngineEnvironment environment;
    environment.SetEnginePath(Z9_XREZER_PATH, false);
    environment.SetDataFolder(folder.path.string());
    ScopedEngineEnvironment environmentInstalled(environment);
    int32_t points = 0;
    std::unique_ptr<CCktDoc> circuit;
    CompareWithPeer(
        state,
        [&] {
            points = RunToResult(circuit, watch, calls);
            return points >= 0;
        },
        [&] { return RunNgspiceBatch(reference.path); }, [&] { circuit.reset(); });
    state.counters["points"] = static_cast<double>(points);
    if (points < 100000) state.SkipWithError("the result lacks points");
}

BENCHMARK(EngineResults)
    ->Name("EngineResults/rc_tran_100k")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
