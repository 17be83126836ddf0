#pragma once
// The circuit document: it owns the element arrays of one circuit and the
// wiring, editing and display state that the elements read and write.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "digital/PinEvent.h"
#include "document/ChoosePart.h"
#include "document/CircuitDefaults.h"
#include "model/DrawRoutines.h"
#include "model/LiveLink.h"
#include "model/ModelPin.h"
#include "model/MyObArray.h"
#include "model/PinRef.h"
#include "model/Value.h"
#include "model/WireValue.h"
#include "platform/Document.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

class Archive;
class AutosaveJob;
class CUndoGroup;
class CVertex;
class CSegment;
class CWire;
class CLetter;
class CModelLink;
class CCktView;
class CPartBase;
class CPrimitiveModel;
class CPrimitiveBehavior;
class CDigitalModel;
class CPart;
class CExtPin;
class CIntPin;
class TBus;
class CMarkerGroup;
struct NetFloodState;
struct BusWidthState;
class CPartPackage;
class CPartTemplate;
class CBehavior;
class CSimIF;
class CSimulationResult;
class SimRun;
class CCircuitProject;
class CFrameWnd;
class CSimulation;
class SchematicViewLink;
struct ModelCardCircuit;
class CDigitalSimResDoc;
class CDigSimResTemplate;
class TDigitalSignal;
class CGraphDoc;

class CCktDoc : public CDocument {
    Z9_DECLARE_SERIAL(CCktDoc)

public:
    CCktDoc();
    ~CCktDoc() override;
    CCktDoc(const CCktDoc&) = delete;
    CCktDoc& operator=(const CCktDoc&) = delete;

    // ---- element lists ----
    // The part, wire, vertex and segment lists hold one counted reference
    // on each element (as AddVertexAt and NewWire take it), so an element
    // outlives the links that come and go; a loader takes the same
    // reference for every element it reads into these lists.
    CMyObArray& GetParts() { return m_parts; }
    CMyObArray& GetWires() { return m_wires; }
    CMyObArray& GetVertices() { return m_vertices; }
    CMyObArray& GetSegments() { return m_segments; }
    CMyObArray& GetLetters() { return m_letters; }
    CMyObArray& GetNodes() { return m_nodes; }
    CMyObArray& GetDevModels() { return m_devModels; }

    // ---- selection lists (src/editor/SelectionLists.cpp) ----
    // What the user has selected. Segments and vertices hold a counted
    // reference from the list, parts and text items none; a deselected
    // element leaves an empty slot. The three scratch lists are filled by
    // the clipboard and import code and emptied by every end of edit.
    CMyObArray& GetSelectedSegments() { return m_selectedSegments; }
    CMyObArray& GetSelectedVertices() { return m_selectedVertices; }
    CMyObArray& GetSelectedTexts() { return m_selectedTexts; }
    CMyObArray& GetSelectedParts() { return m_selectedParts; }
    CMyObArray& GetScratchTexts() { return m_scratchTexts; }
    CMyObArray& GetScratchObjects(int i) { return m_scratchObjects[i & 1]; }
    void SelectVertex(CVertex* vertex);
    void SelectPart(CElementInList* part);
    void SelectText(CLetter* letter);
    // Selects the wiring reached from every pin of the wire's parts, walking
    // the net on a stack of its own so a long net cannot exhaust the thread's.
    void SelectWireNets(CWire* wire);
    bool IsEverythingSelected() const;
    void ReleaseSelectionList(CMyObArray& list);
    void DeselectVertex(CVertex* vertex);
    void RebuildSelectionLists();
    // The first part of the selected parts, or none.
    CElementInList* FirstSelectedPart() const;
    bool HasSelection() const;
    // How the present selection came about: 2 a moved rectangle selection,
    // 3 a click or rectangle selection, 4 none, 6 just placed, 7 rotated or
    // flipped, 12 everything.
    int32_t selectionKind = 4;
    // The next end of edit reconnects the selection.
    bool connectPending = false;
    // The nets may have changed since the last wiring update.
    bool wiringChanged = false;
    // Pasted items were inserted.
    bool pasteMark = false;

    // ---- undo and redo (src/editor/UndoSteps.cpp) ----
    // Oldest first; the last of the undo list is the next to undo, the last
    // of the redo list the next to redo.
    std::vector<std::unique_ptr<CUndoGroup>>& GetUndoList() { return m_undoList; }
    std::vector<std::unique_ptr<CUndoGroup>>& GetRedoList() { return m_redoList; }
    // Empties the redo list, appends a new group with that label to the
    // undo list and makes it current.
    CUndoGroup* BeginUndoGroup(const std::string& label);
    void DeleteUndoHistory();
    // The undo position a save leaves: the modified flag of later steps
    // compares against it.
    void NoteSavedUndoPosition();
    bool IsAtSavedUndoPosition() const;

    // ---- editing state ----
    // The group that element operations append undo actions to, or none.
    CUndoGroup* GetUndoGroup() const { return m_undoGroup; }
    void SetUndoGroup(CUndoGroup* group) { m_undoGroup = group; }
    // The schematic view showing this document, or none.
    virtual CCktView* GetCktView() const;
    // What the document asks of the schematic view; null while none shows
    // it (nothing is drawn then). The view registers itself and leaves.
    // Without one set, the document's schematic view.
    SchematicViewLink* GetViewLink() const;
    void SetViewLink(SchematicViewLink* link) { m_viewLink = link; }

    // ---- drawn wiring edits ----
    void AddVertexAt(int32_t x, int32_t y, CVertex*& vertex, bool recordUndo, int slot);
    void DetachSegment(CSegment* segment, bool recordUndo);
    void MergeSegments(CSegment* kept, CSegment* removed, CVertex* joint);
    void DeleteSegment(int drawArg, CSegment* segment, bool clearNames);
    void RemoveSegment(CSegment* segment, bool recordUndo);
    void RemoveVertex(CVertex* vertex, bool recordUndo);
    // Makes a segment from a to b (end 0 at a) in the segment list, at
    // `index` when that slot is free.
    void CreateSegment(CSegment*& segment, CVertex* a, CVertex* b, bool recordUndo, int index);
    void InsertSegment(CSegment* segment, int index);

    // ---- deleting (src/editor/DeleteSelection.cpp) ----
    // Removes the selected segments and parts; with a target list the parts
    // go there instead of being destroyed.
    void DeleteSelectionContents(DrawContext* dc, CMyObArray* partTarget, bool record);
    void RemovePartPackage(CPartPackage* package, bool record);
    // A port-like part's trace leaves the pure-digital results and every
    // timing diagram of them, and the part and its model forget it
    // (src/editor/PlacedPartTraces.cpp).
    void RemovePortTrace(CPart* part);

    // ---- wire geometry working sets (src/editor/WireEdits.cpp) ----
    // The segments and vertices one wire or reconnection may touch; they
    // hold no reference and live until DeleteWorkingSets.
    void CollectSegmentsInRect(const CRect& rect);
    void CollectVerticesInRect(const CRect& rect);
    void DeleteWorkingSets();
    std::vector<CSegment*>& GetSegmentWorkSet() { return m_segmentWorkSet; }
    std::vector<CVertex*>& GetVertexWorkSet() { return m_vertexWorkSet; }
    // The first vertex of the document exactly at the point, or none.
    CVertex* FindVertexAt(CPoint p) const;

