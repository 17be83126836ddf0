// Counted strings, name and string helpers, and whole text files.
#include "model/TextUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/RezerNumber.h"
#include "platform/Archive.h"

namespace {

// Checks the string helpers and the readers of stored text: counted strings from an archive and
// from older text files, names, whole files and printed numbers. Archive input is built byte by
// byte, while file input comes from the fixtures directory or from a temporary file that is
// written and rewound before reading. The stream readers continue where the previous call stopped,
// so the order of reads within a test matters. ReadScaledValueText takes its stream from the
// global OldTextFile, which has to be set first.
std::string Fixture(const char* name) { return std::string(Z9_FIXTURES_DIR) + "/model/" + name; }

std::vector<uint8_t> ByteList(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(CountedString, FromArchive) {
    // The length takes two bytes, low byte first, and no NUL is stored: 3, 0 and "abc", then 0, 0
    // for an empty string.
    Archive ok(ByteList({3, 0, 'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(ReadCountedString(ok), "abc");
    EXPECT_EQ(ReadCountedString(ok), "");
    EXPECT_TRUE(ok.AtEnd());

    // Two 0xFF bytes are -1 as a signed 16-bit length.
    Archive negative(ByteList({0xFF, 0xFF, 'a'}));
    EXPECT_THROW(ReadCountedString(negative), ArchiveError);
    Archive past(ByteList({10, 0, 'a', 'b'}));
    EXPECT_THROW(ReadCountedString(past), ArchiveError);
    // The data ends in the middle of the length itself.
    Archive cut(ByteList({3}));
    EXPECT_THROW(ReadCountedString(cut), ArchiveError);

    char field[4];
    Archive fits(ByteList({3, 0, 'x', 'y', 'z'}));
    EXPECT_EQ(ReadCountedStringInto(fits, field, sizeof field), 3u);
    EXPECT_STREQ(field, "xyz");
    // Four characters leave no room for the NUL in a field of four, and the reader throws instead
    // of cutting the string.
    Archive tooLong(ByteList({4, 0, 'w', 'x', 'y', 'z'}));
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
    // Reading a number straight from the stream shows that the string readers took their own text
    // and nothing beyond it.
    EXPECT_EQ(std::fscanf(f, "\t%d\n", &n), 1);
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(ReadCountedStringText(f, s));  // a negative length
    // A failed read empties the string, so the earlier "hello" cannot be mistaken for its result.
    EXPECT_EQ(s, "");
    EXPECT_FALSE(ReadCountedStringText(f, s));  // the end of the file
    std::fclose(f);

    // A length past the end of the file, and a string longer than its field.
    FILE* t = std::tmpfile();
    std::fputs("100\nshort", t);
    std::rewind(t);
    EXPECT_FALSE(ReadCountedStringText(t, s));
    // C requires repositioning between reading and writing on the same stream. The new text covers
    // eight of the nine old bytes, and the leftover "t" lies behind the six characters announced.
    std::rewind(t);
    std::fputs("6\nlonger", t);
    std::rewind(t);
    char small[4];
    EXPECT_FALSE(ReadCountedStringTextInto(t, small, sizeof small));
    // The field had no initial value, so the reader must write the NUL even when it fails.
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
    // Cleared before the file is closed, so the global never points at a closed stream. With no
    // stream set, the read below returns false.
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
    // CompareUpper changes both arguments to upper case in place, as the next check shows, and
    // then compares. Without that, "abc" would sort after "ABD", because lower-case letters have
    // higher codes.
    EXPECT_LT(CompareUpper(a, b), 0);
    EXPECT_EQ(a, "ABC");
    std::string c = "Same", d = "sAME";
    EXPECT_EQ(CompareUpper(c, d), 0);
    EXPECT_GT(CompareUpper(b, a), 0);

    EXPECT_EQ(EdifQuoteName("a b"), "(string a b)");
    EXPECT_EQ(EdifQuoteName("ab"), "ab");
    // The index is joined to the name before quoting, so it ends up inside the parentheses.
    EXPECT_EQ(EdifQuoteIndexedName("a b", 3), "(string a b_3)");
    EXPECT_EQ(EdifQuoteIndexedName("ab", 3), "ab_3");
}

TEST(NameRoutines, HasFileExtension) {
    struct Case {
        const char* path;
        bool extension;
    };
    // A point counts when no slash or backslash follows it and it is not the first character of
    // the whole path. So ".hidden" has no extension, but "/home/u/.cfg" and ".." do, and "a."
    // counts with nothing after the point.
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
    // Matches are taken from the left without overlap, so "aaa" gives "ba". Inserted text is not
    // searched again, or replacing "x" by "xx" would never end, and an empty pattern changes
    // nothing.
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
    // A last line without an end is given one, and the empty line is kept.
    EXPECT_EQ(text, "first line\r\nsecond line\r\nthird\r\n\r\nlast without end\r\n");

    FILE* f = std::tmpfile();
    std::fputs("one\ntwo\n", f);
    std::rewind(f);
    ReadTextFileToString(f, text);
    EXPECT_EQ(text, "one\r\ntwo\r\n");
    std::fclose(f);

    FILE* empty = std::tmpfile();
    ReadTextFileToString(empty, text);
    // The text of the previous file must be gone, and no line end is added where there is no line.
    EXPECT_EQ(text, "");
    std::fclose(empty);

    // The byte-order mark an editor may open a UTF-8 file with is no part
    // of its first line, not even when the mark is all the file holds; a
    // mark's first bytes alone are text.
    const std::pair<std::string, std::string> marked[] = {
        {"\xEF\xBB\xBF"
         "0 55\r\n",
         "0 55\r\n"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB", "\xEF\xBB\r\n"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF\r\n"},
    };
    // The first literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the 0 would become part of it.
    for (const auto& [bytes, lines] : marked) {
        FILE* file = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
        ReadTextFileToString(file, text);
        EXPECT_EQ(text, lines);
        std::fclose(file);
    }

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

// The quick number printer must write exactly what printf writes, halfway
// cases, signs, padding and the values printf alone can write included.
TEST(TextHelpers, NumbersPrintAsPrintfPrintsThem) {
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.125, 2.5, 0.005, 0.015, 999.995,
                                  1e-300, 5e-324, 1.7976931348623157e308, 123456789.0,
                                  -4.35e-7, 1.0 / 3, 1e22, 9.5, 10.5,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    uint64_t seed = 12345;
    for (int k = 0; k < 2000; ++k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        double v;
        // Taking the bits as a double spreads the values over the whole range of exponents.
        // Infinities and NaN are skipped here, as the list above already has them.
        std::memcpy(&v, &seed, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        // Dividing by 1024 is exact, so values can fall right on a rounding tie, such as 128 /
        // 1024 = 0.125 at two decimals.
        values.push_back(static_cast<double>(static_cast<int64_t>(seed >> 20)) / 1024.0);
    }
    struct Form {
        bool scientific;
        int precision, width;
        bool plus;
    };
    const Form forms[] = {{true, 9, 0, false}, {true, 6, 12, true}, {true, 2, 5, false},
                          {true, 2, 5, true},  {false, 2, 5, false}, {false, 2, 5, true},
                          {false, 0, 0, false}};
    for (const Form& f : forms) {
        char format[16];
        // The doubled percent sign leaves one in the result: precision 6, width 12 and plus give
        // "%+12.6e".
        std::snprintf(format, sizeof format, "%%%s%d.%d%c", f.plus ? "+" : "", f.width,
                      f.precision, f.scientific ? 'e' : 'f');
        for (double v : values) {
            // The largest double in fixed form needs 309 digits before the point, well within this
            // size.
            char expected[512];
            std::snprintf(expected, sizeof expected, format, v);
            std::string got;
            AppendPrintfNumber(got, v, f.scientific, f.precision, f.width, f.plus);
            ASSERT_EQ(got, expected) << format << " of " << v;
        }
    }
}

}  // namespace
