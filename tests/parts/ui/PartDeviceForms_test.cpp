// The part and device forms driven as a user would: rows selected, names
// typed, buttons pressed; each form shown for a screenshot when asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FormScreenshot.h"
#include "parts/device_support.h"
#include "parts/ui/DeviceSectionDialog.h"
#include "parts/ui/EditDeviceDialog.h"
#include "parts/ui/EditPartDialog.h"
#include "parts/ui/MatchModelPinsDialog.h"
#include "parts/ui/ModelPinFlagsDialog.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "parts/ui/SetupDevicePinsDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Compares the whole button text, so a changed caption makes the test fail here. A missing button
// is recorded as a failure and null is returned; callers must check for it.
QPushButton* ButtonNamed(QWidget& form, const QString& text) {
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Does nothing when the button is missing; the failure is already recorded by ButtonNamed and the
// test runs on.
void Press(QWidget& form, const QString& text) {
    if (QPushButton* b = ButtonNamed(form, text)) b->click();
}

// Clicks the real OK button instead of calling accept(), so the form's own wiring from button to
// result is tested too. The form needs no exec() for this; result() can be read straight
// afterwards.
void PressOk(QWidget& form) {
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Looks at the item's UserRole data, where the forms keep the row's raw, tab-separated text, not
// at the text on display. It returns -1 when no row matches, and setCurrentRow(-1) would then
// leave no row selected.
int RowWithText(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == text) return i;
    return -1;
}

TEST(PartDeviceForms, ModelPinFlagsTogglesAndRenamesAPin) {
    App();
    TestModel* model = MakeModel({{"D", "drain"}, {"G", "gate"}, {"S", "", 0}});
    // This reference is the test's own and is given back by the Release at the end, after the last
    // look at the model's pins.
    model->AddRef();
    CModelPinFlagsDlg data(model);
    ModelPinFlagsDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Set the active flag for simulation model pins"));
    ASSERT_EQ(form.PinList()->count(), 3);
    Screenshot(form, "model-pin-flags");
    form.PinList()->setCurrentRow(2);
    // The third pin was made with active 0 and an empty alias, so its box starts unchecked.
    EXPECT_FALSE(form.ActiveBox()->isChecked());
    form.ActiveBox()->setChecked(true);
    form.AliasEdit()->setText(QStringLiteral("source"));
    Press(form, QStringLiteral("Accept..."));
    EXPECT_EQ(form.PinList()->item(2)->data(Qt::UserRole).toString(), QStringLiteral("S\tsource"));
    // Accept moves on to the next row; from row 2, the last of three, that is row 0.
    EXPECT_EQ(form.PinList()->currentRow(), 0);
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The form changes only the dialog data. The alias reaches the model through this call, so it
    // must come before the check below.
    data.CopyFlagsTo(*model);
    EXPECT_EQ(model->GetPin(2)->m_alias, "source");
    model->Release();
}

TEST(PartDeviceForms, MatchModelPinsAddsAConnection) {
    App();
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    auto part = MakePart(MakeSymbolNamed({"1", "2", "3"}), MakeModelNamed({"A", "B", "C"}));
    part->m_deviceName = "DEV3";
    // The third model pin is not yet on the symbol.
    part->MiniPins().GetElementAs(2)->symbolPinName.clear();
    // Making a part whose pins do not match reports it; that is not the form's.
    ui.Clear();
    CMatchModelPinsDlg data(*part);
    MatchModelPinsDialog form(data);
    // Symbol pins 1 to 3 and model pins A to C have no name in common, and the list of connections
    // starts out empty.
    EXPECT_EQ(form.ConnectionList()->count(), 0);
    const int modelRow = RowWithText(form.ModelPinList(), QStringLiteral("A"));
    ASSERT_GE(modelRow, 0);
    form.ModelPinList()->setCurrentRow(modelRow);
    form.SymbolPinList()->setCurrentRow(RowWithText(form.SymbolPinList(), QStringLiteral("2")));
    Press(form, QStringLiteral("Add New ==>"));
    EXPECT_EQ(form.ConnectionList()->count(), 1);
    EXPECT_EQ(form.ConnectionList()->item(0)->data(Qt::UserRole).toString(),
              QStringLiteral("A\t2\t0"));
    Screenshot(form, "match-model-pins");
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Since the Clear above, neither adding the connection nor pressing OK may have raised a
    // message.
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(PartDeviceForms, EditPartRenamesThroughTheSectionButton) {
    App();
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 2);
    // The second of the two gates sits in slot 1, which is section B.
    CPart* gate = device->m_parts[1];
    gate->m_instanceName = "G2";
    gate->m_description = "quad two-input NAND";
    CEditPartDlg data(*gate, &doc);
    EditPartDialog form(data);
    EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("G2"));
    Screenshot(form, "edit-part");
    Press(form, QStringLiteral("Set Name to Device Instance + Section"));
    // The device name U1 and the section letter B make U1B, which replaces the unrelated name G2
    // in the edit. The data is checked only after OK.
    EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("U1B"));
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.instanceName, "U1B");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(PartDeviceForms, SetupDevicePinsConnectsAPad) {
    App();
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 4);
    device->AppendPinMapEntry(MakeMapEntry("A", "A", "1"));
    CSetupDevicePinsDlg data;
    data.SetDevice(MakeDeviceWorkingCopy(*device));
    SetupDevicePinsDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Set up Device Pins"));
    // The package has 14 pads and the map entry above already uses pad 1, so 13 are left to offer.
    EXPECT_EQ(form.PackagePinList()->count(), 13);
    form.PartPinList()->setCurrentRow(RowWithText(form.PartPinList(), QStringLiteral("A.B")));
    form.PackagePinList()->setCurrentRow(RowWithText(form.PackagePinList(), QStringLiteral("02")));
    form.ConnectButton()->click();
    // One connection comes from the map entry and one from the button. The new one is row 1, with
    // its pad number written in two digits as 02.
    ASSERT_EQ(form.ConnectionList()->count(), 2);
    EXPECT_EQ(form.ConnectionList()->item(1)->data(Qt::UserRole).toString(),
              QStringLiteral("02\tA.B"));
    Screenshot(form, "setup-device-pins");
    // A refused change leaves the connection as it was.
    form.ConnectionList()->setCurrentRow(1);
    form.DevicePinEdit()->setText(QStringLiteral("A.A"));
    // Pad 01 and pin A.A already belong to the first connection, so accepting them for the second
    // row must give exactly one message and keep both rows.
    data.packagePinNumber = "01";
    form.AcceptButton()->click();
    EXPECT_EQ(form.ConnectionList()->count(), 2);
    EXPECT_EQ(ui.Texts().size(), 1u);
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(PartDeviceForms, EditDeviceRenamesTheSubParts) {
    App();
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 4);
    CEditDeviceDlg data(0, device->m_parts.front());
    EditDeviceDialog form(data);
    EXPECT_EQ(form.SubPartList()->count(), 4);
    form.InstanceEdit()->setText(QStringLiteral("IC7"));
    Press(form, QStringLiteral("Change sub-part names"));
    // Names are built from the instance name and the section letter: slot 3 is D, so IC7 gives
    // IC7D.
    EXPECT_EQ(form.SubPartList()->item(3)->data(Qt::UserRole).toString(),
              QStringLiteral("IC7D\t7400"));
    form.SubPartList()->setCurrentRow(2);
    Screenshot(form, "edit-device");
    PressOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.subPartNames.back(), "IC7D");
    // The row selected when OK is pressed, row 2, decides the active part. It is compared with the
    // parts of the working instance, not with those of the placed device.
    EXPECT_EQ(data.GetActivePart(), data.GetWorkingInstance()->m_parts[2]);
}

TEST(PartDeviceForms, DeviceAndSectionThroughTheRegisteredForm) {
    App();
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    RegisterPartDialogs();
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 2);
    CDeviceSectionDlg data;
    data.candidates = {device};
    data.current = device;
    // RunDialog creates the form itself and blocks until it closes, so the steps are queued first
    // and reach the form as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<DeviceSectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        Screenshot(*form, "device-and-section");
        auto* list = form->findChild<QListWidget*>(QStringLiteral("sections"));
        // Two gates fill slots 0 and 1 of four, so only slots 2 and 3 are listed. Row 1 is
        // therefore slot 3, the value checked at the end: the row number is not the slot number.
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.slot, 3);
}

}  // namespace
