// Data values to pixels and back, the ranges those conversions use, and the
// layout of the client area around the plot area.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "digital/PortChange.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphDigitalTrace.h"
#include "graphview/GraphView.h"
#include "graphview/PixelMap.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

using pixelmap::ClampColumn;
using pixelmap::ClampRow;
using pixelmap::LogIfPositive;
using pixelmap::ReplaceSpan;
// The largest finite double. ComputeDataExtremes starts the maxima at minus this value and the
// minima at plus it, so the first real value replaces both. If nothing is found the minimum stays
// above the maximum, which ResetXRangeToData tests for.
constexpr double kHuge = 1.7976931348623157e308;

// Decides which ratios of maximum to minimum count as flat on a log axis. RatioIsOne accepts
// exactly 1; RatioAtMostOne also takes ratios below 1 and a NaN, because it tests for not greater
// than 1. It has no effect on a linear axis.
enum class Flat { RatioIsOne, RatioAtMostOne };

// Data extremes widened by the margin: 10% of the span (1 for a flat
// range); on a log axis the fourth root of the ratio (10 for a flat one).
void WithMargin(double max, double min, bool log, Flat flat, double& top, double& bottom) {
    if (log) {
        const double q = max / min;
        const bool isFlat = flat == Flat::RatioIsOne ? q == 1.0 : !(q > 1.0);
        // With max 10000 and min 1 the ratio is 10000, its fourth root is 10, and the range
        // becomes 100000 down to 0.1: one decade more at either end of the four that hold data.
        const double f = isFlat ? 10.0 : std::sqrt(std::sqrt(q));
        top = max * f;
        bottom = min / f;
        return;
    }
    double m = 0.1 * (max - min);
    // Extremes of 10 and 0 give 11 and -1. A constant plot at 5 has no span to take 10% of, so it
    // gets 6 and 4 instead of a range of zero height.
    if (m == 0) m = 1;
    top = max + m;
    bottom = min - m;
}

// Keeps the fitted range within 32000 display spans.
void LimitZoomDepth(double& fitTop, double& fitBottom, double top, double bottom, double dataMax,
                    double dataMin, bool log) {
    if (log) {
        const double displayRatio = top / bottom;
        // On a log axis the depth is judged by ratios, so the limits are moved by multiplying and
        // dividing where the linear branch adds and subtracts. If the shown ratio is not above 1,
        // the data's ratio stands in for it, and failing that a plain decade.
        if ((fitTop / fitBottom) / 32000.0 > displayRatio) {
            double s = displayRatio;
            if (!(s > 1.0)) s = dataMax / dataMin;
            if (!(s > 1.0)) s = 10.0;
            fitTop = top * 8000.0 * s;
            fitBottom = bottom / (8000.0 * s);
        }
        return;
    }
    const double span = top - bottom;
    // With 0 to 1 shown and a fitted range of 0 to 40000, 40000 / 32000 = 1.25 exceeds the span of
    // 1, so the fitted range becomes -8000 to 8001. It is rebuilt around what is shown, not cut at
    // one end.
    if ((fitTop - fitBottom) / 32000.0 > span) {
        double s = span;
        // A shown range of zero height would collapse the fitted range onto it as well, so the
        // span of the data is used, or 1 when the data is flat too.
        if (s == 0) s = dataMax - dataMin;
        if (s == 0) s = 1;
        fitTop = top + 8000.0 * s;
        fitBottom = bottom - 8000.0 * s;
    }
}

// The index is excluded both by address and by its own flag, so an index signal other than the one
// passed in is skipped too. A null index is acceptable, since s has been checked for null first.
bool IsPlottable(const TSignal* s, const TSignal* index) {
    return s != nullptr && s->IsShown() && s != index && !s->IsIndex();
}

}  // namespace

// ---- conversions --------------------------------------------------------------------

XPixelMap CGraphView::MakeXMap(int mode, const CRect* rect) {
    // Builds the conversion once for a given range and rectangle. Without a rectangle it calls
    // GetPlotAreaRect, which also renumbers the plot bands and refreshes the margins held in the
    // view, so building a map is not free of side effects.
    CGraphDoc* doc = GetGraphDoc();
    XPixelMap map;
    double l = m_xLeft, r = m_xRight;
    if (doc != nullptr && doc->m_logX != 0) {
        // Written as a negated comparison so that a NaN end is caught along with zero and negative
        // ones. The map is then returned with just its zero flag set, before any logarithm is
        // taken.
        if (!(l > 0) || !(r > 0)) {
            map.zero = true;
            return map;
        }
        map.log = true;
        l = std::log10(l);
        r = std::log10(r);
    }
    const CRect area = rect != nullptr ? *rect : GetPlotAreaRect(mode);
    map.left = l;
    // PixelToX passes its span through the same ReplaceSpan call; the two must stay alike, or a
    // pixel converted to a value and back would land elsewhere.
    map.span = ReplaceSpan(r - l, l);
    map.areaLeft = area.left;
    map.areaWidth = area.right - area.left;
    return map;
}

// A plotIndex that names a signal uses that signal's own axis range; a negative index, or one
// without a signal, uses the view's common range. The two differ on a log axis with a limit at or
// below zero: the signal's case gives a zero map, the common range first tries the data extremes.
YPixelMap CGraphView::MakeYMap(int plotIndex, int mode, bool useRect, const CRect* rect) {
    CGraphDoc* doc = GetGraphDoc();
    const bool log = doc != nullptr && doc->m_logY != 0;
    YPixelMap map;
    double t, b;
    bool linear = !log;
    if (TSignal* plot = plotIndex >= 0 ? SignalOf(plotIndex) : nullptr) {
        t = plot->GetAxisUpper();
        b = plot->GetAxisLower();
        if (log && (!(t > 0) || !(b > 0))) {
            map.zero = true;
            return map;
        }
    } else {
        t = m_yTop;
        b = m_yBottom;
        if (log && (!(t > 0) || !(b > 0))) {
            // The replacement limits are written to the view itself, so a later call finds
            // positive ends and takes the log path. If the data extremes are not positive either,
            // the result is a zero map.
            if (!(m_yTop > 0)) m_yTop = m_yDataMax;
            if (!(m_yBottom > 0)) m_yBottom = m_yDataMin;
            if (!(m_yTop > 0) || !(m_yBottom > 0)) {
                map.zero = true;
                return map;
            }
            t = m_yTop * 1.1;
            b = m_yBottom * 0.9;
            linear = true;
        }
    }
    if (!linear) {
        map.log = true;
        t = std::log10(t);
        b = std::log10(b);
    }
    const CRect area = useRect && rect != nullptr ? *rect : GetPlotAreaRect(mode);
    map.top = t;
    map.bottom = b;
    map.areaTop = area.top;
    map.areaBottom = area.bottom;
    return map;
}

