/*
 * Holds together what belongs to one simulation project: its circuit or netlist, the graphs,
 * results, text windows and log, and the simulation interface. Changes to them are passed on to
 * the workspace tree. Many documents point back at their project, so both ends of a link are set
 * and cut together, and a document that closes reports back through the Remove and Forget methods.
 * Loading reads the member lists first, then opens the members, then the results kept with the
 * circuit. Saving goes the other way: members first, so the project file records their final
 * paths.
 */
#include "app/CircuitProject.h"

#include <algorithm>
#include <optional>

#include "analysis/NetlistDoc.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/LogWindow.h"
#include "app/ResultsDocuments.h"
#include "app/TextDoc.h"
#include "app/WorkspaceTreeSink.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "platform/FilePaths.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

Z9_IMPLEMENT_SERIAL(CCircuitProject, CDocument, ClassRecord::kVersionable | 3)

namespace {

using Kind = WorkspaceTreeSink::MemberKind;

// Shown by DoSave at the start of each save. The three notices below it belong to SaveMembers,
// which shows one only when a member of that kind has no file yet.
constexpr const char* kSaveMembersFirst =
    "You will be prompted to save documents belonging to the project before the project itself.";
constexpr const char* kSaveGraphs =
    "You will now be prompted to save any open graphs belonging to the project.";
constexpr const char* kSaveResults =
    "The program will now prompt before saving any simulation results belonging to the project.";
constexpr const char* kSaveTexts =
    "You will now be prompted to save any text windows belonging to the project.";

// Compares the title the open document has now, not the one recorded in the list, and ignores
// case. Closed entries have no document and are passed over, so a listed but closed member is not
// found. The first match wins.
CDocument* FindByTitle(const CCircuitProject::Members& m, const std::string& title) {
    for (CDocument* doc : m.docs)
        if (doc != nullptr && SameNameNoCase(doc->GetTitle(), title)) return doc;
    return nullptr;
}

// An entry without a document is a closed member and does not count, so a list can have entries
// and still give false here.
bool AnyOpen(const CCircuitProject::Members& m) {
    return std::ranges::any_of(m.docs, [](CDocument* d) { return d != nullptr; });
}

// The projects alive now: a results document that goes leaves each.
std::vector<CCircuitProject*>& LiveProjects() {
    // Never destroyed: a project may outlive static destruction's order.
    static auto* projects = new std::vector<CCircuitProject*>();
    return *projects;
}

// The project's results documents leave it, last first, each deleted
// through its owner (ResultsDocuments.h).
void DisposeResultsOf(CCircuitProject& project) {
    // The list is copied and emptied before anything is disposed of. A document that goes may call
    // ForgetResultsDocument, which would otherwise erase entries from the list being walked; with
    // the list empty that call finds nothing.
    const std::vector<CDocument*> results = project.m_results.docs;
    project.m_results = {};
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        if (*it == nullptr) continue;
        // The tree item goes first because its title is read from the document, which may no
        // longer exist after the next line.
        WorkspaceTreeSink::Get().RemoveMemberItem(project, Kind::Results, (*it)->GetTitle());
        DisposeResultsDocument(*it);
    }
}

// Asks the windows to close later instead of closing them now, so the list of views is not changed
// while it is walked. Null is accepted, which lets callers pass closed entries and a missing log
// without a test.
void PostCloseFramesOf(CDocument* doc) {
    if (doc == nullptr) return;
    for (CView* view : doc->GetViews())
        if (CFrameWnd* frame = view->GetParentFrame()) frame->PostClose();
}

}  // namespace

// Adds one member across four parallel lists; index i means the same member in all of them, so
// they must only grow and shrink together. A null document records a member that is listed but not
// open, as ReadMembers does.
void CCircuitProject::Members::Append(CDocument* doc, std::string path, std::string title,
                                      int16_t flag) {
    flags.push_back(flag);
    paths.push_back(std::move(path));
    titles.push_back(std::move(title));
    docs.push_back(doc);
}

// An index past the end is ignored. Later members move down by one: after erasing 1 of 0, 1, 2,
// the old member 2 is found at 1. A loop that erases must therefore not step on.
void CCircuitProject::Members::Erase(size_t i) {
    if (i >= docs.size()) return;
    flags.erase(flags.begin() + static_cast<long>(i));
    paths.erase(paths.begin() + static_cast<long>(i));
    titles.erase(titles.begin() + static_cast<long>(i));
    docs.erase(docs.begin() + static_cast<long>(i));
}

int CCircuitProject::Members::Find(const CDocument* doc) const {
    // A closed entry has no document: it is never found by one.
    if (doc == nullptr) return -1;
    // Only addresses are compared and the document is not touched, so this also works for one that
    // is already being destroyed.
    for (size_t i = 0; i < docs.size(); ++i)
        if (docs[i] == doc) return static_cast<int>(i);
    return -1;
}

// Walks a copy of the list of live projects, so a project that comes or goes meanwhile does not
// upset the loop. The const is cast away only to fit the signature: RemoveSimulationResults uses
// the pointer for a search and nothing else.
void ForgetResultsDocument(const CDocument* document) {
    if (document == nullptr) return;
    for (CCircuitProject* project : std::vector<CCircuitProject*>(LiveProjects()))
        project->RemoveSimulationResults(const_cast<CDocument*>(document));
}

