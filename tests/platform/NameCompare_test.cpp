/*
 * Runs a table of name pairs through SameNameNoCase, with names of different length, characters
 * next to the letters and bytes above 0x7F.
 */
#include "platform/NameCompare.h"

#include <gtest/gtest.h>

#include <string>

TEST(SameNameNoCase, FoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Parts", "PARTS", true},
        {"part id", "Part ID", true},
        {"", "", true},
        {"Parts", "Part", false},
        {"Parts", "Parts ", false},
        {"a_1", "A_1", true},
        {"[", "{", false},  // neighbours of the letters in the code table
        {"@", "`", false},
        {"\xC9", "\xE9", false},  // 8-bit letters stay as they are
        {"\xE9t\xE9", "\xE9T\xE9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(SameNameNoCase(c.a, c.b), c.same);
        // The result must not depend on the argument order, even where one name is the start of
        // the other.
        EXPECT_EQ(SameNameNoCase(c.b, c.a), c.same);
    }
}
