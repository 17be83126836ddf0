#pragma once
// Sorts the lines ngspice prints into the engine protocol's message classes.
// Only real errors may become ">ERR": the workbench brings its log window
// to the front for each of them.

#include <cstddef>
#include <string_view>

enum class EngineMessageClass {
    Error,    // ">ERR": the load or the analysis failed
    Warning,  // ">WARNING"
    Note,     // ">NOTE"
    Chatter,  // a "*" comment line
};

// lower: the line in lower case, as ngspice printed it (without "stdout "/
// "stderr ").
EngineMessageClass ClassifyEngineMessage(std::string_view lower);

// Sorts a stream of lines: the lines that carry on a warning or an error
// (the offending deck line, the parameters it names) keep its weight
// instead of being sorted alone.
class EngineMessageSorter {
public:
    // line as printed; fromStderr: printed on ngspice's error stream;
    // loading: printed while a circuit is being loaded.
    EngineMessageClass Sort(std::string_view line, bool fromStderr, bool loading);

private:
    EngineMessageClass m_carried = EngineMessageClass::Chatter;
};

// A line cut to what the log needs: a deck line of megabytes that ngspice
// quotes in its message is shown by its start.
std::string_view CutMessage(std::string_view line, bool& cut);
inline constexpr size_t kMaxMessageLength = 400;
