/*
 * Keeps a set of sheets, works on the current one through m_sheet, and turns its line counts and
 * sizes into section rectangles and scroll limits. A typical setter stores a size, refreshes the
 * cached frozen width or height, then lets ComputeScrollLimits clamp the scroll position.
 * LayoutWindows and ComputeScrollLimits call each other, and a depth counter stops that after one
 * nested round. Results reach the screen through m_sections, which may be null, in which case the
 * state still changes and nothing is drawn. Cell types and data sources are registered here by
 * index and are not owned.
 */
#include "grid/GridCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHeadings.h"
#include "grid/GridHint.h"
#include "grid/GridPrint.h"
#include "grid/GridScrollBars.h"
#include "grid/GridSheetTabs.h"

namespace {
// Index into m_slotTables, so the constructor has to create the tables before the first
// AddCellType.
constexpr int kCellTypeTable = 2;
constexpr int kSlotTables = 6;
// The data source registry grows in these steps from its first single slot: 1, 17, 33, 49, then
// 64, where kMaxDataSources + 1 caps it.
constexpr int kDataSourceGrowth = 16;
}  // namespace

CGridCtrl::CGridCtrl()
    : m_highlightPen{PenStyle::Solid, 1, GridEnvironment::Current().colors.buttonHighlight},
      m_shadowPen{PenStyle::Solid, 1, GridEnvironment::Current().colors.buttonShadow},
      m_cellArea(std::make_unique<CGridCellArea>()),
      m_topHeading(std::make_unique<CGridTopHeading>()),
      m_sideHeading(std::make_unique<CGridSideHeading>()),
      m_corner(std::make_unique<CGridCornerButton>()),
      m_hScroll(std::make_unique<CGridHScrollBar>()),
      m_vScroll(std::make_unique<CGridVScrollBar>()),
      m_hint(std::make_unique<CGridHint>()),
      m_tabs(std::make_unique<CGridSheetTabs>()),
      m_print(std::make_unique<CGridPrint>(*this)) {
    // The braced list needs one common type, so each pointer is cast to the base class. Every
    // section gets its grid before any sheet is set up.
    for (CGridSection* s :
         {static_cast<CGridSection*>(m_cellArea.get()),
          static_cast<CGridSection*>(m_topHeading.get()),
          static_cast<CGridSection*>(m_sideHeading.get()),
          static_cast<CGridSection*>(m_corner.get()), static_cast<CGridSection*>(m_hScroll.get()),
          static_cast<CGridSection*>(m_vScroll.get()), static_cast<CGridSection*>(m_hint.get()),
          static_cast<CGridSection*>(m_tabs.get())}) {
        s->SetGrid(this);
    }
    for (int i = 0; i < kSlotTables; ++i)
        m_slotTables.push_back(std::make_unique<CGridSlotTable>());
    // A virtual call made during construction stops at this class, so the InitSheet reached from
    // here is the empty base hook. A derived grid gets its turn for sheet 0 in CreateGrid.
    SetNumberSheets(1);
    // The built-in types are members, so the table only points at them. GetCellType falls back on
    // this first one whenever an index leads to no registered type.
    AddCellType(&m_normalType);
    AddCellType(&m_dropListType);
    AddCellType(&m_checkBoxType);
    AddCellType(&m_arrowType);
    m_redrawEnabled = 1;
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs the
// section classes complete, and the header only declares them.
CGridCtrl::~CGridCtrl() = default;

CGridSection* CGridCtrl::Section(int code) const {
    switch (code) {
        case GridSection::CellArea:
            return m_cellArea.get();
        case GridSection::TopHeading:
            return m_topHeading.get();
        case GridSection::SideHeading:
            return m_sideHeading.get();
        case GridSection::Corner:
            return m_corner.get();
        case GridSection::HScroll:
            return m_hScroll.get();
        case GridSection::VScroll:
            return m_vScroll.get();
        case GridSection::Tabs:
            return m_tabs.get();
        // The hint window has no case of its own and is reached through Hint() instead.
        default:
            return nullptr;
    }
}

CGridHeading& CGridCtrl::TopHeading() const { return *m_topHeading; }
CGridHeading& CGridCtrl::SideHeading() const { return *m_sideHeading; }

void CGridCtrl::SetTopHeadingWindow(std::unique_ptr<CGridHeading> heading) {
    if (!heading) return;
    heading->SetGrid(this);
    // The window must be read from the old heading before the move assignment below destroys that
    // heading.
    heading->SetWindow(m_topHeading->GetWindow());
    m_topHeading = std::move(heading);
    m_topHeading->Redraw();
}

void CGridCtrl::SetSideHeadingWindow(std::unique_ptr<CGridHeading> heading) {
    if (!heading) return;
    heading->SetGrid(this);
    heading->SetWindow(m_sideHeading->GetWindow());
    m_sideHeading = std::move(heading);
    m_sideHeading->Redraw();
}

int CGridCtrl::PrintInit(DrawContext& dc, int firstCol, int firstRow, int lastCol, int lastRow) {
    return m_print->Paginate(dc, firstCol, firstRow, lastCol, lastRow);
}

int CGridCtrl::PrintPage(DrawContext& dc, int page) { return m_print->PrintPage(dc, page); }

int CGridCtrl::PrintSetOption(int option, int value) { return m_print->SetOption(option, value); }

// Needs a fully constructed grid, so that both hooks reach the derived class. The answer is 1
// whatever they do, as they return nothing.
int CGridCtrl::CreateGrid() {
    InitGrid();
    InitSheet(0);
    return 1;
}

void CGridCtrl::SetSections(IGridSections* sections) {
    m_sections = sections;
    // Sections that arrive after a sheet was chosen have missed its SheetChanged, so they are told
    // about the current sheet at once.
    if (m_sections) m_sections->SheetChanged(*m_sheet);
}

// ---------------------------------------------------------------------------
// Sheets

int CGridCtrl::SetNumberSheets(int count) {
    if (count < 1 || count > kMaxSheets) return 1;
    const int old = GetNumberSheets();
    // Shrinking destroys the sheets past the new count here, possibly the current one. From this
    // point until m_sheet is set again, it must not be dereferenced.
    m_sheets.resize(static_cast<size_t>(count));
    CGridSettings* const current = m_sheet;
    const int currentIndex = m_sheetIndex;
    for (int i = old; i < count; ++i) {
        auto sheet = std::make_unique<CGridSettings>();
        // The selection and the store are tied to the grid before InitSheet runs, so the hook can
        // already use both.
        sheet->selection->SetGrid(this);
        sheet->dataSource->SetGrid(this);
        m_sheets[static_cast<size_t>(i)] = std::move(sheet);
        // InitSheet works on the sheet it prepares.
        m_sheet = m_sheets[static_cast<size_t>(i)].get();
        m_sheetIndex = i;
        InitSheet(i);
    }
    // If the current sheet was cut off, sheet 0 stands in first, because SetSheet reads tabWidth
    // through m_sheet before it switches. With sheet 4 current, a count of 3 makes sheet 0 current
    // for a moment and then sheet 2. When sheets are only added, the old current sheet is put back
    // without a new layout.
    const bool currentGone = current == nullptr || currentIndex >= count;
    m_sheet = currentGone ? m_sheets.front().get() : current;
    m_sheetIndex = currentGone ? 0 : currentIndex;
    if (current != nullptr && currentIndex >= count) SetSheet(count - 1, 1);
    return 0;
}

int CGridCtrl::SetSheet(int index, int redraw) {
    if (index < 0 || index >= GetNumberSheets()) return 1;
    // Redrawing is suppressed through the shared flag because LayoutWindows ends in RedrawAll,
    // which checks it. The caller's value is put back at the end, so updates that were off stay
    // off.
    const int saved = m_redrawEnabled;
    if (!redraw) m_redrawEnabled = 0;
    // Called while m_sheet is still the sheet being left, so code that reads it during the focus
    // change sees that sheet and not the new one.
    if (m_sections) m_sections->FocusCellArea();
    // The tab bar's width belongs to the whole control as the user sees it, but is stored per
    // sheet, so it is carried over to keep the tabs from jumping.
    const int tabWidth = m_sheet->tabWidth;
    m_sheet = m_sheets[static_cast<size_t>(index)].get();
    m_sheetIndex = index;
    m_sheet->tabWidth = tabWidth;
    if (m_sections) m_sections->SheetChanged(*m_sheet);
    // Has to come before the two assignments below: LayoutWindows finishes by setting the previous
    // position to the present one and would overwrite the -1.
    LayoutWindows();
    // The next move reports both as changed.
    m_sheet->previousTopRow = -1;
    m_sheet->previousLeftCol = -1;
    m_redrawEnabled = saved;
    return 0;
}

// ---------------------------------------------------------------------------
// Counts and sizes

GridColumnEntry CGridCtrl::MakeColumnEntry(int col) const {
    // Each column gets its own cell built from the sheet default, so a later SetGridDefault does
    // not rewrite the cells of existing columns. The data column starts out equal to the display
    // column.
    GridColumnEntry e;
    e.width = m_sheet->defaultColWidth;
    e.dataSource = m_sheet->dataSource;
    e.defaultCell = std::make_unique<CGridCell>(*m_sheet->defaultCell);
    e.dataColumn = col;
    return e;
}

int CGridCtrl::SetNumberCols(int count, int redraw) {
    if (count < 0 || count > kMaxCols) return 1;
    CGridSettings& s = *m_sheet;
    // Leaves at least one column free to scroll: with 3 frozen columns, a count of 3 lowers the
    // frozen ones to 2. A count of 0 skips this, as it would give -1.
    if (s.frozenCols >= count && count > 0) s.frozenCols = count - 1;
    const int old = s.numberCols;
    if (count < old) {
        s.columns.resize(static_cast<size_t>(count));
    } else {
        s.columns.reserve(static_cast<size_t>(count));
        for (int c = old; c < count; ++c) s.columns.push_back(MakeColumnEntry(c));
    }
    // Set only after the column entries match the new count, since the scroll limits walk the
    // columns up to numberCols.
    s.numberCols = count;
    ComputeScrollLimits();
    // A count of 0 turns the current column into -1, meaning none. When columns come back, the
    // check further down sees the negative value and moves to column 0.
    s.currentCol = std::min(s.currentCol, count - 1);
    s.requestedCol = std::min(s.requestedCol, count - 1);
    RecomputeFrozenWidth();
    if (s.currentCol < 0 && count > 0) SetCurrentColumn(0);
    if (redraw) RedrawAll();
    return 0;
}

int CGridCtrl::SetNumberRows(int count, int redraw) {
    if (count < 0) return 1;
    CGridSettings& s = *m_sheet;
    if (s.frozenRows >= count && count > 0) s.frozenRows = count - 1;
    // Above 64000 rows the grid gives up individual heights and keeps one for all, so neither
    // memory nor the scroll limits grow with the row count. Heights set before are lost.
    if (count > kUniformRowsAbove && !s.uniformRowHeight) SetUniformRowHeight(1);
    // Existing rows keep their heights; only rows added at the end take the default.
    if (!s.uniformRowHeight) s.rowHeights.resize(static_cast<size_t>(count), s.defaultRowHeight);
    s.numberRows = count;
    const int oldTop = s.topRow;
    ComputeScrollLimits();
    // Fewer rows can lower the scroll limit and pull the top row back with it, and that shift has
    // to be carried out like any other move.
    if (s.topRow != oldTop) ApplyMove();
    s.currentRow = std::min(s.currentRow, count - 1);
    s.previousCurrentRow = std::min(s.previousCurrentRow, count - 1);
    s.requestedRow = std::min(s.requestedRow, count - 1);
    RecomputeFrozenHeight();
    if (s.currentRow < 0 && count > 0) SetCurrentRow(0);
    if (redraw) RedrawAll();
    return 0;
}

int CGridCtrl::AppendCol() {
    // The data source decides first. The grid grows only when it answers 0, so the two counts
    // cannot part over a refusal, and its code goes back to the caller.
    const int code = m_sheet->dataSource->AppendCol();
    if (code == 0) SetNumberCols(GetNumberCols() + 1, 1);
    return code;
}

int CGridCtrl::AppendRow() {
    const int code = m_sheet->dataSource->AppendRow();
    if (code == 0) SetNumberRows(GetNumberRows() + 1, 1);
    return code;
}

int CGridCtrl::DeleteCol(int col) {
    CGridSettings& s = *m_sheet;
    if (s.numberCols < 1 || col < 0 || col >= s.numberCols) return 1;
    // The column may have a source of its own and show a different data column, so both are looked
    // up before anything is removed.
    const int code = SourceFor(col)->DeleteCol(DataColumn(col));
    if (code != 0) return code;
    // Removing the right entry first matters, because SetNumberCols only cuts from the end.
    // Deleting column 1 of 5 leaves 4 entries here, and its resize to 4 then drops nothing.
    s.columns.erase(s.columns.begin() + col);
    SetNumberCols(s.numberCols - 1, 1);
    return 0;
}

int CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= GetNumberRows()) return 1;
    const int code = m_sheet->dataSource->DeleteRow(row);
    if (code != 0) return code;
    CGridSettings& s = *m_sheet;
    if (!s.uniformRowHeight && row < static_cast<int>(s.rowHeights.size())) {
        // The default height added at the end keeps one entry per row until SetNumberRows cuts the
        // last one. Heights 20, 30, 40 without row 0 become 30, 40, default, and then 30, 40.
        s.rowHeights.erase(s.rowHeights.begin() + row);
        s.rowHeights.push_back(s.defaultRowHeight);
    }
    SetNumberRows(s.numberRows - 1, 1);
    return 0;
}

