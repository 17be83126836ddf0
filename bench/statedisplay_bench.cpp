// The state display of generated circuits: node voltages copied in from a
// result, then the voltage, current and power layers redrawn with their
// labels. The time should grow with the number of parts, not its square.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/connectivity_support.h"
#include "engine/SimIF.h"
#include "model/SchematicViewLink.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "results/SimulationResult.h"

namespace {

using conn::Circuit;
using conn::Kind;

// A view that draws into a context nobody reads.
class QuietView : public SchematicViewLink {
public:
    void InvalidateDeviceRect(const CRect&, bool) override {}
    void InvalidateAll() override {}
    DrawContext* GetDrawContext() override { return &dc; }
    void DrawOperatingPointValues(DrawContext*, int, int) override {}
    void DrawCurrents(DrawContext*, int, int) override {}
    void DrawResultValues(DrawContext*, int, int) override {}
    void RunSimulation() override {}
    RecordingDrawContext dc;
};

// A chain of resistors from ground, back to ground every thousand, with an
// operating point holding every node's voltage and every part's power.
class Generated : public Circuit {
public:
    explicit Generated(int parts) {
        doc.SetViewLink(&view);
        doc.GetSimIF()->m_circuitMode = 1;
        CPart* ground = Add("G", Kind::Ground, {"G"});
        CVertex* previous = At(ground, 0);
        for (int made = 1; made < parts; ++made) {
            CPart* r = Add("R" + std::to_string(made), Kind::Plain, {"1", "2"});
            Segment(previous, At(r, 0));
            previous = At(r, 1);
            if (made % 1000 == 0) {
                Segment(previous, At(ground, 0));
                previous = At(ground, 0);
            }
        }
        doc.UpdateWires(false, false, false);
        auto* run = new SimRun(0, doc.GetSimIF(), 0);
        doc.GetRunList()->push_back(run);
        auto* result = new CSimulationResult(0, nullptr, 0, nullptr, nullptr);
        run->AddResult(result);
        double v = 0;
        for (CElementInList* e : doc.GetWires()) {
            if (auto* wire = dynamic_cast<CWire*>(e))
                result->SetSignalValue("v(" + wire->name + ")", v += 0.5, 0, 0);
        }
        for (CElementInList* e : doc.GetParts()) {
            if (auto* part = dynamic_cast<CPart*>(e))
                result->SetSignalValue("p(" + part->GetInstanceName() + ")", v -= 0.25, 0, 0);
        }
        doc.m_showVoltages = 1;
        doc.m_showCurrents = 1;
        doc.m_showPower = 1;
    }
    ~Generated() { doc.SetViewLink(nullptr); }

    QuietView view;
};

void BM_ShowStateDisplay(benchmark::State& state) {
    ScriptedUi ui;
    Generated circuit(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        circuit.doc.ShowNodeVoltages(0, 0);
        circuit.doc.ShowPowerValues(0, 0);
        circuit.doc.RedrawVoltageLayer(true);
        circuit.doc.RedrawCurrentLayer(true);
        circuit.doc.RedrawPowerLayer(true);
        circuit.view.dc.Clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 10k beside 1k: the 10k row should take at most about twelve times as long.
BENCHMARK(BM_ShowStateDisplay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
