/*
 * Carries the options of one circuit and of the application into a dialog sheet and back.
 * OnEditOptions fills the sheet, runs it and applies it on OK only; OnDefaultCircuitFonts does the
 * same for four circuit fonts. Many values are written twice, to the open circuit and to
 * settings.circuit, which is copied to ProfileCircuitDefaults at the end. Numbers travel as text:
 * the page checks report the first field that does not fit, and the apply step converts without a
 * message of its own. Text sizes and the netlist switch are kept beside the document by
 * TextOptionsOf.
 */
#include "editor/EditOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/Settings.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "editor/CktViewHost.h"
#include "editor/SchematicSettings.h"
#include "graphview/PlotColors.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Profile.h"
#include "platform/Ui.h"

namespace {

// The application's font group of each text kind of the Display page.
constexpr FontGroup kGroupOfKind[CEditOptionsDisplay::kFontCount] = {
    kRefNameFont,  kDevTitleFont,    kValueFont,         kPartStaticFont, kFreeTextFont,
    kNodeNameFont, kNodeVoltageFont, kBranchCurrentFont, kPowerFont};

// Indexed by the kinds of the default fonts dialog. The order must match the table in
// DisplayKindOf, or a font would be stored under another group's default.
constexpr FontGroup kGroupOfDefaultKind[CDefaultFontsDlg::kCount] = {kFreeTextFont, kRefNameFont,
                                                                     kValueFont, kPartStaticFont};

// Rounded up, so that the font made again from the size (which rounds
// down) has the chosen height.
int16_t TenthsOfPoint(const LogFont& font) {
    // Works at 96 pixels and 720 tenths of a point to the inch; the height may be negative, hence
    // abs. Height -13 gives 9360 / 96 = 97.5, raised to 98, and 98 * 96 / 720 comes back as 13,
    // where 97 would give 12.
    return static_cast<int16_t>((std::abs(font.height) * 720 + 95) / 96);
}

std::string FormatFixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Strips spaces and tabs only. Text made of nothing else comes back empty, which the number
// readers refuse.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The framework's reading of an integer field: the whole text one number.
bool ReadLong(const std::string& text, long& value) {
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    // strtol reports overflow through errno alone and does not clear it, so an older error would
    // look like a failure here. For "12x" the end pointer stops at the x and the text is refused,
    // though value already holds 12.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(t.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

// strtol would accept a minus sign, so it is refused beforehand; "-0" is turned down as well,
// while "+5" passes.
bool ReadUnsigned(const std::string& text, long& value) {
    const std::string t = Trimmed(text);
    if (t.empty() || t[0] == '-') return false;
    return ReadLong(t, value);
}

std::string RangeMessage(long low, long high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

// A margin's text in hundredths of an inch: the C library's reading (text
// that is no number gives 0), truncated toward zero.
long MarginHundredths(const std::string& text) {
    // "1.259" gives 125.9 and is kept as 125.
    return static_cast<long>(std::trunc(std::atof(text.c_str()) * 100.0));
}

// Whether a margin fits its 16-bit field; a text that is no number reads
// as 0 and fits.
bool MarginFits(const std::string& text) {
    // The test is made on the truncated number: "400" gives 40000 and is refused, while "-0.005"
    // becomes 0 and passes.
    const long hundredths = MarginHundredths(text);
    return hundredths >= 0 && hundredths <= SHRT_MAX;
}

// One field that was refused, with the control to point at and the text to show. Entries are made
// for failures only, so an empty list means that the page can be accepted.
struct FieldCheck {
    int control;
    bool fits;
    std::string message;
};

// Collects the refused fields of one page in the order they are tested, which decides the one
// reported. The Display page has no typed numbers and gives an empty list. Each range test stands
// behind a successful read, so value is fresh when it is compared.
std::vector<FieldCheck> ChecksOf(const CEditOptionsSheet& sheet, int page) {
    std::vector<FieldCheck> checks;
    long value = 0;
    if (page == CEditOptionsSheet::kGeneral) {
        const CEditOptionsGeneral& g = sheet.general;
        // Read as a signed number, so "-3" gets the message with the range; in the unsigned fields
        // below it gets the one asking for a positive integer.
        if (!ReadLong(g.autosaveMinutes, value)) {
            checks.push_back({2871, false, "Please enter an integer."});
        } else if (value < 1 || value > 30) {
            checks.push_back({2871, false, RangeMessage(1, 30)});
        }
        // Zero is accepted here; only the upper end needs a range test, since ReadUnsigned has
        // refused negative numbers.
        if (!ReadUnsigned(g.mruSize, value)) {
            checks.push_back({2870, false, "Please enter a positive integer."});
        } else if (value > 50) {
            checks.push_back({2870, false, RangeMessage(0, 50)});
        }
        if (!ReadUnsigned(g.gravityPixels, value))
            checks.push_back({2898, false, "Please enter a positive integer."});
    } else if (page == CEditOptionsSheet::kPrint) {
        const CEditOptionsPrint& p = sheet.print;
        if (!ReadUnsigned(p.printScale, value)) {
            checks.push_back({2918, false, "Please enter a positive integer."});
        } else if (value < 1 || value > 1000) {
            checks.push_back({2918, false, RangeMessage(1, 1000)});
        }
        // A margin is kept in a 16-bit field of hundredths: one that would
        // not fit is refused instead of wrapping round.
        const std::pair<int, const std::string*> margins[] = {{2917, &p.topMargin},
                                                              {2913, &p.leftMargin},
                                                              {2915, &p.bottomMargin},
                                                              {2911, &p.rightMargin}};
        for (const auto& [control, text] : margins) {
            if (!MarginFits(*text))
                checks.push_back({control, false, "Please enter a number between 0 and 327.67."});
        }
    }
    return checks;
}

// Face, weight, italic and colour repeat what the description holds and must be set together with
// it. The point size is not touched; ApplyFonts writes it separately.
void SetFontDefault(AppSettings& settings, FontGroup group, const LogFont& font, COLORREF color) {
    FontSetting& setting = settings.fonts[group];
    setting.logFont = font;
    setting.face = font.faceName;
    setting.weight = font.weight;
    setting.italic = font.italic != 0;
    setting.color = color;
}

// The circuit's font and colour of one of its own text kinds (the four
// state-display kinds have none).
LogFont* CircuitFont(CCktDoc& doc, int kind) {
    // The pointer leads into the document itself, so writing through it changes the circuit. Null
    // tells the caller to use the application's font; that holds for node names too.
    switch (kind) {
        case CEditOptionsDisplay::kRefName:
            return &doc.m_refNameFont;
        case CEditOptionsDisplay::kDevTitle:
            return &doc.m_devTitleFont;
        case CEditOptionsDisplay::kValue:
            return &doc.m_valueFont;
        case CEditOptionsDisplay::kPartStatic:
            return &doc.m_partStaticFont;
        case CEditOptionsDisplay::kFreeText:
            return &doc.textFont;
        default:
            return nullptr;
    }
}

COLORREF* CircuitColor(CCktDoc& doc, int kind) {
    switch (kind) {
        case CEditOptionsDisplay::kRefName:
            return &doc.m_refNameColor;
        case CEditOptionsDisplay::kDevTitle:
            return &doc.m_devTitleColor;
        case CEditOptionsDisplay::kValue:
            return &doc.m_valueColor;
        case CEditOptionsDisplay::kPartStatic:
            return &doc.m_partStaticColor;
        case CEditOptionsDisplay::kFreeText:
            return &doc.m_freeTextColor;
        default:
            return nullptr;
    }
}

// Every display kind has a size here, including those without a font in the circuit. The index is
// not checked, so kind must be below kFontCount.
int16_t* CircuitPointSize(CCktDoc& doc, int kind) {
    return &TextOptionsOf(doc).pointSizes[static_cast<size_t>(kind)];
}

// The circuit's colour keys of its own text kinds in the defaults new
// circuits copy.
COLORREF* DefaultCircuitColor(CircuitDefaults& defaults, FontGroup group) {
    // Node names have a key here although CircuitColor has none for them. Groups without a key
    // give null, and WriteFontDefault then updates the application's font setting alone.
    switch (group) {
        case kFreeTextFont:
            return &defaults.FREETEXT_COLOR;
        case kRefNameFont:
            return &defaults.REFNAME_COLOR;
        case kValueFont:
            return &defaults.VALUE_COLOR;
        case kPartStaticFont:
            return &defaults.PART_STATIC_COLOR;
        case kDevTitleFont:
            return &defaults.DEVTITLE_COLOR;
        case kNodeNameFont:
            return &defaults.NODE_NAME_COLOR;
        default:
            return nullptr;
    }
}

std::optional<LogFont>* DefaultCircuitFont(CircuitDefaults& defaults, FontGroup group) {
    switch (group) {
        case kFreeTextFont:
            return &defaults.FREETEXT_FONT;
        case kRefNameFont:
            return &defaults.REFNAME_FONT;
        case kValueFont:
            return &defaults.VALUE_FONT;
        case kPartStaticFont:
            return &defaults.PART_STATIC_FONT;
        case kDevTitleFont:
            return &defaults.DEVTITLE_FONT;
        case kNodeNameFont:
            return &defaults.NODE_NAME_FONT;
        default:
            return nullptr;
    }
}

// A default is kept in two places: the application's font table, and the circuit defaults where
// the group has a key there. Both are written here so that they agree.
void WriteFontDefault(AppSettings& settings, FontGroup group, const LogFont& font, COLORREF color) {
    SetFontDefault(settings, group, font, color);
    if (COLORREF* kept = DefaultCircuitColor(settings.circuit, group)) *kept = color;
    if (std::optional<LogFont>* kept = DefaultCircuitFont(settings.circuit, group)) *kept = font;
}

// The circuit's own font of a kind takes the description and colour; the
// application's default of that kind follows.
void ApplyCircuitFont(CCktDoc& doc, AppSettings& settings, int kind, const OptionFont& entry) {
    // Free text has its colour in two fields of the document, one reached through CircuitColor and
    // textColor; both are set so that they stay equal.
    if (LogFont* font = CircuitFont(doc, kind)) *font = entry.font;
    if (COLORREF* color = CircuitColor(doc, kind)) *color = entry.color;
    if (kind == CEditOptionsDisplay::kFreeText) doc.textColor = entry.color;
    WriteFontDefault(settings, kGroupOfKind[kind], entry.font, entry.color);
}

}  // namespace

namespace {

// The circuit file has no field for the switch: the application keeps the
// user's last choice as the default of every circuit.
constexpr const char* kIncludeNetlistKey = "Include Netlist In Log";

}  // namespace

// Builds a circuit's options on first use from three sources in turn: the saved netlist switch,
// the application's font sizes, and then the heights of the circuit's own fonts, which override
// those sizes. Later calls return the same entry, so changes made through the reference last.
CircuitTextOptions& TextOptionsOf(const CCktDoc& doc) {
    // Kept beside the document; an entry left by a closed circuit is known
    // by the default title, which each new document numbers afresh.
    struct Entry {
        std::string title;
        CircuitTextOptions options;
    };
    // The key is an address, which a new circuit may get again after another has closed; the
    // differing title then rebuilds the entry. A std::map does not move its entries, so references
    // already returned stay valid when more circuits are added.
    static std::map<const CCktDoc*, Entry> entries;
    Entry& entry = entries[&doc];
    if (entry.title != doc.m_defaultTitle) {
        entry.title = doc.m_defaultTitle;
        entry.options = CircuitTextOptions();
        CircuitTextOptions& options = entry.options;
        options.includeNetlistInLog =
            Profile::Application().GetProfileInt(kSettingsSection, kIncludeNetlistKey, 0) != 0 ? 1
                                                                                               : 0;
        // The circuit file keeps no sizes of their own: as a circuit's fonts
        // are made, they start from the application's defaults, which OK in
        // the sheet writes too.
        if (const AppSettings* settings = CktViewHost::Get().Settings()) {
            // Without application settings this step is skipped and the sizes stay as
            // CircuitTextOptions sets them.
            for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind)
                options.pointSizes[static_cast<size_t>(kind)] =
                    static_cast<int16_t>(settings->fonts[kGroupOfKind[kind]].pointSize);
        }
        // The circuit's own fonts come back from its file with their size.
        auto& mutableDoc = const_cast<CCktDoc&>(doc);
        // Must follow the loop above, whose sizes it replaces. Device titles are left at the
        // application's size, and so is a font of height 0, which has no size to convert.
        for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind) {
            if (kind == CEditOptionsDisplay::kDevTitle) continue;
            const LogFont* own = CircuitFont(mutableDoc, kind);
            if (own != nullptr && own->height != 0)
                options.pointSizes[static_cast<size_t>(kind)] = TenthsOfPoint(*own);
        }
    }
    return entry.options;
}

