// ROMs and PLDs in the parts database: the text row under the model's id
// that [gutsID] points to, the PLD's "dataCat" row, restores that run the
// same as the model stored, and restores that fail leaving the model as it
// was.
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "digital/digital_support.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/PLDModel.h"
#include "partsdb/StoreModes.h"

namespace {

class MemoryPLDStore : public StoreRoadTest {};

TEST_F(MemoryPLDStore, ARomStoredTwiceKeepsOneTextRowThatItsModelPointsTo) {
    TROM32 rom;
    rom.SetModelName("BOOT");
    rom.BuildPinsFromTypeTable();
    rom.contentsText = "0 12\n1F 34\n";
    ASSERT_TRUE(rom.StoreDB(parts, kStoreModeNew));
    const int32_t firstRow = rom.textRowId;
    rom.contentsText = "0 56\n";
    ASSERT_TRUE(rom.StoreDB(parts, kStoreModeEdit));
    EXPECT_EQ(rom.textRowId, firstRow);
    EXPECT_EQ(Texts("SELECT count(*) FROM [File Based Subcircuit]"), std::vector<std::string>{"1"});
    EXPECT_EQ(Texts("SELECT [File Contents] FROM [File Based Subcircuit]"),
              std::vector<std::string>{"0 56\n"});
    EXPECT_EQ(Texts("SELECT gutsID FROM SimModels WHERE Name = ?", {FieldValue("BOOT")}),
              std::vector<std::string>{std::to_string(firstRow)});

    TROM32 back;
    ASSERT_TRUE(back.RestoreById(parts, rom.m_dbId, false));
    EXPECT_EQ(back.contentsText, "0 56\n");
    EXPECT_EQ(back.words[0], 0x56);
    EXPECT_EQ(back.words[31], -1);
    EXPECT_EQ(back.GetModelGroup(), 4);
}

TEST_F(MemoryPLDStore, AFailedRestoreAnswersFailureAndKeepsTheModel) {
    TROM32 rom;
    rom.contentsText = "3 33\n";
    rom.SetContentsFromText(rom.contentsText);
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(rom.RestoreById(parts, 4242, false));
    EXPECT_EQ(rom.contentsText, "3 33\n");
    EXPECT_EQ(rom.words[3], 0x33);

    TPLDmodel pld;
    pld.text = "A / Y\n1 / 1\n";
    ASSERT_TRUE(pld.CompileText());
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(pld.RestoreById(parts, 4242, false));
    EXPECT_EQ(pld.text, "A / Y\n1 / 1\n");
    EXPECT_EQ(pld.GetModelPinCount(), 2);
}

TEST_F(MemoryPLDStore, APLDRestoredFromTheDatabaseCompilesItsTextAndFormat) {
    TPLDmodel pld;
    pld.SetModelName("MAJ");
    pld.formatCode = kPLDEspresso;
    pld.text = ".i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n.e\n";
    ASSERT_TRUE(pld.CompileText());
    ASSERT_TRUE(pld.StoreDB(parts, kStoreModeNew));
    EXPECT_EQ(Texts("SELECT [Value] FROM [Model Properties] WHERE ModelName = ? AND Name = ?",
                    {FieldValue("MAJ"), FieldValue("dataCat")})
                  .size(),
              1u);
    TPLDmodel back;
    ASSERT_TRUE(back.RestoreById(parts, pld.m_dbId, false));
    EXPECT_EQ(back.formatCode, kPLDEspresso);
    EXPECT_EQ(back.text, pld.text);
    ASSERT_EQ(back.GetModelPinCount(), 3);
    EXPECT_EQ(back.plaTable.rows, 1);
}

TEST_F(MemoryPLDStore, DataCatRowsOfAHostileNameLeaveOtherRowsAlone) {
    Exec("INSERT INTO [Model Properties] (ModelName, Name, [Value]) VALUES (?, ?, ?)",
         {FieldValue("OTHER"), FieldValue("dataCat"), FieldValue("1.000000e+00")});
    TPLDmodel pld;
    pld.formatCode = 2;
    const std::string hostile = "x' OR '1'='1";
    pld.StoreParams(parts, hostile);
    pld.StoreParams(parts, hostile);
    EXPECT_EQ(Texts("SELECT ModelName FROM [Model Properties] ORDER BY ModelName"),
              (std::vector<std::string>{"OTHER", hostile}));
    TPLDmodel back;
    back.RestoreParams(parts, hostile);
    EXPECT_EQ(back.formatCode, 2);
    back.RestoreParams(parts, "OTHER");
    EXPECT_EQ(back.formatCode, 1);
}

}  // namespace