// Who deletes the document depends on who owns it: its simulation interface, its template, or this
// routine. The caller must not use the pointer afterwards, since in two of the three cases the
// document is gone.
void DisposeResultsDocument(CDocument* results) {
    if (results == nullptr) return;
    // A graph showing digital results names the document; one showing an
    // analog result holds the result, which outlives its document.
    if (auto* digital = dynamic_cast<CDigitalSimResDoc*>(results)) {
        // The loop detaches graphs from the document as it goes, so it walks a copy of the
        // document's list.
        for (CGraphDoc* graph : std::vector<CGraphDoc*>(digital->GetGraphDocs())) {
            if (graph == nullptr) continue;
            // A graph may have moved on to other results since it was attached, and those must
            // stay. Only a graph still showing this document is cleared.
            if (graph->GetDigitalResults() == digital) graph->SetDigitalResults(nullptr, {});
            digital->DetachGraphDoc(graph);
        }
    }
    auto* parent = dynamic_cast<CSimResParent*>(results);
    const CSimIF* owner = parent != nullptr ? parent->m_simIF : nullptr;
    // Having an interface is not enough; the interface must also still list the document. One that
    // it no longer lists falls through and is closed or deleted below.
    if (owner != nullptr && std::ranges::find(owner->GetResultsDocuments(), parent) !=
                                owner->GetResultsDocuments().end()) {
        // Its analysis interface owns it and deletes it with its run or at
        // its own end; deleting it here would leave the interface a freed
        // document. Its windows are asked to close, without a question.
        parent->m_closing = 1;
        PostCloseFramesOf(results);
        return;
    }
    // Its template deletes one it made, this routine one made without.
    const bool byTemplate = results->GetDocTemplate() != nullptr;
    // Whether a template made the document was noted beforehand, because this call may delete it
    // and nothing can be asked of it after that.
    results->OnCloseDocument();
    if (!byTemplate) delete results;
}

CCircuitProject::CCircuitProject() { LiveProjects().push_back(this); }

// Cuts each link that leads back here and closes what the project showed. It leaves the list of
// live projects first, so results disposed of below cannot call into a project that is half
// destroyed.
CCircuitProject::~CCircuitProject() {
    std::erase(LiveProjects(), this);
    if (m_pWorkspace != nullptr) m_pWorkspace->RemoveProject(this);
    for (CDocument* doc : m_graphs.docs) {
        // A graph whose window closes later must not reach back into it.
        if (auto* graph = dynamic_cast<CGraphDoc*>(doc); graph && graph->m_project == this)
            graph->m_project = nullptr;
        PostCloseFramesOf(doc);
    }
    // Must come before ReleaseSimIF. Disposing of results asks the interface whether it owns them,
    // and the release may drop the last reference to that interface.
    DisposeResultsOf(*this);
    for (CDocument* doc : m_texts.docs) {
        if (auto* text = dynamic_cast<CTextDoc*>(doc)) text->m_pProject = nullptr;
        PostCloseFramesOf(doc);
    }
    ReleaseSimIF();
    // Here and below a link is cut only if it still points to this project, because another
    // project may have taken the document over.
    if (m_pCircuit != nullptr && m_pCircuit->m_pProject == this) m_pCircuit->m_pProject = nullptr;
    if (auto* netlist = dynamic_cast<CNetlistDoc*>(m_pNetlist);
        netlist && netlist->m_project == this)
        netlist->m_project = nullptr;
    if (m_pLogView != nullptr) m_pLogView->m_project = nullptr;
    if (auto* text = dynamic_cast<CTextDoc*>(m_pLog); text && text->m_pProject == this)
        text->m_pProject = nullptr;
}

// Null lets the current log go, and passing the view already held does nothing. Otherwise the old
// log is fully unlinked before the new one is linked, so the tree never shows two.
void CCircuitProject::SetLogView(RunLogView* view) {
    if (view == m_pLogView) return;
    if (m_pLogView != nullptr) {
        m_pLogView->m_project = nullptr;
        m_pLogView = nullptr;
        if (auto* text = dynamic_cast<CTextDoc*>(m_pLog); text && text->m_pProject == this)
            text->m_pProject = nullptr;
        // Needs the log document for its title, so it runs before m_pLog is cleared.
        if (m_pLog != nullptr)
            WorkspaceTreeSink::Get().RemoveMemberItem(*this, Kind::Log, m_pLog->GetTitle());
        m_pLog = nullptr;
    }
    if (view == nullptr) return;
    // A log view belongs to one project at a time. The former owner's call clears its side and
    // stops at the null test above, so this does not recurse further.
    if (view->m_project != nullptr) view->m_project->SetLogView(nullptr);
    m_pLogView = view;
    view->m_project = this;
    // A log view need not be a CView, so this cast may give null. The project then has a view but
    // no log document and no tree item.
    auto* asView = dynamic_cast<CView*>(view);
    m_pLog = asView != nullptr ? asView->GetDocument() : nullptr;
    // Its document tells the project when it goes, before the window does.
    if (auto* text = dynamic_cast<CTextDoc*>(m_pLog)) text->m_pProject = this;
    if (m_pLog != nullptr)
        WorkspaceTreeSink::Get().AddMemberItem(*this, Kind::Log, m_pLog, m_pLog->GetTitle());
}

