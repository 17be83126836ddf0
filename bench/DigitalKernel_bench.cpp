// The digital kernel against Icarus Verilog on one gate netlist: a bank of
// ripple counters of six-NAND flip-flops with clear ("Nand 7400" and
// "Nand3") whose outputs feed "Exclusive Or 7486" parity chains, every gate
// 10 ns rise and fall, clocked by a bench-only driver. The same netlist as
// Verilog gate primitives is compiled once by iverilog and run by vvp as a
// child process over the same simulated span. Both must end with the same
// counts and parities. Events per second are the kernel's applied pin
// events over each wall time; run from a release build:
//   z9bench --benchmark_filter=DigitalKernel --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "digital/digital_support.h"

namespace {

constexpr int kCounters = 16;
constexpr int kBits = 8;
constexpr int kClockEdges = 20000;     // 100 ns apart
constexpr int64_t kClearNs = 650;      // released while the clock is low, away from its edges
constexpr int64_t kEndNs = 2'010'000;  // well after the last edge has rippled through

// Drives "port" with the complement of what it reads back on "fb" half a
// period later, for a given number of edges, starting low.
class BenchClock : public TDevModel {
public:
    static std::unique_ptr<BenchClock> Make() {
        auto clock = std::make_unique<BenchClock>();
        clock->AddModelPin("port", kDirectionOutput)->SetTypicalDelays("100n", "100n");
        clock->AddModelPin("fb", kDirectionInput);
        return clock;
    }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override {
        TDevModel::ResetState(doc, dc, doNotQueue);
        TModelPin* out = GetModelPin(0);
        out->driveLevel = out->scheduledLevel = out->newLevel = 0;
        out->driveStrength = out->scheduledStrength = out->newStrength = 3;
        m_edgesLeft = kClockEdges;
    }
    void Evaluate(CCktDoc* doc, DrawContext*) override {
        const int fed = GetModelPin(1)->inputLevel;
        if (m_edgesLeft == 0 || (fed != 0 && fed != 1)) return;
        --m_edgesLeft;
        SetOutput(GetModelPin(0), 1 - fed, 3);
        PropagateOutputs(doc);
    }

private:
    int m_edgesLeft = 0;
};

struct Bank {
    Bank() {
        circuit.doc.alertViolations = 0;
        auto* clock = static_cast<BenchClock*>(circuit.Place("CLK", BenchClock::Make()));
        clear = static_cast<TestSource*>(circuit.Place("CLR", TestSource::Make()));
        CWire* clockWire = circuit.Join("clk", {{clock, "port"}, {clock, "fb"}});
        CWire* clearWire = circuit.Join("clr", {{clear, "port"}});
        for (int c = 0; c < kCounters; ++c) {
            const std::string prefix = "c" + std::to_string(c) + "_";
            counters.push_back(
                std::make_unique<NandRippleCounter>(circuit, kBits, clockWire, clearWire, prefix));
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

    // Runs the span; answers the counts and parities as vvp prints them.
    std::string Run() {
        CCktDoc& doc = circuit.doc;
        doc.ResetDigitalSim(0);
        clear->Set(doc, 0);
        doc.stepInterval.SetInteger(kClearNs * 10);
        doc.StepDigitalSim();
        clear->Set(doc, 1);
        doc.stepInterval.SetInteger(1'000'000);
        while (doc.digitalTime < kEndNs * 10) {
            const int64_t left = kEndNs * 10 - doc.digitalTime;
            if (left < doc.stepInterval.GetInteger()) doc.stepInterval.SetInteger(left);
            doc.StepDigitalSim();
        }
        std::string text;
        for (int c = 0; c < kCounters; ++c) {
            text += std::to_string(counters[static_cast<size_t>(c)]->Value()) + " " +
                    std::to_string(parity[static_cast<size_t>(c)]->level) + "\n";
        }
        return text;
    }

    int64_t AppliedEvents() {
        int64_t events = 0;
        circuit.doc.ForEachDigitalPart(
            [&](CPartBase&, CDigitalModel& model) { events += model.outputChangeCount; });
        return events;
    }

    DigitalCircuit circuit;
    TestSource* clear;
    std::vector<std::unique_ptr<NandRippleCounter>> counters;
    std::vector<CWire*> parity;
};

std::string VerilogNetlist() {
    std::ostringstream v;
    v << "`timescale 1ns/100ps\nmodule bench;\n  reg clk = 0;\n  reg clr = 0;\n"
      << "  initial #" << kClearNs << " clr = 1;\n"
      << "  initial repeat (" << kClockEdges << ") #100 clk = ~clk;\n";
    for (int c = 0; c < kCounters; ++c) {
        const std::string p = "c" + std::to_string(c) + "_";
        std::string clockIn = "clk";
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
        std::string chain = "q_" + p + "0";
        for (int k = 1; k < kBits; ++k) {
            const std::string out = p + "p" + std::to_string(k);
            v << "  wire " << out << ";\n  xor #(10,10) (" << out << ", " << chain << ", q_" << p
              << k << ");\n";
            chain = out;
        }
    }
    v << "  initial begin\n    #" << kEndNs << ";\n";
    for (int c = 0; c < kCounters; ++c) {
        const std::string p = "c" + std::to_string(c) + "_";
        v << "    $display(\"%0d %0d\", {";
        for (int k = kBits - 1; k >= 0; --k) v << "q_" << p << k << (k > 0 ? ", " : "");
        v << "}, " << p << "p" << kBits - 1 << ");\n";
    }
    v << "    $finish;\n  end\nendmodule\n";
    return v.str();
}

bool HaveIcarus() {
    return system("command -v iverilog >/dev/null 2>&1 && command -v vvp >/dev/null 2>&1") == 0;
}

// Compiles the netlist once; answers the compiled file, empty on failure.
std::string CompiledNetlist() {
    static const std::string compiled = [] {
        const auto dir = std::filesystem::temp_directory_path() / "z9bench_digital";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "bench.v") << VerilogNetlist();
        const std::string out = (dir / "bench.vvp").string();
        const std::string command =
            "iverilog -o '" + out + "' '" + (dir / "bench.v").string() + "' 2>&1";
        return system(command.c_str()) == 0 ? out : std::string();
    }();
    return compiled;
}

// Runs vvp; answers its printed counts and its wall time in seconds.
std::string RunVvp(const std::string& compiled, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    FILE* child = popen(("vvp -n '" + compiled + "'").c_str(), "r");
    std::string text;
    if (child != nullptr) {
        char line[256];
        while (fgets(line, sizeof line, child) != nullptr) {
            const std::string s = line;
            if (!s.empty() && (s[0] >= '0' && s[0] <= '9')) text += s;
        }
        pclose(child);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return text;
}

void DigitalKernelRippleBank(benchmark::State& state) {
    if (!HaveIcarus()) {
        state.SkipWithError(
            "skipped: Icarus Verilog is not installed (scripts/install-deps --bench)");
        return;
    }
    const std::string compiled = CompiledNetlist();
    if (compiled.empty()) {
        state.SkipWithError("iverilog could not compile the netlist");
        return;
    }
    std::string ours;
    int64_t events = 0;
    double kernelSeconds = 0;
    for (auto _ : state) {
        Bank bank;
        const auto start = std::chrono::steady_clock::now();
        ours = bank.Run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        kernelSeconds = seconds;
        events = bank.AppliedEvents();
    }
    double vvpSeconds = 0;
    const std::string theirs = RunVvp(compiled, vvpSeconds);
    if (theirs != ours) {
        state.SkipWithError(("results differ: kernel\n" + ours + "vvp\n" + theirs).c_str());
        return;
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["kernel_events_per_s"] = static_cast<double>(events) / kernelSeconds;
    state.counters["vvp_events_per_s"] = static_cast<double>(events) / vvpSeconds;
    state.counters["vvp_seconds"] = vvpSeconds;
    state.counters["ratio"] = vvpSeconds / kernelSeconds;
}
BENCHMARK(DigitalKernelRippleBank)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
