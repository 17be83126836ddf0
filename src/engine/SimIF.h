#pragma once
// The engine interface of one circuit or netlist: one analysis set-up per
// analysis kind, the simulation option values, the initial-conditions
// selection and the circuit's user parameters. Every analog run of the
// circuit goes through it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/LiveLink.h"

class CCktDoc;
class CCircuitProject;
class CNetlistDoc;
class CParmDefn;
class CValue;
class CSimulation;
class CSimulationResult;
class CSimResParent;
class CDocument;
class CGraphDoc;
class TSignal;
class SimRun;
class RunLogView;
class COpAnal;
class CDCsweep;
class CDCtf;
class CDCsens;
class CACsens;
class CACsweep;
class CACnoise;
class CACpz;
class CACdisto;
class CTranSweep;
class CParamTranSweep;
class CParamACSweep;
class CFourier;
class CShow;
class CShowmod;
class CLinearize;
class CMonteCarlo_op;
class CMonteCarlo_dc;
class CMonteCarlo_ac;
class CMonteCarlo_tran;
class CNetworkAnalysis;
struct OptionRow;
struct OptionTexts;
struct OptionTableInfo;

#include "engine/EngineRunState.h"

// Set when the option values of a circuit file's engine interface could not
// be read; the list was rebuilt with unspecified values.
inline bool SimIFOptionsReadProblem = false;

class CSimIF : public CElementInList {
public:
    CSimIF();
    ~CSimIF() override;
    CSimIF(const CSimIF&) = delete;
    CSimIF& operator=(const CSimIF&) = delete;

    // Creates the option values and one set-up per kind.
    void InitDefaults();
    // The interface's record in the circuit file, written in place; the
    // file version gates the later items.
    void Serialize(Archive& ar) override;
    // Takes over the other's set-ups, option values and run settings (not
    // its runs, results, control texts or display scaling).
    using CElementInList::CopyFrom;
    CSimIF& CopyFrom(const CSimIF& other);
    // Installs a set-up read with a result: it replaces the member of the
    // kind and the set-up of the latest result of that kind.
    void SetAnalysis(int16_t kind, CSimulation* setup);
    // An analysis that needs an AC source is selected.
    bool HasAcAnalysis() const;
    // Stores the circuit and makes it the owning document of the set-ups.
    void SetCircuit(CCktDoc* doc);
    void SetNetlist(CNetlistDoc* doc) { m_netlistDoc = doc; }
    CCktDoc* GetCircuitDoc() const { return m_circuitDoc; }
    CNetlistDoc* GetNetlistDoc() const { return m_netlistDoc; }
    // Points every set-up back at this interface.
    void LinkAnalyses();
    // The set-up of the kind; asking for the dual DC sweep marks the DC
    // sweep stepped. Null for the kinds without one.
    CSimulation* GetAnalysis(int16_t kind);
    // The set-up an analysis title names, letter case aside; null for any
    // other title.
    CSimulation* GetAnalysisByTitle(const std::string& title);
    static int16_t GetAnalysisKindCount() { return 29; }

    // --- which analyses the next run performs -------------------------------------
    bool IsOpSelected() const;
    void SetOpSelected(bool on);
    bool IsDcSweepSelected() const;
    void SetDcSweepSelected(bool on);
    bool IsTfSelected() const;
    void SetTfSelected(bool on);
    bool IsDcSensSelected() const;
    void SetDcSensSelected(bool on);
    bool IsAcSensSelected() const;
    void SetAcSensSelected(bool on);
    bool IsAcSelected() const;
    void SetAcSelected(bool on);
    // Noise covers the integrated noise, distortion all six of its objects;
    // the getters read the first.
    bool IsNoiseSelected() const;
    void SetNoiseSelected(bool on);
    bool IsPzSelected() const;
    void SetPzSelected(bool on);
    bool IsDistoSelected() const;
    void SetDistoSelected(bool on);
    bool IsTranSelected() const;
    void SetTranSelected(bool on);
    bool IsParamTranSelected() const;
    void SetParamTranSelected(bool on);
    bool IsParamAcSelected() const;
    void SetParamAcSelected(bool on);
    bool IsFourierSelected() const;
    void SetFourierSelected(bool on);
    bool IsShowSelected() const;
    void SetShowSelected(bool on);
    bool IsShowModSelected() const;
    void SetShowModSelected(bool on);
    bool IsMcOpSelected() const;
    void SetMcOpSelected(bool on);
    bool IsMcDcSelected() const;
    void SetMcDcSelected(bool on);
    bool IsMcAcSelected() const;
    void SetMcAcSelected(bool on);
    bool IsMcTranSelected() const;
    void SetMcTranSelected(bool on);
    bool IsNetworkAnalysisSelected() const;
    void SetNetworkAnalysisSelected(bool on);
    // Clears every selection and the ".ic"/".nodeset" flags.
    void DeselectAllAnalyses();
    // The "Analysis Set Up" dialog over copies of the set-ups; OK hands
    // them and the selections back and may request a run. Refused while a
    // network analysis runs. True when accepted (src/analysis/AnalysisSetupDlg.cpp).
    bool EditAnalysisSetup();

