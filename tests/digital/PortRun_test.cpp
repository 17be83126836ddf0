// Ports and the clock in a running circuit: numbers driven onto pins and
// read back, the traces they record, resets, the clock's waveform, the
// run commands, and the port and clock models through their file forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommandIds.h"
#include "digital/DigitalRunCommands.h"
#include "digital/ValueRecords.h"
#include "digital/port_support.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

using PortChanges = std::vector<std::pair<int64_t, int64_t>>;

// One row of the drive test: value is put onto pins first to last of a three-pin model, and levels
// holds the driveLevel expected on each pin afterwards. A 9 there means the call must leave the
// pin alone.
struct DriveCase {
    int64_t value;
    int first, last;
    std::vector<int> levels;  // pin 0 first
};

TEST(PortModel, DrivesPinsFromANumberHighestPinFirst) {
    // The lowest pin of the range takes bit 0, so 6 over pins 0 to 2 gives 0, 1, 1, and 1 over
    // pins 1 to 2 puts its bit on pin 1. A negative number puts -1 on every pin in the range, -3
    // just like -1. In the row for 4 over pins 0 to 3, pin 3 does not exist, so weight 8 passes to
    // pin 2, weight 4 to pin 1 and weight 2 to pin 0; the 1 therefore lands on pin 1.
    const DriveCase cases[] = {
        {5, 0, 2, {1, 0, 1}},
        {6, 0, 2, {0, 1, 1}},
        {0, 0, 2, {0, 0, 0}},
        {-1, 0, 2, {-1, -1, -1}},
        {-3, 0, 2, {-1, -1, -1}},
        // A pin past the count is skipped and keeps the weight for the next.
        {4, 0, 3, {0, 1, 0}},
        {1, 1, 2, {9, 1, 0}},
    };
    for (const DriveCase& k : cases) {
        SCOPED_TRACE(k.value);
        TPortModel model;
        // Each pin starts at 9, a level that driving does not produce, so a pin outside the range
        // can be told from one driven to 0.
        for (int i = 0; i < 3; ++i) model.AddModelPin("p" + std::to_string(i), 0)->driveLevel = 9;
        model.DrivePinsFromValue(k.value, k.first, k.last);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(model.GetModelPin(i)->driveLevel, k.levels[i]) << i;
    }
    // A 64-bit port takes every bit.
    TPortModel wide;
    for (int i = 0; i < 64; ++i) wide.AddModelPin("w" + std::to_string(i), 0);
    // With no range given, the whole port is driven. This value has its top bit set and is
    // therefore negative as an int64_t, yet on 64 pins it must be spread bit by bit and not taken
    // for unknown, as -3 is on three pins.
    wide.DrivePinsFromValue(static_cast<int64_t>(0x8000000000000001ull));
    EXPECT_EQ(wide.GetModelPin(0)->driveLevel, 1);
    EXPECT_EQ(wide.GetModelPin(1)->driveLevel, 0);
    EXPECT_EQ(wide.GetModelPin(63)->driveLevel, 1);
}

TEST(PortModel, ReadsPinsAsANumberUnknownWhenAPinIsNotALevel) {
    struct Case {
        std::vector<int> levels;
        int64_t value;
    };
    // Pin 0 weighs 1, pin 1 weighs 2 and pin 2 weighs 4, so 1, 0, 1 reads as 5. One pin at -1 or
    // -2 makes the whole number -1, and an empty list also reads as -1, not as 0.
    const Case cases[] = {
        {{1, 0, 1}, 5}, {{0, 0, 0}, 0}, {{1, -1, 1}, -1}, {{1, -2, 0}, -1}, {{}, -1}};
    for (const Case& k : cases) {
        // ReadPinsValue takes plain pointers, so this second list owns the pins and has to outlive
        // the call.
        std::vector<std::unique_ptr<TModelPin>> owned;
        std::vector<TModelPin*> pins;
        for (int level : k.levels) {
            owned.push_back(std::make_unique<TModelPin>());
            owned.back()->inputLevel = level;
            pins.push_back(owned.back().get());
        }
        EXPECT_EQ(TPortModel::ReadPinsValue(pins), k.value);
    }
}

