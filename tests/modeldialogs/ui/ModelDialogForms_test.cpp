// The Qt forms of the model dialogs on placed parts, filled as a user would
// fill them: rows, typing, Enter, "Given", the tolerance dialog, OK and
// Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "FormScreenshot.h"
#include "behaviors/Engine_support.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/Waveforms.h"
#include "document/CircuitFile.h"
#include "model/Value.h"
#include "modeldialogs/modeldialogs_support.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
#include "modeldialogs/ui/InputVectorDialog.h"
#include "modeldialogs/ui/ParamListPanel.h"
#include "modeldialogs/ui/PassiveDialog.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/SourceSheetDialog.h"
#include "modeldialogs/ui/ToleranceDialog.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/ui/ModelChoiceDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Looks through all descendants, not just direct children, so controls inside tabs and group boxes
// are found too. The name is added to the failure because the reported line is this helper's and
// not the caller's.
template <class T>
T* ModelChild(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs `steps` on the modal dialog of type D once it is shown.
template <class D>
void ModelWhenShown(std::function<void(D&)> steps) {
    // The timer needs an event loop to fire, so the steps wait until the code under test runs a
    // modal dialog. They then act on the topmost modal widget, which makes nested use work.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

// A row begins with the parameter's name and a space. The whole first word is compared, with its
// case, so "is" does not match a longer name that starts with it. Without a match the result is
// -1, and selecting row -1 leaves the list with no current row.
int ModelRowNamed(QListWidget* list, const char* name) {
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->text().section(QLatin1Char(' '), 0, 0) == QLatin1String(name)) return k;
    return -1;
}

// Sends press and release as a pair and synchronously, so a test can read the form's new state
// right after the call.
void ModelKey(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Replaces the edit's text key by key, as typing over a selection does.
void ModelTypeInto(QLineEdit* edit, const char* text) {
    // The edit gets the focus before its text is selected, as it would when a user tabs into it.
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) ModelKey(edit, 0, QString(QLatin1Char(*c)));
}

// Pressing OK does not imply that the dialog closes: a form may refuse its input and stay open, as
// the input vector test relies on.
void ModelOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void ModelCancel(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// Each test starts with a diode D1 that uses the model DMOD, whose "is" is given as 1e-14.
class ModelDialogForms : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        RegisterModelDialogs();
        // The model comes before the diode, which is placed with it, and "is" is set last so that
        // the form finds it specified.
        model = AddModel(circuit.doc, "D", "DMOD", 6);
        d1 = PlaceWithModel<CDiodeBehavior>(circuit, "D1", 6, model);
        SetParam(*model, "is", "1e-14");
    }
    void TearDown() override {
        // These are the data classes that the behaviours hand to the registry.
        // CSelectProcessModelData belongs to the model choice dialogs, which just one test
        // registers.
        DialogRegistry::Unregister<CDeviceModelDlg>();
        DialogRegistry::Unregister<CToleranceDlg>();
        DialogRegistry::Unregister<CInputVectorDlg>();
        DialogRegistry::Unregister<CSrcSheet>();
        DialogRegistry::Unregister<CPassiveDlg>();
        DialogRegistry::Unregister<CSelectProcessModelData>();
        BuiltInTypesTest::TearDown();
    }

public:
    // One application per test: the keyboard device the key events make
    // goes with it, not with the program's exit.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    // Public, like its neighbours, because the checks receive the fixture as a ModelDialogForms&,
    // and a test class derived from it could not reach protected members through that reference.
    DeviceCircuit circuit;
    // The model and the diode belong to the circuit; these pointers are good only as long as it
    // lives.
    CPrimitiveModel* model = nullptr;
    CDiodeBehavior* d1 = nullptr;
};

struct DeviceFormCase {
    const char* name;
    bool ok;
    // What the user does on the open form.
    std::function<void(DeviceModelDialog&)> steps;
    // What is checked afterwards.
    std::function<void(ModelDialogForms&)> check;
};

