// The polar chart: its range check, square (or half) chart area, mapping,
// grid of rings and spokes, traces, legend and tracking cursor.
#include "graphview/PolarGraphView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "engine/IPCSrvDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/ChartMenus.h"
#include "graphview/ChartSettings.h"
#include "graphview/SmithGraphView.h"
#include "platform/DialogRegistry.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

constexpr double kPiPolarGraphView = std::numbers::pi;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Keeps the low 16 bits, so a size must stay below 32768: 40000 would come back as -25536.
int16_t Short(int v) { return static_cast<int16_t>(v); }

int ClampPixelPolarGraphView(double p) {
    // Taken before the limits because a non-finite double must not be cast to int. NaN fails p > 0
    // and so lands at -9999 with minus infinity.
    if (!std::isfinite(p)) return p > 0 ? 9999 : -9999;
    if (p < -10000) return -9999;
    if (p > 10000) return 9999;
    return static_cast<int>(p);
}

bool InsidePolarGraphView(const CRect& r, CPoint p) {
    // All four edges count as inside: a point at the largest magnitude and angle 0 maps exactly to
    // the right edge, and its mark must still be drawn.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

CPolarGraphView::CPolarGraphView() {
    m_tool = 5;
    m_showLegend = 1;
    AddChartCommands(false);
    AddExtremeCommands(false);
}

CPolarGraphView::~CPolarGraphView() {
    // Another view may have registered itself since, so the document's pointer is cleared only
    // while it still names this one.
    if (CGraphDoc* doc = GetGraphDoc())
        if (doc->m_polarView == this) doc->m_polarView = nullptr;
}

void CPolarGraphView::OnInitialUpdate() {
    CGraphView::OnInitialUpdate();
    if (CGraphDoc* doc = GetGraphDoc()) {
        // The document keeps separate slots for the two kinds of view. After the base class's
        // set-up this view gives up m_graphView if it holds it and takes m_polarView, which the
        // destructor clears again.
        if (doc->m_graphView == this) doc->m_graphView = nullptr;
        doc->m_polarView = this;
    }
}

COLORREF CPolarGraphView::PlotColor(const TSignal& plot, COLORREF back, int mode) const {
    // A plot in the background's own colour would be invisible, so it is drawn in the contrast
    // colour instead; the plot's stored colour is not touched.
    return plot.GetColor() == back ? ContrastColor(back, mode) : plot.GetColor();
}

// ---- range check and geometry ---------------------------------------------------------

bool CPolarGraphView::ChartPoint(TSignal& plot, int k, double& x, double& y) {
    // In format 1 the real value is a radius and the index holds its angle in degrees: 2 at 90
    // degrees gives x = 0 (but for rounding) and y = 2. Otherwise the real and imaginary parts are
    // x and y as they stand. On false, x and y are left unset.
    const double value = plot.GetReal(k);
    if (m_polarDataFormat == 1) {
        TSignal* index = GetIndexSignal();
        // A point past the end of the index has no angle and cannot be placed.
        if (index == nullptr || k >= index->GetCount()) return false;
        const double theta = index->GetReal(k) * kRadiansPerDegree;
        // The gap test takes the raw value and angle, before the products with cosine and sine
        // change them.
        if (IsChartGap(value, theta)) return false;
        x = value * std::cos(theta);
        y = value * std::sin(theta);
        return true;
    }
    // A point without an imaginary part is placed on the real axis.
    const double im = k < plot.GetImagCount() ? plot.GetImag(k) : 0.0;
    if (IsChartGap(value, im)) return false;
    x = value;
    y = im;
    return true;
}

void CPolarGraphView::ComputeDataExtremes() {
    CGraphView::ComputeDataExtremes();
    // The restart discards whatever the base class left in the four extremes and fills them again
    // in chart coordinates, x along the real axis and y along the imaginary one.
    WidenChartExtremes(true);
}

// With `restart` the extremes are reset and every point is scanned; without it only the points
// after each plot's chartScanned are taken, so the extremes can grow but never shrink.
void CPolarGraphView::WidenChartExtremes(bool restart) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = GetIndexSignal();
    if (restart) {
        // Lets the first point set the extremes rather than be merged with the zeros below: data
        // with y from 3 to 5 must give a minimum of 3, not 0.
        m_chartExtremesEmpty = true;
        m_largestMagnitude = 0;
        m_dataXMax = m_dataXMin = m_dataYMax = m_dataYMin = 0;
    }
    // Magnitudes count by size, so a radius of -3 needs a chart of 3.
    auto take = [&](double x, double y, double magnitude) {
        if (m_chartExtremesEmpty) {
            m_dataXMax = m_dataXMin = x;
            m_dataYMax = m_dataYMin = y;
            m_largestMagnitude = std::fabs(magnitude);
            m_chartExtremesEmpty = false;
        }
        m_dataXMax = std::max(m_dataXMax, x);
        m_dataXMin = std::min(m_dataXMin, x);
        m_dataYMax = std::max(m_dataYMax, y);
        m_dataYMin = std::min(m_dataYMin, y);
        m_largestMagnitude = std::max(m_largestMagnitude, std::fabs(magnitude));
    };
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
        // In the magnitude/phase format the values are real magnitudes,
        // and a plot with no imaginary part at all (a plots file's column)
        // lies on the real axis, as the traces draw it: neither needs an
        // imaginary part to be placed.
        const bool real = m_polarDataFormat == 1 || s->GetImagCount() <= 0;
        const int have = real ? s->GetCount() : std::min(s->GetCount(), s->GetImagCount());
        // Without an index only the first point is measured, and the loop below reads element 0
        // directly.
        const int count =
            index != nullptr ? std::min(have, index->GetCount()) : std::min(s->GetCount(), 1);
        // Only the points since the last check: a running result would
        // otherwise be scanned whole at every delivery.
        PlotViewState& state = PlotState(s);
        // With 120 points scanned and 200 present, points 120 to 199 are taken. If the plot has
        // shrunk to 50, the start moves back to 50 and nothing is scanned, but the points after
        // that are counted again.
        const int from = restart ? 0 : std::min(state.chartScanned, count);
        for (int j = from; j < count; ++j) {
            double x = 0, y = 0;
            // ChartPoint would refuse a point without an index in the magnitude/phase format, so
            // the real and imaginary parts are taken directly here, whatever the format.
            if (index == nullptr) {
                x = s->GetReal(0);
                y = s->GetImagCount() > 0 ? s->GetImag(0) : 0.0;
                if (IsChartGap(x, y)) continue;
            } else if (!ChartPoint(*s, j, x, y)) {
                continue;
            }
            // In the magnitude/phase format the radius is the value itself; going back through x
            // and y would only add rounding.
            const double magnitude = m_polarDataFormat == 1 && index != nullptr
                                         ? s->GetReal(j)
                                         : std::sqrt(x * x + y * y);
            take(x, y, magnitude);
        }
        // Gaps count as scanned too and are not visited again. A hidden plot never gets here, so
        // its count stays and its points are caught up by the first scan after it is shown.
        state.chartScanned = count;
    }
}

