#pragma once
// What a graph view asks of the window it draws in. The Qt widget answers
// for the screen; tests answer with a recording window, so layout, drawing
// and live refresh run without a display.
#include <functional>

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

class FrameBars;

// The mouse pointer shapes a graph view shows: the system's arrow, hour
// glass and cross, and the tools' own: the magnifier with a plus and with a
// minus, the small cross of the measuring crosshair and the two crosses of
// the zoom rectangle.
// The pointers a graph window shows; the last three over a label: moving
// it, and its corners when it is selected.
enum class GraphCursor {
    Arrow,
    Wait,
    Cross,
    Magnify,
    MagnifyMinus,
    SmallCross,
    ZoomRect,
    LabelMove,
    LabelCornerNWSE,
    LabelCornerNESW
};

// Buttons and keys held with a mouse event, with the platform's values.
inline constexpr unsigned kMouseLeftButton = 0x0001;
inline constexpr unsigned kMouseRightButton = 0x0002;
inline constexpr unsigned kMouseShift = 0x0004;
inline constexpr unsigned kMouseControl = 0x0008;

class GraphWindow {
public:
    virtual ~GraphWindow() = default;

    virtual CRect GetClientRect() const = 0;
    // The whole window (or a part) painted again later.
    virtual void Invalidate(bool erase) = 0;
    virtual void InvalidateRect(const CRect& rect, bool erase) = 0;
    // Pending invalidations painted now.
    virtual void UpdateWindow() = 0;
    // Draws on the window at once, outside a paint, through a device
    // context prepared for the screen (the drawing of newly arrived points).
    virtual void DrawNow(const std::function<void(DrawContext&)>& draw) = 0;
    // Moves the pixels of `rect` by (dx, dy); the uncovered strip is
    // invalidated.
    virtual void ScrollWindow(int dx, int dy, const CRect& rect) = 0;
    // A scroll bar with the range and position; hidden when `visible` is
    // false.
    virtual void SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                              bool visible) = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void SetCursor(GraphCursor cursor) = 0;
    // The view's context menu at a client point.
    virtual void ShowPopupMenu(CPoint point) = 0;
    // The print dialog and the job, or the preview window; the view draws
    // each page through OnPrint.
    virtual void RunPrintJob(bool preview) {}
    // The bars of the main window the view is shown in, and the key the
    // bars know this view by; none outside a main window.
    virtual FrameBars* GetFrameBars() { return nullptr; }
    virtual const void* BarOwnerKey() const { return nullptr; }
};
