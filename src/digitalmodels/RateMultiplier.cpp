/*
 * Thins a clock into fewer pulses, in two ways. T7497 adds a fraction to an accumulator on counted
 * falling edges and emits a pulse when the sum reaches 1; T7456 counts falling edges in two
 * separate counters and decodes its outputs from them. Both Evaluate methods bind their pins,
 * update this state, set newLevel on the outputs and propagate last, because the edge tests
 * compare previousInputLevel with inputLevel.
 */
#include "digitalmodels/RateMultiplier.h"

#include "document/CktDoc.h"

Z9_IMPLEMENT_SERIAL(T7497, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7456, TDynDevModel, 0x80000000u)

namespace {

// Evaluate addresses these pins by position, for instance in[4] for Clock and outs[3] for 15, so a
// reordered list needs the same change there.
const BoundPins::Layout k7497Pins{
    {"A", "B", "C", "D", "Clock", "Casc", "INH IN", "ST", "CLEAR", "Set"},
    {"Out", "Out'", "INH OUT", "15"}};
// QC is not needed: the model leaves it alone.
const BoundPins::Layout k7456Pins{{"Clr", "ClkA", "ClkB", "QA", "QB"}};

bool RoseRateMultiplier(const TModelPin* pin) {
    return pin->previousInputLevel == 0 && pin->inputLevel == 1;
}
bool FellRateMultiplier(const TModelPin* pin) {
    return pin->previousInputLevel == 1 && pin->inputLevel == 0;
}

void SetPair(TModelPin* out, TModelPin* outBar, int level) {
    out->newLevel = level;
    outBar->newLevel = 1 - level;
}

}  // namespace

void T7497::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    lastActiveEdgeTime = -4000;
    lastDataChangeTime = -4000;
    outputLevel = 0;
    // From -1 the first counted fall gives 0 and the sixteenth gives 15.
    cycleCount = -1;
    pulseFlag = 0;
    accumulator = 0.5f;
}

