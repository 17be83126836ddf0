// Whole-line selection from the headings of table grids.
#include "grid/TableHeadings.h"

#include <gtest/gtest.h>

#include "GridWindowTest_support.h"
#include "grid/ColumnMenuGrid.h"

namespace {

// Writes the calls of the heading hooks as text, such as "side -1,3 1" for a press on row 3, so a
// test can tell a click the heading used for selecting (no entry) from one it passed on to the
// grid. Neither override calls its base or changes the int& argument.
class HeadingHookGrid : public CColumnMenuGrid {
public:
    std::vector<std::string> log;
    void SideHeadingLeftButton(int col, int row, int pressed, const CRect&, CPoint, int&) override {
        log.push_back("side " + std::to_string(col) + "," + std::to_string(row) + " " +
                      std::to_string(pressed));
    }
    void TopHeadingLeftButton(int col, int row, int pressed, const CRect&, CPoint, int&) override {
        log.push_back("top " + std::to_string(col) + "," + std::to_string(row) + " " +
                      std::to_string(pressed));
    }
};

// A grid of 5 columns and 40 rows laid out in 500 by 300 pixels. env is declared first, so it
// exists before the grid and outlives it.
struct Table {
    ScopedGridEnvironment env{BarsOf16()};
    HeadingHookGrid grid;
    GridWindows windows;

    Table() {
        windows.Attach(grid);
        grid.CreateGrid();
        FillCoordinates(grid, 5, 40);
        grid.LayoutWindows(500, 300);
    }
    CGridHeading& Side() { return grid.SideHeading(); }
    CGridHeading& Top() { return grid.TopHeading(); }
    // A click in the middle of a shown row's heading (rows are 20 high).
    void ClickRow(int shownRow, int flags = 0) {
        // shownRow counts lines from the top of the heading, not grid rows: 3 gives y = 70, inside
        // the band 60 to 79. Once the grid is scrolled the two differ.
        const CPoint p{10, shownRow * 20 + 10};
        Side().OnLButtonDown(p, flags | GridMouse::LeftButton);
        Side().OnLButtonUp(p, flags);
    }
    void ClickColumn(int col, int flags = 0) {
        // Taken with columns 75 wide: column 2 gives x = 180, inside 150 to 224.
        const CPoint p{col * 75 + 30, 10};
        Top().OnLButtonDown(p, flags | GridMouse::LeftButton);
        Top().OnLButtonUp(p, flags);
    }
    // The rows every column of which is selected.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int r = 0; r < grid.GetNumberRows(); ++r) {
            // A row counts when the selection spans its full width, so a block over some of its
            // cells leaves it out.
            bool all = true;
            for (int c = 0; c < grid.GetNumberCols(); ++c)
                all = all && grid.Sheet().selection->IsSelected(c, r);
            if (all) rows.push_back(r);
        }
        return rows;
    }
    std::vector<int> SelectedColumns() {
        std::vector<int> cols;
        for (int c = 0; c < grid.GetNumberCols(); ++c) {
            // Rows scrolled out of sight are tested too, so the selection has to reach down to row
            // 39.
            bool all = true;
            for (int r = 0; r < grid.GetNumberRows(); ++r)
                all = all && grid.Sheet().selection->IsSelected(c, r);
            if (all) cols.push_back(c);
        }
        return cols;
    }
};

TEST(TableHeadings, ColumnMenuGridInstallsThem) {
    Table t;
    EXPECT_NE(dynamic_cast<CTableSideHeading*>(&t.Side()), nullptr);
    EXPECT_NE(dynamic_cast<CTableTopHeading*>(&t.Top()), nullptr);
}

TEST(TableHeadings, RowHeadingsSelectRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> clicks;  // shown row, flags
        std::vector<int> rows;
        // The block count tells extending from adding: rows 2 to 7 are one block, rows 2 and 6 are
        // two.
        size_t blocks;
    };
    const Case cases[] = {
        {"one click", {{3, 0}}, {3}, 1},
        {"shift-click extends 2..4 to 2..7",
         {{2, 0}, {4, GridMouse::Shift}, {7, GridMouse::Shift}},
         {2, 3, 4, 5, 6, 7},
         1},
        {"ctrl-click adds a block", {{2, 0}, {6, GridMouse::Control}}, {2, 6}, 2},
        {"a plain click starts over", {{2, 0}, {6, GridMouse::Control}, {4, 0}}, {4}, 1},
        {"shift after a cell block restarts at column 0",
         {{5, GridMouse::Shift}},
         {0, 1, 2, 3, 4, 5},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so neither selection nor starting row carries over from the
        // case before.
        Table t;
        for (auto [row, flags] : c.clicks) t.ClickRow(row, flags);
        EXPECT_EQ(t.SelectedRows(), c.rows);
        EXPECT_EQ(t.grid.Sheet().selection->Blocks().size(), c.blocks);
        EXPECT_TRUE(t.grid.log.empty()) << "a line selection reports no heading click";
    }
}

