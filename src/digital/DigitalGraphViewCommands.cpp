// The timing diagram's scrolling, horizontal scale, time cursor, mouse,
// context menu, printing and the run and stimulus-file commands of its
// circuit.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "app/PrinterInfo.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Turns scroll bar, mouse, menu and run input into changes of the time window that the view shares
// with its CGraphDoc, then repaints. Times are in ticks of 0.1 ns. Horizontal moves go through
// ScrollTime, vertical ones through ScrollRows; a running simulation reports progress to
// AdvanceTo, and ShowAdvance later shows it. The scale commands change the interval and redraw the
// diagram. The cursor is drawn by inverting pixels, so it has to come off before the start time,
// the first row or the cursor's own time changes. AddTimingCommands ties the menu commands to
// these methods and to the circuit's run.
constexpr int kGoPeriodMs = 1;
constexpr int32_t kFitPixelsPerInterval = 50;
constexpr int kGoSlowlyPeriodMs = 1000;
constexpr int kMagnifierTool = 3;
constexpr int kPointDrag = 2;

// Shared by every view in the program, and null until SetPrintRunner is called; OnFilePrint then
// returns without printing.
void (*g_printRunner)(CDigitalGraphView&, bool) = nullptr;

// The right and bottom edges lie outside, so adjoining rectangles share no point: with left 0 and
// right 100, x = 99 is inside and x = 100 is not.
bool Inside(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void CDigitalGraphView::SetPrintRunner(void (*runner)(CDigitalGraphView&, bool)) {
    g_printRunner = runner;
}

// ---- the cursor ----------------------------------------------------------------------------

void CDigitalGraphView::ShowCursor(bool show) {
    // DrawCrosshair inverts pixels, so the same call both draws and erases. Drawing when the state
    // already matches would flip the line the wrong way, hence the early return.
    if (show == (m_feedbackShown != 0)) return;
    if (m_window != nullptr) m_window->DrawNow([this](DrawContext& dc) { DrawCrosshair(dc); });
    // The flag must follow each drawing, as it alone tells whether the next inversion draws or
    // erases.
    m_feedbackShown = show ? 1 : 0;
}

void CDigitalGraphView::RedrawAll() {
    // Only marks the window for repainting; the drawing comes with a later paint.
    if (m_window != nullptr) m_window->Invalidate(true);
}

// ---- scrolling -----------------------------------------------------------------------------

void CDigitalGraphView::ScrollTime(double step) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const bool shown = m_feedbackShown != 0;
    // The line has to be erased while the old start time is still set, because DrawCrosshair works
    // out its column from m_traceStartTime. Scrolled along with the picture, it would also leave a
    // copy behind.
    ShowCursor(false);
    const double px = PixelsPerTick();
    const double span = SpanTicks();
    const double old = doc->m_traceStartTime;
    // The window stops at the end of the recorded data. The lower bound is applied second, so a
    // recording shorter than the span, which gives a negative limit here, starts at 0.
    double start = std::min(old + step, doc->m_traceDataEnd - span);
    start = std::max(0.0, start);
    // The start moves by whole pixels only, so the scrolled picture lines up with newly drawn
    // parts. At half a pixel per tick, a step of 3 from tick 100 aims at 103, pixel 51.5; that is
    // floored to 51, the start becomes 102 and the picture moves by one pixel. A step that stays
    // within the same pixel leaves the start as it was.
    const double oldPixel = std::floor(PixelsOf(old));
    const double newPixel = std::floor(PixelsOf(start));
    if (newPixel != oldPixel) {
        doc->m_traceStartTime = newPixel / px;
        // Positive when going back in time, since the picture then moves right. The clamp keeps
        // the conversion to int within range.
        const int dx = static_cast<int>(std::clamp(oldPixel - newPixel, -1e6, 1e6));
        // Labels spaced otherwise than those on the screen cannot be moved.
        if (LabelSpacingChanged()) {
            RedrawAll();
        } else if (m_window != nullptr) {
            const CRect client = ClientRect();
            const int bottom = GetTraceAreaBottom();
            m_window->ScrollWindow(dx, 0,
                                   CRect(m_nameColumnWidth, m_axisLabelY, client.right, bottom));
            // The left-edge labels are renewed with the strip beside the names.
            const int strip = 40 + std::max(0, dx);
            // Going back uncovers dx pixels beside the names, so the strip grows by that much;
            // going forward it stays at 40.
            m_window->InvalidateRect(
                CRect(m_nameColumnWidth, m_axisLabelY, m_nameColumnWidth + strip, bottom), true);
        }
    }
    if (shown) ShowCursor(true);
    // The bar's 0 to 10000 covers the possible starts, not the whole recording. With data to 5000,
    // a span of 1000 and a start of 1000, the thumb stands at 1000 * 10000 / 4000 = 2500. When
    // everything fits, the range is not positive and the thumb stays at 0.
    const double range = doc->m_traceDataEnd - span;
    const double position = range > 0 ? doc->m_traceStartTime * 10000.0 / range : 0.0;
    m_hScrollPos = static_cast<int>(std::clamp(position, 0.0, 10000.0));
    if (m_window != nullptr) m_window->SetScrollBar(true, 0, 10000, m_hScrollPos, true);
}

