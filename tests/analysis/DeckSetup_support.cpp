/*
 * Looks up an analysis by kind in the engine interface and writes parameters or display switches
 * straight into it; each value goes to the object the interface itself holds.
 */
#include "DeckSetup_support.h"

#include <gtest/gtest.h>

#include "analysis/Simulation.h"
#include "engine/SimIF.h"

void SelectAnalysis(CSimIF& simIF, int16_t kind, const ParamItems& items) {
    CSimulation* a = simIF.GetAnalysis(kind);
    // ASSERT_NE returns from this helper only, so the calling test goes on after the failure.
    ASSERT_NE(a, nullptr) << kind;
    for (const auto& [name, text] : items) EXPECT_TRUE(a->SetParamByName(name, text)) << name;
    a->m_enabled = 1;
}

void SetDisplaySwitches(CSimIF& simIF, int16_t kind, const DisplaySwitches& s) {
    CSimulation* a = kind < 0 ? simIF.GetStateDisplay() : simIF.GetAnalysis(kind);
    ASSERT_NE(a, nullptr) << kind;
    a->m_showBranchCurrents = s.branchCurrents;
    a->m_showCurrentText = s.currentText;
    a->m_showPartPower = s.partPower;
    a->m_showPowerText = s.powerText;
    a->m_showNodeVoltages = s.nodeVoltages;
    a->m_showVoltageText = s.voltageText;
}
