// The Qt forms of the part dialogs: they show the data, write the entries
// back on OK and leave the data alone on Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>

#include "QtTestArgs.h"
#include "parts/ui/AddPinDialog.h"
#include "parts/ui/PartNameDialog.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "parts/ui/parts_ui_support.h"
#include "platform/DialogRegistry.h"

namespace {

// Collects the item texts in list order, so a test can compare the entries and their order in one
// step.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

TEST(PartNameDialog, ShowsTheNameAndKeepsItOnCancel) {
    DialogApp();
    CPartNameDlgData data{"R1"};
    PartNameDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Part Name"));
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("R1"));
    dialog.NameEdit()->setText(QStringLiteral("Rload"));
    // Queued before exec(), which does not return until the dialog is closed.
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(data.name, "R1");
}

TEST(PartNameDialog, RunDialogShowsTheRegisteredForm) {
    DialogApp();
    RegisterPartDialogs();
    CPartNameDlgData data{"U3"};
    // The form is made inside RunDialog, so the test has no variable for it and picks it up as the
    // active modal widget. The cast also proves that the registry chose the right form for this
    // data type.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PartNameDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->NameEdit()->setText(QStringLiteral("U3A"));
        dialog->findChild<QDialogButtonBox*>()->accepted();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.name, "U3A");
    // The registry is shared by the whole program, so the entries for these two data types are
    // taken out again after use.
    DialogRegistry::Unregister<CPartNameDlgData>();
    DialogRegistry::Unregister<CAddPinDlgData>();
}

TEST(AddPinDialog, OffersTheTypesAndTheSectionsAndReturnsTheEntries) {
    DialogApp();
    CAddPinDlgData data;
    data.groupCount = 3;
    data.pinType = "Ground";
    AddPinDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Pin"));
    // A groupCount of 3 gives the letters A to C, and COM always comes first, which makes it index
    // 0 below.
    EXPECT_EQ(Entries(dialog.GroupList()), (QStringList{"COM", "A", "B", "C"}));
    EXPECT_EQ(dialog.PinTypeList()->count(), 12);
    EXPECT_EQ(dialog.PinTypeList()->itemText(0), QStringLiteral("Passive"));
    // The type preset in the data must be the selected one, not simply the first entry.
    EXPECT_EQ(dialog.PinTypeList()->currentText(), QStringLiteral("Ground"));

    dialog.PinNameEdit()->setText(QStringLiteral("VCC"));
    dialog.PackagePinEdit()->setText(QStringLiteral("14"));
    dialog.GroupList()->setCurrentIndex(0);
    // The data takes the text of the chosen entry, not its index: index 9 must come back as Vcc.
    dialog.PinTypeList()->setCurrentIndex(9);
    QTimer::singleShot(0, [&dialog] { dialog.findChild<QDialogButtonBox*>()->accepted(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.pinName, "VCC");
    EXPECT_EQ(data.packagePin, "14");
    EXPECT_EQ(data.group, "COM");
    EXPECT_EQ(data.pinType, "Vcc");
}

}  // namespace
