// The digital kernel against Icarus Verilog on one gate netlist: a bank of
// ripple counters of six-NAND flip-flops with clear ("Nand 7400" and
// "Nand3") whose outputs feed "Exclusive Or 7486" parity chains, every gate
// 10 ns rise and fall, clocked by a bench-only driver. The same netlist as
// Verilog gate primitives is compiled once by iverilog and run by vvp as a
// child process over the same simulated span. Both must end with the same
// counts and parities. Events per second are the kernel's applied pin
// events over each wall time. A second bank holds real counter models
// (74161 and 74163 cascades, 7490 and 7493 ripple chains, 74193 chains),
// matched on the Verilog side by one behavioural module per counter type;
// it runs alone and mixed with the gate bank. A third bank is run as a user
// runs a circuit: placed port parts, one clock part, probes recording every
// output into traces, and a step of the Go interval at a time.
//
// Each bank runs a few rounds, the kernel and vvp one after the other in
// every round; the medians give both rates and their ratio, so one
// disturbed run moves neither. The machine's load is read before and after:
// when the 1-minute load passes the cores the bench may use, the figures
// are marked as taken on a loaded machine. Run from a release build, on
// idle cores:
//   taskset -c 4-7 z9bench --benchmark_filter=DigitalKernel
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "digital/digital_support.h"
#include "digital/port_support.h"

namespace {

// Builds every circuit twice, once as kernel parts (Bank, UserBank) and once as Verilog text
// (VerilogNetlist, UserBankVerilog), and has CompareWithVvp run both and compare the text they
// print. The texts must be equal character for character, so both builders have to create and
// print counters and chips in the same order. Each round gets a new bank, and its Run must come
// before AppliedEvents sums the event counts. A change to the wiring, the clear time or the span
// on one side needs the same change on the other.
constexpr int kCounters = 16;
constexpr int kBits = 8;
// The edges fall from 100 ns to 2,000,000 ns, and since their number is even the clock ends low,
// as it began.
constexpr int kClockEdges = 20000;     // 100 ns apart
// Edge 6 at 600 ns takes the clock low and edge 7 at 700 ns takes it high, so 650 has 50 ns to
// spare on both sides. The banks then have 9997 rising edges left to count (700 to 1,999,900 ns)
// and 9997 falling ones (800 to 2,000,000 ns).
constexpr int64_t kClearNs = 650;      // released while the clock is low, away from its edges
// Leaves 10,000 ns after the last edge at 2,000,000 ns, against gate and output delays of 10 ns
// each.
constexpr int64_t kEndNs = 2'010'000;  // well after the last edge has rippled through

// Drives "port" with the complement of what it reads back on "fb" half a
// period later, for a given number of edges, starting low.
class BenchClock : public TDevModel {
public:
    static std::unique_ptr<BenchClock> Make() {
        auto clock = std::make_unique<BenchClock>();
        // The output delay is the half period: an edge asked for in Evaluate appears 100 ns later,
        // comes back on "fb" and asks for the next one.
        clock->AddModelPin("port", kDirectionOutput)->SetTypicalDelays("100n", "100n");
        clock->AddModelPin("fb", kDirectionInput);
        return clock;
    }
    // The base reset runs first, so the known low level written here is what remains. Evaluate
    // needs a 0 or 1 on "fb" to start; with an unknown level the clock would never begin to
    // toggle.
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override {
        TDevModel::ResetState(doc, dc, doNotQueue);
        TModelPin* out = GetModelPin(0);
        out->driveLevel = out->scheduledLevel = out->newLevel = 0;
        out->driveStrength = out->scheduledStrength = out->newStrength = 3;
        m_edgesLeft = kClockEdges;
    }
    void Evaluate(CCktDoc* doc, DrawContext*) override {
        const int fed = GetModelPin(1)->inputLevel;
        // An unknown level on "fb" uses up no edge. Once the edges are spent nothing more is
        // scheduled, and the output keeps its last level.
        if (m_edgesLeft == 0 || (fed != 0 && fed != 1)) return;
        --m_edgesLeft;
        SetOutput(GetModelPin(0), 1 - fed, 3);
        PropagateOutputs(doc);
    }

private:
    int m_edgesLeft = 0;
};

// The counter chains: each type's chips joined as the issue of real boards
// would join them, every output 10 ns rise and fall.
constexpr int kChains = 4;
// Five types of four chains of four chips make 80 chips; the gate bank has 16 * 8 flip-flops of
// six NANDs and 16 * 7 XORs, 880 gates.
constexpr int kChips = 4;
enum class ChainType { C161, C163, C7490, C7493, C193 };
// Both the kernel bank and the Verilog text walk this array, which keeps their chips in the same
// order.
constexpr ChainType kChainTypes[] = {ChainType::C161, ChainType::C163, ChainType::C7490,
                                     ChainType::C7493, ChainType::C193};

// The name serves as the prefix of the part and wire names and also as the Verilog module name, so
// it must match the modules in kCounterModules.
const char* ChainName(ChainType type) {
    switch (type) {
        case ChainType::C161:
            return "c161";
        case ChainType::C163:
            return "c163";
        case ChainType::C7490:
            return "c7490";
        case ChainType::C7493:
            return "c7493";
        case ChainType::C193:
            return "c193";
    }
    return "";
}

// The kernel side of the gate and counter banks. The constructor only places and wires; Run resets
// the simulation, drives the sources and steps it.
struct Bank {
    Bank(bool gates, bool counterChains) {
        circuit.doc.alertViolations = 0;
        auto* clock = static_cast<BenchClock*>(circuit.Place("CLK", BenchClock::Make()));
        clear = static_cast<TestSource*>(circuit.Place("CLR", TestSource::Make()));
        // The clock's output and its feedback input share one wire, which closes the loop that
        // keeps BenchClock running.
        CWire* clockWire = circuit.Join("clk", {{clock, "port"}, {clock, "fb"}});
        CWire* clearWire = circuit.Join("clr", {{clear, "port"}});
        if (counterChains) AddCounterChains(clockWire);
        // Without gates the loop ends before its first pass, so counters and parity stay empty and
        // Run prints chip counts alone.
        for (int c = 0; gates && c < kCounters; ++c) {
            const std::string prefix = "c" + std::to_string(c) + "_";
            counters.push_back(
                std::make_unique<NandRippleCounter>(circuit, kBits, clockWire, clearWire, prefix));
            // The chain starts at bit 0 and each gate XORs in the next bit, so the wire left after
            // bit 7 is the parity of the whole count: 13 is 1101 in binary, three ones, parity 1.
            CWire* chain = counters.back()->q[0];
            for (int k = 1; k < kBits; ++k) {
                CDigitalModel* gate =
                    circuit.Add(prefix + "X" + std::to_string(k), 18, {{"Y"}, {}, {}});
                gate->FindModelPin("A")->ConnectWire(chain);
                gate->FindModelPin("B")->ConnectWire(counters.back()->q[static_cast<size_t>(k)]);
                chain = circuit.Join(prefix + "p" + std::to_string(k), {{gate, "Y"}});
            }
            parity.push_back(chain);
        }
    }