// One colour for the whole program, changed by assigning through the reference as ApplyColors
// does. Its three bytes are equal, so it is a mid grey.
COLORREF& AppUnknownWireColor() {
    static COLORREF color = 0x7D7D7D;
    return color;
}

COLORREF& AppConflictWireColor() {
    static COLORREF color = CCktDoc::kDefaultConflictWireColor;
    return color;
}

// Cancel leaves the entry as it was. On OK the point size stops being -1, and this is how
// ApplyFonts knows that the user chose a font.
bool ChooseOptionFont(OptionFont& entry) {
    const std::optional<FontChoice> chosen = Ui::Get().ChooseFont({entry.font, entry.color});
    if (!chosen) return false;
    entry.font = chosen->font;
    entry.color = chosen->color;
    entry.pointSize = TenthsOfPoint(chosen->font);
    return true;
}

void CEditOptionsDisplay::OnFontButton(int kind) {
    // Changes the sheet's copy only; the circuit gets the font when the sheet is applied.
    if (kind >= 0 && kind < kFontCount) ChooseOptionFont(fonts[static_cast<size_t>(kind)]);
}

void CEditOptionsDisplay::OnColorButton(int kind) {
    if (kind < 0 || kind >= kColorCount) return;
    COLORREF& color = colors[static_cast<size_t>(kind)];
    if (const std::optional<COLORREF> chosen = Ui::Get().ChooseColor(color)) color = *chosen;
}

