// The engine interface in the circuit file, its copy, and the set-ups that
// results bring with them.
#include <iterator>
#include <memory>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/SimOptions.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "results/SimulationResult.h"

namespace {

// Older files kept no parameter numbers with the option values: each value
// takes the number of the next settable row, in table order.
void NumberOptionValuesByPosition(std::vector<CValue*>& values) {
    // Settable rows and values are matched one to one from the top. If rows 0 and 2 are settable
    // and row 1 is not, the first value takes the number of row 0 and the second that of row 2.
    const OptionTableInfo& table = FullOptionTable;
    int row = 0;
    for (CValue* value : values) {
        while (row < table.rowCount && !IsSettableOption(table.rows[row])) ++row;
        // Values beyond the last settable row keep the number they have.
        if (row >= table.rowCount) break;
        // A null entry still uses up its row, so the values after it do not shift to a wrong
        // number.
        if (value != nullptr) value->SetParamNumber(static_cast<int16_t>(table.rows[row].number));
        ++row;
    }
}

}  // namespace

// One routine serves both directions. The set-ups read or write themselves according to the
// archive, while the plain fields at the end have a storing and a loading half. The order of the
// calls is the file layout, and each version test must hold alike for writing and reading, or
// everything after it is read from the wrong place.
void CSimIF::Serialize(Archive& ar) {
    const bool storing = ar.IsStoring();
    const uint16_t v = storing ? FileVersionWritten : FileVersionRead;
    // These nine are in the record of every version, in this order. Of the distortion set-ups only
    // the first is among them.
    CSimulation* first[] = {m_dcSweep, m_tf,       m_dcSens, m_ac,     m_noise,
                            m_pz,      m_disto[0], m_tran,   m_fourier};
    for (CSimulation* setup : first) setup->Serialize(ar);
    if (v > 7) {
        m_show->Serialize(ar);
        m_showMod->Serialize(ar);
        if (v > 9) m_op->Serialize(ar);
        if (v > 32) m_paramTran->Serialize(ar);
        if (v > 34) {
            m_mcOp->Serialize(ar);
            m_mcDc->Serialize(ar);
            m_mcAc->Serialize(ar);
            m_mcTran->Serialize(ar);
        }
        if (v > 36) m_paramAc->Serialize(ar);
        if (v > 38) {
            // This set-up may not exist yet, so it is made on first need with one reference held
            // by this interface. A file of version 38 or older does not get here and can leave it
            // null.
            if (m_acSens == nullptr) {
                m_acSens = new CACsens;
                m_acSens->AddRef();
                m_acSens->SetSimIF(this);
            }
            m_acSens->Serialize(ar);
        }
        if (v > 115) m_networkAnalysis->Serialize(ar);
    }
    if (!storing) {
        // The further distortion set-ups and the integrated noise are not
        // in the record: they are switched with the first distortion and
        // the noise, and the further distortions show as the first does.
        for (size_t i = 1; i < std::size(m_disto); ++i) {
            m_disto[i]->m_enabled = m_disto[0]->m_enabled;
            m_disto[i]->m_showGraph = m_disto[0]->m_showGraph;
            m_disto[i]->m_showTable = m_disto[0]->m_showTable;
        }
        m_intNoise->m_enabled = m_noise->m_enabled;
    }
    if (storing) {
        if (v > 42) ar << m_icText << m_nodesetText;
        ar << m_icEnabled << m_nodesetEnabled << m_reservedFlag;
        // A constant fills this place in the layout. Loading reads it into a variable that is not
        // used, so neither side can drop it alone.
        ar << int32_t{1};
        std::vector<Persistent*> values(m_optionValues.begin(), m_optionValues.end());
        ar.WriteObjArray(values);
        return;
    }
    if (v > 42) ar >> m_icText >> m_nodesetText;
    int32_t ignored = 0;
    ar >> m_icEnabled >> m_nodesetEnabled >> m_reservedFlag >> ignored;
    // The values held so far are deleted before the file's list is taken in. The vector is cleared
    // as well, so that no deleted pointer stays in it if reading then fails.
    DeleteOptionValues();
    m_optionValues.clear();
    try {
        for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
            ar.Adopt(value);
            m_optionValues.push_back(value);
        }
    } catch (const ArchiveError&) {
        // A broken list is dropped and rebuilt below; the rest of the file
        // is not this record's to judge.
        DeleteOptionValues();
        m_optionValues.clear();
        // The error is not passed on, so loading continues with an empty list. This flag is what
        // tells the outside that the options could not be read.
        SimIFOptionsReadProblem = true;
    }
    // Numbers are given before the update, so that it works on values that already carry them.
    // After a broken list there is nothing to number and the loop does no work.
    if (v <= 63) NumberOptionValuesByPosition(m_optionValues);
    UpdateOptionValues();
}

