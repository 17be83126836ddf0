/*
 * Draws the icons of tools and tree items in code instead of loading images. ToolPicture chooses
 * by command id and TreePicture by image index; both hand a drawing function to Picture, which
 * runs it on a fresh transparent pixmap and wraps the result in an icon. The small helpers draw
 * shared motifs such as a page, a folder or a wave and leave their pen and brush set on the
 * painter, so the order of calls within a picture matters. Numbers without a case get a fallback
 * picture, so callers never receive an empty icon. Nothing is cached: each call paints anew, and a
 * QGuiApplication must exist because QPixmap needs one.
 */
#include "app/ui/ToolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <cmath>

namespace {

// The shapes below use literal coordinates on a 16 by 16 grid, so changing this alone would
// enlarge the canvas without scaling the drawings.
constexpr int kSize = 16;

// Takes a lambda or a plain function such as Arrow, called with the painter. The painter starts
// with no brush, so shapes drawn without setting one stay hollow.
template <class Draw>
QIcon Picture(Draw draw) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's contents are undefined, so it has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // With antialiasing, whole coordinates lie between pixels. A one-wide outline is crisp at
    // halves: QRectF(1.5, 1.5, 13, 13) covers exactly pixel rows 1 and 14, while a line at 8
    // spreads over rows 7 and 8.
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting has to be finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// The step from (10, 1) to (13, 4) cuts off the top right corner. What is drawn on the page must
// come after it, or the fill would cover it.
void Page(QPainter& p, QColor fill = Qt::white) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
}

// Both ends count when the step of two reaches them: 4 to 12 gives five lines, 5 to 12 gives four,
// at 5, 7, 9 and 11.
void TextLines(QPainter& p, int from, int to) {
    p.setPen(QPen(Qt::darkGray, 1));
    for (int y = from; y <= to; y += 2) p.drawLine(5, y, 11, y);
}

