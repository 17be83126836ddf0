#pragma once
// Wires that join analog and digital model pins. The engine cannot join an
// analog node to an event node, so every net rebuild with converters
// splits such a wire: the analog side keeps the wire and its name, the
// digital pins move to a new wire, and a converter pin pair sits between
// the two. The deck writes one element line per converter and the two
// bridge models they name.
#include <string>
#include <unordered_set>

class CBehavior;
class CCktDoc;
class CWire;

namespace MixedSignal {

// Each test walks the wire's part pins and looks at the model pin behind
// each; a wire without pins answers false to all four.
bool IsMixedSignal(const CWire& wire);
bool IsAllAnalog(const CWire& wire);
bool IsAllDigital(const CWire& wire);
bool HasDigitalDriver(const CWire& wire);

// The names a split-off wire must not take: every wire's name (upper
// case), and the document's labelled and probe nodes. Kept as names are
// handed out, so naming never scans the wires.
class WireNames {
public:
    explicit WireNames(const CCktDoc& doc);
    bool IsFree(const std::string& name) const;
    void Take(const std::string& name);
    // The start number's text or the next larger one that is free, never "0".
    std::string MakeUnique(int start);
    // The base when free, else base_1, base_2 ... the first free.
    std::string MakeUniqueFrom(const std::string& base);

private:
    const CCktDoc& m_doc;
    std::unordered_set<std::string> m_taken;
};

// Splits the wire when it joins analog and digital pins: the D/A converter
// when a digital pin drives it, else the A/D one.
void SplitMixedSignal(CWire& wire, CBehavior& adConverter, CBehavior& daConverter,
                      WireNames& names);

// The converter element lines, each after CR LF, of the converters that
// have pins.
std::string WriteConverterLines(CCktDoc& doc);

}  // namespace MixedSignal
