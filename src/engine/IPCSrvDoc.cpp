#include "engine/IPCSrvDoc.h"

#include <chrono>
#include <fstream>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/EnginePipes.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvView.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

Z9_IMPLEMENT_DYNAMIC(CIPCSrvDoc, CDocument)

namespace {

// Plain deck lines go out in batches of about this many characters.
constexpr size_t kReceiveBatch = 10000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int32_t TickCountIPCSrvDoc() {
    using namespace std::chrono;
    return static_cast<int32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

namespace {
// The session forgets the run it fills and the result being received:
// their owner is letting go of them.
void LetGoOfRun(CIPCSrvDoc& session) {
    session.m_run = nullptr;
    session.m_resultsDoc = nullptr;
    session.m_currentResult = nullptr;
}

// Every session document alive: one that has ended waits for its posted
// destruction and still names its circuit.
std::vector<CIPCSrvDoc*>& LiveSessions() {
    // Never destroyed: an engine interface that goes at the program's end
    // still looks for its sessions.
    static auto* sessions = new std::vector<CIPCSrvDoc*>;
    return *sessions;
}
}  // namespace

CIPCSrvDoc::CIPCSrvDoc() : m_view(std::make_unique<CIPCSrvView>()) {
    LiveSessions().push_back(this);
    m_view->AttachDocument(this);
    TakePendingRun();
    m_view->RegisterLive();
    if (SessionViewOpened != nullptr) SessionViewOpened(*m_view);
}

CIPCSrvDoc::~CIPCSrvDoc() {
    // Its windows may be going too: they read the state when they paint.
    EndReception(false);
    m_pipes.reset();
    // A batch engine says "done" just before it ends.
    if (m_batchProcess) m_batchProcess->Wait(2000);
    // A session that gave way to a newer one leaves the newer one's state.
    if (EngineRun.currentSession == this || EngineRun.currentSession == nullptr) {
        RunOver();
        EngineRun.currentSession = nullptr;
        // No run is going: the simulation toolbar says so.
        EngineRun.toolbarText[0] = "0";
        EngineRun.toolbarText[1] = "Idle";
        if (EngineRun.toolbarChanged != nullptr) EngineRun.toolbarChanged();
    }
    if (m_circuitDoc != nullptr && m_simIF != nullptr) {
        m_simIF->m_simRunning = 0;
        m_simIF->m_stateDisplayRun = 0;
    }
    // The view goes before the document it is attached to.
    m_view.reset();
    std::erase(LiveSessions(), this);
}

void CIPCSrvDoc::TakePendingRun() {
    EngineRun.currentSession = this;
    m_circuitDoc = EngineRun.pendingCircuit;
    m_netlistDoc = EngineRun.pendingNetlist;
    m_netlistPath = EngineRun.pendingNetlistPath;
    if (m_circuitDoc != nullptr) {
        m_simIF = m_circuitDoc->GetSimIF();
        m_fromCircuit = EngineRun.deckInCircuit ? 1 : 0;
        m_outgoingText = m_fromCircuit ? EngineRun.pendingDeck : LoadNetlistText();
    } else if (EngineRun.pendingSimIF != nullptr) {
        // A netlist's run, or a run its interface prepared by itself.
        m_simIF = EngineRun.pendingSimIF;
        m_outgoingText = EngineRun.pendingDeck;
    }
    if (m_simIF == nullptr) {
        // A run of neither document keeps its results in an interface of
        // its own.
        m_ownedSimIF = std::make_unique<CSimIF>();
        m_simIF = m_ownedSimIF.get();
        m_simIF->GetRunList().push_back(new SimRun(0, m_simIF, 0));
        if (!EngineRun.pendingDeck.empty())
            m_outgoingText = EngineRun.pendingDeck;
        else if (!m_netlistPath.empty())
            m_outgoingText = LoadNetlistText();
    } else {
        std::vector<SimRun*>& runs = m_simIF->GetRunList();
        if (runs.empty() || runs.back() == nullptr)
            runs.push_back(new SimRun(TickCountIPCSrvDoc(), m_simIF, 0));
        m_timerArmed = m_simIF->m_refreshMode == 2 ? 1 : 0;
    }
    m_hadDocument = m_circuitDoc != nullptr || m_netlistDoc != nullptr;
    std::vector<SimRun*>& runs = m_simIF->GetRunList();
    m_run = runs.back();
    m_runIndex = static_cast<int16_t>(runs.size() - 1);
    EngineRun.pendingCircuit = nullptr;
    EngineRun.pendingNetlist = nullptr;
    EngineRun.pendingSimIF = nullptr;
    EngineRun.pendingDeck.clear();
}

// --- text to the engine ------------------------------------------------------------

bool CIPCSrvDoc::IPCReceiveLine(std::string& text) {
    std::string_view buffer = OutgoingText();
    if (buffer.empty()) return false;
    text.clear();
    size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < buffer.size() && IsBlank(buffer[pos])) ++pos;
    };
    const size_t firstEnd = buffer.find_first_of("\r\n");
    if (buffer[0] == '>') {
        // A tag line without its end yet is handed out whole.
        const size_t end = firstEnd == std::string_view::npos ? buffer.size() : firstEnd;
        text.assign(buffer.substr(0, end));
        pos = end;
        skipBlanks();
    } else if (firstEnd != std::string_view::npos) {
        for (;;) {
            const size_t end = buffer.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) break;
            text.append(buffer.substr(pos, end - pos));
            text += '\n';
            pos = end;
            skipBlanks();
            if (pos >= buffer.size() || buffer[pos] == '>' || text.size() >= kReceiveBatch) break;
        }
        while (!text.empty() && IsBlank(text.back())) text.pop_back();
    }
    m_outgoingOffset += pos;
    if (m_outgoingOffset == m_outgoingText.size()) {
        m_outgoingText.clear();
        m_outgoingOffset = 0;
    } else if (m_outgoingOffset > (1u << 16) && m_outgoingOffset * 2 > m_outgoingText.size()) {
        m_outgoingText.erase(0, m_outgoingOffset);
        m_outgoingOffset = 0;
    }
    return true;
}

