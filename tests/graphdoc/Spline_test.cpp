// Spline resampling: the interval search, values against an independent
// clamped spline, flat ends, duplicate x values and too few points.
#include "graphdoc/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// The clamped spline solved as a dense tridiagonal system for the second
// derivatives M (h[i-1] M[i-1] + 2(h[i-1]+h[i]) M[i] + h[i] M[i+1] = 6(...),
// with the two end-slope rows), evaluated by the textbook form. Shares no
// code with the resampler.
double ReferenceClamped(const std::vector<double>& x, const std::vector<double>& y, double s0,
                        double sn, double at) {
    // n counts the intervals, so the caller must pass at least two points with strictly ascending
    // x. A single point would make n 0 and y[1] a read past the end, and two equal x values would
    // give an h of 0, which the slopes below divide by.
    const size_t n = x.size() - 1;
    std::vector<double> h(n);
    for (size_t i = 0; i < n; ++i) h[i] = x[i + 1] - x[i];
    const size_t m = n + 1;
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    a[0][0] = 2 * h[0];
    a[0][1] = h[0];
    // For x = 1, 2, 3, 4 with y = 10, 20, 15, 30 and both end slopes 0, the right-hand sides come
    // to 60, -90, 120 and -90, and the system solves to M = 56, -52, 62, -76.
    a[0][m] = 6 * ((y[1] - y[0]) / h[0] - s0);
    for (size_t i = 1; i < n; ++i) {
        a[i][i - 1] = h[i - 1];
        a[i][i] = 2 * (h[i - 1] + h[i]);
        a[i][i + 1] = h[i];
        a[i][m] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
    }
    a[n][n - 1] = h[n - 1];
    a[n][n] = 2 * h[n - 1];
    a[n][m] = 6 * (sn - (y[n] - y[n - 1]) / h[n - 1]);
    // Elimination needs no row swaps: with positive h each diagonal entry is twice the sum of the
    // other coefficients in its row (1, 4, 1 for unit steps), so no pivot becomes zero.
    for (size_t c = 0; c < m; ++c) {
        for (size_t r = c + 1; r < m; ++r) {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<double> M(m);
    // The comparison runs before the decrement, so r goes from m - 1 down to 0 without the
    // unsigned counter wrapping. Each row needs only the M values already found below it.
    for (size_t r = m; r-- > 0;) {
        double sum = a[r][m];
        for (size_t k = r + 1; k < m; ++k) sum -= a[r][k] * M[k];
        M[r] = sum / a[r][r];
    }
    // The search stops at the last interval, so j + 1 stays a valid knot even for a point past the
    // end. A point exactly on an inner knot is taken from the interval on its left.
    size_t j = 0;
    while (j + 1 < n && at > x[j + 1]) ++j;
    // With the example values above and at = 2.5, j is 1 and both distances are 0.5. The result is
    // the midpoint 17.5 less (-52 + 62) / 16, which is 16.875.
    const double t1 = x[j + 1] - at, t0 = at - x[j];
    return M[j] * t1 * t1 * t1 / (6 * h[j]) + M[j + 1] * t0 * t0 * t0 / (6 * h[j]) +
           (y[j] / h[j] - M[j] * h[j] / 6) * t1 + (y[j + 1] / h[j] - M[j + 1] * h[j] / 6) * t0;
}

TSignal MakeSeries(const std::vector<double>& values) {
    TSignal s;
    for (double v : values) s.AppendValue(v);
    return s;
}

}  // namespace

TEST(Spline, LocateIntervalFindsTheFirstKnotAtOrAbove) {
    const double knots[] = {0, 1, 2, 3};
    struct Case {
        double x;
        int expected;
    };
    // Both ends of the result are special: 0 covers everything up to and including the first knot,
    // and 4, the knot count, means past the last knot and is no valid index.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.5, 1}, Case{1, 1}, Case{1.5, 2},
                          Case{2.999, 3}, Case{3, 3}, Case{5, 4}}) {
        EXPECT_EQ(LocateInterval(knots, 4, c.x), c.expected) << c.x;
    }
    const double two[] = {10, 20};
    EXPECT_EQ(LocateInterval(two, 2, 5), 0);
    EXPECT_EQ(LocateInterval(two, 2, 15), 1);
    EXPECT_EQ(LocateInterval(two, 2, 25), 2);
}

