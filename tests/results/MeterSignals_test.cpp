// The standard signals a new result of a circuit starts with: node
// voltages, source currents, meters and markers, and their members for the
// further runs of a stepped analysis.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AnalysisMaking.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "model/TextUtil.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// Builds a small divider circuit and checks the signals its document puts into a new result. The
// order is fixed: place the parts, update the wires, make a result under m_parent, let the
// document create the base signals, then let the result add the members for further runs. Signals
// are looked up by name and judged by their expression text, flags and values, and the part
// behaviors by the signal they are linked to. SetUp ties m_parent to the circuit's document before
// a result is made.
class MeterSignals : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        m_parent.SetCircuitDoc(&m_circuit.doc);
    }

    template <class T = CPrimitiveBehavior>
    CPart* Add(const std::string& name, ModelClass code, const std::vector<std::string>& nodes) {
        return m_circuit.Place<T>(name, code, nodes);
    }
    // Ground, a source into a divider over nodes 3 and 5, and the meters
    // and the marker the cases read.
    void BuildDivider() {
        Add<CGroundBehavior>("GND", kClassGround, {"0"});
        Add<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
        Add<CResistorBehavior>("R1", kClassResistor, {"in", "3"});
        Add<CResistorBehavior>("R2", kClassResistor, {"3", "5"});
        // The ammeter sits in series between R2 and R3, which is why that branch has the two nodes
        // 5 and 6.
        Add<CAmmeterBehavior>("AM1", kClassAmmeter, {"5", "6"});
        Add<CResistorBehavior>("R3", kClassResistor, {"6", "0"});
        // The three voltmeters cover the three forms of expression: ground second gives v(3),
        // ground first gives -v(3), and two live nodes give (v(3)-v(5)).
        Add<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"3", "0"});
        Add<CVoltmeterBehavior>("VM2", kClassVoltmeter, {"0", "3"});
        Add<CVoltmeterBehavior>("VM3", kClassVoltmeter, {"3", "5"});
        Add<CResistorBehavior>("R4", kClassResistor, {"in", "out"});
        Add<CResistorBehavior>("R5", kClassResistor, {"out", "0"});
        CPart* marker = Add<CMarkerBehavior>("OUT", kClassMarker, {"out"});
        BehaviorOf<CMarkerBehavior>(marker).m_probeOn = 1;
        // ASSERT_TRUE can only be used in a function that returns void, so this helper can't hand
        // back a part; tests look parts up with FindPart.
        ASSERT_TRUE(m_circuit.doc.UpdateWires(false, false, false));
    }
    Ref<CSimulationResult> NewResult(const MeterAnalysisChoices& choices = {}) {
        // The kind has to agree with the analysis made from the same choices: 2 for AC, 3
        // otherwise.
        const int32_t kind = choices.ac ? 2 : 3;
        return Ref<CSimulationResult>(
            new CSimulationResult(kind, &m_parent, 0, NewMeterAnalysis(choices), nullptr));
    }
    // Matches the instance name exactly and passes over elements that aren't parts. A miss is
    // recorded as a test failure and gives null, so ask only for names that BuildDivider placed.
    CPart* FindPart(const std::string& name) {
        for (CElementInList* e : m_circuit.doc.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part != nullptr && part->GetInstanceName() == name) return part;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    // An AC result of the divider with its standard signals.
    Ref<CSimulationResult> AcDividerResult() {
        BuildDivider();
        MeterAnalysisChoices choices;
        choices.ac = true;
        Ref<CSimulationResult> r = NewResult(choices);
        m_circuit.doc.CreateMeterSignals(*r, false);
        return r;
    }
    // Keeps the result's own order and any repeats, so comparing two of these lists also catches
    // reordered or doubled signals.
    static std::vector<std::string> Names(const CSimulationResult& r) {
        std::vector<std::string> names;
        for (const TSignal* s : r.GetSignals()) names.push_back(s->GetName());
        return names;
    }

    // Declared before m_parent, which is given this document's address, so that m_parent is
    // destroyed first.
    DeviceCircuit m_circuit;
    CSimResParent m_parent;
};

// The flags are 0 or 1. primitive doesn't follow from the text: v(VM1) reads the single vector
// v(3) and still has 0, while i(am1) is both generated and primitive.
struct Expected {
    const char* name;
    const char* text;
    int shown;
    int generated;
    int primitive;
};