void CIPCSrvDoc::AppendOutgoing(std::string_view text) {
    m_outgoingText.append(text);
    if (m_pipes) m_pipes->FlushOutgoing();
}

void CIPCSrvDoc::Pause() {
    if (m_state != kRunning) return;
    m_state = kPaused;
    AppendOutgoing("\n>PAUSE\n");
}

void CIPCSrvDoc::Continue() {
    if (m_state != kPaused) return;
    m_state = kRunning;
    AppendOutgoing("\n>CONT\n");
}

void CIPCSrvDoc::Stop() {
    if (m_state == kStopping || m_state == kFinished) return;
    m_state = kStopping;
    // Only the end is still read from a stopped engine: the run is over
    // for every window that asks, and a new one may take its place.
    RunOver();
    // A Run given while it winds down runs the set-up, not the state
    // display's operating point.
    if (m_simIF != nullptr) m_simIF->m_stateDisplayRun = 0;
    AppendOutgoing("\n>STOP\n");
    DropQueuedPoints();
}

void CIPCSrvDoc::RunOver() {
    if (EngineRun.currentSession == this || EngineRun.currentSession == nullptr)
        EngineRun.running = 0;
}

void CIPCSrvDoc::DropQueuedPoints() {
    // An engine that streams faster than the windows follow leaves a long
    // queue; read one by one after a stop, its texts would keep the session
    // (and its ended engine) for many seconds. Only their end still counts.
    const size_t kept = m_busy != 0 && !m_incomingLines.empty() ? 1 : 0;
    if (m_incomingLines.size() <= kept) return;
    bool ended = false;
    for (size_t i = kept; i < m_incomingLines.size() && !ended; ++i)
        ended = m_incomingLines[i].find(">ABORTED") != std::string::npos ||
                m_incomingLines[i].find(">ENDSESSION") != std::string::npos;
    m_incomingLines.resize(kept);
    m_incomingLines.emplace_back(">MESSAGE: aborting");
    if (ended) m_incomingLines.emplace_back(">ABORTED 0.0000");
}

