// The model, package and symbol choice forms driven as a user would: a
// filter typed and applied, a row chosen, Select pressed; each shown for a
// screenshot when asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "FormScreenshot.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "parts/ui/EditDeviceDialog.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/StoreModes.h"
#include "partsdb/ui/ModelChoiceDialogs.h"
#include "symbols/symbol_with_pins.h"

namespace {

// Searches the descendants at any depth for the exact text, so a label set with a mnemonic
// ampersand would not match its plain form. A miss records a nonfatal failure and returns null.
QPushButton* ButtonNamed(QWidget& form, const QString& text) {
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class ModelChoiceForms : public StoreRoadTest {
protected:
    // The base fixture goes first, since the loop stores into its parts database. A failed ASSERT
    // here makes googletest skip the test body, so no test runs on a half-filled list.
    void SetUp() override {
        StoreRoadTest::SetUp();
        App();
        // The names differ in their second letter, so the filter RM leaves one of the three, and
        // by name they stand at rows 0, 1 and 2.
        for (const char* name : {"RCARBON", "RMETAL", "RWIRE"}) {
            Held<CResistorBehavior> r(MakeBehavior<CResistorBehavior>(kClassResistor));
            r->SetModelName(name);
            r->m_description = std::string(name) + " resistor";
            ASSERT_TRUE(r->StoreDB(parts, kStoreModeNew));
        }
    }
};

TEST_F(ModelChoiceForms, SelectSimulationModelFiltersAndSelects) {
    CSelectSimModelDlg data(parts, -1, 0);
    SelectSimModelDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Model"));
    EXPECT_EQ(form.List()->count(), 3);
    EXPECT_TRUE(form.SelectButton()->isEnabled());
    form.NameEdit()->setText(QStringLiteral("RM"));
    form.ApplyButton()->click();
    ASSERT_EQ(form.List()->count(), 1);
    // The test has chosen no row since the filter was applied, so refilling the list must itself
    // have made the one remaining model current.
    EXPECT_EQ(data.description, "RMETAL resistor");
    Screenshot(form, "select-simulation-model");
    // Nothing listed: nothing to choose.
    form.NameEdit()->setText(QStringLiteral("Q"));
    form.ApplyButton()->click();
    EXPECT_EQ(form.List()->count(), 0);
    EXPECT_FALSE(form.SelectButton()->isEnabled());
    // An empty filter has to bring back the three models; without that, row 2 below would not
    // exist.
    form.NameEdit()->setText(QString());
    form.ApplyButton()->click();
    // Row 2 of RCARBON, RMETAL, RWIRE is the last one, which a form that simply kept its first row
    // would not return.
    form.List()->setCurrentRow(2);
    form.SelectButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.GetSelectedName(), "RWIRE");
}

TEST_F(ModelChoiceForms, SelectProcessModelPreviewsAndSelects) {
    // The digit sorts before the letter, so D1N4148 is row 0 and DFAST row 1.
    for (const char* name : {"D1N4148", "DFAST"}) {
        CPrimitiveModel* model = NewBuiltInModel("D", name, 2);
        ASSERT_TRUE(model->StoreDB(parts, kStoreModeNew));
        // The test gives up its reference once the model is stored; the form is to find it through
        // the database.
        model->Release();
    }
    // This model is never stored. It exists to supply the device class the dialog filters by,
    // which is copied out before Release, as the object may be gone afterwards.
    CPrimitiveModel* probe = NewBuiltInModel("D", "probe", 2);
    const int deviceClass = probe->m_deviceClass;
    probe->Release();
    // The dialog data gets a pointer to the document, so the document is declared first and is
    // destroyed last.
    CCktDoc doc;
    CSelectProcessModelDlg data(parts, deviceClass, "", &doc);
    SelectProcessModelDialog form(data);
    ASSERT_EQ(form.List()->count(), 2);
    form.List()->setCurrentRow(1);
    // The name follows the chosen row at once, before Select is pressed; the model itself is asked
    // for after the form is accepted.
    EXPECT_EQ(data.name, "DFAST");
    Screenshot(form, "select-process-model");
    ButtonNamed(form, QStringLiteral("Select"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(data.GetResult(), nullptr);
    EXPECT_EQ(data.GetResult()->GetName(), "DFAST");
}

TEST_F(ModelChoiceForms, SelectPackageAndTheSymbolChoice) {
    // The three names are already in alphabetical order, so row 1 is SO8 whether the list is
    // sorted or keeps the order of insertion.
    Exec("INSERT INTO PackageNew (Name, nPins) VALUES ('DIP14', 14), ('SO8', 8), ('TO92', 3)");
    CSelectPackageDlg data(parts);
    data.language = "Default";
    SelectPackageDialog form(data);
    ASSERT_EQ(form.List()->count(), 3);
    form.List()->setCurrentRow(1);
    Screenshot(form, "select-package");
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(data.chosenName, "SO8");

    for (const char* name : {"NAND2", "RES"}) {
        auto symbol = SymbolWithPins({"A", "B", "Y"});
        symbol->SetName(name);
        ASSERT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew));
    }
    CSymbolSelectDlgData choice;
    choice.parts = &parts;
    // The lower-case name has to find RES: with NAND2 at row 0, the form must open on row 1, which
    // shows that the match ignores case.
    choice.name = "res";
    SymbolChoiceDialog symbols(choice);
    ASSERT_EQ(symbols.List()->count(), 2);
    EXPECT_EQ(symbols.List()->currentRow(), 1);
    // Leaving the row the form opened on proves that OK returns the chosen symbol and not the name
    // passed in.
    symbols.List()->setCurrentRow(0);
    Screenshot(symbols, "select-symbol");
    symbols.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(choice.name, "NAND2");
    ASSERT_TRUE(choice.chosen != nullptr);
}

// A symbol whose drawing stands away from the origin, its picture painted
// (drawn moved into the frame), is chosen where the database holds it.
TEST_F(ModelChoiceForms, TheSymbolChoiceHandsTheSymbolBackWhereTheDatabaseHoldsIt) {
    const std::vector<CRect> stored = StoreRaisedSymbol("RAISED");
    // Two empty lists would compare equal at the end, so the stored places must hold something for
    // that check to mean anything.
    ASSERT_FALSE(stored.empty());
    CSymbolSelectDlgData choice;
    choice.parts = &parts;
    choice.name = "raised";
    SymbolChoiceDialog symbols(choice);
    symbols.resize(480, 320);
    symbols.show();
    QApplication::processEvents();
    ASSERT_NE(symbols.List()->currentItem(), nullptr);
    ASSERT_EQ(symbols.List()->currentItem()->text(), "RAISED");
    // The form painted twice, its picture with it.
    for (int k = 0; k < 2; ++k) EXPECT_FALSE(symbols.grab().isNull());
    symbols.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_NE(choice.chosen, nullptr);
    // Checked after the painting: if drawing the picture had shifted the symbol itself and not put
    // it back, its places would differ from the stored ones.
    EXPECT_EQ(GraphicPlaces(*choice.chosen), stored);
}

}  // namespace
