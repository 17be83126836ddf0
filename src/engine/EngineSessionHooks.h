#pragma once
// What the engine session asks of the code around it that other parts of
// the workbench own: the results and graphs of the run (data points, value
// storage, analysis completion, listing records), the log window, the
// schematic's answer to a finished run, and the documents' engine decks.
// The session's line dispatcher calls these at the moments the line
// protocol fixes; the stand-in hands the results side to the session
// document's reception and starts the next run of a series at once. Tests
// that only look at the dispatcher install their own.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/EngineLineTag.h"
#include "engine/ValueRecord.h"

class CChangingString;
class CCktDoc;
class CIPCSrvDoc;
class CNetlistDoc;
class CSimIF;

// The lists a run of rows belongs to; rows arrive only while one is open.
enum class EngineListMode {
    EventDictionary,
    RezerDictionary,
    EventData,
    StringProperties,
    NumericProperties,
    ModelProperties,
    DevicesOrModels,
};
inline constexpr int kEngineListModeCount = 7;

class EngineSessionHooks {
public:
    virtual ~EngineSessionHooks() = default;

    static EngineSessionHooks& Get();
    // Installs `hooks` (not owned); null puts the stand-in back.
    static EngineSessionHooks* Install(EngineSessionHooks* hooks);

    // ---- results of the run ----
    // A new analysis of the kind begins: create its result and open its
    // graphs (the session's current result is set by the callee).
    virtual void BeginResult(CIPCSrvDoc& doc, int32_t kind);
    // ">DATAB"/">DATA_MC": a point with this index text begins.
    virtual void BeginPoint(CIPCSrvDoc& doc, std::string_view indexText, bool monteCarlo);
    // One value of the open point.
    virtual void StoreValue(CIPCSrvDoc& doc, const ValueRecord& value);
    // ">ENDDATA" closing a point.
    virtual void EndPoint(CIPCSrvDoc& doc);
    // ">ENDANAL": state display, then the analysis end.
    virtual void EndAnalysis(CIPCSrvDoc& doc);
    // The session ended with an analysis still open: complete it as
    // interrupted with the points received.
    virtual void CompleteInterrupted(CIPCSrvDoc& doc);
    // A listing tag (SHOW blocks, event and dictionary lists) that opens or
    // closes a list; the line as received.
    virtual void ListTag(CIPCSrvDoc& doc, EngineLineTag tag, std::string_view line);
    // A row of an open list, without its line end; `batch` for the text
    // forms of the batch output file.
    virtual void ListRow(CIPCSrvDoc& doc, EngineListMode mode, std::string_view row, bool batch);

    // ---- the session's surroundings ----
    // The log window shows the run's engine log; `toFront` after an error
    // line or an aborted run with errors, which the user must see. The
    // stand-in gives it to the project's log window.
    virtual void ShowLogWindow(CIPCSrvDoc& doc, const CChangingString& log, bool toFront);
    // The session of run n-1 has ended: the view that started the series
    // starts run n (interactive). The stand-in starts it through the engine
    // interface once no session is left.
    virtual void RunFinished(CSimIF& simIF, int16_t runNumber);

    // ---- decks the documents build for the engine ----
    // The framed deck (">NETLIST" ... ">ENDNET") of run n of the interface's
    // circuit or netlist document; empty when it cannot be built. The
    // stand-in builds a circuit's (src/engine/AnalysisLines.cpp).
    virtual std::string BuildRunDeck(CSimIF& simIF, int16_t runNumber);
};

class ScopedEngineSessionHooks {
public:
    explicit ScopedEngineSessionHooks(EngineSessionHooks& hooks)
        : m_previous(EngineSessionHooks::Install(&hooks)) {}
    ~ScopedEngineSessionHooks() { EngineSessionHooks::Install(m_previous); }
    ScopedEngineSessionHooks(const ScopedEngineSessionHooks&) = delete;
    ScopedEngineSessionHooks& operator=(const ScopedEngineSessionHooks&) = delete;

private:
    EngineSessionHooks* m_previous;
};
