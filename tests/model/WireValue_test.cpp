// Digital wire values: the text form both ways and the record.
#include "model/WireValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedUi.h"

namespace wirevalue_test {

// A missing strength depends on the level: "1" and "x" get s, while a bare "z" becomes ?,z and a
// bare "?" becomes ?,?. A bad character is reported but still leaves a readable value, with ? for
// the level or r for the strength.
TEST(WireValue, TextsReadAsTheirLevelAndStrength) {
    const struct {
        std::string text, shown, message;
    } cases[] = {
        {"0,s", "0,s", ""},
        {"1", "1,s", ""},
        {"x", "x,s", ""},
        {"z", "?,z", ""},
        {"?", "?,?", ""},
        {"0,", "0,s", ""},
        {" 0 , r ", "0,r", ""},
        {"1,z", "1,z", ""},
        {"X,R", "x,r", ""},
        {"1,?", "1,?", ""},
        {"?,s", "?,s", ""},
        {"z,s", "?,s", ""},
        {"q,s", "?,s", "illegal wire value"},
        {"1,q", "1,r", "illegal wire strength"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that one case's messages stay out of the next comparison.
        ScriptedUi ui;
        CWireValue value;
        value.SetText(c.text);
        EXPECT_EQ(value.GetText(), c.shown) << "'" << c.text << "'";
        EXPECT_EQ(ui.Texts(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message})
            << c.text;
        // What GetText shows reads back as the same value.
        CWireValue again;
        again.SetText(value.GetText());
        EXPECT_EQ(again.level, value.level) << c.text;
        EXPECT_EQ(again.strength, value.strength) << c.text;
    }
}

// GetText gives nothing while valid is 0, though the level and strength read from "1,r" (1 and 2)
// are still stored.
TEST(WireValue, EmptyTextOnlyClearsTheValidFlag) {
    CWireValue value;
    value.SetText("1,r");
    value.SetText("");
    EXPECT_EQ(value.valid, 0);
    EXPECT_EQ(value.level, 1);
    EXPECT_EQ(value.strength, 2);
    EXPECT_EQ(value.GetText(), "");
}

TEST(WireValue, ConstructedUnknownAndNotValid) {
    CWireValue value;
    EXPECT_EQ(value.level, 255);
    EXPECT_EQ(value.strength, 0);
    EXPECT_EQ(value.valid, 0);
}

TEST(WireValue, RecordIsLevelStrengthAndValidFlag) {
    CWireValue value;
    value.SetText("?,z");
    Archive ar;
    value.Serialize(ar);
    // Level ? is 254, strength z is 1, and the flag takes four bytes, low byte first.
    EXPECT_EQ(ar.Bytes(), (std::vector<uint8_t>{254, 1, 1, 0, 0, 0}));
    CWireValue back;
    Archive in(ar.Bytes());
    back.Serialize(in);
    EXPECT_EQ(back.GetText(), "?,z");
}

// The first character that is not blank is the level, even a comma, so ",s" finds no strength. In
// "0,,r" the strength is the second comma.
TEST(WireValue, SplitFindsTheCharactersAroundTheComma) {
    const struct {
        std::string text;
        char level, strength;
    } cases[] = {{"", 0, 0},      {"   ", 0, 0},  {"A", 'a', 0},     {" 1 ,  S", '1', 's'},
                 {"1 s", '1', 0}, {",s", ',', 0}, {"0,,r", '0', ','}};
    for (const auto& c : cases) {
        // Starting from q shows that a part not found is written as 0, not left alone.
        char level = 'q', strength = 'q';
        SplitWireValueText(c.text, level, strength);
        EXPECT_EQ(level, c.level) << c.text;
        EXPECT_EQ(strength, c.strength) << c.text;
    }
}

}  // namespace wirevalue_test
