// The mouse tools of the rectangular view: the measuring crosshair, the
// magnifying glass and the zoom rectangle, the press in the legend that
// picks the active plot, and the button-up that ends a drag.
#include <algorithm>
#include <cmath>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphTextField.h"
#include "graphview/GraphView.h"
#include "platform/Ui.h"
#include "results/Signal.h"

namespace {

const char kFixedForMagnifier[] =
    "The scaling is fixed.  Do you want to turn this setting off and use the magnifying glass?";
const char kFixedForRectangle[] =
    "The scaling is fixed.  Do you want to turn this setting off and use the 'size-to' tool?";
const char kFixedForPlot[] =
    "The scaling is fixed.  Do you want to turn this setting off and zoom to the plot?";

// log10 of a value, or the stand-in when the value has none.
double Log10Or(double v, double fallback) { return v > 0 ? std::log10(v) : fallback; }

}  // namespace

// True means the caller may change the scale: the limits were automatic already, or the user
// agreed and they now are. A refusal changes nothing. Without a document the result is also true,
// so callers check for one themselves.
bool CGraphView::ReleaseFixedScaling(const char* question) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_autoAxisLimits != 0) return true;
    if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return false;
    doc->m_autoAxisLimits = 1;
    return true;
}

// Sends a press to the current tool. Pointer and crosshair first pick up labels and then place the
// tracking cursor, so one press can do both. The zoom rectangle only starts its drag here; DragTo
// and EndDrag do the rest.
void CGraphView::ToolClick(unsigned flags, CPoint point) {
    NoteClicked();
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const CRect area = GetPlotAreaRect(0);
    const CRect client = GetOutputClientRect(1.0, 0);
    const CRect legend = LegendBlock();
    // Kept so that the first cursor stands where it did after SetToolCursor and MagnifyAt have
    // run.
    const double savedX = m_cursorX[0], savedY = m_cursorY[0];
    if (m_tool == kToolPointer || m_tool == kToolCrosshair) PickUpTextFieldsAt(point, area);
    if (m_tool == kToolZoomRect) {
        if (!ReleaseFixedScaling(kFixedForRectangle)) return;
        BeginRectDrag(point);
    }
    const std::optional<CPoint> reading = ReadingPoint(point);
    if (reading.has_value()) {
        if (m_tool == kToolMagnify) {
            // Stricter than ReadingPoint, which also accepts points to the right of the area.
            if (!area.PtInRect(point)) return;
            if (!ReleaseFixedScaling(kFixedForMagnifier)) return;
            SetToolCursor(flags, point);
            MagnifyAt(flags, point);
            m_cursorX[0] = savedX;
            m_cursorY[0] = savedY;
        } else if (m_tool == kToolPointer || m_tool == kToolCrosshair) {
            PlaceTrackingCursor(*reading);
        }
    } else if (m_showLegend != 0 && legend.PtInRect(point)) {
        // Reached only when ReadingPoint gave nothing, that is for a press left of, above or below
        // the plot area.
        SelectPlotAt(flags, point, legend, client);
    }
}

// Moves points beyond the right edge onto it: with an area from 50 to 450, a press at 470 is read
// at 450. Points on the other outer sides give no reading.
std::optional<CPoint> CGraphView::ReadingPoint(CPoint point) {
    const CRect area = GetPlotAreaRect(0);
    if (point.x < area.left || point.y < area.top || point.y >= area.bottom) return std::nullopt;
    // The rectangle leaves out its right edge, yet the axis ends on it:
    // without it the last point could never be read.
    return CPoint(std::min(point.x, area.right), point.y);
}

// Compares the column with the pixels of the first and last values, both included. The order of
// the two does not matter, but the values between them are not looked at, so this suits a signal
// that runs in one direction, like the index.
bool CGraphView::ColumnInsideExtent(TSignal* signal, int pixel) {
    if (signal == nullptr || signal->GetCount() < 1) return false;
    const int a = XToPixel(signal->GetValue(0), kOutputScreen);
    const int b = XToPixel(signal->GetValue(signal->GetCount() - 1), kOutputScreen);
    return std::min(a, b) <= pixel && pixel <= std::max(a, b);
}

