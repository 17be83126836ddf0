// The drawing of small graphs, checked call by call in recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "GraphViewTesting.h"
#include "graphview/GraphViewHooks.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Gives n evenly spaced times from 0, so the last is (n - 1) * dt, not n * dt: Times(6) ends at 5
// and a curve through it has five segments. With n of 0 the list is empty.
std::vector<double> Times(int n, double dt = 1.0) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

// The records of the figures drawn, without the grid's dotted lines.
std::vector<DrawRecord> Figures(const std::vector<DrawRecord>& records, DrawOp op) {
    std::vector<DrawRecord> out;
    // The pen style is looked at for lines only, so a rectangle or a fill recorded under a dotted
    // pen is still returned.
    for (const DrawRecord& r : records)
        if (r.op == op && !(op == DrawOp::LineTo && r.state.pen.style == PenStyle::Dot))
            out.push_back(r);
    return out;
}

// A view whose plot area is fixed, for the band arithmetic.
class FixedAreaView : public CGraphView {
public:
    // Ignores the output mode and the window size, so the band edges expected in a test can be
    // worked out by hand: 510 pixels wide and 300 high.
    CRect GetPlotAreaRect(int) override { return {70, 100, 580, 400}; }
};

// Reports a failure straight through ReportDrawFailure, so a test needs no drawing that really
// goes wrong.
class FailureView : public CGraphView {
public:
    void Fail(DrawFailure failure) { ReportDrawFailure(failure); }
};

}  // namespace

TEST(GraphViewDraw, CurveVerticesAtTheirPointsClippedToThePlotArea) {
    // The two curves differ in shape, 0 to 25 rising and 5 to 0 falling, so values taken from the
    // wrong plot would give other segments.
    auto r = MakeResult(1, Times(6), {"v(a)", "v(b)"},
                        [](const std::string& n, double t) { return n == "v(a)" ? t * t : 5 - t; });
    GraphFixture g(r.Get(), {"v(a)", "v(b)"});
    g.view.OnInitialUpdate();
    RecordingDrawContext& dc = g.window.Paint();
    const CRect area = g.view.GetPlotAreaRect(0);
    TSignal* index = g.doc.GetIndexSignal();
    // The expected pixels come from the view's own maps, so this checks which samples are joined
    // and in which direction, not the mapping itself. A set is used because the order in which the
    // plots are drawn does not matter.
    std::set<std::array<int, 4>> expected;
    for (const char* name : {"v(a)", "v(b)"}) {
        TSignal* plot = g.Plot(name);
        for (int i = 1; i < 6; ++i)
            expected.insert({g.view.XToPixel(index->GetValue(i - 1), 0),
                             g.view.YToPixel(-1, plot->GetReal(i - 1), 0),
                             g.view.XToPixel(index->GetValue(i), 0),
                             g.view.YToPixel(-1, plot->GetReal(i), 0)});
    }
    const auto segments = Segments(AboveLegend(dc, g.view));
    const std::set<std::array<int, 4>> got(segments.begin(), segments.end());
    EXPECT_EQ(got, expected);
    // The sets above hide a segment drawn twice; the plain count does not. Two plots of six points
    // give 2 x 5 = 10.
    EXPECT_EQ(segments.size(), 10u);
    for (const DrawRecord& rec : Figures(AboveLegend(dc, g.view), DrawOp::LineTo)) {
        // The clip is optional, and reading it when it is not set would be undefined, so the test
        // stops here if a line was drawn without one.
        ASSERT_TRUE(rec.state.clip.has_value());
        EXPECT_EQ(*rec.state.clip, area);
    }
    // The first point lies at the left edge, the last at the right.
    EXPECT_EQ(g.view.XToPixel(index->GetValue(0), 0), area.left);
    EXPECT_EQ(g.view.XToPixel(index->GetValue(5), 0), area.right);
}

