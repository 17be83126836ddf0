// How the rectangular graph follows its document and a run that streams
// results in: updates, the refresh after new data, the drawing of only the
// new points, the window titles, the double click and the small commands.
#include <algorithm>
#include <cmath>

#include "document/CktDoc.h"
#include "engine/IPCSrvDoc.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/GraphViewHooks.h"
#include "graphview/PixelMap.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Decides, when results are added, whether new line segments can join the picture already shown or
// the ranges must change and the view be repainted. RefreshAfterNewData chooses from the run
// state, the user's zoom and the automatic limits, then hands over to the routine for one shared
// axis, separate axes or bands. They share state: lastDrawnIndex tells where a plot's drawing
// resumes, and m_shownArea with m_shownPlotCount tells which layout the window shows.
// NoteShownLayout must record that layout at a paint, or DrawNewPointsNow goes on repainting
// everything. The remaining code builds titles and routes double clicks and commands.
bool IsMissingGraphViewUpdate(double v) { return v == -999.0 || v == -99999.0 || std::isnan(v); }

}  // namespace

// ---- framework updates -----------------------------------------------------------------

void CGraphView::OnUpdate(CView*, long hint) { OnUpdateFor(hint, -1, -1); }

// An analysisKind or runNumber of -1 matches any result, which is how OnUpdate calls it. When both
// are given, an update for another analysis or run is dropped. Without a result the filters are
// not applied. Hint 0 repaints with the ranges as they are, hint 1 refits them, and other hints do
// nothing.
void CGraphView::OnUpdateFor(long hint, int analysisKind, int runNumber) {
    CGraphDoc* doc = GetGraphDoc();
    CSimulationResult* result = doc != nullptr ? doc->GetSimulationResult() : nullptr;
    if (result != nullptr) {
        if (analysisKind >= 0 && analysisKind != result->GetKind()) return;
        if (runNumber >= 0 && runNumber != result->GetRunNumber()) return;
    }
    if (hint == 0) {
        if (m_window != nullptr) m_window->Invalidate(true);
    } else if (hint == 1) {
        ScaleAllToFit();
    }
}

void CGraphView::OnActivateView(bool) {
    // The main frame tells the bars which graph view is current when the
    // view's window gains or loses activation.
}

// ---- refresh while results arrive -----------------------------------------------------

void CGraphView::RepaintNow() {
    if (m_window == nullptr) return;
    // Invalidate only marks the window as stale. UpdateWindow makes the paint happen before this
    // returns, so the picture is current when the next points are drawn into it.
    m_window->Invalidate(true);
    m_window->UpdateWindow();
}

void CGraphView::DrawNewPointsNow() {
    if (m_window == nullptr) return;
    // Points drawn into a layout the window does not show would land off
    // their axes: the view is laid out and painted anew once, and the
    // points after that go on from the new picture.
    if (LayoutChangedSincePaint()) {
        RepaintNow();
        return;
    }
    m_window->DrawNow([this](DrawContext& dc) { DrawNewPoints(dc, kOutputScreen); });
}

int CGraphView::CountPlotsToLayOut() const {
    const CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return 0;
    int n = 0;
    for (const TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsShown() && !s->IsIndex()) ++n;
    return n;
}

// Records the layout that LayoutChangedSincePaint compares against and that DrawNewPoints draws
// into. A negative m_shownPlotCount means no layout has been recorded yet, which counts as
// changed.
void CGraphView::NoteShownLayout() {
    m_shownArea = GetPlotAreaRect(kOutputScreen);
    m_shownPlotCount = CountPlotsToLayOut();
}

bool CGraphView::LayoutChangedSincePaint() {
    // The document's plots-changed mark cannot tell: the session sets it at
    // every delivery. The plots and the plot area themselves can.
    return m_shownPlotCount < 0 || CountPlotsToLayOut() != m_shownPlotCount ||
           GetPlotAreaRect(kOutputScreen) != m_shownArea;
}

