/*
 * Connects each data class of the model and source dialogs with the Qt form that shows it. The
 * data class is the key, and the registered function is the ShowModal instance for that form and
 * data class, so code that holds only the data need not know the widget. The forms are named as
 * template arguments, which is why their headers are included here.
 */
#include "modeldialogs/ui/RegisterModelDialogs.h"

#include "modeldialogs/ProcessModelChoice.h"
#include "modeldialogs/ui/CodeModelDialogs.h"
#include "modeldialogs/ui/ControlledSourceDialogs.h"
#include "modeldialogs/ui/DefectsDialogs.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
#include "modeldialogs/ui/ElementDialogs.h"
#include "modeldialogs/ui/InputVectorDialog.h"
#include "modeldialogs/ui/MOSSheetDialog.h"
#include "modeldialogs/ui/NonLinearDialog.h"
#include "modeldialogs/ui/PassiveDialog.h"
#include "modeldialogs/ui/ROMPropertiesDialog.h"
#include "modeldialogs/ui/SourceSheetDialog.h"
#include "modeldialogs/ui/TechModelEditDialog.h"
#include "modeldialogs/ui/ToleranceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

// To add a form, include its header and add one line; the data class stands twice in it, as the
// key and as the second argument of ShowModal. The form for CSimModelPropDlg is not in this list,
// as it has its own register function.
void RegisterModelDialogs() {
    DialogRegistry::Register<CToleranceDlg>(&ShowModal<ToleranceDialog, CToleranceDlg>);
    DialogRegistry::Register<CDeviceModelDlg>(&ShowModal<DeviceModelDialog, CDeviceModelDlg>);
    DialogRegistry::Register<CInputVectorDlg>(&ShowModal<InputVectorDialog, CInputVectorDlg>);
    DialogRegistry::Register<CSrcSheet>(&ShowModal<SourceSheetDialog, CSrcSheet>);
    // One entry serves resistors, capacitors and inductors, because PassiveDialog picks its rows
    // from data.kind.
    DialogRegistry::Register<CPassiveDlg>(&ShowModal<PassiveDialog, CPassiveDlg>);
    DialogRegistry::Register<CTechModelEditDlg>(&ShowModal<TechModelEditDialog, CTechModelEditDlg>);
    DialogRegistry::Register<CMOSSheet>(&ShowModal<MOSSheetDialog, CMOSSheet>);
    DialogRegistry::Register<CNonLinearPropDlg>(&ShowModal<NonLinearDialog, CNonLinearPropDlg>);
    DialogRegistry::Register<CRomPropertiesDlgData>(
        &ShowModal<ROMPropertiesDialog, CRomPropertiesDlgData>);
    DialogRegistry::Register<CSetPasswordDlg>(&ShowModal<SetPasswordDialog, CSetPasswordDlg>);
    DialogRegistry::Register<CEditDefectsDlg>(&ShowModal<DeviceDefectsDialog, CEditDefectsDlg>);
    DialogRegistry::Register<COutputFaultsDlg>(&ShowModal<OutputFaultsDialog, COutputFaultsDlg>);
    DialogRegistry::Register<CXRezerModelDlg>(&ShowModal<XRezerModelDialog, CXRezerModelDlg>);
    DialogRegistry::Register<CParamMacroPropData>(
        &ShowModal<ParamMacroModelDialog, CParamMacroPropData>);
    DialogRegistry::Register<CParamSubModelDlg>(
        &ShowModal<ParamSubcktModelDialog, CParamSubModelDlg>);
    // Easy to mix up: SwitchDialog belongs to CSwitchDlg, and CSwitchDialog to CCSwitchDlg.
    DialogRegistry::Register<CSwitchDlg>(&ShowModal<SwitchDialog, CSwitchDlg>);
    DialogRegistry::Register<CCSwitchDlg>(&ShowModal<CSwitchDialog, CCSwitchDlg>);
    DialogRegistry::Register<CResistorModelDlg>(&ShowModal<ResistorModelDialog, CResistorModelDlg>);
    DialogRegistry::Register<ModelNamePrompt>(&ShowModal<ModelNameDialog, ModelNamePrompt>);
    DialogRegistry::Register<CCurrentControlledDlg>(
        &ShowModal<CurrentControlledDialog, CCurrentControlledDlg>);
    DialogRegistry::Register<CVoltageControlledDlg>(
        &ShowModal<VoltageControlledDialog, CVoltageControlledDlg>);
    DialogRegistry::Register<CASRCDlg>(&ShowModal<ASRCDialog, CASRCDlg>);
    RegisterProcessModelChoice();
}
