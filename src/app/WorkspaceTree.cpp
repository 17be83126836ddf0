/*
 * Keeps an in-memory tree of a workspace, its projects and their documents, and turns user acts on
 * the items into calls to a host. The host describes the workspace; Rebuild makes the whole tree
 * from such a description, while the add, remove and rename methods patch one branch and then
 * notify a listener. Branches are found by title or by image, so those two fields act as keys as
 * well as display data. Parents own their children, and item pointers elsewhere are plain handles
 * that die with the item. Menus, double clicks and drags share one selection record that carries
 * the names of what was picked.
 */
#include "app/WorkspaceTree.h"

#include <algorithm>

#include "platform/NameCompare.h"
#include "platform/Ui.h"

namespace {

// Folds only the ASCII letters A to Z, so the order does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The order of a sorted insertion: letters compare without regard to case.
bool SortsBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

// Climbs the parent links from the item. An item counts as its own ancestor, and a null item gives
// false, so Delete can ask about an empty selection.
bool Contains(const TreeItem* ancestor, const TreeItem* item) {
    for (; item; item = item->parent)
        if (item == ancestor) return true;
    return false;
}

// The folder captions are the project title plus one of these suffixes. Some methods find a folder
// again by that full caption or by part of it, so a changed suffix must still match those
// searches.
const std::string kGraphsSuffix = " Graphs";
const std::string kSpecsSuffix = " Simulation Specs";
const std::string kResultsSuffix = " Simulation Results";
const std::string kTextSuffix = " Text Windows";

}  // namespace

// --- descriptions -------------------------------------------------------------

const std::vector<TreeAnalysis>* TreeProject::EngineAnalyses() const {
    // An open netlist takes precedence over an open circuit. Analyses of a closed document are not
    // used even if present, and null means there is nothing to list. The pointer refers into this
    // project, so it lasts only as long as the project description does.
    if (netlistOpen && netlistAnalyses) return &*netlistAnalyses;
    if (circuitOpen && circuitAnalyses) return &*circuitAnalyses;
    return nullptr;
}

const TreeGraph* TreeProject::FindGraph(std::string_view title) const {
    // Closed graphs are passed over, so a caller gets null for a graph that is merely recorded in
    // the project.
    for (const TreeGraph& graph : graphs)
        if (graph.open && SameNameNoCase(graph.title, title)) return &graph;
    return nullptr;
}

const TreeResults* TreeProject::FindResults(std::string_view title) const {
    for (const TreeResults& result : results)
        if (SameNameNoCase(result.title, title)) return &result;
    return nullptr;
}

bool TreeProject::HasTextWindow(std::string_view title) const {
    return std::any_of(textWindows.begin(), textWindows.end(),
                       [&](const std::string& t) { return SameNameNoCase(t, title); });
}

bool TreeWorkspace::HasProjects() const {
    return std::any_of(projects.begin(), projects.end(),
                       [](const std::optional<TreeProject>& p) { return p.has_value(); });
}

const TreeProject* TreeWorkspace::FindProjectByTitle(std::string_view title) const {
    // Empty slots are skipped. A project titled "Amp" answers to both "amp" and "AMP.Z9P", because
    // each comparison ignores case. With duplicate titles the first slot wins.
    for (const std::optional<TreeProject>& project : projects) {
        if (!project) continue;
        if (SameNameNoCase(project->title, title) || SameNameNoCase(project->title + ".z9p", title))
            return &*project;
    }
    return nullptr;
}

// --- item tree ------------------------------------------------------------------

TreeItem* WorkspaceTree::Insert(TreeItem* parent, std::string text, int image, bool sorted) {
    auto item = std::make_unique<TreeItem>();
    item->text = std::move(text);
    item->image = image;
    item->parent = parent;
    // The raw pointer is taken before the owner is moved into the tree. Moving the unique_ptr does
    // not move the node, so the pointer stays good for the caller and for the comparison below.
    TreeItem* inserted = item.get();
    // A null parent makes the new item the root and destroys the former tree. This path does not
    // touch the selection, which is why Rebuild calls Delete on the old root first.
    if (!parent) {
        m_root = std::move(item);
        return inserted;
    }
    auto& siblings = parent->children;
    auto at = siblings.end();
    // A sorted item goes before the first sibling that sorts after it, and behind equal ones;
    // existing siblings are never reordered. With "Amp Graphs" present, "Amp Simulation Specs"
    // goes to the end, then "Amp Simulation Results" lands between the two because R precedes S.
    // Among siblings added unsorted, the place depends on the first larger text met.
    if (sorted) {
        at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& sibling) {
            return SortsBefore(inserted->text, sibling->text);
        });
    }
    siblings.insert(at, std::move(item));
    return inserted;
}

