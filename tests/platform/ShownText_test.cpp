/*
 * Checks that ShownUtf8 leaves valid UTF-8 unchanged and turns each byte that is not part of a
 * valid sequence into the UTF-8 form of the Latin-1 character with that value.
 */
#include "platform/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownCase {
    const char* what;
    std::string bytes;
    std::string shown;  // UTF-8
};

TEST(ShownText, NamesReadAsUtf8AndOtherBytesAsLatin1) {
    // Some literals are split after a hex escape because the escape would otherwise take in the
    // next letter if that is a hex digit, such as the F after \xB5. The choice is made sequence by
    // sequence, not for the whole text: in \xC3\xA9\xE9 the first two bytes stay and the lone E9
    // becomes C3 A9.
    const ShownCase cases[] = {
        {"ASCII", "amp.ckt", "amp.ckt"},
        {"a UTF-8 file name",
         "my r\xC3\xA9sum\xC3\xA9 \xC3\xBC"
         "ber.ckt",
         "my r\xC3\xA9sum\xC3\xA9 \xC3\xBC"
         "ber.ckt"},
        {"three- and four-byte sequences", "\xE2\x82\xAC \xF0\x9F\x94\x8C",
         "\xE2\x82\xAC \xF0\x9F\x94\x8C"},
        {"Latin-1 text of an older file",
         "10\xB5"
         "F r\xE9sum\xE9",
         "10\xC2\xB5"
         "F r\xC3\xA9sum\xC3\xA9"},
        {"a sequence cut short at the end", "r\xC3", "r\xC3\x83"},
        {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"UTF-8 and Latin-1 side by side", "\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"},
        {"empty", "", ""},
    };
    for (const ShownCase& c : cases) EXPECT_EQ(ShownUtf8(c.bytes), c.shown) << c.what;
}

}  // namespace
