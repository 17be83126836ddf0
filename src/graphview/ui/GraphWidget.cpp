#include "graphview/ui/GraphWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/FrameBars.h"
#include "app/ui/MainFrame.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "graphview/ui/GraphCursors.h"
#include "graphview/ui/GraphPrint.h"
#include "platform/ui/QtDrawContext.h"

GraphWidget::GraphWidget(QWidget* parent) : GraphWidget(new CGraphView, parent) {}

GraphWidget::GraphWidget(CGraphView* view, QWidget* parent)
    : QAbstractScrollArea(parent), m_view(view) {
    m_view->SetWindow(this);
    SetViewKind(this, ViewKind::Graph);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // The tool's pointer follows the mouse with no button held too.
    viewport()->setMouseTracking(true);
    for (bool horizontal : {true, false}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, horizontal](int action) { OnBarAction(horizontal, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, horizontal, bar] {
            if (m_settingBar) return;
            if (horizontal)
                m_view->OnHScroll(CGraphView::kThumb, bar->sliderPosition());
            else
                m_view->OnVScroll(CGraphView::kThumb, bar->sliderPosition());
            m_settingBar = true;
            bar->setValue(horizontal ? m_view->m_zoom.m_xScrollPos : m_view->m_zoom.m_yScrollPos);
            m_settingBar = false;
        });
    }
}

void GraphWidget::OnBarAction(bool horizontal, int action) {
    if (m_settingBar) return;
    int code = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = CGraphView::kLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = CGraphView::kLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = CGraphView::kPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = CGraphView::kPageUp;
            break;
        default:
            // Dragging the thumb moves the graph when it is let go.
            return;
    }
    if (horizontal)
        m_view->OnHScroll(code);
    else
        m_view->OnVScroll(code);
    // The bar shows where the view's steps took it, not its own steps.
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setSliderPosition(horizontal ? m_view->m_zoom.m_xScrollPos : m_view->m_zoom.m_yScrollPos);
}

GraphWidget::~GraphWidget() {
    m_view->SetWindow(nullptr);
    delete m_view;
}

CRect GraphWidget::GetClientRect() const {
    return {0, 0, viewport()->width(), viewport()->height()};
}

void GraphWidget::Invalidate(bool) {
    m_stale = true;
    m_dirty = QRegion();
    viewport()->update();
}

void GraphWidget::InvalidateRect(const CRect& rect, bool) {
    if (m_stale) return;
    m_dirty += QRect(rect.left, rect.top, rect.Width(), rect.Height());
    viewport()->update();
}

void GraphWidget::UpdateWindow() {
    if (m_stale || !m_dirty.isEmpty()) viewport()->repaint();
}

void GraphWidget::Repaint() {
    const QSize size = viewport()->size();
    if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    QtDrawContext dc(painter);
    m_view->OnDraw(dc);
    m_stale = false;
    m_dirty = QRegion();
}

void GraphWidget::RepaintDirty() {
    const QRegion dirty = m_dirty & QRegion(m_picture.rect());
    m_dirty = QRegion();
    QPainter painter(&m_picture);
    for (const QRect& r : dirty) {
        painter.fillRect(r, Qt::white);
        QtDrawContext dc(painter);
        dc.IntersectClipRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        m_view->OnDraw(dc);
    }
}

void GraphWidget::DrawNow(const std::function<void(DrawContext&)>& draw) {
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    {
        QPainter painter(&m_picture);
        QtDrawContext dc(painter);
        draw(dc);
    }
    viewport()->update();
}

void GraphWidget::ScrollWindow(int dx, int dy, const CRect& rect) {
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    const QRect area = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & m_picture.rect();
    if (area.isEmpty()) return;
    // The pixels that stay in the area move; the strip they leave is drawn
    // anew, and so is whatever was waiting to be drawn where they land.
    const QRect kept = area & area.translated(-dx, -dy);
    if (!kept.isEmpty()) {
        const QImage moved = m_picture.copy(kept);
        QPainter painter(&m_picture);
        painter.drawImage(kept.topLeft() + QPoint(dx, dy), moved);
    }
    const QRegion pending = m_dirty & area;
    m_dirty = (m_dirty - area) + pending.translated(dx, dy);
    m_dirty += QRegion(area) - QRegion(kept.translated(dx, dy));
    viewport()->update();
}

void GraphWidget::SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                               bool visible) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const bool wasSetting = m_settingBar;
    m_settingBar = true;
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    m_settingBar = wasSetting;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Showing or hiding a bar resizes the viewport: only a real change
    // does.
    if ((horizontal ? horizontalScrollBarPolicy() : verticalScrollBarPolicy()) == policy) return;
    if (horizontal)
        setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    else
        setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void GraphWidget::SetCapture(bool capture) {
    if (capture)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

void GraphWidget::SetCursor(GraphCursor cursor) {
    switch (cursor) {
        case GraphCursor::Wait:
            viewport()->setCursor(Qt::WaitCursor);
            break;
        case GraphCursor::Cross:
            viewport()->setCursor(Qt::CrossCursor);
            break;
        case GraphCursor::Magnify:
        case GraphCursor::MagnifyMinus:
        case GraphCursor::SmallCross:
        case GraphCursor::ZoomRect:
            viewport()->setCursor(ToolCursor(cursor));
            break;
        default:
            viewport()->setCursor(Qt::ArrowCursor);
            break;
    }
}

void GraphWidget::ShowPopupMenu(CPoint) {}

void GraphWidget::RunPrintJob(bool preview) {
    RunGraphPrintJob(*m_view, logicalDpiX(), logicalDpiY(), preview);
}

FrameBars* GraphWidget::GetFrameBars() {
    auto* frame = dynamic_cast<CMainFrame*>(window());
    return frame != nullptr ? &frame->Bars() : nullptr;
}

const void* GraphWidget::BarOwnerKey() const { return static_cast<const QWidget*>(this); }

void GraphWidget::paintEvent(QPaintEvent*) {
    if (m_stale || m_picture.size() != viewport()->size())
        Repaint();
    else if (!m_dirty.isEmpty())
        RepaintDirty();
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_picture);
}

void GraphWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_view->OnSize(viewport()->width(), viewport()->height());
    Invalidate(true);
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The scroll area hands on the viewport's events in its coordinates.
    const QPoint p = event->position().toPoint();
    m_view->OnDoubleClick({p.x(), p.y()});
}

namespace {

unsigned MouseFlags(const QMouseEvent& event) {
    unsigned flags = 0;
    if ((event.buttons() & Qt::LeftButton) != 0) flags |= kMouseLeftButton;
    if ((event.buttons() & Qt::RightButton) != 0) flags |= kMouseRightButton;
    if ((event.modifiers() & Qt::ShiftModifier) != 0) flags |= kMouseShift;
    if ((event.modifiers() & Qt::ControlModifier) != 0) flags |= kMouseControl;
    return flags;
}

}  // namespace

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        m_view->ToolClick(MouseFlags(*event), {p.x(), p.y()});
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_view->OnMouseMove(MouseFlags(*event), {p.x(), p.y()});
    QAbstractScrollArea::mouseMoveEvent(event);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        m_view->OnLButtonUp(MouseFlags(*event), {p.x(), p.y()});
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint g = event->globalPos();
    m_view->OnContextMenu({g.x(), g.y()});
}