    // Wires the chips of every type into chains. The sources are placed here and not in the
    // constructor because a bank of gates alone has no use for them; their null pointers tell Run
    // to leave them out.
    void AddCounterChains(CWire* clockWire) {
        reset = static_cast<TestSource*>(circuit.Place("RST", TestSource::Make()));
        resetLow = static_cast<TestSource*>(circuit.Place("RSTN", TestSource::Make()));
        one = static_cast<TestSource*>(circuit.Place("ONE", TestSource::Make()));
        zero = static_cast<TestSource*>(circuit.Place("ZERO", TestSource::Make()));
        CWire* rst = circuit.Join("rst", {{reset, "port"}});
        CWire* rstn = circuit.Join("rstn", {{resetLow, "port"}});
        CWire* high = circuit.Join("one", {{one, "port"}});
        CWire* low = circuit.Join("zero", {{zero, "port"}});
        const auto pin = [](CDigitalModel* m, const char* name, CWire* w) {
            m->FindModelPin(name)->ConnectWire(w);
        };
        for (ChainType type : kChainTypes) {
            for (int chain = 0; chain < kChains; ++chain) {
                // What links a chip to the one before it: the carry that enables it for the 161
                // and 163, the signal that clocks it for the other types.
                CWire* in = clockWire;
                for (int chip = 0; chip < kChips; ++chip) {
                    const std::string name = std::string(ChainName(type)) + "_" +
                                             std::to_string(chain) + "_" + std::to_string(chip);
                    CDigitalModel* m = nullptr;
                    CWire* next = nullptr;
                    switch (type) {
                        case ChainType::C161:
                        case ChainType::C163:
                            m = circuit.Add(name, type == ChainType::C161 ? 6 : 40,
                                            {{"CARRY", "QA", "QB", "QC", "QD"}, {}, {}});
                            // Every 161 and 163 of a chain is clocked by the common clock; only
                            // the enables ripple. The first chip is enabled all the time, the
                            // later ones while the carry before them is high.
                            pin(m, "CK", clockWire);
                            pin(m, "CLR", rst);
                            pin(m, "LOAD", low);
                            for (const char* d : {"A", "B", "C", "D"}) pin(m, d, low);
                            pin(m, "ENT", chip == 0 ? high : in);
                            pin(m, "ENP", chip == 0 ? high : in);
                            next = circuit.Join(name + "_co", {{m, "CARRY"}});
                            break;
                        case ChainType::C7490:
                        case ChainType::C7493: {
                            const bool decade = type == ChainType::C7490;
                            m = circuit.Add(name, decade ? 111 : 114,
                                            {{"QA", "QB", "QC", "QD"}, {}, {}});
                            // QD of one chip clocks CKA of the next. It falls as the count wraps,
                            // which is the edge the Verilog modules count on too.
                            pin(m, "CKA", in);
                            pin(m, "R01", rst);
                            pin(m, "R02", rst);
                            if (decade) {
                                pin(m, "R91", low);
                                pin(m, "R92", low);
                            }
                            // QA feeds the chip's own second clock, so the one-bit stage and the
                            // three-bit stage count as one: 0 to 9 for the 7490, 0 to 15 for the
                            // 7493.
                            circuit.Join(name + "_qa", {{m, "QA"}, {m, "CKB"}});
                            next = circuit.Join(name + "_qd", {{m, "QD"}});
                            break;
                        }
                        case ChainType::C193:
                            m = circuit.Add(name, 99,
                                            {{"CO", "BO", "QA", "QB", "QC", "QD"}, {}, {}});
                            // The carry out clocks the next chip's Up input, while Down is held
                            // high so that it never sees an edge.
                            pin(m, "Up", in);
                            pin(m, "Down", high);
                            // Reset by loading zeros: a load makes the count, and
                            // with it the carry into the next chip, known at once,
                            // where a clear leaves the carry at its initial level.
                            pin(m, "Clr", low);
                            pin(m, "Load", rstn);
                            for (const char* d : {"A", "B", "C", "D"}) pin(m, d, low);
                            circuit.Join(name + "_bo", {{m, "BO"}});
                            next = circuit.Join(name + "_co", {{m, "CO"}});
                            break;
                    }
                    // Outputs on wires of their own, as on a board: an event
                    // is applied to a pin through its wire.
                    for (const char* q : {"QA", "QB", "QC", "QD"}) {
                        // Skips outputs that the switch has already wired. On a 7490 or 7493 those
                        // are QA and QD, so only QB and QC get a wire here; on the other types all
                        // four do.
                        if (m->FindModelPin(q)->GetFirstWire() == nullptr)
                            circuit.Join(name + "_" + q, {{m, q}});
                    }
                    // Pushed by type, then chain, then chip, the order in which VerilogNetlist
                    // fills chipNames. Run prints in this order, so the two must stay alike.
                    chips.push_back(m);
                    in = next;
                }
            }
        }
    }

