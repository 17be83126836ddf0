#include "digital/ui/DigitalGraphWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "digital/TraceWindow.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DocTemplate.h"
#include "platform/ui/QtDrawContext.h"

DigitalGraphWidget::DigitalGraphWidget(QWidget* parent)
    : QAbstractScrollArea(parent), m_view(new CDigitalGraphView) {
    m_view->SetWindow(this);
    SetViewKind(this, ViewKind::DigitalTiming);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 100);
    for (bool horizontal : {true, false}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, horizontal](int action) { OnBarAction(horizontal, action); });
        // The thumb takes effect when it is let go.
        connect(bar, &QScrollBar::sliderReleased, this, [this, horizontal, bar] {
            if (m_settingBar) return;
            if (horizontal)
                m_view->OnHScroll(CGraphView::kThumb, bar->sliderPosition());
            else
                m_view->OnVScroll(CGraphView::kThumb, bar->sliderPosition());
            SyncBar(horizontal);
        });
    }
}

DigitalGraphWidget::~DigitalGraphWidget() {
    m_view->SetWindow(nullptr);
    delete m_view;
}

void DigitalGraphWidget::OnBarAction(bool horizontal, int action) {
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
            return;
    }
    if (horizontal)
        m_view->OnHScroll(code);
    else
        m_view->OnVScroll(code);
    SyncBar(horizontal);
}

void DigitalGraphWidget::SyncBar(bool horizontal) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    m_settingBar = true;
    bar->setSliderPosition(horizontal ? m_view->m_hScrollPos : m_view->m_vScrollPos);
    m_settingBar = false;
}

CRect DigitalGraphWidget::GetClientRect() const {
    return {0, 0, viewport()->width(), viewport()->height()};
}

void DigitalGraphWidget::Invalidate(bool) {
    m_stale = true;
    m_dirty = QRegion();
    viewport()->update();
}

void DigitalGraphWidget::InvalidateRect(const CRect& rect, bool) {
    if (m_stale) return;
    m_dirty += QRect(rect.left, rect.top, rect.Width(), rect.Height());
    viewport()->update();
}

void DigitalGraphWidget::UpdateWindow() {
    if (m_stale || !m_dirty.isEmpty()) viewport()->repaint();
}

void DigitalGraphWidget::Repaint() {
    const QSize size = viewport()->size();
    if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    QtDrawContext dc(painter);
    m_view->OnDraw(dc);
    m_stale = false;
    m_dirty = QRegion();
}

void DigitalGraphWidget::RepaintDirty() {
    const QRegion dirty = m_dirty & QRegion(m_picture.rect());
    m_dirty = QRegion();
    QPainter painter(&m_picture);
    for (const QRect& r : dirty) {
        QtDrawContext dc(painter);
        dc.IntersectClipRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        m_view->OnDraw(dc);
    }
}

void DigitalGraphWidget::DrawNow(const std::function<void(DrawContext&)>& draw) {
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    // What waits to be painted is painted first, so the drawing lands on
    // the picture as it will stand.
    if (!m_dirty.isEmpty()) RepaintDirty();
    {
        QPainter painter(&m_picture);
        QtDrawContext dc(painter);
        draw(dc);
    }
    viewport()->update();
}

void DigitalGraphWidget::ScrollWindow(int dx, int dy, const CRect& rect) {
    if (m_stale || m_picture.isNull()) {
        Invalidate(true);
        return;
    }
    const QRect area = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & m_picture.rect();
    if (area.isEmpty()) return;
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

void DigitalGraphWidget::SetScrollBar(bool horizontal, int minimum, int maximum, int position,
                                      bool visible) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const bool wasSetting = m_settingBar;
    m_settingBar = true;
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    bar->setSingleStep(1000);
    bar->setPageStep(8000);
    m_settingBar = wasSetting;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if ((horizontal ? horizontalScrollBarPolicy() : verticalScrollBarPolicy()) == policy) return;
    if (horizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void DigitalGraphWidget::SetCapture(bool capture) {
    if (capture)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

void DigitalGraphWidget::SetCursor(GraphCursor cursor) {
    viewport()->setCursor(cursor == GraphCursor::Wait ? Qt::WaitCursor : Qt::ArrowCursor);
}

void DigitalGraphWidget::ShowPopupMenu(CPoint point) {
    const QPoint global = viewport()->mapToGlobal(QPoint(point.x, point.y));
    m_view->OnContextMenu({global.x(), global.y()});
}

FrameBars* DigitalGraphWidget::GetFrameBars() {
    auto* frame = dynamic_cast<CMainFrame*>(window());
    return frame != nullptr ? &frame->Bars() : nullptr;
}

const void* DigitalGraphWidget::BarOwnerKey() const { return static_cast<const QWidget*>(this); }

void DigitalGraphWidget::paintEvent(QPaintEvent*) {
    if (m_stale || m_picture.size() != viewport()->size())
        Repaint();
    else if (!m_dirty.isEmpty())
        RepaintDirty();
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_picture);
}

void DigitalGraphWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_view->OnSize(viewport()->width(), viewport()->height());
    Invalidate(true);
}

void DigitalGraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        m_view->OnLButtonDown({p.x(), p.y()});
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DigitalGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_view->OnMouseMove((event->buttons() & Qt::LeftButton) != 0, {p.x(), p.y()});
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DigitalGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        m_view->OnLButtonUp({p.x(), p.y()});
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void DigitalGraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_view->OnLButtonDblClk({p.x(), p.y()});
}

void DigitalGraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    m_view->OnContextMenu({event->globalPos().x(), event->globalPos().y()});
}

// ---- printing ------------------------------------------------------------------------------

void PrintTimingDiagram(CDigitalGraphView& view, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    TimingPrintPage page;
    page.printerDpiX = page.printerDpiY = printer.resolution();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
    page.screenDpiX = page.screenDpiY = dpi > 0 ? dpi : 96;
    page.hasWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width() > 0;
    QtDrawContext dc(painter);
    view.OnPrint(dc, page);
    painter.end();
}

namespace {

void RunTimingPrint(CDigitalGraphView& view, bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    if (preview) {
        QPrintPreviewDialog dialog(&printer);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&view](QPrinter* p) { PrintTimingDiagram(view, *p); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTimingDiagram(view, printer);
}

// The frame of a view, when it is a window of the MDI area.
QMdiSubWindow* FrameWidget(CView* view) {
    return view != nullptr ? dynamic_cast<QMdiSubWindow*>(view->GetParentFrame()) : nullptr;
}

// The schematic view of a circuit: its view that is not a graph.
CView* SchematicView(CCktDoc& circuit) {
    for (CView* view : circuit.GetViews())
        if (std::string_view(view->ClassName()) == "CCktView") return view;
    return nullptr;
}

bool IsOpenCircuit(const CCktDoc* circuit) {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (app == nullptr) return false;
    for (int id : {708, 707, 716, 681})
        if (CDocTemplate* tmpl = app->Template(id))
            for (CDocument* doc : tmpl->GetDocuments())
                if (doc == circuit) return true;
    return false;
}

class QtTraceWindowHost : public TraceWindowHost {
public:
    explicit QtTraceWindowHost(CMainFrame& mainFrame) : m_mainFrame(mainFrame) {}

    void MaximizeSchematic(CCktDoc& circuit) override {
        if (QMdiSubWindow* frame = FrameWidget(SchematicView(circuit))) frame->showMaximized();
    }
    CRect RestoreSchematic(CCktDoc& circuit) override {
        QMdiSubWindow* frame = FrameWidget(SchematicView(circuit));
        if (frame == nullptr) {
            const QRect area = m_mainFrame.MdiArea()->viewport()->rect();
            return {0, 0, area.width(), area.height()};
        }
        // The maximized size is what the two windows share.
        const QRect maximized = frame->geometry();
        frame->showNormal();
        return {0, 0, maximized.width(), maximized.height()};
    }
    void PlaceFrame(CCktDoc& circuit, CView* view, const CRect& r) override {
        QMdiSubWindow* frame = FrameWidget(view != nullptr ? view : SchematicView(circuit));
        if (frame == nullptr) return;
        frame->showNormal();
        frame->setGeometry(r.left, r.top, r.Width(), r.Height());
        frame->show();
    }
    void RaiseFrame(CView& view) override {
        if (QMdiSubWindow* frame = FrameWidget(&view)) {
            frame->raise();
            m_mainFrame.MdiArea()->setActiveSubWindow(frame);
        }
    }
    void PostOpenTrace(CCktDoc& circuit) override {
        CCktDoc* pending = &circuit;
        QTimer::singleShot(0, &m_mainFrame, [pending] {
            // A circuit closed before the idle pass opens nothing.
            if (IsOpenCircuit(pending)) pending->OpenTraceWindow();
        });
    }
    bool HasActiveChild() const override {
        return m_mainFrame.MdiArea()->activeSubWindow() != nullptr;
    }

private:
    CMainFrame& m_mainFrame;
};

}  // namespace

void RegisterDigitalFrames(Z9FrontEndApp& app, CMainFrame& mainFrame) {
    CDigitalGraphView::SetPrintRunner(&RunTimingPrint);
    CDigitalGraphView::RegisterMenus();
    static std::unique_ptr<QtTraceWindowHost> host;
    host = std::make_unique<QtTraceWindowHost>(mainFrame);
    TraceWindowHost::Install(host.get());
    if (CDocTemplate* diagram = app.Template(702)) {
        diagram->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new DigitalGraphWidget;
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
}
