/*
 * Turns what a grid does to its surroundings into strings, rectangles and flags that a test can
 * compare afterwards. The environments fix bar sizes or number format. RecordingSections stands on
 * the receiving side of the grid, handing back a list and a measuring context that it owns itself.
 * HookGrid overrides the grid's own hooks, and its flags must be set before the step they are to
 * refuse.
 */
#pragma once
// Shared pieces of the grid tests: sections that record what the grid asks
// of them, and a grid that records its hooks and can be told to refuse.
#include <string>
#include <vector>

#include "grid/GridCtrl.h"
#include "platform/RecordingDrawContext.h"

// Scroll bars 16 pixels wide, so layouts come out in round figures.
inline GridEnvironment BarsOf16() {
    GridEnvironment e;
    e.verticalScrollBarWidth = 16;
    e.horizontalScrollBarHeight = 16;
    return e;
}

// A user format with a comma for the decimals and full stops between groups.
inline GridEnvironment CommaDecimal() {
    // With these separators the value 1234.5 is shown as "1.234,5" and 0.001 as "0,001".
    GridEnvironment e;
    e.numberFormat.decimalSeparator = ",";
    e.numberFormat.thousandSeparator = ".";
    return e;
}

class RecordingSections : public IGridSections {
public:
    std::vector<std::string> calls;
    // PendingCells returns this list by reference, so what the grid adds lands here, and nothing
    // in this class empties it.
    CGridRegionList pending;
    // One rectangle per section number, 0 to 7; Place indexes without a check, so a number outside
    // that range must not reach it.
    std::vector<CRect> placed = std::vector<CRect>(8);
    RecordingDrawContext measure;

    void SheetChanged(CGridSettings&) override { calls.push_back("sheet"); }
    // Keeps just the latest rectangle of a section and adds nothing to calls, so a layout leaves
    // no trace among the recorded strings.
    void Place(int section, const CRect& rect) override {
        placed[static_cast<size_t>(section)] = rect;
    }
    void Redraw(int section) override { calls.push_back("redraw " + std::to_string(section)); }
    void PaintCells(int c1, int r1, int c2, int r2) override {
        calls.push_back("paint " + std::to_string(c1) + "," + std::to_string(r1) + "-" +
                        std::to_string(c2) + "," + std::to_string(r2));
    }
    CGridRegionList& PendingCells() override { return pending; }
    void Update(int section) override { calls.push_back("update " + std::to_string(section)); }
    void FocusCellArea() override { calls.push_back("focus"); }
    void SetDoubleBuffer(int mode) override { calls.push_back("buffer " + std::to_string(mode)); }
    DrawContext* MeasureContext() override { return &measure; }
};

// Records every hook it hears, in order, and refuses what it is told to.
class HookGrid : public CGridCtrl {
public:
    std::vector<std::string> log;
    bool refuseCellMove = false;
    bool refuseViewMove = false;
    bool refuseMenu = false;
    std::vector<int> commands;

    // The entry is written before the answer is chosen, so a refused move is in the log too; 0
    // refuses and 1 allows.
    int AllowCellMove(int oc, int orow, int nc, int nr) override {
        log.push_back("AllowCellMove " + Pair(oc, orow) + "->" + Pair(nc, nr));
        return refuseCellMove ? 0 : 1;
    }
    int AllowViewMove(int ol, int ot, int nl, int nt) override {
        log.push_back("AllowViewMove " + Pair(ol, ot) + "->" + Pair(nl, nt));
        return refuseViewMove ? 0 : 1;
    }
    void RowsWantedPastEnd(int rows, int missing, int added) override {
        log.push_back("RowsWantedPastEnd " + std::to_string(rows) + " " + std::to_string(missing) +
                      " " + std::to_string(added));
    }
    void CurrentColumnChanged(int o, int n) override {
        log.push_back("CurrentColumnChanged " + Pair(o, n));
    }
    void CurrentRowChanged(int o, int n) override {
        log.push_back("CurrentRowChanged " + Pair(o, n));
    }
    // The columns arrive first and then the rows, unlike in AllowCellMove; Pair regroups them into
    // cells, so (0, 2, 1, 4) is logged as "CurrentCellChanged 0,1->2,4".
    void CurrentCellChanged(int oc, int nc, int orow, int nr) override {
        log.push_back("CurrentCellChanged " + Pair(oc, orow) + "->" + Pair(nc, nr));
    }
    void LeftColumnChanged(int o, int n) override {
        log.push_back("LeftColumnChanged " + Pair(o, n));
    }
    void TopRowChanged(int o, int n) override { log.push_back("TopRowChanged " + Pair(o, n)); }
    int MenuStarting(int col, int row, int section) override {
        log.push_back("MenuStarting " + Pair(col, row) + " " + std::to_string(section));
        return refuseMenu ? 0 : 1;
    }
    void MenuCommand(int col, int row, int section, int id) override {
        log.push_back("MenuCommand " + Pair(col, row) + " " + std::to_string(section) + " " +
                      std::to_string(id));
    }

    static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
};
