// The Qt forms of the switch, dependent-source, code-model, macro-model and
// subcircuit dialogs on placed parts, filled as a user would fill them, and
// a circuit edited through them, saved, read back and run by the engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "FormScreenshot.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/Engine_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/ParamSub_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/XRezerBehavior.h"
#include "document/CircuitFile.h"
#include "editor/EditTextFieldDlg.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/modeldialogs_support.h"
#include "modeldialogs/ui/CodeModelDialogs.h"
#include "modeldialogs/ui/ControlledSourceDialogs.h"
#include "modeldialogs/ui/ElementDialogs.h"
#include "modeldialogs/ui/ParamListPanel.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/ToleranceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// The type is part of the lookup, so a control with the right name but another class counts as
// missing. A miss is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value; the null pointer still goes back to the caller.
template <class T>
T* Child(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Must be called before the call that opens the dialog. The dialog's exec blocks the test, and the
// zero-length timer fires inside the event loop that exec starts, so the steps run while the form
// is open. It can be nested: steps may call it again just before a click that opens a second
// dialog.
template <class D>
void WhenShown(std::function<void(D&)> steps) {
    // The steps are captured by copy, since this function has returned by the time the timer
    // fires.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // ASSERT leaves only this lambda, not the test; it keeps the steps from running on a
        // dialog of another type.
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// sendEvent delivers straight to the widget and returns after it has handled the event, so the
// effect of a key can be checked on the next line. A line edit inserts the event's text, which is
// why typed characters can go with key code 0, while Return needs its code and no text.
void Key(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// With the old text selected, the first character replaces it and the others append: "10" over "7"
// gives "1", then "10". Real key events make the edit report a user's change (textEdited), which
// setText would not. An empty text sends no key and leaves the edit as it was.
void TypeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) Key(edit, 0, QString(QLatin1Char(*c)));
}

// click() runs the connected slots before it returns, so the form has already taken or refused its
// input when the next line runs. It relies on the dialog having a button box with an Ok button.
void PressOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void PressCancel(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// A parameter that is missing, unspecified or false gives the same answer, so a false result does
// not tell these three apart.
bool FlagSet(const CPrimitiveBehavior& b, int32_t id) {
    const CValue* v = b.FindSettableParam(id);
    return v != nullptr && v->IsSpecified() && v->IsTrue();
}

// Registers the forms for one test and takes registrations back afterwards. The tests then call
// EditProperties on a behaviour, as the program would, and drive the Qt form that comes up.
class ElementDialogForms : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        RegisterModelDialogs();
    }
    void TearDown() override {
        // The registrations are keyed by the data class, such as CToleranceDlg, and not by the Qt
        // form that shows it, such as ToleranceDialog. They are undone before the base class tears
        // down.
        DialogRegistry::Unregister<CToleranceDlg>();
        DialogRegistry::Unregister<CSwitchDlg>();
        DialogRegistry::Unregister<CCSwitchDlg>();
        DialogRegistry::Unregister<CXRezerModelDlg>();
        DialogRegistry::Unregister<CParamMacroPropData>();
        DialogRegistry::Unregister<CParamSubModelDlg>();
        DialogRegistry::Unregister<CCurrentControlledDlg>();
        DialogRegistry::Unregister<CVoltageControlledDlg>();
        DialogRegistry::Unregister<CASRCDlg>();
        DialogRegistry::Unregister<CResistorModelDlg>();
        DialogRegistry::Unregister<ModelNamePrompt>();
        BuiltInTypesTest::TearDown();
    }

public:
    // Qt needs the application object before the first widget. Declared first, it is built before
    // the other members and destroyed after them.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    DeviceCircuit circuit;
};

// ---- switches ----------------------------------------------------------------------------------

struct SwitchFormCase {
    const char* name;
    // Runs inside the form's modal loop and has to end by closing the form, or EditProperties
    // would not return.
    std::function<void(SwitchDialog&)> steps;
    // Runs after the form has closed, on the same switch and model for every case.
    std::function<void(CSwitchBehavior&, CPrimitiveModel&)> check;
};

