#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GraphViewTesting.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct ArcFixture : ::testing::Test {
    ArcFixture() {
        g.doc.m_impedanceGrid = 1;
        g.doc.m_admittanceGrid = 0;
        g.doc.m_impedanceGridColor = RGB(200, 0, 0);
        g.doc.m_admittanceGridColor = RGB(0, 0, 200);
        bottom = static_cast<int16_t>(g.view.GetPlotAreaRect(0).bottom);
    }
    std::vector<DrawRecord> Arcs() const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : dc.Records())
            if (r.op == DrawOp::Arc) out.push_back(r);
        return out;
    }
    // Where the platform's arc call starts or ends for an angle of a circle
    // given in the upward frame.
    CPoint RimPoint(int x, int y, int r, double a) const {
        return {static_cast<int>(x + r * std::cos(a)),
                static_cast<int>(bottom - y - r * std::sin(a))};
    }
    GraphFixture g{nullptr, {}};
    RecordingDrawContext dc{{600, 400}};
    int bottom = 0;
};

TEST_F(ArcFixture, ArcInsideTheChartIsDrawnWholeAndAnswersTheChosenEnd) {
    struct Case {
        int q;
        double expected;
    } cases[] = {{1, 0.5}, {0, 2.0}};
    for (const Case& c : cases) {
        dc.Clear();
        EXPECT_DOUBLE_EQ(g.view.ClipArc(dc, 310, 150, 20, 0.5, 2.0, 300, 150, 100, c.q, 0),
                         c.expected);
        const auto arcs = Arcs();
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(arcs[0].rect, CRect(290, bottom - 170, 330, bottom - 130));
        EXPECT_EQ(arcs[0].points[0], RimPoint(310, 150, 20, 0.5));
        EXPECT_EQ(arcs[0].points[1], RimPoint(310, 150, 20, 2.0));
        EXPECT_EQ(arcs[0].state.pen.color, RGB(200, 0, 0));
        EXPECT_EQ(arcs[0].state.brush.style, BrushStyle::Null);
    }
}

TEST_F(ArcFixture, CirclesThatDoNotCrossTheChartDrawNothing) {
    struct Case {
        double ax, ay, c;
        int rc;
    } cases[] = {
        {300, 150, 300, 100},  // encloses the chart
        {600, 150, 50, 100},   // lies beside it
        {300, 150, 0, 100},    // no radius
        {300, 150, 20, 0},     // no chart
    };
    for (const Case& c : cases) {
        dc.Clear();
        EXPECT_EQ(g.view.ClipArc(dc, c.ax, c.ay, c.c, 0, kPi, 300, 150, c.rc, 1, 0), -1);
        EXPECT_TRUE(Arcs().empty());
    }
    // The pen in force before the call is put back on every road.
    EXPECT_EQ(dc.State().pen, Pen{});
}

TEST_F(ArcFixture, ArcCrossingTheRimTwiceKeepsOnlyTheInsidePiece) {
    // Circle of radius 100 around (450, 150) over the chart of radius 100
    // around (300, 150): the crossings lie at pi +- acos(0.75).
    const double a = std::acos(0.75);
    struct Case {
        int q;
        double expected;
    } cases[] = {{1, kPi - a}, {0, kPi + a}, {2, kPi + a}};
    for (const Case& c : cases) {
        dc.Clear();
        EXPECT_NEAR(g.view.ClipArc(dc, 450, 150, 100, kPi / 2, 3 * kPi / 2, 300, 150, 100, c.q, 0),
                    c.expected, 1e-9);
        const auto arcs = Arcs();
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(arcs[0].points[0], RimPoint(450, 150, 100, kPi - a));
        EXPECT_EQ(arcs[0].points[1], RimPoint(450, 150, 100, kPi + a));
        EXPECT_NEAR(arcs[0].sweep, 2 * a * 180 / kPi, 1.5);
    }
}

TEST_F(ArcFixture, SmithReactanceArcStartsAtTheRimAndEndsAtItsLimit) {
    // x = 1 on a chart of radius 100: its circle (radius 100) is centred
    // above the chart's right point; the inside part runs from the rim top
    // (angle pi) to the limit just short of the touching point.
    const double limit = 2 * std::atan2(50.0, 100.0);
    const double start = g.view.ClipArc(dc, 400, 250, 100, 3 * kPi / 2 + limit, 3 * kPi / 2 - limit,
                                        300, 150, 100, 1, 0);
    EXPECT_NEAR(start, kPi, 1e-9);
    const auto arcs = Arcs();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].points[0], RimPoint(400, 250, 100, kPi));
    EXPECT_EQ(arcs[0].points[1], RimPoint(400, 250, 100, 3 * kPi / 2 - limit));
}

TEST_F(ArcFixture, BothGridsDrawTheArcAndItsMirrorInTwoColours) {
    g.doc.m_admittanceGrid = 1;
    g.view.ClipArc(dc, 330, 150, 40, 0.3, 1.2, 300, 150, 100, 1, 0);
    const auto arcs = Arcs();
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].state.pen.color, RGB(200, 0, 0));
    EXPECT_EQ(arcs[1].state.pen.color, RGB(0, 0, 200));
    EXPECT_EQ(arcs[1].rect, CRect(230, bottom - 190, 310, bottom - 110));
    EXPECT_EQ(arcs[1].points[0], RimPoint(270, 150, 40, kPi - 1.2));
    EXPECT_EQ(arcs[1].points[1], RimPoint(270, 150, 40, kPi - 0.3));
}

