#include "engine/EngineStreamFramer.h"

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ValueRecord.h"

namespace {

struct Expected {
    bool record;
    std::string bytes;
};

// A stream of every shape: tags, comments, empty lines, records whose value
// bytes are LF, '>' and '#', complex records, property records and a line
// without a final LF.
struct Stream {
    std::string bytes;
    std::vector<Expected> units;
    void Line(const std::string& line) {
        bytes += line + "\n";
        units.push_back({false, line});
    }
    void Record(const std::string& name, double re) {
        std::string r;
        EXPECT_TRUE(AppendValueRecord(r, name, re));
        bytes += r;
        units.push_back({true, r});
    }
    void Complex(const std::string& name, double re, double im) {
        std::string r;
        EXPECT_TRUE(AppendValueRecord(r, name, re, im));
        bytes += r;
        units.push_back({true, r});
    }
};

double FloatWithBytes(unsigned char b) {
    uint32_t bits = b * 0x01010101u;
    return std::bit_cast<float>(bits);
}

Stream MakeStream(int points) {
    Stream s;
    s.Line(">BEGINANAL_TRAN");
    s.Line("* a comment");
    s.Line("");
    for (int i = 0; i < points; ++i) {
        s.Line(">DATAB " + std::to_string(i * 1e-6));
        s.Record("v(out)", FloatWithBytes('\n'));
        s.Record("v(in)", FloatWithBytes('>'));
        s.Record("v(x)", FloatWithBytes('#'));
        s.Complex("i(v1)", i, -i);
        s.Record("n" + std::to_string(i), static_cast<double>(i));
        s.Line(">ENDDATA");
        if (i % 7 == 0) {
            s.Line(">EVTDATA");
            s.Line("0 1.5e-06 Us");
            s.Line(">ENDDATA");
        }
    }
    s.Line(">ENDANAL");
    s.Line(">BEGINANAL_SHOW");
    s.Line(">DEVICETYPE Resistor");
    s.Line(">DEVICES");
    s.Line("r1");
    s.Line(">ENDDEVICES");
    s.Line(">PROP");
    s.Record("resistance", FloatWithBytes('\n'));
    s.Line(">ENDPROP");
    s.Line(">STRINGPROP");
    s.Line("model R");
    s.Line(">ENDPROP");
    s.Line(">ENDDEVICETYPE");
    s.Line(">ENDANAL");
    // Outside any block a line that looks like a record is just a line.
    s.Line("Ga plain text");
    s.bytes += ">ENDSESSION";
    s.units.push_back({false, ">ENDSESSION"});
    return s;
}

std::vector<Expected> Frame(const std::string& bytes, std::mt19937& rng, size_t maxChunk) {
    EngineStreamFramer framer;
    std::vector<Expected> got;
    std::uniform_int_distribution<size_t> chunk(1, maxChunk);
    EngineUnit unit;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t n = std::min(chunk(rng), bytes.size() - pos);
        framer.Feed(std::string_view(bytes).substr(pos, n));
        pos += n;
        while (framer.Next(unit))
            got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
    }
    framer.Finish();
    while (framer.Next(unit)) got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
    EXPECT_EQ(framer.Buffered(), 0u);
    return got;
}

TEST(EngineStreamFramer, SurvivesRandomReadSizesAndLfInsideRecords) {
    Stream s = MakeStream(200);
    std::mt19937 rng(12345);
    for (size_t maxChunk : {size_t{1}, size_t{3}, size_t{17}, size_t{4096}, s.bytes.size()}) {
        std::vector<Expected> got = Frame(s.bytes, rng, maxChunk);
        ASSERT_EQ(got.size(), s.units.size()) << "chunks up to " << maxChunk;
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].record, s.units[i].record) << "unit " << i;
            ASSERT_EQ(got[i].bytes, s.units[i].bytes) << "unit " << i;
        }
    }
}

TEST(EngineStreamFramer, RecordsDecodeToTheirValues) {
    EngineStreamFramer framer;
    std::string bytes = ">DATAB 1000\n";
    AppendValueRecord(bytes, "v(out)", 0.70710678, -0.5);
    bytes += ">ENDDATA\n";
    framer.Feed(bytes);
    EngineUnit unit;
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.bytes, ">DATAB 1000");
    EXPECT_TRUE(framer.InRecordBlock());
    ASSERT_TRUE(framer.Next(unit));
    ASSERT_EQ(unit.kind, EngineUnit::Kind::Record);
    ValueRecord r;
    ASSERT_TRUE(DecodeValueRecord(unit.bytes, r));
    EXPECT_EQ(r.name, "v(out)");
    EXPECT_FLOAT_EQ(r.re, 0.70710678f);
    EXPECT_FLOAT_EQ(r.im, -0.5f);
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.bytes, ">ENDDATA");
    EXPECT_FALSE(framer.InRecordBlock());
    EXPECT_FALSE(framer.Next(unit));
}

TEST(EngineStreamFramer, AnImpossibleRecordEndsTheBlockAndIsReadAsALine) {
    EngineStreamFramer framer;
    // 'A' + 5: "ab 12" leaves three value bytes, which no layout has.
    framer.Feed(">DATAB 0\nFab 123\nnext line\n");
    EngineUnit unit;
    ASSERT_TRUE(framer.Next(unit));
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.kind, EngineUnit::Kind::Line);
    EXPECT_EQ(unit.bytes, "Fab 123");
    EXPECT_FALSE(framer.InRecordBlock());
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.kind, EngineUnit::Kind::Line);
    EXPECT_EQ(unit.bytes, "next line");
}

TEST(EngineStreamFramer, WaitsForTheWholeRecordAndHandsOutACutOneAtTheEnd) {
    EngineStreamFramer framer;
    std::string rec;
    AppendValueRecord(rec, "v(a)", 2.0);
    framer.Feed(">DATAB 0\n" + rec.substr(0, 5));
    EngineUnit unit;
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_FALSE(framer.Next(unit));
    framer.Finish();
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.kind, EngineUnit::Kind::Line);
    EXPECT_EQ(unit.bytes, rec.substr(0, 5));
    EXPECT_FALSE(framer.Next(unit));
}

}  // namespace
