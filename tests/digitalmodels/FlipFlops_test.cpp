/*
 * Drives D, JK and set-reset storage devices through timed input steps and compares the level and
 * strength they decide for their outputs. A device is reset first; then a step sets the time,
 * hands over the inputs, evaluates and compares. The order of steps matters, because a clock edge
 * exists only relative to the level seen at the evaluation before. Settling carries a decided
 * level onto the output, and the test of pending levels leaves it out on purpose. One time unit is
 * 0.1 ns. The closing tests cover creation by type code or class name and both answers to a setup
 * violation.
 */
#include "digitalmodels/FlipFlops.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/clocked_table_support.h"

using namespace devicetable;

namespace {

// The type table's pin names: preset and clear as "S" and "R", active low.
const PinSetup kDff7474{{"Q", "Q'"}, {"S", "R"}, {}};
// The second list inverts S and R, so a step that passes 1, 1 leaves both controls idle and a 0
// activates one.
const PinSetup kJk7476{{"Q", "Q'"}, {"S", "R"}, {}};
// Nothing is inverted here: despite the primes in the names S' and R', a 1 on them is the active
// level.
const PinSetup kCkSr{{"Q", "Q'"}, {}, {}};

// The levels are those on the wire, before the pin's inversion: Dff(1, 0, 0, 1) clears the device
// because the 0 stands on R.
std::vector<In> Dff(int s, int r, int ck, int d) {
    return {{"S", s}, {"R", r}, {"Ck", ck}, {"D", d}};
}

// Both outputs get the same strength. 3 is the normal drive; the steps that activate set and reset
// together expect 4.
std::vector<Out> QQ(int q, int qBar, int strength = 3) {
    return {{"Q", q, strength}, {"Q'", qBar, strength}};
}

// The steps run on one device, so each starts from what the last one left. An unknown clock is
// harmless at time 0, the reset instant, but at 140 it makes both outputs unknown. After the
// double control at 60 is released at 70 the clock is still high, so there is no edge to load D,
// and the outputs stay unknown until the rise at 90. An undriven D at 160 reaches Q and Q' alike,
// without being complemented.
TEST(DFlipFlop7474, ControlsClockAndData) {
    RunSteps(
        24, kDff7474,
        {
            {"unknown clock at the reset instant changes nothing", 0, Dff(1, 1, X, 1), QQ(0, 1)},
            {"rising edge loads D", 10, Dff(1, 1, 0, 1), QQ(0, 1)},
            {"edge", 20, Dff(1, 1, 1, 1), QQ(1, 0)},
            {"D changes between edges: held", 30, Dff(1, 1, 1, 0), QQ(1, 0)},
            {"falling edge: held", 40, Dff(1, 1, 0, 0), QQ(1, 0)},
            {"edge loads 0", 50, Dff(1, 1, 1, 0), QQ(0, 1)},
            {"preset and clear together: both high, strength 4", 60, Dff(0, 0, 1, 0), QQ(1, 1, 4)},
            {"both released: unknown", 70, Dff(1, 1, 1, 0), QQ(X, X)},
            {"clock falls", 80, Dff(1, 1, 0, 1), QQ(X, X)},
            {"edge after release loads again", 90, Dff(1, 1, 1, 1), QQ(1, 0)},
            {"clear overrides the clock", 100, Dff(1, 0, 0, 1), QQ(0, 1)},
            {"edge while cleared: still 0", 110, Dff(1, 0, 1, 1), QQ(0, 1)},
            {"preset active, clear unknown", 120, Dff(0, X, 1, 1), QQ(X, X)},
            {"clear", 125, Dff(1, 0, 1, 1), QQ(0, 1)},
            {"preset inactive, clear unknown, Q at 0: stays", 130, Dff(1, X, 1, 1), QQ(0, 1)},
            {"clock unknown after the reset instant", 140, Dff(1, 1, X, 1), QQ(X, X)},
            {"clock low", 150, Dff(1, 1, 0, U), QQ(X, X)},
            {"undriven D at an edge is copied", 160, Dff(1, 1, 1, U), QQ(U, U)},
        });
}

// The first half renames the control pins of a built device; the second half checks what happens
// when a required pin is absent.
TEST(DFlipFlop7474, PrimedControlNamesAndMissingPins) {
    // With the primed names present the same rules answer to them.
    DigitalCircuit c;
    CDigitalModel* ff = c.Add("U1", 24, kDff7474);
    // Only the name changes. The pin object keeps the inversion that kDff7474 gave it, so a 0 on
    // R' still clears.
    ff->FindModelPin("S")->m_name = "S'";
    ff->FindModelPin("R")->m_name = "R'";
    // Mode 0 makes the reset start the device from Q = 0 and Q' = 1 instead of unknown, so it has
    // to be set before ResetState.
    c.doc.initialConditionMode = 0;
    ff->ResetState(&c.doc, nullptr, true);
    c.doc.digitalTime = 10;
    Receive(*ff, {{"S'", 1}, {"R'", 0}, {"Ck", 0}, {"D", 1}});
    // Declared ahead of Evaluate, so that a message raised during the evaluation would be
    // collected here.
    ScriptedUi ui;
    ff->Evaluate(&c.doc, nullptr);
    EXPECT_TRUE(ui.Texts().empty());
    Expect(*ff, QQ(0, 1), "clear through R'");

    // Each row gives the type, its pin setup, the pin to leave out and the text expected for it.
    ExpectSkippedWithout({
        {24, kDff7474, "D", kPinsNotDefined},
        {24, kDff7474, "Ck", kPinsNotDefined},
        {24, kDff7474, "R", kPinsNotDefined},
        {24, kDff7474, "Q'", kPinsNotDefined},
        {22, kCkSr, "R1", kPinsNotDefined},
    });
}

// The clock comes before J and K in the arguments, in contrast to MasterSlave::At below, where it
// comes last.
std::vector<In> Jk(int s, int r, int ck, int j, int k) {
    return {{"S", s}, {"R", r}, {"Ck", ck}, {"J", j}, {"K", k}};
}

// J and K also change while the clock is low, to show that their values count at the active edge:
// at 20 both are 1 and Q stays 1, and the rise at 30 then toggles it to 0. At 100 J = K = 1 asks
// for the complement of an unknown Q, which is unknown again.
TEST(JKFlipFlopGeneral, NextStatesAndClockPolarity) {
    RunSteps(25, kJk7476,
             {
                 {"start", 0, Jk(1, 1, 0, 0, 0), QQ(0, 1)},
                 {"set by J", 10, Jk(1, 1, 1, 1, 0), QQ(1, 0)},
                 {"low", 20, Jk(1, 1, 0, 1, 1), QQ(1, 0)},
                 {"toggle", 30, Jk(1, 1, 1, 1, 1), QQ(0, 1)},
                 {"low", 40, Jk(1, 1, 0, 0, 0), QQ(0, 1)},
                 {"hold", 50, Jk(1, 1, 1, 0, 0), QQ(0, 1)},
                 {"low", 60, Jk(1, 1, 0, 0, 1), QQ(0, 1)},
                 {"reset by K", 70, Jk(1, 1, 1, 0, 1), QQ(0, 1)},
                 {"both controls", 80, Jk(0, 0, 1, 0, 1), QQ(1, 1, 4)},
                 {"released: unknown", 90, Jk(1, 1, 0, 1, 1), QQ(X, X)},
                 {"toggle of unknown stays unknown", 100, Jk(1, 1, 1, 1, 1), QQ(X, X)},
             });
    // An inverted clock pin makes the falling wire edge the active one.
    const PinSetup fallingClock{{"Q", "Q'"}, {"S", "R", "Ck"}, {}};
    // The steps still give wire levels. The wire's 0 to 1 at 10 is a fall for the model and loads
    // nothing; the 1 to 0 at 20 is its rise, and J = 1, K = 0 sets Q.
    RunSteps(25, fallingClock,
             {
                 {"start low", 0, Jk(1, 1, 0, 1, 0), QQ(0, 1)},
                 {"rising wire edge: nothing", 10, Jk(1, 1, 1, 1, 0), QQ(0, 1)},
                 {"falling wire edge loads", 20, Jk(1, 1, 0, 1, 0), QQ(1, 0)},
             });
}

// The device looks its pins up by name at evaluation, so renaming a pin after the reset is enough
// to test both a name it accepts and one it doesn't.
TEST(JKFlipFlopGeneral, OtherPinNamesAndTheMissingPinText) {
    DigitalCircuit c;
    CDigitalModel* ff = c.Add("U1", 25, kJk7476);
    // The prime is part of the name and inverts nothing: kJk7476 leaves the clock pin plain, so
    // the rising edge stays the active one.
    ff->FindModelPin("Ck")->m_name = "Ck'";
    c.doc.initialConditionMode = 0;
    ff->ResetState(&c.doc, nullptr, true);
    // The first pass shows the device a low clock at 10; without it the high clock at 20 would
    // have no low level to rise from.
    for (const auto& [t, ck] : {std::pair{10, 0}, std::pair{20, 1}}) {
        c.doc.digitalTime = t;
        Receive(*ff, {{"S", 1}, {"R", 1}, {"Ck'", ck}, {"J", 1}, {"K", 0}});
        ScriptedUi ui;
        ff->Evaluate(&c.doc, nullptr);
        EXPECT_TRUE(ui.Texts().empty());
    }
    Expect(*ff, QQ(1, 0), "clock found as Ck'");

    // With J gone by name, the following evaluations must stop before they decide any output.
    ff->FindModelPin("J")->m_name = "X";
    ScriptedUi ui;
    ff->Evaluate(&c.doc, nullptr);
    ff->Evaluate(&c.doc, nullptr);
    // Compared as a whole, including the blank before the semicolon. It is expected twice because
    // the device reports the lack at each evaluation rather than once.
    const std::string text = "Error with jk flip flop ; one of J, K or clock are not found";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{text, text}));
    Expect(*ff, QQ(1, 0), "outputs kept");
}