// Stores the value of each shown plot at a pixel column as its cursor value. Only the active plot
// may also move the first cursor, and only when moveCursor is set. Without an index signal the
// plots keep their former values.
void CGraphView::ReadCursorValues(int pixel, bool moveCursor) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || s->IsIndex() || index == nullptr || !s->IsShown()) continue;
        double vx = 0, vy = 0;
        // A plot with no point there yet has no value at the cursor, not
        // the one an earlier press left.
        if (!InterpolateAtPixelLive(s, pixel, vx, vy)) {
            PlotState(s).cursorValue = kSignalNoValue;
            continue;
        }
        PlotState(s).cursorValue = vy;
        if (moveCursor && doc->IsActivePlot(s)) {
            m_cursorY[0] = vy;
            m_cursorX[0] = vx;
        }
    }
    double indexX = 0, vy = 0;
    // Outside the index's extent the index signals get 0, unlike the plots, which get
    // kSignalNoValue.
    if (!ColumnInsideExtent(index, pixel) || !InterpolateAtPixelLive(index, pixel, indexX, vy))
        indexX = 0;
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsIndex()) PlotState(s).cursorValue = indexX;
}

// Fills two sets of numbers: readout holds the values under the pointer, cursorValue those at the
// first cursor. The readouts are refreshed on each call, while the first cursor moves only if the
// crosshair is shown and there is a window to draw in.
void CGraphView::PlaceTrackingCursor(CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = GetIndexSignal();
    const int x = point.x;
    double indexX = 0;
    NoteReadoutColumn(x);
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || (!s->IsShown() && !s->IsIndex())) continue;
        double vx = 0, vy = 0;
        if (!InterpolateAtPixelLive(s, x, vx, vy)) {
            PlotState(s).readout = kSignalNoValue;
            continue;
        }
        // An index signal shows its x, a plot its y.
        PlotState(s).readout = s->IsIndex() ? vx : vy;
        if (s->IsIndex() && ColumnInsideExtent(index, x)) indexX = vx;
    }
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsIndex()) PlotState(s).cursorValue = indexX;
    auto draw = [&](DrawContext& dc) {
        if (doc->m_showCrosshair != 0) {
            // Old cursors are inverted away before m_cursorX and m_cursorY change, and the shown
            // flags keep an absent one from being inverted into view.
            if (m_feedbackShown != 0) {
                InvertFirstCursor(dc);
                m_feedbackShown = 0;
            }
            if (m_cursor2Shown != 0) {
                InvertSecondCursor(dc);
                m_cursor2Shown = 0;
            }
            m_hasActivePlot = 1;
            m_feedbackShown = 1;
            // The plain column position comes first. ReadCursorValues then replaces it with the
            // interpolated point if the active plot has one there, so the cursor moves even where
            // that plot has no value. The stored column is the middle of the pixel: edges at 2.0
            // and 2.2 give 2.1.
            m_cursorX[0] = PixelToX(x, kOutputScreen);
            // Values that arrive later are read at this column again.
            m_cursorColumnX = (PixelToX(x, kOutputScreen) + PixelToX(x + 1, kOutputScreen)) / 2;
            ReadCursorValues(x, true);
            InvertFirstCursor(dc);
        }
        UpdateLegendValue(dc, kOutputScreen);
        // The press moved the reference too: the differences change with
        // the readouts.
        UpdateLegendReadouts(dc, kOutputScreen);
    };
    if (m_window != nullptr)
        m_window->DrawNow(draw);
    else {
        m_hasActivePlot = 1;
    }
}

