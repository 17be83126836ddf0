// The segment list of a vertex answers as a plain list would, whatever its
// length and whatever order segments come and go in.
#include "model/SegmentList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "model/Segment.h"

namespace {

std::vector<std::unique_ptr<CSegment>> MakeSegments(int n) {
    std::vector<std::unique_ptr<CSegment>> made;
    for (int i = 0; i < n; ++i) made.push_back(std::make_unique<CSegment>());
    return made;
}

std::vector<CSegment*> Listed(const SegmentList& list) {
    std::vector<CSegment*> out;
    for (CSegment* s : list) out.push_back(s);
    return out;
}

// Every reader against the plain list.
void ExpectSame(const SegmentList& list, const std::vector<CSegment*>& plain) {
    ASSERT_EQ(list.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(list.at(i), plain[i]) << i;
    EXPECT_EQ(Listed(list), plain);
    EXPECT_THROW(list.at(plain.size()), std::out_of_range);
}

TEST(SegmentList, RandomComingAndGoingMatchesAPlainList) {
    for (const int population : {3, 40, 600}) {
        SCOPED_TRACE(population);
        const auto segments = MakeSegments(population);
        SegmentList list;
        std::vector<CSegment*> plain;
        std::mt19937 random(1234);
        for (int step = 0; step < 20 * population; ++step) {
            CSegment* s = segments[random() % segments.size()].get();
            const auto at = std::find(plain.begin(), plain.end(), s);
            switch (random() % 5) {
                case 0:
                case 1:
                    EXPECT_EQ(list.Add(s), at == plain.end());
                    if (at == plain.end()) plain.push_back(s);
                    break;
                case 2:
                case 3:
                    EXPECT_EQ(list.Remove(s), at != plain.end());
                    if (at != plain.end()) plain.erase(at);
                    break;
                default:
                    // Readers now and then, between the changes.
                    if (!plain.empty()) ASSERT_EQ(list.at(0), plain.front());
                    if (step % 97 == 0) ExpectSame(list, plain);
                    break;
            }
            ASSERT_EQ(list.size(), plain.size());
        }
        ExpectSame(list, plain);
    }
}

TEST(SegmentList, ALongListEmptiedFromTheFrontKeepsItsOrder) {
    const auto segments = MakeSegments(100);
    SegmentList list;
    std::vector<CSegment*> plain;
    for (const auto& s : segments) {
        EXPECT_TRUE(list.Add(s.get()));
        plain.push_back(s.get());
    }
    EXPECT_FALSE(list.Add(segments[50].get())) << "listed once";
    EXPECT_FALSE(list.Add(nullptr));
    // Taken from the front, as a vertex lets go of its segments, and now
    // and then from the middle and the end.
    while (!plain.empty()) {
        ASSERT_EQ(list.at(0), plain.front());
        EXPECT_TRUE(list.Remove(plain.front()));
        plain.erase(plain.begin());
        if (plain.size() % 7 == 3) {
            EXPECT_TRUE(list.Remove(plain[plain.size() / 2]));
            plain.erase(plain.begin() + static_cast<long>(plain.size() / 2));
        }
        if (plain.size() % 11 == 5) {
            EXPECT_TRUE(list.Remove(plain.back()));
            plain.pop_back();
        }
        ExpectSame(list, plain);
    }
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.Remove(segments[0].get()));
}

// A file may list one segment twice: the list keeps what the file said and
// takes out the first one first, as before.
TEST(SegmentList, AFilesDoubleEntryStaysAndGoesFirstFirst) {
    const auto segments = MakeSegments(30);
    SegmentList list;
    std::vector<CSegment*> plain;
    for (const auto& s : segments) {
        list.push_back(s.get());
        plain.push_back(s.get());
    }
    list.push_back(segments[3].get());
    plain.push_back(segments[3].get());
    list.push_back(nullptr);  // no null is listed
    ExpectSame(list, plain);
    EXPECT_TRUE(list.Remove(segments[3].get()));
    plain.erase(plain.begin() + 3);
    ExpectSame(list, plain);
    EXPECT_TRUE(list.Remove(segments[3].get()));
    plain.pop_back();
    ExpectSame(list, plain);
    EXPECT_FALSE(list.Remove(segments[3].get()));

    // A copy is a plain list of the same segments; clearing forgets all.
    SegmentList copy(list);
    ExpectSame(copy, plain);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.Add(segments[3].get()));
    ExpectSame(list, {segments[3].get()});
}

}  // namespace
