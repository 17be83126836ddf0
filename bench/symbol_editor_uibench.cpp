// The symbol editor on large symbols: one paint of the window, and moving
// every graphic then undoing the move, for 2,000 and 20,000 graphics. Both
// should grow linearly; a paint of 2,000 graphics should stay under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/ui/QtDrawContext.h"
#include "symbols/Line.h"
#include "symbols/Rectangle.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedView.h"

namespace {

class BenchWindow : public SymedViewWindow {
public:
    CSize GetClientSize() const override { return {1600, 1000}; }
    void InvalidatePicture() override {}
    void UpdateFeedback() override {}
    void SetCapture(bool) override {}
    void SetCursorShape(int) override {}
    CPoint GetCursorPos() const override { return {}; }
    void SetScrollSizes(CSize, CSize, CSize) override {}
    CPoint GetScrollPosition() const override { return {}; }
    void ScrollToPosition(CPoint) override {}
};

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// Lines and rectangles in a grid filling the window.
void Fill(CSymedDoc& doc, int count) {
    for (int i = 0; i < count; ++i) {
        const int x = 8 + (i % 200) * 8, y = 8 + (i / 200) * 8 % 1000;
        if (i % 2 == 0) {
            doc.AddObject(TLine::TLineAt(x, y, x + 6, y + 6), false);
        } else {
            doc.AddObject(std::make_unique<TRectangle>(x, y, x + 6, y + 6), false);
        }
    }
}

void BM_SymbolEditorPaint(benchmark::State& state) {
    App();
    CSymedDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    BenchWindow window;
    CSymedView view;
    view.AttachDocument(&doc);
    view.SetWindow(&window);
    doc.m_showGrid = true;
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtDrawContext dc(painter);
        view.OnPrepareDC(dc);
        view.OnDraw(dc);
    }
    view.AttachDocument(nullptr);
}
BENCHMARK(BM_SymbolEditorPaint)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SymbolEditorMoveAllAndUndo(benchmark::State& state) {
    CSymedDoc doc;
    Fill(doc, static_cast<int>(state.range(0)));
    BenchWindow window;
    CSymedView view;
    view.AttachDocument(&doc);
    view.SetWindow(&window);
    for (auto _ : state) {
        view.OnSelectAll();
        // A drag from a graphic's corner by two grid steps.
        view.OnLButtonDown(0, {8, 8});
        view.OnMouseMove(0, {24, 24});
        view.OnLButtonUp(0, {24, 24});
        view.OnUndo();
    }
    view.AttachDocument(nullptr);
}
BENCHMARK(BM_SymbolEditorMoveAllAndUndo)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
