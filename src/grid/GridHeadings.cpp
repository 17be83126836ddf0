/*
 * Paints a grid's top or side heading and turns mouse actions on it into line sizing, heading
 * sizing and column moves. One class serves both by swapping axes on m_top: a line is a body
 * column or row that the heading labels, a head is one of the heading's own rows or columns,
 * numbered from -HeadCount() at the outer edge to -1 beside the cells. Painting and hit tests walk
 * the shown lines the same way, so they agree on positions. A mouse move finds the border, a press
 * starts sizing or dragging, and the release ends it.
 */
#include "grid/GridHeadings.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridWalk.h"

CGridHeading::~CGridHeading() = default;

// ---------------------------------------------------------------------------
// Axes

int CGridHeading::LineCount() const {
    return m_top ? m_grid->GetNumberCols() : m_grid->GetNumberRows();
}

int CGridHeading::LineSize(int line) const {
    return m_top ? m_grid->GetColWidth(line) : m_grid->GetRowHeight(line);
}

int CGridHeading::Frozen() const { return m_top ? Sheet().frozenCols : Sheet().frozenRows; }

int CGridHeading::FirstShown() const { return m_top ? Sheet().leftCol : Sheet().topRow; }

int CGridHeading::Extent() const { return m_top ? Sheet().cellAreaWidth : Sheet().cellAreaHeight; }

int CGridHeading::HeadCount() const {
    return m_top ? Sheet().NumberHeadingRows() : Sheet().NumberHeadingCols();
}

int CGridHeading::HeadExtent() const {
    return m_top ? Sheet().topHeadingHeight : Sheet().sideHeadingWidth;
}

int CGridHeading::HeadingLineSize(int line) const {
    const CGridSettings& s = Sheet();
    const std::vector<int>& sizes = m_top ? s.headingRowHeights : s.headingColWidths;
    // ~line turns -1 into index 0 and -2 into 1, so the first size belongs to the line beside the
    // cells. A line outside the list has size 0, which the painting loop skips as hidden.
    if (line >= 0 || ~line >= static_cast<int>(sizes.size())) return 0;
    return sizes[static_cast<size_t>(~line)];
}

void CGridHeading::Address(int line, int head, int& col, int& row) const {
    col = m_top ? line : head;
    row = m_top ? head : line;
}

void CGridHeading::RecalcHeadingSizes() {
    CGridSettings& s = Sheet();
    std::vector<int>& sizes = m_top ? s.headingRowHeights : s.headingColWidths;
    if (sizes.empty()) return;
    int others = 0;
    for (size_t i = 1; i < sizes.size(); ++i) others += sizes[i];
    // The line beside the cells takes whatever the others leave: 60 pixels less 20 and 15 gives
    // 25, and never less than 0.
    sizes[0] = std::max(0, HeadExtent() - others);
    Redraw();
}

// ---------------------------------------------------------------------------
// Painting

