// The graph document's life, links and views: what holds it, which result
// and project it belongs to, how it finds its own and its siblings' views,
// and how it closes and goes.
#include "graphdoc/GraphDoc.h"

#include <algorithm>
#include <map>

#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDocHooks.h"
#include "graphdoc/GraphDocView.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

// Binds a counted graph document to its plots, its result, its project and its views, and unties
// it again. Construction fills the defaults and makes the graph current; AdoptResult takes a count
// on a result and lists the graph with the result's document, and the destructor undoes both. View
// lookups go through the project when there is one, matching graphs by analysis kind and run
// number. Moving frames, storing copies and listing graphs with digital results go through
// GraphDocHooks, where an installed object takes the place of a built-in one.
Z9_IMPLEMENT_SERIAL(CGraphDoc, CDocument, 0x80000011u)

// ---- hooks stand-in -------------------------------------------------------------------

namespace {

// Graphs listed with each digital results document until that document
// keeps its own list.
std::map<const CDocument*, std::vector<CGraphDoc*>>& StandInGraphLists() {
    // Keyed by the document's address and owning neither side, so each graph has to be detached
    // before it goes; the destructor does this.
    static std::map<const CDocument*, std::vector<CGraphDoc*>> lists;
    return lists;
}

GraphDocHooks*& InstalledHooks() {
    static GraphDocHooks* hooks = nullptr;
    return hooks;
}

}  // namespace

GraphDocHooks& GraphDocHooks::Get() {
    static GraphDocHooks standIn;
    GraphDocHooks* installed = InstalledHooks();
    return installed != nullptr ? *installed : standIn;
}

GraphDocHooks* GraphDocHooks::Install(GraphDocHooks* hooks) {
    GraphDocHooks* old = InstalledHooks();
    InstalledHooks() = hooks;
    return old;
}

// Attaching a graph twice leaves one entry, so a single detach is enough.
void GraphDocHooks::AttachGraph(CDocument& results, CGraphDoc& graph) {
    std::vector<CGraphDoc*>& list = StandInGraphLists()[&results];
    if (std::find(list.begin(), list.end(), &graph) == list.end()) list.push_back(&graph);
}

void GraphDocHooks::DetachGraph(CDocument& results, CGraphDoc& graph) {
    auto it = StandInGraphLists().find(&results);
    if (it == StandInGraphLists().end()) return;
    // A list left empty is erased with its key, so the map keeps no address of a document whose
    // graphs have all been detached.
    std::erase(it->second, &graph);
    if (it->second.empty()) StandInGraphLists().erase(it);
}

bool GraphDocHooks::HasGraph(const CDocument& results, const CGraphDoc& graph) const {
    // Looks up with find, because operator[] would add an empty list for every document asked
    // about.
    auto it = StandInGraphLists().find(&results);
    return it != StandInGraphLists().end() &&
           std::find(it->second.begin(), it->second.end(), &graph) != it->second.end();
}

std::string GraphDocHooks::ResultsTitle(const CDocument& results) const {
    return results.GetTitle();
}

// ---- life ---------------------------------------------------------------------------

CGraphDoc::CGraphDoc() {
    InitDefaults();
    // Needs the colours InitDefaults has just set, since it compares each of them with the
    // background.
    InvertColorsMatchingBackground();
    // The count starts at zero, not one: Release on a graph nobody has called AddRef on deletes it
    // at once.
    m_useCount = 0;
    SetCurrentGraph();
    RegisterCommands();
}

void CGraphDoc::SetCurrentGraph() { CurrentGraphDocument = this; }

