#pragma once
// The texts of a digital value with its strength: stimulus files, trace
// tables and the timing views print values this way.
#include <cstdint>
#include <string>

// "?" for 0, "Z" for 1, "R" for 2, "S" for any other code.
std::string StrengthLetter(int strength);
// "X" for -1, else the value in hexadecimal; then ",?", ",Z", ",R" or ",S"
// for strengths 0 to 3 (nothing for another code).
std::string FormatDigitalValue(int64_t value, int strength);
// "X" for -1, else the bus text of the value for its width; then the
// strength suffix as above.
std::string FormatDigitalValueRadix(int64_t value, int strength, int width, bool complement,
                                    bool levelLetter);
// The value a trace shown inverted shows: the complement within its width;
// unknown levels stay unknown. From 64 bits on every bit is complemented:
// the width's power of two does not fit.
int64_t ComplementWithinWidth(int64_t value, int width);
