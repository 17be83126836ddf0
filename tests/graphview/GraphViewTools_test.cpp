// The mouse tools, the legend press, the view's display commands and its
// right-button menu.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphViewTesting.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Builds n rows starting at zero and gives each time as i * dt, not as a running sum, so rounding
// errors don't pile up. With (101, 0.1) the rows run from 0 to 10. An n of zero or less gives an
// empty list.
std::vector<double> ToolsTimes(int n, double dt = 1.0) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

double ToolsLines(const std::string& name, double t) { return name == "v(a)" ? t : 10 - 2 * t; }

// The starting state most tests here share: two straight lines plotted in a view that has had its
// initial update and one paint before a test reads an area or a range. The order of the members
// matters: result is built first because f takes its pointer, and on the way out f goes first,
// detaching the view while result still holds its reference.
struct ToolsGraph {
    Ref<CSimulationResult> result =
        MakeResult(1, ToolsTimes(101, 0.1), {"v(a)", "v(b)"}, ToolsLines);
    GraphFixture f{result.Get(), {"v(a)", "v(b)"}};
    ToolsGraph() {
        f.view.OnInitialUpdate();
        f.window.Paint();
    }
    CRect Area() { return f.view.GetPlotAreaRect(0); }
    // Reads both ranges through references, x as left then right and y as top then bottom. Top is
    // the larger value, so tests write the height of the range as top minus bottom and get a
    // positive span to scale tolerances with.
    void Visible(double& left, double& right, double& top, double& bottom) {
        f.view.GetVisibleXRange(left, right);
        f.view.GetVisibleYRange(top, bottom);
    }
};

}  // namespace

// Checks the zoom by ratios to the starting range, so the test doesn't depend on the exact limits
// the view picks. On a range of 0 to 10, a plain click in the middle should leave about 1.67 to
// 8.33, two thirds of the width around the same centre.
TEST(GraphViewTools, TheMagnifierZoomsAroundTheClickedValue) {
    ToolsGraph g;
    g.f.view.m_tool = CGraphView::kToolMagnify;
    double l0, r0, t0, b0;
    g.Visible(l0, r0, t0, b0);
    const CRect area = g.Area();
    const CPoint at = area.CenterPoint();
    g.f.view.ToolClick(0, at);
    double l1, r1, t1, b1;
    g.Visible(l1, r1, t1, b1);
    // The click lands on a whole pixel, so the value under it is only close to the true centre;
    // the tolerances leave room for that.
    EXPECT_NEAR((r1 - l1) / (r0 - l0), 2.0 / 3.0, 0.02);
    EXPECT_NEAR((t1 - b1) / (t0 - b0), 2.0 / 3.0, 0.02);
    EXPECT_NEAR((l1 + r1) / 2, (l0 + r0) / 2, (r0 - l0) * 0.02);
    // Out again with Ctrl: the range grows by 1.5 and stays inside the
    // data limits.
    g.f.view.ToolClick(kMouseControl, {area.left + 2, at.y});
    double l2, r2, t2, b2;
    g.Visible(l2, r2, t2, b2);
    // Two thirds times 1.5 is 1, so the width returns to roughly where it began.
    EXPECT_NEAR((r2 - l2) / (r1 - l1), 1.5, 0.03);
    // The click was two pixels from the left edge. Centred there, a range regrown to 10 from 1.67
    // to 8.33 would begin near -3.33, so this holds only if the view keeps the left end at the
    // data minimum.
    EXPECT_GE(l2, g.f.view.m_xDataMin - (r2 - l2) * 0.01);
}

TEST(GraphViewTools, AZoomInNearTheLeftLimitStartsAtTheLimit) {
    ToolsGraph g;
    g.f.view.m_tool = CGraphView::kToolMagnify;
    const CRect area = g.Area();
    double l0, r0, t0, b0;
    g.Visible(l0, r0, t0, b0);
    g.f.view.ToolClick(0, {area.left + 1, area.CenterPoint().y});
    double l1, r1, t1, b1;
    g.Visible(l1, r1, t1, b1);
    EXPECT_NEAR(l1, g.f.view.m_xDataMin, (r0 - l0) * 0.01);
    EXPECT_NEAR(r1 - l1, (r0 - l0) * 2 / 3, (r0 - l0) * 0.02);
}

