#pragma once
// The names value records carry: the engine's raw vector names, which the
// workbench turns into signal names itself (a node by its deck name, a
// source's or inductor's current by the device's name, device vectors as
// the library names them).

#include <string>
#include <string_view>

// The record name of one ngspice vector of an analog result; empty when
// the vector is not sent (code-model internals; device currents unless
// wide). inner is set for a name from inside a subcircuit.
std::string RecordNameOf(std::string_view vector, bool wide, bool& inner);