// Works out a new window centered on the click, slides it back inside the data limits and applies
// it to the view and all signals. Nothing happens without an index signal.
void CGraphView::MagnifyAt(unsigned flags, CPoint point) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr || index == nullptr) return;
    m_userZoomed = true;
    // Two thirds narrows the window and 1.5, with Control held, widens it. The factors are
    // reciprocal, so one click of each gives back the same span unless the range is adjusted
    // further on.
    const double f = (flags & kMouseControl) != 0 ? 1.5 : 2.0 / 3.0;
    const bool logX = doc->m_logX != 0, logY = doc->m_logY != 0;
    const CRect area = GetPlotAreaRect(0);
    double clickX = 0, unused = 0;
    // Prefers the index's interpolated x and falls back to the bare pixel position where there is
    // none.
    if (!InterpolateAtPixelLive(index, point.x, clickX, unused))
        clickX = PixelToX(point.x, kOutputScreen);
    double clickY = PixelToY(-1, point.y, kOutputScreen);

    double top = 0, bottom = 0;
    GetVisibleYRange(top, bottom);
    // On a log axis the window is handled as exponents from here until the pow calls, so the
    // factor scales the number of decades.
    if (logY) {
        top = Log10Or(top, 1);
        bottom = Log10Or(bottom, 0.1);
        clickY = Log10Or(clickY, 0.5);
    }
    const double spanY = top - bottom;
    // A visible range of 0 to 9 clicked at 4 with two thirds becomes 1 to 7.
    double newTop = clickY + spanY * f / 2, newBottom = clickY - spanY * f / 2;

    double left = PixelToX(area.left, kOutputScreen), right = PixelToX(area.right, kOutputScreen);
    if (logX) {
        left = Log10Or(left, 0.1);
        right = Log10Or(right, 1);
        clickX = Log10Or(clickX, 0.5);
    }
    // The absolute value keeps newLeft below newRight even if the axis ends come in reverse.
    const double half = std::fabs((right - left) * f) / 2;
    double newLeft = clickX - half, newRight = clickX + half;

    const double xLow = logX ? Log10Or(m_xDataMin, 0) : m_xDataMin;
    const double xHigh = logX ? Log10Or(m_xDataMax, 0) : m_xDataMax;
    // The window is shifted, not cut, so its width stays: -2 to 4 with a low limit of 0 becomes 0
    // to 6. The high end is tested last, so a window wider than the data ends on the high limit.
    if (newLeft < xLow) {
        newRight += xLow - newLeft;
        newLeft = xLow;
    }
    if (newRight > xHigh) {
        newLeft -= newRight - xHigh;
        newRight = xHigh;
    }
    double yLow, yHigh;
    if (logY) {
        yLow = Log10Or(m_yDataMin, 0);
        yHigh = Log10Or(m_yDataMax, 0);
    } else {
        // A linear y axis may show a tenth of the data span beyond each end: data from 0 to 50
        // allows -5 to 55. A log axis gets no such margin.
        const double margin = (m_yDataMax - m_yDataMin) * 0.1;
        yLow = m_yDataMin - margin;
        yHigh = m_yDataMax + margin;
    }
    if (newTop > yHigh) {
        newBottom -= newTop - yHigh;
        newTop = yHigh;
    }
    // Tested after the top, so for a window taller than the limits the low end is the one that
    // holds.
    if (newBottom < yLow) {
        newTop += yLow - newBottom;
        newBottom = yLow;
    }
    if (logX) {
        newLeft = std::pow(10.0, newLeft);
        newRight = std::pow(10.0, newRight);
    }
    // The limits have to be converted along with the window, since SetYRange takes all four in
    // data units.
    if (logY) {
        newTop = std::pow(10.0, newTop);
        newBottom = std::pow(10.0, newBottom);
        yHigh = std::pow(10.0, yHigh);
        yLow = std::pow(10.0, yLow);
    }
    m_xLeft = newLeft;
    m_xRight = newRight;
    SetXRange(newLeft, newRight);
    SetYRange(newTop, newBottom, yHigh, yLow);
    ExpandYRange();
    // Accumulates over clicks: zooming in twice multiplies it by 4/9.
    m_zoom.m_yZoom *= f;
    // Uses the view's range as it stands after ExpandYRange, so this has to come after that call.
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr) s->SetAxisRange(m_yTop, m_yBottom);
    if (m_window != nullptr) m_window->Invalidate(true);
}

