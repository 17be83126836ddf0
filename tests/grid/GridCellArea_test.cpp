// The cell area: what a pass paints, how a scroll moves pixels, keys with
// acceleration, the mouse, the wheel, drag-select with auto-scroll, and the
// hint window's placement.
#include <gtest/gtest.h>

#include "GridWindowTest_support.h"
#include "platform/ScriptedUi.h"

namespace {

// Five columns of 60 and 100 rows of 20 in a cell area of 300 by 100.
struct AreaFixture : ::testing::Test {
    // The environment and the timers stand before the grid so that they are in place while it is
    // built and, as members go in reverse order, outlive it.
    ScopedGridEnvironment env{BarsOf16()};
    ScopedManualTimers timers;
    CGridCtrl grid;
    GridWindows windows;

    void SetUp() override {
        windows.Attach(grid);
        grid.CreateGrid();
        FillCoordinates(grid, 5, 100);
        for (int c = 0; c < 5; ++c) grid.SetColWidth(c, 60);
        // The extra 16 pixels of width hold the vertical scroll bar: 100 rows of 20 need 2000
        // pixels and get 100, while 5 columns of 60 fill the 300 exactly.
        grid.LayoutWindows(40 + 300 + 16, 20 + 100);
        Paint();
    }
    // The window's repaint.
    void Paint() {
        // The pass goes to a throwaway context. Clearing the window's own record afterwards leaves
        // later expectations only what the call under test draws directly.
        RecordingDrawContext dc;
        grid.CellArea().OnPaint(dc);
        windows.area.dc.Clear();
    }
    CGridSettings& S() { return grid.Sheet(); }
};

TEST_F(AreaFixture, LayoutGivesTheAreaItsSize) {
    EXPECT_EQ(S().cellAreaWidth, 300);
    EXPECT_EQ(S().cellAreaHeight, 100);
    EXPECT_EQ(windows.area.rect, (CRect{40, 20, 340, 120}));
}

TEST_F(AreaFixture, AOneRowScrollMovesPixelsAndPaintsOnlyTheNewRow) {
    grid.SetCurrentCell(0, 0);
    Paint();
    // The current cell leaves the view, so only the uncovered row remains.
    grid.SetTopRow(1);
    // Rows 0 to 4 filled the 100 pixels, so top row 1 shifts the picture up by 20 and uncovers row
    // 5.
    ASSERT_EQ(windows.area.scrolls.size(), 1u);
    EXPECT_EQ(windows.area.scrolls[0].dx, 0);
    EXPECT_EQ(windows.area.scrolls[0].dy, -20);
    EXPECT_EQ(windows.area.scrolls[0].clip, (CRect{0, 0, 300, 100}));
    EXPECT_EQ(TextsOf(windows.area.dc),
              (std::vector<std::string>{"0,5", "1,5", "2,5", "3,5", "4,5"}));
}

TEST_F(AreaFixture, AMoveLargerThanTheAreaPaintsEverythingWithoutScrolling) {
    // 50 rows of 20 are 1000 pixels against 100 shown, so nothing on screen can be reused and all
    // 5 by 5 cells are drawn.
    grid.SetTopRow(50);
    EXPECT_TRUE(windows.area.scrolls.empty());
    EXPECT_EQ(TextsOf(windows.area.dc).size(), 25u);
}

TEST_F(AreaFixture, ACoveredOrPendingWindowIsRepaintedInstead) {
    for (int which = 0; which < 2; ++which) {
        // Each pass sets just one of the two obstacles: first a pending update on a fully visible
        // window, then a covered window with no update pending. Either alone must replace the
        // scroll with an invalidation.
        windows.area.fullyVisible = which == 0;
        windows.area.pendingUpdate = which == 0;
        const int before = windows.area.invalidated;
        grid.SetTopRow(S().topRow + 1);
        EXPECT_EQ(windows.area.invalidated, before + 1);
        EXPECT_TRUE(windows.area.scrolls.empty());
    }
}

TEST_F(AreaFixture, FrozenColumnIsSeparatedByBlackLines) {
    grid.SetFrozenCols(1);
    grid.SetNumberCols(12);
    grid.LayoutWindows(40 + 300 + 16, 20 + 100 + 16);
    grid.SetLeftColumn(3);
    RecordingDrawContext dc;
    grid.CellArea().OnPaint(dc);
    const auto black = LinesOf(dc, RGB(0, 0, 0));
    // Right edge of the frozen column 0 and left edge of column 3 beside it.
    bool frozenRight = false, scrollingLeft = false;
    for (const auto& [from, to] : black) {
        // Column 0 takes x 0 to 59, and column 3 starts at 60 once columns 1 and 2 are scrolled
        // away. Equal x at both ends picks out the vertical lines.
        if (from.x == 59 && to.x == 59) frozenRight = true;
        if (from.x == 60 && to.x == 60) scrollingLeft = true;
    }
    EXPECT_TRUE(frozenRight);
    EXPECT_TRUE(scrollingLeft);
}

TEST_F(AreaFixture, WheelNotchesScrollThreeRows) {
    struct Case {
        int delta, top;
    };
    grid.SetTopRow(10);
    // The cases run on one grid, so each starts from the previous top row. A notch is 120 and
    // moves three rows; the halves 60 and -60 move nothing and leave no remainder behind, so the
    // next whole notch gives 13 - 3 = 10 and the double one 10 - 6 = 4.
    for (const Case& c :
         {Case{-120, 13}, Case{60, 13}, Case{-60, 13}, Case{120, 10}, Case{240, 4}}) {
        grid.CellArea().OnMouseWheel(c.delta);
        EXPECT_EQ(grid.GetTopRow(), c.top) << c.delta;
    }
}

TEST_F(AreaFixture, HeldArrowAcceleratesWithTheCube) {
    S().keyRepeatDivisor = 10;
    grid.SetNumberRows(2000);
    grid.SetCurrentCell(0, 0);
    std::vector<int> steps;
    for (int i = 0; i < 21; ++i) {
        const int before = grid.GetCurrentRow();
        grid.CellArea().OnKeyDown(GridKey::Down, 0, i > 0);
        steps.push_back(grid.GetCurrentRow() - before);
    }
    // The step is (count / 10)^3 + 1 in whole numbers, the first press counting as 1. Counts 1 to
    // 9 give 1, counts 10 to 19 give 1 + 1 = 2, and from 20 on it is 8 + 1 = 9. The 2000 rows keep
    // the sheet's end from cutting a step short.
    const std::vector<int> expected{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 9, 9};
    EXPECT_EQ(steps, expected);
    grid.CellArea().OnKeyUp(GridKey::Down);
    EXPECT_EQ(grid.CellArea().RepeatCount(), 0);
}

TEST_F(AreaFixture, ALongHoldNeverOverflowsTheStep) {
    S().keyRepeatDivisor = 1;
    grid.SetCurrentCell(0, 0);
    // With a divisor of 1 the step grows as the cube of the count, and 1291 cubed is already too
    // large for a 32-bit int. The cell must still stop at the last row, and at row 0 on the way
    // back.
    for (int i = 0; i < 5000; ++i) grid.CellArea().OnKeyDown(GridKey::Down, 0, true);
    EXPECT_EQ(grid.GetCurrentRow(), 99);
    for (int i = 0; i < 5000; ++i) grid.CellArea().OnKeyDown(GridKey::Up, 0, true);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
}

TEST_F(AreaFixture, KeysMoveTheCurrentCell) {
    struct Case {
        int key, flags, col, row;
    };
    grid.SetCurrentCell(2, 10);
    const Case cases[] = {
        {GridKey::Right, 0, 3, 10},
        {GridKey::Down, 0, 3, 11},
        {GridKey::Left, 0, 2, 11},
        {GridKey::Up, 0, 2, 10},
        {GridKey::End, 0, 4, 10},
        {GridKey::Home, 0, 0, 10},
        {GridKey::End, GridKeys::Control, 0, 99},
        {GridKey::Home, GridKeys::Control, 0, 0},
        {GridKey::PageDown, 0, 0, 5},
    };
    for (const Case& c : cases) {
        grid.CellArea().OnKeyDown(c.key, c.flags, false);
        // Releasing the key resets the repeat count, so no case inherits acceleration from the one
        // before. The position does carry over: each case starts where the last one ended.
        grid.CellArea().OnKeyUp(c.key);
        EXPECT_EQ(grid.GetCurrentColumn(), c.col) << c.key;
        EXPECT_EQ(grid.GetCurrentRow(), c.row) << c.key;
    }
}

TEST_F(AreaFixture, DragPastTheBottomScrollsOnEachTimerStep) {
    grid.SetMultiSelectMode(1);
    grid.CellArea().OnLButtonDown({10, 10}, GridMouse::LeftButton);
    EXPECT_TRUE(windows.area.captured);
    grid.CellArea().OnMouseMove({70, 50}, GridMouse::LeftButton);
    EXPECT_EQ(grid.GetCurrentRow(), 0);  // the anchor stays current
    grid.CellArea().OnMouseMove({70, 130}, GridMouse::LeftButton);
    EXPECT_TRUE(grid.CellArea().AutoScrolling());
    const int top = grid.GetTopRow();
    // One step takes 200 ms, so 200 and then 400 make three rows. The view then shows rows 3 to 7,
    // and the block reaches from the anchor 0,0 to column 1, under x 70, and row 7.
    timers.Advance(200);
    EXPECT_EQ(grid.GetTopRow(), top + 1);
    timers.Advance(400);
    EXPECT_EQ(grid.GetTopRow(), top + 3);
    CRect block;
    ASSERT_EQ(S().selection->GetCurrentBlock(block), 0);
    EXPECT_EQ(block, (CRect{0, 0, 1, 7}));
    grid.CellArea().OnLButtonUp({70, 130}, 0);
    EXPECT_FALSE(grid.CellArea().AutoScrolling());
    EXPECT_FALSE(windows.area.captured);
    // Releasing the button must stop the timer as well as the capture; otherwise this second would
    // scroll five more rows.
    timers.Advance(1000);
    EXPECT_EQ(grid.GetTopRow(), top + 3);
}

TEST_F(AreaFixture, AutoScrollWithAnExponentGrowsAndTakesAZeroHeightAsOne) {
    S().dragScrollExponent = 2;
    S().defaultRowHeight = 0;
    grid.CellArea().OnLButtonDown({10, 10}, GridMouse::LeftButton);
    // Multi-selection is not switched on here, so the current cell itself follows the drag: 4 + 9
    // = 13. The zero row height must not become a divisor for the distance past the edge.
    grid.CellArea().OnMouseMove({10, 102}, GridMouse::LeftButton);
    timers.Advance(200);
    // The drag reached row 4 at the edge; two pixels past it with a height
    // of 1 make (2 + 1)^2 rows more.
    EXPECT_EQ(grid.GetCurrentRow(), 13);
    grid.CellArea().OnLButtonUp({10, 102}, 0);
}

TEST_F(AreaFixture, AFailedBufferLeavesDirectPainting) {
    EXPECT_EQ(grid.CellArea().UseDoubleBuffer(1), 0);
    EXPECT_EQ(grid.CellArea().GetDoubleBuffer(), 1);
    windows.area.bufferFails = true;
    // A nonzero result reports the failure, and buffering that was already on is switched off with
    // it.
    EXPECT_EQ(grid.CellArea().UseDoubleBuffer(1), 1);
    EXPECT_EQ(grid.CellArea().GetDoubleBuffer(), 0);
}

TEST_F(AreaFixture, RightClickOpensTheMenuForTheCell) {
    HookGrid hooked;
    GridWindows w;
    w.Attach(hooked);
    hooked.CreateGrid();
    FillCoordinates(hooked, 3, 3);
    hooked.LayoutWindows(300, 200);
    hooked.EnableMenu(1);
    hooked.AddMenuItem(1001, "One");
    ScriptedUi ui;
    ui.AnswerMenu(1001);
    // With default cells of 75 by 20 the point 80,25 lies in column 1, row 1. The menu's answer
    // has to be scripted before the click, because the command is logged before the handler
    // returns.
    hooked.CellArea().OnRButtonDown({80, 25}, GridMouse::RightButton);
    EXPECT_EQ(hooked.GetCurrentColumn(), 1);
    EXPECT_EQ(hooked.GetCurrentRow(), 1);
    ASSERT_FALSE(hooked.log.empty());
    EXPECT_EQ(hooked.log.back(), "MenuCommand 1,1 1 1001");
}

TEST_F(AreaFixture, FocusFrameFollowsTheFocus) {
    grid.SetCurrentCell(1, 1);
    grid.CellArea().OnSetFocus();
    RecordingDrawContext dc;
    grid.CellArea().OnPaint(dc);
    bool dotted = false;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::Rectangle && r.state.pen.style == PenStyle::Dot) {
            dotted = true;
            // Cell 1,1 spans 60,20 to 120,40; the frame stops one pixel short at the right and
            // bottom.
            EXPECT_EQ(r.rect, (CRect{60, 20, 119, 39}));
        }
    }
    EXPECT_TRUE(dotted);
}