// --- text from the engine ------------------------------------------------------------

bool CIPCSrvDoc::IPCSendLine(std::string_view text) {
    if (m_state == kStopping) {
        const std::string_view tail = text.size() > 20 ? text.substr(text.size() - 20) : text;
        if (tail.find(">ABORTED") != std::string_view::npos ||
            tail.find(">ENDSESSION") != std::string_view::npos) {
            m_incomingLines.emplace_back(">ABORTED 0.0000");
            PostedCalls::Get().Post(m_view->DrainCall());
        }
        return true;
    }
    m_incomingLines.emplace_back(text);
    if (m_busy == 0) PostedCalls::Get().Post(m_view->DrainCall());
    return true;
}

size_t CIPCSrvDoc::QueuedBytes() const {
    size_t bytes = 0;
    for (const std::string& text : m_incomingLines) bytes += text.size();
    return bytes;
}

void CIPCSrvDoc::AdoptBatchProcess(std::unique_ptr<Process> process) {
    process->CloseStdin();
    m_batchProcess = std::move(process);
}

void CIPCSrvDoc::ConnectEngine(std::unique_ptr<Process> process) {
    m_pipes = std::make_unique<EnginePipes>(*this, std::move(process));
    m_pipes->FlushOutgoing();
}

// --- the netlist file ----------------------------------------------------------------

std::string CIPCSrvDoc::LoadNetlistText() {
    std::string text;
    std::ifstream in(m_netlistPath, std::ios::binary);
    if (in) {
        char c;
        while (in.get(c)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n' && !text.empty() && text.back() == '\r')
                text.back() = '\n';
            else if (byte < 0x80)
                text += c;
        }
    }
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    text += "\r\n";
    const std::string upper = ToUpper(text);
    if (upper.find(">NETLIST") == std::string::npos) text.insert(0, ">NETLIST\n");
    if (upper.find(">ENDNET") == std::string::npos) text += ">ENDNET\n";
    return text;
}

// --- closing -------------------------------------------------------------------------

void CIPCSrvDoc::OnCloseDocument() {
    if (!m_incomingLines.empty()) {
        m_sessionEnded = 1;
        return;
    }
    CloseNow();
}

void CIPCSrvDoc::CloseNow() {
    if (m_closed) return;
    m_closed = true;
    EndReception();
    // A session closed before its end (a failed start, a newer run) is
    // over for the windows of its circuit as well.
    if (m_simIF != nullptr) m_simIF->m_sessionActive = 0;
    m_view->UnregisterLive();
    if (m_pipes) m_pipes->Shutdown();
    if (EngineRun.currentSession == this) {
        RunOver();
        EngineRun.currentSession = nullptr;
    }
    const bool deleteNow = m_deleteWhenClosed;
    CDocument::OnCloseDocument();
    // Not inside the caller's stack: the view that asked may still be
    // working on this document.
    if (deleteNow) PostedCalls::Get().Post([this] { delete this; });
}

void CIPCSrvDoc::OnFileClose() {
    if (m_batch) {
        BatchFileClose();
        return;
    }
    if (m_state == kFinished) {
        CloseNow();
        return;
    }
    const MsgAnswer answer = Ui::Get().MessageBox(
        "Simulation may still be in progress.\nClosing this window will prevent the processing "
        "of simulation data. \n\nDo you really want to close this window?",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes) return;
    Stop();
    OnCloseDocument();
}