int CGridCtrl::SetColWidth(int col, int width) {
    if (col < 0) {
        SetHeadingColWidth(col, width);
        return 1;
    }
    if (col >= GetNumberCols() || width < 0) return 1;
    m_sheet->columns[static_cast<size_t>(col)].width = width;
    // The frozen width comes first, since ComputeScrollLimits subtracts it from the cell area to
    // find the room left for scrolling columns.
    RecomputeFrozenWidth();
    ComputeScrollLimits();
    return 0;
}

int CGridCtrl::GetColWidth(int col) const {
    // Out of range counts as width 0, so a sum over columns can run past the end without harm. The
    // overload with a reference reports the error instead.
    if (col < 0 || col >= GetNumberCols()) return 0;
    return m_sheet->columns[static_cast<size_t>(col)].width;
}

int CGridCtrl::GetColWidth(int col, int& width) const {
    if (col < 0) {
        // Heading columns are numbered -1, -2 and so on, and ~col turns these into the vector
        // indexes 0, 1 and so on. On failure width is left as it was.
        if (~col >= m_sheet->NumberHeadingCols()) return 1;
        width = m_sheet->headingColWidths[static_cast<size_t>(~col)];
        return 0;
    }
    if (col >= GetNumberCols()) return 1;
    width = GetColWidth(col);
    return 0;
}

