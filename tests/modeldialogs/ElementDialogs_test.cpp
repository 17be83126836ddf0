// The dialogs of switches, dependent sources, code models, macro-models,
// parameterized subcircuits and the resistor's temperature model, driven
// through scripted dialog handlers on their openers.
#include <gtest/gtest.h>

#include "behaviors/ControlledSources.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/ParamSub_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/XRezerBehavior.h"
#include "editor/EditTextFieldDlg.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/CodeModelDlgs.h"
#include "modeldialogs/ControlledSourceDlgs.h"
#include "modeldialogs/PassiveDlgs.h"
#include "modeldialogs/SimModelPropDlg.h"
#include "modeldialogs/SwitchDlgs.h"
#include "modeldialogs/ToleranceDlg.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Each test gets its own message recorder and circuit, because gtest builds a new fixture object
// per test. The tests place parts, register a scoped handler for a dialog type and call
// EditProperties on the behavior. The handler runs inside that call and plays the user: it checks
// what the dialog opened with, types into its fields and returns OK or Cancel. The checks after
// the call then see what the answer left on the part, its model and the document. Handlers must
// still be in scope when the opener is called.
class ElementDialogs : public BuiltInTypesTest {
protected:
    ScriptedUi ui;
    DeviceCircuit circuit;
};

// Gives null for a behavior without a process model, and the tests dereference the result
// directly, so they set a model first.
CValue* ModelValue(CPrimitiveBehavior& b, int32_t id) {
    return b.GetProcessModel() != nullptr ? b.GetProcessModel()->FindValueById(id) : nullptr;
}

// A flag that is missing, unspecified or false reads as false here. Two false results therefore
// stand for a switch whose initial state is unknown.
bool FlagSet(const CPrimitiveBehavior& b, int32_t id) {
    const CValue* v = b.FindSettableParam(id);
    return v != nullptr && v->IsSpecified() && v->IsTrue();
}

// ---- switches ---------------------------------------------------------------------------------

struct SwitchSetup {
    CPart* part;
    CSwitchBehavior* s;
    CPrimitiveModel* model;
};

// Builds a circuit with one possible controller (Vc, two pins), one part that cannot control (M1,
// one pin) and the switch S1 with its own model SMOD. The controller is stored by name, not by
// pointer.
SwitchSetup PlaceSwitch(DeviceCircuit& circuit, const char* controller) {
    circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "b"});
    circuit.Place<CMarkerBehavior>("M1", kClassMarker, {"m"});
    CPart* part = circuit.Place<CSwitchBehavior>("S1", kClassSwitch, {"o", "0"});
    auto* s = dynamic_cast<CSwitchBehavior*>(part->GetBehavior());
    CPrimitiveModel* model = AddModel(circuit.doc, "S", "SMOD", kClassSwitch);
    s->SetProcessModel(model);
    // Both ways of control are filled in at once, the part's name here and the node names below.
    // That lets a test tell which of the two the dialog keeps and which it empties.
    s->m_controllingPart = controller;
    // Parameter 5 is what the dialog shows as positiveNode.
    s->SetParamText(5, "c1");
    s->SetParamText(6, "c2");
    return {part, s, model};
}

TEST_F(ElementDialogs, SwitchOpensOnItsControlAndModel) {
    const SwitchSetup sw = PlaceSwitch(circuit, "Vc");
    // Set before the dialog opens, so that "2" in the first field proves the field was filled from
    // the model.
    SetParam(*sw.model, "vt", "2");
    ScopedDialogHandler<CSwitchDlg> handler([](CSwitchDlg& d) {
        EXPECT_EQ(d.partTitle, "S1");
        EXPECT_EQ(d.controlForm, CSwitchDlg::kAcrossPart);
        EXPECT_TRUE(d.PartComboEnabled());
        EXPECT_FALSE(d.NodeCombosEnabled());
        EXPECT_EQ(d.controllingPart, "Vc");
        // Its own part and the one-pin marker are not offered.
        EXPECT_EQ(d.partChoices, std::vector<std::string>{"Vc"});
        EXPECT_EQ(d.positiveNode, "c1");
        EXPECT_EQ(d.fields[0].text, "2");
        EXPECT_EQ(d.fields[0].label, "Threshhold Voltage (V)");
        EXPECT_EQ(d.model.modelTitle, "SMOD");
        // SMOD serves just this one switch, so no sharing notice is due.
        EXPECT_FALSE(d.model.sharedShown);
        // Whether the node boxes are enabled follows the form chosen at that moment, not the one
        // the dialog opened with.
        d.controlForm = CSwitchDlg::kAcrossNodes;
        EXPECT_TRUE(d.NodeCombosEnabled());
        // The form was changed just above, so Cancel must also drop that change: the controlling
        // part is still "Vc" afterwards.
        return DialogResult::Cancel;
    });
    sw.s->EditProperties(&circuit.doc, sw.part, nullptr);
    EXPECT_EQ(sw.s->m_controllingPart, "Vc");
}