void CIPCSrvDoc::NotifyRunFinished(int16_t runNumber) {
    // A session of its own interface has no view to tell.
    if (m_simIF == nullptr || m_ownedSimIF) return;
    // The circuit may be closed, taking its interface, before the call runs.
    LiveLink<CSimIF> simIF(m_simIF);
    PostedCalls::Get().Post([simIF, runNumber] {
        if (CSimIF* live = simIF.Get()) EngineSessionHooks::Get().RunFinished(*live, runNumber);
    });
}

std::string ConvertToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string BuildResultTitle(const std::string& baseName, int16_t runNumber, int16_t kind) {
    const std::string base = baseName.substr(0, baseName.find('.'));
    return base + "-" + ResultKindName(kind) + "-" + std::to_string(runNumber);
}

std::string StripProbeFunction(const std::string& text) {
    if (text.size() <= 3) return text;
    const char first = text[0];
    if ((first != 'v' && first != 'V' && first != 'i' && first != 'I') || text[1] != '(')
        return text;
    const size_t close = text.find(')');
    if (close == std::string::npos) return text;
    return text.substr(2, close - 2);
}

void CIPCSrvDoc::EndForNewRun() {
    if (m_closed) return;
    Stop();
    // What arrived so far stands as the run's result, and its log says it
    // was aborted, as after any stop.
    m_view->EndAsStopped();
    if (m_simIF != nullptr) m_simIF->m_simRunning = 0;
    m_circuitDoc = nullptr;
    m_netlistDoc = nullptr;
    m_simIF = m_ownedSimIF.get();
    LetGoOfRun(*this);
    m_showBlock = nullptr;
    m_showDevice = nullptr;
    m_kind = kAnalysisUnknown;
    m_inDataBlock = 0;
    m_pointOpen = 0;
    m_sessionEnded = 1;
    // Closing ends the engine: its stdin closes, and the process is
    // collected when the document goes.
    CloseNow();
}

void CIPCSrvDoc::EndSessionsForNewRun() {
    // Closing does not take a session off the list; going does, later.
    const std::vector<CIPCSrvDoc*> sessions = LiveSessions();
    for (CIPCSrvDoc* session : sessions) session->EndForNewRun();
}

void EndLiveSessions(CSimIF& simIF) {
    // A window command may come while the session lets events through in
    // the middle of an engine text: ended here, the session reads no more
    // of it, and the runs it filled may go.
    const std::vector<CIPCSrvDoc*> sessions = LiveSessions();
    for (CIPCSrvDoc* session : sessions)
        if (!session->IsClosed() && session->m_simIF == &simIF) session->EndForNewRun();
}

bool WindowsMayClose(const CSimIF* simIF) {
    return simIF == nullptr || simIF->m_sessionActive == 0;
}

void CktDocHooks::StopEngineRun(CCktDoc&) {
    CIPCSrvDoc* session = EngineRun.currentSession;
    if (session != nullptr && !session->IsClosed() && session->GetView() != nullptr)
        session->GetView()->Stop();
}

// The circuit is going: the session must not touch it again, and a session
// left with neither document has nothing to report to.
void CktDocHooks::StopEngineSession(CCktDoc& doc) {
    // The circuit's further runs of this sequence are not started: a run
    // finished before the close still has its continuation posted.
    if (doc.GetSimIF() != nullptr && EngineRun.currentSimIF == doc.GetSimIF()) {
        EngineRun.currentSimIF = nullptr;
        EngineRun.runTotal = 0;
        EngineRun.network.seriesActive = 0;
    }
    for (CIPCSrvDoc* session : LiveSessions()) {
        if (session->m_circuitDoc != &doc) continue;
        session->m_circuitDoc = nullptr;
        // The circuit's interface goes with it; texts the engine sent before
        // the stop are still read and must find no interface to fill, nor
        // a result the project may close with the circuit.
        if (session->m_simIF == doc.GetSimIF()) {
            if (session->m_simIF != nullptr) session->m_simIF->m_sessionActive = 0;
            session->m_simIF = nullptr;
            LetGoOfRun(*session);
        }
        if (session->m_netlistDoc == nullptr) session->Stop();
    }
}
