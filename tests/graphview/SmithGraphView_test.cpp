/*
 * Checks the Smith chart by painting into a recording draw context and comparing the recorded
 * arcs, lines and texts with positions worked out from the view's own geometry and mapping. Plots
 * hold reflection values s, and the chart's grid and readouts turn them into impedance (1 + s) /
 * (1 - s) or its inverse. Most pixel checks need a painting first, since that sets character size,
 * margins and radius. Further groups cover printing, the legend, the dragged cursor, the settings
 * dialog and the menus, with dialogs answered by scoped handlers and message boxes by a scripted
 * user interface.
 */
#include "graphview/SmithGraphView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "ChartTesting.h"
#include "graphview/GraphViewHooks.h"
#include "graphview/SmithValues.h"

namespace {

using SmithViewFixture = ChartFixture<CSmithGraphView>;

// The points are chosen for simple impedances: s = 0.5 is z = 3, 0.2 + 0.4j is 1 + j, j lies on
// the rim and is z = j, and -0.5 is 1/3.
const Points kArc = {{0.5, 0.0}, {0.2, 0.4}, {0.0, 1.0}, {-0.5, 0.0}};

// Keeps the drawing order, which the mirror test relies on to pair arcs, and returns copies, so
// the result does not depend on the context's later records.
std::vector<DrawRecord> Ops(const RecordingDrawContext& dc, DrawOp op) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == op) out.push_back(r);
    return out;
}

// ---- geometry and mapping ----

TEST(SmithGraphView, ChartMapsUnitValuesToTheSquaresEdgesAndCentre) {
    SmithViewFixture f({{"s11", kArc}}, {0, 0, 700, 400});
    f.Paint();
    const CRect p = f.view.GetPlotAreaRect(0);
    EXPECT_EQ(p.Width(), p.Height());
    EXPECT_EQ(p.left, 5 * f.view.m_charSize[0]);
    int cx = 0, cy = 0, r = 0;
    // Geometry gives cy as a height above the bottom of the plot area, not as a window row. The
    // centre's row is therefore p.bottom - cy, and the later tests convert it the same way.
    f.Geometry(cx, cy, r);
    EXPECT_EQ(cx, p.left + p.Width() / 2);
    EXPECT_EQ(cy, p.Height() / 2);
    EXPECT_EQ(r, p.Width() / 2);
    EXPECT_EQ(f.view.XToPixel(1.0, 0), f.view.GetXMaxPixel(0));
    EXPECT_EQ(f.view.GetXMaxPixel(0), p.right);
    EXPECT_EQ(f.view.XToPixel(0.0, 0), cx);
    EXPECT_EQ(f.view.ImagToPixel(0.0, 0), p.bottom - cy);
    EXPECT_EQ(f.view.ImagToPixel(-1.0, 0), f.view.GetYMinPixel(0, 0));
    EXPECT_EQ(f.view.GetYMinPixel(0, 0), p.bottom);
    // Far values are held to the drawing range.
    EXPECT_EQ(f.view.XToPixel(1e9, 0), 9999);
    EXPECT_EQ(f.view.ImagToPixel(1e9, 0), p.top - 9999);
}

// A title adds one text line and 5 pixels to the band. With a character height of 16 the margin
// goes from 26 to 47.
TEST(SmithGraphView, TitleBandGrowsWithATitle) {
    SmithViewFixture f({{"s11", kArc}});
    f.Paint();
    const int h = f.view.m_charSize[1];
    EXPECT_EQ(f.view.m_topMargin, h + 10);
    f.doc.m_graphTitle = "Input match";
    f.Paint();
    EXPECT_EQ(f.view.m_topMargin, 2 * h + 15);
}

TEST(SmithGraphView, ZoomedWindowIsPutBackByTheNextDrawing) {
    SmithViewFixture f({{"s11", kArc}});
    f.Paint();
    const int right = f.view.GetXMaxPixel(0);
    // The range is spoiled on all four sides and in different ways, so a reset that missed one of
    // them would show. Painting must bring back -1 to 1, and with it the same right edge.
    f.view.m_chartXMin = -3;
    f.view.m_chartXMax = 0.5;
    f.view.m_chartYMin = -0.2;
    f.view.m_chartYMax = 7;
    f.Paint();
    EXPECT_EQ(f.view.m_chartXMin, -1.0);
    EXPECT_EQ(f.view.m_chartXMax, 1.0);
    EXPECT_EQ(f.view.m_chartYMin, -1.0);
    EXPECT_EQ(f.view.m_chartYMax, 1.0);
    EXPECT_EQ(f.view.GetXMaxPixel(0), right);
}

TEST(SmithGraphView, RowsMapUnzoomedWithScaleAgainstYAxisOff) {
    SmithViewFixture f({{"s11", kArc}});
    f.Paint();
    const int row = f.view.ImagToPixel(0.5, 0);
    // With this switch off the row mapping must ignore the vertical zoom, so the row taken before
    // the zoom was changed still holds.
    f.doc.m_scaleAgainstYAxis = 0;
    f.view.m_zoom.m_yZoom = 0.999;
    EXPECT_EQ(f.view.ImagToPixel(0.5, 0), row);
}