// Every call builds a new map and so lays out the plot area again. For many samples keep one map
// from MakeXMap, as Interpolate does.
int CGraphView::XToPixel(double x, int mode) { return MakeXMap(mode)(x); }

int CGraphView::YToPixel(int plotIndex, double y, int mode, bool useRect, const CRect* rect) {
    return MakeYMap(plotIndex, mode, useRect, rect)(y);
}

// Differs from YToPixel for one case: a named plot on a log axis whose own range has an end at or
// below zero. That end is taken from the plot's data and stored in the plot, so the call can
// change the signal's axis range.
int CGraphView::YToPixelWithFallback(int plotIndex, double y, int mode, bool useRect,
                                     const CRect* rect) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* plot = plotIndex >= 0 ? SignalOf(plotIndex) : nullptr;
    if (plot == nullptr || doc == nullptr || doc->m_logY == 0)
        return YToPixel(plotIndex, y, mode, useRect, rect);
    double t = plot->GetAxisUpper(), b = plot->GetAxisLower();
    if (t > 0 && b > 0) return YToPixel(plotIndex, y, mode, useRect, rect);
    if (!(t > 0)) t = plot->GetMax();
    if (!(b > 0)) b = plot->GetMin();
    plot->SetAxisRange(t, b);
    // The range has already been stored at this point, so the plot keeps the new limits even when
    // they are still unusable and row 0 is returned.
    if (!(t > 0) || !(b > 0)) return 0;
    t *= 1.1;
    b *= 0.9;
    const CRect area = useRect && rect != nullptr ? *rect : GetPlotAreaRect(mode);
    if (t == b) return ClampRow(area.bottom - (area.bottom - area.top) / 2.0);
    // Rows grow downwards, so the height is subtracted from the bottom. With an area from 50 to
    // 250 and limits 0 and 10, a y of 2.5 lies a quarter of the way up: 250 - 0.25 * 200 = 200.
    return ClampRow(area.bottom - (y - b) / (t - b) * (area.bottom - area.top));
}

// Finds how far across the plot area the pixel lies and applies that fraction to the range, in
// decades on a log axis. With an area from 70 to 470, pixel 170 gives 0.25; on a log axis from 1
// to 10000 that is one decade of four, so 10.
double CGraphView::PixelToX(int pixel, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    const CRect area = GetPlotAreaRect(mode);
    // Held as a double so that the division below keeps its fraction. A plot area without width
    // takes the factor 1e10 in place of a division by zero.
    const double width = area.right - area.left;
    const double t = width != 0 ? (pixel - area.left) / width : (pixel - area.left) * 1e10;
    const bool log = doc != nullptr && doc->m_logX != 0;
    double l = m_xLeft, r = m_xRight;
    if (log) {
        // An end that has no logarithm falls back to exponent 1 on the left and 2 on the right,
        // that is 10 and 100, so the two defaults span one decade.
        l = l > 0 ? std::log10(l) : 1;
        r = r > 0 ? std::log10(r) : 2;
    }
    const double v = l + ReplaceSpan(r - l, l) * t;
    return log ? std::pow(10.0, v) : v;
}

double CGraphView::PixelToY(int, int pixel, int mode) {
    // Every caller asks for the common range; with "Scale all plots against
    // the y-axis" off the view has no other range for it, so the common one
    // answers in both states.
    CGraphDoc* doc = GetGraphDoc();
    const CRect area = GetPlotAreaRect(mode);
    const double height = area.bottom - area.top;
    // Measured up from the bottom edge because pixel rows run downwards while values run upwards:
    // the bottom row gives 0 and the top row gives 1.
    const double t = height != 0 ? (area.bottom - pixel) / height : (area.bottom - pixel) * 1e10;
    const bool log = doc != nullptr && doc->m_logY != 0;
    double top = m_yTop, bottom = m_yBottom;
    if (log) {
        top = LogIfPositive(top);
        bottom = LogIfPositive(bottom);
    }
    const double v = bottom + ReplaceSpan(top - bottom, bottom) * t;
    return log ? std::pow(10.0, v) : v;
}

double CGraphView::PixelToCommonY(int plotIndex, int pixel, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return PixelToY(plotIndex, pixel, mode);
    const int32_t saved = doc->m_scaleAgainstYAxis;
    // The document's flag is changed for the length of the call and must be put back on every way
    // out; a return added in between would leave the setting switched on in the document.
    doc->m_scaleAgainstYAxis = 1;
    const double y = PixelToY(plotIndex, pixel, mode);
    doc->m_scaleAgainstYAxis = saved;
    return y;
}

// Returns the sample nearest to the pixel's x value, or -1 for a missing or empty signal. A
// monotonic signal is searched by halving, and an x beyond either end then yields the end sample,
// so a valid index does not mean the pointer is over the data.
int CGraphView::PixelToIndex(int pixel, int mode, TSignal* signal) {
    if (signal == nullptr) return -1;
    const int32_t n = signal->GetCount();
    if (n < 1) return -1;
    const double x = PixelToX(pixel, mode);
    if (signal->IsMonotonic()) {
        int32_t lo = 0, hi = n - 1;
        const bool descending = signal->GetValue(0) > signal->GetValue(n - 1);
        // The wanted position stays between lo and hi until they are neighbours, and the nearer
        // one wins, lo on a tie. For samples 0, 10, 20, 30 and x = 14, mid 1 moves lo to 1, mid 2
        // moves hi to 2, and sample 1 is returned since 4 is less than 6.
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            const double v = signal->GetValue(mid);
            if (descending ? x <= v : !(x < v))
                lo = mid;
            else
                hi = mid;
        }
        return std::fabs(signal->GetValue(lo) - x) > std::fabs(signal->GetValue(hi) - x) ? hi : lo;
    }
    // Values that turn back can pass x several times, so halving is not possible here. The scan
    // stops at the first pair in storage order that has x strictly between its two values.
    for (int32_t i = 1; i <= n - 2; ++i) {
        const double a = signal->GetValue(i - 1), b = signal->GetValue(i);
        if ((a < x && x < b) || (b < x && x < a)) return b - x > x - a ? i - 1 : i;
    }
    return -1;
}

