#pragma once
// The up/down counters: the 74169 with one clock and a direction input, and
// the 74192 (decade) and 74193 (binary) with separate up and down clocks.
#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

// The count steps: next takes the step only when both enables are 1 and
// the clock has just risen; an unknown present count steps to -1.
void CountUpBinary(int64_t present, int enable1, int enable2, int clock, int previousClock,
                   int64_t& next);
void CountDownBinary(int64_t present, int enable1, int enable2, int clock, int previousClock,
                     int64_t& next);
void CountUpDecade(int64_t present, int enable1, int enable2, int clock, int previousClock,
                   int64_t& next);
void CountDownDecade(int64_t present, int enable1, int enable2, int clock, int previousClock,
                     int64_t& next);

Z9_BOUND_CLOCKED_DEVICE(TUpDown)

// The two clocks keep their own timing records; the base's are unused.
class T74192 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T74192)
public:
    T74192() = default;
    T74192(const T74192& other) : TDynDevModel(other) {}
    CElementInList* Clone() const override { return new T74192(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    int64_t upEdgeTime = -4000, downEdgeTime = -4000;
    int64_t upDataTime = -4000, downDataTime = -4000;
    int64_t upClockTime = -4000, downClockTime = -4000;

protected:
    struct Steps {
        int terminalCount;
        void (*up)(int64_t, int, int, int, int, int64_t&);
        void (*down)(int64_t, int, int, int, int, int64_t&);
    };
    virtual const Steps& CountSteps() const;

    BoundPins m_bound;
};

class T74193 : public T74192 {
    Z9_DECLARE_SERIAL(T74193)
public:
    CElementInList* Clone() const override { return new T74193(*this); }

protected:
    const Steps& CountSteps() const override;
};
