// The plot area's layout, the conversions between data values and pixels
// and the ranges they use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GraphViewTesting.h"
#include "results/Signal.h"

namespace {

// The value depends on the signal's name: v(a) follows the time and every other name gives twice
// the time, so v(b) and v(c) carry equal data.
double Linear(const std::string& name, double t) { return name == "v(a)" ? t : 2 * t; }

// Each time is a product, not a running sum, so rounding does not build up: 11 points at 0.1 end
// on exactly 1.0.
std::vector<double> MappingTimes(int n, double dt = 1.0) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

}  // namespace

TEST(GraphViewLayout, PlotAreaFromTheClientArea) {
    auto r = MakeResult(1, MappingTimes(11), {"v(a)"}, Linear);
    GraphFixture g(r.Get(), {"v(a)"});
    // 600 x 400 client: the right margin 20, a 30-pixel title band, one
    // column of Y scale, one legend row of 10 pixels plus 5.
    EXPECT_EQ(g.view.GetPlotAreaRect(0), CRect(70, 30, 580, 385));
    EXPECT_EQ(g.view.m_legendHeight, 15);
    // A title lowers the top edge by 20 pixels, from 30 to 50. An X axis label without a title
    // takes the same 20, as the next lines check.
    g.doc.m_graphTitle = "Title";
    EXPECT_EQ(g.view.GetPlotAreaRect(0).top, 50);
    g.doc.m_graphTitle.clear();
    g.doc.m_xAxisLabel = "Time";
    EXPECT_EQ(g.view.GetPlotAreaRect(0).top, 50);
    EXPECT_EQ(g.view.m_topMargin, 50);
    // The scale applies in mode 1, where every edge doubles: 70, 50, 580, 385 become 140, 100,
    // 1160, 770. Mode 2 ignores it and keeps the unscaled rectangle.
    g.view.m_printScale = 2.0;
    EXPECT_EQ(g.view.GetPlotAreaRect(1), CRect(140, 100, 1160, 770));
    EXPECT_EQ(g.view.GetPlotAreaRect(2), CRect(70, 50, 580, 385));
}

TEST(GraphViewLayout, SeparateAxesAndTheMarkedPlot) {
    auto r = MakeResult(1, MappingTimes(11), {"v(a)", "v(b)", "v(c)"}, Linear);
    GraphFixture g(r.Get(), {"v(a)", "v(b)", "v(c)"});
    // Each of the three shown plots gets its own 70-pixel scale column, so the left edge moves to
    // 3 * 70 = 210.
    g.doc.m_separateYAxes = 1;
    EXPECT_EQ(g.view.GetPlotAreaRect(0).left, 210);
    // The marked plot's column moves to the right side: two columns stay on the left (140) and the
    // right edge gives up 70, from 580 to 510.
    g.Plot("v(b)")->SetSinglePlot(1);
    const CRect area = g.view.GetPlotAreaRect(0);
    EXPECT_EQ(area.left, 140);
    EXPECT_EQ(area.right, 510);
    // Vertical text halves a column to 35 pixels, so the two left columns need 70.
    g.doc.m_verticalYText = 1;
    EXPECT_EQ(g.view.GetPlotAreaRect(0).left, 70);
}

TEST(GraphViewLayout, LegendRows) {
    struct Case {
        int plots, cellWidth, clientWidth, rows;
    };
    // Integer division gives the entries per row, 600 / 120 = 5. A cell of 700 would give 0, so
    // one entry a row is the floor, and (4 + 2) / 1 + 1 = 7 rows make a legend of 75 pixels.
    const Case cases[] = {
        {4, 120, 600, 2},  // five entries a row: (4 + 2) / 5 + 1
        {1, 120, 600, 1},
        {4, 700, 600, 7},  // narrower than one entry: one a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plots);
        std::vector<std::string> names;
        for (int i = 0; i < c.plots; ++i) names.push_back("v(n" + std::to_string(i) + ")");
        auto r = MakeResult(1, MappingTimes(5), names, Linear);
        GraphFixture g(r.Get(), names, CRect(0, 0, c.clientWidth, 400));
        g.view.m_legendCellWidth = c.cellWidth;
        // Called for its side effect: the layout stores m_legendHeight, which holds the old value
        // until the next call.
        g.view.GetPlotAreaRect(0);
        EXPECT_EQ(g.view.m_legendHeight, c.rows * 10 + 5);
        g.view.m_showLegend = 0;
        EXPECT_EQ(g.view.GetPlotAreaRect(0).bottom, 400);
        EXPECT_EQ(g.view.m_legendHeight, 0);
    }
}

