// "Edit Signal List" applied to a long trace list: copies made, the list
// editor's answer (the last trace moved to the top, so every trace finds
// its copy at another place) applied back. The 10k list should cost about
// ten times the 1k list, not a hundred.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "platform/DialogRegistry.h"

namespace {

void BM_EditSignalList(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<TDigitalSignal*> owned;
    std::vector<CElementInList*> list;
    for (size_t i = 0; i < count; ++i) {
        auto* trace = new TDigitalSignal;
        trace->SetName("T" + std::to_string(i));
        trace->bitCount = 4;
        trace->SetIndex(static_cast<int>(i));
        owned.push_back(trace);
        list.push_back(trace);
    }
    ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
        std::rotate(d.traces.rbegin(), d.traces.rbegin() + 1, d.traces.rend());
        return DialogResult::Ok;
    });
    for (auto _ : state) {
        EditSignalList(list, "bench");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    for (TDigitalSignal* trace : owned) trace->Delete();
}
BENCHMARK(BM_EditSignalList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
