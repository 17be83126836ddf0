// A graph's starting values and the three ways settings travel between
// graphs: to a sibling about to be filled, as a whole template, and from the
// graph template a simulation result carries.
#include <exception>

#include "app/FrontEndApp.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

// With the application running, its own object is the settings store. Otherwise one static object
// serves the whole process, so values written back through this reference are still seen by the
// next caller. Nothing is carried from the stand-alone object to an application that appears
// later.
AppSettings& GraphDefaultSettings() {
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) return *app;
    static AppSettings standAlone;
    return standAlone;
}

// The shared settings are copied into the graph once, here. A later change of the defaults does
// not reach a graph that has already been set up.
void CGraphDoc::InitDefaults() {
    const AppSettings& d = GraphDefaultSettings();
    m_overrideXLabel = m_overrideYLabel = 1;
    m_impedanceGrid = 1;
    m_admittanceGrid = 0;
    m_analysisKind = m_runNumber = -1;
    m_graphKind = kGraphCartesian;
    m_legendValueFormat = 0;
    m_autoXMax = m_autoXMin = m_autoYMax = m_autoYMin = m_autoAxisLimits = 1;
    m_autoTraceStart = m_autoTraceEnd = m_autoTraceInterval = m_useTraceInterval = 1;
    // Number and text are both set, because the limits are read both ways: the settings sheet
    // shows the text and GetCustomXLimits uses the number. A pair of equal values, 0 and 0 here,
    // counts as unset: LimitPairServes gives no custom range for it.
    for (CValue* limit : {&m_xMax, &m_xMin, &m_yMax, &m_yMin}) {
        limit->SetReal(0);
        limit->SetText("0");
    }
    m_histogram = m_histogramBins = m_histogramDirty = 0;
    m_traceDataEnd = m_traceStartTime = -1;
    m_traceEndTime = -1;
    m_traceInterval.SetReal(2e-8);
    m_traceInterval.SetText(d.TraceInterval);
    m_hexBusValues = static_cast<int16_t>(d.UseHexadecimal);
    m_levelsAsHL = d.UseHL;
    // The timing view sets its own until a file or its dialog gives one.
    m_pixelsPerInterval = 0;
    m_rescalePending = 1;
    m_plotsChanged = 1;
    m_overlapPlots = m_sharedYScale = m_showCrosshair = m_scaleAgainstYAxis = 1;
    m_tableColumnWidth = d.TableTab;
    m_transposedTable = m_showListing = 0;
    m_groupFamilies = m_useDeepSignals = m_separateYAxes = m_verticalYText = m_coverAxes = 0;
    m_logX = m_logY = 0;
    // GetSignalAt answers null for -1, so this stands for no active plot.
    m_activePlot = -1;
    m_digits = static_cast<int16_t>(d.TableNumDigits);
    m_activePlotWidth = d.GraphSelThickness;
    m_showPlotMarks = d.GraphShowMarks;
    m_legendDigits = 3;
    m_numberFormat = 1;
    m_xCompress = 1;
    m_backColor = d.GRAPH_BACK;
    m_axisColor = d.GRAPH_AXIS;
    m_borderColor = d.GRAPH_BORDER;
    m_defaultTraceColor = d.DEFAULT_TRACE_COLOR;
    // The five text fonts come from the settings groups that kGraphTextFontGroups names.
    // KeepTextFontsAsDefaults writes back through the same table, so both directions have to keep
    // using it.
    for (int i = 0; i < 5; ++i) {
        m_textFonts[i] = d.fonts[kGraphTextFontGroups[i]].logFont;
        m_textColors[i] = d.fonts[kGraphTextFontGroups[i]].color;
    }
    // The sixth colour has no font beside it, which is why it is set outside the loop.
    m_textColors[5] = d.DEFAULT_TRACE_COLOR;
    m_tableFont = d.fonts[kTableFont].logFont;
    m_tableTextColor = d.fonts[kTableFont].color;
    m_signalValueFont = d.fonts[kDigitalValueFont].logFont;
    m_signalValueColor = d.fonts[kDigitalValueFont].color;
    m_signalNameFont = d.fonts[kDigitalSignalFont].logFont;
    m_signalNameColor = d.fonts[kDigitalSignalFont].color;
    m_graphRect = CRect(d.GraphLeft, d.GraphTop, d.GraphRight, d.GraphBottom);
    m_tableRect = CRect(d.TableLeft, d.TableTop, d.TableRight, d.TableBottom);
    m_engineLog.Clear();
}

