#pragma once
// What projects and the workspace tell the workspace tree of the main
// frame. The tree implements it and installs itself; with none installed
// (no main frame, tests) every call does nothing.
#include <string>

class CCircuitProject;
class CCircuitWorkspace;
class CDocument;
struct TreeItem;

class WorkspaceTreeSink {
public:
    enum class MemberKind { Graph, Results, Text, Log };

    virtual ~WorkspaceTreeSink() = default;

    // The whole tree built again from the workspace.
    virtual void Rebuild(CCircuitWorkspace& workspace) {}
    virtual void UpdateWorkspaceItem(CCircuitWorkspace& workspace) {}
    // Marks the active project; the answer is the refresh result the
    // workspace's activation returns.
    virtual int RefreshActiveProject(CCircuitWorkspace& workspace) { return 1; }

    // A project with its members.
    virtual void AddProject(CCircuitProject& project) {}
    virtual void RemoveProject(CCircuitProject& project) {}
    virtual void UpdateProjectItem(CCircuitProject& project) {}
    // The circuit or netlist item, added or brought up to date.
    virtual void UpdateSourceItem(CCircuitProject& project) {}
    // False when the items could not be brought up to date and must be
    // rebuilt.
    virtual bool UpdateSimulationItems(CCircuitProject& project) { return true; }
    virtual void RebuildSimulationItems(CCircuitProject& project) {}

    // Items of graphs, results documents, text windows and the log.
    virtual void AddMemberItem(CCircuitProject& project, MemberKind kind, CDocument* doc,
                               const std::string& title) {}
    virtual void RemoveMemberItem(CCircuitProject& project, MemberKind kind,
                                  const std::string& title) {}
    virtual void RenameMemberItem(CCircuitProject& project, MemberKind kind,
                                  const std::string& oldTitle, const std::string& newTitle) {}

    // Plot items under a graph's item: added (bold for a shown plot),
    // removed, and all built again from the graph's plot list.
    virtual void AddPlotItem(CCircuitProject& project, const std::string& graphTitle,
                             const std::string& plotName, bool bold) {}
    virtual void RemovePlotItem(CCircuitProject& project, const std::string& graphTitle,
                                const std::string& plotName) {}
    virtual void RebuildPlotItems(CCircuitProject& project, CDocument& graph) {}
    // Signal items under a results document's item.
    virtual void AddResultSignalItem(CCircuitProject& project, const std::string& resultsTitle,
                                     const std::string& signalName) {}
    virtual void RemoveResultSignalItem(CCircuitProject& project, const std::string& resultsTitle,
                                        const std::string& signalName) {}

    // The item the user acted on, changed in place while it is still in
    // the tree (a rebuild may have replaced it since).
    virtual void SetItemText(const TreeItem* item, const std::string& text) {}
    virtual void SetItemImage(const TreeItem* item, int image) {}

    // The installed tree (a do-nothing one when none is).
    static WorkspaceTreeSink& Get();
    // Installs `sink` (not owned) and returns the one it replaces; null
    // puts the do-nothing one back.
    static WorkspaceTreeSink* Install(WorkspaceTreeSink* sink);
    // True when a real tree is installed.
    static bool IsInstalled();
};
