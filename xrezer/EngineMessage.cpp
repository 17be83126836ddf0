#include "EngineMessage.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace

EngineMessageClass ClassifyEngineMessage(std::string_view lower) {
    // A device that lacks a parameter asked for by sensitivity or a
    // listing: ngspice goes on, and so does the run.
    if (StartsWith(lower, "get error")) return EngineMessageClass::Warning;
    // ngspice's own warnings go on after the word (some mention an error
    // they recovered from); a warning never fails the run.
    if (StartsWith(lower, "warning")) return EngineMessageClass::Warning;
    // A halt that takes longer than ngspice waits for (its thread was
    // waiting for the workbench to read): the halt still takes effect.
    if (Contains(lower, "couldn't stop ngspice")) return EngineMessageClass::Note;
    if (Contains(lower, "error") || Contains(lower, "simulation(s) aborted"))
        return EngineMessageClass::Error;
    // Gmin stepping prints "Trying gmin = ... Warning: ..." on one line.
    if (Contains(lower, "warning")) return EngineMessageClass::Warning;
    if (StartsWith(lower, "note")) return EngineMessageClass::Note;
    return EngineMessageClass::Chatter;
}
