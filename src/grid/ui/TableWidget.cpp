/*
 * Shows a table view's grid in a child grid window and prints the table page by page, on a printer
 * picked in a dialog or in a preview. The widget owns the view and hands itself to it as its
 * window, a link it takes back on destruction. Both paths through RunPrintJob end in PrintTable:
 * the preview passes no job and has one made there, while the dialog path passes its own job and
 * ends it. The view's begin call comes before the pages because it returns how many there are.
 */
#include "grid/ui/TableWidget.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/ui/MainFrame.h"
#include "app/ui/PageSetupDialog.h"
#include "graphdoc/GraphDoc.h"
#include "grid/ui/QtGridWidget.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtPrinters.h"

bool PrintTable(CTableView& view, QPrinter& printer, PrintJob* job) {
    PrintJob quiet(printer);
    PrintJob& printing = job != nullptr ? *job : quiet;
    if (!printing.Begin()) return false;
    {
        // The context gives the painter back its state as it goes: before
        // the painter ends.
        QtDrawContext dc(printing.Painter());
        const int pages = view.OnBeginPrinting(dc);
        // Pages count from 1. The next sheet is asked for before a page and not after it, so a
        // table of 3 pages makes 2 NextPage calls and no blank sheet follows the last.
        for (int page = 1; page <= pages; ++page) {
            if (page > 1 && !printing.NextPage()) break;
            view.OnPrint(dc, page);
        }
    }
    // A table whose window went while it printed went with it.
    if (printing.OwnerAlive()) view.OnEndPrinting();
    if (job == nullptr) quiet.End();
    return true;
}

TableWidget::TableWidget(QWidget* parent)
    : QWidget(parent), m_view(std::make_unique<CTableView>()) {
    m_grid = new QtGridWidget(m_view->Grid(), this);
    m_grid->setObjectName(QStringLiteral("tableGrid"));
    setFocusProxy(m_grid);
    m_view->SetWindow(this);
    // The main frame shows the bars a table asks for while it is active.
    SetViewKind(this, ViewKind::Table);
}

TableWidget::~TableWidget() {
    // The members are destroyed before the QWidget base deletes its children, so leaving m_grid to
    // Qt would have it outlive the grid inside m_view.
    m_view->SetWindow(nullptr);
    // The grid window goes before the grid it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TableWidget::RunPrintJob(bool preview) {
    if (PrintJob::Running()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer);
    if (preview) {
        PreparePreviewPrinter(printer);
        QPrintPreviewDialog dialog(&printer, this);
        // Qt emits paintRequested again when the preview's settings change, so each request lays
        // the whole table out anew on the printer it hands over.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [this](QPrinter* p) { PrintTable(*m_view, *p); });
        dialog.exec();
        return;
    }
    const CDocument* doc = m_view->GraphDoc();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintJob job(printer, title, this);
    PrintTable(*m_view, printer, &job);
    job.End();
}

FrameBars* TableWidget::GetFrameBars() {
    auto* frame = dynamic_cast<CMainFrame*>(window());
    return frame != nullptr ? &frame->Bars() : nullptr;
}

void TableWidget::Invalidate() {
    update();
    m_grid->update();
}

bool TableWidget::GetNormalPlacement(CRect& rect) const {
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (frame == nullptr) return false;
    // A minimized or maximized frame reports its present size as geometry, so its normal one is
    // taken instead when it has one.
    const bool placed = frame->isMinimized() || frame->isMaximized();
    const QRect r =
        placed && frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry();
    if (!r.isValid()) return false;
    // QRect::right() is left + width - 1. A frame at 10 with width 100 gives 109, and the added 1
    // makes the edge exclusive: 110.
    rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return true;
}

void TableWidget::RepairActivation() {
    // Posted, as the activation messages it stands for are: the command
    // that asks for it finishes first.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TableWidget>(this)] {
            // The widget can be destroyed between the posting and this call; the QPointer is then
            // null.
            if (self == nullptr) return;
            auto* frame = dynamic_cast<CMainFrame*>(self->window());
            if (frame == nullptr) return;
            frame->activateWindow();
            frame->Bars().OnViewActivation(static_cast<QWidget*>(self.data()), ViewKind::Table,
                                           false);
            frame->Bars().OnViewActivation(static_cast<QWidget*>(self.data()), ViewKind::Table,
                                           true);
        },
        Qt::QueuedConnection);
}

void TableWidget::resizeEvent(QResizeEvent*) { m_grid->setGeometry(rect()); }

void TableWidget::paintEvent(QPaintEvent*) { m_view->OnDraw(); }
