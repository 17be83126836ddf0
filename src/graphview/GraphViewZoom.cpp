// Stretching and squeezing the display ranges inside the fitted ranges,
// the scroll bars that move them, and the toolbar toggles of the same
// command group. The fit commands themselves live with the range upkeep.
#include <algorithm>
#include <cmath>

#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "results/Signal.h"

namespace {

// Changes the shown ranges by a factor or a scroll distance and keeps the scroll bars in step with
// them. Stretch and squeeze scale a range around its centre, in logarithms on a log axis, then
// update m_zoom and the bar. Scrolling turns a bar message into an amount, turns that into whole
// pixels, and moves both range and picture by those pixels. Positions run from -16000 to 16000,
// which is this span. Stretching, squeezing and scrolling also set m_userZoomed, which makes a
// refresh during a run leave the ranges alone.
constexpr int kScrollSpan = 32000;

// Values or their natural logarithms, as the axis counts them. A log axis
// with a bound that is not positive has no centre to zoom around.
struct AxisSpace {
    bool log = false;
    bool Usable(double a, double b) const { return !log || (a > 0 && b > 0); }
    double In(double v) const { return log ? std::log(v) : v; }
    double Out(double v) const { return log ? std::exp(v) : v; }
};

// The range (low, high) around its centre with the new half span `factor`
// times its span.
void ScaleAroundCentre(const AxisSpace& space, double& low, double& high, double factor) {
    if (!space.Usable(low, high)) return;
    const double l = space.In(low), h = space.In(high);
    // A factor of 0.5 would change nothing, a smaller one zooms in and a larger one zooms out.
    // With 0 to 90 and 1/3 the centre is 45 and the half span 30, giving 15 to 75. On a log axis,
    // 1 to 10000 with 0.25 gives 10 to 1000.
    const double centre = (l + h) / 2, half = (h - l) * factor;
    low = space.Out(centre - half);
    high = space.Out(centre + half);
}

// Truncates toward zero, keeping out of the integer what no pixel can be.
int WholePixels(double p) {
    // The order matters: clamp would pass NaN through, and converting a double that does not fit
    // an int is undefined. NaN and infinity therefore become no movement at all.
    if (!std::isfinite(p)) return 0;
    return static_cast<int>(std::clamp(p, -1e6, 1e6));
}

}  // namespace

// ---- command table -------------------------------------------------------------------------

void CGraphView::AddZoomCommands() {
    // Each entry pairs an action with the test that enables it. The lambdas hold this view's
    // pointer, so the table must not be used after the view is gone.
    AddCommand(
        ID_STRETCH_HORIZONTALLY, [this](int) { OnStretchX(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateStretchX()); });
    AddCommand(
        ID_SQUEEZE_HORIZONTALLY, [this](int) { OnSqueezeX(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateSqueezeX()); });
    AddCommand(
        ID_STRETCH_VERTICALLY, [this](int) { OnStretchY(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateFitCommands()); });
    AddCommand(
        ID_SQUEEZE_VERTICALLY, [this](int) { OnSqueezeY(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateFitCommands()); });
    AddCommand(
        ID_SCALE_ALL_TO_FIT_SIZE, [this](int) { ScaleAllToFit(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateFitCommands()); });
    AddCommand(
        ID_SCALE_ALL_TO_FIT_HORIZONTALLY, [this](int) { OnFitHorizontally(); },
        [this](CCmdUI& ui) { ui.Enable(GetGraphDoc() != nullptr && OnUpdateFitCommands()); });
    AddCommand(
        ID_SCALE_ALL_TO_FIT_VERTICALLY, [this](int) { ScaleAllToFitVertically(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateFitCommands()); });
    AddCommand(
        ID_PLOT_CONTROL_TOOLBAR_40100, [this](int) { OnTogglePlotControlBar(); },
        [this](CCmdUI& ui) {
            // Without a window or frame bars the command's state is left as it was.
            FrameBars* bars = m_window != nullptr ? m_window->GetFrameBars() : nullptr;
            if (bars == nullptr) return;
            // The bar's own state counts while this view owns the bars;
            // otherwise the remembered wish.
            const bool current = bars->m_pBarOwnerView == m_window->BarOwnerKey();
            ui.Enable(true);
            ui.SetCheck(current ? (bars->OnUpdateViewPlotControlBar().checked ? 1 : 0)
                                : (bars->m_bShowPlotControlBar ? 1 : 0));
        });
    AddCommand(ID_VIEW_SIMULATION_TOOLBAR, [this](int) { OnToggleSimulationBar(); });
}