namespace {

// Whether the engine session is still filling the result: its newest point
// may still wait for some of its values.
bool BeingReceived(const CSimulationResult* result) {
    return result != nullptr && result->IsReceiving();
}

// The interpolation of the cursor readouts, shared by the two forms.
bool Interpolate(CGraphView& view, TSignal* plot, int pixel, double& x, double& y, bool live) {
    // Takes the sample nearest the pointer, picks its neighbour on the pointer's other side, and
    // interpolates between the two by their columns on the screen. A false return leaves x and y
    // unset; a true return can still carry kSignalNoValue in y.
    CGraphDoc* doc = view.GetGraphDoc();
    if (doc == nullptr || plot == nullptr) return false;
    // When the readout is for the index itself, it serves as both the x and the y source.
    TSignal* index = plot->IsIndex() ? plot : doc->GetIndexSignal();
    if (index == nullptr) return false;
    const int32_t n = index->GetCount();
    const int32_t i = view.PixelToIndex(pixel, kOutputScreen, index);
    if (i < 0 || i >= n) return false;
    const bool ascending = index->GetValue(n - 1) > index->GetValue(0);
    // Columns off the window stay where they are: zoomed in far, the
    // neighbouring samples lie thousands of columns out.
    const XPixelMap column = view.MakeXMap(kOutputScreen);
    const double p = column.Column(index->GetValue(i));
    // A histogram's bar stands over its whole interval: the readout is the
    // count of the interval under the pointer, as its bar shows it.
    if (doc->m_histogram != 0 && !plot->IsIndex()) {
        const double first = column.Column(index->GetValue(0));
        const double last = column.Column(index->GetValue(n - 1));
        x = view.PixelToX(pixel, kOutputScreen);
        if (n < 2 || pixel < std::min(first, last) || pixel > std::max(first, last)) {
            y = kSignalNoValue;
        } else {
            // n edges bound n - 1 intervals, and interval k starts at edge k. With ascending edges
            // at columns 100, 200 and 300 and the pointer at 160, the nearest edge is 1 at column
            // 200, right of the pointer, so k is 0. Descending data reverses the side, hence the
            // comparison with ascending.
            const int32_t k = p == pixel || (p < pixel) == ascending ? i : i - 1;
            y = plot->GetReal(std::clamp(k, 0, n - 2));
        }
        return true;
    }
    if (p == pixel) {
        x = index->GetValue(i);
        y = plot->GetReal(i);
        return true;
    }
    // The pair straddles the pointer, but a is not necessarily the left one: for descending data
    // right of the pointer it is the right one. The interpolation is unaffected, as the fraction
    // is measured from a towards b whichever way that runs.
    int32_t a, b;
    if (p < pixel) {
        a = i;
        b = ascending ? i + 1 : i - 1;
    } else {
        a = ascending ? i - 1 : i;
        b = ascending ? i : i + 1;
    }
    const bool arriving = live && BeingReceived(doc->GetSimulationResult());
    if (arriving) {
        // The newest sample, n - 1, may be incomplete while the result is being filled, so neither
        // end of the pair may use it.
        if (a >= n - 1) a = n - 2;
        if (b >= n - 1) b = n - 2;
    }
    a = std::clamp(a, 0, n - 1);
    b = std::clamp(b, 0, n - 1);
    // While points arrive the pair is kept whole, reading on past the last
    // complete point; a complete plot reads its end point there instead of
    // running on past it.
    if (arriving) {
        // Example with ten ascending samples and the pointer right of the last: a = 9 and b = 10
        // were both cut to 8, so the pair becomes 7 and 8 and the line through them is extended to
        // the pointer. The clamps afterwards keep very short signals inside their bounds.
        const int32_t upper = std::max(a, b), lower = std::min(a, b);
        if (ascending) {
            if (lower >= upper) a = upper - 1, b = upper;
        } else if (!(lower > upper)) {
            a = upper + 1;
            b = upper;
        }
        a = std::clamp(a, 0, n - 1);
        b = std::clamp(b, 0, n - 1);
    }
    // Reached when the clamps leave a single sample, for example past the end of a finished plot.
    // There is no line to interpolate along, so the sample itself is the readout.
    if (a == b) {
        x = index->GetValue(i);
        y = plot->GetReal(i);
        return true;
    }
    const double x0 = index->GetValue(a), x1 = index->GetValue(b);
    const double p0 = column.Column(x0), p1 = column.Column(x1);
    // The fraction can lie outside 0 to 1 when the pair does not enclose the pointer, and the line
    // is then extended. Two samples in the same column give 0, which selects sample a and avoids
    // dividing by zero.
    const double f = p0 == p1 ? 0.0 : (pixel - p0) / (p1 - p0);
    auto lerp = [f](double v0, double v1, bool log) {
        if (!log) return v0 + (v1 - v0) * f;
        // On a log axis the interpolation runs over exponents, which keeps the readout on the
        // straight line drawn between the points: halfway between 1 and 100 is 10, not 50.5. A
        // value without a logarithm counts as exponent 0.
        const double l0 = v0 > 0 ? std::log10(v0) : 0, l1 = v1 > 0 ? std::log10(v1) : 0;
        return std::pow(10.0, l0 + (l1 - l0) * f);
    };
    x = lerp(x0, x1, doc->m_logX != 0);
    // Between a value and none there is no value either.
    const double y0 = plot->GetReal(a), y1 = plot->GetReal(b);
    y = y0 == kSignalNoValue || y1 == kSignalNoValue ? kSignalNoValue
                                                     : lerp(y0, y1, doc->m_logY != 0);
    return true;
}

}  // namespace

bool CGraphView::InterpolateAtPixel(TSignal* plot, int pixel, double& x, double& y) {
    return Interpolate(*this, plot, pixel, x, y, false);
}

// Gives the same readout as InterpolateAtPixel unless the simulation result is still being
// received; then the newest sample is kept out of the interpolated pair.
bool CGraphView::InterpolateAtPixelLive(TSignal* plot, int pixel, double& x, double& y) {
    return Interpolate(*this, plot, pixel, x, y, true);
}

