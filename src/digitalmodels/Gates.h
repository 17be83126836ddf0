#pragma once
// The gate models: NAND, AND, inverter and buffer gates, NOR and OR gates,
// exclusive-OR and -NOR gates and the four-input NOR with strobe. The class
// fixes the function; the output pin "Y" gives inversion and open
// collector. Inputs are taken as received.
#include "digital/DevModel.h"

class TCombDevice : public TDevModel {
    Z9_DECLARE_SERIAL(TCombDevice)
public:
    CElementInList* Clone() const override { return new TCombDevice(*this); }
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