struct SwitchOkCase {
    const char* name;
    int form;
    int state;
    // Checked twice, against m_controllingPart and against parameter 9, since both hold the
    // controlling part's name.
    const char* expectedControl;
    const char* expectedNode;
    // The expected flags of parameters 1 (on) and 2 (off).
    bool on;
    bool off;
};

TEST_F(ElementDialogs, SwitchOkStoresFormStateAndModel) {
    // Each row types the same node "n7". With the form across a part the typed node is dropped and
    // "c1" stays; across nodes "n7" is stored and the part's name is emptied.
    const SwitchOkCase cases[] = {
        {"across part keeps the nodes", CSwitchDlg::kAcrossPart, kStateOn, "Vc", "c1", true, false},
        {"across nodes empties the part", CSwitchDlg::kAcrossNodes, kStateOff, "", "n7", false,
         true},
        {"unknown state clears both", CSwitchDlg::kAcrossNodes, kStateUnknown, "", "n7", false,
         false},
    };
    for (const SwitchOkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // OK renames the switch and edits its model, so each case needs a circuit of its own
        // rather than the fixture's.
        DeviceCircuit local;
        const SwitchSetup sw = PlaceSwitch(local, "Vc");
        // Cleared after the set-up, so that a modified document at the end can only come from the
        // dialog.
        local.doc.SetModifiedFlag(false);
        ScopedDialogHandler<CSwitchDlg> handler([&c](CSwitchDlg& d) {
            d.controlForm = c.form;
            d.positiveNode = "n7";
            d.initialState = c.state;
            // The third field belongs to model value 102, while the first belongs to 104, as the
            // Cancel test below shows. The field order is not the id order to count on.
            d.fields[2].text = "5";
            // The tolerance sits on the field's value and the number in its text. OK has to bring
            // both to the same model value.
            d.fields[2].value.SetDevValue("10%");
            d.partTitle = "S9";
            return DialogResult::Ok;
        });
        sw.s->EditProperties(&local.doc, sw.part, nullptr);
        EXPECT_EQ(sw.s->m_controllingPart, c.expectedControl);
        EXPECT_EQ(sw.s->GetParamText(5), c.expectedNode);
        EXPECT_EQ(sw.s->GetParamText(9), c.expectedControl);
        EXPECT_EQ(FlagSet(*sw.s, 1), c.on);
        EXPECT_EQ(FlagSet(*sw.s, 2), c.off);
        EXPECT_EQ(ModelValue(*sw.s, 102)->GetRawText(), "5");
        EXPECT_EQ(ModelValue(*sw.s, 102)->GetDevValue(), "10%");
        EXPECT_EQ(sw.part->GetInstanceName(), "S9");
        EXPECT_TRUE(local.doc.IsModified());
    }
}

TEST_F(ElementDialogs, SwitchCancelPutsTheRenamedModelBack) {
    const SwitchSetup sw = PlaceSwitch(circuit, "Vc");
    // OnRenameModel opens this second dialog from inside the switch dialog's handler, so it has to
    // be registered before EditProperties is called.
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        d.name = "SNEW";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CSwitchDlg> handler([](CSwitchDlg& d) {
        // The rename shows in the title while the dialog is still open, which is why Cancel has to
        // undo it rather than just skip it.
        d.model.OnRenameModel();
        EXPECT_EQ(d.model.modelTitle, "SNEW");
        // With a single user of the model there is nothing to split off: the call returns false
        // and leaves the message checked below.
        EXPECT_FALSE(d.model.OnMakeModelUnique());
        d.fields[0].text = "9";
        return DialogResult::Cancel;
    });
    sw.s->EditProperties(&circuit.doc, sw.part, nullptr);
    EXPECT_EQ(sw.model->GetName(), "SMOD");
    // Compares the whole list, so the rename must not have reported anything either.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This model is already unique."});
    // Value 104 is behind the first field, where "9" was typed. It was unspecified before the
    // dialog and must still be so.
    EXPECT_FALSE(ModelValue(*sw.s, 104)->IsSpecified());
}

