#include "platform/BlockRelease.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/Timers.h"

namespace {

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A block whose every page is in memory, as a long run's filled log is.
void* Filled(size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 'x', bytes);
    return block;
}

TEST(BlockRelease, ASmallBlockIsFreedAtOnce) {
    ScopedManualTimers timers;
    ReleaseBlock(nullptr, kReleasedInPieces * 4);
    ReleaseBlock(Filled(kReleasedLater - 1), kReleasedLater - 1);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
    EXPECT_EQ(timers.Advance(1000), 0);
}

// Where no timers' service is installed, nothing would ever tick: a large
// block is freed at once too.
TEST(BlockRelease, WithoutTimersABlockIsFreedAtOnce) {
    ReleaseBlock(Filled(kReleasedInPieces * 2), kReleasedInPieces * 2);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
}

// A large block gives its pages back a piece at each tick of its timer, the
// oldest block first, and is freed with its last piece, the next block
// going on in the same tick; once none waits, the heap is trimmed and the
// timer stops.
TEST(BlockRelease, ALargeBlockGoesInPiecesOnATimer) {
    ScopedManualTimers timers;
    const size_t first = kReleasedInPieces * 3 + 12345;
    const size_t second = kReleasedInPieces * 2;
    ReleaseBlock(Filled(first), first);
    ReleaseBlock(Filled(second), second);
    EXPECT_EQ(BytesAwaitingRelease(), first + second);
    EXPECT_EQ(timers.Advance(kReleasePeriodMs - 1), 0) << "given back before its time";

    const size_t before = ResidentBytes();
    EXPECT_EQ(timers.Advance(1), 1);
    EXPECT_EQ(BytesAwaitingRelease(), first + second) << "a tick freed a whole block";
    EXPECT_GT(before - std::min(before, ResidentBytes()), kReleasedInPieces / 2)
        << "the tick gave no pages back";

    // Three more pieces of the first block, the last one short, the rest of
    // that tick going to the second block...
    EXPECT_EQ(timers.Advance(3 * kReleasePeriodMs), 3);
    EXPECT_EQ(BytesAwaitingRelease(), second);
    // ...which takes two more.
    EXPECT_EQ(timers.Advance(2 * kReleasePeriodMs), 2);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
    EXPECT_EQ(timers.Advance(10 * kReleasePeriodMs), 1) << "no trim, or the timer goes on";

    // A block handed over later starts it again.
    ReleaseBlock(Filled(kReleasedInPieces), kReleasedInPieces);
    EXPECT_EQ(timers.Advance(kReleasePeriodMs), 1);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
}

// Blocks left waiting when the timers' service goes (a window's test ends
// with its own) go on with the next service at the next block let go, small
// or large.
TEST(BlockRelease, WaitingBlocksGoOnWithTheNextService) {
    const size_t bytes = kReleasedInPieces * 2;
    {
        ScopedManualTimers gone;
        ReleaseBlock(Filled(bytes), bytes);
        EXPECT_EQ(gone.Advance(kReleasePeriodMs), 1);
    }
    EXPECT_EQ(BytesAwaitingRelease(), bytes);
    ScopedManualTimers timers;
    EXPECT_EQ(timers.Advance(10 * kReleasePeriodMs), 0);
    ReleaseBlock(Filled(100), 100);
    EXPECT_GT(timers.Advance(10 * kReleasePeriodMs), 0);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
}

// A series' result goes: thousands of blocks, each freed between blocks
// still in use. Those of a few hundred kilobytes go on the timer, many to a
// tick; smaller ones are freed at once and their pages go with the heap's
// trim once nothing waits. Either way their pages go back to the system
// within a few ticks, and then the timer stops.
TEST(BlockRelease, ManyMidSizedBlocksGoBackToTheSystem) {
    struct Case {
        const char* name;
        size_t bytes;
        bool trimmed;  // only the heap's trim gives their pages back
    };
    const Case cases[] = {
        {"blocks on the timer", kReleasedLater * 3, false},
        {"blocks freed at once", kReleasedLater / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
        // Its allocator keeps what is freed for a while, trimmed or not.
        if (c.trimmed) continue;
#endif
#endif
        ScopedManualTimers timers;
        const size_t count = 2 * kTrimmedAfter / c.bytes;
        std::vector<void*> blocks, kept;
        for (size_t i = 0; i < count; ++i) {
            blocks.push_back(Filled(c.bytes));
            kept.push_back(std::malloc(64));
        }
        const size_t before = ResidentBytes();
        for (void* block : blocks) ReleaseBlock(block, c.bytes);
        EXPECT_EQ(BytesAwaitingRelease(), c.trimmed ? 0u : count * c.bytes);
        const int ticks = timers.Advance(20 * kReleasePeriodMs);
        EXPECT_GE(ticks, 1);
        EXPECT_LE(ticks, 2 + int(count * c.bytes / kReleasedInPieces));
        EXPECT_EQ(BytesAwaitingRelease(), 0u);
        EXPECT_GT(before - std::min(before, ResidentBytes()), count * c.bytes / 2)
            << "the freed blocks' pages stayed";
        for (void* block : kept) std::free(block);
    }
}

// A printout's thread lets its copy of a log go: that thread has no
// timers, so the block is freed there and nothing waits for the windows'.
TEST(BlockRelease, ABlockLetGoOnAnotherThreadIsFreedThere) {
    ScopedManualTimers timers;
    const size_t bytes = kReleasedInPieces * 2;
    std::thread printout([bytes] { ReleaseBlock(Filled(bytes), bytes); });
    printout.join();
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
    EXPECT_EQ(timers.Advance(10 * kReleasePeriodMs), 0);
}

}  // namespace
