/*
 * Checks that the dialogs listed here have a form in DialogRegistry, so that a gap shows up before
 * a command needs the dialog. The hand-kept list in OpenedDialogs is the single source for both
 * queries: DialogsWithoutForm filters it through the registry, and OpenedDialogNames returns it
 * whole. CheckDialogForms turns the filtered names into one error message and a result for the
 * caller. The registry is asked afresh on each call, so the check means something only after the
 * forms have been registered.
 */
#include "app/DialogForms.h"

#include <typeindex>

#include "analysis/AnalysisSetupDlg.h"
#include "analysis/SetupDialogData.h"
#include "analysis/SimOptionsDlg.h"
#include "app/ChoosePartDlg.h"
#include "app/NewSheet.h"
#include "app/PrinterInfo.h"
#include "app/SmallDialogs.h"
#include "behaviors/DeviceDefects.h"
#include "behaviors/Library.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/NonLinearBehavior.h"
#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/SubcktTextDlg.h"
#include "behaviors/TwoPortBehavior.h"
#include "behaviors/XRezerBehavior.h"
#include "digital/Clock.h"
#include "digital/DigitalOptions.h"
#include "digital/DigitalRunCommands.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortDialogs.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/OneShot.h"
#include "digitalmodels/PLDevice.h"
#include "digitalmodels/PinDialogs.h"
#include "digitalmodels/PowerDialogs.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/ModelMerge.h"
#include "document/ScalePartDlg.h"
#include "document/StateDisplayDlgData.h"
#include "document/UserParameters.h"
#include "editor/EditOptions.h"
#include "editor/EditTextFieldDlg.h"
#include "editor/RunCommands.h"
#include "editor/SmallEditDialogs.h"
#include "editor/SymbolCommands.h"
#include "editor/ViewCommands.h"
#include "graphdoc/DigitalTraceSettingsData.h"
#include "graphdoc/GraphSettingsData.h"
#include "graphdoc/MetaPlotListData.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/TableSettingsData.h"
#include "graphview/ChartSettings.h"
#include "graphview/PlotColors.h"
#include "modeldialogs/ControlledSourceDlgs.h"
#include "modeldialogs/DeviceModelDlgs.h"
#include "modeldialogs/InputVector.h"
#include "modeldialogs/MOSSheet.h"
#include "modeldialogs/OutputFaults.h"
#include "modeldialogs/PassiveDlgs.h"
#include "modeldialogs/ProcessModelEditor.h"
#include "modeldialogs/SimModelPropDlg.h"
#include "modeldialogs/SourceSheet.h"
#include "modeldialogs/SwitchDlgs.h"
#include "modeldialogs/ToleranceDlg.h"
#include "parts/Bus.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/EditDeviceDlg.h"
#include "parts/EditPartDlg.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/ModelPinFlagsDlg.h"
#include "parts/PartDialogs.h"
#include "parts/SelectPackageDlg.h"
#include "parts/SetupDevicePinsDlg.h"
#include "parts/TitlePropertiesDlg.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/SelectDeviceDlg.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/SelectSimModelDlg.h"
#include "partsdb/SelectSymbolDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/EditSignalData.h"
#include "symbols/SymedDialogs.h"

