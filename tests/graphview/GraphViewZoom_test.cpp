// The data extremes and the range upkeep, and stretch, squeeze, fit and the
// scroll bars, as tables of the cases the ranges must meet.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphViewTesting.h"
#include "app/CommandIds.h"
#include "results/Signal.h"

namespace {

// The largest finite double. The extremes start inverted, the maximum at -kHuge and the minimum at
// kHuge, so the first value read replaces both.
constexpr double kHuge = 1.7976931348623157e308;

// Replaces the measured plot area with a settable rectangle, so that expected pixel counts depend
// on no font or legend. A test can also collapse the area to zero width.
class ZoomAreaView : public CGraphView {
public:
    CRect area{70, 30, 570, 330};  // 500 by 300 pixels
    CRect GetPlotAreaRect(int) override { return area; }
};

// A graph of the named plots over the given times in a view with a fixed
// plot area.
struct ZoomFixture {
    // The signals go into the document and one is made active before the view is attached, so the
    // view meets a complete document. The names must exist in the result, because their signals
    // are looked up there.
    ZoomFixture(const std::vector<double>& times, std::function<double(double)> f,
                std::vector<std::string> names = {"v(a)"}) {
        result = MakeResult(1, times, names, [f](const std::string&, double t) { return f(t); });
        doc.AdoptResult(result.Get());
        for (const std::string& name : names)
            plots.push_back(doc.AddSignal(result->FindSignal(name), true, false, false));
        doc.SetActivePlot(plots.front());
        view.AttachDocument(&doc);
    }
    // Detaches while the document and the window still exist. The members are then destroyed in
    // reverse order: plots, window, view, document, result.
    ~ZoomFixture() { view.AttachDocument(nullptr); }
    // Sets the displayed range and the fit range alike, so the graph starts unzoomed in X.
    void SetX(double left, double right) {
        view.m_xLeft = view.m_xFitLeft = left;
        view.m_xRight = view.m_xFitRight = right;
    }
    // The declaration order matters: the window is constructed from the view, so the view must
    // come before it.
    Ref<CSimulationResult> result;
    CGraphDoc doc;
    ZoomAreaView view;
    RecordingGraphWindow window{view, {0, 0, 600, 400}};
    std::vector<TSignal*> plots;
};

// Gives n evenly spaced values with both ends included, so Range(0, 3, 4) is 0, 1, 2, 3. It needs
// n of at least 2, because n - 1 is the divisor.
std::vector<double> Range(double first, double last, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(first + (last - first) * i / (n - 1));
    return out;
}

}  // namespace

// ---- data extremes and range upkeep ---------------------------------------------------

