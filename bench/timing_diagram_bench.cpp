// The timing diagram's drawing: a whole diagram of 10k and of 100k
// recorded changes over eight traces fitted to a 1000-pixel trace area, and
// one repaint of the newest strip while a run advances, with the diagram
// scrolled to the end of 10k and of 100k recorded changes. Both are drawn
// into a surface that draws nothing, so the view's own work is measured.
// TimingDiagramStrip: a 10-pixel strip in the middle of a view that shows
// the middle of a history of a thousand and of a million changes, as a
// window repaints what was uncovered; goal: the million within 2x of the
// thousand.
// TimingDiagramFittedStrip: the 7 pixels at the right edge of a view fitted
// to a history of a thousand and of ten million changes, as a run's step
// repaints them; goal: the ten million within 2x of the thousand.
#include <benchmark/benchmark.h>

#include <memory>

#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphWindow.h"
#include "platform/DrawState.h"

namespace {

class CountingDrawContext : public DrawStateContext {
public:
    CountingDrawContext() : DrawStateContext({1100, 500}) {}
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

// A window that only answers its size; invalidations and scrolls are
// noted, not painted.
class QuietWindow : public GraphWindow {
public:
    CRect GetClientRect() const override { return {0, 0, 1100, 500}; }
    void Invalidate(bool) override {}
    void InvalidateRect(const CRect&, bool) override {}
    void UpdateWindow() override {}
    void DrawNow(const std::function<void(DrawContext&)>&) override {}
    void ScrollWindow(int, int, const CRect&) override {}
    void SetScrollBar(bool, int, int, int, bool) override {}
    void SetCapture(bool) override {}
    void SetCursor(GraphCursor) override {}
    void ShowPopupMenu(CPoint) override {}
};

// Eight traces, seven single bits and one 8-bit bus, sharing `changes`
// recorded changes at 10 ticks apart.
struct Diagram {
    explicit Diagram(int changes) {
        doc.m_graphKind = kGraphTiming;
        doc.m_signalValueFont.height = 10;
        doc.m_pixelsPerInterval = 50;
        view.SetWindow(&window);
        view.AttachDocument(&doc);
        for (int k = 0; k < 8; ++k) {
            auto* t = new TDigitalSignal;
            t->SetName("T" + std::to_string(k));
            t->bitCount = k == 7 ? 8 : 1;
            t->busMode = k == 7 ? kTraceDecimal : kTraceSingleBit;
            t->AddRef();
            doc.m_digitalTraces.Add(t);
            traces.push_back(t);
        }
        for (int i = 0; i < changes; ++i) {
            TDigitalSignal* t = traces[static_cast<size_t>(i % 8)];
            t->AppendChange(static_cast<int64_t>(i) * 10, t->bitCount > 1 ? i % 256 : (i / 8) % 2,
                            0, 3, 0);
        }
        end = static_cast<double>(changes) * 10;
        doc.m_traceDataEnd = end;
        doc.m_traceEndTime = static_cast<int64_t>(end);
    }
    ~Diagram() {
        view.AttachDocument(nullptr);
        view.SetWindow(nullptr);
    }
    // The whole recorded time across the trace area.
    void Fit() { view.OnScaleToFit(); }
    // 2000 ticks a view, scrolled to the newest time.
    void AtTheEnd() {
        doc.m_traceInterval.SetReal(40 * 1e-10);  // 50 pixels a 40 ticks
        doc.m_traceStartTime = end - view.SpanTicks();
    }

    CGraphDoc doc;
    CDigitalGraphView view;
    QuietWindow window;
    std::vector<TDigitalSignal*> traces;
    double end = 0;
};

void BM_TimingDiagramWhole(benchmark::State& state) {
    Diagram d(static_cast<int>(state.range(0)));
    d.Fit();
    long lines = 0;
    for (auto _ : state) {
        CountingDrawContext dc;
        d.view.OnDraw(dc);
        lines = dc.lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_TimingDiagramWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The run moves on by 100 ticks; the diagram scrolls and the newest strip
// is painted.
void BM_TimingDiagramAdvance(benchmark::State& state) {
    Diagram d(static_cast<int>(state.range(0)));
    d.AtTheEnd();
    CountingDrawContext first;
    d.view.OnDraw(first);
    double time = d.end;
    for (auto _ : state) {
        const double last = time;
        time += 100;
        d.view.AdvanceTo(time, last);
        d.view.ShowAdvance();
        CountingDrawContext dc;
        dc.IntersectClipRect(CRect(1000, 0, 1100, 500));
        d.view.OnDraw(dc);
        benchmark::DoNotOptimize(dc.lines);
    }
}
BENCHMARK(BM_TimingDiagramAdvance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One repaint of `strip` of the diagram, again and again.
void PaintStrip(benchmark::State& state, Diagram& d, const CRect& strip) {
    CountingDrawContext first;
    d.view.OnDraw(first);
    long lines = 0;
    for (auto _ : state) {
        CountingDrawContext dc;
        dc.IntersectClipRect(strip);
        d.view.OnDraw(dc);
        lines = dc.lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The same 800 ticks of each history are in view: only the length of what
// was recorded before and after them differs.
void BM_TimingDiagramStrip(benchmark::State& state) {
    Diagram d(static_cast<int>(state.range(0)));
    d.doc.m_traceInterval.SetReal(40 * 1e-10);  // 50 pixels a 40 ticks
    d.doc.m_traceStartTime = d.end / 2;
    PaintStrip(state, d, CRect(600, 0, 610, 500));
}
BENCHMARK(BM_TimingDiagramStrip)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_TimingDiagramFittedStrip(benchmark::State& state) {
    Diagram d(static_cast<int>(state.range(0)));
    d.Fit();
    PaintStrip(state, d, CRect(1093, 0, 1100, 500));
}
BENCHMARK(BM_TimingDiagramFittedStrip)->Arg(1000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
