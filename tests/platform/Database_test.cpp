/*
 * Runs the SQLite-backed data layer against real files: tables are defined with TableDef, filled
 * by SQL or through a Recordset, and read back through Recordsets narrowed by Filter and ordered
 * by Sort. The fixture opens a new database for each of its tests, and the objects made in a test
 * share that connection. Source, filter and order are set before Open or Requery take them up, and
 * fields are set between Edit or AddNew and Update. Refusals arrive as DatabaseError, so many
 * tests check both the exception and the state it leaves behind.
 */
#include "platform/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ErrorText_support.h"
#include "platform/Filter.h"
#include "platform/Recordset.h"
#include "platform/TableDef.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Optional;

namespace fs = std::filesystem;

// Holds one open, empty database in a directory named after the process and the test, so that
// parallel runs and neighbouring tests don't meet. Recordsets local to a test body are gone before
// TearDown closes the database.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("z9_database_test_") + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Create refuses a file that exists already, so leftovers of a broken-off run with the
        // same process id have to go first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "parts.db").string();
        db.Create(path);
    }
    void TearDown() override {
        db.Close();
        fs::remove_all(dir);
    }

    // A "parts" table: id (auto-increment), name (text 50), value (double),
    // count (long), flag (yes/no), data (long binary).
    void MakeParts(const std::vector<std::string>& names = {}) {
        TableDef td(db);
        td.Create("parts");
        td.CreateField("id", FieldType::Long, 4, FieldInfo::kAutoIncrement);
        td.CreateField("name", FieldType::Text, 50);
        td.CreateField("value", FieldType::Double, 8);
        td.CreateField("count", FieldType::Long, 4);
        td.CreateField("flag", FieldType::Boolean, 1);
        td.CreateField("data", FieldType::LongBinary, 0);
        // Until Append the fields are only collected in the TableDef; the table doesn't exist in
        // the database before this call, and the inserts below would fail.
        td.Append();
        for (size_t i = 0; i < names.size(); ++i) {
            // Row i gets id i + 1, value i + 0.5 and count i, while flag and data are left out.
            // With {"R1", "C1"}, C1 has id 2, value 1.5 and count 1; many expectations below rest
            // on these numbers.
            db.Execute("INSERT INTO parts (name, value, count) VALUES (?, ?, ?)",
                       {FieldValue(names[i]), FieldValue(double(i) + 0.5), FieldValue(int32_t(i))});
        }
    }

    // The names of a recordset's rows from first to last.
    static std::vector<std::string> Names(Recordset& rs, const char* column = "name") {
        std::vector<std::string> names;
        if (rs.GetRecordCount() == 0) return names;
        // The walk leaves the recordset at EOF, so a caller must move or seek before it reads a
        // field again. A null name comes out as an empty string.
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.GetText(column));
        return names;
    }

    // Opens a new recordset for every call, so the answer reflects the table as it is now. Without
    // a sort the tests expect the rows in the order they were inserted.
    std::vector<std::string> Query(const Filter& filter, const Sort& sort = Sort()) {
        Recordset rs(&db);
        rs.SetSource("parts");
        rs.SetFilter(filter);
        rs.SetSort(sort);
        rs.Open();
        return Names(rs);
    }

    fs::path dir;
    std::string path;
    Database db;
};

using NameList = std::vector<std::string>;

// ---- opening ---------------------------------------------------------------------

TEST_F(DatabaseTest, OpenFailuresNameTheFile) {
    const std::string missing = (dir / "missing.db").string();
    const std::string text = (dir / "notes.txt").string();
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before any case opens it.
    std::ofstream(text) << "This is no database, only a long enough line of text to be read.";
    struct Case {
        std::function<void(Database&)> open;
        std::string file;
    };
    // Four ways to fail: no file, a file that isn't a database, a directory, and Create on the
    // fixture's own file. The error text must hold the path in each case, since the check searches
    // for it.
    const Case cases[] = {
        {[&](Database& d) { d.Open(missing); }, missing},
        {[&](Database& d) { d.Open(text); }, text},
        {[&](Database& d) { d.Open(dir.string()); }, dir.string()},
        {[&](Database& d) { d.Create(path); }, path},  // exists already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new object for each case, so that the closed state checked at the end comes from this
        // failure alone.
        Database other;
        try {
            c.open(other);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_FALSE(e.Description().empty());
        }
        EXPECT_FALSE(other.IsOpen());
    }
    // SQLite creates a missing file by default when it opens one; a failed Open must not leave
    // such an empty database behind.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DatabaseTest, CreatedFileReopensWithItsTables) {
    MakeParts({"R1", "C1"});
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    db.Open(path);
    EXPECT_EQ(db.GetName(), path);
    EXPECT_FALSE(db.IsReadOnly());
    EXPECT_EQ(db.GetTableNames(), NameList{"parts"});
    EXPECT_EQ(Query(Filter()), (NameList{"R1", "C1"}));
}

TEST_F(DatabaseTest, ReadOnlyDatabaseRefusesChanges) {
    MakeParts({"R1"});
    db.Close();
    // The second argument asks for exclusive use and the third for read-only access. Reading must
    // go on working, while every road to a change is tried below: the recordset's edit calls,
    // plain SQL and the table definition.
    db.Open(path, false, true);
    EXPECT_TRUE(db.IsReadOnly());
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.Open();
    EXPECT_EQ(rs.GetText("name"), "R1");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_THROW(rs.Edit(), DatabaseError);
    EXPECT_THROW(rs.AddNew(), DatabaseError);
    EXPECT_THROW(rs.Delete(), DatabaseError);
    EXPECT_THROW(db.Execute("DELETE FROM parts"), DatabaseError);
    TableDef td(db);
    td.Open("parts");
    EXPECT_THROW(td.CreateField("extra", FieldType::Text, 10), DatabaseError);

    // Exclusive and read-only, as the start-up road's second try opens it.
    rs.Close();
    db.Close();
    db.Open(path, true, true);
    EXPECT_TRUE(db.IsReadOnly());
    // The recordset keeps its source and its tie to the database across both closings, so it can
    // be opened again without another SetSource.
    rs.Open();
    EXPECT_EQ(rs.GetText("name"), "R1");
}

// ---- filters ---------------------------------------------------------------------

TEST_F(DatabaseTest, FilterValueHoldingSqlIsMatchedLiterally) {
    // Pasted into the statement's text, the quote after O would end the literal and the rest would
    // run as SQL. The value has to reach the engine as a parameter instead.
    const std::string hostile = "O'Brien'; DROP TABLE parts; --";
    MakeParts({"Smith", hostile, "O'Brien", "Jones"});

    Recordset rs(&db);
    rs.SetSource("parts");
    rs.SetFilter(Filter::Equals("name", hostile));
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetText("name"), hostile);
    EXPECT_EQ(rs.GetRecordCount(), 1);
    rs.Close();

    EXPECT_TRUE(db.IsExistentTable("parts"));
    // All four rows are still there, so the DROP inside the value was compared as text and not
    // run.
    EXPECT_EQ(Query(Filter()).size(), 4u);
}