// A watching port's evaluation reads its pins in one pass: the same number
// and strongest strength as reading the list, and a pin after the first one
// at no level keeps the level it had.
TEST(PortModel, AWatchingPortReadsWhatItsPinListReads) {
    struct Case {
        std::vector<int> levels, strengths;
        int64_t value;
        int32_t strength;
    };
    // In the second row the number is already lost at pin 1, but the strength is still 3, which
    // comes from that same unknown pin: an unknown level does not take a pin out of the strength.
    // The 7 on pin 2 must still be there afterwards. With no pins the result is -1 at strength 0.
    const Case cases[] = {
        {{1, 0, 1}, {3, 2, 1}, 5, 3},
        {{1, -1, 7}, {1, 3, 2}, -1, 3},
        {{0, 1, -2}, {0, 0, 0}, -1, 0},
        {{-1}, {2}, -1, 2},
        {{}, {}, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.levels));
        TOutPortModel model;
        for (size_t i = 0; i < k.levels.size(); ++i) {
            TModelPin* pin = model.AddModelPin("p" + std::to_string(i), kDirectionInput);
            pin->inputLevel = k.levels[i];
            pin->inputStrength = k.strengths[i];
        }
        model.Evaluate(nullptr, nullptr);
        EXPECT_EQ(model.currentValue, k.value);
        EXPECT_EQ(model.portStrength, k.strength);
        // The one-pass reading is held against the two list functions as well as the table, so a
        // change to either side that makes them differ shows up here.
        EXPECT_EQ(model.currentValue, TPortModel::ReadPinsValue(model.AllPins()));
        EXPECT_EQ(model.portStrength, TPortModel::GetMaxPinStrength(model.AllPins()));
        for (size_t i = 0; i < k.levels.size(); ++i)
            EXPECT_EQ(model.GetModelPin(static_cast<int>(i))->inputLevel, k.levels[i]) << i;
    }
}

// The port part a model records into follows its owner.
TEST(PortModel, ThePortPartFollowsTheOwner) {
    DigitalCircuit c;
    CWire* w = c.Wire("w");
    TOutPort* first = ports::Output(c, "A", {w});
    TOutPort* second = ports::Output(c, "B", {w});
    TPortModel* model = first->GetPortModel();
    EXPECT_EQ(model->GetPortPart(), first);
    // The link is not fixed when the port is made: it can move to another port, be cleared with
    // null and be set again after that.
    model->SetOwnerPart(second);
    EXPECT_EQ(model->GetPortPart(), second);
    model->SetOwnerPart(nullptr);
    EXPECT_EQ(model->GetPortPart(), nullptr);
    model->SetOwnerPart(first);
    EXPECT_EQ(model->GetPortPart(), first);
}