    // Runs the span; answers the counts and parities as vvp prints them,
    // then each counter chip's count.
    std::string Run() {
        CCktDoc& doc = circuit.doc;
        // The reset comes before the sources are set, so that the levels set below are the ones
        // the run starts from.
        doc.ResetDigitalSim(0);
        if (reset != nullptr) {
            // Holds the chips in reset for the first step: rst high clears them, or for the 193
            // rstn low loads zeros. The gates' clear is the other way round, low to clear.
            reset->Set(doc, 1);
            resetLow->Set(doc, 0);
            one->Set(doc, 1);
            zero->Set(doc, 0);
        }
        clear->Set(doc, 0);
        // Simulated time has ten ticks to the nanosecond, so the first step covers 6500 ticks and
        // ends exactly where the clears are released.
        doc.stepInterval.SetInteger(kClearNs * 10);
        doc.StepDigitalSim();
        clear->Set(doc, 1);
        if (reset != nullptr) {
            reset->Set(doc, 0);
            resetLow->Set(doc, 1);
        }
        doc.stepInterval.SetInteger(1'000'000);
        // Steps of 1,000,000 ticks do not divide the rest of the span. After the first 6500 ticks,
        // twenty of them reach 20,006,500, and the last step is cut to 93,500 to stop at
        // 20,100,000, the moment at which the Verilog side prints.
        while (doc.digitalTime < kEndNs * 10) {
            const int64_t left = kEndNs * 10 - doc.digitalTime;
            if (left < doc.stepInterval.GetInteger()) doc.stepInterval.SetInteger(left);
            doc.StepDigitalSim();
        }
        std::string text;
        for (size_t c = 0; c < counters.size(); ++c) {
            // One line per gate counter. 9997 rising edges on eight bits leave 9997 mod 256 = 13,
            // so the line reads "13 1".
            text += std::to_string(counters[c]->Value()) + " " + std::to_string(parity[c]->level) +
                    "\n";
        }
        for (CDigitalModel* chip : chips) {
            int value = 0;
            for (int bit = 0; bit < 4; ++bit) {
                // Builds the pin names QA to QD from the bit number, with QA as the lowest bit.
                const int level =
                    chip->FindModelPin(std::string("Q") + char('A' + bit))->driveLevel;
                // An unknown bit has no number to print. The words cannot match vvp's output, of
                // which RunVvp keeps only lines starting with a digit, so the round ends as a
                // mismatch.
                if (level != 0 && level != 1) return text + "unknown count\n";
                value |= level << bit;
            }
            text += std::to_string(value) + "\n";
        }
        return text;
    }