void CDigitalGraphView::OnHScroll(int code, int thumb) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const double span = SpanTicks();
    // A line is a tenth of the window and a page eight tenths, so two tenths of the old picture
    // stay in view after a page. A span of 1005 ticks gives 100 and 804.
    const double line = std::trunc(span / 10.0);
    const double page = std::trunc(span * 8.0 / 10.0);
    switch (code) {
        case kLineUp:
            ScrollTime(-line);
            break;
        case kLineDown:
            ScrollTime(line);
            break;
        case kPageUp:
            ScrollTime(-page);
            break;
        case kPageDown:
            ScrollTime(page);
            break;
        case kThumb:
            // The reverse of the thumb position worked out in ScrollTime, less the present start
            // because ScrollTime takes a step: thumb 2500 over a range of 4000 means start 1000.
            ScrollTime((doc->m_traceDataEnd - span) * thumb / 10000.0 - doc->m_traceStartTime);
            break;
        default:
            return;
    }
    // ScrollTime puts back only a cursor that was showing when it began; this brings out one that
    // is switched on but hidden.
    if (doc->m_showCrosshair != 0 && m_feedbackShown == 0) ShowCursor(true);
}

void CDigitalGraphView::ScrollRows(int rows) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const int traces = CountShownTraces();
    const int visible = VisibleRowCount();
    const int old = m_firstTraceRow;
    // Rows count from 1. The last allowed first row puts the last trace at the bottom: 12 traces
    // with 5 visible stop at row 8. When all traces fit, the outer bound holds the row at 1.
    m_firstTraceRow = std::max(1, std::min(m_firstTraceRow + rows, traces - visible + 1));
    const int moved = m_firstTraceRow - old;
    if (moved != 0 && m_window != nullptr) {
        const CRect client = ClientRect();
        const int bottom = GetTraceAreaBottom();
        const CRect area(0, m_traceTop, client.right, bottom);
        m_window->ScrollWindow(0, -moved * m_traceRowHeight, area);
        // After a move of one row, a strip of one and a half rows at the uncovered edge is
        // renewed, which also takes in the part of a row cut off there. A longer jump renews the
        // whole area.
        if (moved == 1 || moved == -1) {
            const int strip = m_traceRowHeight * 3 / 2;
            m_window->InvalidateRect(moved > 0
                                         ? CRect(0, bottom - strip, client.right, bottom)
                                         : CRect(0, m_traceTop, client.right, m_traceTop + strip),
                                     true);
        } else {
            m_window->InvalidateRect(area, true);
        }
    }
    const int range = traces - visible;
    // Equals (row - 1) * 10000 / range, so row 1 gives 0 and the last allowed row gives 10000. The
    // test also keeps the division from a zero range.
    m_vScrollPos = range > 0 ? std::clamp((m_firstTraceRow * 10000 - 10000) / range, 0, 10000) : 0;
    if (m_window != nullptr) m_window->SetScrollBar(false, 0, 10000, m_vScrollPos, range > 0);
}

