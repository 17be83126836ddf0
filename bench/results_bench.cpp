// Result vectors growing one point at a time as engine data arrives, and a
// calculator tree evaluated over them; the peer is a plain std::vector.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "results/ElementFunctions.h"
#include "results/VirtualExpression.h"

namespace {

void BM_ResultVectorAppend(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        Ref<CVirtualData> v(new CComplexVector);
        for (int32_t i = 0; i < n; ++i) v->Append(i, -i);
        benchmark::DoNotOptimize(v->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResultVectorAppend)->Arg(10000)->Arg(100000);

double ResidentBytesNow() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

// A run's signal as its points arrive: written by index, one point at a
// time, to 40 M points. carried_per_point: elements moved to new storage by
// the growths, per point (goal: about 2 at most); resident_per_point: the
// memory the vector takes per point at its end (8 bytes are its values).
void BM_ResultVectorGrowByIndex(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    double carried = 0, resident = 0;
    for (auto _ : state) {
        const double before = ResidentBytesNow();
        Ref<CVirtualData> v(new CRealVector);
        auto* vector = static_cast<CComplexVector*>(v.Get());
        int32_t capacity = 0;
        carried = 0;
        for (int32_t i = 0; i < n; ++i) {
            v->SetRealAtGrow(i, i);
            const int32_t now = vector->GetRealArray()->GetCapacity();
            if (now != capacity && capacity != 0) carried += i;
            capacity = now;
        }
        resident = ResidentBytesNow() - before;
        benchmark::DoNotOptimize(v->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["carried_per_point"] = carried / n;
    state.counters["resident_per_point"] = resident / n;
}
BENCHMARK(BM_ResultVectorGrowByIndex)->Arg(40000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StdVectorAppend(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<double> re, im;
        for (int32_t i = 0; i < n; ++i) {
            re.push_back(i);
            im.push_back(-i);
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdVectorAppend)->Arg(10000)->Arg(100000);

// db(v(out)/v(in)) as a whole, then released, as a signal re-evaluates.
void BM_DecibelOfQuotient(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    Ref<CVirtualExpression> out(
        new CSimulationVector(static_cast<CElementInList*>(nullptr), "v(out)", "", 1));
    Ref<CVirtualExpression> in(
        new CSimulationVector(static_cast<CElementInList*>(nullptr), "v(in)", "", 1));
    for (int32_t i = 0; i < n; ++i) {
        out->Append(1.0 + i, 0.5);
        in->Append(2.0, 1.0 + i);
    }
    Ref<CFunctionalExpression> quotient(
        new CFunctionalExpression(static_cast<CElementInList*>(nullptr), "", 6));
    quotient->SetArgument(0, out.Get());
    quotient->SetArgument(1, in.Get());
    quotient->SetArgCount(2);
    Ref<CFunctionalExpression> db(
        new CFunctionalExpression(static_cast<CElementInList*>(nullptr), "", 4));
    db->SetArgument(0, quotient.Get());
    db->SetArgCount(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(db->Evaluate());
        db->ReleaseResults();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DecibelOfQuotient)->Arg(100000);

}  // namespace