// At 10 R1 is 1 but the clock is low, so the direct set wins. At 20 the clock is high and the same
// R1 resets Q although S' is still 1. At 30 S1 is 1 with the clock low, and Q stays 0 until the
// clock rises at 40. Both direct inputs at once drive both outputs high, and releasing them leaves
// the state unknown.
TEST(ClockedSRLatch, ClockedPairOverridesTheDirectPair) {
    auto in = [](int sa, int ra, int c, int s1, int r1) {
        return std::vector<In>{{"S'", sa}, {"R'", ra}, {"Clk", c}, {"S1", s1}, {"R1", r1}};
    };
    RunSteps(22, kCkSr,
             {
                 {"direct set with the clock low", 10, in(1, 0, 0, 0, 1), QQ(1, 0)},
                 {"clock high: R1 overrides S'", 20, in(1, 0, 1, 0, 1), QQ(0, 1)},
                 {"clock low: R1 ignored", 30, in(0, 0, 0, 1, 0), QQ(0, 1)},
                 {"clock high: S1", 40, in(0, 0, 1, 1, 0), QQ(1, 0)},
                 {"direct pair both: strength 4", 50, in(1, 1, 0, 0, 0), QQ(1, 1, 4)},
                 {"released: unknown", 60, in(0, 0, 0, 0, 0), QQ(X, X)},
             });
}