template <class Want>
void CGridHeading::PaintLines(DrawContext& dc, Want want) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    if (s.defaultFont) dc.SelectFont(*s.defaultFont);
    g.PrepareSectionDC(dc, nullptr, Code());
    const int heads = HeadCount();
    int end = 0;
    std::set<std::pair<int, int>> joined;
    WalkShown(
        LineCount(), Frozen(), FirstShown(), Extent(), [this](int i) { return LineSize(i); },
        [&](int line, int from, int to) {
            // `end` moves on even for a line that `want` turns down, since the fill after the walk
            // must begin behind the last shown line in a partial repaint too.
            end = to;
            if (!want(line, from, to)) return true;
            int across = 0;
            for (int head = -heads; head <= -1; ++head) {
                const int size = HeadingLineSize(head);
                if (size == 0) continue;
                int col, row;
                Address(line, head, col, row);
                CRect rect = m_top ? CRect{from, across, to, across + size}
                                   : CRect{across, from, across + size, to};
                // Advanced before the joined test, which may skip the rest of the loop; otherwise
                // the next heading line would be painted too far out.
                across += size;
                g.GetCell(col, row, m_cell);
                int flag, dcol, drow;
                if (s.joinedCells && m_cell.GetJoinInfo(flag, dcol, drow) == 0) {
                    // A joined block is painted once, over its whole extent.
                    if (GetJoinedRect(col, row, rect) == 0) {
                        // GetJoinedRect has replaced col and row by the block's origin, so the
                        // members of a block yield the same key and only the first one paints. The
                        // cell is read again because the address may have changed.
                        if (!joined.insert({col, row}).second) continue;
                        g.GetCell(col, row, m_cell);
                    }
                }
                const int saved = dc.SaveDC();
                g.GetCellType(m_cell.GetCellType())->Draw(dc, rect, col, row, m_cell, 0, 0);
                dc.RestoreDC(saved);
            }
            return true;
        });
    const CSize client = Window().ClientSize();
    const int along = m_top ? client.cx : client.cy;
    const int extent = std::max(along, Extent());
    if (end < extent) {
        const CRect rest =
            m_top ? CRect{end, 0, extent, HeadExtent()} : CRect{0, end, HeadExtent(), extent};
        dc.FillSolidRect(rest, g.SectionBackColor(Code()));
    }
}

void CGridHeading::OnPaint(DrawContext& dc) {
    PaintLines(dc, [](int, int, int) { return true; });
    m_paintedFirst = FirstShown();
    m_paintedCurrent = m_top ? Sheet().currentCol : Sheet().currentRow;
}

void CGridHeading::Update() {
    const CGridSettings& s = Sheet();
    const int first = FirstShown();
    const int current = m_top ? s.currentCol : s.currentRow;
    if (first == m_paintedFirst && current == m_paintedCurrent) return;
    IGridWindow& w = Window();
    // Moving pixels works only when those on the screen are complete and current. So a heading not
    // painted yet, one with an update pending and one partly covered are painted whole, as is the
    // top heading on a change.
    if (m_top || m_paintedFirst < 0 || w.HasPendingUpdate() || !w.IsFullyVisible()) {
        w.Invalidate();
        return;
    }
    // The side heading follows the cell area: it moves its pixels and
    // paints the rows uncovered and the rows the current cell left and
    // reached.
    const int H = Extent();
    // dy is the distance the rows move: from row 10 to row 13 with heights of 20 it is 60, and -60
    // for the way back. The sum stops once it passes the visible height, when the whole heading is
    // repainted anyway.
    long long dy = 0;
    const int lo = std::min(m_paintedFirst, first), hi = std::max(m_paintedFirst, first);
    for (int r = lo; r < hi && dy <= H; ++r) dy += LineSize(r);
    if (first < m_paintedFirst) dy = -dy;
    if (std::llabs(dy) >= H - s.frozenHeight) {
        w.Invalidate();
        return;
    }
    // The band uncovered by the move: down by 60 in a height of 400 it is 340 to 400, and up by 60
    // under 40 frozen pixels it is 40 to 100. Without a move it is empty, and only the rows the
    // current cell left and reached are painted.
    int from = 0, to = 0;
    if (dy > 0) {
        from = H - static_cast<int>(dy);
        to = H;
    } else if (dy < 0) {
        from = s.frozenHeight;
        to = s.frozenHeight - static_cast<int>(dy);
    }
    // Scrolling comes before drawing, as it would otherwise carry freshly painted rows away. The
    // frozen rows stay out of the moved rectangle.
    if (dy != 0) w.ScrollPixels(0, static_cast<int>(-dy), {0, s.frozenHeight, HeadExtent(), H});
    const int previous = m_paintedCurrent;
    w.Draw([&](DrawContext& dc) {
        PaintLines(dc, [&](int line, int top, int bottom) {
            return line == previous || line == current || (bottom > from && top < to);
        });
    });
    m_paintedFirst = first;
    m_paintedCurrent = current;
}

