/*
 * Polygon hits are decided by the sign of 64-bit cross products, so a point on the outline is
 * recognised exactly. A rectangle meets a polygon when one holds a vertex or corner of the other,
 * or when their edges cross. The ellipse tests scale distances from the centre by the half axes
 * and compare the result with the unit circle.
 */
#include "symbols/RegionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// > 0 when p lies left of the directed edge a->b, < 0 right, 0 on its line.
int64_t Side(CPoint a, CPoint b, CPoint p) {
    return (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(p.y) - a.y) -
           (static_cast<int64_t>(p.x) - a.x) * (static_cast<int64_t>(b.y) - a.y);
}

bool OnSegment(CPoint a, CPoint b, CPoint p) {
    return Side(a, b, p) == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

int Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool SegmentsCross(CPoint a, CPoint b, CPoint c, CPoint d) {
    // Only the signs are multiplied below, so the products stay within -1 to 1 where the areas
    // themselves could overflow.
    const int d1 = Sign(Side(c, d, a)), d2 = Sign(Side(c, d, b));
    const int d3 = Sign(Side(a, b, c)), d4 = Sign(Side(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return OnSegment(c, d, a) || OnSegment(c, d, b) || OnSegment(a, b, c) || OnSegment(a, b, d);
}

}  // namespace

bool PointInPolygon(const std::vector<CPoint>& polygon, CPoint p) {
    const size_t n = polygon.size();
    if (n < 2) return false;
    int winding = 0;
    for (size_t i = 0; i < n; ++i) {
        const CPoint a = polygon[i];
        const CPoint b = polygon[(i + 1) % n];
        if (OnSegment(a, b, p)) return true;
        // An edge counts its lower y end but not its upper one, so a vertex shared by two edges is
        // not counted twice, and a horizontal edge adds nothing.
        if (a.y <= p.y) {
            if (b.y > p.y && Side(a, b, p) > 0) ++winding;
        } else if (b.y <= p.y && Side(a, b, p) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool PolygonMeetsRect(const std::vector<CPoint>& polygon, const CRect& rect) {
    if (polygon.size() < 2 || rect.IsRectEmpty()) return false;
    const CRect r = rect;
    for (const CPoint& v : polygon) {
        if (r.PtInRect(v)) return true;
    }
    // The rectangle's covered area runs to right - 1 and bottom - 1.
    const CPoint corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    // Catches a rectangle lying wholly inside the polygon, where no vertex falls within it.
    for (const CPoint& c : corners) {
        if (PointInPolygon(polygon, c)) return true;
    }
    // What remains are shapes that cross with no vertex or corner inside the other, such as a long
    // thin bar laid across the rectangle.
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const CPoint a = polygon[i];
        const CPoint b = polygon[(i + 1) % n];
        for (int k = 0; k < 4; ++k) {
            if (SegmentsCross(a, b, corners[k], corners[(k + 1) % 4])) return true;
        }
    }
    return false;
}

bool PointInEllipse(const CRect& box, CPoint p) {
    const double a = (box.right - box.left) / 2.0;
    const double b = (box.bottom - box.top) / 2.0;
    // A box without width or height would divide by zero below. Swapped edges do no harm, as the
    // signs vanish in the squares.
    if (a == 0 || b == 0) return false;
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    const double u = (p.x - cx) / a;
    const double v = (p.y - cy) / b;
    return u * u + v * v <= 1.0;
}

bool EllipseMeetsRect(const CRect& box, const CRect& rect) {
    CRect e = box;
    // Swapped edges would otherwise count as empty; the copy leaves the caller's box unchanged.
    e.NormalizeRect();
    if (e.IsRectEmpty() || rect.IsRectEmpty()) return false;
    const double a = (e.right - e.left) / 2.0;
    const double b = (e.bottom - e.top) / 2.0;
    const double cx = (e.left + e.right) / 2.0;
    const double cy = (e.top + e.bottom) / 2.0;
    // In the ellipse's unit-circle space the rectangle stays axis-aligned,
    // so its nearest point to the centre is a clamp.
    const double nx = std::clamp(cx, static_cast<double>(rect.left), rect.right - 1.0);
    const double ny = std::clamp(cy, static_cast<double>(rect.top), rect.bottom - 1.0);
    const double u = (nx - cx) / a;
    const double v = (ny - cy) / b;
    return u * u + v * v <= 1.0;
}
