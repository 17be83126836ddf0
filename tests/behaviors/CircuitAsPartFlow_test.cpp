// "Create Part From Circuit..." and "Create Part From File" through their
// questions, with the parts database of the store tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Devices_support.h"
#include "ParamSub_support.h"
#include "analysis/CircuitAsPart.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "engine/SimIF.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"

namespace {

// The application side: the test's database, and a digital model that
// records whether the circuit was prepared.
class TestHooks : public CircuitPartHooks {
public:
    // Install hands back the hooks it replaces, and the destructor puts those back. Nested
    // instances must therefore go in the reverse order of their making, which a local variable in
    // each test ensures.
    explicit TestHooks(PartsDatabase* db) : m_db(db), m_previous(Install(this)) {}
    ~TestHooks() override { Install(m_previous); }
    PartsDatabase* Database() override { return m_db; }
    // Returns a bare model that carries only the name and has no pins. The two flags let a test
    // see that the digital road was taken, and with which prepare argument.
    CBehavior* BuildDigitalSubcktModel(CCktDoc&, const std::string& name, bool prepare) override {
        digitalBuilt = true;
        prepared = prepare;
        auto* model = new CBehavior();
        model->m_modelName = name;
        return model;
    }
    // Reports that nothing was saved. The analog test answers Yes to the save question and still
    // gets its part, so a save that did not happen must not stop the creation.
    bool SaveAs(CCktDoc&) override {
        ++saves;
        return false;
    }
    bool digitalBuilt = false;
    bool prepared = false;
    int saves = 0;

private:
    PartsDatabase* m_db;
    CircuitPartHooks* m_previous;
};

// A digital part with one pin.
class DigitalStub : public CBehavior {
public:
    // The pin gets its digital domain before the behavior takes it over, so it is never adopted
    // with another domain.
    DigitalStub() {
        auto* pin = new CBehPin("D", 0, 0, 0);
        pin->m_domain = kDomainDigital;
        AdoptPin(pin);
    }
    // Answering digital and not analog is what makes a circuit holding this part beside the
    // resistor a mixed one, which brings up the question about its kind.
    bool IsDigitalModel() const override { return true; }
    bool IsAnalogModel() const override { return false; }
};

class CreatePart : public StoreRoadTest {
protected:
    // The parameter types sit in a registry reached through App(), outside the fixture, so they
    // are cleared here or a type such as "rload" would still be there for the next test.
    void TearDown() override {
        CParamSubTypeRegistry::App().Clear();
        StoreRoadTest::TearDown();
    }

    // A divider with ports IN and OUT; with `parameters` the user parameter
    // rval; with `digital` a digital probe besides.
    void Draw(DeviceCircuit& c, bool parameters, bool digital = false) {
        // R1 lies between "in" and ground. The marker on "in" has a port number, and that one port
        // is the single pin the from-file test counts.
        c.Place<CGroundBehavior>("GND", kClassGround, {"0"});
        CPart* r = c.Place<CResistorBehavior>("R1", kClassResistor, {"in", "0"});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, parameters ? "rval" : "1k");
        BehaviorOf<CResistorBehavior>(r).SetDefaultPinDomains();
        CPart* port = c.Place<CMarkerBehavior>("IN", kClassMarker, {"in"});
        BehaviorOf<CMarkerBehavior>(port).m_subcktPort = 1;
        if (digital) c.Place("U1", new DigitalStub(), {"d"}, {"D"});
        // The definition's default is 1k while the current value is 2k. The two differ on purpose,
        // so a test can tell which of them ends up in the stored type. Both lists get their entry
        // at the same position, and release() leaves the raw definition to the list.
        if (parameters) {
            c.doc.GetSimIF()->GetParamDefs().push_back(InputDefn("rval", "1k").release());
            c.doc.GetSimIF()->GetParamValues().push_back(new CValue("2k", kValueReal, 0));
        }
        // Set so that a test can check that creating a part leaves the mark standing.
        c.doc.wiringOutOfDate = true;
    }
};

// Answers the name dialog with OK and the given name for as long as the returned object lives, so
// a test must keep it in a variable. The lambda holds its own copy of the name.
ScopedDialogHandler<CPartNameDlgData> TypeName(const std::string& name) {
    return ScopedDialogHandler<CPartNameDlgData>([name](CPartNameDlgData& d) {
        d.name = name;
        return DialogResult::Ok;
    });
}

const char* kSaveFirst =
    "You should save this circuit before storing it as a part in the database.This will allow "
    "you to probe it while you are using it in other circuits.  Do you want to save this "
    "circuit now?";
const char* kParamQuestion =
    "There are user defined parameters in the circuit.  Do you want to create a parameterized "
    "subcircuit model for this new part?";

}  // namespace

// The blank in the typed name becomes an underscore: "my amp" is stored, looked up and reported as
// "my_amp".
TEST_F(CreatePart, AnalogCircuitIsStoredAsModelAndPart) {
    TestHooks hooks(&parts);
    auto name = TypeName("my amp");
    DeviceCircuit c;
    Draw(c, false);
    int rebuilt = 0;
    parts.SetRebuildTreesHook([&rebuilt] { ++rebuilt; });
    ui.Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(c.doc);
    EXPECT_EQ(hooks.saves, 1);
    // The Devices tab lists the new part.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{kSaveFirst, "Successfully Created Part my_amp"}));
    // News, not a warning.
    EXPECT_EQ(ui.Records().back().icon, MsgIcon::Information);
    // A lookup gives a negative id when nothing has that name. A circuit without user parameters
    // leaves a model and a part but no parameter definition.
    EXPECT_GE(parts.FindSimModelID("my_amp"), 0);
    EXPECT_GE(parts.FindPartID("my_amp"), 0);
    EXPECT_LT(parts.FindParamSubDefnID("my_amp"), 0);
    EXPECT_TRUE(c.doc.wiringOutOfDate);
}

