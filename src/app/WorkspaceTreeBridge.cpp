/*
 * Links the live projects and the workspace tree in both directions. Projects and their documents
 * are copied into plain descriptions for the tree, the tree's clicks and drags are carried out on
 * the real objects, and changes reported by projects are passed on as tree operations. An act on a
 * project arrives with titles and looks the project up again through the workspace callback, so a
 * title that no longer matches ends in nothing or a failure answer. Reports from projects arrive
 * through the sink that the constructor installs and the destructor puts back, and they are
 * dropped while there is no tree.
 */
#include "app/WorkspaceTreeBridge.h"

#include <algorithm>
#include <set>

#include "analysis/AnalysisInfo.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/WorkspaceMenus.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Application.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// The list follows the order of the kind numbers, from 0 up to but not including kAnalysisUnknown.
// Kinds for which the interface gives no analysis are left out.
std::vector<TreeAnalysis> DescribeAnalyses(CSimIF& simIF) {
    std::vector<TreeAnalysis> analyses;
    std::set<const CSimulation*> seen;
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        // Asking for the dual sweep would mark the DC sweep stepped.
        if (kind == kAnalysisDcSweepDual) continue;
        CSimulation* analysis = simIF.GetAnalysis(int16_t(kind));
        // One analysis object may answer for several kinds. If kinds 2 and 5 gave the same object,
        // it would be listed at 2 and skipped at 5. The null test comes first so that null never
        // enters the set.
        if (!analysis || !seen.insert(analysis).second) continue;
        const AnalysisInfo* info = analysis->GetInfo();
        // An analysis without a description gets an empty title, and FindAnalysisByTitle passes
        // over it, so its item cannot lead back to it.
        analyses.push_back({info && info->description ? info->description : "",
                            analysis->GetClassRecord()->name, analysis->m_enabled != 0});
    }
    return analyses;
}

// The reverse of DescribeAnalyses: the title must equal the description exactly, as that is the
// text the list was built from. Both loops must walk the kinds in the same order with the same
// kind left out; of two analyses with equal descriptions the lower kind wins.
CSimulation* FindAnalysisByTitle(CSimIF& simIF, const std::string& title) {
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        if (kind == kAnalysisDcSweepDual) continue;
        CSimulation* analysis = simIF.GetAnalysis(int16_t(kind));
        const AnalysisInfo* info = analysis ? analysis->GetInfo() : nullptr;
        if (info && info->description && title == info->description) return analysis;
    }
    return nullptr;
}

// A null document, or one without a view or a frame, is passed over silently, so callers can hand
// in a member that is not open. Only the frame of the first view is activated.
void ActivateFirstFrame(CDocument* doc) {
    CView* view = doc ? doc->GetFirstView() : nullptr;
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) frame->ActivateFrame();
}

// docs and titles run in parallel, and i must be below the member count. A null document means the
// member is not open, and then the recorded title stands in.
std::string MemberTitle(const CCircuitProject::Members& members, size_t i) {
    return members.docs[i] ? members.docs[i]->GetTitle() : members.titles[i];
}

// The analog result a results document holds, or none.
CSimulationResult* AnalogResultOf(const CDocument* doc) {
    // A null document casts to null, so a result that is not open simply has no analog part.
    const auto* parent = dynamic_cast<const CSimResParent*>(doc);
    return parent != nullptr ? parent->GetResult() : nullptr;
}

// The digital results a results document holds: itself when it is one.
CDigitalSimResDoc* DigitalResultsOf(const CDocument* doc) {
    // The const is cast away because callers here hold a const document but need a non-const
    // results pointer. Null stays null.
    return dynamic_cast<CDigitalSimResDoc*>(const_cast<CDocument*>(doc));
}

// A project as the single-item operations read it: they find its item by
// its title alone, and a whole description walks every signal of every
// result the project holds.
TreeProject ProjectTitleOnly(const CCircuitProject& project) {
    // Members, analyses and results stay at their defaults, so the description fits only
    // operations that read nothing but the title. Adding a project item from it would describe a
    // project with no content.
    TreeProject tree;
    tree.title = project.GetTitle();
    return tree;
}

}  // namespace

