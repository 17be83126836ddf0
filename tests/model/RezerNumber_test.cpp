// REZER number reading and the number printers.
#include "model/RezerNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/ScriptedUi.h"

namespace {

// Checks how text with scale suffixes is read as a number and how numbers are printed, mostly by
// walking tables of inputs and expected results. ParseRezerNumber splits a text into error flag,
// mantissa, power of ten and suffix, and RezerNumberValue is checked beside it for the single
// combined value. A capital M can raise a question, which ScriptedUi answers from a prepared list.
// The flag MQuestionSuppressed outlives a test, so the tests that change it put it back to false.
// Later tests cover bus values, hex and decimal text, and ScaledValue, whose text is put together
// from its parts.
struct NumberCase {
    const char* text;
    bool error;
    float mantissa;
    int power;
    const char* suffix;
    double value;
};

TEST(ParseRezerNumber, TableOfNumbers) {
    ScriptedUi ui;
    MQuestionSuppressed = true;  // the capital-M question has its own test
    // The mantissa keeps the digits as a whole number and the power makes up for the point:
    // "1.5E+3k" gives 15 with power 3 - 1 = 2 and suffix K, so 15 * 100 * 1000 = 1.5e6. Mil is the
    // exception: it is multiplied out at once, 2 * 25.4 = 50.8, and leaves no suffix.
    const NumberCase cases[] = {
        {"4.7k", false, 47, -1, "K", 4700},
        {"4.7K", false, 47, -1, "K", 4700},
        {"1e-9", false, 1, -9, "", 1e-9},
        {"1E-9", false, 1, -9, "", 1e-9},
        {".5u", false, 5, -1, "U", 0.5e-6},
        {"10Meg", false, 10, 0, "MEG", 10e6},
        {"10MEG", false, 10, 0, "MEG", 10e6},
        {"10meg", false, 10, 0, "MEG", 10e6},
        {"10mEgohm", false, 10, 0, "MEG", 10e6},
        {"1M", false, 1, 0, "MEG", 1e6},
        {"2.2Mohm", false, 22, -1, "MEG", 2.2e6},
        {"1Mi", false, 1, 0, "MEG", 1e6},  // too short for mil: mega
        {"1m", false, 1, 0, "m", 1e-3},
        {"1mi", false, 1, 0, "m", 1e-3},
        {"1mohm", false, 1, 0, "m", 1e-3},
        {"2mil", false, 50.8f, 0, "", 50.8},
        {"2MIL", false, 50.8f, 0, "", 50.8},
        {"3.3nF", false, 33, -1, "N", 3.3e-9},
        {"10pF", false, 10, 0, "P", 10e-12},
        {"1f", false, 1, 0, "F", 1e-15},
        {"1ft", false, 1, 0, "F", 1e-15},
        {"2g", false, 2, 0, "G", 2e9},
        {"2T", false, 2, 0, "T", 2e12},
        {"-2.5e3", false, -25, 2, "", -2500},
        {"+-5", false, -5, 0, "", -5},
        {"+5", false, 5, 0, "", 5},
        {"1.5E+3k", false, 15, 2, "K", 1.5e6},
        {"5d2", false, 5, 2, "", 500},
        {"5D-1", false, 5, -1, "", 0.5},
        {"100ohm", false, 100, 0, "", 100},
        {"1A", false, 1, 0, "", 1},
        {"12V junk", false, 12, 0, "", 12},
        {"1.", false, 1, 0, "", 1},
        {"1e", false, 1, 0, "", 1},
        {".", false, 0, 0, "", 0},
        {"0", false, 0, 0, "", 0},
        {"0e999", false, 0, 999, "", 0},
        {"-0.0e-999k", false, 0, -1000, "K", 0},
        {"abc", true, 0, 0, "", 0},
        {"", true, 0, 0, "", 0},
        {"-", true, 0, 0, "", 0},
        {"+", true, 0, 0, "", 0},
        {"e5", true, 0, 0, "", 0},
        {" 5", true, 0, 0, "", 0},
        {"{R}", true, 0, 0, "", 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag starts as the opposite of the expected one and the suffix as "xxx", which no
        // row expects, so an output the call leaves unwritten fails the row.
        bool error = !c.error;
        float mantissa = -1;
        int32_t power = -1;
        char suffix[4] = "xxx";
        // The return value is the bare mantissa, so a caller that wants the number itself must
        // still apply power and suffix.
        const float answer = ParseRezerNumber(c.text, error, mantissa, power, suffix);
        EXPECT_EQ(error, c.error);
        EXPECT_FLOAT_EQ(mantissa, c.mantissa);
        EXPECT_FLOAT_EQ(answer, c.mantissa);
        EXPECT_EQ(power, c.power);
        EXPECT_STREQ(suffix, c.suffix);
        // The tolerance is relative, because the values run from 1e-15 to 2e12. For an expected 0
        // it shrinks to nothing, so the unreadable rows must give exactly 0.
        EXPECT_NEAR(RezerNumberValue(c.text), c.value, std::fabs(c.value) * 1e-6);
    }
    EXPECT_TRUE(ui.Texts().empty());
    // The flag is a global; left true, it would silence the question for whatever runs next in the
    // same process.
    MQuestionSuppressed = false;
}

TEST(ParseRezerNumber, MantissaIsSinglePrecision) {
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[4];
    ParseRezerNumber("1.23456789", error, mantissa, power, suffix);
    // Eight digits follow the point, hence -8. The digits 123456789 need more bits than a float
    // has and are stored as 123456792, which is why the comparison is made in single precision.
    EXPECT_EQ(power, -8);
    EXPECT_FLOAT_EQ(mantissa * 1e-8f, 1.2345679f);
    // Absurd exponents saturate instead of overflowing.
    ParseRezerNumber("1e99999999999999999999", error, mantissa, power, suffix);
    EXPECT_FALSE(error);
    // Only a lower bound is checked, so the exact value at which the power saturates may change
    // without breaking this test.
    EXPECT_GT(power, 300);
}

TEST(ParseRezerNumber, CapitalMAsksUntilTheUserSaysYes) {
    MQuestionSuppressed = false;
    ScriptedUi ui;
    // One answer for each question expected: "1M" takes the No and "2M" takes the Yes.
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[4];
    ParseRezerNumber("1M", error, mantissa, power, suffix);
    ParseRezerNumber("1m", error, mantissa, power, suffix);    // never asks
    ParseRezerNumber("1Meg", error, mantissa, power, suffix);  // spelled out
    ParseRezerNumber("2M", error, mantissa, power, suffix);    // No: asks again
    ParseRezerNumber("3M", error, mantissa, power, suffix);    // Yes: never again
    // Letters after the M other than "eg" do not count as spelling it out, so only the earlier Yes
    // keeps this read quiet.
    ParseRezerNumber("4Mohm", error, mantissa, power, suffix);
    const std::string question =
        "'M' will be interpreted as 'meg' (1e6).  If you want 'milli', (1e-3), then use 'm'.\n"
        "Do you wish to ignore this message in the future?";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(ui.Records()[0].buttons, MsgButtons::YesNo);
    // The reader itself sets the flag on a Yes; the test never does.
    EXPECT_TRUE(MQuestionSuppressed);
    EXPECT_TRUE(ui.Problems().empty());
    MQuestionSuppressed = false;
}

TEST(IsRezerNumber, Table) {
    struct Case {
        const char* text;
        bool number;
    };
    // This check is stricter than ParseRezerNumber in some ways and looser in others. It accepts
    // blanks around the number, where the parser refuses " 5", but it refuses an exponent without
    // digits, which the parser reads "1e" past as plain 1. Letters may follow the number, as in
    // "1e5x", but not digits after letters, as in "10k5".
    const Case cases[] = {
        {"10k", true},    {" 4.7 ", true}, {"1e-9", true},  {"-5", true},   {"+.5e-3Meg", true},
        {"10kohm", true}, {"1e", false},   {"1e5x", true},  {".5", true},   {"1.2.3", false},
        {"{R}", false},   {"R1", false},   {"", false},     {".", true},    {"1e5 x", false},
        {"5_", false},    {"2*R", false},  {"\t7\n", true}, {"-", false},   {"1e+", false},
        {"10meg", true},  {"2.5u", true},  {"5ohm", true},  {"1.", true},   {"10k5", false},
        {"e3", false},    {"+", false},    {"1E+5", true},  {"1e-", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRezerNumber(c.text), c.number) << c.text;
}

TEST(NumberPrinters, ExponentialAndFixed) {
    // -999 and -99999 are marks for a missing value rather than numbers, so they print as a word.
    EXPECT_EQ(FormatExponential(-999, 3, false), "Invalid");
    EXPECT_EQ(FormatExponential(-99999, 3, true), "Invalid");
    // A digit count outside 0 to 10 gives an empty string; it is not pulled back into range.
    EXPECT_EQ(FormatExponential(1.0, 11, false), "");
    EXPECT_EQ(FormatExponential(1.0, -1, false), "");
    EXPECT_EQ(FormatExponential(1234.5, 2, false), "1.23e+03");
    EXPECT_EQ(FormatExponential(1.0, 0, true), "+1e+00");
    EXPECT_EQ(FormatExponential(0.5, 10, false), "5.0000000000e-01");
    EXPECT_EQ(FormatFixed(3.14159, 2, false), "3.14");
    EXPECT_EQ(FormatFixed(3.14159, 0, true), "+3");
    EXPECT_EQ(FormatFixed(-2.5, 1, true), "-2.5");
    EXPECT_EQ(FormatFixed(-999, 2, false), "Invalid");
    EXPECT_EQ(FormatFixed(1, 11, false), "");
    // 1e300 has 301 digits before the point; the point and one decimal make 303, so the printer
    // must not cut long results short.
    EXPECT_EQ(FormatFixed(1e300, 1, false).size(), 303u);
}

// The fixed printer writes what printf's "%.*f" and "%+.*f" write, digit for
// digit: ties, signed zeros, rounding to zero, the largest numbers, and a
// sweep of times as a table of a run prints them.
TEST(NumberPrinters, FixedIsPrintfDigitForDigit) {
    std::vector<double> values{0.0,    -0.0,     0.5,      1.5,      2.5,
                               0.125,  -0.125,   1e-7,     -1e-7,    0.0005,
                               0.0015, 999.9995, 1e15,     -1e22,    1.7976931348623157e308,
                               NAN,    -NAN,     INFINITY, -INFINITY};
    // Steps of 10/7 have no finite decimal form, so the rounding differs from value to value.
    for (int i = 1; i < 4000; ++i) values.push_back(i * 10e-9 * 1e9 / 7.0);
    // The sweep ends at -599.7, short of -999, which FormatFixed prints as "Invalid" and printf
    // does not.
    for (int i = 1; i < 2000; ++i) values.push_back(-i * 0.3);
    // The longest result is a sign, 309 digits, the point and ten decimals: 321 characters and the
    // NUL.
    char expected[400];
    for (const double value : values)
        for (int digits = 0; digits <= 10; ++digits)
            for (const bool sign : {false, true}) {
                std::snprintf(expected, sizeof expected, sign ? "%+.*f" : "%.*f", digits, value);
                ASSERT_EQ(FormatFixed(value, static_cast<int16_t>(digits), sign), expected)
                    << value << " " << digits << " " << sign;
            }
}

TEST(NumberPrinters, ScaledTables) {
    struct Case {
        double value;
        int digits;
        bool sign;
        const char* a;  // FormatWithScaleSuffix
        const char* b;  // FormatWithScaleSuffixShort
        const char* c;  // FormatWithScaleSuffixString
    };
    // The three forms part ways on the same value. 0.005 with three digits stays unscaled in the
    // first form, which adds decimals instead, while the others turn it into milli. 2e9 ends in g
    // in the first and G in the others, and 5e-17 has a suffix only in the first.
    const Case cases[] = {
        {0, 2, false, "0.0", "0.0", "0.0"},
        {-99999, 2, false, "", "", ""},
        {4700, 2, false, "4.70k", " 4.70k", "4.70k"},
        {-4700, 2, true, "-4.70k", "-4.70k", "-4.70k"},
        {4700, 2, true, "+4.70k", "+4.70k", "+4.70k"},
        {1000, 1, false, "1.0k", " 1.00k", "1.0k"},
        {0.005, 3, false, "0.00500", " 5.00m", "5.000m"},
        {0.05, 2, false, "0.050", "50.00m", "50.00m"},
        {0.5, 2, false, "0.50", "500.00m", "500.00m"},
        {47, 1, false, "47.0", "47.00", "47.0"},
        {2.2e-6, 2, false, "2.20u", " 2.20u", "2.20u"},
        {3.3e-9, 1, false, "3.3n", " 3.30n", "3.3n"},
        {10e-12, 0, false, "10p", "10.00p", "10p"},
        {5e-17, 1, false, "50.0a", "5.00e-17", "5.0e-17"},
        {2e-15, 1, false, "2.0f", " 2.00f", "2.0f"},
        {1e-19, 2, false, "1.00e-19", "1.00e-19", "1.00e-19"},
        {2e6, 1, false, "2.0Meg", " 2.00Meg", "2.0Meg"},
        {2e9, 1, false, "2.0g", " 2.00G", "2.0G"},
        {2e12, 0, false, "2t", " 2.00T", "2T"},
        {1.5e15, 2, false, "1.50e15", "1.50e+15", "1.50e+15"},
        {3e18, 1, false, "3.0e+18", "3.00e+18", "3.0e+18"},
        {-999, 2, false, "Invalid", "-999.00", "Invalid"},
        // Only the value itself is a mark, never its scaled mantissa.
        {-0.999, 3, false, "-0.999", "-999.00m", "-999.000m"},
        {-999e3, 1, false, "-999.0k", "-999.00k", "-999.0k"},
        // A mantissa that rounds up to 1000 moves to the next unit.
        {0.99999999999, 3, false, "1.000", " 1.00", "1.000"},
        {999999.99999, 3, false, "1.000Meg", " 1.00Meg", "1.000Meg"},
        {999.9999, 2, true, "+1.00k", "+1.00k", "+1.00k"},
        {0.999996, 2, false, "1.00", " 1.00", "1.00"},
        {999.9999e12, 2, false, "1.00e15", "1.00e+15", "1.00e+15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatWithScaleSuffix(c.value, c.digits, c.sign), c.a);
        // No digit count is passed: this form has two decimals and pads the mantissa to five
        // characters, so 4.7 becomes " 4.70" and 10 becomes "10.00".
        EXPECT_EQ(FormatWithScaleSuffixShort(c.value, c.sign), c.b);
        EXPECT_EQ(FormatWithScaleSuffixString(c.value, c.digits, c.sign), c.c);
    }
    // Every scaled form reads back as the number it prints (atto aside: the
    // number reader knows no "a").
    for (double v : {4700.0, 2.2e-6, 3.3e-9, 2e6, 2e9, 2e12, 1.5e15}) {
        // Three decimals on a mantissa of at least 1 are off by at most 0.0005, within the 1e-3
        // allowed. Mega is printed as "Meg", which reads back without raising the question.
        EXPECT_NEAR(RezerNumberValue(FormatWithScaleSuffix(v, 3, false)), v, v * 1e-3) << v;
    }
    // Small numbers get extra digits, capped where the printer stops.
    EXPECT_EQ(FormatWithScaleSuffix(0.005, 10, false), "0.0050000000");
}

TEST(BusValues, FormatAndParse) {
    std::string s;
    // The fourth argument asks for the complement within the given width: 5 in 4 bits becomes 15 -
    // 5 = 10. The text is both returned and left in s.
    EXPECT_EQ(FormatBusValue(5, 4, false, true, s), "10");
    EXPECT_EQ(s, "10");
    EXPECT_EQ(FormatBusValue(-1, 4, false, false, s), "?");
    // 2^32 comes out in hex, whereas 0xFFFFFFFF in 32 bits below is still decimal.
    EXPECT_EQ(FormatBusValue(int64_t{1} << 32, 40, false, false, s), "100000000");
    EXPECT_EQ(FormatBusValue(0x123456789, 40, false, false, s), "123456789");
    EXPECT_EQ(FormatBusValue(0xFFFFFFFF, 32, false, false, s), "4294967295");
    EXPECT_EQ(FormatBusValue(1, 1, true, false, s), "H");
    EXPECT_EQ(FormatBusValue(0, 1, true, true, s), "L");  // no complement in high-low form
    EXPECT_EQ(FormatBusValue(5, 4, true, true, s), "5");
    EXPECT_EQ(FormatBusValue(7, 3, false, true, s), "0");
    // The complement of 0 in 64 bits has every bit set, which is negative as an int64_t, so there
    // is no value to show; 63 bits is the widest that works.
    EXPECT_EQ(FormatBusValue(0, 64, false, true, s), "?");
    EXPECT_EQ(FormatBusValue(0, 63, false, true, s), "7FFFFFFFFFFFFFFF");

    EXPECT_EQ(FormatHex64(-5, s), "?");
    EXPECT_EQ(FormatHex64(255, s), "FF");
    // The zeros inside the number must survive: without padding of the lower 32 bits this would
    // read "1A".
    EXPECT_EQ(FormatHex64((int64_t{1} << 32) + 10, s), "10000000A");
    EXPECT_EQ(ParseHex64("1aF"), 431);
    EXPECT_EQ(ParseHex64(""), 0);
    EXPECT_EQ(ParseHex64("12G"), -1);
    EXPECT_EQ(ParseHex64("10000000A"), (int64_t{1} << 32) + 10);
    EXPECT_EQ(ParseDecimal64("123"), 123);
    EXPECT_EQ(ParseDecimal64("12a"), -1);
    // The minus sign is not a digit, so this -1 is the failure mark and not the number read.
    EXPECT_EQ(ParseDecimal64("-1"), -1);

    struct HexCase {
        const char* text;
        const char* upper;
        int value;
    };
    // ParseHexText does not refuse a wrong character. In "1z2" the z counts as if the 1 were
    // repeated, giving 0x112, and a leading z adds nothing. Eight f's fill the int and come out as
    // -1.
    for (const HexCase& c : {HexCase{"1a", "1A", 26}, HexCase{"1z2", "1Z2", 0x112},
                             HexCase{"z1", "Z1", 1}, HexCase{"ffffffff", "FFFFFFFF", -1}}) {
        std::string text = c.text;
        int out = 99;
        ParseHexText(text, out);
        EXPECT_EQ(text, c.upper);
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(ScaledValue, TextAndArchiveForm) {
    ScaledValue v;
    v.Set(47, "K", -1, 5);
    // The text is mantissa, then E and the power, then the suffix; a power of 0 is left out, as
    // "3MEG" shows.
    EXPECT_STREQ(v.text, "47E-1K");
    EXPECT_EQ(v.extra, 5);
    v.SetNoExtra(3, "MEG", 0);
    EXPECT_STREQ(v.text, "3MEG");
    // The suffix keeps three characters and its NUL, so longer ones are cut.
    v.Init(3, "TOOLONG", 2);
    EXPECT_STREQ(v.suffix, "TOO");
    EXPECT_STREQ(v.text, "3E2TOO");
    v.Clear();
    EXPECT_STREQ(v.text, "0");
    EXPECT_EQ(v.power, 0);

    Archive out;
    // The stored order is mantissa, four suffix bytes, power. The text is not stored, so the
    // reader has to build it again.
    out.WriteFloat(25);
    out.WriteRaw("mABC", 4);  // a suffix without its NUL
    out.WriteShort(-1);
    Archive in(out.Bytes());
    ReadScaledValue(in, v);
    EXPECT_FLOAT_EQ(v.mantissa, 25);
    // The fourth byte gives way to the NUL, or reading the suffix as a string would run on past
    // it.
    EXPECT_STREQ(v.suffix, "mAB");
    EXPECT_EQ(v.power, -1);
    EXPECT_STREQ(v.text, "25E-1mAB");
}

}  // namespace
