/*
 * Turns a digital value and its strength code into display text, and computes the inverted value
 * within a bus width.
 */
#include "digital/DigitalValueText.h"

#include <algorithm>

#include "model/RezerNumber.h"

namespace {

std::string StrengthSuffix(int strength) {
    // The range test comes first because StrengthLetter answers "S" for every other code: strength
    // 4 must give no suffix, not ",S".
    if (strength < 0 || strength > 3) return {};
    return "," + StrengthLetter(strength);
}

}  // namespace

std::string StrengthLetter(int strength) {
    switch (strength) {
        case 0:
            return "?";
        case 1:
            return "Z";
        case 2:
            return "R";
        default:
            return "S";
    }
}

std::string FormatDigitalValue(int64_t value, int strength) {
    std::string text;
    if (value == -1) {
        text = "X";
    } else {
        FormatHex64(value, text);
    }
    return text + StrengthSuffix(strength);
}

std::string FormatDigitalValueRadix(int64_t value, int strength, int width, bool complement,
                                    bool levelLetter) {
    std::string text;
    if (value == -1) {
        text = "X";
    } else {
        FormatBusValue(value, width, levelLetter, complement, text);
    }
    return text + StrengthSuffix(strength);
}

int64_t ComplementWithinWidth(int64_t value, int width) {
    if (value < 0) return value;
    if (width >= 64) return ~value;
    // The width is raised to at least 1. For value 5 and width 4 the mask is 15 and the result 10;
    // without the mask the upper bits would be set too.
    const uint64_t mask = (uint64_t{1} << std::max(width, 1)) - 1;
    return static_cast<int64_t>(~static_cast<uint64_t>(value) & mask);
}
