// The Y scales and the X grid, checked tick by tick in recordings: each
// mark and grid line at its pixel, each label's text and anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GraphViewTesting.h"
#include "results/Signal.h"

namespace {

class ScalesAreaView : public CGraphView {
public:
    CRect area{70, 100, 580, 400};
    CRect GetPlotAreaRect(int) override { return area; }
};

// A graph of one plot over five points in a view whose plot area is fixed.
struct ScaleFixture {
    explicit ScaleFixture(
        std::function<double(double)> f = [](double t) { return t; },
        CRect client = {0, 0, 900, 700}) {
        result = MakeResult(1, {0, 1, 2, 3, 4}, {"v(a)"},
                            [f](const std::string&, double t) { return f(t); });
        doc.AdoptResult(result.Get());
        plot = doc.AddSignal(result->FindSignal("v(a)"), true, false, false);
        plot->SetUnits("V");
        doc.SetActivePlot(plot);
        window.client = client;
        view.AttachDocument(&doc);
        view.ComputeDataExtremes();
        view.m_axisColorInUse = RGB(1, 2, 3);
    }
    ~ScaleFixture() { view.AttachDocument(nullptr); }
    // The size of a label in the axis font.
    CSize LabelSize(const std::string& text) {
        RecordingDrawContext measure;
        measure.SelectFont(doc.m_textFonts[kAxisFont]);
        return measure.GetTextExtent(text);
    }
    std::string Label(double v, unsigned digits = 3) { return doc.FormatNumberE(v, digits, false); }

    Ref<CSimulationResult> result;
    CGraphDoc doc;
    ScalesAreaView view;
    RecordingGraphWindow window{view};
    TSignal* plot = nullptr;
};

std::vector<std::array<int, 4>> SolidLines(const RecordingDrawContext& dc) { return Segments(dc); }

// Texts with the font escapement they were written in.
struct Written {
    CPoint at;
    std::string text;
    int escapement = 0;
    bool operator<(const Written& o) const {
        return std::tie(at.y, at.x, text) < std::tie(o.at.y, o.at.x, o.text);
    }
    bool operator==(const Written& o) const {
        return at == o.at && text == o.text && escapement == o.escapement;
    }
};
std::vector<Written> Writes(const RecordingDrawContext& dc) {
    std::vector<Written> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut) out.push_back({r.points[0], r.text, r.state.font.escapement});
    return out;
}
bool HasWrite(const std::vector<Written>& writes, const Written& w) {
    return std::find(writes.begin(), writes.end(), w) != writes.end();
}

}  // namespace

// ---- Y scales ---------------------------------------------------------------------------

TEST(GraphViewScales, ABandFromZeroToOneTicksEveryTwoTenths) {
    ScaleFixture f;
    f.doc.m_overlapPlots = 0;
    ASSERT_EQ(f.view.GetPlot(f.plot->GetIndex()), f.plot);
    f.plot->SetAxisRange(1, 0);
    RecordingDrawContext dc;
    // A 300-pixel column: 5 rows, raw step 0.24, step 0.2, scale -0.1 .. 1.1.
    f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, f.plot, false, false, f.view.area, false);
    // 0 falls on the bottom row, which the column leaves out; the row of
    // 0.6 is where the curve's 0.6 lies.
    const std::vector<int> rows = {
        340, 280, f.view.YToPixel(f.plot->GetIndex(), 0.2 + 0.2 + 0.2, 0), 160, 100};
    EXPECT_EQ(rows[2], 219);
    std::vector<std::array<int, 4>> marks;
    for (int y : rows) marks.push_back({15, y, 20, y});
    EXPECT_EQ(SolidLines(dc), marks);
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo) EXPECT_EQ(r.state.pen, (Pen{PenStyle::Solid, 1, RGB(1, 2, 3)}));
    const auto writes = Writes(dc);
    // Title: the plot's name and units in its colour.
    EXPECT_TRUE(HasWrite(writes, {{5, 100}, "v(a)", 0}));
    EXPECT_TRUE(HasWrite(writes, {{5, 120}, "V", 0}));
    // Labels more than 35 pixels below the top, centred on their rows at
    // the client's left + 10; 1.0 at the top row has none.
    const double values[] = {0.2, 0.4, 0.6000000000000001, 0.8};
    for (int k = 0; k < 4; ++k) {
        const std::string text = f.Label(values[k]);
        EXPECT_TRUE(HasWrite(writes, {{10, rows[k] - f.LabelSize(text).cy / 2}, text, 0})) << text;
    }
    EXPECT_EQ(writes.size(), 2u + 4u);
}

