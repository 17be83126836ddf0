#pragma once
// Small drawing steps the cell types share.
#include "platform/DrawContext.h"

// Restores what a drawing step selected when it leaves.
class SavedDC {
public:
    explicit SavedDC(DrawContext& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedDC() { m_dc.RestoreDC(m_level); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    DrawContext& m_dc;
    int m_level;
};

inline void GridLine(DrawContext& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo({x1, y1});
    dc.LineTo({x2, y2});
}
