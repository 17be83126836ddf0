/*
 * Checks four devices created by type code (9, 83, 92 and 110) and the class T74521 against
 * expected pin levels. Small helpers turn integers into lists of named input pins, and each case
 * pairs such a list with the output levels it should give. RunTable takes a type code, a pin setup
 * and the cases; tests that need a renamed pin, a wire or a hand-built model make a DigitalCircuit
 * and call RunCase on the placed model instead. The loops compute expected values with plain
 * integer arithmetic, and the last test covers absent pins.
 */
#include "digitalmodels/MsiDevices.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

const PinSetup kAlu381{{"P", "G", "F0", "F1", "F2", "F3"}, {}, {}};
// Names are paired with levels by position, so this order must match the one Alu381Levels returns,
// not the order in kAlu381.
const std::vector<std::string> kAluOut = {"F0", "F1", "F2", "F3", "P", "G"};

// The result holds S0 to S2 at 0 to 2, A0 to A3 at 3 to 6, B0 to B3 at 7 to 10 and Ci at 11.
// EdgeCases overwrites entries by these indexes, so reordering the groups would silently change
// which pin it disturbs.
std::vector<In> Alu381Inputs(int s, int a, int b, int ci) {
    return Join({Bits("S", s, 3), Bits("A", a, 4), Bits("B", b, 4), {{"Ci", ci}}});
}

std::vector<int> Alu381Levels(int f, int p, int g) {
    return {f & 1, (f >> 1) & 1, (f >> 2) & 1, (f >> 3) & 1, p, g};
}

// An unknown select makes all six outputs unknown. An unknown operand or carry in an arithmetic
// function makes F unknown but sets P and G to 1, even for 9 plus 6, which otherwise gives P 0.
// The xor case differs: the unknown A1 counts as 0, so 0 xor 2 still gives a definite 2.
TEST(Alu381, EdgeCases) {
    std::vector<In> s2Unknown = Alu381Inputs(3, 9, 6, 0);
    s2Unknown[2].level = X;
    std::vector<In> a1Unknown = Alu381Inputs(4, 0, 0b0010, 0);
    a1Unknown[4].level = X;  // A1
    std::vector<In> bUndriven = Alu381Inputs(3, 9, 6, 0);
    bUndriven[7].level = U;  // B0
    bUndriven[7].strength = 0;
    std::vector<In> sUndriven = Alu381Inputs(7, 0, 0, 0);
    sUndriven[0].level = U;
    std::vector<In> ciUnknown = Alu381Inputs(2, 9, 6, X);
    RunTable(
        9, kAlu381,
        {
            {"9 plus 6", Alu381Inputs(3, 9, 6, 0), Levels(kAluOut, Alu381Levels(15, 0, 1))},
            {"9 plus 6 plus 1", Alu381Inputs(3, 9, 6, 1), Levels(kAluOut, Alu381Levels(0, 0, 1))},
            {"5 minus 5", Alu381Inputs(1, 5, 5, 1), Levels(kAluOut, Alu381Levels(0, 0, 1))},
            {"select unknown", s2Unknown, Levels(kAluOut, {X, X, X, X, X, X})},
            {"select undriven is unknown", sUndriven, Levels(kAluOut, {X, X, X, X, X, X})},
            {"xor with A1 unknown", a1Unknown, Levels(kAluOut, Alu381Levels(0b0010, 1, 1))},
            {"operand undriven", bUndriven, Levels(kAluOut, {X, X, X, X, 1, 1})},
            {"carry unknown", ciUnknown, Levels(kAluOut, {X, X, X, X, 1, 1})},
        });
}

