// Working with a graph of long traces: one mouse move with the button held
// over eight plots of 1,000,000 points (readouts, legend and crosshair),
// the next maximum over 1,000,000 points beside a plain scan of the same
// samples in the same run, and the size of the copied picture of a
// 1,000,000-point graph.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchInputs.h"
#include "graphview/GraphViewTesting.h"

namespace {

double Wave(const std::string& name, int32_t row) {
    return std::sin(row * 1e-4 + static_cast<double>(name.size())) + row * 1e-7;
}

struct LongGraph {
    Ref<CSimulationResult> result;
    GraphFixture f;
    explicit LongGraph(int plots, double (*value)(const std::string&, int32_t) = Wave)
        : result(MakeLongResult(1000000, 1e-6, VectorNames(plots), value)),
          f(result.Get(), VectorNames(plots), CRect(0, 0, 1090, 600)) {
        f.view.OnInitialUpdate();
        f.window.Paint();
    }
};

void BM_MouseMoveOverEightMillionPointPlots(benchmark::State& state) {
    LongGraph g(8);
    const CRect area = g.f.view.GetPlotAreaRect(0);
    int x = area.left + 1;
    for (auto _ : state) {
        g.f.view.OnMouseMove(kMouseLeftButton, {x, area.CenterPoint().y});
        if (++x >= area.right) x = area.left + 1;
    }
    benchmark::DoNotOptimize(g.f.view.m_cursorX[1]);
}
BENCHMARK(BM_MouseMoveOverEightMillionPointPlots)->Unit(benchmark::kMicrosecond);

// From just after the start, over a plot that rises to its last sample:
// the search runs the whole million.
void BM_NextMaximumOverAMillionPoints(benchmark::State& state) {
    LongGraph g(1, [](const std::string&, int32_t row) { return row * 1e-3; });
    g.f.doc.SetActivePlot(g.f.Plot("v(0)"));
    for (auto _ : state) benchmark::DoNotOptimize(g.f.view.FindNextMaximum(1e-6, -1));
}
BENCHMARK(BM_NextMaximumOverAMillionPoints)->Unit(benchmark::kMillisecond);

// The same turn test written out over a plain array of the samples.
void BM_HandWrittenScanOverAMillionPoints(benchmark::State& state) {
    std::vector<double> v(1000000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = i * 1e-3;
    for (auto _ : state) {
        int found = -1;
        for (size_t k = 2; k < v.size(); ++k) {
            const double next = k + 1 < v.size() ? v[k + 1] : v[k] - 1;
            if (v[k] > next && v[k] >= v[k - 1]) {
                found = static_cast<int>(k);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HandWrittenScanOverAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_PictureOfAMillionPointGraph(benchmark::State& state) {
    LongGraph g(1);
    size_t bytes = 0;
    for (auto _ : state) {
        CSize extent;
        bytes = g.f.view.PictureSvg(extent).size();
    }
    state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PictureOfAMillionPointGraph)->Unit(benchmark::kMillisecond);

}  // namespace
