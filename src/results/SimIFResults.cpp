// The engine interface's results side: beginning a result with its results
// document, the graph and table windows of a result, the stored copies of
// the user's graph windows, the latest result of every kind, signals found
// or made while rows arrive, and closing or dropping earlier runs.
#include <algorithm>

#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/FrontEndApp.h"
#include "app/LogWindow.h"
#include "document/CktDoc.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/GeometryRoutines.h"
#include "model/TextUtil.h"
#include "platform/DocTemplate.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"
#include "results/VirtualExpression.h"

namespace {

// The circuit (or netlist) whose results are being made, for titles.
std::string g_currentCircuitName;

// Kinds without a case of their own, kGraphCartesian and kGraphMeta among them, open in template
// 686. A new graph kind therefore gets the Cartesian window until it is given a case here.
int TemplateOfGraphKind(int32_t graphKind) {
    switch (graphKind) {
        case kGraphPolar:
            return 704;
        case kGraphSmith:
            return 706;
        case kGraphTable:
            return 696;
        default:
            return 686;
    }
}

}  // namespace

// A new document of the application's template; none without an
// application (a headless engine interface opens no windows).
CDocument* CSimIF::OpenTemplateDocument(int id) {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    // Null comes back both without an application and for an id that has no template, so callers
    // must test the answer: OpenLogWindow gives up, while OpenResultGraph goes on and still
    // records the result in its run.
    if (app == nullptr) return nullptr;
    CDocTemplate* tmpl = app->Template(id);
    return tmpl != nullptr ? tmpl->OpenDocumentFile(std::string()) : nullptr;
}

// The current kind and run are set before anything can fail, so they have changed even when null
// is returned. The title falls from the circuit to the netlist and then to the fixed name, so a
// run with neither still gets a log titled "from_ipcout-Log".
RunLogView* CSimIF::OpenLogWindow(int32_t kind, int16_t runIndex) {
    m_currentKind = kind;
    m_currentRunIndex = runIndex;
    std::string name = "from_ipcout";
    if (m_circuitDoc != nullptr)
        name = m_circuitDoc->GetTitle();
    else if (m_netlistDoc != nullptr)
        name = m_netlistDoc->GetDocTitle();
    g_currentCircuitName = name;
    CDocument* document = OpenTemplateDocument(590);
    if (document == nullptr) return nullptr;
    document->SetTitle(name + "-Log");
    document->SetModifiedFlag(false);
    CView* view = document->GetFirstView();
    auto* log = dynamic_cast<RunLogView*>(view);
    // The order of the two tests matters: a document without a view makes the cast give null, and
    // the first test then ends the condition before the view is asked for its frame.
    if (log == nullptr || view->GetParentFrame() == nullptr) return nullptr;
    view->GetParentFrame()->ActivateFrame(kShowMinimized);
    if (CCircuitProject* project = GetProject()) project->SetLogView(log);
    // An index outside the run list leaves the log without a run: with three runs, -1 and 3 both
    // give null. A place emptied by CloseResults gives null too.
    log->m_run =
        runIndex >= 0 && static_cast<size_t>(runIndex) < m_runs.size() ? m_runs[runIndex] : nullptr;
    return log;
}

// The netlist is not asked here, unlike in OpenLogWindow. With a netlist alone the name is empty,
// and a results document is then titled "-" followed by the result's title.
std::string CSimIF::CurrentCircuitName() const {
    if (m_circuitDoc != nullptr) return m_circuitDoc->GetTitle();
    return {};
}

// ---- beginning a result ----------------------------------------------------------------

CSimulationResult* CSimIF::BeginResult(int32_t kind, int16_t run, bool fromCircuit) {
    // The result takes the texts of the latest result of its kind, goes into the record of its run
    // if there is one, and becomes the current result. After that the ways part: a negative run
    // gets signals but no document, any other number gets both.
    m_currentKind = kind;
    m_currentRunIndex = run;
    SimRun* record = run >= 0 && static_cast<size_t>(run) < m_runs.size() ? m_runs[run] : nullptr;
    auto* result =
        new CSimulationResult(kind, nullptr, run, GetAnalysis(static_cast<int16_t>(kind)), this);
    // Kinds are compared by their low 16 bits, as FindResult does, because the analyses are looked
    // up by a 16-bit kind. A key of 65541 and a kind of 5 would count as the same.
    for (const auto& [latestKind, latest] : m_latestResults)
        if (latest != nullptr && static_cast<int16_t>(latestKind) == static_cast<int16_t>(kind))
            latest->CopyRunTexts(*result);
    if (record != nullptr) record->AddResult(result);
    m_currentResult = result;
    if (run < 0) {
        // A carrier of meta-plot definitions made before any run: no results
        // document (it would stand in the project as a run that never was),
        // but the signals a run of the circuit will have, so that measures
        // can be chosen over them. The analysis's preset-plots flag is left
        // for the first real run to use up.
        CSimulation* analysis = result->GetAnalysis();
        // CreateDefaultSignals may change the flag, so its value is saved before that call and put
        // back after it.
        const auto plotsPreset = analysis != nullptr ? analysis->m_plotsPreset : 0;
        // The netlist is passed when there is no circuit, so at most one of the two sources is set
        // and the circuit wins.
        result->CreateDefaultSignals(m_circuitDoc,
                                     m_circuitDoc == nullptr ? m_netlistDoc : nullptr);
        if (analysis != nullptr) analysis->m_plotsPreset = plotsPreset;
        return result;
    }
    // MakeResultsDocument links the result and the document in both directions, so the result
    // already has its document while its default signals are made.
    CSimResParent* document = MakeResultsDocument(result, fromCircuit);
    result->CreateDefaultSignals();
    result->SetResultsDocument(document);
    return result;
}