// The cases run in order on one diode. "is" is put back to 1e-14 before each, but the area and the
// title stay: the second case expects the 3 and the D9 that the first one stored.
TEST_F(ModelDialogForms, DeviceDialogOnAPlacedDiode) {
    const DeviceFormCase cases[] = {
        {"type IS, Enter, area, title, OK", true,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(ModelRowNamed(list, "is"));
             ModelTypeInto(dialog.Panel()->ValueEdit(), "2e-15");
             // The actual value follows the typing and does not wait for Enter.
             EXPECT_EQ(dialog.Panel()->ActualValue()->text().isEmpty(), false);
             ModelKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
             // Enter stores the value and steps on to the next row, so several parameters can be
             // typed in turn.
             EXPECT_EQ(list->currentRow(), ModelRowNamed(list, "is") + 1);
             ModelTypeInto(ModelChild<QLineEdit>(&dialog, "2104"), "3");
             ModelChild<QCheckBox>(&dialog, "2132")->click();
             dialog.PartTitle()->setText(QStringLiteral("D9"));
             Screenshot(dialog, "diode-dialog");
             ModelOk(dialog);
         },
         [](ModelDialogForms& t) {
             // A single OK writes to three places: "is" to the model, the area and the flag to the
             // diode, and the title to the part that owns it.
             EXPECT_EQ(ParamText(*t.model, "is"), "2e-15");
             EXPECT_EQ(t.d1->GetParamText(1), "3");
             EXPECT_TRUE(t.d1->FindSettableParam(3)->IsTrue());
             EXPECT_EQ(t.d1->GetOwnerPart()->GetInstanceName(), "D9");
         }},
        {"Given off, then Cancel", false,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(ModelRowNamed(list, "is"));
             dialog.Panel()->GivenBox()->click();
             // The click turned "Given" off, and the row now ends in x where its value stood.
             EXPECT_TRUE(list->currentItem()->text().endsWith(QLatin1Char('x')));
             ModelTypeInto(ModelChild<QLineEdit>(&dialog, "2104"), "5");
             ModelCancel(dialog);
         },
         [](ModelDialogForms& t) {
             // As the first case left them.
             EXPECT_EQ(ParamText(*t.model, "is"), "1e-14");
             // The box was cleared on the form only; after Cancel the parameter must still count
             // as given, not merely keep its text.
             EXPECT_TRUE(ParamValue(*t.model, "is")->IsSpecified());
             // The 5 typed before the Cancel must not get here.
             EXPECT_EQ(t.d1->GetParamText(1), "3");
             EXPECT_EQ(t.d1->GetOwnerPart()->GetInstanceName(), "D9");
         }},
        {"tolerance through its dialog", true,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             // The tolerance button acts on the selected row, so the row is chosen before the
             // click.
             list->setCurrentRow(ModelRowNamed(list, "is"));
             ModelWhenShown<ToleranceDialog>([](ToleranceDialog& tolerance) {
                 // The unit starts as percent, so the plain "10" typed next ends up as "10%".
                 EXPECT_EQ(ModelChild<QComboBox>(&tolerance, "2954")->currentText(), "%");
                 ModelTypeInto(ModelChild<QLineEdit>(&tolerance, "2946"), "10");
                 ModelChild<QComboBox>(&tolerance, "2944")
                     ->setCurrentText(QStringLiteral("UNIFORM"));
                 ModelChild<QComboBox>(&tolerance, "2947")->setCurrentText(QStringLiteral("3"));
                 Screenshot(tolerance, "tolerance-dialog");
                 ModelOk(tolerance);
             });
             ModelChild<QPushButton>(&dialog, "501")->click();
             ModelOk(dialog);
         },
         [](ModelDialogForms& t) {
             const CValue* is = ParamValue(*t.model, "is");
             EXPECT_EQ(is->GetDevValue(), "10%");
             EXPECT_EQ(is->GetDevDistribution(), "UNIFORM");
             // The group is picked as a text in the combo box but stored as a number.
             EXPECT_EQ(is->GetDevGroup(), 3);
         }},
    };
    for (const DeviceFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the 2e-15 of the first case, which is why the second one can expect 1e-14 after
        // its Cancel.
        SetParam(*model, "is", "1e-14");
        ModelWhenShown<DeviceModelDialog>(c.steps);
        d1->EditProperties(&circuit.doc, d1->GetOwnerPart(), nullptr);
        c.check(*this);
    }
}