// Clears the owner link before giving up the reference, since Release may destroy the interface.
// The link is left alone if another project has become the owner.
void CCircuitProject::ReleaseSimIF() {
    if (m_pSimIF == nullptr) return;
    if (m_pSimIF->m_pOwnerProject == this) m_pSimIF->m_pOwnerProject = nullptr;
    m_pSimIF->Release();
    m_pSimIF = nullptr;
}

// Swaps the interface the project holds for another, and null just drops the current one. The
// recorded title must be the one from before the change, so callers run this before they store the
// new title. If the two titles match apart from case, the runs are handed over.
void CCircuitProject::TakeSimIF(CSimIF* simIF, const std::string& recordedTitle,
                                const std::string& newTitle) {
    // Handing in the same interface changes nothing. Without this test it would be released first,
    // perhaps for the last time, and then used again.
    if (simIF == m_pSimIF) return;
    if (m_pSimIF != nullptr && SameNameNoCase(recordedTitle, newTitle) && simIF != nullptr) {
        // The same source opened again: its new interface carries on the
        // runs of the one the project kept.
        simIF->TakeRunsFrom(*m_pSimIF);
    }
    // Comes after the runs were taken over, because the old interface may not survive it.
    ReleaseSimIF();
    m_pSimIF = simIF;
    if (m_pSimIF != nullptr) {
        m_pSimIF->AddRef();
        m_pSimIF->m_pOwnerProject = this;
    }
}

// Cuts at the first dot, not the last: "amp.v2.ckt" gives "amp". A title without a dot is returned
// as it is.
std::string ProjectTitleFor(const std::string& sourceTitle) {
    const size_t dot = sourceTitle.find('.');
    return dot == std::string::npos ? sourceTitle : sourceTitle.substr(0, dot);
}

// Makes an open circuit the project's source and links both sides. Returns 0 for null and 1
// otherwise. The interface is taken before the recorded title is overwritten, as TakeSimIF
// compares the old title with the new one.
int CCircuitProject::SetCircuit(CCktDoc* doc, bool buildSimulationItems) {
    if (doc == nullptr) return 0;
    // A circuit is the source of one project: one that held it lets it go,
    // so the tree never lists the open circuit twice.
    if (doc->m_pProject != nullptr && doc->m_pProject != this) doc->m_pProject->ForgetCircuit(doc);
    TakeSimIF(doc->GetSimIF(), m_circuitTitle, doc->GetTitle());
    m_pCircuit = doc;
    doc->m_pProject = this;
    m_circuitOpen = 1;
    m_isCircuitProject = true;
    m_circuitTitle = doc->GetTitle();
    m_circuitPath = doc->GetPathName();
    WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
    tree.UpdateSourceItem(*this);
    // A purely analog circuit gets its simulation items rebuilt in any case; for others the caller
    // decides through the flag.
    if (doc->IsPureAnalog() || buildSimulationItems) tree.RebuildSimulationItems(*this);
    // What the circuit's last runs left in its file comes back with it.
    if (!m_openingListedMembers) ReopenResultsNotListed();
    return 1;
}

// The netlist counterpart of SetCircuit, except that the caller supplies the interface and the
// simulation items are always rebuilt. Here too TakeSimIF runs before the recorded title changes.
void CCircuitProject::SetNetlist(CDocument* doc, CSimIF* simIF) {
    if (doc == nullptr) return;
    TakeSimIF(simIF, m_netlistTitle, doc->GetTitle());
    m_pNetlist = doc;
    // Its close and its title reach the project through it; a project that
    // held it before lets it go.
    if (auto* netlist = dynamic_cast<CNetlistDoc*>(doc)) {
        // The former project loses only its pointer to the document. It keeps the title and path,
        // so its tree item can still open the netlist again.
        if (CCircuitProject* before = netlist->m_project;
            before != nullptr && before != this && before->m_pNetlist == doc) {
            before->m_pNetlist = nullptr;
            WorkspaceTreeSink::Get().UpdateSourceItem(*before);
        }
        netlist->m_project = this;
    }
    m_netlistOpen = 1;
    m_isCircuitProject = false;
    m_netlistTitle = doc->GetTitle();
    m_netlistPath = doc->GetPathName();
    WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
    tree.UpdateSourceItem(*this);
    tree.RebuildSimulationItems(*this);
}

