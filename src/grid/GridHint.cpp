/*
 * Sizes, places and paints a one-line text box over the grid. The setters store text, colours and
 * placement; Show measures the text and fixes the rectangle that OnPaint later fills, so they are
 * meant to run before it. Text replaced afterwards is drawn in the old rectangle until Show runs
 * again.
 */
#include "grid/GridHint.h"

#include <algorithm>

#include "grid/GridCtrl.h"
#include "platform/RecordingDrawContext.h"

CSize CGridHint::Measure(std::string_view text) {
    if (DrawContext* dc = Window().MeasureContext()) return dc->GetTextExtent(text);
    RecordingDrawContext fallback;
    return fallback.GetTextExtent(text);
}

int CGridHint::SetText(std::string_view text, bool redrawNow) {
    m_text = std::string(text);
    if (redrawNow) Window().Invalidate();
    return 0;
}

int CGridHint::SetPlacement(int flags) {
    m_placement = flags;
    return 0;
}

int CGridHint::SetColors(COLORREF text, COLORREF back) {
    m_textColor = text;
    m_backColor = back;
    return 0;
}

int CGridHint::Show(int x, int y, int minWidth) {
    // The text gets 4 units of spare width. With text 36 wide, a smaller minWidth and x = 100, the
    // 40-wide box starts at 100, at 80 when centred on x, or at 60 when ending there.
    const int width = std::max(minWidth, static_cast<int>(Measure(m_text).cx) + 4);
    const int height = Measure("X").cy;
    int left = x, top = y;
    if (m_placement & kCentreOnX) {
        left = x - width / 2;
    } else if (m_placement & kEndAtX) {
        left = x - width;
    }
    if (m_placement & kCentreOnY) {
        top = y - height / 2;
    } else if (m_placement & kEndAtY) {
        top = y - height;
    }
    // Inside the grid: the left and top edges first, then the right and
    // bottom ones.
    const int W = m_grid ? m_grid->ClientWidth() : 0, H = m_grid ? m_grid->ClientHeight() : 0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    // These checks run last and win: a 120-wide hint in a 100-wide grid gets left = -20.
    if (left + width > W) left = W - width;
    if (top + height > H) top = H - height;
    m_rect = {left, top, left + width, top + height};
    Window().Show(false);
    Window().Place(m_rect);
    Window().Show(true);
    m_shown = true;
    Window().Invalidate();
    return 0;
}

void CGridHint::Hide() {
    m_shown = false;
    Window().Show(false);
}

void CGridHint::ShowIfHidden() {
    if (m_shown) return;
    m_shown = true;
    Window().Show(true);
}

void CGridHint::OnPaint(DrawContext& dc) {
    // m_rect is in the grid's coordinates, while painting starts at the hint's own corner.
    const CRect client{0, 0, m_rect.Width(), m_rect.Height()};
    dc.FillSolidRect(client, m_backColor);
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_backColor);
    dc.SetBkMode(BkMode::Opaque);
    CRect box = client;
    dc.DrawText(m_text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
