#pragma once
// Joins the workspace tree to the application's workspace: what projects
// and the workspace tell the tree reaches its single-item operations, and
// the tree's clicks act on the projects through the application.
#include <functional>

#include "app/WorkspaceTree.h"
#include "app/WorkspaceTreeSink.h"

class CCircuitProject;
class CCircuitWorkspace;
class CDocument;

class WorkspaceTreeBridge : public WorkspaceTreeSink, public WorkspaceTreeHost {
public:
    // `workspace` answers the application's workspace (none early in
    // start-up and late in shut-down).
    explicit WorkspaceTreeBridge(std::function<CCircuitWorkspace*()> workspace);
    // Installs itself as the tree the projects tell; the destructor
    // uninstalls it.
    ~WorkspaceTreeBridge() override;
    WorkspaceTreeBridge(const WorkspaceTreeBridge&) = delete;
    WorkspaceTreeBridge& operator=(const WorkspaceTreeBridge&) = delete;

    // The tree that shows the workspace; none until the main frame made it.
    void SetTree(WorkspaceTree* tree) { m_tree = tree; }

    static TreeProject DescribeProject(const CCircuitProject& project);
    // A results document's item as the tree lists it: the signals of its
    // analog result, the traces of its digital results.
    static TreeResults DescribeResults(const CDocument* doc, const std::string& title);

    // WorkspaceTreeHost
    TreeWorkspace DescribeWorkspace() const override;
    bool HasProjects() const override;
    void SetActiveProject(const std::string& project) override;
    void BringNetlistForward(const std::string& project) override;
    bool OpenNetlist(const std::string& project, const std::string& path) override;
    void BringCircuitForward(const std::string& project) override;
    bool OpenCircuit(const std::string& project, const std::string& path) override;
    AnalysisLookup FindAnalysis(const std::string& project, const std::string& title) override;
    void DeselectNetworkAnalysis(const std::string& project) override;
    bool EditAnalysis(const std::string& project, const std::string& title) override;
    void ShowLogWindow(const std::string& project) override;
    void OpenTextWindow(const std::string& project, const std::string& title) override;
    // What a signal item dragged out of a results document or a graph
    // carries: an analog signal, or else a digital trace of that name.
    DragObjects FindResultsSignal(const std::string& project, const std::string& results,
                                  const std::string& name) override;
    DragObjects FindGraphSignal(const std::string& project, const std::string& graph,
                                const std::string& name) override;
    // The menu's items with what their update handlers say, then the
    // choice routed as the main frame's menus route theirs.
    void ShowContextMenu(int menuId, CPoint screenPoint) override;

    // WorkspaceTreeSink
    void Rebuild(CCircuitWorkspace& workspace) override;
    void UpdateWorkspaceItem(CCircuitWorkspace& workspace) override;
    int RefreshActiveProject(CCircuitWorkspace& workspace) override;
    void AddProject(CCircuitProject& project) override;
    void RemoveProject(CCircuitProject& project) override;
    void UpdateProjectItem(CCircuitProject& project) override;
    void UpdateSourceItem(CCircuitProject& project) override;
    bool UpdateSimulationItems(CCircuitProject& project) override;
    void RebuildSimulationItems(CCircuitProject& project) override;
    void AddMemberItem(CCircuitProject& project, MemberKind kind, CDocument* doc,
                       const std::string& title) override;
    void RemoveMemberItem(CCircuitProject& project, MemberKind kind,
                          const std::string& title) override;
    void RenameMemberItem(CCircuitProject& project, MemberKind kind, const std::string& oldTitle,
                          const std::string& newTitle) override;
    void AddPlotItem(CCircuitProject& project, const std::string& graphTitle,
                     const std::string& plotName, bool bold) override;
    void RemovePlotItem(CCircuitProject& project, const std::string& graphTitle,
                        const std::string& plotName) override;
    void AddResultSignalItem(CCircuitProject& project, const std::string& resultsTitle,
                             const std::string& signalName) override;
    void RemoveResultSignalItem(CCircuitProject& project, const std::string& resultsTitle,
                                const std::string& signalName) override;
    void SetItemText(const TreeItem* item, const std::string& text) override;
    void SetItemImage(const TreeItem* item, int image) override;

private:
    CCircuitProject* Project(const std::string& title) const;

    std::function<CCircuitWorkspace*()> m_workspace;
    WorkspaceTree* m_tree = nullptr;
    WorkspaceTreeSink* m_previous = nullptr;
};
