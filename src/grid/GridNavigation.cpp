// Moving the current cell and the visible range, and where cells lie.
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/GridWalk.h"

// ---------------------------------------------------------------------------
// Clamping and visibility

namespace {
// A target inside a joined block (first to last on one axis), reached from
// `from`: moving forward enters the block at its start or, from inside,
// leaves it past its end; moving back from inside leaves it before its
// start. Where there is no line to leave to, the target stays.
int StepOverBlock(int target, int from, int first, int last, int count) {
    // With a block from 3 to 5: going from 2 to 3 gives 3, from 3 to 4 gives 6, from 5 to 4 gives
    // 2, and from 6 back to 5 stays at 5.
    const bool inside = from >= first && from <= last;
    if (target > from) {
        if (!inside) return first;
        // A block that ends on the last line has nothing after it, so the move stays within the
        // block at the target.
        return last + 1 < count ? last + 1 : target;
    }
    if (target < from && inside && first - 1 >= 0) return first - 1;
    return target;
}
}  // namespace

// Turns a wanted row into one that exists, first offering the data source the chance to supply
// more rows. Returns 1 if the row lies past the end and the requested row is already the last one;
// otherwise 0 with `row` adjusted.
int CGridCtrl::ClampRequestedRow(int& row) {
    CGridSettings& s = *m_sheet;
    if (row >= s.numberRows) {
        int added = 0;
        // Counts the rows up to and including the target: with 10 rows and target 12, 3 are
        // missing.
        const int missing = row - s.numberRows + 1;
        if (s.dataSource->RowsWanted(s.numberRows, missing, added) == 0 && added > 0) {
            SetNumberRows(s.numberRows + added, 1);
        } else {
            added = 0;
        }
        // Called whether or not rows were added; `added` is 0 when the source gave none.
        RowsWantedPastEnd(s.numberRows, missing, added);
        // Checked again because the source may add fewer rows than were missing; the move then
        // ends on the new last row.
        if (row >= s.numberRows) {
            if (s.numberRows == s.requestedRow + 1) return 1;
            row = s.numberRows - 1;
        }
    }
    if (row < 0) row = 0;
    int oc, orow, lc, lr;
    // Joined blocks come after the range checks, so the lookup and the step work on an existing
    // row. A negative requested column means there is no cell to look up.
    if (s.requestedCol >= 0 && Joined(s.requestedCol, row, oc, orow, lc, lr)) {
        row = StepOverBlock(row, s.requestedRow, orow, lr, s.numberRows);
    }
    return 0;
}

// The column counterpart of ClampRequestedRow, but the number of columns does not grow here: past
// the end means the last column, or 1 if that is already the requested one.
int CGridCtrl::ClampRequestedColumn(int& col) {
    CGridSettings& s = *m_sheet;
    if (col >= s.numberCols) {
        if (s.requestedCol == s.numberCols - 1) return 1;
        col = s.numberCols - 1;
    }
    if (col < 0) col = 0;
    int oc, orow, lc, lr;
    if (s.requestedRow >= 0 && Joined(col, s.requestedRow, oc, orow, lc, lr)) {
        col = StepOverBlock(col, s.requestedCol, oc, lc, s.numberCols);
    }
    return 0;
}

// The smallest top row from which `row` still fits in the area.
int CGridCtrl::TopRowFor(int row) const {
    const CGridSettings& s = *m_sheet;
    const int avail = s.cellAreaHeight - s.frozenHeight;
    int top;
    if (s.uniformRowHeight && s.defaultRowHeight > 0) {
        // With 100 of room, rows of 20 and row 20, this gives 20 - 5 + 1 = 16, and rows 16 to 20
        // fill the room exactly.
        top = row - avail / s.defaultRowHeight + 1;
    } else {
        top = s.frozenRows;
        long long rest = avail;
        for (int r = row; r >= s.frozenRows; --r) {
            rest -= GetRowHeight(r);
            // Row r no longer fits, so the one below it is the top. If the loop runs out first,
            // the top stays at the first scrolled row.
            if (rest < 0) {
                top = r + 1;
                break;
            }
        }
    }
    // A row taller than the room gives row + 1 above and is brought back to `row`. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(top, s.frozenRows, std::max(s.frozenRows, row));
}