bool CGraphView::OnUpdateStretchX() const {
    CGraphDoc* doc = GetGraphDoc();
    // Stretching X depends only on automatic limits. OnUpdateFitCommands also asks for overlapped
    // plots, so the commands tied to it are disabled while the plots are in bands.
    return doc != nullptr && doc->m_autoAxisLimits != 0;
}

bool CGraphView::OnUpdateSqueezeX() const {
    // The text of the class name is compared, not its pointer. A derived view that reports another
    // name has this command disabled.
    return OnUpdateStretchX() && std::string_view(ClassName()) == "CGraphView";
}

bool CGraphView::OnUpdateFitCommands() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_autoAxisLimits != 0 && doc->m_overlapPlots != 0;
}

void CGraphView::OnFitHorizontally() {
    FitXScale();
    if (m_window != nullptr) m_window->Invalidate(true);
}

void CGraphView::OnTogglePlotControlBar() {
    if (FrameBars* bars = m_window != nullptr ? m_window->GetFrameBars() : nullptr)
        bars->OnViewPlotControlBar();
}

void CGraphView::OnToggleSimulationBar() {
    if (FrameBars* bars = m_window != nullptr ? m_window->GetFrameBars() : nullptr)
        bars->OnViewSimulationBar();
}

// ---- stretch and squeeze -------------------------------------------------------------------

namespace {

void AfterHorizontal(CGraphView& view, double zoom) {
    // Must run after SetXRange, since it compares the new span with the fitted one. The spans are
    // plain values, on a log axis too. A range narrower than the fit gets a scroll bar, and
    // otherwise zoom and position are reset and the bar is given an empty range.
    const double span = view.m_xRight - view.m_xLeft;
    const double fitSpan = view.m_xFitRight - view.m_xFitLeft;
    view.m_zoom.m_xZoom = zoom;
    GraphWindow* window = view.Window();
    if (span < fitSpan) {
        if (window != nullptr)
            window->SetScrollBar(true, -16000, 16000, view.m_zoom.m_xScrollPos, true);
    } else {
        CZoomState::Unzoom(view.m_zoom.m_xZoom, view.m_zoom.m_xScrollPos);
        if (window != nullptr) window->SetScrollBar(true, 0, 0, 0, false);
    }
    if (window != nullptr) window->Invalidate(true);
}

}  // namespace

void CGraphView::OnStretchX() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_userZoomed = true;
    const AxisSpace space{doc->m_logX != 0};
    double left = m_xLeft, right = m_xRight;
    ScaleAroundCentre(space, left, right, 1.0 / 3.0);
    // The zoom is worked out before SetXRange and stored after it by AfterHorizontal, so a change
    // SetXRange makes to m_xZoom would not alter the result. A third of the span on each side
    // leaves two thirds of it, which matches the factor 1.5.
    const double zoom = m_zoom.m_xZoom * 1.5;
    SetXRange(left, right);
    AfterHorizontal(*this, zoom);
}

void CGraphView::OnSqueezeX() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_userZoomed = true;
    const AxisSpace space{doc->m_logX != 0};
    double left = m_xLeft, right = m_xRight;
    // Widens the span by half and so undoes one stretch: 15 to 75 has centre 45 and half span 45,
    // which gives 0 to 90 again.
    ScaleAroundCentre(space, left, right, 0.75);
    // A linear range is cut at the fitted limits. Inside a fit of 0 to 90, the range 0 to 60 would
    // become -15 to 75 and ends as 0 to 75. A log range is not cut here.
    if (!space.log) {
        left = std::max(left, m_xFitLeft);
        right = std::min(right, m_xFitRight);
    }
    const double zoom = m_zoom.m_xZoom * 2.0 / 3.0;
    SetXRange(left, right);
    AfterHorizontal(*this, zoom);
}

