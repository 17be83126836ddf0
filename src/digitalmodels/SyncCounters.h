#pragma once
// The presettable synchronous 4-bit counters 74160 to 74163 and the 4-bit
// binary counter 74393.
#include <array>

#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

// What tells the four presettable counters apart.
struct CounterMember {
    const char* missingPins;
    int terminalCount;
    bool synchronousClear;
};

class TCounter160 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TCounter160)
public:
    TCounter160() = default;
    // The saved outputs are the reset's to set; a copy starts like a new
    // model, driving nothing definite.
    TCounter160(const TCounter160& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new TCounter160(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    // CARRY, QA, QB, QC, QD: what the model drives between evaluations.
    std::array<int32_t, 5> savedStrength{1, 1, 1, 1, 1};
    std::array<int32_t, 5> savedLevel{-1, -1, -1, -1, -1};

protected:
    virtual const CounterMember& Member() const;
    // Inputs, CARRY, then QA to QD.
    void BindPins();

    BoundPins m_bound;
};

#define Z9_PRESETTABLE_COUNTER(T)                                       \
    class T : public TCounter160 {                                      \
        Z9_DECLARE_SERIAL(T)                                            \
    public:                                                             \
        CElementInList* Clone() const override { return new T(*this); } \
                                                                        \
    protected:                                                          \
        const CounterMember& Member() const override;                   \
    };

Z9_PRESETTABLE_COUNTER(TCounter161)
Z9_PRESETTABLE_COUNTER(TCounter162)
Z9_PRESETTABLE_COUNTER(TCounter163)

Z9_BOUND_CLOCKED_DEVICE(T393)