// The title comes from the caller because doc may be null for a result that is not open; then both
// flags stay false and the lists empty. The analog and the digital part are tested separately, so
// neither excludes the other.
TreeResults WorkspaceTreeBridge::DescribeResults(const CDocument* doc, const std::string& title) {
    TreeResults results;
    results.title = title;
    if (CSimulationResult* result = AnalogResultOf(doc)) {
        results.hasAnalog = true;
        // Null slots are dropped, so a position in signalNames is not an index into the result:
        // the slots A, null, B give the names A, B.
        for (const TSignal* signal : result->GetSignals())
            if (signal != nullptr) results.signalNames.push_back(signal->GetName());
    }
    if (CDigitalSimResDoc* digital = DigitalResultsOf(doc)) {
        results.hasDigital = true;
        results.digitalTitle = digital == doc ? title : digital->GetTitle();
        for (int i = 0; i < digital->GetTraceCount(); ++i)
            if (const TDigitalSignal* trace = digital->TraceAt(i))
                results.traces.push_back(trace->GetName());
    }
    return results;
}

// Install returns the sink that was active before, which is kept so that the destructor can put it
// back.
WorkspaceTreeBridge::WorkspaceTreeBridge(std::function<CCircuitWorkspace*()> workspace)
    : m_workspace(std::move(workspace)), m_previous(WorkspaceTreeSink::Install(this)) {}

// Bridges must end in the reverse order of their creation. With A made before B, ending A first
// would bring back the sink from before A while B still lives, and ending B would then install the
// dead A.
WorkspaceTreeBridge::~WorkspaceTreeBridge() { WorkspaceTreeSink::Install(m_previous); }

// The description is a snapshot of copied texts and flags and does not follow later changes.
// Building it visits each signal and trace of the open graphs and results, so its cost grows with
// the data the project holds.
TreeProject WorkspaceTreeBridge::DescribeProject(const CCircuitProject& project) {
    TreeProject tree;
    tree.title = project.GetTitle();
    tree.circuitOpen = project.m_pCircuit != nullptr;
    // The title of an open document wins over the recorded one, which serves only while the
    // document is closed. The netlist below follows the same rule.
    tree.circuitTitle = tree.circuitOpen ? project.m_pCircuit->GetTitle() : project.m_circuitTitle;
    tree.circuitPath = project.m_circuitPath;
    tree.netlistOpen = project.m_pNetlist != nullptr;
    tree.netlistTitle = tree.netlistOpen ? project.m_pNetlist->GetTitle() : project.m_netlistTitle;
    tree.netlistPath = project.m_netlistPath;
    // Without an interface both analysis lists stay absent, which differs from a list that is
    // present but empty. With netlist and circuit both open, both lists are read from this one
    // interface.
    if (CSimIF* simIF = project.GetSimulations()) {
        // The project keeps one interface: its source's.
        if (tree.netlistOpen) tree.netlistAnalyses = DescribeAnalyses(*simIF);
        if (tree.circuitOpen) {
            tree.circuitAnalyses = DescribeAnalyses(*simIF);
            // Circuit mode 0 is taken as pure digital. This is read only when an engine interface
            // exists; without one the flag stays false whatever the mode.
            tree.circuitPureDigital = project.m_pCircuit->GetCircuitMode() == 0;
        }
    }
    for (size_t i = 0; i < project.m_graphs.size(); ++i) {
        TreeGraph graph;
        // docs, titles and paths share the index i; a null document marks a graph that is recorded
        // but not open.
        graph.open = project.m_graphs.docs[i] != nullptr;
        graph.title = MemberTitle(project.m_graphs, i);
        graph.recordedPath = project.m_graphs.paths[i];
        // A closed graph fails this cast and keeps only its title and path, with no plots. For an
        // open one, the orphaned state of a signal becomes the removed mark.
        if (const auto* doc = dynamic_cast<const CGraphDoc*>(project.m_graphs.docs[i])) {
            for (const TSignal* s : doc->GetSignals())
                if (s != nullptr)
                    graph.resultSignals.push_back({s->GetName(), s->IsOrphaned(), s->IsShown()});
            // The elements need a cast to TSignal before their names can be read; those that are
            // not signals are skipped.
            for (int t = 0; t < doc->m_digitalTraces.GetSize(); ++t)
                if (const auto* trace =
                        dynamic_cast<const TSignal*>(doc->m_digitalTraces.GetElement(t)))
                    graph.traces.push_back(
                        {trace->GetName(), trace->IsOrphaned(), trace->IsShown()});
        }
        tree.graphs.push_back(graph);
    }
    for (size_t i = 0; i < project.m_results.size(); ++i)
        tree.results.push_back(
            DescribeResults(project.m_results.docs[i], MemberTitle(project.m_results, i)));
    for (size_t i = 0; i < project.m_texts.size(); ++i)
        tree.textWindows.push_back(MemberTitle(project.m_texts, i));
    if (project.m_pLog) tree.logTitle = project.m_pLog->GetTitle();
    return tree;
}

