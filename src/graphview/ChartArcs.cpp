// The arcs the polar and Smith grids are made of, cut to the chart's outer
// circle, and the labels written beside the chart's rim.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kThreePi = 9.42477796076938;
constexpr double kOneDegree = 0.017453292519943295;

int Trunc(double v) { return static_cast<int>(v); }

// Shifts by one turn at most, so the angle must start between -2 pi and 4 pi to land in 0 to 2 pi.
double Wrap(double a) {
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

// The first of e, t1, t2 past `a` (below 3 pi), else the smallest of them:
// the sweep has come round past 2 pi.
double NextEvent(double a, double e, double t1, double t2) {
    // The test below is strict, so the event the sweep stands on is not found again. With a = 1
    // and events 3, 2 and 0.5 the answer is 2; with a = 4 and events 1, 2 and 3 it is 1.
    const double all[3] = {e, t1, t2};
    double best = 0;
    bool found = false;
    for (double v : all)
        if (v > a && v < kThreePi && (!found || v < best)) {
            best = v;
            found = true;
        }
    return found ? best : std::min({e, t1, t2});
}

// Direction from (cx, cy) to (x, y), straight up or down when the two share
// a column.
double Direction(int x, int y, int cx, int cy) {
    if (x == cx) return y - cy < 1 ? 3 * kPi / 2 : kPi / 2;
    return std::atan2(static_cast<double>(y - cy), static_cast<double>(x - cx));
}

}  // namespace

// Draws what lies inside the circle round (fx, fy) of radius rc from the arc round (ax, ay) of
// radius c, swept from s to e. The two crossings split the sweep into up to three pieces, in turn
// inside and outside. q picks which end of the recorded piece is returned; -1 means none was
// recorded.
double CGraphView::ClipArc(DrawContext& dc, double ax, double ay, double c, double s, double e,
                           int fx, int fy, int rc, int q, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    const bool impedance = doc != nullptr && doc->m_impedanceGrid != 0;
    const bool admittance = doc != nullptr && doc->m_admittanceGrid != 0;
    const Pen impedancePen{PenStyle::Solid, 0, GridColorInUse(dc, mode, false)};
    const Pen admittancePen{PenStyle::Solid, 0, GridColorInUse(dc, mode, true)};
    const Pen before = dc.SelectPen(impedancePen);
    // The admittance arc is the same piece mirrored about column fx. With neither grid on nothing
    // is drawn, yet the angles are still returned.
    auto drawPiece = [&](double from, double to) {
        if (impedance) {
            dc.SelectPen(impedancePen);
            DrawGridArc(dc, Trunc(ax), Trunc(ay), Trunc(c), from, to, mode, fx, false);
        }
        if (admittance) {
            dc.SelectPen(admittancePen);
            DrawGridArc(dc, Trunc(ax), Trunc(ay), Trunc(c), from, to, mode, fx, true);
        }
    };
    auto finish = [&](double result) {
        dc.SelectPen(before);
        return result;
    };

    const double dx = ax - fx, dy = ay - fy;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (c == 0 || rc == 0) return finish(-1);
    if (dist + c <= rc) {
        drawPiece(s, e);
        return finish(q != 0 ? s : e);
    }
    // The arc's circle lies wholly outside the chart or encloses it. Circles sharing a centre have
    // returned by here, so dist is not 0 in the division below.
    if (dist - c >= rc || c - dist >= rc) return finish(-1);

    double phi;
    if (dx == 0)
        phi = dy <= 0 ? kPi / 2 : 3 * kPi / 2;
    else
        phi = std::atan2(dy, dx) + kPi;
    // Law of cosines: A is the angle at the arc's centre between phi, towards the chart's centre,
    // and a crossing. For a chart of radius 100 round (0, 0) and an arc of radius 50 round (100,
    // 50), the crossings are 4.712 and 2.498.
    const double cosA = (dist * dist + c * c - static_cast<double>(rc) * rc) / (2 * dist * c);
    const double A = cosA > 1 ? 0 : cosA < -1 ? kPi : std::acos(cosA);
    const double t1 = Wrap(phi + A), t2 = Wrap(phi - A);

    const double sx = ax + c * std::cos(s) - fx, sy = ay + c * std::sin(s) - fy;
    bool inside = std::sqrt(sx * sx + sy * sy) <= rc;

    bool recorded = false;
    double pieceStart = 0, pieceEnd = 0;
    auto record = [&](double a, double b) {
        recorded = true;
        pieceStart = a;
        pieceEnd = b;
    };
    auto endOf = [&](bool startWanted) {
        if (!recorded) return -1.0;
        return startWanted ? pieceStart : pieceEnd;
    };

    // First piece.
    const double e1 = NextEvent(s, e, t1, t2);
    double a2 = e1;
    if (inside) {
        const double p = std::min(s, e1), r = std::max(s, e1);
        // A piece shorter than 1e-6 is recorded but not drawn, so the caller still gets its
        // angles.
        if (r - p > 1e-6) drawPiece(p, r);
        record(p, r);
        if (s > e1) a2 = r;
    }
    if (std::fabs(a2 - e) < 1e-6) return finish(endOf(q != 0));

    // Equal angles mean the circles only touch, and the sweep stays on its side.
    if (t1 != t2) inside = !inside;

    // Second piece.
    const double e2 = NextEvent(a2, e, t1, t2);
    // In the example above, a sweep from 0 to 2 pi starts outside, so this draws 2.498 to 4.712.
    // The rest is outside again: an odd q returns 2.498, an even one 4.712.
    if (inside) {
        drawPiece(a2, e2);
        record(a2, e2);
    }
    if (std::fabs(e2 - e) < 1e-6 || (e2 != 0 && std::fabs(e2 - e) < 1e-6 * e2))
        return finish(endOf(q != 0));

    // Third piece.
    if (!inside) {
        drawPiece(e2, e);
        // With q = 2 the last piece is drawn but the end of the piece recorded before it is
        // returned.
        if (q != 2) record(e2, e);
    }
    return finish(endOf(q % 2 != 0));
}

