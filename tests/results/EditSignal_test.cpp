// The "Edit Signal" dialog's rules and a result's own signal edit, with
// the dialog driven by a scripted handler that runs the dialog's OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// A transient result: v(1) = t and v(2) = 10 t at t = 1, 2, 3, engine
// vectors both, and the expression signal "gain" = 2*v(1).
Ref<CSimulationResult> MakeResult(const std::vector<std::string>& extra = {}) {
    // The result has three points. Names in extra get the same values as v(1): 1, 2, 3.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    std::vector<std::string> names = {"v(1)", "v(2)"};
    names.insert(names.end(), extra.begin(), extra.end());
    for (int i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("time", i + 1, i);
        for (const std::string& name : names)
            r->SetSignalValue(name, (name == "v(2)" ? 10.0 : 1.0) * (i + 1), i, 0);
    }
    r->AttachIndexVector();
    // Runs before "gain" is added, so "gain" alone is not marked primitive. A primitive signal's
    // expression is its own name, which the edit tests rely on.
    for (TSignal* s : r->GetSignals()) {
        s->SetResult(r.Get());
        s->SetPrimitive(1);
        s->SetExpressionText(s->GetName());
    }
    auto* gain = new TSignal("gain", "gain");
    gain->SetExpressionText("2*v(1)");
    // The result must be set before Evaluate(), as the expression looks up v(1) there. EnterName
    // ties the name to the index AddSignal returns, which is 3 when there are no extra signals,
    // and the values become 2, 4, 6.
    gain->SetResult(r.Get());
    r->EnterName("gain", r->AddSignal(gain));
    gain->Evaluate();
    return r;
}

// The user's entries, then the dialog's OK until it closes: a refused OK
// answers Cancel here, as the user would after reading the message.
ScopedDialogHandler<CEditSignalDlgData> User(std::function<void(CEditSignalDlgData&)> fill) {
    // The handler answers for the dialog as long as the returned object lives, so callers must
    // keep it in a variable across EditSignal. It copies fill because it runs after User has
    // returned.
    return ScopedDialogHandler<CEditSignalDlgData>([fill](CEditSignalDlgData& d) {
        fill(d);
        // The dialog works on the caller's data, so what OnOK stores there is what the code that
        // opened the dialog sees.
        CEditSignalDlg dialog(d);
        return dialog.OnOK() ? DialogResult::Ok : DialogResult::Cancel;
    });
}

// Copies the real parts so a whole signal can be compared at once. The test values are small whole
// numbers, which doubles hold exactly.
std::vector<double> Values(TSignal& s) {
    std::vector<double> v;
    for (int32_t i = 0; i < s.GetCount(); ++i) v.push_back(s.GetReal(i));
    return v;
}

}  // namespace

TEST(EditSignalDlg, PlotNamesAtOk) {
    // Function names are refused in either case, but only for expression signals: "sin" is fine
    // for a primitive one. An empty name is refused even there.
    const struct {
        const char* name;
        bool primitive;
        bool closes;
        const char* message;
    } cases[] = {
        {"sin", false, false,
         "Plot name cannot be the same as a function name.  Try a different name."},
        {"SIN", false, false,
         "Plot name cannot be the same as a function name.  Try a different name."},
        {"sin", true, true, nullptr},
        {"+", false, false,
         "Plot name cannot be the same as an operator name.  Try a different name."},
        {"", true, false, "Plot name cannot be empty."},
        {"gain2", false, true, nullptr},
    };
    Ref<CSimulationResult> r = MakeResult();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so Texts() holds the messages of that row alone.
        ScriptedUi ui;
        CEditSignalDlgData data;
        data.result = r.Get();
        data.name = c.name;
        data.primitive = c.primitive;
        // Both expressions are valid, which leaves the name as the only ground for refusing OK.
        data.expressionText = c.primitive ? "v(1)" : "3*v(2)";
        CEditSignalDlg dialog(data);
        EXPECT_EQ(dialog.OnOK(), c.closes);
        if (c.message != nullptr)
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(r->m_changed, 1);
    }
}

