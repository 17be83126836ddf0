/*
 * Turns the text an engine writes during a run into stored points, list rows, log lines and an
 * orderly end of the session. A posted call reaches OnQueuedText, which hands one queued text to
 * ProcessEngineLines; ProcessUnit cuts it into records and lines, and ProcessLine acts on the
 * tags. The document's block and point flags and the process-wide list modes carry state from one
 * unit to the next, so the order of arrival decides how bytes are read. The document's m_busy
 * keeps a nested call off the queue while a text is being read. EndOfSession settles the run, and
 * AfterSessionEnded closes the document once the queue is empty.
 */
#include "engine/IPCSrvView.h"

#include <algorithm>

#include "analysis/AnalysisKind.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/LogWindow.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "engine/ValueRecord.h"
#include "model/TextUtil.h"
#include "platform/PostedCalls.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

// Indexed by the enum's value. The flags outlive a single view, so FirstPass clears them before a
// session's first text; a list left open would otherwise take that session's plain lines as its
// rows.
bool g_listModes[kEngineListModeCount] = {};

void SetMode(EngineListMode mode, bool open) { g_listModes[static_cast<int>(mode)] = open; }

// Lines whose first byte makes them text whatever block is open.
bool IsTextLead(char c) { return c == '>' || c == '#' || c == '*' || c == '\n'; }

// The prefix must be given in capitals, because only the line's characters are raised: "#fatal x"
// matches "#FATAL", but a prefix of "#fatal" would match nothing.
bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    return true;
}

std::string ReceptionFailureText(const std::string& what) {
    return "The run was stopped: the engine's output could not be read (" + what +
           "). What arrived before is kept.";
}

constexpr const char* kCutOutputText = "The engine's output ended in the middle of a line.";

constexpr const char* kConvergenceText =
    "XRezer had problems simulating your circuit.\nLook up convergence in the help file for tips "
    "to get XREZER to converge.\nRSHUNT and ITL4 are useful parameters to modify in the "
    "Convergence Options dialog box.";

}  // namespace

namespace {

// The live session as the application's other windows see it.
class LiveSessionLink : public SessionControl {
public:
    // The view owns this link through m_liveLink, so the reference stays valid for as long as the
    // link exists.
    explicit LiveSessionLink(CIPCSrvView& view) : m_view(view) {}
    int SessionState() const override {
        // A missing or closed document is reported as finished, so a window that asks late gets a
        // state and no null pointer is followed.
        const CIPCSrvDoc* doc = m_view.GetSessionDoc();
        return doc != nullptr && !doc->IsClosed() ? doc->m_state : CIPCSrvDoc::kFinished;
    }
    void Stop() override { m_view.OnStop(); }

private:
    CIPCSrvView& m_view;
};

}  // namespace

CIPCSrvView::CIPCSrvView() = default;

CIPCSrvView::~CIPCSrvView() {
    // Has to happen while m_liveLink still exists, since UnregisterLive compares its address;
    // members are destroyed only after this body.
    UnregisterLive();
    if (m_window != nullptr) m_window->ViewGone();
}

void CIPCSrvView::RegisterLive() {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (app == nullptr) return;
    if (!m_liveLink) m_liveLink = std::make_unique<LiveSessionLink>(*this);
    app->m_pSessionView = m_liveLink.get();
}

void CIPCSrvView::UnregisterLive() {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    // The entry is cleared only while it still points at this view's link, so a session that
    // registered itself later keeps its own.
    if (app != nullptr && m_liveLink && app->m_pSessionView == m_liveLink.get())
        app->m_pSessionView = nullptr;
}

CIPCSrvDoc* CIPCSrvView::GetSessionDoc() const { return static_cast<CIPCSrvDoc*>(GetDocument()); }

bool CIPCSrvView::ListModeOpen(EngineListMode mode) { return g_listModes[static_cast<int>(mode)]; }

void CIPCSrvView::CloseEventData() { SetMode(EngineListMode::EventData, false); }

void CIPCSrvView::ClearListModes() {
    for (bool& mode : g_listModes) mode = false;
}

std::function<void()> CIPCSrvView::DrainCall() {
    // The weak pointer expires with m_alive, which lets the posted call find out that the view is
    // gone before it touches this.
    std::weak_ptr<int> alive = m_alive;
    return [this, alive] {
        if (!alive.expired()) OnQueuedText();
    };
}

