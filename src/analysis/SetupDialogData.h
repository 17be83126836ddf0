#pragma once
// What each analysis set-up dialog shows and edits. The dialogs check
// nothing: they exchange texts, 0 or 1 for check boxes and the index of the
// chosen radio button (-1 for none); the analysis loads them and parses the
// texts after OK. Run through RunDialog.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/SetupDocuments.h"
#include "analysis/Simulation.h"

class CCktDoc;
class CNetlistDoc;
class CSimIF;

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

// "DC Sensitivity".
struct CDCsensDlgData : SetupDocuments, OutputChoice {};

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

// "Distortion Analysis". The F2/F1 box is enabled only while "Use F2/F1"
// is ticked; one of three labels names the number of points, by the
// stepping interval.
struct CACdistoDlgData : SetupDocuments, FrequencySweepFields {
    std::string m_f2OverF1;
    int m_useF2OverF1 = 0;
    int m_showGraph = 0;
    int m_showTable = 0;

    enum PointsLabel { kNoLabel = -1, kPointsPerOctave, kPoints, kPointsPerDecade };
    bool IsF2OverF1Enabled() const { return m_useF2OverF1 != 0; }
    // "Decade", "Linear" and "Octave" (any case) have a label; any other
    // text none.
    PointsLabel GetPointsLabel() const;
    static const char* PointsLabelText(PointsLabel label);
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

// The Monte Carlo dialogs' shared display choices. The intervals are a
// 16-bit field of the analysis: a text that is no integer, or one outside 1
// to 32767, is refused when the dialog closes, with the dialog's message.
struct MonteCarloDisplay {
    std::string m_numRuns;
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_histogram = 0;
    int m_histogramIntervals = 0;
    int m_metaGraph = 0;
    int m_metaTable = 0;
    CSimIF* m_simIF = nullptr;

    // The typed intervals into m_histogramIntervals; false (after the
    // message) when refused.
    bool TakeHistogramIntervals(const std::string& text, const char* message);
};

inline constexpr char kEnterIntegerMessage[] = "Please enter an integer.";
inline constexpr char kEnterPositiveIntegerMessage[] = "Please enter a positive integer.";

// "Monte-Carlo of Operating Point".
struct CMonteCarloOpDlgData : MonteCarloDisplay {
    static constexpr const char* kIntervalsMessage = kEnterIntegerMessage;
};

// "Monte Carlo DC Sweep".
struct CMonteCarloDcDlgData : SetupDocuments, MonteCarloDisplay {
    static constexpr const char* kIntervalsMessage = kEnterIntegerMessage;
    std::string m_name, m_property, m_dcStart, m_dcStop, m_dcStep;
};

// "Monte Carlo AC Sweep".
struct CMonteCarloAcDlgData : MonteCarloDisplay, FrequencySweepFields, PlotUnitChoices {
    static constexpr const char* kIntervalsMessage = kEnterPositiveIntegerMessage;
};

// "Monte Carlo of Transient Sweep".
struct CMonteCarloTranDlgData : MonteCarloDisplay {
    static constexpr const char* kIntervalsMessage = kEnterPositiveIntegerMessage;
    std::string m_startTime, m_stopTime, m_stepTime, m_stepCeiling;
    int m_useIC = 0;
};

// "Pre-specify Meta-Plots" of the Monte Carlo DC, AC and transient
// dialogs: the latest result of the kind (made empty when there is none
// yet) receives the meta plots the user lists. Takes effect at once; no
// Cancel afterwards undoes it. False when the list was not accepted.
bool PrespecifyMetaPlots(CSimIF& simIF, int32_t kind);

// "Steady State Display": the six switches of the circuit's steady-state
// display.
struct CSteadyStateDisplayDlgData : StateDisplayFlags {};

// The circuit's steady-state display switches edited; on OK the schematic
// shows what is ticked (nothing when none is). False on Cancel.
bool EditSteadyStateDisplay(CCktDoc& circuit);

// "Monte-Carlo Defaults": per part class a percentage (empty: no default),
// a distribution and whether the parts share one model.
struct CMonteCarloDefaultsDlgData {
    std::string m_capDistribution, m_capPercent;
    std::string m_indDistribution, m_indPercent;
    std::string m_resDistribution, m_resPercent;
    std::string m_bfDistribution, m_bfPercent;
    int m_resTie = 0;
    int m_indTie = 0;
    int m_capTie = 0;
    int m_bfTie = 0;

    static const std::vector<std::string>& Distributions();
};

// The circuit's default tolerances edited at once (the set-up dialog's
// Cancel keeps them). An accepted change marks the circuit modified. False
// on Cancel.
bool EditMonteCarloDefaults(CCktDoc& circuit);

// The stepping interval choices of the sweep dialogs.
const std::vector<std::string>& StepIntervalItems();
// The first item beginning with the text, ignoring case; -1 for none (and
// for an empty text).
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& text);

// "Network Analysis". The output type (0 S, 1 H, 2 Z, 3 Y), graph type (0
// amplitude, 1 phase, 2 both, 3 Smith, 4 polar) and Z0 are loaded and
// stored by the Analysis Set Up page only; the analysis' own edit leaves
// them unchosen and untouched.
struct CNetworkAnalysisDlgData : FrequencySweepFields, PlotUnitChoices {
    int m_showGraph = 0;
    int m_showTable = 0;
    int m_outputType = -1;
    int m_graphType = -1;
    std::string m_z0;
};

// "Network Analyzer": the analyzer part's own settings, loaded from the
// network analysis and the part's name.
struct CNetworkAnalyzerDlgData : FrequencySweepFields {
    std::string m_z0;
    std::string m_titleText;
};
// The network analysis' sweep and Z0 texts and the analyzer part's name.
void LoadNetworkAnalyzerDlg(const CSimulation& networkAnalysis, const std::string& partName,
                            CNetworkAnalyzerDlgData& data);

// What the probe-or-node-pair choice enables: the probe box for the probe
// (mode 0), the two node boxes for anything else, none chosen included.
struct OutputControls {
    bool probe;
    bool nodes;
};
OutputControls OutputControlsFor(int outputMode);

// The controls of the transient dialog's Fourier group that "Enable
// Fourier" switches together; "Output Voltage" (2769) is not one of them.
const std::vector<int>& FourierControlIds();

// The entry a combo shows for a member's text: the first item the text
// begins with (ignoring case), else the text itself.
std::string ComboShownText(const std::vector<std::string>& items, const std::string& text);
