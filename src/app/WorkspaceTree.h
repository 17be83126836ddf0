#pragma once
// The workspace tree: the workspace as a root item, under it every project
// with its circuit or netlist, analyses, graphs and their
// plots, results and their signals, text windows and log. The tree keeps no
// model of its own: an item is a text and a picture, and every operation
// finds its items again by walking the tree and comparing texts. The
// projects are read through plain descriptions, so the rules run without
// windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

// The picture of an item is the only record of its kind.
enum TreeImage : int {
    kTreeProject = 1,
    kTreeWorkspace = 4,
    kTreeNetlist = 5,
    kTreeSignal = 6,
    kTreeAnalysisSelected = 7,
    kTreeCircuit = 8,
    kTreeNotSelected = 9,
    kTreeSpecsFolder = 10,
    kTreeResultsFolder = 11,
    kTreeResults = 12,
    kTreeNewTextWindow = 13,
    kTreeGraphsFolder = 14,
    kTreeGraph = 15,
    kTreeTextFolder = 16,
    kTreeTextWindow = 17,
    kTreeImageCount = 22,
};

struct TreeItem {
    std::string text;
    int image = 0;
    bool bold = false;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;

    TreeItem* Child(size_t i) const { return children[i].get(); }
};

// --- what the tree shows of the workspace ----------------------------------

// A plot of a graph or a signal of a result.
struct TreeSignal {
    std::string name;
    bool removed = false;  // marked as removed from its graph
    bool shown = false;    // shown in its graph
};

struct TreeGraph {
    bool open = false;
    std::string title;  // the open graph's title, else the recorded one
    std::string recordedPath;
    std::vector<TreeSignal> resultSignals;
    std::vector<TreeSignal> traces;
};

struct TreeAnalysis {
    std::string title;
    std::string className;
    bool selected = false;
};

struct TreeResults {
    std::string title;
    bool hasAnalog = false;
    std::vector<std::string> signalNames;  // of the analog result
    bool hasDigital = false;
    std::string digitalTitle;  // the digital results' own title
    std::vector<std::string> traces;
};

// One project; a document that is not open is known by its recorded title
// and path.
struct TreeProject {
    std::string title;
    bool circuitOpen = false;
    std::string circuitTitle;
    std::string circuitPath;
    bool circuitPureDigital = false;
    bool netlistOpen = false;
    std::string netlistTitle;
    std::string netlistPath;
    // The analyses of the open circuit's or netlist's engine interface;
    // none without one.
    std::optional<std::vector<TreeAnalysis>> circuitAnalyses;
    std::optional<std::vector<TreeAnalysis>> netlistAnalyses;
    std::vector<TreeGraph> graphs;
    std::vector<TreeResults> results;
    std::vector<std::string> textWindows;
    std::optional<std::string> logTitle;

    // The project's engine interface: the open netlist's, else the open
    // circuit's.
    const std::vector<TreeAnalysis>* EngineAnalyses() const;
    const TreeGraph* FindGraph(std::string_view title) const;
    const TreeResults* FindResults(std::string_view title) const;
    bool HasTextWindow(std::string_view title) const;
};

struct TreeWorkspace {
    std::string title;
    // In the workspace's order; an empty slot stays empty.
    std::vector<std::optional<TreeProject>> projects;
    std::string activeProject;  // title; empty for none

    bool HasProjects() const;
    // The project of that title, or of that title without ".z9p".
    const TreeProject* FindProjectByTitle(std::string_view title) const;
};

// --- what the tree does to the workspace ------------------------------------

struct AnalysisLookup {
    bool found = false;
    std::string shortName;
};

// The workspace as the tree reads it and the actions of its clicks and
// drags; an action a host leaves out does nothing.
class WorkspaceTreeHost {
public:
    virtual ~WorkspaceTreeHost() = default;
    virtual TreeWorkspace DescribeWorkspace() const = 0;
    // Asked before every operation on the tree: a host that can tell
    // without describing each project answers here.
    virtual bool HasProjects() const { return DescribeWorkspace().HasProjects(); }

