#include "grid/GridSection.h"

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"

namespace {
// Stands in for a section's missing window: every request does nothing.
IGridWindow& NoWindow() {
    static IGridWindow none;
    return none;
}
}  // namespace

IGridWindow& CGridSection::Window() const { return m_window ? *m_window : NoWindow(); }

// SetGrid must have been called first, as the grid pointer is not tested.
CGridSettings& CGridSection::Sheet() const { return m_grid->Sheet(); }

void CGridSection::ShowCursor(GridCursor cursor) {
    m_cursor = cursor;
    Window().SetCursor(cursor);
}

CGridSection* CGridSectionWindows::Find(int section) const { return m_grid.Section(section); }

void CGridSectionWindows::Place(int section, const CRect& rect) {
    if (CGridSection* s = Find(section)) s->Window().Place(rect);
}

void CGridSectionWindows::Redraw(int section) {
    if (CGridSection* s = Find(section)) s->Redraw();
}

void CGridSectionWindows::PaintCells(int firstCol, int firstRow, int lastCol, int lastRow) {
    // The range goes to the cell area, which also keeps the pending list returned below.
    m_grid.CellArea().MarkRange(firstCol, firstRow, lastCol, lastRow);
}

CGridRegionList& CGridSectionWindows::PendingCells() { return m_grid.CellArea().Pending(); }

void CGridSectionWindows::Update(int section) {
    if (CGridSection* s = Find(section)) s->Update();
}

void CGridSectionWindows::FocusCellArea() { m_grid.CellArea().Window().SetFocus(); }

void CGridSectionWindows::SetDoubleBuffer(int mode) { m_grid.CellArea().UseDoubleBuffer(mode); }

DrawContext* CGridSectionWindows::MeasureContext() {
    return m_grid.CellArea().Window().MeasureContext();
}
