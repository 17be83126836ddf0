#pragma once
// One sheet of a grid: its layout, positions, sizes, switches, default
// cells, data source and selection; plus the selection itself and the small
// numbered table in which the grid registers its cell types.
#include <memory>
#include <optional>
#include <vector>

#include "grid/GridCell.h"
#include "grid/GridMemData.h"

class CGridCtrl;
class CGridFocusEdit;
class CGridDataSource;

// Growable numbered slots; a slot, once taken, is never freed alone.
class CGridSlotTable {
public:
    struct Slot {
        bool inUse = false;
        void* object = nullptr;
        int value = 0;
        CRect rect;
    };

    // The first free slot, or -1 when the table cannot grow.
    int Add(void* object, int value = 0, const CRect* rect = nullptr);
    void* Get(int index) const;
    void Clear();
    int GetCount() const { return m_used; }
    int GetCapacity() const { return static_cast<int>(m_slots.size()); }

private:
    std::vector<Slot> m_slots;
    int m_used = 0;
};

// Key flags that steer a selection.
namespace GridKeys {
inline constexpr int Shift = 4;
inline constexpr int Control = 8;
}  // namespace GridKeys

// The selection of a sheet as a list of rectangular blocks.
class CGridMultiSelect {
public:
    // Mode bits.
    static constexpr int WholeRows = 2;
    static constexpr int FirstBlockDecides = 16;

    struct Block {
        int anchorCol = 0, anchorRow = 0, moveCol = 0, moveRow = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        int selected = 1;
    };

    explicit CGridMultiSelect(CGridCtrl* grid = nullptr) : m_grid(grid) {}
    void SetGrid(CGridCtrl* grid) { m_grid = grid; }

    void StartBlock(int col, int row);
    // 1 when no block is in progress.
    int ExtendBlock(int col, int row);
    void ClearBlocks();
    void Reset() { ClearBlocks(); }
    void SetMode(int mode);
    int GetMode() const { return m_mode; }

    // The selected flag of the deciding block holding the cell, 0 when none.
    int IsSelected(int col, int row, int* index = nullptr) const;
    // 1 when no block is in progress.
    int GetAnchor(int& col, int& row) const;
    // 1 when there is no current block.
    int GetCurrentBlock(CRect& rect) const;
    // The bounding box of all blocks (right and bottom inclusive); 1 when
    // there are none.
    int GetTotalRange(int& left, int& top, int& right, int& bottom) const;
    int GetEventCount() const { return m_eventCount; }
    const std::vector<Block>& Blocks() const { return m_blocks; }

    // 1 when there is nothing (more) to report.
    int EnumFirst(int& col, int& row);
    int EnumNext(int& col, int& row);

    // The selection rules a move applies, by what caused it.
    void OnKeyMove(int col, int row, int keyFlags);
    void OnClick(int col, int row);
    void OnMouseDown(int col, int row, int keyFlags);
    void OnDrag(int col, int row);

private:
    void Normalise(Block& b) const;
    // Marks the old selection for painting, drops it and remembers the cell.
    void ClearMarking(int col, int row);
    void Mark(int left, int top, int right, int bottom);
    bool SameAsLast(int col, int row);
    int EnumFrom(int col, int row, int& outCol, int& outRow);

    CGridCtrl* m_grid;
    std::vector<Block> m_blocks;
    int m_current = -1;  // index of the current block
    bool m_inProgress = false;
    bool m_extended = false;  // the current block was extended at least once
    int m_mode = 0;
    int m_eventCount = 0;
    bool m_enumActive = false;
    int m_enumLeft = 0, m_enumTop = 0, m_enumRight = -1, m_enumBottom = -1;
    int m_enumCol = 0, m_enumRow = 0;
    int m_lastCol = -1, m_lastRow = -1;
};

// A column's width, source of data, default cell and the data column it
// shows.
struct GridColumnEntry {
    int width = 75;
    CGridDataSource* dataSource = nullptr;
    std::unique_ptr<CGridCell> defaultCell;
    int dataColumn = 0;
};

