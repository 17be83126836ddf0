// The analog parts the circuit menus place by name, taken from the starter
// database the build made, wired into small circuits whose deck the
// circuit writes as for a run: each runs through the engine program, and
// its values agree with the engine's batch mode on the same deck and with
// the values worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PartsDb_support.h"
#include "PlacedPart_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "behaviors/Behavior.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/EngineMeasure_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "xrezer/Xrezer_support.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A value of one node at one time, and what it should be.
struct Probe {
    std::string node;
    double time;
    double expected;
    double tolerance;
};

class MenuAnalogRoad : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        if (std::system("ngspice --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ngspice is not installed";
        OpenBuiltStarterCopy();
        doc.SetCircuitMode(1);
    }

    // The part of that device as a user places it, named, its pins on the
    // given nodes in pin order.
    CPart* Place(const std::string& device, const std::string& name,
                 const std::vector<std::string>& nodes) {
        CPartTemplate* t = RestorePartTemplateByName(parts, device);
        if (t == nullptr) {
            ADD_FAILURE() << device << " not restored";
            return nullptr;
        }
        CPart* part = PlaceOnNodes(doc, *t, device, name, nodes, ++m_column);
        t->Release();
        return part;
    }

    // A behavioral voltage source of the menu driving the node from ground.
    CPart* Drive(const std::string& name, const std::string& node, const std::string& equation) {
        CPart* b = Place("arbitrary_Voltage_Source", name, {node, "0"});
        if (b != nullptr) dynamic_cast<CASRCBehavior&>(*b->GetBehavior()).m_equation = equation;
        return b;
    }

    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* ohms) {
        CPart* r = Place("1K", name, {a, b});
        if (r != nullptr) r->GetBehavior()->SetParamByName("resistance", ohms);
        return r;
    }

    // The circuit's own deck, as a run writes it.
    std::string Deck() {
        EXPECT_TRUE(doc.UpdateWires(false, false, false));
        std::string deck = doc.GenerateDeck(true, -1, 0, false);
        EXPECT_EQ(doc.GetDeckProblem(), "") << deck;
        EXPECT_THAT(ui.Texts(), IsEmpty()) << deck;
        return deck;
    }

    // The transient through the engine program; the same deck in the
    // engine's batch mode, each probe measured there too.
    const StreamAnalysis* Transient(const std::string& tstep, const std::string& tstop,
                                    const std::vector<Probe>& probes,
                                    const std::string& extraMeasures = "") {
        std::string deck = Deck();
        const std::string tail = ".END\r\n";
        EXPECT_EQ(deck.substr(deck.size() - tail.size()), tail) << deck;
        deck.resize(deck.size() - tail.size());
        deck += ".tran " + tstep + " " + tstop + "\r\n";
        for (size_t i = 0; i < probes.size(); ++i)
            deck += ".meas tran p" + std::to_string(i) + " find v(" + probes[i].node +
                    ") at=" + std::to_string(probes[i].time) + "\r\n";
        deck += extraMeasures + ".end\r\n";
        batch = RunEngineBatch(deck, "menuanalog");
        EXPECT_TRUE(batch.exitedCleanly) << deck << batch.output;
        EXPECT_EQ(batch.output.find("rror"), std::string::npos) << deck << batch.output;

        CSimulation* tran = doc.GetSimIF()->GetAnalysis(kAnalysisTran);
        EXPECT_NE(tran, nullptr);
        if (tran == nullptr) return nullptr;
        EXPECT_TRUE(tran->SetParamByName("tstep", tstep));
        EXPECT_TRUE(tran->SetParamByName("tstop", tstop));
        tran->m_enabled = 1;
        const std::string framed = doc.BuildEngineDeck(-1, 0);
        EXPECT_FALSE(framed.empty()) << doc.GetDeckProblem();
        const EngineTranscript& t = run.RunDeck(framed);
        const StreamAnalysis* result = t.Find("TRAN");
        EXPECT_NE(result, nullptr) << framed << run.Stderr();
        if (result == nullptr) return nullptr;
        for (size_t i = 0; i < probes.size(); ++i) {
            const Probe& p = probes[i];
            SCOPED_TRACE(p.node + " at " + std::to_string(p.time));
            const double engine = ValueAt(*result, p.node, p.time);
            const double measured = MeasuredValue(batch.output, "p" + std::to_string(i));
            EXPECT_NEAR(engine, p.expected, p.tolerance) << framed;
            EXPECT_NEAR(measured, p.expected, p.tolerance) << deck << batch.output;
            EXPECT_NEAR(engine, measured, p.tolerance / 4) << framed;
        }
        return result;
    }

    // The value of the vector at the first point at or after the time.
    static double ValueAt(const StreamAnalysis& tran, const std::string& name, double time) {
        for (const StreamPoint& point : tran.points) {
            if (point.index >= time) return point.Real(name);
        }
        ADD_FAILURE() << "no point at " << time;
        return NAN;
    }

    CCktDoc doc;
    BatchRun batch;
    XrezerRun run;
    int m_column = 0;
};

