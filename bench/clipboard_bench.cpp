// Select All, Copy and Paste of a whole circuit into itself through the
// view's commands, and the same with the floating copy dropped by a click.
// Every pasted part looks for a free name among all the parts: the 10k
// circuit should take at most about twelve times the 1k one.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/circuitfile/circuit_file_support.h"
#include "CircuitChain.h"
#include "editor/CktView.h"
#include "editor/Clipboard.h"
#include "editor/editor_support.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// Resistors on a grid, each joined to the next by a drawn wire.
void BuildGrid(CCktDoc& doc, int parts) {
    bench_chain::BuildResistorGrid(doc, parts);
    doc.UpdateWires(false, true, false);
}

void Run(benchmark::State& state, bool drop) {
    ScriptedUi ui;
    ScopedManualTimers timers;
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CCktDoc>();
        BuildGrid(*doc, parts);
        auto on = std::make_unique<ViewOn>(*doc);
        on->view.SetScale(1.0 / 8);
        on->view.EndEditUpdate(true);
        state.ResumeTiming();
        on->view.OnCommand(40047);  // Select All
        on->view.OnCommand(57634);  // Copy
        on->view.EndEditUpdate(false);
        on->view.OnCommand(57637);  // Paste
        if (drop) {
            const CPoint at(300, 300);
            on->view.OnMouseMove(0, at);
            on->view.OnLButtonDown(0, at);
            on->view.OnLButtonUp(0, at);
            on->view.EndEditUpdate(true);
        }
        state.PauseTiming();
        if (doc->GetParts().GetSize() != 2 * parts) state.SkipWithError("paste lost parts");
        on.reset();
        doc.reset();
        SchematicClipboard::Get().Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectAllCopyPaste(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_SelectAllCopyPaste)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The click that drops the floating copy moves it a last step and joins
// it to the circuit: each pin and wire of the copy looks only at the
// wiring near it, so the 10k drop too should stay near twelve times the 1k.
void BM_SelectAllCopyPasteDrop(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_SelectAllCopyPasteDrop)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
