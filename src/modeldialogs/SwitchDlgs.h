#pragma once
// The switch dialogs: "Switch Properties" (601) of the voltage-controlled
// switch and "Current Controlled Switch Properties" (3126) of the current-
// controlled one. Each shows the part's title, where the control comes
// from, the initial state and four parameters of the shared process model,
// each with its own "Set Tolerance...", and the model commands.
#include <array>
#include <string>
#include <vector>

#include "model/Value.h"
#include "modeldialogs/ModelEditing.h"

class CCktDoc;
class CPartBase;
class CCSwitchBehavior;
class CSwitchBehavior;

// One model parameter of a switch: its text and the value whose
// tolerances "Set Tolerance..." edits.
struct SwitchModelField {
    int control = 0;
    int toleranceButton = 0;
    std::string label;
    int32_t modelId = 0;
    std::string text;
    CValue value;
};

enum SwitchInitialState { kStateUnknown = 0, kStateOn = 1, kStateOff = 2 };

struct CSwitchDlg {
    static constexpr const char* kCaption = "Switch Properties";
    // Radio 2768 "Voltage across part" (0) or 2771 "Voltage across nodes" (1).
    enum ControlForm { kAcrossPart = 0, kAcrossNodes = 1 };

    std::string partTitle;
    int controlForm = kAcrossPart;
    std::string controllingPart;  // combo 2040
    std::string positiveNode;     // combo 2763
    std::string referenceNode;    // combo 2765
    int initialState = kStateUnknown;
    // Threshold, hysteresis, on and off resistance.
    std::array<SwitchModelField, 4> fields;
    ElementModelCommands model;

    // What the combos list.
    std::vector<std::string> partChoices;
    std::vector<std::string> nodeChoices;

    // Which controls the control form enables.
    bool PartComboEnabled() const { return controlForm == kAcrossPart; }
    bool NodeCombosEnabled() const { return controlForm == kAcrossNodes; }
    void SetTolerance(size_t field);
};

struct CCSwitchDlg {
    static constexpr const char* kCaption = "Current Controlled Switch Properties";

    std::string partTitle;
    std::string controllingSource;  // combo 2043
    int initialState = kStateUnknown;
    // Threshold and hysteresis current, closed and open resistance.
    std::array<SwitchModelField, 4> fields;
    ElementModelCommands model;

    std::vector<std::string> sourceChoices;

    void SetTolerance(size_t field);
};

void EditSwitchProperties(CSwitchBehavior& behavior, CCktDoc* doc, CPartBase* part);
void EditCSwitchProperties(CCSwitchBehavior& behavior, CCktDoc* doc, CPartBase* part);
