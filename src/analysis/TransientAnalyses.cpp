/*
 * Turns the settings of the transient, Fourier and linearized analyses into netlist cards and
 * moves them to and from the setup dialog and the circuit file. Each analysis keeps its settings
 * as numbered parameters, and a disabled one answers an empty card. The transient dialog also
 * edits a Fourier analysis, which may be absent: the load and store helpers carry its fields,
 * while the two edit methods handle its enabled flag. Fourier settings are saved in a layout that
 * depends on the file version, and an old single output text is split into two nodes on reading.
 */
#include "analysis/TransientAnalyses.h"

#include <algorithm>
#include <memory>

#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"

namespace {

// Parameter numbers of the transient analysis. They are not in card order: the card wants step,
// stop, start and maximum step.
enum TranId {
    kTranStart = 1,
    kTranStop = 2,
    kTranStep = 3,
    kTranMax = 4,
    kTranUic = 5,
    kLinearize = 6
};
// Parameter numbers of the Fourier analysis, a separate numbering: 1 is the start time in a
// transient but the frequency here. They must be used with the Fourier object's own methods.
enum FourierId { kFreq = 1, kOutput = 2, kOutPos = 3, kOutNeg = 4 };

}  // namespace

// --- transient ------------------------------------------------------------------

CTranSweep::CTranSweep() : CSimulation(&AnalysisDescriptors::TRAN) {
    ApplyDefaults({.graphable = 1, .complex = 0});
}

std::string CTranSweep::GetCardText() {
    if (m_enabled == 0) return {};
    if (!IsSpecified(kTranStop))
        return Refuse(
            "Stop time is required for transient analysis.  Use 'Set Up Simulations' to fix.");
    // Runs before the step is tested, so the test sees the step as this call leaves it.
    FillTimeStep(kTranStep, kTranMax);
    if (!IsSpecified(kTranStep))
        return Refuse(
            "Step ceiling is required for transient analysis.  Use 'Set Up Simulations' to fix.");
    std::string card = ".TRAN " + GetParamTextSpaced(kTranStep) + GetParamTextSpaced(kTranStop);
    // The start keeps its place when only the maximum step follows.
    card += IsSpecified(kTranStart) ? GetParamTextSpaced(kTranStart) : std::string(" 0 ");
    if (IsSpecified(kTranMax)) card += GetParamTextSpaced(kTranMax);
    // Making the card has a side effect here: with this flag on, the initial conditions are
    // selected as well.
    if (IsParamTrue(kTranUic)) {
        card += GetParamTextSpaced(kTranUic);
        SelectInitialConditions();
    }
    card += "\r\n";
    const CValue* linearize = FindParam(kLinearize);
    if (linearize != nullptr && linearize->IsSpecified()) {
        const std::string& text = linearize->GetText();
        // The linearize request becomes a line of its own after the transient card, and only for a
        // text that starts with T or t.
        if (!text.empty() && (text[0] == 'T' || text[0] == 't')) card += ".LINEARIZE\r\n";
    }
    return card;
}

// Edits the interface's own Fourier analysis along with this one. Its enabled flag is copied by
// hand on both sides because LoadSetup and StoreSetup leave it alone. When the dialog run answers
// false, neither StoreSetup nor the flag copy is reached.
bool CTranSweep::EditSetup(bool&, bool&) {
    CTranSweepDlgData data;
    LoadDocuments(data);
    CSimulation* fourier = m_simIF != nullptr ? m_simIF->GetAnalysis(kAnalysisFourier) : nullptr;
    LoadSetup(data, fourier);
    if (fourier != nullptr) data.m_fourierEnabled = fourier->m_enabled;
    if (!RunWithScratchCopy(data)) return false;
    StoreSetup(data, fourier);
    if (fourier != nullptr) fourier->m_enabled = data.m_fourierEnabled != 0 ? 1 : 0;
    return true;
}

bool CTranSweep::EditSetupPage(const SetupDocuments& documents, CSimulation* fourier,
                               int& fourierBox) {
    CTranSweepDlgData data;
    // Assigns only the SetupDocuments part of the dialog data; the other fields are filled by
    // LoadSetup.
    static_cast<SetupDocuments&>(data) = documents;
    LoadSetup(data, fourier);
    // The flag comes from the caller's box, not from the Fourier object, so it also works when
    // `fourier` is null. Any nonzero value becomes 1, both going in and coming back.
    data.m_fourierEnabled = fourierBox != 0 ? 1 : 0;
    if (!RunWithScratchCopy(data)) return false;
    StoreSetup(data, fourier);
    fourierBox = data.m_fourierEnabled != 0 ? 1 : 0;
    if (fourier != nullptr) fourier->m_enabled = fourierBox;
    return true;
}

void CTranSweep::LoadSetup(CTranSweepDlgData& data, const CSimulation* fourier) const {
    data.m_startTime = GetParamText(kTranStart);
    data.m_stopTime = GetParamText(kTranStop);
    data.m_stepTime = GetParamText(kTranStep);
    data.m_stepCeiling = GetParamText(kTranMax);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    data.m_linearizeResults = IsParamTrue(kLinearize);
    data.m_useIC = IsParamTrue(kTranUic);
    // Without a Fourier analysis these fields keep the values the dialog data was created with.
    if (fourier != nullptr) {
        fourier->LoadOutputChoice(data, kOutput, kOutPos, kOutNeg);
        data.m_fundamental = fourier->GetParamText(kFreq);
        data.m_fourierGraph = fourier->m_showGraph;
        data.m_fourierTable = fourier->m_showTable;
    }
    data.LoadFrom(*this);
}

