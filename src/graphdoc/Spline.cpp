/*
 * Fits a cubic spline through a source vector's points and reads it at another index's x values.
 * ResampleBySpline drives the work: it collects usable points, solves for the coefficients once,
 * then evaluates the curve per target x. The solver divides by the knot distances, so the points
 * must arrive in ascending order with equal neighbours already merged.
 */
#include "graphdoc/Spline.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Ui.h"
#include "results/Signal.h"

Spline BuildSpline(const std::vector<double>& xs, const std::vector<double>& ys, double startSlope,
                   double endSlope) {
    Spline s;
    const int n = static_cast<int>(xs.size()) - 1;
    s.n = n;
    s.x = xs;
    s.y = ys;
    s.b.assign(n + 1, 0.0);
    s.c.assign(n + 1, 0.0);
    s.d.assign(n + 1, 0.0);
    // With fewer than two points there is no interval to solve, and the coefficients stay 0.
    if (n < 1) return s;
    const std::vector<double>& x = s.x;
    const std::vector<double>& y = s.y;
    std::vector<double> h(n), alpha(n + 1, 0.0), mu(n + 1, 0.0), z(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) h[i - 1] = x[i] - x[i - 1];
    // Three times the change of slope at each inner knot. For x 0, 1, 2 and y 0, 1, 4 the slopes
    // are 1 and 3, so alpha[1] is 3·(3 − 1) = 6.
    for (int i = 1; i <= n - 1; ++i)
        alpha[i] = 3 * (y[i + 1] * h[i - 1] - y[i] * (h[i - 1] + h[i]) + y[i - 1] * h[i]) /
                   (h[i - 1] * h[i]);
    const bool clampedStart = startSlope != kNaturalSplineEnd;
    const bool clampedEnd = endSlope != kNaturalSplineEnd;
    if (clampedStart) {
        alpha[0] = 3 * ((y[1] - y[0]) / h[0] - startSlope);
        mu[0] = 0.5;
        z[0] = alpha[0] / (2 * h[0]);
    }
    if (clampedEnd) alpha[n] = 3 * (endSlope - (y[n] - y[n - 1]) / h[n - 1]);
    // Forward sweep of the tridiagonal system for c. A natural start leaves mu[0] and z[0] at 0,
    // which makes c[0] equal 0.
    for (int i = 1; i <= n - 1; ++i) {
        const double l = 2 * (h[i] + h[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l;
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l;
    }
    z[n] = clampedEnd ? (alpha[n] - h[n - 1] * z[n - 1]) / ((2 - mu[n - 1]) * h[n - 1]) : 0.0;
    s.c[n] = z[n];
    // Back substitution runs from the last knot down, because b and d of an interval need c at
    // both its ends.
    for (int j = n - 1; j >= 0; --j) {
        s.c[j] = z[j] - mu[j] * s.c[j + 1];
        s.b[j] = (y[j + 1] - y[j]) / h[j] - h[j] * (s.c[j + 1] + 2 * s.c[j]) / 3;
        s.d[j] = (s.c[j + 1] - s.c[j]) / (3 * h[j]);
    }
    // The row of the last knot describes the line beyond it. At a natural end c + 3·d·h is 0, so
    // the end slope b + 2·c·h + 3·d·h² shortens to b + c·h. c[n] may be cleared only now, since
    // the loop above reads it.
    s.b[n] = clampedEnd ? endSlope : s.b[n - 1] + s.c[n - 1] * (x[n] - x[n - 1]);
    s.c[n] = 0;
    s.d[n] = 0;
    return s;
}

int LocateInterval(const double* xs, int count, double x) {
    int lo = 0;
    int hi = count - 1;
    int mid = hi / 2;
    // Halves the range until lo and hi are neighbours. For knots 0, 1, 2, 3 and x 1.5 it ends with
    // lo 1 and hi 2 and returns 2. The array must hold at least one knot.
    while (hi - lo > 1) {
        if (x < xs[mid]) {
            hi = mid;
            mid = (mid + lo) / 2;
        } else if (x == xs[mid]) {
            return mid;
        } else {
            lo = mid;
            mid = (mid + hi) / 2;
        }
    }
    if (x > xs[hi]) return hi + 1;
    if (x <= xs[lo]) return lo;
    return hi;
}

double EvaluateSpline(double x, const Spline& s) {
    if (s.x.empty()) return kSignalNoValue;
    const int count = s.n + 1;
    const int k = LocateInterval(s.x.data(), count, x);
    if (k == 0) {
        double slope = s.b[0];
        // A first slope that is mere rounding residue beside the second counts as flat, so it
        // can't add up far to the left.
        if (s.n >= 1 && std::fabs(s.b[0]) < 1e-16 * std::fabs(s.b[1])) slope = 0;
        return s.y[0] + slope * (x - s.x[0]);
    }
    // Knot k ends the interval that starts at k − 1. Past the last knot k is count, which selects
    // the straight line in row n.
    const int j = k - 1;
    const double t = x - s.x[j];
    return ((s.d[j] * t + s.c[j]) * t + s.b[j]) * t + s.y[j];
}

SplinePoints CollectSplinePoints(TSignal& sourceIndex, TSignal& sourceValues) {
    SplinePoints p;
    const int32_t count = std::min(sourceIndex.GetCount(), sourceValues.GetCount());
    for (int32_t i = 0; i < count; ++i) {
        const double x = sourceIndex.GetValue(i);
        const double y = sourceValues.GetReal(i);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // Only neighbours are compared: (1, 5), (1, 7), (2, 9) becomes (1, 7), (2, 9).
        if (!p.x.empty() && x == p.x.back()) {
            // A zero-length interval has no slope: the later value stands.
            if (!p.merged) {
                p.merged = true;
                p.firstDuplicate = p.x.back();
                p.secondDuplicate = x;
            }
            p.y.back() = y;
            continue;
        }
        p.x.push_back(x);
        p.y.push_back(y);
    }
    return p;
}

bool ResampleBySpline(TSignal& sourceIndex, TSignal& sourceValues, TSignal& targetIndex,
                      TSignal& target) {
    if (std::min(sourceIndex.GetCount(), sourceValues.GetCount()) < 2) return false;
    const SplinePoints points = CollectSplinePoints(sourceIndex, sourceValues);
    if (points.merged) {
        char text[96];
        std::snprintf(text, sizeof text, "duplicate points in spline: %g, %g\n",
                      points.firstDuplicate, points.secondDuplicate);
        ShowMessage(text, MsgButtons::Ok, MsgIcon::Warning);
    }
    const int32_t targetCount = targetIndex.GetCount();
    // Dropping values that are not finite can also lead here; with no point left, the no-value
    // marker fills the target.
    if (points.x.size() < 2) {
        // All the source's points share one x: the one value, everywhere.
        const double value = points.y.empty() ? kSignalNoValue : points.y.front();
        for (int32_t i = 0; i < targetCount; ++i) target.AppendValue(value);
        return true;
    }
    const Spline spline = BuildSpline(points.x, points.y, 0.0, 0.0);
    for (int32_t i = 0; i < targetCount; ++i)
        target.AppendValue(EvaluateSpline(targetIndex.GetValue(i), spline));
    return true;
}
