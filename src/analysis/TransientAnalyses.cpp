#include "analysis/TransientAnalyses.h"

#include <memory>

#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"

namespace {

enum TranId { kTStart = 1, kTStop = 2, kTStep = 3, kTMax = 4, kUic = 5, kLinearize = 6 };
enum FourierId { kFreq = 1, kOutput = 2, kOutPos = 3, kOutNeg = 4 };

}  // namespace

// --- transient ------------------------------------------------------------------

CTranSweep::CTranSweep() : CSimulation(&AnalysisDescriptors::TRAN) {
    ApplyDefaults({.graphable = 1, .complex = 0});
}

std::string CTranSweep::GetCardText() {
    if (m_enabled == 0) return {};
    if (!IsSpecified(kTStop))
        return Refuse(
            "Stop time is required for transient analysis.  Use 'Set Up Simulations' to fix.");
    FillTimeStep(kTStep, kTMax);
    if (!IsSpecified(kTStep))
        return Refuse(
            "Step ceiling is required for transient analysis.  Use 'Set Up Simulations' to fix.");
    std::string card = ".TRAN " + GetParamTextSpaced(kTStep) + GetParamTextSpaced(kTStop);
    // The start keeps its place when only the maximum step follows.
    card += IsSpecified(kTStart) ? GetParamTextSpaced(kTStart) : std::string(" 0 ");
    if (IsSpecified(kTMax)) card += GetParamTextSpaced(kTMax);
    if (IsParamTrue(kUic)) {
        card += GetParamTextSpaced(kUic);
        SelectInitialConditions();
    }
    card += "\r\n";
    const CValue* linearize = FindParam(kLinearize);
    if (linearize != nullptr && linearize->IsSpecified()) {
        const std::string& text = linearize->GetText();
        if (!text.empty() && (text[0] == 'T' || text[0] == 't')) card += ".LINEARIZE\r\n";
    }
    return card;
}

bool CTranSweep::EditSetup(bool&, bool&) {
    CTranSweepDlgData data;
    LoadDocuments(data);
    data.m_startTime = GetParamText(kTStart);
    data.m_stopTime = GetParamText(kTStop);
    data.m_stepTime = GetParamText(kTStep);
    data.m_stepCeiling = GetParamText(kTMax);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    data.m_linearizeResults = IsParamTrue(kLinearize);
    data.m_useIC = IsParamTrue(kUic);
    CSimulation* fourier = m_simIF != nullptr ? m_simIF->GetAnalysis(kAnalysisFourier) : nullptr;
    if (fourier != nullptr) {
        data.m_fourierEnabled = fourier->m_enabled;
        fourier->LoadOutputChoice(data, kOutput, kOutPos, kOutNeg);
        data.m_fundamental = fourier->GetParamText(kFreq);
        data.m_fourierGraph = fourier->m_showGraph;
        data.m_fourierTable = fourier->m_showTable;
    }
    data.LoadFrom(*this);
    if (!RunWithScratchCopy(data)) return false;

    data.StoreInto(*this);
    SetReal(kTStart, data.m_startTime);
    SetReal(kTStop, data.m_stopTime);
    SetReal(kTStep, data.m_stepTime);
    SetReal(kTMax, data.m_stepCeiling);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    SetBool(kLinearize, data.m_linearizeResults != 0);
    SetBool(kUic, data.m_useIC != 0);
    if (fourier != nullptr) {
        if (CValue* freq = fourier->FindParam(kFreq)) freq->ParseRealCString(data.m_fundamental);
        fourier->StoreOutputChoice(data, kOutput, kOutPos, kOutNeg);
        fourier->m_showGraph = data.m_fourierGraph;
        fourier->m_showTable = data.m_fourierTable;
        fourier->m_enabled = data.m_fourierEnabled != 0 ? 1 : 0;
    }
    return true;
}

// --- Fourier --------------------------------------------------------------------

CFourier::CFourier() : CSimulation(&AnalysisDescriptors::FOUR) {
    ApplyDefaults({.graphable = 1,
                   .scalar = 1,
                   .meterPlots = 0,
                   .complex = 0,
                   .showGraph = 1,
                   .showTable = 0});
}

CFourier::CFourier(const CFourier& other) : CSimulation(other) { m_resultHint = 1; }

std::string CFourier::GetCardText() {
    if (m_enabled == 0) return {};
    std::string card = ".FOUR " + GetParamTextSpaced(kFreq);
    const std::string output = GetParamText(kOutput);
    const auto node = [this](int id) {
        const std::string text = GetParamText(id);
        return text.empty() ? std::string("0") : text;
    };
    const std::string pos = node(kOutPos);
    const std::string neg = node(kOutNeg);
    if (!output.empty()) {
        card += " " + (m_simIF != nullptr ? m_simIF->ResolveOutputName(output) : output);
    } else if (pos != "0" && neg != "0") {
        card += " V(" + pos + "," + neg + ")";
    } else if (neg == "0") {
        card += " V(" + pos + ")";
    } else {
        card += " V(0, " + neg + ")";
    }
    return card + "\r\n";
}

// --- linearized transient ----------------------------------------------------------

CLinearize::CLinearize() : CSimulation(&AnalysisDescriptors::LINEARIZE) {
    ApplyDefaults({.graphable = 1, .scalar = 0, .meterPlots = 1, .complex = 0});
}

std::string CLinearize::GetCardText() {
    if (m_enabled == 0) return {};
    return ".LINEARIZE " + GetParamTextSpaced(1) + "\r\n";
}