// Follows a circuit that was saved under another name. A project called "amp" with circuit
// "amp.ckt" becomes "filter" when the circuit becomes "filter.ckt". Calls about a document that is
// not this project's circuit are ignored.
void CCircuitProject::CircuitRenamed(CCktDoc* doc) {
    if (doc == nullptr || doc != m_pCircuit) return;
    const std::string oldTitle = m_circuitTitle;
    m_circuitTitle = doc->GetTitle();
    m_circuitPath = doc->GetPathName();
    WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
    // A project without a file of its own that went by the circuit's old
    // name goes by the new one, named as a project made for the opened
    // file would be.
    const bool namedForCircuit = SameNameNoCase(GetTitle(), oldTitle) ||
                                 SameNameNoCase(GetTitle(), ProjectTitleFor(oldTitle));
    // Three things must hold: the project has no file yet, its title came from the circuit, and
    // the name changed by more than case. A saved project, or one with a title of its own, has
    // only its source item updated.
    if (GetPathName().empty() && namedForCircuit && !SameNameNoCase(oldTitle, m_circuitTitle)) {
        std::string title = ProjectTitleFor(m_circuitTitle);
        if (m_pWorkspace != nullptr)
            m_pWorkspace->MakeUniqueProjectTitle(title, this);
        else
            SetTitle(title);
        tree.UpdateProjectItem(*this);
        return;
    }
    tree.UpdateSourceItem(*this);
}

// Unlinks a circuit that is closing. The simulation interface is kept, so that the runs can be
// carried on if the same circuit is opened again. The result is true while the project still has a
// document open, also when the given circuit was not this project's.
bool CCircuitProject::ForgetCircuit(CCktDoc* doc) {
    if (doc != nullptr && doc == m_pCircuit) {
        // The closed circuit's item names the file it opens again from.
        if (!doc->GetPathName().empty()) {
            // A circuit that was never saved has no path, and storing that would lose what was
            // recorded before. In that case title and path are left as they are.
            m_circuitTitle = doc->GetTitle();
            m_circuitPath = doc->GetPathName();
        }
        m_pCircuit = nullptr;
        if (doc->m_pProject == this) doc->m_pProject = nullptr;
        WorkspaceTreeSink::Get().UpdateSourceItem(*this);
    }
    return !HasNoOpenDocuments();
}

// Links the graph back to the project, records it as open with flag 1 and shows it in the tree.
// The list is not searched first, so a document added twice is listed twice.
void CCircuitProject::AddGraph(CDocument* doc) {
    if (doc == nullptr) return;
    if (auto* graph = dynamic_cast<CGraphDoc*>(doc)) graph->m_project = this;
    m_graphs.Append(doc, doc->GetPathName(), doc->GetTitle(), 1);
    WorkspaceTreeSink::Get().AddMemberItem(*this, Kind::Graph, doc, doc->GetTitle());
}

void CCircuitProject::AddTextWindow(CDocument* doc) {
    if (doc == nullptr) return;
    m_texts.Append(doc, doc->GetPathName(), doc->GetTitle(), 1);
    if (auto* text = dynamic_cast<CTextDoc*>(doc)) text->m_pProject = this;
    WorkspaceTreeSink::Get().AddMemberItem(*this, Kind::Text, doc, doc->GetTitle());
}

// Sets no link back to the project, unlike graphs and texts. A results document that goes is taken
// out through ForgetResultsDocument, which asks each live project.
void CCircuitProject::AddSimulationResults(CDocument* doc) {
    if (doc == nullptr) return;
    m_results.Append(doc, doc->GetPathName(), doc->GetTitle(), 1);
    WorkspaceTreeSink::Get().AddMemberItem(*this, Kind::Results, doc, doc->GetTitle());
}

void CCircuitProject::RemoveGraph(CDocument* doc) {
    const int i = m_graphs.Find(doc);
    if (i < 0) return;
    // Copied before the entry is erased, because the tree finds the item by its recorded title.
    const std::string title = m_graphs.titles[i];
    m_graphs.Erase(static_cast<size_t>(i));
    WorkspaceTreeSink::Get().RemoveMemberItem(*this, Kind::Graph, title);
}

// Handles the log as well, since its document points back to the project just as a text window
// does. The log is tested first because it is not in the list of texts.
void CCircuitProject::RemoveTextWindow(CDocument* doc) {
    if (doc != nullptr && doc == m_pLog) {
        // The log's document goes before its window does.
        if (m_pLogView != nullptr) SetLogView(nullptr);
        // SetLogView has already cleared this if there was a view. The line matters for a log
        // document that has none.
        m_pLog = nullptr;
        return;
    }
    const int i = m_texts.Find(doc);
    if (i < 0) return;
    // A text window that left keeps no link to a project that may go.
    if (auto* text = dynamic_cast<CTextDoc*>(doc); text != nullptr && text->m_pProject == this)
        text->m_pProject = nullptr;
    const std::string title = m_texts.titles[i];
    m_texts.Erase(static_cast<size_t>(i));
    WorkspaceTreeSink::Get().RemoveMemberItem(*this, Kind::Text, title);
}

// For a text window that closes while its file remains: the entry stays in the list as closed,
// with flag 0, and OpenTextWindow can open it again. A text that was never saved has nothing to
// reopen, so it is removed altogether.
void CCircuitProject::LetTextWindowGo(CDocument* doc) {
    const int i = m_texts.Find(doc);
    // The index is tested first. A null document gives -1, so the path is never asked of a null
    // pointer.
    if (i < 0 || doc->GetPathName().empty()) {
        RemoveTextWindow(doc);
        return;
    }
    if (auto* text = dynamic_cast<CTextDoc*>(doc); text != nullptr && text->m_pProject == this)
        text->m_pProject = nullptr;
    const auto at = static_cast<size_t>(i);
    const std::string oldTitle = m_texts.titles[at];
    m_texts.docs[at] = nullptr;
    m_texts.flags[at] = 0;
    m_texts.paths[at] = doc->GetPathName();
    m_texts.titles[at] = doc->GetTitle();
    if (oldTitle != m_texts.titles[at])
        WorkspaceTreeSink::Get().RenameMemberItem(*this, Kind::Text, oldTitle, m_texts.titles[at]);
}

