// Importing a generated design: n two-pin parts in rows, each joined to the
// next by a net with one drawn segment. The time should grow about
// linearly: 2,000 parts within about twelve times the time of 200.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "interchange/DesignImport.h"
#include "interchange/design_support.h"
#include "platform/ScriptedUi.h"

namespace {

std::string GeneratedDesign(int parts) {
    using namespace design;
    std::string body;
    constexpr int kColumns = 40;
    for (int i = 0; i < parts; ++i) {
        const int x = (i % kColumns) * 20 + 10, y = (i / kColumns) * 10;
        body += Part("R" + std::to_string(i + 1), "R-US_0207/10", "1k",
                     {{"1", "1", x, y}, {"2", "2", x + 10, y}});
    }
    for (int i = 0; i + 1 < parts; ++i) {
        const int x = (i % kColumns) * 20 + 10, y = (i / kColumns) * 10;
        const int nx = ((i + 1) % kColumns) * 20 + 10, ny = ((i + 1) / kColumns) * 10;
        Path path{{x + 10, y}, {nx, ny}};
        // A new row is reached between the rows and left of them.
        if (ny != y) path = {{x + 10, y}, {x + 10, y + 5}, {5, y + 5}, {5, ny}, {nx, ny}};
        body +=
            Net("N" + std::to_string(i + 1),
                {{"R" + std::to_string(i + 1), "2", "2"}, {"R" + std::to_string(i + 2), "1", "1"}},
                path);
    }
    return design::Circuit(body, false);
}

void BM_ImportGeneratedDesign(benchmark::State& state) {
    const std::string text = GeneratedDesign(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ScriptedUi ui;
        ui.Answer(MsgAnswer::No);
        CCktDoc doc;
        LoadFromDesignFile(doc, text);
        benchmark::DoNotOptimize(doc.CountParts());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportGeneratedDesign)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference for the ratio of the two sizes: ten designs of a tenth of
// the parts each, imported in turn and kept until all are in, hold as many
// parts in memory as the large one. A small circuit alone stays in the
// caches, the large one does not; against this the large import shows what
// its size costs beyond that.
void BM_ImportTenGeneratedDesigns(benchmark::State& state) {
    const std::string text = GeneratedDesign(static_cast<int>(state.range(0)) / 10);
    for (auto _ : state) {
        ScriptedUi ui;
        ui.Answer(MsgAnswer::No);
        std::vector<std::unique_ptr<CCktDoc>> docs;
        for (int k = 0; k < 10; ++k) {
            docs.push_back(std::make_unique<CCktDoc>());
            LoadFromDesignFile(*docs.back(), text);
            benchmark::DoNotOptimize(docs.back()->CountParts());
        }
    }
}
BENCHMARK(BM_ImportTenGeneratedDesigns)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