TEST(SmithGraphView, NetworkResultWithoutFrequenciesDrawsNothing) {
    SmithViewFixture f({{"s11", kArc}});
    // A last frequency index of -1 means the result holds no frequency yet. The record list must
    // then be empty, without even the message shown for a chart with no active plots.
    f.doc.GetSimulationResult()->m_lastFreqIndex = -1;
    EXPECT_TRUE(f.Paint().Records().empty());
}

TEST(SmithGraphView, OnlyTheIndexShownGivesTheTwoNoPlotsTexts) {
    SmithViewFixture f({{"s11", kArc}});
    f.Plot("s11")->SetShown(0);
    const auto texts = Texts(f.Paint());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], std::make_pair(CPoint(10, 10), std::string("There are no active plots.")));
    EXPECT_EQ(texts[1].first, CPoint(10, 50));
}

// ---- grid ----

TEST(SmithGraphView, GridValuesFollowTheChartRadius) {
    SmithViewFixture f({{"s11", kArc}});
    f.Paint();
    RecordingDrawContext dc;
    // The choice of values depends on label widths, so the axis font is selected before the
    // context is asked to measure.
    dc.SelectFont(f.doc.m_textFonts[kAxisFont]);
    struct Case {
        int radius;
        double first;
    } cases[] = {{200, 0.01}, {250, 0.1}};
    for (const Case& c : cases) {
        const auto values = f.view.SelectGridValues(dc, c.radius);
        ASSERT_FALSE(values.empty()) << c.radius;
        // The first candidate is the smallest value; it is taken when its
        // label fits left of its circle.
        EXPECT_GE(values.front().value, c.first - 1e-12) << c.radius;
        EXPECT_LE(values.front().value, 10 * c.first) << c.radius;
        for (size_t i = 1; i < values.size(); ++i) {
            EXPECT_GT(values[i].value, values[i - 1].value);
            // Neighbouring crossings leave room for the label.
            const int w = dc.GetTextExtent("0").cx * static_cast<int>(values[i].label.size());
            // A resistance circle touches the chart's right edge and has radius R / (1 + value),
            // so two circles cross the axis twice their radius difference apart. At R = 250 the
            // values 1 and 2 have radii 125 and 83.3, which leaves about 83 pixels for the label
            // and its 4 pixels of space.
            EXPECT_GE(2 * (values[i - 1].resistanceRadius - values[i].resistanceRadius), w + 4);
        }
        EXPECT_NEAR(values.front().resistanceRadius, c.radius / (1 + values.front().value), 1e-9);
        // The reactance radius is R / value and grows large for small values: 200 / 0.01 is 20000.
        // The tolerance is therefore relative to the radius, unlike the fixed one for resistance.
        EXPECT_NEAR(values.front().reactanceRadius, c.radius / values.front().value,
                    1e-6 * c.radius / values.front().value);
    }
    // With the same mantissa and exponent a 250-pixel chart's values are
    // ten times a 200-pixel chart's.
    const auto small = f.view.SelectGridValues(dc, 200);
    const auto large = f.view.SelectGridValues(dc, 250);
    EXPECT_LE(small.back().value, 10.0);
    EXPECT_GE(large.front().value, 0.1 - 1e-12);
    // A tiny chart has room for none; a zero one ends too.
    EXPECT_TRUE(f.view.SelectGridValues(dc, 2).empty());
    EXPECT_TRUE(f.view.SelectGridValues(dc, 0).empty());
}

TEST(SmithGraphView, GridLimitsComeFromCoarserValues) {
    SmithViewFixture f({{"s11", kArc}});
    f.Paint();
    RecordingDrawContext dc;
    const auto values = f.view.SelectGridValues(dc, 250);
    const size_t n = values.size();
    ASSERT_GE(n, 4u);
    // The values ascend, so n - 1 is the largest and has no larger neighbour to stop at; its
    // limits are its own radii. The two before it each stop at the reactance radius of the next
    // larger value. The size check above keeps the unsigned n - 3 from wrapping round.
    EXPECT_EQ(values[n - 1].limitX, values[n - 1].reactanceRadius);
    EXPECT_EQ(values[n - 2].limitX, values[n - 1].reactanceRadius);
    EXPECT_EQ(values[n - 3].limitX, values[n - 2].reactanceRadius);
    EXPECT_EQ(values[n - 1].limitR, values[n - 1].resistanceRadius);
}