// Searches the recorded titles, so it also finds closed entries, which FindTextWindowByTitle
// cannot. An open match is returned as it is; a closed one is opened from its path and linked
// again.
CDocument* CCircuitProject::OpenTextWindow(const std::string& title) {
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (!SameNameNoCase(m_texts.titles[i], title)) continue;
        if (m_texts.docs[i] != nullptr) return m_texts.docs[i];
        // A closed entry without a path cannot be opened, so the search goes on to a later entry
        // with the same title.
        if (m_texts.paths[i].empty()) continue;
        CDocument* doc = Z9FrontEndApp::OpenMember(m_texts.paths[i]);
        auto* text = dynamic_cast<CTextDoc*>(doc);
        // The entry is left as closed when the file does not open or turns out not to be a text.
        if (text == nullptr) return nullptr;
        m_texts.docs[i] = doc;
        m_texts.flags[i] = 1;
        text->m_pProject = this;
        return doc;
    }
    return nullptr;
}

void CCircuitProject::RemoveSimulationResults(CDocument* doc) {
    const int i = m_results.Find(doc);
    if (i < 0) return;
    const std::string title = m_results.titles[i];
    m_results.Erase(static_cast<size_t>(i));
    WorkspaceTreeSink::Get().RemoveMemberItem(*this, Kind::Results, title);
}

// The list takes title and path from the graph itself, while the tree item is found and renamed by
// the titles passed in. A graph the project does not list is ignored.
void CCircuitProject::UpdateGraphEntry(CDocument* graph, const std::string& oldTitle,
                                       const std::string& newTitle) {
    const int i = m_graphs.Find(graph);
    if (i < 0) return;
    m_graphs.titles[i] = graph->GetTitle();
    m_graphs.paths[i] = graph->GetPathName();
    WorkspaceTreeSink::Get().RenameMemberItem(*this, Kind::Graph, oldTitle, newTitle);
}

CDocument* CCircuitProject::FindGraphByTitle(const std::string& title) const {
    return FindByTitle(m_graphs, title);
}
CDocument* CCircuitProject::FindResultsByTitle(const std::string& title) const {
    return FindByTitle(m_results, title);
}
CDocument* CCircuitProject::FindTextWindowByTitle(const std::string& title) const {
    return FindByTitle(m_texts, title);
}

// Tries the wanted name, then adds a counter from 0: with "Plot" and "Plot_0" open it gives
// "Plot_1". Only open graphs count, and case makes no difference.
std::string CCircuitProject::MakeUniqueGraphName(const std::string& wanted) const {
    if (FindGraphByTitle(wanted) == nullptr) return wanted;
    for (int n = 0;; ++n) {
        std::string name = wanted + "_" + std::to_string(n);
        if (FindGraphByTitle(name) == nullptr) return name;
    }
}

// The log is not counted, so a project with nothing but its log open still counts as having no
// open documents.
bool CCircuitProject::HasNoOpenDocuments() const {
    return !AnyOpen(m_graphs) && !AnyOpen(m_results) && !AnyOpen(m_texts) &&
           m_pCircuit == nullptr && m_pNetlist == nullptr;
}

// A narrower test that leaves out results and texts. The next one adds the texts but still not the
// results.
bool CCircuitProject::HasNoOpenGraphsOrSource() const {
    return !AnyOpen(m_graphs) && m_pCircuit == nullptr && m_pNetlist == nullptr;
}

bool CCircuitProject::HasNoOpenGraphsTextsOrSource() const {
    return HasNoOpenGraphsOrSource() && !AnyOpen(m_texts);
}

// Opens the circuit again from its recorded path and makes it the source. Gives null when there is
// no path, or when what opened is not a circuit.
CCktDoc* CCircuitProject::OpenCircuit() {
    if (m_circuitPath.empty()) return nullptr;
    auto* doc = dynamic_cast<CCktDoc*>(Z9FrontEndApp::OpenMember(m_circuitPath));
    if (doc != nullptr) SetCircuit(doc, false);
    return doc;
}

CDocument* CCircuitProject::OpenNetlist() {
    if (m_netlistPath.empty()) return nullptr;
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    CDocument* doc = app != nullptr ? app->OpenNetlistFile(m_netlistPath, false)
                                    : Z9FrontEndApp::OpenMember(m_netlistPath);
    auto* netlist = dynamic_cast<CNetlistDoc*>(doc);
    if (netlist == nullptr) return nullptr;
    netlist->m_project = this;
    SetNetlist(netlist, netlist->GetSimIF());
    return netlist;
}

