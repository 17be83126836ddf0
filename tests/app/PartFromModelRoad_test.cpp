// The whole road of a circuit stored as a subcircuit part: a drawn divider
// becomes a part with a symbol drawn for it, the part is placed from the
// database into a new circuit and the engine gives the divider's ratio; an
// RC section whose ports the user marks in the markers' own dialog is
// placed twice and follows its time constant; a circuit without ports
// still gives a part whose line the engine reads.
#include <gtest/gtest.h>

#include <cmath>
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
#include "digital/DigitalTypes.h"
#include "digital/digital_support.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/PartDialogs.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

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

// Places the stored part of that device as a placement makes it, its
// model shared through the circuit's lists, its pins on the nodes given.
CPart* PlaceStored(PartsDatabase& parts, DeviceCircuit& c, const std::string& device,
                   const std::string& name, const std::vector<std::string>& nodes) {
    CPartTemplate* stored = parts.AcquirePartTemplate(device);
    if (stored == nullptr) {
        ADD_FAILURE() << device << " is not stored";
        return nullptr;
    }
    CPart* part = stored->CreatePart(&c.doc);
    stored->Release();
    part->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    part->SetPosition(4000 * c.doc.GetParts().GetSize(), 0);
    part->CreatePinVertices(&c.doc);
    c.doc.AddPartModels(part);
    EXPECT_EQ(part->GetIntPins()->Group(0).GetSize(), static_cast<int>(nodes.size())) << device;
    for (size_t k = 0; k < nodes.size(); ++k) {
        CIntPin* pin = part->GetIntPin(static_cast<int>(k));
        if (pin == nullptr) continue;
        pin->nodeName = nodes[k];
        pin->userNamed = 1;
    }
    return part;
}

// The deck the circuit runs, its end replaced by the control lines.
std::string DeckWith(CCktDoc& doc, const std::string& control) {
    std::string deck = doc.GenerateDeck(true, -1, 0, false);
    EXPECT_TRUE(doc.GetDeckProblem().empty()) << doc.GetDeckProblem();
    const size_t end = deck.rfind(".END");
    if (end != std::string::npos) deck.erase(end);
    return deck + control + ".end\r\n";
}

// Marks the marker as a port of the circuit in its own dialog, as the
// user does through the part's model properties.
void MarkAsPort(CPart* marker) {
    ScopedDialogHandler<CMarkerDlg> dialog([](CMarkerDlg& d) {
        EXPECT_EQ(d.subcktPort, 0);
        d.subcktPort = 1;
        return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
    });
    marker->EditModel(nullptr, 0);
}

