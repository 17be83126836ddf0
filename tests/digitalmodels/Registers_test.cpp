/*
 * Runs flip-flops, latches and octal registers through timed steps and compares their outputs
 * after each one. RunSteps takes a type code, a pin setup and steps of time, inputs and expected
 * levels. State carries over from step to step, so a hold or an unknown is meaningful only after
 * the steps before it. Small helpers turn bit patterns into pin lists, and SetupTime prepares a
 * model for the violation tests. Two tests build their model by hand, to get a pin set that the
 * type codes do not give.
 */
#include "digitalmodels/Registers.h"

#include <gtest/gtest.h>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/clocked_table_support.h"

using namespace devicetable;

namespace {

const std::vector<std::string> kQ4 = {"Q1", "Q2", "Q3", "Q4"};
const std::vector<std::string> kQBar4 = {"Q1'", "Q2'", "Q3'", "Q4'"};
const PinSetup kDff74175{{"Q1", "Q2", "Q3", "Q4", "Q1'", "Q2'", "Q3'", "Q4'"}, {"R"}, {}};

// Bit 0 goes to D1, so 0b0101 sets D1 and D3. In this setup R at 0 clears and R at 1 lets the
// clock work.
std::vector<In> Dff175(int r, int clk, int d) {
    return Join({{{"R", r}, {"Clk", clk}}, Bits("D", d, 4, 1)});
}

// The complement of a known level is 1 minus it; a negative level stands for unknown and is passed
// on as it is, since 1 minus it would be no valid level.
std::vector<Out> Q175(std::vector<int> q) {
    std::vector<int> qBar;
    for (int level : q) qBar.push_back(level < 0 ? level : 1 - level);
    std::vector<Out> out = Levels(kQ4, q);
    for (const Out& o : Levels(kQBar4, qBar)) out.push_back(o);
    return out;
}

// Silent violations with the conflict option as the test asks.
Prepare SetupTime(const char* setup, int conflict) {
    // The lambda keeps the pointer to the setup text, not a copy, so the text must outlive it; the
    // callers pass literals. The cast to a reference throws if the model is not a TDynDevModel.
    return [setup, conflict](DigitalCircuit& c, CDigitalModel& model) {
        auto& clocked = dynamic_cast<TDynDevModel&>(model);
        clocked.setupTime.Parse(setup);
        c.doc.conflictAfterViolation = conflict;
        c.doc.alertViolations = 0;
    };
}

TEST(QuadDFlipFlop74175, ClearClockAndUnknowns) {
    // An unknown clear is ignored at time 0 but makes all bits unknown at 40. A low clock at 50
    // does not bring them back; the next edge at 60 does, by loading D1 and D2 as 1 and the others
    // as 0.
    RunSteps(
        23, kDff74175,
        {
            {"unknown clear at the reset instant changes nothing", 0, Dff175(X, 0, 0b0101),
             Q175({0, 0, 0, 0})},
            {"edge loads", 10, Dff175(1, 1, 0b0101), Q175({1, 0, 1, 0})},
            {"low", 20, Dff175(1, 0, 0b1111), Q175({1, 0, 1, 0})},
            {"clear with an edge: all 0", 30, Dff175(0, 1, 0b1111), Q175({0, 0, 0, 0})},
            {"clear unknown after the reset instant", 40, Dff175(X, 1, 0b1111), Q175({X, X, X, X})},
            {"low", 50, Dff175(1, 0, 0b0011), Q175({X, X, X, X})},
            {"edge", 60, Dff175(1, 1, 0b0011), Q175({1, 1, 0, 0})},
            {"clock unknown", 70, Dff175(1, X, 0b0011), Q175({X, X, X, X})},
        });
}

TEST(QuadDFlipFlop74175, OnlyTheLateBitFailsSetup) {
    // D2 changes at 990 and the edge comes at 1000, a gap of 10 ticks or 1 ns, less than the 5 ns
    // setup time. The other bits settled at 100, which is 90 ns ahead.
    const std::vector<Step> late = {
        {"start", 0, Dff175(1, 0, 0b0000), Q175({0, 0, 0, 0})},
        {"D1, D3, D4 settle early", 100, Dff175(1, 0, 0b1101), Q175({0, 0, 0, 0})},
        {"D2 changes 1 ns before the edge", 990, Dff175(1, 0, 0b1111), Q175({0, 0, 0, 0})},
    };
    std::vector<Step> on = late;
    on.push_back({"edge: only bit 2 unknown", 1000, Dff175(1, 1, 0b1111), Q175({1, X, 1, 1})});
    RunSteps(23, kDff74175, on, SetupTime("5n", 1));
    // With the conflict option at 0 the same late D2 is loaded as a plain 1.
    std::vector<Step> off = late;
    off.push_back({"option off: every bit loads", 1000, Dff175(1, 1, 0b1111), Q175({1, 1, 1, 1})});
    RunSteps(23, kDff74175, off, SetupTime("5n", 0));
    // The same past 2^31 ticks, where low 32-bit times would wrap.
    const int64_t far = (int64_t{1} << 31) + 123;
    std::vector<Step> farSteps;
    // All times move by the same amount, so D2 is still 10 ticks ahead of the edge, which now
    // falls at 2^31 + 1123.
    for (const Step& s : on)
        farSteps.push_back({s.what + " (late)", s.time + far, s.inputs, s.outputs});
    // The first step goes back to time 0, to keep it at the reset instant.
    farSteps.front().time = 0;
    RunSteps(23, kDff74175, farSteps, SetupTime("5n", 1));
}

TEST(QuadDFlipFlop74175, NineBitsAreAllKept) {
    // A part with more bits than the published device: every bit found runs.
    DigitalCircuit c;
    // R stays at 0 while bits load here, the reverse of the table tests, whose pin setup names R
    // in its second list. This model has no such setup.
    auto model = std::make_unique<TDFF4>();
    model->AddModelPin("R", kDirectionInput);
    model->AddModelPin("Clk", kDirectionInput);
    for (int i = 1; i <= 9; ++i) model->AddModelPin("D" + std::to_string(i), kDirectionInput);
    for (int i = 1; i <= 9; ++i) model->AddModelPin("Q" + std::to_string(i), kDirectionOutput);
    model->setupTime.Parse("5n");
    // The unique_ptr is empty after the move, so the model is reached through the pointer that
    // Place returns.
    auto* ff = static_cast<TDFF4*>(c.Place("U1", std::move(model)));
    c.doc.alertViolations = 0;
    c.doc.initialConditionMode = 0;
    ff->ResetState(&c.doc, nullptr, true);
    // D1 to D8 are 1 from time 100, while D9 is still 0 and rises only at 990.
    std::vector<In> low = Join({{{"R", 0}, {"Clk", 0}}, Bits("D", 0b011111111, 9, 1)});
    c.doc.digitalTime = 100;
    Receive(*ff, low);
    ff->Evaluate(&c.doc, nullptr);
    std::vector<In> late = Join({{{"R", 0}, {"Clk", 0}}, Bits("D", 0b111111111, 9, 1)});
    // The time is moved on before the levels arrive, so that D9 changes 10 ticks before the edge,
    // inside the 50 ticks of setup time.
    c.doc.digitalTime = 990;
    Receive(*ff, late);
    ff->Evaluate(&c.doc, nullptr);
    // Entry 1 is Clk, by the order of the list above; a change of that order would raise another
    // pin.
    late[1].level = 1;
    c.doc.digitalTime = 1000;
    Receive(*ff, late);
    ff->Evaluate(&c.doc, nullptr);
    // Q8 shows that the last early bit loads and Q9 that the late one turns unknown. The conflict
    // option is not set in this test, so the result rests on the document's default.
    Expect(*ff, Levels({"Q1", "Q8", "Q9"}, {1, 1, X}), "ninth bit late");
}

TEST(QuadSRLatch74279, CombinedSetsAndRelease) {
    const PinSetup setup{kQ4, {}, {}};
    // Only latch 1 varies. Latch 2 is held in reset, latch 3 has one set at 1 beside an unknown
    // one and must still be 1, and latch 4 is set.
    auto in = [](int s11, int s12, int r1) {
        return std::vector<In>{{"S11", s11}, {"S12", s12}, {"R1", r1}, {"S2", 0}, {"R2", 1},
                               {"S31", 1},   {"S32", X},   {"R3", 0},  {"S4", 1}, {"R4", 0}};
    };
    // The order matters: an undriven set cannot change a Q that is already 1, so it holds, but
    // after the reset at 40 the same inputs leave Q1 unknown.
    RunSteps(49, setup,
             {
                 {"set by S12", 10, in(0, 1, 0), Levels(kQ4, {1, 0, 1, 1})},
                 {"unknown beside 0 ignored: hold", 20, in(X, 0, 0), Levels(kQ4, {1, 0, 1, 1})},
                 {"undriven set with Q at 1 holds", 30, in(U, 0, 0), Levels(kQ4, {1, 0, 1, 1})},
                 {"reset", 40, in(0, 0, 1), Levels(kQ4, {0, 0, 1, 1})},
                 {"undriven set with Q at 0: unknown", 50, in(U, 0, 0), Levels(kQ4, {X, 0, 1, 1})},
             });
}

const PinSetup k7475{{"Q1", "Q2", "Q3", "Q4", "Q1'", "Q2'", "Q3'", "Q4'"}, {}, {}};

std::vector<In> Latch75(int c12, int c34, int d) {
    return Join({{{"C1C2", c12}, {"C3C4", c34}}, Bits("D", d, 4, 1)});
}

TEST(QuadLatch7475, GroupsFollowAndHold) {
    // C1C2 opens latches 1 and 2, C3C4 latches 3 and 4. An unknown enable counts even at time 0,
    // unlike the clear of the 74175. At 20 group 1 is closed and keeps 1 and 0 although D1 and D2
    // are now 0 and 1, while group 2 takes its data.
    RunSteps(101, k7475,
             {
                 {"unknown enable even at the reset instant",
                  0,
                  Latch75(X, 0, 0b1111),
                  {{"Q1", X}, {"Q2", X}, {"Q1'", X}, {"Q2'", X}, {"Q3", 0}, {"Q4", 0}}},
                 {"group 1 follows",
                  10,
                  Latch75(1, 0, 0b1101),
                  {{"Q1", 1}, {"Q2", 0}, {"Q2'", 1}, {"Q3", 0}, {"Q4", 0}}},
                 {"group 1 holds from the fall",
                  20,
                  Latch75(0, 1, 0b1110),
                  {{"Q1", 1}, {"Q2", 0}, {"Q3", 1}, {"Q4", 1}, {"Q4'", 0}}},
             });
    // 0b0110 must appear on Q2 and Q3; this setup names no complement outputs.
    RunSteps(102, PinSetup{kQ4, {}, {}},
             {{"7477 without complements", 10, Latch75(1, 1, 0b0110), Levels(kQ4, {0, 1, 1, 0})}});
}

TEST(QuadLatch7475, PinsOutOfOrderAreReported) {
    DigitalCircuit c;
    auto model = std::make_unique<T7477>();
    // These three pins are all the model has, so Evaluate must report them and not run the latch.
    for (const char* name : {"D1", "D2", "C1C2"}) model->AddModelPin(name, kDirectionInput);
    auto* latch = c.Place("U1", std::move(model));
    ScriptedUi ui;
    latch->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kPinsNotDefined});
}

