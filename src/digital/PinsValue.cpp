/*
 * Turns a list of pins into one number: each pin copies its wire's state, then the levels are
 * summed by weight, so levels 1, 0, 1 give 5.
 */
#include "digital/PinsValue.h"

#include "digitalmodels/DigitalModelPin.h"
#include "model/Wire.h"

int64_t ReadPinsValue(const std::vector<TModelPin*>& pins) {
    if (pins.empty()) return -1;
    for (TModelPin* pin : pins) {
        CWire* wire = pin->GetCurrentWire();
        if (wire == nullptr) wire = pin->GetFirstWire();
        if (wire == nullptr) continue;
        pin->inputLevel = wire->level;
        pin->inputStrength = wire->strength;
    }
    return SumPinLevels(pins, &TModelPin::inputLevel);
}

int64_t SumPinLevels(const std::vector<TModelPin*>& pins, int32_t TModelPin::*level) {
    uint64_t sum = 0, weight = 1;
    for (const TModelPin* pin : pins) {
        // Only -1 ends the sum; -2 on pin 1 adds -4 by wrapping.
        if (pin->*level == -1) return -1;
        sum += static_cast<uint64_t>(static_cast<int64_t>(pin->*level)) * weight;
        weight <<= 1;
    }
    return static_cast<int64_t>(sum);
}
