/*
 * Draws the body cells of a grid and turns keyboard, mouse, wheel and focus input into moves of
 * the current cell. Cells to draw gather in m_pending; PaintPending shifts the pixels a scroll
 * left usable, adds the uncovered lines and calls PaintCells, which draws the marked cells in view
 * and empties the list. The view last painted is kept in m_paintedLeft and m_paintedTop, so a
 * first paint must come before any pixel shift. m_cell is a shared buffer that painting
 * overwrites, so handlers load it right before use. Timers drive auto-scrolling and slow the start
 * of key repeat.
 */
#include "grid/GridCellArea.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "grid/GridCtrl.h"
#include "grid/GridWalk.h"

namespace {

// The pixels between two first lines: positive when `to` lies further on.
// Stops counting once `limit` is passed, which is all a caller needs.
template <class Size>
long long Distance(int from, int to, Size size, long long limit) {
    long long sum = 0;
    const int lo = std::min(from, to), hi = std::max(from, to);
    // The sum may end one line past the limit. Callers compare it with a bound no larger than the
    // limit, so a sum cut short still counts as too far. With lines of 20, going from 2 to 5 gives
    // 60 and from 5 to 2 gives -60.
    for (int i = lo; i < hi && sum <= limit; ++i) sum += size(i);
    return to >= from ? sum : -sum;
}

// Grows a step to the power given, computed wide and held below `cap`.
long long CappedPower(long long base, int exponent, long long cap) {
    long long result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
        // Testing after each factor keeps the running product below cap before the next
        // multiplication, so it cannot run away. Base 3, exponent 3 and cap 20 go 3, 9, 27 and
        // return 20. An exponent of 0 returns 1.
        if (result >= cap) return cap;
    }
    return result;
}

}  // namespace

CGridCellArea::~CGridCellArea() = default;

// ---------------------------------------------------------------------------
// Marking and painting

void CGridCellArea::MarkCell(int col, int row) { MarkRange(col, row, col, row); }

void CGridCellArea::MarkColumn(int col) {
    // Without rows the last row would be -1, so nothing is marked.
    if (m_grid->GetNumberRows() > 0) MarkRange(col, 0, col, m_grid->GetNumberRows() - 1);
}

// Marks add up until a pass draws them. When PaintPending cannot draw at once, they stay in the
// list for a later pass.
void CGridCellArea::MarkRange(int firstCol, int firstRow, int lastCol, int lastRow) {
    m_pending.AddRange(firstCol, firstRow, lastCol, lastRow);
    PaintPending();
}

void CGridCellArea::Redraw() { Window().Invalidate(); }

void CGridCellArea::OnPaint(DrawContext& dc) {
    const int cols = m_grid->GetNumberCols(), rows = m_grid->GetNumberRows();
    // The window may have lost any of its pixels, so the whole sheet is marked. This costs little,
    // as PaintCells visits only the lines in view.
    if (cols > 0 && rows > 0) m_pending.AddRange(0, 0, cols - 1, rows - 1);
    PaintCells(dc);
}

int CGridCellArea::UseDoubleBuffer(int mode) {
    m_doubleBuffer = mode;
    // A buffer is made for mode 1 alone; other modes are just stored and count as success.
    if (mode != 1) return 0;
    const CSize size = Window().ClientSize();
    // A side of zero is raised to 1, so a window that has no size yet still asks for a valid
    // buffer.
    if (!Window().CreateBuffer({std::max(size.cx, 1), std::max(size.cy, 1)})) {
        m_doubleBuffer = 0;
        return 1;
    }
    return 0;
}

