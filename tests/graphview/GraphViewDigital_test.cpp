// The digital rows under a graph's plots, checked line by line and text by
// text in recordings: level lines, edges, bus boxes and crossings, value
// and strength texts, names and level marks.
#include <gtest/gtest.h>

#include <set>

#include "GraphViewTesting.h"
#include "digital/DigitalValueText.h"
#include "digital/PortChange.h"
#include "graphview/GraphDigitalTrace.h"
#include "model/ElementInList.h"
#include "model/GeometryRoutines.h"

namespace {

// A digital trace as the graph reads it: a list element of the graph's
// trace list with its recorded values.
class TestTrace : public CElementInList, public GraphDigitalTrace {
public:
    TestTrace(std::string name, int bits, COLORREF color) : m_name(std::move(name)), m_bits(bits) {
        m_color = color;
        m_history.AddRef();
    }
    std::string GetTraceName() const override { return m_name; }
    bool IsTraceShown() const override { return m_shown; }
    COLORREF GetTraceColor() const override { return m_color; }
    void SetTraceColor(COLORREF color) override { m_color = color; }
    int GetDisplayKind() const override { return m_bits > 1 ? 1 : 0; }
    int GetBitCount() const override { return m_bits; }
    bool IsInverted() const override { return m_inverted; }
    const CPortChangeList* GetHistory() const override { return &m_history; }

    // A value at a time in ticks of 0.1 ns.
    TestTrace& At(int64_t time, int64_t value, int strength) {
        auto* change = new CPortChange;
        change->time = time;
        change->value = value;
        change->strength = strength;
        m_history.AddTail(change);
        return *this;
    }

    std::string m_name;
    int m_bits;
    COLORREF m_color = 0;
    bool m_shown = true;
    bool m_inverted = false;
    CPortChangeList m_history;
};

class AreaView : public CGraphView {
public:
    CRect area{70, 30, 570, 250};  // 500 pixels wide
    CRect GetPlotAreaRect(int) override { return area; }
};

struct DigitalFixture {
    DigitalFixture() {
        result = MakeResult(1, {0, 1e-7, 2e-7, 3e-7}, {"v(a)"},
                            [](const std::string&, double t) { return t; });
        doc.AdoptResult(result.Get());
        doc.AddSignal(result->FindSignal("v(a)"), true, false, false);
        doc.m_signalValueFont.height = 10;  // rows of 20 pixels
        doc.m_signalNameFont.height = 12;
        doc.m_levelsAsHL = 0;
        doc.m_backColor = RGB(0, 0, 0);
        view.AttachDocument(&doc);
        view.m_xLeft = 0;
        view.m_xRight = 5e-7;            // 5000 ticks over 500 pixels
        view.m_digitalAreaHeight = 100;  // rows from 310 in a 400-pixel client
    }
    ~DigitalFixture() { view.AttachDocument(nullptr); }
    TestTrace& Add(const std::string& name, int bits, COLORREF color = RGB(0, 255, 0)) {
        auto* trace = new TestTrace(name, bits, color);
        int slot = 0;
        doc.m_digitalTraces.AddElement(trace, slot);
        return *trace;
    }
    // Names first, so the rows are numbered, then the rows.
    RecordingDrawContext& Draw() {
        dc = std::make_unique<RecordingDrawContext>(CSize(600, 400));
        view.DrawDigitalNames(*dc, 0);
        names = dc->Records().size();
        view.DrawDigitalTraces(*dc, 0);
        return *dc;
    }
    std::vector<std::array<int, 4>> RowLines() const {
        std::vector<std::array<int, 4>> out;
        const auto& records = dc->Records();
        for (size_t i = names; i < records.size(); ++i)
            if (records[i].op == DrawOp::LineTo)
                out.push_back({records[i].points[0].x, records[i].points[0].y,
                               records[i].points[1].x, records[i].points[1].y});
        return out;
    }

    Ref<CSimulationResult> result;
    CGraphDoc doc;
    AreaView view;
    RecordingGraphWindow window{view, {0, 0, 600, 400}};
    std::unique_ptr<RecordingDrawContext> dc;
    size_t names = 0;
};

using DigitalLines = std::vector<std::array<int, 4>>;

bool HasText(const RecordingDrawContext& dc, CPoint at, const std::string& text) {
    for (const auto& t : Texts(dc))
        if (t.first == at && t.second == text) return true;
    return false;
}

}  // namespace