    // Adds up the output changes that every digital model has counted; meaningful once Run has
    // ended.
    int64_t AppliedEvents() {
        int64_t events = 0;
        circuit.doc.ForEachDigitalPart(
            [&](CPartBase&, CDigitalModel& model) { events += model.outputChangeCount; });
        return events;
    }

    // Declared first, so it is destroyed last, after the counters that were built on it.
    DigitalCircuit circuit;
    TestSource* clear;
    // These four stay null in a bank without counter chains, and Run tests reset on behalf of all
    // of them.
    TestSource* reset = nullptr;
    TestSource* resetLow = nullptr;
    TestSource* one = nullptr;
    TestSource* zero = nullptr;
    std::vector<std::unique_ptr<NandRippleCounter>> counters;
    std::vector<CWire*> parity;
    std::vector<CDigitalModel*> chips;
};

// One behavioural module per counter type, from the models' own rules, with
// the same 10 ns output delays.
const char kCounterModules[] =
    R"(module c161(input ck, clr, ent, enp, output reg [3:0] q, output carry);
  always @(posedge ck or posedge clr) if (clr) q <= #10 0; else if (ent && enp) q <= #10 q + 1;
  assign #10 carry = ent && q == 15;
endmodule
module c163(input ck, clr, ent, enp, output reg [3:0] q, output carry);
  always @(posedge ck) if (clr) q <= #10 0; else if (ent && enp) q <= #10 q + 1;
  assign #10 carry = ent && q == 15;
endmodule
module c7490(input cka, r0, output [3:0] q);
  reg qa; reg [2:0] qbd;
  always @(negedge cka or posedge r0) if (r0) qa <= #10 0; else qa <= #10 !qa;
  always @(negedge qa or posedge r0) if (r0) qbd <= #10 0; else qbd <= #10 (qbd >= 4) ? 0 : qbd + 1;
  assign q = {qbd, qa};
endmodule
module c7493(input cka, r0, output [3:0] q);
  reg qa; reg [2:0] qbd;
  always @(negedge cka or posedge r0) if (r0) qa <= #10 0; else qa <= #10 !qa;
  always @(negedge qa or posedge r0) if (r0) qbd <= #10 0; else qbd <= #10 qbd + 1;
  assign q = {qbd, qa};
endmodule
module c193(input up, clr, output reg [3:0] q, output co);
  always @(posedge up or posedge clr) if (clr) q <= #10 0; else q <= #10 q + 1;
  assign #10 co = !(!up && q == 15);
endmodule
)";

