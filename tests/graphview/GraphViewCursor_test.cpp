// The legend with its readouts and the tracking cursors: what a press and
// a drag in the plot area read off the plots, what the legend shows, and
// how the two cursor shapes are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "GraphViewTesting.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/VirtualExpression.h"

namespace {

std::vector<double> Times(int n, double dt = 1.0) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

// v(a) rises with time, v(b) falls.
double Lines(const std::string& name, double t) { return name == "v(a)" ? t : 10 - 2 * t; }

struct Graph {
    Ref<CSimulationResult> result = MakeResult(1, Times(11), {"v(a)", "v(b)"}, Lines);
    GraphFixture f{result.Get(), {"v(a)", "v(b)"}};
    Graph() {
        f.view.OnInitialUpdate();
        f.window.Paint();
    }
    CRect Area() { return f.view.GetPlotAreaRect(0); }
    CPoint At(double x) { return {f.view.XToPixel(x, 0), Area().CenterPoint().y}; }
    // The X one pixel column spans.
    double PixelSpan() { return (f.view.m_xRight - f.view.m_xLeft) / Area().Width(); }
};

std::vector<std::string> TextsOf(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const auto& [where, text] : Texts(dc)) out.push_back(text);
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::DrawText) out.push_back(r.text);
    return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(GraphViewCursor, APressInThePlotReadsEveryPlotAtThatColumn) {
    Graph g;
    for (double x : {2.0, 3.5, 7.25}) {
        g.f.view.ToolClick(0, g.At(x));
        const double tolerance = 2 * g.PixelSpan();
        EXPECT_NEAR(g.f.view.GetReadout(g.f.Plot("v(a)")), x, tolerance);
        EXPECT_NEAR(g.f.view.GetReadout(g.f.Plot("v(b)")), 10 - 2 * x, 2 * tolerance);
        EXPECT_NEAR(g.f.view.GetReadout(g.f.doc.GetIndexSignal()), x, tolerance);
        // The tracking cursor stands on the active plot at that X.
        EXPECT_NEAR(g.f.view.m_cursorX[0], x, tolerance);
        EXPECT_NEAR(g.f.view.GetCursorValue(g.f.doc.GetActivePlot()), g.f.view.m_cursorY[0], 1e-12);
        EXPECT_NEAR(g.f.view.GetCursorValue(g.f.doc.GetIndexSignal()), g.f.view.m_cursorX[0],
                    tolerance);
        EXPECT_EQ(g.f.view.m_feedbackShown, 1);
        EXPECT_EQ(g.f.view.m_hasActivePlot, 1);
    }
}

TEST(GraphViewCursor, DraggingMovesTheReadoutsAndTheSecondCursor) {
    Graph g;
    g.f.view.ToolClick(0, g.At(2));
    const double firstX = g.f.view.m_cursorX[0];
    g.f.view.OnMouseMove(kMouseLeftButton, g.At(6));
    EXPECT_NEAR(g.f.view.GetReadout(g.f.Plot("v(a)")), 6, 2 * g.PixelSpan());
    EXPECT_NEAR(g.f.view.m_cursorX[1], 6, 2 * g.PixelSpan());
    EXPECT_EQ(g.f.view.m_cursor2Shown, 1);
    // The press's cursor stays where it was; the difference entry reads
    // the distance between the two.
    EXPECT_EQ(g.f.view.m_cursorX[0], firstX);
    const std::vector<std::string> texts = TextsOf(*g.f.window.now);
    EXPECT_TRUE(Contains(texts, "D(time)"));
    // Moving with the button up changes only the pointer.
    const double readout = g.f.view.GetReadout(g.f.Plot("v(a)"));
    g.f.view.OnMouseMove(0, g.At(9));
    EXPECT_EQ(g.f.view.GetReadout(g.f.Plot("v(a)")), readout);
    EXPECT_EQ(g.f.window.cursor, GraphCursor::SmallCross);
}

TEST(GraphViewCursor, TheIndexReadoutIsZeroOutsideTheIndexExtent) {
    Graph g;
    g.f.view.UpdateIndexReadout(g.f.view.XToPixel(4, 0));
    EXPECT_NEAR(g.f.view.GetReadout(g.f.doc.GetIndexSignal()), 4, 2 * g.PixelSpan());
    g.f.view.UpdateIndexReadout(g.f.view.XToPixel(-50, 0));
    EXPECT_EQ(g.f.view.GetReadout(g.f.doc.GetIndexSignal()), 0);
}