namespace {

// Each type some command passes to RunDialog.
const std::vector<std::type_index>& OpenedDialogs() {
    // A dialog newly passed to RunDialog has to be added here by hand: nothing ties the list to
    // those calls, and a type left out is not checked. The other direction is covered by the
    // compiler, since typeid needs a complete class: a type that is renamed or deleted stops the
    // build here, and each entry needs the header that defines it. The entries stand in plain
    // character order, capitals before small letters, which is why CACStateDisplayDlgData precedes
    // CACdistoDlgData. The checks do not depend on that order, but the names they return follow
    // it.
    static const std::vector<std::type_index> types = {
        typeid(BusConnectionsData),
        typeid(CACStateDisplayDlgData),
        typeid(CACdistoDlgData),
        typeid(CACnoiseDlgData),
        typeid(CACpzDlgData),
        typeid(CACsensDlgData),
        typeid(CASRCDlg),
        typeid(CAboutDlgData),
        typeid(CAddPinDlgData),
        typeid(CAnalysisSetupDlg),
        typeid(CCSwitchDlg),
        typeid(CChangeModelNameData),
        typeid(CChooseModelByNameDlgData),
        typeid(CChoosePartDlg),
        typeid(CClockPropertiesDlg),
        typeid(CConditionDlgData),
        typeid(CCurrentControlledDlg),
        typeid(CCustomSimOptionsDlg),
        typeid(CDCsensDlgData),
        typeid(CDCtfDlgData),
        typeid(CDeckFormatDlgData),
        typeid(CDefaultFontsDlg),
        typeid(CDeviceModelDlg),
        typeid(CDeviceSectionDlg),
        typeid(CDigModelGeneralDlgData),
        typeid(CDigModelPropertiesDlgData),
        typeid(CDigProbeDlg),
        typeid(CDigitalOptionsDlg),
        typeid(CDigitalTraceSettingsDlgData),
        typeid(CEditDefectsDlg),
        typeid(CEditDeviceDlg),
        typeid(CEditDigitalSignalDlg),
        typeid(CEditNodeNameDlg),
        typeid(CEditOptionsSheet),
        typeid(CEditPartDlg),
        typeid(CEditSignalDlgData),
        typeid(CEditTextFieldDlg),
        typeid(CEditWireNameDlg),
        typeid(CFillDlgData),
        typeid(CFiltersDlg),
        typeid(CFindPartDlgData),
        typeid(CFreeTextFontDlg),
        typeid(CGetPasswordDlg),
        typeid(CGraphSettingsSheetData),
        typeid(CHexInPortDlg),
        typeid(CInPortDlg),
        typeid(CInputVectorDlg),
        typeid(CKeypadHoldDlg),
        typeid(CLibraryFilesDlgData),
        typeid(CMOSSheet),
        typeid(CMacromodelConflictDlgData),
        typeid(CMarkerDlg),
        typeid(CMatchModelPinsDlg),
        typeid(CMetaPlotListDlgData),
        typeid(CModelPinEditDlgData),
        typeid(CModelPinFlagsDlg),
        typeid(CModelPinPropsDlgData),
        typeid(CMonteCarloAcDlgData),
        typeid(CMonteCarloDcDlgData),
        typeid(CMonteCarloDefaultsDlgData),
        typeid(CMonteCarloOpDlgData),
        typeid(CMonteCarloTranDlgData),
        typeid(CNetlistTitleDlgData),
        typeid(CNetworkAnalysisDlgData),
        typeid(CNetworkAnalyzerDlgData),
        typeid(CNewSheet),
        typeid(CNonLinearPropDlg),
        typeid(COperationDlgData),
        typeid(COutPortDlg),
        typeid(COutputFaultsDlg),
        typeid(CPLDPropertiesDlgData),
        typeid(CPageSetupData),
        typeid(CParamACSweepDlgData),
        typeid(CParamMacroPropData),
        typeid(CParamSubModelDlg),
        typeid(CParamTranSweepDlgData),
        typeid(CPartDisplayOptionsDlg),
        typeid(CPartNameDlgData),
        typeid(CPassiveDlg),
        typeid(CPathSettingsDlgData),
        typeid(CPinInitCondDlgData),
        typeid(CPinNameDlgData),
        typeid(CPinPropertiesDlgData),
        typeid(CPlotColorsDlg),
        typeid(CPlotListDlgData),
        typeid(CPolarSettingsDlg),
        typeid(CPowerParamsDlgData),
        typeid(CProcessModelConflictDlgData),
        typeid(CPulseWidthDlgData),
        typeid(CResistorModelDlg),
        typeid(CRomPropertiesDlgData),
        typeid(CScalePartDlg),
        typeid(CSelectAltSymbolDlg),
        typeid(CSelectDeviceDlg),
        typeid(CSelectPackageDlg),
        typeid(CSelectProcessModelData),
        typeid(CSelectProcessModelDlg),
        typeid(CSelectSimModelDlg),
        typeid(CSetModelNameDlgData),
        typeid(CSetPasswordDlg),
        typeid(CSetupDevicePinsDlg),
        typeid(CSimModelPropDlg),
        typeid(CSimOptionsDlg),
        typeid(CSinglePinDlgData),
        typeid(CSmithSettingsDlg),
        typeid(CSrcSheet),
        typeid(CStateDisplayDlgData),
        typeid(CSteadyStateDisplayDlgData),
        typeid(CSubcktPropertiesDlgData),
        typeid(CSubcktTextDlg),
        typeid(CSwitchDlg),
        typeid(CSymbolSelectDlgData),
        typeid(CSymbolTitleDlgData),
        typeid(CSymedGridDlgData),
        typeid(CTableSettingsDlgData),
        typeid(CTechModelEditDlg),
        typeid(CThicknessDlgData),
        typeid(CTitlePropertiesDlg),
        typeid(CToleranceDlg),
        typeid(CTriggerParamsDlgData),
        typeid(CTwoPortDataDlg),
        typeid(CUserParamsDlgData),
        typeid(CVoltageControlledDlg),
        typeid(CXRezerModelDlg),
        typeid(CZoomFactorDlgData),
        typeid(DigitalTraceSettingsDlgData),
        typeid(EditDigitalTracesDlgData),
        typeid(ModelNamePrompt),
        typeid(SetStepIntervalDlgData),
        typeid(TraceIntervalDlgData),
    };
    // The vector is static, built on the first call and kept until the program ends, so the
    // returned reference stays valid and later calls cost nothing more.
    return types;
}

}  // namespace

