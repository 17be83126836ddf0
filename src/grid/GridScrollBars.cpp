/*
 * Turns scroll requests into moves of the grid and shows the sheet's position in the bars.
 * OnScroll asks the grid to move and does not set the thumb itself; UpdateBar later derives its
 * position from the sheet. Both versions of UpdateBar remember the values the range was built from
 * and, while these hold, pass on just a new position. LineFromPos and UpdateBar must stay inverse
 * to each other, apart from rounding on a scaled bar.
 */
#include "grid/GridScrollBars.h"

#include <algorithm>
#include <string>

#include "grid/GridCtrl.h"
#include "grid/GridHint.h"

// The fields mirror what the window was last told. UpdateBar compares against m_pos to skip
// needless calls, so changes to the bar should go through here.
void CGridScrollBar::Apply(int min, int max, int page, int pos) {
    m_min = min;
    m_max = max;
    m_page = page;
    m_pos = pos;
    Window().SetScrollInfo(min, max, page, pos);
}

void CGridScrollBar::Redraw() {
    // No count of frozen lines is -2, so UpdateBar takes its full path and builds the range again.
    m_lastMax = -1;
    m_lastFrozen = -2;
    UpdateBar();
    Window().Invalidate();
}

// The position matters for the two thumb codes alone, and the pointer just for placing the hint.
void CGridScrollBar::OnScroll(int code, int pos, CPoint pointer) {
    CGridCtrl& g = *m_grid;
    CGridSettings& s = Sheet();
    if (IGridSections* sections = g.Sections()) sections->FocusCellArea();
    s.lastInputKind = GridInput::ScrollBar;
    auto scroll = [&](int how) { m_vertical ? g.ScrollRows(how) : g.ScrollColumns(how); };
    auto setFirst = [&](int line) { m_vertical ? g.SetTopRow(line) : g.SetLeftColumn(line); };
    const int hints = m_vertical ? s.vThumbHint : s.hThumbHint;
    switch (code) {
        case GridScroll::LineUp:
            scroll(GridMove::LineBack);
            break;
        case GridScroll::LineDown:
            scroll(GridMove::LineForward);
            break;
        case GridScroll::PageUp:
            scroll(GridMove::PageBack);
            break;
        case GridScroll::PageDown:
            scroll(GridMove::PageForward);
            break;
        case GridScroll::Top:
            scroll(GridMove::First);
            break;
        case GridScroll::Bottom:
            scroll(GridMove::Last);
            break;
        case GridScroll::ThumbPosition:
            if (hints) g.Hint().Hide();
            setFirst(LineFromPos(pos));
            break;
        case GridScroll::ThumbTrack: {
            const int tracking = m_vertical ? s.vThumbTracking : s.hThumbTracking;
            // With tracking 1 the grid follows the thumb during the drag. Otherwise it stays put
            // until ThumbPosition arrives, though m_trackLine and the hint still follow.
            if (tracking == 1) setFirst(LineFromPos(pos));
            m_trackLine = TrackedLine(pos);
            if (!hints) break;
            std::string text = std::to_string(m_trackLine);
            // The text starts as the bare line number. The grid is asked about it first, and an
            // answer of 0 shows no hint.
            const int shown = m_vertical ? g.VScrollHintText(m_trackLine, text)
                                         : g.HScrollHintText(m_trackLine, text);
            if (!shown) break;
            CGridHint& hint = g.Hint();
            hint.SetText(text, false);
            if (m_vertical) {
                hint.SetPlacement(CGridHint::kEndAtX | CGridHint::kCentreOnY);
                hint.Show(s.vScrollRect.left, pointer.y, 40);
            } else {
                hint.SetPlacement(CGridHint::kCentreOnX | CGridHint::kEndAtY);
                hint.Show(pointer.x, s.hScrollRect.top, 20);
            }
            break;
        }
        case GridScroll::EndScroll:
        default:
            break;
    }
}

void CGridScrollBar::OnRButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // A bar has no cell under the pointer, so the current cell is passed, with Code() telling
    // which section was clicked.
    if (s.popupMenu) g.StartPopupMenu(s.currentCol, s.currentRow, Window().ToScreen(point), Code());
}