TEST(GraphViewCursor, LegendLabels) {
    struct Case {
        const char* name;
        bool complex;
        const char* label;
    };
    const Case cases[] = {
        {"v(a)", false, "v(a)"}, {"v(a)", true, "*REAL(v(a))*"},           {"Freq", true, "Freq"},
        {"FREQ", true, "FREQ"},  {"frequency", true, "*REAL(frequency)*"},
    };
    for (const Case& c : cases) {
        TSignal s(c.name, "");
        s.SetComplex(c.complex ? 1 : 0);
        EXPECT_EQ(CGraphView::LegendLabel(s), c.label) << c.name;
    }
}

TEST(GraphViewCursor, LegendCellsWrapWhenTheNextWouldNotFit) {
    Graph g;
    const int cell = g.f.view.m_legendCellWidth;
    struct Case {
        int width;
        int perRow;
    };
    // Narrower than two cells: every cell on its own row.
    for (const Case& c : {Case{cell + 5, 1}, Case{2 * cell + 1, 2}, Case{5 * cell + 1, 5}}) {
        g.f.window.client = {0, 0, c.width, 400};
        const auto slots = g.f.view.LegendSlots(0);
        ASSERT_EQ(slots.size(), 5u);  // index, two plots, two differences
        for (size_t k = 0; k < slots.size(); ++k) {
            EXPECT_EQ(slots[k].origin.x, static_cast<int>(k % c.perRow) * cell) << c.width;
            EXPECT_EQ(slots[k].origin.y - slots[0].origin.y,
                      static_cast<int>(k / c.perRow) * g.f.view.m_legendRowHeight);
        }
    }
}

TEST(GraphViewCursor, TheLegendShowsNamesSamplesAndDifferences) {
    Graph g;
    g.f.view.ToolClick(0, g.At(5));
    RecordingDrawContext& dc = g.f.window.Paint();
    const std::vector<std::string> texts = TextsOf(dc);
    const std::string active = "D(" + g.f.doc.GetActivePlot()->GetName() + ")";
    for (const std::string& t : {std::string("time"), std::string("v(a)"), std::string("v(b)"),
                                 std::string("D(time)"), active})
        EXPECT_TRUE(Contains(texts, t)) << t;
    // A line sample per plot from x + 3 to x + 18 at y + 7.
    const auto slots = g.f.view.LegendSlots(0);
    const auto segments = Segments(dc);
    for (size_t k = 1; k <= 2; ++k) {
        const CPoint o = slots[k].origin;
        const std::array<int, 4> sample{o.x + 3, o.y + 7, o.x + 18, o.y + 7};
        EXPECT_NE(std::find(segments.begin(), segments.end(), sample), segments.end()) << k;
    }
    // Difference entries in red, or in the axis colour on a red background.
    for (COLORREF back : {RGB(0, 0, 0), RGB(255, 0, 0)}) {
        g.f.doc.m_backColor = back;
        RecordingDrawContext& again = g.f.window.Paint();
        bool found = false;
        for (const DrawRecord& r : again.Records()) {
            if (r.op != DrawOp::TextOut || r.text != "D(time)") continue;
            found = true;
            EXPECT_EQ(r.state.textColor, back == 255 ? g.f.view.m_axisColorInUse : 255u);
        }
        EXPECT_TRUE(found);
    }
}

TEST(GraphViewCursor, CursorShapes) {
    Graph g;
    g.f.view.m_hasActivePlot = 1;
    const CRect area = g.Area();
    const double y = 5;
    const int px = g.f.view.XToPixel(5, 0);
    const int py = g.f.view.YToPixel(g.f.doc.m_activePlot, y, 0, true, &area);
    {
        RecordingDrawContext dc;
        g.f.view.DrawCursorCrosshair(dc, y, 5, 0, RasterOp::Not, false, CRect());
        const auto lines = Segments(dc);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], (std::array<int, 4>{area.left, py, area.right, py}));
        EXPECT_EQ(lines[1], (std::array<int, 4>{px, area.top, px, area.bottom}));
        for (const DrawRecord& r : dc.Records()) {
            if (r.op != DrawOp::LineTo) continue;
            EXPECT_EQ(r.state.rop, RasterOp::Not);
            EXPECT_EQ(r.state.pen.color, RGB(128, 128, 128));
        }
        EXPECT_EQ(dc.Records().back().state.rop, RasterOp::CopyPen);
    }
    {
        RecordingDrawContext dc;
        g.f.view.DrawCursorArrow(dc, y, 5, 0, RasterOp::Not, false, CRect());
        const DrawRecord* polygon = nullptr;
        for (const DrawRecord& r : dc.Records())
            if (r.op == DrawOp::Polygon) polygon = &r;
        ASSERT_NE(polygon, nullptr);
        const std::vector<CPoint> expected = {
            {px, py},          {px - 6, py - 6}, {px - 3, py - 6}, {px - 3, py - 12},
            {px + 3, py - 12}, {px + 3, py - 6}, {px + 6, py - 6}, {px, py}};
        EXPECT_EQ(polygon->points, expected);
        EXPECT_EQ(polygon->state.brush.color, g.f.doc.m_borderColor);
        EXPECT_EQ(polygon->state.rop, RasterOp::Not);
    }
    // Not armed: nothing at all.
    g.f.view.m_hasActivePlot = 0;
    RecordingDrawContext none;
    g.f.view.DrawCursorCrosshair(none, y, 5, 0, RasterOp::Not, false, CRect());
    EXPECT_TRUE(Segments(none).empty());
}