    virtual void SetActiveProject(const std::string& project) {}
    virtual void BringNetlistForward(const std::string& project) {}
    // Opens the path as the project's netlist; false when it did not open
    // (the opener has reported why).
    virtual bool OpenNetlist(const std::string& project, const std::string& path) { return false; }
    virtual void BringCircuitForward(const std::string& project) {}
    virtual bool OpenCircuit(const std::string& project, const std::string& path) { return false; }
    virtual AnalysisLookup FindAnalysis(const std::string& project, const std::string& title) {
        return {};
    }
    virtual void DeselectNetworkAnalysis(const std::string& project) {}
    // Runs the analysis's set-up dialog; true when accepted.
    virtual bool EditAnalysis(const std::string& project, const std::string& title) {
        return false;
    }
    virtual void UpdateNetlistAnalysisLines(const std::string& project) {}
    virtual void ShowLogWindow(const std::string& project) {}
    // The project's text window of that title brought forward, opened again
    // from its file when it was closed.
    virtual void OpenTextWindow(const std::string& project, const std::string& title) {}

    // The signal or trace a drag from the tree carries (either may be null).
    struct DragObjects {
        const void* signal = nullptr;
        const void* trace = nullptr;
    };
    virtual DragObjects FindResultsSignal(const std::string& project, const std::string& results,
                                          const std::string& name) {
        return {};
    }
    virtual DragObjects FindGraphSignal(const std::string& project, const std::string& graph,
                                        const std::string& name) {
        return {};
    }

    // Shows the popup of a menu resource at a screen point.
    virtual void ShowContextMenu(int menuId, CPoint screenPoint) {}
};

// The application members the tree writes for the commands it hands on.
struct WorkspaceTreeSelection {
    const TreeItem* m_hSelItem = nullptr;
    std::string m_strSelItem;
    std::string m_strSelProject;
    std::string m_strSelGraph;
    std::string m_strSelResults;
    bool m_bTreeDragging = false;
    const void* m_pDragSignal = nullptr;
    const void* m_pDragTrace = nullptr;
    // Above 0 after a double click opened something, until the next idle
    // time: the tree opens one item per idle time.
    int m_nTreeOpenGuard = 0;
};

// The context menus by item kind.
enum TreeMenu : int {
    kMenuGraph = 654,
    kMenuResults = 656,
    kMenuLog = 672,
    kMenuSpecs = 726,
    kMenuProject = 727,
    kMenuCircuit = 729,
    kMenuNetlist = 732,
    kMenuWorkspace = 734,
    kMenuPlots = 736,
    // A graph menu twin of 654, and a shorter plot menu (Remove, Edit);
    // the tree itself shows 654 and 736.
    kMenuGraphTwin = 694,
    kMenuPlotsShort = 738,
};
inline constexpr std::string_view kNotTheWorkspaceMenu = "Not the workspace menu";
inline constexpr std::string_view kNetlistPathEmpty =
    "The netlist can't be opened because its pathname is empty.";
inline constexpr std::string_view kCircuitPathEmpty =
    "The circuit can't be opened because its pathname is empty.";
inline constexpr std::string_view kNoNetworkAnalysisInNetlist =
    "Network analysis not available in netlist mode";

class WorkspaceTree {
public:
    WorkspaceTree(WorkspaceTreeHost& host, WorkspaceTreeSelection& selection)
        : m_host(host), m_selection(selection) {}

    const TreeItem* Root() const { return m_root.get(); }
    // Runs after every change, so a window showing the tree follows it.
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // Runs instead of the changed handler when the one change is an item
    // added (a leaf, among its siblings where the tree put it), so a window
    // adds that item alone; without one, the changed handler runs.
    void SetItemAddedHandler(std::function<void(const TreeItem&)> handler) {
        m_itemAdded = std::move(handler);
    }

    void Rebuild();

    void AddProjectItem(const TreeProject& project);
    bool RemoveProjectItem(const TreeProject& project);
    void UpdateProjectItem(const std::string& oldTitle, const TreeProject& project);
    void UpdateActiveProject();
    void SetWorkspaceTitle(const std::string& title);
    void SetCircuitItem(const std::string& circuitTitle, const TreeProject& project);
    void SetNetlistItem(const std::string& netlistTitle, const TreeProject& project);
    // False when the project has no such item to retitle.
    bool UpdateCircuitTitle(const std::string& circuitTitle, const TreeProject& project);
    bool UpdateNetlistTitle(const std::string& netlistTitle, const TreeProject& project);

