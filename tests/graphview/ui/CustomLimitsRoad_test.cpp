// Fixed axis limits on the RC low-pass's AC graph, set as a user sets them:
// a double-click on the graph opens "Graph Settings", "Use Custom Axis Min
// and Max Settings" is ticked and the four limits typed in. The graph then
// draws that range and the crosshair reads inside it; limits the graph
// cannot be drawn in are refused with a message and change nothing; a new
// run keeps the limits, and letting go of them fits the data again.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/ui/RoadSupport.h"
#include "model/Value.h"
#include "platform/RecordingDrawContext.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

// The RC low-pass's response in decibels (1 kOhm, 100 nF).
double ResponseDb(double f) {
    const double corner = 1.0 / (2 * M_PI * 1e3 * 100e-9);
    return -10 * std::log10(1 + (f / corner) * (f / corner));
}

// What the graph draws: the numbers of its X and Y scales, and the points
// of one plot's curve.
struct DrawnGraph {
    std::vector<double> xLabels, yLabels;
    std::vector<CPoint> curve;
};

// A scale label's number, as the graph's own number syntax reads it; NaN
// for a text that is no number (a title, units).
double LabelValue(const std::string& text) {
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
        return NAN;
    CValue value;
    value.SetReal(0);
    value.ParseRealCString(text);
    return value.GetReal();
}

// The limits as typed into the Data page, and the scales chosen there.
struct Limits {
    QString xMax, xMin, yMax, yMin;
    bool logX = false, logY = false;
};

class CustomLimitsRoad : public WorkbenchRoad {
public:
    // The RC low-pass run; its AC graph's window maximized and active.
    GraphWidget* RunToAcGraph(const std::string& name) {
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt", name);
        if (widget == nullptr) {
            ADD_FAILURE() << "rc-lowpass.ckt did not open";
            return nullptr;
        }
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        if (!Run(hands, 2)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        return NewestAcGraph(sheet.Doc());
    }

    GraphWidget* NewestAcGraph(CDocument& circuit) {
        GraphWidget* newest = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            const CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc->m_analysisKind == kAnalysisAc && doc->GetCircuitDoc() == &circuit &&
                (newest == nullptr || doc->m_runNumber > newest->View().GetGraphDoc()->m_runNumber))
                newest = graph;
        }
        if (newest == nullptr) {
            ADD_FAILURE() << "no AC graph " << DescribeWindows(*frame);
            return nullptr;
        }
        auto* window = dynamic_cast<QMdiSubWindow*>(newest->parentWidget());
        frame->MdiArea()->setActiveSubWindow(window);
        window->showMaximized();
        PumpUntil([] { return false; }, 200);
        frame->RefreshCommandUI();
        return newest;
    }

    // A double-click on the graph's plot area opens "Graph Settings": the
    // fields are filled and OK clicked. When the sheet stays open after OK
    // (it refused what it was given) it is cancelled; `refused` tells so.
    // False when no sheet opened.
    bool EditSettings(GraphWidget& graph, const std::vector<std::pair<QString, QString>>& fields,
                      bool* refused = nullptr) {
        bool opened = false, stayed = false;
        QTimer::singleShot(0, [&] {
            QWidget* sheet = QApplication::activeModalWidget();
            if (sheet == nullptr || sheet->windowTitle() != QStringLiteral("Graph Settings"))
                return;
            opened = true;
            FillFields(sheet, fields);
            auto* buttons = sheet->findChild<QDialogButtonBox*>();
            buttons->button(QDialogButtonBox::Ok)->click();
            stayed = sheet->isVisible();
            if (stayed) buttons->button(QDialogButtonBox::Cancel)->click();
        });
        const CRect area = graph.View().GetPlotAreaRect(0);
        DoubleClick(graph.viewport(), {area.CenterPoint().x, area.CenterPoint().y});
        PumpUntil([] { return false; }, 200);
        if (refused != nullptr) *refused = stayed;
        return opened;
    }

    static std::vector<std::pair<QString, QString>> CustomFields(const Limits& limits) {
        return {{"2995", "1"},
                {"2513", limits.xMax},
                {"2515", limits.xMin},
                {"2517", limits.yMax},
                {"2519", limits.yMin},
                {limits.logX ? "2521" : "2524", "1"},
                {limits.logY ? "2527" : "2530", "1"}};
    }

    static DrawnGraph Draw(GraphWidget& graph, const TSignal& plot) {
        CGraphView& view = graph.View();
        const QSize size = graph.viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        view.OnDraw(dc);
        const CRect area = view.GetPlotAreaRect(0);
        DrawnGraph drawn;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op == DrawOp::TextOut && !r.points.empty()) {
                const double v = LabelValue(r.text);
                if (std::isnan(v)) continue;
                const CPoint at = r.points[0];
                if (at.y < area.top && at.y >= area.top - 30) drawn.xLabels.push_back(v);
                if (at.x < area.left && at.y >= area.top - 20 && at.y <= area.bottom)
                    drawn.yLabels.push_back(v);
            }
            // The curve is drawn clipped to the plot area; the legend's
            // sample of its colour is not.
            if ((r.op == DrawOp::LineTo || r.op == DrawOp::Polyline) &&
                r.state.pen.color == plot.GetColor() && r.state.pen.style != PenStyle::Dot &&
                r.state.clip && r.state.clip->bottom <= area.bottom + 1)
                drawn.curve.insert(drawn.curve.end(), r.points.begin(), r.points.end());
        }
        return drawn;
    }

    static void ExpectRange(const CGraphView& view, double left, double right, double top,
                            double bottom) {
        EXPECT_DOUBLE_EQ(view.m_xLeft, left);
        EXPECT_DOUBLE_EQ(view.m_xRight, right);
        EXPECT_DOUBLE_EQ(view.m_yTop, top);
        EXPECT_DOUBLE_EQ(view.m_yBottom, bottom);
    }

    static TSignal* DecibelPlot(CGraphDoc& doc) {
        for (TSignal* s : doc.GetSignals())
            if (s != nullptr && s->IsShown() && s->GetName().rfind("DB(", 0) == 0) return s;
        return nullptr;
    }

    // The graph keeps the custom limits X 200k .. 500k, Y -20 .. 0: its
    // range and its X scale's numbers are theirs.
    static void ExpectTheLimitsDrawn(GraphWidget& graph) {
        CGraphDoc& doc = *graph.View().GetGraphDoc();
        EXPECT_EQ(doc.m_autoAxisLimits, 0);
        ExpectRange(graph.View(), 200e3, 500e3, 0, -20);
        TSignal* db = DecibelPlot(doc);
        ASSERT_NE(db, nullptr);
        const DrawnGraph drawn = Draw(graph, *db);
        ASSERT_FALSE(drawn.xLabels.empty());
        for (double x : drawn.xLabels) {
            EXPECT_GE(x, 200e3);
            EXPECT_LE(x, 500e3);
        }
    }

    bool FitEnabled() {
        frame->RefreshCommandUI();
        return CommandAction(*frame, ID_SCALE_ALL_TO_FIT_SIZE)->isEnabled();
    }
};

