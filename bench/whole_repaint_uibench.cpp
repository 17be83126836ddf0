// A whole repaint of the schematic window after View > Fit Circuit in View,
// for the largest example circuit (the most parts and wires): what an edit
// costs that repaints the whole view instead of the areas it changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/ui/CktViewWidget.h"
#include "platform/Timers.h"

namespace {

int ElementCount(CCktDoc& doc) {
    return doc.GetParts().GetLiveCount() + doc.GetSegments().GetLiveCount();
}

// The example with the most parts and wires, opened.
std::unique_ptr<CCktDoc> LargestExample(std::string& name) {
    std::unique_ptr<CCktDoc> largest;
    for (const auto& entry : std::filesystem::directory_iterator(Z9_SOURCE_DIR "/data/examples")) {
        if (entry.path().extension() != ".ckt") continue;
        auto doc = std::make_unique<CCktDoc>();
        if (!doc->OnOpenDocument(entry.path().string())) continue;
        if (largest == nullptr || ElementCount(*doc) > ElementCount(*largest)) {
            largest = std::move(doc);
            name = entry.path().filename().string();
        }
    }
    return largest;
}

void BM_WholeRepaintOfTheLargestExampleAtFit(benchmark::State& state) {
    static int argc = 1;
    static char program[] = "z9uibench";
    static char* argv[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScopedManualTimers timers;
    std::string name;
    std::unique_ptr<CCktDoc> doc = LargestExample(name);
    if (doc == nullptr) {
        state.SkipWithError("no example circuit opened");
        return;
    }
    CktViewWidget widget;
    widget.resize(1600, 1000);
    widget.show();
    QApplication::processEvents();
    widget.View().AttachDocument(doc.get());
    widget.View().OnInitialUpdate();
    widget.View().OnCommand(ID_FIT_CIRCUIT_IN_VIEW);
    widget.Picture();
    for (auto _ : state) {
        widget.InvalidateAll(true);
        benchmark::DoNotOptimize(widget.Picture().constBits());
    }
    state.SetLabel(name + ", " + std::to_string(ElementCount(*doc)) + " parts and wires, " +
                   std::to_string(widget.viewport()->width()) + "x" +
                   std::to_string(widget.viewport()->height()) + " pixels");
    widget.View().AttachDocument(nullptr);
}
BENCHMARK(BM_WholeRepaintOfTheLargestExampleAtFit)->Unit(benchmark::kMillisecond);

}  // namespace