    // ---- after loading ----
    // Takes the list's counted reference on every element read into the
    // part, wire, vertex and segment lists and gives it this document.
    void AdoptLoadedElements();
    // Turns the list indexes of files written before object links (pin
    // vertices and wires, vertex segments, segment ends) into links. An
    // index that names no element of its list is a load error.
    void LinkOldIndexes();
    // Checks the pin indexes the loaded wiring holds: each external pin's
    // run of internal pins, each internal pin's external pin and each pin
    // reference of a vertex to a part that exists. A bad one is a load error.
    void CheckPinIndexes();

    // ---- wires, nodes and names ----
    void NewWire(CWire*& wire);
    int RebuildNodes();
    virtual void NumberNodes();
    bool IsNodeNumberFree(int n) const;
    int NextFreeNodeNumber(int start) const;
    bool IsWireNameFree(const std::string& name, const CWire* exceptWire) const;
    std::string MakeUniqueName(int start) const;
    std::string MakeUniqueNameFrom(const std::string& base) const;
    bool AllWiresOwned() const;
    CWire* FindWireByName(const std::string& name) const;
    // Appends the model to the models to evaluate unless listed.
    void AddToEvalList(CModelLink* model) { AddToEvalList(model, nullptr); }
    // The same where the caller knows the link's kernel model (else it is
    // asked of the link when its turn comes).
    void AddToEvalList(CModelLink* model, CDigitalModel* digital) {
        if (model == nullptr || model->evalListed) return;
        model->evalListed = true;
        m_evalList.push_back({model, digital});
    }
    std::vector<CModelLink*> GetEvalList() const;

    // Wiring state.
    bool wiringOutOfDate = false;
    bool redrawNeeded = false;
    bool partChanged = false;
    bool rewireNeeded = false;
    int nextFreeNodeNumber = 0;
    // Upper-case wire names and node names of marker, probe and source pins.
    std::map<std::string, std::string> netNameMap;
    // Pick size in schematic units.
    double pickSize = 3.0;

    // Digital simulation settings.
    bool colorWiresByValue = false;
    bool showHighZAsHigh = false;

    // ---- placed parts: names, shared models, circuit mode, display defaults ----
    // The behaviors several parts share and the process models of the
    // circuit, each list holding one reference on its elements.
    CMyObArray& GetBehaviors() { return m_behaviors; }
    CMyObArray& GetProcessModels() { return m_processModels; }
    bool FindProcessModel(const std::string& name, CPrimitiveModel*& model) const;
    // Name tests: TRUE when no part with another list index has the name
    // (ignoring case) as its instance name, deck name or REZER name; the
    // marker test counts only parts that are not markers.
    bool IsPartNameUnique(const std::string& name, const CPartBase* part) const;
    bool IsPartSecondNameUnique(const std::string& name, const CPartBase* part) const;
    bool IsRezerNameUnique(const std::string& name, const CPartBase* part) const;
    bool IsRezerNameUniqueIgnoringMarkers(const std::string& name, const CPartBase* part) const;
    // The part of that instance name: the selected one of highest index,
    // else the one of highest index; null when none.
    CPartBase* FindPartByName(const std::string& name) const;
    // 0 pure digital, 1 mixed mode, 2 schematic only; the engine interface
    // keeps it, and a document without one is schematic only. Switching to
    // 0 or 1 gives every part the model of that domain.
    int GetCircuitMode() const;
    void SetCircuitMode(int mode);
    // View hooks of the schematic view; a document without one does nothing.
    // (src/editor/CktDocViewHooks.cpp)
    virtual void QueuePartRedraw(CElementInList* element);
    virtual void InvalidateInView(const CRect& rect, bool erase);
    virtual void RestartStepTimer(int milliseconds);
    // The schematic view's scale; a document without a view draws at 1.
    virtual double GetViewScale() const;
    // The digital run: 0 stopped, 1 Go, 2 Go Slowly.
    int digitalRunMode = 0;
    // Defaults of the parts' display switches.
    int32_t m_showDeviceNames = 0;
    int32_t m_showTitles = 1;
    int32_t m_showPartText = 1;
    int32_t m_showPartValues = 1;
    int32_t m_showPinNames = 0;
    int32_t m_showPadNames = 0;
    int32_t m_use_x_for_noModelPins = 0;

    // ---- device instances (src/parts/DeviceInstances.cpp) ----
    // The device instances of the circuit; the list holds one reference on each.
    CMyObArray& GetPartPackages() { return m_partPackages; }
    // FALSE when another device instance has the name (ignoring case).
    bool IsPackageNameUnique(const std::string& name, const CPartPackage* package) const;
    // `current` first when there is one, then every other device instance of
    // that device with a free section of that name.
    void CollectPackagesWithFreeSection(const std::string& deviceName,
                                        const std::string& sectionName,
                                        std::vector<CPartPackage*>& out,
                                        CPartPackage* current) const;

    // ---- digital simulation options ----
    // Initial state: 0 strong low, 1 resistive high, 2 weak unknowns, 3
    // random (1,r) and (0,s), 4 the custom value.
    int32_t initialConditionMode = 2;
    CWireValue customInitialValue;
    int32_t overrideInitialConditions = 0;
    int32_t overrideDelays = 0;
    // Default propagation delays: 0 minimum, 1 typical, 2 maximum, 3 custom.
    int32_t delayMode = 1;
    CValue customTplh;
    CValue customTphl;
    int32_t conflictAfterViolation = 1;
    int32_t alertViolations = 1;
    int32_t useHL = 0;
    COLORREF lowWireColor = RGB(0, 0, 0);
    COLORREF highWireColor = RGB(0, 0, 0);
    COLORREF wireColor = 0x00FF00;
    // The unknown colour: wires at an unknown (x) or undriven level.
    COLORREF undrivenWireColor = 0x7D7D7D;
    // A wire's level does not tell a conflict from any other x, so no wire
    // is drawn in this colour; the options keep it as the user set it.
    static constexpr COLORREF kDefaultConflictWireColor = RGB(0, 0, 0);
    COLORREF conflictWireColor = kDefaultConflictWireColor;

    // ---- digital simulation kernel (src/digital/DigitalRun.cpp) ----
    // Time in ticks of 0.1 ns.
    int64_t digitalTime = 0;
    // The step in ticks, as an integer value.
    CValue stepInterval{"200", kValueInteger, -1};
    CPinEventQueue eventQueue;
    bool digitalResetting = false;
    // Cleared until the first reset: a circuit drawn anew has models that
    // no reset has started, and its first step or input change starts them.
    bool digitalStarted = false;
    bool portInputChanged = false;
    bool maxTimeExceeded = false;
    // Set by edits: the next step or input change prepares the run again.
    bool circuitChangedSinceRun = false;
    bool modelsChangedSinceRun = false;
    // The schematic editor's state (4 idle) and its unfinished edit.
    int32_t editorState = 4;
    // The editor taken to `state` from outside its own mouse work (the
    // parts trees, a command): what floats over the sheet, not yet dropped,
    // is first withdrawn as Esc withdraws it, so no part stays in the
    // circuit without its name and its pins' vertices.
    void SetEditingState(int32_t state);
    bool editPending = false;
    // The random bits of the random initial state; tests script them.
    std::function<int()> randomBitSource;
    int NextRandomBit();