    // --- engine runs ----------------------------------------------------------------
    // The number of engine runs the selection needs.
    int16_t CountRuns();
    // The text with the control lines of run n (all for -1) appended that
    // it does not already hold.
    std::string AppendMissingAnalysisLines(const std::string& text, int16_t runNumber);
    // Whether a line of the text begins (after blanks) with the command,
    // followed by nothing or a non-letter; the first line that begins with
    // the command's characters decides.
    static bool DeckHasCommand(const std::string& command, const std::string& text);
    // Readies the interface and the documents for run n; false when the run
    // must not start.
    bool PrepareRun(int16_t runNumber);
    // Builds the deck and writes the batch files of run n.
    bool WriteDeckFiles(int16_t runNumber);
    void RunBatch(int16_t runNumber);
    void RunInteractive(int16_t runNumber);
    // Turns the AC set-up into the network analysis sweep and starts the
    // network series.
    void PrepareNetworkAnalysis();
    // Ends a network series: the AC set-up and the replace setting it
    // borrowed come back, and no sub-run is under way.
    void EndNetworkSeries();
    int32_t RefreshIntervalMs() const { return m_refreshIntervalMs; }

    // --- output names -------------------------------------------------------
    // The expression the engine reads for an output the user named: a part
    // name, or V(...) / I(...) around one.
    std::string ResolveOutputName(const std::string& name) const;
    // How the owning document turns a part name into that expression;
    // installed by the document code. Without one the name is kept.
    using OutputTranslator = std::string (*)(const CSimIF& simIF, const std::string& partName);
    static OutputTranslator InstallCircuitOutputTranslator(OutputTranslator translator);
    static OutputTranslator InstallNetlistOutputTranslator(OutputTranslator translator);

    // --- control lines of a run (src/engine/AnalysisLines.cpp) -----------------
    // The cards of the selected analyses of run `run` of the series, or of
    // every selected analysis in one deck for -1.
    std::string BuildAnalysisLines(int16_t run);
    // The plain set-up holding the display settings of the schematic's
    // operating-point values; made when first asked for
    // (src/analysis/ProbeSources.cpp).
    CSimulation* GetStateDisplay();

    // --- simulation options ---------------------------------------------------
    void InitOptionValues();
    void UpdateOptionValues();
    void DeleteOptionValues();
    void ClearOptionsGiven();
    CValue* FindOptionValue(const std::string& name) const;
    bool IsFlagOption(const std::string& name) const;
    bool SetOptionByName(const std::string& name, const std::string& text);
    std::string BuildOptionsLine() const;
    void EditOptionsDialog();
    void EditMiscOptionsDialog();
    void EditConvergenceOptionsDialog();
    void EditMixedModeOptionsDialog();
    std::vector<CValue*>& GetOptionValues() { return m_optionValues; }

    // --- user parameters (owned) ------------------------------------------------
    std::vector<CParmDefn*>& GetParamDefs() { return m_paramDefs; }
    std::vector<CValue*>& GetParamValues() { return m_paramValues; }

    // --- settings the circuit file carries for the engine session -----------
    int16_t m_probesInDb = 0;
    int16_t m_probesInDegrees = 0;
    int32_t m_keepRuns = 1;
    int32_t m_replaceResults = 1;
    // 1: graphs refreshed after every engine text; 2: by the refresh timer.
    int16_t m_refreshMode = 2;
    // How the state display turns values into colours and arrow sizes, per
    // quantity: a range choice (0 the circuit's running range, 1 the
    // element's own, 2 the two fixed texts read as values) and the zero
    // options. The circuit file carries it in this field order.
    struct StateDisplayScaling {
        int32_t voltageZeroMidpoint = 0;
        int16_t voltageRange = 0;
        std::string voltageMax, voltageMin;
        int32_t currentZeroMinimum = 0;
        int16_t currentRange = 0;
        std::string currentMax, currentMin;
        int16_t powerRange = 0;
        std::string powerMax, powerMin;
        int32_t voltageZeroMinimum = 0;
        int32_t powerZeroMinimum = 0;
        int32_t powerZeroMidpoint = 0;
        friend bool operator==(const StateDisplayScaling&, const StateDisplayScaling&) = default;
    };
    StateDisplayScaling m_displayScaling;

