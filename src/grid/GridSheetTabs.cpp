/*
 * Lays out, paints and scrolls a row of tabs to the right of two arrow buttons, and turns mouse
 * input into a tab choice, a scroll step or a new bar width. Tab positions are not stored:
 * TabStart derives them from the tab widths and m_offset, and painting, hit testing and
 * MakeVisible share that sum. m_offset must stay between 0 and m_maxOffset, so MakeVisible and
 * ScrollTabs refresh the limit before they move it. A resize begins only if an earlier mouse move
 * set m_resizeHot, and it lasts until the button is released.
 */
#include "grid/GridSheetTabs.h"

#include <algorithm>
#include <cstring>

#include "grid/GridCtrl.h"
#include "platform/RecordingDrawContext.h"

CGridSheetTabs::CGridSheetTabs() : CGridSection(7) {
    m_arrowWidth = 2 * GridEnvironment::Current().horizontalScrollBarHeight;
    m_font.height = 14;
    m_font.weight = 500;
    std::strncpy(m_font.faceName, "Arial", sizeof m_font.faceName - 1);
}

CSize CGridSheetTabs::Measure(std::string_view text) {
    DrawContext* dc = Window().MeasureContext();
    // Without a window context the label is measured on a recording one, so a tab can be added
    // before there is anything to draw on.
    RecordingDrawContext fallback;
    if (!dc) dc = &fallback;
    const int saved = dc->SaveDC();
    dc->SelectFont(m_font);
    const CSize size = dc->GetTextExtent(text);
    dc->RestoreDC(saved);
    return size;
}

int CGridSheetTabs::ClientWidth() const {
    const CSize client = Window().ClientSize();
    // A window may report no size (the interface's default is 0 by 0); the sheet's layout
    // rectangle then supplies the width.
    return client.cx > 0 ? client.cx : m_grid->Sheet().tabRect.Width();
}

int CGridSheetTabs::AddTab(std::string_view label, int id) {
    if (GetTabCount() >= kMaxTabs) return 1;
    Tab tab;
    tab.label = std::string(label);
    tab.id = id;
    // The extra 20 pixels leave 10 on each side of the label, which PaintTab draws 10 in from the
    // tab's left edge.
    tab.width = Measure(label).cx + 20;
    m_tabs.push_back(std::move(tab));
    UpdateMaxOffset();
    return 0;
}

int CGridSheetTabs::SetTabColors(int index, COLORREF back, COLORREF text) {
    if (index < 0 || index >= GetTabCount()) return 1;
    m_tabs[static_cast<size_t>(index)].back = back;
    m_tabs[static_cast<size_t>(index)].text = text;
    return 0;
}

// Selects from code: unlike a click, this does not call SheetTabSelected. A bad index returns 1
// and changes nothing.
int CGridSheetTabs::SetCurrentTab(int index) {
    if (index < 0 || index >= GetTabCount()) return 1;
    m_current = index;
    MakeVisible(index);
    Redraw();
    return 0;
}

void CGridSheetTabs::UpdateMaxOffset() {
    int total = 0;
    for (const Tab& t : m_tabs) total += t.width;
    // With tab widths totalling 300, arrows of 34 and a client width of 200, 134 pixels do not fit
    // and the limit becomes 154. At that offset the last tab ends at 180, just inside the right
    // margin MakeVisible keeps.
    const int over = total + m_arrowWidth - ClientWidth();
    m_maxOffset = over > 0 ? over + 20 : 0;
    m_offset = std::clamp(m_offset, 0, m_maxOffset);
}

int CGridSheetTabs::TabStart(int index) const {
    // Once the bar is scrolled this can lie left of the arrow buttons' edge, even below 0, so
    // painting has to clip and TabAt has to reject the arrow area first.
    int x = m_arrowWidth - m_offset;
    for (int i = 0; i < index; ++i) x += m_tabs[static_cast<size_t>(i)].width;
    return x;
}

int CGridSheetTabs::TabAt(CPoint point) const {
    if (point.x < m_arrowWidth) return -1;
    for (int i = 0; i < GetTabCount(); ++i) {
        const int start = TabStart(i);
        // Both ends count and the zone runs 2 pixels past the tab, so neighbours overlap and the
        // lower index wins: a tab of width 60 starting at 34 takes 34 to 96, although the next one
        // starts at 94.
        if (point.x >= start && point.x <= start + m_tabs[static_cast<size_t>(i)].width + 2)
            return i;
    }
    return -1;
}

void CGridSheetTabs::MakeVisible(int index) {
    UpdateMaxOffset();
    const int start = TabStart(index);
    const int end = start + m_tabs[static_cast<size_t>(index)].width;
    // Keeps 5 pixels free after the arrows and 19 at the right edge. At client width 200, a tab
    // ending at 230 raises the offset by 49 and then ends at 181. The left side is tested first,
    // so a tab too wide for both margins is aligned by its start. The clamp below wins over either
    // margin: the first tab stays flush with the arrows at offset 0.
    if (start < m_arrowWidth + 5) {
        m_offset -= m_arrowWidth + 5 - start;
    } else if (end > ClientWidth() - 19) {
        m_offset += end - (ClientWidth() - 19);
    }
    m_offset = std::clamp(m_offset, 0, m_maxOffset);
}

void CGridSheetTabs::ScrollTabs(int direction) {
    UpdateMaxOffset();
    m_offset = std::clamp(m_offset + direction * kArrowStep, 0, m_maxOffset);
    Redraw();
}

