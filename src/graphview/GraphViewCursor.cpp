// The tracking cursors of the rectangular view: the one a press places and
// the one that follows the mouse while the left button is held, both drawn
// inverted on the screen so that drawing them again erases them, and the
// readouts that follow the mouse.
#include <algorithm>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphTextField.h"
#include "graphview/GraphView.h"
#include "results/Signal.h"

namespace {

// Draws the two tracking cursors and refreshes the readouts as the mouse is dragged. Index 0 of
// m_cursorX and m_cursorY belongs to the first cursor, index 1 to the second, and m_feedbackShown
// and m_cursor2Shown record which of them is on the screen. Screen drawing inverts pixels, so a
// cursor is erased by drawing it again with the same shape, place and clip, and the flags must
// match what is really there. OnMouseMove erases and redraws the second cursor, while
// DrawTrackingCursors puts the cursors back during a repaint and draws them on paper and pictures.
constexpr COLORREF kCursorGrey = RGB(128, 128, 128);

}  // namespace

// Gives the rectangle the cursor is drawn in: the whole plot area when plots overlap, otherwise
// the band of the active plot. False means there is nowhere to draw, because the document, the
// active plot or a nonempty band is lacking.
bool CGraphView::TrackingCursorRect(int mode, CRect& rect) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return false;
    if (doc->m_overlapPlots != 0) {
        rect = GetPlotAreaRect(mode);
        return true;
    }
    TSignal* active = doc->GetActivePlot();
    if (active == nullptr) return false;
    rect = PlotState(active).bandRect;
    return !rect.IsRectEmpty();
}

// Draws or erases, depending on what is on the screen. It leaves m_feedbackShown alone, so the
// caller has to keep that flag in step.
void CGraphView::InvertFirstCursor(DrawContext& dc) {
    CRect rect;
    if (!TrackingCursorRect(kOutputScreen, rect)) return;
    if (m_arrowCursor != 0)
        DrawCursorArrow(dc, m_cursorY[0], m_cursorX[0], kOutputScreen, RasterOp::Not, true, rect);
    else
        DrawCursorCrosshair(dc, m_cursorY[0], m_cursorX[0], kOutputScreen, RasterOp::Not, true,
                            rect);
}

// The same for the second cursor; OnMouseMove sets m_cursor2Shown itself after each call.
void CGraphView::InvertSecondCursor(DrawContext& dc) {
    CRect rect;
    if (!TrackingCursorRect(kOutputScreen, rect)) return;
    if (m_arrowCursor != 0)
        DrawCursorArrow(dc, m_cursorY[1], m_cursorX[1], kOutputScreen, RasterOp::Not, true, rect);
    else
        DrawCursorCrosshair(dc, m_cursorY[1], m_cursorX[1], kOutputScreen, RasterOp::Not, true,
                            rect);
}

void CGraphView::DrawTrackingCursors(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_hasActivePlot == 0 || doc->m_showCrosshair == 0) return;
    CRect rect;
    if (!TrackingCursorRect(mode, rect)) return;
    // Paper and pictures get the cursor plainly; the screen inverts it so
    // that the next mouse move can take it away again.
    const RasterOp op = mode == kOutputScreen ? RasterOp::Not : RasterOp::CopyPen;
    for (int c = 0; c < 2; ++c) {
        const bool shown = c == 0 ? m_feedbackShown != 0 : m_cursor2Shown != 0;
        // The shown flags describe the screen alone, so paper and pictures get both cursors
        // whatever the flags say.
        if (!shown && mode == kOutputScreen) continue;
        // Both cursors keep the shape they were drawn with while tracking,
        // so the inverted erase of a repainted cursor meets it exactly.
        if (m_arrowCursor != 0)
            DrawCursorArrow(dc, m_cursorY[c], m_cursorX[c], mode, op, true, rect);
        else
            DrawCursorCrosshair(dc, m_cursorY[c], m_cursorX[c], mode, op, true, rect);
    }
}

// ---- drawing the two shapes ----------------------------------------------------------

namespace {

// A cursor position in pixels, with the rectangle that bounds its lines and its clip.
struct CursorPlace {
    CRect rect;
    int px, py;
};

}  // namespace

// The cursor's clip: the rectangle with its right edge column, on which the
// axis's right end and so often the last point lies.
static CRect CursorClip(const CRect& rect) {
    // A clip rectangle leaves out its right column, hence the added one: with right at 500 the
    // clip ends at 501 and column 500 is still drawn.
    return {rect.left, rect.top, rect.right + 1, rect.bottom};
}

// Shared by both shapes, so they land on the same point. X is converted by the view's axis; Y uses
// the active plot's scale within the chosen rectangle, which matters when each plot has its own
// band.
static CursorPlace PlaceCursor(CGraphView& view, double y, double x, int mode, bool useRect,
                               const CRect& given) {
    CursorPlace place{useRect ? given : view.GetPlotAreaRect(mode), mode, mode};
    CGraphDoc* doc = view.GetGraphDoc();
    if (view.GetIndexSignal() != nullptr) place.px = view.XToPixel(x, mode);
    if (doc != nullptr && doc->GetActivePlot() != nullptr)
        place.py = view.YToPixel(doc->m_activePlot, y, mode, true, &place.rect);
    return place;
}

