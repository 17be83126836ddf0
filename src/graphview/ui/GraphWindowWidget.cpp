/*
 * Gives a graph view a scrolling window with an off-screen picture that keeps what was drawn.
 * Invalidation marks either the whole picture (m_stale) or a region (m_dirty); the next paint
 * event brings the picture up to date and copies it to the viewport. DrawNow and ScrollWindow
 * change the picture directly, so new points and scrolling avoid a full redraw. Scroll bar actions
 * go to the view first, and the bar then takes its position from the view. Mouse events are passed
 * on through virtual methods in viewport coordinates.
 */
#include "graphview/ui/GraphWindowWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/FrameBars.h"
#include "app/ui/MainFrame.h"
#include "graphview/GraphView.h"
#include "platform/ui/QtDrawContext.h"

GraphWindowWidget::GraphWindowWidget(CGraphView* view, const Habits& habits, QWidget* parent)
    : QAbstractScrollArea(parent), m_graphView(view), m_habits(habits) {
    m_graphView->SetWindow(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picture covers the whole viewport, so erasing the background first would be wasted and
    // could flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (bool horizontal : {true, false}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, horizontal](int action) { OnBarAction(horizontal, action); });
        // The thumb takes effect when it is let go.
        connect(bar, &QScrollBar::sliderReleased, this, [this, horizontal, bar] {
            // While the code itself moves the bar, its signals must not scroll the view again.
            if (m_settingBar) return;
            ScrollView(horizontal, CGraphView::kThumb, bar->sliderPosition());
            SyncBar(horizontal);
        });
    }
}

GraphWindowWidget::~GraphWindowWidget() {
    // The view is detached before it is deleted, so it can't call back into a window that is being
    // destroyed.
    m_graphView->SetWindow(nullptr);
    delete m_graphView;
}

void GraphWindowWidget::OnBarAction(bool horizontal, int action) {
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
        // Dragging arrives here as well and is left out, since the thumb is handled on release.
        default:
            return;
    }
    ScrollView(horizontal, code, 0);
    // The platform has already moved the slider by its own step but not yet taken over the value,
    // so setting the position here makes the view's answer win.
    SyncBar(horizontal);
}

void GraphWindowWidget::SyncBar(bool horizontal) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    m_settingBar = true;
    bar->setSliderPosition(ViewScrollPosition(horizontal));
    m_settingBar = false;
}

CRect GraphWindowWidget::GetClientRect() const {
    return {0, 0, viewport()->width(), viewport()->height()};
}

// A full repaint covers any waiting region, so the region is dropped.
void GraphWindowWidget::Invalidate(bool) {
    m_stale = true;
    m_dirty = QRegion();
    viewport()->update();
}

void GraphWindowWidget::InvalidateRect(const CRect& rect, bool) {
    // The coming full repaint includes this rectangle already.
    if (m_stale) return;
    m_dirty += QRect(rect.left, rect.top, rect.Width(), rect.Height());
    viewport()->update();
}

void GraphWindowWidget::UpdateWindow() {
    // repaint runs the paint event at once, whereas update only queues it; with nothing waiting
    // the call costs nothing.
    if (m_stale || !m_dirty.isEmpty()) viewport()->repaint();
}

void GraphWindowWidget::Repaint() {
    const QSize size = viewport()->size();
    // The picture is allocated anew only when the viewport's size has changed.
    if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    QtDrawContext dc(painter);
    DrawView(dc);
    // The marks are cleared after drawing, so an invalidation made by the view while it draws here
    // is dropped too.
    m_stale = false;
    m_dirty = QRegion();
}

void GraphWindowWidget::RepaintDirty() {
    const QRegion dirty = m_dirty & QRegion(m_picture.rect());
    // The region is copied and cleared before drawing, so areas invalidated meanwhile wait for the
    // next pass.
    m_dirty = QRegion();
    QPainter painter(&m_picture);
    for (const QRect& r : dirty) {
        if (m_habits.clearDirty) painter.fillRect(r, Qt::white);
        // A context for each rectangle keeps its clip from carrying over to the next one.
        QtDrawContext dc(painter);
        // QRect's right and bottom are the last pixels inside, while the clip's edges lie one
        // beyond: x 10 with width 5 has right() 14 and clips at 15.
        dc.IntersectClipRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        DrawView(dc);
    }
}

