/*
 * Ties each of the document's dialog data types to the Qt form that edits it, so that the commands
 * can call RunDialog without knowing any widget. It has to run before the first of these dialogs
 * is asked for.
 */
#include "document/ui/RegisterDocumentDialogs.h"

#include "document/ui/ModelConflictDialog.h"
#include "document/ui/ScalePartDialog.h"
#include "document/ui/SetModelNameDialog.h"
#include "document/ui/StateDisplayDialogs.h"
#include "document/ui/UserParamsDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

void RegisterDocumentDialogs() {
    DialogRegistry::Register<CMacromodelConflictDlgData>(
        &ShowModal<ModelConflictDialog, CMacromodelConflictDlgData>);
    // Both conflict types use the same form class; its constructor overloads tell them apart.
    DialogRegistry::Register<CProcessModelConflictDlgData>(
        &ShowModal<ModelConflictDialog, CProcessModelConflictDlgData>);
    DialogRegistry::Register<CSetModelNameDlgData>(
        &ShowModal<SetModelNameDialog, CSetModelNameDlgData>);
    DialogRegistry::Register<CStateDisplayDlgData>(
        &ShowModal<StateDisplayDialog, CStateDisplayDlgData>);
    // The AC data need an entry of their own, although the full data derive from them, because
    // their form leaves out power.
    DialogRegistry::Register<CACStateDisplayDlgData>(
        &ShowModal<ACStateDisplayDialog, CACStateDisplayDlgData>);
    DialogRegistry::Register<CUserParamsDlgData>(&ShowModal<UserParamsDialog, CUserParamsDlgData>);
    DialogRegistry::Register<CScalePartDlg>(&ShowModal<ScalePartDialog, CScalePartDlg>);
}
