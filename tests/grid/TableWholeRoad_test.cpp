// The whole road of a result table: an RC transient run through the engine
// program opens its table window, which keeps up with the points as they
// arrive and ends equal to the result's vectors in the document's number
// format. How many pieces the points come in is up to the pipe and the
// machine's load; growth piece by piece is shown with pieces fed by hand in
// the table view's own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "Patience.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/PlotListDlg.h"
#include "graphdoc/TableSettingsData.h"
#include "grid/TableView.h"
#include "platform/DialogRegistry.h"
#include "platform/DocTemplate.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kCircuit =
    "RC table\n"
    "V1 1 0 DC 1 SIN(0 1 1k)\n"
    "R1 1 2 1k\n"
    "C1 2 0 100n\n";

class RcDeck : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF& simIF, int16_t run) override {
        return ">NETLIST\n" + std::string(kCircuit) + simIF.BuildAnalysisLines(run) +
               ".end\n>ENDNET\n";
    }
};

// A table view that remembers how tall its table was, and how many points
// had arrived, at each refresh while the points arrived. With the first points it shows every
// vector of the result, as a user choosing them in the plot list would.
class WatchedTable : public CTableView {
public:
    void RefreshAfterNewData() override {
        ChooseEveryVector();
        CGraphDoc* doc = GraphDoc();
        CSimulationResult* result = doc ? doc->GetSimulationResult() : nullptr;
        CTableView::RefreshAfterNewData();
        TSignal* index = result ? result->GetIndexVector() : nullptr;
        rowsWhileArriving.push_back(Grid().GetNumberRows());
        pointsWhileArriving.push_back(index ? index->GetCount() : 0);
    }
    // Once there are points and the table shows no vector but its index
    // (the circuit has no probe): the table's Edit Plots, "--->> Add All"
    // and OK. When they all came with the end of the run, the user chooses
    // after it.
    void ChooseEveryVector() {
        CGraphDoc* doc = GraphDoc();
        CSimulationResult* result = doc ? doc->GetSimulationResult() : nullptr;
        const auto curve = [](TSignal* s) { return s && s->IsShown() && !s->IsIndex(); };
        if (doc && result &&
            std::none_of(doc->GetSignals().begin(), doc->GetSignals().end(), curve) &&
            result->GetIndexVector() && result->GetIndexVector()->GetCount() > 0) {
            ScopedDialogHandler<CPlotListDlgData> addAll([this](CPlotListDlgData& d) {
                ++plotListsOpened;
                d.AddAll();
                return DialogResult::Ok;
            });
            OnCommand(kEditPlots);
        }
    }
    int plotListsOpened = 0;
    std::vector<int> rowsWhileArriving;
    std::vector<int> pointsWhileArriving;
};

class TableFrame : public CFrameWnd {
public:
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return const_cast<WatchedTable*>(&view); }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {
        if (view.GetDocument() != nullptr) view.GetDocument()->RemoveView(&view);
    }
    void SetWindowTitle(const std::string& t) override { title = t; }
    WatchedTable view;
    std::string title;
};

class TableWholeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();
        ASSERT_TRUE(app->InitInstance({}));
        ui.Clear();
        EngineRun = EngineRunState{};
        folder = (temp.Dir() / "data").string() + "/";
        std::filesystem::create_directories(folder);
        environment.SetEnginePath(Z9_XREZER_PATH, false);
        environment.SetDataFolder(folder);
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        app->Template(696)->SetFrameMaker([this](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            frames.push_back(std::make_unique<TableFrame>());
            frames.back()->view.SetParentFrame(frames.back().get());
            doc.AddView(&frames.back()->view);
            return frames.back().get();
        });
    }
    void TearDown() override {
        calls.RunPending();
        for (auto& frame : frames) frame->DestroyFrame();
        circuit.reset();
        EngineRun = EngineRunState{};
        app->ExitInstance();
    }
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return WaitUntil(
            done,
            [this] {
                if (calls.RunPending() == 0) {
                    watch.Step(20);
                    timers.Advance(20);
                }
            },
            limitMs);
    }

    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    std::unique_ptr<Z9FrontEndApp> app;
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    RcDeck hooks;
    ScopedEngineSessionHooks hooksInstalled{hooks};
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
    std::string folder;
    std::unique_ptr<CCktDoc> circuit;
    CSimIF* simIF = nullptr;
    std::vector<std::unique_ptr<TableFrame>> frames;
};