TEST(GraphViewCursor, PrintedCursorsAreDrawnPlainly) {
    Graph g;
    g.f.view.ToolClick(0, g.At(5));
    RecordingDrawContext dc;
    g.f.view.OnDraw(dc);
    RecordingDrawContext printed;
    g.f.view.DrawPlots(printed, kOutputPicture);
    int plain = 0;
    for (const DrawRecord& r : printed.Records())
        if (r.op == DrawOp::LineTo && r.state.pen.color == RGB(128, 128, 128)) {
            EXPECT_EQ(r.state.rop, RasterOp::CopyPen);
            ++plain;
        }
    EXPECT_GE(plain, 2);
}

namespace {

// A plot of the decibels of the result's vector, as a graph's derived plot
// reads it: an expression over a leaf of the vector's values.
TSignal* AddDecibelsOf(GraphFixture& f, CSimulationResult& result, const std::string& vector) {
    Ref<TSignal> plot(new TSignal("db(" + vector + ")", "db(" + vector + ")"));
    auto* node = new CFunctionalExpression;
    node->CreateFunctionByCode(4);
    auto* leaf = new CSimulationVector(1);
    leaf->SetData(result.FindSignal(vector)->GetData());
    node->SetArgument(0, leaf);
    node->SetArgCount(1);
    plot->SetExpression(node);
    plot->SetShown(1);
    plot->SetResult(&result);
    TSignal* added = f.doc.AddSignal(plot.Get(), true, false, false);
    if (added != nullptr) f.doc.AssignPlotColor(*added);
    return added;
}

// How many legend value boxes read the text.
int LegendValuesReading(CGraphView& view, const RecordingDrawContext& dc, const std::string& text) {
    int found = 0;
    for (const CGraphView::LegendSlot& slot : view.LegendSlots(0)) {
        if (slot.plot == nullptr) continue;
        const CRect box = view.LegendValueBox(slot.origin);
        for (const DrawRecord& r : dc.Records()) {
            if (r.text != text) continue;
            const bool out =
                r.op == DrawOp::TextOut && !r.points.empty() && r.points[0] == box.TopLeft();
            const bool boxed = r.op == DrawOp::DrawText && r.rect.TopLeft() == box.TopLeft();
            if (out || boxed) ++found;
        }
    }
    return found;
}

}  // namespace

