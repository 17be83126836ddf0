// The plot list dialog's data: the forms vectors are offered in, the plot
// list's marks, adding, hiding, deleting, and the graph rebuilt on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/PlotListDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Drives the plot list dialog's data without a window. The first tests fill a CPlotListDlgData by
// hand and read back the offered forms and lists. The others register a handler that stands in for
// the dialog, so EditPlots on a graph runs the handler's edits, and its return value decides
// whether they reach the graph. Selections are row numbers into the lists as they stand at that
// moment, so each one is set just before the call that uses it. The helpers supply results with
// known values: here v(in) equals the time and other names give twice the time.
double PlotRamp(const std::string& name, double t) { return name == "v(in)" ? t : 2 * t; }

// Gives the index and each named vector a single value of 1.0. The form tests depend on the
// result's kind and on names, so one point is enough.
Ref<CSimulationResult> ResultOfKind(int32_t kind, const std::vector<std::string>& names) {
    Ref<CSimulationResult> r(new CSimulationResult(kind, nullptr, 0, nullptr, nullptr));
    r->SetIndexSignalValue("frequency", 1.0, 0);
    for (const std::string& n : names) r->SetSignalValue(n, 1.0, 0, 0);
    return r;
}

}  // namespace

// Each case sets the dialog's switches and lists the exact forms expected for one vector, in
// order. An empty list means the vector is not offered at all.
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
    // Display 0 keeps the name, 1 gives real and imaginary parts, 2 gives magnitude and phase. So
    // v(out) at 2 becomes VM(out) and VP(out), or VDB(out) and VP_DEG(out) with decibels and
    // degrees on. With families available the forms are written as functions around the upper-case
    // name, as in DB(V(OUT)), and the network result's s11 gets that style even without families.
    // For a bare name the letter goes in after the first character: out gives ORut and OIut. A
    // name already in such a form, like vdb(out), gets no further form.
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
    // A fresh dialog object for every case keeps one case's switches from leaking into the next.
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
        // The assertion stops the test before the pointer is dereferenced below, so a misspelt
        // name in the table fails with its name instead of crashing.
        TSignal* v = c.result->FindSignal(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(d.OfferedForms(*v), c.forms) << c.name << " display " << c.display;
    }
}

// "Magnitude in Decibels" ticked before a complex form is chosen: the
// magnitude and phase forms are offered, and the vector added from the list
// is plotted in decibels, not by its real part.
TEST(PlotList, TickingDecibelsOffersTheDecibelForm) {
    auto ac = ResultOfKind(2, {"v(out)"});
    // A magnitude of 0.5 tells the two outcomes apart: plotted in decibels it is about -6.02,
    // plotted by its real part it would stay 0.5. The initial 1.0 would give 0 dB.
    ac->SetSignalValue("v(out)", 0.5, 0, 0);
    CPlotListDlgData d;
    d.chosen = ac.Get();
    d.primary = ac.Get();
    d.complexResults = true;
    d.familiesAvailable = false;
    // At this point no complex form is in force, so the vector is offered under its plain name.
    d.RefreshLists();
    EXPECT_EQ(d.signalList, std::vector<std::string>{"v(out)"});
    d.magnitudeInDb = true;
    // Setting the switch alone changes nothing in the lists; the refresh moves the display to 2
    // and rebuilds the offers. Degrees are off, so the phase form is VP and not VP_DEG.
    d.RefreshLists();
    EXPECT_EQ(d.complexDisplay, 2);
    ASSERT_EQ(d.signalList, (std::vector<std::string>{"VDB(out)", "VP(out)"}));
    d.selectedSignals = {0};
    d.AddSelected();
    // The plot is looked up in lower case although it was offered as VDB(out).
    TSignal* plot = d.FindPlot("vdb(out)");
    ASSERT_NE(plot, nullptr) << ::testing::PrintToString(d.plotList);
    ASSERT_GE(plot->GetCount(), 1);
    EXPECT_NEAR(plot->GetReal(0), 20 * std::log10(0.5), 1e-9);
    // A form the user chose stays chosen.
    d.complexDisplay = 1;
    // Decibels are still ticked here, yet the refresh leaves 1 alone. It must not replace a form
    // that has already been picked.
    d.RefreshLists();
    EXPECT_EQ(d.complexDisplay, 1);
}

