/*
 * Turns the set-ups of five small-signal analyses into netlist cards and edits them through
 * dialogs. Each analysis keeps its values as parameters found by id in its descriptor table, with
 * a few display flags as plain members. An edit loads these into a dialog record, runs the dialog
 * and stores the record back only if the user accepted, so a cancelled edit returns false before
 * anything is stored. Building a card reads the same parameters; a disabled analysis yields an
 * empty string, and some cards also set result or display flags on the way.
 */
#include "analysis/ACAnalyses.h"

#include <memory>

#include "analysis/SetupDialogData.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Each set lists the parameter ids of step type, number of steps, start and stop, in that order.
// The ids are local to one descriptor table: 7 is the step type for AC but the summary interval
// for noise and the F2/F1 ratio for distortion, so a set must never be used with another analysis.
constexpr SweepParamIds kAcSweep = {7, 6, 4, 5};
constexpr SweepParamIds kSensSweep = {27, 12, 10, 11};
constexpr SweepParamIds kNoiseSweep = {11, 6, 4, 5};
constexpr SweepParamIds kDistoSweep = {8, 6, 4, 5};

// These ids must equal the ones in the AC rows of the descriptor tables. Nothing checks this at
// compile time.
enum AcId { kAcUseDb = 8, kAcUseDegrees = 9 };
enum SensId {
    kSensOutPos = 2,
    kSensOutNeg = 3,
    kSensOutName = 5,
    kSensDc = 16,
    kSensMag = 29,
    kSensPh = 28,
};
enum NoiseId { kNoiseOutput = 1, kNoiseOutputRef = 2, kNoiseInput = 3, kNoisePtsPerSum = 7 };
enum DistoId { kDistoF2OverF1 = 7 };
enum PzId {
    kPzNodeI = 1,
    kPzNodeG = 2,
    kPzNodeJ = 3,
    kPzNodeK = 4,
    kPzVol = 5,
    kPzCur = 6,
    kPzPol = 7,
    kPzZer = 8,
    kPzBoth = 9,
};

}  // namespace

// --- AC sweep -------------------------------------------------------------------

CACsweep::CACsweep() : CSimulation(&AnalysisDescriptors::AC) {
    ApplyDefaults({.graphable = 1, .complex = 1, .resultHint = 1});
    SetAcPlots(kAcUseDb, kAcUseDegrees, true);
}

std::string CACsweep::GetCardText() {
    if (m_enabled == 0) return {};
    // Checked before any text is built, because a .AC card needs the step type, the count and both
    // frequencies.
    if (!SweepSpecified(kAcSweep)) return Refuse("Some AC Sweep parameters are not specified.");
    return ".AC " + SweepText(kAcSweep) + "\r\n";
}

// Returns false, with both references untouched, when a network analysis is running or the dialog
// is not accepted. The references are written only after the new values have been stored.
bool CACsweep::EditSetup(bool& useDecibels, bool& useDegrees) {
    // The network analysis drives its sub-runs through this set-up.
    if (NetworkAnalysis.seriesActive != 0) {
        Ui::Get().MessageBox(
            "In NetworkAnalysis mode.  Please try again after simulation is complete.",
            MsgButtons::Ok);
        return false;
    }
    CACsweepDlgData data;
    LoadSweepSetup(*this, data);
    if (!RunWithScratchCopy(data)) return false;
    StoreSweepSetup(*this, data);
    // Option 0 is the decibel button and option 0 of the other group is degrees, so a choice of 1
    // and 0 gives the caller false and true.
    useDecibels = data.m_dbOption == 0;
    useDegrees = data.m_degreeOption == 0;
    return true;
}

// The page also marks the meter and marker plots as derived from the two
// plot choices, which the own edit leaves as they were.
bool CACsweep::EditSetupPage(const SetupDocuments&) {
    CACsweepDlgData data;
    LoadSweepSetup(*this, data);
    if (!RunWithScratchCopy(data)) return false;
    // Set only after acceptance, so a cancelled page leaves the mark as it was.
    m_plotsPreset = 1;
    StoreSweepSetup(*this, data);
    return true;
}