// Readouts with no value behind them read "Invalid" in the legend, never a
// number: the decibels of a point the engine had no value for, the
// decibels past the points of a vector still arriving, a plot with no
// point at all, before the first press and after it; a plot with values
// reads its number.
TEST(GraphViewCursor, ReadoutsWithoutAValueReadInvalid) {
    // v(c) has no value at t = 5; v(e) has come up to t = 2 only; v(d)
    // has no point.
    Ref<CSimulationResult> result =
        MakeResult(1, Times(11), {"v(a)", "v(c)"}, [](const std::string& n, double t) {
            if (n == "v(c)") return t == 5 ? kSignalNoValue : 0.5;
            return t;
        });
    const auto arrive = [&](int32_t from, int32_t to) {
        for (int32_t row = from; row < to; ++row) result->SetSignalValue("v(e)", 0.1, row, 0);
    };
    arrive(0, 3);
    GraphFixture f(result.Get(), {"v(a)"});
    TSignal* missingPoint = AddDecibelsOf(f, *result, "v(c)");
    TSignal* shortSource = AddDecibelsOf(f, *result, "v(e)");
    Ref<TSignal> none(new TSignal("v(d)", "v(d)"));
    none->SetShown(1);
    TSignal* empty = f.doc.AddSignal(none.Get(), true, false, false);
    ASSERT_TRUE(missingPoint && shortSource && empty);
    f.view.OnInitialUpdate();
    EXPECT_EQ(f.view.GetReadout(empty), kSignalNoValue) << "before any press";
    EXPECT_GE(LegendValuesReading(f.view, f.window.Paint(), "Invalid"), 1);

    const CRect area = f.view.GetPlotAreaRect(0);
    const auto press = [&](double x) {
        f.view.ToolClick(0, {f.view.XToPixel(x, 0), area.CenterPoint().y});
    };
    const struct {
        double x;
        TSignal* plot;
        double readout;  // NAN: a number
    } cases[] = {
        {5.0, missingPoint, kSignalNoValue}, {2.0, missingPoint, 20 * std::log10(0.5)},
        {7.0, shortSource, kSignalNoValue},  {1.0, shortSource, -20.0},
        {7.0, empty, kSignalNoValue},        {1.0, empty, kSignalNoValue},
        {7.0, f.Plot("v(a)"), 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot->GetName() + " at " + std::to_string(c.x));
        press(c.x);
        if (c.readout == kSignalNoValue)
            EXPECT_EQ(f.view.GetReadout(c.plot), kSignalNoValue);
        else
            EXPECT_NEAR(f.view.GetReadout(c.plot), c.readout, 0.05);
    }
    // The legend after a press at 5: the three plots without a value there
    // read "Invalid"; v(a)'s number stands, as does the index's.
    press(5.0);
    RecordingDrawContext& dc = f.window.Paint();
    EXPECT_EQ(LegendValuesReading(f.view, dc, "Invalid"), 3);
    const std::string five =
        f.doc.FormatNumberE(f.view.GetReadout(f.Plot("v(a)")), f.doc.m_legendDigits, false);
    EXPECT_NEAR(f.view.GetReadout(f.Plot("v(a)")), 5.0, 0.05);
    EXPECT_EQ(LegendValuesReading(f.view, dc, five), 2) << five;
    // Nothing was kept past the points v(e) had; when they come the plot
    // reads what they give.
    EXPECT_LE(shortSource->GetCount(), 3);
    arrive(3, 11);
    for (int32_t k = 0; k < 11; ++k) EXPECT_NEAR(shortSource->GetReal(k), -20.0, 1e-9) << k;
}

// On a histogram the readout is the count of the interval under the
// pointer, as its bar shows it, anywhere across the bar.
TEST(GraphViewCursor, AHistogramReadsTheCountOfTheBarUnderThePointer) {
    // 30 values in the first of four intervals, 10 in the third.
    auto r = MakeResult(1, Times(40), {"v(a)"},
                        [](const std::string&, double t) { return t < 30 ? 0.5 : 2.5; });
    GraphFixture g(r.Get(), {"v(a)"});
    TSignal* index = g.doc.GetIndexSignal();
    MakeHistogram(*g.Plot("v(a)"), index, 4, 0, 4);
    MakeHistogramIndex(*index, 4, 0, 4);
    index->SetIndexValuesMode(true);
    g.doc.m_histogram = 1;
    g.view.OnInitialUpdate();
    g.window.Paint();
    const CRect area = g.view.GetPlotAreaRect(0);
    const struct {
        double x, count;
    } cases[] = {{0.05, 30}, {0.5, 30}, {0.95, 30}, {1.1, 0}, {1.9, 0},
                 {2.1, 10},  {2.5, 10}, {2.9, 10},  {3.5, 0}};
    for (const auto& c : cases) {
        g.view.ToolClick(0, {g.view.XToPixel(c.x, 0), area.CenterPoint().y});
        EXPECT_EQ(g.view.GetReadout(g.Plot("v(a)")), c.count) << c.x;
    }
}

namespace {

// The two difference cells the legend ends with, by their names ("D(...)")
// as the last paint drew them.
std::map<std::string, std::string> DifferenceCells(CGraphView& view,
                                                   const RecordingDrawContext& dc) {
    std::map<std::string, std::string> cells;
    const std::vector<CGraphView::LegendSlot> slots = view.LegendSlots(0);
    for (size_t k = slots.size() < 2 ? 0 : slots.size() - 2; k < slots.size(); ++k) {
        const CPoint name = view.LegendNameBox(slots[k].origin).TopLeft();
        const CPoint value = view.LegendValueBox(slots[k].origin).TopLeft();
        std::string label, text;
        for (const auto& [where, written] : Texts(dc)) {
            if (where == name && written.rfind("D(", 0) == 0) label = written;
            if (where == value) text = written;
        }
        if (!label.empty()) cells[label] = text;
    }
    return cells;
}

}  // namespace

