// A digital circuit written as the text a digital subcircuit model reads:
// the header, the ports (node markers marked as ports and the input and
// output port parts that stand for the subcircuit's pins; no probes or
// sources), one record per digital part and per net, and the model reading
// it back.
#include "analysis/DigitalSubcktText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/SubcktDeck.h"
#include "behaviors/BehPin.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "digital/DigitalTypes.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/PortModels.h"
#include "digitalmodels/SubcktModel.h"
#include "platform/ScriptedUi.h"

namespace {

// Compared as a whole string, so the run-together "subcircuit.To" is part of the expected text.
constexpr const char* kNoPorts =
    "You don't have any ports specified for this subcircuit.To specify a port, attach a marker "
    "to the node that is the port connection,and set the subcircuit port property of the "
    "marker.";

// Each test places parts on named nodes, calls Generate once and checks the text or what a model
// reads from it. Generate also fills m_portNames and m_portPins in the same order: entry i of both
// belongs to the same port.
class DigitalSubcktText : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDigitalTypes();
        m_circuit.doc.SetCircuitMode(0);
    }
    // The fixture has to give back the port pins that Generate hands out. Google Test calls
    // TearDown after a failed assertion too, so they are released even when a test stops early.
    void TearDown() override { ReleasePortPins(m_portPins); }

    // A 7404 inverter whose input and output are on the nodes.
    CPart* Inverter(const std::string& name, const std::string& in, const std::string& out) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(61);
        model->BuildPinsFromTypeTable();
        std::vector<std::string> pins;
        // The pin names come from the model's own type table, so they are collected before
        // release() empties the unique_ptr.
        for (const CBehPin* pin : model->Pins()) pins.push_back(pin->m_name);
        return m_circuit.Place(name, model.release(), {in, out}, pins);
    }
    CPart* Marker(const std::string& name, const std::string& node, bool port) {
        CPart* part = m_circuit.Place<CMarkerBehavior>(name, kClassMarker, {node});
        BehaviorOf<CMarkerBehavior>(part).m_subcktPort = port ? 1 : 0;
        return part;
    }
    // An input (15) or output (16) port part on the node.
    CPart* PortPart(const std::string& name, int type, const std::string& node) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(type);
        model->BuildPinsFromTypeTable();
        std::vector<std::string> pins;
        for (const CBehPin* pin : model->Pins()) pins.push_back(pin->m_name);
        return m_circuit.Place(name, model.release(), {node}, pins);
    }
    std::string Generate(const std::string& name) {
        return GenerateDigitalSubcktText(m_circuit.doc, m_portNames, m_portPins, name);
    }

    DeviceCircuit m_circuit;
    std::vector<std::string> m_portNames;
    std::vector<CBehPin*> m_portPins;
};

TEST_F(DigitalSubcktText, HeaderAndInterfaceOfTwoPorts) {
    ScriptedUi ui;
    CPart* a = Marker("A", "a", true);
    Inverter("U1", "a", "b");
    Marker("B", "b", true);
    Marker("NOTPORT", "b", false);
    const std::string text = Generate("my counter");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // The blank in "my counter" becomes an underscore in the subckt name, while dbname keeps it
    // inside a string form. NOTPORT shares node b with B but gives no port line, and markers give
    // no instance record, so U1 follows the interface directly.
    const std::string head =
        "(subckt my_counter\r\n(dbname (string my counter))\r\n(Interface \r\n(port A)\r\n"
        "(port B)\r\n)\r\n\r\n(instance U1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.find("(pathName"), std::string::npos) << "an unsaved circuit has no path";
    EXPECT_EQ(text.substr(text.size() - 3), ")\r\n");
    // The markers name the nets they stand on.
    EXPECT_NE(text.find("(net A\r\n(joined\r\n(portRef A)\r\n(portRef In (instanceRef U1))\r\n))"
                        "\r\n"),
              std::string::npos)
        << text;
    // Generation leaves the wiring flagged as out of date, so code that uses the wires afterwards
    // has to rebuild them first.
    EXPECT_TRUE(m_circuit.doc.wiringOutOfDate);

    EXPECT_EQ(m_portNames, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(m_portPins.size(), 2u);
    EXPECT_EQ(m_portPins[0]->m_name, "A");
    EXPECT_EQ(m_portPins[0]->m_alias, "A");
    EXPECT_EQ(m_portPins[0]->m_direction, kDirectionBidirectional);
    EXPECT_EQ(m_portPins[0]->m_busIndex, 0);
    // The marker's own pin takes the port name as well, unlike the pin of a port part, which stays
    // "port".
    EXPECT_EQ(a->GetBehavior()->GetPin(0)->m_name, "A");
}

TEST_F(DigitalSubcktText, PathOfASavedCircuitAndNamesWithoutBlanks) {
    ScriptedUi ui;
    Marker("IN", "a", true);
    Inverter("U1", "a", "b");
    m_circuit.doc.SetPathName("/tmp/my circuits/inv.ckt", false);
    const std::string text = Generate("inv");
    // Without a blank the name stands bare after dbname; the path has one and is wrapped as a
    // string. The pathName line comes between dbname and the interface.
    const std::string head =
        "(subckt inv\r\n(dbname inv)\r\n(pathName (string /tmp/my circuits/inv.ckt))\r\n"
        "(Interface \r\n(port IN)\r\n)\r\n\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
}

TEST_F(DigitalSubcktText, OnlyNodeMarkersAreSubcircuitPorts) {
    ScriptedUi ui;
    Inverter("U1", "a", "b");
    CPart* probe = m_circuit.Place<CDigProbeBehavior>("P1", kClassDigProbe, {"b"});
    // The flag is set on the probe as well, to show that the kind of part decides and the flag
    // alone does not make a port.
    BehaviorOf<CDigProbeBehavior>(probe).m_subcktPort = 1;
    const std::string text = Generate("");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoPorts});
    EXPECT_TRUE(m_portNames.empty());
    // An empty name leaves a blank after subckt and no dbname line. The warning does not stop
    // generation: the text still has an empty interface and the instance.
    const std::string head = "(subckt \r\n(Interface \r\n)\r\n\r\n(instance U1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
}

