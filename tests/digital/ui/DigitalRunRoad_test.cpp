// A digital run as a user makes one: the counter example opened from File >
// Open, run with Go Fast for some microseconds and stopped, its timing
// diagram opened with Show Trace. The diagram holds the whole run and the
// schematic's wires show the states they ended in. A circuit drawn anew
// runs on its first Go Fast, and its diagram follows a Reset.
#include <QImage>
#include <QTimer>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "digitalmodels/PortModels.h"
#include "model/Segment.h"
#include "model/Wire.h"
#include "platform/RecordingDrawContext.h"

using namespace road;

namespace {

class DigitalRunRoad : public WorkbenchRoad {
protected:
    void Trigger(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    // Digital Simulation > Show Trace: the timing diagram's window, null
    // when none opened.
    DigitalGraphWidget* ShowTrace() {
        Trigger(ID_SHOW_TRACE);
        PumpUntil([&] { return !Windows<DigitalGraphWidget>(*frame).empty(); });
        PumpUntil([] { return false; }, 200);
        const auto windows = Windows<DigitalGraphWidget>(*frame);
        if (windows.empty()) ADD_FAILURE() << "no timing diagram " << DescribeWindows(*frame);
        return windows.empty() ? nullptr : windows.front();
    }

    // The colours the window shows along the middle of every wire segment.
    static std::vector<QRgb> WireColours(CktViewWidget& widget) {
        CCktDoc& doc = *widget.View().GetDocument();
        RecordingDrawContext mapping(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
        widget.View().OnPrepareDC(mapping);
        const QImage& picture = widget.Picture();
        std::vector<QRgb> colours;
        for (CElementInList* element : doc.GetSegments()) {
            auto* segment = dynamic_cast<CSegment*>(element);
            if (segment == nullptr || segment->GetEnd(0) == nullptr ||
                segment->GetEnd(1) == nullptr)
                continue;
            const CPoint a = mapping.LPtoDP(segment->GetEnd(0)->GetDrawPosition());
            const CPoint b = mapping.LPtoDP(segment->GetEnd(1)->GetDrawPosition());
            const QPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
            if (!picture.rect().contains(middle)) continue;
            colours.push_back(picture.pixel(middle));
        }
        return colours;
    }
};

TEST_F(DigitalRunRoad, GoFastRunsShowInTheTimingDiagramAndOnTheWires) {
    Start();
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    CCktDoc& doc = *sheet->View().GetDocument();
    ASSERT_TRUE(doc.colorWiresByValue) << "the example colours its wires by state";
    QApplication::processEvents();

    // Go Fast until 24 us have run, then Stop.
    constexpr int64_t kRun = 240000;
    Trigger(ID_GO_FAST);
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime >= kRun; }))
        << "the run stood at " << doc.digitalTime;
    Trigger(ID_STOP_40196);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // The wires as drawn during the run are those a fresh drawing gives,
    // after the run and after each Step that follows it.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step > 0) Trigger(ID_STEP);
        PumpUntil([] { return false; }, 50);
        const std::vector<QRgb> asRun = WireColours(*sheet);
        ASSERT_FALSE(asRun.empty());
        sheet->View().InvalidateAll();
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(asRun, WireColours(*sheet)) << "the wires kept colours of states they left";
    }
    const int64_t end = doc.digitalTime;

    // Show Trace: every trace holds the run, and the diagram reaches its end.
    DigitalGraphWidget* timing = ShowTrace();
    ASSERT_NE(timing, nullptr);
    CDigitalSimResDoc* results = doc.GetDigitalResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->currentTime, end);
    TDigitalSignal* clock = results->FindSignal("CLK1");
    ASSERT_NE(clock, nullptr);
    ASSERT_FALSE(clock->History().GetEntries().empty());
    EXPECT_GT(clock->History().GetEntries().back()->time, end - 1000)
        << "the clock's edges reach the end of the run";
    for (const char* name : {"OUT1", "OUT2", "OUT3", "OUT4"}) {
        TDigitalSignal* out = results->FindSignal(name);
        ASSERT_NE(out, nullptr) << name;
        ASSERT_FALSE(out->History().GetEntries().empty()) << name;
        const int64_t last = out->History().GetEntries().back()->value;
        EXPECT_TRUE(last == 0 || last == 1) << name << " ends at " << last;
    }
    // The diagram opens on where the run stands.
    CGraphDoc* graph = timing->View().GetGraphDoc();
    EXPECT_GT(graph->m_traceStartTime, 0.0);
    EXPECT_GE(graph->m_traceEndTime, end);
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(timing->parentWidget()));
    PumpUntil([] { return false; }, 100);
    Trigger(ID_SCALE_ALL_TO_FIT_SIZE);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(graph->m_traceStartTime, 0.0) << "Scale to Fit shows the whole run";
    EXPECT_GE(graph->m_traceEndTime, clock->History().GetEntries().back()->time);
    ScreenshotWindow(*frame, "counter-go-fast");
}

