/*
 * Writes the .MC card and runs the setup dialog for four Monte Carlo analyses: operating point, DC
 * sweep, AC sweep and transient. All four use the same descriptor, so each reads its own ids from
 * one shared numbering, with a separate run count for each. A card is empty when the analysis is
 * not enabled, and is refused with a message when a needed value is missing. Each edit loads the
 * parameters and display choices into dialog data and stores them back only on Ok.
 */
#include "analysis/MonteCarlo.h"

#include "analysis/SetupDialogData.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"

namespace {

// One numbering serves all four analyses, so an id used by one must not be given another meaning
// in the next. The four run counts are separate parameters.
enum McId {
    kRunsTran = 1,
    kTStart = 11,
    kTStop = 12,
    kTStep = 13,
    kTMax = 14,
    kUic = 15,
    kDcStart = 21,
    kDcStop = 22,
    kDcStep = 23,
    kName = 24,
    kProperty = 26,
    kUseDb = 38,
    kUseDegrees = 39,
    kRunsOp = 51,
    kRunsDc = 52,
    kRunsAc = 53,
};
// Filled by position, like any SweepParamIds. The AC card, its checks and its dialog all read the
// sweep through this record.
constexpr SweepParamIds kMcAcSweep = {37, 36, 34, 35};

const char kRunCountMissing[] =
    "number of points are required for monte carlo analysis.  Use 'Set Up Simulations' to fix.";

void LoadDisplay(CSimulation& analysis, MonteCarloDisplay& data, int runsId) {
    // The run count's id differs between the analyses, so the caller passes it; the other display
    // choices are plain members.
    data.m_numRuns = analysis.GetParamText(runsId);
    data.m_showGraph = analysis.m_showGraph;
    data.m_showTable = analysis.m_showTable;
    data.m_histogram = analysis.m_histogram;
    data.m_histogramIntervals = analysis.m_histogramIntervals;
    data.m_metaGraph = analysis.m_metaGraph;
    data.m_metaTable = analysis.m_metaTable;
    data.m_simIF = analysis.GetSimIF();
}

// The operating point's dialog has no meta graph or table.
void StoreDisplay(CSimulation& analysis, const MonteCarloDisplay& data, bool withMeta) {
    analysis.m_showGraph = data.m_showGraph;
    analysis.m_showTable = data.m_showTable;
    analysis.m_histogram = data.m_histogram;
    // The dialog's number is narrowed to the 16 bits the analysis keeps.
    analysis.m_histogramIntervals = static_cast<int16_t>(data.m_histogramIntervals);
    // Returning here leaves the meta choices as they were, instead of overwriting them with values
    // that dialog cannot show.
    if (!withMeta) return;
    analysis.m_metaGraph = data.m_metaGraph;
    analysis.m_metaTable = data.m_metaTable;
}

}  // namespace

// --- operating point ------------------------------------------------------------

CMonteCarlo_op::CMonteCarlo_op() : CSimulation(&AnalysisDescriptors::MC) {
    // Unlike the other three, a single operating point has no sweep, so it is neither stepped nor
    // laid out by rows.
    ApplyDefaults(
        {.graphable = 1, .complex = 0, .byRows = 0, .showGraph = 1, .showTable = 0, .stepped = 0});
}

std::string CMonteCarlo_op::GetCardText() {
    if (m_enabled == 0) return {};
    // The enabled test comes first, so an analysis that is switched off does not complain about a
    // missing count.
    if (!IsSpecified(kRunsOp)) return Refuse(kRunCountMissing);
    return ".MC" + GetParamTextSpaced(kRunsOp) + " op\r\n";
}

bool CMonteCarlo_op::EditSetup(bool&, bool&) {
    CMonteCarloOpDlgData data;
    LoadDisplay(*this, data, kRunsOp);
    if (RunDialog(data) != DialogResult::Ok) return false;
    SetReal(kRunsOp, data.m_numRuns);
    // False keeps the meta graph and table out of the store.
    StoreDisplay(*this, data, false);
    return true;
}

// --- DC ---------------------------------------------------------------------------

CMonteCarlo_dc::CMonteCarlo_dc() : CSimulation(&AnalysisDescriptors::MC) {
    ApplyDefaults({.graphable = 1, .complex = 0, .stepped = 1});
}

