// A circuit's windows while its run goes on: Close All Windows for this
// Circuit is not offered in its graph, its table or its schematic (nor the
// schematic's Close) until the run is stopped; then the command closes that
// circuit alone, and another circuit, edited and not saved, stays open with
// its edit and runs. Each road that lets go of the running circuit's results
// during its run (the graph's command given all the same, the schematic's
// window closed, its project closed, Exit) stops the session first: the
// workbench goes on (or ends as asked), the engine goes, nothing the
// session wrote into is read after it was freed, and the other circuit's
// edit is kept.
#include <QPointer>

#include "ChildProcesses.h"
#include "LongRunRoad.h"
#include "table_view_road_support.h"

using namespace road;

namespace {

constexpr const char* kRunning = "running.ckt";
constexpr const char* kOther = "other.ckt";

// How the active window's menu bar holds a command.
enum class Offer { Missing, Greyed, Enabled };

class RunningCircuitClose : public LongRunRoad {
protected:
    // The running circuit and the other one open, the other's R2 changed to
    // 20k and not saved; the running circuit's long transient going.
    void SetUpRoad() {
        Start();
        running = OpenExample("rc-lowpass.ckt", kRunning);
        other = OpenExample("inverting-amplifier.ckt", kOther);
        ASSERT_TRUE(running != nullptr && other != nullptr) << DescribeWindows(*frame);
        Activate(other);
        Schematic otherSheet(*other);
        CPart* r2 = otherSheet.PartNamed("R2");
        ASSERT_NE(r2, nullptr);
        UserHands(*frame, otherSheet).SetResistance(*r2, ui, "20k");
        ASSERT_TRUE(OtherKeepsItsEdit());
        sheet = std::make_unique<Schematic>(*running);
        hands = std::make_unique<UserHands>(*frame, *sheet);
        ASSERT_TRUE(StartLongRun(*running, *hands)) << DescribeWindows(*frame);
        simIF = sheet->Doc().GetSimIF();
        engine = EnginePid();
        ASSERT_GT(engine, 0);
        ASSERT_TRUE(PumpUntil([&] { return TransientGraph() != nullptr; }))
            << DescribeWindows(*frame);
        graph = TransientGraph();
    }

    // The running circuit's transient graph, once open.
    GraphWidget* TransientGraph() {
        for (GraphWidget* widget : Windows<GraphWidget>(*frame)) {
            CGraphDoc* doc = widget->View().GetGraphDoc();
            if (doc != nullptr && doc->m_analysisKind == kAnalysisTran &&
                widget->View().GetCircuitDoc() == &sheet->Doc())
                return widget;
        }
        return nullptr;
    }

    // The command as the window's menus show it once the window is active.
    Offer OfferIn(QWidget* window, int id) {
        Activate(window);
        QAction* item = MenuBarItem(*frame, id);
        if (item == nullptr) return Offer::Missing;
        return item->isEnabled() ? Offer::Enabled : Offer::Greyed;
    }

    // The other circuit still open, unsaved, with R2 at 20k in the deck it
    // gives the engine.
    ::testing::AssertionResult OtherKeepsItsEdit() {
        // Found by its widget alone: a closing window's document may be gone.
        const std::vector<CktViewWidget*> open = Windows<CktViewWidget>(*frame);
        if (std::ranges::find(open, other) == open.end())
            return ::testing::AssertionFailure() << "closed: " << DescribeWindows(*frame);
        CCktDoc& doc = *other->View().GetDocument();
        if (!doc.IsModified()) return ::testing::AssertionFailure() << "not modified";
        const std::string deck = doc.BuildEngineDeck(0, 0);
        // The circuit's own R2 comes after the amplifier's model, which has one.
        const size_t r2 = deck.rfind("\nR2 ");
        const size_t end = deck.find('\n', r2 + 1);
        if (r2 == std::string::npos || deck.substr(r2, end - r2).find("20k") == std::string::npos)
            return ::testing::AssertionFailure() << "R2 is not 20k in\n" << deck;
        return ::testing::AssertionSuccess();
    }

    // The running circuit's run is over and gone with its engine, its
    // schematic closed.
    bool RunningCircuitGone() {
        return EngineRun.currentSession == nullptr && workbench.App().m_pSessionView == nullptr &&
               !Exists(engine) && running.isNull();
    }

    // The other circuit runs to its end and draws its graph.
    void OtherRuns() {
        Activate(other);
        Schematic otherSheet(*other);
        UserHands otherHands(*frame, otherSheet);
        ui.Clear();
        std::vector<GraphWidget*> graphs;
        ASSERT_TRUE(Run(otherHands, 1, &graphs)) << DescribeWindows(*frame);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ASSERT_FALSE(graphs.empty());
        CSimulationResult* result = graphs.back()->View().GetGraphDoc()->GetSimulationResult();
        ASSERT_NE(result, nullptr);
        EXPECT_GT(result->GetPointCount(), 10);
        EXPECT_TRUE(OtherKeepsItsEdit());
    }

    // No question asked about the other circuit.
    void OtherNotAsked() {
        for (const std::string& text : ui.Texts())
            EXPECT_EQ(text.find(kOther), std::string::npos) << text;
    }