TEST(GraphViewDraw, NoPlotsAndLogTexts) {
    struct Case {
        const char* what;
        bool hideAll, logX, logY;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"only the index shown", true, false, false, "There are no active plots.",
         "Choose Edit Plots from the Edit menu.  From there, you can select plots to view."},
        {"log x from zero", false, true, false, "The x-axis is out of bounds for log scaling.",
         "Check the minimum and maximum settings by double-clicking on the graph."},
        {"log y through zero", false, false, true, "The y-axis is out of bounds for log scaling.",
         "Go back to linear scaling, then hide any plots that drop below zero, then return to "
         "log-scale."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Time and v(a) both run from 0 to 4, and zero has no logarithm, so one result serves the
        // log cases of either axis. The flags are set after the initial update and must take
        // effect at the next paint.
        auto r = MakeResult(1, Times(5), {"v(a)"}, [](const std::string&, double t) { return t; });
        GraphFixture g(r.Get(), {"v(a)"});
        g.view.OnInitialUpdate();
        if (c.hideAll) g.Plot("v(a)")->SetShown(0);
        g.doc.m_logX = c.logX;
        g.doc.m_logY = c.logY;
        RecordingDrawContext& dc = g.window.Paint();
        const auto texts = Texts(dc);
        // Matches the position and the whole text together, so a right message at the wrong place
        // fails.
        auto has = [&](CPoint p, const char* text) {
            return std::find(texts.begin(), texts.end(), std::make_pair(p, std::string(text))) !=
                   texts.end();
        };
        EXPECT_TRUE(has({10, 10}, c.first));
        EXPECT_TRUE(has({10, 50}, c.second));
        EXPECT_TRUE(Segments(AboveLegend(dc, g.view)).empty());
    }
}

TEST(GraphViewDraw, BandsAndTheirLogRanges) {
    // Three kinds of range: four whole decades, a constant with no span of its own, and 1 to 5,
    // which is less than a decade.
    auto r = MakeResult(1, Times(5), {"v(a)", "v(b)", "v(c)"}, [](const std::string& n, double t) {
        if (n == "v(a)") return std::pow(10.0, t);  // 1 .. 10000
        if (n == "v(b)") return 5.0;
        return t + 1;
    });
    // Document, view and window are put together by hand here because the view has to be a
    // FixedAreaView.
    CGraphDoc doc;
    doc.AdoptResult(r.Get());
    for (const char* name : {"v(a)", "v(b)", "v(c)"})
        doc.AddSignal(r->FindSignal(name), true, false, false);
    FixedAreaView view;
    // The fixed area reaches down over the legend's place: no legend.
    view.m_showLegend = 0;
    RecordingGraphWindow window(view);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    // The bands and their ranges are worked out for the paint, so both settings have to be in
    // place before it and the checks have to come after it.
    doc.m_overlapPlots = 0;
    doc.m_logY = 1;
    window.Paint();
    // Two gaps of 20 leave 260 of the 300 pixels, or 86.67 a band. The edges fall at 186.67,
    // 206.67, 293.33 and 313.33 and are cut to whole pixels one by one, so the first band is 86
    // high and the others 87.
    EXPECT_EQ(view.PlotState(doc.FindSignal("v(a)")).bandRect, CRect(70, 100, 580, 186));
    EXPECT_EQ(view.PlotState(doc.FindSignal("v(b)")).bandRect, CRect(70, 206, 580, 293));
    EXPECT_EQ(view.PlotState(doc.FindSignal("v(c)")).bandRect, CRect(70, 313, 580, 400));
    // The range reaches one decade beyond the data on both sides: 1 to 10000 becomes 0.1 to
    // 100000. The constant 5 gets 0.5 to 50 in the same way, so its range is not empty.
    EXPECT_NEAR(doc.FindSignal("v(a)")->GetAxisUpper(), 100000, 1e-6);
    EXPECT_NEAR(doc.FindSignal("v(a)")->GetAxisLower(), 0.1, 1e-12);
    EXPECT_NEAR(doc.FindSignal("v(b)")->GetAxisUpper(), 50, 1e-12);
    EXPECT_NEAR(doc.FindSignal("v(b)")->GetAxisLower(), 0.5, 1e-12);
    // Each plot is drawn in its band with its own range, clipped to it.
    const std::set<std::pair<int, int>> bands = {{100, 186}, {206, 293}, {313, 400}};
    int lines = 0;
    for (const DrawRecord& rec : Figures(window.painted->Drawn(), DrawOp::LineTo)) {
        ASSERT_TRUE(rec.state.clip.has_value());
        const CRect clip = *rec.state.clip;
        EXPECT_EQ(clip.left, 70);
        EXPECT_EQ(clip.right, 580);
        EXPECT_TRUE(bands.count({clip.top, clip.bottom})) << clip.top << " " << clip.bottom;
        ++lines;
    }
    // Five samples give four segments in each of the three bands. The count also keeps the loop
    // above from passing with nothing drawn.
    EXPECT_EQ(lines, 3 * 4);
    view.AttachDocument(nullptr);
}