// A model made by class name with the pins the caller names.
template <class Model>
Model* Named(DigitalCircuit& c, const std::vector<std::string>& inputs,
             const std::vector<std::string>& outputs) {
    // These devices are built directly from their class and get no PinSetup, so they have just the
    // pins listed by the caller, with no inversion requested.
    auto model = std::make_unique<Model>();
    for (const std::string& name : inputs) model->AddModelPin(name, kDirectionInput);
    for (const std::string& name : outputs) {
        // Both delays are the same 10 ns, or 100 time units. The settle time expected of the
        // master in the master-slave test is derived from this value.
        model->AddModelPin(name, kDirectionOutput)->SetTypicalDelays("10n", "10n");
    }
    // The circuit takes ownership, so the returned pointer is valid as long as the circuit lives.
    // The cast holds because the object was created as a Model just above.
    return static_cast<Model*>(c.Place("U1", std::move(model)));
}

// A latch without a clock or a complement output: S and R act on a 1, and releasing both after
// they were active together leaves Q unknown until the next reset.
TEST(SRLatch, SetResetAndRelease) {
    DigitalCircuit c;
    c.doc.initialConditionMode = 0;
    auto* latch = Named<TSRLatch>(c, {"R", "S"}, {"Q"});
    latch->ResetState(&c.doc, nullptr, true);
    const std::vector<Step> steps = {
        {"set", 10, {{"S", 1}, {"R", 0}}, {{"Q", 1}}},
        {"hold", 20, {{"S", 0}, {"R", 0}}, {{"Q", 1}}},
        {"both", 30, {{"S", 1}, {"R", 1}}, {{"Q", 1, 4}}},
        {"release", 40, {{"S", 0}, {"R", 0}}, {{"Q", X}}},
        {"reset", 50, {{"S", 0}, {"R", 1}}, {{"Q", 0}}},
    };
    for (const Step& step : steps) {
        c.doc.digitalTime = step.time;
        Receive(*latch, step.inputs);
        latch->Evaluate(&c.doc, nullptr);
        Expect(*latch, step.outputs, step.what);
        // Settling comes after the comparison, so the next step starts with Q showing the level
        // just decided instead of having it pending.
        SettleOutputs(*latch);
    }
}