// darker(160) divides the brightness by 1.6, so a folder of (240, 200, 80) gets an outline of
// about (150, 125, 50).
void Folder(QPainter& p, QColor colour) {
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPolygon(QPolygon({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
}

// Samples the sine at 41 points across the box. The sine is subtracted because y grows downwards,
// so the curve first rises. For the box (3, 5, 10, 6) and one cycle, the centre is y = 8 and the
// amplitude 3: step 10 gives the crest at (5.5, 5), step 30 the trough at (10.5, 11).
void Wave(QPainter& p, QRectF box, QColor colour, double cycles) {
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPointF at(box.left() + t * box.width(),
                         box.center().y() - std::sin(t * cycles * 2 * M_PI) * box.height() / 2);
        // Without the moveTo the path would start with a line from (0, 0).
        i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    p.setPen(QPen(colour, 1.4));
    // A leftover brush would fill the open curve as if its ends were joined.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The circle has its centre at (8, 8) and radius 4.5; the stroke reaches about 7 from the centre,
// so it sticks out on both sides.
void EmptySet(QPainter& p) {
    p.setPen(QPen(QColor(170, 0, 0), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
}

// One character is drawn 12 pixels high, longer texts 8, so that "lgX" or two digits have a chance
// to fit. Pixel sizes keep this independent of the screen's resolution.
void Letter(QPainter& p, const QString& text, QColor colour = Qt::black) {
    QFont font = p.font();
    font.setPixelSize(text.size() > 1 ? 8 : 12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// The lens has its centre at (6, 6) and radius 4, so the handle starting at (9, 9) begins just
// outside its edge.
void Magnifier(QPainter& p) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(Qt::black, 2.5));
    p.drawLine(QPointF(9, 9), QPointF(14, 14));
}

void Arrow(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{4, 1}, {4, 13}, {7, 10}, {9, 15}, {11, 14}, {9, 9}, {13, 9}}));
}

void DashedBox(QPainter& p) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
}

// Sets no brush: the ring is hollow only because its callers start with a fresh painter.
void Crosshair(QPainter& p, QColor colour) {
    p.setPen(QPen(colour, 1));
    p.drawLine(8, 1, 8, 15);
    p.drawLine(1, 8, 15, 8);
    p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
}

// The two heads lie on one axis through the centre. Outwards, the tips are at 1 and 15, near the
// edges; inwards, they are at 6.5 and 9.5, facing each other across the centre.
void TwoArrows(QPainter& p, bool horizontal, bool outwards) {
    p.setPen(QPen(Qt::darkBlue, 1.5));
    p.setBrush(Qt::darkBlue);
    auto tip = [&](QPointF at, QPointF dir) {
        // The direction turned by a right angle, giving the head its width. A tip at (15, 8)
        // pointing along (1, 0) has its base corners at (12, 10.5) and (12, 5.5).
        const QPointF side(-dir.y(), dir.x());
        p.drawPolygon(QPolygonF({at, at - dir * 3 + side * 2.5, at - dir * 3 - side * 2.5}));
    };
    const QPointF axis = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF centre(8, 8);
    // The shaft runs from 2 to 14, so outward heads cover its ends, while inward heads let it show
    // behind them.
    p.drawLine(centre - axis * 6, centre + axis * 6);
    if (outwards) {
        tip(centre + axis * 7, axis);
        tip(centre - axis * 7, -axis);
    } else {
        tip(centre + axis * 1.5, -axis);
        tip(centre - axis * 1.5, axis);
    }
}

}  // namespace

// Several ids share one picture through stacked cases. A new id needs its own case, or it gets the
// number drawn at the end.
QIcon ToolPicture(int id) {
    switch (id) {
        case 57600:  // New
            return Picture([](QPainter& p) { Page(p); });
        case 57601:  // Open
            return Picture([](QPainter& p) { Folder(p, QColor(240, 200, 80)); });
        case 57603:  // Save
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(QColor(60, 90, 170));
                p.drawRect(QRectF(1.5, 1.5, 13, 13));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 1.5, 7, 5));
            });
        case 57635:  // Cut
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.3));
                // The blades cross at about (8, 6.4), and each ends at the ring on the opposite
                // side.
                p.drawLine(5, 1, 10, 10);
                p.drawLine(11, 1, 6, 10);
                p.drawEllipse(QRectF(2, 10, 4, 4));
                p.drawEllipse(QRectF(10, 10, 4, 4));
            });
        case 57634:  // Copy
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(1.5, 1.5, 8, 10));
                // Filled and drawn second, so it hides the part of the first sheet it overlaps.
                p.drawRect(QRectF(6.5, 4.5, 8, 10));
            });
        case 57637:  // Paste
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(QColor(190, 140, 80));
                p.drawRect(QRectF(2.5, 2.5, 10, 12));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(6.5, 6.5, 8, 8));
            });
        case 57607:  // Print
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(4.5, 1.5, 7, 6));
                p.setBrush(Qt::lightGray);
                p.drawRect(QRectF(1.5, 7.5, 13, 6));
            });
        case 57664:  // About
            return Picture([](QPainter& p) { Letter(p, "?", Qt::darkBlue); });
        case 57670:  // Help
            return Picture([](QPainter& p) { Letter(p, "?", Qt::darkGreen); });
        case 40000:  // selection tool
        case 500:
            return Picture(Arrow);
        case 40003:  // wire tool
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::darkGreen, 1.5));
                p.drawPolyline(QPolygon({{1, 13}, {8, 13}, {8, 3}, {15, 3}}));
                p.setBrush(Qt::darkGreen);
                // The dot is centred on the wire's first bend, (8, 13).
                p.drawEllipse(QRectF(6.5, 11.5, 3, 3));
            });
        case 40025:  // magnifying glass
        case 40030:
        case 40178:
            return Picture(Magnifier);
        case 40108:  // text
        case 40026:
            return Picture([](QPainter& p) { Letter(p, "A"); });
        case 40209:  // signal probe
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::red, 2));
                p.drawLine(3, 13, 12, 4);
                p.setBrush(Qt::red);
                p.drawEllipse(QRectF(10, 1, 5, 5));
            });
        case 40027:  // zoom to rectangle
        case 40503:
            return Picture([](QPainter& p) {
                DashedBox(p);
                // Replaces the dashed pen that DashedBox leaves behind; the circle would otherwise
                // be dashed too.
                p.setPen(QPen(Qt::black, 1.5));
                p.drawEllipse(QRectF(5, 5, 5, 5));
            });
        case 40104:  // Choose Part
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(QColor(60, 60, 60));
                p.drawRect(QRectF(4.5, 2.5, 7, 11));
                // Gives y = 4, 7 and 10, three pins on each side of the body.
                for (int y = 4; y <= 12; y += 3) {
                    p.drawLine(2, y, 4, y);
                    p.drawLine(12, y, 14, y);
                }
            });
        case 40191:  // Reset
            return Picture([](QPainter& p) {
                // Without an outline the filled shapes keep their exact size. Reset has the bar to
                // the left of a triangle pointing left; Step below mirrors it.
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::darkBlue);
                p.drawRect(QRectF(2, 3, 2, 10));
                p.drawPolygon(QPolygon({{14, 3}, {14, 13}, {5, 8}}));
            });
        case 40247:  // Stop
            return Picture([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(200, 0, 0));
                p.drawRect(QRectF(3, 3, 10, 10));
            });
        case 40192:  // Step
            return Picture([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::darkGreen);
                p.drawPolygon(QPolygon({{2, 3}, {2, 13}, {10, 8}}));
                p.drawRect(QRectF(11, 3, 2, 10));
            });
        case 40197:  // Go Slowly
            return Picture([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(120, 170, 60));
                p.drawPolygon(QPolygon({{1, 3}, {1, 13}, {7, 8}}));
                p.drawPolygon(QPolygon({{8, 3}, {8, 13}, {14, 8}}));
            });
        case 40102:  // Run
            return Picture([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 150, 0));
                p.drawPolygon(QPolygon({{4, 2}, {4, 14}, {13, 8}}));
            });
        case 40101:  // scale all to fit
            return Picture([](QPainter& p) {
                DashedBox(p);
                // Wave sets its own solid pen, so the dashed one does not carry over.
                Wave(p, QRectF(3, 5, 10, 6), Qt::blue, 1);
            });
        case 40111:
            return Picture([](QPainter& p) { TwoArrows(p, false, true); });
        case 40110:
            return Picture([](QPainter& p) { TwoArrows(p, true, true); });
        // This case and the next three differ in axis, direction and letter only. The letter comes
        // last so that it lies over the arrows.
        case 40087:
            return Picture([](QPainter& p) {
                TwoArrows(p, true, true);
                Letter(p, "X", Qt::gray);
            });
        case 40088:
            return Picture([](QPainter& p) {
                TwoArrows(p, true, false);
                Letter(p, "X", Qt::gray);
            });
        case 40089:
            return Picture([](QPainter& p) {
                TwoArrows(p, false, true);
                Letter(p, "Y", Qt::gray);
            });
        case 40090:
            return Picture([](QPainter& p) {
                TwoArrows(p, false, false);
                Letter(p, "Y", Qt::gray);
            });
        case 40177:
            return Picture([](QPainter& p) { Crosshair(p, Qt::darkMagenta); });
        case 40185:
            return Picture([](QPainter& p) { Crosshair(p, Qt::blue); });
        case 40186:
            return Picture([](QPainter& p) { Letter(p, "lgX", Qt::darkBlue); });
        case 40187:
            return Picture([](QPainter& p) { Letter(p, "lgY", Qt::darkBlue); });
        case 40152:  // Store to Circuit
            return Picture([](QPainter& p) {
                // Page goes first; its fill would wipe out the tick.
                Page(p, QColor(255, 255, 220));
                p.setPen(QPen(Qt::darkGreen, 1.5));
                p.drawLine(5, 9, 7, 12);
                p.drawLine(7, 12, 11, 5);
            });
        case 40001:  // line
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.drawLine(2, 14, 14, 2);
            });
        case 40004:  // rectangle
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.2));
                p.drawRect(QRectF(2.5, 4.5, 11, 8));
            });
        case 40008:  // ellipse
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.2));
                p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
            });
        case 40032:  // pin
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.drawLine(1, 8, 10, 8);
                // Set before the circle so that its inside is white; it touches the line's end at
                // x = 10.
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(10, 6, 4, 4));
            });
        case 40050:  // polygon
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.2));
                p.drawPolygon(QPolygon({{2, 12}, {6, 2}, {14, 5}, {11, 14}}));
            });
        case 40052:  // arc
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock,
                // so this is the upper half of the ellipse. The box reaches down to y = 20, below
                // the picture, but the drawn half spans only 4 to 12.
                p.drawArc(QRectF(2, 4, 12, 16), 0, 180 * 16);
            });
        case 40533:  // restrict line direction
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.drawPolyline(QPolygon({{2, 13}, {2, 3}, {13, 3}}));
            });
        case 40527:  // lines in any direction
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.drawPolyline(QPolygon({{2, 13}, {7, 3}, {14, 9}}));
            });
        case 40534:  // grid options
            return Picture([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                // Both loops give 2, 6, 10 and 14, so sixteen dots, each filling one pixel because
                // no pen widens it.
                for (int x = 2; x < 16; x += 4)
                    for (int y = 2; y < 16; y += 4) p.drawRect(x, y, 1, 1);
            });
        default:
            // Labels the picture with the last two digits: 40212 shows "12", and 40205 shows a
            // single, larger "5". Ids a hundred apart therefore look the same.
            return Picture([id](QPainter& p) { Letter(p, QString::number(id % 100)); });
    }
}

