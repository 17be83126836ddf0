/*
 * Moves the program's preferences between members and the stored profile, and turns the font
 * settings into fonts ready for use. One table of keys drives both loading and saving of the plain
 * values; fonts, plot colors, page size, zoom, batch mode and the engine's data folder are handled
 * by hand in both, so a change on one side needs its match on the other. The constructor supplies
 * defaults without reading the profile. Loading runs in a fixed order: the table first, then the
 * plot colors that depend on the background color, then the fonts, and last the copies that the
 * circuit defaults take from them.
 */
#include "app/Settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "editor/SchematicSettings.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Profile.h"
#include "platform/ProgramFiles.h"
#include "platform/Ui.h"

namespace {

using Type = SettingKey::Type;

// A key belongs to its section. Moved from one of these to the other, it would no longer find the
// value users have stored and would read as its default.
constexpr const char* S = kSettingsSection;
constexpr const char* B = kBenchtopSection;

// The profile keeps texts of any length, but the platform's readers took at
// most this many characters of these values.
constexpr size_t kMaxPathText = 255;

// Cuts blanks, tabs and line ends from both ends; blanks inside stay. A text of nothing but blanks
// becomes empty, which lets callers treat it like a missing value.
std::string TrimBlanks(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

// One trailing separator goes, unless it is the whole text.
std::string WithoutTrailingSlash(std::string text) {
    // The size test keeps "/" as the root folder. Only one separator is cut, so "/tmp//" becomes
    // "/tmp/".
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

// A color is stored as three decimal numbers under key_R, key_G and key_B. Each part has its own
// default, so a color stored only in part is filled up from defaultColor. The casts keep the low 8
// bits: a stored 300 reads as 44.
COLORREF ReadColor(const Profile& p, const char* section, const std::string& key,
                   COLORREF defaultColor) {
    const int r = p.GetProfileInt(section, key + "_R", GetRValue(defaultColor));
    const int g = p.GetProfileInt(section, key + "_G", GetGValue(defaultColor));
    const int b = p.GetProfileInt(section, key + "_B", GetBValue(defaultColor));
    return RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// The counterpart of ReadColor: the suffixes and the decimal form have to stay the same in both,
// or saved colors would read as defaults.
void PushColor(std::vector<Profile::Value>& out, const char* section, const std::string& key,
               COLORREF color) {
    out.push_back({section, key + "_R", std::to_string(GetRValue(color))});
    out.push_back({section, key + "_G", std::to_string(GetGValue(color))});
    out.push_back({section, key + "_B", std::to_string(GetBValue(color))});
}

// Made for this user alone when missing: the engine's files there are the
// user's circuit. A folder that cannot be made is reported by whatever
// uses it.
void MakePrivateFolder(const std::string& folder) {
    std::error_code ec;
    // A folder that is already there keeps its permissions; they are set only on one made here.
    if (std::filesystem::exists(folder, ec)) return;
    std::filesystem::create_directories(folder, ec);
    // Success is judged by the error code and by looking at the folder, not by the returned bool,
    // which only tells whether something new was created.
    if (!ec && std::filesystem::is_directory(folder, ec))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
}

// The leading number of the text, 0 when there is none.
double LeadingReal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Writes the zoom in the form LeadingReal reads back, for example 0.125 as "0.12500000". A
// positive value under half of the last decimal place is written as zero, which LoadSettings then
// replaces by the default zoom.
std::string FormatFixed8(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8f", value);
    return buffer;
}

constexpr const char* kCreateFontFailed =
    "Create Font failed (tried Arial).  Choose a Font by selecting Choose Font from the Edit menu";

// Appended to a group's face key, so "NODE NAME FONT" also gives "NODE NAME FONT WEIGHT" and "NODE
// NAME FONT ITALIC". Renaming a face key therefore loses three stored values.
constexpr const char* kWeightSuffix = " WEIGHT";
constexpr const char* kItalicSuffix = " ITALIC";

// A range test, so the graph groups have to stay next to each other in the enum, with kGraphFont
// first and kGraphAxisTitleFont last.
bool IsGraphFont(int group) { return group >= kGraphFont && group <= kGraphAxisTitleFont; }

}  // namespace

std::string DefaultEnginePath() { return ProgramFolder() + "/xrezer"; }

std::string DefaultDatabasePath() { return PartsDatabase::DefaultDatabasePath(); }

std::string TempFolder() {
    std::string folder;
    // An empty TMPDIR counts as unset. The error code overload below does not throw when the
    // system's folder is missing; "/tmp" then takes its place.
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        folder = tmp;
    } else {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec).string();
        if (ec || folder.empty()) folder = "/tmp";
    }
    // The order matters: cutting to the length limit first can leave a blank or a separator at the
    // new end, which the two steps around it then remove.
    return WithoutTrailingSlash(TrimBlanks(folder.substr(0, kMaxPathText)));
}

// The division is in whole numbers and drops the fraction: 90 tenths give 90 * 96 / 720 = 12 and a
// height of -12, while 100 tenths give 13.33 and a height of -13. KeepFontAsDefault does the
// reverse and depends on this rounding.
LogFont PointLogFont(int32_t tenthsOfPoint, const std::string& face) {
    LogFont lf;
    // Tenths of a point at 96 pixels per inch (720 tenths to the inch),
    // negative for a character height.
    lf.height = -std::abs(tenthsOfPoint * 96 / 720);
    // At most one character less than the array holds is copied, and copy adds no terminator. The
    // zero that ends the name has to be in lf from its construction.
    face.copy(lf.faceName, sizeof lf.faceName - 1);
    return lf;
}

// The rows are reached by FontGroup value, so their order has to follow that enum. Sizes are
// tenths of a point, so 100 means 10 points; colors have red in the lowest byte, so 0x0000FF is
// pure red. The main font has no color key and thus stores no color. The flag before the face name
// marks groups whose stored size is narrowed to 16 bits on loading.
AppSettings::AppSettings()
    : fonts{{
          {"FONT", "POINT SIZE", nullptr, false, "Arial", 100, 0, {}},
          {"NODE NAME FONT",
           "NODE NAME POINT SIZE",
           "NODE NAME COLOR",
           false,
           "Arial",
           90,
           0x0000FF,
           {}},
          {"NODE VOLTAGE FONT",
           "NODE VOLTAGE POINT SIZE",
           "NODE VOLTAGE COLOR",
           false,
           "Arial",
           90,
           0x40FF40,
           {}},
          {"POWER FONT", "POWER POINT SIZE", "POWER COLOR", false, "Arial", 100, 0x808080, {}},
          {"BRANCH CURRENT FONT",
           "BRANCH CURRENT POINT SIZE",
           "BRANCH CURRENT COLOR",
           false,
           "Arial",
           90,
           0xFF0000,
           {}},
          {"FREETEXT FONT", "FREETEXT POINT SIZE", "FREETEXT COLOR", true, "Arial", 120, 0, {}},
          {"TITLE BOX FONT", "TITLE BOX POINT SIZE", "TITLE BOX COLOR", true, "Arial", 120, 0, {}},
          {"REFNAME FONT", "REFNAME POINT SIZE", "REFNAME COLOR", true, "Arial", 100, 0x000080, {}},
          {"DEVTITLE FONT",
           "DEVTITLE POINT SIZE",
           "DEVTITLE COLOR",
           true,
           "Arial",
           100,
           0x800000,
           {}},
          {"VALUE FONT", "VALUE POINT SIZE", "VALUE COLOR", true, "Arial", 90, 0x008000, {}},
          {"PART STATIC FONT",
           "PART STATIC POINT SIZE",
           "PART STATIC COLOR",
           true,
           "Arial",
           80,
           0,
           {}},
          {"GRAPH FONT", "GRAPH POINT SIZE", "GRAPH FREE FONT COLOR", false, "Arial", 90, 0, {}},
          {"GRAPH LEGEND FONT",
           "GRAPH LEGEND POINT SIZE",
           "GRAPH LEGEND FONT COLOR",
           false,
           "Arial",
           90,
           0xFF0000,
           {}},
          {"GRAPH TITLE FONT",
           "GRAPH TITLE POINT SIZE",
           "GRAPH TITLE FONT COLOR",
           false,
           "Arial",
           140,
           0x00FF00,
           {}},
          {"GRAPH AXIS FONT",
           "GRAPH AXIS POINT SIZE",
           "GRAPH AXIS FONT COLOR",
           false,
           "Arial",
           100,
           0x0000FF,
           {}},
          {"GRAPH AXIS TITLE FONT",
           "GRAPH AXIS TITLE POINT SIZE",
           "GRAPH AXIS TITLE FONT COLOR",
           false,
           "Arial",
           100,
           0x0000FF,
           {}},
          {"DIGITAL VALUE FONT",
           "DIGITAL VALUE POINT SIZE",
           "DIGITAL VALUE COLOR",
           true,
           "Arial",
           80,
           0xFF0000,
           {}},
          {"DIGITAL SIGNAL FONT",
           "DIGITAL SIGNAL POINT SIZE",
           "DIGITAL SIGNAL COLOR",
           true,
           "Arial",
           90,
           0xFF0000,
           {}},
          {"DIGITAL TITLE FONT",
           "DIGITAL TITLE POINT SIZE",
           "DIGITAL TITLE COLOR",
           true,
           "Arial",
           120,
           0x00FF00,
           {}},
          {"TABLE FONT", "TABLE POINT SIZE", "TABLE COLOR", true, "Courier New", 100, 0, {}},
      }} {
    RezerPath = DefaultEnginePath();
    m_strDatabasePath = DefaultDatabasePath();
    // Has to be set before Keys is called, since the table hands out this string's characters as
    // the default of "Data Path".
    m_tempFolder = TempFolder();
    DataPath = m_tempFolder;
    // Filling with the background color marks the entries as unset: EnsurePlotColorsVisible
    // replaces whatever equals the background, so all of them become the built-in colors.
    m_plotColors.fill(GRAPH_BACK);
    EnsurePlotColorsVisible();
    CreateDisplayFonts();
}

// One row per plain setting: section, key, type, member, numeric default and text default. The
// member is reached through an untyped pointer, so the type has to match its declaration exactly:
// Int is int32_t, Short int16_t, Flag bool, Text std::string and Color COLORREF. A mismatch
// compiles but reads or writes the wrong bytes. The rows point into this object and are good only
// while it lives and stays in place. A null text default on a Text row means that LoadSettings
// supplies one.
std::vector<SettingKey> AppSettings::Keys() {
    CircuitDefaults& c = circuit;
    return {
        // Engine and simulation.
        {S, "RezerPath", Type::Text, &RezerPath, 0, nullptr},
        {B, "SimulationMode", Type::Int, &c.SimulationMode, 1, nullptr},
        {B, "UniqueModels", Type::Flag, &UniqueModels, 0, nullptr},
        {S, "ReplaceResults", Type::Flag, &ReplaceResults, 1, nullptr},
        {S, "UpdatePeriod", Type::Text, &UpdatePeriod, 0, "500"},
        {S, "SimSpeed", Type::Short, &SimSpeed, 2, nullptr},
        {B, "ShowRezer", Type::Int, &ShowRezer, 0, nullptr},
        {B, "Probe Deep", Type::Flag, &c.ProbeDeep, 0, nullptr},
        {B, "Probe Wide", Type::Flag, &c.ProbeWide, 0, nullptr},
        {B, "Generate Currents", Type::Flag, &c.GenerateCurrents, 0, nullptr},
        {S, "m_bZeroPowerMidpoint", Type::Int, &m_bZeroPowerMidpoint, 1, nullptr},
        {S, "m_bZeroVoltageMidpoint", Type::Int, &m_bZeroVoltageMidpoint, 1, nullptr},
        {S, "m_bZeroCurrentMinimum", Type::Int, &m_bZeroCurrentMinimum, 1, nullptr},
        {S, "m_bZeroPowerMinimum", Type::Int, &m_bZeroPowerMinimum, 0, nullptr},
        {S, "m_bZeroVoltageMinimum", Type::Int, &m_bZeroVoltageMinimum, 0, nullptr},
        {S, "Current Standard", Type::Text, &CurrentStandard, 0, "Conventional"},
        // Paths and parts database.
        {kDatabaseSection, "fileName", Type::Text, &m_strDatabasePath, 0, nullptr},
        {S, "Default Directory", Type::Text, &DefaultDirectory, 0, ""},
        {S, "Data Path", Type::Text, &DataPath, 0, m_tempFolder.c_str()},
        {S, "Man_File", Type::Text, &ManFile, 0, "rezerDat.dat"},
        {S, "Process Path", Type::Text, &ProcessPath, 0, "processes"},
        {S, "Parts Path", Type::Text, &PartsPath, 0, "parts"},
        {S, "Symbol Path", Type::Text, &SymbolPath, 0, "symbols"},
        {S, "Model Path", Type::Text, &ModelPath, 0, "models"},
        {S, "Default PCB", Type::Text, &DefaultPCB, 0, "Default"},
        {S, "FILTER_TITLE", Type::Text, &FILTER_TITLE, 0, ""},
        {S, "FILTER_CAT", Type::Text, &FILTER_CAT, 0, ""},
        {S, "FILTER_MFR", Type::Text, &FILTER_MFR, 0, ""},
        {S, "FILTER_KEYWORD", Type::Text, &FILTER_KEYWORD, 0, ""},
        {S, "USE_CACHE", Type::Int, &USE_CACHE, 0, nullptr},
        {S, "UseFamilyNames", Type::Flag, &UseFamilyNames, 1, nullptr},
        {S, "MRU list size", Type::Short, &MRUListSize, 10, nullptr},
        // Schematic display and editing.
        {S, "Show Grid", Type::Int, &c.ShowGrid, 1, nullptr},
        {S, "Show Border", Type::Int, &c.ShowBorder, 1, nullptr},
        {S, "Show Title Box", Type::Int, &c.ShowTitleBox, 1, nullptr},
        {S, "Show Page Boundaries", Type::Int, &c.ShowPageBoundaries, 1, nullptr},
        {S, "Position of Title Box", Type::Int, &c.PositionOfTitleBox, 0, nullptr},
        {S, "Show Node Numbers", Type::Int, &c.ShowNodeNumbers, 0, nullptr},
        {S, "Show Node Voltages", Type::Int, &ShowNodeVoltages, 0, nullptr},
        {S, "Show Node Voltage Text", Type::Int, &ShowNodeVoltageText, 0, nullptr},
        {S, "ShowBranchCurrents", Type::Int, &ShowBranchCurrents, 0, nullptr},
        {S, "ShowBranchCurrentText", Type::Int, &ShowBranchCurrentText, 0, nullptr},
        {S, "Show Power", Type::Int, &ShowPower, 0, nullptr},
        {S, "Show Power Text", Type::Int, &ShowPowerText, 0, nullptr},
        {S, "m_useLogForVoltageNodeSize", Type::Int, &c.m_useLogForVoltageNodeSize, 0, nullptr},
        {S, "m_useLogForVoltageNodeColor", Type::Int, &c.m_useLogForVoltageNodeColor, 0, nullptr},
        {S, "m_useLogForBranchCurrentSize", Type::Int, &c.m_useLogForBranchCurrentSize, 0, nullptr},
        {S, "m_useLogForBranchCurrentColor", Type::Int, &c.m_useLogForBranchCurrentColor, 0,
         nullptr},
        {S, "Show Device Names", Type::Int, &c.ShowDeviceNames, 0, nullptr},
        {S, "Show Pin Names", Type::Int, &c.ShowPinNames, 0, nullptr},
        {S, "Show Pad Names", Type::Int, &c.ShowPadNames, 0, nullptr},
        {S, "Show Titles", Type::Int, &c.ShowTitles, 1, nullptr},
        {S, "Show Part Text", Type::Int, &c.ShowPartText, 1, nullptr},
        {S, "Show Part Values", Type::Int, &c.ShowPartValues, 1, nullptr},
        {S, "Show Pin Vertex", Type::Short, &c.ShowPinVertex, 1, nullptr},
        {S, "Keep Vertices WithPins", Type::Int, &KeepVerticesWithPins, 0, nullptr},
        {S, "Draw Ellipses While Moving", Type::Int, &DrawEllipsesWhileMoving, 1, nullptr},
        {S, "Tie PartNames To Devices", Type::Int, &c.TiePartNamesToDevices, 1, nullptr},
        {S, "Show All Parts In Menu", Type::Int, &c.ShowAllPartsInMenu, 1, nullptr},
        {S, "m_use_x_for_noModelPins", Type::Flag, &c.m_use_x_for_noModelPins, 1, nullptr},
        {S, "Snap to grid", Type::Flag, &c.SnapToGrid, 1, nullptr},
        {S, "Gravity Pixels", Type::Int, &c.GravityPixels, 5, nullptr},
        // Read as "Gridspacing", written as "GridSpacing": one key, since
        // key names ignore case.
        {S, "GridSpacing", Type::Int, &c.Gridspacing, 96, nullptr},
        {S, "Use Perp Lines", Type::Flag, &UsePerpLines, 1, nullptr},
        {S, "Title Box Scale", Type::Int, &c.TitleBoxScale, 100, nullptr},
        {S, "USE_HL", Type::Int, &c.USE_HL, 0, nullptr},
        {S, "SYMBOL_CLASS", Type::Int, &c.SYMBOL_CLASS, 0, nullptr},
        {B, "UseWireColoring", Type::Flag, &c.UseWireColoring, 1, nullptr},
        {S, "VERTEX", Type::Color, &c.VERTEX, 0x00FF00, nullptr},
        {S, "SEGMENT", Type::Color, &c.SEGMENT, 0xFF0000, nullptr},
        {S, "HIGH_LOGIC_WIRE", Type::Color, &c.HIGH_LOGIC_WIRE, 0x0000FF, nullptr},
        {S, "LOW_LOGIC_WIRE", Type::Color, &c.LOW_LOGIC_WIRE, 0xFF0000, nullptr},
        // Printing.
        {S, "printerPixPerInch.x", Type::Int, &m_printerPixPerInchX, 600, nullptr},
        {S, "printerPixPerInch.y", Type::Int, &m_printerPixPerInchY, 600, nullptr},
        {S, "Printable Page Width", Type::Short, &PrintablePageWidth, 4600, nullptr},
        {S, "Printable Page Height", Type::Short, &PrintablePageHeight, 6100, nullptr},
        {S, "m_noPrintRectInch.left", Type::Int, &m_noPrintRectInchLeft, 250, nullptr},
        {S, "m_noPrintRectInch.top", Type::Int, &m_noPrintRectInchTop, 250, nullptr},
        {S, "m_noPrintRectInch.bottom", Type::Int, &m_noPrintRectInchBottom, 250, nullptr},
        {S, "m_noPrintRectInch.right", Type::Int, &m_noPrintRectInchRight, 250, nullptr},
        {S, "Print Top Margin", Type::Int, &c.PrintTopMargin, 50, nullptr},
        {S, "Print Left Margin", Type::Int, &c.PrintLeftMargin, 50, nullptr},
        {S, "Print Bottom Margin", Type::Int, &c.PrintBottomMargin, 50, nullptr},
        {S, "Print Right Margin", Type::Int, &c.PrintRightMargin, 50, nullptr},
        {S, "Printout Resolution", Type::Int, &c.PrintoutResolution, 100, nullptr},
        // Graphs, tables and timing diagrams.
        {S, "Graph Top", Type::Int, &GraphTop, 0, nullptr},
        {S, "Graph Left", Type::Int, &GraphLeft, 0, nullptr},
        {S, "Graph Bottom", Type::Int, &GraphBottom, 0, nullptr},
        {S, "Graph Right", Type::Int, &GraphRight, 0, nullptr},
        {S, "Table Top", Type::Int, &TableTop, 0, nullptr},
        {S, "Table Left", Type::Int, &TableLeft, 0, nullptr},
        {S, "Table Bottom", Type::Int, &TableBottom, 0, nullptr},
        {S, "Table Right", Type::Int, &TableRight, 0, nullptr},
        {S, "Table Tab", Type::Int, &TableTab, 1440, nullptr},
        {S, "Table Page Width", Type::Int, &TablePageWidth, 10080, nullptr},
        {B, "Table NumDigits", Type::Int, &TableNumDigits, 3, nullptr},
        {B, "Graph Sel Thickness", Type::Int, &GraphSelThickness, 3, nullptr},
        {B, "Graph ShowMarks", Type::Int, &GraphShowMarks, 1, nullptr},
        {B, "Graph ShowBorder", Type::Int, &GraphShowBorder, 1, nullptr},
        {S, "GRAPH_BACK", Type::Color, &GRAPH_BACK, 0x000000, nullptr},
        {S, "GRAPH_AXIS", Type::Color, &GRAPH_AXIS, 0x808080, nullptr},
        {S, "GRAPH_BORDER", Type::Color, &GRAPH_BORDER, 0x000000, nullptr},
        {S, "DEFAULT_TRACE_COLOR", Type::Color, &DEFAULT_TRACE_COLOR, 0x00FF00, nullptr},
        {S, "Trace Interval", Type::Text, &TraceInterval, 0, "20n"},
        {S, "PixelsPerTraceInterval", Type::Int, &PixelsPerTraceInterval, 50, nullptr},
        {S, "Use Hexadecimal", Type::Int, &UseHexadecimal, 1, nullptr},
        {S, "Use HL", Type::Int, &UseHL, 1, nullptr},
        // Autosave.
        {S, "Autosave Period", Type::Int, &AutosavePeriod, 600000, nullptr},
        {S, "Use Autosave", Type::Int, &UseAutosave, 1, nullptr},
    };
}

// Can be called again on an object in use: the table's members, the plot colors and the fonts are
// read afresh, with defaults that do not come from their former values.
void AppSettings::LoadSettings() {
    const Profile p = Profile::Application();
    // The two default paths are worked out at run time and kept in named strings, because the loop
    // below holds only pointers to their characters.
    const std::string engineDefault = DefaultEnginePath();
    const std::string databaseDefault = DefaultDatabasePath();
    for (const SettingKey& k : Keys()) {
        switch (k.type) {
            case Type::Int:
                *static_cast<int32_t*>(k.member) = p.GetProfileInt(k.section, k.key, k.defaultInt);
                break;
            // The profile gives a full int and the cast keeps its low 16 bits, so a stored 70000
            // arrives as 4464.
            case Type::Short:
                *static_cast<int16_t*>(k.member) =
                    static_cast<int16_t>(p.GetProfileInt(k.section, k.key, k.defaultInt));
                break;
            // Any number other than 0 counts as set; saving brings it back to "1".
            case Type::Flag:
                *static_cast<bool*>(k.member) =
                    p.GetProfileInt(k.section, k.key, k.defaultInt) != 0;
                break;
            case Type::Text: {
                const char* fallback = k.defaultText;
                // These two rows carry no text default in the table and are recognized by the
                // address of their member. A further row with a computed default needs a line here
                // as well.
                if (k.member == &RezerPath) fallback = engineDefault.c_str();
                if (k.member == &m_strDatabasePath) fallback = databaseDefault.c_str();
                *static_cast<std::string*>(k.member) =
                    p.GetProfileString(k.section, k.key, fallback);
                break;
            }
            case Type::Color:
                *static_cast<COLORREF*>(k.member) =
                    ReadColor(p, k.section, k.key, static_cast<COLORREF>(k.defaultInt));
                break;
        }
    }

    // Batch mode follows "UseOLE"; "RUN_BATCH" is read and superseded.
    m_bBatchMode = p.GetProfileInt(B, "RUN_BATCH", 0) != 0;
    // The sense is reversed: "UseOLE" 0 means batch mode. A missing key reads as 1 and leaves
    // batch mode off.
    m_bBatchMode = p.GetProfileInt(S, "UseOLE", 1) == 0;
    static_cast<void>(p.GetProfileInt(B, "OPEN_IPCSRV", 1));
    m_bOpenIPCSrv = true;

    // Stored in hundredths of an inch: 850 becomes 8.5. With neither key stored the page is 8.5 by
    // 11 inches, and since the width is not the larger, the orientation below is 1. A square page
    // also gives 1.
    m_printerPageWidthIn = p.GetProfileInt(S, "PrinterPageWidth in Inches/100", 850) / 100.0;
    m_printerPageHeightIn = p.GetProfileInt(S, "PrinterPageHeight in Inches/100", 1100) / 100.0;
    // The page size is kept as the page lies, so it carries the orientation
    // Print Setup chose across a restart.
    m_nPrinterOrientation = m_printerPageWidthIn > m_printerPageHeightIn ? 2 : 1;
    // Every view divides by the zoom: a text without a usable number reads
    // as the default rather than 0.
    const double zoom = LeadingReal(p.GetProfileString(S, "Zoom Factor", "0.12500"));
    // The parser accepts "inf" and "nan" as numbers, hence the finite test beside the one for a
    // positive value. A text such as "abc" gives 0 and falls back to the default zoom.
    circuit.ZoomFactor = std::isfinite(zoom) && zoom > 0 ? zoom : CircuitDefaults{}.ZoomFactor;

    // GRAPH_BACK was read by the table loop above and serves as default here. A plot color with no
    // stored parts thus comes out equal to the background, and EnsurePlotColorsVisible below
    // exchanges it for the built-in one.
    for (int n = 0; n < 16; ++n) {
        const std::string i = std::to_string(n);
        m_plotColors[n] =
            RGB(static_cast<uint8_t>(p.GetProfileInt(S, "PLOT_R_" + i, GetRValue(GRAPH_BACK))),
                static_cast<uint8_t>(p.GetProfileInt(S, "PLOT_G_" + i, GetGValue(GRAPH_BACK))),
                static_cast<uint8_t>(p.GetProfileInt(S, "PLOT_B_" + i, GetBValue(GRAPH_BACK))));
    }
    EnsurePlotColorsVisible();

    // A freshly constructed object supplies the font defaults, because the fonts of this one may
    // already have been changed by the user or an earlier load. This does not recurse, since the
    // constructor never loads.
    const AppSettings defaults_;
    for (int g = 0; g < kFontGroupCount; ++g) {
        FontSetting& f = fonts[g];
        const FontSetting& d = defaults_.fonts[g];
        f.face = p.GetProfileString(B, f.faceKey, d.face);
        f.pointSize = p.GetProfileInt(B, f.sizeKey, d.pointSize);
        if (f.shortSize) f.pointSize = static_cast<int16_t>(f.pointSize);
        // Graph fonts alone are held to a range: sizes from 2 to 1000 tenths of a point pass, and
        // anything else becomes 100, that is 10 points. A stored 0 would otherwise make a font of
        // height 0.
        if (IsGraphFont(g) && (f.pointSize <= 1 || f.pointSize > 1000)) f.pointSize = 100;
        if (f.colorKey != nullptr) f.color = ReadColor(p, B, f.colorKey, d.color);
        f.weight = p.GetProfileInt(B, std::string(f.faceKey) + kWeightSuffix, d.weight);
        f.italic = p.GetProfileInt(B, std::string(f.faceKey) + kItalicSuffix, 0) != 0;
    }
    // Has to follow the loop, which fills face, size, weight and italic, and come before the
    // circuit defaults below, which copy the finished logFont values.
    CreateDisplayFonts();

    const Profile ini = Profile::ProgramIni();
    // Trimming comes after the cut, so a value of blanks alone ends up empty and is replaced by
    // the user's own folder below.
    SimData =
        TrimBlanks(ini.GetProfileString(kSettingsSection, "SimData", "").substr(0, kMaxPathText));
    // The engine's files hold the user's circuit: a folder of the user's
    // own, not the shared temporary one.
    const std::string ownSimData = (Profile::ConfigDir() / "SimData").string() + "/";
    if (SimData.empty()) {
        SimData = ownSimData;
        // Stored at once, so that later readers of the INI file find the folder even if the
        // settings are never saved.
        WritePrivateProfileString(kSettingsSection, "SimData", SimData);
    }
    // The program's own folder is there from the start, so that every
    // dialog that checks the folder finds it; one the user named is left
    // for the user to make.
    if (WithoutTrailingSlash(SimData) == WithoutTrailingSlash(ownSimData))
        MakePrivateFolder(SimData);
    // Reached when the profile holds an empty path. The engine is then looked for in the current
    // folder, not in the program's folder as DefaultEnginePath does: started in /home/work, the
    // path becomes /home/work/xrezer. It is stored at once, so the next start keeps it whatever
    // its current folder is.
    if (RezerPath.empty()) {
        std::error_code ec;
        RezerPath = WithoutTrailingSlash(std::filesystem::current_path(ec).string()) + "/xrezer";
        Profile::Application().WriteProfileString(S, "RezerPath", RezerPath);
    }

    // From here on, values held by the application are copied into the circuit defaults. An empty
    // name tells that no main font could be made.
    circuit.FONT = m_bHaveMainFont ? fonts[kMainFont].face : std::string();
    circuit.POINT_SIZE = fonts[kMainFont].pointSize;
    circuit.FREETEXT_COLOR = fonts[kFreeTextFont].color;
    circuit.REFNAME_COLOR = fonts[kRefNameFont].color;
    circuit.VALUE_COLOR = fonts[kValueFont].color;
    circuit.PART_STATIC_COLOR = fonts[kPartStaticFont].color;
    circuit.DEVTITLE_COLOR = fonts[kDevTitleFont].color;
    // The table loads these two into the application's members, not into the circuit defaults, so
    // they need copying by hand.
    circuit.UniqueModels = UniqueModels;
    circuit.ReplaceResults = ReplaceResults;
    circuit.FREETEXT_FONT = fonts[kFreeTextFont].logFont;
    circuit.REFNAME_FONT = fonts[kRefNameFont].logFont;
    circuit.VALUE_FONT = fonts[kValueFont].logFont;
    circuit.PART_STATIC_FONT = fonts[kPartStaticFont].logFont;
    circuit.DEVTITLE_FONT = fonts[kDevTitleFont].logFont;
    circuit.NODE_NAME_FONT = fonts[kNodeNameFont].logFont;
    circuit.NODE_NAME_COLOR = fonts[kNodeNameFont].color;
    // A snapshot of the circuit defaults as the profile gave them. It has to come after the last
    // assignment to circuit, or the snapshot would lack that value.
    ProfileCircuitDefaults = circuit;
    SchematicSettings::Get().usePerpLines = UsePerpLines;
}

// Gathers every value first and hands them to the profile in one call. The result is true only if
// each write that was needed succeeded.
bool AppSettings::SaveSettings() const {
    std::vector<Profile::Value> out;
    // Only a starting capacity that spares reallocations; the list may grow past it.
    out.reserve(400);
    for (const SettingKey& k : Keys()) {
        switch (k.type) {
            case Type::Int:
                out.push_back({k.section, k.key, std::to_string(*static_cast<int32_t*>(k.member))});
                break;
            case Type::Short:
                out.push_back({k.section, k.key, std::to_string(*static_cast<int16_t*>(k.member))});
                break;
            case Type::Flag:
                out.push_back({k.section, k.key, *static_cast<bool*>(k.member) ? "1" : "0"});
                break;
            case Type::Text:
                out.push_back({k.section, k.key, *static_cast<std::string*>(k.member)});
                break;
            case Type::Color:
                PushColor(out, k.section, k.key, *static_cast<COLORREF*>(k.member));
                break;
        }
    }
    // Both keys are written from the one flag, with opposite sense. LoadSettings decides by
    // "UseOLE", so that is the one that has to be right.
    out.push_back({S, "UseOLE", m_bBatchMode ? "0" : "1"});
    out.push_back({B, "RUN_BATCH", m_bBatchMode ? "1" : "0"});
    out.push_back({B, "OPEN_IPCSRV", m_bOpenIPCSrv ? "1" : "0"});
    out.push_back({S, "PrinterPageWidth in Inches/100",
                   std::to_string(static_cast<int>(m_printerPageWidthIn * 100))});
    out.push_back({S, "PrinterPageHeight in Inches/100",
                   std::to_string(static_cast<int>(m_printerPageHeightIn * 100))});
    out.push_back({S, "Zoom Factor", FormatFixed8(circuit.ZoomFactor)});
    out.push_back({S, "Is Print Active", std::to_string(m_bPrinterDetection)});
    out.push_back({S, "Printer Is Active", std::to_string(m_bPrinterDetection)});
    // The colors in use are stored, including built-in ones that stood in for invisible entries.
    // After a change of background, the next load compares them with the new one again.
    for (int n = 0; n < 16; ++n) {
        const std::string i = std::to_string(n);
        out.push_back({S, "PLOT_R_" + i, std::to_string(GetRValue(m_plotColors[n]))});
        out.push_back({S, "PLOT_G_" + i, std::to_string(GetGValue(m_plotColors[n]))});
        out.push_back({S, "PLOT_B_" + i, std::to_string(GetBValue(m_plotColors[n]))});
    }
    for (int g = 0; g < kFontGroupCount; ++g) {
        const FontSetting& f = fonts[g];
        // When no main font could be made, its logFont holds an empty name, and saving that would
        // put it in place of the user's choice. The size and style are still written, since they
        // come from the setting itself.
        if (g != kMainFont || m_bHaveMainFont) out.push_back({B, f.faceKey, f.logFont.faceName});
        out.push_back({B, f.sizeKey, std::to_string(f.pointSize)});
        if (f.colorKey != nullptr) PushColor(out, B, f.colorKey, f.color);
        out.push_back({B, std::string(f.faceKey) + kWeightSuffix, std::to_string(f.weight)});
        out.push_back({B, std::string(f.faceKey) + kItalicSuffix, f.italic ? "1" : "0"});
    }
    Profile profile = Profile::Application();
    // The result is carried along: the INI write below stands before the && so that it is tried
    // even when this one failed.
    bool ok = profile.WriteProfileValues(out);
    // The INI file is rewritten only when its one value changed.
    if (GetPrivateProfileString(kSettingsSection, "SimData") != SimData)
        ok = WritePrivateProfileString(kSettingsSection, "SimData", SimData) && ok;
    return ok;
}

// Takes a chosen font into the group's setting, ready for use at once. Nothing is stored here; the
// change reaches the profile with the next SaveSettings.
void AppSettings::KeepFontAsDefault(FontGroup group, const LogFont& font, COLORREF color) {
    FontSetting& f = fonts[group];
    f.logFont = font;
    f.face = font.faceName;
    // Tenths of a point at 96 dots per inch, rounded so that the font made
    // from them at the next start has this height again.
    if (font.height != 0)
        f.pointSize = static_cast<int32_t>(std::lround(std::abs(font.height) * 720.0 / 96.0));
    f.weight = font.weight;
    f.italic = font.italic != 0;
    // A group without a color key has no place to store a color, so the one passed in is ignored.
    if (f.colorKey != nullptr) f.color = color;
}

// Only an exact match with the background is replaced; a color that is merely close to it stays.
// The built-in list needs at least as many entries as m_plotColors, since both are read with the
// same index.
void AppSettings::EnsurePlotColorsVisible() {
    for (size_t n = 0; n < m_plotColors.size(); ++n)
        if (m_plotColors[n] == GRAPH_BACK) m_plotColors[n] = kBuiltInPlotColors[n];
}

// Searches the whole path and not just the file name, so a folder called XRezer is enough for a
// match. Only A to Z are lowered, which keeps the answer independent of the locale.
bool AppSettings::IsXRezerEngine() const {
    std::string lower = RezerPath;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower.find("xrezer") != std::string::npos;
}

// Fills logFont for each group from its face, size, weight and italic, so it has to run again
// after any of these change. The optional create tests whether a font can be made; with a null one
// every font counts as available.
void AppSettings::CreateDisplayFonts(FontCreator create) {
    for (int g = 0; g < kFontGroupCount; ++g) {
        FontSetting& f = fonts[g];
        if (create == nullptr || create(f.face, f.pointSize)) {
            f.logFont = PointLogFont(f.pointSize, f.face);
            f.logFont.weight = f.weight;
            f.logFont.italic = f.italic ? 1 : 0;
            // The flag decides whether the circuit defaults get a main font name and whether
            // SaveSettings writes one.
            if (g == kMainFont) m_bHaveMainFont = true;
            continue;
        }
        // Graph fonts fall back without a message; for the other groups the user is told once per
        // font that failed.
        if (!IsGraphFont(g)) ShowMessage(kCreateFontFailed);
        const bool small = g == kNodeVoltageFont || g == kPowerFont || g == kBranchCurrentFont;
        // Tenths of a point again: 80 gives a height of -10 for the small labels on the schematic,
        // 120 gives -16 for the rest.
        const int32_t fallback = small ? 80 : 120;
        // The create pointer cannot be null here, as a null one always takes the branch above.
        // Only logFont changes on this path: face and pointSize keep the user's choice, and weight
        // and italic are not applied to the substitute.
        const bool made = create("", fallback);
        f.logFont = PointLogFont(fallback, "");
        if (g == kMainFont) m_bHaveMainFont = made;
    }
}
