#pragma once
// The BCD to decimal decoders 7441 and 7445 and the BCD to seven-segment
// decoder/drivers 7447, 7448, 74247 and 7449. Open-collector outputs that
// are off drive level 1 at high impedance, or resistively where the device
// has pull-ups.
#include "digitalmodels/DevicePins.h"

// New levels of the segments a to g for the value: 1 lights a segment; a
// negative value lights none. The tails form also lights a on 6 and d on 9.
void SevenSegmentDecode(int value, const std::vector<TModelPin*>& segments);
void SevenSegmentDecodeTails(int value, const std::vector<TModelPin*>& segments);

Z9_STATELESS_DEVICE(T7441)
Z9_STATELESS_DEVICE(T7445)
Z9_STATELESS_DEVICE(T7449)

// The 7447, 7448 and 74247 share the blanking, ripple-blanking and lamp-test
// rules; the classes differ in the polarity of their segments.
class TSegmentDriver : public TDevModel {
public:
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;

protected:
    struct Polarity {
        const char* missingPins;
        bool tails;
    };
    virtual Polarity GetPolarity() const = 0;
    // The decoded pattern turned into the pin's levels.
    virtual void ApplyDecodePolarity(TModelPin* segment) const = 0;
    // Blanked or lit in the given step (ripple blanking or the plain test).
    virtual void Blank(TModelPin* segment, bool ripple) const = 0;
    virtual void LightForTest(TModelPin* segment) const = 0;
    virtual int OffStrength(const TModelPin* segment) const = 0;
};

#define Z9_SEGMENT_DRIVER(T)                                            \
    class T : public TSegmentDriver {                                   \
        Z9_DECLARE_SERIAL(T)                                            \
    public:                                                             \
        CElementInList* Clone() const override { return new T(*this); } \
                                                                        \
    protected:                                                          \
        Polarity GetPolarity() const override;                          \
        void ApplyDecodePolarity(TModelPin* segment) const override;    \
        void Blank(TModelPin* segment, bool ripple) const override;     \
        void LightForTest(TModelPin* segment) const override;           \
        int OffStrength(const TModelPin* segment) const override;       \
    };

Z9_SEGMENT_DRIVER(T7447)
Z9_SEGMENT_DRIVER(T7448)
Z9_SEGMENT_DRIVER(T74247)