// Destroys the item with its whole branch, so any handle into it is dead afterwards. The selection
// check climbs parent links and must therefore run while the branch still exists. Null is
// accepted, which lets callers pass the result of a lookup directly. An item without a parent is
// taken to be the root.
void WorkspaceTree::Delete(TreeItem* item) {
    if (!item) return;
    // The selection names items by handle; a deleted one must not linger.
    if (::Contains(item, m_selection.m_hSelItem)) m_selection.m_hSelItem = nullptr;
    if (!item->parent) {
        m_root.reset();
        return;
    }
    auto& siblings = item->parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& sibling) { return sibling.get() == item; }));
}

TreeItem* WorkspaceTree::ProjectItem(const std::string& title) const {
    return m_root ? ChildTitled(m_root.get(), title) : nullptr;
}

// Searches direct children only and returns the first match. A null parent gives null, as in the
// two lookups below, so lookups can be nested without a test at each level.
TreeItem* WorkspaceTree::ChildWithImage(const TreeItem* parent, int image) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children)
        if (child->image == image) return child.get();
    return nullptr;
}

TreeItem* WorkspaceTree::ChildTitled(const TreeItem* parent, std::string_view text) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children)
        if (SameNameNoCase(child->text, text)) return child.get();
    return nullptr;
}

// Unlike ChildTitled, this is a case-sensitive search for part of the text. It still finds a
// folder whose caption begins with a former project title.
TreeItem* WorkspaceTree::ChildContaining(const TreeItem* parent, std::string_view part) {
    if (!parent) return nullptr;
    for (const auto& child : parent->children)
        if (child->text.find(part) != std::string::npos) return child.get();
    return nullptr;
}

// Asks the host, not the tree. Most update methods return early on it, so an item must be removed
// while the host still reports a project.
bool WorkspaceTree::NoProjects() const { return !m_host.HasProjects(); }

void WorkspaceTree::Changed() {
    if (m_changed) m_changed();
}

// A listener for single additions replaces the general notice: when it is set, Changed is not
// called for that item.
void WorkspaceTree::ItemAdded(const TreeItem& item) {
    if (m_itemAdded)
        m_itemAdded(item);
    else
        Changed();
}

namespace {
// Looks for the item from the top down, so an item that went is never read.
bool HoldsItem(const TreeItem& under, const TreeItem* item) {
    if (&under == item) return true;
    for (const auto& child : under.children)
        if (HoldsItem(*child, item)) return true;
    return false;
}
}  // namespace

bool WorkspaceTree::Contains(const TreeItem* item) const {
    return item != nullptr && m_root && HoldsItem(*m_root, item);
}

// The handle may be stale, so it is first looked up by address from the root and read only if
// found. The nodes are created non-const by Insert, which is what allows the cast.
void WorkspaceTree::SetItemText(const TreeItem* item, std::string text) {
    if (!Contains(item)) return;
    const_cast<TreeItem*>(item)->text = std::move(text);
    Changed();
}

// Uses the same lookup as SetItemText. The image is also the key for ChildWithImage and for the
// menu and double-click cases, so a new image changes how the item behaves, not just how it looks.
void WorkspaceTree::SetItemImage(const TreeItem* item, int image) {
    if (!Contains(item)) return;
    const_cast<TreeItem*>(item)->image = image;
    Changed();
}

// --- building ---------------------------------------------------------------------

std::vector<std::pair<std::string, int>> WorkspaceTree::AnalysisItems(
    const std::vector<TreeAnalysis>& analyses) {
    static const std::pair<const char*, const char*> kMonteCarlo[] = {
        {"CMonteCarlo_op", "Monte Carlo Operating Point"},
        {"CMonteCarlo_ac", "Monte Carlo A.C."},
        {"CMonteCarlo_dc", "Monte Carlo D.C."},
        {"CMonteCarlo_tran", "Monte Carlo Transient"},
    };
    std::vector<std::pair<std::string, int>> items;
    std::string previous;
    int transferCurves = 0;
    // Each analysis becomes at most one item. An empty title marks an entry to leave out, and the
    // steps below either rewrite the title or clear it before the single test that adds it.
    for (const TreeAnalysis& analysis : analyses) {
        std::string title = analysis.title;
        // The general Monte Carlo title is replaced according to the class: with class
        // "CMonteCarlo_ac" the item reads "Monte Carlo A.C.". An unlisted class keeps the general
        // title.
        if (title == "Monte Carlo Results") {
            for (const auto& [className, text] : kMonteCarlo)
                if (analysis.className == className) title = text;
        }
        if (analysis.className == "CDCparamSweep" || analysis.className == "CDCsens" ||
            analysis.className == "CACsens")
            title.clear();
        // The counter advances only when the title matches, because the left side of the condition
        // is tested first. The first transfer curve is kept and later ones are cleared. One whose
        // class was cleared above is not counted.
        if (title == "D.C. Transfer Curve analysis" && ++transferCurves > 1) title.clear();
        if (!title.empty() && title != previous && title != "Fourier analysis" &&
            title != "Linearized Transient Results")
            items.emplace_back(title, analysis.selected ? kTreeAnalysisSelected : kTreeNotSelected);
        // Remembers the title even when it was left out, so only direct neighbours are merged.
        // Titles X, X, Y give X and Y, while X, a cleared entry, X gives X twice, since the
        // cleared entry resets this to empty.
        previous = title;
    }
    return items;
}

