// The sources and properties the swept set-up dialogs offer, from a
// circuit built in code and from a netlist's device table.
#include "analysis/SourceLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/SetupDocuments.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "model/Node.h"

// These tests check the name lists that the set-up dialogs offer: sources to sweep, the properties
// of one source, and the outputs each analysis can choose from. Each test hands the list functions
// a circuit placed in code, a hand-filled device table or a netlist known only through hooks, and
// compares the vectors it gets back. Nearly all comparisons cover order as well as content, so a
// change in listing order fails them. The netlist test sets two global hooks before its first call
// and clears them when it ends.
class SetupLists : public BuiltInTypesTest {};

TEST_F(SetupLists, SourcesAndProperties) {
    DeviceCircuit circuit;
    circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    circuit.Place<CCSourceBehavior>("I1", kClassCSource, {"a", "0"});
    circuit.Place<CCapacitorBehavior>("C1", kClassCapacitor, {"a", "0"});
    circuit.Place<CGroundBehavior>("GND1", kClassGround, {"0"});
    circuit.Place<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"a", "0"});
    circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "0"});
    circuit.Place<CMarkerBehavior>("out", kClassMarker, {"a"});
    SetupDocuments documents;
    documents.m_circuitDoc = &circuit.doc;
    // Temperature leads, then the parts follow in the order they were placed. The ground, both
    // meters and the marker are left out, so eight parts give four names.
    EXPECT_EQ(FillSourceList(documents),
              (std::vector<std::string>{"temperature", "R1", "V1", "I1", "C1"}));
    // With no document at all there is still temperature to sweep.
    EXPECT_EQ(FillSourceList(SetupDocuments{}), (std::vector<std::string>{"temperature"}));

    // Part names in a circuit match by exact case, so "r1" finds nothing although R1 is there. The
    // two kinds of source spell the phase property differently, and the comparison is exact, so
    // the spellings must stay as they are.
    const struct {
        const char* source;
        std::vector<std::string> properties;
    } cases[] = {
        {"R1", {"resistance"}},
        {"r1", {}},
        {"temperature", {}},
        {"V1", {"dc", "acmag", "ACPhase"}},
        {"I1", {"dc", "acmag", "acphase", "c"}},
        {"C1", {"capacitance", "ic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(FillSourcePropertyList(documents, c.source), c.properties);
    }
}

TEST_F(SetupLists, NetlistDeviceProperties) {
    NetlistDeviceTable devices;
    // The lists line up by index: entry 1 is Rm, with model rmod of type R. An empty string marks
    // a device without a model.
    devices.m_deviceNames = {"R1", "Rm", "Q1"};
    devices.m_deviceModels = {"", "rmod", "qmod"};
    devices.m_modelTypes = {"", "R", "NPN"};
    devices.m_modelLevels = {"", "", ""};
    // Unlike the circuit lookup above, this one ignores case: "r1" finds R1 and "RM" finds Rm.
    const std::vector<std::string> plain = FillSourcePropertyListFromNetlist(devices, "r1");
    EXPECT_EQ(plain, (std::vector<std::string>{"resistance"}));
    const std::vector<std::string> modelled = FillSourcePropertyListFromNetlist(devices, "RM");
    // This has to stop the test on failure, because the next check steps four entries into the
    // list and a shorter one would be read past its end.
    ASSERT_GT(modelled.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(modelled.begin(), modelled.begin() + 4),
              (std::vector<std::string>{"resistance", "temp", "l", "w"}));
    const std::vector<std::string> bjt = FillSourcePropertyListFromNetlist(devices, "Q1");
    EXPECT_NE(std::find(bjt.begin(), bjt.end(), "bf"), bjt.end());
    EXPECT_TRUE(FillSourcePropertyListFromNetlist(devices, "X9").empty());
}

TEST_F(SetupLists, OutputChoiceListsOfACircuit) {
    DeviceCircuit circuit;
    circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    circuit.Place<CCSourceBehavior>("I1", kClassCSource, {"b", "0"});
    circuit.Place<CGroundBehavior>("GND1", kClassGround, {"0"});
    circuit.Place<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"a", "0"});
    circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "b"});
    circuit.Place<CMarkerBehavior>("out", kClassMarker, {"a"});
    SetupDocuments documents;
    documents.m_circuitDoc = &circuit.doc;
    using L = std::vector<std::string>;

    // The parts are not wired: the node list is given as the wiring would
    // leave it.
    for (const char* name : {"a", "b"}) {
        auto* node = new CNode(&circuit.doc);
        node->name = name;
        node->AddToList(circuit.doc.GetNodes());
    }

    const OutputNameLists sens = FillOutputNameLists(documents, OutputListsFor::Sensitivity);
    // Only independent sources count here. Temperature and R1, which a sweep would offer, are
    // absent.
    EXPECT_EQ(sens.sources, (L{"V1", "I1"}));
    EXPECT_EQ(sens.probes, (L{"i(V1)", "v(I1)", "v(VM1)", "i(AM1)"}))
        << "meters, and the current of a voltage source or the voltage of a current source";
    EXPECT_EQ(sens.nodes, (L{"a", "b"}));
    const OutputNameLists tran = FillOutputNameLists(documents, OutputListsFor::Transient);
    EXPECT_EQ(tran.probes, (L{"v(VM1)"})) << "only voltmeters for Fourier";
    EXPECT_EQ(tran.nodes, sens.nodes);
    // These two bring the wiring up to date before they list.
    const OutputNameLists tf = FillOutputNameLists(documents, OutputListsFor::TransferFunction);
    EXPECT_EQ(tf.sources, sens.sources);
    EXPECT_EQ(tf.probes, sens.probes);
    const OutputNameLists pz = FillOutputNameLists(documents, OutputListsFor::PoleZero);
    EXPECT_TRUE(pz.probes.empty());
    EXPECT_TRUE(pz.sources.empty());
    const OutputNameLists noise = FillOutputNameLists(documents, OutputListsFor::Noise);
    EXPECT_EQ(noise.sources, (L{"V1", "I1"}));
    // Noise takes bare part names, without the i() or v() of the other analyses, and lets R1 in.
    // The ground and the marker have one pin each and stay out.
    EXPECT_EQ(noise.probes, (L{"R1", "V1", "I1", "VM1", "AM1"}))
        << "voltmeters and every two-pin part";
    EXPECT_TRUE(FillOutputNameLists(SetupDocuments{}, OutputListsFor::Noise).nodes.empty());
}