TEST(PortModel, FileFormReadsItsFieldsByTheirVersionGates) {
    struct Case {
        uint16_t version;
        uint8_t subcircuitPort, secondFlag;
        int64_t setValue;
    };
    // Written with the flags 0 and 0 and the set value -7; what a reader of
    // that version gets back (the rest keeps the constructor's values).
    const Case cases[] = {
        {40, 1, 1, -1}, {71, 0, 1, -1}, {102, 0, 1, -1}, {105, 0, 0, -1}, {156, 0, 0, -7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        // The scope covers the write and the read, so both go by the same version. Were it to end
        // between them, the two sides could disagree about which fields are in the bytes.
        FileVersionScope scope(k.version, k.version);
        TInPortModel model;
        model.AddModelPin("A", 0);
        // All three values differ from what the constructor leaves (1, 1 and -1), so a field that
        // was read can be told from one that was skipped. The table then brackets each gate:
        // subcircuitPort comes in after 40 and by 71, secondFlag after 102 and by 105, setValue
        // after 105 and by 156.
        model.subcircuitPort = 0;
        model.secondFlag = 0;
        model.setValue = -7;
        Archive out;
        out.WriteObject(&model);
        Archive in(out.Bytes());
        Persistent* read = in.ReadObject();
        ASSERT_NE(read, nullptr);
        in.Adopt(read);
        auto* back = dynamic_cast<TInPortModel*>(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->subcircuitPort, k.subcircuitPort);
        EXPECT_EQ(back->secondFlag, k.secondFlag);
        EXPECT_EQ(back->setValue, k.setValue);
        // Reading must use up exactly what was written; a gate that differs between reader and
        // writer would leave bytes over or run past the end.
        EXPECT_TRUE(in.AtEnd());
        delete back;
    }
}

TEST(ClockModel, FileFormKeepsPeriodAndPulseWidthAndSkipsOldValues) {
    // 71 and 72 lie on either side of the change in layout, so the pair shows that the reader
    // passes over the extra values in the older form and does not look for them in the newer one.
    for (uint16_t version : {71, 72, 102, 156}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version, version);
        TClockModel model;
        model.SetPeriodText("200n");
        model.SetPulseWidthText("20n");
        Archive out;
        out.WriteObject(&model);
        if (version < 72) {
            // Files of that age carry two more values after the model.
            CValue one("1", kValueReal, -1);
            CValue two("2", kValueReal, -1);
            StoreValueRecord(out, one);
            StoreValueRecord(out, two);
        }
        // The records hold 1 and 2, unlike the 200n and 20n of the model, so the checks below
        // would notice if they were taken for the period or the width. The end check fails if they
        // are left unread.
        Archive in(out.Bytes());
        Persistent* read = in.ReadObject();
        in.Adopt(read);
        auto* back = dynamic_cast<TClockModel*>(read);
        ASSERT_NE(back, nullptr);
        // One tick is a tenth of a nanosecond, so 200n is 2000 ticks and 20n is 200.
        EXPECT_EQ(back->Period().GetTimeTicks(), 2000);
        EXPECT_EQ(back->PulseWidth().GetTimeTicks(), 200);
        EXPECT_TRUE(in.AtEnd());
        delete back;
    }
}

// An input port driving an output port and a probe over a 3-bit bus.
struct PortPair {
    PortPair() {
        c.doc.SetCircuitMode(0);
        for (int i = 0; i < 3; ++i) bus.push_back(c.Wire("b" + std::to_string(i)));
        in = ports::Input(c, "IN", bus);
        out = ports::Output(c, "OUT", bus);
        probe = ports::Probe(c, "P0", {bus[0]});
        // The traces are linked before the reset, so that the reset's 0 can be recorded; the edge
        // lists in the tests start with that entry at time 0.
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
    }
    // Changes the input by hand at the present time, without a step. The number is stored, put on
    // the pins and recorded in the input's own trace, and then the change is passed on, after
    // which the output port and the probe can be read at once. The stored setValue matters later
    // too: a reset with 0 brings the port back to it.
    void Set(int64_t value) {
        TPortModel* model = in->GetPortModel();
        model->setValue = value;
        model->DrivePinsFromValue(value);
        c.doc.RecordPortValue(in->trace, value, 0, 3, 1);
        c.doc.PropagateInputChange(in);
    }
    DigitalCircuit c;
    std::vector<CWire*> bus;
    TInPort* in;
    TOutPort* out;
    TProbe* probe;
};

