// The timing diagram through the recording back end: time labels, levels,
// bands, letters and bus values, names and left-edge values, rows and
// scroll bars, the scale commands, scrolling, the cursor, the mouse and the
// context menu, the picture copy and printing, and Show Trace opening the
// diagram under its schematic.
#include "digital/DigitalGraphView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "PaintingClipboard.h"
#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/TraceWindow.h"
#include "digital/digital_support.h"
#include "digital/digital_trace_support.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "graphdoc/DigitalTraceSettingsData.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphWindow.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SvgDrawContext.h"

namespace {

// A window that paints the diagram into recordings and keeps what the view
// asked of it.
class TimingWindow : public GraphWindow {
public:
    // Ties itself to the view for its lifetime, and the destructor unties it. The view must
    // therefore outlive the window.
    explicit TimingWindow(CDigitalGraphView& view, CRect client = {0, 0, 600, 400})
        : m_view(view), client(client) {
        view.SetWindow(this);
    }
    ~TimingWindow() override { m_view.SetWindow(nullptr); }

    CRect GetClientRect() const override { return client; }
    void Invalidate(bool) override { ++invalidations; }
    void InvalidateRect(const CRect& rect, bool) override { invalidated.push_back(rect); }
    void UpdateWindow() override {}
    // Drawing done outside a paint, such as the cursor and its readout, goes into a recording of
    // its own in `now`. Each call replaces the last one, so a test sees only the newest.
    void DrawNow(const std::function<void(DrawContext&)>& draw) override {
        now = std::make_unique<RecordingDrawContext>(CSize(client.Width(), client.Height()));
        draw(*now);
        ++drawNow;
    }
    void ScrollWindow(int dx, int dy, const CRect& rect) override {
        scrolls.push_back({dx, dy, rect});
    }
    void SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                      bool visible) override {
        (horizontal ? hBar : vBar) = {minimum, maximum, position, visible ? 1 : 0};
    }
    void SetCapture(bool) override {}
    void SetCursor(GraphCursor) override {}
    void ShowPopupMenu(CPoint) override {}
    FrameBars* GetFrameBars() override { return bars; }
    // The window's own address serves as the key that FrameBars compares with the owner of the
    // bars.
    const void* BarOwnerKey() const override { return this; }

    // The returned reference lives only until the next Paint, which replaces the recording. A test
    // that paints again must read from the new reference.
    RecordingDrawContext& Paint() {
        painted = std::make_unique<RecordingDrawContext>(CSize(client.Width(), client.Height()));
        m_view.OnDraw(*painted);
        return *painted;
    }

    CDigitalGraphView& m_view;
    CRect client;
    FrameBars* bars = nullptr;
    int invalidations = 0;
    int drawNow = 0;
    std::vector<CRect> invalidated;
    struct Scroll {
        int dx, dy;
        CRect rect;
    };
    std::vector<Scroll> scrolls;
    // Each holds minimum, maximum, position and visibility as 1 or 0, so index 3 tells whether the
    // bar is shown.
    std::array<int, 4> hBar{}, vBar{};
    std::unique_ptr<RecordingDrawContext> painted, now;
};

using Seg = std::array<int, 4>;

// Picks the two-point lines, either the dotted ones or all the others. The solid ones draw the
// traces, the dotted ones the grid.
std::vector<Seg> Lines(const RecordingDrawContext& dc, bool dotted = false) {
    std::vector<Seg> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.points.size() == 2 &&
            (r.state.pen.style == PenStyle::Dot) == dotted)
            out.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    return out;
}

std::vector<std::pair<CPoint, std::string>> DrawnTexts(const RecordingDrawContext& dc) {
    std::vector<std::pair<CPoint, std::string>> out;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::TextOut && !r.points.empty()) out.emplace_back(r.points[0], r.text);
    return out;
}

bool HasText(const RecordingDrawContext& dc, const std::string& text) {
    for (const auto& [at, t] : DrawnTexts(dc))
        if (t == text) return true;
    return false;
}

// The segment must match end for end in the order it was drawn. The same line drawn from right to
// left would not be found.
bool HasLine(const RecordingDrawContext& dc, Seg s) {
    const auto lines = Lines(dc);
    return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// A graph document of the diagram kind with 1 pixel per ns: an interval of
// 10 ns drawn 10 pixels wide, value font 10 high (rows of 20).
struct Diagram {
    // Times in ticks are tenths of a nanosecond and the plot begins at x = 100. With these
    // settings tick t lies at 100 + t / 10, so a change at tick 500 is expected at x = 150, and
    // the 2000 ticks recorded end at x = 300.
    Diagram() {
        doc.m_graphKind = kGraphTiming;
        doc.m_traceInterval.SetReal(10e-9);
        doc.m_pixelsPerInterval = 10;
        doc.m_signalValueFont.height = 10;
        doc.m_signalNameFont.height = 12;
        doc.m_levelsAsHL = 0;
        doc.m_hexBusValues = 0;
        doc.m_backColor = RGB(255, 255, 255);
        doc.m_defaultTraceColor = RGB(0, 0, 255);
        doc.m_signalNameColor = RGB(0, 0, 0);
        doc.m_traceStartTime = 0;
        doc.m_traceEndTime = 0;
        doc.m_traceDataEnd = 2000;  // 200 ns recorded
        view.AttachDocument(&doc);
    }
    // The view lets go of the document while both still exist; the members are destroyed only
    // after this body.
    ~Diagram() { view.AttachDocument(nullptr); }

    // A trace wider than one bit becomes a decimal bus, which useDefaultBus leaves open to the
    // document's hexadecimal switch. The reference returned stays good while the document's list
    // holds the trace.
    TDigitalSignal& Add(const std::string& name, int bits = 1) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->bitCount = bits;
        t->busMode = bits > 1 ? kTraceDecimal : kTraceSingleBit;
        t->useDefaultBus = 1;
        t->AddRef();
        doc.m_digitalTraces.Add(t);
        return *t;
    }
    // Two paints: the first numbers the rows, the second draws their lines.
    RecordingDrawContext& Paint() {
        window.Paint();
        return window.Paint();
    }
    int Mid(int row) const { return view.RowMiddle(row); }

    CGraphDoc doc;
    CDigitalGraphView view;
    // Declared after the view, so it is destroyed first and its destructor can still reach the
    // view.
    TimingWindow window{view};
};

TEST(DigitalGraphView, TimeLabelsReadTheMarksInNanosecondsWhereTheyHaveRoom) {
    struct Case {
        int32_t pixelsPerInterval;
        // Pixels and ns from one label to the next.
        int pitch;
        int ns;
    };
    // Ten pixels cannot hold "100": every fifth mark is labelled.
    for (const Case c : {Case{10, 50, 50}, Case{40, 40, 10}}) {
        SCOPED_TRACE(c.pixelsPerInterval);
        Diagram d;
        d.Add("A").AppendChange(0, 1, 0, 3, 0);
        d.doc.m_pixelsPerInterval = c.pixelsPerInterval;
        d.doc.m_traceDataEnd = 20000;
        RecordingDrawContext& dc = d.Paint();
        std::vector<std::pair<int, std::string>> labels;
        // The labels share one y position. The limit on x leaves out the text in the name column.
        for (const auto& [at, text] : DrawnTexts(dc))
            if (at.y == d.view.m_axisLabelY && at.x >= 100) labels.emplace_back(at.x, text);
        ASSERT_GE(labels.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // A label starts 2 pixels to the right of its mark, so the first stands at 102. At 10
            // pixels per 10 ns the next is 50 pixels and 50 ns on, at 40 pixels per 10 ns it is 40
            // pixels and 10 ns on.
            EXPECT_EQ(labels[i].first, 102 + c.pitch * static_cast<int>(i));
            EXPECT_EQ(labels[i].second, std::to_string(c.ns * i));
        }
        // A hash mark at every interval.
        std::set<int> marks;
        for (const Seg& s : Lines(dc, true))
            if (s[0] == s[2]) marks.insert(s[0]);
        // The marks do not thin out with the labels: the one right after the first must be there
        // even where only every fifth has a label.
        const int step = c.pixelsPerInterval;
        EXPECT_TRUE(marks.count(100) && marks.count(100 + step) && marks.count(100 + 5 * step));
    }
}

