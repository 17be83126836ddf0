// The timing diagram's pictures: a strip painted again over a picture gives
// the picture a whole paint gives, whatever the history beside the strip;
// the screen's paint of a long history fitted to the window, which draws a
// few of the thousands of changes in a column, lights the pixels that
// drawing every change lights; and what the window shows while and after
// the counter's Go, and after Go Fast over a long fitted history, runs with
// the diagram open is what a whole paint of the same time window shows.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ui/QtDrawContext.h"

namespace timingpaint_test {
namespace {

using namespace road;

QImage WholePaint(CDigitalGraphView& view, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtDrawContext dc(painter);
    view.OnDraw(dc);
    return image;
}

// The strip painted again over a copy of the picture, first filled with a
// colour the diagram never uses, as a window's invalidated strip is.
QImage StripPainted(CDigitalGraphView& view, const QImage& picture, const CRect& strip) {
    QImage image = picture.copy();
    QPainter painter(&image);
    painter.fillRect(QRect(strip.left, strip.top, strip.Width(), strip.Height()),
                     QColor(255, 0, 255));
    QtDrawContext dc(painter);
    dc.IntersectClipRect(strip);
    view.OnDraw(dc);
    return image;
}

// The first column where the two pictures differ, or -1.
int FirstDifferentColumn(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -2;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) return x;
    return -1;
}

struct History {
    const char* name;
    int bits;
    int busMode;
    bool negative;
    // Ticks between changes, and how many.
    int spacing;
    int count;
    // The value and strength of change i.
    int64_t (*value)(int i);
    int32_t (*strength)(int i);
};

struct StripCase {
    const char* name;
    std::vector<History> traces;
    // Pixels per interval over an interval of 10 ns: 100 ticks.
    int pixelsPerInterval;
    // Where the view starts, as a share of the recorded time.
    double startShare;
};

CGraphDoc& DiagramOf(CGraphDoc& doc, const StripCase& c) {
    doc.m_graphKind = kGraphTiming;
    doc.m_traceInterval.SetReal(10e-9);
    doc.m_pixelsPerInterval = c.pixelsPerInterval;
    doc.m_signalValueFont.height = 12;
    doc.m_signalNameFont.height = 12;
    doc.m_backColor = RGB(255, 255, 255);
    doc.m_defaultTraceColor = RGB(0, 0, 255);
    doc.m_signalNameColor = RGB(0, 0, 0);
    doc.m_hexBusValues = 1;
    int64_t end = 0;
    for (const History& h : c.traces) {
        auto* t = new TDigitalSignal;
        t->SetName(h.name);
        t->bitCount = h.bits;
        t->busMode = h.busMode;
        t->useDefaultBus = 0;
        t->negativeLogic = h.negative ? 1 : 0;
        t->AddRef();
        doc.m_digitalTraces.Add(t);
        for (int i = 0; i < h.count; ++i)
            t->AppendChange(static_cast<int64_t>(i) * h.spacing, h.value(i), 0, h.strength(i), 0);
        end = std::max(end, static_cast<int64_t>(h.count) * h.spacing);
    }
    doc.m_traceDataEnd = static_cast<double>(end);
    doc.m_traceStartTime = static_cast<double>(end) * c.startShare;
    return doc;
}

int64_t Toggle(int i) { return i % 2; }
int32_t Strong(int) { return 3; }
// Every strength and the unknown level in turn.
int64_t Mixed(int i) { return i % 5 == 4 ? -1 : i % 2; }
int32_t Strengths(int i) { return (i / 2) % 4; }
// Wide values whose labels span many changes.
int64_t Wide(int i) { return 0x123456789ABC0000LL + i; }
int64_t Counting(int i) { return i % 4096; }
int32_t SometimesWeak(int i) { return i % 7 == 3 ? 1 : 3; }

TEST(TimingDiagramPaint, AStripPaintedAgainEqualsTheWholePicture) {
    QApplication app(g_argc, g_argv);
    const std::vector<History> mixed = {
        {"CLK", 1, kTraceSingleBit, false, 40, 3000, Toggle, Strong},
        {"EN", 1, kTraceSingleBit, true, 70, 2000, Mixed, Strengths},
        {"HEX", 64, kTraceHex, false, 50, 2500, Wide, SometimesWeak},
        {"DEC", 12, kTraceDecimal, true, 30, 4000, Counting, SometimesWeak},
    };
    const StripCase cases[] = {
        {"a few pixels a change, from the start", mixed, 20, 0.0},
        {"a few pixels a change, scrolled to the middle", mixed, 20, 0.5},
        {"labels longer than the changes are apart", mixed, 60, 0.3},
        {"many changes a pixel", mixed, 1, 0.0},
        {"many changes a pixel, scrolled", mixed, 2, 0.25},
        {"the end of the run in view", mixed, 20, 0.98},
    };
    const QSize size(900, 260);
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphDoc doc;
        CDigitalGraphView view;
        view.m_defaultClient = CRect(0, 0, size.width(), size.height());
        view.AttachDocument(&DiagramOf(doc, c));
        // The first paint numbers the rows.
        WholePaint(view, size);
        const QImage whole = WholePaint(view, size);
        for (const int left : {0, 95, 100, 101, 107, 250, 333, 512, 700, 889, 890}) {
            for (const int width : {1, 3, 10, 40}) {
                const CRect strip(left, 0, std::min(size.width(), left + width), size.height());
                const int column = FirstDifferentColumn(whole, StripPainted(view, whole, strip));
                EXPECT_EQ(column, -1) << "strip at " << left << " of " << width << " pixels";
            }
        }
        view.AttachDocument(nullptr);
    }
}