TEST(PortRun, AnInputPortsNumberReachesTheOutputPortAndItsTrace) {
    ScriptedUi ui;
    PortPair p;
    ASSERT_NE(p.out->trace, nullptr);
    EXPECT_EQ(p.out->GetPortModel()->currentValue, 0) << "a reset that queues drives 0";
    p.c.doc.stepInterval.SetInteger(100);
    // Each step moves the time by 100 ticks and each Set acts where the step ended, so 5 is
    // recorded at 100 and -1 at 200.
    p.c.doc.StepDigitalSim();
    p.Set(5);
    EXPECT_EQ(p.out->GetPortModel()->currentValue, 5);
    p.c.doc.StepDigitalSim();
    p.Set(-1);
    EXPECT_EQ(p.out->GetPortModel()->currentValue, -1) << "an unknown port drives every pin x";
    EXPECT_EQ(ports::Edges(p.out->trace), (PortChanges{{0, 0}, {100, 5}, {200, -1}}));
    // The probe watches bus[0] alone, so of 5, binary 101, it shows the lowest bit, 1.
    EXPECT_EQ(ports::Edges(p.probe->trace), (PortChanges{{0, 0}, {100, 1}, {200, -1}}));
    EXPECT_EQ(ports::Edges(p.in->trace), (PortChanges{{0, 0}, {100, 5}, {200, -1}}));
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST(PortRun, TheResetCommandKeepsAnInputsValueAQueuedResetDrivesZero) {
    ScriptedUi ui;
    PortPair p;
    p.Set(6);
    // The argument decides what becomes of the input: 0 leaves it at 6 and the output reads 6
    // again, while 1 drives it to 0 whatever was set before.
    p.c.doc.ResetDigitalSim(0);
    EXPECT_EQ(p.out->GetPortModel()->currentValue, 6);
    EXPECT_EQ(p.in->GetPortModel()->setValue, 6);
    p.c.doc.ResetDigitalSim(1);
    EXPECT_EQ(p.out->GetPortModel()->currentValue, 0);
    // Inverted, the queued reset drives every pin 1.
    p.in->assertLow = 1;
    p.c.doc.ResetDigitalSim(1);
    // All three pins at 1 give 1 + 2 + 4 = 7.
    EXPECT_EQ(p.out->GetPortModel()->currentValue, 7);
}

TEST(PortRun, ABidirectionalPortWatchingStartsUnknown) {
    ScriptedUi ui;
    DigitalCircuit c;
    CWire* w = c.Wire("w");
    TBiDirect* bi = ports::BiDirect(c, "BI", {w});
    // Nothing else drives this wire, so as a watcher the port finds no level and reads -1 at
    // strength 0. Turned into an input below, it drives the wire itself and gets 0 at strength 3.
    // A reset follows each change of isInput before the model is read.
    bi->isInput = 0;
    c.doc.ResetDigitalSim(1);
    EXPECT_EQ(bi->GetPortModel()->currentValue, -1);
    EXPECT_EQ(bi->GetPortModel()->portStrength, 0);
    bi->isInput = 1;
    c.doc.ResetDigitalSim(1);
    EXPECT_EQ(bi->GetPortModel()->currentValue, 0);
    EXPECT_EQ(bi->GetPortModel()->portStrength, 3);
}

TEST(PortRun, AnOutputPortOnUndrivenPinsReadsUnknownWithStrengthZero) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* w = c.Wire("w");
    // No input port is on this wire, so the queued reset has nothing to drive to 0 here and the
    // output must stay unknown.
    TOutPort* out = ports::Output(c, "OUT", {w});
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    EXPECT_EQ(out->GetPortModel()->currentValue, -1);
    EXPECT_EQ(out->GetPortModel()->portStrength, 0);
}

// ---- clock -----------------------------------------------------------------------------

struct ClockCase {
    const char* period;
    const char* width;
    PortChanges edges;
};

