// The forms of the process model editor, the MOSFET sheet, both defects
// dialogs with the password forms, the non-linear table and the ROM's
// properties, filled as a user would fill them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "FormScreenshot.h"
#include "behaviors/Engine_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/NonLinearBehavior.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "digital/DigitalModel.h"
#include "digital/digital_support.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PinDialogs.h"
#include "digitalmodels/PowerDialogs.h"
#include "digitalmodels/ui/DigitalModelDialogs.h"
#include "document/CircuitFile.h"
#include "editor/ui/EditTextFieldDialog.h"
#include "model/Value.h"
#include "modeldialogs/modeldialogs_support.h"
#include "modeldialogs/ui/DefectsDialogs.h"
#include "modeldialogs/ui/MOSSheetDialog.h"
#include "modeldialogs/ui/NonLinearDialog.h"
#include "modeldialogs/ui/ParamListPanel.h"
#include "modeldialogs/ui/ROMPropertiesDialog.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/TechModelEditDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Looks a child up by object name and by type together, so a wrong name and a wrong widget class
// both end in null and a recorded failure. The numbers used as names throughout the tests are
// these object names. Callers use the result straight away, so a name passed here has to exist in
// the dialog with type T.
template <class T>
T* EditorChild(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs `steps` on the modal dialog of type D once it is shown.
template <class D>
void EditorWhenShown(std::function<void(D&)> steps) {
    // The timer fires once an event loop runs, which is inside the exec of the dialog about to
    // open. So the steps are armed before the call that opens it, and they must close the dialog
    // themselves, or that call doesn't return. `steps` is copied into the lambda because this
    // function has already returned by then.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // ASSERT leaves the lambda alone, not the test. A dialog of another type on top, such as a
        // password prompt, fails here and the steps don't run.
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// The same for the "Get Password" prompt, known by its title.
void WhenPromptShown(std::function<void(QDialog&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The prompt is reached through its base class, so the title is what tells it from a
        // defects dialog that opened without asking.
        ASSERT_EQ(dialog->windowTitle(), "Get Password");
        steps(*dialog);
    });
}

// Compares the text before the first blank, since a parameter row holds the name followed by its
// value: a row "w 20u" is found by "w". The row text changes with each edit while this key
// doesn't. Returns -1 when no row matches.
int RowNamed(QListWidget* list, const char* name) {
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->text().section(QLatin1Char(' '), 0, 0) == QLatin1String(name)) return k;
    return -1;
}

// Compares the whole row text, for lists whose rows are bare pin names such as "Y".
int RowTitled(QListWidget* list, const char* text) {
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->text() == QLatin1String(text)) return k;
    return -1;
}

// Sends press and release directly to the widget, so both are handled before this returns and no
// event loop has to run. A line edit inserts the event's text, which is why printable characters
// can go with key code 0, while Return and Delete go by key code with no text.
void EditorKey(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Replaces the edit's text key by key, as typing over a selection does.
void EditorTypeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    // With the old text selected, the first key replaces it and the following ones append.
    edit->selectAll();
    // An empty text sends no character keys, so the selection has to be removed by Delete for the
    // edit to end up empty.
    if (*text == '\0') EditorKey(edit, Qt::Key_Delete);
    for (const char* c = text; *c != '\0'; ++c) EditorKey(edit, 0, QString(QLatin1Char(*c)));
}

// Clicks the dialog's real button instead of calling accept, so the form's own checks run and may
// keep it open, as the password form does when the confirmation differs.
void EditorOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void EditorCancel(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// Each test gets a fresh application, scripted user interface and circuit on top of the built-in
// types. The dialogs are registered again for each test, after the base class has set up, and the
// edit calls then open the real forms.
class ModelEditorForms : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        RegisterModelDialogs();
        RegisterDigitalModelDialogs();
        RegisterEditorDialogs();
    }

public:
    // Declared before the other members, so the application is built ahead of them and destroyed
    // after them; widgets need it to exist throughout.
    QApplication qapp{g_argc, g_argv};
    // Collects message texts, read back through Texts(), and supplies the answer when a form asks
    // for a file.
    ScriptedUi ui;
    DeviceCircuit circuit;
};

// ---- process model editor and MOSFET sheet -------------------------------------------------

struct TechCase {
    const char* name;
    std::function<void(TechModelEditDialog&)> steps;
    const char* is;  // "is" afterwards, "x" when not given
    const char* n;
};

