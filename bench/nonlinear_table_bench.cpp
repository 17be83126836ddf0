// The engine form of a non-linear part's table: its data text read, its
// points made and written into the pwl() of its B source. The time should
// grow with the number of points and no faster (100k at most ~12x 10k),
// and a 100k-point linear table should take under 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "behaviors/NonLinearBehavior.h"

namespace {

std::string PointTable(int64_t points) {
    std::string text;
    text.reserve(static_cast<size_t>(points) * 24);
    for (int64_t k = 0; k < points; ++k)
        text += std::to_string(k) + "m " + std::to_string((k * k) % 1000) + "\r\n";
    return text;
}

void EngineForm(benchmark::State& state, int order) {
    CPrimitiveBehaviorNL behavior;
    behavior.SetModelClass(kClassResistorNL);
    behavior.SetPartName("R1");
    behavior.m_table.m_dataText = PointTable(state.range(0));
    behavior.m_table.m_order = static_cast<int16_t>(order);
    for (auto _ : state) {
        std::string text;
        const bool ok = behavior.WriteElementText(text, nullptr, false, false);
        if (!ok) state.SkipWithError("the table was refused");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NonLinearTableLinear(benchmark::State& state) { EngineForm(state, CDataTable::kLinear); }
BENCHMARK(BM_NonLinearTableLinear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NonLinearTableSpline(benchmark::State& state) { EngineForm(state, CDataTable::kSpline); }
BENCHMARK(BM_NonLinearTableSpline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
