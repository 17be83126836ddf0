/*
 * Stores and loads analysis set-ups in the circuit file's archive. The base class handles the part
 * common to all, and some derived classes append fields of their own after it. The state display
 * fields form a separate record, which the circuit file code reaches through the handler installed
 * at the end. Fields have no tags: writer and reader must agree on order, width and version test,
 * or everything after the first difference is misread.
 */
#include <memory>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/Simulation.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/FileVersion.h"
#include "results/RecordGuard.h"

Z9_IMPLEMENT_SERIAL(CSimulation, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(COpAnal, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDCsweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDCparamSweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDCsens, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CACsens, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDCtf, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CACsweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CACdisto, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CACnoise, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CACpz, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranSweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CParamTranSweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CParamACSweep, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMonteCarlo_op, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMonteCarlo_dc, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMonteCarlo_ac, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMonteCarlo_tran, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CFourier, CSimulation, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CLinearize, CSimulation, 0x80000008u)
Z9_IMPLEMENT_SERIAL(CShow, CSimulation, 0x80000008u)
Z9_IMPLEMENT_SERIAL(CShowmod, CSimulation, 0x80000008u)
Z9_IMPLEMENT_SERIAL(CNetworkAnalysis, CSimulation, 0x80000003u)

namespace {

// Used by the base record and again by some derived ones; the graph flag comes first in both
// directions.
void SerializeShowFlags(Archive& ar, int32_t& showGraph, int32_t& showTable) {
    if (ar.IsStoring()) {
        ar << showGraph << showTable;
    } else {
        ar >> showGraph >> showTable;
    }
}

}  // namespace

// Storing goes straight through, while loading is counted and guarded. On failure the values read
// so far are deleted, the failure flag is set and the exception leaves this method, so no
// half-filled set-up is kept.
void CSimulation::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        StoreRecord(ar);
        return;
    }
    // Counted before the load, so the message gives the number of the record that broke: a failure
    // in the third one ends in ", 3".
    ++AnalysisRecordsRead;
    try {
        LoadRecord(ar);
    } catch (const ReportedArchiveError&) {
        // This kind of error goes on as it is, without a second message.
        AnalysisLoadFailed = true;
        DeleteValues();
        throw;
    } catch (const std::exception& e) {
        AnalysisLoadFailed = true;
        DeleteValues();
        const std::string count = std::to_string(AnalysisRecordsRead);
        // A set-up without a descriptor has no card name to show, so the message then carries the
        // count alone.
        const std::string message =
            m_info != nullptr
                ? "Error while restoring simulation " + std::string(m_info->cardName) + ", " + count
                : "Error while restoring simulation, " + count;
        ShowMessage(message);
        // The bytes after a broken record are not the next record's: the
        // load stops here instead of reading on.
        throw ReportedArchiveError(message + ": " + e.what());
    }
}

void CSimulation::WriteStateFields(Archive& ar) { SerializeStateFields(ar, FileVersionWritten); }

void CSimulation::ReadStateFields(Archive& ar) { SerializeStateFields(ar, FileVersionRead); }

// One pass serves both directions, so the order of reading cannot drift from the order of writing.
// The three helpers choose the direction, and the caller supplies the version that belongs to it.
void CSimulation::SerializeStateFields(Archive& ar, uint16_t version) {
    const bool storing = ar.IsStoring();
    auto word = [&](int32_t& value) {
        if (storing)
            ar << value;
        else
            ar >> value;
    };
    auto half = [&](int16_t& value) {
        if (storing)
            ar.WriteShort(value);
        else
            value = ar.ReadShort();
    };
    auto text = [&](std::string& value) {
        if (storing)
            ar.WriteString(value);
        else
            value = ar.ReadString();
    };
    word(m_showBranchCurrents);
    word(m_showNodeVoltages);
    // Each such test ends the record for files of that age: version 141 stops after
    // m_voltageGroundMid, 142 after m_powerScaling. Fields not reached keep their present values.
    // A new field belongs at the end behind a new test, as anywhere else it would shift the older
    // layouts.
    if (version <= 140) return;
    text(m_fixedMaxCurrent);
    half(m_currentScaling);
    text(m_fixedMinCurrent);
    word(m_showCurrentText);
    word(m_showVoltageText);
    // Holds a place in the layout: written as zero, and on loading read and dropped, so that the
    // fields after it line up.
    int32_t reserved = 0;
    word(reserved);
    word(m_logBulgeSize);
    word(m_logWireColor);
    word(m_logArrowSize);
    word(m_logArrowColor);
    text(m_fixedMaxVoltage);
    text(m_fixedMinVoltage);
    word(m_voltageGroundMid);
    if (version <= 141) return;
    text(m_fixedMaxPower);
    text(m_fixedMinPower);
    word(m_powerZeroMid);
    word(m_logPartColor);
    half(m_powerScaling);
    if (version <= 142) return;
    word(m_currentZeroMin);
    word(m_powerZeroMin);
    word(m_voltageZeroMin);
    if (version <= 145) return;
    word(m_overrideScaling);
}

