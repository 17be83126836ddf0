// The timing diagram's settings: the "Digital Trace Settings" dialog filled
// from the graph and, on OK, written back with the time window fitted to
// the view and the traces put in the order the dialog left them.
#include <algorithm>
#include <cmath>

#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "document/CktDoc.h"
#include "graphdoc/DigitalTraceSettingsData.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/Signal.h"

namespace {

using Data = CDigitalTraceSettingsDlgData;

// Ticks of 0.1 ns per trace interval; the value is kept in seconds.
int64_t IntervalTicks(const CValue& interval) {
    // Rounding rather than truncating matters because decimal fractions are inexact in binary:
    // 2e-8 s must give 200 ticks even if the product lands just under it.
    return static_cast<int64_t>(std::llround(interval.GetReal() * 1e10));
}

}  // namespace

// The graph holds its times in ticks of 0.1 ns and the dialog in whole nanoseconds, so each time
// is divided by ten here and the remainder is lost: 1234 ticks show as 123 ns. The traces handed
// over are clones, which the caller has to release.
void CGraphDoc::FillTraceSettings(CDigitalTraceSettingsDlgData& d) const {
    d.m_title = m_graphTitle;
    d.m_intervalNs = IntervalTicks(m_traceInterval) / 10;
    d.m_lastNs = static_cast<int64_t>(static_cast<double>(m_traceEndTime) * 0.1);
    d.m_startNs = static_cast<int64_t>(m_traceStartTime * 0.1);
    d.m_autoStart = m_autoTraceStart;
    d.m_autoLast = m_autoTraceEnd;
    d.m_autoInterval = m_autoTraceInterval;
    d.m_useTraceInterval = m_useTraceInterval;
    d.m_backColor = m_backColor;
    d.m_levelsAsHL = m_levelsAsHL;
    d.m_hexBusValues = m_hexBusValues;
    d.m_defaultTraceColor = m_defaultTraceColor;
    // ApplyTraceSettings reads this array back through the Data indices, so the order here has to
    // agree with them.
    d.m_fonts = {m_textFonts[kTitleFont], m_textFonts[kLegendFont], m_textFonts[kAxisFont],
                 m_signalNameFont, m_signalValueFont};
    d.m_fontColors = {m_textColors[kTitleFont], m_textColors[kLegendFont], m_textColors[kAxisFont],
                      m_defaultTraceColor, m_signalValueColor};
    d.m_traces.clear();
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        const CElementInList* trace = m_digitalTraces.GetElement(i);
        if (trace == nullptr) continue;
        CElementInList* copy = trace->Clone();
        // The clone starts with a single count of its own, which the Delete in
        // EditDigitalTraceSettings gives up.
        copy->SetRefCount(1);
        d.m_traces.push_back(copy);
    }
}

// Writes the dialog's values to this graph and many of them to the shared defaults as well. The
// times, the interval and the auto flags have to be in place before FitTraceWindow, which computes
// from them.
void CGraphDoc::ApplyTraceSettings(const CDigitalTraceSettingsDlgData& d) {
    AppSettings& defaults = GraphDefaultSettings();
    SetModifiedFlag(true);
    m_graphTitle = d.m_title;
    m_levelsAsHL = d.m_levelsAsHL;
    m_hexBusValues = static_cast<int16_t>(d.m_hexBusValues);
    defaults.UseHL = d.m_levelsAsHL;
    defaults.UseHexadecimal = d.m_hexBusValues;
    if (m_pixelsPerInterval > 0) defaults.PixelsPerTraceInterval = m_pixelsPerInterval;
    m_autoTraceStart = d.m_autoStart;
    m_autoTraceEnd = d.m_autoLast;
    m_autoTraceInterval = d.m_autoInterval;
    m_useTraceInterval = d.m_useTraceInterval;
    // A typed time counts only with its auto switch off; otherwise the graph keeps its current
    // one. 50 ns becomes 500 ticks.
    if (d.m_autoStart == 0) m_traceStartTime = static_cast<double>(d.m_startNs) * 10;
    if (d.m_autoLast == 0) m_traceEndTime = d.m_lastNs * 10;
    if (d.m_autoInterval == 0) {
        // An interval of zero or less falls back to 20 ns, so the spacing stays positive.
        const double seconds =
            d.m_intervalNs > 0 ? static_cast<double>(d.m_intervalNs) * 1e-9 : 2e-8;
        m_traceInterval.SetReal(seconds);
        defaults.TraceInterval = m_traceInterval.GetText();
    }

    m_backColor = d.m_backColor;
    defaults.GRAPH_BACK = d.m_backColor;
    m_textFonts[kTitleFont] = d.m_fonts[Data::kTitle];
    m_textFonts[kLegendFont] = d.m_fonts[Data::kLegend];
    m_textFonts[kAxisFont] = d.m_fonts[Data::kXAxis];
    m_signalNameFont = d.m_fonts[Data::kSignalName];
    m_signalValueFont = d.m_fonts[Data::kSignalValue];
    m_textColors[kTitleFont] = d.m_fontColors[Data::kTitle];
    m_textColors[kLegendFont] = d.m_fontColors[Data::kLegend];
    m_textColors[kAxisFont] = d.m_fontColors[Data::kXAxis];
    m_signalNameColor = d.m_fontColors[Data::kSignalName];
    m_signalValueColor = d.m_fontColors[Data::kSignalValue];
    m_defaultTraceColor = d.m_defaultTraceColor;
    defaults.DEFAULT_TRACE_COLOR = d.m_defaultTraceColor;

    GraphDocView* view = PlotViewHooks();
    // Without a view the width is 0, which skips the fitting but still keeps the start from being
    // negative.
    FitTraceWindow(view != nullptr ? view->TraceAreaWidth() : 0);
    if (view != nullptr) view->Redraw();
    ApplyTraceList(d.m_traces);
}

