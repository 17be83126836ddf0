/*
 * Moves bits between stages on a clock edge, or loads them in parallel where the device has data
 * inputs. Each Evaluate binds its pins, uses a timing check to learn whether the clock gave an
 * active edge, picks new levels, and ends by latching the inputs and propagating. T7491 holds its
 * contents in stages because it has pins for the last stage alone; the other registers hold theirs
 * in the output pins. Edge times are stored after the check, which needs the previous one.
 */
#include "digitalmodels/ShiftRegisters.h"

#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(T7491, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7495, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TUnivReg, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T164, TDynDevModel, 0x80000000u)

namespace {

const BoundPins::Layout k7491Pins{{"Clk", "B", "A", "QH", "QH'"}};
const BoundPins::Layout k7495Pins{
    {"Clk1", "Clk2", "MODE", "SER"}, {"D1", "D2", "D3", "D4"}, {"Q1", "Q2", "Q3", "Q4"}};
// The last two groups repeat the first four names, so index i is the same stage whether the
// register has four stages or eight.
const BoundPins::Layout kUniversalPins{{"Clr", "S0", "S1", "Clk", "SRSer", "SlSer"},
                                       {"A", "B", "C", "D"},
                                       {"QA", "QB", "QC", "QD"},
                                       {"A", "B", "C", "D", "E", "F", "G", "H"},
                                       {"QA", "QB", "QC", "QD", "QE", "QF", "QG", "QH"}};
const BoundPins::Layout k164Pins{{"Clr", "Clk", "A", "B"},
                                 {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"}};

}  // namespace

void T7491::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // Runs after the base reset and copies QH's driven level into all eight stages, so pin and
    // contents agree. From QH = 1, a serial 0 reaches QH on the eighth edge.
    const TModelPin* qh = BindPins()[3];
    stages.fill(qh == nullptr ? -1 : qh->driveLevel);
}

const std::vector<TModelPin*>& T7491::BindPins() {
    m_bound.Bind(*this, k7491Pins);
    return m_bound[0];
}

void T7491::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*>& pins = BindPins();
    if (!m_bound.CompleteOrReport(1, "One or more pins on 7491 are not defined.")) return;
    TModelPin* clk = pins[0];
    const int64_t now = doc->digitalTime;
    const CheckResult check = CheckTiming(clk, false, lastActiveEdgeTime, now, lastDataChangeTime,
                                          pins[1], pins[2], nullptr, lastClockChangeTime);
    const bool unknown =
        clk->inputLevel < 0 || (check.Violated() && doc->conflictAfterViolation != 0);
    const int serial = LogicAnd3({pins[2]->inputLevel, pins[1]->inputLevel});
    if (check.activeEdge) {
        // Shifts from the far end down; going upwards, stage 0 would be copied through the whole
        // register.
        for (size_t i = stages.size() - 1; i > 0; --i) stages[i] = stages[i - 1];
        stages[0] = serial;
    }
    TModelPin* qh = pins[3];
    TModelPin* qhBar = pins[4];
    // The unknown shows on the outputs alone: an active edge has already shifted the stages, and
    // QH returns to the last stage at the next evaluation where unknown is false.
    if (unknown) {
        qh->newLevel = -1;
        qhBar->newLevel = -1;
    } else {
        const int last = stages.back();
        qh->newLevel = last;
        // Guards the complement, as 1 - (-1) would give 2, which is no level.
        qhBar->newLevel = last < 0 ? -1 : 1 - last;
        qh->newStrength = 3;
        qhBar->newStrength = 3;
    }
    if (check.activeEdge) lastActiveEdgeTime = now;
    LatchInputsThenPropagate(doc);
}

void T7495::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k7495Pins, "One or more pins on 7495 are not defined."))
        return;
    const std::vector<TModelPin*>& pins = m_bound[0];
    const std::vector<TModelPin*>& d = m_bound[1];
    const std::vector<TModelPin*>& q = m_bound[2];
    const int mode = pins[2]->inputLevel;
    // MODE picks the clock: Clk1 shifts, Clk2 loads. An unknown MODE falls to Clk2 too, but is
    // caught below before an edge is used.
    TModelPin* clock = mode == 0 ? pins[0] : pins[1];
    const int64_t now = doc->digitalTime;
    const CheckResult check =
        CheckTimingAllInputs(clock, true, lastActiveEdgeTime, now, lastDataChangeTime,
                             lastClockChangeTime, nullptr, nullptr, nullptr);
    if (mode < 0 || clock->inputLevel < 0 ||
        (check.Violated() && doc->conflictAfterViolation != 0)) {
        // At the reset time itself the outputs keep their levels, so inputs still unknown then do
        // not wipe the reset state.
        if (now > resetTime) DriveAll(q, -1, 3);
    } else if (check.activeEdge) {
        lastActiveEdgeTime = now;
        if (mode == 1) {
            for (size_t i = 0; i < q.size(); ++i) q[i]->newLevel = d[i]->inputLevel;
        } else {
            // Reads driveLevel and writes newLevel, so each stage gets its neighbour's level from
            // before this edge: 1,0,1,1 with SER = 0 becomes 0,1,0,1.
            for (size_t i = q.size() - 1; i > 0; --i) q[i]->newLevel = q[i - 1]->driveLevel;
            q[0]->newLevel = pins[3]->inputLevel;
        }
        for (TModelPin* pin : q) pin->newStrength = 3;
    }
    LatchInputsThenPropagate(doc);
}

