// Converting an input vector of 16-bit values: the time should grow with
// the number of lines and no faster.
#include <benchmark/benchmark.h>

#include <string>

#include "modeldialogs/InputVector.h"

namespace {

std::string VectorTable(int64_t lines) {
    std::string text = "* time value\r\n";
    text.reserve(static_cast<size_t>(lines) * 16);
    for (int64_t k = 0; k < lines; ++k)
        text += std::to_string(k) + "n " + std::to_string(k & 0xFFFF) + (k % 3 == 0 ? "S" : "") +
                "\r\n";
    return text;
}

void BM_ExpandInputVectorStrength(benchmark::State& state) {
    const std::string text = VectorTable(state.range(0));
    for (auto _ : state) {
        ExpandedVector out = ExpandInputVectorStrength(text, false, 16);
        benchmark::DoNotOptimize(out.text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExpandInputVectorStrength)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