// The graph itself is not changed, hence const; the shared defaults are. InitDefaults of the next
// graph then reads these fonts and colours. The sixth text colour is not written back.
void CGraphDoc::KeepTextFontsAsDefaults() const {
    AppSettings& defaults = GraphDefaultSettings();
    for (size_t i = 0; i < 5; ++i)
        defaults.KeepFontAsDefault(kGraphTextFontGroups[i], m_textFonts[i], m_textColors[i]);
}

namespace {

// The part common to both copies between graphs. Titles, the result, the analysis kind, the
// signals and the impedance and admittance grids are not touched here, so a caller that wants one
// of them copies it itself. A new setting that should travel both ways belongs in this list.
void CopySharedSettings(const CGraphDoc& s, CGraphDoc& t) {
    t.m_xAxisLabel = s.m_xAxisLabel;
    t.m_yAxisLabel = s.m_yAxisLabel;
    t.m_overrideXLabel = s.m_overrideXLabel;
    t.m_overrideYLabel = s.m_overrideYLabel;
    t.m_graphKind = s.m_graphKind;
    t.m_legendValueFormat = s.m_legendValueFormat;
    t.m_autoTraceStart = s.m_autoTraceStart;
    t.m_autoTraceEnd = s.m_autoTraceEnd;
    t.m_autoTraceInterval = s.m_autoTraceInterval;
    t.m_useTraceInterval = s.m_useTraceInterval;
    t.m_autoXMax = s.m_autoXMax;
    t.m_autoXMin = s.m_autoXMin;
    t.m_autoYMax = s.m_autoYMax;
    t.m_autoYMin = s.m_autoYMin;
    t.m_autoAxisLimits = s.m_autoAxisLimits;
    t.m_xMax = s.m_xMax;
    t.m_xMin = s.m_xMin;
    t.m_yMax = s.m_yMax;
    t.m_yMin = s.m_yMin;
    t.m_histogram = s.m_histogram;
    t.m_histogramBins = s.m_histogramBins;
    t.m_rescalePending = s.m_rescalePending;
    t.m_verticalYText = s.m_verticalYText;
    t.m_graphRect = s.m_graphRect;
    t.m_tableRect = s.m_tableRect;
    t.m_sharedYScale = s.m_sharedYScale;
    t.m_separateYAxes = s.m_separateYAxes;
    t.m_overlapPlots = s.m_overlapPlots;
    t.m_scaleAgainstYAxis = s.m_scaleAgainstYAxis;
    t.m_showCrosshair = s.m_showCrosshair;
    t.m_numberFormat = s.m_numberFormat;
    t.m_digits = s.m_digits;
    t.m_legendDigits = s.m_legendDigits;
    t.m_activePlotWidth = s.m_activePlotWidth;
    t.m_xCompress = s.m_xCompress;
    t.m_logX = s.m_logX;
    t.m_logY = s.m_logY;
    t.m_coverAxes = s.m_coverAxes;
    t.m_showPlotMarks = s.m_showPlotMarks;
    t.m_carried = s.m_carried;
    t.m_groupFamilies = s.m_groupFamilies;
    t.m_useDeepSignals = s.m_useDeepSignals;
    t.m_tableFont = s.m_tableFont;
    t.m_textFonts[0] = s.m_textFonts[0];
    t.m_textColors = s.m_textColors;
    t.m_tableTextColor = s.m_tableTextColor;
    t.m_signalNameColor = s.m_defaultTraceColor;
    t.m_defaultTraceColor = s.m_defaultTraceColor;
    t.m_signalValueColor = s.m_signalValueColor;
    t.m_signalNameFont = s.m_signalNameFont;
    t.m_signalValueFont = s.m_signalValueFont;
    t.m_backColor = s.m_backColor;
    t.m_axisColor = s.m_axisColor;
    t.m_borderColor = s.m_borderColor;
    t.m_tableColumnWidth = s.m_tableColumnWidth;
    t.m_transposedTable = s.m_transposedTable;
    // The flags record which views the source has at this moment, in the order table, Cartesian,
    // Smith, polar. A source with a table and a polar view gives 1, 0, 0, 1.
    t.m_viewFlags = {s.FindTableView() != nullptr ? 1 : 0, s.FindCartesianView() != nullptr ? 1 : 0,
                     s.FindSmithView() != nullptr ? 1 : 0, s.FindPolarView() != nullptr ? 1 : 0};
}

}  // namespace

