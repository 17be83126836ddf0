#pragma once
// The 4-bit magnitude comparator 7485 with cascade inputs and the 8-bit
// identity comparator with enable.
#include "digital/DigitalDevModel.h"

class TComp : public TDevModel {
    Z9_DECLARE_SERIAL(TComp)
public:
    CElementInList* Clone() const override { return new TComp(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TCompEq : public TDevModel {
    Z9_DECLARE_SERIAL(TCompEq)
public:
    CElementInList* Clone() const override { return new TCompEq(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
