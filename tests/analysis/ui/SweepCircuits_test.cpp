// The circuit the set-up form tests offer their sources from.
#include <gtest/gtest.h>

#include "analysis/ui/sweep_circuits.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"

// Builds the small circuit behind SweepCircuit and keeps it in a private struct defined only here,
// so Doc() returns a reference that is valid only as long as the SweepCircuit lives.
struct SweepCircuit::Parts {
    DeviceCircuit circuit;
};

SweepCircuit::SweepCircuit() : m_parts(std::make_unique<Parts>()) {
    DeviceCircuit& c = m_parts->circuit;
    CPart* r1 = c.Place<CResistorBehavior>("R1", kClassResistor, {"a", "0"});
    BehaviorOf<CResistorBehavior>(r1).SetParamText(1, "1k");
    c.Place<CResistorBehavior>("R2", kClassResistor, {"a", "b"});
    c.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
}

// Defaulted here and not in the header, because unique_ptr can delete Parts only where the struct
// is complete.
SweepCircuit::~SweepCircuit() = default;

CCktDoc& SweepCircuit::Doc() { return m_parts->circuit.doc; }

void LoadBuiltInTypes() { CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables()); }
void ClearBuiltInTypes() { CPrimitiveModelTypeRegistry::App().Clear(); }

TEST(SweepCircuit, HoldsItsThreeParts) {
    LoadBuiltInTypes();
    {
        SweepCircuit circuit;
        EXPECT_EQ(circuit.Doc().GetParts().GetSize(), 3);
    }
    ClearBuiltInTypes();
}
