// The application's printer set-up, printer inspection and page metrics,
// and the small dialogs of its own commands.
#include "app/PrinterInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/FrontEndApp.h"
#include "app/SmallDialogs.h"
#include "engine/EngineRunState.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Keeps the application's printer choice, page metrics and margins in step with the page set-up
// dialog, and handles the About and path dialogs. The stored settings are turned into dialog data,
// and an accepted dialog is written back, with the page size in pixels worked out from paper,
// margins and resolution. Accepting also marks the printer specs stale, and the next print job
// that brings printer settings then measures the page again and clears the mark. Messages are
// built with a small printf-style helper whose arguments must match the pattern, so strings go in
// as C strings.
std::string Format(const char* pattern, auto... values) {
    // The first pass writes nothing and returns the length without the terminator, or a negative
    // value on a format error, which ends as an empty string.
    const int size = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // The extra 1 lets snprintf write its terminator into the string's own terminator slot;
    // without it the last character would be cut off.
    if (size > 0) std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// The folder ending in exactly one separator; empty stays empty.
std::string WithOneTrailingSlash(std::string path) {
    // An empty path must not become "/", which would name the root folder.
    if (path.empty()) return path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The loop above stops at one character, so "a/b//" becomes "a/b/", while "/" and "//" both
    // end as "/" with nothing added.
    if (path != "/") path += '/';
    return path;
}

// Whether a file can be made in the folder: a probe of our own is made
// and removed again, so nothing is left behind and no existing file is
// opened for writing.
bool FolderTakesFiles(const std::string& folder) {
    // The error code overload keeps is_directory from throwing on a path that can't be examined;
    // such a path simply counts as unusable.
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    std::random_device seed;
    // A name that is already taken is the one failure worth another try, with a new random number.
    // Eight tries bound the loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string probe =
            WithOneTrailingSlash(folder) + ".z9probe-" + std::to_string(seed()) + ".tmp";
        // O_EXCL makes the call fail with EEXIST when the name exists, even as a symbolic link, so
        // the unlink below can only follow a file this call created.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    // Reached only when all eight names were taken, which counts as a folder that can't be used.
    return false;
}

}  // namespace

// ---- Print Setup ----

CPageSetupData ApplicationPageSetup(const AppSettings& settings) {
    // Stored margins are in hundredths of an inch and the dialog works in thousandths, hence the
    // factor 10: a stored 75 becomes 750. Paper is stored in inches, so 8.5 becomes 8500.
    CPageSetupData data;
    data.marginLeft = settings.circuit.PrintLeftMargin * 10;
    data.marginTop = settings.circuit.PrintTopMargin * 10;
    data.marginRight = settings.circuit.PrintRightMargin * 10;
    data.marginBottom = settings.circuit.PrintBottomMargin * 10;
    // The full set of names wins. Without one, only the device name is known and it is filled in
    // from the plain printer name.
    data.names = settings.m_printerNames.value_or(DeviceNames{});
    if (!settings.m_printerNames) data.names.device = settings.m_strPrinterName;
    // Until Print Setup chose settings of a printer, the orientation the
    // application keeps is all there is of them.
    data.mode = settings.m_printerMode.value_or(DeviceMode{});
    // Set even when stored printer settings exist, so the application's own orientation overrides
    // the one inside them.
    data.mode->orientation = settings.m_nPrinterOrientation;
    data.paperWidth = static_cast<int32_t>(settings.m_printerPageWidthIn * 1000);
    data.paperHeight = static_cast<int32_t>(settings.m_printerPageHeightIn * 1000);
    return data;
}

