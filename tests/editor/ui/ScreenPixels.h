#pragma once
// What the schematic's window shows on the screen, against what a whole
// repaint of it shows. Under the offscreen platform the screen's grab of a
// top-level window returns the pixels the window was last painted with: an
// area the widget drew again in its picture but never asked the window to
// update still shows its old pixels there.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <ostream>
#include <string>

#include "editor/ui/CktViewWidget.h"

namespace screen {

// The viewport's pixels as its top-level window holds them, once the
// updates asked for are painted.
inline QImage Shown(CktViewWidget& widget) {
    QApplication::processEvents();
    QApplication::processEvents();
    QWidget* top = widget.window();
    const QPoint at = widget.viewport()->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget.viewport()->width(),
                     widget.viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

struct Difference {
    int pixels = 0;
    QRect bounds;
};

inline std::ostream& operator<<(std::ostream& out, const Difference& d) {
    return out << d.pixels << " pixels differ within (" << d.bounds.left() << "," << d.bounds.top()
               << ")-(" << d.bounds.right() << "," << d.bounds.bottom() << ")";
}

inline Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x]) {
                ++d.pixels;
                d.bounds |= QRect(x, y, 1, 1);
            }
    }
    return d;
}

// The viewport on the screen after a whole repaint.
inline QImage Repainted(CktViewWidget& widget) {
    widget.InvalidateAll(true);
    return Shown(widget);
}

// With Z9_SCREENSHOT_DIR set, both pictures of a difference for a person
// to look at, named `name`-shown.png and `name`-repainted.png.
inline void SaveDifference(const std::string& name, const QImage& shown, const QImage& whole) {
    const char* folder = std::getenv("Z9_SCREENSHOT_DIR");
    if (folder == nullptr) return;
    const QString stem = QString::fromStdString(std::string(folder) + "/" + name);
    shown.save(stem + QStringLiteral("-shown.png"));
    whole.save(stem + QStringLiteral("-repainted.png"));
}

// The screen as it stands against the screen after a whole repaint, which
// is left in `repainted` when asked for; a difference is saved as `name`.
inline Difference UnlikeWholeRepaint(CktViewWidget& widget, const std::string& name,
                                     QImage* repainted = nullptr) {
    const QImage shown = Shown(widget);
    const QImage whole = Repainted(widget);
    if (repainted != nullptr) *repainted = whole;
    const Difference d = Compare(shown, whole);
    if (d.pixels != 0) SaveDifference(name, shown, whole);
    return d;
}

}  // namespace screen
