/*
 * Evaluates flip-flop registers and latches. An evaluation finds its pins by name, gives up with a
 * message if a needed one is missing, works out the new bits and then propagates. The clocked
 * models also run a timing check against the last edge time, and a failure can turn the bits
 * concerned unknown. TDFF4, T468DFF and T7475 keep their bits in the output pins themselves, while
 * TDLat3S and TDFF3S keep them in bitStates, apart from the output enable. ResetState prepares the
 * times that these checks use.
 */
#include "digitalmodels/Registers.h"

#include <string>

#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TDFF4, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TQSR, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7475, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7477, T7475, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDLat3S, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDFF3S, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T468DFF, TDynDevModel, 0x80000000u)

namespace {

// Stored in every group time on reset, so a first change at time 0 lies 50000 after it.
constexpr int64_t kBeforeReset = -50000;

// The bits of a register: data, output and optional complement per bit,
// as many as the model has data pins.
struct RegisterBits {
    std::vector<TModelPin*> d, q, qBar;
};

// D pins are counted from D1 up to the first gap, and that count sets how many outputs are looked
// up. A missing complement is allowed: the callers check only q, and DriveComplements skips a null
// entry.
RegisterBits FindRegisterBits(const CDigitalModel& model, const char* complementFormat) {
    RegisterBits bits;
    bits.d = PinsWhileFound(model, "D%d", 1);
    bits.q = NumberedPins(model, "Q%d", 1, static_cast<int>(bits.d.size()));
    bits.qBar = NumberedPins(model, complementFormat, 1, static_cast<int>(bits.d.size()));
    return bits;
}

// The clocked part the register models share: each bit loads its D on the
// rising edge unless its own setup or hold failed or the clock is unknown.
bool ClockRegisterBits(TDynDevModel& model, const CCktDoc& doc, TModelPin* clock,
                       TModelPin* excluded, const RegisterBits& bits, BitTiming& timing) {
    const int64_t now = doc.digitalTime;
    // Copied before the loop, which moves lastActiveEdgeTime as bits load; each bit must be judged
    // against the same previous edge.
    const int64_t lastEdge = model.lastActiveEdgeTime;
    const TDynDevModel::CheckResult check =
        model.CheckTimingAllInputs(clock, false, lastEdge, now, model.lastDataChangeTime,
                                   model.lastClockChangeTime, excluded, nullptr, nullptr);
    if (StoppedAtViolation()) return false;
    const BitTiming::Window window{model.GetSetupTicks(), model.GetHoldTicks(), true};
    for (size_t i = 0; i < bits.d.size(); ++i) {
        const bool violation = timing.Violation(i, bits.d[i], clock, check, window, lastEdge, now);
        // Too high a clock rate concerns the whole device, so it counts against every bit, unlike
        // a bit's own setup or hold.
        const bool frequency = check.maxFreqFailed;
        if (ForcedUnknown(model, doc, clock, violation || frequency)) {
            DriveRaw(bits.q[i], -1, kStrengthDriven);
        } else if (check.activeEdge && now > model.resetTime) {
            // An edge at resetTime itself loads nothing: after a reset at 100, an edge at 100
            // keeps the reset level and one at 101 loads D. Without an edge the pin is not driven
            // again, so its newLevel serves as the stored bit.
            model.lastActiveEdgeTime = now;
            DriveRaw(bits.q[i], bits.d[i]->inputLevel, kStrengthDriven);
        }
    }
    return true;
}

// Reads newLevel, so it has to follow the driving of q in the same evaluation.
void DriveComplements(const RegisterBits& bits) {
    for (size_t i = 0; i < bits.q.size(); ++i) {
        if (bits.qBar[i] != nullptr)
            DriveRaw(bits.qBar[i], LogicNot(bits.q[i]->newLevel), bits.q[i]->newStrength);
    }
}

// An unspecified setup or hold time counts as a window of 0 ticks.
int64_t WindowTicks(const CValue& value) { return value.IsSpecified() ? value.GetTimeTicks() : 0; }

// The stored bits start from what the outputs show after the reset.
void ResetStoredBits(const CDigitalModel& model, std::vector<int32_t>& states, BitTiming& timing) {
    // The callers run the base ResetState first; before it, this would copy the levels from before
    // the reset.
    states.clear();
    for (const TModelPin* q : PinsWhileFound(model, "Q%d", 1)) states.push_back(q->driveLevel);
    timing.Reset(states.size());
}

}  // namespace

// ---- 74175, 74174 ---------------------------------------------------------------------------

void TDFF4::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    m_bits.Reset(PinsWhileFound(*this, "D%d", 1).size());
}

