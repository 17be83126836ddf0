#pragma once
// The application's printer: the page set-up dialog's data, the printer
// inspection and the page metrics every printout scales to.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Printers.h"

// "Print Setup": margins, minimum margins and paper in thousandths of an
// inch, and the printer with its settings.
struct CPageSetupData {
    int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int32_t minMarginLeft = 0, minMarginTop = 0, minMarginRight = 0, minMarginBottom = 0;
    int32_t paperWidth = 0, paperHeight = 0;
    DeviceNames names;
    std::optional<DeviceMode> mode;
};

struct AppSettings;

// The page every printout starts from: the application's printer, the
// orientation and paper (as the page lies) Print Setup chose, and the print
// margins; the form the page set-up dialog shows them in.
CPageSetupData ApplicationPageSetup(const AppSettings& settings);

// What a print job being prepared brings: whether it has printer settings
// and whether its printer blocks are the application's own.
struct PrintJobInfo {
    bool hasDeviceMode = true;
    bool sameNames = true;
    bool sameMode = true;
};

inline constexpr const char* kPrinterDetectionOff =
    "The program's printer detection is inactive.  See Edit menu, Options dialog, Print page to "
    "change this setting.";
inline constexpr const char* kNoDefaultPrinter = "You have no default printer";
inline constexpr const char* kCantOpenPrinter = "Can't open printer to get printer handle.";
