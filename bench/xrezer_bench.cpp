// The engine program against ngspice's own batch program on the same
// decks, whole process against whole process: start, load, simulate and
// deliver the results (through the workbench's framer for the engine, to a
// raw file or a printed table for ngspice). Xrezer/<deck> runs both
// alternately, seven times each, and reports the engine's median with
// ngspice's median (peer_ms) and their ratio; the engine should stay within
// 1.05 times of ngspice. Run it pinned, away from other work:
//   taskset -c 4-7 z9bench --benchmark_filter='^Xrezer/'
// Peak memory (long_line_50mb) is the largest resident size of any process
// the benchmark started so far (RUSAGE_CHILDREN), so run one benchmark per
// invocation to read it:
//   z9bench --benchmark_filter='^Xrezer/long_line_50mb'

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchInputs.h"
#include "NgspiceBatch.h"
#include "PeerComparison.h"
#include "engine/EngineLineTag.h"
#include "engine/EngineStreamFramer.h"
#include "platform/Process.h"

namespace {

const char* kRcTransientPrint = ".print tran v(in) v(out) i(v1)\n";

const char* kRcAc =
    "RC low-pass, 10k frequencies\n"
    "V1 in 0 DC 0 AC 1\n"
    "R1 in out 1k\n"
    "C1 out 0 100n\n"
    ".ac lin 10000 1 10meg\n";
const char* kRcAcPrint = ".print ac vm(out) vp(out)\n";

// 101 CMOS inverters in a ring: 202 transistors.
std::string RingOscillator() {
    std::string deck =
        "CMOS ring oscillator, 101 stages\n"
        "VDD vdd 0 DC 3.3\n"
        ".model nch nmos level=1 vto=0.7 kp=110u gamma=0.4 lambda=0.04 cgso=0.3n cgdo=0.3n\n"
        ".model pch pmos level=1 vto=-0.7 kp=50u gamma=0.57 lambda=0.05 cgso=0.3n cgdo=0.3n\n";
    const int stages = 101;
    for (int i = 0; i < stages; ++i) {
        const std::string in = "n" + std::to_string(i);
        const std::string out = "n" + std::to_string((i + 1) % stages);
        deck += "MP" + std::to_string(i) + " " + out + " " + in + " vdd vdd pch w=4u l=1u\n";
        deck += "MN" + std::to_string(i) + " " + out + " " + in + " 0 0 nch w=2u l=1u\n";
        deck += "C" + std::to_string(i) + " " + out + " 0 20f\n";
    }
    deck += ".ic v(n0)=0\n.tran 0.1n 1u 0 0.1n uic\n";
    return deck;
}
const char* kRingPrint = ".print tran v(n0) v(n50)\n";

// A device line of 50 MB (a parameter name nobody knows): the deck fails to
// load; what counts is the memory it takes to say so.
std::string LongLine() {
    return "long line\nV1 1 0 1\nR1 1 0 1k " + std::string(50'000'000, 'x') + "\n.op\n";
}
const char* kLongLinePrint = ".print op v(1)\n";

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

using DeckMaker = std::string (*)();

// One run of the engine program, from its start to the end of its stream
// through the workbench's framer. The deck is made after the engine
// started: a child forked from a benchmark holding a 50 MB deck would count
// that deck as its own memory.
bool RunXrezer(const Folder& folder, DeckMaker makeDeck, size_t& points) {
    Process engine;
    Process::StartOptions options;
    options.workingDir = folder.path.string();
    if (!engine.Start(Z9_XREZER_PATH, {"-ipc", "INTERACTIVE", "0"}, options)) return false;
    engine.WriteStdin(">NETLIST\n" + makeDeck() + ">ENDNET\n");
    EngineStreamFramer framer;
    EngineUnit unit;
    std::string bytes;
    points = 0;
    bool ended = false;
    while (!ended) {
        engine.WaitForData(60000);
        bytes.clear();
        engine.ReadStdout(bytes);
        std::string ignored;
        engine.ReadStderr(ignored);
        framer.Feed(bytes);
        if (engine.StdoutAtEnd()) framer.Finish();
        while (framer.Next(unit)) {
            if (unit.kind != EngineUnit::Kind::Line) continue;
            EngineLineTag tag = MatchEngineLineTag(unit.bytes);
            if (tag == EngineLineTag::DataB) ++points;
            if (tag == EngineLineTag::EndSession || tag == EngineLineTag::Aborted) ended = true;
        }
        if (engine.StdoutAtEnd()) break;
    }
    engine.CloseStdin();
    engine.Wait(60000);
    return ended;
}

void Xrezer(benchmark::State& state, DeckMaker makeDeck) {
    Folder folder;
    size_t points = 0;
    for (auto _ : state) {
        if (!RunXrezer(folder, makeDeck, points)) {
            state.SkipWithError("cannot start xrezer");
            return;
        }
    }
    state.counters["points"] = static_cast<double>(points);
    PeakMemory(state);
}

void WriteNgspiceDeck(const Folder& folder, DeckMaker makeDeck, const char* print, bool rawFile) {
    std::ofstream(folder.path / "deck.cir") << makeDeck() << (rawFile ? "" : print) << ".end\n";
}

// ngspice's batch program on the same deck, handing its results on as a
// raw file or as a printed table on stdout (without either it runs nothing).
void Ngspice(benchmark::State& state, DeckMaker makeDeck, const char* print, bool rawFile) {
    Folder folder;
    WriteNgspiceDeck(folder, makeDeck, print, rawFile);
    for (auto _ : state) {
        if (!RunNgspiceBatch(folder.path, rawFile)) {
            state.SkipWithError("cannot start ngspice");
            return;
        }
    }
    PeakMemory(state);
}

// The engine program and `ngspice -b` writing its raw file, alternately.
void XrezerAgainstNgspice(benchmark::State& state, DeckMaker makeDeck) {
    Folder ours, theirs;
    WriteNgspiceDeck(theirs, makeDeck, "", true);
    size_t points = 0;
    CompareWithPeer(
        state, [&] { return RunXrezer(ours, makeDeck, points); },
        [&] { return RunNgspiceBatch(theirs.path, true); });
    state.counters["points"] = static_cast<double>(points);
}

std::string RcTransient() { return kRcTransient; }
std::string RcAc() { return kRcAc; }

void Register() {
    const struct {
        const char* name;
        DeckMaker deck;
        const char* print;
        bool compared;  // against the raw file, in one benchmark
    } decks[] = {
        {"rc_tran_100k", RcTransient, kRcTransientPrint, true},
        {"rc_ac_10k", RcAc, kRcAcPrint, true},
        {"ring_osc_202", RingOscillator, kRingPrint, true},
        // Its figure is memory, which two programs in one benchmark would mix.
        {"long_line_50mb", LongLine, kLongLinePrint, false},
    };
    for (const auto& d : decks) {
        const DeckMaker deck = d.deck;
        const char* print = d.print;
        const std::string name = d.name;
        if (d.compared) {
            benchmark::RegisterBenchmark(
                ("Xrezer/" + name).c_str(),
                [deck](benchmark::State& s) { XrezerAgainstNgspice(s, deck); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
        } else {
            for (auto* b : {
                     benchmark::RegisterBenchmark(("Xrezer/" + name).c_str(),
                                                  [deck](benchmark::State& s) { Xrezer(s, deck); }),
                     benchmark::RegisterBenchmark(
                         ("NgspiceBatch/raw_file/" + name).c_str(),
                         [deck, print](benchmark::State& s) { Ngspice(s, deck, print, true); }),
                 })
                b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(5);
        }
        benchmark::RegisterBenchmark(
            ("NgspiceBatch/printed_table/" + name).c_str(),
            [deck, print](benchmark::State& s) { Ngspice(s, deck, print, false); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2)
            ->Repetitions(5);
    }
}

const bool kRegistered = (Register(), true);

}  // namespace