TEST(GraphViewDraw, MarksByCode) {
    struct Case {
        int code;
        DrawOp op;
        BrushStyle brush;
    };
    // The cases fit a code whose last digit modulo 5 gives the shape and which is filled from 5
    // up: 13 has the digit 3, a hollow diamond; 17 has 7, so shape 2, a square, filled.
    const Case cases[] = {
        {13, DrawOp::Polygon, BrushStyle::Null},     // hollow diamond
        {17, DrawOp::Rectangle, BrushStyle::Solid},  // filled square
        {0, DrawOp::Ellipse, BrushStyle::Null},      // hollow circle
        {6, DrawOp::Polygon, BrushStyle::Solid},     // filled triangle, point down
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        CGraphView::DrawMark(dc, c.code, 50, 60, RGB(255, 0, 0), 1);
        const auto drawn = dc.Drawn();
        ASSERT_EQ(drawn.size(), 1u) << c.code;
        EXPECT_EQ(drawn[0].op, c.op);
        EXPECT_EQ(drawn[0].state.brush.style, c.brush);
        EXPECT_EQ(drawn[0].state.pen.color, RGB(255, 0, 0));
    }
    RecordingDrawContext diamond;
    CGraphView::DrawMark(diamond, 13, 50, 60, 0, 1);
    // Corners three pixels from the centre (50, 60), starting at the top and going clockwise on
    // the screen. The lists are compared in order, so another starting corner would fail too.
    EXPECT_EQ(diamond.Drawn()[0].points,
              (std::vector<CPoint>{{50, 57}, {53, 60}, {50, 63}, {47, 60}}));
    // A negative code means no mark at all, not a default shape.
    RecordingDrawContext none;
    CGraphView::DrawMark(none, -1, 50, 60, 0, 1);
    EXPECT_TRUE(none.Drawn().empty());
}

TEST(GraphViewDraw, AGapBreaksTheCurveAndMarksThePointAfterIt) {
    // The value -999 at t = 2 stands for a gap, not for a very low sample.
    auto r = MakeResult(1, Times(6), {"v(a)"},
                        [](const std::string&, double t) { return t == 2 ? -999.0 : t; });
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    RecordingDrawContext& dc = g.window.Paint();
    TSignal* index = g.doc.GetIndexSignal();
    TSignal* plot = g.Plot("v(a)");
    auto x = [&](int i) { return g.view.XToPixel(index->GetValue(i), 0); };
    auto y = [&](int i) { return g.view.YToPixel(-1, plot->GetReal(i), 0); };
    // Both segments that touch sample 2 are missing, and samples 1 and 3 are not joined across it:
    // six samples give three segments instead of five.
    EXPECT_EQ(Segments(AboveLegend(dc, g.view)),
              (std::vector<std::array<int, 4>>{
                  {x(0), y(0), x(1), y(1)}, {x(3), y(3), x(4), y(4)}, {x(4), y(4), x(5), y(5)}}));
    std::vector<CRect> marks;
    // Other figures may be rectangles as well, so a rectangle counts as a mark only when it is 6
    // pixels wide, the size of a mark reaching 3 pixels to each side.
    for (const DrawRecord& rec : AboveLegend(dc, g.view))
        if (rec.op == DrawOp::Ellipse || rec.op == DrawOp::Polygon || rec.op == DrawOp::Rectangle)
            if (rec.op != DrawOp::Rectangle || rec.rect.Width() == 6) marks.push_back(rec.rect);
    // The same split of the code as in DrawMark. Only shapes 0 and 2, circle and square, are
    // recorded with a box to compare; the polygons are recorded by their corners.
    const int code = plot->GetIndex() % 10 % 5;
    ASSERT_FALSE(marks.empty());
    // The first mark lies at sample 3, so none was drawn for the samples before the gap.
    if (code == 0 || code == 2) EXPECT_EQ(marks[0], CRect(x(3) - 3, y(3) - 3, x(3) + 3, y(3) + 3));
}

