// Checks over the whole circuit: its kind, the preparation of a digital
// action, short circuits, fan-out, power and the bus marking of traces.
#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "digital/digital_trace_support.h"
#include "platform/ScriptedUi.h"

using traces::PortPart;
using traces::TraceCircuit;

namespace {

// Says yes to IsAmmeter and leaves the other answers to KindModel, so the short circuit test can
// tell an ammeter from other shorted parts.
class AmmeterModel : public conn::KindModel {
public:
    bool IsAmmeter() const override { return true; }
};

class TwoPortModel : public conn::KindModel {
public:
    bool IsTwoPort() const override { return true; }
};

// Places a digital part with input pins "in0", "in1" and so on, one by default. The tests use it
// where only being digital, or its supply current, matters.
CPart* AddDigital(TraceCircuit& c, const std::string& name, int pins = 1) {
    auto* model = new traces::RecordingProbe;
    for (int i = 0; i < pins; ++i) model->AddModelPin("in" + std::to_string(i), kDirectionInput);
    return c.PlaceModel(name, model, pins);
}

// An empty circuit counts as schematic only, and one digital part beside one analog part makes it
// neither pure kind, so all three answers are false there.
TEST(CircuitChecks, TheKindOfACircuitFromItsParts) {
    struct Case {
        int digital, analog;
        bool schematicOnly, pureDigital, pureAnalog;
    };
    const Case cases[] = {{0, 0, true, false, false},
                          {1, 1, false, false, false},
                          {2, 0, false, true, false},
                          {0, 2, false, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.digital) + " digital, " + std::to_string(k.analog) +
                     " analog");
        TraceCircuit c;
        for (int i = 0; i < k.digital; ++i) AddDigital(c, "U" + std::to_string(i));
        for (int i = 0; i < k.analog; ++i)
            c.Add("R" + std::to_string(i), conn::Kind::Plain, {"1", "2"});
        EXPECT_EQ(c.doc.IsSchematicOnly(), k.schematicOnly);
        EXPECT_EQ(c.doc.IsPureDigital(), k.pureDigital);
        EXPECT_EQ(c.doc.IsPureAnalog(), k.pureAnalog);
    }
}

TEST(CircuitChecks, EngineRunWarningsFindXRezerAndTwoPortParts) {
    TraceCircuit c;
    EXPECT_FALSE(c.doc.HasXRezerPart());
    EXPECT_FALSE(c.doc.HasTwoPortPart());
    EXPECT_FALSE(c.doc.HasProbedSubcircuit());
    c.Model(c.Add("X1", conn::Kind::Plain, {"1"})).xrezer = true;
    EXPECT_TRUE(c.doc.HasXRezerPart());
    CPart* part = c.Add("S1", conn::Kind::Plain, {"1", "2"});
    auto* twoPort = new TwoPortModel;
    // The test's own reference keeps the model alive while it is handed over. After the Release
    // below, the part is what holds it.
    twoPort->AddRef();
    part->SetBehavior(twoPort);
    twoPort->Release();
    EXPECT_TRUE(c.doc.HasTwoPortPart());
}

TEST(CircuitChecks, AShortedAmmeterStopsTheDigitalRunAShortedCurrentSourceDoesNot) {
    struct Case {
        bool ammeter;
        bool prepared;
    };
    for (const Case& k : {Case{true, false}, Case{false, true}}) {
        ScriptedUi ui;
        TraceCircuit c;
        c.doc.SetCircuitMode(0);
        CPart* part = c.Add("X1", conn::Kind::CurrentSource, {"+", "-"});
        if (k.ammeter) {
            auto* meter = new AmmeterModel;
            // The new behavior replaces the one the part was made with, so it needs its own "+"
            // and "-" pins at indexes 0 and 1 for the join below to reach.
            for (int i = 0; i < 2; ++i) meter->AdoptPin(new CBehPin(i == 0 ? "+" : "-", i, 0, i));
            meter->AddRef();
            part->SetBehavior(meter);
            meter->Release();
        }
        // Wires both pins of the one part together, which is the short.
        c.Join(part, 0, part, 1);
        c.doc.wiringOutOfDate = true;
        EXPECT_EQ(c.doc.PrepareDigitalSimulation(false, false), k.prepared);
        if (k.prepared) {
            EXPECT_TRUE(ui.Texts().empty());
        } else {
            // The refused run gives exactly one message. In the other case, the current source
            // shorted the same way, the preparation succeeds in silence.
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                      "Short Circuit- Check ammeters and voltage sources"});
        }
    }
}