void CGraphView::ShowVerticalBarForZoom() {
    // The zoom factor decides here, not the ranges as in AfterHorizontal. When it does not count
    // as zoomed, it is set to exactly 1 and the position to 0, so no remainder carries over into
    // the next stretch.
    if (CZoomState::IsZoomed(m_zoom.m_yZoom)) {
        if (m_window != nullptr)
            m_window->SetScrollBar(false, -16000, 16000, m_zoom.m_yScrollPos, true);
    } else {
        m_zoom.m_yZoom = 1.0;
        m_zoom.m_yScrollPos = 0;
        if (m_window != nullptr) m_window->SetScrollBar(false, 0, 0, 0, false);
    }
    if (m_window != nullptr) m_window->Invalidate(true);
}

namespace {

void ScaleYRanges(CGraphView& view, CGraphDoc& doc, double factor) {
    const AxisSpace space{doc.m_logY != 0};
    // The view's range and each signal's own axis are scaled alike, so both stay usable whichever
    // the layout draws with. With 0.375, a range of 0 to 8 becomes 1 to 7. The scaling changes the
    // low and high arguments in place, hence bottom before top.
    ScaleAroundCentre(space, view.m_yBottom, view.m_yTop, factor);
    for (TSignal* s : doc.GetSignals()) {
        if (s == nullptr || s->IsIndex()) continue;
        double top = s->GetAxisUpper(), bottom = s->GetAxisLower();
        ScaleAroundCentre(space, bottom, top, factor);
        s->SetAxisRange(top, bottom);
    }
}

}  // namespace

void CGraphView::OnStretchY() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_userZoomed = true;
    m_zoom.m_yZoom *= 1.5;
    ScaleYRanges(*this, *doc, 0.375);
    ShowVerticalBarForZoom();
}

void CGraphView::OnSqueezeY() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_userZoomed = true;
    ScaleYRanges(*this, *doc, 0.75);
    ShowVerticalBarForZoom();
}

// ---- scroll bars ---------------------------------------------------------------------------

int CGraphView::ScrollStep(int code, int thumb, double zoom, bool& absolute) {
    // Keeps the divisions below defined. The huge quotient that follows is limited by WholePixels.
    if (zoom == 0) zoom = 1e-10;
    const int page = std::max(1, WholePixels(kScrollSpan / (2 * zoom) + 0.5));
    const int line = std::max(1, WholePixels(kScrollSpan / (15 * zoom) + 0.5));
    absolute = false;
    switch (code) {
        case kLineUp:
            return -line;
        case kLineDown:
            return line;
        case kPageUp:
            return -page;
        case kPageDown:
            return page;
        case kThumb:
            // A thumb message carries a position and not a distance, so the caller must not add it
            // to the old one.
            absolute = true;
            return thumb;
        default:
            return 0;
    }
}

void CGraphView::OnHScroll(int code, int thumb) {
    // Relies on kLineUp being the lowest and kThumb the highest of the handled codes. Others leave
    // before m_userZoomed is set, so they do not stop the refitting during a run.
    if (code < kLineUp || code > kThumb) return;
    m_userZoomed = true;
    bool absolute = false;
    const int amount = ScrollStep(code, thumb, m_zoom.m_xZoom, absolute);
    ScrollXBy(amount, !absolute);
}

void CGraphView::OnVScroll(int code, int thumb) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || code < kLineUp || code > kThumb) return;
    m_userZoomed = true;
    const int active = doc->m_activePlot;
    double zoom = m_zoom.m_yZoom;
    int position = m_zoom.m_yScrollPos;
    // Replaces zoom and position by values taken from the ranges when it can. Otherwise both keep
    // what was stored, which is why they are filled in first.
    GetVertScrollInfo(zoom, position, active);
    bool absolute = false;
    const int amount = ScrollStep(code, thumb, zoom, absolute);
    if (active >= 1) {
        ScrollYBy(active, amount, !absolute);
        return;
    }
    for (int i = 1; i < doc->GetSignalCount(); ++i) ScrollYBy(i, amount, !absolute);
}

