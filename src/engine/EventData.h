#pragma once
// Event states and times of the engine's event data, and the traces a
// session keeps of them until the digital results document takes them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "model/WireValue.h"

class CCktDoc;
class CDigitalSimResDoc;
class TDigitalSignal;

struct EventState {
    LogicLevel level = kLevelUnknown;
    DriveStrength strength = kStrengthNone;
};

// "1" level 1 strong, "0z" level 0 high impedance, "Uz" unknown level.
EventState DecodeEventState(const std::string& token);
// Seconds as ticks of 0.1 ns, rounded.
int64_t EventTicks(double seconds);

// The event traces of a run: the digital traces of the circuit's mixed-mode
// results document, which the first trace makes; a session without a
// circuit keeps a results document of its own. The engine's index of each
// trace lives in that document's name map.
struct EventTraces {
    EventTraces();
    EventTraces(const EventTraces&) = delete;
    EventTraces& operator=(const EventTraces&) = delete;
    ~EventTraces();
    CDigitalSimResDoc& Results(CCktDoc* circuit);
    // The trace of exactly that name, made when missing.
    TDigitalSignal& FindOrAdd(CCktDoc* circuit, const std::string& name, bool shown,
                              int32_t bits = 1);
    // The trace of exactly that name, or none.
    TDigitalSignal* Find(CCktDoc* circuit, const std::string& name);
    std::map<std::string, std::string>& IndexToName(CCktDoc* circuit);
    // A new analysis: no traces, no windows following them, the title of
    // its result.
    void Restart(CCktDoc* circuit, const std::string& title);

    int runNumber = 0;
    int64_t endTime = 0;
    double endTimeExact = 0.0;

private:
    std::unique_ptr<CDigitalSimResDoc> m_own;
};
