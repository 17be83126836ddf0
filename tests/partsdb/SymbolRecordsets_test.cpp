/*
 * Checks the recordsets that keep a symbol's texts, shapes, polygons and pins, against a database
 * made for each test. Rows are put in by plain SQL or through a recordset, a recordset's operation
 * runs, and the rows left are read back by SQL or by opening the set again. Names with apostrophes
 * and names that look like conditions run through the tests, since a name must be taken as a value
 * and not as part of the statement. Sets are expected to be closed again after the maintenance
 * calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PartsDb_support.h"
#include "symbols/Pin.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class SymbolRecordsetsTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
    }
    // "name:id" of the rows of one symbol's pins, in id order.
    std::vector<std::string> PinRows(const std::string& symbol) {
        return Texts(
            "SELECT PinName || ':' || ID FROM Sym_Pins WHERE [Symbol Name] = ? ORDER BY ID",
            {symbol});
    }
    std::vector<std::string> Column(const std::string& sql) { return Texts(sql); }
    // An id of -1 stands for a pin that has no row yet.
    static std::unique_ptr<CPin> Pin(const std::string& name, int32_t id) {
        auto pin = std::make_unique<CPin>();
        pin->SetName(name);
        pin->SetDatabaseId(id);
        return pin;
    }
};

// Every column a recordset binds goes into its row and comes back into the
// member it came from.
TEST_F(SymbolRecordsetsTest, BoundColumnsWriteAndReadBack) {
    CTextSet& text = *parts.m_pTextSet;
    text.Open();
    text.AddNew();
    text.m_SymbolName = "O'Brien";
    text.m_theText = "Q";
    text.m_lfFaceName = "Arial";
    // Above the range of a signed byte: read back through one, 200 would come out as 200 - 256 =
    // -56.
    text.m_lfCharSet = 200;
    text.m_lfHeight = -10;
    text.m_Point2x = -32768;
    text.m_pinName = "FIXED_ROT";
    text.m_visibleTrue = true;
    text.m_trueFillColor = 0x00FF00;
    text.Update();
    text.Close();
    // Opened again so that the checks see the stored row and not the values left in the members by
    // the writing.
    text.Open();
    ASSERT_FALSE(text.IsEOF());
    EXPECT_EQ(text.m_SymbolName, "O'Brien");
    EXPECT_EQ(text.m_lfCharSet, 200);
    EXPECT_EQ(text.m_lfHeight, -10);
    EXPECT_EQ(text.m_Point2x, -32768);
    EXPECT_EQ(text.m_pinName, "FIXED_ROT");
    EXPECT_TRUE(text.m_visibleTrue);
    EXPECT_FALSE(text.m_visibleFalse);
    EXPECT_EQ(text.m_trueFillColor, 0x00FF00);
    EXPECT_GT(text.m_ID, 0);
    text.Close();

    CGraphObjectSet& shapes = *parts.m_pGraphObjectSet;
    shapes.Open();
    shapes.AddNew();
    shapes.m_SymbolName = "arc";
    shapes.m_ShapeType = 9;
    shapes.m_Point4y = 77;
    shapes.m_operation = 3;
    shapes.Update();
    shapes.Close();
    shapes.Open();
    ASSERT_FALSE(shapes.IsEOF());
    EXPECT_EQ(shapes.m_ShapeType, 9);
    EXPECT_EQ(shapes.m_Point4y, 77);
    EXPECT_EQ(shapes.m_operation, 3);
    shapes.Close();

    // Vertices keep 32-bit coordinates and a polygon id past 16 bits.
    CPolyPtSet& points = *parts.m_pPolyPtSet;
    points.Open();
    points.AddNew();
    points.m_PolyID = 70000;
    // Cut to a signed 16-bit value, 100000 would come back as 100000 - 131072 = -31072.
    points.m_x = 100000;
    points.m_y = -100000;
    points.Update();
    points.Close();
    points.Open();
    ASSERT_FALSE(points.IsEOF());
    EXPECT_EQ(points.m_PolyID, 70000);
    EXPECT_EQ(points.m_x, 100000);
    EXPECT_EQ(points.m_y, -100000);
    points.Close();
}

TEST_F(SymbolRecordsetsTest, FindByNameTakesTheNameAsItIs) {
    // Names match in any case, so "nand2" finds NAND2. The last case, pasted between quotes, would
    // read as x, or 1=1, or a, and find a row although no symbol has that name.
    Exec("INSERT INTO Symbols (id, [symbol name]) VALUES (1, 'NAND2'), (2, 'O''Brien')");
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"NAND2", true},
        {"nand2", true},
        {"O'Brien", true},
        {"NOR2", false},
        {"x' OR 1=1 OR 'a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parts.m_pSymbSet->FindByName(c.name), c.found);
        parts.m_pSymbSet->Close();
    }
}

// Deleting one symbol's graphics leaves every other symbol's rows, even one
// whose name a pasted condition would have matched.
TEST_F(SymbolRecordsetsTest, DeleteBySymbolNameRemovesOnlyThatSymbolsRows) {
    // The two spellings of O'Brien are one symbol to the delete, which ignores case, so both go
    // and two of the four rows stay.
    for (const char* table : {"Text Blocks", "GraphicGroup", "GraphicObjects"}) {
        Exec(std::string("INSERT INTO [") + table +
             "] ([Symbol Name]) VALUES ('O''Brien'), ('o''brien'), ('Other'), ('x')");
    }
    struct Case {
        CGraphicSet* set;
        const char* table;
    } cases[] = {
        {parts.m_pTextSet.get(), "Text Blocks"},
        {parts.m_pGrpSet.get(), "GraphicGroup"},
        {parts.m_pGraphObjectSet.get(), "GraphicObjects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_TRUE(c.set->DeleteBySymbolName("O'Brien"));
        EXPECT_FALSE(c.set->IsOpen());
        EXPECT_THAT(Column(std::string("SELECT [Symbol Name] FROM [") + c.table + "] ORDER BY ID"),
                    ElementsAre("Other", "x"));
        // Pasted into the condition, this name would be true for each row and empty the table. As
        // a value it matches nothing, and deleting nothing still answers true.
        EXPECT_TRUE(c.set->DeleteBySymbolName("x' OR 'a' = 'a"));
        EXPECT_THAT(Column(std::string("SELECT [Symbol Name] FROM [") + c.table + "] ORDER BY ID"),
                    ElementsAre("Other", "x"));
    }
}

TEST_F(SymbolRecordsetsTest, DeleteBySymbolNameOnAReadOnlyDatabaseIsReportedAndAnswersFalse) {
    const std::string path = MakeDatabase("read-only.db");
    {
        // The row is written and the database closed before the file is protected, as neither
        // could be done through it afterwards.
        Database db;
        db.Open(path);
        db.Execute("INSERT INTO [GraphicObjects] ([Symbol Name]) VALUES ('A')");
        db.Close();
    }
    if (!WriteProtect(path)) GTEST_SKIP() << "this system cannot write-protect a file";
    ui.Answer(MsgAnswer::Ok);  // opened read-only
    OpenParts(path);
    // Drops the message shown on opening, so that the count of 1 below is the delete's own.
    ui.Clear();
    ui.Answer(MsgAnswer::Ok);
    EXPECT_FALSE(parts.m_pGraphObjectSet->DeleteBySymbolName("A"));
    EXPECT_FALSE(parts.m_pGraphObjectSet->IsOpen());
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_THAT(Column("SELECT [Symbol Name] FROM [GraphicObjects]"), ElementsAre("A"));
}

TEST_F(SymbolRecordsetsTest, PolygonsGoWithTheirVertices) {
    Exec("INSERT INTO Polygon (ID, [Symbol Name]) VALUES (1, 'A'), (2, 'B'), (70000, 'A')");
    Exec(
        "INSERT INTO PolyPoints (PolyID, x, y) VALUES (1, 0, 0), (1, 5, 5), (2, 1, 1), "
        "(70000, 9, 9), (4464, 7, 7)");
    // Vertices carry only a polygon id and no symbol name, so they have to be found through the
    // symbol's polygons; hence the second set. Here ids 1 and 70000 belong to A, and their three
    // vertices go with them.
    parts.m_pPolySet->DeleteBySymbolName("A", *parts.m_pPolyPtSet);
    EXPECT_FALSE(parts.m_pPolySet->IsOpen());
    EXPECT_FALSE(parts.m_pPolyPtSet->IsOpen());
    EXPECT_THAT(Column("SELECT ID FROM Polygon"), ElementsAre("2"));
    // 4464 is 70000 cut to 16 bits: a narrowed id would have taken it.
    EXPECT_THAT(Column("SELECT PolyID FROM PolyPoints ORDER BY ID"), ElementsAre("2", "4464"));
}

// The pin maintenance a symbol's update runs, against rows of the symbol
// and of another one with the same pin names.
TEST_F(SymbolRecordsetsTest, PinMaintenanceKeepsAndNumbersTheSymbolsRows) {
    Exec(
        "INSERT INTO Sym_Pins (ID, [Symbol Name], PinName) VALUES (1, 'G''1', 'A'), "
        "(2, 'G''1', 'B'), (3, 'G''1', 'Y'), (4, 'other', 'A'), (5, 'G''1', 'it''s')");
    auto a = Pin("A", -1);        // kept by name
    auto renamed = Pin("IN", 2);  // renamed in the editor, kept by id
    auto quoted = Pin("It's", -1);
    std::vector<CPin*> pins{a.get(), renamed.get(), quoted.get()};
    CPinSet& set = *parts.m_pPinSet;

    // A row stays if a pin has its name or its id: row 1 by the name A, row 2 by the id although
    // its pin is now called IN. Row 3 has neither and goes.
    set.DeleteStalePins(pins, "G'1");
    EXPECT_FALSE(set.IsOpen());
    // "it's" differs from "It's" in case: the stale test is exact.
    EXPECT_THAT(PinRows("G'1"), ElementsAre("A:1", "B:2"));
    EXPECT_THAT(PinRows("other"), ElementsAre("A:4"));

    // Fills in ids from the rows that are left, so it comes after the stale ones are gone. IN
    // keeps its 2 though no row has that name, and It's stays at -1 because its near match was
    // deleted.
    set.AssignPinIds(pins, "G'1");
    EXPECT_EQ(a->GetDatabaseId(), 1);
    EXPECT_EQ(renamed->GetDatabaseId(), 2);
    EXPECT_EQ(quoted->GetDatabaseId(), -1);

    // Now no pin has row 2's id, nor its name B, so the row goes; row 1 stays with the pin A.
    renamed->SetDatabaseId(-1);
    set.DeleteUnreferencedPins(pins, "G'1");
    EXPECT_THAT(PinRows("G'1"), ElementsAre("A:1"));

    set.RenameSymbol("G'1", "H'2");
    EXPECT_THAT(PinRows("G'1"), ElementsAre());
    EXPECT_THAT(PinRows("H'2"), ElementsAre("A:1"));
    EXPECT_THAT(PinRows("other"), ElementsAre("A:4"));
}

TEST_F(SymbolRecordsetsTest, AssignPinIdsMatchesNamesInAnyCase) {
    Exec(
        "INSERT INTO Sym_Pins (ID, [Symbol Name], PinName) VALUES (7, 'S', 'clk'), (8, 'S', "
        "'It''s')");
    auto clk = Pin("CLK", -1);
    auto quoted = Pin("it's", -1);
    // Symbol and pin names both match in any case here, unlike the exact test for stale pins,
    // which would have deleted these rows had it run first.
    parts.m_pPinSet->AssignPinIds({clk.get(), quoted.get()}, "s");
    EXPECT_EQ(clk->GetDatabaseId(), 7);
    EXPECT_EQ(quoted->GetDatabaseId(), 8);
    EXPECT_FALSE(parts.m_pPinSet->IsOpen());
}

}  // namespace
