// The result table: rebuilding from a graph's signals, appending points as
// they arrive, transposing, copying and removing lines.
#include "grid/TableView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "GridWindowTest_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "digital/DigitalSignal.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/ShowData.h"
#include "graphdoc/TableSettingsData.h"
#include "grid/GridCellArea.h"
#include "grid/GridPrint.h"
#include "grid/TableMenus.h"
#include "grid/TableWindow.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/RefCounted.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Every cell of the grid, headings included, row by row from (-1, -1).
std::vector<std::vector<std::string>> ViewCells(CGridCtrl& grid) {
    // The result is one larger than the grid both ways: out[r + 1][c + 1] holds cell (c, r),
    // out[0] is the top heading and the first entry of a line its side heading. The corner is
    // given as "" without asking the grid.
    std::vector<std::vector<std::string>> out;
    for (int r = -1; r < grid.GetNumberRows(); ++r) {
        std::vector<std::string> line;
        for (int c = -1; c < grid.GetNumberCols(); ++c) {
            line.push_back(r < 0 && c < 0 ? "" : grid.QuickGetText(c, r));
        }
        out.push_back(line);
    }
    return out;
}

// A signal of its own values; `index` null makes it a scalar or an index.
TSignal* Signal(const std::string& name, const std::vector<double>& values,
                TSignal* index = nullptr, const std::vector<double>& imag = {}) {
    // Complex values are set by position, plain ones appended. imag has to be empty or at least as
    // long as values, because imag[i] is read for each value.
    auto* s = new TSignal(name, name);
    for (size_t i = 0; i < values.size(); ++i) {
        if (imag.empty()) {
            s->AppendValue(values[i]);
        } else {
            s->SetComplexAt(values[i], imag[i], static_cast<int32_t>(i));
        }
    }
    // The link to the index vector is kept both as a pointer and as a name, so the index has to be
    // built before the signals that use it.
    if (index) {
        s->SetIndexSignal(index);
        s->SetIndexName(index->GetName());
    }
    s->SetShown(1);
    return s;
}

// An index vector is an ordinary signal with the index flag set and no index of its own.
TSignal* Index(const std::string& name, const std::vector<double>& values) {
    TSignal* s = Signal(name, values);
    s->SetIndexFlag(1);
    return s;
}

// The view is declared after the document and the grid environment, so it is destroyed before
// both. SetUp links the two; from then on a test fills the document and lets the view read it.
struct TableFixture : ::testing::Test {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    CGraphDoc doc;
    CTableView view;

    void SetUp() override { view.SetGraphDoc(&doc); }
    // A failed ASSERT returns from Add alone, so the test body would go on with the signal
    // missing.
    void Add(TSignal* s) { ASSERT_NE(doc.AddSignal(s, true, true, false), nullptr); }
    // Formats as the document does at the time of the call. Expected texts therefore follow
    // m_digits instead of being spelled out.
    std::string F(double v) {
        return doc.FormatNumberE(v, static_cast<unsigned>(doc.m_digits), false);
    }
};

TEST_F(TableFixture, IndexAndSignalsMakeAPointLineEach) {
    TSignal* time = Index("time", {0, 1e-3, 2e-3});
    Add(time);
    Add(Signal("v(in)", {1, 2, 3}, time));
    Add(Signal("v(out)", {0.5, 0.25, 0.125}, time));
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    // One heading line and three points; cells[1] is grid row 0.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "time", "v(in)", "v(out)"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"1", F(0), F(1), F(0.5)}));
    EXPECT_EQ(cells[3], (std::vector<std::string>{"3", F(2e-3), F(3), F(0.125)}));
    EXPECT_EQ(view.LastLine(), 2);
    EXPECT_EQ(view.LastX(), 2e-3);
    EXPECT_FALSE(view.RebuildPending());
}

TEST_F(TableFixture, TwoIndexVectorsGiveTheUnionOfTheirXValues) {
    TSignal* time = Index("time", {0, 1, 2, 3});
    Add(time);
    // The second index vector belongs to the graph but is not shown.
    TSignal* other = Index("time2", {0.5, 2, 4});
    // Hidden, it gets no column of its own, yet its values still decide which lines the table has.
    other->SetShown(0);
    Add(other);
    auto* a = Signal("a", {10, 11, 12, 13}, time);
    auto* b = Signal("b", {20, 21, 22}, other);
    Add(a);
    Add(b);
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    std::vector<std::string> xs, as, bs;
    for (size_t r = 1; r < cells.size(); ++r) {
        xs.push_back(cells[r][1]);
        as.push_back(cells[r][2]);
        bs.push_back(cells[r][3]);
    }
    // Four and three x values give six lines, not seven, since 2 is in both vectors and shares a
    // line.
    EXPECT_EQ(xs, (std::vector<std::string>{F(0), F(0.5), F(1), F(2), F(3), F(4)}));
    // Where a signal's own index has no point the cell stays empty: a has nothing at 0.5 and 4.
    // Values are neither interpolated nor carried down.
    EXPECT_EQ(as, (std::vector<std::string>{F(10), "", F(11), F(12), F(13), ""}));
    EXPECT_EQ(bs, (std::vector<std::string>{"", F(20), "", F(21), "", F(22)}));
}

TEST_F(TableFixture, AcResultStartsAtItsFirstFrequency) {
    TSignal* f = Index("frequency", {1, 10, 100});
    Add(f);
    Add(Signal("v(out)", {1, 0.5, 0.1}, f));
    view.RebuildTable();
    // Three frequencies make three lines; no line for 0 is put before the first one, 1.
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);
    EXPECT_EQ(view.Grid().QuickGetText(0, 0), F(1));
    EXPECT_EQ(view.Grid().QuickGetText(1, 0), F(1));
}

TEST_F(TableFixture, ScalarsRepeatAndAloneMakeOneLine) {
    Add(Signal("gain", {42}));
    view.RebuildTable();
    // Without an index vector the single value still makes a line.
    EXPECT_EQ(view.Grid().GetNumberRows(), 1);
    EXPECT_EQ(view.Grid().QuickGetText(0, 0), F(42));

    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    // The second rebuild replaces the one-line table. The index takes column 0 although gain was
    // added before it, which moves gain to column 1.
    view.RebuildTable();
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);
    // Columns: time, gain, v.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(view.Grid().QuickGetText(1, r), F(42));
}

TEST_F(TableFixture, ComplexSignalsShowTwoLines) {
    TSignal* f = Index("frequency", {1, 2});
    Add(f);
    // The last argument gives the imaginary parts, which makes the signal complex.
    Add(Signal("v(out)", {1, 2}, f, {-1, -2}));
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    // One complex signal fills two columns, with the real part first. The index stays a single
    // column.
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "frequency", "Re(v(out))", "Imag(v(out))"}));
    EXPECT_EQ(cells[2], (std::vector<std::string>{"2", F(2), F(2), F(-2)}));
}

