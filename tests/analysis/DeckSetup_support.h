#pragma once
// Selects analyses of an engine interface for the deck tests, whose
// behavior headers cannot sit beside the analysis headers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CSimIF;

using ParamItems = std::vector<std::pair<const char*, const char*>>;

// Sets the parameters (name, text) and selects the analysis of the kind.
void SelectAnalysis(CSimIF& simIF, int16_t kind, const ParamItems& items);

// The state-display switches of an analysis (the steady-state display for
// kind -1).
struct DisplaySwitches {
    int branchCurrents = 0, currentText = 0, partPower = 0, powerText = 0, nodeVoltages = 0,
        voltageText = 0;
};
void SetDisplaySwitches(CSimIF& simIF, int16_t kind, const DisplaySwitches& switches);