TEST(GridHint, StaysInsideTheGrid) {
    struct Case {
        int placement, x, y, minWidth;
        CRect expected;
    };
    CGridCtrl grid;
    RecordingWindow window;
    grid.Hint().SetWindow(&window);
    grid.LayoutWindows(200, 100);
    // An empty text leaves the minimum width to decide the width, which makes the expected
    // rectangles exact.
    grid.Hint().SetText("", false);
    const int h = window.dc.GetTextExtent("X").cy;
    const Case cases[] = {
        {CGridHint::kStartAtX, 10, 10, 40, {10, 10, 50, 10 + h}},
        {CGridHint::kEndAtX | CGridHint::kCentreOnY,
         100,
         50,
         40,
         {60, 50 - h / 2, 100, 50 - h / 2 + h}},
        {CGridHint::kCentreOnX | CGridHint::kEndAtY, 100, 50, 20, {90, 50 - h, 110, 50}},
        {CGridHint::kEndAtX, 5, 95, 40, {0, 100 - h, 40, 100}},
        {CGridHint::kStartAtX, 190, -5, 40, {160, 0, 200, h}},
    };
    // A hint that would leave the 200 by 100 grid is moved, not cut. Ending at x 5 with width 40
    // would start at -35, so it becomes 0 to 40; starting at 190 would end at 230, so it becomes
    // 160 to 200.
    for (const Case& c : cases) {
        grid.Hint().SetPlacement(c.placement);
        grid.Hint().Show(c.x, c.y, c.minWidth);
        EXPECT_EQ(grid.Hint().Rect(), c.expected) << c.placement << " " << c.x;
        EXPECT_EQ(window.rect, c.expected);
        EXPECT_TRUE(window.shown);
    }
    grid.Hint().SetText("Row 12", false);
    RecordingDrawContext dc;
    grid.Hint().OnPaint(dc);
    const std::vector<DrawRecord> drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, RGB(255, 255, 224));
    EXPECT_EQ(drawn[1].text, "Row 12");
    // Only the two centring flags are checked, so other flags may change freely.
    EXPECT_EQ(drawn[1].value & (DT_CENTER | DT_VCENTER), DT_CENTER | DT_VCENTER);
    grid.Hint().Hide();
    EXPECT_FALSE(window.shown);
}

}  // namespace
