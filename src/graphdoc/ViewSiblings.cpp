// The polar, Smith and rectangular siblings of a result graph and the
// timing diagram of a graph's traces: new graph documents of another kind
// over the same result or digital results, each in a window of its own.
#include <cctype>

#include "app/CircuitProject.h"
#include "app/FrontEndApp.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/TableSibling.h"
#include "platform/DocTemplate.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

constexpr int kGraphTemplate = 686;
constexpr int kPolarTemplate = 704;
constexpr int kSmithTemplate = 706;
constexpr int kTraceTemplate = 702;

// The other kinds fall to the rectangular template; the timing template is not chosen here but
// named directly by the functions that open it.
int TemplateOf(GraphKind kind) {
    switch (kind) {
        case kGraphPolar:
            return kPolarTemplate;
        case kGraphSmith:
            return kSmithTemplate;
        default:
            return kGraphTemplate;
    }
}

// Leaves the signal's result alone; FillViewSibling sets that for the whole sibling once the plots
// are in.
void ShareValuesViewSiblings(TSignal& signal, const TSignal& source) {
    signal.SetExpression(source.GetExpression());
    signal.SetData(source.GetData());
}

bool IsComplexPlot(const TSignal& plot) { return plot.IsComplex() || plot.GetImagCount() > 0; }

// Looks at the first letter alone, in either case, so "s11" and "S21" pass. The cast keeps toupper
// within its defined range for characters above 127.
bool NamedS(const TSignal& plot) {
    const std::string& name = plot.GetName();
    return !name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == 'S';
}

// Whether a chart adds a plot of the graph it is made from.
bool ChartTakes(GraphKind kind, const TSignal& plot) {
    // The rectangular view takes every plot, the charts only complex ones. The Smith chart also
    // wants an S name; the polar chart wants an operand, or a primitive-flagged plot with an S
    // name.
    if (kind == kGraphCartesian) return true;
    if (!IsComplexPlot(plot)) return false;
    if (kind == kGraphSmith) return NamedS(plot);
    return plot.IsOperand() || (plot.IsPrimitiveFlagged() && NamedS(plot));
}

// One pass over a list: shared values for the plots the sibling has, the
// index signals and (from the graph) the plots its kind takes added.
void TakePlots(CGraphDoc& sibling, GraphKind kind, const std::vector<TSignal*>& list,
               bool fromGraph) {
    const auto take = [&](TSignal* entry) {
        if (entry == nullptr || entry->IsOrphaned()) return;
        // A name the sibling already has is never added twice: its values are replaced by this
        // entry's, and an index signal is made visible.
        if (TSignal* same = sibling.FindSignal(entry->GetName())) {
            ShareValuesViewSiblings(*same, *entry);
            if (entry->IsIndex()) same->SetShown(1);
            return;
        }
        if (entry->IsIndex()) {
            if (TSignal* added = sibling.AddSignal(entry, true, false, false)) added->SetShown(1);
            return;
        }
        // From the result's own list, a vector that is neither present nor an index signal is
        // passed over; new plots come from the graph alone.
        if (!fromGraph || !ChartTakes(kind, *entry)) return;
        TSignal* added = sibling.AddSignal(entry, true, false, false);
        if (added == nullptr) return;
        // The rectangular view shows what the graph shows.
        if (kind == kGraphCartesian) {
            added->SetShown(entry->IsShown() ? 1 : 0);
            return;
        }
        added->SetColorIndex(sibling.m_backColor);
        // On the Smith chart an added plot is visible. On the polar chart only operands are, so an
        // S plot that is no operand joins hidden.
        added->SetShown(kind == kGraphSmith || entry->IsOperand() ? 1 : 0);
    };
    // The charts take each list from its end, the rectangular view from its
    // start.
    if (kind == kGraphCartesian) {
        // The direction also settles duplicates within a list, since the entry visited last leaves
        // its values: the last one here, the first one for the charts.
        for (TSignal* entry : list) take(entry);
    } else {
        for (auto it = list.rbegin(); it != list.rend(); ++it) take(*it);
    }
}

}  // namespace