// Follows one edit session from the dialog's rows to the graph: hide one plot, delete one, add one
// from the list and one by expression, rename the graph. The result has points at 1, 2 and 3, so
// v(in) is 1, 2, 3 and the other vectors are 2, 4, 6.
TEST(PlotList, EditPlotsRebuildsTheGraphOnOk) {
    auto r = MakeTransientResult(0, {1, 2, 3}, {"v(in)", "v(out)", "i(r1)"}, PlotRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    g.m_graphTitle = "before";
    // The view records the names of the calls it gets, which lets the test check their order after
    // OK.
    RecordingGraphView view;
    view.AttachDocument(&g);
    ScriptedUi ui;
    // The handler is called from inside EditPlots and captures by reference, so the graph, the
    // view and the ui must outlive it. It uses EXPECT and not ASSERT, because a failing ASSERT
    // returns without a value and this lambda has to return a DialogResult.
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        // The index is not listed; both plots are, shown.
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"v(in)", "v(out)"}));
        EXPECT_EQ(d.signalList, (std::vector<std::string>{"v(in)", "v(out)", "i(r1)"}));
        // Row 0 is v(in). Hiding keeps the row and marks it with "* ", so the row numbers of the
        // other plots do not shift.
        d.selectedPlots = {0};
        d.HideSelected();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"* v(in)", "v(out)"}));
        // Deleting removes the row, unlike hiding. Row 1 is v(out) here, and afterwards the list
        // is one row shorter.
        d.selectedPlots = {1};
        d.DeleteSelected();
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"* v(in)"}));
        // This number counts rows of signalList, not of plotList: row 2 there is i(r1). The new
        // plot goes to the end of the plot list.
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
    // A deleted plot can still be found in the graph by name; it is marked as orphaned, not taken
    // out.
    EXPECT_TRUE(g.FindSignal("v(out)")->IsOrphaned());
    TSignal* current = g.FindSignal("i(r1)");
    ASSERT_NE(current, nullptr);
    // The added plot must hang on the graph's own time signal, compared here by pointer, so that
    // it shares its index with the plots already there.
    EXPECT_EQ(current->GetIndexSignal(), g.FindSignal("time"));
    TSignal* difference = g.FindSignal("v(out)-v(in)");
    ASSERT_NE(difference, nullptr);
    ASSERT_EQ(difference->GetCount(), 3);
    // At the third point the time is 3, so v(out) is 6 and v(in) is 3, and the difference is 3.
    EXPECT_DOUBLE_EQ(difference->GetReal(2), 3.0);
    EXPECT_TRUE(g.IsModified());
    // The sequence is compared exactly, so a missing, repeated or reordered call fails the test.
    // The ranges are worked out before the redraw.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"CheckRange", "ComputeYAxisRange", "Redraw",
                                                    "RefreshAfterNewData"}));
    EXPECT_TRUE(ui.Texts().empty());
}

// A graph keeps the result it has adopted. Choosing another one in the dialog gives a message on
// OK, while the new title and the plot taken from the other result still go through.
TEST(PlotList, AnotherResultIsRefusedOnOkButTheRestApplies) {
    auto r = MakeTransientResult(0, {1, 2}, {"v(in)"}, PlotRamp);
    // Both results have a vector called v(in). The second one's title, Transient-1, is what keeps
    // the two names apart.
    auto other = MakeTransientResult(1, {1, 2}, {"v(in)"}, PlotRamp);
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
    // The suffix from the title becomes part of the plot's name in the graph; the lookup uses it
    // in lower case.
    EXPECT_NE(g.FindSignal("v(in)_transient-1"), nullptr);
}

// Hiding acts on the dialog's rows, and after Cancel both signals in the graph are still shown, in
// spite of the sweeping edits made just before.
TEST(PlotList, TheIndexIsNeverHiddenAndCancelChangesNothing) {
    auto r = MakeTransientResult(0, {1, 2}, {"v(in)"}, PlotRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    RecordingGraphView table("CTableView");
    // The graph is given the address of a local view, so the pointer is cleared at the end of the
    // test. The view is destroyed before the graph, which would otherwise be left with a dangling
    // pointer.
    g.m_tableView = &table;
    ScriptedUi ui;
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        // With a table view the index is listed too.
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"time", "v(in)"}));
        // Both rows are selected on purpose: the index is passed over and v(in) is still hidden,
        // so one refused row does not stop the rest.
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

// The runs of v(out) form a family of three, named by a bracketed number after the first. With
// grouping on they take one row in either list, yet each remains a plot of its own that FindPlot
// can reach.
TEST(PlotList, GroupedFamiliesAddEveryRunAndHideTogether) {
    auto r =
        MakeTransientResult(0, {1, 2}, {"v(out)", "v(out)[1]", "v(out)[2]", "x1:n3"}, PlotRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("x1:n3"), false, false, true);
    // With a table view the index is listed.
    RecordingGraphView table("CTableView");
    g.m_tableView = &table;
    ScriptedUi ui;
    // Finds a row by its text, so the test need not rely on fixed positions. It gives -1 when no
    // row has that text, and that number would go into the selection as it is.
    const auto row = [](const CPlotListDlgData& d, const std::string& text) {
        const auto at = std::find(d.plotList.begin(), d.plotList.end(), text);
        return at == d.plotList.end() ? -1 : static_cast<int>(at - d.plotList.begin());
    };
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        EXPECT_TRUE(d.familiesAvailable);
        d.groupFamilies = true;
        d.RefreshLists();
        // Members are reached through their first one.
        EXPECT_EQ(d.signalList, (std::vector<std::string>{"v(out)"}));
        d.selectedSignals = {0};
        // One selected row adds three plots here, because the row stands for the whole family.
        d.AddSelected();
        for (const char* name : {"v(out)", "v(out)[1]", "v(out)[2]"})
            EXPECT_NE(d.FindPlot(name), nullptr) << name;
        EXPECT_EQ(d.plotList, (std::vector<std::string>{"time", "v(out)"}));
        // "<-----" on the index is refused; on a member it hides the family.
        d.selectedPlots = {row(d, "time")};
        d.HideSelectedPlot();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Can't remove or hide the index signal"});
        d.selectedPlots = {row(d, "v(out)")};
        d.HideSelectedPlot();
        for (const char* name : {"v(out)", "v(out)[1]", "v(out)[2]"})
            EXPECT_FALSE(d.FindPlot(name)->IsShown()) << name;
        EXPECT_TRUE(d.FindPlot("time")->IsShown());
        // Show hidden brings back all but a subcircuit signal without deep
        // signals.
        d.FindPlot("x1:n3")->SetShown(0);
        d.useDeepSignals = false;
        d.ShowHidden();
        EXPECT_TRUE(d.FindPlot("v(out)[2]")->IsShown());
        EXPECT_FALSE(d.FindPlot("x1:n3")->IsShown());
        return DialogResult::Cancel;
    });
    g.EditPlots();
    g.m_tableView = nullptr;
}