void CDigitalGraphView::OnVScroll(int code, int thumb) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    // ScrollRows shifts the picture by this height, so it is brought up to date with the value
    // font first. It is kept at 1 or more.
    m_traceRowHeight = std::max(1, 2 * DigitalFontHeight(doc->m_signalValueFont));
    // ScrollRows does not look after the cursor as ScrollTime does, so it is taken off here,
    // before the pixels move.
    ShowCursor(false);
    const int traces = CountShownTraces();
    const int page = std::max(1, traces * 4 / 5);
    switch (code) {
        case kLineUp:
            ScrollRows(-1);
            break;
        case kLineDown:
            ScrollRows(1);
            break;
        case kPageUp:
            ScrollRows(-page);
            break;
        case kPageDown:
            ScrollRows(page);
            break;
        case kThumb: {
            // The product is truncated: thumb 5000 with 12 traces and 5 visible gives 1 + 5000 * 7
            // / 10000 = 4. The next line turns that row into the step ScrollRows expects.
            const int target = 1 + thumb * std::max(0, traces - VisibleRowCount()) / 10000;
            ScrollRows(target - m_firstTraceRow);
            break;
        }
        default:
            return;
    }
    if (doc->m_showCrosshair != 0) ShowCursor(true);
}

// Only notes the progress; nothing is scrolled or invalidated until ShowAdvance. Calls in between
// merge: the earliest drawn time and the latest new time are kept, so the strip repainted later
// covers them all.
void CDigitalGraphView::AdvanceTo(double time, double lastDrawn) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr || m_window == nullptr) return;
    // Raised at once, because ScrollTime limits the start by this end and would otherwise stop
    // short of the new time.
    doc->m_traceDataEnd = std::max(doc->m_traceDataEnd, time);
    // A clock's every edge brings the diagram here; what reaches the screen
    // is the last of them, so the picture moves once, when it is shown.
    m_advanceFrom = m_advancePending ? std::min(m_advanceFrom, lastDrawn) : lastDrawn;
    m_advanceTime = time;
    m_advancePending = true;
}

void CDigitalGraphView::ShowAdvance() {
    if (!m_advancePending) return;
    // Cleared before the checks below, so an advance that finds no document or window is dropped,
    // not kept for later.
    m_advancePending = false;
    CGraphDoc* doc = Doc();
    if (doc == nullptr || m_window == nullptr) return;
    EnsureInterval();
    const double time = m_advanceTime;
    const double span = SpanTicks();
    const CRect client = ClientRect();
    const int bottom = GetTraceAreaBottom();
    // Puts the new time at the right edge. With time 5000, span 1000 and start 3500 the step is
    // 500 and the start becomes 4000. Until the run outgrows one window, the start is left alone.
    if (time > span) ScrollTime(time - span - doc->m_traceStartTime);
    // A longer run can need wider labels, spaced further apart.
    if (LabelSpacingChanged()) {
        RedrawAll();
        return;
    }
    // The newly recorded strip, from a little before the last drawn time
    // so a bus crossing there is drawn whole.
    const int x = std::max(m_nameColumnWidth, TimeToPixel(m_advanceFrom) - 3);
    if (x < client.right) m_window->InvalidateRect(CRect(x, 0, client.right, bottom), true);
}

// The last time the axis has to label: the window's right edge, cut back to the end of the data.
// An end of -1 sets no limit.
double CDigitalGraphView::AxisRight(double start) const {
    CGraphDoc* doc = Doc();
    double right = start + SpanTicks();
    if (doc != nullptr && doc->m_traceDataEnd != -1) right = std::min(right, doc->m_traceDataEnd);
    return right;
}

bool CDigitalGraphView::LabelSpacingChanged() const {
    CGraphDoc* doc = Doc();
    // DrawTimeAxis stores both values when it paints the screen. Without them there are no painted
    // labels to compare with, so nothing counts as changed.
    if (doc == nullptr || m_labelEvery == 0 || m_axisDigitWidth <= 0) return false;
    // The spacing depends on the latest label's width as well as the scale, so scrolling from 990
    // to 1000 ns, one digit more, can change it.
    return LabelEvery(AxisRight(doc->m_traceStartTime)) != m_labelEvery;
}

// ---- horizontal scale ----------------------------------------------------------------------

void CDigitalGraphView::SetIntervalTicks(int64_t ticks, bool scientific) {
    CGraphDoc* doc = Doc();
    // A tick is 1e-10 s, so 1000 ticks are stored as 1e-7 s, or 100 ns. The document must exist;
    // the caller checks that.
    const double seconds = static_cast<double>(ticks) * 1e-10;
    if (scientific)
        doc->m_traceInterval.SetRealScientific(seconds);
    else
        doc->m_traceInterval.SetReal(seconds);
    EnsureInterval();
}

