// Whole road: a circuit with a part of every device of this family, each
// line written by its part (name and nodes) and its behavior (the rest),
// the default process models' cards, run by the engine in batch mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BuiltInTypes_support.h"
#include "Devices_support.h"
#include "Engine_support.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/TransformerBehaviors.h"
#include "platform/ScriptedUi.h"

namespace {

// Besides the circuit, the fixture keeps the process models its parts were given, since the deck
// needs their cards after the element lines. A model is listed once for each part that received
// one, in the order the parts were added.
class DeviceDeck : public BuiltInTypesTest {
protected:
    // Gives back the one reference Add took for each list entry, before the base fixture tears
    // down. The circuit is a member, so it is destroyed later, with the fixture object.
    void TearDown() override {
        for (CPrimitiveModel* model : m_models) model->Release();
        BuiltInTypesTest::TearDown();
    }

    // Places a part and, when its behavior asks for a process model, gives it the default one for
    // the same class code. The nodes are matched to the symbol's pins by position; an empty pin
    // list means the descriptor's own terminals.
    template <class T = CPrimitiveBehavior>
    CPart* Add(const std::string& name, ModelClass code, const std::vector<std::string>& nodes,
               const std::vector<std::string>& pins = {}) {
        CPart* part = m_circuit.Place<T>(name, code, nodes, pins);
        // A behavior outside the CPrimitiveBehavior family gives null here and is placed without a
        // model.
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        if (primitive != nullptr && primitive->IsModelRequired()) {
            CPrimitiveModel* model = DefaultModel(code);
            EXPECT_NE(model, nullptr) << code;
            if (model != nullptr) {
                // This reference keeps the model alive until TearDown, because the test body still
                // writes its card after all parts are in place.
                model->AddRef();
                model->SetInUse(true);
                m_models.push_back(model);
                primitive->SetProcessModel(model);
            }
        }
        return part;
    }
    static CPrimitiveModel* DefaultModel(ModelClass code) {
        return CreateDefaultProcessModel(code);
    }
    // Parameter id 1 of a resistor is its value, so Resistor("R5", "qb", "in", "10k") gives 10k
    // between qb and in.
    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* value = "1k") {
        CPart* r = Add<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
        return r;
    }

    DeviceCircuit m_circuit;
    std::vector<CPrimitiveModel*> m_models;
};

}  // namespace