void CIPCSrvView::OnQueuedText() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->IsClosed()) return;
    // A drain that arrives while a text is being read does nothing. The outer call posts another
    // one if texts are still queued when it finishes.
    if (doc->m_busy != 0) return;
    std::string failure;
    try {
        if (doc->m_state == CIPCSrvDoc::kStopping) {
            m_showAborted = true;
            RefreshWindow();
        }
        // The m_sessionEnded test keeps a session from being ended twice. The line passed below
        // begins with >ABORTED, so EndOfSession handles it like an abort reported by the engine.
        if (doc->m_state == CIPCSrvDoc::kStopping && doc->Queue().empty() && !doc->m_sessionEnded) {
            // Stopped with nothing left to read: the session ends here.
            doc->m_busy = 1;
            EndOfSession(">ABORTED 0.0000");
            doc->m_busy = 0;
            doc->m_sessionEnded = 1;
        } else {
            ProcessEngineLines();
        }
    } catch (const std::exception& e) {
        failure = ReceptionFailed(e.what());
    } catch (...) {
        failure = ReceptionFailed("an unknown error");
    }
    // A newer run may have closed the session while events were let through.
    if (!doc->IsClosed()) {
        if (doc->GetPipes() != nullptr) doc->GetPipes()->QueueRead();
        // One text is handled per call, and the rest wait for a newly posted call.
        // AfterSessionEnded closes the document, so it has to wait until the queue is empty.
        if (!doc->Queue().empty())
            PostedCalls::Get().Post(DrainCall());
        else if (doc->m_sessionEnded)
            AfterSessionEnded();
    }
    // Told once the session is over: this view may be gone by now.
    if (!failure.empty()) Ui::Get().MessageBox(failure, MsgButtons::Ok, MsgIcon::Error);
}

std::string CIPCSrvView::ReceptionFailed(const std::string& what) {
    CIPCSrvDoc* doc = GetSessionDoc();
    // The exception may have jumped over the resets at the end of ProcessEngineLines, so both
    // flags are put back here. With m_busy left at 1, later drains would return at once.
    doc->m_busy = 0;
    m_sessionEnding = false;
    if (doc->IsClosed()) return {};
    // Where the reading stopped in the engine's output is not known, so
    // nothing more of it is read: the session ends as a stopped one does,
    // keeping what arrived, and the engine goes with it.
    const std::string text = ReceptionFailureText(what);
    if (doc->m_run != nullptr) doc->m_run->GetLog().Append("\r\n" + text);
    doc->Stop();
    // The text being read is still at the front, because it is removed only after its last unit.
    // Left there, it would be read again from its start.
    doc->Queue().clear();
    if (doc->m_sessionEnded == 0) {
        // Marked busy so that a drain running while the session ends leaves the document alone.
        doc->m_busy = 1;
        try {
            EndOfSession(">ABORTED 0.0000");
        } catch (...) {
            // Failed again on the way out: the session ends as it stands.
            doc->EndReception(false);
            if (doc->m_simIF != nullptr) {
                doc->m_simIF->m_simRunning = 0;
                doc->m_simIF->m_stateDisplayRun = 0;
            }
            doc->RunOver();
        }
        doc->m_busy = 0;
        m_sessionEnding = false;
        // Set directly, because ProcessEngineLines, which otherwise turns m_sessionEnding into
        // this flag, was left by the exception.
        doc->m_sessionEnded = 1;
    }
    return text;
}

