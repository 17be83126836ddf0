// The Smith chart's grid: which values it shows for the chart's size, the
// resistance circles and reactance arcs of each value cut where coarser
// curves meet them, their labels, the outer circle and the real axis.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphViewHooks.h"
#include "graphview/SmithGraphView.h"

namespace {

// Paints the background of the Smith chart. DrawSmithGrid writes the title, has SelectGridValues
// choose the values, draws their curves from the largest value down, and puts the outer circle and
// real axis on top. SelectGridValues walks up a ladder of round numbers, keeps those whose labels
// fit beside each other along the real axis, and gives each one two limits. DrawArcSet turns a
// value and a pair of limits into a circle, two arcs and their labels. Centre heights count upward
// from the bottom of the plot area.
constexpr double kPiSmithGrid = std::numbers::pi;
constexpr double kOneDegreeSmithGrid = 0.017453292519943295;
constexpr double kDegreesPerRadianSmithGrid = 57.29577951308232;
constexpr size_t kMostGridValues = 49;

int TruncSmithGrid(double v) { return static_cast<int>(v); }

std::string Format(const char* pattern, double v) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

}  // namespace

// The list is in ascending order of value, so the radii fall along it; the spacing test and both
// limit loops rely on that order. With an empty list DrawSmithGrid still draws the outer circle
// and the axis.
std::vector<SmithGridValue> CSmithGraphView::SelectGridValues(DrawContext& dc, int radius) {
    std::vector<SmithGridValue> values;
    // Too small a chart has room for no label, and the search below would
    // never end on a zero radius.
    if (radius < 2.5) return values;
    const double R = radius;
    const double wx = (m_chartXMin + m_chartXMax) / 2, wy = (m_chartYMin + m_chartYMax) / 2;
    const double maxR = std::sqrt(wx * wx + wy * wy) + (m_chartXMax - m_chartXMin) / 2;
    if (!(maxR > 0)) return values;

    // Finds the first power of ten that scales the radius above 2. Radius 250 gives 2 at k = -2
    // and 25 at k = -1, so step is 1, K is -1 and E is -3, and the first candidate is 10 * 10^(-3
    // + 1) = 0.1.
    int k = -20, n = 0, step = 0;
    for (; k <= 20; ++k) {
        n = TruncSmithGrid(std::pow(10.0, k) * R / maxR);
        if (n > 10)
            step = 1;
        else if (n > 5)
            step = 2;
        else if (n > 2)
            step = 5;
        if (step != 0) break;
    }
    if (step == 0) return values;
    const int K = n > 20 ? k : k + 1;
    int E = k - 2;
    int m = 10 * step;
    const int W = dc.GetTextExtent("0").cx;

    // Candidates grow without bound, so the size test ends the list; the
    // exponent bound only guards against a chart window gone wrong.
    while (E < 40) {
        // At radius 250 the value 100 gives 1250 / 5 = 250 and passes; 110 gives 275 and ends the
        // list.
        if (TruncSmithGrid(TruncSmithGrid(m * std::pow(10.0, E) * R * 0.5) / 5) > R) break;
        SmithGridValue c;
        c.value = m * std::pow(10.0, E - K);
        c.resistanceRadius = ((1 - c.value) / (1 + c.value) + 1) * R * 0.5;
        const double angle = 2 * std::atan(c.value);
        c.reactanceRadius = (std::cos(angle) + 1) * R / std::sin(angle);
        c.label = Format("%lg", c.value);
        const int len = static_cast<int>(c.label.size());
        // With more than five values kept, a circle narrower than two labels ends the list. At
        // radius 250 with digits 7 pixels wide, 16 has a diameter of 29, below 2 * 7 * 2 + 2 = 30.
        if (values.size() > 5 && TruncSmithGrid(2 * c.resistanceRadius) < 2 * W * len + 2) break;
        // A label stands left of its circle, so it needs room both to the chart's edge and to the
        // circle kept before. In the same example 0.1 has 45 pixels and needs 25; 0.11 lies only 4
        // pixels further in and needs 32, so 0.19 is the next one kept.
        const bool noRoom = TruncSmithGrid(2 * R - 2 * c.resistanceRadius) < W * len + 4;
        const bool tooClose =
            !values.empty() &&
            2 * (values.back().resistanceRadius - c.resistanceRadius) < W * len + 4;
        if (!noRoom && !tooClose) values.push_back(c);
        // m climbs by ones to 20, then by fives. The starts 10, 20 and 50 all land on 95 exactly,
        // and 10 at the next exponent follows on as 100, so no value repeats.
        if (m == 95) {
            m = 10;
            ++E;
        } else {
            m += m < 20 ? 1 : 5;
        }
        if (values.size() == kMostGridValues) {
            // Painting repeats: the log hears of it once per view.
            if (!m_gridTooComplexReported)
                GraphViewHooks::Get().LogDrawFailure("drawsmithgrid: grid too complex");
            m_gridTooComplexReported = true;
            break;
        }
    }

    // Each value's curves stop at those of a coarser value.
    const int count = static_cast<int>(values.size());
    // Neighbours share a limit: of ten values, 9 and 8 take the radius of 9, 7 and 6 that of 8,
    // and so on down to 1 and 0, which take that of 5.
    for (int j = count - 1; j >= 0; --j)
        values[static_cast<size_t>(j)].limitX =
            values[static_cast<size_t>(count - 1 - (count - 1 - j) / 2)].reactanceRadius;
    // Above 1 the values take their limit in pairs, below that one by one. top never falls below
    // j, so it stays a valid index.
    int top = count - 1, j = count - 1;
    for (; j >= 1 && values[static_cast<size_t>(j - 1)].value > 1; j -= 2, --top) {
        const double r = values[static_cast<size_t>(top)].resistanceRadius;
        values[static_cast<size_t>(j)].limitR = r;
        values[static_cast<size_t>(j - 1)].limitR = r;
    }
    for (; j >= 0; --j, --top)
        values[static_cast<size_t>(j)].limitR = values[static_cast<size_t>(top)].resistanceRadius;
    return values;
}