// Ck = 1 with D = 0 is a pair that could load a 0, yet this class decides nothing and queues
// nothing.
TEST(GenericFlipFlop, KeepsItsOutputs) {
    DigitalCircuit c;
    auto* ff = Named<TFFgen>(c, {"Ck", "D"}, {"Q"});
    TModelPin* q = ff->FindModelPin("Q");
    // Q is preset to 1 in both the shown and the decided level, so that a device that wrote a 0 or
    // an unknown would be noticed.
    q->driveLevel = q->newLevel = 1;
    ff->ResetState(&c.doc, nullptr, true);
    Receive(*ff, {{"Ck", 1}, {"D", 0}});
    ff->Evaluate(&c.doc, nullptr);
    EXPECT_EQ(q->newLevel, 1);
    EXPECT_TRUE(c.doc.eventQueue.IsEmpty());
}

// A master-slave JK flip-flop in its own circuit. Call Reset first, then At with rising times; the
// circuit owns the device that ff points to.
struct MasterSlave {
    DigitalCircuit c;
    TJKFF* ff = nullptr;
    MasterSlave() {
        c.doc.initialConditionMode = 0;
        ff = Named<TJKFF>(c, {"J", "Ck", "K"}, {"Q", "Q'"});
    }
    void Reset(int64_t at) {
        c.doc.digitalTime = at;
        ff->ResetState(&c.doc, nullptr, true);
    }
    // Settles the outputs after each evaluation, so a later call sees Q at the level the earlier
    // one decided.
    void At(int64_t t, int j, int k, int ck) {
        c.doc.digitalTime = t;
        Receive(*ff, {{"J", j}, {"K", k}, {"Ck", ck}});
        ff->Evaluate(&c.doc, nullptr);
        SettleOutputs(*ff);
    }
    int Q() const { return ff->FindModelPin("Q")->newLevel; }
};

// The master takes J and K while the clock is high and the slave shows the result after the clock
// falls, so Q changes half a clock cycle later than the input.
TEST(MasterSlaveJK, MasterCatchesOnHighAndSlaveFollowsOnFall) {
    // The second base lies beyond the range of a signed 32-bit number, so a settle time cut to 32
    // bits would fail the comparisons below.
    for (const int64_t base : {int64_t{0}, (int64_t{1} << 31) + 5}) {
        MasterSlave m;
        m.Reset(base);
        // Shows the device a low clock first, which makes the next call the start of a high phase.
        m.At(base + 10, 1, 0, 0);
        m.At(base + 20, 1, 0, 1);
        EXPECT_EQ(m.Q(), 0) << "slave holds while the clock is high";
        EXPECT_EQ(m.ff->pendingMaster, 1);
        // 10 ns are 100 time units, so half is 50, and with the clock rising at base + 20 the
        // master settles at base + 70.
        EXPECT_EQ(m.ff->settleTime, base + 20 + 50) << "half of the 10 ns rise delay";
        // J drops back to 0 with the clock still high; the caught 1 must survive that.
        m.At(base + 30, 0, 0, 1);
        EXPECT_EQ(m.ff->pendingMaster, 1) << "caught once per high phase";
        // base + 200 lies well past the settle time of base + 70, so the slave takes the caught 1.
        m.At(base + 200, 0, 0, 0);
        EXPECT_EQ(m.Q(), 1) << "falling clock after the master settled at " << base;
        EXPECT_EQ(m.ff->FindModelPin("Q'")->newLevel, 0);
    }
}