CSimResParent* CSimIF::MakeResultsDocument(CSimulationResult* result, bool fromCircuit) {
    // This must come before the constructor below, which takes its result from PendingResult and
    // then clears it. Set later, the link would be left for the next document that happens to be
    // made.
    PendingResult = LiveLink<CSimulationResult>(result, result->GetLifeToken());
    auto* document = new CSimResParent();
    // The list owns the documents: DeleteResultsDocument deletes what it finds here, and
    // ReleaseResults deletes whatever is left.
    m_resultsDocuments.push_back(document);
    // The title has to be in place before the project lists the document, since NotifySignalAdded
    // later finds the document in the project by this very title. A circuit "amp" and a result
    // "Tran" give "amp-Tran".
    document->SetTitle(CurrentCircuitName() + "-" + result->GetTitle());
    if (CCircuitProject* project = GetProject()) project->AddSimulationResults(document);
    document->SetModifiedFlag(false);
    // The constructor has normally taken the result already. The test matters because SetResult,
    // given the result it already holds, clears that result's link back to the document.
    if (document->GetResult() != result) document->SetResult(result);
    document->SetCircuitDoc(m_circuitDoc);
    document->SetNetlistDoc(m_netlistDoc);
    document->m_simIF = this;
    // The run index comes from m_currentRunIndex and not from the result, so callers must set that
    // member before they call this method.
    document->m_runIndex = m_currentRunIndex;
    document->m_fromCircuit = fromCircuit ? 1 : 0;
    result->SetResultsDocument(document);
    return document;
}

// Brings results kept from an earlier session back as if their runs had just ended: it picks the
// usable ones, gives them run records and documents, opens their windows and fits these to the
// data. It does nothing once there is a results document or a run.
void CSimIF::ReopenKeptResults(const std::vector<int32_t>& shownKinds) {
    // Runs taken over from the project's earlier interface still show their
    // own windows; the file's copies of them would only stand beside them.
    if (!m_resultsDocuments.empty() ||
        std::any_of(m_runs.begin(), m_runs.end(), [](SimRun* r) { return r != nullptr; }))
        return;
    std::vector<CSimulationResult*> kept;
    // A result qualifies when it belongs to no document and no run, has at least one signal and
    // one point, and is of a kind not named in shownKinds. Carriers made by RestoreResults, which
    // hold texts but no rows, drop out through the count of points.
    for (const auto& [kind, result] : m_latestResults)
        if (result != nullptr && result->GetDocument() == nullptr && result->GetRun() == nullptr &&
            result->GetSignalCount() > 0 && result->GetPointCount() > 0 &&
            std::ranges::find(shownKinds, result->GetKind()) == shownKinds.end())
            kept.push_back(result);
    for (CSimulationResult* result : kept) {
        // Each result goes back into a run record of its own number, as the
        // run left it: the next run then treats it as the run before.
        const int16_t run = std::max<int16_t>(result->GetRunNumber(), 0);
        // The places in between are filled with null. A result of run 2 in an empty list gives
        // three places, of which 0 and 1 stay null, so code that walks m_runs must test each
        // entry.
        if (m_runs.size() <= static_cast<size_t>(run)) m_runs.resize(run + 1, nullptr);
        // Results of different kinds can come from the same run. The first one makes the record
        // and the others join it.
        if (m_runs[run] == nullptr) m_runs[run] = new SimRun(0, this, 0);
        m_runs[run]->AddResult(result);
        // The number is written back so that it agrees with the place in m_runs even after a -1
        // was raised to 0; CloseResults compares it with the run number of the windows.
        result->SetRunNumber(run);
        result->SetSimIF(this);
        // Both members must be set before the next call, since MakeResultsDocument copies the run
        // index into the document.
        m_currentKind = result->GetKind();
        m_currentRunIndex = run;
        CSimResParent* document = MakeResultsDocument(result, m_circuitDoc != nullptr);
        OpenResultGraphs(result, result->GetKind(), run, 0);
        // A run's windows fit themselves to the data at its end; these have
        // all arrived.
        for (CGraphDoc* graph : std::vector<CGraphDoc*>(document->GetGraphs())) {
            // The loop runs over a copy of the list, so it stays valid if opening or redrawing
            // changes the document's graphs. Windows that show another result are left as they
            // are.
            if (graph == nullptr || graph->GetSimulationResult() != result) continue;
            graph->m_plotsChanged = 1;
            graph->m_rescalePending = 1;
            if (GraphDocView* view = GraphDocViewOf(graph->GetPlotView())) {
                // The ranges are worked out first and the redraw comes last, so the window is
                // drawn with the axes that fit the arrived data.
                view->MarkPlotsChanged();
                view->CheckRange();
                view->ComputeYAxisRange();
                view->ComputeYFitRange();
                view->ResetXRangeToData();
                view->Redraw();
            }
            if (GraphDocView* table = GraphDocViewOf(graph->FindTableView())) table->RebuildTable();
        }
    }
}