// Rescans, then doubles the scale so that new points have room before ChartOutgrown asks for
// another one. A largest magnitude of 3 gives a chart of 6, from -6 to 6 along the real axis.
void CPolarGraphView::RecomputeRanges() {
    ComputeDataExtremes();
    const double m = m_largestMagnitude;
    m_largestMagnitude = 2 * m;
    m_dataXMax = 2 * m;
    m_dataXMin = -2 * m;
    m_dataYMax = 2 * m;
    // The minimum moves away from the data but keeps its sign, because the choice of a half chart
    // rests on it: 1 becomes 0.5, and -2 becomes -4.
    m_dataYMin = m_dataYMin >= 0 ? m_dataYMin / 2 : m_dataYMin * 2;
}

bool CPolarGraphView::ChartOutgrown() {
    // Takes in the points that have arrived, then compares the result with the scale and shape
    // DrawPlots noted at its last screen drawing. True means that new points cannot simply be
    // added to the picture.
    WidenChartExtremes(false);
    if (m_largestMagnitude > m_shownMagnitude) return true;
    // A point below the real axis needs the whole circle.
    return m_shownHalfChart && m_largestMagnitude > 0 && m_dataYMin / m_largestMagnitude < -1e-10;
}

void CPolarGraphView::PrepareOutputColors(DrawContext&, int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // m_axisColorInUse must already be set for this output; DrawPlots does so just before the
    // call.
    for (COLORREF& c : doc->m_textColors)
        if (c == doc->m_backColor) c = m_axisColorInUse;
    // While results arrive the scale is left alone, or the chart would change size under points
    // already drawn.
    if (m_resultsArriving == 0 && (m_extremesStale != 0 || doc->m_plotsChanged != 0)) {
        ComputeDataExtremes();
        m_extremesStale = 0;
    }
    // The tolerance is for rounding: magnitude 1 at 360 degrees gives y of about -2.4e-16 and must
    // not call for the whole circle. With no magnitude at all the division is skipped and the
    // circle is whole.
    m_halfChart = m_largestMagnitude > 0 && m_dataYMin / m_largestMagnitude >= -1e-10;
}

// The shape follows m_halfChart, so that must be decided before the area is asked for. A whole
// chart is a square. A half chart is twice as wide as high: with 500 columns and 300 rows free it
// takes 500 by 250, with 200 rows free 400 by 200.
CRect CPolarGraphView::GetPlotAreaRect(int mode) {
    const CRect base = CGraphView::GetPlotAreaRect(mode);
    const int16_t h = Short(base.bottom - base.top - 30), w = Short(base.right - 40);
    if (!m_halfChart) {
        // A window smaller than the margins gives a negative size here, which becomes an empty
        // area.
        int side = std::max<int>(0, std::min(h, w));
        // An even side puts the centre on a whole pixel: 301 becomes 302, with a radius of 151.
        if (side % 2 != 0) ++side;
        return CRect(40, base.top, 40 + side, base.top + side);
    }
    int width = 2 * h < w ? 2 * h : w;
    const int height = 2 * h < w ? h : w / 2;
    if (width % 2 != 0) ++width;
    return CRect(40, base.top, 40 + std::max(0, width), base.top + std::max(0, height));
}

// Besides returning the centre and radius, this stores the chart's limits and its rings.
// MakeChartMap and ImagPosition read the vertical limits, so it must have run for the current
// scale before anything is mapped. cHeight is the centre's height above the bottom edge of the
// area, not a row.
void CPolarGraphView::GetPolarGeometry(int mode, double& cx, double& cHeight, double& radius) {
    const CRect p = GetPlotAreaRect(mode);
    const int16_t h = Short(p.Height()), w = Short(p.Width());
    int d;
    if (!m_halfChart) {
        d = std::min(h, w);
        if (d % 2 != 0) ++d;
        cHeight = d / 2;
    } else {
        d = 2 * h < w ? 2 * h : w;
        if (d % 2 != 0) ++d;
        cHeight = 0;
    }
    radius = d / 2;
    cx = p.left + d / 2;
    const double m = m_largestMagnitude;
    // Without a magnitude there is no decade to take, and the limits and rings of the last call
    // stay.
    if (m != 0) {
        // For a largest magnitude of 350 the exponent is 2 and the step 100; 3.5 steps are rounded
        // up to a ring count of 4. The fourth ring would stand at 400, outside the chart, and
        // DrawPolarGrid stops before it.
        const double e = m > 0 ? std::floor(std::log10(m)) : 0;
        const double step = std::pow(10.0, e);
        m_chartXMin = -m;
        m_chartXMax = m;
        // A half chart maps 0 to m onto half the width, which keeps one unit equally long in both
        // directions.
        m_chartYMin = m_halfChart ? 0 : -m;
        m_chartYMax = m;
        const double whole = std::trunc(m / step);
        m_ringCount = m / step > whole ? whole + 1 : whole;
        m_ringOrigin = 0;
        m_decadeExponent = e;
    }
}

