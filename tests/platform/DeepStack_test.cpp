#include "platform/DeepStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Deep enough that a default thread stack could not hold it.
int Recurse(int depth) {
    volatile char frame[1024] = {};
    if (depth == 0) return frame[0];
    return Recurse(depth - 1) + frame[depth % 1024];
}

}  // namespace

// One open after another reuses the worker; an exception from one must not
// leave the worker taken or lost for the next.
TEST(DeepStack, WorkRunsAfterWorkThatThrew) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_THROW(RunWithDeepStack([] { throw std::runtime_error("bad file"); }),
                     std::runtime_error);
        int result = -1;
        RunWithDeepStack([&] { result = Recurse(20000); });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(OnDeepStackWorker());
    }
}

// Work started from several threads at once all runs on deep stacks, each
// to its end, whether or not it found the standing worker free.
TEST(DeepStack, WorkFromSeveralThreadsAtOnceAllRuns) {
    std::atomic<int> done{0};
    std::atomic<int> onWorker{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                RunWithDeepStack([&] {
                    if (OnDeepStackWorker()) ++onWorker;
                    EXPECT_EQ(Recurse(10000), 0);
                    ++done;
                });
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(done.load(), 80);
    EXPECT_EQ(onWorker.load(), 80);
}