TEST_F(DatabaseTest, HostileValuesInEveryKindOfTerm) {
    const std::vector<std::string> hostile = {
        "O'Brien",
        "'; DROP TABLE parts; --",
        "x' OR '1'='1",
        "\" OR \"\"=\"",
        "a]; DELETE FROM parts; --",
        "%' OR name LIKE '%",
        "Robert'); DROP TABLE parts;--",
    };
    MakeParts(hostile);
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value);
        // Each value must find its own row and no other. A quote that ended the literal early, or
        // an OR that took effect, would give an error or more rows than one.
        EXPECT_EQ(Query(Filter::Equals("name", value)), NameList{value});
        // One of the values contains percent signs, which are wildcards in SQL's LIKE; they have
        // to be escaped for the pattern to match just that row.
        EXPECT_EQ(Query(Filter::Like("name", value)), NameList{value});
        EXPECT_EQ(Query(Filter::In("name", {FieldValue(value), FieldValue("none")})),
                  NameList{value});
        // Seven rows less the one that matches leaves six.
        EXPECT_EQ(Query(Filter::NotEquals("name", value)).size(), hostile.size() - 1);
    }
    EXPECT_TRUE(db.IsExistentTable("parts"));
    EXPECT_EQ(Query(Filter()).size(), hostile.size());
}

