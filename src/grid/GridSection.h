#pragma once
// The base of the grid's section windows (cell area, headings, corner
// button, scroll bars, tab bar, hint): the logic of each lives here over
// plain input (points, buttons, keys, flags) and draws through DrawContext;
// the window it shows in is reached through IGridWindow.
#include <memory>

#include "grid/GridSections.h"
#include "grid/GridWindow.h"

class CGridCtrl;
class CGridSettings;

class CGridSection {
public:
    explicit CGridSection(int code) : m_code(code) {}
    virtual ~CGridSection() = default;
    CGridSection(const CGridSection&) = delete;
    CGridSection& operator=(const CGridSection&) = delete;

    int Code() const { return m_code; }
    void SetGrid(CGridCtrl* grid) { m_grid = grid; }
    CGridCtrl* Grid() const { return m_grid; }
    // Not owned; null shows the section nowhere.
    void SetWindow(IGridWindow* window) { m_window = window; }
    IGridWindow* GetWindow() const { return m_window; }
    IGridWindow& Window() const;

    // Repaints the whole section.
    virtual void Redraw() { Window().Invalidate(); }
    // After a move: bring the section up to date with the sheet.
    virtual void Update() {}
    // The window's repaint: draws the whole section.
    virtual void OnPaint(DrawContext& dc) {}

    virtual void OnMouseMove(CPoint point, int flags) {}
    virtual void OnLButtonDown(CPoint point, int flags) {}
    virtual void OnLButtonUp(CPoint point, int flags) {}
    virtual void OnLButtonDblClk(CPoint point, int flags) {}
    virtual void OnRButtonDown(CPoint point, int flags) {}
    virtual void OnRButtonUp(CPoint point, int flags) {}
    // The help context of the point, as the help hit test answers it.
    virtual int HelpHitTest(CPoint point) { return 0; }
    GridCursor Cursor() const { return m_cursor; }

protected:
    CGridSettings& Sheet() const;
    void ShowCursor(GridCursor cursor);

    CGridCtrl* m_grid = nullptr;

private:
    int m_code;
    IGridWindow* m_window = nullptr;
    GridCursor m_cursor = GridCursor::Arrow;
};

// How the grid reaches the section objects it owns: repaints, moves and
// updates go to each section and from there to its window.
class CGridSectionWindows : public IGridSections {
public:
    explicit CGridSectionWindows(CGridCtrl& grid) : m_grid(grid) {}

    void SheetChanged(CGridSettings& sheet) override {}
    void Place(int section, const CRect& rect) override;
    void Redraw(int section) override;
    void PaintCells(int firstCol, int firstRow, int lastCol, int lastRow) override;
    CGridRegionList& PendingCells() override;
    void Update(int section) override;
    void FocusCellArea() override;
    void SetDoubleBuffer(int mode) override;
    DrawContext* MeasureContext() override;

private:
    CGridSection* Find(int section) const;

    CGridCtrl& m_grid;
};