TEST_F(MeterSignals, TransientResultHoldsNodesSourcesMetersAndMarker) {
    ScriptedUi ui;
    BuildDivider();
    Ref<CSimulationResult> r = NewResult();
    m_circuit.doc.CreateMeterSignals(*r, false);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    const Expected table[] = {
        {"v(in)", "v(in)", 0, 0, 1},    {"v(3)", "v(3)", 0, 0, 1},
        {"v(5)", "v(5)", 0, 0, 1},      {"v(6)", "v(6)", 0, 0, 1},
        // The marker OUT names its node: the node's voltage is what it shows.
        {"v(out)", "v(out)", 1, 0, 1},  {"i(v1)", "i(v1)", 0, 0, 1},
        {"i(am1)", "i(vam1)", 1, 1, 1}, {"v(VM1)", "v(3)", 1, 1, 0},
        {"v(VM2)", "-v(3)", 1, 1, 0},   {"v(VM3)", "(v(3)-v(5))", 1, 1, 0},
    };
    for (const Expected& e : table) {
        const TSignal* s = r->FindSignal(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->GetExpressionText(), e.text) << e.name;
        EXPECT_EQ(s->IsShown() ? 1 : 0, e.shown) << e.name;
        EXPECT_EQ(s->IsGenerated() ? 1 : 0, e.generated) << e.name;
        EXPECT_EQ(s->IsPrimitiveFlagged() ? 1 : 0, e.primitive) << e.name;
    }
    // Ground has no vector of its own.
    EXPECT_EQ(r->FindSignal("v(0)"), nullptr);

    auto& source = BehaviorOf<CVSourceBehavior>(FindPart("V1"));
    // Links are made because CreateMeterSignals was called with false; the last test passes true
    // and finds none.
    EXPECT_EQ(source.GetLinkedSignal(), r->FindSignal("i(v1)"));
    auto& marker = BehaviorOf<CMarkerBehavior>(FindPart("OUT"));
    EXPECT_EQ(marker.GetSignalExpressionText(), "v(out)");
    // The marker is tied to the node's own vector, the same object that the table found under
    // v(out).
    EXPECT_EQ(marker.GetResultVector(), r->FindSignal("v(out)"));
    auto& vm3 = BehaviorOf<CVoltmeterBehavior>(FindPart("VM3"));
    EXPECT_EQ(vm3.GetSignalExpressionText(), "(v(3)-v(5))");
    EXPECT_EQ(vm3.GetLinkedSignal(), r->FindSignal("v(VM3)"));
    auto& am1 = BehaviorOf<CAmmeterBehavior>(FindPart("AM1"));
    EXPECT_EQ(am1.GetSignalExpressionText(), "i(vam1)");
}