// The grids are told apart by pen colour, red for impedance and blue for admittance. The four
// cases cover each switch combination, so one switch driving both grids would be noticed.
TEST(SmithGraphView, GridsDrawnByTheirSwitches) {
    struct Case {
        int impedance, admittance;
        bool red, blue;
    } cases[] = {
        {1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}, {0, 0, false, false}};
    for (const Case& c : cases) {
        SmithViewFixture f({{"s11", kArc}});
        f.doc.m_impedanceGrid = c.impedance;
        f.doc.m_admittanceGrid = c.admittance;
        const RecordingDrawContext& dc = f.Paint();
        bool red = false, blue = false;
        for (const DrawRecord& r : Ops(dc, DrawOp::Arc)) {
            red |= r.state.pen.color == RGB(200, 0, 0);
            blue |= r.state.pen.color == RGB(0, 0, 200);
        }
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(blue, c.blue);
        // The outer circle and the real axis are always there.
        int cx = 0, cy = 0, r = 0;
        f.Geometry(cx, cy, r);
        const int row = f.view.GetPlotAreaRect(0).bottom - cy;
        bool circle = false;
        for (const DrawRecord& e : Ops(dc, DrawOp::Ellipse))
            circle |= e.rect == CRect(cx - r, row - r, cx + r, row + r);
        EXPECT_TRUE(circle);
    }
}

TEST(SmithGraphView, AdmittanceGridMirrorsTheImpedanceGrid) {
    SmithViewFixture f({{"s11", kArc}});
    f.doc.m_impedanceGrid = 1;
    f.doc.m_admittanceGrid = 1;
    const RecordingDrawContext& dc = f.Paint();
    int cx = 0, cy = 0, r = 0;
    f.Geometry(cx, cy, r);
    const auto arcs = Ops(dc, DrawOp::Arc);
    ASSERT_FALSE(arcs.empty());
    ASSERT_EQ(arcs.size() % 2, 0u);
    // Arcs come in pairs, an impedance arc followed by its admittance twin, reflected about the
    // centre column. With cx = 250 and R = 200 the r = 1 circle spans 250 to 450 and its twin 50
    // to 250, so left plus the other's right is 500, twice cx. A reflection leaves the rows alone,
    // hence the equal tops.
    for (size_t i = 0; i + 1 < arcs.size(); i += 2) {
        EXPECT_EQ(arcs[i].rect.left + arcs[i + 1].rect.right, 2 * cx);
        EXPECT_EQ(arcs[i].rect.top, arcs[i + 1].rect.top);
    }
}

TEST(SmithGraphView, TinyChartDrawsOnlyTitleCircleAndAxis) {
    SmithViewFixture f({{"s11", kArc}}, {0, 0, 100, 90});
    f.view.m_showLegend = 0;
    f.doc.m_graphTitle = "tiny";
    // This painting is there to measure the characters, since the client width set next is given
    // in character widths. Five characters of margin on each side then leave 6 pixels, a radius of
    // 3.
    f.Paint();
    // A chart square of 6 pixels between the margins.
    f.window.client.right = 10 * f.view.m_charSize[0] + 6;
    const RecordingDrawContext& dc = f.Paint();
    int cx = 0, cy = 0, r = 0;
    f.Geometry(cx, cy, r);
    EXPECT_EQ(r, 3);
    EXPECT_TRUE(Ops(dc, DrawOp::Arc).empty());
    EXPECT_FALSE(Ops(dc, DrawOp::Ellipse).empty());
    bool title = false;
    for (const auto& t : Texts(dc)) title |= t.second == "tiny";
    EXPECT_TRUE(title);
}

