#pragma once
// What one analysis of one engine run produced: its result vectors with a
// name index, the analysis it came from, the engine log, and the display
// settings its graphs use. A run record owns the results of one run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/Geometry.h"
#include "results/ChangingString.h"
#include "results/Tokens.h"

class CSimIF;
class CSimulation;
class CSimResParent;
class CCktDoc;
class CGraphDoc;
class CShowData;
class CNetlistDoc;
class CVirtualExpression;
class SimRun;
class RunLogView;
class TSignal;

class CSimulationResult : public CElementInList {
    Z9_DECLARE_SERIAL(CSimulationResult)

public:
    // The kind 29 result of no analysis (archive creation).
    CSimulationResult();
    CSimulationResult(int32_t kind, CSimResParent* document, int16_t run, CSimulation* analysis,
                      CSimIF* simIF);
    // A copy that belongs to no run record: every signal cloned.
    CSimulationResult(const CSimulationResult& other);
    CSimulationResult& operator=(const CSimulationResult&) = delete;
    ~CSimulationResult() override;

    CElementInList* Clone() const override { return new CSimulationResult(*this); }
    void Serialize(Archive& ar) override;
    const LifeToken& GetLifeToken() const { return m_life; }

    // ---- signals ----
    // The list takes over the creator's count. Answers the index.
    int AddSignal(TSignal* signal);
    void SetSignalAt(int index, TSignal* signal);
    TSignal* GetSignal(int index) const;
    int GetSignalCount() const { return static_cast<int>(m_signals.size()); }
    const std::vector<TSignal*>& GetSignals() const { return m_signals; }
    void RemoveSignal(int index);
    void RebuildNameIndex();
    // Also enters `name` (lowered) for the signal at the index.
    void EnterName(const std::string& name, int index);
    TSignal* FindSignal(const std::string& name) const;
    TSignal* FindSignalByLabel(const std::string& name) const;
    // A node to read the named signal in a calculation (count 0 when new),
    // or null.
    CVirtualExpression* GetSignalExpression(const std::string& name);
    TSignal* GetIndexVector() const;
    int32_t GetPointCount() const;
    TSignal* GetActivePlot() const;
    int ChooseActivePlot();
    void EnsureActivePlot();
    int CountShown() const;
    int ShownPosition(const TSignal* signal) const;
    TSignal* FirstStatisticSignal() const;
    bool HasRunReferences() const;
    void AssignSignalColor(TSignal& signal);
    void LinkShownFlagsByAlias();
    // The signal at the list index edited in the "Edit Signal" dialog: its
    // name, expression (the other expression signals then computed again),
    // colour, visibility and units.
    void EditSignal(int index);

    // ---- the run's state ----
    // The engine session is still filling the result: set when its analysis
    // begins, cleared when the analysis or the session ends. A state of the
    // run, neither archived nor copied: a result read back or copied is
    // complete, whatever its stored session values say.
    bool IsReceiving() const { return m_receiving; }
    void SetReceiving(bool receiving) { m_receiving = receiving; }

    // ---- names and titles ----
    std::string GetTitle() const;
    std::string GetTitleText() const;
    std::string GetIndexName(int run) const;
    std::string GetIndexAxisTitle() const;
    std::string MakeSignalName(const std::string& engineName, int run) const;
    CSimIF* GetSimIF() const { return m_simIF.Get(); }
    void SetSimIF(CSimIF* simIF);
    CSimulation* GetAnalysis() const { return m_analysis; }
    CCktDoc* GetCircuitDoc() const;
    CNetlistDoc* GetNetlistDoc() const;

    // ---- filling values ----
    TSignal* FindOrAddSignalForRun(const std::string& name, const std::string& secondName,
                                   int16_t primitive, int16_t generated, int run);
    void SetSignalValue(const std::string& name, double value, int32_t index, int run);
    void SetComplexSignalValue(const std::string& name, double re, double im, int32_t index,
                               int run);
    void SetIndexSignalValue(const std::string& name, double value, int32_t index);
    void SetRunValuesMissing(int32_t index, int run);
    void CreateDefaultSignals();
    // The same from the circuit (or, without one, the netlist) given: for a
    // result that has no results document yet.
    void CreateDefaultSignals(CCktDoc* circuit, CNetlistDoc* netlist);
    void CopyRunTexts(CSimulationResult& target) const;
    void ReevaluateSignals();
    void AttachIndexVector();
    // The graphs showing this result link their signals to their index
    // signals again and drop signals without data.
    void RelinkGraphs();
    // Every project re-links the plots of its graphs that show this result.
    void AnnounceToProjects();

