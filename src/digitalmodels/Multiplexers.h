#pragma once
// The quad three-state bus buffer 74126, the dual 1-of-4 multiplexer, the
// 1-of-8 / 1-of-16 multiplexer, the quad 1-of-2 multiplexer 74157 and the
// priority encoder 74148.
#include "digitalmodels/DevicePins.h"

Z9_STATELESS_DEVICE(TTriState)
Z9_STATELESS_DEVICE(TDualMux)
Z9_STATELESS_DEVICE(TMux)
Z9_STATELESS_DEVICE(TQuadMux)
Z9_STATELESS_DEVICE(TEncoder)
