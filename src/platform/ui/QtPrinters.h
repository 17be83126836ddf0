#pragma once
// The printer service over the print system Qt sees, and where a print job
// goes when that system knows no printer.
#include <functional>
#include <string>

#include "platform/Printers.h"

class QPrintDialog;
class QPrinter;
class QWidget;

class QtPrinters : public PrinterService {
public:
    std::string DefaultPrinterName() override;
    std::optional<PrinterDescription> Describe(const std::string& name) override;
    std::optional<PrinterPageMetrics> Measure(const DeviceNames& names,
                                              const DeviceMode& mode) override;
};

// Whether the print system knows any printer at all.
bool AnyPrinterInstalled();

// Readies a preview's printer: with no default printer the page is a PDF
// page, and the preview's own print button writes a PDF file.
void PreparePreviewPrinter(QPrinter& printer);

// Where a printout goes: the print dialog (`setup` adjusts it before it
// shows), or, when the print system knows no printer, a PDF file the user
// names, proposed from `title`. False when the user cancels, and while
// another printout is under way.
bool ChoosePrintTarget(QPrinter& printer, QWidget* parent, const std::string& title,
                       const std::function<void(QPrintDialog&)>& setup = {});

// After a printout that could not start: the message that says so when it
// was to go to a file.
void ReportPrintFailure(const QPrinter& printer);