// The counterpart of LoadRecord, field for field; a change to one needs the same change in the
// other.
void CSimulation::StoreRecord(Archive& ar) {
    const uint16_t version = FileVersionWritten;
    ar << m_enabled << m_graphable;
    std::vector<Persistent*> values(m_values.begin(), m_values.end());
    // Empty slots count towards the size but not towards the live count: eight slots with two
    // empty ones write 8 and then 6.
    int live = 0;
    for (const CValue* value : m_values) live += value != nullptr ? 1 : 0;
    ar.WriteWord(static_cast<uint16_t>(m_values.size()));
    ar.WriteWord(static_cast<uint16_t>(live));
    ar.WriteObjArray(values);
    if (version > 7) ar << m_listing;
    if (version > 58) SerializeShowFlags(ar, m_showGraph, m_showTable);
    if (version > 113) {
        ar << m_histogram;
        ar.WriteShort(m_histogramIntervals);
    }
    if (version > 114) ar << m_metaGraph << m_metaTable;
}

void CSimulation::LoadRecord(Archive& ar) {
    const uint16_t version = FileVersionRead;
    ar >> m_enabled >> m_graphable;
    // Frees the values held until now, since the loop below appends to the list and would
    // otherwise add to the old ones.
    DeleteValues();
    ar.ReadWord();  // size mark and live count: the list itself says how many
    ar.ReadWord();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        // A result's set-up is the circuit's own, so its values come back
        // as references to the ones the circuit's record already took; this
        // set-up gets copies of them, as a value held twice would be freed
        // twice.
        if (value == nullptr || ar.IsHeldByLoad(value)) {
            ar.Adopt(value);
            m_values.push_back(value);
        } else {
            m_values.push_back(new CValue(*value));
        }
    }
    CompleteValues();
    // From here on, fields newer than the file are not read and keep what the set-up already held.
    // The tests mirror those in StoreRecord.
    if (version > 7) ar >> m_listing;
    if (version > 58) SerializeShowFlags(ar, m_showGraph, m_showTable);
    if (version > 113) {
        ar >> m_histogram;
        m_histogramIntervals = ar.ReadShort();
    }
    if (version > 114) ar >> m_metaGraph >> m_metaTable;
}

// The extra flag follows the whole base record and exists from version 36 on. Any stored number
// other than zero loads as 1; for version 35 and older the flag is set to 1.
void CACdisto::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    if (ar.IsStoring()) {
        if (FileVersionWritten > 35) ar << m_useF2OverF1;
    } else if (FileVersionRead > 35) {
        m_useF2OverF1 = ar.ReadLong() != 0 ? 1 : 0;
    } else {
        m_useF2OverF1 = 1;
    }
}

void CACnoise::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    // Versions up to 53 end with the base record, and the text is then left as it is.
    if (version <= 53) return;
    if (ar.IsStoring()) {
        ar << m_noiseText;
    } else {
        ar >> m_noiseText;
    }
}

// Sensitivities are a table of numbers, whatever the file says. Set before
// a save as well, so that what is written is what the set-up holds and a
// second save writes the same bytes.
void CACsens::Serialize(Archive& ar) {
    auto fix = [this] {
        m_showGraph = 0;
        m_showTable = 1;
        m_graphable = 1;
    };
    if (ar.IsStoring()) fix();
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    // The limit is one lower than in the base record: version 58 has the flags only here, and from
    // 59 on they are stored twice. Both copies have to be read to reach the next record.
    if (version > 57) SerializeShowFlags(ar, m_showGraph, m_showTable);
    // Needed again after loading, because the flags just read have replaced the fixed ones.
    fix();
}