void CGridCellArea::PaintCells(DrawContext& dc) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    if (s.defaultFont) dc.SelectFont(*s.defaultFont);
    g.PrepareSectionDC(dc, nullptr, 1);
    // Both start at the first line of the view and are moved on by the walks below, so they end at
    // the last line shown even when no cell is marked.
    s.rightCol = s.leftCol;
    s.bottomRow = s.topRow;

    const int W = s.cellAreaWidth, H = s.cellAreaHeight;
    const int cols = s.numberCols, rows = s.numberRows;
    const int firstScrollCol = std::max(s.leftCol, s.frozenCols);
    const int firstScrollRow = std::max(s.topRow, s.frozenRows);
    const Pen black{PenStyle::Solid, 1, RGB(0, 0, 0)};
    std::set<std::pair<int, int>> origins;  // joined blocks painted in this pass
    CRect focusRect;
    bool haveFocusRect = false;
    int endX = 0, endY = 0;
    bool lastRowPainted = false;

    auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo({x1, y1});
        dc.LineTo({x2, y2});
    };
    auto paintCell = [&](int c, int r, CRect rect) {
        g.GetCell(c, r, m_cell);
        int oc = c, orow = r, lc = c, lr = r;
        int originFlag, dcol, drow;
        // A cell in a joined block is drawn through the block's origin. The first marked cell met
        // paints the whole block, and origins makes the block's other cells return early, so it is
        // painted once a pass even when its origin is scrolled out of view.
        if (m_cell.GetJoinInfo(originFlag, dcol, drow) == 0 &&
            g.GetJoinRange(oc, orow, lc, lr) == 0) {
            if (!origins.insert({oc, orow}).second) return;
            // Copies go to GetCellRect, so that whatever it does to its arguments leaves oc and
            // orow as they are for the drawing below.
            int gc = oc, gr = orow;
            g.GetCellRect(gc, gr, rect);
            if (oc != c || orow != r) g.GetCell(oc, orow, m_cell);
        }
        // In row-select mode each cell of the current row is drawn as current, not just the one in
        // the current column.
        const bool current =
            (oc == s.currentCol && orow == s.currentRow) || (s.rowSelectMode && r == s.currentRow);
        int index = 0;
        // Zero means not selected, so the index is moved up by one: the block at index 0 is passed
        // as 1. A current cell is passed as unselected.
        const int selected = !current && s.selection->IsSelected(oc, orow, &index) ? index + 1 : 0;
        // Saving and restoring keeps a cell type's changes to font, pen or clipping from leaking
        // into the next cell.
        const int saved = dc.SaveDC();
        g.GetCellType(m_cell.GetCellType())->Draw(dc, rect, oc, orow, m_cell, selected, current);
        dc.RestoreDC(saved);
        if (s.frozenCols > 0 || s.frozenRows > 0) {
            const Pen old = dc.SelectPen(black);
            // The frozen border is drawn in two halves, one on each side. With 2 frozen columns
            // and leftCol 5, column 1 gets a line on its right edge and column 5 one on its left.
            // Each half belongs to a cell, so it is renewed whenever that cell is painted. Rows
            // work the same way.
            if (s.frozenCols > 0 && c == s.frozenCols - 1) {
                line(rect.right - 1, rect.top, rect.right - 1, rect.bottom);
            }
            if (s.frozenCols > 0 && c == firstScrollCol)
                line(rect.left, rect.top, rect.left, rect.bottom);
            if (s.frozenRows > 0 && r == s.frozenRows - 1) {
                line(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
            }
            if (s.frozenRows > 0 && r == firstScrollRow)
                line(rect.left, rect.top, rect.right, rect.top);
            dc.SelectPen(old);
        }
        if (r == rows - 1) lastRowPainted = true;
    };

    WalkShown(
        rows, s.frozenRows, s.topRow, H, [&g](int r) { return g.GetRowHeight(r); },
        [&](int r, int top, int bottom) {
            // Each row walks the columns afresh, so endX ends as the right edge of the last column
            // shown.
            endX = 0;
            WalkShown(
                cols, s.frozenCols, s.leftCol, W, [&g](int c) { return g.GetColWidth(c); },
                [&](int c, int left, int right) {
                    const CRect rect{left, top, right, bottom};
                    if (c == s.currentCol && r == s.currentRow) {
                        focusRect = rect;
                        haveFocusRect = true;
                    }
                    // Unmarked cells are skipped here, but the walk still passes them, because the
                    // focus frame, rightCol, bottomRow and the background fill need the full
                    // extent of the view.
                    if (m_pending.Contains(c, r)) paintCell(c, r, rect);
                    s.rightCol = c;
                    endX = right;
                    return true;
                });
            if (s.rowSelectMode && r == s.currentRow) {
                // In row-select mode the frame spans the row, so it can be set only after the
                // column walk has found endX.
                focusRect = {0, top, endX, bottom};
                haveFocusRect = true;
            }
            s.bottomRow = r;
            endY = bottom;
            return true;
        });
    if (rows == 0) {
        // No row walked: the columns still end where they end.
        WalkShown(
            cols, s.frozenCols, s.leftCol, W, [&g](int c) { return g.GetColWidth(c); },
            [&](int c, int, int right) {
                s.rightCol = c;
                endX = right;
                return true;
            });
    }

    // A data source may bring more rows once the last one shows.
    const int rowsBefore = s.numberRows;
    // Asking for the index just past the last row gives the grid a chance to add rows, but only
    // when that last row was painted and there is room below it.
    if (lastRowPainted && endY < H) {
        int next = rows;
        g.ClampRequestedRow(next);
    }
    // The list is emptied before new rows are marked, or their marks would be lost. Growing from
    // 10 to 15 rows leaves rows 10 to 14 marked for the next pass.
    m_pending.Clear();
    if (s.numberRows > rowsBefore && cols > 0) {
        m_pending.AddRange(0, rowsBefore, cols - 1, s.numberRows - 1);
    }

    const COLORREF back = g.SectionBackColor(1);
    // Background is needed only where the sheet ends inside the window. If the last column was not
    // reached, the cells already fill the width. The same holds for rows, measured against the
    // count from before any growth.
    if (cols == 0 || s.rightCol == cols - 1) {
        if (endX < W) dc.FillSolidRect({endX, 0, W, H}, back);
    }
    if (rows == 0 || s.bottomRow == rows - 1) {
        if (endY < H) dc.FillSolidRect({0, endY, W, H}, back);
    }

    // The frame comes last so that no cell or background covers it. Suppression lasts for one
    // pass, as the flag is cleared right after.
    if (!m_focusSuppressed && m_hasFocus && !g.IsEditing() && haveFocusRect) {
        g.DrawCurrentCellFocus(dc, focusRect);
    }
    m_focusSuppressed = false;
    // PaintPending measures the next scroll from these values, so they must describe the pixels
    // now on screen.
    m_paintedLeft = s.leftCol;
    m_paintedTop = s.topRow;
}