// The cases run in order on one model and build on each other: Cancel leaves "is" at 1f, the
// second case commits 2p and 1.5, and the third starts from those values and turns "n" off.
// Reordering them changes the expected values.
TEST_F(ModelEditorForms, ProcessModelEditor) {
    CPrimitiveModel* model = AddModel(circuit.doc, "D", "DMOD", 6);
    PlaceWithModel<CDiodeBehavior>(circuit, "D1", 6, model);
    // A second diode on the same model makes it a shared one, which is what the visible shared
    // label in the second case relies on.
    PlaceWithModel<CDiodeBehavior>(circuit, "D2", 6, model);
    const TechCase cases[] = {
        {"type, Enter, Cancel",
         [](TechModelEditDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "is"));
             EditorTypeInto(dialog.Panel()->ValueEdit(), "3p");
             // Enter commits the line inside the form, so the Cancel after it has to discard a
             // finished edit and not just a half-typed one. The model must still read 1f.
             EditorKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
             EditorCancel(dialog);
         },
         "1f", "x"},
        {"type IS, Enter moves to the next line, type N, OK",
         [](TechModelEditDialog& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "Edit Process Model");
             EXPECT_TRUE(dialog.SharedLabel()->isVisibleTo(&dialog));
             EXPECT_EQ(EditorChild<QLabel>(&dialog, "2092")->text(), "DMOD");
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "is"));
             EditorTypeInto(dialog.Panel()->ValueEdit(), "2p");
             EditorKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
             // Enter both commits the line and selects the row below it.
             EXPECT_EQ(list->currentRow(), RowNamed(list, "is") + 1);
             list->setCurrentRow(RowNamed(list, "n"));
             EditorTypeInto(dialog.Panel()->ValueEdit(), "1.5");
             // "n" was not given before; typing a value ticks Given by itself. No Enter follows,
             // so OK has to commit the line still being edited.
             EXPECT_TRUE(dialog.Panel()->GivenBox()->isChecked());
             Screenshot(dialog, "process-model-editor");
             EditorOk(dialog);
         },
         "2p", "1.5"},
        {"Given off commits the line as x",
         [](TechModelEditDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "n"));
             // The second case left "n" given, so this click turns the box off. The row shows x at
             // once, before OK.
             dialog.Panel()->GivenBox()->click();
             EXPECT_TRUE(list->currentItem()->text().endsWith(QLatin1Char('x')));
             EditorOk(dialog);
         },
         "2p", "x"},
    };
    // Gives "is" a known starting value for the Cancel case. "n" is left alone and therefore reads
    // as "x" there.
    ParamValue(*model, "is")->Parse("1f");
    ParamValue(*model, "is")->SetSpecified(true);
    // Taken after both diodes hold the model. An edit, whether accepted or cancelled, must give
    // back the references it takes, so the count is compared after each case.
    const int count = model->GetRefCount();
    for (const TechCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWhenShown<TechModelEditDialog>(c.steps);
        EditProcessModel(&circuit.doc, model);
        const CValue* is = ParamValue(*model, "is");
        const CValue* n = ParamValue(*model, "n");
        // The raw text counts only while the value is marked specified; otherwise the case's "x"
        // stands for it.
        EXPECT_EQ(is->IsSpecified() ? is->GetRawText() : "x", c.is);
        EXPECT_EQ(n->IsSpecified() ? n->GetRawText() : "x", c.n);
        EXPECT_EQ(model->GetRefCount(), count);
    }
}

struct SheetCase {
    const char* name;
    std::function<void(MOSSheetDialog&)> steps;
    // Whether width, threshold, and part name must hold the new values afterwards; false expects
    // the starting ones.
    bool changed;
};

// The accepting case comes last because the two before it compare against the untouched values:
// the original width, 0.7 and M1.
TEST_F(ModelEditorForms, MOSFETSheet) {
    CPrimitiveModel* model = AddModel(circuit.doc, "Mos1", "NMOD", 27);
    CMOSBehavior* m1 = PlaceWithModel<CMOSBehavior>(circuit, "M1", 27, model);
    ParamValue(*model, "vto")->Parse("0.7");
    ParamValue(*model, "vto")->SetSpecified(true);
    // The test doesn't set the width, so its starting text is read from the device. Index 1 is the
    // parameter shown as "w" in the sheet.
    const std::string w0 = m1->GetParamText(1);
    // Used by both the Cancel and the OK case, so the same edits are once dropped and once kept.
    // The width is committed with Enter, while the threshold is left half-finished on the second
    // page for OK to pick up.
    auto edit = [](MOSSheetDialog& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "MOSFET properties");
        EXPECT_EQ(sheet.Tabs()->tabText(0), "Instance properties");
        EXPECT_EQ(sheet.Tabs()->tabText(1), "Shared Properties");
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        QListWidget* list = sheet.InstancePanel()->List();
        list->setCurrentRow(RowNamed(list, "w"));
        EditorTypeInto(sheet.InstancePanel()->ValueEdit(), "20u");
        EditorKey(sheet.InstancePanel()->ValueEdit(), Qt::Key_Return);
        EditorChild<QLineEdit>(&sheet, "2286")->setText(QStringLiteral("M7"));
        sheet.Tabs()->setCurrentIndex(1);
        // M1 is the only part on this model, so the label stays hidden here, unlike the shared
        // label in the process model editor test with its two diodes.
        EXPECT_FALSE(EditorChild<QLabel>(&sheet, "2589")->isVisibleTo(&sheet));
        QListWidget* shared = sheet.SharedPanel()->List();
        shared->setCurrentRow(RowNamed(shared, "vto"));
        EditorTypeInto(sheet.SharedPanel()->ValueEdit(), "1.1");
    };
    const SheetCase cases[] = {
        {"both pages, Cancel",
         [&](MOSSheetDialog& sheet) {
             edit(sheet);
             EditorCancel(sheet);
         },
         false},
        {"Make Model Unique on a model of one part",
         [&](MOSSheetDialog& sheet) {
             sheet.Tabs()->setCurrentIndex(1);
             // With a single user there is nothing to split off: the button only reports that, and
             // the check on GetProcessModel below confirms that M1 keeps its model.
             EditorChild<QPushButton>(&sheet, "2409")->click();
             EXPECT_EQ(ui.Texts().back(), "This model is already unique.");
             EditorCancel(sheet);
         },
         false},
        {"both pages, OK",
         [&](MOSSheetDialog& sheet) {
             edit(sheet);
             Screenshot(sheet, "mosfet-sheet");
             EditorOk(sheet);
         },
         true},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWhenShown<MOSSheetDialog>(c.steps);
        m1->EditProperties(&circuit.doc, m1->m_ownerPart, nullptr);
        EXPECT_EQ(m1->GetParamText(1), c.changed ? "20u" : w0);
        EXPECT_EQ(ParamValue(*model, "vto")->GetRawText(), c.changed ? "1.1" : "0.7");
        EXPECT_EQ(m1->m_ownerPart->GetInstanceName(), c.changed ? "M7" : "M1");
        // The shared page edits the model in place, so even after OK the part points to the same
        // object.
        EXPECT_EQ(m1->GetProcessModel(), model);
    }
}

