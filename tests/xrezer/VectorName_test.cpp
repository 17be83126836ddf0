// The names value records carry for ngspice's vectors.

#include "VectorName.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorName, RecordsCarryTheRawEngineNames) {
    const struct {
        const char* vector;
        bool wide;
        const char* name;
        bool inner;
    } cases[] = {
        {"V(1)", false, "1", false},  // a numbered node by its deck name
        {"v(12)", false, "12", false},
        {"n2", false, "n2", false},
        {"out", false, "out", false},
        {"vin#branch", false, "vin", false},  // a source's current by the source
        {"l1#branch", false, "l1", false},
        {"q1#collector", false, "q1#collector", false},
        {"d1#internal", false, "d1#internal", false},
        {"x1.m", false, "x1.m", true},
        {"v.x1.v9#branch", false, "v.x1.v9", true},
        {"@d1[id]", true, "d1.id", false},
        {"@q1[ic]", true, "q1.ic", false},
        {"@m.x1.m1[id]", true, "m.x1.m1.id", true},
        // Not sent: device quantities unless asked for, code-model internals.
        {"@d1[id]", false, "", false},
        {"adac#branch_1_0", false, "", false},
        {"", false, "", false},
        // Only a whole "V(number)" is ngspice's wrapping.
        {"V(a)", false, "V(a)", false},
        {"V()", false, "V()", false},
    };
    for (const auto& c : cases) {
        bool inner = !c.inner;
        EXPECT_EQ(RecordNameOf(c.vector, c.wide, inner), c.name) << c.vector;
        EXPECT_EQ(inner, c.inner) << c.vector;
    }
}

}  // namespace
