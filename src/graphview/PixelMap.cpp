#include "graphview/PixelMap.h"

namespace pixelmap {

namespace {

// Positions beyond this are taken at it: the cut arithmetic stays finite,
// and a segment from that far crosses any window at the same pixels.
constexpr double kFar = 1e150;

// Moves the end (xa, ya) along the segment onto the column `edge`, reckoned
// from the other end (xb, yb): the part kept is the part measured.
void CutAtColumn(double& xa, double& ya, double xb, double yb, double edge) {
    ya = yb + (ya - yb) * ((edge - xb) / (xa - xb));
    xa = edge;
}

void CutAtRow(double& xa, double& ya, double xb, double yb, double edge) {
    xa = xb + (xa - xb) * ((edge - yb) / (ya - yb));
    ya = edge;
}

}  // namespace

bool CutSegment(Segment& s, const Box& b) {
    for (double* v : {&s.x0, &s.y0, &s.x1, &s.y1}) {
        if (std::isnan(*v)) return false;
        *v = std::clamp(*v, -kFar, kFar);
    }
    if ((s.x0 < b.left && s.x1 < b.left) || (s.x0 > b.right && s.x1 > b.right)) return false;
    if (s.x0 < b.left) CutAtColumn(s.x0, s.y0, s.x1, s.y1, b.left);
    if (s.x1 < b.left) CutAtColumn(s.x1, s.y1, s.x0, s.y0, b.left);
    if (s.x0 > b.right) CutAtColumn(s.x0, s.y0, s.x1, s.y1, b.right);
    if (s.x1 > b.right) CutAtColumn(s.x1, s.y1, s.x0, s.y0, b.right);
    if ((s.y0 < b.top && s.y1 < b.top) || (s.y0 > b.bottom && s.y1 > b.bottom)) return false;
    if (s.y0 < b.top) CutAtRow(s.x0, s.y0, s.x1, s.y1, b.top);
    if (s.y1 < b.top) CutAtRow(s.x1, s.y1, s.x0, s.y0, b.top);
    if (s.y0 > b.bottom) CutAtRow(s.x0, s.y0, s.x1, s.y1, b.bottom);
    if (s.y1 > b.bottom) CutAtRow(s.x1, s.y1, s.x0, s.y0, b.bottom);
    return true;
}

bool CutToPixels(Segment s, const Box& box, PixelSegment& out) {
    if (!CutSegment(s, box)) return false;
    out = {static_cast<int>(s.x0), static_cast<int>(s.y0), static_cast<int>(s.x1),
           static_cast<int>(s.y1)};
    return true;
}

bool SegmentToDraw(const Segment& far, PixelSegment& ends, const Box* clip) {
    if (!KeepSlope(far, ends)) return false;
    if (clip == nullptr) return true;
    return CutToPixels({double(ends.x0), double(ends.y0), double(ends.x1), double(ends.y1)}, *clip,
                       ends);
}

}  // namespace pixelmap