TEST_F(DigitalSubcktText, TheSubcircuitModelReadsItBack) {
    ScriptedUi ui;
    Marker("A", "a", true);
    Inverter("U1", "a", "m");
    Inverter("U2", "m", "b");
    Marker("B", "b", true);
    const std::string text = Generate("two inverters");
    auto* model = new TSubcktModel;
    model->AddRef();
    model->SetText(text);
    model->ParseSubcktText(false);
    // The model takes its name from the subckt header, where the blank is an underscore; the name
    // with its blank comes back through dbName.
    EXPECT_EQ(model->GetModelName(), "two_inverters");
    // Node m joins the two inverters but has no marker, so it adds no pin: two ports and two
    // instances, each in the order they were placed.
    ASSERT_EQ(model->GetPinCount(), 2);
    EXPECT_EQ(model->GetPin(0)->m_name, "A");
    EXPECT_EQ(model->GetPin(1)->m_name, "B");
    ASSERT_EQ(model->GetInstanceCount(), 2);
    EXPECT_EQ(model->GetInstance(0)->GetRefName(), "U1");
    EXPECT_EQ(model->GetInstance(1)->GetRefName(), "U2");
    EXPECT_EQ(model->dbName, "two inverters");
    model->Release();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST_F(DigitalSubcktText, InputAndOutputPortPartsAreThePinsOfTheSubcircuit) {
    ScriptedUi ui;
    CPart* in = PortPart("IN1", 15, "a");
    Inverter("U1", "a", "b");
    CPart* out = PortPart("OUT1", 16, "b");
    ASSERT_NE(dynamic_cast<TPortModel*>(in->GetBehavior()), nullptr);
    // Nothing in the test sets this flag: a port part counts as a port from its creation, where a
    // marker has to be marked.
    EXPECT_NE(dynamic_cast<TPortModel*>(in->GetBehavior())->subcircuitPort, 0);
    const std::string text = Generate("inv");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    // IN1 is placed before U1, yet the first instance is U1: port parts become port lines and not
    // instances.
    const std::string head =
        "(subckt inv\r\n(dbname inv)\r\n(Interface \r\n(port IN1)\r\n(port OUT1)\r\n)\r\n"
        "\r\n(instance U1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(m_portNames, (std::vector<std::string>{"IN1", "OUT1"}));
    // Their nets name them as the subcircuit's pins.
    EXPECT_NE(text.find("(portRef IN1)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(portRef OUT1)\r\n"), std::string::npos) << text;
    // The port parts' own pins keep their names.
    EXPECT_EQ(in->GetBehavior()->GetPin(0)->m_name, "port");
    EXPECT_EQ(out->GetBehavior()->GetPin(0)->m_name, "port");

    auto* model = new TSubcktModel;
    model->AddRef();
    model->SetText(text);
    model->ParseSubcktText(false);
    ASSERT_EQ(model->GetPinCount(), 2);
    EXPECT_EQ(model->GetPin(0)->m_name, "IN1");
    EXPECT_EQ(model->GetPin(1)->m_name, "OUT1");
    model->Release();
}

}  // namespace
