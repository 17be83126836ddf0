// Graphs made from graphs: the plots a copy takes over, the links a graph
// makes again, the complex-data test and the titles of table and trace
// siblings.
#include <gtest/gtest.h>

#include <memory>

#include "GraphDocTesting.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/TableSibling.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/VirtualExpression.h"

namespace {

// The value is the time itself. These tests compare looks, links and counts, so the curve does not
// matter.
double CopiesRamp(const std::string&, double t) { return t; }

}  // namespace

TEST(GraphDocCopies, ACopyTakesThePlotsOfTheResultWithTheirLooks) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)", "v(b)"}, CopiesRamp);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    TSignal* a = source.AddSignal(r->FindSignal("v(a)"), true, false, false);
    TSignal* b = source.AddSignal(r->FindSignal("v(b)"), true, false, false);
    // A colour unlikely to be given by chance and one hidden plot: two looks that can be told from
    // the defaults in the copy.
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
    // Plots are matched with those already in the target, so copying again updates them instead of
    // adding duplicates.
    source.CopyPlotsInto(target);
    EXPECT_EQ(target.GetSignalCount(), count);
}

TEST(GraphDocCopies, NothingIsCopiedWithoutAShownPlotOfTheResult) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, CopiesRamp);
    CGraphDoc source;
    source.AdoptResult(r.Get());
    TSignal* a = source.AddSignal(r->FindSignal("v(a)"), true, false, false);
    // Hides every plot, the index among them. The list can have empty slots, hence the null test.
    for (TSignal* s : source.GetSignals())
        if (s != nullptr) s->SetShown(0);
    ASSERT_NE(a, nullptr);
    CGraphDoc target;
    source.CopyPlotsInto(target);
    // Not even the index is taken over when there is no shown plot to go with it.
    EXPECT_EQ(target.GetSignalCount(), 0);
}

TEST(GraphDocCopies, RelinkingPointsEveryPlotAtItsIndex) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1, 2}, {"v(a)"}, CopiesRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    TSignal* a = g.AddSignal(r->FindSignal("v(a)"), true, false, false);
    ASSERT_NE(a, nullptr);
    TSignal* index = g.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    // Cuts the link by hand, as if the graph had lost it, so that only RelinkSignals can restore
    // it.
    a->SetIndexSignal(nullptr);
    // Cleared first, so that the modified flag checked at the end can come from the relinking
    // alone.
    g.SetModifiedFlag(false);
    g.RelinkSignals();
    EXPECT_EQ(a->GetIndexSignal(), index);
    EXPECT_TRUE(g.IsModified());
}

TEST(GraphDocCopies, ComplexDataInAPlotOrInTheResult) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)", "v(b)"}, CopiesRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    TSignal* a = g.AddSignal(r->FindSignal("v(a)"), true, false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(g.HasComplexData());
    // v(b) is in the result but is not plotted in this graph, so the test must look beyond the
    // graph's own plots to find the imaginary value.
    r->FindSignal("v(b)")->SetImagAt(0.5, 0);
    EXPECT_TRUE(g.HasComplexData());
    CGraphDoc plain;
    // A graph with neither result nor plots answers false.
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
    // The title is the circuit's, cut at the dot, with the suffix added: "amp.ckt" gives
    // "amp-Table".
    EXPECT_EQ(graph.SiblingTitle("-Table"), "amp-Table");
    CGraphDoc table;
    table.SetTitle("amp-Table");
    project.m_graphs.Append(&table, "", "amp-Table", 1);
    // The name is now taken in the project's graph list, so a number is appended, starting with
    // _0. The -Trace name is still free and stays without one.
    EXPECT_EQ(graph.SiblingTitle("-Table"), "amp-Table_0");
    EXPECT_EQ(graph.SiblingTitle("-Trace"), "amp-Trace");
    // The list and the circuit pointer refer to locals of this test that are destroyed before the
    // project, so both are cleared while those locals still exist.
    project.m_graphs = {};
    project.m_pCircuit = nullptr;
    // Without a project: the graph's own path, cut at its first dot.
    CGraphDoc alone;
    alone.SetPathName("/tmp/filter.v2.gra", false);
    // The cut is at the first dot and not at the extension, so "filter.v2.gra" loses ".v2" as
    // well, and the folder stays in the title.
    EXPECT_EQ(alone.SiblingTitle("-Trace"), "/tmp/filter-Trace");
}

// ---- a result graph rebuilt from its stored copy -------------------------------------------

