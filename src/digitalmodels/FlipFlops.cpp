/*
 * Evaluates single flip-flops and latches: each evaluation finds its pins by name, works out a new
 * Q from the control, clock and data levels, and passes the result on for propagation. In the
 * edge-timed models set and reset act first, the clock counts only while neither acts, and Q' is
 * derived once Q is final. Those models keep edge and data-change times between evaluations for
 * the timing checks. The master-slave model also remembers a master level, which its output may
 * take only after a settling delay.
 */
#include "digitalmodels/FlipFlops.h"

#include "digitalmodels/ClockedRules.h"
#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TFF, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDFF, TFF, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TJKFF_general, TFF, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCkSRLatch, TFF, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TJKFF, TFF, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TFFgen, TFF, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TSRLatch, TDevModel, 0x80000000u)

namespace {

// A prime in a name does not invert by itself: the same rule answers to
// either spelling, and only the pin's flag inverts.
TModelPin* ControlPin(const CDigitalModel& model, const char* primed, const char* plain) {
    return FirstPinOf(model, {primed, plain});
}

int LevelOrInactive(const TModelPin* pin) {
    return pin != nullptr ? TDevModel::GetInputLevel(pin) : 0;
}

}  // namespace

void TDFF::Evaluate(CCktDoc* doc, DrawContext*) {
    // The joined list fixes the indexes used below: Q, Q', Ck and D at 0 to 3, reset at 4, set at
    // 5. Both controls are required here, whereas the JK models run without them.
    const std::vector<TModelPin*> pins =
        JoinPins({FindPins(*this, {"Q", "Q'", "Ck", "D"}),
                  {ControlPin(*this, "R'", "R"), ControlPin(*this, "S'", "S")}});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    TModelPin* q = pins[0];
    TModelPin* qBar = pins[1];
    TModelPin* ck = pins[2];
    TModelPin* d = pins[3];
    const int s = GetInputLevel(pins[5]);
    const int r = GetInputLevel(pins[4]);
    const int64_t now = doc->digitalTime;
    SetResetStep(q, s, r);
    qBar->newStrength = q->newStrength;
    // An unknown control (-1) is not 0 either, so it blocks the clock just as an active one does.
    if (s == 0 && r == 0) {
        const CheckResult check =
            CheckTiming(ck, false, lastActiveEdgeTime, now, lastDataChangeTime, d, nullptr, nullptr,
                        lastClockChangeTime);
        // Returning here skips the latching and propagation at the end, so nothing computed in
        // this evaluation is sent out.
        if (StoppedAtViolation()) return;
        // Tested before the edge: when the result is forced unknown, an edge arriving at the same
        // moment neither stores D nor moves lastActiveEdgeTime.
        if (ForcedUnknown(*this, *doc, ck, AnyViolation(check, true))) {
            DriveRaw(q, -1, kStrengthDriven);
        } else if (check.activeEdge) {
            DriveRaw(q, d->inputLevel, kStrengthDriven);
            lastActiveEdgeTime = now;
        }
    }
    ComplementAfterControls(q, qBar, s, r);
    LatchInputsThenPropagate(doc);
}

void TJKFF_general::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* clock = FirstPinOf(*this, {"Ck", "Ck'", "C", "C'", "Clk", "Clk'"});
    TModelPin* j = FirstPinOf(*this, {"J", "J'"});
    TModelPin* k = FirstPinOf(*this, {"K", "K'"});
    if (j == nullptr || k == nullptr || clock == nullptr) {
        ShowMessage("Error with jk flip flop ; one of J, K or clock are not found");
        return;
    }
    const std::vector<TModelPin*> outputs = FindPins(*this, {"Q", "Q'"});
    if (!PinsPresentOrReport(outputs, kPinsNotDefined)) return;
    TModelPin* q = outputs[0];
    TModelPin* qBar = outputs[1];
    // A missing control reads as 0, so a part with no set or reset pin simply follows its clock.
    const int r = LevelOrInactive(ControlPin(*this, "R", "R'"));
    const int s = LevelOrInactive(ControlPin(*this, "S", "S'"));
    const int64_t now = doc->digitalTime;
    SetResetStep(q, s, r);
    qBar->newStrength = q->newStrength;
    if (s == 0 && r == 0) {
        // The clock pin's own inversion flag selects the active edge; the D flip-flop passes a
        // fixed false instead.
        const CheckResult check =
            CheckTiming(clock, clock->isInverted != 0, lastActiveEdgeTime, now, lastDataChangeTime,
                        j, k, nullptr, lastClockChangeTime);
        if (StoppedAtViolation()) return;
        if (ForcedUnknown(*this, *doc, clock, AnyViolation(check, true))) {
            DriveRaw(q, -1, kStrengthDriven);
        } else if (check.activeEdge) {
            int level = q->newLevel;
            int strength = q->newStrength;
            // The present state is the level q is driving, not newLevel, which SetResetStep may
            // already have written.
            JKNextState(GetInputLevel(j), GetInputLevel(k), q->driveLevel, q->driveStrength, level,
                        strength);
            DriveRaw(q, level, strength);
            lastActiveEdgeTime = now;
        }
    }
    ComplementAfterControls(q, qBar, s, r);
    LatchInputsThenPropagate(doc);
}

