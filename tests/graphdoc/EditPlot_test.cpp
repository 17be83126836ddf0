// A new expression plot and the edit of a plot through the "Edit Signal"
// dialog: names in use, empty names, primitive plots, colours and marks.
#include <gtest/gtest.h>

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

// With the times 1, 2 and 3 used below, v(in) is 1, 2, 3 and v(out) is 2, 4, 6, so v(out)/v(in) is
// 2 at each point. No time is 0, which keeps that division defined.
double Ramp(const std::string& name, double t) { return name == "v(in)" ? t : 2 * t; }

// The dialog as the user fills it: name and text, compiled against the
// result the way the dialog compiles.
DialogRegistry::Handler<CEditSignalDlgData> Fill(std::string name, std::string text,
                                                 DialogResult answer = DialogResult::Ok) {
    // Everything is captured by value, so the handler stays valid after the arguments of this call
    // are gone. The fields are filled even when the answer is Cancel, which lets a test check that
    // a cancelled dialog's data is dropped.
    return [=](CEditSignalDlgData& d) {
        d.name = name;
        d.expressionText = text;
        // With no result or an empty text nothing is compiled, and d.expression stays as the
        // handler received it.
        if (d.result != nullptr && !text.empty()) {
            // The compile gets a string of its own, so d.expressionText keeps the text as typed
            // whatever becomes of the argument.
            std::string compiled = text;
            d.expression.Reset(d.result->CompileExpression(compiled, false));
        }
        return answer;
    };
}

// The time index and the two plots fill positions 0 to 2, so the next plot added gets position 3.
// The result is declared before the graph and is therefore destroyed after it.
struct Graph {
    Ref<CSimulationResult> r = MakeTransientResult(0, {1, 2, 3}, {"v(in)", "v(out)"}, Ramp);
    CGraphDoc g;
    Graph() {
        g.AdoptResult(r.Get());
        g.AddSignal(r->FindSignal("v(in)"), false, false, true);
        g.AddSignal(r->FindSignal("v(out)"), false, false, true);
    }
};

}  // namespace

TEST(NewPlot, AnExpressionPlotJoinsTheGraph) {
    Graph t;
    ScriptedUi ui;
    ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("gain", "v(out)/v(in)"));
    // Building the graph may already have marked it modified; with the flag cleared, the check at
    // the end answers for NewPlot alone.
    t.g.SetModifiedFlag(false);
    t.g.NewPlot();
    TSignal* gain = t.g.FindSignal("GAIN");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetIndex(), 3);
    EXPECT_EQ(gain->GetExpressionText(), "v(out)/v(in)");
    ASSERT_EQ(gain->GetCount(), 3);
    EXPECT_DOUBLE_EQ(gain->GetReal(2), 2.0);
    EXPECT_EQ(gain->GetIndexSignal(), t.g.FindSignal("time"));
    EXPECT_TRUE(t.g.IsModified());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(NewPlot, RefusedNamesAndCancel) {
    struct Case {
        const char* name;
        const char* text;
        DialogResult answer;
        std::vector<std::string> messages;
    };
    // "V(OUT)" differs from the plot v(out) only in case and still counts as in use. "fine" has a
    // free name and a valid text, so only the Cancel answer keeps it out of the graph.
    for (const Case& c :
         {Case{"V(OUT)", "v(in)*3", DialogResult::Ok, {"Expression name already in use"}},
          Case{"bad",
               "v(in)+(",
               DialogResult::Ok,
               {"unbalanced parentheses... can't parse expression"}},
          Case{"fine", "v(in)*3", DialogResult::Cancel, {}}}) {
        Graph t;
        ScriptedUi ui;
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill(c.name, c.text, c.answer));
        const int before = t.g.GetSignalCount();
        t.g.NewPlot();
        EXPECT_EQ(t.g.GetSignalCount(), before) << c.name;
        EXPECT_EQ(ui.Texts(), c.messages) << c.name;
    }
}

TEST(EditPlot, NamesExpressionsAndMarks) {
    Graph t;
    ScriptedUi ui;
    {
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("gain", "v(out)/v(in)"));
        t.g.NewPlot();
    }
    TSignal* gain = t.g.FindSignal("gain");
    ASSERT_NE(gain, nullptr);
    const int position = gain->GetIndex();
    {
        ScopedDialogHandler<CEditSignalDlgData> dialog([&](CEditSignalDlgData& d) {
            EXPECT_EQ(d.name, "gain");
            EXPECT_EQ(d.indexName, "time");
            EXPECT_FALSE(d.primitive);
            d.name = "twice";
            d.expressionText = "v(in)*2";
            std::string text = d.expressionText;
            d.expression.Reset(t.r->CompileExpression(text, false));
            d.color = RGB(1, 2, 3);
            d.singleMark = true;
            d.units = "V";
            return DialogResult::Ok;
        });
        t.g.EditPlot(position);
    }
    // The edit changes the plot in place: the pointer taken before it still holds, and the new
    // name finds the same object.
    EXPECT_EQ(gain->GetName(), "twice");
    EXPECT_EQ(t.g.FindSignal("TWICE"), gain);
    // The last time is 3, so v(in)*2 gives 6 here; the old expression would have left 2.
    EXPECT_DOUBLE_EQ(gain->GetReal(2), 6.0);
    EXPECT_EQ(gain->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(gain->IsSinglePlot());
    EXPECT_EQ(gain->GetUnits(), "V");

    // An engine vector keeps its expression; an empty name changes nothing.
    TSignal* in = t.g.FindSignal("v(in)");
    {
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("input", "v(out)"));
        t.g.EditPlot(in->GetIndex());
    }
    // The new name is taken although the new expression is refused, so one OK can be accepted in
    // part.
    EXPECT_EQ(in->GetName(), "input");
    EXPECT_EQ(in->GetExpressionText(), "v(in)");
    {
        // The text is the expression the plot already has, which leaves the empty name as the only
        // thing to refuse.
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("", "v(in)"));
        t.g.EditPlot(in->GetIndex());
    }
    EXPECT_EQ(in->GetName(), "input");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Can't edit expression of primitive signal",
                                                    "Expression name must not be empty"}));
}

