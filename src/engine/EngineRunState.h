#pragma once
// The state of the engine run in progress, one for the whole process: only
// one engine session runs at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // made once and kept, released with the state that holds it last.
    std::shared_ptr<CACsweep> savedAc;
    int32_t savedReplaceResults = 1;
};

// Where the points of the analysis being received go; reset at each
// analysis start.
struct ReceptionState {
    // Point being filled in the current run of the result.
    int32_t pointIndex = 0;
    // Curve of a stepped, swept or Monte Carlo analysis; 0 for the first.
    int32_t steppedRun = 0;
    double previousIndex = 0.0;
    // The next point is the first of a run.
    int32_t newRun = 0;
    int32_t mcIndex = 0;
    int32_t mcNewRun = 0;
    // Set by a Monte Carlo point: values go to the Monte Carlo index.
    int32_t mcRowMode = 0;
    // The point lies outside its sweep: its values are not kept.
    int32_t skipPoint = 0;
    // The first echoed line after an analysis start goes to the run's log.
    int32_t startEcho = 0;
    // The first point's tabular echo: column names and values.
    std::string headerLine;
    std::string valuesLine;
    // Signal names of the current point's records in their order, made for
    // one result and run: the engine names the same vectors in the same
    // order at every point, and a name is costly to make.
    struct RecordName {
        std::string record;
        std::string signal;
    };
    std::vector<RecordName> recordNames;
    const void* recordNamesResult = nullptr;
    int32_t recordNamesRun = -1;
    size_t recordInPoint = 0;
    // Reused for each value's text in the log.
    std::string valueText;
};

// Seconds (with milliseconds) of the clock the live display is throttled
// by; tests put a manual one in place.
using LiveClockFn = double (*)();

struct EngineRunState {
    // An engine run is going, whichever circuit or netlist started it: set
    // once its engine started (a batch run's once its files are written),
    // let go when its session is stopped or ends in any way, and clear when
    // the start failed. Every Run refuses while it is set.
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

    ReceptionState reception;
    // The main frame's simulation toolbar: its two text fields, and the
    // listener the toolbar installs to show them.
    std::string toolbarText[2];
    void (*toolbarChanged)() = nullptr;
    // Null: the steady clock.
    LiveClockFn liveClock = nullptr;
    // The live display's update mode (0, 1 or 2) and interval text in
    // milliseconds, set with the simulation options.
    int16_t liveUpdateMode = 0;
    std::string liveUpdateInterval = "500";

    // The session document of the run, while it exists.
    CIPCSrvDoc* currentSession = nullptr;
};

inline EngineRunState EngineRun;

class CIPCSrvView;
// The user interface shows a new session's window; installed by the main
// window (none: the session runs without one).
inline void (*SessionViewOpened)(CIPCSrvView& view) = nullptr;

// The live display's clock reading: the installed clock, else the steady one.
double LiveClockNow();
inline NetworkAnalysisState& NetworkAnalysis = EngineRun.network;
