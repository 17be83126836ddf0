// Drawing a whole circuit of n parts in the schematic view's picture order
// to the recording back end. The 10k circuit should take at most about
// twelve times the 1k one.
#include <benchmark/benchmark.h>

#include <memory>

#include "CircuitChain.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/editor_support.h"
#include "platform/Timers.h"

namespace {

// Resistors on a grid, each joined to the next by a drawn wire.
void BuildGrid(CCktDoc& doc, int parts) { bench_chain::BuildResistorGrid(doc, parts); }

void BM_DrawCircuitToRecording(benchmark::State& state) {
    ScopedManualTimers timers;
    CCktDoc doc;
    BuildGrid(doc, static_cast<int>(state.range(0)));
    doc.m_showGrid = 1;
    ViewOn on(doc);
    // A window large enough to show the whole circuit at this scale.
    on.window.client = CSize(5000, 5000);
    on.view.SetScale(1.0 / 8);
    for (auto _ : state) {
        RecordingDrawContext dc(CSize(5000, 5000));
        on.view.OnPrepareDC(dc);
        on.view.OnDraw(dc);
        benchmark::DoNotOptimize(dc.Records().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DrawCircuitToRecording)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
