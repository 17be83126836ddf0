// Whole road: a circuit drawn in code on the default process models becomes
// the workbench's engine deck, which the engine program runs; every vector
// it sends equals ngspice's batch program on the same deck.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "NgspiceRaw_support.h"
#include "Xrezer_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DeckSetup_support.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace {

// The shell returns zero only if the program was found and ran; its output is thrown away. Tests
// skip themselves when this is false.
bool HaveNgspice() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// The deck between the engine's framing lines.
std::string Unframed(const std::string& framed) {
    const std::string head = ">NETLIST\r\n";
    const std::string tail = ">ENDNET\r\n";
    // Text that is too short or does not begin with the opening line gives an empty string. The
    // length is tested first because the sizes are unsigned, and the subtraction below would wrap
    // on shorter text.
    if (framed.size() < head.size() + tail.size() || framed.rfind(head, 0) != 0) return {};
    return framed.substr(head.size(), framed.size() - head.size() - tail.size());
}

// The name the engine program's records give an ngspice vector: nodes by
// their deck name, a branch by its element.
std::string RecordName(const std::string& peer) {
    // "v(in)" has five characters, so two are taken from position 2, giving "in". The length test
    // demands at least one character between the brackets, and names of another form pass through
    // unchanged.
    if (peer.size() > 3 && (peer.rfind("v(", 0) == 0 || peer.rfind("i(", 0) == 0) &&
        peer.back() == ')')
        return peer.substr(2, peer.size() - 3);
    return peer;
}

// GoogleTest builds a new fixture for each test, so the circuit starts empty every time. The
// helpers add parts to it, and Deck turns the finished drawing into text for the engine.
class DefaultModelsRoad : public BuiltInTypesTest {
protected:
    CPart* Valued(const std::string& name, ModelClass code, const std::vector<std::string>& nodes,
                  const char* value) {
        CPart* part = m_circuit.Place(name, code, nodes);
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        EXPECT_NE(primitive, nullptr) << name;
        // EXPECT_NE records the failure but carries on, so the pointer is tested again before use.
        // ASSERT_NE cannot stand here, as it needs a function that returns void.
        if (primitive != nullptr) primitive->SetParamText(1, value);
        return part;
    }
    // A part on its class's default process model, listed in the circuit's
    // process models as placing it lists it.
    CPart* OnDefaultModel(const std::string& name, ModelClass code,
                          const std::vector<std::string>& nodes,
                          const std::vector<std::string>& pins = {}) {
        CPart* part = m_circuit.Place(name, code, nodes, pins);
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        CPrimitiveModel* model = CreateDefaultProcessModel(code);
        EXPECT_NE(model, nullptr) << code;
        // Without a behavior or a model the part is returned with no model attached.
        if (primitive == nullptr || model == nullptr) return part;
        // The model is given its document and put in the document's list before the part takes it.
        // The reference is counted just ahead of handing the model over.
        model->SetDocument(&m_circuit.doc);
        model->AddToList(m_circuit.doc.GetProcessModels());
        model->AddRef();
        primitive->SetProcessModel(model);
        return part;
    }
    // The minus pin is tied to node 0, the ground, so the named node carries the full source
    // voltage.
    CVSourceBehavior& Source(const std::string& name, const std::string& plus) {
        CPart* v = m_circuit.Place<CVSourceBehavior>(name, kClassVSource, {plus, "0"});
        return BehaviorOf<CVSourceBehavior>(v);
    }
    // Builds the deck of one selected analysis by its number. The problem text is read after the
    // build, since it tells how that build went.
    std::string Deck(int16_t run) {
        const std::string framed = m_circuit.doc.BuildEngineDeck(run, 0);
        EXPECT_EQ(m_circuit.doc.GetDeckProblem(), "");
        return framed;
    }

    DeviceCircuit m_circuit;
};

// Every vector of the one plot ngspice writes against the engine program's
// points of the analysis, point for point, within single precision.
void ExpectSameVectors(const StreamAnalysis& ours, const PeerPlot& peer, bool hasScale,
                       size_t atLeast) {
    SCOPED_TRACE(ours.name);
    ASSERT_FALSE(peer.values.empty());
    const size_t points = peer.values[0].size();
    // Equal point counts are demanded first, because one index runs through both sets of values
    // below.
    ASSERT_EQ(ours.points.size(), points);
    size_t compared = 0;
    for (size_t v = hasScale ? 1 : 0; v < peer.variables.size(); ++v) {
        const std::string name = RecordName(peer.variables[v]);
        // A missing vector is a failure, but the loop goes on so that one run reports all the
        // missing names.
        if (!ours.points.front().Has(name)) {
            ADD_FAILURE() << "the engine program sent no " << name;
            continue;
        }
        for (size_t p = 0; p < points; ++p) {
            const std::complex<double> expected = peer.values[v][p];
            const std::complex<double> got = ours.points[p].Value(name);
            // 1.2e-7 is about the spacing of single-precision numbers at 1, so 5 V may differ by
            // 6e-7. The tiny constant keeps the margin above zero where the expected value is
            // exactly zero.
            const double tolerance = 1.2e-7 * std::abs(expected) + 1e-30;
            EXPECT_NEAR(got.real(), expected.real(), tolerance) << name << " @" << p;
            EXPECT_NEAR(got.imag(), expected.imag(), tolerance) << name << " @" << p;
            if (hasScale) {
                // The scale is held to a much tighter margin than the vectors. Only the real part
                // is taken, as the peer's values are stored as complex numbers.
                EXPECT_NEAR(ours.points[p].index, peer.values[0][p].real(),
                            1e-12 * std::abs(peer.values[0][p]) + 1e-30)
                    << "scale @" << p;
            }
        }
        ++compared;
    }
    // Without this count, a peer plot with hardly any variables would pass with little compared.
    EXPECT_GE(compared, atLeast) << "every node and source current";
}

