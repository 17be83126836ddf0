// Parameterized subcircuits in the parts database: the type and the
// behavior store and restore, names with an apostrophe included, and types
// restored are reconciled with the application's registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Behavior_support.h"
#include "ParamSub_support.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/StoreModes.h"

namespace {

// The apostrophe stands in the text as well as in the name, so the round trip covers it in both.
const char* kStoredDivider =
    ".subckt o'div in out\r\nr1 in out {rval}\r\nr2 out 0 {rval}\r\n.ends\r\n";

class ParamSubStore : public StoreRoadTest {
protected:
    // The registry is shared by the whole process. Types left in it would be reconciled with those
    // of the next test, which could then get another test's type or a name with "_" appended.
    void TearDown() override {
        CParamSubTypeRegistry::App().Clear();
        StoreRoadTest::TearDown();
    }
};

}  // namespace

// The type is stored first and the behavior after it, as two separate calls; restoring the
// behavior then brings back both.
TEST_F(ParamSubStore, TypeAndBehaviorRoundTrip) {
    Held<CParamSubBehavior> stored(
        MakeParamSub("o'div", kStoredDivider, {{"rval", "1k"}, {"cval", "1n"}}));
    CParamSubModelType& type = *stored->GetModelType();
    type.m_description = "a divider";
    ASSERT_TRUE(type.StoreDB(parts, kStoreModeNew));
    // Storing changes the object in memory: its name is now upper case, while the row keeps the
    // given spelling, as the restored type shows below. A successful store also leaves a row id of
    // 0 or more in m_dbId.
    EXPECT_EQ(type.m_name, "O'DIV");
    EXPECT_GE(type.m_dbId, 0);
    // A second new row of that name is refused.
    Held<CParamSubBehavior> again(MakeParamSub("o'div", kStoredDivider, {}));
    EXPECT_FALSE(again->GetModelType()->StoreDB(parts, kStoreModeNew));
    EXPECT_EQ(ui.Texts().back(),
              "Parameterized Subcircuit Model Definition o'div with requested new name already "
              "exists.  Can't continue with save");

    // Only rval is set and marked. cval stays unspecified, so the restore has to bring back both
    // states of the flag, and "2k" rather than the default "1k".
    stored->SetParamByName("rval", "2k");
    stored->GetParam(0)->SetSpecified(true);
    stored->m_modelName = stored->m_subcktName = "o'div";
    ASSERT_TRUE(stored->StoreDB(parts, kStoreModeNew));
    ASSERT_GE(stored->m_dbId, 0);

    Held<CParamSubBehavior> restored(new CParamSubBehavior());
    ASSERT_TRUE(restored->RestoreByName(parts, "o'div", false));
    EXPECT_EQ(restored->GetModelClass(), kClassParamSubckt);
    EXPECT_EQ(restored->GetModelGroup(), kGroupParamSubckt);
    EXPECT_EQ(restored->m_detailId, stored->m_detailId);
    ASSERT_NE(restored->GetModelType(), nullptr);
    const CParamSubModelType& read = *restored->GetModelType();
    // The row keeps the name as it was given.
    EXPECT_EQ(read.m_name, "o'div");
    EXPECT_EQ(read.m_modelText, kStoredDivider);
    EXPECT_EQ(read.m_description, "a divider");
    ASSERT_EQ(read.GetDefnCount(), 2);
    // The definitions come back in the order in which they were added; the values are reached by
    // index, so a changed order would pair them with the wrong parameters.
    EXPECT_EQ(read.GetDefn(0)->m_name, "rval");
    EXPECT_EQ(read.GetDefn(1)->m_defaultValue, "1n");
    EXPECT_EQ(read.GetDefn(1)->m_modelType, "ParamSub");
    ASSERT_EQ(restored->GetParamCount(), 2);
    EXPECT_TRUE(restored->GetParam(0)->IsSpecified());
    EXPECT_EQ(restored->GetParam(0)->GetText(), "2k");
    EXPECT_FALSE(restored->GetParam(1)->IsSpecified());
    EXPECT_EQ(restored->DiffersFrom(*stored), 0);
    // The restored type is the registry's.
    EXPECT_EQ(CParamSubTypeRegistry::App().Find("o'div"), restored->GetModelType());
}

TEST_F(ParamSubStore, RestoredTypesAreReconciledWithTheRegistry) {
    Held<CParamSubBehavior> stored(MakeParamSub("amp", ".subckt amp 1\r\n.ends\r\n", {{"g", "2"}}));
    ASSERT_TRUE(stored->GetModelType()->StoreDB(parts, kStoreModeNew));
    ASSERT_TRUE(stored->StoreDB(parts, kStoreModeNew));

    // Two restores share one type.
    Held<CParamSubBehavior> first(new CParamSubBehavior());
    Held<CParamSubBehavior> second(new CParamSubBehavior());
    ASSERT_TRUE(first->RestoreById(parts, stored->m_dbId, false));
    ASSERT_TRUE(second->RestoreById(parts, stored->m_dbId, false));
    // The pointers are compared, not the contents: the second restore has to end up with the type
    // that the first one registered.
    EXPECT_EQ(first->GetModelType(), second->GetModelType());

    // A registered type of that name with other contents: the newcomer is
    // registered under the name with "_" appended.
    CParamSubTypeRegistry::App().Clear();
    // "AMP" clashes with the stored "amp" because names are matched without regard to case; the
    // text and the missing parameter g make the contents differ.
    CParamSubTypeRegistry::App().Reconcile(MakeParamSubType("AMP", "other text", {}));
    Held<CParamSubBehavior> third(new CParamSubBehavior());
    ASSERT_TRUE(third->RestoreById(parts, stored->m_dbId, false));
    ASSERT_NE(third->GetModelType(), nullptr);
    EXPECT_EQ(third->GetModelType()->m_name, "amp_");
    // Just the type's name gets the "_"; the ".subckt" line inside the text still says "amp".
    EXPECT_EQ(third->GetModelType()->m_modelText, ".subckt amp 1\r\n.ends\r\n");
}

// Nothing is stored in this test, so no behavior row has the id 4242. The restore returns false
// and shows a message.
TEST_F(ParamSubStore, MissingDetailRowIsReported) {
    Held<CParamSubBehavior> b(new CParamSubBehavior());
    EXPECT_FALSE(b->RestoreById(parts, 4242, false));
    EXPECT_EQ(ui.Texts().back(), "Problem restoring parameterized subcircuit.");
}