void CGraphView::DrawGridArc(DrawContext& dc, int x, int y, int r, double alpha, double beta,
                             int mode, int axis, bool mirrored) {
    const auto bottom = static_cast<int16_t>(GetPlotAreaRect(mode).bottom);
    const int row = bottom - y;
    double start = alpha, end = beta;
    if (mirrored) {
        // Mirroring turns angle a into pi - a and reverses the sweep, so the ends swap to keep its
        // direction: 0 to pi / 2 becomes pi / 2 to pi.
        x = 2 * axis - x;
        start = kPi - beta;
        end = kPi - alpha;
    }
    const int xs = Trunc(x + r * std::cos(start)), rows = Trunc(row - r * std::sin(start));
    const int xe = Trunc(x + r * std::cos(end)), rowe = Trunc(row - r * std::sin(end));
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null});
    // The whole circle's box counts, not just the ends: a short arc may belong to a very large
    // circle, and is then drawn as short lines.
    const bool beyond = IsBeyondGdiRange(x - r) || IsBeyondGdiRange(row - r) ||
                        IsBeyondGdiRange(x + r) || IsBeyondGdiRange(row + r) ||
                        IsBeyondGdiRange(xs) || IsBeyondGdiRange(rows) || IsBeyondGdiRange(xe) ||
                        IsBeyondGdiRange(rowe);
    if (!beyond)
        dc.Arc(CRect(x - r, row - r, x + r, row + r), {xs, rows}, {xe, rowe});
    else
        DrawPolylineArc(dc, r, x, row, xs, rows, xe, rowe);
    dc.SelectBrush(oldBrush);
}

