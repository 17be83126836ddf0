// The whole road of a digital run: a clock, input ports set by a command
// file, two cascaded 74161 counters feeding a gate and probes on every
// output. The run's traces match the same circuit under Icarus Verilog;
// the run written as a command file and as a test-vector file, each
// replayed after a reset, gives the same traces.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "digital/port_support.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;
using Changes = std::vector<std::pair<int64_t, int64_t>>;

const PinSetup k161Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {"CLR", "LOAD"}, {}};
const PinSetup kAndPins{{"Y"}, {}, {}};

const char* const kStimulus =
    "Reset\n"
    "Set clrn 0\n"
    "Set en 1\n"
    "Set ldn 1\n"
    "Set clrn 1 120\n"
    "Set en 0 1733\n"
    "Set en 1 2140\n"
    "Set clrn 0 3020\n"
    "Set clrn 1 3075\n"
    "Go 4000\n";

// The same circuit and stimulus in Verilog: outputs follow their inputs
// after 10 ns, the counters count on the clock's rising edge while both
// enables are high, a low clear clears at once.
const char* const kVerilog = R"(`timescale 1ns/100ps
module counter161(input ck, input clrn, input ldn, input ent, input enp,
                  output [3:0] q, output carry);
  reg [3:0] cnt;
  always @(posedge ck or negedge clrn)
    if (!clrn) cnt <= 0;
    else if (ldn && ent && enp) cnt <= cnt + 1;
  assign #10 q = cnt;
  assign #10 carry = ent & (cnt == 4'hf);
endmodule
module top;
  reg clk = 0, clrn, en, ldn;
  wire [3:0] q1, q2;
  wire c1, c2, g;
  always begin #50 clk = 1; #50 clk = 0; end
  counter161 u1(clk, clrn, ldn, en, en, q1, c1);
  counter161 u2(clk, clrn, ldn, c1, c1, q2, c2);
  assign #10 g = q1[3] & q2[0];
  initial begin
    clrn = 0; en = 1; ldn = 1;
    #120 clrn = 1;
    #1613 en = 0;
    #407 en = 1;
    #880 clrn = 0;
    #55 clrn = 1;
    #925 $finish;
  end
  initial begin
    $timeformat(-10, 0, "", 1);
    $monitor("%t Q1=%0d Q2=%0d C1=%0d C2=%0d G=%0d CLK=%0d", $realtime, q1, q2, c1, c2, g, clk);
  end
endmodule
)";

class TempDir {
public:
    TempDir() {
        path = fs::temp_directory_path() /
               ("z9road_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const std::string& name, const std::string& text = {}) const {
        const std::string p = (path / name).string();
        if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path path;

private:
    static inline int s_count = 0;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        CDigitalModel* gate = c.Add("G1", 65, kAndPins);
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

// Runs a program; its standard output, or nothing when it could not run.
std::optional<std::string> Capture(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

bool HaveIverilog() { return Capture("command -v iverilog >/dev/null && echo yes").has_value(); }

// The $monitor lines as edges per signal; x reads -1.
std::map<std::string, Changes> ParseMonitor(const std::string& text) {
    std::map<std::string, Changes> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int64_t time = 0;
        if (!(words >> time)) continue;
        std::string field;
        while (words >> field) {
            const size_t eq = field.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = field.substr(0, eq);
            const std::string v = field.substr(eq + 1);
            const int64_t value = v.find_first_of("xXzZ") != std::string::npos ? -1 : std::stoll(v);
            Changes& changes = out[name];
            if (!changes.empty() && changes.back().first == time) changes.pop_back();
            if (!changes.empty() && changes.back().second == value) continue;
            changes.emplace_back(time, value);
        }
    }
    return out;
}

Changes Until(const Changes& changes, int64_t end) {
    Changes out;
    for (const auto& change : changes)
        if (change.first <= end) out.push_back(change);
    return out;
}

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
    ASSERT_TRUE(Capture("iverilog -o " + program + " " + source).has_value());
    const std::optional<std::string> monitor = Capture("vvp -n " + program);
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
