// The whole road of a digital run: a clock, input ports set by a command
// file, two cascaded 74161 counters feeding a gate and probes on every
// output. The run's traces match the same circuit under Icarus Verilog;
// the run written as a command file and as a test-vector file, each
// replayed after a reset, gives the same traces.
#include <gtest/gtest.h>

#include <map>

#include "digital/counter_road_support.h"
#include "digital/port_support.h"
#include "platform/ScriptedUi.h"

namespace {

using namespace counterroad;

const PinSetup k161Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {"CLR", "LOAD"}, {}};
const PinSetup kCounterAndPins{{"Y"}, {}, {}};

// The counters and their ports; the probes in the order of kProbeNames.
struct CounterCircuit {
    CounterCircuit() {
        CCktDoc& doc = c.doc;
        doc.SetCircuitMode(0);
        CWire* clk = c.Wire("clk");
        CWire* clrn = c.Wire("clrn");
        CWire* en = c.Wire("en");
        CWire* ldn = c.Wire("ldn");
        ports::Clock(c, "CLK", clk);
        ports::Input(c, "CLRN", {clrn});
        ports::Input(c, "EN", {en});
        ports::Input(c, "LDN", {ldn});
        CDigitalModel* u1 = c.Add("U1", 6, k161Pins);
        CDigitalModel* u2 = c.Add("U2", 6, k161Pins);
        CWire* c1 = c.Wire("c1");
        CWire* c2 = c.Wire("c2");
        std::vector<CWire*> q1, q2;
        for (const char* pin : {"QA", "QB", "QC", "QD"}) {
            q1.push_back(c.Join(std::string("u1") + pin, {{u1, pin}}));
            q2.push_back(c.Join(std::string("u2") + pin, {{u2, pin}}));
        }
        const auto on = [](CDigitalModel* m, const char* pin, CWire* w) {
            m->FindModelPin(pin)->ConnectWire(w);
        };
        for (CDigitalModel* u : {u1, u2}) {
            on(u, "CK", clk);
            on(u, "CLR", clrn);
            on(u, "LOAD", ldn);
        }
        on(u1, "ENT", en);
        on(u1, "ENP", en);
        on(u1, "CARRY", c1);
        on(u2, "ENT", c1);
        on(u2, "ENP", c1);
        on(u2, "CARRY", c2);
        CDigitalModel* gate = c.Add("G1", 65, kCounterAndPins);
        CWire* g = c.Wire("g");
        on(gate, "A", q1[3]);
        on(gate, "B", q2[0]);
        on(gate, "Y", g);
        ports::Probe(c, "Q1", q1);
        ports::Probe(c, "Q2", q2);
        ports::Probe(c, "C1", {c1});
        ports::Probe(c, "C2", {c2});
        ports::Probe(c, "G", {g});
        doc.LinkPartTraces();
        doc.ResetDigitalSim(1);
    }

    // Every trace's edges by name.
    std::map<std::string, Changes> Traces() {
        std::map<std::string, Changes> out;
        CDigitalSimResDoc* results = c.doc.GetDigitalResults();
        for (int i = 0; i < results->GetTraceCount(); ++i)
            if (TDigitalSignal* t = results->TraceAt(i)) out[t->GetName()] = ports::Edges(t);
        return out;
    }

    void Run(ScriptedUi& ui, const std::string& path, int command) {
        ui.AnswerFile(path);
        c.doc.OnCommand(command);
    }

    DigitalCircuit c;
};

TEST(CounterRoad, ACommandFileRunMatchesIcarusVerilog) {
    ScriptedUi ui;
    CounterCircuit circuit;
    TempDir dir;
    circuit.Run(ui, dir.File("stimulus.txt", kStimulus), 40212);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(circuit.c.doc.digitalTime, 40000);
    std::map<std::string, Changes> ours = circuit.Traces();
    // The counters did count past a carry into the second one.
    ASSERT_GE(ours["Q2"].size(), 2u) << testing::PrintToString(ours["Q2"]);

    if (!HaveIverilog()) GTEST_SKIP() << "iverilog is not installed (scripts/install-deps)";
    const std::string source = dir.File("counter.v", kVerilog);
    const std::string program = (dir.path / "counter.vvp").string();
    ASSERT_TRUE(Capture("iverilog -o '" + program + "' '" + source + "'").has_value());
    const std::optional<std::string> monitor = Capture("vvp -n '" + program + "'");
    ASSERT_TRUE(monitor.has_value());
    std::map<std::string, Changes> theirs = ParseMonitor(*monitor);
    for (const char* name : {"Q1", "Q2", "C1", "C2", "G", "CLK"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Until(ours[name], 40000), Until(theirs[name], 40000));
    }
}

TEST(CounterRoad, TheRunWrittenAsCommandsAndAsVectorsReplaysTheSame) {
    ScriptedUi ui;
    CounterCircuit circuit;
    TempDir dir;
    circuit.Run(ui, dir.File("stimulus.txt", kStimulus), 40212);
    const std::map<std::string, Changes> first = circuit.Traces();

    const std::string commands = dir.File("written.txt");
    ui.AnswerFile(commands);
    circuit.c.doc.OnCommand(40235);
    const std::string vectors = dir.File("vectors.txt");
    ui.AnswerFile(vectors);
    circuit.c.doc.OnCommand(40236);
    EXPECT_EQ(ReadAll(commands),
              "Reset\r\nSet CLRN 0 0\r\nSet EN 1 0\r\nSet LDN 1 0\r\nSet CLRN 1 120\r\n"
              "Set EN 0 1733\r\nSet EN 1 2140\r\nSet CLRN 0 3020\r\nSet CLRN 1 3075\r\n"
              "Go 4000\r\n");
    EXPECT_EQ(ReadAll(vectors),
              "Time\tCLK\tCLRN\tEN\tLDN\t\r\n"
              "0.0\t0\t0\t1\t1\r\n"
              // The clock's last level before each row stands in its column.
              "120.0\t0\t1\t-\t-\r\n"
              "1733.0\t0\t-\t0\t-\r\n"
              "2140.0\t0\t-\t1\t-\r\n"
              "3020.0\t0\t0\t-\t-\r\n"
              "3075.0\t1\t1\t-\t-\r\n");

    circuit.Run(ui, commands, 40212);
    EXPECT_EQ(circuit.Traces(), first);

    circuit.Run(ui, vectors, 40213);
    // The vectors end at their last row; the run goes on to the same end.
    EXPECT_EQ(circuit.c.doc.digitalTime, 30750);
    circuit.c.doc.stepInterval.SetInteger(40000 - 30750);
    circuit.c.doc.StepDigitalSim();
    EXPECT_EQ(circuit.Traces(), first);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

}  // namespace
