/*
 * Connects a rectangular graph view, or one passed in for another chart, to the window base class.
 * The base turns platform events into virtual calls, and the methods here forward them to the view
 * with the mouse state translated into flags. In the other direction the view sets pointers and
 * starts printing through this class.
 */
#include "graphview/ui/GraphWidget.h"

#include <QMouseEvent>

#include "app/ui/MainFrame.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "graphview/ui/GraphCursors.h"
#include "graphview/ui/GraphPrint.h"

namespace {

// The white fill before each partial redraw is needed because the picture still holds the old
// pixels there.
GraphWindowWidget::Habits GraphHabits() {
    GraphWindowWidget::Habits habits;
    habits.clearDirty = true;
    return habits;
}

// Reports the buttons still held after the event, so on a release the button just let go is no
// longer among the flags.
unsigned MouseFlags(const QMouseEvent& event) {
    unsigned flags = 0;
    if ((event.buttons() & Qt::LeftButton) != 0) flags |= kMouseLeftButton;
    if ((event.buttons() & Qt::RightButton) != 0) flags |= kMouseRightButton;
    if ((event.modifiers() & Qt::ShiftModifier) != 0) flags |= kMouseShift;
    if ((event.modifiers() & Qt::ControlModifier) != 0) flags |= kMouseControl;
    return flags;
}

}  // namespace

// The view made here passes to the base class, which deletes it.
GraphWidget::GraphWidget(QWidget* parent) : GraphWidget(new CGraphView, parent) {}

// m_view is the same pointer the base holds and deletes, so it must not be deleted here as well.
GraphWidget::GraphWidget(CGraphView* view, QWidget* parent)
    : GraphWindowWidget(view, GraphHabits(), parent), m_view(view) {
    SetViewKind(this, ViewKind::Graph);
    setMinimumSize(200, 150);
    // The tool's pointer follows the mouse with no button held too.
    viewport()->setMouseTracking(true);
}

void GraphWidget::DrawView(DrawContext& dc) { m_view->OnDraw(dc); }

void GraphWidget::ScrollView(bool horizontal, int code, int thumb) {
    if (horizontal)
        m_view->OnHScroll(code, thumb);
    else
        m_view->OnVScroll(code, thumb);
}

// The base reads this after each scroll to put the bar where the view really ended up.
int GraphWidget::ViewScrollPosition(bool horizontal) const {
    return horizontal ? m_view->m_zoom.m_xScrollPos : m_view->m_zoom.m_yScrollPos;
}

// The pointer is set on the viewport, the child that covers the drawing area. Kinds not listed,
// the label ones among them, show the plain arrow.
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

// This window shows no menu of its own when asked for one.
void GraphWidget::ShowPopupMenu(CPoint) {}

void GraphWidget::RunPrintJob(bool preview) {
    // The widget's own resolution is passed as the screen's, and the widget becomes the owner of
    // the dialogs.
    RunGraphPrintJob(*m_view, logicalDpiX(), logicalDpiY(), preview, this);
}

void GraphWidget::LeftButtonDown(const QMouseEvent& event, CPoint point) {
    m_view->ToolClick(MouseFlags(event), point);
}

void GraphWidget::MouseMoved(const QMouseEvent& event, CPoint point) {
    m_view->OnMouseMove(MouseFlags(event), point);
}

void GraphWidget::LeftButtonUp(const QMouseEvent& event, CPoint point) {
    m_view->OnLButtonUp(MouseFlags(event), point);
}

void GraphWidget::DoubleClicked(CPoint point) { m_view->OnDoubleClick(point); }

// The point is in screen coordinates, unlike those of the other mouse calls.
void GraphWidget::ContextMenuAt(CPoint screen) { m_view->OnContextMenu(screen); }
