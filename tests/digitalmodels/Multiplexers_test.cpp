/*
 * Checks a four-way buffer, three multiplexers and a priority encoder, each created by type code,
 * against expected output levels. Loops sweep the select codes or request patterns and work out
 * the expected bit by shifting the data word; hand-written cases add unknown, undriven and
 * disabled inputs. Most cases go through RunTable, but where a pin must be renamed or marked
 * three-state the test changes it on a placed model first and then calls RunCase. In the expected
 * outputs an optional third value separates a floating pin from one that is merely unknown.
 */
#include "digitalmodels/Multiplexers.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

const PinSetup kBuffer{{"Y1", "Y2", "Y3", "Y4"}, {}, {}};

TEST(TriStateBuffer, EnablesAndData) {
    // Entries alternate G1, A1, G2, A2 and so on, so in mixed index 2 is G2, index 5 is A3 and
    // index 6 is G4.
    const auto all = [](int g, int a) {
        std::vector<In> in;
        for (int i = 1; i <= 4; ++i) {
            in.push_back({"G" + std::to_string(i), g});
            in.push_back({"A" + std::to_string(i), a});
        }
        return in;
    };
    std::vector<In> mixed = all(1, 1);
    mixed[2] = {"G2", 0};
    mixed[5] = {"A3", U, 0};
    mixed[6] = {"G4", X};
    // A disabled buffer and one with an unknown enable both show level X; only the third value, 1
    // against 3, tells them apart.
    RunTable(13, kBuffer,
             {
                 {"disabled floats", all(0, 1), Levels({"Y1", "Y4"}, {X, X}, 1)},
                 {"enable unknown", all(X, 1), Levels({"Y1", "Y4"}, {X, X}, 3)},
                 {"enable undriven", all(U, 0), Levels({"Y1"}, {X}, 3)},
                 {"passes 1", all(1, 1), Levels({"Y1", "Y2", "Y3", "Y4"}, {1, 1, 1, 1})},
                 {"passes 0", all(1, 0), Levels({"Y1", "Y2", "Y3", "Y4"}, {0, 0, 0, 0})},
                 {"data unknown", all(1, X), Levels({"Y2"}, {X})},
                 {"each buffer on its own",
                  mixed,
                  {{"Y1", 1}, {"Y2", X, 1}, {"Y3", X, 3}, {"Y4", X, 3}}},
             });
    // Inverting G1 and G2 makes a 0 on those pins enable their buffers, and Y2 then shows the
    // opposite of its data. Y3 and Y4 keep normal enables and are left out of the expectations.
    RunTable(13, {{"Y1", "Y2", "Y3", "Y4"}, {"G1", "G2", "Y2"}, {}},
             {{"inverted enable and output", all(0, 1), {{"Y1", 1}, {"Y2", 0}}},
              {"inverted enable off", all(1, 1), {{"Y1", X, 1}, {"Y2", X, 1}}}});
}

// The second list marks both enables as inverted, so a section works while its enable pin is at 0.
const PinSetup kDualMux{{"1Y", "2Y"}, {"G1'", "G2'"}, {}};