// Finds the legend cell under the point, makes its plot active and, with Control held, scales to
// it. The two rectangles passed in are not used.
void CGraphView::SelectPlotAt(unsigned flags, CPoint point, const CRect&, const CRect&) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const std::vector<LegendSlot> slots = LegendSlots(kOutputScreen);
    // The first slot and the last two are not selectable: of six slots, 1 to 3 are tested. Adding
    // 2 on the left avoids the wraparound that size() - 2 would have on a short list.
    for (size_t k = 1; k + 2 < slots.size(); ++k) {
        const CRect cell(slots[k].origin.x, slots[k].origin.y,
                         slots[k].origin.x + m_legendCellWidth,
                         slots[k].origin.y + m_legendRowHeight);
        if (!cell.PtInRect(point)) continue;
        TSignal* plot = slots[k].plot;
        doc->SetActivePlot(plot);
        if ((flags & kMouseControl) != 0) {
            // The plot is already active at this point, so a refusal only skips the scaling and
            // the steps after it.
            if (!ReleaseFixedScaling(kFixedForPlot)) return;
            OnScaleActivePlotToFit();
        }
        if (GetIndexSignal() != nullptr) {
            double x = 0, y = 0;
            // The cursor keeps its x and takes the y of the newly active plot; where that has no
            // value, the old y stays.
            if (InterpolateAtPixelLive(plot, XToPixel(m_cursorX[0], kOutputScreen), x, y))
                m_cursorY[0] = y;
        }
        if (m_window != nullptr) m_window->Invalidate(true);
        return;
    }
}

// Does nothing until there are points to display. The two fits need an active plot, while the
// steps after them and the repaint run without one too.
void CGraphView::OnScaleActivePlotToFit() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || GetDisplayPointCount() == 0) return;
    if (TSignal* active = doc->GetActivePlot()) {
        FitXRangeToIndex(active);
        FitYRangeToPlot(active);
    }
    ExpandYRange();
    ApplyCommonYRange();
    if (m_window != nullptr) m_window->Invalidate(true);
}

// ---- the zoom rectangle --------------------------------------------------------------

void CGraphView::BeginRectDrag(CPoint point) {
    if (m_window != nullptr) m_window->SetCapture(true);
    // No rectangle is on the screen yet, so the first DragTo has nothing to erase.
    // PlaceTrackingCursor uses the same flag for the first cursor.
    m_feedbackShown = 0;
    m_dragStart = m_dragCurrent = m_dragPrevious = point;
    // State 3 is what makes OnLButtonUp call EndDrag.
    m_dragState = 3;
}

// Drawing again with the same size removes the rectangle, because of the NotXor mode. The null
// brush leaves the inside alone. Width and height are negative when the drag goes left or up.
void CGraphView::DrawZoomRectangle(DrawContext& dc, int width, int height) {
    const Pen oldPen = dc.SelectPen({PenStyle::Dot, 0, 0});
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null, 0});
    const RasterOp oldOp = dc.SetROP2(RasterOp::NotXorPen);
    dc.Rectangle({m_dragStart.x, m_dragStart.y, m_dragStart.x + width, m_dragStart.y + height});
    dc.SetROP2(oldOp);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

bool CGraphView::DragTo(CPoint point) {
    const CRect client = GetOutputClientRect(1.0, 0);
    // Tests the position from before this call, as m_dragCurrent is updated only further down.
    const bool outside = !client.PtInRect(m_dragCurrent);
    auto draw = [&](DrawContext& dc) {
        // Erasing must use m_dragPrevious, the corner the visible rectangle was drawn with, before
        // the new corner is stored.
        if (m_feedbackShown != 0)
            DrawZoomRectangle(dc, m_dragPrevious.x - m_dragStart.x,
                              m_dragPrevious.y - m_dragStart.y);
        m_dragCurrent = point;
        DrawZoomRectangle(dc, point.x - m_dragStart.x, point.y - m_dragStart.y);
        m_feedbackShown = 1;
        m_dragPrevious = m_dragCurrent;
    };
    if (m_window != nullptr)
        m_window->DrawNow(draw);
    else {
        m_dragCurrent = m_dragPrevious = point;
        m_feedbackShown = 1;
    }
    return outside;
}