// Makes this interface a separate copy: option values are cloned and set-ups are copied into the
// ones already here, while the two document pointers are simply shared. Copying from itself has to
// stop at once, since the old option values are deleted on the way.
CSimIF& CSimIF::CopyFrom(const CSimIF& other) {
    if (&other == this) return *this;
    m_circuitDoc = other.m_circuitDoc;
    m_netlistDoc = other.m_netlistDoc;
    for (size_t i = 0; i < m_optionValues.size(); ++i) {
        // A pointer that the other interface holds at the same index belongs to the other and must
        // survive, as it is cloned below. Only values that are this one's own are deleted.
        const bool shared =
            i < other.m_optionValues.size() && other.m_optionValues[i] == m_optionValues[i];
        if (!shared) delete m_optionValues[i];
    }
    // The list gets the other's length first, with null entries left null, so each index means the
    // same value in both.
    m_optionValues.assign(other.m_optionValues.size(), nullptr);
    for (size_t i = 0; i < other.m_optionValues.size(); ++i)
        if (other.m_optionValues[i] != nullptr)
            m_optionValues[i] = new CValue(*other.m_optionValues[i]);
    // The cast is there only to call GetAnalysis on the other interface.
    CSimIF& source = const_cast<CSimIF&>(other);
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        // The dual sweep uses the same set-up as the plain sweep and would be copied twice. The
        // first distortion has its own copy call after the loop.
        if (kind == kAnalysisDcSweepDual || kind == kAnalysisDisto) continue;
        CSimulation* mine = GetAnalysis(static_cast<int16_t>(kind));
        CSimulation* theirs = source.GetAnalysis(static_cast<int16_t>(kind));
        // A set-up missing on either side is passed over, and one that both share needs no copy.
        if (mine != nullptr && theirs != nullptr && mine != theirs) mine->CopyFrom(*theirs);
    }
    if (m_intNoise != nullptr && other.m_intNoise != nullptr)
        m_intNoise->CopyFrom(*other.m_intNoise);
    m_disto[0]->CopyFromDisto(*other.m_disto[0]);
    // The other's session is not the copy's: a netlist made from a running
    // circuit would otherwise keep its windows for good.
    m_keepRuns = other.m_keepRuns;
    m_goRun = other.m_goRun;
    m_probeDeep = other.m_probeDeep;
    m_probeWide = other.m_probeWide;
    m_generateCurrents = other.m_generateCurrents;
    m_circuitMode = other.m_circuitMode;
    m_refreshIntervalMs = other.m_refreshIntervalMs;
    m_refreshMode = other.m_refreshMode;
    m_replaceResults = other.m_replaceResults;
    m_probesInDegrees = other.m_probesInDegrees;
    m_probesInDb = other.m_probesInDb;
    LinkAnalyses();
    return *this;
}

