/*
 * Prints the editor's symbol as a single page, or previews it. RunSymbolPrintJob sets up the
 * printer and asks the user, then PrintSymbol begins the job and lets the view draw through a
 * QtDrawContext. The preview calls the same PrintSymbol without a job, so both draw alike.
 */
#include "symbols/ui/SymedPrint.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/ui/PageSetupDialog.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtPrinters.h"
#include "platform/ui/QtText.h"
#include "symbols/SymedView.h"

bool PrintSymbol(CSymedView& view, QPrinter& printer, int screenDpiX, int screenDpiY,
                 PrintJob* job) {
    PrintJob quiet(printer);
    // Without a caller's job the local one stands in, and only that one is ended below.
    PrintJob& printing = job != nullptr ? *job : quiet;
    if (!printing.Begin()) return false;
    {
        // The context gives the painter back its state as it goes: before
        // the painter ends.
        QtDrawContext dc(printing.Painter());
        dc.SetPrinting(true);
        view.OnPrint(dc, CSize(printer.resolution(), printer.resolution()),
                     CSize(screenDpiX, screenDpiY));
    }
    if (job == nullptr) quiet.End();
    return true;
}

void RunSymbolPrintJob(CSymedView& view, int screenDpiX, int screenDpiY, bool preview,
                       QWidget* owner) {
    // A request made while a job is still running is dropped without a message.
    if (PrintJob::Running()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer);
    printer.setFromTo(1, 1);
    if (preview) {
        PreparePreviewPrinter(printer);
        QPrintPreviewDialog dialog(&printer);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { PrintSymbol(view, *p, screenDpiX, screenDpiY); });
        // exec() blocks until the preview closes, so the locals the handler captured by reference
        // stay alive for each repaint.
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    // The editor keeps no document: its window's caption names what prints.
    const std::string title = owner != nullptr ? NameBytes(owner->window()->windowTitle()) : "";
    PrintJob job(printer, title, owner);
    PrintSymbol(view, printer, screenDpiX, screenDpiY, &job);
    job.End();
}