TEST(ClockRun, StartsLowThenHighForThePulseWidth) {
    // The low phase is the period less the width and comes first. For 100n and 30n that is 1000 -
    // 300 = 700 ticks low, a rise at 700 and a fall at 1000, after which the pattern repeats every
    // 1000.
    const ClockCase cases[] = {
        {"100n", "50n", {{0, 0}, {500, 1}, {1000, 0}, {1500, 1}, {2000, 0}, {2500, 1}}},
        {"100n", "30n", {{0, 0}, {700, 1}, {1000, 0}, {1700, 1}, {2000, 0}, {2700, 1}}},
    };
    for (const ClockCase& k : cases) {
        SCOPED_TRACE(k.width);
        ScriptedUi ui;
        DigitalCircuit c;
        c.doc.SetCircuitMode(0);
        CWire* w = c.Wire("clk");
        TClock* clock = ports::Clock(c, "CLK", w, k.period, k.width);
        TProbe* probe = ports::Probe(c, "P", {w});
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
        // Stopping at 2900 keeps the fall at 3000 out of the trace, which leaves six entries in
        // both cases.
        c.doc.stepInterval.SetInteger(2900);
        c.doc.StepDigitalSim();
        // The clock's own trace and a probe on its wire must agree to the tick, so no delay may
        // creep in between them.
        EXPECT_EQ(ports::Edges(clock->trace), k.edges);
        EXPECT_EQ(ports::Edges(probe->trace), k.edges);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    }
}

TEST(ClockRun, AnIllegalPeriodOrWidthIsReportedAndReplaced) {
    ScriptedUi ui;
    TClockModel model;
    model.SetPeriodText("0");
    model.SetPulseWidthText("-5n");
    CPinEvent event;
    // A single event is enough to have both values checked, the period before the width, and the
    // order of the messages depends on that. The replacements are 100 ns and 50 ns.
    model.ApplyEvent(&event, nullptr, nullptr);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Illegal value for period.",
                                                    "Illegal value for pulse width."}));
    EXPECT_EQ(model.Period().GetTimeTicks(), 1000);
    EXPECT_EQ(model.PulseWidth().GetTimeTicks(), 500);
}

TEST(ClockRun, TheDialogRenamesTheTraceAndRestartsTheClock) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* w = c.Wire("clk");
    TClock* clock = ports::Clock(c, "CLK", w);
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    // The mode is set directly, so that there is a run to hold. The handler notes the mode it
    // finds while the dialog is up, and the checks after EditModel show that the run mode is then
    // put back.
    c.doc.digitalRunMode = kRunGo;
    int seenMode = -1;
    ScopedDialogHandler<CClockPropertiesDlg> answer([&](CClockPropertiesDlg& d) {
        seenMode = c.doc.digitalRunMode;
        EXPECT_EQ(d.name, "CLK");
        EXPECT_EQ(d.period, "100n");
        EXPECT_EQ(d.pulseWidth, "50n");
        d.name = "TICK";
        d.period = "40n";
        d.pulseWidth = "10n";
        return DialogResult::Ok;
    });
    clock->EditModel(nullptr, 1);
    EXPECT_EQ(seenMode, kRunStopped) << "the run is held while the dialog is open";
    EXPECT_EQ(c.doc.digitalRunMode, kRunGo);
    EXPECT_EQ(clock->GetInstanceName(), "TICK");
    EXPECT_EQ(clock->trace->GetName(), "TICK");
    EXPECT_EQ(clock->GetClockModel()->Period().GetTimeTicks(), 400);
    // The pending edge at 50 ns lies beyond one new period ahead of 0 and
    // is moved to one low phase after now.
    c.doc.stepInterval.SetInteger(1000);
    // EditModel has restored the running mode, so the mode is set to stopped before the time is
    // moved on by a single step.
    c.doc.digitalRunMode = kRunStopped;
    c.doc.StepDigitalSim();
    const PortChanges edges = ports::Edges(clock->trace);
    ASSERT_GE(edges.size(), 3u);
    // The low phase is now 400 - 100 = 300 ticks and the time is still 0, so the clock rises at
    // 300 and not at the old 500.
    EXPECT_EQ(edges[1], (std::pair<int64_t, int64_t>{300, 1}));
}

