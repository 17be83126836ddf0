// One screen paint of a 10k-part circuit: the schematic view drawn through
// the Qt back end into an image of a screen's size. The goal is under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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
    circuitfile::Builder b(doc);
    CPart* previous = nullptr;
    for (int k = 0; k < 10000; ++k) {
        CPart* part =
            b.Place(circuitfile::FactoryModel(kClassResistor), "R" + std::to_string(k + 1),
                    960 + 384 * (k % 100), 960 + 384 * (k / 100));
        if (previous != nullptr && k % 100 != 0) b.Join(previous, 1, part, 0);
        previous = part;
    }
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