// "Select Model" closes the device dialog and lets the user pick another of
// the circuit's models in "Select Process Model"; the diode then uses it.
TEST_F(ModelDialogForms, SelectModelPicksAnotherOfTheCircuitsModels) {
    // The picker is registered apart from the device forms, so this test has to add it; TearDown
    // removes it.
    RegisterModelChoiceDialogs();
    CPrimitiveModel* other = AddModel(circuit.doc, "D", "DFAST", 2);
    // Counted after the model has joined the circuit, so that the check at the end sees only the
    // reference the diode takes.
    const int heldBefore = other->GetRefCount();
    // The answer has to be waiting before the question comes up during the click below.
    ui.Answer(MsgAnswer::Yes);
    ModelWhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        // Queued while the device form is still open, although the picker opens only after that
        // form has closed. The timer fires in the picker's loop, the next one to run.
        ModelWhenShown<SelectProcessModelDialog>([](SelectProcessModelDialog& select) {
            EXPECT_EQ(select.windowTitle(), "Select Process Model");
            EXPECT_TRUE(select.findChild<QRadioButton*>()->isChecked());
            const auto rows = select.List()->findItems(QStringLiteral("DFAST"), Qt::MatchExactly);
            // Handled by hand, since an ASSERT would leave this lambda with the picker still open
            // and the test waiting on it. The failure is recorded and the picker closed instead.
            if (rows.size() != 1) {
                ADD_FAILURE() << "DFAST not listed once";
                select.reject();
                return;
            }
            select.List()->setCurrentItem(rows.front());
            Screenshot(select, "select-process-model");
            // The button is found by its label. The click accepts the picker and so ends its loop.
            for (QPushButton* button : select.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Select")) button->click();
        });
        ModelChild<QPushButton>(&dialog, "2468")->click();
    });
    d1->EditProperties(&circuit.doc, d1->GetOwnerPart(), nullptr);
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(
        ui.Texts(),
        std::vector<std::string>{
            "This dialog must close itself before it allows you to select a new model.  OK?"});
    EXPECT_EQ(d1->GetProcessModel(), other);
    // Exactly one more reference: the diode holds its new model once.
    EXPECT_EQ(other->GetRefCount(), heldBefore + 1);
}

TEST_F(ModelDialogForms, URCDialogShowsTheLumpsGivenBox) {
    CPrimitiveModel* urc = AddModel(circuit.doc, "URC", "URC1", 40);
    CURCBehavior* line = PlaceWithModel<CURCBehavior>(circuit, "U1", 40, urc);
    ModelWhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(),
                  "Uniform Distributed RC Lines (lossy) Simulation Properties");
        // An unspecified number of lumps shows as X, with its "Given" box off.
        EXPECT_EQ(ModelChild<QLineEdit>(&dialog, "2811")->text(), "X");
        EXPECT_FALSE(ModelChild<QCheckBox>(&dialog, "2810")->isChecked());
        ModelTypeInto(ModelChild<QLineEdit>(&dialog, "2809"), "2m");
        ModelChild<QLineEdit>(&dialog, "2811")->setText(QStringLiteral("8"));
        // The number counts only once the box is on; both are needed for parameter 2 to read "8"
        // afterwards.
        ModelChild<QCheckBox>(&dialog, "2810")->click();
        Screenshot(dialog, "urc-dialog");
        ModelOk(dialog);
    });
    line->EditProperties(&circuit.doc, line->GetOwnerPart(), nullptr);
    EXPECT_EQ(line->GetParamText(1), "2m");
    EXPECT_EQ(line->GetParamText(2), "8");
}

