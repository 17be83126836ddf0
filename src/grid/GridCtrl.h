#pragma once
// A spreadsheet-like cell grid without its window: sheets with their sizes,
// frozen lines, layout and scroll limits; cells read through data sources
// and laid over column and sheet defaults; moves, scrolling, joined blocks,
// selection, copy and paste, and the popup menu. The section windows are
// reached through IGridSections; the windows themselves are the UI's.
//
// Operations answer 0 for success, 1 for an argument out of range and 2
// when a hook or the data source refused. Hooks answer TRUE (non-zero) to
// allow. A derived grid changes behaviour only through the virtual hooks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/GridCell.h"
#include "grid/GridCellType.h"
#include "grid/GridDataSource.h"
#include "grid/GridEdit.h"
#include "grid/GridMaskedEdit.h"
#include "grid/GridMemData.h"
#include "grid/GridSection.h"
#include "grid/GridSections.h"
#include "grid/GridSettings.h"
#include "platform/Ui.h"

class CGridCellArea;
class CGridHeading;
class CGridTopHeading;
class CGridSideHeading;
class CGridCornerButton;
class CGridHScrollBar;
class CGridVScrollBar;
class CGridHint;
class CGridSheetTabs;
class CGridPrint;

// The default order of two cells for sorting: missing cells last, flag 1
// swaps the two, number cells by value, others by text, no text last.
int CompareGridCells(const CGridCell* a, const CGridCell* b, int flags);

// How a line move or scroll goes.
namespace GridMove {
inline constexpr int LineBack = 0;
inline constexpr int LineForward = 1;
inline constexpr int PageBack = 2;
inline constexpr int PageForward = 3;
inline constexpr int First = 4;
inline constexpr int Last = 5;
}  // namespace GridMove

class CGridCtrl {
public:
    static constexpr int kMaxCols = 32000;
    static constexpr int kUniformRowsAbove = 64000;
    static constexpr int kMaxSheets = 1024;
    static constexpr int kMaxHeadingSize = 1024;
    static constexpr int kMaxDataSources = 63;
    static constexpr int kFirstMenuCommand = 1000;

    CGridCtrl();
    virtual ~CGridCtrl();
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // ---- creation, sections and sheets -----------------------------------
    // Runs InitGrid and InitSheet(0), as the window's creation does.
    int CreateGrid();
    // Not owned; null drops the sections (nothing is drawn then).
    void SetSections(IGridSections* sections);
    IGridSections* Sections() const { return m_sections; }
    // Makes the grid's own section objects its sections; their windows are
    // given to each with CGridSection::SetWindow.
    void UseSectionWindows() { SetSections(&m_sectionWindows); }
    // The section objects the grid owns, by section code (null for none).
    CGridSection* Section(int code) const;
    CGridCellArea& CellArea() const { return *m_cellArea; }
    CGridHeading& TopHeading() const;
    CGridHeading& SideHeading() const;
    CGridCornerButton& Corner() const { return *m_corner; }
    CGridHScrollBar& HScrollBar() const { return *m_hScroll; }
    CGridVScrollBar& VScrollBar() const { return *m_vScroll; }
    CGridHint& Hint() const { return *m_hint; }
    CGridSheetTabs& SheetTabs() const { return *m_tabs; }
    // Replace a heading by a derived one; it takes over the old one's
    // window. Null is refused.
    void SetTopHeadingWindow(std::unique_ptr<CGridHeading> heading);
    void SetSideHeadingWindow(std::unique_ptr<CGridHeading> heading);
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    int SetNumberSheets(int count);
    int GetNumberSheets() const { return static_cast<int>(m_sheets.size()); }
    int SetSheet(int index, int redraw = 1);
    int GetSheetIndex() const { return m_sheetIndex; }
    CGridSettings& Sheet() { return *m_sheet; }
    const CGridSettings& Sheet() const { return *m_sheet; }
    void EnableUpdate(int flag) { m_redrawEnabled = flag; }
    int IsUpdateEnabled() const { return m_redrawEnabled; }