TEST(GraphViewScales, AFlatPlotSitsInTheMiddleOfItsBand) {
    ScaleFixture f([](double) { return 1.0; });
    f.doc.m_overlapPlots = 0;
    f.plot->SetAxisRange(1, 1);
    RecordingDrawContext dc;
    f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, f.plot, false, false, f.view.area, false);
    // Span 0.1 (10% of 1.0), scale 0.95 .. 1.05, step 0.02, spaced
    // linearly over the column.
    const auto writes = Writes(dc);
    std::map<std::string, int> labelRow;
    for (const Written& w : writes)
        if (w.at.x == 10) labelRow[w.text] = w.at.y + f.LabelSize(w.text).cy / 2;
    ASSERT_TRUE(labelRow.count(f.Label(1.0)));
    EXPECT_NEAR(labelRow[f.Label(1.0)], 250, 1);
    EXPECT_NEAR(labelRow[f.Label(0.96)], 370, 1);
    EXPECT_EQ(SolidLines(dc).size(), 5u);  // 0.96, 0.98, 1.00, 1.02, 1.04
}

TEST(GraphViewScales, ATinyTickNextToALabelReadsZero) {
    ScaleFixture f([](double t) { return t - 2; });
    f.view.m_yTop = 0.65;
    f.view.m_yBottom = -0.65;
    RecordingDrawContext dc;
    // Step 0.2 from -0.6: the fourth tick adds up to -5.55e-17.
    f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, nullptr, true, false, f.view.area, false);
    const int middle = f.view.YToPixel(-1, -5.551115123125783e-17, 0);
    const auto writes = Writes(dc);
    const std::string zero = f.Label(0);
    EXPECT_TRUE(HasWrite(writes, {{10, middle - f.LabelSize(zero).cy / 2}, zero, 0}));
    for (const Written& w : writes) EXPECT_EQ(w.text.find("e-17"), std::string::npos) << w.text;
    // Grid lines across the plot area in the dotted axis-colour pen, one a
    // tick.
    const auto grid = GridLines(dc);
    EXPECT_EQ(grid.size(), 7u);
    for (const auto& line : grid) {
        EXPECT_EQ(line[0], 70);
        EXPECT_EQ(line[2], 580);
    }
    // Overlap title: the Y-axis label and the active plot's units.
    EXPECT_TRUE(HasWrite(writes, {{5, 120}, "V", 0}));
}

TEST(GraphViewScales, ThreeDigitsAndFourBeyondAThousandSteps) {
    struct Case {
        double top, bottom;
        unsigned digits;
    };
    for (const Case& c : {Case{1.0, 0.0, 3}, Case{1000.65, 1000.05, 4}}) {
        ScaleFixture f;
        f.doc.m_digits = 6;
        f.view.m_yTop = c.top;
        f.view.m_yBottom = c.bottom;
        RecordingDrawContext dc;
        f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, nullptr, true, false, f.view.area, false);
        int labels = 0;
        for (const Written& w : Writes(dc)) {
            if (w.at.x != 10) continue;
            ++labels;
            const double v =
                std::round(f.view.PixelToY(-1, w.at.y + f.LabelSize(w.text).cy / 2, 0) / 0.1) * 0.1;
            EXPECT_EQ(w.text, f.Label(v, c.digits)) << c.top;
        }
        EXPECT_GT(labels, 2);
        EXPECT_EQ(f.doc.m_digits, 6);
    }
}

