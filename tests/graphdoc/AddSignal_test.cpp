// Adding result vectors to a graph: names, duplicates, hidden and orphaned
// namesakes, index links, resampling a vector of another run, a graph that
// takes its result from its first plot, and expression operands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

double Wave(const std::string& name, double t) {
    return name == "v(out)" ? std::sin(t) : (name == "v(in)" ? 2 * t : t * t);
}

Ref<CSimulationResult> RunResult(int16_t run, const std::vector<double>& times) {
    return MakeTransientResult(run, times, {"v(in)", "v(out)", "i(r1)"}, Wave);
}

}  // namespace

TEST(AddSignal, FirstPlotGivesTheGraphItsResultAndIndex) {
    auto r = RunResult(0, {0, 1, 2, 3});
    CGraphDoc g;
    ScriptedUi ui;
    TSignal* plot = g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(g.GetSimulationResult(), r.Get());
    EXPECT_EQ(g.m_analysisKind, 3);
    EXPECT_EQ(g.m_runNumber, 0);
    EXPECT_EQ(g.m_resultName, r->GetTitle());
    // The plot is named without a suffix once the graph has its result.
    EXPECT_EQ(plot->GetName(), "v(out)_Transient-0");
    TSignal* index = g.FindSignal("time");
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->IsIndex());
    EXPECT_EQ(plot->GetIndexSignal(), index);
    EXPECT_EQ(g.GetSignalCount(), 2);
    EXPECT_EQ(plot->GetIndex(), 1);
    EXPECT_EQ(index->GetIndex(), 0);
    EXPECT_TRUE(g.IsModified());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(AddSignal, DuplicatesRefuseShowOrReplace) {
    auto r = RunResult(0, {0, 1, 2});
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ScriptedUi ui;
    TSignal* out = g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetName(), "v(out)");

    // Shown: refused with the message only when warned and not silent.
    EXPECT_EQ(g.AddSignal(r->FindSignal("v(out)"), false, false, true), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "A signal with this name, v(out), already exists in this graph."});
    EXPECT_EQ(g.AddSignal(r->FindSignal("v(out)"), false, false, false), nullptr);
    EXPECT_EQ(g.AddSignal(r->FindSignal("v(out)"), true, false, true), nullptr);
    EXPECT_EQ(ui.Texts().size(), 1u);

    // Hidden: shown again and returned; nothing added.
    out->SetShown(0);
    const int before = g.GetSignalCount();
    EXPECT_EQ(g.AddSignal(r->FindSignal("v(out)"), false, false, true), out);
    EXPECT_TRUE(out->IsShown());
    EXPECT_EQ(g.GetSignalCount(), before);

    // Orphaned: replaced, leaving a null hole where it was.
    const int oldPosition = out->GetIndex();
    g.RemoveSignalAt(oldPosition);
    TSignal* again = g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g.GetSignalAt(oldPosition), nullptr);
    EXPECT_EQ(again->GetIndex(), before);
    EXPECT_EQ(g.FindSignal("V(OUT)"), again);
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST(AddSignal, AVectorOfAnotherRunIsNamedAndResampled) {
    auto first = RunResult(1, {0, 1, 2, 3, 4});
    auto second = RunResult(2, {0.5, 1.5, 2.5, 3.5});
    CGraphDoc g;
    ScriptedUi ui;
    g.AdoptResult(first.Get());
    ASSERT_NE(g.AddSignal(first->FindSignal("v(out)"), false, false, true), nullptr);
    TSignal* other = g.AddSignal(second->FindSignal("v(out)"), false, false, true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetName(), "v(out)_Transient-2");
    EXPECT_EQ(other->GetIndexSignal(), g.FindSignal("time"));
    ASSERT_EQ(other->GetCount(), 5);
    // Outside the second run's x range the end values repeat.
    EXPECT_DOUBLE_EQ(other->GetReal(0), std::sin(0.5));
    EXPECT_DOUBLE_EQ(other->GetReal(4), std::sin(3.5));
    EXPECT_NEAR(other->GetReal(2), std::sin(2.0), 0.15);
    // A second add of the same vector is refused by its run-2 name.
    EXPECT_EQ(g.AddSignal(second->FindSignal("v(out)"), false, false, true), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "A signal with this name, v(out), already exists in this graph."});
    // A name that already carries the result's title gets no second suffix.
    TSignal* titled = second->FindSignal("i(r1)");
    titled->SetName("i(r1)_Transient-2");
    TSignal* kept = g.AddSignal(titled, false, false, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "i(r1)_Transient-2");
}

TEST(AddSignal, AnotherRunWithOnePointIsCopiedUnresampled) {
    auto first = RunResult(1, {0, 1, 2});
    auto single = RunResult(2, {0.5});
    CGraphDoc g;
    g.AdoptResult(first.Get());
    ASSERT_NE(g.AddSignal(first->FindSignal("v(in)"), false, false, true), nullptr);
    TSignal* copy = g.AddSignal(single->FindSignal("v(in)"), false, false, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCount(), 1);
    EXPECT_DOUBLE_EQ(copy->GetReal(0), 1.0);
}

