#pragma once
// Further clocked storage: the octal D flip-flop with clear and output
// enable, the quad JK flip-flop with common preset and clear, the quad
// two-input multiplexer with storage, the two-rank storage register and the
// eight-bit addressable latch.
#include <cstdint>
#include <vector>

#include "digital/DynDevModel.h"
#include "digitalmodels/ClockedRules.h"

class TDFF8 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TDFF8)
public:
    CElementInList* Clone() const override { return new TDFF8(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    std::vector<int32_t> storedBits;

private:
    BitTiming m_bits;
};

class TJKFF276 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TJKFF276)
public:
    CElementInList* Clone() const override { return new TJKFF276(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TMux298 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TMux298)
public:
    CElementInList* Clone() const override { return new TMux298(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class T396 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T396)
public:
    CElementInList* Clone() const override { return new T396(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class T259 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T259)
public:
    CElementInList* Clone() const override { return new T259(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
