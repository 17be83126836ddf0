/*
 * Exercises the timing checks of a clocked model: setup, hold and maximum frequency. A bench
 * places one model in a circuit, moves its pins by hand, runs a check and latches the levels, so
 * the next check sees an edge as the difference between the current and the previous level. A
 * failed check asks the user through ScriptedUi, and the scripted answer decides whether the run
 * goes on or DigitalAbortFlag is set. Times count in ticks of 0.1 ns, so a window of "5n" is 50
 * ticks.
 */
#include "digital/DynDevModel.h"

#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "platform/ScriptedUi.h"

namespace {

// A clocked model with a clock "C" and a data pin "D" whose levels the test
// moves by hand; windows in seconds.
class TimingBench {
public:
    // The pins and windows are set before Place takes over the model. The pin pointers taken here
    // are used in every later step, so the placed model must be this same object and not a copy.
    TimingBench(const char* setup, const char* hold, const char* maxFreq, const char* pulse) {
        auto made = std::make_unique<TDynDevModel>();
        clock = made->AddModelPin("C", kDirectionInput);
        data = made->AddModelPin("D", kDirectionInput);
        out = made->AddModelPin("Q", kDirectionOutput);
        made->setupTime.Parse(setup);
        made->holdTime.Parse(hold);
        made->maxFreq.Parse(maxFreq);
        made->minPulseWidth.Parse(pulse);
        made->SetModelName("DFF");
        model = static_cast<TDynDevModel*>(circuit.Place("U9", std::move(made)));
        model->ResetState(&circuit.doc, nullptr, true);
        // Current and previous levels both start low, so no edge is pending and a first call with
        // the clock at 1 is a rising edge.
        clock->inputLevel = clock->previousInputLevel = 0;
        data->inputLevel = data->previousInputLevel = 0;
    }

    // Moves the pins to the levels at the time, runs the general check and
    // latches, as a device evaluation does.
    TDynDevModel::CheckResult At(int64_t time, int clockLevel, int dataLevel) {
        circuit.doc.digitalTime = time;
        clock->inputLevel = clockLevel;
        data->inputLevel = dataLevel;
        const TDynDevModel::CheckResult result = model->CheckTiming(
            clock, false, model->lastActiveEdgeTime, time, model->lastDataChangeTime, data, nullptr,
            nullptr, model->lastClockChangeTime);
        // The edge time moves only after the check. The check therefore measures hold from the
        // edge before this call, and a later data change is measured from this one.
        if (result.activeEdge) model->lastActiveEdgeTime = time;
        // Latching comes last: done before the check, it would make the previous level equal the
        // current one and hide the edge.
        model->LatchInputs();
        return result;
    }

    DigitalCircuit circuit;
    TDynDevModel* model;
    TModelPin* clock;
    TModelPin* data;
    TModelPin* out;
};

// What follows the name of the failed check in each message. U9 and DFF are the instance and model
// names the bench gives, so changing them there breaks these comparisons.
const std::string kTail =
    " violation in device U9 (DFF).\nSee Digital Simulation Options in the Simulation Menu for "
    "error "
    "reporting and processing options.\nContinue with Simulation?";

// Clock and data move in the same tick and the pulses are one tick wide, yet a window of zero
// can't be missed, so no question is asked.
TEST(TimingChecks, NothingFailsWithZeroWindows) {
    TimingBench bench("0", "0", "0", "0");
    ScriptedUi ui;
    bench.At(100, 1, 1);
    bench.At(101, 0, 0);
    bench.At(102, 1, 1);
    EXPECT_TRUE(ui.Texts().empty());
}

// Data and clock both rise at tick 100. The data leads the edge by 0 ticks where 1 ns asks for 10,
// so setup fails.
TEST(TimingChecks, DataAtTheEdgeFailsSetup) {
    TimingBench bench("1n", "0", "0", "0");
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes);
    const auto result = bench.At(100, 1, 1);
    EXPECT_TRUE(result.activeEdge);
    EXPECT_TRUE(result.setupFailed);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"setup" + kTail});
}

