/*
 * Checks that an EngineStreamFramer cuts the engine's output into the same lines and value records
 * however the bytes are split between reads. Each stream is built beside the units it must give,
 * fed in pieces, and compared unit by unit. After a Feed the tests call Next until it returns
 * false; after the last one they call Finish and drain Next again, since the end of the stream can
 * release one more unit. Further cases cover decoding, a malformed record, and streams that stop
 * inside a unit.
 */
#include "engine/EngineStreamFramer.h"

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ValueRecord.h"

namespace {

// One unit the framer must give. A line's bytes leave out its LF; a record's are the whole encoded
// record, which has no LF after it.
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
    // The LF goes into the stream only, because the framer hands a line out without it.
    void Line(const std::string& line) {
        bytes += line + "\n";
        units.push_back({false, line});
    }
    // The record is encoded into its own string first, so that exactly the same bytes go into the
    // stream and into the expected unit.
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

// Multiplying by 0x01010101 repeats the byte four times, so '\n' gives 0x0A0A0A0A and the byte
// order of the machine makes no difference. Widening the float to double is exact, so narrowing it
// again gives back the same four bytes.
double FloatWithBytes(unsigned char b) {
    uint32_t bits = b * 0x01010101u;
    return std::bit_cast<float>(bits);
}

// Builds the long mixed stream. The units list has to stay in step with the bytes, so both are
// added to together, through the helpers or by hand at the end.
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
        // The name grows from "n0" to "n199" with 200 points, so the records differ in length too.
        s.Record("n" + std::to_string(i), static_cast<double>(i));
        s.Line(">ENDDATA");
        // Every seventh point is followed by a block of plain text that closes with the same tag
        // as a record block. Its content must come out as lines, so the opening tag has to decide
        // how a block is read.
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
    // A record block and a text block again share their closing tag, this time for properties.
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
    // Added by hand because Line would append an LF. This last unit can come out only once Finish
    // has said that no more bytes follow.
    s.bytes += ">ENDSESSION";
    s.units.push_back({false, ">ENDSESSION"});
    return s;
}

// Feeds the bytes in random reads of 1 to maxChunk bytes and collects the units. maxChunk must be
// at least 1, or the distribution's range is invalid. The generator is passed by reference, so
// each call goes on with new read sizes instead of repeating the last ones.
std::vector<Expected> Frame(const std::string& bytes, std::mt19937& rng, size_t maxChunk) {
    EngineStreamFramer framer;
    std::vector<Expected> got;
    std::uniform_int_distribution<size_t> chunk(1, maxChunk);
    EngineUnit unit;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // The last read is clipped to what is left.
        size_t n = std::min(chunk(rng), bytes.size() - pos);
        framer.Feed(std::string_view(bytes).substr(pos, n));
        pos += n;
        // One read may complete several units or none, so Next is called until it has nothing to
        // give.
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
    // From one byte at a time, which splits every unit longer than a byte, up to reads that may
    // take the whole stream.
    for (size_t maxChunk : {size_t{1}, size_t{3}, size_t{17}, size_t{4096}, s.bytes.size()}) {
        std::vector<Expected> got = Frame(s.bytes, rng, maxChunk);
        // The counts must agree before the loop indexes both lists.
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
    // 0.70710678 has no exact float form, hence the float comparisons after decoding.
    AppendValueRecord(bytes, "v(out)", 0.70710678, -0.5);
    bytes += ">ENDDATA\n";
    framer.Feed(bytes);
    EngineUnit unit;
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.bytes, ">DATAB 1000");
    // The closing tag has already been fed, yet the block still counts as open: the state follows
    // the units handed out by Next, not the bytes received.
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
    // Rejecting the record also leaves the block, so the line after it is not tried as a record.
    EXPECT_FALSE(framer.InRecordBlock());
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_EQ(unit.kind, EngineUnit::Kind::Line);
    EXPECT_EQ(unit.bytes, "next line");
}

// The units a stream ending after `bytes` gives, fed whole.
std::vector<Expected> FrameEnded(std::string_view bytes, bool* endedInside = nullptr) {
    EngineStreamFramer framer;
    std::vector<Expected> got;
    EngineUnit unit;
    framer.Feed(bytes);
    while (framer.Next(unit)) got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
    framer.Finish();
    while (framer.Next(unit)) got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
    EXPECT_EQ(framer.Buffered(), 0u);
    // Read only after Finish and the second drain, when the framer knows whether the stream
    // stopped inside a unit.
    if (endedInside != nullptr) *endedInside = framer.EndedInsideUnit();
    return got;
}

TEST(EngineStreamFramer, WaitsForTheWholeRecordAndDropsACutOneAtTheEnd) {
    EngineStreamFramer framer;
    std::string rec;
    AppendValueRecord(rec, "v(a)", 2.0);
    // The tag is complete, but only five bytes of the record follow it. The first Next gives the
    // tag and the second has to wait.
    framer.Feed(">DATAB 0\n" + rec.substr(0, 5));
    EngineUnit unit;
    ASSERT_TRUE(framer.Next(unit));
    EXPECT_FALSE(framer.Next(unit));
    // Until Finish is called the rest may still arrive, so a half-received record does not yet
    // count as a cut one.
    EXPECT_FALSE(framer.EndedInsideUnit());
    framer.Finish();
    EXPECT_FALSE(framer.Next(unit)) << "a record cut short is no unit";
    EXPECT_TRUE(framer.EndedInsideUnit());
    EXPECT_EQ(framer.Buffered(), 0u);
}

