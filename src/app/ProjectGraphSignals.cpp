// How a project's graph windows follow the signals of a result while the
// engine fills it.
#include "app/CircuitProject.h"
#include "graphdoc/GraphDoc.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

template <class Fn>
void ForGraphsShowing(const CCircuitProject& project, const CSimulationResult* result, Fn fn) {
    if (result == nullptr) return;
    for (CDocument* doc : project.m_graphs.docs) {
        auto* graph = dynamic_cast<CGraphDoc*>(doc);
        if (graph != nullptr && graph->GetSimulationResult() == result) fn(*graph);
    }
}

bool Holds(const CGraphDoc& graph, const TSignal* signal) {
    if (signal == nullptr) return false;
    for (TSignal* s : graph.GetSignals())
        if (s == signal) return true;
    return false;
}

}  // namespace

void CCircuitProject::UpdateSignalInGraphs(CSimulationResult* result, TSignal* signal, bool replace,
                                           bool add) {
    if (signal == nullptr) return;
    ForGraphsShowing(*this, result, [&](CGraphDoc& graph) {
        TSignal* existing = graph.FindSignal(signal->GetName());
        if (replace && existing != nullptr && existing != signal) {
            CVirtualExpression* expression = signal->GetExpression();
            existing->SetExpression(nullptr);
            existing->SetData(signal->GetData());
            existing->SetExpression(expression);
        }
        if (add && existing == nullptr) graph.AddSignal(signal, true, false, false);
    });
}

void CCircuitProject::RelinkGraphPlots(CSimulationResult* result) {
    ForGraphsShowing(*this, result, [&](CGraphDoc& graph) {
        TSignal* graphIndex = graph.GetIndexSignal();
        for (TSignal* s : graph.GetSignals()) {
            if (s == nullptr || s == graphIndex || s->GetResult() != result) continue;
            TSignal* index = s->GetIndexSignal();
            if (!Holds(graph, index)) index = graph.FindSignal(s->GetIndexName());
            if (index == nullptr) index = graphIndex;
            s->SetIndexSignal(index);
        }
    });
}

void CCircuitProject::AppendComputedPointToGraphs(CSimulationResult* result, int32_t point) {
    ForGraphsShowing(*this, result, [&](CGraphDoc& graph) { graph.AppendComputedPoint(point); });
}