// Works as the row-by-row branch of TopRowFor does: widths are taken from `col` leftwards until
// the room beside the frozen columns is used up.
int CGridCtrl::LeftColFor(int col) const {
    const CGridSettings& s = *m_sheet;
    int left = s.frozenCols;
    long long rest = s.cellAreaWidth - s.frozenWidth;
    for (int c = col; c >= s.frozenCols; --c) {
        rest -= GetColWidth(c);
        if (rest < 0) {
            left = c + 1;
            break;
        }
    }
    return std::clamp(left, s.frozenCols, std::max(s.frozenCols, col));
}

// Scrolls as little as it can: a row above the view becomes the top row, and one below is brought
// in at the bottom through TopRowFor. Frozen rows stay on screen, so they need no scrolling.
void CGridCtrl::EnsureCurrentRowVisible() {
    CGridSettings& s = *m_sheet;
    const int row = s.requestedRow;
    if (row < s.frozenRows) return;
    if (row < s.topRow) {
        s.topRow = row;
        return;
    }
    const int top = TopRowFor(row);
    // The top just moves down here; a smaller result means the row already fits in the present
    // view.
    if (top > s.topRow) s.topRow = top;
}

void CGridCtrl::EnsureCurrentColumnVisible() {
    CGridSettings& s = *m_sheet;
    const int col = s.requestedCol;
    if (col < s.frozenCols) return;
    // Comes before the limit check below, so moving left still works when the view stands at its
    // limit.
    if (col < s.leftCol) {
        s.leftCol = col;
        return;
    }
    // Past the scroll limit the view cannot follow any further.
    if (s.leftCol >= s.maxLeftCol) return;
    const int left = std::min(LeftColFor(col), s.maxLeftCol);
    if (left > s.leftCol) s.leftCol = left;
}

// The last row and column shown, as the cell area finds them when it
// paints: the first line that passes the area's edge.
namespace {
template <class Size>
int LastShown(int count, int frozen, int first, int extent, Size size) {
    if (count == 0) return 0;
    long long pos = 0;
    int last = first;
    for (int i = 0; i < count;) {
        // After the frozen lines the walk jumps to the first scrolled line, passing over those
        // hidden between.
        if (i == frozen && first > frozen) i = first;
        if (i >= count) break;
        last = i;
        pos += size(i);
        if (pos >= extent) break;
        ++i;
    }
    return last;
}
}  // namespace

// Uses leftCol and topRow, so it has to run after both are settled; ApplyMove calls it once the
// Set methods have changed them.
void CGridCtrl::ComputeVisibleEnds() {
    CGridSettings& s = *m_sheet;
    s.rightCol = LastShown(s.numberCols, s.frozenCols, s.leftCol, s.cellAreaWidth,
                           [this](int c) { return GetColWidth(c); });
    s.bottomRow = LastShown(s.numberRows, s.frozenRows, s.topRow, s.cellAreaHeight,
                            [this](int r) { return GetRowHeight(r); });
}

// ---------------------------------------------------------------------------
// Moves

int CGridCtrl::SetCurrentRow(int row) {
    // Returns 0 when the row was moved to or was already the requested one, 1 when there is no
    // further row, and 2 when a hook refused.
    CGridSettings& s = *m_sheet;
    SelectionStart();
    if (row == s.requestedRow) return 0;
    if (ClampRequestedRow(row) != 0) return 1;
    // Clamping can lead back to the start: from row 0 the target -1 becomes 0, and no hook should
    // hear of that.
    if (row == s.requestedRow) return 0;
    if (!AllowCellMove(s.requestedCol, s.requestedRow, s.requestedCol, row)) return 2;
    // bottomRow itself counts as hidden because it may be cut off by the edge, as LastShown counts
    // partly shown lines.
    const bool hidden = row >= s.frozenRows && (row >= s.bottomRow || row < s.topRow);
    // The hook is given the target row as the new top row; the final top is worked out afterwards
    // by EnsureCurrentRowVisible and may be smaller.
    if (hidden && !AllowViewMove(s.leftCol, s.topRow, s.leftCol, row)) return 2;
    // The order matters: the scrolling reads requestedRow, and ApplyMove needs the new topRow to
    // work out the visible end and to notice the scroll.
    s.requestedRow = row;
    EnsureCurrentRowVisible();
    ApplyMove();
    return 0;
}

