#pragma once
// "Options" (40417): one sheet of three pages over the display, editing and
// printing options of a circuit and the application's defaults for new
// circuits; and "Default Circuit Fonts" (3178), the four text fonts of the
// circuit. The pages hold plain copies while the sheet is open; the sheet's
// OK writes them back in a fixed order. A form binds its controls to the
// members and calls the button steps.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class CCktDoc;
struct AppSettings;

// A font of a page: its description, colour and point size (tenths of a
// point); -1 until the user picks a font while the sheet is open.
struct OptionFont {
    LogFont font;
    COLORREF color = 0;
    int16_t pointSize = -1;
};

// A font picked through the font chooser (screen fonts and effects); false
// when the user cancelled.
bool ChooseOptionFont(OptionFont& entry);

// "Display" (3182).
struct CEditOptionsDisplay {
    enum FontKind {
        kRefName,
        kDevTitle,
        kValue,
        kPartStatic,
        kFreeText,
        kNodeName,
        kNodeVoltage,
        kBranchCurrent,
        kPower,
        kFontCount
    };
    enum ColorKind { kSegment, kVertex, kHigh, kLow, kUnknown, kConflict, kColorCount };

    int32_t showTitles = 0;
    int32_t showDeviceNames = 0;
    int32_t showPartValues = 0;
    int32_t showPartText = 0;
    int32_t showPinNames = 0;
    int32_t showPadNames = 0;
    int32_t showPinVertex = 0;
    int32_t useXForNoModelPins = 0;
    int32_t drawEllipsesWhileMoving = 0;
    int32_t useWireColoring = 0;
    int32_t showGrid = 0;
    int32_t showBorder = 0;
    int32_t showTitleBox = 0;
    int32_t showPageBoundaries = 0;
    int32_t showNodeNames = 0;
    std::array<OptionFont, kFontCount> fonts{};
    std::array<COLORREF, kColorCount> colors{};

    // A font button: the chooser on that font; the sample shows the pick.
    void OnFontButton(int kind);
    // A colour button: the colour chooser on that colour.
    void OnColorButton(int kind);
};

// "General" (662).
struct CEditOptionsGeneral {
    static constexpr const char* kGridTexts[] = {"1", "2", "3", "4"};
    static constexpr const char* kPcbLanguages[] = {"Default",  "Eagle",    "Orcad",
                                                    "SuperPCB", "Copperly", "Ultiboard"};

    int32_t includeNetlistInLog = 0;
    int32_t uniqueModels = 0;
    // 0 conventional current, 1 electron flow.
    int32_t currentStandard = 0;
    int32_t useAutosave = 0;
    std::string autosaveMinutes;
    std::string mruSize;
    // 0 only the active project's windows, 1 all of them.
    int32_t projectWindows = 0;
    int32_t snapToGrid = 0;
    int32_t usePerpLines = 0;
    std::string gravityPixels;
    std::string gridResolution;
    int32_t keepVerticesWithPins = 0;
    // 0 "(1,0)", 1 "(H,L)".
    int32_t useHL = 0;
    // 0 USA, 1 European, 2 IEEE.
    int32_t symbolClass = 0;
    std::string defaultPcb;
    std::array<COLORREF, 16> plotColors{};

    // "Set Initial Plot Colors": the plot colours dialog on the page's copy.
    void OnSetInitialPlotColors();
};

// "Print" (3183).
struct CEditOptionsPrint {
    std::string topMargin, leftMargin, bottomMargin, rightMargin;
    std::string printScale;
    int32_t enablePrinterQueries = 0;
    // Shown only.
    std::string noPrintTop, noPrintLeft, noPrintBottom, noPrintRight;
    std::string pageWidth, pageHeight;
    std::string resolutionX, resolutionY;
    // 0 portrait, 1 landscape.
    int32_t orientation = 0;
};

// The sheet "Options": Display, General, Print in this order.
struct CEditOptionsSheet {
    enum Page { kDisplay, kGeneral, kPrint };

    CEditOptionsDisplay display;
    CEditOptionsGeneral general;
    CEditOptionsPrint print;

    // The number fields of a page as the framework checks them when the
    // page is left or the sheet closes: false, after the message, when one
    // is refused; `badField` then names its control.
    bool ValidatePage(int page, int* badField = nullptr) const;
    bool Validate(int* badPage = nullptr, int* badField = nullptr) const;
};

// The pages filled from the circuit and the application.
void FillEditOptions(CEditOptionsSheet& sheet, const CCktDoc& doc, const AppSettings& settings);
// OK's steps, in order, into the circuit and the application.
void ApplyEditOptions(const CEditOptionsSheet& sheet, CCktDoc& doc, AppSettings& settings);

// What a circuit keeps for these commands beside its document members:
// the point size of each text kind of the Display page (tenths of a point)
// and the include-netlist-in-log switch.
struct CircuitTextOptions {
    std::array<int16_t, CEditOptionsDisplay::kFontCount> pointSizes{100, 100, 90, 80, 120,
                                                                    90,  90,  90, 100};
    int32_t includeNetlistInLog = 0;
};
CircuitTextOptions& TextOptionsOf(const CCktDoc& doc);

// "Options..." (40417) and "Set Default Circuit Fonts used by text fields
// and parts" (40397) of the circuit document.
void OnEditOptions(CCktDoc& doc);
void OnDefaultCircuitFonts(CCktDoc& doc);

// The application's logic-unknown and logic-conflict wire colours, kept
// while the program runs.
COLORREF& AppUnknownWireColor();
COLORREF& AppConflictWireColor();

// "Default Circuit Fonts" (3178): free text, reference name and title,
// values, static text.
struct CDefaultFontsDlg {
    enum Kind { kFreeText, kRefName, kValue, kPartStatic, kCount };
    std::array<OptionFont, kCount> fonts{};

    void OnFontButton(int kind);
};

// The four fonts from the circuit, and OK's write-back into the circuit and
// the application's defaults.
void FillDefaultFonts(CDefaultFontsDlg& dlg, const CCktDoc& doc);
void ApplyDefaultFonts(const CDefaultFontsDlg& dlg, CCktDoc& doc, AppSettings* settings);