// The model's own property command: the same dialog without the
// subcircuit-port box; an illegal value is reported and replaced, a changed
// timing starts the clock again low at the present time, a rename reaches
// the trace.
TEST(ClockRun, TheModelsOwnDialogChecksItsValuesAndStartsTheClockAgain) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* w = c.Wire("clk");
    TClock* clock = ports::Clock(c, "CLK", w);
    TClockModel* model = clock->GetClockModel();
    // Set to 1 against the cleared box in the dialog, so that a box state copied back by mistake
    // would show as 0.
    model->subcircuitPort = 1;
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    // At 720 the clock is in its high phase, which began at 500 and would have run to 1000. The
    // restart therefore has to cut a pulse short, which is seen as the fall at 720.
    c.doc.stepInterval.SetInteger(720);
    c.doc.StepDigitalSim();
    ASSERT_EQ(c.doc.digitalTime, 720);
    ScopedDialogHandler<CClockPropertiesDlg> answer([&](CClockPropertiesDlg& d) {
        EXPECT_EQ(d.name, "CLK");
        EXPECT_EQ(d.period, "100n");
        EXPECT_EQ(d.pulseWidth, "50n");
        EXPECT_FALSE(d.subcircuitPort) << "the box starts cleared";
        d.name = "clk";
        d.period = "0";
        d.pulseWidth = "20n";
        return DialogResult::Ok;
    });
    model->EditProperties(&c.doc, clock, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Illegal value for period."});
    EXPECT_EQ(model->Period().GetTimeTicks(), 1000);
    EXPECT_EQ(model->PulseWidth().GetTimeTicks(), 200);
    EXPECT_EQ(model->subcircuitPort, 1) << "the box's state is ignored";
    EXPECT_TRUE(c.doc.IsModified());
    // A rename differing only in case is not passed on to the trace.
    EXPECT_EQ(clock->GetInstanceName(), "clk");
    EXPECT_EQ(clock->trace->GetName(), "CLK");
    // Low again from 72 ns for 80 ns, then high for 20 ns.
    c.doc.stepInterval.SetInteger(1000);
    c.doc.StepDigitalSim();
    const PortChanges edges = ports::Edges(clock->trace);
    const auto from = std::find_if(edges.begin(), edges.end(),
                                   [](const auto& e) { return e.first >= 720; });
    ASSERT_NE(from, edges.end());
    const PortChanges restarted(from, edges.end());
    // The rejected period became 1000 and the width is 200, so the clock is low for 800 ticks,
    // from 720 to 1520, and high until 1720. The step also ends at 720 + 1000 = 1720, which shows
    // that an edge falling exactly on the end of a step is still carried out.
    EXPECT_EQ(restarted, (PortChanges{{720, 0}, {1520, 1}, {1720, 0}}));

    // Cancel changes nothing.
    ScopedDialogHandler<CClockPropertiesDlg> cancel([](CClockPropertiesDlg& d) {
        d.period = "7n";
        return DialogResult::Cancel;
    });
    model->EditProperties(&c.doc, clock, nullptr);
    // The handler wrote 7n into the dialog's data, which would be 70 ticks; the model may take the
    // data over after Ok but not after Cancel.
    EXPECT_EQ(model->Period().GetTimeTicks(), 1000);
}

// ---- commands ----------------------------------------------------------------------------

TEST(DigitalRunCommands, StepIntervalTextAndTicks) {
    struct Case {
        const char* text;
        int64_t ticks;
        const char* shown;
    };
    const Case cases[] = {
        {"2.5", 25, "2.5"}, {"0.05", 0, "0.0"}, {"2.55", 25, "2.5"}, {" 100 ", 1000, "100.0"}};
    for (const Case& k : cases) {
        EXPECT_EQ(StepIntervalTicks(k.text), k.ticks) << k.text;
        EXPECT_EQ(StepIntervalText(k.ticks), k.shown) << k.text;
    }
    ScriptedUi ui;
    CCktDoc doc;
    doc.stepInterval.SetInteger(25);
    ScopedDialogHandler<SetStepIntervalDlgData> answer([](SetStepIntervalDlgData& d) {
        EXPECT_EQ(d.stepTime, "2.5");
        d.stepTime = "7.25";
        return DialogResult::Ok;
    });
    doc.OnCommand(ID_DIGITAL_SIMULATION_SET_STEP_INTERVAL);
    // 7.25 would be 72.5 ticks and is cut to 72, so the command follows the same rule as the
    // function tested above.
    EXPECT_EQ(doc.stepInterval.GetInteger(), 72);
}