// Puts a set-up in the place of its kind and takes a reference to it. A null set-up changes
// nothing, and one whose type does not fit the kind's member leaves that member as it was.
void CSimIF::SetAnalysis(int16_t kind, CSimulation* setup) {
    if (setup == nullptr) return;
    const auto install = [&](auto*& member) {
        using T = std::remove_reference_t<decltype(*member)>;
        // The type wanted is deduced from the member, so one lambda serves all the cases with a
        // checked cast.
        T* typed = dynamic_cast<T*>(setup);
        if (typed == nullptr) return;
        // The new reference is taken before the old one is given back. If the same set-up is
        // installed again, releasing first could destroy it.
        typed->AddRef();
        if (member != nullptr) member->Release();
        member = typed;
    };
    switch (kind) {
        case kAnalysisDcOp:
            install(m_op);
            break;
        case kAnalysisDcSweep:
        case kAnalysisDcSweepDual:
            install(m_dcSweep);
            break;
        case kAnalysisAc:
            install(m_ac);
            break;
        case kAnalysisTran:
            install(m_tran);
            break;
        case kAnalysisDisto:
        case kAnalysisDisto2H:
        case kAnalysisDisto3H:
        case kAnalysisDistoF1MinusF2:
        case kAnalysisDistoF1PlusF2:
        case kAnalysisDisto2F1MinusF2:
            // The index relies on the distortion kinds being numbered without gaps in the order of
            // the array: kAnalysisDisto gives 0 and the next kind 1.
            install(m_disto[kind - kAnalysisDisto]);
            break;
        case kAnalysisNoise:
            install(m_noise);
            break;
        case kAnalysisIntNoise:
            install(m_intNoise);
            break;
        case kAnalysisFourier:
            install(m_fourier);
            break;
        case kAnalysisPoleZero:
            install(m_pz);
            break;
        case kAnalysisTransferFunction:
            install(m_tf);
            break;
        case kAnalysisDcSens:
            install(m_dcSens);
            break;
        case kAnalysisShow:
            install(m_show);
            break;
        case kAnalysisShowMod:
            install(m_showMod);
            break;
        case kAnalysisLinearize:
            install(m_linearize);
            break;
        case kAnalysisParamTran:
            install(m_paramTran);
            break;
        case kAnalysisParamAc:
            install(m_paramAc);
            break;
        case kAnalysisMcOp:
            install(m_mcOp);
            break;
        case kAnalysisMcDc:
            install(m_mcDc);
            break;
        case kAnalysisMcAc:
            install(m_mcAc);
            break;
        case kAnalysisMcTran:
            install(m_mcTran);
            break;
        case kAnalysisAcSens:
            install(m_acSens);
            break;
        case kAnalysisNetwork:
            install(m_networkAnalysis);
            break;
        default:
            break;
    }
    // Only the result of the set-up's own kind takes it: a result of
    // another kind keeps the set-up it was made with.
    if (CSimulationResult* latest = FindResult(kind)) latest->SetAnalysis(setup);
}

// The DC sensitivity counts here only when its parameter 12 exists and is specified. Its set-up
// can be used without a null test, because a missing one is never reported as selected.
bool CSimIF::HasAcAnalysis() const {
    return IsAcSelected() || IsParamAcSelected() || IsMcAcSelected() || IsDistoSelected() ||
           IsNoiseSelected() ||
           (IsDcSensSelected() && m_dcSens->FindParam(12) != nullptr &&
            m_dcSens->FindParam(12)->IsSpecified());
}

namespace {

// The circuit file's engine-interface record. A circuit always has its
// interface; should one be missing, a default one keeps the file's layout.
class SimIFFileRecord : public SimIFRecord {
public:
    void Write(Archive& ar, CCktDoc& doc) override { Of(doc).Serialize(ar); }
    void Read(Archive& ar, CCktDoc& doc) override { Of(doc).Serialize(ar); }

private:
    // Gives the circuit's own interface or a fresh default one. The default belongs to this record
    // and lasts until the next call that needs one, so the reference must not be kept, and what is
    // read into it does not reach the circuit.
    CSimIF& Of(CCktDoc& doc) {
        if (doc.GetSimIF() != nullptr) return *doc.GetSimIF();
        m_scratch = std::make_unique<CSimIF>();
        return *m_scratch;
    }
    std::unique_ptr<CSimIF> m_scratch;
};

// The lambda runs while the program's static objects are initialised, which installs the record
// without an explicit call. The constant exists only to make it run.
const bool kSimIFRecordInstalled = [] {
    CircuitFileRecords::Get().simIF = std::make_unique<SimIFFileRecord>();
    return true;
}();

}  // namespace
