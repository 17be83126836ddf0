// The sibling documents of a graph: the polar and Smith charts of a result
// graph, the timing diagram and tables of its traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CircuitProject.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/TableSibling.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// A network analysis's complex vectors over frequency.
Ref<CSimulationResult> NetworkResult() {
    Ref<CSimulationResult> r(new CSimulationResult(28, nullptr, 0, nullptr, nullptr));
    // Three rows at 1, 2 and 3 kHz; the value count of 3 is what the chart test later expects from
    // each shared plot.
    for (int i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("frequency", 1e3 * (i + 1), i);
        for (const char* name : {"s11", "s21", "v(out)"})
            r->SetComplexSignalValue(name, 0.1 * i, -0.2 * i, i, 0);
    }
    // The index is attached once every vector exists and is filled.
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) s->SetResult(r.Get());
    return r;
}

std::vector<std::string> Shown(const CGraphDoc& g) {
    std::vector<std::string> names;
    // Empty slots in the signal list are skipped, and hidden plots are left out, so a plot missing
    // here may still be in the graph.
    for (TSignal* s : g.GetSignals())
        if (s != nullptr && s->IsShown()) names.push_back(s->GetName());
    return names;
}

}  // namespace

TEST(ViewSiblings, ChartsTakeTheIndexAndThePlotsOfTheirKind) {
    ScriptedUi ui;
    auto r = NetworkResult();
    CCircuitProject project;
    CGraphDoc graph;
    graph.m_project = &project;
    graph.AdoptResult(r.Get());
    graph.m_runNumber = 2;
    for (const char* name : {"s11", "v(out)"}) {
        // Only two of the three vectors become plots. s21 stays in the result alone, which lets
        // the cases below tell a plotted vector from one that is merely available.
        TSignal* plot = graph.AddSignal(r->FindSignal(name), true, false, false);
        ASSERT_NE(plot, nullptr) << name;
        plot->SetShown(1);
    }
    // The operand mark goes on the graph's own plot, found by name after it was added. It is what
    // brings v(out) into the polar chart, since its name does not start with S.
    graph.FindSignal("v(out)")->SetOperand(1);
    ASSERT_TRUE(graph.HasComplexData());

    // shown must match the sibling's visible plots exactly, while absent names must not be found
    // at all. A plot that is present but hidden fits neither list, so s11 in the polar chart is
    // checked separately.
    struct Case {
        GraphKind kind;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    // The Smith chart takes the complex plots named S; the polar chart the
    // operand plots (shown) and the result's own S vectors (hidden); the
    // rectangular view every plot as the graph shows it. None takes a
    // result vector the graph does not plot.
    const Case cases[] = {
        {kGraphSmith, {"frequency", "s11"}, {"v(out)", "s21"}},
        {kGraphPolar, {"frequency", "v(out)"}, {"s21"}},
        {kGraphCartesian, {"frequency", "s11", "v(out)"}, {"s21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CGraphDoc sibling;
        FillViewSibling(graph, sibling, c.kind);
        EXPECT_EQ(sibling.m_graphKind, c.kind);
        EXPECT_EQ(sibling.GetSimulationResult(), r.Get());
        EXPECT_EQ(sibling.m_runNumber, 2);
        std::vector<std::string> shown = Shown(sibling);
        // Both lists are sorted because the order of the plots is not part of what is checked.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> wanted = c.shown;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        for (const std::string& name : c.absent) EXPECT_EQ(sibling.FindSignal(name), nullptr);
        if (c.kind == kGraphPolar) {
            ASSERT_NE(sibling.FindSignal("s11"), nullptr);
            EXPECT_FALSE(sibling.FindSignal("s11")->IsShown());
        }
        // The sibling's plots share the graph's values.
        for (const std::string& name : c.shown) {
            TSignal* mine = sibling.FindSignal(name);
            ASSERT_NE(mine, nullptr) << name;
            EXPECT_EQ(mine->GetCount(), 3) << name;
        }
        // Filling the sibling also registers it with the project and makes it the current graph
        // document.
        EXPECT_GE(project.m_graphs.Find(&sibling), 0);
        EXPECT_EQ(CurrentGraphDocument, &sibling);
        // The sibling is local to this round, so it must leave the project before it is destroyed
        // at the closing brace.
        project.RemoveGraph(&sibling);
    }
    // Clearing the global keeps a later test from finding the address of a destroyed local sibling
    // in it.
    CurrentGraphDocument = nullptr;
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(ViewSiblings, AChartOfAGraphWithoutComplexDataIsNotMade) {
    ScriptedUi ui;
    // This result is filled through the real-valued setter only, so the graph has nothing that a
    // polar or Smith chart could draw.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    r->SetIndexSignalValue("time", 0, 0);
    r->SetSignalValue("v(out)", 1, 0, 0);
    CGraphDoc graph;
    graph.AdoptResult(r.Get());
    // Without an application there is no template either; the complex-data
    // rule refuses first.
    EXPECT_EQ(OpenViewSibling(graph, kGraphPolar), nullptr);
    EXPECT_EQ(OpenViewSibling(graph, kGraphSmith), nullptr);
    EXPECT_EQ(OpenTraceSibling(graph), nullptr) << "no digital results";
}

TEST(ViewSiblings, TimingAndTableDocumentsShareTheGraphsTraces) {
    ScriptedUi ui;
    CDigitalSimResDoc results;
    CCircuitProject project;
    CCktDoc circuit;
    circuit.SetTitle("counter.ckt");
    project.m_pCircuit = &circuit;
    CGraphDoc graph;
    graph.m_project = &project;
    graph.m_runNumber = 1;
    graph.SetDigitalResults(&results, "counter-Results");
    std::vector<TDigitalSignal*> traces;
    for (const char* name : {"q0", "q1", "gone"}) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        // Each trace gets one change at time 0 first, so its history has a tail before anything is
        // copied.
        t->AppendChange(0, 0, 0, 0, 0);
        t->AddRef();
        t->SetIndex(graph.m_digitalTraces.Add(t));
        traces.push_back(t);
    }
    // The name lookup is rebuilt after all three traces are in the list with their names and
    // indexes set.
    graph.RebuildTracePositions();
    // The orphaned trace remains in the graph's own list; only the siblings must leave it out.
    traces[2]->SetOrphaned(true);

    for (GraphKind kind : {kGraphTiming, kGraphTable}) {
        SCOPED_TRACE(kind);
        CGraphDoc sibling;
        FillDigitalSibling(graph, sibling, kind);
        EXPECT_EQ(sibling.m_graphKind, kind);
        EXPECT_EQ(sibling.GetTitle(), kind == kGraphTiming ? "counter-Trace" : "counter-Table");
        EXPECT_EQ(sibling.GetDigitalResults(), &results);
        EXPECT_EQ(sibling.m_runNumber, 1);
        EXPECT_EQ(sibling.FindDigitalSignal("gone"), nullptr) << "an orphaned trace stays out";
        EXPECT_GE(project.m_graphs.Find(&sibling), 0);
        auto* q0 = dynamic_cast<TDigitalSignal*>(sibling.FindDigitalSignal("q0"));
        ASSERT_NE(q0, nullptr);
        EXPECT_NE(q0, traces[0]) << "a copy";
        // Both rounds append at time 10, so the tail's time checked below is 10 in the second
        // round as well.
        EXPECT_EQ(q0->GetResultsDoc(), &results);
        // Changes recorded later show in both.
        traces[0]->AppendChange(10, 1, 0, 0, 0);
        // Comparing addresses proves that the two trace objects use one history, where comparing
        // contents would also pass for a copy made at the right moment.
        EXPECT_EQ(&q0->History(), &traces[0]->History());
        EXPECT_EQ(q0->History().GetTail()->time, 10);
        CurrentGraphDocument = nullptr;
        project.RemoveGraph(&sibling);
    }
    // The circuit was declared after the project and is destroyed before it, so the project must
    // not keep the pointer.
    project.m_pCircuit = nullptr;
}