TEST_F(ElementDialogs, CurrentSwitchListsSourcesAndAmmeters) {
    circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "b"});
    circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "c"});
    // A two-pin part that must not be offered as a source: of the four parts in the circuit the
    // dialog lists two.
    circuit.Place<CPrimitiveBehavior>("R1", kClassResistor, {"a", "b"});
    CPart* part = circuit.Place<CCSwitchBehavior>("W1", kClassCSwitch, {"o", "0"});
    auto& w = BehaviorOf<CCSwitchBehavior>(part);
    w.SetProcessModel(AddModel(circuit.doc, "CSwitch", "WMOD", kClassCSwitch));
    ScopedDialogHandler<CCSwitchDlg> handler([](CCSwitchDlg& d) {
        EXPECT_EQ(d.sourceChoices.size(), 2u);
        EXPECT_EQ(d.fields[0].label, "Threshhold Current (Amps)");
        d.controllingSource = "Vc";
        d.initialState = kStateOn;
        d.fields[0].text = "1m";
        return DialogResult::Ok;
    });
    w.EditProperties(&circuit.doc, part, nullptr);
    // Parameter 1 holds the source's name here, so the on and off flags are parameters 2 and 3,
    // one higher than on the voltage-controlled switch.
    EXPECT_EQ(w.GetParamText(1), "Vc");
    EXPECT_TRUE(FlagSet(w, 2));
    EXPECT_FALSE(FlagSet(w, 3));
    EXPECT_EQ(ModelValue(w, 104)->GetRawText(), "1m");
    std::string text;
    EXPECT_TRUE(w.WriteElementText(text, nullptr, false, true));
    // Source name, model name, then the state. The blanks at both ends are part of the expected
    // text.
    EXPECT_EQ(text, " Vc WMOD on ");
}

// ---- dependent sources ------------------------------------------------------------------------

TEST_F(ElementDialogs, CurrentControlledSourcesOfferAmmetersThenSources) {
    // Placed before the ammeter, so finding the ammeter first in the list shows the dialog's own
    // ordering and not the order of placement.
    circuit.Place<CVSourceBehavior>("Vin", kClassVSource, {"a", "0"});
    circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "b"});
    // Both kinds use one behavior class and one dialog, told apart by the template id. In the
    // second pass H1 is still in the circuit and the list must still have two entries, so
    // dependent sources are not offered.
    for (ModelClass code : {kClassCCVS, kClassCCCS}) {
        CPart* part = circuit.Place<CCurrentControlledSource>(code == kClassCCVS ? "H1" : "F1",
                                                              code, {"o", "0"});
        auto& h = BehaviorOf<CCurrentControlledSource>(part);
        // The first pass leaves the document modified, which would make the later check pass
        // without the second dialog doing anything.
        circuit.doc.SetModifiedFlag(false);
        ScopedDialogHandler<CCurrentControlledDlg> handler([code](CCurrentControlledDlg& d) {
            EXPECT_EQ(d.templateId, code == kClassCCVS ? 579 : 580);
            EXPECT_EQ(d.choices.size(), 2u);
            // EXPECT_EQ does not stop on failure, and gtest's ASSERT macros cannot be used in a
            // lambda that returns a value, so this guards the indexing.
            if (d.choices.size() == 2u) {
                // The ammeter goes on the deck as a zero-volt source.
                EXPECT_EQ(ToUpper(d.choices[0]), "VAM1");
                EXPECT_EQ(ToUpper(d.choices[1]), "VIN");
            }
            // Typed in lower case on purpose: the name is stored as typed and not replaced by the
            // part's spelling "Vin".
            d.controllingName = "vin";
            d.gain = "2.5";
            return DialogResult::Ok;
        });
        h.EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(h.GetParam(1)->GetRawText(), "vin");
        EXPECT_EQ(h.m_controllingName, "vin");
        EXPECT_TRUE(circuit.doc.IsModified());
        const Written w = Write(h);
        EXPECT_TRUE(w.ok);
        // Only the gain is looked for; the rest of the element text is left open, and is printed
        // if the search fails.
        EXPECT_NE(w.text.find("2.5"), std::string::npos) << w.text;
    }
}

