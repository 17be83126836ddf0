#pragma once
// The simple properties dialogs of resistors (3128), capacitors (3125) and
// inductors (3127): the part's name, its value with the value's own
// tolerances, and for capacitors and inductors the initial condition.
#include <cstdint>
#include <string>

#include "model/Value.h"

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

// The edit operation of the three passive behaviors. A part whose model
// needs the full simulation-model dialog keeps its properties as they are.
void EditPassiveProperties(CPrimitiveBehavior& behavior, PassiveDialogKind kind, CCktDoc* doc,
                           CPartBase* part);
