#include "graphview/ui/GraphWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/FrameBars.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/QtDrawContext.h"

GraphWidget::GraphWidget(QWidget* parent) : QAbstractScrollArea(parent), m_view(new CGraphView) {
    m_view->SetWindow(this);
    SetViewKind(this, ViewKind::Graph);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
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
    viewport()->update();
}

void GraphWidget::InvalidateRect(const CRect&, bool erase) { Invalidate(erase); }

void GraphWidget::UpdateWindow() {
    if (m_stale) viewport()->repaint();
}

void GraphWidget::Repaint() {
    const QSize size = viewport()->size();
    if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    QtDrawContext dc(painter);
    m_view->OnDraw(dc);
    m_stale = false;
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

void GraphWidget::ScrollWindow(int, int, const CRect&) { Invalidate(true); }

void GraphWidget::SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                               bool visible) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setRange(minimum, maximum);
    bar->setValue(position);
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
        case GraphCursor::Magnify:
            viewport()->setCursor(Qt::CrossCursor);
            break;
        default:
            viewport()->setCursor(Qt::ArrowCursor);
            break;
    }
}

void GraphWidget::ShowPopupMenu(CPoint) {}

void GraphWidget::paintEvent(QPaintEvent*) {
    if (m_stale || m_picture.size() != viewport()->size()) Repaint();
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
