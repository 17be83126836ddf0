#pragma once
// The single flip-flops and latches: the D flip-flop, the JK flip-flops, the
// clocked and plain set-reset latches, the master-slave JK flip-flop and the
// inert generic flip-flop that circuit files may still name.
#include <cstdint>

#include "digital/DynDevModel.h"

class TFF : public TDynDevModel {
    Z9_DECLARE_SERIAL(TFF)
public:
    CElementInList* Clone() const override { return new TFF(*this); }
    virtual void CopyClockedSettings(const TDynDevModel& other) { CopyTimingFrom(other); }
};

class TDFF : public TFF {
    Z9_DECLARE_SERIAL(TDFF)
public:
    CElementInList* Clone() const override { return new TDFF(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TJKFF_general : public TFF {
    Z9_DECLARE_SERIAL(TJKFF_general)
public:
    CElementInList* Clone() const override { return new TJKFF_general(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    virtual void CopyJKSettings(const TDynDevModel& other) { CopyClockedSettings(other); }
};

class TCkSRLatch : public TFF {
    Z9_DECLARE_SERIAL(TCkSRLatch)
public:
    CElementInList* Clone() const override { return new TCkSRLatch(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TJKFF : public TFF {
    Z9_DECLARE_SERIAL(TJKFF)
public:
    CElementInList* Clone() const override { return new TJKFF(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    virtual void CopyMasterSlaveSettings(const TDynDevModel& other) { CopyClockedSettings(other); }

    int32_t settledMaster = -1;
    int32_t pendingMaster = -1;
    // Full simulation time, so the master still settles past 2^31 ticks;
    // -1 is due at once.
    int64_t settleTime = -1;
    int32_t caught = 0;
};

class TFFgen : public TFF {
    Z9_DECLARE_SERIAL(TFFgen)
public:
    CElementInList* Clone() const override { return new TFFgen(*this); }
    void Evaluate(CCktDoc*, DrawContext*) override {}
    void ResetState(CCktDoc*, DrawContext*, bool) override {}
};

class TSRLatch : public TDevModel {
    Z9_DECLARE_SERIAL(TSRLatch)
public:
    CElementInList* Clone() const override { return new TSRLatch(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};
