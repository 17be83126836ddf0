#include "behaviors/ui/RegisterBehaviorDialogs.h"

#include "behaviors/ui/DigProbeDialog.h"
#include "behaviors/ui/TwoPortDataDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

void RegisterBehaviorDialogs() {
    DialogRegistry::Register<CTwoPortDataDlg>(&ShowModal<TwoPortDataDialog, CTwoPortDataDlg>);
    DialogRegistry::Register<CDigProbeDlg>(&ShowModal<DigProbeDialog, CDigProbeDlg>);
}
