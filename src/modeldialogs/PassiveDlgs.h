#pragma once
// The simple properties dialogs of resistors (3128), capacitors (3125) and
// inductors (3127): the part's name, its value with the value's own
// tolerances, and for capacitors and inductors the initial condition.
#include <cstdint>
#include <string>

#include "model/Value.h"
#include "modeldialogs/ModelEditing.h"

class CCktDoc;
class CPartBase;
class CPrimitiveBehavior;

enum class PassiveDialogKind { Resistor, Capacitor, Inductor };

struct CPassiveDlg {
    PassiveDialogKind kind = PassiveDialogKind::Resistor;
    int templateId = 0;
    std::string caption;
    std::string valueLabel;
    std::string icLabel;  // empty: no initial-condition field
    std::string partTitle;
    std::string valueText;
    std::string icText;
    std::string modelTitle;
    // What "Set Tolerance..." edits.
    CValue value;

    void SetTolerance();
};

// The resistor's temperature dialog (3155, "Resistor Properties"): the
// resistance with its tolerances, the instance temperature, the shared
// model's TC1 and TC2 and its name, and the model commands.
struct CResistorModelDlg {
    static constexpr const char* kCaption = "Resistor Properties";
    static constexpr size_t kModelTitleLimit = 50;

    std::string partTitle;
    std::string resistanceText;
    std::string temperatureText;
    std::string tc1Text;
    std::string tc2Text;
    // What "Set Reistance Tolerance..." edits.
    CValue value;
    ElementModelCommands model;

    void SetTolerance();
};

// The edit operation of the three passive behaviors. A part whose model
// needs more opens the simulation-model dialog, or for a resistor with a
// temperature model the temperature dialog.
void EditPassiveProperties(CPrimitiveBehavior& behavior, PassiveDialogKind kind, CCktDoc* doc,
                           CPartBase* part);
