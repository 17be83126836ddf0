/*
 * Fills a scratch database with one symbol written as plain SQL rows and checks what a template
 * restored from it holds. Since the rows do not pass through the store code, the restore is tested
 * by itself, including values it has to skip, trim or convert. Restores by name and by id end in
 * the same number of graphics, and failed ones leave the template empty. The last test needs no
 * database and works on templates built by hand.
 */
#include "partsdb/SymbolTemplate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "PartsDb_support.h"
#include "symbols/Arc.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/TextField.h"

namespace {

using ::testing::ElementsAre;

class SymbolTemplateTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
        Exec("INSERT INTO categories (id, name, bCategory) VALUES (3, 'Gates', 1)");
        // The name G'1 holds an apostrophe, doubled in SQL text, so a restore by name also shows
        // that the name reaches the queries unharmed.
        Exec(
            "INSERT INTO Symbols (id, [symbol name], CategoryID, description, IsIEEE, "
            "[alternate symbol]) VALUES (7, 'G''1', 3, 'a gate', 1, 'G2')");
        // The pin Z belongs to a symbol named other and must not turn up in G'1.
        Exec(
            "INSERT INTO Sym_Pins ([Symbol Name], PinName, Pointx, Pointy, color, groupID, "
            "drawOrder) VALUES ('G''1', 'A', 0, 10, 255, -1, 0), ('G''1', 'Y', 40, 10, 0, -1, 1), "
            "('other', 'Z', 1, 1, 0, -1, 0)");
        // The third row has ShapeType 4, the code that pins report, and is the one the restore
        // leaves out; the remaining three become graphics.
        Exec(
            "INSERT INTO [GraphicObjects] ([Symbol Name], ShapeType, Point1x, Point1y, Point2x, "
            "Point2y, Point3x, Point3y, Point4x, Point4y, drawOrder, thickness, [pin name]) VALUES "
            "('G''1', 1, 0, 10, 10, 10, 0, 0, 0, 0, 2, 2, 'FIXED_ROT'), "
            "('G''1', 2, 10, 0, 30, 20, 0, 0, 0, 0, 3, 1, 'A'), "
            "('G''1', 4, 0, 0, 1, 1, 0, 0, 0, 0, 9, 1, ''), "
            "('G''1', 9, 25, 0, 35, 20, 35, 10, 25, 10, 4, 1, '')");
        // 70000 does not fit in 16 bits: cut down it would be 70000 - 65536 = 4464, and the
        // points, which refer to PolyID 70000, would not be found.
        Exec(
            "INSERT INTO Polygon (ID, [Symbol Name], drawOrder, thickness, bFill, fillColor) "
            "VALUES (70000, 'G''1', 5, 1, 1, 128)");
        Exec(
            "INSERT INTO PolyPoints (PolyID, x, y) VALUES (70000, 1, 2), (70000, 3, 4), (70000, 5, "
            "6)");
        Exec("INSERT INTO GraphicGroup ([Symbol Name], groupID, drawOrder) VALUES ('G''1', -1, 6)");
        // The two trailing blanks of the text are dropped by the restore, and lfWidth 40 comes
        // back as -6 in the font.
        Exec(
            "INSERT INTO [Text Blocks] ([Symbol Name], theText, Point1x, Point1y, Point2x, "
            "Point2y, "
            "drawOrder, useFontInfo, lfHeight, lfWidth, lfFaceName, [pin name]) VALUES "
            "('G''1', 'GATE  ', 5, 25, 30, 35, 7, 1, -10, 40, '', 'FIXED_ROT')");
    }
};