// The wire segments of the net at the part's first pin.
std::vector<CSegment*> NetSegmentsAt(CPart& part) {
    std::vector<CSegment*> segments;
    CExtPin* pin = part.GetExtPins() != nullptr && !part.GetExtPins()->Group(0).IsEmpty()
                       ? static_cast<CExtPin*>(part.GetExtPins()->Group(0).GetAt(0))
                       : nullptr;
    if (pin == nullptr || pin->GetVertex() == nullptr) return segments;
    std::vector<CVertex*> stack{pin->GetVertex()}, seen;
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        seen.push_back(v);
        for (CSegment* s : v->GetSegments()) {
            if (std::find(segments.begin(), segments.end(), s) == segments.end())
                segments.push_back(s);
            stack.push_back(s->GetEnd(0) == v ? s->GetEnd(1) : s->GetEnd(0));
        }
    }
    return segments;
}

// The counter after a Reset, its input port driven unknown, run with Go
// Fast: from the first clock edge on its outputs are unknown, and their
// wires are drawn in the unknown colour, never in the low or high colour.
TEST_F(DigitalRunRoad, UnknownOutputsAreDrawnInTheUnknownColour) {
    Start();
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    CCktDoc& doc = *sheet->View().GetDocument();
    ASSERT_TRUE(doc.colorWiresByValue);
    QApplication::processEvents();
    Trigger(ID_RESET_SIMULATION);
    auto* in = dynamic_cast<CPart*>(doc.FindPartByName("IN1"));
    ASSERT_NE(in, nullptr);
    TPortModel* input = PortPartOf(in)->GetPortModel();
    input->setValue = -1;
    input->DrivePinsFromValue(-1);
    sheet->View().SpreadPortValue(in);
    Trigger(ID_GO_FAST);
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime >= 20000; }))
        << "the run stood at " << doc.digitalTime;
    Trigger(ID_STOP_40196);
    sheet->View().InvalidateAll();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    const COLORREF unknown = doc.undrivenWireColor;
    ASSERT_NE(unknown, doc.lowWireColor);
    ASSERT_NE(unknown, doc.highWireColor);

    RecordingDrawContext drawn(CSize(sheet->GetClientSize().cx, sheet->GetClientSize().cy));
    sheet->View().OnPrepareDC(drawn);
    sheet->View().OnDraw(drawn);
    for (const char* name : {"OUT1", "OUT2", "OUT3", "OUT4"}) {
        SCOPED_TRACE(name);
        auto* out = dynamic_cast<CPart*>(doc.FindPartByName(name));
        ASSERT_NE(out, nullptr);
        // The timing diagram shows it unknown.
        ASSERT_NE(PortPartOf(out)->trace, nullptr);
        const auto& changes = PortPartOf(out)->trace->History().GetEntries();
        ASSERT_FALSE(changes.empty());
        ASSERT_LT(changes.back()->value, 0);
        const std::vector<CSegment*> segments = NetSegmentsAt(*out);
        ASSERT_FALSE(segments.empty());
        for (CSegment* s : segments) {
            const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
            int lines = 0;
            for (const DrawRecord& r : drawn.Records()) {
                if (r.op != DrawOp::LineTo || r.points.size() != 2) continue;
                if (!((r.points[0] == a && r.points[1] == b) ||
                      (r.points[0] == b && r.points[1] == a)))
                    continue;
                ++lines;
                EXPECT_EQ(r.state.pen.color, unknown)
                    << std::hex << "drawn in " << r.state.pen.color << " (low " << doc.lowWireColor
                    << ", high " << doc.highWireColor << ")";
            }
            EXPECT_GE(lines, 1) << "a segment not drawn";
        }
    }
    ScreenshotWindow(*frame, "counter-unknown-outputs");
}