void WorkspaceTree::AddAnalysisItems(TreeItem* folder, const std::vector<TreeAnalysis>& analyses) {
    for (auto& [title, image] : AnalysisItems(analyses)) Insert(folder, title, image, true);
}

// Lists result signals and then traces, both through sorted insertion, so the two kinds end up
// mixed by name. Removed signals get no item, and bold marks those currently shown in the graph.
void WorkspaceTree::AddPlots(TreeItem* graphItem, const TreeGraph& graph) {
    for (const std::vector<TreeSignal>* list : {&graph.resultSignals, &graph.traces}) {
        for (const TreeSignal& signal : *list) {
            if (signal.removed) continue;
            Insert(graphItem, signal.name, kTreeSignal, true)->bold = signal.shown;
        }
    }
}

void WorkspaceTree::AddResultChildren(TreeItem* resultsItem, const TreeResults& results) {
    if (!results.hasAnalog) return;
    for (const std::string& name : results.signalNames)
        Insert(resultsItem, name, kTreeSignal, true);
    for (const std::string& name : results.traces) Insert(resultsItem, name, kTreeSignal, true);
}

// Builds the whole branch of one project. With asAdded true it serves a project that has just
// joined the workspace, otherwise a full rebuild, and the two differ in images, bold, analyses and
// the log. A root must exist: with a null parent Insert would make the project itself the root.
void WorkspaceTree::AddProject(const TreeProject& project, bool asAdded) {
    const TreeWorkspace workspace = m_host.DescribeWorkspace();
    TreeItem* item = Insert(m_root.get(), project.title, kTreeProject, true);
    // Zero stands for the ordinary circuit or netlist image. A closed document with a known path
    // thus looks different right after an addition than after a rebuild; one that is closed and
    // has no path gets no item.
    const int closedImage = asAdded ? kTreeNotSelected : 0;
    if (project.circuitOpen)
        Insert(item, project.circuitTitle, kTreeCircuit, false);
    else if (!project.circuitPath.empty())
        Insert(item, project.circuitTitle, closedImage ? closedImage : kTreeCircuit, false);
    if (project.netlistOpen)
        Insert(item, project.netlistTitle, kTreeNetlist, false);
    else if (!project.netlistPath.empty())
        Insert(item, project.netlistTitle, closedImage ? closedImage : kTreeNetlist, false);
    // A newly added project is bold at once, whatever the description names as active. In a
    // rebuild the title has to match the active project.
    item->bold = asAdded || SameNameNoCase(project.title, workspace.activeProject);

    if (!project.graphs.empty()) {
        TreeItem* folder = Insert(item, project.title + kGraphsSuffix, kTreeGraphsFolder, false);
        for (const TreeGraph& graph : project.graphs) {
            // A closed graph is listed only if a path was recorded for it, and then without plots.
            if (!graph.open && graph.recordedPath.empty()) continue;
            TreeItem* graphItem = Insert(folder, graph.title, kTreeGraph, false);
            if (graph.open) AddPlots(graphItem, graph);
        }
    }
    if (const std::vector<TreeAnalysis>* analyses = project.EngineAnalyses()) {
        // Analyses exist here only if a circuit or netlist is open, so the two formulas differ in
        // one case: an open, purely digital circuit beside an open netlist. A rebuild then lists
        // the analyses, an addition does not. A digital circuit alone gives no folder in either
        // mode.
        const bool wanted =
            asAdded ? !project.circuitOpen || !project.circuitPureDigital
                    : (project.circuitOpen && !project.circuitPureDigital) || project.netlistOpen;
        if (wanted)
            AddAnalysisItems(Insert(item, project.title + kSpecsSuffix, kTreeSpecsFolder, true),
                             *analyses);
    }
    if (!project.results.empty()) {
        TreeItem* folder = Insert(item, project.title + kResultsSuffix, kTreeResultsFolder, true);
        for (const TreeResults& results : project.results)
            AddResultChildren(Insert(folder, results.title, kTreeResults, false), results);
    }
    if (!project.textWindows.empty()) {
        TreeItem* folder = Insert(item, project.title + kTextSuffix, kTreeTextFolder, true);
        for (const std::string& title : project.textWindows)
            Insert(folder, title, kTreeTextWindow, false);
    }
    // The log sits directly under the project, not in the text folder; RemoveLogItem and OnDblClk
    // tell it from a text window by that position.
    if (!asAdded && project.logTitle) Insert(item, *project.logTitle, kTreeTextWindow, false);
}