// The seven sections of a grid window.
namespace GridSection {
inline constexpr int CellArea = 1;
inline constexpr int TopHeading = 2;
inline constexpr int SideHeading = 3;
inline constexpr int Corner = 4;
inline constexpr int HScroll = 5;
inline constexpr int VScroll = 6;
inline constexpr int Tabs = 7;
}  // namespace GridSection

// How the last move was caused; it picks the selection rule.
namespace GridInput {
inline constexpr int Keyboard = 0;
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MouseMove = 3;
inline constexpr int ScrollBar = 4;
}  // namespace GridInput

class CGridSettings {
public:
    CGridSettings();
    ~CGridSettings();
    CGridSettings(const CGridSettings&) = delete;
    CGridSettings& operator=(const CGridSettings&) = delete;

    int numberCols = 0;
    int currentCol = -1, previousCurrentCol = -1;
    int leftCol = 0, previousLeftCol = 0;
    int maxLeftCol = 0;
    int defaultColWidth = 75;
    int rightCol = 0;
    int requestedCol = -1;
    std::vector<GridColumnEntry> columns;

    int numberRows = 0;
    int currentRow = -1, previousCurrentRow = -1;
    int topRow = 0, previousTopRow = 0, maxTopRow = 0;
    std::vector<int> rowHeights;  // used while rows are not uniform
    int defaultRowHeight = 20;
    int uniformRowHeight = 0;
    int bottomRow = 0;
    int requestedRow = -1;

    std::vector<int> headingRowHeights{20};  // index ~row
    std::vector<int> headingColWidths{25};   // index ~column
    int NumberHeadingRows() const { return static_cast<int>(headingRowHeights.size()); }
    int NumberHeadingCols() const { return static_cast<int>(headingColWidths.size()); }

    std::unique_ptr<CGridCell> defaultCell;
    std::unique_ptr<CGridCell> headingDefaultCell;
    CGridCell scratchCell;

    int topHeadingHeight = 20, sideHeadingWidth = 40;
    int vScrollWidth, hScrollHeight;
    int tabWidth = 0;
    int cellAreaWidth = 0, cellAreaHeight = 0;
    // Cell area, top heading, side heading, corner, tabs, vertical and
    // horizontal scroll bars.
    CRect cellAreaRect, topHeadingRect, sideHeadingRect, cornerRect, tabRect, vScrollRect,
        hScrollRect;

    int rowSelectMode = 0;
    int multiSelectMode = 0;
    int drawingFlags = 1;  // 2: the current cell is drawn highlighted
    int border3DWidth = 1;
    int popupMenu = 0, toolTips = 0, vThumbHint = 0, hThumbHint = 0;
    int sizingMode = 1;
    int doubleClickFit = 1;
    int joinedCells = 1;
    int columnMoving = 0;
    int textOverflow = 1;
    int gridLines = 1;
    int vThumbTracking = 0, hThumbTracking = 0;
    int dragScrollExponent = 0, dragScrollDelay = 200;
    int keyRepeatDivisor = 0, keyRepeatDelay = 0;
    int frozenCols = 0, frozenRows = 0, frozenWidth = 0, frozenHeight = 0;
    const LogFont* defaultFont = nullptr;

    // The source the sheet owns, and the one it uses (the same unless a
    // caller put its own in place).
    std::unique_ptr<CGridDataSource> ownedDataSource;
    CGridDataSource* dataSource = nullptr;

    int lastInputKind = GridInput::Keyboard;
    int lastInputKeys = 0;
    std::unique_ptr<CGridMultiSelect> selection;
    int textMargin = 4;
    std::unique_ptr<CGridSlotTable> slotTable;
    Pen gridLinePen{PenStyle::Solid, 1, RGB(220, 220, 220)};
    int trackingWindowMode = 0, cancelOnFocusLoss = 0;
    int redrawEnabled = 1;
    // The sheet's own editors in place of the grid's; null uses the grid's.
    CGridFocusEdit* textEditor = nullptr;
    CGridFocusEdit* maskedEditor = nullptr;
};