    // ---- digital results and their settings copy (src/digital/DigitalTraceSettings.cpp) ----
    struct DigitalResultsDeleter {
        void operator()(CDigitalSimResDoc* doc) const;
        void operator()(CDigSimResTemplate* settings) const;
        void operator()(CGraphDoc* graph) const;
    };
    CDigitalSimResDoc* GetDigitalResults() const { return m_digitalResults.get(); }
    CDigitalSimResDoc* GetMixedResults() const { return m_mixedResults.get(); }
    CDigSimResTemplate* GetTraceTemplate() const { return m_traceTemplate.get(); }
    // Each takes the document it is given; the one it replaces goes.
    void SetDigitalResults(CDigitalSimResDoc* results);
    void SetMixedResults(CDigitalSimResDoc* results);
    void SetTraceTemplate(CDigSimResTemplate* settings);
    // The pure-digital results document and the settings copy of a new circuit.
    void CreateDigitalResults();
    void SaveDigitalTraceSettings();
    void RestoreDigitalTraceSettings();
    void SaveTraceSettingsFromResults(CDigitalSimResDoc& results);
    void SaveTraceSettingsFromGraph(CGraphDoc& graph);
    // The graph settings the circuit keeps for its timing diagrams (saved
    // with it): a diagram copies its settings in, a new one starts from
    // them. None until a diagram or the file gives them.
    CGraphDoc* GetGraphSettings() const { return m_graphSettings.get(); }
    // Takes the graph; the one it replaces goes.
    void SetGraphSettings(CGraphDoc* graph);
    // The kept settings, made from the defaults when there are none yet.
    CGraphDoc& GraphSettingsToFill();
    // After a read: every port part gets its trace, which takes the
    // settings copy's settings of its name.
    void LinkPartTraces();
    // Appends a value at the current time to the trace's history.
    void RecordPortValue(TDigitalSignal* trace, int64_t value, int32_t inverted, int32_t strength,
                         int32_t drives);
    void MarkBusSignals();

    // ---- timing diagram and timing table windows (src/digital/TraceWindow.cpp) ----
    // "Show Trace": brings the diagram up, or asks for it to be opened at
    // the next idle pass.
    void OnShowTrace();
    // Opens the diagram under the schematic window.
    void OpenTraceWindow();
    // The same for other digital results of the circuit (an engine run's).
    void OpenTraceWindowOn(CDigitalSimResDoc& results);
    void OnShowTimingTable();
    void RegisterTraceWindowCommands();

    // ---- circuit-level checks (src/digital/CircuitChecks.cpp) ----
    bool IsSchematicOnly() const;
    // Walks the parts: no analog-only part and at least one digital part.
    bool IsPureDigital() const;
    bool HasOnlyKind2XRezerParts() const;
    bool HasXRezerPart() const;
    bool HasTwoPortPart() const;
    bool HasProbedSubcircuit() const;
    // Nets rebuilt when stale, short circuits refused, wires resolved and
    // models evaluated; false on a short circuit.
    virtual bool PrepareDigitalSimulation(bool warnNoGround, bool buildConverters);
    bool CheckShortCircuits();
    void RequeuePendingOutputs();
    void RebuildEventQueue();
    void FanOutTest();
    void ShowPowerConsumption();
    // The Run command of the schematic view; nothing without one.
    void RunSimulation();
    // Nets and models made current, then the "Analysis Set Up" dialog; a
    // run asked for while another engine run is going on is withdrawn.
    // True when a run stands.
    bool SetUpSimulations();
    // Set with each net rebuild: the models and the event queue are made
    // again before the next digital action (the nets' own mark is
    // wiringOutOfDate).
    bool modelsStale = false;
    bool queueStale = false;

    // ---- test vectors of engine digital sources (src/digital/EngineTestVectors.cpp) ----
    void OnLoadTestVectorFile();
    bool LoadTestVectors(const std::string& path);
    static void ReadVectorHeader(const std::string& text, size_t& position,
                                 std::vector<std::string>& names);
    static void ParseVectorLines(const std::string& text, size_t position,
                                 const std::vector<CPart*>& sources);

    // Wires whose drivers may have changed, each once.
    void AddToCOSList(CWire* wire);
    const std::vector<CWire*>& GetCOSList() const { return m_cosList; }
    void ClearCOSList();
    void ClearEvalList();
    // Brings wires and models to rest at the current time.
    void SettleDigitalState();
    // Takes every due event off the queue and applies it.
    void UpdateDevsOnCOSList(CPinEvent* expectedHead, bool skip);
    virtual void StepDigitalSim();
    // Flag 0 (the Reset commands) leaves the reset pins' wires off the
    // change-of-state list; flag 1 (after loading) puts them on it.
    virtual void ResetDigitalSim(int queueFlag);
    // After edits: every wire resolved and pushed, every model evaluated,
    // then a settle.
    virtual bool RefreshDigitalSim(bool updateWires, bool evaluate);
    // A Go of a set length that runs in slices (a command file's Go): the
    // first slice at once, the others from the schematic view's step timer,
    // so the windows answer between them. Without that timer it runs to its
    // end at once. `ended` is called when a Go that ran on past its first
    // slice ends: true when it reached its end, false when it was stopped
    // (Stop, Escape, Reset, an abort). An earlier sliced Go ends stopped.
    enum class SlicedGoState { kRunning, kReached, kStopped };
    SlicedGoState StartSlicedGo(int64_t duration, std::function<void(bool reached)> ended);
    bool HasSlicedGo() const { return m_slicedGo != nullptr; }
    // The end time of the sliced Go.
    int64_t SlicedGoEnd() const { return m_slicedGo != nullptr ? m_slicedGo->end : digitalTime; }
    // Stop: the run mode stopped, a sliced Go ended at the time reached.
    void StopDigitalRun();
    // Whether a schematic view's step timer can drive the run
    // (src/editor/CktDocViewHooks.cpp).
    virtual bool HasStepTimer() const;
    // A part changed its outputs outside the run: its changed pins' wires
    // settle at once (src/digital/DigitalRun.cpp).
    void PropagateInputChange(CPartBase* part);
    // The results' timing views brought to the current time.
    void AdvanceDigitalViews();
    // The frame's time field and run state show this circuit's.
    void ShowDigitalTime();
    // Every port records its value as the reset leaves it.
    void RecordPortValuesAtReset();
    // The reset that starts a circuit no reset has started yet, the run mode
    // kept; false when the circuit could not be started.
    bool StartDigitalSim(int queueFlag);