int CGridCtrl::SetRowHeight(int row, int height) {
    CGridSettings& s = *m_sheet;
    if (row < 0 || row >= s.numberRows || height < 0) return 1;
    if (s.uniformRowHeight) {
        // With uniform heights no row has an entry of its own, so setting one row changes all of
        // them.
        s.defaultRowHeight = height;
    } else {
        s.rowHeights[static_cast<size_t>(row)] = height;
    }
    RecomputeFrozenHeight();
    ComputeScrollLimits();
    return 0;
}

int CGridCtrl::GetRowHeight(int row) const {
    const CGridSettings& s = *m_sheet;
    if (row < 0 || row >= s.numberRows) return 0;
    return s.uniformRowHeight ? s.defaultRowHeight : s.rowHeights[static_cast<size_t>(row)];
}

int CGridCtrl::GetRowHeight(int row, int& height) const {
    if (row < 0) {
        if (~row >= m_sheet->NumberHeadingRows()) return 1;
        height = m_sheet->headingRowHeights[static_cast<size_t>(~row)];
        return 0;
    }
    if (row >= GetNumberRows()) return 1;
    height = GetRowHeight(row);
    return 0;
}

// Gives rows outside the sheet a plausible height where GetRowHeight would answer 0.
int CGridCtrl::RowHeightOrDefault(int row) const {
    return row >= 0 && row < GetNumberRows() ? GetRowHeight(row) : m_sheet->defaultRowHeight;
}

