#include "analysis/ui/RegisterAnalysisDialogs.h"

#include "analysis/ui/DisplayDialogs.h"
#include "analysis/ui/MonteCarloDialogs.h"
#include "analysis/ui/SweepDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/ShowModal.h"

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
}
