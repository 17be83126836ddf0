#pragma once
// Cubic splines that bring a vector of another run onto a graph's x points.
#include <cstdint>
#include <vector>

class TSignal;

// An end slope equal to this means a natural end (second derivative 0).
inline constexpr double kNaturalSplineEnd = -1.7163759240613267e308;

// On interval i (x[i] to x[i+1]) the curve is
// y[i] + b[i]·t + c[i]·t² + d[i]·t³ with t = x − x[i].
struct Spline {
    int n = 0;  // intervals
    std::vector<double> x, y, b, c, d;
};

// The spline through the points (ascending, distinct x; at least two).
Spline BuildSpline(const std::vector<double>& xs, const std::vector<double>& ys, double startSlope,
                   double endSlope);
// The index of the first knot at or above x: 0 at or before the first,
// count past the last.
int LocateInterval(const double* xs, int count, double x);
// The spline's value at x; before the first knot along the first slope,
// past the last along the last.
double EvaluateSpline(double x, const Spline& spline);

// The points of a source, equal x values merged (the later value kept) and
// points with a value that is not a number dropped.
struct SplinePoints {
    std::vector<double> x, y;
    // The first pair of equal x values met, for the one report.
    bool merged = false;
    double firstDuplicate = 0, secondDuplicate = 0;
};
SplinePoints CollectSplinePoints(TSignal& sourceIndex, TSignal& sourceValues);

// Appends to `target` the values of the source at each x of the target
// index, both ends clamped flat. Duplicate x values are reported once.
// False (nothing appended) when the source has fewer than two points.
bool ResampleBySpline(TSignal& sourceIndex, TSignal& sourceValues, TSignal& targetIndex,
                      TSignal& target);