// Runs the dialog and stores its result. The printer is inspected before the dialog, after the new
// names are stored, and again at the end. With detection switched off, or on Cancel, none of the
// dialog's values are stored.
void Z9FrontEndApp::OnFilePrintSetup() {
    GetPrinterInfo(false);
    if (m_bPrinterDetection == 0) {
        ShowMessage(kPrinterDetectionOff);
        return;
    }
    CPageSetupData data = ApplicationPageSetup(*this);
    if (RunDialog(data) != DialogResult::Ok) return;

    // Has to come before the new name is stored, or the comparison would always find them equal.
    // The warning and quirk state belong to the old printer and are dropped only on a real change.
    if (data.names.device != m_strPrinterName) {
        m_bPrinterWarned = false;
        m_bPrinterQuirk = 0;
    }
    m_strPrinterName = data.names.device;
    m_noPrintRectInchLeft = data.minMarginLeft;
    m_noPrintRectInchTop = data.minMarginTop;
    m_noPrintRectInchRight = data.minMarginRight;
    m_noPrintRectInchBottom = data.minMarginBottom;
    // Back from thousandths to hundredths of an inch; the cast drops the last digit, so 750 gives
    // 75 and 755 also gives 75.
    circuit.PrintLeftMargin = static_cast<int32_t>(data.marginLeft * 0.1);
    circuit.PrintTopMargin = static_cast<int32_t>(data.marginTop * 0.1);
    circuit.PrintRightMargin = static_cast<int32_t>(data.marginRight * 0.1);
    circuit.PrintBottomMargin = static_cast<int32_t>(data.marginBottom * 0.1);
    if (data.mode) {
        m_nPrinterOrientation = data.mode->orientation;
        // The vertical resolution falls back to the print quality when it is not given: 600 with 0
        // gives 600 by 600, and 600 with 300 gives 600 by 300.
        m_printerPixPerInchX = data.mode->printQuality;
        m_printerPixPerInchY =
            data.mode->yResolution > 0 ? data.mode->yResolution : data.mode->printQuality;
    }
    // Stored before the next inspection, which takes the printer name from these names when they
    // are set.
    m_printerNames = data.names;
    m_printerMode = data.mode;
    GetPrinterInfo(false);

    m_printerPageWidthIn = data.paperWidth * 0.001;
    m_printerPageHeightIn = data.paperHeight * 0.001;
    // The printable width is the paper less both minimum margins, in pixels. Paper of 8500 with
    // minimum margins of 250 on each side at 600 per inch gives (8.5 - 0.5) * 600 = 4800.
    m_printerPageWidthPx = static_cast<int32_t>(
        (m_printerPageWidthIn - (data.minMarginLeft + data.minMarginRight) * 0.001) *
        m_printerPixPerInchX);
    m_printerPageHeightPx = static_cast<int32_t>(
        (m_printerPageHeightIn - (data.minMarginTop + data.minMarginBottom) * 0.001) *
        m_printerPixPerInchY);
    // Lets UpdatePrinterSpecs measure the page again at the next print job. Set before the repaint
    // callback, which may be empty.
    m_bPrinterSpecsStale = true;
    if (m_repaintActiveView) m_repaintActiveView();
    GetPrinterInfo(false);
}

// ---- printer inspection ----

void Z9FrontEndApp::GetPrinterInfo(bool show) {
    // Resolves the printer name, from the stored names, then the plain name, then the system
    // default, and records its driver. The default is used for this call only and is not stored as
    // the application's printer. An early return leaves the driver name and the quirk flag as they
    // were.
    if (m_bPrinterDetection == 0) return;
    PrinterService& printers = PrinterService::Get();
    if (m_printerNames && !m_printerNames->device.empty())
        m_strPrinterName = m_printerNames->device;
    std::string name = m_strPrinterName;
    if (name.empty()) name = printers.DefaultPrinterName();
    if (name.empty()) {
        // Only the inspection the user asked for says so: a print job goes
        // on to a PDF page, which needs no printer.
        if (show) ShowMessage(kNoDefaultPrinter);
        return;
    }
    const std::optional<PrinterDescription> printer = printers.Describe(name);
    if (!printer) {
        // Shown even when the caller did not ask for the inspection dialog, unlike the message for
        // a missing default printer.
        ShowMessage(kCantOpenPrinter);
        return;
    }
    m_strPrinterDriver = printer->makeAndModel;
    // The checks for drivers that misbehaved on one older system family
    // have nothing to look at here.
    if (show) {
        const auto [major, minor] = printers.SystemVersion();
        const char* driver = m_strPrinterDriver.c_str();
        if (printer->mode) {
            ShowMessage(
                Format("Driver name: %s\nversion: %d\nformName: %s\nbits per pixel: %d\nOS "
                       "%d.%d",
                       driver, printer->mode->driverVersion, printer->mode->formName.c_str(),
                       printer->mode->bitsPerPixel, major, minor),
                MsgButtons::Ok, MsgIcon::Information);
        } else {
            ShowMessage(Format("Driver name: %s\nOS %d.%d", driver, major, minor), MsgButtons::Ok,
                        MsgIcon::Information);
        }
    }
    m_bPrinterQuirk = 0;
}