// The windows are 50 and 30 ticks, and a distance equal to the window passes. Data at 160 for an
// edge at 200 leads by 40 and fails setup, at 150 it leads by 50 and passes. A change at 220 comes
// 20 after the edge and fails hold, at 230 it comes 30 after and passes.
TEST(TimingChecks, SetupAndHoldWindows) {
    struct Case {
        const char* name;
        int64_t dataAt, edgeAt, laterDataAt;
        bool setup, hold;
    };
    // Setup 5 ns, hold 3 ns.
    const Case cases[] = {
        {"data long before, held long after", 100, 200, 300, false, false},
        {"data 4 ns before the edge", 160, 200, 300, true, false},
        {"data 5 ns before the edge", 150, 200, 300, false, false},
        {"data 2 ns after the edge", 100, 200, 220, false, true},
        {"data 3 ns after the edge", 100, 200, 230, false, false},
    };
    for (const Case& k : cases) {
        TimingBench bench("5n", "3n", "0", "0");
        ScriptedUi ui;
        // One Yes is queued for each of the three calls below, more than a row needs, since no row
        // expects more than one failure.
        for (int i = 0; i < 3; ++i) ui.Answer(MsgAnswer::Yes);
        bench.At(k.dataAt, 0, 1);
        const auto edge = bench.At(k.edgeAt, 1, 1);
        const auto later = bench.At(k.laterDataAt, 1, 0);
        EXPECT_EQ(edge.setupFailed, k.setup) << k.name;
        EXPECT_EQ(later.holdFailed, k.hold) << k.name;
    }
}

TEST(TimingChecks, NarrowPulsesFailTheMaximumFrequency) {
    struct Case {
        const char* maxFreq;
        int32_t mode;
        bool fails;
    };
    // Modes 1 and 3 report the narrow pulse, modes 2 and 0 do not. An empty maximum frequency also
    // turns the check off, even with the 10 ns pulse width still set.
    const Case cases[] = {{"100Meg", 1, true},
                          {"100Meg", 3, true},
                          {"100Meg", 2, false},
                          {"100Meg", 0, false},
                          {"", 1, false}};
    for (const Case& k : cases) {
        TimingBench bench("0", "0", k.maxFreq, "10n");
        bench.model->maxFreqMode = k.mode;
        ScriptedUi ui;
        ui.Answer(MsgAnswer::Yes);
        // This first edge raises no question: the last clock change lies 50000 ticks before zero,
        // so only the fall at 150 closes a narrow pulse.
        bench.At(100, 1, 0);
        const auto second = bench.At(150, 0, 0);  // a 5 ns pulse
        EXPECT_EQ(second.maxFreqFailed, k.fails) << k.maxFreq << " mode " << k.mode;
        if (k.fails) EXPECT_EQ(ui.Texts(), std::vector<std::string>{"max. clock freq. " + kTail});
    }
}

TEST(TimingChecks, ModesSwitchChecksOff) {
    TimingBench bench("5n", "5n", "0", "0");
    bench.model->setupMode = 2;
    bench.model->holdMode = 0;
    // A setup or hold check that is switched off reads as a window of 0 ticks, whatever its value
    // says. The maximum frequency instead reads as not specified, as the last lines show.
    EXPECT_EQ(bench.model->GetSetupTicks(), 0);
    EXPECT_EQ(bench.model->GetHoldTicks(), 0);
    bench.model->setupMode = 3;
    EXPECT_EQ(bench.model->GetSetupTicks(), 50);
    bench.model->maxFreqMode = 2;
    EXPECT_FALSE(bench.model->GetMaxFreqValue().IsSpecified());
    bench.model->maxFreqMode = 1;
    EXPECT_TRUE(bench.model->GetMaxFreqValue().IsSpecified());
}