// Returns 0 and moves col and row to the block's origin, or 1 with all three arguments untouched
// when the cell is not joined or no line of the block is shown. The rectangle spans only the shown
// lines, but across them the block's full depth.
int CGridHeading::GetJoinedRect(int& col, int& row, CRect& rect) {
    int oc = col, orow = row, lc = col, lr = row;
    if (m_grid->GetJoinRange(oc, orow, lc, lr) != 0) return 1;
    const int firstLine = m_top ? oc : orow, lastLine = m_top ? lc : lr;
    const int firstHead = m_top ? orow : oc, lastHead = m_top ? lr : lc;
    int from = -1, to = -1;
    WalkShown(
        LineCount(), Frozen(), FirstShown(), Extent(), [this](int i) { return LineSize(i); },
        [&](int line, int a, int b) {
            if (line >= firstLine && line <= lastLine) {
                if (from < 0) from = a;
                to = b;
            }
            return true;
        });
    if (from < 0) return 1;
    int pos = 0, acrossFrom = 0, acrossTo = 0;
    for (int head = -HeadCount(); head <= -1; ++head) {
        if (head == firstHead) acrossFrom = pos;
        pos += HeadingLineSize(head);
        if (head == lastHead) acrossTo = pos;
    }
    rect = m_top ? CRect{from, acrossFrom, to, acrossTo} : CRect{acrossFrom, from, acrossTo, to};
    col = oc;
    row = orow;
    return 0;
}

// ---------------------------------------------------------------------------
// Hit tests

int CGridHeading::HitTest(CPoint point, int& col, int& row, CRect& rect) {
    int line = -1, from = 0, to = 0;
    const int along = Along(point);
    if (along < 0) return 1;
    WalkShown(
        LineCount(), Frozen(), FirstShown(), Extent(), [this](int i) { return LineSize(i); },
        [&](int i, int a, int b) {
            // A line owns its first pixel but not its end, so a border pixel belongs to the next
            // line and a collapsed line is never hit.
            if (along >= a && along < b) {
                line = i;
                from = a;
                to = b;
                return false;
            }
            return true;
        });
    if (line < 0) return 1;
    const int across = Across(point);
    int pos = 0;
    for (int head = -HeadCount(); head <= -1; ++head) {
        const int size = HeadingLineSize(head);
        if (across >= pos && across < pos + size) {
            Address(line, head, col, row);
            rect = m_top ? CRect{from, pos, to, pos + size} : CRect{pos, from, pos + size, to};
            return 0;
        }
        pos += size;
    }
    return 1;
}

// The way back from an address to its rectangle. It fails with 1 for a body cell, the corner, a
// line scrolled out of view and a heading line of size 0, and StartEdit then refuses the edit.
int CGridHeading::CellRect(int col, int row, CRect& rect) {
    const int line = m_top ? col : row;
    const int head = m_top ? row : col;
    if (head >= 0 || line < 0) return 1;
    int from = -1, to = 0;
    WalkShown(
        LineCount(), Frozen(), FirstShown(), Extent(), [this](int i) { return LineSize(i); },
        [&](int i, int a, int b) {
            if (i != line) return true;
            from = a;
            to = b;
            return false;
        });
    if (from < 0) return 1;
    int pos = 0;
    for (int h = -HeadCount(); h < head; ++h) pos += HeadingLineSize(h);
    const int size = HeadingLineSize(head);
    if (size == 0) return 1;
    rect = m_top ? CRect{from, pos, to, pos + size} : CRect{pos, from, pos + size, to};
    return 0;
}

int CGridHeading::HelpHitTest(CPoint point) {
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return 0;
    return m_grid->HelpContextId(col, row, Code());
}

// ---------------------------------------------------------------------------
// Sizing