// The circuit's own project comes before the owner project, which serves runs without a circuit.
// Both can be missing, so callers test for null.
CCircuitProject* CSimIF::GetProject() const {
    if (m_circuitDoc != nullptr && m_circuitDoc->m_pProject != nullptr)
        return m_circuitDoc->m_pProject;
    return m_pOwnerProject;
}

// ---- result windows --------------------------------------------------------------------

void CSimIF::ApplyWindowRules(CSimulation& analysis, int32_t kind) {
    // The flags are written into the analysis itself, so they stay changed after the windows have
    // been opened. The linearize analysis has no say of its own: it takes both flags from the
    // transient analysis, and because this comes second it also replaces the table flag cleared
    // just before.
    if (m_goRun != 0) analysis.m_showTable = 0;
    if (kind == kAnalysisLinearize) {
        if (CSimulation* tran = GetAnalysis(kAnalysisTran)) {
            analysis.m_showTable = tran->m_showTable;
            analysis.m_showGraph = tran->m_showGraph;
        }
    }
}

// With an analysis the table and the graph are decided separately, so two windows can open.
// Without one a single window opens, and the table wins: a result with m_table, m_table2 and
// m_graph all set then shows just its table.
void CSimIF::OpenResultGraphs(CSimulationResult* result, int32_t kind, int16_t run, int32_t value) {
    if (result == nullptr) return;
    m_currentKind = kind;
    m_currentRunIndex = run;
    g_currentCircuitName = CurrentCircuitName();
    if (CSimulation* a = result->GetAnalysis()) {
        ApplyWindowRules(*a, kind);
        // While a state display run is on, an analysis's result opens no windows here, but the
        // steps at the end still record its run.
        if (m_stateDisplayRun == 0) {
            if (result->m_table != 0 && a->m_enabled != 0 && a->m_showTable != 0 &&
                result->m_table2 != 0)
                OpenResultGraph(result, kind, run, value, kGraphTable);
            // kAnalysisMcOp gets its graph even when the result's m_graph is 0. The histogram
            // setting can be handed over only once the window exists, hence the test of the
            // returned pointer.
            if ((result->m_graph != 0 || kind == kAnalysisMcOp) && a->m_showGraph != 0) {
                CGraphDoc* graph = OpenResultGraph(result, kind, run, value, kGraphCartesian);
                if (graph != nullptr && kind == kAnalysisMcOp && a->m_histogram != 0)
                    graph->m_histogram = static_cast<int16_t>(a->m_histogram);
            }
        }
    } else if (result->m_table != 0 && result->m_table2 != 0) {
        OpenResultGraph(result, kind, run, value, kGraphTable);
    } else if (result->m_graph != 0) {
        OpenResultGraph(result, kind, run, value, kGraphCartesian);
    }
    // The document learns its run index even when no window was opened.
    if (CSimResParent* document = result->GetDocument()) document->m_runIndex = m_currentRunIndex;
    // OpenResultGraph makes the same test after a window opens. Asking the result for its run
    // first keeps a result that already has one from being added again.
    if (result->GetRun() == nullptr && run >= 0 && static_cast<size_t>(run) < m_runs.size() &&
        m_runs[run] != nullptr)
        m_runs[run]->AddResult(result);
}