CGraphDoc::~CGraphDoc() {
    for (auto* list : {&m_textFields, &m_smithTextFields, &m_polarTextFields}) {
        for (Persistent* field : *list) delete field;
        list->clear();
    }
    for (TSignal* source : m_metaSources)
        if (source != nullptr) source->Release();
    m_metaSources.clear();
    ReleaseAllSignals();
    m_digitalTraces.ReleaseAll();
    if (m_digitalResults != nullptr) GraphDocHooks::Get().DetachGraph(*m_digitalResults, *this);
    m_digitalResults = nullptr;
    // A graph made later may have become the current one, and it keeps that role.
    if (CurrentGraphDocument == this) CurrentGraphDocument = nullptr;
    if (m_simResult != nullptr) {
        // Leaves the document's list before the count goes back, because the document is reached
        // through the result and the last count may take the result away.
        if (CSimResParent* results = m_simResult->GetDocument()) results->RemoveGraph(this);
        CSimulationResult* result = m_simResult;
        m_simResult = nullptr;
        result->Release();
    }
    for (CSimulationResult* result : m_fileResults) result->Release();
    m_fileResults.clear();
}

void CGraphDoc::ReleaseAllSignals() {
    // Plots first: each gives back the count it holds on its index signal,
    // so the index signals go last, with nobody left pointing at them.
    std::vector<TSignal*> plots;
    std::vector<TSignal*> indexes;
    for (TSignal* s : m_signals)
        if (s != nullptr) (s->IsIndex() ? indexes : plots).push_back(s);
    // The list and name map are emptied before the first release, so neither holds a pointer to a
    // signal that has gone.
    m_signals.clear();
    m_signalPositions.clear();
    for (TSignal* s : plots) s->Release();
    for (TSignal* s : indexes) s->Release();
}

// Counts of 0 and 1 both delete. With two holders the first call lowers 2 to 1 and returns; the
// second deletes without lowering further.
void CGraphDoc::Release() {
    if (m_useCount > 1) {
        --m_useCount;
        return;
    }
    delete this;
}

// ---- links --------------------------------------------------------------------------

CCktDoc* CGraphDoc::GetCircuitDoc() const {
    return m_project != nullptr ? m_project->m_pCircuit : nullptr;
}

CDocument* CGraphDoc::GetNetlistDoc() const {
    return m_project != nullptr ? m_project->m_pNetlist : nullptr;
}

// With a project its circuit alone decides: if that circuit is absent the answer is null, even
// when the result could name an engine interface.
CSimIF* CGraphDoc::GetOwningSimIF() const {
    if (m_project != nullptr) {
        CCktDoc* circuit = GetCircuitDoc();
        return circuit != nullptr ? circuit->GetSimIF() : nullptr;
    }
    return m_simResult != nullptr ? m_simResult->GetSimIF() : nullptr;
}

void CGraphDoc::SetSimulationResult(CSimulationResult* result) {
    if (result == nullptr && m_simResult != nullptr) {
        // Whoever gave the graph its result took a count for it; the count
        // goes back also when the result's document has already gone (the
        // document's list is what it was: the graph stays in it).
        CSimulationResult* old = m_simResult;
        // Cleared before the release, so the graph never points at a result that its own count was
        // keeping alive.
        m_simResult = nullptr;
        old->Release();
    }
    m_simResult = result;
    if (result != nullptr) {
        if (CSimResParent* results = result->GetDocument()) results->AddGraph(this);
    }
}

void CGraphDoc::AdoptResult(CSimulationResult* result) {
    if (result == nullptr) return;
    // SetSimulationResult takes no count itself, so the one it later gives back on null, or the
    // destructor does, is taken here.
    result->AddRef();
    SetSimulationResult(result);
    // Kind and run number together are the id by which FindSibling recognises graphs of the same
    // run.
    m_analysisKind = static_cast<int16_t>(result->GetKind());
    m_runNumber = result->GetRunNumber();
    m_resultName = result->GetTitle();
}

void CGraphDoc::SetDigitalResults(CDocument* results, const std::string& name) {
    // Null drops the link but keeps the name.
    if (results != nullptr) m_digitalResultsName = name;
    m_digitalResults = results;
    if (results != nullptr && !GraphDocHooks::Get().HasGraph(*results, *this))
        GraphDocHooks::Get().AttachGraph(*results, *this);
}

CVirtualExpression* CGraphDoc::GetSignalExpression(const std::string& name) {
    TSignal* s = FindSignal(name);
    return s != nullptr ? s->GetExpression() : nullptr;
}