void CGridHeading::FindHotBorder(CPoint point) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // m_hot and m_line are what the next press acts on, so the search starts from none. The
    // heading's own borders are tried before those between lines and win where both are near,
    // unless their sizing is not allowed.
    m_hot = Sizing::None;
    // The heading's own lines, measured from its inner edge outwards.
    const int across = Across(point);
    int pos = HeadExtent();
    for (int head = -1; head >= -HeadCount(); --head) {
        if (std::abs(across - pos) <= kHotZone) {
            const bool allowed =
                m_top ? g.AllowTopHeadingResize() != 0 : g.AllowSideHeadingResize() != 0;
            if (allowed) {
                m_hot = Sizing::Heading;
                m_line = head;
                ShowCursor(m_top ? GridCursor::SizeNS : GridCursor::SizeWE);
                return;
            }
            break;
        }
        pos -= HeadingLineSize(head);
    }
    const int along = Along(point);
    int candidate = -1, start = 0;
    WalkShown(
        LineCount(), Frozen(), FirstShown(), Extent(), [this](int i) { return LineSize(i); },
        [&](int line, int from, int to) {
            if (std::abs(along - to) <= kHotZone) {
                candidate = line;
                start = from;
                // A collapsed line after this one is grabbed at this border.
                if (line + 1 < LineCount() && LineSize(line + 1) == 0) {
                    candidate = line + 1;
                    start = to;
                }
                return false;
            }
            return from <= along;
        });
    if (candidate >= 0) {
        const bool allowed =
            m_top ? g.AllowColumnResize(candidate) != 0 : g.AllowRowResize(candidate) != 0;
        if (allowed) {
            m_hot = Sizing::Line;
            m_line = candidate;
            m_lineStart = start;
            if (!m_top && s.uniformRowHeight) {
                // Rows above the border: they all take the new height.
                const int h = std::max(1, s.defaultRowHeight);
                // With rows of 20, a pointer at 63 is at the border under three rows: (63 + 10) /
                // 20 = 3. SizeTo divides the pointer's position by this count, so dragging to 90
                // gives each row 30.
                m_rowsAbove = std::max(1, (along + h / 2) / h);
            }
            ShowCursor(m_top ? GridCursor::SizeWE : GridCursor::SizeNS);
            return;
        }
    }
    ShowCursor(GridCursor::Arrow);
}

// `size` goes by reference, so callers clamp it at 0 again before they store it. Cells scrolled
// out of view are not told.
void CGridHeading::TellTypes(int line, int& size, bool final) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // The cells of the line in the visible lines across it.
    const int count = m_top ? s.numberRows : s.numberCols;
    const int frozen = m_top ? s.frozenRows : s.frozenCols;
    const int first = m_top ? s.topRow : s.leftCol;
    const int last = m_top ? s.bottomRow : s.rightCol;
    auto tell = [&](int other) {
        const int col = m_top ? line : other, row = m_top ? other : line;
        g.GetCell(col, row, m_cell);
        CGridCellType* type = g.GetCellType(m_cell.GetCellType());
        if (m_top) {
            final ? type->OnColumnResized(col, row, size) : type->OnColumnResizing(col, row, size);
        } else {
            final ? type->OnRowResized(col, row, size) : type->OnRowResizing(col, row, size);
        }
    };
    for (int i = 0; i < std::min(frozen, count); ++i) tell(i);
    for (int i = std::max(first, frozen); i <= last && i < count; ++i) tell(i);
}

void CGridHeading::MoveSizingMarker(int pos) {
    CGridCellArea& area = m_grid->CellArea();
    const CGridSettings& s = Sheet();
    auto markerAt = [&](int p) {
        return m_top ? CRect{p, 0, p, s.cellAreaHeight - 1} : CRect{0, p, s.cellAreaWidth - 1, p};
    };
    // Inverting the same pixels twice restores them, so the old marker is erased by drawing it
    // again at the position kept. A position of -1 only erases.
    if (m_markerPos >= 0) area.InvertLine(markerAt(m_markerPos));
    m_markerPos = pos;
    if (m_markerPos >= 0) area.InvertLine(markerAt(m_markerPos));
}