    // ---- signal creation ----
    TSignal* CreateSignal(const CSimulationResult* templateResult, const std::string& name,
                          const std::string& text, int16_t shown, int16_t generated,
                          int16_t primitive, CVirtualExpression* leaf);
    // The magnitude and phase signals of a complex signal.
    void CreateDerivedSignal(const CSimulationResult* templateResult, const std::string& name,
                             const std::string& vector, bool pair, bool magnitude, bool decibel,
                             bool phase, bool degrees, bool shown, TSignal** magnitudeOut,
                             TSignal** phaseOut, CVirtualExpression* leaf);
    TSignal* GetOrAddTableSignal(std::string& columnName, int column);
    TSignal* FindTableSignal(std::string& columnName) const;
    void ApplyNamesakeAttributes(TSignal& signal) const;
    void CreateRunSignals(int run);
    // The analysis's complex-results flag and its choices for the magnitude
    // and phase signals of a complex signal (all off without an analysis).
    struct DerivedChoices {
        bool complex = false;
        bool pair = false;
        bool magnitude = false;
        bool decibel = false;
        bool phase = false;
        bool degrees = false;
    };
    DerivedChoices GetDerivedChoices() const;
    // The meter and marker signals of runs 1 to runCount - 1.
    void CreateMeterRunSignals(int runCount);

    // ---- expressions ----
    TokenRef ParseExpression(std::string& text);
    void TokenizeExpression(std::string& text, RawTokenArray& rawTokens) const;
    void ConvertTokens(RawTokenArray& rawTokens, TokenArray& typedTokens);
    // The node of the text (count 0), or null. The text is lowercased and
    // its shorthands expanded in place.
    CVirtualExpression* CompileExpression(std::string& text, bool operatorMessages);
    void ClassifyToken(CPrimitiveToken& token, const CPrimitiveToken* next);

    int32_t GetKind() const { return m_kind; }
    int16_t GetRunNumber() const { return m_runNumber; }
    void SetRunNumber(int16_t run) { m_runNumber = run; }
    SimRun* GetRun() const { return m_run; }
    void SetRun(SimRun* run) { m_run = run; }
    CSimResParent* GetDocument() const { return m_document; }
    void SetResultsDocument(CSimResParent* document) { m_document = document; }
    const std::string& GetOwnTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    CChangingString& GetLog() { return m_log; }
    CSimulationResult* GetPreviousResult() const { return m_previous.Get(); }

    // The device and model parameter listing of a SHOW or SHOWMOD result,
    // owned; none for other analyses.
    CShowData* GetShowData() const { return m_showData.get(); }
    // Takes ownership.
    void SetShowData(CShowData* data);

    // ---- the graph template the result carries ----
    struct GraphTemplate {
        std::string title;
        std::string tableTitle;
        int32_t activePlotWidth = 3;
        int32_t xCompress = 1;
        int32_t logX = 0;
        int32_t logY = 0;
        std::string xAxisLabel;
        std::string yAxisLabel;
    };
    GraphTemplate m_graphTemplate;
    // Copies the template into the graph; with `withSignals` the graph's
    // namesakes of the result's signals take their display attributes and
    // the others are added.
    void CopyTemplateToGraph(CGraphDoc& graph, bool withSignals);

    std::vector<std::string> m_metaMeasures;
    std::vector<std::string> m_metaVectors;
    std::vector<std::string> m_metaParameters;
    std::vector<int32_t> m_metaTags;
    std::vector<int16_t> m_metaShown;
    uint8_t m_aliasShownLink = 0;
    int32_t m_graphValue1 = 0;
    int32_t m_graphValue2 = 0;
    int32_t m_changed = 1;
    int32_t m_activePlot = -1;
    int32_t m_legacy1 = 0;
    int32_t m_legacy2 = 1;
    int16_t m_legacy3 = 0;
    int32_t m_copied1 = 0;
    int32_t m_copied2 = 0;
    // The analysis's result hint, then kept in the files; not the run's
    // state (IsReceiving is).
    int32_t m_session1 = 0;
    int32_t m_session2 = 0;
    COLORREF m_background = 0xFFFFFF;
    std::string m_legacyText1;
    std::string m_legacyText2;
    std::string m_legacyText3;
    int32_t m_pointCount = 0;
    int32_t m_table = 1;
    int32_t m_graph = 0;
    int32_t m_table2 = 1;
    int32_t m_hasData = 0;
    int32_t m_further = 0;
    // Reception bookkeeping of the session (not archived): the direction
    // of the last index step, the curves received, the signal count of the
    // first curve and the signals of each curve.
    int32_t m_lastStepRose = 0;
    int32_t m_lastStepFell = 0;
    int32_t m_runCount = 1;
    int32_t m_firstRunSignals = 0;
    int32_t m_signalsPerRun = 0;
    std::string m_furtherText;
    // Index of the last point of a network analysis's "freq" vector, -1
    // when that result has none (not archived); 0 for every other result.
    int32_t m_lastFreqIndex = 0;

