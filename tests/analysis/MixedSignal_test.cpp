// Wires joining analog and digital model pins: the split at each net
// rebuild, the names of the split-off wires, the converter lines and bridge
// cards in the deck, and a mixed circuit run whole in the engine.
#include "analysis/MixedSignal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DeckSetup_support.h"
#include "analysis/AnalysisKind.h"
#include "behaviors/BehPin.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/ConverterBehaviors.h"
#include "behaviors/Devices_support.h"
#include "behaviors/EngineMeasure_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/XRezerBehavior.h"
#include "engine/SimIF.h"
#include "model/ExtPin.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "model/segment_support.h"
#include "platform/ScriptedUi.h"
#include "xrezer/Xrezer_support.h"

namespace {

bool HaveNgspiceForMixed() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

struct DigitalPin {
    std::string name;
    int32_t direction;
};

// A code-model part whose pins are all digital, each on its node. Its
// process model, of the code model's type, is listed in the circuit.
CPart* Digital(DeviceCircuit& circuit, const std::string& name, const std::vector<DigitalPin>& pins,
               const std::vector<std::string>& nodes, const std::string& codeModel = "d_inverter") {
    auto* behavior = static_cast<CXRezerBehavior*>(CreateBehavior(kClassXRezer, ""));
    std::vector<std::string> names;
    for (const DigitalPin& p : pins) {
        // Taken before the name is added, so it counts 0, 1 and so on: the position in pins, which
        // the tests pass to Draw and MixedWireOf.
        const int k = static_cast<int>(names.size());
        auto* pin = new CBehPin(p.name, k, 0, k);
        pin->m_domain = kDomainDigital;
        pin->m_direction = p.direction;
        behavior->AdoptPin(pin);
        names.push_back(p.name);
    }
    // A new model type for each part, so a test can add a parameter definition to one part's type,
    // as the digital source test does, without changing another part.
    auto* type = new CPrimitiveModelType;
    type->m_identifiers = {codeModel};
    auto* model = new CPrimitiveModel;
    model->SetModelType(type);
    model->SetName("m_" + name);
    model->SetDocument(&circuit.doc);
    model->AddToList(circuit.doc.GetProcessModels());
    model->AddRef();
    behavior->SetProcessModel(model);
    CPart* part = circuit.Place(name, behavior, nodes, names);
    behavior->SetPartName(name);
    return part;
}

CPart* Resistor(DeviceCircuit& circuit, const std::string& name, const std::string& a,
                const std::string& b) {
    CPart* r = circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
    BehaviorOf<CResistorBehavior>(r).SetParamText(1, "1k");
    // Analog as the parts database gives the pins.
    r->GetBehavior()->SetDefaultPinDomains();
    return r;
}

void Ground(DeviceCircuit& circuit) {
    circuit.Place("GND", kClassGround, {"0"})->GetBehavior()->SetDefaultPinDomains();
}

// The wire is looked up anew at each call, since a rebuild can move the pin to a split-off wire.
CWire* MixedWireOf(CPart* part, int pin) { return part->GetIntPin(pin)->GetWire(); }

// Draws a wire from pin a of one part to pin b of another: left of each
// pin, down to a lane of its own below the parts, and across, so no two
// drawn wires share a corner.
void Draw(DeviceCircuit& circuit, CPart* a, int pa, CPart* b, int pb) {
    // Keeps rising over all tests in the process and is not reset, so the coordinates depend on
    // the tests run before; the checks look at connections, not positions.
    static int lane = 0;
    ++lane;
    CVertex* from = a->GetExtPin(pa)->GetVertex();
    CVertex* to = b->GetExtPin(pb)->GetVertex();
    const int32_t y = 4000 + 64 * lane;
    // The lane height y does not repeat, but the offset does after 32 lanes. Lane 1 gives y = 4064
    // and off = 316: a pin at (1000, 200) joined to one at (2000, 200) gets the corners (684,
    // 200), (684, 4064), (1684, 4064) and (1684, 200).
    const int32_t off = 300 + 16 * (lane % 32);
    const std::pair<int32_t, int32_t> corners[] = {
        {from->x - off, from->y}, {from->x - off, y}, {to->x - off, y}, {to->x - off, to->y}};
    CVertex* previous = from;
    for (const auto& [x, cy] : corners) {
        CVertex* corner = nullptr;
        circuit.doc.AddVertexAt(x, cy, corner, false, -1);
        AddSegmentBetween(circuit.doc, previous, corner);
        previous = corner;
    }
    AddSegmentBetween(circuit.doc, previous, to);
    // Tells the next UpdateWires or deck generation that the nets have to be worked out again with
    // the new segments.
    circuit.doc.wiringOutOfDate = true;
}

int PinCount(const CBehavior* converter) {
    // -1 keeps a converter that was not made apart from one that exists but has no pins, which
    // counts 0.
    return converter != nullptr ? converter->GetPinCount() : -1;
}

using MixedSignalWires = BuiltInTypesTest;

// Each case puts one set of pins on net "a" and rebuilds with converters on. A net with both
// domains is cut in two: the analog pins keep wire "a", the digital pins move to a new wire, and
// the converter gets one pin on each. A digital pin that can drive, output or bidirectional, asks
// for the D/A converter; inputs alone ask for the A/D converter.
TEST_F(MixedSignalWires, WiresAreSplitByTheirPins) {
    enum Kind { kNone, kAD, kDA };
    struct Case {
        const char* what;
        bool analog;
        std::vector<int32_t> digital;  // the directions of the digital pins on "a"
        Kind converter;
    } cases[] = {
        {"analog and a digital input", true, {kDirectionInput}, kAD},
        {"analog and a digital output", true, {kDirectionOutput}, kDA},
        {"analog and a bidirectional pin", true, {kDirectionBidirectional}, kDA},
        {"analog, a digital input and a digital output",
         true,
         {kDirectionInput, kDirectionOutput},
         kDA},
        {"digital pins only", false, {kDirectionInput, kDirectionOutput}, kNone},
        {"analog pins only", true, {}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        Ground(circuit);
        Resistor(circuit, "R1", "b", "0");
        // With an analog pin present, R2 gives the net its name and the gates stay unnamed;
        // otherwise the first gate must name it, since FindWireByName looks for "a" below.
        CPart* r2 = c.analog ? Resistor(circuit, "R2", "a", "0") : nullptr;
        std::vector<CPart*> gates;
        for (int32_t direction : c.digital) {
            const std::string name = "G" + std::to_string(gates.size() + 1);
            // Only the first gate of a digital net names it "a".
            const bool names = !c.analog && gates.empty();
            gates.push_back(
                Digital(circuit, name, {{"P", direction}},
                        names ? std::vector<std::string>{"a"} : std::vector<std::string>{}));
            if (r2 != nullptr)
                Draw(circuit, gates.back(), 0, r2, 0);
            else if (gates.size() > 1)
                Draw(circuit, gates.back(), 0, gates.front(), 0);
        }
        ASSERT_TRUE(circuit.doc.UpdateWires(false, true, false));
        CWire* a = circuit.doc.FindWireByName("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name, "a");

        std::vector<CWire*> mixed;
        circuit.doc.CollectMixedSignalWires(mixed);
        EXPECT_TRUE(mixed.empty()) << "every mixed wire was split";
        switch (c.converter) {
            case kNone:
                EXPECT_EQ(circuit.doc.GetADConverter(), nullptr);
                EXPECT_EQ(circuit.doc.GetDAConverter(), nullptr);
                for (CPart* gate : gates) EXPECT_EQ(MixedWireOf(gate, 0), a);
                break;
            case kAD:
            case kDA: {
                CBehavior* used = c.converter == kAD ? circuit.doc.GetADConverter()
                                                     : circuit.doc.GetDAConverter();
                CBehavior* unused = c.converter == kAD ? circuit.doc.GetDAConverter()
                                                       : circuit.doc.GetADConverter();
                // Each of these cases has one mixed net, so the used converter has exactly one pin
                // pair. The other one exists too but stays at 0 pins; a null here would show as
                // -1.
                ASSERT_EQ(PinCount(used), 2);
                EXPECT_EQ(PinCount(unused), 0);
                // Digital pin first, then analog; each on its side's wire.
                EXPECT_EQ(used->GetPin(0)->m_domain, kDomainDigital);
                EXPECT_EQ(used->GetPin(1)->m_domain, kDomainAnalog);
                EXPECT_EQ(used->GetPin(1)->GetFirstWire(), a);
                CWire* split = used->GetPin(0)->GetFirstWire();
                ASSERT_NE(split, nullptr);
                EXPECT_NE(split, a);
                // The new name must clash neither with the analog side nor with ground: a digital
                // wire called "0" would be read as ground in the deck.
                EXPECT_NE(split->name, "a");
                EXPECT_NE(split->name, "0");
                for (CPart* gate : gates) {
                    EXPECT_EQ(MixedWireOf(gate, 0), split);
                    EXPECT_EQ(gate->GetIntPin(0)->nodeName, split->name);
                }
                EXPECT_EQ(MixedWireOf(r2, 0), a);
                EXPECT_EQ(r2->GetIntPin(0)->nodeName, "a");
                EXPECT_TRUE(MixedSignal::IsAllAnalog(*a));
                EXPECT_TRUE(MixedSignal::IsAllDigital(*split));
                EXPECT_EQ(MixedSignal::HasDigitalDriver(*split), c.converter == kDA);
                break;
            }
        }
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    }
}

TEST_F(MixedSignalWires, WireTestsCountTheModelPinsBehindThePartPins) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    Ground(circuit);
    CPart* r1 = Resistor(circuit, "R1", "a", "0");
    CPart* g1 = Digital(circuit, "G1", {{"In", kDirectionInput}, {"Y", kDirectionOutput}}, {});
    CPart* g2 = Digital(circuit, "G2", {{"In", kDirectionInput}}, {"d"});
    Draw(circuit, g1, 0, r1, 0);
    Draw(circuit, g1, 1, g2, 0);
    // Converters off: the mixed wire stays whole.
    ASSERT_TRUE(circuit.doc.UpdateWires(false, false, false));
    CWire* a = circuit.doc.FindWireByName("a");
    CWire* d = circuit.doc.FindWireByName("d");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(MixedSignal::IsMixedSignal(*a));
    EXPECT_FALSE(MixedSignal::IsAllAnalog(*a));
    EXPECT_FALSE(MixedSignal::IsAllDigital(*a));
    // "a" has a digital pin, but it is an input, so nothing digital drives the net; with
    // converters on, this is the A/D case.
    EXPECT_FALSE(MixedSignal::HasDigitalDriver(*a));
    EXPECT_FALSE(MixedSignal::IsMixedSignal(*d));
    EXPECT_TRUE(MixedSignal::IsAllDigital(*d));
    EXPECT_TRUE(MixedSignal::HasDigitalDriver(*d));
    std::vector<CWire*> mixed;
    circuit.doc.CollectMixedSignalWires(mixed);
    EXPECT_EQ(mixed, std::vector<CWire*>{a});
    // A wire without pins is neither all analog nor all digital: both tests need at least one pin
    // and do not take an empty set as true.
    CWire empty;
    EXPECT_FALSE(MixedSignal::IsMixedSignal(empty));
    EXPECT_FALSE(MixedSignal::IsAllAnalog(empty));
    EXPECT_FALSE(MixedSignal::IsAllDigital(empty));
    EXPECT_FALSE(MixedSignal::HasDigitalDriver(empty));
}

TEST_F(MixedSignalWires, SplitOffNamesAreFreeAndNeverZero) {
    DeviceCircuit circuit;
    for (const char* name : {"3", "X", "5"}) {
        CWire* wire = nullptr;
        circuit.doc.NewWire(wire);
        wire->name = name;
    }
    // Names can be in use without a wire of that name: "4" as a key of the probe map, "7" as a key
    // of the net name map. The search has to skip these as well.
    circuit.doc.m_nodeToProbe["4"] = "r1_1";
    circuit.doc.netNameMap["7"] = "OUT";
    MixedSignal::WireNames names(circuit.doc);
    struct Case {
        int start;
        const char* base;
        const char* expected;
    } cases[] = {
        {0, nullptr, "1"},     // "0" is ground
        {3, nullptr, "6"},     // 3 and 5 are wires, 4 a probe node
        {7, nullptr, "8"},     // 7 names a marker's net
        {-1, "x", "x_1"},      // wire names compare without case
        {-1, "0", "0_1"},      // never ground
        {-1, "dig", "dig"},    // free as it stands
        {-1, "dig", "dig_1"},  // taken by the case before
    };
    for (const Case& c : cases) {
        // A null base selects the number search, which counts up to the first free one: 3, 4 and 5
        // are in use, so 3 gives 6. A base is kept if free, or else gets a suffix. The cases share
        // one WireNames, so their order matters: "dig" stays the first time and becomes "dig_1"
        // the second.
        const std::string name =
            c.base == nullptr ? names.MakeUnique(c.start) : names.MakeUniqueFrom(c.base);
        EXPECT_EQ(name, c.expected) << c.start << " " << (c.base ? c.base : "");
        names.Take(name);
    }
}

TEST_F(MixedSignalWires, TheDigitalSideKeepsItsNameOverRebuilds) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    Ground(circuit);
    CPart* r1 = Resistor(circuit, "R1", "a", "0");
    CPart* g1 = Digital(circuit, "G1", {{"In", kDirectionInput}}, {});
    Draw(circuit, g1, 0, r1, 0);
    ASSERT_TRUE(circuit.doc.UpdateWires(false, true, false));
    const std::string first = MixedWireOf(g1, 0)->name;
    EXPECT_NE(first, "a");
    for (int i = 0; i < 3; ++i) {
        // Flagged by hand, as nothing in the drawing changes between rounds and the wires would
        // otherwise count as current.
        circuit.doc.wiringOutOfDate = true;
        ASSERT_TRUE(circuit.doc.UpdateWires(false, true, false));
        EXPECT_EQ(MixedWireOf(g1, 0)->name, first);
        // Still one pin pair: pins left over from the build before would make it 4 after the first
        // round.
        EXPECT_EQ(PinCount(circuit.doc.GetADConverter()), 2);
    }
}

// ---- the deck ----------------------------------------------------------------------------

std::string BridgeCards(const char* daHigh) {
    // Compared character by character, so the double blanks and the leading line break count. Only
    // out_high varies: out_undef stays 2.5 even with a high level of 3.3.
    return std::string("\r\n.model daConverter dac_bridge  out_low = 0 out_high = ") + daHigh +
           " out_undef = 2.5 t_rise = 1n t_fall = 1n"
           "\r\n.model adConverter adc_bridge  in_low = .5 in_high = 4.5 rise_delay = 1n "
           "fall_delay = 1n";
}

TEST_F(MixedSignalWires, BridgeCardsTakeTheOptionsOrTheirDefaults) {
    DeviceCircuit circuit;
    CSimIF* simIF = circuit.doc.GetSimIF();
    ASSERT_NE(simIF, nullptr);
    EXPECT_EQ(circuit.doc.WriteBridgeModels(), BridgeCards("5"));
    ASSERT_TRUE(simIF->SetOptionByName("qk_daOutHigh", "3.3"));
    EXPECT_EQ(circuit.doc.WriteBridgeModels(), BridgeCards("3.3"));
    // Given, then cleared: the default again.
    simIF->FindOptionValue("qk_daOutHigh")->SetSpecified(false);
    EXPECT_EQ(circuit.doc.WriteBridgeModels(), BridgeCards("5"));
}

// V1 drives "in", an inverter G1 reads it and drives "out", R1 loads "out".
void BuildInverterRoad(DeviceCircuit& circuit) {
    Ground(circuit);
    CPart* v1 = circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"in", "0"});
    v1->GetBehavior()->SetDefaultPinDomains();
    auto& source = BehaviorOf<CVSourceBehavior>(v1);
    source.SelectTransientKind(kTranPulse);
    // In the order of SPICE's PULSE: low 0, high 5, delay 1u, rise 1n, fall 1n, width 2u, period
    // 4u. The input is low until 1u, high until about 3u and low again until 5u. The ids start at
    // 1 and the array at 0, hence id - 1.
    const char* const pulse[] = {"0", "5", "1u", "1n", "1n", "2u", "4u"};
    for (int id = 1; id <= 7; ++id)
        source.GetTransient(kTranPulse)->FindParam(id)->Parse(pulse[id - 1]);
    CPart* g1 = Digital(circuit, "G1", {{"In", kDirectionInput}, {"Y", kDirectionOutput}}, {});
    CPart* r1 = Resistor(circuit, "R1", "out", "0");
    // G1 is placed without nodes; these two wires put its input on "in" and its output on "out",
    // which makes both nets mixed.
    Draw(circuit, g1, 0, v1, 0);
    Draw(circuit, g1, 1, r1, 0);
    circuit.doc.SetTitle("mixed road");
}

