/*
 * Writes the cards and runs the set-up dialogs of two analyses that repeat a transient or an AC
 * sweep while one item is stepped. Parameter values live in the base class and are addressed by
 * row id; dialog data is filled from them, shown, and stored back only after OK. Each analysis can
 * be opened by itself, with the interface's documents, or from the set-up page, with the documents
 * passed in. The card writers check the required rows first and refuse with a message, leaving the
 * card empty.
 */
#include "analysis/SteppedAnalyses.h"

#include "analysis/DCAnalyses.h"
#include "analysis/SetupDialogData.h"
#include "platform/DialogRegistry.h"

namespace {

// These ids must agree with the rows of the StepTran descriptor. Start, stop and step exist twice:
// the plain names belong to the stepped item, those with a second T to time.
enum StepTranId {
    kTrDevice = 1,
    kTrStart = 2,
    kTrStop = 3,
    kTrStep = 4,
    kTrTStart = 5,
    kTrTStop = 6,
    kTrTStep = 7,
    kTrTMax = 8,
    kTrUic = 9,
    kTrProperty = 13,
};
// The numbering is separate from the transient's: id 3 is the item's start here but its stop
// there, so ids must not be passed across.
enum StepAcId {
    kAcDevice = 1,
    kAcProperty = 2,
    kAcStart = 3,
    kAcStop = 4,
    kAcStep = 5,
    kStepAcUseDb = 18,
    kStepAcUseDegrees = 19,
};
// The order follows SweepParamIds: step type 17, number of steps 16, start 14, stop 15.
constexpr SweepParamIds kStepAcSweep = {17, 16, 14, 15};

// The stepped item as the dialog gives it, stored as two strings.
void LoadItem(const CSimulation& analysis, SteppedItemFields& data, int device, int property,
              int start, int stop, int step) {
    // The ids come in as arguments because the two analyses number the same five rows differently.
    data.m_source = analysis.GetParamText(device);
    data.m_property = analysis.GetParamText(property);
    data.m_startValue = analysis.GetParamText(start);
    data.m_stopValue = analysis.GetParamText(stop);
    data.m_stepValue = analysis.GetParamText(step);
}

}  // namespace

// --- parameterized transient --------------------------------------------------------

CParamTranSweep::CParamTranSweep() : CSimulation(&AnalysisDescriptors::StepTran) {
    ApplyDefaults({.graphable = 1, .complex = 0, .stepped = 1});
}

std::string CParamTranSweep::GetCardText() {
    if (m_enabled == 0) return {};
    if (!IsSpecified(kTrTStop))
        return Refuse(
            "Stop time is required for parameterized transient analysis.  Use 'Set Up "
            "Simulations' to fix.");
    // Must run before the check below: a set-up with only a maximum step gets its time step from
    // it and passes. Writing the card can thus change the stored step.
    FillTimeStep(kTrTStep, kTrTMax);
    if (!IsSpecified(kTrTStep))
        return Refuse(
            "Step ceiling is required for parameterized transient analysis.  Use 'Set Up "
            "Simulations' to fix.");
    // The device is tested by its trimmed text, so one of blanks alone counts as missing. The
    // property is optional and is not checked.
    if (TrimmedParamText(kTrDevice).empty() || !IsSpecified(kTrStart) || !IsSpecified(kTrStop) ||
        !IsSpecified(kTrStep))
        return Refuse("Some DC Sweep parameters are not specified for parameterized transient.");
    // The order is fixed: item, its start, stop and step, then time step and stop time. V1 from 0
    // to 5 by 1, with step 1u and stop 1m, reads ".steptran V1 0 5 1 1u 1m", spacing aside.
    std::string card = ".steptran " + SteppedItemText(kTrDevice, kTrProperty) +
                       GetParamTextSpaced(kTrStart) + GetParamTextSpaced(kTrStop) +
                       GetParamTextSpaced(kTrStep) + GetParamTextSpaced(kTrTStep) +
                       GetParamTextSpaced(kTrTStop);
    if (IsSpecified(kTrTStart)) card += GetParamTextSpaced(kTrTStart);
    // The optional times are told apart by position alone. A maximum step without a start time
    // before it would stand in the start time's place.
    if (IsSpecified(kTrTMax) && !IsSpecified(kTrTStart))
        return Refuse(
            "Start time is required if maximum step is used for parameterized transient "
            "analysis.  Use 'Set Up Simulations' to fix.");
    if (IsSpecified(kTrTMax)) card += GetParamTextSpaced(kTrTMax);
    if (IsSpecified(kTrUic)) {
        card += GetFlagText(kTrUic);
        // Besides adding to the card, this changes the interface's selection, and only for an
        // analysis that belongs to a document.
        if (GetDocument() != nullptr) SelectInitialConditions();
    }
    return card + "\r\n";
}

