#pragma once
// "Edit user-defined parameters" (3176): copies of the circuit's parameter
// definitions and their values, in the same order, edited by the dialog
// and taken back on OK.
#include <vector>

#include "behaviors/ParmDefn.h"
#include "model/Value.h"

struct CUserParamsDlgData {
    std::vector<CParmDefn> definitions;
    std::vector<CValue> values;
};
