/*
 * Checks the decimal and seven-segment decoder models by building tables of cases and running them
 * against a model picked by its type number. A case pairs input levels, some with a strength, with
 * the output levels and strengths expected in return. Small builders turn a number into input pins
 * and look up which segments it lights, so the per-value expectations are computed while blanking,
 * lamp test and unknown inputs are written out by hand. Order in the input lists matters, because
 * several tests overwrite one entry by its index to make a pin undriven or unknown.
 */
#include "digitalmodels/SegmentDecoders.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

const std::vector<std::string> kSegmentDecimalOut = {"0", "1", "2", "3", "4",
                                                     "5", "6", "7", "8", "9"};
const PinSetup kSegmentDecimal{kSegmentDecimalOut, {}, {}};

// Splits n into four pins with A as the lowest bit: 6 gives A 0, B 1, C 1, D 0. D is shifted but
// not masked, so n must stay within 0 to 15.
std::vector<In> Bcd(int n) {
    return {{"A", n & 1}, {"B", (n >> 1) & 1}, {"C", (n >> 2) & 1}, {"D", n >> 3}};
}

TEST(Decoder7441, EveryCode) {
    std::vector<Case> cases;
    for (int n = 0; n < 16; ++n) {
        std::vector<int> levels(10, 1);
        levels[static_cast<size_t>(n % 10)] = 0;  // 10 to 15 pull outputs 0 to 5 low
        cases.push_back({"code " + std::to_string(n), Bcd(n), Levels(kSegmentDecimalOut, levels)});
    }
    std::vector<In> undriven = Bcd(3);
    // Index 1 is B in the list Bcd builds. One undriven input is enough to make all ten outputs
    // unknown, even though the other three are known.
    undriven[1] = {"B", U, 0};
    cases.push_back({"B undriven", undriven, Levels(kSegmentDecimalOut, std::vector<int>(10, X))});
    RunTable(145, kSegmentDecimal, cases);
}

TEST(Decoder7445, EveryCodeOpenCollector) {
    std::vector<Case> cases;
    for (int n = 0; n < 16; ++n) {
        // Codes 10 to 15 match no k, so all ten outputs stay high, unlike the 7441 above, which
        // wraps them round. The selected output pulls low at strength 3; a high one has only
        // strength 1.
        std::vector<Out> out;
        for (int k = 0; k < 10; ++k)
            out.push_back({std::to_string(k), k == n ? 0 : 1, k == n ? 3 : 1});
        cases.push_back({"code " + std::to_string(n), Bcd(n), out});
    }
    std::vector<In> undriven = Bcd(3);
    undriven[3] = {"D", U, 0};
    cases.push_back(
        {"D undriven", undriven, Levels(kSegmentDecimalOut, std::vector<int>(10, X), 1)});
    RunTable(84, kSegmentDecimal, cases);
}

// Segment levels a..g of the published patterns, 1 = lit.
const char* const kLit[16] = {"abcdef",  "bc",    "abdeg", "abcdg", "bcfg", "acdfg", "cdefg", "abc",
                              "abcdefg", "abcfg", "deg",   "cdg",   "bfg",  "adfg",  "defg",  ""};

// Looks the segment up in the pattern for value, which must be 0 to 15 because it indexes kLit
// unchecked. With tails, 6 gains segment a and 9 gains segment d: Lit(6, 'a', false) is false and
// Lit(6, 'a', true) is true. Value 15 has an empty pattern and lights nothing.
bool Lit(int value, char segment, bool tails) {
    if (tails && ((value == 6 && segment == 'a') || (value == 9 && segment == 'd'))) return true;
    return std::string(kLit[value]).find(segment) != std::string::npos;
}

const std::vector<std::string> kSegments = {"a", "b", "c", "d", "e", "f", "g"};

// The three control pins come first and the value bits after them, so In1 is at index 3 and In2 at
// index 4. A test below relies on that order.
std::vector<In> DriverInputs(int value, In ena, In enb, In enc) {
    return {ena,
            enb,
            enc,
            {"In1", value & 1},
            {"In2", (value >> 1) & 1},
            {"In4", (value >> 2) & 1},
            {"In8", value >> 3}};
}

struct DriverKind {
    int typeId;
    bool activeLow;  // lit segments drive 0
    // Strength expected of an output at level 1, whether that means lit or dark. For type 144 a
    // high segment is a lit one, so there it applies to lit segments.
    int offStrength;
    bool tails;
};

