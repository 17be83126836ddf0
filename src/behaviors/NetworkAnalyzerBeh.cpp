/*
 * Supplies the test sources of a network analysis and edits that analysis' settings. The shared
 * NetworkAnalysis.subRunIndex selects the driven port; HasAcSource and WriteElementText both read
 * it, so they agree on whether a pass is under way. EditProperties reaches the circuit's analysis
 * object through the document's simulation interface and also puts the reference impedance in
 * m_value.
 */
#include "behaviors/NetworkAnalyzerBeh.h"

#include "analysis/AnalysisKind.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/SetupDialogData.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CNetworkAnalyzerBeh, CPrimitiveBehavior, 0x80000003u)

namespace {

// Ids that EditProperties hands to FindParam; they have to match the parameter ids of the network
// analysis.
enum AnalyzerParam { kStart = 4, kStop = 5, kSteps = 6, kInterval = 7, kZ0 = 14 };

}  // namespace

// m_value is missing from the initializer list, so it is default-constructed instead of copied.
CNetworkAnalyzerBeh::CNetworkAnalyzerBeh(const CNetworkAnalyzerBeh& other)
    : CPrimitiveBehavior(other) {
    InitDefaults();
}

void CNetworkAnalyzerBeh::InitDefaults() { m_unused = -1; }

void CNetworkAnalyzerBeh::Serialize(Archive& ar) { CPrimitiveBehavior::Serialize(ar); }

bool CNetworkAnalyzerBeh::HasAcSource() const {
    return NetworkAnalysis.subRunIndex == 0 || NetworkAnalysis.subRunIndex == 1;
}

bool CNetworkAnalyzerBeh::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    out.clear();
    const int driven = NetworkAnalysis.subRunIndex;
    // Index 0 drives the port on pins 0 and 1, index 1 the one on pins 2 and 3. Any other index
    // succeeds with empty text.
    if (driven != 0 && driven != 1) return true;
    auto* part = dynamic_cast<CPart*>(GetOwnerPart());
    const std::string name = part != nullptr ? part->GetInstanceName() : m_partName;
    std::string nodes[4];
    const bool fourPins = part != nullptr && part->GetIntPins() != nullptr &&
                          part->GetIntPins()->Group(0).GetSize() >= 4;
    for (int i = 0; i < 4 && fourPins; ++i) {
        if (const CIntPin* pin = part->GetIntPin(i)) nodes[i] = pin->nodeName;
    }
    if (!fourPins) {
        ShowMessage("The network analyzer " + name +
                    " needs four pins; its test sources cannot be written.");
        return false;
    }
    // With index 0, m_partName X1 and nodes a, b, c, d the lines are "v1X1 a b 0 AC 1" and "v2X1 c
    // d 0"; with index 1 the AC part moves to the second line.
    out = "v1" + m_partName + " " + nodes[0] + " " + nodes[1] + (driven == 0 ? " 0 AC 1" : " 0") +
          "\n";
    out += "v2" + m_partName + " " + nodes[2] + " " + nodes[3] + (driven == 1 ? " 0 AC 1" : " 0") +
           "\n";
    return true;
}

void CNetworkAnalyzerBeh::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    CSimulation* analysis = simIF != nullptr ? simIF->GetAnalysis(kAnalysisNetwork) : nullptr;
    // Past this test doc cannot be null, which the SetModifiedFlag call below relies on.
    if (analysis == nullptr) return;
    auto* part = dynamic_cast<CPart*>(partBase);
    CNetworkAnalyzerDlgData data;
    LoadNetworkAnalyzerDlg(*analysis, part != nullptr ? part->GetInstanceName() : std::string(),
                           data);
    if (RunDialog(data) != DialogResult::Ok) return;

    if (part != nullptr) {
        ApplyPartTitle(*this, part, data.m_titleText);
        m_value.ParseRealCString(data.m_z0);
    }
    doc->SetModifiedFlag(true);
    m_edited = 1;
    if (CValue* interval = analysis->FindParam(kInterval))
        interval->ParseLetterCode(data.m_stepType.c_str());
    const std::pair<int, const std::string*> reals[] = {{kStart, &data.m_start},
                                                        {kStop, &data.m_stop},
                                                        {kSteps, &data.m_numSteps},
                                                        {kZ0, &data.m_z0}};
    // A parameter the analysis lacks is skipped. kZ0 gets the same text that m_value was parsed
    // from.
    for (const auto& [id, text] : reals)
        if (CValue* value = analysis->FindParam(id)) value->ParseReal(text->c_str());
}