// With no callback, or no workspace behind it, the description is empty: no title, no projects. A
// null project becomes an empty slot instead of being dropped, so positions match those in the
// workspace.
TreeWorkspace WorkspaceTreeBridge::DescribeWorkspace() const {
    TreeWorkspace tree;
    CCircuitWorkspace* workspace = m_workspace ? m_workspace() : nullptr;
    if (!workspace) return tree;
    tree.title = workspace->GetTitle();
    for (CCircuitProject* project : workspace->GetProjects()) {
        if (project)
            tree.projects.emplace_back(DescribeProject(*project));
        else
            tree.projects.emplace_back();
    }
    // The active project is passed by title, the key by which the tree finds its items; with none
    // active the text stays empty.
    if (CCircuitProject* active = workspace->GetActiveProject())
        tree.activeProject = active->GetTitle();
    return tree;
}

// Answers from the pointers alone, where the default would describe each project with all its
// signals. Null slots do not count: a workspace holding two null slots has no projects, and a
// single real one among them is enough.
bool WorkspaceTreeBridge::HasProjects() const {
    CCircuitWorkspace* workspace = m_workspace ? m_workspace() : nullptr;
    if (!workspace) return false;
    const std::vector<CCircuitProject*>& projects = workspace->GetProjects();
    return std::any_of(projects.begin(), projects.end(),
                       [](const CCircuitProject* project) { return project != nullptr; });
}

// Null covers both a missing workspace and an unknown title, so the acts below need just one test.
CCircuitProject* WorkspaceTreeBridge::Project(const std::string& title) const {
    CCircuitWorkspace* workspace = m_workspace ? m_workspace() : nullptr;
    return workspace ? workspace->FindProjectByTitle(title) : nullptr;
}

// --- the tree's acts ---------------------------------------------------------------------

void WorkspaceTreeBridge::SetActiveProject(const std::string& title) {
    CCircuitWorkspace* workspace = m_workspace ? m_workspace() : nullptr;
    // A project was found only if the callback gave a workspace, so the pointer fetched above
    // needs no test of its own.
    if (CCircuitProject* project = Project(title)) workspace->SetActiveProject(project, false);
}

void WorkspaceTreeBridge::BringNetlistForward(const std::string& title) {
    // The netlist may be null when it is not open; ActivateFirstFrame then does nothing.
    if (CCircuitProject* project = Project(title)) ActivateFirstFrame(project->m_pNetlist);
}

bool WorkspaceTreeBridge::OpenNetlist(const std::string& title, const std::string& path) {
    CCircuitProject* project = Project(title);
    if (!project) return false;
    // The document is opened before the project is touched, so a failed open leaves the project's
    // netlist as it was.
    CDocument* doc = Z9FrontEndApp::OpenMember(path);
    if (!doc) return false;
    project->SetNetlist(doc, nullptr);
    return true;
}

void WorkspaceTreeBridge::BringCircuitForward(const std::string& title) {
    if (CCircuitProject* project = Project(title)) ActivateFirstFrame(project->m_pCircuit);
}

bool WorkspaceTreeBridge::OpenCircuit(const std::string& title, const std::string& path) {
    CCircuitProject* project = Project(title);
    if (!project) return false;
    // Unlike a netlist, the opened document must be a CCktDoc. One of another class counts as a
    // failure, and the project's circuit is not replaced.
    auto* circuit = dynamic_cast<CCktDoc*>(Z9FrontEndApp::OpenMember(path));
    if (!circuit) return false;
    project->SetCircuit(circuit, false);
    return true;
}