// Drives the form directly on its data, without a circuit. Group 12 is not among the listed ones
// and must come through unchanged, while a group of -1 means none: nothing is selected, and OK
// hands back an empty text.
TEST_F(ModelDialogForms, ToleranceDialogKeepsAGroupBeyondTheList) {
    CToleranceDlg data;
    data.devGroup = "12";
    data.lotGroup = "-1";
    data.devPercent = "%";
    ToleranceDialog dialog(data);
    EXPECT_EQ(ModelChild<QComboBox>(&dialog, "2947")->currentText(), "12");
    EXPECT_EQ(ModelChild<QComboBox>(&dialog, "2637")->currentIndex(), -1);
    // Queued before exec, which blocks. The reference stays good because the dialog outlives its
    // own loop.
    QTimer::singleShot(0, [&dialog] { ModelOk(dialog); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.devGroup, "12");
    EXPECT_EQ(data.lotGroup, "");
}

TEST_F(ModelDialogForms, InputVectorDialogStaysOpenOnABadTable) {
    // The data uses CR LF line ends and the editor plain LF, so the form converts both ways. The
    // last line, "1u", has a time but no value, and that is the error the test wants.
    CInputVectorDlg data;
    data.timeValueText = "* time value\r\n0 5\r\n1u";
    data.bitCount = 4;
    data.partTitle = "U1";
    InputVectorDialog dialog(data);
    EXPECT_EQ(dialog.Table()->toPlainText(), "* time value\n0 5\n1u");
    QTimer::singleShot(0, [&dialog] {
        // The first OK is refused and returns with the dialog still open, so the same steps can
        // correct the table and press OK again.
        ModelOk(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "a bad line keeps it open";
        dialog.Table()->setPlainText(QStringLiteral("* time value\n0 5\n1u A"));
        dialog.Hexadecimal()->click();
        dialog.Bits()->setText(QStringLiteral("4"));
        Screenshot(dialog, "input-vector-dialog");
        ModelOk(dialog);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.hexadecimal, 1);
    // Each hexadecimal digit becomes four bits, lowest first: 5 is 0101 and gives "1 0 1 0", A is
    // 1010 and gives "0 1 0 1". The comment line passes through unchanged.
    EXPECT_EQ(data.converted, "* time value\r\n0 1 0 1 0 \r\n1u 0 1 0 1 \r\n");
    EXPECT_EQ(ui.Texts().front(), "Error in line: 1u");
}

struct ModelSheetCase {
    const char* name;
    // Has to close the sheet itself, with OK or Cancel, before the check can run.
    std::function<void(SourceSheetDialog&)> steps;
    std::function<void(CVSourceBehavior&)> check;
};

// One source goes through all cases. The pulse stored by the first must survive the Cancel of the
// second, and the third then repeats the same steps with OK and replaces it.
TEST_F(ModelDialogForms, SourceSheetOnAPlacedSource) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "z9_sheet_points.txt";
    {
        std::ofstream out(file);
        // The points are spread over two lines so that the last check can show the line break kept
        // inside the stored text, with the final one dropped.
        out << "0 0 1u 5\n3u 5 4u 0\n";
    }
    CPart* part = circuit.Place<CVSourceBehavior>("V1", 2);
    auto* v1 = dynamic_cast<CVSourceBehavior*>(part->GetBehavior());
    const ModelSheetCase cases[] = {
        {"pulse typed, Enter, then OK",
         [](SourceSheetDialog& sheet) {
             EXPECT_EQ(sheet.windowTitle(), "Voltage Source Properties");
             sheet.KindButton(kTranPulse)->click();
             // A pulse has seven parameters, one row each. Row 1 is used below, so the check
             // afterwards reads value 1.
             EXPECT_EQ(sheet.List()->count(), 7);
             sheet.List()->setCurrentRow(1);
             ModelTypeInto(sheet.ValueEdit(), "5");
             ModelKey(sheet.ValueEdit(), Qt::Key_Return);
             EXPECT_EQ(sheet.List()->currentRow(), 2);
             // The DC value stands beside the waveform and is stored together with it by the one
             // OK.
             ModelTypeInto(ModelChild<QLineEdit>(&sheet, "dcValue"), "1.5");
             Screenshot(sheet, "source-sheet-pulse");
             ModelOk(sheet);
         },
         [](CVSourceBehavior& v) {
             EXPECT_EQ(v.GetTransientKind(), kTranPulse);
             EXPECT_EQ(v.GetCurrentTransient()->GetValue(1)->GetRawText(), "5");
             EXPECT_EQ(v.m_dc.GetRawText(), "1.5");
         }},
        {"PWL from a file, AC page, Cancel",
         [this, &file](SourceSheetDialog& sheet) {
             sheet.KindButton(kTranPWL)->click();
             // The file name is set up before the click, since the button asks for a file at once.
             ui.AnswerFile(file.string());
             ModelChild<QPushButton>(&sheet, "loadFromFile")->click();
             sheet.Tabs()->setCurrentIndex(1);
             ModelTypeInto(ModelChild<QLineEdit>(&sheet, "acMag"), "2");
             ModelCancel(sheet);
         },
         [](CVSourceBehavior& v) {
             // Cancel covers the whole sheet: neither the waveform chosen on the first page nor
             // the magnitude typed on the second is kept.
             EXPECT_EQ(v.GetTransientKind(), kTranPulse);
             EXPECT_FALSE(v.m_acMag.IsSpecified());
         }},
        {"PWL from a file, AC page, OK",
         [this, &file](SourceSheetDialog& sheet) {
             sheet.KindButton(kTranPWL)->click();
             ui.AnswerFile(file.string());
             ModelChild<QPushButton>(&sheet, "loadFromFile")->click();
             Screenshot(sheet, "source-sheet-pwl");
             sheet.Tabs()->setCurrentIndex(1);
             ModelTypeInto(ModelChild<QLineEdit>(&sheet, "acMag"), "2");
             ModelChild<QCheckBox>(&sheet, "acUse")->click();
             Screenshot(sheet, "source-sheet-ac");
             ModelOk(sheet);
         },
         [](CVSourceBehavior& v) {
             EXPECT_EQ(v.GetTransientKind(), kTranPWL);
             EXPECT_EQ(v.GetCurrentTransient()->GetValue(0)->GetRawText(), "0 0 1u 5\n3u 5 4u 0");
             EXPECT_EQ(v.m_acMag.GetRawText(), "2");
             // The magnitude alone does not switch the AC source on; that takes the acUse box,
             // clicked on the form.
             EXPECT_EQ(v.m_acOn, 1);
         }},
    };
    for (const ModelSheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelWhenShown<SourceSheetDialog>(c.steps);
        v1->EditProperties(&circuit.doc, part, nullptr);
        c.check(*v1);
    }
    // Removed after the loop, as two cases read it.
    std::filesystem::remove(file);
}

// After a change of waveform the page shows the waveform now chosen:
// "Actual Value :" reads its selected row, the points show their first pair
// from the top, and a constant's preview follows the DC value typed.
TEST_F(ModelDialogForms, TheSourceSheetShowsTheWaveformNowChosen) {
    CPart* part = circuit.Place<CVSourceBehavior>("V1", 2);
    auto* v1 = dynamic_cast<CVSourceBehavior*>(part->GetBehavior());
    ModelWhenShown<SourceSheetDialog>([](SourceSheetDialog& sheet) {
        auto* actual = ModelChild<QLabel>(&sheet, "actualValue");
        auto* points = ModelChild<QLabel>(&sheet, "points");
        // Both labels are used directly below, so the steps stop here if one is missing.
        ASSERT_TRUE(actual != nullptr && points != nullptr);
        sheet.KindButton(kTranPulse)->click();
        sheet.List()->setCurrentRow(1);
        // The actual value of the pulse's second row before anything was typed. It gives the next
        // change of waveform something stale to clear.
        EXPECT_EQ(actual->text(), QStringLiteral("1"));
        sheet.KindButton(kTranPWL)->click();
        // Layout runs from posted events. They are worked off here so that the sizes and positions
        // checked below are the final ones.
        QApplication::processEvents();
        // No row was clicked after the change, so the sheet must have selected the new waveform's
        // row by itself.
        EXPECT_EQ(actual->text(), QStringLiteral("0 0"));
        EXPECT_TRUE(points->isVisible());
        EXPECT_EQ(points->text(), QStringLiteral("0 0"));
        // The first line stands at the top of the label, whole.
        EXPECT_TRUE(points->alignment() & Qt::AlignTop);
        EXPECT_GE(points->contentsRect().height(), points->fontMetrics().lineSpacing());
        // geometry() is given in the parent's coordinates, so it is compared with the parent's own
        // rectangle: the label must not reach outside it.
        EXPECT_TRUE(points->parentWidget()->rect().contains(points->geometry()));
        Screenshot(sheet, "source-sheet-pwl-chosen");

        sheet.KindButton(kTranConst)->click();
        EXPECT_EQ(actual->text(), QString());
        // A constant has no parameters to list, and so no actual value to show either.
        EXPECT_EQ(sheet.List()->count(), 0);
        // Types a DC value and takes a picture of the preview as it is then drawn.
        const auto previewAt = [&](const char* dc) {
            ModelTypeInto(ModelChild<QLineEdit>(&sheet, "dcValue"), dc);
            return sheet.Preview()->grab().toImage();
        };
        const QImage one = previewAt("1");
        EXPECT_NE(one, previewAt("2")) << "the labels follow the DC value";
        // Going back to 1 must give the very same picture. This shows that the difference above
        // came from the value and not from drawing that varies from one time to the next.
        EXPECT_EQ(one, previewAt("1"));
        Screenshot(sheet, "source-sheet-constant");
        ModelCancel(sheet);
    });
    v1->EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(v1->GetTransientKind(), kTranConst);
}

// The circuit file's bytes.
std::vector<uint8_t> ModelSaved(CCktDoc& doc) {
    // The scope holds the version numbers while the circuit is written. Equal bytes from two saves
    // then mean an unchanged circuit.
    FileVersionScope versions(FileVersionWritten, FileVersionWritten);
    Archive ar;
    WriteCircuitFile(ar, doc);
    return ar.Bytes();
}

// The deck of a circuit: every part's lines, every model's card.
std::string ModelDeckOf(CCktDoc& doc) {
    EXPECT_TRUE(doc.UpdateWires(false, false, false));
    // A title has to come first, because the engine does not read the first line as a part.
    std::string deck = "two diodes\r\n";
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        const std::string line = part != nullptr ? part->WriteRezerLines(0, 1, 1) : std::string();
        // A part that writes no line is left out, so that it does not put an empty line into the
        // deck.
        if (!line.empty()) deck += line + "\r\n";
    }
    for (CElementInList* element : doc.GetProcessModels()) {
        auto* model = dynamic_cast<CPrimitiveModel*>(element);
        if (model == nullptr) continue;
        model->SetInUse(true);
        deck += model->WriteDeckModelText(false, 0);
    }
    // Sets the columns for ModelPrintedAt: v(in) is 0, i(vd1) is 1 and i(vd2) is 2. The run ends
    // at 4u, the last corner of the waveform.
    return deck + ".tran 0.5u 4u\r\n.print tran v(in) i(vd1) i(vd2)\r\n.end\r\n";
}

// The printed value of a column (0: the first after the index and time
// columns) at that time; NaN when the time is not printed.
double ModelPrintedAt(const std::string& output, double time, int column = 0) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int index = 0;
        double t = 0, v = 0;
        // Needs an integer index and a time at the start, which passes over headings. At 4e-6 the
        // window is 4e-12 + 1e-12 = 5e-12, far below the print step of 0.5u.
        if (!(words >> index >> t) || std::abs(t - time) >= time * 1e-6 + 1e-12) continue;
        for (int k = 0; k <= column; ++k)
            if (!(words >> v)) return std::nan("");
        return v;
    }
    return std::nan("");
}

