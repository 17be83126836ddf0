/*
 * Reads the printer's resolution, paper and printable area, lets the view work out its page count
 * from them, then draws the pages through one painter. Preview and real printing both go through
 * PrintSchematic: the preview dialog calls it for each paint request, while printing passes in a
 * job that the caller ends. The measures are read anew on each call, so a change made in a dialog
 * is taken up.
 */
#include "editor/ui/CktViewPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/Settings.h"
#include "app/ui/PageSetupDialog.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "editor/PrintLayout.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtPrinters.h"

PrinterMeasures ReadPrinterMeasures(QPrinter& printer, AppSettings* settings) {
    PrinterMeasures m;
    const int dpi = printer.resolution();
    m.pixPerInchX = dpi;
    m.pixPerInchY = dpi;
    const QRect page = printer.pageLayout().paintRectPixels(dpi);
    const QRect paper = printer.pageLayout().fullRectPixels(dpi);
    m.horzRes = page.width();
    m.vertRes = page.height();
    m.pageWidthIn = paper.width() / static_cast<double>(dpi);
    m.pageHeightIn = paper.height() / static_cast<double>(dpi);
    // The unprintable border as the page layout reports it.
    m.noPrintLeft = page.left() * 1000 / dpi;
    // Thousandths of an inch in whole numbers, multiplied first so the fraction survives: 100
    // pixels at 600 dpi give 166, where dividing first would give 0.
    m.noPrintTop = page.top() * 1000 / dpi;
    // QRect::right() is the last pixel inside, hence the 1 taken off: paper 5100 wide with a page
    // from 100 to 4999 leaves 100 pixels.
    m.noPrintRight = (paper.width() - page.right() - 1) * 1000 / dpi;
    m.noPrintBottom = (paper.height() - page.bottom() - 1) * 1000 / dpi;
    if (settings != nullptr) {
        settings->m_strPrinterName = printer.printerName().toLatin1().toStdString();
        settings->m_printerPixPerInchX = m.pixPerInchX;
        settings->m_printerPixPerInchY = m.pixPerInchY;
        settings->m_printerPageWidthPx = m.horzRes;
        settings->m_printerPageHeightPx = m.vertRes;
        settings->m_printerPageWidthIn = m.pageWidthIn;
        settings->m_printerPageHeightIn = m.pageHeightIn;
        settings->m_nPrinterOrientation =
            printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        settings->m_noPrintRectInchLeft = m.noPrintLeft;
        settings->m_noPrintRectInchTop = m.noPrintTop;
        settings->m_noPrintRectInchRight = m.noPrintRight;
        settings->m_noPrintRectInchBottom = m.noPrintBottom;
        settings->m_bPrinterSpecsStale = false;
    }
    return m;
}

int PrintSchematic(CCktView& view, QPrinter& printer, AppSettings* settings, bool preview,
                   PrintJob* job) {
    const PrinterMeasures measures = ReadPrinterMeasures(printer, settings);
    // The measures must come first, since the page count is worked out from them.
    const int pages = view.BeginPrinting(measures, printer.printRange() == QPrinter::Selection);
    PrintJob quiet(printer);
    // With a job given, the quiet one is neither begun nor ended.
    PrintJob& printing = job != nullptr ? *job : quiet;
    if (!printing.Begin()) return 0;
    QPainter& painter = printing.Painter();
    for (int page = 1; page <= pages; ++page) {
        // Stopped, or the window is gone with its view: nothing more of it.
        if (page > 1 && !printing.NextPage()) break;
        // Saved and restored around each page, so that its transform and clipping do not carry
        // over to the next.
        painter.save();
        // The painter's origin is the corner of what the printer can
        // print, as the page math wants it; the border band lies in the
        // margin the math leaves above and left of the page.
        QtDrawContext dc(painter);
        // The view keeps the screen's measures while it draws on paper.
        dc.SetPrinting(true);
        view.PrintPage(dc, page, measures, preview);
        painter.restore();
    }
    // Asked of the job, as the loop may have stopped before the last page.
    const int printed = printing.Pages();
    if (job == nullptr) quiet.End();
    return printed;
}

void RunSchematicPrintJob(CCktView& view, AppSettings* settings, bool preview) {
    if (PrintJob::Running()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer, settings, JobMargins::LaidOutByPrintout);
    if (preview) {
        PreparePreviewPrinter(printer);
        QPrintPreviewDialog dialog(&printer);
        // Capturing by reference holds because exec() returns only when the dialog is done, while
        // the view and settings are still in the caller's hands.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { PrintSchematic(view, *p, settings, true); });
        dialog.exec();
        return;
    }
    const CCktDoc* doc = view.GetDocument();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    // Selection is offered only when something is selected.
    const bool selection = doc != nullptr && doc->HasSelection();
    // The dialog's choice of range ends up in the printer, where PrintSchematic reads it back.
    if (!ChoosePrintTarget(printer, nullptr, title, [selection](QPrintDialog& dialog) {
            dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
        }))
        return;
    PrintJob job(printer, title, dynamic_cast<QWidget*>(view.GetWindow()));
    // The view's window can close during the job, so nothing after this call touches the view.
    PrintSchematic(view, printer, settings, false, &job);
    job.End();
}