TEST(DigitalRunCommands, StepGoAndStopRefuseInASubcircuitAndMoveTheRun) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.stepInterval.SetInteger(50);
    c.doc.OnCommand(ID_STEP);
    EXPECT_EQ(c.doc.digitalTime, 50);
    c.doc.OnCommand(ID_GO_SLOWLY);
    EXPECT_EQ(c.doc.digitalRunMode, kRunGoSlowly);
    EXPECT_EQ(c.doc.digitalTime, 100) << "one step at once";
    // Two command ids stop a run; this one is tried on the slow run and the other on the fast one,
    // and both must bring the mode back to stopped.
    c.doc.OnCommand(ID_STOP_40196);
    EXPECT_EQ(c.doc.digitalRunMode, kRunStopped);
    c.doc.OnCommand(ID_GO_FAST);
    EXPECT_EQ(c.doc.digitalRunMode, kRunGo);
    c.doc.OnCommand(ID_STOP_40247);
    EXPECT_EQ(c.doc.digitalRunMode, kRunStopped);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(DigitalRunCommands, ColorWiresByValueTogglesAndIsCheckedWhileOn) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    // Set explicitly, so that the first command is known to switch the coloring on, whatever a new
    // document starts with.
    c.doc.colorWiresByValue = false;
    c.doc.OnCommand(ID_COLOR_WIRES_BY_VALUE);
    EXPECT_TRUE(c.doc.colorWiresByValue);
    CCmdUI item(ID_COLOR_WIRES_BY_VALUE);
    c.doc.OnUpdateCommand(item);
    EXPECT_EQ(item.GetCheck(), 1);
    c.doc.OnCommand(ID_COLOR_WIRES_BY_VALUE);
    EXPECT_FALSE(c.doc.colorWiresByValue);
}

TEST(DigitalRunCommands, AFullTestWalksEveryInputCombinationFirstPortSlowest) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* a = c.Wire("a");
    CWire* b = c.Wire("b");
    TInPort* pa = ports::Input(c, "A", {a});
    TInPort* pb = ports::Input(c, "B", {b});
    TProbe* probe = ports::Probe(c, "AB", {a, b});
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    // The test runs at an interval of its own, 10 ticks a state, so 200 is chosen to differ from
    // it and show that the old value returns.
    c.doc.stepInterval.SetInteger(200);
    c.doc.OnCommand(ID_DIGITAL_SIMULATION_GENERATE_FULL_TEST);
    EXPECT_EQ(c.doc.stepInterval.GetInteger(), 200) << "the interval is put back";
    // A = bit 0, B = bit 1 of the probe; B changes fastest.
    EXPECT_EQ(ports::Edges(probe->trace), (PortChanges{{0, 0}, {10, 2}, {20, 1}, {30, 3}}));
    // Two one-bit ports have four combinations, and each is held for 10 ticks, the last one
    // included.
    EXPECT_EQ(c.doc.digitalTime, 40);
    (void)pa;
    (void)pb;
}

TEST(DigitalRunCommands, AFullTestAsksAfter256StatesOfAWidePort) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    std::vector<CWire*> bus;
    // Eleven wires allow 2048 states, enough to pass both 256 and 1024, where the questions come.
    for (int i = 0; i < 11; ++i) bus.push_back(c.Wire("w" + std::to_string(i)));
    ports::Input(c, "BUS", bus);
    c.doc.LinkPartTraces();
    c.doc.ResetDigitalSim(1);
    // The answers are queued before the test starts and used in order: Yes carries it past 256
    // states, No ends it at 1024.
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::No);
    c.doc.OnGenerateFullTest();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Simulation test has reached 256 states, and it's still going.  Do you want to "
                  "continue with the test?",
                  "Simulation test has reached 1024 states, and it's still going.  Do you want to "
                  "continue with the test?"}));
    // The time shows that the test stopped at the second question, after 1024 states of 10 ticks,
    // and did not go on to 2048.
    EXPECT_EQ(c.doc.digitalTime, 1024 * 10);
}

}  // namespace

