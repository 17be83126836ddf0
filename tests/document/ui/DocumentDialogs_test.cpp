// The Qt forms of the circuit document's model dialogs: they show the data,
// preset the choice and write the entries back on OK only.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "QtTestArgs.h"
#include "document/ui/ModelConflictDialog.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "document/ui/SetModelNameDialog.h"
#include "platform/DialogRegistry.h"

namespace {

QApplication& App() {
    static QApplication app(g_argc, g_argv);
    return app;
}

TEST(ModelConflictDialog, ShowsTheTextsAndPresetsTheChoice) {
    App();
    CProcessModelConflictDlgData data;
    data.choice = kConflictReplace;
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
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ModelConflictDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Macromodel Conflict"));
        EXPECT_EQ(dialog->NameLabel()->text(), QStringLiteral("OPA"));
        dialog->Choices()->button(kConflictMakeUnique)->click();
        dialog->findChild<QDialogButtonBox*>()->accepted();
    });
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.choice, kConflictMakeUnique);
    DialogRegistry::Unregister<CMacromodelConflictDlgData>();
    DialogRegistry::Unregister<CProcessModelConflictDlgData>();
    DialogRegistry::Unregister<CSetModelNameDlgData>();
}

TEST(SetModelNameDialog, ShowsTheOldNameReadOnlyAndWritesTheNewNameBackOnOkOnly) {
    App();
    CSetModelNameDlgData data;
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

}  // namespace
