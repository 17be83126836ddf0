#include "platform/ui/QtPrinters.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/QtText.h"

namespace {}  // namespace

std::string QtPrinters::DefaultPrinterName() { return Text(QPrinterInfo::defaultPrinterName()); }

std::optional<PrinterDescription> QtPrinters::Describe(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLatin1(name.c_str()));
    if (info.isNull()) return std::nullopt;
    PrinterDescription description;
    description.name = Text(info.printerName());
    description.makeAndModel = Text(info.makeAndModel());
    DeviceMode mode;
    mode.formName = Text(info.defaultPageSize().name());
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
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLatin1(names.device.c_str()));
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(mode.orientation == 2 ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    if (mode.printQuality > 0) printer.setResolution(mode.printQuality);
    const int resolution = printer.resolution();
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
