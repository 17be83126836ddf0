// One screen of a grid painted through the recording back end, for a
// 1,000-row and a 1,000,000-row uniform sheet, at the top and after a jump
// to the end (the long sheet should cost about what the short one does);
// and the pagination of 10,000 and 100,000 rows for printing.

#include <benchmark/benchmark.h>

#include <string>

#include "grid/GridCellArea.h"
#include "grid/GridCtrl.h"
#include "grid/GridPrint.h"
#include "grid/GridWindow.h"
#include "platform/RecordingDrawContext.h"

namespace {

constexpr int kPaintCols = 8;
constexpr int kShownRows = 40;

// A cell area of 600 by 800 whose drawing goes to a recording context.
class BenchWindow : public IGridWindow {
public:
    RecordingDrawContext dc;
    CSize ClientSize() const override { return {600, 800}; }
    void Draw(const std::function<void(DrawContext&)>& paint) override {
        dc.Clear();
        paint(dc);
    }
};

void FillRows(CGridCtrl& grid, int from, int to) {
    CGridCell cell;
    for (int r = from; r < to; ++r) {
        for (int c = 0; c < kPaintCols; ++c) {
            cell.SetText(std::to_string(c) + ":" + std::to_string(r));
            grid.SetCell(c, r, cell);
        }
    }
}

void Sheet(CGridCtrl& grid, BenchWindow& window, int rows) {
    grid.UseSectionWindows();
    grid.CellArea().SetWindow(&window);
    grid.EnableUpdate(0);
    grid.SetUniformRowHeight(1);
    grid.SetNumberCols(kPaintCols, 0);
    grid.SetNumberRows(rows, 0);
    FillRows(grid, 0, kShownRows);
    FillRows(grid, rows - kShownRows, rows);
    grid.EnableUpdate(1);
    grid.LayoutWindows(40 + 600 + 17, 20 + 800 + 17);
}

void BM_GridPaintScreen(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const bool atEnd = state.range(1) != 0;
    CGridCtrl grid;
    BenchWindow window;
    Sheet(grid, window, rows);
    if (atEnd) grid.SetTopRow(rows);
    for (auto _ : state) {
        window.dc.Clear();
        grid.CellArea().OnPaint(window.dc);
        benchmark::DoNotOptimize(window.dc.Records().size());
    }
    state.counters["top"] = grid.GetTopRow();
}
BENCHMARK(BM_GridPaintScreen)
    ->ArgNames({"rows", "end"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_GridPaginate(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CGridCtrl grid;
    grid.EnableUpdate(0);
    grid.SetNumberCols(kPaintCols, 0);
    grid.SetNumberRows(rows, 0);
    RecordingDrawContext printer({4960, 6400}, {600, 600});
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.PrintInit(printer, 0, 0, kPaintCols - 1, rows - 1));
    }
    state.counters["pages"] = static_cast<double>(grid.Printer().Pages().size());
}
BENCHMARK(BM_GridPaginate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
