/*
 * Checks three digital part models, a 4-bit ALU, a look-ahead carry generator and a parity part,
 * against results worked out in plain integer arithmetic. The single-part tests build a list of
 * input levels and a list of expected outputs, then hand both to the table helpers. The last test
 * instead wires four ALUs and the carry generator into a 16-bit unit, drives it through sources,
 * steps the simulation and reads the sum from named wires. It does so twice, on the circuit as
 * built and on a copy passed through an archive, so parts and wires are found by name there.
 */
#include "digitalmodels/Alu181.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>

#include "digitalmodels/device_table_support.h"
#include "platform/FileVersion.h"

using namespace devicetable;

namespace {

const PinSetup kAlu{{"P", "G", "AeqB", "C0", "F0", "F1", "F2", "F3"}, {}, {}};
const std::vector<std::string> kF = {"F0", "F1", "F2", "F3"};

// Bits 0 to 3 of the code become S0 to S3 and bit 4 becomes M, so code 25 (binary 11001) means
// select 9 in logic mode. The select bits come first in the list, and EdgeCases relies on that
// when it picks S1 by index.
std::vector<In> AluInputs(int code, int a, int b, int ci) {
    return Join({Bits("S", code & 15, 4),
                 {{"M", code >> 4}, {"CI", ci}},
                 Bits("A", a, 4),
                 Bits("B", b, 4)});
}

// The published function table for active-high data: logic functions for
// M = 1, arithmetic for M = 0 with the carry added (a low carry-in means
// carry).
int ActiveHighF(int code, int a, int b, int ci) {
    // Subtracting from 15 complements four bits and stays within 0 to 15, whereas ~a would also
    // set the bits above them.
    const int na = 15 - a, nb = 15 - b;
    if (code >= 16) {
        const int logic[16] = {
            na,     15 - (a | b), na & b, 0,     15 - (a & b), nb,     a ^ b, a & nb,
            na | b, 15 - (a ^ b), b,      a & b, 15,           a | nb, a | b, a};
        return logic[code - 16];
    }
    // These entries are not yet wrapped to four bits. They range from -16 (0 - 15 - 1) to 30 (15 +
    // 15).
    const int arithmetic[16] = {
        a,         a | b,        a | nb,       -1,    a + (a & nb),       (a | b) + (a & nb),
        a - b - 1, (a & nb) - 1, a + (a & b),  a + b, (a | nb) + (a & b), (a & b) - 1,
        a + a,     (a | b) + a,  (a | nb) + a, a - 1};
    // Adding 64 makes the value positive before the remainder, since % in C++ keeps a negative
    // sign. For code 6 with A 3, B 5 and CI 1 the entry is -3, and 61 % 16 gives 13.
    return (arithmetic[code] + (ci == 0 ? 1 : 0) + 64) % 16;
}

// Runs all 32 * 16 * 16 * 2 = 16384 input combinations through one model instance, so each case
// starts from the state the case before it left behind.
TEST(Alu181, EveryFunctionOperandPairAndCarry) {
    DigitalCircuit c;
    CDigitalModel* alu = c.Add("U1", 51, kAlu);
    for (int code = 0; code < 32; ++code) {
        for (int a = 0; a < 16; ++a) {
            for (int b = 0; b < 16; ++b) {
                for (int ci = 0; ci < 2; ++ci) {
                    const int f = ActiveHighF(code, a, b, ci);
                    std::vector<Out> out = Levels(kF, {f & 1, (f >> 1) & 1, (f >> 2) & 1, f >> 3});
                    // AeqB follows the F outputs alone: high exactly when all four are 1, whatever
                    // the function. Its strength differs by level, 1 when high and 3 when low, so
                    // both must be checked.
                    out.push_back(f == 15 ? Out{"AeqB", 1, 1} : Out{"AeqB", 0, 3});
                    const int carryIn = ci == 0 ? 1 : 0;
                    // The carry out is compared only for the add and subtract codes, and it is
                    // active low: 9 + 8 without carry reaches 17, so C0 is 0.
                    if (code == 9) out.push_back({"C0", a + b + carryIn >= 16 ? 0 : 1});
                    // Subtraction is addition of the complement, so 7 - 7 without carry is 7 + 8 =
                    // 15, which stays below 16 and leaves C0 at 1.
                    if (code == 6) out.push_back({"C0", a + (15 - b) + carryIn >= 16 ? 0 : 1});
                    RunCase(c, *alu,
                            {"code " + std::to_string(code) + " A " + std::to_string(a) + " B " +
                                 std::to_string(b) + " CI " + std::to_string(ci),
                             AluInputs(code, a, b, ci), out});
                    // Stops at the first failing combination, which keeps one fault from printing
                    // thousands of messages.
                    if (HasFailure()) return;
                }
            }
        }
    }
}

TEST(Alu181, EdgeCases) {
    std::vector<In> s1Unknown = AluInputs(9, 1, 1, 1);
    s1Unknown[1].level = X;
    std::vector<In> a2Unknown = AluInputs(9, 1, 1, 1);
    for (In& in : a2Unknown) {
        if (in.pin == "A2") in.level = X;
    }
    std::vector<In> bUndriven = AluInputs(9, 1, 1, 1);
    for (In& in : bUndriven) {
        // The whole entry is replaced because an undriven input needs strength 0 along with level
        // U; setting the level alone, as for X, would leave the strength unchanged.
        if (in.pin == "B3") in = {"B3", U, 0};
    }
    // A single unknown or undriven input is expected to turn all eight outputs unknown, including
    // those that do not depend on it logically.
    const std::vector<std::string> all = {"F0", "F1", "F2", "F3", "P", "G", "AeqB", "C0"};
    // Comparing by subtraction shows in the row with equal operands: 7 - 7 - 1 is -1, which wraps
    // to 15, so all F bits and AeqB go high. In the row with carry, 15 + 15 + 1 = 31 leaves F at
    // 15 and brings C0 low.
    RunTable(
        51, kAlu,
        {
            {"15 plus 1", AluInputs(9, 15, 1, 1), Join({Levels(kF, {0, 0, 0, 0}), {{"C0", 0}}})},
            {"1 plus 1", AluInputs(9, 1, 1, 1), Join({Levels(kF, {0, 1, 0, 0}), {{"C0", 1}}})},
            {"1 plus 1 plus carry", AluInputs(9, 1, 1, 0), Levels(kF, {1, 1, 0, 0})},
            {"logic F = A", AluInputs(31, 15, 3, 1),
             Join({Levels(kF, {1, 1, 1, 1}), {{"AeqB", 1, 1}}})},
            {"A XNOR B", AluInputs(25, 0b1100, 0b1010, 1), Levels(kF, {1, 0, 0, 1})},
            {"select unknown", s1Unknown, Levels(all, std::vector<int>(8, X))},
            {"operand unknown", a2Unknown, Levels(all, std::vector<int>(8, X))},
            {"operand undriven", bUndriven, Levels(all, std::vector<int>(8, X))},
            {"equal operands subtracted", AluInputs(6, 7, 7, 1),
             Join({Levels(kF, {1, 1, 1, 1}), {{"AeqB", 1, 1}, {"P", 0}, {"C0", 1}}})},
            {"15 minus 0 with carry", AluInputs(6, 15, 0, 0),
             Join({Levels(kF, {1, 1, 1, 1}), {{"AeqB", 1, 1}, {"C0", 0}}})},
        });
}

const PinSetup kCarry{{"Co0", "Co1", "Co2", "CP", "CG"}, {}, {}};
const std::vector<std::string> kCarryOut = {"Co0", "Co1", "Co2", "CP", "CG"};

TEST(CarryGenerator182, EveryInputPattern) {
    std::vector<Case> cases;
    // Nine inputs give 512 patterns: bit 0 is CI, and each stage i takes bit 1 + 2i for P and bit
    // 2 + 2i for G.
    for (int pattern = 0; pattern < 512; ++pattern) {
        const int ci = pattern & 1;
        int p[4], g[4];
        std::vector<In> in = {{"CI", ci}};
        for (int i = 0; i < 4; ++i) {
            const int pin = (pattern >> (1 + 2 * i)) & 1, gin = (pattern >> (2 + 2 * i)) & 1;
            in.push_back({"P" + std::to_string(i), pin});
            in.push_back({"G" + std::to_string(i), gin});
            p[i] = 1 - pin;  // active low
            g[i] = 1 - gin;
        }
        // Carries by ripple: the look-ahead must agree with it.
        const int c1 = g[0] | (p[0] & ci), c2 = g[1] | (p[1] & c1), c3 = g[2] | (p[2] & c2);
        const int c4 = g[3] | (p[3] & c3);
        // Group generate leaves out CI on purpose of definition: it is the carry the four stages
        // produce by themselves, while group propagate tells whether an incoming carry would pass
        // through.
        const int groupGenerate = g[3] | (p[3] & (g[2] | (p[2] & (g[1] | (p[1] & g[0])))));
        const int groupPropagate = p[0] & p[1] & p[2] & p[3];
        // Tests the expected values against each other, not the model: the rippled carry must
        // equal the one built from the group signals.
        EXPECT_EQ(c4, groupGenerate | (groupPropagate & ci));
        cases.push_back({"pattern " + std::to_string(pattern), in,
                         Levels(kCarryOut, {c1, c2, c3, 1 - groupPropagate, 1 - groupGenerate})});
    }
    // With the other P and G inputs high, only Co0 really depends on P0, yet all five outputs are
    // expected to be unknown.
    cases.push_back({"one input undriven",
                     {{"CI", 1},
                      {"P0", U, 0},
                      {"G0", 1},
                      {"P1", 1},
                      {"G1", 1},
                      {"P2", 1},
                      {"G2", 1},
                      {"P3", 1},
                      {"G3", 1}},
                     Levels(kCarryOut, {X, X, X, X, X})});
    RunTable(52, kCarry, cases);
}

const PinSetup kParity{{"Even", "Odd"}, {}, {}};

TEST(Parity280, EveryInputPattern) {
    std::vector<Case> cases;
    for (int pattern = 0; pattern < 512; ++pattern) {
        std::vector<In> in;
        int ones = 0;
        for (int i = 0; i < 9; ++i) {
            const int level = (pattern >> i) & 1;
            in.push_back({std::string(1, static_cast<char>('A' + i)), level});
            ones += level;
        }
        // Zero ones count as even, so pattern 0 expects Even high and Odd low.
        const int even = ones % 2 == 0 ? 1 : 0;
        cases.push_back(
            {"pattern " + std::to_string(pattern), in, {{"Even", even}, {"Odd", 1 - even}}});
    }
    cases.push_back({"one undriven",
                     std::vector<In>{{"A", 1},
                                     {"B", 1},
                                     {"C", 1},
                                     {"D", 0},
                                     {"E", 0},
                                     {"F", 0},
                                     {"G", 0},
                                     {"H", 0},
                                     {"I", U, 0}},
                     {{"Even", X}, {"Odd", X}}});
    RunTable(53, kParity, cases);
    // Inputs are only counted: a model with fewer of them still works.
    DigitalCircuit c;
    CDigitalModel* parity = c.Add("U1", 53, kParity);
    // The pin is both renamed and made an output, so neither its name nor its direction still
    // marks it as an input. The next lookup has to use the new name.
    parity->FindModelPin("I")->m_name = "spare";
    parity->FindModelPin("spare")->SetKind(kDirectionOutput);
    RunCase(c, *parity,
            {"eight inputs",
             {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 0}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}},
             {{"Even", 0}, {"Odd", 1}}});
}

