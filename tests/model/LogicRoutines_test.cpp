// Next-state functions of the three-valued logic.
#include "model/LogicRoutines.h"

#include <gtest/gtest.h>

namespace logicroutines_test {

TEST(LogicRoutines, NotInvertsKnownLevelsOnly) {
    EXPECT_EQ(LogicNot(0), 1);
    EXPECT_EQ(LogicNot(1), 0);
    EXPECT_EQ(LogicNot(-1), -1);
    EXPECT_EQ(LogicNot(-2), -2);
}

TEST(LogicRoutines, SetResetTable) {
    const struct {
        int s, r, q, qs;
        int level, strength;  // level in is q
    } cases[] = {
        {0, 0, -1, 2, -1, 2},  // both low on an unknown output keeps its strength
        {0, 0, 1, 3, 1, 3},   {0, 0, 0, 3, 0, 3},   {0, 0, 1, 4, -1, 3}, {0, 1, 1, 3, 0, 3},
        {0, -1, 0, 3, 0, 3},  {0, -1, 1, 3, -1, 3}, {-1, 0, 1, 3, 1, 3}, {-1, 0, 0, 3, -1, 3},
        {-1, 1, 1, 3, -1, 3}, {1, 0, 0, 3, 1, 3},   {1, 1, 0, 3, 1, 4},  {1, -1, 0, 3, -1, 3},
    };
    for (const auto& c : cases) {
        int level = c.q, strength = -9;
        SRNextState(c.s, c.r, c.q, c.qs, level, strength);
        EXPECT_EQ(level, c.level) << c.s << c.r << " q=" << c.q << " qs=" << c.qs;
        EXPECT_EQ(strength, c.strength) << c.s << c.r << " q=" << c.q << " qs=" << c.qs;
    }
}

// The caller's starting pair is what its output has pending: with both
// inputs low the state held is that pending level, also while the output
// itself still shows unknown because the level has not arrived yet.
TEST(LogicRoutines, BothLowKeepsAPendingLevelOfAnOutputStillUnknown) {
    const struct {
        const char* what;
        int q, qs;  // the output as it stands
        int pending, pendingStrength;
        int level, strength;  // the result
    } cases[] = {
        {"pending 1 on an unknown output", -1, 3, 1, 3, 1, 3},
        {"pending 0 on an undriven output", -2, 0, 0, 3, 0, 3},
        {"pending 1 from both inputs high: released, unknown", -1, 3, 1, 4, -1, 3},
        {"nothing known pending: unknown, strength kept", -1, 2, -1, 2, -1, 2},
        {"undriven pending on an undriven output", -2, 0, -2, 0, -1, 0},
    };
    for (const auto& c : cases) {
        int level = c.pending, strength = c.pendingStrength;
        SRNextState(0, 0, c.q, c.qs, level, strength);
        EXPECT_EQ(level, c.level) << c.what;
        EXPECT_EQ(strength, c.strength) << c.what;
        // J = K = 0 holds as set and reset both low do.
        level = c.pending, strength = c.pendingStrength;
        JKNextState(0, 0, c.q, c.qs, level, strength);
        EXPECT_EQ(level, c.level) << "JK: " << c.what;
    }
}

TEST(LogicRoutines, BothInputsHighThenBothLowGivesUnknown) {
    int level = 0, strength = 3;
    SRNextState(1, 1, 0, 3, level, strength);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(strength, 4);
    SRNextState(0, 0, level, strength, level, strength);
    EXPECT_EQ(level, -1);
}

TEST(LogicRoutines, JKTogglesOnBothHigh) {
    const struct { int q, level; } cases[] = {{0, 1}, {1, 0}, {-1, -1}};
    for (const auto& c : cases) {
        int level = c.q, strength = 0;
        JKNextState(1, 1, c.q, 3, level, strength);
        EXPECT_EQ(level, c.level) << c.q;
        EXPECT_EQ(strength, 3);
    }
    int level = 0, strength = 0;
    JKNextState(1, 0, 0, 3, level, strength);
    EXPECT_EQ(level, 1);
}

}  // namespace logicroutines_test