TEST(GraphViewDigital, ABitTraceDrawsLevelsEdgesAndStrengths) {
    DigitalFixture f;
    f.Add("clk", 1).At(0, 0, 3).At(1000, 1, 3).At(2000, -1, 3).At(3000, 1, 2);
    f.Draw();
    // Row 1: top 310, centre 320, levels 7 pixels above and below.
    const DigitalLines expected = {
        // low from the start: the unknown state before it is both lines, of
        // no length; the edge; a full-row mark since the strength was not
        // strong before
        {70, 313, 70, 313},
        {70, 327, 70, 327},
        {70, 320, 70, 327},
        {70, 327, 70, 313},
        // low to 100 ns, up
        {70, 327, 170, 327},
        {170, 327, 170, 313},
        // high to 200 ns, to unknown, with the full-row mark
        {170, 313, 270, 313},
        {270, 313, 270, 320},
        {270, 327, 270, 313},
        // unknown (both lines) to 300 ns, up, resistive: the full-row mark
        {270, 313, 370, 313},
        {270, 327, 370, 327},
        {370, 320, 370, 313},
        {370, 327, 370, 313},
        // the tail at the last level to the display end
        {370, 313, 570, 313},
    };
    EXPECT_EQ(f.RowLines(), expected);
    // Strength texts where the strength changes.
    EXPECT_TRUE(HasText(*f.dc, {72, 315}, "S"));
    EXPECT_TRUE(HasText(*f.dc, {372, 315}, "R"));
    for (const DrawRecord& r : f.dc->Records())
        if (r.op == DrawOp::LineTo)
            EXPECT_EQ(r.state.pen, (Pen{PenStyle::Solid, 1, RGB(0, 255, 0)}));
    // Name and level marks.
    EXPECT_TRUE(HasText(*f.dc, {10, 315}, "clk"));
    EXPECT_TRUE(HasText(*f.dc, {60, 320}, "0"));
    EXPECT_TRUE(HasText(*f.dc, {60, 310}, "1"));
    EXPECT_EQ(f.doc.m_traceStartTime, 0);
    EXPECT_EQ(f.doc.m_traceEndTime, 5000);
}

