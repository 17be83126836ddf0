// The commands of the workspace tree's graph, results and plot menus. The
// graph, results document and plot are found by title through the tree
// selection, always within the selected project.
#include <vector>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrameCommands.h"
#include "app/FrontEndApp.h"
#include "app/ResultsDocuments.h"
#include "app/WorkspaceTreeSink.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "editor/SmallEditDialogs.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// Carries out the graph, results and plot menu commands, working on titles the application object
// holds as the current selection. A command looks up its project afresh, then the graph or results
// document in it, and does nothing or shows a message when a lookup fails. For plots a non-empty
// graph title decides first, and the results title counts only when there is no graph title. Edits
// and saves that can change a name also rewrite the matching tree item, which is found by the old
// name. AddPlotCommands ties the handlers to their command ids through one shared object.
constexpr const char* kGraphNotFound = "Graph not found.";
constexpr const char* kFrontIsNotAGraph = "The front window is not a graph.";

using Kind = WorkspaceTreeSink::MemberKind;

// A null view gives a null frame, so callers can pass the result of a view lookup straight in and
// test only the frame.
CFrameWnd* FrameOf(CView* view) { return view != nullptr ? view->GetParentFrame() : nullptr; }

// Compares addresses, not names, and never dereferences the signal sought. That lets EditPlot ask
// whether a signal is still in the list after an edit without touching the object first. The
// result is a zero-based slot, or -1 when the pointer is not there.
int PositionOf(const std::vector<TSignal*>& signals, const TSignal* signal) {
    for (size_t i = 0; i < signals.size(); ++i)
        if (signals[i] == signal) return static_cast<int>(i);
    return -1;
}

// The const_cast is there only because FindElement takes a non-const pointer. A null trace gives
// -1 without a search.
int TracePosition(CGraphDoc& graph, const TSignal* trace) {
    return trace != nullptr ? graph.m_digitalTraces.FindElement(const_cast<TSignal*>(trace)) : -1;
}

// A digital signal keeps its visibility in its own shown field, so that is read in place of
// IsShown whenever the trace really is digital.
bool IsTraceShown(const TSignal& trace) {
    if (const auto* digital = dynamic_cast<const TDigitalSignal*>(&trace))
        return digital->shown != 0;
    return trace.IsShown();
}

// Handlers for the menus. The object keeps no selection of its own: it holds only the application
// reference and reads the selected titles on each call, so one instance serves every command.
class PlotMenuCommands {
public:
    explicit PlotMenuCommands(Z9FrontEndApp& app) : m_app(app) {}

    // Null when there is no workspace or when FindProjectByTitle finds nothing; the handlers have
    // to allow for both.
    CCircuitProject* Project() const {
        return m_app.m_pWorkspace ? m_app.m_pWorkspace->FindProjectByTitle(m_app.m_strSelProject)
                                  : nullptr;
    }
    // The cast turns a document of another kind under that title into null, the same result as a
    // graph that is not found.
    CGraphDoc* Graph(CCircuitProject& project) const {
        return dynamic_cast<CGraphDoc*>(project.FindGraphByTitle(m_app.m_strSelGraph));
    }
    CGraphDoc* Graph() const {
        CCircuitProject* project = Project();
        return project != nullptr ? Graph(*project) : nullptr;
    }
    // Returns the plain document because results come in two kinds, CSimResParent and
    // CDigitalSimResDoc; each caller casts to the kind it can handle.
    CDocument* Results(CCircuitProject& project) const {
        return project.FindResultsByTitle(m_app.m_strSelResults);
    }

    // ---- the graph's menu ----

    void BringGraphToFront() {
        // A missing project ends the command silently, while a missing graph inside a found
        // project is reported.
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        CGraphDoc* graph = Graph(*project);
        if (graph == nullptr) {
            ShowMessage(kGraphNotFound);
            return;
        }
        // The plot view is preferred; the table view is used only for a graph that has no plot
        // view.
        CView* view = graph->GetPlotView();
        if (view == nullptr) view = graph->FindTableView();
        if (CFrameWnd* frame = FrameOf(view)) frame->ActivateFrame();
    }

    void CloseGraphView() {
        // Asks one window to close, the frame of the first result view. The request is posted, so
        // it is not carried out within this call.
        if (CGraphDoc* graph = Graph())
            if (CFrameWnd* frame = FrameOf(graph->GetFirstResultView())) frame->PostClose();
    }

