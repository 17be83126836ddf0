// The circuit's latest results named again after an edit renamed what an
// analysis delivers (command 40224 and the start of every run): wire
// voltages, meter and source currents; a run's own vectors stay its own.
// Whole road: a DC sweep through the engine program, an ammeter renamed
// between runs.
#include "document/PresetResultSignals.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Patience.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/ExpectedSignals.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Empty slots are left out and the names sorted, so a comparison doesn't depend on the order they
// were added. Duplicates stay, so a signal named twice makes it fail.
std::vector<std::string> Names(const CSimulationResult& result) {
    std::vector<std::string> names;
    for (TSignal* s : result.GetSignals())
        if (s != nullptr) names.push_back(s->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// V1 driving NODEA, the ammeter METER from NODEA to ground.
struct MeterCircuit {
    // EXPECT rather than ASSERT, because a constructor can't hold the return that ASSERT makes.
    MeterCircuit() {
        circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
        circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"NODEA", "0"});
        meter = circuit.Place<CAmmeterBehavior>("METER", kClassAmmeter, {"NODEA", "0"});
        EXPECT_TRUE(circuit.doc.UpdateWires(false, false, false));
    }
    // A latest DC sweep result holding a signal of an older name.
    CSimulationResult* Latest() {
        // The result is stored as the latest of its kind but put in no run's list, which is what
        // allows it to be renamed in place.
        CSimIF* simIF = circuit.doc.GetSimIF();
        auto* result = new CSimulationResult(kAnalysisDcSweep, nullptr, 0, nullptr, simIF);
        auto* old = new TSignal("i(old)", "i(old)");
        old->AddRef();
        result->AddSignal(old);
        simIF->StoreResult(result);
        return result;
    }
    DeviceCircuit circuit;
    CPart* meter = nullptr;
};

// Follows the stale flag through one round: building the nets sets it, the command names the
// signals and clears it, a second command does nothing, and a renamed part sets it again.
TEST(PresetResultSignals, WiresMetersAndSourcesNameTheLatestResults) {
    ScriptedUi ui;
    MeterCircuit c;
    CSimulationResult* latest = c.Latest();
    EXPECT_TRUE(c.circuit.doc.resultsStale) << "the nets were built";
    EXPECT_TRUE(c.circuit.doc.OnCommand(kPresetResultSignalsCommand));
    EXPECT_EQ(c.circuit.doc.GetSimIF()->FindResult(kAnalysisDcSweep), latest)
        << "a result of no run is named in place";
    // The placeholder i(old) is gone: the names come from the circuit alone and aren't added to
    // what was there.
    EXPECT_EQ(Names(*latest), (std::vector<std::string>{"i(meter)", "i(v1)", "v(nodea)"}));
    EXPECT_FALSE(c.circuit.doc.resultsStale);
    for (TSignal* s : latest->GetSignals()) {
        ASSERT_NE(s, nullptr) << "the list starts afresh, without empty slots";
        // Naming a signal doesn't show it; it only makes it known and expected.
        EXPECT_FALSE(s->IsShown());
        EXPECT_TRUE(IsSignalExpected(*latest, *s));
        EXPECT_EQ(latest->FindSignal(s->GetName()), s);
    }

    // Nothing is stale: the command leaves the result alone.
    auto* extra = new TSignal("v(extra)", "v(extra)");
    extra->AddRef();
    latest->AddSignal(extra);
    c.circuit.doc.OnCommand(kPresetResultSignalsCommand);
    EXPECT_NE(latest->FindSignal("v(extra)"), nullptr);

    // A renamed part marks the names stale.
    c.meter->AssignInstanceName("AM2", false);
    EXPECT_TRUE(c.circuit.doc.resultsStale);
    c.circuit.doc.OnCommand(kPresetResultSignalsCommand);
    // Besides the new meter name, this shows that v(extra) was dropped once the names were stale.
    EXPECT_EQ(Names(*latest), (std::vector<std::string>{"i(am2)", "i(v1)", "v(nodea)"}));
    EXPECT_TRUE(ui.Texts().empty());
}

