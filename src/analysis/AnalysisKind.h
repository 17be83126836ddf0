#pragma once
// The analysis kinds shared by the engine interface, the engine session,
// results and graphs, and the names the engine gives them.
#include <cstdint>
#include <string_view>

enum AnalysisKind : int16_t {
    kAnalysisDcOp = 0,
    kAnalysisDcSweep = 1,
    kAnalysisAc = 2,
    kAnalysisTran = 3,
    kAnalysisDisto = 4,
    kAnalysisDisto2H = 5,
    kAnalysisDisto3H = 6,
    kAnalysisDistoF1MinusF2 = 7,
    kAnalysisDistoF1PlusF2 = 8,
    kAnalysisDisto2F1MinusF2 = 9,
    kAnalysisNoise = 10,
    kAnalysisIntNoise = 11,
    kAnalysisFourier = 12,
    kAnalysisPoleZero = 13,
    kAnalysisTransferFunction = 14,
    kAnalysisDcSens = 15,
    kAnalysisUnused16 = 16,
    kAnalysisShow = 17,
    kAnalysisShowMod = 18,
    kAnalysisLinearize = 19,
    kAnalysisParamTran = 20,
    kAnalysisDcSweepDual = 21,
    kAnalysisParamAc = 22,
    kAnalysisMcOp = 23,
    kAnalysisMcDc = 24,
    kAnalysisMcAc = 25,
    kAnalysisMcTran = 26,
    kAnalysisAcSens = 27,
    kAnalysisNetwork = 28,
    kAnalysisUnknown = 29,  // also the number of real kinds
};

// The engine's name of the kind ("DCOP", "DCTRCURVE" ...); empty for the
// kinds the engine never names (16 and the network analysis, which runs as
// AC sweeps), "UNKNOWN" for 29 and anything past it.
std::string_view AnalysisEngineName(int kind);

// The kind of an engine name, compared whole and without regard to case;
// the unknown kind for a name that is none of the engine's.
AnalysisKind AnalysisKindFromEngineName(std::string_view name);
