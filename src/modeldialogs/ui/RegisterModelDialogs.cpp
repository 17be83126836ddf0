#include "modeldialogs/ui/RegisterModelDialogs.h"

#include "modeldialogs/ui/DefectsDialogs.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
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

void RegisterModelDialogs() {
    DialogRegistry::Register<CToleranceDlg>(&ShowModal<ToleranceDialog, CToleranceDlg>);
    DialogRegistry::Register<CDeviceModelDlg>(&ShowModal<DeviceModelDialog, CDeviceModelDlg>);
    DialogRegistry::Register<CInputVectorDlg>(&ShowModal<InputVectorDialog, CInputVectorDlg>);
    DialogRegistry::Register<CSrcSheet>(&ShowModal<SourceSheetDialog, CSrcSheet>);
    DialogRegistry::Register<CPassiveDlg>(&ShowModal<PassiveDialog, CPassiveDlg>);
    DialogRegistry::Register<CTechModelEditDlg>(&ShowModal<TechModelEditDialog, CTechModelEditDlg>);
    DialogRegistry::Register<CMOSSheet>(&ShowModal<MOSSheetDialog, CMOSSheet>);
    DialogRegistry::Register<CNonLinearPropDlg>(&ShowModal<NonLinearDialog, CNonLinearPropDlg>);
    DialogRegistry::Register<CRomPropertiesDlgData>(
        &ShowModal<ROMPropertiesDialog, CRomPropertiesDlgData>);
    DialogRegistry::Register<CSetPasswordDlg>(&ShowModal<SetPasswordDialog, CSetPasswordDlg>);
    DialogRegistry::Register<CEditDefectsDlg>(&ShowModal<DeviceDefectsDialog, CEditDefectsDlg>);
    DialogRegistry::Register<COutputFaultsDlg>(&ShowModal<OutputFaultsDialog, COutputFaultsDlg>);
}