TEST_F(TableFixture, TransposingTwiceRestoresTheLayout) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    view.RebuildTable();
    const auto before = ViewCells(view.Grid());
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 1);
    view.OnTranspose();
    // The two signals, time and v, are now the rows and the three points the columns.
    EXPECT_EQ(view.Grid().GetNumberRows(), 2);
    EXPECT_EQ(view.Grid().GetNumberCols(), 3);
    EXPECT_EQ(view.Grid().QuickGetText(-1, 1), "v");
    // Names and point numbers change sides as well: column 2 is the third point, so its top
    // heading is "3".
    EXPECT_EQ(view.Grid().QuickGetText(2, -1), "3");
    EXPECT_EQ(view.Grid().QuickGetText(2, 1), F(7));
    // The print options go with the layout. The heading that carries the signal names is the one
    // switched on: the top one normally, the side one when transposed.
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 0);
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kSideHeading), 1);
    view.OnTranspose();
    // The comparison takes in both headings, so names and numbers have to come back to their
    // places too.
    EXPECT_EQ(ViewCells(view.Grid()), before);
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 1);
}

// A colour given to a signal's column from the column menu goes with the
// signal: its row when the table is transposed, its column again when it
// is transposed back.
TEST_F(TableFixture, ColumnColoursFollowTheirLinesThroughTransposing) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    Add(Signal("w", {1, 2, 3}, time));
    view.RebuildTable();
    CResultGrid& grid = view.Grid();
    const COLORREF pink = RGB(255, 192, 203);
    CGridCell cell;
    // The colour of an untouched cell is fetched first; later it shows that the neighbouring lines
    // were left alone.
    grid.GetCell(0, 0, cell);
    const COLORREF plain = cell.GetBackColor();
    ASSERT_NE(plain, pink);
    // The answer has to be in place before the command runs, as the command asks for the colour
    // while it is being carried out.
    ui.AnswerColor(pink);
    // Row -1 is the top heading, so the command is meant for the whole of column 1, which is v.
    grid.MenuCommand(1, -1, GridSection::TopHeading, CColumnMenuGrid::kChangeColumnBackColor);
    const auto back = [&](int c, int r) {
        CGridCell fetched;
        grid.GetCell(c, r, fetched);
        return fetched.GetBackColor();
    };
    // Checked before transposing, so that a colour that was not set at all is not taken for one
    // lost on the way.
    ASSERT_EQ(back(1, 2), pink);

    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    ASSERT_EQ(grid.QuickGetText(-1, 1), "v");
    // Row 1 is v after transposing. The rows on both sides, time and w, show that the colour
    // neither spread nor stayed behind in column 1.
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        EXPECT_EQ(back(c, 1), pink) << c;
        EXPECT_EQ(back(c, 0), plain) << c;
        EXPECT_EQ(back(c, 2), plain) << c;
    }

    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    ASSERT_EQ(grid.QuickGetText(1, -1), "v");
    for (int r = 0; r < grid.GetNumberRows(); ++r) {
        EXPECT_EQ(back(1, r), pink) << r;
        EXPECT_EQ(back(0, r), plain) << r;
        EXPECT_EQ(back(2, r), plain) << r;
    }
}

TEST_F(TableFixture, CopyTakesExactlyTheSelection) {
    // No signals here: the grid is filled by hand, which keeps the copied text free of number
    // formatting.
    CResultGrid& g = view.Grid();
    g.SetNumberCols(3);
    g.SetNumberRows(2);
    const char* texts[] = {"a", "b", "c", "d", "e", "f"};
    // i % 3 is the column and i / 3 the row, so "e" with i = 4 lands in (1, 1).
    for (int i = 0; i < 6; ++i) g.QuickSetText(i % 3, i / 3, texts[i]);
    g.SetCurrentCell(1, 1);
    // With the block cleared, the copy falls back to the current cell.
    g.ClearSelection();
    EXPECT_EQ(view.OnCopy(), "e");
    // The arguments are left, top, right, bottom, here the full grid of 3 columns and 2 rows.
    g.CGridCtrl::SelectRange(0, 0, 2, 1);
    // Cells are parted by tabs and rows by line feeds, with none after the last row.
    EXPECT_EQ(view.OnCopy(), "a\tb\tc\nd\te\tf");
    EXPECT_EQ(ui.Clipboard().value_or(""), "a\tb\tc\nd\te\tf");
}

// A block marked with the keys, then the table transposed: the new table
// has no block, its current cell is the first data cell and the Shift of
// the last key does not stretch anything, so the copy is that cell alone;
// a block reaching into the headings copies its data cells only.
TEST_F(TableFixture, ARebuiltTableStartsAtItsFirstCellWithoutABlock) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    view.RebuildTable();
    CResultGrid& g = view.Grid();
    CGridCellArea& keys = g.CellArea();
    // Reads the grid at the time of the call, so the same expectations serve both layouts.
    const auto text = [&](int col, int row) { return g.QuickGetText(col, row); };
    // The first turn starts from the normal layout and the second from the transposed one, so both
    // directions of the rebuild are covered.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        // Control+Home puts the current cell at (0, 0); the two Shift keys then stretch a block
        // from there to (1, 1), which is the 2 by 2 copy expected below.
        keys.OnKeyDown(GridKey::Home, GridKeys::Control, false);
        keys.OnKeyDown(GridKey::Right, GridKeys::Shift, false);
        keys.OnKeyDown(GridKey::Down, GridKeys::Shift, false);
        EXPECT_EQ(view.OnCopy(),
                  text(0, 0) + "\t" + text(1, 0) + "\n" + text(0, 1) + "\t" + text(1, 1));
        view.OnTranspose();
        EXPECT_EQ(g.GetCurrentColumn(), 0);
        EXPECT_EQ(g.GetCurrentRow(), 0);
        // The current cell alone is marked.
        int l = -1, t = -1, r = -1, b = -1;
        // The four values start at -1, so zeros afterwards have really been written by
        // GetTotalRange.
        g.Sheet().selection->GetTotalRange(l, t, r, b);
        EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 0, 0}));
        EXPECT_EQ(view.OnCopy(), text(0, 0));
    }
    // The block starts in the heading corner (-1, -1). Its part inside the data is (0, 0) to (1,
    // 1), so the text is that of the marked 2 by 2 block.
    g.CGridCtrl::SelectRange(-1, -1, 1, 1);
    EXPECT_EQ(view.OnCopy(),
              text(0, 0) + "\t" + text(1, 0) + "\n" + text(0, 1) + "\t" + text(1, 1));
}

TEST_F(TableFixture, RemovingLines) {
    TSignal* time = Index("time", {0, 1});
    Add(time);
    Add(Signal("a", {1, 2}, time));
    Add(Signal("b", {3, 4}, time));
    view.RebuildTable();
    const auto before = ViewCells(view.Grid());
    view.RemoveSignalLine(7);
    EXPECT_EQ(ViewCells(view.Grid()), before);
    view.RemoveSignalLine(1);
    EXPECT_EQ(view.Grid().GetNumberCols(), 2);
    EXPECT_EQ(view.Grid().QuickGetText(1, -1), "b");
}