// Makes one window: a document from the template, settings from the user's stored copy or the
// latest result, then the link to the new result and its plots. Null means that no window was made
// or that the main window has no active frame.
CGraphDoc* CSimIF::OpenResultGraph(CSimulationResult* result, int32_t kind, int16_t run, int32_t,
                                   int32_t graphKind) {
    if (result == nullptr) return nullptr;
    // The latest result is looked up by kind and may be a different object from the result being
    // shown. It supplies settings and plots where the user has left no stored copy.
    CSimulationResult* latest = FindResult(kind);
    m_currentKind = kind;
    m_currentRunIndex = run;
    g_currentCircuitName = CurrentCircuitName();
    CSimulation* a = result->GetAnalysis();
    CGraphDoc* graph = nullptr;
    if (a != nullptr) ApplyWindowRules(*a, kind);
    if (a == nullptr || m_stateDisplayRun == 0) {
        graph = dynamic_cast<CGraphDoc*>(OpenTemplateDocument(TemplateOfGraphKind(graphKind)));
        if (graph != nullptr) {
            graph->m_graphKind = static_cast<GraphKind>(graphKind);
            graph->m_project = GetProject();
            if (a != nullptr) graph->m_showListing = a->m_listing;
            CGraphDoc* stored = FindGraph(kind, graphKind);
            // The stored copy of this analysis kind and graph kind comes first, then the latest
            // result's template. With neither, the new document keeps the settings it was opened
            // with.
            if (stored != nullptr)
                stored->CopyTemplateTo(*graph);
            else if (latest != nullptr)
                latest->CopyTemplateToGraph(*graph, false);
            // The kind is set a second time because the settings copied above may bring their own.
            // The window must keep the kind its template was chosen for.
            graph->m_graphKind = static_cast<GraphKind>(graphKind);
            graph->SetSimulationResult(result);
            if (a != nullptr) graph->m_transposedTable = a->m_tableByRows;
            result->AddRef();
            graph->m_analysisKind = static_cast<int16_t>(kind);
            graph->m_runNumber = run;
            // A table takes its plots as a graph does: the index vector and
            // the vectors the result shows, whose values arrive later. Its
            // Edit Plots lists the table's own signals, so a table opened
            // empty would offer nothing to add either.
            graph->CopyPlotsFrom(result, stored, latest);
            CurrentGraphDocument = graph;
        }
        if (CSimResParent* document = result->GetDocument()) {
            // The document's list is the way RefreshGraphSignals, CloseResultWindows and
            // CloseResults reach this window later. HasGraph keeps it from being listed twice.
            if (graph != nullptr && !document->HasGraph(graph)) document->AddGraph(graph);
            document->m_runIndex = m_currentRunIndex;
        }
        if (graph != nullptr) {
            if (GraphDocView* view = GraphDocViewOf(graph->GetPlotView())) view->UpdateTitle();
            // Its own table view: the project does not list the new graph
            // yet, so a search among its siblings would not find it.
            if (GraphDocView* table = GraphDocViewOf(graph->m_tableView)) table->UpdateTitle();
            if (graph->m_graphKind != kGraphTable) {
                // A DC sweep labels its x axis with the analysis's parameter text, other results
                // with their own index title. A DC sweep result without an analysis has no
                // parameter to ask and takes the index title as well. Tables get no label.
                graph->m_xAxisLabel =
                    (kind == kAnalysisDcSweep || kind == kAnalysisDcSweepDual) && a != nullptr
                        ? a->GetParamText(4)
                        : result->GetIndexAxisTitle();
            }
            if (CCircuitProject* project = GetProject()) project->AddGraph(graph);
            graph->RestoreFramePosition();
        }
    }
    if (result->GetRun() == nullptr && run >= 0 && static_cast<size_t>(run) < m_runs.size() &&
        m_runs[run] != nullptr)
        m_runs[run]->AddResult(result);
    // The test applies when a window was made and there is a main window to ask, so a headless
    // interface passes it without a message.
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (graph != nullptr && app != nullptr && app->GetMainWnd() != nullptr &&
        app->GetMainWnd()->GetActiveFrame() == nullptr) {
        ShowMessage("Command failed.", MsgButtons::Ok, MsgIcon::Warning);
        return nullptr;
    }
    return graph;
}

// ---- latest results and stored graph copies ----------------------------------------------

void CSimIF::StoreResult(CSimulationResult* result) {
    // The result is filed under its own kind. Null is ignored here, so clearing a kind takes a
    // direct call of SetLatestResult.
    if (result == nullptr) return;
    SetLatestResult(result->GetKind(), result);
}