TEST(SmithGraphView, ImpedanceOneplusJSitsOnTheDrawnCrossing) {
    SmithViewFixture f({{"s11", kArc}});
    const RecordingDrawContext& dc = f.Paint();
    int cx = 0, cy = 0, R = 0;
    f.Geometry(cx, cy, R);
    const int bottom = f.view.GetPlotAreaRect(0).bottom;
    RecordingDrawContext scratch;
    scratch.SelectFont(f.doc.m_textFonts[kAxisFont]);
    const auto values = f.view.SelectGridValues(scratch, R);
    bool hasOne = false;
    for (const auto& v : values) hasOne |= std::fabs(v.value - 1) < 1e-12;
    // The crossing can be compared only if the chart chose 1 as a grid value at this radius;
    // otherwise there would be no such circle or arc to find.
    ASSERT_TRUE(hasOne);
    // The r = 1 circle and the x = 1 arc as drawn.
    const CRect rCircle(cx, bottom - cy - R / 2, cx + R, bottom - cy + R / 2);
    // For r = 1 the radius is R / (1 + 1), so the circle reaches from the centre to the right
    // edge. For x = 1 the radius is R about a centre R above the right edge of the axis, so its
    // box runs from cx to cx + 2R and from the axis up 2R.
    const CRect xArc(cx, bottom - cy - 2 * R, cx + 2 * R, bottom - cy);
    bool circle = false, arc = false;
    // Edges may differ by one pixel, because the drawing and this test can round half radii
    // differently.
    for (const DrawRecord& a : Ops(dc, DrawOp::Arc)) {
        circle |= std::abs(a.rect.left - rCircle.left) <= 1 &&
                  std::abs(a.rect.right - rCircle.right) <= 1 &&
                  std::abs(a.rect.top - rCircle.top) <= 1;
        arc |= std::abs(a.rect.left - xArc.left) <= 1 && std::abs(a.rect.top - xArc.top) <= 1 &&
               std::abs(a.rect.bottom - xArc.bottom) <= 1;
    }
    EXPECT_TRUE(circle);
    EXPECT_TRUE(arc);
    // z = 1 + j is s = 0.2 + 0.4j: on both curves within a pixel.
    const auto z = SmithToImpedance(0.2, 0.4);
    EXPECT_NEAR(z.real(), 1, 1e-12);
    EXPECT_NEAR(z.imag(), 1, 1e-12);
    const double x = f.view.XToPixel(0.2, 0), y = f.view.ImagToPixel(0.4, 0);
    const double rc = (rCircle.left + rCircle.right) / 2.0,
                 rr = (rCircle.top + rCircle.bottom) / 2.0;
    // With R = 100 the point lies 20 right of and 40 above the centre. From the r = 1 centre (50,
    // 0) that is sqrt(900 + 1600) = 50, and from the x = 1 centre (100, 100) it is sqrt(6400 +
    // 3600) = 100. The 1.5 pixels allow for whole-pixel positions.
    EXPECT_NEAR(std::hypot(x - rc, y - rr), R / 2.0, 1.5);
    EXPECT_NEAR(std::hypot(x - (cx + R), y - (bottom - cy - R)), R, 1.5);
    // s = j lies on the rim.
    const double jx = f.view.XToPixel(0.0, 0), jy = f.view.ImagToPixel(1.0, 0);
    EXPECT_NEAR(std::hypot(jx - cx, jy - (bottom - cy)), R, 1.0);
}

// ---- traces ----

TEST(SmithGraphView, TraceJoinsEveryPointAtItsPixel) {
    SmithViewFixture f({{"s11", kArc}});
    f.doc.m_showPlotMarks = 0;
    const RecordingDrawContext& dc = f.Paint();
    std::vector<std::array<int, 4>> expected;
    // Four points give three lines. The lists are compared whole and in order, so a missing, extra
    // or reversed line fails.
    for (size_t k = 1; k < kArc.size(); ++k)
        expected.push_back(
            {f.view.XToPixel(kArc[k - 1].real(), 0), f.view.ImagToPixel(kArc[k - 1].imag(), 0),
             f.view.XToPixel(kArc[k].real(), 0), f.view.ImagToPixel(kArc[k].imag(), 0)});
    std::vector<std::array<int, 4>> traced;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.state.pen.color == f.Plot("s11")->GetColor())
            traced.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    EXPECT_EQ(traced, expected);
}

TEST(SmithGraphView, CompressAndGapsAndSinglePoints) {
    // The gap stands at point 4, exactly where the second step lands. That line is dropped, and
    // the following step would go to point 7, past the end, so the good values at 5 and 6 are not
    // reached either.
    const double gap = kNoValue;
    SmithViewFixture f(
        {{"s11", {{0.1, 0}, {0.2, 0}, {0.3, 0}, {0.4, 0}, {gap, 0}, {0.6, 0}, {0.7, 0}}},
         {"one", {{0.5, 0.5}}}});
    f.doc.m_showPlotMarks = 0;
    f.doc.m_xCompress = 3;
    const RecordingDrawContext& dc = f.Paint();
    std::vector<std::array<int, 4>> traced;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.state.pen.color == f.Plot("s11")->GetColor())
            traced.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    // Points 0-1 and 1-4 (a gap: not drawn) under step 3: only the first.
    const int row = f.view.ImagToPixel(0, 0);
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0],
              (std::array<int, 4>{f.view.XToPixel(0.1, 0), row, f.view.XToPixel(0.2, 0), row}));
    // The one-point plot: one mark and no line.
    int marks = 0;
    for (const DrawRecord& r : Ops(dc, DrawOp::Ellipse))
        marks += r.state.pen.color == f.Plot("one")->GetColor();
    for (const DrawRecord& r : Ops(dc, DrawOp::Polygon))
        marks += r.state.pen.color == f.Plot("one")->GetColor();
    for (const DrawRecord& r : Ops(dc, DrawOp::Rectangle))
        marks += r.state.pen.color == f.Plot("one")->GetColor();
    EXPECT_GE(marks, 1);
}

// ---- printing ----

