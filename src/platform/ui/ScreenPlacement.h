#pragma once
// Windows the program places itself stay on the screen: their frame, title
// bar included, lies wholly within the screen's available area (the part
// that panels and docks leave), so every control can be reached.
#include <QPoint>
#include <QRect>

class QWidget;

// The window's frame: as the window manager draws it once it has been
// shown, and before that with room for a title bar and borders.
QRect FrameOf(const QWidget& window);

// Moves the top-level window so that its frame starts as near `wanted` as
// the available area of the screen under `wanted` allows (the window's own
// screen when none is there).
void PlaceWithinScreen(QWidget& window, QPoint wanted);

// Moves the window back within its screen's available area when its frame
// has come to reach beyond it (it grew, or the area shrank); a window
// wholly within stays where it is.
void KeepWithinScreen(QWidget& window);