// Indexes 10, 11, 14 and 16 are one folder in different colours, and 9 and 13 share a picture.
// Gaps such as 2 and 3 go to the default.
QIcon TreePicture(int index) {
    switch (index) {
        case 1:  // project: linked blocks
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(QColor(90, 140, 220));
                p.drawRect(QRectF(1.5, 2.5, 6, 5));
                p.drawRect(QRectF(8.5, 8.5, 6, 5));
                p.drawLine(5, 8, 5, 11);
                p.drawLine(5, 11, 8, 11);
            });
        case 4:  // workspace: stacked windows
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                // Each window sits 2 further right and 3 further down and covers part of the one
                // before; the last starts at (5.5, 7.5) and ends at (14.5, 14.5), still inside the
                // picture.
                for (int i = 0; i < 3; ++i) {
                    p.setBrush(QColor(250, 250, 250));
                    p.drawRect(QRectF(1.5 + i * 2, 1.5 + i * 3, 9, 7));
                    p.setBrush(QColor(40, 80, 160));
                    p.drawRect(QRectF(1.5 + i * 2, 1.5 + i * 3, 9, 2));
                }
            });
        case 5:  // netlist: text page
            return Picture([](QPainter& p) {
                Page(p, QColor(235, 245, 255));
                TextLines(p, 5, 12);
            });
        case 6:  // plot or signal: waveform
            return Picture([](QPainter& p) { Wave(p, QRectF(1, 3, 14, 10), Qt::darkGreen, 1.5); });
        case 7:  // analysis selected: small wave
            return Picture([](QPainter& p) { Wave(p, QRectF(3, 5, 10, 6), Qt::blue, 1); });
        case 8:  // circuit: resistor symbol
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.3));
                p.setBrush(Qt::NoBrush);
                // The leads run from x = 0 to 16, the full width of the picture, and the zigzag
                // swings 4 above and below y = 8.
                p.drawPolyline(QPolygon({{0, 8},
                                         {3, 8},
                                         {4, 4},
                                         {6, 12},
                                         {8, 4},
                                         {10, 12},
                                         {12, 4},
                                         {13, 8},
                                         {16, 8}}));
            });
        case 9:  // not selected: empty-set sign
        case 13:
            return Picture(EmptySet);
        case 10:
            return Picture([](QPainter& p) { Folder(p, QColor(120, 170, 240)); });
        case 11:
            return Picture([](QPainter& p) { Folder(p, QColor(140, 210, 120)); });
        case 12:  // results: sine curve
            return Picture([](QPainter& p) {
                p.setPen(QPen(Qt::gray, 1));
                // The axis lies at the middle of the wave's box, y = 8, and is drawn first so that
                // the curve passes over it.
                p.drawLine(1, 8, 15, 8);
                Wave(p, QRectF(1, 2, 14, 12), QColor(180, 0, 120), 1);
            });
        case 14:
            return Picture([](QPainter& p) { Folder(p, QColor(240, 200, 80)); });
        case 15:  // graph: chart
            return Picture([](QPainter& p) {
                p.setPen(Qt::black);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(1.5, 1.5, 13, 13));
                p.setPen(QPen(Qt::red, 1.3));
                p.drawPolyline(QPolygon({{3, 12}, {6, 7}, {9, 9}, {13, 3}}));
            });
        case 16:
            return Picture([](QPainter& p) { Folder(p, QColor(190, 190, 190)); });
        case 17:  // text window or log: text page
            return Picture([](QPainter& p) {
                Page(p);
                TextLines(p, 4, 12);
            });
        // A plain grey square, so an unknown index still gives a visible icon.
        default:  // not shown by this tree
            return Picture([](QPainter& p) {
                p.setPen(Qt::lightGray);
                p.drawRect(QRectF(4.5, 4.5, 7, 7));
            });
    }
}
