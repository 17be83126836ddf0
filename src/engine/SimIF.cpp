/*
 * Builds, links, hands out and releases the analysis set-ups of one engine interface, and reduces
 * output names typed by the user to what the owning document can translate. Construction fills the
 * option values, creates the set-ups and then points them back at the interface. GetAnalysis is
 * the one map from kind to set-up, and the loops that give default values, the document and the
 * back link all go through it, so a kind it does not know gets none of them. Teardown ends live
 * sessions first, then drops results, then set-ups. Name translation runs through two function
 * pointers installed from outside.
 */
#include "engine/SimIF.h"

#include <cctype>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/NetlistDoc.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "behaviors/ParmDefn.h"
#include "document/CktDoc.h"
#include "engine/LiveSession.h"
#include "model/TextUtil.h"
#include "model/Value.h"

namespace {

// Shared by all interfaces, not kept per object. While one is null, ResolveOutputName passes over
// the matching document.
CSimIF::OutputTranslator g_circuitOutputs = nullptr;
CSimIF::OutputTranslator g_netlistOutputs = nullptr;

// Creates a set-up held through one reference.
template <class T>
T* MakeSetup() {
    T* setup = new T;
    // This count belongs to the interface and is given back by the Release in ReleaseAnalyses.
    setup->AddRef();
    return setup;
}

}  // namespace

CSimIF::CSimIF() { InitDefaults(); }

CSimIF::~CSimIF() {
    // Releases made while the set-ups are taken apart must not free the
    // interface again.
    m_refCount = 100;
    // A session still filling the runs ends while the interface is whole.
    EndLiveSessions(*this);
    DeleteOptionValues();
    // Results can hold counts on set-ups, so they go first; ReleaseAnalyses then finds a count
    // above 1 only where something else still holds the set-up.
    ReleaseResults();
    ReleaseAnalyses();
    for (CParmDefn* definition : m_paramDefs) delete definition;
    for (CValue* value : m_paramValues) delete value;
}

// A null source gives null, since dynamic_cast of a null pointer yields null.
CSimIF* SimIFOfSource(CDocument* source) {
    if (auto* circuit = dynamic_cast<CCktDoc*>(source)) return circuit->GetSimIF();
    if (auto* netlist = dynamic_cast<CNetlistDoc*>(source)) return netlist->GetSimIF();
    return nullptr;
}

// Expects an interface without set-ups: CreateAnalyses overwrites the members without releasing
// what they held. Linking comes after creation because it reaches the set-ups through those
// members.
void CSimIF::InitDefaults() {
    InitOptionValues();
    CreateAnalyses();
    LinkAnalyses();
    m_refCount = 0;
}

void CSimIF::CreateAnalyses() {
    m_op = MakeSetup<COpAnal>();
    m_dcSweep = MakeSetup<CDCsweep>();
    m_tf = MakeSetup<CDCtf>();
    m_dcSens = MakeSetup<CDCsens>();
    m_acSens = MakeSetup<CACsens>();
    m_ac = MakeSetup<CACsweep>();
    m_noise = MakeSetup<CACnoise>();
    m_intNoise = MakeSetup<CACnoise>();
    m_pz = MakeSetup<CACpz>();
    // The loop variable is a reference to the array element; a plain copy would leave the array
    // null.
    for (CACdisto*& disto : m_disto) disto = MakeSetup<CACdisto>();
    m_tran = MakeSetup<CTranSweep>();
    m_paramTran = MakeSetup<CParamTranSweep>();
    m_paramAc = MakeSetup<CParamACSweep>();
    m_fourier = MakeSetup<CFourier>();
    m_show = MakeSetup<CShow>();
    m_showMod = MakeSetup<CShowmod>();
    m_linearize = MakeSetup<CLinearize>();
    m_mcOp = MakeSetup<CMonteCarlo_op>();
    m_mcDc = MakeSetup<CMonteCarlo_dc>();
    m_mcAc = MakeSetup<CMonteCarlo_ac>();
    m_mcTran = MakeSetup<CMonteCarlo_tran>();
    m_networkAnalysis = MakeSetup<CNetworkAnalysis>();

    // Runs only once all members are made, because GetAnalysis writes through m_dcSweep when asked
    // for the dual sweep.
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        CSimulation* setup = GetAnalysis(static_cast<int16_t>(kind));
        // The integrated noise reports one table of totals.
        if (setup != nullptr && setup != m_intNoise) setup->CreateDefaultValues();
    }
    m_intNoise->m_graphable = 0;
    m_intNoise->m_meterPlots = 0;
    m_intNoise->m_complexResults = 0;
    m_intNoise->m_tableByRows = 1;
    // Each of its results turns its table on. On from the start, so that a
    // circuit reopened without such a result has the set-up it was saved
    // with: the file does not keep this set-up.
    m_intNoise->m_showTable = 1;
}