// Reconciles the time window with the width in pixels. With a fixed interval the start may move;
// without one the interval is derived from the window. Both need a positive width and positive
// pixels per interval, since each is a divisor in one of the branches.
void CGraphDoc::FitTraceWindow(int width) {
    if (width > 0 && m_pixelsPerInterval > 0) {
        if (m_useTraceInterval != 0) {
            // The ticks that fit in the width: 800 pixels at 40 pixels per interval of 200 ticks
            // give 4000 ticks, or 400 ns.
            const double span = static_cast<double>(width) *
                                static_cast<double>(IntervalTicks(m_traceInterval)) /
                                m_pixelsPerInterval;
            // If the view would reach past the end, an automatic start moves back so that the end
            // meets the right edge: with a span of 4000 and an end of 10000, a start of 8000
            // becomes 6000. A start the user fixed stays.
            if (m_traceStartTime + span > static_cast<double>(m_traceEndTime) &&
                m_autoTraceStart != 0)
                m_traceStartTime = static_cast<double>(m_traceEndTime) - span;
        } else {
            const double shown = static_cast<double>(m_traceEndTime) - m_traceStartTime;
            // The inverse of the span above, with 1e-10 turning ticks into seconds: 4000 ticks
            // over 800 pixels at 40 per interval give 2e-8 s.
            m_traceInterval.SetReal(shown / width * m_pixelsPerInterval * 1e-10);
        }
    }
    // A span longer than the end time takes the start below zero: an end of 3000 less 4000 gives
    // -1000, which becomes 0.
    if (m_traceStartTime < 0) m_traceStartTime = 0;
}

// Each trace takes the settings and the place of its same-named copy (the
// copy at its own place first). A trace the list editor dropped keeps its
// own settings and goes after the others, so no trace takes the settings of
// another.
void CGraphDoc::ApplyTraceList(const std::vector<CElementInList*>& copies) {
    std::vector<CElementInList*> traces;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        traces.push_back(m_digitalTraces.GetElement(i));
    const std::vector<CElementInList*> order =
        OrderTracesByCopies(traces, copies, [](CElementInList& trace, const CElementInList& copy) {
            // Settings are copied only when both the trace and its copy are signals.
            auto* named = dynamic_cast<TSignal*>(&trace);
            if (auto* settings = dynamic_cast<const TSignal*>(&copy); settings && named)
                settings->CopyAttributesTo(*named);
        });

    // The same objects, each keeping its count, in their new slots.
    m_digitalTraces.RemoveAll();
    m_tracePositions.clear();
    for (CElementInList* trace : order) {
        const int position = m_digitalTraces.Add(trace);
        // The index stored in the trace and the position map both have to follow the new slots, so
        // they are renewed together.
        trace->SetIndex(position);
        if (auto* named = dynamic_cast<TSignal*>(trace)) {
            std::string key = named->GetName();
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Keys are lower case, so names differing only in case share one entry and the last
            // one added wins.
            m_tracePositions[key] = position;
        }
    }
}

void CGraphDoc::EditDigitalTraces() {
    if (ResultInProgress()) {
        ShowMessage("Editing digital plot list while run is in session is not allowed.");
        return;
    }
    // These are the graph's own traces, not clones, so edits to them need no copying back.
    std::vector<CElementInList*> traces;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i)
        if (CElementInList* trace = m_digitalTraces.GetElement(i)) traces.push_back(trace);
    // When the dialog is declined, the list is not rebuilt and the document is not marked
    // modified.
    if (!EditSignalList(traces, m_graphTitle)) return;
    SetModifiedFlag(true);
    // The same objects, each keeping its count, in the dialog's order.
    m_digitalTraces.RemoveAll();
    m_tracePositions.clear();
    for (CElementInList* trace : traces) {
        const int position = m_digitalTraces.Add(trace);
        trace->SetIndex(position);
        if (auto* named = dynamic_cast<TSignal*>(trace))
            m_tracePositions[ToLower(named->GetName())] = position;
    }
    if (GraphDocView* view = PlotViewHooks()) view->Redraw();
    // With no table view the cast yields null and the rebuild is skipped.
    if (GraphDocView* table = GraphDocViewOf(FindTableView())) table->RebuildTable();
}

void CGraphDoc::EditDigitalTraceSettings() {
    CDigitalTraceSettingsDlgData d;
    FillTraceSettings(d);
    // Releases the clones on every way out, Cancel included. It refers to the dialog's own list,
    // so it deletes what that list holds at the end, and being declared after the data it runs
    // before the list is destroyed.
    struct Copies {
        std::vector<CElementInList*>& list;
        ~Copies() {
            for (CElementInList* copy : list) copy->Delete();
        }
    } copies{d.m_traces};
    if (RunDialog(d) != DialogResult::Ok) return;
    ApplyTraceSettings(d);
    // The circuit's next diagram opens with what was chosen here.
    CCktDoc* circuit = GetCircuitDoc();
    // A diagram outside a project reaches its circuit through its results.
    if (auto* results = dynamic_cast<CDigitalSimResDoc*>(m_digitalResults); !circuit && results)
        circuit = results->GetCircuitDoc();
    // If neither route finds a circuit, the choices stay with this graph and the shared defaults.
    if (circuit != nullptr) {
        circuit->SaveDigitalTraceSettings();
        CopyTemplateTo(circuit->GraphSettingsToFill());
    }
    CheckColorContrast(true);
    // ApplyTraceSettings redraws before it reorders the traces, so this redraw is the one that
    // shows their new order and settings.
    if (GraphDocView* view = PlotViewHooks()) view->Redraw();
}
