/*
 * Runs the printer commands, the path settings and several small dialogs against a fake print
 * system and a scripted UI. The fixture installs the fake before it starts the application, so
 * page set-up, printer summary and page measuring get their answers from values a test sets.
 * Handlers play the user: they look at the data a dialog is opened with, change it, and return OK
 * or Cancel, after which the tests check what the application stored. The application's printer
 * fields carry over from one call to the next within a test, so many steps first reset or spoil
 * them to make a change visible.
 */
#include "app/PrinterInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/SmallDialogs.h"
#include "engine/EngineRunState.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// A print system with the printers a test names.
class FakePrinters : public PrinterService {
public:
    // Install returns the service it replaces, and the destructor puts that one back. Objects of
    // this class must therefore end in the reverse order of their creation.
    FakePrinters() : m_previous(PrinterService::Install(this)) {}
    ~FakePrinters() override { PrinterService::Install(m_previous); }

    std::string defaultName;
    std::map<std::string, PrinterDescription> printers;
    // Empty until a test fills it, and then Measure reports that it has nothing.
    std::optional<PrinterPageMetrics> metrics;
    // Collects each name asked for, unknown ones included, so a test can show that no printer was
    // looked up.
    std::vector<std::string> described;

    std::string DefaultPrinterName() override { return defaultName; }
    std::optional<PrinterDescription> Describe(const std::string& name) override {
        described.push_back(name);
        const auto it = printers.find(name);
        // An unlisted name acts as a printer that cannot be opened, as the "gone" case below
        // needs.
        if (it == printers.end()) return std::nullopt;
        return it->second;
    }
    // The same metrics are given whatever device and mode are passed in.
    std::optional<PrinterPageMetrics> Measure(const DeviceNames&, const DeviceMode&) override {
        return metrics;
    }
    // Turns up as "OS 6.1" in the printer summary.
    std::pair<int, int> SystemVersion() override { return {6, 1}; }

private:
    PrinterService* m_previous;
};

// The order of the members matters: dataHome is built from temp's folder, and the variables, UI
// and fake printers are in place before SetUp makes the application. It is also the first to be
// destroyed, while the others still exist.
class PrinterTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    FakePrinters printers;
    std::unique_ptr<Z9FrontEndApp> app;

    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        // Queued before InitInstance, which asks for a file while it starts.
        ui.CancelFile();  // no parts database
        ASSERT_TRUE(app->InitInstance());
        // Drops what start-up left in the UI, so that each test sees only its own messages.
        ui.Clear();
        PrinterDescription office;
        office.name = "office";
        office.makeAndModel = "Acme LaserPro 9";
        // As the tests below bear out, the values are orientation, print quality, y resolution,
        // version, form name and bits per pixel.
        office.mode = DeviceMode{1, 600, 600, 3, "Letter", 24};
        printers.printers["office"] = office;
        PrinterDescription plain;
        plain.name = "plain";
        plain.makeAndModel = "Generic Text";
        // This printer has no mode, so its summary consists of the driver name and the system
        // version only.
        printers.printers["plain"] = plain;
        printers.defaultName = "office";
    }
    void TearDown() override { app->ExitInstance(); }
};

