#pragma once
// What a graph view asks of the rest of the program: the engine side that
// owns a circuit's results, and the diagnostics log. Until an answer is
// installed, closing the result windows closes none and the log is the
// standard error stream, so the view works alone.
#include <string>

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
    // A drawing failure: written to the log, since a message box raised
    // from painting would be painted over and raised again.
    virtual void LogDrawFailure(const std::string& text);
};