int CGridCtrl::SetCurrentColumn(int col) {
    CGridSettings& s = *m_sheet;
    SelectionStart();
    if (col == s.requestedCol) return 0;
    if (ClampRequestedColumn(col) != 0) return 1;
    if (col == s.requestedCol) return 0;
    // The data source is asked before the grid's own hook, and any answer but 1 stops the move.
    if (s.dataSource->AllowMove(s.requestedCol, s.requestedRow, col, s.requestedRow) != 1) {
        return 2;
    }
    if (!AllowCellMove(s.requestedCol, s.requestedRow, col, s.requestedRow)) return 2;
    const bool hidden = col >= s.frozenCols && (col >= s.rightCol || col < s.leftCol);
    if (hidden && !AllowViewMove(s.leftCol, s.topRow, col, s.topRow)) return 2;
    s.requestedCol = col;
    EnsureCurrentColumnVisible();
    ApplyMove();
    return 0;
}

// Unlike the single-axis moves, this refuses a target outside the grid with 1 instead of clamping
// it, and does not ask for more rows.
int CGridCtrl::SetCurrentCell(int col, int row) {
    CGridSettings& s = *m_sheet;
    if (col == s.requestedCol && row == s.requestedRow) return 0;
    if (col < 0 || col >= s.numberCols || row < 0 || row >= s.numberRows) return 1;
    // A target inside a joined block is replaced by the block's origin, which may be the requested
    // cell already, hence the second test.
    GetJoinOrigin(col, row);
    if (col == s.requestedCol && row == s.requestedRow) return 0;
    if (s.dataSource->AllowMove(s.currentCol, s.currentRow, col, row) != 1) return 2;
    if (!AllowCellMove(s.currentCol, s.currentRow, col, row)) return 2;
    const bool colHidden = col >= s.frozenCols && (col >= s.rightCol || col < s.leftCol);
    const bool rowHidden = row >= s.frozenRows && (row >= s.bottomRow || row < s.topRow);
    // One question covers both axes, and it is asked before either coordinate is stored, so a
    // refusal leaves the cell and the view as they were.
    if ((colHidden || rowHidden) && !AllowViewMove(s.leftCol, s.topRow, col, row)) return 2;
    s.requestedCol = col;
    s.requestedRow = row;
    EnsureCurrentColumnVisible();
    EnsureCurrentRowVisible();
    ApplyMove();
    return 0;
}

// A plain key move starts from the anchor of the block being built.
void CGridCtrl::SelectionStart() {
    CGridSettings& s = *m_sheet;
    // With Shift or Control the block is being extended, so the current cell is left as it is;
    // input other than the keyboard leaves it too.
    if (s.lastInputKind != GridInput::Keyboard ||
        (s.lastInputKeys & (GridKeys::Shift | GridKeys::Control))) {
        return;
    }
    int col, row;
    if (s.selection->GetAnchor(col, row) == 0) {
        s.currentCol = col;
        s.currentRow = row;
    }
}

// Scrolls the view without changing the requested cell. A target out of range is clamped and still
// gives 0; 2 means AllowViewMove refused.
int CGridCtrl::SetTopRow(int row) {
    CGridSettings& s = *m_sheet;
    // The inner max covers a maxTopRow below frozenRows, where the bounds would otherwise cross
    // and std::clamp be undefined.
    row = std::clamp(row, s.frozenRows, std::max(s.frozenRows, s.maxTopRow));
    if (row == s.topRow) return 0;
    if (!AllowViewMove(s.leftCol, s.topRow, s.leftCol, row)) return 2;
    s.topRow = row;
    ApplyMove();
    return 0;
}

