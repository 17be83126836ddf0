// The session window's controls: Pause, Continue and Stop with their
// enabled states, the Topmost switch, closing, and the status texts that
// also stand in the main frame's simulation toolbar.
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "platform/Timers.h"
#include "platform/Ui.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

CIPCSrvView::ButtonStates CIPCSrvView::GetButtonStates() const {
    const CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->m_batch || doc->m_state >= CIPCSrvDoc::kStopping) return {};
    if (doc->m_state == CIPCSrvDoc::kPaused) return {false, true, true};
    return {true, false, true};
}

void CIPCSrvView::RefreshWindow() {
    if (m_window != nullptr) m_window->Refresh();
}

void CIPCSrvView::OnPause() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr) return;
    doc->Pause();
    // Periodic refresh ends with a pause for the rest of the session.
    Timers::Get().KillTimer(*this, kRefreshTimer);
    RefreshWindow();
}

void CIPCSrvView::OnContinue() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr) return;
    doc->Continue();
    RefreshWindow();
}

void CIPCSrvView::OnStop() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr) return;
    const bool wasStopping = doc->m_state >= CIPCSrvDoc::kStopping;
    doc->Stop();
    if (!wasStopping) {
        // What still waits in front of the stop request is dropped, so the
        // engine reads the request next.
        std::string piece;
        if (doc->OutgoingText().find(">STOP") != 0) doc->IPCReceiveLine(piece);
    }
    Timers::Get().KillTimer(*this, kRefreshTimer);
    RefreshWindow();
}

bool CIPCSrvView::OnClose() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr || doc->m_sessionEnded != 0 || doc->IsClosed()) return true;
    const MsgAnswer answer = Ui::Get().MessageBox(
        "Do you really want to end the simulation session?", MsgButtons::YesNo, MsgIcon::Question);
    // No keeps the window and the run: closing it would leave the engine's
    // results with nobody to read them.
    if (answer != MsgAnswer::Yes) return false;
    OnStop();
    return true;
}

void CIPCSrvView::OnTopmost(bool on) {
    m_topmost = on ? 1 : 0;
    if (m_window != nullptr) m_window->SetTopmost(on);
}

void CIPCSrvView::UpdateStatusTitle() {
    CIPCSrvDoc* doc = GetSessionDoc();
    if (doc == nullptr) return;
    m_progressText = doc->m_progressText;
    CSimulationResult* result =
        doc->m_simIF != nullptr ? doc->m_simIF->GetCurrentResult() : nullptr;
    if (result != nullptr) {
        std::string base = "from batch mode output";
        if (doc->m_circuitDoc != nullptr)
            base = doc->m_circuitDoc->GetTitle();
        else if (doc->m_netlistDoc != nullptr && result->GetDocument() != nullptr)
            base = result->GetDocument()->GetTitle();
        m_statusTitle =
            BuildResultTitle(base, doc->m_runIndex, static_cast<int16_t>(result->GetKind()))
                .substr(0, 100);
        EngineRun.toolbarText[1] = result->GetTitle();
    }
    EngineRun.toolbarText[0] = m_progressText;
    if (EngineRun.toolbarChanged != nullptr) EngineRun.toolbarChanged();
    RefreshWindow();
}
