// The older logic simulator's object table: records of every reader at
// read versions 0 to 3 written by a builder, each followed by a sentinel
// that must be read intact; holes, families, clocks, supplies; files the
// reader cannot follow end the load.
#include "interchange/OldLogicRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/ScriptedUi.h"

namespace old_logic_records_test {

// Writes records field by field in the layout of a chosen version, reads them back and checks both
// the decoded fields and the place where reading stopped. OldLogicBuilder appends to an archive:
// Record writes the common part and then the tail its type calls for. ReadBack passes those bytes
// to ReadOldDeviceRecord, while the table tests add slot markers and type bytes themselves and go
// through ReadOldObjectTable. The version is not part of the bytes, so builder and read context
// must agree on it. The sentinel word after the data shows whether a reader stopped too early or
// too late.
constexpr int16_t kSentinel = 0x5a5a;

// Writes records as the older simulator wrote them.
struct OldLogicBuilder {
    Archive ar;
    int version = 3;

    void W(int16_t v) { ar.WriteShort(v); }
    void B(uint8_t v) { ar.WriteByte(v); }
    void L(int32_t v) { ar.WriteLong(v); }
    void Raw(size_t n) {
        for (size_t i = 0; i < n; ++i) B(0);
    }
    // A 16-bit length followed by the characters without a terminator, so an empty string is just
    // a zero word.
    void Counted(const std::string& s) {
        W(static_cast<int16_t>(s.size()));
        ar.WriteRaw(s.data(), s.size());
    }
    void Fixed(const std::string& s, size_t n) {
        std::string field = s;
        // resize does both jobs: a short name is padded with zero bytes and a long one is cut, so
        // the field always takes exactly n bytes.
        field.resize(n, '\0');
        ar.WriteRaw(field.data(), n);
    }
    // The number is the mantissa times a power of ten: Value(2.5f, 1) means 2.5 x 10 = 25, the
    // rise delay the version 3 cases expect.
    void Value(float mantissa, int16_t power = 0) {
        ar.WriteFloat(mantissa);
        Fixed("", 4);
        W(power);
        W(0);
    }
    // Kinds other than 1 and 2 end after the two strings. Kinds 1 and 2 go on with a table of one
    // filled and one empty slot, and kind 2 adds three values and a long at the very end. A reader
    // that branches differently on the kind loses its place in the file.
    void Behavior(int kind) {
        Raw(3);
        Counted("a");
        Counted("b");
        if (kind != 1 && kind != 2) return;
        W(2);
        W(2);
        W(0);  // a parameter entry
        for (int i = 0; i < 6; ++i) Value(1);
        W(0);
        Counted("p");
        B(0);
        W(-1);  // an empty slot
        for (int i = 0; i < 7; ++i) Value(1);
        Counted("q");
        W(0);
        if (kind == 2) {
            for (int i = 0; i < 3; ++i) Value(1);
            L(0);
        }
    }
    // The common part: counts, family, orientation, position, pins.
    void Common(int a, int b, int c, int d, const std::string& family = "LS",
                int16_t orientation = 1, int behaviorKind = -1) {
        // There are a + b model pins and c + d external pins. Neither list has an end mark, so the
        // reader depends on the four counts written ahead of them.
        const int v = version;
        if (v >= 3) Counted(family);
        W(static_cast<int16_t>(a));
        W(static_cast<int16_t>(b));
        W(static_cast<int16_t>(c));
        W(static_cast<int16_t>(d));
        // Version 2 has no family string; this word takes its place and reads back as family 1.
        // Versions 0 and 1 store no family and give 0.
        if (v == 2) W(0x0101);
        if (v >= 2) {
            // The same written 1 reads back as 6 in version 2 and as 1 in version 3, so the reader
            // converts the older value. Versions 0 and 1 store no orientation and give 0.
            W(orientation);
            if (v < 3) {
                W(1);
                W(2);
                W(0);
            }
            W(0);
        }
        W(7);
        W(9);
        for (int k = 0; k < a + b; ++k) {
            W(static_cast<int16_t>(10 + k));
            // The form of the delays depends on the version: none in 0; words in 1, where 3 reads
            // back as 30; longs in 2, where 30 stays 30; scaled values in 3, where 2.5 with power
            // 1 makes 25.
            if (v == 1) {
                W(3);
                W(4);
            } else if (v == 2) {
                Raw(2);
                L(30);
                L(40);
                Raw(6);
            } else if (v >= 3) {
                Value(2.5f, 1);
                Value(3.5f, 1);
                B(1);
                Raw(2);
                W(0);
            }
        }
        for (int k = 0; k < c + d; ++k) {
            W(static_cast<int16_t>(20 + k));
            if (v >= 2) W(0);
        }
        if (v >= 3) {
            W(0);
            // Kind 0 is a real kind, so only a negative argument means that there is no behavior
            // record; a single zero word then stands in its place.
            if (behaviorKind >= 0) {
                W(-1);
                W(0);
                B(static_cast<uint8_t>(behaviorKind));
                Behavior(behaviorKind);
            } else {
                W(0);
            }
        }
    }
    // Versions 0 and 1 write nothing here, version 2 writes two words, and version 3 writes five
    // words with three values between the third and the fourth.
    void Options() {
        if (version >= 3) {
            W(0), W(0), W(0);
            Value(1), Value(1), Value(1);
        } else if (version == 2) {
            W(0), W(0);
        }
        if (version >= 3) W(0), W(0);
    }
    void Link() {
        Options();
        if (version >= 3) W(0), W(0);
    }
    void Port(const std::string& name) {
        Fixed(name, 25);
        W(4);
        if (version >= 3) {
            W(1);
            W(1);
        }
    }
    // Types 4, 50 and 122 store 64, 1024 and 8192 bytes in every version and an 11-byte label from
    // version 1 on. Types 5, 54 and 121 store their bytes only from version 3, after an extra
    // word, so in older versions they have no tail at all.
    void Memory(uint8_t type) {
        if (version >= 3) {
            L(0);
            Counted("m");
            Counted("contents");
        }
        auto label = [&] {
            if (version >= 1) Fixed("DATA", 11);
        };
        auto ram = [&](size_t n) {
            if (version >= 3) {
                W(4);
                Raw(n);
            }
        };
        switch (type) {
            case 4:
                Raw(64);
                label();
                break;
            case 5:
                ram(64);
                break;
            case 50:
                Raw(1024);
                label();
                break;
            case 54:
                ram(2048);
                break;
            case 122:
                Raw(8192);
                label();
                break;
            case 121:
                ram(8192);
                break;
        }
    }
    // A whole record of the type with two inputs and one output.
    void Record(uint8_t type, int behaviorKind = -1) {
        const int v = version;
        // These types put eight words and a byte ahead of the common part. A reader that started
        // with the common part would take these zeros for its first fields.
        if (type == 106 || type == 116 || type == 117 || type == 118 || type == 119) {
            for (int i = 0; i < 8; ++i) W(0);
            B(0);
        }
        Common(2, 1, 2, 1, "LS", 1, behaviorKind);
        switch (type) {
            case 2:
            case 6:
            case 23:
            case 28:
            case 120:
                Options();
                break;
            case 24:
            case 106:
            case 116:
                Link();
                break;
            case 104:
                Options();
                L(1);
                L(2);
                break;
            case 18:
            case 58:
            case 93:
                W(0);
                if (v >= 3) W(1), W(0);
                break;
            case 0:
            case 1:
            case 96:
                // One pair for each pin, then one index for each pin. The bounds here are the
                // three pins that Record asks Common for and must change together with them.
                for (int k = 0; k < 3; ++k) W(static_cast<int16_t>(k)), W(1);
                for (int k = 0; k < 3; ++k) W(static_cast<int16_t>(k));
                if (v >= 3) {
                    // Bus mode 0, then one tap table whose first slot is empty and whose second
                    // holds the pair 1, 2. The record read back has one table with one pair: an
                    // empty slot leaves no entry here, unlike in the object table.
                    W(0);
                    W(1);
                    W(2), W(0), W(-1), W(0), W(1), W(2);  // one table of two slots
                }
                break;
            case 105:
            case 108:
                Port("PORT1");
                break;
            case 15:
            case 127:
            case 128:
                if (v >= 3)
                    Port("IN1");
                else
                    Fixed("IN1", 25), W(4);
                break;
            case 16:
                // Before version 3 an output port is only the 25-byte name, while the input types
                // above also write a word after theirs.
                if (v >= 3)
                    Port("OUT1");
                else
                    Fixed("OUT1", 25);
                break;
            case 126:
                if (v >= 3)
                    Port("KEYS");
                else
                    Fixed("KEYS", 25), W(4);
                Value(1);
                break;
            case 97:
                Fixed("LABEL", 25);
                break;
            case 7:
                // The two version 3 values are 1 x 100 = 100 and 4 x 10 = 40. Older versions hold
                // a single long and no name, so the reader has to supply the name Clock and a high
                // time of half the period.
                if (v >= 3) {
                    Port("CLK");
                    Value(1, 2);
                    Value(4, 1);
                    Counted("Clk1");
                } else {
                    L(100);
                }
                break;
            case 8:
                W(0);
                break;
            case 4:
            case 5:
            case 50:
            case 54:
            case 121:
            case 122:
                Memory(type);
                break;
            case 10:
                if (v >= 3) {
                    L(0), Counted("p"), Counted("s");
                    W(2);  // equations
                    for (int k = 0; k < 3; ++k) Counted("P" + std::to_string(k));
                    W(1), W(0), W(0);  // a term table of one slot
                    Counted("t"), W(0);
                    // Seventeen references follow with no count ahead of them. The nonzero one is
                    // followed by an extra word, the zero ones stand alone.
                    for (int k = 0; k < 17; ++k) {
                        W(k == 0 ? 1 : 0);
                        if (k == 0) W(5);  // the model pin of the first reference
                    }
                    W(1);  // one equation: a factor and an expression of two factors
                    W(1), Counted("a"), W(0), W(0);
                    W(0), W(1), W(1), Counted("b"), W(0), W(0), W(1), W(1), Counted("c"), W(0),
                        W(0), W(3), W(0);
                    W(0);  // end of the equations
                    for (int k = 0; k < 3; ++k) W(0);
                    for (int k = 0; k < 3; ++k) W(static_cast<int16_t>(k));
                } else {
                    Fixed("PLD1", 30);
                    W(2);
                    for (int k = 0; k < 3; ++k) Fixed("P", 10);
                    for (int k = 0; k < 3 * 2; ++k) W(0);
                }
                break;
            // Types 3 and 22 end with the common part, which is why type 3 serves wherever only
            // that part is being tested.
            default:
                break;
        }
    }
    std::vector<uint8_t> Bytes() const { return ar.Bytes(); }
};

// The type is an argument because Record does not write it; in a table it is the byte before the
// record. The caller must append a word after the record, since the read into after takes whatever
// comes next.
std::unique_ptr<OldDeviceRecord> ReadBack(const OldLogicBuilder& b, uint8_t type, int version,
                                          int16_t& after) {
    Archive in(b.Bytes());
    OldReadContext context;
    context.version = version;
    auto record = ReadOldDeviceRecord(in, context, type);
    after = in.ReadShort();
    return record;
}

TEST(OldLogicRecords, EveryReaderAtEveryVersionLeavesTheNextWordInPlace) {
    const uint8_t types[] = {3,  22, 2, 6,  120, 24,  106, 116, 104, 18, 58,
                             93, 0,  1, 96, 105, 108, 15,  127, 128, 16, 126,
                             97, 7,  8, 4,  5,   50,  54,  121, 122, 10};
    for (int version = 0; version <= 3; ++version) {
        for (uint8_t type : types) {
            // Reading type 120 puts up a message, so a scripted UI has to exist before the record
            // is read.
            ScriptedUi ui;
            OldLogicBuilder b;
            b.version = version;
            b.Record(type);
            b.W(kSentinel);
            int16_t after = 0;
            std::unique_ptr<OldDeviceRecord> r;
            ASSERT_NO_THROW(r = ReadBack(b, type, version, after))
                << "type " << int(type) << " version " << version;
            EXPECT_EQ(after, kSentinel) << "type " << int(type) << " version " << version;
            // Older supplies are moved while being read: the written position 7, 9 comes back as
            // 9, 10 in version 2.
            EXPECT_EQ(r->x, type == 8 && version < 3 ? 9 : 7) << int(type);
            // Both sizes are asserted because the checks below index into the lists.
            ASSERT_EQ(r->modelPins.size(), 3u);
            ASSERT_EQ(r->extPins.size(), 3u);
            EXPECT_EQ(r->modelPins[0].wire, 10);
            EXPECT_EQ(r->extPins[2].vertex, 22);
            EXPECT_EQ(r->firstCount, 2);
            if ((type == 0 || type == 1 || type == 96) && version >= 3) {
                EXPECT_EQ(r->busMode, 0);
                ASSERT_EQ(r->busTaps.size(), 1u);
                EXPECT_EQ(r->busTaps[0], (std::vector<std::pair<int16_t, int16_t>>{{1, 2}}));
            }
        }
    }
}

TEST(OldLogicRecords, BehaviorRecordsOfEveryKind) {
    // Kinds 0 and 5 take the short form, 1 and 2 the longer ones; 5 shows that an unlisted kind is
    // read like 0.
    for (int kind : {0, 1, 2, 5}) {
        OldLogicBuilder b;
        b.Record(3, kind);
        b.W(kSentinel);
        int16_t after = 0;
        ReadBack(b, 3, 3, after);
        EXPECT_EQ(after, kSentinel) << kind;
    }
}

TEST(OldLogicRecords, FamiliesOrientationsAndDelaysByVersion) {
    struct Case {
        int version;
        const char* familyName;
        int family;
        int orientation;
        double rise;
    } cases[] = {
        {0, "", 0, 0, 0},    {1, "", 0, 0, 30},   {2, "", 1, 6, 30},    {3, "LS", 1, 1, 25},
        {3, "St", 0, 1, 25}, {3, "F", 6, 1, 25},  {3, "HCT", 4, 1, 25}, {3, "S", 2, 1, 25},
        {3, "AC", 7, 1, 25}, {3, "", 255, 1, 25},
    };
    for (const Case& c : cases) {
        OldLogicBuilder b;
        b.version = c.version;
        // Type 3 has no tail, so Common alone makes a complete record. In version 3 an empty
        // family string gives 255, which keeps it apart from 0, the result for "St".
        b.Common(2, 1, 2, 1, c.familyName, 1);
        int16_t after = 0;
        b.W(kSentinel);
        auto r = ReadBack(b, 3, c.version, after);
        EXPECT_EQ(after, kSentinel);
        EXPECT_EQ(r->family, c.family) << c.version << " " << c.familyName;
        EXPECT_EQ(r->orientation, c.orientation) << c.version;
        EXPECT_DOUBLE_EQ(r->modelPins[0].riseDelay, c.rise) << c.version;
    }
}

TEST(OldLogicRecords, TailsKeepWhatConversionNeeds) {
    {
        OldLogicBuilder b;
        b.version = 2;
        b.Record(7);
        int16_t after = 0;
        b.W(kSentinel);
        auto clock = ReadBack(b, 7, 2, after);
        EXPECT_EQ(clock->name, "Clock");
        EXPECT_DOUBLE_EQ(clock->highTime, clock->period / 2);
    }
    {
        OldLogicBuilder b;
        b.version = 2;
        b.Record(8);
        int16_t after = 0;
        b.W(kSentinel);
        auto supply = ReadBack(b, 8, 2, after);
        // The zero word in the tail is what reads back as Gnd.
        EXPECT_EQ(supply->secondLabel, "Gnd");
        EXPECT_EQ(supply->y, 10);
    }
    {
        OldLogicBuilder b;
        b.Record(105);
        int16_t after = 0;
        b.W(kSentinel);
        auto port = ReadBack(b, 105, 3, after);
        EXPECT_EQ(port->name, "PORT1");
        EXPECT_TRUE(port->bidirectional);
    }
    {
        // Gates: inputs on rows 1 and 3, the output between them.
        OldLogicBuilder b;
        b.Record(58);
        int16_t after = 0;
        b.W(kSentinel);
        auto gate = ReadBack(b, 58, 3, after);
        // The builder writes no rows for the external pins, so the reader must work them out:
        // inputs at 1 and 3, output at (1 + 3) / 2 = 2.
        EXPECT_EQ(gate->extPins[0].y, 1);
        EXPECT_EQ(gate->extPins[1].y, 3);
        EXPECT_EQ(gate->extPins[2].y, 2);
    }
    {
        ScriptedUi ui;
        OldLogicBuilder b;
        b.Record(120);
        int16_t after = 0;
        b.W(kSentinel);
        ReadBack(b, 120, 3, after);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The 7489 is no longer supported."});
    }
}

// The table starts with 4 slots, 2 of them filled. A negative marker makes a hole, -7 just as well
// as -1, and a zero marker introduces a type byte and a record. Holes stay in the list as null
// pointers, so a record's index remains its slot number in the file.
TEST(OldLogicRecords, TablesKeepTheirHoles) {
    OldLogicBuilder b;
    b.W(4);
    b.W(2);
    b.W(-1);
    b.W(0), b.B(3), b.Record(3);
    b.W(-7);
    b.W(0), b.B(58), b.Record(58);
    b.W(kSentinel);
    Archive in(b.Bytes());
    // The context keeps its default version here, which has to match the builder's default of 3.
    OldReadContext context;
    OldObjectTable table;
    ReadOldObjectTable(in, context, table);
    ASSERT_EQ(table.records.size(), 4u);
    EXPECT_EQ(table.records[0], nullptr);
    ASSERT_NE(table.records[1], nullptr);
    EXPECT_EQ(table.records[1]->slot, 1);
    EXPECT_EQ(table.records[2], nullptr);
    ASSERT_NE(table.records[3], nullptr);
    EXPECT_EQ(table.records[3]->type, 58);
    EXPECT_EQ(in.ReadShort(), kSentinel);
}

// In the second case the family string is intact and 30000 is the first pin count, with nothing
// behind it. The fourth case ends right after the type byte.
TEST(OldLogicRecords, FilesTheReaderCannotFollowEndTheLoad) {
    struct Case {
        const char* name;
        std::function<void(OldLogicBuilder&)> write;
    } cases[] = {
        {"a type without reader", [](OldLogicBuilder& b) { b.W(1), b.W(1), b.W(0), b.B(17); }},
        {"a count past the bytes left",
         [](OldLogicBuilder& b) { b.W(1), b.W(1), b.W(0), b.B(3), b.Counted("LS"), b.W(30000); }},
        {"a table larger than the file", [](OldLogicBuilder& b) { b.W(4000), b.W(1); }},
        {"a record cut short", [](OldLogicBuilder& b) { b.W(1), b.W(1), b.W(0), b.B(58); }},
        {"subcircuits nested too deep",
         [](OldLogicBuilder& b) {
             // Each round writes a one-slot table holding a subcircuit without pins, so the bytes
             // of the next round become its inner table, forty levels down.
             for (int depth = 0; depth < 40; ++depth) {
                 b.W(1), b.W(1), b.W(0), b.B(14);
                 b.Common(0, 0, 0, 0);
                 b.L(0), b.Counted("m"), b.Counted("c");
                 b.Counted("SUB");
             }
         }},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        OldLogicBuilder b;
        c.write(b);
        Archive in(b.Bytes());
        OldReadContext context;
        OldObjectTable table;
        EXPECT_THROW(ReadOldObjectTable(in, context, table), OldCircuitError) << c.name;
    }
}

// All 5001 slots are written as holes, so the table really fits the file and only its size raises
// the question. Answering No does not throw: the call returns with context.abort set, and a caller
// has to look at that flag.
TEST(OldLogicRecords, ATableOfMoreThan5000SlotsAsks) {
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        ScriptedUi ui;
        ui.Answer(answer);
        OldLogicBuilder b;
        b.W(5001);
        b.W(0);
        for (int i = 0; i < 5001; ++i) b.W(-1);
        Archive in(b.Bytes());
        OldReadContext context;
        OldObjectTable table;
        ReadOldObjectTable(in, context, table);
        EXPECT_EQ(context.abort, answer == MsgAnswer::No);
        EXPECT_EQ(ui.Texts().size(), 1u);
    }
}

