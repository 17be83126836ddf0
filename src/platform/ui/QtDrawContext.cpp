#include "platform/ui/QtDrawContext.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ui/QtText.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

CSize SizeOf(const QPainter& p) {
    const QPaintDevice* d = p.device();
    return d ? CSize{d->width(), d->height()} : CSize{0, 0};
}

CSize DpiOf(const QPainter& p) {
    const QPaintDevice* d = p.device();
    return d ? CSize{d->logicalDpiX(), d->logicalDpiY()} : CSize{96, 96};
}

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The outline of a device figure through its edge pixels: Qt's aliased
// painting lights the pixel whose index is the coordinate.
QRectF OutlineRect(const CRect& d) { return QRectF(d.left, d.top, d.Width() - 1, d.Height() - 1); }

QVector<qreal> DashPattern(PenStyle s) {
    switch (s) {
        case PenStyle::Dash:
            return {18, 6};
        case PenStyle::Dot:
            return {3, 3};
        case PenStyle::DashDot:
            return {9, 6, 3, 6};
        case PenStyle::DashDotDot:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

Qt::BrushStyle HatchPattern(int hatch) {
    switch (hatch) {
        case HS_HORIZONTAL:
            return Qt::HorPattern;
        case HS_VERTICAL:
            return Qt::VerPattern;
        case HS_FDIAGONAL:
            return Qt::FDiagPattern;
        case HS_BDIAGONAL:
            return Qt::BDiagPattern;
        case HS_CROSS:
            return Qt::CrossPattern;
        default:
            return Qt::DiagCrossPattern;
    }
}

}  // namespace

QtDrawContext::QtDrawContext(QPainter& painter)
    : DrawStateContext(SizeOf(painter), DpiOf(painter)), m_painter(painter) {
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (const QPaintDevice* d = painter.device()) SetPrinting(d->devType() == QInternal::Printer);
}

QtDrawContext::~QtDrawContext() { m_painter.restore(); }

int QtDrawContext::GetDeviceCaps(DeviceCap cap) const {
    const QPaintDevice* d = m_painter.device();
    if (d && cap == DeviceCap::HorzSize) return d->widthMM();
    if (d && cap == DeviceCap::VertSize) return d->heightMM();
    return DrawStateContext::GetDeviceCaps(cap);
}

// ---- painter state ----------------------------------------------------------

void QtDrawContext::LimitTo(const CRect& device) {
    m_limit = device;
    SelectClipRect(DPtoLP(device));
    m_appliedClip.reset();
}

void QtDrawContext::PrepareClip(const std::optional<CRect>& extra) {
    std::optional<CRect> clip = ClipWith(extra);
    if (m_limit) {
        CRect within = *m_limit;
        if (clip) within.IntersectRect(*clip, *m_limit);
        clip = within;
    }
    // Every figure asks; setting the painter's clip again costs as much as
    // drawing a small figure.
    if (m_appliedClip && *m_appliedClip == clip && m_painter.hasClipping() == clip.has_value())
        return;
    m_appliedClip = clip;
    if (clip)
        m_painter.setClipRect(ToQRect(*clip));
    else
        m_painter.setClipping(false);
}

void QtDrawContext::PreparePlain() {
    PrepareClip();
    if (m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool QtDrawContext::PrepareFigure(bool filled) {
    const DrawState& st = State();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool invertColours = false;
    switch (st.rop) {
        case RasterOp::Nop:
            return false;
        case RasterOp::CopyPen:
            break;
        case RasterOp::NotCopyPen:
            invertColours = true;
            break;
        case RasterOp::Not:
            mode = QPainter::RasterOp_NotDestination;
            break;
        case RasterOp::XorPen:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case RasterOp::NotXorPen:
            mode = QPainter::RasterOp_NotSourceXorDestination;
            break;
    }
    auto colour = [&](COLORREF c) { return invertColours ? (~c & 0xFFFFFF) : c; };

    // A long trace asks for the same state thousands of times: the painter
    // is given a pen, brush or mode only when it differs from what it holds
    // (it can lose them when its device is ended and begun again).
    PenKey pen;
    if (HasPen()) pen = {true, colour(st.pen.color), DevicePenWidth(), st.pen.style};
    if (!(m_penKey == pen) || !(m_painter.pen() == m_pen)) {
        if (!(m_penKey == pen)) {
            m_penKey = pen;
            if (!pen.drawn) {
                m_pen = QPen(Qt::NoPen);
            } else {
                const double w = pen.width;
                m_pen = QPen(ToQColor(pen.color));
                m_pen.setWidthF(w);
                m_pen.setCosmetic(w <= 1);
                // Thin lines leave out their last pixel, wide ones end round.
                m_pen.setCapStyle(w <= 1 ? Qt::FlatCap : Qt::RoundCap);
                m_pen.setJoinStyle(w <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
                QVector<qreal> dashes = DashPattern(pen.style);
                if (!dashes.isEmpty()) m_pen.setDashPattern(dashes);
            }
        }
        m_painter.setPen(m_pen);
    }

    BrushKey brush;
    if (filled && (st.brush.style == BrushStyle::Solid || st.brush.style == BrushStyle::Hatched))
        brush = {st.brush.style, colour(st.brush.color),
                 st.brush.style == BrushStyle::Hatched ? st.brush.hatch : 0};
    if (!(m_brushKey == brush) || !(m_painter.brush() == m_brush)) {
        if (!(m_brushKey == brush)) {
            m_brushKey = brush;
            if (brush.style == BrushStyle::Solid)
                m_brush = QBrush(ToQColor(brush.color));
            else if (brush.style == BrushStyle::Hatched)
                m_brush = QBrush(ToQColor(brush.color), HatchPattern(brush.hatch));
            else
                m_brush = QBrush(Qt::NoBrush);
        }
        m_painter.setBrush(m_brush);
    }

    // The background shows in the gaps of styled lines and hatches.
    const Qt::BGMode bgMode = st.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (m_painter.backgroundMode() != bgMode) m_painter.setBackgroundMode(bgMode);
    const QColor background = ToQColor(colour(st.bkColor));
    if (m_painter.background().style() != Qt::SolidPattern ||
        m_painter.background().color() != background)
        m_painter.setBackground(background);
    PrepareClip();
    if (m_painter.compositionMode() != mode) m_painter.setCompositionMode(mode);
    return HasPen() || (filled && HasBrush());
}

// ---- figures ----------------------------------------------------------------

void QtDrawContext::LineTo(CPoint p) {
    CPoint a = LPtoDP(State().position), b = LPtoDP(p);
    Position() = p;
    if (!PrepareFigure(false) || !HasPen()) return;
    m_painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
}

void QtDrawContext::DrawSegments(const std::vector<Segment>& segments) {
    if (segments.empty()) return;
    Position() = segments.back().second;
    if (!PrepareFigure(false) || !HasPen()) return;
    // A solid pen painting over the surface lights the same pixels for a
    // line drawn back over the one before it (a line lights the same
    // pixels whichever way it runs): a trace's column drawn down and up
    // again strokes once.
    const bool over = m_pen.style() == Qt::SolidLine &&
                      m_painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    // A thin line along a pixel row or column lights the pixels from its
    // upper (or left) end up to the other end, that one left out,
    // whichever way it runs: the run is filled as a rectangle, which costs
    // far less than stroking it pixel by pixel.
    const bool thinOver = over && m_pen.isCosmetic() && m_pen.widthF() <= 1;
    // The active trace's pen, three pixels wide with round ends, lights a
    // column run as three pixels across from its upper end down to the
    // other, that one left out, and two pixels (the column and the one to
    // its left) on the row above and on the row of the other end.
    const bool wideOver =
        over && !m_pen.isCosmetic() && m_pen.widthF() == 3 && m_pen.capStyle() == Qt::RoundCap;
    const QColor colour = m_pen.color();
    // The runs are filled together after the lines, with one brush for
    // all: an opaque pen over the surface lights the same pixels in any
    // order. Under a transform beyond a shift each is filled as it comes.
    const bool gather = m_painter.transform().type() <= QTransform::TxTranslate;
    std::vector<QRect>& runs = m_runs;
    runs.clear();
    auto fill = [&](const QRect& r) {
        if (gather)
            runs.push_back(r);
        else
            m_painter.fillRect(r, colour);
    };
    // A thin line from one column to the next, drawn downwards, lights one
    // pixel a row from its upper end down to the lower one, that one left
    // out: all in the upper end's column when it runs to the right, else
    // only the first there and the rest in the lower end's column. That
    // holds where no clip or edge cuts the line.
    std::optional<QRect> steepArea;
    if (thinOver && gather && m_painter.device() != nullptr) {
        if (const std::optional<QPoint> shift = WholePixelShift()) {
            QRect area(-shift->x(), -shift->y(), m_painter.device()->width(),
                       m_painter.device()->height());
            if (m_painter.hasClipping())
                area = m_appliedClip && *m_appliedClip ? area & ToQRect(**m_appliedClip) : QRect();
            steepArea = area;
        }
    }
    // Each line alone, as LineTo draws it: the painter's call for many
    // lines at once lights other pixels than the same lines drawn singly.
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment& s = segments[k];
        if (over && k > 0 && s.first == segments[k - 1].second && s.second == segments[k - 1].first)
            continue;
        const CPoint a = LPtoDP(s.first), b = LPtoDP(s.second);
        if (thinOver && (a.x == b.x) != (a.y == b.y)) {
            fill(QRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(1, std::abs(b.x - a.x)),
                       std::max(1, std::abs(b.y - a.y))));
            continue;
        }
        if (steepArea && std::abs(a.x - b.x) == 1 && std::abs(a.y - b.y) >= 2 &&
            steepArea->contains(a.x, a.y) && steepArea->contains(b.x, b.y)) {
            const CPoint upper = a.y < b.y ? a : b, lower = a.y < b.y ? b : a;
            if (lower.x > upper.x) {
                fill(QRect(upper.x, upper.y, 1, lower.y - upper.y));
            } else {
                fill(QRect(upper.x, upper.y, 1, 1));
                fill(QRect(lower.x, upper.y + 1, 1, lower.y - upper.y - 1));
            }
            continue;
        }
        if (wideOver && a.x == b.x && a.y != b.y) {
            const int upper = std::min(a.y, b.y), lower = std::max(a.y, b.y);
            fill(QRect(a.x - 1, upper, 3, lower - upper));
            fill(QRect(a.x - 1, upper - 1, 2, 1));
            fill(QRect(a.x - 1, lower, 2, 1));
            continue;
        }
        m_painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    }
    if (runs.empty() || FillRunsInPlace(runs, colour)) return;
    const QBrush brush = m_painter.brush();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawRects(runs.data(), static_cast<int>(runs.size()));
    m_painter.setPen(m_pen);
    m_painter.setBrush(brush);
}

std::optional<QPoint> QtDrawContext::WholePixelShift() const {
    const QTransform toDevice = m_painter.deviceTransform();
    const int dx = static_cast<int>(toDevice.dx()), dy = static_cast<int>(toDevice.dy());
    if (toDevice.type() > QTransform::TxTranslate || dx != toDevice.dx() || dy != toDevice.dy())
        return std::nullopt;
    return QPoint(dx, dy);
}

bool QtDrawContext::FillRunsInPlace(const std::vector<QRect>& runs, const QColor& colour) {
    QPaintDevice* device = m_painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || colour.alpha() != 255 ||
        m_painter.testRenderHint(QPainter::Antialiasing))
        return false;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached())
        return false;
    const std::optional<QPoint> shift = WholePixelShift();
    if (!shift) return false;
    const int dx = shift->x(), dy = shift->y();
    QRect bounds = image->rect();
    if (m_painter.hasClipping()) {
        // The painter's clip is the one this context last gave it.
        if (!m_appliedClip || !*m_appliedClip) return false;
        bounds &= ToQRect(**m_appliedClip).translated(dx, dy);
    }
    const QRgb pixel = colour.rgba();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& run : runs) {
        const QRect r = run.translated(dx, dy) & bounds;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(line + r.left(), line + r.right() + 1, pixel);
        }
    }
    return true;
}

