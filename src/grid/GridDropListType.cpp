/*
 * Draws cells with a drop button at the right edge and opens a list of the choices stored in the
 * cell's label. A press on the button, Return or Ctrl+Down leads to OpenList, which reads the
 * grid's current cell, splits its label, asks for consent through NotifyGrid, then sizes and
 * creates the list. One object draws many cells, so m_openCol and m_openRow remember the cell last
 * worked on, with -1 for none, and m_pressed tells whether its button is down. The mouse methods
 * change these and redraw that cell.
 */
#include <algorithm>
#include <cmath>

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"
#include "grid/GridEnvironment.h"
#include "grid/GridListBox.h"

namespace {

// Limits the height of the list, not the number of items handed to it.
constexpr int kMaxListItems = 15;

}  // namespace

CGridDropListType::CGridDropListType()
    : m_buttonWidth(GridEnvironment::Current().verticalScrollBarWidth),
      m_list(std::make_unique<CGridListBox>()) {
    allowsOverflow = true;
}

// Defined here, where CGridListBox is a complete type, because destroying the unique_ptr needs
// that.
CGridDropListType::~CGridDropListType() = default;

// Each item must end with a newline: "Red\nBlue\n" gives Red and Blue, while text after the last
// newline is left out. An empty label gives no items, and two newlines in a row give an empty one.
std::vector<std::string> CGridDropListType::SplitItems(std::string_view label) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t end = label.find('\n'); end != std::string_view::npos;
         end = label.find('\n', start)) {
        items.emplace_back(label.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Starts below the cell, ten pixels to the right, then shifts the list back into the area without
// resizing it. With a cell at top 100 and bottom 120, 20 items of height 12 and an area 250 high,
// the list first spans 120 to 306 (15 * 12 + 6), then moves up 56 to span 64 to 250.
CRect CGridDropListType::ListRect(const CRect& cell, int items, int itemHeight, CSize area) {
    CRect r{cell.left + 10, cell.bottom, cell.right + 10,
            cell.bottom + std::min(items, kMaxListItems) * itemHeight + 6};
    if (r.bottom > area.cy) {
        // Limited by r.top so that the list stops at the area's top edge; one taller than the area
        // sticks out at the bottom instead.
        const int up = std::min(r.bottom - area.cy, r.top);
        r.top -= up;
        r.bottom -= up;
    }
    if (r.right > area.cx) {
        const int left = std::min(r.right - area.cx, r.left);
        r.left -= left;
        r.right -= left;
    }
    return r;
}

int CGridDropListType::AdjustEditRect(CRect& rect) {
    rect.right -= m_buttonWidth + 1;
    return 1;
}

void CGridDropListType::GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell) {
    CGridCellType::GetBestSize(dc, size, cell);
    // With ButtonOnCurrentOnly, cells other than the current one show no button, so no width is
    // added for it.
    if (!(cell.GetExtendedStyle() & GridDropStyle::ButtonOnCurrentOnly)) size.cx += m_buttonWidth;
}

void CGridDropListType::RedrawRemembered() {
    if (m_grid && m_openCol >= 0 && m_openRow >= 0) m_grid->RedrawCell(m_openCol, m_openRow);
}

// Returns 0 for a press left of the button. With rect.right at 200 and a button 16 wide, x = 184
// is passed over and x = 185 is taken.
int CGridDropListType::OnLeftButton(int col, int row, int pressed, const CRect& rect,
                                    CPoint point) {
    if (pressed) {
        if (point.x <= rect.right - m_buttonWidth) return 0;
        // A second press on the cell whose list is showing closes it.
        if (m_openCol == col && m_openRow == row && m_list->IsShown()) {
            m_openCol = m_openRow = -1;
            m_list->Destroy();
            return 1;
        }
        // Kept for OnMouseMove, which gets no cell rectangle of its own.
        m_buttonRect = {rect.right - m_buttonWidth, rect.top, rect.right, rect.bottom};
        m_openCol = col;
        m_openRow = row;
        m_pressed = true;
        // Needs the cell remembered above, and shows the button sunk before the list opens.
        RedrawRemembered();
        OpenList();
        return 1;
    }
    if (m_pressed) {
        m_pressed = false;
        if (m_grid) m_grid->RedrawCell(col, row);
        return 1;
    }
    return 0;
}

int CGridDropListType::OnDoubleClick(int col, int row, const CRect& rect, CPoint point) {
    return OnLeftButton(col, row, 1, rect, point);
}

// While the left button is held, the drawn button follows the pointer: up when it leaves
// m_buttonRect, down again when it returns. Redraws happen just on a change.
int CGridDropListType::OnMouseMove(int col, int row, CPoint point, int keys) {
    if (!(keys & GridMouse::LeftButton) || m_openCol < 0) return 0;
    const bool inside = m_buttonRect.PtInRect(point);
    if (inside != m_pressed) {
        m_pressed = inside;
        RedrawRemembered();
    }
    return 0;
}

// The key is zeroed and reported as handled even if OpenList declines, as it does for a read-only
// cell.
int CGridDropListType::OnKeyDown(int col, int row, int& key) {
    const bool ctrlDown =
        key == GridKey::Down && m_grid && (m_grid->Sheet().lastInputKeys & GridKeys::Control) != 0;
    if (key != GridKey::Return && !ctrlDown) return 0;
    OpenList();
    key = 0;
    return 1;
}

int CGridDropListType::OnChar(int col, int row, unsigned& ch) {
    return ch == '\r' || ch == 0x28 ? 1 : 0;
}

// With no cell remembered, OnMouseMove ignores drags and Draw shows no button sunk.
void CGridDropListType::OnLostFocus(int col, int row, CGridCell& cell) {
    m_openCol = m_openRow = -1;
}

// Works on the current cell, whichever way it was called, and does nothing while a list is showing
// or when the cell can't be read or is read-only.
void CGridDropListType::OpenList() {
    if (!m_grid || m_list->IsShown()) return;
    CGridCtrl& g = *m_grid;
    int col = g.GetCurrentColumn(), row = g.GetCurrentRow();
    CGridCell cell;
    if (g.GetCell(col, row, cell) != 0 || cell.GetReadOnly()) return;
    // Set here too, because the keyboard path doesn't pass through OnLeftButton.
    m_openCol = col;
    m_openRow = row;
    const std::string* label = cell.GetLabel();
    std::vector<std::string> items = SplitItems(label ? std::string_view(*label) : "");
    // An answer of 0 cancels the opening. The question comes before the list's height is worked
    // out from the item count.
    if (NotifyGrid(GetIndex(), col, row, GridNotify::ListOpening, reinterpret_cast<long>(&items)) ==
        0) {
        return;
    }

    const LogFont* font = cell.GetFont() ? cell.GetFont() : g.Sheet().defaultFont;
    int itemHeight = 12;
    if (font) {
        itemHeight = font->height;
        // A negative height is taken as points and turned into pixels: -9 at 96 dpi gives 9 * 96 /
        // 72 = 12. A positive height is used as it is.
        if (itemHeight < 0) {
            DrawContext* measure = g.Sections() ? g.Sections()->MeasureContext() : nullptr;
            const int dpi = measure ? measure->GetDeviceCaps(DeviceCap::LogPixelsY) : 96;
            itemHeight = static_cast<int>(std::lround(-static_cast<double>(itemHeight) * dpi / 72));
        }
    }
    CRect cellRect;
    // GetCellRect gets copies, so col and row still name the cell for the redraw at the end.
    int c = col, r = row;
    g.GetCellRect(c, r, cellRect);
    const CSize area = g.CellArea().GetWindow()
                           ? g.CellArea().Window().ClientSize()
                           : CSize{g.Sheet().cellAreaWidth, g.Sheet().cellAreaHeight};
    // The count must be read before the items are moved into Create below.
    const CRect listRect = ListRect(cellRect, static_cast<int>(items.size()), itemHeight, area);
    IGridListWindow* window =
        g.CellArea().GetWindow() ? g.CellArea().Window().ListWindow() : nullptr;
    m_list->Create(g, *this, GetIndex(), m_openCol, m_openRow, std::move(items), font, itemHeight,
                   listRect, window);
    // The button comes up again as soon as the list is open, without waiting for the mouse
    // release.
    m_pressed = false;
    g.RedrawCell(col, row);
}

void CGridDropListType::DrawButton(DrawContext& dc, const CRect& button, bool readOnly,
                                   bool printing) {
    const GridSystemColors& colors = GridEnvironment::Current().colors;
    SavedDC saved(dc);
    dc.FillSolidRect(button, colors.buttonFace);
    const Pen black{PenStyle::Solid, 1, RGB(0, 0, 0)};
    const Pen shadow{PenStyle::Solid, 1, colors.buttonShadow};
    const Pen light{PenStyle::Solid, 1, colors.buttonHighlight};
    const Pen face{PenStyle::Solid, 1, colors.buttonFace};
    // The rectangle's right and bottom lie just outside the button, hence the - 1. A line leaves
    // out its end point, which is why the last edge below runs to b + 1.
    const int l = button.left, t = button.top, r = button.right - 1, b = button.bottom - 1;
    const bool sunk = m_pressed && !printing;
    dc.SelectPen(sunk ? shadow : light);
    GridLine(dc, l + 1, b - 1, l + 1, t);
    GridLine(dc, l + 1, t, r, t);
    dc.SelectPen(sunk ? light : black);
    GridLine(dc, r, t, r, b);
    GridLine(dc, r, b, l, b);
    if (!sunk) {
        dc.SelectPen(shadow);
        GridLine(dc, r - 1, t + 1, r - 1, b - 1);
        GridLine(dc, r - 1, b - 1, l + 1, b - 1);
    }
    dc.SelectPen(face);
    GridLine(dc, l, t, l, b + 1);

    const int w = button.Width(), h = button.Height();
    if (printing) {
        dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
        dc.SelectBrush({BrushStyle::Solid, RGB(0, 0, 0)});
        // The printed arrow is a filled triangle that scales with the button: at 100 by 120 it
        // spans x 30 to 70 and y 50 to 70, with its tip at x 50.
        const int x1 = l + w * 3 / 10, x2 = l + w * 7 / 10;
        const int y1 = t + h * 5 / 12, y2 = t + h * 7 / 12;
        dc.Polygon({{x1, y1}, {x2, y1}, {(x1 + x2) / 2, y2}});
        GridLine(dc, l, t, button.right, t);
        return;
    }
    // Five pixels wide, pointing down, one pixel lower while pressed.
    const int shift = sunk ? 1 : 0;
    // A button 16 wide and 18 high puts the arrow 5 pixels in and 7 down. While pressed it moves
    // right as well as down.
    const int x = l + (w - 5) / 2 + shift, y = t + (h - 3) / 2 + shift;
    // Three rows of 5, 3 and 1 pixels make the arrow.
    auto arrow = [&](int dx, int dy) {
        for (int i = 0; i < 3; ++i)
            GridLine(dc, x + dx + i, y + dy + i, x + dx + 5 - i, y + dy + i);
    };
    // A light copy one pixel right and down, with gray over it, gives the engraved look of a
    // disabled button.
    if (readOnly) {
        dc.SelectPen(light);
        arrow(1, 1);
        dc.SelectPen({PenStyle::Solid, 1, RGB(0x80, 0x80, 0x80)});
    } else {
        dc.SelectPen(black);
    }
    arrow(0, 0);
}

void CGridDropListType::Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                             int selected, int current) {
    if ((cell.GetExtendedStyle() & GridDropStyle::ButtonOnCurrentOnly) && !current) {
        CGridCellType::Draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    CRect inner;
    DrawBorder(dc, rect, inner, cell);
    const bool printing = dc.IsPrinting();
    const int width =
        printing ? static_cast<int>(std::lround(m_buttonWidth * drawScale)) : m_buttonWidth;
    // In a cell narrower than the button, the button shrinks to the inner width and no room is
    // left for text, so DrawText is skipped below.
    CRect button{std::max(inner.left, inner.right - width), inner.top, inner.right, inner.bottom};
    // DrawButton reads m_pressed, which is shared by all cells of this type. It is narrowed to
    // this cell for the call and then put back; otherwise other cells painted during a press would
    // look sunk too.
    const bool pressedHere = m_pressed && current && col == m_openCol && row == m_openRow;
    const bool oldPressed = m_pressed;
    m_pressed = pressedHere;
    DrawButton(dc, button, cell.GetReadOnly() != 0, printing);
    m_pressed = oldPressed;
    CRect text = inner;
    text.right = button.left;
    if (text.right > text.left) DrawText(dc, text, 0, col, row, cell, selected, current);
}
