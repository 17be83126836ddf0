// The legend with its readouts and the tracking cursors: what a press and
// a drag in the plot area read off the plots, what the legend shows, and
// how the two cursor shapes are drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphViewTesting.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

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
