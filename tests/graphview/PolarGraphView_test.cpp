/*
 * Paints polar charts into a recording draw context and judges them by the recorded lines,
 * ellipses and texts, or calls the view's mapping, clipping and readout methods directly. A
 * fixture joins a document, a view and a window around named lists of complex points. Tests that
 * need pixels paint first and then ask the view for the expected positions, so they do not depend
 * on fixed margins or font sizes. The later tests start from an empty document instead, drive menu
 * commands with scripted file and dialog answers, and run for the Smith chart as well.
 */
#include "graphview/PolarGraphView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <utility>

#include "ChartTesting.h"
#include "app/AppTestSupport.h"
#include "app/CommandIds.h"
#include "app/Menus.h"
#include "graphdoc/PlotListDlg.h"
#include "graphview/ChartMenus.h"
#include "graphview/SmithGraphView.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using PolarViewFixture = ChartFixture<CPolarGraphView>;

std::vector<std::string> TextsOnly(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const auto& t : Texts(dc)) out.push_back(t.second);
    return out;
}

// Counts the magnitude rings by their dotted pen, so that ellipses in another pen style, such as a
// solid outline, do not add to the number.
int DottedEllipses(const RecordingDrawContext& dc) {
    int n = 0;
    for (const DrawRecord& r : dc.Records())
        n += r.op == DrawOp::Ellipse && r.state.pen.style == PenStyle::Dot;
    return n;
}

bool Has(const std::vector<std::string>& all, const std::string& s) {
    return std::find(all.begin(), all.end(), s) != all.end();
}

// No imaginary part is negative here, so the lower half is dropped and the plot area is twice as
// wide as high. Spokes stand 30 degrees apart with both ends included: 180 / 30 + 1 = 7. The label
// 210 would belong to the missing half.
TEST(PolarGraphView, PointsAboveTheAxisGiveAHalfChartWithSevenSpokes) {
    PolarViewFixture f({{"v", {{1, 0}, {0, 2}, {-1, 0.5}}}}, {0, 0, 700, 500});
    const RecordingDrawContext& dc = f.Paint();
    EXPECT_TRUE(f.view.m_halfChart);
    const CRect p = f.view.GetPlotAreaRect(0);
    EXPECT_EQ(p.Width(), 2 * p.Height());
    EXPECT_EQ(GridLines(dc).size(), 7u);
    const auto texts = TextsOnly(dc);
    for (const char* angle : {"0", "30", "60", "90", "120", "150", "180"})
        EXPECT_TRUE(Has(texts, angle)) << angle;
    EXPECT_FALSE(Has(texts, "210"));
}

// The ring step follows the largest magnitude. For 37 the labels 1, 2, 3 with exponent e1 stand
// for 10, 20 and 30; for 0.6 the labels 2, 4, 6 with e-1 stand for 0.2, 0.4 and 0.6. Both give
// four rings. Each case has a point below the axis, which forces the full circle and its 360 / 30
// = 12 spokes.
TEST(PolarGraphView, RingsFollowTheLargestMagnitude) {
    struct Case {
        Points points;
        int rings;
        std::vector<std::string> labels;
        std::string exponent;
    } cases[] = {
        {{{37, 0}, {0, -10}, {-5, 5}}, 4, {"1", "2", "3"}, "e1"},
        {{{0.6, 0}, {0, -0.3}}, 4, {"2", "4", "6"}, "e-1"},
    };
    for (const Case& c : cases) {
        PolarViewFixture f({{"v", c.points}});
        const RecordingDrawContext& dc = f.Paint();
        EXPECT_FALSE(f.view.m_halfChart);
        EXPECT_EQ(DottedEllipses(dc), c.rings);
        const auto texts = TextsOnly(dc);
        for (const std::string& label : c.labels) EXPECT_TRUE(Has(texts, label)) << label;
        EXPECT_TRUE(Has(texts, c.exponent));
        // Twelve spokes on the full chart.
        EXPECT_EQ(GridLines(dc).size(), 12u);
    }
}

