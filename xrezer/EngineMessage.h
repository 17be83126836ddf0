#pragma once
// Sorts the lines ngspice prints into the engine protocol's message classes.
// Only real errors may become ">ERR": the workbench brings its log window
// to the front for each of them.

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
