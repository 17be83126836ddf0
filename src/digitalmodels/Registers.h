#pragma once
// The multi-bit latches and registers: quad and hex D flip-flops with a
// common clear, the quad set-reset latch, the quad bistable latches, the
// octal transparent latch and register with three-state outputs and the quad
// D flip-flop with enable. Registers decide setup and hold per bit.
#include <cstdint>
#include <vector>

#include "digital/DynDevModel.h"
#include "digitalmodels/ClockedRules.h"

class TDFF4 : public TDynDevModel {
    Z9_DECLARE_SERIAL(TDFF4)
public:
    CElementInList* Clone() const override { return new TDFF4(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

private:
    BitTiming m_bits;
};

class TQSR : public TDevModel {
    Z9_DECLARE_SERIAL(TQSR)
public:
    CElementInList* Clone() const override { return new TQSR(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

// Two pairs of latches, each transparent while its enable is high.
class T7475 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T7475)
public:
    CElementInList* Clone() const override { return new T7475(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    struct GroupTimes {
        int64_t enableChange = -50000;
        int64_t latchClose = -50000;
        int64_t dataChange = -50000;
    };
    GroupTimes groups[2];

protected:
    virtual bool HasComplements() const { return true; }
};

class T7477 : public T7475 {
    Z9_DECLARE_SERIAL(T7477)
public:
    CElementInList* Clone() const override { return new T7477(*this); }

protected:
    bool HasComplements() const override { return false; }
};

class TDLat3S : public TDynDevModel {
    Z9_DECLARE_SERIAL(TDLat3S)
public:
    CElementInList* Clone() const override { return new TDLat3S(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    std::vector<int32_t> bitStates;

private:
    BitTiming m_bits;
};

class TDFF3S : public TDynDevModel {
    Z9_DECLARE_SERIAL(TDFF3S)
public:
    CElementInList* Clone() const override { return new TDFF3S(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    std::vector<int32_t> bitStates;

private:
    BitTiming m_bits;
};

class T468DFF : public TDynDevModel {
    Z9_DECLARE_SERIAL(T468DFF)
public:
    CElementInList* Clone() const override { return new T468DFF(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

private:
    BitTiming m_bits;
};
