/*
 * Checks the pulse timing, trigger rules, width dialog and copying of the T74123 model. The timing
 * tests share a bench that wires the part to three sources, lets it settle with the inputs high,
 * and then notes when Q and Q' change as it steps the circuit. A test clears the notes, sets a
 * source and runs on, so that they hold just the answer to that input. Times are in ticks, ten to
 * a nanosecond: a 10 ns delay is 100 ticks.
 */
#include "digitalmodels/OneShot.h"

#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// A one-shot on real wires with sources on A, B and Clr; outputs with 10 ns
// delays, a 100 ns pulse.
struct OneShotBench {
    DigitalCircuit c;
    T74123* shot = nullptr;
    TestSource* a = nullptr;
    TestSource* b = nullptr;
    TestSource* clr = nullptr;

    explicit OneShotBench(int64_t start = 0) {
        shot = c.Add<T74123>("U1", 104, PinSetup{{"Q", "Q'"}, {}, {}});
        a = static_cast<TestSource*>(c.Place("SA", TestSource::Make()));
        b = static_cast<TestSource*>(c.Place("SB", TestSource::Make()));
        clr = static_cast<TestSource*>(c.Place("SC", TestSource::Make()));
        c.Join("a", {{a, "port"}, {shot, "A"}});
        c.Join("b", {{b, "port"}, {shot, "B"}});
        c.Join("clr", {{clr, "port"}, {shot, "Clr"}});
        c.Join("q", {{shot, "Q"}});
        c.Join("qn", {{shot, "Q'"}});
        c.doc.initialConditionMode = 0;
        c.doc.ResetDigitalSim(0);
        c.doc.digitalTime = start;
        c.doc.stepInterval.SetInteger(10);
        Drive(1, 1, 1);
        RunUntil(start + 200);
    }
    void Drive(int av, int bv, int cv) {
        a->Set(c.doc, av);
        b->Set(c.doc, bv);
        clr->Set(c.doc, cv);
    }
    // Steps of one tick, recording when Q and Q' change.
    void RunUntil(int64_t end) {
        // Steps of one tick make the recorded times exact; with steps of 10, a change due at 1108
        // could be seen only at 1110.
        c.doc.stepInterval.SetInteger(1);
        while (c.doc.digitalTime < end) {
            c.doc.StepDigitalSim();
            const int q = DigitalCircuit::Level(shot, "Q");
            const int qn = DigitalCircuit::Level(shot, "Q'");
            if (q != lastQ) qChanges.emplace_back(c.doc.digitalTime, q);
            if (qn != lastQn) qnChanges.emplace_back(c.doc.digitalTime, qn);
            lastQ = q;
            lastQn = qn;
        }
    }
    // Kept between runs, so a level held across two RunUntil calls is not recorded again. Clearing
    // the change lists leaves these as they are.
    int lastQ = 0, lastQn = 1;
    std::vector<std::pair<int64_t, int>> qChanges, qnChanges;
};

using OneShotChanges = std::vector<std::pair<int64_t, int>>;

TEST(OneShot74123, PulseOfExactlyTheWidth) {
    // The second start puts t0 at 2^31 - 100, so Q is due to rise at 2^31 itself, one more than a
    // signed 32-bit integer holds. The pulse must look the same there as at time zero.
    for (const int64_t start : {int64_t{0}, (int64_t{1} << 31) - 300}) {
        OneShotBench bench(start);
        bench.qChanges.clear();
        bench.qnChanges.clear();
        const int64_t t0 = bench.c.doc.digitalTime;
        bench.a->Set(bench.c.doc, 0);  // A falls with B and Clr high
        bench.RunUntil(t0 + 2000);
        // Q rises after its delay and stays high exactly 1000 ticks; Q' falls
        // after its delay and returns 8 ticks after Q falls.
        EXPECT_EQ(bench.qChanges, (OneShotChanges{{t0 + 100, 1}, {t0 + 1100, 0}})) << start;
        EXPECT_EQ(bench.qnChanges, (OneShotChanges{{t0 + 100, 0}, {t0 + 1108, 1}})) << start;
    }
}

