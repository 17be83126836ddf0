/*
 * Recomputes the outputs from the inputs in Evaluate; Clone returns a new heap copy.
 */
#pragma once
// The 4-bit binary full adder 7483.
#include "digital/DigitalDevModel.h"

class TAdder : public TDevModel {
    Z9_DECLARE_SERIAL(TAdder)
public:
    CElementInList* Clone() const override { return new TAdder(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