// Runs 8 * 16 * 16 * 2 = 8192 / 2 = 4096 input combinations on one placed device, so a result that
// depended on the previous case would show up too.
TEST(Alu381, EveryFunctionOperandPairAndCarry) {
    DigitalCircuit c;
    CDigitalModel* alu = c.Add("U1", 9, kAlu381);
    for (int s = 0; s < 8; ++s) {
        for (int a = 0; a < 16; ++a) {
            for (int b = 0; b < 16; ++b) {
                for (int ci = 0; ci < 2; ++ci) {
                    // These defaults are the full expectation for select 0, and the P and G levels
                    // for selects 4 to 6.
                    int f = 0, p = 1, g = 1;
                    switch (s) {
                        case 1:
                            // Adding 32 keeps the left side of % positive, because C++ gives a
                            // negative remainder for a negative dividend. The lowest value is 0 -
                            // 15 - 1 + 0 = -16, which becomes 16 and yields 0.
                            f = (b - a - 1 + ci + 32) % 16;
                            // G and P are low when true and ignore Ci. B minus A is B plus the
                            // complement of A, so b + 15 - a reaches 16 exactly when b > a, and
                            // equals 15 when b == a. These are the same tests case 3 makes on a +
                            // b.
                            g = b > a ? 0 : 1;
                            p = b == a ? 0 : 1;
                            break;
                        case 2:
                            f = (a - b - 1 + ci + 32) % 16;
                            g = a > b ? 0 : 1;
                            p = a == b ? 0 : 1;
                            break;
                        case 3:
                            f = (a + b + ci) % 16;
                            g = a + b >= 16 ? 0 : 1;
                            p = a + b == 15 ? 0 : 1;
                            break;
                        case 4:
                            f = a ^ b;
                            break;
                        case 5:
                            f = a | b;
                            break;
                        case 6:
                            f = a & b;
                            break;
                        case 7:
                            f = 15;
                            g = 0;
                            break;
                        default:
                            break;
                    }
                    const std::string what = "S " + std::to_string(s) + " A " + std::to_string(a) +
                                             " B " + std::to_string(b) + " Ci " +
                                             std::to_string(ci);
                    RunCase(
                        c, *alu,
                        {what, Alu381Inputs(s, a, b, ci), Levels(kAluOut, Alu381Levels(f, p, g))});
                    // Stops at the first wrong combination; otherwise one broken function could
                    // report hundreds of failures.
                    if (HasFailure()) return;
                }
            }
        }
    }
}

// With Ci inverted, a pin level of 0 is a carry of 1, so 1 + 1 + 1 gives 3. P and G stay 1 because
// 1 + 1 is neither 15 nor above it.
TEST(Alu381, CarryIsReadThroughItsInversion) {
    PinSetup inverted = kAlu381;
    inverted.inverted = {"Ci"};
    RunTable(9, inverted,
             {{"low carry pin means carry", Alu381Inputs(3, 1, 1, 0),
               Levels(kAluOut, Alu381Levels(3, 1, 1))}});
}

TEST(Alu381, OperandsComeFromTheirWires) {
    DigitalCircuit c;
    CDigitalModel* alu = c.Add("U1", 9, kAlu381);
    // The case sets pin A0 to 1, yet F must come out unknown, which proves that a joined wire's
    // level overrides the pin's own.
    CWire* wire = c.Join("a0", {{alu, "A0"}});
    wire->level = kLevelUnknown;
    wire->strength = kStrengthStrong;
    RunCase(c, *alu,
            {"A0 at 1 but its wire unknown", Alu381Inputs(3, 1, 2, 0),
             Levels(kAluOut, {X, X, X, X, 1, 1})});
}

