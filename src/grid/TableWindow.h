#pragma once
// What a table view asks of the window it is shown in: the print dialog and
// job (or the preview), and the main window's bars. Tests answer with a
// recording window; without one printing does nothing and there are no bars.
class FrameBars;

class TableWindow {
public:
    virtual ~TableWindow() = default;
    // The print dialog and the job, or the preview window; the view draws
    // each page through OnBeginPrinting, OnPrint and OnEndPrinting.
    virtual void RunPrintJob(bool preview) {}
    virtual FrameBars* GetFrameBars() { return nullptr; }
};