TEST_F(PrinterTest, PrintSetupShowsAndStoresMarginsInTheirUnits) {
    // The circuit keeps margins in hundredths of an inch and the dialog in thousandths, so 50 is
    // shown as 500.
    app->circuit.PrintLeftMargin = 50;
    app->circuit.PrintTopMargin = 25;
    app->circuit.PrintRightMargin = 100;
    app->circuit.PrintBottomMargin = 0;
    app->m_printerPageWidthIn = 8.5;
    app->m_printerPageHeightIn = 11.0;
    app->m_strPrinterName = "office";
    // Both flags start out set, since otherwise the later checks could not tell clearing them from
    // leaving them alone.
    app->m_bPrinterQuirk = 1;
    app->m_bPrinterWarned = true;
    CPageSetupData shown;
    ScopedDialogHandler<CPageSetupData> dialog([&](CPageSetupData& data) {
        // Copied before the edits below, so it holds exactly what the dialog was opened with.
        shown = data;
        // Going back, the value is divided by 10 and the rest dropped: 457 is stored as 45, not
        // 46, and the 9 below becomes 0.
        data.marginLeft = 457;  // 0.4567 inch as the dialog keeps it
        data.marginTop = 1000;
        data.marginRight = 250;
        data.marginBottom = 9;
        // The smallest margins are the strips the printer cannot reach. Both sides come off the
        // paper: 0.25 twice from the width, 0.2 twice from the height.
        data.minMarginLeft = data.minMarginRight = 250;
        data.minMarginTop = data.minMarginBottom = 200;
        data.paperWidth = 8500;
        data.paperHeight = 14000;
        // The driver comes first and the device second; the device, "plain", becomes the printer's
        // name.
        data.names = {"Generic Text", "plain", ""};
        // Orientation 2 at quality 300, with the y resolution left at 0 to bring the fallback into
        // play.
        data.mode = DeviceMode{2, 300, 0, 0, "Legal", 1};
        return DialogResult::Ok;
    });
    bool repainted = false;
    app->m_repaintActiveView = [&] { repainted = true; };
    EXPECT_TRUE(app->RouteCommand(ID_FILE_PRINT_SETUP));

    // From here to the device name: what the application handed to the dialog, with inches turned
    // into thousandths, so 8.5 becomes 8500.
    EXPECT_EQ(shown.marginLeft, 500);
    EXPECT_EQ(shown.marginTop, 250);
    EXPECT_EQ(shown.marginRight, 1000);
    EXPECT_EQ(shown.marginBottom, 0);
    EXPECT_EQ(shown.paperWidth, 8500);
    EXPECT_EQ(shown.paperHeight, 11000);
    EXPECT_EQ(shown.names.device, "office");

    // From here on: what the application took over after OK.
    EXPECT_EQ(app->circuit.PrintLeftMargin, 45);
    EXPECT_EQ(app->circuit.PrintTopMargin, 100);
    EXPECT_EQ(app->circuit.PrintRightMargin, 25);
    EXPECT_EQ(app->circuit.PrintBottomMargin, 0);
    // Unlike the margins, these stay in thousandths of an inch.
    EXPECT_EQ(app->m_noPrintRectInchLeft, 250);
    EXPECT_EQ(app->m_noPrintRectInchTop, 200);
    EXPECT_EQ(app->m_strPrinterName, "plain");
    // Another printer: its warnings may come again; the inspections after
    // the dialog clear the quirk anyway.
    EXPECT_FALSE(app->m_bPrinterWarned);
    EXPECT_EQ(app->m_bPrinterQuirk, 0);
    EXPECT_EQ(app->m_nPrinterOrientation, 2);
    EXPECT_EQ(app->m_printerPixPerInchX, 300);
    EXPECT_EQ(app->m_printerPixPerInchY, 300);  // no y resolution: the print quality
    // Orientation 2 does not swap the sizes at this point; they are stored as the dialog gave
    // them.
    EXPECT_DOUBLE_EQ(app->m_printerPageWidthIn, 8.5);
    EXPECT_DOUBLE_EQ(app->m_printerPageHeightIn, 14.0);
    EXPECT_EQ(app->m_printerPageWidthPx, 2400);   // (8.5 - 0.5) * 300
    EXPECT_EQ(app->m_printerPageHeightPx, 4080);  // (14 - 0.4) * 300
    // The sizes worked out here are provisional: the flag stays set, so the next
    // UpdatePrinterSpecs still has work to do.
    EXPECT_TRUE(app->m_bPrinterSpecsStale);
    EXPECT_TRUE(repainted);
    ASSERT_TRUE(app->m_printerNames);
    EXPECT_EQ(app->m_printerNames->driver, "Generic Text");
    EXPECT_EQ(app->m_strPrinterDriver, "Generic Text");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PrinterTest, PrintSetupCancelledOrWithDetectionOffChangesNothing) {
    app->circuit.PrintLeftMargin = 50;
    int shown = 0;
    ScopedDialogHandler<CPageSetupData> dialog([&](CPageSetupData& data) {
        ++shown;
        // If it were taken over in spite of the Cancel, the circuit's margin would change from 50
        // to 1.
        data.marginLeft = 10;
        return DialogResult::Cancel;
    });
    app->RouteCommand(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(app->circuit.PrintLeftMargin, 50);

    // With detection off the command gives a message instead of the dialog, so the count stays at
    // 1.
    app->m_bPrinterDetection = 0;
    app->RouteCommand(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kPrinterDetectionOff});
    // Get Printer Info shows nothing then.
    ui.Clear();
    // Emptied first because the earlier commands may have looked up a printer.
    printers.described.clear();
    app->RouteCommand(ID_GET_PRINTER_INFO);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(printers.described.empty());
}

