// Digital subcircuits in the parts database: the contents row beside the
// model row, restoring by name and by id, and bringing a placed subcircuit
// (and the subcircuits nested in it) up to date from the database.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PartsDb_support.h"
#include "digital/DigitalTypes.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktCommands.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "partsdb/StoreModes.h"

namespace {

// Opened in binary so that the line ends come through as the file has them; the tests compare
// restored texts with this one byte for byte. A file that can't be opened gives an empty string
// rather than an error here, so the tests that use it fail later.
std::string Reg4() {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/digitalmodels/reg4.sub", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own opened database with the digital types registered. Messages the code
// shows are answered by the base's ui, so a test that expects one queues the answer before the
// call and reads the text afterwards.
class SubcktStoreTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        RegisterDigitalTypes();
        OpenParts(MakeDatabase());
    }

    // A model of the text under the name, parsed, stored as a new row.
    std::unique_ptr<TSubcktModel> Stored(const std::string& name, const std::string& text) {
        auto model = std::make_unique<TSubcktModel>();
        model->SetText(text);
        model->ParseSubcktText(false);
        model->SetModelName(name);
        // Set again after the parse and the naming, so that what goes into the row is the caller's
        // text, whatever those two steps did to the model's copy.
        model->SetText(text);
        // An EXPECT, since a fatal ASSERT can't be used in a function that returns a value; after
        // a failed store the test goes on with the model.
        EXPECT_TRUE(model->StoreDB(parts, kStoreModeNew)) << name;
        return model;
    }

    // Counts the rows of all models together, so a test that expects 1 may store only one
    // subcircuit.
    int ContentRows() {
        return std::stoi(Texts("SELECT count(*) FROM [File Based Subcircuit]")[0]);
    }

    // The text of a subcircuit holding reg4 as the nested block R1.
    static std::string Outer(const std::string& nestedName) {
        // The nested block is written by the model itself, so its text carries the whole of reg4.
        // Only the name it is looked up by is replaced: Outer("top") gives a block that still
        // holds reg4's contents but asks the database for "top".
        TSubcktModel nested;
        nested.SetText(Reg4());
        nested.SetInstanceName("R1");
        std::string text = nested.WriteInstanceText("");
        if (nestedName != "reg4")
            text = ReplaceAll(text, "(dbname reg4)", "(dbname " + nestedName + ")");
        return "(subckt top\r\n(dbname top)\r\n(Interface (port C))\r\n" + text +
               "(net c (joined (portRef C) (portRef CK (instanceRef R1))))\r\n)\r\n";
    }
};

TEST_F(SubcktStoreTest, StoredTwiceKeepsOneContentsRow) {
    // The first store makes a contents row and links the model row to it through gutsID. The
    // second store, in edit mode on the same model, must write to that row: a fresh insert would
    // make the count 2 and leave the old row behind.
    std::unique_ptr<TSubcktModel> model = Stored("reg4", Reg4());
    EXPECT_EQ(ContentRows(), 1);
    const std::string guts =
        Texts("SELECT gutsID FROM SimModels WHERE Name = ?", {FieldValue("reg4")})[0];
    EXPECT_EQ(guts, std::to_string(model->contentsRowId));
    model->filePath = "reg4.ckt";
    ASSERT_TRUE(model->StoreDB(parts, kStoreModeEdit));
    EXPECT_EQ(ContentRows(), 1);
    EXPECT_EQ(Texts("SELECT PathName FROM [File Based Subcircuit]")[0], "reg4.ckt");
}

TEST_F(SubcktStoreTest, RestoresByNameAndById) {
    std::unique_ptr<TSubcktModel> model = Stored("reg4", Reg4());
    TSubcktModel byName;
    ASSERT_TRUE(byName.RestoreDBByName(parts, "reg4"));
    EXPECT_EQ(byName.subcktText, Reg4());
    EXPECT_EQ(byName.dbName, "reg4");
    // Restoring by name leaves the text unparsed, yet the pins can already be asked for. Pins
    // count from 0, so index 9 is the last of the ten.
    EXPECT_FALSE(byName.parsed);
    ASSERT_EQ(byName.GetModelPinCount(), 10);
    EXPECT_EQ(byName.GetModelPin(9)->GetName(), "Q3");
    TSubcktModel byId;
    ASSERT_TRUE(byId.RestoreDBWithKind(parts, model->m_dbId));
    EXPECT_EQ(byId.subcktText, Reg4());
    EXPECT_EQ(byId.GetTypeId(), 14);
    TSubcktModel missing;
    EXPECT_FALSE(missing.RestoreDBByName(parts, "nothing"));
}

