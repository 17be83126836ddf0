// A run started anyway while the engine of the run before still sends its
// values: the earlier session gives way before any result of the circuit is
// let go, so none of the values it still reads lands in a released result,
// its engine is collected, and the new run completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EngineRunFixture.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "engine/EnginePipes.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "platform/Process.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// An RC low-pass driven by a sine, written by hand instead of drawn.
class LowPassDeck : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF& simIF, int16_t run) override {
        return ">NETLIST\nRC low-pass\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 100n\n" +
               simIF.BuildAnalysisLines(run) + ".end\n>ENDNET\n";
    }
};

class SessionReplacedTest : public EngineRunTest {
protected:
    void SetUp() override {
        EngineRunTest::SetUp();
        if (HasFatalFailure()) return;
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        simIF->SetTranSelected(true);
    }
    void SetTransient(const char* stop, const char* ceiling) {
        CSimulation* tran = simIF->GetAnalysis(kAnalysisTran);
        ASSERT_TRUE(tran->SetParamByName("tstop", stop));
        ASSERT_TRUE(tran->SetParamByName("tmax", ceiling));
    }
    CSimulationResult* ArrivingResult() const {
        CIPCSrvDoc* session = EngineRun.currentSession;
        return session != nullptr ? session->m_currentResult : nullptr;
    }

    LowPassDeck deck;
    ScopedEngineSessionHooks deckInstalled{deck};
    CSimIF* simIF = nullptr;
};

TEST_F(SessionReplacedTest, RunningAnywayWhileTheEngineSendsLeavesNothingBehind) {
    // Hours of steps: the engine is still at work whenever the test looks.
    SetTransient("10", "1n");
    simIF->RunInteractive(0);
    ASSERT_TRUE(PumpUntil([&] {
        CSimulationResult* result = ArrivingResult();
        return result != nullptr && result->GetPointCount() > 20;
    }));
    CIPCSrvDoc* first = EngineRun.currentSession;
    ASSERT_NE(first->GetPipes(), nullptr);
    const pid_t engine = first->GetPipes()->GetProcess().GetPid();
    // What the engine writes meanwhile waits in the session's queue.
    watch.Step(50);

    SetTransient("1m", "1u");
    ui.Answer(MsgAnswer::Yes);
    simIF->RunInteractive(0);
    ASSERT_EQ(ui.Texts().size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ui.Texts()[0].rfind("There may be another run in session.", 0), 0u);
    EXPECT_NE(EngineRun.currentSession, first);

    ASSERT_TRUE(
        PumpUntil([&] { return EngineRun.currentSession == nullptr && calls.Pending() == 0; }));
    EXPECT_EQ(simIF->m_simRunning, 0);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(engine)))
        << "the first engine is left behind";
    SimRun* newest = simIF->GetRunList().back();
    ASSERT_NE(newest, nullptr);
    CSimulationResult* result = newest->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_hasData, 1);
    TSignal* time = result->GetIndexVector();
    ASSERT_NE(time, nullptr);
    EXPECT_GT(time->GetCount(), 10);
    // The new run's own transient, to its end.
    EXPECT_NEAR(time->GetReal(time->GetCount() - 1), 1e-3, 1e-9);
}

}  // namespace
