#pragma once
// The data source every sheet starts with: cells kept in memory at any row
// and column, negative ones for the headings. Sequential access is cheap;
// rows and cells come into being when first stored.
#include <memory>
#include <vector>

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"

// Find flags.
namespace GridFind {
inline constexpr int PartOfText = 1;
inline constexpr int UpperCase = 2;
inline constexpr int Backwards = 4;
inline constexpr int AlongRows = 8;
}  // namespace GridFind

class CGridMemData : public CGridDataSource {
public:
    CGridMemData();
    ~CGridMemData() override;

    // The index of the last stored row, 0 when there is none.
    int GetRowCount() override;
    int AppendRow() override { return 0; }
    int AppendCol() override { return 0; }
    int InsertRow(int row) override;
    int InsertCol(int col) override;
    int DeleteRow(int row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, int row) override;
    int Empty() override;
    int GetCell(int col, int row, CGridCell& cell) override;
    int SetCell(int col, int row, const CGridCell& cell) override;
    int FindFirst(std::string_view text, int& col, int& row, int flags) override;
    int FindNext(std::string_view text, int& col, int& row, int flags) override;
    // Stable sort of rows 0 and on through the grid's CompareCells.
    int SortBy(const std::vector<int>& cols, int flags) override;
    int SortByColumn(int col, int flags) override { return SortBy({col}, flags); }
    int FindTextToLeft(int& col, int row) override;

    // The stored cell, or null.
    const CGridCell* StoredCell(int col, int row) const;

private:
    // A cell kept in place; `stored` tells a cell set to nothing from one
    // never set.
    struct Slot {
        CGridCell cell;
        bool stored = false;
    };
    // Cells of one row: body columns from 0 and heading columns from -1.
    struct Row {
        std::vector<Slot> body, heading;
        Slot* Find(int col);
        const CGridCell* Cell(int col) const;
        // `width` is how many body columns the row will likely hold.
        Slot& Make(int col, size_t width);
    };

    Row* FindRow(int row);
    const Row* FindRow(int row) const;
    Row& MakeRow(int row);
    int BodyRows() const { return static_cast<int>(m_body.size()); }
    bool Matches(std::string_view text, const CGridCell* cell, int flags) const;

    std::vector<Row> m_body, m_heading;
    int m_findCol = 0, m_findRow = 0;
};
