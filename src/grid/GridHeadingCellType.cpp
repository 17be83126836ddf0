/*
 * Draws a heading cell and makes it stand out, with a bolder font and a raised edge, while its row
 * or column holds a selected cell, or the current cell when there are no selected blocks. Other
 * heading cells are left to the base class, which also draws the marked ones before the edge goes
 * on top.
 */
#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"

bool CGridHeadingCellType::LineSelected(int col, int row) const {
    // Only a side-heading cell (column < 0) or a top-heading cell (row < 0)
    // stands for a line.
    if (!m_grid || (col < 0) == (row < 0)) return false;
    const CGridSettings& s = m_grid->Sheet();
    const CGridMultiSelect& selection = *s.selection;
    if (selection.Blocks().empty()) {
        if (s.currentCol < 0 || s.currentRow < 0) return false;
        return col < 0 ? s.currentRow == row : s.currentCol == col;
    }
    const bool wholeRows = (selection.GetMode() & CGridMultiSelect::WholeRows) != 0;
    for (const CGridMultiSelect::Block& b : selection.Blocks()) {
        if (col < 0) {
            if (row < b.top || row > b.bottom) continue;
            // The blocks only narrow the search; IsSelected decides. In whole-row mode one column
            // answers for the row, and a column heading looks at the rows of every block until it
            // finds a selected cell.
            const int last = wholeRows ? b.left : b.right;
            for (int c = b.left; c <= last; ++c) {
                if (selection.IsSelected(c, row)) return true;
            }
        } else {
            if (!wholeRows && (col < b.left || col > b.right)) continue;
            for (int r = b.top; r <= b.bottom; ++r) {
                if (selection.IsSelected(col, r)) return true;
            }
        }
    }
    return false;
}

void CGridHeadingCellType::Draw(DrawContext& dc, const CRect& rect, int col, int row,
                                CGridCell& cell, int selected, int current) {
    if (!LineSelected(col, row)) {
        CGridCellType::Draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    LogFont bold;
    if (const LogFont* own = cell.GetFont()) {
        bold = *own;
    } else if (m_grid->Sheet().defaultFont) {
        bold = *m_grid->Sheet().defaultFont;
    }
    bold.weight += 400;
    // The heavier font goes on a copy, so the caller's cell keeps its own; a weight of 400 becomes
    // 800.
    CGridCell drawn(cell);
    drawn.SetFont(&bold);
    CGridCellType::Draw(dc, rect, col, row, drawn, selected, current);

    SavedDC saved(dc);
    dc.SelectPen(m_blackPen);
    GridLine(dc, rect.right - 2, rect.top, rect.right - 2, rect.bottom - 1);
    GridLine(dc, rect.left, rect.bottom - 2, rect.right - 1, rect.bottom - 2);
    dc.SelectPen(m_grid->ShadowPen());
    GridLine(dc, rect.right - 3, rect.top + 1, rect.right - 3, rect.bottom - 2);
    GridLine(dc, rect.left + 1, rect.bottom - 3, rect.right - 2, rect.bottom - 3);
    dc.SelectPen(m_grid->HighlightPen());
    GridLine(dc, rect.left + 1, rect.bottom - 3, rect.left + 1, rect.top + 1);
    GridLine(dc, rect.left + 1, rect.top + 1, rect.right - 3, rect.top + 1);
}
