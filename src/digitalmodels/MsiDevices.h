#pragma once
// Small combinational parts: the 8-function ALU 74381, the BCD to decimal
// decoder 7442, the AND-OR-invert gates 7451 and 74LS51, the 8-bit identity
// comparator 74521 and the 2-bit full adder 7482.
#include "digitalmodels/DevicePins.h"

Z9_STATELESS_DEVICE(T74381)
Z9_STATELESS_DEVICE(T7442)
Z9_STATELESS_DEVICE(T7451LS)
Z9_STATELESS_DEVICE(T74521)
Z9_STATELESS_DEVICE(T7482)
