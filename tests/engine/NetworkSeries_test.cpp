// A network analysis series: what its preparation finds of the analyzer's
// ports and borrows of the AC set-up, on circuits wired like a user's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/ScriptedUi.h"

namespace {

// Preparing a series writes to the global EngineRun, so it is reset around each test, inside the
// set-up and tear-down of the base class.
class NetworkSeries : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        EngineRun = EngineRunState{};
    }
    void TearDown() override {
        ResetRun();
        BuiltInTypesTest::TearDown();
    }
    // Each case starts without a saved AC set-up.
    static void ResetRun() { EngineRun = EngineRunState{}; }
};

TEST_F(NetworkSeries, PortsAreCountedFromTheAnalyzersWires) {
    // The nodes are the two pins of port 1, then the two of port 2. The first port decides: when
    // it is open or shorted the count is 0 even if the second is wired, and otherwise a usable
    // second port raises it from 1 to 2.
    const struct {
        const char* title;
        std::vector<std::string> analyzerNodes;
        int ports;
    } cases[] = {
        {"an L-pad between both ports", {"in", "0", "out", "0"}, 2},
        {"the second port open", {"in", "0", "p3", "p4"}, 1},
        {"the second port shorted to ground", {"in", "0", "0", "0"}, 1},
        {"the first port grounded at both pins", {"0", "0", "out", "0"}, 0},
        {"the first port open", {"p1", "p2", "out", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        ResetRun();
        DeviceCircuit circuit;
        circuit.Place("GND", kClassGround, {"0"});
        for (const auto& [name, a, b] : {std::tuple{"R1", "in", "out"}, {"R2", "out", "0"}}) {
            CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
            BehaviorOf<CResistorBehavior>(r).SetParamText(1, "100");
        }
        PlaceNetworkAnalyzer(circuit, "NA1", c.analyzerNodes);
        // The ports are found from the wires, so the update has to succeed before the preparation.
        ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
        circuit.doc.GetSimIF()->PrepareNetworkAnalysis();
        EXPECT_EQ(EngineRun.network.portCount, c.ports);
        EXPECT_EQ(EngineRun.network.analyzerName, "NA1");
        // The series is marked active in each case, even when no port was found.
        EXPECT_EQ(EngineRun.network.seriesActive, 1);
        EXPECT_EQ(EngineRun.network.subRunIndex, 0);
    }
}

TEST_F(NetworkSeries, TheSeriesBorrowsTheAcSetUpAndKeepsTheUsers) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    PlaceNetworkAnalyzer(circuit, "NA1", {"in", "0", "out", "0"});
    CSimIF& simIF = *circuit.doc.GetSimIF();
    CSimulation* ac = simIF.GetAnalysis(kAnalysisAc);
    CSimulation* network = simIF.GetAnalysis(kAnalysisNetwork);
    ASSERT_TRUE(ac->SetParamByName("start", "10"));
    ASSERT_TRUE(ac->SetParamByName("stop", "100"));
    // Taken before the preparation, to compare with the saved copy afterwards.
    const std::string usersCard = ac->GetCardText();
    for (const auto& [id, text] : {std::pair{4, "1k"}, {5, "1g"}, {6, "7"}})
        network->FindParam(id)->Parse(text);
    // Both settings start opposite to what the preparation must leave, so the checks below cannot
    // pass by accident.
    simIF.m_replaceResults = 1;
    simIF.SetAcSelected(false);

    simIF.PrepareNetworkAnalysis();
    for (int id : {4, 5, 6})
        EXPECT_EQ(ac->FindParam(id)->GetText(), network->FindParam(id)->GetText()) << id;
    // The AC analysis now has the network's values for 4, 5 and 6, with these two switched off and
    // its graph not shown.
    EXPECT_EQ(ac->FindParam(101)->GetText(), "false");
    EXPECT_EQ(ac->FindParam(102)->GetText(), "false");
    EXPECT_EQ(ac->m_showGraph, 0);
    EXPECT_TRUE(simIF.IsAcSelected());
    EXPECT_EQ(simIF.m_replaceResults, 0);
    // The user's 1 is kept here while the live setting is 0 for the series.
    EXPECT_EQ(EngineRun.network.savedReplaceResults, 1);
    // The recorded card is the borrowed one, with the network's "1g" in it, while savedAc below
    // still gives the user's card.
    EXPECT_EQ(EngineRun.network.acCard, ac->GetCardText());
    EXPECT_NE(EngineRun.network.acCard.find(" 1g"), std::string::npos)
        << EngineRun.network.acCard;
    ASSERT_NE(EngineRun.network.savedAc, nullptr);
    EXPECT_EQ(EngineRun.network.savedAc->GetCardText(), usersCard);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(NetworkSeries, ACircuitWithoutAnAnalyzerStartsNoSeries) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    circuit.Place<CResistorBehavior>("R1", kClassResistor, {"in", "0"});
    circuit.doc.GetSimIF()->PrepareNetworkAnalysis();
    EXPECT_EQ(EngineRun.network.seriesActive, 0);
    EXPECT_EQ(EngineRun.network.savedAc, nullptr);
    // An interface made on its own, without a circuit document, must also leave the series
    // inactive.
    CSimIF netlistInterface;
    netlistInterface.PrepareNetworkAnalysis();
    EXPECT_EQ(EngineRun.network.seriesActive, 0);
}

}  // namespace
