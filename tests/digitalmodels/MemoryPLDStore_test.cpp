// ROMs and PLDs in the parts database: the text row under the model's id
// that [gutsID] points to, the PLD's "dataCat" row, restores that run the
// same as the model stored, and restores that fail leaving the model as it
// was.
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "digital/digital_support.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/PLDModel.h"
#include "digital/DigitalSimResDoc.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/PLDevice.h"
#include "document/ChoosePart.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "symbols/Symbol.h"

namespace {

// The base fixture supplies the parts database, the scripted ui and the Texts and Exec query
// helpers used below.
class MemoryPLDStore : public StoreRoadTest {};

TEST_F(MemoryPLDStore, ARomStoredTwiceKeepsOneTextRowThatItsModelPointsTo) {
    TROM32 rom;
    rom.SetModelName("BOOT");
    rom.BuildPinsFromTypeTable();
    rom.contentsText = "0 12\n1F 34\n";
    ASSERT_TRUE(rom.StoreDB(parts, kStoreModeNew));
    // Storing fills in textRowId. The second store, in edit mode, must reuse that row; a new one
    // would leave the old text behind with nothing pointing to it.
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
    // The text is fetched through the row id in gutsID and read into words as part of the restore.
    // Address 1F was only in the first text, so -1 there shows that nothing of it survived.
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
    // Queued before the call, because the failing restore puts up a message that needs an answer.
    ui.Answer(MsgAnswer::Ok);
    // No model has this id. The restore must not clear the text or the words before it knows that
    // the row exists.
    EXPECT_FALSE(rom.RestoreById(parts, 4242, false));
    EXPECT_EQ(rom.contentsText, "3 33\n");
    EXPECT_EQ(rom.words[3], 0x33);

    TPLDmodel pld;
    pld.text = "A / Y\n1 / 1\n";
    ASSERT_TRUE(pld.CompileText());
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(pld.RestoreById(parts, 4242, false));
    EXPECT_EQ(pld.text, "A / Y\n1 / 1\n");
    // The pins A and Y come from the compiled text, so a count of 2 shows that the compiled state
    // was kept as well.
    EXPECT_EQ(pld.GetModelPinCount(), 2);
}

TEST_F(MemoryPLDStore, APLDRestoredFromTheDatabaseCompilesItsTextAndFormat) {
    TPLDmodel pld;
    pld.SetModelName("MAJ");
    // The format decides how CompileText reads the text, so it is set first. It is stored apart
    // from the text, in the dataCat row, and a restore needs both.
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
    // Nothing here calls CompileText on the restored model, so the three pins a, b and y and the
    // single table row show that the restore compiled it.
    ASSERT_EQ(back.GetModelPinCount(), 3);
    EXPECT_EQ(back.plaTable.rows, 1);
}

TEST_F(MemoryPLDStore, DataCatRowsOfAHostileNameLeaveOtherRowsAlone) {
    Exec("INSERT INTO [Model Properties] (ModelName, Name, [Value]) VALUES (?, ?, ?)",
         {FieldValue("OTHER"), FieldValue("dataCat"), FieldValue("1.000000e+00")});
    TPLDmodel pld;
    pld.formatCode = 2;
    // Pasted into a statement as text, this name would close its quote and add a condition that
    // holds for every row, so a change meant for one model would reach OTHER too.
    const std::string hostile = "x' OR '1'='1";
    pld.StoreParams(parts, hostile);
    // The second store must replace the first row, leaving one for this name.
    pld.StoreParams(parts, hostile);
    EXPECT_EQ(Texts("SELECT ModelName FROM [Model Properties] ORDER BY ModelName"),
              (std::vector<std::string>{"OTHER", hostile}));
    TPLDmodel back;
    back.RestoreParams(parts, hostile);
    EXPECT_EQ(back.formatCode, 2);
    back.RestoreParams(parts, "OTHER");
    // The number is stored as text in exponent form, and 1.000000e+00 has to come back as format
    // 1.
    EXPECT_EQ(back.formatCode, 1);
}

// The program's database as the dialogs find it.
class PartsHooks : public ChoosePartHooks {
public:
    // Install returns the hooks that were active, and the destructor puts them back. Instances
    // must therefore end in the reverse order of their creation. The database is borrowed and must
    // outlive the object.
    explicit PartsHooks(PartsDatabase* parts) : m_parts(parts) { m_before = Install(this); }
    ~PartsHooks() override { Install(m_before); }
    PartsDatabase* GetParts() override { return m_parts; }

private:
    PartsDatabase* m_parts;
    ChoosePartHooks* m_before = nullptr;
};

// The ROM dialog shows the names of its model's catalog ids and, on OK,
// keeps the ids of the names chosen, adding a name the database lacks.
TEST_F(MemoryPLDStore, TheRomDialogLooksItsCatalogNamesUpAndStoresTheirIds) {
    PartsHooks hooks(&parts);
    // -1 means not found, so an id that a call failed to fill in shows up in the checks below.
    int32_t memories = -1, acme = -1;
    parts.FindOrAddCategory("Memories", memories);
    parts.FindOrAddManufacturer("Acme", acme);
    ASSERT_GE(memories, 0);
    ASSERT_GE(acme, 0);
    TROM32 rom;
    rom.m_categoryId = memories;
    rom.m_manufacturerId = acme;
    // Runs in place of the user, once the dialog data is filled. The model holds only ids, so the
    // names seen here must have been looked up in the database.
    ScopedDialogHandler<CRomPropertiesDlgData> answer([](CRomPropertiesDlgData& d) {
        EXPECT_EQ(d.category, "Memories");
        EXPECT_EQ(d.manufacturer, "Acme");
        d.category = "Lookup Tables";
        return DialogResult::Ok;
    });
    // The edited model comes back through this pointer, and the caller has to release it.
    CBehavior* made = nullptr;
    rom.EditProperties(nullptr, nullptr, &made);
    ASSERT_NE(made, nullptr);
    int32_t added = -1;
    // This call only looks the name up, so the id it finds must have been added when OK was
    // handled.
    parts.CategoryNameToID("Lookup Tables", added);
    EXPECT_GE(added, 0) << "the new category is in the database";
    EXPECT_EQ(made->m_categoryId, added);
    // The manufacturer was not touched in the dialog, so its name must lead back to the same id.
    EXPECT_EQ(made->m_manufacturerId, acme);
    made->Release();
}

// OK in the PLD dialog: the names reach the part and its model alike, the
// ids follow the names, a rename marks the trace settings changed.
TEST_F(MemoryPLDStore, ThePLDDialogsOKGivesItsNamesToThePartAndTheModel) {
    PartsHooks hooks(&parts);
    int32_t logic = -1;
    parts.FindOrAddCategory("Programmable Logic", logic);
    CCktDoc doc;
    doc.SetCircuitMode(0);
    auto* part = new TPLDevice;
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("PLDSYM");
    part->SetSymbol(std::move(symbol));
    auto* model = new TPLDmodel;
    part->SetBehavior(model);
    // The part and its model are linked in both directions, and both know the document, before the
    // dialog opens.
    model->SetOwnerPart(part);
    part->SetDocumentPointer(&doc);
    model->SetDocument(&doc);
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->AssignInstanceName("U1", false);
    model->m_categoryId = logic;
    // Cleared after the part has been named, so that a 1 at the end can come only from the rename
    // in the dialog.
    doc.GetDigitalResults()->traceListChanged = 0;
    ScopedDialogHandler<CPLDPropertiesDlgData> answer([](CPLDPropertiesDlgData& d) {
        EXPECT_EQ(d.category, "Programmable Logic");
        d.refName = "PLD1";
        d.modelName = "DECODER";
        d.partTitle = "GAL16V8";
        d.symbolName = "GALSYM";
        d.description = "address decoder";
        d.manufacturer = "Lattice";
        // Accept must succeed before the handler answers OK. Category is left alone on purpose, to
        // check that its id survives.
        EXPECT_TRUE(d.Accept());
        return DialogResult::Ok;
    });
    part->EditProperties(nullptr, &doc);
    EXPECT_EQ(part->GetInstanceName(), "PLD1");
    EXPECT_EQ(part->m_deviceName, "GAL16V8");
    EXPECT_EQ(part->m_symbolName, "GALSYM");
    EXPECT_EQ(part->GetSymbol()->GetName(), "GALSYM");
    EXPECT_EQ(part->m_description, "address decoder");
    EXPECT_EQ(part->m_category, "Programmable Logic");
    EXPECT_EQ(part->m_manufacturer, "Lattice");
    // Fetched again from the part, since the edit may have put another model object in place of
    // the one made above.
    TPLDmodel* now = part->GetPLDModel();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetModelName(), "DECODER");
    EXPECT_EQ(now->m_description, "address decoder");
    EXPECT_EQ(now->m_categoryId, logic);
    int32_t lattice = -1;
    parts.ManufacturerNameToID("Lattice", lattice);
    EXPECT_GE(lattice, 0);
    EXPECT_EQ(now->m_manufacturerId, lattice);
    // Part and model each keep their own manufacturer id, and the two must agree with the
    // database.
    EXPECT_EQ(part->m_manufacturerId, lattice);
    EXPECT_EQ(doc.GetDigitalResults()->traceListChanged, 1);
    EXPECT_FALSE(part->IsSelected());
}

}  // namespace
