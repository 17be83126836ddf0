// Rectangular graph drawing through the Qt back end into an image: a
// million-point trace into a 1000-pixel plot, merged per pixel column and
// point by point in the same run; one paint of eight plots of 100k points;
// and a run streamed in blocks of 1000 rows with a refresh after each, for
// 100k and for 1,000,000 rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "BenchInputs.h"
#include "graphview/GraphViewTesting.h"
#include "platform/ScriptedUi.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/ui/QtDrawContext.h"
// clang-format on

namespace {

// Text needs a GUI application; no window is shown.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "z9bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// One paint of the view into an image of the client's size.
void PaintInto(CGraphView& view, QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QtDrawContext dc(painter);
    view.OnDraw(dc);
}

// A surface that keeps the state and counts the figures but draws
// nothing: the view's own work is what is measured.
class CountingDrawContext : public DrawStateContext {
public:
    CountingDrawContext() : DrawStateContext({1100, 500}) {}
    void LineTo(CPoint p) override {
        MoveTo(p);
        ++lines;
    }
    void Rectangle(const CRect&) override { ++figures; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    void Ellipse(const CRect&) override { ++figures; }
    void Arc(const CRect&, CPoint, CPoint) override {}
    void Pie(const CRect&, CPoint, CPoint) override {}
    void Polyline(const std::vector<CPoint>&) override {}
    void Polygon(const std::vector<CPoint>&) override { ++figures; }
    void SetPixel(CPoint, COLORREF) override {}
    long lines = 0, figures = 0;

protected:
    void DrawTextRun(const TextRun&) override {}
};

double Noisy(const std::string& name, int32_t row) {
    uint32_t seed = static_cast<uint32_t>(row) * 2654435761u + static_cast<uint32_t>(name.size());
    seed ^= seed >> 13;
    seed *= 0x5bd1e995u;
    const double noise = ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
    return std::sin(row * 2e-5 + static_cast<double>(name[2])) + noise;
}

CSimulationResult* LongResult(int32_t n, int plots) {
    static std::map<std::pair<int32_t, int>, Ref<CSimulationResult>> made;
    auto key = std::make_pair(n, plots);
    if (auto it = made.find(key); it != made.end()) return it->second.Get();
    std::vector<std::string> names;
    for (int k = 0; k < plots; ++k) names.push_back("v(" + std::to_string(k) + ")");
    return made.emplace(key, MakeLongResult(n, 1e-6, names, Noisy)).first->second.Get();
}

// The trace drawn into a 1000-pixel plot area; state.range(0) 1 merges
// the points of each pixel column, 0 draws them one by one.
void BM_MillionPointTrace(benchmark::State& state) {
    ScriptedUi ui;
    GraphFixture g(LongResult(1000000, 1), VectorNames(1), CRect(0, 0, 1090, 500));
    g.view.OnInitialUpdate();
    g.view.SetDecimation(state.range(0) != 0);
    CountingDrawContext count;
    g.view.OnDraw(count);
    state.counters["lines"] = static_cast<double>(count.lines);
    EnsureGuiApplication();
    QImage image(1090, 500, QImage::Format_RGB32);
    for (auto _ : state) PaintInto(g.view, image);
}
BENCHMARK(BM_MillionPointTrace)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// state.range(0) 1 paints into an image through Qt, 0 into a surface that
// draws nothing (the view's own share of the time).
void BM_PaintEightPlotsOf100k(benchmark::State& state) {
    ScriptedUi ui;
    GraphFixture g(LongResult(100000, 8), VectorNames(8), CRect(0, 0, 1090, 700));
    g.view.OnInitialUpdate();
    EnsureGuiApplication();
    QImage image(1090, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            PaintInto(g.view, image);
        } else {
            CountingDrawContext dc;
            g.view.OnDraw(dc);
            benchmark::DoNotOptimize(dc.lines);
        }
    }
}
BENCHMARK(BM_PaintEightPlotsOf100k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A run of state.range(0) rows fed in blocks of 1000, as the engine session
// feeds them, with the plots marked changed and a refresh after each block.
void BM_StreamInBlocks(benchmark::State& state) {
    ScriptedUi ui;
    const auto rows = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 1, nullptr, nullptr));
        r->m_session1 = 1;
        r->SetIndexSignalValue("time", 0, 0);
        r->SetSignalValue("v(0)", 0, 0, 0);
        r->AttachIndexVector();
        TSignal* time = r->FindSignal("time");
        TSignal* v = r->FindSignal("v(0)");
        for (TSignal* s : {time, v}) {
            s->SetResult(r.Get());
            s->SetShown(1);
        }
        GraphFixture g(r.Get(), {"v(0)"}, CRect(0, 0, 1090, 500));
        TSignal* plotTime = g.doc.GetIndexSignal();
        TSignal* plot = g.Plot("v(0)");
        // The graph's vectors grow once to the run's length, as a run's
        // table does, and fill as rows arrive.
        for (TSignal* s : {plotTime, plot})
            if (auto* data = dynamic_cast<CComplexVector*>(s->GetData()))
                data->GetRealArray()->SetSize(1, rows);
        g.view.PrepareForRun();
        g.window.Paint();
        state.ResumeTiming();
        for (int32_t block = 0; block < rows; block += 1000) {
            for (int32_t i = block; i < block + 1000; ++i) {
                plotTime->SetValueAt(i * 1e-6, i);
                plot->SetValueAt(Noisy("v(0)", i), i);
            }
            r->m_pointCount = block + 1000;
            g.view.MarkPlotsChanged();
            g.view.RefreshAfterNewData();
            g.window.UpdateWindow();
        }
    }
}
BENCHMARK(BM_StreamInBlocks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// 1000 new points arrive on each of 8 plots of state.range(0) points, and
// the extremes are brought up to date: only the new points are read, so a
// million-point graph takes about as long as a 10k one.
void BM_ExtremesAfter1000NewPoints(benchmark::State& state) {
    ScriptedUi ui;
    const auto n = static_cast<int32_t>(state.range(0));
    GraphFixture g(LongResult(n, 8), VectorNames(8), CRect(0, 0, 1090, 700));
    g.view.OnInitialUpdate();
    std::vector<TSignal*> vectors{g.doc.GetIndexSignal()};
    for (const std::string& name : VectorNames(8)) vectors.push_back(g.Plot(name));
    int32_t next = g.doc.GetIndexSignal()->GetCount();
    // Room for the new rows up front, as a run's table has: the growth of
    // the arrays is not what is measured.
    for (TSignal* s : vectors)
        if (auto* data = dynamic_cast<CComplexVector*>(s->GetData()))
            data->GetRealArray()->SetSize(next, 1 << 22);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = next; i < next + 1000; ++i) {
            vectors[0]->SetValueAt(i * 1e-6, i);
            for (size_t k = 1; k < vectors.size(); ++k)
                vectors[k]->SetValueAt(Noisy(vectors[k]->GetName(), i), i);
        }
        next += 1000;
        state.ResumeTiming();
        g.view.MarkPlotsChanged();
        g.view.ComputeDataExtremes();
        benchmark::DoNotOptimize(g.view.m_yDataMax);
    }
}
BENCHMARK(BM_ExtremesAfter1000NewPoints)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