// The history of 200k, 140k, 25k and 10k changes: edges only; edges with
// now and then an unknown level, a weak one or a level recorded again; and
// two buses whose labels are of many widths.
int64_t MostlyEdges(int i) {
    if (i % 1000 == 500) return -1;
    return i % 777 == 3 ? (i - 1) % 2 : i % 2;
}
int32_t RarelyWeak(int i) { return i % 1300 == 7 ? 1 : 3; }

// The traces alone drawn over `picture`, in `mode`, clipped to `clip`: the
// screen draws only what can show in the clip, the printer every change in
// the window.
QImage TracesDrawn(CDigitalGraphView& view, const QImage& picture, int mode, const CRect& clip) {
    QImage image = picture.copy();
    QPainter painter(&image);
    painter.fillRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), Qt::white);
    QtDrawContext dc(painter);
    dc.IntersectClipRect(clip);
    view.DrawTraces(dc, mode);
    return image;
}

TEST(TimingDiagramPaint, ALongFittedHistoryLightsWhatDrawingEveryChangeLights) {
    QApplication app(g_argc, g_argv);
    const std::vector<History> traces = {
        {"CLK", 1, kTraceSingleBit, false, 5, 200000, Toggle, Strong},
        {"EN", 1, kTraceSingleBit, true, 7, 140000, MostlyEdges, RarelyWeak},
        {"DEC", 8, kTraceDecimal, false, 40, 25000, Counting, SometimesWeak},
        {"HEX", 64, kTraceHex, false, 100, 10000, Wide, SometimesWeak},
    };
    struct Zoom {
        const char* name;
        // Stretches (positive) or squeezes after the fit.
        int stretches;
        // Where the view starts, as a share of the recorded time.
        double startShare;
    };
    const Zoom zooms[] = {
        {"fitted: a thousand changes a column", 0, 0.0},
        {"fitted and squeezed: the run ends a quarter of the way", -2, 0.0},
        {"stretched 16 times, in the middle", 4, 0.5},
        {"stretched 256 times, near the end", 8, 0.99},
    };
    const QSize size(900, 260);
    for (const Zoom& zoom : zooms) {
        SCOPED_TRACE(zoom.name);
        CGraphDoc doc;
        CDigitalGraphView view;
        view.m_defaultClient = CRect(0, 0, size.width(), size.height());
        view.AttachDocument(&DiagramOf(doc, {"", traces, 50, 0.0}));
        view.OnScaleToFit();
        for (int k = 0; k < zoom.stretches; ++k) view.OnStretchHorizontally();
        for (int k = 0; k > zoom.stretches; --k) view.OnSqueezeHorizontally();
        doc.m_traceStartTime = doc.m_traceDataEnd * zoom.startShare;
        // The first paint lays the rows and the window out.
        WholePaint(view, size);
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Qt::white);
        const CRect client(0, 0, size.width(), size.height());
        const QImage every = TracesDrawn(view, blank, kOutputPrinter, client);
        EXPECT_EQ(FirstDifferentColumn(every, TracesDrawn(view, blank, kOutputScreen, client)), -1)
            << "the whole window";
        for (const int left : {0, 100, 101, 250, 512, 700, 880, 893}) {
            for (const int width : {1, 7, 40}) {
                const CRect strip(left, 0, std::min(size.width(), left + width), size.height());
                const int column =
                    FirstDifferentColumn(every, TracesDrawn(view, every, kOutputScreen, strip));
                EXPECT_EQ(column, -1) << "strip at " << left << " of " << width << " pixels";
            }
        }
        view.AttachDocument(nullptr);
    }
}

