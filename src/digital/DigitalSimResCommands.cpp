// The results document's commands and the trace table that "Store to text
// file..." writes.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unordered_map>

#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalValueText.h"
#include "digital/TraceWindow.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphview/GraphWindow.h"
#include "model/GeometryRoutines.h"
#include "model/PartBase.h"
#include "platform/CmdTarget.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Writes the recorded traces out as a text table and carries out the results document's commands.
// Command ids are bound to methods that run a dialog on copies of the document's fields and write
// them back only on Ok, then redraw. Storing text goes from a file name through opening the file
// to a sweep that steps the traces together through their change times. The sweep keeps its
// position and current values in the traces themselves, so building a table overwrites them. The
// window start is clamped after the interval or the run's end is edited here.
constexpr int kPixelsPerInterval = 50;

// Right-aligns text in eight columns: "CLK" gets five spaces in front. Text of eight or more
// characters comes back whole and widens its row.
std::string Pad8(const std::string& text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%8s", text.c_str());
    return text.size() >= 8 ? text : std::string(buffer);
}

// Bits in a trace's value, from the size of pin group 0 of its source part. A missing part or an
// empty group counts as one bit, so the formatter never gets a width of zero.
int SourceWidth(const TDigitalSignal& trace) {
    const CPartBase* part = trace.FindSourcePart();
    if (part == nullptr) return 1;
    if (part->GetIntPins() != nullptr && part->GetIntPins()->Group(0).GetSize() > 0)
        return part->GetIntPins()->Group(0).GetSize();
    return 1;
}

// True only for a port part with a trace link and a nonzero inverted setting, read when the table
// is built.
bool SourceComplement(const TDigitalSignal& trace) {
    CPartBase* part = trace.FindSourcePart();
    if (part == nullptr || !part->IsPortPart()) return false;
    const auto* linked = dynamic_cast<const TraceLinkedPart*>(part);
    return linked != nullptr && linked->GetInvertedSetting() != 0;
}

}  // namespace

// ---- the text table ----------------------------------------------------------------------

std::string BuildDigitalTraceTable(const std::string& title,
                                   const std::vector<TDigitalSignal*>& traces,
                                   const std::vector<TDigitalSignal*>& shown, bool levelLetters) {
    struct Column {
        TDigitalSignal* trace;
        int width;
        bool complement;
    };
    std::vector<Column> columns;
    std::string text = title + "\r\nTime";
    for (TDigitalSignal* trace : shown) {
        text += Pad8(trace->GetName());
        columns.push_back({trace, SourceWidth(*trace), SourceComplement(*trace)});
    }
    // Rows start with a line break instead of ending with one, so this break leaves an empty line
    // under the header.
    text += "\r\n";
    // Hidden traces are swept too: a time at which only they change still
    // gets its line.
    for (TDigitalSignal* trace : traces) trace->StartSweep();
    // At t a trace takes its changes up to and including t, and the earliest change still pending
    // becomes the next t. Changes at ticks 0 and 120 in one trace and 50 in another give three
    // rows, printed as 0, 5 and 12. The row for 0 is written even when nothing was recorded.
    int64_t t = 0;
    for (;;) {
        int64_t next = INT64_MAX;
        for (TDigitalSignal* each : traces) {
            TDigitalSignal& trace = *each;
            const auto end = trace.History().GetEntries().end();
            // Several changes at one time collapse into the last. Since nothing up to t is left
            // behind, next is later than t and the loop must end.
            while (trace.cursor != end && (*trace.cursor)->time <= t) {
                trace.currentValue = (*trace.cursor)->value;
                trace.currentStrength = (*trace.cursor)->strength;
                trace.currentTime = (*trace.cursor)->time;
                ++trace.cursor;
            }
            if (trace.cursor != end) next = std::min(next, (*trace.cursor)->time);
        }
        char time[32];
        std::snprintf(time, sizeof time, "%8" PRId64, t / 10);
        text += "\r\n";
        text += time;
        // The columns read what the sweep above left in the traces, so shown must hold only traces
        // that are also in traces; others would never advance.
        for (const Column& c : columns) {
            const TDigitalSignal& trace = *c.trace;
            std::string value;
            // An unknown level stays unknown: only a known one becomes a letter.
            if (levelLetters && trace.busMode == kTraceSingleBit && trace.currentValue >= 0) {
                // Negative logic swaps the letters: value 1 gives L and value 0 gives H.
                const bool low = (trace.currentValue == 0 && trace.negativeLogic == 0) ||
                                 (trace.currentValue == 1 && trace.negativeLogic != 0);
                value = low ? "L" : "H";
            } else {
                value = FormatDigitalValueRadix(trace.currentValue, trace.currentStrength, c.width,
                                                c.complement, levelLetters);
            }
            text += Pad8(value);
        }
        if (next == INT64_MAX) break;
        t = next;
    }
    return text;
}

