#pragma once
// The model pin a part gives its model when it grows pins from its wiring.
// One place makes it, so the digital kernel's own pin class can take over.
#include <cstdint>
#include <string>

class CBehPin;

// A new pin (count 0): name and alias the name, number and position the
// given one, active, input direction, on no wire, in the given domain.
CBehPin* MakePartModelPin(const std::string& name, int32_t position, int16_t domain);