TEST(PolarGraphView, SegmentsAreCutToTheCircle) {
    // The result is false when part of the segment remains and true when it misses the circle. At
    // height 10 in a circle of radius 100 the half chord is sqrt(10000 - 100) = 99.498, cut to 99
    // on both sides. The next segment runs at height 150, outside the radius.
    int x1 = -200, y1 = 10, x2 = 200, y2 = 10;
    EXPECT_FALSE(CPolarGraphView::ClipSegmentToCircle(x1, y1, x2, y2, 0, 0, 100));
    EXPECT_EQ(x1, -99);
    EXPECT_EQ(x2, 99);
    EXPECT_EQ(y1, 10);
    int a = -200, b = 150, c = 200, d = 150;
    EXPECT_TRUE(CPolarGraphView::ClipSegmentToCircle(a, b, c, d, 0, 0, 100));
    // From the centre outward: only the far end moves.
    int s1 = 50, t1 = 50, s2 = 250, t2 = 50;
    EXPECT_FALSE(CPolarGraphView::ClipSegmentToCircle(s1, t1, s2, t2, 50, 50, 100));
    EXPECT_EQ(s1, 50);
    EXPECT_EQ(s2, 150);
}

TEST(PolarGraphView, ShortImaginaryDataCountsOnlyWholePoints) {
    PolarViewFixture f({{"v", {{1, 0.5}, {2, -0.5}, {0, 0}, {0, 0}}}});
    // Real parts past the imaginary ones: not placed by the range check.
    TSignal* v = f.Plot("v");
    auto* data = new CRealVector(4);
    for (int i = 0; i < 4; ++i)
        data->SetRealAt(i, std::vector<double>{1, 2, 50, 60}[static_cast<size_t>(i)]);
    v->SetData(data);
    v->SetImagAt(0.5, 0);
    v->SetImagAt(-0.5, 1);
    // The case rests on there being fewer imaginary parts than real ones, so this is settled
    // before the extremes are computed. Points 0 and 1 are whole and give hypot(2, 0.5), about
    // 2.06; counting the bare real parts would give 60.
    ASSERT_EQ(v->GetImagCount(), 2);
    f.view.ComputeDataExtremes();
    EXPECT_NEAR(f.view.m_largestMagnitude, std::hypot(2, 0.5), 1e-12);
}

// Hiding the one plot leaves just the index. The exact count of two texts also shows that no angle
// or ring labels were drawn around the message.
TEST(PolarGraphView, IndexOnlyPlotShowsTheTwoTexts) {
    PolarViewFixture f({{"v", {{1, 0}, {0, 1}}}});
    f.Plot("v")->SetShown(0);
    const auto texts = TextsOnly(f.Paint());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "There are no active plots.");
}

// With a step of 3 the trace goes from point 0 to point 1 and then on by threes to point 4. The
// next stop would be point 7, past the last index 6, so two lines remain. Point i lies at 1 + i,
// which puts the ends at 1, 2 and 5.
TEST(PolarGraphView, CompressJoinsPointsStepsApart) {
    Points points;
    for (int i = 0; i < 7; ++i) points.push_back({1.0 + i, -1.0});
    PolarViewFixture f({{"v", points}});
    f.doc.m_showPlotMarks = 0;
    f.doc.m_xCompress = 3;
    const RecordingDrawContext& dc = f.Paint();
    std::vector<std::array<int, 4>> traced;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.state.pen.style == PenStyle::Solid &&
            r.state.pen.color == f.Plot("v")->GetColor())
            traced.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    const int row = f.view.ImagToPixel(-1, 0);
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0],
              (std::array<int, 4>{f.view.XToPixel(1, 0), row, f.view.XToPixel(2, 0), row}));
    EXPECT_EQ(traced[1],
              (std::array<int, 4>{f.view.XToPixel(2, 0), row, f.view.XToPixel(5, 0), row}));
}

// Format 1 gives magnitude and angle in degrees, so the value j reads as 1 and 90. Format 0 gives
// the real part and then the imaginary part with its own sign and a trailing j.
TEST(PolarGraphView, MagnitudeAndPhaseReadout) {
    PolarViewFixture f({{"v", {{0, 1}, {1, 0}}}});
    f.doc.m_legendValueFormat = 1;
    const auto g = [&](double v) { return f.doc.FormatNumberG(v, 3, false); };
    EXPECT_EQ(f.view.ReadoutText(*f.Plot("v"), 0, 1), "(" + g(1) + ", " + g(90) + ")");
    f.doc.m_legendValueFormat = 0;
    EXPECT_EQ(f.view.ReadoutText(*f.Plot("v"), 0.5, -2), g(0.5) + " " + g(-2) + "j");
}