// Three changes at tick 0 would miss each of these windows, but the model was reset at that same
// time and the checks stay quiet then.
TEST(TimingChecks, NothingFailsAtTheResetTime) {
    TimingBench bench("5n", "5n", "1G", "5n");
    ScriptedUi ui;
    bench.At(0, 1, 1);
    bench.At(0, 0, 0);
    bench.At(0, 1, 1);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(bench.model->resetTime, 0);
}

TEST(TimingChecks, AfterResetTheEventTimesLieFiveMicrosecondsBack) {
    TimingBench bench("0", "0", "0", "0");
    // 50000 ticks of 0.1 ns are 5 us, far enough back for ordinary windows to be met from the
    // start.
    EXPECT_EQ(bench.model->lastActiveEdgeTime, -50000);
    EXPECT_EQ(bench.model->lastDataChangeTime, -50000);
    EXPECT_EQ(bench.model->lastClockChangeTime, -50000);
    // A setup window longer than 5 us reaches back past the reset.
    TimingBench wide("6u", "0", "0", "0");
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes);
    // The window is 60000 ticks and the edge at 1 lies only 50001 after the assumed data change at
    // -50000. Setup fails although the data pin never moved.
    EXPECT_TRUE(wide.At(1, 1, 0).setupFailed);
}

TEST(TimingChecks, AnAnsweredNoAbortsAndSkipsHoldAndLatching) {
    TimingBench bench("5n", "5n", "0", "0");
    ScriptedUi ui;
    ui.Answer(MsgAnswer::No);
    bench.At(190, 0, 1);
    bench.model->LatchInputs();
    bench.circuit.doc.digitalTime = 200;
    bench.clock->inputLevel = 1;
    bench.data->inputLevel = 0;
    // Called directly and not through At, in order to pass 195 as the last edge. The data falls at
    // 200 together with the clock, which misses the 50 ticks of setup. It is also only 5 ticks
    // after 195, so hold would fail too if it still ran after the No.
    const auto result =
        bench.model->CheckTiming(bench.clock, false, 195, 200, bench.model->lastDataChangeTime,
                                 bench.data, nullptr, nullptr, bench.model->lastClockChangeTime);
    EXPECT_TRUE(result.setupFailed);
    EXPECT_FALSE(result.holdFailed) << "no hold check after an abort";
    EXPECT_TRUE(DigitalAbortFlag);
    bench.model->LatchInputs();
    EXPECT_EQ(bench.clock->previousInputLevel, 0) << "no latching after an abort";
    // The flag is global and blocks latching, so it has to be cleared before the next test runs.
    DigitalAbortFlag = false;
}

TEST(TimingChecks, PinRangeIgnoresRisingEdgesAndKindSixteen) {
    TimingBench bench("5n", "0", "0", "0");
    TModelPin* skipped = bench.model->AddModelPin("S", 16);
    skipped->inputLevel = skipped->previousInputLevel = 0;
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes);
    bool edge = false;
    bench.data->inputLevel = 1;
    bench.clock->inputLevel = 1;
    // Data and clock rise together at 100. With a check that took rising edges this would fail
    // setup; here the rise is ignored, so the call returns false and leaves edge unset.
    EXPECT_FALSE(bench.model->CheckTimingPinRange(bench.clock, 0, 3, -50000, 100, edge,
                                                  bench.model->lastDataChangeTime,
                                                  bench.model->lastClockChangeTime));
    EXPECT_FALSE(edge) << "a rising enable edge is no edge here";
    bench.model->LatchInputs();
    skipped->inputLevel = 1;
    bench.clock->inputLevel = 0;
    // S rises at 120 along with the falling clock. Counted as data, it would move this time to
    // 120. As it is, the last change stays the one of D at 100, 20 ticks before the edge and
    // inside the 50 of setup.
    const int64_t dataTime = bench.model->lastDataChangeTime;
    EXPECT_TRUE(bench.model->CheckTimingPinRange(bench.clock, 0, 3, -50000, 120, edge,
                                                 bench.model->lastDataChangeTime,
                                                 bench.model->lastClockChangeTime));
    EXPECT_TRUE(edge);
    EXPECT_EQ(bench.model->lastDataChangeTime, dataTime) << "kind 16 is no data";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"setup" + kTail});
}