void CGridHeading::SizeTo(CPoint point) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    if (m_hot == Sizing::Line) {
        const int along = Along(point);
        int size;
        if (!m_top && s.uniformRowHeight) {
            size = std::max(along, 1) / std::max(1, m_rowsAbove);
        } else {
            // Measured from the press, not from the last move, so clamped steps do not add up: a
            // line of 80 pressed at 200 and now at 230 gives 110.
            size = m_startSize + (along - m_startCoord);
        }
        size = std::max(size, 0);
        TellTypes(m_line, size, false);
        if (m_top) {
            g.ColumnResizing(m_line, size);
            g.SetColWidth(m_line, std::max(size, 0));
        } else {
            g.RowResizing(m_line, size);
            g.SetRowHeight(m_line, std::max(size, 0));
        }
        // In mode 1 the cells are not redrawn here during the drag and a marker shows the new
        // border instead; in the other modes the whole grid follows each move.
        if (s.sizingMode == 1) {
            Redraw();
            if (!m_top) m_grid->Section(GridSection::TopHeading)->Redraw();
            MoveSizingMarker(m_lineStart + std::max(size, 0));
        } else {
            g.RedrawAll();
        }
        return;
    }
    if (m_hot == Sizing::Heading) {
        const int delta = Across(point) - m_startCoord;
        const int head = std::max(0, m_startSize + delta);
        int extent = std::max(0, m_startExtent + delta);
        std::vector<int>& sizes = m_top ? s.headingRowHeights : s.headingColWidths;
        if (m_top) {
            // Asked before anything is stored, so an answer other than 1 leaves both the line's
            // size and the heading's total as they were.
            if (g.TopHeadingResizing(extent) != 1) return;
            sizes[static_cast<size_t>(~m_line)] = head;
            s.topHeadingHeight = std::clamp(extent, 0, CGridCtrl::kMaxHeadingSize);
        } else {
            sizes[static_cast<size_t>(~m_line)] = head;
            g.SideHeadingResizing(extent);
            s.sideHeadingWidth = std::clamp(extent, 0, CGridCtrl::kMaxHeadingSize);
        }
        g.LayoutWindows();
    }
}

void CGridHeading::EndSizing() {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    m_sizing = false;
    Window().SetCapture(false);
    if (m_hot == Sizing::Line) {
        // The marker goes first, while the pixels it inverted are still unchanged. Then the size
        // is read back from the grid, where the last SizeTo left it, and the cell types and the
        // grid get their final word on it.
        MoveSizingMarker(-1);
        int size = LineSize(m_line);
        TellTypes(m_line, size, true);
        if (m_top) {
            g.ColumnResized(m_line, size);
            g.SetColWidth(m_line, std::max(size, 0));
            g.CellArea().Redraw();
        } else {
            g.RowResized(m_line, size);
            g.SetRowHeight(m_line, std::max(size, 0));
        }
    } else if (m_hot == Sizing::Heading) {
        int extent = HeadExtent();
        if (m_top) {
            g.TopHeadingResized(extent);
        } else {
            g.SideHeadingResized(extent);
        }
    }
    m_hot = Sizing::None;
    ShowCursor(GridCursor::Arrow);
    g.LayoutWindows();
    (void)s;
}

// ---------------------------------------------------------------------------
// Column moving

