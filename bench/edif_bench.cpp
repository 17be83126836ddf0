// The EDIF export of generated digital circuits: a chain of two-input
// gates, each gate's output driving both inputs of the next, every net
// made as the connectivity update leaves it. The 10,000-gate circuit
// should take about ten times the 1,000-gate one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "document/EdifExport.h"
#include "model/IntPin.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

std::unique_ptr<CSymbol> GateSymbol() {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("NAND2");
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, 192), false);
    const char* names[] = {"A", "B", "Y"};
    for (int k = 0; k < 3; ++k) {
        auto pin = CPin::CPinAt(0, 96 * k);
        pin->SetName(names[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

std::unique_ptr<CCktDoc> GateChain(int gates) {
    auto doc = std::make_unique<CCktDoc>();
    CPart* previous = nullptr;
    for (int i = 0; i < gates; ++i) {
        auto* model = new CDigitalModel;
        model->m_text3 = "NAND2";
        model->AddModelPin("A", kDirectionInput);
        model->AddModelPin("B", kDirectionInput);
        model->AddModelPin("Y", kDirectionOutput);
        model->SetDocument(doc.get());
        model->AddRef();
        auto* part = new CPart(GateSymbol(), model, doc.get());
        model->Release();
        model->SetOwnerPart(part);
        part->AddToList(doc->GetParts());
        part->AddRef();
        part->AssignInstanceName("U" + std::to_string(i + 1), false);
        if (previous != nullptr) {
            CWire* wire = nullptr;
            doc->NewWire(wire);
            auto* from = static_cast<CDigitalModel*>(previous->GetBehavior());
            wire->AppendNewPin(previous->GetIntPin(2));
            wire->AppendNewPin(part->GetIntPin(0));
            wire->AppendNewPin(part->GetIntPin(1));
            wire->AddModelPin(from->GetModelPin(2));
            wire->AddModelPin(model->GetModelPin(0));
            wire->AddModelPin(model->GetModelPin(1));
        }
        previous = part;
    }
    return doc;
}

void BM_EdifExport(benchmark::State& state) {
    const auto doc = GateChain(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(BuildEdifText(*doc));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EdifExport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The reference for the ratio of the two sizes: ten chains of a tenth of
// the gates each, exported in turn, hold as many gates in memory as the
// large one. A 1,000-gate chain alone stays in the caches, the 10,000-gate
// one does not; against this the large export shows what its size costs
// beyond that.
void BM_EdifExportOfTenCircuits(benchmark::State& state) {
    std::vector<std::unique_ptr<CCktDoc>> docs;
    for (int k = 0; k < 10; ++k) docs.push_back(GateChain(static_cast<int>(state.range(0)) / 10));
    for (auto _ : state)
        for (const auto& doc : docs) benchmark::DoNotOptimize(BuildEdifText(*doc));
}
BENCHMARK(BM_EdifExportOfTenCircuits)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
