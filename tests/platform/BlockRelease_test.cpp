#include "platform/BlockRelease.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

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
    ReleaseBlock(Filled(kReleasedInPieces - 1), kReleasedInPieces - 1);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
    EXPECT_EQ(timers.Advance(1000), 0);
}

// A large block gives its pages back a piece at each tick of its timer, the
// oldest block first, and is freed with its last piece; then the timer
// stops.
TEST(BlockRelease, ALargeBlockGoesInPiecesOnATimer) {
    ScopedManualTimers timers;
    const size_t first = kReleasedInPieces * 3 + 12345;
    const size_t second = kReleasedInPieces + 1;
    ReleaseBlock(Filled(first), first);
    ReleaseBlock(Filled(second), second);
    EXPECT_EQ(BytesAwaitingRelease(), first + second);
    EXPECT_EQ(timers.Advance(kReleasePeriodMs - 1), 0) << "given back before its time";

    const size_t before = ResidentBytes();
    EXPECT_EQ(timers.Advance(1), 1);
    EXPECT_EQ(BytesAwaitingRelease(), first + second) << "a tick freed a whole block";
    EXPECT_GT(before - std::min(before, ResidentBytes()), kReleasedInPieces / 2)
        << "the tick gave no pages back";

    // Three more pieces of the first block, the last one short.
    EXPECT_EQ(timers.Advance(3 * kReleasePeriodMs), 3);
    EXPECT_EQ(BytesAwaitingRelease(), second);
    EXPECT_EQ(timers.Advance(kReleasePeriodMs), 1);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);
    EXPECT_EQ(timers.Advance(10 * kReleasePeriodMs), 0) << "the timer goes on";

    // A block handed over later starts it again.
    ReleaseBlock(Filled(second), second);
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