TEST(EditSignalDlg, CompilesOverTheResultAndNamesTheIndex) {
    Ref<CSimulationResult> r = MakeResult();
    ScriptedUi ui;
    CEditSignalDlgData data;
    data.result = r.Get();
    data.name = "both";
    data.expressionText = "v(1)+v(2)";
    CEditSignalDlg dialog(data);
    EXPECT_TRUE(dialog.OnOK());
    ASSERT_TRUE(data.expression);
    EXPECT_EQ(data.indexName, "time");

    // The same dialog and data are used again. The failed parse must drop the expression compiled
    // by the first OK, or the caller would take the old one for the new text.
    data.expressionText = "v(1)+(";
    EXPECT_TRUE(dialog.OnOK()) << "a failed parse still closes";
    EXPECT_FALSE(data.expression);
    EXPECT_EQ(ui.Texts().back(), "Can't parse expression.  Plot expression not added or modified.");

    data.expressionText.clear();
    EXPECT_TRUE(dialog.OnOK());
    // The warning is next to last because one more message follows it.
    EXPECT_EQ(ui.Texts()[ui.Texts().size() - 2], "Warning: Expression is empty.");
}

TEST(EditSignalDlg, ArgumentsFamiliesAndLists) {
    // The two v(out) names differ only in the bracketed number and so form a family. "x:inner" is
    // there to be left out, and "gain" is left out because it is not primitive.
    Ref<CSimulationResult> r = MakeResult({"v(out)[1]", "v(out)[2]", "x:inner"});
    CEditSignalDlgData data;
    data.result = r.Get();
    CEditSignalDlg dialog(data);
    dialog.FillArgumentList();
    EXPECT_TRUE(dialog.FamiliesPresent());
    EXPECT_EQ(dialog.GetArguments(),
              (std::vector<std::string>{"time", "v(1)", "v(2)", "v(out)[1]", "v(out)[2]"}))
        << "primitive signals only, no names with a colon";
    // The flag takes effect when the list is filled again. Both family members then drop out, yet
    // FamiliesPresent() stays true, so it tells what the result holds and not what the list shows.
    data.groupFamilies = true;
    dialog.FillArgumentList();
    EXPECT_EQ(dialog.GetArguments(), (std::vector<std::string>{"time", "v(1)", "v(2)"}));
    EXPECT_TRUE(dialog.FamiliesPresent());

    Ref<CSimulationResult> plain = MakeResult();
    CEditSignalDlgData other;
    other.result = plain.Get();
    CEditSignalDlg second(other);
    second.FillArgumentList();
    EXPECT_FALSE(second.FamiliesPresent());

    // Both lists are static and need no result. Operators are compared in order, so moving one
    // fails the test.
    EXPECT_EQ(CEditSignalDlg::FunctionNames().size(), 27u);
    EXPECT_EQ(CEditSignalDlg::OperatorNames(), (std::vector<std::string>{"+", "-", "*", "^", "/"}));
}