// The counter's Go with its diagram open: whenever the window shows the
// diagram, between slices and after the Go, it is what a whole paint of the
// same time window gives.
class TimingDiagramGoRoad : public WorkbenchRoad {
protected:
    void DoCommandFile(const std::string& name, const std::string& text) {
        const std::string path = work.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        frame->RefreshCommandUI();
        QAction* run = road::CommandAction(*frame, ID_DO_COMMAND_FILE);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(run->isEnabled());
        ui.AnswerFile(path);
        run->trigger();
    }

    // The counter opened and run by `commands` with no diagram open; then
    // its diagram shown, null when it did not open.
    DigitalGraphWidget* CounterRunThenShown(const std::string& commands) {
        Start();
        sheet = OpenExample("counter.ckt");
        if (sheet == nullptr) return nullptr;
        doc = sheet->View().GetDocument();
        DoCommandFile("first.txt", commands);
        if (!PumpUntil([&] { return !doc->HasSlicedGo(); })) return nullptr;
        const NewWindows<DigitalGraphWidget> opened(*frame);
        frame->RefreshCommandUI();
        road::CommandAction(*frame, ID_SHOW_TRACE)->trigger();
        if (!PumpUntil([&] { return opened.Count() > 0; })) return nullptr;
        return Windows<DigitalGraphWidget>(*frame).front();
    }

    CktViewWidget* sheet = nullptr;
    CCktDoc* doc = nullptr;
};

