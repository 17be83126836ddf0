// Headings, scroll bars, the corner button and the sheet tabs as a user
// drives them: sizing lines and headings by their borders, moving columns,
// the scroll-bar ranges and thumb, and the tabs' scrolling.
#include <gtest/gtest.h>

#include "GridWindowTest_support.h"
#include "platform/ScriptedUi.h"

namespace {

// Records the sizing and moving hooks.
class SizingGrid : public HookGrid {
public:
    // Makes the hook answer 0, a refusal, so that the corner test can leave just the top heading
    // free to be sized.
    bool refuseSideHeading = false;
    int AllowSideHeadingResize() override { return refuseSideHeading ? 0 : 1; }
    void ColumnResized(int col, int& width) override {
        log.push_back("ColumnResized " + Pair(col, width));
    }
    void RowResized(int row, int& height) override {
        log.push_back("RowResized " + Pair(row, height));
    }
    int SideHeadingResized(int& width) override {
        log.push_back("SideHeadingResized " + std::to_string(width));
        return 1;
    }
    void ColumnMoved(int from, int to) override { log.push_back("ColumnMoved " + Pair(from, to)); }
    int VScrollHintText(int row, std::string& text) override {
        text = "Row " + std::to_string(row);
        return 1;
    }
};

// A 400 by 300 window with 16-pixel bars, a side heading 40 wide and a top heading 20 high leaves
// cells 400 - 40 - 16 = 344 wide and 300 - 20 - 16 = 264 high. Columns are 75 wide and rows 20
// high, which fixes the border positions used below. The environment and timers are declared first
// so that they are in place when the grid is built.
struct HeadingFixture : ::testing::Test {
    ScopedGridEnvironment env{BarsOf16()};
    ScopedManualTimers timers;
    SizingGrid grid;
    GridWindows windows;

    void SetUp() override {
        windows.Attach(grid);
        grid.CreateGrid();
        FillCoordinates(grid, 6, 50);
        for (int c = 0; c < 6; ++c) grid.QuickSetText(c, -1, "H" + std::to_string(c));
        grid.LayoutWindows(400, 300);
    }
    CGridSettings& S() { return grid.Sheet(); }
    CGridHeading& Top() { return grid.TopHeading(); }
    CGridHeading& Side() { return grid.SideHeading(); }
};

TEST_F(HeadingFixture, TopHeadingPaintsHeadingCellsAndFillsTheRest) {
    // Two columns of 75 end at x 150; the heading past that point has no column and must still be
    // filled.
    grid.SetNumberCols(2);
    RecordingDrawContext dc;
    Top().OnPaint(dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"H0", "H1"}));
    bool filled = false;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::FillSolidRect && r.rect.left == 150) filled = true;
    }
    EXPECT_TRUE(filled);
}

