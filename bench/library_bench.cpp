// Scanning generated model libraries: the time grows with the file, so a
// library ten times larger takes about ten times as long.
#include <benchmark/benchmark.h>

#include <string>

#include "behaviors/Library.h"

namespace {

// A library of about `bytes` bytes: a comment, a model card with a
// continuation, and subcircuits of a few elements, one with a nested
// definition.
std::string GeneratedLibrary(size_t bytes) {
    std::string text = "* generated library\r\n.model dmod D(is=1e-14)\r\n+ rs=1\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        const std::string name = "sub" + std::to_string(n);
        text += ".subckt " + name + " in out gnd ; block " + std::to_string(n) + "\r\n";
        text += "R1 in mid 1k\r\nC1 mid gnd 1n\r\n";
        if (n % 10 == 0) text += ".subckt inner" + name + " a\r\nr1 a 0 1\r\n.ends\r\n";
        text += "R2 mid out 2k\r\n* a comment inside\r\n.ends " + name + "\r\n\r\n";
    }
    return text;
}

void BM_ScanLibrary(benchmark::State& state) {
    const std::string text = GeneratedLibrary(static_cast<size_t>(state.range(0)) << 20);
    int models = 0;
    for (auto _ : state) {
        CLibrary library;
        library.ScanText(text);
        models = library.GetModelCount();
        benchmark::DoNotOptimize(models);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["models"] = models;
}

}  // namespace

BENCHMARK(BM_ScanLibrary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