// ---- both defects dialogs with both password forms ----------------------------------------------

TEST_F(ModelEditorForms, AnalogDefectsBehindThePassword) {
    CPart* part = circuit.Place<CDiodeBehavior>("D1", 6);
    CBehavior* diode = part->GetBehavior();
    CCktDoc& doc = circuit.doc;
    // The password is enabled while the document is not yet unlocked, which makes EditDefects ask
    // before it shows any form.
    doc.m_password = "Secret";
    doc.m_passwordEnabled = true;
    // A wrong password: nothing opens.
    WhenPromptShown([](QDialog& prompt) {
        EditorTypeInto(prompt.findChild<QLineEdit*>(), "nope");
        Screenshot(prompt, "get-password");
        EditorOk(prompt);
    });
    // Returns after the prompt has closed, so the results can be checked on the next lines.
    diode->EditDefects();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Password is incorrect."});
    EXPECT_FALSE(doc.m_passwordUnlocked);

    // The right one in another case, then the defects: D- open, both
    // shorted, a new password whose first confirmation is wrong.
    WhenPromptShown([](QDialog& prompt) {
        // The defects dialog opens within the same EditDefects call, after the prompt is accepted.
        // Its steps are therefore armed from inside the prompt and before OK; armed outside, their
        // timer would find the prompt on top and fail the type check.
        EditorWhenShown<DeviceDefectsDialog>([](DeviceDefectsDialog& dialog) {
            QListWidget* list = EditorChild<QListWidget>(&dialog, "2009");
            ASSERT_EQ(list->count(), 2);
            // No row has been chosen yet, so this shorts the pin whose row is current at opening,
            // the first one. The second pin gets its own click further down.
            EditorChild<QCheckBox>(&dialog, "2180")->click();
            list->setCurrentRow(1);
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2430")->text(), list->item(1)->text());
            EditorChild<QRadioButton>(&dialog, "2830")->click();
            EditorChild<QCheckBox>(&dialog, "2180")->click();
            list->setCurrentRow(0);
            // The field lists the shorted pins in row order, joined by "; ", whichever row is
            // current.
            EXPECT_EQ(EditorChild<QLineEdit>(&dialog, "2184")->text(),
                      list->item(0)->text() + QStringLiteral("; ") + list->item(1)->text());
            // A fixed voltage shows again in %e form.
            EditorChild<QRadioButton>(&dialog, "1025")->click();
            EditorTypeInto(EditorChild<QLineEdit>(&dialog, "2168"), "2.5");
            // Leaving the row stores the typed text as a number, and returning prints that number
            // afresh: "2.5" comes back as "2.500000e+00".
            list->setCurrentRow(1);
            list->setCurrentRow(0);
            EXPECT_EQ(EditorChild<QLineEdit>(&dialog, "2168")->text(), "2.500000e+00");
            EditorChild<QCheckBox>(&dialog, "2829")->click();
            // Armed before the button that opens the password form. That click is itself modal and
            // returns once the password form has closed.
            EditorWhenShown<SetPasswordDialog>([](SetPasswordDialog& set) {
                EditorTypeInto(EditorChild<QLineEdit>(&set, "2150"), "Newpw");
                // The first OK meets "Newpw" against an empty confirmation: a message is recorded
                // and the form stays open. Both texts need to agree, and retyping the confirmation
                // alone is enough for the second OK.
                EditorTypeInto(EditorChild<QLineEdit>(&set, "2157"), "");
                EditorOk(set);
                EXPECT_TRUE(set.isVisible());
                EditorTypeInto(EditorChild<QLineEdit>(&set, "2157"), "Newpw");
                Screenshot(set, "set-password");
                EditorOk(set);
            });
            EditorChild<QPushButton>(&dialog, "2867")->click();
            Screenshot(dialog, "device-defects");
            EditorOk(dialog);
        });
        // Differs from "Secret" only in the case of its letters and is accepted, so the comparison
        // ignores case.
        EditorTypeInto(prompt.findChild<QLineEdit*>(), "sECRET");
        EditorOk(prompt);
    });
    diode->EditDefects();
    EXPECT_EQ(ui.Texts().back(),
              "Password confirmation doesn't match original.  Please try again.");
    EXPECT_EQ(diode->m_defectsEnabled, 1);
    const CBehPin* first = diode->GetPin(0);
    const CBehPin* second = diode->GetPin(1);
    EXPECT_EQ(first->m_defectFixedVoltage, 1);
    EXPECT_DOUBLE_EQ(first->m_fixedVoltage, 2.5);
    EXPECT_EQ(second->m_defectOpen, 1);
    // Each flag is 0 or 1, so a sum of 2 means that both pins are shorted.
    EXPECT_EQ(first->m_defectShorted + second->m_defectShorted, 2);
    EXPECT_EQ(doc.m_password, "Newpw");
    EXPECT_TRUE(doc.m_passwordEnabled);
    EXPECT_TRUE(doc.m_passwordUnlocked);

    // Unlocked: no prompt; Cancel changes nothing, a password set included.
    EditorWhenShown<DeviceDefectsDialog>([](DeviceDefectsDialog& dialog) {
        // Picks another choice for the first pin, which OK would store. After Cancel the fixed
        // voltage flag must still be 1.
        EditorChild<QRadioButton>(&dialog, "2155")->click();
        EditorWhenShown<SetPasswordDialog>([](SetPasswordDialog& set) {
            EditorTypeInto(EditorChild<QLineEdit>(&set, "2150"), "other");
            EditorTypeInto(EditorChild<QLineEdit>(&set, "2157"), "other");
            // The password form is accepted here but the dialog around it is cancelled. A new
            // password takes effect only with the outer OK, so "Newpw" has to survive.
            EditorOk(set);
        });
        EditorChild<QPushButton>(&dialog, "2867")->click();
        EditorCancel(dialog);
    });
    diode->EditDefects();
    EXPECT_EQ(doc.m_password, "Newpw");
    EXPECT_EQ(first->m_defectFixedVoltage, 1);
}

