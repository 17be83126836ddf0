// A page scroll of a zoomed graph of a million points in its window: the
// view moves its range by whole pixels, the window moves its picture and
// paints only the strip the scroll uncovered. The goal is under 16 ms.
#include <benchmark/benchmark.h>

#include <cmath>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "graphview/GraphViewTesting.h"
#include "platform/ScriptedUi.h"

#include <QApplication>

#include "graphview/ui/GraphWidget.h"
// clang-format on

namespace {

double Noisy(const std::string&, int32_t row) {
    uint32_t seed = static_cast<uint32_t>(row) * 2654435761u;
    seed ^= seed >> 13;
    seed *= 0x5bd1e995u;
    return std::sin(row * 2e-5) + ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
}

void BM_PageScrollOfAZoomedMillionPointGraph(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeLongResult(1000000, 1e-6, {"v(a)"}, Noisy);
    CGraphDoc doc;
    doc.AdoptResult(r.Get());
    doc.AddSignal(r->FindSignal("v(a)"), true, false, false);
    GraphWidget widget;
    CGraphView& view = widget.View();
    view.AttachDocument(&doc);
    widget.resize(1110, 520);
    widget.show();
    QApplication::processEvents();
    view.OnInitialUpdate();
    // Zoomed in about 10-fold, so a page is a twentieth of the data.
    for (int k = 0; k < 6; ++k) view.OnStretchX();
    widget.viewport()->repaint();
    int direction = 1;
    for (auto _ : state) {
        if (view.m_zoom.m_xScrollPos >= 15000) direction = -1;
        if (view.m_zoom.m_xScrollPos <= -15000) direction = 1;
        view.OnHScroll(direction > 0 ? CGraphView::kPageDown : CGraphView::kPageUp);
        widget.viewport()->repaint();
    }
    state.counters["zoom"] = view.m_zoom.m_xZoom;
    view.AttachDocument(nullptr);
}
BENCHMARK(BM_PageScrollOfAZoomedMillionPointGraph)->Unit(benchmark::kMillisecond);

}  // namespace
