/*
 * Paints and measures cells for the plain type and supplies the border and text steps that derived
 * types reuse. Draw hands printing over to DrawForPrint; on screen it calls DrawBorder first,
 * because that yields the inner rectangle DrawText fills and writes in. With overflow on, an empty
 * cell borrows text from further left through FindOverflowSource and draws it shifted, so a long
 * text appears in pieces, column by column. The grid pointer may be null, and margins and pens
 * then fall back to built-in values. m_marginScale carries the print scale from DrawForPrint to
 * TextMargin.
 */
#include "grid/GridCellType.h"

#include <algorithm>
#include <cmath>

#include "grid/GridCtrl.h"
#include "grid/GridDrawSteps.h"

namespace {

std::array<uint8_t, 16> MakeId(uint8_t kind) {
    // Fixed identifiers, one per type; only their difference matters.
    return {0x5a, 0x39, 0x47, 0x52, 0x49, 0x44, 0x2d, 0x54, 0x59, 0x50, 0x45, 0x2d, 0, 0, 0, kind};
}

void Line(DrawContext& dc, int x1, int y1, int x2, int y2) { GridLine(dc, x1, y1, x2, y2); }

}  // namespace

// The kind numbers must stay distinct, as the last byte alone tells the ids apart. A derived type
// that does not override this reports 0 like the base.
std::array<uint8_t, 16> CGridCellType::GetTypeId() const { return MakeId(0); }
std::array<uint8_t, 16> CGridDropListType::GetTypeId() const { return MakeId(1); }
std::array<uint8_t, 16> CGridCheckBoxType::GetTypeId() const { return MakeId(2); }
std::array<uint8_t, 16> CGridArrowType::GetTypeId() const { return MakeId(3); }

int CGridCellType::NotifyGrid(int typeIndex, int col, int row, int message, long param) {
    return m_grid ? m_grid->CellTypeNotify(typeIndex, col, row, message, param) : 0;
}

// Margin in units of the current drawing: a sheet margin of 3 at scale 1.5 gives 4.5, which lround
// takes to 5. Without a grid the margin is 4 before scaling.
int CGridCellType::TextMargin() const {
    const int margin = m_grid ? m_grid->Sheet().textMargin : 4;
    return static_cast<int>(std::lround(margin * m_marginScale));
}

// An alignment set on the cell decides alone, through its Left bit. Otherwise extended styles or a
// join rule overflow out. The type's allowsOverflow has the last word.
int CGridCellType::CanOverflow(const CGridCell& cell) const {
    bool may;
    if (cell.TestMask(GridProp::Alignment)) {
        may = (cell.GetAlignment() & GridAlign::Left) != 0;
    } else {
        may = cell.GetExtendedStyle() == 0 && !cell.TestMask(GridProp::Join);
    }
    return may ? static_cast<int>(allowsOverflow) : 0;
}

void CGridCellType::Draw(DrawContext& dc, const CRect& rect, int col, int row, CGridCell& cell,
                         int selected, int current) {
    if (dc.IsPrinting()) {
        DrawForPrint(dc, rect, col, row, cell, selected, current);
        return;
    }
    CRect inner;
    if (m_grid && m_grid->Sheet().textOverflow && CanOverflow(cell)) {
        IGridSections* sections = m_grid->Sections();
        // A cell with text paints itself and queues its right neighbour; an empty one looks left
        // for text to continue and queues the next column in turn. That is how a long text
        // advances column by column.
        if (cell.GetTextLength() > 0) {
            // Text running on into the right neighbour is painted with it.
            if (sections) sections->PendingCells().AddCell(col + 1, row);
        } else {
            int sourceCol = col, offset = 0;
            CGridCell source;
            if (FindOverflowSource(dc, col, row, sourceCol, offset, source)) {
                DrawBorder(dc, rect, inner, cell);
                // Behind the text lies this cell's background, not the
                // source's.
                source.SetBackColor(cell.GetBackColor());
                source.SetHBackColor(cell.GetHBackColor());
                // Uses this cell's inner rectangle with the source's text, font and alignment; the
                // negative offset moves the start back to the source column.
                DrawText(dc, inner, offset, col, row, source, selected, current);
                if (sections) sections->PendingCells().AddCell(col + 1, row);
                return;
            }
        }
    }
    DrawBorder(dc, rect, inner, cell);
    DrawText(dc, inner, 0, col, row, cell, selected, current);
}