// One gate passes through the cases in order: a cancelled force leaves nothing, an accepted one
// stores "0,s", and the last case starts from that and clears it.
TEST_F(ModelEditorForms, DigitalOutputFaults) {
    CCktDoc& doc = circuit.doc;
    auto* gate = new CDigitalModel;
    // The test's own reference, given up by the Release at the end, keeps the gate alive across
    // the edits.
    gate->AddRef();
    gate->SetDocument(&doc);
    gate->AddModelPin("A", kDirectionInput);
    gate->AddModelPin("Y", kDirectionOutput);
    const struct {
        const char* name;
        const char* typed;
        bool ok;
        const char* forced;  // afterwards, empty when not forced
    } cases[] = {{"force 0, Cancel", "0,s", false, ""},
                 {"force 0, OK", "0,s", true, "0,s"},
                 {"clear, OK", "", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWhenShown<OutputFaultsDialog>([&c](OutputFaultsDialog& dialog) {
            // The form opens on pin A. An input can't be forced, so its edit is disabled; it
            // becomes usable when the output row is chosen.
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2528")->text(), "Input");
            EXPECT_FALSE(EditorChild<QLineEdit>(&dialog, "2668")->isEnabled());
            QListWidget* list = EditorChild<QListWidget>(&dialog, "2009");
            list->setCurrentRow(RowTitled(list, "Y"));
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2528")->text(), "Output");
            EditorTypeInto(EditorChild<QLineEdit>(&dialog, "2668"), c.typed);
            // Set, not clicked: after the accepted case the box is already ticked when the form
            // opens, and a click would turn it off.
            EditorChild<QCheckBox>(&dialog, "2829")->setChecked(true);
            Screenshot(dialog, "output-faults");
            if (c.ok)
                EditorOk(dialog);
            else
                EditorCancel(dialog);
        });
        gate->EditDefects();
        // Pin 1 is Y, the second pin added above.
        EXPECT_EQ(gate->GetModelPin(1)->defectValue.GetText(), c.forced);
    }
    // Clearing the forced value doesn't switch the faults off; the flag follows its own check box.
    EXPECT_EQ(gate->m_defectsEnabled, 1);
    // No password was ever set, which is why the form could open directly, without a prompt.
    EXPECT_TRUE(doc.m_password.empty());
    gate->Release();
}

// ---- non-linear table and ROM ----------------------------------------------------------------

TEST_F(ModelEditorForms, NonLinearTable) {
    CPart* part = circuit.Place<CPrimitiveBehaviorNL>("C1", kClassCapacitorNL, {"a", "0"});
    auto* nl = dynamic_cast<CPrimitiveBehaviorNL*>(part->GetBehavior());
    // The stored text separates lines with CR LF while the text edit works with LF. The line added
    // in the form as "\n2 3n" must therefore come back as "\r\n2 3n".
    nl->m_table.m_dataText = "0 0\r\n1 1n";
    nl->m_table.m_order = CDataTable::kSpline;
    // One third has no exact short decimal form. If the form wrote its displayed text back into an
    // untouched limit, the exact comparison after OK would fail.
    nl->m_table.m_above = 1.0 / 3.0;
    nl->m_table.m_title = "curve7";
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    // Cancel runs first because it needs the original table to compare with; OK then changes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWhenShown<NonLinearDialog>([&c](NonLinearDialog& dialog) {
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2982")->text(), "Capacitor Name");
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2983")->text(), "Name must start with 'C'");
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2987")->text(), "V  Q");
            EXPECT_TRUE(EditorChild<QRadioButton>(&dialog, "2965")->isChecked());
            auto* tableName = EditorChild<QLineEdit>(&dialog, "2311");
            // The name is loaded into a field that is both hidden and disabled, and the title must
            // still be "curve7" after OK.
            EXPECT_EQ(tableName->text(), "curve7");
            EXPECT_FALSE(tableName->isVisibleTo(&dialog));
            EXPECT_FALSE(tableName->isEnabled());
            // Switches from the spline button, checked at opening, to the linear one.
            EditorChild<QRadioButton>(&dialog, "2966")->click();
            auto* table = EditorChild<QPlainTextEdit>(&dialog, "2972");
            table->moveCursor(QTextCursor::End);
            table->insertPlainText(QStringLiteral("\n2 3n"));
            // The box and the edit belong together: after OK the box gives m_useBelow 1 and the
            // edit gives m_below -1.
            EditorChild<QCheckBox>(&dialog, "2975")->click();
            EditorTypeInto(EditorChild<QLineEdit>(&dialog, "2970"), "-1");
            Screenshot(dialog, "non-linear");
            if (c.ok)
                EditorOk(dialog);
            else
                EditorCancel(dialog);
        });
        nl->EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(nl->m_table.m_order, c.ok ? CDataTable::kLinear : CDataTable::kSpline);
        EXPECT_EQ(nl->m_table.m_dataText, c.ok ? "0 0\r\n1 1n\r\n2 3n" : "0 0\r\n1 1n");
        EXPECT_EQ(nl->m_table.m_useBelow, c.ok ? 1 : 0);
        EXPECT_EQ(nl->m_table.m_below, c.ok ? -1.0 : 0.0);
        // The limit nobody touched comes back as the same number.
        EXPECT_EQ(nl->m_table.m_above, 1.0 / 3.0);
        EXPECT_EQ(nl->m_table.m_title, "curve7");
    }
}