// Found and named are separate answers: an analysis without a card name gives true with an empty
// name, a missing one gives false. A null project or interface passes down the chain and ends as
// not found.
AnalysisLookup WorkspaceTreeBridge::FindAnalysis(const std::string& title,
                                                 const std::string& analysisTitle) {
    CCircuitProject* project = Project(title);
    CSimIF* simIF = project ? project->GetSimulations() : nullptr;
    CSimulation* analysis = simIF ? FindAnalysisByTitle(*simIF, analysisTitle) : nullptr;
    if (!analysis) return {};
    const AnalysisInfo* info = analysis->GetInfo();
    return {true, info && info->cardName ? info->cardName : ""};
}

void WorkspaceTreeBridge::DeselectNetworkAnalysis(const std::string& title) {
    CCircuitProject* project = Project(title);
    CSimIF* simIF = project ? project->GetSimulations() : nullptr;
    // Looked up by kind, not by title. Only the enabled flag is cleared; the picture of the tree
    // item is not changed here.
    if (CSimulation* analysis = simIF ? simIF->GetAnalysis(kAnalysisNetwork) : nullptr)
        analysis->m_enabled = 0;
}

bool WorkspaceTreeBridge::EditAnalysis(const std::string& title, const std::string& analysisTitle) {
    CCircuitProject* project = Project(title);
    CSimIF* simIF = project ? project->GetSimulations() : nullptr;
    CSimulation* analysis = simIF ? FindAnalysisByTitle(*simIF, analysisTitle) : nullptr;
    if (!analysis) return false;
    // The dialog starts from the decibel and degree settings the analysis has now. The caller
    // learns only whether the dialog was accepted.
    bool decibels = analysis->UseDecibels();
    bool degrees = analysis->UseDegrees();
    return analysis->EditSetup(decibels, degrees);
}

void WorkspaceTreeBridge::ShowLogWindow(const std::string& title) {
    if (CCircuitProject* project = Project(title)) ActivateFirstFrame(project->m_pLog);
}

void WorkspaceTreeBridge::OpenTextWindow(const std::string& title, const std::string& text) {
    // The text parameter is the window's title, not its content. If the project gives no document,
    // nothing is brought forward.
    if (CCircuitProject* project = Project(title))
        ActivateFirstFrame(project->OpenTextWindow(text));
}

// At most one of the two pointers is set, the analog signal going first. They point at the live
// objects in the results document, not at copies, so they are good only while that document keeps
// them.
WorkspaceTreeHost::DragObjects WorkspaceTreeBridge::FindResultsSignal(
    const std::string& projectTitle, const std::string& resultsTitle, const std::string& name) {
    DragObjects dragged;
    CCircuitProject* project = Project(projectTitle);
    CDocument* results = project != nullptr ? project->FindResultsByTitle(resultsTitle) : nullptr;
    if (results == nullptr) return dragged;
    if (CSimulationResult* result = AnalogResultOf(results))
        dragged.signal = result->FindSignal(name);
    // The digital results are asked only when the analog ones had no such name. The trace is
    // converted to TSignal before it is stored as void, so a receiver must cast it back to TSignal
    // and not to TDigitalSignal.
    if (dragged.signal == nullptr)
        if (CDigitalSimResDoc* digital = DigitalResultsOf(results))
            dragged.trace = static_cast<TSignal*>(digital->FindSignal(name));
    return dragged;
}

// Unlike a drag from results, one from a graph can carry both pointers: when the name belongs to
// an analog signal and also to a digital trace, both are filled.
WorkspaceTreeHost::DragObjects WorkspaceTreeBridge::FindGraphSignal(const std::string& projectTitle,
                                                                    const std::string& graphTitle,
                                                                    const std::string& name) {
    DragObjects dragged;
    CCircuitProject* project = Project(projectTitle);
    auto* graph = project != nullptr
                      ? dynamic_cast<CGraphDoc*>(project->FindGraphByTitle(graphTitle))
                      : nullptr;
    if (graph == nullptr) return dragged;
    TSignal* signal = graph->FindSignal(name);
    // A digital signal found by the general search goes out as a trace and never as a signal. A
    // name that was not found also takes the else branch, since casting null gives null, and the
    // digital traces are still searched.
    if (dynamic_cast<TDigitalSignal*>(signal) != nullptr)
        dragged.trace = signal;
    else {
        dragged.signal = signal;
        dragged.trace = graph->FindDigitalSignal(name);
    }
    return dragged;
}

