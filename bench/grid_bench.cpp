// The grid's in-memory store at result-table size: 100,000 rows of 10 short
// texts filled through SetCell, read back row by row through GetCell, and
// sorted by one column, against std::stable_sort of the same keys.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridCtrl.h"

namespace {

constexpr int kCols = 10;

// Short texts whose first column sorts in a scrambled order.
std::string CellText(int col, int row) {
    char buffer[24];
    const unsigned key = (static_cast<unsigned>(row) * 2654435761u) % 1000003u;
    std::snprintf(buffer, sizeof buffer, "%c%07u", 'a' + col, col == 0 ? key : row);
    return buffer;
}

void Fill(CGridCtrl& grid, int rows) {
    grid.EnableUpdate(0);
    grid.SetNumberCols(kCols, 0);
    grid.SetNumberRows(rows, 0);
    CGridCell cell;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            cell.SetText(CellText(c, r));
            grid.SetCell(c, r, cell);
        }
    }
}

size_t ReadBack(CGridCtrl& grid, int rows) {
    CGridCell cell;
    size_t chars = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            grid.GetCell(c, r, cell);
            chars += static_cast<size_t>(cell.GetTextLength());
        }
    }
    return chars;
}

void GridFillAndRead(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    double bytesPerCell = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto grid = std::make_unique<CGridCtrl>();
        Fill(*grid, rows);
        const size_t after = mallinfo2().uordblks;
        bytesPerCell = static_cast<double>(after - before) / (static_cast<double>(rows) * kCols);
        benchmark::DoNotOptimize(ReadBack(*grid, rows));
        // The grid's teardown is not part of the figure.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_cell"] = bytesPerCell;
    state.SetComplexityN(rows);
}
BENCHMARK(GridFillAndRead)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void GridSortByColumn(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CGridCtrl grid;
    Fill(grid, rows);
    for (auto _ : state) {
        state.PauseTiming();
        // Each round sorts the same scrambled order again.
        grid.Sheet().dataSource->Empty();
        Fill(grid, rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(grid.Sheet().dataSource->SortByColumn(0, 0));
    }
}
BENCHMARK(GridSortByColumn)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peer: the same keys in a plain vector, stably sorted.
void StdStableSortSameKeys(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) keys.push_back(CellText(0, r));
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(StdStableSortSameKeys)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