TEST_F(ModelEditorForms, ROMProperties) {
    const std::string path = (std::filesystem::temp_directory_path() / "z9_rom_form.txt").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the form reads it.
    std::ofstream(path) << "0 AB\n";
    TROM32 rom;
    // The ROM lives on the stack. This reference is never given back, so paired AddRef and Release
    // calls during an edit can't bring its count to zero.
    rom.AddRef();
    rom.SetModelName("ROM_A");
    rom.m_categoryName = "Memory";
    rom.m_manufacturerName = "Acme";
    rom.AddModelPin("A0", 0);
    rom.AddModelPin("D0", 1);
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each pass, before the form opens; the load button in the form then receives this
        // path as the user's choice.
        ui.AnswerFile(path);
        EditorWhenShown<ROMPropertiesDialog>([&](ROMPropertiesDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "ROM properties");
            EXPECT_EQ(EditorChild<QLineEdit>(&dialog, "2092")->text(), "ROM_A");
            EXPECT_EQ(EditorChild<QComboBox>(&dialog, "2204")->currentText(), "Acme");
            EXPECT_EQ(EditorChild<QComboBox>(&dialog, "2109")->currentText(), "Memory");
            EditorChild<QPushButton>(&dialog, "2662")->click();
            EXPECT_EQ(EditorChild<QLabel>(&dialog, "2743")->text().toStdString(), path);
            // Armed before the edit button below is clicked. The editor must start with the words
            // loaded from the file, "0 AB", and the replacement adds the word CD at address 1,
            // checked later as words[1] == 0xCD.
            EditorWhenShown<EditTextFieldDialog>([](EditTextFieldDialog& editor) {
                auto* text = editor.findChild<QPlainTextEdit*>();
                ASSERT_NE(text, nullptr);
                EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("0 AB")));
                text->setPlainText(QStringLiteral("0 AB\n1 CD\n"));
                EditorOk(editor);
            });
            EditorChild<QPushButton>(&dialog, "2664")->click();
            // The pin and power buttons edit the working copy.
            ScopedDialogHandler<CPowerParamsDlgData> power([](CPowerParamsDlgData& d) {
                d.iol = "8m";
                return DialogResult::Ok;
            });
            ScopedDialogHandler<CPinPropertiesDlgData> pins([](CPinPropertiesDlgData& d) {
                // The pin is selected before its mode is chosen, because the mode goes to the
                // selected pin. Index 1 is D0, whose delayMode must then be 2.
                d.Select(1);
                d.ChooseMode(2);
                d.Ok();
                return DialogResult::Ok;
            });
            EditorChild<QPushButton>(&dialog, "2231")->click();
            EditorChild<QPushButton>(&dialog, "2213")->click();
            EditorChild<QLineEdit>(&dialog, "2092")->setText(QStringLiteral("ROM_B"));
            Screenshot(dialog, "rom-properties");
            if (c.ok)
                EditorOk(dialog);
            else
                EditorCancel(dialog);
        });
        CBehavior* made = nullptr;
        // An accepted edit hands back a new model through the last argument; Cancel leaves it
        // null. The ROM being edited is not changed in either case, as the checks after the loop
        // confirm.
        rom.EditProperties(&circuit.doc, nullptr, &made);
        EXPECT_EQ(made != nullptr, c.ok);
        if (made == nullptr) continue;
        auto* edited = dynamic_cast<TROM*>(made);
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(edited->GetModelName(), "ROM_B");
        EXPECT_EQ(edited->m_manufacturerName, "Acme");
        EXPECT_EQ(edited->dataFileName, path);
        EXPECT_EQ(edited->words[1], 0xCD);
        EXPECT_EQ(edited->iol.GetText(), "8m");
        ASSERT_NE(edited->GetModelPin(1), nullptr);
        EXPECT_EQ(edited->GetModelPin(1)->delayMode, 2);
        // Taking a reference and dropping it again disposes of the new model when nothing else
        // holds it.
        made->AddRef();
        made->Release();
    }
    // Name, supply values and pin mode were changed in the form and accepted once, yet the
    // original must show none of it.
    EXPECT_EQ(rom.GetModelName(), "ROM_A");
    EXPECT_NE(rom.iol.GetText(), "8m");
    EXPECT_NE(rom.GetModelPin(1)->delayMode, 2);
    std::remove(path.c_str());
}

// ---- whole roads ---------------------------------------------------------------------------

// The circuit file's bytes.
std::vector<uint8_t> EditorSaved(CCktDoc& doc) {
    // The versions are set for the length of this function, so saving one document twice uses the
    // same format and the byte vectors can be compared directly.
    FileVersionScope versions(FileVersionWritten, FileVersionWritten);
    Archive ar;
    WriteCircuitFile(ar, doc);
    return ar.Bytes();
}

// Reads the bytes into `doc`, as opening the file does.
void Reopen(const std::vector<uint8_t>& bytes, CCktDoc& doc) {
    FileVersionScope versions(FileVersionRead, FileVersionWritten);
    Archive ar(bytes);
    // A failed ASSERT returns from this function, which is why it returns void; the caller goes on
    // to its own checks.
    ASSERT_TRUE(doc.SerializeCircuit(ar));
}

