#pragma once
// The document behind every graph window: which result vectors it plots,
// how they are named, linked and resampled, the plot list the user edits,
// its display settings and colours, and the graph file (".gra", ".pol",
// ".smi", ".tbl", ".z9t", ".zdt": one record each). One document type
// serves the rectangular, polar, Smith, meta, table and timing views.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/MyObArray.h"
#include "model/Value.h"
#include "platform/Document.h"
#include "platform/Geometry.h"
#include "results/ChangingString.h"
#include "results/EditSignalData.h"

class CCircuitProject;
class CDigitalSimResDoc;
class TDigitalSignal;
struct CDigitalTraceSettingsDlgData;
struct CMetaPlotListDlgData;
struct CGraphSettingsSheetData;
class CElementInList;
class CCktDoc;
class CSimIF;
class CSimulationResult;
class CVirtualExpression;
class CView;
class GraphDocView;
class TSignal;

enum GraphKind : int32_t {
    kGraphCartesian = 0,
    kGraphPolar = 1,
    kGraphSmith = 2,
    kGraphMeta = 3,
    kGraphTable = 4,
    kGraphTiming = 5,
};

// The text fonts of a graph, in the order of their colours.
enum GraphTextFont { kMaxMinFont, kLegendFont, kTitleFont, kAxisFont, kAxisTitleFont };

class CGraphDoc : public CDocument, public EditSignalGraph {
    Z9_DECLARE_SERIAL(CGraphDoc)

public:
    // What the "Edit Signal" dialog reads of the graph.
    const std::vector<TSignal*>& GetEditablePlots() const override { return m_signals; }
    bool IsMetaGraph() const override { return m_graphKind == kGraphMeta; }
    void MarkPlotsModified() override { SetModifiedFlag(true); }

    // Every default set from the application's graph defaults; the new
    // document becomes the current graph.
    CGraphDoc();
    ~CGraphDoc() override;
    CGraphDoc(const CGraphDoc&) = delete;
    CGraphDoc& operator=(const CGraphDoc&) = delete;

    // ---- holders besides the framework ----
    void AddRef() { ++m_useCount; }
    // Deletes the document at the last holder: the caller must not touch it
    // afterwards.
    void Release();

    // ---- document ----
    void Serialize(Archive& ar) override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;
    // A view that left the document is named by none of its view pointers.
    void OnChangedViewList() override;
    bool CanCloseFrame(CFrameWnd* frame) override;
    std::string DefaultSaveExtension() const override;
    // Opens a graph file into this document; false (and nothing changed that
    // the user made) when the file cannot be used.
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> SaveToBytes();
    virtual void EmptyOperation() {}
    virtual void EditSettings() {}

    // ---- links ----
    CCktDoc* GetCircuitDoc() const;
    CDocument* GetNetlistDoc() const;
    CSimIF* GetOwningSimIF() const;
    // Registers with the result's results document; takes no count itself.
    void SetSimulationResult(CSimulationResult* result);
    CSimulationResult* GetSimulationResult() const { return m_simResult; }
    // A result given to a graph that had none: one count, and the graph id.
    void AdoptResult(CSimulationResult* result);
    void SetDigitalResults(CDocument* results, const std::string& name);
    CDocument* GetDigitalResults() const { return m_digitalResults; }
    void SetTraceStartTime(double t) { m_traceStartTime = t; }
    CVirtualExpression* GetSignalExpression(const std::string& name);

    // ---- views ----
    CView* GetPlotView() const;
    CView* GetFirstResultView() const;
    GraphDocView* PlotViewHooks() const;
    CView* FindCartesianView() const;
    CView* FindPolarView() const;
    CView* FindSmithView() const;
    CView* FindTableView() const;
    CView* FindTimingView() const;
    // True when the rectangle moved the frame (its validity checked).
    bool RestoreFramePosition();
    static bool IsValidFrameRect(const CRect& rect);
    void InvertColorsMatchingBackground();
    void InvalidateViews();

