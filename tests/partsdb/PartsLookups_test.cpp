/*
 * Checks how the parts database turns names into ids and back, how the seek routines choose an
 * index, and what find-or-add writes. The fixture opens a fresh database and seeds a few rows
 * whose names and ids are awkward on purpose; the tests then compare returned values, output
 * arguments, row counts and the messages recorded by the scripted user interface. Expected ids in
 * the tests refer to those seeded rows, so changing a seed means changing the expectations too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "PartsDb_support.h"
#include "partsdb/SeekRoutines.h"

namespace {

using ::testing::ElementsAre;

class PartsLookupsTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
        // A doubled apostrophe is SQL's way to write one, so the stored name is O'Brien. The two
        // blanks after NAND2, like those after Resistors below, show that the lookup from id to
        // name trims the end.
        Exec("INSERT INTO Symbols (id, [symbol name]) VALUES (1, 'NAND2  '), (2, 'O''Brien')");
        Exec("INSERT INTO SimModels (id, Name) VALUES (5, 'Q2N2222'), (6, 'D''x')");
        // Id 70000 does not fit in 16 bits: cut down it would become 4464, which no row has, so
        // the lookup would miss.
        Exec(
            "INSERT INTO categories (id, name, bCategory) VALUES (3, 'Resistors  ', 1), "
            "(4, 'Cap''s', 1), (70000, 'Big', 1)");
        Exec("INSERT INTO Manufacturer (id, Manufacturer) VALUES (1, 'Acme'), (2, 'O''Hara')");
        Exec(
            "INSERT INTO [subcircuit names] (ID, IsSubckt, name) VALUES (9, 1, 'SUB''1'), "
            "(10, 0, 'MODEL')");
        Exec("INSERT INTO [Param Sub Defn] (id, name) VALUES (11, 'PS''1')");
        Exec("INSERT INTO Parts (id, [Device Name]) VALUES (12, 'R''1'), (13, 'C1')");
    }
    // A table name cannot be bound as a parameter, so it is put into the text; the brackets allow
    // names with spaces.
    long Count(const char* table) {
        return static_cast<long>(
            parts.GetDatabase()
                ->QueryValue(std::string("SELECT count(*) FROM [") + table + "]")
                .AsInt64());
    }
};

// Each lookup with a name or id it finds and one it does not, as text.
TEST_F(PartsLookupsTest, LookupsAnswerTheirRowOrTheirFixedNotFoundValue) {
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    // The output starts as "junk" so that a lookup which leaves it untouched fails even where an
    // empty string is expected. The inner lambda copies its captures because it runs after this
    // call has returned.
    auto name = [&](void (PartsDatabase::*f)(int32_t, std::string&), int32_t id) {
        return [=, this] {
            std::string out = "junk";
            (parts.*f)(id, out);
            return out;
        };
    };
    auto id = [&](auto call) { return [=] { return std::to_string(call()); }; };
    int32_t out = 0;
    bool flag = false;
    // Joins the return value, the output id and the flag, as in "9/9/subckt". The outputs are
    // reset on each run, so a found subcircuit must set both, and an absent name must turn the id
    // from 0 to -1.
    auto subckt = [&](const std::string& n) {
        return [&, n] {
            out = 0;
            flag = false;
            const int32_t r = parts.LookupSubcktName(n, out, flag);
            return std::to_string(r) + "/" + std::to_string(out) + "/" + (flag ? "subckt" : "-");
        };
    };
    // Here the flag starts true, so the row with IsSubckt 0 has to turn it off. For the absent id
    // the name must change from "junk" to empty while the flag still reads true.
    auto subcktById = [&](int32_t i) {
        return [&, i] {
            std::string n = "junk";
            flag = true;
            const std::string r = parts.LookupSubcktById(i, n, flag);
            return r + "/" + n + "/" + (flag ? "subckt" : "-");
        };
    };
    // Id -4 is tried because category 4 exists and a lost sign would find it. The pasted
    // conditions would match any non-empty name if spliced into a quoted statement; as plain text
    // they name no row and give -1.
    const Case cases[] = {
        {"SymbolIDtoName", name(&PartsDatabase::SymbolIDtoName, 1), "NAND2"},
        {"SymbolIDtoName absent", name(&PartsDatabase::SymbolIDtoName, 99), ""},
        {"SimModelIDtoName", name(&PartsDatabase::SimModelIDtoName, 6), "D'x"},
        {"SimModelIDtoName absent", name(&PartsDatabase::SimModelIDtoName, 99), ""},
        {"CategoryIDtoName", name(&PartsDatabase::CategoryIDtoName, 3), "Resistors"},
        {"CategoryIDtoName above 16 bits", name(&PartsDatabase::CategoryIDtoName, 70000), "Big"},
        {"CategoryIDtoName absent", name(&PartsDatabase::CategoryIDtoName, 99), "xxxxx"},
        {"CategoryIDtoName negative", name(&PartsDatabase::CategoryIDtoName, -4), "xxxxx"},
        {"ManufacturerIDtoName", name(&PartsDatabase::ManufacturerIDtoName, 2), "O'Hara"},
        {"ManufacturerIDtoName absent", name(&PartsDatabase::ManufacturerIDtoName, 99), "xxxxx"},
        {"SimModelNameToID", id([&] {
             int32_t i = 0;
             // Differs from the stored D'x only in case and must still find it.
             parts.SimModelNameToID("d'X", i);
             return i;
         }),
         "6"},
        {"SimModelNameToID absent", id([&] {
             int32_t i = 0;
             // A mere prefix of Q2N2222, so this shows that the whole name has to match.
             parts.SimModelNameToID("Q2N", i);
             return i;
         }),
         "-1"},
        {"SymbolNameToID", id([&] { return parts.SymbolNameToID("O'Brien", out); }), "2"},
        {"SymbolNameToID absent", id([&] { return parts.SymbolNameToID("O'", out); }), "-1"},
        {"CategoryNameToID", id([&] { return parts.CategoryNameToID("Cap's", out); }), "4"},
        {"CategoryNameToID above 16 bits", id([&] { return parts.CategoryNameToID("big", out); }),
         "70000"},
        {"CategoryNameToID pasted condition",
         id([&] { return parts.CategoryNameToID("x' OR name <> '", out); }), "-1"},
        {"ManufacturerNameToID", id([&] { return parts.ManufacturerNameToID("O'Hara", out); }),
         "2"},
        {"ManufacturerNameToID absent", id([&] { return parts.ManufacturerNameToID("O", out); }),
         "-1"},
        {"LookupSubcktName", subckt("SUB'1"), "9/9/subckt"},
        {"LookupSubcktName absent", subckt("SUB"), "-1/-1/-"},
        {"LookupSubcktById model", subcktById(10), "MODEL/MODEL/-"},
        {"LookupSubcktById absent", subcktById(99), "//subckt"},
        {"FindSimModelID", id([&] { return parts.FindSimModelID("Q2N2222"); }), "5"},
        {"FindSimModelID pasted condition",
         id([&] { return parts.FindSimModelID("x' OR Name <> '"); }), "-1"},
        {"FindParamSubDefnID", id([&] { return parts.FindParamSubDefnID("PS'1"); }), "11"},
        {"FindParamSubDefnID absent", id([&] { return parts.FindParamSubDefnID("PS"); }), "-1"},
        {"FindSymbolID", id([&] { return parts.FindSymbolID("O'Brien"); }), "2"},
        {"FindSymbolID absent", id([&] { return parts.FindSymbolID("NOR2"); }), "-1"},
        {"FindPartID", id([&] { return parts.FindPartID("R'1"); }), "12"},
        {"FindPartID pasted condition",
         id([&] { return parts.FindPartID("x' OR [Device Name] <> '"); }), "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
        // Finding nothing is an ordinary answer, so no lookup may show a message, and the held
        // recordsets must be closed again after each one.
        EXPECT_TRUE(ui.Records().empty());
        for (Recordset* rs : parts.HeldRecordsets()) EXPECT_FALSE(rs->IsOpen());
    }
    // The filter lookups leave their filter in place.
    EXPECT_FALSE(parts.m_pPartsSet->GetFilter().IsEmpty());
}

TEST_F(PartsLookupsTest, SeekByIdRefusesANegativeIdAndLeavesTheRecordsetAsItWas) {
    CParts& rs = *parts.m_pPartsSet;
    // Sorted by id the rows are 12 and 13. Moving to the second one means that a recordset
    // reopened or rewound by the seek would show up as 12.
    rs.SetSort(Sort().By("id"));
    rs.Open();
    rs.MoveNext();
    ASSERT_EQ(rs.m_id, 13);
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(SeekByID(rs, -1));
    EXPECT_THAT(ui.Texts(), ElementsAre("Error- ID is less than zero"));
    EXPECT_TRUE(rs.IsOpen());
    EXPECT_EQ(rs.m_id, 13);
    EXPECT_EQ(rs.GetText("Device Name"), "C1");
}

TEST_F(PartsLookupsTest, SeekByIdUsesTheIdIndexElsePrimaryKeyAndNeverFindsWithoutEither) {
    Exec("INSERT INTO PackageNew (id, Name) VALUES (40, 'DIP8')");
    // This table has neither an id index nor a primary key. Its row 1 exists, yet the seek below
    // fails, because seeking goes through an index and does not scan.
    Exec("CREATE TABLE [loose] ([id] LONG, [name] TEXT(20))");
    Exec("INSERT INTO loose VALUES (1, 'one')");
    CPackageNewSet packages(parts.GetDatabase());  // index "id"
    EXPECT_TRUE(HasIndex(packages, "id"));
    EXPECT_TRUE(SeekByID(packages, 40));
    EXPECT_EQ(packages.m_Name, "DIP8");
    CCategoryName categories(parts.GetDatabase());  // only the row key
    EXPECT_FALSE(HasIndex(categories, "id"));
    EXPECT_TRUE(HasIndex(categories, "PrimaryKey"));
    EXPECT_TRUE(SeekByID(categories, 70000));
    EXPECT_EQ(categories.m_name, "Big");
    EXPECT_FALSE(SeekByID(categories, 5));
    TableRecordset loose("loose", parts.GetDatabase());
    EXPECT_FALSE(SeekByID(loose, 1));

    TableRecordset pins("Sym_Pins", parts.GetDatabase());
    Exec("INSERT INTO Sym_Pins (ID, [Symbol Name], PinName) VALUES (77, 'NAND2', 'A')");
    EXPECT_TRUE(SeekByIndex(pins, "ID", 77));
    EXPECT_EQ(pins.GetText("PinName"), "A");
    // The key matches the stored NAND2 without regard to case, unlike the index name.
    EXPECT_TRUE(SeekByString(pins, "Symbol Name", "nand2"));
    EXPECT_FALSE(SeekByString(pins, "PinName", "A"));  // no such index
    EXPECT_FALSE(HasIndex(pins, "symbol name"));       // names compare exactly
    EXPECT_TRUE(ui.Records().empty());
}

TEST_F(PartsLookupsTest, FindOrAddAddsExactlyOneRowForANewName) {
    int32_t id = 0;
    // An empty name is refused with -1 and adds no row.
    EXPECT_EQ(parts.FindOrAddManufacturer("", id), -1);
    EXPECT_EQ(Count("Manufacturer"), 2);
    EXPECT_EQ(parts.FindOrAddManufacturer("O'Hara", id), 2);
    EXPECT_EQ(Count("Manufacturer"), 2);
    const int32_t added = parts.FindOrAddManufacturer("Dunn's", id);
    EXPECT_EQ(id, added);
    EXPECT_GT(added, 2);
    EXPECT_EQ(Count("Manufacturer"), 3);
    // Another spelling in case finds the row just added instead of making a second one.
    EXPECT_EQ(parts.FindOrAddManufacturer("dunn's", id), added);
    EXPECT_EQ(Count("Manufacturer"), 3);

    const int32_t category = parts.FindOrAddCategory("Op-amp's", id);
    // The new id lies above the highest seeded one, and the count of 4 below is the three seeded
    // categories plus this one.
    EXPECT_GT(category, 70000);
    EXPECT_EQ(parts.FindOrAddCategory("Op-amp's", id), category);
    EXPECT_EQ(Count("categories"), 4);
    std::string name;
    parts.CategoryIDtoName(category, name);
    EXPECT_EQ(name, "Op-amp's");
    EXPECT_TRUE(ui.Records().empty());
}

TEST_F(PartsLookupsTest, CategoryLookupsGiveUpAfterThreeAttemptsWithOneMessage) {
    // Rows 3 and "Big" exist, so "xxxxx" and -1 below come from the failed open and not from a
    // missing row. Only one answer is queued for each lookup, as a single message is expected
    // however many attempts are made.
    parts.m_pCategoryNameSet->SetDatabase(nullptr);  // every attempt fails
    ui.Answer(MsgAnswer::Ok);
    std::string name;
    parts.CategoryIDtoName(3, name);
    EXPECT_EQ(name, "xxxxx");
    EXPECT_THAT(ui.Texts(), ElementsAre("Error: Can't open category table"));
    // Drops the first message, so the last check sees only what the second lookup showed.
    ui.Clear();
    ui.Answer(MsgAnswer::Ok);
    int32_t id = 0;
    EXPECT_EQ(parts.CategoryNameToID("Big", id), -1);
    EXPECT_THAT(ui.Texts(), ElementsAre("Error: Can't open category table"));
}

}  // namespace