// ---- ranges -------------------------------------------------------------------------

bool CGraphView::GetLogYFlag() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_logY != 0;
}

// Recomputes the fitted ranges, of the view and of the plots, from the data extremes. The shown
// range is left alone except to take in fixed limits or to replace ends that a log axis cannot
// show. It needs extremes that ComputeDataExtremes has already brought up to date.
void CGraphView::ComputeYAxisRange() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // The limits are received straight into the shown range. When they are in force the fitted
    // ranges are left as they were.
    if (doc->GetCustomYLimits(m_yTop, m_yBottom)) return;
    const bool log = doc->m_logY != 0;
    if (log) {
        if (!(m_yTop > 0)) m_yTop = m_yDataMax;
        if (!(m_yBottom > 0)) m_yBottom = m_yDataMin;
    }
    WithMargin(m_yDataMax, m_yDataMin, log, Flat::RatioIsOne, m_yFitTop, m_yFitBottom);
    LimitZoomDepth(m_yFitTop, m_yFitBottom, m_yTop, m_yBottom, m_yDataMax, m_yDataMin, log);
    TSignal* index = GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        if (!IsPlottable(s, index)) continue;
        PlotViewState& state = PlotState(s);
        // With a shared scale every plot carries a copy of the view's fitted range; otherwise each
        // gets one worked out from its own extremes and limited against its own axis range.
        if (doc->m_sharedYScale != 0) {
            state.fitTop = m_yFitTop;
            state.fitBottom = m_yFitBottom;
            continue;
        }
        double top = s->GetAxisUpper(), bottom = s->GetAxisLower();
        if (log) {
            if (!(top > 0)) top = s->GetMax();
            if (!(bottom > 0)) bottom = s->GetMin();
            s->SetAxisRange(top, bottom);
        }
        WithMargin(s->GetMax(), s->GetMin(), log, Flat::RatioIsOne, state.fitTop, state.fitBottom);
        LimitZoomDepth(state.fitTop, state.fitBottom, top, bottom, s->GetMax(), s->GetMin(), log);
    }
}

// The counterpart of ComputeYAxisRange: here the data plus margin becomes the shown range, in the
// view and in the plots' axis ranges. The fitted range is not rebuilt, just limited against the
// new shown range, so ComputeYAxisRange has to run first if it is to follow the data.
void CGraphView::ComputeYFitRange() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (doc->GetCustomYLimits(m_yTop, m_yBottom)) return;
    const bool log = doc->m_logY != 0;
    WithMargin(m_yDataMax, m_yDataMin, log, Flat::RatioAtMostOne, m_yTop, m_yBottom);
    LimitZoomDepth(m_yFitTop, m_yFitBottom, m_yTop, m_yBottom, m_yDataMax, m_yDataMin, log);
    TSignal* index = GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        if (!IsPlottable(s, index)) continue;
        if (doc->m_sharedYScale != 0) {
            s->SetAxisRange(m_yTop, m_yBottom);
            continue;
        }
        PlotViewState& state = PlotState(s);
        double top, bottom;
        WithMargin(s->GetMax(), s->GetMin(), log, Flat::RatioAtMostOne, top, bottom);
        s->SetAxisRange(top, bottom);
        LimitZoomDepth(state.fitTop, state.fitBottom, top, bottom, s->GetMax(), s->GetMin(), log);
    }
}

// Widens the fitted ranges to hold the data with its margin and whatever is shown now. They are
// not narrowed to the data here, though LimitZoomDepth may still pull the y range in. The shown
// limits change just where a log axis needs a positive end.
void CGraphView::ExpandYRange() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool log = doc->m_logY != 0;
    if (log) {
        if (!(m_yTop > 0)) m_yTop = m_yDataMax;
        if (!(m_yBottom > 0)) m_yBottom = m_yDataMin;
    }
    double top, bottom;
    WithMargin(m_yDataMax, m_yDataMin, log, Flat::RatioIsOne, top, bottom);
    top = std::max(top, m_yTop);
    bottom = std::min(bottom, m_yBottom);
    m_yFitTop = std::max(m_yFitTop, top);
    m_yFitBottom = std::min(m_yFitBottom, bottom);
    LimitZoomDepth(m_yFitTop, m_yFitBottom, m_yTop, m_yBottom, m_yDataMax, m_yDataMin, log);
    TSignal* index = GetIndexSignal();
    const bool shared = doc->m_sharedYScale != 0;
    if (shared) {
        for (TSignal* s : doc->GetSignals()) {
            if (!IsPlottable(s, index)) continue;
            PlotState(s).fitTop = m_yFitTop;
            PlotState(s).fitBottom = m_yFitBottom;
        }
    }
    if (doc->m_logX != 0) {
        if (!(m_xRight > 0)) m_xRight = m_xDataMax;
        if (!(m_xLeft > 0)) m_xLeft = m_xDataMin;
    }
    // The x range takes the data extremes as they are, without the margin y gets, so a fitted
    // graph begins and ends exactly at its data.
    m_xFitRight = std::max({m_xFitRight, m_xDataMax, m_xRight});
    m_xFitLeft = std::min({m_xFitLeft, m_xDataMin, m_xLeft});
    if (shared) {
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || !s->IsIndex()) continue;
            PlotState(s).indexFitLeft = m_xFitLeft;
            PlotState(s).indexFitRight = m_xFitRight;
        }
    }
}

// Hands out consecutive band numbers to the shown plots and returns how many there are. Hidden
// plots and index signals get -1, and with grouped families so do the members that have an index
// suffix. GetPlotAreaRect calls it, so each layout renews the numbers.
int CGraphView::NumberPlotBands() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return 0;
    int n = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr) continue;
        PlotViewState& state = PlotState(s);
        state.band = -1;
        if (!s->IsShown() || s->IsIndex()) continue;
        if (doc->m_groupFamilies != 0 && !s->HasNoIndexSuffix()) continue;
        state.band = static_cast<int16_t>(n++);
    }
    return n;
}

// Besides counting, this resets every band to -1; the numbers are invalid until NumberPlotBands
// runs again. Unlike that method it counts each shown member of a grouped family.
int CGraphView::CountShownPlots() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return 0;
    int n = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr) continue;
        PlotState(s).band = -1;
        if (s->IsShown() && !s->IsIndex()) ++n;
    }
    return n;
}