// Uses the last position DragTo stored and ignores the point passed in. A press without a move has
// shown no rectangle, so it returns early and does not zoom to an empty area.
void CGraphView::EndDrag(CPoint) {
    if (m_window != nullptr) m_window->SetCapture(false);
    m_lastDrawnPoint = m_dragCurrent;
    if (m_feedbackShown == 0) return;
    if (m_window != nullptr)
        m_window->DrawNow([&](DrawContext& dc) {
            // The rectangle is erased before the zoom changes the picture under it.
            DrawZoomRectangle(dc, m_dragPrevious.x - m_dragStart.x,
                              m_dragPrevious.y - m_dragStart.y);
        });
    m_feedbackShown = 0;
    ZoomToRectangle({m_dragCurrent, m_dragStart});
    m_dragState = 0;
}

// Turns each side of the pixel rectangle into a fraction of the plot area, then into a value
// between the visible ends. In an area from x 100 to 500 showing 0 to 10, a rectangle from 200 to
// 300 gives fractions 0.25 and 0.5, so the range 2.5 to 5.
void CGraphView::ZoomToRectangle(CRect rect) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_userZoomed = true;
    // The drag may have gone in any direction; this puts the corners in order.
    rect.NormalizeRect();
    const CRect area = GetPlotAreaRect(0);
    // The height is taken as top minus bottom, so it is negative and the fraction grows upwards:
    // with top 100 and bottom 300, row 150 gives -150 / -200 = 0.75. An area of no size gives
    // fraction 0 instead of a division by zero.
    const double w = area.right - area.left, h = area.top - area.bottom;
    auto fx = [&](int px) { return w != 0 ? (px - area.left) / w : 0.0; };
    auto fy = [&](int py) { return h != 0 ? (py - area.bottom) / h : 0.0; };
    ComputeDataExtremes();
    double left = 0, right = 0, top = 0, bottom = 0;
    GetVisibleXRange(left, right);
    GetVisibleYRange(top, bottom);
    // Between two values at a fraction, in log10 space on a log axis.
    auto between = [](double a, double b, double t, bool log) {
        if (!log) return a + (b - a) * t;
        // A third of the way from 1 to 1000 is exponent 1, so 10. An end that is not positive
        // counts as exponent 0, which is the value 1.
        const double la = Log10Or(a, 0), lb = Log10Or(b, 0);
        return std::pow(10.0, la + (lb - la) * t);
    };
    const bool logX = doc->m_logX != 0, logY = doc->m_logY != 0;
    const double newLeft = between(left, right, fx(rect.left), logX);
    const double newRight = between(left, right, fx(rect.right), logX);
    // The new limits go into the document as well as into the view.
    doc->m_xMax.SetRealScientific(newRight);
    doc->m_xMin.SetRealScientific(newLeft);
    SetXRange(newLeft, newRight);
    // Without a shared y scale the rectangle changes only the x range.
    if (doc->m_sharedYScale != 0) {
        const double newTop = between(bottom, top, fy(rect.top), logY);
        const double newBottom = between(bottom, top, fy(rect.bottom), logY);
        doc->m_yMax.SetRealScientific(newTop);
        doc->m_yMin.SetRealScientific(newBottom);
        double limitTop, limitBottom;
        if (logY) {
            limitTop = std::pow(10.0, Log10Or(newTop, 0));
            limitBottom = std::pow(10.0, Log10Or(newBottom, 0));
        } else {
            // The limits leave a tenth of the new span on each side: 20 to 70 gives 15 to 75.
            const double margin = (newTop - newBottom) * 0.1;
            limitTop = newTop + margin;
            limitBottom = newBottom - margin;
        }
        SetYRange(newTop, newBottom, limitTop, limitBottom);
        for (TSignal* s : doc->GetSignals())
            if (s != nullptr) s->SetAxisRange(newTop, newBottom);
    }
    ExpandYRange();
    if (m_window != nullptr) m_window->Invalidate(true);
}