// The outputs count only after a true result: source may already be filled when a later test
// returns false, while sourceCol and offset are set at the very end.
bool CGridCellType::FindOverflowSource(DrawContext& dc, int col, int row, int& sourceCol,
                                       int& offset, CGridCell& source) {
    if (!m_grid || !m_grid->Sheet().textOverflow || col <= 0) return false;
    int found = col;
    // found goes in as this column and comes back as the column holding text; a result that is not
    // strictly to the left is rejected below.
    if (m_grid->Sheet().dataSource->FindTextToLeft(found, row) != 0) return false;
    if (found < 0 || found >= col) return false;
    m_grid->GetCell(found, row, source);
    if (source.GetTextLength() == 0) return false;
    long long textWidth;
    {
        // Measures in the source's font, then restores the DC before the caller draws.
        SavedDC saved(dc);
        if (const LogFont* font =
                source.GetFont() ? source.GetFont() : m_grid->Sheet().defaultFont) {
            dc.SelectFont(*font);
        }
        textWidth = dc.GetTextExtent(source.TextOrEmpty()).cx + TextMargin();
    }
    // Text that fits its own column has nothing to run on.
    if (textWidth <= m_grid->GetColWidth(found)) return false;
    if (!m_grid->GetCellType(source.GetCellType())->CanOverflow(source)) return false;
    long long sum = 0;
    // Adds the widths from the source column up to, but not including, this one. With widths 50
    // and 40 in between, sum is 90: a text of 120 reaches this cell and gets offset -90, while one
    // of 80 ends earlier and returns false.
    for (int c = found; c < col; ++c) sum += m_grid->GetColWidth(c);
    if (textWidth <= sum) return false;
    const double scale = dc.IsPrinting() ? drawScale : 1.0;
    offset = -static_cast<int>(static_cast<double>(sum) * scale);
    sourceCol = found;
    return true;
}

void CGridCellType::DrawBorder(DrawContext& dc, const CRect& rect, CRect& inner, CGridCell& cell) {
    // Set before the early return, so a cell without borders or grid lines still hands its full
    // rectangle to the text step.
    inner = rect;
    const bool gridLines = m_grid && m_grid->Sheet().gridLines;
    const int style = cell.GetBorderStyle();
    if (style == 0 && !gridLines) return;

    const Pen gridPen =
        m_grid ? m_grid->Sheet().gridLinePen : Pen{PenStyle::Solid, 1, RGB(220, 220, 220)};
    const Pen pen = cell.GetBorderPen() ? *cell.GetBorderPen() : gridPen;
    const bool frame3D = (style & (GridBorder::Recessed3D | GridBorder::Raised3D)) != 0;
    const bool withGrid = gridLines && !frame3D;

    // Lines per side: thin 1, medium 2, thick 3; the widest wins.
    auto side = [style](int bit) {
        if (style & (bit << 8)) return 3;
        if (style & (bit << 4)) return 2;
        return (style & bit) ? 1 : 0;
    };
    // Only the thin bit is passed: side() finds the medium bit 4 places higher and the thick bit 8
    // places higher, so the GridBorder constants must keep that spacing.
    const int left = side(GridBorder::ThinLeft), top = side(GridBorder::ThinTop);
    int right = side(GridBorder::ThinRight), bottom = side(GridBorder::ThinBottom);

    SavedDC saved(dc);
    dc.SelectPen(pen);
    for (int i = 0; i < left; ++i) Line(dc, rect.left + i, rect.top, rect.left + i, rect.bottom);
    for (int i = 0; i < top; ++i) Line(dc, rect.left, rect.top + i, rect.right, rect.top + i);
    // right and bottom lie one past the last pixel, hence the extra -1 on these two sides.
    for (int i = 0; i < right; ++i) {
        Line(dc, rect.right - 1 - i, rect.top, rect.right - 1 - i, rect.bottom);
    }
    for (int i = 0; i < bottom; ++i) {
        Line(dc, rect.left, rect.bottom - 1 - i, rect.right, rect.bottom - 1 - i);
    }
    if (withGrid) {
        dc.SelectPen(gridPen);
        // Grid lines go on the right and bottom only, so adjoining cells do not double them, and
        // they give way to the cell's own border on that side.
        if (right == 0) Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
        if (bottom == 0) Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
        right = std::max(right, 1);
        bottom = std::max(bottom, 1);
    }
    int frame = 0;
    // Drawn last, over the plain lines. Raised puts the highlight on the left and top and the
    // shadow on the right and bottom; recessed swaps the two pens.
    if (frame3D && m_grid) {
        frame = m_grid->Sheet().border3DWidth;
        const bool raised = (style & GridBorder::Raised3D) != 0;
        const Pen& lightPen = raised ? m_grid->HighlightPen() : m_grid->ShadowPen();
        const Pen& darkPen = raised ? m_grid->ShadowPen() : m_grid->HighlightPen();
        for (int i = 0; i < frame; ++i) {
            dc.SelectPen(lightPen);
            Line(dc, rect.left + i, rect.bottom - 1 - i, rect.left + i, rect.top + i);
            Line(dc, rect.left + i, rect.top + i, rect.right - 1 - i, rect.top + i);
            dc.SelectPen(darkPen);
            Line(dc, rect.right - 1 - i, rect.top + i, rect.right - 1 - i, rect.bottom - 1 - i);
            Line(dc, rect.right - 1 - i, rect.bottom - 1 - i, rect.left + i, rect.bottom - 1 - i);
        }
    }
    // Frame and plain lines overlap, so the wider one counts, not the sum: a thin left line with a
    // frame of 2 insets the left by 2.
    inner.left += std::max(left, frame);
    inner.top += std::max(top, frame);
    inner.right -= std::max(right, frame);
    inner.bottom -= std::max(bottom, frame);
}

