// Point and segment geometry and the small shared routines.
#include "model/GeometryRoutines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/DrawRoutines.h"
#include "platform/ScriptedUi.h"

namespace geometryroutines_test {

// The three answers narrow in turn: a point inside is also on the segment, and a point on the
// segment is also on the line. For the segment (0,0)-(2,2), the point (5,5) is on the line but
// past the end, and the end (0,0) is on the segment but not inside it. When both ends are the same
// point, as at (3,3), only that point counts as on the line and nothing is inside.
TEST(GeometryRoutines, OnLineOnSegmentInsideSegment) {
    const struct {
        CPoint p, a, b;
        bool onLine, onSegment, inside;
    } cases[] = {
        {{1, 1}, {0, 0}, {2, 2}, true, true, true},
        {{5, 5}, {0, 0}, {2, 2}, true, false, false},
        {{0, 0}, {0, 0}, {2, 2}, true, true, false},
        {{1, 2}, {0, 0}, {2, 2}, false, false, false},
        {{3, 3}, {3, 3}, {3, 3}, true, true, false},
        {{3, 4}, {3, 3}, {3, 3}, false, false, false},
        {{5, 9}, {5, 0}, {5, 4}, true, false, false},
        {{5, 2}, {5, 0}, {5, 4}, true, true, true},
        {{7, 0}, {0, 0}, {10, 0}, true, true, true},
        {{7, 1}, {0, 0}, {10, 0}, false, false, false},
        {{2, 1}, {0, 0}, {4, 2}, true, true, true},
        {{-2, -1}, {0, 0}, {4, 2}, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOnLine(c.p, c.a, c.b), c.onLine) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsOnSegment(c.p, c.a, c.b), c.onSegment) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsInsideSegment(c.p, c.a, c.b), c.inside) << c.p.x << "," << c.p.y;
    }
}

// The segments need not touch: (0,0)-(2,2) and (5,5)-(9,9) pass with a gap between them. Running
// parallel is not enough, since (5,6)-(9,10) has the same slope but lies one unit off the line.
TEST(GeometryRoutines, SegmentsOnOneLine) {
    EXPECT_TRUE(SegmentsOnOneLine({0, 0}, {2, 2}, {5, 5}, {9, 9}));
    EXPECT_FALSE(SegmentsOnOneLine({0, 0}, {2, 2}, {5, 6}, {9, 10}));
    EXPECT_FALSE(SegmentsOnOneLine({0, 0}, {2, 0}, {0, 1}, {0, 5}));
}

TEST(GeometryRoutines, SmallHelpers) {
    EXPECT_TRUE(PointsEqual(1, 2, 1, 2));
    EXPECT_FALSE(PointsEqual(1, 2, 2, 1));
    CPoint p;
    // Comparing addresses shows that the call returns its own argument, not a copy.
    EXPECT_EQ(&SetPoint(p, 3, 4), &p);
    EXPECT_EQ(p, (CPoint{3, 4}));
    CRect r;
    // Each axis is sorted separately: x 5 and 2 become left 2 and right 5, while y 1 and 8 are
    // already in order.
    SetNormalizedRect(5, 1, 2, 8, r);
    EXPECT_EQ(r, (CRect{2, 1, 5, 8}));
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(-3), 1);
    EXPECT_EQ(PowerOfTwo(10), 1024);
    // 2^40 does not fit in 32 bits, so both the result and the expected shift have to be 64 bits
    // wide.
    EXPECT_EQ(PowerOfTwo(40), int64_t{1} << 40);
}

TEST(GeometryRoutines, NearestRectCornerTakesTheFirstOnATie) {
    const CRect r{0, 0, 10, 10};
    EXPECT_EQ(NearestRectCorner({12, 11}, r), (CPoint{10, 10}));
    EXPECT_EQ(NearestRectCorner({-5, 8}, r), (CPoint{0, 10}));
    // The centre is equally far from all four corners and gives the top left one. The next point,
    // (5,-1), ties only between the two top corners and gives the left one.
    EXPECT_EQ(NearestRectCorner({5, 5}, r), (CPoint{0, 0}));
    EXPECT_EQ(NearestRectCorner({5, -1}, r), (CPoint{0, 0}));
}

