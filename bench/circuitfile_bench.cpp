// Saving and opening generated circuits as whole circuit files: chains of
// resistors and capacitors, every tenth part on a shared subcircuit model.
// The time should grow with the number of parts, not with its square.
// Saving and opening run on a worker thread with a deep stack: the CPU
// column counts the whole process, so it is the figure that a busy machine
// disturbs least.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CircuitChain.h"
#include "document/circuitfile/circuit_file_support.h"
#include "platform/ScriptedUi.h"

namespace {

using namespace circuitfile;

using bench_chain::BuildChain;
using bench_chain::UseRealClasses;

void BM_SaveThenOpen(benchmark::State& state) {
    UseRealClasses();
    ScriptedUi ui;
    CCktDoc doc;
    BuildChain(doc, static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = Save(doc);
        CCktDoc read;
        if (!Open(read, file)) state.SkipWithError("the saved circuit did not open");
        bytes = file.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 20k beside 10k: both far past the caches, so their ratio shows the
// growth itself; 1k fits in them and runs faster per part.
BENCHMARK(BM_SaveThenOpen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    UseRealClasses();
    ScriptedUi ui;
    CCktDoc doc;
    BuildChain(doc, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Save(doc));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    UseRealClasses();
    ScriptedUi ui;
    CCktDoc doc;
    BuildChain(doc, static_cast<int>(state.range(0)));
    const std::vector<uint8_t> file = Save(doc);
    for (auto _ : state) {
        CCktDoc read;
        benchmark::DoNotOptimize(Open(read, file));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