int CGridCtrl::ColWidthOrDefault(int col) const {
    return col >= 0 && col < GetNumberCols() ? GetColWidth(col) : m_sheet->defaultColWidth;
}

int CGridCtrl::SetUniformRowHeight(int flag) {
    CGridSettings& s = *m_sheet;
    if (flag) {
        // Clearing alone would keep the vector's capacity, so the shrink asks for the memory back
        // as well. Individual heights are not remembered for a later switch back.
        s.rowHeights.clear();
        s.rowHeights.shrink_to_fit();
    } else if (s.uniformRowHeight) {
        // Runs only on a real change from uniform to individual heights. Passing 0 when rows
        // already have their own heights must not reset them.
        s.rowHeights.assign(static_cast<size_t>(s.numberRows), s.defaultRowHeight);
    }
    s.uniformRowHeight = flag ? 1 : 0;
    RecomputeFrozenHeight();
    return 0;
}

// Scales every size by total / sum, rounded half up. Lines that add up to
// nothing (one dragged to 0 and no other) leave the whole size to the
// innermost line instead of dividing by zero.
int CGridCtrl::Rescale(std::vector<int>& sizes, int total) {
    if (sizes.empty()) return 0;
    long long sum = 0;
    // Summed in 64 bits so that many large sizes cannot overflow.
    for (int v : sizes) sum += v;
    if (sum <= 0) {
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.front() = total;
        return 0;
    }
    // Each line is rounded by itself. Sizes 20 and 30 stretched to 100 become 40 and 60; sizes 1
    // and 1 stretched to 3 both come to 1.5 and round up to 2.
    for (int& v : sizes) {
        v = static_cast<int>(
            std::floor(static_cast<double>(total) * v / static_cast<double>(sum) + 0.5));
    }
    return 0;
}

int CGridCtrl::SetTopHeadingHeight(int height) {
    if (height < 0 || height > kMaxHeadingSize) return 1;
    m_sheet->topHeadingHeight = height;
    // The heading rows share the new total in their old proportions, so dragging the heading's
    // edge resizes all of them together.
    Rescale(m_sheet->headingRowHeights, height);
    LayoutWindows();
    return 0;
}

int CGridCtrl::SetSideHeadingWidth(int width) {
    if (width < 0 || width > kMaxHeadingSize) return 1;
    m_sheet->sideHeadingWidth = width;
    Rescale(m_sheet->headingColWidths, width);
    LayoutWindows();
    return 0;
}

