// The connectivity update with converters of generated mixed circuits: each
// net joins one analog pin and one digital pin, so every net is split and
// its digital side named. The time should grow with the number of mixed
// wires, not with its square (naming a split-off wire scans no wires).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/Devices_support.h"
#include "model/IntPin.h"
#include "platform/ScriptedUi.h"

namespace {

CBehavior* OnePin(int16_t domain, int32_t direction) {
    auto* behavior = new CBehavior;
    auto* pin = new CBehPin("P", 0, 0, 0);
    pin->m_domain = domain;
    pin->m_direction = direction;
    behavior->AdoptPin(pin);
    return behavior;
}

// Half the nets are read by a digital input, half driven by an output.
// The parts are joined by their pins' names; answers the digital pins.
std::vector<CIntPin*> BuildMixed(DeviceCircuit& circuit, int wires) {
    std::vector<CIntPin*> digital;
    for (int i = 0; i < wires; ++i) {
        const std::string node = "n" + std::to_string(i);
        circuit.Place("A" + std::to_string(i), OnePin(kDomainAnalog, kDirectionNone), {node},
                      {"P"});
        CPart* part = circuit.Place(
            "D" + std::to_string(i),
            OnePin(kDomainDigital, i % 2 == 0 ? kDirectionInput : kDirectionOutput), {node}, {"P"});
        digital.push_back(part->GetIntPin(0));
    }
    return digital;
}

// The wires are shared among `circuits` circuits updated in turn.
void UpdateMixed(benchmark::State& state, bool converters, int circuits = 1) {
    ScriptedUi ui;
    std::vector<std::unique_ptr<DeviceCircuit>> made;
    std::vector<std::vector<CIntPin*>> digital;
    for (int c = 0; c < circuits; ++c) {
        made.push_back(std::make_unique<DeviceCircuit>());
        digital.push_back(BuildMixed(*made.back(), static_cast<int>(state.range(0)) / circuits));
    }
    for (auto _ : state) {
        for (int c = 0; c < circuits; ++c) {
            // A split gives each digital pin its new net's name, which would
            // part it from its analog pin at the next update: no wire joins
            // them but the name.
            for (size_t i = 0; i < digital[c].size(); ++i)
                digital[c][i]->nodeName = "n" + std::to_string(i);
            made[c]->doc.wiringOutOfDate = true;
            benchmark::DoNotOptimize(made[c]->doc.UpdateWires(false, converters, false));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UpdateWiresWithConverters(benchmark::State& state) { UpdateMixed(state, true); }
BENCHMARK(BM_UpdateWiresWithConverters)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same circuits left whole: what the converters add is the difference.
void BM_UpdateWiresMixedWithoutConverters(benchmark::State& state) { UpdateMixed(state, false); }
BENCHMARK(BM_UpdateWiresMixedWithoutConverters)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The reference for the ratio of the two sizes: ten circuits of a tenth of
// the wires each, updated in turn, hold as many parts in memory as the
// large one. A 1k circuit alone stays in the caches, the 10k one does not;
// against this the large update shows what its size costs beyond that.
void BM_UpdateWiresWithConvertersOfTenCircuits(benchmark::State& state) {
    UpdateMixed(state, true, 10);
}
BENCHMARK(BM_UpdateWiresWithConvertersOfTenCircuits)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
