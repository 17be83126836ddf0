// The next maximum, minimum and zero crossing from the tracking cursor,
// the labels left there, and the labels themselves: placing, drawing,
// dragging, deleting and their file records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GraphViewTesting.h"
#include "app/CommandIds.h"
#include "graphview/GraphTextField.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Runs the searches for the next maximum, minimum and zero crossing on small graphs of one signal,
// then the labels those commands leave. ExtremesGraph builds a result whose sample number equals
// its X value, paints it once in a fixture window and makes v(a) the active plot. The tests then
// set m_cursorX[0], send a command and read the outcome from the document's m_textFields. The
// CTextField tests need no graph: they draw a field straight into a recording context and check
// its rectangle, its offset and what was drawn. The offset is shared state, because drawing both
// reads it and writes it back.
std::vector<double> ExtremesTimes(int n) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i);
    return times;
}

struct ExtremesGraph {
    Ref<CSimulationResult> result;
    std::unique_ptr<GraphFixture> f;
    // The default of 11 samples matches the 11 entries of ExtremesWave's table; a larger n with
    // that function would index past its end. The fixture holds a raw pointer to the result, so
    // result is declared first and therefore destroyed last.
    explicit ExtremesGraph(std::function<double(double)> v, int n = 11) {
        result = MakeResult(1, ExtremesTimes(n), {"v(a)"},
                            [v](const std::string&, double t) { return v(t); });
        f = std::make_unique<GraphFixture>(result.Get(), std::vector<std::string>{"v(a)"});
        f->view.OnInitialUpdate();
        f->window.Paint();
        f->doc.SetActivePlot(f->Plot("v(a)"));
    }
    CGraphView& view() { return f->view; }
    // Labels are numbered in the order the commands made them. A missing index throws from at(),
    // and a field of another type gives null.
    CTextField* Label(size_t k) { return dynamic_cast<CTextField*>(f->doc.m_textFields.at(k)); }
};

// A peak at t = 3 (value 9), a valley at t = 6 (value -4), rising to 8.
double ExtremesWave(double t) {
    // The value is looked up by truncating t, so t must lie in 0 to 10. The drop from 4 at t = 4
    // to -1 at t = 5 is the first sign change, and t = 7 is a sample of exactly 0.
    const double v[] = {0, 3, 6, 9, 4, -1, -4, 0, 3, 6, 8};
    return v[static_cast<int>(t)];
}

}  // namespace

TEST(GraphViewExtremes, Searches) {
    struct Case {
        const char* what;
        double (*v)(double);
        double from;
        int maximum, minimum;
    };
    // From 4 the wave falls to the valley at 6 and then climbs to 8 at sample 10, so the end of
    // the data counts as the next maximum although the higher peak lies behind at 3.
    const Case cases[] = {
        {"wave from the start", ExtremesWave, 0, 3, 6},
        {"wave past the peak", ExtremesWave, 4, 10, 6},
        // The last sample always turns; the minimum wraps to the first
        // sample when that is at or below the start value.
        {"rising", [](double t) { return t; }, 2, 10, 0},
        {"constant", [](double) { return 5.0; }, 2, 10, 10},
        // Beyond the last sample: the bracket clamps and the search wraps.
        {"wave beyond the end", ExtremesWave, 50, 3, 0},
    };
    for (const Case& c : cases) {
        // A fresh graph per case keeps one search from influencing the next.
        ExtremesGraph g(c.v);
        EXPECT_EQ(g.view().FindNextMaximum(c.from, -1), c.maximum) << c.what;
        EXPECT_EQ(g.view().FindNextMinimum(c.from, -1), c.minimum) << c.what;
    }
}