// However long the run and whatever the scale, no time label reaches the
// next, each reads a whole mark's time, and a fitted interval is a round
// number of ns.
TEST(DigitalGraphView, TimeLabelsNeverOverlap) {
    // The first three fit the run to the window and then leave it, stretch it once or squeeze it
    // once. AsSet skips the fit and uses the case's own interval and pixels.
    enum class Scale { Fit, FitStretched, FitSqueezed, AsSet };
    struct Case {
        double runTicks;
        Scale scale;
        int32_t pixelsPerInterval;
        double intervalSeconds;
        int width;
    };
    std::vector<Case> cases;
    // Six runs, three widths and three scales give 54 cases, and the loop below adds 15. The runs
    // of 2.2e9 and 3e10 ticks lie above 2147483647, so a time squeezed through a 32-bit integer
    // would show up here.
    for (const double run : {1000.0, 123457.0, 5e6, 5.1e8, 2.2e9, 3e10})
        for (const int width : {300, 1000, 2400})
            for (const Scale scale : {Scale::Fit, Scale::FitStretched, Scale::FitSqueezed})
                cases.push_back({run, scale, 50, 1e-9, width});
    for (const double run : {2000.0, 5.1e8, 3e10})
        for (const auto& [ppi, interval] : std::vector<std::pair<int32_t, double>>{
                 {10, 10e-9}, {0, 1e-9}, {50, 1881188e-9}, {7, 3e-9}, {200, 1e-9}})
            cases.push_back({run, Scale::AsSet, ppi, interval, 1000});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.runTicks << " ticks in " << c.width << " pixels, "
                     << static_cast<int>(c.scale) << ", " << c.pixelsPerInterval << " pixels a "
                     << c.intervalSeconds << " s");
        Diagram d;
        TDigitalSignal& trace = d.Add("A");
        trace.AppendChange(0, 1, 0, 3, 0);
        trace.AppendChange(static_cast<int64_t>(c.runTicks), 0, 0, 3, 0);
        d.window.client = CRect(0, 0, c.width, 300);
        d.doc.m_pixelsPerInterval = c.pixelsPerInterval;
        d.doc.m_traceInterval.SetReal(c.intervalSeconds);
        d.doc.m_traceDataEnd = c.runTicks;
        d.doc.m_traceEndTime = static_cast<int64_t>(c.runTicks);
        d.Paint();
        if (c.scale != Scale::AsSet) {
            d.view.OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
            const int64_t ns = std::llround(d.doc.m_traceInterval.GetReal() * 1e9);
            // Stripping the trailing zeros leaves the leading figure: 20000 ns becomes 2. The test
            // for more than zero ends the loop should the interval round to 0 ns.
            int64_t mantissa = ns;
            while (mantissa % 10 == 0 && mantissa > 0) mantissa /= 10;
            EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << ns << " ns";
            EXPECT_LE(d.view.TimeToPixel(c.runTicks), c.width) << "the whole run is in view";
        }
        if (c.scale == Scale::FitStretched) d.view.OnCommand(ID_STRETCH_HORIZONTALLY);
        if (c.scale == Scale::FitSqueezed) d.view.OnCommand(ID_SQUEEZE_HORIZONTALLY);
        for (const double share : {0.0, 0.5, 1.0}) {
            // Looks at the start, the middle and the end of the run. When the run is shorter than
            // the span the difference is negative, and the start stays at 0.
            d.doc.m_traceStartTime = std::max(0.0, (c.runTicks - d.view.SpanTicks()) * share);
            RecordingDrawContext& dc = d.Paint();
            // A separate context with the axis font selected measures the labels, so the recording
            // under test is not touched.
            RecordingDrawContext measure(CSize(c.width, 300));
            measure.SelectFont(d.doc.m_textFonts[kAxisFont]);
            // The interval in ticks, ten to the nanosecond, so the arithmetic on marks below stays
            // in whole numbers.
            const int64_t interval = std::llround(d.doc.m_traceInterval.GetReal() * 1e10);
            std::vector<std::pair<int, std::string>> labels;
            for (const auto& [at, text] : DrawnTexts(dc))
                if (at.y == d.view.m_axisLabelY) labels.emplace_back(at.x, text);
            ASSERT_FALSE(labels.empty()) << share;
            std::sort(labels.begin(), labels.end());
            for (size_t i = 0; i < labels.size(); ++i) {
                // The whole ns of a mark's time.
                const int64_t ns = std::stoll(labels[i].second);
                // A label holds whole nanoseconds with the rest cut off, so the mark is found by
                // rounding up. With an interval of 25 ticks, mark 1 at 2.5 ns reads "2": (20 + 24)
                // / 25 = 1, and 1 * 25 / 10 gives 2 again. Rounding down would give mark 0.
                const int64_t mark = (ns * 10 + interval - 1) / interval;
                EXPECT_EQ(mark * interval / 10, ns) << labels[i].second << " is not a mark's time";
                if (i == 0) continue;
                const auto& [x, text] = labels[i - 1];
                // Labels are sorted by x, so each is compared with its left neighbour and must
                // begin beyond that one's measured right end.
                EXPECT_GT(labels[i].first, x + measure.GetTextExtent(text).cx)
                    << text << " at " << x << " runs into " << labels[i].second << " at "
                    << labels[i].first << " (start share " << share << ")";
            }
        }
    }
}

TEST(DigitalGraphView, BandBeforeTheFirstChangeLevelsAndATailToTheRightEdge) {
    Diagram d;
    // Low at 50 ns, high at 100 ns; the data ends at 200 ns.
    TDigitalSignal& t = d.Add("A");
    // The arguments used here are the time in ticks, the value and, in fourth place, the strength.
    // A value of -1 elsewhere means unknown.
    t.AppendChange(500, 0, 0, 3, 0);
    t.AppendChange(1000, 1, 0, 3, 0);
    RecordingDrawContext& dc = d.Paint();
    const int mid = d.Mid(1);
    // In a row 20 pixels high the two levels lie 7 pixels above and below the middle.
    const int high = mid - 7, low = mid + 7;
    // Unknown from 0 to 50 ns: both band lines.
    EXPECT_TRUE(HasLine(dc, {100, high, 150, high}));
    EXPECT_TRUE(HasLine(dc, {100, low, 150, low}));
    // Low from 50 to 100 ns, then up to high.
    EXPECT_TRUE(HasLine(dc, {150, low, 200, low}));
    EXPECT_TRUE(HasLine(dc, {200, low, 200, high}));
    // High on to the right edge at 200 ns.
    EXPECT_TRUE(HasLine(dc, {200, high, 300, high}));
}

