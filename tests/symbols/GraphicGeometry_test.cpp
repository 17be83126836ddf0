// Geometry of the symbol graphics: bounds, hit bands, handles, cursors,
// transforms, the fixed-orientation rule and the design-file conversion.
#include <gtest/gtest.h>

#include "platform/RecordingDrawContext.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/TextField.h"
#include "symbols_support.h"

namespace {

// A quarter turn about the origin takes (x, y) to (-y, x), so the far end (32, 0) of the rotating
// line lands on (0, 32).
TEST(LineGeometry, QuarterTurnOfARotatingAndOfAFixedLine) {
    auto rotating = TLine::TLineAt(0, 0, 32, 0);
    rotating->Rotate90(0, 0, false);
    EXPECT_EQ(rotating->GetPoint1(), CPoint(0, 0));
    EXPECT_EQ(rotating->GetPoint2(), CPoint(0, 32));

    // A line that does not rotate with the symbol is carried along by its middle. That goes from
    // (16, 0) to (0, 16), and the ends stay 16 to either side of it on a level line.
    auto fixed = TLine::TLineAt(0, 0, 32, 0);
    fixed->SetRotatesWithSymbol(false);
    fixed->Rotate90(0, 0, false);
    EXPECT_EQ(fixed->GetPoint1(), CPoint(-16, 16));
    EXPECT_EQ(fixed->GetPoint2(), CPoint(16, 16));
    EXPECT_EQ(fixed->GetRotation(), 0);
}

TEST(LineGeometry, HitBands) {
    struct Case {
        CPoint a, b;
        int32_t x, y;
        bool hit;
    };
    // With a tolerance of 3, offsets of 2 and -3 across the line hit and 5 misses. The tolerance
    // does not lengthen the line: x = 101 misses though it is one unit past the end. The last case
    // runs from right to left and must hit all the same.
    const Case cases[] = {
        {{0, 0}, {100, 0}, 50, 2, true},    {{0, 0}, {100, 0}, 50, -3, true},
        {{0, 0}, {100, 0}, 50, 5, false},   {{0, 0}, {100, 0}, 101, 0, false},
        {{0, 0}, {0, 100}, 2, 50, true},    {{0, 0}, {0, 100}, 5, 50, false},
        {{0, 0}, {100, 100}, 50, 52, true}, {{0, 0}, {100, 100}, 50, 60, false},
        {{100, 0}, {0, 0}, 50, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto line = TLine::TLineAt(c.a.x, c.a.y, c.b.x, c.b.y);
        EXPECT_EQ(line->HitTest(c.x, c.y, 3), c.hit);
    }
}

// HitTest changes the line: even a miss far away at (500, 500) leaves the end with the smaller x
// as point 1. Code that remembers which end is which must not expect that to survive a hit test.
TEST(LineGeometry, HitTestPutsTheEndsInOrderOfX) {
    auto line = TLine::TLineAt(100, 0, 0, 0);
    line->HitTest(500, 500, 3);
    EXPECT_EQ(line->GetPoint1(), CPoint(0, 0));
    EXPECT_EQ(line->GetPoint2(), CPoint(100, 0));
}

TEST(LineGeometry, HandlesAndCursors) {
    auto line = TLine::TLineAt(0, 0, 100, 0);
    EXPECT_EQ(line->HitHandle(0, 0), 0);  // not selected
    // Handle 1 sits on the first point and handle 4 on the second. The square reaches from -3 up
    // to but not including 3, so (2, -3) is inside the one at (0, 0).
    line->SetSelected(true);
    EXPECT_EQ(line->HitHandle(2, -3), 1);
    EXPECT_EQ(line->HitHandle(3, 0), 0);  // the square's far edge is outside
    EXPECT_EQ(line->HitHandle(98, 2), 4);
    int cursor = 0;
    EXPECT_TRUE(line->UpdateCursor(100, 0, cursor));
    EXPECT_EQ(cursor, kCursorLineEnd);
    EXPECT_TRUE(line->UpdateCursor(50, 1, cursor));
    EXPECT_EQ(cursor, kCursorMove);
    EXPECT_FALSE(line->UpdateCursor(50, 9, cursor));
}

TEST(RectangleGeometry, HitTestsOfTheRectangleKinds) {
    TRectangle rect(10, 10, 50, 30);
    TEllipse ellipse(10, 10, 50, 30);
    struct Case {
        int32_t x, y;
        bool rect, ellipse;
    };
    // Though the tolerance passed is 3, the band outside the rectangle is one unit wide: x = 9
    // hits and 8 misses, 51 hits and 52 misses. The ellipse shows no such band and leaves out its
    // corners, so (10, 10) hits the rectangle alone.
    const Case cases[] = {
        {30, 20, true, true},  {9, 20, true, false},   {8, 20, false, false},
        {51, 30, true, false}, {52, 20, false, false}, {10, 10, true, false},
        {30, 31, true, false}, {30, 32, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(rect.HitTest(c.x, c.y, 3), c.rect);
        EXPECT_EQ(ellipse.HitTest(c.x, c.y, 3), c.ellipse);
    }
}

TEST(RectangleGeometry, HandleNumbersAndCursors) {
    TRectangle rect(0, 0, 100, 50);
    EXPECT_EQ(rect.HitHandle(0, 0), 0);  // only a selected graphic has handles
    rect.SetSelected(true);
    struct Case {
        CPoint at;
        int handle;
        int cursor;
    };
    // Opposite corners share a cursor because they pull along the same diagonal. The point (30,
    // 30) meets no handle but lies inside, so the number is 0 while the cursor is still set.
    const Case cases[] = {
        {{0, 0}, 1, kCursorSizeNWSE},  {{100, 0}, 2, kCursorSizeNESW},
        {{0, 50}, 3, kCursorSizeNESW}, {{100, 50}, 4, kCursorSizeNWSE},
        {{50, 0}, 5, kCursorSizeNS},   {{50, 50}, 6, kCursorSizeNS},
        {{0, 25}, 7, kCursorSizeWE},   {{100, 25}, 8, kCursorSizeWE},
        {{30, 30}, 0, kCursorMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(rect.HitHandle(c.at.x, c.at.y), c.handle);
        int cursor = 0;
        EXPECT_TRUE(rect.UpdateCursor(c.at.x, c.at.y, cursor));
        EXPECT_EQ(cursor, c.cursor);
    }
    int cursor = 0;
    EXPECT_FALSE(rect.UpdateCursor(200, 200, cursor));
}

TEST(RectangleGeometry, MovingHandles) {
    TRectangle top(0, 0, 100, 50);
    // The arguments are a place and then the handle number. Handle 5 moves the top edge alone, so
    // the y of 9 is taken and the x of 7 is dropped.
    top.MoveHandle(7, 9, 5, false);
    EXPECT_EQ(top.GetRect(), CRect(0, 9, 100, 50));

    TRectangle crossed(0, 0, 100, 50);
    // Corner 1 may be dragged past corner 2. The points stay as they were set, and GetRect puts
    // the edges in order, so code that needs left below right must ask GetRect and not the points.
    crossed.MoveHandle(150, 80, 1, false);
    EXPECT_EQ(crossed.GetPoint1(), CPoint(150, 80));
    EXPECT_EQ(crossed.GetPoint2(), CPoint(100, 50));
    EXPECT_EQ(crossed.GetRect(), CRect(100, 50, 150, 80));
}

TEST(RectangleGeometry, TransformsAndScale) {
    TRectangle rect(10, 20, 30, 60);
    rect.Rotate90(0, 0, false);
    EXPECT_EQ(rect.GetRect(), CRect(-60, 10, -20, 30));
    EXPECT_EQ(rect.GetRotation(), 900);
    rect.FlipHorizontal(0, 0, false);
    EXPECT_EQ(rect.GetRect(), CRect(20, 10, 60, 30));
    // Mirroring at y = 40 takes y to 80 - y, so 10 and 30 become 70 and 50. Transposing then swaps
    // x and y, and scaling keeps the top left corner while the size of 20 by 40 halves.
    rect.FlipVertical(0, 40, false);
    EXPECT_EQ(rect.GetRect(), CRect(20, 50, 60, 70));
    rect.Transpose(0, 0, false);
    EXPECT_EQ(rect.GetRect(), CRect(50, 20, 70, 60));
    rect.Scale(0.5);
    EXPECT_EQ(rect.GetRect(), CRect(50, 20, 60, 40));
}

TEST(ArcGeometry, MirrorsExchangeStartAndEnd) {
    TArc arc(0, 0, 40, 20, 40, 10, 0, 10);  // the upper half, right to left
    // Mirroring at x = 100 takes x to 200 - x, which puts the old start at (160, 10) and the old
    // end at (200, 10). A mirror also reverses the way round, so the two must change places or the
    // other half of the ellipse would be described.
    arc.FlipHorizontal(100, 0, false);
    EXPECT_EQ(arc.GetBox(), CRect(160, 0, 200, 20));
    EXPECT_EQ(arc.GetStart(), CPoint(200, 10));
    EXPECT_EQ(arc.GetEnd(), CPoint(160, 10));
    arc.FlipVertical(0, 10, false);
    EXPECT_EQ(arc.GetStart(), CPoint(160, 10));
    EXPECT_EQ(arc.GetEnd(), CPoint(200, 10));
    EXPECT_EQ(arc.GetArcRect(), CRect(160, 0, 200, 20));
    EXPECT_TRUE(arc.HitTest(160, 0, 0));
    EXPECT_FALSE(arc.HitTest(200, 10, 0));
    EXPECT_EQ(arc.HitHandle(160, 0), 0);
}

TEST(PolygonGeometry, BoundsHitsAndPoints) {
    TPolygon polygon;
    CRect r;
    polygon.GetBoundingRect(r);
    // With no points the bounds come out inverted, left and top at 2147483647 and right and bottom
    // at its negative. Growing by 10 therefore moves the edges towards zero: 2147483647 - 10 is
    // 2147483637.
    EXPECT_EQ(r, CRect(2147483647, 2147483647, -2147483647, -2147483647));
    EXPECT_FALSE(polygon.HitTest(0, 0, 3));
    CRect invalid;
    polygon.GetInvalidRect(invalid);  // grows without overflowing
    EXPECT_EQ(invalid, CRect(2147483637, 2147483637, -2147483637, -2147483637));

    polygon.AddPoint(0, 0);
    polygon.AddPoint(10, 0);
    polygon.AddPoint(10, 0);
    polygon.AddPoint(0, 10);
    EXPECT_EQ(polygon.GetPointCount(), 3u);
    polygon.GetBoundingRect(r);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    // The slanted side runs along x + y = 10. The point (8, 8) is in the bounding rectangle but
    // beyond that side, so the tests must look at the real shape.
    EXPECT_TRUE(polygon.HitTest(2, 2, 0));
    EXPECT_FALSE(polygon.HitTest(8, 8, 0));
    EXPECT_TRUE(polygon.IntersectsRect(CRect(5, -5, 20, 2)));
    EXPECT_FALSE(polygon.IntersectsRect(CRect(8, 8, 20, 20)));
    polygon.Rotate90(0, 0, false);
    EXPECT_EQ(polygon.GetPoints(), (std::vector<CPoint>{{0, 0}, {0, 10}, {-10, 0}}));
}

TEST(GroupGeometry, BoundsAndPinsOfNestedGroups) {
    TGroupObject empty;
    CRect r;
    empty.GetBoundingRect(r);
    EXPECT_EQ(r, CRect(10000, 10000, 0, 0));

    auto inner = std::make_unique<TGroupObject>();
    auto pin = CPin::CPinAt(64, 32);
    // The group takes the pin over, so the plain pointer is fetched first. It stays valid while
    // the outer group lives, because moving the inner group hands on the same objects.
    CPin* pinPtr = pin.get();
    inner->AddMember(std::move(pin));
    TGroupObject outer;
    outer.AddMember(TLine::TLineAt(0, 0, 32, 0));
    outer.AddMember(std::move(inner));
    std::vector<CPin*> pins;
    outer.CollectPins(pins);
    EXPECT_EQ(pins, std::vector<CPin*>{pinPtr});
    EXPECT_TRUE(outer.IsShapeType(kShapeGroup));
    EXPECT_TRUE(outer.IsShapeType(kShapePin));
    EXPECT_FALSE(outer.IsShapeType(kShapeArc));
    EXPECT_TRUE(outer.HitTest(64, 33, 3));
    outer.MoveBy(1, 1, false);
    EXPECT_EQ(pinPtr->GetConnectionPoint(), CPoint(65, 33));
    TGroupObject copy(outer);
    std::vector<CPin*> copied;
    copy.CollectPins(copied);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0], pinPtr);
}

TEST(PinGeometry, HitsCursorsAndTurns) {
    auto pin = CPin::CPinAt(0, 0);
    // The reach is round: with a tolerance of 3, (2, 2) gives 4 + 4 = 8, within 9, while (3, 1)
    // gives 9 + 1 = 10 and misses.
    EXPECT_TRUE(pin->HitTest(3, 0, 3));
    EXPECT_TRUE(pin->HitTest(2, 2, 3));
    EXPECT_FALSE(pin->HitTest(3, 1, 3));
    int cursor = 0;
    EXPECT_TRUE(pin->UpdateCursor(0, 0, cursor));
    EXPECT_FALSE(pin->UpdateCursor(1, 0, cursor));
    pin->SetConnectionPoint(10, 20);
    pin->Transpose(0, 0, false);
    EXPECT_EQ(pin->GetConnectionPoint(), CPoint(10, 20));
    EXPECT_EQ(pin->GetRotation(), 900);
    pin->Rotate90(0, 0, false);
    EXPECT_EQ(pin->GetConnectionPoint(), CPoint(-20, 10));
    EXPECT_EQ(pin->GetRotation(), 900);
    CRect r;
    pin->GetBoundingRect(r);
    // A pin's bounds are a single point. The rectangle test counts left and top edges as inside
    // and right and bottom edges as outside, so the rectangle ending at (-20, 10) misses it.
    EXPECT_EQ(r, CRect(-20, 10, -20, 10));
    EXPECT_TRUE(pin->IntersectsRect(CRect(-20, 10, -19, 11)));
    EXPECT_FALSE(pin->IntersectsRect(CRect(-25, 5, -20, 10)));
}

TEST(GraphicGeometry, InvalidAreaGrowsWithThickness) {
    TRectangle rect(0, 0, 10, 10);
    rect.SetThickness(2);
    CRect r;
    rect.GetInvalidRect(r);
    EXPECT_EQ(r, CRect(-18, -18, 28, 28));
}

TEST(GraphicGeometry, ImportTransformFromDesignUnits) {
    TGraphicObject::SetImportOrigin({0, 0});
    auto line = TLine::TLineAt(25400, 0, 0, 25400);
    line->ImportTransform(0, 0);
    EXPECT_EQ(line->GetPoint1(), CPoint(32, 0));
    EXPECT_EQ(line->GetPoint2(), CPoint(0, -32));

    // The origin is static, shared by the graphics, and is taken off before scaling; 25400 design
    // units make 32 symbol units and y changes sign. The rectangle's y values 25400 and 0 become 0
    // and -25400, then 0 and 32. The last line of the test resets the origin so that later tests
    // do not inherit it.
    TGraphicObject::SetImportOrigin({25400, 25400});
    TRectangle rect(25400, 25400, 50800, 0);
    rect.ImportTransform(0, 0);
    EXPECT_EQ(rect.GetRect(), CRect(0, 0, 32, 32));

    auto imported = CPin::CPinAt(5, 5);
    // A pin converts the import position it was given, not its connection point: 76200 - 25400 is
    // 50800, or 64 symbol units. The next pin has none and keeps its place.
    imported->SetImportPosition({76200, 25400});
    imported->ImportTransform(0, 0);
    EXPECT_EQ(imported->GetConnectionPoint(), CPoint(64, 0));
    auto local = CPin::CPinAt(5, 5);
    local->ImportTransform(0, 0);
    EXPECT_EQ(local->GetConnectionPoint(), CPoint(5, 5));
    TGraphicObject::SetImportOrigin({0, 0});
}

TEST(GraphicGeometry, EditingOperationsLeaveUndoActionsOnlyWhenAsked) {
    CSymbol symbol;
    RecordingEditDocument doc;
    symbol.SetEditingDocument(&doc);
    auto owned = std::make_unique<TRectangle>(0, 0, 10, 10);
    TRectangle* rect = owned.get();
    symbol.AddObject(-1, std::move(owned), false);
    rect->MoveBy(5, 6, false);
    rect->Rotate90(1, 2, false);
    EXPECT_TRUE(doc.actions.empty());
    rect->MoveBy(5, 6, true);
    rect->MoveHandle(1, 2, 4, true);
    rect->Rotate90(3, 4, true);
    rect->SetId(7, true);
    ASSERT_EQ(doc.actions.size(), 4u);
    EXPECT_EQ(doc.actions[0].kind, GraphicUndoAction::Kind::MoveBy);
    EXPECT_EQ(doc.actions[0].a, 5);
    EXPECT_EQ(doc.actions[1].kind, GraphicUndoAction::Kind::MoveHandle);
    EXPECT_EQ(doc.actions[1].a, 4);
    EXPECT_EQ(doc.actions[2].kind, GraphicUndoAction::Kind::Rotate90);
    // The action carries the id the graphic had when it was recorded, so the turn shows 0. The
    // SetId action keeps the old id in a and the new one in b.
    EXPECT_EQ(doc.actions[2].id, 0);
    EXPECT_EQ(doc.actions[3].kind, GraphicUndoAction::Kind::SetId);
    EXPECT_EQ(doc.actions[3].a, 0);
    EXPECT_EQ(doc.actions[3].b, 7);
}

// Measures every text as 40 x 10 units.
class FixedTextContext : public RecordingDrawContext {
public:
    int DrawText(std::string_view text, CRect& r, unsigned format) override {
        if (format & DT_CALCRECT) {
            r.right = r.left + 40;
            r.bottom = r.top + 10;
            return 10;
        }
        return RecordingDrawContext::DrawText(text, r, format);
    }
};

TEST(TextFieldGeometry, TurnedTextsGrowUpwardFromTheirAnchor) {
    struct Case {
        int32_t angle;
        CRect display;
    };
    // Level text is 40 wide and 10 high from the anchor (100, 200). At 900, 2700 and -900 the
    // sides are swapped and the box ends at the anchor, from 200 - 40 = 160 to 200. At 450 they
    // are swapped too, but the box grows downward.
    const Case cases[] = {
        {0, {100, 200, 140, 210}},    {1800, {100, 200, 140, 210}}, {900, {100, 160, 110, 200}},
        {2700, {100, 160, 110, 200}}, {-900, {100, 160, 110, 200}}, {450, {100, 200, 110, 240}},
    };
    CSymbol symbol;
    auto owned = TTextField::TTextFieldAt(CRect(100, 200, 150, 220), "[refname]");
    TTextField* field = owned.get();
    symbol.AddObject(-1, std::move(owned), false);
    FixedTextContext dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        field->SetRotation(c.angle);
        field->CalcTextRect(dc, 1.0);
        EXPECT_EQ(field->GetDisplayRect(), c.display);
    }
}

TEST(TextFieldGeometry, HandlesAndHits) {
    auto field = TTextField::TTextFieldAt(CRect(0, 0, 60, 20), "text");
    EXPECT_TRUE(field->HitTest(30, 10, 0));
    EXPECT_FALSE(field->HitTest(70, 10, 0));
    EXPECT_EQ(field->HitHandle(60, 20), 0);
    field->SetSelected(true);
    EXPECT_EQ(field->HitHandle(62, 22), 4);
    EXPECT_EQ(field->HitHandle(-3, 3), 1);
    // For a text field the two numbers are an offset, not a place: 60 + 10 is 70 and 20 + 5 is 25.
    // The display rectangle is not resized with it, so doubling gives 120 by 40 from the old 60 by
    // 20.
    field->MoveHandle(10, 5, 4, false);
    EXPECT_EQ(field->GetRect(), CRect(0, 0, 70, 25));
    field->Scale(2.0);
    EXPECT_EQ(field->GetRect(), CRect(0, 0, 140, 50));
    EXPECT_EQ(field->GetDisplayRect(), CRect(0, 0, 120, 40));
}

TEST(TextFieldGeometry, ImportSizesTheFontAndPlacesTheText) {
    struct Case {
        int32_t degrees;
        CRect rect;
        int32_t angle;
    };
    // A size of 7938 design units is 5 symbol units; at the zoom of 96 one
    // symbol unit is 3 device units. The rectangle arrives flipped.
    const Case cases[] = {
        {0, {0, -15, 32, -10}, 0},
        {90, {-15, 0, 32, -32}, 900},
        {180, {-40, 0, 32, -32}, 1800},
        {-90, {-10, 40, 32, 45}, 900},
    };
    TGraphicObject::SetImportOrigin({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto field = TTextField::TTextFieldAt(CRect(0, 0, 25400, 25400), "ABCD");
        ChooseFontRecord font;
        font.pointSize = 7938;
        field->SetChooseFont(font);
        // The rotation goes in as whole degrees and comes out in tenths. Both 90 and -90 end as
        // 900, so afterwards the two differ in their rectangles alone.
        field->SetRotation(c.degrees);
        field->ImportTransform(0, 0);
        EXPECT_EQ(field->GetChooseFont()->pointSize, 5);
        ASSERT_NE(field->GetChooseFont()->logFont, nullptr);
        EXPECT_EQ(field->GetChooseFont()->logFont->height, -5);
        EXPECT_EQ(field->GetChooseFont()->logFont->width, -3);
        EXPECT_EQ(field->GetRect(), c.rect);
        EXPECT_EQ(field->GetRotation(), c.angle);
        EXPECT_EQ(field->GetDisplayRect(), CRect(-1, -1, -1, -1));
    }
}

TEST(TextFieldGeometry, KindsFollowTheText) {
    struct Case {
        const char* text;
        TextFieldKind kind;
    };
    const Case cases[] = {
        {"[refname]", TextFieldKind::RefName},      {"[devname]", TextFieldKind::DeviceTitle},
        {"[devtitle]", TextFieldKind::DeviceTitle}, {"[title]", TextFieldKind::RefName},
        {"plain", TextFieldKind::StaticText},       {"[value]", TextFieldKind::Value},
        {"half [open", TextFieldKind::StaticText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TTextField::TTextFieldWithText(c.text)->GetKind(), c.kind) << c.text;
    }
}

}  // namespace