// Clears away what the simulations produced and leaves the circuit or netlist open.
void CCircuitProject::CloseSimulationWindows() {
    for (CDocument* doc : m_graphs.docs) {
        if (doc == nullptr) continue;
        // Marked as unchanged so that closing the window does not ask about saving.
        doc->SetModifiedFlag(false);
        PostCloseFramesOf(doc);
    }
    DisposeResultsOf(*this);
    for (CDocument* doc : m_texts.docs) PostCloseFramesOf(doc);
    PostCloseFramesOf(m_pLog);
    // The windows close only later, but the lists are emptied now. When a document then reports
    // its close, it is not found and the call has no effect.
    m_graphs = {};
    m_texts = {};
    m_results = {};
}

// Circuit and netlist are asked first because their windows may refuse, and then false is returned
// and the project lives on. The other members are closed without a question. On true the workspace
// may have destroyed this project, so the caller must not use it again.
bool CCircuitProject::CloseAllDocuments() {
    if (m_pCircuit != nullptr) {
        CCktDoc* circuit = m_pCircuit;
        // Both links are cut before the window is asked to close, so the circuit does not reach
        // back into the project meanwhile. A refusal puts them back.
        m_pCircuit = nullptr;
        circuit->m_pProject = nullptr;
        if (CView* view = circuit->GetFirstView(); view != nullptr && view->GetParentFrame()) {
            // Its window may refuse (a save cancelled or failed): the circuit
            // stays open, and the project with all its members.
            if (!view->GetParentFrame()->SendClose()) {
                m_pCircuit = circuit;
                circuit->m_pProject = this;
                return false;
            }
        } else if (circuit->GetDocTemplate() != nullptr) {
            // A circuit without a window has nobody to ask, so it is closed directly, provided a
            // template made it.
            circuit->OnCloseDocument();
        }
    }
    if (m_pNetlist != nullptr) {
        // Let go like the circuit: the netlist must not reach back into a
        // project that is going.
        CDocument* netlist = m_pNetlist;
        auto* doc = dynamic_cast<CNetlistDoc*>(netlist);
        // Remembers whether the netlist pointed here, so a refused close restores just what was
        // there before.
        const bool linked = doc != nullptr && doc->m_project == this;
        m_pNetlist = nullptr;
        if (linked) doc->m_project = nullptr;
        if (CView* view = netlist->GetFirstView(); view != nullptr && view->GetParentFrame()) {
            if (!view->GetParentFrame()->SendClose()) {
                m_pNetlist = netlist;
                if (linked) doc->m_project = this;
                return false;
            }
        } else if (netlist->GetDocTemplate() != nullptr) {
            netlist->OnCloseDocument();
        }
    }
    for (auto it = m_graphs.docs.rbegin(); it != m_graphs.docs.rend(); ++it) {
        if (*it == nullptr) continue;
        // The project goes before the graph's window closes: the graph
        // must not reach back into it.
        if (auto* graph = dynamic_cast<CGraphDoc*>(*it);
            graph != nullptr && graph->m_project == this)
            graph->m_project = nullptr;
        (*it)->SetModifiedFlag(false);
        PostCloseFramesOf(*it);
    }
    DisposeResultsOf(*this);
    for (auto it = m_texts.docs.rbegin(); it != m_texts.docs.rend(); ++it) {
        if (auto* text = dynamic_cast<CTextDoc*>(*it)) text->m_pProject = nullptr;
        PostCloseFramesOf(*it);
    }
    // Comes before SetLogView, which clears m_pLog and would leave no document whose window could
    // be closed.
    PostCloseFramesOf(m_pLog);
    SetLogView(nullptr);
    m_pLog = nullptr;
    m_graphs = {};
    m_texts = {};
    m_results = {};
    // Has to be the last use of the object, since it may be deleted here. Nothing after this line
    // may touch a member.
    if (m_pWorkspace != nullptr) m_pWorkspace->DestroyProject(this);
    return true;
}

void CCircuitProject::ShowWindows(int showCommand) {
    const auto show = [&](CDocument* doc) {
        if (doc == nullptr) return;
        for (CView* view : doc->GetViews())
            if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame(showCommand);
    };
    show(m_pLog);
    for (CDocument* doc : m_texts.docs) show(doc);
    for (CDocument* doc : m_graphs.docs) show(doc);
    // The source is activated after all other windows. Which one counts as the source depends on
    // m_isCircuitProject, and the cast gives both choices the same pointer type.
    show(m_isCircuitProject ? static_cast<CDocument*>(m_pCircuit) : m_pNetlist);
}

void CCircuitProject::RefreshSimulationItems() {
    WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
    // The items are updated in place where possible. The tree answers false when that does not
    // work, and only then are they rebuilt.
    if (!tree.UpdateSimulationItems(*this)) tree.RebuildSimulationItems(*this);
}

// ---- the project file ----

void CCircuitProject::ReadMembers(Archive& ar, Members& members) {
    // Reads path, title and flag for each member, in the order WriteMembers writes them. A count
    // of zero or less reads nothing. The members are added as closed, and OpenListedMembers opens
    // them later.
    const int16_t count = ar.ReadShort();
    for (int16_t i = 0; i < count; ++i) {
        std::string path = ar.ReadString();
        std::string title = ar.ReadString();
        const int16_t flag = ar.ReadShort();
        members.Append(nullptr, std::move(path), std::move(title), flag);
    }
}