void CGraphView::ScrollXBy(int amount, bool relative) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const int old = m_zoom.m_xScrollPos;
    const int position = std::clamp(relative ? old + amount : amount, -16000, 16000);
    // Stored before the tests below, so the position follows the bar even when the range cannot
    // move or the step is less than a pixel.
    m_zoom.m_xScrollPos = position;
    const int delta = position - old;
    const AxisSpace space{doc->m_logX != 0};
    if (delta == 0 || !space.Usable(m_xLeft, m_xRight) || !space.Usable(m_xFitLeft, m_xFitRight))
        return;
    const double l = space.In(m_xLeft), r = space.In(m_xRight);
    const double fl = space.In(m_xFitLeft), fr = space.In(m_xFitRight);
    const CRect area = GetPlotAreaRect(0);
    const int w = area.Width();
    // A range or an area without width moves nothing: no division by zero.
    if (!(r - l != 0) || w <= 0) return;
    const double free = (fr - fl) - (r - l);
    // The full scroll span covers the part of the fit that is not shown. With a fit of 0 to 100, a
    // view of 0 to 50 on 500 pixels and a delta of 3200, it is 0.1 * 50 * 500 / 50 = 50 pixels.
    const int p = WholePixels(static_cast<double>(delta) / kScrollSpan * free * w / (r - l));
    // The range moves by the whole pixels and not by the exact amount, so that the scrolled
    // picture and the new axis agree. In the same example the shift is 50 / 500 * 50 = 5, giving 5
    // to 55.
    const double shift = (r - l) / w * p;
    m_xLeft = space.Out(l + shift);
    m_xRight = space.Out(r + shift);
    if (m_window == nullptr || p == 0) return;
    // Moving the range to higher X moves the picture to the left, hence the minus sign.
    m_window->ScrollWindow(-p, 0, area);
    const CRect client = GetOutputClientRect(1.0, 0);
    const int strip = 2 * m_charSize[1];
    // The corners beside the top of the plot area lie outside the scrolled rectangle, so they are
    // repainted, two text heights deep.
    m_window->InvalidateRect(CRect(client.left, client.top, area.left, client.top + strip), true);
    m_window->InvalidateRect(CRect(area.right, client.top, client.right, client.top + strip), true);
    // The X labels above the plot area name other values now.
    m_window->InvalidateRect(CRect(client.left, area.top - 50, client.right, area.top), true);
    const int digitalHeight = DigitalAreaHeight();
    // The digital rows share the X axis and must scroll by the same pixels, or they would no
    // longer line up with the plots above. When the rows move right, their left end is repainted
    // 40 pixels beyond the uncovered part.
    if (digitalHeight > 0) {
        const int digitalTop = client.bottom - digitalHeight + 10;
        const CRect rows(area.left, digitalTop - 8, area.right, client.bottom);
        m_window->ScrollWindow(-p, 0, rows);
        if (delta < 0)
            m_window->InvalidateRect(
                CRect(rows.left, rows.top, rows.left + 40 + std::abs(p), rows.bottom), true);
    }
}

void CGraphView::ScrollYBy(int plotIndex, int amount, bool relative) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_overlapPlots == 0) return;
    double zoom = m_zoom.m_yZoom;
    int old = m_zoom.m_yScrollPos;
    GetVertScrollInfo(zoom, old, plotIndex);
    int position = std::clamp(relative ? old + amount : amount, -16000, 16000);
    // Positions count from the top of the fit, so -16000 shows its upper end and 16000 its lower
    // end. A move that stays at an end sets the exact end position and leaves the ranges alone.
    const bool atBottom = old <= -15999 && position <= -15999;
    const bool atTop = old >= 15999 && position >= 15999;
    if (atBottom || atTop) {
        SetVertScrollInfo(zoom, atBottom ? -16000 : 16000, plotIndex);
        return;
    }
    const int delta = position - old;
    const CRect area = GetPlotAreaRect(0);
    const int h = area.Height();
    const AxisSpace space{doc->m_logY != 0};
    // One range moved by whole pixels; false when it cannot move.
    auto move = [&](double& top, double& bottom, double& fitTop, double& fitBottom, int& pixels) {
        if (!space.Usable(top, bottom) || !space.Usable(fitTop, fitBottom)) return false;
        const double t = space.In(top), b = space.In(bottom);
        const double ft = space.In(fitTop), fb = space.In(fitBottom);
        if (!(t - b != 0) || h <= 0) return false;
        // The same pixel arithmetic as in ScrollXBy, but a higher position lowers the range. With
        // a fit of 0 to 100, a view of 50 to 100 on 400 pixels and a delta of 3200, it is 40
        // pixels and a shift of 5, giving 45 to 95.
        pixels = WholePixels(static_cast<double>(delta) / kScrollSpan * ((ft - fb) - (t - b)) * h /
                             (t - b));
        const double shift = (t - b) / h * pixels;
        top = space.Out(t - shift);
        bottom = space.Out(b - shift);
        return true;
    };
    int p = 0;
    TSignal* index = GetIndexSignal();
    if (doc->m_sharedYScale != 0) {
        // On a common scale the view's range moves once and is copied to the shown plots, so they
        // cannot drift apart.
        if (move(m_yTop, m_yBottom, m_yFitTop, m_yFitBottom, p))
            for (TSignal* s : doc->GetSignals())
                if (s != nullptr && s->IsShown() && s != index && !s->IsIndex())
                    s->SetAxisRange(m_yTop, m_yBottom);
    } else {
        // Each shown plot moves within its own fitted range. p keeps the pixels of the last one
        // that could move, which is enough for scrolling the picture when only one plot is shown.
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
            PlotViewState& state = PlotState(s);
            double top = s->GetAxisUpper(), bottom = s->GetAxisLower();
            int pixels = 0;
            if (move(top, bottom, state.fitTop, state.fitBottom, pixels)) {
                s->SetAxisRange(top, bottom);
                p = pixels;
            }
        }
    }
    SetVertScrollInfo(zoom, position, plotIndex);
    if (m_window == nullptr) return;
    // Plots with their own ranges may have moved by different numbers of pixels, so no single
    // scroll of the picture fits them and the area is repainted.
    if (doc->m_sharedYScale == 0 && CountShownPlots() > 1) {
        m_window->InvalidateRect(area, true);
        return;
    }
    if (p == 0) return;
    m_window->ScrollWindow(0, -p, area);
    const CRect client = GetOutputClientRect(1.0, 0);
    // The labels left of the plot area are not part of the scrolled rectangle and now stand for
    // other values.
    m_window->InvalidateRect(CRect(client.left, area.top + 30, area.left, area.bottom), true);
}

