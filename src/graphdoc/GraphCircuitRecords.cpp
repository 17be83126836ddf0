// The graph records of the circuit file: one default record per analysis
// kind, the settings graph, the copies the engine interface keeps as the
// templates of the next run's graphs, and the three blocks of settings that
// each copy keeps with the circuit.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/CircuitFileBody.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

namespace {

// A scratch graph becomes the current graph while it lives and takes that
// role away as it goes; the graph the user works in keeps it.
class CurrentGraphKept {
public:
    CurrentGraphKept() : m_saved(CurrentGraphDocument) {}
    ~CurrentGraphKept() { CurrentGraphDocument = m_saved; }
    CurrentGraphKept(const CurrentGraphKept&) = delete;
    CurrentGraphKept& operator=(const CurrentGraphKept&) = delete;

private:
    CGraphDoc* m_saved;
};

bool HoldsPlots(const CGraphDoc& graph) {
    for (const TSignal* s : graph.GetSignals())
        if (s != nullptr) return true;
    for (int i = 0; i < graph.m_digitalTraces.GetSize(); ++i)
        if (graph.m_digitalTraces.GetElement(i) != nullptr) return true;
    return false;
}

// A graph read from the file that holds plots or traces becomes one of the
// engine interface's copies; the scratch graph itself goes.
void KeepAsCopy(CCktDoc& doc, std::unique_ptr<CGraphDoc> graph) {
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr || !HoldsPlots(*graph)) return;
    simIF->StoreGraphCopy(graph.get());
}

class GraphSettingsFile : public GraphSettingsRecords {
public:
    // Default graphs: the per-kind settings live in the copies now, and the
    // records stay for the readers that expect them.
    void WriteKindRecords(Archive& ar, CCktDoc&, int count) override {
        const CurrentGraphKept kept;
        for (int i = 0; i < count; ++i) {
            CGraphDoc fresh;
            fresh.Serialize(ar);
        }
    }

    void ReadKindRecords(Archive& ar, CCktDoc& doc, int count) override {
        const CurrentGraphKept kept;
        for (int kind = 0; kind < count; ++kind) {
            auto graph = std::make_unique<CGraphDoc>();
            graph->Serialize(ar);
            if (graph->m_analysisKind == -1) graph->m_analysisKind = static_cast<int16_t>(kind);
            KeepAsCopy(doc, std::move(graph));
        }
    }

    // The graph settings the circuit keeps for its timing diagrams; a
    // circuit that has none yet writes a default one, so that every reader
    // finds the object it expects.
    void WriteDocument(Archive& ar, CCktDoc& doc) override {
        if (CGraphDoc* settings = doc.GetGraphSettings()) {
            ar.WriteObject(settings);
            return;
        }
        const CurrentGraphKept kept;
        CGraphDoc fresh;
        ar.WriteObject(&fresh);
    }

    void ReadDocument(Archive& ar, CCktDoc& doc) override {
        const CurrentGraphKept kept;
        // Nothing else in a circuit file is a graph object, so the one read
        // is new and ours.
        std::unique_ptr<CGraphDoc> graph(ar.ReadObjectAs<CGraphDoc>());
        if (graph == nullptr) return;
        if (ar.IsHeldByLoad(graph.get())) ar.Adopt(graph.get());
        doc.SetGraphSettings(graph.release());
    }
};

class GraphCopyFile : public GraphCopyRecords {
public:
    int CopyCount(CCktDoc& doc) override {
        CSimIF* simIF = doc.GetSimIF();
        return simIF != nullptr ? static_cast<int>(simIF->GetGraphCopies().size()) : 0;
    }

    bool HasCopy(CCktDoc& doc, int index) override { return Copy(doc, index) != nullptr; }

    // A copy whose plots all went (Edit Plots, or a graph showing another
    // run's plots) is held for its settings, but a reader keeps no copy
    // without plots; and a reader keeps one copy of each analysis kind and
    // graph kind as the file gives the kind back, the later in the earlier's
    // place. Writing what the reader keeps holds the count of every later
    // record to the copies it reads.
    std::vector<int> CopiesToWrite(CCktDoc& doc) override {
        std::vector<int> written;
        CSimIF* simIF = doc.GetSimIF();
        if (simIF == nullptr) return written;
        const std::vector<CGraphDoc*>& copies = simIF->GetGraphCopies();
        std::vector<std::pair<int, int>> kinds;
        for (size_t i = 0; i < copies.size(); ++i) {
            const CGraphDoc* copy = copies[i];
            if (copy == nullptr || !HoldsPlots(*copy)) continue;
            const std::pair<int, int> kind{copy->m_analysisKind, KindAsRead(copy->m_graphKind)};
            const auto same = std::find(kinds.begin(), kinds.end(), kind);
            if (same != kinds.end()) {
                written[static_cast<size_t>(same - kinds.begin())] = static_cast<int>(i);
                continue;
            }
            kinds.push_back(kind);
            written.push_back(static_cast<int>(i));
        }
        return written;
    }