// The engine delivers node voltages and source currents, while a voltmeter's value is worked out
// from its nodes. So v(vm) belongs in the list but must not be waited for as a vector.
TEST(PresetResultSignals, AVoltmeterIsNamedButNotExpected) {
    DeviceCircuit circuit;
    circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    circuit.Place<CVoltmeterBehavior>("VM", kClassVoltmeter, {"a", "0"});
    ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
    CSimIF* simIF = circuit.doc.GetSimIF();
    auto* result = new CSimulationResult(kAnalysisTran, nullptr, 0, nullptr, simIF);
    simIF->StoreResult(result);
    PresetResultSignals(circuit.doc);
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"i(v1)", "v(a)", "v(vm)"}));
    EXPECT_FALSE(IsSignalExpected(*result, *result->FindSignal("v(vm)")));
    EXPECT_TRUE(IsSignalExpected(*result, *result->FindSignal("v(a)")));
}

// The same result is both in a run and the latest of its kind. Naming must then put a new result
// in the latest place, since renaming this one would change what the run recorded.
TEST(PresetResultSignals, ARunsOwnResultKeepsItsVectors) {
    MeterCircuit c;
    CSimIF* simIF = c.circuit.doc.GetSimIF();
    simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
    auto* own = new CSimulationResult(kAnalysisDcSweep, nullptr, 0, nullptr, simIF);
    simIF->GetRunList().back()->AddResult(own);
    // One point with a known value, so that both the signal and its data can be checked
    // afterwards.
    TSignal* data = own->CreateSignal(nullptr, "i(meter)", "i(meter)", 1, 0, 1, nullptr);
    data->SetValueAt(1e-3, 0);
    simIF->StoreResult(own);
    c.meter->AssignInstanceName("AM2", false);
    PresetResultSignals(c.circuit.doc);
    CSimulationResult* latest = simIF->FindResult(kAnalysisDcSweep);
    // Must be another object; the checks on own below would mean little if the two were one.
    ASSERT_NE(latest, own);
    EXPECT_EQ(Names(*latest), (std::vector<std::string>{"i(am2)", "i(v1)", "v(nodea)"}));
    // The same pointer under the old name, and the value below, show that the run's vector was
    // neither renamed nor replaced.
    ASSERT_EQ(own->FindSignal("i(meter)"), data);
    EXPECT_DOUBLE_EQ(data->GetReal(0), 1e-3);
}

// ---- whole road ----------------------------------------------------------------------

class PresetRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the program the test is skipped here, before folder is set; TearDown still runs
        // and has to cope with that.
        if (std::system("ngspice --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ngspice is not installed";
        EngineRun = EngineRunState{};
        std::string pattern = (std::filesystem::temp_directory_path() / "z9preset.XXXXXX").string();
        // mkdtemp fills in the X's within the string itself, so pattern holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
        environment.SetEnginePath(Z9_XREZER_PATH, false);
        environment.SetDataFolder(folder);
    }
    void TearDown() override {
        // Calls left waiting run while the fixture's folder and environment still stand; the
        // second pass takes those that the first one posted.
        calls.RunPending();
        calls.RunPending();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        EngineRun = EngineRunState{};
    }
    // Time moves only in rounds without a waiting call, so a timeout can't overtake an answer that
    // is already queued.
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
    void Run(CSimIF& simIF) {
        // Here the test sets the counters that a run command would set. They must be in place
        // before the start, because the wait below compares them: after an earlier call the index
        // has already reached the total, and that old state must not pass for a finished series.
        EngineRun.runIndex = 0;
        EngineRun.runTotal = simIF.CountRuns();
        simIF.RunInteractive(0);
        ASSERT_TRUE(PumpUntil([&] {
            return EngineRun.currentSession == nullptr &&
                   EngineRun.runIndex >= EngineRun.runTotal && calls.Pending() == 0;
        }));
    }

    std::string folder;
    ScriptedUi ui;
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    // Declared before the scope object that refers to it, so it also outlives it.
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
};

