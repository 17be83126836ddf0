#include "graphview/ChartGraphView.h"

#include "graphdoc/GraphDoc.h"
#include "results/Signal.h"

namespace {

bool Inside(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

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
    if (!Inside(GetPlotAreaRect(0), point) || (flags & kMouseLeftButton) == 0 || m_inMouseMove)
        return;
    m_inMouseMove = true;
    m_hasActivePlot = 1;
    if (doc->m_activePlot >= doc->GetSignalCount()) doc->m_activePlot = doc->GetSignalCount() - 1;
    TSignal* index = GetIndexSignal();
    TSignal* active = doc->GetSignalAt(doc->m_activePlot);
    const double oldX = m_cursorX[0], oldY = ErasedCursorY(m_cursorY[0]);
    if (index != nullptr && active != nullptr) {
        m_window->DrawNow([&](DrawContext& dc) {
            const int n = FindNearestPoint(index, active, point.x, point.y);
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
    if (m_legendRect.PtInRect(point)) {
        SelectPlotAt(flags, point, m_legendRect, GetOutputClientRect(1.0, 0));
        return;
    }
    OnMouseMove(kMouseLeftButton, point);
}