// Points arriving in random chunks end with the cells a rebuild gives:
// two index vectors, a scalar, a complex signal and a hidden index.
// Events of the two traces of the streaming test: a counter every 1.7 ms
// and a line that starts late, each up to `until` seconds.
std::vector<std::pair<int64_t, int64_t>> CounterEvents(double from, double until) {
    // Gives the events after `from` up to and including `until`. Calls that take the last `until`
    // as the next `from` thus neither lose an event nor repeat one. A `from` of -1 lets the event
    // at 0 in.
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int64_t k = 0;; ++k) {
        // A tick is 1e-10 s, so 17000000 ticks are 1.7 ms.
        const int64_t tick = k * 17000000;
        const double t = tick * 1e-10;
        // The margin of 1e-12 s is far below one tick. It absorbs rounding when an event falls
        // exactly on a limit.
        if (t > until + 1e-12) break;
        // k % 16 runs through the values a trace of 4 bits can hold.
        if (t > from + 1e-12) out.push_back({tick, k % 16});
    }
    return out;
}
// Works over the same half-open span as CounterEvents, so both traces can be delivered with the
// same limits.
std::vector<std::pair<int64_t, int64_t>> LateEvents(double from, double until) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int64_t k = 0;; ++k) {
        // The first event comes at 7.3 ms and the others follow 5 ms apart. Until then the trace
        // has no value at all, which is the case this generator is for.
        const int64_t tick = 73000000 + k * 50000000;
        const double t = tick * 1e-10;
        if (t > until + 1e-12) break;
        if (t > from + 1e-12) out.push_back({tick, k % 2});
    }
    return out;
}

// Puts an empty trace into the document and returns it for later appending. The trace learns its
// place in the document's list from what Add returns, so it has to be added before SetIndex.
TDigitalSignal* StreamTrace(CGraphDoc& doc, const std::string& name, int width, bool inverted) {
    auto* trace = new TDigitalSignal;
    trace->SetName(name);
    trace->bitCount = width;
    trace->negativeLogic = inverted ? 1 : 0;
    trace->SetIndex(doc.m_digitalTraces.Add(trace));
    trace->AddRef();
    return trace;
}

// Appends in the order given; both generators produce rising ticks.
void Deliver(TDigitalSignal& trace, const std::vector<std::pair<int64_t, int64_t>>& events) {
    for (const auto& [tick, value] : events) trace.AppendChange(tick, value, 0, 3, 0);
}

TEST_F(TableFixture, StreamingEndsAsARebuild) {
    struct Case {
        const char* what;
        // Hides the time vector in both documents alike. The two tables have to agree with it
        // shown and with it hidden.
        bool hideIndex;
    };
    for (const Case& c : {Case{"index shown", false}, Case{"index hidden", true}}) {
        SCOPED_TRACE(c.what);
        // The same run goes into two documents: whole gets it in one piece and is rebuilt once,
        // streamed gets it bit by bit and is appended to. The cells of both tables are compared at
        // the end.
        CGraphDoc streamed, whole;
        CTableView live, rebuilt;
        live.SetGraphDoc(&streamed);
        rebuilt.SetGraphDoc(&whole);
        // The fixed seed gives the same chunks on each run of the test, and both cases start from
        // it again.
        std::mt19937 random(7);
        const int points = 60;
        // Fills a document with the first `count` points of the run. The formulas have to stay the
        // same as those of the streaming loop below, or the tables would differ for a reason that
        // has nothing to do with appending.
        auto build = [&](CGraphDoc& doc, int count) {
            std::vector<double> t, t2, v, re, im;
            for (int i = 0; i < count; ++i) {
                t.push_back(i * 1e-3);
                v.push_back(std::sin(i * 0.1));
                re.push_back(i);
                im.push_back(-i * 0.5);
            }
            // The slow vector keeps pace with time, as all vectors of a run
            // do: a point of it never lies ahead of the last time point.
            for (int k = 0; k * 2.5e-3 <= (count - 1) * 1e-3 + 1e-12; ++k) t2.push_back(k * 2.5e-3);
            TSignal* time = Index("time", t);
            time->SetShown(c.hideIndex ? 0 : 1);
            doc.AddSignal(time, true, true, false);
            TSignal* slow = Index("slow", t2);
            slow->SetShown(0);
            doc.AddSignal(slow, true, true, false);
            doc.AddSignal(Signal("v", v, time), true, true, false);
            doc.AddSignal(Signal("z", re, time, im), true, true, false);
            // w has one value for each point of slow, not of time, so its length follows t2.
            doc.AddSignal(Signal("w", std::vector<double>(t2.size(), 3.0), slow), true, true,
                          false);
            doc.AddSignal(Signal("k", {9}), true, true, false);
            const double end = (count - 1) * 1e-3;
            // Starting from -1 takes the event at time 0 along; the end is the time of the last
            // point.
            Deliver(*StreamTrace(doc, "q", 4, true), CounterEvents(-1, end));
            Deliver(*StreamTrace(doc, "late", 1, false), LateEvents(-1, end));
            return slow;
        };
        build(whole, points);
        rebuilt.RebuildTable();

        // The live document receives its values a chunk at a time.
        TSignal* time = Index("time", {0, 1e-3});
        time->SetShown(c.hideIndex ? 0 : 1);
        streamed.AddSignal(time, true, true, false);
        TSignal* slow = Index("slow", {0});
        slow->SetShown(0);
        streamed.AddSignal(slow, true, true, false);
        TSignal* v = Signal("v", {std::sin(0.0), std::sin(0.1)}, time);
        TSignal* z = Signal("z", {0, 1}, time, {0, -0.5});
        // One value, as slow has one point so far.
        TSignal* w = Signal("w", {3.0}, slow);
        streamed.AddSignal(v, true, true, false);
        streamed.AddSignal(z, true, true, false);
        streamed.AddSignal(w, true, true, false);
        streamed.AddSignal(Signal("k", {9}), true, true, false);
        TDigitalSignal* q = StreamTrace(streamed, "q", 4, true);
        TDigitalSignal* late = StreamTrace(streamed, "late", 1, false);
        // The time up to which both traces have been delivered; -1 means nothing yet, not even the
        // event at 0.
        double delivered = -1;
        auto deliverTraces = [&](double until) {
            Deliver(*q, CounterEvents(delivered, until));
            Deliver(*late, LateEvents(delivered, until));
            // Moved on after both deliveries, so the two traces use the same span.
            delivered = until;
        };
        deliverTraces(1e-3);
        // One rebuild sets up the lines and columns. From here on the live table grows through
        // AppendPoint alone.
        live.RebuildTable();
        int have = 2;
        int slowHave = 1;
        while (have < points) {
            // Between 1 and 7 points, cut to what is left, so the loop ends at exactly 60.
            const int chunk = std::min(points - have, 1 + static_cast<int>(random() % 7));
            for (int i = have; i < have + chunk; ++i) {
                time->AppendValue(i * 1e-3);
                v->AppendValue(std::sin(i * 0.1));
                z->SetComplexAt(i, -i * 0.5, i);
                // Brings slow up to the current time and w with it. At i = 3, for example, 2.5 ms
                // is due and both get one value. The margin is the one used in build, so both
                // documents hold the same points.
                while (slowHave * 2.5e-3 <= i * 1e-3 + 1e-12) {
                    slow->AppendValue(slowHave * 2.5e-3);
                    w->AppendValue(3.0);
                    ++slowHave;
                }
            }
            have += chunk;
            // The last point delivered has the number have - 1; with have = 10 the traces go up to
            // 9 ms. They are filled before the append, so one call meets signals and traces that
            // have come equally far.
            deliverTraces((have - 1) * 1e-3);
            // A single call has to take in everything that arrived, which may be several points of
            // several vectors.
            live.AppendPoint(false);
        }
        EXPECT_EQ(ViewCells(live.Grid()), ViewCells(rebuilt.Grid()));
        // Makes sure the merging was put to work: events such as the one at 1.7 ms and points of
        // slow such as 2.5 ms lie between time points and add lines of their own.
        EXPECT_GT(live.Grid().GetNumberRows(), points);
    }
}

}  // namespace