TEST(GraphViewDraw, BarsSideBySideAndFourierLines) {
    auto r = MakeResult(1, Times(3), {"v(a)", "v(b)"},
                        [](const std::string& n, double t) { return n == "v(a)" ? t + 1 : t + 2; });
    GraphFixture g(r.Get(), {"v(a)", "v(b)"});
    g.view.OnInitialUpdate();
    g.Plot("v(a)")->SetPlotStyle(2);
    g.Plot("v(b)")->SetPlotStyle(2);
    // Square marks are recorded as rectangles too and would be counted among the bars.
    g.doc.m_showPlotMarks = 0;
    RecordingDrawContext& dc = g.window.Paint();
    std::vector<CRect> bars;
    for (const DrawRecord& rec : AboveLegend(dc, g.view))
        if (rec.op == DrawOp::Rectangle) bars.push_back(rec.rect);
    // A bar fills the interval between two samples, so three samples give two bars a plot. They
    // come plot by plot: 0 and 1 are v(a), 2 and 3 are v(b).
    ASSERT_EQ(bars.size(), 4u);
    TSignal* index = g.doc.GetIndexSignal();
    const int x0 = g.view.XToPixel(index->GetValue(0), 0);
    const int x1 = g.view.XToPixel(index->GetValue(1), 0);
    // The first plot in the left half of each interval, the second in the
    // right half.
    EXPECT_EQ(bars[0].left, x0);
    // Each bar stops one pixel short of its half. For an interval from 100 to 200 the first bar
    // spans 100 to 149 and the second 150 to 199.
    EXPECT_EQ(bars[0].right, x0 + (x1 - x0) / 2 - 1);
    EXPECT_EQ(bars[2].left, x0 + (x1 - x0) / 2);
    EXPECT_EQ(bars[2].right, x1 - 1);
    EXPECT_EQ(bars[0].bottom, g.view.YToPixel(-1, 0, 0));
    // The bar over an interval takes the value at its right end: v(a) is 1 at sample 0 and 2 at
    // sample 1, and the first bar reaches 2.
    EXPECT_EQ(bars[0].top, g.view.YToPixel(-1, 2, 0));

    auto fourier = MakeResult(
        1, Times(4), {"v(a)"}, [](const std::string&, double t) { return t + 1; }, 12);
    GraphFixture f(fourier.Get(), {"v(a)"});
    f.view.OnInitialUpdate();
    RecordingDrawContext& fd = f.window.Paint();
    std::vector<CRect> lines;
    for (const DrawRecord& rec : AboveLegend(fd, f.view))
        if (rec.op == DrawOp::Rectangle) lines.push_back(rec.rect);
    // The first sample gets no line, so four samples give three. Line i belongs to sample i + 1,
    // whose value is i + 2: the first stands at t = 1 and reaches 2.
    ASSERT_EQ(lines.size(), 3u);
    TSignal* fi = f.doc.GetIndexSignal();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].left, f.view.XToPixel(fi->GetValue(i + 1), 0));
        EXPECT_EQ(lines[i].Width(), 1);
        EXPECT_EQ(lines[i].top, f.view.YToPixel(-1, i + 2, 0));
    }
    EXPECT_TRUE(Segments(AboveLegend(fd, f.view)).empty());
}

