// Names made safe for the deck.
#include "analysis/RezerSafeName.h"

#include <gtest/gtest.h>

namespace {

// Replaces each operator character with one letter or an underscore, + giving p, in the caller's
// string as well as the result.
TEST(MakeRezerSafeName, ReplacesEveryOperatorCharacter) {
    std::string name = "a b+c-d/e'f\\g(h)i\"j_k";
    EXPECT_EQ(MakeRezerSafeName(name), "a_bpcmdseafbgohciqj_k");
    EXPECT_EQ(name, "a_bpcmdseafbgohciqj_k");
    std::string empty;
    EXPECT_EQ(MakeRezerSafeName(empty), "");
}

}  // namespace
