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
// A lone column further out than this is clamped to 9999 on its side; a
// segment with an end further out is cut here instead, so it keeps its
// slope.
constexpr double kPixelLimit = 10000;

// A segment between two pixel positions, before they become whole pixels.
struct Segment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The same segment in whole pixels.
struct PixelSegment {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Pixel positions from left to right and top to bottom, edges included.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where the ends of a segment can become whole pixels as they are, in both
// directions: no drawing surface is asked for more.
constexpr Box kLimitBox{-kPixelLimit, -kPixelLimit, kPixelLimit, kPixelLimit};

template <class Rect>
Box BoxOf(const Rect& r) {
    return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

inline bool Inside(const Box& box, double x, double y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// Cuts the segment to the box: first at the left and right edges, then at
// the top and bottom ones. Each cut end is found along the segment from its
// other end, so what is left keeps the slope however far off the cut end
// lay. False when nothing of it lies in the box or an end is not a number.
bool CutSegment(Segment& s, const Box& box);

// The segment cut to the box, its ends truncated to whole pixels as a lone
// point's are.
bool CutToPixels(Segment s, const Box& box, PixelSegment& out);

// Where a segment is drawn, given its ends as the view's lone points
// (`ends`, kept when they serve) and as positions (`far`): a position
// beyond the limit box was clamped as a lone point, which would turn the
// segment, so the segment is cut at the box instead. False when nothing of
// it is left to draw.
inline bool KeepSlope(const Segment& far, PixelSegment& ends) {
    if (Inside(kLimitBox, far.x0, far.y0) && Inside(kLimitBox, far.x1, far.y1)) return true;
    return CutToPixels(far, kLimitBox, ends);
}

// The same, then cut to `clip` as well when one is given: printer and
// picture have no clip region to keep the lines in the plot area.
bool SegmentToDraw(const Segment& far, PixelSegment& ends, const Box* clip);

inline double ReplaceSpan(double span, double low) {
    if (span >= kSmallestSpan) return span;
    return low >= kSmallestSpan ? low * 1e-20 : 1e-20;
}

inline double LogIfPositive(double v) { return v > 0 ? std::log10(v) : v; }

// NaN cannot become an integer: it maps to 0, as unusable bounds do.
inline int ClampColumn(double p) {
    if (std::isnan(p)) return 0;
    if (p < -kPixelLimit) return -9999;
    if (p > kPixelLimit) return 9999;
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

    // The column as a fraction, not clamped: what a segment through the
    // value is cut from.
    double Position(double x) const {
        if (zero) return 0;
        if (log) x = pixelmap::LogIfPositive(x);
        return (x - left) / span * areaWidth + areaLeft;
    }

    // The column a value falls in, however far outside the window it lies.
    // Drawing takes the clamped column above; a readout that interpolated
    // between clamped columns would read a sample far off to one side as
    // if it stood at the clamp.
    double Column(double x) const {
        const double p = std::floor(Position(x));
        return std::isnan(p) ? 0 : p;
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
    int operator()(double y) const { return pixelmap::ClampRow(Position(y)); }

    // The row as a fraction, not clamped.
    double Position(double y) const {
        if (zero) return 0;
        if (top == bottom) return areaBottom - (areaBottom - areaTop) / 2.0;
        if (log) y = pixelmap::LogIfPositive(y);
        return areaBottom - (y - bottom) / (top - bottom) * (areaBottom - areaTop);
    }
};
