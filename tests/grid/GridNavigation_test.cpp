/*
 * Checks how the grid moves its current cell and its view, and how it turns points into cells and
 * cells into rectangles. A move first asks the data source and the grid's hook, and tells both
 * afterwards; the tests read that order from one shared log. Results are 0 for done, 1 for no
 * further place to go and 2 for a refused move. Joined blocks, frozen lines and hidden rows change
 * where a step or a hit ends up, so they have tests of their own.
 */
#include <gtest/gtest.h>

#include "GridTest_support.h"
#include "grid/GridCtrl.h"

namespace {

// Records what the grid tells its data source and refuses moves on demand.
class NoticingSource : public CGridMemData {
public:
    // Null until the fixture sets it, so calls made while the grid is being set up go unlogged. It
    // then points to the grid's own log, which puts both sides' calls in one sequence.
    std::vector<std::string>* log = nullptr;
    bool refuseMove = false;
    int rowsToAdd = 0;

    int AllowMove(int oc, int orow, int nc, int nr) override {
        if (log)
            log->push_back("source AllowMove " + HookGrid::Pair(oc, orow) + "->" +
                           HookGrid::Pair(nc, nr));
        return refuseMove ? 0 : 1;
    }
    void CurrentRowChanged(int o, int n) override {
        if (log) log->push_back("source CurrentRowChanged " + HookGrid::Pair(o, n));
    }
    void CurrentColumnChanged(int o, int n) override {
        if (log) log->push_back("source CurrentColumnChanged " + HookGrid::Pair(o, n));
    }
    // The answer goes out through added: the number of rows the source claims to have supplied.
    // The grid adds it to its row count.
    int RowsWanted(int first, int count, int& added) override {
        if (log) log->push_back("source RowsWanted " + HookGrid::Pair(first, count));
        added = rowsToAdd;
        return 0;
    }
};

// 10 columns of 75 and 30 rows of 20 in a 400 x 300 window: the cell area
// is 344 x 264 with both bars shown.
struct Fixture {
    ScopedGridEnvironment scoped{BarsOf16()};
    HookGrid grid;
    RecordingSections sections;
    NoticingSource source;

