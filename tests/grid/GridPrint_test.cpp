// Printing a grid over pages: bands, the unit divisor, the page drawing and
// a preview's own scaling.
#include "grid/GridPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GridWindowTest_support.h"

namespace {

// A letter page's printable part at 600 pixels per inch: 210 by 271 mm.
RecordingDrawContext Printer600() {
    RecordingDrawContext dc({4960, 6400}, {600, 600});
    dc.SetPrinting(true);
    return dc;
}

struct PrintFixture : ::testing::Test {
    CGridCtrl grid;
    void SetUp() override {
        FillCoordinates(grid, 9, 60);
        for (int c = 0; c < 9; ++c) grid.SetColWidth(c, 200);
    }
};

TEST_F(PrintFixture, ThreeByTwoPagesWithTheirBands) {
    RecordingDrawContext dc = Printer600();
    // 160 mm across is 606 screen pixels: three columns of 200 a band;
    // 221 mm down is 835: 41 rows of 20.
    ASSERT_EQ(grid.PrintInit(dc, 0, 0, 8, 59), 6);
    EXPECT_EQ(grid.Printer().ColumnBands(), 3);
    EXPECT_EQ(grid.Printer().RowBands(), 2);
    const std::vector<CGridPrint::Page> expected{
        {1, 0, 2, 0, 40},  {2, 3, 5, 0, 40},  {3, 6, 8, 0, 40},
        {4, 0, 2, 41, 59}, {5, 3, 5, 41, 59}, {6, 6, 8, 41, 59},
    };
    EXPECT_EQ(grid.Printer().Pages(), expected);
    EXPECT_EQ(grid.Printer().UnitDivisor(), 11);
    EXPECT_FALSE(grid.Printer().AlreadyScaled());
}

TEST_F(PrintFixture, APageDrawsItsCellsScaledAndFramed) {
    RecordingDrawContext dc = Printer600();
    grid.PrintInit(dc, 0, 0, 8, 59);
    dc.Clear();
    ASSERT_EQ(grid.PrintPage(dc, 5), 0);
    const std::vector<std::string> texts = TextsOf(dc);
    ASSERT_EQ(texts.size(), 3u * 19u);
    EXPECT_EQ(texts.front(), "3,41");
    EXPECT_EQ(texts.back(), "5,59");
    // One logical unit is 11 printer pixels.
    EXPECT_EQ(dc.GetViewportExt(), (CSize{11, 11}));
    // Each cell is clipped to its rectangle; the font is the screen's in
    // page units (a screen pixel is about 0.57 of a unit of 11 pixels).
    const int height = static_cast<int>(std::lround(-13 * grid.Printer().VScale()));
    EXPECT_EQ(height, -7);
    int clips = 0;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::IntersectClipRect) ++clips;
        if (r.op == DrawOp::TextOut) {
            EXPECT_EQ(r.state.font.height, height);
        }
    }
    EXPECT_GE(clips, 57);
    EXPECT_FALSE(LinesOf(dc, RGB(0, 0, 0)).empty());
}

TEST_F(PrintFixture, HeadingsArePrintedOnEveryPage) {
    for (int c = 0; c < 9; ++c) grid.QuickSetText(c, -1, "C" + std::to_string(c));
    grid.PrintSetOption(CGridPrint::kTopHeading, 1);
    grid.PrintSetOption(CGridPrint::kSideHeading, 1);
    RecordingDrawContext dc = Printer600();
    const int pages = grid.PrintInit(dc, 0, 0, 8, 59);
    // The side heading takes room from the first band.
    EXPECT_EQ(grid.Printer().Pages().front().lastCol, 1);
    dc.Clear();
    grid.PrintPage(dc, pages);
    const std::vector<std::string> texts = TextsOf(dc);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "C" + std::to_string(grid.Printer().Pages().back().firstCol));
}

TEST(GridPrint, AWideColumnGetsABandOfItsOwn) {
    CGridCtrl grid;
    FillCoordinates(grid, 4, 2);
    const int widths[] = {100, 700, 100, 100};
    for (int c = 0; c < 4; ++c) grid.SetColWidth(c, widths[c]);
    RecordingDrawContext dc = Printer600();
    EXPECT_EQ(grid.PrintInit(dc, 0, 0, 3, 1), 3);
    const auto& pages = grid.Printer().Pages();
    EXPECT_EQ(pages[0].lastCol, 0);
    EXPECT_EQ(pages[1].firstCol, 1);
    EXPECT_EQ(pages[1].lastCol, 1);
    EXPECT_EQ(pages[2].firstCol, 2);
    EXPECT_EQ(pages[2].lastCol, 3);
}