// The conversions of XPosition and ImagPosition, set up once for a whole drawing. Both must stay
// in step: traces are placed by this map, the cursor mark and the nearest point search by those
// two.
ChartPixelMap CPolarGraphView::MakeChartMap(int mode) {
    const double m = m_largestMagnitude;
    double span = 2 * m;
    // A largest magnitude of 0 would divide by zero; the span becomes 1e-20 instead.
    if (span < 1e-29) span = -m >= 1e-29 ? -m * 1e-20 : 1e-20;
    double spanY = m_chartYMax - m_chartYMin;
    // The vertical limits may be equal as well, for instance both 0, and need a span of their own.
    if (spanY == 0) spanY = m_chartYMin < 1e-29 ? 1e-20 : 0.1 * m_chartYMin;
    const CRect p = GetPlotAreaRect(mode);
    ChartPixelMap map;
    map.xMin = -m;
    map.xRange = span;
    map.xWidth = p.Width();
    map.xBase = p.left;
    map.yMin = m_chartYMin;
    map.yRange = spanY;
    map.yHeight = p.Height();
    map.yBase = p.bottom;
    // Rows are clamped as they are, not from a top edge.
    map.yTop = 0;
    return map;
}

double CPolarGraphView::XPosition(double x, int mode) {
    const double m = m_largestMagnitude;
    double span = 2 * m;
    if (span < 1e-29) span = -m >= 1e-29 ? -m * 1e-20 : 1e-20;
    const CRect p = GetPlotAreaRect(mode);
    // With m = 2 and an area from column 40 to 440, x = 0 falls on column 240 and x = 2 on the
    // right edge.
    return p.left + (x + m) / span * p.Width();
}

double CPolarGraphView::ImagPosition(double y, int mode) {
    double span = m_chartYMax - m_chartYMin;
    if (span == 0) span = m_chartYMin < 1e-29 ? 1e-20 : 0.1 * m_chartYMin;
    const CRect p = GetPlotAreaRect(mode);
    // Rows grow downwards, so the height is taken off the bottom edge: with limits -2 and 2, the
    // bottom at row 420 and 400 rows, y = 0 falls on row 220 and y = 2 on row 20.
    return p.bottom - (y - m_chartYMin) / span * p.Height();
}

int CPolarGraphView::XToPixel(double x, int mode) {
    return ClampPixelPolarGraphView(XPosition(x, mode));
}

int CPolarGraphView::ImagToPixel(double y, int mode) {
    return ClampPixelPolarGraphView(ImagPosition(y, mode));
}

// The arguments are ignored: the scale of this chart comes from the largest magnitude alone, so
// setting a range only undoes zoom and scrolling. SetYRange does the same for the vertical
// direction.
void CPolarGraphView::SetXRange(double, double) {
    m_zoom.m_xZoom = 1.0;
    m_zoom.m_xScrollPos = 0;
}

void CPolarGraphView::SetYRange(double, double, double, double) {
    m_zoom.m_yZoom = 1.0;
    m_zoom.m_yScrollPos = 0;
}

bool CPolarGraphView::GetVertScrollInfo(double& zoom, int& position, int) {
    CGraphDoc* doc = GetGraphDoc();
    // On false the caller's values are left untouched, so they must be initialised before the
    // call. On true they are the view's single vertical zoom and position, whichever plot was
    // asked for.
    if (doc == nullptr || doc->m_scaleAgainstYAxis == 0) return false;
    zoom = m_zoom.m_yZoom;
    position = m_zoom.m_yScrollPos;
    return true;
}

// True when the segment is taken to lie wholly outside the circle and is not to be drawn; its ends
// are then unchanged. Otherwise an end outside is moved onto the circle and an end inside stays.
// Centre and ends must use the same vertical direction, whichever it is.
bool CPolarGraphView::ClipSegmentToCircle(int& x1, int& y1, int& x2, int& y2, int cx, int cy,
                                          int radius) {
    const double ax = x1 - cx, ay = y1 - cy, bx = x2 - cx, by = y2 - cy;
    const double c1 = std::hypot(ax, ay), c2 = std::hypot(bx, by);
    const double dx = bx - ax, dy = by - ay;
    const double k = std::hypot(dx, dy);
    const double mid = std::hypot((ax + bx) / 2, (ay + by) / 2);
    double distance;
    // When the midpoint is no nearer to the centre than one of the ends, the nearer end's distance
    // is used. The tests for zero length and for a first end at the centre also keep the division
    // below from a zero divisor.
    if (mid >= c1 || mid >= c2 || k == 0 || c1 == 0) {
        distance = std::min(c1, c2);
    } else {
        // The law of cosines gives the angle at the first end, and its sine the height of the
        // triangle over the segment. For ends (-3, 4) and (3, 4) the cosine is 36 / 60 = 0.6, the
        // sine 0.8 and the distance 5 x 0.8 = 4. Rounding may push the cosine just past 1, where
        // acos gives NaN, hence the clamp.
        const double cosine = std::clamp((k * k + c1 * c1 - c2 * c2) / (2 * c1 * k), -1.0, 1.0);
        distance = c1 * std::sin(std::acos(cosine));
    }
    // Touching the circle counts as outside, so with a radius of 0 every segment is dropped.
    if (distance >= radius) return true;
    // Where the segment's line meets the circle: a + t (b - a) at |.| = r.
    const double qa = dx * dx + dy * dy, qb = 2 * (ax * dx + ay * dy),
                 qc = ax * ax + ay * ay - static_cast<double>(radius) * radius;
    // A spoke from the centre to 200 pixels out with radius 100 has qa = 40000, qb = 0 and qc =
    // -10000; the root is 40000 and tOut 0.5, so its end moves to 100 pixels.
    const double disc = std::sqrt(std::max(0.0, qb * qb - 4 * qa * qc));
    const double tIn = qa > 0 ? (-qb - disc) / (2 * qa) : 0;
    const double tOut = qa > 0 ? (-qb + disc) / (2 * qa) : 1;
    // c1, c2, ax and ay were taken before any end moved, so the first cut does not disturb the
    // second.
    if (c1 > radius) {
        x1 = cx + static_cast<int>(ax + tIn * dx);
        y1 = cy + static_cast<int>(ay + tIn * dy);
    }
    if (c2 > radius) {
        x2 = cx + static_cast<int>(ax + tOut * dx);
        y2 = cy + static_cast<int>(ay + tOut * dy);
    }
    return false;
}