TEST(GraphViewExtremes, ZeroCrossings) {
    struct Case {
        const char* what;
        double (*v)(double);
        double from;
        // The sample returned and the X written to the argument are separate results: between
        // samples the first is the sample after the crossing, the second the interpolated
        // position.
        int sample;
        double x;
    };
    // In the first case the line from 4 at t = 4 to -1 at t = 5 meets zero at 4 + 4/5 = 4.8, and
    // the sample after it is 5.
    const Case cases[] = {
        {"between samples", ExtremesWave, 1, 5, 4.8},
        // A sample of exactly 0 on the way up: found at the sample after it.
        {"going up", ExtremesWave, 6, 8, 7},
        // Exactly 0 after positive samples: that sample's X.
        {"at a sample", [](double t) { return 3 - t; }, 0, 3, 3},
    };
    for (const Case& c : cases) {
        ExtremesGraph g(c.v);
        // Starts at a value no case expects, so a search that fails to write x is noticed.
        double x = -1;
        EXPECT_EQ(g.view().FindZeroCrossing(c.from, x), c.sample) << c.what;
        EXPECT_NEAR(x, c.x, 1e-12) << c.what;
    }
    // The values run from 1 to 11 and never reach zero; the answer is then -1, which cannot be
    // mistaken for a sample number.
    ExtremesGraph never([](double t) { return t + 1; });
    double x = 0;
    EXPECT_EQ(never.view().FindZeroCrossing(0, x), -1);
}

TEST(GraphViewExtremes, TheCommandsLeaveLabels) {
    ExtremesGraph g(ExtremesWave);
    // The expected texts use the document's own digit count and formatter, so the test holds
    // whatever precision the legend is set to.
    const unsigned digits = static_cast<unsigned>(g.f->doc.m_legendDigits);
    auto fmt = [&](double v) { return g.f->doc.FormatNumberG(v, digits, false); };
    // Set once for all three commands. The crossing expected at 4.8 lies before the minimum at 6,
    // so the commands must not carry the search start along: from 6 the crossing found would be 7.
    g.view().m_cursorX[0] = 1;
    g.view().OnCommand(ID_SHOW_NEXT_MAXIMUM_40502);
    g.view().OnCommand(ID_SHOW_NEXT_MINIMUM);
    g.view().OnCommand(ID_SHOW_ZERO_CROSSING);
    // Stops here if a label is missing, since the loop below indexes all three.
    ASSERT_EQ(g.f->doc.m_textFields.size(), 3u);
    struct Expect {
        std::string text;
        double x, y;
        CPoint offset;
    };
    // The offset runs from the anchor's pixel to the box's top left, with Y growing downwards: the
    // maximum's label starts 30 above its point, the minimum's 15 below, the crossing's 10 to the
    // right.
    const Expect expected[] = {
        {"max:" + fmt(3) + ", " + fmt(9), 3, 9, {0, -30}},
        {"min:" + fmt(6) + ", " + fmt(-4), 6, -4, {0, 15}},
        {"zero cross:" + fmt(4.8) + ", " + fmt(0), 4.8, 0, {10, 0}},
    };
    for (size_t k = 0; k < 3; ++k) {
        CTextField* label = g.Label(k);
        EXPECT_EQ(label->GetText(), expected[k].text);
        EXPECT_EQ(label->GetDisplayText(), expected[k].text);
        EXPECT_NEAR(label->m_anchorX, expected[k].x, 1e-12);
        EXPECT_DOUBLE_EQ(label->m_anchorY, expected[k].y);
        // Read before this test paints again, because drawing may change an offset when it pushes
        // a box back inside.
        EXPECT_EQ(CPoint(label->m_offsetX, label->m_offsetY), expected[k].offset);
        EXPECT_EQ(label->GetAnchorSignal(), g.f->Plot("v(a)"));
    }
    // The labels are drawn with the plots.
    std::vector<std::string> texts;
    for (const DrawRecord& r : g.f->window.Paint().Records())
        if (r.op == DrawOp::DrawText) texts.push_back(r.text);
    for (const Expect& e : expected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), e.text), texts.end()) << e.text;
}

TEST(GraphViewExtremes, FailuresSpeak) {
    // Collects the messages the commands show, so it is set up before any command runs.
    ScriptedUi ui;
    ExtremesGraph rising([](double t) { return t + 1; });
    rising.view().OnCommand(ID_SHOW_ZERO_CROSSING);
    // Comparing the whole list also proves that the command spoke exactly once.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This signal doesn't pass through zero."});
    rising.f->doc.m_activePlot = -1;
    rising.view().OnCommand(ID_SHOW_NEXT_MAXIMUM_40502);
    EXPECT_EQ(ui.Texts().back(), "No selected signal.");
    EXPECT_TRUE(rising.f->doc.m_textFields.empty());
}

