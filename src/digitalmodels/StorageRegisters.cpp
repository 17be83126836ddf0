/*
 * Evaluates clocked and latched storage devices for the digital simulation. An Evaluate pass finds
 * its pins by name and gives up with a report if a needed one is missing. It then looks for an
 * active edge and for timing violations, in the JK device through a shared helper, sets the new
 * output levels, and ends by latching the inputs and propagating. The time of the last active edge
 * is carried from pass to pass because the next timing check is given it. A negative level is
 * treated as unknown.
 */
#include "digitalmodels/StorageRegisters.h"

#include "digitalmodels/DevicePins.h"
#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(TDFF8, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TJKFF276, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TMux298, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T396, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T259, TDynDevModel, 0x80000000u)

namespace {

// Touches the strength alone, so a pass that then writes no level leaves newLevel as it was.
void SetStrengths(const std::vector<TModelPin*>& pins, int strength) {
    for (TModelPin* pin : pins) pin->newStrength = strength;
}

}  // namespace

// ---- octal D flip-flop with clear ------------------------------------------------------------

void TDFF8::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The base reset comes first because the stored bits are taken from the drive levels the Q
    // pins have after it. The timing record is sized to the same count, one entry for each bit.
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    storedBits.clear();
    for (const TModelPin* q : PinsWhileFound(*this, "Q%d", 1)) storedBits.push_back(q->driveLevel);
    m_bits.Reset(storedBits.size());
}

void TDFF8::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"Clk", "En", "Clr"});
    // The width follows the part: Q1, Q2 and so on are taken until a number is missing, and the
    // same count of D pins is then required.
    const std::vector<TModelPin*> q = PinsWhileFound(*this, "Q%d", 1);
    const std::vector<TModelPin*> d = NumberedPins(*this, "D%d", 1, static_cast<int>(q.size()));
    if (!PinsPresentOrReport(JoinPins({controls, d}), kPinsNotDefined)) return;
    TModelPin* clk = controls[0];
    const int enable = GetInputLevel(controls[1]);
    const int clear = controls[2]->inputLevel;
    const int64_t now = doc->digitalTime;
    // Kept apart from the member because the loop below overwrites lastActiveEdgeTime at the first
    // bit it clocks. Reading the member there would measure the later bits against the present
    // edge instead of the previous one.
    const int64_t lastEdge = lastActiveEdgeTime;
    const CheckResult check =
        CheckTimingAllInputs(clk, false, lastEdge, now, lastDataChangeTime, lastClockChangeTime,
                             controls[1], controls[2], nullptr);
    if (StoppedAtViolation()) return;
    const BitTiming::Window window{GetSetupTicks(), GetHoldTicks(), true};
    // Bits that have no stored value yet start as unknown.
    storedBits.resize(q.size(), -1);
    for (size_t i = 0; i < q.size(); ++i) {
        const bool violation = m_bits.Violation(i, d[i], clk, check, window, lastEdge, now);
        // Violations are judged bit by bit, so a late D3 can make bit 3 unknown while the other
        // bits still store their data.
        if (ForcedUnknown(*this, *doc, clk, violation)) {
            storedBits[i] = -1;
        } else if (check.activeEdge) {
            // Clear acts only on the active edge: with clear 0 the edge stores 0 whatever D holds,
            // and without an edge a low clear changes nothing.
            storedBits[i] = clear != 0 ? d[i]->inputLevel : 0;
            lastActiveEdgeTime = now;
        }
        // Runs on passes without an edge too, since a change of the enable must reach the output
        // while the stored bit stays as it is.
        DriveByEnable(q[i], enable, storedBits[i]);
    }
    LatchInputsThenPropagate(doc);
}

// ---- 74276 -----------------------------------------------------------------------------------

void TJKFF276::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"S", "R"});
    const std::vector<TModelPin*> j = NumberedPins(*this, "J%d", 1, 4);
    const std::vector<TModelPin*> clk = NumberedPins(*this, "Clk%d", 1, 4);
    const std::vector<TModelPin*> k = NumberedPins(*this, "K%d", 1, 4);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 1, 4);
    if (!PinsPresentOrReport(JoinPins({controls, j, clk, k, q}), kPinsNotDefined)) return;
    // Set and reset are active low, so an S pin at 0 gives set = 1.
    const int set = LogicNot(controls[0]->inputLevel);
    const int reset = LogicNot(controls[1]->inputLevel);
    for (int i = 0; i < 4; ++i) {
        SetResetStep(q[i], set, reset);
        // An unknown set or reset is nonzero as well, so it also keeps the clock from acting on
        // this bit.
        if (set != 0 || reset != 0) continue;
        if (!ClockJKOnFallingEdge(*this, *doc, clk[i], j[i], k[i], q[i])) return;
    }
    LatchInputsThenPropagate(doc);
}

// ---- 298 -------------------------------------------------------------------------------------