    // ---- rows, columns and sizes -----------------------------------------
    int SetNumberCols(int count, int redraw = 1);
    int GetNumberCols() const { return m_sheet->numberCols; }
    int SetNumberRows(int count, int redraw = 1);
    int GetNumberRows() const { return m_sheet->numberRows; }
    int AppendCol();
    int AppendRow();
    int DeleteCol(int col);
    int DeleteRow(int row);
    int SetColWidth(int col, int width);
    int GetColWidth(int col) const;
    // Also serves heading columns; 1 when out of range.
    int GetColWidth(int col, int& width) const;
    int SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    int GetRowHeight(int row, int& height) const;
    int SetUniformRowHeight(int flag);
    int SetTopHeadingHeight(int height);
    int GetTopHeadingHeight() const { return m_sheet->topHeadingHeight; }
    int SetSideHeadingWidth(int width);
    int GetSideHeadingWidth() const { return m_sheet->sideHeadingWidth; }
    int SetHeadingRowHeight(int row, int height);
    int SetHeadingColWidth(int col, int width);
    int SetFrozenCols(int count);
    int SetFrozenRows(int count);
    int GetFrozenCols() const { return m_sheet->frozenCols; }
    int GetFrozenRows() const { return m_sheet->frozenRows; }

    // ---- layout ----------------------------------------------------------
    // Lays the sections out in a client area of this size.
    void LayoutWindows(int clientWidth, int clientHeight);
    // Again, in the client size last given.
    void LayoutWindows() { LayoutWindows(m_clientWidth, m_clientHeight); }
    // While the tab bar's width is dragged only the bars below move.
    void SetTabDragging(bool dragging) { m_tabDragging = dragging; }
    void ComputeScrollLimits();
    // The last column and row shown, as painting finds them.
    void ComputeVisibleEnds();

    // ---- cells -----------------------------------------------------------
    int GetCell(int col, int row, CGridCell& cell);
    int SetCell(int col, int row, CGridCell& cell);
    int GetCellFromSource(int col, int row, CGridCell& cell);
    // The text as GetCell produces it; empty when the cell has none.
    std::string QuickGetText(int col, int row);
    int QuickSetText(int col, int row, std::string_view text);
    int GetColumnTranslation(int col) const;
    int SetColumnTranslation(int col, int dataCol);
    int DeleteSourceCell(int col, int row);
    int JoinCells(int firstCol, int firstRow, int lastCol, int lastRow);
    int GetJoinOrigin(int& col, int& row);
    int GetJoinRange(int& col, int& row, int& lastCol, int& lastRow);
    int SetGridDefault(const CGridCell& cell);
    int GetGridDefault(CGridCell& cell) const;
    int SetHeadingDefault(const CGridCell& cell);
    int GetHeadingDefault(CGridCell& cell) const;
    int SetColDefault(int col, const CGridCell& cell);
    int GetColDefault(int col, CGridCell& cell) const;
    int SetDefaultFont(const LogFont* font);

    int AddCellType(CGridCellType* type);
    CGridCellType* GetCellType(int index) const;
    int AddDataSource(CGridDataSource* source);
    CGridDataSource* GetRegisteredDataSource(int index) const;
    // The current sheet reads and stores its cells through `source` (not
    // owned; it must outlive its use), its columns included; null gives
    // the sheet its own store back.
    void UseDataSource(CGridDataSource* source);

    // ---- moves and scrolling ---------------------------------------------
    int SetCurrentCell(int col, int row);
    int SetCurrentColumn(int col);
    int SetCurrentRow(int row);
    int SetLeftColumn(int col);
    int SetTopRow(int row);
    int MoveCurrentRow(int how);
    int MoveCurrentColumn(int how);
    int ScrollRows(int how);
    int ScrollColumns(int how);
    int GetCurrentColumn() const { return m_sheet->currentCol; }
    int GetCurrentRow() const { return m_sheet->currentRow; }
    int GetLeftColumn() const { return m_sheet->leftCol; }
    int GetRightColumn() const { return m_sheet->rightCol; }
    int GetTopRow() const { return m_sheet->topRow; }
    int GetBottomRow() const { return m_sheet->bottomRow; }
    // 1 when the target row cannot be reached; the target is adjusted.
    int ClampRequestedRow(int& row);
    int ClampRequestedColumn(int& col);
    void EnsureCurrentRowVisible();
    void EnsureCurrentColumnVisible();
    void ApplyMove();