// Deleting the old root first also drops a selection that pointed into it. New items have new
// addresses, so handles kept from before are dead even where the titles are the same. Listeners
// are told once, when the tree is complete.
void WorkspaceTree::Rebuild() {
    Delete(m_root.get());
    const TreeWorkspace workspace = m_host.DescribeWorkspace();
    Insert(nullptr, workspace.title, kTreeWorkspace, false)->bold = true;
    for (const std::optional<TreeProject>& project : workspace.projects)
        if (project) AddProject(*project, false);
    Changed();
}

// --- projects and their documents -------------------------------------------------

void WorkspaceTree::AddProjectItem(const TreeProject& project) {
    // The host must already report a project when this is called, otherwise the new item is
    // silently left out. The root test keeps the project from becoming the root.
    if (NoProjects() || !m_root) return;
    AddProject(project, true);
    Changed();
}

bool WorkspaceTree::RemoveProjectItem(const TreeProject& project) {
    if (NoProjects()) return false;
    TreeItem* item = ProjectItem(project);
    if (!item) return false;
    Delete(item);
    Changed();
    return true;
}

// The old title is needed to find the item, since the description already carries the new one.
void WorkspaceTree::UpdateProjectItem(const std::string& oldTitle, const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(oldTitle);
    if (!item) return;
    // The text must change before the rebuilds below, because they look the project item up again
    // from the description. With the old text still in place they would find nothing and return.
    item->text = project.title;
    RebuildResults(project);
    RebuildGraphs(project);
    // A purely digital circuit does not trigger a refresh by itself; an open netlist with analyses
    // does so in the next step.
    if (project.circuitOpen && project.circuitAnalyses && !project.circuitPureDigital)
        RefreshSimulationSpecs(project);
    if (project.netlistOpen && project.netlistAnalyses) RefreshSimulationSpecs(project);
    Changed();
}

void WorkspaceTree::UpdateActiveProject() {
    const TreeWorkspace workspace = m_host.DescribeWorkspace();
    if (!workspace.HasProjects() || !m_root) return;
    // The comparison is by address, which works because both lookups search the same local copy of
    // the workspace. If no active project is found the pointer is null and every project loses its
    // bold.
    const TreeProject* active = workspace.FindProjectByTitle(workspace.activeProject);
    for (const auto& child : m_root->children)
        child->bold = active && workspace.FindProjectByTitle(child->text) == active;
    Changed();
}

void WorkspaceTree::SetWorkspaceTitle(const std::string& title) {
    if (NoProjects() || !m_root) return;
    m_root->text = title;
    Changed();
}

void WorkspaceTree::SetCircuitItem(const std::string& circuitTitle, const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    // The old item is removed before the new one is added, so a project does not collect two
    // circuit items with this image. A missing old item is fine, as Delete ignores null. The new
    // one goes to the end of the project's children.
    Delete(ChildWithImage(item, kTreeCircuit));
    Insert(item, circuitTitle, kTreeCircuit, false);
    Changed();
}

void WorkspaceTree::SetNetlistItem(const std::string& netlistTitle, const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    Delete(ChildWithImage(item, kTreeNetlist));
    Insert(item, netlistTitle, kTreeNetlist, false);
    Changed();
}

bool WorkspaceTree::RetitleSourceItem(const TreeProject& project, int image,
                                      const std::string& title) {
    if (NoProjects()) return false;
    // Changes the text in place, so the item keeps its position and its handle, unlike
    // SetCircuitItem and SetNetlistItem. A missing project or document item gives false and no
    // notice.
    TreeItem* item = ChildWithImage(ProjectItem(project), image);
    if (item == nullptr) return false;
    item->text = title;
    Changed();
    return true;
}

bool WorkspaceTree::UpdateCircuitTitle(const std::string& circuitTitle,
                                       const TreeProject& project) {
    return RetitleSourceItem(project, kTreeCircuit, circuitTitle);
}

bool WorkspaceTree::UpdateNetlistTitle(const std::string& netlistTitle,
                                       const TreeProject& project) {
    return RetitleSourceItem(project, kTreeNetlist, netlistTitle);
}

// --- graphs and plots -------------------------------------------------------------------

void WorkspaceTree::AddGraphItem(const TreeProject& project, const TreeGraph& graph) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    // The folder is made on demand, because RemoveGraphItem deletes it along with its last graph.
    TreeItem* folder = ChildWithImage(item, kTreeGraphsFolder);
    if (!folder) folder = Insert(item, project.title + kGraphsSuffix, kTreeGraphsFolder, false);
    AddPlots(Insert(folder, graph.title, kTreeGraph, false), graph);
    Changed();
}

bool WorkspaceTree::RemoveGraphItem(const TreeProject& project, const std::string& graphTitle) {
    if (NoProjects()) return false;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeGraphsFolder);
    TreeItem* graph = ChildTitled(folder, graphTitle);
    if (!graph) return false;
    Delete(graph);
    // The folder cannot be null here: a null folder would have given a null graph and an earlier
    // return.
    if (folder->children.empty()) Delete(folder);
    Changed();
    return true;
}