    // ---- lookups and counts ----
    TSignal* FindSignal(const std::string& name, bool flag = false) const;
    TSignal* FindDigitalSignal(const std::string& name) const;
    TSignal* GetIndexSignal() const;
    int FindIndexSignalPos() const;
    TSignal* GetLastIndexSignal() const;
    int CountVisiblePlots() const;
    int VisiblePosition(const TSignal* signal) const;
    int32_t GetPointCount() const;
    int32_t GetDisplayPointCount() const;
    int CanUseLogX() const;
    int CanUseLogY() const;
    bool HasPlotFamilies() const;
    bool HasDeepSignals() const;

    // ---- active plot and marks ----
    TSignal* GetActivePlot();
    void SetActivePlot(TSignal* signal);
    bool IsActivePlot(const TSignal* signal) const;
    void EnsureActivePlot();
    TSignal* EnsureVisibleActivePlot();
    void SetSingleMark(TSignal* signal);
    TSignal* FindMarkedVisiblePlot() const;

    // ---- positions and maps ----
    void ResetSignalIndexes();
    void RebuildSignalPositions();
    void RebuildTracePositions();

    // ---- changes of the plot list ----
    // The one road by which a result vector becomes a plot.
    TSignal* AddSignal(TSignal* source, bool silent, bool adopt, bool warnDuplicate);
    void AddExpressionOperands(TSignal& signal, CSimulationResult* result, bool adopt);
    void AddSharedOperandSignals(TSignal& signal, CSimulationResult* result);
    void NewPlot();
    void EditPlot(int position);
    void RemoveSignalAt(int position);
    void RemoveDigitalSignal(CElementInList* trace);
    // A digital trace enters the graph: a trace of the graph's own results
    // itself (an older one of its name is orphaned), another's as a copy
    // named after its results. Answers the graph's trace, or null when a
    // shown trace of that name is there already (with the message).
    TDigitalSignal* AddDigitalSignal(TDigitalSignal* trace);
    // Every trace of the results the graph does not show by name joins it
    // (the object itself); then all the graph's traces belong to `results`.
    CDigitalSimResDoc* MergeDigitalSignals(CDigitalSimResDoc* results);
    void RemoveDigitalSignalAt(int position);
    void RemoveEmptySignals();
    void RefreshSignals();
    void AppendComputedPoint(int32_t i);
    // The plot list dialog on working copies; OK rebuilds the plots.
    void EditPlots();

    // ---- workspace tree ----
    void AddPlotTreeItem(const TSignal& signal);
    void AddPlotTreeItem(const std::string& name, bool bold);
    void RemovePlotTreeItem(const TSignal& signal);
    void RemoveSignalTreeItem(const TSignal& signal) { RemovePlotTreeItem(signal); }
    void RebuildPlotTreeItems();

    // ---- number texts of graphs and tables ----
    // By the document's number format (0 scientific, 1 engineering), with
    // `digits` after the point; the no-value marks read "Invalid".
    std::string FormatNumberE(double value, unsigned digits, bool withSign) const;
    std::string FormatNumberG(double value, unsigned digits, bool withSign) const;
    // As FormatNumberE for a value the program chose (an axis tick), which is
    // never a missing value: -999 reads as the number it is.
    std::string FormatAxisNumber(double value, unsigned digits) const;

    // ---- copies and siblings ----
    // Rebuilds the plots and traces for `result`: the template graph's
    // plots in their order and looks (a plot of a part no longer in the
    // circuit dropped), else the template result's vectors; then the
    // result's shown, index and part vectors, sharing their values.
    void CopyPlotsFrom(CSimulationResult* result, const CGraphDoc* templateGraph,
                       CSimulationResult* templateResult);
    // Gives the target this graph's plots of its own result (display
    // attributes only; a missing plot is made empty) and its traces; does
    // nothing without a shown plot of the result or a trace.
    void CopyPlotsInto(CGraphDoc& target) const;
    // Evaluates every plot and trace again and links each to its index.
    void RelinkSignals();
    // Whether a plot, or else a vector of the result, has imaginary parts.
    bool HasComplexData() const;
    // The circuit's title (else this graph's path) up to its first ".",
    // then `ending`, made unique among the project's graphs.
    std::string SiblingTitle(const std::string& ending) const;

