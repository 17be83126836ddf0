// "Options" and "Default Circuit Fonts": each control set through the
// sheet's data, OK, then the circuit member and, after the settings are
// written and read back, the profile key; the sheet's edge cases and its
// number checks.
#include "editor/EditOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/Settings.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktViewHost.h"
#include "graphview/PlotColors.h"
#include "model/Letter.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// Drives the options command and the default-fonts command without a window: a scoped handler
// stands in for the form, edits the sheet's data and returns OK or Cancel, and the tests then
// inspect the circuit, the live settings and a fresh load of the saved profile. OptionsHost hands
// out the settings and counts the callbacks a command makes; OptionsWorld installs that host
// around a sample circuit and a private profile folder, and undoes both when it goes. ScriptedUi
// supplies the answers of the font and colour pickers and keeps the texts of the messages shown.
struct OptionsHost : CktViewHost {
    AppSettings* Settings() override { return &settings; }
    void ReloadPackageNames() override { ++packageReloads; }
    void RefreshActiveProject() override { ++projectRefreshes; }
    AppSettings settings;
    int packageReloads = 0;
    int projectRefreshes = 0;
};

// A circuit, the application's settings read from a profile folder of its
// own, and the host that hands them out.
struct OptionsWorld {
    // The steps depend on their order: the variable is set before LoadSettings, so the settings
    // come from the new folder and not from the user's own profile, and the host is installed
    // before the document is filled.
    OptionsWorld() {
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned. An unset variable leaves the optional empty, which keeps it apart from
        // one set to an empty string.
        if (const char* old = std::getenv("Z9_CONFIG_DIR")) saved = old;
        // The clock's tick count keeps folder names apart when one process makes many worlds in
        // turn, as the control table does with one world for each row.
        dir = fs::temp_directory_path() /
              ("z9-options-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        ::setenv("Z9_CONFIG_DIR", dir.c_str(), 1);
        host.settings.LoadSettings();
        previous = CktViewHost::Install(&host);
        doc.InitDefaults(ProfileCircuitDefaults);
        circuitfile::BuildSample(doc);
        doc.UpdateWires(false, true, false);
        // Building the sample and its wires is not a user's edit. Clearing the flag here lets a
        // later IsModified() show whether the command itself marked the circuit.
        doc.SetModifiedFlag(false);
    }
    // The earlier host goes back first, since the installed pointer refers to a member of this
    // object and would dangle once the object is gone. The variable is then restored, or removed
    // if it was not set before.
    ~OptionsWorld() {
        CktViewHost::Install(previous);
        if (saved) {
            ::setenv("Z9_CONFIG_DIR", saved->c_str(), 1);
        } else {
            ::unsetenv("Z9_CONFIG_DIR");
        }
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the command; the form's part is `edit` on the filled sheet.
    void RunOptions(const std::function<void(CEditOptionsSheet&)>& edit,
                    DialogResult result = DialogResult::Ok) {
        // The handler is registered only for the length of this call. It runs the edit whatever
        // the result is, so a Cancel test can change the sheet first and then prove that nothing
        // was carried over.
        ScopedDialogHandler<CEditOptionsSheet> form([&](CEditOptionsSheet& sheet) {
            edit(sheet);
            return result;
        });
        OnEditOptions(doc);
    }
    // The settings as the next start of the program reads them.
    AppSettings Reloaded() const {
        // A failed save is recorded but does not stop the function, because the fatal ASSERT form
        // cannot be used in a function that returns a value. The load below reads the same folder,
        // as the variable still points there.
        EXPECT_TRUE(host.settings.SaveSettings());
        AppSettings again;
        again.LoadSettings();
        return again;
    }
    int NodeLabels() {
        int count = 0;
        for (CElementInList* element : doc.GetLetters()) {
            // dynamic_cast gives null both for an empty list slot and for an element of another
            // type, so the one test below covers both.
            auto* letter = dynamic_cast<CLetter*>(element);
            if (letter != nullptr && letter->IsPinNameLabel()) ++count;
        }
        return count;
    }

    // Members are destroyed in reverse order, so the circuit goes before the host and its
    // settings. Keep doc after host if members are added.
    fs::path dir;
    std::optional<std::string> saved;
    OptionsHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
};

// The world is a base class, so it is complete before the fixture's ui member is built and
// outlives it. Each test gets a new world, while several RunOptions calls inside one test act on
// the same circuit and settings and build on each other.
class EditOptionsTest : public ::testing::Test, public OptionsWorld {
protected:
    ScriptedUi ui;
};

// One row of the control table: an edit of the sheet, then a check on the circuit and one on the
// reloaded settings. The label is also the trace text on failure, and its leading number is
// matched in the loop, so it must stay at the front.
struct ControlRow {
    const char* control;
    std::function<void(CEditOptionsSheet&)> set;
    std::function<bool(const CCktDoc&)> inCircuit;
    std::function<bool(const AppSettings&)> inProfile;
};

TEST(EditOptions, EachControlReachesTheCircuitAndTheProfile) {
    ScriptedUi ui;
    using S = CEditOptionsSheet;
    using D = CCktDoc;
    using A = AppSettings;
    // For settings that have no member in the circuit to look at; the row then rests on its
    // profile check.
    const auto none = [](const D&) { return true; };
    // Several rows pin a conversion from text: autosave "7" is stored as 7 * 60000 = 420000 ms, a
    // margin of "0.75" as 75 hundredths, "0.255" as 25 because 25.5 is cut and not rounded up, and
    // "abc" as 0. A new row should set a value that differs from the one the sheet opens with, or
    // it passes without proving anything.
    const std::vector<ControlRow> rows = {
        {"2398 Show Part Ref. Names", [](S& s) { s.display.showTitles = 0; },
         [](const D& d) { return d.m_showTitles == 0; },
         [](const A& a) { return a.circuit.ShowTitles == 0; }},
        {"2404 Show Device Titles", [](S& s) { s.display.showDeviceNames = 1; },
         [](const D& d) { return d.m_showDeviceNames == 1; },
         [](const A& a) { return a.circuit.ShowDeviceNames == 1; }},
        {"2402 Show Part Values", [](S& s) { s.display.showPartValues = 0; },
         [](const D& d) { return d.m_showPartValues == 0; },
         [](const A& a) { return a.circuit.ShowPartValues == 0; }},
        {"2579 Show Part Static Text", [](S& s) { s.display.showPartText = 0; },
         [](const D& d) { return d.m_showPartText == 0; },
         [](const A& a) { return a.circuit.ShowPartText == 0; }},
        {"2406 Show Part-Pin Names", [](S& s) { s.display.showPinNames = 1; },
         [](const D& d) { return d.m_showPinNames == 1; },
         [](const A& a) { return a.circuit.ShowPinNames == 1; }},
        {"2408 Show Pad Names", [](S& s) { s.display.showPadNames = 1; },
         [](const D& d) { return d.m_showPadNames == 1; },
         [](const A& a) { return a.circuit.ShowPadNames == 1; }},
        {"2923 Show Pin Vertices", [](S& s) { s.display.showPinVertex = 0; },
         [](const D& d) { return d.m_showPinVertex == 0; },
         [](const A& a) { return a.circuit.ShowPinVertex == 0; }},
        {"2931 Show X through unmodelled part pins", [](S& s) { s.display.useXForNoModelPins = 0; },
         [](const D& d) { return d.m_use_x_for_noModelPins == 0; },
         [](const A& a) { return a.circuit.m_use_x_for_noModelPins == 0; }},
        {"2926 ellipses while dragging", [](S& s) { s.display.drawEllipsesWhileMoving = 0; }, none,
         [](const A& a) { return a.DrawEllipsesWhileMoving == 0; }},
        {"2741 Color Wires by value", [](S& s) { s.display.useWireColoring = 0; },
         [](const D& d) { return !d.colorWiresByValue; },
         [](const A& a) { return !a.circuit.UseWireColoring; }},
        {"2922 Show Grid", [](S& s) { s.display.showGrid = 0; },
         [](const D& d) { return d.m_showGrid == 0; },
         [](const A& a) { return a.circuit.ShowGrid == 0; }},
        {"2895 Show Schematic Border", [](S& s) { s.display.showBorder = 0; },
         [](const D& d) { return d.m_showBorder == 0; },
         [](const A& a) { return a.circuit.ShowBorder == 0; }},
        {"2897 Show Title Box", [](S& s) { s.display.showTitleBox = 0; },
         [](const D& d) { return d.m_showTitleBox == 0; },
         [](const A& a) { return a.circuit.ShowTitleBox == 0; }},
        {"3283 Show Page Boundaries", [](S& s) { s.display.showPageBoundaries = 0; },
         [](const D& d) { return d.m_showPageBoundaries == 0; },
         [](const A& a) { return a.circuit.ShowPageBoundaries == 0; }},
        {"2375 Show Node Names", [](S& s) { s.display.showNodeNames = 1; },
         [](const D& d) { return d.m_showNodeNames == 1; },
         [](const A& a) { return a.circuit.ShowNodeNumbers == 1; }},
        {"2581 Segment Color",
         [](S& s) { s.display.colors[CEditOptionsDisplay::kSegment] = 0x123456; },
         [](const D& d) { return d.m_segmentColor == 0x123456; },
         [](const A& a) { return a.circuit.SEGMENT == 0x123456; }},
        {"2351 Vertex Color",
         [](S& s) { s.display.colors[CEditOptionsDisplay::kVertex] = 0x010203; },
         [](const D& d) { return d.m_vertexColor == 0x010203; },
         [](const A& a) { return a.circuit.VERTEX == 0x010203; }},
        {"2590 Logic High", [](S& s) { s.display.colors[CEditOptionsDisplay::kHigh] = 0x00AA00; },
         [](const D& d) { return d.highWireColor == 0x00AA00; },
         [](const A& a) { return a.circuit.HIGH_LOGIC_WIRE == 0x00AA00; }},
        {"2356 Logic Low", [](S& s) { s.display.colors[CEditOptionsDisplay::kLow] = 0x0000AA; },
         [](const D& d) { return d.lowWireColor == 0x0000AA; },
         [](const A& a) { return a.circuit.LOW_LOGIC_WIRE == 0x0000AA; }},
        {"2592 Logic Unknown",
         [](S& s) { s.display.colors[CEditOptionsDisplay::kUnknown] = 0x111111; },
         [](const D& d) { return d.undrivenWireColor == 0x111111; },
         [](const A&) { return AppUnknownWireColor() == 0x111111; }},
        {"2927 Logic Conflict",
         [](S& s) { s.display.colors[CEditOptionsDisplay::kConflict] = 0x222222; },
         [](const D& d) { return d.conflictWireColor == 0x222222; },
         [](const A&) { return AppConflictWireColor() == 0x222222; }},
        {"2444 Include netlist", [](S& s) { s.general.includeNetlistInLog = 1; },
         [](const D& d) { return TextOptionsOf(d).includeNetlistInLog == 1; },
         [](const A&) { return true; }},
        {"2586 unique models", [](S& s) { s.general.uniqueModels = 1; }, none,
         [](const A& a) { return a.UniqueModels; }},
        {"2654 Use Electron Flow", [](S& s) { s.general.currentStandard = 1; }, none,
         [](const A& a) { return a.CurrentStandard == "Electron"; }},
        {"2450 Use AutoSave", [](S& s) { s.general.useAutosave = 0; }, none,
         [](const A& a) { return a.UseAutosave == 0; }},
        {"2871 AutoSave every", [](S& s) { s.general.autosaveMinutes = "7"; }, none,
         [](const A& a) { return a.AutosavePeriod == 420000; }},
        {"2870 Recent File List", [](S& s) { s.general.mruSize = "4"; }, none,
         [](const A& a) { return a.MRUListSize == 4; }},
        {"2896 Snap To Grid", [](S& s) { s.general.snapToGrid = 0; },
         [](const D& d) { return d.m_snapToGrid == 0; },
         [](const A& a) { return a.circuit.SnapToGrid == 0; }},
        {"2894 Perpendicular Wires", [](S& s) { s.general.usePerpLines = 0; }, none,
         [](const A& a) { return !a.UsePerpLines; }},
        {"2898 Gravity pixels", [](S& s) { s.general.gravityPixels = "9"; },
         [](const D& d) { return d.m_gravityPixels == 9; },
         [](const A& a) { return a.circuit.GravityPixels == 9; }},
        {"2899 Grid Resolution 3", [](S& s) { s.general.gridResolution = "3"; },
         [](const D& d) { return d.m_gridSpacing == 32; },
         [](const A& a) { return a.circuit.Gridspacing == 32; }},
        {"2924 Keep Vertices", [](S& s) { s.general.keepVerticesWithPins = 1; }, none,
         [](const A& a) { return a.KeepVerticesWithPins == 1; }},
        {"2849 (H,L)", [](S& s) { s.general.useHL = 1; }, [](const D& d) { return d.useHL == 1; },
         [](const A& a) { return a.circuit.USE_HL == 1; }},
        {"2998 IEEE", [](S& s) { s.general.symbolClass = 2; },
         [](const D& d) { return d.m_symbolClass == 2; },
         [](const A& a) { return a.circuit.SYMBOL_CLASS == 2; }},
        {"2070 PCB language", [](S& s) { s.general.defaultPcb = "Eagle"; }, none,
         [](const A& a) { return a.DefaultPCB == "Eagle"; }},
        {"2869 plot colours", [](S& s) { s.general.plotColors[3] = 0x0A0B0C; }, none,
         [](const A& a) { return a.m_plotColors[3] == 0x0A0B0C; }},
        {"2918 Print scale", [](S& s) { s.print.printScale = "250"; },
         [](const D& d) { return d.m_printoutResolution == 250; },
         [](const A& a) { return a.circuit.PrintoutResolution == 250; }},
        {"2917 Top margin 0.255", [](S& s) { s.print.topMargin = "0.255"; },
         [](const D& d) { return d.m_printTopMargin == 25; },
         [](const A& a) { return a.circuit.PrintTopMargin == 25; }},
        {"2913 Left margin", [](S& s) { s.print.leftMargin = "1"; },
         [](const D& d) { return d.m_printLeftMargin == 100; },
         [](const A& a) { return a.circuit.PrintLeftMargin == 100; }},
        {"2915 Bottom margin", [](S& s) { s.print.bottomMargin = "0.75"; },
         [](const D& d) { return d.m_printBottomMargin == 75; },
         [](const A& a) { return a.circuit.PrintBottomMargin == 75; }},
        {"2911 Right margin not a number", [](S& s) { s.print.rightMargin = "abc"; },
         [](const D& d) { return d.m_printRightMargin == 0; },
         [](const A& a) { return a.circuit.PrintRightMargin == 0; }},
        {"3006 Printer queries", [](S& s) { s.print.enablePrinterQueries = 0; }, none,
         [](const A& a) { return true; }},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.control);
        // A new world for each row keeps one control's change from satisfying or spoiling the
        // check of the next.
        OptionsWorld world;
        world.RunOptions(row.set);
        EXPECT_TRUE(row.inCircuit(world.doc));
        // This holds for rows without a circuit check too: OK marks the circuit as modified even
        // when the edited control belongs to the application's settings.
        EXPECT_TRUE(world.doc.IsModified());
        // The argument is evaluated first, so the settings have been saved and loaded again before
        // the check runs. That matters for the two rows that ignore the argument and ask a colour
        // function instead.
        EXPECT_TRUE(row.inProfile(world.Reloaded()));
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // row's own profile check accepts anything, so its effect is checked here, on the live
        // settings.
        if (std::string(row.control).rfind("3006", 0) == 0)
            EXPECT_EQ(world.host.settings.m_bPrinterQuirk, 1) << "queries off: suppressed";
    }
}

TEST_F(EditOptionsTest, TheSheetOpensOnTheCircuitAndTheSettings) {
    struct Case {
        int32_t periodMs;
        const char* minutes;
        int32_t storedMs;
    };
    // The period is shown in whole minutes and OK writes back what is shown: 90000 / 60000 gives
    // "1", which is stored as 60000, so the odd half minute is lost even though nobody touched the
    // field.
    for (const Case c : {Case{600000, "10", 600000}, Case{90000, "1", 60000}}) {
        host.settings.AutosavePeriod = c.periodMs;
        std::string shown;
        RunOptions([&](CEditOptionsSheet& s) {
            shown = s.general.autosaveMinutes;
            EXPECT_EQ(s.general.gridResolution, "1");
            EXPECT_EQ(s.print.topMargin, "0.50");
            EXPECT_EQ(s.print.noPrintTop, "0.250");
            EXPECT_EQ(s.print.resolutionX, "600");
            // A point size of -1 means that no size has been picked for this font yet.
            EXPECT_EQ(s.display.fonts[CEditOptionsDisplay::kRefName].pointSize, -1);
        });
        EXPECT_EQ(shown, c.minutes);
        EXPECT_EQ(host.settings.AutosavePeriod, c.storedMs);
    }
}

TEST_F(EditOptionsTest, CancelAfterFontsAndColoursChangesNothing) {
    const LogFont before = doc.m_refNameFont;
    const COLORREF segment = doc.m_segmentColor;
    FontChoice big{PointLogFont(240, "Courier"), 0x0000FF};
    ui.AnswerFont(big).AnswerColor(0x00FF00);
    RunOptions(
        [](CEditOptionsSheet& s) {
            s.display.OnFontButton(CEditOptionsDisplay::kRefName);
            s.display.OnColorButton(CEditOptionsDisplay::kSegment);
            // The pick is on the sheet at once, before the form closes. This shows the picker was
            // really answered, so the unchanged circuit below is due to Cancel.
            EXPECT_EQ(s.display.fonts[CEditOptionsDisplay::kRefName].pointSize, 240);
        },
        DialogResult::Cancel);
    EXPECT_EQ(doc.m_refNameFont, before);
    EXPECT_EQ(doc.m_segmentColor, segment);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(host.settings.fonts[kRefNameFont].logFont, big.font);
}

TEST_F(EditOptionsTest, AFontPickedTakesSizeAndOthersKeepTheirs) {
    // Taken before the command runs, so the last check can tell an untouched font's size from one
    // that OK overwrote.
    const int32_t valueSize = host.settings.fonts[kValueFont].pointSize;
    FontChoice big{PointLogFont(240, "Courier"), 0x0000FF};
    ui.AnswerFont(big);
    RunOptions([](CEditOptionsSheet& s) { s.display.OnFontButton(CEditOptionsDisplay::kRefName); });
    EXPECT_EQ(doc.m_refNameFont, big.font);
    EXPECT_EQ(doc.m_refNameColor, 0x0000FFu);
    EXPECT_EQ(TextOptionsOf(doc).pointSizes[CEditOptionsDisplay::kRefName], 240);
    const AppSettings again = Reloaded();
    EXPECT_EQ(again.fonts[kRefNameFont].pointSize, 240);
    EXPECT_EQ(again.fonts[kRefNameFont].face, "Courier");
    EXPECT_EQ(again.fonts[kRefNameFont].color, 0x0000FFu);
    EXPECT_EQ(again.fonts[kValueFont].pointSize, valueSize) << "-1: not changed";
}

// Saved and opened again, a circuit shows the fonts and sizes the sheet
// set: its own text fonts from its file, the device-title font (which the
// file does not keep) from the default OK wrote.
TEST_F(EditOptionsTest, FontsAndSizesComeBackAfterASaveAndReopen) {
    const FontChoice refName{PointLogFont(240, "Courier"), 0x0000FF};
    const FontChoice title{PointLogFont(120, "Times"), 0x008000};
    const FontChoice value{PointLogFont(180, "Helvetica"), 0x800000};
    // The answers are handed out in the order they are queued, so this order must match the order
    // of the button calls below.
    ui.AnswerFont(refName).AnswerFont(title).AnswerFont(value);
    RunOptions([](CEditOptionsSheet& s) {
        s.display.OnFontButton(CEditOptionsDisplay::kRefName);
        s.display.OnFontButton(CEditOptionsDisplay::kDevTitle);
        s.display.OnFontButton(CEditOptionsDisplay::kValue);
    });
    const fs::path path = dir / "fonts.ckt";
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    CCktDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.string()));

    CEditOptionsSheet sheet;
    // The sheet is filled directly, without running the command, so these are the values a user
    // would see on opening it for the reopened circuit, with no OK in between to alter them.
    FillEditOptions(sheet, again, host.settings);
    const auto& fonts = sheet.display.fonts;
    EXPECT_EQ(fonts[CEditOptionsDisplay::kRefName].font, refName.font);
    EXPECT_EQ(fonts[CEditOptionsDisplay::kRefName].color, refName.color);
    EXPECT_EQ(fonts[CEditOptionsDisplay::kDevTitle].font, title.font);
    EXPECT_EQ(fonts[CEditOptionsDisplay::kValue].font, value.font);
    const auto& sizes = TextOptionsOf(again).pointSizes;
    EXPECT_EQ(sizes[CEditOptionsDisplay::kRefName], 240);
    EXPECT_EQ(sizes[CEditOptionsDisplay::kDevTitle], 120);
    EXPECT_EQ(sizes[CEditOptionsDisplay::kValue], 180);
    // No font was picked for node names, so their size must still agree with the application's
    // setting.
    EXPECT_EQ(sizes[CEditOptionsDisplay::kNodeName], host.settings.fonts[kNodeNameFont].pointSize);
}