void CCircuitProject::WriteMembers(Archive& ar, const Members& members) const {
    // The count takes 16 bits, which holds up to 32767 members.
    ar.WriteShort(static_cast<int16_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        const CDocument* doc = members.docs[i];
        // A member that was never opened keeps what the file said of it.
        ar.WriteString(doc != nullptr ? doc->GetPathName() : members.paths[i]);
        ar.WriteString(members.titles[i]);
        // An open member is written as 1 whatever its flag was. A closed one keeps its flag, so a
        // text closed with flag 0 stays closed on the next load.
        ar.WriteShort(doc != nullptr ? int16_t{1} : members.flags[i]);
    }
}

// Reading and writing must keep the same order of fields, because nothing in the file marks where
// one begins. A field added on one side only would shift all that follow.
void CCircuitProject::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(GetTitle());
        ar.WriteShort(m_isCircuitProject ? 1 : 0);
        ar.WriteString(m_circuitPath);
        ar.WriteString(m_circuitTitle);
        ar.WriteString(m_netlistPath);
        ar.WriteString(m_netlistTitle);
        ar.WriteString(m_location);
        ar.WriteShort(m_circuitOpen);
        ar.WriteShort(m_netlistOpen);
        WriteMembers(ar, m_graphs);
        WriteMembers(ar, m_results);
        WriteMembers(ar, m_texts);
        return;
    }
    // Stays false if reading stops early, by the return below or by a failing archive. DoSave
    // looks at it before it writes over the project's file.
    m_readWhole = false;
    SetTitle(ar.ReadString());
    CCircuitWorkspace* workspace = WorkspaceBeingLoaded;
    // A workspace that is being loaded comes first, and the application's own is asked only if
    // there is none.
    if (workspace == nullptr) {
        if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) workspace = app->m_pWorkspace.get();
    }
    if (workspace != nullptr) {
        CCircuitProject* same = workspace->FindProjectByTitle(GetTitle());
        // A project of that title is already there, so the rest of the file is left unread and no
        // members are opened.
        if (same != nullptr && same != this) return;
    }
    m_isCircuitProject = ar.ReadShort() != 0;
    m_circuitPath = ar.ReadString();
    m_circuitTitle = ar.ReadString();
    m_netlistPath = ar.ReadString();
    m_netlistTitle = ar.ReadString();
    m_location = ar.ReadString();
    m_circuitOpen = ar.ReadShort();
    m_netlistOpen = ar.ReadShort();
    ReadMembers(ar, m_graphs);
    ReadMembers(ar, m_results);
    ReadMembers(ar, m_texts);
    // Set before the members are opened: what counts is that the lists were read, not that each
    // file could be found.
    m_readWhole = true;
    OpenListedMembers();
}

// Opens the circuit first, then graphs, results and texts, and last the results kept with the
// circuit. That last step needs the full lists to know what is already shown.
void CCircuitProject::OpenListedMembers() {
    // Raises the flag for as long as it lives and lowers it on the way out, also when an exception
    // ends the method.
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    };
    // While this holds the flag up, SetCircuit does not reopen the kept results. It is an optional
    // so that it can be ended before the method does.
    std::optional<Opening> opening(std::in_place, m_openingListedMembers);
    if (m_isCircuitProject && m_circuitOpen != 0 && !m_circuitPath.empty()) {
        if (auto* doc = dynamic_cast<CCktDoc*>(Z9FrontEndApp::OpenMember(m_circuitPath)))
            SetCircuit(doc, false);
    }
    // The index moves on only for members that stay. Those skipped here remain listed as closed.
    const auto open = [&](Members& m, Kind kind, bool needFlag) {
        for (size_t i = 0; i < m.size();) {
            if (m.paths[i].empty() || (needFlag && m.flags[i] == 0)) {
                ++i;
                continue;
            }
            // A results file is no document of any template: the results
            // reader reads it, never the circuit reader the manager falls
            // back on.
            CDocument* doc = kind == Kind::Results ? Z9FrontEndApp::OpenResultsMember(m.paths[i])
                                                   : Z9FrontEndApp::OpenMember(m.paths[i]);
            if (doc == nullptr) {
                // A member that does not open leaves every list of its kind.
                m.Erase(i);
                // The next member has moved into this place, so the index stays where it is.
                continue;
            }
            m.docs[i] = doc;
            // Its close takes it out of the project's lists.
            if (auto* graph = dynamic_cast<CGraphDoc*>(doc)) graph->m_project = this;
            if (auto* text = dynamic_cast<CTextDoc*>(doc)) text->m_pProject = this;
            if (kind == Kind::Text)
                WorkspaceTreeSink::Get().AddMemberItem(*this, kind, doc, m.titles[i]);
            ++i;
        }
    };
    // Graphs and texts open only if they were open when saved. Results open whenever they have a
    // path, whatever their flag.
    open(m_graphs, Kind::Graph, true);
    open(m_results, Kind::Results, false);
    open(m_texts, Kind::Text, true);
    opening.reset();
    ReopenResultsNotListed();
}