void CGridHeading::DragColumnTo(CPoint point) {
    const CGridSettings& s = Sheet();
    // Kept for OnTimer: outside the cells the pointer may rest, and the timer goes on scrolling
    // towards it without further mouse moves. A running timer is left alone, since setting it
    // again on each move would put off its next tick.
    m_dragPoint = point;
    const int W = s.cellAreaWidth;
    if (point.x < 0 || point.x > W) {
        if (!Timers::Get().IsRunning(*this, kDragScrollTimer)) {
            Timers::Get().SetTimer(*this, kDragScrollTimer, kDragScrollPeriod);
        }
        return;
    }
    Timers::Get().KillTimer(*this, kDragScrollTimer);
    int insert = -1, edge = 0;
    WalkShown(
        s.numberCols, s.frozenCols, s.leftCol, W, [this](int i) { return LineSize(i); },
        [&](int col, int from, int to) {
            if (point.x >= from && point.x < to) {
                // A column at 100 to 180 has its middle at 140: at 150 the insert position is the
                // column after it and the marker stands at 180.
                const bool pastMiddle = point.x > (from + to) / 2;
                insert = pastMiddle ? col + 1 : col;
                edge = pastMiddle ? to : from;
                return false;
            }
            return true;
        });
    if (insert < 0) return;
    insert = std::min(insert, s.numberCols);
    if (insert == m_insertCol && m_markerShown) return;
    CGridCellArea& area = m_grid->CellArea();
    if (m_markerShown) area.InvertLine(m_marker);
    m_insertCol = insert;
    m_marker = {edge, 0, edge + 1, s.cellAreaHeight - 1};
    area.InvertLine(m_marker);
    m_markerShown = true;
}

void CGridHeading::DropColumn() {
    CGridCtrl& g = *m_grid;
    Timers::Get().KillTimer(*this, kDragScrollTimer);
    Window().SetCapture(false);
    if (m_markerShown) g.CellArea().InvertLine(m_marker);
    m_markerShown = false;
    // The drag state is cleared before the grid's hooks run, so nothing they cause takes the drag
    // for still going on. The insert position is still -1 after a press without a move, so a plain
    // click moves nothing.
    const int from = m_dragCol, insert = m_insertCol;
    m_dragCol = m_insertCol = -1;
    if (from < 0 || insert < 0) return;
    // `insert` counts with the moved column still in place, `to` after it is taken out: from 2,
    // insert 5 ends at 4, while insert 2 or 3 leaves it at 2 and nothing moves.
    const int to = from < insert ? insert - 1 : insert;
    if (to != from && g.AllowColumnMove(from, to)) {
        g.MoveColumnEntry(from, insert, 1);
        g.ColumnMoved(from, to);
    }
    g.RedrawAll();
}

void CGridHeading::OnTimer(unsigned id) {
    if (id != kDragScrollTimer) return;
    if (m_dragCol < 0) {
        Timers::Get().KillTimer(*this, kDragScrollTimer);
        return;
    }
    const CGridSettings& s = Sheet();
    if (m_dragPoint.x < 0) {
        m_grid->ScrollColumns(GridMove::LineBack);
    } else if (m_dragPoint.x > s.cellAreaWidth) {
        m_grid->ScrollColumns(GridMove::LineForward);
    }
}

// ---------------------------------------------------------------------------
// Mouse

void CGridHeading::FocusCells() {
    // An open editor loses the focus this way, and its edit can end before the grid goes on with
    // the mouse.
    if (IGridSections* sections = m_grid->Sections()) sections->FocusCellArea();
}

void CGridHeading::LeftButtonHook(int col, int row, int pressed, const CRect& rect, CPoint point,
                                  int& handled) {
    if (m_top) {
        m_grid->TopHeadingLeftButton(col, row, pressed, rect, point, handled);
    } else {
        m_grid->SideHeadingLeftButton(col, row, pressed, rect, point, handled);
    }
}

void CGridHeading::RightButtonHook(int col, int row, int pressed, const CRect& rect, CPoint point,
                                   int& handled) {
    if (m_top) {
        m_grid->TopHeadingRightButton(col, row, pressed, rect, point, handled);
    } else {
        m_grid->SideHeadingRightButton(col, row, pressed, rect, point, handled);
    }
}

void CGridHeading::DoubleClickHook(int col, int row, const CRect& rect, CPoint point,
                                   int& handled) {
    if (m_top) {
        m_grid->TopHeadingDoubleClick(col, row, rect, point, handled);
    } else {
        m_grid->SideHeadingDoubleClick(col, row, rect, point, handled);
    }
}

