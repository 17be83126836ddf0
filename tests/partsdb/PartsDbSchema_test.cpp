/*
 * Checks that a database built from the schema script fits the code that reads it: its tables,
 * column kinds, indexes, stored queries and the recordsets bound to it. Most tests open a fresh
 * one with OpenParts(MakeDatabase()) and then look at it through TableDef or through recordsets.
 * kSchemaTables is shared by the first test and the last, so a table added to the schema must be
 * added there too. The last two tests cover failed creation and the starter database that the
 * build leaves in its bin folder.
 */
#include "partsdb/PartsDbSchema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "PartsDb_support.h"
#include "partsdb/CategoryTree.h"
#include "platform/TableDef.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

class PartsDbSchemaTest : public PartsDbTest {};

struct TableColumns {
    const char* table;
    int columns;
};

// Every table of a current database with its number of columns.
const TableColumns kSchemaTables[] = {
    {"Parts", 20},
    {"SimModels", 14},
    {"PrimSimModels", 5},
    {"SubCktText", 6},
    {"RezerModel", 10},
    {"Manufacturer", 2},
    {"Rezer device defn", 3},
    {"Rezer model defn", 7},
    {"ParamValues2", 12},
    {"ParamDefn", 14},
    {"transients", 6},
    {"source files", 2},
    {"Pins", 11},
    {"Dependency relationships", 3},
    {"subcircuit names", 3},
    {"partPins", 8},
    {"Digital Libraries", 3},
    {"DataTable", 9},
    {"Param Sub Defn", 4},
    {"ParamSubModels", 3},
    {"File Based Subcircuit", 5},
    {"DigitalModelPins", 15},
    {"Model Properties", 4},
    {"categories", 4},
    {"category parents", 3},
    {"categoryTable", 3},
    {"packages", 5},
    {"PackageNew", 6},
    {"PackageAlias", 6},
    {"Pin_remap", 3},
    {"Part_Package_Map", 6},
    {"Part_Package_Pin_Map", 5},
    {"Eagle Pin Map", 5},
    {"DevicePartMap", 5},
    {"AD Model Map", 5},
    {"Symbols", 7},
    {"Sym_Pins", 11},
    {"Text Blocks", 37},
    {"Polygon", 20},
    {"PolyPoints", 5},
    {"GraphicGroup", 4},
    {"GraphicObjects", 28},
};

TEST_F(PartsDbSchemaTest, CreatedDatabaseHasEveryTableWithItsColumnCount) {
    OpenParts(MakeDatabase());
    Database& db = *parts.GetDatabase();
    std::vector<std::string> expected;
    for (const TableColumns& t : kSchemaTables) {
        SCOPED_TRACE(t.table);
        expected.emplace_back(t.table);
        EXPECT_EQ(static_cast<int>(TableDef::ListFields(db, t.table).size()), t.columns);
    }
    // The whole set is compared, in no particular order, so an extra table fails just as a missing
    // one does. The loop above alone would notice only the tables it lists.
    EXPECT_THAT(db.GetTableNames(), UnorderedElementsAreArray(expected));
    EXPECT_THAT(db.GetQueryNames(),
                UnorderedElementsAreArray({"AD Parts Analog", "AD Parts pure Digital",
                                           "category_tree", "Parts With ModelClass"}));
}

TEST_F(PartsDbSchemaTest, ColumnsReadBackWithTheirKinds) {
    OpenParts(MakeDatabase());
    Database& db = *parts.GetDatabase();
    struct Case {
        const char* table;
        const char* column;
        FieldType type;
        long size;
        bool autoIncrement;
    };
    // For number and date kinds the size is the width in bytes, such as 4 for Long and 8 for
    // Double. For Text it is the declared length, such as 20 for "Sch Name", and a Memo reports 0.
    const Case cases[] = {
        {"Parts", "CategoryID", FieldType::Long, 4, false},
        {"Parts", "id", FieldType::Long, 4, true},
        {"Parts", "Revision Date", FieldType::Date, 8, false},
        {"Parts", "Sch Name", FieldType::Text, 20, false},
        {"Parts", "IsNotDevice", FieldType::Boolean, 1, false},
        {"SimModels", "digital Class", FieldType::Integer, 2, false},
        {"ParamValues2", "floatVal", FieldType::Double, 8, false},
        {"DigitalModelPins", "Direction", FieldType::Byte, 1, false},
        {"SubCktText", "modelText", FieldType::Memo, 0, false},
        {"PackageNew", "Description", FieldType::Text, 250, false},
        {"PackageAlias", "ID", FieldType::Long, 4, true},
        {"AD Model Map", "Analog pin name", FieldType::Text, 10, false},
        {"Text Blocks", "lfCharSet", FieldType::Byte, 1, false},
        {"PolyPoints", "x", FieldType::Long, 4, false},
        {"packages", "PkgName", FieldType::Text, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        TableDef td(db);
        td.Open(c.table);
        const FieldInfo f = td.GetFieldInfo(std::string_view(c.column));
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.size, c.size);
        // attributes is a set of bits, so the one flag is masked out and any others do not disturb
        // the comparison.
        EXPECT_EQ((f.attributes & FieldInfo::kAutoIncrement) != 0, c.autoIncrement);
    }
    TableDef packages(db);
    packages.Open("packages");
    EXPECT_TRUE(packages.GetFieldInfo(std::string_view("PkgName")).required);
}