// Lines that are all hidden, or none at all, still print the heading that
// is printed beside them, on one page; without a printed heading there is
// nothing to print.
TEST(GridPrint, HiddenLinesLeaveTheirHeadingsAPage) {
    struct Case {
        const char* name;
        int cols, rows;
        bool zeroWidths, zeroHeights, side, top;
        int pages;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no columns, side heading", 0, 3, false, false, true, false, 1, {"R0", "R1", "R2"}},
        {"hidden columns, side heading", 2, 3, true, false, true, false, 1, {"R0", "R1", "R2"}},
        {"no columns, no heading", 0, 3, false, false, false, false, 0, {}},
        {"hidden columns, no heading", 2, 3, true, false, false, false, 0, {}},
        {"no rows, top heading", 2, 0, false, false, false, true, 1, {"C0", "C1"}},
        {"hidden rows, top heading", 2, 3, false, true, false, true, 1, {"C0", "C1"}},
        {"nothing at all", 0, 0, false, false, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl grid;
        FillCoordinates(grid, c.cols, c.rows);
        for (int col = 0; col < c.cols; ++col) {
            grid.QuickSetText(col, -1, "C" + std::to_string(col));
            if (c.zeroWidths) grid.SetColWidth(col, 0);
        }
        for (int row = 0; row < c.rows; ++row) {
            grid.QuickSetText(-1, row, "R" + std::to_string(row));
            if (c.zeroHeights) grid.SetRowHeight(row, 0);
        }
        grid.PrintSetOption(CGridPrint::kSideHeading, c.side ? 1 : 0);
        grid.PrintSetOption(CGridPrint::kTopHeading, c.top ? 1 : 0);
        RecordingDrawContext dc = Printer600();
        ASSERT_EQ(grid.PrintInit(dc, 0, 0, std::max(c.cols - 1, 0), std::max(c.rows - 1, 0)),
                  c.pages);
        if (c.pages == 0) continue;
        dc.Clear();
        ASSERT_EQ(grid.PrintPage(dc, 1), 0);
        EXPECT_EQ(TextsOf(dc), c.texts);
        // The frame is drawn round what was printed.
        EXPECT_FALSE(LinesOf(dc, RGB(0, 0, 0)).empty());
    }
}

TEST(GridPrint, SmallPagesAndImpossibleMargins) {
    struct Case {
        CSize device;
        int margin, pages, divisor;
    };
    const Case cases[] = {
        {{400, 600}, 5, 1, 1},      // under 450 pixels: a divisor of 1, not 0
        {{400, 600}, 60, 0, 7},     // 106 mm less 120 mm of margins: nothing
        {{4960, 6400}, 105, 0, 7},  // exactly no room left
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        FillCoordinates(grid, 2, 2);
        for (int option = CGridPrint::kLeftMargin; option <= CGridPrint::kBottomMargin; ++option) {
            grid.PrintSetOption(option, c.margin);
        }
        RecordingDrawContext dc(c.device, c.device.cx == 400 ? CSize{96, 96} : CSize{600, 600});
        EXPECT_EQ(grid.PrintInit(dc, 0, 0, 1, 1), c.pages) << c.margin;
        EXPECT_EQ(grid.Printer().UnitDivisor(), c.divisor) << c.margin;
    }
}

TEST_F(PrintFixture, APageBeyondTheCountDrawsNothing) {
    RecordingDrawContext dc = Printer600();
    grid.PrintInit(dc, 0, 0, 8, 59);
    dc.Clear();
    EXPECT_EQ(grid.PrintPage(dc, 7), 1);
    EXPECT_EQ(grid.PrintPage(dc, 0), 1);
    EXPECT_TRUE(dc.Drawn().empty());
}

TEST_F(PrintFixture, APreviewKeepsItsScalingAndIsNotClipped) {
    RecordingDrawContext dc = Printer600();
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({600, 600});
    dc.SetViewportExt({100, 100});
    grid.PrintInit(dc, 0, 0, 8, 59);
    EXPECT_TRUE(grid.Printer().AlreadyScaled());
    EXPECT_EQ(dc.GetWindowExt(), (CSize{600, 600}));
    dc.Clear();
    grid.PrintPage(dc, 1);
    EXPECT_EQ(dc.GetWindowExt(), (CSize{600, 600}));
    EXPECT_EQ(dc.GetViewportExt(), (CSize{100, 100}));
    // Only the text inside each cell is clipped, by its cell type.
    int clips = 0;
    for (const DrawRecord& r : dc.Records()) clips += r.op == DrawOp::IntersectClipRect;
    EXPECT_EQ(clips, 3 * 41);
    EXPECT_EQ(TextsOf(dc).size(), 3u * 41u);
}

TEST(GridPrint, OptionsAndTheDeviceSizeInMillimetres) {
    RecordingDrawContext dc = Printer600();
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzSize), 210);
    EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::VertSize), 271);
    CGridCtrl grid;
    EXPECT_EQ(grid.PrintSetOption(10, 5), 0);
    EXPECT_EQ(grid.PrintSetOption(99, 5), 0);
}

}  // namespace