// ---- data extremes and range upkeep ---------------------------------------------------

void CGraphView::ComputeDataExtremes() {
    m_xDataMax = m_yDataMax = m_largestMagnitude = -kHuge;
    m_xDataMin = m_yDataMin = kHuge;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = doc->GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
        // A shown plot without an index of its own is tied to the document's index before any
        // range is read.
        if (s->GetIndexSignal() == nullptr && index != nullptr) {
            s->SetIndexSignal(index);
            s->SetIndexName(index->GetName());
        }
    }
    // With nothing but the index in the document, x comes from it and the y extremes keep their
    // opposite starting limits.
    if (doc->GetSignalCount() == 1 && index != nullptr && doc->GetSignalAt(0) == index) {
        index->UpdateRange();
        m_xDataMin = index->GetMin();
        m_xDataMax = index->GetMax();
    } else {
        WidenByPlots();
    }
    // Digital rows start at time 0 and run to their last event.
    for (GraphDigitalTrace* trace : DigitalTraces()) {
        if (!trace->IsTraceShown()) continue;
        // A shown trace brings 0 into the x range even when its history is empty. Event times are
        // scaled by 1e-10 to match x, so a tail time of 50000000 extends the range to 0.005.
        m_xDataMin = std::min(m_xDataMin, 0.0);
        const CPortChangeList* history = trace->GetHistory();
        if (history != nullptr && !history->IsEmpty())
            m_xDataMax = std::max(m_xDataMax, history->GetTail()->time * 1e-10);
    }
}

// Relies on the caller for a document, which it uses without a check; ComputeDataExtremes returns
// earlier when there is none. It widens the extremes it finds and does not reset the x and y ones,
// so they must be initialised first.
void CGraphView::WidenByPlots() {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = doc->GetIndexSignal();
    double largest = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex() || s->IsAuxIndexCopy())
            continue;
        if (index == nullptr) break;
        index->UpdateRange();
        m_xDataMin = std::min(m_xDataMin, index->GetMin());
        m_xDataMax = std::max(m_xDataMax, index->GetMax());
        // The index has been taken in by now, so a shown plot that has no points yet still
        // contributes to the x range but not to y.
        if (s->GetCount() < 1) continue;
        s->UpdateRange();
        m_yDataMin = std::min(m_yDataMin, s->GetMin());
        m_yDataMax = std::max(m_yDataMax, s->GetMax());
        if (s->GetImagCount() > 0) {
            m_imagMin = std::min(m_imagMin, s->GetImagMin());
            m_imagMax = std::max(m_imagMax, s->GetImagMax());
        }
        // Both ends are compared by magnitude, since the lower one can be the larger: a plot from
        // -5 to 2 gives 5.
        largest = std::max({largest, std::fabs(s->GetMax()), std::fabs(s->GetMin())});
    }
    m_largestAbsValue = largest;
}

void CGraphView::RecomputeXRanges() {
    ComputeDataExtremes();
    CGraphDoc* doc = GetGraphDoc();
    const bool log = doc != nullptr && doc->m_logX != 0;
    // The shown range is moved only once the data has outgrown it, and then by a whole extra span:
    // linear data from 0 to 10 sets the right edge to 20, log data from 1 to 100 sets it to 10000.
    // Later points up to that edge need no further change.
    if (m_xDataMax > m_xRight) {
        if (log)
            m_xRight = m_xDataMin != 0 ? m_xDataMax * (m_xDataMax / m_xDataMin) : m_xDataMax * 1e10;
        else
            m_xRight = m_xDataMax + (m_xDataMax - m_xDataMin);
        m_xFitRight = m_xRight;
    }
    if (m_xDataMin < m_xLeft) {
        if (log)
            m_xLeft = m_xDataMin != 0 ? m_xDataMin * (m_xDataMin / m_xDataMax) : 0;
        else
            m_xLeft = m_xDataMin != 0 ? m_xDataMin : m_xDataMin - (m_xDataMax - m_xDataMin);
        m_xFitLeft = m_xLeft;
    }
    m_xFitRight = std::max(m_xRight, m_xDataMax);
    m_xFitLeft = std::min(m_xLeft, m_xDataMin);
}

// Gives y some room beyond the data, a third of the span at each end or, on a log axis, the full
// ratio: 0 to 9 becomes -3 to 12, and 1 to 100 becomes 0.01 to 10000. Hidden plots are included.
void CGraphView::RecomputeYRanges() {
    ComputeDataExtremes();
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool log = doc->m_logY != 0;
    auto third = [log](double max, double min, double& top, double& bottom) {
        if (log) {
            const double r = max / min;
            top = max * r;
            bottom = min / r;
        } else {
            const double span = max - min;
            top = max + span / 3;
            bottom = min - span / 3;
        }
    };
    TSignal* index = GetIndexSignal();
    // Plots in separate bands or with separate axes each get room from their own extremes, and the
    // view's common range is not touched.
    if (doc->m_overlapPlots == 0 || doc->m_separateYAxes != 0) {
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || s == index || s->IsIndex()) continue;
            double top, bottom;
            third(s->GetMax(), s->GetMin(), top, bottom);
            s->SetAxisRange(top, bottom);
        }
        return;
    }
    const bool custom = doc->GetCustomYLimits(m_yTop, m_yBottom);
    if (!custom) third(m_yDataMax, m_yDataMin, m_yTop, m_yBottom);
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || s == index || s->IsIndex()) continue;
        if (log && !custom)
            s->SetAxisRange(m_yDataMax, m_yDataMin);
        else
            s->SetAxisRange(m_yTop, m_yBottom);
    }
}

void CGraphView::RecomputeRanges() {
    RecomputeXRanges();
    RecomputeYRanges();
}

// Drops the zoom and its scroll bar together with the range, since shown and fitted x are now both
// the data range and there is nothing left to scroll.
void CGraphView::FitXScale() {
    CZoomState::Unzoom(m_zoom.m_xZoom, m_zoom.m_xScrollPos);
    if (m_window != nullptr) m_window->SetScrollBar(true, 0, 0, 0, false);
    ComputeDataExtremes();
    m_xLeft = m_xFitLeft = m_xDataMin;
    m_xRight = m_xFitRight = m_xDataMax;
}

