// Segments cut to a box of pixels before they become whole pixels: what is
// left lies on the segment, whichever end lay off and however far.
#include "graphview/PixelMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pixelmap::Box;
using pixelmap::Segment;

constexpr Box kScreen{70, 30, 580, 385};
constexpr double kInf = std::numeric_limits<double>::infinity();

// The distance of (x, y) from the line through the segment, in pixels.
double OffLine(const Segment& s, double x, double y) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    return std::fabs(dy * (x - s.x0) - dx * (y - s.y0)) / std::hypot(dx, dy);
}

}  // namespace

TEST(PixelMapCut, WhatIsLeftLiesOnTheSegmentInsideTheBox) {
    struct Case {
        const char* what;
        Segment s;
        bool kept;
    };
    const Case cases[] = {
        {"both inside", {100, 100, 500, 300}, true},
        {"far left to inside", {-600000, 50, 300, 200}, true},
        {"inside to far left", {300, 200, -600000, 50}, true},
        {"far right to inside", {400, 350, 2.5e7, 31}, true},
        {"far above to inside", {200, -1e9, 210, 300}, true},
        {"inside to far below", {200, 300, 260, 4e8}, true},
        {"far left and far above", {-1e6, -2e6, 300, 300}, true},
        {"crossing from far left to far right", {-1e7, 100, 1e7, 300}, true},
        {"crossing from far above to far below", {300, -1e8, 320, 1e8}, true},
        {"crossing diagonally through two corners", {-1e5, -1e5, 1e5, 1e5}, true},
        {"both far left", {-1e6, 100, -2e4, 300}, false},
        {"both far right", {600, 100, 1e9, 200}, false},
        {"both above", {100, -5, 500, -1e7}, false},
        {"both below", {-1e6, 400, 1e6, 1e6}, false},
        {"left and above, passing over the corner", {-1e6, 29, 71, -1e6}, false},
        {"right and below, passing under the corner", {581, 1e6, 1e6, 386}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Segment cut = c.s;
        ASSERT_EQ(pixelmap::CutSegment(cut, kScreen), c.kept);
        if (!c.kept) continue;
        for (const auto& [x, y] : {std::pair{cut.x0, cut.y0}, std::pair{cut.x1, cut.y1}}) {
            EXPECT_TRUE(pixelmap::Inside(kScreen, x, y)) << x << ", " << y;
            EXPECT_LT(OffLine(c.s, x, y), 1e-6) << x << ", " << y;
        }
        // An end inside stays where it was.
        if (pixelmap::Inside(kScreen, c.s.x0, c.s.y0)) {
            EXPECT_EQ(cut.x0, c.s.x0);
            EXPECT_EQ(cut.y0, c.s.y0);
        }
        if (pixelmap::Inside(kScreen, c.s.x1, c.s.y1)) {
            EXPECT_EQ(cut.x1, c.s.x1);
            EXPECT_EQ(cut.y1, c.s.y1);
        }
    }
}

// The cut ends where the line meets the edges, truncated as a lone point's
// column and row are; infinite ends are far off in their direction and a
// position that is not a number draws nothing.
TEST(PixelMapCut, EndsInWholePixels) {
    struct Case {
        const char* what;
        Segment s;
        bool kept;
        pixelmap::PixelSegment pixels;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"inside, truncated", {100.9, 200.5, 300.2, 100.7}, true, {100, 200, 300, 100}},
        // One row up per column: the bottom edge is met at column 215.5.
        {"far left and below, on a diagonal",
         {-999430, 1000030.5, 570, 30.5},
         true,
         {215, 385, 570, 30}},
        {"straight up to an infinite row", {300, 300, 300, -kInf}, true, {300, 300, 300, 30}},
        {"from an infinite column", {-kInf, 200, 300, 200}, true, {70, 200, 300, 200}},
        {"an end not a number", {nan, 200, 300, 200}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pixelmap::PixelSegment out;
        ASSERT_EQ(pixelmap::CutToPixels(c.s, kScreen, out), c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(out.x0, c.pixels.x0);
        EXPECT_EQ(out.y0, c.pixels.y0);
        EXPECT_EQ(out.x1, c.pixels.x1);
        EXPECT_EQ(out.y1, c.pixels.y1);
    }
}

// A segment within the limit keeps the lone points it was given; one with an
// end beyond it, whose lone point was clamped to 9999, is cut at the limit
// on its own line instead.
TEST(PixelMapCut, OnlyAnEndBeyondTheLimitIsCut) {
    pixelmap::PixelSegment ends{1, 2, 3, 4};
    EXPECT_TRUE(pixelmap::KeepSlope({1.5, 2.5, 3.5, 4.5}, ends));
    EXPECT_EQ(ends.x0, 1);
    EXPECT_EQ(ends.y1, 4);

    // From (-600000, 21.17 dB's row) to (700, 200): the clamped end would
    // stand at (-9999, 100).
    const Segment far{-600000, 100, 700, 200};
    ends = {pixelmap::ClampColumn(far.x0), 100, 700, 200};
    ASSERT_EQ(ends.x0, -9999);
    ASSERT_TRUE(pixelmap::KeepSlope(far, ends));
    EXPECT_EQ(ends.x0, -10000);
    EXPECT_EQ(ends.y0, static_cast<int>(200 - 100.0 * 10700 / 600700));
    EXPECT_EQ(ends.x1, 700);
    EXPECT_EQ(ends.y1, 200);

    // Both ends beyond the same side: nothing.
    EXPECT_FALSE(pixelmap::KeepSlope({2e4, 0, 3e4, 0}, ends));

    // On paper the cut is then taken to the plot area.
    const Box area{70, 30, 580, 385};
    ends = {pixelmap::ClampColumn(far.x0), 100, 700, 200};
    ASSERT_TRUE(pixelmap::SegmentToDraw(far, ends, &area));
    EXPECT_EQ(ends.x0, 70);
    EXPECT_NEAR(ends.y0, 200 - 100.0 * 630 / 600700, 1);
    EXPECT_EQ(ends.x1, 580);
    EXPECT_NEAR(ends.y1, 200 - 100.0 * 120 / 600700, 1);
}
