// Plots files and text export: a file of 1,000,000 rows of two columns read
// into a graph beside a strtod loop over the same text, and a table of
// eight plots of 1,000,000 points written as text beside an snprintf loop
// that prints the same numbers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Times reading a plots file and writing a table as text, each beside a plain C loop doing the
// same work. Both readers take the file from PlotsPath, which writes the text of PlotsText on
// first use, and both writers take the graph from EightPlots. These inputs are built once, before
// the timed loops, and shared, so a change to one of them affects both sides of a comparison.
constexpr int kRows = 1000000;

const std::string& PlotsText() {
    static const std::string text = [] {
        std::string t = "time v(out)\n";
        char line[64];
        for (int i = 0; i < kRows; ++i) {
            // Row 1 reads " 1.00000000e-09  5.00000100e-01". A row has 32 characters with its line
            // end, well within the buffer.
            std::snprintf(line, sizeof line, " %.8e  %.8e\n", i * 1e-9, 0.5 + 1e-7 * i);
            t += line;
        }
        return t;
    }();
    return text;
}

const std::string& PlotsPath() {
    static const std::string path = [] {
        // The process id in the name keeps runs going on at the same time from writing to one
        // file.
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("z9_plotsfile_bench_" + std::to_string(::getpid()) + ".txt"))
                                  .string();
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // anyone gets the path.
        std::ofstream(p, std::ios::binary) << PlotsText();
        return p;
    }();
    return path;
}

void BM_LoadPlotsFile(benchmark::State& state) {
    ScriptedUi ui;
    const std::string& path = PlotsPath();
    for (auto _ : state) {
        // A new graph for each iteration, so signals do not pile up from one load to the next.
        auto g = std::make_unique<CGraphDoc>();
        g->LoadPlotsFile(path);
        benchmark::DoNotOptimize(g->GetSignalCount());
        // Freeing a million rows is no part of loading, so it happens with the clock stopped.
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadPlotsFile)->Unit(benchmark::kMillisecond);

// Baseline: the file read whole and every number of it taken by strtod.
void BM_LoadPlotsFileBaselineStrtod(benchmark::State& state) {
    const std::string& path = PlotsPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Starts after the header line, whose words strtod could not read as numbers.
        const char* p = text.c_str() + text.find('\n') + 1;
        std::vector<double> x, y;
        x.reserve(kRows);
        y.reserve(kRows);
        char* end = nullptr;
        for (;;) {
            // strtod skips leading white space, line ends included, so rows need no handling of
            // their own. When no number is left it sets end back to p, which ends the loop.
            const double a = std::strtod(p, &end);
            if (end == p) break;
            const double b = std::strtod(end, &end);
            x.push_back(a);
            y.push_back(b);
            p = end;
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadPlotsFileBaselineStrtod)->Unit(benchmark::kMillisecond);

// A graph of an index and eight plots of kRows points.
CGraphDoc& EightPlots() {
    static std::unique_ptr<CGraphDoc> graph = [] {
        auto g = std::make_unique<CGraphDoc>();
        auto* index = new TSignal("time", "time");
        index->SetIndexFlag(1);
        for (int i = 0; i < kRows; ++i) index->AppendValue(i * 1e-9);
        g->AddSignal(index, true, true, false);
        for (int k = 0; k < 8; ++k) {
            auto* plot = new TSignal("v(" + std::to_string(k) + ")", "");
            // Plot k starts at 0.25 * k and rises by just under 0.1, so plot 7 runs from 1.75 to
            // about 1.85 and no two plots overlap.
            for (int i = 0; i < kRows; ++i) plot->AppendValue(0.25 * k + 1e-7 * i);
            plot->SetIndexSignal(index);
            plot->SetShown(1);
            g->AddSignal(plot, true, true, false);
        }
        g->m_numberFormat = 0;
        // Six digits, like the "%11.6e" in the baseline; keep the two in step.
        g->m_legendDigits = 6;
        return g;
    }();
    return *graph;
}

void BM_SaveAsText(benchmark::State& state) {
    ScriptedUi ui;
    CGraphDoc& g = EightPlots();
    std::string text;
    for (auto _ : state) {
        g.BuildTableText(text);
        benchmark::DoNotOptimize(text.data());
    }
    // Counts the eight plots and leaves out the index column. The baseline counts alike, so the
    // two rates can be compared.
    state.SetItemsProcessed(state.iterations() * kRows * 8);
}
BENCHMARK(BM_SaveAsText)->Unit(benchmark::kMillisecond);

// Baseline: the same numbers printed with snprintf into one text.
void BM_SaveAsTextBaselineSnprintf(benchmark::State& state) {
    CGraphDoc& g = EightPlots();
    std::vector<TSignal*> plots;
    // Null entries are skipped. The index is a signal too, so nine columns are printed per row.
    for (TSignal* s : g.GetSignals())
        if (s != nullptr) plots.push_back(s);
    std::string text;
    char field[64];
    for (auto _ : state) {
        text.clear();
        for (int i = 0; i < kRows; ++i) {
            for (TSignal* s : plots) {
                // A value such as 0.25 prints as "2.500000e-01", 12 characters, so the width of 11
                // adds no padding. n includes the tab.
                const int n = std::snprintf(field, sizeof field, "%11.6e\t", s->GetReal(i));
                text.append(field, static_cast<size_t>(n));
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows * 8);
}
BENCHMARK(BM_SaveAsTextBaselineSnprintf)->Unit(benchmark::kMillisecond);

}  // namespace
