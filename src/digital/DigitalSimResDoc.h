#pragma once
// The digital results of a circuit: its recorded traces in display order,
// the timing diagram's time window and interval, fonts, colours and title,
// and the graph documents that show them. Beside it the circuit keeps a
// settings copy (CDigSimResTemplate) that its file carries, so a reopened
// circuit shows its traces as they were left.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/StimulusCommands.h"
#include "model/MyObArray.h"
#include "model/Value.h"
#include "platform/Document.h"
#include "platform/Geometry.h"

class CCktDoc;
class FrameBars;
class CGraphDoc;
class CPartBase;
class CSimResParent;
class CView;

// What new results documents start from; "Edit Graph Settings..." updates
// it.
struct DigitalTraceDefaults {
    LogFont signalNameFont;
    LogFont signalValueFont;
    LogFont titleFont;
    COLORREF signalNameColor = 0;
    COLORREF signalValueColor = 0;
    COLORREF titleColor = 0;
    static DigitalTraceDefaults& Get();
};

// A part that records into a trace of its own (ports, probes, clocks): the
// link the results document sets and the inverted setting it reads.
class TraceLinkedPart {
public:
    virtual ~TraceLinkedPart() = default;
    virtual TDigitalSignal* GetTraceLink() const = 0;
    virtual void SetTraceLink(TDigitalSignal* trace) = 0;
    virtual int32_t GetInvertedSetting() const { return 0; }
};

// "Set Trace Interval" (40200): the interval in ns.
struct TraceIntervalDlgData {
    double intervalNs = 0.0;
};

// "Digital Trace Settings" as "Edit Graph Settings..." (40112) fills and
// applies it. Point sizes of -1 leave the defaults' sizes as they are.
struct DigitalTraceSettingsDlgData {
    std::string title;
    double intervalNs = 0.0;
    double startNs = 0.0;
    double lastNs = 0.0;
    COLORREF background = 0xFFFFFF;
    LogFont titleFont, signalValueFont, signalNameFont;
    COLORREF titleColor = 0, signalValueColor = 0, signalNameColor = 0;
    int titlePoints = -1, signalValuePoints = -1, signalNamePoints = -1;
};

// "Edit Digital Traces" (40155): copies of the traces in list order; the
// dialog reorders, edits and may remove them.
struct EditDigitalTracesDlgData {
    std::string title;
    std::vector<TDigitalSignal*> traces;
};

// The trace table of "Store to text file...": the title, a heading of the
// shown traces, an empty line, then a line for time 0 and for every later
// time at which one of the traces, shown or not, changes, with the values
// of the shown ones (CR LF between lines, none after the last). The shown
// traces are among `traces`.
std::string BuildDigitalTraceTable(const std::string& title,
                                   const std::vector<TDigitalSignal*>& traces,
                                   const std::vector<TDigitalSignal*>& shown, bool levelLetters);

class CDigitalSimResDoc : public CDocument {
    Z9_DECLARE_SERIAL(CDigitalSimResDoc)

public:
    CDigitalSimResDoc();
    ~CDigitalSimResDoc() override;
    CDigitalSimResDoc(const CDigitalSimResDoc&) = delete;
    CDigitalSimResDoc& operator=(const CDigitalSimResDoc&) = delete;

    // The record of circuit files of versions 26 to 69.
    void Serialize(Archive& ar) override;
    // Closes without the save question when another window shows it or the
    // no-prompt flag is set.
    bool CanCloseFrame(int windowNumber) const;

    // ---- trace list ----
    TDigitalSignal* FindSignal(const std::string& key) const;
    TDigitalSignal* GetPartSignal(CPartBase* part);
    // The trace the part of that name records into, whatever its title; none
    // when it has none yet.
    TDigitalSignal* FindPartTrace(const std::string& partName) const;
    TDigitalSignal* AddSignal(const std::string& name, int32_t bitCount, int index, int shown);
    int AppendSignal(TDigitalSignal* trace);
    void RemoveTrace(int index);
    // True when some trace took the new name.
    bool RenameTrace(const std::string& oldName, const std::string& newName);
    int NumberShownTraces();
    void ClearTraces();
    void ClearHistories();
    void ReplayTraces();
    TDigitalSignal* TraceAt(int index) const;
    int GetTraceCount() const { return m_traces.GetSize(); }
    CMyObArray& GetTraces() { return m_traces; }
    CMyObArray& GetDisplayList() { return m_displayList; }