void WorkspaceTree::RenameGraphItem(const std::string& oldTitle, const std::string& newTitle,
                                    const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* folder = ChildTitled(ProjectItem(project), project.title + kGraphsSuffix);
    if (!folder) return;
    // Tries both titles, so the call works whether the description was updated before or after the
    // rename. If neither names an open graph, the old item is left untouched, since the deletion
    // comes after this test.
    const TreeGraph* graph = project.FindGraph(oldTitle);
    if (!graph) graph = project.FindGraph(newTitle);
    if (!graph) return;
    Delete(ChildTitled(folder, oldTitle));
    AddPlots(Insert(folder, newTitle, kTreeGraph, true), *graph);
    Changed();
}

void WorkspaceTree::RefreshGraphItem(const std::string& graphTitle) {
    const TreeWorkspace workspace = m_host.DescribeWorkspace();
    if (!workspace.HasProjects() || !m_root) return;
    for (const auto& projectItem : m_root->children) {
        const TreeProject* project = workspace.FindProjectByTitle(projectItem->text);
        if (!project) continue;
        TreeItem* folder = nullptr;
        // Searching from index 1 requires at least one character before the suffix. There is no
        // early exit, so the last matching child is the one used.
        for (const auto& child : projectItem->children)
            if (child->text.find(kGraphsSuffix, 1) != std::string::npos) folder = child.get();
        if (!folder) continue;
        // Items and graphs are paired by position; the item is found first
        // so the walk is not disturbed by its replacement.
        const size_t pairs = std::min(folder->children.size(), project->graphs.size());
        for (size_t i = 0; i < pairs; ++i) {
            if (!SameNameNoCase(folder->Child(i)->text, graphTitle)) continue;
            Delete(folder->Child(i));
            AddPlots(Insert(folder, graphTitle, kTreeGraph, true), project->graphs[i]);
            break;
        }
    }
    Changed();
}

void WorkspaceTree::RebuildGraphs(const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    Delete(ChildContaining(item, "Graphs"));
    // The folder is created even if no graph is open. Closed graphs are left out here, although
    // AddProject lists those with a recorded path.
    TreeItem* folder = Insert(item, project.title + kGraphsSuffix, kTreeGraphsFolder, true);
    for (const TreeGraph& graph : project.graphs)
        if (graph.open) AddPlots(Insert(folder, graph.title, kTreeGraph, true), graph);
    Changed();
}

void WorkspaceTree::AddPlotItem(const TreeProject& project, const std::string& graphTitle,
                                const std::string& plotName, bool bold) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeGraphsFolder);
    if (TreeItem* graph = ChildTitled(folder, graphTitle)) {
        TreeItem* plot = Insert(graph, plotName, kTreeSignal, true);
        // Bold is set before the notice, so a listener that copies the single item sees its final
        // state.
        plot->bold = bold;
        ItemAdded(*plot);
    }
}

void WorkspaceTree::RemovePlotItem(const TreeProject& project, const std::string& graphTitle,
                                   const std::string& plotName) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeGraphsFolder);
    if (TreeItem* plot = ChildTitled(ChildTitled(folder, graphTitle), plotName)) {
        Delete(plot);
        Changed();
    }
}

// --- results ----------------------------------------------------------------------------

void WorkspaceTree::AddResultsItem(const TreeProject& project, const TreeResults& results) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    // With a folder present, analog results take the item under their own title, and the digital
    // title is used only for results without an analog part. Without a folder one item is made
    // under the main title and receives the names of both kinds.
    if (TreeItem* folder = ChildWithImage(item, kTreeResultsFolder)) {
        if (results.hasAnalog) {
            TreeItem* added = Insert(folder, results.title, kTreeResults, false);
            for (const std::string& name : results.signalNames)
                Insert(added, name, kTreeSignal, true);
        } else if (results.hasDigital) {
            TreeItem* added = Insert(folder, results.digitalTitle, kTreeResults, false);
            for (const std::string& name : results.traces) Insert(added, name, kTreeSignal, true);
        }
    } else {
        folder = Insert(item, project.title + kResultsSuffix, kTreeResultsFolder, false);
        TreeItem* added = Insert(folder, results.title, kTreeResults, false);
        if (results.hasAnalog)
            for (const std::string& name : results.signalNames)
                Insert(added, name, kTreeSignal, true);
        if (results.hasDigital)
            for (const std::string& name : results.traces) Insert(added, name, kTreeSignal, true);
    }
    Changed();
}

void WorkspaceTree::RemoveResultsItem(const TreeProject& project, const std::string& title) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeResultsFolder);
    TreeItem* results = ChildTitled(folder, title);
    if (!results) return;
    Delete(results);
    // An emptied folder goes too, so that AddResultsItem starts a new one the next time.
    if (folder->children.empty()) Delete(folder);
    Changed();
}

