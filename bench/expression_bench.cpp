// Calculator expressions typed by the user over a million-point AC result:
// the text compiled and its tree evaluated, against hand-written loops over
// std::vector<double> doing the same operations in one pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

// Sizes the signals, the plain columns and the item counts alike, so all four benchmarks report
// their rate over the same number of points.
constexpr int32_t kPoints = 1000000;

// Parallel arrays: re[i] and im[i] together are the complex value of row i.
struct ComplexColumns {
    std::vector<double> re, im;
};

// One AC result with the frequency index and five complex vectors, and the
// same numbers as plain columns for the hand-written loops.
struct AcData {
    Ref<CSimulationResult> result;
    ComplexColumns out, in, a, b, c;

    AcData() : result(new CSimulationResult(2, nullptr, 0, new CACsweep, nullptr)) {
        struct Column {
            const char* name;
            ComplexColumns* plain;
            double scale;
        };
        // The scales fix the expected results. Since v(in) is twice v(out) in both parts, the
        // quotient is 0.5 at every row, about -6.02 dB.
        const Column columns[] = {{"v(out)", &out, 1.0},
                                  {"v(in)", &in, 2.0},
                                  {"v(a)", &a, 0.5},
                                  {"v(b)", &b, 3.0},
                                  {"v(c)", &c, 1.5}};
        // Row 0 is set by name first, so that FindSignal has a signal to return. The loop then
        // writes through the pointer, without a lookup by name for each row.
        result->SetIndexSignalValue("frequency", 1.0, 0);
        TSignal* index = result->FindSignal("frequency");
        for (int32_t i = 0; i < kPoints; ++i) index->SetValueAt(1.0 + i, i);
        for (const Column& column : columns) {
            result->SetComplexSignalValue(column.name, 1.0, 0.0, 0, 0);
            TSignal* s = result->FindSignal(column.name);
            column.plain->re.resize(kPoints);
            column.plain->im.resize(kPoints);
            for (int32_t i = 0; i < kPoints; ++i) {
                // Rises from scale to just under twice scale, so the real part is never zero and
                // the quotient never divides by zero.
                const double re = column.scale * (1.0 + 1e-6 * i);
                const double im = column.scale * std::sin(1e-5 * i);
                s->SetComplexAt(re, im, i);
                column.plain->re[i] = re;
                column.plain->im[i] = im;
            }
        }
    }
};

// Built on the first call and shared by all four benchmarks. They call it ahead of their timed
// loops, so filling the million rows is not measured.
AcData& Data() {
    static AcData data;
    return data;
}

void CompileAndEvaluate(benchmark::State& state, const char* expression) {
    ScriptedUi ui;
    AcData& data = Data();
    for (auto _ : state) {
        // A fresh string for each pass, made inside the timed loop, so every compile starts from
        // the same text.
        std::string text = expression;
        // Holds the compiled tree until the pass ends; values is read while it is still held.
        Ref<CVirtualExpression> node(data.result->CompileExpression(text, false));
        CVirtualData* values = node->Evaluate();
        benchmark::DoNotOptimize(values->GetReal(kPoints - 1));
    }
    // Counts points, not arithmetic operations, so the rates compare directly with those of the
    // hand-written loops.
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ExpressionDecibelOfQuotient(benchmark::State& state) {
    CompileAndEvaluate(state, "db(v(out)/v(in))");
}
BENCHMARK(BM_ExpressionDecibelOfQuotient)->Unit(benchmark::kMillisecond);

void BM_ExpressionProductsAndSum(benchmark::State& state) {
    CompileAndEvaluate(state, "2*v(a)*v(b)+v(c)");
}
BENCHMARK(BM_ExpressionProductsAndSum)->Unit(benchmark::kMillisecond);

// 20 log10 |out / in|, the quotient complex.
void BM_LoopDecibelOfQuotient(benchmark::State& state) {
    const AcData& data = Data();
    for (auto _ : state) {
        // Allocated inside the timed loop, so the cost of fresh result columns is part of the
        // measured time.
        std::vector<double> re(kPoints), im(kPoints);
        for (int32_t i = 0; i < kPoints; ++i) {
            const double ar = data.out.re[i], ai = data.out.im[i];
            const double br = data.in.re[i], bi = data.in.im[i];
            // Division by way of the conjugate. At row 0, out is 1 and in is 2: d = 4, qr = 2 / 4
            // = 0.5, qi = 0.
            const double d = br * br + bi * bi;
            const double qr = (ar * br + ai * bi) / d;
            const double qi = (ai * br - ar * bi) / d;
            re[i] = 20.0 * std::log10(std::sqrt(qr * qr + qi * qi));
            // A decibel value is real, but the imaginary column is still written, so the loop
            // fills a whole complex result.
            im[i] = 0.0;
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LoopDecibelOfQuotient)->Unit(benchmark::kMillisecond);

// 2 a b + c, complex.
void BM_LoopProductsAndSum(benchmark::State& state) {
    const AcData& data = Data();
    for (auto _ : state) {
        std::vector<double> re(kPoints), im(kPoints);
        for (int32_t i = 0; i < kPoints; ++i) {
            // The factor 2 goes into a before the product. At row 0, a = 0.5, b = 3 and c = 1.5
            // give 1 * 3 + 1.5 = 4.5.
            const double ar = 2.0 * data.a.re[i], ai = 2.0 * data.a.im[i];
            const double br = data.b.re[i], bi = data.b.im[i];
            re[i] = ar * br - ai * bi + data.c.re[i];
            im[i] = ar * bi + ai * br + data.c.im[i];
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LoopProductsAndSum)->Unit(benchmark::kMillisecond);

}  // namespace