class FanOut : public ::testing::Test {
protected:
    // Output Y of U1 drives input A of both U2 and U3, so the driver faces twice the iih given. A
    // sourced ioh is written as a negative number.
    void Build(double ioh, double iih) {
        driver = c.Add("U1", 58, kNandPins);
        for (const char* name : {"U2", "U3"}) {
            CDigitalModel* load = c.Add(name, 58, kNandPins);
            load->iih.SetReal(iih);
            loads.push_back(load);
        }
        driver->ioh.SetReal(ioh);
        c.Join("y", {{driver, "Y"}, {loads[0], "A"}, {loads[1], "A"}});
    }
    ScriptedUi ui;
    DigitalCircuit c;
    CDigitalModel* driver = nullptr;
    std::vector<CDigitalModel*> loads;
};

TEST_F(FanOut, AnOutputThatCannotSourceItsLoadsAsksOnce) {
    Build(-0.0004, 0.0003);
    // The answer has to be waiting before FanOutTest runs, since the question is asked from inside
    // it.
    ui.Answer(MsgAnswer::Yes);
    c.doc.FanOutTest();
    ASSERT_EQ(ui.Texts().size(), 1u);
    // Two loads of 0.0003 need 0.000600, more than the 0.000400 the output can source. The message
    // gives ioh without its sign. After Yes the test runs to its end without adding the all-clear.
    EXPECT_EQ(ui.Texts()[0], "Fan out violation device " + driver->GetModelName() +
                                 ", name=U1: Ioh: 0.000400, cannot source 0.000600.\n Continue?");
}

TEST_F(FanOut, NoHighLevelMessageWithIohZeroAndTheAllClearOnce) {
    // The loads still ask for 0.0006, but an ioh of zero is left out of the high level check, so
    // nothing is violated.
    Build(0.0, 0.0003);
    c.doc.FanOutTest();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No fan in/out violations"});
}

TEST_F(FanOut, NoAbortsTheTest) {
    Build(-0.0004, 0.0003);
    ui.Answer(MsgAnswer::No);
    c.doc.FanOutTest();
    EXPECT_TRUE(DigitalAbortFlag);
    EXPECT_EQ(ui.Texts().size(), 1u);
    // The flag is global, so it is cleared for the tests that follow. The checks above are
    // EXPECTs, so this line is reached even when one fails.
    DigitalAbortFlag = false;
}

TEST(CircuitChecks, PowerIsStaticAloneAtTimeZeroAndAddsTheDynamicPartLater) {
    struct Case {
        int32_t mode;
        int64_t time;
        const char* text;
    };
    // The figures fit a 5 V supply: static 0.001 * 5 = 5e-3, AC 1e-12 * 25 = 2.5e-11. At tick
    // 10000, which is 1 us, ten evaluations add 2.5e-11 * 10 / 1e-6 = 2.5e-4, for a total of
    // 5.25e-3. At time zero there is no span to divide by and the total is the static part. Mode 0
    // leaves out the AC part and mode 2 both.
    const Case cases[] = {
        {0, 0, "Quiescent Power: 5.000000e-03\nAC Power: 0.000000e+00\nTotal Power: 5.000000e-03"},
        {1, 0, "Quiescent Power: 5.000000e-03\nAC Power: 2.500000e-11\nTotal Power: 5.000000e-03"},
        {1, 10000,
         "Quiescent Power: 5.000000e-03\nAC Power: 2.500000e-11\nTotal Power: 5.250000e-03"},
        {2, 10000,
         "Quiescent Power: 0.000000e+00\nAC Power: 0.000000e+00\nTotal Power: 0.000000e+00"}};
    for (const Case& k : cases) {
        ScriptedUi ui;
        DigitalCircuit c;
        CDigitalModel* gate = c.Add("U1", 58, kNandPins);
        gate->powerMode = k.mode;
        gate->staticI.SetReal(0.001);
        gate->cpd.SetReal(1e-12);
        gate->evaluationCount = 10;
        c.doc.digitalTime = k.time;
        c.doc.ShowPowerConsumption();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{k.text}) << k.mode << " " << k.time;
    }
}