TEST_F(MixedSignalWires, DeckCarriesTheConverterLinesAndBridgeCards) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    BuildInverterRoad(circuit);
    // No UpdateWires call comes before this: generating the deck splits the flagged wiring itself.
    // The split-off names exist only from here on, so they are read from G1 afterwards.
    const std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
    EXPECT_EQ(circuit.doc.GetDeckProblem(), "") << deck;
    CPart* g1 = nullptr;
    for (CElementInList* e : circuit.doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part != nullptr && part->GetInstanceName() == "G1") g1 = part;
    }
    ASSERT_NE(g1, nullptr);
    const std::string dIn = MixedWireOf(g1, 0)->name;
    const std::string dOut = MixedWireOf(g1, 1)->name;
    // Both lines run from input to output: the A/D converter takes analog "in" to the digital wire
    // at G1's input, the D/A converter takes the digital wire at G1's output to analog "out". The
    // uneven blanks inside the brackets are matched exactly.
    EXPECT_NE(deck.find("\r\nA_ADconverterAuto [ in] [ " + dIn +
                        "] adConverter\r\n"
                        "A_DAconverterAuto [" +
                        dOut + " ] [out ] daConverter\r\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find(BridgeCards("5")), std::string::npos) << deck;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST_F(MixedSignalWires, AConverterPinWithoutAWireStopsTheRun) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    BuildInverterRoad(circuit);
    // The converters exist only after this rebuild. It also leaves the wiring current, so building
    // the deck does not put the removed wire back.
    ASSERT_TRUE(circuit.doc.UpdateWires(false, true, false));
    CBehPin* analog = circuit.doc.GetADConverter()->GetPin(1);
    analog->RemoveWire(analog->GetFirstWire());
    // A converter pin without a wire ends the build with an empty deck, which a caller has to
    // check for before it starts the engine; the reason is left in GetDeckProblem.
    EXPECT_EQ(circuit.doc.BuildEngineDeck(-1, 0), "");
    EXPECT_EQ(circuit.doc.GetDeckProblem(), "Cannot generate deck.  Problem with circuit.");
    const char* message = "No wire attached to pin of A to D converter.";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{message, message}));
}

