/*
 * Runs JK flip-flop device models through timed steps of pin levels and compares the output levels
 * and strengths after each step. Types 100 and 103 are single flip-flops, and type 48 holds two
 * that share a clock and a clear. The steps of a table run in order on one device, so each
 * expected output depends on the state the earlier steps left. Two further tests rename or
 * withhold pins to see what a model does without them.
 */
#include "digitalmodels/JKFlipFlops.h"

#include <gtest/gtest.h>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/clocked_table_support.h"

using namespace devicetable;

namespace {

const PinSetup kOne{{"Q", "Q'"}, {}, {}};
const PinSetup kLs{{"Q", "Q'", "Q2", "Q2'"}, {}, {}};

// Strength 3 is what a driven output shows here, even when its level is unknown; other strengths
// are passed explicitly.
std::vector<Out> JKOutputs(int q, int qBar, int strength = 3) {
    return {{"Q", q, strength}, {"Q'", qBar, strength}};
}

TEST(JKFlipFlop7473, ClearAndFallingEdges) {
    auto in = [](int r, int ck, int j, int k) {
        return std::vector<In>{{"R", r}, {"Ck", ck}, {"J", j}, {"K", k}};
    };
    // Clear is active low and the clock acts on its falling edge. An unknown clear matters only if
    // it could change the state: with Q at 1 the result is unknown, with Q already at 0 it stays
    // 0.
    RunSteps(100, kOne,
             {
                 {"start high clock", 0, in(1, 1, 1, 1), JKOutputs(0, 1)},
                 {"falling edge toggles", 10, in(1, 0, 1, 1), JKOutputs(1, 0)},
                 {"rising edge: nothing", 20, in(1, 1, 1, 1), JKOutputs(1, 0)},
                 {"J = K = 0 keeps", 30, in(1, 0, 0, 0), JKOutputs(1, 0)},
                 {"clear unknown with Q at 1: unknown", 40, in(X, 1, 0, 0), JKOutputs(X, X)},
                 {"clear low whatever the clock", 50, in(0, 0, 1, 0), JKOutputs(0, 1)},
                 {"clear unknown with Q at 0 keeps", 60, in(X, 1, 1, 0), JKOutputs(0, 1)},
                 {"clock unknown after the reset instant", 70, in(1, X, 1, 0), JKOutputs(X, X)},
             });
}

TEST(JKFlipFlop74113, SetLow) {
    auto in = [](int s, int clk, int j, int k) {
        return std::vector<In>{{"S", s}, {"Clk", clk}, {"J", j}, {"K", k}};
    };
    RunSteps(103, kOne,
             {
                 {"set low", 10, in(0, 1, 0, 1), JKOutputs(1, 0)},
                 {"falling edge resets", 20, in(1, 0, 0, 1), JKOutputs(0, 1)},
             });
}

std::vector<In> Ls(int s, int r, int clk, int j, int k, int s2, int j2, int k2) {
    return {{"S", s}, {"R", r},   {"Clk", clk}, {"J", j},
            {"K", k}, {"S2", s2}, {"J2", j2},   {"K2", k2}};
}

TEST(JKFlipFlopLS, TwoFlipFlopsSharingClockAndClear) {
    // The second flip-flop gets J2 = 0 and K2 = 1 throughout, so its Q2 stays 0 while the first
    // one changes. S and R low together drive both Q and Q' to 1 at strength 4, and releasing both
    // at once leaves no defined winner.
    RunSteps(
        48, kLs,
        {
            {"start", 0, Ls(1, 1, 1, 1, 0, 1, 0, 1), {{"Q", 0}, {"Q'", 1}, {"Q2", 0}, {"Q2'", 1}}},
            {"falling edge: J into the first, K into the second",
             10,
             Ls(1, 1, 0, 1, 0, 1, 0, 1),
             {{"Q", 1}, {"Q'", 0}, {"Q2", 0}, {"Q2'", 1}}},
            {"set and clear low together",
             20,
             Ls(0, 0, 1, 1, 0, 1, 0, 1),
             {{"Q", 1, 4}, {"Q'", 1, 4}, {"Q2", 0}, {"Q2'", 1}}},
            {"both back high: unknown",
             30,
             Ls(1, 1, 1, 1, 0, 1, 0, 1),
             {{"Q", X}, {"Q'", X}, {"Q2", 0}, {"Q2'", 1}}},
        });
}

TEST(JKFlipFlopLS, OptionalPins) {
    // Without S and R it is a plain JK flip-flop; without S2 the second does
    // not run.
    DigitalCircuit c;
    CDigitalModel* ff = c.Add("U1", 48, kLs);
    // Renaming a pin makes the lookup by name fail, which is how a missing pin is imitated.
    for (const char* name : {"S", "R", "S2"})
        ff->FindModelPin(name)->m_name = std::string(name) + "-gone";
    c.doc.initialConditionMode = 0;
    ff->ResetState(&c.doc, nullptr, true);
    // The clock goes 1 at time 10 and 0 at time 20, giving exactly one falling edge for J = 1 to
    // set Q.
    for (const auto& [t, clk] : {std::pair{10, 1}, std::pair{20, 0}}) {
        c.doc.digitalTime = t;
        Receive(*ff, {{"Clk", clk}, {"J", 1}, {"K", 0}, {"J2", 1}, {"K2", 0}});
        ScriptedUi ui;
        ff->Evaluate(&c.doc, nullptr);
        EXPECT_TRUE(ui.Texts().empty());
    }
    Expect(*ff, {{"Q", 1}, {"Q'", 0}}, "plain JK");
    EXPECT_EQ(ff->FindModelPin("Q2")->newStrength, 3) << "second flip-flop untouched since reset";
    // J2 was 1 on that edge, so a second flip-flop that ran would show 1 here.
    EXPECT_EQ(ff->FindModelPin("Q2")->newLevel, 0);
}

TEST(JKFlipFlop7473, MissingPinTexts) {
    ExpectSkippedWithout({
        {100, kOne, "R", "One or more pins on 7473 are not defined."},
        {103, kOne, "S", "One or more pins on 74113 are not defined."},
        {48, kLs, "Clk", "One or more pins on this LS JK Flip Flop are not defined."},
    });
}

}  // namespace
