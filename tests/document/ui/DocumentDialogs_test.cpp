// The Qt forms of the circuit document's model dialogs: they show the data,
// preset the choice and write the entries back on OK only.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>

#include "QtTestArgs.h"
#include "document/ui/ModelConflictDialog.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "document/ui/SetModelNameDialog.h"
#include "document/ui/UserParamsDialog.h"
#include "platform/DialogRegistry.h"

namespace {

// The function-local static builds the application on the first call and returns the same one
// afterwards. Qt needs a QApplication before a widget is constructed, so each test calls this
// first and can also run alone.
QApplication& App() {
    static QApplication app(g_argc, g_argv);
    return app;
}

TEST(ModelConflictDialog, ShowsTheTextsAndPresetsTheChoice) {
    App();
    CProcessModelConflictDlgData data;
    data.choice = kConflictReplace;
    // Sixty characters overshoot the limit of 50, so the label's length shows that the dialog cut
    // the name.
    data.modelName = std::string(60, 'q');
    ModelConflictDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Process Model Conflict"));
    EXPECT_EQ(dialog.NameLabel()->text().size(), 50) << "the name is cut to the limit";
    EXPECT_EQ(dialog.Choices()->checkedId(), kConflictReplace);
    const auto buttons = dialog.Choices()->buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(dialog.Choices()->button(kConflictUseExisting)->text(),
              QStringLiteral("Use the existing process model in this circuit.  Disregard the "
                             "new process model."));
    EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->buttons().size(), 1) << "OK only";
}

TEST(ModelConflictDialog, RunDialogReturnsTheChosenRadio) {
    App();
    RegisterDocumentDialogs();
    CMacromodelConflictDlgData data;
    data.choice = kConflictReplace;
    data.modelName = "OPA";
    // RunDialog blocks until the dialog closes, so the script is queued beforehand. The zero timer
    // fires inside the dialog's own event loop, when activeModalWidget can find it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ModelConflictDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Macromodel Conflict"));
        EXPECT_EQ(dialog->NameLabel()->text(), QStringLiteral("OPA"));
        dialog->Choices()->button(kConflictMakeUnique)->click();
        // Emits the button box's signal directly, which takes the same route as a click on OK and
        // ends the blocked RunDialog.
        dialog->findChild<QDialogButtonBox*>()->accepted();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.choice, kConflictMakeUnique);
    // The registrations go by data type, not by dialog, and these three are taken down so that
    // they do not outlast the test.
    DialogRegistry::Unregister<CMacromodelConflictDlgData>();
    DialogRegistry::Unregister<CProcessModelConflictDlgData>();
    DialogRegistry::Unregister<CSetModelNameDlgData>();
}

TEST(SetModelNameDialog, ShowsTheOldNameReadOnlyAndWritesTheNewNameBackOnOkOnly) {
    App();
    CSetModelNameDlgData data;
    // The same data serves two dialogs in turn: the first is rejected and must leave the name
    // empty, the second is accepted and must write it. The inner block destroys the first dialog
    // before the second is built.
    data.oldName = "q2n";
    {
        SetModelNameDialog dialog(data);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Model Name"));
        EXPECT_EQ(dialog.NameEdit()->text(), QString());
        EXPECT_EQ(dialog.OldNameEdit()->text(), QStringLiteral("q2n"));
        EXPECT_TRUE(dialog.OldNameEdit()->isReadOnly());
        // OK is the only button.
        EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->buttons().size(), 1);
        dialog.NameEdit()->setText(QStringLiteral("q2n_b"));
        // Queued before exec, which does not return until the dialog closes; the timer then fires
        // in exec's event loop.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(data.name, "");
    }
    SetModelNameDialog dialog(data);
    dialog.NameEdit()->setText(QStringLiteral("q2n_b"));
    QTimer::singleShot(0, [&] { dialog.findChild<QDialogButtonBox*>()->accepted(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(data.name, "q2n_b");
}

// Definitions and values run in parallel: values[i] belongs to definitions[i]. A table row joins
// the two, with name, value and description in columns 0 to 2, so a new row has to add an entry to
// both lists.
TEST(UserParamsDialog, RowsAreEditedAddedAndWrittenBackOnOk) {
    App();
    CUserParamsDlgData data;
    data.definitions.emplace_back();
    data.definitions[0].m_name = "rval";
    data.definitions[0].m_description = "load resistance";
    data.definitions[0].m_flags = kValueString;
    data.values.emplace_back("2k", kValueString, 0);
    UserParamsDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit user-defined parameters"));
    QTableWidget* table = dialog.Table();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("rval"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("2k"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("load resistance"));

    dialog.findChild<QPushButton*>(QStringLiteral("new"))->click();
    ASSERT_EQ(table->rowCount(), 2);
    // The click on "new" has already filled the row with items, so their text can be set directly.
    // Row 0 is edited after the new row exists, which checks that adding leaves the earlier row
    // editable.
    table->item(1, 0)->setText(QStringLiteral("gain"));
    table->item(1, 1)->setText(QStringLiteral("10"));
    table->item(0, 1)->setText(QStringLiteral("3k"));
    // A picture is saved only when the variable names a file. Pending events are handled first, so
    // that layout and painting are done before the grab.
    if (const char* shot = std::getenv("Z9_SCREENSHOT")) {
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QString::fromLatin1(shot));
    }
    // No event loop runs here: the signal calls its connected slots at once, so the data can be
    // checked on the next line.
    dialog.findChild<QDialogButtonBox*>()->accepted();
    ASSERT_EQ(data.definitions.size(), 2u);
    EXPECT_EQ(data.definitions[0].m_name, "rval");
    EXPECT_EQ(data.definitions[0].m_description, "load resistance");
    EXPECT_EQ(data.values[0].GetText(), "3k");
    EXPECT_EQ(data.definitions[1].m_name, "gain");
    EXPECT_EQ(data.values[1].GetText(), "10");
    // The typed text must also be readable as a number, not just kept as the string "10".
    EXPECT_EQ(data.values[1].GetReal(), 10.0);
}

TEST(UserParamsDialog, CancelLeavesTheParameters) {
    App();
    CUserParamsDlgData data;
    data.definitions.emplace_back();
    data.definitions[0].m_name = "rval";
    data.values.emplace_back("2k", kValueString, 0);
    UserParamsDialog dialog(data);
    // The first click comes before the test has chosen a current cell, the second with row 0
    // chosen. The row count is checked after both.
    dialog.findChild<QPushButton*>(QStringLiteral("delete"))->click();
    dialog.Table()->setCurrentCell(0, 0);
    dialog.findChild<QPushButton*>(QStringLiteral("delete"))->click();
    EXPECT_EQ(dialog.Table()->rowCount(), 0);
    // The row is gone from the table by now, but the deletion stays in the widget: after a reject
    // the data still holds its one definition.
    dialog.reject();
    ASSERT_EQ(data.definitions.size(), 1u);
    EXPECT_EQ(data.definitions[0].m_name, "rval");
}

}  // namespace