TEST(PolarGraphView, DragMovesTheCursorToTheNearestPoint) {
    PolarViewFixture f({{"v", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}}});
    f.doc.m_showCrosshair = 1;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("v"));
    // The pointer is placed near (-1, 0) but not on it, and the cursor must take the point's exact
    // values. That is point 2, whose index value is 3 because the index starts at 1.
    f.view.OnMouseMove(kMouseLeftButton, {f.view.XToPixel(-0.9, 0), f.view.ImagToPixel(0.1, 0)});
    EXPECT_EQ(f.view.m_cursorX[0], -1.0);
    EXPECT_EQ(f.view.m_cursorY[0], 0.0);
    EXPECT_EQ(f.view.m_cursorIndexValue, 3.0);
    EXPECT_EQ(f.view.m_feedbackShown, 1);
}

TEST(PolarGraphView, MagnitudePhaseFormatPlacesByIndexAngle) {
    // Index 1, 2, 3, 4 degrees... use magnitude 2 at the index angle.
    PolarViewFixture f({{"v", {{2, 0}, {2, 0}, {2, 0}}}});
    // In this format the stored value is the magnitude and the index value is the angle in
    // degrees. Point 1 has index value 2, so it lands at 2 cos 2° and 2 sin 2°, about (1.9988,
    // 0.0698).
    f.view.m_polarDataFormat = 1;
    double x = 0, y = 0;
    ASSERT_TRUE(f.view.ChartPoint(*f.Plot("v"), 1, x, y));
    EXPECT_NEAR(x, 2 * std::cos(2 * M_PI / 180), 1e-12);
    EXPECT_NEAR(y, 2 * std::sin(2 * M_PI / 180), 1e-12);
}

TEST(PolarGraphView, OnlyNewPointsAreDrawnLive) {
    PolarViewFixture f({{"v", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.5, 0.5}}}});
    f.doc.m_showPlotMarks = 0;
    f.Paint();
    // Each plot goes on from its own last drawn point: a run's new plot
    // starts again at its first.
    f.view.PlotState(f.Plot("v")).lastDrawnIndex = 2;
    f.view.m_pointsDrawn = 2;
    RecordingDrawContext dc({600, 500});
    f.view.DrawNewPoints(dc, 0);
    std::vector<std::array<int, 4>> lines;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo)
            lines.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    auto px = [&](double x, double y) {
        return CPoint(f.view.XToPixel(x, 0), f.view.ImagToPixel(y, 0));
    };
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CPoint(lines[0][0], lines[0][1]), px(-1, 0));
    EXPECT_EQ(CPoint(lines[0][2], lines[0][3]), px(0, -1));
    EXPECT_EQ(CPoint(lines[1][2], lines[1][3]), px(0.5, 0.5));
    EXPECT_EQ(f.view.m_pointsDrawn, 4);
}

}  // namespace

namespace {

// Searches submenus as well. Id and text must match on the same item, so a command listed under
// another caption does not count.
bool MenuHolds(const std::vector<MenuItem>& items, int id, const std::string& text) {
    for (const MenuItem& item : items)
        if ((item.id == id && item.text == text) || MenuHolds(item.items, id, text)) return true;
    return false;
}

// Whether a chart grid was drawn: the dotted rings and spokes of the polar
// chart, the arcs and circles of the Smith chart.
bool GridDrawn(const RecordingDrawContext& dc) {
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::Arc || r.op == DrawOp::Ellipse ||
            (r.op == DrawOp::LineTo && r.state.pen.style == PenStyle::Dot))
            return true;
    return false;
}

// The distinct points of the plot's solid lines drawn inside the area.
size_t DrawnPointsOf(const RecordingDrawContext& dc, const TSignal& plot, const CRect& area) {
    // Neighbouring lines share an end, and the set counts it once. The area test leaves out lines
    // in the plot's pen elsewhere, such as a legend sample.
    std::set<std::pair<int, int>> points;
    for (const DrawRecord& r : dc.Records()) {
        if ((r.op != DrawOp::LineTo && r.op != DrawOp::Polyline) ||
            r.state.pen.color != plot.GetColor() || r.state.pen.style != PenStyle::Solid)
            continue;
        for (const CPoint& p : r.points)
            if (p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom)
                points.insert({p.x, p.y});
    }
    return points.size();
}

