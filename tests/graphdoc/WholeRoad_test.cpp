// The whole road: two runs' results filled row by row as the session fills
// them, a graph made from the first with plots added (the second run's
// resampled), named, linked and coloured, saved as a graph file and opened
// again with the same plots, links and values; the workspace tree told of
// each plot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "app/CircuitProject.h"
#include "app/WorkspaceTreeBridge.h"
#include "app/WorkspaceTreeSink.h"
#include "graphdoc/GraphDoc.h"
#include "model/GeometryRoutines.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the workspace tree while it lives. The constructor installs it and keeps the sink
// that was there before, and the destructor puts that one back, so nested instances must end in
// reverse order. Additions are recorded as "graph/plot", with " (bold)" when flagged, and removals
// get a leading "-".
class RecordingTree : public WorkspaceTreeSink {
public:
    RecordingTree() { m_previous = Install(this); }
    ~RecordingTree() override { Install(m_previous); }
    void AddPlotItem(CCircuitProject&, const std::string& graph, const std::string& plot,
                     bool bold) override {
        items.push_back(graph + "/" + plot + (bold ? " (bold)" : ""));
    }
    void RemovePlotItem(CCircuitProject&, const std::string& graph,
                        const std::string& plot) override {
        items.push_back("-" + graph + "/" + plot);
    }
    std::vector<std::string> items;

private:
    WorkspaceTreeSink* m_previous = nullptr;
};

// Both runs take their values from this function of name and time, so the expected value of a
// resampled point can be computed directly from its time.
double RoadWave(const std::string& name, double t) {
    return name == "v(out)" ? std::sin(t) : std::cos(t);
}

}  // namespace

