// The progress a run shows while points arrive: the state display on the
// schematic and the progress text in the session window and the main
// frame's simulation toolbar, throttled so that fast analyses do not redraw
// at every point.
#include <cmath>
#include <cstdlib>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "results/SimulationResult.h"

void CIPCSrvView::UpdateLiveDisplay() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr) return;
    const double now = LiveClockNow();
    const double last = doc->m_lastLiveUpdate;
    switch (EngineRun.liveUpdateMode) {
        case 2: {
            const double interval = std::strtod(EngineRun.liveUpdateInterval.c_str(), nullptr);
            if (now - last < interval / 1000.0) return;
            break;
        }
        case 1:
            if (std::floor(now) - std::floor(last) < 1.0) {
                ShowStateDisplay();
                return;
            }
            break;
        default:
            if (now - last < 0.5) return;
            break;
    }
    ShowStateDisplay();
    doc->m_lastLiveUpdate = now;
    m_progressText = doc->m_progressText;
    EngineRun.toolbarText[0] = m_progressText;
    if (EngineRun.toolbarChanged != nullptr) EngineRun.toolbarChanged();
}

void CIPCSrvView::ShowStateDisplay() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->m_circuitDoc == nullptr) return;
    const int32_t kind = doc->m_kind;
    if (kind != kAnalysisDcOp && kind != kAnalysisDcSweep && kind != kAnalysisAc &&
        kind != kAnalysisTran && kind != kAnalysisDcSweepDual)
        return;
    CCktDoc& circuit = *doc->m_circuitDoc;
    ++m_stateDisplays;
    circuit.ShowBehaviorValues(doc->m_runIndex, kind);
    const CSimulation* options = nullptr;
    // A network analysis's sub-runs and the state display's own run show
    // what the circuit's display asks for, not what their analysis set-up
    // says.
    const bool ownDisplay = EngineRun.network.subRunIndex >= 0 ||
                            (doc->m_simIF != nullptr && doc->m_simIF->m_stateDisplayRun != 0);
    if (ownDisplay && doc->m_simIF != nullptr)
        options = doc->m_simIF->GetStateDisplay();
    else if (doc->m_currentResult != nullptr)
        options = doc->m_currentResult->GetAnalysis();
    if (options == nullptr) return;
    const bool opPass = options->m_showVoltageText != 0;
    const bool arrows = options->m_showCurrentText != 0;
    const bool currents = options->m_showBranchCurrents != 0;
    const bool opValues = options->m_showNodeVoltages != 0;
    const bool power = options->m_showPowerText != 0;
    const bool values = options->m_showPartPower != 0;
    if (!(opPass || arrows || currents || opValues || power || values)) return;
    if (values || power || currents || arrows) {
        circuit.ShowPowerValues(doc->m_runIndex, kind);
        circuit.ShowCurrentValues(doc->m_runIndex, kind);
    }
    circuit.ShowNodeVoltages(doc->m_runIndex, kind);
    // The schematic view draws the passes the circuit's switches ask for.
    circuit.UpdateAllViews(nullptr);
}
