/*
 * Handles the mouse, the tracking cursor, legend picks, labels and live redraws for charts whose
 * geometry comes from virtual methods. A press goes through ToolClick to the labels, then to the
 * legend or the cursor; with the left button held, OnMouseMove either drags a label or moves the
 * cursor. Both cursor paths end in TrackCursorTo, which asks FindNearestPoint for a point and
 * SetCursorValues to move there. The mark is drawn by inversion, so m_feedbackShown must tell
 * truly whether one is on the screen.
 */
#include "graphview/ChartGraphView.h"

#include <algorithm>
#include <memory>

#include "app/CommandIds.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphTextField.h"
#include "results/Signal.h"

namespace {

// All four edges count as inside: in a rectangle from 0 to 100, x = 100 still passes.
bool Inside(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

// The points are written back only when something is left to draw; on false they keep their old
// values. Without a clip rectangle a null box is passed on.
bool CChartGraphView::SegmentToDraw(CPoint& p1, CPoint& p2, const pixelmap::Segment& far,
                                    const CRect* clip) {
    pixelmap::PixelSegment ends{p1.x, p1.y, p2.x, p2.y};
    const pixelmap::Box box = clip != nullptr ? pixelmap::BoxOf(*clip) : pixelmap::Box{};
    if (!pixelmap::SegmentToDraw(far, ends, clip != nullptr ? &box : nullptr)) return false;
    p1 = {ends.x0, ends.y0};
    p2 = {ends.x1, ends.y1};
    return true;
}

void CChartGraphView::RefreshAfterNewData() {
    if (GetGraphDoc() == nullptr) return;
    // The first points of a run fit the chart, and a result no longer
    // arriving is drawn whole, as on the rectangular graph; the rectangular
    // ranges say nothing of a chart's scale otherwise.
    if (!ResultsArriving() || m_scaledForRun == 0) {
        CGraphView::RefreshAfterNewData();
        return;
    }
    // New points can only be added to the picture while the scale holds; once it changes,
    // everything already drawn is misplaced and must be repainted.
    if (ChartOutgrown()) {
        RecomputeRanges();
        RepaintNow();
        return;
    }
    DrawNewPointsNow();
}

void CChartGraphView::DrawCursorArrow(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                      bool, const CRect&) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc != nullptr) DrawCursorMark(dc, y, x, mode, op, doc->GetSignalAt(doc->m_activePlot));
}

void CChartGraphView::DrawCursorCrosshair(DrawContext& dc, double y, double x, int mode,
                                          RasterOp op, bool, const CRect&) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc != nullptr) DrawCursorMark(dc, y, x, mode, op, doc->GetSignalAt(doc->m_activePlot));
}

void CChartGraphView::OnMouseMove(unsigned flags, CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_window == nullptr) return;
    if ((flags & kMouseLeftButton) == 0 || m_inMouseMove) return;
    // A dragged label moves; the cursor stays where it was.
    if (m_dragState == 2) {
        TrackToolMouse(point);
        return;
    }
    if (!Inside(GetPlotAreaRect(0), point)) return;
    TrackCursorTo(point);
}

void CChartGraphView::TrackCursorTo(CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_window == nullptr || m_inMouseMove) return;
    // Blocks a second entry, here and in OnMouseMove, until the drawing is done. Every path below
    // must reach the reset at the end, or tracking stops for good.
    m_inMouseMove = true;
    m_hasActivePlot = 1;
    if (doc->m_activePlot >= doc->GetSignalCount()) doc->m_activePlot = doc->GetSignalCount() - 1;
    TSignal* index = GetIndexSignal();
    TSignal* active = doc->GetSignalAt(doc->m_activePlot);
    // Taken before SetCursorValues moves the cursor: inverting the mark a second time at its old
    // place is what erases it.
    const double oldX = m_cursorX[0], oldY = ErasedCursorY(m_cursorY[0]);
    if (index != nullptr && active != nullptr) {
        m_window->DrawNow([&](DrawContext& dc) {
            const int n = FindNearestPoint(index, active, point.x, point.y);
            // When no point is found the cursor values stay, and the mark is erased and drawn
            // again where it was.
            if (n >= 0) {
                SetCursorValues(n);
                UpdateLegendValues(dc, 0);
            }
            if (m_feedbackShown != 0) {
                DrawCursorMark(dc, oldY, oldX, 0, RasterOp::Not, active);
                m_feedbackShown = 0;
            }
            if (doc->m_showCrosshair != 0) {
                m_feedbackShown = 1;
                DrawCursorMark(dc, m_cursorY[0], m_cursorX[0], 0, RasterOp::Not, active);
            }
        });
    }
    m_inMouseMove = false;
}

void CChartGraphView::SelectPlotAt(unsigned, CPoint point, const CRect&, const CRect&) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    for (const LegendCell& cell : LegendCells(0)) {
        // The index entry has no plot, so a click on it selects nothing.
        if (cell.plot == nullptr) continue;
        const CRect box(cell.origin.x, cell.origin.y, cell.origin.x + m_legendCellWidth,
                        cell.origin.y + m_legendRowHeight);
        if (box.PtInRect(point)) {
            doc->SetActivePlot(cell.plot);
            if (m_window != nullptr) m_window->Invalidate(true);
            return;
        }
    }
}

void CChartGraphView::ToolClick(unsigned flags, CPoint point) {
    NoteClicked();
    // Labels are picked up with every tool but the magnifying glass.
    if (m_tool != kToolMagnify) PickUpTextFieldsAt(point, TextFieldBounds(0));
    // The legend is tested first, so a press on it does not move the cursor even where it overlaps
    // the plot area. Picking up a label does not end the press: the tests below still run.
    if (m_legendRect.PtInRect(point)) {
        SelectPlotAt(flags, point, m_legendRect, GetOutputClientRect(1.0, 0));
        return;
    }
    if (Inside(GetPlotAreaRect(0), point)) TrackCursorTo(point);
}

// ---- labels ----------------------------------------------------------------------------

CPoint CChartGraphView::TextFieldAnchor(CTextField& field, int mode) {
    return {XToPixel(field.m_anchorX, mode), ImagToPixel(field.m_anchorY, mode)};
}

CRect CChartGraphView::TextFieldBounds(int mode) {
    // The chart is centred on value 0 across: its left edge mirrors its right.
    const int right = GetXMaxPixel(mode);
    // With value 0 at column 300 and the right edge at 500, the left edge is 100.
    const int left = 2 * XToPixel(0, mode) - right;
    const CRect area = GetPlotAreaRect(mode);
    return {std::min(left, right), area.top, std::max(left, right), area.bottom};
}

// Uses the same mapping as TextFieldAnchor, but for the screen whatever the output.
CPoint CChartGraphView::NewLabelPlace(double x, double y) {
    return {XToPixel(x, kOutputScreen), ImagToPixel(y, kOutputScreen)};
}

void CChartGraphView::DrawChartTextFields(DrawContext& dc, int mode) {
    DrawTextFields(dc, mode, 0, 0, 0, 0, nullptr);
}

// Both command numbers get the same handler. It looks up the document when it runs, not when it is
// added, and redraws even if there is none.
void CChartGraphView::AddPlotsFileCommands() {
    for (int id : {ID_LOAD_PLOTS, ID_LOAD_PLOTS2})
        AddCommand(id, [this](int) {
            if (CGraphDoc* doc = GetGraphDoc()) doc->OnLoadPlotsFile();
            RedrawAll();
        });
}