// Writes the same circuit as Bank does for the same two flags. The gates' clr is low to clear and
// the chips' rst is high to clear, so one statement at kClearNs raises the first and drops the
// second, as Run does with its sources.
std::string VerilogNetlist(bool gates, bool counterChains) {
    std::ostringstream v;
    v << "`timescale 1ns/100ps\n"
      << kCounterModules << "module bench;\n  reg clk = 0;\n"
      << "  reg clr = 0;\n  reg rst = 1;\n"
      << "  initial #" << kClearNs << " begin clr = 1; rst = 0; end\n"
      << "  initial repeat (" << kClockEdges << ") #100 clk = ~clk;\n";
    std::vector<std::string> chipNames;
    for (ChainType type : kChainTypes) {
        for (int chain = 0; counterChains && chain < kChains; ++chain) {
            // Holds the name of the net that links to the next chip, as the wire "in" does in
            // AddCounterChains.
            std::string in = "clk";
            for (int chip = 0; chip < kChips; ++chip) {
                const std::string n = std::string(ChainName(type)) + "_" + std::to_string(chain) +
                                      "_" + std::to_string(chip);
                v << "  wire [3:0] q_" << n << ";\n  wire o_" << n << ";\n  " << ChainName(type)
                  << " u_" << n << "(";
                switch (type) {
                    case ChainType::C161:
                    case ChainType::C163: {
                        // The first chip's enables are tied to a constant 1; later ones take the
                        // previous carry on both ent and enp.
                        const std::string en = chip == 0 ? "1'b1" : in;
                        v << "clk, rst, " << en << ", " << en << ", q_" << n << ", o_" << n;
                        break;
                    }
                    case ChainType::C7490:
                    case ChainType::C7493:
                        v << in << ", rst, q_" << n;
                        break;
                    case ChainType::C193:
                        v << in << ", rst, q_" << n << ", o_" << n;
                        break;
                }
                v << ");\n";
                // The ripple modules have no carry port, so bit 3 is given the name o_ as well.
                // Every type can then pass "o_" plus its name on to the next chip.
                if (type == ChainType::C7490 || type == ChainType::C7493)
                    v << "  assign o_" << n << " = q_" << n << "[3];\n";
                chipNames.push_back(n);
                in = "o_" + n;
            }
        }
    }
    for (int c = 0; gates && c < kCounters; ++c) {
        const std::string p = "c" + std::to_string(c) + "_";
        std::string clockIn = "clk";
        // Six NANDs make a flip-flop that loads its own complement (qn feeds n4) and so toggles on
        // each rising clock. The next stage is clocked by qn, which rises when q falls, and the
        // stages together count upwards.
        for (int k = 0; k < kBits; ++k) {
            const std::string s = p + std::to_string(k);
            v << "  wire n1_" << s << ", n2_" << s << ", n3_" << s << ", n4_" << s << ", q_" << s
              << ", qn_" << s << ";\n"
              << "  nand #(10,10) (n1_" << s << ", n4_" << s << ", n2_" << s << ");\n"
              << "  nand #(10,10) (n2_" << s << ", n1_" << s << ", clr, " << clockIn << ");\n"
              << "  nand #(10,10) (n3_" << s << ", n2_" << s << ", " << clockIn << ", n4_" << s
              << ");\n"
              << "  nand #(10,10) (n4_" << s << ", n3_" << s << ", clr, qn_" << s << ");\n"
              << "  nand #(10,10) (q_" << s << ", n2_" << s << ", qn_" << s << ");\n"
              << "  nand #(10,10) (qn_" << s << ", q_" << s << ", clr, n3_" << s << ");\n";
            clockIn = "qn_" + s;
        }
        // The same parity chain as in Bank: it starts from bit 0 and takes in bits 1 to 7, and p7
        // holds the result.
        std::string chain = "q_" + p + "0";
        for (int k = 1; k < kBits; ++k) {
            const std::string out = p + "p" + std::to_string(k);
            v << "  wire " << out << ";\n  xor #(10,10) (" << out << ", " << chain << ", q_" << p
              << k << ");\n";
            chain = out;
        }
    }
    v << "  initial begin\n    #" << kEndNs << ";\n";
    for (int c = 0; gates && c < kCounters; ++c) {
        const std::string p = "c" + std::to_string(c) + "_";
        v << "    $display(\"%0d %0d\", {";
        // Bits are listed from the highest down, because a Verilog concatenation puts its first
        // item in the top position.
        for (int k = kBits - 1; k >= 0; --k) v << "q_" << p << k << (k > 0 ? ", " : "");
        v << "}, " << p << "p" << kBits - 1 << ");\n";
    }
    // Chip counts follow the gate counters, as in Bank::Run. After 9997 edges the chips of a 161
    // chain print 13, 0, 7, 2 (9997 is 0x270D, lowest digit first) and those of a 7490 chain 7, 9,
    // 9, 9.
    for (const std::string& n : chipNames) v << "    $display(\"%0d\", q_" << n << ");\n";
    v << "    $finish;\n  end\nendmodule\n";
    return v.str();
}

// The shell returns 0 only if it finds both programs, since && stops at the first that is absent.
bool HaveIcarus() {
    return system("command -v iverilog >/dev/null 2>&1 && command -v vvp >/dev/null 2>&1") == 0;
}

// Compiles the netlist; answers the compiled file, empty on failure.
std::string CompiledNetlist(bool gates, bool counterChains) {
    const auto dir = std::filesystem::temp_directory_path() / "z9bench_digital";
    std::filesystem::create_directories(dir);
    // Each choice of banks has its own file name, for example bench_gates_counters for the mixed
    // one, so the benchmarks do not overwrite each other's netlists.
    const std::string stem =
        std::string("bench") + (gates ? "_gates" : "") + (counterChains ? "_counters" : "");
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before iverilog reads it.
    std::ofstream(dir / (stem + ".v")) << VerilogNetlist(gates, counterChains);
    const std::string out = (dir / (stem + ".vvp")).string();
    const std::string command =
        "iverilog -o '" + out + "' '" + (dir / (stem + ".v")).string() + "' 2>&1";
    return system(command.c_str()) == 0 ? out : std::string();
}

