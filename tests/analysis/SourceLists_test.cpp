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
    EXPECT_EQ(FillSourceList(documents),
              (std::vector<std::string>{"temperature", "R1", "V1", "I1", "C1"}));
    EXPECT_EQ(FillSourceList(SetupDocuments{}), (std::vector<std::string>{"temperature"}));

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
    devices.m_deviceNames = {"R1", "Rm", "Q1"};
    devices.m_deviceModels = {"", "rmod", "qmod"};
    devices.m_modelTypes = {"", "R", "NPN"};
    devices.m_modelLevels = {"", "", ""};
    const std::vector<std::string> plain = FillSourcePropertyListFromNetlist(devices, "r1");
    EXPECT_EQ(plain, (std::vector<std::string>{"resistance"}));
    const std::vector<std::string> modelled = FillSourcePropertyListFromNetlist(devices, "RM");
    ASSERT_GT(modelled.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(modelled.begin(), modelled.begin() + 4),
              (std::vector<std::string>{"resistance", "temp", "l", "w"}));
    const std::vector<std::string> bjt = FillSourcePropertyListFromNetlist(devices, "Q1");
    EXPECT_NE(std::find(bjt.begin(), bjt.end(), "bf"), bjt.end());
    EXPECT_TRUE(FillSourcePropertyListFromNetlist(devices, "X9").empty());
}
