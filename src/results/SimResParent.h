#pragma once
// The results document: one simulation result shown in its own window and
// kept in a results file (".zsr"). It is never modified: saving writes what
// the result holds, and closing never asks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/LiveLink.h"
#include "platform/Document.h"

class CCktDoc;
class CGraphDoc;
class CNetlistDoc;
class CSimIF;
class CSimulationResult;
class TSignal;

// The document settings a results file carries and nothing here reads;
// they are written back as they were read.
struct ResultsFileSettings {
    double a1 = 0.0, a2 = 0.0;
    int32_t b1 = 1, b2 = 1;
    int32_t c = 0;
    std::array<uint8_t, 8> d{};
    double e = 0.0;
    int32_t f = 0;
    int32_t g = 0;  // 16 bits in the file
    int32_t h = 0;
    std::array<uint8_t, 8> i{};
    int16_t j1 = 0, j2 = 100;
    friend bool operator==(const ResultsFileSettings&, const ResultsFileSettings&) = default;
};

class CSimResParent : public CDocument {
    Z9_DECLARE_SERIAL(CSimResParent)

public:
    // Takes the pending result (with a count) and becomes the current
    // results document.
    CSimResParent();
    ~CSimResParent() override;
    CSimResParent(const CSimResParent&) = delete;
    CSimResParent& operator=(const CSimResParent&) = delete;

    // ---- document ----
    bool IsModified() const override { return false; }
    // Whatever the caller asks, the document stays unmodified.
    void SetModifiedFlag(bool) override { CDocument::SetModifiedFlag(false); }
    // Always true: another frame still showing the document or the closing
    // flag lets the frame go at once, and otherwise the save question never
    // asks about a document that is never modified.
    bool CanCloseFrame(CFrameWnd* frame) override;
    void DeleteContents() override;

    // ---- the results file ----
    void Serialize(Archive& ar) override;
    // False when the file could not be read (the user has been told) or
    // when the user declined to read a file of an unlikely version.
    bool OnOpenDocument(const std::string& path) override;
    // Asks for the file name, always, also when a path is given; `replace`
    // makes the chosen file the document's own. False when cancelled or
    // when saving failed.
    bool DoSave(const std::string& path, bool replace = true) override;
    // ".zsr", also before a template names it.
    std::string DefaultSaveExtension() const override { return ".zsr"; }

    // ---- what the document holds ----
    CCktDoc* GetCircuitDoc() const { return m_circuitDoc; }
    void SetCircuitDoc(CCktDoc* doc) { m_circuitDoc = doc; }
    CNetlistDoc* GetNetlistDoc() const { return m_netlistDoc; }
    void SetNetlistDoc(CNetlistDoc* doc) { m_netlistDoc = doc; }
    CSimulationResult* GetResult() const { return m_result; }
    // Holds a count on the result.
    void SetResult(CSimulationResult* result);
    // A result that is going away leaves the document.
    void ForgetResult(const CSimulationResult* result);
    // Tells the workspace that a signal joined the result.
    virtual void NotifySignalAdded(TSignal& signal);

    // ---- the graphs that show the result (not owned) ----
    void AddGraph(CGraphDoc* graph);
    bool HasGraph(const CGraphDoc* graph) const;
    void RemoveGraph(const CGraphDoc* graph);
    const std::vector<CGraphDoc*>& GetGraphs() const { return m_graphs; }

    // Set when the analysis interface closes the results: the frame then
    // closes without asking.
    int32_t m_closing = 0;
    // The interface, run and source the result came from (none for a
    // document read from a file).
    CSimIF* m_simIF = nullptr;
    int16_t m_runIndex = 0;
    int32_t m_fromCircuit = 0;
    bool m_readFromFile = false;
    // A kept document survives the discarding of its run.
    int32_t m_keep = 0;
    // Monte Carlo measures of the result's runs into its meta plots.
    void ComputeMonteCarloMeasures();
    ResultsFileSettings m_settings;

private:
    // The new meta graph's view readied and fitted, the stored copy's plots
    // taken, the histogram built.
    void FitMetaGraph(CGraphDoc& graph, const CGraphDoc* stored);
    void Store(Archive& ar);
    void Load(Archive& ar);

    std::vector<CGraphDoc*> m_graphs;
    CCktDoc* m_circuitDoc = nullptr;
    CNetlistDoc* m_netlistDoc = nullptr;
    CSimulationResult* m_result = nullptr;
    bool m_declined = false;
};

// The result the next results document takes: set when an analysis begins
// and by reading a results file. A result that goes away reads as none.
inline LiveLink<CSimulationResult> PendingResult;
// The results document made last, while it lives.
inline CSimResParent* CurrentResultsDocument = nullptr;