namespace {

// v(a) rises as 2t and all other vectors fall as 10 - t, so a plot given the wrong vector shows in
// its values: at t = 3 they are 6 and 7.
double CopiesWave(const std::string& name, double t) { return name == "v(a)" ? 2 * t : 10 - t; }

// The copy the engine interface keeps of a graph: looks, no values.
std::unique_ptr<CGraphDoc> StoredCopyOf(const CGraphDoc& graph) {
    // The settings come first, then the plots with their looks. The caller owns the copy and must
    // keep it alive for as long as it passes it to CopyPlotsFrom.
    auto stored = std::make_unique<CGraphDoc>();
    graph.CopyTemplateTo(*stored);
    graph.CopyPlotsInto(*stored);
    return stored;
}

}  // namespace

// Plays two runs in a row: the first graph is styled and stored, then a graph of the second result
// is built from that stored copy. Looks must come from the copy, values and links from the new
// result.
TEST(GraphDocCopyPlotsFrom, TheNewRunsGraphKeepsTheStoredPlotsLooksWithTheNewValues) {
    ScriptedUi ui;
    auto first = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, CopiesWave);
    CGraphDoc before;
    before.AdoptResult(first.Get());
    TSignal* a = before.AddSignal(first->FindSignal("v(a)"), true, false, false);
    TSignal* b = before.AddSignal(first->FindSignal("v(b)"), true, false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetColor(RGB(200, 10, 10));
    // The upper limit is given first, then the lower one.
    a->SetAxisRange(8, -2);
    a->SetRightAxis(true);
    b->SetShown(0);
    const auto stored = StoredCopyOf(before);

    // One point more than the first run and one extra vector, so old values or a plot list taken
    // from the copy alone would be noticed.
    auto second = MakeTransientResult(1, {0, 1, 2, 3}, {"v(a)", "v(b)", "v(c)"}, CopiesWave);
    // Hidden in the result, v(b) can still become a plot here because the stored copy has one; the
    // test without a copy shows that it would otherwise be left out.
    second->FindSignal("v(b)")->SetShown(0);
    CGraphDoc after;
    after.AdoptResult(second.Get());
    after.CopyPlotsFrom(second.Get(), stored.get(), nullptr);

    TSignal* na = after.FindSignal("v(a)");
    TSignal* nb = after.FindSignal("v(b)");
    TSignal* nc = after.FindSignal("v(c)");
    TSignal* time = after.GetIndexSignal();
    ASSERT_NE(na, nullptr);
    ASSERT_NE(nb, nullptr);
    ASSERT_NE(nc, nullptr) << "a shown vector of the new result is plotted too";
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetName(), "time");
    // The stored looks.
    EXPECT_EQ(na->GetColor(), RGB(200, 10, 10));
    EXPECT_DOUBLE_EQ(na->GetAxisUpper(), 8);
    EXPECT_DOUBLE_EQ(na->GetAxisLower(), -2);
    EXPECT_TRUE(na->IsRightAxis());
    EXPECT_TRUE(na->IsShown());
    EXPECT_FALSE(nb->IsShown());
    EXPECT_TRUE(nc->IsShown());
    // The new run's values, shared with the result and read against its time.
    EXPECT_EQ(na->GetData(), second->FindSignal("v(a)")->GetData());
    ASSERT_EQ(na->GetCount(), 4);
    // Four points prove the second run, as the first had three; the last value is 2 * 3 = 6.
    EXPECT_DOUBLE_EQ(na->GetReal(3), 6);
    EXPECT_EQ(na->GetIndexSignal(), time);
    EXPECT_EQ(nc->GetIndexSignal(), time);
    EXPECT_DOUBLE_EQ(time->GetReal(3), 3);
    for (TSignal* s : after.GetSignals())
        if (s != nullptr) EXPECT_EQ(s->GetResult(), second.Get()) << s->GetName();
    // The template's plots come first, in their order.
    EXPECT_LT(na->GetIndex(), nc->GetIndex());
    EXPECT_LT(nb->GetIndex(), nc->GetIndex());
    // The copy is a plot list of its own: the stored graph keeps its plots.
    EXPECT_NE(stored->FindSignal("v(a)"), na);
}