    void CloseAllGraphViews() {
        CGraphDoc* graph = Graph();
        if (graph == nullptr) return;
        // Which views there are is settled before the first close request.
        const std::vector<CView*> views = {graph->FindTableView(), graph->FindPolarView(),
                                           graph->FindSmithView(), graph->FindTimingView(),
                                           graph->FindCartesianView()};
        // Entries are null for the views this graph does not have, and FrameOf turns those into a
        // null frame that is passed over.
        for (CView* view : views)
            if (CFrameWnd* frame = FrameOf(view)) frame->PostClose();
    }


    // Any non-zero value counts as set, so a 5 would become 0 and the next toggle would give 1.
    void ToggleKeepGraph() {
        if (CGraphDoc* graph = Graph()) graph->m_keep = graph->m_keep != 0 ? 0 : 1;
    }
    void UpdateKeepGraph(CCmdUI& ui) const {
        CGraphDoc* graph = Graph();
        // With no graph found the item is shown unchecked; it is not disabled here.
        ui.SetCheck(graph != nullptr && graph->m_keep != 0 ? 1 : 0);
    }

    // ---- the results document's menu ----

    void RemoveResultsFromProject() {
        CCircuitProject* project = Project();
        CDocument* results = project != nullptr ? Results(*project) : nullptr;
        if (results == nullptr) return;
        // The project lets go of the document before it is disposed of, so the project's list does
        // not hold it during disposal. The results pointer must not be used after these two calls.
        project->RemoveSimulationResults(results);
        DisposeResultsDocument(results);
    }

    void ToggleKeepResults() {
        CCircuitProject* project = Project();
        // Only a CSimResParent carries this flag. A digital results document casts to null here,
        // so toggling does nothing for it and its check mark stays off.
        auto* results =
            project != nullptr ? dynamic_cast<CSimResParent*>(Results(*project)) : nullptr;
        if (results != nullptr) results->m_keep = results->m_keep != 0 ? 0 : 1;
    }
    void UpdateKeepResults(CCmdUI& ui) const {
        CCircuitProject* project = Project();
        auto* results =
            project != nullptr ? dynamic_cast<CSimResParent*>(Results(*project)) : nullptr;
        ui.SetCheck(results != nullptr && results->m_keep != 0 ? 1 : 0);
    }

    void SaveResults() {
        CCircuitProject* project = Project();
        CDocument* results = project != nullptr ? Results(*project) : nullptr;
        if (results == nullptr) return;
        // A copy and not a reference, because the tree item must still be found under the old
        // title after the save has given the document a new one.
        const std::string before = m_app.m_strSelResults;
        // A save that reports false leaves the project's records and the tree as they were.
        if (!results->DoSave(before, true)) return;
        // The slot is found by document pointer, which a new title does not alter. Titles and
        // paths are parallel to the documents, so both are written at the same index; -1 means the
        // project does not list the document and neither is touched.
        const int i = project->m_results.Find(results);
        if (i >= 0) {
            project->m_results.titles[i] = results->GetTitle();
            project->m_results.paths[i] = results->GetPathName();
        }
        WorkspaceTreeSink::Get().RenameMemberItem(*project, Kind::Results, before,
                                                  results->GetTitle());
    }

    // ---- the plot's menu ----

    struct Source {
        TSignal* signal = nullptr;
        TSignal* trace = nullptr;
        CDocument* digitalResults = nullptr;
    };

    // Resolves the selected item name, first in the selected graph and otherwise in the selected
    // results document. A graph title that finds no graph ends the search: the results title is
    // not tried as a second choice.
    Source FindSource(CCircuitProject& project) const {
        Source source;
        const std::string& name = m_app.m_strSelItem;
        if (!m_app.m_strSelGraph.empty()) {
            CGraphDoc* graph = Graph(project);
            if (graph == nullptr) return source;
            // The kind of results behind the graph decides which list is searched, so a graph with
            // a simulation result is never searched for digital signals here.
            if (graph->GetSimulationResult() != nullptr) {
                source.signal = graph->FindSignal(name);
            } else if (graph->GetDigitalResults() != nullptr) {
                source.trace = graph->FindDigitalSignal(name);
                source.digitalResults = graph->GetDigitalResults();
            }
            return source;
        }
        if (m_app.m_strSelResults.empty()) return source;
        CDocument* results = Results(project);
        // A null document fails both casts and leaves the source empty, so no separate check is
        // needed.
        if (auto* parent = dynamic_cast<CSimResParent*>(results)) {
            if (CSimulationResult* result = parent->GetResult())
                source.signal = result->FindSignal(name);
        } else if (auto* digital = dynamic_cast<CDigitalSimResDoc*>(results)) {
            source.trace = digital->FindSignal(name);
            source.digitalResults = digital;
        }
        return source;
    }

