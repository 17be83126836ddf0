// The plot list dialog's data: the forms vectors are offered in, the plot
// list's marks, adding, hiding, deleting, and the graph rebuilt on OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/PlotListDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

double Ramp(const std::string& name, double t) { return name == "v(in)" ? t : 2 * t; }

Ref<CSimulationResult> ResultOfKind(int32_t kind, const std::vector<std::string>& names) {
    Ref<CSimulationResult> r(new CSimulationResult(kind, nullptr, 0, nullptr, nullptr));
    r->SetIndexSignalValue("frequency", 1.0, 0);
    for (const std::string& n : names) r->SetSignalValue(n, 1.0, 0, 0);
    return r;
}

}  // namespace

TEST(PlotList, OfferedFormsOfComplexAndPlainResults) {
    auto ac = ResultOfKind(2, {"v(out)", "vdb(out)", "x1:n3", "i(v1)[2]", "out"});
    auto network = ResultOfKind(28, {"s11", "db(s21)"});
    struct Case {
        CSimulationResult* result;
        bool complex;
        bool families;
        int display;
        bool db, degrees, deep, group;
        const char* name;
        std::vector<std::string> forms;
    };
    const Case cases[] = {
        {ac.Get(), false, false, 0, false, false, false, false, "v(out)", {"v(out)"}},
        {ac.Get(), true, false, 1, false, false, false, false, "v(out)", {"VR(out)", "VI(out)"}},
        {ac.Get(), true, false, 2, true, true, false, false, "v(out)", {"VDB(out)", "VP_DEG(out)"}},
        {ac.Get(), true, false, 2, false, false, false, false, "v(out)", {"VM(out)", "VP(out)"}},
        {ac.Get(), true, false, 0, false, false, false, false, "v(out)", {"v(out)"}},
        {ac.Get(),
         true,
         true,
         2,
         true,
         false,
         false,
         false,
         "v(out)",
         {"DB(V(OUT))", "PH(V(OUT))"}},
        {ac.Get(),
         true,
         true,
         1,
         false,
         false,
         false,
         false,
         "v(out)",
         {"RE(V(OUT))", "IMAG(V(OUT))"}},
        {ac.Get(), true, false, 2, false, false, false, false, "vdb(out)", {}},
        {ac.Get(), false, false, 0, false, false, false, false, "x1:n3", {}},
        {ac.Get(), false, false, 0, false, false, true, false, "x1:n3", {"x1:n3"}},
        {ac.Get(), false, false, 0, false, false, false, true, "i(v1)[2]", {}},
        {ac.Get(), false, false, 0, false, false, false, false, "i(v1)[2]", {"i(v1)[2]"}},
        {ac.Get(), true, false, 1, false, false, false, false, "out", {"ORut", "OIut"}},
        {ac.Get(), false, false, 0, false, false, false, false, "frequency", {}},
        {network.Get(), true, false, 2, true, false, false, false, "s11", {"DB(S11)", "PH(S11)"}},
        {network.Get(), true, false, 2, true, false, false, false, "db(s21)", {}},
    };
    for (const Case& c : cases) {
        CPlotListDlgData d;
        d.chosen = c.result;
        d.complexResults = c.complex;
        d.familiesAvailable = c.families;
        d.complexDisplay = c.display;
        d.magnitudeInDb = c.db;
        d.phaseInDegrees = c.degrees;
        d.useDeepSignals = c.deep;
        d.groupFamilies = c.group;
        TSignal* v = c.result->FindSignal(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(d.OfferedForms(*v), c.forms) << c.name << " display " << c.display;
    }
}

TEST(PlotList, EditPlotsRebuildsTheGraphOnOk) {
    auto r = MakeTransientResult(0, {1, 2, 3}, {"v(in)", "v(out)", "i(r1)"}, Ramp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    g.m_graphTitle = "before";
    RecordingGraphView view;
    view.AttachDocument(&g);
    ScriptedUi ui;
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        // The index is not listed; both plots are, shown.
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"v(in)", "v(out)"}));
        EXPECT_EQ(d.signalList, (std::vector<std::string>{"v(in)", "v(out)", "i(r1)"}));
        d.selectedPlots = {0};
        d.HideSelected();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"* v(in)", "v(out)"}));
        d.selectedPlots = {1};
        d.DeleteSelected();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"* v(in)"}));
        d.selectedSignals = {2};
        d.AddSelected();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"* v(in)", "i(r1)"}));
        // An expression the result compiles joins as a plot of its own.
        d.AddByText("v(out)-v(in)");
        d.graphName = "after";
        return DialogResult::Ok;
    });
    g.EditPlots();
    EXPECT_EQ(g.m_graphTitle, "after");
    TSignal* in = g.FindSignal("v(in)");
    ASSERT_NE(in, nullptr);
    EXPECT_FALSE(in->IsShown());
    EXPECT_TRUE(g.FindSignal("v(out)")->IsOrphaned());
    TSignal* current = g.FindSignal("i(r1)");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetIndexSignal(), g.FindSignal("time"));
    TSignal* difference = g.FindSignal("v(out)-v(in)");
    ASSERT_NE(difference, nullptr);
    ASSERT_EQ(difference->GetCount(), 3);
    EXPECT_DOUBLE_EQ(difference->GetReal(2), 3.0);
    EXPECT_TRUE(g.IsModified());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckRange", "ComputeYAxisRange", "Redraw",
                                                    "RefreshAfterNewData"}));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(PlotList, AnotherResultIsRefusedOnOkButTheRestApplies) {
    auto r = MakeTransientResult(0, {1, 2}, {"v(in)"}, Ramp);
    auto other = MakeTransientResult(1, {1, 2}, {"v(in)"}, Ramp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ScriptedUi ui;
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        d.chosen = other.Get();
        d.chosenName = other->GetTitle();
        d.AddByText("v(in)");
        d.RefreshLists();
        // A vector of another result carries its title.
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"v(in)_Transient-1"}));
        d.graphName = "kept";
        return DialogResult::Ok;
    });
    g.EditPlots();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Once the active simulation result for a graph "
                                                   "has been set, it can't be changed."});
    EXPECT_EQ(g.GetSimulationResult(), r.Get());
    EXPECT_EQ(g.m_graphTitle, "kept");
    EXPECT_NE(g.FindSignal("v(in)_transient-1"), nullptr);
}

TEST(PlotList, TheIndexIsNeverHiddenAndCancelChangesNothing) {
    auto r = MakeTransientResult(0, {1, 2}, {"v(in)"}, Ramp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    RecordingGraphView table("CTableView");
    g.m_tableView = &table;
    ScriptedUi ui;
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        // With a table view the index is listed too.
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"time", "v(in)"}));
        d.selectedPlots = {0, 1};
        d.HideSelectedPlot();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"time", "* v(in)"}));
        d.RemoveAll();
        d.ShowAll();
        d.HideAll();
        return DialogResult::Cancel;
    });
    g.EditPlots();
    EXPECT_TRUE(g.FindSignal("v(in)")->IsShown());
    EXPECT_TRUE(g.FindSignal("time")->IsShown());
    g.m_tableView = nullptr;
}