// Same approach as for the AC sensitivities, but with m_graphable at 0 and no second copy of the
// flags in the record.
void CDCsens::Serialize(Archive& ar) {
    auto fix = [this] {
        m_showGraph = 0;
        m_showTable = 1;
        m_graphable = 0;
    };
    if (ar.IsStoring()) fix();
    CSimulation::Serialize(ar);
    fix();
}

void CMonteCarlo_op::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    // Nothing is forced here, so from version 59 on this second copy, read last, is the one that
    // counts.
    if (version > 57) SerializeShowFlags(ar, m_showGraph, m_showTable);
}

namespace {

// The circuit file's state display records of the analyses (kind 3
// transient, 0 operating point, 2 AC sweep, 1 DC sweep), their power and
// plot flags and the steady-state display set-up.
class AnalysisStateFile : public AnalysisStateRecords {
public:
    void WriteStateFields(Archive& ar, CCktDoc& doc, int kind) override {
        Analysis(doc, kind).WriteStateFields(ar);
    }
    void ReadStateFields(Archive& ar, CCktDoc& doc, int kind) override {
        Analysis(doc, kind).ReadStateFields(ar);
    }
    void WriteSecondStateFields(Archive& ar, CCktDoc& doc, int kind) override {
        // The same call serves writing and reading, as the archive itself carries the direction.
        Analysis(doc, kind).SerializePowerFlags(ar);
    }
    void ReadSecondStateFields(Archive& ar, CCktDoc& doc, int kind) override {
        Analysis(doc, kind).SerializePowerFlags(ar);
    }
    // The full set-up record comes first and the state fields directly after it; ReadSteadyState
    // takes them in the same order.
    void WriteSteadyState(Archive& ar, CCktDoc& doc) override {
        CSimulation& setup = SteadyState(doc);
        setup.Serialize(ar);
        setup.WriteStateFields(ar);
    }
    void ReadSteadyState(Archive& ar, CCktDoc& doc) override {
        CSimulation& setup = SteadyState(doc);
        setup.Serialize(ar);
        setup.ReadStateFields(ar);
        // The steady-state display starts without its schematic overlays.
        setup.m_showBranchCurrents = 0;
        setup.m_showNodeVoltages = 0;
        setup.m_showPartPower = 0;
    }

private:
    // A circuit without its interface or that analysis still reads and
    // writes the record's bytes, through a set-up of the kind's defaults.
    CSimulation& Analysis(CCktDoc& doc, int kind) {
        CSimIF* simIF = doc.GetSimIF();
        // GetAnalysis may also find nothing for a kind, and that case takes the same way out as a
        // missing interface.
        CSimulation* analysis = simIF != nullptr ? simIF->GetAnalysis(static_cast<int16_t>(kind)) : nullptr;
        return analysis != nullptr ? *analysis : Scratch(kind);
    }
    CSimulation& SteadyState(CCktDoc& doc) {
        CSimIF* simIF = doc.GetSimIF();
        if (simIF != nullptr) return *simIF->GetStateDisplay();
        // Made anew at each call, so nothing from an earlier record gets into this one.
        m_scratch = std::make_unique<CSimulation>();
        return *m_scratch;
    }
    CSimulation& Scratch(int kind) {
        switch (kind) {
            case kAnalysisTran:
                m_scratch = std::make_unique<CTranSweep>();
                break;
            case kAnalysisAc:
                m_scratch = std::make_unique<CACsweep>();
                break;
            case kAnalysisDcSweep:
                m_scratch = std::make_unique<CDCsweep>();
                break;
            case kAnalysisDcOp:
                m_scratch = std::make_unique<COpAnal>();
                break;
            default:
                m_scratch = std::make_unique<CSimulation>();
                break;
        }
        return *m_scratch;
    }

    std::unique_ptr<CSimulation> m_scratch;
};

// The constant exists for its initializer, which installs the handler during static
// initialisation. Its value is not used here.
const bool kStateRecordsInstalled = [] {
    CircuitFileRecords::Get().analysisState = std::make_unique<AnalysisStateFile>();
    return true;
}();

}  // namespace
