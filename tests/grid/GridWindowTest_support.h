/*
 * Stands in for the windows of a grid, so that tests run its section objects and read the outcome
 * from plain fields. Attach gives each section object its own RecordingWindow; from then on their
 * requests change that window's fields, while flags set by the test decide what the window
 * answers. Drawing collects in the window's context, from which TextsOf and LinesOf pick out texts
 * and lines. FillCoordinates supplies a sheet whose texts tell which cell was drawn.
 */
#pragma once
// A grid whose section objects show in windows that record what they are
// asked: repaints, pixel moves, places, cursors, captures and scroll-bar
// settings; drawing outside a repaint lands in a recording context.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GridTest_support.h"
#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridCtrl.h"
#include "grid/GridHeadings.h"
#include "grid/GridHint.h"
#include "grid/GridScrollBars.h"
#include "grid/GridSheetTabs.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Timers.h"

class RecordingWindow : public IGridWindow {
public:
    struct Scroll {
        int dx, dy;
        CRect clip;
    };
    // ClientSize is worked out from this, so a window placed at 10,20 to 110,70 reports 100 by 50.
    CRect rect;
    int invalidated = 0;
    // Set by the test alone: Invalidate raises its counter but leaves this flag as it is.
    bool pendingUpdate = false;
    bool fullyVisible = true;
    bool bufferFails = false;
    bool captured = false;
    bool shown = false;
    bool focus = false;
    GridCursor cursor = GridCursor::Arrow;
    std::vector<Scroll> scrolls;
    // Empty until the first SetScrollInfo; each later call replaces all four values.
    std::vector<int> scrollInfo;  // min, max, page, pos
    int helpOpened = -1;
    RecordingDrawContext dc;  // drawing done outside a repaint
    int draws = 0;

    CSize ClientSize() const override { return {rect.Width(), rect.Height()}; }
    void Place(const CRect& r) override { rect = r; }
    void Invalidate() override { ++invalidated; }
    bool HasPendingUpdate() const override { return pendingUpdate; }
    bool IsFullyVisible() const override { return fullyVisible; }
    void ScrollPixels(int dx, int dy, const CRect& clip) override {
        scrolls.push_back({dx, dy, clip});
    }
    // Runs paint at once, before returning, and into the same context that MeasureContext hands
    // out, so the records of both end up in one list.
    void Draw(const std::function<void(DrawContext&)>& paint) override {
        ++draws;
        paint(dc);
    }
    // The size is ignored and nothing is allocated; bufferFails lets a test take the path where no
    // buffer can be had.
    bool CreateBuffer(CSize) override { return !bufferFails; }
    DrawContext* MeasureContext() override { return &dc; }
    void SetCapture(bool c) override { captured = c; }
    void SetCursor(GridCursor c) override { cursor = c; }
    // Marks this window alone; the others keep their own flag, so several can report focus at
    // once.
    void SetFocus() override { focus = true; }
    bool HasFocus() const override { return focus; }
    void Show(bool s) override { shown = s; }
    void SetScrollInfo(int min, int max, int page, int pos) override {
        scrollInfo = {min, max, page, pos};
    }
    void OpenHelp(int id) override { helpOpened = id; }
};

// The windows of every section of one grid.
struct GridWindows {
    RecordingWindow area, top, side, corner, hscroll, vscroll, tabs, hint;

    // The grid is switched to section windows first, then each section object gets a plain pointer
    // to a member here, so this struct must live as long as the grid uses them.
    void Attach(CGridCtrl& grid) {
        grid.UseSectionWindows();
        grid.CellArea().SetWindow(&area);
        grid.TopHeading().SetWindow(&top);
        grid.SideHeading().SetWindow(&side);
        grid.Corner().SetWindow(&corner);
        grid.HScrollBar().SetWindow(&hscroll);
        grid.VScrollBar().SetWindow(&vscroll);
        grid.SheetTabs().SetWindow(&tabs);
        grid.Hint().SetWindow(&hint);
    }
};

// Texts drawn by TextOut, in order.
inline std::vector<std::string> TextsOf(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::TextOut) out.push_back(r.text);
    }
    return out;
}

// Lines drawn (from, to) in a colour.
inline std::vector<std::pair<CPoint, CPoint>> LinesOf(const RecordingDrawContext& dc,
                                                      COLORREF color) {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const DrawRecord& r : dc.Records()) {
        // A line drawn with a null pen leaves nothing visible, so it is left out even if its
        // colour matches.
        if (r.op == DrawOp::LineTo && r.state.pen.color == color &&
            r.state.pen.style != PenStyle::Null) {
            out.push_back({r.points[0], r.points[1]});
        }
    }
    return out;
}

// A sheet whose cells show "c,r".
inline void FillCoordinates(CGridCtrl& grid, int cols, int rows) {
    // The sheet gets its size before any cell is filled. Both loops start at 0, so headings at row
    // -1 are not written; column 2, row 1 shows "2,1".
    grid.SetNumberCols(cols);
    grid.SetNumberRows(rows);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r)
            grid.QuickSetText(c, r, std::to_string(c) + "," + std::to_string(r));
    }
}
