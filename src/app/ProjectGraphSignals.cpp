// How a project's graph windows follow the signals of a result while the
// engine fills it.
#include "app/CircuitProject.h"
#include "digital/DigitalSignal.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Runs fn on the project's graphs whose simulation result is this very object. The dynamic_cast
// passes over null entries and documents that are not graphs.
template <class Fn>
void ForGraphsShowing(const CCircuitProject& project, const CSimulationResult* result, Fn fn) {
    // A graph without a result has a null one too, so a null argument would otherwise match such
    // graphs and fn would change them.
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

// Signals are matched by name in each graph. With replace, the graph's own object stays and takes
// over data and expression, so pointers to it remain good; with add, a graph that lacks the name
// gets the signal itself.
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
            // The plot keeps an index the graph holds; otherwise the graph's signal of the same
            // index name takes its place, and failing that the graph's own index.
            if (!Holds(graph, index)) index = graph.FindSignal(s->GetIndexName());
            if (index == nullptr) index = graphIndex;
            s->SetIndexSignal(index);
        }
    });
}

void CCircuitProject::AppendComputedPointToGraphs(CSimulationResult* result, int32_t point) {
    ForGraphsShowing(*this, result, [&](CGraphDoc& graph) { graph.AppendComputedPoint(point); });
}

void CCircuitProject::AddSignalToGraph(CGraphDoc* graph, TSignal* signal) {
    if (graph == nullptr || signal == nullptr) return;
    // An empty graph takes over the signal's result before shown is read, so the name lookup below
    // already works on the adopted result.
    if (graph->GetSimulationResult() == nullptr && signal->GetResult() != nullptr)
        graph->AdoptResult(signal->GetResult());
    CSimulationResult* shown = graph->GetSimulationResult();
    // Names count only within one result: a signal of the same name from another result is a
    // different vector and gets added.
    TSignal* plot = shown != nullptr && shown == signal->GetResult()
                        ? graph->FindSignal(signal->GetName())
                        : nullptr;
    if (plot != nullptr && plot->IsShown()) {
        ShowMessage("This signal is already in the graph.");
        return;
    }
    if (plot != nullptr) {
        // Its item comes back bold.
        graph->RemovePlotTreeItem(*plot);
        plot->SetShown(1);
        graph->AddPlotTreeItem(*plot);
    } else if (TSignal* added = graph->AddSignal(signal, false, false, false)) {
        // A vector of another result is brought onto the graph's points by
        // the add itself.
        added->SetShown(1);
    }
    if (GraphDocView* table = GraphDocViewOf(graph->FindTableView())) table->RebuildTable();
    graph->InvalidateViews();
}

void CCircuitProject::AddTraceToGraph(CGraphDoc* graph, TSignal* trace, CDocument* digitalResults) {
    if (graph == nullptr || trace == nullptr) return;
    TSignal* shown = graph->FindDigitalSignal(trace->GetName());
    // AddPlotTreeItem below runs for old and new traces alike, so the old item has to go first or
    // the trace would be listed twice.
    if (shown != nullptr) graph->RemovePlotTreeItem(*shown);
    if (shown == nullptr) {
        if (digitalResults != nullptr && graph->GetDigitalResults() == nullptr)
            graph->SetDigitalResults(digitalResults, digitalResults->GetTitle());
        // The graph shows the trace itself, as a timing window shows its
        // results' traces.
        trace->AddRef();
        trace->SetIndex(graph->m_digitalTraces.Add(trace));
        graph->RebuildTracePositions();
        shown = trace;
    }
    // A digital signal has a shown field of its own beside the state SetShown keeps; both are set
    // so that they agree.
    if (auto* digital = dynamic_cast<TDigitalSignal*>(shown)) digital->shown = 1;
    shown->SetShown(1);
    graph->AddPlotTreeItem(*shown);
    graph->InvalidateViews();
}
