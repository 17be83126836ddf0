// The "Graph Settings" sheet's data: filled from the graph, its range
// checks, OK writing back and replacing the signals, Cancel changing
// nothing.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphSettingsData.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/TableSettingsData.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Only v(a) rises with t. Every other name gets the negated ramp, so v(a) and v(b) differ at every
// time but 0.
double SheetRamp(const std::string& name, double t) { return name == "v(a)" ? t : -t; }

// A graph with one transient result of three time points and the plots v(a) and v(b), v(a) being
// active. Members are destroyed in reverse order, so the graph goes first, then the reference that
// holds the result whose bare pointer it adopted, and the scripted user interface last.
struct SheetGraph {
    SheetGraph() {
        r = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, SheetRamp);
        g.AdoptResult(r.Get());
        g.AddSignal(r->FindSignal("v(a)"), true, false, false);
        g.AddSignal(r->FindSignal("v(b)"), true, false, false);
        g.SetActivePlot(g.FindSignal("v(a)"));
    }
    ScriptedUi ui;
    Ref<CSimulationResult> r;
    CGraphDoc g;
};

}  // namespace

TEST(GraphSettingsSheet, RangesOfTheEdits) {
    struct Case {
        int digits, legendDigits, compress;
        const char* message;
    };
    // Both ends of each range are inclusive. Each refused row breaks a single field, so its
    // message can come from that field alone.
    const Case cases[] = {
        {0, 0, 1, ""},
        {50, 50, 100000, ""},
        {51, 3, 1, "Please enter an integer between 0 and 50."},
        {3, -1, 1, "Please enter an integer between 0 and 50."},
        {3, 3, 0, "Please enter an integer between 1 and 100000."},
        {3, 3, 100001, "Please enter an integer between 1 and 100000."},
    };
    for (const Case& c : cases) {
        CGraphSettingsSheetData d;
        d.m_digits = c.digits;
        d.m_legendDigits = c.legendDigits;
        d.m_xCompress = c.compress;
        EXPECT_EQ(d.CheckRanges(), c.message);
    }
    CGraphSettingsSheetData d;
    EXPECT_FALSE(d.LimitEditsEnabled());
    d.m_customLimits = 1;
    EXPECT_TRUE(d.LimitEditsEnabled());
}

TEST(GraphSettingsSheet, ThePagesShowTheGraph) {
    SheetGraph t;
    // The sheet holds the opposite flag: automatic limits off in the graph becomes m_customLimits
    // 1, and OK turns it back the same way.
    t.g.m_autoAxisLimits = 0;
    t.g.m_digits = 5;
    t.g.m_graphTitle = "amp";
    CGraphSettingsSheetData d;
    t.g.FillSettingsSheet(d);
    EXPECT_EQ(d.m_customLimits, 1);
    EXPECT_EQ(d.m_digits, 5);
    EXPECT_EQ(d.m_title, "amp");
    EXPECT_EQ(d.m_xSignal, "time");
    EXPECT_EQ(d.m_xChoices, (std::vector<std::string>{"time", "v(a)", "v(b)"}));
    EXPECT_EQ(d.m_ySignal, "v(a)");
    // The time index and the two added plots. This is an assertion because the loop below reads
    // element 0 as the index.
    ASSERT_EQ(d.m_working.size(), 3u);
    // Copies, each linked to the copy of its index.
    for (TSignal* s : d.m_working) {
        EXPECT_EQ(t.g.FindSignal(s->GetName()) == s, false);
        if (!s->IsIndex()) EXPECT_EQ(s->GetIndexSignal(), d.m_working[0]);
    }
    // After a direct FillSettingsSheet the caller holds a reference to each working copy and has
    // to release it.
    for (TSignal* s : d.m_working) s->Release();
}

