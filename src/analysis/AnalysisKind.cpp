/*
 * Translates between analysis kinds and the engine's names through one table, searched from the
 * top in both directions. Several names may read as one kind, but a kind is written with one name
 * only, so the row order matters: a new alias belongs below the kind's existing row.
 */
#include "analysis/AnalysisKind.h"

#include "platform/NameCompare.h"

namespace {

struct EngineName {
    std::string_view name;
    AnalysisKind kind;
};

// The first entry of a kind is the name the kind is written with.
constexpr EngineName kEngineNames[] = {
    {"DCOP", kAnalysisDcOp},
    {"DCTRCURVE", kAnalysisDcSweep},
    {"PARAMSWEEP", kAnalysisDcSweep},
    {"TEMPSWEEP", kAnalysisDcSweep},
    {"AC", kAnalysisAc},
    {"TRAN", kAnalysisTran},
    {"DISTOAN", kAnalysisDisto},
    {"DISTOAN_2H", kAnalysisDisto2H},
    {"DISTOAN_3H", kAnalysisDisto3H},
    {"DISTOAN_F1-F2", kAnalysisDistoF1MinusF2},
    {"DISTOAN_F1+F2", kAnalysisDistoF1PlusF2},
    {"DISTOAN_2F1-F2", kAnalysisDisto2F1MinusF2},
    {"NOISEAN", kAnalysisNoise},
    {"INTNOISEAN", kAnalysisIntNoise},
    {"FOURIER", kAnalysisFourier},
    {"PZAN", kAnalysisPoleZero},
    {"TFAN", kAnalysisTransferFunction},
    {"SENSAN", kAnalysisDcSens},
    {"SHOW", kAnalysisShow},
    {"SHOWMOD", kAnalysisShowMod},
    {"LINTRAN", kAnalysisLinearize},
    {"PARAM_TRAN", kAnalysisParamTran},
    {"DCTRCURVE_DUAL", kAnalysisDcSweepDual},
    {"PARAM_AC", kAnalysisParamAc},
    {"MC_OP", kAnalysisMcOp},
    {"MC_DC", kAnalysisMcDc},
    {"MC_AC", kAnalysisMcAc},
    {"MC_TRAN", kAnalysisMcTran},
    {"SENSAC", kAnalysisAcSens},
    {"UNKNOWN", kAnalysisUnknown},
};

}  // namespace

// Any number outside 0 to 29 is treated as 29 first, so the search needs no further range check.
// Kind 1 matches three rows and gives "DCTRCURVE".
std::string_view AnalysisEngineName(int kind) {
    if (kind < 0 || kind > kAnalysisUnknown) kind = kAnalysisUnknown;
    for (const EngineName& entry : kEngineNames)
        if (entry.kind == kind) return entry.name;
    return {};
}

// Aliases do not survive a round trip: "tempsweep" reads as kind 1, which is written back as
// "DCTRCURVE".
AnalysisKind AnalysisKindFromEngineName(std::string_view name) {
    for (const EngineName& entry : kEngineNames)
        if (SameNameNoCase(entry.name, name)) return entry.kind;
    return kAnalysisUnknown;
}
