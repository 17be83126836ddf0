/*
 * Checks the recorded history of digital traces: a list of changes, each with a time, a trace and
 * a value, and the texts such values are shown as. Changes reach the list by plain appending, by
 * inserting or by merging, and the last two also rewrite later changes of the same trace. The
 * tests compare the list with written results or with a slow, plain calculation. Several use
 * histories of about ten thousand changes, because the list stores them in blocks and marks edges
 * to skip over runs of them.
 */
#include "digital/PortChange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "digital/DigitalValueText.h"

namespace {

// Traces are only compared by address here.
TDigitalSignal* Trace(int n) {
    // Small numbers stand for traces: 3 becomes address 48, and Entries divides by 16 to get 3
    // back. The pointers must never be followed.
    return reinterpret_cast<TDigitalSignal*>(static_cast<uintptr_t>(n * 16));
}

// The part of a change the ordering tests compare; strength and the flags are left out.
struct Entry {
    int trace;
    int64_t time;
    int64_t value;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "t" << e.trace << "@" << e.time << "=" << e.value;
}

// Makes a change at full strength, not inverted. The tests hand it to a list and do not delete it.
CPortChange* Change(const Entry& e) {
    auto* change = new CPortChange;
    change->Set(e.time, Trace(e.trace), e.value, 0, 3);
    return change;
}

std::vector<Entry> Entries(const CPortChangeList& list) {
    std::vector<Entry> out;
    for (const auto& change : list.GetEntries()) {
        out.push_back({static_cast<int>(reinterpret_cast<uintptr_t>(change->trace) / 16),
                       change->time, change->value});
    }
    return out;
}

TEST(PortChangeList, InsertAndMergeRules) {
    struct Case {
        const char* name;
        bool merge;
        std::vector<Entry> before;
        Entry added;
        std::vector<Entry> after;
    };
    // Insert adds the change and gives its value to every later one of the trace: with trace 1 at
    // 10 and 30, adding 15 with value 9 leaves 10, 15 and 30, the last now 9. Merge keeps one
    // change from the new time on: with trace 1 at 10, 20 and 30, adding 15 drops 20 and puts 9
    // into the one at 30, which keeps its time. In both, other traces' changes keep their values.
    const Case cases[] = {
        {"insert into an empty list", false, {}, {1, 10, 5}, {{1, 10, 5}}},
        {"insert the newest", false, {{1, 10, 5}}, {1, 20, 6}, {{1, 10, 5}, {1, 20, 6}}},
        {"insert at the same time of the same trace goes before and overwrites",
         false,
         {{1, 10, 5}, {1, 20, 6}},
         {1, 20, 7},
         {{1, 10, 5}, {1, 20, 7}, {1, 20, 7}}},
        {"insert earlier overwrites every later one of the trace",
         false,
         {{1, 10, 5}, {2, 20, 6}, {1, 30, 8}},
         {1, 15, 9},
         {{1, 10, 5}, {1, 15, 9}, {2, 20, 6}, {1, 30, 9}}},
        {"merge into an empty list", true, {}, {1, 10, 5}, {{1, 10, 5}}},
        {"merge the newest appends", true, {{1, 10, 5}}, {1, 20, 6}, {{1, 10, 5}, {1, 20, 6}}},
        {"merge at the same time overwrites",
         true,
         {{1, 10, 5}, {1, 20, 6}},
         {1, 20, 7},
         {{1, 10, 5}, {1, 20, 7}}},
        {"merge earlier keeps the latest of the trace and drops the others",
         true,
         {{1, 10, 5}, {1, 20, 6}, {2, 25, 1}, {1, 30, 8}},
         {1, 15, 9},
         {{1, 10, 5}, {2, 25, 1}, {1, 30, 9}}},
        {"merge before everything of another trace goes first",
         true,
         {{2, 20, 6}},
         {1, 10, 4},
         {{1, 10, 4}, {2, 20, 6}}},
    };
    for (const Case& k : cases) {
        CPortChangeList list;
        // AddTail puts the starting changes in as written, without the rules under test.
        for (const Entry& e : k.before) list.AddTail(Change(e));
        if (k.merge) {
            list.MergeChange(Change(k.added));
        } else {
            list.InsertChange(Change(k.added));
        }
        EXPECT_EQ(Entries(list), k.after) << k.name;
    }
}

// The edge marks a drawing skips runs of edges by: a change is an edge when
// it and the change before are known levels at full strength, one 0 and the
// other not. They hold for every change, and runs are skipped across
// blocks, after appending, inserting in the middle, merging (which drops
// changes) and overwriting.
TEST(PortChangeList, EdgesAreMarkedAfterEveryChangeOfTheList) {
    // Works the edge out afresh from two neighbouring changes, as the reference for the stored
    // marks. Only zero against not zero counts, so 1 to 2 is no edge. The first change has none
    // before it and is never one.
    const auto isEdge = [](const CPortChangeList& list, size_t i) {
        if (i == 0) return false;
        const CPortChange was = list.At(i - 1), now = list.At(i);
        const auto strong = [](const CPortChange& c) { return c.value >= 0 && c.strength == 3; };
        return strong(was) && strong(now) && (was.value == 0) != (now.value == 0);
    };
    const auto expectMarks = [&](const CPortChangeList& list, const char* when) {
        const size_t n = list.Size();
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(list.IsEdgeAt(i), isEdge(list, i)) << when << ": change " << i;
        // With only two changes in the list n - 3 wraps round to a huge number; the check against
        // n below skips it, along with ends past the list.
        for (const size_t from : {size_t{0}, size_t{1}, size_t{63}, size_t{4095}, n / 2, n - 3})
            for (const size_t to : {from, from + 1, from + 70, n / 2 + 5000, n}) {
                if (from > n || to > n || to < from) continue;
                // The answer is the first change in the range that is no edge, or its end when all
                // are; an empty range gives back its start.
                size_t expected = from;
                while (expected < to && isEdge(list, expected)) ++expected;
                EXPECT_EQ(list.NextNonEdge(from, to), expected)
                    << when << ": from " << from << " to " << to;
            }
    };
    CPortChangeList list;
    // A clock of 12000 edges with now and then an unknown level, a weak
    // one, a level recorded again, a level of 2 and one beyond 32 bits.
    for (int i = 0; i < 12000; ++i) {
        int64_t value = i % 2;
        int32_t strength = 3;
        if (i % 5000 == 4999) value = -1;
        // Hits changes 17, 3018, 6019 and 9020. A weak change is no edge itself, and neither is
        // the one after it.
        if (i % 3001 == 17) strength = 1;
        // Change 9 takes the 0 of change 8, so neither it nor change 10, also 0, is an edge.
        if (i % 4100 == 9) value = (i - 1) % 2;
        // Stands between two changes of level 1, so neither the step to 2 nor the step back is an
        // edge.
        if (i == 7000) value = 2;
        // Its low 32 bits are all 0, so a mark worked out from them alone would miss the edge from
        // the 0 before.
        if (i == 9001) value = int64_t{1} << 40;
        list.Append(i * 10, Trace(1), value, 0, strength, 0);
    }
    expectMarks(list, "appended");
    // An edge turned into a level recorded again, and back.
    list.InsertChange(Change({1, 60005, 0}));
    // The insertion also set every later change to 0, so the last edge is now change 6000.
    expectMarks(list, "inserted in the middle");
    list.MergeChange(Change({1, 90005, 1}));
    // Of 12001 changes 9003 remain: the 9002 up to time 90000 and the last one, which now has
    // level 1 and makes an edge after a 0.
    expectMarks(list, "merged, dropping the later changes");
    list.DeleteAll();
    list.Append(0, Trace(1), 0, 0, 3, 0);
    list.Append(10, Trace(1), 1, 0, 3, 0);
    // Marks of the old contents must not show in the new ones: here only the second change is an
    // edge.
    expectMarks(list, "emptied and filled again");
}

TEST(PortChangeList, SharedHistoriesAndCopies) {
    auto* list = new CPortChangeList;
    list->AddRef();
    list->AddRef();
    list->AddTail(Change({1, 10, 5}));
    list->Release();
    // Two references were added and one released, so the count starts at 0 and a new list has no
    // holder until AddRef.
    EXPECT_EQ(list->GetRefCount(), 1) << "the first release only lowers the count";
    CPortChangeList copy;
    // Copied while the list still exists; the entries are read after it is gone, so the copy must
    // not depend on it.
    list->CopyEntriesTo(copy);
    list->Release();  // the last holder destroys it with its changes
    EXPECT_EQ(Entries(copy), (std::vector<Entry>{{1, 10, 5}}));
}

// Every field a change is given comes back as it was, whether it fits the
// packed record or not, across the blocks of a long history, after an
// insertion in the middle and in a copy.
TEST(PortChangeList, EveryFieldComesBackPackedOrNot) {
    struct Case {
        const char* name;
        int64_t time, value;
        int32_t inverted, strength, drives;
        int trace;
    };
    const Case cases[] = {
        {"a plain level", 10, 1, 0, 3, 1, 1},
        {"unknown, undriven", 20, -1, 1, 0, 0, 1},
        {"a time past 32 bits", (int64_t{1} << 40) + 3, 0, 0, 2, 0, 1},
        {"a level past 32 bits", (int64_t{1} << 40) + 4, (int64_t{1} << 40) + 7, 0, 3, 1, 1},
        {"the lowest 64-bit level", (int64_t{1} << 40) + 5, INT64_MIN, 1, 3, 0, 2},
        {"a strength a file gave", (int64_t{1} << 40) + 6, 5, 0, -7, 0, 2},
        {"a large strength", (int64_t{1} << 40) + 7, 5, 0, 300, 0, 2},
        {"odd flags", (int64_t{1} << 40) + 8, 2, 4, 1, 9, 3},
    };
    const auto same = [](const CPortChange& change, const Case& k) {
        return change.time == k.time && change.value == k.value && change.inverted == k.inverted &&
               change.strength == k.strength && change.drives == k.drives &&
               change.trace == Trace(k.trace);
    };
    CPortChangeList list;
    // Enough plain changes before them to fill more than one block.
    constexpr size_t kPlain = 10000;
    for (size_t i = 0; i < kPlain; ++i) {
        auto* change = new CPortChange;
        // Times run 0 to 6 over and over, so this also shows that AddTail keeps the order given
        // and does not sort.
        change->Set(static_cast<int64_t>(i % 7), Trace(1), static_cast<int64_t>(i % 2), 0, 3);
        list.AddTail(change);
    }
    for (const Case& k : cases) {
        auto* change = new CPortChange;
        change->Set(k.time, Trace(k.trace), k.value, k.inverted, k.strength);
        // Set has no argument for this field, so it is filled in separately.
        change->drives = k.drives;
        list.AddTail(change);
    }
    ASSERT_EQ(list.Size(), kPlain + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(same(list.At(kPlain + i), cases[i])) << cases[i].name;
    EXPECT_TRUE(same(*list.GetTail(), cases[std::size(cases) - 1]));
    EXPECT_EQ(list.GetHead()->time, 0);
    // 997 is prime, so the samples do not keep landing on the same time or level.
    for (size_t i = 0; i < kPlain; i += 997) {
        EXPECT_EQ(list.At(i).time, static_cast<int64_t>(i % 7)) << i;
        EXPECT_EQ(list.At(i).value, static_cast<int64_t>(i % 2)) << i;
    }

    CPortChangeList copy;
    list.CopyEntriesTo(copy);
    ASSERT_EQ(copy.Size(), list.Size());
    size_t at = 0;
    for (const auto& change : copy.GetEntries()) {
        if (at >= kPlain) EXPECT_TRUE(same(*change, cases[at - kPlain])) << cases[at - kPlain].name;
        ++at;
    }
    // Walking the entries must visit as many changes as Size reports.
    EXPECT_EQ(at, copy.Size());

    // One older than the last of trace 2: placed before it, and trace 2's
    // later changes take its level and strength.
    auto* older = new CPortChange;
    older->Set((int64_t{1} << 40) + 5, Trace(2), int64_t{1} << 50, 0, 1);
    copy.InsertChange(older);
    EXPECT_EQ(copy.At(kPlain + 3).value, (int64_t{1} << 40) + 7) << "an earlier one stays";
    // The new change has the time of the first of trace 2 and goes before it, at kPlain + 4. The
    // three that were at 4 to 6 move to 5 to 7 and take level and strength, but keep their own
    // times.
    for (size_t i = kPlain + 4; i < kPlain + 8; ++i) {
        EXPECT_EQ(copy.At(i).value, int64_t{1} << 50) << i;
        EXPECT_EQ(copy.At(i).strength, 1) << i;
        EXPECT_EQ(copy.At(i).trace, Trace(2)) << i;
    }
    EXPECT_EQ(copy.At(kPlain + 4).time, (int64_t{1} << 40) + 5);
    EXPECT_EQ(copy.At(kPlain + 5).time, (int64_t{1} << 40) + 5);
    EXPECT_EQ(copy.At(kPlain + 8).trace, Trace(3)) << "another trace's change moves on untouched";
    EXPECT_EQ(copy.At(kPlain + 8).drives, 9);
}

// Iterators walk as a linked list's do: an end stays the end when changes
// are appended, one on the last change moves on to them.
TEST(PortChangeList, IteratorsKeepTheirPlaceAsChangesAreAppended) {
    CPortChangeList list;
    list.AddTail(Change({1, 10, 5}));
    // Taken while the list has one change, yet the checks below expect it to show both: it is a
    // view of the list, not a copy.
    const CPortChangeList::Entries entries = list.GetEntries();
    const auto end = entries.end();
    const auto last = std::prev(end);
    list.AddTail(Change({1, 20, 6}));
    EXPECT_TRUE(end == list.GetEntries().end());
    ASSERT_TRUE(std::next(last) != end);
    EXPECT_EQ((*std::next(last))->time, 20);
    EXPECT_EQ(std::distance(entries.begin(), entries.end()), 2);
    EXPECT_EQ(entries.back()->value, 6);
}

TEST(PortChange, RecordKeepsTheLowWordsAndReadsThemSignExtended) {
    struct Case {
        int64_t time, value;
        int64_t timeBack, valueBack;
    };
    // Only 32 bits of time and value are written, and reading extends the sign: 2^32 + 5 comes
    // back as 5, and 0xFFFFFFFF as -1.
    const Case cases[] = {{(int64_t{1} << 32) + 5, 7, 5, 7},
                          {20, -1, 20, -1},
                          {0x80000000LL, 0xFFFFFFFFLL, -2147483648LL, -1}};
    for (const Case& k : cases) {
        CPortChange change;
        change.Set(k.time, Trace(1), k.value, 1, 2);
        change.drives = 1;
        Archive out;
        change.Serialize(out);
        ASSERT_EQ(out.Bytes().size(), 12u);
        Archive in(out.Bytes());
        CPortChange back;
        back.Serialize(in);
        EXPECT_EQ(back.time, k.timeBack);
        EXPECT_EQ(back.value, k.valueBack);
        EXPECT_EQ(back.strength, 2);
        // This flag and the two fields below were set before writing and are not restored by
        // reading.
        EXPECT_EQ(back.inverted, 0);
        EXPECT_EQ(back.drives, 0);
        EXPECT_EQ(back.trace, nullptr);
    }
}

TEST(DigitalValueText, Texts) {
    EXPECT_EQ(StrengthLetter(0), "?");
    EXPECT_EQ(StrengthLetter(1), "Z");
    EXPECT_EQ(StrengthLetter(2), "R");
    EXPECT_EQ(StrengthLetter(7), "S");
    struct Case {
        int64_t value;
        int strength;
        const char* text;
    };
    // Values are in hexadecimal, so 10 gives A, and all digits above 32 bits are kept. A value of
    // -1 reads X and -7 reads ?. Strength 4 adds no letter here, although StrengthLetter gives S
    // for 7.
    const Case plain[] = {{10, 3, "A,S"}, {-1, 1, "X,Z"},
                          {-1, 0, "X,?"}, {(int64_t{1} << 32) + 1, 3, "100000001,S"},
                          {5, 4, "5"},    {-7, 2, "?,R"}};
    for (const Case& k : plain) EXPECT_EQ(FormatDigitalValue(k.value, k.strength), k.text);
    EXPECT_EQ(FormatDigitalValueRadix(10, 3, 4, false, false), "10,S");
    // Inverted within its 4 bits: 10 is 1010, which becomes 0101, or 5.
    EXPECT_EQ(FormatDigitalValueRadix(10, 3, 4, true, false), "5,S");
    // With the last argument true, a single bit of 1 reads H instead of a number.
    EXPECT_EQ(FormatDigitalValueRadix(1, 2, 1, false, true), "H,R");
    EXPECT_EQ(FormatDigitalValueRadix(-1, 0, 8, false, false), "X,?");
}

}  // namespace
