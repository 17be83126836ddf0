#pragma once
// The 4-bit ALU and function generator 74181, the look-ahead carry generator
// 74182 and the 9-bit parity generator/checker 74280.
#include "digitalmodels/DevicePins.h"

// The carry class of a function code 0..15 (how the propagate and generate
// flags follow from the result before the carry-in); 4 outside that range.
int AluCarryClass(int code);
int Complement4(int value);

Z9_STATELESS_DEVICE(T181)
Z9_STATELESS_DEVICE(T182)
Z9_STATELESS_DEVICE(T280)
