// Kept apart from the behavior headers, whose parameter flags clash with the
// analysis headers' in one translation unit.
#include "AnalysisMaking.h"
#include "analysis/ACAnalyses.h"
#include "analysis/TransientAnalyses.h"

CSimulation* NewMeterAnalysis(const MeterAnalysisChoices& c) {
    CSimulation* analysis = c.ac ? static_cast<CSimulation*>(new CACsweep) : new CTranSweep;
    analysis->CreateDefaultValues();
    analysis->m_enabled = 1;
    analysis->m_complexResults = c.ac ? 1 : 0;
    analysis->m_plotsPreset = c.pair ? 1 : 0;
    analysis->m_showAmplitude = c.magnitude ? 1 : 0;
    analysis->m_showPhase = c.phase ? 1 : 0;
    return analysis;
}
