// A table of traces over long histories: it opens at once whatever the
// history's length, counts its lines in slices on the timer, holds next to
// nothing per line, and shows on every line what a fill of every line
// gives; a run that goes on with the table open is followed slice by slice.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GridTest_support.h"
#include "digital/DigitalSignal.h"
#include "graphdoc/GraphDoc.h"
#include "grid/TableView.h"
#include "grid/TraceLineIndex.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z9_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define Z9_TEST_ASAN 1
#endif
#ifdef Z9_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

size_t HeapInUse() {
#ifdef Z9_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The run the tables show, in periods of 100 ticks: a clock changing at 0
// and 50 of each period, a count at 7, and an enable set twice at time 0.
// So period p holds lines 3p, 3p + 1 and 3p + 2 at 100p, 100p + 7 and
// 100p + 50, and line 0 is time 0.
struct PeriodicRun {
    explicit PeriodicRun(CGraphDoc& doc)
        : clk(Add(doc, "clk", 1)), count(Add(doc, "count", 4)), en(Add(doc, "en", 1)) {
        en->AppendChange(0, 1, 0, 3, 0);
        en->AppendChange(0, 0, 0, 3, 0);
    }
    // The periods up to `end` (not included) are recorded.
    void RunTo(int64_t end) {
        for (int64_t p = periods; p < end; ++p) {
            clk->AppendChange(100 * p, 0, 0, 3, 0);
            count->AppendChange(100 * p + 7, p & 15, 0, 3, 0);
            clk->AppendChange(100 * p + 50, 1, 0, 3, 0);
        }
        periods = std::max(periods, end);
    }
    size_t Lines() const { return static_cast<size_t>(3 * periods); }
    size_t HistoryBytes() const {
        return clk->History().StorageBytes() + count->History().StorageBytes() +
               en->History().StorageBytes();
    }

    static int64_t TicksOf(size_t line) {
        static constexpr int64_t kInPeriod[] = {0, 7, 50};
        return 100 * static_cast<int64_t>(line / 3) + kInPeriod[line % 3];
    }
    // A line as a fill of every line shows it: its number, its time, and
    // each trace's last change up to that time (none before its first).
    std::vector<std::string> Line(const CGraphDoc& doc, size_t line) const {
        const int64_t ticks = TicksOf(line);
        const auto text = [&](const TDigitalSignal& trace, int64_t value) {
            return trace.FormatValue(value, 3, false, doc.m_levelsAsHL != 0);
        };
        return {std::to_string(line + 1),
                doc.FormatNumberE(static_cast<double>(ticks) * 1e-10,
                                  static_cast<unsigned>(doc.m_digits), false),
                text(*clk, (ticks % 100) >= 50 ? 1 : 0),
                ticks >= 7 ? text(*count, ((ticks - 7) / 100) & 15) : std::string(), text(*en, 0)};
    }

    static TDigitalSignal* Add(CGraphDoc& doc, const std::string& name, int width) {
        auto* trace = new TDigitalSignal;
        trace->SetName(name);
        trace->bitCount = width;
        trace->SetIndex(doc.m_digitalTraces.Add(trace));
        trace->AddRef();
        return trace;
    }

    TDigitalSignal* clk;
    TDigitalSignal* count;
    TDigitalSignal* en;
    int64_t periods = 0;
};

std::vector<std::string> ShownLine(CGridCtrl& grid, size_t line) {
    std::vector<std::string> out;
    for (int c = -1; c < grid.GetNumberCols(); ++c)
        out.push_back(grid.QuickGetText(c, static_cast<int>(line)));
    return out;
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The timer's slices until the count is done; the longest took `longest`.
void CountToTheEnd(ScopedManualTimers& timers, CTableView& view, double& longest) {
    for (int tick = 0; view.CountingLines() && tick < 1000000; ++tick)
        longest = std::max(longest, SecondsOf([&] { timers.Advance(2); }));
    ASSERT_FALSE(view.CountingLines());
}

// Far above a slice on a busy machine, far below the seconds a table of
// millions of lines took to fill.
constexpr double kAtOnce = 1.0;

TEST(TraceTableLines, OpensAtOnceOnAnyHistoryAndShowsWhatAFillOfEveryLineShows) {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    ScopedManualTimers timers;
    struct Case {
        const char* what;
        int64_t periods;
    };
    for (const Case& c : {Case{"short", 2}, Case{"long", 1 << 17}, Case{"longer", 1 << 21}}) {
        SCOPED_TRACE(c.what);
        CGraphDoc doc;
        PeriodicRun run(doc);
        run.RunTo(c.periods);
        CTableView view;
        view.SetGraphDoc(&doc);

        const size_t heapBefore = HeapInUse();
        const double open = SecondsOf([&] { view.RebuildTable(); });
        // The open counts one slice at most, whatever the length.
        const auto opened = static_cast<size_t>(view.Grid().GetNumberRows());
        EXPECT_LE(opened, CTableView::kLinesPerSlice);
        EXPECT_LT(open, kAtOnce);
        EXPECT_EQ(view.CountingLines(), opened < run.Lines());
        // What is counted shows at once: the first line is there.
        EXPECT_EQ(ShownLine(view.Grid(), 0), run.Line(doc, 0));

        double longest = 0;
        CountToTheEnd(timers, view, longest);
        EXPECT_LT(longest, kAtOnce);
        ASSERT_EQ(static_cast<size_t>(view.Grid().GetNumberRows()), run.Lines());
        // Next to nothing a line: a small part of what the history holds.
        const size_t grown = HeapInUse() - std::min(HeapInUse(), heapBefore);
        EXPECT_LT(grown, run.HistoryBytes() / 50 + (size_t{256} << 10)) << run.HistoryBytes();
        EXPECT_LT(view.LineTimeBytes(), run.HistoryBytes() / 200 + (size_t{16} << 10));

        const size_t last = run.Lines() - 1;
        for (const size_t line : {size_t{0}, size_t{1}, run.Lines() / 2, last - 1, last, size_t{2}})
            EXPECT_EQ(ShownLine(view.Grid(), line), run.Line(doc, line)) << "line " << line;
        EXPECT_EQ(view.LastLine(), static_cast<int>(last));

        // Transposed and back, the lines counted stay counted; transposed,
        // the table shows as many as the grid has columns.
        view.OnTranspose();
        EXPECT_FALSE(view.CountingLines());
        const int columns = std::min(static_cast<int>(run.Lines()), CGridCtrl::kMaxCols);
        ASSERT_EQ(view.Grid().GetNumberCols(), columns);
        EXPECT_EQ(view.Grid().QuickGetText(columns - 1, 0), run.Line(doc, columns - 1)[1]);
        view.OnTranspose();
        EXPECT_EQ(ShownLine(view.Grid(), last), run.Line(doc, last));
    }
}

// The run goes on with the table open, in slices that each record more
// lines than a slice of the count takes: each update counts one slice and
// leaves the rest to the timer, no step holds the thread long, and no store
// grows with the lines. A table opened during the run catches up the same
// way.
TEST(TraceTableLines, ARunGoingOnIsFollowedSliceBySlice) {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    ScopedManualTimers timers;
    CGraphDoc doc;
    PeriodicRun run(doc);
    run.RunTo(1);
    CTableView view;
    view.SetGraphDoc(&doc);
    view.RebuildTable();
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);

    const int64_t slice = CTableView::kLinesPerSlice / 2;
    double longest = 0;
    size_t bytes = 0;
    for (int step = 0; step < 8; ++step) {
        run.RunTo(run.periods + slice);
        const size_t before = static_cast<size_t>(view.Grid().GetNumberRows());
        longest = std::max(longest, SecondsOf([&] { view.AppendPoint(true); }));
        EXPECT_LE(static_cast<size_t>(view.Grid().GetNumberRows()) - before,
                  CTableView::kLinesPerSlice);
        // Lines still counted when the next slice of the run comes are
        // counted by the timer.
        if (step % 2 == 1) CountToTheEnd(timers, view, longest);
        bytes = std::max(bytes, view.LineTimeBytes());
    }
    CountToTheEnd(timers, view, longest);
    EXPECT_LT(longest, kAtOnce);
    ASSERT_EQ(static_cast<size_t>(view.Grid().GetNumberRows()), run.Lines());
    EXPECT_LT(bytes, run.Lines() / 64);
    for (const size_t line : {size_t{0}, run.Lines() / 3, run.Lines() - 1})
        EXPECT_EQ(ShownLine(view.Grid(), line), run.Line(doc, line)) << "line " << line;

    // Opened again on the long run, still going on.
    CTableView late;
    late.SetGraphDoc(&doc);
    late.RebuildTable();
    ASSERT_TRUE(late.CountingLines());
    const auto opened = late.Grid().GetNumberRows();
    run.RunTo(run.periods + 10);
    late.AppendPoint(true);
    EXPECT_EQ(late.Grid().GetNumberRows(), opened) << "the update leaves the count to the timer";
    CountToTheEnd(timers, late, longest);
    EXPECT_EQ(static_cast<size_t>(late.Grid().GetNumberRows()), run.Lines());
    EXPECT_EQ(ShownLine(late.Grid(), run.Lines() - 1), run.Line(doc, run.Lines() - 1));
    view.SetGraphDoc(nullptr);
    late.SetGraphDoc(nullptr);
    EXPECT_EQ(view.LineTimeBytes(), 0u);
}

// A run started over under the open table (its histories emptied and
// recorded anew) is counted afresh at the next update.
TEST(TraceTableLines, ARunStartedOverIsCountedAfresh) {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    CGraphDoc doc;
    PeriodicRun run(doc);
    run.RunTo(40);
    CTableView view;
    view.SetGraphDoc(&doc);
    view.RebuildTable();
    ASSERT_EQ(static_cast<size_t>(view.Grid().GetNumberRows()), run.Lines());
    for (TDigitalSignal* trace : {run.clk, run.count}) trace->History().DeleteAll();
    run.periods = 0;
    run.RunTo(5);
    view.AppendPoint(false);
    ASSERT_EQ(static_cast<size_t>(view.Grid().GetNumberRows()), run.Lines());
    EXPECT_EQ(ShownLine(view.Grid(), 14), run.Line(doc, 14));
}

// The index alone: a line's time from the mark before it, also far from
// the line asked last and back again, and several changes of one time
// making one line.
TEST(TraceLineIndex, FindsEveryLinesTimeFromTheMarks) {
    CGraphDoc doc;
    PeriodicRun run(doc);
    run.RunTo(5000);
    TraceLineIndex index;
    index.Start({&run.clk->History(), nullptr, &run.count->History(), &run.en->History()});
    while (index.Extend(1000)) {
    }
    ASSERT_EQ(index.Lines(), run.Lines());
    EXPECT_EQ(index.LastTicks(), PeriodicRun::TicksOf(run.Lines() - 1));
    for (const size_t line : {size_t{14000}, size_t{3}, size_t{4095}, size_t{4096}, size_t{4097},
                              size_t{8191}, size_t{0}, run.Lines() - 1, size_t{9000}, size_t{8999}})
        EXPECT_EQ(index.TicksOf(line), PeriodicRun::TicksOf(line)) << line;
    for (size_t line = 0; line < run.Lines(); line += 7)
        ASSERT_EQ(index.TicksOf(line), PeriodicRun::TicksOf(line)) << line;
    EXPECT_TRUE(
        index.Walks({&run.clk->History(), &run.count->History(), nullptr, &run.en->History()}));
    EXPECT_FALSE(index.Walks({&run.clk->History(), &run.count->History()}));
    EXPECT_FALSE(index.Shrunk());
    run.count->History().DeleteAll();
    EXPECT_TRUE(index.Shrunk());
}

}  // namespace