void CSimIF::ReleaseAnalyses() {
    // A new set-up member needs an entry here as well as in CreateAnalyses and GetAnalysis.
    // m_stateDisplay is absent because its unique_ptr releases it. The members keep their old
    // addresses afterwards, so they must not be used again.
    CSimulation* setups[] = {
        m_op,       m_dcSweep,   m_tf,   m_dcSens,    m_acSens,  m_ac,      m_noise,
        m_intNoise, m_pz,        m_tran, m_paramTran, m_paramAc, m_fourier, m_show,
        m_showMod,  m_linearize, m_mcOp, m_mcDc,      m_mcAc,    m_mcTran,  m_networkAnalysis};
    const auto release = [](CSimulation* setup) {
        if (setup == nullptr) return;
        // A result that still holds the set-up outlives this interface.
        if (setup->GetRefCount() > 1) setup->SetSimIF(nullptr);
        setup->Release();
    };
    for (CSimulation* setup : setups) release(setup);
    for (CACdisto* disto : m_disto) release(disto);
}

void CSimIF::SetCircuit(CCktDoc* doc) {
    m_circuitDoc = doc;
    for (int kind = 0; kind < kAnalysisUnknown; ++kind)
        if (CSimulation* setup = GetAnalysis(static_cast<int16_t>(kind))) setup->SetDocument(doc);
}

void CSimIF::LinkAnalyses() {
    for (int kind = 0; kind < kAnalysisUnknown; ++kind)
        if (CSimulation* setup = GetAnalysis(static_cast<int16_t>(kind))) setup->SetSimIF(this);
}

CSimulation* CSimIF::GetAnalysis(int16_t kind) {
    switch (kind) {
        case kAnalysisDcOp:
            return m_op;
        case kAnalysisDcSweepDual:
            // This lookup changes state: the plain DC sweep case returns the same object and does
            // not clear the flag.
            m_dcSweep->m_stepped = 1;
            return m_dcSweep;
        case kAnalysisDcSweep:
            return m_dcSweep;
        case kAnalysisAc:
            return m_ac;
        case kAnalysisTran:
            return m_tran;
        case kAnalysisDisto:
        case kAnalysisDisto2H:
        case kAnalysisDisto3H:
        case kAnalysisDistoF1MinusF2:
        case kAnalysisDistoF1PlusF2:
        case kAnalysisDisto2F1MinusF2:
            // kAnalysisDisto gives index 0. The six distortion kinds must stay consecutive from
            // there, or the index picks the wrong object or leaves the array.
            return m_disto[kind - kAnalysisDisto];
        case kAnalysisNoise:
            return m_noise;
        case kAnalysisIntNoise:
            return m_intNoise;
        case kAnalysisFourier:
            return m_fourier;
        case kAnalysisPoleZero:
            return m_pz;
        case kAnalysisTransferFunction:
            return m_tf;
        case kAnalysisDcSens:
            return m_dcSens;
        case kAnalysisShow:
            return m_show;
        case kAnalysisShowMod:
            return m_showMod;
        case kAnalysisLinearize:
            return m_linearize;
        case kAnalysisParamTran:
            return m_paramTran;
        case kAnalysisParamAc:
            return m_paramAc;
        case kAnalysisMcOp:
            return m_mcOp;
        case kAnalysisMcDc:
            return m_mcDc;
        case kAnalysisMcAc:
            return m_mcAc;
        case kAnalysisMcTran:
            return m_mcTran;
        case kAnalysisAcSens:
            return m_acSens;
        case kAnalysisNetwork:
            return m_networkAnalysis;
        default:
            return nullptr;
    }
}

// --- output names ---------------------------------------------------------------

CSimIF::OutputTranslator CSimIF::InstallCircuitOutputTranslator(OutputTranslator translator) {
    // Handing back the previous translator lets a caller restore it later; null uninstalls.
    OutputTranslator old = g_circuitOutputs;
    g_circuitOutputs = translator;
    return old;
}

CSimIF::OutputTranslator CSimIF::InstallNetlistOutputTranslator(OutputTranslator translator) {
    OutputTranslator old = g_netlistOutputs;
    g_netlistOutputs = translator;
    return old;
}

// "V(Out)" is lowered to "v(out)", loses its first letter and parentheses, and leaves "out". "R1"
// has no parenthesis after its first letter, so the whole "r1" is used.
std::string CSimIF::ResolveOutputName(const std::string& name) const {
    std::string s = Trim(name);
    if (s.empty()) return {};
    s = ToLower(s);
    std::string p = s;
    std::string r = s.substr(1);
    const size_t first = r.find_first_not_of(" \t\r\n");
    // Skipping blanks here lets "v (out)" read like "v(out)".
    r = first == std::string::npos ? std::string() : r.substr(first);
    if (!r.empty() && r[0] == '(') {
        r.erase(0, 1);
        // "v()" leaves only ")" and fails the size test; "v(out" fails the test for the closing
        // parenthesis. Both give an empty string.
        if (r.size() < 2 || r.back() != ')') return {};
        p = r.substr(0, r.size() - 1);
    }
    // The netlist document is asked first; the circuit gets its turn only when the netlist or its
    // translator is missing.
    if (m_netlistDoc != nullptr && g_netlistOutputs != nullptr) return g_netlistOutputs(*this, p);
    if (m_circuitDoc != nullptr && g_circuitOutputs != nullptr) return g_circuitOutputs(*this, p);
    // Without a document to translate it the part name stands as given:
    // the text after the first letter would cut the name short.
    return p;
}