void TDFF4::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* clear = FindModelPin("R");
    TModelPin* clock = FirstPinOf(*this, {"Ck", "C", "Clk"});
    const RegisterBits bits = FindRegisterBits(*this, "Q%d'");
    if (!PinsPresentOrReport(JoinPins({{clear, clock}, bits.q}), kPinsNotDefined)) return;
    const int r = GetInputLevel(clear);
    const int64_t now = doc->digitalTime;
    // Clear at 1 wins over the clock, and the timing check is not run. An unknown clear spoils the
    // outputs only after resetTime, so an evaluation at the reset itself leaves them as they
    // stand.
    if (r == 1) {
        DriveAll(bits.q, 0, kStrengthDriven);
    } else if (r < 0) {
        if (now > resetTime) DriveAll(bits.q, -1, kStrengthDriven);
    } else {
        if (!ClockRegisterBits(*this, *doc, clock, clear, bits, m_bits)) return;
    }
    DriveComplements(bits);
    LatchInputsThenPropagate(doc);
}

// ---- 74279 ----------------------------------------------------------------------------------

namespace {

// Either set input at 1 sets; an undriven one spoils; an unknown one beside
// a 0 counts as 0.
int CombinedSet(int a, int b) {
    // Tested first, so a 1 beside an undriven input still sets: (1, -2) gives 1, (-1, -2) gives -2
    // and (0, -1) gives 0.
    if (a == 1 || b == 1) return 1;
    if (a == -2 || b == -2) return -2;
    return 0;
}

}  // namespace

void TQSR::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 1, 4);
    const std::vector<TModelPin*> r = NumberedPins(*this, "R%d", 1, 4);
    const std::vector<TModelPin*> s = FindPins(*this, {"S11", "S12", "S2", "S31", "S32", "S4"});
    if (!PinsPresentOrReport(JoinPins({q, r, s}), kPinsNotDefined)) return;
    // The first and third latches have two set inputs each, so six S pins fold into four values:
    // s[0] and s[1] for Q1, s[2] for Q2, s[3] and s[4] for Q3, s[5] for Q4.
    const int sets[4] = {CombinedSet(GetInputLevel(s[0]), GetInputLevel(s[1])), GetInputLevel(s[2]),
                         CombinedSet(GetInputLevel(s[3]), GetInputLevel(s[4])),
                         GetInputLevel(s[5])};
    for (int i = 0; i < 4; ++i) SetResetStep(q[i], sets[i], GetInputLevel(r[i]));
    PropagateOutputs(doc);
}

// ---- 7475, 7477 -----------------------------------------------------------------------------

void T7475::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // Each enable serves its own pair of bits, so each group keeps its own times.
    for (GroupTimes& group : groups) group = GroupTimes{kBeforeReset, kBeforeReset, kBeforeReset};
}

void T7475::Evaluate(CCktDoc* doc, DrawContext*) {
    // The timing check finds each group's data by position, so the list must
    // start in the type table's order.
    static const char* const kOrder[] = {"D1", "C1C2", "D2", "D3", "C3C4", "D4"};
    // Group 0 is pins 0 to 2 and group 1 is pins 3 to 5, each as data, enable, data. A model with
    // another order is reported just like one with missing pins.
    bool ordered = GetPinCount() >= 6;
    for (int i = 0; ordered && i < 6; ++i) {
        ordered = GetModelPin(i) != nullptr && GetModelPin(i)->GetName() == kOrder[i];
    }
    const std::vector<TModelPin*> enables = FindPins(*this, {"C1C2", "C3C4"});
    const std::vector<TModelPin*> d = NumberedPins(*this, "D%d", 1, 4);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 1, 4);
    // Without complements the list stays empty, so the presence check does not ask for Q' pins and
    // the loop skips them.
    const std::vector<TModelPin*> qBar =
        HasComplements() ? NumberedPins(*this, "Q%d'", 1, 4) : std::vector<TModelPin*>{};
    if (!ordered || AnyPinMissing(JoinPins({enables, d, q, qBar}))) {
        ShowMessage(kPinsNotDefined);
        return;
    }
    const int64_t now = doc->digitalTime;
    for (int g = 0; g < 2; ++g) {
        TModelPin* enable = enables[g];
        GroupTimes& times = groups[g];
        bool fell = false;
        const bool violation = CheckTimingPinRange(enable, 3 * g, 3 * g + 2, times.latchClose, now,
                                                   fell, times.dataChange, times.enableChange);
        if (StoppedAtViolation()) return;
        // Moved on only after the check, which needs the previous closing time.
        if (fell) times.latchClose = now;
        for (int bit = 2 * g; bit < 2 * g + 2; ++bit) {
            int level = q[bit]->newLevel;
            int strength = q[bit]->newStrength;
            if ((violation && doc->conflictAfterViolation != 0) || enable->inputLevel < 0) {
                level = -1;
                strength = kStrengthDriven;
            } else if (enable->inputLevel == 1) {
                level = GetInputLevel(d[bit]);
                strength = kStrengthDriven;
            } else {
                // A closed latch is not driven, so its pin keeps the level taken while the enable
                // was 1, or the unknown left by a violation.
                continue;
            }
            DriveRaw(q[bit], level, strength);
            if (!qBar.empty()) DriveRaw(qBar[bit], LogicNot(level), kStrengthDriven);
        }
    }
    LatchInputsThenPropagate(doc);
}