    explicit Fixture(int cols = 10, int rows = 30) {
        grid.Sheet().dataSource = &source;
        source.SetGrid(&grid);
        grid.SetSections(&sections);
        grid.SetNumberCols(cols);
        grid.SetNumberRows(rows);
        grid.LayoutWindows(400, 300);
        // Attached and cleared last, so that a test sees just the calls it causes itself.
        source.log = &grid.log;
        grid.log.clear();
    }
    std::string Current() const {
        return HookGrid::Pair(grid.GetCurrentColumn(), grid.GetCurrentRow());
    }
};

TEST(GridNavigation, AMoveRunsTheChecksAndNoticesInOrder) {
    Fixture f;
    // The source is asked before the grid's hook. The notices follow the same order, column before
    // row, with the one for the whole cell at the end.
    EXPECT_EQ(f.grid.SetCurrentCell(2, 1), 0);
    EXPECT_EQ(f.grid.log, (std::vector<std::string>{
                              "source AllowMove 0,0->2,1",
                              "AllowCellMove 0,0->2,1",
                              "source CurrentColumnChanged 0,2",
                              "CurrentColumnChanged 0,2",
                              "source CurrentRowChanged 0,1",
                              "CurrentRowChanged 0,1",
                              "CurrentCellChanged 0,0->2,1",
                          }));
    EXPECT_EQ(f.Current(), "2,1");
    // The sections bring themselves up to date after the move.
    EXPECT_EQ(f.sections.calls.back(), "update 5");
    // Moving to where it stands does nothing.
    f.grid.log.clear();
    EXPECT_EQ(f.grid.SetCurrentCell(2, 1), 0);
    EXPECT_TRUE(f.grid.log.empty());
}

// The flags choose who refuses. The moves are lambdas without captures, so they fit a plain
// function pointer.
struct VetoCase {
    const char* what;
    bool cellMove, viewMove, sourceMove;
    int (*move)(CGridCtrl&);
};

TEST(GridNavigation, EachVetoReturnsTwoAndLeavesTheCellAndViewAlone) {
    // A view refusal can only show when the move has to scroll. The targets therefore lie outside
    // the 13 rows and 4 columns that fit, such as row 25 or column 8.
    const VetoCase cases[] = {
        {"row, cell hook", true, false, false, [](CGridCtrl& g) { return g.SetCurrentRow(3); }},
        {"row out of view", false, true, false, [](CGridCtrl& g) { return g.SetCurrentRow(25); }},
        {"column, cell hook", true, false, false,
         [](CGridCtrl& g) { return g.SetCurrentColumn(2); }},
        {"column, source", false, false, true, [](CGridCtrl& g) { return g.SetCurrentColumn(2); }},
        {"column out of view", false, true, false,
         [](CGridCtrl& g) { return g.SetCurrentColumn(8); }},
        {"cell, cell hook", true, false, false,
         [](CGridCtrl& g) { return g.SetCurrentCell(1, 1); }},
        {"cell, source", false, false, true, [](CGridCtrl& g) { return g.SetCurrentCell(1, 1); }},
        {"cell out of view", false, true, false,
         [](CGridCtrl& g) { return g.SetCurrentCell(9, 29); }},
        {"line move", true, false, false, [](CGridCtrl& g) { return g.MoveCurrentRow(1); }},
        {"top row", false, true, false, [](CGridCtrl& g) { return g.SetTopRow(4); }},
        {"left column", false, true, false, [](CGridCtrl& g) { return g.SetLeftColumn(3); }},
        {"scroll", false, true, false, [](CGridCtrl& g) { return g.ScrollRows(3); }},
    };
    for (const VetoCase& c : cases) {
        // A new fixture for each case, so that no case starts from what another left.
        Fixture f;
        f.grid.refuseCellMove = c.cellMove;
        f.grid.refuseViewMove = c.viewMove;
        f.source.refuseMove = c.sourceMove;
        EXPECT_EQ(c.move(f.grid), 2) << c.what;
        EXPECT_EQ(f.Current(), "0,0") << c.what;
        // The requested cell has to go back as well; otherwise it would differ from the current
        // cell after a refusal.
        EXPECT_EQ(f.grid.Sheet().requestedCol, 0) << c.what;
        EXPECT_EQ(f.grid.Sheet().requestedRow, 0) << c.what;
        EXPECT_EQ(f.grid.GetTopRow(), 0) << c.what;
        EXPECT_EQ(f.grid.GetLeftColumn(), 0) << c.what;
    }
}

TEST(GridNavigation, RowsAskedOfTheDataSourcePastTheEnd) {
    Fixture f(3, 10);
    f.grid.SetCurrentRow(9);
    f.grid.log.clear();
    // The source adds nothing: the cursor stays on the last row.
    EXPECT_EQ(f.grid.MoveCurrentRow(1), 1);
    // The source is asked for one row starting at 10, the first past rows 0 to 9, and the grid's
    // hook then hears that 0 were added.
    EXPECT_EQ(f.grid.log,
              (std::vector<std::string>{"source RowsWanted 10,1", "RowsWantedPastEnd 10 1 0"}));
    EXPECT_EQ(f.grid.GetCurrentRow(), 9);

    // A source that delivers rows lets the cursor go on.
    f.source.rowsToAdd = 5;
    f.grid.log.clear();
    EXPECT_EQ(f.grid.MoveCurrentRow(1), 0);
    EXPECT_EQ(f.grid.GetNumberRows(), 15);
    EXPECT_EQ(f.grid.GetCurrentRow(), 10);
    // The hook's first number already counts the delivered rows, 10 + 5 = 15. After it come the
    // one row asked for and the 5 added.
    EXPECT_EQ(f.grid.log[1], "RowsWantedPastEnd 15 1 5");

    // A target far past the end stops on the last row.
    f.source.rowsToAdd = 0;
    // A jump past the end is cut to the last of the 15 rows and returns 0, whereas a single step
    // from the last row returns 1.
    EXPECT_EQ(f.grid.SetCurrentRow(40), 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 14);
}

TEST(GridNavigation, TheBaseSourceAddsNoRows) {
    HookGrid grid;
    CGridDataSource base;
    grid.Sheet().dataSource = &base;
    grid.SetNumberCols(2);
    grid.SetNumberRows(3);
    grid.SetCurrentRow(2);
    EXPECT_EQ(grid.MoveCurrentRow(1), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    EXPECT_EQ(grid.log.back(), "RowsWantedPastEnd 3 1 0");
    // Column 5 is cut to the last column, 1, and a step from there returns 1.
    EXPECT_EQ(grid.SetCurrentColumn(5), 0);
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.MoveCurrentColumn(1), 1);
}

struct JoinCase {
    int from, how;
    int rows;
    int expected;
};

TEST(GridNavigation, JoinedBlocksAreSteppedOver) {
    // A block covering rows 1 to 3 of column 0.
    const JoinCase cases[] = {
        {2, GridMove::LineBack, 10, 0},    {2, GridMove::LineForward, 10, 4},
        {2, GridMove::LineForward, 4, 3},  // no row 4: stays in the block
        {0, GridMove::LineForward, 10, 1}, {4, GridMove::LineBack, 10, 3},
    };
    for (const JoinCase& c : cases) {
        HookGrid grid;
        grid.SetNumberCols(2);
        grid.SetNumberRows(c.rows);
        ASSERT_EQ(grid.JoinCells(0, 1, 0, 3), 0);
        // Joining is switched off while the cursor is placed, so that it can stand on a row inside
        // the block, and on again for the step under test.
        grid.Sheet().joinedCells = 0;
        grid.SetCurrentRow(c.from);
        grid.Sheet().joinedCells = 1;
        grid.MoveCurrentRow(c.how);
        EXPECT_EQ(grid.GetCurrentRow(), c.expected) << "from " << c.from << " how " << c.how;
    }
}

TEST(GridNavigation, JoinedBlocksAcrossColumnsAndTheCellMoveToTheOrigin) {
    HookGrid grid;
    grid.SetNumberCols(6);
    grid.SetNumberRows(3);
    // The arguments are first column, first row, last column and last row: columns 1 to 3 over
    // rows 0 and 1.
    ASSERT_EQ(grid.JoinCells(1, 0, 3, 1), 0);
    EXPECT_EQ(grid.MoveCurrentColumn(1), 0);
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.MoveCurrentColumn(1), 0);
    // The step leaves from the block's origin in column 1 and skips its columns 2 and 3.
    EXPECT_EQ(grid.GetCurrentColumn(), 4);
    EXPECT_EQ(grid.SetCurrentCell(3, 1), 0);
    EXPECT_EQ(HookGrid::Pair(grid.GetCurrentColumn(), grid.GetCurrentRow()), "1,0");

