// The circuit deck of a generated circuit: every part's element line, the
// models in use and the control lines, as each run asks for it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "document/connectivity_support.h"
#include "platform/ScriptedUi.h"

namespace {

using conn::Kind;

// A source, then resistor-like parts in a chain that goes back to ground
// every hundred parts.
class Ladder : public conn::Circuit {
public:
    explicit Ladder(int parts) {
        doc.SetTitle("ladder");
        CPart* ground = Add("G", Kind::Ground, {"G"});
        CPart* source = Add("V", Kind::VoltageSource, {"+", "-"}, "DC 1");
        Segment(At(source, 1), At(ground, 0));
        CVertex* previous = At(source, 0);
        for (int made = 2; made < parts; ++made) {
            CPart* r = Add("R" + std::to_string(made), Kind::Plain, {"1", "2"}, "1k");
            Segment(previous, At(r, 0));
            previous = At(r, 1);
            if (made % 100 == 0) {
                Segment(previous, At(ground, 0));
                previous = At(source, 0);
            }
        }
        doc.UpdateWires(false, false, false);
    }
};

void BM_CircuitDeck(benchmark::State& state) {
    ScriptedUi ui;
    Ladder circuit(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string deck = circuit.doc.GenerateDeck(false, -1, 0, false);
        benchmark::DoNotOptimize(deck);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CircuitDeck)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

// The reference for the ratio above: ten circuits of a tenth of the parts
// each, their decks written in turn, so that the parts in memory are as
// many as in the one large circuit. A 1k circuit alone fits in the caches
// and the 10k one does not; against this the large deck shows what its
// size costs beyond the memory it touches.
void BM_CircuitDeckOfTenCircuits(benchmark::State& state) {
    ScriptedUi ui;
    std::vector<std::unique_ptr<Ladder>> circuits;
    for (int k = 0; k < 10; ++k)
        circuits.push_back(std::make_unique<Ladder>(static_cast<int>(state.range(0)) / 10));
    for (auto _ : state) {
        for (auto& circuit : circuits) {
            std::string deck = circuit->doc.GenerateDeck(false, -1, 0, false);
            benchmark::DoNotOptimize(deck);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CircuitDeckOfTenCircuits)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
