// "Edit user-defined parameters": scripted sequences of the dialog's steps,
// and the command that hands the circuit's parameters to it.
#include "behaviors/UserParamsDlg.h"

#include <gtest/gtest.h>

#include "Behavior_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Drives the dialog for user-defined parameters without a window: the tests set its public fields,
// call the handler a click would call, and read back both the fields and the data behind them.
// DataOf turns a short list of Param rows into that data, two parallel lists in which definition i
// belongs to value i. OnInitDialog has to come first, as it fills the lines and selects one. The
// last test goes through the document's command and checks that a resistor's expression follows
// the new value.
struct Param {
    const char* name;
    const char* description;
    uint32_t type;
    const char* value;
};

// Builds what the dialog edits. Both lists grow together, so an index into one is valid in the
// other.
CUserParamsDlgData DataOf(const std::vector<Param>& params) {
    CUserParamsDlgData data;
    for (const Param& p : params) {
        CParmDefn definition;
        definition.m_name = p.name;
        definition.m_description = p.description;
        // The value type shares the flags word with the settable bit. Later tests compare the
        // whole word to see that changing the type leaves that bit in place.
        definition.m_flags = p.type | CParmDefn::kSettable;
        definition.m_isInput = 1;
        data.definitions.push_back(definition);
        CValue value(static_cast<short>(p.type), -1);
        // The text goes in by a different call for each type: "True" is read as a flag, a string
        // is taken over as it stands, and the rest is parsed as a number such as 1k.
        if (p.type == kValueBool) {
            value.ParseBool(p.value);
        } else if (p.type == kValueString) {
            value.AssignString(p.value);
        } else {
            value.Parse(p.value);
        }
        data.values.push_back(value);
    }
    return data;
}

// The names in list order, so one comparison shows both which parameters are left and how they are
// arranged.
std::vector<std::string> Names(const CUserParamsDlgData& data) {
    std::vector<std::string> names;
    for (const CParmDefn& d : data.definitions) names.push_back(d.m_name);
    return names;
}

// One parameter of each type. The tests count on the order: 0 is the number, 1 the flag, 2 the
// string.
const std::vector<Param> kThree = {{"rval", "resistance", kValueReal, "1k"},
                                   {"fast", "use the fast model", kValueBool, "True"},
                                   {"label", "a text", kValueString, "abc"}};

TEST(CUserParamsDlg, OpensOnTheFirstLine) {
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    // A line is name, description and value with tabs between, which makes the three columns of
    // the list.
    EXPECT_EQ(dlg.lines,
              (std::vector<std::string>{"rval\tresistance\t1k", "fast\tuse the fast model\tTrue",
                                        "label\ta text\tabc"}));
    EXPECT_EQ(dlg.selection, 0);
    EXPECT_EQ(dlg.name, "rval");
    EXPECT_EQ(dlg.typeIndex, CUserParamsDlg::kNumber);
    EXPECT_EQ(dlg.valueText, "1k");
    EXPECT_FALSE(dlg.flagComboShown);
}

TEST(CUserParamsDlg, SelectionChangeStoresTheLineLeftAndLoadsTheNext) {
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    dlg.valueText = "2k";
    dlg.description = "changed";
    dlg.OnSelChangeParamList(1);
    EXPECT_EQ(dlg.lines[0], "rval\tchanged\t2k");
    EXPECT_EQ(data.values[0].GetText(), "2k");
    EXPECT_EQ(dlg.selection, 1);
    EXPECT_EQ(dlg.typeIndex, CUserParamsDlg::kFlag);
    EXPECT_TRUE(dlg.flagComboShown);
    EXPECT_EQ(dlg.flagText, "True") << "reached by clicking";
}

