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
