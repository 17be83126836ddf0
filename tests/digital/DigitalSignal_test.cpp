// Digital traces: defaults, shared histories, copies of settings, the
// trace record at the versions that change it.
#include "digital/DigitalSignal.h"

#include <gtest/gtest.h>

#include "digital/digital_trace_support.h"
#include "platform/FileVersion.h"

using traces::Bytes;

namespace {

// A part that archives only its instance name, standing in for the placed
// part older trace records refer to.
class NamedPart : public CPartBase {
    Z9_DECLARE_SERIAL(NamedPart)
public:
    // Older trace records refer to a part object, and the name given here is what the trace takes
    // over as its source part name.
    std::string GetInstanceName() const override { return name; }
    // Stores the string and nothing of the base class, which keeps the bytes a test has to write
    // by hand down to the class header and one name.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring())
            ar.WriteString(name);
        else
            name = ar.ReadString();
    }
    std::string name;
};
Z9_IMPLEMENT_SERIAL(NamedPart, CPartBase, 0x80000000u)

TDigitalSignal* WithChanges(const std::vector<std::pair<int64_t, int64_t>>& changes) {
    // Allocated with new and handed to the caller, who ends it with Delete. Every change gets
    // strength 3, the fourth argument of AppendChange.
    auto* t = new TDigitalSignal;
    for (const auto& [time, value] : changes) t->AppendChange(time, value, 0, 3, 0);
    return t;
}

// Reduces the history to time and value, leaving the strength out, so lists can be compared
// directly.
std::vector<std::pair<int64_t, int64_t>> SignalChanges(const TDigitalSignal& t) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& c : t.History().GetEntries()) out.emplace_back(c->time, c->value);
    return out;
}

TEST(DigitalSignal, ANewTraceHasItsDefaults) {
    TDigitalSignal t;
    EXPECT_EQ(t.busMode, kTraceDecimal);
    EXPECT_EQ(t.shown, 1);
    EXPECT_EQ(t.displayPosition, -1);
    EXPECT_EQ(t.bitCount, -1);
    EXPECT_TRUE(t.History().IsEmpty());
    // Even an empty trace has a history object of its own, held once.
    EXPECT_EQ(t.History().GetRefCount(), 1);
    EXPECT_EQ(t.useDefaultColor, 1);
    EXPECT_EQ(t.spare2, -1);
}

TEST(DigitalSignal, ACopySharesItsHistoryAndOutlivesTheOriginal) {
    TDigitalSignal* first = WithChanges({{0, 1}});
    auto* copy = static_cast<TDigitalSignal*>(first->Clone());
    // Appended through the original after the copy was made, and still seen by the copy: both
    // point to one history instead of each having its own.
    first->AppendChange(10, 0, 0, 3, 0);
    EXPECT_EQ(SignalChanges(*copy), (std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {10, 0}}));
    // Deleting the original gives back just its own hold; the count drops to 1 and the changes
    // stay for the copy.
    first->Delete();
    EXPECT_EQ(copy->History().GetCount(), 2);
    EXPECT_EQ(copy->History().GetRefCount(), 1);
    copy->Delete();
}

TEST(DigitalSignal, UnsharingGivesAnEqualButSeparateHistory) {
    TDigitalSignal* first = WithChanges({{0, 1}, {5, 0}, {9, 1}});
    auto* copy = static_cast<TDigitalSignal*>(first->Clone());
    // Copies the three changes and lets go of the shared history. The change at 20 then reaches
    // only the original, whose count is back at 1.
    copy->UnshareHistory();
    EXPECT_EQ(SignalChanges(*copy), SignalChanges(*first));
    first->AppendChange(20, 0, 0, 3, 0);
    EXPECT_EQ(copy->History().GetCount(), 3);
    EXPECT_EQ(first->History().GetRefCount(), 1);
    first->Delete();
    copy->Delete();
}

TEST(DigitalSignal, CopySettingsLeavesTheHistoryAndTheWire) {
    TDigitalSignal source;
    source.SetName("Q");
    source.SetColor(0x123456);
    source.busMode = kTraceHex;
    source.negativeLogic = 1;
    source.displayPosition = 4;
    source.bitCount = 8;
    source.AppendChange(0, 3, 0, 3, 0);
    TDigitalSignal target;
    // An invented address that is only stored and never followed. It has to be non-null, so that
    // the pointer being cleared by CopySettings shows.
    CWire* wire = reinterpret_cast<CWire*>(uintptr_t{0x40});
    target.recordedWire = wire;
    source.CopySettings(target);
    EXPECT_EQ(target.GetName(), "Q");
    EXPECT_EQ(target.GetColor(), 0x123456u);
    EXPECT_EQ(target.busMode, kTraceHex);
    EXPECT_EQ(target.negativeLogic, 1);
    EXPECT_EQ(target.displayPosition, 4);
    EXPECT_EQ(target.bitCount, 8);
    EXPECT_EQ(target.recordedWire, nullptr);
    // The change given to the source must not come along: settings are copied, recorded data is
    // not.
    EXPECT_TRUE(target.History().IsEmpty());
}

