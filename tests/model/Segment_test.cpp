// Segments: geometry, comparisons and ordering on a line.
#include "model/Segment.h"

#include <gtest/gtest.h>

#include "model/DrawRoutines.h"
#include "model/wiring_support.h"
#include "platform/RecordingDrawContext.h"

namespace segment_test {

// Checks the geometry of segments, their order along a line, picking by distance, and what copying
// and drawing do to shared state. Seg supplies a circuit and builds a segment in it from two new
// vertices, so the segments of one test live in the same TestCircuit. The distance test also
// changes the zoom of SchematicView, which is shared beyond the test and is set back at its end.
struct Seg {
    TestCircuit c;
    CSegment* Make(int x0, int y0, int x1, int y1) {
        return c.AddSegment(c.AddVertex(x0, y0), c.AddVertex(x1, y1));
    }
};

TEST(Segment, LengthAndDirection) {
    Seg s;
    CSegment* a = s.Make(0, 0, 3, 4);
    EXPECT_EQ(a->GetLength(), 5);
    // Lengths are whole units: the diagonal of 1.41 counts as 1.
    EXPECT_EQ(s.Make(0, 0, 1, 1)->GetLength(), 1);
    EXPECT_TRUE(s.Make(0, 5, 9, 5)->IsHorizontal());
    EXPECT_TRUE(s.Make(2, 0, 2, 9)->IsVertical());
    EXPECT_FALSE(a->IsHorizontal());
}

TEST(Segment, SameAsIgnoresDirection) {
    Seg s;
    EXPECT_TRUE(s.Make(0, 0, 10, 5)->IsSameAs(*s.Make(10, 5, 0, 0)));
    EXPECT_FALSE(s.Make(0, 0, 10, 5)->IsSameAs(*s.Make(10, 5, 0, 1)));
}

TEST(Segment, OrderingOnALine) {
    Seg s;
    const struct {
        CSegment* a;
        CSegment* b;
        bool after, before;
    } cases[] = {
        // Horizontal: height first, however far apart.
        {s.Make(100, 10, 200, 10), s.Make(0, 5, 1, 5), true, false},
        {s.Make(0, 5, 10, 5), s.Make(20, 5, 30, 5), false, true},
        {s.Make(0, 5, 30, 5), s.Make(20, 5, 0, 5), true, false},   // same left, longer after
        {s.Make(0, 5, 30, 5), s.Make(30, 5, 0, 5), false, false},  // identical spans
        // Vertical: x, then the lower end, then the upper end.
        {s.Make(3, 0, 3, 9), s.Make(2, 50, 2, 60), true, false},
        {s.Make(3, 10, 3, 0), s.Make(3, 0, 3, 5), true, false},
        // Mixed: no order.
        {s.Make(0, 0, 10, 0), s.Make(0, 0, 0, 10), false, false},
    };
    // Both directions are checked because "not after" does not mean "before": equal spans and
    // mixed directions answer false to both.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a->IsAfter(*c.b), c.after);
        EXPECT_EQ(c.a->IsBefore(*c.b), c.before);
    }
    EXPECT_TRUE(s.Make(0, 5, 10, 5)->IsOnSameLine(*s.Make(50, 5, 60, 5)));
    EXPECT_FALSE(s.Make(0, 5, 10, 5)->IsOnSameLine(*s.Make(50, 6, 60, 6)));
    // Even two identical slanted segments do not count as on the same line.
    EXPECT_FALSE(s.Make(0, 0, 5, 5)->IsOnSameLine(*s.Make(0, 0, 5, 5)));
}

TEST(Segment, DrawPositionsAreUsedWhenSet) {
    Seg s;
    CSegment* seg = s.Make(0, 0, 10, 3);
    // End 1 stays at (10, 3), and by that the segment is slanted; the alternative position (10, 0)
    // takes precedence and makes it horizontal.
    seg->GetEnd(1)->altX = 10;
    seg->GetEnd(1)->altY = 0;
    EXPECT_TRUE(seg->IsHorizontal());
}

TEST(Segment, DistanceToPoint) {
    Seg s;
    CSegment* h = s.Make(0, 10, 100, 10);
    EXPECT_EQ(h->DistanceToPoint(50, 12), 2.0);
    // 10000 is the answer for a point out of reach, here 20 beyond the right end, so it must not
    // be read as a real distance.
    EXPECT_EQ(h->DistanceToPoint(120, 30), 10000.0);
    EXPECT_EQ(h->DistanceToPoint(-3, 10), 0.0);  // within the pick tolerance
    CSegment* v = s.Make(5, 0, 5, 100);
    EXPECT_EQ(v->DistanceToPoint(7, 50), 2.0);
    CSegment* d = s.Make(0, 0, 100, 100);
    EXPECT_EQ(d->DistanceToPoint(50, 50), 0.0);
    EXPECT_GT(d->DistanceToPoint(50, 60), 0.0);

    // The document's pick size over the zoom sets the tolerance.
    s.c.doc.pickSize = 40;
    SchematicView().zoom = 2.0;
    // The point lies 15 units beyond the left end; a pick size of 40 at zoom 2 makes that near
    // enough.
    EXPECT_LT(h->DistanceToPoint(-15, 10), 10000.0);
    SchematicView().zoom = 1.0;
}

TEST(Segment, ProjectPointStaysOnTheSegment) {
    Seg s;
    CSegment* h = s.Make(0, 0, 100, 0);
    // As far from end 1 as the point is: 80.6 units.
    EXPECT_EQ(h->ProjectPoint(30, 40), (CPoint{19, 0}));
    EXPECT_EQ(h->ProjectPoint(-500, 0), (CPoint{0, 0}));  // clamped to the extent
    EXPECT_EQ(h->ProjectPoint(150, 0), (CPoint{50, 0}));
    CSegment* d = s.Make(0, 0, 30, 40);
    EXPECT_EQ(d->ProjectPoint(0, 0), (CPoint{0, 0}));
    EXPECT_TRUE(d->ContainsPoint(15, 20));
    EXPECT_FALSE(d->ContainsPoint(15, 21));
}

TEST(Segment, CopyHoldsBothEnds) {
    Seg s;
    CSegment* seg = s.Make(0, 0, 1, 0);
    seg->flags[0] = 1;
    // The count is compared with its earlier value, since the circuit may hold the vertex too. The
    // copy adds one reference to the end and has to give it back when the inner block closes.
    const int before = seg->GetEnd(0)->GetRefCount();
    {
        CSegment copy(*seg);
        EXPECT_EQ(copy.GetEnd(0), seg->GetEnd(0));
        EXPECT_EQ(copy.flags[0], 1);
        EXPECT_EQ(seg->GetEnd(0)->GetRefCount(), before + 1);
    }
    EXPECT_EQ(seg->GetEnd(0)->GetRefCount(), before);
}

TEST(Segment, DrawWithEndsSetsTheRasterOperation) {
    Seg s;
    CSegment* seg = s.Make(0, 0, 1, 0);
    struct Counting : RecordingDrawContext {};
    RecordingDrawContext dc;
    // The selection marks' drawing inverts; a paint while the selection
    // moves draws wiring that stays put plainly.
    seg->DrawWithEnds(&dc, &s.c.doc, 3, 3);
    // Stops here if nothing was recorded, because back() on an empty list is undefined.
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().back().op, DrawOp::SetROP2);
    EXPECT_EQ(dc.Records().back().state.rop, RasterOp::NotXorPen);
    seg->DrawWithEnds(&dc, &s.c.doc, 4, 0);
    EXPECT_EQ(dc.Records().back().state.rop, RasterOp::CopyPen);
}

}  // namespace segment_test