void CGridCellArea::PaintPending() {
    // While updates are off the marks are kept, not dropped.
    if (!m_grid || !m_grid->IsUpdateEnabled()) return;
    CGridSettings& s = Sheet();
    IGridWindow& w = Window();
    // Here the pixels on screen cannot serve as a base for shifting: a repaint is already due, a
    // thumb hint is set, part of the window is hidden, or nothing has been painted yet (-1). The
    // whole window is repainted instead.
    if (w.HasPendingUpdate() || s.vThumbHint || s.hThumbHint || !w.IsFullyVisible() ||
        m_paintedLeft < 0) {
        w.Invalidate();
        return;
    }
    CGridCtrl& g = *m_grid;
    const int W = s.cellAreaWidth, H = s.cellAreaHeight;
    const long long dx = Distance(
        m_paintedLeft, s.leftCol, [&g](int c) { return g.GetColWidth(c); }, W);
    long long dy;
    if (s.uniformRowHeight) {
        // With equal heights a product replaces the walk over the rows, which matters for long
        // jumps. It is widened first so that it cannot overflow an int.
        dy = static_cast<long long>(s.topRow - m_paintedTop) * s.defaultRowHeight;
    } else {
        dy = Distance(
            m_paintedTop, s.topRow, [&g](int r) { return g.GetRowHeight(r); }, H);
    }
    const int cols = s.numberCols, rows = s.numberRows;
    // A shift as large as the scrolling part leaves no pixel to reuse. With W 400 and a frozen
    // width of 100, that begins at a dx of 300.
    const bool tooFar = std::llabs(dx) >= W - s.frozenWidth || std::llabs(dy) >= H - s.frozenHeight;
    // A move along both axes is repainted in full too, since MarkScrolled and the clip below deal
    // with one axis at a time.
    if ((dx != 0 || dy != 0) && (tooFar || (dx != 0 && dy != 0))) {
        if (cols > 0 && rows > 0) m_pending.AddRange(0, 0, cols - 1, rows - 1);
    } else if (dx != 0 || dy != 0) {
        const CRect clip = dx != 0 ? CRect{s.frozenWidth, 0, W, H} : CRect{0, s.frozenHeight, W, H};
        // Pixels move against the view, and the clip keeps the frozen lines in place. Going from
        // top row 3 to 5 with rows of 20 gives a dy of 40, so the picture moves up by 40.
        w.ScrollPixels(static_cast<int>(-dx), static_cast<int>(-dy), clip);
        MarkScrolled(static_cast<int>(dx), static_cast<int>(dy));
    }
    // The old and the new current cell both change their look, so both are marked. Positions
    // outside the sheet are skipped, such as -1 or a row that no longer exists.
    auto markCurrent = [&](int col, int row) {
        if (row < 0 || row >= rows) return;
        if (s.rowSelectMode) {
            if (cols > 0) m_pending.AddRange(0, row, cols - 1, row);
        } else if (col >= 0 && col < cols) {
            m_pending.AddCell(col, row);
        }
    };
    markCurrent(s.previousCurrentCol, s.previousCurrentRow);
    markCurrent(s.currentCol, s.currentRow);
    w.Draw([this](DrawContext& dc) { PaintCells(dc); });
}

