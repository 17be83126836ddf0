// The engine's batch output: the bytes as the "ipcout.txt" a batch run
// leaves in the data folder, read by the session of a circuit once the
// engine is done, Monte Carlo rows and all.
#include <cstdint>
#include <filesystem>
#include <string>

#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/SimulationResult.h"

Z9_FUZZ_ENTRY(batchout)(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = FuzzScratchFile("z9-batchout", "ipcout.txt");
    WriteFuzzInput(file, data, size);
    ScriptedUi ui;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    EngineEnvironment environment;
    environment.SetDataFolder(file.parent_path().string() + "/");
    ScopedEngineEnvironment installed(environment);
    EngineRun = EngineRunState{};
    {
        CCktDoc circuit;
        EngineRun.pendingCircuit = &circuit;
        EngineRun.deckInCircuit = true;
        EngineRun.pendingDeck = ">NETLIST\n>ENDNET\n";
        {
            CIPCSrvDoc session;
            session.m_batch = true;
            session.GetView()->ReadBatchOutput();
            while (calls.RunPending() != 0) {
            }
        }
        while (calls.RunPending() != 0) {
        }
    }
    EngineRun = EngineRunState{};
    MonteCarloMeasureTableActive = false;
    return 0;
}