TEST(SevenSegmentDrivers, EveryValueBlankingRippleAndLampTest) {
    const DriverKind kinds[] = {{85, true, 1, false}, {144, false, 2, false}};
    for (const DriverKind& kind : kinds) {
        const int litLevel = kind.activeLow ? 0 : 1;
        // Maps lit or dark to a level and strength. Type 85 gives 0 at strength 3 for lit and 1 at
        // strength 1 for dark; type 144 gives 1 at strength 2 for lit and 0 at strength 3 for
        // dark.
        const auto segment = [&](bool lit) {
            const int level = lit ? litLevel : 1 - litLevel;
            return std::pair<int, int>{level, level == 1 ? kind.offStrength : 3};
        };
        std::vector<Case> cases;
        for (int value = 0; value < 16; ++value) {
            std::vector<Out> out;
            for (const std::string& s : kSegments) {
                const auto [level, strength] = segment(Lit(value, s[0], kind.tails));
                out.push_back({s, level, strength});
            }
            out.push_back({"EnA", 1, 1});
            cases.push_back({std::to_string(kind.typeId) + " value " + std::to_string(value),
                             DriverInputs(value, {"EnA", 1, 1}, {"EnB", 1}, {"EnC", 1}), out});
            // Both lists are the same for every value, since blanking and lamp test must override
            // whatever the value inputs hold.
            std::vector<Out> blank, lamp;
            for (const std::string& s : kSegments) {
                const auto [bl, bs] = segment(false);
                blank.push_back({s, bl, bs});
                const auto [ll, ls] = segment(true);
                lamp.push_back({s, ll, ls});
            }
            // EnC is low here just as in the lamp test row below, so this row also shows that a
            // strong low on EnA wins over the lamp test.
            cases.push_back({std::to_string(kind.typeId) + " blanked " + std::to_string(value),
                             DriverInputs(value, {"EnA", 0, 3}, {"EnB", 1}, {"EnC", 0}), blank});
            // EnB is low as well, and value 0 still expects all segments lit, so the lamp test
            // comes before ripple blanking.
            cases.push_back({std::to_string(kind.typeId) + " lamp test " + std::to_string(value),
                             DriverInputs(value, {"EnA", 1, 1}, {"EnB", 0}, {"EnC", 0}), lamp});
            // Ripple blanking concerns value 0 only. EnA is added to the dark list after the plain
            // blanking case has been built, and its strength of 3 tells a driven ripple output
            // from the strength 1 expected while decoding.
            if (value == 0) {
                blank.push_back({"EnA", 1, 3});
                cases.push_back({std::to_string(kind.typeId) + " ripple blanking",
                                 DriverInputs(0, {"EnA", 1, 3}, {"EnB", 0, 3}, {"EnC", 1}), blank});
                // A low EnB of strength 2 is too weak to blank, so the digit 0 appears: a is lit
                // and g, the one segment 0 leaves out, is dark.
                cases.push_back({std::to_string(kind.typeId) + " weak ripple input shows 0",
                                 DriverInputs(0, {"EnA", 1, 1}, {"EnB", 0, 2}, {"EnC", 1}),
                                 {{"a", segment(true).first, segment(true).second},
                                  {"g", segment(false).first, segment(false).second}}});
            }
        }
        std::vector<In> unknown = DriverInputs(5, {"EnA", 1, 1}, {"EnB", 1}, {"EnC", 1});
        // Index 4 is In2. The segments are expected at their dark level here, not at an unknown
        // one.
        unknown[4].level = X;
        std::vector<Out> dark;
        for (const std::string& s : kSegments) {
            const auto [level, strength] = segment(false);
            dark.push_back({s, level, strength});
        }
        cases.push_back(
            {std::to_string(kind.typeId) + " unknown value lights nothing", unknown, dark});
        RunTable(kind.typeId, {{"a", "b", "c", "d", "e", "f", "g", "EnA"}, {}, {}}, cases);
    }
}

TEST(SevenSegmentDrivers, Driver74247WithTails) {
    // The second list flags the segments as inverted, which makes the expected levels active low.
    // EnA is left out of it, so its level is not turned round.
    const PinSetup inverted{{"a", "b", "c", "d", "e", "f", "g", "EnA"}, kSegments, {}};
    std::vector<Case> cases;
    for (int value = 0; value < 16; ++value) {
        std::vector<Out> out;
        for (const std::string& s : kSegments) {
            const bool lit = Lit(value, s[0], true);
            out.push_back({s, lit ? 0 : 1, lit ? 3 : 1});
        }
        cases.push_back({"value " + std::to_string(value),
                         DriverInputs(value, {"EnA", 1, 1}, {"EnB", 1}, {"EnC", 1}), out});
    }
    cases.push_back({"blanked gives logical 0",
                     DriverInputs(8, {"EnA", 0, 3}, {"EnB", 1}, {"EnC", 1}),
                     Levels(kSegments, {1, 1, 1, 1, 1, 1, 1}, 1)});
    cases.push_back({"lamp test gives logical 1",
                     DriverInputs(8, {"EnA", 1, 1}, {"EnB", 1}, {"EnC", 0}),
                     Levels(kSegments, {0, 0, 0, 0, 0, 0, 0}, 3)});
    cases.push_back({"ripple blanking drives 1",
                     DriverInputs(0, {"EnA", 1, 1}, {"EnB", 0}, {"EnC", 1}),
                     {{"a", 1, 1}, {"g", 1, 1}, {"EnA", 1, 3}}});
    RunTable(129, inverted, cases);

    // Segments without the inversion flag decode active high with pull-ups.
    RunTable(129, {{"a", "b", "c", "d", "e", "f", "g", "EnA"}, {}, {}},
             {{"value 6 active high",
               DriverInputs(6, {"EnA", 1, 1}, {"EnB", 1}, {"EnC", 1}),
               {{"a", 1, 2}, {"b", 0}, {"c", 1, 2}, {"g", 1, 2}}},
              {"blanked", DriverInputs(6, {"EnA", 0, 3}, {"EnB", 1}, {"EnC", 1}),
               Levels(kSegments, {0, 0, 0, 0, 0, 0, 0})}});
}