TEST(TimingChecks, AllInputsSkipsDynamicAndExcludedPins) {
    TimingBench bench("5n", "0", "0", "0");
    TModelPin* dynamic = bench.model->AddModelPin("E", kDirectionInput);
    dynamic->isDynamic = 1;
    dynamic->inputLevel = dynamic->previousInputLevel = 0;
    ScriptedUi ui;
    bench.circuit.doc.digitalTime = 100;
    dynamic->inputLevel = 1;
    bench.data->inputLevel = 1;
    bench.clock->inputLevel = 1;
    // D and E both change in the tick of the edge and either would fail the 5 ns setup. D is left
    // out because it is passed as an excluded pin, E because it is marked dynamic, so no answer is
    // queued.
    const auto result = bench.model->CheckTimingAllInputs(
        bench.clock, false, -50000, 100, bench.model->lastDataChangeTime,
        bench.model->lastClockChangeTime, bench.data, nullptr, nullptr);
    EXPECT_TRUE(result.activeEdge);
    EXPECT_FALSE(result.setupFailed);
    EXPECT_TRUE(ui.Texts().empty());
}

// The time 1234 is a marker that must not turn up in the clone: the last edge belongs to the run
// of one instance, while the modes, the windows and the reset time are copied.
TEST(TimingChecks, ClonesKeepModesAndValuesButNotEventTimes) {
    TimingBench bench("5n", "0", "0", "0");
    bench.model->setupMode = 3;
    bench.model->lastActiveEdgeTime = 1234;
    std::unique_ptr<CElementInList> copy(bench.model->Clone());
    auto* clone = static_cast<TDynDevModel*>(copy.get());
    EXPECT_EQ(clone->setupMode, 3);
    EXPECT_EQ(clone->setupTime.GetText(), "5n");
    EXPECT_EQ(clone->resetTime, bench.model->resetTime);
    EXPECT_NE(clone->lastActiveEdgeTime, 1234);
    EXPECT_TRUE(clone->HasTimingChecks());
}

// The three forms of the check must agree on what an edge is. Nothing latches between the calls,
// so each sees the same step from before to after, and the windows of zero keep the scripted user
// out of it.
TEST(TimingChecks, AFallingEdgeCheckSeesOnlyFallingEdges) {
    struct Case {
        bool falling;
        int before, after;
        bool active;
    };
    const Case cases[] = {
        {true, 1, 0, true}, {true, 0, 1, false}, {false, 0, 1, true}, {false, 1, 0, false}};
    for (const Case& k : cases) {
        TimingBench bench("0", "0", "0", "0");
        ScriptedUi ui;
        bench.clock->inputLevel = bench.clock->previousInputLevel = k.before;
        bench.clock->inputLevel = k.after;
        // Local event times stand in for the model's own, so these calls work on variables that
        // the test owns.
        int64_t data = 0, clock = 0;
        const auto general = bench.model->CheckTiming(bench.clock, k.falling, 0, 100, data, nullptr,
                                                      nullptr, nullptr, clock);
        const auto allInputs = bench.model->CheckTimingAllInputs(
            bench.clock, k.falling, 0, 100, data, clock, nullptr, nullptr, nullptr);
        const auto allPins =
            bench.model->CheckTimingAllPins(bench.clock, k.falling, 0, 100, data, clock);
        EXPECT_EQ(general.activeEdge, k.active) << k.falling << k.before << k.after;
        EXPECT_EQ(allInputs.activeEdge, k.active) << k.falling << k.before << k.after;
        EXPECT_EQ(allPins.activeEdge, k.active) << k.falling << k.before << k.after;
    }
}

}  // namespace
