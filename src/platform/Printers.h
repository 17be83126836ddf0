#pragma once
// The printer service the core asks about printers: the default printer,
// what the print system says about one printer, and the page metrics of a
// printer with given settings. The Qt back end asks the print system; the
// headless default knows no printer, and tests install their own.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Which printer: the driver (on this system the print system's make and
// model), the device (the printer's name) and the output port.
struct DeviceNames {
    std::string driver;
    std::string device;
    std::string port;
    friend bool operator==(const DeviceNames&, const DeviceNames&) = default;
};

// A printer's settings.
struct DeviceMode {
    int32_t orientation = 1;  // 1 portrait, 2 landscape
    int32_t printQuality = 600;
    int32_t yResolution = 600;
    int32_t driverVersion = 0;
    std::string formName;
    int32_t bitsPerPixel = 0;
    friend bool operator==(const DeviceMode&, const DeviceMode&) = default;
};

// What the print system says about one printer.
struct PrinterDescription {
    std::string name;
    std::string makeAndModel;
    std::optional<DeviceMode> mode;
};

// The metrics of a device context made for a printer: printable size and
// whole page in dots, and dots per inch.
struct PrinterPageMetrics {
    int32_t horzRes = 0;
    int32_t vertRes = 0;
    int32_t logPixelsX = 0;
    int32_t logPixelsY = 0;
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;

    // The installed service; the headless default when none is.
    static PrinterService& Get();
    // Installs `service` (not owned) and returns the one it replaces; null
    // puts the headless default back.
    static PrinterService* Install(PrinterService* service);

    // Empty when there is no default printer.
    virtual std::string DefaultPrinterName() = 0;
    // None when the printer cannot be opened.
    virtual std::optional<PrinterDescription> Describe(const std::string& name) = 0;
    // None when no device context can be made for it.
    virtual std::optional<PrinterPageMetrics> Measure(const DeviceNames& names,
                                                      const DeviceMode& mode) = 0;
    // The system's release as (major, minor).
    virtual std::pair<int, int> SystemVersion();
};