// The cases share one switch and build on each other, so their order matters. The first leaves
// node control, flag 2 and an on resistance of 2; the second cancels and expects these to hold;
// the third opens on the nodes choice and expects the 2 to be there still.
TEST_F(ElementDialogForms, SwitchFormOnAPlacedSwitch) {
    circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "0"});
    CPart* part = circuit.Place<CSwitchBehavior>("S1", kClassSwitch, {"o", "0"});
    auto& s = BehaviorOf<CSwitchBehavior>(part);
    CPrimitiveModel* model = AddModel(circuit.doc, "S", "SMOD", kClassSwitch);
    s.SetProcessModel(model);
    // The named controlling part is what makes the form open with "across part" chosen, as the
    // first case checks.
    s.m_controllingPart = "Vc";
    const SwitchFormCase cases[] = {
        {"nodes, Off, on resistance, OK",
         [](SwitchDialog& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "Switch Properties");
             EXPECT_TRUE(dialog.AcrossPart()->isChecked());
             EXPECT_TRUE(dialog.PartCombo()->isEnabled());
             EXPECT_FALSE(dialog.PositiveCombo()->isEnabled());
             // S1 is in the circuit too, yet the list has one entry: the switch is not offered as
             // its own control.
             EXPECT_EQ(dialog.PartCombo()->count(), 1);
             dialog.AcrossNodes()->click();
             EXPECT_FALSE(dialog.PartCombo()->isEnabled());
             EXPECT_TRUE(dialog.PositiveCombo()->isEnabled());
             // No placed part has a node n5. A combo box that cannot be edited would ignore a text
             // outside its list, so this also shows that node names may be typed freely.
             dialog.PositiveCombo()->setCurrentText(QStringLiteral("n5"));
             dialog.ReferenceCombo()->setCurrentText(QStringLiteral("0"));
             Child<QRadioButton>(&dialog, "2470")->click();
             TypeInto(Child<QLineEdit>(&dialog, "2075"), "2");
             Screenshot(dialog, "switch-dialog");
             PressOk(dialog);
         },
         [](CSwitchBehavior& b, CPrimitiveModel& m) {
             // The two kinds of control exclude each other: choosing nodes clears the controlling
             // part's name.
             EXPECT_TRUE(b.m_controllingPart.empty());
             EXPECT_EQ(b.GetParamText(5), "n5");
             EXPECT_TRUE(FlagSet(b, 2));
             EXPECT_FALSE(FlagSet(b, 1));
             // The on resistance belongs to the process model, while the Off flag and the nodes
             // belong to the switch itself.
             EXPECT_EQ(m.FindValueById(102)->GetRawText(), "2");
         }},
        {"typing, Make Model Unique refused, Cancel",
         [this](SwitchDialog& dialog) {
             TypeInto(Child<QLineEdit>(&dialog, "2051"), "7");
             Child<QRadioButton>(&dialog, "2467")->click();
             // S1 is the only user of SMOD, so there is nothing to split off. The form answers
             // with a message and stays open, which is why the steps still have to press Cancel.
             Child<QPushButton>(&dialog, "2409")->click();
             EXPECT_EQ(ui.Texts().back(), "This model is already unique.");
             PressCancel(dialog);
         },
         [](CSwitchBehavior& b, CPrimitiveModel& m) {
             EXPECT_FALSE(m.FindValueById(104)->IsSpecified());
             // The click on 2467 was dropped with the Cancel; the flag is the one the first case
             // stored.
             EXPECT_TRUE(FlagSet(b, 2));
         }},
        {"tolerance of the on resistance",
         [](SwitchDialog& dialog) {
             EXPECT_TRUE(dialog.AcrossNodes()->isChecked());
             // Queued before the click on 504, because that click runs the tolerance dialog's own
             // loop and comes back only when it has closed.
             WhenShown<ToleranceDialog>([](ToleranceDialog& tolerance) {
                 TypeInto(Child<QLineEdit>(&tolerance, "2946"), "10");
                 PressOk(tolerance);
             });
             Child<QPushButton>(&dialog, "504")->click();
             PressOk(dialog);
         },
         [](CSwitchBehavior&, CPrimitiveModel& m) {
             EXPECT_EQ(m.FindValueById(102)->GetRawText(), "2");
             // The tolerance is kept beside the value, not worked into it. The typed "10" comes
             // back with a percent sign because of the unit chosen in the tolerance dialog.
             EXPECT_EQ(m.FindValueById(102)->GetDevValue(), "10%");
         }},
    };
    for (const SwitchFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // EditProperties blocks until the form closes, so the steps are queued first and the
        // results are checked after it returns.
        WhenShown<SwitchDialog>(c.steps);
        s.EditProperties(&circuit.doc, part, nullptr);
        c.check(s, *model);
    }
}

