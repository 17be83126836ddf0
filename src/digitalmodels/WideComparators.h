#pragma once
// The 8-bit magnitude/identity comparators 68x (P = Q and P > Q outputs,
// optional enables, totem-pole or open-collector outputs by the pins'
// flags) and the address comparator 677.
#include "digitalmodels/DevicePins.h"

Z9_STATELESS_DEVICE(TComp8)
Z9_STATELESS_DEVICE(TComp677)