// A digital circuit (port A through an inverter to port Y) stored as a part
// with a symbol drawn for it: its input on the left and its output on the
// right, each name by its own pin; placed twice from the database into
// another digital circuit, each copy inverts what drives it.
TEST_F(DividerRoad, ADigitalCircuitStoredWithADrawnSymbolIsPlacedTwiceAndRuns) {
    Z9FrontEndApp app;
    LentDatabase lent(app, parts);
    RegisterDigitalTypes();

    DeviceCircuit inner;
    inner.doc.SetCircuitMode(0);
    std::unique_ptr<CDigitalModel> inverter = CreateDigitalModelByClass(61);
    ASSERT_NE(inverter, nullptr);
    inverter->BuildPinsFromTypeTable();
    std::vector<std::string> pins;
    for (int k = 0; k < inverter->GetModelPinCount(); ++k) {
        TModelPin* pin = inverter->GetModelPin(k);
        pin->SetKind(pin->m_name == "Y" ? kDirectionOutput : kDirectionInput);
        if (pin->IsOutput()) {
            pin->SetTypicalDelays("10n", "10n");
            pin->isInverted = 1;
        }
        pins.push_back(pin->m_name);
    }
    // The output port first, so that the list's order is not the answer.
    MarkAsPort(inner.Place<CMarkerBehavior>("Y", kClassMarker, {"y"}));
    inner.Place("U1", inverter.release(), {"a", "y"}, pins);
    MarkAsPort(inner.Place<CMarkerBehavior>("A", kClassMarker, {"a"}));
    inner.doc.wiringOutOfDate = true;

    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "inv";
        return DialogResult::Ok;
    });
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(inner.doc);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(), "Successfully Created Part inv");

    DeviceCircuit user;
    user.doc.SetCircuitMode(0);
    std::vector<TSubCkt*> placed;
    std::vector<TestSource*> sources;
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k + 1);
        CPart* made = PlaceStored(parts, user, "inv", "X" + n, {"", ""});
        auto* x = dynamic_cast<TSubCkt*>(made);
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(x->GetSymbol()->GetPinCount(), 2);
        // Pins and names: the input on the left, the output on the right,
        // each name on its own side of the body.
        std::map<std::string, int32_t> pinX, textX;
        const CSymbol& symbol = *x->GetSymbol();
        for (int id = 0; id < symbol.GetGraphicCount() + 8; ++id) {
            const TGraphicObject* g = symbol.GetObjectById(id);
            if (g == nullptr) continue;
            if (const auto* pin = dynamic_cast<const CPin*>(g))
                pinX[pin->GetName()] = pin->GetConnectionPoint().x;
            if (const auto* text = dynamic_cast<const TTextField*>(g))
                textX[text->GetText()] = text->GetPoint1().x;
        }
        ASSERT_EQ(pinX.count("A") + pinX.count("Y") + textX.count("A") + textX.count("Y"), 4u);
        EXPECT_EQ(pinX.at("A"), 0);
        EXPECT_GT(pinX.at("Y"), 0);
        EXPECT_LT(textX.at("A"), textX.at("Y"));
        placed.push_back(x);
        auto* source = TestSource::Make().release();
        user.Place("S" + n, source, {"in" + n}, {"port"});
        sources.push_back(source);
        CIntPin* a = nullptr;
        CIntPin* y = nullptr;
        const CExtPinArray& ends = x->GetExtPins()->Group(0);
        for (int e = 0; e < ends.GetSize(); ++e) {
            const CExtPin* end = ends.GetElementAs(e);
            if (end == nullptr) continue;
            (end->GetName() == "A" ? a : y) = x->GetIntPin(end->firstIntPin);
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(y, nullptr);
        a->nodeName = "in" + n;
        a->userNamed = 1;
        y->nodeName = "out" + n;
        y->userNamed = 1;
    }
    user.doc.wiringOutOfDate = true;
    ASSERT_TRUE(user.doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    user.doc.initialConditionMode = 0;
    user.doc.alertViolations = 0;
    user.doc.ResetDigitalSim(0);
    user.doc.stepInterval.SetInteger(1000);
    for (int level : {0, 1, 0}) {
        sources[0]->Set(user.doc, level);
        sources[1]->Set(user.doc, 1 - level);
        user.doc.StepDigitalSim();
        for (int k = 0; k < 2; ++k) {
            TModelPin* out = placed[static_cast<size_t>(k)]->GetSubcktModel()->FindModelPin("Y");
            ASSERT_NE(out, nullptr);
            ASSERT_NE(out->GetFirstWire(), nullptr);
            EXPECT_EQ(out->GetFirstWire()->level, k == 0 ? 1 - level : level) << k << level;
        }
    }
}

}  // namespace

