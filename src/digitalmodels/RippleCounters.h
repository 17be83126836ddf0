#pragma once
// The ripple counters 7490, 7492, 7493 and the counter/latches 74176 and
// 74177: a divide-by-two section on the first clock and a second section
// on the second clock, each counting on its clock's falling edge.
#include <array>

#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

// How one member resets, loads and wraps its second section.
struct RippleMember {
    enum class Controls { Reset09, Reset0, ClearLoad };
    Controls controls;
    // The count, the two clocks, the controls, then QB..QD, QA and Load.
    const BoundPins::Layout* pins;
    // The next count of the second section after each of 0..7.
    std::array<int, 8> next;
};

class TRippleCounter : public TDynDevModel {
    Z9_DECLARE_DYNAMIC(TRippleCounter)
public:
    TRippleCounter() = default;
    TRippleCounter(const TRippleCounter& other) : TDynDevModel(other) {}
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    int64_t firstEdgeTime = -4000, secondEdgeTime = -4000;
    int64_t firstDataTime = -4000, secondDataTime = -4000;
    int64_t firstClockTime = -50000, secondClockTime = -50000;

protected:
    virtual const RippleMember& Member() const = 0;

private:
    enum Group : size_t { kCount, kClocks, kControls, kHigh, kLow, kLoad };
    // True when no needed pin is missing.
    bool BindPins(const RippleMember& member);

    BoundPins m_bound;
};

#define Z9_RIPPLE_COUNTER(T)                                            \
    class T : public TRippleCounter {                                   \
        Z9_DECLARE_SERIAL(T)                                            \
    public:                                                             \
        CElementInList* Clone() const override { return new T(*this); } \
                                                                        \
    protected:                                                          \
        const RippleMember& Member() const override;                    \
    };

Z9_RIPPLE_COUNTER(T7490)
Z9_RIPPLE_COUNTER(T7492)
Z9_RIPPLE_COUNTER(T7493)
Z9_RIPPLE_COUNTER(T176)
Z9_RIPPLE_COUNTER(T177)