// Runs vvp; answers its printed counts and its wall time in seconds.
std::string RunVvp(const std::string& compiled, double& seconds) {
    // The time runs from before the child is started until it has exited, so it takes in vvp's
    // start-up and its loading of the compiled file.
    const auto start = std::chrono::steady_clock::now();
    FILE* child = popen(("vvp -n '" + compiled + "'").c_str(), "r");
    std::string text;
    if (child != nullptr) {
        char line[256];
        while (fgets(line, sizeof line, child) != nullptr) {
            const std::string s = line;
            // Keeps only the printed results; other lines, such as a notice from $finish, do not
            // start with a digit. If the child could not be started the text stays empty, which
            // the caller sees as a mismatch.
            if (!s.empty() && (s[0] >= '0' && s[0] <= '9')) text += s;
        }
        // Waits for the child to end, so the clock below is read after its exit.
        pclose(child);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return text;
}

// An odd number, so that the median is a time really measured.
constexpr int kRounds = 3;

// The first field of /proc/loadavg, or -1 if it cannot be read. A load of -1 is below any core
// count, so it never raises the warning.
double OneMinuteLoad() {
    double load = -1;
    if (FILE* f = fopen("/proc/loadavg", "r")) {
        if (fscanf(f, "%lf", &load) != 1) load = -1;
        fclose(f);
    }
    return load;
}

// Counts the cores in the process's affinity mask rather than those of the machine: under taskset
// -c 4-7 it gives 4. If the mask cannot be read it assumes one core.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(CPU_COUNT(&set), 1);
}

// Needs at least one value. It sorts its own copy, so the caller's order is kept; with three
// values it returns the second, with an even number the upper of the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `kernel` (which answers its printed result, its event count and its
// wall time) and vvp on the compiled netlist in turn for every round; both
// must print the same. Reports the medians, their ratio and the load.
void CompareWithVvp(benchmark::State& state, const std::string& compiled,
                    const std::function<std::string(int64_t&, double&)>& kernel) {
    const double loadBefore = OneMinuteLoad();
    std::vector<double> kernelSeconds, vvpSeconds;
    int64_t events = 0;
    std::string mismatch;
    for (auto _ : state) {
        // A mismatch ends the rounds at once, because times for differing results mean nothing.
        for (int round = 0; round < kRounds && mismatch.empty(); ++round) {
            double seconds = 0;
            const std::string ours = kernel(events, seconds);
            kernelSeconds.push_back(seconds);
            double theirSeconds = 0;
            const std::string theirs = RunVvp(compiled, theirSeconds);
            vvpSeconds.push_back(theirSeconds);
            if (theirs != ours) mismatch = "results differ: kernel\n" + ours + "vvp\n" + theirs;
        }
        if (!mismatch.empty()) {
            // The benchmark library allows the loop to be left early once an error has been set,
            // and the return below keeps any figures from being reported.
            state.SkipWithError(mismatch.c_str());
            break;
        }
        // The registrations use manual time, so this median is the time the benchmark shows.
        state.SetIterationTime(Median(kernelSeconds));
    }
    if (!mismatch.empty()) return;
    const double loadAfter = OneMinuteLoad();
    const double ours = Median(kernelSeconds), theirs = Median(vvpSeconds);
    state.counters["events"] = static_cast<double>(events);
    // Both rates divide the kernel's own event count, taken from the last round, since vvp reports
    // none. The ratio is thus purely one of times: 2 s for vvp against 0.5 s for the kernel gives
    // 4, and above 1 the kernel is the faster.
    state.counters["kernel_events_per_s"] = static_cast<double>(events) / ours;
    state.counters["vvp_events_per_s"] = static_cast<double>(events) / theirs;
    state.counters["vvp_seconds"] = theirs;
    state.counters["ratio"] = theirs / ours;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAfter;
    const int cores = UsableCores();
    // The higher of the two readings decides, so load that came or went during the run is still
    // noticed. A load of 5.2 on four usable cores marks the result; 3.9 does not.
    if (std::max(loadBefore, loadAfter) > cores) {
        char text[160];
        snprintf(text, sizeof text, "LOADED MACHINE: 1-min load %.1f/%.1f over %d usable cores",
                 loadBefore, loadAfter, cores);
        state.SetLabel(text);
        fprintf(stderr, "warning: %s; the kernel and vvp figures are not comparable\n", text);
    }
}

// Compiles the netlist once, before any timing, and hands CompareWithVvp a function that does one
// kernel round. A missing or failing iverilog skips the benchmark with a message.
void RunBankAgainstVvp(benchmark::State& state, bool gates, bool counterChains) {
    if (!HaveIcarus()) {
        state.SkipWithError(
            "skipped: Icarus Verilog is not installed (scripts/install-deps --bench)");
        return;
    }
    const std::string compiled = CompiledNetlist(gates, counterChains);
    if (compiled.empty()) {
        state.SkipWithError("iverilog could not compile the netlist");
        return;
    }
    CompareWithVvp(state, compiled, [&](int64_t& events, double& seconds) {
        // A new bank for every round, so no round starts from the state or the event counts of the
        // one before. The clock starts after it is built, leaving placing and wiring out of the
        // time.
        Bank bank(gates, counterChains);
        const auto start = std::chrono::steady_clock::now();
        std::string ours = bank.Run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        events = bank.AppliedEvents();
        return ours;
    });
}
// ---- the bank as a user runs it --------------------------------------------------------