// Keeps a change of scale from showing time past the old end. With an old end of 10000, a start of
// 8000 and a new span of 4000, the window would reach 12000, so the start moves to 6000, or to 0
// if that were negative. Call it after the new interval is set, as the span comes from the new
// scale, and only with a document.
void CDigitalGraphView::KeepRightEdge(int64_t previousEnd) {
    CGraphDoc* doc = Doc();
    const double span = TraceAreaWidth() / PixelsPerTick();
    if (doc->m_traceStartTime + span > static_cast<double>(previousEnd))
        doc->m_traceStartTime = std::max(0.0, static_cast<double>(previousEnd) - span);
}

void CDigitalGraphView::OnStretchHorizontally() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const int64_t end = doc->m_traceEndTime;
    // Ten ticks make a nanosecond, and the integer division drops a part of one. The halving below
    // is done in floating point, so 25 ns becomes 12.5 ns.
    const int64_t ns = IntervalTicks() / 10;
    doc->m_traceInterval.SetReal(static_cast<double>(ns) / 2.0 * 1e-9);
    EnsureInterval();
    KeepRightEdge(end);
    RedrawAll();
}

void CDigitalGraphView::OnSqueezeHorizontally() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const int64_t end = doc->m_traceEndTime;
    // The same steps as for stretching, with the interval doubled: 1000 ticks are 100 ns and
    // become 200 ns.
    const int64_t ns = IntervalTicks() / 10;
    doc->m_traceInterval.SetReal(static_cast<double>(ns) * 2.0 * 1e-9);
    EnsureInterval();
    KeepRightEdge(end);
    RedrawAll();
}

void CDigitalGraphView::OnSetTraceInterval() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    TraceIntervalDlgData data;
    data.intervalNs = static_cast<double>(IntervalTicks() / 10);
    if (RunDialog(data) != DialogResult::Ok) return;
    // The old end is read before the interval changes, for KeepRightEdge to hold on to. A
    // cancelled dialog has already returned with nothing changed.
    const int64_t end = doc->m_traceEndTime;
    doc->m_traceInterval.SetReal(data.intervalNs * 1e-9);
    EnsureInterval();
    KeepRightEdge(end);
    RedrawAll();
}

void CDigitalGraphView::OnScaleToFit() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    doc->m_traceStartTime = 0;
    // Both ends finish at the later of the last recorded time and the present end, so fitting
    // never shortens the diagram. The clamp keeps the conversion to a 64-bit integer in range.
    doc->m_traceDataEnd = GetLastTime();
    if (static_cast<double>(doc->m_traceEndTime) > doc->m_traceDataEnd)
        doc->m_traceDataEnd = static_cast<double>(doc->m_traceEndTime);
    else
        doc->m_traceEndTime = static_cast<int64_t>(std::clamp(doc->m_traceDataEnd, 0.0, 9e18));
    // A new graph has no pixels per interval yet and is drawn a pixel a
    // tick whatever its interval, so fitting would change nothing: it takes
    // a label every 50 pixels.
    if (doc->m_pixelsPerInterval <= 0) doc->m_pixelsPerInterval = kFitPixelsPerInterval;
    const int width = TraceAreaWidth();
    // The interval that makes the whole run fill the width at the present pixels per interval: 50
    // pixels, an end of 20000 and a width of 800 give 50 * 20000 / 800 = 1250 ticks. A window
    // without width gives 0 and takes the short way out below.
    const double ticks = width > 0 ? static_cast<double>(doc->m_pixelsPerInterval) *
                                         static_cast<double>(doc->m_traceEndTime) / width
                                   : 0.0;
    const auto interval = static_cast<int64_t>(std::clamp(ticks, 0.0, 9e17));
    if (interval <= 0) {
        SetIntervalTicks(interval, true);
        RedrawAll();
        return;
    }
    // The fitted scale, at an interval of a round number of ns wide enough
    // for the widest label: the labels read round times and never touch.
    const double px =
        static_cast<double>(width) / std::max(1.0, static_cast<double>(doc->m_traceEndTime));
    // The digit width measured at the last screen paint; before one, two thirds of the font height
    // stands in for it.
    const int digitWidth =
        m_axisDigitWidth > 0 ? m_axisDigitWidth
                             : std::max(1, DigitalFontHeight(doc->m_textFonts[kAxisFont]) * 2 / 3);
    const double label = static_cast<double>(doc->m_traceEndTime + interval) / 10.0;
    const double widest = LabelTextWidth(label, digitWidth) + kLabelGap;
    // Goes up to the next 1, 2 or 5 times a power of ten, so 1250 becomes 2000. The loop asks for
    // round + 1 to reach the following step, 5000, and ends at kLongestInterval even if the labels
    // still do not fit.
    int64_t round = RoundNanoseconds(interval);
    while (px * static_cast<double>(round) < widest && round < kLongestInterval)
        round = RoundNanoseconds(round + 1);
    // An interval that was round already keeps its pixels.
    if (round != interval)
        doc->m_pixelsPerInterval =
            static_cast<int32_t>(std::clamp(std::floor(px * static_cast<double>(round)), 1.0, 1e9));
    SetIntervalTicks(round, true);
    RedrawAll();
}