// A stream that ends anywhere inside its last point: every unit before the
// cut comes out as sent, the one cut short never, whatever the read sizes.
// Cut inside the index text, ">DATAB 3.8225e-05" would read as 3.8225 s.
TEST(EngineStreamFramer, AStreamCutInsideAPointGivesOnlyItsWholeUnits) {
    // A whole point, then one whose index has an exponent and whose
    // records hold LF and '>', then the session's end.
    Stream last;
    last.Line(">BEGINANAL_TRAN");
    last.Line(">DATAB 1e-05");
    last.Record("v(out)", 1.0);
    last.Line(">ENDDATA");
    last.Line(">DATAB 3.8225e-05");
    last.Record("v(out)", FloatWithBytes('\n'));
    last.Complex("i(v1)", 0.5, FloatWithBytes('>'));
    last.Line(">ENDDATA");
    last.bytes += ">ENDSESSION\n";
    last.units.push_back({false, ">ENDSESSION"});
    // Where each unit ends in the bytes.
    std::vector<size_t> ends;
    size_t at = 0;
    // Running end offsets; a line takes one byte more than its text for the LF. ">BEGINANAL_TRAN"
    // has 15 characters and ends at 16, and ">DATAB 1e-05" has 12 and ends at 29.
    for (const Expected& u : last.units) ends.push_back(at += u.bytes.size() + (u.record ? 0 : 1));
    ASSERT_EQ(at, last.bytes.size());
    std::mt19937 rng(77);
    // Starts at 1 so that there is something to feed, and stops one short of the full length so
    // that something is missing.
    for (size_t cut = 1; cut < last.bytes.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        const std::string bytes = last.bytes.substr(0, cut);
        // Counts the units that lie wholly before the cut. A cut at 16 gives one, exactly on a
        // boundary. A cut at 28 also gives one: the index line lacks only its LF, but its number
        // might have gone on, so it is dropped.
        size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut) ++whole;
        const bool atBoundary = whole > 0 && ends[whole - 1] == cut;
        // A tag of no fields cut just before its LF is still whole.
        const bool tagWithoutLf = whole < ends.size() && ends[whole] == cut + 1 &&
                                  !last.units[whole].record &&
                                  last.units[whole].bytes.rfind(">END", 0) == 0;
        const size_t expected = whole + (tagWithoutLf ? 1 : 0);
        for (size_t maxChunk : {size_t{1}, size_t{7}, bytes.size()}) {
            EngineStreamFramer framer;
            std::vector<Expected> got;
            std::uniform_int_distribution<size_t> chunk(1, maxChunk);
            EngineUnit unit;
            for (size_t pos = 0; pos < bytes.size();) {
                const size_t n = std::min(chunk(rng), bytes.size() - pos);
                framer.Feed(std::string_view(bytes).substr(pos, n));
                pos += n;
                while (framer.Next(unit))
                    got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
            }
            framer.Finish();
            while (framer.Next(unit))
                got.push_back({unit.kind == EngineUnit::Kind::Record, unit.bytes});
            ASSERT_EQ(got.size(), expected) << "chunks up to " << maxChunk;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].record, last.units[i].record) << i;
                EXPECT_EQ(got[i].bytes, last.units[i].bytes) << i;
            }
            // A cut on a boundary, or just before the LF of a closing tag, loses nothing and must
            // not be reported.
            EXPECT_EQ(framer.EndedInsideUnit(), !atBoundary && !tagWithoutLf);
            EXPECT_EQ(framer.Buffered(), 0u);
        }
    }
}

// Only a last line that is a whole tag of no fields is read without its LF:
// any other may have lost its end, its field's or its tag's.
TEST(EngineStreamFramer, ALastLineWithoutLfIsAUnitOnlyAsAWholeTagWithoutFields) {
    // The text left after the last LF, and whether it must come out as a unit. Lower case, a
    // trailing CR or a trailing blank does not stop a tag from being whole.
    const struct {
        const char* last;
        bool unit;
    } cases[] = {
        {">ENDSESSION", true},
        {">endsession\r", true},
        {">ABORTED", true},
        {">ENDDATA", true},
        {">ENDANAL ", true},
        {">ENDSESS", false},
        {">ABORTED 0.00", false},
        {">DATAB 3.8225e-0", false},
        {">DATAB", false},
        {">BEGINANAL_TR", false},
        {">ENDDEVICE", false},  // ">ENDDEVICETYPE" cut: ">ENDDEVICES" is another tag
        {">ERR the circuit", false},
        {">NOTE Paused", false},
        {"* a comment", false},
        {"plain text", false},
        {"\r", false},
    };
    for (const auto& c : cases) {
        bool endedInside = false;
        // The complete first line gives one unit in each case, so the count is 2 when the
        // unfinished line is accepted and 1 when it is dropped.
        const std::vector<Expected> got =
            FrameEnded(std::string(">ENDANAL\n") + c.last, &endedInside);
        ASSERT_EQ(got.size(), c.unit ? 2u : 1u) << c.last;
        EXPECT_EQ(got[0].bytes, ">ENDANAL");
        // The bytes come out as sent, with the CR, blank or lower case kept.
        if (c.unit) EXPECT_EQ(got[1].bytes, c.last);
        EXPECT_EQ(endedInside, !c.unit) << c.last;
    }
    // Starts as true, so that the check below shows the call really wrote false.
    bool endedInside = true;
    EXPECT_EQ(FrameEnded(">ENDANAL\n", &endedInside).size(), 1u);
    EXPECT_FALSE(endedInside) << "a stream ending on its LF ends inside nothing";
}

}  // namespace
