/*
 * Holds the steps that a clocked model strings together in one evaluation. The set-reset step
 * comes first, because it fills q's new pair from the scheduled one; the JK clock step then
 * replaces that pair only on an active edge or a forced unknown. Complements come last, since they
 * read q's new level. The timing records live in the model, apart from the change times that
 * BitTiming keeps for each bit.
 */
#include "digitalmodels/ClockedRules.h"

#include "digital/DigitalRun.h"
#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

TModelPin* FirstPinOf(const CDigitalModel& model, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (TModelPin* pin = model.FindModelPin(name)) return pin;
    }
    return nullptr;
}

bool ForcedUnknownLevel(const TDynDevModel& model, const CCktDoc& doc, int clockLevel,
                        bool violation) {
    const bool shown = clockLevel < 0 || (violation && doc.conflictAfterViolation != 0);
    // Strictly later than the reset: with resetTime 0, an unknown clock forces nothing at time 0
    // but does at time 1.
    return shown && doc.digitalTime > model.resetTime;
}

bool ForcedUnknown(const TDynDevModel& model, const CCktDoc& doc, const TModelPin* clock,
                   bool violation) {
    return ForcedUnknownLevel(model, doc, clock->inputLevel, violation);
}

bool StoppedAtViolation() { return DigitalAbortFlag; }

bool AnyViolation(const TDynDevModel::CheckResult& check, bool countFrequency) {
    return check.setupFailed || check.holdFailed || (countFrequency && check.maxFreqFailed);
}

void SetResetStep(TModelPin* q, int set, int reset) {
    int level = q->scheduledLevel;
    int strength = q->scheduledStrength;
    // The locals start as the scheduled pair, so whatever this call leaves alone stays as already
    // scheduled.
    SRNextState(set, reset, q->driveLevel, q->driveStrength, level, strength);
    q->newLevel = level;
    q->newStrength = strength;
}

void DriveComplement(TModelPin* qBar, const TModelPin* q) {
    qBar->newLevel = LogicNot(q->newLevel);
    qBar->newStrength = kStrengthDriven;
}

void ComplementAfterControls(const TModelPin* q, TModelPin* qBar, int set, int reset) {
    if (set == 1 && reset == 1) {
        qBar->newLevel = 1;
        qBar->newStrength = q->newStrength;
    } else {
        DriveComplement(qBar, q);
    }
}

bool ClockJKOnFallingEdge(TDynDevModel& model, const CCktDoc& doc, TModelPin* clock, TModelPin* j,
                          TModelPin* k, TModelPin* q) {
    const int64_t now = doc.digitalTime;
    const TDynDevModel::CheckResult check =
        model.CheckTiming(clock, true, model.lastActiveEdgeTime, now, model.lastDataChangeTime, j,
                          k, nullptr, model.lastClockChangeTime);
    // Tested right after the check and before q or the edge time is written, so a stopped run
    // leaves both alone.
    if (StoppedAtViolation()) return false;
    if (ForcedUnknown(model, doc, clock, AnyViolation(check, true))) {
        q->newLevel = -1;
        q->newStrength = kStrengthDriven;
    } else if (check.activeEdge) {
        int level = q->newLevel;
        int strength = q->newStrength;
        JKNextState(TDevModel::GetInputLevel(j), TDevModel::GetInputLevel(k), q->driveLevel,
                    q->driveStrength, level, strength);
        q->newLevel = level;
        q->newStrength = strength;
        model.lastActiveEdgeTime = now;
    }
    return true;
}

void DriveByEnable(TModelPin* q, int enable, int bit) {
    if (enable < 0) {
        DriveRaw(q, -1, kStrengthDriven);
    } else if (enable == 0) {
        FloatOutput(q);
    } else {
        DriveRaw(q, q->isInverted != 0 ? LogicNot(bit) : bit, kStrengthDriven);
    }
}

bool BitTiming::Violation(size_t bit, const TModelPin* d, const TModelPin* clock,
                          const TDynDevModel::CheckResult& check, const Window& window,
                          int64_t lastActiveEdge, int64_t now) {
    // Call this for each bit on every evaluation, before the previous input levels are updated, or
    // a change goes unrecorded.
    if (bit >= m_dataChange.size()) m_dataChange.resize(bit + 1, kBeforeReset);
    const bool dChanged = d->inputLevel != d->previousInputLevel;
    if (dChanged) m_dataChange[bit] = now;
    const bool clockChanged =
        window.clockCounts && clock != nullptr && clock->inputLevel != clock->previousInputLevel;
    // At now 1000 with a setup window of 200, a change at 900 violates, since 900 > 800, but one
    // at 700 or exactly 800 does not.
    const bool setup = check.setupFailed && m_dataChange[bit] > now - window.setupTicks;
    // Hold needs a change in this very evaluation: with the last edge at 950, now 1000 and a
    // window of 100, 950 > 900 makes it a violation.
    const bool hold =
        check.holdFailed && (dChanged || clockChanged) && lastActiveEdge > now - window.holdTicks;
    return setup || hold;
}