TEST(GraphViewLayout, TheLayoutKeepsTheRectangleOfTheLastResize) {
    GraphFixture g(nullptr, {});
    // The layout works from the size passed to OnSize, not from the window's current client area:
    // 300 - 20 = 280 even after the window reports 900.
    g.view.OnSize(300, 200);
    g.window.client = CRect(0, 0, 900, 900);
    EXPECT_EQ(g.view.GetPlotAreaRect(0).right, 280);
}

TEST(GraphViewMapping, XToPixelCases) {
    // Without a result or plots the layout still reserves one legend row, so the 600 x 400 client
    // gives the same area as with one plot.
    GraphFixture g(nullptr, {});
    g.view.m_xLeft = 0;
    g.view.m_xRight = 510;
    // Plot area from 70 to 580: a value's column is the value plus 70.
    struct Case {
        double x;
        int pixel;
    };
    // The fraction is cut off, so 255.5 + 70 gives 325. Columns are clamped to 9999 either way,
    // infinities included, and NaN gives 0 because converting it to an integer has no defined
    // result.
    const Case cases[] = {
        {0, 70},
        {510, 580},
        {255.5, 325},
        {24930, 9999},
        {-20070, -9999},
        {9929.7, 9999},
        {-10069.5, -9999},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 9999},
        {-std::numeric_limits<double>::infinity(), -9999},
    };
    for (const Case& c : cases) EXPECT_EQ(g.view.XToPixel(c.x, 0), c.pixel) << c.x;
    // A range of zero width puts the value on the left edge instead of dividing by zero.
    g.view.m_xLeft = g.view.m_xRight = 5;
    EXPECT_EQ(g.view.XToPixel(5, 0), 70);
}

TEST(GraphViewMapping, LogXWithAZeroBound) {
    GraphFixture g(nullptr, {});
    g.doc.m_logX = 1;
    // Zero has no logarithm, so with this left bound every value gives column 0, which lies
    // outside the plot area.
    g.view.m_xLeft = 0;
    g.view.m_xRight = 1000;
    for (double x : {1.0, 10.0, 500.0}) EXPECT_EQ(g.view.XToPixel(x, 0), 0);
    // With both bounds at zero the inverse still answers, running over the one decade from 10 to
    // 100 across the area.
    g.view.m_xRight = 0;
    EXPECT_DOUBLE_EQ(g.view.PixelToX(70, 0), 10.0);
    EXPECT_DOUBLE_EQ(g.view.PixelToX(580, 0), 100.0);
    // Three decades share 510 columns, 170 each, so 10 lies one decade in, at 240.
    g.view.m_xLeft = 1;
    g.view.m_xRight = 1000;
    EXPECT_EQ(g.view.XToPixel(10, 0), 70 + 170);
    EXPECT_NEAR(g.view.PixelToX(240, 0), 10.0, 1e-9);
}