TEST_F(MenuAnalogRoad, BehavioralSourcesFollowTheirEquations) {
    Drive("B1", "in", "V=1.5");
    Drive("B2", "out", "V=2*v(in)");
    Resistor("R1", "out", "0", "1k");
    // As the database gives them, before anything is typed: 1 V and 1 mA
    // (into 1k beside the deck's 1G shunt).
    Place("arbitrary_Voltage_Source", "B3", {"dv", "0"});
    Resistor("R2", "dv", "0", "1k");
    Place("arbitrary_Current_Source", "B4", {"0", "di"});
    Resistor("R3", "di", "0", "1k");
    const std::string deck = Deck();
    EXPECT_THAT(deck, HasSubstr("B2 out  0 V=2*v(in)\r\n"));
    EXPECT_THAT(deck, HasSubstr("B3 dv  0 V=1\r\n"));
    EXPECT_THAT(deck, HasSubstr("B4 0  di I=1m\r\n"));
    Transient("1u", "10u",
              {{"out", 5e-6, 3.0, 1e-5}, {"dv", 5e-6, 1.0, 1e-5}, {"di", 5e-6, 1.0, 1e-5}});
}

// Two inductors of the circuit, 1 mH and 4 mH, coupled fully by the menu's
// coupling part, which names L1 and L2: the secondary's voltage is twice
// the primary's at every instant.
TEST_F(MenuAnalogRoad, CoupledInductorsTransformTheirTurnsRatio) {
    Drive("B1", "src", "V=sin(2*pi*10k*time)");
    Resistor("RS", "src", "p", "1");
    CPart* l1 = Place("Inductor", "L1", {"p", "0"});
    CPart* l2 = Place("Inductor", "L2", {"s", "0"});
    ASSERT_TRUE(l1 != nullptr && l2 != nullptr);
    l1->GetBehavior()->SetParamByName("inductance", "1m");
    l2->GetBehavior()->SetParamByName("inductance", "4m");
    Resistor("RL", "s", "0", "10k");
    CPart* k = Place("Inductive_coupling", "K1", {});
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->WriteRezerLines(0, 1, 1), "K1 L1 L2 1");
    // A crest and a trough of the 10 kHz sine.
    Transient("0.2u", "0.5m",
              {{"p", 0.425e-3, 1.0, 0.02},
               {"s", 0.425e-3, 2.0, 0.04},
               {"p", 0.475e-3, -1.0, 0.02},
               {"s", 0.475e-3, -2.0, 0.04}});
}

// An empty BSIM3 inverter: its output is high while the input is low and
// low once the input is high.
TEST_F(MenuAnalogRoad, Bsim3InverterInverts) {
    Drive("B1", "vdd", "V=3.3");
    Drive("B2", "in", "V=3.3*u(time-1u)");
    Place("mos_bsim3_n", "M1", {"out", "in", "0", "0"});
    Place("mos_bsim3_p", "M2", {"out", "in", "vdd", "vdd"});
    Resistor("RL", "out", "0", "100Meg");
    const std::string deck = Deck();
    EXPECT_THAT(deck, HasSubstr(".model MNBSIM3 nmos  level = 8"));
    EXPECT_THAT(deck, HasSubstr(".model MPBSIM3 pmos  level = 8"));
    Transient("10n", "3u", {{"out", 0.5e-6, 3.3, 0.01}, {"out", 2.5e-6, 0.0, 0.01}});
}

// H(s) = 2000 / (s + 4000) after a step of 1 V at 0.1 ms:
// 0.5 (1 - exp(-(t - 0.1 ms) / 0.25 ms)).
TEST_F(MenuAnalogRoad, ContinuousTransferFunctionAnswersAStep) {
    Drive("B1", "in", "V=u(time-0.1m)");
    CPart* h = Place("CFFM", "U1", {"in", "out", "0"});
    ASSERT_NE(h, nullptr);
    h->GetBehavior()->SetParamByName("HDeg", "1");
    h->GetBehavior()->SetParamByName("Coeff_Den", "1 4000");
    h->GetBehavior()->SetParamByName("Coeff_Num", "0 2000");
    Transient("1u", "2m",
              {{"out", 0.05e-3, 0.0, 1e-3},
               {"out", 0.35e-3, 0.5 * (1 - std::exp(-1.0)), 5e-3},
               {"out", 1.9e-3, 0.5, 5e-3}});
}