TEST_F(MixedSignalWires, NoBridgeCardsWithoutAMixedWire) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    Ground(circuit);
    Resistor(circuit, "R1", "a", "0");
    const std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
    // One word covers the converter lines and the cards, since both name adConverter or
    // daConverter.
    EXPECT_EQ(deck.find("Converter"), std::string::npos) << deck;
    EXPECT_EQ(circuit.doc.GetADConverter(), nullptr);
}

// The resistor sees the inverted pulse: high while the input is low and
// low while it is high, at the bridge's high level.
TEST_F(MixedSignalWires, InverterRoadRunsInTheEngine) {
    if (!HaveNgspiceForMixed()) GTEST_SKIP() << "ngspice is not installed";
    // The second pass changes only the D/A high level, so a deck that ignored the option would
    // pass with 5 and fail with 3.3.
    for (const char* high : {"5", "3.3"}) {
        SCOPED_TRACE(high);
        ScriptedUi ui;
        DeviceCircuit circuit;
        BuildInverterRoad(circuit);
        if (std::string(high) != "5") {
            ASSERT_TRUE(circuit.doc.GetSimIF()->SetOptionByName("qk_daOutHigh", high));
        }
        std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
        ASSERT_EQ(circuit.doc.GetDeckProblem(), "") << deck;
        const std::string tail = ".END\r\n";
        ASSERT_EQ(deck.substr(deck.size() - tail.size()), tail);
        // The engine takes .END as the end of the deck, so the added lines must take its place and
        // bring an .end of their own.
        deck.resize(deck.size() - tail.size());
        // The times sit in the flat parts of the pulse: 0.5u before the rise at 1u, 2u between the
        // edges at 1u and 3u, 4u before the next rise at 5u. Input 0 is below in_low .5, so the
        // inverter gives high; input 5 is above in_high 4.5, so it gives low, which the bridge
        // puts out as 0.
        deck +=
            ".tran 10n 6u\r\n.meas tran lowin find v(out) at=0.5u\r\n"
            ".meas tran highin find v(out) at=2u\r\n.meas tran lowagain find v(out) "
            "at=4u\r\n.end\r\n";
        const BatchRun run = RunEngineBatch(deck, "mixedroad");
        ASSERT_TRUE(run.exitedCleanly) << deck << run.output;
        EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
        EXPECT_NEAR(MeasuredValue(run.output, "lowin"), std::stod(high), 1e-6) << run.output;
        EXPECT_NEAR(MeasuredValue(run.output, "highin"), 0.0, 1e-6) << run.output;
        EXPECT_NEAR(MeasuredValue(run.output, "lowagain"), std::stod(high), 1e-6) << run.output;
    }
}