int CGridCtrl::SetLeftColumn(int col) {
    CGridSettings& s = *m_sheet;
    col = std::clamp(col, s.frozenCols, std::max(s.frozenCols, s.maxLeftCol));
    if (col == s.leftCol) return 0;
    if (!AllowViewMove(s.leftCol, s.topRow, col, s.topRow)) return 2;
    s.leftCol = col;
    ApplyMove();
    return 0;
}

// How far a page goes from `from`: sizes are taken line by line while they
// fit in the area below the frozen lines.
int CGridCtrl::PageRows(int from, bool forward) const {
    const CGridSettings& s = *m_sheet;
    long long rest = static_cast<long long>(s.cellAreaHeight) - s.frozenHeight;
    int r = from;
    // Going forward may run past the last row, so that ClampRequestedRow can ask the data source
    // for the rows of a whole page. With 10 rows of 20, 100 of room and a start at 8, the result
    // is 13 if rows past the end are 20 as well. The added cellAreaHeight bounds the walk even
    // where heights are 0.
    const int stop = forward ? s.numberRows + std::max(0, s.cellAreaHeight) : 0;
    while (forward ? r < stop : r > stop) {
        const int h = RowHeightOrDefault(r);
        if (rest - h < 0) break;
        rest -= h;
        r += forward ? 1 : -1;
    }
    return r;
}

int CGridCtrl::PageCols(int from, bool forward) const {
    const CGridSettings& s = *m_sheet;
    long long rest = static_cast<long long>(s.cellAreaWidth) - s.frozenWidth;
    int c = from;
    // Stops at the number of columns, as no columns are added on demand; a result equal to that
    // number is clamped by the setter.
    const int stop = forward ? s.numberCols : 0;
    while (forward ? c < stop : c > stop) {
        const int w = ColWidthOrDefault(c);
        if (rest - w < 0) break;
        rest -= w;
        c += forward ? 1 : -1;
    }
    return c;
}

// Gives a raw target that may be -1 or past the end. The setters it is handed to bring it into
// range, and SetCurrentRow relies on seeing the overshoot to ask for more rows.
int CGridCtrl::LineTarget(int from, int how, bool rows) const {
    const int count = rows ? GetNumberRows() : GetNumberCols();
    switch (how) {
        case GridMove::LineBack:
            return from - 1;
        case GridMove::LineForward:
            return from + 1;
        case GridMove::PageBack:
            return rows ? PageRows(from, false) : PageCols(from, false);
        case GridMove::PageForward:
            return rows ? PageRows(from, true) : PageCols(from, true);
        case GridMove::First:
            return 0;
        // Stands for GridMove::Last; the callers sort out unknown values before they get here.
        default:
            return count - 1;
    }
}

int CGridCtrl::MoveCurrentRow(int how) {
    if (how < GridMove::LineBack || how > GridMove::Last) return 0;
    // Counts from the requested cell, not the current one, which during a multiple selection is
    // the anchor and would hold a growing block in place.
    return SetCurrentRow(LineTarget(m_sheet->requestedRow, how, true));
}

int CGridCtrl::MoveCurrentColumn(int how) {
    if (how < GridMove::LineBack || how > GridMove::Last) return 0;
    return SetCurrentColumn(LineTarget(m_sheet->requestedCol, how, false));
}

int CGridCtrl::StepTopRow(int step) {
    const int last = GetNumberRows() - 1;
    // The loop below passes rows of height 0, which would show no movement: from top row 4 with
    // rows 5 and 6 at height 0, a step of 1 ends at 7.
    int row = m_sheet->topRow + step;
    while (row >= 0 && row <= last && GetRowHeight(row) == 0) row += step;
    // Nothing but hidden rows, or none at all, lay in that direction, so the view stays.
    if (row < 0 || row > last) return 0;
    return SetTopRow(row);
}

int CGridCtrl::StepLeftColumn(int step) {
    const int last = GetNumberCols() - 1;
    int col = m_sheet->leftCol + step;
    while (col >= 0 && col <= last && GetColWidth(col) == 0) col += step;
    if (col < 0 || col > last) return 0;
    return SetLeftColumn(col);
}