// The dialog works on a copy of the colours, so Cancel leaves the sheet's own untouched.
void CEditOptionsGeneral::OnSetInitialPlotColors() {
    CPlotColorsDlg dlg;
    dlg.m_colors = plotColors;
    if (RunDialog(dlg) == DialogResult::Ok) plotColors = dlg.m_colors;
}

// Shows one message, for the first refused field, and stores that field's control in badField. On
// success nothing is written there.
bool CEditOptionsSheet::ValidatePage(int page, int* badField) const {
    const std::vector<FieldCheck> checks = ChecksOf(*this, page);
    if (checks.empty()) return true;
    ShowMessage(checks.front().message, MsgButtons::Ok, MsgIcon::Warning);
    if (badField != nullptr) *badField = checks.front().control;
    return false;
}

bool CEditOptionsSheet::Validate(int* badPage, int* badField) const {
    // The first page that fails ends the check, so one OK brings up at most one message.
    for (int page : {kDisplay, kGeneral, kPrint}) {
        if (!ValidatePage(page, badField)) {
            if (badPage != nullptr) *badPage = page;
            return false;
        }
    }
    return true;
}

// ---- filling ---------------------------------------------------------------------------------

void FillEditOptions(CEditOptionsSheet& sheet, const CCktDoc& doc, const AppSettings& settings) {
    // Reads the circuit's own value where it has one and the application's setting otherwise.
    // Nothing is changed here; the const_cast below is needed only because CircuitFont and
    // CircuitColor return writable pointers.
    CEditOptionsDisplay& d = sheet.display;
    d.showTitles = doc.m_showTitles;
    d.showDeviceNames = doc.m_showDeviceNames;
    d.showPartValues = doc.m_showPartValues;
    d.showPartText = doc.m_showPartText;
    d.showPinNames = doc.m_showPinNames;
    d.showPadNames = doc.m_showPadNames;
    d.showPinVertex = doc.m_showPinVertex;
    d.useXForNoModelPins = doc.m_use_x_for_noModelPins;
    d.drawEllipsesWhileMoving = settings.DrawEllipsesWhileMoving;
    d.useWireColoring = doc.colorWiresByValue ? 1 : 0;
    d.showGrid = doc.m_showGrid;
    d.showBorder = doc.m_showBorder;
    d.showTitleBox = doc.m_showTitleBox;
    d.showPageBoundaries = doc.m_showPageBoundaries;
    d.showNodeNames = doc.m_showNodeNames;
    auto& mutableDoc = const_cast<CCktDoc&>(doc);
    for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind) {
        OptionFont& entry = d.fonts[static_cast<size_t>(kind)];
        const FontSetting& setting = settings.fonts[kGroupOfKind[kind]];
        const LogFont* own = CircuitFont(mutableDoc, kind);
        const COLORREF* ownColor = CircuitColor(mutableDoc, kind);
        entry.font = own != nullptr ? *own : setting.logFont;
        entry.color = ownColor != nullptr ? *ownColor : setting.color;
        // -1 marks a font that has not been chosen in this run of the sheet, so that ApplyFonts
        // leaves its stored size alone.
        entry.pointSize = -1;
    }
    // The order must match the colour constants that ApplyColors uses as indexes; here high comes
    // before low.
    d.colors = {doc.m_segmentColor, doc.m_vertexColor,     doc.highWireColor,
                doc.lowWireColor,   doc.undrivenWireColor, doc.conflictWireColor};

    CEditOptionsGeneral& g = sheet.general;
    g.includeNetlistInLog = TextOptionsOf(doc).includeNetlistInLog;
    g.uniqueModels = settings.UniqueModels ? 1 : 0;
    // Any name other than "Electron", in whatever case, shows as choice 0 and is written back as
    // "Conventional" on OK.
    g.currentStandard = EqualsNoCase(settings.CurrentStandard, "Electron") ? 1 : 0;
    g.useAutosave = settings.UseAutosave;
    // Kept in milliseconds and shown in whole minutes: 300000 shows as 5, and 90000 as 1.
    g.autosaveMinutes = std::to_string(settings.AutosavePeriod / 1000 / 60);
    g.mruSize = std::to_string(settings.MRUListSize);
    g.projectWindows = settings.ShowActiveProjectOnly ? 0 : 1;
    g.snapToGrid = doc.m_snapToGrid;
    g.usePerpLines = settings.UsePerpLines ? 1 : 0;
    g.gravityPixels = std::to_string(doc.m_gravityPixels);
    // The spacing is counted in steps of 8 units, and the field shows how many grid steps go into
    // 12 of them: 32 gives 4 and shows "3". A spacing below 8 gives 0 and leaves the field empty,
    // which also avoids dividing by zero.
    const int cells = doc.m_gridSpacing / 8;
    g.gridResolution = cells != 0 ? std::to_string(12 / cells) : std::string();
    g.keepVerticesWithPins = settings.KeepVerticesWithPins;
    g.useHL = doc.useHL;
    g.symbolClass = doc.m_symbolClass;
    g.defaultPcb = settings.DefaultPCB;
    g.plotColors = settings.m_plotColors;

    CEditOptionsPrint& p = sheet.print;
    p.printScale = std::to_string(doc.m_printoutResolution);
    // Margins are kept in hundredths of an inch, so 75 shows as "0.75"; the unprintable borders
    // below are in thousandths.
    p.topMargin = FormatFixed("%.2f", settings.circuit.PrintTopMargin * 0.01);
    p.leftMargin = FormatFixed("%.2f", settings.circuit.PrintLeftMargin * 0.01);
    p.bottomMargin = FormatFixed("%.2f", settings.circuit.PrintBottomMargin * 0.01);
    p.rightMargin = FormatFixed("%.2f", settings.circuit.PrintRightMargin * 0.01);
    p.noPrintTop = FormatFixed("%.3f", settings.m_noPrintRectInchTop * 0.001);
    p.noPrintLeft = FormatFixed("%.3f", settings.m_noPrintRectInchLeft * 0.001);
    p.noPrintBottom = FormatFixed("%.3f", settings.m_noPrintRectInchBottom * 0.001);
    p.noPrintRight = FormatFixed("%.3f", settings.m_noPrintRectInchRight * 0.001);
    p.pageWidth = FormatFixed("%.2f", settings.m_printerPageWidthIn);
    p.pageHeight = FormatFixed("%.2f", settings.m_printerPageHeightIn);
    p.resolutionX = std::to_string(settings.m_printerPixPerInchX);
    p.resolutionY = std::to_string(settings.m_printerPixPerInchY);
    // The stored orientation counts from 1 and the sheet's choice from 0.
    p.orientation = settings.m_nPrinterOrientation - 1;
    // The sheet's switch is the opposite of the stored flag; ApplyEditOptions turns it round
    // again.
    p.enablePrinterQueries = settings.m_bPrinterQuirk == 0 ? 1 : 0;
}