TEST_F(ElementDialogForms, CurrentSwitchFormChoosesItsSource) {
    circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "0"});
    CPart* part = circuit.Place<CCSwitchBehavior>("W1", kClassCSwitch, {"o", "0"});
    auto& w = BehaviorOf<CCSwitchBehavior>(part);
    w.SetProcessModel(AddModel(circuit.doc, "CSwitch", "WMOD", kClassCSwitch));
    WhenShown<CSwitchDialog>([](CSwitchDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Current Controlled Switch Properties");
        // Vc is the one voltage source in the circuit and W1 itself is not listed. Index 0 below
        // depends on this count, hence ASSERT.
        ASSERT_EQ(dialog.SourceCombo()->count(), 1);
        dialog.SourceCombo()->setCurrentIndex(0);
        // Control names do not carry over between forms: here 2467 sets flag 2, while on the
        // voltage-controlled switch's form it is 2470 that does.
        Child<QRadioButton>(&dialog, "2467")->click();
        TypeInto(Child<QLineEdit>(&dialog, "2097"), "1m");
        Screenshot(dialog, "current-switch-dialog");
        PressOk(dialog);
    });
    w.EditProperties(&circuit.doc, part, nullptr);
    // Compared in capitals, so the test does not depend on the case in which the form stores the
    // source's name.
    EXPECT_EQ(ToUpper(w.GetParamText(1)), "VC");
    EXPECT_TRUE(FlagSet(w, 2));
    // The raw text keeps what was typed, "1m", and not a converted number.
    EXPECT_EQ(w.GetProcessModel()->FindValueById(104)->GetRawText(), "1m");
}

// ---- dependent sources ------------------------------------------------------------------------

TEST_F(ElementDialogForms, DependentSourceForms) {
    circuit.Place<CVSourceBehavior>("Vin", kClassVSource, {"p", "0"});
    // E1 is placed with four nodes, two for the output and two for the control. H1 senses a
    // current through a named source, so it has output nodes only.
    CPart* e1 = circuit.Place<CVoltageControlledSource>("E1", kClassVCVS, {"o", "0", "p", "0"});
    CPart* h1 = circuit.Place<CCurrentControlledSource>("H1", kClassCCVS, {"h", "0"});
    CPart* b1 = circuit.Place<CASRCBehavior>("B1", kClassASRC, {"b", "0"});
    auto& e = BehaviorOf<CVoltageControlledSource>(e1);
    // With parameter 1 specified and naming Vin, the form opens on the device choice, and the test
    // can then switch it over to nodes.
    e.GetParam(1)->SetText("Vin");
    e.GetParam(1)->SetSpecified(true);

    WhenShown<VoltageControlledDialog>([](VoltageControlledDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Voltage Controlled Voltage Source Properties");
        EXPECT_TRUE(dialog.DeviceRadio()->isChecked());
        EXPECT_FALSE(dialog.PositiveCombo()->isEnabled());
        dialog.VoltageRadio()->click();
        EXPECT_FALSE(dialog.DeviceCombo()->isEnabled());
        dialog.PositiveCombo()->setCurrentText(QStringLiteral("p"));
        dialog.ReferenceCombo()->setCurrentText(QStringLiteral("0"));
        TypeInto(Child<QLineEdit>(&dialog, "gain"), "3");
        Screenshot(dialog, "vcvs-dialog");
        PressOk(dialog);
    });
    e.EditProperties(&circuit.doc, e1, nullptr);
    EXPECT_TRUE(e.m_controllingPart.empty());
    // The written text is the two controlling nodes followed by the gain. Nothing of Vin remains,
    // which shows that the change to nodes replaced the device and did not add to it.
    EXPECT_EQ(Write(e).text, "p 0 3");

    auto& h = BehaviorOf<CCurrentControlledSource>(h1);
    WhenShown<CurrentControlledDialog>([](CurrentControlledDialog& dialog) {
        auto* control = Child<QComboBox>(&dialog, "control");
        // Only Vin can carry the controlling current here: E1, H1 and B1 are in the circuit but
        // not in the list.
        ASSERT_EQ(control->count(), 1);
        control->setCurrentIndex(0);
        TypeInto(Child<QLineEdit>(&dialog, "gain"), "0.5");
        Screenshot(dialog, "ccvs-dialog");
        PressOk(dialog);
    });
    h.EditProperties(&circuit.doc, h1, nullptr);
    EXPECT_EQ(ToUpper(h.m_controllingName), "VIN");
    EXPECT_NE(Write(h).text.find("0.5"), std::string::npos);

    auto& b = BehaviorOf<CASRCBehavior>(b1);
    // Cancel comes first, while the equation is still empty. In the other order the stored
    // equation would survive the Cancel and the "" expected for it would fail.
    for (bool ok : {false, true}) {
        WhenShown<ASRCDialog>([ok](ASRCDialog& dialog) {
            Child<QPlainTextEdit>(&dialog, "equation")->setPlainText(QStringLiteral("v=2*v(p)"));
            if (ok) Screenshot(dialog, "asrc-dialog");
            ok ? PressOk(dialog) : PressCancel(dialog);
        });
        b.EditProperties(&circuit.doc, b1, nullptr);
        EXPECT_EQ(b.m_equation, ok ? "v=2*v(p)" : "");
    }
}