void CGraphView::ResetXRangeToData() {
    ComputeDataExtremes();
    // No shown plot leaves the extremes at their opposite limits: keep the
    // range the view has rather than one running backwards.
    if (!(m_xDataMin <= m_xDataMax)) return;
    m_xLeft = m_xFitLeft = m_xDataMin;
    m_xRight = m_xFitRight = m_xDataMax;
    // The fitted range takes in the whole run; fixed limits stay what is
    // shown.
    ApplyCustomLimits();
}

// The argument is ignored: one call fits all plots. ExpandYRange runs first so that the fitted
// range, which then becomes the shown one, already covers the current data.
void CGraphView::FitYScale(int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    ExpandYRange();
    m_yTop = m_yFitTop;
    m_yBottom = m_yFitBottom;
    TSignal* index = GetIndexSignal();
    const bool shared = doc->m_sharedYScale != 0;
    if (shared) CZoomState::Unzoom(m_zoom.m_yZoom, m_zoom.m_yScrollPos);
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || s == index || s->IsIndex()) continue;
        PlotViewState& state = PlotState(s);
        double top = m_yTop, bottom = m_yBottom;
        // Plots with scales of their own get 10% of their own span as margin, so data from 0 to 10
        // is shown from -1 to 11, independent of the view's range set above.
        if (!shared) {
            const double m = 0.1 * (s->GetMax() - s->GetMin());
            top = s->GetMax() + m;
            bottom = s->GetMin() - m;
        }
        s->SetAxisRange(top, bottom);
        state.fitTop = top;
        state.fitBottom = bottom;
    }
    if (CZoomState::IsZoomed(m_zoom.m_yZoom)) {
        if (m_window != nullptr)
            m_window->SetScrollBar(false, -16000, 16000, m_zoom.m_yScrollPos, true);
    } else {
        CZoomState::Unzoom(m_zoom.m_yZoom, m_zoom.m_yScrollPos);
        if (m_window != nullptr) m_window->SetScrollBar(false, 0, 0, 0, false);
    }
}

void CGraphView::MarkPlotsChanged() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_plotsChanged = 1;
    // Each plot rescans only the points that arrived since its last scan:
    // writing its last stored value back marks its range for that.
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || s->GetData() == nullptr || s->IsIndexValuesMode()) continue;
        // A plot without points is passed over, as n - 1 would not be a valid position.
        const int32_t n = s->GetData()->GetCount();
        if (n > 0) s->SetValueAt(s->GetData()->GetReal(n - 1), n - 1);
    }
}

// The order matters. FitXScale refreshes the data extremes that the y steps read, and fixed limits
// come last because the fitting steps overwrite the shown ranges. Without display points the view
// is left exactly as it is.
void CGraphView::ScaleAllToFit() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || GetDisplayPointCount() < 1) return;
    m_userZoomed = false;
    FitXScale();
    for (int i = 0; i < doc->GetSignalCount(); ++i) FitYScale(i);
    ComputeYAxisRange();
    ScaleAllToFitVertically();
    // Fixed limits are what the graph fits to: a new run, a reopened
    // circuit's graph and the refit after a run keep showing them.
    ApplyCustomLimits();
    if (m_window != nullptr) m_window->Invalidate(true);
}

void CGraphView::ScaleAllToFitVertically() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (doc->m_sharedYScale != 0 && doc->m_scaleAgainstYAxis == 0) {
        for (int i = 0; i < doc->GetSignalCount(); ++i) FitYScale(i);
    } else {
        if (doc->m_scaleAgainstYAxis != 0 || doc->m_sharedYScale != 0) {
            // ComputeYAxisRange must come before ComputeYFitRange, which limits the fitted range
            // that the first one has just rebuilt.
            ComputeYAxisRange();
            ComputeYFitRange();
        }
        TSignal* active = doc->GetSignalAt(doc->m_activePlot);
        if (active != nullptr && !active->IsIndex()) FitYScale(doc->m_activePlot);
    }
    // Repeated because FitYScale has replaced the plots' fitted ranges with their shown ones.
    ComputeYAxisRange();
    if (m_window != nullptr) m_window->Invalidate(true);
}

// Covers three cases: fixed limits now in force are applied, a change from fixed to automatic
// refits the graph, and automatic limits that were automatic before just cause a redraw, so a zoom
// is kept.
void CGraphView::TakeAxisLimits(bool wereCustom) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (doc->m_autoAxisLimits == 0)
        ApplyCustomLimits();
    else if (wereCustom)
        ScaleAllToFit();
    if (m_window != nullptr) m_window->Invalidate(true);
}

// Returns whether at least one axis has fixed limits that were applied. The axes are independent,
// so x can be fixed while y remains automatic.
bool CGraphView::ApplyCustomLimits() {
    CGraphDoc* doc = GetGraphDoc();
    // The polar, Smith and timing views map their own ranges: the limits
    // are the rectangular graph's.
    if (doc == nullptr || std::strcmp(ClassName(), "CGraphView") != 0) return false;
    double left = 0, right = 0, top = 0, bottom = 0;
    const bool x = doc->GetCustomXLimits(left, right);
    const bool y = doc->GetCustomYLimits(top, bottom);
    if (!x && !y) return false;
    // SetXRange works out zoom and scroll position from the data extremes, so they have to be
    // current before it is called.
    ComputeDataExtremes();
    if (x) SetXRange(left, right);
    if (!y) return true;
    double limitTop = m_yDataMax, limitBottom = m_yDataMin;
    if (doc->m_logY == 0) {
        const double m = 0.1 * (limitTop - limitBottom);
        limitTop += m;
        limitBottom -= m;
    }
    // The fitted ranges take the limits in before the zoom state is worked
    // out from them.
    m_yTop = top;
    m_yBottom = bottom;
    ExpandYRange();
    SetYRange(top, bottom, limitTop, limitBottom);
    // Overlapping plots are drawn against the limits, whether they share
    // the view's scale or keep their own.
    if (doc->m_overlapPlots != 0 && doc->m_separateYAxes == 0) {
        TSignal* index = GetIndexSignal();
        for (TSignal* s : doc->GetSignals()) {
            if (!IsPlottable(s, index)) continue;
            s->SetAxisRange(top, bottom);
            PlotState(s).fitTop = m_yFitTop;
            PlotState(s).fitBottom = m_yFitBottom;
        }
    }
    return true;
}

