#pragma once
// The printer service over the print system Qt sees.
#include "platform/Printers.h"

class QtPrinters : public PrinterService {
public:
    std::string DefaultPrinterName() override;
    std::optional<PrinterDescription> Describe(const std::string& name) override;
    std::optional<PrinterPageMetrics> Measure(const DeviceNames& names,
                                              const DeviceMode& mode) override;
};