TEST(GraphSettingsSheet, OkWritesBackAndCancelChangesNothing) {
    SheetGraph t;
    // Building the graph may have marked it modified. Clearing the flag here makes the later check
    // speak for the cancelled sheet alone.
    t.g.SetModifiedFlag(false);
    // Comparing the whole saved document catches a change in any stored field, not just in the
    // title and colours edited below.
    const std::vector<uint8_t> before = t.g.SaveToBytes();
    {
        ScopedDialogHandler<CGraphSettingsSheetData> cancel([](CGraphSettingsSheetData& d) {
            d.m_title = "changed";
            d.m_backColor = RGB(1, 2, 3);
            d.m_working[1]->SetColor(RGB(9, 9, 9));
            return DialogResult::Cancel;
        });
        t.g.EditSettingsSheet();
    }
    EXPECT_EQ(t.g.SaveToBytes(), before);
    EXPECT_FALSE(t.g.IsModified());

    ScopedDialogHandler<CGraphSettingsSheetData> ok([](CGraphSettingsSheetData& d) {
        d.m_title = "filter";
        d.m_customLimits = 1;
        // The edit holds text in the number syntax, where m is milli, so the graph must end up
        // with 0.002.
        d.m_xMax = "2m";
        d.m_digits = 6;
        d.m_working[1]->SetColor(RGB(9, 9, 9));
        return DialogResult::Ok;
    });
    t.g.EditSettingsSheet();
    EXPECT_EQ(t.g.m_graphTitle, "filter");
    EXPECT_EQ(t.g.m_autoAxisLimits, 0);
    EXPECT_DOUBLE_EQ(t.g.m_xMax.GetReal(), 2e-3);
    EXPECT_EQ(t.g.m_digits, 6);
    EXPECT_TRUE(t.g.IsModified());
    // OK replaces the signals, so they are looked up by name again; a pointer taken before the
    // sheet ran could be stale.
    ASSERT_NE(t.g.FindSignal("v(a)"), nullptr);
    EXPECT_EQ(t.g.FindSignal("v(a)")->GetColor(), RGB(9, 9, 9));
    // The replacement must hang on the index now in the graph, not on the one that was replaced.
    EXPECT_EQ(t.g.FindSignal("v(a)")->GetIndexSignal(), t.g.FindSignal("time"));
    EXPECT_TRUE(t.ui.Texts().empty());
}

TEST(GraphSettingsSheet, TheActivePlotChosenAsXIsWarnedOf) {
    SheetGraph t;
    ScopedDialogHandler<CGraphSettingsSheetData> ok([](CGraphSettingsSheetData& d) {
        // The same name for X and Y draws a message but no refusal: OK still goes through, and the
        // index flag moves from time to v(a).
        d.m_xSignal = "v(a)";
        d.m_ySignal = "v(a)";
        return DialogResult::Ok;
    });
    t.g.EditSettingsSheet();
    EXPECT_EQ(t.ui.Texts(),
              std::vector<std::string>{"Selected Y signal is the same as the selected index "
                                       "signal.  This may prevent y-axis from being displayed."});
    EXPECT_TRUE(t.g.FindSignal("v(a)")->IsIndex());
    EXPECT_FALSE(t.g.FindSignal("time")->IsIndex());
}

// There are two levels of copies. The list dialog edits a copy of the sheet's working list, its OK
// reaches only the sheet, and the graph changes when the sheet itself is accepted.
TEST(GraphSettingsSheet, EditSignalListWorksOnACopyOfTheWorkingList) {
    SheetGraph t;
    CGraphSettingsSheetData d;
    t.g.FillSettingsSheet(d);
    const size_t working = d.m_working.size();
    {
        // Cancel: the working list stays as it was.
        ScopedDialogHandler<CPlotListDlgData> dialog([](CPlotListDlgData& p) {
            p.graphName = "lost";
            return DialogResult::Cancel;
        });
        d.EditSignalList();
    }
    EXPECT_EQ(d.m_working.size(), working);
    EXPECT_EQ(d.m_title, t.g.m_graphTitle);
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([](CPlotListDlgData& p) {
            EXPECT_NE(p.FindPlot("v(b)"), nullptr);
            p.graphName = "kept";
            p.background = RGB(9, 9, 9);
            p.groupFamilies = false;
            // EXPECT_NE does not stop the handler, so the pointer is tested again before use.
            if (TSignal* b = p.FindPlot("v(b)")) b->SetShown(0);
            return DialogResult::Ok;
        });
        d.EditSignalList();
    }
    EXPECT_EQ(d.m_title, "kept");
    EXPECT_EQ(d.m_backColor, RGB(9, 9, 9));
    ASSERT_EQ(d.m_working.size(), working);
    TSignal* b = nullptr;
    TSignal* time = nullptr;
    // The list dialog's OK may leave other signal objects in the working list, so both are found
    // by name instead of by an earlier pointer.
    for (TSignal* s : d.m_working) {
        if (s->GetName() == "v(b)") b = s;
        if (s->GetName() == "time") time = s;
    }
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(b->GetIndexSignal(), time) << "linked again to the working index";
    EXPECT_TRUE(t.g.FindSignal("v(b)")->IsShown()) << "the graph waits for the sheet's OK";
    for (TSignal* s : d.m_working) s->Release();
}