// The answers are used in the order of the questions: No to saving first, then Yes to the
// parameterized model.
TEST_F(CreatePart, ParameterizedCircuitStoresItsDefinition) {
    TestHooks hooks(&parts);
    auto name = TypeName("rload");
    DeviceCircuit c;
    Draw(c, true);
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    CreatePartFromCircuit(c.doc);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kSaveFirst, kParamQuestion,
                                                    "Successfully Created Part rload"}));
    EXPECT_GE(parts.FindParamSubDefnID("rload"), 0);
    CParamSubModelType stored;
    ASSERT_EQ(stored.RestoreByName(parts, "rload"), 1);
    ASSERT_EQ(stored.GetDefnCount(), 1);
    // The stored default is the value in force, 2k, and not the 1k of the circuit's own
    // definition. The model text keeps the parameter as {rval} instead of a number.
    EXPECT_EQ(stored.GetDefn(0)->m_defaultValue, "2k");
    EXPECT_NE(stored.m_modelText.find("{rval}"), std::string::npos);
    // The open circuit keeps its own default.
    EXPECT_EQ(c.doc.GetSimIF()->GetParamDefs()[0]->m_defaultValue, "1k");
}

TEST_F(CreatePart, RefusalsStoreNothing) {
    struct Case {
        const char* typed;
        std::vector<MsgAnswer> answers;
        std::vector<std::string> texts;
    };
    {
        // A first part of that name.
        TestHooks hooks(&parts);
        auto name = TypeName("twice");
        DeviceCircuit c;
        Draw(c, false);
        ui.Answer(MsgAnswer::No);
        CreatePartFromCircuit(c.doc);
    }
    // The id of the first part is kept, so the end of the test can show that the refused overwrite
    // did not replace it.
    const int32_t partId = parts.FindPartID("twice");
    ASSERT_GE(partId, 0);
    // For "twice" the first No declines saving and the second declines the overwrite. The empty
    // name gets no second question, only the message.
    const Case cases[] = {
        {"twice",
         {MsgAnswer::No, MsgAnswer::No},
         {kSaveFirst,
          "A model with this name already exists.  Do you want to continue creating the model "
          "and overwrite it?"}},
        {"", {MsgAnswer::No}, {kSaveFirst, "Can't create part with empty title."}},
    };
    for (const Case& c : cases) {
        // Drops the messages of the earlier creation or case, so the comparison below sees those
        // of this case alone.
        ui.Clear();
        TestHooks hooks(&parts);
        auto name = TypeName(c.typed);
        DeviceCircuit circuit;
        Draw(circuit, false);
        for (MsgAnswer a : c.answers) ui.Answer(a);
        CreatePartFromCircuit(circuit.doc);
        EXPECT_EQ(ui.Texts(), c.texts) << c.typed;
    }
    EXPECT_EQ(parts.FindPartID("twice"), partId);
}

// No name dialog handler is installed and no answer is queued: the missing database has to be
// noticed before the save question and before a name is asked for.
TEST_F(CreatePart, WithoutADatabaseNothingIsAsked) {
    TestHooks hooks(nullptr);
    DeviceCircuit c;
    Draw(c, false);
    CreatePartFromCircuit(c.doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Open the database first"});
}

TEST_F(CreatePart, FromFileHandsThePartBackWithoutStoring) {
    TestHooks hooks(&parts);
    auto name = TypeName("from file");
    DeviceCircuit c;
    Draw(c, false);
    CPart* part = CreatePartFromFile(c.doc);
    ASSERT_NE(part, nullptr);
    // The test takes its own count on the part while it looks at it, and gives it back as the last
    // step, after which the pointer must not be used.
    part->AddRef();
    EXPECT_EQ(part->m_namePrefix, "U");
    ASSERT_NE(part->GetBehavior(), nullptr);
    EXPECT_EQ(part->GetBehavior()->m_modelName, "from_file");
    EXPECT_EQ(part->GetBehavior()->GetPinCount(), 1);
    // Unlike the road from an open circuit, this one asks nothing about saving and announces no
    // success.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_LT(parts.FindPartID("from_file"), 0);
    part->Release();
}

// The circuit has both a user parameter and a digital part. Answering No picks digital, and the
// one recorded question shows that the parameter question was passed over although rval exists.
TEST_F(CreatePart, MixedCircuitAsksItsKindAndDigitalSkipsTheParameterQuestion) {
    TestHooks hooks(&parts);
    auto name = TypeName("mixed");
    DeviceCircuit c;
    Draw(c, true, true);
    ui.Answer(MsgAnswer::No);  // digital
    CPart* part = CreatePartFromFile(c.doc);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Is this an analog subcircuit (Y) or digital (N)?"});
    EXPECT_TRUE(hooks.digitalBuilt);
    EXPECT_FALSE(hooks.prepared);
    ASSERT_NE(part, nullptr);
    part->AddRef();
    part->Release();
}
