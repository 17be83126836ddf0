#pragma once
// The headings of result tables: the grid's own headings, plus selecting
// whole rows from the side heading and whole columns from the top heading
// while the sheet's multi-select mode is on. Dragging extends the
// selection line by line.
#include "grid/GridHeadings.h"

// What both headings share: finding the line under the pointer and
// building the selection block along it.
class CTableLineDrag {
public:
    bool Active() const { return m_dragging; }
    int LastLine() const { return m_line; }

protected:
    // The body line under a coordinate along the heading: frozen lines
    // first, then from the first shown line; with `stopAtLast` the walk
    // ends at the last shown line.
    static int LineAt(CGridCtrl& grid, bool columns, int along, bool stopAtLast);
    void Press(CGridCtrl& grid, bool columns, int line, int flags);
    void Drag(CGridCtrl& grid, bool columns, int line);
    void Release(CGridCtrl& grid, bool columns, int line);

    bool m_dragging = false;
    int m_line = -1;
};

class CTableSideHeading : public CGridSideHeading, public CTableLineDrag {
public:
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
};

class CTableTopHeading : public CGridTopHeading, public CTableLineDrag {
public:
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
};
