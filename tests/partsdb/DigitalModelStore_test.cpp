/*
 * Stores digital models in a new parts database and restores them, checking the rows in the model,
 * pin and property tables as well as the objects read back. Most tests build a gate with Gate(),
 * write it with StoreModel in one of the store modes and then look at the tables by SQL; others
 * insert rows by hand and load from those alone. A store counts as one unit: it yields the model
 * row with its pins and parameters, or it leaves the tables as they were. The message texts and
 * the queued answers in ui are part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "behaviors/Behavior_support.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "partsdb/StoreModes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The names are pasted into SQL as they stand, so the one with a space carries its own brackets.
// categories is in the list because a store can add a row there as well.
const char* const kModelTables[] = {"SimModels", "DigitalModelPins", "[Model Properties]",
                                    "categories"};

class DigitalModelStoreTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        ui.OnProblem([](const std::string& problem) {
            // An unexpected problem fails the running test. Only a message that found no queued
            // answer is let through, so tests can look at such messages through ui.Texts() without
            // answering them. A result of 0 from rfind with start 0 means that the text begins
            // with the phrase.
            if (problem.rfind("no answer queued", 0) != 0) ADD_FAILURE() << problem;
        });
        // Kept in a member because the read-only test has to protect and reopen this same file.
        dbPath = MakeDatabase();
        OpenParts(dbPath);
    }

    // An exclusive-or gate of the LS family with its delays and currents.
    static std::unique_ptr<CDigitalModel> Gate(const std::string& name) {
        auto gate = CreateDigitalModelByClass(18);
        gate->SetModelName(name);
        gate->libraryName = "LS";
        gate->m_text3 = "XOR2";
        gate->m_description = "exclusive or";
        gate->AddModelPin("A", 0);
        // A, B and Y differ in inversion, direction, tri-state and delays, so a pin restored with
        // another pin's values shows up in the comparison.
        gate->AddModelPin("B", 0)->isInverted = 1;
        TModelPin* y = gate->AddModelPin("Y", 1);
        y->SetTypicalDelays("12n", "10n");
        y->tplhMax.Parse("22n");
        y->isTriState = 1;
        gate->SetIol("8m");
        gate->SetCapIn("5p");
        return gate;
    }

    // The counts are texts, in the order of kModelTables, and are meant to be compared as a whole
    // before and after a store.
    std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const char* t : kModelTables)
            counts.push_back(Texts(std::string("SELECT count(*) FROM ") + t)[0]);
        return counts;
    }

    // Turns each pin into one line with everything the round trip must keep, so two models can be
    // compared without an equality operator and a difference can be read from the failure text.
    static std::vector<std::string> Pins(const CDigitalModel& model) {
        std::vector<std::string> pins;
        for (int i = 0; i < model.GetModelPinCount(); ++i) {
            const TModelPin* p = model.GetModelPin(i);
            pins.push_back(p->m_name + " k" + std::to_string(p->GetKind()) + " @" +
                           std::to_string(p->m_position) + " inv" + std::to_string(p->isInverted) +
                           " tri" + std::to_string(p->isTriState) + " " + p->GetTplhText() + "/" +
                           p->GetTphlText() + " max" + p->tplhMax.GetText());
        }
        return pins;
    }

    std::string dbPath;
};

TEST_F(DigitalModelStoreTest, GateKeepsPinsDelaysAndParameters) {
    // The apostrophe makes the name a test of quoting both on storing and on finding the model by
    // name.
    auto gate = Gate("XOR'LS");
    ASSERT_EQ(gate->StoreModel(parts, kStoreModeNew), 1);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_GE(gate->m_dbId, 0);
    EXPECT_THAT(Texts("SELECT Name || ':' || [Internal Type] || ':' || [digital Class] || ':' || "
                      "[library Name] || ':' || [EDIF name] FROM SimModels"),
                ElementsAre("XOR'LS:54:18:LS:XOR2"));
    // All seven parameters get a row, even those left empty. Gate() sets just IOL and CapIn, and
    // the -1 of IOH is the default it starts with.
    EXPECT_THAT(Texts("SELECT Name || '=' || Value FROM [Model Properties] ORDER BY ID"),
                ElementsAre("CPD=", "IIH=", "IIL=", "IOH=-1", "IOL=8m", "StaticI=", "CapIn=5p"));

    // Made with class 0 on purpose: the 18 checked below can then only have come from the stored
    // row.
    auto back = CreateDigitalModelByClass(0);
    ASSERT_TRUE(back->RestoreDB(parts, std::string("XOR'LS"), false));
    EXPECT_EQ(back->GetTypeId(), 18);
    EXPECT_EQ(back->m_dbId, gate->m_dbId);
    EXPECT_EQ(back->libraryName, "LS");
    EXPECT_EQ(back->m_text3, "XOR2");
    EXPECT_EQ(back->m_description, "exclusive or");
    EXPECT_THAT(Pins(*back), ElementsAreArray(Pins(*gate)));
    // 12n comes out as 120 ticks, which makes a tick a tenth of a nanosecond.
    EXPECT_EQ(back->GetModelPin(2)->GetTplhTicks(), 120);
    EXPECT_THAT(ui.Texts(), IsEmpty());

    // Restored as a device model: the parameter rows come back too.
    auto device = CreateDigitalModelByClass(18);
    // This time the model is found by its row id, where the restore above went by name. Both ways
    // must lead to the same row.
    ASSERT_TRUE(device->RestoreDB(parts, gate->m_dbId, false));
    EXPECT_EQ(device->iol.GetText(), "8m");
    EXPECT_EQ(device->capIn.GetText(), "5p");
    EXPECT_EQ(device->ioh.GetText(), "-1");
}

TEST_F(DigitalModelStoreTest, StoringAgainRewritesPinRows) {
    auto gate = Gate("X");
    ASSERT_EQ(gate->StoreModel(parts, kStoreModeNew), 1);
    // The ids of A and Y only. B is left out because its row is about to be replaced.
    const auto firstIds = Texts("SELECT ID FROM DigitalModelPins WHERE PinName <> 'B' ORDER BY ID");
    // B goes, C comes; A and Y keep their rows.
    TModelPin* b = gate->GetModelPin(1);
    // Renamed in place, so the pin keeps position 1. Pin rows are matched by name, which makes
    // this look like one pin removed and another added.
    b->m_name = "C";
    ASSERT_EQ(gate->StoreModel(parts, kStoreModeEdit), 1);
    // Sorted by row id, not by position: C comes last because its row is new, although its number
    // 1 lies between those of A and Y.
    EXPECT_THAT(Texts("SELECT PinName || '@' || number FROM DigitalModelPins ORDER BY ID"),
                ElementsAre("A@0", "Y@2", "C@1"));
    EXPECT_THAT(Texts("SELECT ID FROM DigitalModelPins WHERE PinName <> 'C' ORDER BY ID"),
                ElementsAreArray(firstIds));
    // Still seven, not fourteen: storing again must not pile up a second set of parameter rows.
    EXPECT_THAT(Texts("SELECT count(*) FROM [Model Properties]"), ElementsAre("7"));
}

TEST_F(DigitalModelStoreTest, DynamicModelStoresItsTimingRows) {
    TDynDevModel model;
    model.SetModelName("FF");
    model.SetSetup("20n");
    model.SetHold("5n");
    ASSERT_EQ(model.StoreModel(parts, kStoreModeNew), 1);
    // In this new database ids 1 to 7 go to the device parameters and the timing rows follow from
    // 8. Four are written although only setup and hold were set, so unset values have rows too.
    EXPECT_THAT(Texts("SELECT Name FROM [Model Properties] WHERE ID > 7 ORDER BY ID"),
                ElementsAre("HoldTime", "MaxFreq", "PulseWidthD2", "SetupTime"));
    TDynDevModel back;
    ASSERT_TRUE(back.RestoreDB(parts, std::string("FF"), false));
    EXPECT_EQ(back.setupTime.GetText(), "20n");
    EXPECT_EQ(back.holdTime.GetText(), "5n");
}

TEST_F(DigitalModelStoreTest, ParameterRowsOfOtherNamesArePassedOver) {
    Exec(
        "INSERT INTO [Model Properties] (ModelName, Name, Value) VALUES "
        "('m', 'iol', '1m'), ('m', 'IOL', '2m'), ('m', 'Bogus', '3'), ('other', 'IOH', '4m')");
    TDevModel model;
    model.RestoreParams(parts, "m");
    // The match is exact in case, so the row 'iol' is passed over and 'IOL' gives 2m. 'Bogus' fits
    // no parameter, and the IOH row belongs to another model, which leaves ioh at its default of
    // -1.
    EXPECT_EQ(model.iol.GetText(), "2m");
    EXPECT_EQ(model.ioh.GetText(), "-1");
}

TEST_F(DigitalModelStoreTest, TypeAndClassDefaultsComeFromTheirRows) {
    // Both rows have internal type 54 and differ in class. The row of class 18, the gate's own,
    // supplies CPD and the pins; the row of class 1 supplies StaticI.
    Exec(
        "INSERT INTO SimModels (Name, [Internal Type], [digital Class]) VALUES "
        "('XOR default', 54, 18), ('Device class', 54, 1)");
    Exec(
        "INSERT INTO DigitalModelPins (modelName, PinName, number, Direction) VALUES "
        "('XOR default', 'I0', 0, 0), ('XOR default', 'I1', 1, 0), ('XOR default', 'O', 2, 1)");
    Exec(
        "INSERT INTO [Model Properties] (ModelName, Name, Value) VALUES "
        "('XOR default', 'CPD', '20p'), ('Device class', 'StaticI', '1m')");
    auto gate = CreateDigitalModelByClass(18);
    // The three loads add to one another: the value read first is still there after the last, so
    // each must touch only what its own rows name.
    gate->LoadTypeDefaults(parts);
    gate->LoadTypePins(parts);
    gate->LoadClassDefaults(parts);
    EXPECT_EQ(gate->cpd.GetText(), "20p");
    EXPECT_EQ(gate->staticI.GetText(), "1m");
    ASSERT_EQ(gate->GetModelPinCount(), 3);
    EXPECT_EQ(gate->GetModelPin(2)->m_name, "O");
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(DigitalModelStoreTest, PinRowsWithBadPositionsGoLast) {
    Exec(
        "INSERT INTO DigitalModelPins (modelName, PinName, number, Direction) VALUES "
        "('m', 'P1', 1, 0), ('m', 'FAR', 30000, 0), ('m', 'NEG', -4, 0), ('m', 'P0', 0, 0), "
        "('m', 'TWIN', 1, 0)");
    CDigitalModel model;
    model.RestorePinsByName(parts, "m");
    std::vector<std::string> names;
    for (int i = 0; i < model.GetModelPinCount(); ++i) {
        names.push_back(model.GetModelPin(i)->m_name + "@" +
                        std::to_string(model.GetModelPin(i)->m_position));
    }
    // P0 and P1 take the places they ask for. FAR is out of range, NEG is below zero and TWIN asks
    // for the 1 that P1 holds, so they follow in row order at 2, 3 and 4, with one message each.
    EXPECT_THAT(names, ElementsAre("P0@0", "P1@1", "FAR@2", "NEG@3", "TWIN@4"));
    EXPECT_EQ(ui.Texts().size(), 3u);
    EXPECT_EQ(ui.Texts()[0],
              "Pin FAR of model m has a position that is out of range or taken; it is put last.");
}

TEST_F(DigitalModelStoreTest, RestoreKeepsNamesOfPinsItUpdates) {
    Exec(
        "INSERT INTO DigitalModelPins (modelName, PinName, number, Direction, IsInverted) VALUES "
        "('m', 'stored', 0, 1, 1)");
    CDigitalModel model;
    // The row and the pin share only position 0, so it is the position that pairs them. The pin's
    // own name stays, while direction and inversion are taken from the row.
    model.AddModelPin("own", 0);
    model.RestorePinsByName(parts, "m");
    ASSERT_EQ(model.GetModelPinCount(), 1);
    EXPECT_EQ(model.GetModelPin(0)->m_name, "own");
    EXPECT_EQ(model.GetModelPin(0)->isInverted, 1);
    EXPECT_EQ(model.GetModelPin(0)->GetKind(), 1);
}

struct ModelModeCase {
    const char* name;
    int mode;
    // Given in the order in which the messages come up; an empty list means that the mode must not
    // ask.
    std::vector<MsgAnswer> answers;
    int16_t result;
    std::vector<std::string> texts;
    // The stored row's description and the number of SimModels rows.
    const char* description;
    // Kept as text because the count is read back as text.
    const char* rows;
};

class DigitalStoreModes : public DigitalModelStoreTest,
                          public ::testing::WithParamInterface<ModelModeCase> {};

TEST_P(DigitalStoreModes, AnswersAndRows) {
    const ModelModeCase& c = GetParam();
    // Every case starts from one stored model, so the name G is taken by the time the second is
    // stored.
    auto first = Gate("G");
    ASSERT_EQ(first->StoreModel(parts, kStoreModeNew), 1);
    auto second = Gate("G");
    second->m_description = "second";
    if (c.mode == kStoreModeEdit) {
        // Takes over the first model's id under a new name. That turns the store into a rename of
        // the existing row instead of a clash between two models.
        second->m_dbId = first->m_dbId;
        second->SetModelName("G/2");
    }
    for (MsgAnswer a : c.answers) ui.Answer(a);
    EXPECT_EQ(second->StoreModel(parts, c.mode), c.result);
    EXPECT_EQ(ui.Texts(), c.texts);
    // Reads the first model's row by its id, so "second" here means that the row was overwritten
    // in place and not replaced by one with a new id.
    EXPECT_THAT(Texts("SELECT Description FROM SimModels WHERE id = ?", {first->m_dbId}),
                ElementsAre(c.description));
    EXPECT_THAT(Texts("SELECT count(*) FROM SimModels"), ElementsAre(c.rows));
}

// Compared as a whole, so the question mark followed by a full stop must match as well.
const char* const kReplaceModel =
    "Model with requested name G already exists.  Would you like to replace the model?.";

// No case leaves more than one row. Mode 7 overwrites and mode 8 keeps, both without asking, and 8
// answers 0 just as a refused replacement does. The rename gives two messages in a fixed order,
// the slash warning before the question, so its answers are Ok and then Yes.
INSTANTIATE_TEST_SUITE_P(
    Table, DigitalStoreModes,
    ::testing::Values(
        ModelModeCase{"NewClashYesEdits", 2, {MsgAnswer::Yes}, 1, {kReplaceModel}, "second", "1"},
        ModelModeCase{
            "NewClashNoStoresNothing", 2, {MsgAnswer::No}, 0, {kReplaceModel}, "exclusive or", "1"},
        ModelModeCase{"MergeOverwriting", 7, {}, 1, {}, "second", "1"},
        ModelModeCase{"MergeKeeping", 8, {}, 0, {}, "exclusive or", "1"},
        ModelModeCase{"BadMode", 3, {}, 0, {"Invalid edit mode"}, "exclusive or", "1"},
        ModelModeCase{"RenameWithSlashWarnsAndAsks",
                      1,
                      {MsgAnswer::Ok, MsgAnswer::Yes},
                      1,
                      {"/ in name", "Model name has changed.  Continue with save?"},
                      "second",
                      "1"}),
    [](const ::testing::TestParamInfo<ModelModeCase>& info) {
        // GoogleTest puts this into the test's name, so the names in the table must differ and
        // hold no spaces or punctuation.
        return std::string(info.param.name);
    });

TEST_F(DigitalModelStoreTest, MergePutsTheModelInTheDigitalCategory) {
    auto gate = Gate("G");
    // Gate() sets no category, so the name checked next was filled in by the store itself. The
    // join then shows that CategoryID points to a category row that exists.
    ASSERT_EQ(gate->StoreModel(parts, kStoreModeOverwrite), 1);
    EXPECT_EQ(gate->m_categoryName, "Digital");
    EXPECT_THAT(Texts("SELECT c.name FROM SimModels s JOIN categories c ON c.id = s.CategoryID"),
                ElementsAre("Digital"));
}

TEST_F(DigitalModelStoreTest, FailingInsertLeavesTheDatabaseAsItWas) {
    // The Nth row written refuses: for every N the store answers 0 and
    // leaves nothing behind.
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE("failing insert " + std::to_string(n));
        Exec("CREATE TABLE IF NOT EXISTS counter (n INTEGER)");
        Exec("DELETE FROM counter");
        // Back to 0 for each pass, because rows are counted across all three tables from the start
        // of the store.
        Exec("INSERT INTO counter VALUES (0)");
        for (const char* table : {"SimModels", "DigitalModelPins", "Model Properties"}) {
            // ABORT undoes only the statement that failed and leaves the rows written earlier in
            // the same store. Taking those back is up to the store, and that is what the unchanged
            // counts test.
            Exec(std::string("CREATE TRIGGER [count ") + table + "] BEFORE INSERT ON [" + table +
                 "] BEGIN UPDATE counter SET n = n + 1; SELECT RAISE(ABORT, 'refused') WHERE "
                 "(SELECT n FROM counter) = " +
                 std::to_string(n) + "; END");
        }
        const auto before = Counts();
        ui.Clear();
        auto gate = Gate("G" + std::to_string(n));
        EXPECT_EQ(gate->StoreModel(parts, kStoreModeNew), 0);
        // A model whose store failed must not keep an id, or a later edit would aim at a row that
        // is not there.
        EXPECT_EQ(gate->m_dbId, -1);
        for (const char* table : {"SimModels", "DigitalModelPins", "Model Properties"}) {
            // The limit n is written into the trigger's text and the names repeat in each pass, so
            // the triggers have to go before the next ones can be made.
            Exec(std::string("DROP TRIGGER [count ") + table + "]");
        }
        EXPECT_EQ(Counts(), before);
        // One failure gives one message, whichever of the eleven rows was refused.
        EXPECT_THAT(ui.Texts(), ElementsAre("Update failed in CBehavior::StoreDB"));
    }
}

TEST_F(DigitalModelStoreTest, ReadOnlyDatabaseStoresNothing) {
    // SetUp opened the file for writing, so it is detached first and opened again once it is
    // protected.
    parts.AttachDatabase(nullptr);
    if (!WriteProtect(dbPath)) GTEST_SKIP() << "this system cannot write-protect a file";
    ui.Answer(MsgAnswer::Ok);
    OpenParts(dbPath);
    ui.Clear();
    auto gate = Gate("G");
    // Zero or a negative answer both count as not stored here; the row counts below are the real
    // check.
    EXPECT_LE(gate->StoreModel(parts, kStoreModeNew), 0);
    EXPECT_FALSE(ui.Texts().empty());
    EXPECT_THAT(Counts(), ElementsAre("0", "0", "0", "0"));
}

}  // namespace