TEST(GraphDocCopyPlotsFrom, WithoutACopyTheResultsShownVectorsAndItsIndexArePlotted) {
    // The first run of a circuit: no stored graph, the marker's vector shown.
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, CopiesWave);
    // With no stored copy to go by, the shown flag of the vector decides whether it is plotted,
    // and its colour is taken over as well.
    r->FindSignal("v(b)")->SetShown(0);
    r->FindSignal("v(a)")->SetColor(RGB(0, 0, 255));
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.CopyPlotsFrom(r.Get(), nullptr, nullptr);
    TSignal* a = g.FindSignal("v(a)");
    TSignal* time = g.GetIndexSignal();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(g.FindSignal("v(b)"), nullptr) << "a hidden vector is not a plot";
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(a->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(a->GetIndexSignal(), time);
    // Counts the index too, so the hidden v(b) has not slipped in under another name.
    EXPECT_EQ(g.GetSignalCount(), 2) << "time and v(a)";
    ASSERT_EQ(a->GetCount(), 3);
    EXPECT_DOUBLE_EQ(a->GetReal(2), 4);
}

TEST(GraphDocCopyPlotsFrom, PlotsFollowPointsThatArriveAfterTheCopy) {
    // The graph window opens before the engine's first row: the plots read
    // the result's vectors as they fill.
    ScriptedUi ui;
    // Built by hand instead of with MakeTransientResult, because the result must still be empty
    // when the graph is made.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    auto* time = new TSignal("time", "time");
    time->SetIndexFlag(1);
    time->AddRef();
    r->AddSignal(time);
    // The expression reads the vector of that name from the result, which lets the plot see points
    // that arrive later.
    time->SetExpression(new CSimulationVector(r.Get(), "time", std::string(), 0));
    auto* out = new TSignal("v(out)", "v(out)");
    out->SetPrimitive(1);
    // Names the index this vector is read against; the last check finds that link on the plot as
    // well.
    out->SetIndexName("time");
    out->AddRef();
    r->AddSignal(out);
    out->SetExpression(new CSimulationVector(r.Get(), "v(out)", std::string(), 0));
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.CopyPlotsFrom(r.Get(), nullptr, nullptr);
    TSignal* plot = g.FindSignal("v(out)");
    ASSERT_NE(plot, nullptr);
    // The plot exists before there is any data; an empty vector is no reason to leave it out.
    EXPECT_EQ(plot->GetCount(), 0);
    for (int i = 0; i < 5; ++i) {
        // Each row writes the index value first and then the vector's value at the same position,
        // as a run delivers them.
        r->SetIndexSignalValue("time", i * 0.1, i);
        r->SetSignalValue("v(out)", 1.0 - i * 0.1, i, 0);
    }
    // No copy and no relink has been made since the points arrived, so the plot must be reading
    // the result's own data. The last value is 1.0 - 4 * 0.1 = 0.6.
    ASSERT_EQ(plot->GetCount(), 5);
    EXPECT_DOUBLE_EQ(plot->GetReal(4), 0.6);
    EXPECT_EQ(plot->GetIndexSignal(), g.GetIndexSignal());
}

TEST(GraphDocCopyPlotsFrom, APlotOfAPartDeletedFromTheCircuitIsDropped) {
    ScriptedUi ui;
    CCktDoc circuit;
    auto* kept = new CPart;
    // The part is M1 and the vector v(m1), so the two are matched without regard to case.
    kept->m_instanceName = "M1";
    kept->AddToList(circuit.GetParts());
    kept->AddRef();
    CCircuitProject project;
    project.m_pCircuit = &circuit;

    auto first = MakeTransientResult(0, {0, 1}, {"v(m1)", "v(m2)", "v(n)"}, CopiesWave);
    // Marks the two meter vectors as generated; v(n) is left unmarked, as an ordinary node
    // voltage.
    for (const char* meter : {"v(m1)", "v(m2)"}) first->FindSignal(meter)->SetGenerated(1);
    CGraphDoc before;
    before.m_project = &project;
    before.AdoptResult(first.Get());
    for (const char* name : {"v(m1)", "v(m2)", "v(n)"})
        ASSERT_NE(before.AddSignal(first->FindSignal(name), true, false, false), nullptr);
    const auto stored = StoredCopyOf(before);

    // The second run has no v(m2), as its part is no longer in the circuit, while the stored copy
    // still holds a plot of it.
    auto second = MakeTransientResult(1, {0, 1}, {"v(m1)", "v(n)"}, CopiesWave);
    second->FindSignal("v(m1)")->SetGenerated(1);
    CGraphDoc after;
    after.m_project = &project;
    after.AdoptResult(second.Get());
    after.CopyPlotsFrom(second.Get(), stored.get(), nullptr);
    EXPECT_NE(after.FindSignal("v(m1)"), nullptr);
    EXPECT_NE(after.FindSignal("v(n)"), nullptr) << "a node voltage names no part";
    EXPECT_EQ(after.FindSignal("v(m2)"), nullptr) << "the meter m2 is gone";
    // The circuit is a local that the project does not own, so the pointer is taken back before
    // the locals go.
    project.m_pCircuit = nullptr;
}