const PinSetup kDecimal{{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, {}, {}};
const std::vector<std::string> kDecimalOut = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Codes 10 to 15 select no output, so all ten stay high. Code 6 sets B and C and pulls only output
// 6 low.
TEST(Bcd7442, EveryCode) {
    std::vector<Case> cases;
    for (int n = 0; n < 16; ++n) {
        std::vector<int> levels(10, 1);
        if (n < 10) levels[static_cast<size_t>(n)] = 0;
        cases.push_back(
            {"code " + std::to_string(n),
             std::vector<In>{{"A", n & 1}, {"B", (n >> 1) & 1}, {"C", (n >> 2) & 1}, {"D", n >> 3}},
             Levels(kDecimalOut, levels)});
    }
    // With A at 1 and B and D at 0 the code can only be 1 or 5, but the model is expected to make
    // all ten outputs unknown rather than just those two.
    cases.push_back({"C undriven",
                     {{"A", 1}, {"B", 0}, {"C", U, 0}, {"D", 0}},
                     Levels(kDecimalOut, std::vector<int>(10, X))});
    RunTable(83, kDecimal, cases);
}

const PinSetup kAoi51{{"Y1", "Y2"}, {}, {}};

// Y1 is the inverse of (A1 and B1 and C1) or (D1 and E1 and F1); Y2 is the inverse of (A2 and B2)
// or (C2 and D2). One fully high group settles the output at 0 even if the other holds an undriven
// pin, and a low pin settles its group even beside an unknown one.
TEST(AndOrInvert51, BothForms) {
    const auto ls = [](int a1, int b1, int c1, int d1, int e1, int f1) {
        return std::vector<In>{{"A1", a1}, {"B1", b1}, {"C1", c1}, {"D1", d1}, {"E1", e1},
                               {"F1", f1}, {"A2", 0},  {"B2", 0},  {"C2", 0},  {"D2", 0}};
    };
    RunTable(92, kAoi51,
             {
                 {"A1 low, second group high", ls(0, 1, 1, 1, 1, 1), {{"Y1", 0}, {"Y2", 1}}},
                 {"A1 unknown, D1 low", ls(X, 1, 1, 0, 1, 1), {{"Y1", X}, {"Y2", 1}}},
                 {"both groups low", ls(0, 1, 1, 1, 0, 1), {{"Y1", 1}}},
                 {"first group high", ls(1, 1, 1, U, 0, 1), {{"Y1", 0}}},
                 {"undriven counts as unknown", ls(1, 1, U, 1, 1, 0), {{"Y1", X}}},
                 {"second gate",
                  {{"A1", 0}, {"D1", 0}, {"A2", 1}, {"B2", 1}, {"C2", 0}, {"D2", X}},
                  {{"Y1", 1}, {"Y2", 0}}},
                 {"second gate unknown",
                  {{"A1", 0}, {"D1", 0}, {"A2", 1}, {"B2", X}, {"C2", 0}, {"D2", 1}},
                  {{"Y2", X}}},
             });
    // Without E1 and F1 the first gate is two groups of two.
    DigitalCircuit c;
    CDigitalModel* gate = c.Add("U1", 92, kAoi51);
    // Renaming takes the pins away from lookup by name without removing them. It has to happen
    // before the first RunCase on this gate.
    gate->FindModelPin("E1")->m_name = "N1";
    gate->FindModelPin("F1")->m_name = "N2";
    RunCase(c, *gate, {"7451 form", {{"A1", 0}, {"B1", 1}, {"C1", 1}, {"D1", 1}}, {{"Y1", 0}}});
    RunCase(c, *gate, {"7451 form low", {{"A1", 1}, {"B1", 0}, {"C1", 1}, {"D1", 0}}, {{"Y1", 1}}});
}

const PinSetup kIdentity{{"PeqQ"}, {}, {}};

// PeqQ is low only when both bytes match and Eq is low. Since pq puts P0 to P7 first, index 3 is
// P3.
TEST(Identity74521, EqualityEnableAndUnknowns) {
    const auto pq = [](int p, int q, int eq) {
        return Join({Bits("P", p, 8), Bits("Q", q, 8), {{"Eq", eq}}});
    };
    std::vector<In> undriven = pq(0x5A, 0x5A, 0);
    undriven[3] = {"P3", U, 0};
    // The class has no type code: circuits name it, so the pins are its own.
    std::unique_ptr<Persistent> made(ClassRecord::Find("T74521")->create());
    ASSERT_NE(dynamic_cast<T74521*>(made.get()), nullptr);
    const Case cases[] = {
        {"equal, enabled", pq(0x5A, 0x5A, 0), {{"PeqQ", 0}}},
        {"equal, disabled", pq(0x5A, 0x5A, 1), {{"PeqQ", 1}}},
        {"different", pq(0x5A, 0x5B, 0), {{"PeqQ", 1}}},
        {"undriven", undriven, {{"PeqQ", X, 0}}},
        {"enable unknown", pq(0, 0, X), {{"PeqQ", X, 0}}},
    };
    for (const Case& k : cases) {
        DigitalCircuit c;
        // Place takes over the model through the move, so each case builds a fresh one with its
        // pins and afterwards uses only the returned pointer.
        auto model = std::make_unique<T74521>();
        for (int i = 0; i < 8; ++i) model->AddModelPin("P" + std::to_string(i), kDirectionInput);
        for (int i = 0; i < 8; ++i) model->AddModelPin("Q" + std::to_string(i), kDirectionInput);
        model->AddModelPin("Eq", kDirectionInput);
        model->AddModelPin("PeqQ", kDirectionOutput);
        CDigitalModel* placed = c.Place("U1", std::move(model));
        RunCase(c, *placed, k);
    }
    DigitalCircuit c;
    auto model = std::make_unique<T74521>();
    // Only P0 and PeqQ exist here, so the evaluation must report the missing pins and leave the
    // output unknown.
    model->AddModelPin("P0", kDirectionInput);
    model->AddModelPin("PeqQ", kDirectionOutput);
    CDigitalModel* placed = c.Place("U1", std::move(model));
    RunCase(c, *placed, {"seven bits short", {}, {{"PeqQ", X, 1}}, {kPinsNotDefined}});
}

const PinSetup kAdder82{{"sum1", "sum2", "C1"}, {}, {}};

// Pins count from 1, hence the last argument of Bits. The largest sum, 3 + 3 + 1 = 7, sets sum1,
// sum2 and C1.
TEST(Adder7482, EverySum) {
    std::vector<Case> cases;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            for (int c0 = 0; c0 < 2; ++c0) {
                const int v = a + b + c0;
                cases.push_back(
                    {std::to_string(a) + "+" + std::to_string(b) + "+" + std::to_string(c0),
                     Join({Bits("A", a, 2, 1), Bits("B", b, 2, 1), {{"C0", c0}}}),
                     Levels({"sum1", "sum2", "C1"}, {v & 1, (v >> 1) & 1, v >> 2})});
            }
        }
    }
    // 3 + 3 is 6 or 7 depending on the carry, so sum2 and C1 would be 1 either way, yet an
    // undriven C0 must make all three outputs unknown.
    cases.push_back({"carry undriven",
                     Join({Bits("A", 3, 2, 1), Bits("B", 3, 2, 1), {{"C0", U, 0}}}),
                     Levels({"sum1", "sum2", "C1"}, {X, X, X})});
    RunTable(110, kAdder82, cases);
}

TEST(MsiDevices, MissingPinsSkipTheEvaluation) {
    // Each row leaves out one pin and gives the message expected for it. Inputs and outputs are
    // both covered, since either kind must stop the evaluation.
    ExpectSkippedWithout({
        {9, kAlu381, "B2", "One or more pins on 74381 are not defined."},
        {9, kAlu381, "G", "One or more pins on 74381 are not defined."},
        {83, kDecimal, "C", "One or more pins are not defined."},
        {83, kDecimal, "7", "One or more pins are not defined."},
        {92, kAoi51, "D2", "One or more pins are not defined."},
        {92, kAoi51, "Y1", "One or more pins are not defined."},
        {110, kAdder82, "C0", "7482 doesn't have the correct pins."},
        {110, kAdder82, "C1", "7482 doesn't have the correct pins."},
    });
}

}  // namespace