// The current of a diode of saturation current `is` in series with `r`
// across `v`: I = (v - Vt ln(I / is + 1)) / r, solved by halving.
double DiodeCurrent(double v, double r, double is) {
    // kT/q at 300.15 K, which is 27 degrees Celsius, the engine's default temperature: about
    // 0.02587 V.
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    // The current lies between none and v / r, what would flow if the diode dropped nothing. For 5
    // V and 1k the search starts from 0 to 5 mA. All three arguments have to be positive.
    double low = 0, high = v / r;
    for (int k = 0; k < 200; ++k) {
        const double mid = (low + high) / 2;
        // The voltage needed rises with the current, so too much means the current is lower. For 5
        // V, 1k and 3e-12 the first try is 2.5 mA: 2.5 V + 0.53 V = 3.03 V, below 5 V, so the
        // lower bound moves up to it.
        if (mid * r + vt * std::log(mid / is + 1) > v)
            high = mid;
        else
            low = mid;
    }
    return low;
}

// Through the real forms: two diodes sharing a model get a new IS, one an
// area and a model of its own; the pulse source becomes a PWL read from a
// file. Saved, read back and run by the engine; every Cancel leaves the
// saved bytes as they were.
TEST_F(ModelDialogForms, WholeRoadThroughTheFormsToTheEngine) {
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "z9_road.txt";
    // The stream is a temporary that closes at the end of this statement, so the points are in the
    // file before the form reads it.
    std::ofstream(file) << "0 0 1u 5\n3u 5 4u 0\n";
    DeviceCircuit road;
    CPrimitiveModel* shared = AddModel(road.doc, "D", "DMOD", 6);
    road.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* v1 = road.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
    // Starts as a pulse so that the later change to PWL replaces a waveform already there.
    BehaviorOf<CVSourceBehavior>(v1).SelectTransientKind(kTranPulse);
    // Builds two equal branches from "in" to ground: a resistor to a1, the measuring source to k1,
    // then the diode, and the same again with 2. Both diodes start on the shared model.
    for (const char* name : {"1", "2"}) {
        const std::string n = name;
        CPart* r = road.Place<CResistorBehavior>("R" + n, kClassResistor, {"in", "a" + n});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, "1k");
        // A zero-volt source measures each diode's current.
        road.Place<CVSourceBehavior>("VD" + n, kClassVSource, {"a" + n, "k" + n});
        CPart* d = road.Place<CDiodeBehavior>("D" + n, kClassDiode, {"k" + n, "0"});
        BehaviorOf<CDiodeBehavior>(d).SetProcessModel(shared);
    }
    // Looks the diode up by name on each use. The name must be that of a placed diode, as the
    // result is used without a check.
    auto diode = [&road](const char* name) {
        auto* part = dynamic_cast<CPart*>(road.doc.FindPartByName(name));
        return dynamic_cast<CDiodeBehavior*>(part->GetBehavior());
    };
    const std::vector<uint8_t> before = ModelSaved(road.doc);

    // Cancel on each form: nothing changes.
    ModelWhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        QListWidget* list = dialog.Panel()->List();
        list->setCurrentRow(ModelRowNamed(list, "is"));
        ModelTypeInto(dialog.Panel()->ValueEdit(), "1n");
        // Enter puts the value into the form's list before the Cancel, the case in which a change
        // would most easily reach the shared model.
        ModelKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
        ModelCancel(dialog);
    });
    diode("D1")->EditProperties(&road.doc, diode("D1")->GetOwnerPart(), nullptr);
    ModelWhenShown<SourceSheetDialog>([](SourceSheetDialog& sheet) {
        sheet.KindButton(kTranSin)->click();
        ModelCancel(sheet);
    });
    BehaviorOf<CVSourceBehavior>(v1).EditProperties(&road.doc, v1, nullptr);
    EXPECT_EQ(ModelSaved(road.doc), before);

    // IS for both through D1's form, with an area of 3 for D1.
    ModelWhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        // D2 uses the same model, so the form has to say that a change will reach other parts too.
        EXPECT_TRUE(dialog.SharedLabel()->isVisibleTo(&dialog));
        QListWidget* list = dialog.Panel()->List();
        list->setCurrentRow(ModelRowNamed(list, "is"));
        ModelTypeInto(dialog.Panel()->ValueEdit(), "1e-12");
        ModelKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
        // The area belongs to D1 alone, although the IS typed above goes to both diodes through
        // the model.
        ModelTypeInto(ModelChild<QLineEdit>(&dialog, "2104"), "3");
        ModelOk(dialog);
    });
    diode("D1")->EditProperties(&road.doc, diode("D1")->GetOwnerPart(), nullptr);
    // D2 takes a model of its own with a larger IS.
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        // Splitting off a model asks for its name; this handler supplies it in place of that
        // dialog.
        d.name = "DMOD2";
        return DialogResult::Ok;
    });
    // Answers the question that the click on 2409 brings up, and so has to be waiting before it.
    ui.Answer(MsgAnswer::Yes);
    // These steps press neither OK nor Cancel: the form closes itself once the model has been
    // split off, and D2 is opened again below to edit its own model.
    ModelWhenShown<DeviceModelDialog>(
        [](DeviceModelDialog& dialog) { ModelChild<QPushButton>(&dialog, "2409")->click(); });
    diode("D2")->EditProperties(&road.doc, diode("D2")->GetOwnerPart(), nullptr);
    // ASSERT, because the next form would otherwise write D2's value into the model that D1 uses.
    ASSERT_NE(diode("D2")->GetProcessModel(), shared);
    ModelWhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        // With one user for each model, the note about sharing must be gone.
        EXPECT_FALSE(dialog.SharedLabel()->isVisibleTo(&dialog));
        QListWidget* list = dialog.Panel()->List();
        list->setCurrentRow(ModelRowNamed(list, "is"));
        ModelTypeInto(dialog.Panel()->ValueEdit(), "4e-12");
        ModelKey(dialog.Panel()->ValueEdit(), Qt::Key_Return);
        ModelOk(dialog);
    });
    diode("D2")->EditProperties(&road.doc, diode("D2")->GetOwnerPart(), nullptr);
    // The pulse becomes the file's PWL.
    ModelWhenShown<SourceSheetDialog>([this, &file](SourceSheetDialog& sheet) {
        sheet.KindButton(kTranPWL)->click();
        // The answer is consumed by the click that follows, so the two lines belong in this order.
        ui.AnswerFile(file.string());
        ModelChild<QPushButton>(&sheet, "loadFromFile")->click();
        ModelOk(sheet);
    });
    BehaviorOf<CVSourceBehavior>(v1).EditProperties(&road.doc, v1, nullptr);
    // The file can go before the circuit is saved: the points are part of the circuit by now and
    // are not read again.
    std::filesystem::remove(file);

    const std::vector<uint8_t> bytes = ModelSaved(road.doc);
    CCktDoc reopened;
    {
        FileVersionScope versions(FileVersionRead, FileVersionWritten);
        Archive ar(bytes);
        ASSERT_TRUE(reopened.SerializeCircuit(ar)) << ::testing::PrintToString(ui.Texts());
    }
    const std::string deck = ModelDeckOf(reopened);
    // Both values of IS must be in the deck, which shows that the split left DMOD at 1e-12 while
    // DMOD2 went to 4e-12. Only D1's line carries an area.
    for (const char* text :
         {"D1 k1  0 DMOD  area = 3", "D2 k2  0 DMOD2", "PWL (", "is = 1e-12", "is = 4e-12"})
        EXPECT_NE(ToLower(deck).find(ToLower(text)), std::string::npos) << text << "\n" << deck;
    const BatchRun run = RunEngineBatch(deck, "model-dialogs");
    ASSERT_TRUE(run.exitedCleanly) << deck << run.output;
    // The PWL corners: 5 V from 1u to 3u, 0 at the ends.
    EXPECT_NEAR(ModelPrintedAt(run.output, 0), 0.0, 1e-9) << run.output;
    // These times are corners of the waveform, where the voltage is known exactly and does not
    // depend on the engine's interpolation.
    EXPECT_NEAR(ModelPrintedAt(run.output, 1e-6), 5.0, 1e-6) << run.output;
    EXPECT_NEAR(ModelPrintedAt(run.output, 3e-6), 5.0, 1e-6) << run.output;
    EXPECT_NEAR(ModelPrintedAt(run.output, 4e-6), 0.0, 1e-6) << run.output;
    // At 5 V: D1 as three junctions of 1e-12, D2 as one of 4e-12.
    EXPECT_NEAR(ModelPrintedAt(run.output, 2e-6, 1), DiodeCurrent(5, 1000, 3e-12), 2e-6)
        << run.output;
    // An area of 3 makes D1 act like one diode of 3e-12. Against 4e-12 the drop differs by 0.02587
    // x ln(4/3) = 7.4 mV, or 7.4 uA through 1k. The tolerance of 2 uA is narrow enough to tell the
    // two diodes apart.
    EXPECT_NEAR(ModelPrintedAt(run.output, 2e-6, 2), DiodeCurrent(5, 1000, 4e-12), 2e-6)
        << run.output;
    // The larger saturation current means the smaller drop and so the larger current. This would
    // catch the two columns being swapped.
    EXPECT_LT(ModelPrintedAt(run.output, 2e-6, 1), ModelPrintedAt(run.output, 2e-6, 2));
}