// Keeps one copy for each pair of analysis kind and graph kind. Storing a transient Cartesian
// graph twice leaves the second copy, while a transient table gets a place of its own.
CGraphDoc* CSimIF::StoreGraphCopy(CGraphDoc* graph) {
    if (graph == nullptr) return nullptr;
    graph->m_storedCopy = 1;
    auto* copy = new CGraphDoc();
    graph->CopyTemplateTo(*copy);
    // The two kinds are the key by which the copy is found again, so they are set explicitly after
    // the template is copied and do not depend on what it carries.
    copy->m_graphKind = graph->m_graphKind;
    copy->m_analysisKind = graph->m_analysisKind;
    graph->CopyPlotsInto(*copy);
    copy->m_storedCopy = 1;
    // This reference belongs to m_graphCopies and is given back when the copy is replaced or
    // ReleaseGraphCopies runs. The returned pointer is lent, and the caller must not release it.
    copy->AddRef();
    for (CGraphDoc*& slot : m_graphCopies) {
        if (slot->m_analysisKind == copy->m_analysisKind &&
            slot->m_graphKind == copy->m_graphKind) {
            // A pointer obtained earlier from FindGraph may be dead after this call, so it must
            // not be kept across StoreGraphCopy.
            slot->Release();
            slot = copy;
            return copy;
        }
    }
    m_graphCopies.push_back(copy);
    return copy;
}

// Both kinds must match. Null tells the caller that the user has left no window of this sort, and
// the defaults then apply.
CGraphDoc* CSimIF::FindGraph(int32_t kind, int32_t graphKind) const {
    for (CGraphDoc* copy : m_graphCopies)
        if (copy->m_analysisKind == kind && copy->m_graphKind == graphKind) return copy;
    return nullptr;
}

// The first copy of the analysis wins whatever its graph kind. A replaced copy keeps its place in
// the list, so the order is that in which the kinds were first stored: a table stored before a
// Cartesian graph is the one returned.
CGraphDoc* CSimIF::FindGraphByKind(int32_t kind) const {
    for (CGraphDoc* copy : m_graphCopies)
        if (copy->m_analysisKind == kind) return copy;
    return nullptr;
}

void CSimIF::ReleaseGraphCopies() {
    std::vector<CGraphDoc*> copies;
    // The list is emptied before the first release, so code that runs as a copy ends finds no
    // half-released list.
    copies.swap(m_graphCopies);
    for (CGraphDoc* copy : copies) copy->Release();
}

// ---- graphs following new data ------------------------------------------------------------

void CSimIF::RefreshGraphSignals(CSimulationResult* result) {
    // Brings the windows of a result up to date as vectors appear: signals the stored copy shows
    // are added once the result has them, and computed ones get their expressions. It can be
    // called repeatedly, since signals already in the graph are not added again.
    if (result == nullptr || result->GetDocument() == nullptr) return;
    const std::vector<CGraphDoc*> graphs = result->GetDocument()->GetGraphs();
    for (CGraphDoc* graph : graphs) {
        if (graph == nullptr) continue;
        CGraphDoc* stored = FindGraph(result->GetKind(), graph->m_graphKind);
        if (stored == nullptr) {
            // The first window of an analysis that shows all its vectors,
            // or shows those its first point named (pole-zero, transfer
            // function, sensitivities), opened before any had arrived: it
            // takes them now, as it would have at its opening. The index
            // vector may already be there, as the first point's opening
            // gives it to the result's graphs.
            const CSimulation* analysis = result->GetAnalysis();
            const std::vector<TSignal*>& plots = graph->GetSignals();
            const std::vector<TSignal*>& vectors = result->GetSignals();
            const auto shownPlot = [](TSignal* s) {
                return s != nullptr && s->IsShown() && !s->IsIndex();
            };
            // The index does not count as a shown plot, so a graph holding just its index still
            // counts as empty. After plots have been copied the last condition fails, which keeps
            // later calls from copying them again over what the user has changed.
            if (analysis != nullptr &&
                (analysis->m_scalarResults != 0 ||
                 std::any_of(vectors.begin(), vectors.end(), shownPlot)) &&
                std::none_of(plots.begin(), plots.end(), shownPlot))
                graph->CopyPlotsFrom(result, nullptr, nullptr);
            continue;
        }
        for (TSignal* t : stored->GetSignals()) {
            if (t == nullptr) continue;
            TSignal* v = result->FindSignal(t->GetName());
            TSignal* s = graph->FindSignal(t->GetName());
            if (t->IsPrimitive()) {
                // A vector that has not arrived yet leaves v null and is passed over; a later call
                // adds it. One that the user had hidden in the stored copy is not brought back.
                if (t->IsShown() && s == nullptr && v != nullptr) {
                    v->SetShown(1);
                    graph->AddSignal(v, true, false, false);
                }
                continue;
            }
            if (s == nullptr && v != nullptr && t->IsShown())
                s = graph->AddSignal(v, true, false, false);
            // An expression already present means that an earlier call finished this signal.
            // Without the test it would be compiled again on each refresh.
            if (s == nullptr || s->GetExpression() != nullptr) continue;
            if (!t->GetExpressionText().empty()) {
                std::string text = t->GetExpressionText();
                // The expression is compiled against the new result, as the stored one belongs to
                // an earlier run. If it does not compile, the signal stays without an expression
                // and the next refresh tries again.
                if (CVirtualExpression* e = result->CompileExpression(text, false)) {
                    t->CopyAttributesTo(*s);
                    s->SetExpression(e);
                }
            }
            // The index is looked up by name in this graph, so that the signal does not point at
            // an index belonging to the stored copy.
            s->SetIndexSignal(graph->FindSignal(s->GetIndexName()));
        }
    }
}

