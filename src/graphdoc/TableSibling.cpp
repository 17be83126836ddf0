// The table sibling of a result graph.
#include "graphdoc/TableSibling.h"

#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

constexpr int kTableTemplate = 696;
constexpr int kDigitalTableTemplate = 741;

void ShareValuesTableSibling(TSignal& signal, const TSignal& source, CSimulationResult* result) {
    signal.SetExpression(source.GetExpression());
    signal.SetData(source.GetData());
    signal.SetResult(result);
}

// Plots the table took from the kept table come without their x vector;
// each is read against the table's signal of its index name, else against
// the table's index, as plots copied into a graph are.
void LinkTableSiblingIndexes(CGraphDoc& table) {
    TSignal* index = table.GetIndexSignal();
    for (TSignal* s : table.GetSignals()) {
        if (s == nullptr || s->IsIndex() || s->IsHiddenIndex() || s->GetIndexSignal() != nullptr)
            continue;
        TSignal* named = s->GetIndexName().empty() ? nullptr : table.FindSignal(s->GetIndexName());
        if (named == nullptr || named == s) named = index;
        if (named != nullptr && named != s) s->SetIndexSignal(named);
    }
}

}  // namespace

void FillTableSibling(const CGraphDoc& graph, CGraphDoc& table) {
    CSimulationResult* result = graph.GetSimulationResult();
    if (result == nullptr) return;
    CSimIF* simIF = result->GetSimIF();
    CGraphDoc* stored =
        simIF != nullptr ? simIF->FindGraph(result->GetKind(), kGraphTable) : nullptr;
    if (stored != nullptr) {
        stored->CopyViewSettingsTo(table);
        table.m_tableRect = stored->m_tableRect;
        table.RestoreFramePosition();
    } else {
        graph.CopyViewSettingsTo(table);
    }
    if (table.GetSimulationResult() == nullptr) {
        result->AddRef();
        table.SetSimulationResult(result);
    }
    table.m_graphKind = kGraphTable;
    table.m_runNumber = graph.m_runNumber;
    table.m_analysisKind = graph.m_analysisKind;
    table.m_graphView = table.m_polarView = table.m_smithView = table.m_timingView = nullptr;
    if (stored != nullptr) stored->CopyPlotsInto(table);

    for (TSignal* vector : result->GetSignals()) {
        if (vector == nullptr || vector->IsDigital()) continue;
        TSignal* same = table.FindSignal(vector->GetName());
        if (same == nullptr) continue;
        ShareValuesTableSibling(*same, *vector, result);
        if (vector->IsIndex()) same->SetShown(1);
    }
    for (TSignal* plot : graph.GetSignals()) {
        if (plot == nullptr || plot->IsOrphaned()) continue;
        TSignal* same = table.FindSignal(plot->GetName());
        if (same != nullptr) {
            ShareValuesTableSibling(*same, *plot, result);
            // A vector the table holds only for the expression plots that
            // read it (hidden when an earlier plot brought it in) gets its
            // column when the graph shows it as a plot of its own.
            if (plot->IsIndex() || (plot->IsShown() && same->IsOperand())) same->SetShown(1);
            continue;
        }
        if (!plot->IsIndex() && !plot->IsShown()) continue;
        if (TSignal* added = table.AddSignal(plot, true, false, false)) {
            added->SetShown(1);
            added->SetResult(result);
        }
    }
    LinkTableSiblingIndexes(table);
}

void OpenTableSibling(CGraphDoc& graph) {
    CurrentGraphDocument = &graph;
    if (CView* present = graph.FindTableView()) {
        if (CFrameWnd* frame = present->GetParentFrame()) frame->ActivateFrame();
        return;
    }
    if (graph.GetSimulationResult() == nullptr) {
        if (graph.GetDigitalResults() == nullptr) return;
        auto* table = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(kDigitalTableTemplate));
        if (table == nullptr) return;
        FillDigitalSibling(graph, *table, kGraphTable);
        if (GraphDocView* view = GraphDocViewOf(table->FindTableView())) {
            view->UpdateTitle();
            view->RebuildTable();
        }
        return;
    }
    auto* table = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(kTableTemplate));
    if (table == nullptr) return;
    FillTableSibling(graph, *table);
    // A mixed graph's traces go into its analog table too.
    ShareTraces(graph, *table);
    if (GraphDocView* view = GraphDocViewOf(table->FindTableView())) {
        view->UpdateTitle();
        view->RebuildTable();
    }
    AdoptSibling(graph, *table);
}