// The second section gets the complement of the first one's data, so mixing up the sections would
// fail. For select 2 and data 5, 1C2 is 1, while 2C holds 10 and 2C2 is 0.
TEST(DualMux, EverySelectCodeAndEnables) {
    std::vector<Case> cases;
    for (int select = 0; select < 4; ++select) {
        for (int data = 0; data < 16; ++data) {
            const int bit = (data >> select) & 1;
            cases.push_back({"select " + std::to_string(select) + " data " + std::to_string(data),
                             Join({{{"A", select & 1}, {"B", select >> 1}, {"G1'", 0}, {"G2'", 0}},
                                   Bits("1C", data, 4),
                                   Bits("2C", data ^ 15, 4)}),
                             {{"1Y", bit}, {"2Y", 1 - bit}}});
        }
    }
    const std::vector<In> data = Join({Bits("1C", 5, 4), Bits("2C", 5, 4)});
    // With A at 1 the choice is between inputs 1 and 3, which are both 0 in data 5, yet the output
    // must still be unknown: the model does not compare the candidates.
    cases.push_back({"B unknown",
                     Join({{{"A", 1}, {"B", X}, {"G1'", 0}, {"G2'", 0}}, data}),
                     {{"1Y", X}, {"2Y", X}}});
    // The enable takes priority over the select, so a disabled section gives a definite 0 even
    // while B is unknown.
    cases.push_back({"section 2 disabled",
                     Join({{{"A", 1}, {"B", X}, {"G1'", 0}, {"G2'", 1}}, data}),
                     {{"1Y", X}, {"2Y", 0}}});
    cases.push_back({"section 1 disabled, section 2 passes",
                     Join({{{"A", 0}, {"B", 0}, {"G1'", 1}, {"G2'", 0}}, data}),
                     {{"1Y", 0}, {"2Y", 1}}});
    cases.push_back({"enable unknown",
                     Join({{{"A", 0}, {"B", 0}, {"G1'", U, 0}, {"G2'", 0}}, data}),
                     {{"1Y", X}, {"2Y", 1}}});
    RunTable(31, kDualMux, cases);

    PinSetup threeState = kDualMux;
    threeState.outputs = {"1Y", "2Y"};
    DigitalCircuit c;
    CDigitalModel* mux = c.Add("U1", 31, threeState);
    // The flags are set on the placed model's pins. When disabled, the three-state 1Y floats,
    // whereas 2Y is driven to logical 0, which its inversion turns into a pin level of 1.
    mux->FindModelPin("1Y")->isTriState = 1;
    mux->FindModelPin("2Y")->isInverted = 1;
    RunCase(c, *mux,
            {"disabled three-state floats, other gives logical 0",
             Join({{{"A", 0}, {"B", 0}, {"G1'", 1}, {"G2'", 1}}, data}),
             {{"1Y", X, 1}, {"2Y", 1}}});
    RunCase(c, *mux,
            {"inverted output",
             Join({{{"A", 0}, {"B", 0}, {"G1'", 0}, {"G2'", 0}}, data}),
             {{"1Y", 1}, {"2Y", 0}}});
}

const PinSetup kMux{{"Y", "W"}, {}, {}};

// G, A, B and C take indexes 0 to 3. Width 16 inserts D at 4 and moves the data from 4 to 5, and
// the tests that patch entries by index rely on this. The select must be below 16, as D is taken
// by a shift without a mask.
std::vector<In> MuxInputs(int g, int select, int data, int width) {
    std::vector<In> in = {
        {"G", g}, {"A", select & 1}, {"B", (select >> 1) & 1}, {"C", (select >> 2) & 1}};
    if (width == 16) in.push_back({"D", select >> 3});
    for (int i = 0; i < width; ++i) in.push_back({std::to_string(i), (data >> i) & 1});
    return in;
}

TEST(Mux, OneOfEightEverySelect) {
    std::vector<Case> cases;
    for (int select = 0; select < 8; ++select) {
        // Each select sees one word with only its own bit set and one with only that bit clear.
        // For select 3 these are 0x08 and 0xF7, so reading any other input gives the wrong level
        // in both.
        for (int data : {1 << select, 0xFF ^ (1 << select)}) {
            const int bit = (data >> select) & 1;
            cases.push_back({"select " + std::to_string(select) + " data " + std::to_string(data),
                             MuxInputs(1, select, data, 8),
                             {{"Y", bit}, {"W", 1 - bit}}});
        }
    }
    std::vector<In> unknownSelect = MuxInputs(1, 3, 0xFF, 8);
    unknownSelect[2].level = U;
    cases.push_back({"select undriven", unknownSelect, {{"Y", X}, {"W", X}}});
    cases.push_back({"disabled", MuxInputs(0, 3, 0xFF, 8), {{"Y", 0}, {"W", 1}}});
    cases.push_back({"enable unknown", MuxInputs(X, 3, 0xFF, 8), {{"Y", X}, {"W", X}}});
    // The list now holds pin 2 twice, first at 1 and then unknown. The case depends on the later
    // entry taking effect.
    cases.push_back({"selected data unknown",
                     Join({MuxInputs(1, 2, 0xFF, 8), {{"2", X}}}),
                     {{"Y", X}, {"W", X}}});
    // Without D the model is the eight-input form.
    DigitalCircuit c;
    CDigitalModel* mux = c.Add("U1", 26, kMux);
    mux->FindModelPin("D")->m_name = "unused";
    for (const Case& k : cases) RunCase(c, *mux, k);
    // Only Y is marked three-state, but W is expected to float with it. This must follow the loop,
    // whose disabled case expects driven levels of 0 and 1.
    mux->FindModelPin("Y")->isTriState = 1;
    RunCase(c, *mux,
            {"three-state disabled", MuxInputs(0, 3, 0xFF, 8), {{"Y", X, 1}, {"W", X, 1}}});
    RunCase(c, *mux, {"three-state enabled", MuxInputs(1, 3, 0xF7, 8), {{"Y", 0}, {"W", 1}}});
}