TEST_F(ElementDialogs, VoltageControlledSourceSwitchesToTheTypedNodes) {
    circuit.Place<CVSourceBehavior>("Vin", kClassVSource, {"p", "0"});
    CPart* part = circuit.Place<CVoltageControlledSource>("E1", kClassVCVS, {"o", "0", "p", "q"});
    auto& e = BehaviorOf<CVoltageControlledSource>(part);
    // The source starts out controlled by a device. The text and its specified flag are set
    // separately, and the dialog is then expected to open on the device-name form.
    e.GetParam(1)->SetText("Vin");
    e.GetParam(1)->SetSpecified(true);
    circuit.doc.UpdateWires(false, false, false);
    ScopedDialogHandler<CVoltageControlledDlg> handler([](CVoltageControlledDlg& d) {
        EXPECT_EQ(d.templateId, 582);
        EXPECT_EQ(d.controlForm, CVoltageControlledDlg::kDeviceName);
        EXPECT_EQ(d.controllingPart, "Vin");
        // The source itself is not offered.
        for (const std::string& name : d.deviceChoices) EXPECT_NE(ToUpper(name), "E1");
        // Changing the form alone must make OK forget the device: its name is emptied in parameter
        // 1 and in m_controllingPart, though the handler never clears controllingPart.
        d.controlForm = CVoltageControlledDlg::kControllingVoltage;
        d.positiveNode = "n1";
        d.referenceNode = "n2";
        d.gain = "10";
        return DialogResult::Ok;
    });
    e.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_TRUE(e.GetParam(1)->GetRawText().empty());
    EXPECT_TRUE(e.m_controllingPart.empty());
    const Written w = Write(e);
    EXPECT_TRUE(w.ok);
    // The typed nodes take the place of the nets "p" and "q" that the control pins were placed on,
    // followed by the gain.
    EXPECT_EQ(w.text, "n1 n2 10");
}