// Marks the lines a pixel move of (dx, dy) uncovered.
void CGridCellArea::MarkScrolled(int dx, int dy) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    const int W = s.cellAreaWidth, H = s.cellAreaHeight;
    // Gives the band laid bare by the move: at the far end when moving forward, right after the
    // frozen part when moving back. With extent 300 and frozen size 40, a delta of 60 gives 240 to
    // 300 and -60 gives 40 to 100.
    auto uncovered = [](int delta, int frozenSize, int extent, int& lo, int& hi) {
        if (delta > 0) {
            lo = extent - delta;
            hi = extent;
        } else {
            lo = frozenSize;
            hi = frozenSize - delta;
        }
    };
    int lo, hi;
    if (dy != 0 && s.numberCols > 0) {
        uncovered(dy, s.frozenHeight, H, lo, hi);
        WalkShown(
            s.numberRows, s.frozenRows, s.topRow, H, [&g](int r) { return g.GetRowHeight(r); },
            [&](int r, int top, int bottom) {
                // Any overlap with the band marks the whole row, so a row that was cut off at the
                // edge before the scroll is completed. The walk uses the new topRow, which matches
                // the shifted pixels.
                if (bottom > lo && top < hi) m_pending.AddRange(0, r, s.numberCols - 1, r);
                return true;
            });
    }
    if (dx != 0 && s.numberRows > 0) {
        uncovered(dx, s.frozenWidth, W, lo, hi);
        WalkShown(
            s.numberCols, s.frozenCols, s.leftCol, W, [&g](int c) { return g.GetColWidth(c); },
            [&](int c, int left, int right) {
                if (right > lo && left < hi) m_pending.AddRange(c, 0, c, s.numberRows - 1);
                return true;
            });
    }
}

void CGridCellArea::InvertLine(const CRect& rect) {
    Window().Draw([&rect](DrawContext& dc) {
        const int saved = dc.SaveDC();
        // Not flips the pixels already there, so the brush colour has no effect and a second call
        // with the same rectangle restores them.
        dc.SetROP2(RasterOp::Not);
        dc.SelectPen({PenStyle::Null, 1, 0});
        dc.SelectBrush({BrushStyle::Solid, RGB(0, 0, 0)});
        // The figure leaves out its right and bottom edges.
        dc.Rectangle({rect.left, rect.top, rect.right + 1, rect.bottom + 1});
        dc.RestoreDC(saved);
    });
}

// ---------------------------------------------------------------------------
// Keys