TEST(CUserParamsDlg, RefusedNamesKeepTheSelectionAndTheDefinition) {
    struct Case {
        const char* name;
        const char* message;
    };
    // Leaving a line checks the name first, and a refusal cancels the move: the selection stays on
    // 0 and the definition keeps its old name.
    const Case cases[] = {
        {"", "Can't accept a parameter with an empty name"},
        {"r.val", "Parameter name can't include period character.  Please rename it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedUi ui;
        CUserParamsDlgData data = DataOf(kThree);
        CUserParamsDlg dlg(data);
        dlg.OnInitDialog();
        dlg.name = c.name;
        dlg.OnSelChangeParamList(2);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dlg.selection, 0);
        EXPECT_EQ(data.definitions[0].m_name, "rval");
    }
    ScriptedUi ui;
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    dlg.name = "r.val";
    // Accept refuses the same period in slightly different words, so the two messages cannot be
    // compared against one string.
    dlg.OnAcceptParameter();
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Parameter name can't include period.  Please rename it."});
    EXPECT_EQ(data.definitions[0].m_name, "rval");
    EXPECT_EQ(dlg.selection, 0);
}

TEST(CUserParamsDlg, AcceptMovesOnAndWrapsFromTheLast) {
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    dlg.OnSelChangeParamList(2);
    dlg.valueText = "xyz";
    // Accept stores the fields and goes one line further. From the last line, 2, it returns to 0,
    // and the next Accept leads to 1.
    dlg.OnAcceptParameter();
    EXPECT_EQ(data.values[2].GetText(), "xyz");
    EXPECT_EQ(dlg.selection, 0);
    EXPECT_EQ(dlg.name, "rval");
    dlg.OnAcceptParameter();
    EXPECT_EQ(dlg.selection, 1);
    EXPECT_EQ(dlg.flagText, "True") << "reached by Accept";
    EXPECT_TRUE(dlg.flagComboShown);
    EXPECT_EQ(data.definitions[0].m_flags, kValueReal | CParmDefn::kSettable);
}