void CIPCSrvView::ProcessEngineLines() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->m_busy != 0) return;
    doc->m_busy = 1;
    // Runs even when the queue is empty: the set-up belongs to the first pass, not to the first
    // text.
    FirstPass();
    std::deque<std::string>& queue = doc->Queue();
    if (!queue.empty()) {
        // Adding to the back of a deque leaves references to its elements valid, so this reference
        // and the view made from it survive texts being queued during the loop.
        std::string& text = queue.front();
        if (doc->m_state == CIPCSrvDoc::kStopping) {
            // While stopping, a text holding >ENDSESSION is replaced whole by ">ABORTED 0.0000",
            // which the next test then keeps. A text with neither tag becomes ">MESSAGE:
            // aborting", so its points are not stored. In the opposite order the end would be
            // turned into a message and lost.
            if (text.find(">ENDSESSION") != std::string::npos) text = ">ABORTED 0.0000";
            if (text.find(">ABORTED") == std::string::npos) text = ">MESSAGE: aborting";
        }
        // The text stays in place while user events are let through: texts
        // queued meanwhile go behind it.
        const std::string_view view = text;
        // Tells a stop that came before this text, which has then been reduced above and is read
        // to its end, from one that arrives through the events let in below.
        const bool stoppedBefore = doc->m_state == CIPCSrvDoc::kStopping;
        size_t pos = 0;
        while (pos < view.size()) {
            MessagePump::Get().LetEventsThrough();
            // An event may have closed the document; leaving the loop still removes the text and
            // clears m_busy.
            if (doc->IsClosed()) break;
            if (!stoppedBefore && doc->m_state == CIPCSrvDoc::kStopping && doc->m_pointOpen == 0) {
                // Stopped while this text was read: a fast engine's text may
                // hold many points, none of which is shown now; only an end
                // it holds still counts. The point being read is read to its
                // end first (a text ends between points), so that the log
                // and the result end with the same whole point.
                const std::string_view rest = view.substr(pos);
                if (rest.find(">ENDSESSION") != std::string_view::npos ||
                    rest.find(">ABORTED") != std::string_view::npos)
                    queue.emplace_back(">ABORTED 0.0000");
                break;
            }
            if (doc->m_hadDocument && doc->m_circuitDoc == nullptr &&
                doc->m_netlistDoc == nullptr) {
                // The user closed the documents: nothing is left to show
                // results in, only the end still counts.
                if (doc->m_state != CIPCSrvDoc::kStopping) doc->Stop();
                // substr shortens itself at the end of the text, so a remainder of fewer than
                // eight characters simply compares unequal.
                if (view.substr(pos, 8) != ">ABORTED") break;
            }
            ProcessUnit(view, pos, false);
        }
        queue.pop_front();
    }
    // Refresh mode 1 redraws here, while mode 2 relies on the timer that FirstPass starts.
    if (doc->m_simIF != nullptr && doc->m_simIF->m_refreshMode == 1 &&
        doc->m_currentResult != nullptr) {
        // Refreshed after every text.
        doc->m_currentResult->m_pointCount = EngineRun.reception.pointIndex;
        doc->RefreshGraphs(doc->m_run, doc->m_currentResult, doc->m_currentResult->m_hasData != 0);
    }
    doc->m_busy = 0;
    // Passed on only after the text has left the queue, so OnQueuedText sees the ended flag
    // together with the queue as it now stands.
    if (m_sessionEnding) {
        m_sessionEnding = false;
        doc->m_sessionEnded = 1;
    }
}

void CIPCSrvView::FirstPass() {
    CIPCSrvDoc* doc = GetSessionDoc();
    // The set-up below is done once per document; later passes only set the running flag again.
    if (doc->m_runStarted) {
        if (doc->m_simIF != nullptr) doc->m_simIF->m_simRunning = 1;
        return;
    }
    doc->m_runStarted = true;
    CSimIF* simIF = doc->m_simIF;
    CCircuitProject* project = simIF != nullptr ? simIF->GetProject() : nullptr;
    if (project != nullptr && project->m_pWorkspace != nullptr)
        project->m_pWorkspace->SetActiveProject(project);
    ClearListModes();
    EngineRun.currentSimIF = simIF;
    const bool networkSubRun = EngineRun.network.seriesActive != 0;
    RunLogView* log = project != nullptr ? project->GetLogView() : nullptr;
    // A sub-run of a network series opens no log window of its own. A window that exists already
    // is pointed at this run instead.
    if (log == nullptr && !networkSubRun && simIF != nullptr)
        log = simIF->OpenLogWindow(kAnalysisUnknown, doc->m_runIndex);
    else if (log != nullptr)
        log->m_run = doc->m_run;
    if (doc->m_circuitDoc != nullptr) {
        CCktDoc& circuit = *doc->m_circuitDoc;
        // A drawn circuit's wiring problems go into the run's log, where the
        // user reads them beside what the engine says.
        const std::string report = BuildWiringErrorReport(circuit) +
                                   ListPartsWithoutModel(circuit) + circuit.CheckParallelSources() +
                                   circuit.CheckSeriesComponents();
        if (!report.empty() && doc->m_run != nullptr) {
            doc->m_run->GetLog().Append(report);
            if (log != nullptr) {
                log->ShowLog(doc->m_run->GetLog());
                if (auto* view = dynamic_cast<CView*>(log); view && view->GetParentFrame())
                    view->GetParentFrame()->ActivateFrame(kShowRestore);
            }
        }
        circuit.ClearAnalogValues();
        circuit.ResetPartExtremes();
    }
    if (simIF != nullptr) {
        simIF->m_simRunning = 1;
        // From here until the session's end the run's results are being
        // written: the windows of its circuit stay open.
        simIF->m_sessionActive = 1;
        if (doc->m_simIF->m_refreshMode == 2 && !doc->m_batch) {
            const unsigned period = static_cast<unsigned>(doc->m_simIF->RefreshIntervalMs());
            Timers::Get().SetTimer(*this, kRefreshTimer, period);
        }
    }
}