void TCkSRLatch::Evaluate(CCktDoc* doc, DrawContext*) {
    // Indexes follow the join order: Q, Q', the clock, then R', S', R1 and S1 at 3 to 6.
    const std::vector<TModelPin*> pins = JoinPins({FindPins(*this, {"Q", "Q'"}),
                                                   {FirstPinOf(*this, {"Ck", "C", "Clk"})},
                                                   FindPins(*this, {"R'", "S'", "R1", "S1"})});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    TModelPin* q = pins[0];
    TModelPin* qBar = pins[1];
    const int c = GetInputLevel(pins[2]);
    const int ra = GetInputLevel(pins[3]);
    const int sa = GetInputLevel(pins[4]);
    int level = q->scheduledLevel;
    int strength = q->scheduledStrength;
    SRNextState(sa, ra, q->driveLevel, q->driveStrength, level, strength);
    // R1 and S1 count only while the clock is high. They work on the same level and strength as R'
    // and S' did, so whatever they write replaces the earlier result.
    if (c == 1) {
        SRNextState(GetInputLevel(pins[6]), GetInputLevel(pins[5]), q->driveLevel, q->driveStrength,
                    level, strength);
    }
    DriveRaw(q, level, strength);
    // With R' and S' both active Q' is set to 1 instead of the complement of Q. R1 and S1 have no
    // such exception.
    qBar->newLevel = (sa == 1 && ra == 1) ? 1 : LogicNot(level);
    qBar->newStrength = strength;
    PropagateOutputs(doc);
}

void TSRLatch::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"Q", "R", "S"});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    // Set is passed before reset, while the list holds R before S; hence index 2 comes first.
    SetResetStep(pins[0], GetInputLevel(pins[2]), GetInputLevel(pins[1]));
    PropagateOutputs(doc);
}

void TJKFF::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The base reset must come first, because the master is then copied from the level Q drives.
    // Equal settled and pending values mean that nothing is waiting to settle.
    TFF::ResetState(doc, dc, doNotQueue);
    const TModelPin* q = FindModelPin("Q");
    settledMaster = pendingMaster = q != nullptr ? q->driveLevel : -1;
    settleTime = -1;
    caught = 0;
}

void TJKFF::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"J", "Ck", "K", "Q", "Q'"});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    TModelPin* j = pins[0];
    TModelPin* ck = pins[1];
    TModelPin* k = pins[2];
    TModelPin* q = pins[3];
    TModelPin* qBar = pins[4];
    const int r = LevelOrInactive(FindModelPin("R"));
    const int s = LevelOrInactive(FindModelPin("S"));
    const int64_t now = doc->digitalTime;

    // Promotion comes before any use of settledMaster, so a falling clock evaluated exactly at
    // settleTime already passes on the new level.
    if (now >= settleTime && settledMaster != pendingMaster) {
        settledMaster = pendingMaster;
        settleTime = -1;
    }
    int next = pendingMaster;
    SetResetStep(q, s, r);
    qBar->newStrength = q->newStrength;
    bool bothControls = false;
    if (s != 0 || r != 0) {
        // The master follows the forced output; otherwise the next falling clock would bring back
        // the level held before the set or reset.
        next = q->newLevel;
        bothControls = s == 1 && r == 1;
    } else {
        const CheckResult check =
            CheckTiming(ck, ck->isInverted != 0, lastActiveEdgeTime, now, lastDataChangeTime, j, k,
                        nullptr, lastClockChangeTime);
        const int c = GetInputLevel(ck);
        // The stored clock level is raw, so it needs the same inversion as c before the two can be
        // compared for a falling edge.
        const int previous =
            ck->isInverted != 0 ? LogicNot(ck->previousInputLevel) : ck->previousInputLevel;
        if (StoppedAtViolation()) return;
        if (ForcedUnknown(*this, *doc, ck, AnyViolation(check, true))) {
            DriveRaw(q, -1, kStrengthDriven);
            // Only an unknown clock spoils the master. After a timing violation with a known
            // clock, Q becomes unknown but the master keeps its level.
            if (c < 0) next = -1;
        } else if (c == 1 && ck->isDynamic != 0) {
            // A dynamic clock pin drives Q in this same evaluation, without waiting for
            // settledMaster or the falling clock.
            int level = pendingMaster;
            int strength = kStrengthDriven;
            JKNextState(j->inputLevel, k->inputLevel, pendingMaster, kStrengthDriven, level,
                        strength);
            next = level;
            DriveRaw(q, level, strength);
            lastActiveEdgeTime = now;
        } else if (c == 1) {
            if (check.activeEdge) caught = 0;
            // The master may change once per high phase. With J = K = 1 and the master at 0, the
            // first evaluation makes it 1 and sets caught; without that flag, a second evaluation
            // in the same phase would toggle it back to 0.
            if (caught == 0) {
                int level = pendingMaster;
                int strength = kStrengthDriven;
                JKNextState(j->inputLevel, k->inputLevel, pendingMaster, kStrengthDriven, level,
                            strength);
                next = level;
                if (next != pendingMaster) caught = 1;
            }
        } else if (c == 0 && previous == 1 && ck->isDynamic == 0) {
            lastActiveEdgeTime = now;
            // Q receives the settled level, not the pending one, so a high phase too short for the
            // master to settle passes on the old level.
            DriveRaw(q, settledMaster, kStrengthDriven);
        }
    }
    if (bothControls) {
        qBar->newLevel = 1;
    } else {
        DriveComplement(qBar, q);
    }
    PropagateOutputs(doc);
    if (next != pendingMaster) {
        pendingMaster = next;
        // The master needs half the low-to-high delay to settle. With a delay of 20 ticks and a
        // change at 100, a falling clock at 106 still outputs the old level, and one at 110 the
        // new.
        settleTime = now + q->actualTplh.GetTimeTicks() / 2;
    }
    LatchInputs();
}
