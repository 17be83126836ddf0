#pragma once
// The grid's two scroll bars. They map their positions to the left column
// and the top row; the vertical one puts a long row range onto 1000
// positions. While the thumb is dragged a hint can name the line reached.
#include "grid/GridSection.h"

class CGridScrollBar : public CGridSection {
public:
    // Range, page and position as last applied.
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Page() const { return m_page; }
    int Pos() const { return m_pos; }
    // The line the dragged thumb reached.
    int TrackLine() const { return m_trackLine; }

    // Range, page and position; the range only when what it depends on
    // changed since the last time.
    virtual void UpdateBar() = 0;
    void Update() override { UpdateBar(); }
    void Redraw() override;
    // A scroll request (GridScroll codes); `pointer` is the mouse in the
    // grid's client area, for placing the hint.
    void OnScroll(int code, int pos, CPoint pointer);
    void OnRButtonDown(CPoint point, int flags) override;
    int HelpHitTest(CPoint point) override;

protected:
    CGridScrollBar(int code, bool vertical) : CGridSection(code), m_vertical(vertical) {}
    void Apply(int min, int max, int page, int pos);
    // The first line shown for a thumb position.
    virtual int LineFromPos(int pos) const = 0;
    // The line a thumb position names in the hint.
    virtual int TrackedLine(int pos) const = 0;

    bool m_vertical;
    int m_lastMax;
    int m_lastFrozen;
    int m_min = 0, m_max = 0, m_page = 0, m_pos = 0;
    int m_trackLine = 0;
};

class CGridHScrollBar : public CGridScrollBar {
public:
    CGridHScrollBar() : CGridScrollBar(5, false) {
        m_lastMax = -1;
        m_lastFrozen = -2;
    }
    void UpdateBar() override;

protected:
    int LineFromPos(int pos) const override;
    int TrackedLine(int pos) const override;
};

class CGridVScrollBar : public CGridScrollBar {
public:
    // Above this many top rows the bar is scaled onto kScaledRange positions.
    static constexpr int kScaleThreshold = 1000;
    static constexpr int kScaledRange = 1000;

    CGridVScrollBar() : CGridScrollBar(6, true) {
        m_lastMax = -1;
        m_lastFrozen = -2;
    }
    void UpdateBar() override;
    double PositionsPerRow() const { return m_posPerRow; }
    double RowsPerPosition() const { return m_rowsPerPos; }

protected:
    int LineFromPos(int pos) const override;
    int TrackedLine(int pos) const override;

private:
    int m_lastMode = -1;
    double m_posPerRow = 1, m_rowsPerPos = 1;
};