bool CGraphView::ResultsArriving() const {
    const CGraphDoc* doc = GetGraphDoc();
    const CSimulationResult* result = doc != nullptr ? doc->GetSimulationResult() : nullptr;
    // A receiving result whose m_session2 is not 0 does not count as arriving, so it is refreshed
    // like a finished one.
    return result != nullptr && result->IsReceiving() && result->m_session2 == 0;
}

void CGraphView::RefreshAfterNewData() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // Asked of the result, not left from the last paint: a refresh may come
    // before the view has painted since the run began.
    const bool arriving = ResultsArriving();
    const bool automatic = doc->m_autoAxisLimits != 0;
    if (arriving && m_scaledForRun != 0 && m_userZoomed) {
        // The user's zoom holds while the run goes on: what arrives inside
        // it is drawn, nothing is refitted.
        DrawNewPointsNow();
        return;
    }
    // Outside a run with automatic limits there is no picture to extend, so a plain refit is
    // enough.
    if (!arriving && automatic) {
        ScaleAllToFit();
        return;
    }
    // The first data of a run, or a refresh outside a run with automatic limits off, starts
    // afresh. Setting lastDrawnIndex to -1 makes the next drawing of each plot begin at its first
    // segment, and m_scaledForRun keeps later deliveries from coming through here again while the
    // run goes on.
    if ((!arriving && !automatic) || m_scaledForRun == 0) {
        RecomputeRanges();
        ScaleAllToFit();
        for (TSignal* s : doc->GetSignals())
            if (s != nullptr) PlotState(s).lastDrawnIndex = -1;
        m_scaledForRun = 1;
        return;
    }
    // From here on a run is arriving, it has been scaled once and the user has not zoomed. The
    // shown limits are saved before ComputeDataExtremes, because the overlap and band routines
    // need them to put back a direction that did not grow.
    const double oldTop = m_yTop, oldBottom = m_yBottom, oldLeft = m_xLeft, oldRight = m_xRight;
    const double oldAbs = m_largestAbsValue;
    ComputeDataExtremes();
    const bool xOverflow = m_xDataMin < oldLeft || m_xDataMax > oldRight;
    if (doc->m_overlapPlots != 0 && doc->m_separateYAxes == 0)
        RefreshOverlap(xOverflow, oldTop, oldBottom, oldLeft, oldRight, oldAbs);
    else if (doc->m_overlapPlots != 0)
        RefreshSeparateAxes(xOverflow);
    else
        RefreshBands(xOverflow, oldLeft, oldRight);
}

void CGraphView::RefreshOverlap(bool xOverflow, double oldTop, double oldBottom, double oldLeft,
                                double oldRight, double oldAbs) {
    CGraphDoc* doc = GetGraphDoc();
    const bool automatic = doc->m_autoAxisLimits != 0;
    const bool yOverflow = m_yDataMax > m_yTop || m_yDataMin < m_yBottom;
    // Only the direction that overflowed is recomputed. With an X axis of 0 to 10 and data now
    // reaching 12, while Y still fits, X alone is recomputed. When only Y grew, the X extremes are
    // put back to the shown limits, so the X axis stays still.
    if (!xOverflow && yOverflow && automatic) {
        RecomputeYRanges();
        m_xDataMin = oldLeft;
        m_xDataMax = oldRight;
    } else if (xOverflow && (!yOverflow || !automatic)) {
        RecomputeXRanges();
    } else if ((xOverflow || yOverflow || m_largestAbsValue > oldAbs) && automatic) {
        RecomputeRanges();
    } else {
        // Reached when everything fits, and also when only Y overflowed with automatic limits off.
        // The extremes go back to the shown limits, so the axes do not move and only the new
        // segments are drawn, clipped to the plot area.
        m_largestAbsValue = oldAbs;
        m_yDataMax = oldTop;
        m_yDataMin = oldBottom;
        m_xDataMin = oldLeft;
        m_xDataMax = oldRight;
        DrawNewPointsNow();
        return;
    }
    RepaintNow();
}