// Derives zoom and position from the shown and fitted Y ranges, and returns false with both
// arguments untouched when plots are not scaled against the Y axis. The plot index is not used. It
// can change m_yTop and m_yBottom, so it is more than a query.
bool CGraphView::GetVertScrollInfo(double& zoom, int& position, int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_scaleAgainstYAxis == 0) return false;
    double fitTop = m_yFitTop, fitBottom = m_yFitBottom;
    double f, s, fromTop;
    if (doc->m_logY == 0) {
        f = fitTop - fitBottom;
        s = m_yTop - m_yBottom;
        // A flat range would divide by zero below, so it is opened by half a unit on each side and
        // the span becomes 1.
        if (s == 0) {
            m_yTop += 0.5;
            m_yBottom -= 0.5;
            s = 1;
        }
        fromTop = fitTop - m_yTop;
    } else {
        // Logarithms need positive bounds. The test is written so that NaN is replaced too. The
        // fitted bounds are local copies, while m_yTop and m_yBottom are changed in the view
        // itself.
        auto positive = [](double& v) {
            if (!(v > 0)) v = 1e-20;
        };
        positive(fitTop);
        positive(fitBottom);
        positive(m_yTop);
        positive(m_yBottom);
        f = std::log(fitTop) - std::log(fitBottom);
        s = std::log(m_yTop) - std::log(m_yBottom);
        if (!(s > 0)) {
            m_yTop *= 2;
            m_yBottom /= 2;
            s = 1;
        }
        fromTop = std::log(fitTop) - std::log(m_yTop);
    }
    double freeSpan = f - s;
    // With the whole fit shown nothing is left to scroll, and 1 stands in to keep the division
    // defined.
    if (!(freeSpan > 0)) freeSpan = 1;
    zoom = f / s;
    // With a fit of 0 to 100 and a view of 25 to 75, the zoom is 2, fromTop is 25 and the free
    // span 50, so the position is 0.5 * 32000 - 16000 = 0, the middle of the bar.
    position = pixelmap::ScrollPosition(std::trunc(fromTop / freeSpan * kScrollSpan - 16000));
    m_zoom.m_yZoom = zoom;
    return true;
}

void CGraphView::SetVertScrollInfo(double zoom, int position, int) {
    // Kept in both states of "Scale all plots against the y-axis": while it
    // is off the ranges give no vertical state, and the bar goes on from
    // the one it was last given.
    m_zoom.m_yZoom = zoom;
    m_zoom.m_yScrollPos = position;
}