TEST(CircuitChecks, PowerOverASelectionSumsOnlyIt) {
    ScriptedUi ui;
    TraceCircuit c;
    std::vector<CPart*> parts;
    for (const char* name : {"U1", "U2", "U3"}) {
        CPart* part = AddDigital(c, name);
        part->GetDigitalModel()->staticI.SetReal(0.001);
        parts.push_back(part);
    }
    // Two of the three parts are selected, each drawing 5e-3, so the sum is 1e-2. All three would
    // give 1.5e-2.
    c.doc.SelectPart(parts[0]);
    c.doc.SelectPart(parts[2]);
    c.doc.ShowPowerConsumption();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Quiescent Power: 1.000000e-02\nAC Power: 0.000000e+00\nTotal "
                              "Power: 1.000000e-02"});
}

TEST(CircuitChecks, BusMarkingFollowsThePartsPins) {
    TraceCircuit c;
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    auto* wide = new traces::RecordingProbe;
    c.PlaceModel<PortPart>("BUS8", wide, 8);
    auto* net = new traces::RecordingProbe;
    PortPart* connector = c.PlaceModel<PortPart>("NET", net, 2);
    // NET has two pins and would count as a bus by its width. The model class 108 is what makes it
    // a net connector and keeps its trace single-bit.
    connector->GetBehavior()->SetModelClass(static_cast<ModelClass>(108));
    for (const char* name : {"bus8", "NET", "OTHER"}) results.AddSignal(name, 1, -1, 1);
    results.traceListChanged = 1;
    // A trace takes its mode from the part of the same name, compared without regard to case:
    // "bus8" finds BUS8 with its eight pins. OTHER has no part and stays a single bit.
    c.doc.MarkBusSignals();
    EXPECT_EQ(results.TraceAt(0)->busMode, kTraceDecimal);
    EXPECT_EQ(results.TraceAt(1)->busMode, kTraceSingleBit) << "a net connector is left alone";
    EXPECT_EQ(results.TraceAt(2)->busMode, kTraceSingleBit);
    // Undoes the marking by hand, so a second call that still did its work would show.
    results.TraceAt(0)->busMode = kTraceSingleBit;
    results.traceListChanged = 0;
    c.doc.MarkBusSignals();
    EXPECT_EQ(results.TraceAt(0)->busMode, kTraceSingleBit) << "only while the list changed";
}

TEST(CircuitChecks, RequeueingPutsPendingOutputsBackOnTheQueue) {
    DigitalCircuit c;
    auto* source = static_cast<TestSource*>(c.Place("S", TestSource::Make("10n")));
    auto* probe = static_cast<TestProbe*>(c.Place("P", TestProbe::Make()));
    c.Join("a", {{source, "port"}, {probe, "in"}});
    c.doc.ResetDigitalSim(0);
    // Setting the source queues its output 10 ns ahead, which is tick 100 at 0.1 ns a tick.
    source->Set(c.doc, 1);
    ASSERT_FALSE(c.doc.eventQueue.IsEmpty());
    c.doc.queueStale = true;
    // The rebuild has to keep the pending change at its old time, 100, and clear the stale flag.
    // The step after it shows that the rebuilt event still reaches the probe with value 1.
    c.doc.RebuildEventQueue();
    EXPECT_FALSE(c.doc.queueStale);
    ASSERT_FALSE(c.doc.eventQueue.IsEmpty());
    EXPECT_EQ(c.doc.eventQueue.GetHead()->time, 100);
    c.doc.StepDigitalSim();
    EXPECT_EQ(probe->seen.back(), (std::pair<int64_t, int>{100, 1}));
}

}  // namespace