TEST(GraphViewDraw, PrinterColoursAreRestored) {
    auto r = MakeResult(1, Times(4), {"v(a)"}, [](const std::string&, double t) { return t; });
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    // None of these colours is black on white, so a colour that reached the paper unchanged would
    // show in the text checks below.
    g.doc.m_backColor = RGB(0, 0, 0);
    g.doc.m_axisColor = RGB(0, 255, 0);
    g.doc.m_textColors[kTitleFont] = RGB(255, 255, 0);
    g.doc.m_graphTitle = "Amp";
    RecordingDrawContext dc;
    g.view.DrawPlots(dc, kOutputPrinter);
    for (const DrawRecord& rec : AboveLegend(dc, g.view)) {
        EXPECT_NE(rec.op, DrawOp::FillSolidRect);
        if (rec.op == DrawOp::TextOut) EXPECT_EQ(rec.state.textColor, RGB(0, 0, 0)) << rec.text;
    }
    // The document must read as before once the printing is done, because the next screen paint
    // takes its colours from the same fields.
    EXPECT_EQ(g.doc.m_backColor, RGB(0, 0, 0));
    EXPECT_EQ(g.doc.m_axisColor, RGB(0, 255, 0));
    EXPECT_EQ(g.doc.m_textColors[kTitleFont], RGB(255, 255, 0));
    // The screen keeps the document's own colours.
    RecordingDrawContext& screen = g.window.Paint();
    const auto fills = Figures(AboveLegend(screen, g.view), DrawOp::FillSolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, RGB(0, 0, 0));
}

TEST(GraphViewDraw, FailureMessagesAreLoggedOncePerView) {
    struct Log : GraphViewHooks {
        void LogDrawFailure(const std::string& text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    } log;
    // Install hands back the hooks set before, which are kept to be put back: log is a local and
    // must not be called once the test is over.
    GraphViewHooks* previous = GraphViewHooks::Install(&log);
    ScriptedUi ui;
    FailureView view;
    view.Fail(DrawFailure::PlotLoop);
    view.Fail(DrawFailure::PlotLoop);
    view.Fail(DrawFailure::PlotSetup);
    view.Fail(DrawFailure::TextFields);
    view.Fail(DrawFailure::TextFields);
    // Five reports give three lines because each kind of failure is remembered on its own; a first
    // PlotSetup is still logged after a PlotLoop.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], std::string("Problem in main loop of Draw Plots.  Please notify ") +
                                kGraphSupportAddress);
    // A search that may only match at position 0 tests how the line begins, so the address at its
    // end is left out here.
    EXPECT_EQ(log.lines[1].rfind("Problem at beginning of Draw Plots.  Please notify ", 0), 0u);
    EXPECT_EQ(log.lines[2].rfind(
                  "Problem in main loop of CGraphView::DrawTextFields.  Please notify ", 0),
              0u);
    // What was already reported is kept in the view, so a new view logs the same failure again and
    // the count goes from 3 to 4.
    FailureView other;
    other.Fail(DrawFailure::PlotLoop);
    EXPECT_EQ(log.lines.size(), 4u);
    // No box is raised from painting.
    EXPECT_TRUE(ui.Texts().empty());
    GraphViewHooks::Install(previous);
}