// What the circuit file has no field for (the device-title font, the sizes
// and the include-netlist switch) is kept as the application's default: a
// new circuit after a restart of the program starts from the user's choice.
TEST_F(EditOptionsTest, ChoicesWithoutAFieldInTheFileSurviveARestart) {
    const FontChoice title{PointLogFont(120, "Times"), 0x008000};
    ui.AnswerFont(title);
    RunOptions([](CEditOptionsSheet& s) {
        s.display.OnFontButton(CEditOptionsDisplay::kDevTitle);
        s.general.includeNetlistInLog = 1;
    });
    // Replacing the live settings with the reloaded ones plays the restart: what was not written
    // to the profile is lost here, and the new circuit below can draw only on what survived.
    host.settings = Reloaded();
    CCktDoc next;
    next.InitDefaults(ProfileCircuitDefaults);
    CEditOptionsSheet sheet;
    FillEditOptions(sheet, next, host.settings);
    EXPECT_EQ(sheet.display.fonts[CEditOptionsDisplay::kDevTitle].font, title.font);
    EXPECT_EQ(sheet.display.fonts[CEditOptionsDisplay::kDevTitle].color, title.color);
    EXPECT_EQ(TextOptionsOf(next).pointSizes[CEditOptionsDisplay::kDevTitle], 120);
    EXPECT_EQ(sheet.general.includeNetlistInLog, 1);
}

