#pragma once
// What "Load Test Vector File..." needs of an engine digital source: the
// buffer of time-value lines it fills and the conversion of those lines
// into the source's waveform text.
#include <cstdint>
#include <functional>
#include <string>

class DigitalSourceLines {
public:
    virtual ~DigitalSourceLines() = default;
    // Lines of "<time> <value>", each ending in CR LF.
    std::string lineBuffer;
    // The source's own mode word the conversion reads.
    virtual int32_t GetWaveformMode() const { return 0; }
};

// Turns a source's lines into its waveform text; until the source dialogs
// provide the conversion, the lines stand as they are.
using DigitalSourceWaveformBuilder =
    std::function<std::string(const std::string& lines, int32_t mode)>;
DigitalSourceWaveformBuilder& BuildDigitalSourceWaveform();

// "%dn" for a whole number of ns, else "%dp" of the rounded picoseconds.
std::string VectorTimeText(double ns);
