// Digital subcircuits: reading and writing a subcircuit text of 1k and 10k
// gate instances (a chain of NAND gates, one net between each pair), and
// the subcircuit steps of a connectivity update (every inner pin back on
// its inner net, the interface nets merged into the outer wires) followed
// by a reset of the digital run, for 100 and 1000 placed 4-bit registers.
// The larger size should cost about ten times the smaller. Run from a
// release build:
//   z9bench --benchmark_filter=Subckt
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "digital/digital_support.h"
#include "digitalmodels/SubcktModel.h"
#include "platform/Ui.h"

namespace {

std::string ChainText(int gates) {
    std::string text = "(subckt chain\r\n(dbname chain)\r\n(Interface (port IN) (port OUT))\r\n";
    for (int i = 0; i < gates; ++i) {
        text += "(instance U" + std::to_string(i) +
                "\r\n(cellRef (string Nand 7400))\r\n(Interface\r\n(port A\r\n(Direction "
                "In)\r\n) \r\n(port B\r\n(Direction In)\r\n) \r\n(port Y\r\n(Direction "
                "Out)\r\n(property tplhtyp  10n)\r\n(property tphltyp  10n)\r\n) \r\n)\r\n)\r\n";
    }
    for (int i = 0; i <= gates; ++i) {
        text += "(net n" + std::to_string(i) + "\r\n(joined\r\n";
        if (i == 0) text += "(portRef IN)\r\n";
        if (i > 0) text += "(portRef Y (instanceRef U" + std::to_string(i - 1) + "))\r\n";
        if (i < gates) {
            text += "(portRef A (instanceRef U" + std::to_string(i) + "))\r\n";
            text += "(portRef B (instanceRef U" + std::to_string(i) + "))\r\n";
        }
        if (i == gates) text += "(portRef OUT)\r\n";
        text += "))\r\n";
    }
    return text + ")\r\n";
}

void BM_SubcktTextReadWrite(benchmark::State& state) {
    RegisterDigitalTypes();
    const std::string text = ChainText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TSubcktModel model;
        model.SetText(text);
        model.ParseSubcktText(false);
        benchmark::DoNotOptimize(model.WriteSubcktText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubcktTextReadWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

std::string Reg4() {
    std::ifstream in(std::string(Z9_SOURCE_DIR) + "/tests/fixtures/digitalmodels/reg4.sub",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_SubcktUpdateAndReset(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    DigitalCircuit c;
    CDigitalModel* clkSource = c.Place("CLK", TestSource::Make());
    CDigitalModel* setSource = c.Place("SET", TestSource::Make());
    const std::string text = Reg4();
    std::vector<TSubcktModel*> models;
    for (int p = 0; p < parts; ++p) {
        auto model = std::make_unique<TSubcktModel>();
        model->SetText(text);
        auto* raw = static_cast<TSubcktModel*>(c.Place("R" + std::to_string(p), std::move(model)));
        raw->ParseSubcktText(false);
        models.push_back(raw);
    }
    c.doc.initialConditionMode = 0;
    for (auto _ : state) {
        // As the update does: the old nets go, the inner pins go back to
        // their inner nets, the part pins find new nets, then the linking.
        c.doc.GetWires().ReleaseAll();
        for (TSubcktModel* model : models) model->RebuildInnerWires();
        CWire* clk = c.Join("clk", {{clkSource, "port"}});
        CWire* set = c.Join("set", {{setSource, "port"}});
        for (int p = 0; p < parts; ++p) {
            TSubcktModel* model = models[static_cast<size_t>(p)];
            model->FindModelPin("CK")->ConnectWire(clk);
            model->FindModelPin("SET")->ConnectWire(set);
            for (const char* pin : {"D0", "D1", "D2", "D3", "Q0", "Q1", "Q2", "Q3"})
                model->FindModelPin(pin)->ConnectWire(c.Wire(std::to_string(p) + pin));
        }
        for (TSubcktModel* model : models) model->LinkInterfaceNets();
        c.doc.wiringOutOfDate = false;
        c.doc.ResetDigitalSim(0);
    }
    state.SetItemsProcessed(state.iterations() * parts);
}
BENCHMARK(BM_SubcktUpdateAndReset)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
