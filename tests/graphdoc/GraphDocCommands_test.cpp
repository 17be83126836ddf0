// The graph document's commands: the circuit's run controlled from a graph
// window with the enable rules of each circuit mode, the sibling views'
// checks, and the meta graph's index.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "parts/Part.h"
#include "platform/CmdTarget.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// A circuit that records what the graph asks of its digital run.
class RecordingCircuit : public CCktDoc {
public:
    // The overrides note the call and run nothing, so a test can compare both the requests and
    // their order with a list of strings.
    void StepDigitalSim() override { calls.push_back("step"); }
    void ResetDigitalSim(int flag) override { calls.push_back("reset " + std::to_string(flag)); }
    void RestartStepTimer(int ms) override { calls.push_back("timer " + std::to_string(ms)); }
    std::vector<std::string> calls;
};

// A part of a digital model only: a digital-mode circuit holds one, so it
// is purely digital.
class GateModel : public CBehavior {
public:
    CElementInList* Clone() const override { return new GateModel(*this); }
    bool IsDigitalModel() const override { return true; }
    bool IsAnalogModel() const override { return false; }
};

struct GraphOfCircuit {
    // Sets up the chain the commands follow: the graph knows its project, the project its circuit,
    // and the circuit's engine interface holds the mode. Mode 0 also gets a gate part, since it is
    // the parts that make the circuit purely digital.
    explicit GraphOfCircuit(int mode) {
        circuit.SetTitle("amp.ckt");
        circuit.GetSimIF()->m_circuitMode = mode;
        if (mode == 0) {
            auto* gate = new CPart;
            gate->SetBehavior(new GateModel);
            gate->AddToList(circuit.GetParts());
            gate->AddRef();
        }
        project.SetCircuit(&circuit);
        graph.m_project = &project;
    }
    // Members are destroyed in reverse order, the circuit before the project, so the project must
    // drop its pointer while the circuit still exists.
    ~GraphOfCircuit() { project.ForgetCircuit(&circuit); }
    bool Enabled(int id) {
        CCmdUI ui(id);
        // Checks two things at once: that the graph handles the update of this command at all,
        // and, through the return value, what state it gave. A fresh CCmdUI for each question
        // keeps an earlier answer from leaking in.
        EXPECT_TRUE(graph.OnUpdateCommand(ui));
        return ui.IsEnabled();
    }
    // Declared first and so destroyed last: the scripted window is there for the whole life of the
    // project, the circuit and the graph.
    ScriptedUi ui;
    CCircuitProject project;
    RecordingCircuit circuit;
    CGraphDoc graph;
};

// The same question for a graph that stands alone, with no circuit fixture around it.
bool Enabled(CGraphDoc& graph, int id) {
    CCmdUI ui(id);
    EXPECT_TRUE(graph.OnUpdateCommand(ui));
    return ui.IsEnabled();
}

int Checked(CGraphDoc& graph, int id) {
    CCmdUI ui(id);
    EXPECT_TRUE(graph.OnUpdateCommand(ui));
    return ui.GetCheck();
}

// Gives every vector the value of its time point; these tests look at command states and signal
// links, not at curves.
double Identity(const std::string&, double t) { return t; }

}  // namespace