// H(z) = 1 / z clocked at 1 kHz: the input a clock period late.
TEST_F(MenuAnalogRoad, DiscreteTransferFunctionDelaysByAClockPeriod) {
    Drive("B1", "in", "V=u(time-1m)");
    CPart* h = Place("ZFFM", "U1", {"in", "out"});
    ASSERT_NE(h, nullptr);
    h->GetBehavior()->SetParamByName("ZDEG", "1");
    h->GetBehavior()->SetParamByName("COEFF_DEN", "1 0 0");
    h->GetBehavior()->SetParamByName("COEFF_NUM", "0 0 1");
    Transient("1u", "4m",
              {{"out", 1.5e-3, 0.0, 1e-3}, {"out", 1.9e-3, 0.0, 1e-3}, {"out", 2.5e-3, 1.0, 1e-3}});
}

// The model's own breakpoints: (0, 0), (0.1, 0.5), (0.2, 0), (0.3, -0.1)
// and (0.5, 0), read between them.
TEST_F(MenuAnalogRoad, PiecewiseLinearModelFollowsItsBreakpoints) {
    const struct {
        const char* x;
        double y;
    } points[] = {{"0.05", 0.25}, {"0.15", 0.25}, {"0.25", -0.05}, {"0.4", -0.05}};
    std::vector<Probe> probes;
    int n = 0;
    for (const auto& p : points) {
        ++n;
        const std::string in = "in" + std::to_string(n), out = "out" + std::to_string(n);
        Drive("B" + std::to_string(n), in, std::string("V=") + p.x);
        Place("PWLM", "U" + std::to_string(n), {in, out, "0"});
        probes.push_back({out, 5e-6, p.y, 2e-3});
    }
    Transient("1u", "10u", probes);
}

// With the input at rest the loop's oscillator runs free: its square wave
// has the period of the free-running frequency, here 1 kHz. The timing
// parts (1k, 1u) keep the oscillator's control voltage, 2 Ct Rt Freq Vpp =
// 2 V, under its threshold, so it is not clipped.
TEST_F(MenuAnalogRoad, PhaseLockedLoopRunsFreeAtItsFrequency) {
    CPart* pll = Place("APLL", "U1", {"0", "pd", "lf", "tri", "sq"});
    ASSERT_NE(pll, nullptr);
    pll->GetBehavior()->SetParamByName("Freq", "1k");
    pll->GetBehavior()->SetParamByName("Rt", "1k");
    pll->GetBehavior()->SetParamByName("Ct", "1u");
    pll->GetBehavior()->SetParamByName("Vt", "10");
    Resistor("RL", "sq", "0", "1Meg");
    // The triangle swings between -0.5 V and 0.5 V; its rises through 0.1 V
    // come once a period.
    const StreamAnalysis* tran = Transient(
        "1u", "5m", {},
        ".meas tran r2 when v(tri)=0.1 rise=2\r\n.meas tran r3 when v(tri)=0.1 rise=3\r\n");
    ASSERT_NE(tran, nullptr);
    EXPECT_NEAR(MeasuredValue(batch.output, "r3") - MeasuredValue(batch.output, "r2"), 1e-3, 2e-5)
        << batch.output;
    std::vector<double> rises;
    for (size_t i = 1; i < tran->points.size(); ++i) {
        if (tran->points[i - 1].Real("tri") < 0.1 && tran->points[i].Real("tri") >= 0.1)
            rises.push_back(tran->points[i].index);
    }
    ASSERT_GE(rises.size(), 3u);
    EXPECT_NEAR(rises[2] - rises[1], 1e-3, 2e-5);
    // The square wave of amplitude 1 is high while the triangle rises (to
    // its crest 0.2 ms after the rise through 0.1 V) and low while it falls.
    EXPECT_NEAR(ValueAt(*tran, "sq", rises[1] + 0.1e-3), 1.0, 1e-3);
    EXPECT_NEAR(ValueAt(*tran, "sq", rises[1] + 0.45e-3), -1.0, 1e-3);
}

}  // namespace