std::string CMonteCarlo_dc::GetCardText() {
    if (m_enabled == 0) return {};
    // The source name is tested after trimming, so a name made only of blanks counts as missing.
    // The property is not tested and may be left out.
    if (TrimmedParamText(kName).empty() || !IsSpecified(kDcStart) || !IsSpecified(kDcStop) ||
        !IsSpecified(kDcStep))
        return Refuse("Some DC Sweep parameters are not specified.");
    // Checked after the sweep, so when both are incomplete the sweep's message is the one given.
    if (!IsSpecified(kRunsDc)) return Refuse(kRunCountMissing);
    // The order carries the meaning: run count, dc, the swept item, then start, stop and step. A
    // sweep from 0 to 5 by 1 ends in 0 5 1.
    return ".MC" + GetParamTextSpaced(kRunsDc) + " dc " + SteppedItemText(kName, kProperty) +
           GetParamTextSpaced(kDcStart) + GetParamTextSpaced(kDcStop) +
           GetParamTextSpaced(kDcStep) + "\r\n";
}

double CMonteCarlo_dc::GetStart1() const { return RealParam(kDcStart); }
double CMonteCarlo_dc::GetStep1() const { return RealParam(kDcStep); }
double CMonteCarlo_dc::GetStop1() const { return RealParam(kDcStop); }

