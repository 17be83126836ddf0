/*
 * Checks the grid's supporting state: the table that hands out slots for objects, the defaults a
 * settings object starts with, and the block selection. Several tests take the selection object
 * out of a grid's sheet and drive it with mouse, key or block calls, after giving the grid its
 * size and the selection a mode. Blocks build up inside that object, so a step in a test starts
 * from what the steps before it left. Range and enumeration calls answer 0 when they have a result
 * and 1 when there is none, while IsSelected answers 1 for yes.
 */
#include "grid/GridSettings.h"

#include <gtest/gtest.h>

#include "GridTest_support.h"

namespace {

// Slots are filled in order from 0, and a full table grows by ten: the eleventh Add takes slot 10
// and lifts the capacity from 10 to 20. Slot 11 gives null although it lies within the capacity,
// as nothing was stored there.
TEST(GridSlotTable, GrowsByTenAndHandsOutTheFirstFreeSlot) {
    CGridSlotTable table;
    EXPECT_EQ(table.GetCapacity(), 0);
    int objects[11];
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table.Add(&objects[i]), i);
    EXPECT_EQ(table.GetCapacity(), 10);
    EXPECT_EQ(table.Add(&objects[10]), 10);
    EXPECT_EQ(table.GetCapacity(), 20);
    EXPECT_EQ(table.GetCount(), 11);
    EXPECT_EQ(table.Get(10), &objects[10]);
    EXPECT_EQ(table.Get(11), nullptr);
    EXPECT_EQ(table.Get(-1), nullptr);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Get(0), nullptr);
}