TEST_F(DatabaseTest, ColumnNamesAreCheckedAndQuoted) {
    // Names are checked when the term is built, before any statement exists. The list covers empty
    // names with and without brackets, stray brackets and a control character; "[a]b]" still holds
    // a bracket after its outer pair is taken off.
    for (const char* bad : {"", "[]", "na]me", "na[me", "tab\tname", "[a]b]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Filter::Equals(bad, 1), DatabaseError);
        EXPECT_THROW(Sort().By(bad), DatabaseError);
    }
    // Names with blanks, quotes and keywords are fine once bracketed.
    TableDef td(db);
    td.Create("[Eagle Pin Map]");
    td.CreateField("eagle part name", FieldType::Text, 50);
    td.CreateField("select", FieldType::Text, 50);
    td.CreateField("it's", FieldType::Long, 4);
    td.Append();
    db.Execute("INSERT INTO [Eagle Pin Map] VALUES ('LM741', 'a', 1)");
    Recordset rs(&db);
    rs.SetSource("Eagle Pin Map");
    // The terms mix names with and without brackets, and "lm741" must find the stored "LM741".
    // Combining them with && also requires the bound values to keep the order of their terms.
    rs.SetFilter(Filter::Equals("[eagle part name]", "lm741") && Filter::Equals("select", "a") &&
                 Filter::Equals("it's", 1));
    rs.SetSort(Sort().By("[select]").By("it's", true));
    rs.Open();
    ASSERT_EQ(rs.GetRecordCount(), 1);
    // Fields are looked up without regard to case and with or without brackets, so callers needn't
    // repeat the spelling used in the definition.
    EXPECT_EQ(rs.GetText("Eagle Part Name"), "LM741");
    EXPECT_EQ(rs.GetLong("[it's]"), 1);
}

TEST_F(DatabaseTest, LikePatterns) {
    MakeParts({"LM741", "LM7805", "lm741a", "100%", "100x", "a_b", "axb", "back\\slash", "?"});
    struct Case {
        const char* pattern;
        NameList expected;
    };
    const Case cases[] = {
        {"LM*", {"LM741", "LM7805", "lm741a"}},
        {"lm741", {"LM741"}},
        {"LM7?1", {"LM741"}},
        {"LM7??", {"LM741"}},
        {"*5", {"LM7805"}},
        {"100%", {"100%"}},
        {"100*", {"100%", "100x"}},
        {"a_b", {"a_b"}},
        {"a?b", {"a_b", "axb"}},
        {"back\\slash", {"back\\slash"}},
        {"back\\*", {"back\\slash"}},
        {"?", {"?"}},
        {"*", {"LM741", "LM7805", "lm741a", "100%", "100x", "a_b", "axb", "back\\slash", "?"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Query(Filter::Like("name", c.pattern)), c.expected);
    }
    // The star becomes % and the question mark _, while a literal %, _ or backslash gets a
    // backslash in front. The order matters: escaping after the translation would also disable the
    // wildcards just put in.
    EXPECT_EQ(Filter::LikePattern("a*b?c%d_e\\f"), "a%b_c\\%d\\_e\\\\f");
}

TEST_F(DatabaseTest, ComparisonsAndCombinations) {
    MakeParts({"a", "b", "c", "d", "e"});  // count 0..4
    // Only row e has count 4. Its name is null from here on and reads as an empty string, so "" in
    // the expected lists stands for this row.
    db.Execute("UPDATE parts SET name = NULL WHERE count = 4");
    struct Case {
        const char* what;
        Filter filter;
        NameList expected;
    };
    // Null needs care: equality with a null value has to act as a null test, since SQL's = NULL
    // matches nothing. An empty In list selects no row, while an empty Filter joined by && leaves
    // the other term as it is. In the nested case name "e" finds nothing, because that name was
    // just removed; the null row comes in through the last term.
    const Case cases[] = {
        {"equals number", Filter::Equals("count", 2), {"c"}},
        {"equals text, any case", Filter::Equals("name", "B"), {"b"}},
        {"less", Filter::Less("count", 2), {"a", "b"}},
        {"less or equal", Filter::LessOrEqual("count", 2), {"a", "b", "c"}},
        {"greater", Filter::Greater("value", 2.0), {"c", "d", ""}},
        {"greater or equal", Filter::GreaterOrEqual("count", 3), {"d", ""}},
        {"and", Filter::Greater("count", 0) && Filter::Less("count", 3), {"b", "c"}},
        {"or", Filter::Equals("count", 0) || Filter::Equals("name", "d"), {"a", "d"}},
        {"not", !Filter::In("count", {1, 2, 3}), {"a", ""}},
        {"in", Filter::In("name", {"A", "c", "zz"}), {"a", "c"}},
        {"empty in", Filter::In("name", {}), {}},
        {"is null", Filter::IsNull("name"), {""}},
        {"equals null", Filter::Equals("name", FieldValue()), {""}},
        {"is not null", Filter::IsNotNull("name"), {"a", "b", "c", "d"}},
        {"empty and", Filter() && Filter::Equals("count", 1), {"b"}},
        {"nested",
         ((Filter::Equals("name", "a") || Filter::Equals("name", "e")) &&
          Filter::Less("count", 4)) ||
             Filter::IsNull("name"),
         {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Query(c.filter), c.expected);
    }
}

// A filter on a number column reads through the column's index: a text
// collation on the comparison would make the engine read every row.
TEST_F(DatabaseTest, NumberFiltersUseTheColumnIndex) {
    MakeParts({"a", "b"});
    db.Execute("CREATE INDEX [ix:count] ON parts ([count])");
    // A text index serves an equality only when both use the same collation, so the filter on a
    // name must compare with NOCASE to get this index.
    db.Execute("CREATE INDEX [ix:name] ON parts ([name] COLLATE NOCASE)");
    auto plan = [&](const Filter& f) {
        // SQLite describes how it would run the query instead of running it. Column 3 of each row
        // is the readable detail, which names the index used, so the texts are joined and searched
        // for that name.
        Database::Statement s(db, "EXPLAIN QUERY PLAN SELECT rowid FROM parts WHERE " + f.Sql());
        s.Bind(f.Params());
        std::string text;
        while (s.Step()) text += s.Column(3).AsText();
        return text;
    };
    EXPECT_NE(plan(Filter::Equals("count", 1)).find("ix:count"), std::string::npos);
    // Two conditions on the same column must leave the index usable as well; a collation attached
    // to either side could spoil it.
    EXPECT_NE(plan(Filter::Less("count", 1) && Filter::Equals("count", 0)).find("ix:count"),
              std::string::npos);
    EXPECT_NE(plan(Filter::Equals("name", "A")).find("ix:name"), std::string::npos);
    EXPECT_EQ(Query(Filter::Equals("count", 1)), NameList{"b"});
}

// ---- moving and sorting -----------------------------------------------------------

TEST_F(DatabaseTest, MovingThroughARecordset) {
    MakeParts({"c", "a", "b"});
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.SetSort(Sort().By("name"));
    rs.Open();
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(rs.GetText("name"), "a");
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "b");
    rs.MoveLast();
    EXPECT_EQ(rs.GetText("name"), "c");
    // The position after the last row is a valid one to stand on, but not to read or to leave
    // forwards. Stepping back from it returns to the last row rather than the one before.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_THROW(rs.GetText("name"), DatabaseError);
    EXPECT_THROW(rs.MoveNext(), DatabaseError);
    rs.MovePrev();
    EXPECT_EQ(rs.GetText("name"), "c");
    // The same holds at the front: BOF lies one step before the first row, a second step back
    // throws, and MoveNext returns to the first row.
    rs.MoveFirst();
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_THROW(rs.MovePrev(), DatabaseError);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "a");

    // A new order takes effect with Requery, which reads the rows again.
    rs.SetSort(Sort().By("name", true));
    rs.Requery();
    EXPECT_EQ(Names(rs), (NameList{"c", "b", "a"}));

    // An empty result is both BOF and EOF, and moving to its ends is harmless.
    rs.SetFilter(Filter::Equals("name", "none"));
    rs.Requery();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    rs.MoveFirst();
    rs.MoveLast();
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(DatabaseTest, SortsIgnoreCaseAndUseEveryKey) {
    MakeParts({"b", "B", "a", "C", "A"});
    // The rows are b, B, a, C, A with ids 1 to 5, so B and A get count 1 and the other three count
    // 2.
    db.Execute("UPDATE parts SET count = 1 WHERE id IN (2, 5)");  // B and A
    db.Execute("UPDATE parts SET count = 2 WHERE id NOT IN (2, 5)");
    // Names that differ only in case tie on the first key, and count then decides: A (1) before a
    // (2), B (1) before b (2). Comparing case in the first key would never let the second one
    // speak.
    EXPECT_EQ(Query(Filter(), Sort().By("name").By("count")), (NameList{"A", "a", "B", "b", "C"}));
    // Count 2 comes first with C, b, a in falling order of name, followed by count 1 with B and A.
    EXPECT_EQ(Query(Filter(), Sort().By("count", true).By("name", true)),
              (NameList{"C", "b", "a", "B", "A"}));
}

TEST_F(DatabaseTest, RecordsetSurvivesRowsAddedAndDeletedWhileOpen) {
    MakeParts({"a", "b", "c", "d"});
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.Open();
    EXPECT_EQ(rs.GetText("name"), "a");

    // Others add and delete rows between the moves.
    db.Execute("INSERT INTO parts (name) VALUES ('new1')");
    // b lies between the current row and c, and d is the last row, so the walk below has to step
    // over a deleted row in the middle and end properly after one at the end.
    db.Execute("DELETE FROM parts WHERE name IN ('b', 'd')");
    Recordset other(&db);
    other.SetSource("parts");
    other.Open();
    other.AddNew();
    other.SetFieldValue("name", "new2");
    other.Update();

    std::vector<std::string> seen;
    // Continues from the current row instead of going back to the first. The rows added since Open
    // are not part of this recordset until Requery, although they are already in the table.
    for (; !rs.IsEOF(); rs.MoveNext()) seen.push_back(rs.GetText("name"));
    EXPECT_EQ(seen, (NameList{"a", "c"}));
    rs.Requery();
    EXPECT_EQ(Names(rs), (NameList{"a", "c", "new1", "new2"}));
    EXPECT_EQ(rs.GetRecordCount(), 4);
}

// ---- changing rows ------------------------------------------------------------------

TEST_F(DatabaseTest, EditAddNewUpdateDeleteCancel) {
    MakeParts({"a", "b", "c"});
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.Open();

    // Edit b.
    rs.MoveNext();
    rs.Edit();
    rs.SetFieldValue("name", "B2");
    EXPECT_EQ(rs.GetText("name"), "B2");  // the edit buffer
    rs.Update();
    EXPECT_EQ(rs.GetText("name"), "B2");
    // After an edit the last modified row is the current one; after AddNew, further down, the two
    // differ.
    EXPECT_EQ(rs.GetLastModifiedBookmark(), rs.GetBookmark());

    // A cancelled edit changes nothing.
    rs.Edit();
    rs.SetFieldValue("name", "lost");
    rs.CancelUpdate();
    EXPECT_EQ(rs.GetText("name"), "B2");
    EXPECT_EQ(rs.GetEditMode(), Recordset::EditMode::None);
    // With no edit under way there is no buffer to write to, so both setting a field and Update
    // are refused rather than ignored.
    EXPECT_THROW(rs.SetFieldValue("name", "x"), DatabaseError);
    EXPECT_THROW(rs.Update(), DatabaseError);

    // AddNew appends; the current row stays current.
    rs.AddNew();
    rs.SetFieldValue("name", "d");
    rs.SetFieldValue("count", 7);
    rs.Update();
    EXPECT_EQ(rs.GetText("name"), "B2");
    EXPECT_EQ(rs.GetRecordCount(), 4);
    // The bookmark is the way to the new row, since Update after AddNew didn't move there.
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.GetText("name"), "d");
    EXPECT_EQ(rs.GetLong("count"), 7);
    // The three rows from MakeParts took ids 1 to 3. The value field was never set and is
    // therefore null, not 0.
    EXPECT_EQ(rs.GetLong("id"), 4);  // numbered by the database
    EXPECT_TRUE(rs.IsFieldNull("value"));

    // Delete a: the row is gone, moving on reaches b.
    rs.MoveFirst();
    // The deleted row stays the current position until the next move, so that MoveNext leads to
    // its neighbour. In between, reading or editing it throws, and callers can ask IsDeleted
    // first.
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_THROW(rs.GetText("name"), DatabaseError);
    EXPECT_THROW(rs.Edit(), DatabaseError);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "B2");
    EXPECT_EQ(rs.GetRecordCount(), 3);

    // Deleting the last row leaves the recordset at EOF after the move.
    rs.MoveLast();
    rs.Delete();
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());

    rs.Requery();
    EXPECT_EQ(Names(rs), (NameList{"B2", "c"}));
}