    int col = 2, row = 1, lastCol = 0, lastRow = 0;
    // col and row go in as a cell inside the block and come back as its origin, here 1,0.
    EXPECT_EQ(grid.GetJoinRange(col, row, lastCol, lastRow), 0);
    EXPECT_EQ(HookGrid::Pair(col, row) + " " + HookGrid::Pair(lastCol, lastRow), "1,0 3,1");
    col = 5;
    row = 2;
    // 2 means the cell belongs to no block, and 1 below means joining is switched off.
    EXPECT_EQ(grid.GetJoinOrigin(col, row), 2);
    grid.Sheet().joinedCells = 0;
    EXPECT_EQ(grid.GetJoinOrigin(col, row), 1);

    // Refused in turn: a last column before the first, a last column 6 where 5 is the highest, and
    // a first column of -2.
    EXPECT_EQ(grid.JoinCells(3, 0, 2, 0), 1);
    EXPECT_EQ(grid.JoinCells(0, 0, 6, 0), 1);
    EXPECT_EQ(grid.JoinCells(-2, 0, 0, 0), 1);
}

TEST(GridNavigation, LineAndPageMoves) {
    Fixture f;
    // The area below the headings is 264 high: 13 rows of 20 fit.
    EXPECT_EQ(f.grid.MoveCurrentRow(GridMove::PageForward), 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 13);
    EXPECT_EQ(f.grid.MoveCurrentRow(GridMove::PageBack), 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 0);
    EXPECT_EQ(f.grid.MoveCurrentRow(GridMove::Last), 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 29);
    // The last page starts at 30 - 13 = 17.
    EXPECT_EQ(f.grid.GetTopRow(), 17);
    EXPECT_EQ(f.grid.MoveCurrentRow(GridMove::First), 0);
    EXPECT_EQ(f.grid.GetTopRow(), 0);
    // An unknown code changes nothing and still returns 0.
    EXPECT_EQ(f.grid.MoveCurrentRow(6), 0);  // not a move
    EXPECT_EQ(f.grid.GetCurrentRow(), 0);

    // 344 wide: 4 columns of 75 fit.
    EXPECT_EQ(f.grid.MoveCurrentColumn(GridMove::PageForward), 0);
    EXPECT_EQ(f.grid.GetCurrentColumn(), 4);
    // A page of 4 columns moves the cell from 0 to 4. The view goes just far enough to show it
    // whole, with columns 1 to 4.
    EXPECT_EQ(f.grid.GetLeftColumn(), 1);
    EXPECT_EQ(f.grid.MoveCurrentColumn(GridMove::Last), 0);
    EXPECT_EQ(f.grid.GetLeftColumn(), 6);
    EXPECT_EQ(f.grid.MoveCurrentColumn(GridMove::LineBack), 0);
    EXPECT_EQ(f.grid.GetCurrentColumn(), 8);
    // Column 8 is in view already, so the left column stays at 10 - 4 = 6.
    EXPECT_EQ(f.grid.GetLeftColumn(), 6);
}