TEST_F(EditOptionsTest, NodeNamesOnlyOnChangeAndPcbAndProjectsOnChange) {
    // An OK with nothing edited sets the baseline: no labels appear and neither callback fires, so
    // the counts below come from real changes.
    RunOptions([](CEditOptionsSheet&) {});
    EXPECT_EQ(NodeLabels(), 0);
    EXPECT_EQ(host.packageReloads, 0);
    EXPECT_EQ(host.projectRefreshes, 0);
    RunOptions([](CEditOptionsSheet& s) {
        s.display.showNodeNames = 1;
        s.general.defaultPcb = "default";
        s.general.projectWindows = 1;
    });
    EXPECT_GT(NodeLabels(), 0);
    // The language name is compared without regard to case, so "default" counts as the name
    // already set and the packages are not loaded again.
    EXPECT_EQ(host.packageReloads, 0) << "only the case differs";
    EXPECT_EQ(host.projectRefreshes, 1);
    EXPECT_FALSE(host.settings.ShowActiveProjectOnly);
    RunOptions([](CEditOptionsSheet& s) { s.general.defaultPcb = "Eagle"; });
    EXPECT_EQ(host.packageReloads, 1);
    RunOptions([](CEditOptionsSheet& s) { s.display.showNodeNames = 0; });
    EXPECT_EQ(NodeLabels(), 0);
}

