#include "symbols/ui/SymedPrint.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/ui/QtDrawContext.h"
#include "symbols/SymedView.h"

bool PrintSymbol(CSymedView& view, QPrinter& printer, int screenDpiX, int screenDpiY) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    QtDrawContext dc(painter);
    dc.SetPrinting(true);
    view.OnPrint(dc, CSize(printer.resolution(), printer.resolution()),
                 CSize(screenDpiX, screenDpiY));
    painter.end();
    return true;
}

void RunSymbolPrintJob(CSymedView& view, int screenDpiX, int screenDpiY, bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, 1);
    if (preview) {
        QPrintPreviewDialog dialog(&printer);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { PrintSymbol(view, *p, screenDpiX, screenDpiY); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintSymbol(view, printer, screenDpiX, screenDpiY);
}