// The stored plot has no vector of its own in the result, just a text. To draw it, the new graph
// must also hold the vectors the text names, without showing them as plots.
TEST(GraphDocCopyPlotsFrom, AnExpressionPlotTakesTheVectorsItReadsHidden) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, CopiesWave);
    // Hidden in the result, so neither vector is plotted for its own sake; if they appear in the
    // new graph, the expression brought them.
    for (const char* name : {"v(a)", "v(b)"}) r->FindSignal(name)->SetShown(0);
    CGraphDoc before;
    before.AdoptResult(r.Get());
    auto* sum = new TSignal("sum", "sum");
    sum->SetExpressionText("v(a)+v(b)");
    sum->SetResult(r.Get());
    // The index is named by hand, as this signal was not made by a result that would have set it.
    sum->SetIndexName("time");
    sum->SetColor(RGB(1, 2, 3));
    ASSERT_NE(before.AddSignal(sum, true, true, false), nullptr);
    const auto stored = StoredCopyOf(before);

    CGraphDoc after;
    after.AdoptResult(r.Get());
    after.CopyPlotsFrom(r.Get(), stored.get(), nullptr);
    TSignal* copy = after.FindSignal("sum");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy->GetExpressionText(), "v(a)+v(b)");
    // The position of the stored plot is filed under its expression text, and there is one entry
    // for it.
    EXPECT_EQ(after.m_copySourcePositions.count("v(a)+v(b)"), 1u);
    for (const char* name : {"v(a)", "v(b)"}) {
        TSignal* operand = after.FindSignal(name);
        ASSERT_NE(operand, nullptr) << name;
        EXPECT_FALSE(operand->IsShown()) << name;
        // Still known as held for the expression, through the stored copy.
        EXPECT_TRUE(stored->FindSignal(name)->IsOperand()) << name;
        EXPECT_TRUE(operand->IsOperand()) << name;
        // The operands share the result's data like any other plot, so the expression is read from
        // the current values.
        EXPECT_EQ(operand->GetData(), r->FindSignal(name)->GetData()) << name;
    }
}