// ---- OK --------------------------------------------------------------------------------------

namespace {

// Gives no sign of a failed read, and empty text gives 0, so the fields should have passed
// ChecksOf first.
long NumberOf(const std::string& text) {
    long value = 0;
    ReadLong(text, value);
    return value;
}

// The project view is refreshed only when the choice has really changed, and after the new value
// is stored, so that the refresh can read it.
void ApplyProjectWindows(const CEditOptionsGeneral& g, AppSettings& settings) {
    const bool activeOnly = g.projectWindows == 0;
    if (activeOnly == settings.ShowActiveProjectOnly) return;
    settings.ShowActiveProjectOnly = activeOnly;
    CktViewHost::Get().RefreshActiveProject();
}

void ApplyGeneral(const CEditOptionsGeneral& g, CCktDoc& doc, AppSettings& settings) {
    CircuitDefaults& defaults = settings.circuit;
    settings.CurrentStandard = g.currentStandard == 1 ? "Electron" : "Conventional";
    // The old name is kept for the comparison after the new one is stored. The package names are
    // reloaded only when the two differ by more than case.
    const std::string oldPcb = settings.DefaultPCB;
    settings.DefaultPCB = g.defaultPcb;
    if (!EqualsNoCase(oldPcb, g.defaultPcb)) CktViewHost::Get().ReloadPackageNames();

    settings.KeepVerticesWithPins = g.keepVerticesWithPins;
    // The page check limits the minutes to 30, so the product is at most 1800000 and fits in 32
    // bits.
    settings.AutosavePeriod = static_cast<int32_t>(NumberOf(g.autosaveMinutes) * 60000);
    settings.UseAutosave = g.useAutosave;
    settings.UsePerpLines = g.usePerpLines != 0;
    // The editor's own copy of the switch has to follow the application setting.
    SchematicSettings::Get().usePerpLines = settings.UsePerpLines;
    defaults.UniqueModels = g.uniqueModels != 0;
    settings.UniqueModels = defaults.UniqueModels;
    settings.MRUListSize = static_cast<int16_t>(NumberOf(g.mruSize));
    TextOptionsOf(doc).includeNetlistInLog = g.includeNetlistInLog;
    // Saved at once, because TextOptionsOf reads this key when it builds the options of another
    // circuit.
    Profile::Application().WriteProfileInt(kSettingsSection, kIncludeNetlistKey,
                                           g.includeNetlistInLog != 0 ? 1 : 0);
    doc.m_snapToGrid = g.snapToGrid;
    defaults.SnapToGrid = g.snapToGrid != 0 ? 1 : 0;
    doc.m_gravityPixels = static_cast<int32_t>(NumberOf(g.gravityPixels));
    defaults.GravityPixels = doc.m_gravityPixels;

    const long cells = NumberOf(g.gridResolution);
    // Accepts 1 to 4 grid steps, giving spacings of 96, 48, 32 and 24. Anything else, such as the
    // 0 from an empty field, keeps the present spacing and never reaches the division.
    if (cells >= 1 && cells <= 4) {
        const int32_t spacing = static_cast<int32_t>(12 / cells) * 8;
        doc.m_gridSpacing = spacing;
        defaults.Gridspacing = spacing;
    }
    settings.m_plotColors = g.plotColors;
    doc.useHL = g.useHL;
    defaults.USE_HL = g.useHL;
    doc.m_symbolClass = g.symbolClass;
    defaults.SYMBOL_CLASS = g.symbolClass;
}

void ApplyDisplayFlags(const CEditOptionsDisplay& d, CCktDoc& doc, AppSettings& settings) {
    CircuitDefaults& defaults = settings.circuit;
    // Chained assignments run from right to left: the default is set first and the circuit takes
    // the value as the default's type holds it. The same pattern is used for colours, part texts
    // and margins.
    doc.m_showGrid = defaults.ShowGrid = d.showGrid;
    doc.m_showPageBoundaries = defaults.ShowPageBoundaries = d.showPageBoundaries;
    doc.m_showBorder = defaults.ShowBorder = d.showBorder;
    doc.m_showTitleBox = defaults.ShowTitleBox = d.showTitleBox;
}

void ApplyFonts(const CEditOptionsDisplay& d, CCktDoc& doc, AppSettings& settings) {
    // Sizes go first, and only for fonts picked in this run. The second loop does not write them,
    // so an untouched font keeps its stored size.
    for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind) {
        const OptionFont& entry = d.fonts[static_cast<size_t>(kind)];
        if (entry.pointSize == -1) continue;
        *CircuitPointSize(doc, kind) = entry.pointSize;
        settings.fonts[kGroupOfKind[kind]].pointSize = entry.pointSize;
    }
    // Runs for every kind, chosen or not. An untouched entry still holds what FillEditOptions read
    // from the circuit, so OK makes this circuit's fonts and colours the application's defaults as
    // well.
    for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind) {
        const OptionFont& entry = d.fonts[static_cast<size_t>(kind)];
        if (CircuitFont(doc, kind) != nullptr) {
            ApplyCircuitFont(doc, settings, kind, entry);
        } else {
            WriteFontDefault(settings, kGroupOfKind[kind], entry.font, entry.color);
        }
    }
    // The node-name font is the application's, yet this circuit's labels
    // are drawn with it at once, as every circuit made after.
    const OptionFont& nodeNames = d.fonts[CEditOptionsDisplay::kNodeName];
    doc.nodeNameFont = nodeNames.font;
    doc.nodeNameColor = nodeNames.color;
}

