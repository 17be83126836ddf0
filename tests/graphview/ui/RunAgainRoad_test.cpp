// A circuit run again shows the same plots: the RC low-pass's AC graph of
// every run, and of a run of the circuit saved and opened again, holds the
// marked node in decibels and its phase, with the values of that run, each
// drawn or hidden as the graph before left it.
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <filesystem>

#include "app/ui/RoadSupport.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "platform/DialogRegistry.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

// The example's corner: 1 kOhm and 100 nF.
const double kCorner = 1.0 / (2 * M_PI * 1e3 * 100e-9);

class RunAgainRoad : public WorkbenchRoad {
public:
    // The circuit's AC graph window of the newest run.
    GraphWidget* NewestAcGraph(CCktDoc& circuit) {
        GraphWidget* newest = nullptr;
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            const CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc == nullptr || doc->m_analysisKind != kAnalysisAc ||
                doc->m_graphKind != kGraphCartesian || doc->GetCircuitDoc() != &circuit)
                continue;
            if (newest == nullptr || doc->m_runNumber > newest->View().GetGraphDoc()->m_runNumber)
                newest = graph;
        }
        return newest;
    }

    // Run until the engine is done; the newest AC graph, which must be of a
    // later run than the one before.
    GraphWidget* RunAgain(CktViewWidget& widget, int16_t runBefore, size_t graphs = 2) {
        Schematic sheet(widget);
        UserHands hands(*frame, sheet);
        if (!Run(hands, graphs)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        GraphWidget* graph = NewestAcGraph(sheet.Doc());
        if (graph == nullptr) {
            ADD_FAILURE() << "no AC graph " << DescribeWindows(*frame);
            return nullptr;
        }
        EXPECT_GT(graph->View().GetGraphDoc()->m_runNumber, runBefore) << DescribeWindows(*frame);
        return graph;
    }

    void Activate(QWidget& widget) {
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(widget.parentWidget()));
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
    }

    // Edit > Edit Plots... of the graph window: the hidden plot chosen in
    // "Plots in graph", "Show Plot", OK.
    void ShowInEditPlots(GraphWidget& graph, const std::string& name) {
        Activate(graph);
        bool chosen = false;
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& data) {
            PlotListDialog form(data);
            QListWidget* list = form.Plots();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().toStdString() == "* " + name) {
                    list->setCurrentRow(i);
                    list->item(i)->setSelected(true);
                    chosen = true;
                }
            if (!chosen) return DialogResult::Cancel;
            static_cast<QPushButton*>(form.Control(2889))->click();  // "Show Plot"
            form.accept();
            return DialogResult::Ok;
        });
        CommandAction(*frame, ID_EDIT_PLOTS)->trigger();
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(chosen) << "Edit Plots lists no hidden " << name;
    }

    // The plot's value at the frequency, between the run's points.
    static double ValueAt(TSignal& index, TSignal& plot, double x) {
        for (int32_t k = 1; k < index.GetCount() && k < plot.GetCount(); ++k) {
            if (index.GetReal(k) < x) continue;
            const double x0 = index.GetReal(k - 1), x1 = index.GetReal(k);
            return plot.GetReal(k - 1) +
                   (plot.GetReal(k) - plot.GetReal(k - 1)) * (x - x0) / (x1 - x0);
        }
        return NAN;
    }

    // The graph holds the node in decibels and its phase, each with a value
    // at every point of its own run: 3 dB down and 45 degrees behind at the
    // corner. The decibels are drawn; the phase is hidden unless the user
    // showed it, as the example's AC set-up leaves "Show Phase Plots" off.
    static void ExpectDecibelsAndPhase(CGraphDoc& graph, bool phaseShown = false) {
        CSimulationResult* result = graph.GetSimulationResult();
        ASSERT_NE(result, nullptr);
        TSignal* index = result->GetIndexVector();
        ASSERT_NE(index, nullptr);
        ASSERT_GT(index->GetCount(), 100);
        std::string names;
        for (TSignal* s : graph.GetSignals())
            if (s != nullptr) names += s->GetName() + (s->IsShown() ? "+ " : "- ");
        struct Expected {
            const char* name;
            bool shown;
            double atCorner;
            double tolerance;
        };
        for (const Expected& e :
             {Expected{"DB(v(n1))", true, 20 * std::log10(1 / std::sqrt(2.0)), 0.1},
              Expected{"PH_DEG(v(n1))", phaseShown, -45.0, 0.5}}) {
            SCOPED_TRACE(e.name);
            TSignal* plot = graph.FindSignal(e.name);
            ASSERT_NE(plot, nullptr) << "not in the graph: " << names;
            EXPECT_EQ(plot->IsShown(), e.shown) << names;
            EXPECT_FALSE(plot->IsIndex());
            EXPECT_EQ(plot->GetCount(), index->GetCount());
            EXPECT_NEAR(ValueAt(*index, *plot, kCorner), e.atCorner, e.tolerance);
        }
    }
};

