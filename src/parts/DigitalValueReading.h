#pragma once
// The text a "[value]" field of a digital part shows.
#include <cstdint>
#include <string>

struct DigitalValueReading {
    // The model's value and strength kind (1 high impedance, 2 resistive,
    // 3 and 4 strong).
    int64_t value = 0;
    int strengthKind = 0;
    int width = 1;
    // The model reports a plain value (no strength follows) or a number
    // rather than a pin value (its low 32 bits are shown).
    bool plain = false;
    bool numeric = true;
    // The port's settings; other parts show their value decimal, as it is.
    bool inverted = false;
    int radix = 1;
};

// Inverted: (2 to the width) - value - 1, worked out without overflow;
// decimal for radix 1 or a negative value, else upper-case hexadecimal;
// ",Z", ",R" or ",?" after it unless the strength is strong or the value
// plain.
std::string FormatDigitalValueText(const DigitalValueReading& reading);