// The value of the vector at the first point at or after the time.
double ValueAt(const StreamAnalysis& tran, const std::string& name, double time) {
    // Relies on points in rising time. The point found may lie a little after the time asked for,
    // which does not matter where the signal is flat, as at the times the tests ask for.
    for (const StreamPoint& point : tran.points) {
        if (point.index >= time) return point.Real(name);
    }
    ADD_FAILURE() << "no point at " << time;
    // NAN makes the caller's EXPECT_NEAR fail too, as no comparison with it is true.
    return NAN;
}

// The same circuit through the engine program: the resistor's values, and
// the events of the two digital nets the converters made.
TEST_F(MixedSignalWires, InverterRoadRunsThroughTheEngineProgram) {
    if (!HaveNgspiceForMixed()) GTEST_SKIP() << "ngspice is not installed";
    for (const char* high : {"5", "3.3"}) {
        SCOPED_TRACE(high);
        ScriptedUi ui;
        DeviceCircuit circuit;
        BuildInverterRoad(circuit);
        CSimIF& simIF = *circuit.doc.GetSimIF();
        if (std::string(high) != "5") {
            ASSERT_TRUE(simIF.SetOptionByName("qk_daOutHigh", high));
        }
        // Takes the place of the .tran line that the batch test adds by hand. It has to come
        // before BuildEngineDeck, so that the framed deck contains the analysis.
        SelectAnalysis(simIF, kAnalysisTran, {{"tstep", "10n"}, {"tstop", "6u"}});
        const std::string framed = circuit.doc.BuildEngineDeck(-1, 0);
        ASSERT_FALSE(framed.empty()) << circuit.doc.GetDeckProblem();
        XrezerRun run;
        const EngineTranscript& t = run.RunDeck(framed);
        const StreamAnalysis* tran = t.Find("TRAN");
        ASSERT_NE(tran, nullptr) << framed << run.Stderr();
        EXPECT_NEAR(ValueAt(*tran, "out", 0.5e-6), std::stod(high), 1e-6) << framed;
        EXPECT_NEAR(ValueAt(*tran, "out", 2e-6), 0.0, 1e-6) << framed;
        EXPECT_NEAR(ValueAt(*tran, "out", 4e-6), std::stod(high), 1e-6) << framed;

        CPart* g1 = nullptr;
        for (CElementInList* e : circuit.doc.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part != nullptr && part->GetInstanceName() == "G1") g1 = part;
        }
        ASSERT_NE(g1, nullptr);
        std::vector<std::string> names;
        auto dict = std::find(tran->lines.begin(), tran->lines.end(), ">EVTDICT");
        auto end = std::find(tran->lines.begin(), tran->lines.end(), ">ENDDICT");
        ASSERT_NE(dict, tran->lines.end());
        // The rows between the two marks are an index and a name; only the names are kept. Both
        // lists are then sorted, since the order in which the engine lists its nets is not tested.
        for (auto it = dict + 1; it != end; ++it) {
            std::istringstream row(*it);
            std::string index, name;
            row >> index >> name;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        // The engine's names are expected in lower case, so the wires' names are lowered to match.
        // Full equality also shows that no analog net is listed as digital.
        std::vector<std::string> digital = {ToLower(MixedWireOf(g1, 0)->name),
                                            ToLower(MixedWireOf(g1, 1)->name)};
        std::sort(digital.begin(), digital.end());
        EXPECT_EQ(names, digital);
        size_t events = 0;
        bool inEvents = false;
        for (const std::string& line : tran->lines) {
            if (line == ">EVTDATA" || line == ">ENDDATA")
                inEvents = line == ">EVTDATA";
            else if (inEvents)
                ++events;
        }
        // Both nets start, then each changes at each of the two edges.
        EXPECT_GE(events, 6u);
    }
}