// Needs pos to be inside the text, as the first byte is read unchecked. Each path moves pos
// forward by at least one byte, which is what ends the loop in ProcessEngineLines.
void CIPCSrvView::ProcessUnit(std::string_view text, size_t& pos, bool batch) {
    CIPCSrvDoc* doc = GetSessionDoc();
    const char lead = text[pos];
    // Inside a data block, value records follow each other with no separator, and the first byte
    // gives the length. Batch output carries its values as text lines, so it skips this step.
    if (!batch && doc->m_inDataBlock != 0 && !IsTextLead(lead)) {
        const size_t size = ValueRecordSize(static_cast<unsigned char>(lead));
        ValueRecord record;
        // The length is compared with what is left before decoding, so a record cut off by the end
        // of the text is not read past it.
        if (size != 0 && pos + size <= text.size() &&
            DecodeValueRecord(text.substr(pos, size), record)) {
            EngineSessionHooks::Get().StoreValue(*doc, record);
            pos += size;
            return;
        }
        // Not a value record: the block ends and the bytes are a line.
        doc->m_inDataBlock = 0;
        doc->m_pointOpen = 0;
    }
    if (!batch && ListModeOpen(EngineListMode::NumericProperties) && !IsTextLead(lead)) {
        // A property's value record may hold any byte, LF included: it is
        // read by its length, unless it is a row in the text form.
        const size_t size = ValueRecordSize(static_cast<unsigned char>(lead));
        ValueRecord record;
        if (size != 0 && pos + size <= text.size()) {
            const std::string_view bytes = text.substr(pos, size);
            if (bytes.find("string_", 1) == std::string_view::npos &&
                DecodeValueRecord(bytes, record)) {
                pos += size;
                EngineSessionHooks::Get().ListRow(*doc, EngineListMode::NumericProperties, bytes,
                                                  false);
                return;
            }
        }
    }
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line = text.substr(pos, end - pos);
    // For "ab\ncd" the first call takes "ab" and sets pos to 3; the second finds no LF, takes "cd"
    // and sets pos to 5, the text's size.
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    // Lines with a text lead go past the open lists; otherwise a list would take its own end tag
    // as a row and stay open.
    if (!line.empty() && !IsTextLead(lead)) {
        if (batch && doc->m_inDataBlock != 0) {
            BatchValueLine(line);
            return;
        }
        if (TakeListRow(line, batch)) return;
    }
    ProcessLine(line, batch);
}

// Gives the line to the first open mode in kOrder and to no other: with the string and model
// properties both open, the string list gets it. False means no list is open and the line is still
// to be handled.
bool CIPCSrvView::TakeListRow(std::string_view line, bool batch) {
    static constexpr EngineListMode kOrder[] = {
        EngineListMode::EventDictionary,   EngineListMode::RezerDictionary,
        EngineListMode::EventData,         EngineListMode::StringProperties,
        EngineListMode::NumericProperties, EngineListMode::ModelProperties,
        EngineListMode::DevicesOrModels};
    for (EngineListMode mode : kOrder) {
        if (!ListModeOpen(mode)) continue;
        EngineSessionHooks::Get().ListRow(*GetSessionDoc(), mode, line, batch);
        return true;
    }
    return false;
}

