/*
 * Exercises the in-memory cell store: storing and merging cells, inserting and deleting rows and
 * columns, searching and sorting. Most tests drive a CGridMemData alone, and one reaches it
 * through a grid to see the column translation follow. Calls report success with 0, and the search
 * calls take col and row as the starting place and overwrite them with the place found. Row -1 and
 * column -1 hold headings, which sorting leaves where they are.
 */
#include "grid/GridMemData.h"

#include <gtest/gtest.h>

#include "grid/GridCtrl.h"

namespace {

CGridCell MemText(const char* text) {
    CGridCell cell;
    cell.SetText(text);
    return cell;
}

// Starts from an empty cell and ignores the result code, so a missing cell reads as "" just like a
// stored empty text.
std::string TextAt(CGridMemData& data, int col, int row) {
    CGridCell cell;
    data.GetCell(col, row, cell);
    return std::string(cell.TextOrEmpty());
}

TEST(GridMemData, StoresAtAnyRowAndColumnIncludingHeadings) {
    CGridMemData data;
    EXPECT_EQ(data.GetRowCount(), 0);
    data.SetCell(1, 5, MemText("body"));
    data.SetCell(-1, -1, MemText("corner"));
    data.SetCell(2, -1, MemText("heading"));
    // With row 5 as the last one stored the count is 5, the number of that row; the heading row
    // adds nothing.
    EXPECT_EQ(data.GetRowCount(), 5);

    // Rows before the stored one exist but hold nothing: the defaults stay.
    CGridCell defaults;
    defaults.SetBackColor(RGB(9, 9, 9));
    EXPECT_EQ(data.GetCell(1, 3, defaults), 1);
    // A result of 1 means nothing was merged: the mask still holds just the caller's colour.
    EXPECT_EQ(defaults.GetMask(), GridProp::BackColor);

    EXPECT_EQ(TextAt(data, 1, 5), "body");
    EXPECT_EQ(TextAt(data, -1, -1), "corner");
    EXPECT_EQ(TextAt(data, 2, -1), "heading");
}

TEST(GridMemData, GetCellMergesOverTheDefaults) {
    CGridMemData data;
    CGridCell stored = MemText("x");
    stored.SetAlignment(GridAlign::Right);
    data.SetCell(0, 0, stored);
    CGridCell cell;
    cell.SetBackColor(RGB(1, 1, 1));
    cell.SetAlignment(GridAlign::Left);
    EXPECT_EQ(data.GetCell(0, 0, cell), 0);
    // The stored cell has no colour, so the caller's stays, while the alignment is set in both and
    // the stored one wins.
    EXPECT_EQ(cell.GetBackColor(), RGB(1, 1, 1));
    EXPECT_EQ(cell.GetAlignment(), GridAlign::Right);
}

TEST(GridMemData, SetCellReplacesTheStoredPropertiesWhole) {
    CGridMemData data;
    CGridCell first = MemText("a");
    first.SetBackColor(RGB(1, 2, 3));
    data.SetCell(0, 0, first);
    data.SetCell(0, 0, MemText("b"));
    // The colour of the first cell is gone. SetText sets the data type along with the text, so
    // both bits are in the mask.
    EXPECT_EQ(data.StoredCell(0, 0)->GetMask(), GridProp::Text | GridProp::DataType);
}

TEST(GridMemData, InsertAndDeleteRowsAndCells) {
    CGridMemData data;
    for (int r = 0; r < 3; ++r) data.SetCell(0, r, MemText(std::to_string(r).c_str()));
    // A place past the last row is refused, while row 1 takes an empty row and pushes the old row
    // 1 to row 2.
    EXPECT_EQ(data.InsertRow(7), 1);
    EXPECT_EQ(data.InsertRow(1), 0);
    EXPECT_EQ(TextAt(data, 0, 1), "");
    EXPECT_EQ(TextAt(data, 0, 2), "1");

    EXPECT_EQ(data.DeleteRow(1), 0);
    // Deleting a row that does not exist counts as done, unlike DeleteCell below, which returns 1
    // for a missing column or row.
    EXPECT_EQ(data.DeleteRow(99), 0);
    EXPECT_EQ(TextAt(data, 0, 1), "1");

    EXPECT_EQ(data.DeleteCell(0, 1), 0);
    CGridCell probe;
    EXPECT_EQ(data.GetCell(0, 1, probe), 1);
    EXPECT_EQ(data.DeleteCell(5, 1), 1);
    EXPECT_EQ(data.DeleteCell(0, 50), 1);

    EXPECT_EQ(data.Empty(), 0);
    EXPECT_EQ(data.GetRowCount(), 0);
}

TEST(GridMemData, DeletingTheOnlyColumnLeavesAnEmptyRow) {
    CGridMemData data;
    data.SetCell(0, 0, MemText("only"));
    EXPECT_EQ(data.DeleteCol(0), 0);
    CGridCell probe;
    EXPECT_EQ(data.GetCell(0, 0, probe), 1);
    EXPECT_EQ(data.GetRowCount(), 0);
    EXPECT_EQ(data.InsertRow(0), 0);  // the row is still there
}

TEST(GridMemData, ColumnInsertAndDeleteShiftTheGridsDataColumns) {
    CGridCtrl grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(2);
    auto& data = *grid.Sheet().dataSource;
    for (int c = 0; c < 3; ++c) grid.QuickSetText(c, 0, std::string(1, static_cast<char>('a' + c)));

    // The new data column 1 pushes the old ones to 2 and 3, and the grid's translation moves with
    // them. Without that, display column 1 would show the new empty column instead of "b".
    EXPECT_EQ(data.InsertCol(1), 0);
    EXPECT_EQ(grid.GetColumnTranslation(0), 0);
    EXPECT_EQ(grid.GetColumnTranslation(1), 2);
    EXPECT_EQ(grid.GetColumnTranslation(2), 3);
    // Each display column still shows its own data.
    EXPECT_EQ(grid.QuickGetText(1, 0), "b");
    EXPECT_EQ(grid.QuickGetText(2, 0), "c");

    EXPECT_EQ(data.DeleteCol(1), 0);
    EXPECT_EQ(grid.GetColumnTranslation(1), 1);
    EXPECT_EQ(grid.QuickGetText(1, 0), "b");
    EXPECT_EQ(grid.QuickGetText(2, 0), "c");
}

struct FindCase {
    const char* text;
    int flags;
    int startCol;
    bool found;
    int col, row;
};

TEST(GridMemData, FindFlags) {
    CGridMemData data;
    data.SetCell(0, 0, MemText("first"));
    data.SetCell(1, 0, MemText("ABC"));
    data.SetCell(1, 1, MemText("xABCx"));
    data.SetCell(0, 2, MemText("abc"));
    data.SetCell(1, 3, MemText(""));
    // A search without AlongRows stays in the starting column, so the "abc" in column 0 is not
    // found from column 1. Backwards along the rows from cell 0,0 goes round to the end, where the
    // last whole match is 0,2; the "xABCx" in row 1 is no whole match.
    const FindCase cases[] = {
        // Whole text, case-blind; down column 1.
        {"abc", 0, 1, true, 1, 0},
        // Part of text: case matters unless flag 2 upper-cases both.
        {"abc", GridFind::PartOfText, 1, false, 0, 0},
        {"abc", GridFind::PartOfText | GridFind::UpperCase, 1, true, 1, 0},
        {"BCx", GridFind::PartOfText, 1, true, 1, 1},
        // Along the rows from the start of row 0.
        {"abc", GridFind::AlongRows, 0, true, 1, 0},
        {"ABC", GridFind::AlongRows | GridFind::Backwards, 0, true, 0, 2},
        // Backwards down the column wraps from row 0 to the last row.
        {"xabcx", GridFind::Backwards, 1, true, 1, 1},
        // An empty text never matches, not even an empty cell.
        {"", 0, 1, false, 0, 0},
        {"none", GridFind::AlongRows, 0, false, 0, 0},
    };
    for (const FindCase& c : cases) {
        int col = c.startCol, row = 0;
        const int code = data.FindFirst(c.text, col, row, c.flags);
        EXPECT_EQ(code == 0, c.found) << c.text << " flags " << c.flags;
        if (c.found && code == 0) {
            EXPECT_EQ(col, c.col) << c.text << " flags " << c.flags;
            EXPECT_EQ(row, c.row) << c.text << " flags " << c.flags;
        }
    }
}

TEST(GridMemData, FindNextGoesOnAndWrapsAround) {
    CGridMemData data;
    for (int r : {1, 4, 6}) data.SetCell(2, r, MemText("hit"));
    int col = 2, row = 0;
    ASSERT_EQ(data.FindFirst("hit", col, row, 0), 0);
    EXPECT_EQ(row, 1);
    ASSERT_EQ(data.FindNext("hit", col, row, 0), 0);
    EXPECT_EQ(row, 4);
    ASSERT_EQ(data.FindNext("hit", col, row, 0), 0);
    EXPECT_EQ(row, 6);
    ASSERT_EQ(data.FindNext("hit", col, row, 0), 0);
    EXPECT_EQ(row, 1);

    // Along rows, the cells before the start in its own row come last.
    CGridMemData rows;
    rows.SetCell(0, 0, MemText("hit"));
    rows.SetCell(3, 0, MemText("hit"));
    col = 0;
    row = 0;
    ASSERT_EQ(rows.FindFirst("hit", col, row, GridFind::AlongRows), 0);
    // FindFirst looks at the starting cell itself, whereas FindNext goes on behind it.
    EXPECT_EQ(col, 0);
    ASSERT_EQ(rows.FindNext("hit", col, row, GridFind::AlongRows), 0);
    EXPECT_EQ(col, 3);
    ASSERT_EQ(rows.FindNext("hit", col, row, GridFind::AlongRows), 0);
    EXPECT_EQ(col, 0);
}

TEST(GridMemData, SortIsStableAndLeavesHeadingsInPlace) {
    CGridMemData data;
    const char* keys[] = {"b", "a", "b", "a", ""};
    for (int r = 0; r < 5; ++r) {
        // Column 1 keeps the original row number, so reading it after a sort shows where the rows
        // went.
        data.SetCell(0, r, MemText(keys[r]));
        data.SetCell(1, r, MemText(std::to_string(r).c_str()));
    }
    data.SetCell(0, -1, MemText("Key"));
    EXPECT_EQ(data.SortByColumn(0, 0), 0);
    std::string order;
    for (int r = 0; r < 5; ++r) order += TextAt(data, 1, r);
    // Equal keys keep their order; no text sorts last.
    EXPECT_EQ(order, "13024");
    EXPECT_EQ(TextAt(data, 0, -1), "Key");

    // Descending (flag 2) keeps equal keys in order too.
    EXPECT_EQ(data.SortByColumn(0, 2), 0);
    order.clear();
    for (int r = 0; r < 5; ++r) order += TextAt(data, 1, r);
    // This sort works on the order left by the first, 1 3 0 2 4. The empty key comes first, then b
    // with 0 and 2, then a with 1 and 3.
    EXPECT_EQ(order, "40213");

    CGridMemData empty;
    EXPECT_EQ(empty.SortBy({0}, 0), 1);
}

TEST(GridMemData, SortByTwoKeysAndMissingCells) {
    CGridMemData data;
    // Column 0 missing in row 2: it compares as an empty cell, last.
    const char* a[] = {"x", "x", nullptr, "w"};
    const char* b[] = {"2", "1", "0", "9"};
    for (int r = 0; r < 4; ++r) {
        if (a[r]) data.SetCell(0, r, MemText(a[r]));
        data.SetCell(1, r, MemText(b[r]));
    }
    EXPECT_EQ(data.SortBy({0, 1}, 0), 0);
    std::string order;
    for (int r = 0; r < 4; ++r) order += TextAt(data, 1, r);
    // w comes first with 9. The two x rows tie and the second key puts 1 before 2. The row without
    // a first key ends up last although its second key, 0, is the smallest.
    EXPECT_EQ(order, "9120");
}

TEST(GridMemData, FindTextToLeft) {
    CGridMemData data;
    data.SetCell(0, 0, MemText("a"));
    data.SetCell(1, 0, MemText(""));
    data.SetCell(3, 0, MemText("d"));
    int col = 3;
    // The search starts one column left of col: column 2 is missing and column 1 holds an empty
    // text, so both are passed over and column 0 is found.
    EXPECT_EQ(data.FindTextToLeft(col, 0), 0);
    EXPECT_EQ(col, 0);
    col = 6;
    EXPECT_EQ(data.FindTextToLeft(col, 0), 0);
    EXPECT_EQ(col, 3);
    col = 0;
    EXPECT_EQ(data.FindTextToLeft(col, 0), 1);
    col = 2;
    // Row 7 does not exist, which gives the same 1 as a row with no text to the left.
    EXPECT_EQ(data.FindTextToLeft(col, 7), 1);

    // The base source never reports one.
    CGridDataSource base;
    col = 3;
    EXPECT_EQ(base.FindTextToLeft(col, 0), -1);
}

}  // namespace