// How far apart two colours look: the difference of their luminance, 0 to
// 255.
int LuminanceApart(COLORREF a, COLORREF b) {
    const auto luminance = [](COLORREF c) {
        return 0.2126 * GetRValue(c) + 0.7152 * GetGValue(c) + 0.0722 * GetBValue(c);
    };
    return static_cast<int>(std::abs(luminance(a) - luminance(b)));
}

// File > New > New Digital Circuit: a 7400's gate, a clock, an input port
// and an output port from the Devices tab, wired with the wire tool, and Go
// Fast without a Reset first.
TEST_F(DigitalRunRoad, ANewCircuitRunsOnItsFirstGoFastAndItsDiagramFollowsAReset) {
    Start();
    Trigger(ID_NEW_DIGITAL_CIRCUIT);
    PumpUntil([] { return false; }, 200);
    ASSERT_FALSE(Windows<CktViewWidget>(*frame).empty()) << DescribeWindows(*frame);
    CktViewWidget* widget = Windows<CktViewWidget>(*frame).back();
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    // A part of several sections asks which one: the first, with OK. The
    // answer waits for the dialog however long the placing takes, so a busy
    // machine cannot fire it before the dialog is there.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
                answer.stop();
                box->button(QDialogButtonBox::Ok)->click();
            }
    });
    answer.start();
    CPart* gate = hands.Place({"Gates", "LS", "74X00"}, {1152, 384});
    answer.stop();
    CPart* clk = hands.Place({"Sources and Ports", "Clock"}, {384, 768});
    CPart* in = hands.Place({"Sources and Ports", "Input"}, {288, 192});
    ASSERT_TRUE(gate && clk && in);
    const CPoint y = PinAt(*gate, 2);
    CPart* out = hands.Place({"Sources and Ports", "Output_Port"}, {y.x + 384, y.y});
    ASSERT_NE(out, nullptr);
    hands.Wire(PinAt(*clk, 0), PinAt(*gate, 1), false);
    hands.Wire(PinAt(*in, 0), PinAt(*gate, 0), false);
    hands.Wire(PinAt(*gate, 2), PinAt(*out, 0));
    hands.Arrow();
    CCktDoc& doc = sheet.Doc();
    ASSERT_TRUE(doc.colorWiresByValue) << "a new circuit colours its wires by state";
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    Trigger(ID_GO_FAST);
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime >= 20000; }))
        << "the run stood at " << doc.digitalTime;
    Trigger(ID_STOP_40196);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    // The clock ran from the first step on: low, high, low, ...
    TDigitalSignal* clock = PortPartOf(clk)->trace;
    ASSERT_NE(clock, nullptr);
    std::vector<int64_t> levels;
    for (const auto& change : clock->History().GetEntries()) levels.push_back(change->value);
    ASSERT_GE(levels.size(), 10u) << ::testing::PrintToString(levels);
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], int64_t(i % 2)) << i;
    // Its input low, the gate's output stands high: the wires show both.
    TDigitalSignal* output = PortPartOf(out)->trace;
    ASSERT_FALSE(output->History().GetEntries().empty());
    EXPECT_EQ(output->History().GetEntries().back()->value, 1);
    sheet.View().InvalidateAll();
    PumpUntil([] { return false; }, 100);
    const std::vector<QRgb> colours = WireColours(*widget);
    const auto shows = [&](COLORREF c) {
        return std::count(colours.begin(), colours.end(),
                          qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) > 0;
    };
    EXPECT_TRUE(shows(doc.highWireColor)) << "the gate's output";
    EXPECT_TRUE(shows(doc.lowWireColor)) << "the input";

    // The diagram's trace names stand out from its background.
    DigitalGraphWidget* timing = ShowTrace();
    ASSERT_NE(timing, nullptr);
    CGraphDoc* graph = timing->View().GetGraphDoc();
    EXPECT_GE(LuminanceApart(graph->m_signalNameColor, graph->m_backColor), 100)
        << std::hex << graph->m_signalNameColor << " on " << graph->m_backColor;
    ScreenshotWindow(*frame, "new-circuit-go-fast");

    // Go Fast further, Stop and Reset: the diagram starts again at 0 and
    // Scale to Fit fits the new run, not the longer one before it.
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(timing->parentWidget()));
    PumpUntil([] { return false; }, 100);
    Trigger(ID_GO_FAST);
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime >= 60000; }));
    Trigger(ID_STOP_40196);
    PumpUntil([] { return false; }, 200);
    EXPECT_GT(graph->m_traceEndTime, 50000);
    Trigger(ID_RESET_SIMULATION);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(doc.digitalTime, 0);
    EXPECT_EQ(graph->m_traceStartTime, 0.0);
    EXPECT_EQ(graph->m_traceEndTime, 0);
    for (int k = 0; k < 2; ++k) Trigger(ID_STEP);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(doc.digitalTime, 400);
    Trigger(ID_SCALE_ALL_TO_FIT_SIZE);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(graph->m_traceStartTime, 0.0);
    // Fitted to a whole interval: within a tenth of the run.
    EXPECT_NEAR(graph->m_traceEndTime, 400, 40) << "the run after the Reset, not the one before";
    ScreenshotWindow(*frame, "new-circuit-after-reset");
}

