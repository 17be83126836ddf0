#pragma once
// "Digital Simulation Options": the circuit's digital settings as the
// dialog shows and edits them, and the command that fills the dialog from
// the circuit and stores the answers back.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class CCktDoc;
class CValue;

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

// The circuit's custom Tplh and Tphl are held in ns, as the dialog's
// fields are labelled. A text is read by one rule: a plain number is that
// many ns; a number with a scale suffix is a time in seconds, as in every
// other value field (60 and 60n are both 60 ns, 1u is 1000 ns). The delay
// takes the text as typed (trimmed), its ns as value and its ticks of 0.1
// ns; an empty text leaves no custom delay. A text that is no such time
// from 0 up to what the ticks hold (0.2 s) is refused: false, and the delay
// stays as it was.
bool SetCustomDelay(CValue& delay, const std::string& text);
// The fields' check: the message and false for a text SetCustomDelay
// refuses.
bool TakeCustomDelay(const std::string& text);
inline constexpr char kCustomDelayMessage[] =
    "Please enter Tplh and Tphl as delays of 0 ns or more, below 0.2 s. A plain number is in ns; "
    "a number with a scale suffix is in seconds: 60 and 60n are both 60 ns, 1u is 1000 ns.";
// A custom delay as a circuit file holds it, read again by the same rule:
// its text tells the delay, whatever value and ticks an earlier writer put
// beside it. A text the rule refuses stays for the dialog to show, as no
// delay.
void ReadCustomDelay(CValue& delay);

// Command 40215: the dialog on the circuit's options; OK stores them back.
void EditDigitalSimOptions(CCktDoc& doc);