// ---- mouse ---------------------------------------------------------------------------------

void CDigitalGraphView::OnLButtonDown(CPoint point) { OnMouseMove(true, point); }

void CDigitalGraphView::OnMouseMove(bool leftDown, CPoint point) {
    CGraphDoc* doc = Doc();
    // m_inMouse turns away a call that arrives while an earlier one is still at work, which could
    // otherwise invert the cursor in the middle of a move. Each return after it is set must clear
    // it.
    if (doc == nullptr || !leftDown || m_inMouse) return;
    if (!Inside(GetPlotAreaRect(0), point)) return;
    m_inMouse = true;
    const int traces = doc->m_digitalTraces.GetSize();
    if (doc->m_activePlot >= traces) doc->m_activePlot = traces - 1;
    // Erased before m_cursorX[0] changes, as the line can only be inverted away at the column
    // where it was drawn.
    ShowCursor(false);
    if (m_dragState == kPointDrag) {
        TrackToolMouse(point);
    } else if (doc->m_showCrosshair != 0) {
        m_cursorX[0] = PixelToTime(point.x);
        ShowCursor(true);
    }
    // Writes the time readout straight to the window, so following the mouse needs no repaint of
    // the traces.
    if (m_window != nullptr)
        m_window->DrawNow([this](DrawContext& dc) { UpdateLegendValues(dc, kOutputScreen); });
    m_inMouse = false;
}

void CDigitalGraphView::OnLButtonUp(CPoint point) {
    // A trace dragged from the workspace tree joins the diagram where the
    // button is let go.
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (app != nullptr && app->m_bTreeDragging) {
        // The cast from an untyped pointer is right only if the drag stored a TSignal. The
        // dynamic_cast then lets through digital traces alone; other signals, or null, add
        // nothing.
        auto* dragged = static_cast<TSignal*>(const_cast<void*>(app->m_pDragTrace));
        CGraphDoc* doc = Doc();
        if (auto* trace = dynamic_cast<TDigitalSignal*>(dragged); trace && doc) {
            if (TDigitalSignal* added = doc->AddDigitalSignal(trace)) {
                added->SetShown(1);
                added->shown = 1;
                RedrawAll();
            }
        }
        // The drag ends here whether or not a trace was added, so the next release does not drop
        // it again.
        app->m_bTreeDragging = false;
        app->m_pDragSignal = nullptr;
        app->m_pDragTrace = nullptr;
    }
    if (m_dragState == kPointDrag) {
        EndDrag(point);
        RedrawAll();
    }
    m_dragState = 0;
}

void CDigitalGraphView::EditDigitalTraces() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    // The traces are edited where the graph shares them, in its results,
    // so the run's own list (its text table, its saved settings) follows;
    // a diagram without results edits its own list.
    if (CDigitalSimResDoc* results = ResultsDoc())
        results->OnEditTraces();
    else if (doc->OnCommand(ID_EDIT_DIGITAL_TRACES))
        return;
    RedrawAll();
}

