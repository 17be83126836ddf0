// Graphs made from graphs: the plots a copy takes over, the links a graph
// makes again, the complex-data test and the titles of table and trace
// siblings.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

double Ramp(const std::string&, double t) { return t; }

}  // namespace

TEST(GraphDocCopies, ACopyTakesThePlotsOfTheResultWithTheirLooks) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)", "v(b)"}, Ramp);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    TSignal* a = source.AddSignal(r->FindSignal("v(a)"), true, false, false);
    TSignal* b = source.AddSignal(r->FindSignal("v(b)"), true, false, false);
    a->SetColor(RGB(9, 8, 7));
    b->SetShown(0);
    CGraphDoc target;
    source.CopyPlotsInto(target);
    TSignal* ta = target.FindSignal("v(a)");
    TSignal* tb = target.FindSignal("v(b)");
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(ta->GetColor(), RGB(9, 8, 7));
    EXPECT_TRUE(ta->IsShown());
    EXPECT_FALSE(tb->IsShown());
    // Looks only: the copy holds no values of its own.
    EXPECT_EQ(ta->GetData(), nullptr);
    // A second copy into the same graph finds the plots it made.
    const int count = target.GetSignalCount();
    source.CopyPlotsInto(target);
    EXPECT_EQ(target.GetSignalCount(), count);
}

TEST(GraphDocCopies, NothingIsCopiedWithoutAShownPlotOfTheResult) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, Ramp);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    TSignal* a = source.AddSignal(r->FindSignal("v(a)"), true, false, false);
    for (TSignal* s : source.GetSignals())
        if (s != nullptr) s->SetShown(0);
    ASSERT_NE(a, nullptr);
    CGraphDoc target;
    source.CopyPlotsInto(target);
    EXPECT_EQ(target.GetSignalCount(), 0);
}

TEST(GraphDocCopies, RelinkingPointsEveryPlotAtItsIndex) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1, 2}, {"v(a)"}, Ramp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    TSignal* a = g.AddSignal(r->FindSignal("v(a)"), true, false, false);
    ASSERT_NE(a, nullptr);
    TSignal* index = g.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    a->SetIndexSignal(nullptr);
    g.SetModifiedFlag(false);
    g.RelinkSignals();
    EXPECT_EQ(a->GetIndexSignal(), index);
    EXPECT_TRUE(g.IsModified());
}

TEST(GraphDocCopies, ComplexDataInAPlotOrInTheResult) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)", "v(b)"}, Ramp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    TSignal* a = g.AddSignal(r->FindSignal("v(a)"), true, false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(g.HasComplexData());
    r->FindSignal("v(b)")->SetImagAt(0.5, 0);
    EXPECT_TRUE(g.HasComplexData());
    CGraphDoc plain;
    EXPECT_FALSE(plain.HasComplexData());
}

TEST(GraphDocCopies, SiblingTitlesAreUniqueInTheProject) {
    ScriptedUi ui;
    CCircuitProject project;
    CCktDoc circuit;
    circuit.SetTitle("amp.ckt");
    project.m_pCircuit = &circuit;
    CGraphDoc graph;
    graph.m_project = &project;
    EXPECT_EQ(graph.SiblingTitle("-Table"), "amp-Table");
    CGraphDoc table;
    table.SetTitle("amp-Table");
    project.m_graphs.Append(&table, "", "amp-Table", 1);
    EXPECT_EQ(graph.SiblingTitle("-Table"), "amp-Table_0");
    EXPECT_EQ(graph.SiblingTitle("-Trace"), "amp-Trace");
    project.m_graphs = {};
    project.m_pCircuit = nullptr;
    // Without a project: the graph's own path, cut at its first dot.
    CGraphDoc alone;
    alone.SetPathName("/tmp/filter.v2.gra", false);
    EXPECT_EQ(alone.SiblingTitle("-Trace"), "/tmp/filter-Trace");
}
