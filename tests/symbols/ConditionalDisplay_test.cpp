// The conditional display: which value a graphic's pin name reads from the
// placed part, and which colours and visibility the condition then gives.
#include <gtest/gtest.h>

#include "symbols/Line.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols_support.h"

namespace {

// A symbol with one rectangle on a fake part. The part is declared before the symbol that points
// to it, so it is destroyed after it. The four colours are the fill when true, the fill when
// false, the border when true and the border when false. The graphic shows when the condition is
// true and hides when it is false.
struct Fixture {
    FakePart part;
    CSymbol symbol;
    TRectangle* graphic = nullptr;

    Fixture() {
        symbol.SetPart(&part);
        auto rect = std::make_unique<TRectangle>(0, 0, 32, 32);
        // The plain pointer is taken before the move, as the symbol holds the rectangle from then
        // on.
        graphic = rect.get();
        symbol.AddObject(-1, std::move(rect), false);
        graphic->SetConditionColors(RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255),
                                    RGB(128, 0, 0));
        graphic->SetVisibility(true, false);
    }
    int64_t Value(const std::string& name, int32_t condition = kConditionEqual) {
        graphic->SetPinName(name);
        graphic->SetCondition(condition);
        // No row expects 12345, so a lookup that left the output unwritten would show up. The call
        // must return true even for an unknown pin, which is reported as the value -1.
        int64_t v = 12345;
        EXPECT_TRUE(graphic->FindConditionValue(v));
        return v;
    }
};

