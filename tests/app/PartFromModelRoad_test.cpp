// The whole road of a circuit stored as a subcircuit part: a drawn divider
// becomes a part with a symbol drawn for it, the part is placed from the
// database into a new circuit and the engine gives the divider's ratio.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/CircuitAsPart.h"
#include "app/FrontEndApp.h"
#include "behaviors/Devices_support.h"
#include "behaviors/EngineMeasure_support.h"
#include "behaviors/Engine_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "parts/PartDialogs.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

bool HaveEngine() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

CPart* Resistor(DeviceCircuit& c, const std::string& name, const std::string& a,
                const std::string& b, const std::string& value) {
    CPart* r = c.Place<CResistorBehavior>(name, kClassResistor, {a, b});
    BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
    BehaviorOf<CResistorBehavior>(r).SetDefaultPinDomains();
    return r;
}

CPart* Port(DeviceCircuit& c, const std::string& name, const std::string& node) {
    CPart* marker = c.Place<CMarkerBehavior>(name, kClassMarker, {node});
    BehaviorOf<CMarkerBehavior>(marker).m_subcktPort = 1;
    return marker;
}

// The test's database stands in as the application's for the test's span.
class LentDatabase {
public:
    LentDatabase(Z9FrontEndApp& app, PartsDatabase& parts) : m_app(app) {
        m_app.m_pPartsDatabase.reset(&parts);
    }
    ~LentDatabase() { static_cast<void>(m_app.m_pPartsDatabase.release()); }
    LentDatabase(const LentDatabase&) = delete;
    LentDatabase& operator=(const LentDatabase&) = delete;

private:
    Z9FrontEndApp& m_app;
};

class DividerRoad : public StoreRoadTest {};

TEST_F(DividerRoad, AStoredDividerWithAGeneratedSymbolGivesItsRatio) {
    Z9FrontEndApp app;
    LentDatabase lent(app, parts);

    // R1 1k from IN to OUT, R2 3k from OUT to ground.
    DeviceCircuit divider;
    divider.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    Resistor(divider, "R1", "in", "out", "1k");
    Resistor(divider, "R2", "out", "0", "3k");
    Port(divider, "IN", "in");
    Port(divider, "OUT", "out");
    divider.doc.wiringOutOfDate = true;

    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "divider";
        return DialogResult::Ok;
    });
    // Not saved first; a symbol is drawn for the model.
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(divider.doc);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts()[1], "Would you like the program to create a new symbol for divider?");
    EXPECT_EQ(ui.Texts().back(), "Successfully Created Part divider");
    // The drawn symbol is in the database once.
    EXPECT_EQ(Texts("SELECT [symbol name] FROM Symbols WHERE [symbol name] = 'divider'").size(),
              1u);

    // Placed from the database into a new circuit: its pins are the ports.
    CPartTemplate* stored = parts.AcquirePartTemplate("divider");
    ASSERT_NE(stored, nullptr);
    DeviceCircuit user;
    user.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* source = user.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    BehaviorOf<CVSourceBehavior>(source).m_dc.Parse("10");
    auto* part = new CPart(*stored, &user.doc);
    stored->Release();
    part->SetDocument(&user.doc);
    part->AddToList(user.doc.GetParts());
    part->AddRef();
    part->AssignInstanceName("X1", false);
    part->SetPosition(4000, 0);
    part->CreatePinVertices(&user.doc);
    ASSERT_NE(part->GetSymbol(), nullptr);
    ASSERT_EQ(part->GetSymbol()->GetPinCount(), 2);
    EXPECT_EQ(part->GetSymbol()->GetPin(0)->GetName(), "IN");
    EXPECT_EQ(part->GetSymbol()->GetPin(1)->GetName(), "OUT");
    ASSERT_NE(part->GetBehavior(), nullptr);
    // Its model is shared through the circuit's list, as a placed
    // subcircuit's is: the deck writes the definition from there.
    CBehavior* model = part->GetBehavior();
    model->SetOwnerPart(part);
    model->SetDocument(&user.doc);
    model->AddToList(user.doc.GetBehaviors());
    model->AddRef();
    const char* nodes[] = {"a", "b"};
    for (int k = 0; k < 2; ++k) {
        CIntPin* pin = part->GetIntPin(k);
        ASSERT_NE(pin, nullptr);
        pin->nodeName = nodes[k];
        pin->userNamed = 1;
    }

    const std::string deck = "divider road\r\n" + user.doc.GenerateDeckBody(true, 0, false, false) +
                             ".control\r\nop\r\nprint v(b)\r\n.endc\r\n.end\r\n";
    if (!HaveEngine()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunEngineBatch(deck, "divider-road");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "v(b)"), 7.5, 1e-6) << deck << run.output;
}

}  // namespace