TEST_F(ArcFixture, BothGridsOffComputeTheAngleButDrawNothing) {
    g.doc.m_impedanceGrid = 0;
    EXPECT_DOUBLE_EQ(g.view.ClipArc(dc, 310, 150, 20, 0.5, 2.0, 300, 150, 100, 1, 0), 0.5);
    EXPECT_TRUE(Arcs().empty());
}

TEST_F(ArcFixture, HugeCircleBecomesAPolylineEndingAtTheStartPoint) {
    // Centre far above: beyond the platform's coordinate range.
    g.view.DrawGridArc(dc, 300, 9000, 8900, 1.5 * kPi - 0.01, 1.5 * kPi + 0.01, 0, 300, false);
    EXPECT_TRUE(Arcs().empty());
    const auto lines = Segments(dc);
    ASSERT_FALSE(lines.empty());
    const CPoint start = RimPoint(300, 9000, 8900, 1.5 * kPi - 0.01);
    const CPoint end = RimPoint(300, 9000, 8900, 1.5 * kPi + 0.01);
    EXPECT_EQ(CPoint(lines.front()[0], lines.front()[1]), end);
    EXPECT_EQ(CPoint(lines.back()[2], lines.back()[3]), start);
}

TEST_F(ArcFixture, PolylineStepsOneDegreeFromEndBackToStart) {
    // A quarter circle: one-degree points between the ends (the last step
    // may fall a rounding short of the start), then the start point.
    dc.Clear();
    g.view.DrawPolylineArc(dc, 100, 200, 200, 300, 200, 200, 100);
    const auto lines = Segments(dc);
    ASSERT_GE(lines.size(), 90u);
    ASSERT_LE(lines.size(), 91u);
    for (const auto& l : lines) {
        EXPECT_NEAR(std::hypot(l[2] - 200.0, l[3] - 200.0), 100, 1.5);
        EXPECT_GE(l[2], 200);
        EXPECT_LE(l[3], 200);
    }
    EXPECT_EQ(CPoint(lines.front()[0], lines.front()[1]), CPoint(200, 100));
    EXPECT_EQ(CPoint(lines.back()[2], lines.back()[3]), CPoint(300, 200));
}

TEST_F(ArcFixture, RimLabelsSitOutsideTheirPoint) {
    const CSize size = g.view.MeasureText("0.5", &dc, 0);
    dc.Clear();
    // Right of the centre: pushed right by half the width plus 5.
    g.view.DrawArcLabel(dc, "0.5", 400, 150, 300, 150, 0, false);
    // Within 10 pixels of the centre: nothing.
    g.view.DrawArcLabel(dc, "0.5", 305, 155, 300, 150, 0, false);
    // Mirrored about the centre column, in the admittance colour.
    g.view.DrawArcLabel(dc, "0.5", 400, 150, 300, 150, 0, true);
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 2u);
    const int d = static_cast<int>(size.cx * 0.5 + 5);
    const int left = static_cast<int>(400 + d - size.cx / 2.0);
    const int top = bottom - static_cast<int>(150 + size.cy / 2.0);
    EXPECT_EQ(texts[0].first, CPoint(left, top));
    EXPECT_EQ(texts[1].first, CPoint(600 - size.cx - left, top));
    std::vector<COLORREF> colors;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut) colors.push_back(r.state.textColor);
    EXPECT_EQ(colors, (std::vector<COLORREF>{RGB(200, 0, 0), RGB(0, 0, 200)}));
}

TEST_F(ArcFixture, AngleAndNumberLabels) {
    const CSize deg = g.view.MeasureText("90", &dc, 0);
    const CSize num = g.view.MeasureText("3", &dc, 0);
    dc.Clear();
    // A spoke straight up from (300, 150), its outer end at height 250.
    g.view.DrawAngleLabel(dc, 90, 300, 250, 300, 150, 300, 150, 0);
    // Too close to its reference point: nothing.
    g.view.DrawAngleLabel(dc, 30, 300, 155, 300, 150, 300, 150, 0);
    g.view.DrawNumberLabel(dc, 3, 330, 150, 0);
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 3u);
    const int d = static_cast<int>(deg.cy * 0.5 + 5);
    const int left = 300 + static_cast<int>(-deg.cx / 2.0);
    const int height = 250 + static_cast<int>(d + deg.cy / 2.0);
    EXPECT_EQ(texts[0], std::make_pair(CPoint(left, bottom - height), std::string("90")));
    EXPECT_EQ(texts[1], std::make_pair(CPoint(left + deg.cx, bottom - height - deg.cy / 2),
                                       std::string("o")));
    EXPECT_EQ(texts[2],
              std::make_pair(CPoint(330 - num.cx - 3, bottom - 150 + 2), std::string("3")));
}

}  // namespace
