/*
 * Ties dialog data types to the Qt forms that edit them, one Register call for each pair. The data
 * type is the template key, so code that holds only the data can reach a form without naming a
 * widget class. What gets passed is the address of a ShowModal instance made for that form and
 * data type; no form object is built in this function.
 */
#include "analysis/ui/RegisterAnalysisDialogs.h"

#include "analysis/SimOptionsDlg.h"
#include "analysis/ui/AnalysisSetupDialog.h"
#include "analysis/ui/DisplayDialogs.h"
#include "analysis/ui/MonteCarloDialogs.h"
#include "analysis/ui/OutputChoiceDialogs.h"
#include "analysis/ui/SimOptionsDialog.h"
#include "analysis/ui/SteppedDialogs.h"
#include "analysis/ui/SweepDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

// A form listed here needs a constructor that takes its data type by reference, as the ones in
// OutputChoiceDialogs.h do. CStateDisplayDlgData and CACStateDisplayDlgData, which
// SetupForm::AddStateDisplayButton asks the registry about, have no entry in this list.
void RegisterAnalysisDialogs() {
    DialogRegistry::Register<CACsweepDlgData>(&ShowModal<ACSweepDialog, CACsweepDlgData>);
    DialogRegistry::Register<CDCsweepDlgData>(&ShowModal<DualDCSweepDialog, CDCsweepDlgData>);
    DialogRegistry::Register<CACdistoDlgData>(&ShowModal<DistortionDialog, CACdistoDlgData>);
    DialogRegistry::Register<COpAnalDlgData>(&ShowModal<OpPointDialog, COpAnalDlgData>);
    DialogRegistry::Register<CSteadyStateDisplayDlgData>(
        &ShowModal<SteadyStateDisplayDialog, CSteadyStateDisplayDlgData>);
    DialogRegistry::Register<CMonteCarloOpDlgData>(
        &ShowModal<MonteCarloOpDialog, CMonteCarloOpDlgData>);
    DialogRegistry::Register<CMonteCarloDcDlgData>(
        &ShowModal<MonteCarloDCDialog, CMonteCarloDcDlgData>);
    DialogRegistry::Register<CMonteCarloAcDlgData>(
        &ShowModal<MonteCarloACDialog, CMonteCarloAcDlgData>);
    DialogRegistry::Register<CMonteCarloTranDlgData>(
        &ShowModal<MonteCarloTranDialog, CMonteCarloTranDlgData>);
    DialogRegistry::Register<CMonteCarloDefaultsDlgData>(
        &ShowModal<MonteCarloDefaultsDialog, CMonteCarloDefaultsDlgData>);

    DialogRegistry::Register<CAnalysisSetupDlg>(&ShowModal<AnalysisSetupDialog, CAnalysisSetupDlg>);
    DialogRegistry::Register<CTranSweepDlgData>(
        &ShowModal<TransientSweepDialog, CTranSweepDlgData>);
    DialogRegistry::Register<CACnoiseDlgData>(&ShowModal<NoiseAnalysisDialog, CACnoiseDlgData>);
    DialogRegistry::Register<CDCtfDlgData>(&ShowModal<TransferFunctionDialog, CDCtfDlgData>);
    DialogRegistry::Register<CDCsensDlgData>(&ShowModal<DCSensitivityDialog, CDCsensDlgData>);
    DialogRegistry::Register<CACsensDlgData>(&ShowModal<ACSensitivityDialog, CACsensDlgData>);
    DialogRegistry::Register<CACpzDlgData>(&ShowModal<PoleZeroDialog, CACpzDlgData>);
    DialogRegistry::Register<CParamACSweepDlgData>(
        &ShowModal<ParamACSweepDialog, CParamACSweepDlgData>);
    DialogRegistry::Register<CParamTranSweepDlgData>(
        &ShowModal<ParamTranSweepDialog, CParamTranSweepDlgData>);
    DialogRegistry::Register<CNetworkAnalysisDlgData>(
        &ShowModal<NetworkAnalysisDialog, CNetworkAnalysisDlgData>);
    DialogRegistry::Register<CNetworkAnalyzerDlgData>(
        &ShowModal<NetworkAnalyzerDialog, CNetworkAnalyzerDlgData>);
    // The second type here is a controller rather than a plain record: while open, the form calls
    // its handlers, such as OnAccept and OnGiven.
    DialogRegistry::Register<CSimOptionsDlg>(&ShowModal<SimOptionsDialog, CSimOptionsDlg>);
}