    // ---- plots files and text export ----
    // Reads a header of vector names and rows of numbers; the first vector
    // is the index of the others.
    void LoadPlotsFile(const std::string& path);
    // Tab-separated tables in columns or in rows, CR LF line ends; empty for
    // a parameter listing.
    void BuildTableText(std::string& out) const;
    void BuildTransposedTableText(std::string& out);
    void BuildTraceText(std::string& out) const;
    void OnLoadPlotsFile();
    void OnSaveAsText();
    void OnStoreTraceText();

    // ---- commands ----
    // Runs the circuit (or steps a digital one); Stop reaches the engine
    // session in mixed mode and the digital run in digital mode.
    void OnRunSimulation();
    void OnStopSimulation();
    // Digital run mode 1 (Go, timer at 1 ms) or 2 (Go Slowly, 1000 ms).
    void GoDigital(int runMode);
    void StopDigital();
    bool CanRun() const;
    bool CanStop() const;
    bool CanReset() const;
    // The circuit mode the project's (or the circuit's) engine interface
    // holds; -1 without one.
    int ProjectMode() const;
    int CircuitMode() const;
    // Whether some plot belongs to a run of a stepped family.
    bool HasRunNumbers() const;
    // Gives a new meta graph its title, result, sources and "meta_index".
    void FillMetaGraph(CGraphDoc& meta) const;
    void OnNewMetaGraph();
    void OnSaveGraph(bool saveAs);

    // ---- the "Graph Settings" sheet ----
    // Runs the sheet on working copies; OK writes every setting back and
    // replaces the signals by the working list.
    void EditSettingsSheet();
    void FillSettingsSheet(CGraphSettingsSheetData& data);
    void ApplySettingsSheet(const CGraphSettingsSheetData& data);
    // The custom limits of an axis, while they are in force and give it
    // its range; false for an axis left to the data.
    bool GetCustomXLimits(double& left, double& right) const;
    bool GetCustomYLimits(double& top, double& bottom) const;

    // ---- meta plots and histograms ----
    // One meta plot per definition (parallel lists), measured over every run
    // of `m_metaSources`; a name the graph already has ends the build.
    void BuildMetaPlots(const std::vector<std::string>& vectors,
                        const std::vector<std::string>& functions,
                        const std::vector<std::string>& arguments,
                        const std::vector<int32_t>& colors, const std::vector<int16_t>& shown);
    // The "Edit Meta-Plot List" dialog on the graph's meta plots; OK
    // rebuilds them.
    void EditMetaPlots();
    void ApplyMetaPlotList(const CMetaPlotListDlgData& data);
    // Puts the histogram mode on (every shown plot counted into bins over
    // the limits or its range widened by 5 %) or takes it off.
    void ApplyAxisLimits();
    // The display looks of the graph's first analog plot of that name.
    void CopyAttributesFromSameName(TSignal& signal) const;

    // ---- timing-diagram settings ----
    // Runs the "Digital Trace Settings" dialog; Cancel changes nothing.
    void EditDigitalTraceSettings();
    // "Edit Digital Traces" on copies of the graph's traces; OK gives each
    // trace its copy's settings and place. Refused while the result runs.
    void EditDigitalTraces();
    void FillTraceSettings(CDigitalTraceSettingsDlgData& data) const;
    void ApplyTraceSettings(const CDigitalTraceSettingsDlgData& data);
    // Fits the shown time window to `width` pixels of traces (0: no view).
    void FitTraceWindow(int width);

    // ---- settings kept with the circuit, one block each ----
    // Each gated on the file version; the circuit writes one block for every
    // graph copy its engine interface holds.
    void StoreCircuitSettings(Archive& ar) const;
    void LoadCircuitSettings(Archive& ar);
    void StoreCircuitSettings2(Archive& ar) const;
    void LoadCircuitSettings2(Archive& ar);
    void StoreCircuitSettings3(Archive& ar) const;
    void LoadCircuitSettings3(Archive& ar);

    // ---- colours ----
    void CheckColorContrast(bool ask);
    void AssignPlotColor(TSignal& signal);

    // ---- defaults and copies ----
    void InitDefaults();
    // The five text fonts and their colours become the defaults new graphs
    // start from, in this run and the next.
    void KeepTextFontsAsDefaults() const;
    void CopyViewSettingsTo(CGraphDoc& target) const;
    void CopyTemplateTo(CGraphDoc& target) const;