    QPointer<CktViewWidget> running;
    CktViewWidget* other = nullptr;
    std::unique_ptr<Schematic> sheet;
    std::unique_ptr<UserHands> hands;
    CSimIF* simIF = nullptr;
    pid_t engine = -1;
    QPointer<GraphWidget> graph;
};

TEST_F(RunningCircuitClose, ItsWindowsStayUntilTheRunIsStoppedThenCloseAlone) {
    SetUpRoad();
    if (HasFatalFailure()) return;
    Activate(graph);
    QPointer<TableWidget> table = OpenTableView(*frame);
    ASSERT_FALSE(table.isNull()) << DescribeWindows(*frame);
    EXPECT_EQ(simIF->m_sessionActive, 1);

    struct Place {
        const char* name;
        QWidget* window;
    };
    const Place places[] = {{"graph", graph}, {"table", table}, {"schematic", running}};
    for (const Place& place : places)
        EXPECT_EQ(OfferIn(place.window, ID_CLOSE_CIRCUIT_WINDOWS), Offer::Greyed) << place.name;
    EXPECT_EQ(OfferIn(running, ID_FILE_CLOSE), Offer::Greyed);
    // The circuit that is not running keeps its own.
    EXPECT_EQ(OfferIn(other, ID_CLOSE_CIRCUIT_WINDOWS), Offer::Enabled);
    ASSERT_TRUE(EngineRun.currentSession != nullptr) << "the run ended by itself";
    ScreenshotWindow(*frame, "running-circuit-graph-menu");

    ASSERT_TRUE(StopAndWait());
    EXPECT_EQ(simIF->m_sessionActive, 0);
    for (const Place& place : places)
        EXPECT_EQ(OfferIn(place.window, ID_CLOSE_CIRCUIT_WINDOWS), Offer::Enabled) << place.name;
    EXPECT_EQ(OfferIn(running, ID_FILE_CLOSE), Offer::Enabled);

    // Closed from the graph: the running circuit (asked about its changed
    // set-up) and its windows go, the other circuit stays as it was.
    ui.Clear();
    for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::No);
    Activate(graph);
    QAction* close = MenuBarItem(*frame, ID_CLOSE_CIRCUIT_WINDOWS);
    ASSERT_TRUE(close != nullptr && close->isEnabled());
    close->trigger();
    EXPECT_TRUE(PumpUntil([&] { return RunningCircuitGone() && graph.isNull() && table.isNull(); }))
        << DescribeWindows(*frame);
    OtherNotAsked();
    EXPECT_TRUE(OtherKeepsItsEdit());
    OtherRuns();
    EXPECT_TRUE(PumpUntil([] { return ChildProcesses().empty(); }));
    PumpFor(300);
}

// The roads that let go of the running circuit's results while its run goes
// on, each arriving as an event while the session reads the engine's output.
enum class Road { GraphCommandAnyway, SchematicWindowClosed, ProjectClosed, Exit };

struct RoadCase {
    const char* name;
    Road road;
};

const RoadCase kRoads[] = {
    {"GraphCommandAnyway", Road::GraphCommandAnyway},
    {"SchematicWindowClosed", Road::SchematicWindowClosed},
    {"ProjectClosed", Road::ProjectClosed},
    {"Exit", Road::Exit},
};

class ReleaseDuringTheRun : public RunningCircuitClose,
                            public ::testing::WithParamInterface<RoadCase> {};

TEST_P(ReleaseDuringTheRun, StopsTheSessionFirstAndKeepsTheOtherCircuit) {
    SetUpRoad();
    if (HasFatalFailure()) return;
    const Road road = GetParam().road;
    // Exit saves both circuits when asked; the other roads close the
    // running one unsaved.
    const auto answers = [&] {
        for (int i = 0; i < 4; ++i) ui.Answer(road == Road::Exit ? MsgAnswer::Yes : MsgAnswer::No);
    };
    ui.Clear();
    if (road != Road::ProjectClosed) answers();
    const QString project = QString::fromStdString(sheet->Doc().m_pProject->GetTitle());
    bool given = false;
    QTimer::singleShot(0, frame, [&] {
        given = true;
        switch (road) {
            case Road::GraphCommandAnyway:
                // As a command the menus would not offer, arriving all the
                // same.
                if (graph) graph->View().OnCloseCircuitWindows();
                break;
            case Road::SchematicWindowClosed:
                WindowOf(*frame, running)->close();
                break;
            case Road::ProjectClosed:
                EXPECT_TRUE(TreeItemMenu(project, ID_CLOSE_PROJECT, answers))
                    << "no " << project.toStdString();
                break;
            case Road::Exit:
                CommandAction(*frame, ID_APP_EXIT)->trigger();
                break;
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return given; }));

    if (road == Road::Exit) {
        ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }))
            << ::testing::PrintToString(ui.Texts());
        // The program ends as its main function ends it: the application
        // closes what is left once the window is gone.
        workbench.App().ExitInstance();
        EXPECT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
        EXPECT_TRUE(PumpUntil([&] { return !Exists(engine); }));
        // Saved on the way out, with its edit.
        EXPECT_NE(ReadBytes(work.Path(kOther)).find("20k"), std::string::npos);
        return;
    }
    EXPECT_TRUE(PumpUntil([&] { return RunningCircuitGone(); }))
        << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
    // The graph goes with the results, unless the user kept the project's
    // other windows when its schematic closed.
    if (road != Road::SchematicWindowClosed) EXPECT_TRUE(PumpUntil([&] { return graph.isNull(); }));
    OtherNotAsked();
    EXPECT_TRUE(OtherKeepsItsEdit());
    OtherRuns();
    EXPECT_TRUE(PumpUntil([] { return ChildProcesses().empty(); }));
    PumpFor(300);
}

INSTANTIATE_TEST_SUITE_P(EachRoad, ReleaseDuringTheRun, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