void CGraphView::RefreshSeparateAxes(bool xOverflow) {
    CGraphDoc* doc = GetGraphDoc();
    bool changed = false;
    // An X overflow recomputes X alone, and the Y axes are not looked at in that call. They are
    // checked on a refresh where X fits, and one plot outgrowing its own axis is enough for a full
    // repaint.
    if (xOverflow) {
        RecomputeXRanges();
        changed = true;
    } else {
        TSignal* index = GetIndexSignal();
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || s == index || s->IsIndex()) continue;
            if (s->GetMax() > s->GetAxisUpper() || s->GetMin() < s->GetAxisLower()) {
                s->ComputeAxisRange(doc->m_logY != 0);
                changed = true;
            }
        }
    }
    if (changed)
        RepaintNow();
    else
        DrawNewPointsNow();
}

void CGraphView::RefreshBands(bool xOverflow, double oldLeft, double oldRight) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    // Each pass draws the plots that fit and stops at the first one that overflows, whose change
    // leads to a repaint. The second pass then looks at the plots again with X taken as fitting,
    // so no more than two range changes happen in one call.
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = false;
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || s == index || s->IsIndex() || !s->IsShown()) continue;
            const bool yOverflow =
                s->GetMax() > s->GetAxisUpper() || s->GetMin() < s->GetAxisLower();
            if (!xOverflow && !yOverflow) {
                // m_onlyPlot limits DrawNewPoints to this band. It must be cleared straight
                // afterwards, or later drawing would skip the other plots.
                m_onlyPlot = s;
                DrawNewPointsNow();
                m_onlyPlot = nullptr;
                continue;
            }
            if (!xOverflow) {
                s->ComputeAxisRange(doc->m_logY != 0);
                m_xDataMin = oldLeft;
                m_xDataMax = oldRight;
            } else if (!yOverflow) {
                RecomputeXRanges();
            } else {
                RecomputeRanges();
            }
            changed = true;
            break;
        }
        if (changed) RepaintNow();
        // A plot that still overflows after the first pass's change has
        // already been repainted; the second pass only catches the rest.
        if (!changed) break;
        xOverflow = false;
    }
}