TEST(GraphViewDraw, LongTracesKeepTheirColumnsExtremes) {
    // 20000 noisy points into about 500 columns: drawn merged, every column
    // keeps its span and the lines between columns stay where they were;
    // again with gaps and missing values here and there inside columns, and
    // with every third point taken.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {997, 1}, {997, 3}};
    for (const auto& [every, compress] : cases) {
        SCOPED_TRACE(testing::Message() << every << " " << compress);
        const int breakEvery = every;  // clang 14 lambdas cannot capture a structured binding
        // A fixed seed gives the same noise on every run, and the unsigned product wraps by
        // definition, so it does so on every platform.
        uint32_t seed = 7;
        int row = 0;
        auto noise = [&](const std::string&, double t) {
            seed = seed * 1103515245u + 12345u;
            ++row;
            // The seed has moved on before this return, so the rows between the breaks keep the
            // noise they have without breaks. Multiples of 997 are odd and even in turn: row 997
            // gives -99999, row 1994 gives -999.
            if (breakEvery > 0 && row % breakEvery == 0) return row % 2 == 0 ? -999.0 : -99999.0;
            return std::sin(t * 0.001) + ((seed >> 16) & 0x7fff) / 32768.0 - 0.5;
        };
        auto r = MakeResult(1, Times(20000), {"v(a)"}, noise);
        GraphFixture g(r.Get(), {"v(a)"});
        g.doc.m_xCompress = compress;
        g.view.OnInitialUpdate();
        // Merging is on in a new view, so this paint comes before SetDecimation(false). The data
        // and ranges are the same for both paints. With about 40 samples a column there is much to
        // merge; with every third taken, only about 13.
        const auto merged = Segments(g.window.Paint());
        g.view.SetDecimation(false);
        const auto each = Segments(g.window.Paint());
        // Fewer points a column when every third is taken: fewer merged.
        EXPECT_LT(merged.size(), each.size() / (compress == 1 ? 10 : 4));
        // Per column, the rows the point-by-point drawing covers (a line leaves
        // out its last pixel) equal the merged drawing's.
        auto rows = [](const std::vector<std::array<int, 4>>& segs) {
            std::map<int, std::set<int>> cover;
            for (const auto& s : segs) {
                if (s[0] != s[2]) continue;
                const int step = s[3] > s[1] ? 1 : -1;
                // Walks from the start towards the end and leaves out the end row: 5 to 8 covers
                // 5, 6 and 7, while 8 to 5 covers 8, 7 and 6. A segment of no length covers
                // nothing.
                for (int y = s[1]; y != s[3]; y += step) cover[s[0]].insert(y);
            }
            return cover;
        };
        // The lines between columns are compared by their exact ends, because merging may reorder
        // or drop strokes inside a column but must leave a column at the same row.
        auto slanted = [](const std::vector<std::array<int, 4>>& segs) {
            std::set<std::array<int, 4>> out;
            for (const auto& s : segs)
                if (s[0] != s[2]) out.insert(s);
            return out;
        };
        EXPECT_EQ(rows(merged), rows(each));
        EXPECT_EQ(slanted(merged), slanted(each));
    }
}

TEST(GraphViewDraw, HistogramBarsSideBySide) {
    // Both plots put ten of the 40 values in each bin: t modulo 4 runs 0, 1, 2, 3 and 3t modulo 4
    // runs 0, 3, 2, 1.
    auto r = MakeResult(1, Times(40), {"v(a)", "v(b)"}, [](const std::string& n, double t) {
        return n == "v(a)" ? std::fmod(t, 4.0) : std::fmod(t * 3, 4.0);
    });
    GraphFixture g(r.Get(), {"v(a)", "v(b)"});
    TSignal* index = g.doc.GetIndexSignal();
    // Four bins from 0 to 4: the index holds the bin edges, each plot its
    // counts.
    for (const char* name : {"v(a)", "v(b)"}) MakeHistogram(*g.Plot(name), index, 4, 0, 4);
    // Comes after the plots, because MakeHistogram is handed the same index, which would otherwise
    // already hold bin edges instead of the samples' times.
    MakeHistogramIndex(*index, 4, 0, 4);
    index->SetIndexValuesMode(true);
    g.doc.m_histogram = 1;
    g.doc.m_showPlotMarks = 0;
    g.view.OnInitialUpdate();
    RecordingDrawContext& dc = g.window.Paint();
    std::vector<CRect> bars;
    for (const DrawRecord& rec : AboveLegend(dc, g.view))
        if (rec.op == DrawOp::Rectangle) bars.push_back(rec.rect);
    ASSERT_EQ(bars.size(), 8u);
    for (int k = 0; k < 4; ++k) {
        const int x0 = g.view.XToPixel(index->GetValue(k), 0);
        // The last bin reads edge 4, so four bins need five index values.
        const int x1 = g.view.XToPixel(index->GetValue(k + 1), 0);
        EXPECT_EQ(bars[k].left, x0) << k;
        EXPECT_EQ(bars[k].right, x0 + (x1 - x0) / 2 - 1) << k;
        EXPECT_EQ(bars[4 + k].left, x0 + (x1 - x0) / 2) << k;
        EXPECT_EQ(bars[4 + k].right, x1 - 1) << k;
        EXPECT_EQ(bars[k].top, g.view.YToPixel(-1, 10, 0)) << k;  // ten values a bin
    }
}