TEST(GraphViewExtremes, ADraggedLabelStaysPushedInAndDeleteRemovesIt) {
    ExtremesGraph g(ExtremesWave);
    // From 4 the next maximum is sample 10, and from 0 the next minimum is sample 6; that makes
    // label 0 the one at the edge and label 1 the bystander.
    g.view().m_cursorX[0] = 4;
    g.view().OnCommand(ID_SHOW_NEXT_MAXIMUM_40502);  // at the last sample, the right edge
    g.view().m_cursorX[0] = 0;
    g.view().OnCommand(ID_SHOW_NEXT_MINIMUM);
    g.f->window.Paint();
    CTextField* label = g.Label(0);
    const CRect area = g.view().GetPlotAreaRect(0);
    // Pushed in from the right edge when drawn: the offset keeps the push.
    EXPECT_LE(label->m_textRect.right, g.view().GetXMaxPixel(0));
    // The label of a maximum starts with an X offset of 0, so a negative one can only come from
    // the push during drawing.
    EXPECT_LT(label->m_offsetX, 0);
    // Drag it further right: it stays inside.
    const CPoint grab = label->m_textRect.CenterPoint();
    g.view().ToolClick(kMouseLeftButton, grab);
    EXPECT_EQ(g.view().m_dragState, 2);
    EXPECT_TRUE(label->IsSelected());
    // The target is up to 8 right and 5 down, but is held one pixel inside the plot area so that
    // the mouse itself never leaves it.
    const CPoint to(std::min(grab.x + 8, area.right - 1), std::min(grab.y + 5, area.bottom - 1));
    g.view().OnMouseMove(kMouseLeftButton, to);
    g.view().OnLButtonUp(0, to);
    EXPECT_EQ(g.view().m_dragState, 0);
    g.f->window.Paint();
    EXPECT_LE(label->m_textRect.right, g.view().GetXMaxPixel(0));
    // A second paint with nothing moved must leave the offset alone; otherwise the label would
    // creep at each redraw.
    const int pushed = label->m_offsetX;
    g.f->window.Paint();
    EXPECT_EQ(label->m_offsetX, pushed);
    // Delete takes the selected label and keeps the other.
    CTextField* other = g.Label(1);
    g.view().OnCommand(ID_EDIT_CLEAR);
    ASSERT_EQ(g.f->doc.m_textFields.size(), 1u);
    EXPECT_EQ(g.Label(0), other);
    // The other label was never clicked, so with nothing selected a second Delete leaves it in
    // place.
    g.view().OnCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(g.f->doc.m_textFields.size(), 1u);
}

// ---- the label itself -----------------------------------------------------------------

namespace {

CTextField ExtremesField(CRect box, int offsetX = 0, int offsetY = 0) {
    CTextField f;
    f.SetRect(box);
    f.m_offsetX = offsetX;
    f.m_offsetY = offsetY;
    f.SetText("max:1, 2");
    return f;
}

}  // namespace

TEST(CTextField, PlacingKeepsTheBoxInside) {
    struct Case {
        const char* what;
        CRect box;
        CPoint anchor, offset;
        CRect placed;
    };
    const CRect limits(100, 50, 400, 300);
    // Past the right edge, 380 + 50 = 430 exceeds 400, so the left side moves back to 350. A box
    // larger than the area cannot fit, so its left or top side is kept inside and the far side
    // overflows: 500 wide from 100 ends at 600.
    const Case cases[] = {
        {"inside", {0, 0, 50, 20}, {200, 100}, {0, -30}, {200, 70, 250, 90}},
        {"past the right", {0, 0, 50, 20}, {380, 100}, {0, 0}, {350, 100, 400, 120}},
        {"above the top", {0, 0, 50, 20}, {200, 60}, {0, -30}, {200, 50, 250, 70}},
        {"wider than the area", {0, 0, 500, 20}, {200, 100}, {0, 0}, {100, 100, 600, 120}},
        {"taller than the area", {0, 0, 50, 400}, {200, 100}, {0, 0}, {200, 50, 250, 450}},
    };
    for (const Case& c : cases) {
        CTextField f = ExtremesField(c.box, c.offset.x, c.offset.y);
        RecordingDrawContext dc;
        f.Draw(CTextField::kDrawNormal, dc, c.anchor.x, c.anchor.y, limits.left, limits.top,
               limits.right, limits.bottom, 0);
        // For the box past the right, the offset goes from 0 to 350 - 380 = -30, so the next draw
        // starts from the pushed place.
        EXPECT_EQ(f.m_textRect, c.placed) << c.what;
        // The offset keeps what the clamping pushed.
        EXPECT_EQ(CPoint(f.m_offsetX, f.m_offsetY),
                  CPoint(c.placed.left - c.anchor.x, c.placed.top - c.anchor.y))
            << c.what;
    }
}