// A run of backslashes at the end shrinks to one, and a missing one is added. An empty name stays
// empty, because adding a backslash would turn "no directory" into the root.
TEST(GeometryRoutines, AddTrailingBackslash) {
    const struct {
        std::string in, out;
    } cases[] = {{"", ""},
                 {"c:\\temp", "c:\\temp\\"},
                 {"c:\\temp\\", "c:\\temp\\"},
                 {"c:\\temp\\\\\\\\", "c:\\temp\\"},
                 {"c:\\temp\\\\\\", "c:\\temp\\"},
                 {"\\", "\\"}};
    for (const auto& c : cases) EXPECT_EQ(AddTrailingBackslash(c.in), c.out) << c.in;
}

TEST(GeometryRoutines, ContrastingColourStandsOutFromTheBackground) {
    // The colour table is shared by the whole program, so it is put back at the end for the tests
    // that follow.
    const auto saved = PlotColorTable;
    PlotColorTable.fill(RGB(255, 255, 255));
    PlotColorTable[3] = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(PickContrastingColor(white, 19), RGB(0, 0, 0));  // entry 19 mod 16
    // Entry 0 is as white as the background, so it cannot be the answer. Summed over the three
    // channels, black is 3 * 255 = 765 away and white is 0.
    for (int i = 0; i < 20; ++i) {
        const COLORREF c = PickContrastingColor(white, 0);
        const int distance = std::abs(GetRValue(c) - 255) + std::abs(GetGValue(c) - 255) +
                             std::abs(GetBValue(c) - 255);
        EXPECT_GT(distance, 336);
    }
    PlotColorTable = saved;
}

TEST(GeometryRoutines, LowMemoryIsReportedOnce) {
    ScriptedUi ui;
    ReportLowMemory();
    ReportLowMemory();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Running Low on Memory.  Save your circuit and quit."}));
    EXPECT_TRUE(SchematicAbortFlag);
}

TEST(GeometryRoutines, TextFileNamesFromTheChoosers) {
    ScriptedUi ui;
    // Each answer is set before the prompt that uses it. The argument true brings up the open
    // chooser and false the save chooser, and a cancelled chooser gives an empty name.
    ui.AnswerFile("/tmp/notes.txt");
    EXPECT_EQ(PromptTextFileName(true), "/tmp/notes.txt");
    ui.CancelFile();
    EXPECT_EQ(PromptTextFileName(false), "");
    ASSERT_EQ(ui.Records().size(), 2u);
    EXPECT_EQ(ui.Records()[0].kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(ui.Records()[1].kind, ScriptedUi::Kind::SaveFile);
    EXPECT_EQ(ui.Records()[1].file.defaultExt, "txt");
    EXPECT_EQ(ui.Records()[1].file.filter, "textfile (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_TRUE(ui.Problems().empty());
}

TEST(DrawRoutines, SchematicGlobalsAfterStartUp) {
    InitSchematicGlobals();
    const SchematicGlobals& g = GetSchematicGlobals();
    EXPECT_EQ(g.dottedPen, (Pen{PenStyle::Dot, 1, RGB(0, 0, 0)}));
    EXPECT_EQ(g.widePen, (Pen{PenStyle::Solid, 2, RGB(0, 0, 0)}));
    EXPECT_EQ(g.defaultTextFont.height, 12);
    EXPECT_EQ(g.defaultTextFont.width, 9);
    EXPECT_EQ(g.defaultTextFont.weight, 400);
    EXPECT_EQ(g.defaultTextFont.charSet, 255);
    EXPECT_EQ(g.defaultTextFont.quality, 1);
    EXPECT_STREQ(g.defaultTextFont.faceName, "Arial");
    EXPECT_EQ(g.editorState[0], 32);
    ASSERT_NE(g.arrays[0], nullptr);
    EXPECT_TRUE(g.arrays[0]->IsEmpty());
    // The low memory test leaves this flag set, so the initialisation has to clear it when both
    // run in one process.
    EXPECT_FALSE(SchematicAbortFlag);
}

}  // namespace geometryroutines_test