TEST(GraphViewMapping, YToPixelCases) {
    GraphFixture g(nullptr, {});
    // The plot index -1 selects the view's common scale. With 355 units over 355 rows a value's
    // row is 385 minus the value.
    g.view.m_yTop = 355;
    g.view.m_yBottom = 0;
    // Plot area rows 30 to 385.
    EXPECT_EQ(g.view.YToPixel(-1, 0, 0), 385);
    EXPECT_EQ(g.view.YToPixel(-1, 355, 0), 30);
    // Rows are clamped at 2 to the power 30, far wider than the 9999 used for columns.
    EXPECT_EQ(g.view.YToPixel(-1, 1e300, 0), -1073741824);
    EXPECT_EQ(g.view.YToPixel(-1, -1e300, 0), 1073741824);
    EXPECT_EQ(g.view.YToPixel(-1, std::numeric_limits<double>::quiet_NaN(), 0), 0);
    // The rectangle passed in replaces the plot area, so the top value lands on its top row, 100.
    const CRect band(0, 100, 10, 200);
    EXPECT_EQ(g.view.YToPixel(-1, 355, 0, true, &band), 100);
    // A flat range puts any value on the middle row: (30 + 385) / 2 = 207 in integers.
    g.view.m_yTop = g.view.m_yBottom = 7;
    EXPECT_EQ(g.view.YToPixel(-1, 123, 0), 207);
    // A log axis with a non-positive bound falls back on the data extremes,
    // mapped linearly with 10% room.
    g.doc.m_logY = 1;
    // The minimum 10 less 10% is 9, so 9 lands on the bottom row. The conversion also changes the
    // view: it stores the data maximum in m_yTop.
    g.view.m_yTop = 0;
    g.view.m_yBottom = 0;
    g.view.m_yDataMax = 100;
    g.view.m_yDataMin = 10;
    EXPECT_EQ(g.view.YToPixel(-1, 9, 0), 385);
    EXPECT_EQ(g.view.m_yTop, 100);
    // With a negative data minimum the fallback has no positive bound either, and the row is 0.
    // The bottom is set to zero again so that the fallback is tried once more.
    g.view.m_yDataMin = -1;
    g.view.m_yBottom = 0;
    EXPECT_EQ(g.view.YToPixel(-1, 50, 0), 0);
}

TEST(GraphViewMapping, PixelToYAndBack) {
    GraphFixture g(nullptr, {});
    g.view.m_yTop = 355;
    g.view.m_yBottom = 0;
    EXPECT_DOUBLE_EQ(g.view.PixelToY(-1, 385, 0), 0);
    EXPECT_DOUBLE_EQ(g.view.PixelToY(-1, 30, 0), 355);
    // PixelToCommonY reads the common scale whatever this flag says, and the flag must hold its
    // old value afterwards.
    g.doc.m_scaleAgainstYAxis = 0;
    EXPECT_DOUBLE_EQ(g.view.PixelToCommonY(-1, 30, 0), 355);
    EXPECT_EQ(g.doc.m_scaleAgainstYAxis, 0);
    g.doc.m_logY = 1;
    g.view.m_yTop = 1000;
    g.view.m_yBottom = 1;
    // The integer division makes a decade 118 rows instead of 118.33, so the value read is about
    // 9.94; the tolerance of 0.1 covers that.
    EXPECT_NEAR(g.view.PixelToY(-1, 385 - 355 / 3, 0), 10.0, 0.1);
}

TEST(GraphViewMapping, PixelToIndexFindsTheNearestPoint) {
    GraphFixture g(nullptr, {});
    g.view.m_xLeft = 0;
    g.view.m_xRight = 510;
    // One unit is one column here, so a pixel of 70 + v points at the value v. Falling values are
    // searched too, and a pixel beyond their end gives the end point, index 0.
    TSignal down("d", "");
    for (double v : {500.0, 400.0, 300.0, 200.0, 100.0}) down.AppendValue(v);
    EXPECT_EQ(g.view.PixelToIndex(70 + 310, 0, &down), 2);
    EXPECT_EQ(g.view.PixelToIndex(70 + 360, 0, &down), 1);  // a tie goes to the lower index
    EXPECT_EQ(g.view.PixelToIndex(70 + 600, 0, &down), 0);
    // Values that turn back have no end to fall back on: outside their extremes the answer is -1.
    // At 250 the points 300 and 200 are equally near, and the lower index wins.
    TSignal zigzag("z", "");
    for (double v : {100.0, 300.0, 200.0, 400.0}) zigzag.AppendValue(v);
    EXPECT_EQ(g.view.PixelToIndex(70 + 250, 0, &zigzag), 1);
    EXPECT_EQ(g.view.PixelToIndex(70 + 50, 0, &zigzag), -1);
    EXPECT_EQ(g.view.PixelToIndex(70 + 500, 0, &zigzag), -1);
    TSignal empty("e", "");
    EXPECT_EQ(g.view.PixelToIndex(100, 0, &empty), -1);
    EXPECT_EQ(g.view.PixelToIndex(100, 0, nullptr), -1);
}