// X 200k .. 500k and Y -20 .. 0 on a linear X axis: the scales number that
// range, the curve is drawn against it, the crosshair reads inside it, the
// magnifying glass asks before it lets go of it, and "Scale to Fit" waits
// until the limits are turned off, which fits the data again.
TEST_F(CustomLimitsRoad, FixedLimitsAreTheRangeTheGraphDrawsAndReads) {
    Start();
    GraphWidget* graph = RunToAcGraph("fixed.ckt");
    ASSERT_NE(graph, nullptr);
    CGraphView& view = graph->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    ASSERT_NE(DecibelPlot(doc), nullptr);
    ASSERT_EQ(doc.m_logX, 0);
    ASSERT_TRUE(FitEnabled());
    const double fitLeft = view.m_xLeft, fitRight = view.m_xRight, fitTop = view.m_yTop,
                 fitBottom = view.m_yBottom;
    ASSERT_LT(fitLeft, 200e3);
    ASSERT_GT(fitRight, 500e3);

    ASSERT_TRUE(EditSettings(*graph, CustomFields({"500k", "200k", "0", "-20"})));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(doc.m_autoAxisLimits, 0);
    ExpectRange(view, 200e3, 500e3, 0, -20);
    ScreenshotWindow(*frame, "custom-limits");
    // OK gave the graph the sheet's copies of its plots.
    TSignal* db = DecibelPlot(doc);
    ASSERT_NE(db, nullptr);

    // The scales number the limits, from near one end to near the other.
    const DrawnGraph drawn = Draw(*graph, *db);
    ASSERT_GE(drawn.xLabels.size(), 3u);
    ASSERT_GE(drawn.yLabels.size(), 3u);
    for (double x : drawn.xLabels) {
        EXPECT_GE(x, 200e3);
        EXPECT_LE(x, 500e3);
    }
    EXPECT_LE(*std::min_element(drawn.xLabels.begin(), drawn.xLabels.end()), 260e3);
    EXPECT_GE(*std::max_element(drawn.xLabels.begin(), drawn.xLabels.end()), 440e3);
    for (double y : drawn.yLabels) {
        EXPECT_GE(y, -20);
        EXPECT_LE(y, 0);
    }
    EXPECT_LE(*std::min_element(drawn.yLabels.begin(), drawn.yLabels.end()), -15);
    EXPECT_GE(*std::max_element(drawn.yLabels.begin(), drawn.yLabels.end()), -5);
    // The curve's columns across the plot area are the frequencies of the
    // limits, and it runs below -20 dB there: below the plot area.
    const CRect area = view.GetPlotAreaRect(0);
    int across = 0;
    for (const CPoint& p : drawn.curve) {
        if (p.x < area.left || p.x > area.right) continue;
        ++across;
        const double f = view.PixelToX(p.x, 0);
        EXPECT_GE(f, 200e3 - (500e3 - 200e3) / area.Width());
        EXPECT_LE(f, 500e3 + (500e3 - 200e3) / area.Width());
        EXPECT_GT(p.y, area.bottom) << f << " Hz is at " << ResponseDb(f) << " dB";
    }
    EXPECT_GT(across, 10);

    // The crosshair clicked in the middle reads a frequency inside the
    // limits and the curve's value there.
    const int y = area.CenterPoint().y;
    SendMouse(graph->viewport(), QEvent::MouseButtonPress, {area.CenterPoint().x, y},
              Qt::LeftButton);
    SendMouse(graph->viewport(), QEvent::MouseButtonRelease, {area.CenterPoint().x, y},
              Qt::LeftButton);
    PumpUntil([] { return false; }, 100);
    const double cursor = view.m_cursorX[0];
    EXPECT_GT(cursor, 200e3);
    EXPECT_LT(cursor, 500e3);
    EXPECT_NEAR(cursor, 350e3, 10e3);
    EXPECT_NEAR(view.GetReadout(db), ResponseDb(cursor), 0.2);

    // The magnifying glass asks first; No keeps the limits and the range.
    EXPECT_FALSE(FitEnabled()) << "Scale to Fit is offered over fixed limits";
    CommandAction(*frame, ID_MAGNIFYING_GLASS_40178)->trigger();
    ui.Answer(MsgAnswer::No);
    SendMouse(graph->viewport(), QEvent::MouseButtonPress, {area.CenterPoint().x, y},
              Qt::LeftButton);
    SendMouse(graph->viewport(), QEvent::MouseButtonRelease, {area.CenterPoint().x, y},
              Qt::LeftButton);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "The scaling is fixed.  Do you want to turn this setting off and "
                              "use the magnifying glass?"}));
    EXPECT_EQ(doc.m_autoAxisLimits, 0);
    ExpectRange(view, 200e3, 500e3, 0, -20);
    CommandAction(*frame, ID_MEASURING_CROSSHAIR)->trigger();

    // Turned off: the graph fits its data again and may be fitted.
    ASSERT_TRUE(EditSettings(*graph, {{"2995", "0"}}));
    EXPECT_EQ(doc.m_autoAxisLimits, 1);
    ExpectRange(view, fitLeft, fitRight, fitTop, fitBottom);
    EXPECT_TRUE(FitEnabled());
    EXPECT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
}