TEST(DigitalGraphView, StrengthLettersOfSingleBitChanges) {
    struct Case {
        std::vector<std::array<int64_t, 2>> changes;  // value, strength
        std::vector<std::string> letters;
    };
    // A letter appears when the strength changes. The time before the first change counts as
    // unknown and strong, so a first change to strength 1 writes "Z" and the return to strength 3
    // writes "S".
    const std::vector<Case> cases = {
        // Known strong values after strong ones (the start is unknown and
        // strong): nothing written.
        {{{0, 3}, {1, 3}}, {}},
        // Unknown with the same strength as before: no "X".
        {{{0, 3}, {-1, 3}}, {}},
        // Unknown with another strength: "X".
        {{{0, 3}, {-1, 1}}, {"X"}},
        // From strength 1 to a known strong value: "S".
        {{{0, 1}, {1, 3}}, {"Z", "S"}},
        // Unknown of strength 0: "?".
        {{{-1, 0}}, {"?"}},
    };
    for (const Case& c : cases) {
        Diagram d;
        TDigitalSignal& t = d.Add("A");
        // The first change falls on tick 200, so each row starts with a stretch of the unknown
        // state that the first change is compared with.
        int64_t time = 100;
        for (const auto& [value, strength] : c.changes)
            t.AppendChange(time += 100, value, 0, static_cast<int32_t>(strength), 0);
        RecordingDrawContext& dc = d.Paint();
        std::vector<std::string> letters;
        // Letters of row 1 are drawn 5 pixels above its middle. Together with the limit on x this
        // leaves out the name, the level marks and the axis.
        for (const auto& [at, text] : DrawnTexts(dc))
            if (at.x > 100 && at.y == d.Mid(1) - 5) letters.push_back(text);
        EXPECT_EQ(letters, c.letters) << testing::PrintToString(c.changes);
    }
}

TEST(DigitalGraphView, BusValuesShowTheirStrengthOnlyWhenItChanges) {
    Diagram d;
    TDigitalSignal& bus = d.Add("BUS", 4);
    bus.AppendChange(100, 5, 0, 3, 0);
    bus.AppendChange(200, 5, 0, 1, 0);
    bus.AppendChange(300, 6, 0, 1, 0);
    RecordingDrawContext& dc = d.Paint();
    std::vector<std::string> values;
    for (const auto& [at, text] : DrawnTexts(dc))
        if (at.x > 100 && at.y == d.Mid(1) - 6) values.push_back(text);
    // The first value is as strong as the start and stands alone. At tick 200 only the strength
    // drops, so the 5 is written again with ",Z". At tick 300 the strength is the same and the 6
    // stands alone.
    EXPECT_EQ(values, (std::vector<std::string>{"5", "5,Z", "6"}));
    // A crossing at each change; a background box behind each value on the
    // screen.
    EXPECT_TRUE(HasLine(dc, {107, d.Mid(1) + 7, 112, d.Mid(1) - 7}));
    int boxes = 0;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::FillSolidRect && r.rect.left > 100) ++boxes;
    EXPECT_EQ(boxes, 3);
    // Hexadecimal by the document's default.
    d.doc.m_hexBusValues = 1;
    // The value is written whole and not cut to the trace's 4 bits, so 255 reads FF.
    bus.AppendChange(400, 255, 0, 1, 0);
    d.doc.m_traceDataEnd = 2000;
    RecordingDrawContext& hex = d.Paint();
    EXPECT_TRUE(HasText(hex, "FF"));
}

TEST(DigitalGraphView, NegativeLogicNamesInParenthesesAndInvertedLevels) {
    Diagram d;
    TDigitalSignal& t = d.Add("EN");
    t.negativeLogic = 1;
    t.AppendChange(0, 1, 0, 3, 0);
    RecordingDrawContext& dc = d.Paint();
    EXPECT_TRUE(HasText(dc, "(EN)"));
    // A 1 in negative logic lies on the low line.
    const int low = d.Mid(1) + 7;
    // The value stored stays 1. Negative logic only swaps the line it is drawn on, all the way
    // from x = 100 to the data end at 300.
    EXPECT_TRUE(HasLine(dc, {100, low, 300, low}));
    // Level marks 0 and 1 beside the name, L and H when asked for.
    EXPECT_TRUE(HasText(dc, "0") && HasText(dc, "1"));
    d.doc.m_levelsAsHL = 1;
    RecordingDrawContext& letters = d.Paint();
    EXPECT_TRUE(HasText(letters, "L") && HasText(letters, "H"));
}

TEST(DigitalGraphView, AStartAfterZeroShowsEachValueAtTheLeftEdge) {
    Diagram d;
    d.Add("A").AppendChange(100, -1, 0, 1, 0);
    TDigitalSignal& bus = d.Add("B", 4);
    bus.AppendChange(100, 9, 0, 3, 0);
    bus.AppendChange(1500, 3, 0, 3, 0);
    d.doc.m_traceDataEnd = 10000;
    d.doc.m_traceStartTime = 1000;  // 100 ns
    RecordingDrawContext& dc = d.Paint();
    std::vector<std::string> left;
    // Values at the left edge start at x = 102, and so does the first time label. That is why the
    // list is searched and not compared as a whole.
    for (const auto& [at, text] : DrawnTexts(dc))
        if (at.x == 102) left.push_back(text);
    // The unknown weak bit shows "X", the bus its value with strength.
    EXPECT_NE(std::find(left.begin(), left.end(), "X"), left.end());
    // The change to 9 at tick 100 lies before the start at tick 1000, so its value is carried to
    // the edge. The change to 3 at tick 1500 is drawn at x = 150 and must not be taken for it.
    EXPECT_NE(std::find(left.begin(), left.end(), "9,S"), left.end());
}

TEST(DigitalGraphView, MoreTracesThanFitShowTheVerticalBarAndStopAtTheLastPage) {
    Diagram d;
    for (int i = 0; i < 30; ++i) d.Add("T" + std::to_string(i)).AppendChange(0, i % 2, 0, 3, 0);
    d.Paint();
    EXPECT_EQ(d.window.vBar[3], 1);
    const int visible = d.view.VisibleRowCount();
    ASSERT_GT(visible, 0);
    d.view.OnVScroll(CGraphView::kPageDown);
    d.view.OnVScroll(CGraphView::kPageDown);
    d.view.OnVScroll(CGraphView::kPageDown);
    // Rows count from 1, so the last page begins at 30 - visible + 1. With 15 rows in view that
    // would be row 16. Paging further stays there.
    EXPECT_EQ(d.view.m_firstTraceRow, 30 - visible + 1);
    // A first row set past the end from outside is brought back by the next paint, without a
    // scroll command.
    d.view.m_firstTraceRow = 100;
    d.Paint();
    EXPECT_EQ(d.view.m_firstTraceRow, 30 - visible + 1);
    // Few traces: no bar.
    Diagram few;
    few.Add("A");
    few.Paint();
    EXPECT_EQ(few.window.vBar[3], 0);
}

// A squeeze doubles the interval, so two of them take 10 ns to 40. A stretch halves it, 1 ns to
// 0.5, but from 0.5 ns the expected result is 1 ns again. With no pixels per interval the interval
// still changes, and the scale is one pixel a tick.
TEST(DigitalGraphView, ScaleCommands) {
    struct Case {
        double intervalNs;
        int ppi;
        int command;
        int times;
        double expectedNs;
    };
    const std::vector<Case> cases = {
        {10, 10, ID_SQUEEZE_HORIZONTALLY, 2, 40},
        {1, 10, ID_STRETCH_HORIZONTALLY, 1, 0.5},
        {0.5, 10, ID_STRETCH_HORIZONTALLY, 1, 1},
        {10, 0, ID_SQUEEZE_HORIZONTALLY, 1, 20},
    };
    for (const Case& c : cases) {
        Diagram d;
        d.doc.m_traceInterval.SetReal(c.intervalNs * 1e-9);
        d.doc.m_pixelsPerInterval = c.ppi;
        for (int i = 0; i < c.times; ++i) d.view.OnCommand(c.command);
        EXPECT_DOUBLE_EQ(d.doc.m_traceInterval.GetReal() * 1e9, c.expectedNs)
            << c.intervalNs << " " << c.command;
        if (c.ppi == 0) {
            EXPECT_EQ(d.view.PixelsPerTick(), 1.0);
        }
    }
}

