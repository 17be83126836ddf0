/*
 * Checks AND-OR-INVERT gates, a wide NAND, an XOR pair, a priority encoder and a set of
 * complementary output elements against tables of inputs and expected outputs. Where the input
 * count allows it, the table is computed: a loop variable's bits become pin levels and the
 * expected output is worked out beside them. Hand-written cases add unknown and undriven inputs,
 * floating outputs and missing pins. The devices keep no state that the tables depend on, so the
 * cases can run in any order.
 */
#include "digitalmodels/GateArrays.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

// No inversion is requested, so the low output for a satisfied group comes from the device class
// itself.
const PinSetup kY{{"Y"}, {}, {}};

// Bit i of the pattern goes to the i-th letter: with ABCDEFGHIJK, 0b00111000000 sets bits 6, 7 and
// 8, which are G, H and I.
std::vector<In> Letters(const std::string& letters, int pattern) {
    std::vector<In> in;
    for (size_t i = 0; i < letters.size(); ++i)
        in.push_back({std::string(1, letters[i]), (pattern >> i) & 1});
    return in;
}

// NOT of the OR of the groups' ANDs, over every input pattern.
std::vector<Case> AoiSweep(const std::string& letters, const std::vector<std::string>& groups,
                           int highStrength) {
    // A low output is expected at strength 3 and a high one at the caller's strength. Each letter
    // in a group must also occur in letters, or the shift below would use an invalid position.
    // Eleven letters give 2048 cases.
    std::vector<Case> cases;
    for (int pattern = 0; pattern < (1 << letters.size()); ++pattern) {
        bool any = false;
        for (const std::string& group : groups) {
            bool all = true;
            for (char pin : group) all = all && ((pattern >> letters.find(pin)) & 1);
            any = any || all;
        }
        cases.push_back({letters + " " + std::to_string(pattern),
                         Letters(letters, pattern),
                         {{"Y", any ? 0 : 1, any ? 3 : highStrength}}});
    }
    return cases;
}

TEST(AndOrInvert, FourWideGroupings) {
    RunTable(143, kY, AoiSweep("ABCDEFGHIJK", {"ABCD", "EF", "GHI", "JK"}, 3));
    RunTable(143, {{"Y"}, {}, {"Y"}},
             {{"G H I high", Letters("ABCDEFGHIJK", 0b00111000000), {{"Y", 0}}},
              {"all groups low floats", Letters("ABCDEFGHIJK", 0b01010101010), {{"Y", 1, 1}}},
              {"one input undriven",
               Join({Letters("ABCDEFGHIJK", 0b00111000000), {{"J", U, 0}}}),
               {{"Y", X, 0}}}});

    // The pins that are present choose the grouping: without I, J and K the same type works as
    // four pairs.
    DigitalCircuit eight;
    CDigitalModel* aoi = AddWithout(eight, 143, kY, {"I", "J", "K"});
    for (const Case& k : AoiSweep("ABCDEFGH", {"AB", "CD", "EF", "GH"}, 3)) RunCase(eight, *aoi, k);

    // Without K alone the groups become 2, 3, 3 and 2 inputs wide.
    DigitalCircuit ten;
    CDigitalModel* wide = AddWithout(ten, 143, kY, {"K"});
    for (const Case& k : AoiSweep("ABCDEFGHIJ", {"AB", "CDE", "FGH", "IJ"}, 3))
        RunCase(ten, *wide, k);

    // Other combinations of absent pins match no grouping. The device reports that at each
    // evaluation, hence the second run, and schedules nothing.
    for (const std::vector<std::string>& left :
         std::vector<std::vector<std::string>>{{"I", "K"}, {"J", "K"}}) {
        DigitalCircuit c;
        CDigitalModel* bad = AddWithout(c, 143, kY, left);
        RunCase(
            c, *bad,
            {"pins " + left[0], {}, {{"Y", X, 1}}, {"one or more input pins are not defined."}});
        RunCase(c, *bad, {"again", {}, {{"Y", X, 1}}, {"one or more input pins are not defined."}});
        EXPECT_TRUE(c.doc.eventQueue.IsEmpty());
    }
}

TEST(AndOrInvert, TwoWide7455) {
    std::vector<Case> cases = AoiSweep("ABCDEFGH", {"ABCD", "EFGH"}, 3);
    // B is 0, so plain logic would settle the first group whatever A is; the device still answers
    // unknown, at strength 0.
    cases.push_back({"unknown", Join({Letters("ABCDEFGH", 0), {{"A", X}}}), {{"Y", X, 0}}});
    RunTable(149, kY, cases);
}

TEST(Nand74134, EnableAndInputs) {
    const std::string inputs = "ABCDEFGHIJKL";
    // EN is active low. 0xFFF raises all twelve inputs and 0xFFE lowers A. Disabled means floating
    // at strength 1, while an unknown enable gives strength 0 even with all inputs low.
    RunTable(150, kY,
             {
                 {"all high", Join({Letters(inputs, 0xFFF), {{"EN", 0}}}), {{"Y", 0}}},
                 {"one low", Join({Letters(inputs, 0xFFE), {{"EN", 0}}}), {{"Y", 1}}},
                 {"disabled", Join({Letters(inputs, 0xFFF), {{"EN", 1}}}), {{"Y", X, 1}}},
                 {"input undriven",
                  Join({Letters(inputs, 0xFFF), {{"EN", 0}, {"C", U, 0}}}),
                  {{"Y", X, 0}}},
                 {"enable unknown", Join({Letters(inputs, 0), {{"EN", X}}}), {{"Y", X, 0}}},
             });
}