TEST(SmithGraphView, PrintLayoutPutsTheLegendUnderTheChart) {
    SmithViewFixture f({{"s11", kArc}, {"s22", kArc}});
    f.Paint();
    RecordingDrawContext dc({600, 500});
    f.view.m_printScale = 1.0;
    f.view.DrawPlots(dc, kOutputPrinter);
    // The expected layout starts from the base class's area, so the call names that class and
    // bypasses the chart's own square version.
    const CRect p = f.view.CGraphView::GetPlotAreaRect(1);
    const int bottom = f.window.client.bottom;
    int side = std::min(bottom - p.top, p.Width());
    // An even side makes half of it a whole number of pixels, so centre and radius need no
    // rounding.
    if (side % 2 != 0) ++side;
    const int perRow = std::max(1, (side + 40) / f.view.m_legendCellWidth);
    // Three entries are laid out, the index and the two plots. The division rounds the row count
    // up: with two to a row (3 - 1) / 2 + 1 = 2 rows, with three to a row 1. At least one entry
    // goes on a row however narrow the page is.
    const int legend = ((3 - 1) / perRow + 1) * f.view.m_legendRowHeight + 5;
    EXPECT_EQ(f.view.m_legendHeight, legend);
    EXPECT_EQ(f.view.m_printLegendRect, CRect(p.left, bottom - legend, p.left + side, bottom));
    EXPECT_EQ(f.view.m_printPlotRect, CRect(p.left, p.top, p.left + side, bottom - legend));
    EXPECT_EQ(f.view.m_printExtent, CRect(0, 0, p.left + side, bottom));
    // The traces stay inside the printed plot rectangle; the names sit in
    // the printed legend.
    const COLORREF trace = f.Plot("s11")->GetColor();
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.state.pen.color == trace)
            for (const CPoint& pt : r.points) {
                // The legend's sample lines are drawn in the plot's pen too.
                if (f.view.m_printLegendRect.PtInRect(pt)) continue;
                EXPECT_GE(pt.x, f.view.m_printPlotRect.left);
                EXPECT_LE(pt.x, f.view.m_printPlotRect.right);
                EXPECT_GE(pt.y, f.view.m_printPlotRect.top);
                EXPECT_LE(pt.y, f.view.m_printPlotRect.bottom);
            }
    bool named = false;
    for (const auto& t : Texts(dc))
        if (t.second == "s22") named = f.view.m_printLegendRect.PtInRect(t.first);
    EXPECT_TRUE(named);
}

// ---- legend and readouts ----

TEST(SmithGraphView, ReadoutFormats) {
    // One value is shown as stored (0), as magnitude and degrees (1), as impedance (2) or as
    // admittance (3). For s = 0.5 the impedance is 1.5 / 0.5 = 3 and the admittance is a third. At
    // s = 1 the impedance divides by zero.
    SmithViewFixture f({{"s11", kArc}});
    const auto g = [&](double v) { return f.doc.FormatNumberG(v, 3, false); };
    struct Case {
        int format;
        double re, im;
        std::string text;
    } cases[] = {
        {0, 0.5, -0.25, g(0.5) + " " + g(-0.25) + "j"},
        {1, 0.0, 1.0, "(" + g(1) + ", " + g(90) + ")"},
        {2, 0.5, 0.0, "(" + g(3) + ", " + g(0) + ")"},
        {3, 0.5, 0.0, "(" + g(1.0 / 3) + ", " + g(0) + ")"},
        // A zero divisor: the calculator's no-value mark, and no box.
        {2, 1.0, 0.0, "(Invalid, Invalid)"},
    };
    for (const Case& c : cases) {
        f.doc.m_legendValueFormat = static_cast<int16_t>(c.format);
        EXPECT_EQ(f.view.ReadoutText(c.re, c.im), c.text) << c.format;
    }
}

TEST(SmithGraphView, LegendNamesAndReadoutCells) {
    SmithViewFixture f({{"s11", kArc}, {"s21smith", kArc}, {"s22", kArc}});
    f.doc.m_legendValueFormat = 2;
    // The legend fills its readout cells when this flag is set, and the cursor values must be in
    // place before painting. Point 0 is s = 0.5.
    f.view.m_hasActivePlot = 1;
    f.view.SetCursorValues(0);
    const auto texts = Texts(f.Paint());
    std::vector<std::string> all;
    for (const auto& t : texts) all.push_back(t.second);
    auto has = [&](const std::string& s) {
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    // The suffix is added to a name unless the name already contains it.
    EXPECT_TRUE(has("s11_smith"));
    EXPECT_TRUE(has("s21smith"));
    EXPECT_TRUE(has("s22_smith"));
    // Readouts for s11 and s22 (z = 3 at s = 0.5), none for the "smith" plot.
    const std::string z =
        "(" + f.doc.FormatNumberG(3, 3, false) + ", " + f.doc.FormatNumberG(0, 3, false) + ")";
    EXPECT_EQ(std::count(all.begin(), all.end(), z), 2);
}

TEST(SmithGraphView, UnarmedCursorLeavesReadoutCellsBlank) {
    SmithViewFixture f({{"s11", kArc}});
    f.view.m_hasActivePlot = 0;
    const RecordingDrawContext& dc = f.Paint();
    // A readout in the default format ends in j, and no name in this legend contains that letter,
    // so its absence means blank cells. The filled rectangles show that the cells were still
    // painted.
    for (const auto& t : Texts(dc)) EXPECT_EQ(t.second.find('j'), std::string::npos) << t.second;
    EXPECT_FALSE(Ops(dc, DrawOp::FillSolidRect).empty());
}

TEST(SmithGraphView, NarrowClientPutsEachEntryOnItsOwnRow) {
    SmithViewFixture f({{"s11", kArc}, {"s22", kArc}}, {0, 0, 200, 600});
    f.Paint();
    const auto cells = f.view.LegendCells(0);
    ASSERT_EQ(cells.size(), 3u);
    // The 200 pixels hold one cell across, so each of the three entries starts at the left edge,
    // one row height below the one before.
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].origin.x, 0);
        if (i > 0) EXPECT_EQ(cells[i].origin.y, cells[i - 1].origin.y + f.view.m_legendRowHeight);
    }
}