// With no row to stay on, the recordset moves to the new one after Update, unlike the case with
// rows above, where the current row was kept.
TEST_F(DatabaseTest, AddNewIntoEmptyRecordsetShowsTheNewRow) {
    MakeParts();
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.SetFilter(Filter::Equals("name", "x"));
    rs.Open();
    ASSERT_TRUE(rs.IsEOF());
    rs.AddNew();
    rs.SetFieldValue("name", "x");
    rs.Update();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetText("name"), "x");
    EXPECT_EQ(rs.GetLong("id"), 1);
}

TEST_F(DatabaseTest, FailedUpdateKeepsTheEditAndNamesTheTable) {
    TableDef td(db);
    td.Create("cats");
    td.CreateField("id", FieldType::Long, 4, FieldInfo::kAutoIncrement);
    FieldInfo name;
    name.name = "name";
    name.type = FieldType::Text;
    name.size = 20;
    name.required = true;
    td.CreateField(name);
    // The third value marks the index as primary and the fourth as unique. The uniqueness of this
    // one ignores case, which is what makes the insert below fail.
    td.CreateIndex({"name", {{"name", false}}, false, true});
    td.Append();
    db.Execute("INSERT INTO cats (name) VALUES ('Resistors')");

    Recordset rs(&db);
    rs.SetSource("cats");
    rs.Open();
    rs.AddNew();
    rs.SetFieldValue("name", "RESISTORS");  // unique without regard to case
    try {
        rs.Update();
        FAIL() << "a duplicate was stored";
    } catch (const DatabaseError& e) {
        // The error names the table and carries a code other than zero, so a caller can tell the
        // user where the failure happened and tell one cause from another.
        EXPECT_NE(std::string(e.what()).find("cats"), std::string::npos) << e.what();
        EXPECT_NE(e.Code(), 0);
    }
    // A failed Update must not end the edit: the entered values stay in the buffer, and the same
    // AddNew can be corrected and tried again. It fails twice here, for a duplicate and for a
    // null, before the third try is stored.
    EXPECT_EQ(rs.GetEditMode(), Recordset::EditMode::AddNew);
    rs.SetFieldValueNull("name");  // required
    EXPECT_THROW(rs.Update(), DatabaseError);
    rs.SetFieldValue("name", "Capacitors");
    rs.Update();
    rs.Requery();
    EXPECT_EQ(Names(rs), (NameList{"Resistors", "Capacitors"}));
}

TEST_F(DatabaseTest, FieldTypesRoundTrip) {
    TableDef td(db);
    td.Create("types");
    td.CreateField("id", FieldType::Long, 4, FieldInfo::kAutoIncrement);
    td.CreateField("t", FieldType::Text, 255);
    td.CreateField("memo", FieldType::Memo, 0);
    td.CreateField("l", FieldType::Long, 4);
    td.CreateField("s", FieldType::Integer, 2);
    td.CreateField("b", FieldType::Byte, 1);
    td.CreateField("d", FieldType::Double, 8);
    td.CreateField("yn", FieldType::Boolean, 1);
    td.CreateField("when", FieldType::Date, 8);
    td.CreateField("bin", FieldType::Binary, 16);
    td.CreateField("blob", FieldType::LongBinary, 0);
    td.Append();

    // The text holds both kinds of quote, a line break, a byte above 0x7F and a zero byte. The
    // zero is added as a separate string because building from a literal stops at it; storage that
    // relied on zero-terminated text would lose "end".
    const std::string text = std::string("it's \"quoted\"\n\xE9 ") + std::string(1, '\0') + "end";
    const std::string memo(40000, 'm');
    // Zeros at the start, in the middle and at the end show a wrong length at once, and 39 is the
    // single quote, which would break an unescaped literal.
    const std::vector<uint8_t> bytes{0, 1, 0, 255, 39, 0};
    {
        // The writing recordset ends with this block, so the checks below read from the database
        // and not from its edit buffer.
        Recordset rs(&db);
        rs.SetSource("types");
        rs.Open();
        rs.AddNew();
        rs.SetFieldValue("t", text);
        rs.SetFieldValue("memo", memo);
        // The whole numbers sit at an end of their type's range: the lowest 32-bit and 16-bit
        // values and the highest byte. A store or read of a narrower or differently signed type
        // would change them.
        rs.SetFieldValue("l", INT32_MIN);
        rs.SetFieldValue("s", int32_t{-32768});
        rs.SetFieldValue("b", int32_t{255});
        rs.SetFieldValue("d", -1.25e-300);
        rs.SetFieldValue("yn", true);
        rs.SetFieldValue("when", 45000.75);
        rs.SetFieldValue("bin", FieldValue::Blob(bytes));
        // An empty blob is a value and must not turn into null; the checks below ask for both, not
        // null and of length zero.
        rs.SetFieldValue("blob", FieldValue::Blob{});
        rs.Update();
        // A new row is stored even when no field was set. The id alone gets a value, which is why
        // the loop over the fields leaves it out.
        rs.AddNew();  // everything null
        rs.Update();
    }
    Recordset rs(&db);
    rs.SetSource("types");
    rs.Open();
    EXPECT_EQ(rs.GetText("t"), text);
    EXPECT_EQ(rs.GetText("memo"), memo);
    EXPECT_EQ(rs.GetLong("l"), INT32_MIN);
    EXPECT_EQ(rs.GetShort("s"), -32768);
    EXPECT_EQ(rs.GetByte("b"), 255);
    EXPECT_EQ(rs.GetDouble("d"), -1.25e-300);
    EXPECT_TRUE(rs.GetBool("yn"));
    EXPECT_EQ(rs.GetDouble("when"), 45000.75);
    EXPECT_EQ(rs.GetBinary("bin"), bytes);
    EXPECT_FALSE(rs.IsFieldNull("blob"));
    EXPECT_TRUE(rs.GetBinary("blob").empty());
    rs.MoveNext();
    for (const std::string& f : rs.GetFieldNames()) {
        if (f == "id") continue;
        SCOPED_TRACE(f);
        EXPECT_TRUE(rs.IsFieldNull(f));
    }
    // Reading a null gives the empty value of the type asked for and doesn't throw, so a caller
    // who must tell null from 0 has to use IsFieldNull. An unknown field name does throw.
    EXPECT_EQ(rs.GetText("t"), "");
    EXPECT_EQ(rs.GetLong("l"), 0);
    EXPECT_FALSE(rs.GetBool("yn"));
    EXPECT_THROW(rs.GetText("nosuchfield"), DatabaseError);
}

