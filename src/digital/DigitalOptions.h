#pragma once
// "Digital Simulation Options": the circuit's digital settings as the
// dialog shows and edits them, and the command that fills the dialog from
// the circuit and stores the answers back.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class CCktDoc;

struct CDigitalOptionsDlg {
    COLORREF highColor = 0;
    COLORREF lowColor = 0;
    COLORREF unknownColor = 0;
    COLORREF conflictColor = 0;
    int32_t alertViolations = 0;
    std::string tphl;
    std::string tplh;
    // The custom initial wire value as "%c,%c" (level, strength).
    std::string customInitial;
    int32_t conflictAfterViolation = 0;
    int32_t highZAsHigh = 0;
    // 0 "Minimum", 1 "Typical", 2 "Maximum", 3 "Custom".
    int32_t delayChoice = -1;
    // 0 "Strong Low", 1 "Resistive High", 2 "Weak Unknowns", 3 "Random
    // (1,r) and (0,s)", 4 "Custom".
    int32_t initialChoice = -1;
    // The step interval in ns.
    std::string stepSize;
    int32_t colorWires = 0;
    int32_t overrideInitial = 0;
    int32_t overrideDelays = 0;
    // 0 "Use (1,0) for logic levels", 1 "Use (H,L) for logic levels": the
    // circuit's level letters, as the trace settings show them.
    int32_t levelsAsHL = 0;

    // A colour button: the colour chooser opened on the colour; true when
    // the user chose one, which the colour then holds.
    static bool ChooseColor(COLORREF& color);
};

// The step time a field holds: a number of ns whose ticks of 0.1 ns are at
// least one; otherwise the message and false (a step of 0 stands the run
// still, a negative one runs time back).
bool TakeStepTime(const std::string& text);
inline constexpr char kStepTimeMessage[] = "Please enter a step time above 0 ns.";

// Command 40215: the dialog on the circuit's options; OK stores them back.
void EditDigitalSimOptions(CCktDoc& doc);