// Nests two dialogs: the plot list handler starts an edit, which opens the edit signal dialog and
// so runs the other handler. The steps vector tells the inner one what to enter.
TEST(PlotList, EditPlotAndCustomPlotThroughEditSignal) {
    auto r = MakeTransientResult(0, {1, 2, 3}, {"v(in)", "v(out)"}, PlotRamp);
    CGraphDoc g;
    g.AdoptResult(r.Get());
    g.AddSignal(r->FindSignal("v(in)"), false, false, true);
    g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    ScriptedUi ui;
    struct Step {
        std::string name, expression;
        bool shown;
        const char* message;
    };
    std::vector<Step> steps;
    ScopedDialogHandler<CEditSignalDlgData> edit([&](CEditSignalDlgData& e) {
        // Each opening of the edit dialog uses up one step. The vector must hold one beforehand,
        // since front on an empty vector is undefined.
        const Step step = steps.front();
        steps.erase(steps.begin());
        e.name = step.name;
        // The expression is compiled only when its text changes. Renaming v(in) to input leaves
        // the text alone, so the plot keeps the expression it had.
        if (step.expression != e.expressionText) {
            e.expressionText = step.expression;
            std::string text = step.expression;
            if (e.result != nullptr)
                e.expression.Reset(e.result->CompileExpression(text, false));
        }
        e.shown = step.shown;
        e.color = RGB(1, 2, 3);
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
        // The first edit is refused for its empty name and must leave both rows as they were. The
        // second renames row 0 and hides it, without any message.
        const struct {
            Step step;
            const char* message;
            std::vector<std::string> plots;
        } edits[] = {
            {{"", "v(in)", true, nullptr}, "Expression name must not be empty", {"v(in)", "v(out)"}},
            {{"input", "v(in)", false, nullptr}, nullptr, {"* input", "v(out)"}},
        };
        for (const auto& e : edits) {
            // Messages pile up in the ui, so they are cleared to let each edit be checked on its
            // own.
            ui.Clear();
            steps = {e.step};
            d.selectedPlots = {0};
            d.EditSelectedPlot();
            EXPECT_EQ(d.plotList, e.plots);
            EXPECT_EQ(ui.Texts(), e.message != nullptr ? std::vector<std::string>{e.message}
                                                       : std::vector<std::string>{});
        }
        EXPECT_EQ(d.FindPlot("input")->GetColor(), RGB(1, 2, 3));
        // Hiding the edited plot raises this flag. Its effect is checked after OK, where the
        // graph's active plot has to be a shown one.
        EXPECT_TRUE(d.activeMayBeHidden);
        // A custom plot: a name in use is refused, a new one joins with its
        // values over the result's index.
        ui.Clear();
        steps = {{"v(out)", "2*v(out)", true, nullptr}};
        d.AddCustomPlot();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Expression name already in use"});
        steps = {{"twice", "2*v(out)", true, nullptr}};
        d.AddCustomPlot();
        TSignal* twice = d.FindPlot("twice");
        // A failing ASSERT cannot leave a lambda that returns a value, so the null case is
        // reported by EXPECT and left by hand.
        EXPECT_NE(twice, nullptr);
        if (twice == nullptr) return DialogResult::Cancel;
        EXPECT_EQ(twice->GetCount(), 3);
        // At time 3, v(out) is 6, so twice that is 12.
        EXPECT_DOUBLE_EQ(twice->GetReal(2), 12.0);
        EXPECT_EQ(d.plotList.back(), "twice");
        return DialogResult::Ok;
    });
    g.EditPlots();
    ASSERT_NE(g.FindSignal("twice"), nullptr);
    EXPECT_EQ(g.FindSignal("twice")->GetIndexSignal(), g.FindSignal("time"));
    EXPECT_FALSE(g.FindSignal("input")->IsShown());
    // The plot now called input is hidden, so the active plot must be one of the shown ones.
    TSignal* active = g.GetActivePlot();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->IsShown()) << active->GetName();
}
