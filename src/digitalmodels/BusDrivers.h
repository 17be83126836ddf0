#pragma once
// The models that drive buses: the octal transceiver with storage registers
// 646, the octal transceiver 245, the octal buffers 74244 and 541 and the
// inverting line driver 74436. A disabled side floats (strength 1) so that
// another driver on the same wire wins.
#include <array>
#include <cstdint>

#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

class TXCeiver646 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TXCeiver646)
public:
    TXCeiver646() = default;
    // The registers and clock times are run state: a copy starts them over
    // at its next reset.
    TXCeiver646(const TXCeiver646& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new TXCeiver646(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    // One clock's check times: data change, active edge, clock change.
    struct ClockTimes {
        int64_t dataChange = -50000;
        int64_t activeEdge = -50000;
        int64_t clockChange = -50000;
    };

    std::array<int32_t, 8> registerA{};
    std::array<int32_t, 8> registerB{};
    ClockTimes timesCAB;
    ClockTimes timesCBA;
};

Z9_STATELESS_DEVICE(TXCeiverNI)
Z9_STATELESS_DEVICE(TBB3Sx8)
Z9_STATELESS_DEVICE(TBB541)
Z9_STATELESS_DEVICE(T436)