constexpr int kUserPairs = 24;
// 4,000,000 ticks, which at 200 ticks a step makes 20,000 calls of StepDigitalSim.
constexpr int64_t kUserEndNs = 400'000;
// 20 ns. It has to divide the 1200 ticks at which UserBank::Run releases the clear.
constexpr int64_t kGoIntervalTicks = 200;

// Bank leaves the second list empty, clears with CLR at 1 and holds LOAD at 0. Here both pins are
// named in it and driven the other way: 0 clears, and LOAD is held at 1 while counting.
const PinSetup kUser161Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {"CLR", "LOAD"}, {}};

// Pairs of cascaded 74161s with a gate on each pair, one clock part, the
// clear and the enables set as a command file would, probes on every
// output.
struct UserBank {
    UserBank() {
        CCktDoc& doc = c.doc;
        doc.SetCircuitMode(0);
        CWire* clk = c.Wire("clk");
        CWire* clrn = c.Wire("clrn");
        CWire* en = c.Wire("en");
        CWire* ldn = c.Wire("ldn");
        ports::Clock(c, "CLK", clk);
        clear = ports::Input(c, "CLRN", {clrn});
        enable = ports::Input(c, "EN", {en});
        load = ports::Input(c, "LDN", {ldn});
        const auto on = [](CDigitalModel* m, const char* pin, CWire* w) {
            m->FindModelPin(pin)->ConnectWire(w);
        };
        for (int k = 0; k < kUserPairs; ++k) {
            const std::string s = std::to_string(k);
            CDigitalModel* u1 = c.Add("U1_" + s, 6, kUser161Pins);
            CDigitalModel* u2 = c.Add("U2_" + s, 6, kUser161Pins);
            CWire* c1 = c.Wire("c1_" + s);
            std::vector<CWire*> q1, q2;
            // The outputs go in from QA to QD, so a wire's index in q1 or q2 is its bit number,
            // which the gate inputs and Run rely on.
            for (const char* pin : {"QA", "QB", "QC", "QD"}) {
                q1.push_back(c.Join("u1" + s + pin, {{u1, pin}}));
                q2.push_back(c.Join("u2" + s + pin, {{u2, pin}}));
            }
            for (CDigitalModel* u : {u1, u2}) {
                on(u, "CK", clk);
                on(u, "CLR", clrn);
                on(u, "LOAD", ldn);
            }
            on(u1, "ENT", en);
            on(u1, "ENP", en);
            on(u1, "CARRY", c1);
            // The second chip counts only while the first one's carry is high, which makes the
            // pair an eight-bit counter with u1 as the low half.
            on(u2, "ENT", c1);
            on(u2, "ENP", c1);
            CDigitalModel* gate = c.Add("G_" + s, 65, {{"Y"}, {}, {}});
            CWire* g = c.Wire("g_" + s);
            // ANDs the top bit of the low half with the bottom bit of the high half, as the
            // Verilog does. Its output adds events and a trace but is not among the printed
            // results.
            on(gate, "A", q1[3]);
            on(gate, "B", q2[0]);
            on(gate, "Y", g);
            ports::Probe(c, "Q1_" + s, q1);
            ports::Probe(c, "Q2_" + s, q2);
            ports::Probe(c, "G_" + s, {g});
            pairs.push_back({q1, q2});
        }
        // Traces are linked once all parts and probes are in place, and then the simulation is
        // reset. Run does not reset again, so a UserBank serves for one run.
        doc.LinkPartTraces();
        doc.ResetDigitalSim(1);
    }

    // Sets a port through the command object instead of writing its level directly. The command
    // names its part by index, so the port is first looked up in the document's part list.
    void Set(TInPort* port, int64_t value) {
        TSetCommand set(c.doc.GetDigitalResults());
        set.partIndex = c.doc.GetParts().FindElement(port);
        set.value = value;
        set.Execute();
    }

