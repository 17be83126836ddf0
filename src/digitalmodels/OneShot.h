#pragma once
// The retriggerable one-shot: a trigger raises Q, and once Q stands high the
// model queues its own fall one pulse width later; a clear cuts the pulse
// short.
#include <cstdint>
#include <string>

#include "digital/DynDevModel.h"

// What the pulse-width dialog shows and edits.
struct CPulseWidthDlgData {
    std::string pulseWidth;
};

class T74123 : public TDynDevModel {
    Z9_DECLARE_SERIAL(T74123)
public:
    T74123();
    CElementInList* Clone() const override { return new T74123(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    void CopyTimingFrom(const TDynDevModel& other) override { CopySettings(other); }
    virtual void CopySettings(const TDynDevModel& other);
    // The pulse-width dialog on this model; true on OK.
    bool EditTriggering();
    bool EditTriggering(CCktDoc*, CPartBase*) override { return EditTriggering(); }
    // The same dialog for an opener with its own message for a width below
    // one tick; the model is reset with `doc` when the width changed.
    bool EditPulseWidth(CCktDoc* doc, const char* outOfRangeMessage);

    int64_t PulseTicks() const { return minPulseWidth.GetTimeTicks(); }

    int32_t pulsePending = 0;
};
