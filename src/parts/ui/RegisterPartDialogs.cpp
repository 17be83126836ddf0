#include "parts/ui/RegisterPartDialogs.h"

#include "parts/ui/AddPinDialog.h"
#include "parts/ui/BusConnectionsDialog.h"
#include "parts/ui/PartNameDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

void RegisterPartDialogs() {
    DialogRegistry::Register<CPartNameDlgData>(&ShowModal<PartNameDialog, CPartNameDlgData>);
    DialogRegistry::Register<CFindPartDlgData>(&ShowModal<PartNameDialog, CFindPartDlgData>);
    DialogRegistry::Register<CAddPinDlgData>(&ShowModal<AddPinDialog, CAddPinDlgData>);
    DialogRegistry::Register<BusConnectionsData>(
        &ShowModal<BusConnectionsDialog, BusConnectionsData>);
}