    // ---- digital run commands (src/digital/DigitalRunCommands.cpp) ----
    void RegisterDigitalRunCommands();
    void OnDigitalStep();
    // Go (1) or Go Slowly (2).
    void OnDigitalGo(int runMode);
    void OnDigitalStop();
    // Stop of the Simulation menus: the engine in mixed mode, the run in
    // pure digital mode.
    void OnStopSimulationOrRun();
    // The Reset command's core; false when refused in a subcircuit.
    bool ResetFromCommand();
    void OnDoCommandFile();
    void OnProcessTestVectorFile();
    void OnCreateCommandFile();
    void OnCreateTestVectorFile();
    void OnSetStepInterval();
    void OnGenerateFullTest();
    // One level of the exhaustive test over the collected input ports.
    void RunFullTestLevel(const std::vector<CPart*>& ports, size_t depth);
    // The results document the stimulus commands act on: the pure-digital
    // one in digital mode, the mixed one in mixed mode, none otherwise.
    CDigitalSimResDoc* StimulusResults() const;
    virtual bool IsSubcircuitDocument() const { return false; }
    // A subcircuit document opened for probing: the inner wire of the probed
    // model that a wire slot names, and a port redrawing its model's display.
    virtual CWire* ProbedInnerWire(int index) const { return nullptr; }
    virtual void RedrawProbedPort(CPartBase& part) {}
    void ResolveAllWires();
    void PushAllWiresToInputs();
    void PushAllWiresToDrivers();
    void ResolveCOSWires();
    // Deselects every part and selects this one alone.
    void SelectOnly(CPartBase* part);
    // Calls `visit` with each part that has a digital model, in list order.
    void ForEachDigitalPart(const std::function<void(CPartBase&, CDigitalModel&)>& visit);
    // ---- connectivity update and wiring checks (src/model/Connectivity.cpp,
    // src/model/BusWidths.cpp, src/model/WiringChecks.cpp) ----
    // Marker groups by upper-case marker name.
    using MarkerMap = std::map<std::string, std::unique_ptr<CMarkerGroup>>;
    // Rebuilds every net from the drawing; false when the wiring is still
    // out of date afterwards (or the update could not run).
    virtual bool UpdateWires(bool warnNoGround, bool buildConverters, bool skipSubcktSettle);
    void ResetNets();
    int CollectMarkers(MarkerMap& markers);
    // Floods one bit of a net from the vertex into the wire.
    void PropagateNet(MarkerMap& markers, CIntPin* fromPin, CSegment* fromSegment,
                      NetFloodState& visited, int bit, CVertex* vertex, CWire* wire);
    void CheckDevicePins();
    void SettleSubcktConnections();
    // The width passes: widths spread over the drawn nets, bus pins
    // distributed, markers grown; false when a cycle stopped them.
    bool SettleNetWidths(MarkerMap& markers, BusWidthState& state);
    bool PropagateBusWidth(int partIndex, CSegment* fromSegment, int bit, CVertex* vertex,
                           MarkerMap& markers, BusWidthState& state);
    bool SettleBusWidths(MarkerMap& markers, BusWidthState& state);
    void DistributeBusWidths(TBus* bus, BusWidthState& state);
    bool SettleMarkerWidths(MarkerMap& markers, BusWidthState& state);
    // Carries a bit across a bus in mapped mode.
    void CrossBus(TBus* bus, const PinRef& ref, int bit, CWire* wire, NetFloodState& visited);
    // Wiring checks; each answers the text the caller shows.
    std::string CheckParallelSources() { return CheckParallelSourcesWith(false); }
    std::string CheckParallelSourcesByNode() { return CheckParallelSourcesWith(true); }
    std::string CheckSeriesComponents() const;

    // What the update asks of its neighbours. The engine session, the
    // digital kernel and the deck writer override or fill these.
    virtual bool IsSimulationRunActive() const { return false; }
    bool IsPureAnalog() const;
    bool IsPureXRezerKind2() const;
    // The state display of the next run needs a probe source at part pins
    // (src/analysis/ProbeSources.cpp).
    bool NeedsStateDisplay() const;
    // Hooks of the steps that draw, convert and label; the document that
    // owns those concerns overrides them.
    virtual void RedrawWiringAfterUpdate() {}
    // Gives a port part its trace in the pure-digital results
    // (src/digital/DigitalTraceSettings.cpp).
    virtual void RefreshPortTraces(CPart* part);
    virtual void InvalidatePartAfterUpdate(CPart* part) {}
    // Releases the converters and, when a wire joins analog and digital
    // model pins, makes new ones and splits those wires
    // (src/analysis/MixedSignal.cpp).
    virtual void BuildMixedSignalConverters();
    // Appends every wire that joins analog and digital model pins, in order.
    virtual void CollectMixedSignalWires(std::vector<CWire*>& wires);
    virtual void RedrawSubcktDisplays() {}
    virtual void RebuildStateLabels() {}
    // A digital subcircuit part's model rebuilds or parses its inner
    // circuit; settling answers whether a port connection changed.
    virtual void ResetSubcktPart(CPart* part) {}
    virtual bool SettleSubcktPart(CPart* part) { return false; }
    // The wire the first ground part made, or none.
    CWire* GetGroundWire() const { return m_groundWire.Get(); }

    bool netsChanged = false;
    bool resultsStale = false;
    bool suppressNoGroundWarning = false;
    bool stateDisplayOn = false;
    bool changedSinceReset = false;
    // The probe sources of the last deck: probe node to the wire the pin was
    // cut from, probe node to probe name, and probe name to probe node (the
    // part writer puts a probed pin on its probe node). Exact text keys.
    std::map<std::string, std::string> m_nodeToNet;
    std::map<std::string, std::string> m_nodeToProbe;
    std::map<std::string, std::string> m_probeToNode;

    // ---- the circuit deck (src/analysis/CircuitDeck.cpp, ModelsInUse.cpp,
    // ProbeSources.cpp, ToleranceModels.cpp) ----
    // The whole deck: title, header, include lines, body, control lines of
    // run `run` (-1 every selected analysis) and ".END". Format 0 is the
    // only one written.
    std::string GenerateDeck(bool evaluate, int run, int format, bool toFile);
    // Everything between the header and the control lines.
    std::string GenerateDeckBody(bool evaluate, int format, bool toFile, bool asSubckt);
    // The deck of the run framed for the engine; empty, after telling the
    // user why, when the deck is not whole.
    std::string BuildEngineDeck(int run, int format);
    // Writes the deck file, replacing an existing file only once the whole
    // deck is written; false, after telling the user, otherwise.
    bool SaveDeckFile(const std::string& path, int format);
    // False when a selected analysis needs AC source values and no part has
    // an AC source.
    bool HasAcSourceIfNeeded() const;
    // Why the last deck is not whole; empty when it is.
    const std::string& GetDeckProblem() const { return m_deckProblem; }
    // The shared models the deck and the file need: marks, dependencies
    // from the parts database, and models nobody needs let go.
    void LoadMissingDependencies();
    void ReleaseUnusedModels();
    // The zero-volt sources that measure currents at part pins, each line
    // after CR LF.
    std::string WriteProbeSources();
    std::string WriteResistorTolModels() const;
    std::string WriteCapacitorTolModels() const;
    std::string WriteInductorTolModels() const;
    // The circuit's Monte Carlo defaults as the element and model writers
    // read them.
    void FillModelCardCircuit(ModelCardCircuit& circuit) const;
    // At least one wire joins analog and digital model pins; set by the deck.
    uint8_t m_mixedSignal = 0;

    // ---- mixed-signal wires (src/analysis/MixedSignal.cpp) ----
    struct ConverterReleaser {
        void operator()(CBehavior* converter) const;
    };
    // The circuit's A/D and D/A converters: null unless the last net rebuild
    // found a mixed-signal wire; they live until the next rebuild.
    CBehavior* GetADConverter() const { return m_adConverter.get(); }
    CBehavior* GetDAConverter() const { return m_daConverter.get(); }
    // Splits every mixed-signal wire between the two converters and gives
    // the parts' pins their wires' node numbers and names again.
    void PrepareMixedSignalWires();
    // The two bridge model cards, each after CR LF.
    std::string WriteBridgeModels();
    std::unique_ptr<CBehavior, ConverterReleaser> m_adConverter;
    std::unique_ptr<CBehavior, ConverterReleaser> m_daConverter;

