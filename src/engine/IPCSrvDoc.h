#pragma once
// The workbench's end of one conversation with the engine process: the text
// the engine is to read (the deck, then control lines), the queue of texts
// it wrote, and the bookkeeping of the run being received. One exists per
// engine run; it is never saved.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineLineTag.h"
#include "engine/EngineSessionHooks.h"
#include "engine/EventData.h"
#include "model/LiveLink.h"
#include "platform/Document.h"

class CCktDoc;
class CGraphDoc;
class CIPCSrvView;
class CNetlistDoc;
class CSimIF;
class CSimulation;
class CSimResParent;
class CSimulationResult;
class EnginePipes;
class Process;
class SimRun;
class CChangingString;
class CDeviceData;
class CNode;
class CPart;
class CDeviceTypeData;
struct ValueRecord;

class CIPCSrvDoc : public CDocument {
    Z9_DECLARE_DYNAMIC(CIPCSrvDoc)

public:
    enum State : int32_t { kRunning = 0, kPaused = 1, kStopping = 2, kFinished = 3 };

    // Takes the pending run of the process-wide run state.
    CIPCSrvDoc();
    ~CIPCSrvDoc() override;
    CIPCSrvDoc(const CIPCSrvDoc&) = delete;
    CIPCSrvDoc& operator=(const CIPCSrvDoc&) = delete;

    void Serialize(Archive&) override {}

    // The engine asks for its next text: false when there is none. A tag
    // line comes alone; plain deck lines come in batches of about 10,000
    // characters, joined by LF, indentation and blank lines gone.
    bool IPCReceiveLine(std::string& text);
    // The engine delivers one text; it is queued and drained later.
    bool IPCSendLine(std::string_view text);
    // The deck read from the netlist file, framed for the engine.
    std::string LoadNetlistText();

    // Appends control text and hands it to a connected engine.
    void AppendOutgoing(std::string_view text);
    const std::string_view OutgoingText() const {
        return std::string_view(m_outgoingText).substr(m_outgoingOffset);
    }
    // The session window's buttons.
    void Pause();
    void Continue();
    void Stop();
    // This session's run no longer counts as going (the application's run
    // flag lets go), unless a newer session holds the flag by now.
    void RunOver();

    // Joins the started engine's pipes to this session: the outgoing text
    // goes to its stdin, its stdout is cut into units and queued, its stderr
    // lands in the run's log.
    void ConnectEngine(std::unique_ptr<Process> process);
    EnginePipes* GetPipes() const { return m_pipes.get(); }
    // A batch engine works on files: the session only waits for it to end.
    void AdoptBatchProcess(std::unique_ptr<Process> process);

    // A new run takes the engine's place (only one runs at a time): the
    // engine is told to stop and the session ends as a stopped one does
    // (what arrived completes the open result, the log ends aborted and goes
    // to its window); then it lets go of every document and result and
    // closes at once, so nothing the engine still sends can reach them.
    void EndForNewRun();
    // Every session still open gives way so.
    static void EndSessionsForNewRun();

    // Closes at once when nothing is queued, else once the queue is drained.
    void OnCloseDocument() override;
    // File Close: asks first while the engine may still be working.
    void OnFileClose();
    // ">BEGINANAL_": the analysis of the engine's name begins.
    void BeginAnalysis(std::string_view line);
    // The result of a new analysis through the interface of the session's
    // circuit or netlist, with its windows.
    void CreateAnalysisResult(int32_t kind);
    // ">DATAB": a point begins; `text` follows the tag.
    void ReadDataTable(std::string_view text);
    // ">DATA_MC": a row of a Monte Carlo analysis begins.
    void ReadMonteCarloTable(std::string_view text);
    // ">ENDDATA": the point is complete.
    void OnDataPoint();
    // One decoded value record of the open point.
    void OnValueRecord(const ValueRecord& record);
    // The signal name of the record: the name made for the record in the
    // same place of the points before, else a new one.
    const std::string& RecordSignalName(const ValueRecord& record);
    // ">ENDANAL": the current result is complete (or continues in a
    // further part).
    void OnEndAnalysis();
    // The session ended with the analysis of the current kind open.
    void CompleteInterruptedAnalysis();
    // Redraws the windows showing the result; `resetX` fits their X range.
    void RefreshGraphs(SimRun* run, CSimulationResult* result, bool resetX);
    // The result counts as being received until its analysis ends or the
    // session does.
    void MarkReceiving(CSimulationResult& result);
    void StopReceiving(CSimulationResult* result);
    // Every result this session marked is no longer received; those that
    // still show in windows are redrawn complete when `redraw` is set. Every
    // way a session ends comes through here.
    void EndReception(bool redraw = true);
    // The log engine lines of the kind are echoed into: the kind's result's
    // own when it shows as a table, else the run's.
    CChangingString* GetLogText(int32_t kind) const;

