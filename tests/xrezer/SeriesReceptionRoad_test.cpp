// Whole road into the workbench: what the engine program sends for a
// stepped transient and a Monte Carlo operating point, fed as it comes into
// a session of a circuit, becomes one result with a curve per run, and a
// Monte Carlo table with a row per run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Xrezer_support.h"
#include "analysis/AnalysisKind.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace series_reception {
namespace {

double Clock() { return 100.0; }

class SeriesReceptionRoad : public ::testing::Test {
protected:
    void SetUp() override {
        EngineRun = EngineRunState{};
        EngineRun.liveClock = &Clock;
        circuit = std::make_unique<CCktDoc>();
    }
    void TearDown() override {
        session.reset();
        calls.RunPending();
        EngineRun = EngineRunState{};
    }
    // A session of the circuit fed everything the engine sent for the deck.
    void Receive(const std::string& deck) {
        XrezerRun engine;
        const EngineTranscript& t = engine.RunDeck(FrameDeck(deck));
        ASSERT_FALSE(t.HasPrefix(">ERR")) << engine.Stderr();
        EngineRun.pendingCircuit = circuit.get();
        EngineRun.deckInCircuit = true;
        EngineRun.pendingDeck = ">NETLIST\n>ENDNET\n";
        session = std::make_unique<CIPCSrvDoc>();
        session->IPCSendLine(engine.Raw());
        while (calls.RunPending() != 0) {
        }
    }
    CSimulationResult* Result(int32_t kind) const {
        return session->m_run != nullptr ? session->m_run->FindResult(kind) : nullptr;
    }

    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    ScriptedUi ui;
    std::unique_ptr<CCktDoc> circuit;
    std::unique_ptr<CIPCSrvDoc> session;
};

TEST_F(SeriesReceptionRoad, SteppedTransientBecomesOneResultWithACurvePerStep) {
    Receive(
        "RC stepped\nV1 1 0 DC 0 PULSE(0 1 0 1u 1u 0.4m 1m)\nR1 1 2 1k\nC1 2 0 100n\n"
        ".steptran R1.r 1k 3k 1k 20u 1m\n.end\n");
    CSimulationResult* r = Result(kAnalysisParamTran);
    ASSERT_NE(r, nullptr);
    // Nodes named by number, as the workbench's decks name them.
    TSignal* first = r->FindSignal("v(2)");
    TSignal* third = r->FindSignal("v(2)[2]");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_GT(first->GetCount(), 10);
    EXPECT_GT(third->GetCount(), 10);
    EXPECT_EQ(r->FindSignal("v(2)[3]"), nullptr);
}

TEST_F(SeriesReceptionRoad, MonteCarloOperatingPointBecomesARowPerRun) {
    Receive(
        "divider\nV1 1 0 DC 10\nR1 1 2 m_R1 1k\nR2 2 0 m_R2 1k\n"
        ".model m_R1 r res = 1 DEV 5% /GAUSSIAN\n.model m_R2 r res = 1 DEV 5% /GAUSSIAN\n"
        ".options seed = 3\n.MC 20 op\n.end\n");
    CSimulationResult* r = Result(kAnalysisMcOp);
    ASSERT_NE(r, nullptr);
    // Each row is a point of the result: the run's number is its index, and
    // the node voltages are named as an operating point names them.
    TSignal* index = r->GetIndexVector();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->GetCount(), 20);
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(index->GetReal(i), i);
    TSignal* out = r->FindSignal("v(2)");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 20);
    EXPECT_NEAR(out->GetReal(0), 5.0, 1e-5) << "the first run is nominal";
    bool varied = false;
    for (int32_t i = 1; i < 20; ++i) {
        EXPECT_NEAR(out->GetReal(i), 5.0, 1.0) << i;
        varied |= std::fabs(out->GetReal(i) - 5.0) > 1e-4;
    }
    EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace series_reception