// Counterpart of StoreSweepSetup. A field added to one must be added to the other: if it is loaded
// but not stored the user's change is lost, and if it is stored but not loaded the record's
// initial value overwrites the setting.
void CACsweep::LoadSweepSetup(const CACsweep& a, CACsweepDlgData& data) {
    data.m_showAmplitude = a.m_showAmplitude;
    data.m_showPhase = a.m_showPhase;
    a.LoadSweep(data, kAcSweep);
    a.LoadPlotUnits(data, kAcUseDb, kAcUseDegrees);
    data.m_showGraph = a.m_showGraph;
    data.m_showTable = a.m_showTable;
    data.m_showBranchCurrents = a.m_showBranchCurrents;
    data.m_showCurrentText = a.m_showCurrentText;
    data.m_showNodeVoltages = a.m_showNodeVoltages;
    data.m_showVoltageText = a.m_showVoltageText;
}

void CACsweep::StoreSweepSetup(CACsweep& a, const CACsweepDlgData& data) {
    a.m_showBranchCurrents = data.m_showBranchCurrents;
    a.m_showCurrentText = data.m_showCurrentText;
    a.m_showNodeVoltages = data.m_showNodeVoltages;
    a.m_showVoltageText = data.m_showVoltageText;
    a.StoreSweep(data, kAcSweep);
    a.StorePlotUnits(data, kAcUseDb, kAcUseDegrees);
    a.m_showGraph = data.m_showGraph;
    a.m_showTable = data.m_showTable;
    a.m_showAmplitude = data.m_showAmplitude;
    a.m_showPhase = data.m_showPhase;
}

// --- AC sensitivity ------------------------------------------------------------------

CACsens::CACsens() : CSimulation(&AnalysisDescriptors::SENS) {
    ApplyDefaults({.graphable = 1,
                   .meterPlots = 0,
                   .complex = 1,
                   .resultHint = 1,
                   .byRows = 0,
                   .showGraph = 1,
                   .showTable = 0});
    SetAcPlots(kSensMag, kSensPh, false);
}

// The sweep is all or nothing. With no sweep field given the card is a DC sensitivity, with four
// it gains an AC part, and with one to three it is refused: start and stop alone count as 2. The
// result type is decided here too, so the card has to be built before m_complexResults can be
// relied on. A disabled or refused card leaves that flag as it was.
std::string CACsens::GetCardText() {
    if (m_enabled == 0) return {};
    std::string card = ".SENS " + OutputTerm(kSensOutName, kSensOutPos, kSensOutNeg, ", ");
    const int given = IsSpecified(kSensSweep.numSteps) + IsSpecified(kSensSweep.stepBy) +
                      IsSpecified(kSensSweep.start) + IsSpecified(kSensSweep.stop);
    if (given > 0 && given < 4)
        return Refuse(
            "Error in sensitivity specification.  All AC parameters must be given, or none.");
    if (given == 4) {
        m_complexResults = 1;
        card += " AC " + StepTypeText(kSensSweep.stepBy) + " " +
                GetParamTextSpaced(kSensSweep.numSteps) + GetParamTextSpaced(kSensSweep.start) +
                GetParamTextSpaced(kSensSweep.stop);
    } else {
        m_complexResults = 0;
    }
    return card + "\r\n";
}

// Stores the output choice and, in some modes, the amplitude and phase choices. The sweep is
// loaded into the dialog but not stored back; EditSetupPage is the edit that does so.
bool CACsens::EditSetup(bool&, bool&) {
    CACsensDlgData data;
    LoadDocuments(data);
    LoadOutputChoice(data, kSensOutName, kSensOutPos, kSensOutNeg);
    LoadSweep(data, kSensSweep);
    data.m_showAmplitude = m_showAmplitude;
    data.m_showPhase = m_showPhase;
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreOutputChoice(data, kSensOutName, kSensOutPos, kSensOutNeg);
    // With output mode 0 the earlier amplitude and phase choices stay, whatever the dialog holds.
    if (data.m_outputMode != 0) {
        m_showAmplitude = data.m_showAmplitude;
        m_showPhase = data.m_showPhase;
    }
    // EditSetupPage sets this to 0, so the edit accepted last decides the table layout.
    m_tableByRows = 1;
    return true;
}