// A narrow range far from zero: at three digits in kilo the ticks 0.2 apart
// would all read "1.000k"; the scale writes each label once, with the
// digits that tell them apart. A tick on -999 reads as that number.
TEST(GraphViewScales, NeighbouringLabelsNeverReadAlike) {
    struct Case {
        double top, bottom;
    };
    for (const Case& c : {Case{1000.65, 1000.05}, Case{-998.0, -1000.0}}) {
        SCOPED_TRACE(c.top);
        ScaleFixture f;
        f.doc.m_digits = 3;
        f.doc.m_numberFormat = 1;
        f.view.m_yTop = c.top;
        f.view.m_yBottom = c.bottom;
        RecordingDrawContext dc;
        f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, nullptr, true, false, f.view.area, false);
        std::vector<std::string> labels;
        for (const Written& w : Writes(dc))
            if (w.at.x == 10) labels.push_back(w.text);
        ASSERT_GT(labels.size(), 2u);
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_NE(labels[i], labels[i - 1]) << ::testing::PrintToString(labels);
        for (const std::string& label : labels) EXPECT_NE(label, "Invalid");
    }
}

TEST(GraphViewScales, LogDecadesWithTheirIntermediates) {
    struct Case {
        CRect area;
        bool allLabelled;
    };
    // 300 pixels: 5 rows over 3 decades label 2..5; 600 pixels: 10 rows
    // label every intermediate.
    for (const Case& c : {Case{{70, 100, 580, 400}, false}, Case{{70, 50, 580, 650}, true}}) {
        ScaleFixture f([](double t) { return std::pow(10.0, t); });
        f.view.area = c.area;
        f.doc.m_logY = 1;
        f.view.m_yTop = 1000;
        f.view.m_yBottom = 1;
        RecordingDrawContext dc;
        const int top = c.area.top, bottom = c.area.bottom;
        f.view.DrawPlotScale(dc, 0, 0, top, bottom, 70, nullptr, true, false, c.area, false);
        std::set<int> expectedRows;
        std::vector<Written> expectedLabels;
        auto label = [&](double v, int y) {
            const std::string text = f.Label(v);
            expectedLabels.push_back({{10, y - f.LabelSize(text).cy / 2}, text, 0});
        };
        for (double v : {1.0, 10.0, 100.0, 1000.0}) {
            const int y = f.view.YToPixel(-1, v, 0);
            expectedRows.insert(y);
            if (y > top) label(v, y);  // 1000 lies on the top row: a mark, no label
        }
        EXPECT_EQ(f.view.YToPixel(-1, 1000.0, 0), top);
        EXPECT_EQ(f.view.YToPixel(-1, 1.0, 0), bottom);
        for (double decade : {1.0, 10.0, 100.0})
            for (int k = 2; k <= 9; ++k) {
                const int y = f.view.YToPixel(-1, k * decade, 0);
                expectedRows.insert(y);
                if ((c.allLabelled || k <= 5) && y > top + 5) label(k * decade, y);
            }
        std::set<int> gridRows;
        for (const auto& line : GridLines(dc)) {
            EXPECT_EQ(line[0], 70);
            gridRows.insert(line[1]);
        }
        EXPECT_EQ(gridRows, expectedRows);
        EXPECT_EQ(GridLines(dc).size(), 4u + 3u * 8u);
        std::vector<Written> labels;
        for (const Written& w : Writes(dc))
            if (w.at.x == 10) labels.push_back(w);
        std::sort(labels.begin(), labels.end());
        std::sort(expectedLabels.begin(), expectedLabels.end());
        EXPECT_EQ(labels, expectedLabels);
    }
}

TEST(GraphViewScales, ALogScaleWithoutAPositiveTopDrawsNothing) {
    ScaleFixture f([](double t) { return -t; });
    f.doc.m_overlapPlots = 0;
    f.doc.m_logY = 1;
    f.plot->SetAxisRange(0, -4);
    RecordingDrawContext dc;
    f.view.DrawPlotScale(dc, 0, 0, 100, 400, 70, f.plot, false, false, f.view.area, false);
    EXPECT_TRUE(dc.Drawn().empty());
}