// --- what the projects tell the tree --------------------------------------------------------

void WorkspaceTreeBridge::Rebuild(CCircuitWorkspace&) {
    // The workspace passed in is not used: the tree's rebuild takes no argument and reads what it
    // needs through its host.
    if (m_tree) m_tree->Rebuild();
}

void WorkspaceTreeBridge::UpdateWorkspaceItem(CCircuitWorkspace& workspace) {
    if (m_tree) m_tree->SetWorkspaceTitle(workspace.GetTitle());
}

// The answer is 1 with or without a tree.
int WorkspaceTreeBridge::RefreshActiveProject(CCircuitWorkspace&) {
    if (m_tree) m_tree->UpdateActiveProject();
    return 1;
}

void WorkspaceTreeBridge::AddProject(CCircuitProject& project) {
    // A new project item needs its whole content, so the full description is built here and not
    // the title alone.
    if (m_tree) m_tree->AddProjectItem(DescribeProject(project));
}

void WorkspaceTreeBridge::RemoveProject(CCircuitProject& project) {
    if (m_tree) m_tree->RemoveProjectItem(DescribeProject(project));
}

void WorkspaceTreeBridge::UpdateProjectItem(CCircuitProject&) {
    // The project's former title is not known here; the whole tree is
    // built again instead of the one project item.
    if (m_tree) m_tree->Rebuild();
}

void WorkspaceTreeBridge::UpdateSourceItem(CCircuitProject& project) {
    if (!m_tree) return;
    // The item keeps its place when it is there: a save or a close only
    // renames it.
    const TreeProject tree = DescribeProject(project);
    // The project's kind decides which one item is refreshed; the other source is left alone. The
    // update doubles as the test for existence: false means there was no item to retitle, and only
    // then is one set.
    if (project.m_isCircuitProject) {
        if (!m_tree->UpdateCircuitTitle(tree.circuitTitle, tree))
            m_tree->SetCircuitItem(tree.circuitTitle, tree);
    } else if (!m_tree->UpdateNetlistTitle(tree.netlistTitle, tree)) {
        m_tree->SetNetlistItem(tree.netlistTitle, tree);
    }
}

// False means that the tree shows no analyses for this project and that nothing was changed.
// Without a tree the answer is true, as there is nothing to refresh.
bool WorkspaceTreeBridge::UpdateSimulationItems(CCircuitProject& project) {
    if (!m_tree) return true;
    const TreeProject tree = DescribeProject(project);
    if (!m_tree->HasSimulationSpecs(tree)) return false;
    m_tree->RefreshSimulationSpecs(tree);
    return true;
}

void WorkspaceTreeBridge::RebuildSimulationItems(CCircuitProject& project) {
    // Refreshes without asking first whether the analyses are shown, so it also serves a project
    // for which UpdateSimulationItems answered false.
    if (m_tree) m_tree->RefreshSimulationSpecs(DescribeProject(project));
}

// The title comes separately because doc may be null for a member that is recorded but not open.
void WorkspaceTreeBridge::AddMemberItem(CCircuitProject& project, MemberKind kind, CDocument* doc,
                                        const std::string& title) {
    if (!m_tree) return;
    const TreeProject tree = DescribeProject(project);
    switch (kind) {
        case MemberKind::Graph: {
            // Only the open state and the title are filled in, so the graph is added without plots
            // even if its document already holds signals.
            TreeGraph graph;
            graph.open = doc != nullptr;
            graph.title = title;
            m_tree->AddGraphItem(tree, graph);
            break;
        }
        case MemberKind::Results:
            m_tree->AddResultsItem(tree, DescribeResults(doc, title));
            break;
        case MemberKind::Text:
            m_tree->AddTextWindowItem(tree, title);
            break;
        case MemberKind::Log:
            m_tree->AddLogItem(tree, title);
            break;
    }
}

