#pragma once
// The only way the grid reaches cell contents. The base answers refuse or
// allow everything, so a source implements just what it stores. Columns
// passed here are data columns; heading cells come with their negative
// numbers.
#include <string_view>
#include <vector>

class CGridCell;
class CGridCtrl;

class CGridDataSource {
public:
    CGridDataSource() = default;
    virtual ~CGridDataSource() = default;
    CGridDataSource(const CGridDataSource&) = delete;
    CGridDataSource& operator=(const CGridDataSource&) = delete;

    // Unless stated otherwise -1 means not supported or failed.
    virtual int GetRowCount() { return -1; }
    // 0 lets the grid change its counts.
    virtual int AppendRow() { return -1; }
    virtual int InsertRow(int row) { return -1; }
    virtual int AppendCol() { return -1; }
    virtual int InsertCol(int col) { return -1; }
    virtual int DeleteRow(int row) { return -1; }
    virtual int DeleteCol(int col) { return -1; }
    virtual int DeleteCell(int col, int row) { return -1; }
    virtual int Empty() { return -1; }
    // Adds the stored properties to `cell`, which already holds the defaults.
    virtual int GetCell(int col, int row, CGridCell& cell) { return -1; }
    virtual int SetCell(int col, int row, const CGridCell& cell) { return -1; }
    virtual int FindFirst(std::string_view text, int& col, int& row, int flags) { return -1; }
    virtual int FindNext(std::string_view text, int& col, int& row, int flags) { return -1; }
    virtual int SortBy(const std::vector<int>& cols, int flags) { return -1; }
    virtual int SortByColumn(int col, int flags) { return -1; }
    // A move went past the last row: the source may add rows from `first`;
    // `added` tells how many it did.
    virtual int RowsWanted(int first, int count, int& added) { return -1; }
    virtual void CurrentRowChanged(int oldRow, int newRow) {}
    virtual void CurrentColumnChanged(int oldCol, int newCol) {}
    // Anything but 1 vetoes the move.
    virtual int AllowMove(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    // The editor is the UI's window; the core passes it through untouched.
    virtual int EditStarting(int col, int row, void*& editor) { return 1; }
    virtual int EditCharVerify(int col, int row, void* editor, unsigned& ch) { return 1; }
    virtual int EditFinishing(int col, int row, void* editor, std::string_view text,
                              int cancelled) {
        return 1;
    }
    virtual int EditContinuing(int col, int row, int& nextCol, int& nextRow) { return 1; }
    // 0 and the nearest column left of `col` whose cell in `row` has text.
    virtual int FindTextToLeft(int& col, int row) { return -1; }

    CGridCtrl* GetGrid() const { return m_grid; }
    int GetRegistryIndex() const { return m_index; }
    void SetGrid(CGridCtrl* grid, int index = -1) {
        m_grid = grid;
        if (index >= 0) m_index = index;
    }

private:
    CGridCtrl* m_grid = nullptr;
    int m_index = -1;
};