void CGridSheetTabs::PaintTab(DrawContext& dc, int index, bool current) {
    const Tab& tab = m_tabs[static_cast<size_t>(index)];
    const int x = TabStart(index);
    const CSize client = Window().ClientSize();
    const int h = client.cy > 0 ? client.cy : m_grid->Sheet().tabRect.Height();
    const std::vector<CPoint> shape{
        {x, 0}, {x + 6, h - 1}, {x + tab.width - 6, h - 1}, {x + tab.width, 0}};
    const COLORREF back = current ? RGB(255, 255, 255) : tab.back;
    dc.SelectBrush({BrushStyle::Solid, back});
    dc.SelectPen({PenStyle::Solid, 1, RGB(0, 0, 0)});
    dc.Polygon(shape);
    dc.SetTextColor(tab.text);
    dc.SetBkMode(BkMode::Transparent);
    dc.TextOut({x + 10, 1}, tab.label);
    if (current) {
        dc.SelectPen({PenStyle::Solid, 1, RGB(255, 255, 255)});
        dc.MoveTo({x + 1, 0});
        dc.LineTo({x + tab.width, 0});
    }
}

void CGridSheetTabs::OnPaint(DrawContext& dc) {
    const GridSystemColors& colors = GridEnvironment::Current().colors;
    const CSize client = Window().ClientSize();
    const int w = ClientWidth();
    const int h = client.cy > 0 ? client.cy : m_grid->Sheet().tabRect.Height();
    m_grid->PrepareSectionDC(dc, nullptr, Code());
    dc.FillSolidRect({0, 0, w, h}, colors.buttonFace);
    dc.SelectFont(m_font);
    {
        const int saved = dc.SaveDC();
        // Keeps tabs that are partly scrolled out from painting over the arrow buttons.
        dc.IntersectClipRect({m_arrowWidth, 0, w, h});
        for (int i = 0; i < GetTabCount(); ++i) {
            if (i != m_current) PaintTab(dc, i, false);
        }
        // The current tab comes last so that no neighbour covers its edges. The test matters for
        // an empty bar, where m_current is still 0.
        if (m_current < GetTabCount()) PaintTab(dc, m_current, true);
        dc.RestoreDC(saved);
    }
    // Frame lines along the top, then the arrow buttons.
    const COLORREF frame[] = {RGB(0, 0, 0), colors.buttonShadow, colors.buttonFace,
                              RGB(255, 255, 255)};
    // The first line lies at y 0; the others stack upward from the bottom, at h - 1, h - 2 and h -
    // 3.
    for (int i = 0; i < 4; ++i) {
        dc.SelectPen({PenStyle::Solid, 1, frame[i]});
        dc.MoveTo({m_arrowWidth, i == 0 ? 0 : h - i});
        dc.LineTo({w, i == 0 ? 0 : h - i});
    }
    const int half = m_arrowWidth / 2;
    dc.SelectPen({PenStyle::Solid, 1, colors.buttonShadow});
    dc.SelectBrush({BrushStyle::Solid, colors.buttonFace});
    dc.Rectangle({0, 0, half, h});
    dc.Rectangle({half, 0, m_arrowWidth, h});
    dc.SelectBrush({BrushStyle::Solid, colors.windowText});
    dc.SelectPen({PenStyle::Solid, 1, colors.windowText});
    const int cy = h / 2;
    dc.Polygon({{half / 2 - 2, cy}, {half / 2 + 2, cy - 4}, {half / 2 + 2, cy + 4}});
    dc.Polygon(
        {{half + half / 2 + 2, cy}, {half + half / 2 - 2, cy - 4}, {half + half / 2 - 2, cy + 4}});
}

void CGridSheetTabs::OnMouseMove(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    if (m_resizing) {
        // The bar's left edge is x 0, so the pointer's x is the new width, held to at least
        // kMinWidth. The dragging flag is set just for this layout pass.
        g.Sheet().tabWidth = std::max(point.x, kMinWidth);
        g.SetTabDragging(true);
        g.LayoutWindows();
        g.SetTabDragging(false);
        return;
    }
    // OnLButtonDown tests this flag instead of its own point. At client width 200 the zone starts
    // at x 193.
    m_resizeHot = point.x >= ClientWidth() - kResizeZone;
    ShowCursor(m_resizeHot ? GridCursor::SizeWE : GridCursor::Arrow);
}

void CGridSheetTabs::OnLButtonDown(CPoint point, int flags) {
    if (m_resizeHot) {
        m_resizing = true;
        Window().SetCapture(true);
        return;
    }
    if (point.x < m_arrowWidth) {
        ScrollTabs(point.x < m_arrowWidth / 2 ? -1 : 1);
        return;
    }
    const int index = TabAt(point);
    if (index < 0) return;
    m_current = index;
    MakeVisible(index);
    Redraw();
    // The grid receives the id given to AddTab, not the index. Clicking the tab that is already
    // current reports it again.
    m_grid->SheetTabSelected(m_tabs[static_cast<size_t>(index)].id);
}

void CGridSheetTabs::OnLButtonUp(CPoint point, int flags) {
    if (!m_resizing) return;
    m_resizing = false;
    Window().SetCapture(false);
    // Lays out once more, now with the dragging flag off.
    m_grid->LayoutWindows();
}

void CGridSheetTabs::OnRButtonDown(CPoint point, int flags) {
    CGridCtrl& g = *m_grid;
    // Off the tabs, TabAt gives -1 and the menu is still requested.
    if (g.Sheet().popupMenu) g.StartPopupMenu(TabAt(point), -1, Window().ToScreen(point), Code());
}

int CGridSheetTabs::HelpHitTest(CPoint point) {
    const CGridSettings& s = m_grid->Sheet();
    // The point plays no part: the help id is looked up for the sheet's current cell and this
    // section's code.
    return m_grid->HelpContextId(s.currentCol, s.currentRow, Code());
}