// A device whose delay outlasts the time to its next evaluation: nothing
// settles, so its outputs still show the unknown they started with (no
// initial conditions) while the level an edge or a set gave them is
// pending. With its set and reset inactive and no active edge the device
// keeps that pending level; it never schedules unknown over it.
struct PendingCase {
    std::string what;
    // Builds the device inside the circuit it is given; that circuit keeps ownership of the
    // result.
    std::function<CDigitalModel*(DigitalCircuit&)> make;
    // A step with no outputs listed only feeds the device, for instance to show it the clock level
    // before an edge.
    std::vector<Step> steps;
};

// The capture is by value because callers pass temporary setups, and the returned function runs
// after those are gone.
std::function<CDigitalModel*(DigitalCircuit&)> Typed(int typeId, const PinSetup& setup) {
    return [=](DigitalCircuit& c) { return c.Add("U1", typeId, setup); };
}

TEST(FlipFlopsAndLatches, KeepALevelStillPendingOnAnOutputThatShowsUnknown) {
    // No inversion flags are set, yet a 1 on R or S leaves these devices' control idle, so that
    // polarity is built into their classes.
    const PinSetup kOne{{"Q", "Q'"}, {}, {}};
    const std::vector<std::string> q4 = {"Q1", "Q2", "Q3", "Q4"};
    const auto jk73 = [](int r, int ck, int j, int k) {
        return std::vector<In>{{"R", r}, {"Ck", ck}, {"J", j}, {"K", k}};
    };
    const auto jk113 = [](int s, int clk, int j, int k) {
        return std::vector<In>{{"S", s}, {"Clk", clk}, {"J", j}, {"K", k}};
    };
    // One clock feeds both halves, while each half has its own J and K. All set and reset inputs
    // stay at 1, their idle level.
    const auto jkLs = [](int clk, int j, int k, int j2, int k2) {
        return std::vector<In>{{"S", 1}, {"R", 1},  {"Clk", clk}, {"J", j},
                               {"K", k}, {"S2", 1}, {"J2", j2},   {"K2", k2}};
    };
    // The second of the four takes the clock and data; the others stay put.
    const auto jk276 = [](int clk2, int j2, int k2) { return Jk276(1, 1, clk2, j2, k2); };
    // Here a 1 is active: S11 alone sets the first latch, and the zeros keep the other three idle.
    const auto sr279 = [](int s11, int r1) {
        return std::vector<In>{{"S11", s11}, {"S12", 0}, {"R1", r1}, {"S2", 0}, {"R2", 0},
                               {"S31", 0},   {"S32", 0}, {"R3", 0},  {"S4", 0}, {"R4", 0}};
    };
    // The direct pair stays at 0, which leaves the decision to the clocked pair.
    const auto ckSr = [](int c, int s1, int r1) {
        return std::vector<In>{{"S'", 0}, {"R'", 0}, {"Clk", c}, {"S1", s1}, {"R1", r1}};
    };
    // Each case first gives an output a definite level and then offers inputs that ask for no
    // change. A device that held what its output shows, instead of what is pending, would decide
    // unknown in that last part.
    const std::vector<PendingCase> cases = {
        {"7474 D flip-flop",
         Typed(24, kDff7474),
         {
             {"clock low", 10, Dff(1, 1, 0, 1), {}},
             {"rising edge: 1 pending", 20, Dff(1, 1, 1, 1), QQ(1, 0)},
             {"clock falls before it arrives", 30, Dff(1, 1, 0, 0), QQ(1, 0)},
             {"D changes with the clock low", 40, Dff(1, 1, 0, 1), QQ(1, 0)},
         }},
        {"7476 JK flip-flop",
         Typed(25, kJk7476),
         {
             {"clock low", 10, Jk(1, 1, 0, 1, 0), {}},
             {"rising edge sets: 1 pending", 20, Jk(1, 1, 1, 1, 0), QQ(1, 0)},
             {"clock falls before it arrives", 30, Jk(1, 1, 0, 0, 0), QQ(1, 0)},
             {"an edge with J = K = 0 holds it", 40, Jk(1, 1, 1, 0, 0), QQ(1, 0)},
         }},
        {"clocked set-reset latch",
         Typed(22, kCkSr),
         {
             {"clock high with S1: 1 pending", 10, ckSr(1, 1, 0), QQ(1, 0)},
             {"clock low before it arrives", 20, ckSr(0, 0, 0), QQ(1, 0)},
         }},
        {"set-reset latch",
         [](DigitalCircuit& c) {
             return Named<TSRLatch>(c, {"R", "S"}, {"Q"});
         },
         {
             {"set: 1 pending", 10, {{"S", 1}, {"R", 0}}, {{"Q", 1}}},
             {"released before it arrives", 20, {{"S", 0}, {"R", 0}}, {{"Q", 1}}},
         }},
        {"master-slave JK flip-flop",
         [](DigitalCircuit& c) {
             // The fall waits until 200 because the master, caught at 20, settles at 70; a fall
             // before that would come too early for the slave to take the new level.
             return Named<TJKFF>(c, {"J", "Ck", "K"}, {"Q", "Q'"});
         },
         {
             {"clock low", 10, {{"J", 1}, {"K", 0}, {"Ck", 0}}, {}},
             {"the master catches J", 20, {{"J", 1}, {"K", 0}, {"Ck", 1}}, {}},
             {"falling clock: 1 pending", 200, {{"J", 1}, {"K", 0}, {"Ck", 0}}, QQ(1, 0)},
             {"J falls before it arrives", 210, {{"J", 0}, {"K", 0}, {"Ck", 0}}, QQ(1, 0)},
         }},
        {"7473 JK flip-flop",
         Typed(100, kOne),
         {
             {"clock high", 10, jk73(1, 1, 1, 0), {}},
             {"falling edge sets: 1 pending", 20, jk73(1, 0, 1, 0), QQ(1, 0)},
             {"clock rises before it arrives", 30, jk73(1, 1, 0, 0), QQ(1, 0)},
         }},
        {"74113 JK flip-flop",
         Typed(103, kOne),
         {
             {"clock high", 10, jk113(1, 1, 0, 1), {}},
             {"falling edge resets: 0 pending", 20, jk113(1, 0, 0, 1), QQ(0, 1)},
             {"clock rises before it arrives", 30, jk113(1, 1, 0, 0), QQ(0, 1)},
         }},
        {"LS dual JK flip-flop",
         Typed(48, PinSetup{{"Q", "Q'", "Q2", "Q2'"}, {}, {}}),
         {
             {"clock high", 10, jkLs(1, 1, 0, 0, 1), {}},
             {"falling edge: 1 and 0 pending",
              20,
              jkLs(0, 1, 0, 0, 1),
              {{"Q", 1}, {"Q'", 0}, {"Q2", 0}, {"Q2'", 1}}},
             {"clock rises before they arrive",
              30,
              jkLs(1, 0, 0, 0, 0),
              {{"Q", 1}, {"Q'", 0}, {"Q2", 0}, {"Q2'", 1}}},
         }},
        {"74276 quad JK flip-flop",
         Typed(153, PinSetup{q4, {}, {}}),
         {
             {"clock high", 10, jk276(1, 1, 0), {}},
             {"falling edge sets the second: 1 pending", 20, jk276(0, 1, 0), {{"Q2", 1}}},
             {"clock rises before it arrives", 30, jk276(1, 0, 0), {{"Q2", 1}}},
         }},
        {"74279 quad set-reset latch",
         Typed(49, PinSetup{q4, {}, {}}),
         {
             {"set: 1 pending", 10, sr279(1, 0), {{"Q1", 1}}},
             {"released before it arrives", 20, sr279(0, 0), {{"Q1", 1}}},
         }},
    };
    for (const PendingCase& k : cases) {
        SCOPED_TRACE(k.what);
        DigitalCircuit c;
        CDigitalModel* model = k.make(c);
        ASSERT_NE(model, nullptr);
        // The initial condition mode keeps its default here, unlike in the tests that set it to 0,
        // so the reset leaves the outputs unknown.
        c.doc.digitalTime = 0;
        model->ResetState(&c.doc, nullptr, true);
        for (const Step& step : k.steps) {
            EvaluateStep(c, *model, step);
            // Unknown and undriven are both negative, so a level below 0 shows that the decided 0
            // or 1 has not arrived.
            for (const Out& out : step.outputs)
                EXPECT_LT(model->FindModelPin(out.pin)->driveLevel, 0)
                    << step.what << ": " << out.pin << " has not settled";
        }
    }
}

}  // namespace

