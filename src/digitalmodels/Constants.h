#pragma once
// Constant sources: pull-up and pull-down resistors, the strong low
// "Constant" and the high supply. Each drives its pin at once, without an
// event, at every reset and evaluation.
#include <cstdint>

#include "digital/DigitalDevModel.h"

class TConstant : public TDevModel {
    Z9_DECLARE_SERIAL(TConstant)
public:
    CElementInList* Clone() const override { return new TConstant(*this); }
    // The digital model's form, then the 32-bit value.
    void Serialize(Archive& ar) override;
    void Evaluate(CCktDoc* doc, DrawContext* dc) override { ResetState(doc, dc, false); }
    void ResetState(CCktDoc*, DrawContext*, bool) override {}
    void CopyDevFrom(const TDevModel& other) override;

    // Stored and copied; no model reads it.
    int32_t value = 0;

protected:
    // The pin named "port", else the first pin: its drive, scheduled and
    // new pairs take the level and strength, and its wires go on the
    // change-of-state list unless `queueWires` is false.
    void DriveConstant(CCktDoc* doc, int level, int strength, bool queueWires);

private:
    void StoreValue(Archive& ar) { ar.WriteLong(value); }
    void LoadValue(Archive& ar) { value = ar.ReadLong(); }
};

class TPullUp : public TConstant {
    Z9_DECLARE_SERIAL(TPullUp)
public:
    CElementInList* Clone() const override { return new TPullUp(*this); }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool keepWires) override;
};

class TPullDown : public TConstant {
    Z9_DECLARE_SERIAL(TPullDown)
public:
    CElementInList* Clone() const override { return new TPullDown(*this); }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool keepWires) override;
};

class TGround : public TConstant {
    Z9_DECLARE_SERIAL(TGround)
public:
    CElementInList* Clone() const override { return new TGround(*this); }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool keepWires) override;
};

class TVCC : public TConstant {
    Z9_DECLARE_SERIAL(TVCC)
public:
    CElementInList* Clone() const override { return new TVCC(*this); }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool keepWires) override;
};
