// Saving and opening generated circuits as whole circuit files: chains of
// resistors and capacitors, every tenth part on a shared subcircuit model.
// The time should grow with the number of parts, not with its square.
// Saving and opening run on a worker thread with a deep stack: the CPU
// column counts the whole process, so it is the figure that a busy machine
// disturbs least.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "platform/ScriptedUi.h"

namespace {

using namespace circuitfile;

// The connectivity benchmarks link test doubles that take the archive names
// of real classes; the circuit files here need the real ones back.
void UseRealClasses() {
    ClassRecord::Register(Z9_CLASS(CPart));
    ClassRecord::Register(CBehPin::StaticClassRecord());
}

void BuildChain(CCktDoc& doc, int parts) {
    Builder b(doc);
    CBehavior* shared = SharedSubcircuit("AMP");
    shared->AddToList(doc.GetBehaviors());
    shared->AddRef();
    CPart* previous = nullptr;
    for (int i = 0; i < parts; ++i) {
        CBehavior* model = i % 10 == 9  ? shared
                           : i % 2 == 0 ? FactoryModel(kClassResistor)
                                        : FactoryModel(kClassCapacitor);
        const int32_t x = 480 * (i % 100);
        const int32_t y = 480 * (i / 100);
        CPart* part = b.Place(model, "P" + std::to_string(i), x, y);
        if (previous != nullptr && i % 100 != 0) b.Join(previous, 1, part, 0);
        previous = part;
    }
    doc.UpdateWires(false, true, false);
}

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