TEST(GraphViewTools, FixedScalingAsksBeforeATool) {
    struct Case {
        int tool;
        unsigned flags;
        MsgAnswer answer;
        const char* question;
    };
    const Case cases[] = {
        {CGraphView::kToolMagnify, 0, MsgAnswer::No,
         "The scaling is fixed.  Do you want to turn this setting off and use the magnifying "
         "glass?"},
        {CGraphView::kToolMagnify, 0, MsgAnswer::Yes,
         "The scaling is fixed.  Do you want to turn this setting off and use the magnifying "
         "glass?"},
        {CGraphView::kToolZoomRect, 0, MsgAnswer::No,
         "The scaling is fixed.  Do you want to turn this setting off and use the 'size-to' "
         "tool?"},
        {CGraphView::kToolZoomRect, 0, MsgAnswer::Yes,
         "The scaling is fixed.  Do you want to turn this setting off and use the 'size-to' "
         "tool?"},
    };
    for (const Case& c : cases) {
        // A new graph and a new script for each case, since a Yes changes the scaling setting and
        // may start a drag that would leak into the next case.
        ToolsGraph g;
        ScriptedUi ui;
        ui.Answer(c.answer);
        // Zero is the fixed setting; a Yes must bring it back to 1, and a No must leave it.
        g.f.doc.m_autoAxisLimits = 0;
        g.f.view.m_tool = c.tool;
        double l0, r0, t0, b0;
        g.Visible(l0, r0, t0, b0);
        g.f.view.ToolClick(c.flags, g.Area().CenterPoint());
        // Comparing the whole list also fails if the question is asked twice or not at all.
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.question});
        const bool yes = c.answer == MsgAnswer::Yes;
        EXPECT_EQ(g.f.doc.m_autoAxisLimits, yes ? 1 : 0);
        double l1, r1, t1, b1;
        g.Visible(l1, r1, t1, b1);
        if (c.tool == CGraphView::kToolMagnify) {
            // Both sides are booleans: the width may differ exactly when the answer was Yes. After
            // a No even a tiny change fails.
            EXPECT_EQ(r1 - l1 != r0 - l0, yes);
        }
        if (c.tool == CGraphView::kToolZoomRect) {
            // For this tool the press only begins a drag, so the drag state is checked here and
            // not the range.
            EXPECT_EQ(g.f.view.m_dragState, yes ? 3 : 0);
        }
    }
}

// Drags a band from one quarter to one half of the plot area in both directions, through press,
// move and release. The reversed case presses at the lower right corner and must give the same
// range as the forward one.
TEST(GraphViewTools, TheZoomRectangle) {
    struct Case {
        bool reversed;
        bool shared;
        bool moved;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, true, true}, Case{false, false, true},
                          Case{false, true, false}}) {
        ToolsGraph g;
        g.f.doc.m_sharedYScale = c.shared ? 1 : 0;
        g.f.view.m_tool = CGraphView::kToolZoomRect;
        const CRect area = g.Area();
        double l0, r0, t0, b0;
        g.Visible(l0, r0, t0, b0);
        CPoint a(area.left + area.Width() / 4, area.top + area.Height() / 4);
        CPoint b(area.left + area.Width() / 2, area.top + area.Height() / 2);
        if (c.reversed) std::swap(a, b);
        g.f.view.ToolClick(kMouseLeftButton, a);
        // Stops the test here if no drag began, as the move and release below would then prove
        // nothing.
        ASSERT_EQ(g.f.view.m_dragState, 3);
        // The release alone doesn't zoom: it is this move, with the button still held, that makes
        // the band count.
        if (c.moved) g.f.view.OnMouseMove(kMouseLeftButton, b);
        g.f.view.OnLButtonUp(0, b);
        EXPECT_EQ(g.f.view.m_dragState, 0);
        double l1, r1, t1, b1;
        g.Visible(l1, r1, t1, b1);
        if (!c.moved) {
            // The band was never shown: nothing zooms.
            EXPECT_DOUBLE_EQ(l1, l0);
            EXPECT_DOUBLE_EQ(r1, r0);
            continue;
        }
        const double span = r0 - l0;
        // On a range of 0 to 10 the new left is 2.5 and the new right 5, whichever corner was
        // pressed first.
        EXPECT_NEAR(l1, l0 + span / 4, span * 0.01) << c.reversed;
        EXPECT_NEAR(r1, l0 + span / 2, span * 0.01) << c.reversed;
        if (c.shared) {
            // Pixels grow downwards while values grow upwards, so the band is measured down from
            // the top value. From 10 to -10 the new top is 10 - 20 / 4 = 5 and the new bottom 10 -
            // 20 / 2 = 0.
            EXPECT_NEAR(t1, t0 - (t0 - b0) / 4, (t0 - b0) * 0.01);
            EXPECT_NEAR(b1, t0 - (t0 - b0) / 2, (t0 - b0) * 0.01);
        } else {
            // Without the shared scale only x zooms, and the reported y range must stay exactly as
            // it was.
            EXPECT_DOUBLE_EQ(t1, t0);
            EXPECT_DOUBLE_EQ(b1, b0);
        }
    }
}

