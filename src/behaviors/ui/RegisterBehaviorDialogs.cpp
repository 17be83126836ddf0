/*
 * Pairs each data type of the behaviors' dialogs with the ShowModal instance for the Qt dialog
 * that edits it, and enters the pairs in DialogRegistry by data type.
 */
#include "behaviors/ui/RegisterBehaviorDialogs.h"

#include "behaviors/Library.h"
#include "behaviors/ui/DigProbeDialog.h"
#include "behaviors/ui/LibraryFilesDialog.h"
#include "behaviors/ui/MarkerDialog.h"
#include "behaviors/ui/SubcktTextDialog.h"
#include "behaviors/ui/TwoPortDataDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

void RegisterBehaviorDialogs() {
    DialogRegistry::Register<CTwoPortDataDlg>(&ShowModal<TwoPortDataDialog, CTwoPortDataDlg>);
    DialogRegistry::Register<CDigProbeDlg>(&ShowModal<DigProbeDialog, CDigProbeDlg>);
    DialogRegistry::Register<CMarkerDlg>(&ShowModal<MarkerDialog, CMarkerDlg>);
    DialogRegistry::Register<CSubcktTextData>(&ShowModal<SubcktTextDialog, CSubcktTextData>);
    // The same dialog serves both types through constructor overloads: CSubcktTextData opens with
    // the shared mark hidden, while CSubcktTextDlg supplies its own shared flag.
    DialogRegistry::Register<CSubcktTextDlg>(&ShowModal<SubcktTextDialog, CSubcktTextDlg>);
    DialogRegistry::Register<CLibraryFilesDlgData>(
        &ShowModal<LibraryFilesDialog, CLibraryFilesDlgData>);
}