TEST(GraphViewExtremes, TheXRangeGrowsWhenDataRunPastIt) {
    struct Case {
        const char* what;
        bool logX;
        std::vector<double> times;
        double left, right;
        double expectedRight;
    };
    // The new right edge lies as far beyond the last data point as that point lies from the left
    // edge. Linear: 1.2 ms + 1.2 ms = 2.4 ms. On a log axis the distance is a ratio: 2e6 / 10 =
    // 2e5, so the edge becomes 2e6 * 2e5.
    const Case cases[] = {
        {"linear: data to 1.2 ms into 0 .. 1 ms", false, Range(0, 1.2e-3, 13), 0, 1e-3, 2.4e-3},
        {"log: data to 2 MHz into 10 Hz .. 1 MHz",
         true,
         {10, 100, 1e3, 1e4, 1e5, 1e6, 2e6},
         10,
         1e6,
         2e6 * 2e5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomFixture f(c.times, [](double t) { return t; });
        f.doc.m_logX = c.logX ? 1 : 0;
        f.SetX(c.left, c.right);
        f.view.RecomputeXRanges();
        // Compared as a ratio, so that one tolerance fits both 2.4e-3 and 4e11.
        EXPECT_NEAR(f.view.m_xRight / c.expectedRight, 1.0, 1e-12);
        EXPECT_EQ(f.view.m_xFitRight, f.view.m_xRight);
        EXPECT_EQ(f.view.m_xLeft, c.left);
    }
}

// The index feeds only the X extremes. With no plot beside it the Y extremes keep their inverted
// start values, minimum above maximum, which a caller must not take for a range.
TEST(GraphViewExtremes, APlotListOfOnlyTheIndexLeavesYUnset) {
    auto r = MakeResult(1, {1, 2, 3}, {"v(a)"}, [](const std::string&, double t) { return t; });
    CGraphDoc doc;
    doc.AdoptResult(r.Get());
    doc.AddSignal(r->FindSignal("time"), true, false, false);
    ASSERT_EQ(doc.GetSignalCount(), 1);
    ZoomAreaView view;
    view.AttachDocument(&doc);
    view.ComputeDataExtremes();
    EXPECT_EQ(view.m_xDataMin, 1);
    EXPECT_EQ(view.m_xDataMax, 3);
    EXPECT_EQ(view.m_yDataMax, -kHuge);
    EXPECT_EQ(view.m_yDataMin, kHuge);
    view.AttachDocument(nullptr);
}

// The data span is 3, so a third is 1 and the range -1 .. 2 becomes -2 .. 3. The plot's own axis
// limits must follow the view's.
TEST(GraphViewExtremes, OverlapYRangeTakesAThirdOfTheSpanEachSide) {
    ZoomFixture f(Range(0, 3, 4), [](double t) { return t - 1; });  // -1 .. 2
    f.view.RecomputeYRanges();
    EXPECT_DOUBLE_EQ(f.view.m_yTop, 3);
    EXPECT_DOUBLE_EQ(f.view.m_yBottom, -2);
    EXPECT_DOUBLE_EQ(f.plots[0]->GetAxisUpper(), 3);
    EXPECT_DOUBLE_EQ(f.plots[0]->GetAxisLower(), -2);
}

// The scan goes on from where the last one stopped, which keeps it cheap while results stream in.
// The price is that a value rewritten in place stays unseen until ResetRange.
TEST(GraphViewExtremes, TheRangeScanReadsOnlyNewPoints) {
    ZoomFixture f(Range(0, 3, 4), [](double t) { return t; });
    TSignal* plot = f.plots[0];
    f.view.ComputeDataExtremes();
    EXPECT_EQ(f.view.m_yDataMax, 3);
    // A value changed behind the signal's back is not read again; the
    // appended point is.
    ASSERT_NE(plot->GetData(), nullptr);
    // Row 0 was covered by the first scan, so the 100 must not show up: the next maximum is 7,
    // from the appended row.
    plot->GetData()->SetRealAt(0, 100);
    plot->AppendValue(7);
    f.view.ComputeDataExtremes();
    EXPECT_EQ(f.view.m_yDataMax, 7);
    // A full rescan sees it.
    plot->ResetRange();
    f.view.ComputeDataExtremes();
    EXPECT_EQ(f.view.m_yDataMax, 100);
}

// Each axis starts with a magnification above 1, so the fit has something to undo in both the
// range and the scroll bar.
TEST(GraphViewExtremes, FitCommandsSetTheRangesBackToTheData) {
    ZoomFixture f(Range(0, 3, 4), [](double t) { return 2 * t; });
    f.SetX(1, 2);
    f.view.m_zoom.m_xZoom = 3;
    f.view.FitXScale();
    EXPECT_EQ(f.view.m_xLeft, 0);
    EXPECT_EQ(f.view.m_xRight, 3);
    // 0.999 is the unzoomed magnification, kept just below 1. The last entry of a bar's record is
    // its enabled flag, so 0 means that there is nothing to scroll.
    EXPECT_EQ(f.view.m_zoom.m_xZoom, 0.999);
    EXPECT_EQ(f.window.hBar[3], 0);
    f.view.m_zoom.m_yZoom = 4;
    f.view.ScaleAllToFit();
    EXPECT_EQ(f.view.m_zoom.m_yZoom, 0.999);
    EXPECT_EQ(f.window.vBar[3], 0);
    // Data 0 .. 6 with a tenth of the span each side.
    EXPECT_DOUBLE_EQ(f.view.m_yTop, 6.6);
    EXPECT_DOUBLE_EQ(f.view.m_yBottom, -0.6);
}

// ---- stretch and squeeze ------------------------------------------------------------------

TEST(GraphViewZoom, StretchAndSqueezeTable) {
    struct Case {
        const char* what;
        int command;
        bool log;
        double low, high;  // display range before (X: left, right; Y: bottom, top)
        double newLow, newHigh;
        double zoomBefore, zoomAfter;
    };
    // Stretching X trims a sixth of the span at each end, 0 .. 3 to 0.5 .. 2.5, and multiplies the
    // magnification by 1.5; squeezing adds a quarter and undoes it. Log X works in decades: 2
    // decades around 100 become 3, and 1.0 / 1.5 is raised to 0.999. Stretching Y trims an eighth
    // at each end, squeezing adds a quarter, and the squeeze leaves the magnification at 1.5.
    const Case cases[] = {
        {"stretch X", ID_STRETCH_HORIZONTALLY, false, 0, 3, 0.5, 2.5, 0.999, 1.4985},
        {"squeeze X back", ID_SQUEEZE_HORIZONTALLY, false, 0.5, 2.5, 0, 3, 1.4985, 0.999},
        {"squeeze log X", ID_SQUEEZE_HORIZONTALLY, true, 10, 1000, 100 / std::pow(10.0, 1.5),
         100 * std::pow(10.0, 1.5), 1.0, 0.999},
        {"stretch Y", ID_STRETCH_VERTICALLY, false, 0, 8, 1, 7, 1.0, 1.5},
        {"squeeze Y", ID_SQUEEZE_VERTICALLY, false, 1, 7, -0.5, 8.5, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool horizontal =
            c.command == ID_STRETCH_HORIZONTALLY || c.command == ID_SQUEEZE_HORIZONTALLY;
        // The log case needs positive times, since zero has no place on a log axis.
        ZoomFixture f(c.log ? std::vector<double>{10, 100, 1000} : Range(0, 3, 4),
                      [](double t) { return t; });
        if (horizontal) {
            f.doc.m_logX = c.log ? 1 : 0;
            f.view.ComputeDataExtremes();
            f.view.m_xFitLeft = c.log ? 10 : 0;
            f.view.m_xFitRight = c.log ? 1000 : 3;
            f.view.m_xLeft = c.low;
            f.view.m_xRight = c.high;
            f.view.m_zoom.m_xZoom = c.zoomBefore;
        } else {
            f.view.m_yBottom = c.low;
            f.view.m_yTop = c.high;
            // The upper limit is passed first. The plot's axis gets the same limits as the view,
            // because the command must move both together.
            f.plots[0]->SetAxisRange(c.high, c.low);
            f.view.m_zoom.m_yZoom = c.zoomBefore;
        }
        ASSERT_TRUE(f.view.OnCommand(c.command));
        if (horizontal) {
            // The log limits come out of powers of ten, so they are compared within a tolerance.
            // The Y limits below are exact binary fractions and need none.
            EXPECT_NEAR(f.view.m_xLeft, c.newLow, 1e-9 * c.newHigh);
            EXPECT_NEAR(f.view.m_xRight, c.newHigh, 1e-9 * c.newHigh);
            EXPECT_NEAR(f.view.m_zoom.m_xZoom, c.zoomAfter, 1e-12);
            // The bar is enabled only above a magnification of 1: 1.4985 turns it on, 0.999 turns
            // it off.
            EXPECT_EQ(f.window.hBar[3], c.zoomAfter > 1 ? 1 : 0);
        } else {
            EXPECT_DOUBLE_EQ(f.view.m_yBottom, c.newLow);
            EXPECT_DOUBLE_EQ(f.view.m_yTop, c.newHigh);
            EXPECT_DOUBLE_EQ(f.plots[0]->GetAxisLower(), c.newLow);
            EXPECT_DOUBLE_EQ(f.plots[0]->GetAxisUpper(), c.newHigh);
            EXPECT_DOUBLE_EQ(f.view.m_zoom.m_yZoom, c.zoomAfter);
            EXPECT_EQ(f.window.vBar[3], 1);
        }
        EXPECT_GT(f.window.invalidations, 0);
    }
}

// The fits and both Y commands need overlapping plots. Stretch and squeeze in X do without them,
// but not without automatic axis limits.
TEST(GraphViewZoom, CommandsAreEnabledByTheLimitsAndTheLayout) {
    ZoomFixture f(Range(0, 3, 4), [](double t) { return t; });
    // Also checks that the view answers for the command at all, so a disabled result cannot come
    // from an unhandled id.
    auto enabled = [&](int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(f.view.OnUpdateCommand(ui)) << id;
        return ui.IsEnabled();
    };
    const int fits[] = {ID_STRETCH_VERTICALLY, ID_SQUEEZE_VERTICALLY, ID_SCALE_ALL_TO_FIT_SIZE,
                        ID_SCALE_ALL_TO_FIT_HORIZONTALLY, ID_SCALE_ALL_TO_FIT_VERTICALLY};
    for (int id : fits) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_STRETCH_HORIZONTALLY));
    EXPECT_TRUE(enabled(ID_SQUEEZE_HORIZONTALLY));
    f.doc.m_overlapPlots = 0;
    for (int id : fits) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_STRETCH_HORIZONTALLY));
    f.doc.m_autoAxisLimits = 0;
    EXPECT_FALSE(enabled(ID_STRETCH_HORIZONTALLY));
    EXPECT_FALSE(enabled(ID_SQUEEZE_HORIZONTALLY));
}

