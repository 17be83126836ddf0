// Plot bookkeeping: lookups by name, counts, the active plot, marks,
// removals that keep every slot, empty signals, and log-axis checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// A graph of an index "t" and plots named as given, each holding values.
void FillSignals(CGraphDoc& g, const std::vector<std::string>& names,
                 const std::vector<double>& index = {1, 2, 3}) {
    // The index is added first and so takes slot 0; the names follow from slot 1 in the order
    // given. The tests below address plots by these slot numbers.
    auto* t = new TSignal("t", "");
    for (double v : index) t->AppendValue(v);
    t->SetIndexFlag(1);
    g.AddSignal(t, true, true, false);
    for (const std::string& name : names) {
        auto* s = new TSignal(name, "");
        // Plot values are twice the index values: 1, 2, 3 gives 2, 4, 6, and an index that starts
        // at 0 gives a plot that starts at 0 too, which the log-axis test relies on.
        for (double v : index) s->AppendValue(v * 2);
        // The plot refers to its index by name, so this text has to match the name given to the
        // index signal above.
        s->SetIndexName("t");
        g.AddSignal(s, false, true, false);
    }
}

}  // namespace

TEST(GraphDocSignals, FindSignalGoesByTheNameMap) {
    CGraphDoc g;
    FillSignals(g, {"V(OUT)", "v(in)"});
    // Upper and lower case make no difference to the lookup, while the signal found keeps the
    // spelling it was created with.
    EXPECT_EQ(g.FindSignal("v(out)")->GetName(), "V(OUT)");
    EXPECT_EQ(g.FindSignal("V(In)")->GetName(), "v(in)");
    EXPECT_EQ(g.FindSignal("v(none)"), nullptr);
    // A trace of a name the map never had is not found through the map.
    auto* trace = new TSignal("clk", "");
    int slot = 0;
    g.m_digitalTraces.AddElement(trace, slot);
    // The trace is put straight into the list and not through AddSignal, so the test counts the
    // reference itself.
    trace->AddRef();
    EXPECT_EQ(g.FindSignal("clk"), nullptr);
    EXPECT_EQ(g.FindDigitalSignal("CLK"), trace);
}

TEST(GraphDocSignals, TwoTracesOfOneNameWarnAndFindNothing) {
    CGraphDoc g;
    // The names differ only in case, and the lookup below asks with a third spelling, so both
    // traces match it equally well.
    for (const char* name : {"CLK", "clk"}) {
        auto* trace = new TSignal(name, "");
        int slot = 0;
        g.m_digitalTraces.AddElement(trace, slot);
        trace->AddRef();
    }
    ScriptedUi ui;
    EXPECT_EQ(g.FindDigitalSignal("Clk"), nullptr);
    ASSERT_EQ(ui.Texts().size(), 1u);
    // The message quotes the name as it was asked for, "Clk", and not the spelling of either
    // trace.
    EXPECT_EQ(ui.Texts()[0],
              "There may be two signals with the same name 'Clk'.  This may cause problems.  Look "
              "at markers and probes and  sources for duplicate names and change the names of the "
              "markers if possible.");
}

TEST(GraphDocSignals, RemovalKeepsEverySlotAndTheActivePlot) {
    CGraphDoc g;
    FillSignals(g, {"a", "b", "c", "d"});
    // Four plots and the index in slot 0 make five.
    ASSERT_EQ(g.GetSignalCount(), 5);
    RecordingGraphView view;
    // Attached after the graph is filled, so the recorded requests are those of the removals
    // alone.
    view.AttachDocument(&g);
    // Slot 3 is "c". Removing "b" in slot 2 must not shift it, or the active plot would silently
    // become another signal.
    g.m_activePlot = 3;
    g.RemoveSignalAt(2);
    EXPECT_EQ(g.GetSignalCount(), 5);
    TSignal* removed = g.GetSignalAt(2);
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(removed->IsOrphaned());
    EXPECT_FALSE(removed->IsShown());
    EXPECT_EQ(removed->GetData(), nullptr);
    // The rebuild runs over every slot: the orphan's name stays mapped.
    EXPECT_EQ(g.GetSignalPositions().at("b"), 2);
    EXPECT_EQ(g.m_activePlot, 3);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"Relayout"}));
    // Removing the active plot lets the last shown plot take over.
    g.RemoveSignalAt(3);
    // With slots 2 and 3 gone, "a" in slot 1 and "d" in slot 4 are still shown, and the later one
    // is chosen.
    EXPECT_EQ(g.m_activePlot, 4);
    // Positions outside the array, above or below, are ignored and leave the count as it was.
    g.RemoveSignalAt(9);
    g.RemoveSignalAt(-1);
    EXPECT_EQ(g.GetSignalCount(), 5);
}