// ---- 74373 ----------------------------------------------------------------------------------

void TDLat3S::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    ResetStoredBits(*this, bitStates, m_bits);
}

void TDLat3S::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"Clk", "En"});
    const std::vector<TModelPin*> q = PinsWhileFound(*this, "Q%d", 1);
    const std::vector<TModelPin*> d = NumberedPins(*this, "D%d", 1, static_cast<int>(q.size()));
    if (!PinsPresentOrReport(JoinPins({controls, d}), kPinsNotDefined)) return;
    TModelPin* clk = controls[0];
    const int e = GetInputLevel(controls[1]);
    const int64_t now = doc->digitalTime;
    const int64_t lastEdge = lastActiveEdgeTime;
    const CheckResult check =
        CheckTimingAllInputs(clk, true, lastEdge, now, lastDataChangeTime, lastClockChangeTime,
                             controls[1], nullptr, nullptr);
    if (StoppedAtViolation()) return;
    const BitTiming::Window window{WindowTicks(setupTime), WindowTicks(holdTime), false};
    // Bits added here start unknown, as in a model evaluated before any reset; bits already
    // present keep their values.
    bitStates.resize(q.size(), -1);
    const bool fell = clk->previousInputLevel == 1 && clk->inputLevel == 0;
    for (size_t i = 0; i < q.size(); ++i) {
        const bool violation = m_bits.Violation(i, d[i], clk, check, window, lastEdge, now);
        // The stored bit follows D while Clk is 1 and is left alone at 0, where a fall only marks
        // the time for later checks. An unknown left by a violation therefore lasts until an
        // evaluation finds Clk at 1 without one.
        if (clk->inputLevel < 0 || (violation && doc->conflictAfterViolation != 0)) {
            bitStates[i] = -1;
        } else if (clk->inputLevel == 1) {
            bitStates[i] = GetInputLevel(d[i]);
        } else if (fell) {
            lastActiveEdgeTime = now;
        }
        // Driven at each evaluation from the stored bit, so a change of En alone acts on the
        // output without losing the bit.
        DriveByEnable(q[i], e, bitStates[i]);
    }
    LatchInputsThenPropagate(doc);
}

// ---- 74374 ----------------------------------------------------------------------------------

void TDFF3S::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    ResetStoredBits(*this, bitStates, m_bits);
}

void TDFF3S::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"Clk", "En"});
    if (!PinsPresentOrReport(controls, kPinsNotDefined)) return;
    // Bits run while both the data and the output of the next one exist.
    std::vector<TModelPin*> d, q;
    for (int i = 1; i <= GetPinCount(); ++i) {
        TModelPin* di = FindModelPin("D" + std::to_string(i));
        TModelPin* qi = FindModelPin("Q" + std::to_string(i));
        // The first gap ends the register: with D1 to D8 but no Q5, only four bits run.
        if (di == nullptr || qi == nullptr) break;
        d.push_back(di);
        q.push_back(qi);
    }
    TModelPin* clk = controls[0];
    const int e = GetInputLevel(controls[1]);
    const int64_t now = doc->digitalTime;
    const int64_t lastEdge = lastActiveEdgeTime;
    const CheckResult check =
        CheckTimingAllInputs(clk, false, lastEdge, now, lastDataChangeTime, lastClockChangeTime,
                             controls[1], nullptr, nullptr);
    if (StoppedAtViolation()) return;
    const BitTiming::Window window{WindowTicks(setupTime), WindowTicks(holdTime), true};
    bitStates.resize(q.size(), -1);
    for (size_t i = 0; i < q.size(); ++i) {
        const bool violation = m_bits.Violation(i, d[i], clk, check, window, lastEdge, now);
        if (ForcedUnknown(*this, *doc, clk, violation)) {
            bitStates[i] = -1;
        } else if (check.activeEdge) {
            // Stored whatever En is, so data clocked in while the outputs are disabled is there
            // once they are enabled.
            bitStates[i] = d[i]->inputLevel;
            lastActiveEdgeTime = now;
        }
        DriveByEnable(q[i], e, bitStates[i]);
    }
    LatchInputsThenPropagate(doc);
}

// ---- 74379 ----------------------------------------------------------------------------------

void T468DFF::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    m_bits.Reset(PinsWhileFound(*this, "Q%d", 1).size());
}

void T468DFF::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"Clk", "En"});
    const RegisterBits bits = FindRegisterBits(*this, "Qprime%d");
    if (!PinsPresentOrReport(JoinPins({controls, bits.q}), kPinsNotDefined)) return;
    // The enable gates the clock: an edge while disabled is lost.
    if (GetInputLevel(controls[1]) == 1) {
        if (!ClockRegisterBits(*this, *doc, controls[0], controls[1], bits, m_bits)) return;
        DriveComplements(bits);
    }
    // Runs with the enable off too, so the clock level is latched at that time as well and a rise
    // missed then is not taken for a new edge later.
    LatchInputsThenPropagate(doc);
}