// Differs from the page only in where the documents come from: here the analysis loads them, there
// the caller passes them. Both go on to the same edit.
bool CMonteCarlo_dc::EditSetup(bool&, bool&) {
    CMonteCarloDcDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CMonteCarlo_dc::EditSetupPage(const SetupDocuments& documents) {
    CMonteCarloDcDlgData data;
    // Assigns only the documents part of the dialog data, leaving its other fields for EditWith to
    // fill.
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

bool CMonteCarlo_dc::EditWith(CMonteCarloDcDlgData& data) {
    LoadDisplay(*this, data, kRunsDc);
    data.m_name = GetParamText(kName);
    data.m_property = GetParamText(kProperty);
    data.m_dcStart = GetParamText(kDcStart);
    data.m_dcStop = GetParamText(kDcStop);
    data.m_dcStep = GetParamText(kDcStep);
    // Anything but Ok returns before the first store, so a cancelled dialog changes nothing.
    if (RunDialog(data) != DialogResult::Ok) return false;
    SetReal(kRunsDc, data.m_numRuns);
    SetString(kName, data.m_name);
    SetString(kProperty, data.m_property);
    SetReal(kDcStart, data.m_dcStart);
    SetReal(kDcStop, data.m_dcStop);
    SetReal(kDcStep, data.m_dcStep);
    StoreDisplay(*this, data, true);
    return true;
}

// --- AC ----------------------------------------------------------------------------

CMonteCarlo_ac::CMonteCarlo_ac() : CSimulation(&AnalysisDescriptors::MC) {
    ApplyDefaults({.graphable = 1, .complex = 1, .resultHint = 1, .stepped = 1});
    // The last argument differs from the network analysis, which passes false here.
    SetAcPlots(kUseDb, kUseDegrees, true);
}

std::string CMonteCarlo_ac::GetCardText() {
    if (m_enabled == 0) return {};
    if (GetParamText(kRunsAc).empty()) return Refuse(kRunCountMissing);
    // One empty text among the four sweep values is enough to refuse the card.
    for (int id : {kMcAcSweep.stepBy, kMcAcSweep.numSteps, kMcAcSweep.start, kMcAcSweep.stop})
        if (GetParamText(id).empty()) return Refuse("Some AC Sweep parameters are not specified.");
    return ".MC" + GetParamTextSpaced(kRunsAc) + " ac " + SweepText(kMcAcSweep) + "\r\n";
}

bool CMonteCarlo_ac::EditSetup(bool&, bool&) { return EditWith(false); }

// The page also marks the meter and marker plots as derived from the two
// plot choices, which the own edit leaves as they were.
bool CMonteCarlo_ac::EditSetupPage(const SetupDocuments&) { return EditWith(true); }

bool CMonteCarlo_ac::EditWith(bool derivedPlots) {
    CMonteCarloAcDlgData data;
    LoadDisplay(*this, data, kRunsAc);
    data.m_showAmplitude = m_showAmplitude;
    data.m_showPhase = m_showPhase;
    LoadSweep(data, kMcAcSweep);
    LoadPlotUnits(data, kUseDb, kUseDegrees);
    if (RunDialog(data) != DialogResult::Ok) return false;
    // Set only after Ok, so opening the page and cancelling does not mark the plots.
    if (derivedPlots) m_plotsPreset = 1;
    m_showAmplitude = data.m_showAmplitude;
    m_showPhase = data.m_showPhase;
    // The count is parsed as an integer here, while the other three analyses store theirs as a
    // real.
    if (CValue* runs = FindParam(kRunsAc)) runs->ParseIntegerCString(data.m_numRuns);
    StoreSweep(data, kMcAcSweep);
    StorePlotUnits(data, kUseDb, kUseDegrees);
    StoreDisplay(*this, data, true);
    return true;
}

// --- transient ------------------------------------------------------------------------

CMonteCarlo_tran::CMonteCarlo_tran() : CSimulation(&AnalysisDescriptors::MC) {
    ApplyDefaults({.graphable = 1, .complex = 0, .stepped = 1});
}

std::string CMonteCarlo_tran::GetCardText() {
    if (m_enabled == 0) return {};
    if (!IsSpecified(kRunsTran)) return Refuse(kRunCountMissing);
    std::string card = ".MC" + GetParamTextSpaced(kRunsTran) + " tran";
    // The stop time is tested before the time step is filled in, so a missing stop gives its own
    // message.
    if (!IsSpecified(kTStop))
        return Refuse(
            "Stop time is required for monte carlo transient analysis.  Use 'Set Up "
            "Simulations' to fix.");
    // Must come before the step is tested, so that a step filled in here satisfies the test.
    FillTimeStep(kTStep, kTMax);
    if (!IsSpecified(kTStep))
        return Refuse(
            "Step ceiling is required for monte carlo transient analysis.  Use 'Set Up "
            "Simulations' to fix.");
    // The card gives the step before the stop, the order a .tran line uses, though the dialog
    // lists the stop first.
    card += GetParamTextSpaced(kTStep) + GetParamTextSpaced(kTStop);
    if (IsSpecified(kTStart)) card += GetParamTextSpaced(kTStart);
    const bool hasMax = !GetParamText(kTMax).empty();
    // The times are told apart by position alone. Without a start, a maximum step would stand
    // third and be read as the start time: 1n 1u 2n would start at 2n, whereas 1n 1u 0 2n limits
    // the step to 2n.
    if (hasMax && GetParamText(kTStart).empty())
        return Refuse(
            "Start time is required if maximum step is used for monte carlo transient "
            "analysis.  Use 'Set Up Simulations' to fix.");
    if (hasMax) card += GetParamTextSpaced(kTMax);
    // The flag follows all the times, where it cannot shift their positions. The initial
    // conditions are selected only when it is specified.
    if (IsSpecified(kUic)) {
        card += GetFlagText(kUic);
        SelectInitialConditions();
    }
    return card + "\r\n";
}

bool CMonteCarlo_tran::EditSetup(bool&, bool&) {
    CMonteCarloTranDlgData data;
    LoadDisplay(*this, data, kRunsTran);
    data.m_startTime = GetParamText(kTStart);
    data.m_stopTime = GetParamText(kTStop);
    data.m_stepTime = GetParamText(kTStep);
    data.m_stepCeiling = GetParamText(kTMax);
    data.m_useIC = IsParamTrue(kUic);
    if (RunDialog(data) != DialogResult::Ok) return false;
    SetReal(kRunsTran, data.m_numRuns);
    SetReal(kTStart, data.m_startTime);
    SetReal(kTStop, data.m_stopTime);
    SetReal(kTStep, data.m_stepTime);
    SetReal(kTMax, data.m_stepCeiling);
    // The dialog holds the choice as a number, so any value but zero is stored as true.
    SetBool(kUic, data.m_useIC != 0);
    StoreDisplay(*this, data, true);
    return true;
}