TEST(SmithGraphView, LegendClickSelectsThePlot) {
    SmithViewFixture f({{"s11", kArc}, {"s22", kArc}}, {0, 0, 1600, 600});
    f.Paint();
    const auto cells = f.view.LegendCells(0);
    ASSERT_EQ(cells.size(), 3u);
    // Cell 0 belongs to the index, so the plots are cells 1 and 2. The offset puts the click
    // inside the cell rather than on its corner. Choosing the second plot and then the first shows
    // that the selection follows the click both ways.
    f.view.SelectPlotAt(0, cells[2].origin + CPoint(30, 3), f.view.m_legendRect, f.window.client);
    EXPECT_EQ(f.doc.GetActivePlot(), f.Plot("s22"));
    f.view.SelectPlotAt(0, cells[1].origin + CPoint(30, 3), f.view.m_legendRect, f.window.client);
    EXPECT_EQ(f.doc.GetActivePlot(), f.Plot("s11"));
}

// ---- tracking cursor ----

TEST(SmithGraphView, DragMovesTheCursorFromPointToPoint) {
    // Points 1 and 2 coincide: a tie keeps the earlier.
    SmithViewFixture f({{"s11", {{0.5, 0}, {0, 0.5}, {0, 0.5}, {-0.5, 0}}}});
    f.doc.m_showCrosshair = 1;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("s11"));
    struct Case {
        double re, im;
        int index;
    } cases[] = {{0.45, 0.02, 0}, {0.02, 0.4, 1}, {-0.3, -0.1, 3}};
    for (const Case& c : cases) {
        const CPoint at(f.view.XToPixel(c.re, 0), f.view.ImagToPixel(c.im, 0));
        f.view.OnMouseMove(kMouseLeftButton, at);
        // The index value is one more than the point number because the index counts from 1. The
        // second pointer is nearest to the twin points 1 and 2 and must report 2, not 3.
        EXPECT_EQ(f.view.m_cursorIndexValue, c.index + 1.0);
        EXPECT_EQ(f.view.m_feedbackShown, 1);
        // The mark is drawn in the inverting mode.
        bool inverted = false;
        // Drawing in this mode a second time restores the pixels, so the mark can be moved without
        // repainting the chart beneath it.
        for (const DrawRecord& r : f.window.now->Records())
            inverted |= r.IsDrawing() && r.state.rop == RasterOp::Not;
        EXPECT_TRUE(inverted);
    }
    // Without the button nothing moves.
    f.view.OnMouseMove(0, {f.view.XToPixel(0.5, 0), f.view.ImagToPixel(0, 0)});
    EXPECT_EQ(f.view.m_cursorIndexValue, 4.0);
}

TEST(SmithGraphView, TrackingCursorOffMovesOnlyTheReadouts) {
    SmithViewFixture f({{"s11", kArc}});
    f.doc.m_showCrosshair = 0;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("s11"));
    f.view.OnMouseMove(kMouseLeftButton, {f.view.XToPixel(0, 0), f.view.ImagToPixel(1, 0)});
    // With the crosshair off the cursor values still move to the point and the readout texts are
    // redrawn, but nothing is drawn in the inverting mode and no mark is noted as shown.
    EXPECT_EQ(f.view.m_feedbackShown, 0);
    EXPECT_EQ(f.view.m_cursorX[0], 0.0);
    EXPECT_EQ(f.view.m_cursorY[0], 1.0);
    for (const DrawRecord& r : f.window.now->Records())
        EXPECT_FALSE(r.IsDrawing() && r.state.rop == RasterOp::Not);
    EXPECT_FALSE(Texts(*f.window.now).empty());
}

TEST(SmithGraphView, NextMaximumLabelShowsTheImpedance) {
    SmithViewFixture f({{"s11", kArc}});
    // The label takes a reflection value and prints its impedance, so s = 0.5 reads 3 + 0j.
    EXPECT_EQ(f.view.ExtremeLabelText(0.5, 0),
              f.doc.FormatNumberG(3, 3, false) + " + " + f.doc.FormatNumberG(0, 3, false) + "j");
}

