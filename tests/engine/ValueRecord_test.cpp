/*
 * Checks the byte format in which one named real or complex value is written and read back. A
 * record is a length byte counted up from 'A', the name, a separator, the value in single
 * precision and a line feed. Most tests append a record to a string and decode it again, while
 * others build the bytes by hand to reach layouts the writer is not shown to produce. Appending
 * and decoding both report failure through their result.
 */
#include "engine/ValueRecord.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace {

TEST(ValueRecord, RealAndComplexRoundTrip) {
    std::string bytes;
    ASSERT_TRUE(AppendValueRecord(bytes, "v(out)", 1.5));
    ASSERT_EQ(bytes.size(), 1u + 6 + 1 + 4 + 1);
    // The length byte counts what lies between itself and the line feed: 6 for the name, 1 for the
    // separator and 4 for the value make 11, in a record of 13 bytes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x41 + 11);
    EXPECT_EQ(bytes.back(), '\n');
    ValueRecord r;
    ASSERT_TRUE(DecodeValueRecord(bytes, r));
    EXPECT_EQ(r.name, "v(out)");
    EXPECT_EQ(r.re, 1.5);
    EXPECT_FALSE(r.isComplex);

    std::string c;
    ASSERT_TRUE(AppendValueRecord(c, "i(v1)", -0.25, 3.0));
    ASSERT_TRUE(DecodeValueRecord(c, r));
    EXPECT_EQ(r.name, "i(v1)");
    EXPECT_EQ(r.re, -0.25);
    EXPECT_EQ(r.im, 3.0);
    EXPECT_TRUE(r.isComplex);
}

TEST(ValueRecord, ExactBytesOfAKnownRecord) {
    std::string bytes;
    ASSERT_TRUE(AppendValueRecord(bytes, "a", 1.0));
    // 'A' + 6, "a", SPACE, 1.0f little-endian, LF.
    EXPECT_EQ(bytes, std::string("Ga \x00\x00\x80\x3f\n", 8));
}

TEST(ValueRecord, FillerLayoutAndTabSeparatorDecode) {
    // Five bytes follow the tab instead of four. The first is filler, and the other four are 2.0f
    // in little-endian order. The explicit length 5 keeps the zero bytes in the string.
    std::string bytes = std::string(1, static_cast<char>(0x41 + 7)) + "x\t" +
                        std::string("\x7f\x00\x00\x00\x40", 5) + "\n";
    ValueRecord r;
    ASSERT_TRUE(DecodeValueRecord(bytes, r));
    EXPECT_EQ(r.name, "x");
    EXPECT_EQ(r.re, 2.0);
}

TEST(ValueRecord, ImpossibleLayoutsAreNoRecords) {
    const std::string cases[] = {
        std::string(1, static_cast<char>(0x41 + 5)) + "ab 123\n",         // L - i = 3
        std::string(1, static_cast<char>(0x41 + 9)) + "ab 123456\n",      // L - i = 6
        std::string(1, static_cast<char>(0x41 + 12)) + "ab 123456789\n",  // L - i = 9
        std::string(1, static_cast<char>(0x41 + 6)) + "abcdef\n",         // no separator
        std::string("@x 1234\n"),                                         // below 'A'
        std::string(1, static_cast<char>(0x41 + 20)) + "short",           // cut short
    };
    for (const std::string& bytes : cases) {
        ValueRecord r;
        EXPECT_FALSE(DecodeValueRecord(bytes, r)) << bytes;
    }
}

TEST(ValueRecord, ValuesBeyondSinglePrecisionAreClamped) {
    const struct {
        double in;
        float out;
    } cases[] = {{1e99, FLT_MAX},       {-1e99, -FLT_MAX}, {INFINITY, FLT_MAX},
                 {-INFINITY, -FLT_MAX}, {1e-50, 0.0f},     {3.0e38, 3.0e38f}};
    for (const auto& c : cases) {
        std::string bytes;
        // The same input goes in as real and imaginary part, so both are checked for clamping.
        ASSERT_TRUE(AppendValueRecord(bytes, "v", c.in, c.in));
        ValueRecord r;
        ASSERT_TRUE(DecodeValueRecord(bytes, r));
        EXPECT_EQ(static_cast<float>(r.re), c.out) << c.in;
        EXPECT_EQ(static_cast<float>(r.im), c.out) << c.in;
        EXPECT_FALSE(std::isinf(r.re));
    }
}

TEST(ValueRecord, NamesThatDoNotFitAreRefused) {
    std::string out;
    EXPECT_TRUE(AppendValueRecord(out, std::string(kMaxRealRecordName, 'n'), 1.0));
    // 0xFF is the largest length byte. It stands for 255 - 65 = 190 counted bytes, which leaves
    // 190 - 1 - 4 = 185 for the name of a real value.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xFF);
    ValueRecord r;
    EXPECT_TRUE(DecodeValueRecord(out, r));
    out.clear();
    EXPECT_FALSE(AppendValueRecord(out, std::string(kMaxRealRecordName + 1, 'n'), 1.0));
    EXPECT_TRUE(AppendValueRecord(out, std::string(kMaxComplexRecordName, 'n'), 1.0, 0.0));
    out.clear();
    EXPECT_FALSE(AppendValueRecord(out, std::string(kMaxComplexRecordName + 1, 'n'), 1.0, 0.0));
    EXPECT_FALSE(AppendValueRecord(out, "", 1.0));
    EXPECT_FALSE(AppendValueRecord(out, "a b", 1.0));
    EXPECT_FALSE(AppendValueRecord(out, "a\nb", 1.0));
    // Refused appends must leave the string as it was, since it may already hold earlier records.
    EXPECT_TRUE(out.empty());
}

}  // namespace
