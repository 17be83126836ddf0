/*
 * Sets up two parameter listings and the network analysis. The listings differ in their descriptor
 * and share one card writer, which takes the card's name from that descriptor. Network analysis
 * keeps its sweep, plot units and Z0 as numbered parameters. Its edits copy them into dialog data,
 * run the dialog, and copy them back only when it ends with Ok.
 */
#include "analysis/ListingAnalyses.h"

#include "analysis/SetupDialogData.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"

namespace {

// An empty list asks for every parameter.
std::string ListingCard(CSimulation& listing) {
    // A listing that is not enabled gives an empty text, so it adds nothing to a deck.
    if (listing.m_enabled == 0) return {};
    // The card name comes from the analysis's own descriptor, which lets both listings use this
    // function unchanged.
    return std::string(".") + listing.GetInfo()->cardName + " " + listing.GetParamTextSpaced(1) +
           "\r\n";
}

// The ids of the sweep parameters, filled by position. Loading, storing and the analyzer dialog
// all go through this one record, so they stay in step.
constexpr SweepParamIds kNaSweep = {7, 6, 4, 5};
enum NaId { kNaUseDb = 8, kNaUseDegrees = 9, kNaResultsMode = 12, kNaGraphType = 13, kNaZ0 = 14 };

}  // namespace

CShow::CShow() : CSimulation(&AnalysisDescriptors::SHOW) {
    // The same defaults as the other listing: a table of scalars and no graph.
    ApplyDefaults({.graphable = 0,
                   .scalar = 1,
                   .meterPlots = 0,
                   .complex = 0,
                   .listing = 1,
                   .showGraph = 0,
                   .showTable = 1});
}

std::string CShow::GetCardText() { return ListingCard(*this); }

CShowmod::CShowmod() : CSimulation(&AnalysisDescriptors::SHOWMOD) {
    ApplyDefaults({.graphable = 0,
                   .scalar = 1,
                   .meterPlots = 0,
                   .complex = 0,
                   .listing = 1,
                   .showGraph = 0,
                   .showTable = 1});
}

std::string CShowmod::GetCardText() { return ListingCard(*this); }

CNetworkAnalysis::CNetworkAnalysis() : CSimulation(&AnalysisDescriptors::NA) {
    ApplyDefaults({.graphable = 1, .complex = 1, .resultHint = 1, .stepped = 1});
    // The defaults above are applied first; the AC plot choices are then set using the decibel and
    // degree ids.
    SetAcPlots(kNaUseDb, kNaUseDegrees, false);
}

bool CNetworkAnalysis::EditSetupPage(const SetupDocuments&) {
    CNetworkAnalysisDlgData data;
    LoadSweep(data, kNaSweep);
    LoadPlotUnits(data, kNaUseDb, kNaUseDegrees);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    data.m_z0 = GetParamText(kNaZ0);
    // An index the analysis never held chooses no button.
    const auto index = [this](int id) {
        // The specified test comes first, so the parameter is not looked up and read when it has
        // no value.
        return IsSpecified(id) ? static_cast<int>(FindParam(id)->GetInteger()) : -1;
    };
    data.m_outputType = index(kNaResultsMode);
    data.m_graphType = index(kNaGraphType);
    // Leaving here on anything but Ok keeps the analysis as it was, since so far only the dialog's
    // copy has been filled.
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreSweep(data, kNaSweep);
    StorePlotUnits(data, kNaUseDb, kNaUseDegrees);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    // The impedance travels as text both ways, so the dialog shows it as the parameter writes it.
    SetReal(kNaZ0, data.m_z0);
    // The choice is stored only when the parameter exists; the same holds for the graph type.
    if (CValue* mode = FindParam(kNaResultsMode)) mode->SetInteger(data.m_outputType);
    if (CValue* graph = FindParam(kNaGraphType)) graph->SetInteger(data.m_graphType);
    return true;
}

// Fills the analyzer's dialog data from the stored sweep without changing the analysis, which is
// passed as const. The part's name becomes the title.
void LoadNetworkAnalyzerDlg(const CSimulation& networkAnalysis, const std::string& partName,
                            CNetworkAnalyzerDlgData& data) {
    data.m_start = networkAnalysis.GetParamText(kNaSweep.start);
    data.m_stop = networkAnalysis.GetParamText(kNaSweep.stop);
    data.m_numSteps = networkAnalysis.GetParamText(kNaSweep.numSteps);
    data.m_stepType = networkAnalysis.GetParamText(kNaSweep.stepBy);
    data.m_z0 = networkAnalysis.GetParamText(kNaZ0);
    data.m_titleText = partName;
}

// The two flags passed in are neither read nor set: the units come from this analysis's own
// parameters and go back to them.
bool CNetworkAnalysis::EditSetup(bool&, bool&) {
    CNetworkAnalysisDlgData data;
    LoadSweep(data, kNaSweep);
    LoadPlotUnits(data, kNaUseDb, kNaUseDegrees);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreSweep(data, kNaSweep);
    StorePlotUnits(data, kNaUseDb, kNaUseDegrees);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    return true;
}
