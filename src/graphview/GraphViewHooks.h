#pragma once
// What a graph view asks of the engine side that owns a circuit's results.
// Until the engine installs its answer, closing the result windows closes
// none, so the view works alone.
class CDocument;

class GraphViewHooks {
public:
    virtual ~GraphViewHooks() = default;

    // The installed hooks; the stand-in when none was installed.
    static GraphViewHooks& Get();
    // Installs `hooks` (not owned) and returns the one it replaces; null
    // puts the stand-in back.
    static GraphViewHooks* Install(GraphViewHooks* hooks);

    // Closes every result window of the circuit's or netlist's engine
    // interface ("Close All Windows for this Circuit").
    virtual void CloseResults(CDocument& source) {}
};