namespace {

TEST_F(TableFixture, CommandsReachTheView) {
    TSignal* time = Index("time", {0, 1});
    Add(time);
    Add(Signal("v", {5, 6}, time));
    view.RebuildTable();
    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    // The command keeps the layout in the document as well as changing the grid.
    EXPECT_EQ(doc.m_transposedTable, 1);
    EXPECT_EQ(view.Grid().GetNumberRows(), 2);
    EXPECT_EQ(view.Grid().QuickGetText(-1, 1), "v");

    FontChoice font;
    font.font.height = -20;
    // At most size - 1 characters are copied, which leaves the last byte of the name for its end
    // mark.
    std::strncpy(font.font.faceName, "Courier", sizeof font.font.faceName - 1);
    font.color = RGB(0, 0, 255);
    ui.AnswerFont(font);
    ASSERT_TRUE(view.OnCommand(CTableView::kChooseFont));
    // The chosen font has to arrive in two places: in the document and, as the default for its
    // cells, in the grid's sheet.
    EXPECT_EQ(doc.m_tableFont, font.font);
    EXPECT_EQ(doc.m_tableTextColor, font.color);
    ASSERT_NE(view.Grid().Sheet().defaultFont, nullptr);
    EXPECT_EQ(view.Grid().Sheet().defaultFont->height, -20);

    // The table is still transposed: row 1 is v and column 1 the second point, so the cell holds
    // 6.
    view.Grid().CGridCtrl::SetCurrentCell(1, 1);
    view.Grid().ClearSelection();
    ASSERT_TRUE(view.OnCommand(CTableView::kCopy));
    EXPECT_EQ(ui.Clipboard().value_or(""), F(6));
}

}  // namespace

namespace {

// Builds a device from (name, value, text) triples. An empty text means that the table has to
// format the value itself.
CDeviceData* Device(const std::string& name,
                    const std::vector<std::tuple<std::string, double, std::string>>& props) {
    auto* d = new CDeviceData;
    d->m_name = name;
    for (const auto& [n, v, t] : props) {
        // Add hands back the property it was given, so it can be filled in after it has joined the
        // list.
        auto* p = d->m_properties.Add(new CShowProperty);
        p->m_name = n;
        p->m_value = v;
        p->m_text = t;
    }
    return d;
}

TEST_F(TableFixture, ShowResultsMakeAThreeLevelTable) {
    Ref<CSimulationResult> r(new CSimulationResult(17, nullptr, 0, nullptr, nullptr));
    auto* show = new CShowData;
    auto* resistors = show->m_records.Add(new CDeviceTypeData);
    resistors->m_name = "Resistor";
    // r1 has a text for temp and r2 has none with the same value, so the table should show "27 C"
    // for one and the formatted 27 for the other.
    resistors->m_devices.Add(Device("r1", {{"resistance", 1000, ""}, {"temp", 27, "27 C"}}));
    resistors->m_devices.Add(Device("r2", {{"resistance", 2200, ""}, {"temp", 27, ""}}));
    auto* caps = show->m_records.Add(new CDeviceTypeData);
    caps->m_name = "Capacitor";
    caps->m_devices.Add(Device("c1", {{"capacitance", 1e-6, ""}}));
    r->SetShowData(show);
    doc.AdoptResult(r.Get());
    // The document takes the kind from the result it adopts. This is checked first because the
    // table below rests on it.
    ASSERT_EQ(doc.m_analysisKind, 17);
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    // The eight lines are a title, a line of names and two devices for the resistors, a blank
    // line, then a title, a line of names and one device for the capacitor.
    ASSERT_EQ(cells.size(), 1u + 8u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "1", "2", "3", "4"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"1", "Resistor", "", "", ""}));
    EXPECT_EQ(cells[2], (std::vector<std::string>{"2", "Name", "resistance", "temp", ""}));
    EXPECT_EQ(cells[3], (std::vector<std::string>{"3", "r1", F(1000), "27 C", ""}));
    // The empty text of temp falls back to the formatted value.
    EXPECT_EQ(cells[4], (std::vector<std::string>{"4", "r2", F(2200), F(27), ""}));
    EXPECT_EQ(cells[5], (std::vector<std::string>{"5", "", "", "", ""}));
    EXPECT_EQ(cells[6], (std::vector<std::string>{"6", "Capacitor", "", "", ""}));
    EXPECT_EQ(cells[7], (std::vector<std::string>{"7", "Name", "capacitance", "", ""}));
    EXPECT_EQ(cells[8], (std::vector<std::string>{"8", "c1", F(1e-6), "", ""}));
    EXPECT_FALSE(view.RebuildPending());

    view.OnTranspose();
    EXPECT_EQ(view.Grid().GetNumberCols(), 8);
    // Columns and rows are swapped, so r1 goes from cell (0, 2) to (2, 0) and its resistance from
    // (1, 2) to (2, 1).
    EXPECT_EQ(view.Grid().QuickGetText(2, 0), "r1");
    EXPECT_EQ(view.Grid().QuickGetText(2, 1), F(1000));
}

}  // namespace