void ShareTraces(const CGraphDoc& graph, CGraphDoc& sibling) {
    // Null when the digital results are of another class; the traces then keep the results
    // document they have, while the sibling still receives the graph's results at the end.
    auto* results = dynamic_cast<CDigitalSimResDoc*>(graph.GetDigitalResults());
    bool added = false;
    for (int i = 0; i < graph.m_digitalTraces.GetSize(); ++i) {
        auto* trace = dynamic_cast<TDigitalSignal*>(graph.m_digitalTraces.GetElement(i));
        if (trace == nullptr || trace->IsOrphaned()) continue;
        auto* same = dynamic_cast<TDigitalSignal*>(sibling.FindDigitalSignal(trace->GetName()));
        if (same != nullptr) {
            same->ShareHistory(*trace);
        } else {
            // The copy gets its reference before it joins the list, and the position Add returns
            // becomes its index.
            same = new TDigitalSignal(*trace);
            same->AddRef();
            same->SetIndex(sibling.m_digitalTraces.Add(same));
            added = true;
        }
        if (results != nullptr) same->SetResultsDoc(results);
    }
    // Once after the loop is enough, and a pass that merely shared histories leaves the positions
    // as they were.
    if (added) sibling.RebuildTracePositions();
    if (graph.GetDigitalResults() != nullptr)
        sibling.SetDigitalResults(graph.GetDigitalResults(), graph.m_digitalResultsName);
}

// Callers fill and title the sibling first, because the project takes it under the title it has
// now. The search before adding keeps a sibling that is already listed from being entered twice.
// The sibling becomes current even when the graph has no project.
void AdoptSibling(const CGraphDoc& graph, CGraphDoc& sibling) {
    sibling.m_project = graph.m_project;
    if (graph.m_project != nullptr && graph.m_project->m_graphs.Find(&sibling) < 0)
        graph.m_project->AddGraph(&sibling);
    CurrentGraphDocument = &sibling;
}

namespace {

// Kinds other than polar and Smith, the table and timing ones included, yield the rectangular view
// member.
CView* ViewOfKind(const CGraphDoc& doc, GraphKind kind) {
    switch (kind) {
        case kGraphPolar:
            return doc.m_polarView;
        case kGraphSmith:
            return doc.m_smithView;
        default:
            return doc.m_graphView;
    }
}

}  // namespace

void FillViewSibling(CGraphDoc& graph, CGraphDoc& sibling, GraphKind kind) {
    CSimulationResult* result = graph.GetSimulationResult();
    CSimIF* simIF = result != nullptr ? result->GetSimIF() : nullptr;
    // The stored copy of this kind is preferred for settings, and only it supplies a frame
    // position; without one the graph's own settings serve.
    CGraphDoc* stored = simIF != nullptr ? simIF->FindGraph(result->GetKind(), kind) : nullptr;
    if (stored != nullptr) {
        stored->CopyViewSettingsTo(sibling);
        sibling.RestoreFramePosition();
    } else {
        graph.CopyViewSettingsTo(sibling);
    }
    if (result != nullptr && sibling.GetSimulationResult() == nullptr) {
        // The sibling holds a reference of its own, taken before the result is handed over. One
        // that already has a result keeps it.
        result->AddRef();
        sibling.SetSimulationResult(result);
    }
    sibling.m_runNumber = graph.m_runNumber;
    sibling.m_analysisKind = graph.m_analysisKind;
    sibling.m_graphKind = kind;
    // The view the template made goes into the member of its kind.
    CView* own = ViewOfKind(sibling, kind);
    // The view may sit in another kind's member. There is no break, so of several views the last
    // in the list wins, Smith before polar before rectangular.
    if (own == nullptr)
        for (CView* v : {sibling.m_graphView, sibling.m_polarView, sibling.m_smithView})
            if (v != nullptr) own = v;
    // The view pointer was saved above, so all members can be cleared and just the one of this
    // kind set again. Code that looks the view up by kind relies on this.
    sibling.m_graphView = sibling.m_polarView = sibling.m_smithView = nullptr;
    sibling.m_tableView = sibling.m_timingView = nullptr;
    (kind == kGraphPolar   ? sibling.m_polarView
     : kind == kGraphSmith ? sibling.m_smithView
                           : sibling.m_graphView) = own;
    sibling.m_rescalePending = 1;
    // The stored plots go in before both passes, which then find them by name and refresh their
    // values instead of adding second copies.
    if (stored != nullptr) stored->CopyPlotsInto(sibling);

    // The result's pass comes first, so where both lists carry a name the graph's values stand.
    if (result != nullptr) TakePlots(sibling, kind, result->GetSignals(), false);
    TakePlots(sibling, kind, graph.GetSignals(), true);
    if (kind == kGraphCartesian) ShareTraces(graph, sibling);
    // Covers the stored, shared and newly added plots alike, since none of the steps above set the
    // result.
    for (TSignal* s : sibling.GetSignals())
        if (s != nullptr && result != nullptr) s->SetResult(result);
    if (GraphDocView* view = GraphDocViewOf(own)) view->UpdateTitle();
    AdoptSibling(graph, sibling);
}

