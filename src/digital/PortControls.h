#pragma once
// What a click on a control drawn in a digital part's symbol reads and
// writes: a named pin group of the part, one model pin, all model pins,
// the numbered pins of a bus ("name_0", "name_1", ...) or, on a port, its
// driving state ("[state]").
#include <string>
#include <vector>

class CCktDoc;
class CPart;
class TModelPin;
class TPort;

struct ControlTarget {
    enum Kind { kNone, kGroup, kPin, kAll, kBus, kState };
    Kind kind = kNone;
    // Each bit's model pin and its weight in the value (bit k counts 2^k).
    struct Bit {
        TModelPin* pin;
        int bit;
    };
    std::vector<Bit> bits;
    // The port whose state the target is, or whose value the pins carry.
    TPort* port = nullptr;
    // The present value (-1 when a bit is unknown) and its width in bits.
    long long value = 0;
    int width = 1;
    // An asserted-low port counts its value the other way.
    bool reversed = false;
};

// Finds the target of that name on the part and reads its present value;
// false when the part has no digital model or nothing answers to the name.
bool ReadControlTarget(CPart& part, const std::string& name, ControlTarget& target);

// Drives the target with the new value: the pins' wires go on the circuit's
// change-of-state list, a port's model takes the value, the value is
// recorded into the trace and a pin named "hold" pulses high for the
// port's hold time. The caller lets the change spread.
void WriteControlTarget(CCktDoc* doc, CPart& part, const ControlTarget& target, long long value);
