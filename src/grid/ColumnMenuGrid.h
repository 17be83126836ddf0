#pragma once
// The grid used for result tables: columns are addressed by their data
// column, so hidden and moved columns do not disturb the table code; the
// user hides and un-hides columns and changes fonts and background colours
// from a right-button menu; fonts come from a cache shared by the cells;
// selections are drawn in a light tint with a frame around them; a few
// keys jump to the sheet's edges; the corner button selects everything.
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "grid/GridCtrl.h"

class CColumnMenuGrid : public CGridCtrl {
public:
    // Menu commands.
    static constexpr int kHideColumn = 15101;
    static constexpr int kChangeFont = 15102;
    static constexpr int kChangeBackColor = 15103;
    static constexpr int kChangeColumnFont = 15104;
    static constexpr int kChangeColumnBackColor = 15105;
    static constexpr int kUnhideColumn = 16000;  // + the column's number

    CColumnMenuGrid();
    ~CColumnMenuGrid() override;

    // The displayed column showing a data column: the one of the same
    // number first, then any from the left; 0 when none does.
    int DisplayedColumn(int dataCol) const;

    // Base operations addressed by data column.
    int SetCurrentCell(int col, int row);
    void RedrawCell(int col, int row);
    int GetCellFromSource(int col, int row, CGridCell& cell);
    int SetCell(int col, int row, CGridCell& cell);
    int SetColWidth(int col, int width);
    int GetColWidth(int col, int& width) const;
    int GetColDefault(int col, CGridCell& cell) const;
    int SetColDefault(int col, const CGridCell& cell);
    int SelectRange(int col1, int row1, int col2, int row2);
    int EnumFirstSelected(int& col, int& row);
    int EnumNextSelected(int& col, int& row);
    void RedrawColumn(int col);
    void RedrawRange(int col1, int row1, int col2, int row2);
    int GetCurrentColumn() const;
    int DeleteCol(int col);
    int DeleteSourceCell(int col, int row);

    int HideColumn(int col);
    // Width -1: the sheet's default column width.
    int UnhideColumn(int col, int width);
    // The next hidden column, -1 after the last (the next call starts over).
    int NextHiddenColumn();
    const std::vector<int>& HiddenColumns() const { return m_hidden; }

    // A font from the cache: the same description gives the same object.
    const LogFont* CreateFont(int height, int width, int escapement, int orientation, int weight,
                              int italic, int underline, int strikeOut, int charSet,
                              int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
                              std::string_view faceName);
    const LogFont* FindFont(const LogFont& description) const;
    size_t CachedFonts() const { return m_fonts.size(); }

    // The one virtual operation the grid adds; it does nothing.
    virtual void ColumnMenuReserved(int, int) {}

    // Hooks.
    void InitGrid() override;
    int AllowColumnResize(int col) override;
    void CurrentColumnChanged(int oldCol, int newCol) override;
    void CurrentRowChanged(int oldRow, int newRow) override;
    void CellMouseMove(int col, int row, CPoint point, int keys, int& handled) override;
    void CornerLeftButton(int pressed, const CRect& rect, CPoint point, int& handled) override;
    void KeyDownHook(int& key, int& handled) override;
    void CellFetched(int col, int row, CGridCell& cell) override;
    int MenuStarting(int col, int row, int section) override;
    void MenuCommand(int col, int row, int section, int id) override;
    int HelpContextId(int col, int row, int section) override { return 0; }
    int HintText(int col, int row, int section, std::string& text) override;
    int CompareCells(const CGridCell* a, const CGridCell* b, int flags) override;
    COLORREF SectionBackColor(int section) override;
    void DrawCurrentCellFocus(DrawContext& dc, const CRect& rect) override;

    // The blend of two colours at t, as the selection tint mixes them.
    static COLORREF Blend(COLORREF a, COLORREF b, double t);

private:
    void InvalidateHeadings();
    int ToDisplayed(int col) const;
    int ToData(int col) const { return col >= 0 ? GetColumnTranslation(col) : col; }
    void ApplyToSelection(const std::function<void(CGridCell&)>& change);

    std::list<std::unique_ptr<LogFont>> m_fonts;
    std::vector<int> m_hidden;
    size_t m_hiddenCursor = 0;
    bool m_restart = true;
    CGridHeadingCellType m_headingType;
    int m_headingTypeIndex = -1;
};