TEST_F(SubcktStoreTest, NestedSubcircuitUpdatesByItsOwnName) {
    // "10n" and "25n" serve as marks of the older and the newer register. The fixture must contain
    // "10n", or the two texts would be the same and the test would show nothing.
    const std::string newer = ReplaceAll(Reg4(), "10n", "25n");
    Stored("reg4", newer);
    // The stored top also holds the older register inside, so "25n" can reach the result only if
    // the nested block is looked up under its own name, reg4.
    Stored("top", Outer("reg4"));
    // The placed one still has the older register inside.
    TSubcktModel placed;
    placed.SetText(Outer("reg4"));
    placed.ParseSubcktText(false);
    placed.SetModelName("top");
    placed.dbName = "top";
    placed.SetInstanceName("U7");
    TSubcktModel fresh;
    // The update is called on an empty model, with the placed one as its source. The instance name
    // U7 comes from the placed model, the contents from the database.
    ASSERT_TRUE(fresh.UpdateFromDatabase(parts, placed));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(fresh.GetRefName(), "U7");
    EXPECT_NE(fresh.subcktText.find("25n"), std::string::npos);
    EXPECT_EQ(fresh.subcktText.find("10n"), std::string::npos);
    // The update must leave the nested block a subcircuit with its name R1, since the net in the
    // outer text joins to it by that name.
    auto* nested = dynamic_cast<TSubcktModel*>(fresh.GetInstance(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetRefName(), "R1");
    EXPECT_EQ(nested->GetInstanceCount(), 4);
}

TEST_F(SubcktStoreTest, OnePinMoreRefusesAndKeepsThePlacedModel) {
    // The stored text has eleven ports against the placed model's ten. The update must then answer
    // false with one message and leave the placed model as it was, since wires are attached to its
    // pins.
    Stored("reg4", ReplaceAll(Reg4(), "(port Q3)", "(port Q3)\r\n(port EXTRA)"));
    TSubcktModel placed;
    placed.SetText(Reg4());
    placed.ParseSubcktText(false);
    placed.SetModelName("reg4");
    placed.dbName = "reg4";
    TSubcktModel fresh;
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(fresh.UpdateFromDatabase(parts, placed));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "Model reg4 has a subcircuit named reg4 that has changed.  Its pins are no longer "
              "consistent.  In order to update the model reg4, you must open its circuit and "
              "then reload its subcircuit, reg4, then store it back to the database.");
    EXPECT_EQ(placed.GetModelPinCount(), 10);
    EXPECT_EQ(placed.subcktText, Reg4());
}

TEST_F(SubcktStoreTest, TextNamingItselfStopsWithAMessage) {
    // The stored top holds a block that names top, which when looked up holds a block that names
    // top again. Following the names would never end, so the update has to notice the repeat.
    Stored("top", Outer("top"));
    TSubcktModel placed;
    placed.SetText(Outer("top"));
    placed.ParseSubcktText(false);
    placed.dbName = "top";
    TSubcktModel fresh;
    ui.Answer(MsgAnswer::Ok);
    // The repeat is reported once, but doesn't make the update fail: the answer is still true.
    EXPECT_TRUE(fresh.UpdateFromDatabase(parts, placed));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("names itself"), std::string::npos);
}

}  // namespace

namespace {

class SubcktCommandTest : public SubcktStoreTest {
protected:
    // A subcircuit part of the circuit with a model of the text.
    TSubCkt* Place(const std::string& name, const std::string& text) {
        auto* part = new TSubCkt;
        auto* model = new TSubcktModel;
        model->SetText(text);
        model->ParseSubcktText(false);
        model->SetModelName(name);
        model->dbName = name;
        part->SetBehavior(model);
        // Parts placed with the same name share an instance name, for instance three times
        // "reg4_1", so the tests tell them apart by pointer.
        part->m_instanceName = name + "_1";
        int slot = 0;
        doc.GetParts().AddElement(part, slot);
        part->AddRef();
        part->SetDocument(&doc);
        return part;
    }
    CCktDoc doc;
};

TEST_F(SubcktCommandTest, PartsTakeTheStoredSubcircuitOrKeepTheirs) {
    Stored("reg4", ReplaceAll(Reg4(), "10n", "25n"));
    TSubCkt* part = Place("reg4", Reg4());
    TSubcktModel* before = part->GetSubcktModel();
    // The last argument chooses between all the circuit's parts, false, and the selected ones,
    // true. The answer is the number of parts updated.
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, false), 1);
    ASSERT_NE(part->GetSubcktModel(), before);
    EXPECT_NE(part->GetSubcktModel()->subcktText.find("25n"), std::string::npos);
    EXPECT_TRUE(doc.wiringOutOfDate);

    Stored("wide", ReplaceAll(Reg4(), "(port Q3)", "(port Q3)\r\n(port EXTRA)"));
    TSubCkt* other = Place("wide", Reg4());
    TSubcktModel* kept = other->GetSubcktModel();
    doc.SelectPart(other);
    ui.Answer(MsgAnswer::Ok);
    // A refused part isn't counted, so the answer is 0, and the part keeps the very same model
    // object, not an equal copy.
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, true), 0);
    EXPECT_EQ(other->GetSubcktModel(), kept);
}