TEST_F(DefaultModelsRoad, EveryAnalysisOfEveryDeviceEqualsTheBatchProgram) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    // Collects the messages shown during the test; the last check demands that there were none.
    ScriptedUi ui;
    m_circuit.doc.SetTitle("default models");
    m_circuit.Place("GND", kClassGround, {"0"});
    CVSourceBehavior& v1 = Source("V1", "in");
    // One source serves several analyses: a sine for the transient, an AC magnitude of 1 for the
    // frequency sweep, and the swept value in the DC sweep. V2 gives the transistors their 5 V
    // supply.
    v1.SelectTransientKind(kTranSin);
    v1.m_acOn = 1;
    v1.m_acMag.Parse("1");
    CVSourceBehavior& v2 = Source("V2", "vcc");
    v2.m_dc.Parse("5");
    Valued("R1", kClassResistor, {"in", "a"}, "1k");
    Valued("C1", kClassCapacitor, {"a", "0"}, "100n");
    Valued("L1", kClassInductor, {"a", "b"}, "1m");
    OnDefaultModel("D1", kClassDiode, {"b", "c"});
    Valued("R2", kClassResistor, {"c", "0"}, "2k");
    OnDefaultModel("Q1", kClassBJT, {"e", "c", "0", "0"});
    Valued("R3", kClassResistor, {"vcc", "e"}, "1k");
    OnDefaultModel("M1", kClassMOS, {"f", "a", "0", "0"});
    Valued("R4", kClassResistor, {"vcc", "f"}, "1k");
    // The wires are brought up to date once all parts are placed and before a deck is built from
    // them.
    ASSERT_TRUE(m_circuit.doc.UpdateWires(false, false, false));

    CSimIF& simIF = *m_circuit.doc.GetSimIF();
    // The order of selection has to match the runs table below, because the loop uses one number
    // both to build a deck and to look up the name of its analysis.
    SelectAnalysis(simIF, kAnalysisDcOp, {});
    SelectAnalysis(simIF, kAnalysisDcSweep,
                   {{"name1", "V1"}, {"start1", "-1"}, {"stop1", "2"}, {"step1", "0.1"}});
    SelectAnalysis(simIF, kAnalysisAc,
                   {{"step_by", "dec"}, {"numsteps", "10"}, {"start", "10"}, {"stop", "1meg"}});
    SelectAnalysis(simIF, kAnalysisTran, {{"tstop", "2m"}, {"uic", "false"}});
    ASSERT_EQ(simIF.CountRuns(), 4);

    const struct {
        const char* name;
        bool hasScale;
    } runs[] = {{"DCOP", false}, {"DCTRCURVE", true}, {"AC", true}, {"TRAN", true}};
    for (int16_t run = 0; run < 4; ++run) {
        // A deck is built for each run alone, so the peer program writes a single plot, which the
        // size check relies on.
        const std::string framed = Deck(run);
        const std::string deck = Unframed(framed);
        SCOPED_TRACE(deck);
        XrezerRun engine;
        const EngineTranscript& t = engine.RunDeck(framed);
        EXPECT_FALSE(t.HasPrefix(">ERR")) << engine.Stderr();
        EXPECT_FALSE(t.HasPrefix(">WARNING")) << engine.Stderr();
        const StreamAnalysis* ours = t.Find(runs[run].name);
        ASSERT_NE(ours, nullptr) << ::testing::PrintToString(t.Names());
        // The peer gets the same deck without the framing lines, which belong to the engine
        // program's input, and works in the engine run's own folder.
        const std::vector<PeerPlot> plots = RunPeer(engine.Folder() + "/", deck);
        ASSERT_EQ(plots.size(), 1u);
        // Nodes a, b, c, e, f, in, vcc and the currents of V1, V2 and L1.
        ExpectSameVectors(*ours, plots[0], runs[run].hasScale, 10);
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

// Each class's default process model on a placed part, every pin tied to
// ground and the source through resistors, runs without an error or a
// warning in both engines.
TEST_F(DefaultModelsRoad, EveryDefaultModelRunsCleanlyInBothEngines) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    // BSIM4 and BSIMSOI have default model names but no model types whose
    // cards could be written, so they are not run here.
    const ModelClass codes[] = {kClassResistor,  kClassCapacitor, kClassDiode, kClassInductor,
                                kClassBJT,       kClassMOS,       kClassJFET,  kClassMESFET,
                                kClassLossyLine, kClassTranline,  kClassURC,   kClassSwitch,
                                kClassCSwitch};
    // Every class gets a circuit and a message collector of its own, so nothing carries over from
    // the class before.
    for (ModelClass code : codes) {
        SCOPED_TRACE(code);
        ScriptedUi ui;
        DeviceCircuit circuit;
        circuit.doc.SetTitle("default model");
        circuit.Place("GND", kClassGround, {"0"});
        CPart* v1 = circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
        BehaviorOf<CVSourceBehavior>(v1).m_dc.Parse("1");
        BehaviorOf<CVSourceBehavior>(v1).SelectTransientKind(kTranPulse);
        // Wires two nodes together through 1k.
        auto tie = [&](const std::string& name, const std::string& a, const std::string& b) {
            CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
            BehaviorOf<CResistorBehavior>(r).SetParamText(1, "1k");
        };
        std::vector<std::string> nodes;
        // Placing a part needs its node names, and their number depends on the class, so a spare
        // behavior is made just to ask for the pin count. It is not touched again after Release.
        CBehavior* probe = MakeBehavior(code);
        ASSERT_NE(probe, nullptr);
        probe->AddRef();
        const int pins = probe->GetPinCount();
        probe->Release();
        // Each pin gets 1k to ground and 1k to the source, so it has a DC path even when the
        // device itself blocks. With the source at 1 V, a pin that draws no current sits at 0.5 V.
        for (int k = 0; k < pins; ++k) {
            nodes.push_back("n" + std::to_string(k));
            tie("RG" + std::to_string(k), nodes.back(), "0");
            tie("RS" + std::to_string(k), "in", nodes.back());
        }
        CPart* part = circuit.Place("X1", code, nodes);
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        ASSERT_NE(primitive, nullptr);
        // These classes are given a main value here; the others run on the values they were placed
        // with.
        if (code == kClassResistor) primitive->SetParamText(1, "1k");
        if (code == kClassCapacitor) primitive->SetParamText(1, "1n");
        if (code == kClassInductor) primitive->SetParamText(1, "1u");
        if (code == kClassTranline) {  // the engine needs its impedance and delay
            primitive->SetParamText(1, "50");
            primitive->SetParamText(2, "10n");
        }
        CPrimitiveModel* model = CreateDefaultProcessModel(code);
        ASSERT_NE(model, nullptr);
        // The lossless line has a default model but takes none: placed, it
        // runs on its own values.
        if (primitive->IsModelAllowed()) {
            model->SetDocument(&circuit.doc);
            model->AddToList(circuit.doc.GetProcessModels());
            model->AddRef();
            primitive->SetProcessModel(model);
        } else {
            // Nothing else has taken the model over in this branch, so it is deleted here.
            delete model;
        }
        // Both switches need another part to control them: the first names a voltmeter across the
        // source, the second an ammeter. RA closes the ammeter's path to ground, so that a current
        // can flow through it.
        if (code == kClassSwitch) {
            circuit.Place<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"in", "0"});
            BehaviorOf<CSwitchBehavior>(part).m_controllingPart = "VM1";
        } else if (code == kClassCSwitch) {
            circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"in", "am"});
            tie("RA", "am", "0");
            BehaviorOf<CCSwitchBehavior>(part).SetParamText(1, "AM1");
        }
        ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
        CSimIF& simIF = *circuit.doc.GetSimIF();
        SelectAnalysis(simIF, kAnalysisDcOp, {});
        SelectAnalysis(simIF, kAnalysisTran, {{"tstop", "10u"}, {"uic", "false"}});
        // With -1 both selected analyses go into one deck, so DCOP and TRAN are looked for in the
        // same transcript.
        const std::string framed = circuit.doc.BuildEngineDeck(-1, 0);
        EXPECT_EQ(circuit.doc.GetDeckProblem(), "");
        const std::string deck = Unframed(framed);
        // An empty text would mean that the framing was not found, and there would be nothing to
        // give the batch program.
        ASSERT_FALSE(deck.empty());
        SCOPED_TRACE(deck);

        XrezerRun engine;
        const EngineTranscript& t = engine.RunDeck(framed);
        EXPECT_FALSE(t.HasPrefix(">ERR")) << engine.Stderr();
        EXPECT_FALSE(t.HasPrefix(">WARNING")) << engine.Stderr();
        ASSERT_NE(t.Find("DCOP"), nullptr);
        ASSERT_NE(t.Find("TRAN"), nullptr);
        // The batch program reports trouble in its text, so the output is searched as well as the
        // exit checked. The output is printed with a failure to show which card was at fault.
        const BatchRun batch = RunEngineBatch(deck, "default-model", true);
        EXPECT_EQ(batch.output.find("error"), std::string::npos) << batch.output;
        EXPECT_EQ(batch.output.find("warning"), std::string::npos) << batch.output;
        EXPECT_TRUE(batch.exitedCleanly) << batch.output;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    }
}

}  // namespace