TEST(GraphDocCommands, RunControlIsEnabledByTheCircuitMode) {
    struct Case {
        int mode;
        bool reset, go, goSlowly, step, digitalStop;
    };
    // Mode 0 enables all five digital controls; modes 1 and 2 enable none of them.
    const Case cases[] = {
        {0, true, true, true, true, true},
        {1, false, false, false, false, false},
        {2, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GraphOfCircuit g(c.mode);
        EXPECT_EQ(g.Enabled(ID_RESET_SIMULATION), c.reset);
        EXPECT_EQ(g.Enabled(ID_GO_FAST), c.go);
        EXPECT_EQ(g.Enabled(ID_GO_SLOWLY), c.goSlowly);
        EXPECT_EQ(g.Enabled(ID_STEP), c.step);
        EXPECT_EQ(g.Enabled(ID_STOP_40196), c.digitalStop);
        // Without a result or digital results there is nothing to run or stop.
        EXPECT_FALSE(g.Enabled(ID_RUN));
        EXPECT_FALSE(g.Enabled(ID_STOP_40247));
    }
}

TEST(GraphDocCommands, RunAndStopFollowTheResultInProgress) {
    GraphOfCircuit g(1);
    // The result by itself is enough for Run in mode 1; no plot has to be added to the graph
    // first.
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, Identity);
    g.graph.AdoptResult(r.Get());
    EXPECT_TRUE(g.Enabled(ID_RUN));
    EXPECT_FALSE(g.Enabled(ID_STOP_40247));
    // The running flag alone swaps the two commands. The update handlers read it afresh each time,
    // so no other call is needed between the checks.
    g.circuit.GetSimIF()->m_simRunning = 1;
    EXPECT_FALSE(g.Enabled(ID_RUN));
    EXPECT_TRUE(g.Enabled(ID_STOP_40247));
    // Cleared again so that the fixture is not torn down with a run marked as in progress.
    g.circuit.GetSimIF()->m_simRunning = 0;
}