void CGridHeading::OnMouseMove(CPoint point, int flags) {
    if (m_sizing) {
        SizeTo(point);
        return;
    }
    if (m_top && m_dragCol >= 0 && (flags & GridMouse::LeftButton)) {
        DragColumnTo(point);
        return;
    }
    // The search runs only with neither button held, so the border found stays fixed from the
    // press to the release. A sizingMode of 0 turns it off.
    if (Sheet().sizingMode > 0 && !(flags & (GridMouse::LeftButton | GridMouse::RightButton))) {
        FindHotBorder(point);
    }
}

void CGridHeading::OnLButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    FocusCells();
    // A press on a border starts sizing and is not passed to the cell under it. The values kept
    // here are the base to which SizeTo adds the pointer's movement.
    if (m_hot != Sizing::None && Sheet().sizingMode > 0) {
        m_sizing = true;
        Window().SetCapture(true);
        if (m_hot == Sizing::Line) {
            m_startCoord = Along(point);
            m_startSize = LineSize(m_line);
        } else {
            m_startCoord = Across(point);
            m_startSize = HeadingLineSize(m_line);
            m_startExtent = HeadExtent();
        }
        return;
    }
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return;
    g.GetCell(col, row, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnLeftButton(col, row, 1, rect, point);
    int handled = 0;
    LeftButtonHook(col, row, 1, rect, point, handled);
    // The press has already gone to the cell type and the grid when a drag starts; it counts as a
    // click until DragColumnTo sets m_insertCol.
    if (m_top && Sheet().columnMoving && col >= 0 && g.AllowColumnDrag(col)) {
        m_dragCol = col;
        m_insertCol = -1;
        Window().SetCapture(true);
    }
}

// A release that ends a sizing or a column drag stops there; the cell type and the grid hear only
// of other releases over a heading cell.
void CGridHeading::OnLButtonUp(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (m_sizing) {
        EndSizing();
        return;
    }
    if (m_top && m_dragCol >= 0) {
        DropColumn();
        return;
    }
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return;
    g.GetCell(col, row, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnLeftButton(col, row, 0, rect, point);
    int handled = 0;
    LeftButtonHook(col, row, 0, rect, point, handled);
}

void CGridHeading::OnLButtonDblClk(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    // A double click on a column's border fits the column, then takes the same final steps as
    // EndSizing, so the cell types and the grid are told of the width BestFit found before it is
    // stored.
    if (m_top && m_hot == Sizing::Line && Sheet().doubleClickFit) {
        g.BestFit(m_line, m_line, 20, 0);
        int width = g.GetColWidth(m_line);
        TellTypes(m_line, width, true);
        g.ColumnResized(m_line, width);
        g.SetColWidth(m_line, std::max(width, 0));
        g.LayoutWindows();
        return;
    }
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return;
    g.GetCell(col, row, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnDoubleClick(col, row, rect, point);
    int handled = 0;
    DoubleClickHook(col, row, rect, point, handled);
}

void CGridHeading::OnRButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    FocusCells();
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return;
    g.GetCell(col, row, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnRightButton(col, row, 1, rect, point);
    int handled = 0;
    RightButtonHook(col, row, 1, rect, point, handled);
    // The menu comes last, after the cell type and the grid have seen the press, and it takes
    // screen coordinates.
    if (Sheet().popupMenu) g.StartPopupMenu(col, row, Window().ToScreen(point), Code());
}

void CGridHeading::OnRButtonUp(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    int col, row;
    CRect rect;
    if (HitTest(point, col, row, rect) != 0) return;
    g.GetCell(col, row, m_cell);
    g.GetCellType(m_cell.GetCellType())->OnRightButton(col, row, 0, rect, point);
    int handled = 0;
    RightButtonHook(col, row, 0, rect, point, handled);
}
