#pragma once
// "Tolerance Settings for Monte Carlo" (dialog 668): the deviation
// ("Instance") and "Lot" tolerances of one value as texts, and the routine
// every "Set Tolerance..." button runs on a value.
#include <cstdint>
#include <string>

class CValue;

struct CToleranceDlg {
    std::string devTolerance;
    std::string devPercent;       // "%" or " "
    std::string devDistribution;  // "UNIFORM", "GAUSSIAN" or empty
    std::string devGroup;         // a group number, or empty for none
    std::string lotTolerance;
    std::string lotPercent;
    std::string lotDistribution;
    std::string lotGroup;
    int32_t devEnable = 0;
    int32_t lotEnable = 0;
};

// Fills the dialog from the value's tolerances, runs it, and on OK writes
// them back; Cancel leaves the value exactly as it was. True after OK.
bool EditValueTolerance(CValue& value);