void CIPCSrvView::BatchValueLine(std::string_view line) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        // A line that is no value line ends the block, as a bad record does.
        GetSessionDoc()->m_inDataBlock = 0;
        if (!TakeListRow(line, true)) ProcessLine(line, true);
        return;
    }
    ValueRecord record;
    record.name = std::string(line.substr(0, tab));
    std::string_view rest = line.substr(tab + 1);
    const BatchValue re = ParseBatchValue(rest);
    record.re = re.value;
    if (!re.last && re.length < rest.size()) {
        const BatchValue im = ParseBatchValue(rest.substr(re.length + 1));
        record.im = im.value;
        record.isComplex = true;
    }
    EngineSessionHooks::Get().StoreValue(*GetSessionDoc(), record);
}

// A line is echoed to the log unless its case clears m_echoLine, and the echo comes after the
// switch, once the tag has been acted on.
void CIPCSrvView::ProcessLine(std::string_view line, bool batch) {
    CIPCSrvDoc* doc = GetSessionDoc();
    EngineSessionHooks& hooks = EngineSessionHooks::Get();
    doc->m_echoLine = 1;
    // The line loses one character and is only logged: ">>ENDDATA" is written as ">ENDDATA" and
    // closes nothing.
    if (batch && line.size() >= 2 && line[0] == '>' && line[1] == '>') {
        // A doubled tag character marks a line that only looks like a tag.
        Echo(line.substr(1));
        return;
    }
    EngineLineTag tag = MatchEngineLineTag(line);
    if (batch && tag == EngineLineTag::None && StartsWithNoCase(line, "#FATAL"))
        tag = EngineLineTag::Error;
    // The mode is switched before the hook is called, so the hook already sees the list in its new
    // state.
    const auto list = [&](EngineListMode mode, bool open) {
        SetMode(mode, open);
        doc->m_echoLine = 0;
        hooks.ListTag(*doc, tag, line);
    };
    switch (tag) {
        case EngineLineTag::DataB:
        case EngineLineTag::DataMC: {
            const size_t skip = EngineLineTagText(tag).size();
            // The bound keeps substr from throwing when the line is shorter than the tag's text;
            // the progress text is then empty.
            doc->m_progressText = std::string(line.substr(std::min(skip, line.size())));
            doc->m_echoLine = 0;
            doc->m_inDataBlock = 1;
            hooks.BeginPoint(*doc, doc->m_progressText, tag == EngineLineTag::DataMC);
            // Copied after BeginPoint rather than set to 1, so if the hook clears the block, no
            // point counts as open either.
            doc->m_pointOpen = doc->m_inDataBlock;
            break;
        }
        case EngineLineTag::EndData:
            // This tag closes either an event list or a point. An open event list takes it first,
            // and the point's flags are then left as they are.
            if (ListModeOpen(EngineListMode::EventData)) {
                list(EngineListMode::EventData, false);
                break;
            }
            doc->m_echoLine = 0;
            doc->m_pointOpen = 0;
            // A Monte Carlo row leaves its block open for the next row.
            if (EngineRun.reception.mcRowMode != 0) break;
            doc->m_inDataBlock = 0;
            hooks.EndPoint(*doc);
            doc->m_firstPoint = 0;
            break;
        case EngineLineTag::EndDevices:
        case EngineLineTag::EndModels:
            list(EngineListMode::DevicesOrModels, false);
            break;
        case EngineLineTag::EndProp:
            // One end tag closes all three property lists, but the hook is told only once, through
            // the last call.
            SetMode(EngineListMode::StringProperties, false);
            SetMode(EngineListMode::NumericProperties, false);
            list(EngineListMode::ModelProperties, false);
            break;
        case EngineLineTag::EndModelProp:
            list(EngineListMode::ModelProperties, false);
            break;
        case EngineLineTag::EvtDict:
            list(EngineListMode::EventDictionary, true);
            break;
        case EngineLineTag::EndDict:
            list(EngineListMode::EventDictionary, false);
            break;
        case EngineLineTag::RezerDict:
            list(EngineListMode::RezerDictionary, true);
            break;
        case EngineLineTag::EndRezerDict:
            list(EngineListMode::RezerDictionary, false);
            break;
        case EngineLineTag::EvtData:
            list(EngineListMode::EventData, true);
            break;
        case EngineLineTag::Devices:
        case EngineLineTag::Models:
            list(EngineListMode::DevicesOrModels, true);
            break;
        case EngineLineTag::ModelProp:
            list(EngineListMode::ModelProperties, true);
            break;
        case EngineLineTag::Prop:
            list(EngineListMode::NumericProperties, true);
            break;
        case EngineLineTag::StringProp:
            list(EngineListMode::StringProperties, true);
            break;
        case EngineLineTag::DeviceType:
        case EngineLineTag::ModelType:
        case EngineLineTag::EndDeviceType:
            doc->m_echoLine = 0;
            hooks.ListTag(*doc, tag, line);
            break;
        case EngineLineTag::BeginAnal:
            doc->BeginAnalysis(line);
            UpdateStatusTitle();
            break;
        case EngineLineTag::EndDcop:
            doc->m_kind = kAnalysisUnknown;
            break;
        case EngineLineTag::EndAnal:
            hooks.EndAnalysis(*doc);
            // A continuing analysis keeps its kind for its next part.
            if (!doc->m_kindKept) doc->m_kind = kAnalysisUnknown;
            // The flag holds for one end only; the next analysis has to ask for it again.
            doc->m_kindKept = false;
            break;
        case EngineLineTag::EndSession:
        case EngineLineTag::Aborted:
            EndOfSession(line);
            break;
        case EngineLineTag::Error: {
            doc->m_errorSeen = 1;
            const std::string upper = ToUpper(line);
            // The search starts at index 1, past the line's lead character, and on a raised copy,
            // so the engine's letter case does not matter.
            if (upper.find("MATRIX IS SINGULAR", 1) != std::string::npos)
                Ui::Get().MessageBox(kConvergenceText, MsgButtons::Ok, MsgIcon::Warning);
            break;
        }
        default:
            break;
    }
    if (doc->m_echoLine != 0) Echo(line);
    doc->m_echoLine = 1;
    // Waits until after the echo, so that the log window opens with the error line already in it.
    if (doc->m_errorSeen != 0 && tag == EngineLineTag::Error) {
        doc->m_errorSeen = 0;
        if (doc->m_run != nullptr) hooks.ShowLogWindow(*doc, doc->m_run->GetLog(), true);
    }
}