bool CParamTranSweep::EditSetup(bool&, bool&) {
    CParamTranSweepDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CParamTranSweep::EditSetupPage(const SetupDocuments& documents) {
    CParamTranSweepDlgData data;
    // Assigns only the documents part of the dialog data; EditWith fills the other fields.
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

bool CParamTranSweep::EditWith(CParamTranSweepDlgData& data) {
    LoadItem(*this, data, kTrDevice, kTrProperty, kTrStart, kTrStop, kTrStep);
    data.m_startTime = GetParamText(kTrTStart);
    data.m_stopTime = GetParamText(kTrTStop);
    data.m_stepTime = GetParamText(kTrTStep);
    data.m_stepCeiling = GetParamText(kTrTMax);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    data.m_useIC = IsParamTrue(kTrUic);
    // Nothing has been written to the analysis yet, so leaving here on cancel keeps the set-up as
    // it was.
    if (RunDialog(data) != DialogResult::Ok) return false;
    // Device and property are normalized together before either is stored, so both rows come from
    // the same pair.
    std::string source = data.m_source, property = data.m_property;
    NormalizeSteppedItem(source, property);
    SetString(kTrDevice, source);
    SetString(kTrProperty, property);
    SetReal(kTrStart, data.m_startValue);
    SetReal(kTrStep, data.m_stepValue);
    SetReal(kTrStop, data.m_stopValue);
    SetReal(kTrTStart, data.m_startTime);
    SetReal(kTrTStop, data.m_stopTime);
    SetReal(kTrTStep, data.m_stepTime);
    SetReal(kTrTMax, data.m_stepCeiling);
    SetBool(kTrUic, data.m_useIC != 0);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    return true;
}

// --- stepped AC -------------------------------------------------------------------------

CParamACSweep::CParamACSweep() : CSimulation(&AnalysisDescriptors::StepAC) {
    ApplyDefaults({.graphable = 1, .complex = 1, .resultHint = 1, .stepped = 1});
    // Turns on the amplitude and phase plot flags, and makes rows 18 and 19 answer UseDecibels and
    // UseDegrees.
    SetAcPlots(kStepAcUseDb, kStepAcUseDegrees, true);
}

std::string CParamACSweep::GetCardText() {
    if (m_enabled == 0) return {};
    if (!SweepSpecified(kStepAcSweep)) return Refuse("Some AC Sweep parameters are not specified.");
    if (TrimmedParamText(kAcDevice).empty() || !IsSpecified(kAcStart) || !IsSpecified(kAcStop) ||
        !IsSpecified(kAcStep))
        return Refuse("Some DC Sweep parameters are not specified.");
    // The stepped item and its range come before the frequency sweep, which supplies its own step
    // type, count, start and stop.
    return ".stepAC " + SteppedItemText(kAcDevice, kAcProperty) + GetParamTextSpaced(kAcStart) +
           GetParamTextSpaced(kAcStop) + GetParamTextSpaced(kAcStep) + " " +
           SweepText(kStepAcSweep) + "\r\n";
}

bool CParamACSweep::EditSetup(bool&, bool&) {
    CParamACSweepDlgData data;
    LoadDocuments(data);
    LoadSetup(data);
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreSetup(data);
    return true;
}

bool CParamACSweep::EditSetupPage(const SetupDocuments& documents) {
    CParamACSweepDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    LoadSetup(data);
    if (RunDialog(data) != DialogResult::Ok) return false;
    // Only the page edit switches the preset plots back on; EditSetup leaves that flag alone. It
    // follows the OK test, so a cancel does not touch it.
    m_plotsPreset = 1;
    StoreSetup(data);
    return true;
}

// Leaves the documents to the caller, which has set them by the time this runs.
void CParamACSweep::LoadSetup(CParamACSweepDlgData& data) const {
    LoadItem(*this, data, kAcDevice, kAcProperty, kAcStart, kAcStop, kAcStep);
    LoadSweep(data, kStepAcSweep);
    data.m_showAmplitude = m_showAmplitude;
    data.m_showPhase = m_showPhase;
    LoadPlotUnits(data, kStepAcUseDb, kStepAcUseDegrees);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
}

// Call this only after the dialog was accepted, as it overwrites the set-up field by field with no
// way back.
void CParamACSweep::StoreSetup(const CParamACSweepDlgData& data) {
    m_showAmplitude = data.m_showAmplitude;
    m_showPhase = data.m_showPhase;
    std::string source = data.m_source, property = data.m_property;
    NormalizeSteppedItem(source, property);
    SetString(kAcDevice, source);
    SetString(kAcProperty, property);
    SetReal(kAcStart, data.m_startValue);
    SetReal(kAcStop, data.m_stopValue);
    SetReal(kAcStep, data.m_stepValue);
    StoreSweep(data, kStepAcSweep);
    StorePlotUnits(data, kStepAcUseDb, kStepAcUseDegrees);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
}