TEST(EditPlot, TheDialogsOwnRulesOverTheGraph) {
    Graph t;
    ScriptedUi ui;
    std::vector<std::string> arguments;
    // This handler runs the dialog's own rule class over the data and compiles nothing itself, so
    // the values of "ratio" depend on OnOK having built the expression.
    ScopedDialogHandler<CEditSignalDlgData> dialog([&](CEditSignalDlgData& d) {
        CEditSignalDlg rules(d);
        EXPECT_FALSE(rules.IsExpressionReadOnly());
        rules.FillArgumentList();
        arguments = rules.GetArguments();
        d.name = "ratio";
        d.expressionText = "v(out)/v(in)";
        return rules.OnOK() ? DialogResult::Ok : DialogResult::Cancel;
    });
    t.g.SetModifiedFlag(false);
    t.g.NewPlot();
    EXPECT_EQ(arguments, (std::vector<std::string>{"time", "v(in)", "v(out)"}))
        << "the graph's plots add no second entry";
    TSignal* ratio = t.g.FindSignal("ratio");
    ASSERT_NE(ratio, nullptr);
    EXPECT_DOUBLE_EQ(ratio->GetReal(1), 2.0);
    EXPECT_TRUE(t.g.IsModified());
    EXPECT_TRUE(ui.Texts().empty());

    t.g.m_graphKind = kGraphMeta;
    CEditSignalDlgData meta;
    meta.graph = &t.g;
    EXPECT_TRUE(CEditSignalDlg(meta).IsExpressionReadOnly());
}

// The dialog built no expression from the text ("Can't parse expression.
// Plot expression not added or modified."): the plot keeps its name, its
// text and its compiled expression, on the graph and in Edit Plots' list.
TEST(EditPlot, ARefusedExpressionLeavesThePlotAsItWas) {
    Graph t;
    ScriptedUi ui;
    {
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("k4", "4*v(in)"));
        t.g.NewPlot();
    }
    TSignal* k4 = t.g.FindSignal("k4");
    ASSERT_NE(k4, nullptr);
    const CVirtualExpression* compiled = k4->GetExpression();
    ASSERT_NE(compiled, nullptr);
    // A failed ASSERT_NE returns from this lambda only, so the test goes on with its later checks.
    // The value 12 is 4*v(in) at the last time, 3.
    const auto expectKept = [&](TSignal* plot) {
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->GetName(), "k4");
        EXPECT_EQ(plot->GetExpressionText(), "4*v(in)");
        EXPECT_NE(plot->GetExpression(), nullptr);
        EXPECT_DOUBLE_EQ(plot->GetReal(2), 12.0);
    };
    {
        ScopedDialogHandler<CEditSignalDlgData> dialog(Fill("renamed", "4*+"));
        t.g.EditPlot(k4->GetIndex());
    }
    expectKept(t.g.FindSignal("k4"));
    // Comparing addresses shows that the compiled expression is the same object as before, not one
    // rebuilt from the old text.
    EXPECT_EQ(t.g.FindSignal("k4")->GetExpression(), compiled);
    EXPECT_EQ(t.g.FindSignal("renamed"), nullptr);

    // Both handlers are in force together: EditPlots opens the list, and EditSelectedPlot inside
    // it opens the signal dialog, which this one answers.
    ScopedDialogHandler<CEditSignalDlgData> refuse(Fill("renamed", "4*+"));
    ScopedDialogHandler<CPlotListDlgData> list([&](CPlotListDlgData& d) {
        // The plot is looked up by name, so the test does not depend on the order of the list.
        for (size_t i = 0; i < d.plotList.size(); ++i)
            if (d.plotList[i] == "k4") d.selectedPlots = {static_cast<int>(i)};
        EXPECT_EQ(d.selectedPlots.size(), 1u);
        d.EditSelectedPlot();
        // The list's plot is checked before OK is answered, and the graph's after EditPlots
        // returns, so a loss on either side can be told apart.
        expectKept(d.FindPlot("k4"));
        EXPECT_EQ(d.FindPlot("renamed"), nullptr);
        return DialogResult::Ok;
    });
    t.g.EditPlots();
    expectKept(t.g.FindSignal("k4"));
    EXPECT_EQ(t.g.FindSignal("renamed"), nullptr);
}