TEST(EditSignalDlg, InsertionReplacesTheSelection) {
    // Offsets 2 to 6 select "v(1)"; replacing it with "atan2" puts the caret at 2 + 5 = 7. Offsets
    // 40 and 50 lie past the six characters, so the text is appended at 6. The primitive row must
    // refuse and leave its text alone.
    const struct {
        const char* expression;
        size_t start, end;
        const char* text;
        bool primitive;
        const char* result;
        size_t caret;
    } cases[] = {
        {"2*v(1)", 2, 6, "atan2", false, "2*atan2", 7},
        {"2*v(1)", 6, 6, "+", false, "2*v(1)+", 7},
        {"", 0, 0, "v(2)", false, "v(2)", 4},
        {"2*v(1)", 40, 50, "x", false, "2*v(1)x", 7},
        {"v(1)", 0, 4, "sin", true, "v(1)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        CEditSignalDlgData data;
        data.expressionText = c.expression;
        data.primitive = c.primitive;
        CEditSignalDlg dialog(data);
        // InsertAtSelection takes the selection by reference and collapses it to the new caret, so
        // it gets copies of the row's constant values.
        size_t start = c.start, end = c.end;
        EXPECT_EQ(dialog.InsertAtSelection(c.text, start, end), !c.primitive);
        EXPECT_EQ(data.expressionText, c.result);
        if (!c.primitive) {
            EXPECT_EQ(start, c.caret);
            EXPECT_EQ(end, c.caret);
        }
    }
}

TEST(EditSignalDlg, ReadOnlyForPrimitiveSignals) {
    CEditSignalDlgData data;
    CEditSignalDlg dialog(data);
    EXPECT_FALSE(dialog.IsExpressionReadOnly());
    EXPECT_FALSE(dialog.ShowsPrimitiveNote());
    // Set after the dialog was built: the dialog reads its data at each call and does not keep a
    // copy of the flag.
    data.operand = true;
    EXPECT_TRUE(dialog.IsExpressionReadOnly());
    EXPECT_TRUE(dialog.ShowsPrimitiveNote());
}

TEST(ResultEditSignal, PrimitiveSignalsAreRenamedOnly) {
    const struct {
        const char* expression;
        std::vector<std::string> messages;
    } cases[] = {
        {"v(1)", {}},
        {"3*v(1)", {"Can't edit expression of primitive signal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Ref<CSimulationResult> r = MakeResult();
        ScriptedUi ui;
        // Runs inside EditSignal below, when the dialog would be up. The name "sin" passes because
        // the signal is primitive.
        auto user = User([&](CEditSignalDlgData& d) {
            EXPECT_TRUE(d.primitive);
            d.name = "sin";
            d.expressionText = c.expression;
        });
        r->EditSignal(1);
        EXPECT_EQ(ui.Texts(), c.messages);
        // The new name is taken in both rows; a changed expression brings a message but does not
        // hold back the rename.
        EXPECT_EQ(r->GetSignal(1)->GetName(), "sin");
        EXPECT_EQ(r->GetSignal(1)->GetExpressionText(), "v(1)");
        EXPECT_EQ(Values(*r->GetSignal(1)), (std::vector<double>{1, 2, 3}));
    }
}

TEST(ResultEditSignal, AnEditedExpressionIsComputedAgain) {
    Ref<CSimulationResult> r = MakeResult();
    const int gainIndex = 3;
    ASSERT_EQ(r->GetSignal(gainIndex)->GetName(), "gain");
    EXPECT_EQ(Values(*r->GetSignal(gainIndex)), (std::vector<double>{2, 4, 6}));
    ScriptedUi ui;
    auto user = User([](CEditSignalDlgData& d) {
        EXPECT_FALSE(d.primitive);
        d.name = "mix";
        d.expressionText = "v(2)-v(1)";
        d.color = 0x00FF00;
        d.units = "V";
    });
    r->EditSignal(gainIndex);
    EXPECT_TRUE(ui.Texts().empty());
    TSignal* mix = r->FindSignal("mix");
    // The edit is made in place: the new name leads to the same index and the same signal object.
    ASSERT_EQ(mix, r->GetSignal(gainIndex));
    EXPECT_EQ(mix->GetExpressionText(), "v(2)-v(1)");
    // At the three points 10 - 1, 20 - 2 and 30 - 3.
    EXPECT_EQ(Values(*mix), (std::vector<double>{9, 18, 27}));
    EXPECT_EQ(mix->GetColor(), 0x00FF00u);
    EXPECT_EQ(mix->GetUnits(), "V");
    EXPECT_EQ(r->m_changed, 1);
}

TEST(ResultEditSignal, AFailedParseOrCancelKeepsTheSignal) {
    Ref<CSimulationResult> r = MakeResult();
    ScriptedUi ui;
    {
        // The dialog closes with OK even though the parse fails, so it is EditSignal that must
        // notice the missing expression and keep the old one. The block removes this handler
        // before the next is registered.
        auto user = User([](CEditSignalDlgData& d) { d.expressionText = "2*("; });
        r->EditSignal(3);
    }
    EXPECT_EQ(r->GetSignal(3)->GetExpressionText(), "2*v(1)");
    EXPECT_EQ(Values(*r->GetSignal(3)), (std::vector<double>{2, 4, 6}));
    {
        // An empty name makes OnOK refuse, which User answers with Cancel, so this is the cancel
        // path.
        auto user = User([](CEditSignalDlgData& d) { d.name.clear(); });
        r->EditSignal(3);
    }
    EXPECT_EQ(r->GetSignal(3)->GetName(), "gain");
    // Indexes past the end and below zero must simply return. No dialog handler is registered any
    // more at this point.
    r->EditSignal(99);
    r->EditSignal(-1);
}

TEST(ResultEditSignal, HidingPicksAnotherActivePlot) {
    Ref<CSimulationResult> r = MakeResult();
    // The plot about to be hidden is made the active one. The check at the end asks only that
    // another is picked, not which.
    r->m_activePlot = 1;
    ScriptedUi ui;
    auto user = User([](CEditSignalDlgData& d) { d.shown = false; });
    r->EditSignal(1);
    EXPECT_FALSE(r->GetSignal(1)->IsShown());
    EXPECT_NE(r->m_activePlot, 1);
}
