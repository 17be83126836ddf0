/*
 * Stores symbols in a scratch parts database, reads them back through a template, and checks the
 * rows, the messages shown and the ids left in memory. Most tests share the sample symbol built by
 * Gate() and name its parts by entry number, so they lean on the order in which it adds them. Row
 * counts taken before and after a store show whether a refused or failing one left anything
 * behind. Questions are answered from a queue, so an answer has to be queued before the call that
 * asks. The parameterized suite runs one body over the store modes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PartsDb_support.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/SvgDrawContext.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"
#include "symbols/symbols_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts() reports in this order, so the literal count lists below depend on it. The names go
// straight into SQL text, hence the brackets; Text Blocks could not be written without them
// because of its space.
const char* const kSymbolTables[] = {"Symbols",    "Sym_Pins",     "[Text Blocks]",   "Polygon",
                                     "PolyPoints", "GraphicGroup", "[GraphicObjects]"};

// The SVG elements as "name attr=value ... text" lines. The database keeps
// no drawing order across its tables, so the pictures are compared as sets
// of figures.
std::vector<std::string> Figures(const std::string& svg) {
    std::vector<std::string> figures;
    size_t pos = 0;
    while ((pos = svg.find('<', pos)) != std::string::npos) {
        const size_t end = svg.find('>', pos);
        // After the last tag there is no next '<', so next is npos, and the huge length makes
        // substr take the rest of the text. A closing tag becomes a figure too, under its name
        // with the slash.
        const size_t next = svg.find('<', end);
        std::string text = svg.substr(end + 1, next - end - 1);
        text.erase(0, text.find_first_not_of(" \t\r\n"));
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        figures.push_back(svg.substr(pos + 1, end - pos - 1) + " " + text);
        pos = end + 1;
    }
    std::sort(figures.begin(), figures.end());
    return figures;
}

class SymbolStoreTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        // Plain messages are checked by their texts; only a queued answer
        // that found no question is a fault.
        ui.OnProblem([](const std::string& problem) {
            // rfind with position 0 matches at the start alone, so this is a prefix test: a
            // message with no answer queued is passed over, and a problem of a different kind
            // fails the test.
            if (problem.rfind("no answer queued", 0) != 0) ADD_FAILURE() << problem;
        });
        dbPath = MakeDatabase();
        OpenParts(dbPath);
        // Gate() puts its symbols in the category Gates, and the store tests expect this id 3 in
        // Symbols.CategoryID.
        Exec("INSERT INTO categories (id, name, bCategory) VALUES (3, 'Gates', 1)");
    }

    // A symbol with a pin inside a group and one graphic of every table.
    static std::unique_ptr<CSymbol> Gate(const std::string& name) {
        // Entries are numbered as they are added: 0 line, 1 rectangle, 2 and 3 the pins A and Y, 4
        // polygon, 5 text, 6 group. Tests pick parts with GetDrawingEntry by these numbers and
        // expect them as drawOrder, so a part added in the middle shifts both.
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName(name);
        symbol->SetCategoryName("Gates");
        symbol->AddObject(-1, TLine::TLineAt(0, 0, 40, 0), false);
        symbol->AddObject(-1, std::make_unique<TRectangle>(30, 20, 10, 0), false);
        for (auto [x, y, pin] : {std::tuple{0, 10, "A"}, {40, 10, "Y"}}) {
            auto p = CPin::CPinAt(x, y);
            p->SetName(pin);
            symbol->AddObject(-1, std::move(p), false);
        }
        auto polygon = std::make_unique<TPolygon>();
        for (CPoint p : {CPoint(1, 2), CPoint(3, 4), CPoint(5, 6)}) polygon->AddPoint(p.x, p.y);
        symbol->AddObject(-1, std::move(polygon), false);
        symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(5, 25, 30, 35), "[refname]"), false);
        auto group = std::make_unique<TGroupObject>();
        // The member takes no place in the drawing order: its row is expected with drawOrder -1
        // and with the GraphicGroup row's ID as groupID, where ungrouped parts have -1.
        group->AddMember(TLine::TLineAt(0, 30, 10, 30));
        symbol->AddObject(-1, std::move(group), false);
        return symbol;
    }

    std::string Count(const std::string& table) {
        return Texts("SELECT count(*) FROM " + table)[0];
    }
    std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const char* t : kSymbolTables) counts.push_back(Count(t));
        return counts;
    }
    std::vector<std::string> SymbolNames() {
        return Texts("SELECT [symbol name] FROM Symbols ORDER BY id");
    }

    std::string dbPath;
};

// ---- the whole road -------------------------------------------------------------

TEST_F(SymbolStoreTest, SampleGateStoredAndRestoredDrawsItsPicture) {
    const std::string dir = std::string(Z9_FIXTURES_DIR) + "/symbols/";
    const std::string file = ReadText(dir + "nand2.sym");
    auto gate = ReadSymbolFile(std::vector<uint8_t>(file.begin(), file.end()));
    ASSERT_EQ(gate->GetName(), "NAND2");
    gate->SetCategoryName("Gates");
    ASSERT_TRUE(gate->StoreInDatabase(parts, CSymbol::kStoreNew));
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_GE(gate->GetDatabaseId(), 0);

    CSymbolTemplate stored(&parts);
    ASSERT_TRUE(stored.RestoreByName("NAND2", false));
    EXPECT_EQ(stored.GetDatabaseId(), gate->GetDatabaseId());
    EXPECT_EQ(stored.GetCategory(), "Gates");
    auto placed = CSymbol::CSymbolFromTemplate(stored.View());
    EXPECT_EQ(Figures(DrawPicture(*placed)), Figures(ReadText(dir + "nand2.svg")));

    // Stored again after a pin rename: the pin keeps its row.
    CPin* y = placed->FindPinByName("Y");
    ASSERT_NE(y, nullptr);
    // The restored pin carries the ID of its Sym_Pins row, which has to survive the way through
    // the template's view. The store below is expected to update that row instead of adding
    // another.
    const int32_t rowId = y->GetDatabaseId();
    ASSERT_GE(rowId, 0);
    y->SetName("OUT");
    ASSERT_TRUE(placed->StoreInDatabase(parts, CSymbol::kStoreReplace));
    EXPECT_THAT(Texts("SELECT ID FROM Sym_Pins WHERE PinName = 'OUT'"),
                ElementsAre(std::to_string(rowId)));
    EXPECT_THAT(Texts("SELECT PinName FROM Sym_Pins ORDER BY ID"), ElementsAre("A", "B", "OUT"));
    EXPECT_EQ(placed->GetPinCopies().size(), 3u);
    EXPECT_EQ(placed->GetPinCopies()[2]->GetDatabaseId(), rowId);
    EXPECT_EQ(Count("Symbols"), "1");
}

TEST_F(SymbolStoreTest, EveryGraphicWritesItsRow) {
    auto gate = Gate("G'1");
    // A line that keeps its orientation, conditional colours on the rectangle.
    gate->GetDrawingEntry(0)->SetRotatesWithSymbol(false);
    // A line that does not turn with the symbol puts FIXED_ROT in the [pin name] column, so the
    // name A set here does not reach the row; the rectangle, which turns, writes its Y.
    gate->GetDrawingEntry(0)->SetPinName("A");
    gate->GetDrawingEntry(1)->SetPinName("Y");
    gate->GetDrawingEntry(1)->SetCondition(kConditionHigh);
    ASSERT_TRUE(gate->StoreInDatabase(parts, CSymbol::kStoreNew));
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_THAT(SymbolNames(), ElementsAre("G'1"));
    EXPECT_THAT(Texts("SELECT CategoryID FROM Symbols"), ElementsAre("3"));
    // Shapes: the line with FIXED_ROT, the rectangle normalised, the member.
    EXPECT_THAT(Texts("SELECT ShapeType || ':' || Point1x || ',' || Point1y || ',' || Point2x || "
                      "',' || Point2y || ':' || [pin name] || ':' || condition || ':' || groupID "
                      "|| ':' || drawOrder FROM [GraphicObjects] ORDER BY ID"),
                ElementsAre("1:0,0,40,0:FIXED_ROT:0:-1:0", "2:10,0,30,20:Y:4:-1:1",
                            "1:0,30,10,30::0:" + Texts("SELECT ID FROM GraphicGroup")[0] + ":-1"));
    EXPECT_THAT(Texts("SELECT PinName || '@' || Pointx || ',' || Pointy || '#' || drawOrder FROM "
                      "Sym_Pins ORDER BY ID"),
                ElementsAre("A@0,10#2", "Y@40,10#3"));
    // Vertices refer to their polygon's row, in order.
    EXPECT_THAT(Texts("SELECT p.x || ',' || p.y FROM PolyPoints p JOIN Polygon g ON p.PolyID = "
                      "g.ID WHERE g.[Symbol Name] = 'G''1' ORDER BY p.ID"),
                ElementsAre("1,2", "3,4", "5,6"));
    EXPECT_THAT(Texts("SELECT theText FROM [Text Blocks]"), ElementsAre("[refname]"));
    // The pins carry their rows' ids, and so do the pin copies.
    std::vector<CPin*> pins;
    gate->CollectPins(pins);
    EXPECT_EQ(std::to_string(pins[0]->GetDatabaseId()),
              Texts("SELECT ID FROM Sym_Pins WHERE PinName = 'A'")[0]);
    EXPECT_EQ(gate->GetPinCopies()[1]->GetDatabaseId(), pins[1]->GetDatabaseId());

    // Restored: an apostrophe in the name changes nothing.
    CSymbolTemplate back(&parts);
    ASSERT_TRUE(back.RestoreByName("G'1", false));
    // Eight, although Gate() adds seven entries: two pins, line, rectangle, polygon, text and the
    // empty group, plus the group's member, which returns as a line of its own.
    EXPECT_EQ(back.GetGraphics().size(), 8u);  // the group comes back empty
    EXPECT_EQ(back.CountPins(), 2);
}

TEST_F(SymbolStoreTest, RefusalsTouchNothing) {
    auto twice = Gate("G");
    // Entry 3 is the pin Y; renamed to a it collides with A, since pin names are compared without
    // regard to case.
    static_cast<CPin*>(twice->GetDrawingEntry(3))->SetName("a");
    auto far = Gate("G");
    far->GetDrawingEntry(0)->SetPoint2(40000, 0);
    struct Case {
        CSymbol* symbol;
        int mode;
        std::string text;
    };
    auto plain = Gate("G");
    for (const Case& c : {Case{twice.get(), 2, "Duplicate pins- can't store"},
                          Case{far.get(), 2,
                               "The symbol reaches beyond the coordinates the parts database can "
                               "hold (-32768 to 32767)- can't store"},
                          Case{plain.get(), 5, "Invalid edit mode"}}) {
        ui.Clear();
        EXPECT_FALSE(c.symbol->StoreInDatabase(parts, c.mode)) << c.text;
        EXPECT_THAT(ui.Texts(), ElementsAre(c.text));
        EXPECT_THAT(Counts(), ElementsAre("0", "0", "0", "0", "0", "0", "0"));
    }
}

// ---- store modes ------------------------------------------------------------------

struct SymbolModeCase {
    const char* what;
    int mode;
    bool taken;      // a symbol "G" is in the database
    std::string as;  // the name the store writes
    // Queued before the store; the test also fails when one is left over, so the list has to match
    // the questions asked.
    std::vector<MsgAnswer> answers;
    bool stored;
    std::vector<std::string> texts;
    std::vector<std::string> names;  // Symbols rows afterwards
    std::string description;         // of the row named `as` (or "G")
};

class SymbolStoreModes : public SymbolStoreTest,
                         public ::testing::WithParamInterface<SymbolModeCase> {};

TEST_P(SymbolStoreModes, AnswersAndRows) {
    const SymbolModeCase& c = GetParam();
    int32_t takenId = -1;
    if (c.taken) {
        auto old = Gate("G");
        // The older G has one line more than the new one, four rows in [GraphicObjects] against
        // three, so the counts at the end tell which drawing is in the database.
        old->AddObject(-1, TLine::TLineAt(0, 90, 9, 90), false);
        ASSERT_TRUE(old->StoreInDatabase(parts, CSymbol::kStoreNew));
        takenId = old->GetDatabaseId();
        // A mark put on the row by plain SQL. If it is still there after a replace, the Symbols
        // row was updated; a row deleted and inserted again would have lost it.
        Exec("UPDATE Symbols SET description = 'kept'");
    }
    const auto before = Counts();
    auto gate = Gate("G");
    gate->SetDatabaseId(c.mode == CSymbol::kStoreReplace ? takenId : -1);
    // No row has id 99 in the empty table, so replacing has nothing to find.
    if (c.mode == CSymbol::kStoreReplace && !c.taken) gate->SetDatabaseId(99);
    ui.Clear();
    for (MsgAnswer a : c.answers) ui.Answer(a);
    EXPECT_EQ(gate->Store(parts, c.mode, "G", c.as), c.stored);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(ui.PendingAnswers(), 0u);
    EXPECT_EQ(SymbolNames(), c.names);
    if (!c.stored) {
        EXPECT_EQ(Counts(), before);
        return;
    }
    EXPECT_EQ(gate->GetName(), c.as);
    EXPECT_EQ(Texts("SELECT description FROM Symbols WHERE [symbol name] = ?", {c.as}),
              std::vector<std::string>{c.description});
    // The new drawing replaced the old one: one extra line is gone.
    EXPECT_EQ(Count("[GraphicObjects]"), "3");
    EXPECT_EQ(Count("Sym_Pins"), "2");
    EXPECT_EQ(Count("PolyPoints"), "3");
    if (c.taken) EXPECT_EQ(gate->GetDatabaseId(), takenId);
}

const std::string kReplaceQuestion =
    "Symbol with requested new name G already exists.  Would you like to replace the symbol?.";

// A free name is stored without a question by modes 2, 7 and 8. When G is taken, 2 asks first, 7
// overwrites silently and 8 declines silently. Mode 1 goes by the row id instead: an unknown id is
// refused, an unchanged name goes through, and a changed name has to be confirmed.
INSTANTIATE_TEST_SUITE_P(
    Modes, SymbolStoreModes,
    ::testing::Values(
        SymbolModeCase{"new", 2, false, "G", {}, true, {}, {"G"}, ""},
        SymbolModeCase{"newReplaceYes",
                       2,
                       true,
                       "G",
                       {MsgAnswer::Yes},
                       true,
                       {kReplaceQuestion},
                       {"G"},
                       "kept"},
        SymbolModeCase{
            "newReplaceNo", 2, true, "G", {MsgAnswer::No}, false, {kReplaceQuestion}, {"G"}},
        SymbolModeCase{"overwriteTaken", 7, true, "G", {}, true, {}, {"G"}, "kept"},
        SymbolModeCase{"overwriteFree", 7, false, "G", {}, true, {}, {"G"}, ""},
        SymbolModeCase{"ifAbsentTaken", 8, true, "G", {}, false, {}, {"G"}},
        SymbolModeCase{"ifAbsentFree", 8, false, "G", {}, true, {}, {"G"}, ""},
        SymbolModeCase{"replaceMissing",
                       1,
                       false,
                       "G",
                       {},
                       false,
                       {"Symbol not found for editing database."},
                       {}},
        SymbolModeCase{"replaceSame", 1, true, "G", {}, true, {}, {"G"}, "kept"},
        SymbolModeCase{"replaceRenameYes",
                       1,
                       true,
                       "H'2",
                       {MsgAnswer::Yes},
                       true,
                       {"Symbol name has changed.  Continue with changes?"},
                       {"H'2"},
                       "kept"},
        SymbolModeCase{"replaceRenameNo",
                       1,
                       true,
                       "H'2",
                       {MsgAnswer::No},
                       false,
                       {"Symbol name has changed.  Continue with changes?"},
                       {"G"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SymbolStoreTest, RenameOntoAnotherSymbolRevertsTheName) {
    ASSERT_TRUE(Gate("G")->StoreInDatabase(parts, CSymbol::kStoreNew));
    ASSERT_TRUE(Gate("H")->StoreInDatabase(parts, CSymbol::kStoreNew));
    const auto before = Counts();
    auto gate = Gate("H");
    gate->RefreshDatabaseId(parts);
    // The gate is called H but now points at the row of G, as after an edit that renamed G to H
    // while another H exists.
    gate->SetDatabaseId(std::stoi(Texts("SELECT id FROM Symbols WHERE [symbol name] = 'G'")[0]));
    EXPECT_FALSE(gate->Store(parts, CSymbol::kStoreReplace, "G", "H"));
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Symbol with new title already exists.  Can't continue with save."));
    // After the refusal the symbol goes back to its old name, the third argument of Store, so that
    // name and row id agree again.
    EXPECT_EQ(gate->GetName(), "G");
    EXPECT_EQ(Counts(), before);
}

TEST_F(SymbolStoreTest, ConfirmAndRefresh) {
    auto gate = Gate("G");
    EXPECT_TRUE(gate->ConfirmStore(parts));  // nothing of the name yet
    ASSERT_TRUE(gate->StoreInDatabase(parts, CSymbol::kStoreNew));
    const int32_t id = gate->GetDatabaseId();
    gate->SetDatabaseId(-1);
    gate->RefreshDatabaseId(parts);
    EXPECT_EQ(gate->GetDatabaseId(), id);
    EXPECT_FALSE(parts.m_pSymbSet->IsOpen());

    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(gate->ConfirmStore(parts));
    ui.Answer(MsgAnswer::No);
    // The No brings a second message that explains the abort, so this call adds two texts where
    // the Yes added one.
    gate->SetName("g");  // found in any case, but named differently
    EXPECT_FALSE(gate->ConfirmStore(parts));
    EXPECT_THAT(ui.Texts(),
                ElementsAre("The symbol may have changed from the copy in the database.  Would "
                            "you like to overwrite the existing symbol?",
                            "The symbol name has changed from the original symbol name.\n  A "
                            "symbol named g is already in the database.  Would you like to "
                            "replace the existing symbol?",
                            "You can change the symbol name in the Edit Part dialog.  The store "
                            "operation will be aborted."));
    gate->SetName("other");
    gate->RefreshDatabaseId(parts);
    EXPECT_EQ(gate->GetDatabaseId(), -1);
}

TEST_F(SymbolStoreTest, DeleteForUpdateKeepsOnlyThePins) {
    ASSERT_TRUE(Gate("G")->StoreInDatabase(parts, CSymbol::kStoreNew));
    ASSERT_TRUE(Gate("H")->StoreInDatabase(parts, CSymbol::kStoreNew));
    // An empty symbol will do: the name argument picks the rows, here g for the stored G, so the
    // match ignores case.
    CSymbol any;
    EXPECT_TRUE(any.DeleteFromDBforUpdate(parts, "g"));
    // Each gate holds 1 symbol, 2 pins, 1 text, 1 polygon, 3 points, 1 group and 3 shapes. After
    // the call G keeps its Symbols row and its two pins, and H is untouched: 2 and 4, then H's own
    // 1, 1, 3, 1, 3.
    EXPECT_THAT(Counts(), ElementsAre("2", "4", "1", "1", "3", "1", "3"));
    EXPECT_THAT(Texts("SELECT DISTINCT [Symbol Name] FROM [GraphicObjects]"), ElementsAre("H"));
}

// ---- failures roll everything back -------------------------------------------------

TEST_F(SymbolStoreTest, FailingInsertLeavesNoRows) {
    ASSERT_TRUE(Gate("G")->StoreInDatabase(parts, CSymbol::kStoreNew));
    // The Nth insert of each table fails in turn, for a new symbol and for
    // one replacing "G".
    for (const char* table : kSymbolTables) {
        for (int mode : {CSymbol::kStoreNew, CSymbol::kStoreOverwrite}) {
            const auto before = Counts();
            // The trigger statements add their own brackets, so the ones in the table list are
            // taken off here.
            const std::string bare = std::string(table) == "[Text Blocks]"      ? "Text Blocks"
                                     : std::string(table) == "[GraphicObjects]" ? "GraphicObjects"
                                                                                : table;
            // Both events are blocked because a store can update rows it keeps as well as insert
            // new ones. RAISE(ABORT) undoes just the statement that failed; rows written by
            // earlier statements go away only if the store rolls back its transaction, which the
            // counts below check.
            for (const char* event : {"INSERT", "UPDATE"}) {
                Exec(std::string("CREATE TRIGGER [fail ") + event + "] BEFORE " + event + " ON [" +
                     bare + "] BEGIN SELECT RAISE(ABORT, 'refused'); END");
            }
            ui.Clear();
            auto gate = Gate(mode == CSymbol::kStoreNew ? "N" : "G");
            // So that the rows kept for a replaced symbol are written too.
            gate->SetAlternateSymbol("changed");
            gate->GetDrawingEntry(2)->SetColor(RGB(1, 2, 3));
            const int32_t keptId = gate->GetDatabaseId();
            EXPECT_FALSE(gate->StoreInDatabase(parts, mode)) << table << mode;
            // Dropped before the next round, which creates triggers of the same names.
            Exec("DROP TRIGGER [fail INSERT]");
            Exec("DROP TRIGGER [fail UPDATE]");
            ASSERT_FALSE(ui.Texts().empty());
            // The last message is the one checked, as the failing step may have reported something
            // before it.
            EXPECT_EQ(ui.Texts().back(), "exception in CSymbol::Store") << table;
            EXPECT_EQ(Counts(), before) << table << mode;
            EXPECT_EQ(gate->GetDatabaseId(), keptId);
            std::vector<CPin*> pins;
            gate->CollectPins(pins);
            // Ids given to pins during the store would belong to rows that no longer exist, so
            // none may remain.
            for (CPin* pin : pins) EXPECT_EQ(pin->GetDatabaseId(), -1) << table;
        }
    }
    EXPECT_THAT(Texts("SELECT count(*) FROM Symbols WHERE [symbol name] = 'G'"), ElementsAre("1"));
}

TEST_F(SymbolStoreTest, ReadOnlyDatabaseStoresNothing) {
    ASSERT_TRUE(Gate("G")->StoreInDatabase(parts, CSymbol::kStoreNew));
    const auto before = Counts();
    // The database lets go of the file first, then the file is protected; it is opened anew so
    // that the read-only state is noticed.
    parts.AttachDatabase(nullptr);
    if (!WriteProtect(dbPath)) GTEST_SKIP() << "this system cannot write-protect a file";
    ui.Answer(MsgAnswer::Ok);  // opened read-only
    OpenParts(dbPath);
    for (int mode : {CSymbol::kStoreNew, CSymbol::kStoreOverwrite, CSymbol::kStoreReplace}) {
        ui.Clear();
        auto gate = Gate(mode == CSymbol::kStoreNew ? "N" : "G");
        // Finds id 1 for G, the first symbol in the table, and -1 for N; the failing stores must
        // leave both as they are.
        gate->RefreshDatabaseId(parts);
        EXPECT_FALSE(gate->StoreInDatabase(parts, mode)) << mode;
        // The failing step says what failed: the first delete or insert.
        EXPECT_FALSE(ui.Texts().empty()) << mode;
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(gate->GetDatabaseId(), mode == CSymbol::kStoreNew ? -1 : 1);
    }
}

}  // namespace