TEST_F(MeterSignals, VoltmetersReadTheirNodesAsTheEngineFillsThem) {
    ScriptedUi ui;
    BuildDivider();
    Ref<CSimulationResult> r = NewResult();
    m_circuit.doc.CreateMeterSignals(*r, false);
    // Run 0 uses the plain names, so a count of 3 adds the members [1] and [2]. They are made
    // before the values go in, and still read them afterwards.
    r->CreateMeterRunSignals(3);
    for (int32_t i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("time", i * 1e-3, i);
        for (int run = 0; run < 3; ++run) {
            // Only v(3) changes with the run, which keeps the runs apart. At point 1, v(3) is 5 in
            // run 0, 6 in run 1 and 7 in run 2, while v(5) is 2 in each. So v(VM3) reads 5 - 2 =
            // 3, v(VM3)[2] reads 7 - 2 = 5 and v(VM2)[1] reads -6.
            r->SetSignalValue("v(3)", 4.0 + run + i, i, run);
            r->SetSignalValue("v(5)", 1.0 + i, i, run);
        }
    }
    struct Reading {
        const char* name;
        const char* text;
        double atPoint1;
    };
    const Reading table[] = {
        {"v(VM1)", "v(3)", 5.0},         {"v(VM2)", "-v(3)", -5.0},
        {"v(VM3)", "(v(3)-v(5))", 3.0},  {"v(VM3)[2]", "(v(3)[2]-v(5)[2])", 5.0},
        {"v(VM2)[1]", "-v(3)[1]", -6.0}, {"v(VM1)[2]", "v(3)[2]", 7.0},
    };
    for (const Reading& e : table) {
        TSignal* s = r->FindSignal(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->GetExpressionText(), e.text) << e.name;
        EXPECT_DOUBLE_EQ(s->GetReal(1), e.atPoint1) << e.name;
    }
    EXPECT_EQ(r->FindSignal("v(VM3)[2]")->GetRunNumber(), 2);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST_F(MeterSignals, ShortedVoltmeterIsRefusedAndGetsNoSignal) {
    ScriptedUi ui;
    BuildDivider();
    CPart* shorted = Add<CVoltmeterBehavior>("VM4", kClassVoltmeter, {"0", "0"});
    // BuildDivider updated the wires before VM4 was placed, so they have to be updated again for
    // its two ground connections to count.
    ASSERT_TRUE(m_circuit.doc.UpdateWires(false, false, false));
    Ref<CSimulationResult> r = NewResult();
    m_circuit.doc.CreateMeterSignals(*r, false);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Illegal voltmeter configuration.  Check if it is shorted out."});
    EXPECT_EQ(r->FindSignal("v(VM4)"), nullptr);
    EXPECT_EQ(BehaviorOf<CVoltmeterBehavior>(shorted).GetLinkedSignal(), nullptr);
    r->CreateMeterRunSignals(3);
    EXPECT_EQ(r->FindSignal("v(VM4)[1]"), nullptr);
    EXPECT_EQ(r->FindSignal("v(VM4)[2]"), nullptr);
}

TEST_F(MeterSignals, ComplexResultsAddMagnitudeAndPhase) {
    ScriptedUi ui;
    Ref<CSimulationResult> r = AcDividerResult();
    r->CreateMeterRunSignals(2);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    struct Derived {
        const char* name;
        const char* shortName;
        const char* text;
    };
    // Each signal answers to a long and a short name. The run suffix sits inside the parentheses
    // of the long name but at the end of the short one: DB(v(VM3)[1]) is VDB(VM3)[1].
    const Derived table[] = {
        {"DB(i(am1))", "IDB(am1)", "DB(i(vam1))"},
        {"PH_DEG(i(am1))", "IP_Deg(am1)", "PH_DEG(i(vam1))"},
        {"DB(v(VM3))", "VDB(VM3)", "DB((v(3)-v(5)))"},
        {"PH_DEG(v(VM2))", "VP_Deg(VM2)", "PH_DEG(-v(3))"},
        {"DB(v(VM3)[1])", "VDB(VM3)[1]", "DB((v(3)[1]-v(5)[1]))"},
        // A run member reads the meter's deck-name vector, as the base run does.
        {"i(am1)[1]", "i(am1)[1]", "i(vam1)[1]"},
        {"DB(i(am1)[1])", "IDB(am1)[1]", "DB(i(vam1)[1])"},
        {"PH_DEG(i(am1)[1])", "IP_Deg(am1)[1]", "PH_DEG(i(vam1)[1])"},
    };
    for (const Derived& e : table) {
        const TSignal* s = r->FindSignal(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(r->FindSignal(e.shortName), s) << e.shortName;
        EXPECT_EQ(s->GetExpressionText(), e.text) << e.name;
        EXPECT_TRUE(s->IsGenerated()) << e.name;
    }
    // The complex meter signals themselves are not plotted.
    EXPECT_FALSE(r->FindSignal("i(am1)")->IsShown());
    // In the transient result the same two signals are shown.
    EXPECT_FALSE(r->FindSignal("v(VM1)")->IsShown());
}

TEST_F(MeterSignals, PairChoiceShowsOnlyTheChosenHalf) {
    ScriptedUi ui;
    BuildDivider();
    MeterAnalysisChoices choices;
    choices.ac = true;
    choices.pair = true;
    choices.magnitude = true;
    choices.phase = false;
    Ref<CSimulationResult> r = NewResult(choices);
    m_circuit.doc.CreateMeterSignals(*r, false);
    const TSignal* magnitude = r->FindSignal("VDB(VM1)");
    const TSignal* phase = r->FindSignal("VP_Deg(VM1)");
    ASSERT_NE(magnitude, nullptr);
    // The half that wasn't chosen is still made and can be found; the choice affects only whether
    // it is shown.
    ASSERT_NE(phase, nullptr);
    EXPECT_TRUE(magnitude->IsShown());
    EXPECT_FALSE(phase->IsShown());
}

TEST_F(MeterSignals, NamesAreNeverMadeTwice) {
    ScriptedUi ui;
    Ref<CSimulationResult> r = AcDividerResult();
    r->CreateMeterRunSignals(3);
    const std::vector<std::string> first = Names(*r);
    m_circuit.doc.CreateMeterSignals(*r, false);
    r->CreateMeterRunSignals(3);
    EXPECT_EQ(Names(*r), first);
    // Names must differ even when case is ignored: v(VM1) beside v(vm1) would fail here. Checking
    // the first list is enough, as the second was just found equal to it.
    std::set<std::string> lowered;
    for (const std::string& name : first) EXPECT_TRUE(lowered.insert(ToLower(name)).second) << name;
}

TEST_F(MeterSignals, NoLinkLeavesSourcesAndMetersUnlinked) {
    ScriptedUi ui;
    BuildDivider();
    Ref<CSimulationResult> r = NewResult();
    // With true the signals are still created, but no behavior is pointed at them.
    m_circuit.doc.CreateMeterSignals(*r, true);
    ASSERT_NE(r->FindSignal("i(v1)"), nullptr);
    ASSERT_NE(r->FindSignal("v(VM3)"), nullptr);
    EXPECT_EQ(BehaviorOf<CVSourceBehavior>(FindPart("V1")).GetLinkedSignal(), nullptr);
    EXPECT_EQ(BehaviorOf<CVoltmeterBehavior>(FindPart("VM3")).GetLinkedSignal(), nullptr);
    EXPECT_EQ(BehaviorOf<CAmmeterBehavior>(FindPart("AM1")).GetLinkedSignal(), nullptr);
}

}  // namespace
