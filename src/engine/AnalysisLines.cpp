// The control lines of one engine run: which analysis cards go into the
// deck and how the selected analyses are spread over a series of runs.
#include <string>

#include "analysis/ACAnalyses.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/NetlistDoc.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "document/CktDoc.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"

namespace {

bool Selected(const CSimulation* analysis) {
    return analysis != nullptr && analysis->m_enabled != 0;
}

std::string CardOf(CSimulation* analysis) {
    return Selected(analysis) ? analysis->GetCardText() : std::string();
}

}  // namespace

std::string CSimIF::BuildAnalysisLines(int16_t run) {
    SetCircuit(m_circuitDoc);
    std::string lines;
    // Fourier analysis only makes sense on the transient's time points, so
    // it never goes into a deck without the transient card.
    const auto transientCards = [&] {
        std::string cards = CardOf(m_tran);
        if (Selected(m_fourier)) cards += CardOf(m_fourier);
        return cards;
    };

    if (run < 0) {
        if (Selected(m_op)) lines += ".OP\r\n";
        for (CSimulation* analysis :
             {static_cast<CSimulation*>(m_dcSweep), static_cast<CSimulation*>(m_dcSens),
              static_cast<CSimulation*>(m_tf), static_cast<CSimulation*>(m_ac),
              static_cast<CSimulation*>(m_acSens), static_cast<CSimulation*>(m_pz),
              static_cast<CSimulation*>(m_disto[0]), static_cast<CSimulation*>(m_noise)})
            lines += CardOf(analysis);
        if (Selected(m_tran)) lines += transientCards();
        for (CSimulation* analysis :
             {static_cast<CSimulation*>(m_show), static_cast<CSimulation*>(m_showMod),
              static_cast<CSimulation*>(m_paramTran), static_cast<CSimulation*>(m_paramAc),
              static_cast<CSimulation*>(m_mcOp), static_cast<CSimulation*>(m_mcAc),
              static_cast<CSimulation*>(m_mcDc), static_cast<CSimulation*>(m_mcTran)})
            lines += CardOf(analysis);
        return lines;
    }

    // The operating point, SHOW and SHOWMOD share run 0: the listings
    // report on the operating point, so it is computed even when not asked.
    int counted = -1;
    if (Selected(m_op) || Selected(m_show) || Selected(m_showMod)) {
        counted = 0;
        if (run == 0) {
            lines += ".OP\r\n";
            if (Selected(m_show)) lines += CardOf(m_show) + "\r\n";
            if (Selected(m_showMod)) lines += CardOf(m_showMod) + "\r\n";
        }
    }
    const auto one = [&](CSimulation* analysis, bool transient = false) {
        if (!Selected(analysis)) return;
        if (++counted == run) lines += transient ? transientCards() : CardOf(analysis);
    };
    one(m_dcSweep);
    one(m_dcSens);
    one(m_tf);
    // AC sensitivity costs nothing on its own, so it rides with every run.
    lines += CardOf(m_acSens);
    one(m_ac);
    one(m_pz);
    one(m_disto[0]);
    one(m_noise);
    one(m_tran, true);
    one(m_paramTran);
    one(m_paramAc);
    one(m_mcOp);
    one(m_mcAc);
    one(m_mcDc);
    one(m_mcTran);
    return lines;
}

std::string EngineSessionHooks::BuildRunDeck(CSimIF& simIF, int16_t runNumber) {
    if (CNetlistDoc* netlist = simIF.GetNetlistDoc()) return netlist->BuildEngineDeck(runNumber);
    CCktDoc* circuit = simIF.GetCircuitDoc();
    return circuit != nullptr ? circuit->BuildEngineDeck(runNumber, 0) : std::string();
}