TEST_F(ModelDialogForms, ResistorDialogWithATolerance) {
    CPart* part = circuit.Place<CResistorBehavior>("R1", kClassResistor);
    auto* r = dynamic_cast<CResistorBehavior*>(part->GetBehavior());
    r->SetParamText(1, "1k");
    // Without m_detailedModel set, the resistor gets the plain form and not the one with the
    // temperature fields.
    ModelWhenShown<PassiveDialog>([](PassiveDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Resistor Properties");
        ModelTypeInto(ModelChild<QLineEdit>(&dialog, "2025"), "4.7k");
        // Queued inside the first form's steps, just before the click that opens the tolerance
        // dialog. That click returns when the second dialog has closed, and the picture then shows
        // the first form with its tolerance filled in.
        ModelWhenShown<ToleranceDialog>([](ToleranceDialog& tolerance) {
            ModelTypeInto(ModelChild<QLineEdit>(&tolerance, "2946"), "5");
            ModelOk(tolerance);
        });
        ModelChild<QPushButton>(&dialog, "501")->click();
        Screenshot(dialog, "resistor-dialog");
        ModelOk(dialog);
    });
    r->EditProperties(&circuit.doc, part, nullptr);
    EXPECT_EQ(r->GetParamText(1), "4.7k");
    EXPECT_EQ(r->FindSettableParam(1)->GetDevValue(), "5%");
    // The test gave the resistor no model. One has to be there now, as the tolerance is written on
    // a model's card and not on the part's line.
    ASSERT_NE(r->GetProcessModel(), nullptr);
    // The model's card carries the tolerance on its multiplier.
    const std::string card = r->GetProcessModel()->WriteModelText();
    // The card has a nominal multiplier of 1 with 5 percent on it, while the part keeps 4.7k.
    // Together they span 4.7k plus or minus 235 ohms, that is 4465 to 4935.
    EXPECT_NE(card.find(" res = 1 dev 5%"), std::string::npos) << card;
}

}  // namespace