bool CACsens::EditSetupPage(const SetupDocuments& documents) {
    CACsensDlgData data;
    // Assigns only the base part of the record. The dialog's own fields keep their initial values
    // until the loads below fill them, so this comes first.
    static_cast<SetupDocuments&>(data) = documents;
    LoadOutputChoice(data, kSensOutName, kSensOutPos, kSensOutNeg);
    LoadSweep(data, kSensSweep);
    LoadPlotUnits(data, kSensMag, kSensPh);
    data.m_showAmplitude = m_showAmplitude;
    data.m_showPhase = m_showPhase;
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreOutputChoice(data, kSensOutName, kSensOutPos, kSensOutNeg);
    StoreSweep(data, kSensSweep);
    StorePlotUnits(data, kSensMag, kSensPh);
    m_showAmplitude = data.m_showAmplitude;
    m_showPhase = data.m_showPhase;
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    // The DC and the AC sensitivity share one class: these two tell them apart.
    SetBool(kSensDc, false);
    m_tableByRows = 0;
    return true;
}

// --- noise ----------------------------------------------------------------------------

CACnoise::CACnoise() : CSimulation(&AnalysisDescriptors::NOISE) {
    ApplyDefaults({.graphable = 1,
                   .scalar = 1,
                   .meterPlots = 0,
                   .complex = 0,
                   .resultHint = 1,
                   .showGraph = 1,
                   .showTable = 0});
    SetAcPlots(0, 0, false);
}

// Clone goes through this constructor. Because it is written by hand, a new member of this class
// must be added to the initialiser list, or clones will silently get its default.
CACnoise::CACnoise(const CACnoise& other) : CSimulation(other), m_noiseText(other.m_noiseText) {
    m_complexResults = 1;
}

std::string CACnoise::GetCardText() {
    if (m_enabled == 0) return {};
    // Id 0 stands where sensitivity passes its output name. The noise table has no such row and no
    // row with id 0, so the output is described by its two nodes alone.
    std::string card = ".NOISE " + OutputTerm(0, kNoiseOutput, kNoiseOutputRef, ",") +
                       GetParamTextSpaced(kNoiseInput) + " " + StepTypeText(kNoiseSweep.stepBy) +
                       GetParamTextSpaced(kNoiseSweep.numSteps) +
                       GetParamTextSpaced(kNoiseSweep.start) + GetParamTextSpaced(kNoiseSweep.stop);
    const CValue* perSummary = FindParam(kNoisePtsPerSum);
    // The summary interval is optional on the card. It is left out when the parameter is absent,
    // unspecified or not positive, so the "0" that EditWith writes for an unticked box adds
    // nothing, while "1" is appended.
    if (perSummary != nullptr && perSummary->IsSpecified() && perSummary->GetReal() > 0)
        card += GetParamTextSpaced(kNoisePtsPerSum);
    return card + "\r\n";
}