void WorkspaceTree::RenameResultsItem(const std::string& oldTitle, const std::string& newTitle,
                                      const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeResultsFolder);
    if (!folder) return;
    while (TreeItem* old = ChildTitled(folder, oldTitle)) Delete(old);
    // Every item with the old title is gone by now, so duplicates collapse into this one, and it
    // is added even if there was none. Its signals come from the description, found under either
    // title; without a match the item stays childless.
    TreeItem* renamed = Insert(folder, newTitle, kTreeResults, true);
    const TreeResults* results = project.FindResults(oldTitle);
    if (!results) results = project.FindResults(newTitle);
    if (results && results->hasAnalog)
        for (const std::string& name : results->signalNames)
            Insert(renamed, name, kTreeSignal, true);
    Changed();
}

void WorkspaceTree::RebuildResults(const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    Delete(ChildContaining(item, "Simulation Results"));
    TreeItem* folder = Insert(item, project.title + kResultsSuffix, kTreeResultsFolder, true);
    for (const TreeResults& results : project.results)
        AddResultChildren(Insert(folder, results.title, kTreeResults, false), results);
    Changed();
}

void WorkspaceTree::AddResultSignalItem(const TreeProject& project, const std::string& resultsTitle,
                                        const std::string& signalName) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeResultsFolder);
    // Reports the one new item through ItemAdded, so a listener can add it without redrawing the
    // whole tree.
    if (TreeItem* results = ChildTitled(folder, resultsTitle))
        ItemAdded(*Insert(results, signalName, kTreeSignal, true));
}

void WorkspaceTree::RemoveResultSignalItem(const TreeProject& project,
                                           const std::string& resultsTitle,
                                           const std::string& signalName) {
    if (NoProjects()) return;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeResultsFolder);
    if (TreeItem* signal = ChildTitled(ChildTitled(folder, resultsTitle), signalName)) {
        Delete(signal);
        Changed();
    }
}

// --- text windows and the log ---------------------------------------------------------

void WorkspaceTree::AddTextWindowItem(const TreeProject& project, const std::string& title) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    if (!item) return;
    TreeItem* folder = ChildWithImage(item, kTreeTextFolder);
    if (!folder) folder = Insert(item, project.title + kTextSuffix, kTreeTextFolder, false);
    // A window added this way gets its own image, while AddProject and RenameTextWindowItem use
    // the plain text window image. OnDblClk accepts both inside the text folder.
    Insert(folder, title, kTreeNewTextWindow, false);
    Changed();
}

bool WorkspaceTree::RemoveTextWindowItem(const TreeProject& project, const std::string& title) {
    if (NoProjects()) return false;
    TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeTextFolder);
    TreeItem* window = ChildTitled(folder, title);
    if (!window) return false;
    Delete(window);
    Changed();
    return true;
}

void WorkspaceTree::RenameTextWindowItem(const std::string& oldTitle, const std::string& newTitle,
                                         const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* folder = ChildTitled(ProjectItem(project), project.title + kTextSuffix);
    if (!folder) return;
    // The project must know the window under the old or the new title, so the order of renaming
    // there and here does not matter. Otherwise the old item stays.
    if (!project.HasTextWindow(oldTitle) && !project.HasTextWindow(newTitle)) return;
    Delete(ChildTitled(folder, oldTitle));
    Insert(folder, newTitle, kTreeTextWindow, true);
    Changed();
}

void WorkspaceTree::AddLogItem(const TreeProject& project, const std::string& logTitle) {
    if (NoProjects()) return;
    if (TreeItem* item = ProjectItem(project)) {
        Insert(item, logTitle, kTreeTextWindow, false);
        Changed();
    }
}

bool WorkspaceTree::RemoveLogItem(const TreeProject& project) {
    if (NoProjects()) return false;
    // The lookup covers only direct children of the project, so a text window with the same image
    // inside the text folder is not mistaken for the log.
    TreeItem* log = ChildWithImage(ProjectItem(project), kTreeTextWindow);
    if (!log) return false;
    Delete(log);
    Changed();
    return true;
}

// --- analyses ------------------------------------------------------------------------------------

bool WorkspaceTree::HasSimulationSpecs(const TreeProject& project) const {
    if (NoProjects()) return false;
    const TreeItem* item = ProjectItem(project);
    return ChildTitled(item, project.title + kSpecsSuffix) ||
           ChildWithImage(item, kTreeSpecsFolder);
}

void WorkspaceTree::AddSimulationSpecs(const TreeProject& project) {
    if (NoProjects()) return;
    TreeItem* item = ProjectItem(project);
    const std::vector<TreeAnalysis>* analyses = project.EngineAnalyses();
    // The folder is inserted only when there are analyses to take from an open document. An
    // existing folder is not looked for, so calling this twice makes two; RefreshSimulationSpecs
    // removes the old one first.
    if (!item || !analyses) return;
    AddAnalysisItems(Insert(item, project.title + kSpecsSuffix, kTreeSpecsFolder, true), *analyses);
    Changed();
}