// Three runs with the ammeter named METER, AM2 and AM3. Each finished run must keep the names it
// was made with, while the latest result follows the circuit.
TEST_F(PresetRoadTest, TheDcSweepsNamesFollowARenamedAmmeter) {
    DeviceCircuit circuit;
    circuit.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"1", "0"});
    // R1, the meter and R2 are in series, so the meter carries the current of 1k + 4k = 5k.
    CPart* r1 = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"1", "2"});
    BehaviorOf<CResistorBehavior>(r1).SetParamText(1, "1k");
    CPart* meter = circuit.Place<CAmmeterBehavior>("METER", kClassAmmeter, {"2", "3"});
    CPart* r2 = circuit.Place<CResistorBehavior>("R2", kClassResistor, {"3", "0"});
    BehaviorOf<CResistorBehavior>(r2).SetParamText(1, "4k");
    ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
    CSimIF* simIF = circuit.doc.GetSimIF();
    CSimulation* dc = simIF->GetAnalysis(kAnalysisDcSweep);
    // 0 to 5 in steps of 1 gives the six points counted below.
    for (const auto& [name, text] :
         {std::pair{"name1", "V1"}, {"start1", "0"}, {"stop1", "5"}, {"step1", "1"}})
        ASSERT_TRUE(dc->SetParamByName(name, text)) << name;
    simIF->SetDcSweepSelected(true);
    // The earlier runs' results are compared with the later ones, so they
    // are kept rather than replaced.
    simIF->m_replaceResults = 0;

    Run(*simIF);
    CSimulationResult* first = simIF->GetRunList().back()->FindResult(kAnalysisDcSweep);
    ASSERT_NE(first, nullptr);
    // The meter appears twice in a result: as i(meter), named after the part, and as i(vmeter),
    // the vector of the source that stands for it in the deck.
    ASSERT_NE(first->FindSignal("i(meter)"), nullptr) << ::testing::PrintToString(Names(*first));
    // The engine's vector of the meter's source.
    TSignal* before = first->FindSignal("i(vmeter)");
    ASSERT_NE(before, nullptr) << ::testing::PrintToString(Names(*first));
    ASSERT_EQ(before->GetCount(), 6);
    // The last point has 5 V across 5k, so 1 mA. The absolute value keeps the check free of the
    // direction in which the current is counted.
    EXPECT_NEAR(std::abs(before->GetReal(5)), 5.0 / 5000.0, 1e-8);

    // The user renames the ammeter; the DC graph's preset list follows.
    meter->AssignInstanceName("AM2", false);
    circuit.doc.OnCommand(kPresetResultSignalsCommand);
    // The first run owns its result, so the command has stored a separate one as the latest; the
    // checks on first below depend on that.
    CSimulationResult* latest = simIF->FindResult(kAnalysisDcSweep);
    ASSERT_NE(latest, nullptr);
    EXPECT_NE(latest->FindSignal("i(am2)"), nullptr);
    EXPECT_EQ(latest->FindSignal("i(meter)"), nullptr);
    EXPECT_EQ(first->FindSignal("i(vmeter)"), before) << "the first run keeps its vectors";
    EXPECT_NE(first->FindSignal("i(meter)"), nullptr);

    Run(*simIF);
    CSimulationResult* second = simIF->GetRunList().back()->FindResult(kAnalysisDcSweep);
    // A new object, since results are kept; otherwise before would no longer be valid to compare
    // with.
    ASSERT_NE(second, first);
    EXPECT_NE(second->FindSignal("i(am2)"), nullptr) << ::testing::PrintToString(Names(*second));
    EXPECT_EQ(second->FindSignal("i(meter)"), nullptr);
    TSignal* after = second->FindSignal("i(vam2)");
    ASSERT_NE(after, nullptr) << ::testing::PrintToString(Names(*second));
    ASSERT_EQ(after->GetCount(), 6);
    // A new name must not change the circuit, so the six points agree with those of the first run.
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(after->GetReal(i), before->GetReal(i), 1e-12);

    // Renamed again without the command: the run's start names the latest.
    meter->AssignInstanceName("AM3", false);
    // The names are stale when this run begins, and only its start can have cleared the flag that
    // the next line checks.
    Run(*simIF);
    EXPECT_FALSE(circuit.doc.resultsStale);
    EXPECT_NE(simIF->GetRunList().back()->FindResult(kAnalysisDcSweep)->FindSignal("i(am3)"),
              nullptr);
    // Checked by pointer, so a new vector with the same name wouldn't pass.
    EXPECT_EQ(second->FindSignal("i(vam2)"), after) << "the second run keeps its vectors";
    EXPECT_NE(second->FindSignal("i(am2)"), nullptr);
    // The message is only built when the check fails, so front() isn't reached on an empty list.
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
}

}  // namespace