    // The list, with its holes.
    const std::vector<TSignal*>& GetSignals() const { return m_signals; }
    TSignal* GetSignalAt(int position) const;
    int GetSignalCount() const { return static_cast<int>(m_signals.size()); }
    const std::map<std::string, int>& GetSignalPositions() const { return m_signalPositions; }

    // ---- identity, ownership and links ----
    int16_t m_useCount = 0;
    GraphKind m_graphKind = kGraphCartesian;
    CCircuitProject* m_project = nullptr;
    // Kept when new simulations are run.
    int32_t m_keep = 0;
    std::string m_resultName;
    int16_t m_analysisKind = -1;
    int16_t m_runNumber = -1;
    std::string m_digitalResultsName;

    // ---- plots and traces ----
    std::map<std::string, int> m_copySourcePositions;
    CMyObArray m_digitalTraces;
    std::map<std::string, int> m_tracePositions;
    std::vector<TSignal*> m_metaSources;
    int32_t m_activePlot = -1;
    int32_t m_plotsChanged = 1;

    // ---- views of each kind (only the document's own kind is set) ----
    CView* m_timingView = nullptr;
    CView* m_graphView = nullptr;
    CView* m_polarView = nullptr;
    CView* m_smithView = nullptr;
    CView* m_tableView = nullptr;

    // ---- annotations (owned; text field objects) ----
    std::vector<Persistent*> m_textFields;
    std::vector<Persistent*> m_smithTextFields;
    std::vector<Persistent*> m_polarTextFields;

    // ---- display settings of the graph file ----
    std::string m_graphTitle;
    std::string m_xAxisLabel;
    std::string m_yAxisLabel;
    int32_t m_overrideXLabel = 1;
    int32_t m_overrideYLabel = 1;
    int32_t m_autoAxisLimits = 1;
    CValue m_xMax, m_xMin, m_yMax, m_yMin;
    int32_t m_autoXMax = 1, m_autoXMin = 1, m_autoYMax = 1, m_autoYMin = 1;
    int32_t m_logX = 0;
    int32_t m_logY = 0;
    int32_t m_overlapPlots = 1;
    int32_t m_separateYAxes = 0;
    int32_t m_sharedYScale = 1;
    int32_t m_verticalYText = 0;
    int32_t m_coverAxes = 0;
    int16_t m_histogram = 0;
    int16_t m_histogramBins = 0;
    int16_t m_histogramDirty = 0;
    int32_t m_groupFamilies = 0;
    int32_t m_useDeepSignals = 0;
    int32_t m_showPlotMarks = 1;
    int32_t m_activePlotWidth = 3;
    int32_t m_xCompress = 1;
    int32_t m_numberFormat = 1;
    int16_t m_digits = 3;
    int16_t m_legendDigits = 3;
    int32_t m_showCrosshair = 1;
    int32_t m_scaleAgainstYAxis = 1;
    int32_t m_tableColumnWidth = 1440;
    COLORREF m_backColor = 0;
    COLORREF m_axisColor = 0;
    COLORREF m_borderColor = 0;
    COLORREF m_defaultTraceColor = 0;
    COLORREF m_signalNameColor = 0;
    COLORREF m_signalValueColor = 0;
    // Max/min, legend, title, axis, axis title, and the sixth (timing).
    std::array<COLORREF, 6> m_textColors{};
    COLORREF m_tableTextColor = 0;
    std::array<LogFont, 5> m_textFonts{};
    LogFont m_tableFont;
    LogFont m_signalValueFont;
    LogFont m_signalNameFont;
    double m_traceStartTime = -1;
    int64_t m_traceEndTime = -1;
    double m_traceDataEnd = -1;
    CValue m_traceInterval;
    int32_t m_autoTraceStart = 1, m_autoTraceEnd = 1, m_autoTraceInterval = 1;
    int32_t m_useTraceInterval = 1;
    int16_t m_hexBusValues = 1;
    int32_t m_levelsAsHL = 1;
    int32_t m_pixelsPerInterval = 0;
    CRect m_graphRect;
    CRect m_tableRect;
    int16_t m_legendValueFormat = 0;
    int16_t m_rescalePending = 1;
    int32_t m_loadedFromFile = 0;
    // A copy the engine interface keeps as the template of the next run's
    // graph, or a graph such a copy was taken of.
    int32_t m_storedCopy = 0;
    int32_t m_metaRebuildPending = 0;
    std::string m_tableTitle;
    int32_t m_transposedTable = 0;
    int32_t m_showListing = 0;
    // The four view flags of the file: table, rectangular, Smith, polar.
    std::array<int32_t, 4> m_viewFlags{};

