#include "document/ui/RegisterDocumentDialogs.h"

#include <QApplication>

#include "document/ui/ModelConflictDialog.h"
#include "document/ui/SetModelNameDialog.h"
#include "platform/DialogRegistry.h"

namespace {

template <class Dialog, class Data>
DialogResult Show(Data& data) {
    Dialog dialog(data, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

}  // namespace

void RegisterDocumentDialogs() {
    DialogRegistry::Register<CMacromodelConflictDlgData>(
        &Show<ModelConflictDialog, CMacromodelConflictDlgData>);
    DialogRegistry::Register<CProcessModelConflictDlgData>(
        &Show<ModelConflictDialog, CProcessModelConflictDlgData>);
    DialogRegistry::Register<CSetModelNameDlgData>(&Show<SetModelNameDialog, CSetModelNameDlgData>);
}
