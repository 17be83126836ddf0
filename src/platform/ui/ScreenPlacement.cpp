#include "platform/ui/ScreenPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

// What window managers commonly draw around a window; a frame taken a
// little too large only keeps the window a little further in.
QMargins LikelyFrameMargins(const QWidget& window) {
    const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               QFontMetrics(QApplication::font()).height() + 12);
    // Borders of a few pixels, and handles at the bottom some draw.
    constexpr int kBorder = 8;
    return {kBorder, title + kBorder, kBorder, kBorder};
}

}  // namespace

QRect FrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    if (frame != inner) return frame;
    return inner.marginsAdded(LikelyFrameMargins(window));
}

void PlaceWithinScreen(QWidget& window, QPoint wanted) {
    const QScreen* screen = QGuiApplication::screenAt(wanted);
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = FrameOf(window).size();
    // A frame larger than the area keeps its top-left corner, where the
    // title bar is, on the screen.
    const int x = std::clamp(wanted.x(), area.left(),
                             std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(wanted.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - frame.height()));
    // A window's position is its frame's, except for a window shown but
    // not yet framed: its position is where its client area goes, and the
    // frame is drawn around that.
    QPoint target(x, y);
    if (window.testAttribute(Qt::WA_WState_Created) &&
        window.frameGeometry() == window.geometry()) {
        const QMargins margins = LikelyFrameMargins(window);
        target += QPoint(margins.left(), margins.top());
    }
    window.move(target);
}

void KeepWithinScreen(QWidget& window) {
    const QRect frame = FrameOf(window);
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr || screen->availableGeometry().contains(frame)) return;
    PlaceWithinScreen(window, frame.topLeft());
}
