// "Simulation Model Properties" (599) filled as a user fills it: a
// transformer's value typed with its live reading, the title, OK; the
// process model buttons on a diode-class part; Cancel.
#include "modeldialogs/ui/SimModelPropDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "FormScreenshot.h"
#include "behaviors/Engine_support.h"
#include "behaviors/TransformerBehaviors.h"
#include "editor/EditTextFieldDlg.h"
#include "modeldialogs/modeldialogs_support.h"
#include "modeldialogs/ui/ParamListPanel.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// sendEvent delivers before it returns and doesn't take ownership, so both events can live on the
// stack. The widget has handled the press and the release by the time this returns.
void PropKey(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Selecting everything first makes the first typed character replace the old text. The characters
// go in as key events because setText would not emit textEdited, the signal that marks user
// typing. An empty text sends no keys and so leaves the old content in place.
void PropTypeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) PropKey(edit, 0, QString(QLatin1Char(*c)));
}

// Must be called before the call that opens the dialog. That call blocks in the dialog's own event
// loop, where the zero timer fires and finds the dialog as the active modal widget. The steps are
// copied into the timer, but whatever they capture by reference has to live until the dialog
// closes.
void PropWhenShown(std::function<void(SimModelPropDialog&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<SimModelPropDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// The dialog needs a button box holding the requested standard button; neither lookup is checked
// for null.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

class SimModelPropForms : public BuiltInTypesTest {
protected:
    // The base fixture is set up before the dialog is registered, and TearDown undoes the two in
    // reverse order.
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        RegisterSimModelPropDialog();
    }
    void TearDown() override {
        DialogRegistry::Unregister<CSimModelPropDlg>();
        BuiltInTypesTest::TearDown();
    }
    // Qt needs the application object before any widget exists. As the first member it is built
    // ahead of ui and circuit and destroyed after them, and each test gets a new one.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    DeviceCircuit circuit;
};

// Both cases edit the same part. Cancel runs first so that its checks see the untouched part, and
// the OK case leaves behind the value and name that the netlist check then uses.
TEST_F(SimModelPropForms, ATransformerEditedInTheFormRunsInTheEngine) {
    CPart* t =
        circuit.Place<CTransformerBehavior>("T1", kClassTransformer, {"in", "0", "out", "0"});
    auto& b = BehaviorOf<CTransformerBehavior>(t);
    struct Case {
        const char* name;
        bool ok;
        const char* typed;
        const char* title;
    };
    const Case cases[] = {
        {"Cancel changes nothing", false, "5m", "T9"},
        {"value, title and OK", true, "10000u", "T7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that IsModified afterwards speaks for this one edit.
        circuit.doc.SetModifiedFlag(false);
        QString actual;
        PropWhenShown([&](SimModelPropDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Simulation Model Properties"));
            QListWidget* list = dialog.Panel()->List();
            ASSERT_EQ(list->count(), 5);
            EXPECT_EQ(list->currentRow(), 0);
            PropTypeInto(dialog.Panel()->ValueEdit(), c.typed);
            // Read before the accept button is clicked, since accepting moves the selection on
            // from row 0 to row 1.
            actual = dialog.Panel()->ActualValue()->text();
            dialog.Panel()->AcceptButton()->click();
            EXPECT_EQ(list->currentRow(), 1);
            dialog.TitleEdit()->setText(QString::fromLatin1(c.title));
            if (c.ok) Screenshot(dialog, "sim-model-properties");
            Press(dialog, c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        b.EditProperties(&circuit.doc, t, nullptr);
        // The value was accepted in the panel in this case too, so the empty parameter shows that
        // an accepted line stays inside the dialog until OK.
        if (!c.ok) {
            EXPECT_EQ(b.GetParamText(11), "");
            EXPECT_EQ(t->GetInstanceName(), "T1");
            EXPECT_FALSE(circuit.doc.IsModified());
            continue;
        }
        // The live reading shows the unit letter in upper case, while the parameter keeps the text
        // as typed, 10000u.
        EXPECT_EQ(actual, QStringLiteral("10000U"));
        EXPECT_EQ(b.GetParamText(11), "10000u");
        // The title T7 is stored with a K in front, the SPICE letter for coupled inductors. The
        // netlist builds the names of both windings from it: L0KT7 and L1KT7.
        EXPECT_EQ(t->GetInstanceName(), "KT7");
        EXPECT_TRUE(circuit.doc.IsModified());
    }
    const std::string lines = t->WriteRezerLines(0, 0, 1);
    EXPECT_EQ(lines, "L0KT7 in 0 10000u\r\nL1KT7 out 0 1\r\nKT7 L0KT7  L1KT7  1");
    // SPICE takes the first line of a deck as its title, so the word there is not read as an
    // element. The run of 2m covers two periods of the 1k source.
    const std::string deck = "transformer\r\nV1 in 0 SIN(0 1 1k)\r\n" + lines +
                             "\r\nR1 out 0 1k\r\n.tran 10u 2m\r\n.print tran v(out)\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "transformer-form");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}

// The buttons are clicked in an order that matters: the model is edited as text, then taken off
// the part, and only then is an edit asked for with no model left.
TEST_F(SimModelPropForms, ProcessModelButtonsOnADiodeClassPart) {
    CPrimitiveModel* model = AddModel(circuit.doc, "D", "DMOD", 6);
    CPrimitiveBehavior* d1 = PlaceWithModel<CPrimitiveBehavior>(circuit, "D1", 6, model);
    // Answers the text dialog that opens on top of the property dialog, so it has to be in place
    // before button 2280 is clicked. The new text changes the model's name as well as its
    // parameter.
    ScopedDialogHandler<CEditTextFieldDlg> text([](CEditTextFieldDlg& d) {
        d.text = ".model DTXT D(is=4e-15)";
        return DialogResult::Ok;
    });
    PropWhenShown([](SimModelPropDialog& dialog) {
        EXPECT_EQ(dialog.ModelNameEdit()->text(), QStringLiteral("DMOD"));
        dialog.findChild<QPushButton*>(QStringLiteral("2280"))->click();
        // The name typed as DTXT comes back in lower case.
        EXPECT_EQ(dialog.ModelNameEdit()->text(), QStringLiteral("dtxt"));
        dialog.findChild<QPushButton*>(QStringLiteral("2285"))->click();
        EXPECT_EQ(dialog.ModelNameEdit()->text(), QString());
        // With the name field now empty, this click brings up the message that is compared at the
        // end of the test.
        dialog.findChild<QPushButton*>(QStringLiteral("2274"))->click();
        QListWidget* list = dialog.Panel()->List();
        list->setFocus();
        PropKey(list, Qt::Key_Return);
        EXPECT_EQ(list->currentRow(), 1) << "Enter moves to the next line";
        Press(dialog, QDialogButtonBox::Ok);
    });
    EditSimModelProperties(*d1, &circuit.doc, d1->GetOwnerPart());
    // The text edit went into the model object itself, so the new value is still there although
    // the part ends up with no model.
    EXPECT_EQ(ParamText(*model, "is"), "4e-15");
    EXPECT_EQ(d1->GetProcessModel(), nullptr);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"You must select a process model before editing it."});
}

}  // namespace
