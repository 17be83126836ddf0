/*
 * Paints the corner cell at column -1, row -1 and lets the user drag the widths and heights of the
 * headings from its edges. Mouse moves first mark a hot zone in m_inZone, m_horizontal and
 * m_vertical; a left press there starts sizing, further moves resize, and the release reports the
 * final size. Clicks are also passed to the grid, with handled preset to 1 when they belong to a
 * drag.
 */
#include "grid/GridCornerButton.h"

#include <algorithm>

#include "grid/GridCtrl.h"

void CGridCornerButton::OnPaint(DrawContext& dc) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    g.PrepareSectionDC(dc, nullptr, Code());
    dc.SetBkColor(GridEnvironment::Current().colors.buttonFace);
    g.GetCell(-1, -1, m_cell);
    // The cell type selects a font only if the cell has its own, so the default must be in the DC
    // before Draw.
    if (s.defaultFont) dc.SelectFont(*s.defaultFont);
    const CRect rect{0, 0, s.sideHeadingWidth, s.topHeadingHeight};
    g.GetCellType(m_cell.GetCellType())->Draw(dc, rect, -1, -1, m_cell, 0, 0);
}

void CGridCornerButton::UpdateCursor() {
    if (m_horizontal) {
        ShowCursor(m_vertical ? GridCursor::SizeNWSE : GridCursor::SizeWE);
    } else if (m_vertical) {
        ShowCursor(GridCursor::SizeNS);
    } else {
        ShowCursor(GridCursor::Arrow);
    }
}

void CGridCornerButton::OnMouseMove(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    const CGridSettings& s = Sheet();
    // Returns before the zone tests, so the direction chosen at the press holds for the whole
    // drag.
    if (m_sizing) {
        if (m_horizontal) {
            int width = std::max(point.x, 0);
            g.SideHeadingResizing(width);
            // Clamped after the call above, so whatever value that leaves in width stays within
            // range.
            g.SetSideHeadingWidth(std::clamp(width, 0, CGridCtrl::kMaxHeadingSize));
        } else if (m_vertical) {
            int height = std::max(point.y, 0);
            g.TopHeadingResizing(height);
            g.SetTopHeadingHeight(std::clamp(height, 0, CGridCtrl::kMaxHeadingSize));
        }
        return;
    }
    if (s.sizingMode <= 0) return;
    // With a button down the zone flags are kept, not cleared.
    if (!(flags & (GridMouse::LeftButton | GridMouse::RightButton))) {
        m_inZone = m_horizontal = m_vertical = false;
    }
    // The right edge is tried first; where both zones meet, height is resized only if the side
    // heading may not be.
    if (point.x >= s.sideHeadingWidth - kHotZone && g.AllowSideHeadingResize()) {
        m_inZone = m_horizontal = true;
    } else if (point.y >= s.topHeadingHeight - kHotZone && g.AllowTopHeadingResize()) {
        m_inZone = m_vertical = true;
    }
    UpdateCursor();
}

void CGridCornerButton::OnLButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (m_inZone && Sheet().sizingMode > 0) {
        // Capture keeps the moves and the release coming here when the pointer leaves the corner.
        Window().SetCapture(true);
        m_sizing = true;
    }
    int handled = m_sizing ? 1 : 0;
    g.CornerLeftButton(1, Sheet().cornerRect, point, handled);
}

void CGridCornerButton::OnLButtonUp(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    // Remembered because m_sizing is cleared before handled is worked out.
    const bool wasSizing = m_sizing;
    if (m_sizing) {
        Window().SetCapture(false);
        m_sizing = false;
        if (m_vertical) {
            // Read back from the settings, which the drag has been updating through the grid's
            // setter.
            int height = Sheet().topHeadingHeight;
            g.TopHeadingResized(height);
        } else if (m_horizontal) {
            int width = Sheet().sideHeadingWidth;
            g.SideHeadingResized(width);
        }
    }
    int handled = wasSizing ? 1 : 0;
    g.CornerLeftButton(0, Sheet().cornerRect, point, handled);
}

void CGridCornerButton::OnLButtonDblClk(CPoint point, int flags) {
    int handled = 0;
    m_grid->CornerDoubleClick(Sheet().cornerRect, point, handled);
}

void CGridCornerButton::OnRButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    int handled = 0;
    g.CornerRightButton(1, Sheet().cornerRect, point, handled);
    // Follows the click notification and opens regardless of handled; the menu takes screen
    // coordinates.
    if (Sheet().popupMenu) g.StartPopupMenu(-1, -1, Window().ToScreen(point), Code());
}

void CGridCornerButton::OnRButtonUp(CPoint point, int flags) {
    int handled = 0;
    m_grid->CornerRightButton(0, Sheet().cornerRect, point, handled);
}

int CGridCornerButton::HelpHitTest(CPoint point) { return m_grid->HelpContextId(-1, -1, Code()); }
