/*
 * Checks storing a part, with its model, symbol and pin records, into a parts database and reading
 * it back. Most tests build a resistor with the fixture, change something, store it, and compare
 * table rows, message texts and the ids left on the objects. Two tables of cases run the same
 * steps with different inputs: one for the store modes, one for the questions asked before
 * overwriting. The remaining tests look up pins and packages by the names another layout program
 * uses, through a map table, package aliases or plain pin names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts/parts_support.h"
#include "partsdb/StoreModes.h"
#include "partsdb/SymbolTemplate.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tables whose row counts are compared to prove that a refused or failed store left nothing
// behind. Names go into the SQL as they stand, so those with spaces carry their own brackets.
const char* const kPartTables[] = {"Parts",      "SimModels",   "Symbols",         "Sym_Pins",
                                   "Pins",       "[partPins]",  "[DevicePartMap]", "[AD Model Map]",
                                   "categories", "Manufacturer"};

class PartStoreTest : public StoreRoadTest {
protected:
    // A resistor part named `device` with a model of the same name whose
    // pins the symbol's pins map to.
    static std::unique_ptr<CPart> Resistor(const std::string& device,
                                           const std::string& symbolName = "RES") {
        // The symbol's pins get the names R+ and R-, and the pin list is rebuilt before the part
        // is made from it.
        auto symbol = MakeSymbolNamed({"R+", "R-"});
        symbol->SetName(symbolName);
        symbol->RebuildPinList();
        CResistorBehavior* r = MakeResistor();
        r->SetModelName(device);
        r->m_savedModelName = device;
        r->SetParamByName("resistance", "1k");
        r->SetParamByName("r", "1k");
        auto part = MakePart(std::move(symbol), r);
        // Current and original name are set alike, so the part does not count as renamed. A test
        // that wants a rename changes m_deviceName alone.
        part->m_deviceName = part->m_origDeviceName = device;
        part->m_namePrefix = "R";
        part->m_category = "Resistors";
        part->m_manufacturer = "Any";
        return part;
    }

    // Row counts as text, in the order of kPartTables, so two snapshots can be compared directly.
    std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const char* t : kPartTables)
            counts.push_back(Texts(std::string("SELECT count(*) FROM ") + t)[0]);
        return counts;
    }
    // One line per part in id order: name, description, Sch Name, status, then two flags. The
    // first flag is 1 if the part's model has the part's own name, the second is 1 if a symbol id
    // is set.
    std::vector<std::string> PartRows() {
        return Texts(
            "SELECT [Device Name] || '|' || Description || '|' || [Sch Name] || '|' || Status || "
            "'|' || (modelID IN (SELECT id FROM SimModels WHERE Name = [Device Name])) || '|' || "
            "(SymbolID >= 0) FROM Parts ORDER BY id");
    }
};

// A full round trip: the part is stored, model and symbol are restored by the ids in its row, and
// a second part is built from them. The two parts must then write the same text. The quotes in the
// names check that they survive the SQL.
TEST_F(PartStoreTest, ResistorWithProcessModelAndNewSymbolComesBackTheSame) {
    auto symbol = MakeSymbolNamed({"R+", "R-"});
    symbol->SetName("R'SEMI");
    symbol->RebuildPinList();
    CResistorBehavior* r = MakeBehavior<CResistorBehavior>(kClassResistor, "Rsemi");
    r->SetModelName("R'semi 1k");
    r->SetParamByName("resistance", "1k");
    r->SetParamByName("r", "1k");
    r->SetParamByName("l", "10u");
    // The process model has a name with a quote and a parameter of its own, so the comparison of
    // model texts further down has something to lose.
    CPrimitiveModel* card = NewBuiltInModel("R", "RMOD'1", kClassResistor);
    SetParam(*card, "rsh", "50");
    r->SetProcessModel(card);
    // The test drops its own reference; the behavior still has the model, as the later calls to
    // GetProcessModel show.
    card->Release();
    auto part = MakePart(std::move(symbol), r);
    part->m_deviceName = "R'semi";
    part->m_namePrefix = "R";
    // Sixty characters, to be cut to fifty. The cut is expected in the part itself as well as in
    // the row.
    part->m_description = std::string(60, 'x');
    part->AssignInstanceName("R7", false);

    ASSERT_TRUE(part->StoreToDatabase(parts, 2));
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(part->m_description.size(), 50u);
    EXPECT_THAT(Texts("SELECT length(Description) || ':' || [IsNotDevice] FROM Parts"),
                ElementsAre("50:0"));
    // There must be one row for each pin record, under the id the store has put into m_partId.
    EXPECT_THAT(Texts("SELECT count(*) FROM [partPins] WHERE partID = ?", {part->m_partId}),
                ElementsAre(std::to_string(part->MiniPins().GetSize())));
    // Negative ids would mean a pin row that was written without finding its model pin or symbol
    // pin.
    EXPECT_THAT(Texts("SELECT count(*) FROM [partPins] WHERE modelPinID < 0 OR symbolPinID < 0"),
                ElementsAre("0"));

    // The ids are read from the part's row rather than from the objects, so the links between the
    // tables are tested too.
    const int32_t modelId = std::stoi(Texts("SELECT modelID FROM Parts")[0]);
    const int32_t symbolId = std::stoi(Texts("SELECT SymbolID FROM Parts")[0]);
    CBehavior* model = parts.RestoreBehaviorDB(modelId, true);
    ASSERT_NE(model, nullptr);
    auto stored = parts.RestoreSymbolDB(symbolId, true);
    ASSERT_NE(stored, nullptr);
    auto restoredSymbol = CSymbol::CSymbolFromTemplate(stored->View());
    auto back = MakePart(std::move(restoredSymbol), model);
    // The same instance name is given, because it is part of the element line compared below.
    back->AssignInstanceName("R7", false);
    EXPECT_EQ(back->GetSymbol()->GetName(), "R'SEMI");

    std::string lineBefore, lineAfter;
    part->GetBehavior()->WriteElementText(lineBefore, nullptr, false, false);
    back->GetBehavior()->WriteElementText(lineAfter, nullptr, false, false);
    EXPECT_EQ(lineAfter, lineBefore);
    ASSERT_NE(back->GetBehavior()->GetProcessModel(), nullptr);
    EXPECT_EQ(back->GetBehavior()->GetProcessModel()->WriteDeckModelText(false, 0),
              part->GetBehavior()->GetProcessModel()->WriteDeckModelText(false, 0));
    EXPECT_EQ(back->WriteRezerLines(0, 0, 0), part->WriteRezerLines(0, 0, 0));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// One row of the mode table: the mode number, the answers queued for the user, and what is
// expected as result, messages, conflicts and part rows.
struct PartModeCase {
    const char* name;
    int mode;
    std::vector<MsgAnswer> answers;
    bool stored;
    std::vector<std::string> texts;
    std::vector<std::string> conflicts;
    std::vector<std::string> rows;
};

class PartStoreModes : public PartStoreTest, public ::testing::WithParamInterface<PartModeCase> {};

TEST_P(PartStoreModes, AnswersRowsAndConflicts) {
    const PartModeCase& c = GetParam();
    // Two parts are stored first: the one to be stored again and a second whose name can serve as
    // already taken.
    auto first = Resistor("R'1");
    ASSERT_TRUE(first->StoreToDatabase(parts, 2));
    auto other = Resistor("R'2", "RES2");
    ASSERT_TRUE(other->StoreToDatabase(parts, 2));
    // Messages of the preparation are dropped, so the comparison covers the tested store alone.
    ui.Clear();

    auto part = Resistor("R'1");
    part->m_description = "changed";
    // A fresh object with the stored part's id stands for an edited copy of that part.
    part->m_partId = first->m_partId;
    // The case name steers the setup. A name that begins with Rename gives the part a new name:
    // R'2, which is taken, for RenameOntoTaken, and the free R'3 for the others.
    if (std::string(c.name).rfind("Rename", 0) == 0) {
        part->m_deviceName = std::string(c.name) == "RenameOntoTaken" ? "R'2" : "R'3";
    }
    for (MsgAnswer a : c.answers) ui.Answer(a);
    EXPECT_EQ(part->StoreToDatabase(parts, c.mode), c.stored);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(parts.GetStoreConflicts(), c.conflicts);
    // The rows are checked after refusals too, where they must equal kUnchanged.
    EXPECT_EQ(PartRows(), c.rows);
}

const char* const kReplacePart =
    "Part with requested name R'1 already exists.  Would you like to replace the part?.";
const std::vector<std::string> kUnchanged{"R'1||R|2001|1|1", "R'2||R|2001|1|1"};
// Only the description of the first row differs from kUnchanged. The count stays at two, so a
// replacement must reuse the row instead of adding one.
const std::vector<std::string> kChanged{"R'1|changed|R|2001|1|1", "R'2||R|2001|1|1"};

// With an existing name, mode 2 asks, modes 1 and 5 overwrite without asking, and 7 and 8 record a
// conflict, where 7 still writes and 8 does not. In the last case the first flag turns to 0,
// because the part is now R'3 while its model is still named R'1.
INSTANTIATE_TEST_SUITE_P(
    Table, PartStoreModes,
    ::testing::Values(
        PartModeCase{"AddExistingYes", 2, {MsgAnswer::Yes}, true, {kReplacePart}, {}, kChanged},
        PartModeCase{"AddExistingNo", 2, {MsgAnswer::No}, false, {kReplacePart}, {}, kUnchanged},
        PartModeCase{"Edit", 1, {}, true, {}, {}, kChanged},
        PartModeCase{"AddOrUpdate", 5, {}, true, {}, {}, kChanged},
        PartModeCase{"MergeOverwriting",
                     7,
                     {},
                     true,
                     {},
                     {"part conflict: R'1 (part was modified anyway)"},
                     kChanged},
        PartModeCase{"MergeKeeping",
                     8,
                     {},
                     false,
                     {},
                     {"part conflict: R'1 (part was not modified)"},
                     kUnchanged},
        PartModeCase{"BadMode", 3, {}, false, {"Bad edit mode..."}, {}, kUnchanged},
        PartModeCase{"RenameOntoTaken",
                     1,
                     {},
                     false,
                     {"Part with new name already exists.  Can't continue with save"},
                     {},
                     kUnchanged},
        PartModeCase{"RenameToFreeNameNo",
                     1,
                     {MsgAnswer::No},
                     false,
                     {"Part name has changed.  Continue with save?"},
                     {},
                     kUnchanged},
        PartModeCase{"RenameToFreeNameYes",
                     1,
                     {MsgAnswer::Yes},
                     true,
                     {"Part name has changed.  Continue with save?"},
                     {},
                     {"R'3|changed|R|2001|0|1", "R'2||R|2001|1|1"}}),
    [](const ::testing::TestParamInfo<PartModeCase>& info) {
        // GoogleTest needs unique names of letters, digits and underscores here, so new cases must
        // keep to that.
        return std::string(info.param.name);
    });

// Three stores that must be refused, each with one message: an empty name, an edit of a part id
// that is not in the database, and a part that belongs to a part package. The row counts at the
// end cover all three.
TEST_F(PartStoreTest, RefusalsWriteNothing) {
    const auto before = Counts();
    auto empty = Resistor("");
    EXPECT_FALSE(empty->StoreToDatabase(parts, 2));
    auto missing = Resistor("gone");
    // The database has no parts yet, so no row can have this id.
    missing->m_partId = 77;
    EXPECT_FALSE(missing->StoreToDatabase(parts, 1));
    CCktDoc doc;
    auto packaged = Resistor("in a package");
    CPartPackage section;
    packaged->SetPartPackage(&section);
    EXPECT_FALSE(packaged->StoreToDatabase(parts, 2));
    // The section is declared after the part and is destroyed before it, so the link is cut while
    // both exist.
    packaged->SetPartPackage(nullptr);
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Title is Empty.  Can't store.",
                            "Part not found- attempting to store part using edit storage ",
                            "Can't store parts with part-packages back to the database at this "
                            "point in time.\n\nIts simulation model and its symbol can still be "
                            "stored: select the part and choose Store Simulation Model To "
                            "Database and Store Symbol To Database."));
    EXPECT_EQ(Counts(), before);
}

// Storing the same part twice must replace its pin rows and map rows. If old rows stayed, the
// second round would find twice as many.
TEST_F(PartStoreTest, EveryStoreLeavesOnePinRowPerRecordAndOneMapRowPerEntry) {
    auto part = Resistor("R'1");
    auto* digital = MakeModelNamed({"A", "B"}, 54);
    digital->SetModelName("DIG");
    // The reference covers the time until the part has taken the model; after that the test gives
    // it up.
    digital->AddRef();
    part->SetAltBehavior(digital);
    digital->Release();
    // Each entry of this map becomes one row. The query joins both names, so the entry from 1 to A
    // reads as 1A.
    part->AnalogToDigitalPins()["1"] = "A";
    part->AnalogToDigitalPins()["2"] = "B";
    for (int round = 0; round < 2; ++round) {
        // Mode 5 serves both rounds: the first adds the part, the second updates it without a
        // question.
        ASSERT_TRUE(part->StoreToDatabase(parts, 5));
        EXPECT_THAT(Texts("SELECT count(*) FROM [partPins]"),
                    ElementsAre(std::to_string(part->MiniPins().GetSize())));
        EXPECT_THAT(Texts("SELECT [Analog pin name] || [Digital pin name] FROM [AD Model Map] "
                          "ORDER BY id"),
                    ElementsAre("1A", "2B"));
    }
    EXPECT_EQ(part->m_externalModelName, "R'1");
}

TEST_F(PartStoreTest, FailingInsertLeavesTheDatabaseAsItWas) {
    // Each table refuses its first insert in turn: the store answers false
    // and nothing it wrote before stays.
    for (const char* table : {"Parts", "SimModels", "Pins", "Symbols", "Sym_Pins", "partPins"}) {
        SCOPED_TRACE(table);
        // The trigger refuses any insert into this one table, while the other tables still accept
        // rows. That way the store can break off after some rows are already written.
        Exec(std::string("CREATE TRIGGER [fail] BEFORE INSERT ON [") + table +
             "] BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const auto before = Counts();
        ui.Clear();
        // Part and symbol names contain the table's name, so no round meets a name used in
        // another.
        auto part = Resistor(std::string("R'") + table, std::string("S") + table);
        EXPECT_FALSE(part->StoreToDatabase(parts, 2));
        // The trigger has to go before the next round, which creates one of the same name.
        Exec("DROP TRIGGER [fail]");
        EXPECT_EQ(Counts(), before);
        EXPECT_FALSE(ui.Texts().empty());
        // The objects must not keep ids of rows that were undone, or a later store would take them
        // for stored ones.
        EXPECT_EQ(part->GetBehavior()->m_dbId, -1);
        EXPECT_EQ(part->GetSymbol()->GetDatabaseId(), -1);
    }
}

// ---- the overwrite questions ----------------------------------------------------------

struct ConfirmCase {
    const char* name;
    // Applied to a fresh part after both parts are stored, so it is the only difference from the
    // database copy.
    std::function<void(CPart&)> change;
    std::vector<MsgAnswer> answers;
    bool goOn;
    std::vector<std::string> texts;
};

class ConfirmOverwrite : public PartStoreTest, public ::testing::WithParamInterface<ConfirmCase> {};

// Runs ConfirmStoreOverwrite by itself: it asks and answers whether to go on, and the test
// compares that answer and the messages. No store follows.
TEST_P(ConfirmOverwrite, QuestionsAndAnswers) {
    const ConfirmCase& c = GetParam();
    ASSERT_TRUE(Resistor("R'1")->StoreToDatabase(parts, 2));
    ASSERT_TRUE(Resistor("R'2", "RES2")->StoreToDatabase(parts, 2));
    ui.Clear();
    auto part = Resistor("R'1");
    c.change(*part);
    for (MsgAnswer a : c.answers) ui.Answer(a);
    EXPECT_EQ(part->ConfirmStoreOverwrite(parts), c.goOn);
    EXPECT_EQ(ui.Texts(), c.texts);
}

// A question appears only when an item would overwrite a stored one and is marked as changed or
// renamed. Yes moves on to the next question. No ends with false and a second message telling how
// to change the name, so those cases list two texts for one answer.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmOverwrite,
    ::testing::Values(
        ConfirmCase{"UnchangedAsksNothing", [](CPart&) {}, {}, true, {}},
        ConfirmCase{"NewNamesAskNothing",
                    [](CPart& p) {
                        // Original and current name change together, so this is a new part and not
                        // a rename. None of the new names is in the database, hence nothing to
                        // ask.
                        p.m_deviceName = p.m_origDeviceName = "new";
                        p.GetBehavior()->SetModelName("new");
                        p.GetSymbol()->SetName("NEWSYM");
                    },
                    {},
                    true,
                    {}},
        ConfirmCase{"RenamedOntoExistingPart",
                    [](CPart& p) { p.m_deviceName = "R'2"; },
                    {MsgAnswer::No},
                    false,
                    {"The part name has changed from the original part name.\n  A part named "
                     "R'2 is already in the database.  Would you like to replace the existing "
                     "part?",
                     "You can change the part name in the Edit Part dialog.  The store "
                     "operation will be aborted."}},
        ConfirmCase{"EditedPartYes",
                    [](CPart& p) { p.m_edited = 1; },
                    {MsgAnswer::Yes},
                    true,
                    {"The part may have changed from the copy in the database.  Would you like "
                     "to overwrite the existing part?"}},
        ConfirmCase{"ChangedSymbolNo",
                    [](CPart& p) { p.GetSymbol()->SetStoreFlag(true); },
                    {MsgAnswer::No},
                    false,
                    {"The symbol may have changed from the copy in the database.  Would you like "
                     "to overwrite the existing symbol?",
                     "You can change the symbol name in the Edit Part dialog.  The store "
                     "operation will be aborted."}},
        ConfirmCase{"EditedModelYesThenPart",
                    [](CPart& p) {
                        // With both marked as edited, the model is asked about before the part,
                        // and both answers must be Yes to go on.
                        p.GetBehavior()->m_edited = 1;
                        p.m_edited = 1;
                    },
                    {MsgAnswer::Yes, MsgAnswer::Yes},
                    true,
                    {"The model may have changed from the copy in the database.  Would you like "
                     "to overwrite the existing model?",
                     "The part may have changed from the copy in the database.  Would you like "
                     "to overwrite the existing part?"}}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });

// ---- interchange lookups ----------------------------------------------------------------

TEST_F(PartStoreTest, EaglePinsFindTheirModelPinRecords) {
    // A name goes through the map table first, then is compared with the part's own pin names, and
    // for a two-pin resistor is finally taken as a pin number.
    auto part = Resistor("R'1");
    ASSERT_EQ(part->MiniPins().GetSize(), 2);
    Exec(
        "INSERT INTO [Eagle Pin Map] ([eagle part name], [eagle pin name], [qk part name], "
        "[qk pin name]) VALUES ('R-EU', 'P''1', 'R''1', 'R-'), ('R-EU', 'Special', 'R''1', "
        "'nowhere')");
    const CMiniPartPin* first = part->MiniPins().GetAtAs(0);
    const CMiniPartPin* second = part->MiniPins().GetAtAs(1);
    // The outer quotes are removed and the inner one is kept, which leaves P'1. The map leads from
    // there to R-, the second record.
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "'P'1'"), second);
    // The map row exists but names a pin the part does not have, so the result is null.
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "Special"), nullptr);
    // There is no map row for r+, so it finds the pin R+ by name, without regard to case.
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "r+"), first);
    // Unmapped pins of a two-pin resistor go by their numbers.
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "2"), second);
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "1"), first);
    EXPECT_EQ(part->FindMiniPinForEaglePin(parts, "x"), nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(PartStoreTest, ValueLineAndPowerOnlyParts) {
    auto part = Resistor("R'1");
    part->AssignInstanceName("R4", false);
    // The line is built from the instance name R4 and the resistance 1k.
    EXPECT_EQ(part->GetEagleValueLine(), "Value Dummy_R4 1k;\n");
    EXPECT_FALSE(part->IsPowerOrCommonOnly());
    part->GetSymbol()->SetName("PWR_VCC");
    EXPECT_TRUE(part->IsPowerOrCommonOnly());
    // The plain symbol name is put back, so that the next check rests on the common marks of the
    // pins alone.
    part->GetSymbol()->SetName("RES");
    // Each pin record is marked; the part counts as common only with no ordinary pin left.
    for (int i = 0; i < part->MiniPins().GetSize(); ++i) part->MiniPins().GetAtAs(i)->common = 1;
    EXPECT_TRUE(part->IsPowerOrCommonOnly());
    // A part whose model is not a resistor gives an empty value line here.
    auto other = MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"}));
    EXPECT_EQ(other->GetEagleValueLine(), "");
}

// A package of `pads` pads whose Eagle alias names its pads "P1", "P2" ...
CPackage* EaglePackage(const std::string& name, int pads) {
    auto* package = new CPackage;
    package->m_packageName = name;
    package->m_padCount = pads;
    // The alias has the package's own name, and its pad names are added from index 0, so P1 is the
    // first entry.
    auto* alias = new CPackageAlias;
    alias->m_language = "Eagle";
    alias->m_alias = name;
    for (int i = 1; i <= pads; ++i) alias->m_padMap.push_back("P" + std::to_string(i));
    package->AppendAlias(alias, false);
    return package;
}

// Makes a map entry with the same name for the symbol pin and the device pin, tied to the given
// pad.
CPackagePin* MapEntry(const std::string& name, const std::string& pad) {
    auto* pin = new CPackagePin;
    pin->m_symbolPinName = pin->m_devicePinName = name;
    pin->m_padName = pad;
    return pin;
}

// Here the result is a pin of the package instead of a pin record. The pin name is tried through
// the map table, and a name that leads nowhere can still be settled by the pad name in the last
// argument.
TEST_F(PartStoreTest, EaglePinsFindTheirPackagePins) {
    auto part = Resistor("R'1");
    CPartPackage section;
    section.SetPackage(EaglePackage("R0805", 2));
    section.SetPinMapEntry(0, MapEntry("R+", "1"));
    section.SetPinMapEntry(1, MapEntry("R-", "2"));
    part->SetPartPackage(&section);
    Exec(
        "INSERT INTO [Eagle Pin Map] ([eagle part name], [eagle pin name], [qk part name], "
        "[qk pin name]) VALUES ('R-EU', 'P''1', 'R''1', 'r-'), ('R-EU', 'Special', 'R''1', "
        "'nowhere')");
    // The map row says r- and the package entry R-, so case is ignored on this road as well.
    EXPECT_EQ(part->FindPackagePinForEaglePin(parts, "'P'1'", "").pin, section.GetPinMapEntry(1));
    EXPECT_EQ(part->FindPackagePinForEaglePin(parts, "Special", "").pin, nullptr);
    // The pin name x is unknown, but p2 matches the alias's pad name P2. That is pad 2, which
    // belongs to the entry at index 1.
    EXPECT_EQ(part->FindPackagePinForEaglePin(parts, "x", "p2").pin, section.GetPinMapEntry(1));
    // The alias has only P1 and P2, so P9 finds nothing.
    EXPECT_EQ(part->FindPackagePinForEaglePin(parts, "x", "P9").pin, nullptr);
    // The part must let go of the section here, because the section is destroyed first.
    part->SetPartPackage(nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// With one pin and one pad there is only one possible match, so a pin is returned although neither
// X nor none is a known name.
TEST_F(PartStoreTest, OnePinPartInAOnePadPackageGetsANewPackagePin) {
    auto part = MakePart(MakeSymbolNamed({"T"}), MakeModelNamed({"T"}));
    part->AssignInstanceName("TP1", false);
    CPartPackage section;
    section.SetPackage(EaglePackage("PAD", 1));
    part->SetPartPackage(&section);
    auto found = part->FindPackagePinForEaglePin(parts, "X", "none");
    ASSERT_NE(found.made, nullptr);
    // The new pin is owned by the result, and pin merely points to it, so it is valid only as long
    // as found exists.
    EXPECT_EQ(found.pin, found.made.get());
    // The new pin carries the part's instance name, and the part's only pin record has the part as
    // its owner.
    EXPECT_EQ(found.made->m_ownerName, "TP1");
    EXPECT_EQ(part->MiniPins().GetAtAs(0)->owner, part.get());
    part->SetPartPackage(nullptr);
}

// The other program's package may replace the part's own only if it is a different one, has the
// same number of pads, and the user says Yes.
TEST_F(PartStoreTest, EaglePackageIsTakenWhenTheUserAgrees) {
    // SO14 has 8 pads in spite of its name, so it does not fit the 14-pad package set below.
    // DIL'14 does.
    Exec("INSERT INTO PackageNew (id, Name, nPins) VALUES (4, 'DIL''14', 14), (5, 'SO14', 8)");
    Exec(
        "INSERT INTO PackageAlias (packageID, Alias, PCB_Language) VALUES "
        "(4, 'DIL''14', 'Eagle'), (5, 'SO14', 'Eagle')");
    auto part = Resistor("7400");
    part->AssignInstanceName("U1", false);
    part->m_packageName = "DIP14";
    CPartPackage section;
    auto* dip = new CPackage;
    dip->m_packageName = "DIP14";
    dip->m_padCount = 14;
    section.SetPackage(dip);
    part->SetPartPackage(&section);

    part->ReconcileEaglePackage(parts, "dip14");  // the same package: no question
    part->ReconcileEaglePackage(parts, "SO14");   // other pad count: no question
    EXPECT_THAT(ui.Texts(), IsEmpty());
    ui.Answer(MsgAnswer::No);
    part->ReconcileEaglePackage(parts, "DIL'14");
    // After No the section must still hold the very same object, not an equal copy.
    EXPECT_EQ(section.GetPackage(), dip);
    ui.Answer(MsgAnswer::Yes);
    // The question comes again, since a No is not remembered. This time the package is exchanged
    // in the section and its name in the part, so the two stay in step.
    part->ReconcileEaglePackage(parts, "DIL'14");
    ASSERT_NE(section.GetPackage(), nullptr);
    EXPECT_EQ(section.GetPackage()->m_packageName, "DIL'14");
    EXPECT_EQ(part->m_packageName, "DIL'14");
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Part: U1/7400.  Eagle's package is DIL'14.  V9 Ivova's package is: "
                            "DIP14.  Use Eagle's package?",
                            "Part: U1/7400.  Eagle's package is DIL'14.  V9 Ivova's package is: "
                            "DIP14.  Use Eagle's package?"));
    // Cuts the link before the section goes out of scope, which happens before the part does.
    part->SetPartPackage(nullptr);
}

}  // namespace
