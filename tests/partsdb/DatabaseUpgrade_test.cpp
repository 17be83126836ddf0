/*
 * Runs the parts database upgrade on current, older, half-upgraded and write-protected files and
 * checks schema, rows and messages afterwards. A test opens its file with OpenParts, queues its
 * answers in ui before the call that will ask, runs parts.UpgradeDatabase() and reads the result
 * back through SQL or TableDef. The expected layout is taken from a newly created file, so it
 * follows the creator without a copy kept here. Where a second run is made, it must ask nothing
 * and leave the schema text as it was. The last two tests leave the upgrade aside and call the
 * table routines directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "partsdb/PackageStorage.h"
#include "partsdb/TableRoutines.h"
#include "platform/TableDef.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TextList = std::vector<std::string>;

constexpr const char* kQuestion =
    "This is the version 2.1 or previous style database.  Do you wish to update it?";

// The helpers query the database that parts has open at the moment of the call, so OpenParts must
// have run first. CurrentLayout is the exception, as it opens a file of its own.
class DatabaseUpgradeTest : public PartsDbTest {
protected:
    // The schema text of the whole file, to see that nothing changed.
    std::vector<std::string> Schema() {
        // SQLite keeps a null sql text for the indexes it makes itself, and joining null with ||
        // gives null. Without ifnull such an index would lose its name from the list, and its
        // coming or going would be harder to see. Sorting by name keeps the comparison independent
        // of the order in which objects were made.
        return Texts(
            "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master "
            "ORDER BY name");
    }
    bool HasTable(const char* name) { return parts.GetDatabase()->IsExistentTable(name); }
    bool HasField(const char* table, const char* field) {
        TableDef td(*parts.GetDatabase());
        td.Open(table);
        return td.IsExistentField(field);
    }
    int FieldCount(const char* table) {
        return static_cast<int>(TableDef::ListFields(*parts.GetDatabase(), table).size());
    }
    // The layout of a database made by the creator.
    std::vector<std::string> CurrentLayout() {
        // A separate connection and file name keep this apart from parts, so the expected layout
        // can be taken before the file under test is opened.
        Database db;
        db.Open(MakeDatabase("current.db"));
        return LayoutOf(db);
    }
};

TEST_F(DatabaseUpgradeTest, CurrentDatabasePassesSilentlyAndUnchanged) {
    OpenParts(MakeDatabase());
    // Taken after OpenParts, so that only what the upgrade itself does can make a difference.
    const std::vector<std::string> before = Schema();
    parts.UpgradeDatabase();
    parts.UpgradeDatabase();
    EXPECT_TRUE(ui.Records().empty());
    EXPECT_EQ(Schema(), before);
}

TEST_F(DatabaseUpgradeTest, OlderLayoutAnsweredYesIsBroughtUpToDateAndKeepsItsRows) {
    // This is the layout the old file has to reach, read from a new database rather than listed
    // here.
    const std::vector<std::string> current = CurrentLayout();
    OpenParts(MakeDatabaseFromFixture("older-layout.sql", "old.db"));
    // Answers have to be queued before the call, since the question is put and answered inside
    // UpgradeDatabase.
    ui.Answer(MsgAnswer::Yes);
    parts.UpgradeDatabase();
    // An assertion that stops the test, because the next lines index the first record.
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].text, kQuestion);
    EXPECT_EQ(ui.Records()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Layout(), current);
    // The stored name holds an apostrophe, so the rows, and the FindPartID lookup below, also show
    // that a quote in a name survives the upgrade and the query.
    EXPECT_THAT(Texts("SELECT [Device Name] FROM Parts"), ElementsAre("R's 1"));
    EXPECT_THAT(Texts("SELECT name FROM partPins"), ElementsAre("A"));
    EXPECT_EQ(parts.FindPartID("R's 1"), 1);  // the Parts recordset binds every column again

    // Twice changes nothing and asks nothing.
    ui.Clear();
    const std::vector<std::string> once = Schema();
    parts.UpgradeDatabase();
    EXPECT_TRUE(ui.Records().empty());
    EXPECT_EQ(Schema(), once);
}

// The answer governs only part of the work. With No, packages, partPins.packagePins and
// Parts.Package stay absent, while the eight tables listed here and the IsNotDevice flag are still
// made.
TEST_F(DatabaseUpgradeTest, AnsweringNoStillMakesThePackageAndMapTables) {
    OpenParts(MakeDatabaseFromFixture("older-layout.sql", "old.db"));
    ui.Answer(MsgAnswer::No);
    parts.UpgradeDatabase();
    EXPECT_THAT(ui.Texts(), ElementsAre(kQuestion));
    for (const char* made :
         {"PackageNew", "PackageAlias", "Pin_remap", "Part_Package_Map", "Part_Package_Pin_Map",
          "Eagle Pin Map", "DevicePartMap", "AD Model Map"}) {
        EXPECT_TRUE(HasTable(made)) << made;
    }
    EXPECT_FALSE(HasTable("packages"));
    EXPECT_FALSE(HasField("partPins", "packagePins"));
    EXPECT_FALSE(HasField("Parts", "Package"));
    EXPECT_TRUE(HasField("Parts", "IsNotDevice"));
    for (const char* table : {"PackageNew", "Eagle Pin Map", "DevicePartMap", "AD Model Map"}) {
        TableDef td(*parts.GetDatabase());
        td.Open(table);
        // The key is looked up by the index name id. Its first field must be descending as well as
        // primary, which a check of the column alone would not show.
        const std::optional<IndexInfo> id = td.FindIndex("id");
        ASSERT_TRUE(id.has_value()) << table;
        EXPECT_TRUE(id->primary);
        EXPECT_TRUE(id->fields.at(0).descending);
    }
}

TEST_F(DatabaseUpgradeTest, DeviceFlagIsAddedOnlyWhereItIsMissing) {
    struct Case {
        const char* name;
        const char* partsTable;
        // The counts run 17 + 1 = 18, 18 + 0 = 18 and 18 + 1 = 19. A step that went by the number
        // of columns would get the first two right and fail on the third.
        int fieldsAfter;
    };
    const Case cases[] = {
        // Seventeen columns: the flag is added.
        {"seventeen",
         "CREATE TABLE Parts (CategoryID LONG, Description TEXT(255), [Device Name] TEXT(255), "
         "[Family Name] TEXT(255), id INTEGER PRIMARY KEY AUTOINCREMENT, Keywords TEXT(255), "
         "ManufacturerID LONG, modelID LONG, Package TEXT(50), PartsPerPkg LONG, [Revision Date] "
         "DATETIME, [Sch Name] TEXT(20), RezerID LONG, Status TEXT(255), SymbolID LONG, Value "
         "TEXT(255), VendorID LONG)",
         18},
        // Eighteen with the flag: left alone.
        {"eighteen",
         "CREATE TABLE Parts (CategoryID LONG, Description TEXT(255), [Device Name] TEXT(255), "
         "[Family Name] TEXT(255), id INTEGER PRIMARY KEY AUTOINCREMENT, Keywords TEXT(255), "
         "ManufacturerID LONG, modelID LONG, Package TEXT(50), PartsPerPkg LONG, [Revision Date] "
         "DATETIME, [Sch Name] TEXT(20), RezerID LONG, Status TEXT(255), SymbolID LONG, Value "
         "TEXT(255), VendorID LONG, IsNotDevice BOOLEAN)",
         18},
        // Eighteen without the flag (the extra package columns first): still
        // added, since the test is by name.
        {"eighteen without the flag",
         "CREATE TABLE Parts (CategoryID LONG, Description TEXT(255), [Device Name] TEXT(255), "
         "[Family Name] TEXT(255), id INTEGER PRIMARY KEY AUTOINCREMENT, Keywords TEXT(255), "
         "ManufacturerID LONG, modelID LONG, Package TEXT(50), PartsPerPkg LONG, [Revision Date] "
         "DATETIME, [Sch Name] TEXT(20), RezerID LONG, Status TEXT(255), SymbolID LONG, Value "
         "TEXT(255), VendorID LONG, Package2 TEXT(50))",
         19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        // A file for each case, named after it, so that no case starts from a Parts table altered
        // by the one before.
        OpenParts(MakeDatabase(std::string(c.name) + ".db"));
        // The three views go before Parts, so none is left standing over a replacement table that
        // has 17 or 18 columns where the creator makes 20.
        Exec("DROP VIEW [Parts With ModelClass]");
        Exec("DROP VIEW [AD Parts pure Digital]");
        Exec("DROP VIEW [AD Parts Analog]");
        Exec("DROP TABLE Parts");
        Exec(c.partsTable);
        parts.UpgradeDatabase();
        // No answer is queued: in an otherwise current file, a Parts table short of columns does
        // not bring up the question by itself.
        EXPECT_TRUE(ui.Records().empty());
        EXPECT_EQ(FieldCount("Parts"), c.fieldsAfter);
        EXPECT_TRUE(HasField("Parts", "IsNotDevice"));
    }
}

TEST_F(DatabaseUpgradeTest, HalfUpgradedDatabaseIsCompletedWithoutTheQuestion) {
    std::vector<std::string> current = CurrentLayout();
    OpenParts(MakeDatabaseFromFixture("half-upgraded.sql", "half.db"));
    parts.UpgradeDatabase();
    EXPECT_TRUE(ui.Records().empty());
    // The alias id added to a table that had rows is a plain number, not the
    // table's row key.
    for (std::string& line : current) {
        if (line.starts_with("PackageAlias:")) {
            // Ten is the length of "ID 4 auto,". If the text were not found, replace would throw
            // on the npos position, so a change in the layout's wording fails the test instead of
            // passing unnoticed.
            const size_t at = line.find("ID 4 auto,");
            line.replace(at, 10, "ID 4,");
        }
    }
    EXPECT_EQ(Layout(), current);
    // The rows that were there before the column was added must be numbered 1 and 2, not left
    // null.
    EXPECT_THAT(Texts("SELECT [Alias] || '=' || [ID] FROM PackageAlias ORDER BY [ID]"),
                ElementsAre("DIL14=1", "DIP-14=2"));

    const std::vector<std::string> once = Schema();
    parts.UpgradeDatabase();
    EXPECT_TRUE(ui.Records().empty());
    EXPECT_EQ(Schema(), once);
}

TEST_F(DatabaseUpgradeTest, ReadOnlyOlderDatabaseReportsEachRefusalAndStaysUsable) {
    const std::string path = MakeDatabaseFromFixture("older-layout.sql", "old.db");
    if (!WriteProtect(path)) GTEST_SKIP() << "this system cannot write-protect a file";
    ui.Answer(MsgAnswer::Ok);  // opened read-only
    OpenParts(path);
    // Drops the message about the read-only opening, so that the upgrade's question is the first
    // text recorded below.
    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    // One Ok for each refusal expected: 1 + 1 + 1 + 5 + 3 + 1 = 12. PendingAnswers at 0 further
    // down shows that all of them were used.
    for (int i = 0; i < 12; ++i) ui.Answer(MsgAnswer::Ok);
    parts.UpgradeDatabase();
    const TextList texts = ui.Texts();
    // Guards the access to texts[0] and makes sure that the loop over the refusals has something
    // to check.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], kQuestion);
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_THAT(texts[i], HasSubstr("--Exception: ")) << i;
    }
    // One refusal per table or column step: packages, partPins column,
    // Parts columns, five package tables, three map tables, the flag.
    EXPECT_EQ(texts.size(), 1u + 12u);
    EXPECT_FALSE(HasTable("PackageNew"));
    EXPECT_EQ(ui.PendingAnswers(), 0u);

    // Still open for reading; the old Parts table lacks columns the part
    // recordset reads, which is reported.
    ui.Clear();
    ui.Answer(MsgAnswer::Ok);
    // A failed lookup answers -1 after its one message, while the plain SQL below, which names
    // only a column the old table has, still works.
    EXPECT_EQ(parts.FindPartID("R's 1"), -1);
    EXPECT_THAT(ui.Texts(), ElementsAre(HasSubstr("Package")));
    EXPECT_THAT(Texts("SELECT [Device Name] FROM Parts"), ElementsAre("R's 1"));
}

TEST_F(DatabaseUpgradeTest, TableRoutinesRefuseNamesTakenAndReportFailures) {
    OpenParts(MakeDatabase());
    Database& db = *parts.GetDatabase();
    // Four answers for seven calls that could report something: the GetTableInfo call with false
    // as its last argument fails silently, and the calls that succeed have nothing to say.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    TableDef td(db);
    EXPECT_FALSE(CreateNewTableDef(db, td, "Parts"));
    // CreateNewField works on an opened table, so td is opened on Parts before the duplicate
    // column is tried.
    ASSERT_TRUE(OpenTableDef(db, td, "Parts"));
    EXPECT_FALSE(CreateNewField(td, MakeFieldInfo("Value", FieldType::Text, 50)));
    TableInfo info;
    // The last argument decides whether a failure is reported. The same missing table is asked for
    // twice, and only the call with true adds a text to the list below.
    EXPECT_FALSE(GetTableInfo(db, info, "NoSuchTable", false));
    EXPECT_FALSE(GetTableInfo(db, info, "NoSuchTable", true));
    EXPECT_TRUE(GetTableInfo(db, info, "Parts", true));
    EXPECT_EQ(info.fieldCount, 20);
    FieldInfo field;
    EXPECT_FALSE(GetFieldInfo(td, field, 99, true));
    EXPECT_TRUE(GetFieldInfo(td, field, 2, false));
    EXPECT_EQ(field.name, "Device Name");
    EXPECT_THAT(
        ui.Texts(),
        ElementsAre("A table by that name already exists.", "A field by that name already exists.",
                    HasSubstr("Couldn't get information on table--Exception: "),
                    HasSubstr("Couldn't get information on field--Exception: ")));
    // Only a view counts as a query: Parts exists, but as a table, so the answer for it is false.
    EXPECT_TRUE(IsExistentQuery(db, "category_tree"));
    EXPECT_FALSE(IsExistentQuery(db, "Parts"));

    // Starts from a field that was just filled, so the name and type really have something to be
    // cleared from.
    FieldInfo reset = field;
    InitFieldInfo(reset);
    EXPECT_EQ(reset.name, "");
    EXPECT_EQ(reset.type, FieldType::Unset);
    EXPECT_EQ(reset.attributes, FieldInfo::kUpdatable);
}

TEST_F(DatabaseUpgradeTest, AddFieldToTableMakesTheTableWithItsFirstField) {
    OpenParts(MakeDatabase());
    Database& db = *parts.GetDatabase();
    TableDef td(db);
    FieldInfo first = MakeFieldInfo("id", FieldType::Long, 4,
                                    FieldInfo::kAutoIncrement | FieldInfo::kFixed, true);
    // AddFieldToTable raises the caller's ordinalPosition by one when it adds the column, so 1
    // comes back as 2. The caller's struct is changed, which matters when it is used again.
    first.ordinalPosition = 1;
    AddFieldToTable(db, td, first, "extra", false);
    EXPECT_EQ(first.ordinalPosition, 2);
    FieldInfo second = MakeFieldInfo("label", FieldType::Text, 50);
    AddFieldToTable(db, td, second, "extra", true);
    EXPECT_EQ(second.ordinalPosition, 1);
    AddFieldToTable(db, td, second, "extra", true);  // already there: nothing
    EXPECT_EQ(second.ordinalPosition, 1);
    // Three calls, two columns: the repeated label neither added a column nor moved the position
    // on, and it raised no message.
    EXPECT_EQ(FieldCount("extra"), 2);
    EXPECT_TRUE(ui.Records().empty());
}

}  // namespace