    // --- results (owned here: the latest result of each kind holds a count,
    // run records are owned) -------------------------------------------------
    const LifeToken& GetLifeToken() const { return m_life; }
    // A new result of the kind for run `run` of the series (-1: none, as
    // for meta plots pre-specified before any run), carrying the meta-plot
    // definitions of the latest result of the kind; a run record it goes
    // into holds a count. `fromCircuit` tells the results document whether
    // a circuit made it.
    CSimulationResult* BeginResult(int32_t kind, int16_t run, bool fromCircuit);
    // The latest result of the kind, or null.
    CSimulationResult* FindResult(int32_t kind) const;
    void SetLatestResult(int32_t kind, CSimulationResult* result);
    // Drops every link to a result that is going away.
    void ForgetResult(const CSimulationResult* result);
    CSimulationResult* GetCurrentResult() const { return m_currentResult; }
    void SetCurrentResult(CSimulationResult* result) { m_currentResult = result; }
    // The run records, newest last; the list owns them.
    std::vector<SimRun*>& GetRunList() { return m_runs; }

    // --- results and result windows (src/results/SimIFResults.cpp) -----------
    CCircuitProject* GetProject() const;
    void OpenResultGraphs(CSimulationResult* result, int32_t kind, int16_t run, int32_t value);
    // The results the circuit file brought back (the latest of each kind,
    // with values) get their results documents in the project and open
    // their graph and table windows as their run did, in the looks of the
    // stored graph copies. Nothing when this interface already has runs;
    // none for a kind in `shownKinds`, which windows or files opened
    // besides show already.
    void ReopenKeptResults(const std::vector<int32_t>& shownKinds = {});
    // The window of the graph kind for the result; null when none opened.
    CGraphDoc* OpenResultGraph(CSimulationResult* result, int32_t kind, int16_t run, int32_t value,
                               int32_t graphKind);
    // The result becomes the latest of its kind.
    void StoreResult(CSimulationResult* result);
    // A copy of the graph's settings and plots kept for the next graph of
    // its kinds; null for no graph.
    CGraphDoc* StoreGraphCopy(CGraphDoc* graph);
    CGraphDoc* FindGraph(int32_t kind, int32_t graphKind) const;
    CGraphDoc* FindGraphByKind(int32_t kind) const;
    const std::vector<CGraphDoc*>& GetGraphCopies() const { return m_graphCopies; }
    // The result's graphs take the plots their stored copies show.
    void RefreshGraphSignals(CSimulationResult* result);
    void RestoreGraphsOfRun(SimRun* run);
    // The run's results leave their meta-plot definitions and graph
    // copies for the next run.
    void RestoreResults(SimRun* run);
    // The signal of that name in the kind's result of run `run`, made when
    // missing; null when the run has no such result.
    TSignal* FindOrCreateSignal(int32_t kind, const std::string& name, int16_t run);
    // Expression signals of the kind's result of the run at the point.
    void EvaluateSignalsAtPoint(int32_t kind, int16_t run, int32_t point);
    // Closes the runs' result windows and drops the runs.
    void CloseResults(int32_t closeWithoutAsking);
    // Closes the windows that show the result, without asking and without
    // keeping their looks for the next run; the result stays.
    void CloseResultWindows(CSimulationResult& result);
    // Drops the runs of state displays.
    void DeleteRunsWithFlag();
    void UpdateCircuitWiring();
    void PresetPlots(int32_t kind);
    // The result's results document, titled for the circuit and listed in
    // the project; owned here.
    CSimResParent* MakeResultsDocument(CSimulationResult* result, bool fromCircuit);
    // A results document made elsewhere for this interface's results; owned
    // from here on.
    void AdoptResultsDocument(CSimResParent* document) { m_resultsDocuments.push_back(document); }
    // A new document of the application's template; none headless.
    static CDocument* OpenTemplateDocument(int templateId);
    // The run's simulation log window, minimized, made the project's; none
    // headless.
    RunLogView* OpenLogWindow(int32_t kind, int16_t runIndex);
    // The results documents this interface made and still owns.
    const std::vector<CSimResParent*>& GetResultsDocuments() const { return m_resultsDocuments; }
    int32_t m_currentKind = 29;
    int16_t m_currentRunIndex = 0;

