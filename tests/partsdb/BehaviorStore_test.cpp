/*
 * Stores primitive behaviors, their pins, parameter values and process models in a scratch parts
 * database, then checks them twice: through raw SQL on the rows, and by restoring into fresh
 * objects whose text must equal the original's. The fixture's `parts` database and its scripted
 * `ui` are shared by the tests; questions that a store raises are answered from a queue, which
 * must be filled before the call. Store modes are run both for whole behaviors and for process
 * models alone, and table counts taken before and after show that a refused store adds or removes
 * no row. Later tests make single tables refuse writes, or protect the whole file, and expect the
 * objects to end up without a database id.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/StoreModes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The names are pasted unquoted into SQL text, so one that contains blanks must carry its own
// brackets. The order here is the order of the strings that Counts() returns.
const char* const kTables[] = {"SimModels",  "PrimSimModels",      "Pins",     "ParamValues2",
                               "RezerModel", "[Rezer model defn]", "ParamDefn"};

class BehaviorStoreTest : public StoreRoadTest {
protected:
    // Gives one count per entry of kTables, as text. Comparing two such lists finds added or
    // missing rows, but not rows whose values changed, so tests that care about contents query
    // them separately.
    std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const char* t : kTables)
            counts.push_back(Texts(std::string("SELECT count(*) FROM ") + t)[0]);
        return counts;
    }

    // The diode as the generic primitive stands in for it, with a model.
    static CPrimitiveBehavior* Diode(const std::string& name, bool withModel) {
        // Every caller puts the result into a Held. The numbers passed to SetParamText are not the
        // parameter ids found in the rows: the "2" set here under 1 is stored with paramID 3,
        // while "0.7" set under 2 has paramID 2.
        CPrimitiveBehavior* diode = MakePrimitive(kClassDiode);
        diode->SetModelName(name);
        diode->SetParamText(1, "2");
        diode->SetParamText(2, "0.7");
        if (withModel) {
            CPrimitiveModel* model = NewBuiltInModel("D", "D'1N4148", 2);
            SetParam(*model, "is", "2.52n");
            SetParam(*model, "rs", "0.568");
            diode->SetProcessModel(model);
            // Gives up the reference from NewBuiltInModel. The diode must hold its own by now,
            // because tests go on using the model through GetProcessModel().
            model->Release();
        }
        return diode;
    }

    // The text written for the behavior serves as its fingerprint: a restored object is taken as
    // equal when it writes the same text as the stored one.
    static std::string Tail(CBehavior& behavior) {
        std::string text;
        behavior.WriteElementText(text, nullptr, false, false);
        return text;
    }
    // A behavior without a model gives a fixed word instead of a null access, so a lost model
    // shows up as a plain text difference.
    static std::string Card(const CPrimitiveBehavior& behavior) {
        CPrimitiveModel* model = behavior.GetProcessModel();
        return model != nullptr ? model->WriteDeckModelText(false, 0) : "(none)";
    }
};

// ---- whole roads ---------------------------------------------------------------------

TEST_F(BehaviorStoreTest, DiodeWithItsModelComesBackByIdAndByName) {
    // The apostrophes in this name and in the model name would end an SQL string literal early if
    // a name were pasted into a statement unescaped, both when storing and when looking it up by
    // name.
    Held<CPrimitiveBehavior> diode(Diode("D'in", true));
    diode->m_description = std::string(150, 'd');
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeNew));
    EXPECT_THAT(ui.Texts(), IsEmpty());
    // Storing cuts the text in the object itself to 100 characters, not just in the column, so
    // object and row agree afterwards.
    EXPECT_EQ(diode->m_description.size(), 100u);
    EXPECT_THAT(Texts("SELECT length(Description) FROM SimModels"), ElementsAre("100"));
    // In modelClass, 0 marks values owned by the behavior and 1 those of its process model. Just
    // the values set by Diode() show up; parameters left alone get no row.
    EXPECT_THAT(Texts("SELECT modelClass || ':' || paramID || ':' || stringVal FROM ParamValues2 "
                      "ORDER BY modelClass, id"),
                ElementsAre("0:2:0.7", "0:3:2", "1:1:2.52n", "1:6:0.568"));
    // There is no WHERE, so the result has one line for each combination of rows. A single "1"
    // therefore proves both that each of the three tables holds exactly one row and that the ids
    // link them.
    EXPECT_THAT(Texts("SELECT s.gutsID = p.id AND p.RezerModelID = r.id FROM SimModels s, "
                      "PrimSimModels p, RezerModel r"),
                ElementsAre("1"));

    // Taken after the store, so the comparison includes whatever StoreDB changed in the object.
    const std::string tail = Tail(*diode);
    const std::string card = Card(*diode);
    for (bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by name" : "by id");
        // A new object for each pass, so that nothing left from the restore by id can make the
        // restore by name look right. It is built without a class and must learn kClassDiode from
        // the database.
        Held<CPrimitiveBehavior> back(new CPrimitiveBehavior);
        ASSERT_TRUE(byName ? back->RestoreByName(parts, "D'in", false)
                           : back->RestoreById(parts, diode->m_dbId, false));
        EXPECT_EQ(back->m_dbId, diode->m_dbId);
        EXPECT_EQ(back->GetModelClass(), kClassDiode);
        EXPECT_EQ(Tail(*back), tail);
        EXPECT_EQ(Card(*back), card);
        EXPECT_EQ(back->m_processFromDb, 1);
        // Must stop the test on a mismatch, since the loop uses the count of one object to index
        // the pins of both.
        ASSERT_EQ(back->GetPinCount(), diode->GetPinCount());
        for (int i = 0; i < back->GetPinCount(); ++i) {
            EXPECT_EQ(back->GetPin(i)->m_name, diode->GetPin(i)->m_name);
            EXPECT_EQ(back->GetPin(i)->m_id, diode->GetPin(i)->m_id);
        }
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(BehaviorStoreTest, ResistorComesBackWithItsValue) {
    Held<CPrimitiveBehavior> resistor(MakeBehavior(kClassResistor));
    resistor->SetModelName("R1k");
    resistor->SetParamByName("resistance", "1k");
    resistor->SetParamByName("r", "1k");
    ASSERT_TRUE(resistor->StoreDB(parts, kStoreModeNew));
    // Unlike the diode, the reader is created for its class beforehand and used through the base
    // class, so the restore has to reach the resistor's own code by virtual calls.
    Held<CBehavior> back(CreateBehavior(kClassResistor, ""));
    ASSERT_TRUE(back->RestoreById(parts, resistor->m_dbId, false));
    EXPECT_EQ(Tail(*back), Tail(*resistor));
    EXPECT_EQ(back->GetModelName(), "R1k");
}

// A missing model is stored as RezerModelID -1. Restoring does not leave the behavior without one:
// it attaches the default for its class, here "model_diode".
TEST_F(BehaviorStoreTest, DiodeStoredWithoutModelGetsTheDefaultOne) {
    Held<CPrimitiveBehavior> diode(Diode("bare", false));
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeNew));
    EXPECT_THAT(Texts("SELECT RezerModelID FROM PrimSimModels"), ElementsAre("-1"));
    Held<CPrimitiveBehavior> back(new CPrimitiveBehavior);
    ASSERT_TRUE(back->RestoreByName(parts, "bare", false));
    ASSERT_NE(back->GetProcessModel(), nullptr);
    EXPECT_EQ(back->GetProcessModel()->GetName(), "model_diode");
}

// ---- pins ------------------------------------------------------------------------------

TEST_F(BehaviorStoreTest, PinsAreNameAndAliasWithTheDirectionCode) {
    // The name column holds name and alias joined by ";". Pin 1 has no alias set and is stored
    // with its name twice, k;k. The direction column holds 2 for output, 1 for input and 0 for
    // none.
    Held<CPrimitiveBehavior> diode(Diode("D", false));
    diode->GetPin(0)->m_alias = "anode";
    diode->GetPin(0)->m_direction = kDirectionOutput;
    diode->GetPin(1)->m_direction = kDirectionNone;
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeNew));
    const std::string a = diode->GetPin(0)->m_name, k = diode->GetPin(1)->m_name;
    EXPECT_THAT(Texts("SELECT name || '/' || ord || '/' || direction FROM Pins ORDER BY id"),
                ElementsAre(a + ";anode/0/2", k + ";" + k + "/1/0"));

    // One pin fewer: its row goes; a new pin adds a row at its index.
    CBehPin* gone = diode->GetPin(1);
    diode->ReleasePins();
    // Same name as the old pin 0 but a fresh object, whose direction was not set. Its row must
    // therefore change from 2 to 0 in the edit.
    auto* kept = new CBehPin(a, 0, -1, 0);
    kept->m_alias = "anode";
    diode->AdoptPin(kept);
    // The 5 does not reach the database: the row gets ord 1, the pin's place in the list.
    auto* added = new CBehPin("G", 5, -1, 1);
    added->m_direction = kDirectionInput;
    diode->AdoptPin(added);
    (void)gone;
    // Edit mode finds the record through the m_dbId that the first store left in the object.
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeEdit));
    EXPECT_THAT(Texts("SELECT name || '/' || ord || '/' || direction FROM Pins ORDER BY id"),
                ElementsAre(a + ";anode/0/0", "G;G/1/1"));
}

TEST_F(BehaviorStoreTest, PinRowsReadBack) {
    Exec("INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (5, 'X', 6)");
    // Direction codes; a name with ";"; an older row without one; two rows
    // claiming place 0 and one beyond the rows: those go last, reported.
    Exec(
        "INSERT INTO Pins (parentID, name, ord, direction, num, active) VALUES "
        "(5, 'A;al;x', 1, 0, 1, 1), (5, 'B;B', 0, 1, 2, 1), (5, 'C;C', 0, 3, 3, 0), "
        "(5, 'D;D', 9, 2, 4, 1), (6, 'Other;O', 0, 1, 1, 1)");
    CBehavior behavior;
    // Starts as true so that the EXPECT_FALSE below proves that RestorePins sets it, rather than
    // leaving it alone.
    bool rebuild = true;
    behavior.RestorePins(parts, 5, rebuild);
    EXPECT_FALSE(rebuild);
    std::vector<std::string> pins;
    for (CBehPin* pin : behavior.Pins()) {
        pins.push_back(pin->m_name + "|" + pin->m_alias + "|" + std::to_string(pin->m_direction) +
                       "|" + std::to_string(pin->m_position));
    }
    // B and A get the places 0 and 1 they ask for. C finds 0 taken and D asks for 9 with four
    // rows, so they fill 2 and 3, with one message each. Names split at the first ";", which
    // leaves "al;x" as an alias. Row codes 1, 2 and 3 become 0, 1 and 2 in memory, and code 0
    // becomes 3. The pin of parent 6 is not read.
    EXPECT_THAT(pins, ElementsAre("B|B|0|0", "A|al;x|3|1", "C|C|2|2", "D|D|1|3"));
    EXPECT_EQ(ui.Texts().size(), 2u);

    // A name without ";" is used as alias too, and the flag, false since RestorePins, turns true
    // to report the older row form.
    CPins row;
    row.m_name = "old";
    CBehPin pin;
    pin.FillFromRow(row, rebuild);
    EXPECT_TRUE(rebuild);
    EXPECT_EQ(pin.m_alias, "old");
}

// ---- values -----------------------------------------------------------------------------

TEST_F(BehaviorStoreTest, ValueRowsFindTheirValueByPositionOrNumber) {
    Held<CPrimitiveBehavior> diode(Diode("D", false));
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeNew));
    // The descriptor moved "ic" (number 2) away from position 1, a row
    // names no place, and a row of the other owner kind is not this one's.
    Exec("UPDATE ParamValues2 SET arrayIndex = 7 WHERE paramID = 2");
    Exec(
        "INSERT INTO ParamValues2 (ownerID, modelClass, paramID, arrayIndex, stringVal, bGiven, "
        "valueType) VALUES (?, 0, 1, -1, '9', 1, 4), (?, 1, 1, 0, '8', 1, 4)",
        {diode->m_detailId, diode->m_detailId});
    Held<CPrimitiveBehavior> back(new CPrimitiveBehavior);
    ASSERT_TRUE(back->RestoreById(parts, diode->m_dbId, false));
    // The row of "0.7" now claims index 7, so it can only have been matched by its paramID.
    EXPECT_EQ(back->GetParamText(2), "0.7");
    EXPECT_EQ(back->GetParamText(1), "2");
}

// ---- store modes --------------------------------------------------------------------------

struct ModeCase {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
    // The test body also compares it with "editRenameTaken"; renaming that case means changing
    // both places.
    const char* what;
    int mode;
    // Whether a behavior named "G" is stored beforehand.
    bool taken;
    // Name of the behavior being stored; in the edit cases "H'2" makes it a rename of "G".
    std::string as;
    // Queued before the store. All of them must be used up, so a question that is not asked fails
    // the case just as an unexpected one does.
    std::vector<MsgAnswer> answers;
    bool stored;
    // Exact messages in the order shown, questions included.
    std::vector<std::string> texts;
    // Names of all behaviors left in the database, ordered by id.
    std::vector<std::string> names;
};

class BehaviorStoreModes : public BehaviorStoreTest,
                           public ::testing::WithParamInterface<ModeCase> {};

// Prepares the database, runs a single store and compares result, messages and names. A refused
// store must also leave all table counts alone, while a successful one on a taken name must reuse
// the old record.
TEST_P(BehaviorStoreModes, AnswersAndRows) {
    const ModeCase& c = GetParam();
    int32_t takenId = -1;
    if (c.taken) {
        Held<CPrimitiveBehavior> old(Diode("G", false));
        ASSERT_TRUE(old->StoreDB(parts, kStoreModeNew));
        takenId = old->m_dbId;
        // Built in each case with a taken name but stored only for "editRenameTaken", the one case
        // where the new name must already belong to another record.
        Held<CPrimitiveBehavior> other(Diode("H'2", false));
        if (std::string(c.what) == "editRenameTaken") ASSERT_TRUE(other->StoreDB(parts, 2));
    }
    // Counted after the preparation, so the rows of "G" and "H'2" belong to the starting state.
    const auto before = Counts();
    Held<CPrimitiveBehavior> diode(Diode(c.as, false));
    // An edit needs the id of its record: that of "G", or 99, which no row has, to provoke the
    // "not found" message. In the other modes the object starts without an id.
    diode->m_dbId = c.mode == kStoreModeEdit ? (c.taken ? takenId : 99) : -1;
    ui.Clear();
    for (MsgAnswer a : c.answers) ui.Answer(a);
    EXPECT_EQ(diode->StoreDB(parts, c.mode), c.stored);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(ui.PendingAnswers(), 0u);
    EXPECT_EQ(Texts("SELECT Name FROM SimModels ORDER BY id"), c.names);
    if (!c.stored) {
        EXPECT_EQ(Counts(), before);
        return;
    }
    // Replacing keeps the id of the old row, so whatever refers to the behavior by id still finds
    // it.
    if (c.taken) EXPECT_EQ(diode->m_dbId, takenId);
    // The detail row is replaced as well; a count of 2 would mean that the old one was left
    // behind.
    EXPECT_EQ(Texts("SELECT count(*) FROM PrimSimModels")[0], "1");
}

// Compared character by character, so the "?." at the end has to stay as it is.
const std::string kAsk =
    "Model with requested name G already exists.  Would you like to replace the model?.";

// With a taken name, mode 2 asks, mode 7 replaces without a question and mode 8 declines without a
// message. Mode 1 edits by id: it asks before a rename and refuses outright if another record has
// the new name. Mode 5 is rejected before anything is written.
INSTANTIATE_TEST_SUITE_P(
    Modes, BehaviorStoreModes,
    ::testing::Values(ModeCase{"newFree", 2, false, "G", {}, true, {}, {"G"}},
                      ModeCase{"newTakenYes", 2, true, "G", {MsgAnswer::Yes}, true, {kAsk}, {"G"}},
                      ModeCase{"newTakenNo", 2, true, "G", {MsgAnswer::No}, false, {kAsk}, {"G"}},
                      ModeCase{"editMissing",
                               1,
                               false,
                               "G",
                               {},
                               false,
                               {"Behavior record not found.  Edit will be aborted."},
                               {}},
                      ModeCase{"editRenameYes",
                               1,
                               true,
                               "H'2",
                               {MsgAnswer::Yes},
                               true,
                               {"Model name has changed.  Continue with save?"},
                               {"H'2"}},
                      ModeCase{"editRenameNo",
                               1,
                               true,
                               "H'2",
                               {MsgAnswer::No},
                               false,
                               {"Model name has changed.  Continue with save?"},
                               {"G"}},
                      ModeCase{
                          "editRenameTaken",
                          1,
                          true,
                          "H'2",
                          {},
                          false,
                          {"Model record with new name already exists.  Can't continue with save."},
                          {"G", "H'2"}},
                      ModeCase{"overwriteTaken", 7, true, "G", {}, true, {}, {"G"}},
                      ModeCase{"ifAbsentTaken", 8, true, "G", {}, false, {}, {"G"}},
                      ModeCase{"ifAbsentFree", 8, false, "G", {}, true, {}, {"G"}},
                      ModeCase{"invalid", 5, false, "G", {}, false, {"Invalid edit mode"}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// Process models treat a taken name more strictly than behaviors do: mode 2 refuses at once with
// two messages, one for the type and one for the model, instead of offering to replace.
TEST_F(BehaviorStoreTest, ProcessModelModes) {
    CPrimitiveModel* first = NewBuiltInModel("D", "M", 2);
    ASSERT_TRUE(first->StoreDB(parts, kStoreModeNew));
    const int32_t id = first->m_dbId;
    first->Release();
    struct Case {
        int mode;
        std::vector<MsgAnswer> answers;
        bool stored;
        std::vector<std::string> texts;
    };
    const std::string typeTaken =
        "Process model type D with requested new name already exists.  Can't continue with save";
    for (const Case& c : std::vector<Case>{
             {2,
              {},
              false,
              {typeTaken,
               "Process model M with requested new name already exists.  Can't continue with "
               "save"}},
             {7, {}, true, {}},
             {8, {}, false, {}}}) {
        ui.Clear();
        CPrimitiveModel* model = NewBuiltInModel("D", "M", 2);
        EXPECT_EQ(model->StoreDB(parts, c.mode), c.stored) << c.mode;
        EXPECT_EQ(ui.Texts(), c.texts) << c.mode;
        // Overwriting gives the new object the id of the existing row; a refused store leaves it
        // at -1.
        EXPECT_EQ(model->m_dbId, c.stored ? id : -1);
        model->Release();
    }
    EXPECT_THAT(Texts("SELECT count(*) FROM RezerModel"), ElementsAre("1"));

    // Renamed in mode 1: asked first; No leaves the rows.
    CPrimitiveModel* model = NewBuiltInModel("D", "M2", 2);
    // Setting the id by hand points this new object at the row of "M", so that storing it as "M2"
    // counts as a rename.
    model->m_dbId = id;
    ui.Clear();
    ui.Answer(MsgAnswer::No);
    EXPECT_FALSE(model->StoreDB(parts, kStoreModeEdit));
    // The question ends in a line break here, unlike the same question for a behavior.
    EXPECT_THAT(ui.Texts(), ElementsAre("Model name has changed.  Continue with save?\n"));
    EXPECT_THAT(Texts("SELECT modelName FROM RezerModel"), ElementsAre("M"));
    model->Release();
}

// ---- types and definitions -----------------------------------------------------------------

TEST_F(BehaviorStoreTest, TypeReadBackByClassDoesNotDiffer) {
    // Belongs to the application's registry, so the test does not release it. Storing it also sets
    // its m_dbId, which the loop below needs.
    CPrimitiveModelType* bjt = CPrimitiveModelTypeRegistry::App().FindByName("BJT");
    ASSERT_NE(bjt, nullptr);
    ASSERT_TRUE(bjt->StoreDB(parts, kStoreModeNew));
    CPrimitiveModelType back;
    ASSERT_TRUE(back.RestoreByClass(parts, bjt->m_modelClassCode));
    EXPECT_FALSE(back.DiffersFrom(*bjt));
    EXPECT_THAT(back.m_identifiers, ElementsAre("npn", "pnp"));
    EXPECT_FALSE(back.RestoreByClass(parts, 99));

    struct Case {
        const char* text;
        std::vector<std::string> identifiers;
    };
    // An empty text gives no identifiers at all, and an empty part between two separators is kept,
    // but a separator at the end adds nothing: "a;;b" gives three entries, "a;" gives one.
    for (const Case& c : std::vector<Case>{
             {"npn;pnp", {"npn", "pnp"}}, {"", {}}, {"a;;b", {"a", "", "b"}}, {"a;", {"a"}}}) {
        Exec("UPDATE [Rezer model defn] SET identifiers = ?", {c.text});
        CPrimitiveModelType type;
        ASSERT_TRUE(type.RestoreFromRow(parts, bjt->m_dbId, false));
        EXPECT_EQ(type.m_identifiers, c.identifiers) << c.text;
    }
}

TEST_F(BehaviorStoreTest, DuplicateDefinitionSlotIsReportedOnceAndDropped) {
    // RestoreByClass looks for modelID, here 40, while the definition rows refer to the id, here
    // 4.
    Exec("INSERT INTO [Rezer model defn] (id, name, modelID) VALUES (4, 'T', 40)");
    Exec(
        "INSERT INTO ParamDefn ([Model ID], [Model Type], Name, arrayIndex, Type) VALUES "
        "(4, 'Process', 'first', 0, 8196), (4, 'Process', 'second', 0, 8196), "
        "(4, 'ParamSub', 'other', 1, 8196), (4, 'Process', 'third', 2, 8196)");
    CPrimitiveModelType type;
    ASSERT_TRUE(type.RestoreByClass(parts, 40));
    EXPECT_THAT(ui.Texts(), ElementsAre("Parameter second for process model definition T exists in "
                                        "duplicate."));
    // The size follows the highest index, 2, not the number of rows read. Slot 0 keeps the row
    // read first, and slot 1 stays null because the 'ParamSub' row is not a process parameter.
    // Code that walks the slots has to expect such gaps.
    ASSERT_EQ(type.GetDefnCount(), 3);
    EXPECT_EQ(type.GetDefn(0)->m_name, "first");
    EXPECT_EQ(type.GetDefn(1), nullptr);
    EXPECT_EQ(type.GetDefn(2)->m_name, "third");
}

TEST_F(BehaviorStoreTest, TemplateMakesTheStoredModel) {
    CPrimitiveModel* model = NewBuiltInModel("D", "D'x", 2);
    SetParam(*model, "bv", "100");
    model->m_description = "a diode";
    ASSERT_TRUE(model->StoreDB(parts, kStoreModeNew));
    CPrimitiveModelTemplate stored(&parts);
    ASSERT_TRUE(stored.RestoreByName("D'x"));
    EXPECT_FALSE(stored.RestoreByName("none"));
    // Built from the template alone. It has to match both the template and the model originally
    // stored, which shows that neither the store nor the template loses a value.
    CPrimitiveModel made(stored);
    EXPECT_FALSE(made.DiffersFromTemplate(stored));
    EXPECT_FALSE(model->DiffersFrom(made));
    EXPECT_EQ(made.WriteDeckModelText(false, 0), model->WriteDeckModelText(false, 0));
    EXPECT_EQ(made.m_description, "a diode");
    model->Release();

    auto fallback = CPrimitiveModelTemplate::MakeDefaultProcessTemplate(kClassDiode, &parts);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetModelName(), "model_diode");
    // A class without a default process model gives null, so the caller has to check the result.
    EXPECT_EQ(CPrimitiveModelTemplate::MakeDefaultProcessTemplate(3), nullptr);
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(BehaviorStoreTest, FailingWriteLeavesNoRows) {
    // Every table refuses in turn: for a new behavior each is written (the
    // type only while the database has none of it); for one overwriting "G"
    // those whose rows change.
    struct Case {
        const char* table;
        int mode;
    };
    // These two come first because the type is written only as long as the database lacks it.
    // Since each attempt fails, the type is still missing for the second one.
    std::vector<Case> cases{{"[Rezer model defn]", kStoreModeNew}, {"ParamDefn", kStoreModeNew}};
    for (const char* table : {"SimModels", "PrimSimModels", "Pins", "ParamValues2", "RezerModel"}) {
        cases.push_back({table, kStoreModeNew});
    }
    for (const char* table : {"SimModels", "ParamValues2", "RezerModel", "ParamDefn"}) {
        cases.push_back({table, kStoreModeOverwrite});
    }
    int n = 0;
    Held<CPrimitiveBehavior> first(Diode("G", true));
    for (const Case& c : cases) {
        // True exactly once, at the third case, because n goes to 3 further down. From then on "G"
        // and its type are in the database, as the later cases need.
        if (n == 2) ASSERT_TRUE(first->StoreDB(parts, kStoreModeNew));
        SCOPED_TRACE(std::string(c.table) + " mode " + std::to_string(c.mode));
        const auto before = Counts();
        std::string bare = c.table;
        // The trigger text adds its own brackets, so "[Rezer model defn]" has to lose its first
        // and last character.
        if (bare.front() == '[') bare = bare.substr(1, bare.size() - 2);
        // An SQLite trigger handles one kind of event, so blocking all writes to a table takes
        // three.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            Exec(std::string("CREATE TRIGGER [fail ") + event + "] BEFORE " + event + " ON [" +
                 bare + "] BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        ui.Clear();
        const std::string name = c.mode == kStoreModeNew ? "N" + std::to_string(++n) : "G";
        Held<CPrimitiveBehavior> diode(Diode(name, true));
        // An overwrite with unchanged values might not touch the blocked table; these changes give
        // each of the rows concerned something to write.
        diode->m_description = "changed";
        diode->SetParamText(1, "3");
        diode->GetProcessModel()->m_description = "changed";
        // Once "G" is stored its model name is in use. A name of its own keeps a name clash from
        // being the reason for the failure.
        if (c.mode == kStoreModeNew) diode->GetProcessModel()->SetName(name);
        EXPECT_FALSE(diode->StoreDB(parts, c.mode));
        // Must happen before the next case, which creates triggers with the same names and may
        // need to store "G".
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            Exec(std::string("DROP TRIGGER [fail ") + event + "]");
        }
        EXPECT_FALSE(ui.Texts().empty());
        EXPECT_EQ(Counts(), before);
        // Both ids are reset, even where the behavior or the model had been written before another
        // table refused. A leftover id would point to a row that does not exist.
        EXPECT_EQ(diode->m_dbId, -1);
        EXPECT_EQ(diode->GetProcessModel()->m_dbId, -1);
    }
}

TEST_F(BehaviorStoreTest, ReadOnlyDatabaseStoresNothing) {
    // The database is detached before its file is write-protected and opened again afterwards, so
    // that the new connection meets the protection.
    parts.AttachDatabase(nullptr);
    if (!WriteProtect(dbPath)) GTEST_SKIP() << "this system cannot write-protect a file";
    // Queued before opening, where a message about the protected file may wait for it. The Clear()
    // after that leaves only the messages of the store to be checked.
    ui.Answer(MsgAnswer::Ok);
    OpenParts(dbPath);
    ui.Clear();
    Held<CPrimitiveBehavior> diode(Diode("G", true));
    EXPECT_FALSE(diode->StoreDB(parts, kStoreModeNew));
    EXPECT_FALSE(ui.Texts().empty());
    EXPECT_THAT(Counts(), ElementsAre("0", "0", "0", "0", "0", "0", "0"));
    // The model is also stored by itself, because this does not pass through the behavior's own
    // store.
    EXPECT_FALSE(diode->GetProcessModel()->StoreDB(parts, kStoreModeNew));
    EXPECT_EQ(diode->GetProcessModel()->m_dbId, -1);
}

}  // namespace
