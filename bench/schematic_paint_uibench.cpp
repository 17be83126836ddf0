// One screen paint of a 10k-part circuit: the schematic view drawn through
// the Qt back end into an image of a screen's size. The goal is under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "CircuitChain.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/editor_support.h"
#include "platform/Timers.h"
#include "platform/ui/QtDrawContext.h"

namespace {

void BM_PaintScreenOf10kParts(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ScopedManualTimers timers;
    CCktDoc doc;
    bench_chain::BuildResistorGrid(doc, 10000);
    doc.m_showGrid = 1;
    ViewOn on(doc);
    on.window.client = CSize(1920, 1080);
    on.view.SetScale(0.125);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDrawContext dc(painter);
        on.view.OnPrepareDC(dc);
        on.view.OnDraw(dc);
    }
}
BENCHMARK(BM_PaintScreenOf10kParts)->Unit(benchmark::kMillisecond);

}  // namespace
