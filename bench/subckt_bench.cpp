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

// Two sources and `parts` copies of the 4-bit register as subcircuit parts.
class RegisterBank {
public:
    explicit RegisterBank(int parts) {
        m_clk = m_c.Place("CLK", TestSource::Make());
        m_set = m_c.Place("SET", TestSource::Make());
        const std::string text = Reg4();
        for (int p = 0; p < parts; ++p) {
            auto model = std::make_unique<TSubcktModel>();
            model->SetText(text);
            auto* raw =
                static_cast<TSubcktModel*>(m_c.Place("R" + std::to_string(p), std::move(model)));
            raw->ParseSubcktText(false);
            m_models.push_back(raw);
        }
        m_c.doc.initialConditionMode = 0;
    }
    // As the update does: the old nets go, the inner pins go back to their
    // inner nets, the part pins find new nets, then the linking.
    void UpdateAndReset() {
        m_c.doc.GetWires().ReleaseAll();
        for (TSubcktModel* model : m_models) model->RebuildInnerWires();
        CWire* clk = m_c.Join("clk", {{m_clk, "port"}});
        CWire* set = m_c.Join("set", {{m_set, "port"}});
        for (size_t p = 0; p < m_models.size(); ++p) {
            TSubcktModel* model = m_models[p];
            model->FindModelPin("CK")->ConnectWire(clk);
            model->FindModelPin("SET")->ConnectWire(set);
            for (const char* pin : {"D0", "D1", "D2", "D3", "Q0", "Q1", "Q2", "Q3"})
                model->FindModelPin(pin)->ConnectWire(m_c.Wire(std::to_string(p) + pin));
        }
        for (TSubcktModel* model : m_models) model->LinkInterfaceNets();
        m_c.doc.wiringOutOfDate = false;
        m_c.doc.ResetDigitalSim(0);
    }

private:
    DigitalCircuit m_c;
    CDigitalModel* m_clk = nullptr;
    CDigitalModel* m_set = nullptr;
    std::vector<TSubcktModel*> m_models;
};

void BM_SubcktUpdateAndReset(benchmark::State& state) {
    RegisterBank bank(static_cast<int>(state.range(0)));
    for (auto _ : state) bank.UpdateAndReset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubcktUpdateAndReset)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The reference for the ratio of the two sizes: ten circuits of a tenth of
// the parts each, updated in turn, hold as many pins in memory as the large
// one. A circuit of 100 registers stays in the caches, one of 1000 does
// not; against this the large update shows what its size costs beyond that.
void BM_SubcktUpdateAndResetOfTenCircuits(benchmark::State& state) {
    std::vector<std::unique_ptr<RegisterBank>> banks;
    for (int k = 0; k < 10; ++k)
        banks.push_back(std::make_unique<RegisterBank>(static_cast<int>(state.range(0)) / 10));
    for (auto _ : state)
        for (auto& bank : banks) bank->UpdateAndReset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubcktUpdateAndResetOfTenCircuits)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
