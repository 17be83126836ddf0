/*
 * Turns a trigger edge into a timed pulse in two steps, with pulsePending carrying the work
 * between them. Evaluate raises Q on an edge and sets the flag. Once an event leaves Q high,
 * ApplyEvent calls Evaluate again, which queues the fall of Q and the rise of Q' and clears the
 * flag. The width is therefore counted from Q's rise and not from the trigger.
 */
#include "digitalmodels/OneShot.h"

#include "digital/PinEvent.h"
#include "digitalmodels/ClockedRules.h"
#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(T74123, TDynDevModel, 0x80000000u)

namespace {

// Q' returns high this long after Q falls at the end of a pulse.
constexpr int64_t kComplementLag = 8;

bool Fell(const TModelPin* pin) { return pin->inputLevel == 0 && pin->previousInputLevel != 0; }
bool Rose(const TModelPin* pin) { return pin->inputLevel == 1 && pin->previousInputLevel != 1; }

}  // namespace

T74123::T74123() { minPulseWidth.Parse("100ns"); }

void T74123::CopySettings(const TDynDevModel& other) {
    // The call must name the base class: CopyTimingFrom is overridden to call CopySettings, so a
    // virtual call would recurse without end.
    TDynDevModel::CopyTimingFrom(other);
    if (const auto* oneShot = dynamic_cast<const T74123*>(&other)) {
        pulsePending = oneShot->pulsePending;
    }
}

void T74123::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    pulsePending = 0;
}

void T74123::ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) {
    CDigitalModel::ApplyEvent(event, doc, dc);
    const TModelPin* q = FindModelPin("Q");
    if (pulsePending != 0 && q != nullptr && q->driveLevel == 1) Evaluate(doc, dc);
}

void T74123::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"Q", "Q'", "Clr", "A", "B"});
    if (!PinsPresentOrReport(pins, "One or more pins on 74123 are not defined.")) return;
    TModelPin* q = pins[0];
    TModelPin* qBar = pins[1];
    const TModelPin* clr = pins[2];
    const TModelPin* a = pins[3];
    const TModelPin* b = pins[4];
    const int64_t now = doc->digitalTime;
    const int64_t width = PulseTicks();

    if (clr->inputLevel == 0) {
        // A pulse whose end is still queued: asking for the levels it shows
        // now makes the queue drop that later end.
        if (pulsePending == 0 && q->driveLevel == 1 && q->scheduledTime > now + q->GetTphlTicks()) {
            q->scheduledLevel = 1;
            qBar->scheduledLevel = 0;
        }
        // Also drops a pulse whose rise has not landed yet, so that no fall is queued for it.
        pulsePending = 0;
        DriveRaw(q, 0, kStrengthDriven);
    } else if (a->inputLevel == 0 && b->inputLevel == 1 && clr->inputLevel == 1 &&
               (Fell(a) || Rose(b) || Rose(clr))) {
        // All three inputs must be at their active levels and at least one must have just arrived
        // there, so holding A low and B high starts nothing new.
        DriveRaw(q, 1, kStrengthDriven);
        pulsePending = 1;
    } else if (pulsePending != 0 && q->driveLevel == 1) {
        q->newLevel = q->scheduledLevel = 0;
        qBar->newLevel = qBar->scheduledLevel = 1;
        q->newStrength = qBar->newStrength = kStrengthDriven;
        q->scheduledStrength = qBar->scheduledStrength = kStrengthDriven;
        // With now = 1000 and a width of 100 ticks, Q falls at 1100 and Q' rises at 1108.
        q->scheduledTime = now + width;
        qBar->scheduledTime = now + width + kComplementLag;
        pulsePending = 0;
        for (TModelPin* pin : {q, qBar}) {
            auto* event =
                new CPinEvent(pin, pin->scheduledLevel, kStrengthDriven, pin->scheduledTime);
            event->portValue = pin->scheduledLevel;
            doc->eventQueue.ScheduleEvent(event);
        }
        // Both pins have their own queued events by now, so the shared ending, which drives Q'
        // from Q at once, is passed over.
        return;
    }
    DriveComplement(qBar, q);
    LatchInputsThenPropagate(doc);
}

bool T74123::EditTriggering() {
    return EditPulseWidth(GetDocument(), "Illegal value for pulse width.");
}

bool T74123::EditPulseWidth(CCktDoc* doc, const char* outOfRangeMessage) {
    CPulseWidthDlgData data{minPulseWidth.GetText()};
    if (RunDialog(data) != DialogResult::Ok) return false;
    const int64_t before = PulseTicks();
    minPulseWidth.Parse(data.pulseWidth.c_str());
    if (PulseTicks() < 1) {
        ShowMessage(outOfRangeMessage);
        minPulseWidth.Parse("50n");
    }
    // Ticks are compared, not text, so another spelling of the same width does not reset the
    // model.
    if (PulseTicks() != before) ResetState(doc, nullptr, false);
    return true;
}