int CGridCellArea::KeyStep(bool repeat, bool& swallow) {
    CGridSettings& s = Sheet();
    swallow = false;
    // A divisor below 1 turns acceleration off: each key press or repeat moves one line and
    // nothing is counted.
    if (s.keyRepeatDivisor < 1) return 1;
    ++m_repeatCount;
    // A long hold never overflows: the step cannot usefully pass the sheet.
    const long long cap = static_cast<long long>(std::max(s.numberRows, s.numberCols)) + 1;
    const long long q = m_repeatCount / s.keyRepeatDivisor;
    // The step is the cube of q plus one. With a divisor of 10, counts 1 to 9 move by 1, 10 to 19
    // by 2, 20 to 29 by 9 and 30 to 39 by 28. Swallowed repeats are counted as well.
    const long long step = CappedPower(q, 3, cap) + 1;
    if (q == 0 && repeat && s.keyRepeatDelay > 0) {
        // Repeats that come in before the delay is over are dropped, which
        // slows the first steps of a held key without stopping the thread.
        if (Timers::Get().IsRunning(*this, kKeyDelayTimer)) {
            swallow = true;
        } else {
            Timers::Get().SetTimer(*this, kKeyDelayTimer, static_cast<unsigned>(s.keyRepeatDelay));
        }
    }
    return static_cast<int>(std::min(step, cap));
}

void CGridCellArea::OnKeyDown(int key, int flags, bool repeat) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    s.lastInputKind = GridInput::Keyboard;
    s.lastInputKeys = flags & (GridKeys::Shift | GridKeys::Control);
    bool swallow = false;
    const int step = KeyStep(repeat, swallow);
    // A swallowed repeat reaches neither the cell type nor the hook.
    if (swallow) return;
    if (s.currentCol >= 0 && s.currentRow >= 0) {
        g.GetCell(s.currentCol, s.currentRow, m_cell);
        g.GetCellType(m_cell.GetCellType())->OnKeyDown(s.currentCol, s.currentRow, key);
    }
    int handled = 0;
    g.KeyDownHook(key, handled);
    // The hook can cancel the built-in move by setting handled; the cell type has already seen the
    // key by then.
    if (handled) return;
    MoveByKey(key, step, flags);
}

void CGridCellArea::MoveByKey(int key, int step, int flags) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    const bool ctrl = (flags & GridMouse::Control) != 0;
    switch (key) {
        case GridKey::PageUp:
            g.MoveCurrentRow(GridMove::PageBack);
            return;
        case GridKey::PageDown:
            g.MoveCurrentRow(GridMove::PageForward);
            return;
        case GridKey::End:
            ctrl ? g.MoveCurrentRow(GridMove::Last) : g.MoveCurrentColumn(GridMove::Last);
            return;
        case GridKey::Home:
            ctrl ? g.MoveCurrentRow(GridMove::First) : g.MoveCurrentColumn(GridMove::First);
            return;
        case GridKey::Left:
        case GridKey::Up:
        case GridKey::Right:
        case GridKey::Down:
            break;
        default:
            return;
    }
    const bool horizontal = key == GridKey::Left || key == GridKey::Right;
    const bool forward = key == GridKey::Right || key == GridKey::Down;
    int col = s.requestedCol, row = s.requestedRow;
    int lastCol = col, lastRow = row;
    // A forward move starts from the far edge of a joined block, or it would land inside the same
    // block. From a block over columns 2 to 4, Right with step 1 aims at 5.
    if (forward) {
        int oc = col, orow = row;
        if (g.GetJoinRange(oc, orow, lastCol, lastRow) != 0) {
            lastCol = col;
            lastRow = row;
        }
    }
    const long long from = horizontal ? (forward ? lastCol : col) : (forward ? lastRow : row);
    const long long aim = from + (forward ? step : -step);
    const int count = horizontal ? s.numberCols : s.numberRows;
    // The range goes one past each end, so the target still tells a move off the sheet from a move
    // to its first or last line.
    const int target = static_cast<int>(std::clamp<long long>(aim, -1, count));
    int aimCol = horizontal ? target : col, aimRow = horizontal ? row : target;
    // A target inside a joined block is replaced by the block's origin. Other targets, including
    // -1 and count, go on to the single-axis calls below.
    if (target >= 0 && target < count && aimCol >= 0 && aimRow >= 0 &&
        g.GetJoinOrigin(aimCol, aimRow) == 0) {
        g.SetCurrentCell(aimCol, aimRow);
        return;
    }
    if (horizontal) {
        g.SetCurrentColumn(target);
    } else {
        g.SetCurrentRow(target);
    }
}