// Every part's lines and every model's card, then `tail`.
std::string EditorDeckOf(CCktDoc& doc, const std::string& tail) {
    // The wires are brought up to date before any line is written, since the lines name the nets
    // that the parts are on.
    EXPECT_TRUE(doc.UpdateWires(false, false, false));
    // The engine takes the first line of a deck as its title, so a part's line placed here would
    // be lost.
    std::string deck = "road\r\n";
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        // An element that is not a part, or a part that writes nothing, such as one with no line
        // of its own, adds no blank line.
        const std::string line = part != nullptr ? part->WriteRezerLines(0, 1, 1) : std::string();
        if (!line.empty()) deck += line + "\r\n";
    }
    for (CElementInList* element : doc.GetProcessModels()) {
        auto* model = dynamic_cast<CPrimitiveModel*>(element);
        if (model == nullptr) continue;
        // The mark stays on the model after the deck is written, so this function changes the
        // document it reads. Byte snapshots for comparison are best taken after it has run.
        model->SetInUse(true);
        deck += model->WriteDeckModelText(false, 0);
    }
    // The tail has to end with its own line break, or ".end" would run into its last line.
    return deck + tail + ".end\r\n";
}

// The printed rows "index x y" of a DC sweep.
std::vector<std::pair<double, double>> Sweep(const std::string& output) {
    std::vector<std::pair<double, double>> rows;
    std::istringstream lines(output);
    std::string line;
    bool table = false;
    while (std::getline(lines, line)) {
        if (line.rfind("index", 0) == 0) table = true;
        std::istringstream words(line);
        int index = 0;
        double x = 0, y = 0;
        // Nothing counts before the first header starting with "index". After it, a line that
        // doesn't begin with an integer and two numbers, such as a rule or a repeated header, is
        // skipped. A line "3 0.015 4.9" yields the pair (0.015, 4.9).
        if (table && words >> index >> x >> y) rows.emplace_back(x, y);
    }
    return rows;
}

// The input where the output first falls below half the supply.
double SwitchingPoint(const std::string& output, double supply) {
    const auto rows = Sweep(output);
    // Starts at the second row because the crossing is interpolated between a row and the one
    // before it.
    for (size_t k = 1; k < rows.size(); ++k) {
        if (rows[k].second >= supply / 2) continue;
        const auto& [x0, y0] = rows[k - 1];
        const auto& [x1, y1] = rows[k];
        // Straight line between the two rows around the crossing. For a supply of 5 with rows
        // (2.495, 2.8) and (2.5, 2.2) the result is 2.495 + 0.005 * 0.3 / 0.6 = 2.4975.
        return x0 + (x1 - x0) * (y0 - supply / 2) / (y0 - y1);
    }
    // Reached when the output never falls below half the supply, or there are fewer than two rows.
    // Callers test for NaN.
    return std::nan("");
}

// The inverter's threshold with both transistors saturated and no channel
// length modulation: kn (Vm - Vtn)^2 = kp (Vdd - Vm - |Vtp|)^2.
double Threshold(double vdd, double vtn, double kn, double vtp, double kp) {
    // Taking the root of both sides gives Vm - Vtn = r (Vdd - Vm - |Vtp|), which is then solved
    // for Vm. Only the ratio of kp to kn matters, so callers pass relative strengths, and vtp is
    // passed as a positive magnitude. With 5, 0.7, 1, 0.7, 1 this gives (0.7 + 4.3) / 2 = 2.5.
    const double r = std::sqrt(kp / kn);
    return (vtn + r * (vdd - vtp)) / (1 + r);
}

// Parsing alone isn't enough: the value also has to be marked as specified to count as given.
void SetModelParam(CPrimitiveModel& model, const char* name, const char* text) {
    CValue* value = ParamValue(model, name);
    ASSERT_NE(value, nullptr) << name;
    value->Parse(text);
    value->SetSpecified(true);
}