int CGridCtrl::SetHeadingRowHeight(int row, int height) {
    if (row >= 0 || ~row >= m_sheet->NumberHeadingRows()) return 1;
    if (height < 0 || height > kMaxHeadingSize) return 2;
    m_sheet->headingRowHeights[static_cast<size_t>(~row)] = height;
    return 0;
}

int CGridCtrl::SetHeadingColWidth(int col, int width) {
    if (col >= 0 || ~col >= m_sheet->NumberHeadingCols()) return 1;
    if (width < 0 || width > kMaxHeadingSize) return 2;
    m_sheet->headingColWidths[static_cast<size_t>(~col)] = width;
    // A single heading column is the whole side heading, so the total width follows it and the
    // layout is redone. With several columns only the stored width changes here.
    if (m_sheet->NumberHeadingCols() == 1) {
        m_sheet->sideHeadingWidth = width;
        LayoutWindows();
    }
    return 0;
}

// The frozen width is a cached sum. Whatever changes a column width or the number of frozen
// columns must call this before the limits are computed again.
void CGridCtrl::RecomputeFrozenWidth() {
    int w = 0;
    for (int c = 0; c < m_sheet->frozenCols; ++c) w += GetColWidth(c);
    m_sheet->frozenWidth = w;
}

void CGridCtrl::RecomputeFrozenHeight() {
    int h = 0;
    for (int r = 0; r < m_sheet->frozenRows; ++r) h += GetRowHeight(r);
    m_sheet->frozenHeight = h;
}

int CGridCtrl::SetFrozenCols(int count) {
    CGridSettings& s = *m_sheet;
    if (count < 0 || count > s.numberCols) return 1;
    // Returning early keeps the scroll position, which the code below resets to the first column
    // after the frozen ones.
    if (count == s.frozenCols) return 0;
    s.frozenCols = count;
    RecomputeFrozenWidth();
    // The previous column is set along with the current one, so this reset does not look like a
    // scroll to be reported.
    s.leftCol = s.previousLeftCol = count;
    ComputeScrollLimits();
    return 0;
}

int CGridCtrl::SetFrozenRows(int count) {
    CGridSettings& s = *m_sheet;
    if (count < 0 || count > s.numberRows) return 1;
    if (count == s.frozenRows) return 0;
    s.frozenRows = count;
    RecomputeFrozenHeight();
    s.topRow = s.previousTopRow = count;
    ComputeScrollLimits();
    return 0;
}

// ---------------------------------------------------------------------------
// Layout

void CGridCtrl::LayoutWindows(int W, int H) {
    m_clientWidth = W;
    m_clientHeight = H;
    CGridSettings& s = *m_sheet;
    // During the layout these three fields hold working values, such as 0 for a hidden bar. The
    // real sizes are saved here and restored at the end.
    const int savedV = s.vScrollWidth, savedH = s.hScrollHeight, savedTab = s.tabWidth;

    int A = W - s.sideHeadingWidth;
    int B = H - s.topHeadingHeight;
    long long Cw = 0;
    // Only whether the columns fit matters, so the walk stops once they exceed the room. With A =
    // 360 and columns of 50 it ends at the eighth, with 400.
    for (int c = 0; c < s.numberCols && Cw <= A; ++c) Cw += GetColWidth(c);
    long long Rh = 0;
    if (s.uniformRowHeight) {
        // The row count has no upper limit, so the product is formed in 64 bits: 200 million rows
        // of 20 pixels already exceed an int.
        Rh = static_cast<long long>(s.numberRows) * s.defaultRowHeight;
    } else {
        for (int r = 0; r < s.numberRows && Rh <= B; ++r) Rh += GetRowHeight(r);
    }

    // The order matters, as each bar takes room from the other direction. With B = 280 and a
    // bottom bar of 16, rows totalling 273 fit at first but not in the remaining 264, so the
    // vertical bar is needed too, and the columns are then tested against the narrower A.
    if (s.tabWidth > 0 || Cw > A) B -= s.hScrollHeight;
    if (Rh > B) A -= s.vScrollWidth;
    // The bottom strip keeps its height while there are tabs, even if the columns fit, because the
    // tabs are drawn in it.
    if (Cw <= A && s.tabWidth <= 0) s.hScrollHeight = 0;
    if (Rh <= B) s.vScrollWidth = 0;

    if (Cw <= A && s.tabWidth >= 1) {
        // Nothing to scroll sideways, so the tabs take the whole strip. The horizontal bar's left
        // edge then lies beyond its right edge, leaving it no room.
        s.tabWidth = W + 6;
    } else if (s.tabWidth > 0) {
        A -= s.vScrollWidth;
        // Tabs wider than the room are cut back, so part of the strip remains for the horizontal
        // scroll bar.
        if (s.tabWidth >= A) s.tabWidth = A;
    }

    const int vb = s.vScrollWidth, hb = s.hScrollHeight, tab = s.tabWidth;
    s.vScrollRect = {W - vb, 0, W, H - hb};
    s.hScrollRect = {tab, H - hb, W - vb, H};
    s.tabRect = {0, H - hb, tab, H};
    s.topHeadingRect = {s.sideHeadingWidth, 0, W - vb, s.topHeadingHeight};
    s.sideHeadingRect = {0, s.topHeadingHeight, s.sideHeadingWidth, H - hb};
    s.cornerRect = {0, 0, s.sideHeadingWidth, s.topHeadingHeight};
    s.cellAreaRect = {s.sideHeadingWidth, s.topHeadingHeight, W - vb, H - hb};
    s.cellAreaWidth = s.cellAreaRect.Width();
    s.cellAreaHeight = s.cellAreaRect.Height();

    // The hook receives the sheet's own rectangles by reference, so its changes are what
    // PlaceSections hands to the windows below.
    AdjustLayout(s.cellAreaRect, s.topHeadingRect, s.sideHeadingRect, s.cornerRect, s.vScrollRect,
                 s.hScrollRect, s.tabRect);
    PlaceSections(m_tabDragging);
    // While the tab width is dragged the cell area stays where it is, so limits and a full redraw
    // would be wasted work on each mouse move.
    if (!m_tabDragging) {
        ComputeScrollLimits();
        RedrawAll();
    }
    // Without this a bar hidden once would keep size 0 and could not come back when the content
    // grows.
    s.vScrollWidth = savedV;
    s.hScrollHeight = savedH;
    s.tabWidth = savedTab;
    // The position after a layout counts as already reported, so the next move is compared with
    // it.
    s.previousTopRow = s.topRow;
    s.previousLeftCol = s.leftCol;
}