void CGraphView::ApplyCommonYRange() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_sharedYScale == 0 || doc->m_overlapPlots == 0) return;
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsShown() && !s->IsIndex()) s->SetAxisRange(m_yTop, m_yBottom);
}

// ---- layout -------------------------------------------------------------------------

CRect CGraphView::GetOutputClientRect(double scale, int forOutput) {
    CRect r = m_window != nullptr ? m_window->GetClientRect() : CRect();
    if (forOutput == 1)
        r = CRect(static_cast<int>(r.left * scale), static_cast<int>(r.top * scale),
                  static_cast<int>(r.right * scale), static_cast<int>(r.bottom * scale));
    return r;
}

// Lays out the client area and, along the way, refreshes the top margin, legend height, digital
// row fields and band numbers. All of it is worked out in screen pixels; for forOutput 1 just the
// returned rectangle is scaled, while the stored fields stay unscaled.
CRect CGraphView::GetPlotAreaRect(int forOutput) {
    // The client rectangle is taken once and kept for as long as its bottom is not 0. A change of
    // window size shows here only after m_fixedRect has been reset.
    if (m_fixedRect.bottom == 0) m_fixedRect = GetOutputClientRect(1.0, 0);
    const CRect client = m_fixedRect;
    CGraphDoc* doc = GetGraphDoc();
    CRect area = client;
    area.right = client.right - 20;
    m_topMargin = GetGraphTitle().empty() && GetXAxisLabel().empty() ? 30 : 50;
    area.top = client.top + m_topMargin;
    const int column = doc != nullptr && doc->m_verticalYText != 0 ? 35 : 70;
    const int n = NumberPlotBands();
    // The left margin depends on the number of axes. Three plots with separate axes and 70-pixel
    // columns need 210 on the left; with a marked visible plot, one column moves to the right side
    // and 140 remain.
    if (doc == nullptr || doc->m_separateYAxes == 0) {
        area.left = client.left + column;
    } else if (doc->FindMarkedVisiblePlot() != nullptr) {
        area.right -= column;
        area.left = client.left + (n - 1) * column;
    } else {
        area.left = client.left + n * column;
    }
    if (m_showLegend != 0) {
        // Both lower bounds of 1 prevent a division by zero in a narrow window or before the
        // legend is measured. For a width of 800, cells of 150 and 4 plots there are 5 cells per
        // row and 6 / 5 + 1 = 2 rows; at 20 pixels each the legend is 45 high.
        const int perRow = std::max(1, client.Width() / std::max(1, m_legendCellWidth));
        const int rows = (n + 2) / perRow + 1;
        m_legendHeight = static_cast<int16_t>(rows * m_legendRowHeight + 5);
        area.bottom = client.bottom - m_legendHeight;
    } else {
        m_legendHeight = 0;
    }
    // The digital rows go under the legend, 10 pixels above the bottom.
    m_digitalAreaHeight = 0;
    m_digitalBand = CRect();
    m_digitalRowHeight = 0;
    const int digitalRows = doc != nullptr ? CountDigitalRows() : 0;
    if (digitalRows > 0) {
        const int a = DigitalFontHeight(doc->m_signalValueFont);
        const int b = DigitalFontHeight(doc->m_signalNameFont);
        // Font heights of 12 for values and 14 for names give max(24, 17) = 24 pixels per row, or
        // 36 with vertical text. Two rows of 24 then reserve 68 pixels, and the 10 taken off at
        // each end of the band leave exactly 48 for them.
        int rowHeight = std::max(2 * a, static_cast<int>(1.25 * b));
        if (doc->m_verticalYText != 0) rowHeight = rowHeight * 3 / 2;
        m_digitalRowHeight = rowHeight;
        m_digitalAreaHeight = digitalRows * rowHeight + 20;
        area.bottom -= m_digitalAreaHeight;
        m_digitalBand =
            CRect(area.left, area.bottom + m_legendHeight + 10, area.right, client.bottom - 10);
    }
    // In a window too low for its margins the area collapses to zero height rather than turning
    // upside down; PixelToY has a branch for that case.
    if (area.top > area.bottom) area.top = area.bottom;
    if (forOutput == 1)
        area = CRect(static_cast<int>(area.left * m_printScale),
                     static_cast<int>(area.top * m_printScale),
                     static_cast<int>(area.right * m_printScale),
                     static_cast<int>(area.bottom * m_printScale));
    return area;
}

// Without a context, or for picture output, the size is estimated from the font: a character
// without a set width counts as 5/8 of the height, so 8 characters at height 16 come to 80 pixels.
// The height is taken as an absolute value because font heights may be negative.
CSize CGraphView::MeasureText(const std::string& text, DrawContext* dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    const LogFont font = doc != nullptr ? doc->m_textFonts[kLegendFont] : LogFont{};
    const int height = std::abs(font.height);
    if (mode == kOutputPicture || dc == nullptr) {
        const int chars = static_cast<int>(text.size());
        const int width = font.width != 0 ? chars * font.width : chars * height * 5 / 8;
        return {width, height};
    }
    // The previous font has to be selected again after measuring, since the caller goes on using
    // the same context. DT_CALCRECT sizes the rectangle without drawing anything.
    const LogFont old = dc->SelectFont(font);
    CRect r(0, 0, 0, 0);
    dc->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectFont(old);
    return {r.Width(), r.Height()};
}

// Measures the labels first and stores the row height and cell width, because GetPlotAreaRect
// below reads them to size the legend. Picture output skips the measuring and uses the sizes
// already stored.
CRect CGraphView::GetLegendRect(DrawContext* dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc != nullptr && mode != kOutputPicture) {
        int widest = 0, lastHeight = 0;
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || !s->IsShown() || s->IsOrphaned()) continue;
            if (doc->m_groupFamilies != 0 && !s->HasNoIndexSuffix()) continue;
            // The name box holds the plot's label, which a complex plot
            // wraps in "*REAL(...)*", and its difference entry "D(...)".
            const CSize size = MeasureText(s->GetName() + "D()", dc, mode);
            const CSize label = MeasureText(LegendLabel(*s), dc, mode);
            widest = std::max({widest, size.cx, label.cx});
            lastHeight = size.cy;
        }
        m_widestLegendLabel = widest;
        // If no plot was measured the earlier row height is kept, as a height of 0 would collapse
        // the legend rows.
        if (lastHeight > 0) m_legendRowHeight = static_cast<int>(1.5 * lastHeight);
        const std::string sample =
            doc->FormatNumberE(-999999.999999, static_cast<unsigned>(doc->m_legendDigits), false);
        m_legendCellWidth = widest + MeasureText(sample, dc, mode).cx + 38;
    }
    const CRect area = GetPlotAreaRect(mode == kOutputScreen ? 0 : 1);
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputScreen ? 0 : 1);
    return {client.left, area.bottom + 1, client.right, client.bottom};
}