TEST_F(EditOptionsTest, NumberFieldsAreCheckedWithTheFrameworksMessages) {
    struct Case {
        std::function<void(CEditOptionsSheet&)> set;
        int page;
        int control;
        const char* message;
    };
    // Each text lies outside what its field accepts, some just past a limit: 31 for 1 to 30, 51
    // for 0 to 50. A negative list size gets the "positive integer" message, not the range one.
    // The margin limit of 327.67 is 32767 hundredths, the largest signed 16-bit value, so "400"
    // fails.
    const std::vector<Case> cases = {
        {[](CEditOptionsSheet& s) { s.general.autosaveMinutes = "abc"; }, 1, 2871,
         "Please enter an integer."},
        {[](CEditOptionsSheet& s) { s.general.autosaveMinutes = "31"; }, 1, 2871,
         "Please enter an integer between 1 and 30."},
        {[](CEditOptionsSheet& s) { s.general.mruSize = "-1"; }, 1, 2870,
         "Please enter a positive integer."},
        {[](CEditOptionsSheet& s) { s.general.mruSize = "51"; }, 1, 2870,
         "Please enter an integer between 0 and 50."},
        {[](CEditOptionsSheet& s) { s.general.gravityPixels = "x"; }, 1, 2898,
         "Please enter a positive integer."},
        {[](CEditOptionsSheet& s) { s.print.printScale = "0"; }, 2, 2918,
         "Please enter an integer between 1 and 1000."},
        {[](CEditOptionsSheet& s) { s.print.topMargin = "-0.5"; }, 2, 2917,
         "Please enter a number between 0 and 327.67."},
        {[](CEditOptionsSheet& s) { s.print.rightMargin = "400"; }, 2, 2911,
         "Please enter a number between 0 and 327.67."},
    };
    for (const Case& c : cases) {
        // A separate ui for each case starts with no texts, so the comparison at the end sees this
        // case's message alone.
        ScriptedUi own;
        CEditOptionsSheet sheet;
        FillEditOptions(sheet, doc, host.settings);
        // The sheet must pass as filled, otherwise the failure below could come from a field the
        // case did not touch.
        ASSERT_TRUE(sheet.Validate());
        c.set(sheet);
        // Both start at values no case expects, so a Validate that fails without reporting the
        // page and control is noticed.
        int page = -1, control = 0;
        EXPECT_FALSE(sheet.Validate(&page, &control)) << c.message;
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(control, c.control);
        // Comparing with a list of one also proves that a single message is shown for a bad field.
        EXPECT_EQ(own.Texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(EditOptionsTest, InitialPlotColorsStayOnThePageUntilOk) {
    ScopedDialogHandler<CPlotColorsDlg> colors([](CPlotColorsDlg& d) {
        d.m_colors[0] = 0x445566;
        return DialogResult::Ok;
    });
    const COLORREF before = host.settings.m_plotColors[0];
    RunOptions(
        [&](CEditOptionsSheet& s) {
            s.general.OnSetInitialPlotColors();
            EXPECT_EQ(s.general.plotColors[0], 0x445566u);
            // The colour dialog's OK reaches only the sheet's copy. The settings must still hold
            // the old colour while the sheet is open, and after its Cancel as well.
            EXPECT_EQ(host.settings.m_plotColors[0], before);
        },
        DialogResult::Cancel);
    EXPECT_EQ(host.settings.m_plotColors[0], before);
}

TEST_F(EditOptionsTest, DefaultCircuitFontsChangeTheFourFontsAndMarkTheCircuit) {
    FontChoice chosen{PointLogFont(140, "Times"), 0x0000AA};
    // Cancel has to come first: both rounds use the same circuit, and after an OK it would already
    // hold the chosen font and be marked as modified.
    for (const DialogResult result : {DialogResult::Cancel, DialogResult::Ok}) {
        // Queued anew in each round, because each run of the form presses the font button once and
        // uses up an answer.
        ui.AnswerFont(chosen);
        ScopedDialogHandler<CDefaultFontsDlg> form([&](CDefaultFontsDlg& d) {
            EXPECT_EQ(d.fonts[CDefaultFontsDlg::kValue].font, doc.m_valueFont);
            d.OnFontButton(CDefaultFontsDlg::kValue);
            return result;
        });
        OnDefaultCircuitFonts(doc);
        // Comparing two truth values covers both rounds in one line: the font must match after OK
        // and must not match after Cancel.
        EXPECT_EQ(doc.m_valueFont == chosen.font, result == DialogResult::Ok);
        EXPECT_EQ(doc.IsModified(), result == DialogResult::Ok);
    }
    EXPECT_EQ(doc.m_valueColor, 0x0000AAu);
    EXPECT_EQ(Reloaded().fonts[kValueFont].face, "Times");
}

}  // namespace