    // A listing tag (SHOW blocks, property lists, event and dictionary
    // lists) and a row of the list open.
    void OnListTag(EngineLineTag tag, std::string_view line);
    void OnListRow(EngineListMode mode, std::string_view row, bool batch);
    // ">EVTDICT", ">ENDDICT" and ">ENDDATA" of the event data list.
    void OnEventDictionary();
    void OnEndEventDictionary();
    void OnEndEventData();
    // The traces the events of transient-like analyses made; the digital
    // results document takes them over once it exists.
    EventTraces& GetEventTraces() { return m_eventTraces; }

    // The current type block and device of a SHOW listing.
    CDeviceTypeData* GetShowBlock() const { return m_showBlock; }

    // The network analysis's sub-runs become the parameters of its one- or
    // two-port, in a result and window of their own.
    void FinishNetworkAnalysis();

    // The display switches of the analysis being received put on the
    // schematic.
    void ApplyAnalysisStateDisplay();

    // File Close in batch mode: asks by the status file's word.
    void BatchFileClose();

    // Posts the next run of a series to the view that started it.
    void NotifyRunFinished(int16_t runNumber);

    CIPCSrvView* GetView() const { return m_view.get(); }
    std::deque<std::string>& Queue() { return m_incomingLines; }
    // The bytes of the engine's output queued and not yet read.
    size_t QueuedBytes() const;
    bool IsClosed() const { return m_closed; }