TEST(CUserParamsDlg, EmptyListAcceptAndOkMakeTheFirstParameter) {
    struct Case {
        const char* what;
        const char* name;
        bool ok;
        std::vector<std::string> messages;
    };
    // With no line selected, both OK and Accept add the typed parameter under the name as it
    // stands. The period brings up a message but the parameter is still added; the empty name
    // passes without one.
    const std::vector<Case> cases = {
        {"OK with an empty name", "", true, {}},
        {"Accept with a period",
         "a.b",
         false,
         {"Parameter name can't include period.  Please rename it."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        CUserParamsDlgData data;
        CUserParamsDlg dlg(data);
        dlg.OnInitDialog();
        // -1 means that no line is selected.
        EXPECT_EQ(dlg.selection, -1);
        dlg.name = c.name;
        dlg.typeIndex = CUserParamsDlg::kNumber;
        dlg.valueText = "5";
        c.ok ? dlg.OnOK() : dlg.OnAcceptParameter();
        ASSERT_EQ(data.definitions.size(), 1u);
        EXPECT_EQ(data.definitions[0].m_name, c.name);
        EXPECT_EQ(data.definitions[0].m_isInput, 1);
        // The default is "0" whatever was typed; the 5 goes into the value only.
        EXPECT_EQ(data.definitions[0].m_defaultValue, "0");
        EXPECT_EQ(data.values[0].GetText(), "5");
        EXPECT_EQ(ui.Texts(), c.messages);
    }
}

TEST(CUserParamsDlg, NewDropsUnacceptedEditsAndDeleteMovesTheSelection) {
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    dlg.valueText = "99";
    dlg.OnNewParameter();
    EXPECT_EQ(data.values[0].GetText(), "1k");
    EXPECT_EQ(dlg.selection, 3);
    EXPECT_EQ(dlg.name, "NewParam");
    // A new parameter has no description and an unspecified value, which leaves both columns
    // behind the name empty.
    EXPECT_EQ(dlg.lines[3], "NewParam\t\t");
    EXPECT_FALSE(data.values[3].IsSpecified());

    dlg.OnDeleteParameter();
    EXPECT_EQ(dlg.selection, 2) << "deleting the last line selects the one before";
    EXPECT_EQ(dlg.name, "label");
    dlg.OnSelChangeParamList(0);
    // Deleting anywhere but at the end keeps the index, and the following parameter moves up into
    // it: "fast" takes the place of "rval".
    dlg.OnDeleteParameter();
    EXPECT_EQ(Names(data), (std::vector<std::string>{"fast", "label"}));
    EXPECT_EQ(dlg.selection, 0);
    EXPECT_EQ(dlg.name, "fast");
    dlg.OnDeleteParameter();
    dlg.OnDeleteParameter();
    EXPECT_EQ(dlg.selection, -1);
    EXPECT_TRUE(data.values.empty());
    // Delete with nothing selected must do nothing, not reach into the empty lists.
    dlg.OnDeleteParameter();
    EXPECT_TRUE(dlg.lines.empty());
}

TEST(CUserParamsDlg, TheValueControlFollowsTheTypeOnlyOnFocusLoss) {
    CUserParamsDlgData data = DataOf(kThree);
    CUserParamsDlg dlg(data);
    dlg.OnInitDialog();
    // Changing the type alone leaves the number field in place; the flag list appears only when
    // the type control loses the focus.
    dlg.typeIndex = CUserParamsDlg::kFlag;
    EXPECT_FALSE(dlg.flagComboShown);
    dlg.OnKillFocusDataType();
    EXPECT_TRUE(dlg.flagComboShown);
    // Once the type is a flag, Accept takes the value from flagText and not from the "1k" still
    // left in valueText.
    dlg.flagText = "False";
    dlg.OnAcceptParameter();
    EXPECT_EQ(data.definitions[0].m_flags, kValueBool | CParmDefn::kSettable);
    EXPECT_FALSE(data.values[0].IsTrue());
    EXPECT_EQ(dlg.lines[0], "rval\tresistance\tFalse");
}

TEST(OnUserParameters, OkReplacesTheParametersAndTheResistorWritesTheNewValue) {
    ScriptedUi ui;
    CCktDoc doc;
    CSimIF& simIF = *doc.GetSimIF();
    CUserParamsDlgData start = DataOf({kThree[0]});
    // The engine interface keeps definitions and values as two lists of pointers, again matched by
    // index, so both get an entry.
    simIF.GetParamDefs().push_back(new CParmDefn(start.definitions[0]));
    simIF.GetParamValues().push_back(new CValue(start.values[0]));
    CResistorBehavior* made = MakeBehavior<CResistorBehavior>(kClassResistor);
    Held<CResistorBehavior> r(made);
    r->SetPartName("R7");
    // The value is an expression on the parameter. With rval = 1k the resistor writes 2 * 1000 =
    // 2000, finding rval through the document set below.
    r->SetParamText(1, "2*rval");
    r->SetDocument(&doc);
    std::string before;
    r->WriteElementText(before, nullptr, true, false);
    EXPECT_EQ(before, " 2.000000e+03 ");

    // The handler makes the same edit both times, and only the result it returns differs. Cancel
    // runs first, so the Ok pass meets whatever the cancelled one left behind.
    for (const DialogResult result : {DialogResult::Cancel, DialogResult::Ok}) {
        ScopedDialogHandler<CUserParamsDlgData> answer([&](CUserParamsDlgData& data) {
            CUserParamsDlg dlg(data);
            dlg.OnInitDialog();
            dlg.valueText = "3k";
            dlg.OnOK();
            return result;
        });
        OnUserParameters(doc);
    }
    // Still one value: Ok replaces the list and does not append to it.
    ASSERT_EQ(simIF.GetParamValues().size(), 1u);
    EXPECT_EQ(simIF.GetParamValues()[0]->GetText(), "3k");
    std::string after;
    // The resistor was not touched since the first write, so 2 * 3000 = 6000 shows that the
    // expression is worked out anew at each write.
    r->WriteElementText(after, nullptr, true, false);
    EXPECT_EQ(after, " 6.000000e+03 ");
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