TEST(DigitalGraphView, ScaleToFitSizeFillsTheWidthWithTheRecordedTime) {
    Diagram d;
    d.Add("A").AppendChange(10000, 1, 0, 3, 0);  // 1000 ns
    d.doc.m_pixelsPerInterval = 100;
    d.doc.m_traceEndTime = 0;
    d.window.client = CRect(0, 0, 600, 400);  // 500 pixels of traces
    d.view.OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
    // 500 pixels at 100 per interval hold 5 intervals, so 1000 ns need 200 ns each. The recorded
    // time comes from the change at tick 10000, as m_traceDataEnd still stands at 2000.
    EXPECT_NEAR(d.doc.m_traceInterval.GetReal(), 200e-9, 1e-15);
    EXPECT_EQ(d.doc.m_traceStartTime, 0);
    // A new graph has no pixels per interval: the fit takes 50, so 1000 ns
    // over 500 pixels is an interval of 100 ns (before, it became 1 ns and
    // the fit changed nothing).
    d.doc.m_pixelsPerInterval = 0;
    d.view.OnCommand(ID_SCALE_ALL_TO_FIT_SIZE);
    EXPECT_EQ(d.doc.m_pixelsPerInterval, 50);
    EXPECT_NEAR(d.doc.m_traceInterval.GetReal(), 100e-9, 1e-15);
}

TEST(DigitalGraphView, ScrollingRightByALineMovesATenthOfTheSpanNeverPastTheDataEnd) {
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_traceDataEnd = 8000;  // 800 ns against a span of 500 ns
    d.Paint();
    EXPECT_EQ(d.window.hBar[3], 1);
    d.view.OnHScroll(CGraphView::kLineDown);
    // The 500 pixels of plot span 5000 ticks. A tenth is 500 ticks, and the picture moves 50
    // pixels to the left.
    EXPECT_DOUBLE_EQ(d.doc.m_traceStartTime, 500);
    ASSERT_FALSE(d.window.scrolls.empty());
    EXPECT_EQ(d.window.scrolls.back().dx, -50);
    for (int i = 0; i < 20; ++i) d.view.OnHScroll(CGraphView::kLineDown);
    // Twenty more lines would reach tick 10500. The start stops where the data end meets the right
    // edge, 8000 - 5000 = 3000, and the scroll position then stands at 10000.
    EXPECT_DOUBLE_EQ(d.doc.m_traceStartTime, 3000);
    EXPECT_EQ(d.view.m_hScrollPos, 10000);
    // A fraction of a pixel: the start stays.
    d.doc.m_traceStartTime = 0;
    // 5 ticks are half a pixel here, so there is nothing to move on the screen, and the time kept
    // must not run ahead of it.
    d.view.ScrollTime(5);
    EXPECT_DOUBLE_EQ(d.doc.m_traceStartTime, 0);
}

TEST(DigitalGraphView, CursorFollowsTheMouseAndTheReadoutShowsItsTime) {
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.Paint();
    d.view.OnLButtonDown({150, 100});
    // The pixel is turned back into a time: (150 - 100) * 10 = 500 ticks, read out as 50.0 ns.
    EXPECT_DOUBLE_EQ(d.view.m_cursorX[0], 500);
    EXPECT_EQ(d.view.m_feedbackShown, 1);
    ASSERT_TRUE(d.window.now);
    EXPECT_TRUE(HasText(*d.window.now, "50.0"));
    // The cursor on the screen is part of the next paint, drawn inverting.
    RecordingDrawContext& dc = d.window.Paint();
    bool inverted = false;
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::LineTo && r.state.rop == RasterOp::Not && r.points[0].x == 150)
            inverted = true;
    EXPECT_TRUE(inverted);
    // Outside the plot area nothing moves.
    d.view.OnLButtonDown({50, 100});
    EXPECT_DOUBLE_EQ(d.view.m_cursorX[0], 500);
}

TEST(DigitalGraphView, ThePictureIsWhiteWithoutCursorAndLeavesTheColours) {
    ScriptedUi ui;
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_backColor = RGB(0, 0, 0);
    d.doc.m_textColors[kTitleFont] = RGB(255, 255, 255);
    d.doc.m_textColors[kAxisFont] = RGB(255, 255, 255);
    d.Paint();
    // Pretends the cursor is on the screen, so its absence from the picture is the drawing's doing
    // and not for want of a cursor.
    d.view.m_feedbackShown = 1;
    RecordingDrawContext dc(CSize(600, 400));
    d.view.DrawPicture(dc);
    // The picture has no inverting strokes and no filled background, although the document's
    // background is black and its text white.
    for (const DrawRecord& r : dc.Records()) {
        EXPECT_NE(r.state.rop, RasterOp::Not);
        EXPECT_NE(r.op, DrawOp::FillSolidRect);
    }
    EXPECT_FALSE(HasText(dc, "time"));
    // The drawing may use other colours for the picture, but the document must have its own back
    // afterwards.
    EXPECT_EQ(d.doc.m_backColor, RGB(0, 0, 0));
    EXPECT_EQ(d.doc.m_textColors[kTitleFont], RGB(255, 255, 255));
    EXPECT_EQ(d.doc.m_textColors[kAxisFont], RGB(255, 255, 255));
    // The copy: its extents and the picture on the clipboard.
    d.view.OnCommand(ID_EDIT_COPY);
    // The extents are 20 units to the pixel: 600 * 20 by 400 * 20.
    EXPECT_EQ(d.view.m_lastPictureExtents, CSize(12000, 8000));
    EXPECT_NE(Ui::LastClipboardPicture().find("<svg"), std::string::npos);
    EXPECT_TRUE(ui.Texts().empty());
}

// The copy's raster is painted with the drawing of its SVG: the names and
// labels the SVG holds, at the same places both times it is painted.
TEST(DigitalGraphView, TheCopysRasterIsPaintedAsItsSvgIsDrawn) {
    PaintingClipboard clipboard;
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.Add("BUS", 4).AppendChange(0, 5, 0, 3, 0);
    d.Paint();
    d.view.OnCommand(ID_EDIT_COPY);
    EXPECT_TRUE(clipboard.Texts().empty());
    // The clipboard keeps one recording for each of the two times the raster's drawing is painted.
    // Both must exist before they are dereferenced below.
    ASSERT_TRUE(clipboard.first && clipboard.second) << "no painted raster copy";
    EXPECT_EQ(clipboard.pixels, CSize(600, 400));
    const auto texts = DrawnTexts(*clipboard.first);
    EXPECT_TRUE(HasText(*clipboard.first, "A"));
    EXPECT_TRUE(HasText(*clipboard.first, "BUS"));
    // Each text that is not blank must stand in the SVG as a whole element, in its escaped form.
    // The search with ">" and "<" keeps "A" from matching inside a longer word.
    for (const auto& [at, text] : texts)
        if (text.find_first_not_of(' ') != std::string::npos)
            EXPECT_NE(clipboard.picture.find(">" + XmlText(text) + "<"), std::string::npos) << text;
    EXPECT_EQ(DrawnTexts(*clipboard.second), texts);
}

TEST(DigitalGraphView, PrintingFromAThousandNanosecondsLabelsFromThere) {
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_traceDataEnd = 30000;
    d.doc.m_traceStartTime = 10000;
    d.Paint();
    RecordingDrawContext dc(CSize(6000, 4000));
    d.view.OnPrint(dc, TimingPrintPage{});
    EXPECT_EQ(dc.GetMapMode(), MapMode::Anisotropic);
    // The page is laid out in 1020 by 1025 logical units and the mapping stretches them over the
    // 6000 by 4000 of the device, so positions on paper follow the layout and not the printer's
    // resolution.
    EXPECT_EQ(dc.GetWindowExt(), CSize(1020, 1025));
    std::vector<std::string> labels;
    for (const auto& [at, text] : DrawnTexts(dc))
        if (at.y == d.view.m_axisLabelY) labels.push_back(text);
    ASSERT_FALSE(labels.empty());
    // Tick 10000 is 1000 ns, so the printout begins where the screen does and not at zero.
    EXPECT_EQ(labels.front(), "1000");
    // Marks 10 pixels apart: every fifth is labelled.
    EXPECT_EQ(labels[1], "1050");
}

