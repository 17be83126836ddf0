#pragma once
// The negative-edge JK flip-flops with low-active controls on the wire: one
// with a clear, one with a set, and the dual form sharing clock and clear.
#include "digital/DynDevModel.h"

class T7473 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T7473)
public:
    CElementInList* Clone() const override { return new T7473(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TJKFFLS : public TDynDevModel {
    Z9_DECLARE_SERIAL(TJKFFLS)
public:
    CElementInList* Clone() const override { return new TJKFFLS(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class T74113 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T74113)
public:
    CElementInList* Clone() const override { return new T74113(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