    // ---- geometry --------------------------------------------------------
    int HitTest(int x, int y, int& col, int& row);
    int HitTest(int x, int y, int& col, int& row, CRect& rect);
    int GetCellRect(int& col, int& row, CRect& rect);
    int GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, CRect& rect);
    // Whether any cell of the range lies in the cell area's view.
    bool IsRangeShown(int firstCol, int firstRow, int lastCol, int lastRow);

    // ---- selection, clipboard and menu -----------------------------------
    int SetMultiSelectMode(int mode);
    int ClearSelection();
    // The sheet as a new one meets the user: no block marked, no key of the
    // last input held, the current cell at the first cell (and the anchor of
    // the next block).
    int StartAfresh();
    int SelectRange(int firstCol, int firstRow, int lastCol, int lastRow);
    int EnumFirstSelected(int& col, int& row);
    int EnumNextSelected(int& col, int& row);
    int CopySelected(std::string& text, int clear = 0);
    int CopyToClipboard(const std::string& text);
    int Paste(std::string_view text);
    int EnableMenu(int flag);
    int EmptyMenu();
    int AddMenuItem(int id, std::string_view text);
    const std::vector<PopupMenuItem>& MenuItems() const { return m_menu; }
    int StartPopupMenu(int col, int row, CPoint screenPoint, int section);

    int BestFit(int firstCol, int lastCol, int rowsToScan, int flags);
    int MoveColumnEntry(int from, int to, int before);
    int DefaultCompareCells(const CGridCell* a, const CGridCell* b, int flags) {
        return CompareGridCells(a, b, flags);
    }

    // ---- redrawing -------------------------------------------------------
    void RedrawAll();
    void RedrawCell(int col, int row);
    void RedrawColumn(int col);
    void RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow);
    // Adds cells to the cell area's paint list without painting.
    void MarkForRedraw(int firstCol, int firstRow, int lastCol, int lastRow);
    void SetDoubleBuffer(int mode);
    const Pen& HighlightPen() const { return m_highlightPen; }
    const Pen& ShadowPen() const { return m_shadowPen; }
    // The system colours changed: the types, the heading default and the
    // pens follow.
    void SystemColorsChanged();
    // The private message that reaches a cell type: its answer.
    int CellTypeMessage(int typeIndex, long param);
    bool IsEditing() const { return m_editing; }

    // ---- in-place editing ------------------------------------------------
    // 0 when the editor is shown, 1 when the cell cannot be edited, 2 when
    // the current cell cannot be moved there. A first character above 0
    // reaches the editor as typed.
    int StartEdit(int col, int row, unsigned firstChar = 0);
    // 1 when the edit is over, 0 when it was refused and stays open.
    int EndEdit(std::string_view text, int cancelled, int continuing, int nextCol, int nextRow);
    int EditColumn() const { return m_editCol; }
    int EditRow() const { return m_editRow; }
    // The edited cell as it was read when the edit started.
    CGridCell& EditCell() { return m_editCell; }
    CGridEdit& TextEditor() { return m_textEdit; }
    CGridMaskedEdit& MaskedEditor() { return m_maskedEdit; }
    CGridFocusEdit* ActiveEditor() const { return m_activeEditor; }

    // ---- printing --------------------------------------------------------
    // Paginates the range for the printer context: the number of pages.
    int PrintInit(DrawContext& dc, int firstCol, int firstRow, int lastCol, int lastRow);
    int PrintPage(DrawContext& dc, int page);
    int PrintSetOption(int option, int value);
    CGridPrint& Printer() const { return *m_print; }

    // ---- hooks -----------------------------------------------------------
    virtual void SectionGotFocus(int section) {}
    virtual void InitGrid() {}
    virtual void InitSheet(int sheet) {}
    virtual int AllowCellMove(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    virtual int AllowViewMove(int oldLeft, int oldTop, int newLeft, int newTop) { return 1; }
    virtual void RowsWantedPastEnd(int numberRows, int missing, int added) {}
    virtual int AllowColumnResize(int col) { return 1; }
    virtual void ColumnResizing(int col, int& width) {}
    virtual void ColumnResized(int col, int& width) {}
    virtual int AllowRowResize(int row) { return 1; }
    virtual void RowResizing(int row, int& height) {}
    virtual void RowResized(int row, int& height) {}
    virtual int AllowTopHeadingResize() { return 1; }
    virtual int AllowSideHeadingResize() { return 1; }
    virtual int TopHeadingResizing(int& height) { return 1; }
    virtual int SideHeadingResizing(int& width) { return 1; }
    virtual int TopHeadingResized(int& height) { return 1; }
    virtual int SideHeadingResized(int& width) { return 1; }
    virtual void CurrentColumnChanged(int oldCol, int newCol) {}
    virtual void CurrentRowChanged(int oldRow, int newRow) {}
    virtual void CurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow) {}
    virtual void LeftColumnChanged(int oldCol, int newCol) {}
    virtual void TopRowChanged(int oldRow, int newRow) {}
    virtual void CellLeftButton(int col, int row, int pressed, const CRect& rect, CPoint point,
                                int& handled) {}
    virtual void CellRightButton(int col, int row, int pressed, const CRect& rect, CPoint point,
                                 int& handled) {}
    virtual void CellDoubleClick(int col, int row, const CRect& rect, CPoint point, int& handled) {}
    virtual void CellMouseMove(int col, int row, CPoint point, int keys, int& handled) {}
    virtual void TopHeadingLeftButton(int col, int row, int pressed, const CRect& rect,
                                      CPoint point, int& handled) {}
    virtual void TopHeadingRightButton(int col, int row, int pressed, const CRect& rect,
                                       CPoint point, int& handled) {}
    virtual void TopHeadingDoubleClick(int col, int row, const CRect& rect, CPoint point,
                                       int& handled) {}
    virtual void SideHeadingLeftButton(int col, int row, int pressed, const CRect& rect,
                                       CPoint point, int& handled) {}
    virtual void SideHeadingRightButton(int col, int row, int pressed, const CRect& rect,
                                        CPoint point, int& handled) {}
    virtual void SideHeadingDoubleClick(int col, int row, const CRect& rect, CPoint point,
                                        int& handled) {}
    virtual void CornerLeftButton(int pressed, const CRect& rect, CPoint point, int& handled) {}
    virtual void CornerRightButton(int pressed, const CRect& rect, CPoint point, int& handled) {}
    virtual void CornerDoubleClick(const CRect& rect, CPoint point, int& handled) {}
    virtual void KeyDownHook(int& key, int& handled) {}
    virtual void KeyUpHook(int& key, int& handled) {}
    virtual void CharHook(unsigned& ch, int& handled) {}
    virtual void CellFetched(int col, int row, CGridCell& cell) {}
    virtual void CellStoring(int col, int row, CGridCell& cell) {}
    virtual int CellTypeNotify(int typeIndex, int col, int row, int message, long param) {
        return 1;
    }
    virtual int EditStarting(int col, int row, void*& editor) { return 1; }
    virtual int EditCharVerify(int col, int row, void* editor, unsigned& ch) { return 1; }
    virtual int EditFinishing(int col, int row, void* editor, std::string_view text,
                              int cancelled) {
        return 1;
    }
    virtual int EditContinuing(int col, int row, int& nextCol, int& nextRow) { return 1; }
    virtual void MenuCommand(int col, int row, int section, int id) {}
    virtual int MenuStarting(int col, int row, int section) { return 1; }
    virtual int HelpContextId(int col, int row, int section) { return 0; }
    virtual int HintText(int col, int row, int section, std::string& text);
    virtual int VScrollHintText(int row, std::string& text) { return 1; }
    virtual int HScrollHintText(int col, std::string& text) { return 1; }
    virtual int CompareCells(const CGridCell* a, const CGridCell* b, int flags) {
        return DefaultCompareCells(a, b, flags);
    }
    virtual void PrepareSectionDC(DrawContext& dc, DrawContext* second, int section) {}
    virtual void AdjustLayout(CRect& cellArea, CRect& topHeading, CRect& sideHeading, CRect& corner,
                              CRect& vScroll, CRect& hScroll, CRect& tabs) {}
    virtual void SheetTabSelected(int sheet) {}
    virtual COLORREF SectionBackColor(int section);
    virtual void DrawCurrentCellFocus(DrawContext& dc, const CRect& rect);
    virtual void SectionLostFocus(int section) {}
    virtual int AllowColumnDrag(int col) { return 1; }
    virtual int AllowColumnMove(int from, int to) { return 1; }
    virtual void ColumnMoved(int from, int to) {}

    // A menu command reaches MenuCommand with the cell the menu was opened
    // on when its id is 1000 or more.
    void OnCommand(int id);

