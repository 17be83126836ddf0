#pragma once
// The synchronous 4-bit up/down binary counter 74191 with its Max/Min and
// ripple clock outputs.
#include "digital/DynDevModel.h"
#include "digitalmodels/DevicePins.h"

class T74191 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T74191)
public:
    CElementInList* Clone() const override { return new T74191(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

private:
    BoundPins m_bound;
};