TEST(GraphViewTools, ALegendPressPicksThePlotAndCtrlFitsIt) {
    ToolsGraph g;
    const auto slots = g.f.view.LegendSlots(0);
    TSignal* b = g.f.Plot("v(b)");
    ASSERT_EQ(slots[2].plot, b);
    // The offset from the slot's origin puts the press inside the entry, not on its corner.
    g.f.view.ToolClick(0, slots[2].origin + CPoint(25, 3));
    EXPECT_EQ(g.f.doc.GetActivePlot(), b);
    // Ctrl with fixed scaling: asked; No leaves the range.
    ScriptedUi ui;
    g.f.doc.m_autoAxisLimits = 0;
    // Answers are used in order: the first Ctrl press gets No, the second Yes.
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    TSignal* a = g.f.Plot("v(a)");
    g.f.view.ToolClick(kMouseControl, slots[1].origin + CPoint(25, 3));
    // Refusing the fit doesn't refuse the pick: the pressed plot still becomes active.
    EXPECT_EQ(g.f.doc.GetActivePlot(), a);
    EXPECT_EQ(g.f.doc.m_autoAxisLimits, 0);
    g.f.view.ToolClick(kMouseControl, slots[1].origin + CPoint(25, 3));
    EXPECT_EQ(g.f.doc.m_autoAxisLimits, 1);
    double top, bottom;
    g.f.view.GetVisibleYRange(top, bottom);
    // v(b) reaches down to -10, so a bottom near 0 shows that the range was fitted to v(a) alone.
    EXPECT_NEAR(top, 10, 0.2);
    EXPECT_NEAR(bottom, 0, 0.2);
    EXPECT_EQ(ui.Texts().size(), 2u);
}

TEST(GraphViewTools, ToolPointers) {
    ToolsGraph g;
    const CPoint inside = g.Area().CenterPoint();
    struct Case {
        int tool;
        unsigned flags;
        GraphCursor cursor;
    };
    // Ctrl alone turns the magnifier's pointer into the minus form, while Ctrl with Shift shows
    // the magnifier even when the crosshair or the plain pointer is the chosen tool.
    const Case cases[] = {
        {CGraphView::kToolCrosshair, 0, GraphCursor::SmallCross},
        {CGraphView::kToolZoomRect, 0, GraphCursor::ZoomRect},
        {CGraphView::kToolMagnify, 0, GraphCursor::Magnify},
        {CGraphView::kToolMagnify, kMouseControl, GraphCursor::MagnifyMinus},
        {CGraphView::kToolPointer, 0, GraphCursor::Arrow},
        {CGraphView::kToolCrosshair, kMouseControl | kMouseShift, GraphCursor::Magnify},
        {CGraphView::kToolPointer, kMouseControl | kMouseShift, GraphCursor::Magnify},
    };
    for (const Case& c : cases) {
        g.f.view.m_tool = c.tool;
        g.f.view.SetToolCursor(c.flags, inside);
        EXPECT_EQ(g.f.window.cursor, c.cursor) << c.tool << " " << c.flags;
    }
    // Near the window's corner, away from the plot area, the modifiers don't count. The last case
    // left Magnify in the window, so the arrow has to come from this call.
    g.f.view.SetToolCursor(kMouseControl | kMouseShift, {1, 1});
    EXPECT_EQ(g.f.window.cursor, GraphCursor::Arrow);
}