void CGraphView::DrawNewPoints(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    // At least one display point and an index signal are needed, since the X position of each
    // point is read from the index signal.
    if (doc == nullptr || GetDisplayPointCount() < 1) return;
    TSignal* index = doc->GetIndexSignal();
    if (index == nullptr) return;
    // The saved state is restored at the end, which removes the clip region set below. The early
    // returns come before this line, so save and restore stay paired.
    const int saved = dc.SaveDC();
    // On the screen the points join the picture the window shows.
    const CRect area =
        mode == kOutputScreen && m_shownPlotCount >= 0 ? m_shownArea : GetPlotAreaRect(mode);
    if (mode == kOutputScreen)
        dc.IntersectClipRect(CRect(area.left, area.top, area.right, area.bottom + 1));
    if (doc->m_sharedYScale != 0) ApplyCommonYRange();
    const int width = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0).Width();
    const int spacing = std::max(1, width / 2);
    // A compression of 0 or less becomes 1, because the point loop advances by step and would
    // otherwise never end.
    const int32_t step = std::max(1, doc->m_xCompress);
    const XPixelMap xMap = MakeXMap(mode, &area);
    int drawn = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
        if (m_onlyPlot != nullptr && s != m_onlyPlot) continue;
        // A plot coloured like the background would be invisible, so it takes the border colour
        // instead.
        const COLORREF color =
            s->GetColor() == doc->m_backColor ? doc->m_borderColor : s->GetColor();
        static constexpr PenStyle kPrinterStyles[5] = {PenStyle::Solid, PenStyle::Dash,
                                                       PenStyle::Dot, PenStyle::DashDot,
                                                       PenStyle::DashDotDot};
        // On the printer the plots are told apart by line style as well. The count includes only
        // plots drawn in this call, and the sixth starts again with a solid line.
        const PenStyle style = mode == kOutputPrinter ? kPrinterStyles[drawn % 5] : PenStyle::Solid;
        const Pen oldPen =
            dc.SelectPen({style, doc->IsActivePlot(s) ? doc->m_activePlotWidth : 0, color});
        ++drawn;
        const int code = s->GetIndex();
        const bool overlap = doc->m_overlapPlots != 0;
        const CRect band = PlotState(s).bandRect;
        // Overlapped plots on one shared scale pass -1 instead of their own index. In the other
        // overlapped cases the plot's index selects the map, and a band is mapped into its own
        // bandRect.
        const int yIndex =
            overlap && doc->m_separateYAxes == 0 && doc->m_sharedYScale != 0 ? -1 : code;
        const YPixelMap yMap =
            overlap ? MakeYMap(yIndex, mode, true, &area) : MakeYMap(code, mode, true, &band);
        // Staggers the first mark so that marks of neighbouring plots do not pile up. With a width
        // of 800, index 7 starts 2 * 80 = 160 pixels from the left edge. The second modulo keeps a
        // negative index in 0 to 4, so -1 gives 4 and starts at 320.
        int markPos = area.left + ((code % 5 + 5) % 5) * (width / 10);
        PlotViewState& state = PlotState(s);
        // The shorter of the plot and the index signal sets the end, so no point is read that
        // lacks its X or Y value.
        const int32_t last = std::min(s->GetCount(), index->GetCount()) - 1;
        // Each segment ends at i and starts one step earlier, which joins it to the last point
        // drawn. With step 1, lastDrawnIndex 9 and last 12, it draws 9-10, 10-11 and 11-12. The
        // lower bound of 1 gives a fresh plot, at -1, its first segment 0-1.
        for (int32_t i = std::max(state.lastDrawnIndex + 1, 1); i <= last; i += step) {
            const int32_t j = std::max(0, i - step);
            const double a = s->GetReal(j), b = s->GetReal(i);
            // A missing value leaves a gap: with step 1, both segments that touch it are left out.
            if (IsMissingGraphViewUpdate(a) || IsMissingGraphViewUpdate(b)) continue;
            const pixelmap::Segment far{xMap.Position(index->GetValue(j)), yMap.Position(a),
                                        xMap.Position(index->GetValue(i)), yMap.Position(b)};
            pixelmap::PixelSegment ends{pixelmap::ClampColumn(far.x0), pixelmap::ClampRow(far.y0),
                                        pixelmap::ClampColumn(far.x1), pixelmap::ClampRow(far.y1)};
            // KeepSlope gets the unclamped segment beside the clamped ends, and the ends are read
            // only after it has run. When it answers false the segment is skipped.
            if (!pixelmap::KeepSlope(far, ends)) continue;
            const int xa = ends.x0, ya = ends.y0, xb = ends.x1, yb = ends.y1;
            if (mode == kOutputPrinter) {
                // Off the screen no clip region keeps the lines in the plot
                // area.
                if ((xa < area.left && xb < area.left) || (xa > area.right && xb > area.right))
                    continue;
            }
            if (xa != xb || ya != yb) {
                dc.MoveTo({xa, ya});
                dc.LineTo({xb, yb});
            }
            // Marks are drawn only off the screen. One is set at the first point at or past
            // markPos that lies in the plot area, and the next is due half the width further on.
            if (mode != kOutputScreen && markPos <= xb && area.PtInRect({xb, yb})) {
                DrawPlotMark(dc, yb, xb, mode, RasterOp::CopyPen, s);
                markPos += spacing;
            }
        }
        // Skipped segments count as drawn too, so the next call does not try them again. An empty
        // plot keeps its old value.
        if (last >= 0) state.lastDrawnIndex = last;
        dc.SelectPen(oldPen);
    }
    dc.RestoreDC(saved);
}