void WorkspaceTreeBridge::RemoveMemberItem(CCircuitProject& project, MemberKind kind,
                                           const std::string& title) {
    if (!m_tree) return;
    const TreeProject tree = DescribeProject(project);
    switch (kind) {
        case MemberKind::Graph:
            m_tree->RemoveGraphItem(tree, title);
            break;
        case MemberKind::Results:
            m_tree->RemoveResultsItem(tree, title);
            break;
        case MemberKind::Text:
            m_tree->RemoveTextWindowItem(tree, title);
            break;
        case MemberKind::Log:
            // A project has at most one log, so its item is found without a title.
            m_tree->RemoveLogItem(tree);
            break;
    }
}

// The old title is the key: items are found by their text, so it must be the one the tree still
// shows. The description may already carry the new title.
void WorkspaceTreeBridge::RenameMemberItem(CCircuitProject& project, MemberKind kind,
                                           const std::string& oldTitle,
                                           const std::string& newTitle) {
    if (!m_tree) return;
    const TreeProject tree = DescribeProject(project);
    switch (kind) {
        case MemberKind::Graph:
            m_tree->RenameGraphItem(oldTitle, newTitle, tree);
            break;
        case MemberKind::Results:
            m_tree->RenameResultsItem(oldTitle, newTitle, tree);
            break;
        case MemberKind::Text:
            m_tree->RenameTextWindowItem(oldTitle, newTitle, tree);
            break;
        // A changed log title is not passed on; the log item keeps the text it was added with.
        case MemberKind::Log:
            break;
    }
}

void WorkspaceTreeBridge::AddPlotItem(CCircuitProject& project, const std::string& graphTitle,
                                      const std::string& plotName, bool bold) {
    if (m_tree) m_tree->AddPlotItem(ProjectTitleOnly(project), graphTitle, plotName, bold);
}

void WorkspaceTreeBridge::RemovePlotItem(CCircuitProject& project, const std::string& graphTitle,
                                         const std::string& plotName) {
    if (m_tree) m_tree->RemovePlotItem(ProjectTitleOnly(project), graphTitle, plotName);
}

void WorkspaceTreeBridge::AddResultSignalItem(CCircuitProject& project,
                                              const std::string& resultsTitle,
                                              const std::string& signalName) {
    if (m_tree) m_tree->AddResultSignalItem(ProjectTitleOnly(project), resultsTitle, signalName);
}

void WorkspaceTreeBridge::RemoveResultSignalItem(CCircuitProject& project,
                                                 const std::string& resultsTitle,
                                                 const std::string& signalName) {
    if (m_tree) m_tree->RemoveResultSignalItem(ProjectTitleOnly(project), resultsTitle, signalName);
}

void WorkspaceTreeBridge::SetItemText(const TreeItem* item, const std::string& text) {
    if (m_tree) m_tree->SetItemText(item, text);
}

void WorkspaceTreeBridge::SetItemImage(const TreeItem* item, int image) {
    if (m_tree) m_tree->SetItemImage(item, image);
}

// --- the context menus ------------------------------------------------------------------

void WorkspaceTreeBridge::ShowContextMenu(int menuId, CPoint screenPoint) {
    std::vector<PopupMenuItem> items = WorkspaceMenus::Items(menuId);
    // A menu id that yields no items shows no popup and sends no command.
    if (items.empty()) return;
    // The main frame owns the popup: its commands go through the frame to
    // the application.
    CApplication* app = CApplication::Current();
    CFrameWnd* frame = app != nullptr ? app->GetMainWnd() : nullptr;
    // The frame comes before the application, and the same route serves both the item states and
    // the chosen command, so the two are offered to the targets in the same order.
    CCmdTarget* const route[] = {frame, app};
    for (PopupMenuItem& item : items) {
        // Each item gets a fresh state, so nothing carries over from the one before. The states
        // are read just before the popup opens, and any check value other than 0 shows as checked.
        CCmdUI state(item.id);
        RouteUpdate(route, state);
        item.grayed = !state.IsEnabled();
        item.checked = state.GetCheck() != 0;
    }
    const PopupMenuAnswer answer = Ui::Get().TrackPopupMenu(items, screenPoint);
    // Command 0 means that the popup was closed without a choice, and then nothing is routed.
    if (answer.command != 0) RouteCommand(route, answer.command);
}