TEST(DigitalGraphView, TooManyHashMarksDrawOnlyEleven) {
    Diagram d;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_pixelsPerInterval = 0;         // one pixel a tick
    d.doc.m_traceInterval.SetReal(1e-10);  // a mark every tick
    d.window.client = CRect(0, 0, 4000, 400);
    d.doc.m_traceDataEnd = 100000;
    RecordingDrawContext& dc = d.Paint();
    int marks = 0;
    for (const Seg& s : Lines(dc, true))
        if (s[0] == s[2]) ++marks;
    // With a mark every tick and a pixel a tick, the 3900 pixels of plot would take thousands of
    // lines. Past its limit the view falls back to eleven.
    EXPECT_EQ(marks, 11);
}

TEST(DigitalGraphView, DoubleClicksOpenTheTraceDialogsAndTheRunGoesOn) {
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    Diagram d;
    d.doc.SetDigitalResults(&results, "r");
    d.Add("A");
    d.Paint();
    std::vector<std::string> opened;
    // The handlers note the run mode at the moment the dialog is open. It must read 0 there, so
    // the run pauses behind the dialog.
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> settings([&](CDigitalTraceSettingsDlgData&) {
        opened.push_back("settings " + std::to_string(c.doc.digitalRunMode));
        return DialogResult::Cancel;
    });
    ScopedDialogHandler<EditDigitalTracesDlgData> traces([&](EditDigitalTracesDlgData&) {
        opened.push_back("traces " + std::to_string(c.doc.digitalRunMode));
        return DialogResult::Cancel;
    });
    c.doc.digitalRunMode = 2;
    // x = 50 lies in the name column and opens the list of traces. x = 300 lies in the plot and
    // opens the settings.
    d.view.OnLButtonDblClk({50, 100});
    d.view.OnLButtonDblClk({300, 100});
    EXPECT_EQ(opened, (std::vector<std::string>{"traces 0", "settings 0"}));
    // The mode saved before each dialog is put back after it, also when the dialog is cancelled.
    EXPECT_EQ(c.doc.digitalRunMode, 2);
    // The magnifier leaves both alone.
    d.view.m_tool = 3;
    d.view.OnLButtonDblClk({300, 100});
    EXPECT_EQ(opened.size(), 2u);
}

TEST(DigitalGraphView, TheContextMenuRoutesItsChoice) {
    ScriptedUi ui;
    Diagram d;
    // The answer is queued first because the menu is asked for inside OnContextMenu.
    ui.AnswerMenu(ID_SQUEEZE_HORIZONTALLY);
    d.view.OnContextMenu({400, 300});
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].kind, ScriptedUi::Kind::Menu);
    // The menu is checked by its size and by the entry at index 16, so an entry added or moved
    // means changing these numbers too.
    EXPECT_EQ(ui.Records()[0].menu.size(), 25u);
    EXPECT_EQ(ui.Records()[0].menu[16].text, "Scale to &Fit Size");
    // The choice was carried out as a command: one squeeze takes 10 ns to 20.
    EXPECT_NEAR(d.doc.m_traceInterval.GetReal(), 20e-9, 1e-18);
}

TEST(DigitalGraphView, RunCommandsAreEnabledByTheCircuitMode) {
    DigitalCircuit c;
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    Diagram d;
    d.doc.SetDigitalResults(&results, "r");
    // Asks the view for one command's state with a fresh CCmdUI, so no answer carries over from
    // the one before.
    const auto enabled = [&](int id) {
        CCmdUI ui(id);
        d.view.OnUpdateCommand(ui);
        return ui.IsEnabled();
    };
    // Schematic only: nothing runs.
    c.doc.SetCircuitMode(2);
    EXPECT_FALSE(enabled(ID_GO_FAST));
    EXPECT_FALSE(enabled(ID_RUN));
    EXPECT_TRUE(enabled(ID_PROCESS_TEST_VECTOR_FILE));
    // Mixed mode runs through the engine; the digital run commands rest.
    c.doc.SetCircuitMode(1);
    EXPECT_TRUE(enabled(ID_RUN));
    EXPECT_FALSE(enabled(ID_STEP));
    c.doc.SetCircuitMode(0);
    for (int id : {ID_RESET_SIMULATION, ID_STEP, ID_STOP_40196, ID_GO_SLOWLY, ID_GO_FAST,
                   ID_DO_COMMAND_FILE, ID_CREATE_COMMAND_FILE, ID_RUN})
        EXPECT_TRUE(enabled(id)) << id;
    // This stop command follows the run mode and is enabled only while a run is on. ID_STOP_40196
    // in the list above is enabled by the circuit mode alone, with no run going.
    EXPECT_FALSE(enabled(ID_STOP_40247));
    c.doc.digitalRunMode = 1;
    EXPECT_TRUE(enabled(ID_STOP_40247));
    d.view.OnCommand(ID_STOP_40247);
    // Stopping from the diagram's window reaches the circuit, whose run mode falls back to 0.
    EXPECT_EQ(c.doc.digitalRunMode, 0);
    // The tracking cursor switch is checked while on.
    CCmdUI cursor(ID_SHOW_HIDE_PLOT_CROSSHAIR);
    d.view.OnUpdateCommand(cursor);
    EXPECT_EQ(cursor.GetCheck(), 1);
    d.view.OnCommand(ID_SHOW_HIDE_PLOT_CROSSHAIR);
    EXPECT_EQ(d.doc.m_showCrosshair, 0);
}

// The windows' side for Show Trace: each new diagram gets a view on a
// recording window, and placements are noted.
class TestHost : public TraceWindowHost {
public:
    // The order matters. The views let go of their documents first, then the windows and views go,
    // and the documents are released last. Within a pair the window is destroyed before its view,
    // which its destructor still needs.
    ~TestHost() override {
        for (auto& [view, window] : windows) view->AttachDocument(nullptr);
        windows.clear();
        for (CGraphDoc* doc : docs) doc->Release();
    }
    // This is the area that the placement divides between the schematic and the diagram.
    CRect RestoreSchematic(CCktDoc&) override { return {0, 0, 900, 600}; }
    // Makes document, view and window in that order, and updates the view only once it has a
    // window to ask for its size. The host's own reference keeps the document readable for the
    // tests until the host is destroyed.
    CGraphDoc* NewGraphDocument(int templateId) override {
        ++made;
        auto* doc = new CGraphDoc;
        doc->AddRef();
        docs.push_back(doc);
        auto view = std::make_unique<CDigitalGraphView>();
        view->AttachDocument(doc);
        auto window = std::make_unique<TimingWindow>(*view);
        view->OnInitialUpdate();
        windows.emplace_back(std::move(view), std::move(window));
        lastTemplate = templateId;
        return doc;
    }
    // A null view stands for the schematic's frame, so the list of placements shows which frame
    // went where and in what order.
    void PlaceFrame(CCktDoc&, CView* view, const CRect& r) override {
        placed.emplace_back(view != nullptr ? "timing" : "schematic", r);
    }
    void RaiseFrame(CView&) override { ++raised; }

    int made = 0, raised = 0, lastTemplate = 0;
    std::vector<CGraphDoc*> docs;
    std::vector<std::pair<std::unique_ptr<CDigitalGraphView>, std::unique_ptr<TimingWindow>>>
        windows;
    std::vector<std::pair<std::string, CRect>> placed;
};