TEST(CTextField, LeaderLineOrCircle) {
    RecordingDrawContext dc;
    // The box lands at (200, 70) to (250, 90), leaving the anchor (200, 100) outside; the line
    // runs from the anchor to the nearest corner, (200, 90).
    CTextField outside = ExtremesField({0, 0, 50, 20}, 0, -30);
    outside.Draw(CTextField::kDrawNormal, dc, 200, 100, 0, 0, 500, 500, RGB(0, 255, 0));
    const auto lines = Segments(dc);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::array<int, 4>{200, 100, 200, 90}));
    RecordingDrawContext inside;
    // Here the box covers (190, 90) to (240, 110) with the anchor inside, so a circle of radius 3
    // around the anchor replaces the line.
    CTextField over = ExtremesField({0, 0, 50, 20}, -10, -10);
    over.Draw(CTextField::kDrawNormal, inside, 200, 100, 0, 0, 500, 500, 0);
    bool circle = false;
    for (const DrawRecord& r : inside.Drawn())
        if (r.op == DrawOp::Ellipse) circle = r.rect == CRect(197, 97, 203, 103);
    EXPECT_TRUE(circle);
    EXPECT_TRUE(Segments(inside).empty());
}

TEST(CTextField, NearestCornerAndCursors) {
    const CRect r(0, 0, 10, 10);
    EXPECT_EQ(CTextField::NearestRectCorner({5, -3}, r), CPoint(0, 0));   // tie: top-left
    EXPECT_EQ(CTextField::NearestRectCorner({5, 13}, r), CPoint(0, 10));  // tie: bottom-left
    EXPECT_EQ(CTextField::NearestRectCorner({12, 5}, r), CPoint(10, 0));  // tie: top-right
    EXPECT_EQ(CTextField::NearestRectCorner({12, 12}, r), CPoint(10, 10));
    CTextField f = ExtremesField({0, 0, 50, 20});
    int cursor = 0;
    // An unselected label has no corner handles, so its corner gives the same kind of answer as
    // its body. After selection the point (1, 1) still counts as the corner, so a handle reaches
    // beyond its exact pixel.
    EXPECT_TRUE(f.UpdateCursor(0, 0, cursor));
    EXPECT_EQ(cursor, 134);
    f.SetSelected(true);
    EXPECT_TRUE(f.UpdateCursor(1, 1, cursor));
    EXPECT_EQ(cursor, 116);
    EXPECT_TRUE(f.UpdateCursor(50, 0, cursor));
    EXPECT_EQ(cursor, 117);
    EXPECT_FALSE(f.UpdateCursor(80, 80, cursor));
    EXPECT_EQ(f.HitHandle(0, 0), 0);
}