TEST(SmithGraphView, AdmittanceAndImpedanceAreInverses) {
    const auto z = SmithToImpedance(0.3, -0.2);
    const auto y = SmithToAdmittance(0.3, -0.2);
    EXPECT_NEAR(std::abs(z * y - 1.0), 0, 1e-12);
    // At s = -1 the admittance (1 - s) / (1 + s) divides by zero, and both parts are then the
    // undefined value.
    EXPECT_EQ(SmithToAdmittance(-1, 0), std::complex<double>(kUndefined, kUndefined));
}

}  // namespace

#include "graphview/ChartSettings.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(SmithGraphViewSettings, OkStoresTheChartSettings) {
    SmithViewFixture f({{"s11", kArc}, {"s22", kArc}});
    f.doc.SetActivePlot(f.Plot("s11"));
    ScriptedUi ui;
    std::vector<std::string> offered;
    ScopedDialogHandler<CSmithSettingsDlg> answer([&](CSmithSettingsDlg& d) {
        offered = d.m_signalNames;
        d.m_admittanceGrid = 1;
        d.m_impedanceGrid = 0;
        d.m_valueFormat = 3;
        d.m_digits = 5;
        d.m_connectingLines = 0;
        d.m_selectedSignal = "s22";
        return DialogResult::Ok;
    });
    f.view.EditSettings();
    // The list the dialog offers includes the index, here named time, ahead of the plots.
    EXPECT_EQ(offered, (std::vector<std::string>{"time", "s11", "s22"}));
    EXPECT_EQ(f.doc.m_admittanceGrid, 1);
    EXPECT_EQ(f.doc.m_impedanceGrid, 0);
    EXPECT_EQ(f.doc.m_legendValueFormat, 3);
    EXPECT_EQ(f.doc.m_digits, 5);
    // This setting belongs to the view, while the others checked here are stored in the document.
    EXPECT_EQ(f.view.m_connectingLines, 0);
    EXPECT_EQ(f.doc.GetActivePlot(), f.Plot("s22"));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(SmithGraphViewSettings, SelectedSignalNamingNoPlotKeepsTheActivePlot) {
    SmithViewFixture f({{"s11", kArc}, {"s22", kArc}});
    f.doc.SetActivePlot(f.Plot("s22"));
    ScriptedUi ui;
    ScopedDialogHandler<CSmithSettingsDlg> answer([&](CSmithSettingsDlg& d) {
        // A name that matches no plot must leave the choice alone; clearing it would lose the
        // user's active plot.
        d.m_selectedSignal = "nothing";
        return DialogResult::Ok;
    });
    f.view.EditSettings();
    EXPECT_EQ(f.doc.GetActivePlot(), f.Plot("s22"));
}

TEST(SmithGraphViewSettings, CancelChangesNothing) {
    SmithViewFixture f({{"s11", kArc}});
    ScriptedUi ui;
    ScopedDialogHandler<CSmithSettingsDlg> answer([&](CSmithSettingsDlg& d) {
        d.m_admittanceGrid = 1;
        d.m_title = "changed";
        return DialogResult::Cancel;
    });
    // Building the fixture may already have marked the document, so the flag is cleared to make
    // the last check depend on the dialog alone.
    f.doc.SetModifiedFlag(false);
    f.view.EditSettings();
    EXPECT_EQ(f.doc.m_admittanceGrid, 0);
    EXPECT_EQ(f.doc.m_graphTitle, "");
    EXPECT_FALSE(f.doc.IsModified());
}

TEST(SmithGraphViewSettings, YesInvertsEachCloseColourOnce) {
    SmithViewFixture f({{"s11", kArc}});
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes);
    // A mid-grey background: a colour inverted twice would be back where
    // it was.
    ScopedDialogHandler<CSmithSettingsDlg> answer([&](CSmithSettingsDlg& d) {
        d.m_backColor = RGB(120, 120, 120);
        d.m_fontColors[kChartLegendFont] = RGB(125, 125, 125);
        d.m_fontColors[kChartMaxMinFont] = RGB(118, 118, 118);
        d.m_impedanceGridColor = RGB(121, 121, 121);
        return DialogResult::Ok;
    });
    f.view.EditSettings();
    // Three colours lie close to the background, yet the question is asked once for all of them.
    // Inverting takes each component from 255: 125 becomes 130, 118 becomes 137 and 121 becomes
    // 134.
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "One or more graph colors are very similar to the background color.  Would you "
              "like the program to automatically invert these colors?");
    EXPECT_EQ(f.doc.m_textColors[kLegendFont], RGB(130, 130, 130));
    EXPECT_EQ(f.doc.m_textColors[kMaxMinFont], RGB(137, 137, 137));
    EXPECT_EQ(f.doc.m_impedanceGridColor, RGB(134, 134, 134));
}