void CGridCellType::DrawText(DrawContext& dc, const CRect& rect, int offset, int col, int row,
                             CGridCell& cell, int selected, int current) {
    const int ext = cell.GetExtendedStyle();
    const std::string* label = cell.GetLabel();
    const std::string_view text = (drawsLabel || (ext & GridTextStyle::ShowLabel))
                                      ? (label ? std::string_view(*label) : std::string_view())
                                      : cell.TextOrEmpty();
    SavedDC saved(dc);
    // A cell without its own font is drawn in whatever font the DC already holds, so callers must
    // select the default beforehand.
    if (const LogFont* font = cell.GetFont()) dc.SelectFont(*font);

    // Being the current cell is enough for highlight colours only if the sheet has bit 2 set in
    // drawingFlags.
    const bool highlight =
        selected || (current && m_grid && (m_grid->Sheet().drawingFlags & 2) != 0);
    const COLORREF fore = highlight ? cell.GetHTextColor() : cell.GetTextColor();
    const COLORREF back = highlight ? cell.GetHBackColor() : cell.GetBackColor();
    dc.SetTextColor(fore);
    dc.SetBkColor(back);
    dc.SetBkMode(BkMode::Opaque);
    dc.SetTextAlign(TA_LEFT | TA_TOP);

    const int margin = TextMargin();
    const int align = cell.GetAlignment();
    const CSize size = dc.GetTextExtent(text);
    int x;
    // Center is tested before Right, and left is the fallback. A 40 wide text centred in 100
    // starts 30 in; one wider than the cell starts left of it and is cut by the clip below.
    if (align & GridAlign::Center) {
        x = rect.left + (rect.Width() - size.cx) / 2;
    } else if (align & GridAlign::Right) {
        x = rect.right - margin - size.cx;
    } else {
        // Overflow text depends on this branch, the only one of the three that applies offset to
        // x.
        x = rect.left + margin + offset;
    }
    int y;
    if (align & GridAlign::VCenter) {
        y = rect.top + (rect.Height() - size.cy) / 2;
    } else if (align & GridAlign::Bottom) {
        y = rect.bottom - size.cy - 1;
    } else {
        y = rect.top + 1;
    }

    if (ext & GridTextStyle::WordWrap) {
        // Filled first because DrawText covers just the area behind the text, not the rest of the
        // cell.
        dc.FillSolidRect(rect, back);
        CRect box = rect;
        unsigned format = DT_WORDBREAK | DT_NOPREFIX;
        if (align & GridAlign::Center) {
            format |= DT_CENTER;
        } else if (align & GridAlign::Right) {
            format |= DT_RIGHT;
            box.right -= margin + offset;
        } else {
            box.left += margin + offset;
        }
        dc.DrawText(text, box, format);
    } else if (ext & GridTextStyle::Ellipsis) {
        dc.FillSolidRect(rect, back);
        CRect box{rect.left + 3, y, rect.right, rect.bottom};
        dc.DrawText(text, box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        // Opaque and clipped: the whole cell takes the background.
        dc.FillSolidRect(rect, back);
        // Keeps long text out of the neighbours; SavedDC lifts the clip on return.
        dc.IntersectClipRect(rect);
        if (!text.empty()) dc.TextOut({x, y}, text);
    }
}

void CGridCellType::DrawForPrint(DrawContext& dc, const CRect& rect, int col, int row,
                                 CGridCell& cell, int selected, int current) {
    // On paper a screen pixel is drawScale units: the font and the text
    // margin grow with it, the lines stay one device pixel.
    LogFont font;
    if (const LogFont* own = cell.GetFont()) {
        font = *own;
    } else if (m_grid && m_grid->Sheet().defaultFont) {
        font = *m_grid->Sheet().defaultFont;
    } else {
        font.height = -13;
    }
    // Height and width scale alike to keep the letter shapes: the fallback of -13 at scale 2
    // becomes -26, the sign being kept.
    font.height = static_cast<int32_t>(std::lround(font.height * drawScale));
    font.width = static_cast<int32_t>(std::lround(font.width * drawScale));
    // A copy, so the caller's cell keeps its own font. font is declared earlier and so outlives
    // scaled.
    CGridCell scaled(cell);
    scaled.SetFont(&font);
    // TextMargin reads this member during DrawText, so it must be put back or later screen drawing
    // would use the print margin.
    const double oldMargin = m_marginScale;
    m_marginScale = drawScale;
    CRect inner;
    DrawBorder(dc, rect, inner, scaled);
    DrawText(dc, inner, 0, col, row, scaled, selected, current);
    m_marginScale = oldMargin;
}

void CGridCellType::DrawScaled(DrawContext& dc, const CRect& rect, int col, int row,
                               CGridCell& cell) {
    // Scales by drawScale whether or not the DC is printing, and draws the cell as neither
    // selected nor current.
    DrawForPrint(dc, rect, col, row, cell, 0, 0);
}

void CGridCellType::GetBestSize(DrawContext& dc, CSize& size, CGridCell& cell) {
    SavedDC saved(dc);
    const LogFont* font = cell.GetFont();
    if (!font && m_grid) font = m_grid->Sheet().defaultFont;
    if (font) dc.SelectFont(*font);
    int bitmapPart = 0;
    if (const CGridBitmap* bitmap = cell.GetBitmap()) {
        const CSize b = bitmap->GetSize();
        // Width of the bitmap when scaled to a height of 7, plus 6: one 28 wide and 14 high adds
        // 20. The test keeps a zero height out of the division.
        if (b.cy > 0) bitmapPart = static_cast<int>(7.0 / b.cy * b.cx) + 6;
    }
    // Stands in for the text of an empty cell, which without a bitmap comes to 9 by 5.
    CSize text{3, 3};
    if (cell.GetTextLength() > 0) {
        const int ext = cell.GetExtendedStyle();
        if (ext == 0 || (ext & GridTextStyle::SingleLine)) {
            text = dc.GetTextExtent(cell.TextOrEmpty());
        } else {
            CRect box{0, 0, 0, 0};
            // DT_CALCRECT draws nothing and grows box to the text, line breaks included.
            dc.DrawText(cell.TextOrEmpty(), box, DT_CALCRECT | DT_NOPREFIX);
            text = {box.Width(), box.Height()};
        }
        if (ext & GridTextStyle::Ellipsis) text.cx += dc.GetTextExtent("...").cx;
    }
    size = {text.cx + bitmapPart + 6, text.cy + 2};
}
