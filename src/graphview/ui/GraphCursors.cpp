/*
 * Supplies the mouse pointer for each graph tool. ToolCursor maps a tool's pointer to a platform
 * cursor or to one drawn on a small transparent pixmap. DrawnCursor runs a shape function twice,
 * so a shape should only draw lines and leave pen and brush to its caller. The hot spots passed in
 * ToolCursor must match the coordinates in the shapes.
 */
#include "graphview/ui/GraphCursors.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A 32 x 32 pointer in black with a white rim, so it shows on any plot.
QCursor DrawnCursor(int hotX, int hotY, void (*shape)(QPainter&)) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The wide white pass has to come first: the thin black one then covers its middle and leaves
    // a pixel of white on either side.
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    shape(painter);
    painter.setPen(QPen(Qt::black, 1));
    shape(painter);
    // Painting must end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

void Magnifier(QPainter& p) {
    // The lens is centred on (9, 10), which is the hot spot of both magnifiers.
    p.drawEllipse(QRect(3, 4, 12, 12));
    // Two lines one pixel apart make the handle thicker than the lens.
    p.drawLine(14, 15, 21, 22);
    p.drawLine(15, 15, 22, 22);
}

void MagnifierPlus(QPainter& p) {
    Magnifier(p);
    p.drawLine(6, 10, 12, 10);
    p.drawLine(9, 7, 9, 13);
}

void MagnifierMinus(QPainter& p) {
    Magnifier(p);
    p.drawLine(6, 10, 12, 10);
}

void SmallCross(QPainter& p) {
    // The arms cross at (15, 15), the hot spot.
    p.drawLine(15, 9, 15, 21);
    p.drawLine(9, 15, 21, 15);
}

// The arrow with a four-way move sign at its lower right.
void ArrowAndMove(QPainter& p) {
    // The first point, (0, 0), is the arrow's tip and its hot spot. The polygon closes itself and
    // stays hollow, as no brush is set.
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    p.drawPolygon(arrow, 7);
    p.drawLine(20, 14, 20, 28);
    p.drawLine(13, 21, 27, 21);
    p.drawLine(18, 16, 20, 14);
    p.drawLine(22, 16, 20, 14);
    p.drawLine(18, 26, 20, 28);
    p.drawLine(22, 26, 20, 28);
    p.drawLine(15, 19, 13, 21);
    p.drawLine(15, 23, 13, 21);
    p.drawLine(25, 19, 27, 21);
    p.drawLine(25, 23, 27, 21);
}

void TwoCrosses(QPainter& p) {
    // The larger cross meets at the hot spot (16, 15); the smaller one at (22, 22) is only a sign
    // beside it.
    p.drawLine(16, 7, 16, 23);
    p.drawLine(8, 15, 24, 15);
    p.drawLine(22, 17, 22, 27);
    p.drawLine(17, 22, 27, 22);
}

}  // namespace

QCursor ToolCursor(GraphCursor cursor) {
    switch (cursor) {
        case GraphCursor::Magnify:
            return DrawnCursor(9, 10, MagnifierPlus);
        case GraphCursor::MagnifyMinus:
            return DrawnCursor(9, 10, MagnifierMinus);
        case GraphCursor::SmallCross:
            return DrawnCursor(15, 15, SmallCross);
        case GraphCursor::ZoomRect:
            return DrawnCursor(16, 15, TwoCrosses);
        case GraphCursor::LabelMove:
            return DrawnCursor(0, 0, ArrowAndMove);
        case GraphCursor::LabelCornerNWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case GraphCursor::LabelCornerNESW:
            return QCursor(Qt::SizeBDiagCursor);
        case GraphCursor::Cross:
            return QCursor(Qt::CrossCursor);
        case GraphCursor::Wait:
            return QCursor(Qt::WaitCursor);
        default:
            return QCursor(Qt::ArrowCursor);
    }
}
