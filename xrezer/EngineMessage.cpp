#include "EngineMessage.h"

#include <cctype>
#include <string>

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
    // A halt asked for by the workbench's pause or stop.
    if (Contains(lower, "pause requested")) return EngineMessageClass::Note;
    // The reason an analysis gave up ("doAnalyses: TRAN: Timestep too
    // small; ... trouble with node "b"") is the message the user needs.
    if (StartsWith(lower, "doanalyses:") || Contains(lower, "timestep too small"))
        return EngineMessageClass::Error;
    if (Contains(lower, "error") || Contains(lower, "simulation(s) aborted"))
        return EngineMessageClass::Error;
    // Gmin stepping prints "Trying gmin = ... Warning: ..." on one line.
    if (Contains(lower, "warning")) return EngineMessageClass::Warning;
    if (StartsWith(lower, "note")) return EngineMessageClass::Note;
    return EngineMessageClass::Chatter;
}

namespace {

bool CarriesOn(std::string_view line, std::string_view lower, bool fromStderr) {
    // ngspice quotes the offending line indented and names ignored
    // parameters on either stream.
    return fromStderr || (!line.empty() && (line[0] == ' ' || line[0] == '\t')) ||
           StartsWith(lower, "unrecognized parameter") || StartsWith(lower, "unknown parameter");
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

EngineMessageClass EngineMessageSorter::Sort(std::string_view line, bool fromStderr, bool loading) {
    const std::string lower = LowerCopy(line);
    const EngineMessageClass kind = ClassifyEngineMessage(lower);
    if (kind != EngineMessageClass::Chatter) {
        m_carried = kind == EngineMessageClass::Note ? EngineMessageClass::Chatter : kind;
        return kind;
    }
    std::string_view trimmed = lower;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
        trimmed.remove_prefix(1);
    if (m_carried != EngineMessageClass::Chatter && CarriesOn(line, trimmed, fromStderr))
        return m_carried;
    m_carried = EngineMessageClass::Chatter;
    // A load's report on the error stream with no heading line of its own
    // still means the circuit could not be read as written.
    return loading && fromStderr ? EngineMessageClass::Error : EngineMessageClass::Chatter;
}

std::string_view CutMessage(std::string_view line, bool& cut) {
    cut = line.size() > kMaxMessageLength;
    return cut ? line.substr(0, kMaxMessageLength) : line;
}
