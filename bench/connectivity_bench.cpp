// The connectivity update of generated circuits: long chains of two-pin
// parts to ground, and plain buses whose 8-bit main ends split into two
// 4-bit taps; and one net that every part is on. The time per update should grow with the number of
// parts, not with its square.

#include <benchmark/benchmark.h>

#include <memory>

#include "document/connectivity_support.h"
#include "parts/Bus.h"
#include "platform/ScriptedUi.h"

namespace {

using conn::Circuit;
using conn::Kind;

class Generated : public Circuit {
public:
    explicit Generated(int parts) {
        CPart* ground = Add("G", Kind::Ground, {"G"});
        CVertex* previous = At(ground, 0);
        int made = 1;
        // Nine of every ten parts in chains, the rest in bus groups of four;
        // every thousand parts the chain goes back to ground.
        while (made < parts) {
            if (made % 10 == 0 && made + 4 <= parts) {
                AddBusGroup();
                made += 4;
                continue;
            }
            CPart* r = Add("R", Kind::Plain, {"1", "2"});
            Segment(previous, At(r, 0));
            previous = At(r, 1);
            if (++made % 1000 == 0) {
                Segment(previous, At(ground, 0));
                previous = At(ground, 0);
            }
        }
    }

private:
    void AddBusGroup() {
        TestPart* source = Wide("S", {8});
        TBus* bus =
            Place(new TBus(conn::SymbolWithPins({"IN", "OUT1", "OUT2"}), nullptr, &doc), "B");
        Segment(At(source, 0), At(bus, 0));
        Segment(At(bus, 1), At(Wide("T", {4}), 0));
        Segment(At(bus, 2), At(Wide("U", {4}), 0));
    }
};

void BM_UpdateWires(benchmark::State& state) {
    ScriptedUi ui;
    Generated circuit(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(circuit.doc.UpdateWires(false, false, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 20k beside 10k: both far past the caches, so their ratio shows the
// growth itself; 1k fits in them and runs faster per part.
BENCHMARK(BM_UpdateWires)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every part's second pin on one ground net: each pin's width spread covers
// the whole net, which must not make the update quadratic in its pins.
void BM_UpdateWiresOneWideNet(benchmark::State& state) {
    ScriptedUi ui;
    Circuit circuit;
    CPart* ground = circuit.Add("G", Kind::Ground, {"G"});
    for (int i = 1; i < state.range(0); ++i) {
        CPart* r = circuit.Add("R", Kind::Plain, {"1", "2"});
        circuit.Segment(circuit.At(r, 1), circuit.At(ground, 0));
    }
    for (auto _ : state) benchmark::DoNotOptimize(circuit.doc.UpdateWires(false, false, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateWiresOneWideNet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Closing a circuit whose parts all have a pin on one net, drawn as a line
// from pin to pin: the net's lists must not make closing quadratic.
void BM_CloseWideNet(benchmark::State& state) {
    ScriptedUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto circuit = std::make_unique<Circuit>();
        CVertex* previous = circuit->At(circuit->Add("G", Kind::Ground, {"G"}), 0);
        for (int i = 1; i < state.range(0); ++i) {
            CPart* r = circuit->Add("R", Kind::Plain, {"1", "2"});
            circuit->Segment(previous, circuit->At(r, 1));
            previous = circuit->At(r, 1);
        }
        circuit->doc.UpdateWires(false, false, false);
        state.ResumeTiming();
        circuit.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloseWideNet)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