// Four of the colours also go to the circuit defaults. The unknown and conflict colours go to the
// two program-wide values instead.
void ApplyColors(const CEditOptionsDisplay& d, CCktDoc& doc, AppSettings& settings) {
    CircuitDefaults& defaults = settings.circuit;
    doc.m_segmentColor = defaults.SEGMENT = d.colors[CEditOptionsDisplay::kSegment];
    doc.m_vertexColor = defaults.VERTEX = d.colors[CEditOptionsDisplay::kVertex];
    doc.lowWireColor = defaults.LOW_LOGIC_WIRE = d.colors[CEditOptionsDisplay::kLow];
    doc.highWireColor = defaults.HIGH_LOGIC_WIRE = d.colors[CEditOptionsDisplay::kHigh];
    doc.undrivenWireColor = AppUnknownWireColor() = d.colors[CEditOptionsDisplay::kUnknown];
    doc.conflictWireColor = AppConflictWireColor() = d.colors[CEditOptionsDisplay::kConflict];
}

void ApplyPartTexts(const CEditOptionsDisplay& d, CCktDoc& doc, AppSettings& settings) {
    CircuitDefaults& defaults = settings.circuit;
    doc.m_showPinNames = defaults.ShowPinNames = d.showPinNames;
    doc.m_showPadNames = defaults.ShowPadNames = d.showPadNames;
    doc.m_showPartValues = defaults.ShowPartValues = d.showPartValues;
    doc.m_showPartText = defaults.ShowPartText = d.showPartText;
    doc.m_showTitles = defaults.ShowTitles = d.showTitles;
    doc.m_showDeviceNames = defaults.ShowDeviceNames = d.showDeviceNames;
    doc.m_showPinVertex = defaults.ShowPinVertex = static_cast<int16_t>(d.showPinVertex);
    doc.colorWiresByValue = d.useWireColoring != 0;
    defaults.UseWireColoring = doc.colorWiresByValue;
}