void WorkspaceTree::RemoveSimulationSpecs(const TreeProject& project) {
    if (NoProjects()) return;
    if (TreeItem* folder = ChildWithImage(ProjectItem(project), kTreeSpecsFolder)) {
        Delete(folder);
        Changed();
    }
}

void WorkspaceTree::RefreshSimulationSpecs(const TreeProject& project) {
    // If the project no longer has analyses to offer, the second step adds nothing and the folder
    // stays away.
    RemoveSimulationSpecs(project);
    AddSimulationSpecs(project);
}

// --- the user's acts ----------------------------------------------------------------------

bool WorkspaceTree::ShowContextMenu(const TreeItem* item, CPoint screenPoint) {
    if (!item) return false;
    WorkspaceTreeSelection& sel = m_selection;
    sel.m_hSelItem = item;
    sel.m_strSelItem = item->text;
    const TreeItem* parent = item->parent;
    const TreeItem* grand = parent ? parent->parent : nullptr;
    const TreeItem* great = grand ? grand->parent : nullptr;
    // Zero means no popup. Kinds without a case, such as folders, and items lacking the needed
    // ancestor leave it at zero.
    int menu = 0;
    bool misplaced = false;
    switch (item->image) {
        case kTreeProject:
            // A project must sit directly below the root: it has a parent but no grandparent.
            // Anywhere else the user gets a message instead of a menu.
            if (parent && !grand) {
                sel.m_strSelProject = item->text;
                menu = kMenuProject;
            } else {
                misplaced = true;
            }
            break;
        case kTreeWorkspace:
            if (!parent)
                menu = kMenuWorkspace;
            else
                misplaced = true;
            break;
        case kTreeNetlist:
        case kTreeCircuit:
            if (parent) {
                sel.m_strSelProject = parent->text;
                menu = item->image == kTreeNetlist ? kMenuNetlist : kMenuCircuit;
            }
            break;
        case kTreeAnalysisSelected:
        case kTreeNotSelected:
            // An analysis sits in a folder below its project, so the project name is two levels
            // up. Results and graphs below follow the same layout.
            if (grand) {
                sel.m_strSelProject = grand->text;
                menu = kMenuSpecs;
            }
            break;
        case kTreeResults:
        case kTreeGraph:
            if (grand) {
                sel.m_strSelProject = grand->text;
                (item->image == kTreeResults ? sel.m_strSelResults : sel.m_strSelGraph) =
                    item->text;
                menu = item->image == kTreeResults ? kMenuResults : kMenuGraph;
            }
            break;
        case kTreeTextWindow:
            if (parent) {
                sel.m_strSelProject = parent->text;
                menu = kMenuLog;
            }
            break;
        case kTreeSignal:
            // A signal lies one level deeper, below a graph or a results item, so its project is
            // three levels up. Both names are cleared first, so that at most one of them is set
            // and tells where the signal came from.
            if (great) sel.m_strSelProject = great->text;
            sel.m_strSelResults.clear();
            sel.m_strSelGraph.clear();
            if (parent && parent->image == kTreeResults) sel.m_strSelResults = parent->text;
            if (parent && parent->image == kTreeGraph) sel.m_strSelGraph = parent->text;
            if (parent && (parent->image == kTreeResults || parent->image == kTreeGraph))
                menu = kMenuPlots;
            break;
        default:
            break;
    }
    if (misplaced) ShowMessage(std::string(kNotTheWorkspaceMenu));
    // The popup opens a little right of and below the given point: (100, 200) becomes (140, 215).
    if (menu) m_host.ShowContextMenu(menu, {screenPoint.x + 40, screenPoint.y + 15});
    return true;
}

