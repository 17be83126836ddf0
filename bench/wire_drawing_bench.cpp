// Wires laid one by one through the editor's AddWire, each in its own undo
// group, into a growing circuit: a batch that keeps the position index open
// should take time in proportion to the wires (10k at most about twelve
// times the 1k time). The same wires without the index show what every
// wire cost when each looked through the whole circuit.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/WiringIndex.h"
#include "editor/editor_support.h"
#include "model/GeometryRoutines.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// Three wires to a cell of a grid: one across, one down from its right end
// (joining at a vertex), and one down from its middle (splitting it).
void LayWires(CCktView& view, CCktDoc& doc, int wires) {
    for (int k = 0; k < wires; ++k) {
        const int cell = k / 3;
        const int32_t x = 960 + 768 * (cell % 100), y = 960 + 768 * (cell / 100);
        CPoint a, b;
        switch (k % 3) {
            case 0:
                a = {x, y}, b = {x + 384, y};
                break;
            case 1:
                a = {x + 384, y}, b = {x + 384, y + 384};
                break;
            default:
                a = {x + 192, y}, b = {x + 192, y + 384};
                break;
        }
        doc.BeginUndoGroup("Draw");
        CRect r;
        SetNormalizedRect(a.x, a.y, b.x, b.y, r);
        r.InflateRect(4, 4);
        doc.CollectVerticesInRect(r);
        doc.CollectSegmentsInRect(r);
        DrawContext* dc = view.GetDrawContext();
        view.AddWire(*dc, a.x, a.y, b.x, b.y, false);
        doc.DeleteWorkingSets();
    }
}

void Run(benchmark::State& state, bool indexed) {
    ScriptedUi ui;
    ScopedManualTimers timers;
    const int wires = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CCktDoc>();
        auto on = std::make_unique<ViewOn>(*doc);
        on->view.SetScale(1.0 / 8);
        state.ResumeTiming();
        if (indexed) {
            WiringIndexScope scope(*doc);
            LayWires(on->view, *doc, wires);
        } else {
            LayWires(on->view, *doc, wires);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(doc->GetSegments().GetSize());
        on.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AddWireIndexed(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_AddWireIndexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddWireScanning(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_AddWireScanning)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