std::string CDigitalSimResDoc::BuildTraceTable() {
    // Numbering comes first because the test below reads displayPosition. The columns follow the
    // order of the trace list.
    NumberShownTraces();
    std::vector<TDigitalSignal*> traces, shown;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t == nullptr) continue;
        traces.push_back(t);
        if (t->shown != 0 && t->displayPosition >= 0) shown.push_back(t);
    }
    return BuildDigitalTraceTable(title, traces, shown, levelLetters != 0);
}

bool CDigitalSimResDoc::StoreTraceTable(const std::string& path) {
    // Binary mode keeps the table's own line ends; text mode on Windows would add a second
    // carriage return to them. The file is opened first, so a failure here leaves the traces'
    // sweep state untouched.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        ShowMessage("File can't be opened for writing.  Check to see if it's open or read only",
                    MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const std::string text = BuildTraceTable();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// ---- commands ----------------------------------------------------------------------------

void CDigitalSimResDoc::RegisterCommands() {
    AddCommand(ID_SET_TRACE_INTERVAL, [this](int) { OnSetTraceInterval(); });
    AddCommand(ID_EDIT_GRAPH_SETTINGS, [this](int) { OnEditGraphSettings(); });
    AddCommand(ID_EDIT_PLOTS, [this](int) { OnEditTraces(); });
    AddCommand(ID_STORE_TRACE_TEXT, [this](int) { OnStoreTraceText(); });
    AddCommand(ID_DO_COMMAND_FILE, [this](int) { OnDoCommandFile(); });
    AddCommand(ID_PROCESS_TEST_VECTOR_FILE, [this](int) { OnProcessTestVectorFile(); });
    AddCommand(ID_CREATE_COMMAND_FILE, [this](int) { OnCreateCommandFile(); });
    AddCommand(ID_CREATE_TEST_VECTOR_FILE, [this](int) { OnCreateTestVectorFile(); });
    const auto notYet = [](int) { ShowMessage("Not implemented yet."); };
    const auto disabled = [](CCmdUI& ui) { ui.Enable(false); };
    AddCommand(ID_FILE_SAVE, notYet, disabled);
    AddCommand(ID_FILE_SAVE_AS, notYet, disabled);
    AddCommand(
        ID_GRAPH_VIEW, [this](int) { ToggleResultsWindow(false); },
        [this](CCmdUI& ui) { ui.SetCheck(GetTimingView() != nullptr ? 1 : 0); });
    AddCommand(
        ID_TABLE_VIEW, [this](int) { ToggleResultsWindow(true); },
        [this](CCmdUI& ui) { ui.SetCheck(GetTableView() != nullptr ? 1 : 0); });
    // The handlers look the bars up afresh, since the timing window may open or close between
    // calls. The check mark also needs the timing view to own the bars, so a bar shown for another
    // view leaves it off.
    AddCommand(
        ID_VIEW_SIMULATION_TOOLBAR,
        [this](int) {
            if (FrameBars* bars = TimingBars()) bars->OnViewSimulationBar();
        },
        [this](CCmdUI& ui) {
            FrameBars* bars = TimingBars();
            ui.SetCheck(bars != nullptr && bars->m_bShowSimToolBar && TimingViewIsActive() ? 1 : 0);
        });
    AddCommand(
        ID_PLOT_CONTROL_TOOLBAR_40100,
        [this](int) {
            if (FrameBars* bars = TimingBars()) bars->OnViewPlotControlBar();
        },
        [this](CCmdUI& ui) {
            FrameBars* bars = TimingBars();
            ui.SetCheck(bars != nullptr && bars->OnUpdateViewPlotControlBar().checked &&
                                TimingViewIsActive()
                            ? 1
                            : 0);
        });
}

FrameBars* CDigitalSimResDoc::TimingBars() const {
    auto* view = DigitalGraphViewOf(GetTimingView());
    GraphWindow* window = view != nullptr ? view->Window() : nullptr;
    return window != nullptr ? window->GetFrameBars() : nullptr;
}

// The frame's bars hold one owner key at a time; the timing view is active while that key is its
// own window's.
bool CDigitalSimResDoc::TimingViewIsActive() const {
    auto* view = DigitalGraphViewOf(GetTimingView());
    GraphWindow* window = view != nullptr ? view->Window() : nullptr;
    FrameBars* bars = window != nullptr ? window->GetFrameBars() : nullptr;
    return bars != nullptr && bars->m_pBarOwnerView == window->BarOwnerKey();
}

// An open window is asked to close and nothing else happens. Otherwise a graph is opened and its
// view brought up to date.
void CDigitalSimResDoc::ToggleResultsWindow(bool table) {
    if (CView* open = table ? GetTableView() : GetTimingView()) {
        if (CFrameWnd* frame = open->GetParentFrame()) frame->PostClose();
        return;
    }
    if (table)
        if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->m_strPendingTitle = title;
    CGraphDoc* graph =
        OpenDigitalResultsGraph(*this, table ? 741 : 702, table ? "-Table" : "-Trace");
    if (graph == nullptr) return;
    CView* view = table ? graph->FindTableView() : graph->FindTimingView();
    if (GraphDocView* shown = GraphDocViewOf(view)) {
        if (table)
            shown->RebuildTable();
        else
            shown->Redraw();
    }
}

// Pulls the window back from beyond the run's end. At 500 pixels and a 20 ns interval, 50 pixels
// cover 200 ticks and the span is 2000; in a run of 3000 ticks a start of 1500 becomes 1000.
// Without an open timing view the last known width serves.
void CDigitalSimResDoc::ClampWindow() {
    if (const CDigitalGraphView* view = DigitalGraphViewOf(GetTimingView()))
        timingWidth = view->TraceAreaWidth();
    const double pixelsPerTick = static_cast<double>(kPixelsPerInterval) / IntervalTicks();
    const auto span = static_cast<int64_t>(timingWidth / pixelsPerTick);
    if (windowStart + span > currentTime) windowStart = currentTime - span;
    // Must come last: a run shorter than the span makes the start negative above, as in 1200 -
    // 2000 = -800.
    if (windowStart < 0) windowStart = 0;
}

void CDigitalSimResDoc::OnSetTraceInterval() {
    TraceIntervalDlgData data;
    data.intervalNs = TicksToNs(traceInterval.GetTimeTicks());
    if (RunDialog(data) != DialogResult::Ok) return;
    SetIntervalSeconds(data.intervalNs * 1e-9);
    // An interval of zero ticks is replaced by 1 ns, before ClampWindow derives the span from it.
    if (traceInterval.GetTimeTicks() == 0) SetIntervalSeconds(1e-9);
    ClampWindow();
    UpdateAllViews(nullptr);
    InvalidateTimingViews();
}

void CDigitalSimResDoc::OnEditGraphSettings() {
    DigitalTraceSettingsDlgData data;
    data.title = title;
    data.intervalNs = TicksToNs(traceInterval.GetTimeTicks());
    data.startNs = TicksToNs(windowStart);
    data.lastNs = TicksToNs(currentTime);
    data.background = background;
    data.titleFont = titleFont;
    data.signalValueFont = signalValueFont;
    data.signalNameFont = signalNameFont;
    data.titleColor = titleColor;
    data.signalValueColor = signalValueColor;
    data.signalNameColor = signalNameColor;
    if (RunDialog(data) != DialogResult::Ok) return;
    title = data.title;
    SetIntervalSeconds(data.intervalNs * 1e-9);
    if (traceInterval.GetTimeTicks() == 0) SetIntervalSeconds(2e-8);
    // Nanoseconds times ten, rounded, give ticks: 12.34 ns becomes 123. Both values are needed
    // before ClampWindow compares them.
    windowStart = std::llround(data.startNs * 10.0);
    currentTime = std::llround(data.lastNs * 10.0);
    background = data.background;
    titleFont = data.titleFont;
    signalValueFont = data.signalValueFont;
    signalNameFont = data.signalNameFont;
    titleColor = data.titleColor;
    signalValueColor = data.signalValueColor;
    signalNameColor = data.signalNameColor;

    // The accepted look also becomes the shared default that results documents and templates copy
    // when constructed; existing ones keep theirs.
    DigitalTraceDefaults& defaults = DigitalTraceDefaults::Get();
    defaults.titleColor = titleColor;
    defaults.signalValueColor = signalValueColor;
    defaults.signalNameColor = signalNameColor;
    // A point size of -1 keeps the height the default font already had and takes over the rest of
    // the font.
    const auto take = [](LogFont& to, const LogFont& from, int points) {
        const int32_t height = to.height;
        to = from;
        if (points == -1) to.height = height;
    };
    take(defaults.titleFont, titleFont, data.titlePoints);
    take(defaults.signalValueFont, signalValueFont, data.signalValuePoints);
    take(defaults.signalNameFont, signalNameFont, data.signalNamePoints);
    ClampWindow();
    UpdateAllViews(nullptr);
    InvalidateTimingViews();
}

void CDigitalSimResDoc::OnEditTraces() {
    EditDigitalTracesDlgData data;
    data.title = title;
    // Each copy answers for the trace it was made from: the dialog may
    // rename it, so its name cannot find that trace again.
    std::unordered_map<const TDigitalSignal*, TDigitalSignal*> sourceOf;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        if (TDigitalSignal* t = TraceAt(i)) {
            auto* copy = static_cast<TDigitalSignal*>(t->Clone());
            copy->SetIndex(t->GetIndex());
            data.traces.push_back(copy);
            sourceOf[copy] = t;
        }
    }
    // Deletes the copies on every way out, a cancelled dialog included. Declared after data, it is
    // destroyed first, while the vector it refers to still exists.
    struct Copies {
        std::vector<TDigitalSignal*>& list;
        ~Copies() {
            for (TDigitalSignal* c : list)
                if (c != nullptr) c->Delete();
        }
    } copies{data.traces};
    if (RunDialog(data) != DialogResult::Ok) return;

    for (size_t k = 0; k < data.traces.size(); ++k)
        if (data.traces[k] != nullptr) data.traces[k]->SetIndex(static_cast<int>(k));
    for (int k = 0; k < m_traces.GetSize(); ++k) {
        TDigitalSignal* d = k < static_cast<int>(data.traces.size()) ? data.traces[k] : nullptr;
        if (d == nullptr) continue;
        const auto source = sourceOf.find(d);
        if (source == sourceOf.end()) continue;
        TDigitalSignal* s = source->second;
        const int e = m_traces.FindElement(s);
        if (e < 0) continue;
        s->CopyAttributes(*d);
        const int at = s->GetIndex();
        // A swap, not an overwrite: the displaced trace stays in the list, and its index is set to
        // match its new slot.
        if (at != e && at >= 0 && at < m_traces.GetSize()) {
            CElementInList* there = m_traces.GetElement(at);
            m_traces.SetAt(at, s);
            m_traces.SetAt(e, there);
            if (there != nullptr) there->SetIndex(e);
        }
    }
    // Makes the indexes dense and unique. Indexes 0, 2, 2 fill scratch as first, empty, second,
    // third, and the traces go back as 0, 1, 2. A negative index counts as 0.
    std::vector<CElementInList*> scratch;
    for (CElementInList* e : m_traces) {
        if (e == nullptr) continue;
        const int at = std::max(0, e->GetIndex());
        if (at >= static_cast<int>(scratch.size())) scratch.resize(at + 1, nullptr);
        // Two traces claiming one place: the later goes to the end.
        if (scratch[at] != nullptr)
            scratch.push_back(e);
        else
            scratch[at] = e;
    }
    // The same elements go straight back in, so no AddRef follows the Add as it does for a new
    // trace.
    m_traces.RemoveAll();
    for (CElementInList* e : scratch) {
        if (e == nullptr) continue;
        e->SetIndex(m_traces.Add(e));
    }
    UpdateAllViews(nullptr);
    InvalidateTimingViews();
    // A table shows the traces shown, as the diagram does.
    RebuildTables();
}

void CDigitalSimResDoc::OnStoreTraceText() {
    // An empty name ends the command with nothing written. A name without a dot, such as "run1",
    // is stored as "run1.txt".
    std::string path = PromptTextFileName(false);
    if (path.empty()) return;
    if (path.find('.') == std::string::npos) path += ".txt";
    StoreTraceTable(path);
}