const std::vector<std::string> kQ8 = {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"};

std::vector<In> Octal(int clk, int en, int d, int bits) {
    return Join({{{"Clk", clk}, {"En", en}}, Bits("D", d, bits, 1)});
}

// Bit 0 comes first: 0xA5 in eight bits gives 1, 0, 1, 0, 0, 1, 0, 1.
std::vector<int> LevelsOf(int value, int bits) {
    std::vector<int> out;
    for (int i = 0; i < bits; ++i) out.push_back((value >> i) & 1);
    return out;
}

TEST(OctalLatch74373, TransparentFloatingAndHeld) {
    const PinSetup setup{{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9", "Q10"}, {}, {}};
    const std::vector<std::string> q10 = {"Q1", "Q2", "Q3", "Q4", "Q5",
                                          "Q6", "Q7", "Q8", "Q9", "Q10"};
    // The latch takes its data at 10 while the outputs float. At 20 it closes as the data turns to
    // all ones, so enabling it at 30 must show Q2, Q4, Q5, Q8 and Q10 from the first pattern. The
    // extra 1 passed to Levels is used for the floating steps and left out where outputs are just
    // unknown.
    RunSteps(
        36, setup,
        {
            {"disabled: floats while following", 10, Octal(1, 0, 0b1010011010, 10),
             Levels(q10, std::vector<int>(10, X), 1)},
            {"closes", 20, Octal(0, 0, 0b1111111111, 10), Levels(q10, std::vector<int>(10, X), 1)},
            {"enabled: the held bits", 30, Octal(0, 1, 0, 10),
             Levels(q10, LevelsOf(0b1010011010, 10))},
            {"unknown enable", 40, Octal(0, X, 0, 10), Levels(q10, std::vector<int>(10, X))},
            {"unknown latch enable at any time", 50, Octal(X, 1, 0, 10),
             Levels(q10, std::vector<int>(10, X))},
        });
    // A run of its own is needed, because the first one is already past time 0.
    RunSteps(36, setup,
             {{"unknown latch enable at the reset instant too", 0, Octal(X, 1, 0, 10),
               Levels(q10, std::vector<int>(10, X))}});
}

TEST(OctalRegister74374, LoadsWhateverTheEnable) {
    const PinSetup setup{kQ8, {}, {}};
    // The edge at 10 loads 0xA5 with En at 0. At 20 the clock is still 1, so there is no new edge
    // and the zeros on D must not be taken.
    RunSteps(37, setup,
             {
                 {"start", 0, Octal(0, 0, 0, 8), Levels(kQ8, std::vector<int>(8, X), 1)},
                 {"edge while floating", 10, Octal(1, 0, 0xA5, 8),
                  Levels(kQ8, std::vector<int>(8, X), 1)},
                 {"enabled shows it", 20, Octal(1, 1, 0x00, 8), Levels(kQ8, LevelsOf(0xA5, 8))},
                 {"clock unknown", 30, Octal(X, 1, 0x00, 8), Levels(kQ8, std::vector<int>(8, X))},
             });
}

TEST(OctalRegister74374, OnlyTheLateBitFailsSetup) {
    const PinSetup setup{kQ8, {}, {}};
    // D1 to D7 are ready 900 ticks before the edge and D8 only 10, so with a setup time of 50
    // ticks Q8 alone is unknown.
    RunSteps(37, setup,
             {
                 {"start", 0, Octal(0, 1, 0, 8), Levels(kQ8, std::vector<int>(8, 0))},
                 {"early data", 100, Octal(0, 1, 0x7F, 8), Levels(kQ8, std::vector<int>(8, 0))},
                 {"D8 1 ns before the edge", 990, Octal(0, 1, 0xFF, 8),
                  Levels(kQ8, std::vector<int>(8, 0))},
                 {"edge", 1000, Octal(1, 1, 0xFF, 8), Levels(kQ8, {1, 1, 1, 1, 1, 1, 1, X})},
             },
             SetupTime("5n", 1));
}

TEST(QuadDFlipFlop74379, EnableGatesTheClock) {
    const PinSetup setup{
        {"Q1", "Q2", "Q3", "Q4", "Qprime1", "Qprime2", "Qprime3", "Qprime4"}, {}, {}};
    auto in = [](int en, int clk, int d) {
        return Join({{{"En", en}, {"Clk", clk}}, Bits("D", d, 4, 1)});
    };
    // En rises at 20 while Clk is already 1, and that must not count as an edge. The first load
    // comes at 40, the first rise of Clk with En at 1.
    RunSteps(
        137, setup,
        {
            {"start", 0, in(1, 0, 0), Levels(kQ4, {0, 0, 0, 0})},
            {"edge while disabled", 10, in(0, 1, 0b1111), Levels(kQ4, {0, 0, 0, 0})},
            {"enabled again: the edge is lost", 20, in(1, 1, 0b1111), Levels(kQ4, {0, 0, 0, 0})},
            {"low", 30, in(1, 0, 0b0101), Levels(kQ4, {0, 0, 0, 0})},
            {"edge", 40, in(1, 1, 0b0101), {{"Q1", 1}, {"Qprime1", 0}, {"Q2", 0}, {"Qprime2", 1}}},
        });
}

}  // namespace