// ---- bound members -----------------------------------------------------------------

// A recordset class in the framework's style: a table and bound members.
class PartSet : public Recordset {
public:
    using Recordset::Recordset;
    int32_t m_id = 0;
    std::string m_name;
    double m_value = 0;
    int32_t m_count = 0;
    int32_t m_flag = 0;  // a 32-bit flag

    // Names the table to open when no source was set, as in the tests below, which call Open
    // straight after construction.
    std::string GetDefaultSQL() const override { return "[parts]"; }
    // Ties each column to a member once; the same list serves to load the members when the row
    // changes and to store them on Update. A column bound here must exist in the table, or Open
    // fails.
    void DoFieldExchange(FieldExchange& fx) override {
        fx.Long("[id]", m_id);
        fx.Text("[name]", m_name);
        fx.Double("[value]", m_value);
        fx.Long("[count]", m_count);
        fx.Bool("[flag]", m_flag);
    }
};

TEST_F(DatabaseTest, BoundMembersLoadOnMoveAndStoreOnUpdate) {
    MakeParts({"R1", "C1"});
    PartSet set(&db);
    set.Open();
    EXPECT_EQ(set.m_name, "R1");
    EXPECT_EQ(set.m_id, 1);
    set.MoveNext();
    EXPECT_EQ(set.m_name, "C1");
    EXPECT_EQ(set.m_value, 1.5);

    // Edit writes only the members that changed: a change made meanwhile by
    // someone else to another column is kept.
    set.Edit();
    db.Execute("UPDATE parts SET value = 9 WHERE name = 'C1'");
    set.m_count = 42;
    set.m_flag = 1;
    // Only count and flag differ from what Edit found, so only they are written. Storing all
    // members would put the old 1.5 back over the 9 that came in between; afterwards the members
    // show the row as stored, with 9.
    set.Update();
    EXPECT_EQ(set.m_count, 42);
    EXPECT_EQ(set.m_value, 9.0);

    // AddNew empties the members; the id left at 0 is numbered by the table,
    // and members set to their empty values are stored as such.
    set.AddNew();
    EXPECT_EQ(set.m_name, "");
    EXPECT_EQ(set.m_id, 0);
    set.m_name = "L1";
    set.Update();
    // AddNew left C1 as the current row, so the members show L1 only after this jump.
    set.SetBookmark(set.GetLastModifiedBookmark());
    EXPECT_EQ(set.m_name, "L1");
    EXPECT_EQ(set.m_id, 3);
    // A bound member has no way to say null, so the untouched count is stored as 0. In a recordset
    // without bound members a field left unset stays null.
    EXPECT_FALSE(set.IsFieldNull("count"));
    EXPECT_EQ(set.m_count, 0);

    // CancelUpdate puts the members back.
    set.Edit();
    set.m_name = "changed";
    set.CancelUpdate();
    EXPECT_EQ(set.m_name, "L1");

    // True is compared as 1. C1 had its flag set above, R1's was left out of the insert and L1's
    // was stored as 0, which leaves one row.
    set.SetFilter(Filter::Equals("flag", true));
    set.Requery();
    EXPECT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(set.m_name, "C1");
    EXPECT_EQ(set.m_flag, 1);
}

TEST_F(DatabaseTest, BindingAnUnknownColumnFailsAtOpen) {
    TableDef td(db);
    td.Create("parts");
    td.CreateField("id", FieldType::Long, 4);
    td.Append();
    // With a row in the table, Open has something to load into the members. The table has an id
    // but no name, so the second binding is the first to fail, and the message must give both
    // column and table.
    db.Execute("INSERT INTO parts (id) VALUES (1)");
    PartSet set(&db);
    EXPECT_THAT(ErrorText<DatabaseError>([&] { set.Open(); }),
                Optional(AllOf(HasSubstr("'name'"), HasSubstr("'parts'"))))
        << "opened";
    // The failure must not leave a half-open recordset whose members were never loaded.
    EXPECT_FALSE(set.IsOpen());
}

TEST(FieldValueTest, Conversions) {
    struct Case {
        FieldValue value;
        int64_t asInt;
        double asDouble;
        std::string asText;
    };
    // Fractions are cut towards zero, so -2.75 gives -2. Text counts as a number only as a whole:
    // blanks around it are allowed, as in " 3.5 ", but "12abc" gives 0 and not 12. The value
    // -5000000000 doesn't fit 32 bits, and a blob reads as text but not as a number.
    const Case cases[] = {
        {FieldValue(), 0, 0.0, ""},
        {FieldValue(42), 42, 42.0, "42"},
        {FieldValue(int64_t{-5000000000}), -5000000000, -5e9, "-5000000000"},
        {FieldValue(true), 1, 1.0, "1"},
        {FieldValue(2.5), 2, 2.5, "2.5"},
        {FieldValue(-2.75), -2, -2.75, "-2.75"},
        {FieldValue(0.1), 0, 0.1, "0.1"},
        {FieldValue("17"), 17, 17.0, "17"},
        {FieldValue(" 3.5 "), 3, 3.5, " 3.5 "},
        {FieldValue("12abc"), 0, 0.0, "12abc"},
        {FieldValue("text"), 0, 0.0, "text"},
        {FieldValue(FieldValue::Blob{'h', 'i'}), 0, 0.0, "hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asText);
        EXPECT_EQ(c.value.AsInt64(), c.asInt);
        EXPECT_EQ(c.value.AsDouble(), c.asDouble);
        EXPECT_EQ(c.value.AsText(), c.asText);
    }
    EXPECT_EQ(FieldValue("ab").AsBlob(), (FieldValue::Blob{'a', 'b'}));
    EXPECT_TRUE(FieldValue(nullptr).IsNull());
    // In C++ a string literal converts to bool more readily than to std::string, so without a
    // constructor of its own for such pointers this value would silently become true.
    EXPECT_EQ(FieldValue("x").GetKind(), FieldValue::Kind::Text);
}

// ---- indexes and seeking --------------------------------------------------------------

TEST_F(DatabaseTest, TableTypeSeekByIndex) {
    MakeParts({"R1", "C1", "L1", "c1"});
    TableDef td(db);
    td.Open("parts");
    td.CreateIndex({"Name", {{"name", false}}});
    // The second field value asks for descending order and the third argument makes the index
    // primary. The ids are R1 1, C1 2, L1 3 and c1 4.
    td.CreateIndex({"id", {{"id", true}}, true});

    Recordset rs(&db);
    rs.SetSource("parts");
    rs.SetFilter(Filter::Equals("name", "L1"));  // not used by a table-type recordset
    rs.Open(Recordset::OpenType::Table);
    EXPECT_EQ(rs.GetRecordCount(), 4);

    // Choosing an index also sets the order in which the moves go through the rows, here from id 4
    // down to 1.
    rs.SetCurrentIndex("id");
    EXPECT_EQ(Names(rs), (NameList{"c1", "L1", "C1", "R1"}));  // descending ids
    EXPECT_TRUE(rs.Seek("=", {FieldValue(2)}));
    EXPECT_EQ(rs.GetText("name"), "C1");
    // A key that isn't there is an ordinary result and returns false; an operator that isn't
    // supported, such as ">", is an error and throws.
    EXPECT_FALSE(rs.Seek("=", {FieldValue(99)}));
    EXPECT_THROW(rs.Seek(">", {FieldValue(1)}), DatabaseError);

    rs.SetCurrentIndex("Name");
    EXPECT_TRUE(rs.Seek("=", {FieldValue("l1")}));
    EXPECT_EQ(rs.GetText("name"), "L1");
    // The index ignores case, so C1 and c1 have equal keys. Seek has to stop at the first of them,
    // id 2, because callers go on with MoveNext to visit the rest; landing on id 4 would miss one.
    EXPECT_TRUE(rs.Seek("=", {FieldValue("C1")}));
    EXPECT_EQ(rs.GetLong("id"), 2);  // the first of the equal keys in index order
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "c1");

    // A row added after the open is found too.
    db.Execute("INSERT INTO parts (name) VALUES ('D1')");
    EXPECT_TRUE(rs.Seek("=", {FieldValue("D1")}));
    EXPECT_EQ(rs.GetLong("id"), 5);
    EXPECT_THROW(rs.SetCurrentIndex("nothing"), DatabaseError);

    // The table's row key is its primary key when it has no primary index.
    Recordset other(&db);
    other.SetSource("parts");
    other.Open(Recordset::OpenType::Table);
    EXPECT_THROW(other.SetCurrentIndex("PrimaryKey"), DatabaseError);  // "id" is primary
    Recordset dynaset(&db);
    dynaset.SetSource("parts");
    dynaset.Open();
    // Seeking needs a recordset opened as table type; this one was opened without a type and has
    // no current index to set, even though the table does have one by that name.
    EXPECT_THROW(dynaset.SetCurrentIndex("Name"), DatabaseError);
}