TEST(Spline, ClampedValuesMatchAnIndependentSolution) {
    const std::vector<double> x = {0, 0.5, 1.7, 2.0, 3.5, 4.0};
    const std::vector<double> y = {1, -0.3, 2.2, 2.0, -1.0, 0.5};
    struct Slopes {
        double start, end;
    };
    for (const Slopes& s : {Slopes{0, 0}, Slopes{1.5, -2}, Slopes{-0.25, 3}}) {
        const Spline spline = BuildSpline(x, y, s.start, s.end);
        // Adding 0.05 repeatedly accumulates rounding, so these samples need not land exactly on a
        // knot. The knots get their own, tighter check below.
        for (double at = 0; at <= 4.0; at += 0.05) {
            EXPECT_NEAR(EvaluateSpline(at, spline), ReferenceClamped(x, y, s.start, s.end, at),
                        1e-9)
                << at << " slopes " << s.start << "," << s.end;
        }
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(EvaluateSpline(x[i], spline), y[i], 1e-12);
    }
}

TEST(Spline, NaturalEndsHaveNoCurvature) {
    const std::vector<double> x = {0, 1, 2, 3};
    const std::vector<double> y = {0, 1, 0, 1};
    // The constant goes in where the other test passes a slope, once for each end.
    const Spline s = BuildSpline(x, y, kNaturalSplineEnd, kNaturalSplineEnd);
    EXPECT_DOUBLE_EQ(s.c[0], 0.0);
    EXPECT_DOUBLE_EQ(s.c[3], 0.0);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(EvaluateSpline(x[i], s), y[i], 1e-12);
}

TEST(Spline, ResamplingIsFlatOutsideTheSourceRange) {
    TSignal index = MakeSeries({1, 2, 3, 4});
    TSignal values = MakeSeries({10, 20, 15, 30});
    TSignal targetIndex = MakeSeries({0, 1, 2.5, 4, 6});
    TSignal target;
    ScriptedUi ui;
    ASSERT_TRUE(ResampleBySpline(index, values, targetIndex, target));
    ASSERT_EQ(target.GetCount(), 5);
    EXPECT_DOUBLE_EQ(target.GetReal(0), 10);
    EXPECT_DOUBLE_EQ(target.GetReal(1), 10);
    // The reference gets slope 0 at both ends, so the curve must meet the flat parts outside the
    // range without a kink.
    EXPECT_NEAR(target.GetReal(2), ReferenceClamped({1, 2, 3, 4}, {10, 20, 15, 30}, 0, 0, 2.5),
                1e-9);
    EXPECT_DOUBLE_EQ(target.GetReal(3), 30);
    EXPECT_DOUBLE_EQ(target.GetReal(4), 30);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(Spline, DuplicateXValuesAreMergedAndReportedOnce) {
    // Three zero-length intervals: the later value of each stands.
    TSignal index = MakeSeries({0, 1, 1, 2, 2, 2, 3});
    // After merging, the source is (0, 0), (1, 1), (2, 4), (3, 9): 5 gives way to 1, and 7 and 8
    // give way to 4.
    TSignal values = MakeSeries({0, 5, 1, 7, 8, 4, 9});
    TSignal targetIndex = MakeSeries({0, 0.5, 1, 1.5, 2, 2.5, 3});
    TSignal target;
    ScriptedUi ui;
    ASSERT_TRUE(ResampleBySpline(index, values, targetIndex, target));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"duplicate points in spline: 1, 1\n"});
    ASSERT_EQ(target.GetCount(), 7);
    // A zero-length interval left in the spline would mean a division by zero, which shows up as
    // an infinity or NaN.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(target.GetReal(i))) << i;
    EXPECT_DOUBLE_EQ(target.GetReal(2), 1);
    EXPECT_DOUBLE_EQ(target.GetReal(4), 4);
    EXPECT_NEAR(target.GetReal(5), ReferenceClamped({0, 1, 2, 3}, {0, 1, 4, 9}, 0, 0, 2.5), 1e-9);
}

TEST(Spline, FewerThanTwoSourcePointsAreNotResampled) {
    ScriptedUi ui;
    TSignal targetIndex = MakeSeries({0, 1, 2});
    for (const std::vector<double>& points : {std::vector<double>{}, std::vector<double>{4}}) {
        TSignal index = MakeSeries(points);
        TSignal values = MakeSeries(points);
        TSignal target;
        EXPECT_FALSE(ResampleBySpline(index, values, targetIndex, target));
        EXPECT_EQ(target.GetCount(), 0);
    }
    // Two points that share their x: one value, everywhere, reported once.
    TSignal index = MakeSeries({1, 1});
    TSignal values = MakeSeries({3, 6});
    TSignal target;
    // Two points were supplied, so the call succeeds although merging leaves one. A single
    // supplied point is refused above.
    EXPECT_TRUE(ResampleBySpline(index, values, targetIndex, target));
    ASSERT_EQ(target.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(target.GetReal(i), 6);
    EXPECT_EQ(ui.Texts().size(), 1u);
}