// Puts the stored window settings back on the graphs of a run. The copy is chosen by analysis kind
// alone, so graphs of one result get the same settings, and results without a stored copy are left
// as they are.
void CSimIF::RestoreGraphsOfRun(SimRun* run) {
    if (run == nullptr) return;
    for (CSimulationResult* result : run->GetResults()) {
        if (result == nullptr || result->GetDocument() == nullptr) continue;
        CGraphDoc* stored = FindGraphByKind(result->GetKind());
        if (stored == nullptr) continue;
        for (CGraphDoc* graph : result->GetDocument()->GetGraphs())
            if (graph != nullptr) stored->CopyTemplateTo(*graph);
    }
}

// Saves what the user set up in a run so that the next run can take it over. The texts go into a
// new carrier stored as the latest result, where BeginResult finds them, and the windows go into
// the stored copies, where OpenResultGraph finds them.
void CSimIF::RestoreResults(SimRun* run) {
    if (run == nullptr) return;
    const std::vector<CSimulationResult*> results = run->GetResults();
    for (CSimulationResult* previous : results) {
        if (previous == nullptr) continue;
        // The carrier has the kind of the result it copies, so each kind
        // keeps its own meta-plot definitions for its next result.
        auto* carrier =
            new CSimulationResult(previous->GetKind(), nullptr, -1, previous->GetAnalysis(), this);
        previous->CopyRunTexts(*carrier);
        // This pair of calls holds the carrier while it is being stored. The reference that
        // remains is the one SetLatestResult takes, so the carrier lives until another result of
        // its kind replaces it.
        carrier->AddRef();
        StoreResult(carrier);
        carrier->Release();
        if (CSimResParent* document = previous->GetDocument()) {
            const std::vector<CGraphDoc*> graphs = document->GetGraphs();
            // Graphs that now show another result are passed over, since their plots would be
            // stored under the wrong run's settings.
            for (CGraphDoc* graph : graphs)
                if (graph != nullptr && graph->GetSimulationResult() == previous)
                    StoreGraphCopy(graph);
        }
    }
}

// ---- signals while rows arrive -----------------------------------------------------------

TSignal* FindSignalInResult(const CSimulationResult* result, const std::string& name) {
    // Case is ignored and the first match wins. A null result has no signals and gives null.
    if (result == nullptr) return nullptr;
    for (TSignal* s : result->GetSignals())
        if (s != nullptr && EqualsNoCase(s->GetName(), name)) return s;
    return nullptr;
}

// Finds a vector of a run by name or makes it. New signals get the lower-case name, so "V(Out)" is
// created as "v(out)" and found again in whatever case it is asked for. Null means that the run,
// or a result of this kind in it, does not exist.
TSignal* CSimIF::FindOrCreateSignal(int32_t kind, const std::string& name, int16_t run) {
    const std::string low = ToLower(name);
    if (run < 0 || static_cast<size_t>(run) >= m_runs.size() || m_runs[run] == nullptr)
        return nullptr;
    CSimulationResult* result = m_runs[run]->FindResult(kind);
    if (result == nullptr) return nullptr;
    if (TSignal* found = FindSignalInResult(result, low)) return found;
    CSimulation* analysis = GetAnalysis(static_cast<int16_t>(kind));
    CSimulationResult* target = analysis != nullptr && analysis->GetLastResult() != nullptr
                                    ? analysis->GetLastResult()
                                    : result;
    // A vector that first turns up with the rows starts hidden, except for an analysis with scalar
    // results, where the names are known no earlier than this.
    const int16_t shown =
        analysis != nullptr ? static_cast<int16_t>(analysis->m_scalarResults != 0) : 0;
    TSignal* signal = target->CreateSignal(FindResult(kind), low, low, shown, 0, 1, nullptr);
    // During the Monte Carlo measure table the vector serves as input for the measures: it is
    // hidden, marked as primitive and tied to the run's index, if there is one.
    if (MonteCarloMeasureTableActive) {
        signal->SetShown(0);
        signal->SetPrimitive(1);
        if (TSignal* index = result->GetIndexVector()) {
            signal->SetIndexSignal(index);
            signal->SetIndexName(index->GetName());
        }
    }
    return signal;
}

