// "Close All Windows for this Circuit" from a result's graph window in the
// running program: the circuit's result windows close, its runs and result
// documents go, and the schematic's window closes after them.
#include <gtest/gtest.h>

#undef signals
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QThread>

#include "QtTestArgs.h"
#include "analysis/AnalysisKind.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Workbench.h"
#include "document/CktDoc.h"
#include "editor/ui/CktViewWidget.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/ui/GraphWidget.h"
#include "platform/ScriptedUi.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

template <class W>
std::vector<W*> Windows(CMainFrame& frame) {
    std::vector<W*> found;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<W*>(window->widget())) found.push_back(widget);
    return found;
}

void Pump() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

}  // namespace

TEST(CloseCircuitWindows, TheGraphWindowsCommandClosesTheCircuitsResultWindows) {
    QApplication qapp(g_argc, g_argv);
    QTemporaryDir config;
    qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
    ScriptedUi ui;
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.resize(1100, 760);
        frame.show();
        Pump();
        CommandAction(frame, ID_NEW_MIXED_CIRCUIT)->trigger();
        Pump();
        CCircuitProject* project = workbench.App().m_pWorkspace->GetActiveProject();
        ASSERT_NE(project, nullptr);
        CCktDoc* circuit = project->m_pCircuit;
        ASSERT_NE(circuit, nullptr);
        const size_t schematics = Windows<CktViewWidget>(frame).size();
        ASSERT_GE(schematics, 1u);

        // A transient and an AC result of one run, each in its graph window,
        // as a run opens them.
        CSimIF* simIF = circuit->GetSimIF();
        ASSERT_NE(simIF, nullptr);
        simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
        for (int32_t kind : {kAnalysisTran, kAnalysisAc}) {
            CSimulationResult* result = simIF->BeginResult(kind, 0, true);
            ASSERT_NE(result, nullptr);
            simIF->OpenResultGraphs(result, kind, 0, 1);
        }
        Pump();
        std::vector<GraphWidget*> graphs = Windows<GraphWidget>(frame);
        ASSERT_EQ(graphs.size(), 2u);
        EXPECT_EQ(simIF->GetResultsDocuments().size(), 2u);
        EXPECT_EQ(graphs.front()->View().GetCircuitDoc(), circuit);

        // Chosen in the graph window, while no run is going.
        frame.MdiArea()->setActiveSubWindow(
            dynamic_cast<QMdiSubWindow*>(graphs.front()->parentWidget()));
        Pump();
        frame.RefreshCommandUI();
        QAction* close = CommandAction(frame, ID_CLOSE_CIRCUIT_WINDOWS);
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isEnabled());
        // The circuit goes with its window: its interface is held to be looked at.
        simIF->AddRef();
        ui.Clear();
        close->trigger();
        Pump();
        EXPECT_TRUE(Windows<GraphWidget>(frame).empty());
        // Every run record goes; its place stays, so run numbers already
        // given out keep naming their runs.
        for (SimRun* run : simIF->GetRunList()) EXPECT_EQ(run, nullptr);
        EXPECT_TRUE(simIF->GetResultsDocuments().empty());
        // The schematic's window went after them, without a question.
        EXPECT_EQ(Windows<CktViewWidget>(frame).size(), schematics - 1);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        simIF->Release();
    }
    qunsetenv("Z9_CONFIG_DIR");
}