void T7497::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k7497Pins, "One or more pins on 7497 are not defined."))
        return;
    const std::vector<TModelPin*>& in = m_bound[0];
    const std::vector<TModelPin*>& outs = m_bound[1];
    TModelPin* clock = in[4];
    TModelPin* casc = in[5];
    TModelPin* st = in[7];
    TModelPin* out = outs[0];
    TModelPin* outBar = outs[1];
    TModelPin* inhOut = outs[2];
    TModelPin* fifteen = outs[3];
    const int a = in[0]->inputLevel, b = in[1]->inputLevel, c = in[2]->inputLevel,
              d = in[3]->inputLevel;
    const int inhIn = in[6]->inputLevel;
    const int clear = in[8]->inputLevel;
    const int set = in[9]->inputLevel;
    const int64_t now = doc->digitalTime;
    bool unknown = a < 0 || b < 0 || c < 0 || d < 0;

    rate = a + 2 * b + 4 * c + 8 * d;
    if (d == 1 && clear == 1) rate = 16;
    const CheckResult check = CheckTimingAllPins(clock, true, lastActiveEdgeTime, now,
                                                 lastDataChangeTime, lastClockChangeTime);
    if (check.activeEdge) lastActiveEdgeTime = now;
    if (clear == 1 && d == 0) {
        accumulator = 0.5f;
        cycleCount = 0;
    }
    if (check.Violated() && doc->conflictAfterViolation != 0) unknown = true;
    // A pulse lasts from a falling edge to the next rising one; pulseFlag tells that one was
    // started and has to end here.
    if (RoseRateMultiplier(clock)) {
        if (pulseFlag != 0) {
            SetPair(out, outBar, 0);
            outputLevel = 0;
        }
        pulseFlag = 0;
    }
    if (FellRateMultiplier(clock) && inhIn == 0) {
        // With rate 5 each fall adds about 0.333 to the starting 0.5: 0.833 gives no pulse, 1.167
        // gives one and leaves 0.167. Pulses then come at the 2nd, 5th, 8th, 11th and 14th falls,
        // five in a cycle.
        if (rate > 0) {
            const float x =
                rate >= 16 ? 1.0f : static_cast<float>(rate) * 0.06666667f + accumulator;
            wholePart = static_cast<int32_t>(x);
            accumulator = x - static_cast<float>(wholePart);
            if (x >= 1.0f) {
                pulseFlag = 1;
                SetPair(out, outBar, 1);
                outputLevel = 1;
            } else {
                SetPair(out, outBar, 0);
            }
        }
        cycleCount = cycleCount >= 15 ? 0 : cycleCount + 1;
    }
    if (cycleCount == 15) {
        fifteen->newLevel = 1;
        // Below rate 16 the last step of the cycle stays without a pulse, and the accumulator goes
        // back to 0.5 so that rounding errors do not carry into the next cycle.
        if (rate < 16) {
            SetPair(out, outBar, 0);
            outputLevel = 0;
            accumulator = 0.5f;
        }
    } else {
        fifteen->newLevel = 0;
    }
    if (cycleCount == 15 && inhIn == 0)
        inhOut->newLevel = 0;
    else if (cycleCount < 14)
        inhOut->newLevel = 1;
    // The overrides from here on depend on their order: set beats clear, ST at 1 then forces the
    // pair low, and Casc at 1 after that raises Out alone, leaving Out' as it is.
    if (clear == 1) {
        inhOut->newLevel = 1;
        fifteen->newLevel = 0;
        cycleCount = 0;
        accumulator = 0.5f;
        if (d == 0) SetPair(out, outBar, 0);
    }
    if (set == 1) {
        inhOut->newLevel = 0;
        fifteen->newLevel = 1;
        SetPair(out, outBar, 0);
    }
    if (st->inputLevel == 1) SetPair(out, outBar, 0);
    if (casc->inputLevel == 1) out->newLevel = 1;
    // outputLevel went on following the pulse while ST masked the pins, so the fall of ST can
    // bring the current level back.
    if (FellRateMultiplier(st)) SetPair(out, outBar, outputLevel);
    if (FellRateMultiplier(casc)) out->newLevel = outputLevel;
    if (AnyInputUnknown(*this) || unknown) {
        for (TModelPin* pin : outs) pin->newLevel = -1;
    }
    for (TModelPin* pin : outs) pin->newStrength = 3;
    LatchInputsThenPropagate(doc);
}

void T7456::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    edgesA = 0;
    edgesB = 0;
}

void T7456::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k7456Pins, kPinsNotDefined)) return;
    const std::vector<TModelPin*>& pins = m_bound[0];
    TModelPin* clkA = pins[1];
    TModelPin* clkB = pins[2];
    TModelPin* qa = pins[3];
    TModelPin* qb = pins[4];
    const int clr = GetInputLevel(pins[0]);
    const bool unknownA = clr < 0 || clkA->inputLevel < 0;
    const bool unknownB = clr < 0 || clkB->inputLevel < 0;
    if (clr == 1) {
        edgesA = 0;
        edgesB = 0;
    } else if (clr == 0) {
        // edgesA runs 0 to 4 and QA is high only at 4, between the fourth and fifth falls after a
        // clear. edgesB runs 0 to 9 and QB is high from the fifth fall to the tenth. An unknown
        // Clr holds both counts.
        if (FellRateMultiplier(clkA)) edgesA = edgesA >= 4 ? 0 : edgesA + 1;
        if (FellRateMultiplier(clkB)) edgesB = edgesB + 1 >= 10 ? 0 : edgesB + 1;
    }
    qa->newLevel = unknownA ? -1 : (edgesA == 4 ? 1 : 0);
    qb->newLevel = unknownB ? -1 : (edgesB >= 5 ? 1 : 0);
    qa->newStrength = 3;
    qb->newStrength = 3;
    LatchInputsThenPropagate(doc);
}