void ApplyPrint(const CEditOptionsPrint& p, CCktDoc& doc, AppSettings& settings) {
    CircuitDefaults& defaults = settings.circuit;
    // The narrowing to 16 bits loses nothing for text that has passed MarginFits: "0.75" becomes
    // 75, and the largest accepted value is 32767.
    const auto margin = [](const std::string& text) {
        return static_cast<int32_t>(static_cast<int16_t>(MarginHundredths(text)));
    };
    doc.m_printTopMargin = defaults.PrintTopMargin = margin(p.topMargin);
    doc.m_printBottomMargin = defaults.PrintBottomMargin = margin(p.bottomMargin);
    doc.m_printLeftMargin = defaults.PrintLeftMargin = margin(p.leftMargin);
    doc.m_printRightMargin = defaults.PrintRightMargin = margin(p.rightMargin);
    doc.m_printoutResolution = defaults.PrintoutResolution =
        static_cast<int32_t>(NumberOf(p.printScale));
}

}  // namespace

// Writes the whole sheet into the circuit and the settings without checking it, so call it only
// with a validated sheet. The copy to ProfileCircuitDefaults must stay behind every step that
// changes settings.circuit.
void ApplyEditOptions(const CEditOptionsSheet& sheet, CCktDoc& doc, AppSettings& settings) {
    const CEditOptionsDisplay& d = sheet.display;
    const CEditOptionsGeneral& g = sheet.general;
    CircuitDefaults& defaults = settings.circuit;

    settings.m_bPrinterQuirk = sheet.print.enablePrinterQueries == 0 ? 1 : 0;
    settings.DrawEllipsesWhileMoving = d.drawEllipsesWhileMoving;
    doc.m_use_x_for_noModelPins = d.useXForNoModelPins;
    defaults.m_use_x_for_noModelPins = d.useXForNoModelPins != 0 ? 1 : 0;

    ApplyProjectWindows(g, settings);
    ApplyGeneral(g, doc, settings);
    ApplyDisplayFlags(d, doc, settings);
    ApplyFonts(d, doc, settings);
    ApplyColors(d, doc, settings);

    // Done only on a real change, since the labels are worked out anew. The flags are set before
    // ApplyNodeNumberDisplay so that it finds the new choice.
    if (d.showNodeNames != doc.m_showNodeNames) {
        doc.m_showNodeNames = d.showNodeNames;
        settings.circuit.ShowNodeNumbers = d.showNodeNames;
        doc.m_nodeNamesShown = d.showNodeNames != 0;
        doc.ApplyNodeNumberDisplay();
    }
    ApplyPartTexts(d, doc, settings);
    ApplyPrint(sheet.print, doc, settings);

    // New circuits start from the defaults as they are now.
    ProfileCircuitDefaults = settings.circuit;
    // The redraw comes after all values are in place. A circuit without a view has no link, and
    // the step is skipped.
    if (SchematicViewLink* link = doc.GetViewLink()) link->InvalidateAll();
    doc.SetModifiedFlag(true);
}

