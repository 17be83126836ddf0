#pragma once
// One conversion from data values to pixel columns or rows, set up once
// and applied to every point of a plot: the view's XToPixel and YToPixel
// are these same conversions, so a drawn vertex lies exactly where the
// view says its point lies.
#include <algorithm>
#include <cmath>

namespace pixelmap {

constexpr double kSmallestSpan = 1e-29;
// Rows further out than this are clamped: the integer must stay an integer
// whatever the range gives.
constexpr double kRowLimit = 1073741824.0;

inline double ReplaceSpan(double span, double low) {
    if (span >= kSmallestSpan) return span;
    return low >= kSmallestSpan ? low * 1e-20 : 1e-20;
}

inline double LogIfPositive(double v) { return v > 0 ? std::log10(v) : v; }

// NaN cannot become an integer: it maps to 0, as unusable bounds do.
inline int ClampColumn(double p) {
    if (std::isnan(p)) return 0;
    if (p < -10000) return -9999;
    if (p > 10000) return 9999;
    return static_cast<int>(p);
}

inline int ClampRow(double p) {
    if (std::isnan(p)) return 0;
    return static_cast<int>(std::clamp(p, -kRowLimit, kRowLimit));
}

// A scroll position from its formula: the bars run from -16000 to 16000,
// and no double outside them (or NaN) is turned into an integer.
inline int ScrollPosition(double p) {
    if (std::isnan(p)) return 0;
    return static_cast<int>(std::clamp(p, -16000.0, 16000.0));
}

}  // namespace pixelmap

struct XPixelMap {
    bool zero = false;  // a log axis with unusable bounds: every value at 0
    bool log = false;
    double left = 0, span = 1;
    double areaLeft = 0, areaWidth = 0;

    int operator()(double x) const { return pixelmap::ClampColumn(Position(x)); }

    // The column a value falls in, however far outside the window it lies.
    // Drawing takes the clamped column above; a readout that interpolated
    // between clamped columns would read a sample far off to one side as
    // if it stood at the clamp.
    double Column(double x) const {
        const double p = std::floor(Position(x));
        return std::isnan(p) ? 0 : p;
    }

private:
    double Position(double x) const {
        if (zero) return 0;
        if (log) x = pixelmap::LogIfPositive(x);
        return (x - left) / span * areaWidth + areaLeft;
    }
};

struct YPixelMap {
    bool zero = false;
    bool log = false;
    double top = 0, bottom = 0;
    double areaTop = 0, areaBottom = 0;

    // True when a larger value never maps to a lower row: a value between
    // two others then lies on a row between theirs.
    bool Descending() const { return !zero && !log && top > bottom && areaBottom >= areaTop; }
    int operator()(double y) const {
        if (zero) return 0;
        if (top == bottom) return pixelmap::ClampRow(areaBottom - (areaBottom - areaTop) / 2.0);
        if (log) y = pixelmap::LogIfPositive(y);
        return pixelmap::ClampRow(areaBottom -
                                  (y - bottom) / (top - bottom) * (areaBottom - areaTop));
    }
};
