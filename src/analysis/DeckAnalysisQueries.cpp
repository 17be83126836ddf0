/*
 * Answers questions about the analyses a simulator interface holds: the AC card's text, and
 * whether currents or power are to be shown. An analysis counts when it exists and is enabled. The
 * state display's setup is made on first request and kept for later ones.
 */
#include <string>

#include "analysis/AnalysisKind.h"
#include "analysis/CircuitDeck.h"
#include "analysis/Simulation.h"
#include "engine/SimIF.h"

namespace {

bool Selected(const CSimulation* analysis) {
    return analysis != nullptr && analysis->m_enabled != 0;
}

bool ShowsCurrentsOrPower(const CSimulation* analysis) {
    return analysis != nullptr &&
           (analysis->m_showBranchCurrents != 0 || analysis->m_showCurrentText != 0 ||
            analysis->m_showPartPower != 0 || analysis->m_showPowerText != 0);
}

}  // namespace

void CSimIF::ReleaseSetup::operator()(CSimulation* setup) const {
    if (setup != nullptr) setup->Release();
}

CSimulation* CSimIF::GetStateDisplay() {
    if (!m_stateDisplay) {
        // The reference taken here is the one ReleaseSetup gives back through Release, so the
        // setup is not deleted directly.
        auto* setup = new CSimulation;
        setup->AddRef();
        setup->SetSimIF(this);
        setup->SetDocument(m_circuitDoc);
        m_stateDisplay.reset(setup);
    }
    return m_stateDisplay.get();
}

namespace DeckQueries {

std::string NetworkAcCard(CSimIF& simIF) {
    CSimulation* ac = simIF.GetAnalysis(kAnalysisAc);
    return Selected(ac) ? ac->GetCardText() : std::string();
}

bool AnalysesShowCurrents(CSimIF& simIF, bool opDisplay) {
    // The state display is judged by its show flags alone, without the enabled test that the
    // analyses in the loop must pass.
    if (opDisplay && ShowsCurrentsOrPower(simIF.GetStateDisplay())) return true;
    for (int kind : {kAnalysisTran, kAnalysisDcSweep, kAnalysisDcOp}) {
        const CSimulation* analysis = simIF.GetAnalysis(static_cast<int16_t>(kind));
        if (Selected(analysis) && ShowsCurrentsOrPower(analysis)) return true;
    }
    return AcShowsCurrents(simIF);
}

bool AcShowsCurrents(CSimIF& simIF) {
    const CSimulation* ac = simIF.GetAnalysis(kAnalysisAc);
    // Part power and power text do not count here, unlike in the transient, DC sweep and operating
    // point test.
    return Selected(ac) && (ac->m_showBranchCurrents != 0 || ac->m_showCurrentText != 0);
}

}  // namespace DeckQueries