TEST_F(DividerRoad, AnRcSectionMarkedInItsDialogsPlacedTwiceFollowsItsTimeConstant) {
    Z9FrontEndApp app;
    LentDatabase lent(app, parts);

    // R1 1k from IN to OUT, C1 1u from OUT to ground: tau = 1 ms.
    DeviceCircuit rc;
    rc.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    Resistor(rc, "R1", "in", "out", "1k");
    CPart* c1 = rc.Place<CCapacitorBehavior>("C1", kClassCapacitor, {"out", "0"});
    BehaviorOf<CCapacitorBehavior>(c1).SetParamText(1, "1u");
    BehaviorOf<CCapacitorBehavior>(c1).SetDefaultPinDomains();
    CPart* in = rc.Place<CMarkerBehavior>("IN", kClassMarker, {"in"});
    CPart* out = rc.Place<CMarkerBehavior>("OUT", kClassMarker, {"out"});
    MarkAsPort(in);
    MarkAsPort(out);
    EXPECT_TRUE(in->GetBehavior()->IsSubcktPort());
    EXPECT_TRUE(out->GetBehavior()->IsSubcktPort());
    EXPECT_EQ(in->GetInstanceName(), "IN");
    rc.doc.wiringOutOfDate = true;

    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "rc section";
        return DialogResult::Ok;
    });
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(rc.doc);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(), "Successfully Created Part rc_section");

    DeviceCircuit user;
    user.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    const char* volts[] = {"1", "2"};
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k + 1);
        CPart* v = user.Place<CVSourceBehavior>("V" + n, kClassVSource, {"a" + n, "0"});
        BehaviorOf<CVSourceBehavior>(v).m_dc.Parse(volts[k]);
        CPart* x = PlaceStored(parts, user, "rc_section", "X" + n, {"a" + n, "o" + n});
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(x->GetSymbol()->GetPinCount(), 2);
        EXPECT_EQ(x->GetSymbol()->GetPin(0)->GetName(), "IN");
        EXPECT_EQ(x->GetSymbol()->GetPin(1)->GetName(), "OUT");
    }
    // Both parts share the one model, written once.
    const std::string deck =
        DeckWith(user.doc,
                 ".control\r\ntran 10u 1m uic\r\nmeas tran q1 find v(o1) at=1m\r\n"
                 "meas tran q2 find v(o2) at=1m\r\n.endc\r\n");
    size_t definitions = 0;
    for (size_t at = 0; (at = ToLower(deck).find(".subckt rc_section", at)) != std::string::npos;
         ++at)
        ++definitions;
    EXPECT_EQ(definitions, 1u) << deck;
    if (!HaveEngine()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunEngineBatch(deck, "rc-road");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    // One time constant: 1 - 1/e of each step.
    EXPECT_NEAR(MeasuredValue(run.output, "q1"), 1.0 - std::exp(-1.0), 2e-3) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "q2"), 2.0 * (1.0 - std::exp(-1.0)), 4e-3)
        << deck << run.output;
}

TEST_F(DividerRoad, ACircuitWithoutPortsGivesAPartWhoseLineTheEngineReads) {
    Z9FrontEndApp app;
    LentDatabase lent(app, parts);

    DeviceCircuit walk;
    walk.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* v = walk.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    BehaviorOf<CVSourceBehavior>(v).m_dc.Parse("1");
    Resistor(walk, "R1", "a", "0", "1k");
    walk.doc.wiringOutOfDate = true;

    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "walkbrc";
        return DialogResult::Ok;
    });
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Ok).Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(walk.doc);
    ASSERT_GE(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[1],
              "You don't have any ports specified for this subcircuit.To specify a port, attach a "
              "marker to the node that is the port connection,and set the subcircuit port "
              "property of the marker.");
    EXPECT_EQ(ui.Texts().back(), "Successfully Created Part walkbrc");

    DeviceCircuit user;
    user.Place<CGroundBehavior>("GND", kClassGround, {"0"});
    CPart* r = Resistor(user, "R9", "b", "0", "1k");
    static_cast<void>(r);
    CPart* v2 = user.Place<CVSourceBehavior>("V2", kClassVSource, {"b", "0"});
    BehaviorOf<CVSourceBehavior>(v2).m_dc.Parse("2");
    CPart* x = PlaceStored(parts, user, "walkbrc", "U1", {});
    ASSERT_NE(x, nullptr);
    // Name and subcircuit stay apart.
    EXPECT_EQ(x->WriteRezerLines(0, 1, 1), "XU1 walkbrc");
    const std::string deck = DeckWith(user.doc, ".control\r\nop\r\nprint v(b)\r\n.endc\r\n");
    EXPECT_NE(ToLower(deck).find("\r\nr1 a  0  1k"), std::string::npos) << deck;
    if (!HaveEngine()) GTEST_SKIP() << "ngspice is not installed";
    const BatchRun run = RunEngineBatch(deck, "portless-road");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "v(b)"), 2.0, 1e-9) << deck << run.output;
}