    // ---- engine interface ----
    // The circuit's engine interface, made by the defaults step with this
    // document as its circuit; the document holds one reference on it.
    CSimIF* GetSimIF() const { return m_pSimIF; }
    // The run records of the engine interface, newest last; null without one.
    std::vector<SimRun*>* GetRunList() const;
    // The standard signals of a new result: index, node voltages, sources,
    // meters and markers.
    void CreateMeterSignals(CSimulationResult& result, bool noLink);
    // The voltmeter's signal of the base run, and its members for runs 1
    // to runCount - 1.
    void CreateVoltmeterSignal(CPart& voltmeter, CSimulationResult& result, bool noLink);
    void CreateVoltmeterRunSignals(CPart& voltmeter, CSimulationResult& result, bool noLink,
                                   int runCount);
    // Rebuilds the nets before a run when the drawing changed since.
    void UpdateWiresIfStale();
    // The first digital probe, probe or marker part of that name (without
    // regard to case); null when none (src/engine/EventData.cpp).
    CPartBase* FindProbePartByName(const std::string& name) const;

    // Display settings the text letters draw with.
    LogFont textFont;
    COLORREF textColor = RGB(0, 0, 0);
    LogFont pinNameFont;
    COLORREF pinNameColor = RGB(0, 0, 0);
    LogFont pinLabelFont;
    COLORREF pinLabelColor = RGB(0, 0, 0);
    LogFont nodeFont;
    COLORREF nodeColor = RGB(0, 0, 0);
    // The node names the state display shows at the pins.
    LogFont nodeNameFont;
    COLORREF nodeNameColor = 0x0000FF;
    LogFont partLabelFont;
    COLORREF partLabelColor = RGB(0, 0, 0);

    // ---- the document's own settings and life (src/document/CktDoc.cpp) ----
    // Copies the settings of the record and sets every fixed initial value;
    // the wiring and element lists are left as they are.
    void InitDefaults(const CircuitDefaults& settings);
    // The three mode flags of the circuit mode: 0 pure digital, 1 mixed, 2
    // schematic only.
    void SetModeFlags(int mode);
    // Mouse points of the tool in progress; a negative coordinate is stored
    // as 0 because the drawing has no negative side.
    void SetAnchorPoint(int32_t x, int32_t y) { m_anchorPoint = NonNegative(x, y); }
    void SetLastPoint(int32_t x, int32_t y) { m_lastPoint = NonNegative(x, y); }
    void SetCursorPoint(int32_t x, int32_t y) { m_cursorPoint = NonNegative(x, y); }
    void SetSecondPoint(int32_t x, int32_t y) { m_secondPoint = NonNegative(x, y); }
    CPoint GetAnchorPoint() const { return m_anchorPoint; }
    CPoint GetLastPoint() const { return m_lastPoint; }
    CPoint GetCursorPoint() const { return m_cursorPoint; }
    CPoint GetSecondPoint() const { return m_secondPoint; }
    // Objects the deck writer and the digital kernel collect, each once.
    void AddUnique(CElementInList* object);
    const std::vector<CElementInList*>& GetPendingObjects() const { return m_pendingObjects; }
    void ClearPendingObjects() { m_pendingObjects.clear(); }
    // Finds the circuit file's signature and takes the version before it
    // as the version read; false, after telling the user, when the file
    // ends first (src/document/CircuitFile.cpp).
    bool ReadCircuitHeader(Archive& ar);

    // ---- lookups and counts (src/document/CktDocLookups.cpp) ----
    // Lists are scanned last slot first unless said otherwise; the first
    // match found wins.
    CPartPackage* FindPartPackageByName(const std::string& name) const;
    CPartPackage* FindPartPackageByPackageName(const std::string& name) const;
    // The wire on the pin when it carries the name (exactly) or no name is
    // asked for; a pin on no wire takes the wire of that name (ignoring
    // case); else the outer part of a "a/b" path is tried, then the name.
    CWire* FindWireByPath(const CExtPin* pin, const std::string& name) const;
    // Text (ignoring case) and top-left corner equal.
    CLetter* FindLetter(const std::string& text, int32_t left, int32_t top) const;
    // The second label of the pin, or of a pin on the same wire.
    CLetter* FindPinLabel(const CExtPin* pin) const;
    CLetter* FindPartLabel(const CPartBase* part) const;
    // The node label of the pin.
    CLetter* FindLetterOfObject(const CExtPin* pin) const;
    // The first text label on the net of the pin's vertex.
    CLetter* FindNetLabelOfPin(const CExtPin* pin) const;
    // The segment between the two points, first slot first; of duplicates
    // the first selected one, and a duplicate whose ends are both selected
    // is selected on the way.
    CSegment* FindSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Marks the segment selected and lists it in the selection once.
    void SelectSegment(CSegment* segment);
    // A vertex exactly at the point when the gravity setting reaches it.
    CVertex* FindNearestVertex(int32_t x, int32_t y) const;
    // The first unselected vertex at the point, else the first one there.
    CVertex* FindVertexAt(int32_t x, int32_t y) const;
    // Selects each unselected segment of the vertex whose far end is
    // selected and draws it (src/editor/CktDocViewHooks.cpp).
    void RedrawSegmentsOfVertex(DrawContext* dc, CVertex* vertex);
    // A source or meter part of that instance name, first slot first.
    CPart* FindSourceOrMeterPart(const std::string& name) const;
    // The output an analysis line names at `pos` (advanced):
    // a voltage with one or two nodes, a current naming a source or a node
    // pair, into the first node, second node and source name. True when it
    // is not valid; a text that is no output variable leaves all three
    // empty and is valid (src/document/OutputSpec.cpp).
    bool ParseOutputSpec(const std::string& text, size_t& pos, std::string& firstNode,
                         std::string& secondNode, std::string& sourceName) const;
    // The expression the engine reads for a meter or source of that name:
    // its current for an ammeter or voltage source, its node voltage for a
    // voltmeter or current source; any other name comes back trimmed.
    std::string MeterToProbeExpression(const std::string& name) const;
    int CountParts() const;
    int CountWires() const;
    // The parts that use a shared model: how many users the model has.
    int CountPartsUsingProcessModel(const CPrimitiveModel* model) const;
    // The same count for every process model in one walk of the parts.
    std::map<const CPrimitiveModel*, int> CountPartsByProcessModel() const;
    int CountPartsUsingBehavior(const CBehavior* behavior) const;
    int CountPartsUsingSubcircuit(const CBehavior* behavior) const;
    int CountPartsUsingBehaviorByName(const CBehavior* behavior) const;
    // A new text item of the document's text font, unselected, in the list.
    CLetter* AddLetter(const std::string& text, int32_t left, int32_t top, int32_t right,
                       int32_t bottom);