TEST(GraphDocSignals, ActivePlotAndMarks) {
    CGraphDoc g;
    FillSignals(g, {"v(out)[1]", "v(out)[2]", "i(r)"});
    // While no plot is active, a null signal counts as the active one.
    EXPECT_TRUE(g.IsActivePlot(nullptr));
    EXPECT_EQ(g.GetActivePlot(), nullptr);
    g.EnsureActivePlot();
    // With nothing active yet, the choice falls on the last plot, slot 3, not on the first.
    EXPECT_EQ(g.m_activePlot, 3);
    TSignal* first = g.GetSignalAt(1);
    g.SetActivePlot(first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_EQ(g.GetActivePlot(), first);
    EXPECT_FALSE(g.IsActivePlot(g.GetSignalAt(2)));
    // With families grouped, "v(out)[2]" counts as active because "v(out)[1]" is; "i(r)" belongs
    // to another family and does not.
    g.m_groupFamilies = 1;
    EXPECT_TRUE(g.IsActivePlot(g.GetSignalAt(2)));
    EXPECT_FALSE(g.IsActivePlot(g.GetSignalAt(3)));
    g.SetActivePlot(g.GetSignalAt(2));
    EXPECT_FALSE(first->IsActive());

    // The hidden plot is made active on purpose. Slots 2 and 3 are both still shown, and the
    // replacement expected is slot 2, whereas EnsureActivePlot above went for slot 3.
    first->SetShown(0);
    g.SetActivePlot(first);
    EXPECT_EQ(g.EnsureVisibleActivePlot(), g.GetSignalAt(2));
    // With every slot hidden, the index included, there is nothing to fall back on: the call gives
    // null and resets the active plot to -1.
    for (int i = 0; i < g.GetSignalCount(); ++i) g.GetSignalAt(i)->SetShown(0);
    EXPECT_EQ(g.EnsureVisibleActivePlot(), nullptr);
    EXPECT_EQ(g.m_activePlot, -1);

    g.GetSignalAt(3)->SetShown(1);
    // Slot 1 is marked but hidden, so the search finds nothing: a plot must be both marked and
    // shown. Marking slot 3 next also takes the mark off slot 1.
    g.SetSingleMark(g.GetSignalAt(1));
    EXPECT_EQ(g.FindMarkedVisiblePlot(), nullptr);
    g.SetSingleMark(g.GetSignalAt(3));
    EXPECT_FALSE(g.GetSignalAt(1)->IsSinglePlot());
    EXPECT_EQ(g.FindMarkedVisiblePlot(), g.GetSignalAt(3));
}

TEST(GraphDocSignals, CountsAndPositions) {
    CGraphDoc g;
    EXPECT_EQ(g.CountVisiblePlots(), 0);
    EXPECT_EQ(g.GetPointCount(), 0);
    // An empty graph answers differently from call to call: 65535 for the position of no signal,
    // -1 for the display points, but 0 for the plain point count. Callers have to test for the
    // right one.
    EXPECT_EQ(g.VisiblePosition(nullptr), 65535);
    EXPECT_EQ(g.GetDisplayPointCount(), -1);
    FillSignals(g, {"a", "b", "c"}, {1, 2, 3, 4});
    g.GetSignalAt(2)->SetShown(0);
    // The index is counted as well: "t", "a" and "c" are shown and "b" is hidden, which makes 3.
    // By the same count "c" in slot 3 has visible position 2.
    EXPECT_EQ(g.CountVisiblePlots(), 3);
    EXPECT_EQ(g.VisiblePosition(g.GetSignalAt(3)), 2);
    EXPECT_EQ(g.GetPointCount(), 4);
    EXPECT_EQ(g.GetDisplayPointCount(), 4);
    EXPECT_EQ(g.GetIndexSignal(), g.GetSignalAt(0));
    EXPECT_EQ(g.FindIndexSignalPos(), 0);
    EXPECT_FALSE(g.HasPlotFamilies());
    // The signal is still named "a"; just its expression text changes, so the check for deep
    // signals has to look further than the name.
    g.GetSignalAt(1)->SetExpressionText("v(x1:out)");
    EXPECT_TRUE(g.HasDeepSignals());
}

TEST(GraphDocSignals, LogAxesNeedPositiveValues) {
    CGraphDoc empty;
    // Without any signals the two axes differ: a log X axis is refused, a log Y axis is allowed.
    EXPECT_EQ(empty.CanUseLogX(), 0);
    EXPECT_EQ(empty.CanUseLogY(), 1);
    CGraphDoc fromZero;
    // The index 0, 1, 2 gives plot values 0, 2, 4, so a single zero rules out the log scale on
    // both axes.
    FillSignals(fromZero, {"a"}, {0, 1, 2});
    EXPECT_EQ(fromZero.CanUseLogX(), 0);
    EXPECT_EQ(fromZero.CanUseLogY(), 0);
    CGraphDoc positive;
    FillSignals(positive, {"a"}, {1, 10, 100});
    EXPECT_EQ(positive.CanUseLogX(), 1);
    EXPECT_EQ(positive.CanUseLogY(), 1);
}

TEST(GraphDocSignals, EmptySignalsLeaveAndIndexLinksMove) {
    CGraphDoc g;
    FillSignals(g, {"a"});
    // The slots are now "t" 0, "a" 1 and "empty" 2, and "t2" follows in slot 3.
    auto* empty = new TSignal("empty", "");
    g.AddSignal(empty, false, true, false);
    auto* second = new TSignal("t2", "");
    second->AppendValue(5);
    second->SetIndexFlag(1);
    g.AddSignal(second, true, true, false);
    // The first index goes away (no values left): its plots move to the
    // last index that remains.
    g.GetSignalAt(0)->SetData(nullptr);
    g.RemoveEmptySignals();
    // Here the slots themselves become null, unlike RemoveSignalAt, which leaves an orphaned
    // signal behind. In both cases the others keep their positions, so "a" is still in slot 1.
    EXPECT_EQ(g.GetSignalAt(0), nullptr);
    EXPECT_EQ(g.GetSignalAt(2), nullptr);
    ASSERT_NE(g.GetSignalAt(1), nullptr);
    EXPECT_EQ(g.GetSignalAt(1)->GetIndexSignal(), second);
    EXPECT_EQ(g.FindSignal("empty"), nullptr);
}