TEST_F(TimingDiagramGoRoad, TheWindowShowsWhatAWholePaintShowsWhileTheGoRuns) {
    DigitalGraphWidget* timing = CounterRunThenShown("Reset\nSet IN1 0\nSet IN1 1 120\nGo 2000\n");
    ASSERT_NE(timing, nullptr) << DescribeWindows(*frame);
    PumpFor(100);

    const auto expectWhole = [&](const char* when) {
        const QImage shown =
            timing->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = WholePaint(timing->View(), shown.size());
        EXPECT_EQ(FirstDifferentColumn(shown, whole), -1)
            << when << " at " << doc->digitalTime << " ticks";
    };
    expectWhole("before the Go");
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, sheet));
    const auto go = [&](const char* text) {
        DoCommandFile("go.txt", text);
        int looks = 0;
        while (doc->HasSlicedGo()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (doc->HasSlicedGo() && looks < 6) {
                ++looks;
                expectWhole("between slices");
            }
        }
        QApplication::processEvents();
        expectWhole("after the Go");
    };
    // The run fitted and squeezed into an eighth of the window: a Go of
    // 10 us stays in it, the diagram paints what each slice adds.
    CGraphDoc* graph = timing->View().GetGraphDoc();
    timing->View().OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
    for (int k = 0; k < 3; ++k) timing->View().OnCommand(ID_SQUEEZE_HORIZONTALLY);
    PumpFor(50);
    ASSERT_GT(timing->View().SpanTicks(), 130000.0);
    go("Go 10000\n");
    EXPECT_EQ(doc->digitalTime, 120'000);
    EXPECT_EQ(graph->m_traceStartTime, 0.0);
    // 1 ms more: many slices, each ending past the window's right edge.
    go("Go 1000000\n");
    EXPECT_EQ(doc->digitalTime, 10'120'000);
    EXPECT_GT(graph->m_traceStartTime, 0.0) << "the diagram scrolled with the run";
    // The whole run fitted to the window, its labels readable.
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, timing));
    timing->View().OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
    PumpFor(50);
    expectWhole("fitted");
    ScreenshotWindow(*frame, "timing-diagram-fitted");
}

// Go Fast after a long Go run with the diagram closed, the diagram fitted
// to that history and zoomed: after the steps, what the screen holds of the
// window is what a whole paint of the same time window gives.
TEST_F(TimingDiagramGoRoad, GoFastOverALongFittedHistoryShowsWhatAWholePaintShows) {
    // 10 ms of the counter: a thousand and more changes a column, fitted.
    DigitalGraphWidget* timing =
        CounterRunThenShown("Reset\nSet IN1 0\nSet IN1 1 120\nGo 10000000\n");
    ASSERT_NE(timing, nullptr) << DescribeWindows(*frame);

    // The screen holds what a whole paint gives once the window painted
    // what it was asked to.
    const auto screenShowsWhole = [&](const std::string& when) {
        QWidget* top = timing->window();
        int column = -1;
        const auto same = [&] {
            const QPoint at = timing->viewport()->mapTo(top, QPoint(0, 0));
            const QSize size = timing->viewport()->size();
            const QImage shown =
                QGuiApplication::primaryScreen()
                    ->grabWindow(top->winId(), at.x(), at.y(), size.width(), size.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            column = FirstDifferentColumn(shown, WholePaint(timing->View(), size));
            return column == -1;
        };
        EXPECT_TRUE(PumpUntil(same))
            << when << " at " << doc->digitalTime << " ticks: column " << column << " differs";
    };
    struct Zoom {
        const char* name;
        int command;
        int times;
    };
    const Zoom zooms[] = {
        {"fitted", 0, 0},
        {"fitted and stretched twice", ID_STRETCH_HORIZONTALLY, 2},
        {"fitted and squeezed", ID_SQUEEZE_HORIZONTALLY, 1},
        {"fitted again after the steps", 0, 0},
    };
    const int64_t step = doc->stepInterval.GetInteger();
    for (const Zoom& zoom : zooms) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, timing));
        timing->View().OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
        for (int k = 0; k < zoom.times; ++k) timing->View().OnCommand(zoom.command);
        screenShowsWhole(std::string(zoom.name) + ", before Go Fast");
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, sheet));
        frame->RefreshCommandUI();
        QAction* goFast = road::CommandAction(*frame, ID_GO_FAST);
        ASSERT_NE(goFast, nullptr);
        ASSERT_TRUE(goFast->isEnabled());
        const int64_t from = doc->digitalTime;
        goFast->trigger();
        ASSERT_TRUE(RunLoopUntil([&] { return doc->digitalTime >= from + 60 * step; }));
        doc->OnCommand(ID_STOP_40196);
        ASSERT_TRUE(RunLoopUntil([&] { return doc->digitalRunMode == 0; }));
        screenShowsWhole(std::string(zoom.name) + ", after Go Fast");
    }
}

}  // namespace
}  // namespace timingpaint_test