// ---- table definitions --------------------------------------------------------------

TEST_F(DatabaseTest, TableDefinitionsListWhatWasMade) {
    // The shape of a map table made by the database upgrade.
    TableDef td(db);
    td.Create("DevicePartMap");
    FieldInfo id;
    id.name = "id";
    id.type = FieldType::Long;
    id.size = 4;
    id.attributes = FieldInfo::kAutoIncrement | FieldInfo::kFixed;
    td.CreateField(id);
    td.CreateField("Device ID", FieldType::Long, 4);
    td.CreateField("Part ID", FieldType::Long, 4);
    td.CreateField("Group Start", FieldType::Integer, 2);
    FieldInfo name;
    name.name = "Name";
    name.type = FieldType::Text;
    name.size = 50;
    name.required = true;
    name.defaultValue = "it's";
    td.CreateField(name);
    // The index is marked primary but not unique. It is still listed as unique further down, since
    // a primary key can't hold the same value twice.
    td.CreateIndex({"id", {{"id", true}}, true, false, true});
    EXPECT_EQ(td.GetFieldCount(), 5);
    EXPECT_FALSE(db.IsExistentTable("DevicePartMap"));
    td.Append();
    EXPECT_TRUE(db.IsExistentTable("devicepartmap"));

    TableDef opened(db);
    // Tables are found without regard to case, while GetName returns the spelling used when the
    // table was made.
    opened.Open("DEVICEPARTMAP");
    EXPECT_EQ(opened.GetName(), "DevicePartMap");
    struct Expected {
        const char* name;
        FieldType type;
        long size;
        long attributes;
        bool required;
    };
    // What is read back says more than what was put in: the numbers are marked fixed and the text
    // variable, and the fields other than id are updatable. The id is reported as required
    // although its definition above didn't set that.
    const Expected expected[] = {
        {"id", FieldType::Long, 4, FieldInfo::kFixed | FieldInfo::kAutoIncrement, true},
        {"Device ID", FieldType::Long, 4, FieldInfo::kFixed | FieldInfo::kUpdatable, false},
        {"Part ID", FieldType::Long, 4, FieldInfo::kFixed | FieldInfo::kUpdatable, false},
        {"Group Start", FieldType::Integer, 2, FieldInfo::kFixed | FieldInfo::kUpdatable, false},
        {"Name", FieldType::Text, 50, FieldInfo::kVariable | FieldInfo::kUpdatable, true},
    };
    ASSERT_EQ(opened.GetFieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FieldInfo f = opened.GetFieldInfo(i);
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.type, expected[i].type);
        EXPECT_EQ(f.size, expected[i].size);
        EXPECT_EQ(f.attributes, expected[i].attributes);
        EXPECT_EQ(f.required, expected[i].required);
        EXPECT_EQ(f.ordinalPosition, i);
    }
    // The quote in the default must survive being written into the table definition and read out
    // again, without staying doubled.
    EXPECT_EQ(opened.GetFieldInfo("name").defaultValue, "it's");
    EXPECT_THROW(opened.GetFieldInfo(5), DatabaseError);
    EXPECT_THROW(opened.GetFieldInfo("nothing"), DatabaseError);

    ASSERT_EQ(opened.GetIndexCount(), 1);
    const IndexInfo index = opened.GetIndexInfo(0);
    EXPECT_EQ(index.name, "id");
    EXPECT_TRUE(index.primary);
    EXPECT_TRUE(index.unique);
    ASSERT_EQ(index.fields.size(), 1u);
    EXPECT_EQ(index.fields[0].name, "id");
    EXPECT_TRUE(index.fields[0].descending);

    // The default fills a required field left out of a new row.
    db.Execute("INSERT INTO DevicePartMap ([Device ID]) VALUES (5)");
    EXPECT_EQ(db.QueryValue("SELECT Name FROM DevicePartMap").AsText(), "it's");
}

TEST_F(DatabaseTest, IndexNamesBelongToTheirTable) {
    for (const char* table : {"Eagle Pin Map", "DevicePartMap", "AD Model Map"}) {
        TableDef td(db);
        td.Create(table);
        td.CreateField("id", FieldType::Long, 4, FieldInfo::kAutoIncrement);
        // SQLite keeps index names unique across the whole database, so three tables with an index
        // "id" would clash if the plain name were stored. The name is made distinct on the way in
        // and given back as "id" when listed.
        td.CreateIndex({"id", {{"id", true}}, true});
        td.Append();
    }
    for (const char* table : {"Eagle Pin Map", "DevicePartMap", "AD Model Map"}) {
        SCOPED_TRACE(table);
        const auto indexes = TableDef::ListIndexes(db, table);
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name, "id");
    }
    // The table names come back in alphabetical order, not in the order of creation.
    EXPECT_EQ(db.GetTableNames(), (NameList{"AD Model Map", "DevicePartMap", "Eagle Pin Map"}));
}