    // --- the project that keeps runs across reopening (src/app/ProjectRuns.cpp)
    // The project holding this interface, or none.
    CCircuitProject* m_pOwnerProject = nullptr;
    // Deletes this interface's own runs and their results.
    void DetachRuns();
    // Takes over the other interface's runs, which then name this one as
    // their owner; the other keeps none.
    void TakeRunsFrom(CSimIF& other);
    void SetRunsOwner(CSimIF* owner);

    // The ".ic" line goes into the deck.
    int32_t m_icEnabled = 0;
    // The ".nodeset" line goes into the deck; a flag files keep beside it.
    int32_t m_nodesetEnabled = 0;
    int32_t m_reservedFlag = 0;
    // The ".ic" and ".nodeset" control lines as the set-up dialogs compose them.
    std::string m_icText;
    std::string m_nodesetText;
    // The circuit's mode: 0 pure digital, 1 mixed, 2 schematic only.
    int32_t m_circuitMode = 2;
    // Engine switches: deep results, extra signals, all top-level currents.
    uint8_t m_probeDeep = 0;
    uint8_t m_probeWide = 0;
    uint8_t m_generateCurrents = 0;
    // A simulation of the circuit is running.
    uint8_t m_simRunning = 0;
    // "Run Now..." closed the last accepted set-up: the command that opened
    // it starts a run unless it withdraws the request.
    uint8_t m_runAfterSetup = 0;
    // The run in progress shows operating-point values on the schematic.
    uint8_t m_stateDisplayRun = 0;
    // Started by the schematic's Go command for a live display.
    uint8_t m_goRun = 0;
    // An engine session of this interface has begun and not yet ended.
    int32_t m_sessionActive = 0;
    // Graph refresh period while results arrive, in milliseconds.
    int32_t m_refreshIntervalMs = 500;

private:
    // The deck of run n built by the owning document, framed for the engine.
    std::string BuildRunDeck(int16_t runNumber);
    void Launch(int16_t runNumber, bool batch);
    static bool Flag(const CSimulation* setup);

public:
private:
    void CreateAnalyses();
    void ReleaseAnalyses();
    void RunOptionsDialog(const OptionTableInfo& table);
    void ReleaseResults();
    void ReleaseGraphCopies();
    std::string CurrentCircuitName() const;
    void ApplyWindowRules(CSimulation& analysis, int32_t kind);
    void DeleteResultsDocument(CSimResParent* document);
    static void PostCloseFrame(CGraphDoc& graph);
    std::vector<CSimResParent*> m_resultsDocuments;
    std::vector<CGraphDoc*> m_graphCopies;

    CCktDoc* m_circuitDoc = nullptr;
    CNetlistDoc* m_netlistDoc = nullptr;

    COpAnal* m_op = nullptr;
    CDCsweep* m_dcSweep = nullptr;
    CDCtf* m_tf = nullptr;
    CDCsens* m_dcSens = nullptr;
    CACsens* m_acSens = nullptr;
    CACsweep* m_ac = nullptr;
    CACnoise* m_noise = nullptr;
    CACnoise* m_intNoise = nullptr;
    CACpz* m_pz = nullptr;
    CACdisto* m_disto[6] = {};
    CTranSweep* m_tran = nullptr;
    CParamTranSweep* m_paramTran = nullptr;
    CParamACSweep* m_paramAc = nullptr;
    CFourier* m_fourier = nullptr;
    CShow* m_show = nullptr;
    CShowmod* m_showMod = nullptr;
    CLinearize* m_linearize = nullptr;
    CMonteCarlo_op* m_mcOp = nullptr;
    CMonteCarlo_dc* m_mcDc = nullptr;
    CMonteCarlo_ac* m_mcAc = nullptr;
    CMonteCarlo_tran* m_mcTran = nullptr;
    CNetworkAnalysis* m_networkAnalysis = nullptr;

    const OptionTableInfo* m_optionsInfo = nullptr;
    std::vector<CValue*> m_optionValues;
    int32_t m_optionRowCount = 0;
    const OptionRow* m_optionRows = nullptr;

    std::vector<CParmDefn*> m_paramDefs;
    std::vector<CValue*> m_paramValues;

    struct ReleaseSetup {
        void operator()(CSimulation* setup) const;
    };
    std::unique_ptr<CSimulation, ReleaseSetup> m_stateDisplay;

    LifeToken m_life;
    std::map<int32_t, CSimulationResult*> m_latestResults;
    CSimulationResult* m_currentResult = nullptr;
    std::vector<SimRun*> m_runs;
};
