#include "analysis/ListingAnalyses.h"

#include "analysis/SetupDialogData.h"
#include "platform/DialogRegistry.h"

namespace {

// An empty list asks for every parameter.
std::string ListingCard(CSimulation& listing) {
    if (listing.m_enabled == 0) return {};
    return std::string(".") + listing.GetInfo()->cardName + " " + listing.GetParamTextSpaced(1) +
           "\r\n";
}

constexpr SweepParamIds kNaSweep = {7, 6, 4, 5};
enum NaId { kNaUseDb = 8, kNaUseDegrees = 9 };

}  // namespace

CShow::CShow() : CSimulation(&AnalysisDescriptors::SHOW) {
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
    SetAcPlots(kNaUseDb, kNaUseDegrees, false);
}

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