TEST(GridSettings, Defaults) {
    GridEnvironment env;
    env.colors.buttonFace = RGB(1, 2, 3);
    env.verticalScrollBarWidth = 13;
    // The environment has to be in force before the settings are built, because the heading colour
    // and the scroll bar width are taken from it.
    ScopedGridEnvironment scoped(env);
    CGridSettings s;
    EXPECT_EQ(s.currentCol, -1);
    EXPECT_EQ(s.requestedRow, -1);
    EXPECT_EQ(s.defaultColWidth, 75);
    EXPECT_EQ(s.defaultRowHeight, 20);
    EXPECT_EQ(s.headingRowHeights, std::vector<int>{20});
    EXPECT_EQ(s.headingColWidths, std::vector<int>{25});
    EXPECT_EQ(s.topHeadingHeight, 20);
    EXPECT_EQ(s.sideHeadingWidth, 40);
    EXPECT_EQ(s.vScrollWidth, 13);
    EXPECT_EQ(s.headingDefaultCell->GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(s.headingDefaultCell->GetBorderStyle(), 0x2000);
    EXPECT_EQ(s.headingDefaultCell->GetAlignment(), 0x24);
    EXPECT_EQ(s.defaultCell->GetMask(), 0u);
    EXPECT_EQ(s.gridLinePen.color, RGB(220, 220, 220));
    EXPECT_EQ(s.textMargin, 4);
    EXPECT_EQ(s.joinedCells, 1);
    EXPECT_EQ(s.textOverflow, 1);
    EXPECT_NE(dynamic_cast<CGridMemData*>(s.dataSource), nullptr);
}

TEST(GridMultiSelect, EventCountOfStartExtendAndControlClick) {
    CGridCtrl grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(5);
    CGridMultiSelect& sel = *grid.Sheet().selection;
    sel.SetMode(1);
    sel.OnMouseDown(1, 1, 0);
    EXPECT_EQ(sel.GetEventCount(), 1);
    sel.OnDrag(2, 2);
    sel.OnDrag(3, 2);  // only the first extension counts
    EXPECT_EQ(sel.GetEventCount(), 2);
    sel.OnMouseDown(4, 4, GridKeys::Control);
    EXPECT_EQ(sel.GetEventCount(), 3);
    EXPECT_EQ(sel.Blocks().size(), 2u);
    // A plain click elsewhere starts over.
    sel.OnMouseDown(0, 0, 0);
    EXPECT_EQ(sel.GetEventCount(), 1);
    EXPECT_EQ(sel.Blocks().size(), 1u);
    // ExtendBlock needs a block to extend: it answers 0 while one exists and 1 once the blocks are
    // cleared.
    EXPECT_EQ(sel.ExtendBlock(1, 0), 0);
    sel.ClearBlocks();
    EXPECT_EQ(sel.ExtendBlock(1, 0), 1);
}

TEST(GridMultiSelect, SelectionRules) {
    CGridCtrl grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(5);
    CGridMultiSelect& sel = *grid.Sheet().selection;
    sel.SetMode(1);
    sel.OnKeyMove(1, 1, 0);
    sel.OnKeyMove(3, 2, GridKeys::Shift);
    CRect block;
    ASSERT_EQ(sel.GetCurrentBlock(block), 0);
    EXPECT_EQ(block, CRect(1, 1, 3, 2));
    int col, row;
    ASSERT_EQ(sel.GetAnchor(col, row), 0);
    EXPECT_EQ(HookGrid::Pair(col, row), "1,1");

    sel.OnKeyMove(0, 4, GridKeys::Control);
    EXPECT_EQ(sel.Blocks().size(), 2u);
    EXPECT_EQ(sel.IsSelected(2, 2), 1);
    EXPECT_EQ(sel.IsSelected(0, 4), 1);
    EXPECT_EQ(sel.IsSelected(0, 3), 0);
    int l, t, r, b;
    // The total range is the box round both blocks, (1,1)-(3,2) and (0,4), in inclusive cell
    // indexes. It can therefore hold unselected cells, such as (0,3).
    ASSERT_EQ(sel.GetTotalRange(l, t, r, b), 0);
    EXPECT_EQ(CRect(l, t, r, b), CRect(0, 1, 3, 4));

    // A right click inside the selection keeps it; outside it starts over.
    sel.OnClick(2, 1);
    EXPECT_EQ(sel.Blocks().size(), 2u);
    sel.OnClick(4, 0);
    EXPECT_EQ(sel.Blocks().size(), 1u);

    // A plain key move drops the blocks.
    sel.OnKeyMove(2, 2, 0);
    EXPECT_EQ(sel.Blocks().size(), 1u);
    EXPECT_EQ(sel.IsSelected(4, 0), 0);
    sel.ClearBlocks();
    EXPECT_EQ(sel.GetTotalRange(l, t, r, b), 1);
}

TEST(GridMultiSelect, ExtendingMarksOnlyTheChangedStrips) {
    CGridCtrl grid;
    RecordingSections sections;
    grid.SetSections(&sections);
    grid.SetNumberCols(10);
    grid.SetNumberRows(10);
    CGridMultiSelect& sel = *grid.Sheet().selection;
    sel.SetMode(1);
    sel.StartBlock(2, 2);
    sel.ExtendBlock(4, 3);
    // Forget what the first extension marked, so that the checks see just the difference between
    // (2,2)-(4,3) and (2,2)-(3,5).
    sections.pending.Clear();
    sel.ExtendBlock(3, 5);  // column 4 drops out, rows 4 and 5 come in
    EXPECT_TRUE(sections.pending.Contains(4, 2));
    EXPECT_TRUE(sections.pending.Contains(2, 5));
    EXPECT_TRUE(sections.pending.Contains(3, 4));
    EXPECT_FALSE(sections.pending.Contains(2, 2));
    EXPECT_FALSE(sections.pending.Contains(3, 3));
}

TEST(GridMultiSelect, EnumerationOrderAndWholeRows) {
    CGridCtrl grid;
    grid.SetNumberCols(6);
    grid.SetNumberRows(6);
    CGridMultiSelect& sel = *grid.Sheet().selection;

    // No blocks: the current cell alone.
    int col = -5, row = -5;
    ASSERT_EQ(sel.EnumFirst(col, row), 0);
    EXPECT_EQ(HookGrid::Pair(col, row), "0,0");
    EXPECT_EQ(sel.EnumNext(col, row), 1);

    sel.SetMode(1);
    sel.StartBlock(3, 1);
    sel.ExtendBlock(4, 2);
    sel.StartBlock(1, 2);
    std::string seen;
    for (int more = sel.EnumFirst(col, row); more == 0; more = sel.EnumNext(col, row)) {
        seen += HookGrid::Pair(col, row) + " ";
    }
    // Cells come row by row across the blocks, not block by block: row 2 starts with column 1 of
    // the second block and goes on with columns 3 and 4 of the first.
    EXPECT_EQ(seen, "3,1 4,1 1,2 3,2 4,2 ");

    sel.SetMode(CGridMultiSelect::WholeRows);
    sel.StartBlock(3, 2);
    sel.ExtendBlock(1, 4);
    seen.clear();
    for (int more = sel.EnumFirst(col, row); more == 0; more = sel.EnumNext(col, row)) {
        seen += HookGrid::Pair(col, row) + " ";
    }
    // Whole rows are reported once each, with column 0, although the block was drawn over columns
    // 1 to 3.
    EXPECT_EQ(seen, "0,2 0,3 0,4 ");
}

TEST(GridMultiSelect, FirstMatchingBlockDecidesWithModeBit16) {
    CGridMultiSelect sel;
    sel.SetMode(1);
    sel.StartBlock(0, 0);
    sel.ExtendBlock(2, 2);
    sel.StartBlock(1, 1);
    int index = -1;
    EXPECT_EQ(sel.IsSelected(1, 1, &index), 1);
    // Both blocks hold (1,1). Without the mode bit the later block, index 1, is reported; with it
    // block 0 is.
    EXPECT_EQ(index, 1);
    sel.SetMode(1 | CGridMultiSelect::FirstBlockDecides);
    sel.StartBlock(0, 0);
    sel.ExtendBlock(2, 2);
    sel.StartBlock(1, 1);
    EXPECT_EQ(sel.IsSelected(1, 1, &index), 1);
    EXPECT_EQ(index, 0);
}

TEST(GridMultiSelect, AnEmptySheetHasNothingToEnumerate) {
    CGridCtrl grid;
    int col, row;
    EXPECT_EQ(grid.EnumFirstSelected(col, row), 1);
    std::string text = "old";
    // CopySelected empties the caller's text even when there is nothing to copy.
    EXPECT_EQ(grid.CopySelected(text), 0);
    EXPECT_EQ(text, "");
}

}  // namespace
