#pragma once
// The state of the engine run in progress, one for the whole process: only
// one engine session runs at a time.
#include <cstdint>
#include <string>

class CACsweep;
class CCktDoc;
class CIPCSrvDoc;
class CNetlistDoc;
class CSimIF;

// The network analysis in progress. A sub-run index of -1 means no sub-run
// is under way, so ordinary decks terminate the analyzer's ports.
struct NetworkAnalysisState {
    std::string analyzerName;
    int16_t portCount = 0;
    int16_t subRunIndex = -1;
    int32_t seriesActive = 0;
    // The Run command found an analyzer with the analysis selected.
    int32_t pending = 0;
    std::string acCard;
    // The user's AC set-up, kept while the series borrows the AC analysis;
    // made once, kept for the whole process.
    CACsweep* savedAc = nullptr;
    int32_t savedReplaceResults = 1;
};

struct EngineRunState {
    // A run's files are written or its engine may be running.
    int32_t running = 0;
    // The batch status poll saw the engine start.
    int32_t batchStarted = 0;
    // The interface whose run is in progress.
    CSimIF* currentSimIF = nullptr;
    // Run n of the series and the series' length.
    int16_t runIndex = 0;
    int16_t runTotal = 0;
    NetworkAnalysisState network;

    // The run a new session document takes over.
    CCktDoc* pendingCircuit = nullptr;
    CNetlistDoc* pendingNetlist = nullptr;
    int32_t pendingIndex = 0;
    std::string pendingNetlistPath;
    bool deckInCircuit = false;
    // The interface that prepared the run.
    CSimIF* pendingSimIF = nullptr;
    // The framed deck the run's document built for it.
    std::string pendingDeck;

    // The session document of the run, while it exists.
    CIPCSrvDoc* currentSession = nullptr;
    bool sessionOpen = false;
};

inline EngineRunState EngineRun;
inline NetworkAnalysisState& NetworkAnalysis = EngineRun.network;