    // Copies the selected plot into the graph in front. The target comes from the active view
    // while the source comes from the tree selection, so the two may be different graphs.
    void AddPlotToFrontGraph() {
        CView* front = m_app.GetActiveView();
        if (front == nullptr) {
            ShowMessage(kFrontIsNotAGraph);
            return;
        }
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        // The source is looked up before the front document is checked, but nothing is changed
        // until both are known.
        const Source source = FindSource(*project);
        // Every graph window (rectangular, polar, Smith, timing, table)
        // shows a graph document; a schematic in front adds nothing.
        auto* target = dynamic_cast<CGraphDoc*>(front->GetDocument());
        if (target == nullptr) return;
        // FindSource sets at most one of the two pointers, so the order of these tests does not
        // matter; with neither set the command ends without a message.
        if (source.signal != nullptr) {
            project->AddSignalToGraph(target, source.signal);
        } else if (source.trace != nullptr) {
            // A trace taken from a graph comes with the target's own
            // digital results.
            CDocument* results =
                m_app.m_strSelGraph.empty() ? source.digitalResults : target->GetDigitalResults();
            project->AddTraceToGraph(target, source.trace, results);
        }
    }

    // Edits the selected plot, then replaces its tree item, since the dialog may have changed the
    // name. The name reference refers to the selection's old text, which is what finds the item to
    // remove; the new item takes its name from the signal after the edit.
    void EditPlot() {
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
        const std::string& name = m_app.m_strSelItem;
        if (!m_app.m_strSelGraph.empty()) {
            CGraphDoc* graph = Graph(*project);
            if (graph == nullptr) return;
            // The title is copied once so that the removal and the addition in the tree are made
            // under the same graph title.
            const std::string graphTitle = graph->GetTitle();
            TSignal* plot = graph->FindSignal(name);
            if (plot != nullptr && !plot->IsPrimitive()) {
                // The slot is noted before the edit and the signal is read back from it
                // afterwards, so the old plot pointer is not used once EditPlot has run. If the
                // slot then holds nothing, the old tree item goes and no new one is added.
                const int position = PositionOf(graph->GetSignals(), plot);
                graph->EditPlot(position);
                TSignal* edited = graph->GetSignalAt(position);
                tree.RemovePlotItem(*project, graphTitle, name);
                if (edited != nullptr)
                    tree.AddPlotItem(*project, graphTitle, edited->GetName(), edited->IsShown());
            }
            // Not an else branch: the digital list is searched under the same name even when an
            // analog plot was found above.
            if (auto* trace = dynamic_cast<TDigitalSignal*>(graph->FindDigitalSignal(name))) {
                EditDigitalSignalProperties(*trace);
                graph->InvalidateViews();
                tree.RemovePlotItem(*project, graphTitle, name);
                tree.AddPlotItem(*project, graphTitle, trace->GetName(), IsTraceShown(*trace));
            }
            return;
        }
        if (m_app.m_strSelResults.empty()) return;
        CDocument* results = Results(*project);
        if (results == nullptr) return;
        const std::string resultsTitle = results->GetTitle();
        // At most one of signal and trace ends up set below. The digital list is searched only
        // when the analog search found nothing.
        auto* parent = dynamic_cast<CSimResParent*>(results);
        CSimulationResult* result = parent != nullptr ? parent->GetResult() : nullptr;
        TSignal* signal = result != nullptr ? result->FindSignal(name) : nullptr;
        auto* digital = dynamic_cast<CDigitalSimResDoc*>(results);
        TDigitalSignal* trace =
            signal == nullptr && digital != nullptr ? digital->FindSignal(name) : nullptr;
        if (signal == nullptr && trace == nullptr) return;
        if (signal != nullptr && !signal->IsPrimitive())
            result->EditSignal(PositionOf(result->GetSignals(), signal));
        if (trace != nullptr) EditDigitalSignalProperties(*trace);
        // Graphs drawn from these results show the signal too, so each is redrawn; the list may
        // hold null entries.
        if (parent != nullptr)
            for (CGraphDoc* graph : parent->GetGraphs())
                if (graph != nullptr) graph->InvalidateViews();
        if (digital != nullptr) digital->RefreshGraphDocs();
        // This is also reached for a primitive signal, which was not edited: its item is removed
        // and added again under the same name.
        tree.RemoveResultSignalItem(*project, resultsTitle, name);
        // A rename in the dialog keeps the signal's slot.
        const TSignal* now = trace;
        // The pointer is looked up in the list before it is used, because the edit may have taken
        // the signal out. If it is gone, now stays null and the tree item is not put back.
        if (signal != nullptr && PositionOf(result->GetSignals(), signal) >= 0) now = signal;
        if (now != nullptr) tree.AddResultSignalItem(*project, resultsTitle, now->GetName());
    }