// Copies the shared settings, then makes the target show this graph's result and empties its
// signal list. Copying onto itself has to stop first, or the graph would release its own signals.
// If this graph has no result, the target keeps the one it has.
void CGraphDoc::CopyViewSettingsTo(CGraphDoc& target) const {
    if (&target == this) return;
    CopySharedSettings(*this, target);
    target.m_resultName = m_resultName;
    target.m_analysisKind = m_analysisKind;
    if (m_simResult != nullptr && target.m_simResult != m_simResult) {
        m_simResult->AddRef();
        // The count the target held on its own result goes with it.
        if (CSimulationResult* old = target.m_simResult) {
            // The old result is asked for its document while the target's count still holds it;
            // after the Release below it may be gone.
            if (CSimResParent* results = old->GetDocument()) results->RemoveGraph(&target);
            target.m_simResult = nullptr;
            old->Release();
        }
        target.SetSimulationResult(m_simResult);
    }
    // The target's signals are dropped with its former contents, and the active position is reset
    // with them because it would point into an emptied list.
    target.ReleaseAllSignals();
    target.m_activePlot = -1;
}

// Takes the look of the graph without its result or signals, so the target keeps its own.
// ApplySettingsSheet uses this to bring the stored copy of a graph up to date; when that copy is
// this very graph, nothing happens.
void CGraphDoc::CopyTemplateTo(CGraphDoc& target) const {
    if (&target == this) return;
    CopySharedSettings(*this, target);
    target.m_analysisKind = m_analysisKind;
    target.m_impedanceGrid = m_impedanceGrid;
    target.m_admittanceGrid = m_admittanceGrid;
    target.m_impedanceGridColor = m_impedanceGridColor;
    target.m_admittanceGridColor = m_admittanceGridColor;
    target.m_frameShowCmd = m_frameShowCmd;
}

// Works from the template held by the result, not from another graph, and sets fewer fields than
// CopySharedSettings. Fonts and axis limits, for example, stay as the graph has them.
void CSimulationResult::CopyTemplateToGraph(CGraphDoc& graph, bool withSignals) {
    try {
        graph.m_graphTitle = m_graphTemplate.title;
        graph.m_tableTitle = m_graphTemplate.tableTitle;
        graph.m_activePlotWidth = m_graphTemplate.activePlotWidth;
        graph.m_xCompress = m_graphTemplate.xCompress;
        graph.m_logX = m_graphTemplate.logX;
        graph.m_logY = m_graphTemplate.logY;
        graph.m_carried.int1 = m_graphValue1;
        graph.m_carried.int2 = m_graphValue2;
        graph.m_backColor = m_background;
        if (withSignals) {
            for (TSignal* s : m_signals) {
                if (s == nullptr) continue;
                // A signal the graph already has by name only receives the attributes, so no
                // second plot of that name is added.
                if (TSignal* namesake = graph.FindSignal(s->GetName())) {
                    s->CopyAttributesTo(*namesake);
                } else {
                    graph.AddSignal(s, true, false, false);
                }
            }
        }
        // The labels are written after the signals, so the template's text stands whatever adding
        // a signal did to them.
        graph.m_xAxisLabel = m_graphTemplate.xAxisLabel;
        graph.m_yAxisLabel = m_graphTemplate.yAxisLabel;
    } catch (const std::exception&) {
        // Nothing is rolled back: fields copied before the exception keep their new values, and
        // the labels may still be the old ones.
        ShowMessage("Couldn't copy template.", MsgButtons::Ok, MsgIcon::Warning);
    }
}