namespace {

// The netlist document is not built here; the hooks only see its address.
int standInNetlist = 0;
// The pointer really leads to an int, so it may be compared or passed on but not read through.
CNetlistDoc* StandIn() { return reinterpret_cast<CNetlistDoc*>(&standInNetlist); }

const NetlistNameTable* NameTableOf(const CNetlistDoc& netlist) {
    static const NetlistNameTable names = {{"V1", "Vin"}, {"I1"}, {"Vam"}, {"out", "x1:int", "in"}};
    return &netlist == StandIn() ? &names : nullptr;
}

const NetlistDeviceTable* Devices(const CNetlistDoc&) {
    static const NetlistDeviceTable devices = {{"R1", "V1"}, {"", ""}, {"", ""}, {"", ""}};
    return &devices;
}

}  // namespace

TEST_F(SetupLists, ListsOfANetlist) {
    // Both hooks must be in place before the first list is asked for, as the names of a netlist
    // come through them.
    NetlistNamesOf = &NameTableOf;
    NetlistDeviceTableOf = &Devices;
    SetupDocuments documents;
    documents.m_netlistDoc = StandIn();
    using L = std::vector<std::string>;
    const OutputNameLists tf = FillOutputNameLists(documents, OutputListsFor::TransferFunction);
    EXPECT_EQ(tf.sources, (L{"V1", "Vin", "I1"}));
    EXPECT_EQ(tf.probes, (L{"i(Vam)"})) << "ammeter currents only";
    // Ground is put first though the table does not name it, and the subcircuit's inner node
    // "x1:int" is dropped.
    EXPECT_EQ(tf.nodes, (L{"0", "out", "in"}));
    const OutputNameLists tran = FillOutputNameLists(documents, OutputListsFor::Transient);
    EXPECT_TRUE(tran.probes.empty());
    EXPECT_EQ(tran.nodes, tf.nodes);
    EXPECT_EQ(FillOutputNameLists(documents, OutputListsFor::Noise).probes, L{});
    // Sweep sources come from the device table, not the name table: R1 appears, while Vin and I1
    // do not.
    EXPECT_EQ(FillSourceList(documents), (L{"temperature", "R1", "V1"}));
    // The hooks outlive the test, so they are cleared for those that follow. The checks above use
    // EXPECT, which carries on after a failure, so these lines are still reached.
    NetlistNamesOf = nullptr;
    NetlistDeviceTableOf = nullptr;
}