    // ---- shared models (src/document/ModelMerge.cpp) ----
    // Every model in the behaviour and process-model lists counts one
    // reference for the list and one for each user. Parts whose models live
    // in an external library are never merged.
    // After a part's model was edited or exchanged.
    void AddPartModels(CPart* part);
    // After parts were placed, dropped, pasted or imported.
    void MergePartModels(CPart* part);
    // A behaviour joins the circuit's behaviours by name: added when the
    // name is new, shared when the content is the same, else the user
    // chooses (replace, rename, use the circuit's).
    void MergeMacroModel(CPart* part, CBehavior* behavior);
    // As MergeMacroModel, against the behaviours the other parts use.
    void MergeSubcktModel(CPart* part, CBehavior* behavior);
    // Parameterised models: a name another part uses gets the part a copy
    // of its own under a new name.
    void MergeParamModel(CPart* part, CBehavior* behavior);
    // A process model joins the circuit's list by name, as a behaviour
    // does; a dialog closed without OK uses the circuit's model.
    void MergeProcessModel(CBehavior* behavior, CPrimitiveModel* model);
    // A model of the circuit edited in place (its card as text) whose new
    // name another model of the circuit has: settled as a merge, for every
    // part using it and for `alsoUsing` (a dialog's working copy) at once.
    void MergeEditedProcessModel(CPrimitiveModel* model, CPrimitiveBehavior* alsoUsing = nullptr);
    // After a read: a file written beside the list may hold two process
    // models of one name; each pair is settled as a merge.
    void MergeSameNamedProcessModels();
    // Models read from a file, which parts name by their index in `read`:
    // a read model mapped onto one of the circuit's is replaced in its slot
    // of `read`. `read` holds one reference on each entry.
    void MergeLoadedBehavior(CBehavior* behavior, std::vector<CBehavior*>& read);
    void MergeLoadedProcessModel(CPrimitiveModel* model, std::vector<CPrimitiveModel*>& read);
    // A device instance made from the database against those of the same
    // package name whose package data differ: the user picks which data win.
    void ResolvePackageConflict(CPartPackage* package);

    // ---- choosing a part to place (src/document/ChoosePart.cpp) ----
    // Choose Part: always by name; the browse flag is put back afterwards.
    // Watched by what outlives the document (the clipboard's parts), so a
    // closed circuit is never read again.
    const LifeToken& GetLifeToken() const { return m_life; }

    // ---- placing parts (src/editor/PartPlacement.cpp) ----
    // Opens the "Place" undo group.
    void BeginPlaceAction();
    // A copy of the prototype for placing, in a free section of a matching
    // device instance or (with a template) a new one; the caller owns it.
    CPart* CreatePartFromPart(CPart* prototype, CPartTemplate* packageTemplate);
    // The part of a template without sections; the caller owns it.
    CPart* CreatePartForTemplate(CPartTemplate& partTemplate);
    // Any template: asks for the device and section when it has several.
    // The part to place (the caller owns it), or null when the user
    // cancelled or every section was made (those are then selected).
    CPart* CreatePartFromTemplate(CPartTemplate& partTemplate);

    // ---- free text (src/editor/TextFields.cpp) ----
    // Asks for the text and places it at (x, y); false when nothing was
    // placed (the "Create Text Field" step is begun either way).
    bool CreateTextField(CLetter*& letter, DrawContext* dc, int32_t x, int32_t y, bool record);

    void OnChoosePart();
    // Choose Part by name: the browse flag stays 0.
    void OnChoosePartByName();
    // Runs the by-name dialog or the browser and starts placing the part
    // made from the chosen template.
    void ChoosePart(const std::string& unused = {});
    // What the next placement click puts down: a copy of the part (none
    // when null) and the package.
    void SetPlacementPart(CPart* part, CPartPackage* package, int32_t source);
    CPart* GetPlacementPart() const;
    CPartPackage* GetPlacementPackage() const;

    // ---- autosave (src/document/Autosave.cpp) ----
    // Writes the modified document's image to its autosave file and lists
    // the file with the application, or, when the document is no longer
    // modified, deletes the file it wrote before. Nothing happens while the
    // document loads, for a subcircuit document, or while a part of it is
    // open for probing. No failure reaches the user.
    void StartAutosave();
    // Whether an autosave write is still under way (never waits).
    bool IsAutosaveWriting() const;
    // Waits for the autosave write under way, if any, and takes its outcome:
    // a write that failed leaves neither its file nor its entry.
    void FinishAutosave();
    // After a save and when the document goes: the autosave file leaves the
    // application's list, and the file itself goes with its entry, since
    // nothing would offer it again. A file whose entry stays (the profile
    // could not be written) or that was never listed is left alone, as is
    // one that is the circuit's own file.
    void DropAutosave();

    // ---- closing (src/document/CktDocClose.cpp) ----
    // False, after telling the user, while a part's symbol editor or
    // subcircuit probing window is open; otherwise the view's pending edit
    // is finished and the framework decides.
    bool CanCloseFrame(CFrameWnd* frame = nullptr) override;
    // Leaves the project (closing it when the circuit was its last document,
    // or when the user asks), then the framework closes the document.
    void OnCloseDocument() override;
    // The project that groups this circuit with its graphs and text windows.
    CCircuitProject* m_pProject = nullptr;
    // Set when the last load failed: the document is discarded unseen, so
    // its destruction tells nobody around it.
    bool m_loadFailed = false;
    // The archive being read came from a compound file's document stream,
    // where circuits older than the plain form keep their body.
    bool m_readingCompoundFile = false;

    // ---- the circuit file (src/document/CircuitFile*.cpp) ----
    // Writes the circuit file when the archive stores and reads it
    // otherwise. False, after telling the user, when an older-format write
    // is refused (nothing is written) or the read fails; an autosave write
    // leaves the wiring as it is.
    bool SerializeCircuit(Archive& ar, bool autosave = false);
    // The framework's forms: a refused write or a failed read is an
    // ArchiveError after the user was told.
    void Serialize(Archive& ar) override;
    // Open and save tell the user once, in the circuit file's own words.
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    // Every save that names the file (Save As, the save a close or a
    // command asks for) tells the project, so its tree item follows.
    void SetPathName(const std::string& path, bool addToRecentList = true) override;
    // Reads a whole circuit file held in memory into this new document,
    // telling nobody: false, with what stopped the read in `reason`, and
    // what the read built let go.
    bool ReadCircuitQuietly(const std::vector<uint8_t>& bytes, std::string* reason);
    void PrepareForSave();
    // The circuit's mode is pure digital (the older-format writer refuses it).
    bool IsPureDigitalMode() const { return GetCircuitMode() == 0; }
    // The mode a file gives, without the model swap of SetCircuitMode.
    void RestoreCircuitMode(int mode);
    // The in-use marks of the shared behaviors and process models.
    void ClearModelsInUse();
    // Marks the models the parts use; parts that keep their models to
    // themselves count only when `includeFlagged`, and subcircuit ports not
    // at all when the circuit is written as a subcircuit.
    void MarkModelsInUse(bool asSubckt, bool includeFlagged);
    // The process models marked in use, as both the deck and the circuit
    // file write them: the circuit's list in its order, then any a marked
    // part holds outside it.
    std::vector<CPrimitiveModel*> ProcessModelsInUse();
    // The writer's lists of the models in use; each model's index becomes
    // its position. The lists hold no reference.
    void BuildProcessModelList(CMyObArray& list);
    void BuildBehaviorList(CMyObArray& list);
    void BuildSubcktBehaviorList(CMyObArray& list);
    void BuildMacroBehaviorList(CMyObArray& list);
    static void SaveFontToArchive(Archive& ar, const LogFont& font);
    static void LoadFontFromArchive(Archive& ar, LogFont& font);
    // Coordinates into grid cells for a version-80 write; the snapshot it
    // answers puts them back after the write.
    struct OldFormatSnapshot;
    std::unique_ptr<OldFormatSnapshot> DowngradeForOldFormat();
    void RestoreAfterOldFormat(const OldFormatSnapshot& snapshot);
    void RelinkModelsAfterLoad(CMyObArray& processModels, CMyObArray& behaviors);
    void FixupAfterOldLoad(CMyObArray& processModels, CMyObArray& subckts, CMyObArray& macros);
    void FixupAfterLoad();
    void RelinkWiresAndPins();
    void ResolveIndexLinks();
    void LinkPackagesAfterLoad();
    void RebuildPackagesAfterLoad();
    // Forms the device instances from the parts' package data.
    void BuildPackageList();
    // Fonts of the part texts; the free text font is textFont.
    LogFont m_refNameFont = DefaultTextFont();
    LogFont m_valueFont = DefaultTextFont();
    LogFont m_partStaticFont = DefaultTextFont();
    // Not kept in the circuit file: every circuit starts from the default.
    LogFont m_devTitleFont = DefaultTextFont();

