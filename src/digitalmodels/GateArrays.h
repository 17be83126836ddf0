#pragma once
// Fixed-function parts that are more than one gate: the 4-wide and 2-wide
// AND-OR-invert gates, the 12-input NAND with three-state output 74134, the
// XOR/XNOR pair 74135, the priority encoder 147 and the complementary-output
// elements 265.
#include "digitalmodels/DevicePins.h"

Z9_STATELESS_DEVICE(TAOIGate)
Z9_STATELESS_DEVICE(T7455)
Z9_STATELESS_DEVICE(T134)
Z9_STATELESS_DEVICE(T135)
Z9_STATELESS_DEVICE(TEncoder147)
Z9_STATELESS_DEVICE(T265)