    // ---- graph documents ----
    void AttachGraphDoc(CGraphDoc* graph);
    void DetachGraphDoc(CGraphDoc* graph);
    bool HasGraphDoc(const CGraphDoc* graph) const;
    CGraphDoc* FirstGraphDoc() const;
    const std::vector<CGraphDoc*>& GetGraphDocs() const { return m_graphDocs; }
    // Brings the timing views to the run's time; with `show` clear they only
    // note it, to be shown when they are next painted or shown.
    void AdvanceViews(double ticks, bool show = true);
    // The timing-diagram and table views of the first graph that has one.
    CView* GetTimingView() const;
    CView* GetTableView() const;
    // Every attached graph's views painted again.
    void RefreshGraphDocs();
    // After a reset every attached graph's time window starts again at 0
    // and ends where the new run stands, not where an earlier one ended.
    void RewindGraphDocs();
    void InvalidateTimingViews();
    // Every attached graph's table filled anew from the traces it shows.
    void RebuildTables();

    CCktDoc* GetCircuitDoc() const { return m_circuit; }
    void SetCircuitDoc(CCktDoc* circuit) { m_circuit = circuit; }
    void SetResultsParent(CSimResParent* parent) { m_resultsParent = parent; }
    void SetSourceResults(CDigitalSimResDoc* source) { m_sourceResults = source; }

    // ---- the text table ----
    std::string BuildTraceTable();
    // The trace table of "Store to text file..." into that path.
    bool StoreTraceTable(const std::string& path);

    // ---- commands ----
    void OnSetTraceInterval();
    void OnEditGraphSettings();
    void OnEditTraces();
    void OnStoreTraceText();
    // The visible span of the timing diagram in ticks clamps the window
    // start; without a diagram the width is 0.
    void ClampWindow();
    // The width of the timing diagram's client area less its left margin;
    // set by the diagram.
    int timingWidth = 0;

    // ---- stimulus files (src/digital/StimulusFiles.cpp) ----
    std::vector<std::unique_ptr<TCommand>>& GetCommands() { return m_commands; }
    // Frees the list; a run waiting for a Go of it ends first.
    void ClearCommands();
    // Appends a reset and lets the attached timing views refresh.
    void AddResetCommand();
    // Each reads the file into the command list; false (after its message)
    // when the list must not run.
    bool ReadCommandFile(const std::string& path);
    bool ReadTestVectorFile(const std::string& path);
    // Runs the list once, the circuit's step interval kept around it. A Go
    // that runs on in slices holds the rest of the list until it ends: the
    // rest runs then, or, when the Go was stopped, never.
    void RunCommands();
    // Whether a run of the list waits for its Go.
    bool IsRunningCommands() const { return m_runningCommands; }
    // Ends a waiting run: its Go stops where it stands, the rest does not run.
    void StopCommands();
    // The end of the Go the run waits for: the rest of the list runs when
    // the Go reached its end; when it was stopped, the run ends.
    void OnCommandGoEnded(bool reached);
    // The recorded input changes as a file; false after the message when
    // it cannot be written.
    bool WriteCommandFile(const std::string& path);
    bool WriteTestVectorFile(const std::string& path);
    // "Set <name> <value> <ns>" of an input change; empty for another.
    static std::string WriteSetLine(const TDigitalSignal& trace, const CPortChange& change);
    // "Time" and a tab, then each column's name and a tab; every trace's
    // column index set (-1 when it is no column).
    std::string BuildVectorHeader(int& columns);
    // The commands: choose a file, read it and run it, or write one.
    void OnDoCommandFile();
    void OnProcessTestVectorFile();
    void OnCreateCommandFile();
    void OnCreateTestVectorFile();