bool CACnoise::EditSetup(bool&, bool&) {
    CACnoiseDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CACnoise::EditSetupPage(const SetupDocuments& documents) {
    CACnoiseDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

// Shared by both edits, which differ only in where the document part of the record comes from. The
// caller must fill that part first.
bool CACnoise::EditWith(CACnoiseDlgData& data) {
    LoadSweep(data, kNoiseSweep);
    data.m_outPos = GetParamText(kNoiseOutput);
    data.m_outRef = GetParamText(kNoiseOutputRef);
    data.m_source = GetParamText(kNoiseInput);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    const std::string perSummary = GetParamText(kNoisePtsPerSum);
    // The box knows only on and off. An interval of 5 shows as ticked, and accepting the dialog
    // then writes 1; an empty text or exactly "0" shows as unticked.
    data.m_includeGenerators = !perSummary.empty() && perSummary != "0";
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreSweep(data, kNoiseSweep);
    if (CValue* value = FindParam(kNoisePtsPerSum))
        value->Parse(data.m_includeGenerators ? "1" : "0");
    SetString(kNoiseOutput, data.m_outPos);
    SetString(kNoiseOutputRef, data.m_outRef);
    SetString(kNoiseInput, data.m_source);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    return true;
}

// --- distortion -------------------------------------------------------------------------

CACdisto::CACdisto() : CSimulation(&AnalysisDescriptors::DISTO) {
    ApplyDefaults({.graphable = 1, .complex = 1, .resultHint = 1, .showGraph = 1, .showTable = 0});
    SetAcPlots(0, 0, false);
}

void CACdisto::CopyFromDisto(const CACdisto& source) {
    // Through a copy, so copying from itself or from a set-up sharing its
    // values leaves nothing freed under the source.
    const CACdisto copy(source);
    CopyFrom(copy);
    m_useF2OverF1 = copy.m_useF2OverF1;
}

std::string CACdisto::GetCardText() {
    if (m_enabled == 0) return {};
    if (!SweepSpecified(kDistoSweep))
        return Refuse("Some AC Distortion Sweep (.DISTO) parameters are not specified.");
    std::string card = ".DISTO " + SweepText(kDistoSweep) + " ";
    // The ratio is written only when the flag is set, even if the parameter holds a value.
    if (m_useF2OverF1 != 0) card += GetParamTextSpaced(kDistoF2OverF1);
    return card + "\r\n";
}

bool CACdisto::EditSetup(bool&, bool&) {
    CACdistoDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CACdisto::EditSetupPage(const SetupDocuments& documents) {
    CACdistoDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

bool CACdisto::EditWith(CACdistoDlgData& data) {
    LoadSweep(data, kDistoSweep);
    data.m_f2OverF1 = GetParamText(kDistoF2OverF1);
    data.m_useF2OverF1 = m_useF2OverF1;
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreSweep(data, kDistoSweep);
    // Stored whether or not the ratio is in use, so switching it off and on again brings back the
    // last value.
    SetReal(kDistoF2OverF1, data.m_f2OverF1);
    m_useF2OverF1 = data.m_useF2OverF1 != 0 ? 1 : 0;
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    return true;
}

// --- pole-zero ------------------------------------------------------------------------------

CACpz::CACpz() : CSimulation(&AnalysisDescriptors::PZ) {
    ApplyDefaults({.graphable = 0, .meterPlots = 0, .complex = 0, .showGraph = 0, .showTable = 1});
}

// Besides building the text, an enabled set-up has its meter plots switched off and its table
// switched on each time, whatever was chosen or loaded before.
std::string CACpz::GetCardText() {
    if (m_enabled == 0) return {};
    m_meterPlots = 0;
    m_showTable = 1;
    // The positive input node goes before its reference, although their ids are 2 and 1. Sorting
    // these by id would swap the input polarity.
    std::string card = ".PZ " + GetParamTextSpaced(kPzNodeG) + GetParamTextSpaced(kPzNodeI) +
                       GetParamTextSpaced(kPzNodeJ) + GetParamTextSpaced(kPzNodeK);
    // At most one keyword of each group is written and the first match wins, so with both cur and
    // vol set only cur appears. A group with no flag set adds no keyword.
    if (!GetFlagText(kPzCur).empty())
        card += " cur";
    else if (!GetFlagText(kPzVol).empty())
        card += " vol";
    if (!GetFlagText(kPzPol).empty())
        card += " pol";
    else if (!GetFlagText(kPzZer).empty())
        card += " zer";
    else if (!GetFlagText(kPzBoth).empty())
        card += " pz";
    return card + "\r\n";
}

bool CACpz::EditSetup(bool&, bool&) {
    CACpzDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CACpz::EditSetupPage(const SetupDocuments& documents) {
    CACpzDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

bool CACpz::EditWith(CACpzDlgData& data) {
    data.m_inPos = GetParamText(kPzNodeG);
    data.m_inRef = GetParamText(kPzNodeI);
    data.m_outPos = GetParamText(kPzNodeJ);
    data.m_outRef = GetParamText(kPzNodeK);
    // Flags are tested in the order the card uses, and a group with none set falls back to its
    // first button. A new set-up thus opens as poles only with current input, and accepting it
    // unchanged stores those two flags as true.
    data.m_resultOption = IsParamTrue(kPzPol)    ? 0
                          : IsParamTrue(kPzZer)  ? 1
                          : IsParamTrue(kPzBoth) ? 2
                                                 : 0;
    data.m_transferOption = IsParamTrue(kPzCur) ? 0 : IsParamTrue(kPzVol) ? 1 : 0;
    if (RunDialog(data) != DialogResult::Ok) return false;
    SetString(kPzNodeG, data.m_inPos);
    SetString(kPzNodeI, data.m_inRef);
    SetString(kPzNodeJ, data.m_outPos);
    SetString(kPzNodeK, data.m_outRef);
    // The choices are exclusive: only the chosen button's flag is true.
    SetBool(kPzPol, data.m_resultOption == 0);
    SetBool(kPzZer, data.m_resultOption == 1);
    SetBool(kPzBoth, data.m_resultOption == 2);
    SetBool(kPzCur, data.m_transferOption == 0);
    SetBool(kPzVol, data.m_transferOption == 1);
    return true;
}