// ---- visible ranges -----------------------------------------------------------------

void CGraphView::GetVisibleYRange(double& top, double& bottom) {
    const CRect area = GetPlotAreaRect(0);
    top = PixelToY(-1, area.top, 0);
    bottom = PixelToY(-1, area.bottom, 0);
}

void CGraphView::GetVisibleXRange(double& left, double& right) {
    const CRect area = GetPlotAreaRect(0);
    left = PixelToX(area.left, 0);
    right = PixelToX(area.right, 0);
}

// Sets the shown range and derives zoom and scroll position from the fitted range, which must
// already include the new limits; ApplyCustomLimits calls ExpandYRange for that reason.
void CGraphView::SetYRange(double top, double bottom, double limitTop, double limitBottom) {
    const bool log = GetLogYFlag();
    if (log) {
        if (!(top > 0)) top = 1e-10;
        if (!(bottom > 0)) bottom = 1e-10;
        limitTop = m_yDataMax > 0 && limitTop > 0 ? std::log10(limitTop) : 0;
        limitBottom = m_yDataMin > 0 && limitBottom > 0 ? std::log10(limitBottom) : 0;
    }
    m_yTop = top;
    m_yBottom = bottom;
    const double visible = top - bottom;
    const double fit = m_yFitTop - m_yFitBottom;
    // The magnification is how many visible spans the fitted range holds.
    m_zoom.m_yZoom = visible != 0 ? fit / visible : fit * 1e10;
    const double free = fit - visible;
    // Position -16000 is the top of the fitted range. With 0 to 100 fitted and 40 to 60 shown, the
    // magnification is 5 and the free travel 80; (100 - 60) / 80 = 0.5 gives position 0, the
    // middle. Without free travel the position stays at the top.
    const double fraction = free > 0 ? (m_yFitTop - top) / free : 0;
    m_zoom.m_yScrollPos = pixelmap::ScrollPosition(std::trunc(fraction * 32000 + 0.499) - 16000);
}

// Unlike SetYRange, this widens the fitted range itself and measures the zoom against the data
// span, in decades on a log axis. It uses the data extremes as last computed.
void CGraphView::SetXRange(double left, double right) {
    const bool log = GetGraphDoc() != nullptr && GetGraphDoc()->m_logX != 0;
    if (log) {
        if (!(left > 0)) left = 1e-10;
        if (!(right > 0)) right = 1e-10;
    }
    m_xLeft = left;
    m_xRight = right;
    m_xFitLeft = std::min(m_xFitLeft, left);
    m_xFitRight = std::max(m_xFitRight, right);
    auto q = [log](double v) { return log ? (v > 0 ? std::log10(v) : 0) : v; };
    const double l = log && !(left > 0) ? -10 : q(left);
    const double r = log && !(right > 0) ? -10 : q(right);
    const double dataSpan = q(m_xDataMax) - q(m_xDataMin);
    const double visible = r - l;
    double zoom = visible != 0 ? dataSpan / visible : dataSpan * 1e10;
    // A shown range wider than the data would give a magnification below 1, so 1 is the least that
    // is stored.
    m_zoom.m_xZoom = std::max(1.0, zoom);
    const double offset = l - q(m_xDataMin);
    const double free = dataSpan - visible;
    // For data from 0 to 100 with 25 to 50 shown, the zoom is 4 and the offset 25 of 75 free, a
    // third of the way, which gives position -5333 on the scale that starts at -16000.
    const double fraction = dataSpan > visible ? offset / free : offset * 1e10;
    m_zoom.m_xScrollPos = pixelmap::ScrollPosition(std::trunc(fraction * 32000 + 0.499) - 16000);
}

void CGraphView::FitYRangeToPlot(TSignal* plot) {
    if (plot == nullptr) return;
    double top = plot->GetMax(), bottom = plot->GetMin();
    if (top == bottom) {
        const double v = top;
        // A constant plot is opened by 1% of the distance to each fitted limit: a value of 5
        // within 0 to 10 is shown from 4.95 to 5.05. A value at or beyond a limit uses the limit
        // itself on that side.
        top = v < m_yFitTop ? v + 0.01 * (m_yFitTop - v) : m_yFitTop;
        bottom = v > m_yFitBottom ? v - 0.01 * (v - m_yFitBottom) : m_yFitBottom;
    }
    m_yTop = top;
    m_yBottom = bottom;
    const double fit = m_yFitTop - m_yFitBottom, visible = top - bottom;
    m_zoom.m_yZoom = visible != 0 ? fit / visible : fit * 1e10;
    const double diff = m_yFitTop - top;
    const double fraction = fit != visible ? diff / (fit - visible) : diff * 1e10;
    m_zoom.m_yScrollPos = pixelmap::ScrollPosition(std::trunc(fraction * 32000) - 16000);
}

// Uses the given plot if it is an index itself, otherwise the view's index. Its range is updated
// before being read so that newly arrived points count.
void CGraphView::FitXRangeToIndex(TSignal* plot) {
    TSignal* index = plot != nullptr && plot->IsIndex() ? plot : GetIndexSignal();
    if (index == nullptr) return;
    index->UpdateRange();
    double left = index->GetMin(), right = index->GetMax();
    if (left == right) {
        const double v = left;
        // A single x value is opened the same way as in FitYRangeToPlot. A value of 0 at the left
        // end of a fitted range of 0 to 100 gives 0 to 1, so it sits at the edge, not in the
        // middle.
        right = v < m_xFitRight ? v + 0.01 * (m_xFitRight - v) : m_xFitRight;
        left = v > m_xFitLeft ? v - 0.01 * (v - m_xFitLeft) : m_xFitLeft;
    }
    SetXRange(left, right);
}