    // ---- settings ----
    int32_t viewWords[4] = {0, 0, 0, 0};
    std::string title;
    int32_t traceListChanged = 1;
    LogFont signalNameFont, signalValueFont, titleFont;
    COLORREF signalNameColor = 0, signalValueColor = 0, titleColor = 0;
    int32_t spareA = 0;
    COLORREF background = 0xFFFFFF;
    int32_t spareB = 0;
    int64_t windowStart = 0;
    int64_t currentTime = 0;
    CValue traceInterval;
    int32_t noPrompt = 0;
    int32_t displaySwitches[2] = {1, 0};
    int32_t levelLetters = 0;
    // Trace names the engine session makes.
    std::map<std::string, std::string> nameMap;
    // The last time each graph drew to.
    std::map<const CGraphDoc*, double> lastDrawn;
    // Set by a reset: the open timing diagram still has the scale of the
    // run before, and Show Trace fits it to the new run.
    bool timingFitPending = false;

    // The interval in ticks, at least 1.
    int64_t IntervalTicks() const;
    void SetIntervalSeconds(double seconds);

private:
    void RegisterCommands();
    // "Graph View" and "Table View": the open window closes, else one opens.
    void ToggleResultsWindow(bool table);
    // The bars of the main window the timing view is shown in; none without.
    FrameBars* TimingBars() const;
    bool TimingViewIsActive() const;

    CSimResParent* m_resultsParent = nullptr;
    CDigitalSimResDoc* m_sourceResults = nullptr;
    std::vector<CGraphDoc*> m_graphDocs;
    CCktDoc* m_circuit = nullptr;
    CMyObArray m_traces;
    CMyObArray m_displayList;
    std::vector<std::unique_ptr<TCommand>> m_commands;
    // The run of the list: the next command and the step interval to put
    // back at its end.
    size_t m_nextCommand = 0;
    int64_t m_keptStepInterval = 0;
    bool m_runningCommands = false;
    // Runs from the next command until a Go runs on or the list ends.
    void ContinueCommands();
    // The step interval back and the input ports redrawn.
    void EndCommands();
    // The column of each trace while a test-vector file is written.
    std::map<const TDigitalSignal*, int> m_vectorColumns;
};

// The settings copy of a results document that circuit files carry.
class CDigSimResTemplate : public CDocument {
    Z9_DECLARE_SERIAL(CDigSimResTemplate)

public:
    CDigSimResTemplate();
    ~CDigSimResTemplate() override;
    CDigSimResTemplate(const CDigSimResTemplate&) = delete;
    CDigSimResTemplate& operator=(const CDigSimResTemplate&) = delete;

    void Serialize(Archive& ar) override;
    // The source part name of each trace in list order (files from 126 on).
    void WriteSourceNames(Archive& ar) const;
    void ReadSourceNames(Archive& ar);

    TDigitalSignal* FindTrace(const std::string& name) const;
    // The settings copy of the trace the part of that name records into:
    // the one under the part's own name, else the one its title was changed
    // on.
    TDigitalSignal* FindPartTrace(const std::string& partName) const;
    void SetTraceDocument(CCktDoc* circuit);
    TDigitalSignal* TraceAt(int index) const;
    CMyObArray& GetTraces() { return m_traces; }
    CMyObArray& GetDisplayList() { return m_displayList; }
    // Releases every trace and empties the list.
    void ClearTraces() { m_traces.ReleaseAll(); }

    int32_t viewWords[4] = {0, 0, 0, 0};
    LogFont signalNameFont, signalValueFont, titleFont;
    COLORREF signalNameColor = 0, signalValueColor = 0, titleColor = 0;
    int32_t spareA = 0;
    COLORREF background = 0xFFFFFF;
    CValue traceInterval;
    bool changed = false;

private:
    CMyObArray m_traces;
    CMyObArray m_displayList;
};

// The text of a time in ns as the dialogs show it: ticks / 10.
double TicksToNs(int64_t ticks);