TEST(GridNavigation, ScrollingKeepsTheCurrentCellAndSkipsHiddenRows) {
    Fixture f;
    // A height of 0 hides row 1, so a scroll by one line goes from row 0 straight to row 2 and
    // back.
    f.grid.SetRowHeight(1, 0);
    EXPECT_EQ(f.grid.ScrollRows(GridMove::LineForward), 0);
    EXPECT_EQ(f.grid.GetTopRow(), 2);
    EXPECT_EQ(f.grid.GetCurrentRow(), 0);
    EXPECT_EQ(f.grid.ScrollRows(GridMove::LineBack), 0);
    EXPECT_EQ(f.grid.GetTopRow(), 0);
    EXPECT_EQ(f.grid.ScrollRows(GridMove::LineBack), 0);  // at the top: nothing
    EXPECT_EQ(f.grid.GetTopRow(), 0);
    EXPECT_EQ(f.grid.ScrollRows(GridMove::Last), 0);
    EXPECT_EQ(f.grid.GetTopRow(), f.grid.Sheet().maxTopRow);
    EXPECT_EQ(f.grid.ScrollColumns(GridMove::PageForward), 0);
    EXPECT_EQ(f.grid.GetLeftColumn(), 4);
    EXPECT_EQ(f.grid.ScrollColumns(GridMove::First), 0);
    EXPECT_EQ(f.grid.GetLeftColumn(), 0);
    EXPECT_EQ(f.grid.SetTopRow(1000), 0);
    // A top row past the limit is cut to the last one allowed.
    EXPECT_EQ(f.grid.GetTopRow(), f.grid.Sheet().maxTopRow);
    f.grid.log.clear();
    EXPECT_EQ(f.grid.SetLeftColumn(2), 0);
    EXPECT_EQ(f.grid.log.back(), "LeftColumnChanged 0,2");
}

TEST(GridNavigation, UniformRowsScrollByArithmetic) {
    Fixture f(2, 100000);
    ASSERT_EQ(f.grid.Sheet().uniformRowHeight, 1);
    EXPECT_EQ(f.grid.SetCurrentRow(99999), 0);
    // Two columns fit, so no horizontal bar: the area is 280 high.
    ASSERT_EQ(f.grid.Sheet().cellAreaHeight, 280);
    // The area holds 280 / 20 = 14 rows, so row 99999 is the lowest one shown when the top row is
    // 99986.
    EXPECT_EQ(f.grid.GetTopRow(), 99999 - 280 / 20 + 1);
    EXPECT_EQ(f.grid.GetTopRow(), f.grid.Sheet().maxTopRow);
}

struct HitCase {
    int x, y;
    int code;
    int col, row;
    CRect rect;
};

TEST(GridNavigation, HitTestsWithAFrozenColumn) {
    Fixture f;
    f.grid.SetFrozenCols(1);
    f.grid.SetFrozenRows(1);
    f.grid.SetLeftColumn(5);
    f.grid.SetTopRow(4);
    // Column 0 and row 0 are frozen and take the first 75 by 20 pixels. Column 5 follows at 75,
    // column 6 at 150 and row 4 at 20. The misses at x 344 and y 264 lie just outside the 344 by
    // 264 area.
    const HitCase cases[] = {
        {0, 0, 0, 0, 0, {0, 0, 75, 20}},
        {74, 19, 0, 0, 0, {0, 0, 75, 20}},
        {75, 0, 0, 5, 0, {75, 0, 150, 20}},  // just past the frozen column
        {150, 20, 0, 6, 4, {150, 20, 225, 40}},
        {-1, 5, 1, 0, 0, {}},
        {5, 264, 1, 0, 0, {}},
        {344, 5, 1, 0, 0, {}},
    };
    for (const HitCase& c : cases) {
        // Starts from -9, which no case expects, so outputs left unset cannot pass as cell 0,0.
        int col = -9, row = -9;
        CRect rect;
        EXPECT_EQ(f.grid.HitTest(c.x, c.y, col, row, rect), c.code) << c.x << "," << c.y;
        if (c.code == 0) {
            EXPECT_EQ(HookGrid::Pair(col, row), HookGrid::Pair(c.col, c.row)) << c.x << "," << c.y;
            EXPECT_EQ(rect, c.rect) << c.x << "," << c.y;
        }
    }
    // Only the rightmost columns fit: a point past the last one misses.
    Fixture narrow(2, 2);
    int col, row;
    // Two columns end at 150 and two rows at 40, so x 200 and y 50 lie inside the area but beside
    // the cells.
    EXPECT_EQ(narrow.grid.HitTest(200, 5, col, row), 1);
    EXPECT_EQ(narrow.grid.HitTest(5, 50, col, row), 1);
}

