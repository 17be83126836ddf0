/*
 * Checks timers and idle work without waiting for a real clock. ManualTimers moves its own time
 * forward in Advance and calls the targets that fall due, while a Recorder logs each tick with the
 * time at which it fired, so a whole schedule can be compared as a list of strings.
 * ScopedManualTimers makes such a clock the one Timers::Get() returns until the scope ends. The
 * Idle tests run passes by hand and hold each work through a Registration, whose lifetime decides
 * whether the work is still called.
 */
#include "platform/Timers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Idle.h"

namespace {

// Writes "name:id@time" for every tick and lets a test react to it.
struct Recorder : TimerTarget {
    Recorder(std::string n, std::vector<std::string>& l, const ManualTimers& t)
        : name(std::move(n)), log(l), timers(t) {}
    void OnTimer(unsigned id) override {
        log.push_back(name + ":" + std::to_string(id) + "@" + std::to_string(timers.Now()));
        if (onTick) onTick(id);
    }
    std::string name;
    // Log and clock are held by reference, so both must be declared before the Recorder and
    // outlive it.
    std::vector<std::string>& log;
    const ManualTimers& timers;
    std::function<void(unsigned)> onTick;
};

using Log = std::vector<std::string>;

TEST(ManualTimers, FiresEveryPeriodInTimeOrder) {
    ScopedManualTimers timers;
    Log log;
    Recorder view("view", log, timers), session("session", log, timers);
    EXPECT_EQ(Timers::Get().SetTimer(view, 3, 1000), 3u);
    Timers::Get().SetTimer(session, 1, 750);
    Timers::Get().SetTimer(session, 2, 1000);

    // Only session's timer 1, at 750, falls within the first 999. The next 1001 brings the time to
    // 2000 and covers two ticks at 1000, one at 1500 and two at 2000, which makes five.
    EXPECT_EQ(timers.Advance(999), 1);
    EXPECT_EQ(timers.Advance(1001), 5);
    EXPECT_EQ(timers.Now(), 2000u);
    // At 1000 the view's timer was set first; ties go in the order of setting.
    EXPECT_EQ(log, (Log{"session:1@750", "view:3@1000", "session:2@1000", "session:1@1500",
                        "view:3@2000", "session:2@2000"}));
}

TEST(ManualTimers, SettingAgainRestartsWithTheNewPeriodAndKillStops) {
    ScopedManualTimers timers;
    Log log;
    Recorder view("v", log, timers);
    auto& t = Timers::Get();
    t.SetTimer(view, 3, 1000);
    timers.Advance(600);
    // The new period counts from the moment of setting: 600 + 750 gives 1350. The tick first due
    // at 1000 must not appear, although the clock goes on to 1400.
    t.SetTimer(view, 3, 750);  // as Go Slowly does after its first step
    EXPECT_EQ(timers.Period(view, 3), 750u);
    timers.Advance(800);
    EXPECT_EQ(log, (Log{"v:3@1350"}));

    EXPECT_TRUE(t.KillTimer(view, 3));
    // Killing a timer that no longer runs is allowed and reports false; its period then reads as
    // 0.
    EXPECT_FALSE(t.KillTimer(view, 3));
    EXPECT_FALSE(t.IsRunning(view, 3));
    EXPECT_EQ(timers.Period(view, 3), 0u);
    EXPECT_EQ(timers.Advance(10000), 0);
}

TEST(ManualTimers, ZeroPeriodIsRaisedToTheMinimum) {
    ScopedManualTimers timers;
    Log log;
    Recorder r("r", log, timers);
    Timers::Get().SetTimer(r, 1, 0);
    EXPECT_EQ(timers.Period(r, 1), Timers::kMinimumPeriod);
    EXPECT_EQ(timers.Advance(5), static_cast<int>(5 / Timers::kMinimumPeriod));
}

// A timer set inside a handler counts from the tick being handled, not from the end of Advance.
// Timer 2 of b is set at 20 with period 5 and fires at 25, then restarts with 100 and fires at
// 125; its next tick at 225 lies beyond the 200 advanced.
TEST(ManualTimers, HandlersMaySetAndKillTimersWhileFiring) {
    ScopedManualTimers timers;
    Log log;
    Recorder a("a", log, timers), b("b", log, timers);
    auto& t = Timers::Get();
    // a's timer 1 fires twice, then kills itself and starts b's timer 2.
    int ticks = 0;
    a.onTick = [&](unsigned id) {
        if (++ticks == 2) {
            t.KillTimer(a, id);
            t.SetTimer(b, 2, 5);
        }
    };
    // b's timer 2 restarts itself with a longer period on its first tick.
    b.onTick = [&](unsigned id) { t.SetTimer(b, id, 100); };
    t.SetTimer(a, 1, 10);
    timers.Advance(200);
    EXPECT_EQ(log, (Log{"a:1@10", "a:1@20", "b:2@25", "b:2@125"}));
}

TEST(ManualTimers, ADestroyedTargetNeverFires) {
    ScopedManualTimers timers;
    Log log;
    auto doomed = std::make_unique<Recorder>("doomed", log, timers);
    Recorder other("other", log, timers);
    Timers::Get().SetTimer(*doomed, 1, 10);
    Timers::Get().SetTimer(other, 1, 10);
    // A target that destroys another from its own tick, while the other's
    // timer is due in the same call of Advance.
    other.onTick = [&](unsigned) { doomed.reset(); };
    // This tick at 5 destroys doomed before its own tick at 10, so doomed never reaches the log.
    // Later ticks reset a pointer that is already empty, which does nothing.
    Timers::Get().SetTimer(other, 2, 5);
    ASSERT_TRUE(Timers::Get().IsRunning(*doomed, 1));
    timers.Advance(30);
    EXPECT_EQ(log, (Log{"other:2@5", "other:1@10", "other:2@10", "other:2@15", "other:1@20",
                        "other:2@20", "other:2@25", "other:1@30", "other:2@30"}));
}

// Neither clock is installed as the service here, so a dying target has to be taken out of each
// ManualTimers that holds it, not just out of the one Timers::Get() returns.
TEST(ManualTimers, ATargetDyingIsRemovedFromEveryBackEnd) {
    ManualTimers first, second;
    Log log;
    {
        Recorder r("r", log, first);
        first.SetTimer(r, 1, 10);
        second.SetTimer(r, 1, 10);
    }
    EXPECT_EQ(first.Advance(100), 0);
    EXPECT_EQ(second.Advance(100), 0);
}

TEST(Timers, InstallingPutsThePreviousServiceBack) {
    Timers& before = Timers::Get();
    {
        ScopedManualTimers outer;
        EXPECT_EQ(&Timers::Get(), &outer);
        {
            ScopedManualTimers inner;
            EXPECT_EQ(&Timers::Get(), &inner);
        }
        EXPECT_EQ(&Timers::Get(), &outer);
    }
    EXPECT_EQ(&Timers::Get(), &before);
}

TEST(Idle, PassesCountUpUntilNoWorkWantsMore) {
    std::vector<std::string> calls;
    auto a = Idle::Add([&](long count) {
        calls.push_back("a" + std::to_string(count));
        // Asks for another pass at counts 0 and 1 and is content at 2, hence three passes. The
        // second work runs in all of them although it returns false each time: one work wanting
        // more repeats the pass for both.
        return count < 2;
    });
    auto b = Idle::Add([&](long count) {
        calls.push_back("b" + std::to_string(count));
        return false;
    });
    EXPECT_EQ(Idle::RunUntilDone(), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}));
}

