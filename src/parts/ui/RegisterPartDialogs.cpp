/*
 * Binds dialog data classes to the Qt forms that show them. The registry is keyed by the data
 * type, and the value stored is a pointer to the ShowModal instance for that pair of form and
 * data. RegisterPartDialogs has to run before one of these dialogs is asked for by its data.
 */
#include "parts/ui/RegisterPartDialogs.h"

#include "parts/ui/AddPinDialog.h"
#include "parts/ui/BusConnectionsDialog.h"
#include "parts/ui/DeviceSectionDialog.h"
#include "parts/ui/EditDeviceDialog.h"
#include "parts/ui/EditPartDialog.h"
#include "parts/ui/MatchModelPinsDialog.h"
#include "parts/ui/ModelPinFlagsDialog.h"
#include "parts/ui/PartNameDialog.h"
#include "parts/ui/SetupDevicePinsDialog.h"
#include "parts/ui/TitlePropertiesDialog.h"
#include "partsdb/ui/ModelChoiceDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

void RegisterPartDialogs() {
    DialogRegistry::Register<CPartNameDlgData>(&ShowModal<PartNameDialog, CPartNameDlgData>);
    // The part name form serves a second data type, which needs its own entry because the type is
    // the key.
    DialogRegistry::Register<CFindPartDlgData>(&ShowModal<PartNameDialog, CFindPartDlgData>);
    DialogRegistry::Register<CAddPinDlgData>(&ShowModal<AddPinDialog, CAddPinDlgData>);
    DialogRegistry::Register<BusConnectionsData>(
        &ShowModal<BusConnectionsDialog, BusConnectionsData>);
    DialogRegistry::Register<CEditPartDlg>(&ShowModal<EditPartDialog, CEditPartDlg>);
    DialogRegistry::Register<CModelPinFlagsDlg>(&ShowModal<ModelPinFlagsDialog, CModelPinFlagsDlg>);
    DialogRegistry::Register<CMatchModelPinsDlg>(
        &ShowModal<MatchModelPinsDialog, CMatchModelPinsDlg>);
    // SelectPackageDialog has no include under its own name here; its declaration arrives through
    // one of the other headers.
    DialogRegistry::Register<CSelectPackageDlg>(&ShowModal<SelectPackageDialog, CSelectPackageDlg>);
    DialogRegistry::Register<CSetupDevicePinsDlg>(
        &ShowModal<SetupDevicePinsDialog, CSetupDevicePinsDlg>);
    DialogRegistry::Register<CEditDeviceDlg>(&ShowModal<EditDeviceDialog, CEditDeviceDlg>);
    DialogRegistry::Register<CDeviceSectionDlg>(&ShowModal<DeviceSectionDialog, CDeviceSectionDlg>);
    DialogRegistry::Register<CTitlePropertiesDlg>(
        &ShowModal<TitlePropertiesDialog, CTitlePropertiesDlg>);
    // The model choices the part dialogs run.
    RegisterModelChoiceDialogs();
}