void CSmithGraphView::DrawFirstArcSet(DrawContext& dc, const SmithGridValue& v, double limR,
                                      double limX, int cx, int cy, int radius, int mode) {
    DrawArcSet(dc, v, limR, limX, cx, cy, radius, mode);
}

void CSmithGraphView::DrawArcSet(DrawContext& dc, const SmithGridValue& v, double limR, double limX,
                                 int cx, int cy, int radius, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    const bool impedance = doc->m_impedanceGrid != 0, admittance = doc->m_admittanceGrid != 0;
    const double RR = v.resistanceRadius, RX = v.reactanceRadius, R = radius;
    // A resistance circle and a reactance arc meet at right angles at the chart's right end and
    // once more at this angle round the circle. With RR = 125 and limX = 125 thetaR is 90 degrees,
    // so the right half of the circle is left out; a limit of 0.001 leaves it almost whole.
    const double thetaR = 2 * std::atan2(limX, RR), thetaX = 2 * std::atan2(limR, RX);
    const CSize zero = dc.GetTextExtent("0");
    const int W = zero.cx, H = zero.cy;
    const int len = static_cast<int>(v.label.size());
    // The direction, in degrees, in which the arc meets the outer circle: 90 for the value 1. Near
    // the right end labels would pile up, so the upper arc of 75 (D = 2) may have one and that of
    // 80 (D = 1) may not.
    const int D =
        static_cast<int>(std::lround(180 - 2 * std::atan(v.value) * kDegreesPerRadianSmithGrid));

    ClipArc(dc, cx + R - RR, cy, RR, thetaR, 2 * kPiSmithGrid - thetaR, cx, cy, radius, 0, mode);

    const double a1 = ClipArc(dc, cx + R, cy + RX, RX, 3 * kPiSmithGrid / 2 + thetaX,
                              3 * kPiSmithGrid / 2 - thetaX, cx, cy, radius, 1, mode);
    if (a1 > kOneDegreeSmithGrid && D > 1) {
        const int qx = TruncSmithGrid(cx + R + RX * std::cos(a1)),
                  qy = TruncSmithGrid(cy + RX + RX * std::sin(a1));
        if (qy - cy > H) {
            if (impedance) DrawArcLabel(dc, v.label, qx, qy, cx, cy, mode, false);
            if (admittance) DrawArcLabel(dc, "-" + v.label, qx, qy, cx, cy, mode, true);
        }
    }

    const double a2 = ClipArc(dc, cx + R, cy - RX, RX, kPiSmithGrid / 2 + thetaX,
                              kPiSmithGrid / 2 - thetaX, cx, cy, radius, 0, mode);
    if (a2 >= 0 && a2 < 6.265732014659643 && D < 359) {
        const int qx = TruncSmithGrid(cx + R + RX * std::cos(a2)),
                  qy = TruncSmithGrid(cy - RX + RX * std::sin(a2));
        if (impedance) DrawArcLabel(dc, "-" + v.label, qx, qy, cx, cy, mode, false);
        if (admittance) DrawArcLabel(dc, v.label, qx, qy, cx, cy, mode, true);
    }

    const int bottom = GetPlotAreaRect(mode).bottom;
    const int x = cx + radius - 2 * TruncSmithGrid(RR) - 2 - len * W;
    if (cx - radius < x && x < cx + radius) {
        if (impedance) {
            dc.SetTextColor(GridColorInUse(dc, mode, false));
            dc.TextOut({x, bottom - cy - H}, v.label);
        }
        if (admittance) {
            dc.SetTextColor(GridColorInUse(dc, mode, true));
            dc.TextOut({2 * (cx - len * W) - x, bottom - cy - H}, v.label);
        }
    }
}