// Relies on the shell's exit status, which is 0 only if the program was found and ran; its output
// is discarded.
bool EngineInstalled() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// A CMOS inverter: W on "Instance properties" and VTO on "Shared
// Properties" of the NMOS, changed in the real sheet, saved, reopened and
// swept by the engine; the switching point moves where the model says.
TEST_F(ModelEditorForms, WholeRoadCMOSInverterThroughTheSheet) {
    if (!EngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    CCktDoc& doc = circuit.doc;
    CPrimitiveModel* nmod = AddModel(doc, "Mos1", "NMOD", 5);
    CPrimitiveModel* pmod = AddModel(doc, "Mos1", "PMOD", 5);
    // Both models have the same type, so these flags are what make one an NMOS and the other a
    // PMOS. The PMOS threshold is accordingly negative.
    ParamValue(*nmod, "nmos")->SetText("true");
    ParamValue(*nmod, "nmos")->SetSpecified(true);
    ParamValue(*pmod, "pmos")->SetText("true");
    ParamValue(*pmod, "pmos")->SetSpecified(true);
    SetModelParam(*nmod, "vto", "0.7");
    SetModelParam(*nmod, "kp", "20u");
    SetModelParam(*pmod, "vto", "-0.7");
    SetModelParam(*pmod, "kp", "20u");
    circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* vdd = circuit.Place<CVSourceBehavior>("VDD", kClassVSource, {"vdd", "0"});
    BehaviorOf<CVSourceBehavior>(vdd).m_dc.Parse("5");
    CPart* vin = circuit.Place<CVSourceBehavior>("VIN", kClassVSource, {"in", "0"});
    BehaviorOf<CVSourceBehavior>(vin).m_dc.Parse("0");
    // Each transistor has its last two pins on the same net, its own supply rail, so source and
    // bulk are at one voltage and no body effect shifts the threshold away from the formula.
    CPart* mn = circuit.Place<CMOSBehavior>("MN", 27, {"out", "in", "0", "0"});
    CPart* mp = circuit.Place<CMOSBehavior>("MP", 27, {"out", "in", "vdd", "vdd"});
    auto& n = BehaviorOf<CMOSBehavior>(mn);
    auto& p = BehaviorOf<CMOSBehavior>(mp);
    n.SetProcessModel(nmod);
    p.SetProcessModel(pmod);
    for (CMOSBehavior* m : {&n, &p}) {
        // Equal sizes and equal kp give both transistors the same strength, the ratio of 1 used in
        // the first expected value.
        m->SetParamText(1, "10u");
        m->SetParamText(2, "10u");
    }
    // Steps of 5 mV put four steps inside the tolerance of 0.02 used for the switching point.
    const std::string sweep = ".dc " + std::string() + "VIN 0 5 0.005\r\n.print dc v(out)\r\n";

    auto run = [&](CCktDoc& from) {
        const std::string deck = EditorDeckOf(from, sweep);
        const BatchRun result = RunEngineBatch(deck, "cmos-inverter");
        // The deck and the engine's output go into the failure message, as the deck is built here
        // and can't be seen otherwise.
        EXPECT_TRUE(result.exitedCleanly) << deck << result.output;
        const double point = SwitchingPoint(result.output, 5.0);
        EXPECT_FALSE(std::isnan(point)) << deck << result.output;
        return point;
    };
    // Expected at 2.5, half the supply, because the two transistors mirror each other.
    EXPECT_NEAR(run(doc), Threshold(5, 0.7, 1, 0.7, 1), 0.02);
    // Taken after the first run, which brings the nets and models up to date.
    const std::vector<uint8_t> before = EditorSaved(doc);

    // Cancel after editing both pages: the saved bytes stay as they were.
    EditorWhenShown<MOSSheetDialog>([](MOSSheetDialog& sheet) {
        QListWidget* list = sheet.InstancePanel()->List();
        list->setCurrentRow(RowNamed(list, "w"));
        EditorTypeInto(sheet.InstancePanel()->ValueEdit(), "40u");
        sheet.Tabs()->setCurrentIndex(1);
        QListWidget* shared = sheet.SharedPanel()->List();
        shared->setCurrentRow(RowNamed(shared, "vto"));
        EditorTypeInto(sheet.SharedPanel()->ValueEdit(), "1.2");
        EditorCancel(sheet);
    });
    n.EditProperties(&doc, mn, nullptr);
    // Comparing whole files also catches a change in a field that no other check here reads.
    EXPECT_EQ(EditorSaved(doc), before);

    // NMOS four times as wide, its threshold voltage 1.2.
    EditorWhenShown<MOSSheetDialog>([](MOSSheetDialog& sheet) {
        QListWidget* list = sheet.InstancePanel()->List();
        list->setCurrentRow(RowNamed(list, "w"));
        EditorTypeInto(sheet.InstancePanel()->ValueEdit(), "40u");
        EditorKey(sheet.InstancePanel()->ValueEdit(), Qt::Key_Return);
        sheet.Tabs()->setCurrentIndex(1);
        QListWidget* shared = sheet.SharedPanel()->List();
        shared->setCurrentRow(RowNamed(shared, "vto"));
        EditorTypeInto(sheet.SharedPanel()->ValueEdit(), "1.2");
        EditorKey(sheet.SharedPanel()->ValueEdit(), Qt::Key_Return);
        EditorOk(sheet);
    });
    n.EditProperties(&doc, mn, nullptr);
    // A fresh document, so the second sweep depends on what was saved and not on objects still in
    // memory.
    CCktDoc reopened;
    Reopen(EditorSaved(doc), reopened);
    // Width 40u against 10u makes the NMOS four times as strong: r = sqrt(1/4) = 0.5, and the
    // point moves to (1.2 + 0.5 * 4.3) / 1.5, about 2.233.
    EXPECT_NEAR(run(reopened), Threshold(5, 1.2, 4, 0.7, 1), 0.02);
}

// A divider whose lower resistor has an open pin, behind a password set in
// the defects dialog: saved, reopened (locked), a wrong password refused,
// the right one in another case opens it once; the engine gives the open
// node's voltage.
TEST_F(ModelEditorForms, WholeRoadOpenPinBehindAPassword) {
    if (!EngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    CCktDoc& doc = circuit.doc;
    circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* v1 = circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
    BehaviorOf<CVSourceBehavior>(v1).m_dc.Parse("10");
    CPart* r1 = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"in", "mid"});
    BehaviorOf<CResistorBehavior>(r1).SetParamText(1, "1k");
    CPart* r2 = circuit.Place<CResistorBehavior>("R2", kClassResistor, {"mid", "0"});
    BehaviorOf<CResistorBehavior>(r2).SetParamText(1, "1k");
    // A sweep from 10 to 10 has a single point, so the first row holds the voltage wanted, in the
    // same table form that Sweep reads.
    const std::string tail = ".dc V1 10 10 1\r\n.print dc v(mid)\r\n";
    auto midVolts = [&](CCktDoc& from) {
        const std::string deck = EditorDeckOf(from, tail);
        const BatchRun run = RunEngineBatch(deck, "open-pin");
        EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
        const auto rows = Sweep(run.output);
        EXPECT_FALSE(rows.empty()) << deck << run.output;
        return rows.empty() ? std::nan("") : rows.front().second;
    };
    // Two equal resistors across 10 V put the middle at 5 V.
    EXPECT_NEAR(midVolts(doc), 5.0, 1e-6);

    // R2's lower pin open, Use Defects, and a password.
    EditorWhenShown<DeviceDefectsDialog>([](DeviceDefectsDialog& dialog) {
        // Row 1 is R2's second pin, the one on net "0".
        EditorChild<QListWidget>(&dialog, "2009")->setCurrentRow(1);
        EditorChild<QRadioButton>(&dialog, "2830")->click();
        EditorChild<QCheckBox>(&dialog, "2829")->click();
        EditorWhenShown<SetPasswordDialog>([](SetPasswordDialog& set) {
            EditorTypeInto(EditorChild<QLineEdit>(&set, "2150"), "Open");
            EditorTypeInto(EditorChild<QLineEdit>(&set, "2157"), "Open");
            EditorOk(set);
        });
        EditorChild<QPushButton>(&dialog, "2867")->click();
        EditorOk(dialog);
    });
    r2->GetBehavior()->EditDefects();
    // The rest depends on the password being in force, so the test stops here if it isn't.
    ASSERT_TRUE(doc.m_passwordEnabled);

    CCktDoc reopened;
    Reopen(EditorSaved(doc), reopened);
    EXPECT_TRUE(reopened.m_passwordEnabled);
    // Having been unlocked is not carried over by the file: the reopened document asks again.
    EXPECT_FALSE(reopened.m_passwordUnlocked);
    CPart* r2again = dynamic_cast<CPart*>(reopened.FindPartByName("R2"));
    ASSERT_NE(r2again, nullptr);
    CBehavior* guarded = r2again->GetBehavior();
    int opened = 0;
    // The wrong password goes first, while the document is still locked; once the right one is
    // accepted, no further prompt appears.
    for (const char* typed : {"wrong", "oPEN"}) {
        const bool right = std::string(typed) == "oPEN";
        WhenPromptShown([typed, right, &opened](QDialog& prompt) {
            // The defects steps are armed only for the right password. After a wrong one no dialog
            // opens, and their timer would fail for want of one.
            if (right) {
                EditorWhenShown<DeviceDefectsDialog>([&opened](DeviceDefectsDialog& dialog) {
                    ++opened;
                    EditorChild<QListWidget>(&dialog, "2009")->setCurrentRow(1);
                    // The open pin came through saving and loading.
                    EXPECT_TRUE(EditorChild<QRadioButton>(&dialog, "2830")->isChecked());
                    EditorCancel(dialog);
                });
            }
            EditorTypeInto(prompt.findChild<QLineEdit*>(), typed);
            EditorOk(prompt);
        });
        guarded->EditDefects();
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Password is incorrect."});
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(reopened.m_passwordUnlocked);
    // No second prompt while the circuit stays open.
    EditorWhenShown<DeviceDefectsDialog>([](DeviceDefectsDialog& dialog) { EditorCancel(dialog); });
    guarded->EditDefects();
    // The open pin leaves the divider's middle at the supply.
    EXPECT_NEAR(midVolts(reopened), 10.0, 1e-3);
}

// A NAND's output forced to 0 in the real defects form: with "Use Faults"
// the run's trace of its output holds 0; without, it follows the logic.
TEST_F(ModelEditorForms, WholeRoadForcedGateOutputInTheDigitalRun) {
    // The expected levels follow the input pairs below: a NAND gives 1, 0, 1 for (1,0), (1,1),
    // (0,1), while a forced output stays 0 throughout. The second case keeps the forced value
    // stored and only switches its use off.
    const struct {
        bool useFaults;
        std::vector<int> levels;  // the output after each input pair below
    } cases[] = {{true, {0, 0, 0}}, {false, {1, 0, 1}}};
    const std::pair<int, int> inputs[] = {{1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useFaults ? "Use Faults" : "faults off");
        // A new circuit for each case, so neither levels nor faults carry over.
        DigitalCircuit d;
        auto* a = static_cast<TestSource*>(d.Place("SA", TestSource::Make()));
        auto* b = static_cast<TestSource*>(d.Place("SB", TestSource::Make()));
        auto* probe = static_cast<TestProbe*>(d.Place("P", TestProbe::Make()));
        CDigitalModel* gate = d.Add("U1", 58, kNandPins);
        d.Join("a", {{a, "port"}, {gate, "A"}});
        d.Join("b", {{b, "port"}, {gate, "B"}});
        d.Join("y", {{gate, "Y"}, {probe, "in"}});
        EditorWhenShown<OutputFaultsDialog>([&c](OutputFaultsDialog& dialog) {
            QListWidget* list = EditorChild<QListWidget>(&dialog, "2009");
            list->setCurrentRow(RowTitled(list, "Y"));
            EditorTypeInto(EditorChild<QLineEdit>(&dialog, "2668"), "0");
            EditorChild<QCheckBox>(&dialog, "2829")->setChecked(c.useFaults);
            EditorOk(dialog);
        });
        gate->EditDefects();
        // The typed "0" is stored in its full form "0,s". This holds in both cases, since the
        // check box doesn't affect what is stored.
        ASSERT_EQ(gate->FindModelPin("Y")->defectValue.GetText(), "0,s");
        EXPECT_TRUE(d.doc.modelsChangedSinceRun);
        // These wires are joined by hand, with no schematic to rebuild them
        // from: the run starts from them as they are.
        d.doc.modelsChangedSinceRun = false;
        d.doc.circuitChangedSinceRun = false;
        // Resets and takes one step before any input is set, so the levels compared below come
        // from the pairs and not from the start of the run.
        d.doc.ResetDigitalSim(0);
        d.doc.StepDigitalSim();
        for (size_t k = 0; k < std::size(inputs); ++k) {
            a->Set(d.doc, inputs[k].first);
            b->Set(d.doc, inputs[k].second);
            d.doc.StepDigitalSim();
            // The last entry is read next, which an empty trace doesn't have, so the test stops
            // here instead.
            ASSERT_FALSE(probe->seen.empty());
            // The last entry is the current level, whether or not this step added one: a forced
            // output may stay at 0 from step to step.
            EXPECT_EQ(probe->seen.back().second, c.levels[k]) << "step " << k;
        }
    }
}

}  // namespace