// The answer describes the registry at the moment of the call. Before any form is registered it
// would name the whole list; afterwards it names just the gaps.
std::vector<std::string> DialogsWithoutForm() {
    std::vector<std::string> missing;
    // The lookup uses the type exactly as listed. A base class and a class derived from it have
    // different type_index values, so each needs an entry of its own if both are opened.
    for (const std::type_index& type : OpenedDialogs())
        if (DialogRegistry::Find(type) == nullptr)
            missing.push_back(DialogRegistry::TypeName(type));
    // The names keep the order of the list, and a type entered twice would be reported twice,
    // since nothing here removes duplicates.
    return missing;
}

// This does not ask whether a form exists, so the result is the same before and after
// registration. A check of the list can therefore run without setting up any forms.
std::vector<std::string> OpenedDialogNames() {
    std::vector<std::string> names;
    // The names come from the same TypeName call as in DialogsWithoutForm, so the two results can
    // be compared as strings: the missing names are a subset of these, in the same order.
    for (const std::type_index& type : OpenedDialogs())
        names.push_back(DialogRegistry::TypeName(type));
    return names;
}

// This reports and returns but does not end the program; what follows from false is left to the
// caller. Calling it before the forms are registered would list every dialog as missing.
bool CheckDialogForms() {
    // The names are collected once and used for both the decision and the text, so the message
    // cannot disagree with the result.
    const std::vector<std::string> missing = DialogsWithoutForm();
    // The normal case shows nothing, so a complete set of forms leaves the start of the program
    // undisturbed.
    if (missing.empty()) return true;
    std::string text = "These dialogs have no form and cannot be shown:";
    // Each name is put on a line of its own below the heading. If CAboutDlgData and
    // CZoomFactorDlgData were missing, the text would have three lines: the heading, then those
    // two names in list order.
    for (const std::string& name : missing) text += "\n" + name;
    // One message carries all the names, so several lost forms can be put right together instead
    // of turning up one at a time. The box goes through ShowMessage and not through RunDialog, so
    // it does not need an entry in the list above.
    ShowMessage(text, MsgButtons::Ok, MsgIcon::Error);
    return false;
}