namespace {

TEST_F(TableFixture, ArrivingDataIsAppendedThroughTheDocumentsViewLink) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    TSignal* v = Signal("v", {5, 6, 7}, time);
    Add(v);
    view.RebuildTable();
    // The view has to be known to the document already, as the refresh below reaches it through
    // the document.
    ASSERT_EQ(doc.FindTableView(), &view);
    // Index and signal both grow before the refresh, so the new line finds a value in each column.
    time->AppendValue(3);
    v->AppendValue(8);
    GraphDocViewOf(doc.FindTableView())->RefreshAfterNewData();
    ASSERT_EQ(view.Grid().GetNumberRows(), 4);
    EXPECT_EQ(view.Grid().QuickGetText(1, 3), F(8));
    // The side heading counts on from 1, so row 3 is "4".
    EXPECT_EQ(view.Grid().QuickGetText(-1, 3), "4");
}

}  // namespace

namespace {

// Keeps the last title it was given; the other overrides do nothing or return a fixed answer.
class TitleFrame : public CFrameWnd {
public:
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return nullptr; }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {}
    void SetWindowTitle(const std::string& t) override { title = t; }
    std::string title;
};

TEST_F(TableFixture, ATableOfAnAnalysisSetToRowsStartsTransposed) {
    for (int byRows : {1, 0}) {
        SCOPED_TRACE(byRows);
        CGraphDoc table;
        auto* analysis = new CSimulation;
        analysis->m_tableByRows = byRows;
        Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
        r->SetAnalysis(analysis);
        table.AdoptResult(r.Get());
        // Starts with the opposite layout, so the check can pass only if the analysis's setting
        // was carried over.
        table.m_transposedTable = 1 - byRows;
        CTableView shown;
        shown.AttachDocument(&table);
        // The first update is what brings the setting into the document and enters the view there.
        shown.OnInitialUpdate();
        EXPECT_EQ(table.m_transposedTable, byRows);
        EXPECT_EQ(table.m_tableView, &shown);
        // Unlinks the view while the document still exists.
        shown.AttachDocument(nullptr);
    }
}

TEST_F(TableFixture, WithoutACircuitTheFrameShowsTheDocumentsTitle) {
    TitleFrame frame;
    // The frame is a local of this test and goes before the fixture's view does, so the link is
    // taken back at the end.
    view.SetParentFrame(&frame);
    doc.SetTitle("sweep.tbl");
    view.UpdateTitle();
    EXPECT_EQ(frame.title, "sweep.tbl");
    view.SetParentFrame(nullptr);
}

}  // namespace

// ---- digital traces -------------------------------------------------------------------------

namespace {

// A trace of the graph: its events (ticks of 0.1 ns, value), shared with
// nobody.
TDigitalSignal* AddTrace(CGraphDoc& doc, const std::string& name, int width, bool inverted,
                         const std::vector<std::pair<int64_t, int64_t>>& events) {
    auto* trace = new TDigitalSignal;
    trace->SetName(name);
    trace->bitCount = width;
    trace->negativeLogic = inverted ? 1 : 0;
    for (const auto& [time, value] : events) trace->AppendChange(time, value, 0, 3, 0);
    // The trace is told the place in the document's list that Add returned.
    trace->SetIndex(doc.m_digitalTraces.Add(trace));
    trace->AddRef();
    return trace;
}

// Takes the value as it is to be shown. For an inverted trace the caller passes the complement,
// since this text is made from the number as it stands.
std::string TraceText(const TDigitalSignal& trace, int64_t value, const CGraphDoc& doc) {
    return trace.FormatValue(value, 3, false, doc.m_levelsAsHL != 0);
}

TEST_F(TableFixture, TracesAloneAreTimedByTheirEvents) {
    // The two traces have events at 0, 100 and 250 ticks, and the times they share count once:
    // three lines.
    TDigitalSignal* count = AddTrace(doc, "count", 4, false, {{0, 0}, {100, 1}, {250, 2}});
    TDigitalSignal* enable = AddTrace(doc, "en", 1, true, {{0, 1}, {250, 0}});
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    ASSERT_EQ(cells.size(), 4u);
    // With no index vector among the signals the time column is headed "Time". The inverted trace
    // has its name in parentheses.
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "Time", "count", "(en)"}));
    // en is inverted, so its event value 1 is shown as 0. It has no event at 100 and holds its
    // value there; the event 0 at 250 then shows as 1.
    const std::vector<std::vector<std::string>> lines = {
        {"1", F(0), TraceText(*count, 0, doc), TraceText(*enable, 0, doc)},
        {"2", F(100e-10), TraceText(*count, 1, doc), TraceText(*enable, 0, doc)},
        {"3", F(250e-10), TraceText(*count, 2, doc), TraceText(*enable, 1, doc)},
    };
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(cells[i + 1], lines[i]) << i;
    // The line counts from 0 with the time column as 0. The trace itself keeps the same number.
    EXPECT_EQ(view.LineOf(*count), 1);
    EXPECT_EQ(count->GetTableColumn(), 1);
    EXPECT_EQ(view.LastLine(), 2);
}