// ---- views ----------------------------------------------------------------------------

namespace {

// The match is on the exact class name, so a new plot view class must be added here to be found.
// Tables are left out; GetFirstResultView adds them.
bool IsPlotViewClass(const char* name) {
    const std::string n = name;
    return n == "CGraphView" || n == "CPolarGraphView" || n == "CSmithGraphView" ||
           n == "CDigitalGraphView";
}

}  // namespace

CView* CGraphDoc::GetPlotView() const {
    for (CView* view : GetViews())
        if (IsPlotViewClass(view->ClassName())) return view;
    return nullptr;
}

CView* CGraphDoc::GetFirstResultView() const {
    for (CView* view : GetViews())
        if (IsPlotViewClass(view->ClassName()) || std::string(view->ClassName()) == "CTableView")
            return view;
    return nullptr;
}

GraphDocView* CGraphDoc::PlotViewHooks() const { return GraphDocViewOf(GetPlotView()); }

namespace {

// The first graph of the project with the same graph id whose kind passes.
template <class KindTest>
CGraphDoc* FindSibling(const CGraphDoc& self, KindTest kindTest) {
    // The caller must have checked that the project is set. The graph itself is in the running if
    // its kind passes, and graphs still at the initial -1 for both kind and run number match each
    // other.
    for (CDocument* doc : self.m_project->m_graphs.docs) {
        auto* graph = dynamic_cast<CGraphDoc*>(doc);
        if (graph == nullptr) continue;
        if (graph->m_analysisKind == self.m_analysisKind &&
            graph->m_runNumber == self.m_runNumber && kindTest(graph->m_graphKind))
            return graph;
    }
    return nullptr;
}

}  // namespace

// A meta graph counts as cartesian here, as both use m_graphView. The first matching graph settles
// the answer: if its view pointer is null, no later graph is tried.
CView* CGraphDoc::FindCartesianView() const {
    if (m_project == nullptr) return m_graphView;
    CGraphDoc* g =
        FindSibling(*this, [](GraphKind k) { return k == kGraphCartesian || k == kGraphMeta; });
    return g != nullptr ? g->m_graphView : nullptr;
}

CView* CGraphDoc::FindPolarView() const {
    if (m_project == nullptr) return m_polarView;
    CGraphDoc* g = FindSibling(*this, [](GraphKind k) { return k == kGraphPolar; });
    return g != nullptr ? g->m_polarView : nullptr;
}

CView* CGraphDoc::FindSmithView() const {
    if (m_project == nullptr) return m_smithView;
    CGraphDoc* g = FindSibling(*this, [](GraphKind k) { return k == kGraphSmith; });
    return g != nullptr ? g->m_smithView : nullptr;
}

CView* CGraphDoc::FindTableView() const {
    if (m_project == nullptr) return m_tableView;
    CGraphDoc* g = FindSibling(*this, [](GraphKind k) { return k == kGraphTable; });
    return g != nullptr ? g->m_tableView : nullptr;
}

CView* CGraphDoc::FindTimingView() const {
    if (m_project == nullptr) return m_timingView;
    CGraphDoc* g = FindSibling(*this, [](GraphKind k) { return k == kGraphTiming; });
    return g != nullptr ? g->m_timingView : nullptr;
}

void CGraphDoc::OnChangedViewList() {
    const std::vector<CView*>& views = GetViews();
    // Holds the addresses of the members, so that clearing a slot clears the document's own
    // pointer.
    for (CView** slot : {&m_timingView, &m_graphView, &m_polarView, &m_smithView, &m_tableView}) {
        if (*slot == nullptr || std::ranges::find(views, *slot) != views.end()) continue;
        CView* leaving = *slot;
        *slot = nullptr;
        // Called after the slot is cleared, so the hook sees a document that no longer names the
        // leaving view.
        if (GraphDocView* hooks = GraphDocViewOf(leaving)) hooks->LeavingDocument(*this);
    }
    // Last: with no view left the document may close itself.
    CDocument::OnChangedViewList();
}

