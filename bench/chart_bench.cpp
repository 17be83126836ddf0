// The Smith chart over a 1,000,000-point sweep on a 600-pixel chart, in the
// same run as the hand-written loops it is held to: the traces against a
// loop that maps every point to its pixel, and a tracking-cursor search
// against a nearest-pixel scan of the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>

#include "graphview/ChartTesting.h"
#include "graphview/SmithGraphView.h"
#include "platform/DrawState.h"

namespace {

constexpr int32_t kPoints = 1000000;

// Keeps the state and counts the lines, draws nothing: the view's own work
// is what is measured.
class CountingDrawContext : public DrawStateContext {
public:
    CountingDrawContext() : DrawStateContext({700, 800}) {}
    void LineTo(CPoint p) override {
        MoveTo(p);
        ++lines;
    }
    void Rectangle(const CRect&) override {}
    void FillSolidRect(const CRect&, COLORREF) override {}
    void Ellipse(const CRect&) override {}
    void Arc(const CRect&, CPoint, CPoint) override {}
    void Pie(const CRect&, CPoint, CPoint) override {}
    void Polyline(const std::vector<CPoint>&) override {}
    void Polygon(const std::vector<CPoint>&) override {}
    void SetPixel(CPoint, COLORREF) override {}
    long lines = 0;

protected:
    void DrawTextRun(const TextRun&) override {}
};

// The reflection of a series RC over a logarithmic sweep: a path across the
// chart from near the open circuit round to the short.
Points Sweep() {
    Points points(static_cast<size_t>(kPoints));
    for (int32_t i = 0; i < kPoints; ++i) {
        const double w = std::pow(10.0, -3 + 6.0 * i / kPoints);
        const std::complex<double> z(0.3, -1.0 / w);
        points[static_cast<size_t>(i)] = (z - 1.0) / (z + 1.0);
    }
    return points;
}

struct Chart {
    Chart() : f({{"s11", Sweep()}}, {0, 0, 700, 800}) {
        f.doc.m_showPlotMarks = 0;
        f.view.m_showLegend = 0;
        f.Paint();
        plot = f.Plot("s11");
        const CRect p = f.view.GetPlotAreaRect(0);
        side = p.Width();
    }
    ChartFixture<CSmithGraphView> f;
    TSignal* plot = nullptr;
    int side = 0;
};

Chart& TheChart() {
    static Chart chart;
    return chart;
}

void BM_SmithTraces(benchmark::State& state) {
    Chart& c = TheChart();
    long lines = 0;
    for (auto _ : state) {
        CountingDrawContext dc;
        c.f.view.DrawOverlay(dc, 0);
        lines = dc.lines;
    }
    state.counters["chart_px"] = c.side;
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SmithTraces)->Unit(benchmark::kMillisecond);

// The yardstick: every point mapped to its pixel, nothing drawn.
void BM_HandMappedPoints(benchmark::State& state) {
    Chart& c = TheChart();
    const CRect p = c.f.view.GetPlotAreaRect(0);
    for (auto _ : state) {
        int64_t sum = 0;
        const int n = c.plot->GetCount();
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>((c.plot->GetReal(i) + 1) / 2 * p.Width() + p.left);
            const int y = static_cast<int>(p.bottom - (c.plot->GetImag(i) + 1) / 2 * p.Height());
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HandMappedPoints)->Unit(benchmark::kMillisecond);

void BM_SmithCursorSearch(benchmark::State& state) {
    Chart& c = TheChart();
    TSignal* index = c.f.view.GetIndexSignal();
    const CPoint at(c.f.view.XToPixel(0.1, 0), c.f.view.ImagToPixel(-0.4, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.f.view.FindNearestPoint(index, c.plot, at.x, at.y));
}
BENCHMARK(BM_SmithCursorSearch)->Unit(benchmark::kMillisecond);

// The yardstick: the nearest pixel by a plain scan.
void BM_HandNearestPixel(benchmark::State& state) {
    Chart& c = TheChart();
    const CRect p = c.f.view.GetPlotAreaRect(0);
    const CPoint at(c.f.view.XToPixel(0.1, 0), c.f.view.ImagToPixel(-0.4, 0));
    for (auto _ : state) {
        int best = -1;
        int64_t bestDistance = INT64_MAX;
        const int n = c.plot->GetCount();
        for (int i = 0; i < n; ++i) {
            const int64_t x = static_cast<int>((c.plot->GetReal(i) + 1) / 2 * p.Width() + p.left);
            const int64_t y =
                static_cast<int>(p.bottom - (c.plot->GetImag(i) + 1) / 2 * p.Height());
            const int64_t d = (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_HandNearestPixel)->Unit(benchmark::kMillisecond);

}  // namespace