TEST_F(PartsDbSchemaTest, IndexesTheSeeksNameAreThere) {
    OpenParts(MakeDatabase());
    Database& db = *parts.GetDatabase();
    struct Case {
        const char* table;
        const char* index;
        const char* field;
        bool primary;
    };
    // Index names follow no single pattern, so each is spelled out. The primary index is
    // "PrimaryKey" on Symbols but "id" on PackageNew, and Sym_Pins has two indexes on ID, of which
    // only one is primary. The comparison is exact, including case.
    const Case cases[] = {
        {"Symbols", "symbol name", "symbol name", false},
        {"Symbols", "PrimaryKey", "id", true},
        {"SimModels", "Name", "Name", false},
        {"SimModels", "PrimaryKey", "id", true},
        {"categories", "PrimaryKey", "id", true},
        {"Manufacturer", "PrimaryKey", "id", true},
        {"Sym_Pins", "Symbol Name", "Symbol Name", false},
        {"Sym_Pins", "ID", "ID", false},
        {"Sym_Pins", "PrimaryKey", "ID", true},
        {"Text Blocks", "Symbol Name", "Symbol Name", false},
        {"Polygon", "Symbol Name", "Symbol Name", false},
        {"GraphicGroup", "Symbol Name", "Symbol Name", false},
        {"PolyPoints", "PolyID", "PolyID", false},
        {"PackageNew", "id", "id", true},
        {"Part_Package_Map", "id", "id", true},
        {"Eagle Pin Map", "id", "id", true},
        {"DevicePartMap", "id", "id", true},
        {"AD Model Map", "id", "id", true},
        {"Parts", "CategoryID", "CategoryID", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.index);
        std::optional<IndexInfo> found;
        for (const IndexInfo& i : TableDef::ListIndexes(db, c.table))
            if (i.name == c.index) found = i;
        // This must stop the test and not just note a failure, since the lines below read through
        // found. The same holds for the field count before fields[0] is used.
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(found->fields.size(), 1u);
        EXPECT_EQ(found->fields[0].name, c.field);
        EXPECT_EQ(found->primary, c.primary);
    }
}

// A row added through each held recordset class writes every bound column
// and reads back; a bound column the table lacked would fail here.
TEST_F(PartsDbSchemaTest, EveryHeldRecordsetWritesAndReadsARow) {
    OpenParts(MakeDatabase());
    const std::vector<Recordset*> held = parts.HeldRecordsets();
    EXPECT_EQ(held.size(), 40u);
    for (Recordset* rs : held) {
        SCOPED_TRACE(rs->GetDefaultSQL());
        // category_tree is a stored query and not a table, so no row is added through it. It is
        // only opened, and it is empty because no category has been inserted.
        if (rs->GetDefaultSQL() == "[category_tree]") {
            rs->Open();
            EXPECT_TRUE(rs->IsEOF());
            rs->Close();
            continue;
        }
        rs->Open();
        // No field is set between AddNew and Update, so the row is made of whatever the recordset
        // class gives its members for a new record.
        rs->AddNew();
        rs->Update();
        // Closing and opening again makes the row come from the database and not from the values
        // still held by the recordset. The count of 1 also relies on the table having been empty
        // before.
        rs->Close();
        rs->Open();
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->GetRecordCount(), 1);
        rs->Close();
    }
}

