/*
 * Counts, loads or holds a 4-bit number on each evaluation. It reads the number back from the Q
 * pins rather than keeping one of its own, so the outputs are the state. A load wins over counting
 * and needs no clock edge. The two carry outputs then follow from the resulting number, the clock
 * level and the direction, and an unknown state overwrites Q last.
 */
#include "digitalmodels/Counter74191.h"

#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(T74191, TDynDevModel, 0x80000000u)

namespace {

// Evaluate reaches these pins by position, so the order of the groups and names must match its
// indexes.
const BoundPins::Layout k74191Pins{{"_CTEN", "D/U", "Clk", "_LOAD"},
                                   {"D1", "D2", "D3", "D4"},
                                   {"Max/Min", "_RCO"},
                                   {"Q1", "Q2", "Q3", "Q4"}};

}  // namespace

void T74191::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // Set after the base reset, so that this value stands.
    lastActiveEdgeTime = -4000;
}

void T74191::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k74191Pins, "One or more pins on 74191 are not defined."))
        return;
    const std::vector<TModelPin*>& in = m_bound[0];
    const std::vector<TModelPin*>& d = m_bound[1];
    const std::vector<TModelPin*>& out = m_bound[2];
    const std::vector<TModelPin*>& q = m_bound[3];
    TModelPin* clk = in[2];
    const int64_t current = ReadPinsNumber(q);
    int64_t scheduled = ReadPinsNumber32(q);
    // These three controls are active low here: a low D/U, for example, counts up.
    const int enable = LogicNot(in[0]->inputLevel);
    const int up = LogicNot(in[1]->inputLevel);
    const int load = LogicNot(in[3]->inputLevel);
    const int64_t now = doc->digitalTime;
    // The clock samples the enable and the direction; the load and its
    // data act without it.
    const CheckResult check = CheckTiming(clk, false, lastActiveEdgeTime, now, lastDataChangeTime,
                                          in[0], in[1], nullptr, lastClockChangeTime);
    bool unknown = clk->inputLevel < 0 || clk->previousInputLevel < 0 || enable < 0 ||
                   (check.Violated() && doc->conflictAfterViolation != 0);
    if (load != 0) {
        scheduled = 0;
        for (int bit = 0; bit < 4; ++bit) {
            const int level = d[bit]->inputLevel;
            q[bit]->newLevel = level;
            q[bit]->newStrength = 3;
            scheduled += static_cast<int64_t>(level) << bit;
        }
    } else if (check.activeEdge && enable != 0) {
        if (KnownNumber(d) < 0) {
            unknown = true;
        } else if (current < 0) {
            if (now > resetTime) unknown = true;
        } else {
            // Adding 15 modulo 16 steps down without going negative: 0 gives 15 and 5 gives 4.
            // Upwards, 15 wraps to 0.
            scheduled = up != 0 ? (current + 1) % 16 : (current + 15) % 16;
            DrivePinsFromNumber(scheduled, q);
        }
    }
    const int64_t terminal = up != 0 ? 15 : 0;
    TModelPin* maxMin = out[0];
    TModelPin* rco = out[1];
    maxMin->newLevel = 0;
    if (scheduled >= 0) {
        maxMin->newStrength = 3;
        // With no load, reaching 15 upwards or 0 downwards raises Max/Min while the clock is high
        // and pulls _RCO low while the clock is low.
        if (load == 0 && clk->inputLevel == 1 && scheduled == terminal) maxMin->newLevel = 1;
    }
    if (scheduled < 0) {
        rco->newLevel = 0;
    } else {
        rco->newLevel = (load == 0 && clk->inputLevel == 0 && scheduled == terminal) ? 0 : 1;
        rco->newStrength = 3;
    }
    if (unknown) DrivePinsFromNumber(-1, q);
    if (check.activeEdge) lastActiveEdgeTime = now;
    LatchInputsThenPropagate(doc);
}
