#pragma once
// What a table view asks of the window it is shown in: the print dialog and
// job (or the preview), the main window's bars, a repaint, the frame's
// placement and the repair of the program's activation. Tests answer with a
// recording window; without one printing does nothing and there are no bars.
#include "platform/Geometry.h"

class FrameBars;

class TableWindow {
public:
    virtual ~TableWindow() = default;
    // The print dialog and the job, or the preview window; the view draws
    // each page through OnBeginPrinting, OnPrint and OnEndPrinting.
    virtual void RunPrintJob(bool preview) {}
    virtual FrameBars* GetFrameBars() { return nullptr; }
    // The whole window is painted again soon.
    virtual void Invalidate() {}
    // The frame's rectangle when it is neither minimized nor maximized, in
    // the coordinates of the area the frames sit in; false when unknown.
    virtual bool GetNormalPlacement(CRect& rect) const { return false; }
    // The main window and then this window lose and regain activation, so
    // that both show as active and the bars as this window asks for them.
    virtual void RepairActivation() {}
};