// Zoomed in far between two samples, the one outside the span lies tens of
// thousands of columns off the window, beyond the clamp that drawing uses:
// the readout at a column is still the value under it (within a column's
// width), inside the span, and the plot's value there on the line between
// the samples, on a linear and a log X axis.
TEST(GraphViewMapping, AReadoutBetweenSamplesFarOffTheWindowIsUnderThePointer) {
    struct Case {
        const char* name;
        bool logX;
        double left, right;
    };
    // On the first axis a unit is 51 columns wide, so the sample at 1 lies 989 * 51 = 50439
    // columns left of the area, where a clamped column would bend the line.
    const Case cases[] = {
        {"linear, the sample before far left", false, 990, 1000},
        {"linear, both samples far out", false, 500, 510},
        {"log, the sample before far left", true, 990, 1000},
        {"log, both samples far out", true, 500, 501},
    };
    // Two samples, 1 and 1000; v(a) = 2 * x.
    auto r = MakeResult(1, {1, 1000}, {"v(a)"}, [](const std::string&, double t) { return 2 * t; });
    GraphFixture g(r.Get(), {"v(a)"});
    TSignal* index = g.doc.GetIndexSignal();
    TSignal* plot = g.Plot("v(a)");
    ASSERT_NE(index, nullptr);
    ASSERT_NE(plot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.doc.m_logX = c.logX ? 1 : 0;
        g.view.m_xLeft = c.left;
        g.view.m_xRight = c.right;
        const CRect area = g.view.GetPlotAreaRect(0);
        for (const int column : {area.left + 1, (area.left + area.right) / 2, area.right - 1}) {
            SCOPED_TRACE(column);
            const double under = g.view.PixelToX(column, 0);
            // The width of a column in data units varies along a log axis, so the tolerance is
            // measured afresh at each column.
            const double width = std::fabs(g.view.PixelToX(column + 1, 0) - under);
            double x = 0, y = 0;
            ASSERT_TRUE(g.view.InterpolateAtPixel(plot, column, x, y));
            EXPECT_NEAR(x, under, width);
            EXPECT_GE(x, c.left);
            EXPECT_LE(x, c.right);
            // On the straight line between the samples on the axis drawn.
            const double f = c.logX ? std::log10(x) / 3 : (x - 1) / 999;
            EXPECT_NEAR(y, 2 + 1998 * f, 1e-9 * 2000);
            EXPECT_NEAR(g.view.XToPixel(x, 0), column, 1) << "the crosshair drawn elsewhere";
            double live = 0;
            // The live variant is given the index signal and must find exactly the same x, so both
            // readouts agree without a tolerance.
            ASSERT_TRUE(g.view.InterpolateAtPixelLive(index, column, live, y));
            EXPECT_EQ(live, x);
        }
    }
}

TEST(GraphViewMapping, FittedAndDisplayRanges) {
    auto flat =
        MakeResult(1, MappingTimes(5), {"v(a)"}, [](const std::string&, double) { return 3.0; });
    GraphFixture g(flat.Get(), {"v(a)"});
    // The extremes come first because the fit is built from them. Flat data at 3 is opened by one
    // unit each way, which avoids a range of zero height.
    g.view.ComputeDataExtremes();
    g.view.ComputeYFitRange();
    EXPECT_DOUBLE_EQ(g.view.m_yTop, 4);
    EXPECT_DOUBLE_EQ(g.view.m_yBottom, 2);

    // The values run from 1 to 10000, and a log fit adds one whole decade at each end.
    auto decades = MakeResult(1, {1, 2, 3, 4, 5}, {"v(a)"},
                              [](const std::string&, double t) { return std::pow(10.0, t - 1); });
    GraphFixture lg(decades.Get(), {"v(a)"});
    lg.doc.m_logY = 1;
    lg.view.ComputeDataExtremes();
    lg.view.ComputeYFitRange();
    EXPECT_NEAR(lg.view.m_yTop, 100000, 1e-6);
    EXPECT_NEAR(lg.view.m_yBottom, 0.1, 1e-12);
}

