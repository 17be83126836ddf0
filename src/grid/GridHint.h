#pragma once
// The small window in which the grid shows a one-line hint (the line a
// dragged scroll-bar thumb reached), placed against a point and kept inside
// the grid.
#include <string>

#include "grid/GridSection.h"

class CGridHint : public CGridSection {
public:
    // Placement flags.
    static constexpr int kStartAtX = 1;
    static constexpr int kEndAtX = 2;
    static constexpr int kCentreOnX = 4;
    static constexpr int kEndAtY = 16;
    static constexpr int kCentreOnY = 32;

    CGridHint() : CGridSection(0) {}

    int SetText(std::string_view text, bool redrawNow);
    const std::string& Text() const { return m_text; }
    int SetPlacement(int flags);
    int SetColors(COLORREF text, COLORREF back);
    // Places the hint at (x, y) of the grid's client area as the placement
    // says, at least `minWidth` wide, inside the grid; shows and paints it.
    int Show(int x, int y, int minWidth);
    void Hide();
    void ShowIfHidden();
    bool IsShown() const { return m_shown; }
    const CRect& Rect() const { return m_rect; }

    void OnPaint(DrawContext& dc) override;

private:
    CSize Measure(std::string_view text);

    std::string m_text;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_backColor = RGB(255, 255, 224);
    int m_placement = kStartAtX;
    CRect m_rect;
    bool m_shown = false;
};