// Single lines go through StepTopRow to skip rows of height 0. The other moves rely on SetTopRow's
// clamp, so Last ends at maxTopRow when that is less than the last row.
int CGridCtrl::ScrollRows(int how) {
    switch (how) {
        case GridMove::LineBack:
            return StepTopRow(-1);
        case GridMove::LineForward:
            return StepTopRow(1);
        case GridMove::PageBack:
        case GridMove::PageForward:
        case GridMove::First:
        case GridMove::Last:
            return SetTopRow(LineTarget(m_sheet->topRow, how, true));
        default:
            return 0;
    }
}

int CGridCtrl::ScrollColumns(int how) {
    switch (how) {
        case GridMove::LineBack:
            return StepLeftColumn(-1);
        case GridMove::LineForward:
            return StepLeftColumn(1);
        case GridMove::PageBack:
        case GridMove::PageForward:
        case GridMove::First:
        case GridMove::Last:
            return SetLeftColumn(LineTarget(m_sheet->leftCol, how, false));
        default:
            return 0;
    }
}

// The common end of the setters here: turns the requested cell into the current one, then reports
// what differs from the previous values and updates the sections. The callers must have stored
// requestedCol, requestedRow, leftCol and topRow by then.
void CGridCtrl::ApplyMove() {
    CGridSettings& s = *m_sheet;
    // Without multiple selection, or while a cell is being edited, the selection is bypassed and
    // the current cell is the requested one.
    if (s.multiSelectMode == 0 || m_editing) {
        s.currentCol = s.requestedCol;
        s.currentRow = s.requestedRow;
    } else {
        CGridMultiSelect& sel = *s.selection;
        switch (s.lastInputKind) {
            case GridInput::LeftButton:
                sel.OnMouseDown(s.requestedCol, s.requestedRow, s.lastInputKeys);
                break;
            case GridInput::RightButton:
                sel.OnClick(s.requestedCol, s.requestedRow);
                break;
            case GridInput::MouseMove:
                sel.OnDrag(s.requestedCol, s.requestedRow);
                break;
            default:
                sel.OnKeyMove(s.requestedCol, s.requestedRow, s.lastInputKeys);
                break;
        }
        // The requested cell is the fallback if the selection has no anchor to give. With one, the
        // current cell stays at the anchor while the requested cell runs ahead.
        int col = s.requestedCol, row = s.requestedRow;
        sel.GetAnchor(col, row);
        s.currentCol = col;
        s.currentRow = row;
    }
    // Done before the notifications, so that their handlers find rightCol and bottomRow matching
    // the new view.
    ComputeVisibleEnds();

    const bool colChanged = s.currentCol != s.previousCurrentCol;
    const bool rowChanged = s.currentRow != s.previousCurrentRow;
    if (colChanged) {
        // For each axis the data source hears of the change before the grid's own hook;
        // CurrentCellChanged follows once, even if both axes moved.
        s.dataSource->CurrentColumnChanged(s.previousCurrentCol, s.currentCol);
        CurrentColumnChanged(s.previousCurrentCol, s.currentCol);
    }
    if (rowChanged) {
        s.dataSource->CurrentRowChanged(s.previousCurrentRow, s.currentRow);
        CurrentRowChanged(s.previousCurrentRow, s.currentRow);
    }
    if (colChanged || rowChanged) {
        CurrentCellChanged(s.previousCurrentCol, s.currentCol, s.previousCurrentRow, s.currentRow);
    }
    const bool leftChanged = s.leftCol != s.previousLeftCol;
    const bool topChanged = s.topRow != s.previousTopRow;
    if (leftChanged) LeftColumnChanged(s.previousLeftCol, s.leftCol);
    if (topChanged) TopRowChanged(s.previousTopRow, s.topRow);

    if (colChanged || rowChanged) NotifyFocusChange(s.previousCurrentCol, s.previousCurrentRow);
    // The cell type at the current cell is told of scrolling even if the cell itself did not
    // change; negative coordinates mean there is no cell to tell.
    if ((leftChanged || topChanged) && s.currentCol >= 0 && s.currentRow >= 0) {
        CGridCell cell;
        GetCell(s.currentCol, s.currentRow, cell);
        GetCellType(cell.GetCellType())->OnViewScrolled(s.currentCol, s.currentRow, cell);
    }
    // There may be no sections to update, in which case the state and the notifications are still
    // brought up to date.
    if (m_sections) {
        for (int section : {GridSection::CellArea, GridSection::SideHeading,
                            GridSection::TopHeading, GridSection::VScroll, GridSection::HScroll}) {
            m_sections->Update(section);
        }
    }
    // Has to come last: the comparisons and notifications above read the previous values, and with
    // an earlier update NotifyFocusChange would get the new cell as the old one.
    s.previousCurrentCol = s.currentCol;
    s.previousCurrentRow = s.currentRow;
    s.previousLeftCol = s.leftCol;
    s.previousTopRow = s.topRow;
}

