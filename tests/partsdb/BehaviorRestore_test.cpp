/*
 * Stores macro-models, primitives and symbols in a parts database, reads them back by id or by
 * name, and compares the objects, the table rows and the messages raised. Where storing would not
 * give the wanted rows, the tests write them with SQL and then restore from those. Record sets are
 * checked to be closed again after a restore, on the paths that fail as well as on those that
 * succeed. Many names hold an apostrophe, which has to be doubled inside SQL text, so a query
 * built from the bare name would break.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PartsDb_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "digital/DigitalModel.h"
#include "parts/Package.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/StoreModes.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/symbol_with_pins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Uses three models: opamp through x1, d1n4148 through d1 and qx through q1. Only d1n4148 is
// defined inside the text, so opamp and qx are what the subcircuit needs from outside.
constexpr const char* kAmpText =
    ".subckt amp in out vcc\nx1 in out opamp\nd1 in out d1n4148\n.model d1n4148 d\n"
    "q1 out in vcc 0 qx\n.ends\n";

class BehaviorRestoreTest : public StoreRoadTest {
protected:
    // A macro-model with its text and the three pins of its ".subckt" line.
    static CMacroBehavior* Amp(const std::string& name) {
        // The caller owns the returned object; the tests put it into a Held at once.
        auto* macro = new CMacroBehavior;
        macro->SetModelName(name);
        macro->m_subcktName = "amp";
        macro->SetSubcktText(kAmpText);
        for (const char* pin : {"in", "out", "vcc"}) {
            auto* p = new CBehPin;
            p->m_name = p->m_alias = pin;
            // Read before the pin is adopted, so the count is the new pin's own index: in 0, out
            // 1, vcc 2.
            p->m_position = macro->GetPinCount();
            macro->AdoptPin(p);
        }
        return macro;
    }

    // Only the row id leaves this function, so what a test restores afterwards has to be built
    // from the database. EXPECT is used because an ASSERT cannot stand in a function that returns
    // a value.
    int32_t StoreAmp(const std::string& name) {
        Held<CMacroBehavior> amp(Amp(name));
        EXPECT_TRUE(amp->StoreDB(parts, kStoreModeNew));
        return amp->m_dbId;
    }

    static std::vector<std::string> PinNames(const CBehavior& b) {
        std::vector<std::string> names;
        for (int i = 0; i < b.GetPinCount(); ++i) names.push_back(b.GetPinName(i));
        return names;
    }
};

// ---- behaviors by model group ----------------------------------------------------

TEST_F(BehaviorRestoreTest, MacroModelComesBackWithTextPinsAndDependencies) {
    const int32_t id = StoreAmp("Amp'1");
    // The two tables point at each other: gutsID in SimModels is the id of the text row, and
    // parentID in SubCktText is the id of the model. SQL gives 1 for a comparison that holds, so
    // 35:1 is internal type 35 with a matching link.
    EXPECT_THAT(Texts("SELECT [Internal Type] || ':' || (gutsID = (SELECT id FROM SubCktText)) "
                      "FROM SimModels"),
                ElementsAre("35:1"));
    EXPECT_THAT(Texts("SELECT parentID = ? FROM SubCktText", {FieldValue(id)}), ElementsAre("1"));
    Held<CBehavior> restored(parts.RestoreBehaviorDB(id, true));
    ASSERT_NE(restored.get(), nullptr);
    auto* macro = dynamic_cast<CMacroBehavior*>(restored.get());
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->GetText(), kAmpText);
    EXPECT_EQ(macro->m_textSource, 2);
    EXPECT_THAT(PinNames(*macro), ElementsAre("in", "out", "vcc"));
    EXPECT_THAT(macro->m_portNames, ElementsAre("in", "out", "vcc"));
    // The restored model must list opamp and qx in the order of the text, without d1n4148, which
    // the text defines itself.
    std::vector<std::string> deps;
    for (const auto& d : macro->GetDependencies()) deps.push_back(d->m_childName);
    EXPECT_THAT(deps, ElementsAre("opamp", "qx"));
    // Stored under Amp'1, the model comes back with the name from its .subckt line, amp.
    EXPECT_EQ(macro->GetModelName(), "amp");
    EXPECT_FALSE(macro->IsModelRequired());
    EXPECT_FALSE(macro->IsModelAllowed());
    EXPECT_FALSE(parts.m_pSimModSet->IsOpen());
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(BehaviorRestoreTest, MacroStoredAgainEditsItsTextRow) {
    const int32_t id = StoreAmp("amp");
    Held<CBehavior> restored(parts.RestoreBehaviorDB(id, true));
    auto* macro = dynamic_cast<CMacroBehavior*>(restored.get());
    ASSERT_NE(macro, nullptr);
    // The replacement text differs from the stored one, so the row shows whether the edit was
    // written. The count of 1 shows that the existing text row was changed and no second one
    // added.
    macro->SetSubcktText(".subckt amp in out vcc\n.ends\n");
    ASSERT_TRUE(macro->StoreDB(parts, kStoreModeEdit));
    EXPECT_THAT(Texts("SELECT count(*) || ':' || modelText FROM SubCktText"),
                ElementsAre("1:.subckt amp in out vcc\n.ends\n"));
}

TEST_F(BehaviorRestoreTest, DigitalRowGivesTheModelOfItsClass) {
    // The doubled apostrophe is SQL quoting; the stored name is XOR'2. Digital class 18 is what
    // must select TXOr below.
    Exec(
        "INSERT INTO SimModels (id, Name, [Internal Type], [digital Class], [library Name]) "
        "VALUES (7, 'XOR''2', 54, 18, 'LS')");
    // The pins are inserted as Y, A, B but numbered 2, 0, 1. The model must order them by number,
    // giving A, B, Y, so model pin 2 is Y with 9n and direction 1.
    Exec(
        "INSERT INTO DigitalModelPins (modelName, PinName, number, Direction, tplhtyp) VALUES "
        "('XOR''2', 'Y', 2, 1, '9n'), ('XOR''2', 'A', 0, 0, '-1'), ('XOR''2', 'B', 1, 0, '')");
    Exec("INSERT INTO [Model Properties] (ModelName, Name, Value) VALUES ('XOR''2', 'IOL', '8m')");
    Held<CBehavior> restored(parts.RestoreBehaviorByName("XOR'2", true));
    ASSERT_NE(restored.get(), nullptr);
    EXPECT_STREQ(restored->GetClassRecord()->name, "TXOr");
    auto* model = dynamic_cast<CDigitalModel*>(restored.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTypeId(), 18);
    EXPECT_EQ(model->libraryName, "LS");
    EXPECT_EQ(model->iol.GetText(), "8m");
    EXPECT_THAT(PinNames(*model), ElementsAre("A", "B", "Y"));
    EXPECT_EQ(model->GetModelPin(2)->tplhTyp.GetText(), "9n");
    EXPECT_EQ(model->GetModelPin(2)->GetKind(), 1);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// One restore by id with its expected outcome: a class name or nothing, and the exact messages in
// order. An empty message list means that the restore must be silent.
struct RowCase {
    const char* name;
    const char* insert;  // the SimModels row (id 5) and anything else
    int32_t id;
    const char* className;  // null: no behavior
    std::vector<std::string> messages;
};

class RestoreRows : public BehaviorRestoreTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RestoreRows, BuildTheClassOfTheRowOrNothing) {
    const RowCase& c = GetParam();
    // The cases with a missing or negative id have no SQL to run and look for a row that is not
    // there.
    if (*c.insert != '\0') Exec(c.insert);
    Held<CBehavior> restored(parts.RestoreBehaviorDB(c.id, true));
    if (c.className == nullptr) {
        EXPECT_EQ(restored.get(), nullptr);
    } else {
        ASSERT_NE(restored.get(), nullptr);
        EXPECT_STREQ(restored->GetClassRecord()->name, c.className);
    }
    EXPECT_EQ(ui.Texts(), c.messages);
    // Checked for each case, so a restore that gives up early must close the record set too.
    EXPECT_FALSE(parts.m_pSimModSet->IsOpen());
}

// The text names the restore by id, yet the resistor test below expects the same message from a
// failed search by name.
const char* const kNotFound = "Behavior not found: Z9FrontEndApp::RestoreBehaviorDB";
const char* const kError = "Error in RestoreBehaviorDB(long modelDbID, BOOL queryAgain)";

// A negative id is reported and then also counts as not found, hence two messages. Type 57 without
// its rows gives its own message before the general error, while type 35 without a text row gives
// the general error alone. Digital class 250 has no device class and falls back to CDigitalModel
// without a message. The case names become part of the test names, so they may hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreRows,
    ::testing::Values(
        RowCase{"MissingId", "", 99, nullptr, {kNotFound}},
        RowCase{"NegativeId", "", -1, nullptr, {"Error- ID is less than zero", kNotFound}},
        RowCase{"PlainBehaviorOfGroup11",
                "INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (5, 'sub', 1)",
                5,
                "CBehavior",
                {}},
        RowCase{"ParamSubcktWithoutItsRowsIsFreed",
                "INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (5, 'p', 57)",
                5,
                nullptr,
                {"Problem restoring parameterized subcircuit.", kError}},
        RowCase{"MacroWithoutItsTextRowIsFreed",
                "INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (5, 'm', 35)",
                5,
                nullptr,
                {kError}},
        RowCase{"DigitalCodeWithoutADeviceIsThePlainModel",
                "INSERT INTO SimModels (id, Name, [Internal Type], [digital Class]) "
                "VALUES (5, 'd', 54, 250)",
                5,
                "CDigitalModel",
                {}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(BehaviorRestoreTest, ResistorComesBackByNameWithItsValue) {
    Held<CPrimitiveBehavior> r(MakePrimitive(kClassResistor));
    r->SetModelName("R'load");
    r->SetParamByName("resistance", "4k7");
    r->SetParamByName("r", "4k7");
    ASSERT_TRUE(r->StoreDB(parts, kStoreModeNew));
    Held<CBehavior> restored(parts.RestoreBehaviorByName("R'load", true));
    ASSERT_NE(restored.get(), nullptr);
    EXPECT_TRUE(restored->IsResistor());
    // Comparing the written element text of both objects covers the name and the value in one
    // step, without going through the parameters one by one.
    std::string before, after;
    r->WriteElementText(before, nullptr, false, false);
    restored->WriteElementText(after, nullptr, false, false);
    EXPECT_EQ(after, before);
    // An unknown name gives null. The list checked next holds just this one message, so the
    // successful restore before it was silent.
    EXPECT_EQ(parts.RestoreBehaviorByName("nothing", true), nullptr);
    EXPECT_THAT(ui.Texts(), ElementsAre(kNotFound));
}

// ---- symbols -------------------------------------------------------------------------

TEST_F(BehaviorRestoreTest, SymbolByIdAndByName) {
    // The same symbol is read by id and by name, and both ways must lead to the same row.
    auto symbol = SymbolWithPins({"1", "2"});
    symbol->SetName("RES'EU");
    ASSERT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew));
    const int32_t id = symbol->GetDatabaseId();
    auto byId = parts.RestoreSymbolDB(id, true);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->GetName(), "RES'EU");
    EXPECT_EQ(byId->CountPins(), 2);
    auto byName = parts.RestoreSymbolByName("RES'EU", true);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetDatabaseId(), id);
    EXPECT_FALSE(parts.m_pSymbSet->IsOpen());
    EXPECT_THAT(ui.Texts(), IsEmpty());
    // No row has this id, so the result is null with one message. The list was checked to be empty
    // just before, so the message comes from this call.
    EXPECT_EQ(parts.RestoreSymbolDB(id + 10, true), nullptr);
    EXPECT_THAT(ui.Texts(), ElementsAre("Symbol not found: Z9FrontEndApp::RestoreSymbolDB"));
}

// ---- library paths and process models --------------------------------------------------

TEST_F(BehaviorRestoreTest, LibraryPathsFileByTheFirstLetter) {
    parts.SetLibraryPaths("/data/", "models", "processes");
    // The folder is the first letter in upper case: bc107 goes to B. Names starting with a digit
    // or an underscore go to A, and an empty name gives an empty path instead of a bare folder.
    const std::pair<const char*, const char*> cases[] = {
        {"bc107", "/data/models/B/bc107"},
        {"1n4148", "/data/models/A/1n4148"},
        {"_x", "/data/models/A/_x"},
        {"Q'2", "/data/models/Q/Q'2"},
        {"", ""},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(parts.GetModelLibraryPath(name), path);
    // The slash at the end of /data/ is dropped, so joining the parts does not double it.
    EXPECT_EQ(parts.GetDataPath(), "/data");
    EXPECT_EQ(parts.GetProcessLibraryPath("nmos"), "/data/processes/N/nmos");
    // A lone slash is the root and is kept, so joining adds a second one and the path starts with
    // //.
    parts.SetLibraryPaths("/", "m", "p");
    EXPECT_EQ(parts.GetModelLibraryPath("x"), "//m/X/x");
}

TEST_F(BehaviorRestoreTest, ProcessModelFromItsFolderWithoutMovingTheWorkingFolder) {
    Held<CPrimitiveBehavior> diode(MakePrimitive(kClassDiode));
    diode->SetModelName("D1");
    CPrimitiveModel* model = NewBuiltInModel("D", "D'4148", 2);
    SetParam(*model, "is", "2.52n");
    diode->SetProcessModel(model);
    // The test gives up its own reference here; the diode goes on using the model, and storing the
    // diode next depends on that.
    model->Release();
    ASSERT_TRUE(diode->StoreDB(parts, kStoreModeNew));

    const std::string data = (dir / "lib").string();
    parts.SetLibraryPaths(data, "models", "processes");
    std::filesystem::create_directories(dir / "lib/processes/D");
    // The file must lie in the folder for its first letter, D. Its one line is a comment and
    // defines no model.
    std::ofstream(dir / "lib/processes/D/D'4148") << "* stored\n";
    // The working folder belongs to the whole process, so a restore that left it changed would
    // upset relative paths used later. It is compared after the success and again after the
    // failure.
    const auto before = std::filesystem::current_path();

    // A variable and not a literal, because the test also checks that the call leaves the name as
    // it was.
    std::string fileName = "D'4148";
    auto found = parts.RestoreProcessModel(fileName, "D'4148");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetModelName(), "D'4148");
    EXPECT_EQ(fileName, "D'4148");
    EXPECT_EQ(std::filesystem::current_path(), before);

    std::string missing = "nothing";
    EXPECT_EQ(parts.RestoreProcessModel(missing, "zz"), nullptr);
    // The message names both the path looked for, nothing, and the model asked for, zz.
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Path nothing  for process model zz not found.  If path is "
                            "incorrect,then set the path using the item in the File menu and try "
                            "again."));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// ---- Eagle packages ---------------------------------------------------------------------

TEST_F(BehaviorRestoreTest, EaglePackageByItsAlias) {
    Exec("INSERT INTO PackageNew (id, Name, nPins) VALUES (4, 'DIP''14', 14), (5, 'SO8', 8)");
    Exec(
        "INSERT INTO PackageAlias (packageID, Alias, PCB_Language) VALUES "
        "(4, 'DIL''14', 'Eagle'), (5, 'SO-8', 'Orcad')");
    auto package = parts.FindEaglePackageByAlias("DIL'14");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->m_packageName, "DIP'14");
    EXPECT_EQ(package->m_padCount, 14);
    // This alias exists, but for Orcad, and the search must accept Eagle rows only.
    EXPECT_EQ(parts.FindEaglePackageByAlias("SO-8"), nullptr);
    // Taken as plain text this matches no alias. If its apostrophes were not doubled, the OR would
    // become part of the query and match rows.
    EXPECT_EQ(parts.FindEaglePackageByAlias("x' OR '1'='1"), nullptr);
    EXPECT_FALSE(parts.m_pPackageAliasSet->IsOpen());
    EXPECT_FALSE(parts.m_pPackageNewSet->IsOpen());
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

}  // namespace

namespace {

TEST_F(BehaviorRestoreTest, StoredDependenciesAreAppendedByName) {
    Exec(
        "INSERT INTO [subcircuit names] (ID, IsSubckt, name) VALUES "
        "(1, 1, 'amp''x'), (2, 1, 'opamp'), (3, 0, 'qx'), (4, 1, 'other')");
    // Parent 1 is amp'x with the children 2 and 3, opamp and qx. The pair 4 and 2 belongs to
    // another parent and must not be picked up.
    Exec("INSERT INTO [Dependency relationships] (parent, child) VALUES (1, 2), (1, 3), (4, 2)");
    Held<CMacroBehavior> macro(new CMacroBehavior);
    // An entry that is there beforehand must survive and stay first, since restored ones are added
    // behind it.
    macro->m_dependencies.push_back(std::make_unique<CDependency>("amp'x", "kept", 1));
    macro->RestoreDependencies(parts, "amp'x");
    std::vector<std::string> deps;
    for (const auto& d : macro->GetDependencies()) {
        deps.push_back(std::to_string(d->m_kind) + ":" + d->m_parentName + ">" + d->m_childName);
    }
    // The leading number is the kind, taken from the child's IsSubckt: 1 for opamp, 0 for qx.
    EXPECT_THAT(deps, ElementsAre("1:amp'x>kept", "1:amp'x>opamp", "0:amp'x>qx"));
    // A parent without a row adds nothing, removes nothing and raises no message.
    macro->RestoreDependencies(parts, "unknown");
    EXPECT_EQ(macro->GetDependencies().size(), 3u);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(BehaviorRestoreTest, MacroIntoAReadOnlyDatabaseStoresNothing) {
    // The database is let go before its file is protected and opened again afterwards, so that the
    // new connection meets the protected file.
    parts.AttachDatabase(nullptr);
    if (!WriteProtect(dbPath)) GTEST_SKIP() << "this system cannot write-protect a file";
    // The answer has to be waiting before the open, which may ask. Clear then drops what the open
    // reported, so the texts checked below come from the store alone.
    ui.Answer(MsgAnswer::Ok);
    OpenParts(dbPath);
    ui.Clear();
    Held<CMacroBehavior> amp(Amp("amp"));
    EXPECT_FALSE(amp->StoreDB(parts, kStoreModeNew));
    // Both ids must still be -1; an object that kept an id would claim a row that was never
    // written.
    EXPECT_EQ(amp->m_dbId, -1);
    EXPECT_EQ(amp->m_textRowId, -1);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_NE(ui.Texts().back().find("Database may be read-only."), std::string::npos);
    EXPECT_THAT(Texts("SELECT count(*) FROM SimModels"), ElementsAre("0"));
    EXPECT_THAT(Texts("SELECT count(*) FROM SubCktText"), ElementsAre("0"));
}

TEST_F(BehaviorRestoreTest, MacroTextRowFailingLeavesNoRows) {
    // The trigger makes every insert into SubCktText fail while the other tables can still be
    // written. A store that fails at the text row must therefore also leave nothing behind in
    // SimModels and Pins.
    Exec(
        "CREATE TRIGGER [fail] BEFORE INSERT ON SubCktText BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    Held<CMacroBehavior> amp(Amp("amp"));
    EXPECT_FALSE(amp->StoreDB(parts, kStoreModeNew));
    EXPECT_THAT(ui.Texts(), ElementsAre("Failed to store behavior in CMacroBehavior::StoreDB.  "
                                        "Database may be read-only."));
    EXPECT_THAT(Texts("SELECT count(*) FROM SimModels"), ElementsAre("0"));
    EXPECT_THAT(Texts("SELECT count(*) FROM Pins"), ElementsAre("0"));
    // The id goes with the rows: after the failure the object must again count as not stored.
    EXPECT_EQ(amp->m_dbId, -1);
}

}  // namespace