// A line to a sample far off the window keeps its slope: on the screen it is
// cut at the pixel limit, on paper and in the picture at the plot area, and
// what is drawn lies on the line between the two samples' positions. Before,
// the far end stood clamped at column 9999 with its own row, so the line
// crossed the window on another slope.
TEST(GraphViewDraw, ALineToASampleFarOffKeepsItsSlope) {
    // v(a) = t up to t = 3, then 4 at t = 1003: the last segment rises by a
    // thousandth a unit.
    auto r = MakeResult(1, {0, 1, 2, 3, 1003}, {"v(a)"},
                        [](const std::string&, double t) { return t <= 3 ? t : 4.0; });
    GraphFixture g(r.Get(), {"v(a)"});
    TSignal* plot = g.Plot("v(a)");
    for (const int mode : {kOutputScreen, kOutputPrinter, kOutputPicture}) {
        SCOPED_TRACE(mode);
        // X from 2.5 to 3.5, Y from 2.99 to 3.01: the sample at t = 1003
        // lies half a million columns right of the window.
        g.view.m_xLeft = 2.5;
        g.view.m_xRight = 3.5;
        g.view.m_yTop = 3.01;
        g.view.m_yBottom = 2.99;
        // The plot's own range is set equal to the view's, so the curve and the map used for
        // checking share one scale.
        plot->SetAxisRange(3.01, 2.99);
        const CRect area = g.view.GetPlotAreaRect(mode);
        const XPixelMap xMap = g.view.MakeXMap(mode);
        const YPixelMap yMap = g.view.MakeYMap(-1, mode, true, &area);
        // Positions are kept as fractions and, unlike whole pixels, are not limited, so the two
        // samples give the true line to measure against.
        const double x0 = xMap.Position(3), y0 = yMap.Position(3);
        const double x1 = xMap.Position(1003), y1 = yMap.Position(4);
        // Makes sure the far sample really lies far off. With a limited position the reference
        // line itself would have the wrong slope.
        ASSERT_GT(x1, 1e5);
        RecordingDrawContext dc(CSize(600, 400));
        g.view.DrawPlot(dc, mode, plot, area.left, area.top, area.right, area.bottom);
        int found = 0;
        for (const auto& s : Segments(dc)) {
            // Leaves out the segments between earlier samples, which end at t = 3 at the latest.
            // The position is cut to a whole pixel first, as the drawn ends are.
            if (std::max(s[0], s[2]) <= static_cast<int>(x0)) continue;
            ++found;
            // A segment is stored as x, y, x, y, so 0 and 2 are where its two ends begin.
            for (const int end : {0, 2}) {
                const double x = s[end], y = s[end + 1];
                // Its distance from the line, in pixels, within the
                // truncation of its ends.
                const double off = std::fabs((y1 - y0) * (x - x0) - (x1 - x0) * (y - y0)) /
                                   std::hypot(x1 - x0, y1 - y0);
                EXPECT_LT(off, 2.0) << x << ", " << y;
            }
            // On the screen the line may run on past the plot area up to the pixel limit, so this
            // bound holds for the other two modes only.
            if (mode != kOutputScreen) EXPECT_LE(std::max(s[0], s[2]), area.right);
        }
        // Exactly one segment goes right from t = 3. Without this count the loop would also pass
        // if the line had been dropped altogether.
        EXPECT_EQ(found, 1);
    }
}
