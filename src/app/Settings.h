#pragma once
// The user settings of the application, one member per profile key, read
// once at start-up and written back at shut-down and by the commands that
// change them. The profile keeps them in the sections "Z9Irure4" (most),
// "BENCHTOP" (fonts, graph and table options, engine flags) and
// "Datasource DAO 2001" (the parts database); "SimData" lives in the
// program's INI file. Colours are stored as three integers (key + "_R",
// "_G", "_B"); point sizes are in tenths of a point.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/CircuitDefaults.h"
#include "platform/Geometry.h"
#include "platform/Printers.h"

class Profile;

inline constexpr const char* kSettingsSection = "Z9Irure4";
inline constexpr const char* kBenchtopSection = "BENCHTOP";
inline constexpr const char* kDatabaseSection = "Datasource DAO 2001";
inline constexpr const char* kAutosaveSection = "Autosave";

// The defaults of "RezerPath" and "fileName": the engine program and the
// parts database beside the workbench.
std::string DefaultEnginePath();
std::string DefaultDatabasePath();
// The folder for temporary files, without a trailing slash.
std::string TempFolder();

// One font group: its face and size keys, its colour key when it has one,
// and the logical font made from them.
struct FontSetting {
    const char* faceKey;
    const char* sizeKey;
    const char* colorKey;  // null: no colour
    bool shortSize;        // stored as 16 bits
    std::string face;
    int32_t pointSize;
    COLORREF color;
    LogFont logFont;
    // The style chosen in a font dialog, kept beside the face and size
    // under the face key followed by " WEIGHT" and " ITALIC".
    int32_t weight = 400;
    bool italic = false;
};

// The groups in the order the display fonts are made.
enum FontGroup {
    kMainFont,
    kNodeNameFont,
    kNodeVoltageFont,
    kPowerFont,
    kBranchCurrentFont,
    kFreeTextFont,
    kTitleBoxFont,
    kRefNameFont,
    kDevTitleFont,
    kValueFont,
    kPartStaticFont,
    kGraphFont,
    kGraphLegendFont,
    kGraphTitleFont,
    kGraphAxisFont,
    kGraphAxisTitleFont,
    kDigitalValueFont,
    kDigitalSignalFont,
    kDigitalTitleFont,
    kTableFont,
    kFontGroupCount
};

// A logical font of that size (tenths of a point) and face on a 96
// dots-per-inch screen.
LogFont PointLogFont(int32_t tenthsOfPoint, const std::string& face);

// One plain key of the tables: where it is stored and the member it fills.
struct SettingKey {
    enum class Type { Int, Short, Flag, Text, Color };
    const char* section;
    const char* key;
    Type type;
    void* member;
    int defaultInt;
    const char* defaultText;
};

struct AppSettings {
    AppSettings();

    // Reads every key (missing keys give their defaults) and fills the
    // circuit defaults new circuits copy.
    void LoadSettings();
    // Writes every key back in one write per file; false when a file could
    // not be written.
    bool SaveSettings() const;
    // Plot colours equal to the background take the built-in colour of
    // their slot.
    void EnsurePlotColorsVisible();
    bool IsXRezerEngine() const;
    // Builds the logical font of each group; `create` says whether a font
    // of that size and face can be made (the fallback is then made without
    // a face). Without a creator every font can be made.
    using FontCreator = bool (*)(const std::string& face, int32_t tenthsOfPoint);
    void CreateDisplayFonts(FontCreator create = nullptr);
    // A font a window chose becomes its group's default: the logical font
    // new windows take, and the face, size, style and colour the profile
    // keeps for the next start.
    void KeepFontAsDefault(FontGroup group, const LogFont& font, COLORREF color);
    // The plain keys, with pointers into this object.
    std::vector<SettingKey> Keys();
    std::vector<SettingKey> Keys() const { return const_cast<AppSettings*>(this)->Keys(); }

    // ---- engine and simulation ----
    std::string RezerPath;
    std::string SimData;
    bool m_bBatchMode = false;  // "UseOLE" 0 / "RUN_BATCH"
    bool m_bOpenIPCSrv = true;  // "OPEN_IPCSRV"
    bool UniqueModels = false;
    bool ReplaceResults = true;
    std::string UpdatePeriod = "500";
    int16_t SimSpeed = 2;
    int32_t ShowRezer = 0;
    int32_t m_bZeroPowerMidpoint = 1;
    int32_t m_bZeroVoltageMidpoint = 1;
    int32_t m_bZeroCurrentMinimum = 1;
    int32_t m_bZeroPowerMinimum = 0;
    int32_t m_bZeroVoltageMinimum = 0;
    std::string CurrentStandard = "Conventional";

