#pragma once
// What each analysis set-up dialog shows and edits. The dialogs check
// nothing: they exchange texts, 0 or 1 for check boxes and the index of the
// chosen radio button (-1 for none); the analysis loads them and parses the
// texts after OK. Run through RunDialog.
#include <string>

#include "analysis/Simulation.h"

class CCktDoc;
class CNetlistDoc;
class CSimIF;

// The documents whose sources, parts and nodes a dialog offers.
struct SetupDocuments {
    CCktDoc* m_circuitDoc = nullptr;
    CNetlistDoc* m_netlistDoc = nullptr;
};

// "DC Operating Point". The scratch copy is what its "State Display
// Options..." sub-dialog edits; it is owned by the opener.
struct COpAnalDlgData : StateDisplayFlags {
    int m_showTable = 0;
    CSimulation* m_scratchAnalysis = nullptr;
};

// "Dual Stepped DC Sweep".
struct CDCsweepDlgData : SetupDocuments, StateDisplayFlags {
    std::string m_source1, m_property1, m_start1, m_stop1, m_step1;
    std::string m_source2, m_property2, m_start2, m_stop2, m_step2;
    int m_showGraph = 0;
    int m_showTable = 0;
    CSimulation* m_scratchAnalysis = nullptr;
};

// The probe-or-node-pair output choice: 0 the probe, anything else the pair.
struct OutputChoice {
    int m_outputMode = -1;
    std::string m_probe;
    std::string m_outPos;
    std::string m_outRef;
};

// "Transfer Function".
struct CDCtfDlgData : SetupDocuments, OutputChoice {
    std::string m_inputSource;
};

// The frequency sweep fields and the decibel and degree choices
// (0 decibels / degrees, 1 magnitude / radians).
struct FrequencySweepFields {
    std::string m_start, m_stop, m_numSteps, m_stepType;
};
struct PlotUnitChoices {
    int m_dbOption = -1;
    int m_degreeOption = -1;
    int m_showAmplitude = 0;
    int m_showPhase = 0;
};

// "AC Sweep". It shows four of the state-display switches.
struct CACsweepDlgData : FrequencySweepFields, PlotUnitChoices {
    int m_showBranchCurrents = 0;
    int m_showCurrentText = 0;
    int m_showNodeVoltages = 0;
    int m_showVoltageText = 0;
    int m_showGraph = 0;
    int m_showTable = 0;
    CSimulation* m_scratchAnalysis = nullptr;
};

// "AC Sensitivity".
struct CACsensDlgData : SetupDocuments, OutputChoice, FrequencySweepFields, PlotUnitChoices {
    int m_showGraph = 0;
    int m_showTable = 0;
};

// "Noise Analysis".
struct CACnoiseDlgData : SetupDocuments, OutputChoice, FrequencySweepFields {
    std::string m_source;
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_includeGenerators = 0;
};

// "Distortion Analysis".
struct CACdistoDlgData : SetupDocuments, FrequencySweepFields {
    std::string m_f2OverF1;
    int m_useF2OverF1 = 0;
    int m_showGraph = 0;
    int m_showTable = 0;
};

// "Pole Zero Analysis": result 0 poles, 1 zeros, 2 both; transfer 0
// impedance (cur), 1 gain (vol).
struct CACpzDlgData : SetupDocuments {
    int m_resultOption = -1;
    int m_transferOption = -1;
    std::string m_inPos, m_inRef, m_outPos, m_outRef;
};

// "Transient Sweep", which also carries the Fourier analysis.
struct CTranSweepDlgData : SetupDocuments, OutputChoice, StateDisplayFlags {
    CSimulation* m_scratchAnalysis = nullptr;
    std::string m_startTime, m_stopTime, m_stepTime, m_stepCeiling;
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_useIC = 0;
    int m_linearizeResults = 0;
    int m_fourierEnabled = 0;
    std::string m_fundamental;
    int m_fourierGraph = 0;
    int m_fourierTable = 0;
};

// The stepped item: a device or source (or "temp") and one of its properties.
struct SteppedItemFields {
    std::string m_source, m_property, m_startValue, m_stopValue, m_stepValue;
};

// "Parameterized Transient Sweep".
struct CParamTranSweepDlgData : SetupDocuments, SteppedItemFields {
    std::string m_startTime, m_stopTime, m_stepTime, m_stepCeiling;
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_useIC = 0;
};

// "Parameterized AC Sweep".
struct CParamACSweepDlgData : SetupDocuments,
                              SteppedItemFields,
                              FrequencySweepFields,
                              PlotUnitChoices {
    int m_showGraph = 0;
    int m_showTable = 0;
};

// The Monte Carlo dialogs' shared display choices.
struct MonteCarloDisplay {
    std::string m_numRuns;
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_histogram = 0;
    int m_histogramIntervals = 0;
    int m_metaGraph = 0;
    int m_metaTable = 0;
    CSimIF* m_simIF = nullptr;
};

// "Monte-Carlo of Operating Point".
struct CMonteCarloOpDlgData : MonteCarloDisplay {};

// "Monte Carlo DC Sweep".
struct CMonteCarloDcDlgData : SetupDocuments, MonteCarloDisplay {
    std::string m_name, m_property, m_dcStart, m_dcStop, m_dcStep;
};

// "Monte Carlo AC Sweep".
struct CMonteCarloAcDlgData : MonteCarloDisplay, FrequencySweepFields, PlotUnitChoices {};

// "Monte Carlo of Transient Sweep".
struct CMonteCarloTranDlgData : MonteCarloDisplay {
    std::string m_startTime, m_stopTime, m_stepTime, m_stepCeiling;
    int m_useIC = 0;
};

// "Network Analysis". The output type, graph type and Z0 are edited by the
// Analysis Set Up page; the set-up here exchanges the sweep and the choices.
struct CNetworkAnalysisDlgData : FrequencySweepFields, PlotUnitChoices {
    int m_showGraph = 0;
    int m_showTable = 0;
};