TEST(Alu181Group, MissingPinsSkipTheEvaluation) {
    ExpectSkippedWithout({
        {51, kAlu, "AeqB", "One or more pins on 74181 are not defined."},
        {51, kAlu, "B1", "One or more pins on 74181 are not defined."},
        {52, kCarry, "G3", "One or more pins are not defined."},
        {52, kCarry, "CG", "One or more pins are not defined."},
        {53, kParity, "Odd", "One or more pins are not defined."},
    });
}

// Four ALUs and the look-ahead carry generator on real wires, each input bit
// driven by its own source.
class Alu16 {
public:
    // The instance and wire names given here are a contract: RunSums finds the sources by name and
    // ReadResult finds the wires f0 to f15 and cout.
    explicit Alu16(DigitalCircuit& c) {
        const auto source = [&c](const std::string& name) {
            return static_cast<TestSource*>(c.Place(name, TestSource::Make()));
        };
        carry = c.Add("U5", 52, kCarry);
        for (int k = 0; k < 4; ++k) alus.push_back(c.Add("U" + std::to_string(k + 1), 51, kAlu));
        for (const char* name : {"S0", "S1", "S2", "S3", "M"}) {
            TestSource* s = source(name);
            select.push_back(s);
            std::vector<std::pair<CDigitalModel*, std::string>> pins = {{s, "port"}};
            for (CDigitalModel* alu : alus) pins.emplace_back(alu, name);
            c.Join(name, pins);
        }
        carryIn = source("CN");
        // The outside carry goes to the lowest ALU and the generator only; the other three ALUs
        // take theirs from the generator.
        c.Join("cn", {{carryIn, "port"}, {alus[0], "CI"}, {carry, "CI"}});
        for (int bit = 0; bit < 16; ++bit) {
            CDigitalModel* alu = alus[static_cast<size_t>(bit / 4)];
            const std::string local = std::to_string(bit % 4);
            a.push_back(source("A" + std::to_string(bit)));
            b.push_back(source("B" + std::to_string(bit)));
            c.Join("a" + std::to_string(bit), {{a.back(), "port"}, {alu, "A" + local}});
            c.Join("b" + std::to_string(bit), {{b.back(), "port"}, {alu, "B" + local}});
            // This wire has a single pin and exists so that the output bit can be read by name.
            c.Join("f" + std::to_string(bit), {{alu, "F" + local}});
        }
        for (int k = 0; k < 4; ++k) {
            const std::string s = std::to_string(k);
            c.Join("p" + s, {{alus[static_cast<size_t>(k)], "P"}, {carry, "P" + s}});
            c.Join("g" + s, {{alus[static_cast<size_t>(k)], "G"}, {carry, "G" + s}});
            // Co0 to Co2 feed the ALUs above the first, so the top one has no successor here and
            // its own C0 becomes the carry out of the whole unit.
            if (k < 3)
                c.Join("c" + s, {{carry, "Co" + s}, {alus[static_cast<size_t>(k) + 1], "CI"}});
        }
        c.Join("cout", {{alus[3], "C0"}});
    }

