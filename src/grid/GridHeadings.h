#pragma once
// The two heading sections: the side heading (row headings, section 3) and
// the top heading (column headings, section 2). They paint heading cells
// through their cell types, let the user size lines and the heading itself
// by dragging borders, and (top heading) move a column by dragging it. One
// class holds both, told apart by the axis; the top heading is the side
// heading with rows and columns exchanged.
#include "grid/GridCell.h"
#include "grid/GridSection.h"
#include "platform/Timers.h"

class CGridHeading : public CGridSection, public TimerTarget {
public:
    // The column-drag scroll timer and its period.
    static constexpr unsigned kDragScrollTimer = 1;
    static constexpr unsigned kDragScrollPeriod = 100;
    // How near a border the pointer must be to size it.
    static constexpr int kHotZone = 3;

    enum class Sizing { None, Line, Heading };

    ~CGridHeading() override;

    bool IsTop() const { return m_top; }
    // The innermost heading line takes what the others leave of the
    // heading's size, at least 0; the heading repaints.
    void RecalcHeadingSizes();
    // The heading cell under a point: 0 and its column, row and rectangle,
    // or 1 when the point is on no cell.
    int HitTest(CPoint point, int& col, int& row, CRect& rect);
    // The rectangle of a heading cell in this heading; 1 when it is not
    // shown.
    int CellRect(int col, int row, CRect& rect);
    // The size of a heading line by its negative index; 0 outside.
    int HeadingLineSize(int line) const;
    // The shown part of the joined block holding a heading cell, and the
    // block's origin; 1 when the cell is not joined or the block is hidden.
    int GetJoinedRect(int& col, int& row, CRect& rect);

    void Update() override;
    void OnPaint(DrawContext& dc) override;
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
    void OnLButtonDblClk(CPoint point, int flags) override;
    void OnRButtonDown(CPoint point, int flags) override;
    void OnRButtonUp(CPoint point, int flags) override;
    int HelpHitTest(CPoint point) override;
    void OnTimer(unsigned id) override;

    Sizing Hot() const { return m_hot; }
    bool IsSizing() const { return m_sizing; }
    int SizingLine() const { return m_line; }
    int DraggedColumn() const { return m_dragCol; }
    int InsertionColumn() const { return m_insertCol; }

protected:
    CGridHeading(int code, bool top) : CGridSection(code), m_top(top) {}

    // Hooks of the grid, by axis.
    void LeftButtonHook(int col, int row, int pressed, const CRect& rect, CPoint point,
                        int& handled);
    void RightButtonHook(int col, int row, int pressed, const CRect& rect, CPoint point,
                         int& handled);
    void DoubleClickHook(int col, int row, const CRect& rect, CPoint point, int& handled);
    // The cell area takes the focus if it does not have it.
    void FocusCells();

private:
    // Body lines along the heading (rows beside the side heading, columns
    // under the top heading) and heading lines across it.
    int LineCount() const;
    int LineSize(int line) const;
    int Frozen() const;
    int FirstShown() const;
    int Extent() const;
    int HeadCount() const;
    int HeadExtent() const;
    int Along(CPoint p) const { return m_top ? p.x : p.y; }
    int Across(CPoint p) const { return m_top ? p.y : p.x; }
    // Cell address of a body line and a heading line.
    void Address(int line, int head, int& col, int& row) const;

    // Paints the lines `want` accepts (by line and its extent).
    template <class Want>
    void PaintLines(DrawContext& dc, Want want);
    void FindHotBorder(CPoint point);
    void SizeTo(CPoint point);
    void EndSizing();
    void TellTypes(int line, int& size, bool final);
    void MoveSizingMarker(int pos);
    void DragColumnTo(CPoint point);
    void DropColumn();

    bool m_top;
    CGridCell m_cell;
    Sizing m_hot = Sizing::None;
    bool m_sizing = false;
    int m_line = 0;
    int m_lineStart = 0;  // where the sized line begins, along
    int m_startSize = 0, m_startCoord = 0, m_startHeadSize = 0, m_startExtent = 0;
    int m_rowsAbove = 1;
    int m_markerPos = -1;  // the sizing line shown in the cell area
    int m_paintedFirst = -1, m_paintedCurrent = -1;
    int m_dragCol = -1, m_insertCol = -1;
    CRect m_marker;
    bool m_markerShown = false;
    CPoint m_dragPoint;
};

class CGridSideHeading : public CGridHeading {
public:
    CGridSideHeading() : CGridHeading(3, false) {}
};

class CGridTopHeading : public CGridHeading {
public:
    CGridTopHeading() : CGridHeading(2, true) {}
};
