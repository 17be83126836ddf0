#pragma once
// The gate models: NAND, AND, inverter and buffer gates, NOR and OR gates,
// exclusive-OR and -NOR gates and the four-input NOR with strobe. The class
// fixes the function; the output pin "Y" gives inversion and open
// collector. Inputs are taken as received.
#include "digital/DigitalDevModel.h"

class TCombDevice : public TDevModel {
    Z9_DECLARE_SERIAL(TCombDevice)
public:
    CElementInList* Clone() const override { return new TCombDevice(*this); }

protected:
    // What a gate evaluation reads of its pins: the pin a search for "Y"
    // finds (null when that is none or not a model pin) and the input levels
    // as CountInputLevels counts them.
    struct GatePins {
        TModelPin* y = nullptr;
        int ones = 0;
        int zeros = 0;
        int others = 0;
        // Where y stands when it is the only pin not of the input kind;
        // -1 otherwise.
        int soleOutput = -1;
        // The pin list's length, slots without a model pin included.
        int pinCount = 0;
        int Inputs() const { return ones + zeros + others; }
    };
    GatePins ReadGatePins() const;
    // Queues what the evaluation gave; y alone is looked at when it is the
    // only pin that can drive.
    void PropagateGate(const GatePins& read, CCktDoc* doc);

private:
    // Where "Y" stood (-1: nowhere) under the pin list's stamp then; stamps
    // are never given twice, so a copy's own list finds it again.
    mutable uint64_t m_yStamp = 0;
    mutable int m_yIndex = -1;
};

class TAnd : public TCombDevice {
    Z9_DECLARE_SERIAL(TAnd)
public:
    CElementInList* Clone() const override { return new TAnd(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TOr : public TCombDevice {
    Z9_DECLARE_SERIAL(TOr)
public:
    CElementInList* Clone() const override { return new TOr(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TXOr : public TCombDevice {
    Z9_DECLARE_SERIAL(TXOr)
public:
    CElementInList* Clone() const override { return new TXOr(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TNor4 : public TCombDevice {
    Z9_DECLARE_SERIAL(TNor4)
public:
    CElementInList* Clone() const override { return new TNor4(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