// ---- grid -----------------------------------------------------------------------------

void CPolarGraphView::DrawPolarGrid(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_largestMagnitude == 0 || GetDisplayPointCount() == 0 ||
        GetPlotCount() == 0)
        return;
    double cxd = 0, cHeight = 0, radius = 0;
    // Must come before m_ringCount, m_decadeExponent and the chart limits are read below, since it
    // sets them.
    GetPolarGeometry(mode, cxd, cHeight, radius);
    const CRect p = GetPlotAreaRect(mode);
    const COLORREF line = ContrastColor(GetBackgroundColor(dc, mode), mode);
    const Pen solid{PenStyle::Solid, 1, line}, dotted{PenStyle::Dot, 0, line};
    const Pen oldPen = dc.SelectPen(solid);
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null});
    const LogFont oldFont = dc.SelectFont(doc->m_textFonts[kTitleFont]);
    const BkMode oldBk = dc.SetBkMode(BkMode::Transparent);
    const COLORREF oldColor = dc.SetTextColor(line);

    const std::string title = GetGraphTitle();
    dc.TextOut({(p.left + p.right) / 2 - dc.GetTextExtent(title).cx / 2, 5}, title);
    // With neither a title nor an x axis label the band and margin above the chart shrink by 20
    // pixels each.
    const bool bare = title.empty() && GetXAxisLabel().empty();
    m_topMargin = Short(bare ? 30 : 50);
    m_titleBand = Short(bare ? 5 : 25);
    dc.SelectFont(doc->m_textFonts[kAxisFont]);

    const int cx = static_cast<int>(cxd), ch = static_cast<int>(cHeight);
    const int r0 = static_cast<int>(radius);
    // The row of the centre; in a half chart ch is 0 and the centre lies on the bottom edge.
    const int row = p.bottom - ch;
    // Rings.
    const int n = static_cast<int>(m_ringCount);
    int s = 1;
    // Up to five rings are all drawn. Above that they are thinned by a divisor of their count, so
    // that the last one keeps its place in the series: 8 rings go by 2, 9 by 3, while 7 has
    // neither divisor and shows all.
    if (n > 5) s = n % 2 == 0 ? 2 : n % 3 == 0 ? 3 : 1;
    // Pixels for one data unit. With a radius of 200 and a largest magnitude of 350 it is about
    // 0.571, so ring 1, at 100, has a radius of 57 pixels and ring 3 one of 171.
    const double perUnit = 2 * radius / (m_chartXMax - m_chartXMin);
    const double step = std::pow(10.0, m_decadeExponent);
    if (m_halfChart)
        DrawGridArc(dc, cx, ch, r0, 0, kPiPolarGraphView, mode, cx, false);
    else
        dc.Ellipse(CRect(cx - r0, row - r0, cx + r0, row + r0));
    dc.SelectPen(dotted);
    // The ring count bounds the loop even when the scale has gone wrong.
    for (int k = 0; k <= std::max(n, 0) + s; k += s) {
        const double rd = k * perUnit * step;
        // An infinite or NaN radius cannot be cast to int.
        if (!std::isfinite(rd)) break;
        const int r = static_cast<int>(rd);
        // The solid outer circle stands at the largest magnitude itself, so a ring beyond it is
        // left out, and the loop ends because radii only grow.
        if (r > r0) break;
        if (m_halfChart)
            DrawGridArc(dc, cx, ch, r, 0, kPiPolarGraphView, mode, cx, false);
        else
            dc.Ellipse(CRect(cx - r, row - r, cx + r, row + r));
        // The label carries only k; the exponent written beside the chart supplies the power of
        // ten. The centre gets no number.
        if (k != 0) DrawNumberLabel(dc, k, cx + r, ch, mode);
    }
    // Spokes.
    const int last = m_halfChart ? 180 : 330;
    // A half chart stops at 180 degrees, where the spoke completes the real axis; a whole one
    // stops at 330 because 360 would repeat 0.
    for (int degrees = 0; degrees <= last; degrees += 30) {
        const double a = degrees * kRadiansPerDegree;
        // Spokes are reckoned as heights above the area's bottom edge, growing upwards, hence ch
        // rather than the row of the centre. They become rows only when drawn, and each is made
        // twice the radius long for the circle to cut.
        int x1 = cx, y1 = ch;
        int x2 = cx + static_cast<int>(2 * radius * std::cos(a));
        int y2 = ch + static_cast<int>(2 * radius * std::sin(a));
        if (ClipSegmentToCircle(x1, y1, x2, y2, cx, ch, r0)) continue;
        dc.MoveTo({x1, p.bottom - y1});
        dc.LineTo({x2, p.bottom - y2});
        DrawAngleLabel(dc, degrees, x2, y2, x1, y1, cx, ch, mode);
    }
    // Exponent: ring k stands for k x 10^e.
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%d", static_cast<int>(m_decadeExponent));
    const int textHeight = MeasureText("0", &dc, mode).cy;
    dc.TextOut({static_cast<int>(cx + radius), p.top - textHeight}, exponent);

    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// ---- drawing --------------------------------------------------------------------------