TEST(GraphViewMapping, ZoomDepthPullsTheFittedRangeIn) {
    auto r = MakeResult(1, MappingTimes(11, 0.1), {"v(a)"}, Linear);
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.ComputeDataExtremes();
    // The visible span is 0.000025, so the fitted range reaches 0.2 beyond each edge, about 0.3 to
    // 0.7, and stays inside the data's 0 to 1.
    const double span = 1.0 / 40000;
    g.view.m_yTop = 0.5 + span / 2;
    g.view.m_yBottom = 0.5 - span / 2;
    g.view.ComputeYAxisRange();
    EXPECT_NEAR(g.view.m_yFitTop, g.view.m_yTop + 8000 * span, 1e-12);
    EXPECT_NEAR(g.view.m_yFitBottom, g.view.m_yBottom - 8000 * span, 1e-12);
}

TEST(GraphViewMapping, CustomLimitsSetTheDisplayRange) {
    auto r = MakeResult(1, MappingTimes(11), {"v(a)"}, Linear);
    GraphFixture g(r.Get(), {"v(a)"});
    // With automatic limits off, the entered limits are taken as they are, with no added room,
    // although the data runs from 0 to 10.
    g.doc.m_autoAxisLimits = 0;
    g.doc.m_yMax.SetReal(5);
    g.doc.m_yMin.SetReal(-5);
    g.view.ComputeYAxisRange();
    EXPECT_EQ(g.view.m_yTop, 5);
    EXPECT_EQ(g.view.m_yBottom, -5);
}

TEST(GraphViewMapping, PlotBands) {
    auto r = MakeResult(1, MappingTimes(5), {"v(a)", "v(b)[1]", "v(c)"}, Linear);
    GraphFixture g(r.Get(), {"v(a)", "v(b)[1]", "v(c)"});
    g.Plot("v(c)")->SetShown(0);
    // Counting also assigns the band numbers, so it has to run before they are read. A hidden plot
    // gets -1.
    EXPECT_EQ(g.view.NumberPlotBands(), 2);
    EXPECT_EQ(g.view.PlotState(g.Plot("v(b)[1]")).band, 1);
    EXPECT_EQ(g.view.PlotState(g.Plot("v(c)")).band, -1);
    // Grouping leaves v(a), whose name has no bracketed index, without a band, though it still
    // counts as shown.
    g.doc.m_groupFamilies = 1;
    EXPECT_EQ(g.view.NumberPlotBands(), 1);
    EXPECT_EQ(g.view.CountShownPlots(), 2);
    EXPECT_EQ(g.view.PlotState(g.Plot("v(a)")).band, -1);
}

TEST(GraphViewMapping, VisibleRanges) {
    GraphFixture g(nullptr, {});
    g.view.m_xLeft = 1;
    g.view.m_xRight = 3;
    g.view.m_yTop = 10;
    g.view.m_yBottom = -10;
    double a = 0, b = 0;
    g.view.GetVisibleXRange(a, b);
    EXPECT_DOUBLE_EQ(a, 1);
    EXPECT_DOUBLE_EQ(b, 3);
    // The Y range comes back top first, so the larger value is in the first argument, unlike the X
    // range, which starts at the left.
    g.view.GetVisibleYRange(a, b);
    EXPECT_DOUBLE_EQ(a, 10);
    EXPECT_DOUBLE_EQ(b, -10);
    g.doc.m_logY = 1;
    // A log scale cannot hold a bottom of zero, so it is raised to 1e-10.
    g.view.SetYRange(100, 0, 100, 1);
    EXPECT_EQ(g.view.m_yBottom, 1e-10);
    g.doc.m_logY = 0;
    g.view.m_yFitTop = 10;
    g.view.m_yFitBottom = -10;
    // Showing 10 of the 20 fitted units is a zoom of 2, and a range centred in the fit leaves the
    // scroll position at 0.
    g.view.SetYRange(5, -5, 10, -10);
    EXPECT_DOUBLE_EQ(g.view.m_zoom.m_yZoom, 2.0);
    EXPECT_EQ(g.view.m_zoom.m_yScrollPos, 0);
}