void CGridCtrl::NotifyFocusChange(int oldCol, int oldRow) {
    const CGridSettings& s = *m_sheet;
    CGridCell cell;
    // The old cell may lie outside the grid if rows or columns have gone since, so it is checked
    // against both counts before it is read.
    if (oldCol >= 0 && oldRow >= 0 && oldCol < s.numberCols && oldRow < s.numberRows) {
        GetCell(oldCol, oldRow, cell);
        GetCellType(cell.GetCellType())->OnLostFocus(oldCol, oldRow, cell);
    }
    if (s.currentCol >= 0 && s.currentRow >= 0) {
        GetCell(s.currentCol, s.currentRow, cell);
        GetCellType(cell.GetCellType())->OnGotFocus(s.currentCol, s.currentRow, cell);
    }
}

// ---------------------------------------------------------------------------
// Geometry

namespace {
// Left (top) edge of a line in the cell area: the frozen lines first, then
// the scrolled ones from the first shown; lines scrolled off lie before 0.
template <class Size>
long long EdgeOf(int line, int frozen, int frozenSize, int first, Size size) {
    long long pos = 0;
    if (line < frozen) {
        for (int i = 0; i < line; ++i) pos += size(i);
        return pos;
    }
    pos = frozenSize;
    if (line >= first) {
        for (int i = first; i < line; ++i) pos += size(i);
    } else {
        for (int i = line; i < first; ++i) pos -= size(i);
    }
    return pos;
}

// The line under `at` and its extent, walking the frozen lines and then the
// scrolled ones; false on a miss.
template <class Size>
bool LineAt(int at, int count, int frozen, int first, Size size, int& line, int& from, int& to) {
    long long pos = 0;
    for (int i = 0; i < count; ++i) {
        // Lines between the frozen ones and the first shown take no room on screen and must not
        // add to the position.
        if (i == frozen && first > i) i = first;
        if (i >= count) break;
        const long long next = pos + size(i);
        // A line owns its start but not its end: with lines of 20, position 20 belongs to the
        // second line, from 20 to 40. A line of size 0 cannot be hit.
        if (next > at) {
            line = i;
            from = static_cast<int>(pos);
            to = static_cast<int>(next);
            return true;
        }
        pos = next;
    }
    return false;
}
}  // namespace

int CGridCtrl::HitTest(int x, int y, int& col, int& row) {
    CRect rect;
    return HitTest(x, y, col, row, rect);
}

int CGridCtrl::HitTest(int x, int y, int& col, int& row, CRect& rect) {
    const CGridSettings& s = *m_sheet;
    // Coordinates are relative to the cell area, whose right and bottom edges no longer belong to
    // it.
    if (x < 0 || y < 0 || x >= s.cellAreaWidth || y >= s.cellAreaHeight) return 1;
    int c, r, left, right, top, bottom;
    if (!LineAt(
            x, s.numberCols, s.frozenCols, s.leftCol, [this](int i) { return GetColWidth(i); }, c,
            left, right)) {
        return 1;
    }
    if (!LineAt(
            y, s.numberRows, s.frozenRows, s.topRow, [this](int i) { return GetRowHeight(i); }, r,
            top, bottom)) {
        return 1;
    }
    // Written after both axes have hit, so a miss leaves the caller's col, row and rect unchanged.
    col = c;
    row = r;
    rect = {left, top, right, bottom};
    int oc, orow, lc, lr;
    // In a joined block GetCellRect replaces the single cell's rectangle by the whole block's and
    // passes col and row on to GetJoinRange, so the caller gets the block and not the part under
    // the point.
    if (Joined(c, r, oc, orow, lc, lr)) GetCellRect(col, row, rect);
    return 0;
}