void CPolarGraphView::DrawPlots(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_graphKind = kGraphPolar;
    // While a run's points arrive the chart keeps the scale its refreshes
    // gave it; a result drawn whole is scanned whole.
    if (mode == kOutputScreen) m_resultsArriving = ResultsArriving() ? 1 : 0;
    if (m_resultsArriving == 0) {
        ComputeDataExtremes();
        // The legend's metrics below lay out the chart of these data.
        m_halfChart = m_largestMagnitude > 0 && m_dataYMin / m_largestMagnitude >= -1e-10;
    }
    const CSize zero = MeasureText("0", &dc, mode);
    m_charSize[0] = Short(zero.cx);
    m_charSize[1] = Short(zero.cy);
    // Called for what it stores: the legend's position, cell width and row height, which
    // LegendCells and the legend drawing read. It lays out the plot area itself and so needs
    // m_halfChart, decided above.
    GetLegendRect(&dc, mode);
    const CRect clip = dc.GetClipBox();

    doc->EnsureActivePlot();
    CSimulationResult* result = doc->GetSimulationResult();
    if (doc->m_rescalePending != 0) {
        doc->CheckColorContrast(false);
        // The readouts and the cursor go back to the first point, as their old position belongs to
        // the earlier range.
        SetCursorValues(0);
        if (result == nullptr || !result->GetSignals().empty()) doc->m_rescalePending = 0;
    }
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Wait);
    if (doc->m_activePlot < 0 && doc->CountVisiblePlots() > 1) {
        int position = -1;
        FindShownPlot(0, position);
        doc->m_activePlot = position;
    }
    if (mode != kOutputScreen) dc.SetBkMode(BkMode::Transparent);
    if (m_window != nullptr) {
        // Any zoom below 1 is set to 0.999 and the bar hidden with its position at 0; from 1
        // upwards the bar is shown.
        if (m_zoom.m_xZoom < 1.0) {
            m_zoom.m_xZoom = 0.999;
            m_zoom.m_xScrollPos = 0;
            m_window->SetScrollBar(true, -16000, 16000, 0, false);
        } else {
            m_window->SetScrollBar(true, -16000, 16000, m_zoom.m_xScrollPos, true);
        }
        // Initialised because GetVertScrollInfo may return false without setting them; the
        // vertical bar is then left as it is.
        double v = 1.0;
        int s = 0;
        if (GetVertScrollInfo(v, s, GetActivePlotIndex())) {
            if (v < 1.0) {
                SetVertScrollInfo(0.999, 0, GetActivePlotIndex());
                m_window->SetScrollBar(false, -16000, 16000, 0, false);
            } else {
                m_window->SetScrollBar(false, -16000, 16000, s, true);
            }
        }
    }
    // The document's background colour is put back at the end, whatever the steps between do to
    // it.
    const COLORREF savedBack = doc->m_backColor;
    // Must precede PrepareOutputColors, which gives this colour to texts that would vanish in the
    // background.
    m_axisColorInUse = ContrastColor(GetBackgroundColor(dc, mode), mode);
    PrepareOutputColors(dc, mode);
    FillBackground(dc, mode);

    TSignal* index = GetIndexSignal();
    const int visible = doc->CountVisiblePlots();
    bool nothing = visible == 0;
    // A single visible plot that is the index itself leaves nothing to draw against it.
    if (visible == 1)
        for (TSignal* s : doc->GetSignals())
            if (s != nullptr && s->IsShown()) nothing = s == index;
    if (nothing) {
        const COLORREF old = dc.SetTextColor(m_axisColorInUse);
        dc.TextOut({10, 10}, "There are no active plots.");
        dc.TextOut({10, 50},
                   "Choose Edit Plots from the Edit menu.  From there, you can select plots to "
                   "view.");
        dc.SetTextColor(old);
    } else {
        // The grid comes first not only to lie under the traces: it calls GetPolarGeometry, which
        // sets the vertical limits the traces are mapped by.
        DrawPolarGrid(dc, mode);
        CRect overlap;
        // The traces are skipped when the area being painted does not touch the chart, for
        // instance when only the legend needs repainting.
        if (overlap.IntersectRect(GetPlotAreaRect(mode), clip)) DrawOverlay(dc, mode);
        if (m_showLegend != 0) DrawLegend(dc, mode);
        // The mark inverts the pixels beneath it, so it goes on after everything it may cross.
        if (m_feedbackShown != 0)
            DrawCursorMark(dc, m_cursorY[0], m_cursorX[0], mode, RasterOp::Not,
                           doc->GetSignalAt(doc->m_activePlot));
    }
    doc->m_plotsChanged = 0;
    doc->m_rescalePending = 0;
    // Only a screen drawing is noted. ChartOutgrown compares new data with what the window shows,
    // and a print in between must not change that.
    if (mode == kOutputScreen) {
        NoteShownLayout();
        m_shownMagnitude = m_largestMagnitude;
        m_shownHalfChart = m_halfChart;
    }
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Arrow);
    doc->m_backColor = savedBack;
}

void CPolarGraphView::DrawOverlay(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = GetIndexSignal();
    // In the magnitude/phase format no point has an angle without the index.
    if (m_polarDataFormat == 1 && index == nullptr) return;
    const ChartPixelMap map = MakeChartMap(mode);
    const CRect p = GetPlotAreaRect(mode);
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* plot = doc->GetSignalAt(i);
        if (plot == nullptr || !plot->IsShown() || plot == index || plot->IsIndex()) continue;
        const bool thick = mode == kOutputScreen && i == doc->m_activePlot;
        const int last = DrawTrace(dc, mode, i, *plot, 1, map, p, PenStyle::Solid,
                                   thick ? doc->m_activePlotWidth : 0);
        if (mode == kOutputScreen) {
            // DrawNewPoints goes on from here when more points arrive.
            PlotState(plot).lastDrawnIndex = last;
            m_pointsDrawn = std::max(m_pointsDrawn, last);
        }
    }
    DrawChartTextFields(dc, mode);
}

