// The number texts of every graph, table and text export: both operations
// in both modes, the no-value marks and the engineering decades.
#include <gtest/gtest.h>

#include "graphdoc/GraphDoc.h"

namespace {

struct FormatCase {
    double value;
    unsigned digits;
    bool withSign;
    const char* e;
    const char* g;
};

CGraphDoc& Doc(int mode) {
    static CGraphDoc doc;
    doc.m_numberFormat = mode;
    return doc;
}

}  // namespace

TEST(GraphNumberFormat, NoValueMarks) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Doc(mode).FormatNumberE(-99999, 3, false), "Invalid");
        EXPECT_EQ(Doc(mode).FormatNumberG(-99999, 3, false), "Invalid");
        EXPECT_EQ(Doc(mode).FormatNumberG(-999, 3, false), "Invalid");
    }
    // -999 is a number to the exponent form, a mark to the scaled one.
    EXPECT_EQ(Doc(0).FormatNumberE(-999, 3, false), "-9.990e+02");
    EXPECT_EQ(Doc(1).FormatNumberE(-999, 3, false), "Invalid");
}

TEST(GraphNumberFormat, ScientificWidthsAndPrecisions) {
    const FormatCase cases[] = {
        {1234.5, 2, true, "+1.23e+03", "+1.2e+03"},
        {1234.5, 2, false, "1.23e+03", "1.2e+03"},
        {1234.5, 0, false, "1e+03", "1e+03"},
        {0.5, 0, true, "+5e-01", " +0.5"},
        {1.0, 20, false, "1.00000000000000000000e+00", "                        1"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(Doc(0).FormatNumberE(c.value, c.digits, c.withSign), c.e);
        EXPECT_EQ(Doc(0).FormatNumberG(c.value, c.digits, c.withSign), c.g);
    }
    // Past 20 digits, and a negative count taken as unsigned, the 25-digit
    // form of width 30.
    char e25[64], g25[64];
    std::snprintf(e25, sizeof e25, "%30.25e", 3.25);
    std::snprintf(g25, sizeof g25, "%+30.25g", 3.25);
    for (unsigned digits : {21u, 25u, static_cast<unsigned>(-1)}) {
        EXPECT_EQ(Doc(0).FormatNumberE(3.25, digits, false), e25);
        EXPECT_EQ(Doc(0).FormatNumberG(3.25, digits, true), g25);
    }
}

// Every decade of the engineering table, two digits, in both operations.
TEST(GraphNumberFormat, EngineeringDecades) {
    const FormatCase cases[] = {
        {0, 2, false, "0.0", "0.0"},
        {5e-19, 2, false, "5.00e-19", "5.00e-19"},
        {4.7e-18, 2, false, "4.70e-18", "4.70a"},
        {4.7e-15, 2, false, "4.70f", "4.70f"},
        {4.7e-12, 2, false, "4.70p", "4.70p"},
        {4.7e-9, 2, false, "4.70n", "4.70n"},
        {4.7e-6, 2, false, "4.70u", "4.70u"},
        {0.0047, 2, false, "4.70m", "0.0047"},
        {0.047, 2, false, "47.00m", "0.047"},
        {0.47, 2, false, "470.00m", "0.47"},
        {4.7, 2, false, "4.70", "4.70"},
        {4700, 2, false, "4.70k", "4.70k"},
        {-4700, 2, true, "-4.70k", "-4.70k"},
        {4700, 2, true, "+4.70k", "+4.70k"},
        {4.7e6, 2, false, "4.70Meg", "4.70Meg"},
        {4.7e9, 2, false, "4.70G", "4.70g"},
        {4.7e12, 2, false, "4.70T", "4.70t"},
        // The peta decade keeps its power in the suffix so that a reader of
        // the text takes back the same number.
        {4.7e15, 2, false, "4.70e+15", "4.70e15"},
        {4.7e18, 2, false, "4.70e+18", "4.70e+18"},
        // A mantissa that lands on a no-value mark after scaling is still
        // the number it stands for.
        {-999e3, 0, false, "-999k", "-999k"},
        {-0.999, 3, false, "-999.000m", "-0.999"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Doc(1).FormatNumberE(c.value, c.digits, c.withSign), c.e);
        EXPECT_EQ(Doc(1).FormatNumberG(c.value, c.digits, c.withSign), c.g);
    }
}

TEST(GraphNumberFormat, EngineeringPastTenDigitsLeavesTheSuffixAlone) {
    for (unsigned digits : {11u, 12u}) {
        EXPECT_EQ(Doc(1).FormatNumberE(4700, digits, false), "k");
        EXPECT_EQ(Doc(1).FormatNumberG(4700, digits, false), "k");
        EXPECT_EQ(Doc(1).FormatNumberE(4.7, digits, false), "");
        EXPECT_EQ(Doc(1).FormatNumberE(5e-19, digits, false), "");
    }
    EXPECT_EQ(Doc(1).FormatNumberE(4700, 10, false), "4.7000000000k");
}

// A number whose mantissa rounds up to 1000 is shown in the next unit, as
// the values of a run land there: 1 V arrives as 0.99999999999.
TEST(GraphNumberFormat, ANumberThatRoundsUpIsShownInTheNextUnit) {
    const FormatCase cases[] = {
        {0.99999999999, 3, false, "1.000", "1.000"},
        {-0.99999999999, 3, false, "-1.000", "-1.000"},
        {999999.99999, 3, false, "1.000Meg", "1.000Meg"},
        {999.9996, 3, false, "1.000k", "1.000k"},
        {999.9996, 4, false, "999.9996", "999.9996"},
        {9999999.999999, 3, false, "10.000Meg", "10.000Meg"},
        {0.00099999999, 3, false, "1.000m", "0.00100"},
        {999.6e-12, 0, true, "+1n", "+1n"},
        {999.99999e12, 2, false, "1.00e+15", "1.00e15"},
        {0.9994, 3, false, "999.400m", "0.999"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Doc(1).FormatNumberE(c.value, c.digits, c.withSign), c.e);
        EXPECT_EQ(Doc(1).FormatNumberG(c.value, c.digits, c.withSign), c.g);
    }
}

// An axis tick is a value the program chose, never a missing one: the mark
// values read as the numbers they are, in both modes.
TEST(GraphNumberFormat, AxisNumbersAreNeverMissingMarks) {
    for (double value : {-999.0, -99999.0}) {
        SCOPED_TRACE(value);
        for (int mode : {0, 1}) EXPECT_NE(Doc(mode).FormatAxisNumber(value, 3), "Invalid");
    }
    EXPECT_EQ(Doc(1).FormatAxisNumber(-999, 3), "-999.000");
    EXPECT_EQ(Doc(1).FormatAxisNumber(-99999, 3), "-99.999k");
    EXPECT_EQ(Doc(0).FormatAxisNumber(-99999, 3), "-1.000e+05");
    EXPECT_EQ(Doc(1).FormatAxisNumber(0.99999999999, 3), "1.000");
}
