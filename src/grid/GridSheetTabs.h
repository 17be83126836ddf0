#pragma once
// The sheet-tab bar, beside the horizontal scroll bar: one slanted tab per
// sheet, scrolled by two arrow buttons on its left, and a right edge the
// user drags to share the line with the scroll bar.
#include <string>
#include <vector>

#include "grid/GridSection.h"

class CGridSheetTabs : public CGridSection {
public:
    static constexpr int kMaxTabs = 64;
    static constexpr int kArrowStep = 5;
    static constexpr int kResizeZone = 7;
    static constexpr int kMinWidth = 40;

    struct Tab {
        std::string label;
        int width = 0;
        int id = 0;
        COLORREF back = RGB(255, 255, 255);
        COLORREF text = RGB(0, 0, 0);
    };

    CGridSheetTabs();

    // 1 when the bar is full. The width fits the label.
    int AddTab(std::string_view label, int id);
    int SetTabColors(int index, COLORREF back, COLORREF text);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const Tab& GetTab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    int GetCurrentTab() const { return m_current; }
    int SetCurrentTab(int index);
    int Offset() const { return m_offset; }
    int MaxOffset() const { return m_maxOffset; }
    int ArrowWidth() const { return m_arrowWidth; }
    // The largest offset for the bar's present width.
    void UpdateMaxOffset();
    // The arrow buttons: -1 left, +1 right.
    void ScrollTabs(int direction);
    // The tab under a point of the bar, or -1.
    int TabAt(CPoint point) const;

    void OnPaint(DrawContext& dc) override;
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
    void OnRButtonDown(CPoint point, int flags) override;
    int HelpHitTest(CPoint point) override;

private:
    int TabStart(int index) const;
    void MakeVisible(int index);
    void PaintTab(DrawContext& dc, int index, bool current);
    CSize Measure(std::string_view text);
    int ClientWidth() const;

    std::vector<Tab> m_tabs;
    int m_current = 0;
    int m_offset = 0, m_maxOffset = 0;
    int m_arrowWidth;
    LogFont m_font;
    bool m_resizeHot = false, m_resizing = false;
};