// Draws the segments that end at point `from` and at every step after it. The first begins one
// step before `from`, so a resumed trace joins what is already drawn. Returns the plot's last
// index for the caller to resume from.
int CPolarGraphView::DrawTrace(DrawContext& dc, int mode, int i, TSignal& plot, int from,
                               const ChartPixelMap& map, const CRect& p, PenStyle style,
                               int width) {
    CGraphDoc* doc = GetGraphDoc();
    const COLORREF color = PlotColor(plot, GetBackgroundColor(dc, mode), mode);
    const bool output = mode != kOutputScreen;
    const Pen oldPen = dc.SelectPen({style, width, color});
    // At least 1, or the loop below would not advance.
    const int step = std::max(1, static_cast<int>(doc->m_xCompress));
    const bool marks = doc->m_showPlotMarks != 0;
    const bool lines = m_connectingLines != 0;
    // A point's pixel and its position before it was clamped.
    auto pixel = [&](int k, CPoint& out, double& fx, double& fy) {
        // Both forms are kept: the clamped pixel serves an ordinary point, while a segment with an
        // end far outside is cut from the unclamped positions, which keep its slope.
        double x = 0, y = 0;
        if (!ChartPoint(plot, k, x, y)) return false;
        fx = map.ColumnPosition(x);
        fy = map.RowPosition(y);
        out = {ClampPixelPolarGraphView(fx), ClampPixelPolarGraphView(fy)};
        return true;
    };
    // A mark or a line again on the very pixels the last one took adds
    // nothing to the picture: the many points of a fine sweep share them.
    CPoint lastMark(INT32_MIN, INT32_MIN), lastLine(INT32_MIN, INT32_MIN);
    // The starting values INT32_MIN lie far outside the clamped pixel range, so the first mark and
    // the first line are never taken for repeats.
    auto mark = [&](CPoint at) {
        if (at == lastMark) return;
        DrawMark(dc, i, at.x, at.y, color, 1);
        lastMark = at;
    };
    const int count = plot.GetCount();
    CPoint single;
    double fx = 0, fy = 0;
    // A plot of one point has no segment, and without this it would leave no trace.
    if (from <= 1 && count == 1 && pixel(0, single, fx, fy)) mark(single);
    // Each point ends one segment and starts the next: it is placed once.
    CPoint previous;
    pixelmap::Segment previousFar;
    int previousIndex = -1;
    bool previousValid = false;
    for (int k = std::max(1, from); k < count; k += step) {
        // With a step of 3 the ends run 1, 4, 7 and the starts 0, 1, 4: the first segment is
        // shorter because its start is held at point 0.
        const int w = std::max(0, k - step);
        CPoint p1, p2;
        pixelmap::Segment far;
        bool startValid;
        // The previous end serves as this start, both its pixel and its unclamped position. Only
        // the first round, or one whose start is another point, has to place it anew.
        if (w == previousIndex) {
            startValid = previousValid;
            p1 = previous;
            far.x0 = previousFar.x1;
            far.y0 = previousFar.y1;
        } else {
            startValid = pixel(w, p1, far.x0, far.y0);
        }
        previousValid = pixel(k, p2, far.x1, far.y1);
        // Remembered before SegmentToDraw may move p2 to an edge; the next segment must start from
        // the point itself, not from the cut.
        previous = p2;
        previousFar = far;
        previousIndex = k;
        // A gap breaks the trace on both sides: if point 5 is missing, neither 4 to 5 nor 5 to 6
        // is drawn.
        if (!startValid || !previousValid) continue;
        if (!SegmentToDraw(p1, p2, far, output ? &p : nullptr)) continue;
        if (lines) {
            // Each point is marked as the end of its segment, so point 0, which ends none, is
            // marked here.
            if (k == 1 && marks) mark(p1);
            if (!(p1 == p2 && p2 == lastLine)) {
                dc.MoveTo(p1);
                dc.LineTo(p2);
                lastLine = p2;
            }
            if (marks && InsidePolarGraphView(p, p2)) mark(p2);
        } else {
            if (k == 1) mark(p1);
            mark(p2);
        }
    }
    dc.SelectPen(oldPen);
    // The last index present, even when the step or a gap kept that point from being drawn.
    return count - 1;
}

// Adds the points after each plot's lastDrawnIndex to the picture already there. They are mapped
// by the current scale, so the older points must have been drawn at the same one; when
// ChartOutgrown says otherwise, a full drawing is needed.
void CPolarGraphView::DrawNewPoints(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    TSignal* index = GetIndexSignal();
    if (m_polarDataFormat == 1 && index == nullptr) return;
    const CRect p = GetPlotAreaRect(mode);
    const ChartPixelMap map = MakeChartMap(mode);
    // The saved state takes back the clip set below.
    const int saved = dc.SaveDC();
    if (mode == kOutputScreen) dc.IntersectClipRect(p);
    static constexpr PenStyle kStyles[5] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot,
                                            PenStyle::DashDot, PenStyle::DashDotDot};
    int drawn = 0;
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* plot = doc->GetSignalAt(i);
        if (plot == nullptr || !plot->IsShown() || plot == index || plot->IsIndex()) continue;
        // On the printer plots are told apart by line style, in the order they are drawn. There
        // are five, so the sixth plot is solid again.
        const PenStyle style = mode == kOutputPrinter ? kStyles[drawn % 5] : PenStyle::Solid;
        ++drawn;
        PlotViewState& state = PlotState(plot);
        const int width = i == doc->m_activePlot ? doc->m_activePlotWidth : 0;
        const int last =
            DrawTrace(dc, mode, i, *plot, state.lastDrawnIndex + 1, map, p, style, width);
        // Never moved back, so a plot that has become shorter does not have its earlier points
        // drawn twice.
        state.lastDrawnIndex = std::max(state.lastDrawnIndex, last);
        m_pointsDrawn = std::max(m_pointsDrawn, last);
    }
    dc.RestoreDC(saved);
}

// ---- legend ---------------------------------------------------------------------------

