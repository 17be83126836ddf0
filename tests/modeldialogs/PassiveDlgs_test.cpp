// The simple resistor, capacitor and inductor dialogs: values, initial
// conditions, tolerances and the per-part tolerance model.
#include "modeldialogs/PassiveDlgs.h"

#include <gtest/gtest.h>

#include <functional>

#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "model/Value.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

class PassiveDialogTest : public BuiltInTypesTest {
protected:
    template <class T>
    T* Place(const std::string& name, ModelClass code, const char* value) {
        CPart* part = circuit.Place<T>(name, code);
        auto* behavior = dynamic_cast<T*>(part->GetBehavior());
        behavior->SetParamText(1, value);
        return behavior;
    }
    ScriptedUi ui;
    DeviceCircuit circuit;
};

struct PassiveToleranceCase {
    const char* name;
    const char* value;
    const char* dev;
    const char* expectedMultiplierDev;  // null: no model
    bool message;
};

TEST_F(PassiveDialogTest, AResistorToleranceRidesOnItsOwnModel) {
    const PassiveToleranceCase cases[] = {
        {"percent", "1k", "5%", "5%", false},
        {"absolute", "1k", "50", "5.000000%", false},
        {"zero nominal", "0", "10", "10", true},
        {"none", "1k", "", nullptr, false},
    };
    int n = 0;
    for (const PassiveToleranceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CResistorBehavior* r = Place<CResistorBehavior>("R" + std::to_string(++n), 4, "2k");
        const size_t messages = ui.Texts().size();
        ScopedDialogHandler<CPassiveDlg> handler([&c](CPassiveDlg& d) {
            EXPECT_EQ(d.caption, "Resistor Properties");
            EXPECT_EQ(d.valueText, "2k");
            EXPECT_TRUE(d.icLabel.empty());
            d.valueText = c.value;
            d.value.SetDevValue(c.dev);
            return DialogResult::Ok;
        });
        r->EditProperties(&circuit.doc, r->GetOwnerPart(), nullptr);
        EXPECT_EQ(r->GetParamText(1), c.value);
        EXPECT_EQ(r->FindSettableParam(1)->GetDevValue(), c.dev);
        CPrimitiveModel* model = r->GetProcessModel();
        if (c.expectedMultiplierDev == nullptr) {
            EXPECT_EQ(model, nullptr);
        } else {
            ASSERT_NE(model, nullptr);
            // The card reader keeps names in lower case.
            EXPECT_EQ(model->GetName(), "res_r" + std::to_string(n));
            // The card carries the tolerance on the multiplier.
            const std::string card = model->WriteModelText();
            EXPECT_NE(card.find(" res = 1 dev " + std::string(c.expectedMultiplierDev)),
                      std::string::npos)
                << card;
        }
        EXPECT_EQ(ui.Texts().size() > messages, c.message);
    }
}

// Each kind's tolerance rides on its own multiplier ("res", "cap", "ind"),
// whatever number the engine's tables give it, and the part's dialog opens
// as the simple one again afterwards.
TEST_F(PassiveDialogTest, EachKindsToleranceRidesOnItsMultiplier) {
    struct Case {
        const char* name;
        std::function<CPrimitiveBehavior*()> place;
        const char* value;
        const char* card;
    };
    const Case cases[] = {
        {"R1", [&] { return Place<CResistorBehavior>("R1", 4, "1k"); }, "1k",
         " r  res = 1 dev 20% /UNIFORM "},
        {"C1", [&] { return Place<CCapacitorBehavior>("C1", 5, "100n"); }, "100n",
         " C  cap = 1 dev 20% /UNIFORM "},
        {"L1", [&] { return Place<CInductorBehavior>("L1", 10, "1m"); }, "1m",
         " l  ind = 1 dev 20% /UNIFORM "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrimitiveBehavior* behavior = c.place();
        ASSERT_NE(behavior, nullptr);
        CPartBase* part = behavior->GetOwnerPart();
        int opened = 0;
        ScopedDialogHandler<CPassiveDlg> handler([&](CPassiveDlg& d) {
            ++opened;
            if (opened == 1) {
                d.value.SetDevValue("20%");
                d.value.SetDevDistribution("UNIFORM");
            }
            return DialogResult::Ok;
        });
        behavior->EditProperties(&circuit.doc, part, nullptr);
        CPrimitiveModel* model = behavior->GetProcessModel();
        ASSERT_NE(model, nullptr);
        const std::string card = model->WriteModelText();
        EXPECT_NE(card.find(c.card), std::string::npos) << card;
        EXPECT_EQ(card.find("tnom"), std::string::npos) << card;
        // The value keeps its own text; the tolerance is not written twice.
        EXPECT_EQ(behavior->GetParamText(1), c.value);
        behavior->EditProperties(&circuit.doc, part, nullptr);
        EXPECT_EQ(opened, 2) << "the part's own dialog did not open again";
        EXPECT_EQ(behavior->GetProcessModel(), model);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(PassiveDialogTest, CancelChangesNothingAndOkClearsTheHiddenValues) {
    CResistorBehavior* r = Place<CResistorBehavior>("R1", 4, "1k");
    r->SetParamText(8, "50");
    {
        ScopedDialogHandler<CPassiveDlg> handler([](CPassiveDlg& d) {
            d.valueText = "9k";
            return DialogResult::Cancel;
        });
        r->EditProperties(&circuit.doc, r->GetOwnerPart(), nullptr);
    }
    EXPECT_EQ(r->GetParamText(8), "50");
    EXPECT_EQ(r->GetParamText(1), "1k");
    ScopedDialogHandler<CPassiveDlg> handler([](CPassiveDlg&) { return DialogResult::Ok; });
    r->EditProperties(&circuit.doc, r->GetOwnerPart(), nullptr);
    EXPECT_EQ(r->GetParamText(8), "");
    EXPECT_EQ(r->GetParamText(1), "1k");
}

TEST_F(PassiveDialogTest, CapacitorAndInductorKeepTheirInitialConditions) {
    CCapacitorBehavior* c = Place<CCapacitorBehavior>("C1", 5, "1u");
    CInductorBehavior* l = Place<CInductorBehavior>("L1", 10, "1m");
    ScopedDialogHandler<CPassiveDlg> handler([](CPassiveDlg& d) {
        d.icText = "2";
        d.valueText = d.kind == PassiveDialogKind::Capacitor ? "10n" : "5u";
        EXPECT_EQ(d.icLabel, d.kind == PassiveDialogKind::Capacitor ? "Initial Voltage (volts)"
                                                                    : "Initial Current (Amps)");
        return DialogResult::Ok;
    });
    c->EditProperties(&circuit.doc, c->GetOwnerPart(), nullptr);
    l->EditProperties(&circuit.doc, l->GetOwnerPart(), nullptr);
    EXPECT_EQ(c->GetParamText(1), "10n");
    EXPECT_EQ(c->GetParamText(2), "2");
    EXPECT_EQ(l->GetParamText(1), "5u");
    EXPECT_EQ(l->GetParamText(2), "2");
}

}  // namespace