// The value depends on the name and, for the inverted port names, on the condition too. An
// inverted port gives 1 when asked high and 0 when asked low, so it satisfies either question.
// Asked for equality, the name has no level to answer with and gives -1.
TEST(ConditionalDisplay, ValueOfThePinName) {
    struct Case {
        const char* what;
        std::function<void(FakePart&)> setup;
        std::string name;
        int32_t condition;
        int64_t value;
    };
    const Case cases[] = {
        {"behaviour pin", [](FakePart& p) { p.modelPins["Q"] = 1; }, "Q", kConditionHigh, 1},
        {"unknown behaviour pin", [](FakePart& p) { p.modelPins["Q"] = -1; }, "Q", kConditionHigh,
         -1},
        {"part pin with a behaviour pin",
         [](FakePart& p) {
             // The part pin leads by index to the behaviour pins: index 1 is the entry "b", whose
             // level is 1.
             p.partPinModelIndex["OUT"] = 1;
             p.behaviourPins = {{"a", 0}, {"b", 1}};
         },
         "OUT", kConditionHigh, 1},
        {"wire on a schematic pin",
         [](FakePart& p) {
             // A model index of -1 means no behaviour pin, so the lookup goes on to schematic pin
             // 0 and reads the level of its wire.
             p.partPinModelIndex["W"] = -1;
             p.partPinSchematicIndex["W"] = 0;
             p.schematicWireLevels = {int16_t{0}};
         },
         "W", kConditionLow, 0},
        {"schematic pin without wire",
         [](FakePart& p) {
             // The schematic pin exists but has no wire level, which must read as unknown and not
             // as low.
             p.partPinSchematicIndex["W"] = 0;
             p.schematicWireLevels = {std::nullopt};
         },
         "W", kConditionLow, -1},
        {"schematic pin index out of range", [](FakePart& p) { p.partPinSchematicIndex["W"] = 3; },
         "W", kConditionLow, -1},
        {"all port pins", [](FakePart& p) { p.portPinsValue = 6; }, "All", kConditionEqual, 6},
        {"inverted port asked high",
         [](FakePart& p) {
             p.digitalPort = true;
             p.portInverted = true;
         },
         "[inverted]", kConditionHigh, 1},
        {"inverted port asked low",
         [](FakePart& p) {
             // The 0 here is the level that the low condition counts as true, not a sign that the
             // port is plain.
             p.digitalPort = true;
             p.portInverted = true;
         },
         "[inverted]", kConditionLow, 0},
        {"plain port asked high by negative", [](FakePart& p) { p.digitalPort = true; }, "negative",
         kConditionHigh, 0},
        {"inverted asked for equality", [](FakePart& p) { p.digitalPort = true; }, "inverted",
         kConditionEqual, -1},
        {"inverted on another part", [](FakePart&) {}, "inverted", kConditionHigh, -1},
        {"port state",
         [](FakePart& p) {
             p.digitalPort = true;
             p.portState = 3;
         },
         "[state]", kConditionEqual, 3},
        {"is-input of another part", [](FakePart&) {}, "isinput", kConditionEqual, -1},
        {"bus of bits 0 and 2",
         [](FakePart& p) {
             // Each name "D_n" supplies bit n: D_0 adds 1, D_1 adds 0 and D_2 adds 4, together 5.
             // "DX" has no underscore and number, so its level doesn't count.
             p.behaviourPins = {{"D_0", 1}, {"D_1", 0}, {"D_2", 1}, {"DX", 1}};
         },
         "D", kConditionEqual, 5},
        {"bus with an unknown bit",
         [](FakePart& p) {
             p.behaviourPins = {{"D_1", -1}};
         },
         "D", kConditionEqual, -1},
        {"bus whose unknown bit comes before known ones",
         [](FakePart& p) {
             // The known bits alone would make 2 + 4 = 6. The unknown bit 0 must still win,
             // although it is met first and known ones follow.
             p.behaviourPins = {{"D_0", -1}, {"D_1", 1}, {"D_2", 1}};
         },
         "D", kConditionEqual, -1},
        {"bus without its pins",
         [](FakePart& p) {
             // "D_" lacks a bit number and "E_0" belongs to another bus. With no bit found the
             // answer is -1, not a bus value of 0.
             p.behaviourPins = {{"D_", 1}, {"E_0", 1}};
         },
         "D", kConditionEqual, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh part for each row keeps the pins and flags of one setup out of the next.
        Fixture f;
        c.setup(f.part);
        EXPECT_EQ(f.Value(c.name, c.condition), c.value);
    }
}

// Greater and less are strict, so equal values fail both. The unknown level -1 takes part as a
// plain number: it equals -1 and is less than 2. Low needs exactly 0, so unknown is not low. No
// condition, or a code such as 17 that matches none of them, selects the false set.
TEST(ConditionalDisplay, ConditionsChooseTheTrueOrFalseSet) {
    struct Case {
        int32_t condition;
        int32_t conditionValue;
        int32_t level;  // -1 unknown
        bool isTrue;
    };
    const Case cases[] = {
        {kConditionNone, 0, 0, false},
        {kConditionEqual, 2, 2, true},
        {kConditionEqual, -1, -1, true},
        {kConditionEqual, 2, 3, false},
        {kConditionGreater, 2, 3, true},
        {kConditionGreater, 2, 2, false},
        {kConditionLess, 2, -1, true},
        {kConditionLess, 2, 2, false},
        {kConditionHigh, 0, 1, true},
        {kConditionHigh, 0, 0, false},
        {kConditionLow, 0, 0, true},
        {kConditionLow, 0, -1, false},
        {17, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition << " " << c.level);
        Fixture f;
        // A model pin hands its level through unchanged, so each row controls the compared value
        // directly.
        f.part.modelPins["P"] = c.level;
        f.graphic->SetPinName("P");
        f.graphic->SetCondition(c.condition);
        f.graphic->SetConditionValue(c.conditionValue);
        COLORREF fill = 0, border = 0;
        bool visible = false;
        ASSERT_TRUE(f.graphic->EvaluateCondition(fill, border, visible));
        EXPECT_EQ(fill, c.isTrue ? RGB(0, 255, 0) : RGB(255, 255, 0));
        EXPECT_EQ(border, c.isTrue ? RGB(0, 0, 255) : RGB(128, 0, 0));
        EXPECT_EQ(visible, c.isTrue);
    }
}

TEST(ConditionalDisplay, InvertedAllWithoutSuchPinGivesNoColours) {
    Fixture f;
    f.graphic->SetPinName("inverted_all");
    f.graphic->SetCondition(kConditionHigh);
    // These starting values differ from anything the fixture would set, which shows that a refused
    // evaluation leaves all three outputs alone.
    COLORREF fill = 7, border = 8;
    bool visible = true;
    EXPECT_FALSE(f.graphic->EvaluateCondition(fill, border, visible));
    EXPECT_EQ(fill, 7u);
    EXPECT_EQ(border, 8u);
    EXPECT_TRUE(visible);
    // With a part pin of that name the evaluation goes on.
    f.part.partPinModelIndex["inverted_all"] = -1;
    EXPECT_TRUE(f.graphic->EvaluateCondition(fill, border, visible));
}

TEST(ConditionalDisplay, WithoutPartEveryPinIsUnknown) {
    CSymbol symbol;
    auto line = TLine::TLineAt(0, 0, 1, 1);
    TLine* g = line.get();
    symbol.AddObject(-1, std::move(line), false);
    g->SetPinName("Q");
    g->SetCondition(kConditionLess);
    g->SetConditionValue(0);
    // Starting from 0 makes sure that the -1 was really written. The symbol never gets a part, yet
    // the call still succeeds.
    int64_t v = 0;
    EXPECT_TRUE(g->FindConditionValue(v));
    EXPECT_EQ(v, -1);
}

}  // namespace
