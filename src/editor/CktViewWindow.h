#pragma once
// What the schematic view needs of the window it lives in: its client size,
// scroll bars, invalidation, mouse capture, cursor, status text, frame menu
// and a surface to draw on outside a paint. The Qt widget implements it;
// tests record the calls.
#include <string>

#include "platform/Geometry.h"

class DrawContext;

class CktViewWindow {
public:
    virtual ~CktViewWindow() = default;

    // Client area in device pixels; empty while the window has none.
    virtual CSize GetClientSize() const = 0;
    // Pixels per inch of the screen.
    virtual CSize GetLogPixels() const { return {96, 96}; }
    // Ranges 0 .. total - 1 with the thumb (visible extent) given, in scroll
    // units, and the positions.
    virtual void SetScrollBars(CSize total, CSize thumb, CPoint position) = 0;
    // Moves the picture by (dx, dy) pixels, leaving `fixed` (device units,
    // may be empty) where it is; what comes into view is painted again.
    virtual void ScrollContents(int dx, int dy, const CRect& fixed) = 0;
    virtual void InvalidateDeviceRect(const CRect& rect, bool erase) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    virtual void SetCapture(bool capture) = 0;
    // 0 arrow, 1 cross-hair, 2 wait, 3 the signal probe, 4 the I-beam;
    // the tools' pictures by resource number (595, 597, 2305, 2307).
    virtual void SetCursorShape(int shape) = 0;
    // The mouse cursor in client pixels (outside the client area too).
    virtual CPoint GetCursorPos() const = 0;
    virtual void ShowStatusText(const std::string& text) = 0;
    // Installs the circuit menu of that resource id on the parent frame.
    virtual void SetFrameMenu(int menuId, bool redraw) = 0;
    // A surface onto the window's picture (pixels, unmapped), valid until
    // the next call; null when it cannot be drawn on now.
    virtual DrawContext* GetClientContext() = 0;
    // A client point on the screen, where menus open.
    virtual CPoint ClientToScreen(CPoint p) const { return p; }
    // Milliseconds of a steady clock; pacing uses it instead of sleeping.
    virtual long long NowMs() const = 0;
};