void CSmithGraphView::DrawSmithGrid(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const COLORREF back = GetBackgroundColor(dc, mode);
    const COLORREF line = ContrastColor(back, mode);
    const CRect p = GetPlotAreaRect(mode);
    int cx = 0, cy = 0, radius = 0;
    ComputeChartGeometry(mode, cx, cy, radius);
    if (p.Height() < 5 || GetDisplayPointCount() == 0 || GetPlotCount() == 0) return;

    // The outer circle is drawn after the grid, and a solid brush would fill it and cover the
    // curves.
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null});
    const Pen oldPen = dc.SelectPen({PenStyle::Solid, 0, line});
    const LogFont oldFont = dc.SelectFont(doc->m_textFonts[kTitleFont]);
    const BkMode oldBk = dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(doc->m_textColors[kTitleFont]);
    dc.SetROP2(RasterOp::CopyPen);

    const std::string title = GetGraphTitle();
    const int titleWidth = dc.GetTextExtent(title).cx;
    dc.TextOut({(p.left + p.right) / 2 - titleWidth / 2, 5}, title);
    // Must come before SelectGridValues, which spaces the values by the width of this font's
    // digits.
    dc.SelectFont(doc->m_textFonts[kAxisFont]);
    dc.SetTextColor(doc->m_textColors[kAxisFont]);
    m_titleBand = static_cast<int16_t>(title.empty() ? 5 : 25);

    const std::vector<SmithGridValue> values = SelectGridValues(dc, radius);
    const int n = static_cast<int>(values.size());
    // With both grids on the chart only every second value is drawn, to keep it readable.
    const int stride = doc->m_impedanceGrid != 0 && doc->m_admittanceGrid != 0 ? 2 : 1;
    for (int i = n; i >= 1; i -= stride) {
        const SmithGridValue& v = values[static_cast<size_t>(i - 1)];
        if (i == n)
            DrawFirstArcSet(dc, v, 0.001, 0.001, cx, cy, radius, mode);
        else
            DrawArcSet(dc, v, values[static_cast<size_t>(i)].limitR,
                       values[static_cast<size_t>(i)].limitX, cx, cy, radius, mode);
    }

    dc.SelectPen({PenStyle::Solid, 1, line});
    const int row = p.bottom - cy;
    dc.Ellipse(CRect(cx - radius, row - radius, cx + radius, row + radius));
    dc.MoveTo({cx - radius, row});
    dc.LineTo({cx + radius, row});

    dc.SetROP2(RasterOp::CopyPen);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
