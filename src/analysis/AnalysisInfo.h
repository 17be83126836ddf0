#pragma once
// The static descriptors of the analyses: each names an analysis card and
// lists its parameters by keyword, numeric id, value type and flags, with a
// default text per parameter. Every parameter lookup goes through them by id.
#include <cstdint>

// Flag bits of a parameter row; the low nine bits are the value type.
enum AnalysisParamFlag : int32_t {
    kAnalysisParamTypeMask = 0x1FF,
    kParamHasValue = 0x1000,  // the row owns a value slot
    kParamOnCard = 0x2000,    // the generic card writer writes the row
    kParamExcluded = 0x10000  // no value slot even with kParamHasValue
};

struct AnalysisParamInfo {
    const char* name;  // the keyword of analysis lines
    int32_t id;
    int32_t flags;
    const char* description;
};

struct AnalysisParamDefault {
    const char* units;
    const char* defaultText;  // empty: the value starts unspecified
    int32_t reserved;
};

struct AnalysisInfo {
    const char* cardName;  // without the dot
    const char* description;
    int32_t rowCount;
    const AnalysisParamInfo* rows;
    const AnalysisParamDefault* defaults;
    int32_t reserved;
};

inline bool RowHasValueSlot(const AnalysisParamInfo& row) {
    return (row.flags & kParamHasValue) != 0 && (row.flags & kParamExcluded) == 0;
}

namespace AnalysisDescriptors {
extern const AnalysisInfo OP;
extern const AnalysisInfo DC;
extern const AnalysisInfo ParamDC;  // "*QK*DC"
extern const AnalysisInfo TF;
extern const AnalysisInfo SENS;
extern const AnalysisInfo NA;
extern const AnalysisInfo AC;
extern const AnalysisInfo NOISE;
extern const AnalysisInfo DISTO;
extern const AnalysisInfo PZ;
extern const AnalysisInfo TRAN;
extern const AnalysisInfo FOUR;
extern const AnalysisInfo SHOW;
extern const AnalysisInfo SHOWMOD;
extern const AnalysisInfo LINEARIZE;
extern const AnalysisInfo MC;
extern const AnalysisInfo StepTran;
extern const AnalysisInfo StepAC;

// Every descriptor, for checks that walk them all.
extern const AnalysisInfo* const All[18];
}  // namespace AnalysisDescriptors