TEST(DigitalSignal, MarkingDeletedHidesTheTrace) {
    TDigitalSignal t;
    t.SetDeleted(true);
    EXPECT_EQ(t.shown, 0);
    EXPECT_FALSE(t.IsShown());
}

TEST(DigitalSignal, FormatValueByBusMode) {
    TDigitalSignal t;
    struct Case {
        int32_t mode;
        int64_t value;
        bool letters;
        std::string text;
    };
    // Strength 3 is written as S after the comma. In single bit mode with letters asked for, 1 and
    // 0 become H and L; decimal gives the plain number, and hex gives an empty text here.
    const Case cases[] = {{kTraceSingleBit, 1, true, "H,S"},
                          {kTraceSingleBit, 0, true, "L,S"},
                          {kTraceDecimal, 12, false, "12,S"},
                          {kTraceHex, 12, false, ""}};
    for (const Case& c : cases) {
        t.busMode = c.mode;
        EXPECT_EQ(t.FormatValue(c.value, 3, false, c.letters), c.text) << c.mode << " " << c.value;
    }
}

TEST(DigitalSignal, FindSourcePartNeedsAName) {
    CDigitalSimResDoc results;
    traces::TraceCircuit c;
    c.Add("P1", conn::Kind::Plain, {"1"});
    results.SetCircuitDoc(&c.doc);
    TDigitalSignal t;
    t.SetResultsDoc(&results);
    // The trace has the same name as the part, yet the lookup goes by sourcePartName, which is
    // still empty.
    t.SetName("P1");
    EXPECT_EQ(t.FindSourcePart(), nullptr) << "an empty source part name finds nothing";
    // Lower case on purpose: the match ignores case and returns the part under its own spelling,
    // "P1".
    t.sourcePartName = "p1";
    ASSERT_NE(t.FindSourcePart(), nullptr);
    EXPECT_EQ(t.FindSourcePart()->GetInstanceName(), "P1");
}

// ---- the record --------------------------------------------------------------------------

TEST(DigitalSignal, TheRecordAt156HoldsEveryFieldAndTheChanges) {
    FileVersionScope versions(156, 156);
    TDigitalSignal t;
    t.SetIndex(2);
    t.SetName("Q");
    t.SetColor(0xFF);
    t.busMode = kTraceSingleBit;
    t.displayPosition = 3;
    t.shown = 1;
    t.levelLetters = 1;
    t.bitCount = 1;
    t.useDefaultBus = 0;
    t.AppendChange(0, 0, 0, 3, 0);
    // Strength 2 differs from the first change's 3, so a strength lost or misplaced in the record
    // would show.
    t.AppendChange(100, 1, 0, 2, 0);
    Archive ar;
    t.Serialize(ar);
    Bytes expected;
    // Opens with the index, the negative logic flag, the colour and the name; the display position
    // 3 and the shown flag, a word, come later. Widths and order are both part of the format.
    expected.L(2).L(0).L(0xFF).S("Q").L(0).L(3).W(1).L(-1);
    expected.L(1).L(0).L(1).L(1).L(1).L(0);
    // The change count comes first. Each change is written as time, strength, value, so the
    // strength stands before the value, unlike in AppendChange. The class name goes out once; the
    // second change refers back to it with 0x8001.
    expected.L(2).NewClass("CPortChange").L(0).L(3).L(0);
    expected.W(0x8001).L(100).L(2).L(1);
    EXPECT_EQ(ar.Bytes(), expected.v);

    Archive in(ar.Bytes());
    TDigitalSignal read;
    // Reads the bytes just written into a fresh trace, which shows that the reading side agrees
    // with the layout checked above.
    in.ReadWhole([&] { read.Serialize(in); });
    EXPECT_EQ(read.GetIndex(), 2);
    EXPECT_EQ(read.GetName(), "Q");
    EXPECT_EQ(read.sourcePartName, "Q") << "from 100 on the name is the source";
    EXPECT_EQ(read.levelLetters, 1);
    EXPECT_EQ(read.useDefaultBus, 0);
    EXPECT_EQ(SignalChanges(read), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {100, 1}}));
    EXPECT_EQ(read.History().GetTail()->strength, 2);
}