TEST(DigitalGraphView, ShowTraceOpensTheDiagramUnderTheSchematicOnce) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.SetTitle("adder.ckt");
    c.doc.CreateDigitalResults();
    c.doc.GetDigitalResults()->AddSignal("SUM", 4, -1, 1);
    TestHost host;
    // Install hands back the host that was there before. Each test puts it back, because the
    // pointer would otherwise outlive the local host.
    TraceWindowHost* previous = TraceWindowHost::Install(&host);
    c.doc.OnCommand(ID_SHOW_TRACE);
    ASSERT_EQ(host.made, 1);
    EXPECT_EQ(host.lastTemplate, 702);
    CGraphDoc& graph = *host.docs[0];
    // The title is the circuit's without its extension, with "-Trace" added. The table windows
    // below use "-Table" in the same way.
    EXPECT_EQ(graph.GetTitle(), "adder-Trace");
    EXPECT_EQ(graph.m_graphKind, kGraphTiming);
    EXPECT_EQ(graph.m_digitalTraces.GetSize(), 1);
    ASSERT_EQ(host.placed.size(), 2u);
    // The schematic keeps the upper two thirds of the 600 pixels and the diagram takes the 200
    // below, both at full width.
    EXPECT_EQ(host.placed[0], (std::pair<std::string, CRect>{"schematic", {0, 0, 900, 400}}));
    EXPECT_EQ(host.placed[1], (std::pair<std::string, CRect>{"timing", {0, 400, 900, 600}}));
    // A second Show Trace only raises the window.
    c.doc.OnCommand(ID_SHOW_TRACE);
    EXPECT_EQ(host.made, 1);
    EXPECT_EQ(host.raised, 1);
    TraceWindowHost::Install(previous);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(DigitalGraphView, ACounterRunDrawnAsAPictureShowsItsValues) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.SetTitle("counter.ckt");
    c.doc.initialConditionMode = 0;
    ClockedCounter counter(c, 2);
    auto* model = new traces::RecordingProbe;
    std::vector<std::string> pins;
    // One input pin for each output of the counter, in the same order. They are wired by index
    // further down, so bit i of the trace is output i.
    for (size_t i = 0; i < counter.counter->q.size(); ++i) {
        pins.push_back("in" + std::to_string(i));
        model->AddModelPin(pins.back(), kDirectionInput);
    }
    // The reference held here covers the time until the part has taken the model over.
    model->AddRef();
    auto* part = new traces::PortPart(SymbolWithPins(pins), model, &c.doc);
    model->Release();
    model->SetOwnerPart(part);
    model->SetPartName("COUNT");
    model->SetDocument(&c.doc);
    part->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    part->AssignInstanceName("COUNT", false);
    for (size_t i = 0; i < counter.counter->q.size(); ++i)
        model->GetModelPin(static_cast<int>(i))->ConnectWire(counter.counter->q[i]);
    c.doc.LinkPartTraces();
    // The probe records into the trace that LinkPartTraces has just made, so that call has to come
    // first.
    model->trace = c.doc.GetDigitalResults()->TraceAt(0);
    c.doc.ResetDigitalSim(0);
    c.doc.stepInterval.SetInteger(1000);
    // One step of 100 ns with the counter still held by its clear input. Setting that to 1 lets it
    // count through the 40 steps that follow.
    c.doc.StepDigitalSim();
    counter.clear->Set(c.doc, 1);
    for (int i = 0; i < 40; ++i) c.doc.StepDigitalSim();

    TestHost host;
    TraceWindowHost* previous = TraceWindowHost::Install(&host);
    c.doc.OnShowTrace();
    TraceWindowHost::Install(previous);
    ASSERT_EQ(host.made, 1);
    CDigitalGraphView& view = *host.windows[0].first;
    CGraphDoc& graph = *host.docs[0];
    graph.m_hexBusValues = 0;
    // At 10 ns a pixel the 41 steps of 100 ns take 410 pixels, so the whole run fits the 500
    // pixels of plot in the picture.
    graph.m_traceInterval.SetReal(100e-9);
    graph.m_pixelsPerInterval = 10;
    // The diagram opened on where the run stands; the run's start is shown.
    EXPECT_GT(graph.m_traceStartTime, 0.0);
    graph.m_traceStartTime = 0;
    // The first paint numbers the rows, as in Diagram::Paint, and DrawPicture relies on that.
    host.windows[0].second->Paint();
    host.windows[0].second->Paint();
    SvgDrawContext svg(CSize(600, 400));
    view.DrawPicture(svg);
    const std::string text = svg.Document();
    EXPECT_NE(text.find("COUNT"), std::string::npos);
    // Each value is looked for as a whole SVG text, so a digit inside a time label does not count.
    for (const char* value : {">1<", ">2<", ">3<"})
        EXPECT_NE(text.find(value), std::string::npos) << value;
}

TEST(DigitalGraphView, AdvancingPaintsTheNewStripThenScrolls) {
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    Diagram d;
    d.doc.SetDigitalResults(&results, "r");
    // The results reach the diagram through this pointer of its document. Without it AdvanceViews
    // would have no view to move.
    d.doc.m_timingView = &d.view;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_traceDataEnd = 1000;
    // Still a pixel a ns, with room for every label as the run goes on.
    d.doc.m_traceInterval.SetReal(50e-9);
    d.doc.m_pixelsPerInterval = 50;
    d.Paint();
    results.AdvanceViews(1000);
    results.AdvanceViews(2000);
    ASSERT_FALSE(d.window.invalidated.empty());
    // Tick 1000 lies at x = 200. A bus crossing begins 3 pixels before its change, so the strip is
    // repainted from 197.
    EXPECT_EQ(d.window.invalidated.back().left, 197);  // 100 ns, less the crossing's reach
    EXPECT_TRUE(d.window.scrolls.empty());
    // Past the span (500 ns): the diagram scrolls the newest time to the
    // right edge.
    c.doc.digitalTime = 7000;
    results.AdvanceViews(7000);
    ASSERT_FALSE(d.window.scrolls.empty());
    // The newest time, tick 7000, less the span of 5000 ticks puts the start at 2000.
    EXPECT_DOUBLE_EQ(d.doc.m_traceStartTime, 2000);
}

// While a run's event times are processed the diagram only notes each
// time; shown, it scrolls once by the whole way and paints the strip from
// where it was drawn before the first of them.
TEST(DigitalGraphView, NotedTimesAreShownWithOneScroll) {
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    Diagram d;
    d.doc.SetDigitalResults(&results, "r");
    d.doc.m_timingView = &d.view;
    d.Add("A").AppendChange(0, 1, 0, 3, 0);
    d.doc.m_traceDataEnd = 1000;
    d.doc.m_traceInterval.SetReal(50e-9);
    d.doc.m_pixelsPerInterval = 50;
    d.Paint();
    // Brings the drawn part up to tick 4000. That is where the one strip at the end has to begin.
    results.AdvanceViews(4000);
    d.window.invalidated.clear();
    // Thirty event times, each passed on with `false`: the document's data end moves along, but
    // the window is neither scrolled nor marked for painting.
    for (int t = 4100; t <= 7000; t += 100) {
        c.doc.digitalTime = t;
        results.AdvanceViews(t, false);
    }
    EXPECT_TRUE(d.window.scrolls.empty());
    EXPECT_TRUE(d.window.invalidated.empty());
    EXPECT_EQ(d.doc.m_traceDataEnd, 7000);
    d.view.ShowAdvance();
    ASSERT_EQ(d.window.scrolls.size(), 1u);
    EXPECT_EQ(d.window.scrolls[0].dx, -200);  // 200 ns at a pixel a ns
    EXPECT_DOUBLE_EQ(d.doc.m_traceStartTime, 2000);
    ASSERT_FALSE(d.window.invalidated.empty());
    // From 400 ns, now 200 pixels further left, less the crossing's reach.
    EXPECT_EQ(d.window.invalidated.back().left, 100 + 200 - 3);
    // Shown once: nothing more to do.
    d.window.scrolls.clear();
    d.view.ShowAdvance();
    EXPECT_TRUE(d.window.scrolls.empty());
}

}  // namespace