    // Removes the selected plot from its graph, or the signal from its results document when no
    // graph is selected. Names are turned into slots first, because the removal calls take a
    // position.
    void RemovePlot() {
        CCircuitProject* project = Project();
        if (project == nullptr) return;
        const std::string& name = m_app.m_strSelItem;
        if (!m_app.m_strSelGraph.empty()) {
            CGraphDoc* graph = Graph(*project);
            if (graph == nullptr) return;
            TSignal* plot = graph->FindSignal(name);
            // A primitive signal is not removed from a graph; the search then goes on to the
            // digital traces under the same name.
            if (plot != nullptr && !plot->IsPrimitive()) {
                graph->RemoveSignalAt(PositionOf(graph->GetSignals(), plot));
                return;
            }
            if (TSignal* trace = graph->FindDigitalSignal(name))
                graph->RemoveDigitalSignalAt(TracePosition(*graph, trace));
            return;
        }
        if (m_app.m_strSelResults.empty()) return;
        CDocument* results = Results(*project);
        if (auto* parent = dynamic_cast<CSimResParent*>(results)) {
            CSimulationResult* result = parent->GetResult();
            TSignal* signal = result != nullptr ? result->FindSignal(name) : nullptr;
            if (signal != nullptr) {
                result->RemoveSignal(PositionOf(result->GetSignals(), signal));
                WorkspaceTreeSink::Get().RemoveResultSignalItem(*project, results->GetTitle(),
                                                                name);
            }
        } else if (auto* digital = dynamic_cast<CDigitalSimResDoc*>(results)) {
            if (TSignal* trace = digital->FindSignal(name)) {
                // The trace supplies its own index here, so no search by position is needed. The
                // pointer is not used after this call.
                digital->RemoveTrace(trace->GetIndex());
                WorkspaceTreeSink::Get().RemoveResultSignalItem(*project, results->GetTitle(),
                                                                name);
            }
        }
    }

private:
    // Not owned: the application must outlive the commands that hold this object.
    Z9FrontEndApp& m_app;
};

}  // namespace

void Z9FrontEndApp::AddPlotCommands() {
    // Shared ownership keeps the handler object alive after this function returns, since each
    // registered lambda holds its own copy of the pointer.
    auto commands = std::make_shared<PlotMenuCommands>(*this);
    // Wraps a handler without arguments as a command action and drops the integer the action
    // receives. Commands that need an update handler as well are registered directly with
    // AddCommand.
    const auto add = [&](int id, void (PlotMenuCommands::*handler)()) {
        AddCommand(id, [commands, handler](int) { ((*commands).*handler)(); });
    };
    using C = PlotMenuCommands;
    add(ID_BRING_GRAPH_TO_FRONT, &C::BringGraphToFront);
    add(ID_CLOSE_GRAPH_VIEW, &C::CloseGraphView);
    add(ID_CLOSE_ALL_GRAPH_VIEWS, &C::CloseAllGraphViews);
    AddCommand(ID_SAVE_GRAPH, [this](int) { SaveSelectedGraph(*this, false); });
    AddCommand(ID_SAVE_GRAPH_AS, [this](int) { SaveSelectedGraph(*this, true); });
    AddCommand(
        ID_KEEP_THIS_GRAPH, [commands](int) { commands->ToggleKeepGraph(); },
        [commands](CCmdUI& ui) { commands->UpdateKeepGraph(ui); });
    add(ID_REMOVE_RESULTS_FROM_PROJECT, &C::RemoveResultsFromProject);
    AddCommand(
        ID_KEEP_THIS_RESULT, [commands](int) { commands->ToggleKeepResults(); },
        [commands](CCmdUI& ui) { commands->UpdateKeepResults(ui); });
    add(ID_SAVE_SIMULATION_RESULTS, &C::SaveResults);
    add(ID_ADD_PLOT_TO_FRONT_GRAPH, &C::AddPlotToFrontGraph);
    add(ID_EDIT_PLOT, &C::EditPlot);
    add(ID_REMOVE_PLOT, &C::RemovePlot);
}