void CDigitalGraphView::OnLButtonDblClk(CPoint point) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    CCktDoc* circuit = GetCircuitDoc();
    // The run mode is held at 0 while a dialog may be open and put back at the end. A return added
    // in between would leave the run stopped.
    const int runMode = circuit != nullptr ? circuit->digitalRunMode : 0;
    if (circuit != nullptr) circuit->digitalRunMode = 0;
    // ClickTextFields comes first, and a click it takes goes no further. Otherwise the name column
    // opens the trace list and the rest of the window the trace settings.
    if (!ClickTextFields(point) && m_tool != kMagnifierTool && Inside(ClientRect(), point)) {
        if (point.x < m_nameColumnWidth)
            EditDigitalTraces();
        else
            doc->EditDigitalTraceSettings();
    }
    if (circuit != nullptr) circuit->digitalRunMode = runMode;
}

// ---- printing ------------------------------------------------------------------------------

void CDigitalGraphView::OnFilePrint(bool preview) {
    m_printToFit = 0;
    if (preview)
        if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->GetPrinterInfo(false);
    if (GraphDefaultSettings().m_bPrinterDetection == 0) {
        ShowMessage(kPrinterDetectionOff, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (g_printRunner == nullptr) return;
    // A failure ends in a message instead of leaving this method, so the bars are still handed
    // back after a failed preview.
    try {
        g_printRunner(*this, preview);
    } catch (const std::exception&) {
        ShowMessage("Problem with print preview", MsgButtons::Ok, MsgIcon::Warning);
    }
    // The preview over, the diagram owns the bars again.
    if (preview && m_window != nullptr)
        if (FrameBars* bars = m_window->GetFrameBars())
            bars->OnEndPrintPreview(m_window->BarOwnerKey(), ViewKind::DigitalTiming);
}

// ---- the run and the stimulus files ---------------------------------------------------------

void CDigitalGraphView::GoDigital(int runMode) {
    CCktDoc* circuit = GetCircuitDoc();
    if (circuit == nullptr) return;
    // Mode 1 runs with the 1 ms timer, any other with the 1000 ms one. The mode is set before the
    // first step, which is taken here without waiting for the timer.
    circuit->digitalRunMode = runMode;
    circuit->RestartStepTimer(runMode == 1 ? kGoPeriodMs : kGoSlowlyPeriodMs);
    circuit->StepDigitalSim();
    if (FrameBars* bars = m_window != nullptr ? m_window->GetFrameBars() : nullptr)
        bars->UpdateSimStatus();
}

CDigitalSimResDoc* CDigitalGraphView::StimulusResults() {
    CCktDoc* circuit = GetCircuitDoc();
    if (circuit == nullptr) return nullptr;
    // The digital results are preferred and the mixed ones stand in for them. Callers must allow
    // for null, when there is no circuit or neither exists.
    CDigitalSimResDoc* results = circuit->GetDigitalResults();
    if (results == nullptr) results = circuit->GetMixedResults();
    // The commands act on this circuit.
    if (results != nullptr) results->SetCircuitDoc(circuit);
    return results;
}

void CDigitalGraphView::AddTimingCommands() {
    const auto pure = [this](CCmdUI& ui) { ui.Enable(IsPureDigitalCircuit()); };
    AddCommand(ID_STRETCH_HORIZONTALLY, [this](int) { OnStretchHorizontally(); });
    AddCommand(ID_SQUEEZE_HORIZONTALLY, [this](int) { OnSqueezeHorizontally(); });
    AddCommand(ID_SET_TRACE_INTERVAL, [this](int) { OnSetTraceInterval(); });
    AddCommand(ID_SCALE_ALL_TO_FIT_SIZE, [this](int) { OnScaleToFit(); });
    AddCommand(ID_EDIT_GRAPH_SETTINGS, [this](int) {
        if (CGraphDoc* doc = Doc()) doc->EditDigitalTraceSettings();
        RedrawAll();
    });
    AddCommand(ID_EDIT_PLOTS, [this](int) { EditDigitalTraces(); });
    AddCommand(ID_EDIT_COPY, [this](int) { OnCopyPicture(); });
    AddCommand(ID_FILE_PRINT, [this](int) { OnFilePrint(false); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this](int) { OnFilePrint(true); });
    AddCommand(
        ID_SHOW_HIDE_PLOT_CROSSHAIR,
        [this](int) {
            if (CGraphDoc* doc = Doc()) doc->m_showCrosshair = doc->m_showCrosshair != 0 ? 0 : 1;
        },
        [this](CCmdUI& ui) { ui.SetCheck(Doc() != nullptr && Doc()->m_showCrosshair != 0); });
    AddCommand(
        ID_RESET_SIMULATION,
        [this](int) {
            if (CCktDoc* circuit = GetCircuitDoc()) circuit->ResetDigitalSim(0);
        },
        pure);
    AddCommand(
        ID_GO_FAST, [this](int) { GoDigital(1); }, pure);
    AddCommand(
        ID_GO_SLOWLY, [this](int) { GoDigital(2); }, pure);
    AddCommand(
        ID_STEP,
        [this](int) {
            if (CCktDoc* circuit = GetCircuitDoc()) circuit->StepDigitalSim();
        },
        pure);
    AddCommand(
        ID_STOP_40196,
        [this](int) {
            if (CCktDoc* circuit = GetCircuitDoc()) circuit->StopDigitalRun();
            if (FrameBars* bars = m_window != nullptr ? m_window->GetFrameBars() : nullptr)
                bars->UpdateSimStatus();
        },
        pure);
    // The target is looked up when a command is used, not when it is registered, so results
    // created or replaced later are still found.
    const auto results = [this]() -> CCmdTarget* { return StimulusResults(); };
    AddForward(ID_DO_COMMAND_FILE, results, pure);
    AddForward(ID_PROCESS_TEST_VECTOR_FILE, results);
    AddForward(
        ID_CREATE_COMMAND_FILE,
        [this]() -> CCmdTarget* { return IsPureDigitalCircuit() ? StimulusResults() : nullptr; },
        pure);
    AddForward(ID_CREATE_TEST_VECTOR_FILE, results);
    AddCommand(
        ID_RUN,
        [this](int) {
            CCktDoc* circuit = GetCircuitDoc();
            // Without a circuit the diagram belongs to a netlist, and the run goes to the
            // application's current netlist document, if it has one.
            if (circuit == nullptr) {
                Z9FrontEndApp* app = Z9FrontEndApp::Get();
                if (GetNetlistDoc() != nullptr && app != nullptr &&
                    app->m_pCurrentNetlistDoc != nullptr)
                    app->m_pCurrentNetlistDoc->RunSimulations();
                return;
            }
            // Mode 0 is stepped by the view's own timer run, and mode 1 is handed to the circuit's
            // simulation. Other modes do nothing, and the enabling code below greys the command
            // for them.
            const int mode = circuit->GetCircuitMode();
            if (mode == 0)
                GoDigital(1);
            else if (mode == 1)
                circuit->RunSimulation();
        },
        [this](CCmdUI& ui) {
            CCktDoc* circuit = GetCircuitDoc();
            if (circuit != nullptr) {
                const int mode = circuit->GetCircuitMode();
                ui.Enable(mode == 0 || mode == 1);
                return;
            }
            CGraphDoc* doc = Doc();
            ui.Enable(GetNetlistDoc() != nullptr && doc != nullptr && doc->ProjectMode() == 1);
        });
    AddCommand(
        ID_STOP_40247,
        [this](int) {
            CCktDoc* circuit = GetCircuitDoc();
            // A digital run is stopped in the circuit; everything else is stopped through the
            // session view, if there is one. The enabling code below makes the same split.
            if (circuit != nullptr && circuit->GetCircuitMode() == 0) {
                circuit->StopDigitalRun();
                return;
            }
            Z9FrontEndApp* app = Z9FrontEndApp::Get();
            if (app != nullptr && app->m_pSessionView != nullptr) app->m_pSessionView->Stop();
        },
        [this](CCmdUI& ui) {
            CCktDoc* circuit = GetCircuitDoc();
            if (circuit != nullptr && circuit->GetCircuitMode() == 0) {
                ui.Enable(circuit->digitalRunMode != 0);
                return;
            }
            Z9FrontEndApp* app = Z9FrontEndApp::Get();
            const bool session = app != nullptr && app->m_pSessionView != nullptr;
            const int state = session ? app->m_pSessionView->SessionState() : 0;
            // Covers a circuit in mode 1, or a netlist with no circuit; both also need a session
            // view before the command is enabled.
            const bool mixed = (circuit != nullptr && circuit->GetCircuitMode() == 1) ||
                               (circuit == nullptr && GetNetlistDoc() != nullptr);
            ui.Enable(mixed && session && state != 2 && state != 3);
        });
}
