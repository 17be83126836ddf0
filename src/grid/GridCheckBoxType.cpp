/*
 * Draws check box cells and changes their value by mouse or keyboard. A click inside the box, a
 * double click there and the space key all end in Toggle, which stores the next state, tells the
 * grid and redraws the cell. Draw paints border, background, box and mark in that order and leaves
 * the label to the base DrawText. BoxRect gives the box position to both drawing and hit testing,
 * so a change there affects both. m_scratch is a shared work cell that is reloaded from the grid
 * before use.
 */
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"
#include "grid/GridEnvironment.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(0xE1, 0xE1, 0xE1);

}  // namespace

// Paints everything in clear, then sets the pixels whose device x + y is odd: (3,4) is set, (4,4)
// is not.
void FillHalftone(DrawContext& dc, const CRect& rect, COLORREF set, COLORREF clear) {
    dc.FillSolidRect(rect, clear);
    // Every other pixel, anchored to the device grid so neighbouring cells
    // join without a seam.
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const CPoint device = dc.LPtoDP({x, y});
            if (((device.x + device.y) & 1) != 0) dc.SetPixel({x, y}, set);
        }
    }
}

// The box is 12 high at most and otherwise leaves 6 free: a rectangle 20 high gives 12 with 4
// above, one 14 high gives 8 with 3 above.
CRect CGridCheckBoxType::BoxRect(const CRect& rect, int style, int alignment) {
    const int size = std::min(rect.Height() - 6, 12);
    int left = rect.left + 3;
    int top = rect.top + (rect.Height() - size) / 2;
    // Alignment moves the box only when it stands alone; with a label it stays at the left and the
    // text takes the rest.
    if (style & GridCheckStyle::BoxOnly) {
        if (alignment & GridAlign::Center) {
            left = rect.left + (rect.Width() - size) / 2;
        } else if (alignment & GridAlign::Right) {
            left = rect.right - size - 6;
        }
        if (alignment & GridAlign::Top) {
            top = rect.top + 3;
        } else if (alignment & GridAlign::Bottom) {
            top = rect.bottom - size - 6;
        }
    }
    // A round box is one pixel wider than high, so callers should take the size from its height,
    // as Draw does.
    const int width = size + ((style & GridCheckStyle::Round) ? 1 : 0);
    return {left, top, left + width, top + size};
}

// Steps to the next state and returns 1 when it did; a failed read or a read-only cell gives 0 and
// changes nothing.
int CGridCheckBoxType::Toggle(int col, int row) {
    if (!m_grid || m_grid->GetCell(col, row, m_scratch) != 0) return 0;
    if (m_scratch.GetReadOnly()) return 0;
    const int states = (m_scratch.GetExtendedStyle() & GridCheckStyle::ThreeState) ? 3 : 2;
    // Wraps after the last state: 0, 1, 0 with two states and 0, 1, 2, 0 with ThreeState.
    const int value = (static_cast<int>(m_scratch.GetNumber()) + 1) % states;
    m_scratch.SetNumber(value);
    // Stored before the notification, which therefore goes out with the new value already handed
    // to the grid; the redraw follows both.
    m_grid->SetCell(col, row, m_scratch);
    NotifyGrid(GetIndex(), col, row, GridNotify::CheckChanged, value);
    m_grid->RedrawCell(col, row);
    return 1;
}

int CGridCheckBoxType::OnLeftButton(int col, int row, int pressed, const CRect& rect,
                                    CPoint point) {
    // Acts on the press and ignores the release, so one click toggles once. The cell is read here
    // for the style and alignment that place the box.
    if (!pressed || !m_grid || m_grid->GetCell(col, row, m_scratch) != 0) return 0;
    const CRect box = BoxRect(rect, m_scratch.GetExtendedStyle(), m_scratch.GetAlignment());
    if (!box.PtInRect(point)) return 0;
    return Toggle(col, row);
}

int CGridCheckBoxType::OnDoubleClick(int col, int row, const CRect& rect, CPoint point) {
    // Windows reports the second press of a quick pair as a double click; treating it as a press
    // keeps fast clicking from losing every other toggle.
    return OnLeftButton(col, row, 1, rect, point);
}

int CGridCheckBoxType::OnChar(int col, int row, unsigned& ch) {
    return ch == ' ' ? Toggle(col, row) : 0;
}