void CGridCtrl::PlaceSections(bool tabsOnly) {
    if (!m_sections) return;
    const CGridSettings& s = *m_sheet;
    if (!tabsOnly) {
        m_sections->Place(GridSection::CellArea, s.cellAreaRect);
        m_sections->Place(GridSection::TopHeading, s.topHeadingRect);
        m_sections->Place(GridSection::SideHeading, s.sideHeadingRect);
        m_sections->Place(GridSection::Corner, s.cornerRect);
        m_sections->Place(GridSection::VScroll, s.vScrollRect);
    }
    m_sections->Place(GridSection::HScroll, s.hScrollRect);
    m_sections->Place(GridSection::Tabs, s.tabRect);
    // A drag skips RedrawAll, so the two sections that moved are redrawn here.
    if (tabsOnly && m_redrawEnabled) {
        m_sections->Redraw(GridSection::HScroll);
        m_sections->Redraw(GridSection::Tabs);
    }
}

void CGridCtrl::ComputeScrollLimits() {
    CGridSettings& s = *m_sheet;
    const int oldMaxTop = s.maxTopRow;

    int maxTop = s.frozenRows;
    long long rest = static_cast<long long>(s.cellAreaHeight) - s.frozenHeight;
    // A default height of 0 must take the other branch, as it would divide by zero here.
    if (s.uniformRowHeight && s.defaultRowHeight > 0) {
        // Whole rows that fit below the frozen ones, counted without a walk.
        const long long fit = rest < 0 ? 0 : rest / s.defaultRowHeight;
        const long long scrolling = s.numberRows - s.frozenRows;
        // With 50 rows of 20, one frozen and a cell area of 100, rest is 80 and 4 rows fit, so the
        // limit is 46 and rows 46 to 49 fill the view.
        if (scrolling > fit) maxTop = static_cast<int>(s.numberRows - fit);
    } else {
        // Walks up from the last row until the room is used up; the row below the one that no
        // longer fits is the limit. The cost depends on the rows shown, not on the sheet's length.
        for (int r = s.numberRows - 1; r >= s.frozenRows; --r) {
            rest -= GetRowHeight(r);
            if (rest < 0) {
                maxTop = r + 1;
                break;
            }
        }
    }
    // If even the last row is taller than the room, the limit comes out one past the end. This
    // brings it back to the last row, so that it can still be shown at the top.
    maxTop = std::min(maxTop, std::max(s.numberRows - 1, 0));
    s.maxTopRow = std::max(maxTop, s.frozenRows);
    s.topRow = std::clamp(s.topRow, s.frozenRows, std::max(s.frozenRows, s.maxTopRow));

    int maxLeft = s.frozenCols;
    // The same search for columns, which have no uniform width and so always need the walk.
    rest = static_cast<long long>(s.cellAreaWidth) - s.frozenWidth;
    for (int c = s.numberCols - 1; c >= s.frozenCols; --c) {
        rest -= GetColWidth(c);
        if (rest < 0) {
            maxLeft = c + 1;
            break;
        }
    }
    maxLeft = std::min(maxLeft, std::max(s.numberCols - 1, 0));
    s.maxLeftCol = std::max(maxLeft, s.frozenCols);
    s.leftCol = std::clamp(s.leftCol, s.frozenCols, std::max(s.frozenCols, s.maxLeftCol));
    ComputeVisibleEnds();

    // The vertical bar comes or goes with the limit, which changes the
    // layout; the second layout cannot flip it back, so this ends.
    static thread_local int depth = 0;
    if ((oldMaxTop == 0) != (s.maxTopRow == 0) && depth == 0 && !m_tabDragging) {
        ++depth;
        LayoutWindows();
        --depth;
    }
}