// The tip touches the data point and the body stands above it. For a point at (100, 200) the head
// spans columns 94 to 106 at row 194, and the stem spans 97 to 103 up to row 188.
void CGraphView::DrawCursorArrow(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                 bool useRect, const CRect& rect) {
    CGraphDoc* doc = GetGraphDoc();
    if (m_hasActivePlot == 0 || doc == nullptr) return;
    const CursorPlace at = PlaceCursor(*this, y, x, mode, useRect, rect);
    const int saved = dc.SaveDC();
    if (mode == kOutputScreen) dc.IntersectClipRect(CursorClip(at.rect));
    dc.SelectPen({PenStyle::Solid, 1, kCursorGrey});
    dc.SelectBrush({BrushStyle::Solid, doc->m_borderColor});
    // Inverting ignores the pen and brush colors, so the grey and the border color count just for
    // paper and pictures.
    dc.SetROP2(op);
    dc.SetPolyFillMode(PolyFillMode::Alternate);
    const int px = at.px, py = at.py;
    dc.Polygon({{px, py},
                {px - 6, py - 6},
                {px - 3, py - 6},
                {px - 3, py - 12},
                {px + 3, py - 12},
                {px + 3, py - 6},
                {px + 6, py - 6},
                {px, py}});
    dc.SetROP2(RasterOp::CopyPen);
    dc.RestoreDC(saved);
}

// Draws a horizontal line at the Y value and a vertical one at the X value across the rectangle,
// then carries the vertical line on through the digital rows.
void CGraphView::DrawCursorCrosshair(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                     bool useRect, const CRect& rect) {
    CGraphDoc* doc = GetGraphDoc();
    if (m_hasActivePlot == 0 || doc == nullptr) return;
    const CursorPlace at = PlaceCursor(*this, y, x, mode, useRect, rect);
    int saved = dc.SaveDC();
    if (mode == kOutputScreen) dc.IntersectClipRect(CursorClip(at.rect));
    dc.SelectPen({PenStyle::Solid, 1, kCursorGrey});
    dc.SetROP2(op);
    dc.MoveTo({at.rect.left, at.py});
    dc.LineTo({at.rect.right, at.py});
    dc.MoveTo({at.px, at.rect.top});
    dc.LineTo({at.px, at.rect.bottom});
    dc.RestoreDC(saved);
    // The digital band lies outside the plot clip, so the first state is restored before the band
    // gets a clip of its own.
    if (m_digitalAreaHeight > 0 && !m_digitalBand.IsRectEmpty()) {
        saved = dc.SaveDC();
        if (mode == kOutputScreen) dc.IntersectClipRect(m_digitalBand);
        dc.SelectPen({PenStyle::Solid, 1, kCursorGrey});
        dc.SetROP2(op);
        dc.MoveTo({at.px, m_digitalBand.top});
        dc.LineTo({at.px, m_digitalBand.bottom});
        dc.RestoreDC(saved);
    }
    dc.SetROP2(RasterOp::CopyPen);
}

// ---- following the mouse -------------------------------------------------------------

void CGraphView::UpdateIndexReadout(int pixel) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr) return;
    double found = 0;
    if (index != nullptr && index->GetCount() > 0) {
        // The first value may lie to the right of the last one, so the range test below takes the
        // smaller and larger column.
        const int a = XToPixel(index->GetValue(0), kOutputScreen);
        const int b = XToPixel(index->GetValue(index->GetCount() - 1), kOutputScreen);
        double x = 0, y = 0;
        // Every plot reads its X off the one index: the first shown plot
        // answers for all of them.
        if (std::min(a, b) <= pixel && pixel <= std::max(a, b) &&
            InterpolateAtPixelLive(index, pixel, x, y))
            found = x;
    }
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsIndex()) PlotState(s).readout = found;
}