// Null does not always mean failure: it is also returned when a present window was merely brought
// to the front. A chart needs complex data, and every kind needs a simulation result.
CGraphDoc* OpenViewSibling(CGraphDoc& graph, GraphKind kind) {
    CView* present = kind == kGraphPolar   ? graph.FindPolarView()
                     : kind == kGraphSmith ? graph.FindSmithView()
                                           : graph.FindCartesianView();
    if (present != nullptr) {
        if (CFrameWnd* frame = present->GetParentFrame()) frame->ActivateFrame();
        return nullptr;
    }
    if (kind != kGraphCartesian && !graph.HasComplexData()) return nullptr;
    if (graph.GetSimulationResult() == nullptr) return nullptr;
    auto* sibling = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(TemplateOf(kind)));
    if (sibling == nullptr) return nullptr;
    FillViewSibling(graph, *sibling, kind);
    // The lookup by kind works because FillViewSibling has moved the view into the matching
    // member.
    if (GraphDocView* view = GraphDocViewOf(ViewOfKind(*sibling, kind))) {
        view->CheckRange();
        view->Redraw();
    }
    return sibling;
}

void FillDigitalSibling(CGraphDoc& graph, CGraphDoc& sibling, GraphKind kind) {
    graph.CopyViewSettingsTo(sibling);
    sibling.m_runNumber = graph.m_runNumber;
    sibling.m_graphKind = kind;
    sibling.m_graphView = sibling.m_polarView = sibling.m_smithView = nullptr;
    // The view member of the requested kind is kept and the other one cleared: a table keeps its
    // table view, a timing diagram its timing view.
    if (kind == kGraphTable)
        sibling.m_timingView = nullptr;
    else
        sibling.m_tableView = nullptr;
    // The title must be set before AdoptSibling, which enters the sibling in the project under it.
    sibling.SetTitle(graph.SiblingTitle(kind == kGraphTable ? "-Table" : "-Trace"));
    ShareTraces(graph, sibling);
    AdoptSibling(graph, sibling);
}

CGraphDoc* OpenTraceSibling(CGraphDoc& graph) {
    if (CView* present = graph.FindTimingView()) {
        if (CFrameWnd* frame = present->GetParentFrame()) frame->ActivateFrame();
        return nullptr;
    }
    if (graph.GetDigitalResults() == nullptr) return nullptr;
    // The graph is current while the template opens, and stays so if that fails; on success
    // AdoptSibling makes the new document current.
    CurrentGraphDocument = &graph;
    auto* timing = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(kTraceTemplate));
    if (timing == nullptr) return nullptr;
    FillDigitalSibling(graph, *timing, kGraphTiming);
    if (GraphDocView* view = GraphDocViewOf(timing->m_timingView)) {
        view->UpdateTitle();
        view->Redraw();
    }
    return timing;
}

// Unlike the sibling functions, this makes no new document: the new frame is opened on the graph
// itself. The graph becomes current even when no window can be opened.
void OpenGraphWindow(CGraphDoc& graph) {
    CurrentGraphDocument = &graph;
    if (CView* present = graph.GetPlotView()) {
        if (CFrameWnd* frame = present->GetParentFrame()) frame->ActivateFrame();
        return;
    }
    // A simulation result takes precedence, so a graph with both kinds of results opens in the
    // rectangular template. With neither there is nothing to show.
    const bool digitalOnly =
        graph.GetSimulationResult() == nullptr && graph.GetDigitalResults() != nullptr;
    if (graph.GetSimulationResult() == nullptr && !digitalOnly) return;
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    CDocTemplate* tmpl =
        app != nullptr ? app->Template(digitalOnly ? kTraceTemplate : TemplateOf(kGraphCartesian))
                       : nullptr;
    if (tmpl == nullptr) return;
    bool windowless = false;
    if (CFrameWnd* frame = tmpl->CreateNewFrame(&graph, windowless))
        tmpl->InitialUpdateFrame(frame, &graph, true);
}
