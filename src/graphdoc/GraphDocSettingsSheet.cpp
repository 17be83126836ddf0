// The "Graph Settings" sheet of a rectangular graph: its two pages filled
// from the graph on working copies, and written back on OK in the order the
// graph's other settings expect.
#include <cstdio>
#include <string>

#include "engine/SimIF.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/GraphSettingsData.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/TableSettingsData.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kSameSignal =
    "Selected Y signal is the same as the selected index signal.  This may prevent y-axis from "
    "being displayed.";

std::string RangeMessage(int low, int high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have. Names on this sheet are compared in this lowered form.
std::string LowerGraphDocSettingsSheet(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The page's font order against the graph's.
constexpr GraphTextFont kPageFonts[5] = {kTitleFont, kLegendFont, kAxisFont, kAxisTitleFont,
                                         kMaxMinFont};

// Fixed notation with six decimals, so 1500.5 is shown as 1500.500000.
std::string FixedText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// A pair of limits that says nothing (both alike, as two unset limits are)
// shows the range the graph stands at, so the user starts from what is
// drawn.
void ShowViewRangeForUnsetLimits(const GraphDocView* view, CGraphSettingsSheetData& d) {
    // Without a view there is no drawn range to offer, and the limit texts stay as they were
    // loaded.
    if (view == nullptr) return;
    double a = 0, b = 0;
    // The texts are compared, not the numbers, so "0" and "0.0" count as different and are left
    // alone. The view is asked only when the two are alike.
    if (d.m_xMax == d.m_xMin && view->GetCurrentXRange(a, b)) {
        d.m_xMax = FixedText(b);
        d.m_xMin = FixedText(a);
    }
    // The Y range arrives with its upper end first, the reverse of X, so here the first value goes
    // to the maximum.
    if (d.m_yMax == d.m_yMin && view->GetCurrentYRange(a, b)) {
        d.m_yMax = FixedText(a);
        d.m_yMin = FixedText(b);
    }
}

// A limit text as the graph will hold it.
double LimitValue(const std::string& text) {
    // The text goes through the same parser ApplySettingsSheet uses when it stores the limits, so
    // the check judges a number and not the spelling.
    CValue value;
    value.SetReal(0);
    value.ParseRealCString(text);
    return value.GetReal();
}

// The limit edits of the Data page.
constexpr int kXMaxEdit = 2513, kXMinEdit = 2515, kYMaxEdit = 2517, kYMinEdit = 2519;

// An empty text in the answer means the pair is accepted; otherwise the answer also names the edit
// that holds the offending limit. On a logarithmic axis, a minimum of 0 and a maximum of 10 points
// at the minimum's edit, while 5 and -1 points at the maximum's.
AxisLimitsRefusal RefusePair(char axis, double max, double min, bool log, int maxEdit,
                             int minEdit) {
    const std::string name(1, axis);
    // Equal limits mean unset and pass before the logarithmic test. Otherwise the starting pair 0
    // and 0 would be refused on a logarithmic axis.
    if (min == max) return {};
    // A NaN compares false both ways: it is refused with the order.
    if (log && (min <= 0 || max <= 0))
        return {"A logarithmic " + name +
                    " axis needs its minimum and its maximum above zero.  Enter limits above "
                    "zero or choose Linear.",
                min <= 0 ? minEdit : maxEdit};
    if (!(min < max))
        return {"The " + name + " axis minimum must be less than its maximum.", minEdit};
    return {};
}

}  // namespace

// One refusal is reported at a time. Y is looked at only when X has passed, so with both pairs
// wrong the user hears about X first.
AxisLimitsRefusal RefuseAxisLimits(double xMax, double xMin, double yMax, double yMin, bool logX,
                                   bool logY) {
    AxisLimitsRefusal refused = RefusePair('X', xMax, xMin, logX, kXMaxEdit, kXMinEdit);
    if (refused.text.empty()) refused = RefusePair('Y', yMax, yMin, logY, kYMaxEdit, kYMinEdit);
    return refused;
}

// With custom limits off the texts are not judged at all, so whatever stands in the edits cannot
// hold up OK.
AxisLimitsRefusal CGraphSettingsSheetData::CheckLimits() const {
    if (m_customLimits == 0) return {};
    return RefuseAxisLimits(LimitValue(m_xMax), LimitValue(m_xMin), LimitValue(m_yMax),
                            LimitValue(m_yMin), m_logX != 0, m_logY != 0);
}

// Decides whether a stored pair can be used for drawing. Testing the minimum is enough for a
// logarithmic axis, since the maximum is larger still. Maximum 10 and minimum 0 serve a linear
// axis but not a logarithmic one. Equal limits, which RefusePair lets through as unset, do not
// serve.
bool LimitPairServes(double max, double min, bool log) { return min < max && (!log || min > 0); }

// On false the two outputs are not written, so a caller must not read them without testing the
// result. Automatic limits win over any stored pair.
bool CGraphDoc::GetCustomXLimits(double& left, double& right) const {
    if (m_autoAxisLimits != 0 || !LimitPairServes(m_xMax.GetReal(), m_xMin.GetReal(), m_logX != 0))
        return false;
    left = m_xMin.GetReal();
    right = m_xMax.GetReal();
    return true;
}

// The maximum is handed out as the top and comes first, whereas the X version gives the minimum
// first.
bool CGraphDoc::GetCustomYLimits(double& top, double& bottom) const {
    if (m_autoAxisLimits != 0 || !LimitPairServes(m_yMax.GetReal(), m_yMin.GetReal(), m_logY != 0))
        return false;
    top = m_yMax.GetReal();
    bottom = m_yMin.GetReal();
    return true;
}

// Returns the message for the first value out of range, or an empty string when all pass. Both
// ends are allowed: 0 and 50 digits are accepted, 51 is not. The compression starts at 1, so 0 is
// refused.
std::string CGraphSettingsSheetData::CheckRanges() const {
    if (m_digits < 0 || m_digits > 50) return RangeMessage(0, 50);
    if (m_legendDigits < 0 || m_legendDigits > 50) return RangeMessage(0, 50);
    if (m_xCompress < 1 || m_xCompress > 100000) return RangeMessage(1, 100000);
    return {};
}

std::string CTableSettingsDlgData::CheckRanges() const {
    if (m_digits < 0 || m_digits > 50) return RangeMessage(0, 50);
    if (m_xCompress < 1 || m_xCompress > 100000) return RangeMessage(1, 100000);
    return {};
}

// Runs the plot list dialog on a second set of copies. Until it is closed with OK the sheet's
// working list is untouched, and the graph itself changes only when the sheet's own OK reaches
// ApplySettingsSheet.
void CGraphSettingsSheetData::EditSignalList() {
    if (m_metaGraph) {
        ShowMessage(
            "To edit Meta signals, close this dialog, right click on the graph and choose 'Edit "
            "Meta Plots' from the menu.",
            MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    CPlotListDlgData data;
    for (TSignal* s : m_working) {
        auto* copy = new TSignal(*s);
        copy->AddRef();
        data.plots.push_back(copy);
    }
    // The copies are linked among themselves by index name, so that a plot and its index belong to
    // the same set. This needs the complete list, because an index may stand after the plot that
    // names it.
    for (TSignal* copy : data.plots) {
        if (copy->IsIndex() || copy->GetIndexName().empty()) continue;
        if (TSignal* index = data.FindPlot(copy->GetIndexName()); index != nullptr && index != copy)
            copy->SetIndexSignal(index);
    }
    data.graphName = m_title;
    data.background = m_backColor;
    data.primary = m_result;
    data.chosen = m_result;
    data.primaryName = m_result != nullptr ? m_result->GetTitle() : std::string();
    data.chosenName = data.primaryName;
    data.complexResults = m_complexPresent;
    data.familiesAvailable = m_familiesPresent;
    data.groupFamilies = m_groupFamilies != 0;
    data.useDeepSignals = m_useDeepSignals != 0;
    data.RefreshLists();
    if (RunDialog(data) != DialogResult::Ok) return;
    m_title = data.graphName;
    m_backColor = data.background;
    m_groupFamilies = data.groupFamilies ? 1 : 0;
    m_useDeepSignals = data.useDeepSignals ? 1 : 0;
    // The counts taken when the working list was filled are given back before the pointers are
    // dropped.
    for (TSignal* s : m_working) s->Release();
    m_working.clear();
    for (TSignal* plot : data.plots) {
        if (plot == nullptr) continue;
        auto* copy = new TSignal(*plot);
        copy->AddRef();
        // The position is the size of the new list, not the place in the dialog's list, so skipped
        // null entries leave no gap: a, null, b get 0 and 1.
        copy->SetIndex(static_cast<int>(m_working.size()));
        // Plots are found by name on this sheet and in the graph, so a nameless one goes by its
        // expression text.
        if (copy->GetName().empty()) copy->SetName(copy->GetExpressionText());
        m_working.push_back(copy);
    }
    // Runs after the list is complete, for the same reason as above. The inner loop does not stop
    // at a match, so of several signals with the same name the last becomes the index.
    for (TSignal* copy : m_working) {
        if (copy->IsIndex() || copy->GetIndexName().empty()) continue;
        for (TSignal* index : m_working)
            if (index != copy && LowerGraphDocSettingsSheet(index->GetName()) ==
                                     LowerGraphDocSettingsSheet(copy->GetIndexName()))
                copy->SetIndexSignal(index);
    }
    m_yChoices.clear();
    for (TSignal* c : m_working)
        if (c->IsShown() || c->IsIndex()) m_yChoices.push_back(c->GetName());
}

void CGraphDoc::FillSettingsSheet(CGraphSettingsSheetData& d) {
    d.m_result = m_simResult;
    d.m_overrideXLabel = m_overrideXLabel;
    d.m_overrideYLabel = m_overrideYLabel;
    d.m_autoXMax = m_autoXMax;
    d.m_autoXMin = m_autoXMin;
    d.m_autoYMax = m_autoYMax;
    d.m_autoYMin = m_autoYMin;
    // The sheet asks for custom limits where the graph stores automatic ones, so the flag is
    // inverted here and again in ApplySettingsSheet.
    d.m_customLimits = m_autoAxisLimits != 0 ? 0 : 1;
    d.m_verticalYText = m_verticalYText;
    d.m_xCompress = m_xCompress;
    d.m_xMax = m_xMax.GetText();
    d.m_xMin = m_xMin.GetText();
    d.m_yMax = m_yMax.GetText();
    d.m_yMin = m_yMin.GetText();
    // Has to follow the four limit texts, since it compares them and replaces only a pair that is
    // alike.
    ShowViewRangeForUnsetLimits(PlotViewHooks(), d);
    d.m_xLabel = m_xAxisLabel;
    d.m_yLabel = m_yAxisLabel;
    d.m_logX = m_logX;
    d.m_logY = m_logY;
    // A grouping flag the signals cannot support is shown as off. Pressing OK then stores that 0
    // in the graph, even if it held 1 before.
    d.m_groupFamilies = m_groupFamilies != 0 && HasPlotFamilies() ? 1 : 0;
    d.m_useDeepSignals = m_useDeepSignals != 0 && HasDeepSignals() ? 1 : 0;
    d.m_familiesPresent = HasPlotFamilies();
    d.m_deepSignalsPresent = HasDeepSignals();
    d.m_complexPresent = HasComplexData();
    d.m_histogramBins = m_histogramBins;
    d.m_digits = m_digits;
    d.m_numberFormat = m_numberFormat;
    d.m_activePlotWidth = m_activePlotWidth;
    d.m_showPlotMarks = m_showPlotMarks;
    if (GraphDocView* view = PlotViewHooks()) d.m_showLegend = view->IsLegendShown() ? 1 : 0;
    d.m_title = m_graphTitle;
    d.m_histogram = m_histogram;
    d.m_coverAxes = m_coverAxes;
    d.m_legendDigits = m_legendDigits;
    d.m_backColor = m_backColor;
    d.m_axisColor = m_axisColor;
    d.m_borderColor = m_borderColor;
    d.m_metaGraph = m_graphKind == kGraphMeta;
    // Page slot i shows the graph's font kPageFonts[i]; slot 0, for instance, is the title font.
    // ApplySettingsSheet uses the same table to put the fonts back.
    for (size_t i = 0; i < 5; ++i) {
        d.m_fonts[i] = m_textFonts[static_cast<size_t>(kPageFonts[i])];
        d.m_fontColors[i] = m_textColors[static_cast<size_t>(kPageFonts[i])];
    }

    // The working list: a copy of every signal, each linked to the copy of
    // the index it names.
    d.m_working.clear();
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        auto* copy = new TSignal(*s);
        copy->AddRef();
        copy->SetIndex(static_cast<int>(d.m_working.size()));
        d.m_working.push_back(copy);
    }
    // Case is ignored, and the first copy with the name wins.
    auto findCopy = [&](const std::string& name) -> TSignal* {
        for (TSignal* c : d.m_working)
            if (LowerGraphDocSettingsSheet(c->GetName()) == LowerGraphDocSettingsSheet(name))
                return c;
        return nullptr;
    };
    for (TSignal* c : d.m_working)
        if (TSignal* index = c->GetIndexName().empty() ? nullptr : findCopy(c->GetIndexName()))
            c->SetIndexSignal(index);

    // X choices: the index copies up to the first of the graph's own result,
    // which is the x signal; later ones lose their index flag; then every
    // copy plotted against the x signal.
    d.m_xChoices.clear();
    TSignal* xSignal = nullptr;
    for (TSignal* c : d.m_working) {
        if (!c->IsIndex()) continue;
        if (xSignal != nullptr) {
            c->SetIndexFlag(0);
            continue;
        }
        d.m_xChoices.push_back(c->GetName());
        // Without a result of its own, the graph takes the first index copy as the x signal. With
        // one, index copies of other results are offered as choices but do not end the search.
        if (m_simResult == nullptr || c->GetResult() == m_simResult) xSignal = c;
    }
    if (xSignal != nullptr) {
        // Compares the links set above, so it only works once the copies point at each other and
        // no longer at the graph's own signals.
        for (TSignal* c : d.m_working)
            if (c != xSignal && c->GetIndexSignal() == xSignal)
                d.m_xChoices.push_back(c->GetName());
        d.m_xSignal = d.m_xChoices.front();
    } else {
        // No x signal was found. Index names gathered from other results are discarded, all
        // signals are offered instead, and the last one is preselected.
        d.m_xChoices.clear();
        for (TSignal* c : d.m_working) d.m_xChoices.push_back(c->GetName());
        d.m_xSignal = d.m_xChoices.empty() ? std::string() : d.m_xChoices.back();
    }
    d.m_yChoices.clear();
    for (TSignal* c : d.m_working)
        if (c->IsShown() || c->IsIndex()) d.m_yChoices.push_back(c->GetName());
    TSignal* active = GetActivePlot();
    d.m_ySignal = active != nullptr ? active->GetName() : std::string();
}

// Writes the sheet into the graph and, for colours, fonts, digits and marks, into the shared
// defaults too, so new graphs start with them. The signals are replaced by copies of the working
// list, and the views are updated last, when the graph is complete.
void CGraphDoc::ApplySettingsSheet(const CGraphSettingsSheetData& d) {
    AppSettings& defaults = GraphDefaultSettings();
    const bool histogramChanged = d.m_histogram != m_histogram;
    // Must be worked out before the members are overwritten, since it compares old with new.
    // Changing the interval count from 10 to 20 asks for a rebuild while the histogram is on; with
    // the histogram off before and after, it does not.
    const bool rebuildHistogram =
        histogramChanged ||
        (d.m_histogram != 0 && (d.m_histogramBins != m_histogramBins ||
                                d.m_autoXMax != m_autoXMax || d.m_autoXMin != m_autoXMin ||
                                d.m_xMax != m_xMax.GetText() || d.m_xMin != m_xMin.GetText()));
    m_histogram = static_cast<int16_t>(d.m_histogram);
    m_histogramBins = static_cast<int16_t>(d.m_histogramBins);
    m_backColor = d.m_backColor;
    m_axisColor = d.m_axisColor;
    m_borderColor = d.m_borderColor;
    defaults.GRAPH_BACK = d.m_backColor;
    defaults.GRAPH_AXIS = d.m_axisColor;
    defaults.GRAPH_BORDER = d.m_borderColor;
    m_coverAxes = d.m_coverAxes;
    m_graphTitle = d.m_title;
    m_xAxisLabel = d.m_xLabel;
    m_yAxisLabel = d.m_yLabel;
    m_overrideXLabel = d.m_overrideXLabel;
    m_overrideYLabel = d.m_overrideYLabel;
    m_logX = d.m_logX;
    m_logY = d.m_logY;
    m_digits = static_cast<int16_t>(d.m_digits);
    defaults.TableNumDigits = d.m_digits;
    m_legendDigits = static_cast<int16_t>(d.m_legendDigits);
    m_xCompress = d.m_xCompress;
    m_numberFormat = d.m_numberFormat;
    m_activePlotWidth = d.m_activePlotWidth;
    for (size_t i = 0; i < 5; ++i) {
        m_textFonts[static_cast<size_t>(kPageFonts[i])] = d.m_fonts[i];
        m_textColors[static_cast<size_t>(kPageFonts[i])] = d.m_fontColors[i];
    }
    // Reads the graph's fonts, so it has to come after the loop that stores the page's choices.
    KeepTextFontsAsDefaults();
    m_showPlotMarks = d.m_showPlotMarks;
    defaults.GraphShowMarks = d.m_showPlotMarks;
    m_groupFamilies = d.m_groupFamilies;
    m_useDeepSignals = d.m_useDeepSignals;
    // Remembered before the flag is overwritten further down; the view needs to know whether the
    // limits were custom before this OK.
    const bool wereCustom = m_autoAxisLimits == 0;
    m_xMax.ParseRealCString(d.m_xMax);
    m_xMin.ParseRealCString(d.m_xMin);
    m_yMax.ParseRealCString(d.m_yMax);
    m_yMin.ParseRealCString(d.m_yMin);
    m_autoXMax = d.m_autoXMax;
    m_autoXMin = d.m_autoXMin;
    m_autoYMax = d.m_autoYMax;
    m_autoYMin = d.m_autoYMin;
    m_autoAxisLimits = d.m_customLimits != 0 ? 0 : 1;
    m_verticalYText = d.m_verticalYText;

    SetModifiedFlag(true);
    m_plotsChanged = 1;
    // The working list replaces the graph's signals.
    ReleaseAllSignals();
    // New copies are made because EditSettingsSheet releases the working ones when it ends.
    // AppendSignal takes the graph's count and enters the name in the position map, which the
    // FindSignal calls below depend on.
    for (TSignal* c : d.m_working) {
        auto* s = new TSignal(*c);
        AppendSignal(s);
    }
    // The index links are made after all signals are in place, as the index may come later in the
    // list.
    for (TSignal* s : m_signals)
        if (s != nullptr && !s->GetIndexName().empty())
            if (TSignal* index = FindSignal(s->GetIndexName())) s->SetIndexSignal(index);
    // The choices are kept as names, not pointers, because the signals they were made from have
    // just been replaced.
    TSignal* active = FindSignal(d.m_ySignal);
    TSignal* x = FindSignal(d.m_xSignal);
    // One signal ends up with the index flag and the others lose it. If the name finds nothing,
    // the flags stay as they were copied.
    if (x != nullptr) {
        for (TSignal* s : m_signals)
            if (s != nullptr) s->SetIndexFlag(s == x ? 1 : 0);
        // This only warns; the settings are applied all the same.
        if (x == active) ShowMessage(kSameSignal, MsgButtons::Ok, MsgIcon::Warning);
    }
    // SetActivePlot stores the signal's position, which AppendSignal has just assigned.
    if (active != nullptr) SetActivePlot(active);
    if (rebuildHistogram) {
        ApplyAxisLimits();
        // The axes fitted what the plot showed before: the view's next
        // drawing fits them to the intervals (or the values) again.
        m_histogramDirty = 1;
    }
    if (GraphDocView* view = PlotViewHooks()) {
        view->ShowLegend(d.m_showLegend != 0);
        view->Relayout();
        view->TakeAxisLimits(wereCustom);
        view->Redraw();
    }
    // What OK set is what the circuit saves, the graph open or not: the
    // stored copy of the graph's kinds takes the settings, or one is made as
    // a closing graph makes it.
    CSimIF* simIF = m_simResult != nullptr ? m_simResult->GetSimIF() : nullptr;
    // Without a result there is no circuit to ask, and the else branch is taken. The result is
    // used here only when simIF is set, which implies that the result exists.
    if (CGraphDoc* stored =
            simIF != nullptr ? simIF->FindGraph(m_simResult->GetKind(), m_graphKind) : nullptr)
        CopyTemplateTo(*stored);
    else
        StoreGraphCopy();
}

void CGraphDoc::EditSettingsSheet() {
    CGraphSettingsSheetData d;
    FillSettingsSheet(d);
    // Releases the working copies on both ways out, Cancel and OK. It refers to the list itself,
    // not to its first contents, so copies exchanged by EditSignalList are the ones released. It
    // is declared after the data and is therefore destroyed before it.
    struct Working {
        std::vector<TSignal*>& list;
        ~Working() {
            for (TSignal* s : list) s->Release();
        }
    } working{d.m_working};
    // Cancel ends here, before anything from the sheet is written to the graph.
    if (RunDialog(d) != DialogResult::Ok) return;
    ApplySettingsSheet(d);
    CheckColorContrast(true);
}