TEST(WholeRoad, TwoRunsIntoOneGraphSavedAndReopened) {
    std::vector<double> times1, times2;
    for (int i = 0; i <= 40; ++i) times1.push_back(i * 0.1);
    // The second run has 26 points from 0.05 to 3.8, inside the first run's 41 points from 0 to 4.
    // Neither end of the first run is covered, which brings the flat ends into play.
    for (int i = 0; i <= 25; ++i) times2.push_back(i * 0.15 + 0.05);
    auto run1 = MakeTransientResult(1, times1, {"v(out)", "v(in)"}, RoadWave);
    auto run2 = MakeTransientResult(2, times2, {"v(out)", "v(in)"}, RoadWave);

    RecordingTree tree;
    CCircuitProject project;
    ScriptedUi ui;
    const fs::path folder = fs::temp_directory_path() / "z9-graphdoc-road";
    fs::create_directories(folder);
    const std::string path = (folder / "amp.gra").string();
    std::vector<std::string> names;
    std::vector<COLORREF> colors;
    {
        // The graph lives only in this block, so what is checked after reopening has to come from
        // the file.
        CGraphDoc g;
        g.SetTitle("amp-Transient-1");
        // Title and project are set before the first plot exists, because every tree entry carries
        // the title and the list checked below starts with the index, time.
        g.m_project = &project;
        g.AdoptResult(run1.Get());
        for (const char* name : {"v(out)", "v(in)"}) {
            TSignal* plot = g.AddSignal(run1->FindSignal(name), false, false, true);
            ASSERT_NE(plot, nullptr);
            g.AssignPlotColor(*plot);
        }
        // A plot from another run is resampled onto this graph's index, so it has 41 values
        // instead of 26, and its name gains the title of its run.
        TSignal* resampled = g.AddSignal(run2->FindSignal("v(out)"), false, false, true);
        ASSERT_NE(resampled, nullptr);
        g.AssignPlotColor(*resampled);
        EXPECT_EQ(resampled->GetName(), "v(out)_Transient-2");
        ASSERT_EQ(resampled->GetCount(), 41);
        // Inside the second run's range the spline follows the wave.
        EXPECT_NEAR(resampled->GetReal(20), std::sin(2.0), 1e-3);
        // Row 0 is at time 0, before the second run starts, and takes its first value. Row 40 is
        // at time 4, past its end, and takes the last.
        EXPECT_DOUBLE_EQ(resampled->GetReal(0), std::sin(0.05));
        EXPECT_DOUBLE_EQ(resampled->GetReal(40), std::sin(3.8));
        g.SetActivePlot(g.FindSignal("v(in)"));
        EXPECT_EQ(tree.items, (std::vector<std::string>{
                                  "amp-Transient-1/time (bold)", "amp-Transient-1/v(out) (bold)",
                                  "amp-Transient-1/v(in) (bold)",
                                  "amp-Transient-1/v(out)_Transient-2 (bold)"}));
        for (TSignal* s : g.GetSignals()) {
            names.push_back(s->GetName());
            colors.push_back(s->GetColor());
        }
        // Slot 0 is the time index, which was given no palette colour here, so the plots' colours
        // start at slot 1.
        EXPECT_EQ(colors[1], (*PlotPalette)[0]);
        EXPECT_EQ(colors[2], (*PlotPalette)[1]);
        EXPECT_EQ(colors[3], (*PlotPalette)[2]);
        ASSERT_TRUE(g.OnSaveDocument(path));
        // The graph is detached from the project before it is destroyed at the end of the block.
        g.m_project = nullptr;
    }
    CGraphDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_TRUE(ui.Texts().empty());
    ASSERT_EQ(back.GetSignalCount(), static_cast<int>(names.size()));
    TSignal* index = back.FindSignal("time");
    ASSERT_NE(index, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        TSignal* s = back.GetSignalAt(static_cast<int>(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetName(), names[i]);
        EXPECT_EQ(s->GetColor(), colors[i]);
        EXPECT_EQ(s->GetIndex(), static_cast<int>(i));
        // The index is not plotted over itself. Every other signal must be linked to the reopened
        // index object.
        if (s != index) {
            EXPECT_EQ(s->GetIndexSignal(), index) << names[i];
        }
    }
    TSignal* out = back.FindSignal("v(out)");
    // The lower-case spelling is found although the stored name has a capital T, so the lookup
    // ignores case.
    TSignal* resampled = back.FindSignal("v(out)_transient-2");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(resampled, nullptr);
    ASSERT_EQ(out->GetCount(), 41);
    EXPECT_DOUBLE_EQ(out->GetReal(13), std::sin(1.3));
    EXPECT_NEAR(resampled->GetReal(20), std::sin(2.0), 1e-3);
    EXPECT_EQ(back.GetSimulationResult()->GetTitle(), "Transient-1");
    EXPECT_EQ(back.m_runNumber, 1);
    // Saved again, the file is the same.
    const std::vector<uint8_t> first = Archive::ReadFile(path);
    EXPECT_EQ(back.SaveToBytes(), first);
    fs::remove_all(folder);
}

TEST(WholeRoad, TheProjectDescribesAnOpenGraphsPlots) {
    auto run = MakeTransientResult(1, {0, 1, 2}, {"v(out)", "v(in)"}, RoadWave);
    CCircuitProject project;
    CGraphDoc g;
    g.SetTitle("amp-Transient-1");
    g.AdoptResult(run.Get());
    for (const char* name : {"v(out)", "v(in)"})
        ASSERT_NE(g.AddSignal(run->FindSignal(name), false, false, true), nullptr);
    g.FindSignal("v(in)")->SetShown(0);
    // Removal goes by position, which the signal itself knows as its index. The vector stays in
    // the result, which is why the description can still list it as removed.
    g.RemoveSignalAt(g.FindSignal("v(out)")->GetIndex());
    project.m_graphs.Append(&g, "", g.GetTitle(), 1);
    const TreeProject tree = WorkspaceTreeBridge::DescribeProject(project);
    ASSERT_EQ(tree.graphs.size(), 1u);
    std::vector<std::string> described;
    // The two flags are independent: v(in) is still plotted but hidden, so it gets neither word.
    for (const TreeSignal& s : tree.graphs[0].resultSignals)
        described.push_back(s.name + (s.removed ? " removed" : "") + (s.shown ? " shown" : ""));
    EXPECT_EQ(described, (std::vector<std::string>{"time shown", "v(out) removed", "v(in)"}));
    // The project is declared before the graph and so outlives it. Emptying the list keeps it from
    // holding a pointer to a destroyed graph.
    project.m_graphs = {};
}
