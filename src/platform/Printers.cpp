/*
 * Keeps a process-wide pointer to the printer service, which falls back to a headless default that
 * reports no printers.
 */
#include "platform/Printers.h"

#include <sys/utsname.h>

#include <cstdio>

namespace {

class NoPrinters : public PrinterService {
public:
    std::string DefaultPrinterName() override { return {}; }
    std::optional<PrinterDescription> Describe(const std::string&) override { return {}; }
    std::optional<PrinterPageMetrics> Measure(const DeviceNames&, const DeviceMode&) override {
        return {};
    }
};

NoPrinters g_none;
PrinterService* g_currentPrinters = &g_none;

}  // namespace

PrinterService& PrinterService::Get() { return *g_currentPrinters; }

PrinterService* PrinterService::Install(PrinterService* service) {
    // The default is reported as null, and passing that null to Install later restores it.
    PrinterService* previous = g_currentPrinters == &g_none ? nullptr : g_currentPrinters;
    g_currentPrinters = service != nullptr ? service : &g_none;
    return previous;
}

std::pair<int, int> PrinterService::SystemVersion() {
    utsname names{};
    int major = 0;
    int minor = 0;
    // A release of "6.8.0" gives 6 and 8; both stay 0 if uname fails.
    if (uname(&names) == 0) std::sscanf(names.release, "%d.%d", &major, &minor);
    return {major, minor};
}