bool CGraphDoc::IsValidFrameRect(const CRect& r) {
    // The rectangle needs a positive size and must reach past the origin: left -50 with right 400
    // passes, while left -500 with right 0 fails, as does an all-zero one.
    return r.bottom >= 1 && r.top < r.bottom && r.right >= 1 && r.left < r.right;
}

bool CGraphDoc::RestoreFramePosition() {
    CView* view = GetFirstResultView();
    if (view == nullptr) return false;
    // The table rectangle is chosen whenever a table view is set, whichever view the lookup above
    // returned.
    const CRect& r = m_tableView != nullptr ? m_tableRect : m_graphRect;
    if (!IsValidFrameRect(r)) return false;
    GraphDocHooks::Get().MoveFrame(*view, r.left, r.top, r.right, r.bottom);
    return true;
}

// Only exact matches change, unlike CheckColorContrast, which also catches near ones. The inverse
// always differs from the background because no channel equals 255 minus itself, but it can be
// close: 128 becomes 127.
void CGraphDoc::InvertColorsMatchingBackground() {
    const COLORREF inverse = InvertColor(m_backColor);
    auto fix = [&](COLORREF& c) {
        if (c == m_backColor) c = inverse;
    };
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->GetColor() != m_backColor) continue;
        s->SetColor(inverse);
    }
    for (COLORREF& c : m_textColors) fix(c);
    fix(m_tableTextColor);
    fix(m_axisColor);
    fix(m_borderColor);
    fix(m_defaultTraceColor);
    fix(m_signalNameColor);
    fix(m_signalValueColor);
}

void CGraphDoc::InvalidateViews() {
    for (CView* view : {m_timingView, m_graphView, m_polarView, m_smithView})
        if (GraphDocView* hooks = GraphDocViewOf(view)) hooks->Redraw();
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RebuildTable();
}

// ---- closing ------------------------------------------------------------------------------

bool CGraphDoc::CanCloseFrame(CFrameWnd* frame) {
    // A second request that arrives while the first is still being answered is refused, so the
    // base class is not asked twice at once.
    if (m_closing) return false;
    m_closing = true;
    bool answer = true;
    if (!m_forceClose) answer = CDocument::CanCloseFrame(frame);
    m_closing = false;
    return answer;
}

void CGraphDoc::StoreGraphCopy() {
    CSimIF* simIF = m_simResult != nullptr ? m_simResult->GetSimIF() : nullptr;
    if (simIF != nullptr) GraphDocHooks::Get().StoreGraphCopy(*simIF, *this);
}

void CGraphDoc::OnCloseDocument() {
    if (CCircuitProject* project = m_project) {
        // The copy has to be stored while m_project is still set, because GetCircuitDoc reads the
        // circuit through it.
        if (CCktDoc* circuit = GetCircuitDoc();
            circuit != nullptr && circuit->GetSimIF() && !m_replacedByRun)
            GraphDocHooks::Get().StoreGraphCopy(*circuit->GetSimIF(), *this);
        project->RemoveGraph(this);
        // Cleared before the project may close its other documents, so this graph no longer leads
        // back to it. The local pointer carries on, and the checks below run with this graph
        // already removed.
        m_project = nullptr;
        if (project->HasNoOpenDocuments() || project->HasNoOpenGraphsOrSource())
            project->CloseAllDocuments();
    }
    CDocument::OnCloseDocument();
}

std::string CGraphDoc::DefaultSaveExtension() const {
    switch (m_graphKind) {
        case kGraphPolar:
            return ".pol";
        case kGraphSmith:
            return ".smi";
        case kGraphTable:
            // A table gets the digital extension only when digital results are its sole source;
            // with a simulation result as well it is saved as ".tbl".
            return m_digitalResults != nullptr && m_simResult == nullptr ? ".zdt" : ".tbl";
        case kGraphTiming:
            return ".z9t";
        default:
            return ".gra";
    }
}