void CGridCheckBoxType::Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                             int selected, int current) {
    CRect inner;
    DrawBorder(dc, rect, inner, cell);
    const bool highlight =
        selected || (current && m_grid && (m_grid->Sheet().drawingFlags & 2) != 0);
    // Covers the surroundings of the box as well; DrawText later fills just the label area and
    // does not run at all for BoxOnly.
    dc.FillSolidRect(inner, highlight ? cell.GetHBackColor() : cell.GetBackColor());

    const GridSystemColors& colors = GridEnvironment::Current().colors;
    const int style = cell.GetExtendedStyle();
    const CRect box = BoxRect(inner, style, cell.GetAlignment());
    const int size = box.Height();
    const int value = static_cast<int>(cell.GetNumber());
    // Below a size of 6, that is an inner height under 12, there is no room for frame and mark, so
    // the box is left out. The label is still drawn.
    if (size > 5) {
        SavedDC saved(dc);
        const Pen shadow{PenStyle::Solid, 1, colors.buttonShadow};
        const Pen black{PenStyle::Solid, 1, kBlack};
        const Pen grey{PenStyle::Solid, 1, kLightGrey};
        const Pen face{PenStyle::Solid, 1, colors.buttonFace};
        // The third state and read-only cells share the grey interior.
        const bool halftone = value > 1 || cell.GetReadOnly();
        auto fillInside = [&](const CRect& area) {
            if (halftone) {
                FillHalftone(dc, area, colors.buttonHighlight, colors.buttonFace);
            } else {
                dc.FillSolidRect(area, colors.window);
            }
        };
        if (style & GridCheckStyle::Round) {
            dc.SelectPen(black);
            // fillInside paints rectangles and would spill over the circle, so the ellipse brush
            // fills it, with plain button face in place of the halftone.
            dc.SelectBrush({BrushStyle::Solid, halftone ? colors.buttonFace : colors.window});
            dc.Ellipse(box);
        } else if (style & (GridCheckStyle::Recessed | GridCheckStyle::Raised)) {
            // Raised wins if both bits are set; Recessed uses the same four pens with the sides
            // swapped.
            const bool raised = (style & GridCheckStyle::Raised) != 0;
            // Outer ring, then inner ring: dark pairs on one side, light on
            // the other.
            const Pen& outerTopLeft = raised ? grey : shadow;
            const Pen& innerTopLeft = raised ? face : black;
            const Pen& outerBottomRight = raised ? shadow : grey;
            const Pen& innerBottomRight = raised ? black : face;
            auto ring = [&](int inset, const Pen& topLeft, const Pen& bottomRight) {
                const int l = box.left + inset, t = box.top + inset;
                const int r = box.right - 1 - inset, b = box.bottom - 1 - inset;
                dc.SelectPen(topLeft);
                GridLine(dc, l, b, l, t);
                GridLine(dc, l, t, r, t);
                dc.SelectPen(bottomRight);
                GridLine(dc, r, t, r, b);
                GridLine(dc, r, b, l - 1, b);
            };
            ring(0, outerTopLeft, outerBottomRight);
            ring(1, innerTopLeft, innerBottomRight);
            // Inset by 2 to spare both rings; the plain frame below is one line thick and needs an
            // inset of 1.
            fillInside({box.left + 2, box.top + 2, box.right - 2, box.bottom - 2});
        } else {
            dc.SelectPen(black);
            // The null brush leaves the interior alone, as fillInside paints it next.
            dc.SelectBrush({BrushStyle::Null});
            dc.Rectangle(box);
            fillInside({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
        }

        if (value > 0) {
            dc.SelectPen(value > 1 ? shadow : black);
            const bool wide = size >= 10;
            // Tested before Round, so a round box can carry a tick; without Tick it gets a dot,
            // and other boxes a cross.
            if (style & GridCheckStyle::Tick) {
                // A short stroke down to the low point, a long one up.
                const int x0 = box.left + 3, y0 = box.top + size / 2;
                const int x1 = box.left + size / 2 - 1, y1 = box.bottom - 4;
                const int x2 = box.right - 3, y2 = box.top + 2;
                for (int i = 0; i < (wide ? 3 : 1); ++i) {
                    GridLine(dc, x0, y0 + i, x1, y1 + i);
                    GridLine(dc, x1, y1 + i, x2 + 1, y2 + i - 1);
                }
            } else if (style & GridCheckStyle::Round) {
                dc.SelectBrush({BrushStyle::Solid, value > 1 ? colors.buttonShadow : kBlack});
                dc.Ellipse({box.left + 3, box.top + 3, box.right - 3, box.bottom - 3});
            } else {
                const int l = box.left + 2, t = box.top + 2;
                const int r = box.right - 3, b = box.bottom - 3;
                // In a 12 pixel box the cross spans 2 to 9 both ways, the interior left by a
                // double ring. The second pass starts one pixel further right to thicken both
                // strokes.
                for (int i = 0; i < (wide ? 2 : 1); ++i) {
                    GridLine(dc, l + i, t, r + 1, b - i + 1);
                    GridLine(dc, l + i, b, r + 1, t + i - 1);
                }
            }
        }
    }
    if (!(style & GridCheckStyle::BoxOnly)) {
        CRect label = inner;
        // The box begins 3 in, so with size 12 it ends at 15 and the label area starts at 18,
        // leaving a gap of 3.
        label.left = inner.left + size + 6;
        if (label.left < label.right) {
            // Works on a copy because the style is changed for DrawText. The GridCheckStyle bits
            // start at 0x100, so the mask removes them and keeps the text styles.
            CGridCell shown(cell);
            // The box's own bits are no text styles.
            shown.SetExtendedStyle(style & 0xFF);
            DrawText(dc, label, 0, col, row, shown, selected, current);
        }
    }
}

void CGridCheckBoxType::GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell) {
    const int style = cell.GetExtendedStyle();
    if (style & GridCheckStyle::BoxOnly) {
        // Width is the 12 pixel box with 3 on either side.
        size = {18, 2};
        return;
    }
    SavedDC saved(dc);
    const LogFont* font = cell.GetFont();
    if (!font && m_grid) font = m_grid->Sheet().defaultFont;
    if (font) dc.SelectFont(*font);
    const std::string* label = cell.GetLabel();
    const std::string_view text = label ? std::string_view(*label) : std::string_view();
    CSize measured;
    // style still holds the box bits here, so a Tick cell without SingleLine is measured with its
    // line breaks.
    if (style == 0 || (style & GridTextStyle::SingleLine)) {
        measured = dc.GetTextExtent(text);
    } else {
        CRect box{0, 0, 0, 0};
        dc.DrawText(text, box, DT_CALCRECT | DT_NOPREFIX);
        measured = {box.Width(), box.Height()};
    }
    // The 18 is the room Draw sets aside for a full-size box, the 6 is slack around the text: a
    // label of 40 by 13 gives 64 by 15.
    size = {measured.cx + 6 + 18, measured.cy + 2};
}
