#pragma once
// The "Edit Subcircuit Text" dialog as the subcircuit behavior runs it: the
// title and text of the dialog, and whether "*SHARED*" is shown.
#include "behaviors/MacroBehavior.h"

struct CSubcktTextDlg : CSubcktTextData {
    // Shown when more than two parts of the circuit use the subcircuit.
    bool shared = false;
    static bool IsShared(int partsUsingSubcircuit) { return partsUsingSubcircuit > 2; }
};