// ---------------------------------------------------------------------------
// Redrawing

void CGridCtrl::RedrawAll() {
    // A request made while updates are off is dropped, not kept. Whoever switches them back on has
    // to ask for a redraw.
    if (!m_redrawEnabled || !m_sections) return;
    for (int section :
         {GridSection::CellArea, GridSection::Corner, GridSection::VScroll, GridSection::HScroll,
          GridSection::Tabs, GridSection::TopHeading, GridSection::SideHeading}) {
        m_sections->Redraw(section);
    }
}

void CGridCtrl::RedrawCell(int col, int row) {
    if (!m_redrawEnabled || !m_sections) return;
    // Negative indexes mean heading cells. Headings are redrawn as a whole, and only cells of the
    // body are painted one by one.
    if (col < 0 && row < 0) {
        m_sections->Redraw(GridSection::Corner);
    } else if (row < 0) {
        m_sections->Redraw(GridSection::TopHeading);
    } else if (col < 0) {
        m_sections->Redraw(GridSection::SideHeading);
    } else {
        m_sections->PaintCells(col, row, col, row);
    }
}

void CGridCtrl::RedrawColumn(int col) {
    // Without rows the last row would be -1, which elsewhere means a heading row.
    if (!m_redrawEnabled || !m_sections || GetNumberRows() == 0) return;
    m_sections->PaintCells(col, 0, col, GetNumberRows() - 1);
}

void CGridCtrl::RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow) {
    if (!m_redrawEnabled || !m_sections) return;
    m_sections->PaintCells(firstCol, firstRow, lastCol, lastRow);
}

// Unlike the redraw methods this also works while updates are off, because it only collects cells.
void CGridCtrl::MarkForRedraw(int firstCol, int firstRow, int lastCol, int lastRow) {
    if (m_sections) m_sections->PendingCells().AddRange(firstCol, firstRow, lastCol, lastRow);
}

void CGridCtrl::SetDoubleBuffer(int mode) {
    if (m_sections) m_sections->SetDoubleBuffer(mode);
}

void CGridCtrl::SystemColorsChanged() {
    // Goes by capacity and not by the number of types, so empty slots are met and have to be
    // skipped.
    for (int i = 0; i < m_slotTables[kCellTypeTable]->GetCapacity(); ++i) {
        if (auto* type = static_cast<CGridCellType*>(m_slotTables[kCellTypeTable]->Get(i))) {
            type->SystemColorsChanged();
        }
    }
    const GridSystemColors& colors = GridEnvironment::Current().colors;
    m_sheet->headingDefaultCell->SetBackColor(colors.buttonFace);
    m_highlightPen.color = colors.buttonHighlight;
    m_shadowPen.color = colors.buttonShadow;
}

int CGridCtrl::CellTypeMessage(int typeIndex, long param) {
    // GetCellType does not answer null, so a message for an unknown index goes to the normal type.
    return GetCellType(typeIndex)->CellTypeMessage(param);
}

// ---------------------------------------------------------------------------
// Registries and defaults

int CGridCtrl::AddCellType(CGridCellType* type) {
    // Answers the type's index, or -1 if it is null or the table takes no more. Only a type that
    // was given a slot is attached to the grid.
    if (!type) return -1;
    const int index = m_slotTables[kCellTypeTable]->Add(type);
    if (index < 0) return -1;
    type->Attach(this, index);
    return index;
}

CGridCellType* CGridCtrl::GetCellType(int index) const {
    if (index > 0) {
        if (auto* type = static_cast<CGridCellType*>(m_slotTables[kCellTypeTable]->Get(index))) {
            return type;
        }
    }
    // Index 0, a negative index and an empty slot all end here, so callers can use the result
    // without a check. The cast is needed because the method is const but types are handed out for
    // changing.
    return const_cast<CGridCellType*>(&m_normalType);
}