// ---- titles ----------------------------------------------------------------------------

namespace {

// Cuts at the first dot, so "amp.v2.ckt" gives "amp". Without a dot, find returns npos and substr
// keeps the whole title.
std::string BaseTitle(const std::string& title) { return title.substr(0, title.find('.')); }

}  // namespace

std::string CGraphView::ResultTitleBase() const {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->GetSimulationResult() == nullptr) return {};
    // The circuit wins over the netlist when both are there. An empty string means there is no
    // result or no source document.
    if (CCktDoc* circuit = GetCircuitDoc()) return BaseTitle(circuit->GetTitle());
    if (CDocument* netlist = GetNetlistDoc()) return BaseTitle(netlist->GetTitle());
    return {};
}

bool CGraphView::TitleFrameByResult(const std::string& suffix) {
    CGraphDoc* doc = GetGraphDoc();
    CSimulationResult* result = doc != nullptr ? doc->GetSimulationResult() : nullptr;
    const bool source = GetCircuitDoc() != nullptr || GetNetlistDoc() != nullptr;
    // Returning false leaves all titles untouched, which lets UpdateFrameTitle fall back to the
    // graph's stored title or the document's own.
    if (!source || result == nullptr) return false;
    const std::string title = BuildResultTitle(ResultTitleBase(), result->GetRunNumber(),
                                               static_cast<int16_t>(result->GetKind())) +
                              suffix;
    doc->SetTitle(title);
    SetGraphTitle(title);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(title);
    return true;
}

void CGraphView::UpdateFrameTitle() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || TitleFrameByResult("-Graph")) return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowTitle(!doc->m_graphTitle.empty() ? doc->m_graphTitle : doc->GetTitle());
}

void CGraphView::UpdateTitle() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (doc->m_graphKind != kGraphMeta) {
        UpdateFrameTitle();
        return;
    }
    CSimulationResult* result = doc->GetSimulationResult();
    CFrameWnd* frame = GetParentFrame();
    if (result == nullptr) {
        if (frame != nullptr) frame->SetWindowTitle(doc->m_graphTitle);
        return;
    }
    const std::string title = BuildResultTitle(ResultTitleBase(), result->GetRunNumber(),
                                               static_cast<int16_t>(result->GetKind())) +
                              " Meta";
    // For this graph kind the document and the graph get the title ending in " Meta", and only the
    // frame adds "-Graph". Other kinds go through TitleFrameByResult, where the suffix is part of
    // all three titles.
    doc->SetTitle(title);
    SetGraphTitle(title);
    if (frame != nullptr) frame->SetWindowTitle(title + "-Graph");
}

// ---- double click --------------------------------------------------------------------------

CRect CGraphView::LegendBlock() {
    const CRect area = GetPlotAreaRect(0);
    const CRect client = GetOutputClientRect(1.0, 0);
    // The block spans the whole client width below the plot area, not just the width of the plots.
    return {client.left, area.bottom + 1, client.right, client.bottom};
}

