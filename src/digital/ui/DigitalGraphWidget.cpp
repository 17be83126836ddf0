/*
 * Puts a timing diagram's view in a Qt window, prints the diagram, and does the window work of
 * opening one beside its schematic. Painting, scrolling and mouse input that reach the widget go
 * on to the view, which holds the scroll positions itself. Printing, whether to a printer or a
 * preview, ends in one routine that draws the view through a painter. RegisterDigitalFrames
 * connects these parts to the application; the window host and the frame maker it sets up both
 * keep a reference to the main frame, so the main frame must outlive their use.
 */
#include "digital/ui/DigitalGraphWidget.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include "app/FrontEndApp.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PageSetupDialog.h"
#include "digital/TraceWindow.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DocTemplate.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtPrinters.h"

namespace {

GraphWindowWidget::Habits TimingHabits() {
    GraphWindowWidget::Habits habits;
    // Inverting the cursor line a second time erases it only if the picture beneath is the same as
    // at the first drawing, so pending paints must not fall between the two.
    habits.paintPendingFirst = true;
    habits.barSingleStep = 1000;
    // One page is eight single steps.
    habits.barPageStep = 8000;
    return habits;
}

}  // namespace

DigitalGraphWidget::DigitalGraphWidget(QWidget* parent)
    : DigitalGraphWidget(new CDigitalGraphView, parent) {}

// The public constructor makes the view in the call to this one, so that the base class and m_view
// get the same object. m_view is just a typed second pointer to it and must not be deleted here.
DigitalGraphWidget::DigitalGraphWidget(CDigitalGraphView* view, QWidget* parent)
    : GraphWindowWidget(view, TimingHabits(), parent), m_view(view) {
    SetViewKind(this, ViewKind::DigitalTiming);
    setMinimumSize(200, 100);
}

void DigitalGraphWidget::DrawView(DrawContext& dc) { m_view->OnDraw(dc); }

void DigitalGraphWidget::ScrollView(bool horizontal, int code, int thumb) {
    if (horizontal)
        m_view->OnHScroll(code, thumb);
    else
        m_view->OnVScroll(code, thumb);
}

// The position comes from the view, not from the Qt scroll bar, so the view's number is the one to
// trust when the two differ.
int DigitalGraphWidget::ViewScrollPosition(bool horizontal) const {
    return horizontal ? m_view->m_hScrollPos : m_view->m_vScrollPos;
}

void DigitalGraphWidget::SetCursor(GraphCursor cursor) {
    viewport()->setCursor(cursor == GraphCursor::Wait ? Qt::WaitCursor : Qt::ArrowCursor);
}

// The point is in viewport coordinates while OnContextMenu takes screen ones, hence the mapping.
// ContextMenuAt gets a screen point already and passes it on as it is.
void DigitalGraphWidget::ShowPopupMenu(CPoint point) {
    const QPoint global = viewport()->mapToGlobal(QPoint(point.x, point.y));
    m_view->OnContextMenu({global.x(), global.y()});
}

void DigitalGraphWidget::LeftButtonDown(const QMouseEvent&, CPoint point) {
    m_view->OnLButtonDown(point);
}

void DigitalGraphWidget::MouseMoved(const QMouseEvent& event, CPoint point) {
    // A move event has no button of its own in Qt, so a drag is recognised by the buttons held
    // down during it.
    m_view->OnMouseMove((event.buttons() & Qt::LeftButton) != 0, point);
}

void DigitalGraphWidget::LeftButtonUp(const QMouseEvent&, CPoint point) {
    m_view->OnLButtonUp(point);
}

void DigitalGraphWidget::DoubleClicked(CPoint point) { m_view->OnLButtonDblClk(point); }

void DigitalGraphWidget::ContextMenuAt(CPoint screen) { m_view->OnContextMenu(screen); }

// ---- printing ------------------------------------------------------------------------------

void PrintTimingDiagram(CDigitalGraphView& view, QPrinter& printer, PrintJob* job) {
    // Stands in when the caller gives no job, as the preview does. It is built in either case, but
    // begun and ended only when it is the one in use.
    PrintJob quiet(printer);
    PrintJob& printing = job != nullptr ? *job : quiet;
    if (!printing.Begin()) return;
    TimingPrintPage page;
    page.printerDpiX = page.printerDpiY = printer.resolution();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fraction is cut off, so 120.7 gives 120. With no screen, or a value that cuts to 0, the
    // next line and this one fall back to 96.
    const int dpi = screen != nullptr ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
    page.screenDpiX = page.screenDpiY = dpi > 0 ? dpi : 96;
    // False when the margins leave no printable width at the printer's resolution; the view is
    // told so through the page.
    page.hasWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width() > 0;
    {
        // The context gives the painter back its state as it goes: before
        // the painter ends.
        QtDrawContext dc(printing.Painter());
        view.OnPrint(dc, page);
    }
    if (job == nullptr) quiet.End();
}

namespace {

void RunTimingPrint(CDigitalGraphView& view, bool preview) {
    // While another print job runs, the request is dropped before any dialog opens.
    if (PrintJob::Running()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer);
    if (preview) {
        PreparePreviewPrinter(printer);
        QPrintPreviewDialog dialog(&printer);
        // The preview asks for its pages whenever it has to build them again, so the diagram may
        // be drawn several times, each time with its own quiet job. Capturing the view by
        // reference works because exec does not return until the dialog is closed.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&view](QPrinter* p) { PrintTimingDiagram(view, *p); });
        dialog.exec();
        return;
    }
    // The frame type is not a QWidget type, so this casts across to the widget side of the same
    // object. It gives null when the view has no frame or the frame is no widget.
    auto* owner = dynamic_cast<QWidget*>(view.GetParentFrame());
    const CDocument* doc = view.GetDocument();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintJob job(printer, title, owner);
    PrintTimingDiagram(view, printer, &job);
    job.End();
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

// Looks for the pointer among the open documents of four templates by comparing addresses, without
// ever reading through it. That lets PostOpenTrace ask about a circuit that may already be
// deleted. A circuit opened by some other template counts as not open.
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
        // Without a schematic frame the whole MDI area is shared out instead.
        if (frame == nullptr) {
            const QRect area = m_mainFrame.MdiArea()->viewport()->rect();
            return {0, 0, area.width(), area.height()};
        }
        // The maximized size is what the two windows share.
        const QRect maximized = frame->geometry();
        // The geometry has to be read before this call, which shrinks the frame. OpenTraceWindowOn
        // divides the returned size: from 1200 by 900, the schematic gets rows 0 to 600 and the
        // diagram 600 to 900.
        frame->showNormal();
        return {0, 0, maximized.width(), maximized.height()};
    }
    void PlaceFrame(CCktDoc& circuit, CView* view, const CRect& r) override {
        QMdiSubWindow* frame = FrameWidget(view != nullptr ? view : SchematicView(circuit));
        if (frame == nullptr) return;
        // Leaves a maximized or minimized state first, so that the rectangle applies to the normal
        // window.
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
        // A zero timer fires once control is back in the event loop, after OnShowTrace has
        // returned. The main frame is the context object, so the call is dropped if that frame is
        // destroyed first.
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
    // Install does not take ownership, so this static keeps the host alive after the function
    // returns.
    static std::unique_ptr<QtTraceWindowHost> host;
    host = std::make_unique<QtTraceWindowHost>(mainFrame);
    TraceWindowHost::Install(host.get());
    if (CDocTemplate* diagram = app.Template(702)) {
        // Runs for each new diagram window. The widget starts without a parent and is handed to
        // the child frame together with its view and document.
        diagram->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new DigitalGraphWidget;
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
}