TEST(GridNavigation, HitsInAJoinedBlockGiveItsOriginAndRectangle) {
    Fixture f;
    f.grid.JoinCells(1, 1, 2, 3);
    int col, row;
    CRect rect;
    // The point lies in column 2 and row 2, a covered cell. The result is the origin 1,1 with two
    // columns of 75 and three rows of 20, from 75,20 to 225,80.
    EXPECT_EQ(f.grid.HitTest(160, 50, col, row, rect), 0);
    EXPECT_EQ(HookGrid::Pair(col, row), "1,1");
    EXPECT_EQ(rect, CRect(75, 20, 225, 80));
    // GetCellRect changes col and row in the same way.
    col = 2;
    row = 2;
    EXPECT_EQ(f.grid.GetCellRect(col, row, rect), 0);
    EXPECT_EQ(HookGrid::Pair(col, row), "1,1");
    EXPECT_EQ(rect, CRect(75, 20, 225, 80));
}

TEST(GridNavigation, RangeRectangles) {
    Fixture f;
    CRect rect;
    f.grid.GetRangeRect(1, 1, 2, 2, rect);
    EXPECT_EQ(rect, CRect(75, 20, 225, 60));
    // Past the visible area the edges lie 10 pixels outside it.
    f.grid.GetRangeRect(2, 5, 9, 29, rect);
    // The left and top edges are real, 2 x 75 and 5 x 20. The others become 344 + 10 and 264 + 10.
    EXPECT_EQ(rect, CRect(150, 100, 354, 274));
    f.grid.SetFrozenCols(1);
    f.grid.SetLeftColumn(4);
    f.grid.GetRangeRect(2, 0, 5, 0, rect);
    // Columns 2 and 3 are scrolled away behind the frozen column, so the rectangle starts at its
    // edge, 75, and covers columns 4 and 5.
    EXPECT_EQ(rect, CRect(75, 0, 225, 20));
    f.grid.GetRangeRect(0, 0, 0, 0, rect);
    EXPECT_EQ(rect, CRect(0, 0, 75, 20));
}

TEST(GridNavigation, CellTypesHearOfFocusAndScrolling) {
    // Notes the calls a cell type gets for its cells. It is declared before the fixture, so it
    // outlives the grid that keeps a pointer to it.
    struct Listening : CGridCellType {
        std::vector<std::string> heard;
        void OnGotFocus(int c, int r, CGridCell&) override {
            heard.push_back("got " + HookGrid::Pair(c, r));
        }
        void OnLostFocus(int c, int r, CGridCell&) override {
            heard.push_back("lost " + HookGrid::Pair(c, r));
        }
        void OnViewScrolled(int c, int r, CGridCell&) override {
            heard.push_back("scrolled " + HookGrid::Pair(c, r));
        }
    } type;
    Fixture f;
    const int index = f.grid.AddCellType(&type);
    CGridCell def;
    def.SetCellType(index);
    // With the type as default in all ten columns, other cells in view could report as well if the
    // grid told them.
    for (int c = 0; c < 10; ++c) f.grid.SetColDefault(c, def);
    f.grid.SetCurrentRow(1);
    f.grid.SetTopRow(3);
    // Moving to row 1 needs no scrolling, so it gives just the focus pair. Scrolling to row 3
    // tells the current cell 0,1 alone, although it leaves the view.
    EXPECT_EQ(type.heard, (std::vector<std::string>{"lost 0,0", "got 0,1", "scrolled 0,1"}));
}

}  // namespace