// The example opens with its kept AC and transient graphs; each Run opens a
// new AC graph beside them, and every one of them, the kept one included,
// holds the node's decibels and phase. So do the graphs of the circuit
// saved, closed and opened again, and of its next run.
TEST_F(RunAgainRoad, EveryRunsAcGraphShowsTheNodesDecibelsAndPhase) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "again.ckt");
    ASSERT_NE(widget, nullptr);
    CCktDoc& circuit = *widget->View().GetDocument();
    GraphWidget* kept = NewestAcGraph(circuit);
    ASSERT_NE(kept, nullptr) << DescribeWindows(*frame);
    Activate(*kept);
    ScreenshotWindow(*frame, "run-again-0");
    {
        SCOPED_TRACE("kept");
        ExpectDecibelsAndPhase(*kept->View().GetGraphDoc());
    }
    int16_t run = kept->View().GetGraphDoc()->m_runNumber;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        Activate(*widget);
        GraphWidget* graph = RunAgain(*widget, run);
        ASSERT_NE(graph, nullptr);
        Activate(*graph);
        ScreenshotWindow(*frame, "run-again-" + std::to_string(pass));
        ExpectDecibelsAndPhase(*graph->View().GetGraphDoc());
        run = graph->View().GetGraphDoc()->m_runNumber;
    }

    CktViewWidget* again = SaveAndReopen(*widget);
    ASSERT_NE(again, nullptr);
    GraphWidget* reopened = NewestAcGraph(*again->View().GetDocument());
    ASSERT_NE(reopened, nullptr) << DescribeWindows(*frame);
    {
        SCOPED_TRACE("reopened");
        ExpectDecibelsAndPhase(*reopened->View().GetGraphDoc());
    }
    Activate(*again);
    GraphWidget* graph = RunAgain(*again, reopened->View().GetGraphDoc()->m_runNumber);
    ASSERT_NE(graph, nullptr);
    Activate(*graph);
    ScreenshotWindow(*frame, "run-again-reopened");
    {
        SCOPED_TRACE("run after reopening");
        ExpectDecibelsAndPhase(*graph->View().GetGraphDoc());
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The phase shown in Edit Plots stays shown: in the graph the saved and
// reopened circuit brings back, and in the graph of its next run.
TEST_F(RunAgainRoad, APlotShownInEditPlotsIsKeptWithTheCircuit) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "shown.ckt");
    ASSERT_NE(widget, nullptr);
    GraphWidget* graph = RunAgain(*widget, 0);
    ASSERT_NE(graph, nullptr);
    ShowInEditPlots(*graph, "PH_DEG(v(n1))");
    {
        SCOPED_TRACE("shown");
        ExpectDecibelsAndPhase(*graph->View().GetGraphDoc(), true);
    }
    CktViewWidget* again = SaveAndReopen(*widget);
    ASSERT_NE(again, nullptr);
    GraphWidget* reopened = NewestAcGraph(*again->View().GetDocument());
    ASSERT_NE(reopened, nullptr) << DescribeWindows(*frame);
    {
        SCOPED_TRACE("reopened");
        ExpectDecibelsAndPhase(*reopened->View().GetGraphDoc(), true);
    }
    Activate(*again);
    GraphWidget* next = RunAgain(*again, reopened->View().GetGraphDoc()->m_runNumber);
    ASSERT_NE(next, nullptr);
    Activate(*next);
    ScreenshotWindow(*frame, "run-after-shown-phase");
    {
        SCOPED_TRACE("next run");
        ExpectDecibelsAndPhase(*next->View().GetGraphDoc(), true);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The graph and table windows the run opened (the log window is the same
// for every run).
// The frame's windows, followed so that a window closed since reads null: a
// new window may be made where a closed one stood.
std::vector<QPointer<QMdiSubWindow>> WindowsNow(CMainFrame& frame) {
    std::vector<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) windows.emplace_back(window);
    return windows;
}

std::vector<QPointer<QMdiSubWindow>> RunWindows(
    CMainFrame& frame, const std::vector<QPointer<QMdiSubWindow>>& before) {
    std::vector<QPointer<QMdiSubWindow>> opened;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (std::find(before.begin(), before.end(), window) == before.end() &&
            dynamic_cast<GraphWidget*>(window->widget()) != nullptr)
            opened.emplace_back(window);
    return opened;
}

bool IsOpen(CMainFrame& frame, const QPointer<QMdiSubWindow>& window) {
    return window != nullptr && frame.MdiArea()->subWindowList().contains(window.data());
}

// With "Replace old graphs and simulation results" on, Run again closes the
// windows of the run before, a table the user opened from its graph too,
// without asking anything, and leaves the new run's windows, which show
// its values, and the graphs read with the circuit; with it off every
// run's windows stay.
class ReplaceRoad : public RunAgainRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(ReplaceRoad, RunAgainReplacesTheEarlierRunsWindowsOnlyWhenAsked) {
    const bool replace = GetParam();
    {
        Start();
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt", replace ? "replace.ckt" : "keep.ckt");
        ASSERT_NE(widget, nullptr);
        CCktDoc& circuit = *widget->View().GetDocument();
        circuit.GetSimIF()->m_replaceResults = replace ? 1 : 0;
        GraphWidget* fromFile = NewestAcGraph(circuit);
        ASSERT_NE(fromFile, nullptr) << DescribeWindows(*frame);

        const std::vector<QPointer<QMdiSubWindow>> beforeFirst = WindowsNow(*frame);
        GraphWidget* first = RunAgain(*widget, fromFile->View().GetGraphDoc()->m_runNumber);
        ASSERT_NE(first, nullptr);
        std::vector<QPointer<QMdiSubWindow>> firstWindows = RunWindows(*frame, beforeFirst);
        ASSERT_FALSE(firstWindows.empty());
        const size_t graphs = firstWindows.size();
        // The AC graph's View > Table View: a table window of the run too.
        Activate(*first);
        const QList<QMdiSubWindow*> beforeTable = frame->MdiArea()->subWindowList();
        CommandAction(*frame, ID_TABLE_VIEW)->trigger();
        PumpUntil([] { return false; }, 200);
        size_t tables = 0;
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (!beforeTable.contains(window)) {
                firstWindows.emplace_back(window);
                ++tables;
            }
        ASSERT_EQ(tables, 1u) << DescribeWindows(*frame);

        Activate(*widget);
        const std::vector<QPointer<QMdiSubWindow>> beforeSecond = WindowsNow(*frame);
        GraphWidget* second = RunAgain(*widget, first->View().GetGraphDoc()->m_runNumber);
        ASSERT_NE(second, nullptr);
        PumpUntil([] { return false; }, 300);
        ScreenshotWindow(*frame, replace ? "run-again-replaced" : "run-again-kept");
        for (const QPointer<QMdiSubWindow>& window : firstWindows)
            EXPECT_EQ(IsOpen(*frame, window), !replace)
                << (window != nullptr ? window->windowTitle().toStdString() : "")
                << DescribeWindows(*frame);
        const std::vector<QPointer<QMdiSubWindow>> secondWindows = RunWindows(*frame, beforeSecond);
        EXPECT_EQ(secondWindows.size(), graphs) << DescribeWindows(*frame);
        for (const QPointer<QMdiSubWindow>& window : secondWindows)
            EXPECT_TRUE(IsOpen(*frame, window));
        {
            SCOPED_TRACE("second run");
            ExpectDecibelsAndPhase(*second->View().GetGraphDoc());
        }
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }
}

// The common-emitter's AC phase, as its graph holds it: the graph the example
// opens with, the graph of a run (drawn while the run went on), of the run
// after, of the circuit saved and opened again, and of a run that replaces
// the earlier windows all hold the same phase at every frequency, one that
// goes on falling past -180 degrees rather than jumping back.
TEST_F(RunAgainRoad, TheAcPhaseIsTheSameInEveryGraphOfTheRun) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "phase.ckt");
    ASSERT_NE(widget, nullptr);
    const auto phaseOf = [](GraphWidget& graph) {
        std::vector<std::pair<double, double>> points;
        CGraphDoc& doc = *graph.View().GetGraphDoc();
        TSignal* phase = doc.FindSignal("PH_DEG(v(n1))");
        TSignal* index = doc.GetIndexSignal();
        if (phase == nullptr || index == nullptr) return points;
        for (int32_t k = 0; k < phase->GetCount() && k < index->GetCount(); ++k)
            points.emplace_back(index->GetReal(k), phase->GetReal(k));
        return points;
    };
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> graphs;
    GraphWidget* kept = NewestAcGraph(*widget->View().GetDocument());
    ASSERT_NE(kept, nullptr) << DescribeWindows(*frame);
    graphs.emplace_back("kept with the example", phaseOf(*kept));
    GraphWidget* live = RunAgain(*widget, kept->View().GetGraphDoc()->m_runNumber, 1);
    ASSERT_NE(live, nullptr);
    graphs.emplace_back("run", phaseOf(*live));
    Activate(*widget);
    GraphWidget* rerun = RunAgain(*widget, live->View().GetGraphDoc()->m_runNumber, 1);
    ASSERT_NE(rerun, nullptr);
    graphs.emplace_back("run again", phaseOf(*rerun));
    CktViewWidget* again = SaveAndReopen(*widget);
    ASSERT_NE(again, nullptr);
    GraphWidget* reopened = NewestAcGraph(*again->View().GetDocument());
    ASSERT_NE(reopened, nullptr) << DescribeWindows(*frame);
    graphs.emplace_back("reopened", phaseOf(*reopened));
    again->View().GetDocument()->GetSimIF()->m_replaceResults = 1;
    Activate(*again);
    GraphWidget* replacing = RunAgain(*again, reopened->View().GetGraphDoc()->m_runNumber, 1);
    ASSERT_NE(replacing, nullptr);
    graphs.emplace_back("replacing run", phaseOf(*replacing));

    const auto& [firstName, first] = graphs.front();
    ASSERT_GT(first.size(), 100u) << firstName;
    for (const auto& [name, points] : graphs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(points.size(), first.size());
        // The first point that differs from the first graph's, and the
        // first that jumps from the one before.
        size_t differs = points.size(), jumps = points.size();
        for (size_t k = 0; k < points.size(); ++k) {
            if (differs == points.size() && (points[k].first != first[k].first ||
                                             std::fabs(points[k].second - first[k].second) > 1e-6))
                differs = k;
            if (jumps == points.size() && k > 0 &&
                std::fabs(points[k].second - points[k - 1].second) > 90.0)
                jumps = k;
        }
        EXPECT_EQ(differs, points.size())
            << points[differs].second << " against " << first[differs].second << " at "
            << first[differs].first << " Hz";
        EXPECT_EQ(jumps, points.size()) << "from " << points[jumps - 1].second << " to "
                                        << points[jumps].second << " at " << points[jumps].first;
    }
    // Past -180 degrees at the top of the sweep.
    EXPECT_LT(first.back().second, -180.0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

INSTANTIATE_TEST_SUITE_P(Setting, ReplaceRoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

}  // namespace
}  // namespace road