    // Values the graph file carries that no graph operation reads: kept,
    // copied with the settings and written back unchanged.
    struct Carried {
        double real1 = 0, real2 = 0, real3 = 0;
        int32_t int1 = 0, int2 = 0, int3 = 0, int4 = 0, int5 = 0;
        std::array<uint8_t, 8> block1{}, block2{};
        int16_t short1 = 0, short2 = 0;
        friend bool operator==(const Carried&, const Carried&) = default;
    };
    Carried m_carried;

    // ---- settings kept with the circuit ----
    int16_t m_frameShowCmd = 0;
    int32_t m_impedanceGrid = 1;
    int32_t m_admittanceGrid = 0;
    COLORREF m_impedanceGridColor = 0;
    COLORREF m_admittanceGridColor = 0;

    // ---- run state ----
    bool m_closing = false;
    bool m_forceClose = false;
    // Closed because a new run replaces it: its looks went to that run when
    // the run began, and the copy it would leave on closing has lost its
    // result.
    bool m_replacedByRun = false;
    int32_t m_graphFilled = 1;
    CChangingString m_engineLog;

private:
    friend class GraphFile;
    friend class PlotAdder;
    void SetSignalAt(int position, TSignal* signal);
    // Appends with position, one count and the name map entry.
    int AppendSignal(TSignal* signal);
    void DropOrphanNamed(const std::string& name);
    void AfterPlotAdded(TSignal& plot, const TSignal& source);
    void ApplyNewPlotRange(TSignal& plot);
    void StoreGraphCopy();
    void RegisterCommands();
    void MeasureRuns(TSignal& plot, const std::string& vector, const std::string& function,
                     double level);
    void ApplyTraceList(const std::vector<CElementInList*>& copies);
    bool ResultInProgress() const;
    std::string UniqueSignalName(const std::string& base) const;
    void AddLoadedVectors(const std::vector<TSignal*>& vectors);
    unsigned TableDigits() const;
    void AppendTableValue(std::string& out, TSignal& plot, int32_t point) const;
    // Writes the whole text; a file that cannot be written is reported.
    static bool WriteTextFile(const std::string& path, const std::string& text);
    void SetCurrentGraph();
    void ReleaseAllSignals();
    // The steps of CopyPlotsFrom.
    void CopyTemplatePlots(const CGraphDoc& templateGraph, CSimulationResult* result);
    void CopyTemplateVectors(CSimulationResult& templateResult, CSimulationResult& result);
    void TakeResultVectors(CSimulationResult& result, bool withTemplate);
    void CopyTemplateTraces(const CGraphDoc& templateGraph);
    void TakeResultTraces(CSimulationResult& result);
    void LinkCopiedPlots(CSimulationResult* result);
    bool IsPlotOfMissingPart(const TSignal& plot) const;
    bool IsPlotOfPart(const TSignal& plot) const;
    int AppendTrace(CElementInList* trace);

    CSimulationResult* m_simResult = nullptr;
    // Results a graph file carried inside its plots' expressions; one count
    // each.
    std::vector<CSimulationResult*> m_fileResults;
    CDocument* m_digitalResults = nullptr;
    std::vector<TSignal*> m_signals;
    std::map<std::string, int> m_signalPositions;
    bool m_declinedOpen = false;
};

// "function(vector)", or "function(vector, argument)" for "rise" and "fall".
std::string MetaPlotName(const std::string& function, const std::string& vector,
                         const std::string& argument);

// The graph document made last, while it lives.
inline CGraphDoc* CurrentGraphDocument = nullptr;
// The result name selected in the workspace tree, which names plots of a
// graph without a result.
inline std::string WorkspaceSelectedResultName;