// The line break goes before the line, so the log does not end with an empty line after the last
// echo. Lines naming a table or a REZERDICT are left out wherever in the line the words stand.
void CIPCSrvView::Echo(std::string_view line) {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc->m_run == nullptr) return;
    if (line.find(">TABLENAME") != std::string_view::npos ||
        line.find("REZERDICT") != std::string_view::npos)
        return;
    CChangingString& log = doc->m_run->GetLog();
    log.Append("\r\n");
    log.Append(line);
}

// Settles the run's state but does not close the document. It leaves m_sessionEnding set, and
// whoever called it, directly or through ProcessLine, then marks the document's session as ended.
void CIPCSrvView::EndOfSession(std::string_view line) {
    CIPCSrvDoc* doc = GetSessionDoc();
    EngineSessionHooks& hooks = EngineSessionHooks::Get();
    doc->m_echoLine = 1;
    // A kind still set means the analysis never got its end, so it is completed before the
    // reception is closed.
    if (doc->m_kind != kAnalysisUnknown) hooks.CompleteInterrupted(*doc);
    doc->EndReception();
    NetworkAnalysisState& network = EngineRun.network;
    if (network.seriesActive != 0) {
        // With two ports, the first session ends at sub-run 0, moves the index to 1 and asks for
        // the next run; the second finds index 1 and finishes the analysis. With one port the
        // first session finishes it.
        if (network.subRunIndex >= 1 || network.portCount == 1) {
            doc->FinishNetworkAnalysis();
        } else {
            // The other port is driven next; the run starts once this
            // session's window is gone.
            ++network.subRunIndex;
            doc->NotifyRunFinished(EngineRun.runIndex);
        }
    }
    doc->m_kind = kAnalysisUnknown;
    doc->m_inDataBlock = 0;
    doc->m_pointOpen = 0;
    if (doc->m_simIF != nullptr) {
        // However the run ended, the next one is the set-up's unless the
        // state display starts it.
        doc->m_simIF->m_simRunning = 0;
        doc->m_simIF->m_sessionActive = 0;
        doc->m_simIF->m_stateDisplayRun = 0;
    }
    doc->RunOver();
    // Comes before the OutputEndedMidLine test below, which looks at how the engine's output
    // ended.
    if (doc->GetPipes() != nullptr) doc->GetPipes()->CollectAfterEnd();
    const bool aborted = StartsWithNoCase(line, ">ABORTED");
    if (doc->m_run != nullptr) {
        CChangingString& log = doc->m_run->GetLog();
        // What the engine was writing as it died is not in the result,
        // which may then end a point short of where the engine got.
        if (doc->GetPipes() != nullptr && doc->GetPipes()->OutputEndedMidLine())
            log.Append("\r\n" + std::string(kCutOutputText));
        log.Append("\r\n");
        if (aborted) log.Append(line);
        hooks.ShowLogWindow(*doc, log, aborted && doc->m_errorSeen != 0);
    }
    Timers::Get().KillTimer(*this, kRefreshTimer);
    m_sessionEnding = true;
}