    // Legacy per-kind fields of circuit files older than version 91: fixed
    // values written, whatever is read dropped.
    static void WriteOldCircuitFields(Archive& ar);
    static void ReadOldCircuitFields(Archive& ar);
    static void WriteOldCircuitValue(Archive& ar);
    static void ReadOldCircuitValue(Archive& ar);
    // Holds a new set-up (one reference) in place of the one it held.
    void SetAnalysis(CSimulation* analysis);

private:
    void Store(Archive& ar);
    void Load(Archive& ar);
    void ReadMetaPlots(Archive& ar, uint16_t version);
    void ReleaseSignals();

    LifeToken m_life;
    bool m_receiving = false;
    std::vector<TSignal*> m_signals;
    LiveLink<CSimIF> m_simIF;
    int32_t m_kind = 29;
    int16_t m_runNumber = -1;
    std::map<std::string, int> m_nameIndex;
    std::string m_title;
    CSimResParent* m_document = nullptr;
    SimRun* m_run = nullptr;
    CSimulation* m_analysis = nullptr;
    CChangingString m_log{CChangingString::Overflow::CutLog};
    LiveLink<CSimulationResult> m_previous;
    struct ShowDataDeleter {
        void operator()(CShowData* data) const;
    };
    std::unique_ptr<CShowData, ShowDataDeleter> m_showData;
};

// The record of one engine run: it owns the results of all its analyses
// (newest last) and the run's own log.
class SimRun {
public:
    SimRun(int32_t startStamp, CSimIF* owner, int32_t value);
    ~SimRun();
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    // The list takes a count on the result.
    void AddResult(CSimulationResult* result);
    CSimulationResult* FindResult(int32_t kind) const;
    void SetSignalValue(int32_t kind, const std::string& name, double value, int32_t index);
    void SetComplexSignalValue(int32_t kind, const std::string& name, double re, double im,
                               int32_t index);
    void DetachResult(const CSimulationResult* result);
    const std::vector<CSimulationResult*>& GetResults() const { return m_results; }
    CSimIF* GetOwner() const { return m_owner; }
    void SetOwner(CSimIF* owner) { m_owner = owner; }
    CChangingString& GetLog() { return m_log; }
    // The log window that reads this run's log in place; told before the
    // run goes.
    RunLogView* GetLogReader() const { return m_logReader; }
    void SetLogReader(RunLogView* reader) { m_logReader = reader; }

    // A state-display run: nobody looks at its results.
    int32_t m_quiet = 0;
    int32_t m_started = 0;

private:
    int32_t m_value0 = 0;
    int32_t m_value = 0;
    CSimIF* m_owner = nullptr;
    std::vector<CSimulationResult*> m_results;
    int32_t m_startStamp = 0;
    CChangingString m_log{CChangingString::Overflow::CutLog};
    RunLogView* m_logReader = nullptr;
};

// Set while the session reads a Monte Carlo measure table: vectors keep
// their names and new ones count per run.
inline bool MonteCarloMeasureTableActive = false;
// Whether the circuit has a node of the name; installed by the circuit's
// connectivity code.
inline bool (*CircuitNodeNameLookup)(const CCktDoc& circuit, const std::string& name) = nullptr;
// The netlist's vector text for a name; installed by the netlist code.
inline bool (*NetlistVectorLookup)(const CNetlistDoc& netlist, const std::string& name,
                                   std::string& mapped) = nullptr;

// Skips font records of older files.
void SkipFontRecords(Archive& ar, int count);

// Splits RE(...), IMAG(...), DB(...), MAG(...), PH_DEG(...) and PH(...)
// (upper-cased) into the argument and the function word; both stay empty
// for any other name.
void SplitFunctionCall(const std::string& name, std::string& argument, std::string& word);
// The display name of a result kind ("" for kinds without one).
std::string ResultKindName(int32_t kind);
