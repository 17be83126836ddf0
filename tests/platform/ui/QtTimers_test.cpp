#include "platform/ui/QtTimers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Patience.h"
#include "QtTestArgs.h"
#include "platform/Idle.h"
#include "platform/Process.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtPipeWatch.h"

namespace {

struct Target : TimerTarget {
    void OnTimer(unsigned id) override {
        ticks.push_back(id);
        if (onTick) onTick(id);
    }
    bool Background() const override { return background; }
    std::vector<unsigned> ticks;
    std::function<void(unsigned)> onTick;
    bool background = false;
};

// Runs the event loop until `done` holds or the patience ran out.
bool RunUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
    QEventLoop loop;
    QTimer check, limit;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(1);
    limit.setSingleShot(true);
    limit.start(limitMs);
    loop.exec();
    return done();
}

TEST(QtTimers, FireOnTheEventLoopUntilKilled) {
    QApplication app(g_argc, g_argv);
    QtTimers timers;
    ScopedTimersInstall installed(timers);
    Target a, b;
    // a's timer 1 kills itself from its third tick; b's timer 2 runs on.
    a.onTick = [&](unsigned id) {
        if (a.ticks.size() == 3) Timers::Get().KillTimer(a, id);
    };
    EXPECT_EQ(Timers::Get().SetTimer(a, 1, 5), 1u);
    Timers::Get().SetTimer(b, 2, 5);
    EXPECT_TRUE(Timers::Get().IsRunning(a, 1));
    ASSERT_TRUE(RunUntil([&] { return b.ticks.size() >= 8; }));
    EXPECT_EQ(a.ticks, (std::vector<unsigned>{1, 1, 1}));
    EXPECT_FALSE(Timers::Get().IsRunning(a, 1));
    EXPECT_TRUE(Timers::Get().IsRunning(b, 2));
    EXPECT_TRUE(Timers::Get().KillTimer(b, 2));
    EXPECT_FALSE(Timers::Get().KillTimer(b, 2));
}

TEST(QtTimers, ADestroyedTargetNeverFires) {
    QApplication app(g_argc, g_argv);
    QtTimers timers;
    auto doomed = std::make_unique<Target>();
    Target witness;
    timers.SetTimer(*doomed, 1, 1);
    timers.SetTimer(witness, 1, 1);
    doomed.reset();
    ASSERT_TRUE(RunUntil([&] { return witness.ticks.size() >= 5; }));
    // Reaching here without AddressSanitizer's complaint is the check.
    timers.KillTimers(witness);
    EXPECT_FALSE(timers.IsRunning(witness, 1));
}

TEST(QtIdle, PassesRunWhenTheLoopIsIdleAndStopWhenSatisfied) {
    QApplication app(g_argc, g_argv);
    QtIdle idle;
    std::vector<long> counts;
    QEventLoop loop;
    auto work = Idle::Add([&](long count) {
        counts.push_back(count);
        if (count == 2) loop.quit();
        return count < 2;
    });
    QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ((std::vector<long>(counts.end() - 3, counts.end())), (std::vector<long>{0, 1, 2}));

    // Activity starts the count again from 0.
    counts.clear();
    QTimer::singleShot(0, [] {});
    ASSERT_TRUE(
        RunUntil([&] { return std::find(counts.begin(), counts.end(), 0) != counts.end(); }));

    // With every work satisfied, the loop sleeps: a quiet stretch of 300 ms
    // runs only the few passes its own wake-ups cause, not one per turn.
    const long before = idle.Passes();
    QEventLoop quiet;
    QTimer::singleShot(300, &quiet, &QEventLoop::quit);
    quiet.exec();
    EXPECT_LT(idle.Passes() - before, 20);
}

// The ticks of a background timer (the program giving memory back) leave
// the idle passes resting; another timer's ticks start them again from 0.
TEST(QtIdle, ABackgroundTimersTicksAreNotActivity) {
    QApplication app(g_argc, g_argv);
    QtIdle idle;
    QtTimers timers;
    ScopedTimersInstall installed(timers);
    std::vector<long> counts;
    QEventLoop settled;
    auto work = Idle::Add([&](long count) {
        counts.push_back(count);
        if (count == 3) settled.quit();
        return count < 3;
    });
    QTimer::singleShot(20000, &settled, &QEventLoop::quit);
    settled.exec();
    ASSERT_FALSE(counts.empty());
    ASSERT_EQ(counts.back(), 3);

    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        counts.clear();
        Target target;
        target.background = background;
        QEventLoop ticking;
        target.onTick = [&](unsigned) {
            if (target.ticks.size() == 10) ticking.quit();
        };
        timers.SetTimer(target, 1, 5);
        ticking.exec();
        timers.KillTimers(target);
        const bool restarted = std::find(counts.begin(), counts.end(), 0) != counts.end();
        EXPECT_EQ(restarted, !background) << ::testing::PrintToString(counts);
    }
}

}  // namespace

// A read that leaves data in the pipe is called again for the rest: the
// socket notifier fires while the pipe is readable, not once per write, and
// other events get their turn between the reads.
TEST(QtPipeWatch, CallsAgainWhileDataRemainsAndLetsOtherEventsThrough) {
    QApplication app(g_argc, g_argv);
    QtPipeWatch watch;
    Process child;
    // All of it fits the pipe at once; then the child writes nothing more
    // and keeps the pipe open.
    ASSERT_TRUE(child.Start("sh", {"-c", "seq 1 10000; exec sleep 60"}));
    std::string expected;
    for (int i = 1; i <= 10000; ++i) expected += std::to_string(i) + "\n";
    std::string out;
    int reads = 0;
    int ticksBetween = 0;
    int ticks = 0;
    int ticksAtLastRead = 0;
    const uint64_t id = watch.Add(child.StdoutFd(), PipeWatch::Event::Readable, [&] {
        if (ticks != ticksAtLastRead) ++ticksBetween;
        ticksAtLastRead = ticks;
        ++reads;
        child.ReadStdout(out, 1000);
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(0);
    EXPECT_TRUE(RunUntil([&] { return out.size() >= expected.size(); }));
    watch.Remove(id);
    EXPECT_EQ(out, expected);
    EXPECT_GE(reads, static_cast<int>(expected.size() / 1000));
    EXPECT_GT(ticksBetween, reads / 2) << "the reads held the event loop";
    child.Kill(SIGKILL);
    child.Wait(kPatienceMs);
}