int CGridScrollBar::HelpHitTest(CPoint point) {
    const CGridSettings& s = Sheet();
    return m_grid->HelpContextId(s.currentCol, s.currentRow, Code());
}

// ---------------------------------------------------------------------------

void CGridHScrollBar::UpdateBar() {
    const CGridSettings& s = Sheet();
    // Positions count from the first column that is not frozen: with 2 frozen columns, left column
    // 7 is position 5, and LineFromPos adds the 2 again.
    const int pos = s.leftCol - s.frozenCols;
    if (s.maxLeftCol == m_lastMax && s.frozenCols == m_lastFrozen) {
        if (pos != m_pos) Apply(m_min, m_max, m_page, pos);
        return;
    }
    m_lastMax = s.maxLeftCol;
    m_lastFrozen = s.frozenCols;
    // A zero default width counts as one pixel.
    const int page =
        std::max(0, (s.cellAreaWidth - s.frozenWidth) / std::max(1, s.defaultColWidth));
    // The page is part of the range so that the last thumb stop is the last left column. With
    // maxLeftCol 20, 1 frozen column and a page of 9 the maximum is 27; a thumb 9 long stops at 27
    // - 9 + 1 = 19, which is column 20.
    Apply(0, std::max(0, s.maxLeftCol + page - s.frozenCols - 1), page, pos);
}

int CGridHScrollBar::LineFromPos(int pos) const { return pos + Sheet().frozenCols; }

int CGridHScrollBar::TrackedLine(int pos) const { return pos + Sheet().frozenCols; }

// ---------------------------------------------------------------------------

void CGridVScrollBar::UpdateBar() {
    const CGridSettings& s = Sheet();
    const int mode = s.vThumbTracking;
    const bool changed =
        s.maxTopRow != m_lastMax || mode != m_lastMode || s.frozenRows != m_lastFrozen;
    const bool scaled = s.maxTopRow > kScaleThreshold && mode != 2;
    // The factor used here dates from the last full update, which suits the unchanged case. The
    // scaled branch below works the position out again once it has the new factor.
    const int pos = mode == 2 ? 1 : scaled ? static_cast<int>(s.topRow * m_posPerRow) : s.topRow;
    if (!changed) {
        if (pos != m_pos) Apply(m_min, m_max, m_page, pos);
        return;
    }
    m_lastMax = s.maxTopRow;
    m_lastMode = mode;
    m_lastFrozen = s.frozenRows;
    // Factors of 1 mark an unscaled bar; TrackedLine tests for that, so they are reset before a
    // mode is chosen.
    m_posPerRow = m_rowsPerPos = 1;
    if (mode == 2) {
        Apply(0, 2, 0, 1);
        return;
    }
    if (scaled) {
        // For a maxTopRow of 5000 this gives 0.2 positions per row and 5 rows per position. Top
        // row 1234 shows at 246, and dragging to 246 gives row 1230, as the fraction is cut off
        // both ways.
        m_posPerRow = static_cast<double>(kScaledRange) / s.maxTopRow;
        m_rowsPerPos = s.maxTopRow * 0.001;
        Apply(0, kScaledRange, 1, static_cast<int>(s.topRow * m_posPerRow));
        return;
    }
    // A zero default height counts as one pixel.
    const int page = s.cellAreaHeight / std::max(1, s.defaultRowHeight);
    // Unlike the horizontal bar, positions are row numbers themselves and start at the frozen
    // count. With maxTopRow 90 and a page of 20 the maximum is 109, and the thumb stops at 109 -
    // 20 + 1 = 90.
    Apply(s.frozenRows, std::max(s.frozenRows, s.maxTopRow + page - 1), page, s.topRow);
}

int CGridVScrollBar::LineFromPos(int pos) const {
    const CGridSettings& s = Sheet();
    if (s.vThumbTracking == 2) {
        // The three-position bar steps a line either way from the middle.
        return s.topRow + (pos < 1 ? -1 : (pos > 1 ? 1 : 0));
    }
    return static_cast<int>(pos * m_rowsPerPos);
}

int CGridVScrollBar::TrackedLine(int pos) const {
    const CGridSettings& s = Sheet();
    if (m_rowsPerPos != 1) return static_cast<int>(pos * m_rowsPerPos) + s.frozenRows;
    // Unscaled positions are top rows already.
    return LineFromPos(pos);
}