// A chart window opened with nothing in it, as a polar or Smith graph is.
template <class View>
void LoadPlotsIntoAnEmptyChart(int menuId, GraphKind kind) {
    // The menus must be registered before Find can return one. The rest follows the user's path:
    // find the command in the first popup, let the scripted dialog name a file, run the command,
    // then look at the document and the painted chart.
    RegisterChartMenus();
    const MenuResource* menu = Menus::Find(menuId);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->popups.empty());
    EXPECT_TRUE(MenuHolds(menu->popups.front().items, ID_LOAD_PLOTS2, "Load Plots From File..."));

    TempFolderForTest temp;
    const std::string path = (temp.Dir() / "sweep.txt").string();
    {
        // The inner block closes the stream, so the text is on disk before the view reads it.
        std::ofstream out(path);
        out << "index\tgain\n1\t0.2\n2\t0.5\n3\t0.9\n4\t0.6\n";
    }
    CGraphDoc doc;
    doc.m_graphKind = kind;
    View view;
    RecordingGraphWindow window(view, {0, 0, 600, 500});
    view.AttachDocument(&doc);
    ScriptedUi ui;
    ui.AnswerFile(path);
    EXPECT_TRUE(view.OnCommand(ID_LOAD_PLOTS2));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    TSignal* gain = doc.FindSignal("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetCount(), 4);
    // A colour chosen here lets DrawnPointsOf tell this plot's lines from the grid and, later,
    // from the second plot.
    gain->SetColor(RGB(255, 0, 0));
    // The chart shows it: its legend names the plot, its grid is drawn and
    // the plot's points are joined where they lie apart.
    const RecordingDrawContext& dc = window.Paint();
    bool named = false;
    for (const auto& text : Texts(dc))
        named = named || text.second.find("gain") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(GridDrawn(dc)) << "no grid";
    EXPECT_GE(DrawnPointsOf(dc, *gain, view.GetPlotAreaRect(0)), 3u);

    // A second file adds its plot over the same index: both are drawn.
    const std::string second = (temp.Dir() / "loss.txt").string();
    {
        std::ofstream out(second);
        out << "index\tloss\n1\t-0.3\n2\t-0.1\n3\t0.4\n4\t0.7\n";
    }
    ui.AnswerFile(second);
    EXPECT_TRUE(view.OnCommand(ID_LOAD_PLOTS2));
    TSignal* loss = doc.FindSignal("loss");
    ASSERT_NE(loss, nullptr);
    loss->SetColor(RGB(0, 0, 255));
    // The first plot is checked again as well, because loading a second file must add to the
    // document and not replace what it holds.
    const RecordingDrawContext& again = window.Paint();
    EXPECT_TRUE(GridDrawn(again)) << "no grid";
    EXPECT_GE(DrawnPointsOf(again, *gain, view.GetPlotAreaRect(0)), 3u);
    EXPECT_GE(DrawnPointsOf(again, *loss, view.GetPlotAreaRect(0)), 3u);
    view.AttachDocument(nullptr);
}

}  // namespace

// File > Load Plots From File... of a chart window fills an empty chart
// from a plots file.
TEST(PolarGraphView, AnEmptyChartLoadsAPlotsFileFromItsMenu) {
    LoadPlotsIntoAnEmptyChart<CPolarGraphView>(704, kGraphPolar);
    LoadPlotsIntoAnEmptyChart<CSmithGraphView>(706, kGraphSmith);
}

// An empty chart tells the user to choose Edit Plots from its Edit menu:
// the Edit menu of each chart window holds it, and it opens the plot list.
TEST(PolarGraphView, TheEmptyChartsTextNamesACommandItsMenuHolds) {
    RegisterChartMenus();
    const auto check = [](auto& view, int menuId) {
        CGraphDoc doc;
        RecordingGraphWindow window(view, {0, 0, 600, 500});
        view.AttachDocument(&doc);
        bool named = false;
        for (const auto& text : Texts(window.Paint()))
            named = named || text.second.find("Choose Edit Plots from the Edit menu") == 0;
        EXPECT_TRUE(named);
        const MenuResource* menu = Menus::Find(menuId);
        ASSERT_NE(menu, nullptr);
        const MenuItem* edit = nullptr;
        // The message names the Edit menu, so the command is looked up in that popup alone;
        // finding it under another heading would leave the text misleading.
        for (const MenuItem& popup : menu->popups)
            if (popup.text == "&Edit") edit = &popup;
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(MenuHolds(edit->items, ID_EDIT_PLOTS, "Edit Plots..."));
        int opened = 0;
        {
            ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData&) {
                ++opened;
                return DialogResult::Cancel;
            });
            EXPECT_TRUE(view.OnCommand(ID_EDIT_PLOTS));
        }
        EXPECT_EQ(opened, 1);
        // The view belongs to the caller and outlives the document, which ends with this call, so
        // it must let go of it first.
        view.AttachDocument(nullptr);
    };
    CPolarGraphView polar;
    check(polar, 704);
    CSmithGraphView smith;
    check(smith, 706);
}