TEST(TableHeadings, PressMovesTheCurrentCellAndReleaseTheRequestedCell) {
    Table t;
    t.Side().OnLButtonDown({10, 3 * 20 + 5}, GridMouse::LeftButton);
    EXPECT_EQ(t.grid.CGridCtrl::GetCurrentColumn(), 0);
    EXPECT_EQ(t.grid.CGridCtrl::GetCurrentRow(), 3);
    EXPECT_TRUE(t.windows.side.captured);
    EXPECT_TRUE(t.windows.area.focus) << "the cell area takes the focus";
    t.Side().OnLButtonUp({10, 3 * 20 + 5}, 0);
    EXPECT_FALSE(t.windows.side.captured);
    // The release asks for the far end of the line: the current cell is (0, 3), the requested one
    // (4, 3), column 4 being the last of five.
    EXPECT_EQ(t.grid.Sheet().requestedCol, 4);
    EXPECT_EQ(t.grid.Sheet().requestedRow, 3);
}

TEST(TableHeadings, DraggingExtendsLineByLineNoFurtherThanTheBottomRow) {
    Table t;
    t.Side().OnLButtonDown({10, 2 * 20 + 5}, GridMouse::LeftButton);
    t.Side().OnMouseMove({10, 4 * 20 + 5}, GridMouse::LeftButton);
    EXPECT_EQ(t.SelectedRows(), (std::vector<int>{2, 3, 4}));
    // The pressed row 2 stays the fixed end. Moving above it turns the range round to 1..2 and
    // drops rows 3 and 4.
    t.Side().OnMouseMove({10, 1 * 20 + 5}, GridMouse::LeftButton);
    EXPECT_EQ(t.SelectedRows(), (std::vector<int>{1, 2}));
    // The drag is held to GetBottomRow, even with the mouse far below the heading.
    t.Side().OnMouseMove({10, 5000}, GridMouse::LeftButton);
    const int bottom = t.grid.GetBottomRow();
    EXPECT_EQ(t.SelectedRows().back(), bottom);
    t.Side().OnLButtonUp({10, 5000}, 0);
    EXPECT_EQ(t.grid.Sheet().requestedRow, bottom);
}

TEST(TableHeadings, FrozenRowsComeFirst) {
    Table t;
    t.grid.SetFrozenRows(1);
    t.grid.SetTopRow(10);
    ASSERT_EQ(t.grid.GetTopRow(), 10);
    // Row 0 is frozen at y 0 to 19 and row 10 follows it, so y = 21 is in the first line below the
    // frozen one.
    t.Side().OnLButtonDown({10, 21}, GridMouse::LeftButton);
    t.Side().OnLButtonUp({10, 21}, 0);
    EXPECT_EQ(t.SelectedRows(), std::vector<int>{10});
    t.ClickRow(0);
    EXPECT_EQ(t.SelectedRows(), std::vector<int>{0});
}

TEST(TableHeadings, WithMultiSelectOffTheBaseHeadingActs) {
    Table t;
    t.grid.SetMultiSelectMode(0);
    t.ClickRow(3);
    // Press and release both reach the grid's hook, with 1 and then 0; column -1 stands for the
    // side heading.
    EXPECT_EQ(t.grid.log, (std::vector<std::string>{"side -1,3 1", "side -1,3 0"}));
    EXPECT_TRUE(t.grid.Sheet().selection->Blocks().empty());
    t.ClickColumn(2);
    EXPECT_EQ(t.grid.log.back(), "top 2,-1 0");
    EXPECT_TRUE(t.grid.Sheet().selection->Blocks().empty());
}

TEST(TableHeadings, ColumnHeadingsSelectColumns) {
    Table t;
    t.ClickColumn(1);
    EXPECT_EQ(t.SelectedColumns(), std::vector<int>{1});
    EXPECT_EQ(t.grid.CGridCtrl::GetCurrentColumn(), 1);
    EXPECT_EQ(t.grid.CGridCtrl::GetCurrentRow(), 0);
    EXPECT_EQ(t.grid.Sheet().requestedRow, 39);
    t.ClickColumn(3, GridMouse::Shift);
    EXPECT_EQ(t.SelectedColumns(), (std::vector<int>{1, 2, 3}));
    // Columns 0 to 3 are now selected side by side, but the added column stays a block of its own
    // next to 1..3.
    t.ClickColumn(0, GridMouse::Control);
    EXPECT_EQ(t.SelectedColumns(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(t.grid.Sheet().selection->Blocks().size(), 2u);
}

TEST(TableHeadings, ColumnMovingNeverStartsAColumnSelection) {
    Table t;
    t.grid.Sheet().columnMoving = 1;
    const size_t before = t.grid.Sheet().selection->Blocks().size();
    // x = 105 is in column 1. With columnMoving set the press starts a drag of that column and
    // goes to the hook instead of making a block; without a release the log holds one entry.
    t.Top().OnLButtonDown({1 * 75 + 30, 10}, GridMouse::LeftButton);
    EXPECT_EQ(t.grid.Sheet().selection->Blocks().size(), before);
    EXPECT_TRUE(t.SelectedColumns().empty());
    EXPECT_EQ(t.Top().DraggedColumn(), 1);
    EXPECT_EQ(t.grid.log, std::vector<std::string>{"top 1,-1 1"});
}

}  // namespace
