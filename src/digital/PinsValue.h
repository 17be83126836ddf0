#pragma once
// A list of model pins read as one binary number after each pin takes its
// wire's present state. The port models read their values this way, and
// device models read operand and select groups of their own pins with it.
#include <cstdint>
#include <vector>

class TModelPin;

// Each pin first takes its wire's level and strength (a pin on no wire keeps
// what it received). Pin i weighs 2^i; -1 when the list is empty or a pin
// reads -1. Other negative levels (undriven) are summed as they are, so a
// caller that must not mistake them for a number checks the levels itself.
int64_t ReadPinsValue(const std::vector<TModelPin*>& pins);

// The sum of one level field over the pins, pin i weighing 2^i, in unsigned
// arithmetic so long lists and undriven levels wrap instead of overflowing;
// -1 as soon as a pin's level is -1.
int64_t SumPinLevels(const std::vector<TModelPin*>& pins, int32_t TModelPin::*level);
