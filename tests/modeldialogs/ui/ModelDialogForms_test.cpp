// The Qt forms of the model dialogs on placed parts, filled as a user would
// fill them: rows, typing, Enter, "Given", the tolerance dialog, OK and
// Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

#include "FormScreenshot.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "model/Value.h"
#include "modeldialogs/modeldialogs_support.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
#include "modeldialogs/ui/InputVectorDialog.h"
#include "modeldialogs/ui/ParamListPanel.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/SourceSheetDialog.h"
#include "modeldialogs/ui/ToleranceDialog.h"
#include <QTabWidget>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include "behaviors/SourceBehaviors.h"
#include "behaviors/Waveforms.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

template <class T>
T* Child(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs `steps` on the modal dialog of type D once it is shown.
template <class D>
void WhenShown(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

int RowNamed(QListWidget* list, const char* name) {
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->text().section(QLatin1Char(' '), 0, 0) == QLatin1String(name))
            return k;
    return -1;
}

void Key(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Replaces the edit's text key by key, as typing over a selection does.
void TypeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) Key(edit, 0, QString(QLatin1Char(*c)));
}

void PressOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void PressCancel(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

class ModelDialogForms : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        RegisterModelDialogs();
        model = AddModel(circuit.doc, "D", "DMOD", 6);
        d1 = PlaceWithModel<CDiodeBehavior>(circuit, "D1", 6, model);
        SetParam(*model, "is", "1e-14");
    }
    void TearDown() override {
        DialogRegistry::Unregister<CDeviceModelDlg>();
        DialogRegistry::Unregister<CToleranceDlg>();
        DialogRegistry::Unregister<CInputVectorDlg>();
        DialogRegistry::Unregister<CSrcSheet>();
        BuiltInTypesTest::TearDown();
    }

public:
    // One application per test: the keyboard device the key events make
    // goes with it, not with the program's exit.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    DeviceCircuit circuit;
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

TEST_F(ModelDialogForms, DeviceDialogOnAPlacedDiode) {
    const DeviceFormCase cases[] = {
        {"type IS, Enter, area, title, OK", true,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "is"));
             TypeInto(dialog.Panel()->ValueEdit(), "2e-15");
             EXPECT_EQ(dialog.Panel()->ActualValue()->text().isEmpty(), false);
             Key(dialog.Panel()->ValueEdit(), Qt::Key_Return);
             EXPECT_EQ(list->currentRow(), RowNamed(list, "is") + 1);
             TypeInto(Child<QLineEdit>(&dialog, "2104"), "3");
             Child<QCheckBox>(&dialog, "2132")->click();
             dialog.PartTitle()->setText(QStringLiteral("D9"));
             Screenshot(dialog, "diode-dialog");
             PressOk(dialog);
         },
         [](ModelDialogForms& t) {
             EXPECT_EQ(ParamText(*t.model, "is"), "2e-15");
             EXPECT_EQ(t.d1->GetParamText(1), "3");
             EXPECT_TRUE(t.d1->FindSettableParam(3)->IsTrue());
             EXPECT_EQ(t.d1->GetOwnerPart()->GetInstanceName(), "D9");
         }},
        {"Given off, then Cancel", false,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "is"));
             dialog.Panel()->GivenBox()->click();
             EXPECT_TRUE(list->currentItem()->text().endsWith(QLatin1Char('x')));
             TypeInto(Child<QLineEdit>(&dialog, "2104"), "5");
             PressCancel(dialog);
         },
         [](ModelDialogForms& t) {
             // As the first case left them.
             EXPECT_EQ(ParamText(*t.model, "is"), "1e-14");
             EXPECT_TRUE(ParamValue(*t.model, "is")->IsSpecified());
             EXPECT_EQ(t.d1->GetParamText(1), "3");
             EXPECT_EQ(t.d1->GetOwnerPart()->GetInstanceName(), "D9");
         }},
        {"tolerance through its dialog", true,
         [](DeviceModelDialog& dialog) {
             QListWidget* list = dialog.Panel()->List();
             list->setCurrentRow(RowNamed(list, "is"));
             WhenShown<ToleranceDialog>([](ToleranceDialog& tolerance) {
                 EXPECT_EQ(Child<QComboBox>(&tolerance, "2954")->currentText(), "%");
                 TypeInto(Child<QLineEdit>(&tolerance, "2946"), "10");
                 Child<QComboBox>(&tolerance, "2944")->setCurrentText(QStringLiteral("UNIFORM"));
                 Child<QComboBox>(&tolerance, "2947")->setCurrentText(QStringLiteral("3"));
                 Screenshot(tolerance, "tolerance-dialog");
                 PressOk(tolerance);
             });
             Child<QPushButton>(&dialog, "501")->click();
             PressOk(dialog);
         },
         [](ModelDialogForms& t) {
             const CValue* is = ParamValue(*t.model, "is");
             EXPECT_EQ(is->GetDevValue(), "10%");
             EXPECT_EQ(is->GetDevDistribution(), "UNIFORM");
             EXPECT_EQ(is->GetDevGroup(), 3);
         }},
    };
    for (const DeviceFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetParam(*model, "is", "1e-14");
        WhenShown<DeviceModelDialog>(c.steps);
        d1->EditProperties(&circuit.doc, d1->GetOwnerPart(), nullptr);
        c.check(*this);
    }
}

