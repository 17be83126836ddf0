#include "analysis/ListingAnalyses.h"

#include "analysis/SetupDialogData.h"
#include "platform/DialogRegistry.h"

namespace {

void SetListingDefaults(CSimulation& listing) {
    listing.m_graphable = 0;
    listing.m_scalarResults = 1;
    listing.m_meterPlots = 0;
    listing.m_complexResults = 0;
    listing.m_listing = 1;
    listing.m_showGraph = 0;
    listing.m_showTable = 1;
}

// An empty list asks for every parameter.
std::string ListingCard(CSimulation& listing) {
    if (listing.m_enabled == 0) return {};
    return std::string(".") + listing.GetInfo()->cardName + " " + listing.GetParamTextSpaced(1) +
           "\r\n";
}

constexpr SweepParamIds kNaSweep = {7, 6, 4, 5};
enum NaId { kNaUseDb = 8, kNaUseDegrees = 9 };

}  // namespace

CShow::CShow() : CSimulation(&AnalysisDescriptors::SHOW) { SetListingDefaults(*this); }

std::string CShow::GetCardText() { return ListingCard(*this); }

CShowmod::CShowmod() : CSimulation(&AnalysisDescriptors::SHOWMOD) { SetListingDefaults(*this); }

std::string CShowmod::GetCardText() { return ListingCard(*this); }

CNetworkAnalysis::CNetworkAnalysis() : CSimulation(&AnalysisDescriptors::NA) {
    m_graphable = 1;
    m_complexResults = 1;
    m_resultHint = 1;
    m_stepped = 1;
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
