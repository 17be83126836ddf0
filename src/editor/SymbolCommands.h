#pragma once
// The selected part's symbol and display commands: the symbol loader they
// share, the IEEE and DIN candidates and the "Part Display Options" data.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parts/Part.h"

class CSymbol;
class TTextField;

// Loads the symbol of that name from the parts database; null when there
// is none. Its alternate-symbol attribute is its DeMorgan equivalent.
using SymbolLoader = std::function<std::unique_ptr<CSymbol>(const std::string& name)>;

// The names Toggle IEEE-Graphic Symbol tries, in order, for a symbol name.
std::vector<std::string> IeeeToggleCandidates(const std::string& name);

inline constexpr const char* kOnlyUsSymbol =
    "Only US (graphic) symbol for this part.  No European (DIN) or IEEE symbol to switch to.";
inline constexpr const char* kOnlyDinSymbol =
    "Only European (DIN) symbol for this part.  No US or IEEE symbol to switch to.";
inline constexpr const char* kOnlyIeeeSymbol =
    "Only IEEE symbol for this part.  No European (DIN) or US (graphic) symbol to switch to.";

// "Part Display Options" (3213): the part's seven display switches, each 0
// hide, 1 show or 2 (grey) the circuit's default, and its four text fonts
// with their "Override Defaults" boxes.
struct CPartDisplayOptionsDlg {
    static constexpr int kSwitches = 7;
    // "Show Part-Pin Names", "Show Pad Names", "Show Part Values", "Show
    // Part Ref. Names", "Show Part Text", "Show Device Names", "Show X
    // through unmodelled part pins".
    static constexpr CPart::DisplaySwitch kSwitchOrder[kSwitches] = {
        CPart::kShowPinNames, CPart::kShowPadNames,    CPart::kShowValues,     CPart::kShowRefNames,
        CPart::kShowPartText, CPart::kShowDeviceNames, CPart::kShowXUnmodelled};
    // "Ref Name Font", "Values Font", "Part Static Text Font", "Device Name
    // Font".
    enum Font { kRefNameFont, kValuesFont, kStaticTextFont, kDeviceNameFont, kFonts };
    static constexpr const char* kFontLabels[kFonts] = {
        "Ref Name Font", "Values Font", "Part Static Text Font", "Device Name Font"};

    CPartDisplayOptionsDlg() = default;
    explicit CPartDisplayOptionsDlg(CPart* edited) : part(edited) {}
    // Which font rows the part's symbol has fields for; the rows without
    // are offered greyed.
    void EnableFontRows();

    CPart* part = nullptr;
    int32_t switches[kSwitches] = {2, 2, 2, 2, 2, 2, 2};
    LogFont fonts[kFonts];
    COLORREF colors[kFonts] = {0, 0, 0, 0};
    int16_t pointSizes[kFonts] = {0, 0, 0, 0};  // tenths of a point
    int32_t overrideFont[kFonts] = {0, 0, 0, 0};
    bool fontEnabled[kFonts] = {true, true, true, true};
};

// The symbol text fields of one font row of the part: the ones its font and
// own-font mark go to.
std::vector<TTextField*> PartFieldsOfFont(const CPart& part, CPartDisplayOptionsDlg::Font font);
