#pragma once
// Decoders and demultiplexers: the generic 3-to-8 decoder with active-high
// outputs, the 74138, one section of the 74139, the 4-to-16 decoder 159
// with open-collector outputs and the 3-to-8 decoder with address latch 137.
#include "digitalmodels/DevicePins.h"

Z9_STATELESS_DEVICE(TDecoder)
Z9_STATELESS_DEVICE(TDemux)
Z9_STATELESS_DEVICE(TDemux24)
Z9_STATELESS_DEVICE(TDemux159)
Z9_STATELESS_DEVICE(TDemux137)