TEST(OneShot74123, RetriggerExtendsAndClearEndsEarly) {
    OneShotBench bench;
    bench.qChanges.clear();
    const int64_t t0 = bench.c.doc.digitalTime;
    bench.a->Set(bench.c.doc, 0);
    bench.RunUntil(t0 + 600);
    // Raising A does not trigger; it makes a second fall possible while Q is still high.
    bench.a->Set(bench.c.doc, 1);
    bench.RunUntil(t0 + 700);
    bench.a->Set(bench.c.doc, 0);  // retrigger at t0 + 700: end at 700 + 100 + 1000
    bench.RunUntil(t0 + 3000);
    // The first trigger alone would end the pulse at t0 + 1100. A single rise and fall show that
    // the second one lengthens it without a gap.
    EXPECT_EQ(bench.qChanges, (OneShotChanges{{t0 + 100, 1}, {t0 + 1800, 0}}));

    OneShotBench cleared;
    cleared.qChanges.clear();
    const int64_t t1 = cleared.c.doc.digitalTime;
    cleared.a->Set(cleared.c.doc, 0);
    cleared.RunUntil(t1 + 400);
    cleared.clr->Set(cleared.c.doc, 0);  // Q falls after its 10 ns fall delay
    cleared.RunUntil(t1 + 3000);
    EXPECT_EQ(cleared.qChanges, (OneShotChanges{{t1 + 100, 1}, {t1 + 500, 0}}));
}

TEST(OneShot74123, TriggersAndNonTriggers) {
    struct Case {
        const char* what;
        // Levels of A, B and Clr before and after the tested change; -1 is unknown.
        int a0, b0, c0, a1, b1, c1;
        bool pulse;
    };
    const Case cases[] = {
        {"clear rising with A low and B high", 0, 1, 0, 0, 1, 1, true},
        {"clear rising with A high", 1, 1, 0, 1, 1, 1, false},
        {"B rising with A low", 0, 0, 1, 0, 1, 1, true},
        {"A unknown then 0 counts as falling", -1, 1, 1, 0, 1, 1, true},
        {"A unknown: nothing", 1, 1, 1, -1, 1, 1, false},
    };
    for (const Case& k : cases) {
        OneShotBench bench;
        bench.Drive(k.a0, k.b0, k.c0);
        bench.RunUntil(bench.c.doc.digitalTime + 100);
        bench.qChanges.clear();
        bench.Drive(k.a1, k.b1, k.c1);
        // 500 ticks cover the 100-tick rise delay but end before the 1000-tick pulse does, so a
        // triggered case has the rise as its first change.
        bench.RunUntil(bench.c.doc.digitalTime + 500);
        EXPECT_EQ(!bench.qChanges.empty() && bench.qChanges.front().second == 1, k.pulse) << k.what;
    }
}

TEST(OneShot74123, PulseWidthDialog) {
    struct Case {
        const char* entered;
        bool ok;
        std::vector<std::string> messages;
        int64_t ticks;
        bool reset;
    };
    const Case cases[] = {
        {"0", true, {"Illegal value for pulse width."}, 500, true},
        {"100ns", true, {}, 1000, false},
        {"25n", true, {}, 250, true},
        {"25n", false, {}, 1000, false},
    };
    for (const Case& k : cases) {
        DigitalCircuit c;
        auto* shot = c.Add<T74123>("U1", 104, PinSetup{{"Q", "Q'"}, {}, {}});
        // Set beforehand to make a reset visible. A changed width clears it; entering the present
        // 100 ns again, or cancelling, leaves it at 1.
        shot->pulsePending = 1;
        std::string shown;
        ScopedDialogHandler<CPulseWidthDlgData> handler([&](CPulseWidthDlgData& d) {
            shown = d.pulseWidth;
            // Written even when the case cancels, so the last case shows that a cancelled 25n
            // leaves the width at 1000 ticks.
            d.pulseWidth = k.entered;
            return k.ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        ScriptedUi ui;
        EXPECT_EQ(shot->EditTriggering(), k.ok) << k.entered;
        EXPECT_EQ(ui.Texts(), k.messages) << k.entered;
        EXPECT_EQ(shot->PulseTicks(), k.ticks) << k.entered;
        EXPECT_EQ(shot->pulsePending == 0, k.reset) << k.entered << ": reset";
        EXPECT_FALSE(shown.empty());
        // A zero width is reported and replaced by 50n, which is 500 ticks, and the dialog still
        // counts as accepted.
        if (!k.messages.empty()) EXPECT_EQ(shot->minPulseWidth.GetText(), "50n");
    }
}

TEST(OneShot74123, CopiesKeepTheWidthAndThePendingPulse) {
    T74123 shot;
    shot.minPulseWidth.Parse("25n");
    shot.pulsePending = 1;
    std::unique_ptr<CElementInList> clone(shot.Clone());
    auto* copy = dynamic_cast<T74123*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PulseTicks(), 250);
    EXPECT_EQ(copy->pulsePending, 1);
    T74123 other;
    other.CopySettings(shot);
    EXPECT_EQ(other.PulseTicks(), 250);
    EXPECT_EQ(other.pulsePending, 1);
}

}  // namespace
