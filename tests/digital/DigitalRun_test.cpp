/*
 * Builds small circuits from sources, probes and gates and runs them through resets and steps. The
 * first tests set pin drives by hand and resolve single wires; the later ones let Set queue events
 * that StepDigitalSim takes in time order, passing wire values on to the models they feed. Probes
 * keep a list of time and level pairs, which tests clear after the reset when they want only the
 * step's own changes. Time counts in ticks of 0.1 ns, and state carries over from step to step, so
 * the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Two cross-coupled NANDs: S' and R' come from hand-driven sources.
struct NandLatch {
    // Each output feeds the other gate's free input: Q goes to the bottom gate's A and QN to the
    // top gate's B. S' low therefore forces Q high and R' low forces QN high, while both high
    // leave the pair holding what it had.
    explicit NandLatch(DigitalCircuit& c) {
        s = static_cast<TestSource*>(c.Place("S", TestSource::Make()));
        r = static_cast<TestSource*>(c.Place("R", TestSource::Make()));
        top = c.Add("U1", 58, kNandPins);
        bottom = c.Add("U2", 58, kNandPins);
        c.Join("S", {{s, "port"}, {top, "A"}});
        c.Join("R", {{r, "port"}, {bottom, "B"}});
        c.Join("Q", {{top, "Y"}, {bottom, "A"}});
        c.Join("QN", {{bottom, "Y"}, {top, "B"}});
    }
    int Q() const { return DigitalCircuit::Level(top, "Y"); }
    int QN() const { return DigitalCircuit::Level(bottom, "Y"); }

    // Pointers handed out by the circuit, so the latch must not be used after the DigitalCircuit
    // it was built on is gone.
    TestSource* s;
    TestSource* r;
    CDigitalModel* top;
    CDigitalModel* bottom;
};

// A wire resolves from what its pins are at that moment: pins leaving,
// joining, dying or changing owner between two resolutions count at the
// next one.
TEST(DigitalRun, AWireResolvesFromItsPinsAsTheyAreNow) {
    ScriptedUi ui;
    DigitalCircuit c;
    CDigitalModel* a = c.Place("A", TestSource::Make());
    CDigitalModel* b = c.Place("B", TestSource::Make());
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    CWire* w = c.Join("w", {{a, "port"}, {b, "port"}, {probe, "in"}});
    TModelPin* pa = a->GetModelPin(0);
    TModelPin* pb = b->GetModelPin(0);
    TModelPin* in = probe->GetModelPin(0);
    // Writes the drive directly into the pin, with no event and no step, so nothing resolves until
    // the test asks for it.
    const auto drive = [](TModelPin* pin, int level, int strength) {
        pin->driveLevel = level;
        pin->driveStrength = strength;
    };
    const auto resolve = [&] {
        w->ResolveValue(&c.doc);
        return std::pair<int, int>(w->level, w->strength);
    };
    using Pair = std::pair<int, int>;
    // Equal strength with opposite levels gives unknown, and the wire keeps the strength of the
    // tie: 1/3 against 0/3 becomes -1/3.
    drive(pa, 1, 3);
    drive(pb, 0, 3);
    EXPECT_EQ(resolve(), Pair(-1, 3));

    // With its rival gone, the remaining 1/3 must win at once; nothing of the earlier tie may
    // linger.
    w->RemoveModelPin(pb);
    EXPECT_EQ(resolve(), Pair(1, 3));

    w->AddModelPin(pb);
    // Back on the wire but weaker, 0/2 loses to 1/3; raised to strength 4 it takes the wire
    // outright.
    drive(pb, 0, 2);
    EXPECT_EQ(resolve(), Pair(1, 3));
    drive(pb, 0, 4);
    EXPECT_EQ(resolve(), Pair(0, 4));

    {
        // Belongs to no circuit and is joined by its pin alone. Its 1/4 ties with the 0/4 of pb,
        // hence unknown; once the block ends and the source dies, its pin must be off the wire and
        // 0/4 stands again.
        std::unique_ptr<TestSource> gone = TestSource::Make();
        gone->GetModelPin(0)->ConnectWire(w);
        drive(gone->GetModelPin(0), 1, 4);
        EXPECT_EQ(resolve(), Pair(-1, 4));
    }
    EXPECT_EQ(resolve(), Pair(0, 4));

    // The input goes to the pin's owner of the moment.
    w->PushValueToInputs(&c.doc);
    // Of the three pins on the wire only the probe's is an input whose value moved, so the probe
    // alone is queued.
    ASSERT_EQ(c.doc.GetEvalList().size(), 1u);
    EXPECT_EQ(c.doc.GetEvalList()[0], static_cast<CModelLink*>(probe));
    EXPECT_EQ(in->inputLevel, 0);
    c.doc.ClearEvalList();
    std::unique_ptr<TestProbe> other = TestProbe::Make();
    // Redirects the pin to a probe outside the circuit. The wire must look the owner up at push
    // time, so the new one is queued, not the one it was joined with.
    in->m_owner = other.get();
    // The level has to change from 0 to 1 here, because an input that already holds the value asks
    // for no evaluation.
    drive(pb, 1, 4);
    resolve();
    w->PushValueToInputs(&c.doc);
    ASSERT_EQ(c.doc.GetEvalList().size(), 1u);
    EXPECT_EQ(c.doc.GetEvalList()[0], static_cast<CModelLink*>(other.get()));
    c.doc.ClearEvalList();
    // Put back before the test ends, as the borrowed owner is destroyed before the circuit and the
    // pin would be left pointing at it.
    in->m_owner = probe;

    // An output takes the wire's value without asking for an evaluation.
    in->SetKind(kDirectionOutput);
    drive(pb, 0, 4);
    resolve();
    w->PushValueToInputs(&c.doc);
    EXPECT_TRUE(c.doc.GetEvalList().empty());
    EXPECT_EQ(in->inputLevel, 0);
}

// A changed wire resolves from its pins in any order the way it would pin
// after pin: the first sets the value, a stronger one replaces it, an
// equally strong one of another level makes it unknown. Every load of the
// wire then holds the value, and a load whose input moved is evaluated.
TEST(DigitalRun, AChangedWireResolvesLikeItsPinsOneAfterAnother) {
    DigitalCircuit c;
    std::vector<TModelPin*> pins;
    std::vector<std::pair<CDigitalModel*, std::string>> joined;
    for (const char* name : {"A", "B", "C"}) {
        CDigitalModel* source = c.Place(name, TestSource::Make());
        pins.push_back(source->GetModelPin(0));
        joined.push_back({source, "port"});
    }
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    joined.push_back({probe, "in"});
    CWire* w = c.Join("w", joined);
    TModelPin* in = probe->GetModelPin(0);
    // The probe's own pin lies on the wire as well and takes part in resolving. Given no level and
    // no strength it stays a fixed fourth entry next to the three varied sources.
    in->driveLevel = kLevelUndriven;
    in->driveStrength = kStrengthNone;
    pins.push_back(in);

    const int levels[] = {-2, -1, 0, 1};
    int values[3][2] = {};
    // Four levels times five strengths make 20 drives for a source, and 20 * 20 * 20 = 8000
    // combinations for three. The counter is read as three base-20 digits, one per source.
    for (int v = 0; v < 20 * 20 * 20; ++v) {
        for (int p = 0, code = v; p < 3; ++p, code /= 20) {
            // With v = 47 the first digit is 7: 7 % 4 = 3 picks level 1, and 7 / 4 = 1 is the
            // strength. The next digit is 47 / 20 = 2, level 0 at strength 0.
            values[p][0] = levels[code % 20 % 4];
            values[p][1] = code % 20 / 4;
        }
        int level = 0, strength = 0;
        for (size_t p = 0; p < pins.size(); ++p) {
            const int l = p < 3 ? values[p][0] : in->driveLevel;
            const int s = p < 3 ? values[p][1] : in->driveStrength;
            if (p < 3) {
                pins[p]->driveLevel = l;
                pins[p]->driveStrength = s;
            }
            // The first pin counts even at strength 0, which would not exceed the starting 0. Once
            // a tie has made the level unknown, a later pin of the same strength cannot settle it:
            // 1/3, 0/3, 1/3 ends as -1/3.
            if (p == 0 || s > strength) {
                level = l;
                strength = s;
            } else if (s == strength && l != level) {
                level = kLevelUnknown;
            }
        }
        // Inputs keep their value from the previous combination, so whether the probe is due for
        // evaluation depends on what it held before the push, not on the drives alone.
        const int heldBefore = in->inputLevel, strengthBefore = in->inputStrength;
        c.doc.ClearEvalList();
        w->ResolveAndPushToInputs(&c.doc);
        ASSERT_EQ(std::make_pair(int(w->level), int(w->strength)), std::make_pair(level, strength))
            << "drives " << values[0][0] << "/" << values[0][1] << ", " << values[1][0] << "/"
            << values[1][1] << ", " << values[2][0] << "/" << values[2][1];
        ASSERT_EQ(std::make_pair(in->inputLevel, in->inputStrength),
                  std::make_pair(level, strength));
        const bool moved = heldBefore != level || strengthBefore != strength;
        ASSERT_EQ(c.doc.GetEvalList(),
                  moved ? std::vector<CModelLink*>{probe} : std::vector<CModelLink*>{});
    }

    // High impedance reads high when the circuit asks for it.
    c.doc.showHighZAsHigh = true;
    // All three sources drive 0 at high impedance, yet the wire reads 1: the option decides the
    // level, not the drives.
    for (TModelPin* pin : {pins[0], pins[1], pins[2]}) {
        pin->driveLevel = 0;
        pin->driveStrength = kStrengthHighZ;
    }
    w->ResolveAndPushToInputs(&c.doc);
    EXPECT_EQ(std::make_pair(int(w->level), int(w->strength)), std::make_pair(1, 1));
    c.doc.showHighZAsHigh = false;

    // Values out of range are reported pin by pin in order, then the
    // wire's value twice, then once at each pin it goes to.
    ScriptedUi ui;
    // Level 7 and strength 9 are the two values out of range. That makes two reports from the
    // pins, two for the wire's value and four for the pins on the wire, eight in all.
    pins[0]->driveLevel = 0;
    pins[0]->driveStrength = 3;
    pins[1]->driveLevel = 7;
    pins[1]->driveStrength = 3;
    pins[2]->driveLevel = 1;
    pins[2]->driveStrength = 9;
    w->ResolveAndPushToInputs(&c.doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>(8, " Error In wire value"));
    // Reporting does not stop the resolving: strength 9 still beats the others, and the wire and
    // the probe both take it unclamped.
    EXPECT_EQ(std::make_pair(int(w->level), int(w->strength)), std::make_pair(1, 9));
    EXPECT_EQ(std::make_pair(in->inputLevel, in->inputStrength), std::make_pair(1, 9));
}

// A due event puts on the change-of-state list the wires its pin is on
// when it falls due: a pin moved to another wire, or left on a wire that
// died, between two runs is seen at the next one.
TEST(DigitalRun, ADueEventReachesTheWiresItsPinIsOnWhenItFalls) {
    DigitalCircuit c;
    auto* source = static_cast<TestSource*>(c.Place("S", TestSource::Make()));
    auto* first = static_cast<TestProbe*>(c.Place("P1", TestProbe::Make()));
    auto* second = static_cast<TestProbe*>(c.Place("P2", TestProbe::Make()));
    TModelPin* port = source->GetModelPin(0);
    c.Join("w1", {{source, "port"}, {first, "in"}});
    CWire* w2 = c.Join("w2", {{second, "in"}});
    c.doc.ResetDigitalSim(0);
    // Set only queues the change after the source's delay; the step that follows takes the event
    // and passes the level on.
    const auto drive = [&](int level) {
        source->Set(c.doc, level);
        c.doc.StepDigitalSim();
    };
    const auto last = [](const TestProbe* probe) {
        // -9 is no level at all, so a probe that heard nothing cannot match an expected value by
        // accident.
        return probe->seen.empty() ? -9 : probe->seen.back().second;
    };

    drive(1);
    EXPECT_EQ(last(first), 1);
    const size_t firstSeen = first->seen.size();

    // Moving the pin needs no new reset. The next event must follow it to w2, and the first
    // probe's count of changes must stand still.
    port->ConnectWire(w2);
    drive(0);
    EXPECT_EQ(last(second), 0);
    EXPECT_EQ(first->seen.size(), firstSeen) << "the wire the pin left hears nothing";

    // A second wire is not the first: only the pin's current wire joins it.
    auto* loose = new CWire;
    // The wire is in no circuit, so this reference is what keeps it alive, and the Release further
    // down is what ends it.
    loose->AddRef();
    // Links both directions by hand, wire to pin and pin to wire, without making the wire the
    // pin's current one. That is why the next event leaves it untouched.
    loose->AddModelPinOneWay(port);
    port->AddWire(loose);
    drive(1);
    EXPECT_NE(loose->level, 1);
    // Being listed is not enough; once the wire is current the due event reaches it, with w2 still
    // ending at 0 too.
    port->SetCurrentWire(loose);
    drive(0);
    EXPECT_EQ(loose->level, 0);
    EXPECT_EQ(last(second), 0);

    // The wire dies while the pin still lists it.
    loose->Release();
    drive(1);
    EXPECT_EQ(last(second), 1);
    EXPECT_EQ(port->GetCurrentWire(), nullptr);
}

TEST(DigitalRun, NandLatchSetsHoldsAndResets) {
    DigitalCircuit c;
    NandLatch latch(c);
    c.doc.ResetDigitalSim(0);
    EXPECT_EQ(latch.Q(), -2) << "weak unknowns until the first outputs fall due";
    c.doc.StepDigitalSim();
    EXPECT_EQ(latch.Q(), -1) << "undriven inputs leave the latch unknown";

    struct Case {
        int s, r, q, qn;
    };
    // Rows run in order on one latch. The second and fourth have the same inputs, S' and R' both
    // high, but opposite outputs, because each holds what the row before it set.
    const Case cases[] = {{0, 1, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 0}};
    for (const Case& k : cases) {
        latch.s->Set(c.doc, k.s);
        latch.r->Set(c.doc, k.r);
        c.doc.StepDigitalSim();
        EXPECT_EQ(latch.Q(), k.q) << "S'=" << k.s << " R'=" << k.r;
        EXPECT_EQ(latch.QN(), k.qn) << "S'=" << k.s << " R'=" << k.r;
    }
    // One step before the loop and one for each of the five rows, at an interval of 200 ticks that
    // the test never sets.
    EXPECT_EQ(c.doc.digitalTime, 6 * 200);
}

TEST(DigitalRun, StepSettlesAtEachEventTimeAndEndsAtTheInterval) {
    DigitalCircuit c;
    // Delays of 3 ns and 7 ns put the two events at ticks 30 and 70, both inside one step of 100
    // ticks.
    auto* early = static_cast<TestSource*>(c.Place("E", TestSource::Make("3n")));
    auto* late = static_cast<TestSource*>(c.Place("L", TestSource::Make("7n")));
    auto* probeA = static_cast<TestProbe*>(c.Place("PA", TestProbe::Make()));
    auto* probeB = static_cast<TestProbe*>(c.Place("PB", TestProbe::Make()));
    c.Join("a", {{early, "port"}, {probeA, "in"}});
    c.Join("b", {{late, "port"}, {probeB, "in"}});
    c.doc.ResetDigitalSim(0);
    // Drops whatever the reset reported, so the lists below hold just the changes of this step.
    probeA->seen.clear();
    probeB->seen.clear();
    c.doc.stepInterval.SetInteger(100);
    early->Set(c.doc, 1);
    late->Set(c.doc, 1);
    c.doc.StepDigitalSim();
    EXPECT_EQ(probeA->seen, (std::vector<std::pair<int64_t, int>>{{30, 1}}));
    EXPECT_EQ(probeB->seen, (std::vector<std::pair<int64_t, int>>{{70, 1}}));
    // Time goes on to the end of the interval, not merely to the last event at 70.
    EXPECT_EQ(c.doc.digitalTime, 100);
}

TEST(DigitalRun, AnEventAtTheStepEndIsTakenInThatStep) {
    DigitalCircuit c;
    // 10 ns is 100 ticks, exactly the step's length. The end of a step belongs to it, so the event
    // is seen at 100 and the queue is empty afterwards rather than holding it for the next step.
    auto* source = static_cast<TestSource*>(c.Place("E", TestSource::Make("10n")));
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    c.Join("a", {{source, "port"}, {probe, "in"}});
    c.doc.ResetDigitalSim(0);
    probe->seen.clear();
    c.doc.stepInterval.SetInteger(100);
    source->Set(c.doc, 0);
    c.doc.StepDigitalSim();
    EXPECT_EQ(probe->seen, (std::vector<std::pair<int64_t, int>>{{100, 0}}));
    EXPECT_TRUE(c.doc.eventQueue.IsEmpty());
}

TEST(DigitalRun, EmptyQueueStepMovesByTheInterval) {
    DigitalCircuit c;
    c.doc.stepInterval.SetInteger(50);
    // Neither a reset nor a part is needed: with nothing queued, time still moves from 0 to 50.
    c.doc.StepDigitalSim();
    EXPECT_EQ(c.doc.digitalTime, 50);
}

TEST(DigitalRun, StepWhileTheEditorIsBusyChangesNothing) {
    DigitalCircuit c;
    // Any step asked for in this state must return before time moves.
    c.doc.editorState = 1;
    c.doc.StepDigitalSim();
    EXPECT_EQ(c.doc.digitalTime, 0);
}

TEST(DigitalRun, ZeroDelaySelfFedInverterAsksAfterOneHundredIterations) {
    // The reset's own settle asks first; the step asks again, once per 101
    // batches of due events, until the user aborts.
    struct Case {
        std::vector<MsgAnswer> answers;
    };
    // The first answer in each row ends the reset's settling. In the second row the step is told
    // to go on twice and stops at its third question, so the two rows ask two and four times.
    const Case cases[] = {{{MsgAnswer::Yes, MsgAnswer::Yes}},
                          {{MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No, MsgAnswer::Yes}}};
    for (const Case& k : cases) {
        DigitalCircuit c;
        c.doc.initialConditionMode = 0;
        // The output drives its own input with no delay, so each change queues the next one at the
        // same tick and settling never comes to an end by itself.
        auto* inverter = c.Add("U1", 61, {{"Y"}, {"Y"}, {}}, "0");
        c.Join("loop", {{inverter, "Y"}, {inverter, "In"}});
        ScriptedUi ui;
        for (MsgAnswer a : k.answers) ui.Answer(a);
        c.doc.digitalRunMode = kRunGo;
        c.doc.ResetDigitalSim(0);
        // Set again because the abort during the reset stops the run, as the final check on the
        // mode shows.
        c.doc.digitalRunMode = kRunGo;
        c.doc.StepDigitalSim();
        // Equal counts mean every answer was asked for and no question went beyond them.
        ASSERT_EQ(ui.Texts().size(), k.answers.size());
        for (const std::string& text : ui.Texts()) {
            EXPECT_EQ(text, "Over 100 iterations to determine state.  Abort Simulation?");
        }
        EXPECT_TRUE(DigitalAbortFlag);
        EXPECT_EQ(c.doc.digitalRunMode, kRunStopped);
        EXPECT_TRUE(ui.Problems().empty());
    }
}

TEST(DigitalRun, SlowRingOscillatorCrossesTwoToTheThirtyOneTicksInOrder) {
    DigitalCircuit c;
    c.doc.initialConditionMode = 0;
    // 100 us each way: 1,000,000 ticks, the largest delay not reported.
    auto* inverter = c.Add("U1", 61, {{"Y"}, {"Y"}, {}}, "100u");
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    c.Join("loop", {{inverter, "Y"}, {inverter, "In"}, {probe, "in"}});
    c.doc.ResetDigitalSim(0);
    probe->seen.clear();
    // 25 steps of 100,000,000 ticks reach 2,500,000,000, beyond the 2,147,483,648 where a signed
    // 32-bit time would turn negative. With a change every 1,000,000 ticks that makes 100 changes
    // a step and 2500 in all.
    c.doc.stepInterval.SetInteger(100000000);
    for (int i = 0; i < 25; ++i) c.doc.StepDigitalSim();
    ASSERT_EQ(c.doc.digitalTime, int64_t{2500000000});
    ASSERT_EQ(probe->seen.size(), 2500u);
    for (size_t i = 0; i < probe->seen.size(); ++i) {
        // The first change falls at 1,000,000 with level 1, the second at 2,000,000 with level 0.
        // The last falls right on the end of the final step and still counts.
        EXPECT_EQ(probe->seen[i].first, static_cast<int64_t>(i + 1) * 1000000) << i;
        EXPECT_EQ(probe->seen[i].second, static_cast<int>((i + 1) % 2)) << i;
    }
}

TEST(DigitalRun, NandRippleCounterCountsRisingClockEdges) {
    DigitalCircuit c;
    c.doc.initialConditionMode = 0;
    ClockedCounter counter(c, 4);
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    // Listens on the counter's own clock wire, found by name, so the expected count comes from the
    // edges that really occurred.
    probe->FindModelPin("in")->ConnectWire(c.doc.FindWireByName("clk"));
    c.doc.ResetDigitalSim(0);
    c.doc.stepInterval.SetInteger(1000);
    c.doc.StepDigitalSim();
    EXPECT_EQ(counter.Value(), 0) << "held clear";
    counter.clear->Set(c.doc, 1);
    // Counting starts with the release of the clear; edges from the time the counter was held must
    // not be included.
    probe->seen.clear();
    std::vector<int64_t> values;
    for (int i = 0; i < 60; ++i) {
        c.doc.StepDigitalSim();
        values.push_back(counter.Value());
    }
    int rising = 0;
    int last = 0;
    for (const auto& [time, level] : probe->seen) {
        // Only a change from 0 to 1 is an edge, so a clock coming out of unknown is not counted.
        if (last == 0 && level == 1) ++rising;
        last = level;
    }
    // Without enough edges the comparison below could pass on a clock that barely runs.
    EXPECT_GE(rising, 10);
    // Four bits wrap at 16, so 17 edges would leave the counter at 1.
    EXPECT_EQ(counter.Value(), rising % 16);
    // A four-bit count lies between 0 and 15; -1 after any of the 60 steps would mean no readable
    // count.
    for (int64_t v : values) EXPECT_NE(v, -1);
    counter.clear->Set(c.doc, 0);
    c.doc.StepDigitalSim();
    EXPECT_EQ(counter.Value(), 0) << "cleared again";
}

TEST(DigitalRun, AnArchivedCircuitRunsTheSame) {
    // Drives either circuit through the same reset, release and 40 steps, so the two lists can be
    // compared element by element.
    const auto run = [](CCktDoc& doc, TestSource* clear) {
        std::vector<int64_t> counts;
        doc.initialConditionMode = 0;
        doc.ResetDigitalSim(0);
        doc.stepInterval.SetInteger(1000);
        doc.StepDigitalSim();
        clear->Set(doc, 1);
        for (int i = 0; i < 40; ++i) {
            doc.StepDigitalSim();
            int64_t value = 0;
            for (int k = 0; k < 3; ++k) {
                CWire* q = doc.FindWireByName("q_" + std::to_string(k));
                // Bits are read from wires by name because the copy has no ClockedCounter of its
                // own. With q_0 and q_2 high the value is 1 + 4 = 5; a bit that is not 1, unknown
                // included, counts as 0.
                value |= static_cast<int64_t>(q->level == 1) << k;
            }
            counts.push_back(value);
        }
        return counts;
    };

    FileVersionScope versions(156, 156);
    DigitalCircuit original;
    ClockedCounter counter(original, 3);
    DigitalCircuit copy;
    // Copied before either circuit has run, so both start from the same state.
    const std::map<std::string, CDigitalModel*> read = CopyThroughArchive(original, copy);
    const std::vector<int64_t> expected = run(original.doc, counter.clear);
    size_t modelCount = 0;
    original.doc.ForEachDigitalPart([&](CPartBase&, CDigitalModel&) { ++modelCount; });
    ASSERT_EQ(read.size(), modelCount);
    for (int i = 0; i < copy.doc.GetWires().GetSize(); ++i) {
        const auto* wire = static_cast<const CWire*>(copy.doc.GetWires().GetElement(i));
        // Links must hold in both directions after reading: each pin a wire lists has to name that
        // wire as its first.
        for (int p = 0; p < wire->GetModelPinCount(); ++p) {
            EXPECT_EQ(wire->GetModelPin(p)->GetFirstWire(), wire) << wire->name;
        }
    }
    ASSERT_EQ(read.count("CLR"), 1u);
    // The copy has to be released through its own source; setting the original's would leave the
    // copy held clear.
    auto* clear = static_cast<TestSource*>(read.at("CLR"));
    EXPECT_EQ(copy.doc.FindWireByName("qn_0")->GetModelPinCount(), 5);
    EXPECT_EQ(run(copy.doc, clear), expected);
}

}  // namespace