TEST_F(TableFixture, InvertedTracesComplementWithinTheirWidth) {
    struct Case {
        const char* what;
        int width;
        int64_t value;
        int64_t shown;
    };
    // The complement stays within the width: in 4 bits 5 is 0101 and becomes 1010, which is 10. An
    // unknown value of -1 is left as it is. For width 63 the result is 2^63 - 2, written as a sum
    // of two parts because 2^63 itself does not fit an int64_t. From 64 bits on the whole word is
    // complemented.
    const Case cases[] = {
        {"width 4, 5", 4, 5, 10},
        {"width 4, unknown", 4, -1, -1},
        {"width 1, 1", 1, 1, 0},
        {"width 63", 63, 1, (int64_t{1} << 62) - 2 + (int64_t{1} << 62)},
        {"width 64: every bit", 64, 5, ~int64_t{5}},
        {"width 70: every bit", 70, 0x0F, ~int64_t{0x0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphDoc traced;
        CTableView table;
        table.SetGraphDoc(&traced);
        // A single event at 0 gives one row, with the trace in column 1 next to the time.
        TDigitalSignal* bus = AddTrace(traced, "bus", c.width, true, {{0, c.value}});
        table.RebuildTable();
        EXPECT_EQ(table.Grid().QuickGetText(1, 0), TraceText(*bus, c.shown, traced));
    }
}

TEST_F(TableFixture, TracesMergeWithSignalsByTime) {
    // Times as the events' ticks give them.
    TSignal* time = Index("time", {0, 200 * 1e-10, 400 * 1e-10});
    Add(time);
    Add(Signal("v", {1, 2, 3}, time));
    // An event between two time points makes a line of its own; one on a
    // time point shares that point's line.
    TDigitalSignal* q = AddTrace(doc, "q", 1, false, {{0, 0}, {100, 1}, {200, 0}});
    view.RebuildTable();
    const auto cells = ViewCells(view.Grid());
    // The heading and the times 0, 100, 200 and 400 ticks; the events at 0 and 200 add no line.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "time", "v", "q"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"1", F(0), F(1), TraceText(*q, 0, doc)}));
    // v has no point at 100 and leaves its cell empty there.
    EXPECT_EQ(cells[2], (std::vector<std::string>{"2", F(100 * 1e-10), "", TraceText(*q, 1, doc)}));
    EXPECT_EQ(cells[3],
              (std::vector<std::string>{"3", F(200 * 1e-10), F(2), TraceText(*q, 0, doc)}));
    // q has no event at 400 but still shows its last value: a trace holds its level between events
    // where a signal does not.
    EXPECT_EQ(cells[4],
              (std::vector<std::string>{"4", F(400 * 1e-10), F(3), TraceText(*q, 0, doc)}));
}

TEST_F(TableFixture, RemovingATraceTakesItsLine) {
    AddTrace(doc, "a", 1, false, {{0, 1}});
    TDigitalSignal* b = AddTrace(doc, "b", 1, false, {{0, 0}});
    TDigitalSignal* c = AddTrace(doc, "c", 4, false, {{0, 9}, {100, 7}});
    view.RebuildTable();
    ASSERT_EQ(view.Grid().GetNumberCols(), 4);
    // The removal goes through the document, and the grid has to follow without a rebuild asked
    // for here.
    doc.RemoveDigitalSignal(b);
    EXPECT_EQ(view.Grid().GetNumberCols(), 3);
    EXPECT_EQ(view.Grid().QuickGetText(2, -1), "c");
    // The line that moved up shows its own trace's values, and goes on
    // doing so as the run appends.
    EXPECT_EQ(view.Grid().QuickGetText(2, 0), TraceText(*c, 9, doc));
    EXPECT_EQ(view.Grid().QuickGetText(2, 1), TraceText(*c, 7, doc));
    // An event after the removal shows that the trace writes into its new column 2 and no longer
    // into column 3.
    c->AppendChange(300, 3, 0, 3, 0);
    view.AppendPoint(false);
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);
    // Tick 300 is later than the last line, so it makes a third row with its own time.
    EXPECT_EQ(view.Grid().QuickGetText(0, 2), F(300e-10));
    EXPECT_EQ(view.Grid().QuickGetText(2, 2), TraceText(*c, 3, doc));
    EXPECT_EQ(view.LineOf(*c), 2);
}

// A table of traces shows the run as it stands: its cells are the same
// through transposing, a cell given a colour keeps it while the run
// changes its value, and a table filled anew shows nothing of the run
// before.
TEST_F(TableFixture, ATraceTableShowsTheRunAsItStands) {
    TDigitalSignal* count = AddTrace(doc, "count", 4, false, {{0, 0}, {100, 1}, {250, 2}});
    TDigitalSignal* enable = AddTrace(doc, "en", 1, false, {{0, 1}, {250, 0}});
    view.RebuildTable();
    CResultGrid& grid = view.Grid();
    const auto before = ViewCells(grid);
    ASSERT_EQ(before.size(), 4u);

    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    const auto transposed = ViewCells(grid);
    // Both listings include the headings, so the transposed one has as many lines as the first had
    // columns, the side heading counted in.
    ASSERT_EQ(transposed.size(), before[0].size());
    for (size_t r = 0; r < transposed.size(); ++r) {
        ASSERT_EQ(transposed[r].size(), before.size()) << r;
        for (size_t c = 0; c < transposed[r].size(); ++c)
            EXPECT_EQ(transposed[r][c], before[c][r]) << r << ", " << c;
    }
    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    EXPECT_EQ(ViewCells(grid), before);

    // The last line's count, coloured; a second change at its time gives
    // the line its new value in the same colour.
    const COLORREF pink = RGB(255, 192, 203);
    // Marks the single cell (1, 2), count at 250 ticks, before the colour command is sent for it.
    grid.SelectRange(1, 2, 1, 2);
    ui.AnswerColor(pink);
    grid.MenuCommand(1, 2, GridSection::CellArea, CColumnMenuGrid::kChangeBackColor);
    // The same tick as the last event, so the last line has to change its value and no row may be
    // added.
    count->AppendChange(250, 5, 0, 3, 0);
    view.AppendPoint(false);
    ASSERT_EQ(grid.GetNumberRows(), 3);
    CGridCell cell;
    grid.GetCell(1, 2, cell);
    // The new value and the old colour together show that the cell was refreshed and not made
    // anew.
    EXPECT_EQ(cell.TextOrEmpty(), TraceText(*count, 5, doc));
    EXPECT_EQ(cell.GetBackColor(), pink);

    // Filled anew after the run started over: the enable's first change
    // now comes later, and its cells before it are empty.
    enable->History().DeleteAll();
    enable->AppendChange(250, 1, 0, 3, 0);
    // The lines still come from count at 0, 100 and 250. enable now starts at 250, so the rows for
    // 0 and 100 are empty instead of showing what an earlier filling left there.
    view.RebuildTable();
    const auto again = ViewCells(grid);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1][3], "");
    EXPECT_EQ(again[2][3], "");
    EXPECT_EQ(again[3][3], TraceText(*enable, 1, doc));
}

}  // namespace

// ---- commands --------------------------------------------------------------------------------

namespace {

// The window a table is shown in, recording its print requests.
struct RecordingTableWindow : TableWindow {
    std::vector<bool> jobs;  // preview or not, one per job
    int invalidated = 0;
    int repairs = 0;
    // Stays empty until a test sets it; the window then reports that it has no placement.
    std::optional<CRect> placement;
    void RunPrintJob(bool preview) override { jobs.push_back(preview); }
    void Invalidate() override { ++invalidated; }
    bool GetNormalPlacement(CRect& rect) const override {
        // rect is left as it was when there is no placement, and the return value tells the two
        // cases apart.
        if (placement) rect = *placement;
        return placement.has_value();
    }
    void RepairActivation() override { ++repairs; }
};

// A frame that records close requests.
struct RecordingFrame : CFrameWnd {
    int closes = 0;
    std::string title;
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return nullptr; }
    // Requests through PostClose are counted; SendClose just agrees and leaves the count alone.
    void PostClose() override { ++closes; }
    bool SendClose() override { return true; }
    void DestroyFrame() override {}
    void SetWindowTitle(const std::string& text) override { title = text; }
};

// The application's graph defaults, put back after the test.
struct KeptDefaults {
    // The copy is taken when the object is made, so it has to be declared before the test changes
    // the defaults. The destructor puts it back even if an ASSERT leaves the test early.
    AppSettings kept = GraphDefaultSettings();
    ~KeptDefaults() { GraphDefaultSettings() = kept; }
};