void TUnivReg::Evaluate(CCktDoc* doc, DrawContext*) {
    m_bound.Bind(*this, kUniversalPins);
    if (!m_bound.CompleteOrReport(3, kPinsNotDefined)) return;
    const std::vector<TModelPin*>& controls = m_bound[0];
    // Eight stages need both groups: extra outputs without their data
    // inputs (or the reverse) leave a four-stage register.
    const bool eight = m_bound.Complete(3) && m_bound.Complete(4);
    const std::vector<TModelPin*>& data = m_bound[eight ? 3 : 1];
    const std::vector<TModelPin*>& q = m_bound[eight ? 4 : 2];
    TModelPin* clk = controls[3];
    const int s0 = controls[1]->inputLevel;
    const int s1 = controls[2]->inputLevel;
    // S0 is the low bit: 0 holds, 1 shifts away from QA, 2 shifts towards QA, 3 loads. Either
    // select unknown gives -1, which is tested before the switch.
    const int mode = (s0 < 0 || s1 < 0) ? -1 : s0 + 2 * s1;
    // Clr acts low, and clearing needs no clock edge; an unknown Clr makes the contents unknown.
    const int clear = LogicNot(controls[0]->inputLevel);
    const int64_t now = doc->digitalTime;
    if (clear == 1) {
        DriveAll(q, 0, 3);
    } else if (clear < 0) {
        DriveAll(q, -1, 3);
    } else {
        const CheckResult check =
            CheckTimingAllInputs(clk, false, lastActiveEdgeTime, now, lastDataChangeTime,
                                 lastClockChangeTime, controls[0], nullptr, nullptr);
        if (mode < 0 || clk->inputLevel < 0 ||
            (check.Violated() && doc->conflictAfterViolation != 0)) {
            if (now > resetTime) DriveAll(q, -1, 3);
        } else if (check.activeEdge) {
            lastActiveEdgeTime = now;
            const size_t last = q.size() - 1;
            switch (mode) {
                case 3:
                    for (size_t i = 0; i <= last; ++i) q[i]->newLevel = data[i]->inputLevel;
                    break;
                case 1:
                    for (size_t i = last; i > 0; --i) q[i]->newLevel = q[i - 1]->driveLevel;
                    q[0]->newLevel = controls[4]->inputLevel;
                    break;
                case 2:
                    // Mirror of mode 1: QA takes QB's level and so on, and SlSer enters at the top
                    // stage, index 3 or 7.
                    for (size_t i = 0; i < last; ++i) q[i]->newLevel = q[i + 1]->driveLevel;
                    q[last]->newLevel = controls[5]->inputLevel;
                    break;
                default:
                    break;
            }
            // Hold must leave the strength as well as the level untouched.
            if (mode != 0) {
                for (TModelPin* pin : q) pin->newStrength = 3;
            }
        }
    }
    LatchInputsThenPropagate(doc);
}

void T164::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k164Pins, "One or more pins on the 74164 are not defined."))
        return;
    const std::vector<TModelPin*>& pins = m_bound[0];
    const std::vector<TModelPin*>& q = m_bound[1];
    for (TModelPin* pin : q) pin->newStrength = 3;
    const int clear = GetInputLevel(pins[0]);
    const int64_t now = doc->digitalTime;
    const CheckResult check =
        CheckTiming(pins[1], false, lastActiveEdgeTime, now, lastDataChangeTime, pins[2], pins[3],
                    nullptr, lastClockChangeTime);
    if (AnyInputUnknown(*this) || (check.Violated() && doc->conflictAfterViolation != 0)) {
        DriveAll(q, -1, 0);
    } else if (clear == 1) {
        for (TModelPin* pin : q) pin->newLevel = 0;
    } else if (check.activeEdge) {
        for (size_t i = q.size() - 1; i > 0; --i) {
            q[i]->newLevel = q[i - 1]->inputLevel;
            q[i]->newStrength = q[i - 1]->driveStrength;
        }
        // Both serial inputs must be 1 to shift in a 1, so one can gate the other. This stage
        // keeps the strength 3 set at the top.
        q[0]->newLevel = LogicAnd3({pins[2]->inputLevel, pins[3]->inputLevel});
    }
    // Recorded for edges under clear or with unknown outputs as well, so the next check measures
    // from the latest edge.
    if (check.activeEdge) lastActiveEdgeTime = now;
    LatchInputsThenPropagate(doc);
}
