// The Qt forms of the PLD properties, the memories' properties and the
// password entry: Set Data File and Reload Contents compile on the dialog's
// copy, an empty reference name keeps the dialog open, Cancel leaves the
// part alone, the password is never shown.
#include "digitalmodels/ui/DigitalModelDialogs.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "FormScreenshot.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/PinDialogs.h"
#include "digitalmodels/PowerDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Symbol.h"

#ifndef Z9_FIXTURES_DIR
#define Z9_FIXTURES_DIR "tests/fixtures"
#endif

namespace {

// Insert replaces whatever selectAll marked, so an empty text simply clears the field.
void Retype(QLineEdit* edit, const char* text) {
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

// The lookup is by type and object name through all descendants and gives null when nothing
// matches. Callers use the pointer unchecked, so the names must equal those the forms set.
template <class T>
T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

// A part that belongs to no circuit. The constructor takes one reference and the destructor gives
// it back, so the tests must not delete the part themselves.
struct LoosePLD {
    LoosePLD() {
        part = new TPLDevice;
        part->SetSymbol(std::make_unique<CSymbol>());
        auto* model = new TPLDmodel;
        part->SetBehavior(model);
        model->SetOwnerPart(part);
        part->AssignInstanceName("U1", false);
        part->AddRef();
    }
    ~LoosePLD() { part->Release(); }
    TPLDevice* part;
};

TEST(PLDPropertiesDialog, SetDataFileReloadEmptyNameAndCancel) {
    App();
    ScriptedUi ui;
    LoosePLD pld;
    CPLDPropertiesDlgData data;
    // Begin sets up data.copy, which the dialog edits; the checks on pld.part below rely on the
    // two being separate.
    data.Begin(*pld.part);
    const std::string file = std::string(Z9_FIXTURES_DIR) + "/pld/decoder.pds";
    {
        PLDPropertiesDialog dialog(data, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("PLD properties"));
        Child<QRadioButton>(dialog, "format2")->click();
        // The file answer has to be queued before the click, which asks for the file and loads it
        // before returning.
        ui.AnswerFile(file);
        Child<QPushButton>(dialog, "setDataFile")->click();
        EXPECT_EQ(Child<QLabel>(dialog, "fileName")->text().toStdString(), file);
        // Fatal on purpose, since the lines below dereference the model.
        ASSERT_NE(data.Model(), nullptr);
        EXPECT_EQ(data.Model()->formatCode, 2);
        EXPECT_EQ(data.Model()->GetModelPinCount(), 6);
        EXPECT_EQ(data.copy->leftPinCount, 3);
        EXPECT_EQ(pld.part->leftPinCount, 0) << "the part waits for OK";
        // Reloading must replace the compiled pins, not add to them: the count stays 6 rather than
        // growing to 12.
        Child<QPushButton>(dialog, "reloadContents")->click();
        EXPECT_EQ(data.Model()->GetModelPinCount(), 6);
        Screenshot(dialog, "pld-properties");
        Retype(Child<QLineEdit>(dialog, "refName"), "");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"name is empty.  can't save"});
        // A dialog that was never accepted already has the result Rejected, so this shows only
        // that OK did not accept; the message above shows why.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(pld.part->GetInstanceName(), "U1");
    EXPECT_EQ(pld.part->leftPinCount, 0);
}

TEST(GetPasswordDialog, MasksWhatIsTyped) {
    App();
    CGetPasswordDlgData data;
    {
        GetPasswordDialog dialog(data, nullptr);
        QLineEdit* edit = Child<QLineEdit>(dialog, "password");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        Retype(edit, "Secret");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Read after the dialog is gone, so OK must have copied the text into the data.
    EXPECT_EQ(data.password, "Secret");
}

TEST(PLDPropertiesDialog, ModelButtonsEditTheCopysModel) {
    App();
    ScriptedUi ui;
    LoosePLD pld;
    // Set before Begin, so that the copy starts from 1p as well.
    pld.part->GetPLDModel()->SetCapIn("1p");
    CPLDPropertiesDlgData data;
    data.Begin(*pld.part);
    // Answers the power dialog in place of a form, for as long as this object lives.
    ScopedDialogHandler<CPowerParamsDlgData> power([](CPowerParamsDlgData& d) {
        EXPECT_EQ(d.cin, "1p");
        d.cin = "4p";
        return DialogResult::Ok;
    });
    // A model without pins opens the pin dialog with nothing selected.
    ScopedDialogHandler<CPinPropertiesDlgData> pins([](CPinPropertiesDlgData& d) {
        EXPECT_EQ(d.selected, -1);
        // Accepting with no pin selected must do nothing harmful, as selected is -1 here.
        d.AcceptPin();
        d.Ok();
        return DialogResult::Ok;
    });
    {
        PLDPropertiesDialog dialog(data, nullptr);
        EXPECT_FALSE(Child<QPushButton>(dialog, "editMore")->isEnabled());
        Child<QPushButton>(dialog, "editPower")->click();
        Child<QPushButton>(dialog, "editPins")->click();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }
    // The nested dialog's OK already wrote 4p into the copy's model, and cancelling the outer
    // dialog does not undo that; only the part keeps 1p.
    EXPECT_EQ(data.Model()->capIn.GetText(), "4p");
    EXPECT_EQ(pld.part->GetPLDModel()->capIn.GetText(), "1p") << "the part waits for OK";
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace
