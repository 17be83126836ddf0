/*
 * Prints a graph view on one page, either straight to a chosen printer or through a preview
 * window. RunGraphPrintJob sets up the printer and the job, and PrintGraph opens the page and lets
 * the view draw on it. Whoever creates the job ends it, so PrintGraph closes only the job it made
 * itself.
 */
#include "graphview/ui/GraphPrint.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/ui/PageSetupDialog.h"
#include "graphview/GraphView.h"
#include "platform/Document.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtPrinters.h"

bool PrintGraph(CGraphView& view, QPrinter& printer, int screenDpiX, int screenDpiY,
                PrintJob* job) {
    PrintJob quiet(printer);
    // The local job is begun and ended only when the caller gave none.
    PrintJob& printing = job != nullptr ? *job : quiet;
    if (!printing.Begin()) return false;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    {
        // The context gives the painter back its state as it goes: before
        // the page is closed.
        QtDrawContext dc(printing.Painter());
        // Only the width and height of the printable area are used, so the view draws from (0, 0).
        // Both resolutions go along, for page and screen.
        view.OnPrint(dc, CRect(0, 0, paint.width(), paint.height()),
                     CSize(printer.resolution(), printer.resolution()),
                     CSize(screenDpiX, screenDpiY));
    }
    if (job == nullptr) quiet.End();
    return true;
}

void RunGraphPrintJob(CGraphView& view, int screenDpiX, int screenDpiY, bool preview,
                      QWidget* owner) {
    // A second request during a running job is dropped.
    if (PrintJob::Running()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer);
    if (preview) {
        PreparePreviewPrinter(printer);
        QPrintPreviewDialog dialog(&printer);
        // The preview asks for its pages through this signal and brings its own printer. The
        // captured references stay valid because exec blocks until the window closes.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { PrintGraph(view, *p, screenDpiX, screenDpiY); });
        dialog.exec();
        return;
    }
    const CDocument* doc = view.GetDocument();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    // Without a chosen target no job is started.
    if (!ChoosePrintTarget(printer, owner, title)) return;
    PrintJob job(printer, title, owner);
    PrintGraph(view, printer, screenDpiX, screenDpiY, &job);
    job.End();
}