void QtDrawContext::Rectangle(const CRect& r) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty() || !PrepareFigure(true)) return;
    if (HasPen() && m_painter.brush().style() != Qt::NoBrush) {
        // Inside first, then the edge, so no pixel is combined twice.
        QPen pen = m_painter.pen();
        m_painter.setPen(Qt::NoPen);
        m_painter.drawRect(QRectF(d.left + 1, d.top + 1, d.Width() - 2, d.Height() - 2));
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
    }
    m_painter.drawRect(OutlineRect(d));
}

void QtDrawContext::FillSolidRect(const CRect& r, COLORREF color) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty()) return;
    PreparePlain();
    m_painter.fillRect(ToQRect(d), ToQColor(color));
}

void QtDrawContext::Ellipse(const CRect& r) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty() || !PrepareFigure(true)) return;
    m_painter.drawEllipse(OutlineRect(d));
}

void QtDrawContext::Arc(const CRect& r, CPoint start, CPoint end) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty() || !PrepareFigure(false) || !HasPen()) return;
    ArcGeometry g = ComputeArc(d, LPtoDP(start), LPtoDP(end));
    QRectF box = OutlineRect(d);
    QPainterPath path;
    // Qt's angles are the ellipse's parameter, counter-clockwise on screen.
    path.arcMoveTo(box, g.startAngle);
    path.arcTo(box, g.startAngle, g.sweep);
    m_painter.drawPath(path);
}

