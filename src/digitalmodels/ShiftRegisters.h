#pragma once
// The shift registers: the 8-bit serial 7491, the 4-bit parallel-access
// 7495, the universal register of type 28 (four or eight stages) and the
// 8-bit serial-in, parallel-out 74164.
#include <array>

#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

class T7491 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T7491)
public:
    T7491() = default;
    // The stages are the reset's to set.
    T7491(const T7491& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new T7491(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    // Stage 1 (the input end) first; the last is what QH shows.
    std::array<int32_t, 8> stages{-1, -1, -1, -1, -1, -1, -1, -1};

private:
    // Clk, B, A, QH, QH' (null for a missing one).
    const std::vector<TModelPin*>& BindPins();

    BoundPins m_bound;
};

Z9_BOUND_CLOCKED_DEVICE(T7495)

Z9_BOUND_CLOCKED_DEVICE(TUnivReg)

Z9_BOUND_CLOCKED_DEVICE(T164)