TEST_F(SymbolTemplateTest, RestoreByNameBringsBackEveryGraphicInItsPlace) {
    CSymbolTemplate symbol(&parts);
    ASSERT_TRUE(symbol.RestoreByName("G'1", false));
    EXPECT_FALSE(parts.m_pSymbSet->IsOpen());
    EXPECT_EQ(symbol.GetName(), "G'1");
    EXPECT_EQ(symbol.GetDatabaseId(), 7);
    EXPECT_EQ(symbol.GetCategory(), "Gates");
    EXPECT_EQ(symbol.GetAlternateSymbol(), "G2");
    EXPECT_EQ(symbol.GetIEEE(), 1);
    EXPECT_TRUE(symbol.IsRestored());

    // Pins, shapes (the pin-coded row skipped), polygon, group, text.
    std::vector<int16_t> shapes;
    for (const auto& g : symbol.GetGraphics()) shapes.push_back(g->GetShapeType());
    // The shape codes by drawOrder 0 to 7: two pins (4), the shapes 1, 2 and 9, the polygon (8),
    // the group (6) and the text (5).
    EXPECT_THAT(shapes, ElementsAre(4, 4, 1, 2, 9, 8, 6, 5));
    const auto& graphics = symbol.GetGraphics();
    // A graphic's id, its index and its slot in the pin table are the same number, for graphics of
    // each kind here and not for pins alone.
    for (size_t i = 0; i < graphics.size(); ++i) {
        EXPECT_EQ(graphics[i]->GetId(), static_cast<int16_t>(i)) << i;
        EXPECT_EQ(symbol.GetPinTable()[i], graphics[i].get()) << i;
    }

    EXPECT_EQ(symbol.CountPins(), 2);
    auto* y = static_cast<CPin*>(symbol.GetPin(1));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetName(), "Y");
    EXPECT_EQ(y->GetConnectionPoint(), CPoint(40, 10));
    EXPECT_GT(y->GetDatabaseId(), 0);
    // Asking past the last pin answers null instead of failing.
    EXPECT_EQ(symbol.GetPin(2), nullptr);
    EXPECT_EQ(static_cast<CPin*>(symbol.GetPin(0))->GetColor(), COLORREF(255));

    const TGraphicObject& line = *graphics[2];
    EXPECT_FALSE(line.RotatesWithSymbol());
    EXPECT_EQ(line.GetPinName(), "FIXED_ROT");
    EXPECT_EQ(line.GetThickness(), 2);
    EXPECT_TRUE(graphics[3]->RotatesWithSymbol());
    EXPECT_EQ(graphics[3]->GetPinName(), "A");

    const auto& polygon = static_cast<const TPolygon&>(*graphics[5]);
    EXPECT_TRUE(polygon.IsFilled());
    EXPECT_EQ(polygon.GetFillColor(), COLORREF(128));
    std::vector<std::pair<int32_t, int32_t>> points;
    for (const CPoint p : polygon.GetPoints()) points.emplace_back(p.x, p.y);
    EXPECT_THAT(points, ElementsAre(std::pair(1, 2), std::pair(3, 4), std::pair(5, 6)));

    const auto& text = static_cast<const TTextField&>(*graphics[7]);
    EXPECT_EQ(text.GetText(), "GATE");
    EXPECT_FALSE(text.RotatesWithSymbol());
    ASSERT_NE(text.GetChooseFont(), nullptr);
    ASSERT_NE(text.GetChooseFont()->logFont, nullptr);
    EXPECT_STREQ(text.GetChooseFont()->logFont->faceName, "Arial");
    EXPECT_EQ(text.GetChooseFont()->logFont->width, -6);

    std::vector<CPin*> pins;
    symbol.CollectPins(pins);
    EXPECT_EQ(pins.size(), 2u);
    const CRect bounds = symbol.GetBoundingRect();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 40);
}

TEST_F(SymbolTemplateTest, RestoreByIdTakesTheStoredNameAndDescription) {
    CSymbolTemplate symbol(&parts);
    ASSERT_TRUE(symbol.Restore(7, false));
    EXPECT_EQ(symbol.GetStoredName(), "G'1");
    EXPECT_EQ(symbol.GetDescription(), "a gate");
    EXPECT_EQ(symbol.CountPins(), 2);
    EXPECT_EQ(symbol.GetGraphics().size(), 8u);

    auto placed = CSymbol::CSymbolFromTemplate(symbol.View());
    EXPECT_EQ(placed->GetPinCount(), 2);
    EXPECT_EQ(placed->GetName(), "G'1");
    ASSERT_NE(placed->FindPinByName("Y"), nullptr);
}

TEST_F(SymbolTemplateTest, MissingOrBadSymbolsAnswerFalse) {
    // A negative id is reported, and the message shows -1 for the -5 passed in; an unknown id or
    // name gives false without a message. The last name reads like an SQL condition that would
    // match each row if pasted into the query, so it has to be taken as a plain name.
    struct Case {
        const char* what;
        std::function<bool(CSymbolTemplate&)> restore;
        std::vector<std::string> messages;
    } cases[] = {
        {"negative id",
         [](CSymbolTemplate& s) { return s.Restore(-5, false); },
         {"Bad symbol ID: -1"}},
        {"unknown id", [](CSymbolTemplate& s) { return s.Restore(99, false); }, {}},
        {"unknown name", [](CSymbolTemplate& s) { return s.RestoreByName("NOR2", false); }, {}},
        {"pasted condition",
         [](CSymbolTemplate& s) { return s.RestoreByName("x' OR 'a' = 'a", false); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        ui.Answer(MsgAnswer::Ok);
        CSymbolTemplate symbol(&parts);
        EXPECT_FALSE(c.restore(symbol));
        EXPECT_TRUE(symbol.GetGraphics().empty());
        EXPECT_FALSE(symbol.IsRestored());
        EXPECT_EQ(ui.Texts(), c.messages);
    }
}

TEST_F(SymbolTemplateTest, InsertPinNumbersAndPlacesGraphics) {
    CSymbolTemplate symbol;
    for (int i = 0; i < 3; ++i) symbol.InsertPin(-1, std::make_unique<CPin>());
    auto pin = std::make_unique<CPin>();
    // Taken before the move, as the template owns the pin afterwards.
    CPin* fourth = pin.get();
    EXPECT_EQ(symbol.InsertPin(-1, std::move(pin)), 3);
    EXPECT_EQ(fourth->GetId(), 3);
    EXPECT_EQ(symbol.GetPinCount(), 4);
    // With no graphics the rectangle is inside out, left 10000 beyond right 0, so it must not be
    // used as a size.
    const CRect empty = CSymbolTemplate().GetBoundingRect();
    EXPECT_EQ(empty.left, 10000);
    EXPECT_EQ(empty.top, 10000);
    EXPECT_EQ(empty.right, 0);
    EXPECT_EQ(empty.bottom, 0);
}

}  // namespace