CRect CPolarGraphView::GetLegendRect(DrawContext* dc, int mode) {
    // Measures the legend before placing it, and stores the metrics for the other legend methods.
    // The row height comes from the last name measured, or from "0" when no plot is shown.
    CGraphDoc* doc = GetGraphDoc();
    int widest = 0;
    CSize last = MeasureText("0", dc, mode);
    if (doc != nullptr)
        for (TSignal* s : doc->GetSignals())
            if (s != nullptr && s->IsShown()) {
                last = MeasureText(s->GetName(), dc, mode);
                widest = std::max(widest, static_cast<int>(last.cx));
            }
    m_widestLegendLabel = widest;
    // A long negative number stands for the widest value a cell has to hold.
    const std::string number =
        doc != nullptr ? doc->FormatNumberE(-1000000.0, static_cast<unsigned>(doc->m_digits), true)
                       : std::string("-1.000e+06");
    // One name, two numbers, the joining text and 38 pixels for the sample line and spacing:
    // widths of 60, 70 and 20 give 60 + 140 + 20 + 38 = 258.
    m_legendCellWidth =
        widest + 2 * MeasureText(number, dc, mode).cx + MeasureText(" + j", dc, mode).cx + 38;
    m_legendRowHeight = static_cast<int>(1.5 * last.cy);
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    // The plot area leaves room for the legend by the metrics just taken.
    const CRect area = GetPlotAreaRect(mode);
    m_legendRect = CRect(client.left, area.bottom + last.cy + 10, client.right, client.bottom);
    return m_legendRect;
}

// The single layout behind both the names and the values of the legend, so the two cannot drift
// apart. It needs the metrics GetLegendRect stored.
std::vector<LegendCell> CPolarGraphView::LegendCells(int mode) {
    std::vector<LegendCell> cells;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return cells;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    TSignal* index = GetIndexSignal();
    int x = 0, y = m_legendRect.top + 5;
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* s = doc->GetSignalAt(i);
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
        cells.push_back({s, i, {x, y}});
        const int old = x;
        x += m_legendCellWidth;
        // Wraps when the next cell would pass the right edge. With 600 columns and cells of 250,
        // the first needs 500 and the row goes on; after the second 750 would be needed, so a new
        // row starts. A window narrower than two cells gets one cell to a row.
        if (client.right < old + 2 * m_legendCellWidth) {
            x = 0;
            y += m_legendRowHeight;
        }
    }
    return cells;
}

void CPolarGraphView::DrawLegend(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const COLORREF back = GetBackgroundColor(dc, mode);
    const COLORREF contrast = ContrastColor(back, mode);
    const int saved = dc.SaveDC();
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    for (const LegendCell& cell : LegendCells(mode)) {
        const int x = cell.origin.x, y = cell.origin.y;
        const COLORREF color = PlotColor(*cell.plot, back, mode);
        const bool active = cell.position == doc->m_activePlot;
        // The frame shows which plot is active on the screen only; paper and pictures have no
        // active plot to point out.
        if (active && mode == kOutputScreen) {
            const Pen oldPen = dc.SelectPen({PenStyle::Solid, 2, contrast});
            const Brush oldBrush = dc.SelectBrush({BrushStyle::Solid, back});
            dc.Rectangle(
                CRect(x + 19, y - 1, x + m_widestLegendLabel + 24, y + m_legendRowHeight - 2));
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
        }
        dc.SetTextColor(color);
        dc.TextOut({x + 20, y}, cell.plot->GetName());
        if (doc->m_showPlotMarks != 0) {
            const Pen oldPen =
                dc.SelectPen({PenStyle::Solid,
                              active && mode == kOutputScreen ? doc->m_activePlotWidth : 1, color});
            dc.MoveTo({x + 3, y + 7});
            dc.LineTo({x + 18, y + 7});
            dc.SelectPen(oldPen);
            DrawMark(dc, cell.position, x + 5, y + 7, color, 1);
        }
    }
    dc.RestoreDC(saved);
    // Called after the state is restored, as it saves and sets up its own.
    UpdateLegendValues(dc, mode);
}

std::string CPolarGraphView::ReadoutText(TSignal& plot, double first, double second) const {
    CGraphDoc* doc = GetGraphDoc();
    const auto digits = static_cast<unsigned>(doc->m_digits);
    auto g = [&](double v) { return doc->FormatNumberG(v, digits, false); };
    // A plot without an imaginary part has only one number to show.
    if (!plot.IsComplex() && m_polarDataFormat == 0) return g(first);
    // One missing part makes the whole value missing; no angle or magnitude is worked out from it.
    if (first == kSignalNoValue || second == kSignalNoValue) return g(kSignalNoValue);
    // For parts 3 and 4 this shows magnitude 5 and an angle of about 53.13 degrees; the other form
    // shows 3 4j.
    if (doc->m_legendValueFormat == 1)
        return "(" + g(std::hypot(first, second)) + ", " +
               g(std::atan2(second, first) * kDegreesPerRadian) + ")";
    return g(first) + " " + g(second) + "j";
}

void CPolarGraphView::UpdateLegendValues(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const COLORREF back = GetBackgroundColor(dc, mode);
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    for (const LegendCell& cell : LegendCells(mode)) {
        const CRect box(cell.origin.x + m_legendCellWidth / 3 + 3, cell.origin.y,
                        cell.origin.x + m_legendCellWidth - 10,
                        cell.origin.y + m_legendRowHeight - 3);
        // The screen may still hold the last readout here, and transparent text would be written
        // over it.
        if (mode == kOutputScreen) dc.FillSolidRect(box, back);
        // Without an active plot the boxes are cleared and stay empty.
        if (m_hasActivePlot == 0) continue;
        const PlotViewState& state = PlotState(cell.plot);
        dc.SetTextColor(PlotColor(*cell.plot, back, mode));
        dc.TextOut(box.TopLeft(), ReadoutText(*cell.plot, state.readout, state.readoutImag));
    }
    dc.RestoreDC(saved);
}

// ---- tracking cursor ------------------------------------------------------------------