// Works out the computed signals for one newly arrived row. A signal that already has data gets
// the value at this point alone, while one without data is evaluated as a whole.
void CSimIF::EvaluateSignalsAtPoint(int32_t kind, int16_t run, int32_t point) {
    if (run < 0 || static_cast<size_t>(run) >= m_runs.size() || m_runs[run] == nullptr) return;
    CSimulationResult* result = m_runs[run]->FindResult(kind);
    // Nothing is done at point 0 or before the index vector exists; evaluation by row starts at
    // point 1.
    if (result == nullptr || result->GetIndexVector() == nullptr || point <= 0) return;
    for (TSignal* s : result->GetSignals()) {
        // Plain vectors get their values from the engine's rows and are left alone. Generated ones
        // are primitive too but still have to be computed here.
        if (s == nullptr || (s->IsPrimitiveFlagged() && !s->IsGenerated())) continue;
        CVirtualExpression* e = s->GetExpression();
        if (s->GetData() != nullptr && e != nullptr) {
            if (!e->CanEvaluate()) continue;
            const Complex value = e->GetAt(point);
            // A real signal keeps the real part alone: a value of 3+4i is stored as 3.
            if (s->IsComplex())
                s->SetComplexAt(value.real(), value.imag(), point);
            else
                s->SetValueAt(value.real(), point);
        } else if (s->GetData() == nullptr) {
            s->Evaluate();
        }
    }
}

// ---- closing and dropping runs ---------------------------------------------------------------

void CSimIF::DeleteResultsDocument(CSimResParent* document) {
    // The search compares pointers and does not look into the document, so one that was already
    // deleted, or that this interface does not own, is ignored.
    const auto it = std::find(m_resultsDocuments.begin(), m_resultsDocuments.end(), document);
    if (it == m_resultsDocuments.end()) return;
    m_resultsDocuments.erase(it);
    // Graphs let go of the result before the document is deleted, because the document gives up
    // its reference and the result may end with it. The windows may still be open at that moment.
    for (CGraphDoc* graph : std::vector<CGraphDoc*>(document->GetGraphs()))
        if (graph != nullptr && graph->GetSimulationResult() == document->GetResult())
            graph->SetSimulationResult(nullptr);
    delete document;
}

// Closes the windows of every run and deletes the runs with their documents. The live sessions end
// first, while the runs they may work with still exist. A nonzero argument marks the windows as
// replaced by a new run.
void CSimIF::CloseResults(int32_t closeWithoutAsking) {
    EndLiveSessions(*this);
    CCircuitProject* project = GetProject();
    for (size_t i = m_runs.size(); i-- > 0;) {
        SimRun* run = m_runs[i];
        if (run == nullptr) continue;
        for (CSimulationResult* r : std::vector<CSimulationResult*>(run->GetResults())) {
            if (r == nullptr) continue;
            CSimResParent* document = r->GetDocument();
            if (document != nullptr) document->m_closing = closeWithoutAsking;
            if (project != nullptr) {
                // The project's graphs are matched by analysis kind and run number, not by
                // pointer. Graphs loaded from a file are spared, since they can carry the same
                // numbers without belonging to this run.
                for (CDocument* doc : project->m_graphs.docs) {
                    auto* graph = dynamic_cast<CGraphDoc*>(doc);
                    if (graph == nullptr || graph->m_analysisKind != r->GetKind() ||
                        graph->m_runNumber != r->GetRunNumber() || graph->m_loadedFromFile != 0)
                        continue;
                    graph->SetModifiedFlag(false);
                    graph->m_forceClose = true;
                    graph->m_replacedByRun = closeWithoutAsking != 0;
                    PostCloseFrame(*graph);
                }
            }
            if (document != nullptr) {
                // This second pass goes through the document's own list. With closeWithoutAsking
                // at 0 it leaves the flags alone, so a window the first loop did not reach keeps
                // its modified mark.
                for (CGraphDoc* graph : document->GetGraphs())
                    if (graph != nullptr && graph->GetFirstView() != nullptr) {
                        // A window of the result the project does not list
                        // (a table opened from a graph) goes as quietly.
                        if (closeWithoutAsking != 0) {
                            graph->SetModifiedFlag(false);
                            graph->m_forceClose = true;
                            graph->m_replacedByRun = true;
                        }
                        PostCloseFrame(*graph);
                    }
                // This comes after the loop because that loop still walks the document's graphs. A
                // document read from a file is left in place.
                if (!document->m_readFromFile) DeleteResultsDocument(document);
            }
        }
        // The place stays: run numbers already given out stay valid.
        m_runs[i] = nullptr;
        // The place is cleared before the run is deleted, so code that looks the run up meanwhile
        // finds null and not a dying object.
        delete run;
    }
}