    // Autosave and loading.
    bool m_autosaveDue = false;
    std::string m_autosavePath;
    int32_t m_loading = 0;
    bool m_autosaveSerializing = false;

    // Logarithmic instead of linear scaling of the state display's marks.
    int32_t m_useLogForVoltageNodeSize = 0;
    int32_t m_useLogForVoltageNodeColor = 0;
    int32_t m_useLogForBranchCurrentSize = 0;
    int32_t m_useLogForBranchCurrentColor = 0;
    int32_t m_reservedA = 0;
    // What the circuit mode allows.
    bool m_canSimulate = false;
    bool m_pureDigital = false;
    bool m_hasAnalog = false;
    int32_t m_tiePartNamesToDevices = 1;
    // The state display as drawn now.
    bool m_nodeNamesShown = false;
    bool m_currentTextShown = false;
    bool m_voltageTextShown = false;
    bool m_currentsShown = false;
    bool m_voltagesShown = false;
    bool m_powerTextShown = false;
    bool m_powerShown = false;
    // Ranges the state display widens; they start empty.
    double m_voltageMin = kEmptyRangeMin;
    double m_voltageMax = -kEmptyRangeMin;
    double m_currentMin = kEmptyRangeMin;
    double m_currentMax = -kEmptyRangeMin;
    double m_powerMin = kEmptyRangeMin;
    double m_powerMax = -kEmptyRangeMin;
    // Logarithmic instead of linear scaling of the parts' power colour.
    int32_t m_useLogForPartColor = 0;
    int32_t m_showAllPartsInMenu = 1;
    int16_t m_hitFlag = 1;
    int16_t m_showPinVertex = 1;
    // Printing.
    int32_t m_printTopMargin = 50;
    int32_t m_printLeftMargin = 50;
    int32_t m_printBottomMargin = 50;
    int32_t m_printRightMargin = 50;
    int32_t m_printoutResolution = 100;
    // Colours of the drawing and its text kinds.
    COLORREF m_segmentColor = 0xFF0000;
    COLORREF m_vertexColor = 0x00FF00;
    COLORREF m_refNameColor = 0x000080;
    COLORREF m_freeTextColor = 0x000000;
    COLORREF m_partStaticColor = 0x000000;
    COLORREF m_valueColor = 0x008000;
    COLORREF m_devTitleColor = 0x800000;
    // Password of device contents.
    std::string m_password;
    bool m_passwordEnabled = false;
    bool m_passwordUnlocked = false;
    // Monte Carlo default tolerances: capacitor, resistor, spare, inductor.
    CValue m_capTolerance;
    CValue m_resTolerance;
    CValue m_spareTolerance;
    CValue m_indTolerance;
    std::string m_capTolText;
    std::string m_resTolText;
    std::string m_spareTolText;
    std::string m_indTolText;
    bool m_capSharedModel = false;
    bool m_resSharedModel = false;
    bool m_spareSharedModel = false;
    bool m_indSharedModel = false;
    std::string m_reservedText;
    // Analysis defaults of the deck writer.
    std::string m_analysisDefaults[4] = {"0", "10000", ".001", ".001"};
    std::vector<std::string> m_includeFiles;
    // Staleness of the steady-state display.
    int32_t m_ssStale = 1;
    int32_t m_ssRunNeeded = 1;
    int32_t m_ssCurrentStale = 1;
    bool m_ssPending = false;
    int32_t m_symbolClass = 0;
    // Grid, zoom and page. The zoom factor holds the view scale, which the
    // view keeps between these two.
    static constexpr double kMinViewScale = 1.0 / 128;
    static constexpr double kMaxViewScale = 1.0;
    double m_zoomFactor = 0.125;
    double m_scale = 1.0;
    double m_titleBoxScale = 1.0;
    int32_t m_snapToGrid = 1;
    std::vector<CSegment*> m_segmentWorkSet;
    std::vector<CVertex*> m_vertexWorkSet;
    int32_t m_gravityPixels = 5;
    int32_t m_gridSpacing = 96;
    int32_t m_showGrid = 1;
    int32_t m_showNodeNames = 0;
    int32_t m_showBorder = 1;
    int32_t m_showTitleBox = 1;
    int32_t m_showPageBoundaries = 1;
    int32_t m_titleBoxPosition = 0;
    // The state display requested.
    int32_t m_showVoltageText = 0;
    int32_t m_showCurrentText = 0;
    int32_t m_showVoltages = 0;
    int32_t m_showCurrents = 0;
    int32_t m_showPowerText = 0;
    int32_t m_showPower = 0;
    std::string m_externalNetlist;
    // Choose Part: browse all parts, show the symbol, open the browser.
    int32_t m_showAllPartsInBrowser = 1;
    int32_t m_showSymbolInBrowser = 1;
    int32_t m_browseForPart = 0;
    // What the Devices tab's parts trees list for this circuit: parts with
    // models only (digital-only and analog-only are that switch in a pure
    // digital and a mixed-mode circuit), and parts with packages only.
    uint8_t m_onlyWithModels = 1;
    uint8_t m_digitalOnly = 0;
    uint8_t m_analogOnly = 0;
    uint8_t m_onlyWithPackages = 0;
    // Face of the circuit font (empty: none) and its size in tenths of a point.
    std::string m_circuitFontFace;
    int32_t m_circuitFontSize = 100;
    int32_t m_placementSource = -1;
    // What the next placement click puts down.
    HeldElement m_pPlacementPart;
    HeldElement m_pPlacementPackage;
    int16_t m_fileKind = 0;
    int16_t m_versionRead = 0;
    int16_t m_outputKind = 0;
    std::string m_subcktHeader;
    std::string m_defaultTitle;
    std::string m_titleBlockTexts[3];
    std::string m_titleDate;
    std::string m_netlistTitle;
    int32_t m_dragValue = 0;