    // Source i receives bit i of the value, so each vector must be filled from the least
    // significant bit up. The select list runs S0 to S3 and then M, matching the codes used by
    // AluInputs.
    static void Drive(CCktDoc& doc, const std::vector<TestSource*>& sources, int value) {
        for (size_t i = 0; i < sources.size(); ++i) sources[i]->Set(doc, (value >> i) & 1);
    }

    std::vector<CDigitalModel*> alus;
    CDigitalModel* carry;
    std::vector<TestSource*> select, a, b;
    TestSource* carryIn;
};

// The 16-bit result and the carry out read from the wires; -1 while any is
// not 0 or 1.
int64_t ReadResult(CCktDoc& doc) {
    int64_t value = 0;
    for (int bit = 0; bit < 16; ++bit) {
        const int level = doc.FindWireByName("f" + std::to_string(bit))->level;
        // Valid results lie between 0 and 0x1FFFF, so -1 cannot be mistaken for a sum.
        if (level != 0 && level != 1) return -1;
        value |= int64_t{level} << bit;
    }
    const int carryOut = doc.FindWireByName("cout")->level;
    if (carryOut != 0 && carryOut != 1) return -1;
    return value | int64_t{carryOut == 0} << 16;  // a low carry out means carry
}

// Works from a name map instead of an Alu16, because the circuit read back from the archive has
// parts but no such object. A missing name throws from at(), and the cast requires that the named
// part is a TestSource.
std::vector<int64_t> RunSums(CCktDoc& doc, const std::map<std::string, CDigitalModel*>& models,
                             const std::vector<std::array<int, 4>>& runs) {
    const auto source = [&models](const std::string& name) {
        return static_cast<TestSource*>(models.at(name));
    };
    std::vector<TestSource*> select, a, b;
    for (const char* name : {"S0", "S1", "S2", "S3", "M"}) select.push_back(source(name));
    for (int bit = 0; bit < 16; ++bit) {
        a.push_back(source("A" + std::to_string(bit)));
        b.push_back(source("B" + std::to_string(bit)));
    }
    doc.initialConditionMode = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(2000);
    std::vector<int64_t> results;
    // The simulation is reset once, before the loop, so every run starts from the levels of the
    // previous one and must settle within a single step.
    for (const auto& [code, av, bv, ci] : runs) {
        Alu16::Drive(doc, select, code);
        Alu16::Drive(doc, a, av);
        Alu16::Drive(doc, b, bv);
        source("CN")->Set(doc, ci);
        doc.StepDigitalSim();
        results.push_back(ReadResult(doc));
    }
    return results;
}