TEST(SmithGraphViewSettings, DigitsOutsideZeroToTenAreRefused) {
    CSmithSettingsDlg d;
    // Both ends of the range are allowed; the next loop tries the nearest values outside it.
    for (int digits : {0, 10}) {
        d.m_digits = digits;
        EXPECT_TRUE(d.DigitsValid());
    }
    for (int digits : {-1, 11}) {
        d.m_digits = digits;
        EXPECT_FALSE(d.DigitsValid());
    }
}

}  // namespace

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "graphview/ChartMenus.h"
#include "graphview/PolarGraphView.h"

namespace {

TEST(ChartMenus, SmithAndPolarMenusListTheirCommands) {
    RegisterChartMenus();
    const MenuResource* smith = Menus::Find(706);
    const MenuResource* polar = Menus::Find(704);
    ASSERT_NE(smith, nullptr);
    ASSERT_NE(polar, nullptr);
    for (int id :
         {ID_EDIT_GRAPH_SETTINGS, ID_NEW_PLOT, ID_EDIT_PLOTS, ID_SHOW_HIDE_PLOT_CROSSHAIR,
          ID_SHOW_HIDE_PLOT_MARKS, ID_EDIT_COPY, ID_EDIT_CLEAR, ID_PRINT_TO_FIT_40024,
          ID_SMITH_GRAPH_VIEW, ID_POLAR_GRAPH_VIEW, ID_TABLE_VIEW, ID_CARTESIAN_GRAPH_VIEW})
        EXPECT_NE(Menus::FindItem(*smith, id), nullptr) << id;
    for (int id : {ID_EDIT_GRAPH_SETTINGS, ID_NEW_CALCULATED_PLOT, ID_SHOW_HIDE_PLOT_CROSSHAIR,
                   ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_CLEAR, ID_EDIT_COPY})
        EXPECT_NE(Menus::FindItem(*polar, id), nullptr) << id;
    // Print to fit is listed for the Smith chart but must be absent here, in step with the polar
    // view's HandlesCommand, which refuses it.
    EXPECT_EQ(Menus::FindItem(*polar, ID_PRINT_TO_FIT_40024), nullptr);
}

TEST(ChartMenus, ChartViewsAnswerTheirCommands) {
    SmithViewFixture f({{"s11", kArc}});
    ScriptedUi ui;
    int runs = 0;
    ScopedDialogHandler<CSmithSettingsDlg> answer([&](CSmithSettingsDlg&) {
        ++runs;
        return DialogResult::Cancel;
    });
    EXPECT_TRUE(f.view.OnCommand(ID_EDIT_GRAPH_SETTINGS));
    EXPECT_EQ(runs, 1);
    // Starting from a known 1 makes the command's effect visible as a switch to 0.
    f.doc.m_showCrosshair = 1;
    EXPECT_TRUE(f.view.OnCommand(ID_SHOW_HIDE_PLOT_CROSSHAIR));
    EXPECT_EQ(f.doc.m_showCrosshair, 0);
    CCmdUI item(ID_SHOW_HIDE_PLOT_MARKS);
    EXPECT_TRUE(f.view.OnUpdateCommand(item));
    CPolarGraphView polar;
    // This view has no document, so the question whether it handles a command must be answerable
    // without one.
    EXPECT_TRUE(polar.HandlesCommand(ID_EDIT_GRAPH_SETTINGS));
    EXPECT_FALSE(polar.HandlesCommand(ID_PRINT_TO_FIT_40024));
}

}  // namespace

namespace {

// A trace on to a point far off the chart keeps its slope: the line from
// 0.5 towards (100000, 1000) runs almost level, however far its end was
// clamped.
TEST(SmithGraphView, ATraceToAPointFarOffKeepsItsSlope) {
    SmithViewFixture f({{"s11", {{0.5, 0.0}, {1e5, 1e3}}}}, {0, 0, 700, 400});
    RecordingDrawContext& dc = f.Paint();
    const CPoint start(f.view.XToPixel(0.5, 0), f.view.ImagToPixel(0.0, 0));
    int found = 0;
    for (const DrawRecord& r : Ops(dc, DrawOp::LineTo)) {
        // The start point is compared too, since other lines, such as a legend sample, may use the
        // plot's colour. Exactly one line may leave this point.
        if (r.state.pen.color != f.Plot("s11")->GetColor() || r.points[0] != start) continue;
        ++found;
        const CPoint end = r.points[1];
        // The line must stay long enough to measure its slope: 1000 columns give 10 rows, well
        // beyond the tolerance of 1.5. If column and row were each held to 9999 separately, the
        // line would climb at about 45 degrees.
        EXPECT_GT(end.x, start.x + 1000);
        // The rows fall a hundredth of the columns, within the truncation.
        EXPECT_NEAR(start.y - end.y, (end.x - start.x) * 1e3 / (1e5 - 0.5), 1.5);
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