void CTranSweep::StoreSetup(const CTranSweepDlgData& data, CSimulation* fourier) {
    data.StoreInto(*this);
    SetReal(kTranStart, data.m_startTime);
    SetReal(kTranStop, data.m_stopTime);
    SetReal(kTranStep, data.m_stepTime);
    SetReal(kTranMax, data.m_stepCeiling);
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    SetBool(kLinearize, data.m_linearizeResults != 0);
    SetBool(kTranUic, data.m_useIC != 0);
    // The transient half is already stored at this point, so a missing Fourier analysis loses only
    // its own fields.
    if (fourier == nullptr) return;
    if (CValue* freq = fourier->FindParam(kFreq)) freq->ParseRealCString(data.m_fundamental);
    fourier->StoreOutputChoice(data, kOutput, kOutPos, kOutNeg);
    fourier->m_showGraph = data.m_fourierGraph;
    fourier->m_showTable = data.m_fourierTable;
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

// Clone comes through here as well, so a copy always starts with a result hint of 1, whatever the
// source held.
CFourier::CFourier(const CFourier& other) : CSimulation(other) { m_resultHint = 1; }

std::string CFourier::GetCardText() {
    if (m_enabled == 0) return {};
    std::string card = ".FOUR " + GetParamTextSpaced(kFreq);
    const std::string output = GetParamText(kOutput);
    // A blank node field stands for ground, written "0", so the choice below needs to compare with
    // "0" only.
    const auto node = [this](int id) {
        const std::string text = GetParamText(id);
        return text.empty() ? std::string("0") : text;
    };
    const std::string pos = node(kOutPos);
    const std::string neg = node(kOutNeg);
    // A named output wins over the node pair. Otherwise nodes "out" and "ref" give V(out,ref),
    // "out" alone gives V(out), and a lone negative node "ref" gives V(0, ref).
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

void CFourier::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    if (ar.IsStoring()) {
        // Files from 57 on carry the output nodes in the parameter values and
        // the two texts empty; older ones read the nodes from the texts.
        const uint16_t version = FileVersionWritten;
        if (version < 38) return;
        // The order of word, two strings and two shorts is the file layout from version 38 on, and
        // the reading half below must follow it exactly. The word carries no setting: reading
        // drops it.
        ar.WriteWord(0xFFFF);
        ar.WriteString(version < 57 ? GetParamText(kOutPos) : "");
        ar.WriteString(version < 57 ? GetParamText(kOutNeg) : "");
        ar.WriteShort(static_cast<int16_t>(m_showGraph));
        ar.WriteShort(static_cast<int16_t>(m_showTable));
        return;
    }
    const uint16_t version = FileVersionRead;
    if (version < 38) {
        // Only a circuit's own analysis had its output named as one text.
        if (m_pDoc == nullptr) return;
        std::string positive, negative;
        // An old text "V(out, ref)" becomes the nodes "out" and "ref"; a text of another shape
        // leaves both nodes empty.
        SplitFourierOutput(GetParamText(kOutput), positive, negative);
        SetString(kOutPos, positive);
        SetString(kOutNeg, negative);
        return;
    }
    ar.ReadWord();
    const std::string positive = ar.ReadString();
    const std::string negative = ar.ReadString();
    // The strings are read for every version from 38 on, to keep the archive in step. From 57 on
    // they are empty, and storing them would wipe the nodes that came with the parameter values.
    if (version < 57) {
        SetString(kOutPos, positive);
        SetString(kOutNeg, negative);
    }
    m_showGraph = ar.ReadShort();
    m_showTable = ar.ReadShort();
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const std::string& text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

// Reads up to a blank, comma, closing parenthesis or the end and leaves `pos` on that character,
// so the caller can tell which one ended the name. The answer is empty when `pos` already stands
// on one.
std::string NodeAt(const std::string& text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ',' && text[pos] != ')') ++pos;
    return text.substr(start, pos - start);
}

}  // namespace

void SplitFourierOutput(const std::string& source, std::string& positive, std::string& negative) {
    positive.clear();
    negative.clear();
    std::string text = Trim(source);
    // find_first_of answers npos for a text without blanks; the minimum turns that into the whole
    // length.
    const size_t firstEnd = std::min(text.find_first_of(" \t"), text.size());
    // Only the part before the first blank is lowered. "V(Out, Ref)" becomes "v(out, Ref)" and
    // gives "out" and "Ref", while "V(Out,Ref)" is lowered as a whole and gives "out" and "ref".
    text = ToLower(text.substr(0, firstEnd)) + text.substr(firstEnd);
    if (text.rfind("v(", 0) != 0 && text.rfind("i(", 0) != 0) return;
    size_t pos = SkipBlanks(text, 2);
    const std::string first = NodeAt(text, pos);
    if (first.empty()) return;
    // A single node is measured against ground: "v(out)" gives "out" and "0".
    if (pos < text.size() && text[pos] == ')') {
        positive = first;
        negative = "0";
        return;
    }
    pos = SkipBlanks(text, pos);
    // Nothing has been assigned yet, so a text such as "v(a b)" leaves both nodes empty.
    if (pos >= text.size() || text[pos] != ',') return;
    positive = first;
    pos = SkipBlanks(text, pos + 1);
    negative = NodeAt(text, pos);
}

// --- linearized transient ----------------------------------------------------------

CLinearize::CLinearize() : CSimulation(&AnalysisDescriptors::LINEARIZE) {
    ApplyDefaults({.graphable = 1, .scalar = 0, .meterPlots = 1, .complex = 0});
}

std::string CLinearize::GetCardText() {
    if (m_enabled == 0) return {};
    // Parameter 1 always follows the keyword here, unlike the bare line that the transient card
    // adds.
    return ".LINEARIZE " + GetParamTextSpaced(1) + "\r\n";
}