TEST(GraphViewScales, TheVerticalFontTakesTallerRowsAndTurnsItsTexts) {
    ScaleFixture f;
    f.doc.m_overlapPlots = 0;
    f.plot->SetAxisRange(1, 0);
    RecordingDrawContext dc;
    // 3 rows of 100 pixels: raw step 0.4, step 0.5; labels only 70 pixels
    // below the top.
    f.view.DrawPlotScale(dc, 0, 0, 100, 400, 35, f.plot, false, false, f.view.area, true);
    EXPECT_EQ(SolidLines(dc),
              (std::vector<std::array<int, 4>>{{15, 250, 20, 250}, {15, 100, 20, 100}}));
    const auto writes = Writes(dc);
    EXPECT_TRUE(HasWrite(writes, {{5, 125}, "v(a)", 900}));
    EXPECT_TRUE(HasWrite(writes, {{20, 125}, "V", 900}));
    const std::string half = f.Label(0.5);
    EXPECT_TRUE(HasWrite(writes, {{10, 250 + f.LabelSize(half).cx}, half, 900}));
    EXPECT_EQ(writes.size(), 3u);
}

TEST(GraphViewScales, SeparateAxesWriteLabelsAtTheirColumn) {
    ScaleFixture f;
    f.doc.m_separateYAxes = 1;
    f.plot->SetAxisRange(1, 0);
    RecordingDrawContext dc;
    f.view.DrawPlotScale(dc, 0, 140, 100, 400, 210, f.plot, false, false, f.view.area, false);
    const auto writes = Writes(dc);
    // Each label's top at its row, at the column's left + 5.
    EXPECT_TRUE(HasWrite(writes, {{145, 340}, f.Label(0.2), 0}));
    EXPECT_TRUE(HasWrite(writes, {{145, 160}, f.Label(0.8), 0}));
    EXPECT_EQ(SolidLines(dc).front(), (std::array<int, 4>{155, 340, 160, 340}));
}

// Labels wider than the room left of the plot area are moved left, so the
// edge of the plot area never cuts their last characters ("-800.000m" must
// not read "-800.000n"); labels that fit stay 10 pixels from the left.
TEST(GraphViewScales, WideLabelsEndBeforeThePlotArea) {
    ScaleFixture f;
    // A common scale from -1 to 1, labelled in thousandths.
    f.view.m_yTop = 1.0;
    f.view.m_yBottom = -1.0;
    f.doc.m_textFonts[kAxisFont].height = -14;
    RecordingDrawContext dc;
    const CRect& area = f.view.area;
    f.view.DrawPlotScale(dc, 0, 0, area.top, area.bottom, area.left, nullptr, true, false, area,
                         false);
    int labels = 0, moved = 0;
    for (const Written& w : Writes(dc)) {
        if (w.text.empty() || w.at.y < area.top - 10 || w.text == "V") continue;
        const int width = f.LabelSize(w.text).cx;
        ++labels;
        EXPECT_GE(w.at.x, 0) << w.text;
        EXPECT_LE(w.at.x + width, area.left - 1) << w.text;
        if (width + 10 > area.left - 1)
            ++moved;
        else
            EXPECT_EQ(w.at.x, 10) << w.text;
    }
    EXPECT_GE(labels, 3);
    EXPECT_GT(moved, 0) << "no label was wide enough to show the move";
}

// ---- X grid -----------------------------------------------------------------------------

TEST(GraphViewScales, XGridAndLabelsOverAMillisecond) {
    ScaleFixture f;
    f.view.area = CRect(70, 100, 820, 400);
    f.view.m_xLeft = 0;
    f.view.m_xRight = 1e-3;
    f.doc.GetIndexSignal()->SetUnits("s");
    f.doc.m_xAxisLabel = "Time";
    RecordingDrawContext dc;
    f.view.DrawXGrid(dc, 0, 100, 70, 820, true, 400, true);
    // 7 ticks wanted: raw step 0.143 ms gives the step 0.1 ms.
    std::vector<std::array<int, 4>> expected;
    std::vector<Written> labels;
    double v = 0;
    for (int k = 0; k <= 10; ++k, v += 1e-4) {
        const int x = f.view.XToPixel(v, 0);
        EXPECT_NEAR(x, 70 + 75 * k, 1);
        expected.push_back({x, 100, x, 400});
        labels.push_back({{x, 82}, f.Label(v), 0});
    }
    EXPECT_EQ(GridLines(dc), expected);
    auto writes = Writes(dc);
    for (const Written& w : labels) EXPECT_TRUE(HasWrite(writes, w)) << w.text;
    RecordingDrawContext measure;
    measure.SelectFont(f.doc.m_textFonts[kAxisTitleFont]);
    const int unitsWidth = measure.GetTextExtent("s").cx;
    EXPECT_TRUE(HasWrite(writes, {{810, 55}, "s", 0}));
    EXPECT_TRUE(HasWrite(writes, {{810 - unitsWidth - 20, 55}, "Time", 0}));
    for (const DrawRecord& r : dc.Records()) {
        if (r.op != DrawOp::TextOut) continue;
        EXPECT_EQ(r.state.textAlign,
                  r.text == "s" || r.text == "Time" ? TA_RIGHT | TA_TOP : TA_CENTER | TA_TOP);
    }
    EXPECT_EQ(writes.size(), 11u + 2u);
}

