/*
 * Models the 74169, which counts on one clock in the direction UD gives, and the 74192 and 74193,
 * which have a clock for each direction. They share four step functions that turn a present count
 * into the next one, binary or decade. Each Evaluate reads the count back from its own output
 * pins, checks the timing, then loads, steps or, on the two-clock parts, clears. It sets the carry
 * and borrow outputs, lets an unknown state override the count, and latches and propagates at the
 * end. T74193 changes nothing in its base but the steps that CountSteps returns.
 */
#include "digitalmodels/UpDownCounters.h"

#include "document/CktDoc.h"

Z9_IMPLEMENT_SERIAL(TUpDown, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T74192, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T74193, T74192, 0x80000000u)

namespace {

const BoundPins::Layout k74169Pins{
    {"LOAD", "UD", "ENT", "ENP", "CK", "A", "B", "C", "D"}, {"CARRY"}, {"QA", "QB", "QC", "QD"}};
// Evaluate goes by position: inputs 0 to 3 are the controls and 4 to 7 the data bits, and the
// second group holds CO, then BO.
const BoundPins::Layout k74192Pins{
    {"Clr", "Up", "Down", "Load", "A", "B", "C", "D"}, {"CO", "BO"}, {"QA", "QB", "QC", "QD"}};

// The comparisons are exact, so a clock going from unknown (-1) to 1 is no step.
bool Stepping(int enable1, int enable2, int clock, int previousClock) {
    return enable1 == 1 && enable2 == 1 && clock == 1 && previousClock == 0;
}

}  // namespace

void CountUpBinary(int64_t present, int enable1, int enable2, int clock, int previousClock,
                   int64_t& next) {
    if (!Stepping(enable1, enable2, clock, previousClock)) return;
    // 15 wraps to 0.
    next = present < 0 ? -1 : (present + 1 > 15 ? 0 : present + 1);
}

void CountDownBinary(int64_t present, int enable1, int enable2, int clock, int previousClock,
                     int64_t& next) {
    if (!Stepping(enable1, enable2, clock, previousClock)) return;
    // 0 wraps to 15.
    next = present < 0 ? -1 : (present == 0 ? 15 : present - 1);
}

void CountUpDecade(int64_t present, int enable1, int enable2, int clock, int previousClock,
                   int64_t& next) {
    if (!Stepping(enable1, enable2, clock, previousClock)) return;
    // 9 wraps to 0, and so does a count above 9: 12 gives 13, which is over 9.
    next = present < 0 ? -1 : (present + 1 > 9 ? 0 : present + 1);
}

void CountDownDecade(int64_t present, int enable1, int enable2, int clock, int previousClock,
                     int64_t& next) {
    if (!Stepping(enable1, enable2, clock, previousClock)) return;
    // 0 wraps to 9, but a count above 9 just goes down by one, 12 to 11.
    next = present < 0 ? -1 : (present == 0 ? 9 : present - 1);
}

void TUpDown::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k74169Pins, "One or more pins on 74169 are not defined."))
        return;
    const std::vector<TModelPin*>& in = m_bound[0];
    const std::vector<TModelPin*>& q = m_bound[2];
    TModelPin* ck = in[4];
    TModelPin* carry = m_bound[1][0];
    const int64_t present = ReadPinsNumber(q);
    // Starts as the count on the pins, so that CARRY can be judged when nothing steps.
    int64_t next = ReadPinsNumber32(q);
    const int load = GetInputLevel(in[0]);
    const int ud = GetInputLevel(in[1]);
    const int ent = GetInputLevel(in[2]);
    const int enp = GetInputLevel(in[3]);
    const int64_t now = doc->digitalTime;

    const CheckResult check = CheckTimingAllPins(ck, false, lastActiveEdgeTime, now,
                                                 lastDataChangeTime, lastClockChangeTime);
    // The check above needs the time of the previous edge, so the new one is stored only now.
    if (check.activeEdge) lastActiveEdgeTime = now;
    bool unknown = ck->inputLevel < 0 || (check.Violated() && doc->conflictAfterViolation != 0);
    if (check.activeEdge) {
        if (load < 0) {
            unknown = true;
        } else if (load == 1) {
            for (int bit = 0; bit < 4; ++bit) {
                // A load leaves next alone: the terminal test for CARRY requires load at 0, so the
                // loaded value plays no part in it.
                q[bit]->newLevel = in[5 + bit]->inputLevel;
                q[bit]->newStrength = 3;
            }
        } else if (ent < 0 || enp < 0) {
            unknown = true;
        }
        // The edge and both enables are settled here, so the step function gets the constants 1,
        // 1, 1, 0, with which it will step.
        if (load == 0 && ent == 1 && enp == 1) {
            if (ud < 0) {
                unknown = true;
            } else if (present < 0) {
                if (now > resetTime) unknown = true;
            } else {
                (ud == 0 ? CountDownBinary : CountUpBinary)(present, 1, 1, 1, 0, next);
                DrivePinsFromNumber(next, q);
            }
        }
    }
    if (next < 0) {
        carry->newLevel = 0;
    } else {
        // CARRY is active low and follows the new count: an up step from 14 gives 15 and CARRY 0,
        // the next one gives 0 and CARRY 1. ENT gates it, ENP does not.
        const bool terminal = (ud == 0 && next == 0) || (ud == 1 && next == 15);
        carry->newLevel = (load == 0 && ent == 1 && terminal) ? 0 : 1;
        carry->newStrength = 3;
    }
    // Comes after the load and the step, so that an unknown state replaces whatever they drove.
    if (unknown) DrivePinsFromNumber(-1, q);
    LatchInputsThenPropagate(doc);
}