    // ---- paths and parts database ----
    std::string m_strDatabasePath;  // "fileName"
    std::string DefaultDirectory;
    std::string DataPath;
    std::string ManFile = "rezerDat.dat";
    std::string ProcessPath = "processes";
    std::string PartsPath = "parts";
    std::string SymbolPath = "symbols";
    std::string ModelPath = "models";
    std::string DefaultPCB = "Default";
    std::string FILTER_TITLE, FILTER_CAT, FILTER_MFR, FILTER_KEYWORD;
    int32_t USE_CACHE = 0;
    bool UseFamilyNames = true;
    int16_t MRUListSize = 10;

    // ---- schematic display and editing not kept per circuit ----
    // The rest of the schematic keys live in `circuit`.
    CircuitDefaults circuit;
    int32_t ShowNodeVoltages = 0;
    int32_t ShowNodeVoltageText = 0;
    int32_t ShowBranchCurrents = 0;
    int32_t ShowBranchCurrentText = 0;
    int32_t ShowPower = 0;
    int32_t ShowPowerText = 0;
    int32_t KeepVerticesWithPins = 0;
    int32_t DrawEllipsesWhileMoving = 1;
    bool UsePerpLines = true;
    bool ShowActiveProjectOnly = true;

    // ---- printing ----
    double m_printerPageWidthIn = 8.5;
    double m_printerPageHeightIn = 11.0;
    int32_t m_printerPixPerInchX = 600;
    int32_t m_printerPixPerInchY = 600;
    int16_t PrintablePageWidth = 4600;
    int16_t PrintablePageHeight = 6100;
    int32_t m_noPrintRectInchLeft = 250;
    int32_t m_noPrintRectInchTop = 250;
    int32_t m_noPrintRectInchBottom = 250;
    int32_t m_noPrintRectInchRight = 250;
    int16_t m_bPrinterDetection = 1;
    // The printer in use and what is known of it; not kept in the profile.
    int32_t m_printerPageWidthPx = 4800;
    int32_t m_printerPageHeightPx = 6300;
    bool m_bPrinterSpecsStale = true;
    int32_t m_nPrinterOrientation = 1;
    std::string m_strPrinterName;
    std::string m_strPrinterDriver;
    bool m_bPrinterWarned = false;
    int16_t m_bPrinterQuirk = 0;
    // The application's print set-up; none until Print Setup chose one.
    std::optional<DeviceNames> m_printerNames;
    std::optional<DeviceMode> m_printerMode;

    // ---- graphs, tables and timing diagrams ----
    int32_t GraphTop = 0, GraphLeft = 0, GraphBottom = 0, GraphRight = 0;
    int32_t TableTop = 0, TableLeft = 0, TableBottom = 0, TableRight = 0;
    int32_t TableTab = 1440;
    int32_t TablePageWidth = 10080;
    int32_t TableNumDigits = 3;
    int32_t GraphSelThickness = 3;
    int32_t GraphShowMarks = 1;
    int32_t GraphShowBorder = 1;
    COLORREF GRAPH_BACK = 0x000000;
    COLORREF GRAPH_AXIS = 0x808080;
    COLORREF GRAPH_BORDER = 0x000000;
    std::array<COLORREF, 16> m_plotColors{};
    COLORREF DEFAULT_TRACE_COLOR = 0x00FF00;
    std::string TraceInterval = "20n";
    int32_t PixelsPerTraceInterval = 50;
    int32_t UseHexadecimal = 1;
    int32_t UseHL = 1;

    // ---- fonts ----
    std::array<FontSetting, kFontGroupCount> fonts;
    // Whether the main font could be made; "FONT" is written only then.
    bool m_bHaveMainFont = true;

    // ---- autosave ----
    int32_t AutosavePeriod = 600000;
    int32_t UseAutosave = 1;

private:
    // The default of "Data Path".
    std::string m_tempFolder;
};

// The built-in colours that stand in for plot colours lost in the
// background.
inline constexpr std::array<COLORREF, 16> kBuiltInPlotColors = {
    0xFFFFFF, 0x00C0FF, 0xFF00FF, 0xFFFF00, 0x0080FF, 0x8000FF, 0x00FF80, 0xFF0080,
    0x80FF00, 0xFF8000, 0x80FFFF, 0xFF80FF, 0xFFFF80, 0x808080, 0xC08040, 0x4080C0};