TEST(GraphViewScales, LabelsReadWholeStepsThoughTheTicksAddUp) {
    // Ten steps of 0.1 added one by one come to 0.9999999999999999, which
    // would read "1000.000m"; each label is its whole number of steps.
    ScaleFixture f;
    f.view.area = CRect(70, 100, 820, 400);
    f.view.m_xLeft = 0;
    f.view.m_xRight = 1;
    f.view.m_yTop = 1.25;
    f.view.m_yBottom = -0.15;
    RecordingDrawContext x, y;
    f.view.DrawXGrid(x, 0, 100, 70, 820, true, 400, true);
    f.view.DrawPlotScale(y, 0, 0, 100, 700, 70, nullptr, true, false, f.view.area, false);
    for (const RecordingDrawContext* dc : {&x, &y}) {
        std::set<std::string> texts;
        for (const Written& w : Writes(*dc)) texts.insert(w.text);
        EXPECT_TRUE(texts.count(f.Label(1.0))) << ::testing::PrintToString(texts);
        EXPECT_TRUE(texts.count(f.Label(0.3))) << ::testing::PrintToString(texts);
        for (const std::string& t : texts) EXPECT_NE(t.rfind("1000.", 0), 0u) << t;
    }
}

TEST(GraphViewScales, AnEmptyXLabelStillWritesTheUnits) {
    ScaleFixture f;
    f.view.m_xLeft = 0;
    f.view.m_xRight = 4;
    f.doc.GetIndexSignal()->SetUnits("s");
    RecordingDrawContext dc;
    f.view.DrawXGrid(dc, 0, 100, 70, 580, false, 400, true);
    EXPECT_TRUE(HasWrite(Writes(dc), {{570, 55}, "s", 0}));
    EXPECT_TRUE(GridLines(dc).empty());
}

TEST(GraphViewScales, AHistogramTicksAtItsIntervals) {
    auto r =
        MakeResult(1, {0, 5, 10, 15, 20}, {"v(a)"}, [](const std::string&, double t) { return t; });
    CGraphDoc doc;
    doc.AdoptResult(r.Get());
    doc.AddSignal(r->FindSignal("v(a)"), true, false, false);
    ScalesAreaView view;
    RecordingGraphWindow window(view, {0, 0, 600, 450});
    view.AttachDocument(&doc);
    doc.m_histogram = 1;
    view.m_xLeft = 0;
    view.m_xRight = 20;
    RecordingDrawContext dc;
    view.DrawXGrid(dc, 0, 100, 70, 580, true, 400, false);
    std::vector<std::array<int, 4>> expected;
    for (double v : {0, 5, 10, 15, 20}) {
        const int x = view.XToPixel(v, 0);
        expected.push_back({x, 100, x, 400});
    }
    EXPECT_EQ(GridLines(dc), expected);
    view.AttachDocument(nullptr);
}