void TMux298::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"WS", "Clk"});
    const std::vector<TModelPin*> source1 = FindPins(*this, {"A1", "B1", "C1", "D1"});
    const std::vector<TModelPin*> source2 = FindPins(*this, {"A2", "B2", "C2", "D2"});
    const std::vector<TModelPin*> out = FindPins(*this, {"QA", "QB", "QC", "QD"});
    if (!PinsPresentOrReport(JoinPins({controls, source1, source2, out}), kPinsNotDefined)) return;
    TModelPin* clk = controls[1];
    const int clock = GetInputLevel(clk);
    const int select = controls[0]->inputLevel;
    const int64_t now = doc->digitalTime;
    const CheckResult check =
        CheckTiming(clk, clk->isInverted != 0, lastActiveEdgeTime, now, lastDataChangeTime,
                    controls[0], nullptr, nullptr, lastClockChangeTime);
    if (StoppedAtViolation()) return;
    // An unknown clock or select affects all four outputs, so it is settled once before the loop.
    const bool unknown = ForcedUnknownLevel(*this, *doc, clock < 0 || select < 0 ? -1 : 0,
                                            AnyViolation(check, true));
    // Each bit stores from its own sources only: an unknown source of one
    // bit says nothing about the others.
    for (size_t i = 0; i < out.size(); ++i) {
        if (unknown) {
            DriveRaw(out[i], -1, kStrengthDriven);
        } else if (check.activeEdge) {
            // Both sources must be known, even the one not selected: select 0 with a = 1 and b =
            // -1 stores -1, while a = 1 and b = 0 stores 1.
            const int a = source1[i]->inputLevel;
            const int b = source2[i]->inputLevel;
            const int level = (a < 0 || b < 0) ? -1 : (select != 0 ? b : a);
            DriveRaw(out[i], level, kStrengthDriven);
        }
    }
    // Set after the loop and also when the outputs were made unknown, so the next check measures
    // from this edge.
    if (check.activeEdge) lastActiveEdgeTime = now;
    LatchInputsThenPropagate(doc);
}

// ---- 74396 -----------------------------------------------------------------------------------

void T396::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> controls = FindPins(*this, {"G", "Clk"});
    const std::vector<TModelPin*> d = NumberedPins(*this, "D%d", 1, 4);
    const std::vector<TModelPin*> rank1 = NumberedPins(*this, "1Q%d", 1, 4);
    const std::vector<TModelPin*> rank2 = NumberedPins(*this, "2Q%d", 1, 4);
    if (!PinsPresentOrReport(JoinPins({controls, d, rank1, rank2}), kPinsNotDefined)) return;
    const std::vector<TModelPin*> outputs = JoinPins({rank1, rank2});
    SetStrengths(outputs, kStrengthDriven);
    const int g = GetInputLevel(controls[0]);
    const CheckResult check =
        CheckTiming(controls[1], false, lastActiveEdgeTime, doc->digitalTime, lastDataChangeTime,
                    controls[0], nullptr, nullptr, lastClockChangeTime);
    if (StoppedAtViolation()) return;
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    // Only the count of levels that are neither one nor zero matters here; a single such input
    // makes both ranks unknown. A timing violation does so only if the document asks for it.
    if (others > 0 || (AnyViolation(check, true) && doc->conflictAfterViolation != 0)) {
        DriveAll(outputs, -1, 0);
    } else if (g != 0) {
        if (check.activeEdge) {
            for (int i = 0; i < 4; ++i) {
                // The second rank takes the level the first rank shows now, not the one being
                // stored. With D1 = 1 and 1Q1 = 0, the edge gives 2Q1 = 0 and 1Q1 = 1, and the 1
                // reaches 2Q1 on the next edge.
                rank2[i]->newLevel = rank1[i]->inputLevel;
                rank1[i]->newLevel = d[i]->inputLevel;
            }
        }
    } else {
        DriveAll(outputs, 0, kStrengthDriven);
    }
    if (check.activeEdge) lastActiveEdgeTime = doc->digitalTime;
    LatchInputsThenPropagate(doc);
}

// ---- 74259 -----------------------------------------------------------------------------------

void T259::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> select = FindPins(*this, {"S0", "S1", "S2"});
    const std::vector<TModelPin*> controls = FindPins(*this, {"G", "D", "Clr"});
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 0, 8);
    if (!PinsPresentOrReport(JoinPins({select, controls, q}), kPinsNotDefined)) return;
    SetStrengths(q, kStrengthDriven);
    const int clear = GetInputLevel(controls[2]);
    const int enable = GetInputLevel(controls[0]);
    // A negative address means the select pins do not give a known number. The branch below must
    // catch it before the address is used as an index into q.
    const int64_t address = KnownNumber(select);
    const CheckResult check =
        CheckTiming(controls[0], false, lastActiveEdgeTime, doc->digitalTime, lastDataChangeTime,
                    controls[1], nullptr, nullptr, lastClockChangeTime);
    if (StoppedAtViolation()) return;
    if (check.activeEdge) lastActiveEdgeTime = doc->digitalTime;
    const int data = controls[1]->inputLevel;
    if (enable < 0 || address < 0 ||
        (AnyViolation(check, true) && doc->conflictAfterViolation != 0)) {
        if (clear == 1) {
            for (TModelPin* pin : q) pin->newLevel = -1;
        } else if (enable == 1 && clear == 0) {
            q[0]->newLevel = -1;
        }
    } else if (enable == 0 && clear == 1) {
        // With enable and clear both 0 no branch writes a level, so all eight outputs hold.
        for (TModelPin* pin : q) pin->newLevel = 0;
    } else if (enable == 1 && clear >= 0) {
        // With clear at 1 the other outputs are zeroed before the addressed one is written, so the
        // order matters. Address 5 with data 1 leaves Q5 at 1 and the rest at 0; with clear at 0
        // the rest keep their levels.
        if (clear == 1) {
            for (TModelPin* pin : q) pin->newLevel = 0;
        }
        q[static_cast<size_t>(address)]->newLevel = data;
    }
    LatchInputsThenPropagate(doc);
}