TEST(CTextField, MeasuringAnEmptyTextAndExtremeRectangles) {
    CTextField empty;
    RecordingDrawContext dc;
    empty.Measure(dc);
    // A single blank stands in for empty text, which gives the box a height to measure.
    EXPECT_EQ(empty.GetDisplayText(), " ");
    EXPECT_GT(empty.GetRect().Height(), 0);
    // A rectangle from a file at the ends of the integer range: placed and
    // measured without overflow.
    CTextField wild = ExtremesField({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    wild.Draw(CTextField::kDrawNormal, dc, 200, 100, 0, 0, 500, 500, 0);
    EXPECT_EQ(wild.m_textRect.left, 0);
    EXPECT_EQ(wild.m_textRect.top, 0);
    wild.Measure(dc);
    EXPECT_GE(wild.GetRect().right, wild.GetRect().left);
}

TEST(CTextField, FileRecords) {
    // The two versions lie on either side of 118, from which the record also holds the anchor, the
    // reserved values and the display text.
    for (uint16_t version : {uint16_t{156}, uint16_t{117}}) {
        FileVersionScope scope(version, version);
        CTextField f = ExtremesField({10, 20, 60, 40}, 5, 6);
        // Both anchor values are exact in binary, so they can be compared without a tolerance
        // after reading.
        f.m_anchorX = 1.5;
        f.m_anchorY = -2.25;
        f.m_reserved1 = 7;
        f.m_reserved2 = 8;
        f.SetText("min:1, 2");
        Archive out;
        out.WriteObject(&f);
        Archive in(out.Bytes());
        std::unique_ptr<Persistent> read(in.ReadObject());
        auto* back = dynamic_cast<CTextField*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetText(), "min:1, 2");
        EXPECT_EQ(back->GetRect(), CRect(10, 20, 60, 40));
        // Saved as 5 and 6 but read back as 0: the offset, like the anchor signal, is not restored
        // from the record.
        EXPECT_EQ(CPoint(back->m_offsetX, back->m_offsetY), CPoint(0, 0));
        EXPECT_EQ(back->GetAnchorSignal(), nullptr);
        const bool anchored = version >= 118;
        EXPECT_EQ(back->m_anchorX, anchored ? 1.5 : 0.0) << version;
        EXPECT_EQ(back->m_anchorY, anchored ? -2.25 : 0.0);
        EXPECT_EQ(back->m_reserved1, anchored ? 7 : 0);
        EXPECT_EQ(back->m_reserved2, anchored ? 8 : 0);
        // A record from before 118 still brings back the text, but the display text stays empty
        // after reading.
        EXPECT_EQ(back->GetDisplayText(), anchored ? "min:1, 2" : "");
    }
}

// Over a label the pointer and crosshair tools show the label's pointers:
// the move arrow on its body and, once it is selected, the diagonal double
// arrows at its corners; other tools keep their own.
TEST(GraphViewExtremes, PointersOverALabel) {
    ExtremesGraph g(ExtremesWave);
    g.view().m_cursorX[0] = 0;
    g.view().OnCommand(ID_SHOW_NEXT_MINIMUM);
    g.f->window.Paint();
    CTextField* label = g.Label(0);
    // Taken after the paint, which places the box; the points below are measured from it.
    const CRect box = label->GetRect();
    const struct {
        int tool;
        bool selected;
        CPoint at;
        GraphCursor cursor;
    } cases[] = {
        {CGraphView::kToolPointer, false, box.CenterPoint(), GraphCursor::LabelMove},
        {CGraphView::kToolCrosshair, false, box.CenterPoint(), GraphCursor::LabelMove},
        {CGraphView::kToolCrosshair, false, box.TopLeft(), GraphCursor::LabelMove},
        {CGraphView::kToolCrosshair, true, box.TopLeft(), GraphCursor::LabelCornerNWSE},
        {CGraphView::kToolPointer, true, {box.right, box.top}, GraphCursor::LabelCornerNESW},
        {CGraphView::kToolPointer, true, box.BottomRight(), GraphCursor::LabelCornerNWSE},
        {CGraphView::kToolZoomRect, true, box.CenterPoint(), GraphCursor::ZoomRect},
        {CGraphView::kToolCrosshair, false, {box.left - 5, box.top - 5}, GraphCursor::SmallCross},
    };
    for (const auto& c : cases) {
        // Set in both directions because the cases share one label, and a selection left by an
        // earlier case would change the pointer at the corners.
        label->SetSelected(c.selected);
        g.view().m_tool = c.tool;
        g.view().SetToolCursor(0, c.at);
        EXPECT_EQ(g.f->window.cursor, c.cursor) << c.tool << " at " << c.at.x << "," << c.at.y;
    }
}