// The pointer shape is updated on each move once there are two points to show; the tracking below
// also needs the left button, a reading point and no move already in progress.
void CGraphView::OnMouseMove(unsigned flags, CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->GetDisplayPointCount() < 2) return;
    SetToolCursor(flags, point);
    const std::optional<CPoint> reading = ReadingPoint(point);
    if (!reading.has_value() || (flags & kMouseLeftButton) == 0 || m_inMouseMove) return;
    point = *reading;
    // Guards against being entered again while drawing. It is cleared on the last line, so a
    // return added in between would stop all later tracking.
    m_inMouseMove = true;
    // Set before anything is drawn, because both cursor shapes refuse to draw without an active
    // plot.
    m_hasActivePlot = 1;
    // Pulls back an index left too high: with three signals an active plot of 5 becomes 2.
    if (doc->m_activePlot >= doc->GetSignalCount()) doc->m_activePlot = doc->GetSignalCount() - 1;
    // Captures locals by reference, so it has to run before this method returns.
    auto track = [&](DrawContext& dc) {
        TSignal* index = GetIndexSignal();
        if (index != nullptr && m_dragState != 2 && m_dragState != 3) {
            // The loop below overwrites the second cursor's position, but the erase further down
            // needs the place where it was drawn.
            const double oldX = m_cursorX[1], oldY = m_cursorY[1];
            NoteReadoutColumn(point.x);
            for (TSignal* s : doc->GetSignals()) {
                if (s == nullptr || (!s->IsShown() && !s->IsIndex())) continue;
                double x = 0, y = 0;
                if (!InterpolateAtPixelLive(s, point.x, x, y)) {
                    // A plot with no value at this column shows none; if it is the active plot,
                    // the cursor's Y stays where it was.
                    PlotState(s).readout = kSignalNoValue;
                    continue;
                }
                PlotState(s).readout = s->IsIndex() ? x : y;
                if (doc->IsActivePlot(s)) {
                    m_cursorX[1] = x;
                    m_cursorY[1] = y;
                }
            }
            // Comes after the loop so that its answer replaces whatever the loop stored for the
            // index signals.
            UpdateIndexReadout(point.x);
            UpdateLegendValue(dc, kOutputScreen);
            UpdateLegendReadouts(dc, kOutputScreen);
            if (m_cursor2Shown != 0) {
                const double newX = m_cursorX[1], newY = m_cursorY[1];
                // The old position is put back just for the erasing inversion, then the new one
                // returns. Inverting at the new place would leave the old cursor behind and draw a
                // second one.
                m_cursorX[1] = oldX;
                m_cursorY[1] = oldY;
                InvertSecondCursor(dc);
                m_cursorX[1] = newX;
                m_cursorY[1] = newY;
                m_cursor2Shown = 0;
            }
        } else if (m_dragState == 2) {
            m_feedbackShown = 0;
            m_cursor2Shown = 0;
        }
        // Reached with the flag at 0 after an erase or before the first drawing. With the
        // crosshair switched off, the old cursor has been erased and no new one follows.
        if (m_dragState != 2 && m_dragState != 3 && m_cursor2Shown == 0 &&
            doc->m_showCrosshair != 0) {
            // X is taken from the mouse column itself, so the cursor stands exactly under the
            // pointer, while Y remains the active plot's reading.
            m_cursorX[1] = PixelToX(point.x, kOutputScreen);
            InvertSecondCursor(dc);
            m_cursor2Shown = 1;
        }
    };
    if (m_window != nullptr) m_window->DrawNow(track);
    // The drags draw their feedback on their own.
    if (m_dragState == 3)
        DragTo(point);
    else if (m_dragState == 2)
        TrackToolMouse(point);
    m_inMouseMove = false;
}

// Decides by priority: outside the plot area the arrow, then a label under the pointer, then
// Control with Shift, then the current tool. Each earlier case returns, so changing the order
// changes who wins.
void CGraphView::SetToolCursor(unsigned flags, CPoint point) {
    if (m_window == nullptr) return;
    if (!GetPlotAreaRect(0).PtInRect(point)) {
        m_window->SetCursor(GraphCursor::Arrow);
        return;
    }
    // Over a label the tools that drag labels show the label's pointer.
    if (m_tool == kToolPointer || m_tool == kToolCrosshair) {
        for (CTextField* field : TextFields()) {
            int cursor = 0;
            // The first field that claims the point decides the pointer; a hit that is not on a
            // resizing corner shows the move pointer.
            if (!field->UpdateCursor(point.x, point.y, cursor)) continue;
            m_window->SetCursor(cursor == kCursorSizeNWSE ? GraphCursor::LabelCornerNWSE
                                : cursor == kCursorSizeNESW
                                    ? GraphCursor::LabelCornerNESW
                                    : GraphCursor::LabelMove);
            return;
        }
    }
    const bool ctrl = (flags & kMouseControl) != 0;
    // Tested before the tool, so the two keys show the magnifier with any tool. Control alone
    // matters just for the magnify tool, which then shows the minus sign.
    if (ctrl && (flags & kMouseShift) != 0) {
        m_window->SetCursor(GraphCursor::Magnify);
        return;
    }
    switch (m_tool) {
        case kToolCrosshair:
            m_window->SetCursor(GraphCursor::SmallCross);
            break;
        case kToolZoomRect:
            m_window->SetCursor(GraphCursor::ZoomRect);
            break;
        case kToolMagnify:
            m_window->SetCursor(ctrl ? GraphCursor::MagnifyMinus : GraphCursor::Magnify);
            break;
        case kToolPointer:
            m_window->SetCursor(GraphCursor::Arrow);
            break;
        // Other tools leave the pointer as it is.
        default:
            break;
    }
}