// Closes the windows that show this result and leaves its document and run in place. The test for
// a view passes over graphs that have no window to close.
void CSimIF::CloseResultWindows(CSimulationResult& result) {
    CSimResParent* document = result.GetDocument();
    if (document == nullptr) return;
    for (CGraphDoc* graph : document->GetGraphs()) {
        if (graph == nullptr || graph->GetSimulationResult() != &result ||
            graph->GetFirstView() == nullptr)
            continue;
        graph->SetModifiedFlag(false);
        graph->m_forceClose = true;
        graph->m_replacedByRun = true;
        PostCloseFrame(*graph);
    }
}

// Removes the runs marked quiet together with their places, unlike CloseResults. With the quiet
// run at 1, the run at 2 moves to 1, so an index taken before this call may name another run after
// it. Going from the end keeps the places still to be visited from moving.
void CSimIF::DeleteRunsWithFlag() {
    EndLiveSessions(*this);
    for (size_t i = m_runs.size(); i-- > 0;) {
        SimRun* run = m_runs[i];
        if (run == nullptr || run->m_quiet == 0) continue;
        for (CSimulationResult* r : std::vector<CSimulationResult*>(run->GetResults())) {
            if (r == nullptr || r->GetDocument() == nullptr) continue;
            CSimResParent* document = r->GetDocument();
            document->m_closing = 1;
            if (!document->m_readFromFile) DeleteResultsDocument(document);
        }
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
        delete run;
    }
}

// A graph without a view, or a view without a frame, has nothing to close and is passed over
// silently.
void CSimIF::PostCloseFrame(CGraphDoc& graph) {
    if (CView* view = graph.GetFirstView()) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->PostClose();
    }
}

void CSimIF::UpdateCircuitWiring() {
    if (m_circuitDoc == nullptr || !m_circuitDoc->wiringOutOfDate) return;
    // The flag is cleared first so that an abort left over from an earlier action does not count
    // against this update. The nodes are rebuilt from the wires, hence only after UpdateWires
    // reports success.
    SchematicAbortFlag = false;
    if (m_circuitDoc->UpdateWires(true, true, false)) m_circuitDoc->RebuildNodes();
}

void CSimIF::PresetPlots(int32_t) {
    ShowMessage("Not implemented.", MsgButtons::Ok, MsgIcon::Information);
}

// ---- owning the results --------------------------------------------------------------------

CSimulationResult* CSimIF::FindResult(int32_t kind) const {
    // The map is walked and not searched by key, because keys and kind are compared by their low
    // 16 bits. Entries can be null and are passed over.
    for (const auto& [latestKind, latest] : m_latestResults)
        if (latest != nullptr && static_cast<int16_t>(latestKind) == static_cast<int16_t>(kind))
            return latest;
    return nullptr;
}

// The new result gains its reference before the old one loses its own, so storing the same result
// again cannot end it. The slot is changed before the release, so a result that ends there is no
// longer the one stored. Passing null leaves an empty entry in the map.
void CSimIF::SetLatestResult(int32_t kind, CSimulationResult* result) {
    if (result != nullptr) result->AddRef();
    CSimulationResult*& slot = m_latestResults[kind];
    CSimulationResult* old = slot;
    slot = result;
    if (old != nullptr) old->Release();
}

// Drops the pointers to a result without releasing it, unlike SetLatestResult. The entry stays in
// the map as null.
void CSimIF::ForgetResult(const CSimulationResult* result) {
    if (m_currentResult == result) m_currentResult = nullptr;
    for (auto& [kind, latest] : m_latestResults)
        if (latest == result) latest = nullptr;
}

void CSimIF::ReleaseResults() {
    m_currentResult = nullptr;
    std::vector<CSimResParent*> documents;
    // Documents go first, then runs, latest results and graph copies. Each list is moved to a
    // local one before its objects end, so that calls coming back meanwhile find it empty.
    documents.swap(m_resultsDocuments);
    for (CSimResParent* document : documents) {
        // The graphs are detached here as in DeleteResultsDocument, which cannot be used because
        // it searches the list that was just emptied and would find nothing.
        for (CGraphDoc* graph : std::vector<CGraphDoc*>(document->GetGraphs()))
            if (graph != nullptr && graph->GetSimulationResult() == document->GetResult())
                graph->SetSimulationResult(nullptr);
        delete document;
    }
    std::vector<SimRun*> runs;
    runs.swap(m_runs);
    // Places emptied by CloseResults need no test, since delete does nothing with a null pointer.
    for (SimRun* run : runs) delete run;
    std::map<int32_t, CSimulationResult*> latest;
    latest.swap(m_latestResults);
    for (auto& [kind, result] : latest)
        if (result != nullptr) result->Release();
    ReleaseGraphCopies();
}
