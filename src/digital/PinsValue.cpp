#include "digital/PinsValue.h"

#include "digitalmodels/ModelPin.h"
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
    // Unsigned sums: long lists and undriven levels wrap instead of
    // overflowing.
    uint64_t sum = 0, weight = 1;
    for (const TModelPin* pin : pins) {
        if (pin->inputLevel == -1) return -1;
        sum += static_cast<uint64_t>(static_cast<int64_t>(pin->inputLevel)) * weight;
        weight <<= 1;
    }
    return static_cast<int64_t>(sum);
}