TEST_F(ElementDialogs, NonLinearSourceTakesItsEquationAndWarnsOfMeters) {
    // Gives the circuit a meter named VM1, which is what makes v(VM1) in an equation a meter
    // reference rather than a node voltage.
    circuit.Place<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"a", "0"});
    CPart* part = circuit.Place<CASRCBehavior>("B1", kClassASRC, {"o", "0"});
    auto& b = BehaviorOf<CASRCBehavior>(part);
    struct Case {
        bool ok;
        const char* equation;
        std::vector<std::string> texts;
    };
    // The rows run in order on the same source. A meter name followed by Cancel gives no warning,
    // a plain node on OK gives none, and two references to the meter, one in lower case, give
    // exactly one.
    const Case cases[] = {
        {false, "v=v(VM1)", {}},
        {true, "v=2*v(a)", {}},
        {true,
         "v=v(VM1)+v(vm1)",
         {"WARNING: Arbitrary Source (B) - The use of v(meter name) in the source \nequation "
          "instead of v(node numbers) can cause simulation problems.\nTry using the associated "
          "node numbers instead."}},
    };
    for (const Case& c : cases) {
        // Drops the messages of the previous row, since the whole list is compared below.
        ui.Clear();
        // Taken anew in each round because an OK row changes the equation for the rows after it.
        const std::string before = b.m_equation;
        ScopedDialogHandler<CASRCDlg> handler([&c](CASRCDlg& d) {
            EXPECT_TRUE(d.modelTitle.empty());
            d.equation = c.equation;
            return c.ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        b.EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(b.m_equation, c.ok ? std::string(c.equation) : before);
        EXPECT_EQ(ui.Texts(), c.texts) << c.equation;
    }
}

// ---- code models and lossy lines ------------------------------------------------------------

// A code model with a real gain and a table.
CPrimitiveModel* TableModel(CCktDoc& doc) {
    // Passed to the model below, whose reference then keeps the type alive.
    auto* type = new CPrimitiveModelType;
    type->m_identifiers = {"pwl_table"};
    const struct {
        const char* name;
        uint32_t type;
    } defs[] = {{"gain", 4}, {"x_y", 8}};
    // The type bits pair with the values added further down: 4 goes with the real value "gain" and
    // 8 with the array "x_y".
    for (const auto& def : defs) {
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = def.name;
        defn->m_flags = CParmDefn::kSettable | def.type;
        type->AddDefn(std::move(defn));
    }
    auto* model = new CPrimitiveModel;
    model->SetModelType(type);
    model->SetName("TAB");
    model->AddRef();
    // The values are added by hand and must follow the order of the definitions, so that index 0
    // is "gain" and index 1 is "x_y" both in the dialog's list and in GetValue.
    model->AddValue(std::make_unique<CValue>(kValueReal, 0));
    model->AddValue(std::make_unique<CValue>(kValueArray, 0));
    int slot = 0;
    // AddElement reports the slot it used, and the model has to be told that slot as its index.
    doc.GetProcessModels().AddElement(model, slot);
    model->SetIndex(slot);
    return model;
}

TEST_F(ElementDialogs, CodeModelDialogEditsTablesAndInstanceTolerances) {
    CPrimitiveModel* model = TableModel(circuit.doc);
    // The cast is unchecked and relies on this class code creating a CXRezerBehavior.
    auto* behavior = static_cast<CXRezerBehavior*>(CreateBehavior(kClassXRezer, ""));
    behavior->SetProcessModel(model);
    CPart* part = circuit.Place("A1", behavior, {}, {});
    // EditTable opens this dialog from within the code model dialog. One handler outside the loop
    // serves both rounds.
    ScopedDialogHandler<CEditTextFieldDlg> table([](CEditTextFieldDlg& d) {
        d.text = "0 0\r\n1 5";
        return DialogResult::Ok;
    });
    // Cancel goes first, while the model is still empty. After an OK the values would already be
    // there and a Cancel that stored them would go unnoticed.
    for (bool ok : {false, true}) {
        ScopedDialogHandler<CXRezerModelDlg> handler([ok](CXRezerModelDlg& d) {
            EXPECT_EQ(d.list.lines.size(), 2u);
            d.list.Select(1);
            // The table row swaps the value editors for the table buttons, and its unspecified
            // value reads "x". Selecting row 0 below swaps the buttons back.
            EXPECT_TRUE(d.list.tableButtonsShown);
            EXPECT_FALSE(d.list.valueEditorsShown);
            EXPECT_EQ(d.list.actualValue, "x");
            d.list.EditTable();
            // The list line is the name, two tabs and the whole table text, line break included.
            EXPECT_EQ(d.list.lines[1], "x_y\t\t0 0\r\n1 5");
            d.list.Select(0);
            EXPECT_FALSE(d.list.tableButtonsShown);
            d.list.OnValueEdited("3");
            d.list.tolerance = "5%";
            d.list.distribution = "Gaussian";
            // Called after the value, tolerance and distribution are typed, so that the row is
            // stored with all three.
            d.list.Commit();
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        behavior->EditProperties(&circuit.doc, part, nullptr);
        const CValue* gain = model->GetValue(0);
        const CValue* xy = model->GetValue(1);
        EXPECT_EQ(gain->IsSpecified(), ok);
        EXPECT_EQ(gain->GetDevValue(), ok ? "5%" : "");
        EXPECT_EQ(gain->GetDevDistribution(), ok ? "Gaussian" : "");
        EXPECT_EQ(xy->IsSpecified(), ok);
        EXPECT_EQ(xy->GetRawText(), ok ? "0 0\r\n1 5" : "");
    }
}

TEST_F(ElementDialogs, LossyLineOpensTheCodeModelDialogWithItsCaption) {
    CPrimitiveModel* model = AddModel(circuit.doc, "LTRA", "LT1", kClassLossyLine);
    CPart* part = circuit.Place<CLossyTlineBehavior>("O1", kClassLossyLine, {"a", "0", "b", "0"});
    auto& line = BehaviorOf<CLossyTlineBehavior>(part);
    line.SetProcessModel(model);
    // Lossy lines share the dialog class of the code models; the caption is what tells the user
    // which one is open.
    ScopedDialogHandler<CXRezerModelDlg> handler([](CXRezerModelDlg& d) {
        EXPECT_EQ(d.caption, "Lossy Transmission Line Properties");
        EXPECT_EQ(d.list.modelTitle, "LT1");
        EXPECT_FALSE(d.list.lines.empty());
        // The part's name is edited through the list, and OK carries it to the placed part.
        d.list.partTitle = "O5";
        return DialogResult::Ok;
    });
    line.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(part->GetInstanceName(), "O5");
}

// ---- macro-models -------------------------------------------------------------------------------

COpampBehavior* SharedOpamp(CCktDoc& doc) {
    auto* amp = new COpampBehavior;
    amp->m_subcktName = "amp";
    amp->m_modelName = "amp";
    amp->SetDocument(&doc);
    // As with a process model, the slot given by the document's list is stored as the behavior's
    // index.
    int slot = 0;
    doc.GetBehaviors().AddElement(amp, slot);
    amp->SetIndex(slot);
    amp->AddRef();
    // The device info and parameters are set up before parameter 3 is given its text.
    amp->InitDevInfo(28);
    amp->InitParams();
    // The dialog test finds this parameter's row by searching for the value "100".
    amp->SetParamText(3, "100");
    return amp;
}

TEST_F(ElementDialogs, MacroModelDialogEditsAWorkingCopy) {
    COpampBehavior* amp = SharedOpamp(circuit.doc);
    struct Case {
        bool ok;
        const char* expected;
        const char* expectedName;
    };
    // Both rounds edit the same op-amp. Cancel runs first and must leave "100" in place, or the
    // second round would not find its row.
    for (const Case& c : {Case{false, "100", "amp"}, Case{true, "80", "amp2"}}) {
        // Each round adds one message, and the list is compared as a whole, so the previous
        // round's must go.
        ui.Clear();
        ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
            d.name = "amp2";
            return DialogResult::Ok;
        });
        // The handler receives the dialog's data rather than the dialog. It builds the dialog
        // around that data, and OnInitDialog fills the list before anything is selected.
        ScopedDialogHandler<CParamMacroPropData> handler([&c](CParamMacroPropData& data) {
            CParamMacroModelDlg dlg(data);
            dlg.OnInitDialog();
            EXPECT_EQ(dlg.list.modelTitle, "amp");
            EXPECT_FALSE(dlg.list.lines.empty());
            // Stays -1 if no line contains "100"; if several did, the last one would be taken.
            int row = -1;
            for (size_t k = 0; k < dlg.list.lines.size(); ++k)
                if (dlg.list.lines[k].find("100") != std::string::npos) row = static_cast<int>(k);
            EXPECT_GE(row, 0);
            dlg.list.Select(row);
            dlg.list.OnValueEdited("80");
            dlg.list.AcceptValue();
            EXPECT_FALSE(dlg.OnMakeModelUnique());
            dlg.OnRenameModel();
            dlg.list.partTitle = "X7";
            // Called in both rounds, so the dialog has written its edits to the data even when the
            // answer is Cancel. Only the returned answer decides whether the op-amp takes them.
            dlg.OnOk();
            return c.ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        amp->EditProperties(&circuit.doc, nullptr, nullptr);
        EXPECT_EQ(amp->GetParamText(3), c.expected);
        EXPECT_EQ(amp->m_modelName, c.expectedName);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This model is already unique."});
    }
}

// ---- parameterized subcircuits ----------------------------------------------------------------

TEST_F(ElementDialogs, SubcircuitDialogChangesNothingOnCancel) {
    // The single parameter "rval" starts at "1k" and is used in the subcircuit text as {rval}.
    CParamSubBehavior* sub =
        MakeParamSub("div", ".subckt div a\r\nr1 a 0 {rval}\r\n.ends\r\n", {{"rval", "1k"}});
    sub->SetDocument(&circuit.doc);
    sub->AddToList(circuit.doc.GetBehaviors());
    sub->AddRef();
    CPart* part = circuit.Place("XA", sub, {"n1"}, {"a"});
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        d.name = "div2";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditTextFieldDlg> view([](CEditTextFieldDlg& d) {
        // Holds in the second round only because the cancelled first round left the text alone:
        // "{rval}" does not occur in the edited "{2*rval}".
        EXPECT_NE(d.text.find("{rval}"), std::string::npos);
        d.text = ".subckt div a\r\nr1 a 0 {2*rval}\r\n.ends\r\n";
        return DialogResult::Ok;
    });
    // Cancel comes first so that the original value, names and text are still there to be compared
    // with.
    for (bool ok : {false, true}) {
        ScopedDialogHandler<CParamSubModelDlg> handler([ok](CParamSubModelDlg& data) {
            CParamSubcktModelDlg dlg(data);
            dlg.OnInitDialog();
            EXPECT_EQ(dlg.list.lines.size(), 1u);
            EXPECT_EQ(dlg.list.paramName, "rval");
            dlg.list.OnValueEdited("5k");
            dlg.list.Commit();
            dlg.OnRenameModel();
            EXPECT_EQ(dlg.list.modelTitle, "div2");
            dlg.OnViewSubcircuit();
            // Runs for both answers. With Cancel the value, the rename and the edited text must
            // all be dropped together.
            dlg.OnOk();
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        sub->EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(sub->GetParam(0)->GetRawText(), ok ? "5k" : "1k");
        EXPECT_EQ(sub->m_modelName, ok ? "div2" : "div");
        EXPECT_EQ(sub->m_subcktName, ok ? "div2" : "div");
        // The search result is compared with the answer: the new expression is present after OK
        // and absent after Cancel.
        EXPECT_EQ(sub->GetModelType()->m_modelText.find("{2*rval}") != std::string::npos, ok);
    }
}

// ---- resistors with models
// ------------------------------------------------------------------------

TEST_F(ElementDialogs, ResistorTemperatureDialogKeepsItsModel) {
    CPart* part = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    auto& r = BehaviorOf<CResistorBehavior>(part);
    // Set before opening, and the temperature dialog follows. The next test leaves this member
    // alone and gets the simulation model dialog.
    r.m_detailedModel = 1;
    r.SetParamText(1, "1k");
    CPrimitiveModel* model = AddModel(circuit.doc, "R", "RTEMP", kClassResistor);
    r.SetProcessModel(model);
    // The handler expects "1k" on each opening, which holds in the second round only if the
    // cancelled "2k" was dropped.
    for (bool ok : {false, true}) {
        ScopedDialogHandler<CResistorModelDlg> handler([ok](CResistorModelDlg& d) {
            EXPECT_EQ(d.partTitle, "R1");
            EXPECT_EQ(d.resistanceText, "1k");
            EXPECT_EQ(d.model.modelTitle, "RTEMP");
            d.resistanceText = "2k";
            // The four texts part ways on OK: resistance and temperature go to the resistor's
            // parameters 1 and 8, the two coefficients to the model's values 101 and 102.
            d.temperatureText = "50";
            d.tc1Text = "1m";
            d.tc2Text = "2u";
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        r.EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(r.GetParamText(1), ok ? "2k" : "1k");
        // The dialog must edit the existing model and not replace it. The checks on the model
        // object make sense only if it is still the resistor's own.
        ASSERT_EQ(r.GetProcessModel(), model);
        EXPECT_EQ(model->FindValueById(101)->IsSpecified(), ok);
    }
    EXPECT_EQ(r.GetParamText(8), "50");
    EXPECT_EQ(model->FindValueById(101)->GetRawText(), "1m");
    EXPECT_EQ(model->FindValueById(102)->GetRawText(), "2u");
}

TEST_F(ElementDialogs, ResistorWithACoefficientOpensTheSimulationModelDialog) {
    CPart* part = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    auto& r = BehaviorOf<CResistorBehavior>(part);
    CPrimitiveModel* model = AddModel(circuit.doc, "R", "RTC", kClassResistor);
    r.SetProcessModel(model);
    // Value 101 is the coefficient that the temperature dialog calls tc1.
    model->FindValueById(101)->ParseCString("1m");
    // The handler cancels, so nothing else would change; this flag is the only sign that the
    // dialog was opened.
    bool opened = false;
    ScopedDialogHandler<CSimModelPropDlg> handler([&opened](CSimModelPropDlg&) {
        opened = true;
        return DialogResult::Cancel;
    });
    r.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_TRUE(opened);
}

}  // namespace
