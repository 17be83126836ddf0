// A sheet used the way a result table uses it, from filling to sorting.
#include <gtest/gtest.h>

#include "GridTest_support.h"
#include "grid/GridCtrl.h"
#include "platform/ScriptedUi.h"

namespace {

// Sorts by value, largest first, wherever either cell holds a number (a
// pasted value is a text), and counts its comparisons.
class ResultLikeGrid : public CGridCtrl {
public:
    int comparisons = 0;
    int CompareCells(const CGridCell* a, const CGridCell* b, int flags) override {
        ++comparisons;
        if (a && b &&
            (a->GetDataType() == GridData::Number || b->GetDataType() == GridData::Number)) {
            const double x = a->GetNumber(), y = b->GetNumber();
            return x > y ? -1 : (x < y ? 1 : 0);
        }
        return DefaultCompareCells(a, b, flags);
    }
};

std::string Row(CGridCtrl& grid, int row) {
    std::string text;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        if (c) text += '|';
        text += grid.QuickGetText(c, row);
    }
    return text;
}

TEST(GridWholeRoad, FillReorderCopyPasteAndSort) {
    ScopedGridEnvironment scoped(CommaDecimal());
    ScriptedUi ui;
    ResultLikeGrid grid;
    RecordingSections sections;
    grid.SetSections(&sections);
    grid.CreateGrid();

    // Filled as a result table fills it: headings at row -1, numbers below.
    grid.EnableUpdate(0);
    grid.SetNumberCols(3);
    grid.SetNumberRows(6);
    const char* headings[] = {"Time", "V(out)", "I(R1)"};
    for (int c = 0; c < 3; ++c) grid.QuickSetText(c, -1, headings[c]);
    const double values[4][3] = {
        {0.0, 1.5, 0.001}, {0.1, -2.25, 0.002}, {0.2, 1234.5, 0.0005}, {0.3, 0.1, 0.003}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            CGridCell cell;
            cell.SetNumber(values[r][c]);
            grid.SetCell(c, r, cell);
        }
    }
    grid.EnableUpdate(1);
    grid.LayoutWindows(500, 300);
    EXPECT_EQ(Row(grid, -1), "Time|V(out)|I(R1)");
    EXPECT_EQ(Row(grid, 2), "0,2|1.234,5|0,0005");

    // The current column moves to the front: its data column goes with it.
    ASSERT_EQ(grid.MoveColumnEntry(1, 0, 1), 0);
    EXPECT_EQ(Row(grid, -1), "V(out)|Time|I(R1)");
    EXPECT_EQ(Row(grid, 1), "-2,25|0,1|0,002");
    EXPECT_EQ(grid.GetColumnTranslation(0), 1);

    // A 2 x 2 block copied, pasted into the empty rows and copied back.
    grid.SetMultiSelectMode(1);
    grid.SelectRange(0, 1, 1, 2);
    std::string copied;
    ASSERT_EQ(grid.CopySelected(copied), 0);
    EXPECT_EQ(copied, "-2,25\t0,1\n1.234,5\t0,2");
    grid.CopyToClipboard(copied);
    ASSERT_TRUE(ui.Clipboard().has_value());

    grid.ClearSelection();
    ASSERT_EQ(grid.SetCurrentCell(0, 4), 0);
    ASSERT_EQ(grid.Paste(*ui.Clipboard()), 0);
    EXPECT_EQ(Row(grid, 4), "-2,25|0,1|");
    EXPECT_EQ(Row(grid, 5), "1.234,5|0,2|");
    std::string again;
    ASSERT_EQ(grid.CopySelected(again), 0);
    EXPECT_EQ(again, copied);

    // Sorted by the voltage column through the grid's own comparison. The
    // pasted cells are texts now but still sort by value, and equal values
    // keep their order.
    for (int r = 4; r < 6; ++r) {
        CGridCell cell;
        grid.GetCellFromSource(0, r, cell);
        ASSERT_EQ(cell.GetDataType(), GridData::Text);
    }
    ASSERT_EQ(grid.Sheet().dataSource->SortByColumn(grid.GetColumnTranslation(0), 0), 0);
    EXPECT_GT(grid.comparisons, 0);
    EXPECT_EQ(Row(grid, 0), "1.234,5|0,2|0,0005");
    EXPECT_EQ(Row(grid, 1), "1.234,5|0,2|");
    EXPECT_EQ(Row(grid, 2), "1,5|0|0,001");
    EXPECT_EQ(Row(grid, 3), "0,1|0,3|0,003");
    EXPECT_EQ(Row(grid, 4), "-2,25|0,1|0,002");
    EXPECT_EQ(Row(grid, 5), "-2,25|0,1|");
    // The headings stayed where they were.
    EXPECT_EQ(Row(grid, -1), "V(out)|Time|I(R1)");
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
