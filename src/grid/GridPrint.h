#pragma once
// Prints a range of a grid over as many pages as it needs, at the size the
// grid has on the screen: the printable area is measured in millimetres,
// the range split into column and row bands that fit, and each page's
// cells drawn by their cell types, with the headings and a frame if asked.
#include <vector>

#include "platform/DrawContext.h"

class CGridCtrl;

class CGridPrint {
public:
    struct Page {
        int number, firstCol, lastCol, firstRow, lastRow;
        friend bool operator==(const Page&, const Page&) = default;
    };

    // Options of SetOption.
    static constexpr int kTopHeading = 1;
    static constexpr int kSideHeading = 2;
    static constexpr int kLeftMargin = 3;
    static constexpr int kTopMargin = 4;
    static constexpr int kRightMargin = 5;
    static constexpr int kBottomMargin = 6;
    static constexpr int kGridLines = 10;

    explicit CGridPrint(CGridCtrl& grid) : m_grid(grid) {}

    int SetOption(int option, int value);
    // An option's value; 0 for an unknown option.
    int GetOption(int option) const;
    // The number of pages; 0 when the range is empty or the margins leave
    // no room.
    int Paginate(DrawContext& dc, int firstCol, int firstRow, int lastCol, int lastRow);
    // 1 for a page the last pagination did not make.
    int PrintPage(DrawContext& dc, int page);

    const std::vector<Page>& Pages() const { return m_pages; }
    int ColumnBands() const { return m_colBands; }
    int RowBands() const { return m_rowBands; }
    int UnitDivisor() const { return m_divisor; }
    bool AlreadyScaled() const { return m_scaled; }
    double HScale() const { return m_hScale; }
    double VScale() const { return m_vScale; }
    CRect Edges() const { return {m_left, m_top, m_right, m_bottom}; }

private:
    CGridCtrl& m_grid;
    std::vector<Page> m_pages;
    int m_colBands = 0, m_rowBands = 0;
    double m_hScale = 1, m_vScale = 1;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    int m_divisor = 7;
    bool m_scaled = false;
    int m_leftMargin = 25, m_topMargin = 25, m_rightMargin = 25, m_bottomMargin = 25;
    int m_gridLines = 1;
    int m_printTop = 0, m_printSide = 0;
};