    // Each step one Go interval, as the run's timer gives them.
    std::string Run() {
        CCktDoc& doc = c.doc;
        Set(clear, 0);
        Set(enable, 1);
        Set(load, 1);
        doc.stepInterval.SetInteger(kGoIntervalTicks);
        while (doc.digitalTime < kUserEndNs * 10) {
            // Tests for equality, so a step must end exactly on 1200 ticks: the sixth step of 200
            // does. With an interval that jumps over it the clear would never be released. The
            // Verilog bench has the same moment as #120.
            if (doc.digitalTime == 1200) Set(clear, 1);
            doc.StepDigitalSim();
        }
        std::string text;
        for (const auto& [q1, q2] : pairs) {
            int value = 0;
            for (int bit = 0; bit < 4; ++bit) {
                if (q1[bit]->level < 0 || q2[bit]->level < 0) return text + "unknown count\n";
                // The first chip gives bits 0 to 3 and the second bits 4 to 7, matching the
                // concatenation {q2, q1} in the Verilog text.
                value |= q1[bit]->level << bit | q2[bit]->level << (bit + 4);
            }
            text += std::to_string(value) + "\n";
        }
        return text;
    }

    int64_t AppliedEvents() {
        int64_t events = 0;
        c.doc.ForEachDigitalPart(
            [&](CPartBase&, CDigitalModel& model) { events += model.outputChangeCount; });
        return events;
    }

    DigitalCircuit c;
    TInPort* clear;
    TInPort* enable;
    TInPort* load;
    std::vector<std::pair<std::vector<CWire*>, std::vector<CWire*>>> pairs;
};

// The Verilog twin of UserBank. The clock rises at 50, 150, 250 ns and so on, and the clear ends
// at 120 ns while it is low. That leaves 3999 rising edges, from 150 to 399,950 ns, and every pair
// prints 3999 mod 256 = 159: 15 in the low chip, 9 in the high one.
std::string UserBankVerilog() {
    std::ostringstream v;
    v << R"(`timescale 1ns/100ps
module counter161(input ck, input clrn, input ldn, input ent, input enp,
                  output [3:0] q, output carry);
  reg [3:0] cnt;
  always @(posedge ck or negedge clrn)
    if (!clrn) cnt <= 0;
    else if (ldn && ent && enp) cnt <= cnt + 1;
  assign #10 q = cnt;
  assign #10 carry = ent & (cnt == 4'hf);
endmodule
module bench;
  reg clk = 0, clrn = 0, en = 1, ldn = 1;
  always begin #50 clk = 1; #50 clk = 0; end
  initial #120 clrn = 1;
)";
    for (int k = 0; k < kUserPairs; ++k) {
        const std::string s = std::to_string(k);
        v << "  wire [3:0] q1_" << s << ", q2_" << s << ";\n  wire c1_" << s << ", c2_" << s
          << ", g_" << s << ";\n"
          << "  counter161 u1_" << s << "(clk, clrn, ldn, en, en, q1_" << s << ", c1_" << s
          << ");\n"
          << "  counter161 u2_" << s << "(clk, clrn, ldn, c1_" << s << ", c1_" << s << ", q2_" << s
          << ", c2_" << s << ");\n"
          << "  assign #10 g_" << s << " = q1_" << s << "[3] & q2_" << s << "[0];\n";
    }
    v << "  initial begin\n    #" << kUserEndNs << ";\n";
    for (int k = 0; k < kUserPairs; ++k)
        v << "    $display(\"%0d\", {q2_" << k << ", q1_" << k << "});\n";
    v << "    $finish;\n  end\nendmodule\n";
    return v.str();
}

void DigitalKernelUserBank(benchmark::State& state) {
    if (!HaveIcarus()) {
        state.SkipWithError("skipped: Icarus Verilog is not installed (scripts/install-deps)");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "z9bench_digital";
    std::filesystem::create_directories(dir);
    // As in CompiledNetlist, the temporary stream closes the file at the end of the statement,
    // before the compiler is started.
    std::ofstream(dir / "user.v") << UserBankVerilog();
    const std::string compiled = (dir / "user.vvp").string();
    if (system(
            ("iverilog -o '" + compiled + "' '" + (dir / "user.v").string() + "' 2>&1").c_str()) !=
        0) {
        state.SkipWithError("iverilog could not compile the netlist");
        return;
    }
    CompareWithVvp(state, compiled, [](int64_t& events, double& seconds) {
        UserBank bank;
        const auto start = std::chrono::steady_clock::now();
        std::string ours = bank.Run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        events = bank.AppliedEvents();
        return ours;
    });
}
// Manual time takes the figure from SetIterationTime. One iteration is enough because
// CompareWithVvp repeats the runs itself; more would keep adding their times to the same lists
// before each median.
BENCHMARK(DigitalKernelUserBank)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void DigitalKernelRippleBank(benchmark::State& state) { RunBankAgainstVvp(state, true, false); }
void DigitalKernelCounterBank(benchmark::State& state) { RunBankAgainstVvp(state, false, true); }
void DigitalKernelMixedBank(benchmark::State& state) { RunBankAgainstVvp(state, true, true); }
BENCHMARK(DigitalKernelRippleBank)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DigitalKernelCounterBank)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DigitalKernelMixedBank)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
