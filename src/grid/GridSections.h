#pragma once
// How the grid reaches its section windows (cell area, headings, corner,
// scroll bars, tab bar): the Qt sections implement it, tests install one
// that records the calls. Section numbers are those of GridSection.
#include "grid/GridCell.h"
#include "platform/DrawContext.h"

class CGridSettings;

class IGridSections {
public:
    virtual ~IGridSections() = default;

    // The sections now show this sheet.
    virtual void SheetChanged(CGridSettings& sheet) = 0;
    // Moves a section window to its rectangle in the grid's client area.
    virtual void Place(int section, const CRect& rect) = 0;
    // Repaints a whole section.
    virtual void Redraw(int section) = 0;
    // Marks body cells in the cell area and paints the marked ones at once.
    virtual void PaintCells(int firstCol, int firstRow, int lastCol, int lastRow) = 0;
    // The cell area's list of cells still to be painted; drawing adds to it.
    virtual CGridRegionList& PendingCells() = 0;
    // After a move: the section brings itself up to date with the sheet.
    virtual void Update(int section) = 0;
    virtual void FocusCellArea() = 0;
    virtual void SetDoubleBuffer(int mode) = 0;
    // A context to measure cells with, in the cell area's fonts; null when
    // there is none yet.
    virtual DrawContext* MeasureContext() = 0;
};