namespace {

TEST(DigitalGraphView, GraphViewAndShowTimingTableOpenGraphsOnTheResults) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.SetTitle("adder.ckt");
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    results.AddSignal("SUM", 4, -1, 1);
    TestHost host;
    TraceWindowHost* previous = TraceWindowHost::Install(&host);
    // The Graph View command shows a check mark once a diagram is open on these results, so its
    // state is read before and after.
    CCmdUI before(ID_GRAPH_VIEW);
    results.OnUpdateCommand(before);
    EXPECT_EQ(before.GetCheck(), 0);
    results.OnCommand(ID_GRAPH_VIEW);
    ASSERT_EQ(host.made, 1);
    EXPECT_EQ(host.lastTemplate, 702);
    EXPECT_EQ(host.docs[0]->GetTitle(), "adder-Trace");
    CCmdUI after(ID_GRAPH_VIEW);
    results.OnUpdateCommand(after);
    EXPECT_EQ(after.GetCheck(), 1);

    c.doc.OnCommand(ID_VIEW_SHOW_TIMING_TABLE);
    ASSERT_EQ(host.made, 2);
    EXPECT_EQ(host.lastTemplate, 741);
    EXPECT_EQ(host.docs[1]->GetTitle(), "adder-Table");
    // The table has the same traces as the diagram but another template and another graph kind.
    EXPECT_EQ(host.docs[1]->m_graphKind, kGraphTable);
    EXPECT_EQ(host.docs[1]->m_digitalTraces.GetSize(), 1);
    TraceWindowHost::Install(previous);
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace

namespace {

// The main window's toolbars as the timing diagram's window reports them.
class Toolbars : public FrameBarSet {
public:
    // The starting state of the bars, changed by ShowBar. IsBarVisible looks a bar up with at(),
    // which throws for one not listed, so a test that asks about a further bar has to add it here.
    std::map<FrameBar, bool> visible{{FrameBar::PlotControl, true},
                                     {FrameBar::SymbolEditor, false},
                                     {FrameBar::Main, true},
                                     {FrameBar::Simulation, true}};
    bool BarExists(FrameBar) const override { return true; }
    bool IsBarVisible(FrameBar bar) const override { return visible.at(bar); }
    void ShowBar(FrameBar bar, bool show) override { visible[bar] = show; }
    bool TabBarExists() const override { return false; }
    bool IsTabBarVisible() const override { return false; }
    void ShowTabBar(bool) override {}
    int PageCount() const override { return 0; }
    bool IsWorkspacePage(int) const override { return false; }
    bool IsWorkspacePageActive() const override { return false; }
    void RemovePage(int) override {}
    void AddCategoryDevicesPage() override {}
    void ActivateWorkspacePage() override {}
    void ActivateDevicesPage(int) override {}
    void ActivateCategoryTree() override {}
    void ShowPartsTree(const std::string&) override {}
    std::optional<std::string> ChosenOrdering() const override { return std::nullopt; }
    void RecalcTabBarLayout() override {}
    void SetSimTimeText(const std::string&) override {}
    void SetSimStateText(const std::string&) override {}
};

// The check state of a command as the results document reports it at this moment.
int Checked(CDigitalSimResDoc& results, int id) {
    CCmdUI ui(id);
    results.OnUpdateCommand(ui);
    return ui.GetCheck();
}

// Table View opens the table of the results; the two toolbar toggles act on
// the main window's bars and are checked only while the timing diagram owns
// them.
TEST(DigitalGraphView, TableViewAndTheToolbarTogglesOfTheResults) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.SetTitle("adder.ckt");
    c.doc.CreateDigitalResults();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.SetCircuitDoc(&c.doc);
    results.AddSignal("SUM", 4, -1, 1);
    TestHost host;
    TraceWindowHost* previous = TraceWindowHost::Install(&host);

    // Without a timing diagram neither toggle is checked nor acts.
    EXPECT_EQ(Checked(results, ID_VIEW_SIMULATION_TOOLBAR), 0);
    EXPECT_EQ(Checked(results, ID_PLOT_CONTROL_TOOLBAR_40100), 0);
    // With no diagram open the toggle has no bars to act on and must simply do nothing.
    results.OnCommand(ID_VIEW_SIMULATION_TOOLBAR);

    results.OnCommand(ID_GRAPH_VIEW);
    ASSERT_EQ(host.made, 1);
    TimingWindow& window = *host.windows.back().second;
    Toolbars bars;
    FrameBars frame(bars);
    window.bars = &frame;
    // Another view owns the bars: nothing is checked.
    EXPECT_EQ(Checked(results, ID_VIEW_SIMULATION_TOOLBAR), 0);
    EXPECT_EQ(Checked(results, ID_PLOT_CONTROL_TOOLBAR_40100), 0);
    // From here the diagram's window counts as the owner of the bars. The key has to be the very
    // one the window reports, as the two are compared as addresses.
    frame.m_pBarOwnerView = window.BarOwnerKey();
    EXPECT_EQ(Checked(results, ID_VIEW_SIMULATION_TOOLBAR), 1);
    EXPECT_EQ(Checked(results, ID_PLOT_CONTROL_TOOLBAR_40100), 1);
    results.OnCommand(ID_VIEW_SIMULATION_TOOLBAR);
    EXPECT_FALSE(bars.visible[FrameBar::Simulation]);
    EXPECT_EQ(Checked(results, ID_VIEW_SIMULATION_TOOLBAR), 0);
    results.OnCommand(ID_PLOT_CONTROL_TOOLBAR_40100);
    EXPECT_FALSE(bars.visible[FrameBar::PlotControl]);
    EXPECT_EQ(Checked(results, ID_PLOT_CONTROL_TOOLBAR_40100), 0);
    results.OnCommand(ID_PLOT_CONTROL_TOOLBAR_40100);
    EXPECT_TRUE(bars.visible[FrameBar::PlotControl]);
    EXPECT_TRUE(bars.visible[FrameBar::Main]) << "the other bars stay";
    // The bars are local to the test and are destroyed before the host with its windows, so the
    // window must not keep pointing at them.
    window.bars = nullptr;