void CGridCellArea::OnKeyUp(int key) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // The next key press starts again with single steps.
    m_repeatCount = 0;
    if (s.currentCol >= 0 && s.currentRow >= 0) {
        g.GetCell(s.currentCol, s.currentRow, m_cell);
        g.GetCellType(m_cell.GetCellType())->OnKeyUp(s.currentCol, s.currentRow, key);
    }
    int handled = 0;
    g.KeyUpHook(key, handled);
}

void CGridCellArea::OnChar(unsigned ch) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    if (s.currentCol >= 0 && s.currentRow >= 0) {
        g.GetCell(s.currentCol, s.currentRow, m_cell);
        g.GetCellType(m_cell.GetCellType())->OnChar(s.currentCol, s.currentRow, ch);
    }
    int handled = 0;
    g.CharHook(ch, handled);
}

// ---------------------------------------------------------------------------
// Mouse

bool CGridCellArea::OnCell(CPoint point, int& col, int& row, CRect& rect) {
    // HitTest reports a hit as 0. Callers leave col, row and rect unset beforehand, so they may
    // read them only after this returns true.
    return m_grid->HitTest(point.x, point.y, col, row, rect) == 0;
}

void CGridCellArea::OnLButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (g.IsEditing()) return;
    CGridSettings& s = Sheet();
    // With the mouse captured, moves outside the window still arrive, which dragging past an edge
    // depends on. OnLButtonUp gives the capture back.
    Window().SetCapture(true);
    s.lastInputKind = GridInput::LeftButton;
    s.lastInputKeys = flags & (GridKeys::Shift | GridKeys::Control);
    m_dragging = true;
    m_dragPoint = point;
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return;
    // This must be tested before SetCurrentCell, after which the pressed cell could no longer be
    // told from one that was current already.
    if (c == s.requestedCol && r == s.requestedRow && s.multiSelectMode) {
        // A press on the current cell starts a selection there as well.
        s.selection->OnMouseDown(c, r, s.lastInputKeys);
    }
    g.SetCurrentCell(c, r);
    // Loaded after the move, because a paint caused by SetCurrentCell would overwrite m_cell.
    g.GetCell(c, r, m_cell);
    if (g.GetCellType(m_cell.GetCellType())->OnLeftButton(c, r, 1, rect, point) != 0) {
        // From here until the button goes up, OnMouseMove sends moves to the current cell's type
        // and does not drag the current cell along.
        m_capturedByType = true;
    }
    int handled = 0;
    g.CellLeftButton(c, r, 1, rect, point, handled);
}

void CGridCellArea::OnLButtonUp(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    // Timer, drag and capture end wherever the button is released, and also during editing, so no
    // drag state outlives the press.
    Timers::Get().KillTimer(*this, kAutoScrollTimer);
    m_dragging = false;
    int c, r;
    CRect rect;
    if (OnCell(point, c, r, rect)) {
        g.GetCell(c, r, m_cell);
        g.GetCellType(m_cell.GetCellType())->OnLeftButton(c, r, 0, rect, point);
        int handled = 0;
        g.CellLeftButton(c, r, 0, rect, point, handled);
    }
    m_capturedByType = false;
    Window().SetCapture(false);
}

