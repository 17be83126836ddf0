#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/Simulation.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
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

void SerializeShowFlags(Archive& ar, int32_t& showGraph, int32_t& showTable) {
    if (ar.IsStoring()) {
        ar << showGraph << showTable;
    } else {
        ar >> showGraph >> showTable;
    }
}

}  // namespace

void CSimulation::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        StoreRecord(ar);
        return;
    }
    ++AnalysisRecordsRead;
    try {
        LoadRecord(ar);
    } catch (const ReportedArchiveError&) {
        AnalysisLoadFailed = true;
        DeleteValues();
        throw;
    } catch (const std::exception& e) {
        AnalysisLoadFailed = true;
        DeleteValues();
        const std::string count = std::to_string(AnalysisRecordsRead);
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

void CSimulation::StoreRecord(Archive& ar) {
    const uint16_t version = FileVersionWritten;
    ar << m_enabled << m_graphable;
    std::vector<Persistent*> values(m_values.begin(), m_values.end());
    int live = 0;
    for (const CValue* value : m_values) live += value != nullptr ? 1 : 0;
    ar.WriteWord(static_cast<uint16_t>(m_values.size()));
    ar.WriteWord(static_cast<uint16_t>(live));
    ar.WriteObjArray(values);
    ar << m_listing;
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
    DeleteValues();
    ar.ReadWord();  // size mark and live count: the list itself says how many
    ar.ReadWord();
    for (Persistent* value : ar.ReadObjArray(Z9_CLASS(CValue))) {
        // A value listed twice would be freed twice.
        ar.Adopt(value);
        m_values.push_back(static_cast<CValue*>(value));
    }
    CompleteValues();
    if (version > 7) ar >> m_listing;
    if (version > 58) SerializeShowFlags(ar, m_showGraph, m_showTable);
    if (version > 113) {
        ar >> m_histogram;
        m_histogramIntervals = ar.ReadShort();
    }
    if (version > 114) ar >> m_metaGraph >> m_metaTable;
}

void CACdisto::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_useF2OverF1;
    } else if (FileVersionRead > 35) {
        m_useF2OverF1 = ar.ReadLong() != 0 ? 1 : 0;
    } else {
        m_useF2OverF1 = 1;
    }
}

void CACnoise::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    if (version <= 53) return;
    if (ar.IsStoring()) {
        ar << m_noiseText;
    } else {
        ar >> m_noiseText;
    }
}

void CACsens::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    if (version > 57) SerializeShowFlags(ar, m_showGraph, m_showTable);
    // Sensitivities are a table of numbers, whatever the file says.
    m_showGraph = 0;
    m_showTable = 1;
    m_graphable = 1;
}

void CDCsens::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    m_showGraph = 0;
    m_showTable = 1;
    m_graphable = 0;
}

void CMonteCarlo_op::Serialize(Archive& ar) {
    CSimulation::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    if (version > 57) SerializeShowFlags(ar, m_showGraph, m_showTable);
}