TEST(Idle, RunUntilDoneStopsAtTheLimit) {
    auto forever = Idle::Add([](long) { return true; });
    // The work never finishes by itself, so the limit ends the loop, and the passes made are
    // returned.
    EXPECT_EQ(Idle::RunUntilDone(5), 5);
}

TEST(Idle, WorkAddedOrRemovedDuringAPass) {
    std::vector<std::string> calls;
    // Declared empty ahead of the works so that the lambdas can capture them by reference and
    // change them during a pass.
    Idle::Registration late, victim;
    auto first = Idle::Add([&](long) {
        calls.push_back("first");
        if (!late.Active()) {
            late = Idle::Add([&](long) {
                calls.push_back("late");
                return false;
            });
        }
        victim.Reset();
        return false;
    });
    victim = Idle::Add([&](long) {
        calls.push_back("victim");
        return false;
    });
    // A work that removes itself while running.
    Idle::Registration self;
    self = Idle::Add([&](long) {
        calls.push_back("self");
        self.Reset();
        return false;
    });
    // In the first pass late is added but has to wait for the next one, victim is removed before
    // its turn comes, and self runs once and takes itself out. No work asks for more, so the
    // result is false even though late is still waiting.
    EXPECT_FALSE(Idle::RunOnce(0));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    Idle::RunOnce(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(Idle, RegistrationEndsWithItsOwner) {
    int calls = 0;
    {
        auto r = Idle::Add([&](long) {
            ++calls;
            return false;
        });
        EXPECT_TRUE(Idle::HasWork());
        // Moving hands the work over and leaves r inactive, so the work is still registered once
        // and ends with moved at the closing brace. The single call counted comes from the pass
        // inside the block.
        Idle::Registration moved = std::move(r);
        EXPECT_FALSE(r.Active());
        Idle::RunOnce(0);
    }
    EXPECT_FALSE(Idle::HasWork());
    Idle::RunOnce(0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
