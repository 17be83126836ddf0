#pragma once
// What a grid section asks of the window it lives in: its size, repaints,
// moving pixels, the mouse capture, the cursor, scroll-bar settings and the
// focus. The Qt widgets implement it; tests use one that records. Every
// operation has a harmless default so a window implements what it has.
#include <functional>

#include "platform/DrawContext.h"

class IGridListWindow;

// Cursors the sections show.
enum class GridCursor { Arrow, SizeWE, SizeNS, SizeNWSE };

// Key and button flags of a mouse event, as the platform numbers them.
namespace GridMouse {
inline constexpr int LeftButton = 0x1;
inline constexpr int RightButton = 0x2;
inline constexpr int Shift = 0x4;
inline constexpr int Control = 0x8;
}  // namespace GridMouse

// Virtual key codes, with the platform's values.
namespace GridKey {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Escape = 0x1B;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70;
}  // namespace GridKey

// Scroll-bar requests, with the platform's values.
namespace GridScroll {
inline constexpr int LineUp = 0;
inline constexpr int LineDown = 1;
inline constexpr int PageUp = 2;
inline constexpr int PageDown = 3;
inline constexpr int ThumbPosition = 4;
inline constexpr int ThumbTrack = 5;
inline constexpr int Top = 6;
inline constexpr int Bottom = 7;
inline constexpr int EndScroll = 8;
}  // namespace GridScroll

class IGridWindow {
public:
    virtual ~IGridWindow() = default;

    virtual CSize ClientSize() const { return {0, 0}; }
    // Moves the window to a rectangle of its parent.
    virtual void Place(const CRect& rect) {}
    // The whole window paints again soon (its OnPaint runs).
    virtual void Invalidate() {}
    // A repaint asked for earlier has not run yet.
    virtual bool HasPendingUpdate() const { return false; }
    // Nothing covers the window and it lies wholly on the screen, so its
    // pixels can be moved instead of painted again.
    virtual bool IsFullyVisible() const { return true; }
    // Moves the pixels inside `clip` by (dx, dy); what is uncovered is
    // painted by the caller.
    virtual void ScrollPixels(int dx, int dy, const CRect& clip) {}
    // Draws on the window at once, outside a repaint.
    virtual void Draw(const std::function<void(DrawContext&)>& paint) {}
    // An off-screen picture of this size to paint through; false when none
    // can be made.
    virtual bool CreateBuffer(CSize size) { return true; }
    // A context to measure text with; null when there is none.
    virtual DrawContext* MeasureContext() { return nullptr; }
    // A point of the window in screen coordinates.
    virtual CPoint ToScreen(CPoint point) const { return point; }
    virtual void SetCapture(bool capture) {}
    virtual void SetCursor(GridCursor cursor) {}
    virtual void SetFocus() {}
    virtual bool HasFocus() const { return false; }
    virtual void Show(bool show) {}
    // For scroll bars: range, page and thumb position.
    virtual void SetScrollInfo(int min, int max, int page, int pos) {}
    // Opens the application's help at a context id.
    virtual void OpenHelp(int contextId) {}
    // The cell area's drop-down list window; null where there is none.
    virtual IGridListWindow* ListWindow() { return nullptr; }
};