TEST_F(ModelDialogForms, URCDialogShowsTheLumpsGivenBox) {
    CPrimitiveModel* urc = AddModel(circuit.doc, "URC", "URC1", 40);
    CURCBehavior* line = PlaceWithModel<CURCBehavior>(circuit, "U1", 40, urc);
    WhenShown<DeviceModelDialog>([](DeviceModelDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(),
                  "Uniform Distributed RC Lines (lossy) Simulation Properties");
        EXPECT_EQ(Child<QLineEdit>(&dialog, "2811")->text(), "X");
        EXPECT_FALSE(Child<QCheckBox>(&dialog, "2810")->isChecked());
        TypeInto(Child<QLineEdit>(&dialog, "2809"), "2m");
        Child<QLineEdit>(&dialog, "2811")->setText(QStringLiteral("8"));
        Child<QCheckBox>(&dialog, "2810")->click();
        Screenshot(dialog, "urc-dialog");
        PressOk(dialog);
    });
    line->EditProperties(&circuit.doc, line->GetOwnerPart(), nullptr);
    EXPECT_EQ(line->GetParamText(1), "2m");
    EXPECT_EQ(line->GetParamText(2), "8");
}

TEST_F(ModelDialogForms, ToleranceDialogKeepsAGroupBeyondTheList) {
    CToleranceDlg data;
    data.devGroup = "12";
    data.lotGroup = "-1";
    data.devPercent = "%";
    ToleranceDialog dialog(data);
    EXPECT_EQ(Child<QComboBox>(&dialog, "2947")->currentText(), "12");
    EXPECT_EQ(Child<QComboBox>(&dialog, "2637")->currentIndex(), -1);
    QTimer::singleShot(0, [&dialog] { PressOk(dialog); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.devGroup, "12");
    EXPECT_EQ(data.lotGroup, "");
}

TEST_F(ModelDialogForms, InputVectorDialogStaysOpenOnABadTable) {
    CInputVectorDlg data;
    data.timeValueText = "* time value\r\n0 5\r\n1u";
    data.bitCount = 4;
    data.partTitle = "U1";
    InputVectorDialog dialog(data);
    EXPECT_EQ(dialog.Table()->toPlainText(), "* time value\n0 5\n1u");
    QTimer::singleShot(0, [&dialog] {
        PressOk(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "a bad line keeps it open";
        dialog.Table()->setPlainText(QStringLiteral("* time value\n0 5\n1u A"));
        dialog.Hexadecimal()->click();
        dialog.Bits()->setText(QStringLiteral("4"));
        Screenshot(dialog, "input-vector-dialog");
        PressOk(dialog);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.hexadecimal, 1);
    EXPECT_EQ(data.converted, "* time value\r\n0 1 0 1 0 \r\n1u 0 1 0 1 \r\n");
    EXPECT_EQ(ui.Texts().front(), "Error in line: 1u");
}

struct SheetCase {
    const char* name;
    std::function<void(SourceSheetDialog&)> steps;
    std::function<void(CVSourceBehavior&)> check;
};

TEST_F(ModelDialogForms, SourceSheetOnAPlacedSource) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "z9_sheet_points.txt";
    {
        std::ofstream out(file);
        out << "0 0 1u 5\n3u 5 4u 0\n";
    }
    CPart* part = circuit.Place<CVSourceBehavior>("V1", 2);
    auto* v1 = dynamic_cast<CVSourceBehavior*>(part->GetBehavior());
    const SheetCase cases[] = {
        {"pulse typed, Enter, then OK",
         [](SourceSheetDialog& sheet) {
             EXPECT_EQ(sheet.windowTitle(), "Voltage Source Properties");
             sheet.KindButton(kTranPulse)->click();
             EXPECT_EQ(sheet.List()->count(), 7);
             sheet.List()->setCurrentRow(1);
             TypeInto(sheet.ValueEdit(), "5");
             Key(sheet.ValueEdit(), Qt::Key_Return);
             EXPECT_EQ(sheet.List()->currentRow(), 2);
             TypeInto(Child<QLineEdit>(&sheet, "dcValue"), "1.5");
             Screenshot(sheet, "source-sheet-pulse");
             PressOk(sheet);
         },
         [](CVSourceBehavior& v) {
             EXPECT_EQ(v.GetTransientKind(), kTranPulse);
             EXPECT_EQ(v.GetCurrentTransient()->GetValue(1)->GetRawText(), "5");
             EXPECT_EQ(v.m_dc.GetRawText(), "1.5");
         }},
        {"PWL from a file, AC page, Cancel",
         [this, &file](SourceSheetDialog& sheet) {
             sheet.KindButton(kTranPWL)->click();
             ui.AnswerFile(file.string());
             Child<QPushButton>(&sheet, "loadFromFile")->click();
             sheet.Tabs()->setCurrentIndex(1);
             TypeInto(Child<QLineEdit>(&sheet, "acMag"), "2");
             PressCancel(sheet);
         },
         [](CVSourceBehavior& v) {
             EXPECT_EQ(v.GetTransientKind(), kTranPulse);
             EXPECT_FALSE(v.m_acMag.IsSpecified());
         }},
        {"PWL from a file, AC page, OK",
         [this, &file](SourceSheetDialog& sheet) {
             sheet.KindButton(kTranPWL)->click();
             ui.AnswerFile(file.string());
             Child<QPushButton>(&sheet, "loadFromFile")->click();
             Screenshot(sheet, "source-sheet-pwl");
             sheet.Tabs()->setCurrentIndex(1);
             TypeInto(Child<QLineEdit>(&sheet, "acMag"), "2");
             Child<QCheckBox>(&sheet, "acUse")->click();
             Screenshot(sheet, "source-sheet-ac");
             PressOk(sheet);
         },
         [](CVSourceBehavior& v) {
             EXPECT_EQ(v.GetTransientKind(), kTranPWL);
             EXPECT_EQ(v.GetCurrentTransient()->GetValue(0)->GetRawText(), "0 0 1u 5\n3u 5 4u 0");
             EXPECT_EQ(v.m_acMag.GetRawText(), "2");
             EXPECT_EQ(v.m_acOn, 1);
         }},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        WhenShown<SourceSheetDialog>(c.steps);
        v1->EditProperties(&circuit.doc, part, nullptr);
        c.check(*v1);
    }
    std::filesystem::remove(file);
}

}  // namespace
