// The circuit's engine deck: drawn circuits built in code become whole
// decks that the engine runs, section by section and byte for byte.
#include "analysis/CircuitDeck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DeckSetup_support.h"
#include "analysis/AnalysisKind.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace {

bool HaveNgspice() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// Runs the deck in ngspice's batch mode with every vector saved to a raw
// file, as the engine keeps them all; answers the lowered output.
BatchRun RunSavingAll(const std::string& deck, const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("z9-" + name + "-deck-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path deckPath = dir / (name + ".cir");
    std::ofstream(deckPath, std::ios::binary) << deck;
    BatchRun run;
    Process engine;
    Process::StartOptions options;
    options.workingDir = dir.string();
    EXPECT_TRUE(engine.Start("ngspice", {"-b", "-r", (dir / "out.raw").string(), deckPath.string()},
                             options))
        << engine.GetError();
    engine.CloseStdin();
    std::string out, err;
    while (!engine.StdoutAtEnd() || !engine.StderrAtEnd()) {
        engine.WaitForData(1000);
        engine.ReadStdout(out);
        engine.ReadStderr(err);
    }
    EXPECT_TRUE(engine.Wait(20000));
    std::filesystem::remove_all(dir);
    run.output = ToLower(out + err);
    run.exitedCleanly = engine.GetExitStatus().exited && engine.GetExitStatus().code == 0;
    return run;
}

// The deck between the engine's framing lines.
std::string Unframed(const std::string& framed) {
    const std::string head = ">NETLIST\r\n";
    const std::string tail = ">ENDNET\r\n";
    EXPECT_EQ(framed.substr(0, head.size()), head);
    EXPECT_GE(framed.size(), head.size() + tail.size());
    if (framed.size() < head.size() + tail.size()) return {};
    EXPECT_EQ(framed.substr(framed.size() - tail.size()), tail);
    return framed.substr(head.size(), framed.size() - head.size() - tail.size());
}

class CircuitDeck : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        m_circuit.doc.SetTitle("rc filter");
    }

    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* value) {
        CPart* r = m_circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
        return r;
    }
    CPart* Capacitor(const std::string& name, const std::string& a, const std::string& b,
                     const char* value) {
        CPart* c = m_circuit.Place<CCapacitorBehavior>(name, kClassCapacitor, {a, b});
        BehaviorOf<CCapacitorBehavior>(c).SetParamText(1, value);
        return c;
    }
    // A part whose process model is the kind's default, listed in the
    // circuit's process models as the placing code lists it.
    CPart* WithDefaultModel(const std::string& name, ModelClass code,
                            const std::vector<std::string>& nodes) {
        CPart* part = m_circuit.Place(name, code, nodes);
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        CPrimitiveModel* model = CreateDefaultProcessModel(code);
        EXPECT_NE(model, nullptr);
        if (primitive == nullptr || model == nullptr) return part;
        model->SetDocument(&m_circuit.doc);
        model->AddToList(m_circuit.doc.GetProcessModels());
        model->AddRef();
        primitive->SetProcessModel(model);
        return part;
    }
    // V1 drives a pulse into R1 and C1 to ground.
    void BuildRc() {
        m_circuit.Place("GND", kClassGround, {"0"});
        CPart* v1 = m_circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
        BehaviorOf<CVSourceBehavior>(v1).SelectTransientKind(kTranPulse);
        BehaviorOf<CVSourceBehavior>(v1).m_acOn = 1;
        BehaviorOf<CVSourceBehavior>(v1).m_acMag.Parse("1");
        Resistor("R1", "in", "out", "1k");
        Capacitor("C1", "out", "0", "1n");
    }
    void Select(int16_t kind, const ParamItems& items) {
        SelectAnalysis(*m_circuit.doc.GetSimIF(), kind, items);
    }

    DeviceCircuit m_circuit;
};

TEST_F(CircuitDeck, RcWithEveryAnalysisKindRunsInTheEngine) {
    ScriptedUi ui;
    BuildRc();
    WithDefaultModel("D1", kClassDiode, {"out", "0"});
    Select(kAnalysisDcOp, {});
    Select(kAnalysisTran, {{"tstep", "10n"}, {"tstop", "2u"}});
    Select(kAnalysisAc, {{"step_by", "dec"}, {"numsteps", "5"}, {"start", "1k"}, {"stop", "1meg"}});
    Select(kAnalysisDcSweep, {{"name1", "V1"}, {"start1", "0"}, {"stop1", "1"}, {"step1", "0.5"}});

    const std::string deck = Unframed(m_circuit.doc.BuildEngineDeck(-1, 0));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_EQ(m_circuit.doc.GetDeckProblem(), "");
    EXPECT_EQ(deck.substr(0, 12), "rc filter\r\n*");
    EXPECT_NE(deck.find("\r\n.model model_diode D "), std::string::npos) << deck;
    EXPECT_NE(deck.find("\r\n.OP\r\n"), std::string::npos) << deck;
    EXPECT_EQ(deck.substr(deck.size() - 6), ".END\r\n");
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunSavingAll(deck, "rc");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << deck << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}

}  // namespace
