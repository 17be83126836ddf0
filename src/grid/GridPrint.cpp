/*
 * Cuts a range of the grid into pages and draws them one at a time. Paginate measures the context,
 * turns the margins into scales and page edges, and splits columns and rows into bands; each pair
 * of a column band and a row band becomes an entry of m_pages. PrintPage looks its page up there
 * and lays the lines out with the scales and edges Paginate left behind. So options and line sizes
 * must be set before Paginate and stay unchanged until the pages are printed. Heading lines carry
 * negative numbers, body lines count from 0.
 */
#include "grid/GridPrint.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "grid/GridCtrl.h"

namespace {

// Splits first..last into bands whose sizes, after `base`, fit in `limit`.
// A line too big for any band gets one of its own.
template <class Size>
std::vector<std::pair<int, int>> Bands(int first, int last, double limit, int base, Size size) {
    std::vector<std::pair<int, int>> out;
    long long sum = base;
    int start = first;
    for (int i = first; i <= last; ++i) {
        const int s = size(i);
        if (s >= limit) {
            if (i > start && sum > base) out.push_back({start, i - 1});
            out.push_back({i, i});
            start = i + 1;
            sum = base;
            continue;
        }
        sum += s;
        if (sum > limit) {
            out.push_back({start, i - 1});
            start = i;
            sum = base + s;
        }
    }
    // Trailing lines that are all hidden leave the sum at base and get no band, so they cause no
    // blank page.
    if (start <= last && sum > base) out.push_back({start, last});
    // Lines that are all hidden (or none at all) still leave the printed
    // heading: it gets its page rather than the printout none.
    if (out.empty() && base > 0) out.push_back({first, last});
    return out;
}

// Edges of printed lines: each line's extent on the page.
struct Extent {
    // Headings have a negative line. The next line's from equals this one's to, and a line with
    // both equal takes no room and is not drawn.
    int line, from, to;
};

}  // namespace

int CGridPrint::GetOption(int option) const {
    switch (option) {
        case kTopHeading:
            return m_printTop;
        case kSideHeading:
            return m_printSide;
        case kLeftMargin:
            return m_leftMargin;
        case kTopMargin:
            return m_topMargin;
        case kRightMargin:
            return m_rightMargin;
        case kBottomMargin:
            return m_bottomMargin;
        case kGridLines:
            return m_gridLines;
        default:
            return 0;
    }
}

