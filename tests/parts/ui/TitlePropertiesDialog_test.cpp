// The "Title Properties" form: the parameter list, the edit with "Accept"
// walking the list round, the switch and pages, written back on OK only.
#include "parts/ui/TitlePropertiesDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "FormScreenshot.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "platform/DialogRegistry.h"

namespace {

// Builds three parameters whose definition, value and array index share the same position k, with
// the title box on and page 1 chosen. The separate title and designer strings are left unset,
// which the OK test relies on.
CTitlePropertiesDlg Data() {
    CTitlePropertiesDlg data;
    const char* names[] = {"title", "description", "designer"};
    const char* texts[] = {"Amp", "Two stages", "Ann"};
    for (int k = 0; k < 3; ++k) {
        CParmDefn defn;
        defn.m_name = names[k];
        defn.m_arrayIndex = static_cast<int16_t>(k);
        data.definitions.push_back(defn);
        CValue value(static_cast<short>(kValueString), static_cast<short>(k));
        value.ParseCString(texts[k]);
        data.values.push_back(value);
    }
    data.showTitleBox = 1;
    data.position = 1;
    data.font.height = -16;
    // snprintf cuts the name to the size of the buffer and always ends it with a null.
    std::snprintf(data.font.faceName, sizeof data.font.faceName, "%s", "DejaVu Sans");
    return data;
}

// A row that does not exist gives an empty list, so the comparison fails cleanly instead of
// reading through a null item.
QStringList Row(const QTreeWidget* list, int n) {
    const QTreeWidgetItem* item = list->topLevelItem(n);
    return item != nullptr ? QStringList{item->text(0), item->text(1)} : QStringList{};
}

// Selects the row as a click would, by making it the current item, which makes the form load that
// row.
void Click(QTreeWidget* list, int n) { list->setCurrentItem(list->topLevelItem(n)); }

TEST(TitlePropertiesDialog, ShowsTheParametersAndAcceptWalksRoundTheList) {
    App();
    CTitlePropertiesDlg data = Data();
    TitlePropertiesDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title Properties"));
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 3);
    EXPECT_EQ(Row(dialog.List(), 1), (QStringList{"description", "Two stages"}));
    EXPECT_TRUE(dialog.ShowTitleBox()->isChecked());
    EXPECT_TRUE(dialog.Page(1)->isChecked());
    // No row has been selected yet, so there is no text to edit.
    EXPECT_TRUE(dialog.Edit()->text().isEmpty());

    Click(dialog.List(), 0);
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Amp"));
    EXPECT_EQ(dialog.ParamName()->text(), QStringLiteral("title"));
    dialog.Edit()->setText(QStringLiteral("Divider"));
    // Accept writes the edit into row 0 and then steps to row 1, whose name and text must now be
    // loaded.
    dialog.AcceptButton()->click();
    EXPECT_EQ(Row(dialog.List(), 0), (QStringList{"title", "Divider"}));
    EXPECT_EQ(dialog.ParamName()->text(), QStringLiteral("description"));
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Two stages"));
    // The first click goes from row 1 to row 2, the second wraps round to row 0. Each passes over
    // an unchanged text, so the earlier Divider must still be there.
    dialog.AcceptButton()->click();
    dialog.AcceptButton()->click();
    // From the last line back to the first.
    EXPECT_EQ(dialog.List()->indexOfTopLevelItem(dialog.List()->currentItem()), 0);
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Divider"));
    Screenshot(dialog, "title_properties");

    // Queued first, because exec() blocks until the dialog is closed.
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(data.showTitleBox, 1);
}

TEST(TitlePropertiesDialog, OkWritesTheSwitchThePagesAndAnEditNotYetAccepted) {
    App();
    RegisterPartDialogs();
    CTitlePropertiesDlg data = Data();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TitlePropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Click(dialog->List(), 2);
        // Accept is not pressed after this, so OK itself must take over the pending text for the
        // selected row, designer.
        dialog->Edit()->setText(QStringLiteral("Bob"));
        dialog->ShowTitleBox()->setChecked(false);
        dialog->Page(2)->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.values[2].GetText(), "Bob");
    // Data() fills only the values, so both strings must have been set from them on OK: designer
    // from the edited row, title from the untouched one.
    EXPECT_EQ(data.designer, "Bob");
    EXPECT_EQ(data.title, "Amp");
    EXPECT_EQ(data.showTitleBox, 0);
    EXPECT_EQ(data.position, 2);
    // Takes the form out of the shared registry so that it does not stay registered for later
    // tests.
    DialogRegistry::Unregister<CTitlePropertiesDlg>();
}

}  // namespace