TEST(GraphViewDigital, ABusTraceDrawsBoxesCrossingsAndValues) {
    struct Case {
        const char* what;
        bool inverted, letters;
        const char* second;  // the text of 10 on a 4-bit bus
    };
    const Case cases[] = {
        {"plain", false, false, "10"},
        {"inverted: complemented at its width", true, false, "5"},
        {"inverted with L/H marks: not complemented", true, true, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DigitalFixture f;
        f.doc.m_levelsAsHL = c.letters ? 1 : 0;
        TestTrace& bus = f.Add("count", 4);
        bus.m_inverted = c.inverted;
        bus.At(0, 5, 3).At(2000, 10, 3).At(4000, -1, 1);
        f.Draw();
        // Row 1: box lines 7 pixels above and below the centre 320.
        const DigitalLines expected = {
            {72, 313, 67, 313},   {72, 327, 67, 327},   {67, 327, 72, 313},   {67, 313, 72, 327},
            {72, 313, 267, 313},  {72, 327, 267, 327},  {267, 327, 272, 313}, {267, 313, 272, 327},
            {272, 313, 467, 313}, {272, 327, 467, 327}, {467, 327, 472, 313}, {467, 313, 472, 327},
            {472, 313, 570, 313}, {472, 327, 570, 327},
        };
        EXPECT_EQ(f.RowLines(), expected);
        // A changed strength writes the value with its strength letter,
        // uncomplemented; an unknown value reads "X".
        EXPECT_TRUE(HasText(*f.dc, {72, 314}, "5,S"));
        EXPECT_TRUE(HasText(*f.dc, {272, 314}, c.second));
        EXPECT_TRUE(HasText(*f.dc, {472, 314}, "X,Z"));
        // Each value on a box of the background.
        int fills = 0;
        for (const DrawRecord& r : f.dc->Records())
            if (r.op == DrawOp::FillSolidRect && r.color == RGB(0, 0, 0)) ++fills;
        EXPECT_EQ(fills, 3);
    }
}

TEST(GraphViewDigital, TheStateBeforeTheDisplayStartIsWrittenAtTheMargin) {
    DigitalFixture f;
    f.view.m_xLeft = 1e-7;  // from 1000 ticks
    f.view.m_xRight = 6e-7;
    f.Add("late", 1).At(2000, 1, 3);                // first event after the start
    f.Add("bus", 8).At(0, 0x2A, 3).At(3000, 7, 3);  // a value from before it
    f.Add("weak", 1).At(500, 1, 2).At(4000, 0, 2);
    f.Draw();
    // The unknown state of a trace without earlier events reads "X"; a bus
    // its value and strength; a resistive level its letter.
    EXPECT_TRUE(HasText(*f.dc, {72, 315}, "X"));
    EXPECT_TRUE(HasText(*f.dc, {72, 335}, FormatDigitalValueRadix(0x2A, 3, 8, false, false)));
    EXPECT_TRUE(HasText(*f.dc, {72, 355}, "R"));
    // What came before the start draws nothing left of the margin.
    for (const auto& line : f.RowLines()) {
        EXPECT_GE(std::min(line[0], line[2]), 67);
    }
}

TEST(GraphViewDigital, RowsStartAtTheFirstRowShownAndStopAtTheBottom) {
    DigitalFixture f;
    for (int i = 0; i < 6; ++i) f.Add("t" + std::to_string(i), 1).At(0, i % 2, 3);
    f.Add("hidden", 1).At(0, 1, 3).m_shown = false;
    f.Add("empty", 1);
    f.view.m_firstDigitalRow = 2;
    f.Draw();
    std::vector<std::string> named;
    for (const auto& t : Texts(*f.dc))
        if (t.first.x == 10) named.push_back(t.second);
    // Rows of 20 pixels from 310 in a 400-pixel client: four fit.
    EXPECT_EQ(named, (std::vector<std::string>{"t1", "t2", "t3", "t4"}));
    EXPECT_TRUE(HasText(*f.dc, {10, 315}, "t1"));
    EXPECT_EQ(f.view.CountDigitalRows(), 6);
}

TEST(GraphViewDigital, ATraceOfTheBackgroundColourGetsAnother) {
    DigitalFixture f;
    TestTrace& dark = f.Add("dark", 1, RGB(0, 0, 0));
    dark.At(0, 1, 3);
    f.Draw();
    EXPECT_GT(ColorDistance(dark.GetTraceColor(), RGB(0, 0, 0)), 336);
    for (const DrawRecord& r : f.dc->Records())
        if (r.op == DrawOp::TextOut && r.text == "dark")
            EXPECT_EQ(r.state.textColor, dark.GetTraceColor());
}

TEST(GraphViewDigital, LevelLettersAndAZeroSpan) {
    DigitalFixture f;
    f.doc.m_levelsAsHL = 1;
    // A display span of no ticks (5 s at both ends): one pixel a tick,
    // and the event at the start lies at the margin.
    f.Add("a", 1).At(50000000000, 0, 3);
    f.view.m_xLeft = f.view.m_xRight = 5;
    f.Draw();
    EXPECT_TRUE(HasText(*f.dc, {60, 320}, "L"));
    EXPECT_TRUE(HasText(*f.dc, {60, 310}, "H"));
    const DigitalLines lines = f.RowLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::array<int, 4>{70, 320, 70, 327}),
              lines.end());
}

TEST(GraphViewDigital, TheLayoutAndTheExtremesMakeRoomForTheRows) {
    auto r = MakeResult(1, {0, 1e-7, 2e-7, 3e-7}, {"v(a)"},
                        [](const std::string&, double t) { return t; });
    GraphFixture g(r.Get(), {"v(a)"});
    g.doc.m_signalValueFont.height = 10;
    g.doc.m_signalNameFont.height = 20;  // 1.25 x 20 = 25 beats 2 x 10
    const CRect before = g.view.GetPlotAreaRect(0);
    auto* trace = new TestTrace("d", 1, RGB(0, 255, 0));
    trace->At(0, 0, 3).At(5000, 1, 3);  // the last event at 500 ns
    int slot = 0;
    g.doc.m_digitalTraces.AddElement(trace, slot);
    auto* second = new TestTrace("e", 1, RGB(0, 255, 0));
    second->At(0, 1, 3);
    g.doc.m_digitalTraces.AddElement(second, slot);
    const CRect after = g.view.GetPlotAreaRect(0);
    EXPECT_EQ(after.bottom, before.bottom - (2 * 25 + 20));
    EXPECT_EQ(g.view.m_digitalBand,
              CRect(after.left, after.bottom + g.view.m_legendHeight + 10, after.right, 390));
    g.view.ComputeDataExtremes();
    EXPECT_DOUBLE_EQ(g.view.m_xDataMax, 5e-7);
    EXPECT_EQ(g.view.m_xDataMin, 0);
    // The whole drawing writes the names and rows under the legend.
    g.view.OnInitialUpdate();
    RecordingDrawContext& dc = g.window.Paint();
    EXPECT_TRUE(HasText(dc, {10, 400 - 70 + 10 + 5}, "d"));
}