namespace {

TEST(PortParts, FileFormKeepsThePortFieldsAndScalesOldLayouts) {
    // 100 and 101 lie on either side of the change in layout. The older form has its boxes
    // multiplied on reading and gives back number format 1 in place of the 2 that was set.
    for (uint16_t version : {100, 101, 156}) {
        SCOPED_TRACE(version);
        // A part read alone, without its circuit's models, is told about.
        ScriptedUi ui;
        FileVersionScope scope(version, version);
        TInPort port;
        port.assertLow = 1;
        port.isInput = 1;
        port.bitCount = 4;
        port.numberFormat = 2;
        port.useFullPicture = 0;
        port.valueBox = {1, 0, 3, 2};
        port.directionBox = {5, 0, 6, 1};
        Archive out;
        out.WriteObject(&port);
        Archive in(out.Bytes());
        Persistent* read = in.ReadObject();
        ASSERT_NE(read, nullptr);
        in.Adopt(read);
        auto* back = dynamic_cast<TInPort*>(read);
        ASSERT_NE(back, nullptr);
        // The boxes are written with the same small numbers in every case, and the reader brings
        // the old ones to the present scale: at version 100, {1, 0, 3, 2} comes back as {96, 0,
        // 288, 192}.
        const int32_t scale = version <= 100 ? 96 : 1;
        EXPECT_EQ(back->assertLow, 1);
        EXPECT_EQ(back->isInput, 1);
        EXPECT_EQ(back->bitCount, 4);
        EXPECT_EQ(back->useFullPicture, 0);
        EXPECT_EQ(back->numberFormat, version >= 101 ? 2 : 1);
        EXPECT_EQ(back->symbolLayout, version <= 100 ? 0 : 1);
        EXPECT_EQ(back->valueBox, (CRect{scale, 0, 3 * scale, 2 * scale}));
        EXPECT_EQ(back->directionBox, (CRect{5 * scale, 0, 6 * scale, scale}));
        EXPECT_EQ(back->trace, nullptr);
        EXPECT_TRUE(in.AtEnd());
        // Finishing the load may still reach the part, so the delete has to come after it.
        in.FinishLoad();
        delete back;
    }
}

TEST(PortParts, KindsAnswerTheirTypeDirectionAndQueries) {
    TInPort in;
    TOutPort out;
    TProbe probe;
    TBiDirect bi;
    TClock clock;
    EXPECT_EQ(in.m_modelClass, 15);
    // An output port and a probe give the same number, so the number alone does not tell the two
    // kinds apart.
    EXPECT_EQ(out.m_modelClass, 16);
    EXPECT_EQ(probe.m_modelClass, 16);
    EXPECT_EQ(bi.m_modelClass, 105);
    EXPECT_EQ(clock.m_modelClass, 7);
    EXPECT_EQ(in.IsInput(), 1);
    EXPECT_EQ(out.IsInput(), 0);
    EXPECT_EQ(probe.IsInput(), 0);
    EXPECT_EQ(probe.symbolLayout, 0) << "a probe keeps the fixed layout";
    EXPECT_EQ(bi.IsInput(), 1);
    EXPECT_EQ(bi.IsOutputPort(), 0);
    // For a bidirectional port isInput settles the direction: it starts as an input, and clearing
    // the field makes it answer as an output port at once, with no reset needed.
    bi.isInput = 0;
    EXPECT_EQ(bi.IsOutputPort(), 1);
    EXPECT_EQ(clock.IsInput(), 1);
    EXPECT_TRUE(clock.IsClock());
    // The list's type is spelled out because the five addresses have different types, from which a
    // plain braced list could not deduce a common one.
    for (const TPort* port : std::initializer_list<const TPort*>{&in, &out, &probe, &bi, &clock})
        EXPECT_EQ(port->IsPort(), 1);
}

}  // namespace
