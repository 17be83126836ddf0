// Behaviors made from parts-database templates: what each class takes from
// the template and what it sets itself afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "behaviors/BehPin.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "partsdb/BehaviorTemplate.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;

// A primitive template of the class with its descriptor, default values and
// one pin per terminal, the second inactive.
void Fill(CPrimitiveBehaviorTemplate& t, ModelClass code, const std::string& name) {
    t.m_modelName = name;
    // InitDevInfo takes no argument, so the class code has to be in place before it. The loop
    // below then makes one pin for each name that FillPinNames leaves.
    t.m_modelClass = code;
    t.m_modelId = 12;
    t.InitDevInfo();
    t.SetDefaultParams();
    t.FillPinNames();
    for (size_t k = 0; k < t.m_pinNames.size(); ++k) {
        auto* pin =
            new CBehPin(t.m_pinNames[k], static_cast<int32_t>(k), 12, static_cast<int32_t>(k));
        // Ids start at 100 so that a copied id cannot be mistaken for an index: pin 1 has id 101.
        pin->m_id = 100 + static_cast<int32_t>(k);
        pin->m_active = k == 1 ? 0 : 1;
        t.AdoptPin(pin);
    }
}

// Holds one reference for its scope. The arrow casts on each use and gives null for an object of
// another class, so a test can compare it with null first. The pointer passed in must not be null,
// as AddRef is called on it.
template <class T>
struct Made {
    explicit Made(CBehavior* b) : b(b) { b->AddRef(); }
    ~Made() { b->Release(); }
    T* operator->() const { return dynamic_cast<T*>(b); }
    CBehavior* b;
};

TEST(BehaviorFromTemplate, PrimitiveTakesNamesValuesPinsAndDescriptor) {
    CPrimitiveBehaviorTemplate t;
    Fill(t, kClassResistor, "R10k");
    ASSERT_FALSE(t.m_params.empty());
    t.m_params[0]->ParseCString("10k");
    t.m_params[0]->SetSpecified(true);
    Made<CResistorBehavior> r(t.CreateBehavior());
    ASSERT_NE(r.operator->(), nullptr);
    EXPECT_EQ(r->GetModelName(), "R10k");
    EXPECT_EQ(r->m_savedModelName, "R10k");
    EXPECT_EQ(r->m_origin, 3);
    EXPECT_EQ(r->GetModelClass(), kClassResistor);
    EXPECT_EQ(r->GetDevInfo(), t.GetDevInfo());
    EXPECT_EQ(r->GetParamCount(), static_cast<int>(t.m_params.size()));
    EXPECT_EQ(r->GetParam(0)->GetText(), "10k");
    EXPECT_EQ(r->GetPinCount(), 2);
    EXPECT_EQ(r->GetPin(1)->m_id, 101);
    EXPECT_NE(r->GetPin(0), t.GetPins()[0]);
    // Only active pins give a port name. Fill made pin 1 inactive, so one name is left although
    // both pins are counted.
    EXPECT_THAT(r->m_portNames, ElementsAre(t.m_pinNames[0]));
    EXPECT_EQ(r->GetRefCount(), 1);
    EXPECT_EQ(r->DiffersFromTemplate(t), 0);
    // The behavior has its own copy of the values, so a later change of the template shows as a
    // difference: 10k against 22k.
    t.m_params[0]->ParseCString("22k");
    EXPECT_EQ(r->DiffersFromTemplate(t), 1);
}

TEST(BehaviorFromTemplate, SourceTakesTheValuesThenItsOwnDefaults) {
    ScriptedUi ui;
    CPrimitiveBehaviorTemplate t;
    Fill(t, 2, "V1");
    Made<CVSourceBehavior> v(t.CreateBehavior());
    ASSERT_NE(v.operator->(), nullptr);
    EXPECT_EQ(v->m_dc.GetText(), "0");
    EXPECT_EQ(v->GetModelName(), "V1");
    EXPECT_EQ(v->GetProcessModel(), nullptr);
    EXPECT_EQ(v->GetPinCount(), 2);
}

TEST(BehaviorFromTemplate, RequiredProcessModelComesFromTheTemplatesProcess) {
    CPrimitiveBehaviorTemplate t;
    Fill(t, 27, "M1");
    // Required is a flag and no promise that a model is there: the template was given no process,
    // so the behavior says it needs a model and has none.
    EXPECT_EQ(t.m_processRequired, 1);
    Made<CBehavior> m(t.CreateBehavior());
    EXPECT_EQ(m->GetProcessModel(), nullptr);
    EXPECT_TRUE(m->IsModelRequired());
}

TEST(BehaviorFromTemplate, MacroTakesItsTextAndScansForWhatItNeeds) {
    CMacroBehaviorTemplate t;
    // As the database gives it; a new template's group differs.
    EXPECT_EQ(t.m_modelGroup, 17);
    t.m_modelGroup = 2;
    t.m_modelName = "AMP";
    t.m_secondName = "amp";
    t.m_subcktText = ".subckt amp in out\nx1 in out inner\n.ends\n";
    // Stored dependencies come first and the scan appends what it finds: the x1 line ends in
    // "inner", which gives "stored", "inner".
    t.m_dependencies.push_back(std::make_unique<CDependency>("amp", "stored", 1));
    // GetPinCount is read before AdoptPin adds the pin, so "in" gets 0 and "out" gets 1.
    for (const char* name : {"in", "out"}) t.AdoptPin(new CBehPin(name, 0, 0, t.GetPinCount()));
    Made<CMacroBehavior> m(t.CreateBehavior());
    ASSERT_NE(m.operator->(), nullptr);
    EXPECT_EQ(m->GetText(), t.m_subcktText);
    EXPECT_EQ(m->GetModelClass(), 35);
    EXPECT_EQ(m->m_subcktName, "amp");
    std::vector<std::string> deps;
    for (const auto& d : m->GetDependencies()) deps.push_back(d->m_childName);
    EXPECT_THAT(deps, ElementsAre("stored", "inner"));
    EXPECT_EQ(m->DiffersFromTemplate(t), 0);
    t.m_subcktText = ".subckt amp in out\n.ends\n";
    EXPECT_EQ(m->DiffersFromTemplate(t), 1);
}

}  // namespace
