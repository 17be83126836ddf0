// Graph documents: a vector of another run brought onto a graph's index by
// spline resampling, and a graph of eight long vectors saved and opened
// again beside a plain loop that writes and reads the same doubles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// A transient result of the run with `vectors` vectors of n points, built
// once per size and kept.
CSimulationResult* TransientResult(int16_t run, int32_t n, int vectors) {
    // The map's references keep the results alive, so the plain pointers handed out stay valid
    // after the function returns.
    static std::map<std::tuple<int16_t, int32_t, int>, Ref<CSimulationResult>> made;
    auto key = std::make_tuple(run, n, vectors);
    auto it = made.find(key);
    if (it != made.end()) return it->second.Get();
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, run, nullptr, nullptr));
    // Run 1 has times 0, 1, 2; the other run has 0.25, 1.249, 2.248. Their rows mostly fall
    // between each other, so values can't just be copied row by row.
    const double step = run == 1 ? 1.0 : 0.999;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i * step + (run == 1 ? 0 : 0.25);
        r->SetIndexSignalValue("time", t, i);
        for (int k = 0; k < vectors; ++k)
            r->SetSignalValue("v(" + std::to_string(k) + ")", std::sin(t * (k + 1) * 1e-3), i, 0);
    }
    // Done once all rows are in. The loop below then ties the signals to their result, passing
    // over empty entries in the list.
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals())
        if (s != nullptr) s->SetResult(r.Get());
    // The pointer comes from the map's own entry, which outlives the local r.
    return made.emplace(key, r).first->second.Get();
}

void BM_AddVectorOfAnotherRun(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    CSimulationResult* first = TransientResult(1, n, 1);
    CSimulationResult* second = TransientResult(2, n, 1);
    ScriptedUi ui;
    for (auto _ : state) {
        // A new document for each pass, set up off the clock: the timed call adds to a graph
        // holding only the first run's data, and vectors don't pile up from pass to pass.
        state.PauseTiming();
        auto g = std::make_unique<CGraphDoc>();
        g->AdoptResult(first);
        g->AddSignal(first->FindSignal("time"), true, false, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(g->AddSignal(second->FindSignal("v(0)"), false, false, false));
        state.PauseTiming();
        // Destroyed while the timer is paused, so freeing the document isn't counted.
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddVectorOfAnotherRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The graph is built once before the loop. A pass covers saving, loading and also the destruction
// of the loaded copy and its bytes, which are local to the loop body.
void BM_GraphSaveThenOpen(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    CSimulationResult* r = TransientResult(1, n, 7);
    ScriptedUi ui;
    CGraphDoc g;
    g.AdoptResult(r);
    for (int k = 0; k < 7; ++k)
        g.AddSignal(r->FindSignal("v(" + std::to_string(k) + ")"), false, false, false);
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = g.SaveToBytes();
        CGraphDoc back;
        benchmark::DoNotOptimize(back.LoadFromBytes(bytes));
    }
    // Eight columns: the seven vectors v(0) to v(6) and the time index.
    state.SetItemsProcessed(state.iterations() * n * 8);
}
BENCHMARK(BM_GraphSaveThenOpen)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The peer: eight vectors of doubles written into bytes and read back.
void BM_PlainDoublesWriteRead(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    // Filled before timing starts; eight columns match the index and seven vectors of the graph
    // benchmark.
    std::vector<std::vector<double>> columns(8, std::vector<double>(n));
    for (size_t k = 0; k < 8; ++k)
        for (size_t i = 0; i < n; ++i) columns[k][i] = std::sin(static_cast<double>(i * (k + 1)));
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        for (const auto& c : columns) {
            for (double v : c) {
                uint8_t b[8];
                std::memcpy(b, &v, 8);
                // The buffer grows without a reserve, so its reallocations are part of the time.
                // For n = 1000000 it ends at 64,000,000 bytes.
                bytes.insert(bytes.end(), b, b + 8);
            }
        }
        std::vector<std::vector<double>> back(8);
        // Runs on across the columns and is not reset: with n = 1000000 the second column starts
        // at byte 8,000,000. Reading must therefore follow the order of writing.
        size_t pos = 0;
        for (auto& c : back) {
            for (size_t i = 0; i < n; ++i, pos += 8) {
                double v;
                std::memcpy(&v, bytes.data() + pos, 8);
                c.push_back(v);
            }
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * n * 8);
}
BENCHMARK(BM_PlainDoublesWriteRead)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
