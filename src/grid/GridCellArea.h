#pragma once
// The section in which the body cells are painted and which takes the
// keyboard, mouse, wheel and focus of the body. Only marked cells are
// painted; a scroll moves what is on screen and paints the uncovered lines.
// Each event goes first to the cell type of the cell concerned, then to the
// grid's hooks.
#include "grid/GridCell.h"
#include "grid/GridSection.h"
#include "platform/Timers.h"

class CGridCellArea : public CGridSection, public TimerTarget {
public:
    // Timer ids.
    static constexpr unsigned kAutoScrollTimer = 1;
    static constexpr unsigned kKeyDelayTimer = 2;
    // The period of an auto-scroll step of more than one line.
    static constexpr unsigned kFastScrollPeriod = 20;

    CGridCellArea() : CGridSection(1) {}
    ~CGridCellArea() override;

    // Mark cells and paint the marked ones at once.
    void MarkCell(int col, int row);
    void MarkColumn(int col);
    void MarkRange(int firstCol, int firstRow, int lastCol, int lastRow);
    CGridRegionList& Pending() { return m_pending; }
    // Paints the marked cells without a repaint of the window, moving the
    // window's pixels when only the view moved.
    void PaintPending();
    // One pass over the visible cells, painting the marked ones.
    void PaintCells(DrawContext& dc);
    // 1 when no off-screen picture could be made (buffering is off then).
    int UseDoubleBuffer(int mode);
    int GetDoubleBuffer() const { return m_doubleBuffer; }
    void SuppressFocusOnce() { m_focusSuppressed = true; }

    void Redraw() override;
    void Update() override { PaintPending(); }
    void OnPaint(DrawContext& dc) override;

    // `flags` carries GridMouse::Shift and GridMouse::Control.
    void OnKeyDown(int key, int flags, bool repeat);
    void OnKeyUp(int key);
    void OnChar(unsigned ch);
    void OnMouseMove(CPoint point, int flags) override;
    void OnLButtonDown(CPoint point, int flags) override;
    void OnLButtonUp(CPoint point, int flags) override;
    void OnLButtonDblClk(CPoint point, int flags) override;
    void OnRButtonDown(CPoint point, int flags) override;
    void OnRButtonUp(CPoint point, int flags) override;
    void OnMouseWheel(int delta);
    void OnSetFocus();
    void OnKillFocus();
    bool HasFocus() const { return m_hasFocus; }
    int HelpHitTest(CPoint point) override;
    // The help key: the current cell's topic when F1 is down, else the one
    // of the cell under the point; opens the help there.
    void OnHelp(bool f1Down, CPoint point);
    // The tooltip of the cell under the point; false while the pointer has
    // just reached another cell (the old tip goes) or the grid gives none.
    bool ToolTipText(CPoint point, std::string& text);

    // A sizing or column-moving marker drawn over the cells by inverting
    // them; drawing it again takes it away.
    void InvertLine(const CRect& rect);

    int RepeatCount() const { return m_repeatCount; }
    bool AutoScrolling() const;

    void OnTimer(unsigned id) override;

private:
    // The step a key moves by, growing with the time it is held.
    int KeyStep(bool repeat, bool& swallow);
    void MoveByKey(int key, int step, int flags);
    void DragTo(CPoint point);
    void AutoScrollStep();
    // Lines to scroll when the pointer is `distance` past an edge, with
    // the line's default size.
    int DragLines(int distance, int lineSize) const;
    void MarkScrolled(int dx, int dy);
    bool OnCell(CPoint point, int& col, int& row, CRect& rect);

    CGridRegionList m_pending;
    CGridCell m_cell;
    int m_doubleBuffer = 0;
    int m_repeatCount = 0;
    bool m_hasFocus = false;
    bool m_capturedByType = false;
    bool m_focusSuppressed = false;
    bool m_dragging = false;
    CPoint m_dragPoint;
    int m_paintedLeft = -1, m_paintedTop = -1;
    int m_tipCol = -2, m_tipRow = -2;
};