TEST(GraphViewTools, TheRightButtonMenuListsItsEntriesInOrder) {
    ToolsGraph g;
    ScriptedUi ui;
    // The choice is scripted before the menu opens, because OnContextMenu shows the menu and runs
    // the chosen command within the one call.
    ui.AnswerMenu(ID_TOGGLE_LOG_X);
    g.f.view.OnContextMenu({300, 200});
    // The next lines index the first record, so the test must stop if no menu was shown.
    ASSERT_EQ(ui.Records().size(), 1u);
    std::vector<std::string> texts;
    for (const PopupMenuItem& item : ui.Records()[0].menu) texts.push_back(item.text);
    const std::vector<std::string> expected = {"&Close",
                                               "&Save",
                                               "Save &As...",
                                               "&Print...",
                                               "New Plot...\tCtrl+N",
                                               "Edit &Graph Settings...",
                                               "Edit Plots...",
                                               "Edit Digital Traces...",
                                               "&Copy Graph Picture",
                                               "Toggle Log X",
                                               "Toggle Log Y",
                                               "Show/Hide Border",
                                               "Show/Hide Plot Marks",
                                               "Show next maximum",
                                               "Show next minimum",
                                               "Show zero-crossing",
                                               "Scale to &Fit Size",
                                               "&Stretch Horizontally",
                                               "Squee&ze Horizontally",
                                               "S&tretch Vertically",
                                               "Sq&ueeze Vertically",
                                               "Group Plots Into Families",
                                               "Separate Y Axes",
                                               "Overlap plots",
                                               "Use Vertical Font"};
    EXPECT_EQ(texts, expected);
    // The choice runs as a menu bar's would.
    EXPECT_EQ(g.f.doc.m_logX, 1);
}

TEST(GraphViewTools, DisplayCommands) {
    ToolsGraph g;
    CGraphView& v = g.f.view;
    // A stored log-Y value of 2 shows checked and is stored as 1.
    g.f.doc.m_logY = 2;
    CCmdUI logY(ID_TOGGLE_LOG_Y);
    // The update call does more than report: it also rewrites the stored value, which the last
    // check of this step relies on.
    ASSERT_TRUE(v.OnUpdateCommand(logY));
    EXPECT_EQ(logY.GetCheck(), 1);
    EXPECT_EQ(g.f.doc.m_logY, 1);
    // Scale together does nothing while scaling against the y-axis.
    g.f.doc.m_scaleAgainstYAxis = 1;
    const int32_t shared = g.f.doc.m_sharedYScale;
    v.OnCommand(ID_SCALE_ALL_PLOTS_TOGETHER);
    EXPECT_EQ(g.f.doc.m_sharedYScale, shared);
    // The same command is sent again with only this flag changed, which shows that the flag was
    // what held it back.
    g.f.doc.m_scaleAgainstYAxis = 0;
    v.OnCommand(ID_SCALE_ALL_PLOTS_TOGETHER);
    EXPECT_NE(g.f.doc.m_sharedYScale, shared);
    // The border of views opened later follows the last switch.
    const int border = v.m_showBorder;
    v.OnCommand(ID_SHOW_HIDE_BORDER);
    EXPECT_NE(v.m_showBorder, border);
    {
        // This view has neither document nor window, so its border setting can only come from what
        // the last switch left behind.
        CGraphView later;
        EXPECT_EQ(later.m_showBorder, v.m_showBorder);
    }
    // Switches the border back, since the choice outlives this view and would reach views made by
    // later tests in the same process.
    v.OnCommand(ID_SHOW_HIDE_BORDER);
    // Full crosshair is checked while the cursor is not an arrow.
    CCmdUI full(ID_USE_FULL_CROSSHAIR);
    v.OnUpdateCommand(full);
    EXPECT_EQ(full.GetCheck(), 1);
    // The item was checked, so the command turns the full crosshair off, which is stored as an
    // arrow cursor of 1.
    v.OnCommand(ID_USE_FULL_CROSSHAIR);
    EXPECT_EQ(v.m_arrowCursor, 1);
}

