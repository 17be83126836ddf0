// The rules of the set-up dialogs that are not an analysis' own: label and
// interval choices, the histogram interval check, the meta plots a Monte
// Carlo analysis is given before it runs, the circuit's steady-state
// display switches and its default tolerances.
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "analysis/SetupDialogData.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/MetaPlotListData.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

// --- stepping interval and its label -----------------------------------------------

const std::vector<std::string>& StepIntervalItems() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> items = {"Decade", "Linear", "Octave"};
    return items;
}

int FindItemByPrefix(const std::vector<std::string>& items, const std::string& text) {
    // An empty text is a prefix of everything and would otherwise select the first item.
    if (text.empty()) return -1;
    // The text must be the beginning of the item, not the other way round: in the stepping list
    // "lin" gives 1, while "Linearly" gives -1.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].size() >= text.size() && EqualsNoCase(items[i].substr(0, text.size()), text))
            return static_cast<int>(i);
    return -1;
}

CACdistoDlgData::PointsLabel CACdistoDlgData::GetPointsLabel() const {
    // Whole words are compared here, unlike in FindItemByPrefix, so "Dec" gets no label.
    if (EqualsNoCase(m_stepType, "Decade")) return kPointsPerDecade;
    if (EqualsNoCase(m_stepType, "Linear")) return kPoints;
    if (EqualsNoCase(m_stepType, "Octave")) return kPointsPerOctave;
    return kNoLabel;
}

const char* CACdistoDlgData::PointsLabelText(PointsLabel label) {
    switch (label) {
        case kPointsPerOctave:
            return "Number of Points Per Octave";
        case kPoints:
            return "Number of Points";
        case kPointsPerDecade:
            return "Number of Points Per Decade";
        default:
            // No label gives an empty text rather than null, so the result can be shown directly.
            return "";
    }
}

// --- Monte Carlo ----------------------------------------------------------------------