// ---- code models, macro-models, subcircuits --------------------------------------------------

CPrimitiveModel* TableModel(CCktDoc& doc) {
    // Builds a model type by hand with two settable parameters, a number "gain" and an array
    // "x_y", so the form has one row of each kind to show.
    auto* type = new CPrimitiveModelType;
    type->m_identifiers = {"pwl_table"};
    for (const auto& [name, kind] : {std::pair{"gain", 4u}, std::pair{"x_y", 8u}}) {
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = name;
        defn->m_flags = CParmDefn::kSettable | kind;
        // The type takes over the definition; defn is empty after the move.
        type->AddDefn(std::move(defn));
    }
    auto* model = new CPrimitiveModel;
    model->SetModelType(type);
    model->SetName("TAB");
    model->AddRef();
    // Values are matched to definitions by position, so they are added in the same order: the real
    // value at 0 for "gain", the array at 1 for "x_y".
    model->AddValue(std::make_unique<CValue>(kValueReal, 0));
    model->AddValue(std::make_unique<CValue>(kValueArray, 0));
    int slot = 0;
    doc.GetProcessModels().AddElement(model, slot);
    // AddElement reports the position it used through slot, and the model is told that position so
    // that the two agree.
    model->SetIndex(slot);
    return model;
}

TEST_F(ElementDialogForms, ListFormsOfCodeModelsMacroModelsAndSubcircuits) {
    // A code model with a table.
    CPrimitiveModel* model = TableModel(circuit.doc);
    // The cast is not checked at run time; it rests on kClassXRezer creating a CXRezerBehavior.
    auto* code = static_cast<CXRezerBehavior*>(CreateBehavior(kClassXRezer, ""));
    code->SetProcessModel(model);
    CPart* a1 = circuit.Place("A1", code, {}, {});
    ScopedDialogHandler<CEditTextFieldDlg> table([](CEditTextFieldDlg& d) {
        // Stands in for the user in the table's text editor: it sets the text and accepts. The
        // handler has to exist before the table button is clicked.
        d.text = "0 0 1 5";
        return DialogResult::Ok;
    });
    WhenShown<XRezerModelDialog>([](XRezerModelDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Model properties");
        QListWidget* list = dialog.Panel()->List();
        // Row 1 is the array, which is edited through a button in place of the line edit. Going
        // back to row 0 below must swap the two again.
        list->setCurrentRow(1);
        auto* editTable = Child<QPushButton>(&dialog, "2814");
        EXPECT_TRUE(editTable->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Panel()->ValueEdit()->isVisibleTo(&dialog));
        editTable->click();
        list->setCurrentRow(0);
        EXPECT_FALSE(editTable->isVisibleTo(&dialog));
        TypeInto(dialog.Panel()->ValueEdit(), "3");
        TypeInto(Child<QLineEdit>(&dialog, "2795"), "5%");
        Screenshot(dialog, "xrezer-model-dialog");
        PressOk(dialog);
    });
    code->EditProperties(&circuit.doc, a1, nullptr);
    EXPECT_EQ(model->GetValue(0)->GetRawText(), "3");
    EXPECT_EQ(model->GetValue(0)->GetDevValue(), "5%");
    // The table went in while row 1 was selected and kept its place although row 0 was edited
    // after it.
    EXPECT_EQ(model->GetValue(1)->GetRawText(), "0 0 1 5");

    // A macro-model: its form edits a working copy.
    auto* amp = new COpampBehavior;
    amp->m_subcktName = amp->m_modelName = "amp";
    amp->SetDocument(&circuit.doc);
    int slot = 0;
    circuit.doc.GetBehaviors().AddElement(amp, slot);
    amp->SetIndex(slot);
    amp->AddRef();
    amp->InitDevInfo(28);
    amp->InitParams();
    amp->SetParamText(3, "100");
    // Cancel runs first and must leave 100, which the second pass then searches for in the list
    // before changing it to 80.
    for (bool ok : {false, true}) {
        WhenShown<ParamMacroModelDialog>([ok](ParamMacroModelDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Parameterized Macro-model Properties");
            QListWidget* list = dialog.Panel()->List();
            // Finds the row by the value it shows, not by a fixed position. If several rows ended
            // in 100 the last would be chosen.
            for (int k = 0; k < list->count(); ++k)
                if (list->item(k)->text().endsWith(QStringLiteral("100"))) list->setCurrentRow(k);
            TypeInto(dialog.Panel()->ValueEdit(), "80");
            // Enter passes the typed value to the form's list before the form is closed, so the
            // Cancel pass also shows that an entered value is dropped, not just one still being
            // typed.
            Key(dialog.Panel()->ValueEdit(), Qt::Key_Return);
            if (ok) Screenshot(dialog, "macro-model-dialog");
            ok ? PressOk(dialog) : PressCancel(dialog);
        });
        // The macro-model is edited without a placed part, so the part argument is null.
        amp->EditProperties(&circuit.doc, nullptr, nullptr);
        EXPECT_EQ(amp->GetParamText(3), ok ? "80" : "100");
    }

    // A parameterized subcircuit: Cancel leaves it as it was.
    CParamSubBehavior* sub =
        MakeParamSub("div", ".subckt div a\r\nr1 a 0 {rval}\r\n.ends\r\n", {{"rval", "1k"}});
    sub->SetDocument(&circuit.doc);
    sub->AddToList(circuit.doc.GetBehaviors());
    sub->AddRef();
    CPart* xa = circuit.Place("XA", sub, {"n1"}, {"a"});
    ScopedDialogHandler<CEditTextFieldDlg> view([](CEditTextFieldDlg& d) {
        // Takes over from the handler above, which is still alive, and returns a changed netlist
        // for the click on 2831.
        d.text = ".subckt div a\r\nr1 a 0 {rval*2}\r\n.ends\r\n";
        return DialogResult::Ok;
    });
    for (bool ok : {false, true}) {
        WhenShown<ParamSubcktModelDialog>([ok](ParamSubcktModelDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Model properties");
            EXPECT_EQ(Child<QLineEdit>(&dialog, "2288")->text(), "div");
            TypeInto(dialog.Panel()->ValueEdit(), "2k");
            Key(dialog.Panel()->ValueEdit(), Qt::Key_Return);
            // The new netlist is accepted in its own editor first, but the form holds it back
            // until its own OK.
            Child<QPushButton>(&dialog, "2831")->click();
            if (ok) Screenshot(dialog, "subcircuit-model-dialog");
            ok ? PressOk(dialog) : PressCancel(dialog);
        });
        sub->EditProperties(&circuit.doc, xa, nullptr);
        EXPECT_EQ(sub->GetParam(0)->GetRawText(), ok ? "2k" : "1k");
        // One comparison covers both passes: the changed line must be absent after Cancel and
        // present after OK.
        EXPECT_EQ(sub->GetModelType()->m_modelText.find("{rval*2}") != std::string::npos, ok);
    }
}

