/*
 * Answers questions about points, lines and segments on the integer grid, and adds small helpers
 * for paths, plot colours, prompts and older file positions. The point tests build on each other:
 * strictly inside asks on-segment, which checks the bounding box and then the infinite line. Line
 * tests compare 64-bit integer products, so they need neither division nor a tolerance.
 */
#include "model/GeometryRoutines.h"

#include <cstdlib>
#include <random>
#include <string>

#include "model/Segment.h"
#include "model/Vertex.h"
#include "platform/Archive.h"
#include "platform/Ui.h"

std::array<COLORREF, 16> PlotColorTable = {
    RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(255, 0, 255),
    RGB(0, 128, 128), RGB(128, 0, 0),   RGB(0, 0, 128),   RGB(128, 128, 0),
    RGB(128, 0, 128), RGB(255, 128, 0), RGB(0, 128, 255), RGB(128, 64, 0),
    RGB(64, 0, 128),  RGB(0, 96, 64),   RGB(192, 0, 64),  RGB(64, 64, 64),
};

// Only a pointer is held, so a table installed here must outlive its use.
const std::array<COLORREF, 16>* PlotPalette = &PlotColorTable;

bool PointsEqual(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return x1 == x2 && y1 == y2; }

CPoint& SetPoint(CPoint& point, int32_t x, int32_t y) {
    point.x = x;
    point.y = y;
    return point;
}

void SetNormalizedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CRect& rect) {
    rect.left = std::min(x1, x2);
    rect.right = std::max(x1, x2);
    rect.top = std::min(y1, y2);
    rect.bottom = std::max(y1, y2);
}

// A vertex at neither end also yields end 0, so the caller must know that it belongs to the
// segment.
CVertex* SegmentOtherEnd(const CVertex* vertex, const CSegment* segment) {
    if (segment == nullptr) return nullptr;
    return segment->GetEnd(0) == vertex ? segment->GetEnd(1) : segment->GetEnd(0);
}

bool IsOnLine(CPoint p, CPoint a, CPoint b) {
    if (p == a || p == b) return true;
    // Equal ends give no direction, so only the point itself, accepted above, is on the line.
    if (a == b) return false;
    if (a.x == b.x) return p.x == a.x;
    if (a.y == b.y) return p.y == a.y;
    // Compares slopes by cross-multiplying. For p (2,1), a (0,0) and b (4,2) both sides are 4, so
    // p is on the line. The cast comes before the multiplication, which could otherwise overflow
    // 32 bits.
    const int64_t lhs = static_cast<int64_t>(a.y - b.y) * (p.x - b.x);
    const int64_t rhs = static_cast<int64_t>(a.x - b.x) * (p.y - b.y);
    return lhs == rhs;
}

bool IsOnSegment(CPoint p, CPoint a, CPoint b) {
    CRect r;
    SetNormalizedRect(a.x, a.y, b.x, b.y, r);
    const bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    return inside && IsOnLine(p, a, b);
}

bool IsInsideSegment(CPoint p, CPoint a, CPoint b) {
    return IsOnSegment(p, a, b) && p != a && p != b;
}

// Equal slopes alone mean parallel, so one point of the first pair must also lie on the second
// line. If a equals b, the answer rests on a alone; if c equals d, a must be that very point.
bool SegmentsOnOneLine(CPoint a, CPoint b, CPoint c, CPoint d) {
    const int64_t lhs = static_cast<int64_t>(c.x - d.x) * (a.y - b.y);
    const int64_t rhs = static_cast<int64_t>(a.x - b.x) * (c.y - d.y);
    if (lhs != rhs) return false;
    return IsOnLine(a, c, d);
}

bool SegmentsParallel(const CSegment& s1, const CSegment& s2) {
    const CPoint a = s1.GetEndPosition(0), b = s1.GetEndPosition(1);
    const CPoint c = s2.GetEndPosition(0), d = s2.GetEndPosition(1);
    const int64_t cross = static_cast<int64_t>(b.x - a.x) * (d.y - c.y) -
                          static_cast<int64_t>(b.y - a.y) * (d.x - c.x);
    // A zero-length segment gives 0 here and so counts as parallel to every other.
    return cross == 0;
}

// n may be at most 62, since 2 to the power 63 does not fit the signed result.
int64_t PowerOfTwo(int n) {
    int64_t result = 1;
    for (int i = 0; i < n; ++i) result *= 2;
    return result;
}

CPoint NearestRectCorner(CPoint point, const CRect& rect) {
    const CPoint corners[4] = {{rect.left, rect.top},
                               {rect.right, rect.top},
                               {rect.right, rect.bottom},
                               {rect.left, rect.bottom}};
    CPoint best = corners[0];
    int64_t bestDistance = -1;
    for (const CPoint& c : corners) {
        const int64_t dx = c.x - point.x, dy = c.y - point.y;
        const int64_t d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string AddTrailingBackslash(const std::string& path) {
    if (path.empty()) return {};
    std::string text = path;
    if (text.back() != '\\') text += '\\';
    while (text.size() > 2 && text.ends_with("\\\\")) text.resize(text.size() - 2);
    // The loop strips backslashes in pairs. A directory name followed by two loses both and gets
    // one back here; with three, one is left and nothing is added.
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

int ColorDistance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

COLORREF PickContrastingColor(COLORREF background, int n) {
    // The double remainder keeps negative n inside the table: -1 gives 15.
    const COLORREF color = (*PlotPalette)[static_cast<size_t>(((n % 16) + 16) % 16)];
    // Blue, entry 1, is 510 away from white and is used, but only 255 away from black, where a
    // random colour replaces it.
    if (ColorDistance(color, background) > 336) return color;
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> byte(0, 255);
    // A fitting colour exists for every background, as the farthest one is at least 384 away. With
    // a limit of 384 or more the loop could never end on mid grey.
    for (;;) {
        const COLORREF candidate =
            RGB(static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                static_cast<uint8_t>(byte(random)));
        if (ColorDistance(candidate, background) > 336) return candidate;
    }
}

void ReportLowMemory() {
    static bool shown = false;
    if (shown) return;
    // Set before the message is shown, so a report arriving while the box is open returns at once.
    shown = true;
    ShowMessage("Running Low on Memory.  Save your circuit and quit.", MsgButtons::Ok,
                MsgIcon::Warning);
    SchematicAbortFlag = true;
}

std::string PromptTextFileName(bool openFlag) {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
    const std::optional<std::string> path =
        openFlag ? Ui::Get().ChooseOpenFile(request) : Ui::Get().ChooseSaveFile(request);
    return path.value_or(std::string());
}

int32_t ScaleOldFilePosition(int32_t value, int32_t factor) {
    int32_t scaled = 0;
    // With a factor of 8, 300000000 would give 2400000000, above the 32-bit limit of 2147483647,
    // and the load stops with an error instead of using a wrapped position.
    if (__builtin_mul_overflow(value, factor, &scaled))
        throw ArchiveError("position " + std::to_string(value) + " beyond the drawing's range");
    return scaled;
}
