#pragma once
// Clocked pulse thinners: the binary rate multiplier 7497 and the frequency
// divider 7456.
#include <cstdint>

#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

class T7497 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T7497)
public:
    // A model not yet reset (new or copied) holds what a reset would give,
    // so an early evaluation starts a fresh cycle.
    T7497() = default;
    T7497(const T7497& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new T7497(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    int8_t pulseFlag = 0;
    int32_t rate = 0;
    int32_t wholePart = 0;
    int32_t cycleCount = -1;
    int32_t outputLevel = 0;
    float accumulator = 0.5f;

private:
    BoundPins m_bound;
};

// Divides ClkA by 5 into QA (high for the fifth falling edge's period) and
// ClkB by 10 into QB (a square wave, high for the second five periods).
class T7456 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T7456)
public:
    T7456() = default;
    T7456(const T7456& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new T7456(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    // Falling edges seen since the last wrap or clear: 0..4 and 0..9.
    int32_t edgesA = 0;
    int32_t edgesB = 0;

private:
    BoundPins m_bound;
};