TEST_F(ElementDialogForms, ResistorTemperatureAndModelNameForms) {
    CPart* part = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    auto& r = BehaviorOf<CResistorBehavior>(part);
    // This setting brings up the form with the temperature fields. A resistor without it gets
    // PassiveDialog, which carries the same window title, so the type given to WhenShown is what
    // tells them apart.
    r.m_detailedModel = 1;
    r.SetParamText(1, "1k");
    CPrimitiveModel* model = AddModel(circuit.doc, "R", "RTEMP", kClassResistor);
    r.SetProcessModel(model);
    WhenShown<ResistorModelDialog>([](ResistorModelDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Resistor Properties");
        EXPECT_EQ(Child<QLineEdit>(&dialog, "2020")->text(), "RTEMP");
        TypeInto(Child<QLineEdit>(&dialog, "2865"), "1m");
        TypeInto(Child<QLineEdit>(&dialog, "2124"), "60");
        Screenshot(dialog, "resistor-temperature-dialog");
        PressOk(dialog);
    });
    r.EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(model->FindValueById(101)->GetRawText(), "1m");
    // One form writes to two places: the first field goes to the model's value 101, the second to
    // the resistor's own parameter 8.
    EXPECT_EQ(r.GetParamText(8), "60");

    ModelNamePrompt prompt;
    prompt.name = "U1";
    WhenShown<ModelNameDialog>([](ModelNameDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Model Name");
        TypeInto(Child<QLineEdit>(&dialog, "2200"), "COUNTER4");
        Screenshot(dialog, "model-name-dialog");
        PressOk(dialog);
    });
    // The prompt is plain data run through the registry without any part; its name is overwritten
    // when the form is accepted.
    EXPECT_EQ(RunDialog(prompt), DialogResult::Ok);
    EXPECT_EQ(prompt.name, "COUNTER4");
}