    // ---- the state display on the schematic (src/document/StateDisplay.cpp) ----
    // An analysis ended: the displayed values and the current arrows are
    // to be taken again from the results.
    int32_t m_stateValuesStale = 0;
    int32_t m_stateArrowsStale = 0;
    // Takes the six show requests of the options record and redraws the
    // layers that changed (or all with force); without apply the view is
    // only invalidated.
    void SetStateDisplay(const CSimulation& record, bool apply, bool force);
    void RedrawVoltageLayer(bool changed);
    void RedrawCurrentLayer(bool changed);
    void RedrawPowerLayer(bool changed);
    // Copy the values of the run's result of that analysis kind (else its
    // operating point) into the wires, pins, parts and behaviours.
    void ShowNodeVoltages(int run, int kind);
    void ShowPowerValues(int run, int kind);
    void ShowCurrentValues(int run, int kind);
    void ShowBehaviorValues(int run, int kind);
    void ClearAnalogValues();
    void ResetPartValues();
    // Every part's tracked highest and lowest value, for a new run.
    void ResetPartExtremes();
    void PruneResultSignals(int kind, int run);
    // Starts the operating-point run the display needs, unless one runs.
    void RunStateDisplayOp();
    // Node-name labels of the pins: made again (all with force, else the
    // ones no longer current), or removed when the display is off.
    void RefreshNodeLabels(bool force);
    void ApplyNodeNumberDisplay();
    bool IsNodeLabelCurrent(const CLetter& label) const;
    // Moves a pin label next to its pin; a part label by (dx, dy); a text
    // item with neither link stays where it is.
    void PlaceLabelAtPin(DrawContext* dc, CLetter* label, int32_t dx, int32_t dy);
    // "Show Node Numbers" and "Show Op Point Values".
    void OnShowNodeNumbers();
    void OnUpdateShowNodeNumbers(CCmdUI& ui);
    void OnShowOpPointValues();
    void OnUpdateShowOpPointValues(CCmdUI& ui) const;
    // Text items the label refresh works through; it empties the list.
    std::vector<CLetter*>& LabelWorkList() { return m_labelWorkList; }

protected:
    // Lets go of the engine interface: it forgets the circuit and its user
    // parameters; the document is schematic only from then on.
    void ReleaseSimIF();

private:
    void ReleaseElements();
    std::string CheckParallelSourcesWith(bool countAnalyzers);
    // Steps of the connectivity update.
    bool ConnectGroundParts(MarkerMap& markers);
    void ConnectGroundMarkers(MarkerMap& markers);
    void StartNetsFromPins(MarkerMap& markers, int kind);
    void FillNetNameMap();
    bool DidNetsChange(int wiresBefore) const;
    void LinkPartsAfterUpdate();

    CMyObArray m_parts;
    CMyObArray m_wires;
    CMyObArray m_vertices;
    CMyObArray m_segments;
    CMyObArray m_letters;
    CMyObArray m_nodes;
    CMyObArray m_devModels;
    CMyObArray m_selectedSegments;
    CMyObArray m_selectedVertices;
    CMyObArray m_selectedTexts;
    CMyObArray m_selectedParts;
    CMyObArray m_scratchTexts;
    CMyObArray m_scratchObjects[2];
    std::vector<std::unique_ptr<CUndoGroup>> m_undoList;
    std::vector<std::unique_ptr<CUndoGroup>> m_redoList;
    // Serial of the last undo group at the last save (0: none).
    uint64_t m_savedUndoSerial = 0;
    CMyObArray m_behaviors;
    CMyObArray m_processModels;
    CMyObArray m_partPackages;
    CUndoGroup* m_undoGroup = nullptr;
    struct EvalEntry {
        CModelLink* link;
        CDigitalModel* model;  // null: asked of the link
    };
    std::vector<EvalEntry> m_evalList;
    std::vector<CWire*> m_cosList;
    bool m_settling = false;
    // Events applied and models evaluated since the document was made: the
    // measure of a slice's work.
    uint64_t m_digitalWork = 0;
    bool m_startingRun = false;
    struct SlicedGo {
        int64_t end = 0;
        std::function<void(bool reached)> ended;
    };
    std::unique_ptr<SlicedGo> m_slicedGo;
    // Set while event times are processed: the timing views only note the
    // time each reaches, and are brought to it once at the end.
    int m_digitalViewsHeld = 0;
    // The start of a step: false when nothing may step now (a settle under
    // way, the editor busy, a circuit that cannot start).
    bool BeginDigitalStep();
    // Processes the event times up to `end`, settling at each; true when
    // the time reached `end`. Once the work passes `budget`, or a finite
    // budget's slice has taken its time, it leaves after the event time
    // under way, the time standing there.
    bool AdvanceDigitalTime(int64_t end, uint64_t budget);
    SlicedGoState RunGoSlice(uint64_t budget);
    void StepSlicedGo();
    // Ends the sliced Go and tells whoever waits for it.
    void EndSlicedGo(bool reached);
    CSimIF* m_pSimIF = nullptr;
    void CloseWindowsOfParts();
    void MergeBehaviorInto(CPart* part, CBehavior* behavior, CBehavior* same);
    bool IsAnyPartOpenForProbing() const;
    void TakeAutosaveOutcome();
    void DeleteAutosaveFile();
    std::string NewAutosavePath() const;
    // The autosave write under way, or the last one until its outcome is
    // taken: at most one per circuit.
    std::unique_ptr<AutosaveJob> m_autosaveJob;

    // One evaluation pass over the evaluation list; false when the abort
    // flag ended it.
    void EvaluateListed();
    // The 100-iteration question; true when the user aborts.
    bool AskOverIterations(int& iterations);
    LiveLink<CWire> m_groundWire;

    static constexpr double kEmptyRangeMin = 1.7976931348623157e308;
    static CPoint NonNegative(int32_t x, int32_t y) { return CPoint(x < 0 ? 0 : x, y < 0 ? 0 : y); }
    std::string m_deckProblem;
    CPoint m_anchorPoint;
    CPoint m_lastPoint;
    CPoint m_cursorPoint;
    CPoint m_secondPoint;
    std::vector<CElementInList*> m_pendingObjects;
    SchematicViewLink* m_viewLink = nullptr;
    std::unique_ptr<CDigitalSimResDoc, DigitalResultsDeleter> m_digitalResults;
    std::unique_ptr<CDigitalSimResDoc, DigitalResultsDeleter> m_mixedResults;
    std::unique_ptr<CDigSimResTemplate, DigitalResultsDeleter> m_traceTemplate;
    std::unique_ptr<CGraphDoc, DigitalResultsDeleter> m_graphSettings;
    LifeToken m_life;
    std::vector<CLetter*> m_labelWorkList;
    // Steps of the state display.
    void RedrawLayer(int layer, bool changed);
    void DestroyLetters(const std::function<bool(CLetter&)>& doomed);
    CSimulationResult* ResultOfRun(int run, int kind) const;
    void RegisterStateDisplayCommands();
};

// The document whose file is being read, for records that name the
// document's lists by index; set by the document's loader.
inline CCktDoc* DocumentBeingLoaded = nullptr;

// Names the document being loaded for as long as the loader runs.
class DocumentLoadScope {
public:
    explicit DocumentLoadScope(CCktDoc& doc) { DocumentBeingLoaded = &doc; }
    ~DocumentLoadScope() { DocumentBeingLoaded = nullptr; }
    DocumentLoadScope(const DocumentLoadScope&) = delete;
    DocumentLoadScope& operator=(const DocumentLoadScope&) = delete;
};

// Moves the segment's ends to the given vertices, recording every step.
void ReattachSegmentEnds(CSegment* segment, CVertex* end0, CVertex* end1);