namespace {

// Runs one scenario in two timings. When complete, the second result has all its points before the
// graph opens; otherwise it has one point then and gets the rest later. Both must end with the
// same hidden plot and the same values.
void ExpectStoredPlotComputed(bool complete) {
    SCOPED_TRACE(complete ? "complete result" : "result filled after the graph opened");
    ScriptedUi ui;
    auto first = MakeTransientResult(0, {0, 1, 2}, {"v(a)"}, CopiesWave);
    std::string text = "2*v(a)";
    CVirtualExpression* twice = first->CompileExpression(text, true);
    ASSERT_NE(twice, nullptr);
    // Puts the compiled expression into the first result as a signal named twice; the second
    // result never gets one, and that difference is what the test is about.
    first->CreateSignal(nullptr, "twice", text, 0, 1, 0, twice);
    CGraphDoc before;
    before.AdoptResult(first.Get());
    ASSERT_NE(before.AddSignal(first->FindSignal("v(a)"), true, false, false), nullptr);
    TSignal* plot = before.AddSignal(first->FindSignal("twice"), true, false, false);
    ASSERT_NE(plot, nullptr);
    // Hidden but still stored, so the later check shows that a hidden plot is computed as well.
    plot->SetShown(0);
    const auto stored = StoredCopyOf(before);

    // Declared before the second result, which is given a pointer to it, and so destroyed after
    // this function's own reference to that result.
    CSimResParent results;
    auto second =
        MakeTransientResult(1, complete ? std::vector<double>{0, 1, 2, 3} : std::vector<double>{0},
                            {"v(a)"}, CopiesWave);
    // Guards the premise: if the new result had this signal, the plot would simply be copied and
    // nothing would be computed.
    ASSERT_EQ(second->FindSignal("twice"), nullptr);
    second->SetResultsDocument(&results);
    // Tells the graph which case it is in: 1 for a result whose data is complete, 0 for one still
    // filling.
    second->m_hasData = complete ? 1 : 0;
    CGraphDoc after;
    after.AdoptResult(second.Get());
    after.CopyPlotsFrom(second.Get(), stored.get(), nullptr);
    if (!complete) {
        // Point 0 is there already, so the run goes on with 1 to 3 and ends with the same four
        // points as the complete case.
        for (int32_t i = 1; i < 4; ++i) {
            second->SetIndexSignalValue("time", i, i);
            second->SetSignalValue("v(a)", CopiesWave("v(a)", i), i, 0);
        }
        // Completed as the session completes a result.
        second->ReevaluateSignals();
        second->RelinkGraphs();
        second->m_hasData = 1;
    }
    TSignal* copy = after.FindSignal("twice");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsShown());
    ASSERT_EQ(copy->GetCount(), 4);
    // v(a) is 2 * 3 = 6 at the last point, and twice doubles it to 12. The first run stopped at t
    // = 2, so this can only be a value of the new run.
    EXPECT_DOUBLE_EQ(copy->GetReal(3), 12);
    EXPECT_EQ(copy->GetIndexSignal(), after.GetIndexSignal());
    // The text compiles against the new result without an error being shown, also while that
    // result has a single point.
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace

// A plot of the stored copy that the new run's result does not make itself
// (an analysis makes a marker's hidden phase plot with its first result
// only) is computed from its expression, with the new run's values: at
// once for a result that is complete when its graph opens (one kept with
// its circuit), at the end of the data for a result that fills after its
// graph opened (a run). It is not dropped as an empty plot.
TEST(GraphDocCopyPlotsFrom, AStoredPlotTheNewResultLacksIsComputedFromItsExpression) {
    ExpectStoredPlotComputed(true);
    ExpectStoredPlotComputed(false);
}

TEST(GraphDocCopyPlotsFrom, NothingHappensWithoutAResult) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, CopiesWave);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ASSERT_NE(g.AddSignal(r->FindSignal("v(a)"), true, false, false), nullptr);
    const int count = g.GetSignalCount();
    g.CopyPlotsFrom(nullptr, nullptr, nullptr);
    // A null result is accepted and ends the copy early: the plots already in the graph are
    // neither removed nor doubled.
    EXPECT_EQ(g.GetSignalCount(), count);
}

// The table is a second graph document over the same result. It takes the view settings and the
// shown plots, and its end must not disturb the graph it came from.
TEST(GraphDocTableSibling, TheTableListsTheGraphsShownPlotsOverTheSameValues) {
    ScriptedUi ui;
    auto r = MakeTransientResult(2, {0, 1, 2}, {"v(a)", "v(b)"}, CopiesWave);
    CGraphDoc graph;
    graph.AdoptResult(r.Get());
    TSignal* a = graph.AddSignal(r->FindSignal("v(a)"), true, false, false);
    TSignal* b = graph.AddSignal(r->FindSignal("v(b)"), true, false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    b->SetShown(0);
    // Set before the table is filled, because the settings are copied at that moment.
    graph.m_digits = 6;
    {
        // The inner block destroys the table here, so the checks after it see the graph and the
        // result without it.
        CGraphDoc table;
        FillTableSibling(graph, table);
        EXPECT_EQ(table.GetSimulationResult(), r.Get());
        EXPECT_EQ(table.m_graphKind, kGraphTable);
        EXPECT_EQ(table.m_runNumber, graph.m_runNumber);
        EXPECT_EQ(table.m_digits, 6) << "the graph's view settings";
        TSignal* ta = table.FindSignal("v(a)");
        TSignal* time = table.FindSignal("time");
        ASSERT_NE(ta, nullptr);
        ASSERT_NE(time, nullptr);
        EXPECT_TRUE(ta->IsShown());
        // The index is a column like the others, so it has to be shown.
        EXPECT_TRUE(time->IsShown());
        EXPECT_EQ(table.FindSignal("v(b)"), nullptr) << "a hidden plot is no column";
        ASSERT_EQ(ta->GetCount(), 3);
        // Read through the table, the value is still 2 * 2 = 4 from the result.
        EXPECT_DOUBLE_EQ(ta->GetReal(2), 4);
    }
    // The table let go of its count on the result with it.
    EXPECT_EQ(graph.GetSimulationResult(), r.Get());
    // The result still has its values after the table is gone: 2 * 1 = 2.
    EXPECT_DOUBLE_EQ(r->FindSignal("v(a)")->GetReal(1), 2);
}