// Walks from the arc's end back to its start in one-degree steps, because angles taken from rows
// grow clockwise on the screen, against the arc's own direction.
void CGraphView::DrawPolylineArc(DrawContext& dc, int r, int x, int row, int xs, int rows, int xe,
                                 int rowe) {
    dc.MoveTo({xe, rowe});
    auto angle = [&](int px, int py) {
        if (px == x) return py - row > 0 ? kPi / 2 : 3 * kPi / 2;
        return std::atan2(static_cast<double>(py - row), static_cast<double>(px - x));
    };
    double a0 = angle(xs, rows), a1 = angle(xe, rowe);
    if (a1 < 0) a1 += kTwoPi;
    if (a0 < 0) a0 += kTwoPi;
    // The start must lie past the end for the loop to run: with the end at 270 degrees and the
    // start at 0, the start becomes 360.
    if (a1 > a0) a0 += kTwoPi;
    for (double a = a1 + kOneDegree; a < a0; a += kOneDegree)
        dc.LineTo({Trunc(x + r * std::cos(a)), Trunc(row + r * std::sin(a))});
    dc.LineTo({xs, rows});
}

void CGraphView::DrawArcLabel(DrawContext& dc, const std::string& text, int x, int y, int cx,
                              int cy, int mode, bool mirrored) {
    const double fromCentre = std::hypot(static_cast<double>(x - cx), static_cast<double>(y - cy));
    if (fromCentre < 10) return;
    const CSize size = MeasureText(text, &dc, mode);
    const int w = size.cx, h = size.cy;
    const int bottom = GetPlotAreaRect(mode).bottom;
    const double u = Direction(x, y, cx, cy);
    // Half the text's extent along the ray plus a gap of 5 pixels. Straight to the right with w =
    // 40, d is 25 and the text begins at x + 5.
    const int d = Trunc((std::fabs(std::cos(u)) * w + std::fabs(std::sin(u)) * h) * 0.5 + 5);
    int left = Trunc(x + std::cos(u) * d - w / 2.0);
    const int top = bottom - Trunc(y + std::sin(u) * d + h / 2.0);
    // Mirrors the whole box, so its width comes off too: with cx = 100 and w = 40, left 205
    // becomes -45.
    if (mirrored) left = 2 * cx - w - left;
    dc.SetTextColor(GridColorInUse(dc, mode, mirrored));
    dc.TextOut({left, top}, text);
}

COLORREF CGraphView::GridColorInUse(DrawContext& dc, int mode, bool admittance) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return 0;
    COLORREF color = admittance ? doc->m_admittanceGridColor : doc->m_impedanceGridColor;
    // Adjusts a local copy; the colour stored in the document stays as it is.
    EnsureColorContrast(GetBackgroundColor(dc, mode), color);
    return color;
}

void CGraphView::DrawAngleLabel(DrawContext& dc, int degrees, int x, int y, int rx, int ry, int cx,
                                int cy, int mode) {
    // (rx, ry) only decides whether the label is left out; (cx, cy) sets the direction it is
    // pushed in.
    if (std::hypot(static_cast<double>(x - rx), static_cast<double>(y - ry)) < 10) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", degrees);
    const CSize size = MeasureText(text, &dc, mode);
    const int w = size.cx, h = size.cy;
    const int bottom = GetPlotAreaRect(mode).bottom;
    const double u = Direction(x, y, cx, cy);
    const int d = Trunc((std::fabs(std::cos(u)) * w + std::fabs(std::sin(u)) * h) * 0.5 + 5);
    const int left = x + Trunc(std::cos(u) * d - w / 2.0);
    const int height = y + Trunc(std::sin(u) * d + h / 2.0);
    dc.TextOut({left, bottom - height}, text);
    // The degree sign is a letter "o" raised by half the text height, right after the number.
    dc.TextOut({left + w, bottom - height - h / 2}, "o");
}

void CGraphView::DrawNumberLabel(DrawContext& dc, int value, int x, int y, int mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const CSize size = MeasureText(text, &dc, mode);
    const auto bottom = static_cast<int16_t>(GetPlotAreaRect(mode).bottom);
    // The text ends 3 pixels left of x and starts 2 rows below the point.
    dc.TextOut({x - size.cx - 3, bottom - y + 2}, text);
}