TEST_F(TableWholeRoad, TransientTableKeepsUpAndEndsEqualToTheResult) {
    CSimulation* tran = simIF->GetAnalysis(kAnalysisTran);
    ASSERT_TRUE(tran->SetParamByName("tstop", "2m"));
    ASSERT_TRUE(tran->SetParamByName("uic", "false"));
    tran->m_showTable = 1;
    tran->m_showGraph = 0;
    simIF->SetTranSelected(true);
    simIF->m_refreshMode = 1;
    EngineRun.runIndex = 0;
    EngineRun.runTotal = simIF->CountRuns();
    simIF->RunInteractive(0);
    ASSERT_TRUE(PumpUntil([&] {
        return EngineRun.currentSession == nullptr && EngineRun.runIndex >= EngineRun.runTotal &&
               calls.Pending() == 0;
    }));

    ASSERT_EQ(frames.size(), 1u) << ::testing::PrintToString(ui.Texts());
    WatchedTable& view = frames[0]->view;
    CGraphDoc* doc = view.GraphDoc();
    ASSERT_NE(doc, nullptr);
    CSimulationResult* result = simIF->GetRunList().back()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    TSignal* time = result->GetIndexVector();
    ASSERT_NE(time, nullptr);
    ASSERT_GT(time->GetCount(), 10);

    // No refresh while the points arrived (none when they all came in one
    // piece) showed lines for points that had not come; the newest point
    // may still wait for the rest of its values.
    ASSERT_EQ(view.rowsWhileArriving.size(), view.pointsWhileArriving.size());
    for (size_t i = 0; i < view.rowsWhileArriving.size(); ++i) {
        EXPECT_LE(view.rowsWhileArriving[i], view.pointsWhileArriving[i]) << i;
        EXPECT_GE(view.rowsWhileArriving[i], view.pointsWhileArriving[i] - 1) << i;
    }

    // At the end: one line per time point, every vector in the document's
    // format.
    view.ChooseEveryVector();
    // The table's Edit Plots offered the run's vectors, once.
    EXPECT_EQ(view.plotListsOpened, 1);
    CResultGrid& grid = view.Grid();
    ASSERT_EQ(grid.GetNumberRows(), time->GetCount())
        << "columns " << grid.GetNumberCols() << " signals " << doc->GetSignalCount() << " points "
        << doc->GetPointCount() << " pending " << view.RebuildPending() << " arriving "
        << ::testing::PrintToString(view.rowsWhileArriving);
    const unsigned digits = static_cast<unsigned>(doc->m_digits);
    int compared = 0;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        TSignal* s = doc->FindSignal(grid.QuickGetText(c, -1));
        ASSERT_NE(s, nullptr) << grid.QuickGetText(c, -1);
        for (int r = 0; r < grid.GetNumberRows(); ++r) {
            ASSERT_EQ(grid.QuickGetText(c, r), doc->FormatNumberE(s->GetReal(r), digits, false))
                << s->GetName() << " @" << r;
        }
        ++compared;
    }
    EXPECT_GE(compared, 3);
    EXPECT_NE(frames[0]->title.find("-Table"), std::string::npos) << frames[0]->title;

    // Transposed twice it is back.
    const std::string corner = grid.QuickGetText(1, 5);
    view.OnTranspose();
    EXPECT_EQ(grid.QuickGetText(5, 1), corner);
    view.OnTranspose();
    EXPECT_EQ(grid.QuickGetText(1, 5), corner);

    // Copy puts exactly the selection on the clipboard.
    grid.CGridCtrl::SetCurrentCell(1, 2);
    grid.ClearSelection();
    grid.CGridCtrl::SelectRange(1, 2, 2, 3);
    ASSERT_TRUE(view.OnCommand(CTableView::kCopy));
    EXPECT_EQ(ui.Clipboard().value_or(""),
              grid.QuickGetText(1, 2) + "\t" + grid.QuickGetText(2, 2) + "\n" +
                  grid.QuickGetText(1, 3) + "\t" + grid.QuickGetText(2, 3));

    // A settings change through its dialog shows at once.
    ScopedDialogHandler<CTableSettingsDlgData> settings([](CTableSettingsDlgData& d) {
        d.m_digits = 7;
        d.m_numberFormat = 0;
        return DialogResult::Ok;
    });
    ASSERT_TRUE(view.OnCommand(CTableView::kTableSettings));
    TSignal* second = doc->FindSignal(grid.QuickGetText(1, -1));
    ASSERT_NE(second, nullptr);
    for (int r = 0; r < grid.GetNumberRows(); r += 7)
        ASSERT_EQ(grid.QuickGetText(1, r), doc->FormatNumberE(second->GetReal(r), 7, false));
    EXPECT_TRUE(circuit->IsModified());
}

TEST_F(TableWholeRoad, AResistorsShowTableListsItsParameters) {
    simIF->SetShowSelected(true);
    CSimulation* show = simIF->GetAnalysis(kAnalysisShow);
    ASSERT_TRUE(show->SetParamByName("list", "all"));
    show->m_showTable = 1;
    show->m_showGraph = 0;
    EngineRun.runIndex = 0;
    EngineRun.runTotal = simIF->CountRuns();
    simIF->RunInteractive(0);
    ASSERT_TRUE(PumpUntil([&] {
        return EngineRun.currentSession == nullptr && EngineRun.runIndex >= EngineRun.runTotal &&
               calls.Pending() == 0;
    }));
    ASSERT_EQ(frames.size(), 1u) << ::testing::PrintToString(ui.Texts());
    WatchedTable& view = frames[0]->view;
    CResultGrid& grid = view.Grid();
    // The resistor's block: its type, the property names, then r1's values.
    int nameLine = -1;
    for (int r = 0; r < grid.GetNumberRows(); ++r)
        if (grid.QuickGetText(0, r) == "Name" && r + 1 < grid.GetNumberRows() &&
            grid.QuickGetText(0, r + 1) == "r1")
            nameLine = r;
    ASSERT_GE(nameLine, 1) << grid.GetNumberRows();
    EXPECT_NE(grid.QuickGetText(0, nameLine - 1).find("esistor"), std::string::npos);
    int resistance = -1;
    for (int c = 1; c < grid.GetNumberCols(); ++c)
        if (grid.QuickGetText(c, nameLine) == "resistance") resistance = c;
    ASSERT_GE(resistance, 1);
    CGraphDoc* doc = view.GraphDoc();
    EXPECT_EQ(grid.QuickGetText(resistance, nameLine + 1),
              doc->FormatNumberE(1000, static_cast<unsigned>(doc->m_digits), false));
}

}  // namespace