TEST(GraphViewTools, LayoutToggles) {
    ToolsGraph g;
    CGraphView& v = g.f.view;
    // Separate Y axes on: overlap on, shared scale off; off again: shared
    // scale on and every shown plot on the common range.
    v.OnCommand(ID_SEPARATE_Y_AXES);
    EXPECT_EQ(g.f.doc.m_separateYAxes, 1);
    EXPECT_EQ(g.f.doc.m_overlapPlots, 1);
    EXPECT_EQ(g.f.doc.m_sharedYScale, 0);
    v.OnCommand(ID_SEPARATE_Y_AXES);
    EXPECT_EQ(g.f.doc.m_separateYAxes, 0);
    EXPECT_EQ(g.f.doc.m_sharedYScale, 1);
    for (const char* name : {"v(a)", "v(b)"}) {
        // Compared without tolerance: each plot's own axis limits must equal the view's common
        // ones, not merely lie near them.
        EXPECT_EQ(g.f.Plot(name)->GetAxisUpper(), v.m_yTop);
        EXPECT_EQ(g.f.Plot(name)->GetAxisLower(), v.m_yBottom);
    }
    // Overlap off with the magnifier active leaves the measuring crosshair.
    v.m_tool = CGraphView::kToolMagnify;
    // Overlap was turned on by the separate axes and stayed on when they went off, so this toggle
    // turns it off.
    v.OnCommand(ID_OVERLAP_PLOTS);
    EXPECT_EQ(g.f.doc.m_overlapPlots, 0);
    EXPECT_EQ(v.m_tool, CGraphView::kToolCrosshair);
    CCmdUI magnifier(ID_MAGNIFYING_GLASS_40178);
    v.OnUpdateCommand(magnifier);
    EXPECT_FALSE(magnifier.IsEnabled());
    // No families: grouping is greyed and does nothing.
    CCmdUI group(ID_GROUP_PLOTS_INTO_FAMILIES);
    v.OnUpdateCommand(group);
    EXPECT_FALSE(group.IsEnabled());
    // Sent although the item is greyed, so the command itself has to refuse, not just the menu.
    v.OnCommand(ID_GROUP_PLOTS_INTO_FAMILIES);
    EXPECT_EQ(g.f.doc.m_groupFamilies, 0);
    // The extremum commands belong to the rectangular view.
    CCmdUI maximum(ID_SHOW_NEXT_MAXIMUM_40502);
    v.OnUpdateCommand(maximum);
    EXPECT_TRUE(maximum.IsEnabled());
}

// A signal dragged from the workspace tree joins the graph at the button-up
// over it, shown in a colour of its own; the drag then ends.
TEST(GraphViewTools, AButtonUpAddsTheSignalDraggedFromTheTree) {
    Ref<CSimulationResult> result =
        MakeResult(1, ToolsTimes(11), {"v(a)", "v(b)", "v(c)"}, ToolsLines);
    // The result holds three vectors but only two are plotted, which leaves v(c) free to be
    // dropped.
    GraphFixture f{result.Get(), {"v(a)", "v(b)"}};
    f.view.OnInitialUpdate();
    f.window.Paint();
    ScriptedUi ui;
    Z9FrontEndApp app;
    const CPoint inside = f.view.GetPlotAreaRect(0).CenterPoint();

    // No drag: nothing joins, but the view is the one last clicked.
    EXPECT_EQ(CGraphView::LastClicked(), nullptr);
    // The null above also needs views clicked by earlier tests to have cleared themselves when
    // destroyed.
    f.view.OnLButtonUp(0, inside);
    EXPECT_EQ(f.doc.FindSignal("v(c)"), nullptr);
    EXPECT_EQ(CGraphView::LastClicked(), &f.view);

    // Sets by hand the drag state that the view reads from the application at button-up: the flag
    // and the signal. The signal still belongs to the result.
    app.m_bTreeDragging = true;
    app.m_pDragSignal = result->FindSignal("v(c)");
    // Setting up the graph may already have counted some, so the count restarts to show that the
    // drop itself asks for a repaint.
    f.window.invalidations = 0;
    f.view.OnLButtonUp(0, inside);
    TSignal* dropped = f.doc.FindSignal("v(c)");
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->IsShown());
    EXPECT_NE(dropped, result->FindSignal("v(c)")) << "the graph plots a copy";
    // A trace in the background colour would be there but couldn't be seen.
    EXPECT_NE(dropped->GetColor(), f.doc.m_backColor);
    EXPECT_GT(f.window.invalidations, 0);
    EXPECT_FALSE(app.m_bTreeDragging);
    EXPECT_EQ(app.m_pDragSignal, nullptr);
    EXPECT_TRUE(ui.Texts().empty());

    // Dropped a second time the graph refuses it with the duplicate's
    // message; the drag ends all the same.
    app.m_bTreeDragging = true;
    app.m_pDragSignal = result->FindSignal("v(c)");
    f.view.OnLButtonUp(0, inside);
    // No message had been shown up to the first drop, so this one comes from the repeat.
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_FALSE(app.m_bTreeDragging);
    {
        // A view that goes is no longer the one last clicked.
        GraphFixture other{result.Get(), {"v(a)"}};
        other.view.OnLButtonUp(0, inside);
        EXPECT_EQ(CGraphView::LastClicked(), &other.view);
    }
    // The record goes back to null and not to f.view, though that view is still alive and was
    // clicked earlier.
    EXPECT_EQ(CGraphView::LastClicked(), nullptr);
}