namespace {

// Several codes share a class, such as 25, 44 and 47 for TJKFF_general, so the class alone can't
// tell which device it is and the model must keep its code.
TEST(StorageDeviceFactory, EachCodeGivesItsClassKeepingTheCode) {
    const std::vector<std::pair<int, std::string>> cases = {
        {22, "TCkSRLatch"}, {23, "TDFF4"},    {24, "TDFF"},          {25, "TJKFF_general"},
        {36, "TDLat3S"},    {37, "TDFF3S"},   {44, "TJKFF_general"}, {47, "TJKFF_general"},
        {49, "TQSR"},       {101, "T7475"},   {102, "T7477"},        {132, "TDFF4"},
        {135, "T468DFF"},   {136, "T468DFF"}, {137, "T468DFF"},      {100, "T7473"},
        {103, "T74113"},    {48, "TJKFFLS"},  {151, "TDFF8"},        {153, "TJKFF276"},
        {154, "TMux298"},   {158, "T396"},    {160, "T259"},         {104, "T74123"},
    };
    for (const auto& [code, name] : cases) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(code);
        ASSERT_NE(model, nullptr) << code;
        EXPECT_EQ(std::string(model->GetClassRecord()->name), name) << code;
        EXPECT_EQ(model->GetTypeId(), code);
    }
    // These are looked up by class name instead of by code, so their class records have to be
    // registered under exactly these names.
    for (const char* name : {"TJKFF", "TFFgen", "TSRLatch", "TFF"}) {
        const ClassRecord* record = ClassRecord::Find(name);
        ASSERT_NE(record, nullptr) << name;
        // create hands back a plain pointer; wrapping it at once makes sure the object is deleted.
        std::unique_ptr<Persistent> made(record->create());
        EXPECT_NE(dynamic_cast<CDigitalModel*>(made.get()), nullptr) << name;
    }
}