void CGridCellArea::OnLButtonDblClk(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (g.IsEditing()) return;
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return;
    g.GetCell(c, r, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnDoubleClick(c, r, rect, point);
    int handled = 0;
    g.CellDoubleClick(c, r, rect, point, handled);
}

void CGridCellArea::OnRButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (g.IsEditing()) return;
    CGridSettings& s = Sheet();
    s.lastInputKind = GridInput::RightButton;
    s.lastInputKeys = flags & (GridKeys::Shift | GridKeys::Control);
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return;
    g.SetCurrentCell(c, r);
    g.GetCell(c, r, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnRightButton(c, r, 1, rect, point);
    int handled = 0;
    g.CellRightButton(c, r, 1, rect, point, handled);
    // The menu comes last, when the clicked cell is already current and both the cell type and the
    // hook have seen the press.
    if (s.popupMenu) g.StartPopupMenu(c, r, Window().ToScreen(point), GridSection::CellArea);
}

void CGridCellArea::OnRButtonUp(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return;
    g.GetCell(c, r, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnRightButton(c, r, 0, rect, point);
    int handled = 0;
    g.CellRightButton(c, r, 0, rect, point, handled);
}

void CGridCellArea::OnMouseMove(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (g.IsEditing()) return;
    CGridSettings& s = Sheet();
    int handled = 0;
    // A cell type that took the press keeps getting moves even when the pointer is over another
    // cell or outside the area.
    if (m_capturedByType) {
        if (s.currentCol >= 0 && s.currentRow >= 0) {
            g.GetCell(s.currentCol, s.currentRow, m_cell);
            g.GetCellType(m_cell.GetCellType())
                ->OnMouseMove(s.currentCol, s.currentRow, point, flags);
        }
        g.CellMouseMove(s.currentCol, s.currentRow, point, flags, handled);
        return;
    }
    s.lastInputKind = GridInput::MouseMove;
    int c, r;
    CRect rect;
    if (OnCell(point, c, r, rect)) {
        g.GetCell(c, r, m_cell);
        g.GetCellType(m_cell.GetCellType())->OnMouseMove(c, r, point, flags);
        g.CellMouseMove(c, r, point, flags, handled);
    }
    // The button flag alone is not enough: m_dragging shows that the press began in this section.
    if ((flags & GridMouse::LeftButton) && m_dragging) DragTo(point);
}

bool CGridCellArea::AutoScrolling() const {
    return Timers::Get().IsRunning(*this, kAutoScrollTimer);
}

int CGridCellArea::DragLines(int distance, int lineSize) const {
    const CGridSettings& s = Sheet();
    const int e = s.dragScrollExponent;
    if (e <= 0) return 1;
    // A zero default size counts as one pixel.
    const long long base = std::abs(distance) / std::max(1, lineSize) + 1;
    const long long cap = static_cast<long long>(std::max(s.numberRows, s.numberCols)) + 1;
    return static_cast<int>(CappedPower(base, e, cap));
}

void CGridCellArea::DragTo(CPoint point) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // Kept for AutoScrollStep, which runs from the timer and has no mouse event to read the
    // position from.
    m_dragPoint = point;
    const int W = s.cellAreaWidth, H = s.cellAreaHeight;
    // A point outside is pulled to the nearest edge, so the drag goes on with the cell there. The
    // inner max keeps the clamp bounds in order when the area has no size.
    const CPoint inside{std::clamp(point.x, 0, std::max(0, W - 1)),
                        std::clamp(point.y, 0, std::max(0, H - 1))};
    int c, r;
    CRect rect;
    if (OnCell(inside, c, r, rect)) {
        if (s.frozenCols > 0 || s.frozenRows > 0) {
            g.SetCurrentColumn(c);
            g.SetCurrentRow(r);
        } else {
            g.SetCurrentCell(c, r);
        }
    }
    const bool outside = point.x < 0 || point.x >= W || point.y < 0 || point.y >= H;
    if (outside) {
        // A running timer is left alone, or each mouse move would undo the shorter period
        // AutoScrollStep may have chosen.
        if (!AutoScrolling()) {
            Timers::Get().SetTimer(*this, kAutoScrollTimer,
                                   static_cast<unsigned>(std::max(1, s.dragScrollDelay)));
        }
    } else {
        Timers::Get().KillTimer(*this, kAutoScrollTimer);
    }
}

void CGridCellArea::AutoScrollStep() {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    const int W = s.cellAreaWidth, H = s.cellAreaHeight;
    const CPoint p = m_dragPoint;
    int dcols = 0, drows = 0;
    if (p.x < 0) dcols = -DragLines(p.x, s.defaultColWidth);
    if (p.x >= W) dcols = DragLines(p.x - W, s.defaultColWidth);
    if (p.y < 0) drows = -DragLines(p.y, s.defaultRowHeight);
    if (p.y >= H) drows = DragLines(p.y - H, s.defaultRowHeight);
    s.lastInputKind = GridInput::MouseMove;
    if (dcols != 0) {
        // The sum is made in a wider type and then held to existing columns, so scrolling stops at
        // the first or last one. From column 3, a step of -9 gives 0.
        g.SetCurrentColumn(static_cast<int>(std::clamp<long long>(
            static_cast<long long>(s.requestedCol) + dcols, 0, std::max(0, s.numberCols - 1))));
    }
    if (drows != 0) {
        g.SetCurrentRow(static_cast<int>(std::clamp<long long>(
            static_cast<long long>(s.requestedRow) + drows, 0, std::max(0, s.numberRows - 1))));
    }
    const int lines = std::max(std::abs(dcols), std::abs(drows));
    const unsigned period =
        lines <= 1 ? static_cast<unsigned>(std::max(1, s.dragScrollDelay)) : kFastScrollPeriod;
    // Set again at each step, so the pace follows the pointer: one line at a time uses the
    // configured delay, larger steps the fast period.
    Timers::Get().SetTimer(*this, kAutoScrollTimer, period);
}

void CGridCellArea::OnTimer(unsigned id) {
    if (id == kKeyDelayTimer) {
        // The delay runs once; with the timer gone, KeyStep lets the next repeat through.
        Timers::Get().KillTimer(*this, kKeyDelayTimer);
    } else if (id == kAutoScrollTimer) {
        // A tick that arrives after the drag has ended only stops the timer.
        if (!m_dragging) {
            Timers::Get().KillTimer(*this, kAutoScrollTimer);
            return;
        }
        AutoScrollStep();
    }
}

void CGridCellArea::OnMouseWheel(int delta) {
    CGridSettings& s = Sheet();
    s.lastInputKind = GridInput::MouseMove;
    // Each full 120 units move the view by three rows, upwards for a positive delta. From top row
    // 10, a delta of 240 asks for row 4; a delta of 60 divides to 0 and leaves the row as it is.
    m_grid->SetTopRow(s.topRow - (delta / 120) * 3);
}

// ---------------------------------------------------------------------------
// Focus, tips and help

void CGridCellArea::OnSetFocus() {
    m_repeatCount = 0;
    m_capturedByType = false;
    // Set before MarkCell, because the paint it triggers reads the flag to decide on the focus
    // frame.
    m_hasFocus = true;
    m_grid->SectionGotFocus(1);
    const CGridSettings& s = Sheet();
    if (s.currentCol >= 0 && s.currentRow >= 0) MarkCell(s.currentCol, s.currentRow);
}

void CGridCellArea::OnKillFocus() {
    // Cleared first, so that repainting the current cell leaves the focus frame out.
    m_hasFocus = false;
    m_grid->SectionLostFocus(1);
    const CGridSettings& s = Sheet();
    if (s.currentCol >= 0 && s.currentRow >= 0) MarkCell(s.currentCol, s.currentRow);
}

bool CGridCellArea::ToolTipText(CPoint point, std::string& text) {
    if (!Sheet().toolTips) return false;
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return false;
    return m_grid->HintText(c, r, 1, text) != 0;
}

int CGridCellArea::HelpHitTest(CPoint point) {
    int c, r;
    CRect rect;
    if (!OnCell(point, c, r, rect)) return 0;
    return m_grid->HelpContextId(c, r, 1);
}

void CGridCellArea::OnHelp(bool f1Down, CPoint point) {
    const CGridSettings& s = Sheet();
    // F1 asks for the current cell's topic wherever the pointer is. Otherwise the point decides,
    // and a point on no cell yields 0, which is passed on as it stands.
    const int id =
        f1Down ? m_grid->HelpContextId(s.currentCol, s.currentRow, 1) : HelpHitTest(point);
    Window().OpenHelp(id);
}