private:
    struct SheetGuard;

    GridColumnEntry MakeColumnEntry(int col) const;
    void RecomputeFrozenWidth();
    void RecomputeFrozenHeight();
    int RowHeightOrDefault(int row) const;
    int ColWidthOrDefault(int col) const;
    static int Rescale(std::vector<int>& sizes, int total);
    void ReadDefaults(int col, int row, CGridCell& cell) const;
    CGridDataSource* SourceFor(int col) const;
    int DataColumn(int col) const;
    bool Joined(int col, int row, int& originCol, int& originRow, int& lastCol, int& lastRow);
    void SelectionStart();
    int PageRows(int from, bool forward) const;
    int PageCols(int from, bool forward) const;
    int LineTarget(int from, int how, bool rows) const;
    int StepTopRow(int step);
    int StepLeftColumn(int step);
    void NotifyFocusChange(int oldCol, int oldRow);
    void PlaceSections(bool tabsOnly);
    int TopRowFor(int row) const;
    int LeftColFor(int col) const;
    int MeasureRowLimit(int maxTop) const;
    // The cell an edit ended towards goes on to, stepped over joined
    // blocks and wrapped at the sheet's edges.
    void StepEditTarget(int& nextCol, int& nextRow);
    void RedrawIfOverflowing(std::string_view text);

    std::vector<std::unique_ptr<CGridSettings>> m_sheets;
    CGridSettings* m_sheet = nullptr;
    int m_sheetIndex = 0;
    int m_redrawEnabled = 1;

    std::vector<std::unique_ptr<CGridSlotTable>> m_slotTables;  // the third holds the types
    CGridCellType m_normalType;
    CGridDropListType m_dropListType;
    CGridCheckBoxType m_checkBoxType;
    CGridArrowType m_arrowType;
    CGridCell m_scratch;
    CGridCell m_editCell;
    Pen m_highlightPen, m_shadowPen;
    std::vector<PopupMenuItem> m_menu;
    int m_menuCol = -1, m_menuRow = -1, m_menuSection = 0;
    std::vector<CGridDataSource*> m_dataSources;  // index 0 never used

    IGridSections* m_sections = nullptr;
    std::unique_ptr<CGridCellArea> m_cellArea;
    std::unique_ptr<CGridHeading> m_topHeading;
    std::unique_ptr<CGridHeading> m_sideHeading;
    std::unique_ptr<CGridCornerButton> m_corner;
    std::unique_ptr<CGridHScrollBar> m_hScroll;
    std::unique_ptr<CGridVScrollBar> m_vScroll;
    std::unique_ptr<CGridHint> m_hint;
    std::unique_ptr<CGridSheetTabs> m_tabs;
    std::unique_ptr<CGridPrint> m_print;
    CGridSectionWindows m_sectionWindows{*this};
    int m_clientWidth = 0, m_clientHeight = 0;
    bool m_tabDragging = false;
    bool m_editing = false;
    int m_editCol = -1, m_editRow = -1;
    int m_editSection = GridSection::CellArea;
    CGridEdit m_textEdit{this};
    CGridMaskedEdit m_maskedEdit{this};
    CGridFocusEdit* m_activeEditor = nullptr;
};