// Does nothing when the application has no settings. Leaving the sheet without OK discards it, so
// neither the circuit nor the settings change.
void OnEditOptions(CCktDoc& doc) {
    AppSettings* settings = CktViewHost::Get().Settings();
    if (settings == nullptr) return;
    CEditOptionsSheet sheet;
    FillEditOptions(sheet, doc, *settings);
    if (RunDialog(sheet) != DialogResult::Ok) return;
    ApplyEditOptions(sheet, doc, *settings);
}

// ---- default circuit fonts -------------------------------------------------------------------

void CDefaultFontsDlg::OnFontButton(int kind) {
    if (kind >= 0 && kind < kCount) ChooseOptionFont(fonts[static_cast<size_t>(kind)]);
}

namespace {

// Turns a kind of the four-font dialog into the matching kind of the Display page, so that
// CircuitFont and CircuitColor serve both. The index is not checked.
int DisplayKindOf(int kind) {
    constexpr int kinds[CDefaultFontsDlg::kCount] = {
        CEditOptionsDisplay::kFreeText, CEditOptionsDisplay::kRefName, CEditOptionsDisplay::kValue,
        CEditOptionsDisplay::kPartStatic};
    return kinds[kind];
}

}  // namespace

void FillDefaultFonts(CDefaultFontsDlg& dlg, const CCktDoc& doc) {
    auto& mutableDoc = const_cast<CCktDoc&>(doc);
    for (int kind = 0; kind < CDefaultFontsDlg::kCount; ++kind) {
        OptionFont& entry = dlg.fonts[static_cast<size_t>(kind)];
        // Used without a null test, because each of the four kinds has a font and a colour in the
        // circuit. A kind added to this dialog must have both as well.
        entry.font = *CircuitFont(mutableDoc, DisplayKindOf(kind));
        entry.color = *CircuitColor(mutableDoc, DisplayKindOf(kind));
        entry.pointSize = -1;
    }
}