// An unknown option is ignored and still gives 0. Margins are in millimetres and reach the page
// edges at the next Paginate, while PrintPage reads the heading and grid line options directly.
int CGridPrint::SetOption(int option, int value) {
    switch (option) {
        case kTopHeading:
            m_printTop = value;
            break;
        case kSideHeading:
            m_printSide = value;
            break;
        case kLeftMargin:
            m_leftMargin = value;
            break;
        case kTopMargin:
            m_topMargin = value;
            break;
        case kRightMargin:
            m_rightMargin = value;
            break;
        case kBottomMargin:
            m_bottomMargin = value;
            break;
        case kGridLines:
            m_gridLines = value != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    return 0;
}

// Pages from an earlier call are dropped first, so a return of 0 also leaves PrintPage nothing to
// print.
int CGridPrint::Paginate(DrawContext& dc, int firstCol, int firstRow, int lastCol, int lastRow) {
    m_pages.clear();
    m_colBands = m_rowBands = 0;
    const CGridSettings& s = m_grid.Sheet();

    // A context that comes with a scaling of its own (a preview) keeps it.
    const MapMode oldMode = dc.SetMapMode(MapMode::Anisotropic);
    // The extent is set just to learn the one before it: anything but 1 by 1 means the caller has
    // scaled the context already. That extent is then put back and the mode stays anisotropic;
    // otherwise the old mode returns, and PrintPage sets up its own mapping.
    const CSize oldExt = dc.SetWindowExt({1, 1});
    m_scaled = oldExt.cx != 1 || oldExt.cy != 1;
    if (m_scaled) {
        dc.SetWindowExt(oldExt);
    } else if (oldMode != MapMode::Anisotropic) {
        dc.SetMapMode(oldMode);
    }

    firstCol = std::max(firstCol, 0);
    firstRow = std::max(firstRow, 0);
    lastCol = std::min(lastCol, s.numberCols - 1);
    lastRow = std::min(lastRow, s.numberRows - 1);
    // Both directions must be empty to stop here. If just one is, Bands can still return a band
    // for a printed heading, and without a heading it returns none, which makes the page count 0.
    if (firstCol > lastCol && firstRow > lastRow) return 0;

    const int horzRes = dc.GetDeviceCaps(DeviceCap::HorzRes);
    const int vertRes = dc.GetDeviceCaps(DeviceCap::VertRes);
    const int horzMM = dc.GetDeviceCaps(DeviceCap::HorzSize);
    const int vertMM = dc.GetDeviceCaps(DeviceCap::VertSize);
    const int widthMM = horzMM - m_leftMargin - m_rightMargin;
    const int heightMM = vertMM - m_topMargin - m_bottomMargin;
    // Margins that leave nothing to print on give no pages.
    if (horzMM <= 0 || vertMM <= 0 || widthMM <= 0 || heightMM <= 0) return 0;
    const double printWidth = widthMM * 3.79;  // screen pixels
    const double printHeight = heightMM * 3.78;

    const double perMMX = static_cast<double>(horzRes) / horzMM;
    const double perMMY = static_cast<double>(vertRes) / vertMM;
    // Printer pixels per screen pixel. With 4800 pixels over 200 mm and margins of 25 mm, perMMX
    // is 24, the scale 24 / 3.79 or about 6.33, the left edge 600 and the right edge 4200.
    m_hScale = perMMX * widthMM / printWidth;
    m_vScale = perMMY * heightMM / printHeight;
    m_left = static_cast<int>(perMMX * m_leftMargin);
    m_top = static_cast<int>(perMMY * m_topMargin);
    m_right = static_cast<int>(horzRes - perMMX * m_rightMargin);
    m_bottom = static_cast<int>(vertRes - perMMY * m_bottomMargin);
    m_pageWidth = horzRes;
    m_pageHeight = vertRes;
    if (!m_scaled) {
        // A small page still has a unit of at least one printer pixel.
        m_divisor = std::max(1, horzRes / 450);
        // From here on lengths count in units of m_divisor printer pixels, the same for both
        // directions. In the example of 4800 pixels the divisor is 10, so the scale becomes about
        // 0.633 and the edges 60 and 420. PrintPage must map with the same divisor.
        m_hScale /= m_divisor;
        m_vScale /= m_divisor;
        m_left /= m_divisor;
        m_top /= m_divisor;
        m_right /= m_divisor;
        m_bottom /= m_divisor;
        m_pageWidth /= m_divisor;
        m_pageHeight /= m_divisor;
    }

    // The headings repeat on each page, so their size is taken off the room of each band. Bands
    // compares screen pixels throughout; the scales come in when a page is drawn.
    const int colBase = m_printSide ? s.sideHeadingWidth : 0;
    const int rowBase = m_printTop ? s.topHeadingHeight : 0;
    const auto colBands = Bands(firstCol, lastCol, printWidth, colBase,
                                [this](int c) { return m_grid.GetColWidth(c); });
    const auto rowBands = Bands(firstRow, lastRow, printHeight, rowBase,
                                [this](int r) { return m_grid.GetRowHeight(r); });
    m_colBands = static_cast<int>(colBands.size());
    m_rowBands = static_cast<int>(rowBands.size());
    for (int rb = 1; rb <= m_rowBands; ++rb) {
        for (int i = 1; i <= m_colBands; ++i) {
            const auto& cb = colBands[static_cast<size_t>(i - 1)];
            const auto& rband = rowBands[static_cast<size_t>(rb - 1)];
            // Pages run across the columns first, then down. With 3 column bands, the first page
            // of the second row band is 1 + 1 * 3 = 4. A page's number is its index plus one,
            // which PrintPage relies on.
            m_pages.push_back(
                {i + (rb - 1) * m_colBands, cb.first, cb.second, rband.first, rband.second});
        }
    }
    return m_colBands * m_rowBands;
}

int CGridPrint::PrintPage(DrawContext& dc, int page) {
    if (page < 1 || page > static_cast<int>(m_pages.size())) return 1;
    const Page& p = m_pages[static_cast<size_t>(page - 1)];
    if (!m_scaled) {
        // Makes one logical unit m_divisor printer pixels wide and high, to match the divided
        // scales and edges. A context that came with its own scaling keeps its mapping.
        dc.SetMapMode(MapMode::Anisotropic);
        dc.SetWindowExt({1, 1});
        dc.SetViewportExt({m_divisor, m_divisor});
    }
    const CGridSettings& s = m_grid.Sheet();

    // Lays lines end to end from start. The position stays a fraction and just the edges are
    // rounded, so errors do not add up and neighbours share an edge: three columns of 64 at scale
    // 0.6 from 0 end at 38, 77 and 115.
    auto layout = [](int start, double scale, int headCount, const std::vector<int>& headSizes,
                     bool withHeads, int first, int last, auto size) {
        std::vector<Extent> out;
        double pos = start;
        auto add = [&](int line, int screen) {
            const double next = pos + screen * scale;
            out.push_back(
                {line, static_cast<int>(std::lround(pos)), static_cast<int>(std::lround(next))});
            pos = next;
        };
        if (withHeads) {
            // Headings are laid out from the outermost, -headCount, to -1 beside the body. ~h
            // turns -1 into 0 and -2 into 1, so headSizes starts with the line nearest the body
            // and needs at least headCount entries.
            for (int h = -headCount; h <= -1; ++h) add(h, headSizes[static_cast<size_t>(~h)]);
        }
        for (int i = first; i <= last; ++i) add(i, size(i));
        return out;
    };
    const std::vector<Extent> cols =
        layout(m_left, m_hScale, s.NumberHeadingCols(), s.headingColWidths, m_printSide != 0,
               p.firstCol, p.lastCol, [this](int c) { return m_grid.GetColWidth(c); });
    const std::vector<Extent> rows =
        layout(m_top, m_vScale, s.NumberHeadingRows(), s.headingRowHeights, m_printTop != 0,
               p.firstRow, p.lastRow, [this](int r) { return m_grid.GetRowHeight(r); });
    auto extentOf = [](const std::vector<Extent>& lines, int line) -> const Extent* {
        for (const Extent& e : lines) {
            if (e.line == line) return &e;
        }
        return nullptr;
    };

    CGridCell cell;
    // Blocks of joined cells already drawn, by their first column and row. The set lasts for one
    // page, so a block that runs over several pages is drawn on each.
    std::set<std::pair<int, int>> joined;
    bool cornerDone = false;
    for (const Extent& r : rows) {
        if (r.to == r.from) continue;
        for (const Extent& c : cols) {
            if (c.to == c.from) continue;
            CRect rect{c.from, r.from, c.to, r.to};
            int col = c.line, row = r.line;
            if (col < 0 && row < 0) {
                // The crossing of the two headings is one cell on paper: the first visible corner
                // cell is drawn over the whole area and the others are passed over.
                if (cornerDone) continue;
                cornerDone = true;
                rect = {cols.front().from, rows.front().from,
                        cols.front().from +
                            static_cast<int>(std::lround(s.sideHeadingWidth * m_hScale)),
                        rows.front().from +
                            static_cast<int>(std::lround(s.topHeadingHeight * m_vScale))};
            }
            m_grid.GetCell(col, row, cell);
            int originFlag, dcol, drow;
            if (col >= 0 && row >= 0 && cell.GetJoinInfo(originFlag, dcol, drow) == 0) {
                int oc = col, orow = row, lc = col, lr = row;
                if (m_grid.GetJoinRange(oc, orow, lc, lr) == 0) {
                    // Printed once, over the part of the block on this page.
                    if (!joined.insert({oc, orow}).second) continue;
                    // The block is cut to the page: one over columns 2 to 6 on a page of columns 4
                    // to 9 runs from the left of 4 to the right of 6. If an edge line is not laid
                    // out, the rectangle of the single cell stays.
                    const Extent* left = extentOf(cols, std::max(oc, p.firstCol));
                    const Extent* top = extentOf(rows, std::max(orow, p.firstRow));
                    const Extent* right = extentOf(cols, std::min(lc, p.lastCol));
                    const Extent* bottom = extentOf(rows, std::min(lr, p.lastRow));
                    if (left && top && right && bottom) {
                        rect = {left->from, top->from, right->to, bottom->to};
                    }
                    col = oc;
                    row = orow;
                    // The block shows its first cell, which may lie on an earlier page, so that
                    // cell replaces the one just read.
                    m_grid.GetCell(col, row, cell);
                }
            }
            const int saved = dc.SaveDC();
            if (!m_scaled) dc.IntersectClipRect(rect);
            CGridCellType* type = m_grid.GetCellType(cell.GetCellType());
            // The cell type object belongs to the grid and outlives this call, so its scale is put
            // back after drawing.
            const double oldScale = type->drawScale;
            type->drawScale = m_vScale;
            type->DrawForPrint(dc, rect, col, row, cell, 0, 0);
            type->drawScale = oldScale;
            dc.RestoreDC(saved);
        }
    }

    if (m_gridLines && !cols.empty() && !rows.empty()) {
        const int saved = dc.SaveDC();
        dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
        auto line = [&dc](int x1, int y1, int x2, int y2) {
            dc.MoveTo({x1, y1});
            dc.LineTo({x2, y2});
        };
        const int left = cols.front().from, right = cols.back().to;
        const int top = rows.front().from, bottom = rows.back().to;
        // A page of headings only has its body start where they end.
        const Extent* firstBodyCol = extentOf(cols, p.firstCol);
        const Extent* firstBodyRow = extentOf(rows, p.firstRow);
        const int bodyLeft = firstBodyCol != nullptr ? firstBodyCol->from : right;
        const int bodyTop = firstBodyRow != nullptr ? firstBodyRow->from : bottom;
        // Along the top of the first row (and of the top heading), the
        // bottom of the last row, the left of the first column (and of the
        // side heading) and the right of the last column.
        line(left, bodyTop, right, bodyTop);
        if (m_printTop) line(left, top, right, top);
        // The bottom and right edges lie just past the last line, so these lines are drawn one
        // unit further in.
        line(left, bottom - 1, right, bottom - 1);
        line(bodyLeft, top, bodyLeft, bottom);
        if (m_printSide) line(left, top, left, bottom);
        line(right - 1, top, right - 1, bottom);
        // The border of the whole printed area.
        line(left, top, left, bottom);
        line(left, top, right, top);
        dc.RestoreDC(saved);
    }
    return 0;
}
