#pragma once
// The button where the two headings meet: it draws the corner cell, sizes
// the side heading by its right edge and the top heading by its bottom
// edge, and passes its clicks to the grid.
#include "grid/GridCell.h"
#include "grid/GridSection.h"

class CGridCornerButton : public CGridSection {
public:
    static constexpr int kHotZone = 4;

    CGridCornerButton() : CGridSection(4) {}

    void OnPaint(DrawContext& dc) override;
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
    void OnLButtonDblClk(CPoint point, int flags) override;
    void OnRButtonDown(CPoint point, int flags) override;
    void OnRButtonUp(CPoint point, int flags) override;
    int HelpHitTest(CPoint point) override;

    bool IsSizing() const { return m_sizing; }
    bool SizingWidth() const { return m_horizontal; }
    bool SizingHeight() const { return m_vertical; }

private:
    void UpdateCursor();

    CGridCell m_cell;
    bool m_sizing = false;
    bool m_inZone = false;
    bool m_vertical = false;    // sizing the top heading's height
    bool m_horizontal = false;  // sizing the side heading's width
};
