// The engine program against ngspice's own batch program on the same
// 100k-point transient, whole process against whole process: start, load,
// simulate, deliver the results (through the framer for the engine).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineLineTag.h"
#include "engine/EngineStreamFramer.h"
#include "platform/Process.h"

namespace {

const char* kDeck =
    "RC low-pass, 100k points\n"
    "V1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\n"
    "R1 in out 1k\n"
    "C1 out 0 100n\n"
    ".tran 20n 2m 0 20n\n";

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "z9bench.XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void XrezerTransient100k(benchmark::State& state) {
    Folder folder;
    const std::string deck = std::string(">NETLIST\n") + kDeck + ">ENDNET\n";
    size_t points = 0;
    for (auto _ : state) {
        Process engine;
        Process::StartOptions options;
        options.workingDir = folder.path.string();
        if (!engine.Start(Z9_XREZER_PATH, {"-ipc", "INTERACTIVE", "0"}, options)) {
            state.SkipWithError("cannot start xrezer");
            return;
        }
        engine.WriteStdin(deck);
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
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(XrezerTransient100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// ngspice's batch program on the same deck, handing its results on as a
// raw file or as a printed table on stdout (without either it runs nothing).
void NgspiceBatch(benchmark::State& state, bool rawFile) {
    Folder folder;
    {
        std::ofstream(folder.path / "deck.cir")
            << kDeck << (rawFile ? "" : ".print tran v(in) v(out) i(v1)\n") << ".end\n";
    }
    for (auto _ : state) {
        Process ngspice;
        Process::StartOptions options;
        options.workingDir = folder.path.string();
        std::vector<std::string> args = {"-b"};
        if (rawFile) args.insert(args.end(), {"-r", "out.raw"});
        args.push_back("deck.cir");
        if (!ngspice.Start("ngspice", args, options)) {
            state.SkipWithError("cannot start ngspice");
            return;
        }
        ngspice.CloseStdin();
        std::string ignored;
        while (!ngspice.StdoutAtEnd() || !ngspice.StderrAtEnd()) {
            ngspice.WaitForData(60000);
            ngspice.ReadStdout(ignored);
            ngspice.ReadStderr(ignored);
            ignored.clear();
        }
        ngspice.Wait(60000);
    }
}
BENCHMARK_CAPTURE(NgspiceBatch, printed_table, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(NgspiceBatch, raw_file, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