// A device chosen in the set-up wins over the default: "gone" fails although "office" would
// answer. The default counts only when nothing is chosen, and with neither there is a message of
// its own.
TEST_F(PrinterTest, GetPrinterInfoSummariesAndFailures) {
    const struct {
        const char* chosen;       // the set-up's device; empty: none
        const char* defaultName;  // the print system's default
        std::vector<std::string> texts;
    } cases[] = {
        {"", "", {kNoDefaultPrinter}},
        {"",
         "office",
         {"Driver name: Acme LaserPro 9\nversion: 3\nformName: Letter\nbits per pixel: 24\nOS "
          "6.1"}},
        {"plain", "office", {"Driver name: Generic Text\nOS 6.1"}},
        {"gone", "office", {kCantOpenPrinter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        ui.Clear();
        // Both places that can remember a printer are emptied, or the one from the case before
        // would be used again.
        app->m_strPrinterName.clear();
        app->m_printerNames.reset();
        // Tests the first character, so an empty string leaves the names unset rather than set to
        // an empty device.
        if (*c.chosen) app->m_printerNames = DeviceNames{"", c.chosen, ""};
        printers.defaultName = c.defaultName;
        app->m_bPrinterQuirk = 1;
        EXPECT_TRUE(app->RouteCommand(ID_GET_PRINTER_INFO));
        EXPECT_EQ(ui.Texts(), c.texts);
        // Every inspection that reaches the printer clears the quirk.
        const bool reached = c.texts.front().rfind("Driver name", 0) == 0;
        // A summary starts with "Driver name", and only then must the quirk be gone; after either
        // failure message it is still 1.
        EXPECT_EQ(app->m_bPrinterQuirk, reached ? 0 : 1);
    }
    // Without the summary nothing is shown, with no printer at all either:
    // the print jobs that ask go on to a PDF page.
    ui.Clear();
    app->m_printerNames.reset();
    app->m_strPrinterName.clear();
    printers.defaultName.clear();
    app->GetPrinterInfo(false);
    EXPECT_TRUE(ui.Texts().empty());
    ui.Clear();
    app->m_printerNames.reset();
    app->m_strPrinterName.clear();
    printers.defaultName = "office";
    app->GetPrinterInfo(false);
    EXPECT_TRUE(ui.Texts().empty());
    // The silent run still does its work: the driver's name is stored even though nothing is
    // shown.
    EXPECT_EQ(app->m_strPrinterDriver, "Acme LaserPro 9");
}

TEST_F(PrinterTest, UpdatePrinterSpecsReadsThePrinterOnlyWhenStale) {
    app->m_printerNames = DeviceNames{"Acme LaserPro 9", "office", ""};
    app->m_printerMode = DeviceMode{1, 5, 0, 0, "Letter", 24};
    // Printable width and height in pixels, pixels per inch in x and y, then the full page in
    // pixels. The page in inches is the last pair over the resolution: 5100 / 600 = 8.5 and 6600 /
    // 600 = 11.
    printers.metrics = PrinterPageMetrics{4800, 6300, 600, 600, 5100, 6600};
    app->m_bPrinterSpecsStale = true;
    // The first flag says that the job carries settings. This combination also brings up the
    // message about differing names, but the specs are read all the same.
    app->UpdatePrinterSpecs({true, false, true});
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"different devNames"});
    EXPECT_FALSE(app->m_bPrinterSpecsStale);
    EXPECT_EQ(app->m_printerPageWidthPx, 4800);
    EXPECT_EQ(app->m_printerPixPerInchX, 600);  // a print quality of 5 is no resolution
    EXPECT_DOUBLE_EQ(app->m_printerPageWidthIn, 8.5);
    EXPECT_DOUBLE_EQ(app->m_printerPageHeightIn, 11.0);

    // Not stale: nothing is read.
    printers.metrics = PrinterPageMetrics{1, 1, 1, 1, 1, 1};
    app->UpdatePrinterSpecs({});
    EXPECT_EQ(app->m_printerPageWidthPx, 4800);
    // Without settings in the job nothing is read either.
    app->m_bPrinterSpecsStale = true;
    app->UpdatePrinterSpecs({false, true, true});
    // A call that reads nothing leaves the flag set, so the work remains to be done by a later
    // call.
    EXPECT_TRUE(app->m_bPrinterSpecsStale);

    // With the quirk the printer is not asked; an orientation changed since
    // the last print turns the page.
    app->m_bPrinterQuirk = 1;
    app->m_nPrinterOrientation = 2;
    // Made different from the 600 in x, because with equal resolutions the swap could not be seen.
    app->m_printerPixPerInchY = 300;
    app->UpdatePrinterSpecs({});
    // All of this is the stored page with its sides exchanged: 4800 by 6300 becomes 6300 by 4800,
    // and 8.5 by 11 inches becomes 11 by 8.5. The fake's metrics of 1 are not used.
    EXPECT_EQ(app->m_printerPageWidthPx, 6300);
    EXPECT_EQ(app->m_printerPageHeightPx, 4800);
    EXPECT_EQ(app->m_printerPixPerInchX, 300);
    EXPECT_EQ(app->m_printerPixPerInchY, 600);
    EXPECT_DOUBLE_EQ(app->m_printerPageWidthIn, 11.0);
    EXPECT_DOUBLE_EQ(app->m_printerPageHeightIn, 8.5);
    // The same orientation again turns nothing.
    app->m_bPrinterSpecsStale = true;
    app->UpdatePrinterSpecs({});
    EXPECT_EQ(app->m_printerPageWidthPx, 6300);
}

