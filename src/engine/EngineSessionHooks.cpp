/*
 * Gives the default answers to what the engine session asks for. Results calls are handed to the
 * session document's own reception methods, the log goes to the project's log view, and a finished
 * run leads on to the next of its series. Get() reads one global pointer, which Install() swaps
 * without owning what it points to, and falls back to a shared default object while that pointer
 * is null.
 */
#include "engine/EngineSessionHooks.h"

#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/LogWindow.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "platform/PostedCalls.h"
#include "results/ChangingString.h"

namespace {

EngineSessionHooks* g_hooks = nullptr;

EngineSessionHooks& StandIn() {
    static EngineSessionHooks hooks;
    return hooks;
}

}  // namespace

EngineSessionHooks& EngineSessionHooks::Get() { return g_hooks != nullptr ? *g_hooks : StandIn(); }

// Returns the pointer that was set before, null for the default, so ScopedEngineSessionHooks can
// put it back. Nested scopes must therefore end in reverse order.
EngineSessionHooks* EngineSessionHooks::Install(EngineSessionHooks* hooks) {
    EngineSessionHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

void EngineSessionHooks::ShowLogWindow(CIPCSrvDoc& doc, const CChangingString& log, bool toFront) {
    CCircuitProject* project = doc.m_simIF != nullptr ? doc.m_simIF->GetProject() : nullptr;
    RunLogView* view = project != nullptr ? project->GetLogView() : nullptr;
    if (view == nullptr) return;
    view->ShowLog(log);
    if (toFront) view->BringUpSmall();
}

void EngineSessionHooks::RunFinished(CSimIF& simIF, int16_t runNumber) {
    // A netlist's series goes on through its own window's message.
    if (CNetlistDoc* netlist = simIF.GetNetlistDoc()) {
        netlist->OnNextRun();
        return;
    }
    // The finished run's session window must be gone before the next run
    // opens its own.
    if (EngineRun.currentSession != nullptr) {
        // The posted call runs later, when the interface may be gone, so it holds a link and tests
        // it. It enters through Get() again and is posted anew for as long as a session still
        // exists.
        LiveLink<CSimIF> target(&simIF);
        PostedCalls::Get().Post([target, runNumber] {
            if (CSimIF* live = target.Get()) EngineSessionHooks::Get().RunFinished(*live, runNumber);
        });
        return;
    }
    // With runTotal 3, run numbers 0 to 2 are started and 3 is not, unless a network series is
    // active, which goes on whatever the count.
    if (runNumber < EngineRun.runTotal || EngineRun.network.seriesActive != 0)
        simIF.RunInteractive(runNumber);
}

// ---- the results of the run: the session document's reception ----

void EngineSessionHooks::BeginResult(CIPCSrvDoc& doc, int32_t kind) {
    doc.CreateAnalysisResult(kind);
}

void EngineSessionHooks::BeginPoint(CIPCSrvDoc& doc, std::string_view indexText, bool monteCarlo) {
    if (monteCarlo)
        doc.ReadMonteCarloTable(indexText);
    else
        doc.ReadDataTable(indexText);
}

void EngineSessionHooks::StoreValue(CIPCSrvDoc& doc, const ValueRecord& value) {
    doc.OnValueRecord(value);
}

void EngineSessionHooks::EndPoint(CIPCSrvDoc& doc) { doc.OnDataPoint(); }

void EngineSessionHooks::EndAnalysis(CIPCSrvDoc& doc) {
    if (CIPCSrvView* view = doc.GetView()) view->ShowStateDisplay();
    doc.OnEndAnalysis();
}

void EngineSessionHooks::CompleteInterrupted(CIPCSrvDoc& doc) { doc.CompleteInterruptedAnalysis(); }

void EngineSessionHooks::ListTag(CIPCSrvDoc& doc, EngineLineTag tag, std::string_view line) {
    doc.OnListTag(tag, line);
}

void EngineSessionHooks::ListRow(CIPCSrvDoc& doc, EngineListMode mode, std::string_view row,
                                 bool batch) {
    doc.OnListRow(mode, row, batch);
}