TEST_F(HeadingFixture, AJoinedHeadingCellIsPaintedOnceOverItsBlock) {
    // Row -2 is the outer heading row and lies on top, at y 0 to 10.
    S().headingRowHeights = {10, 10};
    grid.SetTopHeadingHeight(20);
    CGridCell origin;
    origin.SetText("Both");
    // Marks an origin that reaches one column further and no row further. The covered cell below
    // holds -1, the step back to column 1.
    origin.SetJoinInfo(1, 1, 0);  // two columns wide
    grid.SetCell(1, -2, origin);
    CGridCell part;
    part.SetJoinInfo(0, -1, 0);
    grid.SetCell(2, -2, part);
    RecordingDrawContext dc;
    Top().OnPaint(dc);
    const std::vector<std::string> texts = TextsOf(dc);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Both"), 1);
    // Asked from the covered cell, the call moves col back to the origin and gives the whole
    // block, from 75 over two columns of 75 to 225.
    int col = 2, row = -2;
    CRect rect;
    ASSERT_EQ(Top().GetJoinedRect(col, row, rect), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(rect, (CRect{75, 0, 225, 10}));
}

TEST_F(HeadingFixture, HeadingCellsHaveTheirThreeDFrame) {
    RecordingDrawContext dc;
    Side().OnPaint(dc);
    // The heading default cell is raised: a light line on its top and a
    // shadow line on its bottom.
    const auto light = LinesOf(dc, grid.HighlightPen().color);
    const auto shadow = LinesOf(dc, grid.ShadowPen().color);
    ASSERT_FALSE(light.empty());
    ASSERT_FALSE(shadow.empty());
    // The first light line starts at the lower left corner of row 0, whose last pixel line is 19.
    EXPECT_EQ(light[0].first, (CPoint{0, 19}));
}

TEST_F(HeadingFixture, TheSideHeadingScrollsWithTheCells) {
    for (int r = 0; r < 50; ++r) grid.QuickSetText(-1, r, "R" + std::to_string(r));
    grid.SetCurrentCell(0, 40);
    grid.SetTopRow(0);
    RecordingDrawContext full;
    Side().OnPaint(full);
    windows.side.dc.Clear();
    grid.SetTopRow(1);
    ASSERT_EQ(windows.side.scrolls.size(), 1u);
    EXPECT_EQ(windows.side.scrolls[0].dy, -20);
    // Only the rows uncovered at the bottom: the last one shown, cut by the
    // edge, and the one before it whose lower part was hidden.
    const std::vector<std::string> texts = TextsOf(windows.side.dc);
    ASSERT_FALSE(texts.empty());
    // With row 1 on top, the uncovered strip from y 244 to 264 touches row 13 at 240 to 260 and
    // row 14 at 260 to 264.
    EXPECT_LE(texts.size(), 2u);
    EXPECT_EQ(texts.back(), "R" + std::to_string(grid.GetBottomRow()));
}

TEST_F(HeadingFixture, AnInstalledHeadingTakesOverTheWindow) {
    grid.SetTopHeadingWindow(std::make_unique<CGridTopHeading>());
    EXPECT_EQ(Top().GetWindow(), &windows.top);
    EXPECT_EQ(Top().Grid(), &grid);
    // Passing null must still leave a heading bound to the same window.
    grid.SetTopHeadingWindow(nullptr);
    EXPECT_EQ(Top().GetWindow(), &windows.top);
}

TEST_F(HeadingFixture, HitTestsFindHeadingCells) {
    struct Case {
        bool top;
        CPoint p;
        int result, col, row;
    };
    // x 80 lies in column 1, which starts at 75, and y 45 in row 2, which starts at 40. The misses
    // lie past the heading's own size: y 25 under a height of 20, x 45 beside a width of 40.
    const Case cases[] = {
        {true, {80, 5}, 0, 1, -1},   {true, {5, 5}, 0, 0, -1},  {true, {80, 25}, 1, 0, 0},
        {false, {10, 45}, 0, -1, 2}, {false, {45, 5}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int col = 0, row = 0;
        CRect rect;
        CGridHeading& h = c.top ? Top() : Side();
        EXPECT_EQ(h.HitTest(c.p, col, row, rect), c.result);
        if (c.result == 0) {
            EXPECT_EQ(col, c.col);
            EXPECT_EQ(row, c.row);
        }
    }
}

TEST_F(HeadingFixture, DraggingAColumnBorderSizesTheColumn) {
    // The border of column 0 is at 75 and the pointer takes it one pixel further right. That
    // distance is kept through the drag, so 120 gives a width of 119 and 50 gives 49.
    Top().OnMouseMove({76, 10}, 0);
    EXPECT_EQ(Top().Hot(), CGridHeading::Sizing::Line);
    EXPECT_EQ(windows.top.cursor, GridCursor::SizeWE);
    Top().OnLButtonDown({76, 10}, GridMouse::LeftButton);
    Top().OnMouseMove({120, 10}, GridMouse::LeftButton);
    EXPECT_EQ(grid.GetColWidth(0), 119);
    // The moving line is drawn in the cell area by inverting it.
    EXPECT_GT(windows.area.draws, 0);
    // A pointer left of the column's start would give a negative width, which is cut to 0. The
    // drag stays alive and can widen the column again.
    Top().OnMouseMove({-30, 10}, GridMouse::LeftButton);
    EXPECT_EQ(grid.GetColWidth(0), 0);
    Top().OnMouseMove({50, 10}, GridMouse::LeftButton);
    Top().OnLButtonUp({50, 10}, 0);
    EXPECT_EQ(grid.GetColWidth(0), 49);
    EXPECT_EQ(grid.log.back(), "ColumnResized 0,49");
    EXPECT_FALSE(windows.top.captured);
}

TEST_F(HeadingFixture, ARowDraggedPastItsTopIsZeroAndGrabbedAgain) {
    Side().OnMouseMove({20, 41}, 0);  // the bottom border of row 1
    ASSERT_EQ(Side().Hot(), CGridHeading::Sizing::Line);
    EXPECT_EQ(Side().SizingLine(), 1);
    Side().OnLButtonDown({20, 41}, GridMouse::LeftButton);
    // Grabbed one pixel below the border at 40, row 1 would get 5 - 1 - 20 = -16 and is cut to 0.
    Side().OnMouseMove({20, 5}, GridMouse::LeftButton);
    Side().OnLButtonUp({20, 5}, 0);
    EXPECT_EQ(grid.GetRowHeight(1), 0);
    EXPECT_EQ(grid.log.back(), "RowResized 1,0");
    // Row 1 is gone; its border lies on row 0's, where the collapsed row
    // is taken.
    Side().OnMouseMove({20, 20}, 0);
    ASSERT_EQ(Side().Hot(), CGridHeading::Sizing::Line);
    EXPECT_EQ(Side().SizingLine(), 1);
    Side().OnLButtonDown({20, 20}, GridMouse::LeftButton);
    Side().OnMouseMove({20, 35}, GridMouse::LeftButton);
    Side().OnLButtonUp({20, 35}, 0);
    // This grab lies right on the border at 20, so the height is 35 - 20 = 15.
    EXPECT_EQ(grid.GetRowHeight(1), 15);
}

TEST_F(HeadingFixture, SizingOffLeavesTheCursorAndSizesNothing) {
    S().sizingMode = 0;
    Top().OnMouseMove({76, 10}, 0);
    EXPECT_EQ(Top().Hot(), CGridHeading::Sizing::None);
    Top().OnLButtonDown({76, 10}, GridMouse::LeftButton);
    Top().OnMouseMove({120, 10}, GridMouse::LeftButton);
    EXPECT_EQ(grid.GetColWidth(0), 75);
}

TEST_F(HeadingFixture, DraggingTheSideHeadingsEdgeSizesIt) {
    // The heading is 40 wide, so x 39 is its last pixel, and moving 20 to the right makes it 60.
    Side().OnMouseMove({39, 100}, 0);
    ASSERT_EQ(Side().Hot(), CGridHeading::Sizing::Heading);
    Side().OnLButtonDown({39, 100}, GridMouse::LeftButton);
    Side().OnMouseMove({59, 100}, GridMouse::LeftButton);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
    EXPECT_EQ(S().headingColWidths[0], 45);
    // The windows are laid out again during the drag, before the button is released.
    EXPECT_EQ(windows.area.rect.left, 60);
    Side().OnLButtonUp({59, 100}, 0);
    EXPECT_EQ(grid.log.back(), "SideHeadingResized 60");
}

TEST_F(HeadingFixture, RecalcGivesTheInnerLineWhatTheOthersLeave) {
    S().headingColWidths = {10, 15};
    grid.SetSideHeadingWidth(60);
    // Setting the heading's width can change this list, so the known widths go in again before the
    // call under test.
    S().headingColWidths = {10, 15};
    Side().RecalcHeadingSizes();
    // The inner column, index 0, gets 60 - 15 = 45. With 80 in the outer one it would be 60 - 80 =
    // -20 and becomes 0.
    EXPECT_EQ(S().headingColWidths, (std::vector<int>{45, 15}));
    S().headingColWidths = {10, 80};
    Side().RecalcHeadingSizes();
    EXPECT_EQ(S().headingColWidths[0], 0);
}

TEST_F(HeadingFixture, DoubleClickOnABorderFitsTheColumn) {
    grid.QuickSetText(2, 3, "a much longer text than fits");
    // Column 2 ends at 225. The move finds that border; the double click then widens the column
    // for the long text in row 3 and reports it through the same hook as a drag.
    Top().OnMouseMove({226, 10}, 0);
    ASSERT_EQ(Top().SizingLine(), 2);
    Top().OnLButtonDblClk({226, 10}, GridMouse::LeftButton);
    EXPECT_GT(grid.GetColWidth(2), 75);
    EXPECT_EQ(grid.log.back(), "ColumnResized 2," + std::to_string(grid.GetColWidth(2)));
}

TEST_F(HeadingFixture, AColumnDroppedElsewhereMoves) {
    S().columnMoving = 1;
    Top().OnLButtonDown({30, 10}, GridMouse::LeftButton);
    EXPECT_EQ(Top().DraggedColumn(), 0);
    Top().OnMouseMove({200, 10}, GridMouse::LeftButton);  // past the middle of column 2
    // Column 2 spans 150 to 225 with its middle near 187, so 200 means the place before column 3.
    EXPECT_EQ(Top().InsertionColumn(), 3);
    Top().OnLButtonUp({200, 10}, 0);
    // Taking column 0 out shifts the later ones down by one, so insertion place 3 becomes column
    // 2. The texts show that the cells move along with the heading.
    EXPECT_EQ(grid.log.back(), "ColumnMoved 0,2");
    EXPECT_EQ(grid.QuickGetText(2, 0), "0,0");
    EXPECT_EQ(grid.QuickGetText(0, 0), "1,0");
    EXPECT_EQ(Top().DraggedColumn(), -1);
}

TEST_F(HeadingFixture, AColumnDraggedPastTheEdgeScrollsOnTheTimer) {
    S().columnMoving = 1;
    grid.SetNumberCols(20);
    grid.LayoutWindows(400, 300);
    Top().OnLButtonDown({30, 10}, GridMouse::LeftButton);
    // x 500 is beyond the 344 pixels of the heading. The pointer then rests and the timer alone
    // moves the view, three columns in three periods, until the release stops it.
    Top().OnMouseMove({500, 10}, GridMouse::LeftButton);
    timers.Advance(CGridHeading::kDragScrollPeriod * 3);
    EXPECT_EQ(grid.GetLeftColumn(), 3);
    Top().OnLButtonUp({500, 10}, 0);
    timers.Advance(1000);
    EXPECT_EQ(grid.GetLeftColumn(), 3);
}

TEST_F(HeadingFixture, RightClickOnAColumnHeadingOpensItsMenu) {
    ScriptedUi ui;
    // The answer must be set before the click, which opens the menu at once. x 160 lies in column
    // 2, logged as cell 2,-1.
    ui.AnswerMenu(1002);
    grid.EnableMenu(1);
    grid.AddMenuItem(1002, "Two");
    Top().OnRButtonDown({160, 10}, GridMouse::RightButton);
    EXPECT_EQ(grid.log.back(), "MenuCommand 2,-1 2 1002");
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST_F(HeadingFixture, ScrollBarRangesFollowTheLimits) {
    grid.VScrollBar().Redraw();
    grid.HScrollBar().Redraw();
    // 50 rows of 20 in a cell area of 264 high: 13 rows a page.
    EXPECT_EQ(S().cellAreaHeight, 264);
    // The values are lowest position, highest, page and current position. A bar with a page stops
    // at highest - page + 1, so page - 1 is added to let the thumb reach the last top row: 50 - 13
    // = 37 gives 37 + 13 - 1 = 49.
    EXPECT_EQ(windows.vscroll.scrollInfo, (std::vector<int>{0, S().maxTopRow + 13 - 1, 13, 0}));
    // Six columns of 75 in 344 wide: 4 a page.
    EXPECT_EQ(windows.hscroll.scrollInfo, (std::vector<int>{0, S().maxLeftCol + 4 - 0 - 1, 4, 0}));
    grid.SetTopRow(7);
    EXPECT_EQ(windows.vscroll.scrollInfo[3], 7);
}

TEST_F(HeadingFixture, ALongSheetIsScaledOntoAThousandPositions) {
    // 5013 rows less a page of 13 leave 5000 as the last top row. That is scaled to positions 0 to
    // 1000, so one position stands for five rows: 500 becomes row 2500, and row 2500 is shown at
    // 500 again.
    grid.SetNumberRows(5000 + 13);
    grid.SetFrozenRows(0);
    ASSERT_EQ(S().maxTopRow, 5000);
    S().vThumbHint = 1;
    grid.VScrollBar().Redraw();
    EXPECT_EQ(windows.vscroll.scrollInfo, (std::vector<int>{0, 1000, 1, 0}));
    grid.VScrollBar().OnScroll(GridScroll::ThumbTrack, 500, {390, 100});
    EXPECT_EQ(grid.VScrollBar().TrackLine(), 2500);
    EXPECT_EQ(grid.Hint().Text(), "Row 2500");
    EXPECT_TRUE(windows.hint.shown);
    EXPECT_EQ(grid.Hint().Rect().right, S().vScrollRect.left);
    EXPECT_EQ(grid.GetTopRow(), 0);  // no thumb tracking: the view waits
    grid.VScrollBar().OnScroll(GridScroll::ThumbPosition, 500, {390, 100});
    EXPECT_EQ(grid.GetTopRow(), 2500);
    EXPECT_FALSE(windows.hint.shown);
    EXPECT_EQ(windows.vscroll.scrollInfo[3], 500);
    // From here the view follows while the thumb is still held, and position 1000 reaches the last
    // top row.
    S().vThumbTracking = 1;
    grid.VScrollBar().OnScroll(GridScroll::ThumbTrack, 1000, {390, 100});
    EXPECT_EQ(grid.GetTopRow(), 5000);
}

TEST_F(HeadingFixture, ThreePositionBarAndLineRequests) {
    // This mode gives the bar the positions 0 to 2 and no page, with the thumb in the middle at 1.
    // Such a range cannot tell where the view is, yet line and end requests still move it.
    S().vThumbTracking = 2;
    grid.VScrollBar().Redraw();
    EXPECT_EQ(windows.vscroll.scrollInfo, (std::vector<int>{0, 2, 0, 1}));
    grid.VScrollBar().OnScroll(GridScroll::LineDown, 0, {});
    grid.VScrollBar().OnScroll(GridScroll::LineDown, 0, {});
    EXPECT_EQ(grid.GetTopRow(), 2);
    EXPECT_EQ(S().lastInputKind, GridInput::ScrollBar);
    grid.VScrollBar().OnScroll(GridScroll::Bottom, 0, {});
    EXPECT_EQ(grid.GetTopRow(), S().maxTopRow);
}

TEST_F(HeadingFixture, ZeroDefaultSizesGiveBarPagesWithoutDividingByZero) {
    S().defaultColWidth = 0;
    S().defaultRowHeight = 0;
    grid.VScrollBar().Redraw();
    grid.HScrollBar().Redraw();
    // The page is the full cell area width, as if a column were one pixel wide, and not a division
    // by the default width of 0.
    EXPECT_EQ(windows.hscroll.scrollInfo[2], S().cellAreaWidth);
}

// ---------------------------------------------------------------------------
// Corner button

TEST_F(HeadingFixture, CornerSizesTheHeadings) {
    // x 38 is near the right edge at 40 and y 18 near the bottom edge at 20. The new size is the
    // pointer's own place without the grab distance: x 70 gives 70, not 72, and -20 is cut to 0.
    // The last grab is near both edges, but the side heading is refused, so just the height
    // changes.
    struct Case {
        bool refuseSide;
        CPoint grab, to;
        int side, top;
    };
    const Case cases[] = {
        {false, {38, 5}, {70, 5}, 70, 20},
        {false, {38, 5}, {-20, 5}, 0, 20},
        {false, {10, 18}, {10, 31}, 40, 31},
        {true, {38, 18}, {38, 26}, 40, 26},
    };
    for (const Case& c : cases) {
        // The cases share one grid, so both sizes are put back first.
        grid.SetSideHeadingWidth(40);
        grid.SetTopHeadingHeight(20);
        grid.refuseSideHeading = c.refuseSide;
        grid.Corner().OnMouseMove(c.grab, 0);
        grid.Corner().OnLButtonDown(c.grab, GridMouse::LeftButton);
        EXPECT_TRUE(grid.Corner().IsSizing());
        grid.Corner().OnMouseMove(c.to, GridMouse::LeftButton);
        grid.Corner().OnLButtonUp(c.to, 0);
        EXPECT_EQ(grid.GetSideHeadingWidth(), c.side);
        EXPECT_EQ(grid.GetTopHeadingHeight(), c.top);
    }
}

TEST_F(HeadingFixture, CornerWithoutSizingAndItsRightClick) {
    S().sizingMode = 0;
    grid.Corner().OnMouseMove({38, 18}, 0);
    EXPECT_EQ(windows.corner.cursor, GridCursor::Arrow);
    grid.Corner().OnLButtonDown({38, 18}, GridMouse::LeftButton);
    EXPECT_FALSE(grid.Corner().IsSizing());
    ScriptedUi ui;
    grid.Corner().OnRButtonDown({5, 5}, GridMouse::RightButton);
    EXPECT_TRUE(ui.Records().empty());  // the menu is off
    RecordingDrawContext dc;
    grid.QuickSetText(-1, -1, "#");
    grid.Corner().OnPaint(dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"#"}));
}

// ---------------------------------------------------------------------------
// Sheet tabs

TEST_F(HeadingFixture, SixtyFourTabsScrollInFiveSteps) {
    S().tabWidth = 150;
    grid.LayoutWindows(400, 300);
    CGridSheetTabs& tabs = grid.SheetTabs();
    for (int i = 0; i < 64; ++i) EXPECT_EQ(tabs.AddTab("Sheet" + std::to_string(i), i), 0);
    EXPECT_EQ(tabs.AddTab("one too many", 64), 1);
    ASSERT_GT(tabs.MaxOffset(), 0);
    int steps = 0;
    // The step count ends the loop even if the offset stopped short of the end; the check after it
    // would then fail.
    while (tabs.Offset() < tabs.MaxOffset() && steps < 100000) {
        const int before = tabs.Offset();
        tabs.ScrollTabs(1);
        // The last step may be shorter than a full one because the offset stops at the maximum.
        EXPECT_LE(tabs.Offset() - before, CGridSheetTabs::kArrowStep);
        ++steps;
    }
    EXPECT_EQ(tabs.Offset(), tabs.MaxOffset());
    tabs.ScrollTabs(1);
    EXPECT_EQ(tabs.Offset(), tabs.MaxOffset());
    tabs.ScrollTabs(-1);
    EXPECT_EQ(tabs.Offset(), tabs.MaxOffset() - 5);
}

// Logs the id given to AddTab, which need not be the tab's place in the bar.
class TabGrid : public HookGrid {
public:
    void SheetTabSelected(int id) override {
        log.push_back("SheetTabSelected " + std::to_string(id));
    }
};

TEST(GridSheetTabs, AClickSelectsATabAndTheEdgeSizesTheBar) {
    ScopedGridEnvironment env{BarsOf16()};
    TabGrid grid;
    GridWindows windows;
    windows.Attach(grid);
    grid.CreateGrid();
    FillCoordinates(grid, 10, 3);  // wider than the window: the bar shares the line
    grid.Sheet().tabWidth = 200;
    grid.LayoutWindows(400, 300);
    CGridSheetTabs& tabs = grid.SheetTabs();
    tabs.AddTab("One", 11);
    tabs.AddTab("Two", 12);
    // Three pixels into the second tab, past the arrows and the first tab. Its place is 1, its id
    // 12.
    const int x = tabs.ArrowWidth() + tabs.GetTab(0).width + 3;
    tabs.OnLButtonDown({x, 5}, GridMouse::LeftButton);
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
    EXPECT_EQ(grid.log.back(), "SheetTabSelected 12");

    RecordingDrawContext dc;
    tabs.OnPaint(dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"One", "Two"}));
    // Tabs are slanted four-point shapes; the current one comes last, white.
    std::vector<DrawRecord> shapes;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::Polygon && r.points.size() == 4) shapes.push_back(r);
    }
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].state.brush.color, RGB(255, 255, 255));
    EXPECT_EQ(shapes[1].points[0].x, tabs.ArrowWidth() + tabs.GetTab(0).width);
    EXPECT_EQ(shapes[0].points[0].x, tabs.ArrowWidth());
    EXPECT_EQ(shapes[0].points[1].x - shapes[0].points[0].x, 6);

    const int edge = windows.tabs.rect.Width() - 3;
    tabs.OnMouseMove({edge, 5}, 0);
    EXPECT_EQ(windows.tabs.cursor, GridCursor::SizeWE);
    tabs.OnLButtonDown({edge, 5}, GridMouse::LeftButton);
    // Dragging to 10 would make the bar narrower than its least width, so it stops there, and the
    // scroll bar starts where the tabs end.
    tabs.OnMouseMove({10, 5}, GridMouse::LeftButton);
    EXPECT_EQ(windows.tabs.rect.Width(), CGridSheetTabs::kMinWidth);
    EXPECT_EQ(windows.hscroll.rect.left, CGridSheetTabs::kMinWidth);
    tabs.OnLButtonUp({10, 5}, 0);
}

}  // namespace