bool MonteCarloDisplay::TakeHistogramIntervals(const std::string& text, const char* message) {
    const std::string trimmed = Trim(text);
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // look bad.
    errno = 0;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    // The analysis keeps the count in 16 bits: a larger one would wrap.
    const bool integer = !trimmed.empty() && end != nullptr && *end == '\0' && errno == 0;
    // " 20 " is accepted as 20. "12a" and "1.5" stop before the end of the text, and "40000" is an
    // integer but above the limit. A refusal leaves the stored count as it was.
    if (!integer || value < 1 || value > 32767) {
        ShowMessage(message, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    m_histogramIntervals = static_cast<int>(value);
    return true;
}

bool PrespecifyMetaPlots(CSimIF& simIF, int32_t kind) {
    CSimulationResult* result = simIF.FindResult(kind);
    // The empty result is made the latest one before the dialog opens, and it stays so when the
    // user cancels.
    if (result == nullptr) {
        result = simIF.BeginResult(kind, -1, simIF.GetCircuitDoc() != nullptr);
        simIF.SetLatestResult(kind, result);
    }
    CMetaPlotListDlgData data;
    data.m_prespecify = true;
    data.m_complexResults = kind == 25;
    data.m_signalSource = result;
    data.m_useDeepSignals = simIF.m_probeDeep;
    // These five lists are written back after OK in the same pairing, so a list added here needs
    // its counterpart below.
    data.m_signalNames = result->m_metaVectors;
    data.m_functionNames = result->m_metaMeasures;
    data.m_argumentTexts = result->m_metaParameters;
    data.m_shownFlags = result->m_metaShown;
    data.m_colors = result->m_metaTags;
    if (RunDialog(data) != DialogResult::Ok) return false;
    // The dialog may have closed every view of the result: look it up again.
    result = simIF.FindResult(kind);
    // With the result gone the edited lists have nowhere to go, and the caller gets the same
    // answer as on Cancel.
    if (result == nullptr) return false;
    result->m_metaVectors = data.m_signalNames;
    result->m_metaMeasures = data.m_functionNames;
    result->m_metaParameters = data.m_argumentTexts;
    result->m_metaShown = data.m_shownFlags;
    result->m_metaTags = data.m_colors;
    return true;
}

// --- steady-state display ------------------------------------------------------------

bool EditSteadyStateDisplay(CCktDoc& circuit) {
    CSimIF* simIF = circuit.GetSimIF();
    CSimulation* settings = simIF != nullptr ? simIF->GetStateDisplay() : nullptr;
    // Without an engine interface or its display settings there is nothing to edit, and no dialog
    // opens.
    if (settings == nullptr) return false;
    CSteadyStateDisplayDlgData data;
    // The dialog edits its own switches; the settings change only in StoreInto, after OK.
    data.LoadFrom(*settings);
    if (RunDialog(data) != DialogResult::Ok) return false;
    data.StoreInto(*settings);
    circuit.m_ssStale = 1;
    if (circuit.GetViewLink() != nullptr) circuit.GetViewLink()->InvalidateAll();
    // One ticked switch of the six is enough, a text switch included.
    const bool any = data.m_showNodeVoltages != 0 || data.m_showVoltageText != 0 ||
                     data.m_showBranchCurrents != 0 || data.m_showCurrentText != 0 ||
                     data.m_showPartPower != 0 || data.m_showPowerText != 0;
    // With nothing ticked the display is switched off: the cleared
    // switches are applied and every layer redrawn without them.
    circuit.SetStateDisplay(*settings, true, !any);
    return true;
}

// --- default tolerances ----------------------------------------------------------------

const std::vector<std::string>& CMonteCarloDefaultsDlgData::Distributions() {
    static const std::vector<std::string> items = {"UNIFORM", "GAUSSIAN"};
    return items;
}

namespace {

// Ties one part class in the circuit to its dialog fields, so that loading and storing can each be
// a single loop. It holds references only: the circuit and the dialog data must outlive it.
struct ToleranceClass {
    CValue& tolerance;
    std::string& distribution;
    bool& tie;
    std::string& dialogPercent;
    std::string& dialogDistribution;
    int& dialogTie;
};

// The box shows the stored text's first letter, which selects the item
// that begins with it.
std::string DistributionShown(const std::string& stored) {
    // "gauss" is cut to "g" and shown as "GAUSSIAN". An empty text stays empty, and a letter that
    // fits no item is shown alone.
    const std::string first = stored.substr(0, 1);
    const int item = FindItemByPrefix(CMonteCarloDefaultsDlgData::Distributions(), first);
    return item >= 0 ? CMonteCarloDefaultsDlgData::Distributions()[static_cast<size_t>(item)]
                     : first;
}

}  // namespace

bool EditMonteCarloDefaults(CCktDoc& circuit) {
    CMonteCarloDefaultsDlgData data;
    // The initializers are matched by position, so each row must keep the member order of
    // ToleranceClass. The last row pairs the dialog's bf fields with the circuit's spare ones.
    ToleranceClass classes[] = {
        {circuit.m_resTolerance, circuit.m_resTolText, circuit.m_resSharedModel, data.m_resPercent,
         data.m_resDistribution, data.m_resTie},
        {circuit.m_capTolerance, circuit.m_capTolText, circuit.m_capSharedModel, data.m_capPercent,
         data.m_capDistribution, data.m_capTie},
        {circuit.m_indTolerance, circuit.m_indTolText, circuit.m_indSharedModel, data.m_indPercent,
         data.m_indDistribution, data.m_indTie},
        {circuit.m_spareTolerance, circuit.m_spareTolText, circuit.m_spareSharedModel,
         data.m_bfPercent, data.m_bfDistribution, data.m_bfTie},
    };
    for (ToleranceClass& c : classes) {
        c.dialogDistribution = DistributionShown(c.distribution);
        c.dialogTie = c.tie ? 1 : 0;
        // An empty box stands for no default in both directions: it is shown for an unspecified
        // tolerance, and leaving it empty clears the tolerance below.
        c.dialogPercent = c.tolerance.IsSpecified() ? c.tolerance.GetText() : std::string();
    }
    // Loading wrote only to the dialog data, so Cancel leaves the circuit untouched.
    if (RunDialog(data) != DialogResult::Ok) return false;

    bool changed = false;
    for (ToleranceClass& c : classes) {
        const std::string percent = Trim(c.dialogPercent);
        // A copy is needed because the tolerance is overwritten before the comparison at the end
        // of the loop.
        const CValue before = c.tolerance;
        const bool tie = c.dialogTie != 0;
        // This must come before the two assignments, which would make the values equal. The
        // comparison is with the stored text, so a stored "g" shown as "GAUSSIAN" counts as a
        // change on OK.
        changed = changed || tie != c.tie || c.dialogDistribution != c.distribution;
        c.tie = tie;
        if (percent.empty()) {
            c.tolerance.SetText("");
            c.tolerance.SetSpecified(false);
        } else {
            c.tolerance.ParseRealCString(percent);
        }
        c.distribution = c.dialogDistribution;
        // The tolerance is compared after parsing, by its specified mark and its text. An earlier
        // class's change is kept, since the flag is never reset.
        changed = changed || before.IsSpecified() != c.tolerance.IsSpecified() ||
                  before.GetText() != c.tolerance.GetText();
    }
    // Nothing else would mark it: the set-up dialog's Cancel leaves the
    // circuit unmarked, and closing would then drop the new defaults.
    if (changed) circuit.SetModifiedFlag(true);
    return true;
}

// --- the output-choice dialogs ---------------------------------------------------------

OutputControls OutputControlsFor(int outputMode) {
    // Exactly one of the two groups is enabled; the initial mode -1 gives the nodes.
    const bool probe = outputMode == 0;
    return {probe, !probe};
}

const std::vector<int>& FourierControlIds() {
    static const std::vector<int> ids = {2761, 2759, 2787, 2766, 2073, 2764, 2762};
    return ids;
}

std::string ComboShownText(const std::vector<std::string>& items, const std::string& text) {
    // The beginning of an item is completed, as "oct" to "Octave". An empty or unknown text comes
    // back unchanged.
    const int item = FindItemByPrefix(items, text);
    return item >= 0 ? items[static_cast<size_t>(item)] : text;
}