// ---- button up, the tools and the menu ------------------------------------------------

void CGraphView::OnLButtonUp(unsigned, CPoint point) {
    // A drop from the tree is settled first, then any drag begun in this view.
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    CGraphDoc* doc = GetGraphDoc();
    if (app != nullptr && app->m_bTreeDragging && doc != nullptr) {
        // The tree hands on what it carries untyped: both are signals.
        auto* signal = static_cast<TSignal*>(const_cast<void*>(app->m_pDragSignal));
        auto* trace = static_cast<TSignal*>(const_cast<void*>(app->m_pDragTrace));
        TSignal* added = nullptr;
        if (signal != nullptr) {
            added = doc->AddSignal(signal, false, false, true);
        } else if (trace != nullptr && doc->m_project != nullptr) {
            doc->m_project->AddTraceToGraph(doc, trace, nullptr);
            // The result of AddTraceToGraph is not used, so the new plot is looked up by the
            // trace's name; null means nothing was added.
            added = doc->FindDigitalSignal(trace->GetName());
        }
        if (added != nullptr) {
            added->SetShown(1);
            added->SetColorIndex(doc->m_backColor);
            doc->m_plotsChanged = 1;
            if (m_window != nullptr) m_window->Invalidate(true);
        }
        // Cleared even if nothing was added, or the next button-up would handle the same drop
        // again.
        app->m_bTreeDragging = false;
        app->m_pDragSignal = nullptr;
        app->m_pDragTrace = nullptr;
    }
    NoteClicked();
    if (m_dragState == 2) {
        RedrawTextFields();
        if (m_window != nullptr) m_window->Invalidate(true);
    } else if (m_dragState == 3) {
        EndDrag(point);
    }
    // Needed although EndDrag resets the state itself, because it returns before that when no
    // rectangle was shown.
    if (m_dragState >= 1 && m_dragState <= 3) m_dragState = 0;
    m_outlineShown = 0;
}

void CGraphView::OnToolCrosshair() {
    m_tool = kToolCrosshair;
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Cross);
}

void CGraphView::OnToolMagnify() {
    m_tool = kToolMagnify;
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Magnify);
}

void CGraphView::OnToolZoomRect() {
    m_tool = kToolZoomRect;
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::ZoomRect);
}

// Serves both the magnifying glass and the zoom rectangle, which are offered only while the plots
// are overlapped.
bool CGraphView::OnUpdateToolMagnify() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_overlapPlots != 0;
}

void CGraphView::AddToolCommands() {
    // The handlers run after this function has returned, so they hold check by value. They also
    // capture this, so the view must outlive its commands.
    auto check = [](bool on) { return [on](CCmdUI& ui) { ui.SetCheck(on ? 1 : 0); }; };
    AddCommand(
        ID_MEASURING_CROSSHAIR, [this](int) { OnToolCrosshair(); },
        [this, check](CCmdUI& ui) { check(m_tool == kToolCrosshair)(ui); });
    AddCommand(
        ID_MAGNIFYING_GLASS_40178, [this](int) { OnToolMagnify(); },
        [this](CCmdUI& ui) {
            ui.Enable(OnUpdateToolMagnify());
            ui.SetCheck(m_tool == kToolMagnify ? 1 : 0);
        });
    AddCommand(
        ID_ZOOM_TO_RECTANGLE_TOOL, [this](int) { OnToolZoomRect(); },
        [this](CCmdUI& ui) {
            ui.Enable(OnUpdateToolMagnify());
            ui.SetCheck(m_tool == kToolZoomRect ? 1 : 0);
        });
    AddCommand(
        ID_SCALE_ACTIVE_PLOT_TO_FIT_VIEW, [this](int) { OnScaleActivePlotToFit(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateScaleActivePlot()); });
}
