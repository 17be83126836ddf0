// Counted strings, name and string helpers, and whole text files.
#include "model/TextUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/RezerNumber.h"
#include "platform/Archive.h"

namespace {

std::string Fixture(const char* name) { return std::string(Z9_FIXTURES_DIR) + "/model/" + name; }

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(CountedString, FromArchive) {
    Archive ok(Bytes({3, 0, 'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(ReadCountedString(ok), "abc");
    EXPECT_EQ(ReadCountedString(ok), "");
    EXPECT_TRUE(ok.AtEnd());

    Archive negative(Bytes({0xFF, 0xFF, 'a'}));
    EXPECT_THROW(ReadCountedString(negative), ArchiveError);
    Archive past(Bytes({10, 0, 'a', 'b'}));
    EXPECT_THROW(ReadCountedString(past), ArchiveError);
    Archive cut(Bytes({3}));
    EXPECT_THROW(ReadCountedString(cut), ArchiveError);

    char field[4];
    Archive fits(Bytes({3, 0, 'x', 'y', 'z'}));
    EXPECT_EQ(ReadCountedStringInto(fits, field, sizeof field), 3u);
    EXPECT_STREQ(field, "xyz");
    Archive tooLong(Bytes({4, 0, 'w', 'x', 'y', 'z'}));
    EXPECT_THROW(ReadCountedStringInto(tooLong, field, sizeof field), ArchiveError);
}

TEST(CountedString, FromOlderTextFile) {
    FILE* f = std::fopen(Fixture("old_text_strings.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string s;
    EXPECT_TRUE(ReadCountedStringText(f, s));
    EXPECT_EQ(s, "hello");
    char field[8];
    EXPECT_TRUE(ReadCountedStringTextInto(f, field, sizeof field));
    EXPECT_STREQ(field, "abc");
    int n = 0;
    EXPECT_EQ(std::fscanf(f, "\t%d\n", &n), 1);
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(ReadCountedStringText(f, s));  // a negative length
    EXPECT_EQ(s, "");
    EXPECT_FALSE(ReadCountedStringText(f, s));  // the end of the file
    std::fclose(f);

    // A length past the end of the file, and a string longer than its field.
    FILE* t = std::tmpfile();
    std::fputs("100\nshort", t);
    std::rewind(t);
    EXPECT_FALSE(ReadCountedStringText(t, s));
    std::rewind(t);
    std::fputs("6\nlonger", t);
    std::rewind(t);
    char small[4];
    EXPECT_FALSE(ReadCountedStringTextInto(t, small, sizeof small));
    EXPECT_STREQ(small, "");
    std::fclose(t);
}

TEST(ScaledValue, FromOlderTextFile) {
    FILE* f = std::fopen(Fixture("old_scaled_value.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    OldTextFile = f;
    ScaledValue v;
    EXPECT_TRUE(ReadScaledValueText(v));
    EXPECT_FLOAT_EQ(v.mantissa, 2.5f);
    EXPECT_EQ(v.power, -1);
    EXPECT_STREQ(v.suffix, "K");
    EXPECT_EQ(v.extra, 7);
    EXPECT_FALSE(ReadScaledValueText(v));
    OldTextFile = nullptr;
    std::fclose(f);
    EXPECT_FALSE(ReadScaledValueText(v));
}

TEST(NameRoutines, Table) {
    std::string name = "a b-c.d_e";
    SanitizeName(name);
    EXPECT_EQ(name, "a_b_c_d_e");

    std::string upper = "mixed Case 1";
    UpperCaseInPlace(upper);
    EXPECT_EQ(upper, "MIXED CASE 1");
    char buffer[] = "abc";
    UpperCaseInPlace(buffer);
    EXPECT_STREQ(buffer, "ABC");

    std::string a = "abc", b = "ABD";
    EXPECT_LT(CompareUpper(a, b), 0);
    EXPECT_EQ(a, "ABC");
    std::string c = "Same", d = "sAME";
    EXPECT_EQ(CompareUpper(c, d), 0);
    EXPECT_GT(CompareUpper(b, a), 0);

    EXPECT_EQ(EdifQuoteName("a b"), "(string a b)");
    EXPECT_EQ(EdifQuoteName("ab"), "ab");
    EXPECT_EQ(EdifQuoteIndexedName("a b", 3), "(string a b_3)");
    EXPECT_EQ(EdifQuoteIndexedName("ab", 3), "ab_3");
}

TEST(NameRoutines, HasFileExtension) {
    struct Case {
        const char* path;
        bool extension;
    };
    const Case cases[] = {
        {"file.txt", true},
        {".hidden", false},
        {"dir.d\\file", false},
        {"dir.d/file", false},
        {"a\\b.c", true},
        {"a/b.c", true},
        {"", false},
        {"a.", true},
        {"x", false},
        {"/home/u/.cfg", true},
        {"..", true},
        {"C:\\Models\\opamp.lib", true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasFileExtension(c.path), c.extension) << c.path;
}

TEST(NameRoutines, ReplaceAll) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"aaaa", "aa", "b", "bb"},           {"aaa", "aa", "b", "ba"}, {"abc", "", "x", "abc"},
        {"a.b.c", ".", "::", "a::b::c"},     {"", "x", "y", ""},       {"xyx", "x", "xx", "xxyxx"},
        {"no match", "zz", "y", "no match"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.result) << c.text;
    }
}

TEST(TextFile, LinesEndInCarriageReturnLineFeed) {
    std::string text;
    ASSERT_TRUE(ReadTextFileToString(Fixture("mixed_line_ends.txt"), text));
    EXPECT_EQ(text, "first line\r\nsecond line\r\nthird\r\n\r\nlast without end\r\n");

    FILE* f = std::tmpfile();
    std::fputs("one\ntwo\n", f);
    std::rewind(f);
    ReadTextFileToString(f, text);
    EXPECT_EQ(text, "one\r\ntwo\r\n");
    std::fclose(f);

    FILE* empty = std::tmpfile();
    ReadTextFileToString(empty, text);
    EXPECT_EQ(text, "");
    std::fclose(empty);

    EXPECT_FALSE(ReadTextFileToString(Fixture("does_not_exist.txt"), text));
    EXPECT_EQ(text, "");
}

TEST(TextHelpers, CaseAndTrim) {
    EXPECT_TRUE(EqualsNoCase("MeG", "mEg"));
    EXPECT_FALSE(EqualsNoCase("meg", "megs"));
    EXPECT_EQ(ToLower("AbC"), "abc");
    EXPECT_EQ(ToUpper("AbC"), "ABC");
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(Trim("   "), "");
}

}  // namespace