// After the common part come the name, the pin names with their words, the inner table and last
// the inner wires. The inner table has the same form as the outer one, holes included.
TEST(OldLogicRecords, ASubcircuitReadsItsOwnTableAndWires) {
    OldLogicBuilder b;
    b.W(1), b.W(1), b.W(0), b.B(14);
    b.Common(1, 1, 1, 1);
    b.L(0), b.Counted("m"), b.Counted("c");
    b.Counted("HALF");
    for (int k = 0; k < 2; ++k)
        b.Fixed(k == 0 ? "IN" : "OUT", 10), b.W(static_cast<int16_t>(k)), b.W(1), b.W(0);
    for (int k = 0; k < 2; ++k) b.W(0);
    for (int k = 0; k < 2; ++k) b.W(static_cast<int16_t>(k)), b.W(0);
    b.W(2), b.W(1), b.W(-1), b.W(0), b.B(58), b.Record(58);  // the inner table: a hole, a gate
    b.W(1), b.W(0), b.W(-1);                                 // the inner wires: one empty slot
    b.W(kSentinel);
    Archive in(b.Bytes());
    OldReadContext context;
    OldObjectTable table;
    ReadOldObjectTable(in, context, table);
    // Asserted before the reference below is bound, since a hole in this slot would be a null
    // pointer.
    ASSERT_NE(table.records[0], nullptr);
    const OldDeviceRecord& sub = *table.records[0];
    EXPECT_EQ(sub.name, "HALF");
    EXPECT_EQ(sub.extPins[1].name, "OUT");
    ASSERT_NE(sub.nested, nullptr);
    ASSERT_EQ(sub.nested->records.size(), 2u);
    EXPECT_EQ(sub.nested->records[1]->type, 58);
    // This counts slots and not wires: the only slot is empty and still makes 1.
    EXPECT_EQ(sub.nestedWireSlots, 1);
    EXPECT_EQ(in.ReadShort(), kSentinel);
}

}  // namespace old_logic_records_test