TEST(SevenSegmentDrivers, Decoder7449OpenCollector) {
    const std::vector<std::string> segs = {"aOut", "bOut", "cOut", "dOut", "eOut", "fOut", "gOut"};
    const PinSetup setup{segs, {}, {}};
    std::vector<Case> cases;
    for (int value = 0; value < 16; ++value) {
        std::vector<Out> out;
        for (size_t i = 0; i < segs.size(); ++i) {
            // The output names carry a suffix, so the segment letter is computed from the index
            // instead: index 2 gives 'c' for cOut.
            const bool lit = Lit(value, static_cast<char>('a' + i), false);
            out.push_back({segs[i], lit ? 1 : 0, lit ? 1 : 3});
        }
        cases.push_back({"value " + std::to_string(value), Join({Bcd(value), {{"BI", 1}}}), out});
        cases.push_back({"blanked " + std::to_string(value), Join({Bcd(value), {{"BI", 0}}}),
                         Levels(segs, std::vector<int>(7, 0))});
    }
    // A high BI of strength 1 still counts as not blanked. Value 1 lights b and c, so aOut is 0
    // and bOut is 1 at strength 1.
    cases.push_back(
        {"BI floating decodes", Join({Bcd(1), {{"BI", 1, 1}}}), {{"aOut", 0}, {"bOut", 1, 1}}});
    // An unknown BI spreads to every output, while an unknown value input, in the case after this
    // one, leaves them all dark.
    cases.push_back(
        {"BI unknown", Join({Bcd(1), {{"BI", X}}}), Levels(segs, std::vector<int>(7, X))});
    std::vector<In> unknown = Join({Bcd(8), {{"BI", 1}}});
    // Index 0 is A, because Join puts the Bcd pins first. Value 8 would light all seven segments,
    // so a decoder that ignored the unknown bit would fail here.
    unknown[0].level = U;
    cases.push_back(
        {"value unknown lights nothing", unknown, Levels(segs, std::vector<int>(7, 0))});
    RunTable(109, setup, cases);
}

TEST(SegmentDecoders, MissingPinsSkipTheEvaluation) {
    const PinSetup driver{{"a", "b", "c", "d", "e", "f", "g", "EnA"}, {}, {}};
    // The rows take away value inputs, control inputs and outputs in turn. The expected message
    // depends on the type: some name the device and others use the general wording.
    ExpectSkippedWithout({
        {145, kSegmentDecimal, "D", "One or more pins are not defined."},
        {145, kSegmentDecimal, "9", "One or more pins are not defined."},
        {84, kSegmentDecimal, "A", "One or more pins on 7445 are not defined."},
        {85, driver, "EnC", "One or more pins on 7447 are not defined."},
        {144, driver, "In8", "One or more pins on 7448 are not defined."},
        {129, driver, "g", "One or more pins on 74247 are not defined."},
        {109, {{"aOut"}, {}, {}}, "BI", "One or more pins are not defined."},
    });
}

}  // namespace

namespace {

// EnA is both the blanking input and the ripple-blanking output: while the
// wire it drives at high impedance reads unknown, the value still decodes.
TEST(SevenSegmentDrivers, UnknownEnAAloneStillDecodes) {
    DigitalCircuit c;
    CDigitalModel* driver = c.Add("U1", 144, {{"a", "b", "c", "d", "e", "f", "g"}, {}, {}});
    // EnA is missing from the output list given to Add, so it is made bidirectional by hand to let
    // the model read and drive it.
    driver->FindModelPin("EnA")->SetKind(kDirectionBidirectional);
    const auto inputs = [](int enaLevel, int in2) {
        return std::vector<In>{{"EnA", enaLevel, 1}, {"EnB", 1}, {"EnC", 1}, {"In1", 1},
                               {"In2", in2},         {"In4", 0}, {"In8", 0}};
    };
    // In1 is fixed at 1, so In2 at 1 makes the value 3, which lights a, b, c, d and g and leaves e
    // and f dark.
    RunCase(c, *driver,
            {"EnA unknown, value 3",
             inputs(X, 1),
             {{"a", 1, 2}, {"e", 0}, {"f", 0}, {"g", 1, 2}, {"EnA", 1, 1}}});
    // With In2 unknown too there is no value to decode, and the segments go dark as they do with a
    // known EnA.
    RunCase(c, *driver, {"EnA and In2 unknown", inputs(X, X), {{"a", 0}, {"b", 0}, {"g", 0}}});
}

}  // namespace