    void WriteCopy(Archive& ar, CCktDoc& doc, int index) override {
        CGraphDoc* copy = Copy(doc, index);
        if (copy == nullptr) return;
        copy->Serialize(ar);
        ar.WriteShort(copy->m_analysisKind);
    }

    void ReadCopy(Archive& ar, CCktDoc& doc, bool withKind) override {
        const CurrentGraphKept kept;
        auto graph = std::make_unique<CGraphDoc>();
        graph->Serialize(ar);
        if (withKind) graph->m_analysisKind = ar.ReadShort();
        KeepAsCopy(doc, std::move(graph));
    }

    void WriteSettings(Archive& ar, CCktDoc& doc, int index, int which) override {
        CGraphDoc* copy = Copy(doc, index);
        if (copy == nullptr) return;
        if (which == 1) copy->StoreCircuitSettings(ar);
        if (which == 2) copy->StoreCircuitSettings2(ar);
        if (which == 3) copy->StoreCircuitSettings3(ar);
    }

    void ReadSettings(Archive& ar, CCktDoc& doc, int index, int which) override {
        CGraphDoc* copy = Copy(doc, index);
        if (copy == nullptr) return;
        if (which == 1) copy->LoadCircuitSettings(ar);
        if (which == 2) copy->LoadCircuitSettings2(ar);
        if (which == 3) copy->LoadCircuitSettings3(ar);
    }

    void SkipSettings(Archive& ar, int which) override {
        const CurrentGraphKept kept;
        CGraphDoc dropped;
        if (which == 1) dropped.LoadCircuitSettings(ar);
        if (which == 2) dropped.LoadCircuitSettings2(ar);
        if (which == 3) dropped.LoadCircuitSettings3(ar);
    }

private:
    // The file names a table, polar, Smith, meta or cartesian graph; any
    // other kind comes back as a new graph's.
    static int KindAsRead(GraphKind kind) {
        return kind >= kGraphCartesian && kind <= kGraphTable ? kind : kGraphCartesian;
    }

    static CGraphDoc* Copy(CCktDoc& doc, int index) {
        CSimIF* simIF = doc.GetSimIF();
        if (simIF == nullptr || index < 0) return nullptr;
        const std::vector<CGraphDoc*>& copies = simIF->GetGraphCopies();
        return static_cast<size_t>(index) < copies.size() ? copies[static_cast<size_t>(index)]
                                                          : nullptr;
    }
};

// Installed once the program's records are first asked for.
const bool g_installed = [] {
    CircuitFileRecords::Get().graphSettings = std::make_unique<GraphSettingsFile>();
    CircuitFileRecords::Get().graphCopies = std::make_unique<GraphCopyFile>();
    return true;
}();

}  // namespace

// ---- the three blocks each copy keeps with the circuit ------------------------------------

void CGraphDoc::StoreCircuitSettings(Archive& ar) const {
    if (FileVersionWritten < 128) return;
    ar.WriteShort(m_frameShowCmd);
    ar.WriteShort(static_cast<int16_t>(m_impedanceGrid));
    ar.WriteShort(static_cast<int16_t>(m_admittanceGrid));
    WriteColorToArchive(ar, m_admittanceGridColor);
    WriteColorToArchive(ar, m_impedanceGridColor);
}

void CGraphDoc::LoadCircuitSettings(Archive& ar) {
    if (FileVersionRead < 128) return;
    m_frameShowCmd = ar.ReadShort();
    m_impedanceGrid = ar.ReadShort() != 0 ? 1 : 0;
    m_admittanceGrid = ar.ReadShort() != 0 ? 1 : 0;
    ReadColorFromArchive(ar, m_admittanceGridColor);
    ReadColorFromArchive(ar, m_impedanceGridColor);
}

void CGraphDoc::StoreCircuitSettings2(Archive& ar) const {
    if (FileVersionWritten <= 139) return;
    ar.WriteLong(m_overrideXLabel);
    ar.WriteLong(m_overrideYLabel);
}

void CGraphDoc::LoadCircuitSettings2(Archive& ar) {
    if (FileVersionRead <= 139) return;
    m_overrideXLabel = ar.ReadLong();
    m_overrideYLabel = ar.ReadLong();
}

void CGraphDoc::StoreCircuitSettings3(Archive& ar) const {
    if (FileVersionWritten <= 150) return;
    ar.WriteLong(m_autoAxisLimits);
    if (FileVersionWritten > 152) WriteColorToArchive(ar, m_borderColor);
}

void CGraphDoc::LoadCircuitSettings3(Archive& ar) {
    if (FileVersionRead <= 150) return;
    m_autoAxisLimits = ar.ReadLong();
    if (FileVersionRead <= 152) {
        // Older circuits drew the border in the axis colour.
        m_borderColor = m_axisColor;
        return;
    }
    ReadColorFromArchive(ar, m_borderColor);
    EnsureColorContrast(m_backColor, m_borderColor);
}