TEST(TableSettings, RangesOfTheEdits) {
    struct Case {
        int digits, compress;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, ""},
        {50, 100000, ""},
        {51, 1, "Please enter an integer between 0 and 50."},
        {-1, 1, "Please enter an integer between 0 and 50."},
        {3, 0, "Please enter an integer between 1 and 100000."},
    };
    for (const Case& c : cases) {
        CTableSettingsDlgData d;
        d.m_digits = c.digits;
        d.m_xCompress = c.compress;
        EXPECT_EQ(d.CheckRanges(), c.message);
    }
    // A fresh table sheet starts with -1 as its point size, not with a real size.
    EXPECT_EQ(CTableSettingsDlgData().m_pointSize, -1);
}

TEST(GraphSettingsSheet, CustomLimitsAreJudgedAsTheGraphWillReadThem) {
    struct Case {
        int custom;
        // Mind the column order: the maximum stands before the minimum, so "200k", "500k" is a
        // minimum of 500000 above a maximum of 200000 and is refused.
        const char *xMax, *xMin, *yMax, *yMin;
        int logX, logY;
        const char* message;
        // It is 2515 for both kinds of X refusal, 2519 for the Y order and 0 when nothing is
        // refused.
        int control;
    };
    // The table below keeps c_str() pointers into these strings, so they must outlive it and stay
    // unmodified.
    const std::string xOrder = "The X axis minimum must be less than its maximum.";
    const std::string yOrder = "The Y axis minimum must be less than its maximum.";
    const std::string logX =
        "A logarithmic X axis needs its minimum and its maximum above zero.  Enter limits above "
        "zero or choose Linear.";
    // Equal limits pass even on a logarithmic axis, as in the row of zeros, while 0 to 1k on such
    // an axis is refused for its minimum. In the "abc", "5" row the Y maximum reads as 0, which
    // lies below 5.
    const Case cases[] = {
        // Limits not in force are not judged.
        {0, "1", "5", "0", "0", 1, 1, "", 0},
        {1, "500k", "200k", "0", "-20", 0, 0, "", 0},
        // Read with the number syntax: 2k is above 900.
        {1, "2k", "900", "1", "-1", 0, 0, "", 0},
        {1, "200k", "500k", "0", "-20", 0, 0, xOrder.c_str(), 2515},
        // Equal limits say nothing: that axis is left to the data.
        {1, "1", "1", "0", "-20", 0, 0, "", 0},
        {1, "0", "0", "0", "0", 1, 1, "", 0},
        {1, "1", "1.5", "0", "-20", 0, 0, xOrder.c_str(), 2515},
        // A text that is no number reads as 0.
        {1, "1", "abc", "0", "-20", 0, 0, "", 0},
        {1, "2", "1", "abc", "5", 0, 0, yOrder.c_str(), 2519},
        {1, "1k", "0", "1", "0.5", 1, 0, logX.c_str(), 2515},
        {1, "-1", "-5", "1", "0.5", 1, 0, logX.c_str(), 2515},
        {1, "10", "1", "1", "0.5", 1, 1, "", 0},
    };
    for (const Case& c : cases) {
        CGraphSettingsSheetData d;
        d.m_customLimits = c.custom;
        d.m_xMax = c.xMax;
        d.m_xMin = c.xMin;
        d.m_yMax = c.yMax;
        d.m_yMin = c.yMin;
        d.m_logX = c.logX;
        d.m_logY = c.logY;
        const AxisLimitsRefusal refused = d.CheckLimits();
        EXPECT_EQ(refused.text, c.message) << c.xMin << ".." << c.xMax;
        EXPECT_EQ(refused.control, c.control) << c.xMin << ".." << c.xMax;
    }
}
