#pragma once
// A transient or AC analysis for a result's meter signals, its display
// choices as given.

class CSimulation;

struct MeterAnalysisChoices {
    bool ac = false;
    bool pair = false;
    bool magnitude = true;
    bool phase = true;
};

CSimulation* NewMeterAnalysis(const MeterAnalysisChoices& choices);