    results.OnCommand(ID_TABLE_VIEW);
    ASSERT_EQ(host.made, 2);
    EXPECT_EQ(host.lastTemplate, 741);
    EXPECT_EQ(host.docs[1]->GetTitle(), "adder-Table");
    TraceWindowHost::Install(previous);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

}  // namespace

namespace {

// A digital circuit titled "adder.ckt" with a results trace "SUM".
struct AdderCircuit {
    // The results are linked back to their circuit, and one trace of 4 bits is there for a window
    // to show.
    AdderCircuit() {
        c.doc.SetCircuitMode(0);
        c.doc.SetTitle("adder.ckt");
        c.doc.CreateDigitalResults();
        c.doc.GetDigitalResults()->SetCircuitDoc(&c.doc);
        c.doc.GetDigitalResults()->AddSignal("SUM", 4, -1, 1);
    }
    DigitalCircuit c;
};

// What the diagram's drawing and its settings dialog leave in the circuit's
// graph settings: the background, the trace colour and the time window
// switches a later diagram or table starts from, also after the circuit was
// saved and opened again.
TEST(DigitalGraphView, TheCircuitKeepsTheDiagramsSettingsForItsNextWindows) {
    ScriptedUi ui;
    AdderCircuit adder;
    CCktDoc& circuit = adder.c.doc;
    // A circuit has no graph settings until a diagram gives it some.
    EXPECT_EQ(circuit.GetGraphSettings(), nullptr);
    TestHost host;
    TraceWindowHost* previous = TraceWindowHost::Install(&host);
    circuit.OnShowTrace();
    ASSERT_EQ(host.made, 1);
    CGraphDoc& diagram = *host.docs[0];
    diagram.m_backColor = RGB(250, 240, 200);
    diagram.m_defaultTraceColor = RGB(0, 90, 0);
    diagram.m_useTraceInterval = 0;
    // Painting is what carries the three values set above from the diagram into the circuit's
    // settings.
    host.windows[0].second->Paint();
    ASSERT_NE(circuit.GetGraphSettings(), nullptr);
    EXPECT_EQ(circuit.GetGraphSettings()->m_backColor, RGB(250, 240, 200));
    EXPECT_NE(CurrentGraphDocument, circuit.GetGraphSettings())
        << "the circuit's settings never become the graph the user works in";

    // The settings dialog's OK gives its choices at once; Cancel nothing.
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> dialog([](CDigitalTraceSettingsDlgData& d) {
        d.m_backColor = RGB(255, 255, 255);
        d.m_defaultTraceColor = RGB(200, 0, 0);
        return DialogResult::Ok;
    });
    diagram.EditDigitalTraceSettings();
    EXPECT_EQ(circuit.GetGraphSettings()->m_backColor, RGB(255, 255, 255));
    EXPECT_EQ(circuit.GetGraphSettings()->m_defaultTraceColor, RGB(200, 0, 0));
    // A colour close to the new background was questioned.
    EXPECT_EQ(ui.Texts().size(), 1u);
    // The question has been counted, so the record is emptied for the check at the end that
    // nothing else was said.
    ui.Clear();
    {
        ScopedDialogHandler<CDigitalTraceSettingsDlgData> cancel(
            [](CDigitalTraceSettingsDlgData& d) {
                d.m_backColor = RGB(0, 0, 0);
                return DialogResult::Cancel;
            });
        diagram.EditDigitalTraceSettings();
        EXPECT_EQ(circuit.GetGraphSettings()->m_backColor, RGB(255, 255, 255));
    }
    // The table of the run takes them.
    circuit.OnCommand(ID_VIEW_SHOW_TIMING_TABLE);
    ASSERT_EQ(host.made, 2);
    // The table starts with the white background chosen in the dialog, not with the black one that
    // was cancelled.
    EXPECT_EQ(host.docs[1]->m_backColor, RGB(255, 255, 255));
    EXPECT_EQ(host.docs[1]->m_graphKind, kGraphTable);
    TraceWindowHost::Install(previous);

    // Saved and opened again, the next diagram opens with them.
    const std::vector<uint8_t> bytes = circuitfile::Save(circuit);
    ASSERT_FALSE(bytes.empty());
    // A second circuit with nothing in it, so whatever settings it shows afterwards came from the
    // saved bytes.
    DigitalCircuit reopened;
    ASSERT_TRUE(circuitfile::Open(reopened.doc, bytes)) << testing::PrintToString(ui.Texts());
    ASSERT_NE(reopened.doc.GetGraphSettings(), nullptr);
    EXPECT_EQ(reopened.doc.GetGraphSettings()->m_backColor, RGB(255, 255, 255));
    EXPECT_EQ(reopened.doc.GetGraphSettings()->m_useTraceInterval, 0);
    EXPECT_EQ(reopened.doc.GetGraphSettings()->m_defaultTraceColor, RGB(200, 0, 0));
    ASSERT_NE(reopened.doc.GetDigitalResults(), nullptr);
    // A host of its own, because the first one still holds the windows of the first circuit and
    // its count stands at 2.
    TestHost again;
    previous = TraceWindowHost::Install(&again);
    reopened.doc.OnShowTrace();
    TraceWindowHost::Install(previous);
    ASSERT_EQ(again.made, 1);
    EXPECT_EQ(again.docs[0]->m_backColor, RGB(255, 255, 255));
    EXPECT_EQ(again.docs[0]->m_defaultTraceColor, RGB(200, 0, 0));
    EXPECT_EQ(again.docs[0]->m_useTraceInterval, 0);
    EXPECT_EQ(again.docs[0]->m_graphKind, kGraphTiming);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

// A trace dragged from the workspace tree joins the diagram at the button
// release, shown; the drag ends, also when what was dragged is no trace.
TEST(DigitalGraphView, ATraceDroppedOnTheDiagramJoinsIt) {
    ScriptedUi ui;
    AdderCircuit adder;
    CDigitalSimResDoc& results = *adder.c.doc.GetDigitalResults();
    Diagram d;
    d.doc.SetDigitalResults(&results, results.title);
    d.doc.MergeDigitalSignals(&results);
    d.Paint();
    // Added after the merge, so the results know this trace and the diagram does not yet.
    TDigitalSignal* carry = results.AddSignal("CARRY", 1, -1, 1);
    // The drag's state lives in the application object, where the view finds it at the button
    // release.
    Z9FrontEndApp app;
    const CPoint inside{300, 100};

    d.view.OnLButtonUp(inside);
    EXPECT_EQ(d.doc.FindDigitalSignal("CARRY"), nullptr) << "no drag, nothing joins";

    app.m_bTreeDragging = true;
    app.m_pDragTrace = static_cast<TSignal*>(carry);
    const int before = d.window.invalidations;
    d.view.OnLButtonUp(inside);
    // The diagram takes the very trace object of the results and not a copy, so changes recorded
    // later show in both.
    EXPECT_EQ(d.doc.FindDigitalSignal("CARRY"), carry);
    EXPECT_EQ(carry->shown, 1);
    EXPECT_GT(d.window.invalidations, before);
    EXPECT_FALSE(app.m_bTreeDragging);
    EXPECT_EQ(app.m_pDragTrace, nullptr);
    std::vector<std::string> names;
    for (TDigitalSignal* t : d.view.ShownTraces()) names.push_back(t->GetName());
    // The dropped trace goes to the end, below those already shown.
    EXPECT_EQ(names, (std::vector<std::string>{"SUM", "CARRY"}));

    // An analog signal dragged over the diagram adds nothing; the drag ends.
    TSignal analog;
    analog.SetName("v(out)");
    app.m_bTreeDragging = true;
    app.m_pDragSignal = &analog;
    d.view.OnLButtonUp(inside);
    EXPECT_FALSE(app.m_bTreeDragging);
    EXPECT_EQ(app.m_pDragSignal, nullptr);
    // Still SUM and CARRY. The analog signal is local to the test and must not stay behind in the
    // document.
    EXPECT_EQ(d.doc.m_digitalTraces.GetSize(), 2);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

// After a print preview the diagram takes the bars again as the active
// result view.
TEST(DigitalGraphView, ThePreviewOverTheDiagramOwnsTheBarsAgain) {
    ScriptedUi ui;
    Diagram d;
    Toolbars bars;
    bars.visible[FrameBar::PlotControl] = false;
    FrameBars frame(bars);
    d.window.bars = &frame;
    int previews = 0;
    // The print runner captures nothing, so it reaches the local count through this static
    // pointer.
    static int* counter = nullptr;
    counter = &previews;
    CDigitalGraphView::SetPrintRunner([](CDigitalGraphView&, bool preview) {
        if (preview) ++*counter;
    });
    // An address that differs from the window's key is enough to make the bars belong to someone
    // else.
    const int anotherView = 0;
    frame.m_pBarOwnerView = &anotherView;
    d.view.OnFilePrint(false);
    EXPECT_EQ(frame.m_pBarOwnerView, &anotherView) << "printing is no preview";
    d.view.OnFilePrint(true);
    EXPECT_EQ(previews, 1);
    // The preview gives the bars back to the diagram and sets them up for it: plot control, hidden
    // at the start, and simulation are shown, the symbol editor's bar is not.
    EXPECT_EQ(frame.m_pBarOwnerView, d.window.BarOwnerKey());
    EXPECT_TRUE(bars.visible[FrameBar::PlotControl]);
    EXPECT_TRUE(bars.visible[FrameBar::Simulation]);
    EXPECT_FALSE(bars.visible[FrameBar::SymbolEditor]);
    // The runner is shared by all views, so it is taken out before the count it writes to goes out
    // of scope.
    CDigitalGraphView::SetPrintRunner(nullptr);
    counter = nullptr;
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

}  // namespace
