/*
 * Drives five storage register models through timed steps and compares the outputs after each one.
 * The model keeps its state between the steps of one RunSteps call, so a step's expectation
 * depends on the steps before it, and reordering them changes the result. Helper functions build
 * the full input list for each type, which lets a step show just the values that matter. The steps
 * cover edges, clears and enables, and the way unknown or undriven inputs spread to some outputs
 * or to all of them.
 */
#include "digitalmodels/StorageRegisters.h"

#include <gtest/gtest.h>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/clocked_table_support.h"

using namespace devicetable;

namespace {

const std::vector<std::string> kStorageQ8 = {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"};

// The lowest bit comes first, matching Q1: 0x5A becomes 0, 1, 0, 1, 1, 0, 1, 0.
std::vector<int> StorageLevelsOf(int value, int bits) {
    std::vector<int> out;
    for (int i = 0; i < bits; ++i) out.push_back((value >> i) & 1);
    return out;
}

std::vector<In> StorageOctal(int clk, int en, int clr, int d) {
    return Join({{{"Clk", clk}, {"En", en}, {"Clr", clr}}, Bits("D", d, 8, 1)});
}

TEST(OctalDFlipFlopWithClear, ClearAtTheEdgeEnableAndLateBit) {
    const PinSetup setup{kStorageQ8, {}, {}};
    // Clr acts only at a rising clock, so the low Clr at 20 changes nothing and the edge at 40
    // clears. The edge at 60 stores 0xC3 although the outputs float. At 70 they show it without a
    // new edge, while the D inputs are already 0.
    RunSteps(
        151, setup,
        {
            {"start", 0, StorageOctal(0, 1, 1, 0), Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"edge loads", 10, StorageOctal(1, 1, 1, 0x5A),
             Levels(kStorageQ8, StorageLevelsOf(0x5A, 8))},
            {"clear without an edge: kept", 20, StorageOctal(1, 1, 0, 0x5A),
             Levels(kStorageQ8, StorageLevelsOf(0x5A, 8))},
            {"low", 30, StorageOctal(0, 1, 0, 0xFF), Levels(kStorageQ8, StorageLevelsOf(0x5A, 8))},
            {"edge with clear: all 0", 40, StorageOctal(1, 1, 0, 0xFF),
             Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"low", 50, StorageOctal(0, 1, 1, 0xC3), Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"edge while disabled: floats", 60, StorageOctal(1, 0, 1, 0xC3),
             Levels(kStorageQ8, std::vector<int>(8, X), 1)},
            {"enabled: the stored bits", 70, StorageOctal(1, 1, 1, 0),
             Levels(kStorageQ8, StorageLevelsOf(0xC3, 8))},
        });
    // From 0xFB to 0xFF only bit 2, D3, changes, and it does so 10 time units before the edge. The
    // other bits settled at 100, far outside the setup time, so Q3 alone becomes unknown.
    RunSteps(
        151, setup,
        {
            {"start", 0, StorageOctal(0, 1, 1, 0), Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"early", 100, StorageOctal(0, 1, 1, 0xFB), Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"D3 1 ns before the edge", 990, StorageOctal(0, 1, 1, 0xFF),
             Levels(kStorageQ8, StorageLevelsOf(0, 8))},
            {"edge", 1000, StorageOctal(1, 1, 1, 0xFF),
             Levels(kStorageQ8, {1, 1, X, 1, 1, 1, 1, 1})},
        },
        [](DigitalCircuit& c, CDigitalModel& model) {
            // A cast to a reference throws if the model is of another type, so a wrong type number
            // cannot pass unnoticed. The setup time has to exceed the 1 ns that the step above
            // names.
            dynamic_cast<TDynDevModel&>(model).setupTime.Parse("5n");
            c.doc.alertViolations = 0;
            c.doc.conflictAfterViolation = 1;
        });
}

const std::vector<std::string> kStorageQ4 = {"Q1", "Q2", "Q3", "Q4"};

TEST(QuadJKFlipFlop276, PresetClearAndToggle) {
    // Q2 alone toggles, when the third argument falls from 1 to 0; its rise at 20 changes nothing.
    // That argument stays 0 from 50 to 60, so the unknown outputs come from releasing preset and
    // clear together and not from a clock.
    RunSteps(153, PinSetup{kStorageQ4, {}, {}},
             {
                 {"start", 0, Jk276(1, 1, 1, 1, 1), Levels(kStorageQ4, {0, 0, 0, 0})},
                 {"toggle", 10, Jk276(1, 1, 0, 1, 1), Levels(kStorageQ4, {0, 1, 0, 0})},
                 {"high", 20, Jk276(1, 1, 1, 1, 1), Levels(kStorageQ4, {0, 1, 0, 0})},
                 {"toggle back", 30, Jk276(1, 1, 0, 1, 1), Levels(kStorageQ4, {0, 0, 0, 0})},
                 {"preset", 40, Jk276(0, 1, 1, 1, 1), Levels(kStorageQ4, {1, 1, 1, 1})},
                 {"both", 50, Jk276(0, 0, 0, 1, 1), Levels(kStorageQ4, {1, 1, 1, 1}, 4)},
                 {"released together: unknown", 60, Jk276(1, 1, 0, 1, 1),
                  Levels(kStorageQ4, {X, X, X, X})},
             });
}

// The B and D sources are fixed at opposite levels, so QB and QD always reveal which word was
// stored: word 1 gives 0 and 1, word 2 gives 1 and 0.
std::vector<In> Mux298(int ws, int clk, int a1, int a2, int c1, int c2) {
    return {{"WS", ws}, {"Clk", clk}, {"A1", a1}, {"A2", a2}, {"B1", 0},
            {"B2", 1},  {"C1", c1},   {"C2", c2}, {"D1", 1},  {"D2", 0}};
}

TEST(QuadMux298, StoresTheSelectedWordAndLeavesOtherBitsAlone) {
    const std::vector<std::string> out = {"QA", "QB", "QC", "QD"};
    // WS at 1 picks word 2 and at 0 word 1, stored as Clk rises. In the last step Clk stays high,
    // so the unknown select spoils all four outputs without an edge.
    RunSteps(
        154, PinSetup{out, {}, {}},
        {
            {"start", 0, Mux298(1, 0, 0, 1, 1, 1), Levels(out, {0, 0, 0, 0})},
            {"word 2", 10, Mux298(1, 1, 0, 1, 1, 1), Levels(out, {1, 1, 1, 0})},
            {"low", 20, Mux298(0, 0, 0, 1, U, 1), Levels(out, {1, 1, 1, 0})},
            // The undriven source spoils its own bit only; the bits after
            // it store their word as usual.
            {"word 1 with C1 undriven", 30, Mux298(0, 1, 0, 1, U, 1), Levels(out, {0, 0, X, 1})},
            {"select unknown", 40, Mux298(X, 1, 0, 1, 1, 1), Levels(out, {X, X, X, X})},
        });
}

std::vector<In> Reg396(int g, int clk, int d) {
    return Join({{{"G", g}, {"Clk", clk}}, Bits("D", d, 4, 1)});
}

TEST(StorageRegister396, TwoRanks) {
    const std::vector<std::string> out = {"1Q1", "1Q2", "1Q3", "1Q4", "2Q1", "2Q2", "2Q3", "2Q4"};
    // On each edge the second rank takes what the first held before it. After 0101 and then 1010,
    // the first rank shows 1010 and the second 0101, lowest bit first in the lists. G clears both
    // ranks while Clk stays high, so it needs no edge.
    RunSteps(
        158, PinSetup{out, {}, {}},
        {
            {"start", 0, Reg396(1, 0, 0b0101), Levels(out, {0, 0, 0, 0, 0, 0, 0, 0})},
            {"first edge", 10, Reg396(1, 1, 0b0101), Levels(out, {1, 0, 1, 0, 0, 0, 0, 0})},
            {"low", 20, Reg396(1, 0, 0b1010), Levels(out, {1, 0, 1, 0, 0, 0, 0, 0})},
            {"second edge", 30, Reg396(1, 1, 0b1010), Levels(out, {0, 1, 0, 1, 1, 0, 1, 0})},
            {"G low clears both", 40, Reg396(0, 1, 0b1010), Levels(out, std::vector<int>(8, 0))},
        });
    std::vector<In> unknownD = Reg396(1, 0, 0);
    // Index 2 is D1, after G and Clk. One unknown data bit makes all eight outputs unknown at
    // strength 0, even with the clock low.
    unknownD[2].level = X;
    RunSteps(158, PinSetup{out, {}, {}},
             {{"an unknown input", 10, unknownD, Levels(out, std::vector<int>(8, X), 0)}});
}

std::vector<In> Latch259(int g, int clr, int address, int d) {
    return Join({Bits("S", address, 3), {{"G", g}, {"Clr", clr}, {"D", d}}});
}

TEST(AddressableLatch259, FourModesAndUnknownAddress) {
    const std::vector<std::string> q = {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"};
    // Address 5 has S1 at 0, so reading the undriven pin as 0 would still select Q5. The expected
    // result is different: Q0 becomes unknown and Q5 keeps its 1.
    std::vector<In> s1Undriven = Latch259(1, 0, 5, 1);
    s1Undriven[1] = {"S1", U, 0};
    // G and Clr choose the mode: 1 and 0 latch the addressed bit and keep the rest, 0 and 0 hold
    // everything, 1 and 1 pass D to the addressed output and clear the others, 0 and 1 clear all.
    // With G at 0, an unknown Clr still holds.
    RunSteps(
        160, PinSetup{q, {}, {}},
        {
            {"latch 5", 10, Latch259(1, 0, 5, 1), Levels(q, {0, 0, 0, 0, 0, 1, 0, 0})},
            {"latch 2", 20, Latch259(1, 0, 2, 1), Levels(q, {0, 0, 1, 0, 0, 1, 0, 0})},
            {"memory", 30, Latch259(0, 0, 7, 1), Levels(q, {0, 0, 1, 0, 0, 1, 0, 0})},
            {"memory with clear unknown", 40, Latch259(0, X, 7, 1),
             Levels(q, {0, 0, 1, 0, 0, 1, 0, 0})},
            {"demultiplexer", 50, Latch259(1, 1, 5, 1), Levels(q, {0, 0, 0, 0, 0, 1, 0, 0})},
            {"address undriven: Q0 unknown", 60, s1Undriven, Levels(q, {X, 0, 0, 0, 0, 1, 0, 0})},
            {"clear", 70, Latch259(0, 1, 5, 1), Levels(q, std::vector<int>(8, 0))},
        });
}

TEST(StorageRegisters, MissingPinsAreReported) {
    // Each row removes an input, not an output, and all five types share the same message.
    ExpectSkippedWithout({
        {151, PinSetup{kStorageQ8, {}, {}}, "Clr", kPinsNotDefined},
        {153, PinSetup{kStorageQ4, {}, {}}, "K3", kPinsNotDefined},
        {154, PinSetup{{"QA", "QB", "QC", "QD"}, {}, {}}, "C2", kPinsNotDefined},
        {158, PinSetup{{"1Q1", "1Q2", "1Q3", "1Q4", "2Q1", "2Q2", "2Q3", "2Q4"}, {}, {}}, "G",
         kPinsNotDefined},
        {160, PinSetup{{"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"}, {}, {}}, "S2",
         kPinsNotDefined},
    });
}

}  // namespace
