#pragma once
// A circuit's or netlist's windows while an engine session fills its runs:
// whether they may close, and the session's end before anything lets go of
// what it writes into.
class CDocument;
class CSimIF;

// The engine interface of a circuit or netlist document; null for any other
// document.
CSimIF* SimIFOfSource(CDocument* source);

// The windows of the interface's circuit or netlist may be closed: no engine
// session of it is going (always, without an interface). The session sets
// the interface's flag with the first text it reads (a batch launch at once)
// and clears it however it ends.
bool WindowsMayClose(const CSimIF* simIF);

// An engine session still filling the interface's runs is stopped and lets
// go of them, what arrived kept as when Stop ends it. Every road that drops
// runs or results comes through here first, so nothing the session writes
// into is freed under it.
void EndLiveSessions(CSimIF& simIF);