void CGraphView::OnDoubleClick(CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // A label under the point is edited, not the graph.
    if (ClickTextFields(point)) return;
    const CRect legend = LegendBlock();
    const CRect client = GetOutputClientRect(1.0, 0);
    if (m_showLegend != 0 && legend.PtInRect(point)) {
        // Lists signal positions in the order of the legend cells: the index signal first, then
        // the shown plots. With grouped families only signals without an index suffix have a cell.
        // This order must agree with the drawn legend, or a double click edits the wrong plot.
        std::vector<int> cells;
        const int indexPos = doc->FindIndexSignalPos();
        if (indexPos >= 0) cells.push_back(indexPos);
        for (int i = 0; i < doc->GetSignalCount(); ++i) {
            TSignal* s = doc->GetSignalAt(i);
            if (s == nullptr || !s->IsShown() || s->IsIndex()) continue;
            if (doc->m_groupFamilies != 0 && !s->HasNoIndexSuffix()) continue;
            cells.push_back(i);
        }
        int x = 0, y = legend.top + 5;
        for (size_t k = 0; k < cells.size(); ++k) {
            // A cell that would cross the right edge starts a new row. With cells 100 wide and an
            // edge at 350, three fit and the fourth, ending at 400, wraps. The first cell stays in
            // place even in a window narrower than itself.
            if (k > 0 && x + m_legendCellWidth > client.right) {
                x = 0;
                y += m_legendRowHeight;
            }
            // The last 10 pixels of a cell belong to no plot. A double click there, or elsewhere
            // in the legend outside a cell, opens the settings.
            const CRect cell(x, y, x + m_legendCellWidth - 10, y + m_legendRowHeight);
            if (cell.PtInRect(point)) {
                if (cells[k] == indexPos)
                    doc->EditPlot(indexPos);
                else if (doc->m_graphKind == kGraphMeta)
                    doc->EditPlots();
                else
                    doc->EditPlot(cells[k]);
                return;
            }
            x += m_legendCellWidth;
        }
        EditSettings();
        return;
    }
    const CRect area = GetPlotAreaRect(0);
    // Only the height is tested, so the margins left and right of the plots open the settings too.
    // With tool 3 the double click does nothing here.
    if (point.y >= client.top && point.y < area.bottom && m_tool != 3) EditSettings();
}

// ---- commands ------------------------------------------------------------------------------

void CGraphView::OnEditPlots() {
    if (CGraphDoc* doc = GetGraphDoc()) doc->EditPlots();
}

void CGraphView::OnToggleScaleAgainstYAxis() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_scaleAgainstYAxis = doc->m_scaleAgainstYAxis != 0 ? 0 : 1;
    // Scaling against the Y axis needs one common scale, so switching it on turns that on as well.
    // Switching it off leaves the common scale on.
    if (doc->m_scaleAgainstYAxis != 0) doc->m_sharedYScale = 1;
    if (m_window != nullptr) m_window->Invalidate(false);
}

bool CGraphView::OnUpdateScaleAgainstYAxis() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_scaleAgainstYAxis != 0;
}

void CGraphView::OnCloseCircuitWindows() {
    CCktDoc* circuit = GetCircuitDoc();
    CDocument* netlist = circuit == nullptr ? GetNetlistDoc() : nullptr;
    CDocument* source = circuit != nullptr ? static_cast<CDocument*>(circuit) : netlist;
    if (source == nullptr) return;
    // The results are closed first, and the frame is looked up only afterwards. It is the first
    // parent frame among the source document's views, or this view's own when none has one.
    GraphViewHooks::Get().CloseResults(*source);
    CFrameWnd* frame = nullptr;
    for (CView* view : source->GetViews())
        if ((frame = view->GetParentFrame()) != nullptr) break;
    if (frame == nullptr) frame = GetParentFrame();
    if (frame != nullptr) frame->PostClose();
}

bool CGraphView::OnUpdateCloseCircuitWindows() const {
    CCktDoc* circuit = GetCircuitDoc();
    // Picks the source in the same order as OnCloseCircuitWindows, so the command is enabled for
    // the document it would act on.
    CDocument* source = circuit != nullptr ? circuit : GetNetlistDoc();
    return source != nullptr && WindowsMayClose(SimIFOfSource(source));
}

void CGraphView::OnPlotListSelChange() {
    // Selection changes that come while a mouse move is handled are ignored. Otherwise
    // m_feedbackShown is cleared before the repaint is asked for.
    if (m_inMouseMove) return;
    m_feedbackShown = 0;
    if (m_window != nullptr) m_window->Invalidate(false);
}