    void AddGraphItem(const TreeProject& project, const TreeGraph& graph);
    bool RemoveGraphItem(const TreeProject& project, const std::string& graphTitle);
    void RenameGraphItem(const std::string& oldTitle, const std::string& newTitle,
                         const TreeProject& project);
    void RefreshGraphItem(const std::string& graphTitle);
    void RebuildGraphs(const TreeProject& project);
    void AddPlotItem(const TreeProject& project, const std::string& graphTitle,
                     const std::string& plotName, bool bold);
    void RemovePlotItem(const TreeProject& project, const std::string& graphTitle,
                        const std::string& plotName);

    void AddResultsItem(const TreeProject& project, const TreeResults& results);
    void RemoveResultsItem(const TreeProject& project, const std::string& title);
    void RenameResultsItem(const std::string& oldTitle, const std::string& newTitle,
                           const TreeProject& project);
    void RebuildResults(const TreeProject& project);
    void AddResultSignalItem(const TreeProject& project, const std::string& resultsTitle,
                             const std::string& signalName);
    void RemoveResultSignalItem(const TreeProject& project, const std::string& resultsTitle,
                                const std::string& signalName);

    void AddTextWindowItem(const TreeProject& project, const std::string& title);
    bool RemoveTextWindowItem(const TreeProject& project, const std::string& title);
    void RenameTextWindowItem(const std::string& oldTitle, const std::string& newTitle,
                              const TreeProject& project);
    void AddLogItem(const TreeProject& project, const std::string& logTitle);
    bool RemoveLogItem(const TreeProject& project);

    bool HasSimulationSpecs(const TreeProject& project) const;
    void AddSimulationSpecs(const TreeProject& project);
    void RemoveSimulationSpecs(const TreeProject& project);
    void RefreshSimulationSpecs(const TreeProject& project);

    // Whether the item is one of this tree's (a rebuild replaces them all).
    bool Contains(const TreeItem* item) const;
    // Change an item of the tree in place; nothing for one it lacks.
    void SetItemText(const TreeItem* item, std::string text);
    void SetItemImage(const TreeItem* item, int image);

    // The user's acts. `item` is the item under the mouse or selected (null
    // for none).
    bool ShowContextMenu(const TreeItem* item, CPoint screenPoint);
    int OnDblClk(const TreeItem* selected);
    void OnBeginDrag(const TreeItem* item);
    // Whether a drag the tree began is still waiting for its button-up.
    bool IsDragging() const { return m_selection.m_bTreeDragging; }
    // The button went up where no window took the drag: it carries nothing
    // further, so a later click on a graph adds nothing.
    void CancelDrag();

    // The texts of the analysis items the analyses folder lists.
    static std::vector<std::pair<std::string, int>> AnalysisItems(
        const std::vector<TreeAnalysis>& analyses);

private:
    TreeItem* Insert(TreeItem* parent, std::string text, int image, bool sorted);
    void Delete(TreeItem* item);
    TreeItem* ProjectItem(const std::string& title) const;
    TreeItem* ProjectItem(const TreeProject& project) const { return ProjectItem(project.title); }
    static TreeItem* ChildWithImage(const TreeItem* parent, int image);
    bool RetitleSourceItem(const TreeProject& project, int image, const std::string& title);
    static TreeItem* ChildTitled(const TreeItem* parent, std::string_view text);
    static TreeItem* ChildContaining(const TreeItem* parent, std::string_view part);
    void AddProject(const TreeProject& project, bool asAdded);
    void AddPlots(TreeItem* graphItem, const TreeGraph& graph);
    void AddResultChildren(TreeItem* resultsItem, const TreeResults& results);
    void AddAnalysisItems(TreeItem* folder, const std::vector<TreeAnalysis>& analyses);
    bool NoProjects() const;
    void Changed();
    void ItemAdded(const TreeItem& item);

    WorkspaceTreeHost& m_host;
    WorkspaceTreeSelection& m_selection;
    std::unique_ptr<TreeItem> m_root;
    std::function<void()> m_changed;
    std::function<void(const TreeItem&)> m_itemAdded;
};