// A setup violation asks whether to go on: Yes shows the conflict value,
// No stops the run and the outputs keep what they showed.
TEST(DFlipFlop7474, ViolationQuestionYesAndNo) {
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        DigitalCircuit c;
        CDigitalModel* ff = c.Add("U1", 24, kDff7474);
        // 5 ns are 50 time units. D changes at 990 and the clock rises at 1000, just 10 units
        // later, so the edge violates the setup time.
        static_cast<TDynDevModel*>(ff)->setupTime.Parse("5n");
        c.doc.initialConditionMode = 0;
        ff->ResetState(&c.doc, nullptr, true);
        for (const auto& [t, ck, d] : {std::tuple{100, 0, 0}, std::tuple{990, 0, 1}}) {
            c.doc.digitalTime = t;
            Receive(*ff, Dff(1, 1, ck, d));
            ff->Evaluate(&c.doc, nullptr);
            SettleOutputs(*ff);
        }
        c.doc.digitalTime = 1000;
        Receive(*ff, Dff(1, 1, 1, 1));
        ScriptedUi ui;
        // The answer has to be in place before Evaluate, because the question is asked in the
        // middle of it.
        ui.Answer(answer);
        ff->Evaluate(&c.doc, nullptr);
        ASSERT_EQ(ui.Texts().size(), 1u);
        // A search anchored at position 0 tests how the text begins; the rest of the message is
        // left open.
        EXPECT_EQ(ui.Texts()[0].rfind("setup violation in device U1", 0), 0u) << ui.Texts()[0];
        if (answer == MsgAnswer::Yes) {
            Expect(*ff, QQ(X, X), "Yes: conflict value");
            EXPECT_FALSE(DigitalAbortFlag);
        } else {
            Expect(*ff, QQ(0, 1), "No: levels kept");
            EXPECT_TRUE(DigitalAbortFlag);
            // The pin already carries a 1, but the stopped evaluation must not record it as seen.
            EXPECT_EQ(ff->FindModelPin("Ck")->previousInputLevel, 0) << "inputs not latched";
        }
        // The flag is global and outlives the circuit, so a No would otherwise carry over into
        // later runs.
        DigitalAbortFlag = false;
    }
}

}  // namespace
