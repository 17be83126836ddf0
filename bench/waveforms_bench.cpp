// The source sheet's preview of a PWL waveform: its text read into corner
// points, then 401 values across the preview span. Linear in the pair
// count; compare the 10,000- and 100,000-pair rows.
#include <benchmark/benchmark.h>

#include <string>

#include "behaviors/Waveforms.h"

namespace {

std::string PwlText(int pairs) {
    std::string text;
    text.reserve(static_cast<size_t>(pairs) * 16);
    for (int i = 0; i < pairs; ++i) {
        text += std::to_string(i) + "u " + std::to_string((i * 7) % 13 - 6) + "\r\n";
    }
    return text;
}

void BM_PwlPreview(benchmark::State& state) {
    const std::string text = PwlText(static_cast<int>(state.range(0)));
    CTranPWL pwl;
    for (auto _ : state) {
        pwl.SetText(text);
        pwl.ReparseValues();
        const double end = pwl.GetPreviewEnd();
        double sum = pwl.GetMaxValue() - pwl.GetMinValue();
        for (int i = 0; i <= 400; ++i) sum += pwl.Evaluate(i * 0.0025 * end);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PwlPreview)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