const T74192::Steps& T74192::CountSteps() const {
    // Static, because the caller gets a reference to it.
    static constexpr Steps kDecade{9, &CountUpDecade, &CountDownDecade};
    return kDecade;
}

const T74192::Steps& T74193::CountSteps() const {
    static constexpr Steps kBinary{15, &CountUpBinary, &CountDownBinary};
    return kBinary;
}

void T74192::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // No time from a previous run may enter the timing checks, so both clocks' records go back to
    // their starting value.
    upEdgeTime = downEdgeTime = upDataTime = downDataTime = upClockTime = downClockTime = -4000;
}

void T74192::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k74192Pins, kPinsNotDefined)) return;
    const std::vector<TModelPin*>& in = m_bound[0];
    const std::vector<TModelPin*>& out = m_bound[1];
    const std::vector<TModelPin*>& q = m_bound[2];
    const Steps& steps = CountSteps();
    TModelPin* upPin = in[1];
    TModelPin* downPin = in[2];
    int64_t next = ReadPinsNumber32(q);
    const int clr = in[0]->inputLevel;
    const int up = upPin->inputLevel;
    const int down = downPin->inputLevel;
    const int load = in[3]->inputLevel;
    const int64_t now = doc->digitalTime;

    // Each clock is checked against the other one and with its own times. A violation on either
    // makes the outputs unknown if conflictAfterViolation is set.
    const CheckResult upCheck = CheckTiming(upPin, false, upEdgeTime, now, upDataTime, downPin,
                                            nullptr, nullptr, upClockTime);
    const CheckResult downCheck = CheckTiming(downPin, false, downEdgeTime, now, downDataTime,
                                              upPin, nullptr, nullptr, downClockTime);
    const bool violated = upCheck.Violated() || downCheck.Violated();
    bool unknown = up < 0 || down < 0 || clr < 0 || (violated && doc->conflictAfterViolation != 0);
    // Clear and load need no clock edge, and clear comes first. An unknown clear also lands here,
    // but unknown is already set and turns the outputs to -1 below.
    if (clr != 0) {
        DrivePinsFromNumber(0, q);
    } else if (load != 1) {
        // The count is rebuilt from the data bits: 1, 1, 0, 0 on A to D give 1 + 2 = 3.
        next = 0;
        for (int bit = 0; bit < 4; ++bit) {
            const int level = in[4 + bit]->inputLevel;
            q[bit]->newLevel = level;
            q[bit]->newStrength = 3;
            next += static_cast<int64_t>(level) << bit;
        }
    } else if (upCheck.activeEdge || downCheck.activeEdge) {
        const int64_t present = ReadPinsNumber(q);
        if (present < 0) {
            if (now > resetTime) unknown = true;
        } else {
            // An edge counts only while the other clock is at 1; otherwise next keeps the count
            // read above and the same value is driven again.
            if (up == 1 && downCheck.activeEdge)
                steps.down(present, 1, 1, 1, 0, next);
            else if (upCheck.activeEdge && down == 1)
                steps.up(present, 1, 1, 1, 0, next);
            DrivePinsFromNumber(next, q);
        }
    }
    TModelPin* co = out[0];
    TModelPin* bo = out[1];
    if (next < 0) {
        co->newLevel = 0;
        bo->newLevel = 0;
    } else {
        // CO is low while Up is low at the terminal count, BO while Down is low at 0. On a 74192
        // holding 9, Up going low pulls CO low; when Up rises the count becomes 0 and CO goes back
        // to 1, an edge that can clock a following stage.
        co->newLevel = (load == 1 && up == 0 && next == steps.terminalCount) ? 0 : 1;
        co->newStrength = 3;
        bo->newLevel = (load == 1 && down == 0 && next == 0) ? 0 : 1;
        bo->newStrength = 3;
    }
    if (unknown) DrivePinsFromNumber(-1, q);
    LatchInputs();
    // Both clocks go into the next check with the same data change time.
    downDataTime = upDataTime;
    PropagateOutputs(doc);
}
