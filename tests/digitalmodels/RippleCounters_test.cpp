/*
 * Checks the ripple counters 7490, 7492, 7493, 74176 and 74177, in single steps from a given count
 * and in long pulse trains. The present count is given to a model as the input levels of its own
 * output pins, and an evaluation works out the next count from these and the clock edges. RunTable
 * takes one case at a time, while Pulses feeds the outputs back after each evaluation so that the
 * count runs on.
 */
#include "digitalmodels/RippleCounters.h"

#include <set>

#include "counter_table_support.h"

namespace {

using namespace clocked;

constexpr int k7490 = 111, k7492 = 113, k7493 = 114, k74176 = 155, k74177 = 156;
const PinSetup kRipplePins{{"QA", "QB", "QC", "QD"}, {}, {}};
const std::vector<std::string> kQ{"QA", "QB", "QC", "QD"};

// The count is laid out with QA as bit 0, so At(4) puts QC at 1 and the others at 0.
std::vector<In> At(int value) {
    std::vector<In> in;
    for (int i = 0; i < 4; ++i) in.push_back({kQ[i], (value >> i) & 1});
    return in;
}
// A negative value asks for all four outputs unknown; At has no such case.
std::vector<Out> Is(int value) {
    std::vector<Out> out;
    for (int i = 0; i < 4; ++i) out.push_back({kQ[i], value < 0 ? -1 : (value >> i) & 1});
    return out;
}
std::vector<In> Resets(int r01, int r02, int r91, int r92, int cka, int ckb) {
    return {{"R01", r01}, {"R02", r02}, {"R91", r91}, {"R92", r92}, {"CKA", cka}, {"CKB", ckb}};
}
std::vector<In> Resets0(int r01, int r02, int cka, int ckb) {
    return {{"R01", r01}, {"R02", r02}, {"CKA", cka}, {"CKB", ckb}};
}
// The data must be 0 to 15, as D is not masked; 7 sets A, B and C.
std::vector<In> Latch(int clr, int load, int clk1, int clk2, int data = 0) {
    return {{"Clr", clr},    {"Load", load},         {"Clk1", clk1},         {"Clk2", clk2},
            {"A", data & 1}, {"B", (data >> 1) & 1}, {"C", (data >> 2) & 1}, {"D", data >> 3}};
}
// These are earlier levels: the clock was 1 and the case now gives 0, which makes a falling edge.
const std::vector<In> kFellA{{"CKA", 1}};
const std::vector<In> kFellB{{"CKB", 1}};

// Only cases that ask for a violation get an earlier clock, 5 ticks before the present time. The
// cast is unchecked, so the function fits ripple counters only.
void ViolateFirstClock(CDigitalModel& model, const Case& k) {
    if (k.violation) static_cast<TRippleCounter&>(model).firstClockTime = kNow - 5;
}

TEST(RippleCounters, EdgeCases) {
    // QA counts by two on CKA and QB to QD by five on CKB. So 8 has an upper count of 4 and wraps
    // to 0, and from 2 both edges together give 1 + 2 * 2 = 5. The last two flags of a case are
    // the violation and the conflict option.
    RunTable(k7490, kRipplePins,
             {{"all resets at 1: 9", Resets(1, 1, 1, 1, 0, 0), {}, At(3), Is(9)},
              {"R0 with R91 unknown holds", Resets(1, 1, X, 1, 0, 0), {}, At(3), Is(3)},
              {"R0 with R91 at 0 clears", Resets(1, 1, 0, 1, 0, 0), {}, At(3), Is(0)},
              {"CKA falls: QA toggles", Resets(0, 0, 0, 0, 0, 0), kFellA, At(4), Is(5)},
              {"CKB falls: 4 wraps to 0", Resets(0, 0, 0, 0, 0, 0), kFellB, At(8), Is(0)},
              {"both fall: both step", Resets(0, 0, 0, 0, 0, 0),
               devicetable::Join<In>({kFellA, kFellB}), At(2), Is(5)},
              {"QC unknown: nothing counts",
               Resets(0, 0, 0, 0, 0, 0),
               kFellA,
               devicetable::Join<In>({At(0), {{"QC", X}}}),
               {{"QA", 0}, {"QB", 0}, {"QC", X}, {"QD", 0}}},
              {"CKB undriven: QB to QD unknown at once",
               Resets(0, 0, 0, 0, 0, U),
               {},
               At(1),
               {{"QA", 1}, {"QB", X}, {"QC", X}, {"QD", X}},
               true},
              {"violation on CKA, option on: only QA unknown",
               Resets(0, 0, 0, 0, 0, 0),
               kFellA,
               At(2),
               {{"QA", X}, {"QB", 1}, {"QC", 0}, {"QD", 0}},
               false,
               true,
               true},
              {"violation on CKA, option off: counts", Resets(0, 0, 0, 0, 0, 0), kFellA, At(2),
               Is(3), false, true, false}},
             ViolateFirstClock);
    // The upper three bits count by eight here: 14 is 7 there with QA at 0, so one step gives 0.
    // R0 at 1 must win over a CKB edge in the same evaluation.
    RunTable(k7493, kRipplePins,
             {{"CKB from 7 wraps", Resets0(0, 0, 0, 0), kFellB, At(14), Is(0)},
              {"R0 clears", Resets0(1, 1, 0, 0), kFellB, At(14), Is(0)},
              {"R0 unknown holds", Resets0(1, X, 0, 0), kFellB, At(14), Is(14)}});
    // Clr wins over Load. An unknown data input makes all outputs unknown even with Load at 0.
    RunTable(k74176, kRipplePins,
             {{"Clr and Load: 0", Latch(1, 1, 0, 0, 7), {}, At(3), Is(0)},
              {"Load: Q follows the data", Latch(0, 1, 0, 0, 7), {}, At(3), Is(7)},
              {"counts on Clk1", Latch(0, 0, 0, 0), {{"Clk1", 1}}, At(4), Is(5)},
              {"wraps 4 to 0 on Clk2", Latch(0, 0, 0, 0), {{"Clk2", 1}}, At(8), Is(0)},
              {"any unknown input: all unknown",
               devicetable::Join<In>({Latch(0, 0, 0, 0), {{"C", X}}}),
               {},
               At(4),
               Is(-1)}});
    // From 14 the upper count is 7 and wraps to 0, where the 74176 already wraps after 4.
    RunTable(k74177, kRipplePins,
             {{"Load undriven: all unknown", Latch(0, U, 0, 0), {}, At(4), Is(-1)},
              {"wraps 7 to 0 on Clk2", Latch(0, 0, 0, 0), {{"Clk2", 1}}, At(14), Is(0)}});
}

TEST(RippleCounters, MissingPins) {
    devicetable::ExpectSkippedWithout(
        {{k7490, kRipplePins, "R92", "One or more pins are not defined."},
         {k7493, kRipplePins, "QD", "One or more pins are not defined."},
         {k74176, kRipplePins, "Clk2", "One or more pins are not defined."}});
    // Without Load a 74177 counts as if Load were 0.
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", k74177, kRipplePins);
    // The pin is renamed and then made an output, so it is neither found as Load nor an input left
    // open. The second lookup has to use the new name.
    model->FindModelPin("Load")->m_name = "gone";
    model->FindModelPin("gone")->SetKind(kDirectionOutput);
    Case k{"counts without Load", Latch(0, 0, 0, 0), {{"Clk1", 1}}, At(4), Is(5)};
    // The second entry is Load, by the order in Latch; it must go because no pin has that name
    // now.
    k.inputs.erase(k.inputs.begin() + 1);
    RunCase(c, *model, k, ViolateFirstClock);
}

// Wires each output back to its own input, as an outside wire would, and
// pulses a clock; the count read after each pulse.
std::vector<int> Pulses(int type, const char* clock, int pulses, bool qaToCkb) {
    std::vector<int> seen;
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", type, kRipplePins);
    TModelPin* qa = model->FindModelPin("QA");
    const auto evaluate = [&](const std::vector<In>& in, const std::vector<In>& was) {
        Prepare(c, *model, {"", in, was}, ViolateBaseRecords);
        model->Evaluate(&c.doc, nullptr);
        // Settling each new output level onto its own pin makes it the count that the next
        // evaluation starts from.
        for (const std::string& name : kQ) {
            TModelPin* pin = model->FindModelPin(name);
            Settle(pin, pin->newLevel, pin->newStrength);
        }
    };
    const auto controls = [&](int r0) {
        return type == k7490 ? Resets(r0, r0, 0, 0, 0, 0) : Resets0(r0, r0, 0, 0);
    };
    // Both R0 inputs at 1 clear the counter, so the pulses start from 0.
    evaluate(controls(1), {});
    for (int i = 0; i < pulses; ++i) {
        // This level must be read before the evaluation, which may change it. From count 1 a CKA
        // pulse takes QA from 1 to 0, and the added CKB edge raises the upper part to 1, giving 2.
        const int qaBefore = qa->inputLevel;
        evaluate(controls(0), {{clock, 1}});
        // QA's wire is CKB's: its fall is the second clock's edge.
        if (qaToCkb && qaBefore == 1 && qa->inputLevel == 0) evaluate(controls(0), {{"CKB", 1}});
        int value = 0;
        for (int k = 0; k < 4; ++k) value |= model->FindModelPin(kQ[k])->inputLevel << k;
        seen.push_back(value);
    }
    return seen;
}

TEST(RippleCounters, LongSequences) {
    EXPECT_EQ(Pulses(k7490, "CKA", 11, true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
    // QD QC QB on CKB alone: 000, 001, 010, 100, 101, 110, 000.
    std::vector<int> high;
    // CKB does not move QA, so the shift drops it and leaves the upper count, which skips 3 and 7.
    for (int v : Pulses(k7492, "CKB", 7, false)) high.push_back(v >> 1);
    EXPECT_EQ(high, (std::vector<int>{1, 2, 4, 5, 6, 0, 1}));
    const std::vector<int> twelve = Pulses(k7492, "CKA", 24, true);
    // Twelve different values in 24 pulses, with 0 after pulses 12 and 24, show two full cycles
    // without a repeat inside either.
    EXPECT_EQ(std::set<int>(twelve.begin(), twelve.end()).size(), 12u);
    EXPECT_EQ(twelve[11], 0);
    EXPECT_EQ(twelve[23], 0);
    // On CKB alone the count goes up by 2, since QA, bit 0, stays at 0.
    EXPECT_EQ(Pulses(k7493, "CKB", 9, false), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 0, 2}));
}

}  // namespace