std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::ranges::sort(names);
    return names;
}

// A folder is accepted only if it exists and can be written to, and trying that out must leave its
// contents as they were.
TEST_F(PrinterTest, SetPathsProbesTheSimulationFolderWithoutLeavingAnything) {
    const std::filesystem::path sim = temp.Dir() / "sim";
    std::filesystem::create_directories(sim);
    // A file already in the folder: the probe must neither overwrite nor remove it.
    temp.Write("../sim/temp.txt", "kept");
    const std::string simText = sim.string();
    const std::string notAFolder = temp.Write("file.txt", "x");
    // Spaces around the path are cut off and the end is brought to exactly one slash, so "sim//"
    // becomes "sim/". A missing folder, a plain file and /proc, which exists but takes no new
    // files, all get the same message. While a simulation runs, the user has to agree to the
    // change.
    const struct {
        std::string typed;
        bool running;
        // Left empty where no question is expected.
        std::optional<MsgAnswer> answer;
        std::string expectedSim;  // empty: unchanged
        std::vector<std::string> messages;
    } cases[] = {
        {"  " + simText + "  ", false, std::nullopt, simText + "/", {}},
        {simText + "//", false, std::nullopt, simText + "/", {}},
        {(temp.Dir() / "missing").string(),
         false,
         std::nullopt,
         "",
         {"The simulation path doesn't exist.  Please try again."}},
        {notAFolder,
         false,
         std::nullopt,
         "",
         {"The simulation path doesn't exist.  Please try again."}},
        {"/proc",
         false,
         std::nullopt,
         "",
         {"The simulation path doesn't exist.  Please try again."}},
        {simText,
         true,
         MsgAnswer::No,
         "",
         {"There may be a simulation in progress.  Change simulation data path anyway?"}},
        {simText,
         true,
         MsgAnswer::Yes,
         simText + "/",
         {"There may be a simulation in progress.  Change simulation data path anyway?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.Clear();
        // Set anew for each case, so that "unchanged" always means this value.
        app->SimData = "/before/";
        EngineRun.running = c.running ? 1 : 0;
        if (c.answer) ui.Answer(*c.answer);
        ScopedDialogHandler<CPathSettingsDlgData> dialog([&](CPathSettingsDlgData& data) {
            EXPECT_EQ(data.simData, "/before/");
            data.simData = c.typed;
            // Typed with spaces at both ends: it is stored trimmed and with a slash added. The
            // engine path names a program, so it gets no slash.
            data.defaultDirectory = " /home/me/circuits ";
            data.enginePath = "/opt/z9/xrezer";
            return DialogResult::Ok;
        });
        app->EditPaths();
        EXPECT_EQ(ui.Texts(), c.messages);
        EXPECT_EQ(app->SimData, c.expectedSim.empty() ? "/before/" : c.expectedSim);
        // The other paths are stored whatever became of the folder.
        EXPECT_EQ(app->DefaultDirectory, "/home/me/circuits/");
        EXPECT_EQ(app->RezerPath, "/opt/z9/xrezer");
        // The probe's own file must be gone, whether the folder was accepted or not.
        EXPECT_EQ(Listing(sim), std::vector<std::string>{"temp.txt"});
        EXPECT_EQ(ReadBytes((sim / "temp.txt").string()), "kept");
    }
    // EngineRun is shared by the whole program, so a value left at 1 would affect the tests that
    // run after this one.
    EngineRun.running = 0;
}

TEST_F(PrinterTest, SetPathsReloadsTheCategoriesEvenWhenCancelled) {
    ScopedDialogHandler<CPathSettingsDlgData> cancel(
        [](CPathSettingsDlgData&) { return DialogResult::Cancel; });
    app->DataPath = "/data/";
    app->ManFile = "rezerDat.dat";
    app->SimData = "rezerDat.dat";
    app->DefaultDirectory = "/DATA/";
    // The result does not depend on OK or Cancel. "/data/" and "/DATA/" count as the same folder,
    // giving false; the second call differs only in DefaultDirectory and gives true.
    EXPECT_FALSE(app->EditPaths());  // compared without regard to case
    app->DefaultDirectory = "/elsewhere/";
    EXPECT_TRUE(app->EditPaths());
    EXPECT_EQ(app->DefaultDirectory, "/elsewhere/");
    // The menu item's state comes from the same routing as the command, and it must be enabled.
    CCmdUI state(ID_SET_PATHS);
    app->RouteUpdate(state);
    EXPECT_TRUE(state.IsEnabled());
}

// A text of exactly the limit passes: 30 characters of 30 give no message, 31 do. The rest checks
// how the small dialogs carry their values.
TEST(SmallDialogs, TextLimitsAndTheEnginePrompt) {
    const struct {
        size_t length;
        size_t limit;
        const char* message;
    } cases[] = {{30, 30, nullptr},
                 {31, 30, "Please enter no more than 30 characters."},
                 {26, 25, "Please enter no more than 25 characters."},
                 {101, 100, "Please enter no more than 100 characters."},
                 {256, 255, "Please enter no more than 255 characters."},
                 {0, 25, nullptr}};
    for (const auto& c : cases) {
        const auto message = TextLimitMessage(std::string(c.length, 'x'), c.limit);
        EXPECT_EQ(message.has_value(), c.message != nullptr);
        // Compared only when both exist; a mismatch in presence has already failed on the line
        // before.
        if (message && c.message) EXPECT_EQ(*message, c.message);
    }

    ScriptedUi ui;
    CPathSettingsDlgData data;
    data.enginePath = "/typed/xrezer";
    // The prompt is confirmed and the file dialog after it is cancelled, which must keep the path
    // typed earlier.
    ui.Answer(MsgAnswer::Ok).CancelFile();
    LocateEngine(data);
    EXPECT_EQ(data.enginePath, "/typed/xrezer");
    ASSERT_EQ(ui.Records().size(), 2u);
    EXPECT_EQ(ui.Records()[0].text, kLocateEnginePrompt);
    // The file dialog opens on the path already entered.
    EXPECT_EQ(ui.Records()[1].file.fileName, "/typed/xrezer");
    EXPECT_EQ(ui.Records()[1].file.filter.find(".exe"), std::string::npos);
    ui.Answer(MsgAnswer::Ok).AnswerFile("/opt/bin/xrezer");
    LocateEngine(data);
    EXPECT_EQ(data.enginePath, "/opt/bin/xrezer");
    EXPECT_TRUE(ui.Problems().empty());

    // The zoom dialog carries its value whatever is typed.
    CZoomFactorDlgData zoom(1.5);
    EXPECT_EQ(zoom.text, "");
    ScopedDialogHandler<CZoomFactorDlgData> typed([](CZoomFactorDlgData& d) {
        // Typing alters the text only; the value stays at the 1.5 it was constructed with.
        d.text = "300";
        return DialogResult::Ok;
    });
    RunDialog(zoom);
    EXPECT_EQ(zoom.value, 1.5);
    EXPECT_EQ(CDeckFormatDlgData{}.format, -1);

    // Starts with a recognisable text, so the test can tell that the function really wrote its
    // result.
    std::string chosen = "unchanged";
    ScopedDialogHandler<CChooseModelByNameDlgData> choose([](CChooseModelByNameDlgData& d) {
        EXPECT_EQ(d.currentModel, "q2n");
        d.newModel = "q2n_fast";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(PromptChooseModelByName("q2n", chosen));
    EXPECT_EQ(chosen, "q2n_fast");
}

}  // namespace