    // Bookkeeping of the run being received.
    int32_t m_collectingCurves = 0;
    int32_t m_fromCircuit = 0;
    std::string m_netlistPath;
    std::string m_progressText;
    CCktDoc* m_circuitDoc = nullptr;
    double m_indexMin = 0.0;
    double m_indexMax = 0.0;
    CNetlistDoc* m_netlistDoc = nullptr;
    SimRun* m_run = nullptr;
    CSimResParent* m_resultsDoc = nullptr;
    CSimulationResult* m_currentResult = nullptr;
    CSimIF* m_simIF = nullptr;
    int16_t m_runIndex = 0;
    int32_t m_state = kRunning;
    int16_t m_busy = 0;
    int32_t m_inDataBlock = 0;
    // A point's records are being read: its ">ENDDATA" has not come yet.
    int32_t m_pointOpen = 0;
    int32_t m_kind = 29;
    int32_t m_echoLine = 1;
    int32_t m_firstPoint = 0;
    int32_t m_errorSeen = 0;
    int32_t m_sessionEnded = 0;
    int32_t m_logToRun = 1;
    int32_t m_logToResult = 0;
    int32_t m_timerArmed = 0;
    // Seconds of the last full live update.
    double m_lastLiveUpdate = 0.0;
    // The analysis end left the analysis open for its further parts: the
    // dispatcher keeps the current kind.
    bool m_kindKept = false;
    // The session began with a circuit or netlist document.
    bool m_hadDocument = false;
    // The first pass of the run has been made.
    bool m_runStarted = false;
    // A batch run: the engine works on files, not on pipes.
    bool m_batch = false;
    // Made by the stand-in environment: deleted once closed.
    bool m_deleteWhenClosed = false;

private:
    void TakePendingRun();
    // After a stop: the texts still queued, but for the one being read,
    // give way to a note and, when one of them held it, the session's end.
    void DropQueuedPoints();
    // The graphs showing the result take the new run's shown signals.
    void ShowRunInGraphs(CSimulationResult& result, int run);
    // The run of a series whose signals join the graphs at the end of its
    // first point; -1 for none.
    int m_runToShow = -1;
    // A DC sweep's point placed by its value; gaps get the no-value mark.
    void PlaceSweepPoint(CSimulationResult& result, double x);
    // The first point's record makes (or finds) the result's signal.
    void FirstPointSignal(const ValueRecord& record, const std::string& name);
    // The schematic's answer to a finished analysis.
    void CircuitFollowUp();
    // The finished result's points and runs counted, its run signals made
    // and its graphs given their stored plots.
    void CountRuns(CSimulationResult& finished);
    // A finished result without a value to show (no point at all, or a
    // distortion of a circuit without a distortion input: every value 0)
    // loses its windows, and the run's log says why.
    void CloseWindowsWithoutValues(CSimulationResult& finished);
    void ForgetShowBlock();
    // The graph opened for the network result, or null when none is asked.
    CGraphDoc* OpenNetworkWindow(CSimulationResult& result, CSimulation& setup, int16_t graphType,
                                 int16_t mode);
    CDeviceData* NextShowDevice();
    void AddShowProperty(const std::string& name, double value, const std::string& text);
    // Rows of the event dictionary and the event data.
    void OnEventListRow(EngineListMode mode, std::string_view row, bool batch);
    void ReadEventDictionaryRow(std::string_view row);
    void ReadEventDataRow(std::string_view row);
    std::map<std::string, std::string> m_eventNames;
    std::map<std::string, CNode*> m_eventNodes;
    // The results document whose analysis the digital results hold the
    // traces of; a new one starts them afresh.
    CSimResParent* m_eventResultsOf = nullptr;
    bool m_eventTracesStarted = false;
    // Events changed node states the schematic has not shown yet.
    bool m_nodeStatesChanged = false;
    // The schematic repainted to show them.
    void ShowNodeStates();
    bool ReceivingEventTraces() const {
        return m_eventTracesStarted && m_eventResultsOf == m_resultsDoc;
    }
    // Every graph that shows the traces takes those it lacks.
    void GiveTracesToGraphs(CDigitalSimResDoc& results);
    // The probe part's trace for the run being received, made when missing
    // and remembered by its behaviour.
    TDigitalSignal* ProbeTrace(CDigitalSimResDoc& results, CPart& part);
    // The node's wires take an event's state and the probes on it record it.
    void ReplayOnNode(CNode& node, int64_t ticks, const EventState& state);
    CDeviceTypeData* m_showBlock = nullptr;
    EventTraces m_eventTraces;
    CDeviceData* m_showDevice = nullptr;
    void CloseNow();
    // The graph and table windows of the result, complete or still filling.
    void RefreshResultWindows(CSimulationResult& result, bool resetX);
    // The results marked as being received, watched: one may go while the
    // session lasts.
    std::vector<LiveLink<CSimulationResult>> m_receiving;

    std::string m_outgoingText;
    size_t m_outgoingOffset = 0;
    std::deque<std::string> m_incomingLines;
    std::unique_ptr<CSimIF> m_ownedSimIF;
    std::unique_ptr<CIPCSrvView> m_view;
    std::unique_ptr<EnginePipes> m_pipes;
    std::unique_ptr<Process> m_batchProcess;
    bool m_closed = false;
};

// The first line of a file of the data folder, line end and trailing
// blanks removed; nothing when it cannot be opened. Symbolic links are not
// followed.
std::optional<std::string> ReadDataFileFirstLine(const std::string& path);

// Line ends made CR LF: every LF not preceded by CR gets one.
std::string ConvertToCrLf(std::string_view text);

// A result's title: the base name cut before its first '.', "-", the
// kind's display name, "-" and the run number.
std::string BuildResultTitle(const std::string& baseName, int16_t runNumber, int16_t kind);
// "v(out)" -> "out", "I(R1)x" -> "R1"; any other text as it is.
std::string StripProbeFunction(const std::string& text);