// Runs only while the circuit is open and the project holds that circuit's own interface. Results
// kept by another interface would not belong to this circuit.
void CCircuitProject::ReopenResultsNotListed() {
    if (m_pCircuit == nullptr || m_pSimIF == nullptr || m_pSimIF != m_pCircuit->GetSimIF()) return;
    // A graph or results member of a kind (a saved file the project opened)
    // shows that kind's result already; the circuit's own copy of it would
    // open a second window and a second results item beside it.
    std::vector<int32_t> shown;
    for (CDocument* doc : m_graphs.docs)
        if (auto* graph = dynamic_cast<CGraphDoc*>(doc); graph && graph->GetSimulationResult())
            shown.push_back(graph->GetSimulationResult()->GetKind());
    for (CDocument* doc : m_results.docs)
        if (auto* results = dynamic_cast<CSimResParent*>(doc); results && results->GetResult())
            shown.push_back(results->GetResult()->GetKind());
    // The kinds gathered above are the ones to leave out. If a graph already shows kind 2, for
    // example, 2 is in the list.
    m_pSimIF->ReopenKeptResults(shown);
}

// Written with its dot here, while the file dialog below takes the same extension without one.
// Change both together.
std::string CCircuitProject::DefaultSaveExtension() const { return ".z9p"; }

// The name goes in as the proposal and comes out as the choice. After a cancel it is unchanged and
// the result is false.
bool CCircuitProject::PromptProjectFileName(std::string& name, bool replace) {
    FileChooserRequest request;
    request.title = replace ? "Save As" : "";
    request.fileName = name;
    request.defaultExt = "z9p";
    request.filter = "Project (*.z9p)|*.z9p|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt | kOfnPathMustExist;
    std::optional<std::string> chosen = Ui::Get().ChooseSaveFile(request);
    if (!chosen) return false;
    name = *chosen;
    return true;
}

// Saves each open member and records where it ended up. It must run before the project is written,
// or the file would hold old paths and titles.
void CCircuitProject::SaveMembers() {
    WorkspaceTreeSink& tree = WorkspaceTreeSink::Get();
    // Title and path are taken over only after a successful save. Otherwise the recorded ones
    // stay.
    if (m_pCircuit != nullptr && m_pCircuit->DoFileSave()) {
        m_circuitPath = m_pCircuit->GetPathName();
        m_circuitTitle = m_pCircuit->GetTitle();
        tree.UpdateSourceItem(*this);
    }
    if (m_pNetlist != nullptr && m_pNetlist->DoFileSave()) {
        m_netlistPath = m_pNetlist->GetPathName();
        m_netlistTitle = m_pNetlist->GetTitle();
        tree.UpdateSourceItem(*this);
    }
    // Saves one kind of member. The notice appears at most once per kind, just before the first
    // member that has no file.
    const auto save = [&](Members& m, Kind kind, const char* notice) {
        bool told = false;
        for (size_t i = 0; i < m.size(); ++i) {
            CDocument* doc = m.docs[i];
            if (doc == nullptr) continue;
            if (!told && doc->GetPathName().empty()) {
                told = true;
                ShowMessage(notice, MsgButtons::Ok, MsgIcon::Information);
            }
            // Saving may change the title, and the tree item can be found only under the old one.
            const std::string before = doc->GetTitle();
            // Results without a file go through DoSave with an empty path, the other members
            // through DoFileSave.
            if (kind == Kind::Results && doc->GetPathName().empty()) {
                doc->DoSave({}, true);
            } else {
                doc->DoFileSave();
            }
            m.paths[i] = doc->GetPathName();
            m.titles[i] = doc->GetTitle();
            tree.RenameMemberItem(*this, kind, before, doc->GetTitle());
        }
    };
    save(m_graphs, Kind::Graph, kSaveGraphs);
    save(m_results, Kind::Results, kSaveResults);
    save(m_texts, Kind::Text, kSaveTexts);
}

// An empty path means that the user is asked for a name. With replace the project takes on the new
// file; without it only a copy is written. A false result can come after members were already
// saved, since they go first.
bool CCircuitProject::DoSave(const std::string& path, bool replace) {
    ShowMessage(kSaveMembersFirst, MsgButtons::Ok, MsgIcon::Information);
    SaveMembers();
    std::string name = path;
    if (name.empty()) {
        name = GetPathName();
        if (name.empty() && replace) name = ProposedFileName();
    }
    // A project read only in part would wipe the rest of its file.
    const bool overPartlyRead =
        !m_readWhole && !GetPathName().empty() && (path.empty() || SameFile(path, GetPathName()));
    if (path.empty() || overPartlyRead) {
        // The dialog should not propose the very file that must not be overwritten.
        if (overPartlyRead) name.clear();
        if (!PromptProjectFileName(name, replace)) return false;
        // The user can still pick that file by hand, so the choice is checked again.
        if (!m_readWhole && SameFile(name, GetPathName())) {
            ShowMessage("The project " + GetTitle() + " was not read whole from " + GetPathName() +
                            "; it is not saved over that file.",
                        MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
    }
    if (!OnSaveDocument(name)) return false;
    if (replace) {
        SetPathName(name);
        // The file just written holds everything the project has now, so later saves may write
        // over it. A copy does not change this, because the project still belongs to its old file.
        m_readWhole = true;
    }
    WorkspaceTreeSink::Get().UpdateProjectItem(*this);
    return true;
}