// ---- the whole road
// ---------------------------------------------------------------------------------

std::vector<uint8_t> Saved(CCktDoc& doc) {
    // Saving under fixed versions makes two saves of an unchanged circuit equal byte for byte,
    // which is what the Cancel check compares.
    FileVersionScope versions(FileVersionWritten, FileVersionWritten);
    Archive ar;
    WriteCircuitFile(ar, doc);
    return ar.Bytes();
}

std::string DeckOf(CCktDoc& doc) {
    EXPECT_TRUE(doc.UpdateWires(false, false, false));
    // The engine takes the first line of a deck as its title. Without this line the first part
    // would be lost.
    std::string deck = "controlled\r\n";
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        const std::string line = part != nullptr ? part->WriteRezerLines(0, 1, 1) : std::string();
        if (!line.empty()) deck += line + "\r\n";
    }
    for (CElementInList* element : doc.GetProcessModels()) {
        auto* model = dynamic_cast<CPrimitiveModel*>(element);
        if (model == nullptr) continue;
        // Marked here so that each model's card is written whether or not its use was noted
        // before.
        model->SetInUse(true);
        deck += model->WriteDeckModelText(false, 0);
    }
    // The order in .print fixes the column numbers for PrintedAt: v(out) is 0 and v(sw) is 1.
    return deck + ".tran 0.5u 2u\r\n.print tran v(out) v(sw)\r\n.end\r\n";
}

// The printed value of a column (0: the first after index and time) at
// that time; NaN when the time is not printed.
double PrintedAt(const std::string& output, double time, int column) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int index = 0;
        double t = 0, v = 0;
        // Headings and other text fail to read as an index and a time and are skipped. The
        // relative part of the window allows for rounding in print, the absolute part keeps it
        // open at time 0: for 2e-6 it is 2e-12 + 1e-12 = 3e-12.
        if (!(words >> index >> t) || std::abs(t - time) >= time * 1e-6 + 1e-12) continue;
        for (int k = 0; k <= column; ++k)
            if (!(words >> v)) return std::nan("");
        return v;
    }
    // NaN fails any EXPECT_NEAR, so a missing time cannot pass as a value.
    return std::nan("");
}