TEST(Alu181Group, SixteenBitsWithLookAheadCarry) {
    FileVersionScope versions(156, 156);
    DigitalCircuit original;
    Alu16 alu(original);
    std::map<std::string, CDigitalModel*> models;
    original.doc.ForEachDigitalPart(
        [&](CPartBase& part, CDigitalModel& model) { models[part.GetInstanceName()] = &model; });

    // The fixed seed makes mt19937 give the same operands on every run, so a failure can be
    // repeated.
    std::mt19937 random(181);
    std::vector<std::array<int, 4>> runs;
    std::vector<int64_t> expected;
    for (int i = 0; i < 40; ++i) {
        const int av = static_cast<int>(random() & 0xFFFF),
                  bv = static_cast<int>(random() & 0xFFFF);
        for (int ci = 0; ci < 2; ++ci) {
            const int carry = ci == 0 ? 1 : 0;
            runs.push_back({9, av, bv, ci});  // A plus B
            expected.push_back(int64_t{av} + bv + carry);
            runs.push_back({6, av, bv, ci});  // A minus B minus 1
            // Bit 16 holds the carry: 5 minus 3 with carry in is 5 + 65532 + 1 = 0x10002, a
            // difference of 2 with the carry set.
            expected.push_back(int64_t{av} + (0xFFFF - bv) + carry);
        }
    }
    runs.push_back({9, 0xFFFF, 0, 0});  // the carry ripples through all four
    expected.push_back(0x10000);

    DigitalCircuit copy;
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    // A wrong part count ends the test here, before the lookups by name below.
    ASSERT_EQ(read.size(), models.size());
    EXPECT_STREQ(read.at("U1")->GetClassRecord()->name, "T181");
    EXPECT_STREQ(read.at("U5")->GetClassRecord()->name, "T182");

    EXPECT_EQ(RunSums(original.doc, models, runs), expected);
    EXPECT_EQ(RunSums(copy.doc, read, runs), expected) << "archived and read back";
}

}  // namespace