TEST_F(TableFixture, TableSettingsApplyToTheTableAndBecomeTheDefaults) {
    KeptDefaults keep;
    TSignal* time = Index("time", {0, 1e-3});
    Add(time);
    Add(Signal("v", {1.5, 2.25}, time));
    doc.m_tableTitle = "rc-Transient-0-Table";
    view.RebuildTable();
    // Cleared so that a set flag at the end comes from the settings command and not from building
    // the table.
    doc.SetModifiedFlag(false);

    struct Case {
        const char* what;
        DialogResult answer;
    };
    // Cancel comes first on purpose: the second round can find the old title only if the first
    // one's changes were dropped.
    for (const Case& c : {Case{"cancel", DialogResult::Cancel}, Case{"ok", DialogResult::Ok}}) {
        SCOPED_TRACE(c.what);
        CTableSettingsDlgData seen;
        ScopedDialogHandler<CTableSettingsDlgData> dialog([&](CTableSettingsDlgData& d) {
            // What the dialog was opened with is kept before the answers overwrite it.
            seen = d;
            d.m_title = "Filter table";
            d.m_digits = 6;
            d.m_numberFormat = 0;
            d.m_font.height = -16;
            std::strncpy(d.m_font.faceName, "Courier", sizeof d.m_font.faceName - 1);
            d.m_fontColor = RGB(0, 128, 0);
            d.m_pointSize = 16;
            // The fields are changed in both rounds; only the result decides whether they count.
            return c.answer;
        });
        ASSERT_TRUE(view.OnCommand(CTableView::kTableSettings));
        EXPECT_EQ(seen.m_title, "rc-Transient-0-Table");
        EXPECT_EQ(seen.m_digits, 3);
        EXPECT_EQ(seen.m_numberFormat, 1);
    }
    EXPECT_EQ(doc.m_tableTitle, "Filter table");
    EXPECT_EQ(doc.m_digits, 6);
    EXPECT_EQ(doc.m_numberFormat, 0);
    EXPECT_EQ(std::string(doc.m_tableFont.faceName), "Courier");
    EXPECT_EQ(doc.m_tableTextColor, RGB(0, 128, 0));
    EXPECT_TRUE(doc.IsModified());
    // The table shows the new format at once.
    EXPECT_EQ(view.Grid().QuickGetText(1, 1), doc.FormatNumberE(2.25, 6, false));
    EXPECT_EQ(view.Grid().Sheet().defaultFont->height, -16);
    // New tables start from these.
    const AppSettings& d = GraphDefaultSettings();
    EXPECT_EQ(d.TableNumDigits, 6);
    EXPECT_EQ(d.fonts[kTableFont].face, "Courier");
    // The height of 16 is kept as 120 in the defaults, which is 7.5 for each unit; the next test
    // has 20 and 150.
    EXPECT_EQ(d.fonts[kTableFont].pointSize, 120);
    EXPECT_EQ(d.fonts[kTableFont].color, RGB(0, 128, 0));
    // Created after the command, so its first values come from the changed defaults.
    CGraphDoc next;
    EXPECT_EQ(next.m_digits, 6);
    EXPECT_EQ(std::string(next.m_tableFont.faceName), "Courier");
}

TEST_F(TableFixture, ChosenFontBecomesTheDefaultForNewTables) {
    KeptDefaults keep;
    FontChoice font;
    font.font.height = -20;
    std::strncpy(font.font.faceName, "Mono", sizeof font.font.faceName - 1);
    ui.AnswerFont(font);
    ASSERT_TRUE(view.OnCommand(CTableView::kChooseFont));
    EXPECT_EQ(GraphDefaultSettings().fonts[kTableFont].face, "Mono");
    EXPECT_EQ(GraphDefaultSettings().fonts[kTableFont].pointSize, 150);
    CGraphDoc next;
    // The way back through the defaults gives the chosen height again: -20 is kept as 150 and
    // returns as -20.
    EXPECT_EQ(next.m_tableFont.height, -20);
}

TEST_F(TableFixture, PrintingAsksThePrinterDetection) {
    KeptDefaults keep;
    RecordingTableWindow window;
    view.SetWindow(&window);
    struct Case {
        int detection;
        int command;
        std::vector<bool> jobs;
        // Job and message exclude each other in these cases: with detection on there is one job
        // and no message, with it off one message and no job.
        size_t messages;
    };
    const Case cases[] = {
        {1, CTableView::kPrint, {false}, 0},
        {1, CTableView::kPrintPreview, {true}, 0},
        {0, CTableView::kPrint, {}, 1},
        {0, CTableView::kPrintPreview, {}, 1},
    };
    for (const Case& c : cases) {
        // Jobs and messages add up in the window and the scripted interface, so both are emptied
        // to count for one case.
        window.jobs.clear();
        ui.Clear();
        GraphDefaultSettings().m_bPrinterDetection = static_cast<int16_t>(c.detection);
        // The command counts as handled even when printing is refused.
        ASSERT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(window.jobs, c.jobs);
        ASSERT_EQ(ui.Texts().size(), c.messages);
        if (c.messages) EXPECT_EQ(ui.Texts()[0], kPrinterDetectionOff);
    }
    // The window is a local and is destroyed before the fixture's view, so the view has to let go
    // of it.
    view.SetWindow(nullptr);
}

TEST_F(TableFixture, CloseAllWindowsWithoutACircuitClosesItsOwnFrame) {
    RecordingFrame frame;
    view.SetParentFrame(&frame);
    CCmdUI state(CTableView::kCloseCircuitWindows);
    ASSERT_TRUE(view.OnUpdateCommand(state));
    // The command is on offer although the document has no circuit.
    EXPECT_TRUE(state.IsEnabled());
    ASSERT_TRUE(view.OnCommand(CTableView::kCloseCircuitWindows));
    EXPECT_EQ(frame.closes, 1);
    view.SetParentFrame(nullptr);
}

TEST_F(TableFixture, EditPlotsOpensThePlotList) {
    TSignal* time = Index("time", {0, 1});
    Add(time);
    Add(Signal("v", {1, 2}, time));
    std::vector<std::string> listed;
    // The handler stands in for the dialog as long as this object lives. It notes the plots and
    // cancels, so the test leaves them unchanged.
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        for (TSignal* s : d.plots) listed.push_back(s->GetName());
        return DialogResult::Cancel;
    });
    ASSERT_TRUE(view.OnCommand(CTableView::kEditPlots));
    // The index vector is listed along with the signals that use it.
    EXPECT_EQ(listed, (std::vector<std::string>{"time", "v"}));
}