// col and row go in and out: GetJoinRange may change them to the start of a joined block. The
// rectangle is not cut to the cell area, so a cell scrolled off to the left or top has negative or
// frozen-area coordinates.
int CGridCtrl::GetCellRect(int& col, int& row, CRect& rect) {
    const CGridSettings& s = *m_sheet;
    int lastCol = col, lastRow = row;
    GetJoinRange(col, row, lastCol, lastRow);
    auto width = [this](int i) { return GetColWidth(i); };
    auto height = [this](int i) { return GetRowHeight(i); };
    rect.left = static_cast<int>(EdgeOf(col, s.frozenCols, s.frozenWidth, s.leftCol, width));
    // The right edge is the last column's left edge plus its width; the block's own columns are
    // not summed, as some may be scrolled off.
    rect.right = static_cast<int>(EdgeOf(lastCol, s.frozenCols, s.frozenWidth, s.leftCol, width)) +
                 GetColWidth(lastCol);
    rect.top = static_cast<int>(EdgeOf(row, s.frozenRows, s.frozenHeight, s.topRow, height));
    rect.bottom =
        static_cast<int>(EdgeOf(lastRow, s.frozenRows, s.frozenHeight, s.topRow, height)) +
        GetRowHeight(lastRow);
    return 0;
}

bool CGridCtrl::IsRangeShown(int firstCol, int firstRow, int lastCol, int lastRow) {
    const CGridSettings& s = *m_sheet;
    const auto shown = [](int count, int frozen, int first, int extent, auto size, int lo, int hi) {
        bool found = false;
        WalkShown(count, frozen, first, extent, size, [&](int i, int, int) {
            // Overwritten for each line visited, so the callback answers false on a hit to end the
            // walk before the next line resets it.
            found = i >= lo && i <= hi;
            return !found;
        });
        return found;
    };
    // Both axes must have a line of the range on screen; the columns are not walked if the rows
    // already fail.
    return shown(
               s.numberRows, s.frozenRows, s.topRow, s.cellAreaHeight,
               [this](int r) { return GetRowHeight(r); }, firstRow, lastRow) &&
           shown(
               s.numberCols, s.frozenCols, s.leftCol, s.cellAreaWidth,
               [this](int c) { return GetColWidth(c); }, firstCol, lastCol);
}

int CGridCtrl::GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, CRect& rect) {
    const CGridSettings& s = *m_sheet;
    // Edges that the walk does not reach keep these values, 10 beyond the area, so a border drawn
    // there falls outside the view.
    rect = {-10, -10, s.cellAreaWidth + 10, s.cellAreaHeight + 10};
    auto walk = [](int count, int frozen, int frozenSize, int first, int extent, int from, int to,
                   auto size, int& lo, int& hi) {
        if (from >= frozen && frozen > 0) lo = frozenSize;
        long long pos = 0;
        for (int i = 0; i < count && pos <= extent;) {
            if (i == frozen && first > i) i = first;
            if (i >= count) break;
            if (i == from) lo = static_cast<int>(pos);
            pos += size(i);
            // The far edge is set if it lies within the extent; otherwise it keeps its place
            // outside, and the range reads as running on.
            if (i == to && pos <= extent) hi = static_cast<int>(pos);
            ++i;
        }
    };
    walk(
        s.numberCols, s.frozenCols, s.frozenWidth, s.leftCol, s.cellAreaWidth, firstCol, lastCol,
        [this](int i) { return GetColWidth(i); }, rect.left, rect.right);
    walk(
        s.numberRows, s.frozenRows, s.frozenHeight, s.topRow, s.cellAreaHeight, firstRow, lastRow,
        [this](int i) { return GetRowHeight(i); }, rect.top, rect.bottom);
    return 0;
}