// A one-bit digital source whose vector goes high at 1 us and low at 3 us
// drives R1 through the bridge the deck makes. The source's model keeps
// the vector as a text-file parameter: the deck writes it beside the run
// and its card names it, for the engine and the engine program alike.
TEST_F(MixedSignalWires, DigitalSourceRoadRunsFromTheDecksOwnVectorFile) {
    if (!HaveNgspiceForMixed()) GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    Ground(circuit);
    CPart* s1 = Digital(circuit, "S1", {{"Out", kDirectionOutput}}, {}, "d_source");
    // A source's pins are a bus to the engine, here of one bit.
    BehaviorOf<CXRezerBehavior>(s1).GetPin(0)->m_busIndex = 3;
    CPrimitiveModel* model = BehaviorOf<CXRezerBehavior>(s1).GetProcessModel();
    // The definition gives the model a parameter input_file, and the value added next holds its
    // contents. Digital made the type for this part alone, so no other model gains the parameter.
    auto defn = std::make_unique<CParmDefn>();
    defn->m_name = "input_file";
    defn->m_flags = CParmDefn::kSettable | kValueTextFile;
    model->GetModelType()->AddDefn(std::move(defn));
    // Rows of time and state after a comment row: 0 from the start, 1 from 1u, 0 from 3u. The
    // bridge turns these into 0, 5 and 0 at R1, read below at 0.5u, 2u and 3.5u.
    model->AddValue(std::make_unique<CValue>("* time value\r\n0 0s\r\n1u 1s\r\n3u 0s\r\n",
                                             kValueTextFile, 0));
    CPart* r1 = Resistor(circuit, "R1", "out", "0");
    Draw(circuit, s1, 0, r1, 0);
    circuit.doc.SetTitle("source road");

    // A data folder with capitals, as the user's own folders often are.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("z9-SourceRoad-" + std::to_string(::getpid()));
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folder. The capitals matter because a path turned to lower case would miss the
    // folder on a case-sensitive file system.
    std::filesystem::create_directories(folder);
    const std::string keptFolder = SimulationDataDirectory;
    SimulationDataDirectory = folder.string();
    std::string deck = circuit.doc.GenerateDeck(true, -1, 0, false);
    ASSERT_EQ(circuit.doc.GetDeckProblem(), "") << deck;
    CSimIF& simIF = *circuit.doc.GetSimIF();
    SelectAnalysis(simIF, kAnalysisTran, {{"tstep", "10n"}, {"tstop", "4u"}});
    const std::string framed = circuit.doc.BuildEngineDeck(-1, 0);
    // Put back once both decks are made: they carry the path themselves, so the engine runs below
    // no longer need the setting.
    SimulationDataDirectory = keptFolder;
    ASSERT_FALSE(framed.empty()) << circuit.doc.GetDeckProblem();
    // No engine has started yet, so the file comes from writing the decks. Its name is the
    // model's, m_S1, with .txt added.
    EXPECT_TRUE(std::filesystem::exists(folder / "m_S1.txt"));

    const std::string tail = ".END\r\n";
    ASSERT_EQ(deck.substr(deck.size() - tail.size()), tail) << deck;
    deck.resize(deck.size() - tail.size());
    deck +=
        ".tran 10n 4u\r\n.meas tran before find v(out) at=0.5u\r\n"
        ".meas tran high find v(out) at=2u\r\n.meas tran after find v(out) at=3.5u\r\n.end\r\n";
    const BatchRun batch = RunEngineBatch(deck, "sourceroad");
    ASSERT_TRUE(batch.exitedCleanly) << deck << batch.output;
    EXPECT_EQ(ToLower(batch.output).find("cannot open"), std::string::npos) << deck << batch.output;
    EXPECT_NEAR(MeasuredValue(batch.output, "before"), 0.0, 1e-6) << deck << batch.output;
    EXPECT_NEAR(MeasuredValue(batch.output, "high"), 5.0, 1e-6) << deck << batch.output;
    EXPECT_NEAR(MeasuredValue(batch.output, "after"), 0.0, 1e-6) << deck << batch.output;

    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(framed);
    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr) << framed << run.Stderr();
    EXPECT_NEAR(ValueAt(*tran, "out", 0.5e-6), 0.0, 1e-6) << framed;
    EXPECT_NEAR(ValueAt(*tran, "out", 2e-6), 5.0, 1e-6) << framed;
    EXPECT_NEAR(ValueAt(*tran, "out", 3.5e-6), 0.0, 1e-6) << framed;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // Last, because both engine runs read the vector file in this folder.
    std::filesystem::remove_all(folder);
}

}  // namespace