void QtDrawContext::Pie(const CRect& r, CPoint start, CPoint end) {
    CRect d = DeviceRect(r);
    if (d.IsRectEmpty() || !PrepareFigure(true)) return;
    ArcGeometry g = ComputeArc(d, LPtoDP(start), LPtoDP(end));
    QRectF box = OutlineRect(d);
    QPointF centre = box.center();
    QPainterPath path;
    if (g.full) {
        path.addEllipse(box);
        path.moveTo(centre);
        path.lineTo(g.startX - 0.5, g.startY - 0.5);
    } else {
        path.moveTo(centre);
        path.arcTo(box, g.startAngle, g.sweep);
        path.closeSubpath();
    }
    m_painter.drawPath(path);
}

void QtDrawContext::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2 || !PrepareFigure(false) || !HasPen()) return;
    QPolygon poly;
    for (CPoint p : DevicePoints(points)) poly << QPoint(p.x, p.y);
    m_painter.drawPolyline(poly);
}

void QtDrawContext::Polygon(const std::vector<CPoint>& points) {
    if (points.size() < 2 || !PrepareFigure(true)) return;
    QPolygon poly;
    for (CPoint p : DevicePoints(points)) poly << QPoint(p.x, p.y);
    m_painter.drawPolygon(
        poly, State().polyFillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void QtDrawContext::SetPixel(CPoint p, COLORREF color) {
    CPoint d = LPtoDP(p);
    PreparePlain();
    m_painter.fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
}

// ---- text -------------------------------------------------------------------

QtDrawContext::ResolvedFont QtDrawContext::Resolve() const {
    FontRequest req = RequestedFont();
    const LogFont& lf = State().font;
    auto key = std::make_tuple(lf, req.size, req.cellHeight, req.width);
    if (m_font && m_font->first == key) return m_font->second;

    std::string face(lf.faceName, strnlen(lf.faceName, sizeof lf.faceName));
    QFont font;
    if (!face.empty()) font.setFamily(Latin1Bytes(face));
    font.setStyleHint(QFont::SansSerif);
    if (lf.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(int(lf.weight), 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);

    double em = req.size;
    if (req.cellHeight) {
        // A cell height asks for ascent + descent: find the em that gives it.
        QFont probe = font;
        probe.setPixelSize(100);
        QFontMetricsF fm(probe, m_painter.device());
        double cell = fm.ascent() + fm.descent();
        if (cell > 0) em = req.size * 100 / cell;
    }
    // Beyond a few thousand pixels no device shows more; the bound keeps
    // absurd heights read from files from stalling the font engine.
    font.setPixelSize(static_cast<int>(std::clamp(std::lround(em), 1L, 32767L)));
    ResolvedFont out{font, 1.0};
    if (req.width > 0) {
        double natural = QFontMetricsF(font, m_painter.device()).averageCharWidth();
        if (natural > 0) out.stretch = req.width / natural;
    }
    m_font.emplace(key, out);
    return out;
}

DeviceFontMetrics QtDrawContext::FontMetrics() const {
    ResolvedFont f = Resolve();
    QFontMetricsF fm(f.font, m_painter.device());
    DeviceFontMetrics m;
    m.em = f.font.pixelSize();
    m.stretch = f.stretch;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.externalLeading = std::max<qreal>(0, fm.leading());
    m.aveCharWidth = fm.averageCharWidth() * f.stretch;
    m.maxCharWidth = fm.maxWidth() * f.stretch;
    return m;
}

double QtDrawContext::TextWidth(std::string_view text) const {
    ResolvedFont f = Resolve();
    return QFontMetricsF(f.font, m_painter.device()).horizontalAdvance(NameText(text)) * f.stretch;
}

void QtDrawContext::DrawTextRun(const TextRun& run) {
    if (run.text.empty()) return;
    const DrawState& st = State();
    ResolvedFont f = Resolve();
    PrepareClip(run.clip);
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setBackgroundMode(Qt::TransparentMode);  // the cell is filled below
    m_painter.translate(run.x, run.y);
    if (run.angle != 0) m_painter.rotate(-run.angle);
    if (f.stretch != 1) m_painter.scale(f.stretch, 1);
    double width = run.width / f.stretch;
    if (st.bkMode == BkMode::Opaque)
        m_painter.fillRect(QRectF(0, -run.ascent, width, run.ascent + run.descent),
                           ToQColor(st.bkColor));
    m_painter.setFont(f.font);
    m_painter.setPen(ToQColor(st.textColor));
    // Drawn titles and labels name circuits and files as well.
    m_painter.drawText(QPointF(0, 0), NameText(run.text));
    m_painter.restore();
}
