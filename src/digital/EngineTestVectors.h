#pragma once
// What "Load Test Vector File..." needs of an engine digital source: its
// time-value table, which the loader fills, and the conversion of that
// table into the source's waveform text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CPart;
class CXRezerBehavior;

// The engine digital source a part's behavior is, or null.
CXRezerBehavior* EngineDigitalSourceOf(CPart* part);

// Turns a source's time-value lines into its waveform text; the mode word
// carries the bit count (low 16 bits) and the hexadecimal flag (bit 16).
// Until the source dialogs provide the conversion, the lines stand as they
// are.
using DigitalSourceWaveformBuilder =
    std::function<std::string(const std::string& lines, int32_t mode)>;
DigitalSourceWaveformBuilder& BuildDigitalSourceWaveform();

// "%dn" for a whole number of ns, else "%dp" of the rounded picoseconds;
// nothing for a time whose picoseconds do not fit 64 bits (or no number).
std::optional<std::string> VectorTimeText(double ns);
