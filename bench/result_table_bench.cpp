// The result table at run size: 4 signals of 100,000 points rebuilt into
// the grid, against formatting the same numbers with the document's
// formatter in a loop; and the same points appended one at a time, against
// appending 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "grid/TableView.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

constexpr int kSignals = 4;

struct Table {
    ScriptedUi ui;
    CGraphDoc doc;
    CTableView view;
    TSignal* time = nullptr;
    std::vector<TSignal*> signals;

    Table() {
        time = new TSignal("time", "time");
        time->SetIndexFlag(1);
        time->SetShown(1);
        doc.AddSignal(time, true, true, false);
        for (int s = 1; s < kSignals; ++s) {
            auto* v = new TSignal("v" + std::to_string(s), "v");
            v->SetIndexSignal(time);
            v->SetIndexName("time");
            v->SetShown(1);
            doc.AddSignal(v, true, true, false);
            signals.push_back(v);
        }
        view.SetGraphDoc(&doc);
    }
    void Point(int i) {
        time->AppendValue(i * 1e-6);
        for (size_t s = 0; s < signals.size(); ++s)
            signals[s]->AppendValue(std::sin(i * 1e-3 * (s + 1)));
    }
};

void BM_RebuildTable(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    Table t;
    for (int i = 0; i < points; ++i) t.Point(i);
    for (auto _ : state) {
        t.view.RebuildTable();
        benchmark::DoNotOptimize(t.view.Grid().GetNumberRows());
    }
    state.SetItemsProcessed(state.iterations() * points * kSignals);
}
BENCHMARK(BM_RebuildTable)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same numbers through the same formatter, nothing stored.
void BM_FormatSameNumbers(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    Table t;
    for (int i = 0; i < points; ++i) t.Point(i);
    for (auto _ : state) {
        size_t length = 0;
        for (int i = 0; i < points; ++i) {
            length += t.doc.FormatNumberE(t.time->GetReal(i), 3, false).size();
            for (TSignal* s : t.signals)
                length += t.doc.FormatNumberE(s->GetReal(i), 3, false).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * points * kSignals);
}
BENCHMARK(BM_FormatSameNumbers)->Arg(100000)->Unit(benchmark::kMillisecond);

// Points arriving one at a time, each followed by an append.
void BM_AppendPointByPoint(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        t->Point(0);
        t->Point(1);
        t->view.RebuildTable();
        state.ResumeTiming();
        for (int i = 2; i < points; ++i) {
            // Growing the vectors is the results' cost, not the table's.
            state.PauseTiming();
            t->Point(i);
            state.ResumeTiming();
            t->view.AppendPoint(false);
        }
        benchmark::DoNotOptimize(t->view.Grid().GetNumberRows());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_AppendPointByPoint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