int CPolarGraphView::FindNearestPoint(TSignal* index, TSignal* plot, int x, int y) {
    // Compares distances in screen pixels, not in data units, and returns -1 when there is no
    // point to be had. Points without a partner in the index, and gaps, are passed over.
    if (index == nullptr || plot == nullptr) return -1;
    int best = -1;
    int64_t bestDistance = INT64_MAX;
    const int count = std::min(plot->GetCount(), index->GetCount());
    for (int k = 0; k < count; ++k) {
        double cx = 0, cy = 0;
        if (!ChartPoint(*plot, k, cx, cy)) continue;
        const int64_t dx = XToPixel(cx, 0) - x, dy = ImagToPixel(cy, 0) - y;
        // Strictly less, so of several points on the same pixel the first one wins.
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = k;
        }
    }
    return best;
}

void CPolarGraphView::SetCursorValues(int k) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    // A negative index, such as FindNearestPoint's -1, leaves the cursor and all readouts as they
    // were.
    if (doc == nullptr || k < 0) return;
    if (index != nullptr && k < index->GetCount()) {
        m_cursorIndexValue = index->GetReal(k);
        PlotState(index).readout = m_cursorIndexValue;
    }
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* s = doc->GetSignalAt(i);
        // A plot too short to have point k keeps its former readout.
        if (s == nullptr || !s->IsShown() || s == index || k >= s->GetCount()) continue;
        double first = s->GetReal(k), second;
        if (m_polarDataFormat == 1)
            second = index != nullptr && k < index->GetCount() ? index->GetReal(k) : 0.0;
        else
            second = k < s->GetImagCount() ? s->GetImag(k) : 0.0;
        PlotViewState& state = PlotState(s);
        state.readout = first;
        state.readoutImag = second;
        // Only the active plot moves the cursor. In the magnitude/phase format m_cursorX holds the
        // angle in degrees and m_cursorY the magnitude, which is how DrawCursorMark takes them.
        if (i == doc->m_activePlot) {
            if (m_polarDataFormat == 1) {
                m_cursorX[0] = second;
                m_cursorY[0] = first;
            } else {
                m_cursorX[0] = first;
                m_cursorY[0] = second;
            }
        }
    }
}

void CPolarGraphView::DrawCursorMark(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                     TSignal* plot) {
    if (m_hasActivePlot == 0 || plot == nullptr) return;
    double cx = x, cy = y;
    // The cursor is kept as angle and magnitude in this format: y = 2 with x = 90 is marked at 0
    // on the real axis and 2 on the imaginary one.
    if (m_polarDataFormat == 1) {
        cx = y * std::cos(x * kRadiansPerDegree);
        cy = y * std::sin(x * kRadiansPerDegree);
    }
    if (IsChartGap(cx, cy)) return;
    DrawPlotMark(dc, ImagToPixel(cy, mode), XToPixel(cx, mode), mode, op, plot);
}

void CPolarGraphView::UpdateFrameTitle() {
    CGraphDoc* doc = GetGraphDoc();
    // The result may name the frame by itself; otherwise its stored name is used, and the
    // document's title when that is empty.
    if (doc == nullptr || TitleFrameByResult("-Polar Graph")) return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowTitle(!doc->m_resultName.empty() ? doc->m_resultName : doc->GetTitle());
}

void CPolarGraphView::EditSettings() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    CPolarSettingsDlg dlg;
    FillChartSettings(dlg, *doc, m_showLegend);
    dlg.m_connectingLines = m_connectingLines;
    // The dialog holds copies, so leaving it without OK changes neither view nor document.
    if (RunDialog(dlg) != DialogResult::Ok) return;
    // Compared before the old setting is overwritten on the next line.
    const bool linesChanged = m_connectingLines != dlg.m_connectingLines;
    m_connectingLines = dlg.m_connectingLines;
    m_showLegend = dlg.m_showLegend;
    StoreChartSettings(dlg, *doc);
    if (linesChanged) ComputeDataExtremes();
    // Makes the next drawing rescan the extremes in PrepareOutputColors, unless results are still
    // arriving.
    m_extremesStale = 1;
    doc->CheckColorContrast(true);
    if (m_window != nullptr) m_window->Invalidate(true);
    doc->SetModifiedFlag(true);
    doc->m_plotsChanged = 1;
}

void CPolarGraphView::ShowNextExtreme(bool maximum) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr) return;
    // The search starts at the index value under the cursor, so repeated calls move on only if the
    // cursor does.
    const int k = maximum ? FindNextMaximumFromValue(m_cursorIndexValue, -1)
                          : FindNextMinimumFromValue(m_cursorIndexValue, -1);
    TSignal* plot = doc->GetActivePlot();
    // The search may find nothing, and plot and index may differ in length; then no label is
    // added.
    if (k < 0 || index == nullptr || plot == nullptr || k >= plot->GetCount() ||
        k >= index->GetCount())
        return;
    // The point at its angle and magnitude, whatever format the chart shows.
    const double degrees = index->GetValue(k), magnitude = plot->GetValue(k);
    const double radians = degrees * std::numbers::pi / 180.0;
    // A negative digit count would become a huge unsigned number.
    const auto digits = static_cast<unsigned>(std::max<int16_t>(doc->m_digits, 0));
    char text[256];
    std::snprintf(text, sizeof text, maximum ? "max:%s, %s" : "min:%s, %s",
                  doc->FormatNumberG(degrees, digits, false).c_str(),
                  doc->FormatNumberG(magnitude, digits, false).c_str());
    // The label is tied to the point in chart coordinates: a maximum of 2 at 90 degrees reads
    // "max:90, 2" and sits at (0, 2).
    AddExtremeLabel(plot, magnitude * std::cos(radians), magnitude * std::sin(radians), text,
                    {0, 0});
}

std::vector<Persistent*>* CPolarGraphView::TextFieldList() const {
    CGraphDoc* doc = GetGraphDoc();
    // The polar chart has its own list in the document, so its labels stay apart from those of
    // other views; without a document there is none.
    return doc != nullptr ? &doc->m_polarTextFields : nullptr;
}