TEST_F(DeviceDeck, EveryDeviceRunsInTheEngine) {
    // A nonzero status from the shell means the engine cannot be started, so the test is skipped
    // rather than failed.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;

    Add<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* v1 = Add<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
    // The pulse is written as PULSE( 0 1 0 1u 1u 1 2): a rise from 0 to 1 V within 1 us, then a
    // width of 1 s. In a 20 us run the source therefore rises once and stays high.
    BehaviorOf<CVSourceBehavior>(v1).SelectTransientKind(kTranPulse);
    BehaviorOf<CVSourceBehavior>(v1).m_acOn = 1;
    BehaviorOf<CVSourceBehavior>(v1).m_acMag.Parse("1");
    CPart* i1 = Add<CCSourceBehavior>("I1", kClassCSource, {"0", "b"});
    BehaviorOf<CCSourceBehavior>(i1).SelectTransientKind(kTranSin);
    Resistor("R1", "in", "a");
    Resistor("R2", "b", "0");
    // The ammeter sits in series between a and c and is written as the 0 V source VAM1, which lets
    // F1 and W1 refer to its current. The voltmeter becomes the 0 A source IVM1 across its nodes.
    Add<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "c"});
    Add<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"c", "0"});
    Resistor("R3", "c", "0");
    Add<CMarkerBehavior>("N1", kClassMarker, {"c"});
    Add<CDigProbeBehavior>("OUT1", kClassDigProbe, {"c"});

    // With the default template argument the class code alone selects the device.
    Add("D1", kClassDiode, {"c", "d"});
    Resistor("R4", "d", "0");
    Add("Q1", kClassBJT, {"c", "qb", "0", "0"});
    Resistor("R5", "qb", "in", "10k");
    Add("J1", kClassJFET, {"c", "g1", "0"});
    Add("Z1", kClassMESFET, {"c", "g1", "0"});
    Add("M1", kClassMOS, {"c", "g1", "0", "0"});
    Resistor("R6", "g1", "0");

    // Two pin names are given, so Place marks the remaining model pins as not in use. The
    // controlling nodes then come from the two node fields set below, giving "c 0" in E1's line.
    CPart* e1 = Add<CVCVSBehavior>("E1", kClassVCVS, {"e", "0"}, {"V+", "V-"});
    BehaviorOf<CVCVSBehavior>(e1).GetParam(0)->Parse("10");
    BehaviorOf<CVCVSBehavior>(e1).m_positiveNode = "c";
    BehaviorOf<CVCVSBehavior>(e1).m_referenceNode = "0";
    Resistor("R7", "e", "0");
    CPart* g1 = Add<CVCCSBehavior>("G1", kClassVCCS, {"g", "0"}, {"V+", "V-"});
    BehaviorOf<CVCCSBehavior>(g1).GetParam(0)->Parse("1m");
    // Here the control is a part instead of two nodes: R1 lies between in and a, so G1's line
    // carries "in a".
    BehaviorOf<CVCCSBehavior>(g1).GetParam(1)->SetText("R1");
    BehaviorOf<CVCCSBehavior>(g1).GetParam(1)->SetSpecified(true);
    Resistor("R8", "g", "0");
    CPart* f1 = Add<CCCCSBehavior>("F1", kClassCCCS, {"f", "0"});
    BehaviorOf<CCCCSBehavior>(f1).GetParam(0)->Parse("2");
    // The control is given by the part's name, but the line must name the element the engine sees:
    // AM1 turns into VAM1, while V1 stays as it is.
    BehaviorOf<CCCCSBehavior>(f1).GetParam(1)->Parse("AM1");
    Resistor("R9", "f", "0");
    CPart* h1 = Add<CCCVSBehavior>("H1", kClassCCVS, {"h", "0"});
    BehaviorOf<CCCVSBehavior>(h1).GetParam(0)->Parse("100");
    BehaviorOf<CCCVSBehavior>(h1).GetParam(1)->Parse("V1");
    Resistor("R10", "h", "0");
    CPart* b1 = Add<CASRCBehavior>("B1", kClassASRC, {"bb", "0"});
    BehaviorOf<CASRCBehavior>(b1).m_equation = "V=V(c)*2+I(V1)*10";
    Resistor("R11", "bb", "0");

    CPart* s1 = Add<CSwitchBehavior>("S1", kClassSwitch, {"s", "0"});
    // S1 senses the voltage across the voltmeter's pins, c and 0.
    BehaviorOf<CSwitchBehavior>(s1).m_controllingPart = "VM1";
    Resistor("R12", "s", "in");
    CPart* w1 = Add<CCSwitchBehavior>("W1", kClassCSwitch, {"w", "0"});
    BehaviorOf<CCSwitchBehavior>(w1).SetParamText(1, "AM1");
    Resistor("R13", "w", "in");

    Add<CLossyTlineBehavior>("O1", kClassLossyLine, {"t1", "0", "t2", "0"});
    Resistor("R14", "t1", "in", "50");
    Resistor("R15", "t2", "0", "50");
    Add<CURCBehavior>("U1", kClassURC, {"u1", "u2", "0"});
    Resistor("R16", "u1", "in");
    Resistor("R17", "u2", "0");

    // The transformer expands into three elements, the inductors L0K1 and L1K1 and the coupling
    // K1.
    Add<CTransformerBehavior>("K1", kClassTransformer, {"tp", "0", "tx", "0"});
    Resistor("R18", "tx", "0");
    // Keeps a resistance between V1 and the primary; a voltage source directly across an inductor
    // forms a loop without a unique DC solution. R19 does the same for L1.
    Resistor("R21", "in", "tp");
    CPart* l1 = Add<CInductorBehavior>("L1", kClassInductor, {"x1", "0"});
    BehaviorOf<CInductorBehavior>(l1).SetParamText(1, "1m");
    CPart* l2 = Add<CInductorBehavior>("L2", kClassInductor, {"x2", "0"});
    BehaviorOf<CInductorBehavior>(l2).SetParamText(1, "1m");
    Resistor("R19", "x1", "in");
    Resistor("R20", "x2", "0");
    // A coupling has no nodes of its own; it refers to L1 and L2 by name.
    CPart* k2 = Add<CIndCoupBehavior>("K2", kClassIndCoupling, {});
    auto& coupling = BehaviorOf<CIndCoupBehavior>(k2);
    coupling.SetParamByName("k", "0.5");
    coupling.SetParamByName("inductor1", "L1");
    coupling.SetParamByName("inductor2", "L2");

    ASSERT_TRUE(m_circuit.doc.UpdateWires(false, false, false));
    // SPICE takes the first line of a deck as its title, so an element must not stand there.
    std::string deck = "every device\r\n";
    CMyObArray& parts = m_circuit.doc.GetParts();
    for (int i = 0; i < parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(parts.GetAt(i));
        ASSERT_NE(part, nullptr);
        const std::string line = part->WriteRezerLines(0, 1, 1);
        if (!line.empty()) deck += line + "\r\n";
    }
    for (CPrimitiveModel* model : m_models) deck += model->WriteDeckModelText(false, 0);
    deck += ".tran 1u 20u\r\n.print tran v(c) v(e) v(f) v(s)\r\n.end\r\n";
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    // The fragments are compared exactly, double spaces included. Those of S1 and W1 stop after
    // the model name, so whatever follows it is left open.
    for (const char* line :
         {"V1 in  0 DC 0 PULSE( 0 1 0 1u 1u 1 2) AC 1\r\n", "VAM1 a  c 0\r\n", "IVM1 c  0 0\r\n",
          "E1 e  0 c 0 10\r\n", "G1 g  0 in a 1m\r\n", "F1 f  0 VAM1 2\r\n", "H1 h  0 V1 100\r\n",
          "B1 bb  0 V=V(c)*2+I(V1)*10\r\n", "S1 s  0  c 0 model_switch",
          "W1 w  0  VAM1 model_cswitch", "L0K1 tp 0 1\r\nL1K1 tx 0 1\r\n", "K1 L0K1  L1K1  1\r\n",
          "K2 L1 L2 0.5\r\n"}) {
        EXPECT_NE(deck.find(line), std::string::npos) << line << "\n" << deck;
    }
    const BatchRun run = RunEngineBatch(deck, "devices");
    // The output text is searched as well as the exit checked, and the printed vector name v(c)
    // must appear in it.
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_NE(run.output.find("v(c)"), std::string::npos) << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}
