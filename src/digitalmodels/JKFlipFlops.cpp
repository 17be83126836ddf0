/*
 * Evaluates JK flip-flops clocked on the falling edge, with set and clear active at a low wire
 * level. Each model maps its named pins onto one or two stages, and RunStage applies the controls,
 * the clock and the complement to each. Inputs are latched and outputs propagated once, after the
 * last stage; a stop at a violation skips both.
 */
#include "digitalmodels/JKFlipFlops.h"

#include "digitalmodels/ClockedRules.h"
#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(T7473, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TJKFFLS, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T74113, TDynDevModel, 0x80000000u)

namespace {

// A control low on the wire is active whatever the pin's flag; an absent
// one never acts.
int LowActive(const TModelPin* pin) { return pin != nullptr ? LogicNot(pin->inputLevel) : 0; }

// Filled by position at the call sites, so the field order must match their braces: clock, J, K,
// Q, Q'.
struct JKStage {
    TModelPin* clock;
    TModelPin* j;
    TModelPin* k;
    TModelPin* q;
    TModelPin* qBar;
};

// Controls first, the clock only while both are inactive. False when the
// user stopped the run at a violation.
bool RunStage(TDynDevModel& model, const CCktDoc& doc, const JKStage& stage, int set, int clear) {
    SetResetStep(stage.q, set, clear);
    stage.qBar->newStrength = stage.q->newStrength;
    // The order of the conditions matters: the clock function runs only when both controls are
    // exactly 0, and only its failure stops the stage.
    if (set == 0 && clear == 0 &&
        !ClockJKOnFallingEdge(model, doc, stage.clock, stage.j, stage.k, stage.q)) {
        return false;
    }
    ComplementAfterControls(stage.q, stage.qBar, set, clear);
    return true;
}

}  // namespace

void T7473::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"J", "Ck", "K", "R", "Q", "Q'"});
    if (!PinsPresentOrReport(pins, "One or more pins on 7473 are not defined.")) return;
    // This part has no set pin, so set is passed as a constant 0.
    if (!RunStage(*this, *doc, {pins[1], pins[0], pins[2], pins[4], pins[5]}, 0,
                  LowActive(pins[3]))) {
        return;
    }
    LatchInputsThenPropagate(doc);
}

void T74113::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"S", "J", "Clk", "K", "Q", "Q'"});
    if (!PinsPresentOrReport(pins, "One or more pins on 74113 are not defined.")) return;
    if (!RunStage(*this, *doc, {pins[2], pins[1], pins[3], pins[4], pins[5]}, LowActive(pins[0]),
                  0)) {
        return;
    }
    LatchInputsThenPropagate(doc);
}

void TJKFFLS::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> first = FindPins(*this, {"J", "Clk", "K", "Q", "Q'"});
    if (!PinsPresentOrReport(first, "One or more pins on this LS JK Flip Flop are not defined.")) {
        return;
    }
    const int clear = LowActive(FindModelPin("R"));
    if (!RunStage(*this, *doc, {first[1], first[0], first[2], first[3], first[4]},
                  LowActive(FindModelPin("S")), clear)) {
        return;
    }
    // The second half is optional: if any of its five pins is missing it is skipped without a
    // message. It shares the first half's clock and clear but has its own set.
    const std::vector<TModelPin*> second = FindPins(*this, {"S2", "J2", "K2", "Q2", "Q2'"});
    if (!AnyPinMissing(second) &&
        !RunStage(*this, *doc, {first[1], second[1], second[2], second[3], second[4]},
                  LowActive(second[0]), clear)) {
        return;
    }
    // Latching waits for both halves, so that the second sees the same clock change as the first.
    LatchInputsThenPropagate(doc);
}