void CIPCSrvView::EndAsStopped() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->IsClosed() || doc->m_sessionEnded != 0 || m_sessionEnding) return;
    // The old value is restored rather than cleared: if this is called from an event let through
    // during reading, the outer ProcessEngineLines must still count as busy.
    const int16_t busy = doc->m_busy;
    doc->m_busy = 1;
    EndOfSession(">ABORTED 0.0000");
    doc->m_busy = busy;
    m_sessionEnding = false;
    doc->m_sessionEnded = 1;
}

void CIPCSrvView::AfterSessionEnded() {
    // Closing happens once, however many drains still arrive after the end.
    if (m_finished) return;
    m_finished = true;
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc->m_state != CIPCSrvDoc::kFinished && doc->m_batch) doc->m_state = CIPCSrvDoc::kFinished;
    if (doc->GetPipes() != nullptr) doc->GetPipes()->Shutdown();
    if (!doc->m_batch) FinishSeries();
    // Last, because the steps above still use the document and its pipes, and closing may take
    // this view with it.
    doc->OnCloseDocument();
}

// Counts the finished run and asks for the next. With a total of 3 and a start at 0, indexes 1 and
// 2 each request another run, and 3 does not. Only then is a pending network analysis prepared,
// and its pending mark is cleared so that it is started once.
void CIPCSrvView::FinishSeries() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (!EngineEnvironment::Get().IsXRezerEngine()) return;
    ++EngineRun.runIndex;
    if (EngineRun.runIndex < EngineRun.runTotal) {
        doc->NotifyRunFinished(EngineRun.runIndex);
        return;
    }
    NetworkAnalysisState& network = EngineRun.network;
    if (network.pending != 0 && network.seriesActive == 0 && doc->m_simIF != nullptr) {
        doc->m_simIF->PrepareNetworkAnalysis();
        doc->NotifyRunFinished(EngineRun.runIndex);
        network.pending = 0;
    }
}

void CIPCSrvView::OnTimer(unsigned id) {
    if (id == kBatchTimer) {
        PollBatchStatus();
        return;
    }
    CIPCSrvDoc* doc = GetSessionDoc();
    // Ticks outside the running state, or before there is a run to show, change nothing.
    if (id != kRefreshTimer || doc == nullptr || doc->m_state != CIPCSrvDoc::kRunning ||
        doc->m_simIF == nullptr || doc->m_simIF->GetRunList().empty())
        return;
    SimRun* run = doc->m_simIF->GetRunList().back();
    CSimulationResult* result = run != nullptr ? run->FindResult(doc->m_kind) : nullptr;
    if (result == nullptr) return;
    // Stepped runs and Monte Carlo rows use the reception's own point index. Otherwise the count
    // is one less than the result reports, so 10 points give 9.
    result->m_pointCount = EngineRun.reception.steppedRun > 0 || EngineRun.reception.mcRowMode != 0
                               ? EngineRun.reception.pointIndex
                               : result->GetPointCount() - 1;
    doc->RefreshGraphs(run, result, false);
}
