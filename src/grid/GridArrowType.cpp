#include <cmath>

#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"

namespace {

// One filled arrow: vertical lines of 7, 5, 3 and 1 pixels from its base
// at x towards its point (step +1 points right, -1 left), centred on y.
void Arrow(DrawContext& dc, int x, int y, int step) {
    for (int i = 0; i < 4; ++i) {
        const int half = 3 - i;
        GridLine(dc, x + i * step, y - half, x + i * step, y + half + 1);
    }
}

// The same arrow on paper: a black triangle of the scaled size.
void PrintedArrow(DrawContext& dc, int x, int y, int step, double scale) {
    const int length = static_cast<int>(std::lround(4 * scale));
    const int half = static_cast<int>(std::lround(3.5 * scale));
    dc.Polygon({{x, y - half}, {x + step * length, y}, {x, y + half}});
}

}  // namespace

void CGridArrowType::Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                          int selected, int current) {
    CRect inner;
    DrawBorder(dc, rect, inner, cell);
    const bool highlight =
        selected || (current && m_grid && (m_grid->Sheet().drawingFlags & 2) != 0);
    dc.FillSolidRect(inner, highlight ? cell.GetHBackColor() : cell.GetBackColor());
    if (inner.Width() < 4) return;

    const int style = cell.GetExtendedStyle();
    const bool two = (style & (GridArrowStyle::TwoRight | GridArrowStyle::TwoLeft)) != 0;
    const int step = (style & (GridArrowStyle::Left | GridArrowStyle::TwoLeft)) &&
                             !(style & GridArrowStyle::Right)
                         ? -1
                         : 1;
    const int cx = inner.left + inner.Width() / 2;
    const int cy = inner.top + inner.Height() / 2;
    SavedDC saved(dc);
    if (dc.IsPrinting()) {
        const double scale = drawScale;
        const int length = static_cast<int>(std::lround(4 * scale));
        dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
        dc.SelectBrush({BrushStyle::Solid, RGB(0, 0, 0)});
        if (two) {
            // Bases a whole arrow apart, one on each side of the centre.
            const int first = step > 0 ? cx - length : cx + length;
            PrintedArrow(dc, first, cy, step, scale);
            PrintedArrow(dc, cx, cy, step, scale);
        } else {
            PrintedArrow(dc, step > 0 ? cx - length / 2 : cx + length / 2, cy, step, scale);
        }
        return;
    }
    dc.SelectPen({PenStyle::Solid, 1, highlight ? cell.GetHTextColor() : cell.GetTextColor()});
    if (two) {
        Arrow(dc, step > 0 ? cx - 4 : cx + 3, cy, step);
        Arrow(dc, step > 0 ? cx : cx - 1, cy, step);
    } else {
        Arrow(dc, step > 0 ? cx - 2 : cx + 1, cy, step);
    }
}