// Settings may be null; the fonts then go into the circuit alone and no default changes.
void ApplyDefaultFonts(const CDefaultFontsDlg& dlg, CCktDoc& doc, AppSettings* settings) {
    for (int kind = 0; kind < CDefaultFontsDlg::kCount; ++kind) {
        const OptionFont& entry = dlg.fonts[static_cast<size_t>(kind)];
        const int displayKind = DisplayKindOf(kind);
        *CircuitFont(doc, displayKind) = entry.font;
        *CircuitColor(doc, displayKind) = entry.color;
        if (displayKind == CEditOptionsDisplay::kFreeText) doc.textColor = entry.color;
        if (settings != nullptr)
            WriteFontDefault(*settings, kGroupOfDefaultKind[kind], entry.font, entry.color);
    }
    // Copied after the loop, so that new circuits get all four fonts.
    if (settings != nullptr) ProfileCircuitDefaults = settings->circuit;
    // The fonts are saved with the circuit, so a change must not be lost
    // when it is closed.
    doc.SetModifiedFlag(true);
}

// The dialog works on its own copies, and the circuit is changed and marked as modified only after
// OK.
void OnDefaultCircuitFonts(CCktDoc& doc) {
    CDefaultFontsDlg dlg;
    FillDefaultFonts(dlg, doc);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    ApplyDefaultFonts(dlg, doc, CktViewHost::Get().Settings());
}