// Same walking-bit patterns as the eight-input test, but only W is checked.
TEST(Mux, OneOfSixteenEverySelect) {
    std::vector<Case> cases;
    for (int select = 0; select < 16; ++select) {
        for (int data : {1 << select, 0xFFFF ^ (1 << select)}) {
            const int bit = (data >> select) & 1;
            cases.push_back({"select " + std::to_string(select) + " data " + std::to_string(data),
                             MuxInputs(1, select, data, 16),
                             {{"W", 1 - bit}}});
        }
    }
    cases.push_back({"disabled", MuxInputs(0, 9, 0xFFFF, 16), {{"W", 1}}});
    std::vector<In> dUnknown = MuxInputs(1, 9, 0xFFFF, 16);
    dUnknown[4].level = X;
    cases.push_back({"D unknown", dUnknown, {{"W", X}}});
    // With D present Y is never written; the sixteen-input form has W only.
    DigitalCircuit c;
    CDigitalModel* mux = c.Add("U1", 26, kMux);
    // Renaming Y shows that this form evaluates without finding it.
    mux->FindModelPin("Y")->m_name = "spare";
    for (const Case& k : cases) RunCase(c, *mux, k);
}

const PinSetup kQuadMux{{"Y1", "Y2", "Y3", "Y4"}, {}, {}};

TEST(QuadMux, StrobeAndSelect) {
    // Bit 0 goes to the pin numbered 1, so A1 to A4 are 1, 0, 1, 0 and B1 to B4 are 1, 1, 0, 0.
    // The two sides differ at pins 2 and 3, which is what exposes a wrong select.
    const std::vector<In> data = Join({Bits("A", 0b0101, 4, 1), Bits("B", 0b0011, 4, 1)});
    RunTable(
        3, kQuadMux,
        {
            {"A side", Join({{{"G", 0}, {"AB", 0}}, data}),
             Levels({"Y1", "Y2", "Y3", "Y4"}, {1, 0, 1, 0})},
            {"B side", Join({{{"G", 0}, {"AB", 1}}, data}),
             Levels({"Y1", "Y2", "Y3", "Y4"}, {1, 1, 0, 0})},
            {"strobe high gives logical 0", Join({{{"G", 1}, {"AB", 1}}, data}),
             Levels({"Y1", "Y2", "Y3", "Y4"}, {0, 0, 0, 0})},
            {"strobe unknown", Join({{{"G", X}, {"AB", 1}}, data}), Levels({"Y1", "Y4"}, {X, X})},
            {"select undriven", Join({{{"G", 0}, {"AB", U, 0}}, data}),
             Levels({"Y1", "Y4"}, {X, X})},
        });
    // The strobe is read on the wire: its inversion flag changes nothing.
    DigitalCircuit c;
    // G is marked inverted, yet 1 must still disable the outputs: Y1 floats, Y2 shows logical 0 as
    // 1 and Y3 is 0.
    CDigitalModel* mux = c.Add("U1", 3, {{"Y1", "Y2", "Y3", "Y4"}, {"G", "Y2"}, {}});
    mux->FindModelPin("Y1")->isTriState = 1;
    RunCase(
        c, *mux,
        {"strobe high", Join({{{"G", 1}, {"AB", 0}}, data}), {{"Y1", X, 1}, {"Y2", 1}, {"Y3", 0}}});
    RunCase(c, *mux,
            {"strobe low, inverted Y2",
             Join({{{"G", 0}, {"AB", 0}}, data}),
             {{"Y1", 1}, {"Y2", 1}, {"Y3", 1}}});
}

const PinSetup kEncoder{{"EO", "GS", "A0", "A1", "A2"}, {}, {}};
// Must keep the order in which EveryRequestPattern builds its levels: code from the high bit down,
// then GS, then EO.
const std::vector<std::string> kEncoderOut = {"A2", "A1", "A0", "GS", "EO"};

