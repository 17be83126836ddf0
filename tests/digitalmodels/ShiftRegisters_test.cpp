/*
 * Exercises four shift register models, with single cases that set the outputs beforehand and with
 * sequences in which the model carries its own state from step to step. A case lists the present
 * inputs, then the earlier levels of pins that have just changed, then the levels the outputs
 * already drive, then the expected outputs. An edge therefore exists only where the present and
 * earlier clock levels differ. Register contents are written as plain integers, the first pin name
 * taking the lowest bit, so a shift can be followed as integer arithmetic.
 */
#include "digitalmodels/ShiftRegisters.h"

#include "counter_table_support.h"

namespace {

using namespace clocked;

constexpr int k7491 = 112, k7495 = 166, kUniv = 28, k74164 = 157;
const PinSetup k7491Pins{{"QH", "QH'"}, {}, {}};
const PinSetup k7495Pins{{"Q1", "Q2", "Q3", "Q4"}, {}, {}};
const PinSetup kUnivPins{{"QA", "QB", "QC", "QD", "QE", "QF", "QG", "QH"}, {}, {}};
const PinSetup k164Pins{{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"}, {}, {}};

// Bit i goes to names[i], so the first name is the lowest bit: 0x81 over the eight universal
// outputs sets QA and QH.
std::vector<In> Bits(const std::vector<std::string>& names, int value) {
    std::vector<In> in;
    for (size_t i = 0; i < names.size(); ++i) in.push_back({names[i], (value >> i) & 1});
    return in;
}
// A negative value expects -1, the unknown level, on every name. Otherwise the bits are spread as
// in Bits: 13 over kQ4 means Q1, Q3 and Q4 high and Q2 low.
std::vector<Out> Is(const std::vector<std::string>& names, int value, int strength = 3) {
    std::vector<Out> out;
    for (size_t i = 0; i < names.size(); ++i)
        out.push_back({names[i], value < 0 ? -1 : (value >> i) & 1, strength});
    return out;
}
const std::vector<std::string> kQ4{"Q1", "Q2", "Q3", "Q4"};
const std::vector<std::string> kD4{"D1", "D2", "D3", "D4"};
const std::vector<std::string> kUnivQ{"QA", "QB", "QC", "QD", "QE", "QF", "QG", "QH"};
const std::vector<std::string> kUnivD{"A", "B", "C", "D", "E", "F", "G", "H"};
const std::vector<std::string> kQ8{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"};

TEST(ShiftRegister7491, ABitPassesAfterEightClocks) {
    std::vector<Case> steps;
    // One call makes a full clock: a step with Clk low, then a step with Clk high whose earlier
    // level is 0. Outputs are checked only on the second step, and not at all when out is left
    // empty.
    const auto clock = [&](int a, int b, std::vector<Out> out = {}) {
        steps.push_back({"low", {{"Clk", 0}, {"A", a}, {"B", b}}});
        steps.push_back({"edge", {{"Clk", 1}, {"A", a}, {"B", b}}, {{"Clk", 0}}, {}, out});
    };
    // Nine zeros go in before the one bit, which is more than the eight stages hold, so nothing
    // from the starting state can reach QH later.
    clock(0, 0);
    for (int i = 0; i < 8; ++i) clock(0, 1);  // A low: zeros in
    clock(1, 1);                              // the one bit: the first of eight clocks
    // Clocks two to seven. A is high but B is low, so zeros enter, and the one bit must not show
    // yet; the next call is the eighth clock and brings it to QH.
    for (int i = 2; i < 8; ++i) clock(1, 0, {{"QH", 0}, {"QH'", 1}});
    clock(0, 0, {{"QH", 1}, {"QH'", 0}});
    clock(0, 0, {{"QH", 0}, {"QH'", 1}});
    RunSequence(k7491, k7491Pins, steps);
}

TEST(ShiftRegister7491, UnknownClockShowsUnknownButKeepsTheStages) {
    DigitalCircuit c;
    auto* model = c.Add<T7491>("U1", k7491, k7491Pins);
    // Only the last stage is 1, and that is the stage QH shows. When the clock is known again, QH
    // at 1 proves that the unknown clock did not disturb the stages.
    model->stages = {0, 0, 0, 0, 0, 0, 0, 1};
    RunCase(c, *model,
            {"undriven", {{"Clk", U}, {"A", 1}, {"B", 1}}, {}, {}, {{"QH", X, 1}, {"QH'", X, 1}}},
            ViolateBaseRecords);
    RunCase(c, *model,
            {"known again", {{"Clk", 0}, {"A", 1}, {"B", 1}}, {}, {}, {{"QH", 1}, {"QH'", 0}}},
            ViolateBaseRecords);
    // A reset fills the stages with what QH drives; a copy starts unknown.
    model->FindModelPin("QH")->driveLevel = 0;
    c.doc.initialConditionMode = 0;
    model->ResetState(&c.doc, nullptr, true);
    EXPECT_EQ(model->stages, (std::array<int32_t, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
    // The clone belongs to the caller, so a unique_ptr frees it. The source stages are all 0 at
    // this point, so a -1 in the copy cannot have come from them.
    std::unique_ptr<CElementInList> copy(model->Clone());
    EXPECT_EQ(static_cast<T7491*>(copy.get())->stages[0], -1);
}

TEST(ShiftRegister7495, LoadsShiftsAndHolds) {
    const auto in = [](int mode, int clk1, int clk2, int ser, int data) {
        std::vector<In> v{{"Mode", mode}, {"Clk1", clk1}, {"Clk2", clk2}, {"Ser", ser}};
        for (const In& d : Bits(kD4, data)) v.push_back(d);
        return v;
    };
    // The register clocks on falling edges: the clock is 0 now and was 1 before. Shifting 6 with
    // Ser at 1 gives (6 << 1) | 1 = 13. The first flag after the outputs marks the reset instant;
    // an unknown mode leaves 6 standing there but makes all four outputs unknown later.
    RunTable(
        k7495, k7495Pins,
        {{"mode 1 loads on Clk2", in(1, 0, 0, 0, 9), {{"Clk2", 1}}, Bits(kQ4, 6), Is(kQ4, 9)},
         {"mode 1 ignores Clk1", in(1, 0, 0, 0, 9), {{"Clk1", 1}}, Bits(kQ4, 6), Is(kQ4, 6)},
         {"mode 0 shifts on Clk1", in(0, 0, 0, 1, 0), {{"Clk1", 1}}, Bits(kQ4, 6), Is(kQ4, 13)},
         {"mode unknown after the reset instant", in(X, 0, 0, 1, 0), {}, Bits(kQ4, 6), Is(kQ4, -1)},
         {"mode unknown at the reset instant",
          in(X, 0, 0, 1, 0),
          {},
          Bits(kQ4, 6),
          Is(kQ4, 6),
          true},
         {"violation with the option on",
          in(0, 0, 0, 1, 0),
          {{"Clk1", 1}},
          Bits(kQ4, 6),
          Is(kQ4, -1),
          false,
          true,
          true}});
}

TEST(UniversalRegister, EightStages) {
    const auto in = [](int clr, int s0, int s1, int clk, int sr, int sl, int data = 0) {
        std::vector<In> v{{"Clr", clr}, {"S0", s0},    {"S1", s1},
                          {"Clk", clk}, {"SRSer", sr}, {"SlSer", sl}};
        for (const In& d : Bits(kUnivD, data)) v.push_back(d);
        return v;
    };
    const std::vector<In> rose{{"Clk", 0}};
    // QA is the lowest bit, so shifting left moves the integer down: 0x81 >> 1 is 0x40, and SlSer
    // at 1 adds 0x80 for 0xC0. Shifting right moves it up: 0x81 << 1 keeps 0x02 in eight bits, and
    // SRSer adds 1 for 0x03. In the hold row the serial and data inputs differ from the contents,
    // so taking any of them would show.
    RunTable(kUniv, kUnivPins,
             {{"shift left: QH takes SlSer", in(1, 0, 1, 1, 0, 1), rose, Bits(kUnivQ, 0x81),
               Is(kUnivQ, 0xC0)},
              {"shift right: QA takes SRSer", in(1, 1, 0, 1, 1, 0), rose, Bits(kUnivQ, 0x81),
               Is(kUnivQ, 0x03)},
              {"load", in(1, 1, 1, 1, 0, 0, 0x5A), rose, Bits(kUnivQ, 0), Is(kUnivQ, 0x5A)},
              {"hold", in(1, 0, 0, 1, 1, 1, 0x5A), rose, Bits(kUnivQ, 0x33), Is(kUnivQ, 0x33)},
              {"Clr low clears regardless", in(0, 1, 1, 1, 0, 0, 0x5A), rose, Bits(kUnivQ, 0x33),
               Is(kUnivQ, 0)},
              {"Clr undriven: all unknown",
               in(U, 1, 1, 1, 0, 0),
               {},
               Bits(kUnivQ, 0x33),
               Is(kUnivQ, -1)},
              {"mode unknown after the reset instant",
               in(1, X, 0, 1, 0, 0),
               {},
               Bits(kUnivQ, 0x33),
               Is(kUnivQ, -1)}});
    // Right after a reset that left the outputs undriven, shifted outputs
    // are driven strongly.
    RunTable(kUniv, kUnivPins,
             {{"shift after reset",
               in(1, 0, 1, 1, 0, 1),
               rose,
               {{"QA", U, 0},
                {"QB", U, 0},
                {"QC", U, 0},
                {"QD", U, 0},
                {"QE", U, 0},
                {"QF", U, 0},
                {"QG", U, 0},
                {"QH", U, 0}},
               {{"QA", U}, {"QG", U}, {"QH", 1}}}});
}

TEST(UniversalRegister, FourStagesWhenAGroupIsIncomplete) {
    const std::vector<In> shiftLeft{{"Clr", 1}, {"S0", 0}, {"S1", 1}, {"Clk", 1}, {"SlSer", 1}};
    for (const char* gone : {"E", "QF"}) {
        DigitalCircuit c;
        CDigitalModel* model = c.Add("U1", kUniv, kUnivPins);
        // Renaming the pin makes a lookup by its old name fail. E breaks the group of data inputs
        // and QF the group of outputs, and either one must reduce the register to four stages.
        model->FindModelPin(gone)->m_name = "gone";
        Case k{gone, shiftLeft, {{"Clk", 0}}, Bits(kUnivQ, 0)};
        // Entry 5 is QF, which no longer exists under that name and so cannot be given a starting
        // level.
        if (std::string(gone) == "QF") k.driven.erase(k.driven.begin() + 5);
        // With four stages QD is the last one and takes SlSer, while QC takes the old 0 from QD.
        k.outputs = {{"QD", 1}, {"QC", 0}};
        RunCase(c, *model, k, ViolateBaseRecords);
        // The stages past the fourth are left alone.
        EXPECT_EQ(model->FindModelPin("QH")->newLevel, 0) << gone;
    }
    // Loading reads only data inputs that exist.
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", kUniv, kUnivPins);
    model->FindModelPin("H")->m_name = "gone";
    // G is high, yet QG stays 0: without H only the first four stages are loaded.
    RunCase(c, *model,
            {"load without H",
             {{"Clr", 1}, {"S0", 1}, {"S1", 1}, {"Clk", 1}, {"A", 1}, {"G", 1}},
             {{"Clk", 0}},
             Bits(kUnivQ, 0),
             {{"QA", 1}, {"QG", 0}}},
            ViolateBaseRecords);
}

TEST(ShiftRegister74164, ShiftsInAAndB) {
    const auto in = [](int clr, int clk, int a, int b) {
        return std::vector<In>{{"Clr", clr}, {"Clk", clk}, {"A", a}, {"B", b}};
    };
    const std::vector<In> rose{{"Clk", 0}};
    // Clr works the other way round from the universal register: 1 clears and 0 lets the register
    // shift. From 5, shifting in a 1 gives (5 << 1) | 1 = 11, and shifting in a 0 gives 10.
    RunTable(
        k74164, k164Pins,
        {{"A undriven: unknown and undriven", in(0, 0, U, 1), {}, Bits(kQ8, 5), Is(kQ8, -1, 0)},
         {"clear", in(1, 1, 1, 1), rose, Bits(kQ8, 5), Is(kQ8, 0)},
         {"shift in 1 AND 1", in(0, 1, 1, 1), rose, Bits(kQ8, 5), Is(kQ8, 11)},
         {"shift in 1 AND 0", in(0, 1, 1, 0), rose, Bits(kQ8, 5), Is(kQ8, 10)}});
    // The clear still moves the last active-edge time.
    DigitalCircuit c;
    auto* model = c.Add<T164>("U1", k74164, k164Pins);
    RunCase(c, *model, {"clear on an edge", in(1, 1, 1, 1), rose, {}, Is(kQ8, 0)},
            ViolateBaseRecords);
    EXPECT_EQ(model->lastActiveEdgeTime, kNow);
    std::vector<Case> seq;
    const int a[] = {1, 0, 1, 1};
    const int b[] = {1, 1, 0, 1};
    int expected = 0;
    // Clearing first gives the sequence a known start, so expected can begin at 0.
    seq.push_back({"clear", in(1, 0, 0, 0), {}, {}, Is(kQ8, 0)});
    for (int i = 0; i < 4; ++i) {
        // A AND B yields 1, 0, 0, 1 over the four rounds, so expected runs 1, 2, 4, 9. The mask
        // drops what leaves Q8.
        expected = ((expected << 1) | (a[i] & b[i])) & 0xFF;
        seq.push_back({"low", in(0, 0, a[i], b[i])});
        seq.push_back({"edge", in(0, 1, a[i], b[i]), rose, {}, Is(kQ8, expected)});
    }
    RunSequence(k74164, k164Pins, seq);
}

TEST(ShiftRegisters, MissingPins) {
    // Each row removes one pin that the type needs, and the list covers outputs as well as serial
    // inputs. The expected wording differs between the types.
    devicetable::ExpectSkippedWithout(
        {{k7491, k7491Pins, "QH'", "One or more pins on 7491 are not defined."},
         {k7495, k7495Pins, "Ser", "One or more pins on 7495 are not defined."},
         {kUniv, kUnivPins, "SlSer", "One or more pins are not defined."},
         {k74164, k164Pins, "Q8", "One or more pins on the 74164 are not defined."}});
}

}  // namespace