TEST(DigitalSignal, OlderRecordsReadTheirPartReferenceOrTheirName) {
    struct Case {
        uint16_t version;
        bool partReference;
        bool shownFlag;
        std::string source;
    };
    // At 60 and 95 the source name comes from the part referred to, at 100 from the trace's own
    // name. The shown flag is missing only at 60.
    const Case cases[] = {{60, true, false, "U7"}, {95, true, true, "U7"}, {100, false, true, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FileVersionScope versions(c.version, c.version);
        Bytes bytes;
        // Puts the part ahead of the trace. Its class takes index 1 in the archive and the object
        // index 2, which is the number the trace's reference uses later.
        if (c.partReference) bytes.NewClass("NamedPart").S("U7");
        bytes.L(5).L(1).L(0x00FF00).S("A").L(1);
        // The part written before is referred back to.
        if (c.partReference) bytes.W(0x0002);
        bytes.L(7);
        if (c.shownFlag) bytes.W(0);
        // One more long from version 68 on, so the record at 60 ends without it.
        if (c.version >= 68) bytes.L(-1);
        Archive in(bytes.v);
        TDigitalSignal read;
        NamedPart* part = nullptr;
        in.ReadWhole([&] {
            // Must be read before the trace, because the reference inside the trace can only find
            // an object the archive already knows.
            if (c.partReference) {
                part = static_cast<NamedPart*>(in.ReadObject());
                in.Adopt(part);
            }
            read.Serialize(in);
        });
        // Reaching the end exactly shows that no field of that version was skipped or read too
        // many.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.GetIndex(), 5);
        EXPECT_EQ(read.negativeLogic, 1);
        EXPECT_EQ(read.GetName(), "A");
        EXPECT_EQ(read.sourcePartName, c.source);
        EXPECT_EQ(read.displayPosition, 7);
        EXPECT_EQ(read.shown, c.shownFlag ? 0 : 1) << "without the flag the trace stays shown";
        EXPECT_TRUE(read.History().IsEmpty());
        // The trace kept only the name, so the part is still the test's to delete.
        if (part != nullptr) part->Delete();
    }
}

TEST(DigitalSignal, SourceNamesFrom126AndOnlyWhenNotEmpty) {
    TDigitalSignal t;
    t.sourcePartName = "U1";
    {
        // Version 125 has no such field: writing must add no byte at all, or every later field
        // would shift.
        FileVersionScope versions(125, 125);
        Archive ar;
        t.WriteSourceName(ar);
        EXPECT_TRUE(ar.Bytes().empty());
    }
    FileVersionScope versions(156, 156);
    // Both rows use the same trace, in order. The empty text leaves the earlier "U1" standing,
    // then "U2" replaces it.
    for (const auto& [text, expected] : {std::pair{"", "U1"}, std::pair{"U2", "U2"}}) {
        Bytes bytes;
        bytes.S(text);
        Archive in(bytes.v);
        t.ReadSourceName(in);
        EXPECT_EQ(t.sourcePartName, expected);
    }
}

TEST(DigitalSignal, TheDisplayEntryWritesItsTwoWordsOnly) {
    TSigDisplay d;
    d.SetIndex(9);
    d.wordA = 4;
    d.wordB = 5;
    Archive ar;
    d.Serialize(ar);
    // wordB goes out before wordA, hence 5 and then 4; the index 9 does not appear in the bytes.
    EXPECT_EQ(ar.Bytes(), Bytes().L(5).L(4).v);
}

TEST(DigitalSignal, AHugeChangeCountEndsAtTheFileEnd) {
    FileVersionScope versions(156, 156);
    Bytes bytes;
    bytes.L(0).L(0).L(0).S("A").L(1).L(-1).W(1).L(-1);
    // The last number claims 2,147,483,647 changes, with no byte following. Reading has to end
    // with an ArchiveError at the first missing change and not trust the count.
    bytes.L(0).L(0).L(1).L(1).L(1).L(1).L(0x7FFFFFFF);
    Archive in(bytes.v);
    TDigitalSignal read;
    EXPECT_THROW(in.ReadWhole([&] { read.Serialize(in); }), ArchiveError);
}

}  // namespace