// An update that names a result of another kind or run leaves the table
// alone; hint 1 appends what arrived and repaints, hint 0 only repaints.
TEST_F(TableFixture, UpdatesFollowTheirHint) {
    // A result of kind 3 and run 2; the steps below match these two numbers or miss them on
    // purpose.
    Ref<CSimulationResult> result(new CSimulationResult(3, nullptr, 2, nullptr, nullptr));
    doc.AdoptResult(result.Get());
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    TSignal* v = Signal("v", {5, 6, 7}, time);
    Add(v);
    RecordingTableWindow window;
    view.SetWindow(&window);
    view.RebuildTable();
    // One more point is waiting from here on. It stays out of the table until a step both fits the
    // result and asks for appending.
    time->AppendValue(3);
    v->AppendValue(8);
    struct Step {
        const char* what;
        long hint;
        int kind, run;
        // Totals after the step, not changes: invalidated keeps counting through the whole list.
        int rows, invalidated;
    };
    // The rows stay at 3 through four steps. The two mismatches have hint 1 and so would append if
    // kind and run were not compared; hint 0 fits but just repaints; the last step brings the
    // fourth row and the second repaint.
    const Step steps[] = {
        {"another kind", 1, 4, -1, 3, 0},
        {"another run", 1, 3, 1, 3, 0},
        {"hint 0 redraws", 0, 3, 2, 3, 1},
        {"other hints do nothing", 2, -1, -1, 3, 1},
        {"kind 29 names every kind", 1, 29, 2, 4, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        view.OnUpdateFor(step.hint, step.kind, step.run);
        EXPECT_EQ(view.Grid().GetNumberRows(), step.rows);
        EXPECT_EQ(window.invalidated, step.invalidated);
    }
    EXPECT_EQ(view.Grid().QuickGetText(1, 3), F(8));
    time->AppendValue(4);
    v->AppendValue(9);
    // An update that names no result goes through with hint 1 as well, adding the fifth row and a
    // third repaint.
    view.OnUpdate(nullptr, 1);
    EXPECT_EQ(view.Grid().GetNumberRows(), 5);
    EXPECT_EQ(window.invalidated, 3);
    view.SetWindow(nullptr);
}

// A repaint keeps where the frame stands for the next table of its kind;
// the bars' repair goes to the window.
TEST_F(TableFixture, DrawingKeepsThePlacementAndRepairReachesTheWindow) {
    RecordingTableWindow window;
    view.SetWindow(&window);
    window.placement = CRect(10, 20, 330, 260);
    // Drawing is the moment at which the window's placement is copied into the document.
    view.OnDraw();
    EXPECT_EQ(doc.m_tableRect, *window.placement);
    // The test did not call RebuildTable itself, and after the drawing no rebuild is left to do.
    EXPECT_FALSE(view.RebuildPending());
    ASSERT_TRUE(view.OnCommand(CTableView::kRepairBars));
    EXPECT_EQ(window.repairs, 1);
    view.SetWindow(nullptr);
}

}  // namespace

namespace {

TEST(TableMenus, BothTableWindowsOfferTheTableCommands) {
    // Both menus have to hold the same commands with the same texts, so one list serves for the
    // two ids.
    for (int id : {696, 741}) {
        SCOPED_TRACE(id);
        const MenuResource menu = MakeTableMenu(id);
        EXPECT_EQ(menu.id, id);
        const std::pair<int, const char*> items[] = {
            {40134, "Edit &Table Settings..."},
            {40135, "Choose Font..."},
            {40421, "Transpose Table"},
            {57634, "Copy"},
            {40155, "Edit Plots..."},
            {40179, "New Plot..."},
            {40299, "Simulation Toolbar"},
            {40128, "Close All Windows for this Circuit"},
            {57607, "Print..."},
            {57609, "Print Preview"},
        };
        for (const auto& [command, text] : items) {
            const MenuItem* item = Menus::FindItem(menu, command);
            // Stops here if the command is missing, as the next line reads through the pointer.
            ASSERT_NE(item, nullptr) << command;
            EXPECT_EQ(item->text, text);
        }
    }
}

}  // namespace

namespace {

// Each signal line is as wide as its heading needs to be read whole (the
// heading is drawn centred and cut at its cell); short headings keep the
// sheet's width, in both layouts.
TEST_F(TableFixture, ASignalLineIsWideEnoughForItsHeading) {
    TSignal* f = Index("frequency", {1, 2});
    Add(f);
    Add(Signal("PH_DEG(v(n1))", {-10, -20}, f));
    Add(Signal("v", {1, 2}, f));
    view.RebuildTable();
    CGridCtrl& grid = view.Grid();
    // Measures a heading in the font it is drawn with: the cell's own if it has one, otherwise the
    // sheet's default.
    const auto textWidth = [&grid](int col, int row) {
        CGridCell heading;
        grid.GetCell(col, row, heading);
        RecordingDrawContext dc;
        const LogFont* font = heading.GetFont();
        if (font == nullptr) font = grid.Sheet().defaultFont;
        if (font != nullptr) dc.SelectFont(*font);
        return static_cast<int>(dc.GetTextExtent(grid.QuickGetText(col, row)).cx);
    };
    const int standard = grid.Sheet().defaultColWidth;
    ASSERT_EQ(grid.QuickGetText(1, -1), "PH_DEG(v(n1))");
    // Makes sure the long name really exceeds the standard width; otherwise the next check could
    // pass without any widening.
    EXPECT_GT(textWidth(1, -1), standard);
    // The 4 on top of the text is room to spare at the edges, since a heading that fits exactly
    // could still be cut.
    EXPECT_GE(grid.GetColWidth(1), textWidth(1, -1) + 4);
    // "v" fits the standard width, so its column must not have been changed by the wide one beside
    // it.
    EXPECT_EQ(grid.GetColWidth(2), standard);

    view.OnTranspose();
    ASSERT_EQ(grid.QuickGetText(-1, 1), "PH_DEG(v(n1))");
    // The names are now in the side heading, whose one width has to suit the longest of them.
    EXPECT_GE(grid.GetSideHeadingWidth(), textWidth(-1, 1) + 4);
}

// A vector of a real analysis that an expression made carries an imaginary
// part of zeros: it takes one line, headed by its name; a frequency-domain
// result keeps its real and imaginary lines whatever its values.
TEST(TableOfAResult, RealAnalysesShowOneLineEvenWithImaginaryZeros) {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    CSimIF simIF;
    const struct {
        int16_t kind;
        // The expected top line, beginning with the empty corner. Neither list has an index
        // column, because the signals are added without one.
        std::vector<std::string> headings;
    } cases[] = {
        {kAnalysisDcOp, {"", "v(n1)", "v(n2)"}},
        {kAnalysisAc, {"", "Re(v(n1))", "Imag(v(n1))", "Re(v(n2))", "Imag(v(n2))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* result = new CSimulationResult(c.kind, nullptr, 0, simIF.GetAnalysis(c.kind), &simIF);
        // The test holds a reference of its own, so the result outlives the document in the block
        // below.
        result->AddRef();
        {
            CGraphDoc doc;
            CTableView view;
            view.SetGraphDoc(&doc);
            doc.AdoptResult(result);
            // Both kinds get the same signals, one value of 2.5 with an imaginary part of 0, so a
            // difference in the headings comes from the kind alone.
            for (const char* name : {"v(n1)", "v(n2)"})
                ASSERT_NE(doc.AddSignal(Signal(name, {2.5}, nullptr, {0}), true, true, false),
                          nullptr);
            view.RebuildTable();
            EXPECT_EQ(ViewCells(view.Grid()).front(), c.headings);
            // The view is unlinked before it and the document go at the end of the block.
            view.SetGraphDoc(nullptr);
        }
        // Given back after document and view are gone, while simIF, which the result was made
        // with, still exists.
        result->Release();
    }
}

}  // namespace
