// The rule for names the user gives new parts, models and symbols.
#include "partsdb/ValidateName.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"

namespace {

// Each name gets its own ScriptedUi, so a text shown for one cannot be counted against the next,
// and an accepted name must show none.
TEST(ValidateName, AcceptsLettersDigitsBlanksAndTheFewSigns) {
    const char* const good[] = {"R(1)", "$VCC_2", "a b", "X"};
    for (const char* name : good) {
        ScriptedUi ui;
        EXPECT_TRUE(ValidateName(name)) << name;
        EXPECT_TRUE(ui.Texts().empty()) << name;
    }
}

TEST(ValidateName, RefusesWithTheMessageOfItsFault) {
    // The hex escape ends at t, which is no hex digit, so that name holds a single byte above
    // ASCII.
    const std::pair<const char*, const char*> bad[] = {
        {"", "Illegal name.  Need at least one character"},
        {"A-B", "Illegal name.  Numbers, Letters, Spaces, $ and _ are OK."},
        {"R1.2", "Illegal name.  Numbers, Letters, Spaces, $ and _ are OK."},
        {"n\xe9t", "Illegal name.  Numbers, Letters, Spaces, $ and _ are OK."},
    };
    for (const auto& [name, message] : bad) {
        ScriptedUi ui;
        EXPECT_FALSE(ValidateName(name)) << name;
        // Comparing the whole list demands exactly one message: a repeated one fails as well.
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{message})) << name;
    }
}

}  // namespace