TEST_F(DatabaseTest, ChangingAnExistingTable) {
    MakeParts({"R1", "R1x"});
    TableDef td(db);
    td.Open("parts");

    // Adding a column keeps the rows.
    FieldInfo pkg;
    pkg.name = "Package2";
    pkg.type = FieldType::Text;
    pkg.size = 50;
    pkg.allowZeroLength = true;
    // On a table that exists already the change takes effect at once, with no Append. The six
    // fields of MakeParts become seven, and the old rows hold null in the new one.
    td.CreateField(pkg);
    EXPECT_TRUE(td.IsExistentField("package2"));
    EXPECT_EQ(td.GetFieldCount(), 7);
    EXPECT_EQ(Query(Filter::IsNull("Package2")), (NameList{"R1", "R1x"}));

    // Refusals name the reason.
    struct Refusal {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    FieldInfo autoField;
    autoField.name = "n";
    autoField.type = FieldType::Long;
    autoField.attributes = FieldInfo::kAutoIncrement;
    FieldInfo required;
    required.name = "r";
    required.type = FieldType::Long;
    required.required = true;
    // Each message must contain the given words, so the reason reaches the caller. A required
    // field without a default is refused because the rows already there would have no value for
    // it. "NAME" and "PARTS" show that a clash is found whatever the case.
    const Refusal refusals[] = {
        {"same field", [&] { td.CreateField("NAME", FieldType::Text, 10); },
         "A field by that name already exists."},
        {"auto-increment later", [&] { td.CreateField(autoField); }, "auto-increment"},
        {"required without default", [&] { td.CreateField(required); }, "default"},
        {"untyped", [&] { td.CreateField("u", FieldType::Unset, 0); }, "no type"},
        {"missing field", [&] { td.DeleteField("nothing"); }, "no such field"},
        {"index on missing field",
         [&] {
             td.CreateIndex({"x", {{"nothing", false}}});
         },
         "nothing"},
        {"missing index", [&] { td.DeleteIndex("nothing"); }, "no such index"},
        {"same table", [&] { TableDef(db).Create("PARTS"); },
         "A table by that name already exists."},
        {"missing table", [&] { TableDef(db).Open("nothing"); }, "no such table"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_THAT(ErrorText<DatabaseError>([&] { r.action(); }), Optional(HasSubstr(r.message)))
            << "accepted";
    }

    // Unique index; a duplicate is then refused; a field in an index stays.
    td.CreateIndex({"Name", {{"name", false}}, false, true});
    EXPECT_THROW(db.Execute("INSERT INTO parts (name) VALUES ('r1')"), DatabaseError);
    EXPECT_THROW(td.DeleteField("name"), DatabaseError);
    td.DeleteIndex("NAME");
    EXPECT_EQ(td.GetIndexCount(), 1);  // the row key
    // With the named index gone, the table's own row key is still listed, under the name
    // PrimaryKey.
    EXPECT_EQ(td.GetIndexInfo(0).name, "PrimaryKey");
    td.DeleteField("Package2");
    td.DeleteField("flag");
    EXPECT_FALSE(td.IsExistentField("flag"));
    // Seven fields less Package2 and flag leaves five.
    EXPECT_EQ(td.GetFieldCount(), 5);

    // Rename and delete.
    td.SetName("Parts Old");
    EXPECT_FALSE(db.IsExistentTable("parts"));
    EXPECT_TRUE(db.IsExistentTable("Parts Old"));
    // The TableDef follows its own rename, so this index goes to "Parts Old". Together with the
    // row key that makes two.
    td.CreateIndex({"Name", {{"name", false}}});
    EXPECT_EQ(TableDef::ListIndexes(db, "Parts Old").size(), 2u);
    db.RenameTable("Parts Old", "parts");
    // The index keeps its plain name through a rename by the database, which doesn't go through
    // the TableDef.
    EXPECT_EQ(TableDef::ListIndexes(db, "parts")[0].name, "Name");
    db.DeleteTable("parts");
    EXPECT_TRUE(db.GetTableNames().empty());
    EXPECT_THROW(db.DeleteTable("parts"), DatabaseError);
}

TEST_F(DatabaseTest, AppendIsAllOrNothing) {
    TableDef td(db);
    td.Create("t");
    // The refused Append leaves the definition usable, and fields can still be added to it.
    EXPECT_THROW(td.Append(), DatabaseError);  // no fields
    td.CreateField("a", FieldType::Text, 10);
    td.CreateIndex({"a", {{"a", false}}});
    td.CreateIndex({"b", {{"a", false}}});
    // Index names clash without regard to case even before the table exists, because the collected
    // definition is checked with each addition.
    EXPECT_THROW(td.CreateIndex({"A", {{"a", false}}}), DatabaseError);
    td.DeleteIndex("b");
    td.CreateField("id", FieldType::Long, 4, FieldInfo::kAutoIncrement);
    // A table can number only one field by itself, and the next line shows that this field can't
    // be text. Neither refused field stays in the definition, or the Append below would fail.
    EXPECT_THROW(td.CreateField("id2", FieldType::Long, 4, FieldInfo::kAutoIncrement),
                 DatabaseError);
    EXPECT_THROW(td.CreateField("t", FieldType::Text, 4, FieldInfo::kAutoIncrement), DatabaseError);
    td.Append();
    // A definition can be appended once; after that the table exists.
    EXPECT_THROW(td.Append(), DatabaseError);
    EXPECT_EQ(TableDef::ListIndexes(db, "t").size(), 2u);  // "a" and the row key
}

// ---- queries ----------------------------------------------------------------------------

TEST_F(DatabaseTest, RecordsetsOnStoredQueriesAndSqlAreReadOnly) {
    MakeParts({"R1", "C1", "L1"});
    db.CreateQuery("Parts With Count", "SELECT name, count * 10 AS tens FROM parts");
    EXPECT_TRUE(db.IsExistentQuery("parts with count"));
    EXPECT_FALSE(db.IsExistentTable("Parts With Count"));
    EXPECT_EQ(db.GetQueryNames(), NameList{"Parts With Count"});

    Recordset rs(&db);
    rs.SetSource("[Parts With Count]");
    // The counts are 0, 1 and 2, so tens is 0, 10 and 20 and R1 drops out. The filter works on the
    // query's computed column, not on a column of parts.
    rs.SetFilter(Filter::Greater("tens", 5));
    rs.SetSort(Sort().By("name"));
    rs.Open();
    EXPECT_EQ(rs.GetFieldNames(), (NameList{"name", "tens"}));
    EXPECT_EQ(Names(rs), (NameList{"C1", "L1"}));
    rs.MoveLast();
    EXPECT_EQ(rs.GetLong("tens"), 20);
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_THROW(rs.Edit(), DatabaseError);
    EXPECT_THROW(rs.AddNew(), DatabaseError);
    // Only a real table has rows that an index can reach, so a stored query can't be opened as
    // table type.
    EXPECT_THROW(rs.Open(Recordset::OpenType::Table), DatabaseError);

    Recordset sql(&db);
    // The statement brings a parameter of its own and the filter adds another, and each must get
    // its own value. All three names match "*1", so it is the count that removes R1.
    sql.SetSQL("SELECT name FROM parts WHERE count >= ?", {FieldValue(1)});
    sql.SetFilter(Filter::Like("name", "*1"));
    sql.Open();
    EXPECT_EQ(Names(sql), (NameList{"C1", "L1"}));

    db.DeleteQuery("Parts With Count");
    EXPECT_FALSE(db.IsExistentQuery("Parts With Count"));
    Recordset missing(&db);
    missing.SetSource("Parts With Count");
    EXPECT_THAT(ErrorText<DatabaseError>([&] { missing.Open(); }),
                Optional(HasSubstr("Parts With Count")))
        << "opened";
}

// ---- transactions and lifetime ---------------------------------------------------------------

// A long dynaset reads its rows ahead in blocks; rows changed, deleted or
// rolled back after they were read ahead are seen as they are now.
TEST_F(DatabaseTest, RowsReadAheadFollowLaterChanges) {
    MakeParts();
    // One transaction around the 9000 inserts saves the engine a separate commit to disk for each
    // of them.
    db.BeginTrans();
    for (int i = 0; i < 9000; ++i) {
        db.Execute("INSERT INTO parts (name, count) VALUES (?, ?)",
                   {FieldValue("P" + std::to_string(i)), FieldValue(int32_t{i})});
    }
    db.CommitTrans();
    Recordset rs(&db);
    rs.SetSource("parts");
    rs.SetSort(Sort().By("count", true));              // last rows first
    rs.SetFilter(Filter::GreaterOrEqual("count", 0));  // read with the ids, then by blocks
    rs.Open();
    EXPECT_EQ(rs.GetRecordCount(), 9000);
    // Counts run down from 8999, so position p holds count 8999 - p, and 8500 steps lead to count
    // 499.
    for (int i = 0; i < 8500; ++i) rs.MoveNext();
    ASSERT_EQ(rs.GetText("name"), "P499");
    rs.MoveNext();  // reads the block of P498 and the rows after it
    db.Execute("UPDATE parts SET name = 'changed' WHERE count = 497");
    db.Execute("DELETE FROM parts WHERE count = 496");
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "changed");
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "P495");  // P496 stepped over
    db.BeginTrans();
    db.Execute("UPDATE parts SET name = 'for now' WHERE count = 494");
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "for now");
    db.Rollback();
    // P494 is still the current row and was read inside the transaction. Stepping away and back
    // must fetch it again, or the name that was rolled back would remain.
    rs.MovePrev();
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("name"), "P494");
    long left = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) ++left;
    // From count 494 down to 0, both included, there are 495 rows.
    EXPECT_EQ(left, 495);
}