// A stepped sweep arriving curve by curve: the first curve is whole, the
// second, the active plot, has come up to some time. The user presses with
// the crosshair and drags on while it comes; once it has come, each
// difference cell reads the readout less the value at the tracking cursor,
// and "Invalid" only where one of the two has no value even now.
TEST(GraphViewCursor, DifferencesFollowValuesThatArriveAfterThePress) {
    const auto first = [](double t) { return 2 * t; };
    const auto second = [](double t) { return 30 - 3 * t; };
    struct Case {
        double press, drag;
        int32_t before, after;  // points of the second curve at the press and at the end
    };
    const Case cases[] = {
        {7.0, 9.0, 4, 11},  // neither side had come at the press
        {7.0, 2.0, 4, 11},  // the readout had, the cursor's value had not
        {2.0, 7.0, 4, 11},  // the cursor's value had, the readout had not
        {7.0, 9.0, 4, 9},   // the readout's point never comes: "Invalid"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press " << c.press << ", drag " << c.drag
                                          << ", points " << c.before << " then " << c.after);
        Ref<CSimulationResult> result = MakeResult(
            1, Times(11), {"v(n1)"}, [&](const std::string&, double t) { return first(t); });
        const auto arrive = [&](int32_t from, int32_t to) {
            for (int32_t row = from; row < to; ++row)
                result->SetSignalValue("v(n1)[2]", second(row), row, 0);
        };
        arrive(0, c.before);
        GraphFixture f(result.Get(), {"v(n1)"});
        TSignal* curve = f.doc.AddSignal(result->FindSignal("v(n1)[2]"), true, false, false);
        ASSERT_NE(curve, nullptr);
        curve->SetShown(1);
        f.doc.m_numberFormat = 0;
        f.doc.SetActivePlot(curve);
        f.view.OnInitialUpdate();
        f.window.Paint();
        const CRect area = f.view.GetPlotAreaRect(0);
        const auto at = [&](double x) -> CPoint {
            return {f.view.XToPixel(x, 0), area.CenterPoint().y};
        };
        f.view.ToolClick(0, at(c.press));
        f.view.OnMouseMove(kMouseLeftButton, at(c.drag));
        arrive(c.before, c.after);
        RecordingDrawContext& dc = f.window.Paint();

        TSignal* index = f.doc.GetIndexSignal();
        ASSERT_NE(index, nullptr);
        const double readoutX = f.view.GetReadout(index);
        const double cursorX = f.view.m_cursorX[0];
        EXPECT_NEAR(readoutX, c.drag, 0.1);
        EXPECT_NEAR(cursorX, c.press, 0.1);
        const std::map<std::string, std::string> cells = DifferenceCells(f.view, dc);
        ASSERT_EQ(cells.size(), 2u) << ::testing::PrintToString(cells);
        const auto number = [](const std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            EXPECT_TRUE(end != text.c_str() && *end == '\0') << text;
            return value;
        };
        EXPECT_NEAR(number(cells.at("D(time)")), readoutX - cursorX, 1e-3);
        // Whether each side has a value now, from the points that came.
        const bool readoutHas = readoutX <= c.after - 1;
        const bool cursorHas = cursorX <= c.after - 1;
        if (readoutHas && cursorHas)
            EXPECT_NEAR(number(cells.at("D(v(n1)[2])")), second(readoutX) - second(cursorX),
                        1e-3 * (1 + std::fabs(second(readoutX) - second(cursorX))));
        else
            EXPECT_EQ(cells.at("D(v(n1)[2])"), "Invalid");
    }
}

// A press moves the tracking cursor to the readouts' column, so each
// difference is the readout less itself: the press draws the difference
// cells as 0 at once, as a whole paint afterwards draws them.
TEST(GraphViewCursor, APressRedrawsTheDifferencesAsZero) {
    Graph g;
    g.f.doc.m_numberFormat = 0;
    for (double x : {5.0, 2.5, 8.0}) {
        SCOPED_TRACE(x);
        g.f.view.ToolClick(0, g.At(x));
        ASSERT_TRUE(g.f.window.now);
        const std::map<std::string, std::string> pressed =
            DifferenceCells(g.f.view, *g.f.window.now);
        const std::string active = "D(" + g.f.doc.GetActivePlot()->GetName() + ")";
        ASSERT_EQ(pressed.size(), 2u) << ::testing::PrintToString(pressed);
        for (const std::string& name : {std::string("D(time)"), active})
            EXPECT_EQ(std::strtod(pressed.at(name).c_str(), nullptr), 0.0) << pressed.at(name);
        EXPECT_EQ(pressed, DifferenceCells(g.f.view, g.f.window.Paint()));
    }
}