TEST_F(PartsDbSchemaTest, StoredQueriesJoinPartsWithTheirModels) {
    OpenParts(MakeDatabase());
    // The ids are picked so that each case shows up once. Model 10 is mapped to digital model 20,
    // model 30 has no mapping, and part RX has modelID -1, which matches no model at all.
    Exec(
        "INSERT INTO SimModels (id, Name, [Internal Type], [library Name]) VALUES "
        "(10, 'QA', 1, 'analib'), (20, 'QD', 40, 'diglib'), (30, 'QN', 2, '')");
    Exec("INSERT INTO [AD Model Map] ([Analog ID], [Digital ID]) VALUES (10, 20)");
    Exec(
        "INSERT INTO Parts (id, [Device Name], modelID, CategoryID, IsNotDevice) VALUES "
        "(1, 'RA', 10, 5, 0), (2, 'RD', 20, 5, 1), (3, 'RN', 30, 6, 0), (4, 'RX', -1, 6, 0)");
    Exec("INSERT INTO categories (id, name, bCategory) VALUES (7, 'Kid', 1)");
    Exec("INSERT INTO [category parents] (parentID, childID, position) VALUES (5, 7, 1)");

    CPartsWithModelClass all(parts.GetDatabase());
    // SQL promises no row order without a sort, and the list below is compared in order.
    all.SetSort(Sort().By("id"));
    all.Open();
    std::vector<std::string> rows;
    for (; !all.IsEOF(); all.MoveNext()) {
        rows.push_back(all.m_DeviceName + ":" + std::to_string(all.m_InternalType) + ":" +
                       all.m_libraryName + ":" + std::to_string(all.m_IsNotDevice));
    }
    // Each entry reads device name, internal type, library, flag. RX has no model yet is still
    // listed, with type 0 and an empty library, so the query must keep parts that lack a model.
    EXPECT_THAT(rows, ElementsAre("RA:1:analib:0", "RD:40:diglib:1", "RN:2::0", "RX:0::0"));

    // The same mapping row is followed from both ends. RD uses model 20 and finds analog 10 here;
    // RA uses model 10 and finds digital 20 in the analog query below. RN and RX have no mapping,
    // so RD is the only row.
    CADpartsPureDigital digital(parts.GetDatabase(), true);
    digital.Open();
    ASSERT_FALSE(digital.IsEOF());
    EXPECT_EQ(digital.m_DeviceName, "RD");
    EXPECT_EQ(digital.m_AnalogID, 10);
    EXPECT_EQ(digital.m_libraryName, "diglib");
    digital.MoveNext();
    EXPECT_TRUE(digital.IsEOF());

    CADpartsAnalog analog(parts.GetDatabase(), false);
    analog.Open();
    ASSERT_FALSE(analog.IsEOF());
    EXPECT_EQ(analog.m_DeviceName, "RA");
    EXPECT_EQ(analog.m_DigitalID, 20);
    EXPECT_EQ(analog.m_libraryName, "");  // not read without the flag

    CCatTreeTop tree(parts.GetDatabase());
    tree.m_parent_id = 5;
    // The filter keeps the links whose parent is 5, and the name and flag come from the child's
    // row in categories. Category 5 has no row of its own there, yet child 7 is still found.
    tree.SetFilter(Filter::Equals("parentID", tree.m_parent_id));
    tree.Open();
    ASSERT_FALSE(tree.IsEOF());
    EXPECT_EQ(tree.m_childID, 7);
    EXPECT_EQ(tree.m_name, "Kid");
    EXPECT_EQ(tree.m_bCategory, 1);
}

TEST_F(PartsDbSchemaTest, CreatorRefusesAnExistingFileAndLeavesNoHalfMadeOne) {
    const std::string path = MakeDatabase();
    // MakeDatabase has already created a file at this path, and creation must refuse it instead of
    // writing over it.
    EXPECT_THROW(PartsDbSchema::CreateDatabase(path, SchemaPath()), DatabaseError);

    const std::string bad = (dir / "bad.sql").string();
    // The first statement is valid and the second is not, so the failure comes after creation has
    // begun. That is what makes the check for a leftover half.db meaningful.
    std::ofstream(bad) << "CREATE TABLE [a] ([x] LONG);\nCREATE TABLE oops (;\n";
    const std::string target = (dir / "half.db").string();
    try {
        PartsDbSchema::CreateDatabase(target, bad);
        // Reached only if nothing was thrown. The try block stands in for EXPECT_THROW because the
        // message must also name the statement that failed.
        ADD_FAILURE() << "created";
    } catch (const DatabaseError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("CREATE TABLE oops"));
    }
    EXPECT_FALSE(fs::exists(target));
    // A script that cannot be read must leave no file behind either. The target is free again
    // here, so the error cannot come from the check for an existing file.
    EXPECT_THROW(PartsDbSchema::CreateDatabase(target, (dir / "missing.sql").string()),
                 DatabaseError);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PartsDbSchemaTest, StarterDatabaseOpensWithoutQuestionsAndHoldsTheCategorySkeleton) {
    const std::string starter = std::string(Z9_BINARY_DIR) + "/bin/parts.db";
    ASSERT_TRUE(fs::exists(starter));
    const std::string copy = (dir / "starter.db").string();
    // The test works on a copy, so that opening and upgrading it cannot change the starter file in
    // the build folder.
    fs::copy_file(starter, copy);
    OpenParts(copy);
    parts.UpgradeDatabase();
    parts.LoadCategories();
    // Records holds choosers as well as messages, so this shows that opening, upgrading and
    // loading together asked the user nothing.
    EXPECT_TRUE(ui.Records().empty());
    ASSERT_NE(parts.GetCategoryTree(), nullptr);
    EXPECT_EQ(parts.GetCategoryTree()->GetRoot()->GetId(), 1);
    EXPECT_NE(parts.GetCategoryTree()->FindByName("Analog"), nullptr);
    EXPECT_NE(parts.GetCategoryTree()->FindByName("Digital"), nullptr);
    // Counted after UpgradeDatabase, so the starter must end up with as many tables as a newly
    // created database.
    EXPECT_EQ(Layout().size(), std::size(kSchemaTables));
}

}  // namespace