// The counter's diagram left open from a long run and fitted to it; then a
// Reset and a run of 200 ns from the schematic. Show Trace brings the
// diagram forward showing the new run across its width, with its time
// labels, not the old scale with the new run a few pixels wide.
TEST_F(DigitalRunRoad, ShowTraceAfterAResetShowsTheNewRunsRange) {
    Start();
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    CCktDoc& doc = *sheet->View().GetDocument();
    QApplication::processEvents();
    Trigger(ID_GO_FAST);
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime >= 200000; }));
    Trigger(ID_STOP_40196);
    DigitalGraphWidget* timing = ShowTrace();
    ASSERT_NE(timing, nullptr);
    CGraphDoc* graph = timing->View().GetGraphDoc();
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(timing->parentWidget()));
    PumpUntil([] { return false; }, 100);
    Trigger(ID_SCALE_ALL_TO_FIT_SIZE);
    PumpUntil([] { return false; }, 200);
    ASSERT_GE(graph->m_traceEndTime, 150000);

    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(sheet->parentWidget()));
    PumpUntil([] { return false; }, 100);
    Trigger(ID_RESET_SIMULATION);
    for (int k = 0; k < 10; ++k) Trigger(ID_STEP);
    PumpUntil([] { return false; }, 200);
    ASSERT_EQ(doc.digitalTime, 2000);
    Trigger(ID_SHOW_TRACE);
    PumpUntil([] { return false; }, 300);
    ASSERT_EQ(Windows<DigitalGraphWidget>(*frame).size(), 1u) << DescribeWindows(*frame);
    EXPECT_EQ(graph->m_traceStartTime, 0.0);
    // Fitted to a whole interval: within a tenth of the run.
    EXPECT_NEAR(graph->m_traceEndTime, 2000, 200);
    CDigitalGraphView& view = timing->View();
    EXPECT_GT(view.TimeToPixel(2000) - view.TimeToPixel(0), view.TraceAreaWidth() / 2)
        << "the new run drawn at the scale of the run before the Reset";
    const QSize size = timing->viewport()->size();
    RecordingDrawContext dc(CSize(size.width(), size.height()));
    timing->View().OnDraw(dc);
    int timeLabels = 0;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut && !r.text.empty() &&
            std::isdigit(static_cast<unsigned char>(r.text[0])))
            ++timeLabels;
    EXPECT_GE(timeLabels, 3) << "the time axis of a few pixels shows only its 0";
    ScreenshotWindow(*frame, "counter-show-trace-after-reset");
}

}  // namespace