int WorkspaceTree::OnDblClk(const TreeItem* selected) {
    WorkspaceTreeSelection& sel = m_selection;
    sel.m_hSelItem = selected;
    // While the guard is up the call answers 0 and has changed nothing but the selected handle.
    // Otherwise the guard is raised and remains raised on return, even for a null selection, so it
    // must be lowered before another double click can act.
    if (sel.m_nTreeOpenGuard > 0) return 0;
    ++sel.m_nTreeOpenGuard;
    if (!selected) return 1;
    sel.m_strSelItem = selected->text;
    const TreeItem* parent = selected->parent;
    // A local copy: the project pointers and path references below point into it and stay valid
    // while the host calls do their work.
    const TreeWorkspace workspace = m_host.DescribeWorkspace();
    switch (selected->image) {
        case kTreeProject:
            sel.m_strSelProject = selected->text;
            if (const TreeProject* project = workspace.FindProjectByTitle(selected->text))
                m_host.SetActiveProject(project->title);
            break;
        case kTreeNetlist:
        case kTreeCircuit: {
            if (!parent) break;
            sel.m_strSelProject = parent->text;
            const TreeProject* project = workspace.FindProjectByTitle(parent->text);
            if (!project) break;
            const bool netlist = selected->image == kTreeNetlist;
            // An open document is brought forward. A closed one is opened from its recorded path,
            // and without a path the user gets a message.
            const bool open = netlist ? project->netlistOpen : project->circuitOpen;
            const std::string& path = netlist ? project->netlistPath : project->circuitPath;
            if (open)
                netlist ? m_host.BringNetlistForward(project->title)
                        : m_host.BringCircuitForward(project->title);
            else if (path.empty())
                ShowMessage(std::string(netlist ? kNetlistPathEmpty : kCircuitPathEmpty));
            else
                netlist ? m_host.OpenNetlist(project->title, path)
                        : m_host.OpenCircuit(project->title, path);
            break;
        }
        case kTreeAnalysisSelected:
        case kTreeNotSelected: {
            const TreeItem* grand = parent ? parent->parent : nullptr;
            if (!grand) break;
            const TreeProject* project = workspace.FindProjectByTitle(grand->text);
            // Needs an open document with analyses. The host then looks the analysis up by the
            // item's text, and an unknown text ends the case quietly.
            if (!project || !project->EngineAnalyses()) break;
            const AnalysisLookup analysis = m_host.FindAnalysis(project->title, selected->text);
            if (!analysis.found) break;
            // Network analysis requires an open circuit. Without one it is deselected instead of
            // edited. For other analyses the netlist lines are updated only after an edit that the
            // host reports as true, and only if a netlist is open.
            if (analysis.shortName == "NA" && !project->circuitOpen) {
                ShowMessage(std::string(kNoNetworkAnalysisInNetlist));
                m_host.DeselectNetworkAnalysis(project->title);
            } else if (m_host.EditAnalysis(project->title, selected->text) &&
                       project->netlistOpen) {
                m_host.UpdateNetlistAnalysisLines(project->title);
            }
            break;
        }
        case kTreeNewTextWindow:
        case kTreeTextWindow:
            if (!parent) break;
            if (parent->image == kTreeTextFolder) {
                // A member text window, open or closed.
                if (!parent->parent) break;
                sel.m_strSelProject = parent->parent->text;
                if (const TreeProject* project = workspace.FindProjectByTitle(parent->parent->text))
                    m_host.OpenTextWindow(project->title, selected->text);
                break;
            }
            // Outside the text folder only the plain image can mean the log. The project is then
            // the direct parent, and the window is shown only if the project has a log title.
            if (selected->image != kTreeTextWindow) break;
            sel.m_strSelProject = parent->text;
            if (const TreeProject* project = workspace.FindProjectByTitle(parent->text))
                if (project->logTitle) m_host.ShowLogWindow(project->title);
            break;
        default:
            break;
    }
    return 1;
}

// Stores the item's text for any item, but only a signal below a results or graph item starts a
// drag. The other exits leave the drag flag and pointers as they were.
void WorkspaceTree::OnBeginDrag(const TreeItem* item) {
    if (!item) return;
    WorkspaceTreeSelection& sel = m_selection;
    sel.m_strSelItem = item->text;
    const TreeItem* parent = item->parent;
    const TreeItem* grand = parent ? parent->parent : nullptr;
    const TreeItem* great = grand ? grand->parent : nullptr;
    if (item->image != kTreeSignal) return;
    if (great) sel.m_strSelProject = great->text;
    // Clearing both names first means that only the source of this drag is set afterwards, as in
    // ShowContextMenu.
    sel.m_strSelResults.clear();
    sel.m_strSelGraph.clear();
    if (!parent) return;
    WorkspaceTreeHost::DragObjects dragged;
    if (parent->image == kTreeResults) {
        sel.m_strSelResults = parent->text;
        dragged = m_host.FindResultsSignal(sel.m_strSelProject, parent->text, item->text);
    } else if (parent->image == kTreeGraph) {
        sel.m_strSelGraph = parent->text;
        dragged = m_host.FindGraphSignal(sel.m_strSelProject, parent->text, item->text);
    } else {
        return;
    }
    // Reached only for the two kinds of source. The signal and trace come from the host as plain
    // pointers that the selection keeps until CancelDrag or the next drag, so they must not be
    // used after their objects are gone.
    sel.m_bTreeDragging = true;
    sel.m_pDragSignal = dragged.signal;
    sel.m_pDragTrace = dragged.trace;
}

// Ends the drag by dropping the flag together with both pointers. The recorded names stay, since
// later commands may still refer to the selection.
void WorkspaceTree::CancelDrag() {
    m_selection.m_bTreeDragging = false;
    m_selection.m_pDragSignal = nullptr;
    m_selection.m_pDragTrace = nullptr;
}