// The limits are kept with the circuit's graph: the next run's graph draws
// them again, when the run's data arrive and after the run's last fit.
TEST_F(CustomLimitsRoad, TheNextRunsGraphDrawsTheSameLimits) {
    Start();
    GraphWidget* graph = RunToAcGraph("again.ckt");
    ASSERT_NE(graph, nullptr);
    CDocument& circuit = *graph->View().GetGraphDoc()->GetCircuitDoc();
    ASSERT_TRUE(EditSettings(*graph, CustomFields({"500k", "200k", "0", "-20"})));
    ExpectRange(graph->View(), 200e3, 500e3, 0, -20);
    // Closed without saving it, its settings are kept as the template of
    // the circuit's next AC graph.
    ui.Answer(MsgAnswer::No);
    dynamic_cast<QMdiSubWindow*>(graph->parentWidget())->close();
    PumpUntil([] { return false; }, 200);

    CktViewWidget* widget = CircuitWindowOf(*frame, circuit.GetPathName());
    ASSERT_NE(widget, nullptr);
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    ASSERT_TRUE(Run(hands, 1)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    GraphWidget* again = NewestAcGraph(circuit);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, graph);
    ExpectTheLimitsDrawn(*again);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind("Save changes to ", 0), 0u) << ui.Texts()[0];
}