TEST_F(DatabaseTest, Transactions) {
    MakeParts({"a"});
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('b')");
    db.Rollback();
    EXPECT_EQ(Query(Filter()), NameList{"a"});

    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('c')");
    // A BeginTrans inside another opens an inner level. Rolling it back removes d but keeps c from
    // the outer level, which goes on and takes in e.
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('d')");
    db.Rollback();  // only d
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('e')");
    db.CommitTrans();
    // Ending the inner level makes nothing final: the outer one is still open, and its own commit
    // stores c and e together.
    EXPECT_EQ(db.TransactionDepth(), 1);
    db.CommitTrans();
    EXPECT_EQ(Query(Filter()), (NameList{"a", "c", "e"}));
    EXPECT_THROW(db.CommitTrans(), DatabaseError);
    EXPECT_THROW(db.Rollback(), DatabaseError);

    // A recordset that saw rows a rollback removed steps over them.
    Recordset rs(&db);
    rs.SetSource("parts");
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('f')");
    rs.Open();
    // The three committed rows and f, which this connection sees before it is committed.
    EXPECT_EQ(rs.GetRecordCount(), 4);
    db.Rollback();
    // The recordset still lists f as its last row, so MoveLast has to go back to e, the last row
    // that exists.
    rs.MoveLast();
    EXPECT_EQ(rs.GetText("name"), "e");

    // Closing with a transaction open drops it.
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('g')");
    db.Close();
    db.Open(path);
    EXPECT_EQ(Query(Filter()), (NameList{"a", "c", "e"}));
}

// After a failure SQLite may have rolled the whole transaction back by
// itself (here forced with a plain ROLLBACK): the caller's Rollback must
// still work and a Commit must report the lost work, at any depth.
TEST_F(DatabaseTest, TransactionTheEngineRolledBack) {
    MakeParts({"a"});
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('b')");
    // Sent as plain SQL, this ends the transaction in the engine while the Database still counts
    // one level as open. That is the same mismatch an engine-side rollback produces.
    db.Execute("ROLLBACK");
    EXPECT_NO_THROW(db.Rollback());
    EXPECT_EQ(db.TransactionDepth(), 0);

    db.BeginTrans();
    db.BeginTrans();
    db.Execute("INSERT INTO parts (name) VALUES ('c')");
    db.Execute("ROLLBACK");
    EXPECT_THAT(ErrorText<DatabaseError>([&] { db.CommitTrans(); }),
                Optional(HasSubstr("already rolled back")))
        << "a lost transaction committed";
    // The failed commit has used up the inner level. The outer one stays open in the count, so the
    // caller's usual Rollback after an error still finds its partner and doesn't throw.
    EXPECT_EQ(db.TransactionDepth(), 1);
    EXPECT_NO_THROW(db.Rollback());
    EXPECT_EQ(db.TransactionDepth(), 0);

    // The next transaction starts afresh.
    db.BeginTrans();
    // Work done after the mismatch is stored normally, which shows that no trace of the lost
    // transaction is left in the count.
    db.Execute("INSERT INTO parts (name) VALUES ('d')");
    db.CommitTrans();
    EXPECT_EQ(Query(Filter()), (NameList{"a", "d"}));
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsRecordsets) {
    MakeParts({"a"});
    // Held by pointer so that it can be destroyed after the database was closed, which must work
    // as well.
    auto rs = std::make_unique<Recordset>(&db);
    rs->SetSource("parts");
    rs->Open();
    db.Close();
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_THROW(rs->MoveNext(), DatabaseError);
    // Closing doesn't detach the recordset, but it can't open again while its database is closed.
    EXPECT_THROW(rs->Open(), DatabaseError);
    rs.reset();

    // And a database that goes first leaves its recordsets closed, not dangling.
    Recordset outer;
    {
        // Declared after outer and inside the block, so this database is destroyed while the
        // recordset that uses it lives on.
        Database other;
        other.Open(path);
        outer.SetDatabase(&other);
        outer.SetSource("parts");
        outer.Open();
        outer.SetDatabase(&other);  // reattaching closes
        EXPECT_FALSE(outer.IsOpen());
        // Opened again so that it is the database's end, and not the reattaching above, that
        // closes it.
        outer.Open();
    }
    EXPECT_FALSE(outer.IsOpen());
}

}  // namespace
