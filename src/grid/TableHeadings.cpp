/*
 * Turns presses and drags on the two headings into selection blocks that span whole rows or
 * columns. Each heading first decides whether the event belongs to its base class; if not, it
 * takes the mouse capture, finds the line with LineAt and passes it through Press, Drag and
 * Release. Those three share m_dragging, which routes later events, and m_line, the last line
 * handled. The columns flag swaps the axes, so one set of code serves both headings.
 */
#include "grid/TableHeadings.h"

#include <algorithm>

#include "grid/GridCtrl.h"

// Adds up sizes until the sum passes the coordinate, so a border belongs to the following line:
// with widths of 75, x 74 is the first column and x 75 the second. Beyond all lines the result is
// the last one, and -1 if there are none, which is why the button handlers check for an empty grid
// before pressing.
int CTableLineDrag::LineAt(CGridCtrl& grid, bool columns, int along, bool stopAtLast) {
    const CGridSettings& s = grid.Sheet();
    const int count = columns ? s.numberCols : s.numberRows;
    const int frozen = columns ? s.frozenCols : s.frozenRows;
    const int first = columns ? s.leftCol : s.topRow;
    const int last = columns ? s.rightCol : s.bottomRow;
    auto size = [&](int i) { return columns ? grid.GetColWidth(i) : grid.GetRowHeight(i); };
    long long sum = 0;
    for (int i = 0; i < frozen && i < count; ++i) {
        sum += size(i);
        if (sum > along) return i;
    }
    // Frozen lines are already counted; starting below them would add their sizes twice.
    int i = std::max(first, frozen);
    for (; i < count; ++i) {
        sum += size(i);
        // During a drag the captured pointer can leave the heading; stopping at the last shown
        // line keeps the selection from jumping to lines out of view.
        if (sum > along || (stopAtLast && i >= last)) return i;
    }
    return count - 1;
}

void CTableLineDrag::Press(CGridCtrl& grid, bool columns, int line, int flags) {
    CGridSettings& s = grid.Sheet();
    CGridMultiSelect& selection = *s.selection;
    const int lastCol = s.numberCols - 1, lastRow = s.numberRows - 1;
    if (flags & GridMouse::Shift) {
        CRect block;
        const bool hasBlock = selection.GetCurrentBlock(block) == 0;
        const int start = columns ? block.top : block.left;
        if (!hasBlock) {
            selection.StartBlock(0, 0);
        } else if (start != 0) {
            if (columns) {
                selection.StartBlock(block.left, 0);
            } else {
                selection.StartBlock(0, block.top);
            }
        }
    } else {
        // The move must not apply the cell area's selection rules.
        const int mode = s.multiSelectMode;
        s.multiSelectMode = 0;
        grid.SetCurrentCell(columns ? line : 0, columns ? 0 : line);
        s.multiSelectMode = mode;
        if (!(flags & GridMouse::Control)) grid.ClearSelection();
        selection.StartBlock(columns ? line : 0, columns ? 0 : line);
    }
    // The far corner lies on the last line of the other axis: in a grid of 10 columns and 100
    // rows, pressing column 3 extends to column 3, row 99.
    selection.ExtendBlock(columns ? line : lastCol, columns ? lastRow : line);
    m_dragging = true;
    m_line = line;
    grid.RedrawAll();
}

void CTableLineDrag::Drag(CGridCtrl& grid, bool columns, int line) {
    // Moves within one line would otherwise repaint the whole grid for nothing.
    if (line == m_line) return;
    const CGridSettings& s = grid.Sheet();
    s.selection->ExtendBlock(columns ? line : s.numberCols - 1, columns ? s.numberRows - 1 : line);
    m_line = line;
    grid.RedrawAll();
}

void CTableLineDrag::Release(CGridCtrl& grid, bool columns, int line) {
    CGridSettings& s = grid.Sheet();
    m_dragging = false;
    m_line = -1;
    // Records the far corner of the line under the pointer at release. The selection itself stays
    // as the last Press or Drag left it.
    s.requestedCol = columns ? line : s.numberCols - 1;
    s.requestedRow = columns ? s.numberRows - 1 : line;
}

// ---------------------------------------------------------------------------

void CTableSideHeading::OnLButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *Grid();
    FocusCells();
    const bool sizing = Hot() != Sizing::None && Sheet().sizingMode > 0;
    // Border sizing, a press during a running drag, a sheet without multi-select and an empty grid
    // all go to the base heading.
    if (sizing || Active() || Sheet().multiSelectMode == 0 || g.GetNumberRows() == 0 ||
        g.GetNumberCols() == 0) {
        CGridSideHeading::OnLButtonDown(point, flags);
        return;
    }
    // With the capture, moves and the button release still arrive when the pointer leaves the
    // heading, so the drag can end.
    Window().SetCapture(true);
    Press(g, false, LineAt(g, false, point.y, false), flags);
}

void CTableSideHeading::OnMouseMove(CPoint point, int flags) {
    if (!Active()) {
        CGridSideHeading::OnMouseMove(point, flags);
        return;
    }
    Drag(*Grid(), false, LineAt(*Grid(), false, point.y, true));
}

void CTableSideHeading::OnLButtonUp(CPoint point, int flags) {
    if (!Active()) {
        CGridSideHeading::OnLButtonUp(point, flags);
        return;
    }
    Window().SetCapture(false);
    Release(*Grid(), false, LineAt(*Grid(), false, point.y, true));
}

void CTableTopHeading::OnLButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *Grid();
    FocusCells();
    const bool sizing = Hot() != Sizing::None && Sheet().sizingMode > 0;
    // As for rows, except that column moving also takes precedence over selecting.
    if (sizing || Active() || Sheet().multiSelectMode == 0 || Sheet().columnMoving ||
        g.GetNumberRows() == 0 || g.GetNumberCols() == 0) {
        CGridTopHeading::OnLButtonDown(point, flags);
        return;
    }
    Window().SetCapture(true);
    Press(g, true, LineAt(g, true, point.x, false), flags);
}

void CTableTopHeading::OnMouseMove(CPoint point, int flags) {
    if (!Active()) {
        CGridTopHeading::OnMouseMove(point, flags);
        return;
    }
    Drag(*Grid(), true, LineAt(*Grid(), true, point.x, true));
}

void CTableTopHeading::OnLButtonUp(CPoint point, int flags) {
    if (!Active()) {
        CGridTopHeading::OnLButtonUp(point, flags);
        return;
    }
    // The base class did not see the press that began this drag, so it is not told of the release
    // either.
    Window().SetCapture(false);
    Release(*Grid(), true, LineAt(*Grid(), true, point.x, true));
}
