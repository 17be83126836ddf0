// Drawing wires one by one, and one point where thousands of wires meet:
// both should take time in proportion to the wires, not to their square.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/segment_support.h"
#include "platform/ScriptedUi.h"

namespace {

// Each wire adds its two vertices and a segment between them, recorded for
// undo as drawing records it. Every fourth wire, one drawn long before is
// deleted, so the next ones fill holes low in the lists.
void DrawWires(CCktDoc& doc, int wires) {
    std::vector<CSegment*> drawn;
    drawn.reserve(static_cast<size_t>(wires));
    for (int i = 0; i < wires; ++i) {
        CVertex* a = nullptr;
        CVertex* b = nullptr;
        doc.AddVertexAt(i * 96, 0, a, true, -1);
        doc.AddVertexAt(i * 96, 960, b, true, -1);
        drawn.push_back(AddSegmentBetween(doc, a, b));
        if (i % 4 == 3) {
            CSegment*& old = drawn[static_cast<size_t>(i / 8)];
            if (old != nullptr) doc.DeleteSegment(0, old, false);
            old = nullptr;
        }
    }
}

void BM_DrawWiresOneByOne(benchmark::State& state) {
    ScriptedUi ui;
    const int wires = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CCktDoc>();
        auto group = std::make_unique<CUndoGroup>("draw");
        doc->SetUndoGroup(group.get());
        state.ResumeTiming();
        DrawWires(*doc, wires);
        state.PauseTiming();
        doc->SetUndoGroup(nullptr);
        group.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 10k should take at most about 12 times the 1k time.
BENCHMARK(BM_DrawWiresOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hub vertex gains every segment, then loses them first to last (each
// leaving from the front of its list, the hardest order for a list).
void BM_VertexGainsAndLosesSegments(benchmark::State& state) {
    ScriptedUi ui;
    CCktDoc doc;
    CVertex* hub = nullptr;
    doc.AddVertexAt(0, 0, hub, false, -1);
    const int count = static_cast<int>(state.range(0));
    std::vector<CSegment*> spokes;
    for (int i = 0; i < count; ++i) {
        CVertex* rim = nullptr;
        doc.AddVertexAt(96 * (i + 1), 96, rim, false, -1);
        spokes.push_back(AddSegmentBetween(doc, hub, rim));
    }
    for (CSegment* spoke : spokes) hub->RemoveSegment(spoke, false);
    for (auto _ : state) {
        for (CSegment* spoke : spokes) hub->AddSegment(spoke, false);
        for (CSegment* spoke : spokes) hub->RemoveSegment(spoke, false);
        benchmark::DoNotOptimize(hub->GetSegmentCount());
    }
    for (CSegment* spoke : spokes) hub->AddSegment(spoke, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VertexGainsAndLosesSegments)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