int CGridCtrl::AddDataSource(CGridDataSource* source) {
    if (!source) return -1;
    if (m_dataSources.empty()) m_dataSources.resize(1);
    // The search starts at 1, as slot 0 stays unused, and takes the first free slot. An index of
    // 64 means that all 63 usable ones are taken.
    size_t index = 1;
    while (index < m_dataSources.size() && m_dataSources[index] != nullptr) ++index;
    if (index > static_cast<size_t>(kMaxDataSources)) return -1;
    if (index >= m_dataSources.size()) {
        m_dataSources.resize(std::min(m_dataSources.size() + kDataSourceGrowth,
                                      static_cast<size_t>(kMaxDataSources) + 1));
    }
    m_dataSources[index] = source;
    source->SetGrid(this, static_cast<int>(index));
    return static_cast<int>(index);
}

void CGridCtrl::UseDataSource(CGridDataSource* source) {
    CGridSettings& s = *m_sheet;
    CGridDataSource* next = source ? source : s.ownedDataSource.get();
    // Only columns that followed the sheet's source are switched; a column given another source
    // keeps it. The comparison needs the old source, so s.dataSource may change only after the
    // loop.
    for (GridColumnEntry& column : s.columns)
        if (column.dataSource == s.dataSource) column.dataSource = next;
    s.dataSource = next;
    next->SetGrid(this);
}

CGridDataSource* CGridCtrl::GetRegisteredDataSource(int index) const {
    if (index < 1 || index >= static_cast<int>(m_dataSources.size())) return nullptr;
    return m_dataSources[static_cast<size_t>(index)];
}

int CGridCtrl::SetGridDefault(const CGridCell& cell) {
    m_sheet->defaultCell->CopyFrom(cell);
    return 0;
}

int CGridCtrl::GetGridDefault(CGridCell& cell) const {
    cell.CopyFrom(*m_sheet->defaultCell);
    return 0;
}

int CGridCtrl::SetHeadingDefault(const CGridCell& cell) {
    m_sheet->headingDefaultCell->CopyFrom(cell);
    return 0;
}

int CGridCtrl::GetHeadingDefault(CGridCell& cell) const {
    cell.CopyFrom(*m_sheet->headingDefaultCell);
    return 0;
}

int CGridCtrl::SetColDefault(int col, const CGridCell& cell) {
    if (col < 0 || col >= GetNumberCols()) return 1;
    m_sheet->columns[static_cast<size_t>(col)].defaultCell->CopyFrom(cell);
    return 0;
}

int CGridCtrl::GetColDefault(int col, CGridCell& cell) const {
    if (col < 0 || col >= GetNumberCols()) return 1;
    cell.CopyFrom(*m_sheet->columns[static_cast<size_t>(col)].defaultCell);
    return 0;
}

int CGridCtrl::SetDefaultFont(const LogFont* font) {
    if (!font) return 1;
    m_sheet->defaultFont = font;
    return 0;
}

// ---------------------------------------------------------------------------
// Hooks with a base answer of their own

int CGridCtrl::HintText(int col, int row, int section, std::string& text) {
    char buffer[64];
    // The longest possible text is 31 characters, with both numbers at 11, so the buffer is large
    // enough.
    std::snprintf(buffer, sizeof buffer, "Col:%d Row:%ld", col, static_cast<long>(row));
    text = buffer;
    return 1;
}

COLORREF CGridCtrl::SectionBackColor(int section) {
    const GridSystemColors& colors = GridEnvironment::Current().colors;
    return section == GridSection::CellArea ? colors.window : colors.buttonFace;
}

void CGridCtrl::DrawCurrentCellFocus(DrawContext& dc, const CRect& rect) {
    const int col = GetCurrentColumn(), row = GetCurrentRow();
    if (col >= 0 && row >= 0) {
        // Overwrites the shared m_scratch cell, so nothing may rely on its contents across a focus
        // repaint.
        GetCell(col, row, m_scratch);
        // The cell's type draws first, and a non-zero answer means that it has drawn its own focus
        // mark.
        if (GetCellType(m_scratch.GetCellType())->DrawFocus(dc, rect, col, row) != 0) return;
    }
    // The platform's focus rectangle: a dotted frame that inverts what it
    // covers, one pixel inside the right and bottom edges.
    const Pen oldPen = dc.SelectPen({PenStyle::Dot, 1, RGB(0, 0, 0)});
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null, 0, 0});
    // Inverting means that drawing the same frame a second time restores the pixels. The null
    // brush leaves the inside of the cell untouched.
    const RasterOp oldOp = dc.SetROP2(RasterOp::Not);
    dc.Rectangle({rect.left, rect.top, rect.right - 1, rect.bottom - 1});
    dc.SetROP2(oldOp);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CGridCtrl::OnCommand(int id) {
    // Until a menu has set the position, the hook receives column and row -1.
    if (id >= kFirstMenuCommand) MenuCommand(m_menuCol, m_menuRow, m_menuSection, id);
}