TEST(AddSignal, AdoptModePutsTheObjectItselfIntoTheGraph) {
    auto r = RunResult(0, {0, 1});
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ASSERT_NE(g.AddSignal(r->FindSignal("time"), true, false, false), nullptr);
    auto* made = new TSignal("made", "made");
    made->AppendValue(1);
    made->AppendValue(2);
    made->SetIndexName("time");
    EXPECT_EQ(g.AddSignal(made, false, true, true), made);
    EXPECT_EQ(made->GetIndexSignal(), g.FindSignal("time"));
    EXPECT_EQ(g.FindSignal("MADE"), made);
    ScriptedUi ui;
    auto* twin = new TSignal("made", "made");
    EXPECT_EQ(g.AddSignal(twin, false, true, true), nullptr);
    delete twin;
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST(AddSignal, ExpressionOperandsJoinHidden) {
    auto r = RunResult(0, {0, 1, 2});
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ASSERT_NE(g.AddSignal(r->FindSignal("time"), true, false, false), nullptr);
    TSignal expression("v(out)", "v(out)");
    expression.SetExpressionText("v(out)-v(in)");
    expression.SetResult(r.Get());
    expression.SetIndexName("time");
    TSignal* plot = g.AddSignal(&expression, false, false, true);
    ASSERT_NE(plot, nullptr);
    // v(in) joins hidden as an operand; v(out) is the plot's own name.
    TSignal* in = g.FindSignal("v(in)");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->IsOperand());
    EXPECT_FALSE(in->IsShown());
    EXPECT_EQ(g.FindSignal("v(out)"), plot);
    EXPECT_FALSE(plot->IsOperand());
}

// A magnitude or phase plot brings the vector it is computed from, hidden,
// by either road into a graph: also when its name is its own expression
// text (a marker named after its node), which the result's tokenizer reads
// as one name.
TEST(AddSignal, AMagnitudePlotBringsTheVectorItIsComputedFrom) {
    struct Case {
        const char* name;
        const char* plot;
    };
    for (const Case& c : {Case{"v(n1)", "DB(v(n1))"}, Case{"v(out)", "DB(v(out))"}}) {
        SCOPED_TRACE(c.name);
        auto r = MakeTransientResult(0, {0, 1, 2}, {"v(n1)"}, Wave);
        r->FindSignal("v(n1)")->SetShown(0);
        TSignal* magnitude = nullptr;
        TSignal* phase = nullptr;
        r->CreateDerivedSignal(nullptr, c.name, "v(n1)", true, true, true, true, true, true,
                               &magnitude, &phase, nullptr);
        ASSERT_NE(magnitude, nullptr);
        ASSERT_EQ(magnitude->GetName(), c.plot);
        phase->SetShown(0);

        CGraphDoc added;
        added.AdoptResult(r.Get());
        ASSERT_NE(added.AddSignal(r->FindSignal("time"), true, false, false), nullptr);
        ASSERT_NE(added.AddSignal(magnitude, false, false, true), nullptr);
        CGraphDoc copied;
        copied.AdoptResult(r.Get());
        copied.CopyPlotsFrom(r.Get(), nullptr, nullptr);
        ASSERT_NE(copied.FindSignal(c.plot), nullptr);
        for (CGraphDoc* g : {&added, &copied}) {
            TSignal* operand = g->FindSignal("v(n1)");
            ASSERT_NE(operand, nullptr);
            EXPECT_TRUE(operand->IsOperand());
            EXPECT_FALSE(operand->IsShown());
            EXPECT_EQ(operand->GetReal(2), Wave("v(n1)", 2));
            EXPECT_TRUE(g->FindSignal(c.plot)->IsShown());
        }
    }
}

TEST(AddSignal, ANewPlotTakesTheSharedYRangeOfTheView) {
    auto r = RunResult(0, {0, 1, 2});
    CGraphDoc g;
    RecordingGraphView view;
    view.AttachDocument(&g);
    g.m_graphView = &view;
    view.hasYRange = true;
    view.yTop = 7;
    view.yBottom = -7;
    TSignal* plot = g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    ASSERT_NE(plot, nullptr);
    EXPECT_DOUBLE_EQ(plot->GetAxisUpper(), 7);
    EXPECT_DOUBLE_EQ(plot->GetAxisLower(), -7);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckRange", "RenewZoomRanges"}));
    g.m_sharedYScale = 0;
    TSignal* own = g.AddSignal(r->FindSignal("i(r1)"), false, false, true);
    ASSERT_NE(own, nullptr);
    EXPECT_DOUBLE_EQ(own->GetAxisUpper(), 4);
    EXPECT_DOUBLE_EQ(own->GetAxisLower(), 0);
    g.m_graphView = nullptr;
}
