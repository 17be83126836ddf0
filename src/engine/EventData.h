#pragma once
// Event states and times of the engine's event data, and the traces a
// session keeps of them until the digital results document takes them.
#include <cstdint>
#include <map>
#include <string>

#include "model/WireValue.h"

class CPortChangeList;

struct EventState {
    LogicLevel level = kLevelUnknown;
    DriveStrength strength = kStrengthNone;
};

// "1" level 1 strong, "0z" level 0 high impedance, "Uz" unknown level.
EventState DecodeEventState(const std::string& token);
// Seconds as ticks of 0.1 ns, rounded.
int64_t EventTicks(double seconds);

// The traces of one results document: events per trace name, the engine's
// index of each trace, the run number and the end time the views follow.
struct EventTraces {
    struct Trace {
        bool shown = false;
        std::string sourcePart;
        // Shared by count with the graphs that show the trace.
        CPortChangeList* events = nullptr;
    };
    EventTraces() = default;
    EventTraces(const EventTraces&) = delete;
    EventTraces& operator=(const EventTraces&) = delete;
    ~EventTraces();
    void Clear();
    Trace& FindOrAdd(const std::string& name, bool shown);

    std::map<std::string, Trace> traces;
    std::map<std::string, std::string> indexToName;
    int runNumber = 0;
    int64_t endTime = 0;
    double endTimeExact = 0.0;
};