// Pattern 17 sets A1 and N2: Y1 = (1 ^ 0) ^ 1 = 0 and Y2 = (0 ^ 0) ^ 1 = 1, so a high N2 turns
// both gates into XNORs.
TEST(XorXnor74135, BothGatesShareTheControl) {
    const PinSetup setup{{"Y1", "Y2"}, {}, {}};
    std::vector<Case> cases;
    for (int pattern = 0; pattern < 32; ++pattern) {
        const int a1 = pattern & 1, b1 = (pattern >> 1) & 1, a2 = (pattern >> 2) & 1,
                  b2 = (pattern >> 3) & 1, n2 = pattern >> 4;
        cases.push_back({"pattern " + std::to_string(pattern),
                         {{"A1", a1}, {"B1", b1}, {"A2", a2}, {"B2", b2}, {"N2", n2}},
                         {{"Y1", (a1 ^ b1) ^ n2}, {"Y2", (a2 ^ b2) ^ n2}}});
    }
    // B2 belongs to the second gate, yet an undriven level on it makes both outputs unknown.
    cases.push_back({"B2 undriven",
                     {{"A1", 1}, {"B1", 0}, {"A2", 1}, {"B2", U, 0}, {"N2", 0}},
                     {{"Y1", X}, {"Y2", X}}});
    cases.push_back({"N2 unknown",
                     {{"A1", 1}, {"B1", 0}, {"A2", 1}, {"B2", 0}, {"N2", X}},
                     {{"Y1", X}, {"Y2", X}}});
    RunTable(152, setup, cases);
}

// The highest low input wins, and its number comes out with every bit complemented. Pattern 20
// requests inputs 3 and 5: the highest is 5, binary 0101, so A = 0, B = 1, C = 0 and D = 1. With
// no request all four outputs are high.
TEST(Encoder147, EveryRequestPattern) {
    const PinSetup setup{{"A", "B", "C", "D"}, {}, {}};
    std::vector<Case> cases;
    for (int pattern = 0; pattern < 512; ++pattern) {  // bit i: input i + 1 low
        int highest = 0;
        for (int i = 0; i < 9; ++i) {
            if ((pattern >> i) & 1) highest = i + 1;
        }
        cases.push_back(
            {"requests " + std::to_string(pattern), Bits("", pattern ^ 0x1FF, 9, 1),
             Levels({"A", "B", "C", "D"}, {1 - (highest & 1), 1 - ((highest >> 1) & 1),
                                           1 - ((highest >> 2) & 1), 1 - (highest >> 3)})});
    }
    std::vector<In> unknown = Bits("", 0x1FF, 9, 1);
    unknown[4].level = U;
    cases.push_back({"input 5 undriven", unknown, Levels({"A", "B", "C", "D"}, {X, X, X, X})});
    RunTable(146, setup, cases);
}

// W carries the element's value and Y its complement. Elements 1 and 4 pass their input on; 2 and
// 3 AND two inputs. In contrast to the XOR pair, an unknown stays within its element.
TEST(OutputElements265, PassAndAndWithComplements) {
    const PinSetup setup{{"W1", "Y1", "W2", "Y2", "W3", "Y3", "W4", "Y4"}, {}, {}};
    const auto in = [](int a1, int a2, int b2, int a3, int b3, int a4) {
        return std::vector<In>{{"A1", a1}, {"A2", a2}, {"B2", b2},
                               {"A3", a3}, {"B3", b3}, {"A4", a4}};
    };
    RunTable(
        161, setup,
        {
            {"low ones", in(0, 1, 1, 1, 0, 1),
             Levels({"W1", "Y1", "W2", "Y2", "W3", "Y3", "W4", "Y4"}, {0, 1, 1, 0, 0, 1, 1, 0})},
            {"unknowns stay with their element", in(X, 0, U, 1, 1, 0),
             Levels({"W1", "Y1", "W2", "Y2", "W3", "Y3", "W4", "Y4"}, {X, X, X, X, 1, 0, 0, 1})},
        });
    // B2 is optional: without it the second element passes A2 through.
    DigitalCircuit c;
    CDigitalModel* noB = AddWithout(c, 161, setup, {"B2"});
    RunCase(c, *noB,
            {"element 2 without B passes A",
             {{"A1", 0}, {"A2", 1}, {"A3", 0}, {"B3", 0}, {"A4", 0}},
             {{"W2", 1}, {"Y2", 0}}});
}

// The expected texts differ in their first letter from type to type, and type 143 has separate
// texts for a missing output and a missing input.
TEST(GateArrays, MissingPinsSkipTheEvaluation) {
    ExpectSkippedWithout({
        {143, kY, "Y", "One or more pins are not defined."},
        {143, kY, "C", "one or more input pins are not defined."},
        {149, kY, "H", "one or more pins are not defined."},
        {150, kY, "L", "One or more pins are not defined."},
        {150, kY, "EN", "One or more pins are not defined."},
        {152, {{"Y1", "Y2"}, {}, {}}, "N2", "One or more pins are not defined."},
        {146, {{"A", "B", "C", "D"}, {}, {}}, "9", "One or more pins are not defined."},
        {161,
         {{"W1", "Y1", "W2", "Y2", "W3", "Y3", "W4", "Y4"}, {}, {}},
         "W3",
         "One or more pins are not defined."},
    });
}

}  // namespace