// Through the real forms: a voltage-controlled source takes its gain and
// the controlling nodes, a switch its controlling part and on resistance.
// Saved, read back and run by the engine; every Cancel leaves the saved
// bytes as they were.
TEST_F(ElementDialogForms, WholeRoadThroughTheElementFormsToTheEngine) {
    // Only the engine's exit status counts here; its output is thrown away.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    DeviceCircuit road;
    road.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* v1 = road.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
    // V1's 2 V serve twice: as E1's controlling voltage and as the voltage that closes S1.
    BehaviorOf<CVSourceBehavior>(v1).m_dc.Parse("2");
    BehaviorOf<CVSourceBehavior>(v1).MirrorInstanceValues();
    // The symbol shows the output pins only; the control comes from the form.
    CPart* e1 = road.Place<CVoltageControlledSource>("E1", kClassVCVS, {"out", "0"}, {"V+", "V-"});
    CPart* s1 = road.Place<CSwitchBehavior>("S1", kClassSwitch, {"out", "sw"});
    CPrimitiveModel* smod = AddModel(road.doc, "S", "SMOD", kClassSwitch);
    BehaviorOf<CSwitchBehavior>(s1).SetProcessModel(smod);
    CPart* rl = road.Place<CResistorBehavior>("RL", kClassResistor, {"sw", "0"});
    BehaviorOf<CResistorBehavior>(rl).SetParamText(1, "1k");
    // Wires are brought up to date before the first save, so that the comparison below sees only
    // what the forms did.
    road.doc.UpdateWires(false, false, false);
    const std::vector<uint8_t> before = Saved(road.doc);

    // Cancel on each form: nothing changes.
    WhenShown<VoltageControlledDialog>([](VoltageControlledDialog& dialog) {
        dialog.VoltageRadio()->click();
        TypeInto(Child<QLineEdit>(&dialog, "gain"), "9");
        PressCancel(dialog);
    });
    BehaviorOf<CVoltageControlledSource>(e1).EditProperties(&road.doc, e1, nullptr);
    WhenShown<SwitchDialog>([](SwitchDialog& dialog) {
        TypeInto(Child<QLineEdit>(&dialog, "2075"), "99");
        PressCancel(dialog);
    });
    BehaviorOf<CSwitchBehavior>(s1).EditProperties(&road.doc, s1, nullptr);
    // One comparison after both Cancels: a change left behind by either form would show in the
    // bytes.
    EXPECT_EQ(Saved(road.doc), before);

    // E1 = 3 v(in, 0).
    WhenShown<VoltageControlledDialog>([](VoltageControlledDialog& dialog) {
        dialog.VoltageRadio()->click();
        dialog.PositiveCombo()->setCurrentText(QStringLiteral("in"));
        dialog.ReferenceCombo()->setCurrentText(QStringLiteral("0"));
        TypeInto(Child<QLineEdit>(&dialog, "gain"), "3");
        PressOk(dialog);
    });
    BehaviorOf<CVoltageControlledSource>(e1).EditProperties(&road.doc, e1, nullptr);
    // S1 closed by V1's 2 V against a threshold of 1 V, with 10 ohms on.
    WhenShown<SwitchDialog>([](SwitchDialog& dialog) {
        dialog.AcrossPart()->click();
        // MatchFixedString ignores case. findText gives -1 when V1 is not offered, which the next
        // line catches before it is used as an index.
        const int v1 = dialog.PartCombo()->findText(QStringLiteral("V1"), Qt::MatchFixedString);
        ASSERT_GE(v1, 0);
        dialog.PartCombo()->setCurrentIndex(v1);
        TypeInto(Child<QLineEdit>(&dialog, "2051"), "1");
        TypeInto(Child<QLineEdit>(&dialog, "2075"), "10");
        PressOk(dialog);
    });
    BehaviorOf<CSwitchBehavior>(s1).EditProperties(&road.doc, s1, nullptr);

    const std::vector<uint8_t> bytes = Saved(road.doc);
    CCktDoc reopened;
    {
        // The file was saved under the written version, so it is read back with that as the
        // version read.
        FileVersionScope versions(FileVersionRead, FileVersionWritten);
        Archive ar(bytes);
        ASSERT_TRUE(reopened.SerializeCircuit(ar)) << ::testing::PrintToString(ui.Texts());
    }
    const std::string deck = DeckOf(reopened);
    // The deck comes from the reopened circuit, so these texts show that the forms' input survived
    // the file. S1 was given V1 as its controlling part, and its line carries V1's nodes, "in 0".
    // The double spaces are part of the match; case is not.
    for (const char* text : {"E1 out  0 in 0 3", "S1 out  sw  in 0 SMOD", "ron = 10", "vt = 1"})
        EXPECT_NE(ToLower(deck).find(ToLower(text)), std::string::npos) << text << "\n" << deck;
    const BatchRun run = RunEngineBatch(deck, "element-dialogs");
    ASSERT_TRUE(run.exitedCleanly) << deck << run.output;
    // 3 x 2 V at the output; the closed switch's 10 ohms against the 1k load.
    EXPECT_NEAR(PrintedAt(run.output, 0, 0), 6.0, 1e-6) << deck << run.output;
    // A divider of 10 and 1000 ohms: 6 x 1000 / 1010 = 5.9406 V. With the switch open, or its
    // resistance lost, v(sw) would miss this.
    EXPECT_NEAR(PrintedAt(run.output, 0, 1), 6.0 * 1000 / 1010, 1e-5) << deck << run.output;
}

}  // namespace