TEST(GraphDocCommands, AGraphWithoutACircuitRunsNothing) {
    ScriptedUi ui;
    CGraphDoc graph;
    EXPECT_FALSE(Enabled(graph, ID_GO_FAST));
    EXPECT_FALSE(Enabled(graph, ID_STEP));
    EXPECT_FALSE(Enabled(graph, ID_RESET_SIMULATION));
    for (int id : {ID_RUN, ID_GO_FAST, ID_GO_SLOWLY, ID_STEP, ID_STOP_40196, ID_STOP_40247,
                   ID_RESET_SIMULATION})
        EXPECT_TRUE(graph.OnCommand(id));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(GraphDocCommands, GoAndGoSlowlyStartTheStepTimer) {
    struct Case {
        int id;
        int runMode;
        const char* timer;
    };
    // The two commands differ in run mode and in timer interval: 1 ms for Go, 1000 ms for Go
    // Slowly.
    const Case cases[] = {{ID_GO_FAST, 1, "timer 1"}, {ID_GO_SLOWLY, 2, "timer 1000"}};
    for (const Case& c : cases) {
        GraphOfCircuit g(0);
        ASSERT_TRUE(g.graph.OnCommand(c.id));
        EXPECT_EQ(g.circuit.digitalRunMode, c.runMode);
        // The timer is set before the first step, and that step is taken at once instead of
        // waiting for the first tick.
        EXPECT_EQ(g.circuit.calls, (std::vector<std::string>{c.timer, "step"}));
        // Either Stop ends the digital run.
        for (int stop : {ID_STOP_40196, ID_STOP_40247}) {
            // Set again on each pass because the stop before it left the mode at 0, which would
            // let the second command pass without doing anything.
            g.circuit.digitalRunMode = c.runMode;
            ASSERT_TRUE(g.graph.OnCommand(stop));
            EXPECT_EQ(g.circuit.digitalRunMode, 0);
        }
    }
}

TEST(GraphDocCommands, StepResetAndRunOfADigitalCircuit) {
    GraphOfCircuit g(0);
    g.graph.OnCommand(ID_STEP);
    g.graph.OnCommand(ID_RESET_SIMULATION);
    // A single step sets no timer, and the reset is passed on with flag 0.
    EXPECT_EQ(g.circuit.calls, (std::vector<std::string>{"step", "reset 0"}));
    // Emptied so that the next comparison holds the calls of Run alone.
    g.circuit.calls.clear();
    // Run of a purely digital circuit is Go.
    g.graph.OnCommand(ID_RUN);
    EXPECT_EQ(g.circuit.digitalRunMode, 1);
    EXPECT_EQ(g.circuit.calls, (std::vector<std::string>{"timer 1", "step"}));
}

TEST(GraphDocCommands, ChartSiblingsNeedComplexData) {
    ScriptedUi ui;
    auto r = MakeTransientResult(0, {0, 1}, {"v(a)"}, Identity);
    CGraphDoc graph;
    graph.AdoptResult(r.Get());
    EXPECT_FALSE(Enabled(graph, ID_POLAR_GRAPH_VIEW));
    EXPECT_FALSE(Enabled(graph, ID_SMITH_GRAPH_VIEW));
    EXPECT_TRUE(Enabled(graph, ID_CARTESIAN_GRAPH_VIEW));
    EXPECT_EQ(Checked(graph, ID_POLAR_GRAPH_VIEW), 0);
    // One imaginary value in one vector is enough to enable both charts. No plot was added to this
    // graph, so the value is found through the adopted result.
    r->FindSignal("v(a)")->SetImagAt(1, 0);
    EXPECT_TRUE(Enabled(graph, ID_POLAR_GRAPH_VIEW));
    EXPECT_TRUE(Enabled(graph, ID_SMITH_GRAPH_VIEW));
}

TEST(GraphDocCommands, SaveIsEnabledForAModifiedGraph) {
    ScriptedUi ui;
    CGraphDoc graph;
    // Set explicitly, so the test does not depend on the flag a new graph starts with.
    graph.SetModifiedFlag(false);
    EXPECT_FALSE(Enabled(graph, ID_GRAPH_SAVE));
    graph.SetModifiedFlag(true);
    EXPECT_TRUE(Enabled(graph, ID_GRAPH_SAVE));
}

TEST(GraphDocCommands, AMetaGraphIndexesTheRunsOfItsSources) {
    ScriptedUi ui;
    std::vector<std::string> names;
    // Makes V(out)[0] to V(out)[4]: one vector name with the run number in brackets, which is
    // where the meta graph gets its runs from.
    for (int run = 0; run <= 4; ++run) names.push_back("V(out)[" + std::to_string(run) + "]");
    auto r = MakeTransientResult(0, {0, 1}, names, Identity);
    CGraphDoc graph;
    graph.AdoptResult(r.Get());
    graph.m_graphTitle = "amp";
    // Adopting the result is not enough; the command waits until the graph has plots of the runs.
    EXPECT_FALSE(Enabled(graph, ID_NEW_META_GRAPH));
    for (const std::string& name : names) graph.AddSignal(r->FindSignal(name), true, false, false);
    EXPECT_TRUE(Enabled(graph, ID_NEW_META_GRAPH));

    CGraphDoc meta;
    graph.FillMetaGraph(meta);
    EXPECT_EQ(meta.m_graphTitle, "Meta-amp");
    EXPECT_EQ(meta.m_graphKind, kGraphMeta);
    // The meta graph works on the same result object, not on a copy of it.
    EXPECT_EQ(meta.GetSimulationResult(), r.Get());
    TSignal* index = meta.FindSignal("meta_index");
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->IsIndex());
    std::vector<double> values;
    for (int32_t i = 0; i < index->GetCount(); ++i) values.push_back(index->GetReal(i));
    // The new index has one point for each run, and the value of the point is the run number.
    EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 3, 4}));
    // The sources cover all signals of the result, its own index included, which is why the loop
    // below has to skip one.
    ASSERT_EQ(meta.m_metaSources.size(), r->GetSignals().size());
    for (TSignal* s : meta.m_metaSources) {
        if (s->IsIndex()) continue;
        // In "V(out)[3]" the character at position 7 is the digit 3. This reads one digit only, so
        // the test must stay with run numbers below ten.
        EXPECT_EQ(s->GetRunNumber(), s->GetName()[7] - '0') << s->GetName();
        EXPECT_NE(s->GetIndexSignal(), nullptr);
    }
}