TEST(GraphViewScales, LogXDecadesLabelledAndIntermediateLines) {
    ScaleFixture f;
    f.view.area = CRect(70, 100, 870, 400);
    f.doc.m_logX = 1;
    f.view.m_xLeft = 10;
    f.view.m_xRight = 1e6;
    RecordingDrawContext dc;
    f.view.DrawXGrid(dc, 0, 100, 70, 870, true, 400, true);
    // 5 decades, 8 ticks wanted: lines at 2..9 too, labels on decades only.
    std::set<int> expected;
    for (double d = 10; d <= 1e6; d *= 10) {
        expected.insert(f.view.XToPixel(d, 0));
        if (d < 1e6)
            for (int k = 2; k <= 9; ++k) expected.insert(f.view.XToPixel(k * d, 0));
    }
    std::set<int> got;
    for (const auto& line : GridLines(dc)) got.insert(line[0]);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(GridLines(dc).size(), 6u + 5u * 8u);
    std::vector<std::string> labels;
    for (const Written& w : Writes(dc))
        if (w.at.y == 82) labels.push_back(w.text);
    std::vector<std::string> decades;
    for (double d = 10; d <= 1e6; d *= 10) decades.push_back(f.Label(d));
    EXPECT_EQ(labels, decades);
}

// A range whose end lies a hair off a tick (the rounding of a sweep or a
// fit: 100 MHz reached as 99999999.999999) keeps the tick at that end, on
// its end column, on paper as on the screen: paper stops at the ends.
TEST(GraphViewScales, ATickAHairOffAnEndIsAtTheEnd) {
    struct Case {
        const char* what;
        bool log;
        double left, right;
        double tick;  // the tick at an end
        int column;   // its grid line's
    };
    const Case cases[] = {
        {"linear, ending short of 100 MHz", false, 1, 1e8 - 1e-6, 1e8, 870},
        {"linear, starting past 10 MHz", false, 10e6 + 1e-7, 1e8, 10e6, 70},
        {"log, ending short of 100 MHz", true, 10, 1e8 - 1e-6, 1e8, 870},
        {"log, starting past 10 Hz", true, 10 + 1e-12, 1e6, 10, 70},
    };
    for (const Case& c : cases) {
        for (const int mode : {kOutputScreen, kOutputPrinter}) {
            SCOPED_TRACE(::testing::Message() << c.what << (mode == 0 ? ", screen" : ", paper"));
            ScaleFixture f;
            f.view.area = CRect(70, 100, 870, 400);
            f.doc.m_logX = c.log ? 1 : 0;
            f.view.m_xLeft = c.left;
            f.view.m_xRight = c.right;
            RecordingDrawContext dc;
            f.view.DrawXGrid(dc, mode, 100, 70, 870, true, 400, true);
            // The label is written (moved in where it would pass the
            // window's edge).
            std::vector<std::string> texts;
            for (const Written& w : Writes(dc)) texts.push_back(w.text);
            EXPECT_NE(std::find(texts.begin(), texts.end(), f.Label(c.tick)), texts.end())
                << ::testing::PrintToString(texts);
            bool line = false;
            for (const auto& g : GridLines(dc)) line = line || g[0] == c.column;
            EXPECT_TRUE(line);
        }
    }
}

TEST(GraphViewScales, DegenerateRangesEndTheWalks) {
    struct Case {
        const char* what;
        double left, right;
        CRect area;
    };
    const Case cases[] = {
        // The step is smaller than the spacing of doubles at 1e20.
        {"far from zero", 1e20, 1e20 + 32768, {70, 100, 570, 400}},
        {"zero span", 5, 5, {70, 100, 570, 400}},
        {"zero-width area", 0, 1, {70, 100, 70, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScaleFixture f;
        f.view.area = c.area;
        f.view.m_xLeft = c.left;
        f.view.m_xRight = c.right;
        RecordingDrawContext dc;
        f.view.DrawXGrid(dc, 0, 100, c.area.left, c.area.right, true, 400, true);
        EXPECT_LE(GridLines(dc).size(), 2u);
        f.doc.m_logX = 1;
        f.view.DrawXGrid(dc, 0, 100, c.area.left, c.area.right, true, 400, true);
    }
    // A zero-height column ticks nothing.
    ScaleFixture f;
    f.view.m_yTop = 1;
    f.view.m_yBottom = 0;
    RecordingDrawContext dc;
    f.view.DrawPlotScale(dc, 0, 0, 200, 200, 70, nullptr, true, false, f.view.area, false);
    EXPECT_TRUE(GridLines(dc).empty());
}