TEST(Encoder148, EveryRequestPattern) {
    std::vector<Case> cases;
    for (int pattern = 0; pattern < 256; ++pattern) {  // bit i set: input i requests (low)
        // The loop keeps the last match, so the highest-numbered request wins. Pattern 36 has
        // requests 2 and 5; code 5 is output inverted as A2 0, A1 1, A0 0, with GS 0 and EO 1.
        int highest = -1;
        for (int i = 0; i < 8; ++i) {
            if ((pattern >> i) & 1) highest = i;
        }
        // No request and a lone request on input 0 both give code 0, so A0 to A2 are high in both
        // cases. GS and EO tell them apart.
        const int code = highest < 0 ? 0 : highest;
        const std::vector<int> levels = {1 - (code >> 2), 1 - ((code >> 1) & 1), 1 - (code & 1),
                                         highest < 0 ? 1 : 0, highest < 0 ? 0 : 1};
        cases.push_back({"requests " + std::to_string(pattern),
                         Join({Bits("", pattern ^ 0xFF, 8), {{"EI", 0}}}),
                         Levels(kEncoderOut, levels)});
    }
    cases.push_back(
        {"disabled", Join({Bits("", 0, 8), {{"EI", 1}}}), Levels(kEncoderOut, {1, 1, 1, 1, 1})});
    // Inputs 2 and 5 are requesting, but input 7 outranks them, so while it is unknown no output
    // can be decided.
    std::vector<In> seven = Join({Bits("", 0b01011011, 8), {{"EI", 0}}});
    seven[7].level = X;
    cases.push_back({"input 7 unknown", seven, Levels(kEncoderOut, {X, X, X, X, X})});
    cases.push_back({"EI undriven", Join({Bits("", 0xFF, 8), {{"EI", U, 0}}}),
                     Levels(kEncoderOut, {X, X, X, X, X})});
    RunTable(12, kEncoder, cases);

    DigitalCircuit c;
    CDigitalModel* encoder = c.Add("U1", 12, kEncoder);
    // A0, A1 and EO become three-state while A2 and GS stay ordinary. The codes are released both
    // when disabled and when idle, but EO is released only when disabled, because idle must drive
    // it to 0.
    for (const char* name : {"A0", "A1", "EO"}) encoder->FindModelPin(name)->isTriState = 1;
    RunCase(c, *encoder,
            {"three-state outputs when disabled",
             Join({Bits("", 0xFF, 8), {{"EI", 1}}}),
             {{"A0", 1, 1}, {"A1", 1, 1}, {"A2", 1}, {"EO", 1, 1}, {"GS", 1}}});
    RunCase(c, *encoder,
            {"three-state codes when idle",
             Join({Bits("", 0xFF, 8), {{"EI", 0}}}),
             {{"A0", 1, 1}, {"A1", 1, 1}, {"A2", 1}, {"EO", 0}, {"GS", 1}}});
    // 0xFB pulls input 2 low, so the inverted code is A2 1, A1 0, A0 1, now driven again.
    RunCase(c, *encoder,
            {"a request drives them",
             Join({Bits("", 0xFB, 8), {{"EI", 0}}}),
             {{"A0", 1}, {"A1", 0}, {"A2", 1}, {"EO", 1}, {"GS", 0}}});
}

TEST(Multiplexers, MissingPinsSkipTheEvaluation) {
    // The row without pin 15 still has D, so the sixteen-input form needs its whole data set and
    // must not fall back to eight.
    ExpectSkippedWithout({
        {13, kBuffer, "A3", "One or more pins are not defined."},
        {13, kBuffer, "Y4", "One or more pins are not defined."},
        {31, kDualMux, "1C2", "One or more pins on Dual Mulitiplexer are not defined."},
        {31, kDualMux, "2Y", "One or more pins on Dual Mulitiplexer are not defined."},
        {26, kMux, "W", "One or more pins are not defined."},
        {26, kMux, "15", "One or more pins are not defined."},
        {26, kMux, "G", "One or more pins are not defined."},
        {3, kQuadMux, "B4", "One or more pins are not defined."},
        {12, kEncoder, "5", "One or more pins are not defined."},
        {12, kEncoder, "GS", "One or more pins are not defined."},
    });
}

}  // namespace