void GraphWindowWidget::DrawNow(const std::function<void(DrawContext&)>& draw) {
    // Without a current picture there is nothing to add to; the full repaint asked for here draws
    // the view instead.
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    // Drawing the waiting areas later would paint over what is added now, so some windows have
    // them done first.
    if (m_habits.paintPendingFirst && !m_dirty.isEmpty()) RepaintDirty();
    {
        QPainter painter(&m_picture);
        QtDrawContext dc(painter);
        draw(dc);
    }
    viewport()->update();
}

void GraphWindowWidget::ScrollWindow(int dx, int dy, const CRect& rect) {
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    const QRect area = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & m_picture.rect();
    if (area.isEmpty()) return;
    // The pixels that stay in the area move; the strip they leave is drawn
    // anew, and so is whatever was waiting to be drawn where they land.
    const QRect kept = area & area.translated(-dx, -dy);
    // With an area 100 wide and dx = -10, kept is x 10 to 99; it lands on 0 to 89, and 90 to 99
    // becomes dirty. A shift larger than the area keeps nothing, and all of it is redrawn.
    if (!kept.isEmpty()) {
        // Source and target can overlap, so the pixels are copied out before they are drawn back.
        const QImage moved = m_picture.copy(kept);
        QPainter painter(&m_picture);
        painter.drawImage(kept.topLeft() + QPoint(dx, dy), moved);
    }
    // Waiting areas inside the scrolled part hold outdated pixels that move along, so their marks
    // move by the same distance; marks outside stay put.
    const QRegion pending = m_dirty & area;
    m_dirty = (m_dirty - area) + pending.translated(dx, dy);
    m_dirty += QRegion(area) - QRegion(kept.translated(dx, dy));
    viewport()->update();
}

void GraphWindowWidget::SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                                     bool visible) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The earlier flag is restored instead of being cleared, as this can be called while another
    // bar update is under way.
    const bool wasSetting = m_settingBar;
    m_settingBar = true;
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    // A habit of zero or less leaves the bar's own step alone.
    if (m_habits.barSingleStep > 0) bar->setSingleStep(m_habits.barSingleStep);
    if (m_habits.barPageStep > 0) bar->setPageStep(m_habits.barPageStep);
    m_settingBar = wasSetting;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Showing or hiding a bar resizes the viewport: only a real change
    // does.
    if ((horizontal ? horizontalScrollBarPolicy() : verticalScrollBarPolicy()) == policy) return;
    if (horizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void GraphWindowWidget::SetCapture(bool capture) {
    if (capture)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

// Null when the top-level window isn't the main frame, so callers must check.
FrameBars* GraphWindowWidget::GetFrameBars() {
    auto* frame = dynamic_cast<CMainFrame*>(window());
    return frame != nullptr ? &frame->Bars() : nullptr;
}

// The cast fixes which address serves as the key, since a void pointer taken through another base
// could differ.
const void* GraphWindowWidget::BarOwnerKey() const { return static_cast<const QWidget*>(this); }

void GraphWindowWidget::paintEvent(QPaintEvent*) {
    // This runs before the marks are tested, so whatever the view invalidates here is still drawn
    // in this pass.
    m_graphView->OnBeforePaint();
    if (m_stale || m_picture.size() != viewport()->size())
        Repaint();
    else if (!m_dirty.isEmpty())
        RepaintDirty();
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_picture);
}

void GraphWindowWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The view learns the viewport's new size before the repaint is queued, so that it draws for
    // the right dimensions.
    m_graphView->OnSize(viewport()->width(), viewport()->height());
    Invalidate(true);
}

// The scroll area hands on the viewport's events in its coordinates.
void GraphWindowWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button is passed on; the right one reaches the view through the context menu
    // event.
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        LeftButtonDown(*event, {p.x(), p.y()});
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void GraphWindowWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    MouseMoved(*event, {p.x(), p.y()});
    QAbstractScrollArea::mouseMoveEvent(event);
}

void GraphWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        LeftButtonUp(*event, {p.x(), p.y()});
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void GraphWindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    DoubleClicked({p.x(), p.y()});
}

void GraphWindowWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The menu position is taken in screen coordinates, so no viewport offset applies.
    const QPoint g = event->globalPos();
    ContextMenuAt({g.x(), g.y()});
}