// ---- scrolling ------------------------------------------------------------------------------

TEST(GraphViewScroll, PagesLinesAndTheThumb) {
    struct Case {
        int code, thumb, from, to;
    };
    // With the magnification 2 a page is 8000 units and a line 1067.
    const Case cases[] = {
        {CGraphView::kPageDown, 0, 0, 8000},    {CGraphView::kPageUp, 0, 0, -8000},
        {CGraphView::kLineDown, 0, 0, 1067},    {CGraphView::kLineUp, 0, 100, 100 - 1067},
        {CGraphView::kThumb, 20000, 0, 16000},  {CGraphView::kPageDown, 0, 12000, 16000},
        {CGraphView::kThumb, -300, 5000, -300}, {99, 0, 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ZoomFixture f(Range(0, 8, 9), [](double t) { return t; });
        f.view.ComputeDataExtremes();
        f.view.m_xFitLeft = 0;
        f.view.m_xFitRight = 8;
        f.view.m_zoom.m_xZoom = 2;
        f.view.m_zoom.m_xScrollPos = c.from;
        // The display range where the position puts it: 4 wide in 0 .. 8.
        f.view.m_xLeft = (c.from + 16000) / 32000.0 * 4;
        f.view.m_xRight = f.view.m_xLeft + 4;
        f.view.OnHScroll(c.code, c.thumb);
        EXPECT_EQ(f.view.m_zoom.m_xScrollPos, c.to);
    }
}

TEST(GraphViewScroll, AHorizontalScrollMovesByWholePixels) {
    ZoomFixture f(Range(0, 8, 9), [](double t) { return t; });
    // The repainted strips checked at the end are 24 pixels high, twice the character height set
    // here.
    f.view.m_charSize[1] = 12;
    f.view.m_xFitLeft = 0;
    f.view.m_xFitRight = 8;
    f.view.m_xLeft = 2;
    f.view.m_xRight = 6;
    f.view.m_zoom.m_xZoom = 2;
    f.view.ScrollXBy(8000, true);
    // A quarter of the free 4 units over 500 pixels for 4 units: 125 pixels,
    // one unit.
    EXPECT_DOUBLE_EQ(f.view.m_xLeft, 3);
    EXPECT_DOUBLE_EQ(f.view.m_xRight, 7);
    ASSERT_EQ(f.window.scrolls.size(), 1u);
    // The range moves right, so the picture moves left and dx is negative.
    EXPECT_EQ(f.window.scrolls[0].dx, -125);
    EXPECT_EQ(f.window.scrolls[0].dy, 0);
    EXPECT_EQ(f.window.scrolls[0].rect, f.view.area);
    // The strips beside the plot area at the top are painted again.
    const auto& rects = f.window.invalidatedRects;
    EXPECT_NE(std::find(rects.begin(), rects.end(), CRect(0, 0, 70, 24)), rects.end());
    EXPECT_NE(std::find(rects.begin(), rects.end(), CRect(570, 0, 600, 24)), rects.end());
}

// A zero span or a zero-width area gives no usable scale between units and pixels, so the range
// and the picture must stay put. The bar's position still moves: with so small a magnification one
// page exceeds the whole travel and ends at 16000.
TEST(GraphViewScroll, DegenerateRangesScrollNothing) {
    struct Case {
        const char* what;
        double left, right;
        CRect area;
    };
    const Case cases[] = {
        {"zero span", 5, 5, {70, 30, 570, 330}},
        {"zero-width area", 2, 6, {70, 30, 70, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomFixture f(Range(0, 8, 9), [](double t) { return t; });
        f.view.area = c.area;
        f.view.m_xFitLeft = 0;
        f.view.m_xFitRight = 8;
        f.view.m_xLeft = c.left;
        f.view.m_xRight = c.right;
        f.view.m_zoom.m_xZoom = 0;  // a zero magnification steps as 1e-10
        f.view.OnHScroll(CGraphView::kPageDown);
        EXPECT_EQ(f.view.m_xLeft, c.left);
        EXPECT_EQ(f.view.m_xRight, c.right);
        EXPECT_TRUE(f.window.scrolls.empty());
        EXPECT_EQ(f.view.m_zoom.m_xScrollPos, 16000);
    }
}

TEST(GraphViewScroll, VerticalScrollingMovesOverlappingPlotsOnly) {
    ZoomFixture f(Range(0, 8, 9), [](double t) { return t; });
    // The display shows the upper half of the fit range: 10 / 5 gives the zoom of 2, and the equal
    // tops give the position -16000.
    f.view.m_yFitTop = 10;
    f.view.m_yFitBottom = 0;
    f.view.m_yTop = 10;
    f.view.m_yBottom = 5;
    // Scaled against the Y axis the state comes from the ranges: zoom 2,
    // at the top.
    double zoom = 0;
    int position = 0;
    ASSERT_TRUE(f.view.GetVertScrollInfo(zoom, position, 1));
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(position, -16000);
    f.view.OnVScroll(CGraphView::kPageDown);
    // A page of 8000 units: a quarter of the free 5 units, 75 of 300
    // pixels.
    EXPECT_DOUBLE_EQ(f.view.m_yTop, 8.75);
    EXPECT_DOUBLE_EQ(f.view.m_yBottom, 3.75);
    EXPECT_DOUBLE_EQ(f.plots[0]->GetAxisUpper(), 8.75);
    ASSERT_EQ(f.window.scrolls.size(), 1u);
    // Paging down brings lower values into view from below, so the picture moves up and dy is
    // negative.
    EXPECT_EQ(f.window.scrolls[0].dy, -75);
    EXPECT_EQ(f.view.m_zoom.m_yScrollPos, -8000);
    // Without overlapping plots nothing moves.
    f.doc.m_overlapPlots = 0;
    f.view.OnVScroll(CGraphView::kPageDown);
    EXPECT_DOUBLE_EQ(f.view.m_yTop, 8.75);
    EXPECT_EQ(f.window.scrolls.size(), 1u);
    // Not scaled against the Y axis: the ranges report nothing, and the bar
    // goes on from the state it was last given.
    f.doc.m_overlapPlots = 1;
    f.doc.m_scaleAgainstYAxis = 0;
    EXPECT_FALSE(f.view.GetVertScrollInfo(zoom, position, 1));
    f.view.OnVScroll(CGraphView::kPageDown);
    // One more page of 8000 from the stored -8000 gives 0, and the range drops by another 1.25,
    // from 8.75 to 7.5.
    EXPECT_EQ(f.view.m_zoom.m_yScrollPos, 0);
    EXPECT_DOUBLE_EQ(f.view.m_yTop, 7.5);
}
