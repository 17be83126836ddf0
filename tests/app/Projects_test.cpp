/*
 * Checks how projects and workspaces are read from files, written back and searched by title.
 * Several files are put together here value by value with Archive, in the order the documents read
 * them, so a change to the stored format has to be repeated in these tests. Others come from the
 * fixtures and must be written back byte for byte. The last test depends on the global
 * WorkspaceBeingLoaded, which decides whose titles a project is compared with while it is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/TextDoc.h"
#include "platform/Application.h"
#include "platform/ScriptedUi.h"

namespace {

std::string ProjectFixture(const std::string& name) {
    return std::string(Z9_FIXTURES_DIR) + "/app/" + name;
}

// Serializes into a fresh Archive in memory, so the result can be compared with a file without
// saving anything.
std::vector<uint8_t> Stored(CDocument& doc) {
    Archive ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

std::vector<uint8_t> FileBytes(const std::string& path) { return Archive::ReadFile(path); }

class ProjectsTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    ScriptedUi ui;
};

// Files written by hand: each reads and writes back unchanged.
TEST_F(ProjectsTest, HandMadeFilesRewriteByteForByte) {
    CCircuitProject project;
    ASSERT_TRUE(project.OnOpenDocument(ProjectFixture("closed-members.z9p")));
    EXPECT_EQ(project.GetTitle(), "Amp");
    // The title comes from the list in the project file; the circuit itself is not open, so its
    // pointer stays null.
    EXPECT_EQ(project.m_circuitTitle, "amp.ckt");
    EXPECT_EQ(project.m_graphs.titles, std::vector<std::string>{"amp.gra"});
    EXPECT_EQ(project.m_texts.paths, std::vector<std::string>{"/nonexistent/z9/notes.txt"});
    EXPECT_EQ(project.m_pCircuit, nullptr);
    EXPECT_EQ(Stored(project), FileBytes(ProjectFixture("closed-members.z9p")));

    CCircuitWorkspace workspace;
    ASSERT_TRUE(workspace.OnOpenDocument(ProjectFixture("two-projects.z9w")));
    EXPECT_EQ(workspace.GetTitle(), "Bench");
    ASSERT_EQ(workspace.GetProjects().size(), 2u);
    EXPECT_EQ(workspace.GetProjects()[1]->GetPathName(), "/nonexistent/z9/filter.z9p");
    EXPECT_EQ(workspace.GetActiveProject(), workspace.GetProjects()[1]);
    EXPECT_EQ(Stored(workspace), FileBytes(ProjectFixture("two-projects.z9w")));
    // The listed paths do not exist, yet there is no complaint: reading these files does not try
    // to open what they list.
    EXPECT_TRUE(ui.Texts().empty());
}

// The active project is stored by title. A title that is unknown or empty falls back to the first
// project, and a workspace without projects has none active.
TEST_F(ProjectsTest, WorkspaceActivationAndLookups) {
    const struct {
        std::vector<std::string> titles;
        std::string active;
        int expectedActive;  // -1 none
    } cases[] = {
        {{}, "", -1},
        {{"A", "B"}, "B", 1},
        {{"A", "B"}, "Nobody", 0},
        {{"A", "B"}, "", 0},
    };
    for (const auto& c : cases) {
        Archive ar;
        // The order is the workspace's title, the number of projects, a path and a title for each,
        // one more string, and the active title.
        ar.WriteString("W");
        ar.WriteShort(static_cast<int16_t>(c.titles.size()));
        for (const std::string& t : c.titles) {
            ar.WriteString("/x/" + t + ".z9p");
            ar.WriteString(t);
        }
        ar.WriteString("");
        ar.WriteString(c.active);
        const std::string path = temp.Path("w.z9w");
        ar.WriteFile(path);
        CCircuitWorkspace w;
        ASSERT_TRUE(w.OnOpenDocument(path));
        // The index is looked at only when it is not -1, since the list may be empty.
        EXPECT_EQ(w.GetActiveProject(),
                  c.expectedActive < 0 ? nullptr : w.GetProjects()[c.expectedActive])
            << c.active;
    }

    CCircuitWorkspace w;
    for (const char* title : {"amp", "Amp.z9p", "Filter"}) {
        // Created with new and not deleted here, because the workspace takes it over.
        auto* p = new CCircuitProject();
        p->SetTitle(title);
        w.AddProject(p);
    }
    // Each project added becomes the active one, so the last of the three is active now.
    EXPECT_EQ(w.GetActiveProject()->GetTitle(), "Filter");
    // Case is ignored and the first match wins, so "AMP" finds "amp" rather than "Amp.z9p".
    EXPECT_EQ(w.FindProjectByTitle("AMP")->GetTitle(), "amp");
    // The extension is disregarded only in a project's own title, not in the name searched for.
    EXPECT_EQ(w.FindProjectByTitle("filter.z9p"), nullptr);
    // With the first match renamed, the same search reaches "Amp.z9p".
    w.GetProjects()[0]->SetTitle("other");
    EXPECT_EQ(w.FindProjectByTitle("Amp")->GetTitle(), "Amp.z9p");
    std::string title = "Filter";
    w.MakeUniqueProjectTitle(title, nullptr);
    EXPECT_EQ(title, "Filter_1");
    // Removing the active project activates the first.
    w.DestroyProject(w.GetActiveProject());
    EXPECT_EQ(w.GetActiveProject(), w.GetProjects()[0]);
}

TEST_F(ProjectsTest, MemberLookupsAndUniqueGraphNames) {
    CCircuitProject project;
    // Declared after the project and so destroyed before it: both have to be removed again while
    // they still exist.
    CTextDoc a, b;
    a.SetTitle("Graph");
    b.SetTitle("Graph_0");
    project.AddGraph(&a);
    project.AddGraph(&b);
    // "Graph" and "Graph_0" are taken, so the numbering goes on to 1. A name that is free comes
    // back as it is.
    EXPECT_EQ(project.MakeUniqueGraphName("Graph"), "Graph_1");
    EXPECT_EQ(project.MakeUniqueGraphName("Other"), "Other");
    EXPECT_EQ(project.FindGraphByTitle("graph_0"), &b);
    EXPECT_FALSE(project.HasNoOpenGraphsOrSource());
    project.RemoveGraph(&a);
    // Removing a graph that is no longer listed must do nothing; the other one stays.
    project.RemoveGraph(&a);
    EXPECT_EQ(project.m_graphs.titles, std::vector<std::string>{"Graph_0"});
    project.RemoveGraph(&b);
    EXPECT_TRUE(project.HasNoOpenDocuments());
}

// A listed member whose file is gone is dropped; the rest is written back.
TEST_F(ProjectsTest, AMemberThatDoesNotOpenIsDropped) {
    CApplication app;
    // Without a template for .txt the application would not know which document class to create
    // for the listed files.
    app.GetDocManager()->AddDocTemplate(
        new CDocTemplate(739, "\nText\nText\nText File (*.txt)\n.txt", "CTextDoc", "CTextView"));
    const std::string kept = temp.Write("kept.txt", "kept");
    // Title, a number, five empty strings and four zero counts come first. Then follow two text
    // files, each with a path, a title and a 1.
    Archive ar;
    ar.WriteString("P");
    ar.WriteShort(1);
    for (int i = 0; i < 5; ++i) ar.WriteString("");
    ar.WriteShort(0);
    ar.WriteShort(0);
    ar.WriteShort(0);
    ar.WriteShort(0);
    ar.WriteShort(2);
    ar.WriteString(temp.Path("gone.txt"));
    ar.WriteString("gone.txt");
    ar.WriteShort(1);
    ar.WriteString(kept);
    ar.WriteString("kept.txt");
    ar.WriteShort(1);
    const std::string path = temp.Path("p.z9p");
    ar.WriteFile(path);
    CCircuitProject project;
    ASSERT_TRUE(project.OnOpenDocument(path));
    // The lists of the project must shrink together, so the title at index 0 now belongs to the
    // second file.
    ASSERT_EQ(project.m_texts.size(), 1u);
    EXPECT_EQ(project.m_texts.titles[0], "kept.txt");
    auto* text = dynamic_cast<CTextDoc*>(project.m_texts.docs[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_pProject, &project);
    // The file has no line end of its own; the loaded text has one added.
    EXPECT_EQ(text->m_text, "kept\r\n");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{temp.Path("gone.txt") + " was not found."});
    project.RemoveTextWindow(text);
}

// Two workspaces: the one being read is the one titles are checked against.
TEST_F(ProjectsTest, DuplicateTitlesAreCheckedAgainstTheWorkspaceBeingLoaded) {
    CCircuitProject original;
    ASSERT_TRUE(original.OnOpenDocument(ProjectFixture("closed-members.z9p")));
    // From here on the test works on a copy in the temporary folder, so the fixture is never
    // written to.
    original.SetPathName(temp.Path("amp.z9p"));
    original.SetTitle("Amp");
    ASSERT_TRUE(original.OnSaveDocument(temp.Path("amp.z9p")));

    CCircuitWorkspace current;
    auto* amp = new CCircuitProject();
    amp->SetTitle("Amp");
    current.AddProject(amp);

    CCircuitWorkspace loading;
    auto* listed = new CCircuitProject();
    listed->SetPathName(temp.Path("amp.z9p"));
    listed->SetTitle("Amp");
    loading.AddProject(listed);
    // Deliberately the wrong workspace: it already has an "Amp", so the project being read counts
    // as a duplicate.
    WorkspaceBeingLoaded = &current;
    CCircuitWorkspace::LoadProjectFromPath(listed);
    // Reset because the variable is global and would otherwise outlive the local workspace it
    // points to.
    WorkspaceBeingLoaded = nullptr;
    // Checked against the other workspace, the read stops after the title.
    EXPECT_FALSE(listed->WasReadWhole());
    EXPECT_TRUE(listed->m_circuitTitle.empty());

    // It is never saved over the file it did not read whole.
    const std::vector<uint8_t> before = FileBytes(temp.Path("amp.z9p"));
    // The user picks the very file that was read in part; saving there would lose everything after
    // the title.
    ui.AnswerFile(temp.Path("amp.z9p"));
    EXPECT_FALSE(listed->DoSave({}, true));
    EXPECT_EQ(FileBytes(temp.Path("amp.z9p")), before);
    EXPECT_EQ(ui.Texts().back(), "The project Amp was not read whole from " + temp.Path("amp.z9p") +
                                     "; it is not saved over that file.");

    // Now the project is checked against its own workspace, which holds no other "Amp", and the
    // same file is read to its end.
    loading.LoadProjectFiles();
    EXPECT_TRUE(listed->WasReadWhole());
    EXPECT_EQ(listed->m_circuitTitle, "amp.ckt");
}

}  // namespace
