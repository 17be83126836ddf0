/*
 * Runs a real workspace, bridge and tree together and checks both directions: changes to projects
 * reach the tree, and double clicks in the tree reach the workspace. The bridge gets the workspace
 * through a callback and the tree through SetTree, while the tree uses the bridge as its host. The
 * tests look up single items by title or compare the whole outline after a rebuild.
 */
#include "app/WorkspaceTreeBridge.h"

#include <gtest/gtest.h>

#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/TextDoc.h"
#include "app/TreeFind.h"
#include "platform/ScriptedUi.h"

namespace {

std::string Outline(const TreeItem& item, int depth = 0) {
    std::string out = std::string(depth * 2, ' ') + item.text + " [" + std::to_string(item.image) +
                      "]" + (item.bold ? "*" : "") + "\n";
    for (const auto& child : item.children) out += Outline(*child, depth + 1);
    return out;
}

struct Fixture {
    ScriptedUi ui;
    CCircuitWorkspace workspace;
    WorkspaceTreeBridge bridge{[this] { return &workspace; }};
    WorkspaceTreeSelection selection;
    WorkspaceTree tree{bridge, selection};
    Fixture() {
        workspace.SetTitle("Bench");
        bridge.SetTree(&tree);
        tree.Rebuild();
    }
    // This body runs before the members are destroyed, and the tree goes before the bridge because
    // it is declared after it. Detaching here keeps the bridge from pointing to a dead tree.
    ~Fixture() { bridge.SetTree(nullptr); }
    CCircuitProject* Add(const std::string& title) {
        auto* project = new CCircuitProject();
        project->SetTitle(title);
        workspace.AddProject(project);
        return project;
    }
};

// What the projects and the workspace tell the tree reaches it as single
// items; a rebuild from the workspace then shows the same.
TEST(WorkspaceTreeBridge, ProjectsAndMembersReachTheTree) {
    Fixture f;
    EXPECT_TRUE(WorkspaceTreeSink::IsInstalled());
    CCircuitProject* amp = f.Add("Amp");
    amp->m_circuitTitle = "amp.ckt";
    amp->m_circuitPath = "/work/amp.ckt";
    CCircuitProject* filter = f.Add("Filter");
    CTextDoc notes;
    notes.SetTitle("notes");
    amp->AddTextWindow(&notes);
    CTextDoc log;
    log.SetTitle("amp-Log");
    f.bridge.AddMemberItem(*amp, WorkspaceTreeSink::MemberKind::Log, &log, "amp-Log");
    f.workspace.SetActiveProject(amp);
    EXPECT_TRUE(Find(f.tree.Root(), "Amp")->bold);
    EXPECT_FALSE(Find(f.tree.Root(), "Filter")->bold);
    EXPECT_NE(Find(f.tree.Root(), "notes"), nullptr);

    // So far the log was only announced to the tree. The rebuild starts from the workspace, so the
    // project itself has to point to the log for its item to come back.
    amp->m_pLog = &log;
    f.tree.Rebuild();
    EXPECT_EQ(Outline(*f.tree.Root()),
              "Bench [4]*\n"
              "  Amp [1]*\n"
              "    Amp Text Windows [16]\n"
              "      notes [17]\n"
              "    amp.ckt [8]\n"
              "    amp-Log [17]\n"
              "  Filter [1]\n");

    amp->RemoveTextWindow(&notes);
    EXPECT_EQ(Find(f.tree.Root(), "notes"), nullptr);
    f.workspace.DestroyProject(filter);
    EXPECT_EQ(Find(f.tree.Root(), "Filter"), nullptr);
    // Both documents are declared after the fixture and so die before it; the links between them
    // and the project are cut while both ends still exist.
    amp->m_pLog = nullptr;
    notes.m_pProject = nullptr;
}

TEST(WorkspaceTreeBridge, ADoubleClickActivatesTheProjectThroughTheWorkspace) {
    Fixture f;
    f.Add("Amp");
    f.Add("Filter");
    f.workspace.SetActiveProject(f.workspace.FindProjectByTitle("Filter"));
    const TreeItem* amp = Find(f.tree.Root(), "Amp");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(f.tree.OnDblClk(amp), 1);
    EXPECT_EQ(f.workspace.GetActiveProject(), f.workspace.FindProjectByTitle("Amp"));
    EXPECT_TRUE(Find(f.tree.Root(), "Amp")->bold);
    EXPECT_FALSE(Find(f.tree.Root(), "Filter")->bold);
    // A closed circuit without a path cannot be opened.
    f.tree.SetCircuitItem(
        "lost.ckt", WorkspaceTreeBridge::DescribeProject(*f.workspace.FindProjectByTitle("Amp")));
    // The first double click left the guard set, and a set guard would stop this one from trying
    // to open anything.
    f.selection.m_nTreeOpenGuard = 0;
    f.tree.OnDblClk(Find(f.tree.Root(), "lost.ckt"));
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{std::string(kCircuitPathEmpty)});
}

}  // namespace