// Update Part from Database takes the first selected part only; the other
// selected subcircuit parts keep their models.
TEST_F(SubcktCommandTest, UpdatePartTakesOnlyTheFirstSelectedPart) {
    Stored("reg4", ReplaceAll(Reg4(), "10n", "25n"));
    TSubCkt* first = Place("reg4", Reg4());
    TSubCkt* second = Place("reg4", Reg4());
    TSubCkt* unselected = Place("reg4", Reg4());
    TSubcktModel* secondBefore = second->GetSubcktModel();
    TSubcktModel* unselectedBefore = unselected->GetSubcktModel();
    // Selected in the reverse of the order they were placed, so the test can tell the selection's
    // order from the circuit's.
    doc.SelectPart(second);
    doc.SelectPart(first);
    // Cleared here so that the check at the end shows that the update itself set it.
    doc.wiringOutOfDate = false;
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, true), 1);
    EXPECT_NE(second->GetSubcktModel(), secondBefore) << "the first entry of the selected list";
    EXPECT_NE(second->GetSubcktModel()->subcktText.find("25n"), std::string::npos);
    EXPECT_EQ(first->GetSubcktModel()->subcktText.find("25n"), std::string::npos);
    EXPECT_EQ(unselected->GetSubcktModel(), unselectedBefore);
    EXPECT_TRUE(doc.wiringOutOfDate);

    // Nothing selected: nothing updated, the nets are still marked stale.
    // The selected-parts list holds no references of its own.
    doc.GetSelectedParts().RemoveAll();
    doc.wiringOutOfDate = false;
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, true), 0);
    EXPECT_EQ(first->GetSubcktModel()->subcktText.find("25n"), std::string::npos);
    EXPECT_TRUE(doc.wiringOutOfDate);
}

TEST_F(SubcktCommandTest, RefusedWhileAPartIsProbed) {
    TSubCkt* part = Place("reg4", Reg4());
    part->probing = 1;
    ui.Answer(MsgAnswer::Ok);
    // The answer -1 marks a refusal, apart from 0, which means that no part was updated.
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, false), -1);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Subcircuit is open for probing.  Can't update."});
    part->probing = 0;
}

// The parts are taken in list order: those before the probed one are
// updated, and their nets marked for rebuilding; those after it are left.
TEST_F(SubcktCommandTest, AProbedPartStopsTheUpdateAfterTheOnesBeforeIt) {
    Stored("reg4", ReplaceAll(Reg4(), "10n", "25n"));
    TSubCkt* first = Place("reg4", Reg4());
    TSubCkt* second = Place("reg4", Reg4());
    TSubCkt* third = Place("reg4", Reg4());
    TSubcktModel* firstBefore = first->GetSubcktModel();
    TSubcktModel* thirdBefore = third->GetSubcktModel();
    second->probing = 1;
    // Both flags are cleared after placing the parts, so that finding them set below is the work
    // of the stopped update.
    doc.wiringOutOfDate = false;
    doc.SetModifiedFlag(false);
    ui.Answer(MsgAnswer::Ok);
    // A caller can't read -1 as "nothing changed": the first part already has its new model by
    // then.
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, false), -1);
    EXPECT_NE(first->GetSubcktModel(), firstBefore);
    EXPECT_EQ(third->GetSubcktModel(), thirdBefore);
    EXPECT_TRUE(doc.wiringOutOfDate);
    EXPECT_TRUE(doc.IsModified()) << "a replaced subcircuit model changes what the file holds";
    second->probing = 0;
}

}  // namespace

namespace {

TEST_F(SubcktCommandTest, DatabaseErrorsAnswerFailureAndKeepThePlacedModel) {
    TSubCkt* part = Place("reg4", Reg4());
    TSubcktModel* placed = part->GetSubcktModel();
    // Without the contents table both directions fail, the store and the restore, and each shows
    // one message, in that order.
    Exec("DROP TABLE [File Based Subcircuit]");
    ui.Answer(MsgAnswer::Ok);
    auto model = std::make_unique<TSubcktModel>();
    model->SetText(Reg4());
    model->ParseSubcktText(false);
    model->SetModelName("stored");
    EXPECT_FALSE(model->StoreDB(parts, kStoreModeNew));
    ui.Answer(MsgAnswer::Ok);
    // A database error counts as a part not updated, so the answer is 0, not the -1 of a probed
    // part.
    EXPECT_EQ(UpdateSubcktPartsFromDatabase(doc, parts, false), 0);
    EXPECT_EQ(part->GetSubcktModel(), placed);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Update failed in TSubcktModel::StoreDB",
                                                    "exception in TSubcktModel::RestoreDB(long "
                                                    "ownerID"}));
}

}  // namespace
