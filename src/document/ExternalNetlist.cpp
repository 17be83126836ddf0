// A run of a deck that lies in a text file instead of the drawn circuit:
// the file's text framed for the engine, its results filed in the
// circuit's run list.
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/CircuitDeck.h"
#include "behaviors/ModelCardText.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "model/GeometryRoutines.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kAnotherRun =
    "There may be another run in session.  Only one simulation run at a time is allowed.\nIf a "
    "previous simulation crashed, the follow these instructions to kill the dead Rezer3 "
    "process.\nFirst, depress the keys ctrl-alt-del.\nThis will bring you to a window which "
    "will allow you to view processes.\nThen, kill the process named Rezer3.\nIf there's still "
    "an active IPCSrv window, then select the stop simulation button, then close it\n\nDo you "
    "want to run this simulation anyway?";
constexpr const char* kCannotOpen =
    "File cannot be opened.  Make sure that it is not already open in another application.";

// The framed text of the file; none, after telling the user, when it
// cannot be read.
std::optional<std::string> ReadFramedNetlist(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ShowMessage(kCannotOpen);
        return std::nullopt;
    }
    return FrameEngineNetlist(file);
}

// The run record's time stamp: milliseconds of the steady clock.
int32_t RunStamp() {
    using namespace std::chrono;
    return static_cast<int32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// While the run starts, the deck the engine interface asks for is the
// file's; nothing else of the session is asked before the engine runs.
class ExternalDeck : public EngineSessionHooks {
public:
    explicit ExternalDeck(const std::string& deck) : m_deck(deck) {}
    std::string BuildRunDeck(CSimIF&, int16_t) override { return m_deck; }

private:
    const std::string& m_deck;
};

}  // namespace

void OnRunExternalNetlist(CCktDoc& doc) {
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr) return;
    // Another circuit's run going is asked about here; the circuit's own
    // run is asked about when the run starts.
    const bool elsewhere = CktDocHooks::Get().IsSimulationRunning() && simIF->m_simRunning == 0;
    if (elsewhere &&
        ShowMessage(kAnotherRun, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    const std::string path = PromptTextFileName(true);
    if (path.empty()) return;
    // The file is read whole here, once: the deck handed to the engine is
    // the text that was checked, and no handle stays open.
    const std::optional<std::string> netlist = ReadFramedNetlist(path);
    if (!netlist) return;
    GlobalErrorFlag = 0;
    // Run anyway: the going run gives way now, so the start asks no more.
    if (elsewhere) CIPCSrvDoc::EndSessionsForNewRun();

    std::vector<SimRun*>& runs = simIF->GetRunList();
    if (!runs.empty() && runs.back() != nullptr) {
        // The previous run's graph windows leave their looks to this run;
        // every run this command or a drawn run made keeps the earlier runs.
        simIF->RestoreResults(runs.back());
    } else {
        if (simIF->m_keepRuns == 0) simIF->DetachRuns();
        if (simIF->m_replaceResults != 0) simIF->CloseResults(1);
    }
    if (EngineRun.running == 0) {
        auto* run = new SimRun(RunStamp(), simIF, 0);
        runs.push_back(run);
        simIF->RestoreGraphsOfRun(run);
    }

    doc.m_externalNetlist = *netlist;
    EngineRun.pendingNetlistPath = path;
    ExternalDeck deck(doc.m_externalNetlist);
    ScopedEngineSessionHooks during(deck);
    simIF->RunInteractive(-1);
}