// Limits set with the graph still open are what the circuit saves: closed
// and opened again, its next run's graph draws them.
TEST_F(CustomLimitsRoad, LimitsSetWithTheGraphOpenAreSavedWithTheCircuit) {
    Start();
    GraphWidget* graph = RunToAcGraph("saved.ckt");
    ASSERT_NE(graph, nullptr);
    const std::string path = graph->View().GetGraphDoc()->GetCircuitDoc()->GetPathName();
    ASSERT_TRUE(EditSettings(*graph, CustomFields({"500k", "200k", "0", "-20"})));
    ExpectRange(graph->View(), 200e3, 500e3, 0, -20);
    CktViewWidget* widget = CircuitWindowOf(*frame, path);
    ASSERT_NE(widget, nullptr);
    CktViewWidget* reopened = SaveAndReopen(*widget);
    ASSERT_NE(reopened, nullptr);

    Schematic sheet(*reopened);
    UserHands hands(*frame, sheet);
    ASSERT_TRUE(Run(hands, 2)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    GraphWidget* again = NewestAcGraph(sheet.Doc());
    ASSERT_NE(again, nullptr);
    ScreenshotWindow(*frame, "custom-limits-reopened");
    ExpectTheLimitsDrawn(*again);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Limits the graph cannot be drawn in: OK says why and leaves the sheet
// open; cancelled, the graph keeps its limits, its scales and its range.
TEST_F(CustomLimitsRoad, UnusableLimitsAreRefusedAndChangeNothing) {
    Start();
    GraphWidget* graph = RunToAcGraph("refused.ckt");
    ASSERT_NE(graph, nullptr);
    CGraphView& view = graph->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    const double left = view.m_xLeft, right = view.m_xRight, top = view.m_yTop,
                 bottom = view.m_yBottom;
    const std::string xMax = doc.m_xMax.GetText(), yMin = doc.m_yMin.GetText();
    const std::string kXOrder = "The X axis minimum must be less than its maximum.";
    const std::string kYOrder = "The Y axis minimum must be less than its maximum.";
    const std::string kLogX =
        "A logarithmic X axis needs its minimum and its maximum above zero.  Enter limits above "
        "zero or choose Linear.";
    const std::string kLogY =
        "A logarithmic Y axis needs its minimum and its maximum above zero.  Enter limits above "
        "zero or choose Linear.";
    const struct {
        Limits limits;
        std::string message;
    } cases[] = {
        {{"200k", "500k", "0", "-20"}, kXOrder},
        {{"500k", "200k", "-20", "0"}, kYOrder},
        {{"500k", "200k", "-5", "-4"}, kYOrder},
        {{"500k", "0", "0", "-20", true}, kLogX},
        {{"500k", "-1k", "0", "-20", true}, kLogX},
        {{"0", "-1", "0", "-20", true}, kLogX},
        {{"500k", "200k", "0", "-20", false, true}, kLogY},
        {{"500k", "200k", "1", "0", false, true}, kLogY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limits.xMin.toStdString() + ".." + c.limits.xMax.toStdString() + ", " +
                     c.limits.yMin.toStdString() + ".." + c.limits.yMax.toStdString());
        const size_t before = ui.Texts().size();
        bool refused = false;
        ASSERT_TRUE(EditSettings(*graph, CustomFields(c.limits), &refused));
        EXPECT_TRUE(refused) << "the sheet closed on OK";
        ASSERT_EQ(ui.Texts().size(), before + 1);
        EXPECT_EQ(ui.Texts().back(), c.message);
        EXPECT_EQ(doc.m_autoAxisLimits, 1);
        EXPECT_EQ(doc.m_logX, 0);
        EXPECT_EQ(doc.m_logY, 0);
        EXPECT_EQ(doc.m_xMax.GetText(), xMax);
        EXPECT_EQ(doc.m_yMin.GetText(), yMin);
        ExpectRange(view, left, right, top, bottom);
    }
    // A usable pair on log axes is taken.
    ASSERT_TRUE(EditSettings(*graph, CustomFields({"500k", "200k", "1", "1m", true, true})));
    EXPECT_EQ(ui.Texts().size(), std::size(cases));
    EXPECT_EQ(doc.m_autoAxisLimits, 0);
    ExpectRange(view, 200e3, 500e3, 1, 1e-3);
}

}  // namespace
}  // namespace road