void Z9FrontEndApp::UpdatePrinterSpecs(const PrintJobInfo& job) {
    // The measuring is done once per set-up. A job without printer settings returns before the
    // flag is cleared, so a later job that has them still gets it done.
    if (!job.hasDeviceMode || !m_bPrinterSpecsStale) return;
    m_bPrinterSpecsStale = false;
    // Read before anything below updates the orientation: it tells for which orientation the
    // current metrics were recorded.
    const int32_t remembered = m_nSpecsOrientation;
    if (!job.sameNames) ShowMessage("different devNames");
    if (!job.sameMode) ShowMessage("different devModes");
    const DeviceNames names = m_printerNames.value_or(DeviceNames{});
    if (m_printerNames) m_strPrinterName = names.device;
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
    if (m_bPrinterQuirk == 0 && m_printerMode) {
        m_nPrinterOrientation = m_printerMode->orientation;
        // When the printer can't be measured, the earlier pixel sizes stay and both physical sizes
        // remain 0, which also keeps the page size in inches unchanged below.
        if (const auto metrics = PrinterService::Get().Measure(names, *m_printerMode)) {
            m_printerPageWidthPx = metrics->horzRes;
            m_printerPageHeightPx = metrics->vertRes;
            m_printerPixPerInchX = metrics->logPixelsX;
            m_printerPixPerInchY = metrics->logPixelsY;
            physicalWidth = metrics->physicalWidth;
            physicalHeight = metrics->physicalHeight;
        }
        // A value of 10 or less is not taken as a resolution. This must follow the measuring,
        // because a chosen resolution replaces the measured one and is also the divisor for the
        // page size below.
        if (m_printerMode->printQuality > 10) {
            m_printerPixPerInchX = m_printerMode->printQuality;
            if (m_printerMode->yResolution > 10) m_printerPixPerInchY = m_printerMode->yResolution;
        }
    }
    // Physical size is in pixels: 5100 at 600 per inch gives 8.5 inches. The tests keep out an
    // unmeasured page and a division by zero.
    if (physicalWidth > 0 && m_printerPixPerInchX > 0)
        m_printerPageWidthIn = double(physicalWidth) / m_printerPixPerInchX;
    if (physicalHeight > 0 && m_printerPixPerInchY > 0)
        m_printerPageHeightIn = double(physicalHeight) / m_printerPixPerInchY;
    // On this path nothing was measured above, so a change of orientation is applied by exchanging
    // the horizontal and vertical values of resolution, pixels and inches together. Recording the
    // orientation afterwards keeps the next call from exchanging them back.
    if (m_bPrinterQuirk != 0 && m_nPrinterOrientation != remembered) {
        std::swap(m_printerPixPerInchX, m_printerPixPerInchY);
        std::swap(m_printerPageWidthPx, m_printerPageHeightPx);
        std::swap(m_printerPageWidthIn, m_printerPageHeightIn);
    }
    m_nSpecsOrientation = m_nPrinterOrientation;
}

// ---- About and Set Paths ----

void Z9FrontEndApp::OnAppAbout() {
    CAboutDlgData data = MakeAboutText();
    RunDialog(data);
}

bool Z9FrontEndApp::EditPaths() {
    CPathSettingsDlgData data;
    data.defaultDirectory = DefaultDirectory;
    data.simData = SimData;
    data.enginePath = RezerPath;
    const std::string keptDefault = DefaultDirectory;
    const std::string keptSimData = SimData;
    if (RunDialog(data) == DialogResult::Ok) {
        // The default directory is stored without the folder test that the simulation path has to
        // pass.
        DefaultDirectory = WithOneTrailingSlash(Trim(data.defaultDirectory));
        const std::string sim = Trim(data.simData);
        // Empty entries, paths that are not folders and folders that refuse a new file all end
        // here. SimData then keeps its value, while the other two paths are still stored and
        // saved.
        if (!FolderTakesFiles(sim)) {
            ShowMessage("The simulation path doesn't exist.  Please try again.");
        } else if (EngineRun.running == 0) {
            // With no engine running the path changes at once. Otherwise the user is asked, and
            // only when the path really differs once its trailing slash is evened out, so
            // confirming an unchanged path asks nothing.
            SimData = WithOneTrailingSlash(sim);
        } else if (WithOneTrailingSlash(sim) != SimData &&
                   ShowMessage("There may be a simulation in progress.  Change simulation data "
                               "path anyway?",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            SimData = WithOneTrailingSlash(sim);
        }
        RezerPath = data.enginePath;
        SaveSettings();
    }
    if (EqualsNoCase(keptDefault, DataPath) && EqualsNoCase(keptSimData, ManFile)) return false;
    if (m_pPartsDatabase && m_pPartsDatabase->IsDatabaseOpen()) m_pPartsDatabase->LoadCategories();
    return true;
}
