/*
 * Answers what printers exist and how large their pages are, and decides where a printout goes.
 * Describe and Measure look a printer up by name and build a temporary QPrinter to read its
 * figures. ChoosePrintTarget sets up the caller's QPrinter, either through the print dialog or as
 * a PDF file when no printer is installed. ReportPrintFailure later reads the file name left in
 * that same QPrinter to tell the two cases apart.
 */
#include "platform/ui/QtPrinters.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Ui.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtText.h"

std::string QtPrinters::DefaultPrinterName() { return Text(QPrinterInfo::defaultPrinterName()); }

std::optional<PrinterDescription> QtPrinters::Describe(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(Latin1(name));
    if (info.isNull()) return std::nullopt;
    PrinterDescription description;
    description.name = Text(info.printerName());
    description.makeAndModel = Text(info.makeAndModel());
    DeviceMode mode;
    mode.formName = Text(info.defaultPageSize().name());
    // 1 is portrait; Measure takes 2 as landscape and everything else as portrait.
    mode.orientation = 1;
    QPrinter printer(info, QPrinter::HighResolution);
    mode.printQuality = printer.resolution();
    mode.yResolution = printer.resolution();
    mode.bitsPerPixel = info.supportedColorModes().contains(QPrinter::Color) ? 24 : 1;
    description.mode = mode;
    return description;
}

std::optional<PrinterPageMetrics> QtPrinters::Measure(const DeviceNames& names,
                                                      const DeviceMode& mode) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(Latin1(names.device));
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    // Orientation and resolution go in before the layout is read, since both rectangles below
    // depend on them.
    printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    // A quality of zero or less names no resolution, so the printer keeps its own.
    if (mode.printQuality > 0) printer.setResolution(mode.printQuality);
    const int resolution = printer.resolution();
    // The paint rectangle is the page inside the margins, the full one the whole sheet; both are
    // in pixels at the same resolution.
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    const QRect full = printer.pageLayout().fullRectPixels(resolution);
    PrinterPageMetrics metrics;
    metrics.horzRes = paint.width();
    metrics.vertRes = paint.height();
    metrics.logPixelsX = resolution;
    metrics.logPixelsY = resolution;
    metrics.physicalWidth = full.width();
    metrics.physicalHeight = full.height();
    return metrics;
}

bool AnyPrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

namespace {

// A PDF page of the size, orientation and margins the printer had.
void MakePdfPrinter(QPrinter& printer) {
    // Read before the format changes, because switching to PDF can replace the page layout.
    const QPageLayout layout = printer.pageLayout();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(layout);
}

}  // namespace

void PreparePreviewPrinter(QPrinter& printer) {
    if (QPrinterInfo::defaultPrinterName().isEmpty()) MakePdfPrinter(printer);
}

bool ChoosePrintTarget(QPrinter& printer, QWidget* parent, const std::string& title,
                       const std::function<void(QPrintDialog&)>& setup) {
    // One printout at a time: its box is the place to wait or cancel.
    if (PrintJob::Running()) return false;
    if (AnyPrinterInstalled()) {
        QPrintDialog dialog(&printer, parent);
        if (setup) setup(dialog);
        return dialog.exec() == QDialog::Accepted;
    }
    FileChooserRequest request;
    request.title = "Print to File";
    std::string proposed = title;
    // Only the last extension goes: "plot.v2.txt" proposes "plot.v2.pdf". A dot in first place is
    // kept, so ".plot" gives ".plot.pdf" rather than an empty name.
    if (const size_t dot = proposed.rfind('.'); dot != std::string::npos && dot > 0)
        proposed.erase(dot);
    request.fileName = proposed.empty() ? std::string() : proposed + ".pdf";
    request.defaultExt = "pdf";
    request.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    request.flags = kOfnOverwritePrompt | kOfnHideReadOnly | kOfnPathMustExist;
    const std::optional<std::string> file = Ui::Get().ChooseSaveFile(request);
    if (!file || file->empty()) return false;
    // The printer is turned to PDF only once a file is named, so a cancelled chooser leaves it
    // unchanged.
    MakePdfPrinter(printer);
    printer.setOutputFileName(ToQtPath(*file));
    return true;
}

void ReportPrintFailure(const QPrinter& printer) {
    // An empty file name means the job was for a real printer, and nothing is shown.
    if (printer.outputFileName().isEmpty()) return;
    ShowMessage(
        "The printout could not be written to " + FromQtPath(printer.outputFileName()) + ".",
        MsgButtons::Ok, MsgIcon::Error);
}
