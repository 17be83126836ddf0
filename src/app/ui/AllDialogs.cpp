#include "app/ui/AllDialogs.h"

#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "app/ui/ChoosePartDialog.h"
#include "app/ui/NewSheetDialog.h"
#include "app/ui/SmallDialogs.h"
#include "behaviors/ui/RegisterBehaviorDialogs.h"
#include "behaviors/ui/UserParamsForm.h"
#include "digital/ui/DigitalRunDialogs.h"
#include "digital/ui/PortDialogs.h"
#include "digitalmodels/ui/DigitalModelDialogs.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "editor/ui/EditOptionsDialog.h"
#include "editor/ui/EditTextFieldDialog.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/SimModelPropDialog.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "results/ui/EditSignalDialog.h"
#include "symbols/ui/SymedForms.h"

void RegisterAllDialogs() {
    RegisterPartDialogs();
    RegisterEditorDialogs();
    RegisterDocumentDialogs();
    RegisterDigitalRunDialogs();
    RegisterDigitalPortDialogs();
    RegisterDigitalModelDialogs();
    RegisterAppDialogs();
    RegisterNewSheetDialog();
    RegisterAnalysisDialogs();
    RegisterResultDialogs();
    RegisterGraphDocDialogs();
    RegisterPartsDbDialogs();
    RegisterChoosePartDialog();
    RegisterModelDialogs();
    RegisterBehaviorDialogs();
    RegisterEditOptionsDialogs();
    RegisterSimModelPropDialog();
    RegisterUserParamsForm();
    RegisterSymbolEditorDialogs();
    RegisterChartDialogs();
}
